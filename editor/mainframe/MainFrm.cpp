#include "editor/mainframe/MainFrm.h"

#include <dde.h>
#include <stdio.h>

#include <new>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/controls/ReturnAddressDlg.h"
#include "editor/objects/barcode/AddressSearch.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/PictureServices.h"
#include "editor/view/RulerWnd.h"
#include "platform/common/WindowPlacementText.h"
#include "platform/wxres42/resource.h"

namespace {

BOOL IsShiftDownNow() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// DDE command texts of this length or more are refused.
const SIZE_T kMaxDdeCommand = 520;
// The label view's command that ends in-place editing.
const UINT kCancelInPlaceCommand = 0x8000;

// Commands of a completed menu that this editor never offers.
const UINT kRemovedCommands[] = {34204, 32805, 34203, 34200, 33006};
// Removed always, after the feature checks.
const UINT kNeverOffered = 33107;
// Menu 200's second pop-up lends these commands to the main menus.
const UINT kMenuCommandSource = 200;
const int kLentCommands[] = {32921, 32922, 32910};
// Commands that need an installed feature.
const UINT ID_MENU_BARCODE = 33102;
const UINT ID_MENU_ADDRESS_SEARCH = 33115;
const UINT ID_MENU_MONTAGE = 33110;
const UINT ID_MENU_CONTENTS_206 = 33103;
const UINT ID_MENU_CONTENTS_201 = 33111;
const UINT ID_MENU_PRINTER_0X40 = 32921;

// The face montage is offered when its first part font was loaded.
BOOL MontageFontAvailable() { return IsMontageFontLoaded(); }
// A feature of the contents-data library (201 made pictures, 206 clip art).
BOOL ContentsFeatureAvailable(int nFeature) { return ContentsDataHasFeature(nFeature) != 0; }

DWORD CurrentPrinterFeatures() {
  CPrinterInfo* pPrinter = GetPrinterList()->GetCurrentPrinter();
  const PRINTER_MODEL* pModel = pPrinter != NULL ? pPrinter->GetDriverExtra() : NULL;
  return pModel != NULL ? pModel->dwFeatures : 0;
}

// The zoom table of the label views (per mille) and its fitting codes.
const int kZoomTable[] = {250, 500, 750, 1000, 1250, 1500, 1750, 2000, 3000, 4000};
const int kZoomFitCode = 1;
const int kZoomFitOtherCode = -1;
const int kZoomNoStep = -100;

BOOL IsZoomTableValue(int nZoom) {
  if (nZoom == kZoomFitCode || nZoom == kZoomFitOtherCode) return TRUE;
  for (int n : kZoomTable)
    if (n == nZoom) return TRUE;
  return FALSE;
}

// The primary screen's width, else the desktop window's; 0 when neither is
// known yet (a virtual desktop may not have its size at the first start).
int DesktopWidthNow() {
  int cx = ::GetSystemMetrics(SM_CXSCREEN);
  if (cx > 0) return cx;
  RECT rc = {};
  ::GetWindowRect(::GetDesktopWindow(), &rc);
  return rc.right - rc.left;
}

const char kSettingsSection[] = "Settings";
const char kWindowPosEntry[] = "WindowPos";
const char kLayoutSection[] = "Layout Settings";

// Commands that show or hide a bar and the bars they name.
const struct {
  UINT nCommand;
  UINT nBar;
} kBarCommands[] = {{32920, 59505}, {33001, 59502}, {33002, 59506}, {33003, 59507},
                    {33004, 59504}, {33005, 59503}, {33006, 59503}};

// Command 33057 closes the property dock; 33050-33058 open its panels.
const UINT kPropertyDockFirst = 33050;
const UINT kPropertyDockLast = 33058;
const UINT kPropertyDockHide = 33057;
const UINT kPropertyDockBar = 59503;
const UINT kBarCommandFirst = 33001;
const UINT kBarCommandLast = 33006;
const UINT kBarCommandPalette = 32920;

const UINT WM_WX_SETZOOM = 0x469;
// Zoom commands: the fitting codes in turn (33370), larger (33371) and
// smaller (33372).
const UINT ID_ZOOM_FIT_CYCLE = 33370;
const UINT WM_WX_OPENFILE = 0x48C;
const UINT WM_WX_DBCHANGED = 0x491;
const UINT ID_WINDOW_NEW_LABEL = 57648;

}  // namespace

BOOL (*CMainFrame::s_pfnIsShiftDown)() = IsShiftDownNow;
// Barcodes are offered when the current printer allows them and the barcode
// engine beside the program is usable.
CMainFrame::MenuFeatures CMainFrame::s_menuFeatures = {IsBarcodeAvailable, IsAddressSearchAvailable,
                                                       MontageFontAvailable, ContentsFeatureAvailable,
                                                       CurrentPrinterFeatures};
int (*CMainFrame::s_pfnDesktopWidth)() = DesktopWidthNow;

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_CYCLE_MEASURE_UNIT, OnCycleMeasureUnit)
ON_COMMAND(ID_TOGGLE_INSERT, OnToggleInsert)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOverwrite)
ON_COMMAND_EX_RANGE(ID_ZOOM_FIT_CYCLE, ID_ZOOM_OUT, OnZoomCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_IN, ID_ZOOM_OUT, OnUpdateZoomStep)
ON_COMMAND(ID_VIEW_RULER, OnToggleRulers)
ON_UPDATE_COMMAND_UI(ID_VIEW_RULER, OnUpdateToggleRulers)
ON_MESSAGE(WM_WX_SETZOOM, OnSetZoomMessage)
ON_MESSAGE(WM_COMPACTING, OnCompacting)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW_LABEL, OnUpdateNewWindow)
ON_COMMAND_EX(kBarCommandPalette, OnBarCommand)
ON_UPDATE_COMMAND_UI(kBarCommandPalette, OnUpdateBarCommand)
ON_COMMAND_EX_RANGE(kBarCommandFirst, kBarCommandLast, OnBarCommand)
ON_UPDATE_COMMAND_UI_RANGE(kBarCommandFirst, kBarCommandLast, OnUpdateBarCommand)
ON_COMMAND_EX_RANGE(kPropertyDockFirst, kPropertyDockLast, OnPropertyDockCommand)
ON_MESSAGE(WM_WX_OPENFILE, OnOpenFileAtom)
ON_MESSAGE(WM_WX_DBCHANGED, OnDatabaseChanged)
ON_COMMAND(ID_SETUP_ADDINS, OnSetupAddins)
ON_COMMAND(ID_RETURN_ADDRESS, OnReturnAddress)
ON_COMMAND(ID_VIEW_ZOOM_LIST, OnZoomDialog)
ON_NOTIFY(TBN_DROPDOWN, MAINFRAME_BAR_TOOLBAR, OnToolBarDropDown)
ON_NOTIFY(TBN_DROPDOWN, MAINFRAME_BAR_PICTURE, OnToolBarDropDown)
ON_MESSAGE(WM_DEVMODECHANGE, OnDevModeChange)
ON_MESSAGE(WM_FONTCHANGE, OnFontChange)
ON_MESSAGE(WM_HELP, OnHelpMessage)
// Normally the application's pre-translation hands DDE commands over; one
// dispatched straight to the window (inside a modal loop) is handled alike.
ON_MESSAGE(WM_DDE_EXECUTE, OnDdeExecute)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_nAddinMode(0),
      m_bAddinFlag(0),
      m_bEmbeddingOrAutomation(0),
      m_nInsertMode(1),
      m_hAddinMapping(NULL),
      m_nShownZoom(0),
      m_frameServices(this),
      m_tapeServices(this),
      m_printServices(this),
      m_exportServices(this),
      m_styleServices(this) {
  // A dock that cannot be allocated stays null; creation then fails.
  m_pPropDock = new (std::nothrow) CPropDockBar;
  m_pObjectDock = new (std::nothrow) CObjectDockBar;
  m_pTextFieldBar = new (std::nothrow) CTextFieldBar;
}

CMainFrame::~CMainFrame() {
  UnregisterFrameServices();
  delete m_pPropDock;
  delete m_pObjectDock;
  delete m_pTextFieldBar;
}

void CMainFrame::CFrameServices::ShowZoom(int nZoom) {
  m_pFrame->m_nShownZoom = nZoom;
  m_pFrame->m_wndToolBar.SetZoom(nZoom);
}

void CMainFrame::CFrameServices::RefreshDocks() { m_pFrame->UpdateDocks(); }

CView* CMainFrame::CFrameServices::GetActiveEditView() {
  CMainSplitWnd* pSplit = m_pFrame->GetActiveSplitWnd();
  return pSplit != NULL ? pSplit->GetLayoutView() : NULL;
}

void CMainFrame::UnregisterFrameServices() {
  // Only our own registrations are withdrawn.
  if (GetViewFrameServices() == &m_frameServices) SetViewFrameServices(NULL);
  if (GetViewTapeServices() == &m_tapeServices) SetViewTapeServices(NULL);
  if (GetViewObjectServices() == GetPictureObjectServices()) SetViewObjectServices(NULL);
  // The print services answer a default when none is registered; only
  // ours is withdrawn.
  CViewPrintServices* pOldPrint = SetViewPrintServices(NULL);
  if (pOldPrint != &m_printServices) SetViewPrintServices(pOldPrint);
  if (GetDocExportServices() == &m_exportServices) SetDocExportServices(NULL);
  if (GetLayoutStyleServices() == &m_styleServices) SetLayoutStyleServices(NULL);
  if (GetFieldObjectServices() == &m_fieldServices) SetFieldObjectServices(NULL);
  PFN_VIEW_SHELL_OPEN pfnOld = SetViewShellOpen(NULL);
  if (pfnOld != ShellOpenText) SetViewShellOpen(pfnOld);
}

void CMainFrame::OnClose() {
  // With a document open (and no print preview): an object being edited in
  // place is closed first (the view's cancel command 0x8000), so that its
  // server's bars leave the frame; otherwise the tool-bar layout is kept.
  CFrameWnd* pFrame = GetActiveFrame();
  CView* pView = pFrame != NULL && pFrame != this ? pFrame->GetActiveView() : NULL;
  if (pView != NULL && m_lpfnCloseProc == NULL) {
    COleDocument* pOleDoc = DYNAMIC_DOWNCAST(COleDocument, pView->GetDocument());
    if (pOleDoc != NULL && pOleDoc->GetInPlaceActiveItem(pView) != NULL)
      pView->SendMessage(WM_COMMAND, kCancelInPlaceCommand, 0);
    else
      SaveBarState(MAINFRAME_BAR_STATE_SECTION);
  }
  // The placement, maximised or not, for the next start.
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof(wp);
  if (GetWindowPlacement(&wp)) {
    wp.flags = IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
    SaveWindowPlacement(&wp);
  }
  CMDIFrameWnd::OnClose();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  WINDOWPLACEMENT wp = {};
  CWinApp* pApp = AfxGetApp();
  if (LoadWindowPlacement(&wp)) {
    const RECT& rc = wp.rcNormalPosition;
    cs.x = rc.left;
    cs.y = rc.top;
    cs.cx = rc.right - rc.left;
    cs.cy = rc.bottom - rc.top;
    if (wp.showCmd == SW_SHOWMAXIMIZED && pApp != NULL) pApp->m_nCmdShow = SW_SHOWMAXIMIZED;
  } else if (pApp != NULL) {
    // A small desktop: start maximised. An unknown width is no small desktop.
    int cxDesktop = s_pfnDesktopWidth();
    if (cxDesktop > 0 && cxDesktop < 1024) pApp->m_nCmdShow = SW_SHOWMAXIMIZED;
  }
  return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::LoadWindowPlacement(WINDOWPLACEMENT* pwp) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || pwp == NULL) return FALSE;
  return ParseWindowPlacementText(pApp->GetProfileString(kSettingsSection, kWindowPosEntry), *pwp);
}

void CMainFrame::SaveWindowPlacement(const WINDOWPLACEMENT* pwp) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || pwp == NULL) return;
  pApp->WriteProfileString(kSettingsSection, kWindowPosEntry, FormatWindowPlacementText(*pwp));
}

// ---------------------------------------------------------------------------
// Zoom

int CMainFrame::GetCurrentZoom() {
  CLayoutSplitWnd* pLayout = GetActiveLayoutSplitWnd();
  return pLayout != NULL ? pLayout->GetZoom() : 0;
}

void CMainFrame::SetZoom(int nZoom, BOOL bRemember) {
  if (!IsZoomTableValue(nZoom)) return;
  CLayoutSplitWnd* pLayout = GetActiveLayoutSplitWnd();
  if (pLayout != NULL) pLayout->SetZoomAll(nZoom);
  CWxView* pView = pLayout != NULL ? pLayout->GetLayoutView() : NULL;
  if (pView != NULL) {
    // The text caret follows the new mapping; the view repaints without
    // erasing.
    pView->m_selText.UpdateCaret(pView, FALSE);
    pView->Invalidate(FALSE);
  }
  m_nShownZoom = nZoom;
  m_wndToolBar.SetZoom(nZoom);
  if (!bRemember) return;
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet != NULL && pSheet->IsStamp() && pSheet->IsStampWithMediaFlag()) {
    SetViewZoomNameStamp(nZoom);
  } else {
    CAppSettings* pSettings = GetAppSettings();
    if (pSettings != NULL) pSettings->ViewZoom = nZoom;
  }
}

// ---------------------------------------------------------------------------
// Rulers

// Both rulers of the active label window take the new state, and so does
// the setting new label windows start from.
void CMainFrame::OnToggleRulers() {
  CLayoutSplitWnd* pLayout = GetActiveLayoutSplitWnd();
  if (pLayout == NULL) return;
  const BOOL bShow = !pLayout->AreRulersVisible();
  pLayout->SetRulersVisible(bShow, bShow);
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL) pSettings->ShowRuler = bShow ? 1 : 0;
}

void CMainFrame::OnUpdateToggleRulers(CCmdUI* pCmdUI) {
  CLayoutSplitWnd* pLayout = GetActiveLayoutSplitWnd();
  pCmdUI->Enable(pLayout != NULL);
  pCmdUI->SetCheck(pLayout != NULL && pLayout->AreRulersVisible());
}

BOOL CMainFrame::OnZoomCommand(UINT nId) {
  int nZoom = GetCurrentZoom();
  if (nId == ID_ZOOM_FIT_CYCLE) {
    // The fitting codes in turn: 1, -1, then 100 %.
    SetZoom(nZoom == kZoomFitCode ? kZoomFitOtherCode : (nZoom == kZoomFitOtherCode ? 1000 : kZoomFitCode), TRUE);
  } else if (nId == ID_ZOOM_IN || nId == ID_ZOOM_OUT) {
    CLayoutSplitWnd* pLayout = GetActiveLayoutSplitWnd();
    CWxView* pView = pLayout != NULL ? pLayout->GetLayoutView() : NULL;
    if (pView != NULL) nZoom = pView->GetEffectiveZoom(nZoom);
    int nStep = StepZoomValue(nZoom, nId == ID_ZOOM_IN);
    if (nStep != kZoomNoStep) SetZoom(nStep, TRUE);
  }
  return TRUE;
}

void CMainFrame::OnUpdateZoomStep(CCmdUI* pCmdUI) {
  int nZoom = GetCurrentZoom();
  BOOL bFit = nZoom == kZoomFitCode || nZoom == kZoomFitOtherCode;
  pCmdUI->Enable(bFit || StepZoomValue(nZoom, pCmdUI->m_nID == ID_ZOOM_IN) > 0);
}

LRESULT CMainFrame::OnSetZoomMessage(WPARAM wParam, LPARAM lParam) {
  SetZoom((int)wParam, lParam != 0);
  return 1;
}

int GetViewZoomNameStamp() {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? (int)pApp->GetProfileInt(kLayoutSection, "ViewZoomNameStamp", 1) : 1;
}

void SetViewZoomNameStamp(int nZoom) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileInt(kLayoutSection, "ViewZoomNameStamp", nZoom);
}

// ---------------------------------------------------------------------------
// Bars, windows and memory

UINT CMainFrame::GetBarIdForCommand(UINT nId) {
  for (const auto& entry : kBarCommands)
    if (entry.nCommand == nId) return entry.nBar;
  return 0;
}

BOOL CMainFrame::OnBarCommand(UINT nId) {
  CControlBar* pBar = GetControlBar(GetBarIdForCommand(nId));
  if (pBar != NULL) ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
  return TRUE;
}

void CMainFrame::OnUpdateBarCommand(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(GetBarIdForCommand(pCmdUI->m_nID));
  pCmdUI->Enable(pBar != NULL);
  pCmdUI->SetCheck(pBar != NULL && (pBar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CMainFrame::OnPropertyDockCommand(UINT nId) {
  CControlBar* pDock = GetControlBar(kPropertyDockBar);
  if (nId == kPropertyDockHide) {
    // Hides the dock and lets the command route on.
    if (pDock != NULL) ShowControlBar(pDock, FALSE, FALSE);
    return FALSE;
  }
  // The dock opens the matching panel.
  if (m_pPropDock != NULL) m_pPropDock->OnPanelCommand(nId);
  return TRUE;
}

void CMainFrame::OnUpdateNewWindow(CCmdUI* pCmdUI) {
  CMainSplitWnd* pSplit = GetActiveSplitWnd();
  pCmdUI->Enable(MDIGetActive() != NULL && (pSplit == NULL || pSplit->GetRowCount() < 2));
}

LRESULT CMainFrame::OnCompacting(WPARAM wParam, LPARAM lParam) {
  // More than one eighth of the time spent compacting memory.
  if (wParam > 0x7FFF) ShowOutOfMemory();
  return Default();
}

void CMainFrame::ShowOutOfMemory() {
  if (AfxMessageBox(IDP_OUT_OF_MEMORY, MB_OK | MB_ICONSTOP) == 0)
    ::MessageBoxA(NULL, "Not enough memory for this operation !", NULL, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

BOOL CMainFrame::DestroyWindow() {
  if (m_hWnd != NULL) {
    ::RemovePropA(m_hWnd, "wxedit3main");
    ::RemovePropA(m_hWnd, MAINFRAME_PROP_NAME);
  }
  UnregisterFrameServices();
  // The add-in may stop waiting for the block.
  SetAddinState(0);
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
  // 1. The add-in pop-up after a separator.
  CMenu addins;
  if (addins.LoadMenu(IDR_MENU_ADDINS)) MergeMenuItems(pMenu, ID_MENU_PLACEHOLDER, &addins, 1, TRUE);
  // 2. The lent commands with their texts.
  CMenu lender;
  if (lender.LoadMenu(kMenuCommandSource)) {
    CMenu* pSub = lender.GetSubMenu(1);
    if (pSub != NULL)
      InsertMenuCommands(pMenu, ID_MENU_PLACEHOLDER, pSub, kLentCommands,
                         (int)(sizeof(kLentCommands) / sizeof(kLentCommands[0])));
  }
  // 3-4. The placeholder and what is never offered.
  pMenu->DeleteMenu(ID_MENU_PLACEHOLDER, MF_BYCOMMAND);
  for (UINT nId : kRemovedCommands) pMenu->DeleteMenu(nId, MF_BYCOMMAND);
  // 5. Commands whose feature is missing.
  const MenuFeatures& f = s_menuFeatures;
  if (!f.pfnBarcodes()) pMenu->DeleteMenu(ID_MENU_BARCODE, MF_BYCOMMAND);
  if (!f.pfnAddressSearch()) pMenu->DeleteMenu(ID_MENU_ADDRESS_SEARCH, MF_BYCOMMAND);
  if (!f.pfnMontageFont()) pMenu->DeleteMenu(ID_MENU_MONTAGE, MF_BYCOMMAND);
  if (!f.pfnContentsFeature(206)) pMenu->DeleteMenu(ID_MENU_CONTENTS_206, MF_BYCOMMAND);
  if (!f.pfnContentsFeature(201)) pMenu->DeleteMenu(ID_MENU_CONTENTS_201, MF_BYCOMMAND);
  if ((f.pfnPrinterFeatures() & 0x40) == 0) pMenu->DeleteMenu(ID_MENU_PRINTER_0X40, MF_BYCOMMAND);
  // 6.
  pMenu->DeleteMenu(kNeverOffered, MF_BYCOMMAND);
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
  // A refused command is still acknowledged, negatively: the DDE protocol
  // answers every execute request, and the client frees the command's
  // memory and stops waiting only on the acknowledgement.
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

void CMainFrame::OnCycleMeasureUnit() { SetMeasureUnit((g_nLengthUnit + 1) % 3); }

void CMainFrame::OnToggleInsert() { m_nInsertMode = m_nInsertMode ? 0 : 1; }

void CMainFrame::OnUpdateOverwrite(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nInsertMode == 0); }

void SetMeasureUnit(int nUnit) {
  g_nLengthUnit = nUnit;
  SetRulerUnit(nUnit);
  // The property dock reloads its sheet and print panels.
  CWnd* pMain = AfxGetMainWnd();
  CMainFrame* pFrame = pMain != NULL ? DYNAMIC_DOWNCAST(CMainFrame, pMain) : NULL;
  if (pFrame != NULL) pFrame->PostToPropertyDock(WM_WX_SHEETCHANGE, 64, (LPARAM)nUnit);
  CWinApp* pApp = AfxGetApp();
  POSITION pos = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  while (pos != NULL) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
    if (pTemplate != NULL && pTemplate->IsKindOf(RUNTIME_CLASS(CWxDocTemplate)))
      static_cast<CWxDocTemplate*>(pTemplate)->UpdateAllDocuments(TRUE, FALSE, FALSE);
  }
}
