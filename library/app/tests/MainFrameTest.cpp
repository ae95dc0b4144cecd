// The main window: pane sizes and placement from "Layout Settings", the
// menus and tool bar of each mode, the list's view style per mode and the
// sort commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/app/tests/AppFrameFixture.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

namespace {

const char* kSection = LIBRARY_LAYOUT_SECTION;

// A window placement the frame reads: normal rectangle (100, 80)-(900, 680).
void StorePlacement(UINT nShow) {
  CString s;
  s.Format("0,%u,-1,-1,-1,-1,100,80,900,680", nShow);
  AfxGetApp()->WriteProfileString(kSection, "WindowPos", s);
}

std::string ButtonIds(CToolBar& bar) {
  std::string s;
  const int n = (int)bar.SendMessage(TB_BUTTONCOUNT);
  for (int i = 0; i < n; i++) {
    TBBUTTON b = {};
    bar.SendMessage(TB_GETBUTTON, i, (LPARAM)&b);
    if (i > 0) s += ",";
    s += std::to_string(b.idCommand);
  }
  return s;
}

}  // namespace

class LibMainFrame : public AppFrameTest {};

TEST_F(LibMainFrame, PaneSizesFallBackWhenStoredBelowOne) {
  struct Case {
    int barX, barY;  // stored values; INT_MIN: none stored
    int wantX, wantY;
  } cases[] = {
      {0, 0, 200, 300},
      {-7, -1, 200, 300},
      {150, 120, 150, 120},
      {INT_MIN, INT_MIN, -1, -1},  // a quarter of the client width, half its height
  };
  for (const Case& c : cases) {
    CWinApp* pApp = AfxGetApp();
    HKEY hSection = pApp->GetSectionKey(kSection);
    ::RegDeleteTreeA(hSection, NULL);
    ::RegCloseKey(hSection);
    StorePlacement(SW_SHOWNORMAL);
    if (c.barX != INT_MIN) pApp->WriteProfileInt(kSection, "BarX", c.barX);
    if (c.barY != INT_MIN) pApp->WriteProfileInt(kSection, "BarY", c.barY);
    OpenFrame(APP_MODE_LIBRARY);
    CRect rc;
    Frame()->GetClientRect(&rc);
    const int wantX = c.wantX >= 0 ? c.wantX : rc.Width() / 4;
    const int wantY = c.wantY >= 0 ? c.wantY : rc.Height() / 2;
    EXPECT_EQ(wantX, Frame()->GetBarX()) << c.barX;
    EXPECT_EQ(wantY, Frame()->GetBarY()) << c.barY;
    int cx = 0, cy = 0, nMin = 0;
    Frame()->GetOuterSplitter().GetColumnInfo(0, cx, nMin);
    Frame()->GetInnerSplitter().GetRowInfo(0, cy, nMin);
    EXPECT_EQ(wantX, cx) << c.barX;
    EXPECT_EQ(wantY, cy) << c.barY;
    CloseFrame();
    // Closing writes back what the panes show.
    EXPECT_EQ(wantX, (int)pApp->GetProfileInt(kSection, "BarX", 0));
    EXPECT_EQ(wantY, (int)pApp->GetProfileInt(kSection, "BarY", 0));
  }
}

TEST_F(LibMainFrame, AHiddenPreviewKeepsTheListHeightOfItsLastShowing) {
  CWinApp* pApp = AfxGetApp();
  StorePlacement(SW_SHOWNORMAL);
  pApp->WriteProfileInt(kSection, "BarY", 200);
  OpenFrame(APP_MODE_LIBRARY);
  ASSERT_TRUE(Frame()->IsPreviewShown());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_VIEW_PREVIEW);
  EXPECT_FALSE(Frame()->IsPreviewShown());
  EXPECT_TRUE(Frame()->GetInnerSplitter().IsLowerPaneHidden());
  CloseFrame();
  EXPECT_EQ(200, (int)pApp->GetProfileInt(kSection, "BarY", 0));
  EXPECT_EQ(0, (int)pApp->GetProfileInt(kSection, "Preview", 1));
  // Opened again: the preview stays hidden until it is shown, then at 200.
  OpenFrame(APP_MODE_LIBRARY);
  EXPECT_TRUE(Frame()->GetInnerSplitter().IsLowerPaneHidden());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_VIEW_PREVIEW);
  EXPECT_FALSE(Frame()->GetInnerSplitter().IsLowerPaneHidden());
  int cy = 0, nMin = 0;
  Frame()->GetInnerSplitter().GetRowInfo(0, cy, nMin);
  EXPECT_EQ(200, cy);
}

TEST_F(LibMainFrame, MaximisedPlacementIsRestoredWithItsNormalRectangle) {
  StorePlacement(SW_SHOWMAXIMIZED);
  OpenFrame(APP_MODE_TRANSFER);
  EXPECT_TRUE(Frame()->IsZoomed());
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof(wp);
  ASSERT_TRUE(Frame()->GetWindowPlacement(&wp));
  EXPECT_EQ(CRect(100, 80, 900, 680), CRect(wp.rcNormalPosition));
  CloseFrame();
  WINDOWPLACEMENT stored = {};
  ASSERT_TRUE(CMainFrame::ParseWindowPos(AfxGetApp()->GetProfileString(kSection, "WindowPos", ""), stored));
  EXPECT_EQ((UINT)WPF_RESTORETOMAXIMIZED, stored.flags);
  EXPECT_EQ((UINT)SW_SHOWMAXIMIZED, stored.showCmd);
  EXPECT_EQ(CRect(100, 80, 900, 680), CRect(stored.rcNormalPosition));

  // A malformed value leaves the default rectangle and a normal window.
  AfxGetApp()->WriteProfileString(kSection, "WindowPos", "2,3,-1,-1,-1,-1,100,80,900");
  OpenFrame(APP_MODE_TRANSFER);
  EXPECT_FALSE(Frame()->IsZoomed());
}

TEST_F(LibMainFrame, MenusAndToolBarFollowTheMode) {
  // File menu: open, [send, receive], [restore, backup], add files,
  // [print with dialog], print, exit.
  const std::string file1 = "57601,0,10105,0,20037,57607,0,57665";
  const std::string file2 = "57601,0,10100,10101,0,10103,10104,0,10105,57607,0,57665";
  const std::string file3 = "57601,0,10100,10101,0,10103,10104,0,10105,0,20037,57607,0,57665";
  struct Case {
    int mode;
    std::string file, tools, buttons;
  } cases[] = {
      {APP_MODE_TRANSFER, file2, "10120,0,10106,0,20052", "10100,10101,10102,10120,57636,20017"},
      {APP_MODE_LIBRARY, file1, "20052", "10102,57607,57636,20017"},
      {APP_MODE_BOTH, file3, "10120,0,10106,0,20052", "10100,10101,10102,57607,10120,57636,20017"},
      {APP_MODE_TRANSFER, file2, "10120,0,10106,0,20052", "10100,10101,10102,10120,57636,20017"},
      {APP_MODE_LIBRARY, file1, "20052", "10102,57607,57636,20017"},
  };
  OpenFrame(APP_MODE_TRANSFER);
  for (const Case& c : cases) {
    Frame()->SetMode(c.mode);
    CMenu* pBar = Frame()->GetMenu();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(c.file, MenuIds(pBar->GetSubMenu(0))) << "mode " << c.mode;
    EXPECT_EQ(c.tools, MenuIds(pBar->GetSubMenu(3))) << "mode " << c.mode;
    CCntToolBar& bar = Frame()->GetToolBar();
    EXPECT_EQ(c.buttons, ButtonIds(bar)) << "mode " << c.mode;
    // The printer label and filter box: only on the Transfer Manager side,
    // right of the last button.
    const BOOL bTransfer = (c.mode & APP_MODE_TRANSFER) != 0;
    EXPECT_EQ(bTransfer, bar.GetPrinterLabel().IsWindowVisible()) << "mode " << c.mode;
    EXPECT_EQ(bTransfer, bar.GetPrinterFilter().IsWindowVisible()) << "mode " << c.mode;
    if (bTransfer) {
      CRect rcLast, rcBox;
      bar.SendMessage(TB_GETITEMRECT, bar.SendMessage(TB_BUTTONCOUNT) - 1, (LPARAM)&rcLast);
      bar.GetPrinterFilter().GetWindowRect(&rcBox);
      bar.ScreenToClient(&rcBox);
      EXPECT_GE(rcBox.left, rcLast.right) << "mode " << c.mode;
    } else {
      EXPECT_EQ(0, bar.GetPrinterFilter().GetCurSel());
    }
    // The window's title names the mode.
    CString strTitle, strName;
    Frame()->GetWindowText(strTitle);
    strName.LoadString(c.mode == APP_MODE_TRANSFER ? IDS_LIB_APPNAME_TRANSFER : IDS_LIB_APPNAME_LIBRARY);
    EXPECT_STREQ(strName, App()->m_pszAppName);
  }
}

// A click into the contents list makes it the active view: the caption
// keeps the folder's path and the program's name; the document's own title
// ("Untitled") never shows.
TEST_F(LibMainFrame, ActivatingTheContentsListKeepsTheCaption) {
  OpenFrame(APP_MODE_LIBRARY);
  CString strBefore, strAfter;
  Frame()->GetWindowText(strBefore);
  ASSERT_FALSE(strBefore.IsEmpty());
  Frame()->SetActiveView(List());
  Frame()->OnUpdateFrameTitle(TRUE);
  Frame()->GetWindowText(strAfter);
  EXPECT_STREQ(strBefore, strAfter);
  EXPECT_EQ(-1, strAfter.Find("Untitled"));
}

TEST_F(LibMainFrame, EachModeKeepsItsOwnViewStyle) {
  OpenFrame(APP_MODE_TRANSFER);
  Frame()->SetMode(APP_MODE_LIBRARY);
  EXPECT_EQ(1, (int)List()->GetDisplayStyle());  // large icons by default
  Frame()->SendMessage(WM_COMMAND, ID_LIB_VIEW_THUMBNAILS);
  EXPECT_EQ(0, (int)List()->GetDisplayStyle());
  Frame()->SetMode(APP_MODE_TRANSFER);
  EXPECT_EQ(4, (int)List()->GetDisplayStyle());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_VIEW_THUMBNAILS + 3);
  Frame()->SetMode(APP_MODE_LIBRARY);
  EXPECT_EQ(0, (int)List()->GetDisplayStyle());
  Frame()->SetMode(APP_MODE_TRANSFER);
  EXPECT_EQ(3, (int)List()->GetDisplayStyle());
}

TEST_F(LibMainFrame, SortCommandsStoreOneColumnAndMayOrderByAnother) {
  OpenFrame(APP_MODE_LIBRARY);
  CContMgrDoc* pDoc = GetContMgrDoc();
  ASSERT_NE(nullptr, pDoc);
  // Three items whose names and sizes sort differently.
  const std::string files = Work() + "\\files";
  for (auto [name, size] : std::vector<std::pair<const char*, int>>{{"b.txt", 3000}, {"c.txt", 10}, {"a.txt", 1500}})
    ASSERT_TRUE(pDoc->AddNewFile(NewFile(files, name, std::string(size, 'x')).c_str(), "~UnclassifiedFolder"));
  Tree()->SelectFolderByPath("~UnclassifiedFolder");
  List()->ShowStyle(CONTENTS_STYLE_DETAILS, FALSE);
  List()->RefreshList(-1, TRUE, TRUE);
  auto names = [&]() {
    std::string s;
    for (int i = 0; i < List()->GetListCtrl().GetItemCount(); i++)
      s += (LPCTSTR)List()->GetItemName(i) + std::string(" ");
    return s;
  };
  const std::string source = names();
  ASSERT_EQ(3u, source.size() / 6) << source;

  // 20006 stores column 0 (ascending) and orders by column 6, which a library
  // folder does not have: the order stays. The next refill orders by column 0.
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_SIXTH);
  EXPECT_EQ(0, List()->GetSortColumn());
  EXPECT_EQ(1, List()->GetSortDirection());
  EXPECT_EQ(source, names());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_REFRESH);
  EXPECT_EQ("a.txt b.txt c.txt ", names());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_SIXTH);
  EXPECT_EQ(-1, List()->GetSortDirection());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_REFRESH);
  EXPECT_EQ("c.txt b.txt a.txt ", names());

  // After 10111 (column 0, ascending) the first 20006 already descends.
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL1);  // stores column 1
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL0);
  EXPECT_EQ("a.txt b.txt c.txt ", names());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_SIXTH);
  EXPECT_EQ(0, List()->GetSortColumn());
  EXPECT_EQ(-1, List()->GetSortDirection());

  // 10108 toggles on the size column (library column 1).
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL1);
  EXPECT_EQ("c.txt a.txt b.txt ", names());
  EXPECT_EQ(1, List()->GetSortColumn());
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL1);
  EXPECT_EQ("b.txt a.txt c.txt ", names());
  // A row without toggling keeps the stored column and order.
  Frame()->SendMessage(WM_COMMAND, ID_LIB_SORT_COL2);
  EXPECT_EQ(1, List()->GetSortColumn());
  EXPECT_EQ(-1, List()->GetSortDirection());
}

TEST_F(LibMainFrame, SortMenuFollowsTheSelectedFolderSide) {
  OpenFrame(APP_MODE_BOTH);
  // (Entry 20006 is the tree's: present only while the search results are
  // selected.)
  auto sortIds = [&]() {
    CMenu* pView = Frame()->GetMenu()->GetSubMenu(2);
    std::string s = MenuIds(pView ? pView->GetSubMenu(12) : NULL);
    const size_t at = s.find("20006,");
    return at == std::string::npos ? s : s.erase(at, 6);
  };
  Tree()->SelectFolderByPath("~UnclassifiedFolder");
  Frame()->AdaptSortMenu();
  EXPECT_EQ("20001,20002,20003,20005,20000,10108,20004,10110", sortIds());
  CContMgrDoc* pDoc = GetContMgrDoc();
  ASSERT_FALSE(Tree()->GetTransferRootItem().IsEmpty());
  Tree()->GetTreeCtrl().SelectItem(Tree()->GetTransferRootItem().GetHandle());
  ASSERT_EQ(pDoc->GetTransferRoot(), Tree()->GetCurrentFolder());
  Frame()->AdaptSortMenu();
  EXPECT_EQ("20001,20002,20003,20005,10111,10108,10109,20004,10112,20000", sortIds());
}
