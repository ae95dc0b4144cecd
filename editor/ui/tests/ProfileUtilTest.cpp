// Geometry, integer lists, profile values with the machine-wide fallback,
// text conversion in the configured code page and scroll-bar stepping.
#include <gtest/gtest.h>

#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// Compares the edges as they stand, without normalising, so an inverted rectangle matches only one
// inverted the same way. The leftward cases below depend on that.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(ProfileUtilGeometry, ParseIntListSkipsFieldsAndZeroFillsTheRest) {
  struct Case {
    const char* text;
    int skip;
    int expect[4];
  } cases[] = {
      {"10,20", 0, {10, 20, 0, 0}}, {"10,20", 1, {20, 0, 0, 0}}, {" 7x,-3,5,9,11", 0, {7, -3, 5, 9}},
      {"", 0, {0, 0, 0, 0}},        {"1,2", 5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting at 99 exposes any slot that ParseIntList fails to overwrite, since the expected
    // filler is 0.
    int out[4] = {99, 99, 99, 99};
    ParseIntList(c.text, out, c.skip, 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.expect[i], out[i]) << c.text << " skip " << c.skip << " #" << i;
  }
}

TEST(ProfileUtilGeometry, RotatePointsQuarterTurnsAndOtherAngles) {
  RECT ref = {0, 0, 100, 60};  // centre (50, 30)
  POINT pts[2] = {{60, 30}, {10, 0}};
  // 45 degrees is no quarter turn, and the points are expected to stay where they were.
  RotatePoints(&ref, pts, 2, 45);
  EXPECT_EQ(60, pts[0].x);
  EXPECT_EQ(30, pts[0].y);
  // A positive angle turns clockwise on screen, where y grows downwards: the offset (10, 0) from
  // the centre becomes (0, 10).
  RotatePoints(&ref, pts, 2, 90);
  EXPECT_EQ(50, pts[0].x);  // (60,30) -> (50,40)
  EXPECT_EQ(40, pts[0].y);
  // 270 after 90 completes a full turn, so both points must be back at their starting values
  // without rounding drift.
  RotatePoints(&ref, pts, 2, 270);
  EXPECT_EQ(60, pts[0].x);
  EXPECT_EQ(30, pts[0].y);
  EXPECT_EQ(10, pts[1].x);
  EXPECT_EQ(0, pts[1].y);
  // The count of 1 limits the call to the first point, and the angle may be negative: offset (10,
  // 0) becomes (-10, 0).
  RotatePoints(&ref, pts, 1, -180);
  EXPECT_EQ(40, pts[0].x);
  EXPECT_EQ(30, pts[0].y);
}

TEST(ProfileUtilGeometry, RectangleHelpers) {
  // Zero-width source frame: both horizontal edges go to the target centre.
  RECT target = {100, 200, 300, 400}, src = {10, 0, 10, 50}, r = {10, 10, 10, 20};
  // Vertically the scale is 200 / 50 = 4, so y 10 maps to 200 + 40 = 240 and y 20 to 280.
  MapRectBetween(&target, &src, &r);
  EXPECT_TRUE(SameRect(RECT{200, 240, 200, 280}, r));
  RECT src0 = {5, 5, 5, 5};
  r = {1, 2, 3, 4};
  // A source frame empty in both directions yields the whole target instead of collapsing to its
  // centre.
  MapRectBetween(&target, &src0, &r);
  EXPECT_TRUE(SameRect(target, r));

  // Wider than the bounds with the left edge inside: right-aligned.
  RECT bounds = {0, 0, 100, 100}, wide = {10, 10, 160, 20};
  KeepRectInside(&bounds, &wide);
  EXPECT_TRUE(SameRect(RECT{-50, 10, 100, 20}, wide));
  RECT wide2 = {-10, 90, 140, 120};
  // With the left edge already outside, the rectangle is left-aligned and sticks out on the right.
  // Its bottom is 20 too low, so 90..120 moves up to 70..100.
  KeepRectInside(&bounds, &wide2);
  EXPECT_TRUE(SameRect(RECT{0, 70, 150, 100}, wide2));

  // Neighbours stay adjacent after scaling by 2/3.
  RECT a = {0, 0, 5, 5}, b = {5, 0, 10, 5}, sa, sb;
  // The shared edge at 5 scales to 3.33, so both calls have to round it to the same pixel or a gap
  // or overlap would appear.
  ScaleRectExtent(&sa, &a, POINT{2, 2}, POINT{3, 3});
  ScaleRectExtent(&sb, &b, POINT{2, 2}, POINT{3, 3});
  EXPECT_EQ(sa.right, sb.left);

  // Fit inside and cover, also for an area that extends leftwards.
  RECT area = {0, 0, 200, 100}, shape = {0, 0, 40, 40}, res;
  // The possible scales are 200 / 40 = 5 and 100 / 40 = 2.5. FALSE takes the smaller, giving 100 x
  // 100; TRUE takes the larger, giving 200 x 200, which overruns the height.
  FitRectAspect(&area, &shape, &res, FALSE);
  EXPECT_TRUE(SameRect(RECT{0, 0, 100, 100}, res));
  FitRectAspect(&area, &shape, &res, TRUE);
  EXPECT_TRUE(SameRect(RECT{0, 0, 200, 200}, res));
  RECT leftArea = {200, 0, 0, 100};
  FitRectAspect(&leftArea, &shape, &res, FALSE);
  EXPECT_TRUE(SameRect(RECT{200, 0, 100, 100}, res));

  RECT sq = {0, 0, 100, 40};
  // The longer side shrinks around its centre: 100 - 40 = 60 is surplus, 30 at each end. The
  // result is half the new side, and it turns negative for a rectangle that runs leftwards.
  EXPECT_EQ(20, MakeRectSquare(&sq));
  EXPECT_TRUE(SameRect(RECT{30, 0, 70, 40}, sq));
  RECT inv = {100, 0, 0, 40};
  EXPECT_EQ(-20, MakeRectSquare(&inv));
  EXPECT_TRUE(SameRect(RECT{70, 0, 30, 40}, inv));

  RECT zero = {0, 0, 0, 0}, other = {30, 40, 10, 20}, u;
  // An all-zero rectangle does not count, otherwise the union would stretch to the origin. The
  // inverted other rectangle comes out normalised.
  UnionRectNotNull(&u, &zero, &other);
  EXPECT_TRUE(SameRect(RECT{10, 20, 30, 40}, u));
  RECT first = {0, 0, 5, 5};
  UnionRectNotNull(&u, &first, &other);
  EXPECT_TRUE(SameRect(RECT{0, 0, 30, 40}, u));

  RECT refC = {0, 0, 100, 100}, c = {0, 0, 10, 20};
  CenterRectOn(&refC, &c);
  EXPECT_TRUE(SameRect(RECT{45, 40, 55, 60}, c));
}

using ProfileUtilProfile = EdProfileTest;

TEST_F(ProfileUtilProfile, ColoursAndRectanglesAsText) {
  struct Case {
    const char* text;
    COLORREF expect;
  } cases[] = {{"300,0,0", RGB(44, 0, 0)}, {"255", RGB(255, 0, 0)}, {"1,2,3", RGB(1, 2, 3)}, {"", RGB(9, 9, 9)}};
  for (const Case& c : cases) {
    PutString(HKEY_CURRENT_USER, UserKey("Settings"), "C", c.text);
    // 300 keeps only its low byte, 300 - 256 = 44. Components left out read as 0, while an empty
    // value gives the default colour.
    EXPECT_EQ(c.expect, GetProfileColor("Settings", "C", RGB(9, 9, 9))) << c.text;
  }
  EXPECT_TRUE(WriteProfileColor("Settings", "C", RGB(10, 20, 30)));
  EXPECT_EQ("10,20,30", GetString(HKEY_CURRENT_USER, UserKey("Settings"), "C"));

  RECT r = {-1, 2, 300, 40};
  EXPECT_TRUE(WriteProfileRect("Settings", "R", &r));
  EXPECT_EQ("-1,2,300,40", GetString(HKEY_CURRENT_USER, UserKey("Settings"), "R"));
  int out[4] = {7, 7, 7, 7};
  // A missing value must leave the caller's array alone, so the 7 survives.
  EXPECT_FALSE(GetProfileRect("Settings", "Missing", out));
  EXPECT_EQ(7, out[0]);
  PutString(HKEY_CURRENT_USER, UserKey("Settings"), "R", "5,6");
  // A short list still succeeds and overwrites the remaining slots with 0.
  EXPECT_TRUE(GetProfileRect("Settings", "R", out));
  EXPECT_EQ(5, out[0]);
  EXPECT_EQ(6, out[1]);
  EXPECT_EQ(0, out[3]);
}

TEST_F(ProfileUtilProfile, StringsFallBackToMachineWideValueIntegersDoNot) {
  PutString(HKEY_LOCAL_MACHINE, UserKey("Settings"), "Who", "machine");
  PutString(HKEY_LOCAL_MACHINE, UserKey("Settings"), "Count", "5");
  // A NULL section finds the value stored under Settings, and the machine-wide one is used as the
  // user has none yet.
  EXPECT_EQ(CString("machine"), GetProfileStringEx(NULL, "Who", "dflt"));
  EXPECT_EQ(CString("dflt"), GetProfileStringEx("Settings", "Nobody", "dflt"));
  PutString(HKEY_CURRENT_USER, UserKey("Settings"), "Who", "user");
  EXPECT_EQ(CString("user"), GetProfileStringEx("Settings", "Who", "dflt"));
  // The 5 exists only machine-wide, and GetProfileInt does not look there, so the default 3 comes
  // back.
  EXPECT_EQ(3u, AfxGetApp()->GetProfileInt("Settings", "Count", 3));

  EXPECT_EQ(CString(("Software\\" + std::string(kCompany) + "\\Other\\S").c_str()), GetAppRegistryPath("Other", "S"));
  EXPECT_TRUE(WritePrivateProfileText("S2", "V", "m"));
  // WritePrivateProfileText stores machine-wide, not under the current user.
  EXPECT_EQ("m", GetString(HKEY_LOCAL_MACHINE, UserKey("S2"), "V"));
  EXPECT_EQ(CString("m"), GetPrivateProfileText("S2", "V", NULL));
  // Writing NULL removes the value itself rather than storing an empty string.
  EXPECT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, UserKey("S2").c_str(), "V", NULL));
  EXPECT_EQ("<missing>", GetString(HKEY_LOCAL_MACHINE, UserKey("S2"), "V"));
  EXPECT_EQ(CString("d"), RegReadString(HKEY_CURRENT_USER, UserKey("Nope").c_str(), "V", "d"));
  EXPECT_EQ(CString(""), RegReadString(HKEY_CURRENT_USER, UserKey("Nope").c_str(), "V", NULL));
}

TEST_F(ProfileUtilProfile, NoRegistryKeyMeansNoRegistryPath) {
  // MFC holds this string in malloc memory and frees it itself later, so the pointer has to become
  // NULL once the string is released here.
  free((void*)AfxGetApp()->m_pszRegistryKey);
  AfxGetApp()->m_pszRegistryKey = NULL;
  EXPECT_EQ(CString(""), GetAppRegistryPath(NULL, "Settings"));
}

TEST(ProfileUtilConversion, UsesTheConfiguredCodePage) {
  CAppSettings settings;
  CAppSettings* pOld = GetAppSettings();
  SetAppSettings(&settings);
  settings.CodePage = 932;
  const wchar_t wsz[] = {0x3042, L'A', 0x8868, 0};  // hiragana a, 'A', a kanji with trail byte '\'
  // A count of -1 converts up to the terminator. This result is released with free, whereas the
  // BSTR from AnsiToWide needs SysFreeString.
  LPSTR p = WideToAnsi(wsz, -1);
  ASSERT_NE(nullptr, p);
  EXPECT_STREQ(
      "\x82\xa0"
      "A"
      "\x95\x5c",
      p);
  BSTR b = AnsiToWide(p);
  ASSERT_NE(nullptr, b);
  EXPECT_STREQ(wsz, b);
  ::SysFreeString(b);
  free(p);

  // A counted conversion stops at the count and ends with two zero bytes.
  settings.CodePage = 1252;
  p = WideToAnsi(L"abc\x00e9", 2);
  EXPECT_STREQ("ab", p);
  // The string comparison covers the first zero at p[2]; this checks the second at p[3].
  EXPECT_EQ(0, p[3]);
  free(p);
  SetAppSettings(pOld);
}

using ProfileUtilWindows = EdProfileTest;

TEST_F(ProfileUtilWindows, HandleScrollBarStepsWithinRange) {
  HWND hWnd = ::CreateWindowA("SCROLLBAR", "", SBS_HORZ, 0, 0, 100, 20, NULL, NULL, NULL, NULL);
  HWND hText = ::CreateWindowA("STATIC", "", 0, 0, 0, 100, 20, NULL, NULL, NULL, NULL);
  ASSERT_TRUE(hWnd && hText);
  ::SetScrollRange(hWnd, SB_CTL, 0, 10, FALSE);
  ::SetScrollPos(hWnd, SB_CTL, 10, FALSE);
  ::SetWindowTextA(hText, "untouched");
  // Code 1 steps right, but the position is already at the maximum 10. Nothing moves, so the
  // result is -1 and the text window is not rewritten.
  EXPECT_EQ(-1, HandleScrollBar(hWnd, SB_CTL, 1, 0, hText, 1, 3));
  char sz[64];
  ::GetWindowTextA(hText, sz, sizeof(sz));
  EXPECT_STREQ("untouched", sz);
  // Code 2 pages left by the last argument: 10 - 3 = 7.
  EXPECT_EQ(7, HandleScrollBar(hWnd, SB_CTL, 2, 0, hText, 1, 3));
  ::GetWindowTextA(hText, sz, sizeof(sz));
  EXPECT_STREQ("7 / 10", sz);
  EXPECT_EQ(0, HandleScrollBar(hWnd, SB_CTL, 6, 0, NULL, 1, 3));
  // Code 5 is a thumb drag, and its position 50 is clamped to the maximum 10.
  EXPECT_EQ(10, HandleScrollBar(hWnd, SB_CTL, 5, 50, NULL, 1, 3));
  // Code 8 only reports the end of scrolling, so it leaves the position at 10.
  EXPECT_EQ(-1, HandleScrollBar(hWnd, SB_CTL, 8, 0, NULL, 1, 3));
  EXPECT_EQ(10, ::GetScrollPos(hWnd, SB_CTL));
  ::DestroyWindow(hText);
  ::DestroyWindow(hWnd);
}

TEST(ProfileUtilVersions, ShellVersionIsCachedAndAtLeastFive) {
  DWORD dw = GetShellVersion();
  // The major version sits in the high word, so 0x50000 stands for 5.0 and versions compare as
  // plain numbers.
  EXPECT_GE(dw, 0x50000u);
  EXPECT_EQ(dw, GetShellVersion());
  EXPECT_EQ(0u, GetDllVersion("no_such_library_here.dll"));
  EXPECT_EQ(0u, GetDllVersion("kernel32.dll"));  // no version entry
}
