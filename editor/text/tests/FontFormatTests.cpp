// The character format record: defaults, sizes and steps, the effect tables
// and the 176-byte stored record against bytes laid out by hand.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/text/FontFormat.h"

namespace {

void PutInt(BYTE* p, INT32 n) { memcpy(p, &n, 4); }
INT32 GetInt(const BYTE* p) {
  INT32 n;
  memcpy(&n, p, 4);
  return n;
}

}  // namespace

TEST(FontFormatTest, ResetGivesTheDefaults) {
  FONT_FORMAT ff;
  memset(&ff, 0x5A, sizeof(ff));
  ff.Reset();
  // Byte image built by hand: all zero but lfHeight -132 at 0, the effect
  // 14610 at 156 and the size 132 at 168.
  BYTE expected[192] = {0};
  const INT32 height = -132, effect = 14610, size = 132;
  memcpy(expected + 0, &height, 4);
  memcpy(expected + 156, &effect, 4);
  memcpy(expected + 168, &size, 4);
  EXPECT_EQ(0, memcmp(expected, &ff, sizeof(expected)));
  FONT_FORMAT fresh;
  EXPECT_EQ(0, memcmp(expected, &fresh, sizeof(expected)));
}

TEST(FontFormatTest, ResetRecordMatchesHandBuiltBytes) {
  FONT_FORMAT ff;
  BYTE rec[FONT_RECORD_SIZE];
  memset(rec, 0xCC, sizeof(rec));
  ff.ToArchiveRecord(rec);
  BYTE expected[FONT_RECORD_SIZE] = {0};
  expected[0] = 0x7C;  // lfHeight -132 = 7C FF FF FF
  expected[1] = expected[2] = expected[3] = 0xFF;
  expected[168] = 132;  // size; the effect index at 156 is 0
  EXPECT_EQ(0, memcmp(expected, rec, sizeof(rec)));
}

TEST(FontFormatTest, RecordKeepsFieldsAndZeroesAfterNames) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "Face");
  memset(ff.szFullName, 'x', sizeof(ff.szFullName));
  strcpy(ff.szFullName, "Full");  // garbage after the terminator
  strcpy(ff.szStyle, "Bold");
  ff.nEffect = 14615;
  ff.nUnderline = 2;
  ff.nStrikeOut = 1;
  ff.SetSize(240);
  ff.nStyleFlags = 0x03;
  ff.crColor = 0x123456;
  BYTE rec[FONT_RECORD_SIZE];
  ff.ToArchiveRecord(rec);
  EXPECT_EQ(0, memcmp(rec + 28, "Face\0", 5));
  EXPECT_EQ(0, memcmp(rec + 60, "Full\0\0\0", 7));
  for (int i = 65; i < 124; ++i) ASSERT_EQ(0, rec[i]) << i;
  EXPECT_EQ(6, GetInt(rec + 156));  // 14615 is index 6
  EXPECT_EQ(2, GetInt(rec + 160));
  EXPECT_EQ(1, GetInt(rec + 164));
  EXPECT_EQ(240, GetInt(rec + 168));
  EXPECT_EQ(3, GetInt(rec + 172));
  FONT_FORMAT back;
  back.crColor = 0xABCDEF;
  back.bSynthBold = 1;
  back.FromArchiveRecord(rec);
  EXPECT_STREQ("Face", back.lf.lfFaceName);
  EXPECT_STREQ("Full", back.szFullName);
  EXPECT_EQ(14615, back.nEffect);
  EXPECT_EQ(-240, back.lf.lfHeight);
  EXPECT_EQ(0xABCDEFu, back.crColor);  // not part of the record
  EXPECT_EQ(1, back.bSynthBold);
}

TEST(FontFormatTest, StoredEffectIsIndexOrId) {
  // Files take 0..8 as an index (8 is the ending 0), anything else as id.
  const struct {
    INT32 stored, effect;
  } cases[] = {{0, 14610}, {3, 14613}, {5, 14616}, {6, 14615}, {7, 14617}, {8, 0}, {14616, 14616}, {14613, 14613}};
  for (const auto& c : cases) {
    BYTE rec[FONT_RECORD_SIZE] = {0};
    PutInt(rec + 168, 100);
    PutInt(rec + 156, c.stored);
    FONT_FORMAT ff;
    ff.FromArchiveRecord(rec);
    EXPECT_EQ(c.effect, ff.nEffect) << c.stored;
  }
  // Objects handed a format take only values below 7 as indexes.
  EXPECT_EQ(14615, EffectFromStored(6, 6));
  EXPECT_EQ(7, EffectFromStored(7, 6));
  EXPECT_EQ(14617, EffectFromStored(7, 8));
  // The older file format's order.
  const INT32 legacy[7] = {14610, 14611, 14612, 14614, 14616, 14613, 14615};
  EXPECT_EQ(0, memcmp(legacy, g_LegacyFontEffectIds, sizeof(legacy)));
  FONT_FORMAT unknown;
  unknown.nEffect = 12345;
  EXPECT_EQ(0, unknown.GetEffectIndex());
}

TEST(FontFormatTest, SizesClampAndStep) {
  const struct {
    int from, mode, width, size, newWidth;
  } cases[] = {
      {5, 0, 0, 10, 0},       {10000, 0, 0, 9999, 0}, {99, -1, 0, 109, 0},    {100, -1, 0, 120, 0},
      {240, -1, 0, 280, 0},   {400, -1, 0, 480, 0},   {100, -2, 0, 90, 0},    {101, -2, 0, 81, 0},
      {400, -2, 0, 360, 0},   {401, -2, 0, 321, 0},   {150, -1, 50, 170, 60}, {150, -2, 50, 130, 40},
      {150, 300, 50, 300, 0}, {9990, -1, 0, 9999, 0}, {15, -2, 0, 10, 0},
  };
  for (const auto& c : cases) {
    FONT_FORMAT ff;
    ff.SetSize(c.from);
    ff.lf.lfWidth = c.width;
    if (c.mode) ff.StepSize(c.mode);
    EXPECT_EQ(c.size, ff.nPointSize) << c.from << " " << c.mode;
    EXPECT_EQ(-c.size, ff.lf.lfHeight);
    EXPECT_EQ(c.newWidth, ff.lf.lfWidth) << c.from << " " << c.mode;
  }
}

TEST(FontFormatTest, StyleQuestions) {
  FONT_FORMAT ff;
  ff.lf.lfWeight = 500;
  EXPECT_TRUE(ff.IsBold());
  ff.lf.lfWeight = 499;
  EXPECT_FALSE(ff.IsBold());
  ff.lf.lfItalic = 1;
  ff.bSynthItalic = 1;
  EXPECT_TRUE(ff.IsSynthItalic());
  ff.lf.lfCharSet = 222;
  EXPECT_FALSE(ff.IsThaiGlyphFont());
  ff.nStyleFlags = FONTSTYLE_GLYPHS;
  EXPECT_TRUE(ff.IsThaiGlyphFont());
}
