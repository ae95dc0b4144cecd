// Control views.
#include "platform/framework/include/afxcview.h"
#include "platform/framework/src/winstate.h"

// Views whose window is a Windows control. CCtrlView holds the control's class name and default
// style from its constructor, puts both into the CREATESTRUCT before creation, and later hands
// painting to the control. CListView and CTreeView pass their own class and style to it and add
// drawing and teardown handlers.
IMPLEMENT_DYNCREATE(CCtrlView, CView)
IMPLEMENT_DYNCREATE(CListView, CCtrlView)
IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
  // The window is of the control's class; the view subclasses it.
  cs.lpszClass = m_strClass;
  cs.style |= m_dwDefaultStyle;
  // A plain border becomes a sunken client edge; WS_BORDER is cleared so that the two are not
  // drawn together.
  if (cs.style & WS_BORDER) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
  }
  return TRUE;
}

// The control paints itself.
void CCtrlView::OnPaint() { Default(); }

BEGIN_MESSAGE_MAP(CListView, CCtrlView)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CListView::CListView() : CCtrlView(WC_LISTVIEW, LVS_REPORT | LVS_SHAREIMAGELISTS) {}

void CListView::DrawItem(LPDRAWITEMSTRUCT) {}

// WM_DRAWITEM goes to the overridable DrawItem; other messages keep the base handling.
BOOL CListView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CCtrlView::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem((LPDRAWITEMSTRUCT)lParam);
  return TRUE;
}

void CListView::OnNcDestroy() { CCtrlView::OnNcDestroy(); }

BEGIN_MESSAGE_MAP(CTreeView, CCtrlView)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTreeView::CTreeView() : CCtrlView(WC_TREEVIEW, TVS_SHOWSELALWAYS) {}

void CTreeView::OnDestroy() {
  // Image lists of the tree belong to the caller; detach them first.
  SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  SendMessage(TVM_SETIMAGELIST, TVSIL_STATE, 0);
  CCtrlView::OnDestroy();
}
