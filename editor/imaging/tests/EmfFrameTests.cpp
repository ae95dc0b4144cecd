// The frame rectangle of an enhanced metafile, read from a header laid out
// by hand: record type 1, size, bounds, frame, then the " EMF" signature.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/imaging/EmfFileReader.h"

namespace {
void PutLong(BYTE* p, LONG n) { memcpy(p, &n, 4); }
}  // namespace

TEST(EmfFrameRect, HeaderFrameAndRefusals) {
  BYTE block[128] = {0};
  PutLong(block + 0, 1);     // EMR_HEADER
  PutLong(block + 4, 108);   // record size
  PutLong(block + 24, -50);  // frame: left, top, right, bottom in .01 mm
  PutLong(block + 28, 20);
  PutLong(block + 32, 2150);
  PutLong(block + 36, 990);
  memcpy(block + 40, " EMF", 4);
  RECTL rc;
  ASSERT_TRUE(GetEmfFrameRect(block, sizeof(block), rc));
  EXPECT_EQ(-50, rc.left);
  EXPECT_EQ(20, rc.top);
  EXPECT_EQ(2150, rc.right);
  EXPECT_EQ(990, rc.bottom);
  // Too short, or no metafile header: nothing.
  EXPECT_FALSE(GetEmfFrameRect(block, 40, rc));
  EXPECT_EQ(0, rc.right);
  block[40] = 'X';
  EXPECT_FALSE(GetEmfFrameRect(block, sizeof(block), rc));
  EXPECT_FALSE(GetEmfFrameRect(NULL, 0, rc));
}
