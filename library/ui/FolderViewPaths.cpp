// CFolderView: folder paths and display paths, finding items by path, the
// folder context menu, the folder commands' states, the keys and the
// properties commands.
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderNames.h"
#include "library/ui/FolderPropDlg.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

using namespace folder_names;

namespace {

// A path without a backslash is its own first component: "A\B\C" gives "A", and so does "A".
CString FirstComponent(const CString& strPath) {
  const int n = strPath.Find('\\');
  return n >= 0 ? strPath.Left(n) : strPath;
}

BOOL TrackFolderMenu(CMenu* pPopup, int x, int y, CWnd* pOwner) {
  return pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, pOwner);
}

}  // namespace

// ShowContextMenu opens the menu through this pointer, so another function of the same signature
// can take its place. It is called without a test and must not be NULL.
BOOL (*CFolderView::s_pfnTrackMenu)(CMenu* pPopup, int x, int y, CWnd* pOwner) = TrackFolderMenu;

// Paths

CString CFolderView::GetCurrentFolderPath(BOOL bForSearchRow) const {
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetCurrentFolder();
  if (pList == NULL || pDoc == NULL || pNode == NULL) return CString();
  // The rows of the find folder carry their own folder paths, so the path comes from the selected
  // row and not from the tree. A row without a record gives an empty path.
  if (bForSearchRow && pNode == pDoc->GetFindFolder()) {
    const int nItem = pList->GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    const CONTENTS_ITEM* pItem = pList->GetItemRecord(nItem);
    return pItem != NULL ? pItem->strFolderPath : CString();
  }
  return CContMgrDoc::GetFolderPath(pNode);
}

CString CFolderView::GetCurrentFolderDisplayPath(BOOL bForSearchRow) const {
  return GetDisplayPath(GetCurrentFolderPath(bForSearchRow));
}

// Turns one stored folder name into the name shown for it: first by exact match in the table, then
// by prefix or as the printer folder. A name that matches nothing, or whose resource string is
// empty, comes back unchanged, so the result is empty only for an empty name.
CString CFolderView::GetDisplayName(const CString& strName) {
  static const struct {
    const char* name;
    UINT nID;
  } kNames[] = {
      {kUnclassified, IDS_LIB_UNCLASSIFIED_NAME},
      {kDeleted, IDS_LIB_DELETED_NAME},
      {kFilter, IDS_LIB_FILTER_NAME},
      {"~LblFolder", IDS_LIB_LBL_FILTER_NAME},
      {"~CsvFolder", IDS_LIB_CSV_FILTER_NAME},
      {"~BmpFolder", IDS_LIB_BMP_FILTER_NAME},
      {"~PmtFolder", IDS_LIB_PMT_FILTER_NAME},
      {kFind, IDS_LIB_FIND_NAME},
  };
  CString strText;
  for (const auto& entry : kNames)
    if (strName == entry.name) strText = LibString(entry.nID);
  // sizeof counts the terminating zero of the prefix, hence the - 1. This needs the prefix
  // constants to be char arrays; on pointers sizeof would give the pointer's size.
  if (StartsWith(strName, kPcPrefix))
    strText.Format(IDS_LIB_PC_FOLDER_NAME, (LPCTSTR)strName.Mid(sizeof(kPcPrefix) - 1));
  else if (StartsWith(strName, kConfigPrefix))
    strText = LibString(IDS_LIB_CONFIG_NAME);
  else if (StartsWith(strName, kBackupPrefix))
    strText = LibString(IDS_LIB_BACKUP_NAME);
  else if (strName == kPrinterFolder)
    strText = GetTransferMgr().GetSelectedPrinterName();
  return strText.IsEmpty() ? strName : strText;
}

// Works on a whole path in stages: the root names go first, because the tests that follow expect
// the special folder at the very start of the string. A path that is just one of the two roots
// shows as empty.
CString CFolderView::GetDisplayPath(const CString& strPath) {
  const CString strRoot = LibString(IDS_LIB_ROOT_NAME);
  const CString strTransfer = LibString(IDS_LIB_TRANSFER_ROOT_NAME);
  if (strPath == strRoot || strPath == strTransfer) return CString();
  CString s = strPath;
  // The backslash in the comparison keeps a folder whose name merely begins with the root's name
  // from being cut. The test for an empty root name is needed as well, or a lone backslash would
  // count as the root.
  if (!strRoot.IsEmpty() && StartsWith(s, strRoot + "\\")) s = s.Mid(strRoot.GetLength() + 1);
  if (!strTransfer.IsEmpty() && StartsWith(s, strTransfer + "\\")) s = s.Mid(strTransfer.GetLength() + 1);

  if (StartsWith(s, kUnclassified)) s.Replace(kUnclassified, LibString(IDS_LIB_UNCLASSIFIED_NAME));
  if (StartsWith(s, kDeleted)) s.Replace(kDeleted, LibString(IDS_LIB_DELETED_NAME));
  if (s == kFind) s = LibString(IDS_LIB_FIND_NAME);
  // The names of the filter folders are translated only below the filter root; elsewhere in the
  // library a folder of such a name keeps it.
  if (StartsWith(s, kFilter)) {
    s.Replace(kFilter, LibString(IDS_LIB_FILTER_NAME));
    s.Replace("~LblFolder", LibString(IDS_LIB_LBL_FILTER_NAME));
    s.Replace("~CsvFolder", LibString(IDS_LIB_CSV_FILTER_NAME));
    s.Replace("~BmpFolder", LibString(IDS_LIB_BMP_FILTER_NAME));
  }
  if (StartsWith(s, kPcPrefix)) {
    CString strShown;
    strShown.Format(IDS_LIB_PC_FOLDER_NAME, (LPCTSTR)s.Mid(sizeof(kPcPrefix) - 1));
    s = strShown;
  }
  // One stored component becomes two shown ones. The config prefix followed by "X1\Sub" shows as
  // the PC folder name for X1, then the config name, then "Sub"; a backup folder does the same
  // with the backup name.
  const BOOL bConfig = StartsWith(s, kConfigPrefix);
  if (bConfig || StartsWith(s, kBackupPrefix)) {
    const CString strFirst = FirstComponent(s);
    CString strShown;
    strShown.Format(IDS_LIB_PC_FOLDER_NAME,
                    (LPCTSTR)strFirst.Mid(bConfig ? sizeof(kConfigPrefix) - 1 : sizeof(kBackupPrefix) - 1));
    strShown += "\\" + LibString(bConfig ? IDS_LIB_CONFIG_NAME : IDS_LIB_BACKUP_NAME);
    s.Replace(strFirst, strShown);
  }
  if (s == kPrinterFolder) s = GetTransferMgr().GetSelectedPrinterName();
  return s;
}

// Finding items by path

CTreeItemRef CFolderView::FindTopItem(const CString& strPath) const {
  // Only the first component decides the top item; FindItemByPath resolves the rest. The fixed
  // library items are tried before the printers' items, and those only while the Transfer Manager
  // side is shown and only for wanted printers.
  const CString strFirst = FirstComponent(strPath);
  auto matches = [&](const CTreeItemRef& item) {
    CFolderNode* pNode = GetItemNode(item);
    return pNode != NULL && pNode->m_strName == strFirst;
  };
  const CTreeItemRef* const kFixed[] = {&m_deleted,    &m_unclassified, &m_libraryRoot, &m_find,
                                        &m_filterRoot, &m_lblFilter,    &m_csvFilter,   &m_bmpFilter};
  for (const CTreeItemRef* pItem : kFixed)
    if (matches(*pItem)) return *pItem;
  if (IsTransferSideShown()) {
    for (int i = 0; i < MAX_PRINTERS; i++) {
      if (!IsPrinterWanted(i)) continue;
      if (matches(m_pcItems[i])) return m_pcItems[i];
      if (matches(m_configItems[i])) return m_configItems[i];
      if (matches(m_backupItems[i])) return m_backupItems[i];
    }
  }
  // The empty reference is what FindItemByPath tests to detect an unknown top folder.
  return Ref(NULL);
}

// Walks down one level at a time, comparing full paths. For "A\B\C" it starts at the top item "A",
// passes its children until "A\B" proves to be a parent of the path, descends, and stops at
// "A\B\C". It does not go back up, and a path that leads nowhere ends at the unclassified folder
// instead of an empty result, so callers cannot tell the two apart.
CTreeItemRef CFolderView::FindItemByPath(const CString& strPath) const {
  const CTreeItemRef top = FindTopItem(strPath);
  if (top.IsEmpty()) return m_unclassified;
  CString strMatched = GetItemNode(top)->m_strName;
  if (strPath == strMatched) return top;
  CTreeItemRef item = top.Child();
  while (!item.IsEmpty()) {
    CFolderNode* pNode = GetItemNode(item);
    const CString strCandidate = strMatched + "\\" + (pNode != NULL ? pNode->m_strName : CString());
    if (strCandidate == strPath) return item;
    // Without the added backslash "A\B" would be taken for the parent of "A\B2\C", and the walk
    // would descend into the wrong branch.
    if (StartsWith(strPath, strCandidate + "\\")) {
      strMatched = strCandidate;
      item = item.Child();
    } else {
      item = item.Next();
    }
  }
  return m_unclassified;
}

// An empty path keeps the current folder and just selects it again. An unknown path selects the
// unclassified folder, as FindItemByPath falls back to it.
void CFolderView::SelectFolderByPath(const CString& strPath) {
  if (!strPath.IsEmpty()) m_current = FindItemByPath(strPath);
  SelectCurrentItem();
}

// Context menu

void CFolderView::OnRClick(NMHDR*, LRESULT* pResult) {
  ShowContextMenu(CPoint(::GetMessagePos()));
  // Handled: the tree then sends no WM_CONTEXTMENU, which would open the
  // menu a second time.
  *pResult = 1;
}

void CFolderView::OnContextMenu(CWnd*, CPoint) {
  if (m_current.IsEmpty()) return;
  CRect rect;
  // TRUE asks for the rectangle of the item's text alone. The call fails for an item that is not
  // visible, such as one below a collapsed parent, and then no menu opens.
  if (!GetTreeCtrl().GetItemRect(m_current.GetHandle(), &rect, TRUE)) return;
  // ShowContextMenu finds the folder by a hit test, so the point has to lie on the item: its left
  // edge, halfway down.
  CPoint point(rect.left, rect.top + rect.Height() / 2);
  ClientToScreen(&point);
  ShowContextMenu(point);
}

// Takes a screen point and makes the item under it current for as long as the menu is open, so
// that command states which look at m_current see the clicked folder. Outside the items no menu
// opens and nothing changes.
void CFolderView::ShowContextMenu(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  const CTreeItemRef hit = Ref(NULL).HitTest(client);
  if (hit.IsEmpty()) return;
  m_savedCurrent = m_current;
  m_context = hit;
  m_current = hit;
  GetTreeCtrl().SelectItem(hit.GetHandle());
  CMenu menu;
  if (menu.LoadMenu(IDR_LIB_FOLDER_MENU)) {
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup != NULL) {
      PrepareContextMenu(pPopup, GetItemNode(hit));
      s_pfnTrackMenu(pPopup, point.x, point.y, AfxGetMainWnd());
    }
    menu.DestroyMenu();
  }
  // The chosen command is posted by the menu and handled after this line, when the earlier folder
  // is current again. Its handlers must therefore take their folder from m_context, which keeps
  // the clicked item.
  m_current = m_savedCurrent;
  SelectCurrentItem();
}

// Builds a mask of the entries to keep and deletes the others from the loaded menu. The menu is
// loaded anew for each click, so nothing has to be put back.
void CFolderView::PrepareContextMenu(CMenu* pPopup, CFolderNode* pNode) {
  CContMgrDoc* pDoc = Doc();
  if (pPopup == NULL || pDoc == NULL) return;
  enum { NEW = 1, DEL = 2, REN = 4, EMPTY = 8, READ = 16, MSG = 32, PROP = 64, NO_SEPARATOR = 128 };
  // The order of the tests matters: a fixed folder is tested before the kind it shares with the
  // folders below it. The recycle bin itself gets no delete entry while a folder inside it does,
  // and a printer's config folder offers a new folder where its subfolders offer delete and
  // rename.
  const int kind = pDoc->GetFolderKind(pNode);
  int keep;
  if (pNode == pDoc->GetDeletedFolder())
    keep = EMPTY | PROP;
  else if (kind == FOLDER_DELETED)
    keep = DEL | EMPTY | PROP;
  else if (pNode == pDoc->GetLibraryRoot() || pNode == pDoc->GetTransferRoot() || pDoc->IsPcFolder(pNode))
    keep = NO_SEPARATOR;
  else if (pNode == pDoc->GetUnclassifiedFolder())
    keep = NEW | PROP;
  else if (pNode == pDoc->GetFindFolder() || kind == FOLDER_FILTER)
    keep = PROP | NO_SEPARATOR;
  else if (pNode == pDoc->GetPrinterFolder())
    keep = READ | PROP;
  else if (pDoc->IsConfigFolder(pNode))
    keep = NEW | PROP | MSG;
  else if (kind == FOLDER_CONFIG)
    keep = DEL | REN | PROP | MSG;
  else if (pDoc->IsBackupFolder(pNode))
    keep = PROP | NO_SEPARATOR;
  else if (kind == FOLDER_BACKUP)
    keep = DEL | REN | PROP;
  else
    keep = NEW | DEL | REN | PROP;
  static const struct {
    int bit;
    UINT nID;
  } kEntries[] = {
      {NEW, ID_LIB_CTX_NEW_FOLDER},  {DEL, ID_LIB_CTX_DELETE_FOLDER},   {REN, ID_LIB_CTX_RENAME},
      {EMPTY, ID_LIB_CTX_EMPTY_BIN}, {READ, ID_LIB_READ_PRINTER_FILES}, {MSG, ID_LIB_CTX_NEW_MSGLIST},
      {PROP, ID_LIB_CTX_PROPERTIES},
  };
  // With keep = READ | PROP, for example, five of the seven commands go and two stay.
  for (const auto& entry : kEntries)
    if (!(keep & entry.bit)) pPopup->DeleteMenu(entry.nID, MF_BYCOMMAND);
  // With the commands gone the separator is the first entry.
  if (keep & NO_SEPARATOR) pPopup->DeleteMenu(0, MF_BYPOSITION);
}

// Command states

CTreeItemRef CFolderView::ItemForCommand(UINT nID) const {
  // The context menu's commands are recognised by their number alone. A new context command needs
  // an ID between these two, or it would act on the current folder instead of the clicked one.
  return nID >= ID_LIB_CTX_NEW_FOLDER && nID <= ID_LIB_CTX_NEW_MSGLIST ? m_context : m_current;
}

BOOL CFolderView::IsLibraryOpen() const {
  CContMgrDoc* pDoc = Doc();
  return pDoc != NULL && pDoc->IsLibraryOpen();
}

// Gives 1 when a folder can be created here, 0 when not, and -1 when the command has no folder at
// all. The document needs no test of its own, since IsLibraryOpen is false without one.
int CFolderView::GetNewFolderState(UINT nID) const {
  if (!IsLibraryOpen()) return 0;
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetItemNode(ItemForCommand(nID));
  if (pNode == NULL) return -1;
  return pDoc->GetFolderKind(pNode) == FOLDER_UNCLASSIFIED || pDoc->IsConfigFolder(pNode);
}

int CFolderView::GetDeleteFolderState(UINT nID) const {
  if (!IsLibraryOpen()) return 0;
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetItemNode(ItemForCommand(nID));
  if (pNode == NULL) return -1;
  // Each kind covers a fixed folder and the folders below it: the fixed one cannot be deleted, the
  // others can. Kinds not listed, such as the filters, cannot be deleted at all.
  switch (pDoc->GetFolderKind(pNode)) {
    case FOLDER_UNCLASSIFIED:
      return pNode != pDoc->GetUnclassifiedFolder();
    case FOLDER_DELETED:
      return pNode != pDoc->GetDeletedFolder();
    case FOLDER_CONFIG:
      return !pDoc->IsConfigFolder(pNode);
    case FOLDER_BACKUP:
      return !pDoc->IsBackupFolder(pNode);
    default:
      return 0;
  }
}

BOOL CFolderView::IsFixedPrinterFolder(CFolderNode* pNode) const {
  CContMgrDoc* pDoc = Doc();
  return pDoc != NULL && (pDoc->IsPcFolder(pNode) || pDoc->IsConfigFolder(pNode) || pDoc->IsBackupFolder(pNode));
}

int CFolderView::GetRenameState(UINT nID) const {
  if (!IsLibraryOpen()) return 0;
  CContMgrDoc* pDoc = Doc();
  const CTreeItemRef item = ItemForCommand(nID);
  CFolderNode* pNode = GetItemNode(item);
  if (pNode == NULL) return -1;
  const CTreeItemRef* const kFixed[] = {&m_deleted,   &m_unclassified, &m_libraryRoot, &m_find,        &m_filterRoot,
                                        &m_lblFilter, &m_csvFilter,    &m_bmpFilter,   &m_transferRoot};
  for (const CTreeItemRef* pFixed : kFixed)
    if (!pFixed->IsEmpty() && *pFixed == item) return 0;
  // Comparing the top folder as well refuses a rename at every depth below the recycle bin and the
  // printer folder, not just for these two themselves.
  CFolderNode* pTop = CContMgrDoc::GetTopFolder(pNode);
  if (pNode == pDoc->GetPrinterFolder() || pTop == pDoc->GetDeletedFolder() || pTop == pDoc->GetPrinterFolder() ||
      IsFixedPrinterFolder(pNode))
    return 0;
  return 1;
}

// OnProperties repeats this condition because Alt+Enter calls it directly, without a look at the
// command's state. A change here belongs there too.
void CFolderView::OnUpdateProperties(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetCurrentFolder();
  pCmdUI->Enable(pDoc != NULL && pNode != NULL && pNode != pDoc->GetLibraryRoot() && pNode != pDoc->GetTransferRoot() &&
                 !pDoc->IsPcFolder(pNode));
}

// Keys

void CFolderView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // During a label edit Delete and F2 go on to the base class, so they do not delete the folder or
  // begin a second rename.
  if (nChar == VK_DELETE && !m_bLabelEditing) {
    DeleteFolder(FALSE);
    return;
  }
  if (nChar == VK_F2 && !m_bLabelEditing) {
    BeginRename(FALSE);
    return;
  }
  CTreeView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CFolderView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Alt+Enter arrives as a system key and not in OnKeyDown. The base class still gets the key
  // afterwards.
  if (nChar == VK_RETURN) OnProperties();
  CTreeView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// Properties

int CFolderView::GetPropertiesImage(CFolderNode* pNode) const {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || pNode == NULL) return FOLDER_IMAGE_FOLDER;
  if (pNode == pDoc->GetPrinterFolder()) return FOLDER_IMAGE_CONFIG;
  if (pNode == pDoc->GetTransferRoot()) return FOLDER_IMAGE_TRANSFER_ROOT;
  if (pNode == pDoc->GetFindFolder()) return FOLDER_IMAGE_FIND;
  if (pNode == pDoc->GetDeletedFolder()) return FOLDER_IMAGE_DELETED;
  if (pNode == pDoc->GetPictureFilter()) return FOLDER_IMAGE_BMP;
  if (pNode == pDoc->GetCsvFilter()) return FOLDER_IMAGE_CSV;
  if (pNode == pDoc->GetLabelFilter()) return FOLDER_IMAGE_LBL;
  if (pNode == pDoc->GetFilterRoot()) return FOLDER_IMAGE_FILTER;
  if (pNode == pDoc->GetUnclassifiedFolder()) return FOLDER_IMAGE_UNCLASSIFIED;
  if (pNode == pDoc->GetLibraryRoot()) return FOLDER_IMAGE_LIBRARY;
  if (pDoc->IsBackupFolder(pNode)) return FOLDER_IMAGE_BACKUP;
  if (pDoc->IsConfigFolder(pNode)) return FOLDER_IMAGE_CONFIG;
  if (pDoc->IsPcFolder(pNode)) return FOLDER_IMAGE_PC;
  // Any folder that is not one of the special ones, including subfolders of config and backup
  // folders, gets the plain folder image.
  return FOLDER_IMAGE_FOLDER;
}

void CFolderView::ShowProperties(const CTreeItemRef& item, BOOL bContext) {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetItemNode(item);
  if (pDoc == NULL || pNode == NULL) return;
  // From the context menu, the printer folder's transfer printer is prepared from the item's text
  // before the dialog is constructed.
  if (bContext && pNode == pDoc->GetPrinterFolder()) GetTransferMgr().PrepareTransferPrinter(item.GetText());
  CFolderPropDlg dlg(pNode, GetPropertiesImage(pNode), this);
  // The tree item's text is set again only after OK, and only if the dialog let the name be
  // edited; otherwise the label stays as it is.
  if (dlg.DoModal() == IDOK && dlg.m_bNameEditable) GetTreeCtrl().SetItemText(item.GetHandle(), dlg.m_strName);
}

void CFolderView::OnProperties() {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetCurrentFolder();
  // The same cases the command's state leaves disabled.
  if (pDoc == NULL || pNode == NULL || pNode == pDoc->GetLibraryRoot() || pNode == pDoc->GetTransferRoot() ||
      pDoc->IsPcFolder(pNode))
    return;
  ShowProperties(m_current, FALSE);
}

// The two roots and the PC folders need no test here, because PrepareContextMenu removes the
// properties entry from their menu.
void CFolderView::OnContextProperties() { ShowProperties(m_context, TRUE); }
