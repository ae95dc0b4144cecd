#include "editor/mainframe/MainSplitWnd.h"

#include "editor/view/WxView.h"

CRuntimeClass* CMainSplitWnd::s_pLabelViewClass = NULL;

IMPLEMENT_DYNCREATE(CMainSplitWnd, CSplitterWnd)

CMainSplitWnd::CMainSplitWnd() {}

CMainSplitWnd::~CMainSplitWnd() {
  if (m_wndLayout.m_hWnd != NULL) m_wndLayout.DestroyWindow();
}

BOOL CMainSplitWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  (void)sizeInit;
  if (row != 0 || col != 0) return FALSE;  // the database row comes later
  if (m_wndLayout.m_hWnd != NULL) return FALSE;
  CCreateContext context;
  if (pContext != NULL) context = *pContext;
  if (s_pLabelViewClass != NULL) context.m_pNewViewClass = s_pLabelViewClass;
  if (context.m_pNewViewClass == NULL) context.m_pNewViewClass = pViewClass;
  if (!m_wndLayout.Create(this, 2, 2, CSize(10, 10), &context,
                          WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT, AFX_IDW_PANE_FIRST))
    return FALSE;
  m_wndLayout.CreatePageControls(0);
  return TRUE;
}

void CMainSplitWnd::DeleteRow(int rowDelete) {
  if (m_nRows <= 1) return;
  CSplitterWnd::DeleteRow(rowDelete);
}

CLayoutSplitWnd* CMainSplitWnd::GetLayoutSplitWnd() { return m_wndLayout.m_hWnd != NULL ? &m_wndLayout : NULL; }

CView* CMainSplitWnd::GetLayoutView() {
  CLayoutSplitWnd* pLayout = GetLayoutSplitWnd();
  return pLayout != NULL ? (CView*)pLayout->GetLayoutView() : NULL;
}
