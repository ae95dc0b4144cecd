#include <gtest/gtest.h>

#include <string.h>

#include "editor/imaging/DibUtil.h"

namespace {

// 24-bit packed DIB of w x h filled by f(x, yFromTop, bgr).
template <typename F>
BYTE* MakeDib24(int w, int h, F f) {
  BYTE header[54];
  MakeHeader24(header, w, h);
  BYTE* p = DibAlloc(GetDibFileSize(GetInfoHeader(header)));
  memcpy(p, header, 54);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f(x, y, GetRow24(p, h - 1 - y) + 3 * x);
  return p;
}

const BYTE* Pixel(BYTE* p, int x, int yFromTop) {
  return GetRow24(p, GetInfoHeader(p)->biHeight - 1 - yFromTop) + 3 * x;
}

}  // namespace

TEST(DibColourTest, EffectSteps) {
  struct Case {
    const char* what;
    int effect, brightness;
    double contrast;
    BYTE in[3], out[3];  // blue, green, red
  } cases[] = {
      {"exponent 1 keeps values", 0, 0, 1, {1, 128, 255}, {1, 128, 255}},
      {"exponent 1 lifts 0 to 10", 0, 0, 1, {0, 0, 0}, {10, 10, 10}},
      {"exponent 0 gives 128", 0, 0, 0, {0, 77, 255}, {128, 128, 128}},
      {"brightness 128 on 200", 0, 128, 1, {200, 200, 200}, {255, 255, 255}},
      {"brightness clamps at 0", 0, -100, 1, {50, 200, 99}, {0, 100, 0}},
      // (100 x 586611 + 50 x 114478 + 200 x 298912) / 1000000 = 124
      {"grey", DIB_EFFECT_GREY, 0, 1, {50, 100, 200}, {124, 124, 124}},
      // 124 x 145 / 255, 124 x 200 / 255, 124 x 240 / 255
      {"sepia", DIB_EFFECT_SEPIA, 0, 1, {50, 100, 200}, {70, 97, 116}},
      {"negative", DIB_EFFECT_NEGATIVE, 0, 1, {50, 100, 200}, {205, 155, 55}},
      // 128 x (64 / 128)^2 = 32; 256 - 128 x (64 / 128)^2 = 224
      {"exponent 2", 0, 0, 2, {64, 192, 128}, {32, 224, 128}},
  };
  for (const Case& c : cases) {
    BYTE* p = MakeDib24(1, 1, [&](int, int, BYTE* px) { memcpy(px, c.in, 3); });
    ASSERT_TRUE(ApplyColourEffect(p, c.effect, c.brightness, c.contrast)) << c.what;
    EXPECT_EQ(0, memcmp(c.out, GetRow24(p, 0), 3))
        << c.what << ": " << int(GetRow24(p, 0)[0]) << " " << int(GetRow24(p, 0)[1]) << " " << int(GetRow24(p, 0)[2]);
    DibFree(p);
  }
}

TEST(DibColourTest, EffectOnColourTableOnly) {
  BITMAPINFOHEADER bi = {};
  bi.biSize = 40;
  bi.biWidth = 8;
  bi.biHeight = 1;
  bi.biPlanes = 1;
  bi.biBitCount = 1;
  BITMAPFILEHEADER bf = MakeFileHeader(&bi);
  BYTE* p = DibAlloc(bf.bfSize);
  memcpy(p, &bf, 14);
  memcpy(p + 14, &bi, 40);
  GetColorTable(p)[1].rgbRed = 255;
  GetBits(p)[0] = 0xA5;
  ASSERT_TRUE(ApplyColourEffect(p, DIB_EFFECT_NEGATIVE, 0, 1));
  EXPECT_EQ(255, GetColorTable(p)[0].rgbBlue);
  EXPECT_EQ(10, GetColorTable(p)[1].rgbRed);  // 255 inverted is 0, which the curve lifts to 10
  EXPECT_EQ(255, GetColorTable(p)[1].rgbBlue);
  EXPECT_EQ(0xA5, GetBits(p)[0]);  // pixels untouched
  DibFree(p);
}

TEST(DibColourTest, PhotoTable) {
  PHOTO_PARAMS pp;
  GetPhotoParams(4, &pp);
  EXPECT_EQ(1, pp.nMidMode);
  EXPECT_EQ(159, pp.nTargetLevel);
  EXPECT_EQ(5.0, pp.dHighPercent);
  EXPECT_EQ(40, pp.nToneTable);
  EXPECT_EQ(25, pp.nWindowLeft);
  EXPECT_EQ(50, pp.nWindowHeight);
  EXPECT_EQ(32, pp.nSharpenCentre);
  EXPECT_EQ(2, pp.nGreyMode);
  for (int stored = 9; stored <= 15; ++stored) {
    GetPhotoParams(stored, &pp);
    EXPECT_EQ(191, pp.nTargetLevel) << stored;
    EXPECT_EQ(10.0, pp.dLowPercent) << stored;
    EXPECT_EQ(20, pp.nToneTable) << stored;
  }
}

TEST(DibColourTest, PhotoCorrection) {
  PHOTO_PARAMS pp;
  GetPhotoParams(0, &pp);
  // All black: the high point falls below 0 and the picture comes back as it was.
  BYTE* black = MakeDib24(8, 8, [](int, int, BYTE*) {});
  BYTE* same = PhotoCorrect(black, pp, FALSE);
  ASSERT_NE(nullptr, same);
  EXPECT_NE(black, same);
  EXPECT_EQ(0, memcmp(black, same, 54 + 8 * 24));
  DibFree(same);
  DibFree(black);

  // A grey ramp 0..99 over a 100 x 4 picture, window the whole picture,
  // no clipping, mean mode, target 127, no tone, grey after.
  pp.nWindowLeft = pp.nWindowTop = 0;
  pp.nWindowWidth = pp.nWindowHeight = 100;
  pp.dHighPercent = pp.dLowPercent = 0;
  pp.bTone = 0;
  BYTE* ramp = MakeDib24(100, 4, [](int x, int, BYTE* px) { px[0] = px[1] = px[2] = static_cast<BYTE>(x); });
  BYTE* out = PhotoCorrect(ramp, pp, TRUE);  // frees ramp
  ASSERT_NE(nullptr, out);
  // low 1, high 254, mean 49: v = 1 -> 0; v = 49 -> 127; v = 99 -> (50 / 205) x 128 + 127 = 158
  EXPECT_EQ(0, Pixel(out, 0, 0)[1]);
  EXPECT_EQ(0, Pixel(out, 1, 0)[1]);
  EXPECT_EQ(2, Pixel(out, 2, 0)[1]);  // 1 / 48 x 127 = 2.6
  EXPECT_EQ(127, Pixel(out, 49, 0)[1]);
  EXPECT_EQ(158, Pixel(out, 99, 3)[2]);
  // The tone table of id 60 adds 60 and stops at 255.
  pp.bTone = 1;
  pp.nToneTable = 60;
  BYTE* toned = PhotoCorrect(out, pp, FALSE);
  ASSERT_NE(nullptr, toned);
  EXPECT_EQ(60, Pixel(toned, 1, 0)[0]);
  DibFree(toned);
  DibFree(out);
  // Input that is not 24 bits fails.
  BYTE* bad = DibAlloc(60);
  EXPECT_EQ(nullptr, PhotoCorrect(bad, pp, TRUE));
}

// Sharpening filters the mapped picture: centre weight c, outer ring of the
// 5 x 5 neighbourhood -1 (pixels outside count as 0), divided by c - 16 (1
// for c = 16); computed here pixel by pixel from the unsharpened result.
TEST(DibColourTest, PhotoCorrectionSharpens) {
  PHOTO_PARAMS pp;
  GetPhotoParams(4, &pp);
  pp.bTone = 0;
  pp.nGreyMode = 0;
  unsigned seed = 7;
  BYTE* pic = MakeDib24(9, 7, [&](int, int, BYTE* px) {
    for (int c = 0; c < 3; ++c) px[c] = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 20);
  });
  BYTE* plain = PhotoCorrect(pic, pp, FALSE);
  ASSERT_NE(nullptr, plain);
  for (int centre : {32, 16, 20, 40}) {
    SCOPED_TRACE(centre);
    pp.bSharpen = 1;
    pp.nSharpenCentre = centre;
    BYTE* sharp = PhotoCorrect(pic, pp, FALSE);
    ASSERT_NE(nullptr, sharp);
    const int divisor = centre == 16 ? 1 : centre - 16;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        for (int c = 0; c < 3; ++c) {
          int sum = centre * Pixel(plain, x, y)[c];
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
              const bool ring = dx == -2 || dx == 2 || dy == -2 || dy == 2;
              if (ring && x + dx >= 0 && x + dx < 9 && y + dy >= 0 && y + dy < 7)
                sum -= Pixel(plain, x + dx, y + dy)[c];
            }
          const int want = sum / divisor < 0 ? 0 : (sum / divisor > 255 ? 255 : sum / divisor);
          ASSERT_EQ(want, Pixel(sharp, x, y)[c]) << x << "," << y << "," << c;
        }
    DibFree(sharp);
  }
  DibFree(plain);
  DibFree(pic);
}

TEST(DibColourTest, ResampleHalvesByAveraging) {
  // 100 x 50 picture with value = x + 2 y on each channel.
  BYTE* p = MakeDib24(100, 50, [](int x, int y, BYTE* px) { px[0] = px[1] = px[2] = static_cast<BYTE>(x + 2 * y); });
  BYTE* half = ResampleDib(p, 50, 50);
  ASSERT_NE(nullptr, half);
  EXPECT_EQ(50, GetInfoHeader(half)->biWidth);
  EXPECT_EQ(25, GetInfoHeader(half)->biHeight);
  // Inside: the 2 x 2 block at (2i, 2j): (4 x (2i + 4j) + 1 + 2 + 3) / 4.
  EXPECT_EQ(2 * 10 + 4 * 5 + 1, Pixel(half, 10, 5)[0]);
  EXPECT_EQ(2 * 49 + 4 * 24 + 1, Pixel(half, 49, 24)[2]);
  // First row and column sample the pixel itself.
  EXPECT_EQ(20, Pixel(half, 10, 0)[0]);
  EXPECT_EQ(20, Pixel(half, 0, 5)[0]);
  DibFree(half);

  // 200 %: the middle between two pixels mixes them.
  BYTE* two = MakeDib24(2, 1, [](int x, int, BYTE* px) { px[0] = px[1] = px[2] = static_cast<BYTE>(x * 100); });
  BYTE* wide = ResampleDib(two, 200, 100);
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(4, GetInfoHeader(wide)->biWidth);
  EXPECT_EQ(0, Pixel(wide, 0, 0)[0]);
  EXPECT_EQ(50, Pixel(wide, 1, 0)[0]);
  EXPECT_EQ(100, Pixel(wide, 2, 0)[0]);
  EXPECT_EQ(100, Pixel(wide, 3, 0)[0]);
  DibFree(wide);
  DibFree(two);
  EXPECT_EQ(nullptr, ResampleDib(p, 0, 50));
  EXPECT_EQ(nullptr, ResampleDib(p, 100000, 100));  // wider than a DIB can be
  DibFree(p);
}

TEST(DibColourTest, DrawDibBandedMatchesPixels) {
  // 7 x 250: three bands of 100 rows overlapping by 10; drawn 1:1 the
  // target holds every pixel of the picture.
  BYTE* p = MakeDib24(7, 250, [](int x, int y, BYTE* px) {
    px[0] = static_cast<BYTE>(y);
    px[1] = static_cast<BYTE>(x * 30);
    px[2] = static_cast<BYTE>(y / 2);
  });
  BITMAPINFOHEADER bi = {};
  bi.biSize = 40;
  bi.biWidth = 7;
  bi.biHeight = -250;
  bi.biPlanes = 1;
  bi.biBitCount = 32;
  void* bits = NULL;
  HDC hdc = CreateCompatibleDC(NULL);
  HBITMAP hbm = CreateDIBSection(hdc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, NULL, 0);
  ASSERT_NE(nullptr, hbm);
  HGDIOBJ old = SelectObject(hdc, hbm);
  RECT rc = {0, 0, 7, 250};
  EXPECT_TRUE(DrawDibBanded(hdc, rc, p, NULL));
  GdiFlush();
  const BYTE* px = static_cast<const BYTE*>(bits);
  int wrong = 0;
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 7; ++x)
      if (memcmp(px + 4 * (y * 7 + x), Pixel(p, x, y), 3) != 0) ++wrong;
  EXPECT_EQ(0, wrong);
  SelectObject(hdc, old);
  DeleteObject(hbm);
  DeleteDC(hdc);
  EXPECT_FALSE(DrawDibBanded(NULL, rc, p, NULL));
  DibFree(p);
}
