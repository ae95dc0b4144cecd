/*
 * Checks DibFromBitmap, which turns a GDI bitmap into a global block of info header, colour table
 * if there is one, and bottom-up rows. The tests delete the bitmap before they read the result, so
 * the block has to stand on its own. LockedDib then holds the block locked for the checks and
 * frees it at the end of the test.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "editor/imaging/DibUtil.h"

namespace {

// Owns the handle: it unlocks before freeing, also when an ASSERT leaves the test early. Do not
// copy it, since each copy would free the same handle.
struct LockedDib {
  HGLOBAL h;
  BITMAPINFOHEADER* bi;
  explicit LockedDib(HGLOBAL hDib) : h(hDib), bi(static_cast<BITMAPINFOHEADER*>(GlobalLock(hDib))) {}
  ~LockedDib() {
    GlobalUnlock(h);
    GlobalFree(h);
  }
};

}  // namespace

TEST(DibUtilTest, ColourBitmapAs24Bits) {
  // 2 x 2 pixels, top row red and green, bottom row blue and white (BGRX).
  const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  HBITMAP hbm = CreateBitmap(2, 2, 1, 32, pixels);
  ASSERT_NE(nullptr, hbm);
  HGLOBAL h = DibFromBitmap(hbm, BI_RGB, 24, NULL);
  DeleteObject(hbm);
  ASSERT_NE(nullptr, h);
  LockedDib dib(h);
  EXPECT_EQ(40u, dib.bi->biSize);
  EXPECT_EQ(2, dib.bi->biWidth);
  EXPECT_EQ(2, dib.bi->biHeight);
  EXPECT_EQ(24, dib.bi->biBitCount);
  EXPECT_EQ(16u, dib.bi->biSizeImage);  // rows of 6 bytes padded to 8
  ASSERT_GE(GlobalSize(h), 40u + 16u);
  // Bottom-up rows, BGR triples, padding after each row.
  const BYTE expected[16] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0};
  const BYTE* bits = reinterpret_cast<const BYTE*>(dib.bi) + 40;
  // Only the 6 pixel bytes of each row are compared; the 2 padding bytes are left out.
  EXPECT_EQ(0, memcmp(expected, bits, 6));
  EXPECT_EQ(0, memcmp(expected + 8, bits + 8, 6));
}

TEST(DibUtilTest, MonochromeBitmapKeepsOneBit) {
  const BYTE rows[4] = {0xA5, 0x00, 0x3C, 0x00};  // 8 x 2, word-aligned rows
  HBITMAP hbm = CreateBitmap(8, 2, 1, 1, rows);
  // With a bit count of 0 the bitmap's own depth is kept, here 1 bit.
  HGLOBAL h = DibFromBitmap(hbm, BI_RGB, 0, NULL);
  DeleteObject(hbm);
  ASSERT_NE(nullptr, h);
  LockedDib dib(h);
  EXPECT_EQ(1, dib.bi->biBitCount);
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib.bi) + 40);
  EXPECT_EQ(0, table[0].rgbRed);
  EXPECT_EQ(0xFF, table[1].rgbRed);
  const BYTE* bits = reinterpret_cast<const BYTE*>(table + 2);
  EXPECT_EQ(0x3C, bits[0]);  // bottom row first
  // DIB rows are padded to 4 bytes, so the top row starts at byte 4.
  EXPECT_EQ(0xA5, bits[4]);
}

TEST(DibUtilTest, NoBitmapNoDib) {
  EXPECT_EQ(nullptr, DibFromBitmap(NULL, BI_RGB, 0, NULL));
  HBITMAP hbm = CreateBitmap(1, 1, 1, 1, NULL);
  DeleteObject(hbm);
  EXPECT_EQ(nullptr, DibFromBitmap(hbm, BI_RGB, 24, NULL));  // deleted handle
}
