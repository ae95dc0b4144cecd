// The folder tree: its shape per mode and per printer filter, the order of
// user folders, display paths, finding items by path, the context menu and
// the folder commands' states.
#include <gtest/gtest.h>

#include <memory>

#include "library/transfer/TransferMgr.h"
#include "library/ui/PrinterComboBox.h"
#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

namespace {

class FolderTree : public LibViewTest {
 protected:
  std::string PcText(const char* folder) {
    CString s;
    s.Format(IDS_LIB_PC_FOLDER_NAME, folder);
    return (LPCTSTR)s;
  }
  // A path that is not found yields the unclassified item, not NULL, so a miss shows as a handle
  // equal to that item's.
  HTREEITEM Item(const char* path) { return Tree()->FindItemByPath(path).GetHandle(); }
};

TEST_F(FolderTree, ShapeFollowsTheTransferSide) {
  m_host.m_wMode = APP_MODE_LIBRARY;
  OpenFrame();
  // The handle is kept over both RefreshTree calls below, so the test also relies on the root item
  // surviving a refresh.
  const HTREEITEM hRoot = Tree()->GetLibraryRootItem().GetHandle();
  EXPECT_EQ(Res(IDS_LIB_ROOT_NAME), TopTexts());
  EXPECT_EQ(Res(IDS_LIB_UNCLASSIFIED_NAME) + "|" + Res(IDS_LIB_DELETED_NAME) + "|" + Res(IDS_LIB_FIND_NAME),
            ChildTexts(hRoot));

  // The host's mode is only a value the tree asks for, so the shape changes with the RefreshTree
  // that follows, not with this assignment.
  m_host.m_wMode = APP_MODE_TRANSFER;
  Tree()->RefreshTree(FALSE);
  EXPECT_EQ(Res(IDS_LIB_ROOT_NAME) + "|" + Res(IDS_LIB_TRANSFER_ROOT_NAME), TopTexts());
  EXPECT_EQ(Res(IDS_LIB_UNCLASSIFIED_NAME) + "|" + Res(IDS_LIB_FILTER_NAME) + "|" + Res(IDS_LIB_DELETED_NAME) + "|" +
                Res(IDS_LIB_FIND_NAME),
            ChildTexts(hRoot));
  EXPECT_EQ(Res(IDS_LIB_LBL_FILTER_NAME) + "|" + Res(IDS_LIB_CSV_FILTER_NAME) + "|" + Res(IDS_LIB_BMP_FILTER_NAME),
            ChildTexts(Tree()->GetFilterRootItem().GetHandle()));
  EXPECT_EQ(PcText("WX-100") + "|" + PcText("WX-200"), ChildTexts(Tree()->GetTransferRootItem().GetHandle()));
  EXPECT_EQ(Res(IDS_LIB_CONFIG_NAME) + "|" + Res(IDS_LIB_BACKUP_NAME), ChildTexts(Tree()->GetPcItem(1).GetHandle()));

  // Leaving the transfer side while one of its folders is selected falls
  // back to the unclassified folder.
  SelectFolder("~ConfigFolder_WX-100");
  // Guards the fallback check below: without a transfer folder as the current item, ending on the
  // unclassified folder would prove nothing.
  ASSERT_EQ(Tree()->FindItemByPath("~ConfigFolder_WX-100"), Tree()->GetCurrentItem());
  m_host.m_wMode = APP_MODE_LIBRARY;
  Tree()->RefreshTree(FALSE);
  Tree()->SelectCurrentItem();
  EXPECT_EQ(Res(IDS_LIB_ROOT_NAME), TopTexts());
  EXPECT_EQ(Res(IDS_LIB_UNCLASSIFIED_NAME) + "|" + Res(IDS_LIB_DELETED_NAME) + "|" + Res(IDS_LIB_FIND_NAME),
            ChildTexts(hRoot));
  EXPECT_EQ(Tree()->GetUnclassifiedItem().GetHandle(), TreeCtrl().GetSelectedItem());
  EXPECT_EQ(Tree()->GetUnclassifiedItem(), Tree()->GetCurrentItem());
}

// Two printers of one model and one of another: the filter box lists each
// model once and the tree shows the printers of the chosen model.
TEST_F(FolderTree, PrinterFilterNarrowsByModel) {
  // Two of the three printers share the code 0x4930, so choosing that model must show both and
  // choosing 0x4931 must show one.
  OpenFrame({{"WX-100", 0x4930}, {"WX-100 Net", 0x4930}, {"WX-200", 0x4931}});
  // The manager is given plain pointers to these objects, so they have to stay alive for as long
  // as the box works with the list.
  std::unique_ptr<CPrinterInfo> first(new CPrinterInfo), other(new CPrinterInfo);
  lstrcpyA(first->m_szDriver, "WX-100");
  first->m_dev.modelCode = 0x4930;
  lstrcpyA(other->m_szDriver, "WX-200");
  other->m_dev.modelCode = 0x4931;
  CTransferMgr& mgr = GetTransferMgr();
  mgr.m_distinctModels = {first.get(), other.get()};
  mgr.m_filterModel = 0x4931;  // the box clears what it finds

  CPrinterComboBox box;
  ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 200, 200), m_pFrame, 1234));
  // One entry for all printers plus one for each distinct model. Entry i therefore stands for
  // m_distinctModels[i - 1]: entry 2 gives filter index 1, and entry 0 gives -1, which means no
  // filter.
  ASSERT_EQ(3, box.GetCount());
  CString text;
  box.GetLBText(0, text);
  EXPECT_EQ(Res(IDS_LIB_ALL_PRINTERS), (LPCTSTR)text);
  box.GetLBText(2, text);
  EXPECT_STREQ("WX-200", text);
  EXPECT_EQ(0x4931u, box.GetItemData(2));
  // Creating the box selects the first entry and resets the filter set above, so 0x4931 must be
  // gone from the manager.
  EXPECT_EQ(0, box.GetCurSel());
  EXPECT_EQ(0, mgr.m_filterModel);
  EXPECT_EQ(-1, mgr.m_filterIndex);

  // The handle is fetched once and reused after each choice, because only the children of the
  // transfer root are expected to change.
  const HTREEITEM hTransfer = Tree()->GetTransferRootItem().GetHandle();
  box.SelectIndex(2);
  EXPECT_EQ(0x4931, mgr.m_filterModel);
  EXPECT_EQ(1, mgr.m_filterIndex);
  EXPECT_EQ(PcText("WX-200"), ChildTexts(hTransfer));
  // A hidden printer's folders are not found: the path falls back.
  EXPECT_EQ(Tree()->GetUnclassifiedItem().GetHandle(), Item("~ConfigFolder_WX-100 Net"));

  box.SelectIndex(1);
  EXPECT_EQ(PcText("WX-100") + "|" + PcText("WX-100 Net"), ChildTexts(hTransfer));

  box.SelectIndex(0);
  EXPECT_EQ(0, mgr.m_filterModel);
  EXPECT_EQ(-1, mgr.m_filterIndex);
  EXPECT_TRUE(mgr.m_filterName.IsEmpty());
  EXPECT_EQ(PcText("WX-100") + "|" + PcText("WX-100 Net") + "|" + PcText("WX-200"), ChildTexts(hTransfer));
  // The window is a child of the frame, which outlives the local box object, so it is destroyed
  // while that object still exists.
  box.DestroyWindow();
}

TEST_F(FolderTree, TopUserFoldersKeepTheDocumentOrderDeeperOnesAreSorted) {
  // The rows are stored in an order that is not alphabetical, so sorting and keeping the order
  // give different results: Zeta before Alpha and Old before Gone must stay, while b before a must
  // turn round. The second value goes with the tree part: 0 below the unclassified folder, 1 below
  // the bin, 2 below a configuration folder and 3 below a backup folder.
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Zeta", 0, 0, 100},
                                    {"~UnclassifiedFolder\\Zeta\\b", 0, 0, 101},
                                    {"~UnclassifiedFolder\\Zeta\\a", 0, 0, 102},
                                    {"~UnclassifiedFolder\\Alpha", 0, 0, 103},
                                    {"~DeletedContents\\Old", 1, 0, 104},
                                    {"~DeletedContents\\Gone", 1, 0, 105}});
  WriteFolderRows("FolderTransfer",
                  {{"~ConfigFolder_WX-100\\Zulu", 2, 0x4930, 110}, {"~ConfigFolder_WX-100\\Bravo", 2, 0x4930, 111}});
  OpenFrame();
  EXPECT_EQ("Zeta|Alpha", ChildTexts(Tree()->GetUnclassifiedItem().GetHandle()));
  EXPECT_EQ("a|b", ChildTexts(Item("~UnclassifiedFolder\\Zeta")));
  EXPECT_EQ("Old|Gone", ChildTexts(Tree()->GetDeletedItem().GetHandle()));
  // A printer's configuration folder sorts even its first level: Zulu was stored first but Bravo
  // is shown first.
  EXPECT_EQ("Bravo|Zulu", ChildTexts(Item("~ConfigFolder_WX-100")));
}

// Both functions under test are static and work on the path text alone, so no frame is opened and
// the folders named here need not exist. A leading root name is dropped, and a printer folder
// gains its printer as parent: "~ConfigFolder_WX-100\\Jobs" becomes the printer's name, the
// configuration name and then Jobs. Names without a special meaning, such as Shop, pass through
// unchanged.
TEST_F(FolderTree, DisplayPathsAndNames) {
  const std::string pc = PcText("WX-100");
  const struct {
    const char* path;
    std::string shown;
  } kCases[] = {
      {"Library", ""},
      {"Transfer Manager", ""},
      {"Library\\~UnclassifiedFolder\\Shop", Res(IDS_LIB_UNCLASSIFIED_NAME) + "\\Shop"},
      {"~DeletedContents\\Old", Res(IDS_LIB_DELETED_NAME) + "\\Old"},
      {"~FilterFolder\\~CsvFolder", Res(IDS_LIB_FILTER_NAME) + "\\" + Res(IDS_LIB_CSV_FILTER_NAME)},
      {"~FindFolder", Res(IDS_LIB_FIND_NAME)},
      {"~PcFolder_WX-100", pc},
      {"~ConfigFolder_WX-100\\Jobs", pc + "\\" + Res(IDS_LIB_CONFIG_NAME) + "\\Jobs"},
      {"~BackupFolder_WX-100", pc + "\\" + Res(IDS_LIB_BACKUP_NAME)},
      {"Transfer Manager\\~BackupFolder_WX-100\\Saved", pc + "\\" + Res(IDS_LIB_BACKUP_NAME) + "\\Saved"},
      {"Shop", "Shop"},
  };
  // The table spells the root as the literal "Library". If the resource text differed, the cases
  // that start with it would fail for a reason unrelated to the path handling.
  ASSERT_EQ(Res(IDS_LIB_ROOT_NAME), "Library");
  for (const auto& c : kCases) EXPECT_EQ(c.shown, (LPCTSTR)CFolderView::GetDisplayPath(c.path)) << c.path;

  EXPECT_EQ(pc, (LPCTSTR)CFolderView::GetDisplayName("~PcFolder_WX-100"));
  EXPECT_EQ(Res(IDS_LIB_CONFIG_NAME), (LPCTSTR)CFolderView::GetDisplayName("~ConfigFolder_WX-100"));
  EXPECT_EQ(Res(IDS_LIB_PMT_FILTER_NAME), (LPCTSTR)CFolderView::GetDisplayName("~PmtFolder"));
  EXPECT_STREQ("Shop", CFolderView::GetDisplayName("Shop"));
}

TEST_F(FolderTree, FindItemByPathFallsBackToUnclassified) {
  WriteFolderRows("FolderLibrary",
                  {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~UnclassifiedFolder\\Shop\\2006", 0, 0, 101}});
  // The code 0x14931 has 0x4931 in its low 16 bits and a further bit above them. The folder must
  // still be found under WX-200.
  WriteFolderRows("FolderTransfer", {{"~ConfigFolder_WX-200\\Jobs", 2, 0x14931, 110}});
  OpenFrame();
  const HTREEITEM hUnclassified = Tree()->GetUnclassifiedItem().GetHandle();
  EXPECT_EQ("2006", std::string(TreeCtrl().GetItemText(Item("~UnclassifiedFolder\\Shop\\2006"))));
  EXPECT_EQ("Jobs", std::string(TreeCtrl().GetItemText(Item("~ConfigFolder_WX-200\\Jobs"))));
  EXPECT_EQ(Tree()->GetDeletedItem().GetHandle(), Item("~DeletedContents"));
  // Each path misses in its own way: a mere prefix of an existing name, a missing child of an
  // existing folder, an unknown top folder, an unknown printer and an empty path. The second one
  // shows that the search does not stop at the deepest folder it could match, as the result is the
  // unclassified item and not Shop.
  for (const char* missing : {"~UnclassifiedFolder\\Sho", "~UnclassifiedFolder\\Shop\\2007", "Nowhere\\Shop",
                              "~ConfigFolder_WX-300\\Jobs", ""})
    EXPECT_EQ(hUnclassified, Item(missing)) << missing;

  // Selecting by path makes the folder current, after which the internal path and the displayed
  // path are read back from the same item.
  Tree()->SelectFolderByPath("~UnclassifiedFolder\\Shop");
  EXPECT_STREQ("~UnclassifiedFolder\\Shop", Tree()->GetCurrentFolderPath(FALSE));
  EXPECT_EQ(Res(IDS_LIB_UNCLASSIFIED_NAME) + "\\Shop", (LPCTSTR)Tree()->GetCurrentFolderDisplayPath(FALSE));
}

// Records the entries of the menu the tree tracks.
std::vector<UINT> g_tracked;
// Has the signature of CFolderView::s_pfnTrackMenu and can stand in for it, so that no menu pops
// up and waits for input. A separator is recorded as id 0. The list is cleared first, so it
// describes the last menu only.
BOOL RecordMenu(CMenu* pPopup, int, int, CWnd*) {
  g_tracked.clear();
  for (UINT i = 0; i < pPopup->GetMenuItemCount(); i++) g_tracked.push_back(pPopup->GetMenuItemID(i));
  return TRUE;
}

TEST_F(FolderTree, ContextMenuEntriesPerFolder) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~DeletedContents\\Old", 1, 0, 101}});
  WriteFolderRows("FolderTransfer",
                  {{"~ConfigFolder_WX-100\\Jobs", 2, 0x4930, 110}, {"~BackupFolder_WX-100\\Saved", 3, 0x4930, 111}});
  OpenFrame();
  CContMgrDoc* pDoc = m_doc.get();
  const UINT S = 0;  // the separator
  // The ids left after PrepareContextMenu, in menu order. The separator stays only when a command
  // is left above it: the filter folders keep just 20094, and the two roots and the printer's own
  // folder keep nothing at all.
  const struct {
    CFolderNode* node;
    std::vector<UINT> kept;
  } kCases[] = {
      {pDoc->GetDeletedFolder(), {20093, S, 20094}},
      {pDoc->FindFolderByPath("~DeletedContents\\Old"), {20091, 20093, S, 20094}},
      {pDoc->GetLibraryRoot(), {}},
      {pDoc->GetTransferRoot(), {}},
      {&pDoc->GetPrinterFolders(0)->pc, {}},
      {pDoc->GetUnclassifiedFolder(), {20090, S, 20094}},
      {pDoc->GetFindFolder(), {20094}},
      {pDoc->GetFilterRoot(), {20094}},
      {pDoc->GetCsvFilter(), {20094}},
      {pDoc->GetPrinterFolder(), {32835, S, 20094}},
      {&pDoc->GetPrinterFolders(0)->config, {20090, 20095, S, 20094}},
      {pDoc->FindFolderByPath("~ConfigFolder_WX-100\\Jobs"), {20091, 20092, 20095, S, 20094}},
      {&pDoc->GetPrinterFolders(0)->backup, {20094}},
      {pDoc->FindFolderByPath("~BackupFolder_WX-100\\Saved"), {20091, 20092, S, 20094}},
      {pDoc->FindFolderByPath("~UnclassifiedFolder\\Shop"), {20090, 20091, 20092, S, 20094}},
  };
  // The menu is built anew for each case, because PrepareContextMenu removes entries from the menu
  // it is given.
  for (const auto& c : kCases) {
    ASSERT_NE(nullptr, c.node);
    // The menu's layout: the commands, one separator, then the properties.
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT id : {20090u, 20091u, 20092u, 20093u, 32835u, 20095u}) menu.AppendMenu(MF_STRING, id, "x");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 20094, "x");
    Tree()->PrepareContextMenu(&menu, c.node);
    // Called directly, since only the entries left in the prepared menu matter here and nothing is
    // tracked.
    RecordMenu(&menu, 0, 0, NULL);
    EXPECT_EQ(c.kept, g_tracked) << (LPCTSTR)c.node->m_strName;
    menu.DestroyMenu();
  }
}

TEST_F(FolderTree, RightClickKeepsTheCurrentFolder) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  OpenFrame();
  const HTREEITEM hShop = Item("~UnclassifiedFolder\\Shop");
  // Makes a folder other than Shop current, so that a right click which moved the selection would
  // be noticed.
  SelectFolder("~DeletedContents");
  BOOL (*pfnOld)(CMenu*, int, int, CWnd*) = CFolderView::s_pfnTrackMenu;
  CFolderView::s_pfnTrackMenu = RecordMenu;
  // A marker that no expected menu contains. If ShowContextMenu never reached the hook, the list
  // would still be {1} and the last check would fail, whatever an earlier test had recorded.
  g_tracked.assign(1, 1);
  // GetItemRect fails for an item below a collapsed parent, so the parents are expanded and the
  // item is scrolled into view first.
  TreeCtrl().EnsureVisible(hShop);
  CRect rect;
  ASSERT_TRUE(TreeCtrl().GetItemRect(hShop, &rect, TRUE));
  // A point two pixels inside the item's text at half its height, so that the hit test lands on
  // Shop. ShowContextMenu takes screen coordinates, hence the conversion that follows.
  CPoint point(rect.left + 2, rect.top + rect.Height() / 2);
  Tree()->ClientToScreen(&point);
  Tree()->ShowContextMenu(point);
  CFolderView::s_pfnTrackMenu = pfnOld;
  EXPECT_EQ(hShop, Tree()->GetContextItem().GetHandle());
  EXPECT_EQ(Tree()->GetDeletedItem().GetHandle(), TreeCtrl().GetSelectedItem());
  EXPECT_EQ(Tree()->GetDeletedItem(), Tree()->GetCurrentItem());
  // The menu resource holds the folder commands; a user folder keeps four.
  EXPECT_EQ((std::vector<UINT>{20090, 20091, 20092, 0, 20094}), g_tracked);
}

TEST_F(FolderTree, FolderCommandStates) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}, {"~DeletedContents\\Old", 1, 0, 101}});
  WriteFolderRows("FolderTransfer", {{"~ConfigFolder_WX-100\\Jobs", 2, 0x4930, 110}});
  OpenFrame();
  // Stands in for a menu entry and keeps what the update handler passes to Enable. The state
  // starts at -1, which matches neither 0 nor 1, so a handler that never calls Enable fails the
  // comparison.
  struct CRecordUI : CCmdUI {
    int state = -1;
    void Enable(BOOL bOn) override { state = bOn ? 1 : 0; }
  };
  // New folder, delete, rename, properties: 1 enabled, 0 disabled.
  const struct {
    const char* path;
    int states[4];
  } kCases[] = {
      {"~UnclassifiedFolder", {1, 0, 0, 1}},
      {"~UnclassifiedFolder\\Shop", {1, 1, 1, 1}},
      {"~DeletedContents", {0, 0, 0, 1}},
      {"~DeletedContents\\Old", {0, 1, 0, 1}},
      {"~ConfigFolder_WX-100", {1, 0, 0, 1}},
      {"~ConfigFolder_WX-100\\Jobs", {0, 1, 1, 1}},
      {"~BackupFolder_WX-100", {0, 0, 0, 1}},
      {"~FindFolder", {0, 0, 0, 1}},
      {"Library", {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    // Sets the current item without going through the tree control's selection. For "Library" the
    // expected states are all 0, while the unclassified folder has 1, 0, 0, 1, so a path lookup
    // that fell back would show up as a failure.
    Tree()->SetCurrentItem(Tree()->FindItemByPath(c.path));
    CRecordUI ui;
    ui.m_nID = ID_LIB_FOLDER_PROPERTIES;
    Tree()->OnUpdateProperties(&ui);
    // The first three states are asked for directly. The properties command is checked through its
    // update handler, so its value comes from the recorder.
    const int states[4] = {Tree()->GetNewFolderState(ID_LIB_NEW_FOLDER),
                           Tree()->GetDeleteFolderState(ID_LIB_DELETE_FOLDER), Tree()->GetRenameState(ID_LIB_RENAME),
                           ui.state};
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.states[i], states[i]) << c.path << " command " << i;
  }
  // The update handlers follow the states.
  Tree()->SetCurrentItem(Tree()->FindItemByPath("~UnclassifiedFolder\\Shop"));
  CRecordUI ui;
  ui.m_nID = ID_LIB_RENAME;
  Tree()->OnUpdateRename(&ui);
  EXPECT_EQ(1, ui.state);
  // The same recorder is used again and still holds 1, so the 0 expected below can only come from
  // a new call of Enable.
  Tree()->SetCurrentItem(Tree()->FindItemByPath("~UnclassifiedFolder"));
  Tree()->OnUpdateRename(&ui);
  EXPECT_EQ(0, ui.state);
}

TEST_F(FolderTree, PrinterItemsAreReplacedByTheirOwnHandles) {
  OpenFrame();
  std::unique_ptr<CPrinterInfo> one(new CPrinterInfo), two(new CPrinterInfo);
  lstrcpyA(one->m_szDevice, "Desk printer");
  lstrcpyA(one->m_szDriver, "WX-100");
  lstrcpyA(two->m_szDevice, "Shop printer");
  lstrcpyA(two->m_szDriver, "WX-200");
  const HTREEITEM hTransfer = Tree()->GetTransferRootItem().GetHandle();
  const std::string pcs = PcText("WX-100") + "|" + PcText("WX-200");
  CFolderNode* pPrinters = m_doc->GetPrinterFolder();
  // The transfer root is expected to show the two folders made for the transfer printers first and
  // the items passed in here after them.
  ASSERT_EQ(1, Tree()->UpdatePrinterItems(pPrinters, {one.get(), two.get()}));
  EXPECT_EQ(pcs + "|Desk printer|Shop printer", ChildTexts(hTransfer));
  EXPECT_EQ(2, Tree()->GetPrinterItemCount());
  // The current printer item moves to the new item of the same printer.
  HTREEITEM hShop = TreeCtrl().GetNextSiblingItem(
      TreeCtrl().GetNextSiblingItem(TreeCtrl().GetNextSiblingItem(TreeCtrl().GetChildItem(hTransfer))));
  // Three steps on from the first child give the fourth one: WX-100, WX-200, Desk printer, Shop
  // printer.
  Tree()->SetCurrentItem(CTreeItemRef(hShop, &TreeCtrl()));
  // Each call replaces the printer items of the call before. The handle in hShop is not used after
  // this point; the checks ask the tree for its current item again.
  ASSERT_EQ(1, Tree()->UpdatePrinterItems(pPrinters, {two.get()}));
  EXPECT_EQ(pcs + "|Shop printer", ChildTexts(hTransfer));
  EXPECT_STREQ("Shop printer", Tree()->GetCurrentItem().GetText());
  // A printer item reports the node passed to UpdatePrinterItems as its folder, so different
  // printers share one folder.
  EXPECT_EQ(pPrinters, Tree()->GetCurrentFolder());
  ASSERT_EQ(1, Tree()->UpdatePrinterItems(pPrinters, {}));
  EXPECT_EQ(pcs, ChildTexts(hTransfer));
  // With the current printer's item gone and nothing to replace it, the current item falls back to
  // the unclassified folder.
  EXPECT_EQ(Tree()->GetUnclassifiedItem(), Tree()->GetCurrentItem());
  // Without the transfer side there are none.
  ASSERT_EQ(1, Tree()->UpdatePrinterItems(pPrinters, {one.get()}));
  // The mode changes without a RefreshTree, so the transfer root and the folders below it are
  // still there to be read. Only the printer item has to go, and the call still returns 1.
  m_host.m_wMode = APP_MODE_LIBRARY;
  EXPECT_EQ(1, Tree()->UpdatePrinterItems(pPrinters, {one.get()}));
  EXPECT_EQ(0, Tree()->GetPrinterItemCount());
  EXPECT_EQ(pcs, ChildTexts(hTransfer));
}

TEST_F(FolderTree, SixthColumnSortOnlyWithTheSearchResults) {
  OpenFrame();
  const HMENU hMenu = m_menu.GetSafeHmenu();
  // GetMenuState returns -1 for a command that is not in the menu, and with MF_BYCOMMAND it
  // searches the submenus as well.
  auto has = [&] { return ::GetMenuState(hMenu, ID_LIB_SORT_SIXTH, MF_BYCOMMAND) != (UINT)-1; };
  // OpenFrame puts the entry into the menu, so selecting this folder has to take it out before the
  // later steps can show it coming back.
  SelectFolder("~DeletedContents");
  EXPECT_FALSE(has());
  SelectFolder("~FindFolder");
  ASSERT_TRUE(has());
  // Back before 20001, with its text.
  HMENU hSort = ::GetSubMenu(hMenu, 0);
  // Position 1 is between the name entry and the date entry, the place it had when OpenFrame built
  // the menu.
  EXPECT_EQ((UINT)ID_LIB_SORT_SIXTH, ::GetMenuItemID(hSort, 1));
  char text[32] = "";
  ::GetMenuStringA(hMenu, ID_LIB_SORT_SIXTH, text, sizeof(text), MF_BYCOMMAND);
  EXPECT_STREQ("Folder", text);
  SelectFolder("~UnclassifiedFolder");
  EXPECT_FALSE(has());
}

}  // namespace
