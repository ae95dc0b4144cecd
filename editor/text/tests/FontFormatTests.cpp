#include <gtest/gtest.h>

#include <string.h>

#include "editor/text/FontFormat.h"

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
