#include "editor/mainframe/MainSplitWnd.h"

#include "editor/database/DBMerge.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/WxDoc.h"
#include "editor/view/WxView.h"

namespace {

const char kSplitSection[] = "Layout Settings";
const char kHeightEntry[] = "DBViewHeight";
// Hit code of the bar between rows 0 and 1.
const int kRowBarHit = 101;

// The current label is linked to a database document (every editor label
// owns a merge engine; only an opened source makes the link).
BOOL IsLabelLinked() {
  CWxDoc* pDoc = GetCurrentDoc();
  return pDoc != NULL && pDoc->GetDatabaseLink() != NULL && pDoc->GetDatabaseLink()->GetDBDoc() != NULL;
}

}  // namespace

CRuntimeClass* CMainSplitWnd::s_pLabelViewClass = NULL;
CRuntimeClass* CMainSplitWnd::s_pDatabaseWndClass = NULL;

IMPLEMENT_DYNCREATE(CMainSplitWnd, CSplitterWnd)

CMainSplitWnd::CMainSplitWnd() {}

CMainSplitWnd::~CMainSplitWnd() {
  if (m_hWnd != NULL && m_nRows > 1) SaveDatabasePaneHeight();
  if (m_wndLayout.m_hWnd != NULL) m_wndLayout.DestroyWindow();
}

BOOL CMainSplitWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row != 0 || col != 0) {
    CRuntimeClass* pClass = s_pDatabaseWndClass != NULL ? s_pDatabaseWndClass : pViewClass;
    return CSplitterWnd::CreateView(row, col, pClass, sizeInit, s_pDatabaseWndClass != NULL ? NULL : pContext);
  }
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

void CMainSplitWnd::DeleteView(int row, int col) {
  CWnd* pPane = GetPane(row, col);
  if (pPane == NULL) return;
  if (GetActivePane() == pPane) ActivateNext(FALSE);
  if (pPane == &m_wndLayout)
    m_wndLayout.DestroyWindow();
  else
    pPane->DestroyWindow();
}

void CMainSplitWnd::DeleteRow(int rowDelete) {
  if (m_nRows <= 1) return;
  // The framework removes a row dragged to the edge; not while the label is
  // linked.
  if (IsLabelLinked()) return;
  CSplitterWnd::DeleteRow(rowDelete);
}

void CMainSplitWnd::ActivateNext(BOOL bPrev) {
  if (m_nRows <= 1 && m_nCols <= 1) return;
  CFrameWnd* pFrame = GetParentFrame();
  CView* pActive = pFrame != NULL ? pFrame->GetActiveView() : NULL;
  if (pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CWxView))) {
    // From the label to the view the database window shows (grid or form),
    // which becomes the frame's active view; a row of another kind of
    // window takes the focus itself.
    CWnd* pDatabase = m_nRows > 1 ? GetPane(1, 0) : NULL;
    if (pDatabase == NULL) return;
    CDBMainWnd* pDBWnd = DYNAMIC_DOWNCAST(CDBMainWnd, pDatabase);
    CView* pCurrent = pDBWnd != NULL ? pDBWnd->GetCurrentPane() : NULL;
    if (pCurrent != NULL && pCurrent->m_hWnd != NULL) {
      if (pFrame != NULL) pFrame->SetActiveView(pCurrent);
      pDBWnd->ActivateCurrentPane();
      pCurrent->SetFocus();
      return;
    }
    SetActivePane(1, 0, pDatabase);
    pDatabase->SetFocus();
    return;
  }
  // Back to the label: the first pane, or the last one going backwards.
  CWnd* pPane = bPrev ? m_wndLayout.GetPane(m_wndLayout.GetRowCount() - 1, m_wndLayout.GetColumnCount() - 1)
                      : m_wndLayout.GetPane(0, 0);
  if (pPane == NULL) return;
  CView* pView = DYNAMIC_DOWNCAST(CView, pPane);
  if (pFrame != NULL && pView != NULL) pFrame->SetActiveView(pView);
  pPane->SetFocus();
}

int CMainSplitWnd::GetStoredDatabasePaneHeight(int nInsideHeight) {
  CWinApp* pApp = AfxGetApp();
  int nDefault = nInsideHeight * 70 / 100;
  return pApp != NULL ? (int)pApp->GetProfileInt(kSplitSection, kHeightEntry, nDefault) : nDefault;
}

void CMainSplitWnd::SetDatabasePaneHeight(BOOL bRestore) {
  if (m_nRows < 2) return;
  CRect rcInside;
  GetInsideRect(rcInside);
  int y = bRestore ? GetStoredDatabasePaneHeight(rcInside.Height()) : rcInside.Height() + 10000;
  // As the user drags the bar: track, move there with the button down,
  // accept.
  StartTracking(kRowBarHit);
  if (!m_bTracking) return;
  OnMouseMove(MK_LBUTTON, CPoint(rcInside.Width(), y));
  StopTracking(TRUE);
}

void CMainSplitWnd::SaveDatabasePaneHeight() {
  if (m_nRows < 2) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  int cyCur = 0, cyMin = 0;
  GetRowInfo(0, cyCur, cyMin);
  CRect rcInside;
  GetInsideRect(rcInside);
  // The drag position that gives this height again.
  pApp->WriteProfileInt(kSplitSection, kHeightEntry, cyCur + rcInside.top - m_ptTrackOffset.y);
}

BOOL CMainSplitWnd::SplitForDatabase() {
  if (m_nRows != 1) return FALSE;
  CRect rcInside;
  GetInsideRect(rcInside);
  if (rcInside.Height() <= 0) return FALSE;
  return SplitRow(rcInside.Height() / 2);
}

void CMainSplitWnd::RemoveDatabasePane() {
  if (m_nRows < 2) return;
  CView* pLabelView = GetLayoutView();
  SaveDatabasePaneHeight();
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pFrame->SetActiveView(NULL, FALSE);
  SetActivePane(1, 0);
  // Also while the link exists: the link itself is going.
  CSplitterWnd::DeleteRow(1);
  SetActivePane(0, 0);
  if (pFrame != NULL && pLabelView != NULL) pFrame->SetActiveView(pLabelView);
}

CLayoutSplitWnd* CMainSplitWnd::GetLayoutSplitWnd() { return m_wndLayout.m_hWnd != NULL ? &m_wndLayout : NULL; }

CView* CMainSplitWnd::GetLayoutView() {
  CLayoutSplitWnd* pLayout = GetLayoutSplitWnd();
  return pLayout != NULL ? (CView*)pLayout->GetLayoutView() : NULL;
}

namespace {

class CMainSplitPaneOps : public CChildFrame::CPaneSplitter {
 public:
  BOOL SplitForDatabase(CSplitterWnd* pSplit) override {
    CMainSplitWnd* p = DYNAMIC_DOWNCAST(CMainSplitWnd, pSplit);
    return p != NULL && p->SplitForDatabase();
  }
  void SetDatabasePaneHeight(CSplitterWnd* pSplit, BOOL bRestore) override {
    if (CMainSplitWnd* p = DYNAMIC_DOWNCAST(CMainSplitWnd, pSplit)) p->SetDatabasePaneHeight(bRestore);
  }
  void RemoveDatabasePane(CSplitterWnd* pSplit) override {
    if (CMainSplitWnd* p = DYNAMIC_DOWNCAST(CMainSplitWnd, pSplit)) p->RemoveDatabasePane();
  }
};

}  // namespace

CChildFrame::CPaneSplitter* GetMainSplitPaneOps() {
  static CMainSplitPaneOps ops;
  return &ops;
}
