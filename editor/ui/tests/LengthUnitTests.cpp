// Length texts, parsing and spin stepping in a pinned locale.
#include <gtest/gtest.h>

#include "editor/ui/AppSettings.h"
#include "editor/ui/LengthUnit.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

const LCID kEnglishUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
const LCID kGerman = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);

class LengthTest : public EdProfileTest {
 protected:
  // The locale and g_nLengthUnit outlive a test, so both are saved before the locale is pinned to
  // US English, on which the expected texts with "." and "," depend.
  void SetUp() override {
    EdProfileTest::SetUp();
    m_lcidOld = CLengthUnit::GetLocale();
    m_nUnitOld = g_nLengthUnit;
    CLengthUnit::SetLocale(kEnglishUS);
  }
  // Undoes SetUp in reverse: the shared settings go back first, then the base class takes down the
  // test profile.
  void TearDown() override {
    CLengthUnit::SetLocale(m_lcidOld);
    g_nLengthUnit = m_nUnitOld;
    EdProfileTest::TearDown();
  }
  LCID m_lcidOld = 0;
  int m_nUnitOld = 0;
};

}  // namespace

TEST_F(LengthTest, FormatsInEachUnit) {
  // Lengths are in 1/720 inch, the resolution passed below. Inches keep up to two decimals (765 /
  // 720 = 1.0625 gives "1.06") and points one (725 / 10 = 72.5). Millimetres are whole unless
  // bFine asks for a tenth: 720 gives "25" or "25.4".
  struct {
    int nUnit;
    int nLength;
    BOOL bWithUnit, bFine;
    const char* pszExpected;
  } cases[] = {
      {0, 720, FALSE, FALSE, "25"},   {1, 720, FALSE, FALSE, "1"},    {2, 720, FALSE, FALSE, "72"},
      {0, 720, TRUE, FALSE, "25 mm"}, {1, 720, TRUE, FALSE, "1 in"},  {2, 720, TRUE, FALSE, "72 pt"},
      {0, 720, FALSE, TRUE, "25.4"},  {1, 765, FALSE, FALSE, "1.06"}, {1, 756, FALSE, FALSE, "1.05"},
      {1, 792, FALSE, FALSE, "1.1"},  {2, 725, FALSE, FALSE, "72.5"}, {2, 720000, FALSE, FALSE, "72,000"},
      {0, -720, FALSE, FALSE, "-25"}, {0, 0, FALSE, FALSE, "0"},
  };
  for (const auto& c : cases) {
    CLengthUnit unit(c.nUnit, 720);
    EXPECT_STREQ(c.pszExpected, unit.FormatLengthText(c.nLength, c.bWithUnit, c.bFine)) << c.nUnit << " " << c.nLength;
  }
}

TEST_F(LengthTest, ParsesAgainstTheDefault) {
  // Millimetres are rounded (10 x 720 / 25.4 = 283.46 gives 283), while 0.98 inch is truncated
  // from 705.6. The number expected for "1e999" is 2147483647 / 25.4, so the limit applies after
  // the multiplication by 720 and before the division.
  struct {
    int nUnit;
    const char* pszText;
    int nDefault;
    int nExpected;
  } cases[] = {
      {0, "25", 0, 709},                                    // 25 x 720 / 25.4 rounded
      {0, "25 mm", 0, 709},                                 // the unit text is left out
      {1, "1", 720, 720},                                   // equal to the default's display value
      {1, "0.98", 709, 705},                                // 0.98 x 720 truncated, not the default
      {0, "", 123, 123},                                    // empty: the default
      {0, "abc", 123, 123},                                 // nothing numeric left
      {0, "   10", 0, 283},                                 // leading blanks
      {2, "1,234.5", 0, 12345},                             // thousands separator dropped
      {1, "-0.5", 0, -360},     {0, "1e999", 0, 84546600},  // the value is cut to the 32-bit range first
  };
  for (const auto& c : cases) {
    CLengthUnit unit(c.nUnit, 720);
    EXPECT_EQ(c.nExpected, unit.ParseLengthText(c.pszText, c.nDefault)) << c.pszText;
  }
  // Parsing skips leading blanks and stops at the first character that cannot belong to the
  // number; with no digits at all the second argument comes back.
  CLengthUnit mm(0, 720);
  EXPECT_DOUBLE_EQ(3.5, mm.ParseNumberText(" 3.5x", 9.0));
  EXPECT_DOUBLE_EQ(9.0, mm.ParseNumberText("x", 9.0));
}

TEST_F(LengthTest, LocaleSeparatorsAreHonoured) {
  // In German the comma is the decimal sign and the dot groups thousands, so "1.234,5" points are
  // 1234.5 x 10 = 12345 units.
  CLengthUnit::SetLocale(kGerman);
  CLengthUnit mm(0, 720);
  EXPECT_STREQ("25,4", mm.FormatLengthText(720, FALSE, TRUE));
  EXPECT_EQ(720, mm.ParseLengthText("25,4", 0));
  CLengthUnit pt(2, 720);
  EXPECT_EQ(12345, pt.ParseLengthText("1.234,5", 0));
}

TEST_F(LengthTest, SpinStepsLandOnTheDisplayGrid) {
  // A position between two grid lines goes to the next line in the direction of the step: 700 is
  // 24.7 mm, so up gives 25 mm (709), and it is 9.7 tenths of an inch, so down gives 9 tenths
  // (648). A position that is a rounded grid line counts as on it: 709 goes up to 26 mm, 737.
  struct {
    int nUnit, nPos, nDelta, nLower, nUpper, nExpected;
  } cases[] = {
      {0, 700, 1, 0, 100000, 709},                                                          // one millimetre up
      {0, 709, -1, 0, 100000, 680}, {0, 709, 1, 0, 100000, 737}, {0, 700, 1, 0, 705, 705},  // the range limits it
      {0, 10, -5, 0, 100000, 0},    {1, 720, 1, 0, 100000, 792},                            // a tenth of an inch
      {1, 700, -1, 0, 100000, 648}, {2, 100, 1, 0, 100000, 110},                            // one point
  };
  for (const auto& c : cases) {
    CLengthUnit unit(c.nUnit, 720);
    EXPECT_EQ(c.nExpected, unit.SpinTarget(c.nPos, c.nDelta, c.nLower, c.nUpper))
        << c.nUnit << " " << c.nPos << " " << c.nDelta;
  }
  // The handler returns the target and rewrites iDelta to the distance, 709 - 700 = 9, because the
  // up-down control adds iDelta to its position after the notification.
  NMUPDOWN nm = {};
  nm.iPos = 700;
  nm.iDelta = 1;
  CLengthUnit mm(0, 720);
  EXPECT_EQ(709, mm.OnSpinDelta(&nm));
  EXPECT_EQ(9, nm.iDelta);
  EXPECT_EQ(28, mm.StepsToLength(1));
  EXPECT_EQ(25, mm.LengthToSteps(709));
}

TEST_F(LengthTest, SpinControlRangeIsRead) {
  // The up-down window class must be registered before CreateWindowExA can make the control.
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_UPDOWN_CLASS};
  ::InitCommonControlsEx(&icc);
  HWND hSpin = ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, hSpin);
  ::SendMessageA(hSpin, UDM_SETRANGE32, 0, 720);
  NMUPDOWN nm = {};
  nm.hdr.hwndFrom = hSpin;
  nm.iPos = 700;
  nm.iDelta = 3;
  CLengthUnit mm(0, 720);
  // Three millimetre steps up from 700 would pass 720, so the control's upper limit wins and
  // iDelta becomes 720 - 700 = 20.
  EXPECT_EQ(720, mm.OnSpinDelta(&nm));
  EXPECT_EQ(20, nm.iDelta);
  ::DestroyWindow(hSpin);
}

TEST_F(LengthTest, MeasureUnitFollowsTheLocaleForTwo) {
  // With FALSE, setting 2 is replaced by the locale's own unit, inches (1) for the US and
  // millimetres (0) for Germany; TRUE keeps the 2.
  g_nLengthUnit = 2;
  EXPECT_EQ(1, GetMeasureUnit(FALSE));  // an inch locale
  EXPECT_EQ(2, GetMeasureUnit(TRUE));
  CLengthUnit::SetLocale(kGerman);
  EXPECT_EQ(0, GetMeasureUnit(FALSE));
  g_nLengthUnit = 1;
  EXPECT_EQ(1, GetMeasureUnit(FALSE));
  // The texts of unit 2 are points whatever the locale.
  CLengthUnit unit;
  // The object above was made while the setting was 1. The later change must not reach it, since
  // the unit is taken at construction.
  g_nLengthUnit = 2;
  CLengthUnit points;
  EXPECT_EQ(2, points.m_nUnit);
  EXPECT_EQ(720, points.m_nResolution);
  EXPECT_EQ(1, unit.m_nUnit);
}

TEST_F(LengthTest, WindowTextRoundTrip) {
  HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, hEdit);
  CLengthUnit mm(0, 720);
  mm.SetLengthText(hEdit, 1984, FALSE);
  char sz[32] = "";
  ::GetWindowTextA(hEdit, sz, sizeof(sz));
  // 1984 x 25.4 / 720 is 69.99, shown as 70 mm, and 70 mm is 1984.25 units, which rounds back to
  // 1984.
  EXPECT_STREQ("70 mm", sz);
  EXPECT_EQ(1984, mm.GetLengthText(hEdit, 1984));  // 70 mm converts back to 1984
  ::SetWindowTextA(hEdit, "");
  EXPECT_EQ(55, mm.GetLengthText(hEdit, 55));
  ::DestroyWindow(hEdit);
}
