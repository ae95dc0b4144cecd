// The preview pane: text and pictures it shows, its zoom, the splitter that
// hides it, and the pop-up help path.
#include <gtest/gtest.h>

#include <algorithm>

#include "library/ui/tests/LibViewFixture.h"
#include "platform/wxlibres/ids_views.h"

namespace {

class PreviewPane : public LibViewTest {
 protected:
  // A 24-bit bitmap file of the given size, bytes laid out by hand.
  std::string MakeBmp(const std::string& name, int cx, int cy) {
    // Bitmap rows are padded to a multiple of four bytes: 96 pixels need 288 bytes and no padding,
    // while 5 pixels need 15 and take 16.
    const int stride = (cx * 3 + 3) & ~3;
    const int image = stride * cy;
    std::string b(54 + image, '\0');
    // Writes v with the lowest byte first, as the bitmap format stores it: 54 becomes 36 00 00 00
    // in hex.
    auto put32 = [&](int at, unsigned v) {
      for (int i = 0; i < 4; i++) b[at + i] = (char)((v >> (8 * i)) & 0xFF);
    };
    // Only the header fields that are not zero are written. The string's zero fill supplies the
    // others, among them the compression field, where zero means uncompressed.
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + image);
    put32(10, 54);
    put32(14, 40);
    put32(18, cx);
    put32(22, cy);
    b[26] = 1;
    b[28] = 24;
    put32(34, image);
    for (int i = 54; i < (int)b.size(); i++) b[i] = (char)0x80;
    return NewFile(Work() + "\\files", name, b);
  }
  static SIZE PictureSize(HBITMAP h) {
    BITMAP bm = {};
    ::GetObject(h, sizeof(bm), &bm);
    return {bm.bmWidth, bm.bmHeight};
  }
  BOOL Checked(UINT nID) { return (::GetMenuState(m_menu.GetSafeHmenu(), nID, MF_BYCOMMAND) & MF_CHECKED) != 0; }
};

TEST_F(PreviewPane, TextShowsItsFirst256Lines) {
  OpenFrame();
  std::string text;
  for (int i = 1; i <= 300; i++) text += "line " + std::to_string(i) + "\r\n";
  const std::string path = NewFile(Work() + "\\files", "long.txt", text);
  EXPECT_EQ(Res(IDS_LIB_PREVIEW_NONE), (LPCTSTR)Preview()->GetMessage());
  ASSERT_TRUE(Preview()->ShowFile(path.c_str(), "long.txt"));
  const std::string shown = (LPCTSTR)Preview()->GetText();
  // The 256 lines are joined by 255 line feeds: each CR LF became one LF and no line feed follows
  // the last line.
  EXPECT_EQ(255, std::count(shown.begin(), shown.end(), '\n'));
  EXPECT_EQ(0u, shown.find("line 1\nline 2\n"));
  EXPECT_EQ(shown.size() - 8, shown.rfind("line 256"));

  // A kind without preview leaves the text in place.
  const std::string pd3 = NewFile(Work() + "\\files", "data.pd3", "x");
  EXPECT_FALSE(Preview()->ShowFile(pd3.c_str(), "data.pd3"));
  EXPECT_EQ(shown, (LPCTSTR)Preview()->GetText());

  // An empty text file leaves nothing to show but the message.
  const std::string empty = NewFile(Work() + "\\files", "empty.txt", "");
  EXPECT_TRUE(Preview()->ShowFile(empty.c_str(), "empty.txt"));
  EXPECT_TRUE(Preview()->GetText().IsEmpty());
  EXPECT_EQ(NULL, Preview()->GetPicture());
}

TEST_F(PreviewPane, ZoomSetsThePictureSizeAndTheMenuMark) {
  OpenFrame();
  const std::string bmp = MakeBmp("p.bmp", 96, 96);
  // The zoom is set before a file is shown and must apply to the next picture: 96 * 150 / 100 =
  // 144.
  Preview()->SetZoom(150);
  ASSERT_TRUE(Preview()->ShowFile(bmp.c_str(), "p.bmp"));
  ASSERT_NE(nullptr, Preview()->GetPicture());
  EXPECT_EQ(144, PictureSize(Preview()->GetPicture()).cx);
  EXPECT_EQ(144, PictureSize(Preview()->GetPicture()).cy);
  EXPECT_TRUE(Checked(ID_LIB_ZOOM_50 + 4));
  // Changing the zoom resizes the picture already on show, without another ShowFile: 96 * 75 / 100
  // = 72.
  Preview()->SetZoom(75);
  EXPECT_EQ(72, PictureSize(Preview()->GetPicture()).cx);
  // 90 is not one of the fixed steps, so the mark moves to the "other" entry. The size is cut to
  // whole pixels: 96 * 90 / 100 = 86.4 gives 86.
  Preview()->SetZoom(90);
  EXPECT_TRUE(Checked(ID_LIB_ZOOM_OTHER));
  EXPECT_FALSE(Checked(ID_LIB_ZOOM_50 + 1));
  EXPECT_EQ(86, Preview()->GetPictureSize());
}

TEST_F(PreviewPane, HiddenPaneKeepsItsSplitterBar) {
  OpenFrame();
  CPreviewSplitterWnd& splitter = m_pFrame->m_inner;
  CRect upper;
  ASSERT_TRUE(splitter.GetPaneRect(0, 0, upper));
  // Two pixels below the upper pane lies the splitter bar. The hit code is taken while both panes
  // show and reused below, so that the refused tracking comes from the hidden pane and not from a
  // missed bar.
  const int ht = splitter.HitTest(CPoint(upper.left + 10, upper.bottom + 2));
  ASSERT_NE(0, ht);
  splitter.HideLowerPane();
  EXPECT_TRUE(splitter.IsLowerPaneHidden());
  splitter.StartTracking(ht);
  EXPECT_FALSE(splitter.IsTracking());
  // The caller passes the height of the upper row; giving the height measured at the start brings
  // back the first layout.
  splitter.ShowLowerPane(upper.Height());
  EXPECT_FALSE(splitter.IsLowerPaneHidden());
  int cy = 0, cyMin = 0;
  splitter.GetRowInfo(0, cy, cyMin);
  EXPECT_EQ(upper.Height(), cy);
}

TEST_F(PreviewPane, ContextMenuMarksTheZoomAndDropsEntriesOnTheTransferSide) {
  OpenFrame();
  Preview()->SetZoom(125);
  for (WORD wMode : {APP_MODE_LIBRARY, APP_MODE_TRANSFER}) {
    m_host.m_wMode = wMode;
    CMenu menu;
    ASSERT_TRUE(Preview()->PrepareContextMenu(menu));
    CMenu* pPopup = menu.GetSubMenu(0);
    const UINT nCount = pPopup->GetMenuItemCount();
    EXPECT_EQ(wMode == APP_MODE_LIBRARY ? 5u : 3u, nCount);
    // The zoom submenu is the last entry in both modes, so its position follows from the count: 4
    // of 5 entries or 2 of 3.
    CMenu* pZoom = pPopup->GetSubMenu((int)nCount - 1);
    ASSERT_NE(nullptr, pZoom);
    EXPECT_TRUE(pZoom->GetMenuState(ID_LIB_ZOOM_50 + 3, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(pZoom->GetMenuState(ID_LIB_ZOOM_50 + 2, MF_BYCOMMAND) & MF_CHECKED);
    menu.DestroyMenu();
  }
}

TEST(PopupHelpPath, LowerCaseWithThePopupTopic) {
  EXPECT_STREQ("c:\\app\\help.chm::/pop.txt", MakePopupHelpPath("C:\\App\\Help.CHM", TRUE));
  EXPECT_STREQ("C:\\App\\Help.CHM", MakePopupHelpPath("C:\\App\\Help.CHM", FALSE));
  // The pop-up path also swaps the .hlp extension for .chm, whereas with FALSE the path comes back
  // unchanged, case included.
  EXPECT_STREQ("c:\\app\\guide.chm::/pop.txt", MakePopupHelpPath("C:\\App\\Guide.hlp", TRUE));
}

}  // namespace
