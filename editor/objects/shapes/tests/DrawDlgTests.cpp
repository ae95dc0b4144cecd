// The line and fill page run headless: the fill and texture lists clear each
// other, a width the list lacks is inserted, the line ends follow the pen
// style and each other, the stamp-sheet restrictions and the width texts.
#include <gtest/gtest.h>

#include <functional>

#include "editor/objects/shapes/DrawDlg.h"
#include "editor/ui/LengthUnit.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// A test's steps, run with the handle of the active page while the sheet is open.
typedef std::function<void(HWND)> PageScript;

// Called by the modal dialog hook once the sheet is up. It runs the script and presses OK.
void RunScript(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  (*(PageScript*)pCtx)(pSheet->GetActivePage()->m_hWnd);
  pSheet->PressButton(PSBTN_OK);
  // A page that refuses OK leaves the sheet open. Cancel then ends DoModal, so the test fails on
  // the result instead of hanging.
  if (pSheet->SendMessage(PSM_GETCURRENTPAGEHWND) != 0) pSheet->PressButton(PSBTN_CANCEL);
}

// Shows the page on a sheet of its own and returns DoModal's result. The hook holds the address of
// the local script, so it is taken out again before returning.
INT_PTR RunPage(CDrawDlg& page, PageScript script) {
  CWxPropertySheet sheet("Line");
  sheet.AddPage(&page);
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
  const INT_PTR n = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

// Picks a list entry by its item data, since the positions differ with the pen width and the sheet
// flags. CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand; without it the page
// would not react. The notification goes out even when no entry matches.
void Choose(HWND h, int nID, int nData) {
  HWND hList = ::GetDlgItem(h, nID);
  const int n = (int)::SendMessageA(hList, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i)
    if ((int)::SendMessageA(hList, CB_GETITEMDATA, i, 0) == nData) ::SendMessageA(hList, CB_SETCURSEL, i, 0);
  ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), (LPARAM)hList);
}

std::vector<int> Items(HWND h, int nID) {
  std::vector<int> v;
  const int n = (int)::SendDlgItemMessageA(h, nID, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) v.push_back((int)::SendDlgItemMessageA(h, nID, CB_GETITEMDATA, i, 0));
  return v;
}

// The item data of the selected entry, or -1 when nothing is selected.
int Selected(HWND h, int nID) {
  const int n = (int)::SendDlgItemMessageA(h, nID, CB_GETCURSEL, 0, 0);
  return n < 0 ? -1 : (int)::SendDlgItemMessageA(h, nID, CB_GETITEMDATA, n, 0);
}

// Fixes the locale to US English, as the width texts depend on its decimal separator, and puts the
// old one back afterwards.
class DrawDlgTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_oldLcid = CLengthUnit::GetLocale();
    CLengthUnit::SetLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
  }
  void TearDown() override {
    CLengthUnit::SetLocale(m_oldLcid);
    EdProfileTest::TearDown();
  }
  LCID m_oldLcid = 0;
};

}  // namespace

// The width 15 is not among the standard entries and appears in its place between 12 and 18.
// Choosing a fill resets the texture to 0. The fill's item data is one above the stored pattern
// number, so entry 5 comes back as lbHatch 4.
TEST_F(DrawDlgTest, PatternAfterTextureAndInsertedWidth) {
  CDrawDlg page;
  page.m_logbrush.lbStyle = BS_DIBPATTERN;
  page.m_logbrush.lbHatch = 7;
  page.m_nPenWidth = 15;
  page.m_logpen.lopnStyle = 6;
  std::vector<int> widths;
  int nTextureAfter = -1;
  EXPECT_EQ(IDOK, RunPage(page, [&](HWND h) {
              widths = Items(h, IDC_DRAW_PEN_WIDTH);
              Choose(h, IDC_DRAW_FILL, 5);
              nTextureAfter = Selected(h, IDC_DRAW_TEXTURE);
            }));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 6, 9, 12, 15, 18, 24}), widths);
  EXPECT_EQ(0, nTextureAfter);
  EXPECT_EQ((UINT)BS_PATTERN, page.m_logbrush.lbStyle);
  EXPECT_EQ(4u, (UINT)page.m_logbrush.lbHatch);
  EXPECT_EQ(15, page.m_nPenWidth);
  EXPECT_TRUE(page.m_bChanged);
}

// Making the begin round leaves the arrowhead 19 at the end alone, whereas a plain end makes a
// round begin plain too.
TEST_F(DrawDlgTest, LineEndsFollowStyleAndEachOther) {
  CDrawDlg page;
  page.m_logpen.lopnStyle = 6;
  page.m_nArrowBegin = 0;
  page.m_nArrowEnd = 19;
  BOOL bEndsOn = FALSE, bEndsOff = TRUE;
  int nEndAfterRound = -1, nBeginAfterPlain = -1;
  EXPECT_EQ(IDOK, RunPage(page, [&](HWND h) {
              bEndsOn = ::IsWindowEnabled(::GetDlgItem(h, IDC_DRAW_ARROW_BEGIN));
              Choose(h, IDC_DRAW_ARROW_BEGIN, 1);  // round: the arrowhead at the end stays
              nEndAfterRound = Selected(h, IDC_DRAW_ARROW_END);
              Choose(h, IDC_DRAW_ARROW_END, 1);
              Choose(h, IDC_DRAW_ARROW_END, 0);  // plain: the round begin follows
              nBeginAfterPlain = Selected(h, IDC_DRAW_ARROW_BEGIN);
              // This pen style allows no line ends, so their list is disabled.
              Choose(h, IDC_DRAW_PEN_STYLE, 5);
              bEndsOff = ::IsWindowEnabled(::GetDlgItem(h, IDC_DRAW_ARROW_BEGIN));
            }));
  EXPECT_TRUE(bEndsOn);
  EXPECT_EQ(19, nEndAfterRound);
  EXPECT_EQ(0, nBeginAfterPlain);
  EXPECT_FALSE(bEndsOff);
  EXPECT_EQ(5u, page.m_logpen.lopnStyle);
}

// The sheet flags cut the three lists down. The pattern 40 set beforehand is still offered, as
// entry 41, and survives OK unchanged.
TEST_F(DrawDlgTest, StampSheetRestrictsTheLists) {
  CDrawDlg page;
  page.m_wSheetFlags = 3;
  page.m_logbrush.lbStyle = BS_PATTERN;
  page.m_logbrush.lbHatch = 40;
  page.m_logpen.lopnStyle = 2;
  std::vector<int> fills, textures, styles;
  EXPECT_EQ(IDOK, RunPage(page, [&](HWND h) {
              fills = Items(h, IDC_DRAW_FILL);
              textures = Items(h, IDC_DRAW_TEXTURE);
              styles = Items(h, IDC_DRAW_PEN_STYLE);
            }));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 41}), fills);
  EXPECT_EQ((std::vector<int>{0, 1, 3, 5, 6, 7, 9, 10, 12, 15, 17}), textures);
  EXPECT_EQ((std::vector<int>{5, 6, 2}), styles);
  EXPECT_EQ(40u, (UINT)page.m_logbrush.lbHatch);
}

// Widths count in quarter points, so 15 gives 3.75. Trailing zeros are dropped: 6 gives 1.5 and 4
// gives 1.
TEST_F(DrawDlgTest, PenWidthTexts) {
  CString strFormat;
  strFormat.LoadString(IDS_UNIT_POINT);
  const struct {
    int q;
    const char* psz;
  } cases[] = {{4, "1"}, {15, "3.75"}, {6, "1.5"}, {1, "0.25"}, {24, "6"}};
  for (const auto& c : cases) {
    CString strWant;
    strWant.Format(strFormat, c.psz);
    EXPECT_STREQ(strWant, FormatPenWidth(c.q)) << c.q;
  }
  // FormatPenWidth follows the locale in force at the call, so the same width now has a decimal
  // comma.
  CLengthUnit::SetLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
  CString strWant;
  strWant.Format(strFormat, "3,75");
  EXPECT_STREQ(strWant, FormatPenWidth(15));
}
