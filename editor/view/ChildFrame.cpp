#include "editor/view/ChildFrame.h"

#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/WxDoc.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/WxView.h"
#include "editor/view/WxViewPrint.h"
#include "platform/wxres42/resource.h"

namespace {

int g_nShowState = SW_SHOWMAXIMIZED;

const UINT kDatabaseRangeFirst = 40099;
const UINT kDatabaseRangeLast = 40999;

// The database layer's notices (a record moved, the data changed) reach the
// label window through its frame's window.
HWND FrameWindowOf(CChildFrame* pFrame) { return pFrame != NULL ? pFrame->GetSafeHwnd() : NULL; }

// What the merge engine does with its label window when it attaches to it.
class CChildFrameHost : public CDBFrameHost {
 public:
  BOOL AttachDatabaseViews(CChildFrame* pFrame, CDBDoc* pDoc) override {
    return pFrame->EnsureDatabasePane() != NULL && pFrame->AttachDatabaseViews(pDoc);
  }
  void RemoveDatabasePane(CChildFrame* pFrame) override { pFrame->RemoveDatabasePane(); }
  void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    if (CViewPrintServices* pServices = GetViewPrintServices()) pServices->PostToPropertyDock(nMsg, wParam, lParam);
  }
};

// Every label window registers the database layer's ways to it: the frame
// window its notices go to and the pane its engine attaches to.
void RegisterFrameServices() {
  static CChildFrameHost frameHost;
  SetDBFrameWindowResolver(FrameWindowOf);
  SetDBFrameHost(&frameHost);
}

}  // namespace

CRuntimeClass* CChildFrame::s_pMainSplitClass = NULL;

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_MDIACTIVATE()
ON_WM_SIZE()
ON_MESSAGE(WM_WX_DBDOCCHANGED, OnDatabaseDocChanged)
ON_MESSAGE(WM_WX_USE_ADDIN_RECORDS, OnUseAddinRecords)
ON_MESSAGE(WM_WX_OPEN_DATABASE_ATOM, OnOpenDatabaseAtom)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() : m_pMainSplit(NULL), m_bDestroying(FALSE) {
  RegisterFrameServices();
  CRuntimeClass* pClass = s_pMainSplitClass != NULL ? s_pMainSplitClass : RUNTIME_CLASS(CSplitterWnd);
  CObject* pObject = pClass->CreateObject();
  if (pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
    m_pMainSplit = static_cast<CSplitterWnd*>(pObject);
  else
    delete pObject;
}

CChildFrame::~CChildFrame() { delete m_pMainSplit; }

int CChildFrame::GetRememberedShowState() { return g_nShowState; }

void CChildFrame::SetRememberedShowState(int nShow) { g_nShowState = nShow; }

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  // Not visible yet: the framework shows the frame when it activates it.
  cs.style = WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
  return TRUE;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
  if (m_pMainSplit == NULL) return FALSE;
  if (!m_pMainSplit->Create(this, 2, 1, CSize(1, 1), pContext, WS_CHILD | WS_VISIBLE | SPLS_DYNAMIC_SPLIT,
                            AFX_IDW_PANE_FIRST))
    return FALSE;
  // Every label pane has its own scroll bars.
  m_pMainSplit->SetScrollStyle(0);
  return TRUE;
}

void CChildFrame::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) nCmdShow = g_nShowState;
  CMDIChildWnd::ActivateFrame(nCmdShow);
}

CLayoutSplitWnd* CChildFrame::GetLayoutSplitWnd() const {
  if (m_pMainSplit == NULL || m_pMainSplit->m_hWnd == NULL) return NULL;
  CWnd* pPane = CWnd::FromHandlePermanent(::GetDlgItem(m_pMainSplit->m_hWnd, m_pMainSplit->IdFromRowCol(0, 0)));
  return DYNAMIC_DOWNCAST(CLayoutSplitWnd, pPane);
}

CDocument* CChildFrame::GetActiveDocument() {
  CLayoutSplitWnd* pLayout = GetLayoutSplitWnd();
  CView* pView = pLayout != NULL ? pLayout->GetLayoutView() : NULL;
  if (pView == NULL && m_pMainSplit != NULL && m_pMainSplit->m_hWnd != NULL)
    pView = DYNAMIC_DOWNCAST(CView, m_pMainSplit->GetPane(0, 0));
  return pView != NULL ? pView->GetDocument() : NULL;
}

CWnd* CChildFrame::GetDatabasePane(CSplitterWnd* pMainSplit) {
  if (pMainSplit == NULL || pMainSplit->m_hWnd == NULL || pMainSplit->GetRowCount() < 2) return NULL;
  return pMainSplit->GetPane(1, 0);
}

void CChildFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CMDIChildWnd::InitialUpdateFrame(pDoc, bMakeVisible);
  m_bInitialUpdateDone = TRUE;
  ShowLinkedDatabase();
}

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  CLayoutSplitWnd* pLayout = GetLayoutSplitWnd();
  if (pLayout != NULL) pLayout->UpdatePageControls();
}

BOOL CChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == (int)CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI) {
    // Undo follows the focus: the active view and its document first (the
    // label's last edit, or the grid's own undo), the frame's undo of a
    // field edit only when neither takes the command.
    if (nID == ID_EDIT_UNDO) {
      CView* pActive = GetActiveView();
      if (pActive != NULL && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    }
    if (OnDatabaseFrameCommand(nID, nCode, pExtra)) return TRUE;
    if (nID >= kDatabaseRangeFirst && nID <= kDatabaseRangeLast) {
      // The database window's own commands never reach the label view.
      CWnd* pPane = GetDatabasePane(m_pMainSplit);
      if (pPane != NULL) return pPane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    } else if (!IsDatabaseCommand(nID)) {
      // Label commands reach the label view whatever pane has the focus.
      CLayoutSplitWnd* pLayout = GetLayoutSplitWnd();
      CView* pView = pLayout != NULL ? pLayout->GetLayoutView() : NULL;
      if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
      CWinApp* pApp = AfxGetApp();
      if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    }
  }
  return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  if (!bActivate || pActivateWnd != this) return;
  CViewFrameServices* pServices = GetViewFrameServices();
  if (pServices == NULL) return;
  CLayoutSplitWnd* pLayout = GetLayoutSplitWnd();
  CWxView* pView = pLayout != NULL ? pLayout->GetLayoutView() : NULL;
  if (pView != NULL) pServices->ShowZoom(pView->GetZoom());
  pServices->RefreshDocks();
}

BOOL CChildFrame::DestroyWindow() {
  m_bDestroying = TRUE;
  return CMDIChildWnd::DestroyWindow();
}

void CChildFrame::OnSize(UINT nType, int cx, int cy) {
  CMDIChildWnd::OnSize(nType, cx, cy);
  // A maximized window that closes is restored by the MDI client while it
  // hands the maximized state to the next window: that is no choice of the
  // user's and must not decide how the next label window opens.
  if (!IsWindowVisible() || m_bDestroying) return;
  if (nType == SIZE_MAXIMIZED)
    g_nShowState = SW_SHOWMAXIMIZED;
  else if (nType == SIZE_RESTORED)
    g_nShowState = SW_SHOWNORMAL;
}

LRESULT CChildFrame::OnDatabaseDocChanged(WPARAM wParam, LPARAM lParam) {
  CDBDoc* pDBDoc = (CDBDoc*)lParam;
  CWinApp* pApp = AfxGetApp();
  if (pDBDoc == NULL || pApp == NULL) return 0;
  int nApplied = 0;
  for (POSITION posTemplate = pApp->GetFirstDocTemplatePosition(); posTemplate != NULL;) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != NULL;) {
      CDocument* pDoc = pTemplate->GetNextDoc(pos);
      if (pDoc == NULL || !pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) continue;
      CDBMerge* pLink = ((CWxDoc*)pDoc)->GetDatabaseLink();
      if (pLink == NULL || pLink->GetDBDoc() != pDBDoc) continue;
      if (((CWxDoc*)pDoc)->OnDatabaseRecordChanged(pDBDoc, wParam == 0)) ++nApplied;
    }
  }
  return nApplied;
}

LRESULT CChildFrame::OnUseAddinRecords(WPARAM, LPARAM) {
  CWxDoc* pDoc = DYNAMIC_DOWNCAST(CWxDoc, GetActiveDocument());
  CDBMerge* pMerge = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  if (pDoc != NULL && (pMerge == NULL || pMerge->GetMergeState() != 2)) OpenDatabase(NULL, 2);
  return 0;
}
