// The object dock's arrangement and its two file tabs without a window: the
// stored order ("ObjIcon") and visibility ("ObjShow"), unavailable and
// hidden positions leaving the shown part, OLE items renumbered when one
// goes, the menu's greying, and the favourites and history folders: the
// "favorite.ini" order (read back by python's configparser after this
// program, check_objdock_favorites.py), history by file time, trimming,
// new names and the sort table's bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/panels/ObjectDockFiles.h"
#include "editor/panels/ObjectDockModel.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "editor/ui/tests/FolderSupport.h"

namespace {

std::vector<int> Order(const char* pszText, int nCount) {
  std::vector<int> order;
  DockParseOrder(pszText, nCount, order);
  return order;
}

std::vector<int> Identity(int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; i++) v[i] = i;
  return v;
}

std::vector<std::string> Names(const DOCK_FILE_LIST& list) {
  std::vector<std::string> v;
  for (const CString& s : list) v.push_back((LPCSTR)s);
  return v;
}

void Touch(const std::string& folder, const char* pszName, int nMinutesAgo) {
  std::string path = folder + "\\" + pszName;
  WriteFileBytes(path, std::string("x"));
  SYSTEMTIME st;
  ::GetSystemTime(&st);
  FILETIME ft;
  ::SystemTimeToFileTime(&st, &ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  u.QuadPart -= (ULONGLONG)nMinutesAgo * 60 * 10000000ULL;
  ft.dwLowDateTime = u.LowPart;
  ft.dwHighDateTime = u.HighPart;
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  ::SetFileTime(h, NULL, NULL, &ft);
  ::CloseHandle(h);
}

class DockFolder : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = (LPCSTR)NewTempTestFolder("objdock"); }
  void TearDown() override {
    EmptyFolder(m_folder);
    ::RemoveDirectoryA(m_folder.c_str());
  }
  std::string m_folder;
};

}  // namespace

TEST(ObjectDockOrder, StoredOrderIsTakenOnlyAsAPermutation) {
  const struct {
    const char* pszText;
    std::vector<int> expected;
  } cases[] = {
      {"", Identity(15)},
      {"14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,", {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      // A repeated value or one not below the count: the identity.
      {"1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,", Identity(15)},
      {"15,1,2,3,4,5,6,7,8,9,10,11,12,13,0,", Identity(15)},
      // One value short, all distinct and non-zero: 0 comes last.
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0}},
      {"-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,", Identity(15)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Order(c.pszText, 15)) << c.pszText;
  // Written back with a comma after every value.
  EXPECT_STREQ("2,0,1,", DockFormatOrder({2, 0, 1}));
}

TEST(ObjectDockOrder, VisibilityMaskAndCompaction) {
  CDockArrangement a;
  a.Reset(15);
  a.SetVisibleMask(0);
  EXPECT_TRUE(a.ShownItems().empty());
  a.SetVisibleMask(-1);
  EXPECT_EQ(Identity(15), a.ShownItems());
  EXPECT_EQ(0x7FFF, a.GetVisibleMask());
  // Item 9 never offered, item 2 failing its test: they leave, the rest
  // move up one place each, keeping their visibility.
  a.visible[4] = 0;
  a.available[2] = a.available[9] = 0;
  a.CompactUnavailable();
  EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 2, 9}), a.order);
  EXPECT_EQ(0, a.visible[3]) << "item 4's hidden position moved with it";
  EXPECT_EQ((std::vector<int>{0, 1, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14}), a.ShownItems());
  // Hidden positions follow the rest.
  a.CompactHidden();
  EXPECT_EQ((std::vector<int>{0, 1, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 2, 9, 4}), a.order);
  EXPECT_EQ(0, a.visible.back());
}

TEST(ObjectDockOrder, RemovingAnOleItemRenumbersTheItemsAfterIt) {
  CDockArrangement a;
  a.Reset(15);
  a.AddItem();                    // 15
  a.AddItem();                    // 16
  DockMoveEntry(a.order, 16, 0);  // item 16 shown first
  a.RemoveItem(15);
  EXPECT_EQ(16, a.GetCount());
  EXPECT_EQ(15, a.order[0]) << "the second OLE item became item 15";
  EXPECT_EQ(16, (int)a.available.size());
  for (int v : a.order) EXPECT_LT(v, 16);
}

TEST(ObjectDockOrder, MovingARowShiftsTheRowsBetween) {
  std::vector<int> v = {0, 1, 2, 3, 4};
  DockMoveEntry(v, 1, 3);
  EXPECT_EQ((std::vector<int>{0, 2, 3, 1, 4}), v);
  DockMoveEntry(v, 4, 0);
  EXPECT_EQ((std::vector<int>{4, 0, 2, 3, 1}), v);
  DockMoveEntry(v, 2, 9);  // outside: nothing moves
  EXPECT_EQ((std::vector<int>{4, 0, 2, 3, 1}), v);
}

TEST(ObjectDockMenu, GreyingByTabViewAndRow) {
  const struct {
    int nTab;
    BOOL bView, bRow, bOle, bHistoryEmpty;
    DOCK_MENU_STATE expected;  // insert, setup, delete, rename, clear; has rename, has clear
  } cases[] = {
      // Empty space greys insert; a row with a view greys the set-up.
      {0, TRUE, FALSE, FALSE, FALSE, {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE}},
      {0, TRUE, TRUE, TRUE, FALSE, {TRUE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE}},
      {0, FALSE, TRUE, FALSE, FALSE, {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE}},
      {1, TRUE, TRUE, FALSE, FALSE, {TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, FALSE}},
      {1, FALSE, TRUE, FALSE, FALSE, {FALSE, TRUE, FALSE, FALSE, FALSE, TRUE, FALSE}},
      {2, TRUE, TRUE, FALSE, FALSE, {TRUE, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE}},
      {2, TRUE, FALSE, FALSE, TRUE, {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE}},
  };
  for (const auto& c : cases) {
    DOCK_MENU_STATE s = DockMenuState(c.nTab, c.bView, c.bRow, c.bOle, c.bHistoryEmpty);
    SCOPED_TRACE(testing::Message() << "tab " << c.nTab << " view " << c.bView << " row " << c.bRow);
    EXPECT_EQ(c.expected.bInsert, s.bInsert);
    EXPECT_EQ(c.expected.bSetup, s.bSetup);
    EXPECT_EQ(c.expected.bDelete, s.bDelete);
    EXPECT_EQ(c.expected.bRename, s.bRename);
    EXPECT_EQ(c.expected.bClearHistory, s.bClearHistory);
    EXPECT_EQ(c.expected.bHasRename, s.bHasRename);
    EXPECT_EQ(c.expected.bHasClearHistory, s.bHasClearHistory);
  }
}

TEST_F(DockFolder, FavouriteOrderIsHonouredOnlyWhileItMatchesTheFolder) {
  for (const char* psz : {"a.lbp", "b.lbp", "c.lbp"}) Touch(m_folder, psz, 1);
  Touch(m_folder, "notes.txt", 1);
  DOCK_FILE_LIST files;
  ASSERT_EQ(3, DockListLabelFiles(m_folder.c_str(), files));
  DOCK_FILE_LIST order = {"c.lbp", "a.lbp", "b.lbp"};
  ASSERT_TRUE(DockWriteFavouriteOrder(m_folder.c_str(), order));
  EXPECT_TRUE(DockReadFavouriteOrder(m_folder.c_str(), files));
  EXPECT_EQ((std::vector<std::string>{"c.lbp", "a.lbp", "b.lbp"}), Names(files));
  // A fourth file added outside the editor: the folder's order.
  Touch(m_folder, "d.lbp", 1);
  DockListLabelFiles(m_folder.c_str(), files);
  DOCK_FILE_LIST found = files;
  EXPECT_FALSE(DockReadFavouriteOrder(m_folder.c_str(), files));
  EXPECT_EQ(Names(found), Names(files));
  // A stored name that is not in the folder abandons the order too.
  ::DeleteFileA((m_folder + "\\d.lbp").c_str());
  DockListLabelFiles(m_folder.c_str(), files);
  DockWriteFavouriteOrder(m_folder.c_str(), {"c.lbp", "A.lbp", "b.lbp"});
  EXPECT_FALSE(DockReadFavouriteOrder(m_folder.c_str(), files)) << "names compare with case";
  // The file python reads back after this program.
  std::string out = BesideProgram("objdock_favorites_out");
  ::CreateDirectoryA(out.c_str(), NULL);
  EmptyFolder(out);
  ASSERT_TRUE(DockWriteFavouriteOrder(out.c_str(), {"second.lbp", "first.lbp", "third one.lbp"}));
}

TEST_F(DockFolder, HistoryNewestFirstTrimmedToItsLimit) {
  Touch(m_folder, "old.lbp", 300);
  Touch(m_folder, "new.lbp", 1);
  Touch(m_folder, "mid.lbp", 60 * 30);  // a day and more: the date decides
  DOCK_FILE_LIST files;
  DockListLabelFiles(m_folder.c_str(), files);
  DockSortByFileTime(m_folder.c_str(), files, TRUE);
  EXPECT_EQ((std::vector<std::string>{"new.lbp", "old.lbp", "mid.lbp"}), Names(files));
  DockSortByFileTime(m_folder.c_str(), files, FALSE);
  EXPECT_EQ((std::vector<std::string>{"mid.lbp", "old.lbp", "new.lbp"}), Names(files));
  // Limit 2 deletes the oldest; all empties the folder.
  EXPECT_EQ(1, DockTrimHistory(m_folder.c_str(), 2, FALSE));
  DockListLabelFiles(m_folder.c_str(), files);
  DockSortByFileTime(m_folder.c_str(), files, TRUE);
  EXPECT_EQ((std::vector<std::string>{"new.lbp", "old.lbp"}), Names(files));
  EXPECT_EQ(2, DockTrimHistory(m_folder.c_str(), 16, TRUE));
  EXPECT_EQ(0, DockListLabelFiles(m_folder.c_str(), files));
}

TEST_F(DockFolder, SyncAddsNewFilesAndDropsGoneOnes) {
  Touch(m_folder, "h1.lbp", 30);
  Touch(m_folder, "h2.lbp", 20);
  DOCK_FILE_LIST list = {"h2.lbp", "gone.lbp", "h1.lbp"};
  DOCK_FILE_LIST added;
  std::vector<int> dropped;
  Touch(m_folder, "h3.lbp", 10);
  Touch(m_folder, "h4.lbp", 5);
  DockSyncList(2, m_folder.c_str(), list, added, dropped);
  EXPECT_EQ((std::vector<int>{1}), dropped);
  EXPECT_EQ((std::vector<std::string>{"h3.lbp", "h4.lbp"}), Names(added)) << "oldest first";
  EXPECT_EQ((std::vector<std::string>{"h4.lbp", "h3.lbp", "h2.lbp", "h1.lbp"}), Names(list));
  // Favourites take new files at the tail.
  DOCK_FILE_LIST fav = {"h4.lbp"};
  DockSyncList(1, m_folder.c_str(), fav, added, dropped);
  EXPECT_EQ(4u, fav.size());
  EXPECT_STREQ("h4.lbp", fav[0]);
}

TEST_F(DockFolder, SortTableHoldsAThousandFiles) {
  DOCK_FILE_LIST files;
  for (int i = 0; i < DOCK_SORT_TABLE_SIZE + 5; i++) {
    CString s;
    s.Format("f%04d.lbp", i);
    files.push_back(s);
  }
  DockSortByFileTime(m_folder.c_str(), files, TRUE);
  EXPECT_EQ((size_t)DOCK_SORT_TABLE_SIZE, files.size()) << "the files beyond the table are left out";
}

TEST(ObjectDockNames, NewFavouriteNameIsChecked) {
  DOCK_FILE_LIST list = {"Address.lbp", "logo.lbp"};
  const struct {
    const char* pszText;
    int nExpected;
  } cases[] = {
      {"Invoice", DOCK_NAME_OK},        {"address", DOCK_NAME_DUPLICATE},
      {"Address", DOCK_NAME_DUPLICATE}, {"LOGO", DOCK_NAME_DUPLICATE},
      {"a:b", DOCK_NAME_BAD_CHAR},      {"why?", DOCK_NAME_BAD_CHAR},
      {"x\"y", DOCK_NAME_BAD_CHAR},     {"", DOCK_NAME_EMPTY},
  };
  for (const auto& c : cases) {
    CString strFile;
    EXPECT_EQ(c.nExpected, DockCheckNewName(c.pszText, list, strFile)) << c.pszText;
  }
  CString strFile;
  DockCheckNewName("Invoice", list, strFile);
  EXPECT_STREQ("Invoice.lbp", strFile);
}
