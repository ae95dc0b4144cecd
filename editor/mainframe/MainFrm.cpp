#include "editor/mainframe/MainFrm.h"

#include <dde.h>

#include "editor/document/WxDoc.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/RulerWnd.h"
#include "platform/wxres42/resource.h"

namespace {

BOOL IsShiftDownNow() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Panes of the status bar: the message pane, then kana, caps, num lock and
// overwrite.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR};

// DDE command texts of this length or more are refused.
const SIZE_T kMaxDdeCommand = 520;

// Commands of a completed menu that this editor never offers.
const UINT kRemovedCommands[] = {34204, 32805, 34203, 34200, 33006, 33107};

}  // namespace

BOOL (*CMainFrame::s_pfnIsShiftDown)() = IsShiftDownNow;

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_CYCLE_MEASURE_UNIT, OnCycleMeasureUnit)
ON_COMMAND(ID_TOGGLE_INSERT, OnToggleInsert)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOverwrite)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nInsertMode(1), m_addinWParam(0), m_addinLParam(0) {}

CMainFrame::~CMainFrame() {}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(
          this, TBSTYLE_FLAT,
          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
          CRect(0, 3, 0, 2), MAINFRAME_BAR_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
    return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, MAINFRAME_BAR_STATUS) ||
      !m_wndStatusBar.SetIndicators(kIndicators, sizeof(kIndicators) / sizeof(kIndicators[0])))
    return -1;
  CString strCaption;
  if (strCaption.LoadString(IDS_TOOLBAR_MAIN)) m_wndToolBar.SetWindowText(strCaption);
  EnableDocking(CBRS_ALIGN_ANY);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  ::SetPropA(m_hWnd, MAINFRAME_PROP_NAME, (HANDLE)(INT_PTR)2);
  return 0;
}

void CMainFrame::OnClose() {
  // The tool-bar layout is kept only when a label is open.
  CFrameWnd* pFrame = GetActiveFrame();
  if (pFrame != NULL && pFrame != this && pFrame->GetActiveView() != NULL && m_lpfnCloseProc == NULL)
    SaveBarState(MAINFRAME_BAR_STATE_SECTION);
  CMDIFrameWnd::OnClose();
}

BOOL CMainFrame::DestroyWindow() {
  if (m_hWnd != NULL) {
    ::RemovePropA(m_hWnd, "wxedit3main");
    ::RemovePropA(m_hWnd, MAINFRAME_PROP_NAME);
  }
  return CMDIFrameWnd::DestroyWindow();
}

CMainSplitWnd* CMainFrame::GetActiveSplitWnd() {
  CMDIChildWnd* pChild = MDIGetActive();
  if (pChild == NULL || pChild->m_hWnd == NULL) return NULL;
  // The label window's only client child is its main splitter.
  HWND hPane = ::GetDlgItem(pChild->m_hWnd, AFX_IDW_PANE_FIRST);
  CWnd* pPane = hPane != NULL ? CWnd::FromHandlePermanent(hPane) : NULL;
  return pPane != NULL && pPane->IsKindOf(RUNTIME_CLASS(CMainSplitWnd)) ? static_cast<CMainSplitWnd*>(pPane) : NULL;
}

CLayoutSplitWnd* CMainFrame::GetActiveLayoutSplitWnd() {
  CMainSplitWnd* pSplit = GetActiveSplitWnd();
  return pSplit != NULL ? pSplit->GetLayoutSplitWnd() : NULL;
}

void CMainFrame::CompleteMenu(CMenu* pMenu) {
  if (pMenu == NULL || pMenu->m_hMenu == NULL) return;
  pMenu->DeleteMenu(ID_MENU_PLACEHOLDER, MF_BYCOMMAND);
  for (UINT nId : kRemovedCommands) pMenu->DeleteMenu(nId, MF_BYCOMMAND);
}

void CMainFrame::RestoreBarState() {
  if (s_pfnIsShiftDown()) return;
  LoadBarState(MAINFRAME_BAR_STATE_SECTION);
}

LRESULT CMainFrame::OnDdeExecute(WPARAM wParam, LPARAM lParam) {
  UINT_PTR uLow = 0, uHigh = 0;
  if (!::UnpackDDElParam(WM_DDE_EXECUTE, lParam, &uLow, &uHigh)) return 0;
  // WM_DDE_EXECUTE carries the command's global memory in the high word
  // of a packed parameter, or as the whole parameter.
  HGLOBAL hData = (HGLOBAL)(uHigh != 0 ? uHigh : (UINT_PTR)lParam);
  CString strCommand;
  BOOL bTooLong = FALSE;
  LPCSTR psz = (LPCSTR)::GlobalLock(hData);
  if (psz != NULL) {
    SIZE_T nMax = ::GlobalSize(hData);
    SIZE_T n = strnlen(psz, nMax);
    if (n >= kMaxDdeCommand)
      bTooLong = TRUE;
    else
      strCommand = CString(psz, (int)n);
    ::GlobalUnlock(hData);
  }
  ::PostMessage((HWND)wParam, WM_DDE_ACK, (WPARAM)m_hWnd,
                ::ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, bTooLong ? 0 : 0x8000, (UINT_PTR)hData));
  if (bTooLong || psz == NULL) return 0;
  if (IsWindowEnabled()) {
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) {
      pApp->OnDDECommand(strCommand.GetBuffer());
      strCommand.ReleaseBuffer();
    }
  }
  return 0;
}

void CMainFrame::ReceiveAddinData(WPARAM wParam, LPARAM lParam) {
  m_addinWParam = wParam;
  m_addinLParam = lParam;
}

LRESULT CMainFrame::SendToPropertyDock(UINT, WPARAM, LPARAM) { return 0; }
BOOL CMainFrame::PostToPropertyDock(UINT, WPARAM, LPARAM) { return FALSE; }
BOOL CMainFrame::PostToPaletteBar(UINT, WPARAM, LPARAM) { return FALSE; }

void CMainFrame::OnCycleMeasureUnit() { SetMeasureUnit((g_nLengthUnit + 1) % 3); }

void CMainFrame::OnToggleInsert() { m_nInsertMode = m_nInsertMode ? 0 : 1; }

void CMainFrame::OnUpdateOverwrite(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nInsertMode == 0); }

void SetMeasureUnit(int nUnit) {
  g_nLengthUnit = nUnit;
  SetRulerUnit(nUnit);
  CWinApp* pApp = AfxGetApp();
  POSITION pos = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  while (pos != NULL) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
    if (pTemplate != NULL && pTemplate->IsKindOf(RUNTIME_CLASS(CWxDocTemplate)))
      static_cast<CWxDocTemplate*>(pTemplate)->UpdateAllDocuments(TRUE, FALSE, FALSE);
  }
}
