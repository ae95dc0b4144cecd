// The library's search dialog: its matching rules, the folders it searches
// and the corrections it makes while the user types.
#include <gtest/gtest.h>

#include <string>

#include "library/ui/FindDlg.h"
#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_find.h"

namespace {

TEST(FindRules, WordsSuffixesAndDays) {
  // Mode 1 asks for a value holding at least one of the words, mode 0 for a value holding none;
  // case is ignored. The rows with a blank text match in neither mode. Stars do not count:
  // "pr*ice" finds "Price list", and "***" fits any value, which is a match in mode 1 and none in
  // mode 0.
  const struct {
    const char* value;
    int mode;
    const char* text;
    BOOL match;
  } words[] = {{"Shop Sign", 1, "sign", TRUE},       {"Shop Sign", 1, "  menu SHOP ", TRUE},
               {"Shop Sign", 0, "menu shop", FALSE}, {"Price list", 0, "menu shop", TRUE},
               {"Price list", 1, "", FALSE},         {"Price list", 0, "   ", FALSE},
               {"Price list", 1, "pr*ice", TRUE},    {"anything", 1, "***", TRUE},
               {"anything", 0, "***", FALSE}};
  for (const auto& w : words)
    EXPECT_EQ(w.match, CFindDlg::MatchWords(w.value, w.mode, w.text)) << w.value << " / " << w.text;
  // Mode 1 wants the path to end in one of the patterns, mode 0 in none of them, again ignoring
  // case. Blank patterns or an empty path give FALSE in mode 1.
  const struct {
    const char* path;
    int mode;
    const char* patterns;
    BOOL match;
  } suffixes[] = {{"C:\\a\\Tag.LBL", 1, "*.lbl *.lbi", TRUE},
                  {"C:\\a\\tag.Lbi", 1, "*.lbl *.lbi", TRUE},
                  {"C:\\a\\tag.csv", 1, "*.lbl *.lbi", FALSE},
                  {"C:\\a\\tag.csv", 0, "*.lbl *.lbi", TRUE},
                  {"C:\\a\\tag.lbl", 0, "*.lbl *.lbi", FALSE},
                  {"C:\\a\\tag.lbl", 1, "  ", FALSE},
                  {"", 1, "*.lbl", FALSE}};
  for (const auto& s : suffixes)
    EXPECT_EQ(s.match, CFindDlg::MatchSuffix(s.path, s.mode, s.patterns)) << s.path << " / " << s.patterns;
  // 17:30 lies before the 23:00 start, yet both fall on 10 March, so the day is in range. One
  // second into 13 March is past the last day, 12 March.
  COleDateTime d(2026, 3, 10, 17, 30, 0), from(2026, 3, 10, 23, 0, 0), to(2026, 3, 12, 0, 0, 0);
  EXPECT_TRUE(CFindDlg::IsDayInRange(d, from, to)) << "whole days count";
  EXPECT_TRUE(CFindDlg::IsDayInRange(d, to, from)) << "whichever date is earlier";
  EXPECT_FALSE(CFindDlg::IsDayInRange(COleDateTime(2026, 3, 13, 0, 0, 1), from, to));
}

class FindDialog : public LibViewTest {};

// Sizes are cut to whole kilobytes but never go below 1: 5121 / 1024 gives 5, 2047 gives 1, and 0
// is raised to 1. A missing file also counts as 1.
TEST_F(FindDialog, SizesCountAtLeastOneKilobyte) {
  const struct {
    size_t bytes;
    int kb;
  } cases[] = {{0, 1}, {1023, 1}, {1024, 1}, {2047, 1}, {2048, 2}, {5 * 1024 + 1, 5}};
  for (const auto& c : cases) {
    std::string path =
        NewFile(Work() + "\\files", "size" + std::to_string(c.bytes) + ".txt", std::string(c.bytes, 'x'));
    EXPECT_EQ(c.kb, CFindDlg::FileSizeKB(path.c_str())) << c.bytes;
  }
  EXPECT_EQ(1, CFindDlg::FileSizeKB((Work() + "\\files\\missing.txt").c_str()));
}

TEST_F(FindDialog, SearchesTheLibraryButNotTheBinOrPrinterFolders) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100},
                                    {"~UnclassifiedFolder\\Shop\\Old", 0, 0, 101},
                                    {"~DeletedContents\\Bin", 1, 0, 102}});
  m_host.m_wMode = APP_MODE_BOTH;
  OpenFrame();
  // 3000 bytes count as 2 KB, as do the 2048 of prices.csv, so both fit the range from 2 to 2
  // below.
  AddItem("~UnclassifiedFolder\\Shop", "Sign.lbl", std::string(3000, 'x'));
  AddItem("~UnclassifiedFolder\\Shop\\Old", "old sign.lbi");
  AddItem("~UnclassifiedFolder\\Shop", "prices.csv", std::string(2048, 'x'));
  AddItem("~DeletedContents\\Bin", "binned sign.lbl");
  AddItem("~ConfigFolder_WX-100", "printer sign.lbl");

  CFindDlg dlg;
  ASSERT_TRUE(dlg.Create(CFindDlg::IDD, m_pFrame));
  // One row sets the whole dialog. Combine 0 needs all ticked conditions, 1 needs any of them. For
  // "old" with 2 to 99 KB, all gives nothing because old sign.lbi is smaller than 2 KB, while any
  // adds it by its name to the two files found by size.
  const struct {
    BOOL name, type, size;
    const char* text;
    int textMode, type0Mode, minKB, maxKB, combine;
    const char* want;  // shown names, sorted, "|" between them
  } cases[] = {
      {TRUE, FALSE, FALSE, "SIGN", 1, 1, 0, 0, 0, "Sign.lbl|old sign.lbi"},
      {TRUE, FALSE, FALSE, "sign old", 0, 1, 0, 0, 0, "prices.csv"},
      {FALSE, TRUE, FALSE, "", 1, 1, 0, 0, 0, "Sign.lbl|old sign.lbi"},  // first kind: labels
      {FALSE, TRUE, FALSE, "", 1, 0, 0, 0, 0, "prices.csv"},
      {FALSE, FALSE, TRUE, "", 1, 1, 2, 2, 0, "Sign.lbl|prices.csv"},
      {TRUE, FALSE, TRUE, "old", 1, 1, 2, 99, 0, ""},
      {TRUE, FALSE, TRUE, "old", 1, 1, 2, 99, 1, "Sign.lbl|old sign.lbi|prices.csv"},
      {TRUE, FALSE, FALSE, "", 1, 1, 0, 0, 0, ""},  // an empty text is no condition
  };
  // The cases share one dialog, so each pass sets the conditions anew; a box left ticked would
  // change the next result.
  for (const auto& c : cases) {
    // As the user sets them: typing ticks boxes, so the boxes come last.
    dlg.SetDlgItemText(IDC_FIND_TEXT, c.text);
    dlg.SendDlgItemMessage(IDC_FIND_TEXT_MODE, CB_SETCURSEL, c.textMode);
    dlg.SendDlgItemMessage(IDC_FIND_TYPE_MODE, CB_SETCURSEL, c.type0Mode);
    dlg.SendDlgItemMessage(IDC_FIND_TYPE, CB_SETCURSEL, 0);
    dlg.SetDlgItemInt(IDC_FIND_MIN, c.minKB, FALSE);
    dlg.SetDlgItemInt(IDC_FIND_MAX, c.maxKB, FALSE);
    dlg.CheckRadioButton(IDC_FIND_ALL, IDC_FIND_ANY, c.combine ? IDC_FIND_ANY : IDC_FIND_ALL);
    dlg.CheckDlgButton(IDC_FIND_NAME_ON, c.name);
    dlg.CheckDlgButton(IDC_FIND_TYPE_ON, c.type);
    dlg.CheckDlgButton(IDC_FIND_SIZE_ON, c.size);
    dlg.CheckDlgButton(IDC_FIND_DATE_ON, FALSE);
    dlg.DoSearch(m_doc.get());
    std::vector<std::string> names;
    // The results are record keys, not names. Each is looked up in ContentsLibrary, whose field 2
    // gives the shown name, and the recordset is closed before the next lookup.
    for (POSITION pos = m_doc->m_findResults.GetHeadPosition(); pos;) {
      DWORD key = m_doc->m_findResults.GetNext(pos);
      ASSERT_TRUE(m_doc->m_db.SelectTable("ContentsLibrary", FALSE));
      ASSERT_TRUE(m_doc->m_db.FindNumber("INDEX", (int)key));
      names.push_back((LPCTSTR)m_doc->m_db.GetFieldString(2));
      m_doc->m_db.CloseRecordset();
    }
    // The order of the results is not under test. Sorting goes by character code, so "Sign.lbl"
    // comes before "old sign.lbi".
    std::sort(names.begin(), names.end());
    std::string got;
    for (const auto& n : names) got += (got.empty() ? "" : "|") + n;
    EXPECT_EQ(c.want, got) << c.text << " name " << c.name << " type " << c.type << " size " << c.size;
  }
  // The results are listed through the search results folder; a second
  // search while it is shown refreshes the list in place.
  dlg.SetDlgItemText(IDC_FIND_TEXT, "prices");
  dlg.SendDlgItemMessage(IDC_FIND_TEXT_MODE, CB_SETCURSEL, 1);
  dlg.CheckRadioButton(IDC_FIND_ALL, IDC_FIND_ANY, IDC_FIND_ALL);
  dlg.CheckDlgButton(IDC_FIND_SIZE_ON, FALSE);
  dlg.CheckDlgButton(IDC_FIND_TYPE_ON, FALSE);
  // Goes through the dialog's OK command and not DoSearch, after which the tree has to stand on
  // the search results folder.
  dlg.SendMessage(WM_COMMAND, IDOK);
  EXPECT_TRUE(Tree()->GetCurrentItem() == Tree()->GetFindItem());
  EXPECT_EQ("prices.csv", ListTexts(-1));
  dlg.SetDlgItemText(IDC_FIND_TEXT, "Sign");
  dlg.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ("Sign.lbl|old sign.lbi", ListTexts(-1));
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd)) << "the dialog stays open after a search";
  dlg.DestroyWindow();
}

TEST_F(FindDialog, CorrectionsWhileTyping) {
  OpenFrame();
  // These flags are static and outlive a dialog, so they are put back to keep the result
  // independent of the tests run before.
  CFindDlg::s_bMinSeen = CFindDlg::s_bMaxSeen = FALSE;  // the program's first search dialog
  CFindDlg dlg;
  ASSERT_TRUE(dlg.Create(CFindDlg::IDD, m_pFrame));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDOK))) << "no condition ticked";
  EXPECT_EQ(Res(IDS_LIB_FIND_SEARCH), [&] {
    char sz[64];
    ::GetDlgItemTextA(dlg.m_hWnd, IDOK, sz, 64);
    return std::string(sz);
  }());
  CComboBox* types = (CComboBox*)dlg.GetDlgItem(IDC_FIND_TYPE);
  EXPECT_GE(types->GetCount(), 6);
  EXPECT_EQ(1, ((CComboBox*)dlg.GetDlgItem(IDC_FIND_TEXT_MODE))->GetCurSel());

  // Typing a name ticks its box and enables the search.
  dlg.SetDlgItemText(IDC_FIND_TEXT, "abc");
  EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_FIND_NAME_ON));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDOK)));

  // A minimum above the maximum raises the maximum.
  dlg.SetDlgItemInt(IDC_FIND_MAX, 100, FALSE);
  // The maximum of 100 must be in place before 500 is entered as the minimum, or there would be
  // nothing to correct.
  dlg.SetDlgItemInt(IDC_FIND_MIN, 500, FALSE);
  EXPECT_EQ(500u, dlg.GetDlgItemInt(IDC_FIND_MAX, NULL, FALSE));
  EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_FIND_SIZE_ON));

  // A from date after the to date moves the to date.
  SYSTEMTIME later = {2030, 6, 0, 15, 0, 0, 0, 0};
  // The third field of SYSTEMTIME is the day of the week, so the date set is 15 June 2030.
  // Validate is then called directly to run the correction.
  dlg.SendDlgItemMessage(IDC_FIND_FROM, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&later);
  dlg.Validate();
  SYSTEMTIME to = {};
  dlg.SendDlgItemMessage(IDC_FIND_TO, DTM_GETSYSTEMTIME, 0, (LPARAM)&to);
  EXPECT_EQ(2030, to.wYear);
  EXPECT_EQ(6, to.wMonth);
  EXPECT_EQ(15, to.wDay);
  // The dialog object is on the stack, so its window is destroyed before the object goes out of
  // scope.
  dlg.DestroyWindow();
}

}  // namespace
