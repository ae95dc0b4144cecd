// The font page: its values (size texts, the automatic text, the face
// fallbacks) and the page itself run headless in a sheet.
#include <gtest/gtest.h>

#include <functional>

#include "editor/text/FontDlg.h"
#include "editor/text/FontList.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/LengthUnit.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// Tests a font property page in two ways: by setting its members and reading formats back through
// its getters, and by running it in a modal property sheet without a user. For the second way,
// RunPage installs RunScript as the modal hook and starts the sheet; the hook calls the test's
// lambda on the live controls and then closes the sheet. The lambdas copy control states into
// captured locals, and the expectations run after the sheet has closed. The fixture fixes the
// locale and makes the font panel before each test.
class FontDlgTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    m_oldLcid = CLengthUnit::GetLocale();
    // Size texts such as "13.2" are compared literally, so the decimal separator must not depend
    // on the machine's locale.
    CLengthUnit::SetLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    MakePanel();
  }
  void TearDown() override {
    // The locale is static state, so without this it would carry over into later tests.
    CLengthUnit::SetLocale(m_oldLcid);
    FontTest::TearDown();
  }
  static FONT_FORMAT Face(const char* pszFace, int nStyleBits = 0) {
    FONT_FORMAT ff;
    ff.SelectStyle(pszFace, nStyleBits);
    return ff;
  }
  LCID m_oldLcid = 0;
};

// Modal hook. pCtx is the address of the caller's std::function, not a copy, so that object must
// outlive DoModal.
void RunScript(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  (*(std::function<void(CPropertySheet*)>*)pCtx)(pSheet);
  pSheet->PressButton(PSBTN_OK);
  // A page that refuses OK leaves the sheet open with a current page. Cancel then ends the modal
  // loop, and the caller sees a result other than IDOK instead of a hang.
  if (pSheet->SendMessage(PSM_GETCURRENTPAGEHWND) != 0) pSheet->PressButton(PSBTN_CANCEL);
}

// The script is taken by value, so the copy whose address goes to the hook lives until DoModal has
// returned.
INT_PTR RunPage(CPropertyPage* pPage, std::function<void(CPropertySheet*)> script) {
  CWxPropertySheet sheet("Font");
  sheet.AddPage(pPage);
  // A WM_QUIT left in the queue would end the sheet's modal loop before the script had done its
  // work.
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
  const INT_PTR n = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

// With no selection, CB_GETCURSEL gives -1; CB_GETLBTEXT then fails and the empty buffer is
// returned. The message carries no buffer length, so entries must fit in 128 bytes with their
// terminator.
CString ListText(HWND hPage, int nID, int nIndex) {
  char sz[128] = "";
  ::SendDlgItemMessageA(hPage, nID, CB_GETLBTEXT, nIndex, (LPARAM)sz);
  return sz;
}

}  // namespace

TEST_F(FontDlgTest, SizeTextsThroughBothGetters) {
  CFontDlg page;
  FONT_FORMAT ff = Face("WXT Quad", FONTSTYLE_BOLD);
  ff.SetSize(132);
  ff.nUnderline = 2;
  ff.crColor = RGB(1, 2, 3);
  page.SetFontFormat(ff);
  EXPECT_STREQ("13.2", page.m_strSize);
  EXPECT_TRUE(page.m_bSingleByteFace);
  EXPECT_STREQ("Bold", page.m_strStyle);
  // Sizes are held in tenths of a point: "13.2" gives 132 and "72" gives 720. Zero and empty text
  // both end at 10, which is one point.
  const struct {
    const char* pszSize;
    int nSize;
  } cases[] = {{"13.2", 132}, {"0", 10}, {"", 10}, {"72", 720}};
  for (const auto& c : cases) {
    page.m_strSize = c.pszSize;
    // Fresh records in each round, so a value left from the previous size cannot satisfy the
    // checks.
    FONT_FORMAT a, b;
    page.GetFontFormat(a);
    page.GetSingleByteFontFormat(b);
    EXPECT_EQ(c.nSize, a.nPointSize) << c.pszSize;
    EXPECT_EQ(c.nSize, b.nPointSize) << c.pszSize;
    EXPECT_STREQ("WXT Quad", a.lf.lfFaceName);
    EXPECT_STREQ("Bold", b.szStyle);
    EXPECT_EQ(FONTSTYLE_BOLD, (int)a.nStyleFlags);
    EXPECT_EQ(2, a.nUnderline);
    EXPECT_EQ(RGB(1, 2, 3), b.crColor);
  }
  // The automatic size: 11 points from both, reported automatic.
  page.m_strSize = page.m_strAuto;
  FONT_FORMAT a, b;
  page.GetFontFormat(a);
  page.GetSingleByteFontFormat(b);
  EXPECT_EQ(110, a.nPointSize);
  EXPECT_EQ(110, b.nPointSize);
  // The flag follows from the size text being the automatic one; SetMixedFlags is not called here.
  EXPECT_EQ(FONTDLG_MIXED_SIZE, page.GetMixedFlags());
  // Lines not applied stay the owner's.
  page.m_bUnderlineApplied = FALSE;
  FONT_FORMAT keep;
  // Differs from the 2 the page holds, so an overwrite would show.
  keep.nUnderline = 1;
  page.GetFontFormat(keep);
  EXPECT_EQ(1, keep.nUnderline);
}

TEST_F(FontDlgTest, UninstalledFaceFallsBack) {
  CFontDlg page;
  FONT_FORMAT ff = Face("WXT Duo");
  page.SetFontFormat(ff);
  page.m_strSBFace = "No Such Face";
  // Assigning m_strSBFace directly does not refill the style list, so it is looked up again here.
  // An empty list is what sends the getter to its fallbacks.
  FindFamilyStyles(page.m_strSBFace, page.m_SBStyles, -1);
  EXPECT_EQ(0, page.m_SBStyles.GetSize());
  // Multi-byte styles present: their face.
  page.SetMultiByteFace(Face("WXT Slant"));
  FONT_FORMAT out;
  page.GetFontFormat(out);
  EXPECT_STREQ("WXT Slant", out.lf.lfFaceName);
  // Neither: the font panel's format.
  page.m_MBStyles.RemoveAll();
  FONT_FORMAT panel;
  GetFontPanel()->GetFontFormat(panel);
  page.GetFontFormat(out);
  // Before the last call, out still held "WXT Slant" from the previous step.
  EXPECT_STREQ(panel.lf.lfFaceName, out.lf.lfFaceName);
}

TEST_F(FontDlgTest, PageListsFacesStylesAndLines) {
  // The disabled multi-byte face list expected below depends on this mode being off.
  ASSERT_FALSE(g_bMultiByteMode);
  CFontDlg page;
  FONT_FORMAT ff = Face("WXT Quad", FONTSTYLE_ITALIC);
  ff.SetSize(132);
  ff.nEffect = FONTEFFECT_OUTLINE;
  ff.nStrikeOut = 1;
  page.SetSingleByteFace(ff);
  page.SetMultiByteFace(ff);
  page.SetFontFormat(ff);
  // Start values are the opposite of the expected ones, so a script that never ran fails the test.
  BOOL bMBEnabled = TRUE, bSizeEnabled = FALSE;
  int nStyles = 0, nLines = 0, nEffects = 0;
  CString strStyle, strSize, strEffect, strFace;
  // The script reads the opening state first and edits afterwards. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so the face change sends its own WM_COMMAND to make the page react. The
  // underline selection gets no such notification, so its new value reaches the page only if the
  // page reads the control itself.
  EXPECT_EQ(IDOK, RunPage(&page, [&](CPropertySheet* pSheet) {
              HWND h = pSheet->GetActivePage()->m_hWnd;
              bMBEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_FONT_MB_FACE));
              bSizeEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_FONT_SIZE));
              nStyles = (int)::SendDlgItemMessage(h, IDC_FONT_STYLE, CB_GETCOUNT, 0, 0);
              nLines = (int)::SendDlgItemMessage(h, IDC_FONT_STRIKEOUT, CB_GETCOUNT, 0, 0);
              nEffects = (int)::SendDlgItemMessage(h, IDC_FONT_EFFECT, CB_GETCOUNT, 0, 0);
              strStyle = ListText(h, IDC_FONT_STYLE, (int)::SendDlgItemMessage(h, IDC_FONT_STYLE, CB_GETCURSEL, 0, 0));
              strEffect =
                  ListText(h, IDC_FONT_EFFECT, (int)::SendDlgItemMessage(h, IDC_FONT_EFFECT, CB_GETCURSEL, 0, 0));
              char sz[64] = "";
              ::GetDlgItemTextA(h, IDC_FONT_SIZE, sz, sizeof(sz));
              strSize = sz;
              ::GetDlgItemTextA(h, IDC_FONT_SB_FACE, sz, sizeof(sz));
              strFace = sz;
              // Another face: its styles; the page keeps the style index.
              HWND hFace = ::GetDlgItem(h, IDC_FONT_SB_FACE);
              ::SendMessageA(hFace, CB_SETCURSEL, ::SendMessageA(hFace, CB_FINDSTRINGEXACT, -1, (LPARAM) "WXT Duo"), 0);
              ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_FONT_SB_FACE, CBN_SELCHANGE), (LPARAM)hFace);
              ::SetDlgItemTextA(h, IDC_FONT_SIZE, "18");
              ::SendDlgItemMessage(h, IDC_FONT_UNDERLINE, CB_SETCURSEL, 2, 0);
            }));
  EXPECT_FALSE(bMBEnabled);  // no multi-byte faces: every face in the first list
  EXPECT_TRUE(bSizeEnabled);
  EXPECT_EQ(4, nStyles);
  EXPECT_EQ(3, nLines);
  // One entry for each effect index from 0 to 7.
  EXPECT_EQ(8, nEffects);
  EXPECT_STREQ("Italic", strStyle);
  EXPECT_STREQ("Outline", strEffect);
  EXPECT_STREQ("13.2", strSize);
  EXPECT_STREQ("WXT Quad", strFace);
  EXPECT_TRUE(page.m_bChanged);
  FONT_FORMAT out;
  page.GetFontFormat(out);
  EXPECT_STREQ("WXT Duo", out.lf.lfFaceName);
  // The style index stays: WXT Duo's styles are regular, (synthetic) italic,
  // bold and bold italic.
  EXPECT_STREQ("Italic", out.szStyle);
  // The typed "18" becomes 180 tenths of a point.
  EXPECT_EQ(180, out.nPointSize);
  EXPECT_EQ(2, out.nUnderline);
  // The script left strikeout and effect alone, so these values have survived the trip into the
  // controls and back.
  EXPECT_EQ(1, out.nStrikeOut);
  EXPECT_EQ(FONTEFFECT_OUTLINE, out.nEffect);
}

TEST_F(FontDlgTest, ImportModeAndUnappliedSize) {
  CFontDlg page;
  page.m_bImportMode = TRUE;
  FONT_FORMAT ff = Face("WXT Solo");
  page.SetSingleByteFace(ff);
  page.SetFontFormat(ff);
  // The format has a definite size and style, yet with these flags both lists must show the
  // automatic text.
  page.SetMixedFlags(FONTDLG_MIXED_SIZE | FONTDLG_MIXED_STYLE);
  BOOL bUnderline = TRUE, bEffect = TRUE;
  CString strSize, strStyle;
  EXPECT_EQ(IDOK, RunPage(&page, [&](CPropertySheet* pSheet) {
              HWND h = pSheet->GetActivePage()->m_hWnd;
              bUnderline = ::IsWindowEnabled(::GetDlgItem(h, IDC_FONT_UNDERLINE));
              bEffect = ::IsWindowEnabled(::GetDlgItem(h, IDC_FONT_EFFECT));
              strSize = ListText(h, IDC_FONT_SIZE, (int)::SendDlgItemMessage(h, IDC_FONT_SIZE, CB_GETCURSEL, 0, 0));
              strStyle = ListText(h, IDC_FONT_STYLE, (int)::SendDlgItemMessage(h, IDC_FONT_STYLE, CB_GETCURSEL, 0, 0));
            }));
  EXPECT_FALSE(bUnderline);
  EXPECT_FALSE(bEffect);
  EXPECT_STREQ(page.m_strAuto, strSize);
  EXPECT_STREQ(page.m_strAuto, strStyle);
  // Closing with OK and no edits must not turn the mixed values into definite ones.
  EXPECT_EQ(FONTDLG_MIXED_SIZE | FONTDLG_MIXED_STYLE, page.GetMixedFlags());

  // A calendar's page: no size; the owner's size stays.
  CFontDlg cal;
  cal.SetFontFormat(ff);
  cal.m_bSizeApplied = FALSE;
  BOOL bSize = TRUE;
  EXPECT_EQ(IDOK, RunPage(&cal, [&](CPropertySheet* pSheet) {
              bSize = ::IsWindowEnabled(::GetDlgItem(pSheet->GetActivePage()->m_hWnd, IDC_FONT_SIZE));
            }));
  EXPECT_FALSE(bSize);
  FONT_FORMAT keep;
  // The page's own format has the default size of 132, so 345 afterwards can only be the caller's
  // value.
  keep.SetSize(345);
  cal.BuildFontFormat(keep, TRUE);
  EXPECT_EQ(345, keep.nPointSize);
}
