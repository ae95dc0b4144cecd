// The main frame's view, preview, zoom, sort, mode, forwarding, print and
// help commands, and the mode switch.
#include "library/app/ContMgrApp.h"
#include "library/app/MainFrm.h"
#include "library/data/ContMgrDoc.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/PreView.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

#include <shellapi.h>

namespace {

// How a sort command sorts: the column it stores when it toggles (-1: it
// does not toggle) and the column it sorts by.
struct SORT_COMMAND {
  UINT nID;
  int nToggle;
  int nSortBy;
};

// The stored column and the sort key may differ: ID_LIB_SORT_SIXTH sorts by 6 but stores 0, which
// ID_LIB_SORT_COL0 stores too, so choosing one after the other flips the direction instead of
// starting ascending again. The values -2 and -3 are placeholders that OnSort resolves from the
// selected folder.
const SORT_COMMAND kSorts[] = {
    {ID_LIB_SORT_TOGGLE_NAME, -2, -2},  // column 5 or 0 by the folder's side
    {ID_LIB_SORT_COL3, -1, 3},         {ID_LIB_SORT_COL5, -1, 5}, {ID_LIB_SORT_COL4, -1, 4},
    {ID_LIB_SORT_TOGGLE_COL2, 2, -3},  // column 3 for the printer folders, else 2
    {ID_LIB_SORT_COL2, -1, 2},         {ID_LIB_SORT_SIXTH, 0, 6}, {ID_LIB_SORT_COL1, 1, 1},
    {ID_LIB_SORT_TOGGLE_COL2B, 2, 2},  {ID_LIB_SORT_COL3B, 3, 3}, {ID_LIB_SORT_COL0, 0, 0},
    {ID_LIB_SORT_COL0_BY4, 0, 4},
};

// These are HTML Help's HH_DISPLAY_TOPIC and HH_SYNC. The help commands first show a topic, then
// sync the contents pane to it.
const UINT kHelpDisplayTopic = 0x0000;
const UINT kHelpSync = 0x0009;

}  // namespace

// A missing document counts as a closed library, so the update handlers that ask here disable
// their commands.
BOOL CMainFrame::IsLibraryOpen() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  return pDoc != NULL && pDoc->IsLibraryOpen();
}

// ---------------------------------------------------------------------------
// View styles, preview, zoom and refresh

void CMainFrame::OnViewStyle(UINT nID) {
  CContMgrView* pList = GetContMgrView();
  if (pList == NULL) return;
  CListCtrl& list = pList->GetListCtrl();
  // Drawing is off while the style changes, so the steps in between do not flicker. A return added
  // below this line must first call SetRedraw(TRUE), or the list would stay frozen.
  pList->SetRedraw(FALSE);
  // The style number is the distance from the first ID, so the view commands must be numbered
  // without gaps in the order of the styles: the ID two above ID_LIB_VIEW_THUMBNAILS gives style
  // 2.
  pList->ShowStyle((WORD)(nID - ID_LIB_VIEW_THUMBNAILS), TRUE);
  // The current item is selected and focused again after the switch; an index below 0 means there
  // is none.
  const int nCurrent = pList->GetCurrentIndex();
  if (nCurrent >= 0) list.SetItemState(nCurrent, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  pList->SetRedraw(TRUE);
  // Turning redraw on does not guarantee that what changed meanwhile gets painted, so the window
  // and its children are erased and painted at once.
  pList->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CMainFrame::OnUpdateViewStyle(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLibraryOpen()); }

// Pops up the style menu at the mouse pointer. The choice is not handled here: TrackPopupMenu
// sends it to this frame as an ordinary command.
void CMainFrame::OnViewStyleMenu() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_LIB_VIEWSTYLE_MENU)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (pPopup != NULL) {
    CContMgrView* pList = GetContMgrView();
    if (pList != NULL) {
      // The reverse of the subtraction in OnViewStyle. CheckMenuRadioItem marks this ID and clears
      // the others between the first and the last one.
      const UINT nCurrent = ID_LIB_VIEW_THUMBNAILS + pList->GetDisplayStyle();
      pPopup->CheckMenuRadioItem(ID_LIB_VIEW_THUMBNAILS, ID_LIB_VIEW_DETAILS, nCurrent, MF_BYCOMMAND);
    }
    CPoint point;
    ::GetCursorPos(&point);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
  }
  menu.DestroyMenu();
}

// Keeps three things in step: the pane, m_bPreview and the check mark in the menu. The pane is
// touched only when its state differs, while flag and mark are set either way. As long as the
// inner splitter has no window, nothing changes, the flag included.
void CMainFrame::ShowPreview(BOOL bShow) {
  if (m_wndInner.GetSafeHwnd() == NULL) return;
  CMenu* pMenu = GetMenu();
  if (bShow) {
    if (m_wndInner.IsLowerPaneHidden()) {
      m_wndInner.ShowLowerPane(m_nBarY);
      // The pane is filled at once with the current item instead of waiting for the next
      // selection.
      if (CContMgrView* pList = GetContMgrView()) pList->ShowItemInPreview(pList->GetCurrentIndex());
    }
    m_bPreview = TRUE;
    if (pMenu != NULL) pMenu->CheckMenuItem(ID_LIB_VIEW_PREVIEW, MF_BYCOMMAND | MF_CHECKED);
  } else {
    if (!m_wndInner.IsLowerPaneHidden()) {
      // The height of row 0 must be read before the pane is hidden. ShowLowerPane gets it back
      // through m_nBarY, so the bar can return to where it was.
      int cyCur = 0, cyMin = 0;
      m_wndInner.GetRowInfo(0, cyCur, cyMin);
      m_nBarY = cyCur;
      m_wndInner.HideLowerPane();
    }
    if (pMenu != NULL) pMenu->CheckMenuItem(ID_LIB_VIEW_PREVIEW, MF_BYCOMMAND | MF_UNCHECKED);
    m_bPreview = FALSE;
  }
}

void CMainFrame::OnTogglePreview() { ShowPreview(!m_bPreview); }

void CMainFrame::OnUpdateTogglePreview(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bPreview ? 1 : 0); }

void CMainFrame::OnZoom(UINT nID) {
  static const int kZoom[] = {50, 75, 100, 125, 150, 200};
  // The command ID indexes the table, so the six zoom IDs must be consecutive: ID_LIB_ZOOM_50 + 2
  // gives 100. No range check is made, so the handler must be mapped to these IDs alone.
  if (CPreView* pPreview = GetPreView()) pPreview->SetZoom(kZoom[nID - ID_LIB_ZOOM_50]);
}

void CMainFrame::OnUpdateZoom(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLibraryOpen()); }

void CMainFrame::OnRefresh() { RefreshContents(); }

// ---------------------------------------------------------------------------
// Sort

void CMainFrame::OnSort(UINT nID) {
  CContMgrView* pList = GetContMgrView();
  if (pList == NULL) return;
  const SORT_COMMAND* pSort = NULL;
  for (const SORT_COMMAND& s : kSorts) {
    if (s.nID == nID) pSort = &s;
  }
  // A command that is not in the table is ignored.
  if (pSort == NULL) return;
  int nToggle = pSort->nToggle;
  int nSortBy = pSort->nSortBy;
  // The -2 has to be resolved before the test for a negative nToggle below, which would otherwise
  // take it for a command that does not toggle. Column 0 also serves when the tree or the document
  // is missing.
  if (nToggle == -2) {
    CFolderView* pTree = GetFolderView();
    CContMgrDoc* pDoc = GetContMgrDoc();
    const BOOL bTransfer = pTree != NULL && pDoc != NULL && pDoc->IsTransferFolder(pTree->GetCurrentFolder()) == 1;
    nToggle = nSortBy = bTransfer ? 5 : 0;
  }
  // Only the sort key depends on the folder here. The toggle column stays 2, so the direction
  // carries over between the two kinds of folder.
  if (nSortBy == -3) {
    const BOOL bPrinterSide =
        pList->IsPrinterFolderSelected() || pList->IsConfigFolderSelected() || pList->IsBackupFolderSelected();
    nSortBy = bPrinterSide ? 3 : 2;
  }
  if (nToggle < 0) {
    // Sorted ascending; the stored column and order stay.
    pList->SortItems(nSortBy, 1, FALSE);
    return;
  }
  // With column 2 stored at direction 1, a command that toggles 2 gives -1, and the next one gives
  // 1 again. A command that stores column 0 instead resets the direction to 0, which then becomes
  // 1, ascending.
  int nColumn = pList->GetSortColumn();
  short nDirection = pList->GetSortDirection();
  if (nColumn != nToggle) {
    nColumn = nToggle;
    nDirection = 0;
  }
  nDirection = nDirection == 0 ? 1 : (short)-nDirection;
  // SetSort keeps the toggle column for the next call, while SortItems gets the key, which may be
  // another column.
  pList->SetSort(nColumn, nDirection);
  pList->SortItems(nSortBy, nDirection, FALSE);
}

void CMainFrame::OnUpdateSort(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLibraryOpen()); }

// ---------------------------------------------------------------------------
// Mode

void CMainFrame::SetMode(int nMode) {
  CContMgrApp* pApp = GetContMgrApp();
  if (pApp == NULL) return;
  CWinApp* pProfile = AfxGetApp();
  CContMgrView* pList = GetContMgrView();
  if (pList != NULL) {
    // Each side remembers its own style. This must run before m_wMode changes, because the old
    // mode chooses the key under which the style is saved.
    pProfile->WriteProfileInt(LIBRARY_LAYOUT_SECTION,
                              (pApp->m_wMode & APP_MODE_TRANSFER) ? "TrnViewStyle" : "LibViewStyle",
                              pList->GetDisplayStyle());
  }
  pApp->m_wMode = (WORD)nMode;
  pApp->SetModeAppName(nMode);
  if (pList != NULL) {
    const BOOL bTransfer = (nMode & APP_MODE_TRANSFER) != 0;
    const int nStyle = (int)pProfile->GetProfileInt(LIBRARY_LAYOUT_SECTION, bTransfer ? "TrnViewStyle" : "LibViewStyle",
                                                    bTransfer ? 4 : 1);
    // The profile can hold any number, so one outside 0 to 4 falls back to the default. A stored 7
    // gives style 4 with the transfer bit set and style 1 without it.
    pList->ShowStyle((WORD)(nStyle >= 0 && nStyle <= 4 ? nStyle : (bTransfer ? 4 : 1)), TRUE);
  }
  // The layout is computed after the buttons, since a rebuilt bar may need different room.
  m_wndToolBar.RebuildButtons();
  RecalcLayout();
  // The Transfer Manager side shows the printers that are ready now, not
  // those of the last check, which may lie back to before the program was
  // last active.
  if (nMode & APP_MODE_TRANSFER) GetTransferMgr().CheckPrinterChanged();
  CFolderView* pTree = GetFolderView();
  if (pTree != NULL) pTree->RefreshTree(FALSE);
  if (pList != NULL) pList->RefreshList(0, TRUE, TRUE);
  if (pTree != NULL) pTree->SelectFolderByPath("");
}

void CMainFrame::OnModeBoth() { SetMode(APP_MODE_BOTH); }

void CMainFrame::OnModeLibrary() { SetMode(APP_MODE_LIBRARY); }

void CMainFrame::OnModeTransfer() { SetMode(APP_MODE_TRANSFER); }

void CMainFrame::OnUpdateMode(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  CContMgrApp* pApp = GetContMgrApp();
  // The combined command is only enabled and gets no radio mark; in the combined mode the other
  // two get none from here either.
  if (pApp == NULL || pCmdUI->m_nID == ID_LIB_MODE_BOTH || pApp->m_wMode == APP_MODE_BOTH) return;
  pCmdUI->SetRadio(pApp->m_wMode == (pCmdUI->m_nID == ID_LIB_MODE_LIBRARY ? APP_MODE_LIBRARY : APP_MODE_TRANSFER));
}

// ---------------------------------------------------------------------------
// Folder commands (the tree) and item commands (the list)

void CMainFrame::OnRenameFolder() {
  // The tree's own command handling does the work, so the frame holds no copy of it. SendMessage
  // returns after the tree has handled the command; without a tree nothing happens. The other
  // folder commands below follow the same pattern.
  if (CFolderView* pTree = GetFolderView()) pTree->SendMessage(WM_COMMAND, ID_LIB_RENAME);
}

void CMainFrame::OnRenameContextFolder() {
  // The context variants travel under IDs of their own, which lets the tree tell them from the
  // plain commands.
  if (CFolderView* pTree = GetFolderView()) pTree->SendMessage(WM_COMMAND, ID_LIB_CTX_RENAME);
}

void CMainFrame::OnDeleteFolder() {
  if (CFolderView* pTree = GetFolderView()) pTree->SendMessage(WM_COMMAND, ID_LIB_DELETE_FOLDER);
}

void CMainFrame::OnDeleteContextFolder() {
  if (CFolderView* pTree = GetFolderView()) pTree->SendMessage(WM_COMMAND, ID_LIB_CTX_DELETE_FOLDER);
}

void CMainFrame::OnNewFolder() {
  if (CFolderView* pTree = GetFolderView()) pTree->SendMessage(WM_COMMAND, ID_LIB_NEW_FOLDER);
}

void CMainFrame::OnNewContextFolder() {
  if (CFolderView* pTree = GetFolderView()) pTree->SendMessage(WM_COMMAND, ID_LIB_CTX_NEW_FOLDER);
}

// The tree decides whether the command applies, as it also carries it out. Without a tree the
// frame disables the command itself. The handlers for delete and new folder work the same way.
void CMainFrame::OnUpdateRenameFolder(CCmdUI* pCmdUI) {
  if (CFolderView* pTree = GetFolderView())
    pTree->OnUpdateRename(pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnUpdateDeleteFolder(CCmdUI* pCmdUI) {
  if (CFolderView* pTree = GetFolderView())
    pTree->OnUpdateDeleteFolder(pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnUpdateNewFolder(CCmdUI* pCmdUI) {
  if (CFolderView* pTree = GetFolderView())
    pTree->OnUpdateNewFolder(pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnItemProperties() {
  // Goes to the list, not the tree, although the ID speaks of a folder.
  if (CContMgrView* pList = GetContMgrView()) pList->SendMessage(WM_COMMAND, ID_LIB_FOLDER_PROPERTIES);
}

void CMainFrame::OnOpenLink() {
  if (CContMgrView* pList = GetContMgrView()) pList->SendMessage(WM_COMMAND, ID_LIB_OPEN_LINK);
}

void CMainFrame::OnUpdateOpenLink(CCmdUI* pCmdUI) {
  if (CContMgrView* pList = GetContMgrView())
    pList->OnUpdateOpenLink(pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnItemLinkOrHome() {
  CContMgrView* pList = GetContMgrView();
  // One command with two outcomes: the link is opened if the list reports one, and without a list
  // or a link the home page is opened.
  if (pList != NULL && pList->HasLink())
    OnOpenLink();
  else
    OnHomePage();
}

void CMainFrame::OnHomePage() {
  CString strAddress;
  // The address comes from the string resources; if it cannot be loaded, nothing is opened.
  if (!strAddress.LoadString(IDS_LIB_HOME_PAGE)) return;
  ::ShellExecuteA(m_hWnd, "open", strAddress, NULL, NULL, SW_HIDE);
}

// ---------------------------------------------------------------------------
// Print through the editor

namespace {

// The paths of the selected items of the list, in item order, with their
// item indices.
std::vector<CString> SelectedPaths(CContMgrView* pList, std::vector<int>* pItems = NULL) {
  std::vector<CString> paths;
  if (pList == NULL) return paths;
  CListCtrl& list = pList->GetListCtrl();
  // Starting at -1 finds the first selected item, and passing i goes on behind it. Both vectors
  // grow together, so paths[k] belongs to (*pItems)[k], a pairing PrintSelected relies on.
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
    paths.push_back(pList->GetItemPath(i));
    if (pItems != NULL) pItems->push_back(i);
  }
  return paths;
}

// Prints the selected labels through a private editor instance, then
// refills the list selecting the item processed last (none when no item
// was reached), keeping the column widths and the sort. A class without the
// document interface ends the command without a refill.
void PrintSelected(long nFlags) {
  CContMgrView* pList = GetContMgrView();
  std::vector<int> items;
  std::vector<CString> paths = SelectedPaths(pList, &items);
  if (paths.empty()) return;
  // The result is an index into paths, not an item index of the list.
  const int nLast = CEditorLink::PrintFiles(paths, nFlags);
  if (nLast == -2) return;
  // The view is looked up again after printing instead of reusing the pointer from before.
  pList = GetContMgrView();
  // With items 3, 7 and 9 selected and nLast 1, item 7 is selected after the refill. A result
  // outside the vector becomes -1.
  if (pList != NULL)
    pList->RefreshList(nLast >= 0 && nLast < (int)items.size() ? items[(size_t)nLast] : -1, TRUE, FALSE);
}

}  // namespace

void CMainFrame::OnFilePrint() { PrintSelected(0); }

// Printing with the editor's print dialog is a Library-side command: with
// the Transfer Manager side shown it does nothing.
void CMainFrame::OnPrintWithDialog() {
  if (IsTransferSideShown()) return;
  PrintSelected(EDITOR_PRINT_WITH_DIALOG);
}

void CMainFrame::OnUpdatePrint(CCmdUI* pCmdUI) {
  std::vector<CString> paths = SelectedPaths(GetContMgrView());
  // Enabled for exactly one selected item, although PrintSelected takes several. The size test
  // comes first, so paths[0] is not read from an empty vector.
  pCmdUI->Enable(paths.size() == 1 && m_editorLink.CanPrint(paths[0]));
}

// ---------------------------------------------------------------------------
// Help

void CMainFrame::OnHelpContents() {
  CString strFile = GetPopupHelpPath(FALSE);
  const int nSlash = strFile.ReverseFind('\\');
  const int nDot = strFile.ReverseFind('.');
  // A dot counts only behind the last backslash. "C:\App\Help.hlp" has them at 11 and 6 and
  // becomes "C:\App\Help.chm"; in "C:\App.1\Help" the dot belongs to the folder, so ".chm" is just
  // appended.
  strFile = (nDot > nSlash ? strFile.Left(nDot) : strFile) + ".chm";
  const CString strTopic = strFile + "::/opening.htm";
  // NULL means that no help window came up, so there is nothing to sync and the command ends with
  // a message.
  if (AfxHtmlHelp(m_hWnd, strTopic, kHelpDisplayTopic, 0) == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
    return;
  }
  // Sync takes the file and the topic's name inside it separately, whereas the display call needs
  // both joined by "::/".
  AfxHtmlHelp(m_hWnd, strFile, kHelpSync, (DWORD_PTR)(LPCSTR) "opening.htm");
}

void CMainFrame::OnHelpModeTopic() {
  CContMgrApp* pApp = GetContMgrApp();
  // Without the application object the topic for the library side is shown.
  const BOOL bTransfer = pApp != NULL && (pApp->m_wMode & APP_MODE_TRANSFER);
  CString strFile = GetPopupHelpPath(FALSE);
  const int nSlash = strFile.ReverseFind('\\');
  const int nDot = strFile.ReverseFind('.');
  strFile = (nDot > nSlash ? strFile.Left(nDot) : strFile) + ".chm";
  LPCSTR pszTopic = bTransfer ? "midashi01.htm" : "midashi20.htm";
  if (AfxHtmlHelp(m_hWnd, strFile + "::/" + pszTopic, kHelpDisplayTopic, 0) == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
    return;
  }
  AfxHtmlHelp(m_hWnd, strFile, kHelpSync, (DWORD_PTR)pszTopic);
}
