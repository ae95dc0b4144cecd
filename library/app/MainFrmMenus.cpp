// The main frame's menus by mode and folder: optional groups of the File and
// Tools menus removed and inserted by position, the Sort menu rebuilt for the
// selected folder's side, and the mode marks. Item texts come from the
// template menu 128 of the resource library.
#include "library/app/ContMgrApp.h"
#include "library/app/MainFrm.h"
#include "library/data/ContMgrDoc.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

namespace {

// The template menu, loaded for one adaptation.
class CTemplateMenu {
 public:
  // Loaded afresh for each adaptation and destroyed with the object. The items are copied into the
  // real menu, so they do not depend on the template afterwards.
  CTemplateMenu() { m_menu.LoadMenu(IDR_LIB_MAINFRAME); }
  ~CTemplateMenu() { m_menu.DestroyMenu(); }
  // The pointer is good only while this object lives. It is NULL if the template did not load or
  // has no submenu there.
  CMenu* Sub(int nPos) { return m_menu.GetSafeHmenu() ? m_menu.GetSubMenu(nPos) : NULL; }

 private:
  CMenu m_menu;
};

// Inserts the template's item at nFrom (a command or a separator) at nTo.
void CopyItem(CMenu* pMenu, int nTo, CMenu* pTemplate, int nFrom) {
  // Windows reports ID 0 for a separator. A submenu would give -1, so the groups copied here must
  // hold plain commands and separators.
  const UINT nID = pTemplate->GetMenuItemID(nFrom);
  if (nID == 0) {
    pMenu->InsertMenu(nTo, MF_BYPOSITION | MF_SEPARATOR, 0, (LPCTSTR)NULL);
    return;
  }
  CString strText;
  pTemplate->GetMenuString(nFrom, strText, MF_BYPOSITION);
  pMenu->InsertMenu(nTo, MF_BYPOSITION | MF_STRING, nID, strText);
}

// The union of the two lists below. An ID added to either must be added here too, or AdaptSortMenu
// would append it again on each call.
const UINT kSortToggled[] = {ID_LIB_SORT_TOGGLE_NAME, ID_LIB_SORT_COL1,  ID_LIB_SORT_TOGGLE_COL2B,
                             ID_LIB_SORT_TOGGLE_COL2, ID_LIB_SORT_COL3B, ID_LIB_SORT_COL0,
                             ID_LIB_SORT_COL0_BY4};
// The order here is the order in the menu.
const UINT kSortTransfer[] = {ID_LIB_SORT_COL0,        ID_LIB_SORT_COL1,     ID_LIB_SORT_TOGGLE_COL2B,
                              ID_LIB_SORT_TOGGLE_COL2, ID_LIB_SORT_COL0_BY4, ID_LIB_SORT_TOGGLE_NAME};
const UINT kSortLibrary[] = {ID_LIB_SORT_TOGGLE_NAME, ID_LIB_SORT_COL1, ID_LIB_SORT_TOGGLE_COL2, ID_LIB_SORT_COL3B};

// Position of the Sort menu: submenu 12 of View (submenu 2).
const int kViewMenu = 2;
// The position counts from zero and includes separators, so an item inserted above the submenu in
// View would shift it.
const int kSortMenu = 12;

int CurrentMode() {
  CContMgrApp* pApp = GetContMgrApp();
  // Without the application object the transfer mode is assumed.
  return pApp ? pApp->m_wMode : APP_MODE_TRANSFER;
}

}  // namespace

// Removes the group if present, then inserts it anew if wanted. bPresent must match the real menu,
// since removal goes by position alone and would otherwise take foreign items.
void CMainFrame::AdaptGroup(CMenu* pMenu, CMenu* pTemplate, int nPos, int nTemplatePos, int nCount, BOOL bWanted,
                            BOOL& bPresent) {
  if (bPresent) {
    // The same position is used each time because the items behind move up.
    for (int i = 0; i < nCount; i++) pMenu->RemoveMenu(nPos, MF_BYPOSITION);
    bPresent = FALSE;
  }
  if (bWanted && pTemplate != NULL) {
    // A group of 3 at position 4 lands on 4, 5 and 6.
    for (int i = 0; i < nCount; i++) CopyItem(pMenu, nPos + i, pTemplate, nTemplatePos + i);
    bPresent = TRUE;
  }
}

void CMainFrame::AdaptFileMenu() {
  CMenu* pBar = GetMenu();
  if (pBar == NULL || GetFolderView() == NULL) return;
  CMenu* pFile = pBar->GetSubMenu(0);
  if (pFile == NULL) return;
  CTemplateMenu tpl;
  CMenu* pTemplate = tpl.Sub(0);
  // Checked before any change, so the menu stays as it is when the template is missing.
  if (pTemplate == NULL) return;
  // The three calls below must keep their order: each position is worked out from flags the calls
  // before have just updated.
  const int nMode = CurrentMode();
  // Separator, send, receive (positions 1-3).
  AdaptGroup(pFile, pTemplate, 1, 1, 3, (nMode & APP_MODE_TRANSFER) != 0, m_bFileTransferGroup);
  // Separator, restore, backup: after the first group.
  AdaptGroup(pFile, pTemplate, m_bFileTransferGroup ? 4 : 1, 4, 3, (nMode & APP_MODE_TRANSFER) != 0,
             m_bFileBackupGroup);
  // Separator, print with the dialog: positions 9-10 less 3 for each absent group.
  const int nPrint = 9 - (m_bFileTransferGroup ? 0 : 3) - (m_bFileBackupGroup ? 0 : 3);
  // With both earlier groups present nPrint is 9, with both absent 9 - 3 - 3 = 3. The position in
  // the template stays 9, as the template is always complete.
  AdaptGroup(pFile, pTemplate, nPrint, 9, 2, (nMode & APP_MODE_LIBRARY) != 0, m_bFilePrintGroup);
  DrawMenuBar();
}

void CMainFrame::AdaptToolsMenu() {
  CMenu* pBar = GetMenu();
  if (pBar == NULL || GetFolderView() == NULL) return;
  CMenu* pTools = pBar->GetSubMenu(3);
  if (pTools == NULL) return;
  CTemplateMenu tpl;
  // The group sits at the top of Tools, so no other group shifts its position. If the template is
  // missing, AdaptGroup inserts nothing.
  AdaptGroup(pTools, tpl.Sub(3), 0, 0, 4, (CurrentMode() & APP_MODE_TRANSFER) != 0, m_bToolsGroup);
  DrawMenuBar();
}

void CMainFrame::AdaptSortMenu() {
  CMenu* pBar = GetMenu();
  CFolderView* pTree = GetFolderView();
  if (pBar == NULL || pTree == NULL) return;
  CMenu* pView = pBar->GetSubMenu(kViewMenu);
  CMenu* pSort = pView ? pView->GetSubMenu(kSortMenu) : NULL;
  if (pSort == NULL) return;
  CTemplateMenu tpl;
  CMenu* pTplView = tpl.Sub(kViewMenu);
  CMenu* pTemplate = pTplView ? pTplView->GetSubMenu(kSortMenu) : NULL;
  if (pTemplate == NULL) return;
  // IDs that are not in the menu at the moment are passed over. Items outside the list stay and
  // end up above the appended ones.
  for (UINT nID : kSortToggled) pSort->RemoveMenu(nID, MF_BYCOMMAND);
  CContMgrDoc* pDoc = GetContMgrDoc();
  const int nKind = pDoc ? pDoc->GetFolderKind(pTree->GetCurrentFolder()) : FOLDER_NONE;
  // The range test relies on the folder kinds from FOLDER_TRANSFER_ROOT to FOLDER_PRINTER being
  // numbered next to each other.
  const BOOL bTransfer = nKind >= FOLDER_TRANSFER_ROOT && nKind <= FOLDER_PRINTER;
  const UINT* pIds = bTransfer ? kSortTransfer : kSortLibrary;
  const int nIds = bTransfer ? (int)(sizeof(kSortTransfer) / sizeof(UINT)) : (int)(sizeof(kSortLibrary) / sizeof(UINT));
  for (int i = 0; i < nIds; i++) {
    CString strText;
    pTemplate->GetMenuString(pIds[i], strText, MF_BYCOMMAND);
    pSort->AppendMenu(MF_STRING, pIds[i], strText);
  }
}

void CMainFrame::CheckModeMenu() {
  CMenu* pBar = GetMenu();
  if (pBar == NULL) return;
  const int nMode = CurrentMode();
  // The combined mode leaves the marks untouched.
  if (nMode == APP_MODE_BOTH) return;
  // Any remaining mode other than the library one counts as transfer.
  const UINT nOn = nMode == APP_MODE_LIBRARY ? ID_LIB_MODE_LIBRARY : ID_LIB_MODE_TRANSFER;
  const UINT nOff = nMode == APP_MODE_LIBRARY ? ID_LIB_MODE_TRANSFER : ID_LIB_MODE_LIBRARY;
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  // Only type and state are written, so text and ID stay. The radio type shows a bullet instead of
  // a tick. The FALSE in the calls means lookup by command ID, which also searches the submenus of
  // the bar.
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  info.fType = MFT_STRING | MFT_RADIOCHECK;
  info.fState = MFS_CHECKED;
  ::SetMenuItemInfoA(pBar->GetSafeHmenu(), nOn, FALSE, &info);
  info.fState = MFS_UNCHECKED;
  ::SetMenuItemInfoA(pBar->GetSafeHmenu(), nOff, FALSE, &info);
}
