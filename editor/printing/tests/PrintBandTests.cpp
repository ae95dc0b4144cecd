// The band bitmaps of a print job: each band size keeps its own DIB, so the
// sizes of a page cut into bands (full, right edge, bottom edge, corner) are
// made once and each band still gets a DIB of its own size and pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include "editor/printing/PrintBand.h"

namespace {

// Draws a band of w x h with its first n pixels of row 0 black, sends
// nothing, and answers the DIB's bits, width and height and that pixel row.
struct CBandSeen {
  const void* pBits;
  LONG w, h;
  BYTE firstByte;
  BYTE keptByte;  // the same byte when the band was selected, before clearing
};

CBandSeen DrawBand(CPrintBand& band, HDC hMem, int w, int h, int nBlack) {
  CBandSeen seen = {};
  if (!band.Begin(hMem, NULL, w, h, TRUE)) return seen;
  const DWORD dwStride = (DWORD)((w + 31) / 32 * 4);
  seen.keptByte = ((const BYTE*)band.GetBits())[dwStride * (h - 1)];
  ::PatBlt(hMem, 0, 0, w, h, WHITENESS);
  ::PatBlt(hMem, 0, 0, nBlack, 1, BLACKNESS);
  if (!band.Finish()) return seen;
  seen.pBits = band.GetBits();
  seen.w = band.GetInfo()->bmiHeader.biWidth;
  seen.h = band.GetInfo()->bmiHeader.biHeight;
  // Bottom-up: row 0 of the band is the DIB's last row.
  seen.firstByte = ((const BYTE*)seen.pBits)[dwStride * (h - 1)];
  return seen;
}

TEST(PrintBand, EachBandSizeKeepsItsOwnBitmapForTheJob) {
  HDC hMem = ::CreateCompatibleDC(NULL);
  ASSERT_NE(hMem, (HDC)NULL);
  {
    CPrintBand band;
    // The order in which a page of 3 x 2 bands meets its sizes, twice.
    const SIZE sizes[] = {{64, 32}, {64, 20}, {64, 32}, {64, 20}, {40, 32}, {40, 20}};
    const void* first[6] = {};
    int lastBlack[6] = {};
    for (int page = 0; page < 2; ++page) {
      for (int i = 0; i < 6; ++i) {
        const int nBlack = 1 + i;  // every band its own pixels
        const CBandSeen seen = DrawBand(band, hMem, sizes[i].cx, sizes[i].cy, nBlack);
        ASSERT_NE(seen.pBits, nullptr) << i;
        EXPECT_EQ(seen.w, sizes[i].cx) << i;
        EXPECT_EQ(seen.h, sizes[i].cy) << i;
        EXPECT_EQ(band.GetBitsSize(), (DWORD)((sizes[i].cx + 31) / 32 * 4 * sizes[i].cy)) << i;
        // nBlack leading black pixels: 0 bits from the left, white (1) after.
        EXPECT_EQ(seen.firstByte, (BYTE)(0xFF >> nBlack)) << i;
        if (page == 0 && first[i] == nullptr) first[i] = seen.pBits;
        // A size met before draws into the bitmap it had then, which still
        // holds what the last band of that size left.
        for (int k = 0; k < i; ++k) {
          if (sizes[k].cx == sizes[i].cx && sizes[k].cy == sizes[i].cy) {
            EXPECT_EQ(seen.pBits, first[k]) << i;
            EXPECT_EQ(seen.keptByte, (BYTE)(0xFF >> lastBlack[k])) << i;
          }
        }
        if (page == 1) {
          EXPECT_EQ(seen.pBits, first[i]) << i;
          EXPECT_EQ(seen.keptByte, (BYTE)(0xFF >> lastBlack[i])) << i;
        }
        for (int k = 0; k < 6; ++k)
          if (sizes[k].cx == sizes[i].cx && sizes[k].cy == sizes[i].cy) lastBlack[k] = nBlack;
      }
    }
    // A fifth size takes a slot of its own and is still drawn right.
    const CBandSeen fifth = DrawBand(band, hMem, 16, 8, 3);
    EXPECT_EQ(fifth.w, 16);
    EXPECT_EQ(fifth.firstByte, (BYTE)(0xFF >> 3));
  }
  ::DeleteDC(hMem);
}

}  // namespace
