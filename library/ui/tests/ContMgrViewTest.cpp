// The contents list: what the listings show, sizes and sorting, the empty
// cell of the details style and the hand-over selection.
#include <gtest/gtest.h>

#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_views.h"

namespace {

class ContentsList : public LibViewTest {
 protected:
  // A click on a column header of the list, as the control reports it.
  void ClickColumn(int nColumn) {
    // A column click belongs to no item, hence the -1. The notification goes to the parent window,
    // where a list view sends it.
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = List()->GetSafeHwnd();
    nm.hdr.idFrom = (UINT_PTR)List()->GetDlgCtrlID();
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = nColumn;
    ::SendMessageA(::GetParent(List()->GetSafeHwnd()), WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  }
  BOOL Checked(UINT nID) { return (::GetMenuState(m_menu.GetSafeHmenu(), nID, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  // Joins the names of the selected items in list order with "|". The names come from the view,
  // not from the control's text, which is empty in the thumbnail style.
  std::string Selected() const {
    std::string s;
    CListCtrl& list = ListCtrl();
    // Each search starts after the item found last; -1 begins before the first item and comes back
    // when none is left.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
      if (!s.empty()) s += "|";
      s += (LPCTSTR)List()->GetItemName(i);
    }
    return s;
  }
};

// Each special file tests one rule: a.lbl is filed in two folders, gone.lbl is indexed but deleted
// from the disk, and binned.lbl lies under ~DeletedContents. Under ~UnclassifiedFolder that leaves
// a.lbl once, b.csv and c.bmp.
TEST_F(ContentsList, FiltersAndUnclassifiedListEachFileOnce) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100},
                                    {"~UnclassifiedFolder\\Home", 0, 0, 101},
                                    {"~DeletedContents\\Old", 1, 0, 102}});
  OpenFrame();
  ASSERT_EQ(CONTENTS_STYLE_DETAILS, List()->GetDisplayStyle());
  const std::string shared = AddItem("~UnclassifiedFolder\\Shop", "a.lbl");
  // The same file filed a second time, in another folder.
  CContMgrDoc::ITEM_DESC second;
  second.strFilePath = shared.c_str();
  second.strFolderPath = "~UnclassifiedFolder\\Home";
  second.strShownName = "a.lbl";
  EXPECT_TRUE(m_doc->AddFileToIndex(second));
  AddItem("~UnclassifiedFolder\\Shop", "b.csv");
  AddItem("~UnclassifiedFolder\\Home", "c.bmp");
  const std::string gone = AddItem("~UnclassifiedFolder\\Home", "gone.lbl");
  AddItem("~DeletedContents\\Old", "binned.lbl");
  ASSERT_TRUE(::DeleteFileA(gone.c_str()));

  SelectFolder("~UnclassifiedFolder");
  EXPECT_EQ("a.lbl|b.csv|c.bmp", ListTexts(-1));
  // The list shows where each file is filed.
  ASSERT_NE(nullptr, List()->GetItemRecord(0));
  // Of the two filings of a.lbl, the one added first is shown.
  EXPECT_STREQ("~UnclassifiedFolder\\Shop", List()->GetItemRecord(0)->strFolderPath);
  SelectFolder("~FilterFolder\\~LblFolder");
  EXPECT_EQ("a.lbl", ListTexts(-1));
  SelectFolder("~FilterFolder\\~CsvFolder");
  EXPECT_EQ("b.csv", ListTexts(-1));
  // In its own folder the second filing of a.lbl shows, with the same path as the first.
  SelectFolder("~UnclassifiedFolder\\Home");
  EXPECT_EQ("a.lbl|c.bmp", ListTexts(-1));
  EXPECT_EQ(shared, (LPCTSTR)List()->GetItemPath(0));
  SelectFolder("~DeletedContents\\Old");
  EXPECT_EQ("binned.lbl", ListTexts(-1));
}

// Whole kilobytes are shown, with 1 as the least: 2047 / 1024 gives 1, 2048 gives 2, and a single
// byte still reads 1KB. Sorting by bytes puts the three files that read 1KB in the order 1, 1000,
// 2047, ahead of 2048.
TEST_F(ContentsList, SizesInKilobytesSortedByBytes) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "s0.txt", std::string(2047, 'x'));
  AddItem("~UnclassifiedFolder\\Shop", "s1.txt", std::string(2048, 'x'));
  AddItem("~UnclassifiedFolder\\Shop", "s2.txt", std::string(1, 'x'));
  AddItem("~UnclassifiedFolder\\Shop", "s3.txt", std::string(1000, 'x'));
  SelectFolder("~UnclassifiedFolder\\Shop");
  // Source order until a column is clicked.
  EXPECT_EQ("s0.txt|s1.txt|s2.txt|s3.txt", ListTexts(0));
  EXPECT_EQ("1KB|2KB|1KB|1KB", ListTexts(1));
  ClickColumn(1);
  EXPECT_EQ("s2.txt|s3.txt|s0.txt|s1.txt", ListTexts(0));
  // A second click on the same column reverses the order.
  ClickColumn(1);
  EXPECT_EQ("s1.txt|s0.txt|s3.txt|s2.txt", ListTexts(0));
  // Another column starts ascending; a refill keeps the order it was given.
  ClickColumn(0);
  EXPECT_EQ("s0.txt|s1.txt|s2.txt|s3.txt", ListTexts(0));
  ClickColumn(0);
  // The names are descending at this point. FALSE as the last argument keeps that order over the
  // refill; TRUE in the next call brings back s0 to s3.
  List()->RefreshList(-1, TRUE, FALSE);
  EXPECT_EQ("s3.txt|s2.txt|s1.txt|s0.txt", ListTexts(0));
  List()->RefreshList(-1, TRUE, TRUE);
  EXPECT_EQ("s0.txt|s1.txt|s2.txt|s3.txt", ListTexts(0));
}

TEST_F(ContentsList, EmptyKeyCellShowsTheEmptyCellText) {
  OpenFrame();
  AddItem("~ConfigFolder_WX-100", "t.csv");
  SelectFolder("~ConfigFolder_WX-100");
  ASSERT_EQ(1, ListCtrl().GetItemCount());
  // Transfer layout: title, size, type, date, key, name.
  EXPECT_EQ("t", ListTexts(0));
  // The text is for display only: the cell shows it while GetItemKeyText still returns an empty
  // string.
  EXPECT_EQ(Res(IDS_LIB_EMPTY_CELL), ListTexts(4));
  EXPECT_EQ("t.csv", ListTexts(5));
  EXPECT_TRUE(List()->GetItemKeyText(0).IsEmpty());
  // A folder of the transfer side selects every file.
  EXPECT_EQ("t.csv", Selected());
}

// The hand-over works once until its mark is cleared: a second call selects nothing, even after a
// refill, and ClearHandOverMark allows the next one.
TEST_F(ContentsList, HandedOverFileIsSelectedOnce) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "first.txt");
  const std::string label = AddItem("~UnclassifiedFolder\\Shop", "l.lbl");
  const std::string csv = AddItem("~UnclassifiedFolder\\Shop", "d.csv");
  SelectFolder("~UnclassifiedFolder\\Shop");
  // Opening this folder selects its first file; the hand-over then replaces that selection.
  EXPECT_EQ("first.txt", Selected());
  m_host.m_printer = "WX-100";
  m_host.m_label = label.c_str();
  m_host.m_csv = csv.c_str();
  List()->SelectHandedOverFile();
  EXPECT_EQ("l.lbl|d.csv", Selected());

  List()->RefreshList(-1, TRUE, TRUE);
  List()->SelectHandedOverFile();
  EXPECT_EQ("", Selected());
  List()->ClearHandOverMark();
  // With no data file named, the label alone is selected.
  m_host.m_csv.Empty();
  List()->SelectHandedOverFile();
  EXPECT_EQ("l.lbl", Selected());
  // A label that is not listed selects nothing.
  List()->ClearHandOverMark();
  m_host.m_label = "C:\\nowhere\\x.lbl";
  List()->SelectHandedOverFile();
  EXPECT_EQ("", Selected());
}

TEST_F(ContentsList, ThumbnailsHaveNoTextAndAnImageEach) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  OpenFrame();
  AddItem("~UnclassifiedFolder\\Shop", "note.txt", "hello");
  AddItem("~UnclassifiedFolder\\Shop", "form.paf", "[Profile]");
  SelectFolder("~UnclassifiedFolder\\Shop");
  List()->ShowThumbnails(TRUE);
  ASSERT_EQ(2, ListCtrl().GetItemCount());
  for (int i = 0; i < 2; i++) {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    ASSERT_TRUE(ListCtrl().GetItem(&item));
    EXPECT_GE(item.iImage, 0);
    // The control holds no names in this style, which is why the check below uses ListTexts(-1)
    // and not a column.
    EXPECT_TRUE(ListCtrl().GetItemText(i, 0).IsEmpty());
  }
  EXPECT_EQ("note.txt|form.paf", ListTexts(-1));
  EXPECT_TRUE(Checked(ID_LIB_VIEW_THUMBNAILS));
  List()->ShowDetails(TRUE);
  EXPECT_EQ("note.txt|form.paf", ListTexts(0));
  EXPECT_TRUE(Checked(ID_LIB_VIEW_DETAILS));
  EXPECT_FALSE(Checked(ID_LIB_VIEW_THUMBNAILS));
}

}  // namespace
