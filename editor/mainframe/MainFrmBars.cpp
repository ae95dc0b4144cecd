// The main window's bars and docks: creation and docking layout, the dock
// helpers, the tool-bar drop-down menus and the system notices that reach
// the documents (device mode and font changes). Also the services the label
// views get from the main window.
#include <shellapi.h>

#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSelectDlg.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/controls/LayoutStyleDlg.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/dbviews/DBView.h"
#include "editor/database/DBMerge.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/view/ChildFrame.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/TapeInfo.h"
#include "editor/text/FontPanel.h"
#include "editor/view/PictureServices.h"
#include "platform/wxres42/resource.h"

namespace {

// Panes of the status bar: the message pane, then kana, caps, num lock and
// overwrite.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR};

// Bar styles shared by the tool bars and docks.
const DWORD kFloatStyles = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_FLOAT_MULTI | CBRS_HIDE_INPLACE;
const DWORD kToolBarStyle = WS_CHILD | CBRS_TOP | CBRS_GRIPPER | kFloatStyles | CBRS_SIZE_DYNAMIC;

// Button of the main tool bar with the new-document menu.
const UINT ID_NEW_DOCUMENT = 57600;
// Object dock: the main window tells it that the active document or sheet
// changed (1137).
const UINT WM_WX_OBJECTDOCK_CHANGED = 0x471;

BOOL TrackDropDownNow(HMENU hMenu, int x, int y, HWND hOwner) {
  return ::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, hOwner, NULL);
}

void SetBarCaption(CWnd& bar, UINT nStringId) {
  CString strCaption;
  if (strCaption.LoadString(nStringId)) bar.SetWindowText(strCaption);
}

}  // namespace

BOOL (*CMainFrame::s_pfnTrackDropDown)(HMENU hMenu, int x, int y, HWND hOwner) = TrackDropDownNow;

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!CreateToolBars() || !CreateDocks()) return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, MAINFRAME_BAR_STATUS) ||
      !m_wndStatusBar.SetIndicators(kIndicators, sizeof(kIndicators) / sizeof(kIndicators[0])))
    return -1;
  DockBars();
  ::SetPropA(m_hWnd, MAINFRAME_PROP_NAME, (HANDLE)(INT_PTR)2);
  RegisterViewServices();
  return 0;
}

BOOL CMainFrame::CreateToolBars() {
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle | WS_VISIBLE, CRect(0, 3, 0, 2),
                             MAINFRAME_BAR_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
    return FALSE;
  if (!m_wndToolBar2.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle | WS_VISIBLE, CRect(0, 0, 0, 0), MAINFRAME_BAR_DRAW) ||
      !m_wndToolBar2.LoadToolBar(IDR_TOOLBAR_DRAW))
    return FALSE;
  if (!m_wndToolBar3.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 3, 0, 2), MAINFRAME_BAR_PICTURE) ||
      !m_wndToolBar3.LoadToolBarWithDropDown(IDR_TOOLBAR_PICTURE))
    return FALSE;
  if (!m_wndToolBar4.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 3, 0, 2), MAINFRAME_BAR_LAYOUT) ||
      !m_wndToolBar4.LoadToolBar(IDR_TOOLBAR_LAYOUT))
    return FALSE;
  return TRUE;
}

BOOL CMainFrame::CreateDocks() {
  if (m_pTextFieldBar == NULL || m_pPropDock == NULL || m_pObjectDock == NULL) return FALSE;
  if (!m_pTextFieldBar->Create(this, CTextFieldBar::GetTemplateId(), CBRS_BOTTOM | CBRS_GRIPPER | kFloatStyles,
                               MAINFRAME_BAR_TEXTFIELD))
    return FALSE;
  m_pTextFieldBar->ModifyStyleEx(0, 0x800);
  m_pTextFieldBar->Init();
  if (!m_pPropDock->Create(this, CPropDockBar::GetTemplateId(), WS_CHILD | kFloatStyles | CBRS_SIZE_DYNAMIC,
                           MAINFRAME_BAR_PROPDOCK))
    return FALSE;
  m_pPropDock->SetCaption();
  if (!m_pObjectDock->Create(this, CObjectDockBar::GetTemplateId(),
                             CBRS_RIGHT | CBRS_GRIPPER | kFloatStyles | CBRS_SIZE_DYNAMIC, MAINFRAME_BAR_OBJECTDOCK))
    return FALSE;
  m_pObjectDock->SetCaption();
  return TRUE;
}

void CMainFrame::DockBars() {
  EnableDocking(CBRS_ALIGN_ANY);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  SetBarCaption(m_wndToolBar, IDS_TOOLBAR_MAIN);
  DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
  m_wndToolBar2.EnableDocking(CBRS_ALIGN_ANY);
  SetBarCaption(m_wndToolBar2, IDS_TOOLBAR_DRAW);
  DockControlBar(&m_wndToolBar2, AFX_IDW_DOCKBAR_LEFT);
  m_wndToolBar3.EnableDocking(CBRS_ALIGN_ANY);
  SetBarCaption(m_wndToolBar3, IDS_TOOLBAR_PICTURE);
  ShowControlBar(&m_wndToolBar3, FALSE, FALSE);
  DockControlBar(&m_wndToolBar3, AFX_IDW_DOCKBAR_TOP);
  m_wndToolBar4.EnableDocking(CBRS_ALIGN_ANY);
  SetBarCaption(m_wndToolBar4, IDS_TOOLBAR_LAYOUT);
  ShowControlBar(&m_wndToolBar4, FALSE, FALSE);
  DockControlBar(&m_wndToolBar4, AFX_IDW_DOCKBAR_TOP);
  // The text-field bar floats, hidden, at the centre of the desktop.
  m_pTextFieldBar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  ShowControlBar(m_pTextFieldBar, FALSE, FALSE);
  CRect rcDesktop;
  ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
  CSize sizeBar = m_pTextFieldBar->CalcDynamicLayout(-1, LM_HORZ);
  FloatControlBar(m_pTextFieldBar, rcDesktop.CenterPoint() - CSize(sizeBar.cx / 2, sizeBar.cy / 2), CBRS_ALIGN_TOP);
  m_pPropDock->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  DockControlBar(m_pPropDock, AFX_IDW_DOCKBAR_TOP);
  m_pObjectDock->EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(m_pObjectDock, AFX_IDW_DOCKBAR_RIGHT);
}

// ---------------------------------------------------------------------------
// Dock helpers

LRESULT CMainFrame::SendToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pPropDock == NULL || m_pPropDock->m_hWnd == NULL) return 0;
  return m_pPropDock->SendMessage(nMsg, wParam, lParam);
}

BOOL CMainFrame::PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pPropDock == NULL || m_pPropDock->m_hWnd == NULL) return FALSE;
  return ::PostMessage(m_pPropDock->m_hWnd, nMsg, wParam, lParam);
}

BOOL CMainFrame::PostToPaletteBar(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pTextFieldBar == NULL || m_pTextFieldBar->m_hWnd == NULL) return FALSE;
  return ::PostMessage(m_pTextFieldBar->m_hWnd, nMsg, wParam, lParam);
}

void CMainFrame::UpdateDocks() {
  if (m_pPropDock != NULL) m_pPropDock->Refresh();
  if (m_pObjectDock != NULL) m_pObjectDock->OnSheetKindChanged();
}

void CMainFrame::NotifyDocksIdle() {
  if (m_pPropDock != NULL && m_pPropDock->m_hWnd != NULL && m_pPropDock->IsVisible())
    m_pPropDock->SendMessage(WM_WX_IDLEUPDATE, 0, 1);
  if (m_pObjectDock != NULL && m_pObjectDock->m_hWnd != NULL && m_pObjectDock->IsVisible())
    m_pObjectDock->SendMessage(WM_WX_OBJECTDOCK_CHANGED, 0, 1);
  // The selection or the label may have changed: the text field bar shows
  // the current text again.
  if (m_pTextFieldBar != NULL && m_pTextFieldBar->m_hWnd != NULL && m_pTextFieldBar->IsVisible())
    m_pTextFieldBar->SendMessage(WM_WX_OBJECTCHANGE, 0, 0);
}

CRect CMainFrame::GetPaletteBarRect(CWnd* pWnd) {
  CRect rcEmpty(0, 0, 0, 0);
  if (pWnd == NULL || pWnd->m_hWnd == NULL || m_pTextFieldBar == NULL || m_pTextFieldBar->m_hWnd == NULL ||
      !m_pTextFieldBar->IsVisible() || m_pTextFieldBar->IsFloating())
    return rcEmpty;
  CRect rcWnd, rcBar;
  pWnd->GetWindowRect(&rcWnd);
  m_pTextFieldBar->GetWindowRect(&rcBar);
  if (rcBar.top < rcWnd.top || rcBar.top > rcWnd.bottom + 1) return rcEmpty;
  return rcBar;
}

// ---------------------------------------------------------------------------
// Drop-down menus of tool-bar buttons

void CMainFrame::OnToolBarDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = TBDDRET_DEFAULT;
  const NMTOOLBAR* pInfo = (const NMTOOLBAR*)pNMHDR;
  CToolBar* pBar = NULL;
  int nPopup = -1;
  if (pNMHDR->idFrom == MAINFRAME_BAR_TOOLBAR && pInfo->iItem == (int)ID_NEW_DOCUMENT) {
    pBar = &m_wndToolBar;
    nPopup = 1;
  } else if (pNMHDR->idFrom == MAINFRAME_BAR_PICTURE && pInfo->iItem == (int)ID_PICTURE_EFFECT_MENU) {
    pBar = &m_wndToolBar3;
    nPopup = 2;
  }
  if (pBar == NULL || pBar->m_hWnd == NULL) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_DROPDOWN)) return;
  HMENU hPopup = ::GetSubMenu(menu.m_hMenu, nPopup);
  if (hPopup == NULL) return;
  if (nPopup == 2) {
    // Photo correction only for stamp sheets of the "?5" media.
    CWxDoc* pDoc = GetCurrentDoc();
    CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
    if (pSheet == NULL || !pSheet->IsStamp() || !pSheet->IsStampModel5())
      ::DeleteMenu(hPopup, ID_PICTURE_EFFECT_PHOTO, MF_BYCOMMAND);
  }
  RECT rc = {};
  pBar->SendMessage(TB_GETRECT, (WPARAM)pInfo->iItem, (LPARAM)&rc);
  POINT pt = {rc.left, rc.bottom};
  pBar->ClientToScreen(&pt);
  s_pfnTrackDropDown(hPopup, pt.x, pt.y, m_hWnd);
}

// ---------------------------------------------------------------------------
// System notices

LRESULT CMainFrame::OnDevModeChange(WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = Default();
  LPCSTR pszDevice = (LPCSTR)lParam;
  // The records of the changed printer are rebuilt, then the labels bound
  // to them fit their sheets again and the property dock shows the sheet.
  CPrinterList* pPrinters = GetPrinterList();
  if (pPrinters != NULL && pszDevice != NULL)
    for (CPrinterInfo* pPrinter : pPrinters->m_records)
      if (pPrinter != NULL) pPrinter->RefreshIfSame(pszDevice);
  CWinApp* pApp = AfxGetApp();
  POSITION pos = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  while (pos != NULL) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
    if (pTemplate != NULL && pTemplate->IsKindOf(RUNTIME_CLASS(CWxDocTemplate)))
      static_cast<CWxDocTemplate*>(pTemplate)->OnDevModeChange(pszDevice);
  }
  return lResult;
}

LRESULT CMainFrame::OnFontChange(WPARAM, LPARAM) {
  LRESULT lResult = Default();
  CFontPanel* pPanel = GetFontPanel();
  if (pPanel != NULL) pPanel->OnFontChange();
  CWinApp* pApp = AfxGetApp();
  POSITION posTemplate = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  while (posTemplate != NULL) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != NULL;) {
      CDocument* pDoc = pTemplate->GetNextDoc(pos);
      if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) static_cast<CWxDoc*>(pDoc)->OnFontChange();
    }
  }
  return lResult;
}

// F1 help of the main window is the window procedure's own (the framework's
// help routing is not used here).
LRESULT CMainFrame::OnHelpMessage(WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, WM_HELP, wParam, lParam);
}

void CMainFrame::OnZoomDialog() {
  CZoomDlg dlg(this);
  dlg.m_nZoom = GetCurrentZoom();
  if (dlg.DoModal() == IDOK) SetZoom(dlg.m_nZoom, TRUE);
}

// ---------------------------------------------------------------------------
// Services for the label views

void ShellOpenText(LPCSTR pszText) {
  if (pszText != NULL && *pszText != '\0') ::ShellExecuteA(NULL, "open", pszText, NULL, NULL, SW_SHOWNORMAL);
}

// The database documents' menu is completed by the program's main window;
// with another main window (or none) it stays as loaded.
static void CompleteDatabaseMenuByMainFrame(CMenu* pMenu) {
  CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
  if (pFrame != NULL) pFrame->CompleteMenu(pMenu);
}

void CMainFrame::RegisterViewServices() {
  SetDBMenuCompleter(CompleteDatabaseMenuByMainFrame);
  SetViewFrameServices(&m_frameServices);
  SetViewTapeServices(&m_tapeServices);
  SetViewObjectServices(GetPictureObjectServices());
  SetViewPrintServices(&m_printServices);
  SetDocExportServices(&m_exportServices);
  SetLayoutStyleServices(&m_styleServices);
  SetFieldObjectServices(&m_fieldServices);
  SetViewShellOpen(ShellOpenText);
}

CView* CMainFrame::CFieldServices::GetFirstLayoutView(CWxDoc* pDoc) {
  for (POSITION pos = pDoc != NULL ? pDoc->GetFirstViewPosition() : NULL; pos != NULL;)
    if (CWxView* pView = DYNAMIC_DOWNCAST(CWxView, pDoc->GetNextView(pos))) return pView;
  return NULL;
}

void CMainFrame::CFieldServices::ClearSelection(CView* pView) {
  if (CWxView* p = DYNAMIC_DOWNCAST(CWxView, pView)) p->SelectObject(NULL, FALSE);
}

void CMainFrame::CFieldServices::AddToSelection(CView* pView, CWxObj* pObj) {
  if (CWxView* p = DYNAMIC_DOWNCAST(CWxView, pView)) p->SelectObject(pObj, TRUE);
}

void CMainFrame::CFieldServices::GetNewObjectRect(CView* pView, RECT* pRect) {
  ::SetRectEmpty(pRect);
  if (CWxView* p = DYNAMIC_DOWNCAST(CWxView, pView)) p->GetNewObjectRect(pRect, 0);
}

void CMainFrame::CFieldServices::ClientToLayout(CView* pView, POINT* pPoint) {
  if (CWxView* p = DYNAMIC_DOWNCAST(CWxView, pView)) p->ClientToLayout(pPoint);
}

BOOL CMainFrame::CFieldServices::ChooseFieldObject(CWxDoc* pDoc, CDBFieldSet* pSet, CWxObj* const* ppSamples,
                                                   int nSamples, FIELD_OBJECT_CHOICE& choice) {
  return RunFieldSelectDialog(NULL, pDoc, pSet, ppSamples, nSamples, choice);
}

// The label view the export works from: the active view when it shows the
// document, else the document's first label view.
BOOL CMainFrame::CExportServices::GetExportView(CWxDoc* pDoc, EXPORT_VIEW& view) {
  if (pDoc == NULL) return FALSE;
  CWxView* pView = NULL;
  CFrameWnd* pActive = m_pFrame->GetActiveFrame();
  if (pActive != NULL) pView = DYNAMIC_DOWNCAST(CWxView, pActive->GetActiveView());
  if (pView != NULL && pView->GetDocument() != pDoc) pView = NULL;
  for (POSITION pos = pDoc->GetFirstViewPosition(); pView == NULL && pos != NULL;)
    pView = DYNAMIC_DOWNCAST(CWxView, pDoc->GetNextView(pos));
  if (pView == NULL) return FALSE;
  view.pSelection = &pView->m_selection;
  // Tables are not among the label's objects yet: no selection is a table.
  view.pTable = NULL;
  SIZE size = {0, 0};
  pView->GetPixelsPerInch(&size);
  view.nPixelsPerInch = size.cx;
  return TRUE;
}

BOOL CMainFrame::CExportServices::WriteTableCsv(CWxObj*, LPCTSTR) { return FALSE; }

// The object dock's history limit: the view keeps no history below 1.
int CMainFrame::CExportServices::GetHistoryCount() {
  CObjectDockBar* pDock = m_pFrame->GetObjectDock();
  if (pDock == NULL) return -1;
  return pDock->m_bInitialized ? pDock->m_nHistoryLimit : 0;
}

// A file stored for the dock: its tab is read again (and shown for a new
// favourite).
void CMainFrame::CExportServices::ReloadDockTab(int nTab, BOOL bSelect) {
  CObjectDockBar* pDock = m_pFrame->GetObjectDock();
  if (pDock == NULL || !pDock->m_bInitialized) return;
  if (bSelect)
    pDock->SelectTab(nTab);
  else
    pDock->ReloadFileList(nTab);
}

INT_PTR CMainFrame::CStyleServices::ChooseLayoutStyle(LPCSTR pszStartName, CString& strChosenPath) {
  return RunLayoutStyleDialog(pszStartName, strChosenPath);
}

BOOL CMainFrame::CTapeServices::IsTapeDetectionAvailable() { return IsTapeLibraryReady() != 0; }

BOOL CMainFrame::CTapeServices::QueryTape(CLayoutSheet* pSheet, LPCSTR, int* pnWidth, int* pnKind) {
  // The tape loaded in the sheet's printer: code = kind << 16 + width.
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  if (pPrinter == NULL) return FALSE;
  DWORD dwCode = QueryTapeInfo(pPrinter->m_szPrinterName);
  if (dwCode == 0) return FALSE;
  if (pnWidth != NULL) *pnWidth = (int)(dwCode & 0xFF);
  if (pnKind != NULL) *pnKind = (int)((dwCode >> 16) & 0xFF);
  return TRUE;
}

int CMainFrame::CTapeServices::LookupMediaId(CLayoutSheet* pSheet, int nWidth, int) {
  // The tape's width in millimetres as a continuous medium of the sheet's
  // kind.
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  if (pPrinter == NULL || nWidth <= 0) return 0;
  return (int)pPrinter->FindMediaForSheet(nWidth * 10, 0, (int)pSheet->m_wKind);
}

// The label window shows the label's database in its database pane, made
// when missing; the grid loads the records again.
void CMainFrame::CPrintServices::ShowDatabasePane(CWxDoc* pDoc) {
  CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, m_pFrame->MDIGetActive());
  CMainSplitWnd* pSplit = m_pFrame->GetActiveSplitWnd();
  if (pChild == NULL || pSplit == NULL) return;
  const BOOL bHadPane = CChildFrame::GetDatabasePane(pSplit) != NULL;
  if (pChild->EnsureDatabasePane() == NULL) return;
  if (bHadPane) pSplit->SetDatabasePaneHeight(TRUE);
  CDBMerge* pMerge = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  CDBDoc* pDBDoc = pMerge != NULL ? pMerge->GetDBDoc() : NULL;
  if (pDBDoc == NULL) return;
  pChild->AttachDatabaseViews(pDBDoc);
  CDBView* pGrid = DYNAMIC_DOWNCAST(CDBView, pChild->GetDatabaseGridView());
  if (pGrid != NULL && pDBDoc->HasRecords()) {
    pGrid->ResetGrid();
    pGrid->FillGrid();
  }
}

void CMainFrame::CPrintServices::RemoveDatabasePane(CWxDoc*) {
  CMainSplitWnd* pSplit = m_pFrame->GetActiveSplitWnd();
  if (pSplit != NULL && CChildFrame::GetDatabasePane(pSplit) != NULL) pSplit->RemoveDatabasePane();
}
