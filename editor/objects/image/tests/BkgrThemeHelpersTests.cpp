/*
 * Checks the helpers that turn a theme number into a name, layout flags and label offsets, using
 * the real theme tables. The tests share no state and call the helpers directly. Known themes are
 * checked by name, an unknown number must give empty or zero results, and the centring test
 * searches the tables for a suitable theme.
 */
#include <gtest/gtest.h>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/objects/image/BkgrThemeHelpers.h"

// The metric sizes are nominal: 1" becomes 24 mm, not 25.4, so a computed conversion would fail. A
// name without a size is the same both ways.
TEST(BkgrThemeHelpersTest, MetricNamesReplaceInchSizes) {
  struct Case {
    int theme;
    const char* inch;
    const char* metric;
  } cases[] = {
      {592, "Binder 1-1/4\" - Spine", "Binder 3 cm - Spine"},
      {593, "Binder 2\" - Spine", "Binder 5 cm - Spine"},
      {644, "1/2\" Round Label", "12 mm Round Label"},
      {645, "1\" Round Label", "24 mm Round Label"},
      {646, "10/11\" x 10/11\" Square Label", "23 mm x 23 mm Square Label"},  // every occurrence
      {651, "1-1/7\" Continuous Length Paper/Film Tape", "29 mm Continuous Length Paper/Film Tape"},
      {540, "Floppy Disk", "Floppy Disk"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.inch, (LPCSTR)GetBkgrThemeName(c.theme, FALSE)) << c.theme;
    EXPECT_STREQ(c.metric, (LPCSTR)GetBkgrThemeName(c.theme, TRUE)) << c.theme;
  }
}

TEST(BkgrThemeHelpersTest, UnknownThemeGivesNothing) {
  const int kNoTheme = 99999;
  EXPECT_STREQ("", (LPCSTR)GetBkgrThemeName(kNoTheme, TRUE));
  BKGR_THEME_LAYOUT layout = {{1, 2, 3, 4}, 7, 7, 7};
  EXPECT_EQ(0, GetBkgrThemeFlags(kNoTheme, &layout));
  EXPECT_EQ(0, layout.nOrientation);
  EXPECT_EQ(0, layout.nSheetBound);
  EXPECT_EQ(1, layout.rcInside.left);  // not one of the flag fields
  EXPECT_EQ(CPoint(0, 0), GetBkgrThemeDrawOrigin(kNoTheme));
  RECT rcLabel = {0, 0, 100, 100};
  EXPECT_EQ(CPoint(0, 0), GetBkgrThemeInsideOffset(kNoTheme, rcLabel));
}

TEST(BkgrThemeHelpersTest, CentredLabelTooWideStaysOnThePicture) {
  // The first theme of the tables that centres its label across.
  int nTheme = 0;
  for (int table = 0; table < 5 && nTheme == 0; ++table)
    for (int i = 0; i < BkgrTheme_GetCount(table) && nTheme == 0; ++i) {
      int t = BkgrTheme_GetThemeID(table, i);
      if ((BkgrTheme_GetThemeFlag(t) & 0x30) == 0x10) nTheme = t;
    }
  ASSERT_NE(0, nTheme);
  int in[4], dr[4];
  ASSERT_TRUE(BkgrTheme_GetInsideRect(nTheme, in));
  ASSERT_TRUE(BkgrTheme_GetDrawRect(nTheme, dr));
  int nInsideWidth = in[2] - in[0];
  RECT fits = {0, 0, nInsideWidth - 40, 10};
  EXPECT_EQ(20, GetBkgrThemeInsideOffset(nTheme, fits).x);
  // The label is wider than the inside by 2d + 400, where d is in[0] - dr[0]. Plain centring would
  // give -(d + 200), but the offset must stop at dr[0].
  RECT tooWide = {0, 0, nInsideWidth + 2 * (in[0] - dr[0]) + 400, 10};
  EXPECT_EQ(dr[0], GetBkgrThemeInsideOffset(nTheme, tooWide).x);
}
