/*
 * Builds the library program's main window, keeps its layout between runs, and answers messages
 * from the system, the editor, a second start and the printer watch. PreCreateWindow applies the
 * stored placement; the base call in OnCreate then runs OnCreateClient, which connects the
 * document with the link and the printers before it makes the tree, list and preview, and the bars
 * follow. OnClose writes the layout back while the panes still exist, and OnDestroy stops the
 * watch before they go. Document and views are found through global lookups that can give NULL, so
 * handlers test the results before calling through them.
 */
#include "library/app/MainFrm.h"

#include <vector>

#include "library/app/ContMgrApp.h"
#include "library/app/LibraryLink.h"
#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FindDlg.h"
#include "library/ui/OptionPages.h"
#include "library/ui/FolderView.h"
#include "library/ui/PreView.h"
#include "library/ui/TransferProgressDlg.h"
#include "platform/common/WindowPlacementText.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

namespace {

// The first entry is the pane for message text, the four after it show keyboard states. OnCreate
// takes the count from the array's size, so an entry can be added here alone.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// Help id of the frame's own help request, which shows nothing.
const DWORD kIgnoredHelpId = 0x1E145;

// Sends WM_CANCELMODE to the window and then, depth first, to the windows below it, so that an
// open menu or a mouse drag in a nested pane ends too. The messages are sent, not posted: they
// have been handled when the call returns.
void CancelModeTree(HWND hWnd) {
  if (hWnd == NULL) return;
  ::SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
  for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    CancelModeTree(hChild);
}

}  // namespace

// The range entries in the map below cover every id between their two ends, so those ids must stay
// consecutive and in order. The sort commands lie in two separate ranges that share one handler,
// which gets the id and tells them apart by it.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SHOWWINDOW()
ON_WM_ACTIVATEAPP()
ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_MESSAGE(WM_WX_LIBRARYCHANGED_MSG, OnLibraryChanged)
ON_MESSAGE(WM_WX_HANDOVER, OnHandOver)
ON_MESSAGE(WM_WX_UPDATEPRINTERS, OnUpdatePrinters)
// View, preview, zoom, refresh
ON_COMMAND_RANGE(ID_LIB_VIEW_THUMBNAILS, ID_LIB_VIEW_DETAILS, OnViewStyle)
ON_UPDATE_COMMAND_UI_RANGE(ID_LIB_VIEW_THUMBNAILS, ID_LIB_VIEW_DETAILS, OnUpdateViewStyle)
ON_COMMAND(ID_LIB_VIEW_STYLE_MENU, OnViewStyleMenu)
ON_COMMAND(ID_LIB_VIEW_PREVIEW, OnTogglePreview)
ON_UPDATE_COMMAND_UI(ID_LIB_VIEW_PREVIEW, OnUpdateTogglePreview)
ON_COMMAND_RANGE(ID_LIB_ZOOM_50, ID_LIB_ZOOM_OTHER, OnZoom)
ON_UPDATE_COMMAND_UI_RANGE(ID_LIB_ZOOM_50, ID_LIB_ZOOM_OTHER, OnUpdateZoom)
ON_COMMAND(ID_LIB_REFRESH, OnRefresh)
// Sort
ON_COMMAND_RANGE(ID_LIB_SORT_TOGGLE_NAME, ID_LIB_SORT_SIXTH, OnSort)
ON_UPDATE_COMMAND_UI_RANGE(ID_LIB_SORT_TOGGLE_NAME, ID_LIB_SORT_SIXTH, OnUpdateSort)
ON_COMMAND_RANGE(ID_LIB_SORT_COL1, ID_LIB_SORT_COL0_BY4, OnSort)
ON_UPDATE_COMMAND_UI_RANGE(ID_LIB_SORT_COL1, ID_LIB_SORT_COL0_BY4, OnUpdateSort)
// Mode
ON_COMMAND(ID_LIB_MODE_BOTH, OnModeBoth)
ON_COMMAND(ID_LIB_MODE_LIBRARY, OnModeLibrary)
ON_COMMAND(ID_LIB_MODE_TRANSFER, OnModeTransfer)
ON_UPDATE_COMMAND_UI_RANGE(ID_LIB_MODE_BOTH, ID_LIB_MODE_TRANSFER, OnUpdateMode)
// Folder and item commands
ON_COMMAND(ID_LIB_RENAME, OnRenameFolder)
ON_COMMAND(ID_LIB_CTX_RENAME, OnRenameContextFolder)
ON_COMMAND(ID_LIB_DELETE_FOLDER, OnDeleteFolder)
ON_COMMAND(ID_LIB_CTX_DELETE_FOLDER, OnDeleteContextFolder)
ON_COMMAND(ID_LIB_NEW_FOLDER, OnNewFolder)
ON_COMMAND(ID_LIB_CTX_NEW_FOLDER, OnNewContextFolder)
ON_UPDATE_COMMAND_UI(ID_LIB_RENAME, OnUpdateRenameFolder)
ON_UPDATE_COMMAND_UI(ID_LIB_CTX_RENAME, OnUpdateRenameFolder)
ON_UPDATE_COMMAND_UI(ID_LIB_DELETE_FOLDER, OnUpdateDeleteFolder)
ON_UPDATE_COMMAND_UI(ID_LIB_CTX_DELETE_FOLDER, OnUpdateDeleteFolder)
ON_UPDATE_COMMAND_UI(ID_LIB_NEW_FOLDER, OnUpdateNewFolder)
ON_UPDATE_COMMAND_UI(ID_LIB_CTX_NEW_FOLDER, OnUpdateNewFolder)
ON_COMMAND(ID_LIB_FOLDER_PROPERTIES, OnItemProperties)
ON_COMMAND(ID_LIB_OPEN_LINK, OnOpenLink)
ON_UPDATE_COMMAND_UI(ID_LIB_OPEN_LINK, OnUpdateOpenLink)
ON_COMMAND(ID_LIB_LINK_OR_HOME, OnItemLinkOrHome)
ON_COMMAND(ID_LIB_HOME_PAGE, OnHomePage)
// Help
ON_COMMAND(ID_LIB_HELP_CONTENTS, OnHelpContents)
ON_COMMAND(ID_LIB_HELP_MODE, OnHelpModeTopic)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
// Print through the editor
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_LIB_PRINT_DIALOG, OnPrintWithDialog)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(ID_LIB_PRINT_DIALOG, OnUpdatePrint)
// Transfer Manager commands (MainFrmTransfer.cpp)
ON_COMMAND(ID_TRN_SEND, OnTransfer)
ON_UPDATE_COMMAND_UI(ID_TRN_SEND, OnUpdateTransfer)
ON_COMMAND(ID_TRN_RECEIVE, OnReceive)
ON_UPDATE_COMMAND_UI(ID_TRN_RECEIVE, OnUpdateReceive)
ON_COMMAND(ID_LIB_READ_PRINTER_FILES, OnDeletePrinterFiles)
ON_UPDATE_COMMAND_UI(ID_LIB_READ_PRINTER_FILES, OnUpdateDeletePrinterFiles)
ON_COMMAND(ID_TRN_NEW_MSGLIST, OnNewMessageList)
ON_UPDATE_COMMAND_UI(ID_TRN_NEW_MSGLIST, OnUpdateNewMessageList)
ON_COMMAND(ID_LIB_CTX_NEW_MSGLIST, OnNewMessageListContext)
ON_UPDATE_COMMAND_UI(ID_LIB_CTX_NEW_MSGLIST, OnUpdateNewMessageListContext)
ON_COMMAND(ID_TRN_PRINTER_SETTINGS, OnPrinterSettings)
ON_UPDATE_COMMAND_UI(ID_TRN_PRINTER_SETTINGS, OnUpdatePrinterSettings)
// The library file commands (MainFrmFiles.cpp), search and options
ON_COMMAND(ID_FILE_OPEN, OnOpenItem)
ON_COMMAND(ID_LIB_OPEN_ITEM, OnOpenItem)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateOpenItem)
ON_UPDATE_COMMAND_UI(ID_LIB_OPEN_ITEM, OnUpdateOpenItem)
ON_COMMAND(ID_LIB_RESTORE, OnRestore)
ON_COMMAND(ID_LIB_BACKUP, OnBackup)
ON_UPDATE_COMMAND_UI(ID_LIB_BACKUP, OnUpdateBackup)
ON_COMMAND(ID_LIB_ADD_FILES, OnAddFiles)
ON_UPDATE_COMMAND_UI(ID_LIB_ADD_FILES, OnUpdateAddFiles)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateEditFind)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_COMMAND(ID_LIB_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_LIB_SELECT_ALL, OnUpdateSelectAll)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
ON_COMMAND(ID_LIB_EMPTY_BIN, OnEmptyRecycleBin)
ON_COMMAND(ID_LIB_CTX_EMPTY_BIN, OnEmptyRecycleBin)
ON_UPDATE_COMMAND_UI(ID_LIB_EMPTY_BIN, OnUpdateEmptyRecycleBin)
ON_UPDATE_COMMAND_UI(ID_LIB_CTX_EMPTY_BIN, OnUpdateEmptyRecycleBin)
ON_COMMAND(ID_LIB_OPTIONS, OnOptions)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pEditor(NULL),
      m_bEditorStartable(TRUE),
      m_bEditorRegistered(FALSE),
      m_bSettingsTool(FALSE),
      m_bFindDlgCreated(FALSE),
      m_pFindDlg(NULL),
      m_nHelpCtrlId(0),
      m_nBarX(0),
      m_nBarY(0),
      m_bPreview(TRUE),
      m_bFileTransferGroup(TRUE),
      m_bFileBackupGroup(TRUE),
      m_bFilePrintGroup(TRUE),
      m_bToolsGroup(TRUE),
      m_editorLink(m_pEditor, m_bEditorStartable, m_bEditorRegistered, FALSE) {
  // With no stored value the preview counts as shown. The flag is only read here; OnShowWindow
  // applies it once the panes exist.
  m_bPreview = AfxGetApp()->GetProfileInt(LIBRARY_LAYOUT_SECTION, "Preview", 1) != 0;
}

// The search dialog's window was already destroyed in OnDestroy, so only the object is freed here;
// if the search was never used the pointer is NULL and the delete does nothing.
CMainFrame::~CMainFrame() {
  m_editorLink.ReleaseShared();
  delete m_pFindDlg;
}

void CMainFrame::OnEditFind() {
  // One search dialog for the frame's life: made on first use, then shown
  // again wherever it was left.
  if (m_pFindDlg == NULL) m_pFindDlg = new CFindDlg(this);
  // The object can exist without a window, for instance after a failed Create, so the window is
  // tested on its own and the next find command tries again. The flag tells OnDestroy that there
  // may be a window to destroy.
  if (m_pFindDlg->GetSafeHwnd() == NULL) {
    if (!m_pFindDlg->Create(CFindDlg::IDD, this)) return;
    m_bFindDlgCreated = TRUE;
  }
  m_pFindDlg->ShowWindow(SW_SHOW);
  m_pFindDlg->SetForegroundWindow();
}

void CMainFrame::OnUpdateEditFind(CCmdUI* pCmdUI) {
  pCmdUI->Enable(GetFolderView() != NULL);
  // In a pop-up menu the two items three places after the find command go
  // (menus that carry them after it); the pass goes on with the new count.
  if (pCmdUI->m_pMenu != NULL) {
    // Both calls name the same position because the first removal moves the later items up by one:
    // with the find command at 2, the first call takes item 5 and the second the item that was at
    // 6.
    pCmdUI->m_pMenu->RemoveMenu(pCmdUI->m_nIndex + 3, MF_BYPOSITION);
    pCmdUI->m_pMenu->RemoveMenu(pCmdUI->m_nIndex + 3, MF_BYPOSITION);
    // The update pass runs up to this count; left at the old value it would go on past the end of
    // the shortened menu.
    pCmdUI->m_nIndexMax = pCmdUI->m_pMenu->GetMenuItemCount();
  }
}

void CMainFrame::OnOptions() {
  CPropertySheet sheet(IDS_LIB_OPTIONS_TITLE, this);
  // Without an Apply button nothing changes until OK closes the sheet, and Cancel leaves the open
  // library alone. The pages are locals of this method, so their folder values can still be read
  // after the sheet's window has gone.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  CPageFldrSave folders;
  CPageOptimize optimize;
  sheet.AddPage(&folders);
  sheet.AddPage(&optimize);
  if (sheet.DoModal() != IDOK) return;
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pDoc == NULL) return;
  // The library is reopened on the folders the page holds.
  if (pDoc->IsLibraryOpen()) pDoc->CloseLibrary();
  pDoc->SetBaseFolder(folders.m_strBaseFolder);
  pDoc->SetContentsFolder(folders.m_strContentsFolder);
  pDoc->SetTransferFolder(folders.m_strTransferFolder);
  pDoc->OpenLibrary();
  CFolderView* pTree = GetFolderView();
  if (pTree != NULL) pTree->SetCurrentFolderData(pDoc->GetUnclassifiedFolder());
  // UpdateAllViews leaves out the view it is given. The first call therefore reaches the tree and
  // the preview, the second the list and the preview, so the tree is up to date before the list is
  // filled.
  pDoc->UpdateAllViews(GetContMgrView());
  pDoc->UpdateAllViews(pTree);
}

// ---------------------------------------------------------------------------
// Placement and layout values

BOOL CMainFrame::ParseWindowPos(LPCTSTR lpszText, WINDOWPLACEMENT& wp) {
  return ParseWindowPlacementText(lpszText, wp);
}

CString CMainFrame::FormatWindowPos(const WINDOWPLACEMENT& wp) { return FormatWindowPlacementText(wp); }

int CMainFrame::BarOrFallback(int nValue, int nFallback) { return nValue < 1 ? nFallback : nValue; }

// ---------------------------------------------------------------------------
// Creation

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  WINDOWPLACEMENT wp;
  CString strPos = AfxGetApp()->GetProfileString(LIBRARY_LAYOUT_SECTION, "WindowPos", "");
  // A missing or incomplete value fails to parse and leaves the framework's default position.
  // Otherwise the stored edges become a size: left 100 and right 900 give a width of 800.
  if (ParseWindowPos(strPos, wp)) {
    const RECT& rc = wp.rcNormalPosition;
    cs.x = rc.left;
    cs.y = rc.top;
    cs.cx = rc.right - rc.left;
    cs.cy = rc.bottom - rc.top;
    // The normal rectangle stays in cs as the size to restore to; maximizing is left to the
    // application's first show command. A window closed while minimized thus opens at its normal
    // size.
    if (wp.showCmd == SW_SHOWMAXIMIZED) AfxGetApp()->m_nCmdShow = SW_SHOWMAXIMIZED;
  }
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The contents view writes the caption (the current folder's path and the
  // program's name); the framework's document title ("Untitled") would
  // replace it whenever a view becomes active.
  cs.style &= ~(LONG)(FWS_ADDTOTITLE | FWS_PREFIXTITLE);
  m_bEditorRegistered = CEditorLink::IsEditorRegistered();
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The base call creates the client area, so the panes exist from here on. Each -1 below makes
  // the creation of the whole window fail.
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // Started for embedding or automation, the program never binds the
  // editor's shared instance.
  CContMgrApp* pApp = GetContMgrApp();
  m_editorLink.OnFrameCreated(pApp != NULL && pApp->m_bEmbedded);
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY,
                             CRect(0, 3, 0, 2), AFX_IDW_TOOLBAR))
    return -1;
  if (!m_wndToolBar.LoadButtonImages(8, IDB_LIB_TOOLBAR, IDB_LIB_TOOLBAR_HOT, IDB_LIB_TOOLBAR_DISABLED)) return -1;
  if (!m_wndToolBar.CreateControls()) return -1;
  m_wndToolBar.RebuildButtons();
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR))
    return -1;
  if (!m_wndStatusBar.SetIndicators(kIndicators, (int)(sizeof(kIndicators) / sizeof(kIndicators[0])))) return -1;
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  // The mask of 0 replaces the whole extended style. The drop-down arrows it turns on are what
  // send TBN_DROPDOWN, which OnNotify answers.
  m_wndToolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
  // Applies what OnClose saved under the same name. It comes after docking, since the state is
  // restored onto bars that already exist.
  LoadBarState("CtrlBarStatus");
  ::SetPropA(m_hWnd, LIBRARY_WINDOW_PROP, (HANDLE)1);
  m_bSettingsTool = FALSE;
  // Only the low 16 bits of the model code are compared, so 0x00015130 matches as well as 0x5130.
  // One matching model among the distinct ones is enough.
  for (CPrinterInfo* pInfo : GetTransferMgr().m_distinctModels) {
    if (pInfo != NULL && (pInfo->GetModelCode() & 0xFFFF) == 0x5130) m_bSettingsTool = TRUE;
  }
  return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
  CRect rcClient;
  GetClientRect(&rcClient);
  CWinApp* pApp = AfxGetApp();
  // The defaults come from the client size: 800 by 600 gives a list height of 300 and a tree width
  // of 200. The fallbacks catch a stored value below 1 and also a client area that is still empty,
  // where the default itself would be 0.
  m_nBarY = BarOrFallback((int)pApp->GetProfileInt(LIBRARY_LAYOUT_SECTION, "BarY", rcClient.Height() / 2), 300);
  m_nBarX = BarOrFallback((int)pApp->GetProfileInt(LIBRARY_LAYOUT_SECTION, "BarX", rcClient.Width() / 4), 200);
  if (pContext != NULL) {
    if (CContMgrDoc* pDoc = dynamic_cast<CContMgrDoc*>(pContext->m_pCurrentDoc)) {
      // Link and printers are set before any pane is created, so the views meet a document that
      // can already answer through them.
      GetLibraryLink().SetDocument(pDoc);
      pDoc->SetLink(&GetLibraryLink());
      HandPrintersToDocument(pDoc);
    }
  }
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CFolderView), CSize(m_nBarX, rcClient.Height()), pContext))
    return FALSE;
  // The inner splitter fills a pane of the outer one and must carry that pane's id, as the outer
  // splitter finds its panes by id.
  if (!m_wndInner.CreateStatic(&m_wndSplitter, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                               m_wndSplitter.IdFromRowCol(0, 1)))
    return FALSE;
  const int cxRight = rcClient.Width() - m_nBarX;
  if (!m_wndInner.CreateView(0, 0, RUNTIME_CLASS(CContMgrView), CSize(cxRight, m_nBarY), pContext)) return FALSE;
  if (!m_wndInner.CreateView(1, 0, RUNTIME_CLASS(CPreView), CSize(cxRight, rcClient.Height() - m_nBarY), pContext))
    return FALSE;
  m_wndSplitter.SetColumnInfo(0, m_nBarX, 0);
  m_wndInner.SetRowInfo(0, m_nBarY, 0);
  // The first pane id belongs to the outer splitter, so the frame would find
  // no view to activate: the tree is the active view (the document of the
  // frame is the active view's).
  if (CView* pTree = dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 0))) SetActiveView(pTree, FALSE);
  return TRUE;
}

void CMainFrame::HandPrintersToDocument(CContMgrDoc* pDoc) {
  // The document's transfer folders follow the program's transfer printer
  // list: driver name and full model code per printer, in list order.
  CPrinterList& list = GetPrinterList();
  std::vector<CONTMGR_PRINTER> printers;
  int nCurrent = -1;
  for (int i = 0; i < list.GetCount(); i++) {
    CPrinterInfo* pInfo = list.GetAt(i);
    if (pInfo == NULL) continue;
    CONTMGR_PRINTER printer;
    printer.strDriverName = pInfo->m_szDriver;
    printer.dwModelCode = pInfo->GetModelCode();
    // The index counts the entries handed over, not those of the source list, because NULL entries
    // are skipped: for NULL, A, B with B current it is 1, not 2. The first match wins, and without
    // one it stays -1.
    if (nCurrent < 0 && !list.m_currentName.IsEmpty() && list.m_currentName == pInfo->m_szRequested)
      nCurrent = (int)printers.size();
    printers.push_back(printer);
  }
  // An empty list is not handed over, so the document then only learns that no printer is current.
  if (!printers.empty()) pDoc->SetTransferPrinters(printers.data(), (int)printers.size());
  pDoc->SetCurrentTransferPrinter(nCurrent);
}

// ---------------------------------------------------------------------------
// Messages

void CMainFrame::OnClose() {
  CWinApp* pApp = AfxGetApp();
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof(wp);
  if (GetWindowPlacement(&wp)) {
    // The normal rectangle is stored even for a maximized window; showCmd carries the maximized
    // state that PreCreateWindow looks for.
    wp.flags = IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
    pApp->WriteProfileString(LIBRARY_LAYOUT_SECTION, "WindowPos", FormatWindowPos(wp));
  }
  int cxCur = 0, cyCur = 0, nMin = 0;
  // The list height is read only while the preview shares the column. With the preview hidden the
  // last known m_nBarY is written instead, so the user's split is not lost.
  if (m_bPreview && m_wndInner.GetSafeHwnd() != NULL) {
    m_wndInner.GetRowInfo(0, cyCur, nMin);
    m_nBarY = cyCur;
  }
  if (m_wndSplitter.GetSafeHwnd() != NULL) {
    m_wndSplitter.GetColumnInfo(0, cxCur, nMin);
    m_nBarX = cxCur;
  }
  SaveBarState("CtrlBarStatus");
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "BarY", m_nBarY);
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "BarX", m_nBarX);
  pApp->WriteProfileInt(LIBRARY_LAYOUT_SECTION, "Preview", m_bPreview ? 1 : 0);
  // Comes last because the base call may destroy the window, and with it the splitters and bars
  // read above.
  CFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  // The watch reads the tree: it ends before the views do.
  if (CContMgrApp* pApp = GetContMgrApp()) {
    // Only the application's main window ends the watch; another frame being destroyed leaves it
    // running.
    if (pApp->m_pMainWnd == this) pApp->StopPrinterWatch();
  }
  // A window has to remove the properties it set before it is destroyed. From here a second start
  // no longer finds this window by the property.
  if (::GetPropA(m_hWnd, LIBRARY_WINDOW_PROP) != NULL) ::RemovePropA(m_hWnd, LIBRARY_WINDOW_PROP);
  if (m_bFindDlgCreated && m_pFindDlg != NULL && m_pFindDlg->GetSafeHwnd() != NULL) m_pFindDlg->DestroyWindow();
  CFrameWnd::OnDestroy();
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CFrameWnd::OnShowWindow(bShow, nStatus);
  // Brings the panes in line with the flag read from the profile, at first showing and at each
  // later one.
  ShowPreview(m_bPreview);
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  CFrameWnd::OnActivateApp(bActive, dwThreadID);
  if (CContMgrApp* pApp = GetContMgrApp()) pApp->m_bActive = bActive ? 1 : 0;
}

LRESULT CMainFrame::OnPowerBroadcast(WPARAM wParam, LPARAM) {
  // An open progress window means a transfer is under way, and suspending would interrupt it.
  // Other power events get 0.
  if (wParam == PBT_APMQUERYSUSPEND && GetProgressWindow() != NULL) {
    AfxMessageBox(IDS_LIB_SUSPEND_REFUSED, MB_OK | MB_ICONEXCLAMATION);
    return BROADCAST_QUERY_DENY;
  }
  return 0;
}

LRESULT CMainFrame::OnHelpHitTest(WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign of coordinates left of or above the origin: a low word of
  // 0xFFF6 is -10, not 65526.
  CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  // Remembers the control under the pointer for the next WinHelp call. A point on the bare frame
  // gives the frame itself and one outside gives NULL; both count as no control.
  m_nHelpCtrlId = (hChild != NULL && hChild != m_hWnd) ? (UINT)::GetDlgCtrlID(hChild) : 0;
  return CFrameWnd::OnHelpHitTest(wParam, lParam);
}

LRESULT CMainFrame::OnLibraryChanged(WPARAM, LPARAM) {
  RefreshContents();
  return 0;
}

void CMainFrame::RefreshContents() {
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pList == NULL || pDoc == NULL) return;
  // The cache is re-read first; otherwise the refill would miss the rows just added to the index.
  pDoc->m_db.RefreshCache();
  pList->RefreshList(-1, TRUE, FALSE);
}

LRESULT CMainFrame::OnHandOver(WPARAM wParam, LPARAM lParam) {
  CContMgrApp* pApp = GetContMgrApp();
  if (pApp != NULL) {
    // With wParam 2 each message carries one step: lParam 1, 2 or 3 fetches the printer, label or
    // CSV value from its named block, and 0 closes the sequence and acts on the values. The sender
    // must therefore send 0 last.
    if (wParam == 2) {
      switch (lParam) {
        case HAND_OVER_PRINTER:
          pApp->m_strPrinter = CContMgrApp::ReadHandOverValue(HAND_OVER_PRINTER);
          break;
        case HAND_OVER_LABEL:
          pApp->m_strLabel = CContMgrApp::ReadHandOverValue(HAND_OVER_LABEL);
          break;
        case HAND_OVER_CSV:
          pApp->m_strCsv = CContMgrApp::ReadHandOverValue(HAND_OVER_CSV);
          break;
        case 0: {
          CContMgrView* pList = GetContMgrView();
          CFolderView* pTree = GetFolderView();
          // Both marks are cleared before the mode switch, which updates tree and list, and the
          // file is selected only after it, when the list shows the new mode's contents.
          if (pList != NULL) pList->ClearHandOverMark();
          if (pTree != NULL) pTree->ClearHandOverMark();
          SetMode(APP_MODE_TRANSFER);
          if (pList != NULL) pList->SelectHandedOverFile();
          break;
        }
        default:
          break;
      }
    } else {
      // Other modes bring no values, so wParam is the mode itself and lParam is ignored.
      SetMode((int)wParam);
    }
  }
  // Posted, so the preview is redrawn after this handler has returned and the sending program is
  // not kept waiting for it.
  if (CPreView* pPreview = GetPreView()) pPreview->PostMessage(WM_WX_REFRESHPREVIEW, 0, 0);
  return 0;
}

LRESULT CMainFrame::OnUpdatePrinters(WPARAM, LPARAM) {
  // The watch asked; by now the program may be stopping it.
  if (CContMgrApp::IsWatchStopping()) return 0;
  CFolderView* pTree = GetFolderView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pTree == NULL || pDoc == NULL) return 0;
  // Runs on the main thread, which owns the tree, while the watch thread waits. The result is 1
  // only if the items were really updated.
  pTree->UpdatePrinterItems(pDoc->GetPrinterFolder(), GetTransferMgr().m_readyPrinters);
  return 1;
}

void CMainFrame::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // Tested before anything else, so this request neither ends help mode nor closes a menu.
  if (dwData == kIgnoredHelpId) return;
  CWaitCursor wait;
  CWinApp* pApp = AfxGetApp();
  // Context help mode holds the mouse capture; both are given up before any help is shown.
  if (pApp->m_bHelpMode) {
    pApp->m_bHelpMode = FALSE;
    ::ReleaseCapture();
  }
  CancelModeTree(m_hWnd);
  CWnd* pTop = GetTopLevelParent();
  if (pTop != NULL && pTop->m_hWnd != m_hWnd) CancelModeTree(pTop->m_hWnd);
  // The capture may lie with a window of this thread outside both trees walked above, so it is
  // told separately.
  if (HWND hCapture = ::GetCapture()) ::SendMessageA(hCapture, WM_CANCELMODE, 0, 0);
  // The id comes from OnHelpHitTest and serves for one request: it is cleared here, so the next
  // request without a new hit goes on to the tool bar.
  if (m_nHelpCtrlId != 0) {
    // A control's pop-up text would come from the pop-up file; none is shown.
    m_nHelpCtrlId = 0;
    return;
  }
  m_wndToolBar.WinHelp(dwData, nCmd);
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pHdr = (NMHDR*)lParam;
  // The button is not looked at: any drop-down notification that reaches the frame opens the view
  // style menu. TBDDRET_DEFAULT tells the tool bar that the click has been dealt with.
  if (pHdr != NULL && pHdr->code == TBN_DROPDOWN) {
    OnViewStyleMenu();
    *pResult = TBDDRET_DEFAULT;
    return TRUE;
  }
  return CFrameWnd::OnNotify(wParam, lParam, pResult);
}
