// The window title of the start-up, the about box's texts and frames, the
// tool bar's self-sizing buttons and the editor's "library changed" message.
#include <gtest/gtest.h>

#include <string>

#include "library/app/AboutDlg.h"
#include "library/app/tests/AppFrameFixture.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

class LibAppWindow : public AppFrameTest {};

TEST_F(LibAppWindow, TitleNamesTheFolderAndTheMode) {
  // In transfer mode the title leaves the folder out. "Library2" begins like the first row's
  // "Library" but must appear whole, and a subfolder keeps its raw path although its parent alone
  // has a display name.
  struct Case {
    const char* path;
    int mode;
    const char* title;
  } cases[] = {
      {"Library", APP_MODE_TRANSFER, "Wexly Transfer Manager"},
      {"Library\\~UnclassifiedFolder", APP_MODE_LIBRARY, "All Items - Wexly Library"},
      {"~DeletedContents", APP_MODE_BOTH, "Recycle Bin - Wexly Library"},
      {"~UnclassifiedFolder\\Shop", APP_MODE_LIBRARY, "~UnclassifiedFolder\\Shop - Wexly Library"},
      {"Library2", APP_MODE_LIBRARY, "Library2 - Wexly Library"},
  };
  for (const Case& c : cases) {
    // MakeWindowTitle is given only the path; the mode comes from the application object, so it
    // has to be set first.
    App()->m_wMode = (WORD)c.mode;
    EXPECT_STREQ(c.title, App()->MakeWindowTitle(c.path)) << c.path;
  }
}

TEST_F(LibAppWindow, AboutBoxShowsTheSettingsOfTheMode) {
  CWinApp* pApp = AfxGetApp();
  pApp->WriteProfileString("Settings", "CompanyName", "Shop Ltd.");
  pApp->WriteProfileString("Settings", "UserName", "Ann");
  pApp->WriteProfileString("Settings", "ProductVersion_Lib", "2.0 L");
  pApp->WriteProfileString("Settings", "ProductVersion_Trn", "2.0 T");
  // The version text follows the mode, and the combined mode must show the library's version;
  // company and user stay the same in all three.
  for (auto [mode, version] : {std::pair<int, const char*>{APP_MODE_TRANSFER, "2.0 T"},
                               {APP_MODE_LIBRARY, "2.0 L"},
                               {APP_MODE_BOTH, "2.0 L"}}) {
    App()->m_wMode = (WORD)mode;
    CAboutDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LIB_ABOUT, NULL));
    CString s;
    dlg.GetDlgItemText(IDC_ABOUT_VERSION, s);
    EXPECT_STREQ(version, s) << "mode " << mode;
    dlg.GetDlgItemText(IDC_ABOUT_COMPANY, s);
    EXPECT_STREQ("Shop Ltd.", s);
    dlg.GetDlgItemText(IDC_ABOUT_USER, s);
    EXPECT_STREQ("Ann", s);
    dlg.DestroyWindow();
  }
}

TEST(LibEtchedFrames, PairsOfSystemColoursFromTheOutside) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(20, 20, 1, 32, NULL));
  CBitmap* pOld = dc.SelectObject(&bitmap);
  // Not white, but a colour the system palette is unlikely to hold, so that an undrawn pixel can
  // be told from a drawn one.
  const COLORREF white = RGB(1, 2, 3);
  struct Case {
    int count;
    // Two colours make a frame, and an odd one left over makes one more: a count of 5 gives 3
    // frames, the last with colors[4] on both edges because index 5 is outside the count. Zero and
    // negative counts draw nothing.
    int frames;  // frames drawn
  } cases[] = {{6, 3}, {5, 3}, {2, 1}, {0, 0}, {-1, 0}};
  const int colors[6] = {COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                         COLOR_BTNSHADOW,   COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME};
  for (const Case& c : cases) {
    dc.FillSolidRect(0, 0, 20, 20, white);
    // A rectangle's right and bottom lie outside it, so this one covers pixels 1 to 18: frame i is
    // found at 1 + i and 18 - i, the third one at 3 and 16.
    DrawEtchedFrames(&dc, CRect(1, 1, 19, 19), colors, c.count);
    // Looks one place further in than the three frames drawn at most, so a surplus fourth frame
    // fails the test.
    for (int i = 0; i < 4; i++) {
      // Top-left edge in the pair's first colour, bottom-right in its second.
      const COLORREF tl = i < c.frames ? ::GetSysColor(colors[2 * i]) : white;
      const COLORREF br = i < c.frames ? ::GetSysColor(colors[2 * i + 1 < c.count ? 2 * i + 1 : 2 * i]) : white;
      EXPECT_EQ(tl, dc.GetPixel(1 + i, 10)) << "count " << c.count << " frame " << i;
      EXPECT_EQ(tl, dc.GetPixel(10, 1 + i)) << "count " << c.count << " frame " << i;
      EXPECT_EQ(br, dc.GetPixel(18 - i, 10)) << "count " << c.count << " frame " << i;
      EXPECT_EQ(br, dc.GetPixel(10, 18 - i)) << "count " << c.count << " frame " << i;
    }
  }
  // The bitmap is destroyed before the device context, and GDI does not delete a bitmap that is
  // still selected.
  dc.SelectObject(pOld);
}

TEST_F(LibAppWindow, ALabelTooWideForItsButtonSizesTheButton) {
  OpenFrame(APP_MODE_LIBRARY);
  CCntToolBar& bar = Frame()->GetToolBar();
  // "Open" fits; the long text of string 1922 does not.
  bar.AddButton(2, 41001, IDS_LIB_TB_OPEN);
  bar.AddButton(2, 41002, IDS_LIB_SUSPEND_REFUSED);
  bar.AddButton(2, 41003, 9999);  // no text: no measuring
  auto style = [&](UINT id) {
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STYLE;
    bar.SendMessage(TB_GETBUTTONINFOA, id, (LPARAM)&info);
    return info.fsStyle;
  };
  EXPECT_EQ(BTNS_SHOWTEXT, style(41001));
  EXPECT_EQ(BTNS_SHOWTEXT | BTNS_AUTOSIZE, style(41002));
  EXPECT_EQ(BTNS_SHOWTEXT, style(41003));
  EXPECT_EQ(BTNS_SHOWTEXT | BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN, style(ID_LIB_VIEW_STYLE_MENU));
  // A label that sizes its own button must leave the common button size alone.
  EXPECT_EQ(CSize(90, 60), bar.GetButtonSize());  // 40 x 40 pictures
}

TEST_F(LibAppWindow, LibraryChangedReReadsTheIndexAndKeepsTheSort) {
  OpenFrame(APP_MODE_LIBRARY);
  CContMgrDoc* pDoc = GetContMgrDoc();
  ASSERT_NE(nullptr, pDoc);
  const std::string files = Work() + "\\files";
  ASSERT_TRUE(pDoc->AddNewFile(NewFile(files, "b.txt").c_str(), "~UnclassifiedFolder"));
  Tree()->SelectFolderByPath("~UnclassifiedFolder");
  List()->RefreshList(-1, TRUE, TRUE);
  // The second command on the same column turns the order round. Descending differs both from
  // ascending and from the order of adding (b, a, c), so the final check shows whether the sort
  // was kept.
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL0);  // names, ascending
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL0);  // descending
  // Another program (the editor) adds a row through an index of its own.
  {
    CContMgrDoc other;
    other.OpenLibrary();
    ASSERT_TRUE(other.IsLibraryOpen());
    ASSERT_TRUE(other.AddNewFile(NewFile(files, "a.txt").c_str(), "~UnclassifiedFolder"));
    ASSERT_TRUE(other.AddNewFile(NewFile(files, "c.txt").c_str(), "~UnclassifiedFolder"));
    other.CloseLibrary();
  }
  // Sent, not posted: the handler has finished when the call returns, so the rows can be read at
  // once.
  Frame()->SendMessage(WM_WX_LIBRARYCHANGED_MSG);
  std::string names;
  for (int i = 0; i < List()->GetListCtrl().GetItemCount(); i++)
    names += (LPCTSTR)List()->GetItemName(i) + std::string(" ");
  EXPECT_EQ("c.txt b.txt a.txt ", names);
  EXPECT_EQ(0, List()->GetListCtrl().GetSelectedCount());
}
