// Drawing runs, checked by their pixels in DIB sections: the plain renderer's
// colours and reference point, the engine's own underline and strike-out,
// frame boxes across runs, and the effect renderers' borders, depths,
// widening and stripes in device pixels. The square test face (ink from 50
// to 550 of a 600 advance, 700 high, 800/200 ascent and descent) keeps the
// expected pixels simple.
#include <gtest/gtest.h>

#include <string.h>

#include <limits.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/text/TextEnvironment.h"
#include "editor/text/TextObj.h"
#include "editor/text/WxString.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

void FillTextRun(CWxString& run, const char* pszFace, int nSize, const char* pszText, int nEffect) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, pszFace);
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.SetSize(nSize);
  ff.nEffect = nEffect;
  run.SetFontFormat(ff);
  run.InsertText(0, pszText, (int)strlen(pszText));
}

// Measures in layout units on a context of its own, as the owners do.
void MeasureRun(CWxString& run) {
  CDC dc;
  dc.CreateCompatibleDC(NULL);
  run.Measure(&dc, TRUE);
}

// The view's mapping: 720 layout units to so many device pixels.
void MapDpi(CDC* pDC, int nDpi) {
  ::SetMapMode(pDC->m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(pDC->m_hDC, 720, 720, NULL);
  ::SetViewportExtEx(pDC->m_hDC, nDpi, nDpi, NULL);
}

// The box of pixels that are not the background; empty when there are none.
RECT InkBox(const CPixelCanvas& c, COLORREF crBack) {
  RECT rc = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.At(x, y) != crBack) {
        rc.left = std::min(rc.left, (LONG)x);
        rc.top = std::min(rc.top, (LONG)y);
        rc.right = std::max(rc.right, (LONG)x + 1);
        rc.bottom = std::max(rc.bottom, (LONG)y + 1);
      }
  if (rc.left == INT_MAX) SetRectEmpty(&rc);
  return rc;
}

// Runs of the colour along a column (bVertical) or a row.
std::vector<int> Runs(const CPixelCanvas& c, int nAt, BOOL bVertical, COLORREF cr) {
  std::vector<int> runs;
  int n = 0, nMax = bVertical ? c.Height() : c.Width();
  for (int i = 0; i <= nMax; ++i) {
    bool b = i < nMax && (bVertical ? c.At(nAt, i) : c.At(i, nAt)) == cr;
    if (b) {
      ++n;
    } else if (n) {
      runs.push_back(n);
      n = 0;
    }
  }
  return runs;
}

DWORD CountTextGdiObjects() {
  DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (n != 0) return n;
  for (UINT_PTR i = 1; i < 0x10000; ++i) n += ::GetObjectType((HGDIOBJ)i) != 0;
  return n;
}

}  // namespace

class WxStringDrawTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  }
  void TearDown() override {
    SetTextPlatformId(0);
    FontTest::TearDown();
  }
};

TEST_F(WxStringDrawTest, ReverseInkPaperAndCentredReferencePoint) {
  // Black text with the reverse effect comes out white.
  {
    CPixelCanvas c(300, 150, kBlack);
    CWxString run;
    FillTextRun(run, "WXT Quad", 100, "AB", FONTEFFECT_REVERSE);
    MeasureRun(run);
    run.SetOrigin(20, 100);
    run.Draw(c.DC(), 0);
    EXPECT_NEAR(2 * 50 * 70, c.Count(kWhite), 2 * 50 * 70 / 10);
  }
  // Ink/paper mode: text and lines in the context's colour.
  {
    CPixelCanvas c(300, 150);
    CWxString run;
    FillTextRun(run, "WXT Quad", 100, "AB", FONTEFFECT_PLAIN);
    FONT_FORMAT ff = run.GetFontFormat();
    ff.crColor = RGB(0, 0, 255);
    ff.nStrikeOut = 1;
    run.SetFontFormat(ff);
    MeasureRun(run);
    run.SetOrigin(20, 100);
    ::SetTextColor(c.DC()->m_hDC, RGB(255, 0, 0));
    run.Draw(c.DC(), 0x40);
    EXPECT_GT(c.Count(RGB(255, 0, 0)), 2 * 50 * 70 * 9 / 10);
    EXPECT_EQ(0, c.Count(RGB(0, 0, 255)));
  }
  // Centre alignment: the origin is the top centre of the ink box (the
  // square glyphs start 10 units below the ascent line).
  {
    CPixelCanvas c(300, 150);
    CWxString run;
    FillTextRun(run, "WXT Quad", 100, "AB", FONTEFFECT_PLAIN);
    run.m_nTextAlign = TA_CENTER | TA_TOP;
    MeasureRun(run);
    run.SetOrigin(150, 20);
    run.Draw(c.DC(), 0);
    RECT ink = InkBox(c, kWhite);
    EXPECT_NEAR(150, (ink.left + ink.right) / 2, 1);
    EXPECT_NEAR(20 + 10, ink.top, 1);
    EXPECT_NEAR(110, ink.right - ink.left, 2);
  }
}

TEST_F(WxStringDrawTest, EngineDrawsUnderlineAndStrikeOut) {
  struct {
    int nUnderline, nStrikeOut;
    const char* pszText;
    int nLines;
  } cases[] = {{0, 2, "    ", 2}, {0, 1, "    ", 1}, {1, 0, "    ", 1},
               {2, 0, "    ", 2}, {1, 1, "\r", 0},   {2, 2, "", 0}};
  for (const auto& k : cases) {
    CPixelCanvas c(300, 200);
    CWxString run;
    // A face with real strike-out metrics.
    FillTextRun(run, "DejaVu Sans", 200, k.pszText, FONTEFFECT_PLAIN);
    FONT_FORMAT ff = run.GetFontFormat();
    ff.nUnderline = k.nUnderline;
    ff.nStrikeOut = k.nStrikeOut;
    run.SetFontFormat(ff);
    MeasureRun(run);
    run.SetOrigin(20, 120);
    run.Draw(c.DC(), 0);
    std::vector<int> runs = Runs(c, 60, TRUE, kBlack);
    ASSERT_EQ((size_t)k.nLines, runs.size()) << k.nUnderline << "/" << k.nStrikeOut;
    const int nSize = run.m_otm.otmsStrikeoutSize;
    ASSERT_GT(nSize, 2);
    for (int n : runs) EXPECT_NEAR(nSize, n, 1);
    if (k.nStrikeOut == 2 && k.nLines == 2) {
      // One strike-out size above and below the strike-out position.
      std::vector<int> ys;
      for (int y = 0; y < c.Height(); ++y)
        if (c.At(60, y) == kBlack && c.At(60, y - 1) != kBlack) ys.push_back(y);
      ASSERT_EQ(2u, ys.size());
      EXPECT_NEAR(2 * nSize, ys[1] - ys[0], 1);
      EXPECT_NEAR(120 - run.m_otm.otmsStrikeoutPosition, (ys[0] + ys[1] + nSize) / 2, 1);
    }
  }
}

TEST_F(WxStringDrawTest, ThreeFramedRunsDrawOneBox) {
  CPixelCanvas c(500, 200);
  CWxString runs[3];
  const char* texts[3] = {"AB", "CD", "EF"};
  int x = 30;
  for (int i = 0; i < 3; ++i) {
    FillTextRun(runs[i], "WXT Quad", 100, texts[i], FONTEFFECT_FRAME);
    MeasureRun(runs[i]);
    runs[i].SetOrigin(x, 120);
    x += runs[i].m_nAdvance;
  }
  runs[0].DrawFrameEffect(c.DC(), 0, FALSE, TRUE, NULL);
  runs[1].DrawFrameEffect(c.DC(), 0, TRUE, TRUE, NULL);
  runs[2].DrawFrameEffect(c.DC(), 0, TRUE, FALSE, NULL);
  const int u = std::max((int)runs[0].m_nEffectUnit, 6), m = u / 4;
  const int yTop = 120 - (runs[0].m_nMaxAscent - m);
  // The top edge runs unbroken from the first run's left to the last run's
  // right; only the two outer sides are closed.
  std::vector<int> top = Runs(c, yTop, FALSE, kBlack);
  ASSERT_EQ(1u, top.size());
  EXPECT_NEAR((30 + runs[0].m_nInkLeft + m) - (x + runs[2].m_nInkRight - m), -top[0], u);
  std::vector<int> middle = Runs(c, 120 - 20, FALSE, kBlack);
  EXPECT_EQ(2u, middle.size()) << "no side between the runs";
  // The plain renderer draws no frame: its owner draws it per line.
  CPixelCanvas plain(500, 200);
  runs[0].DrawText(plain.DC(), 0);
  EXPECT_TRUE(Runs(plain, yTop, FALSE, kBlack).empty());
}

TEST_F(WxStringDrawTest, OutlineBorderShadowDepthAndSyntheticBoldInDevicePixels) {
  // At 100 dpi: size 300 has an effect unit of 10 layout units, one device
  // pixel; size 400 has 13, two pixels. Six layout units are one pixel.
  auto draw = [](CWxString& run, int nEffect, BOOL bBitmaps, COLORREF crBack) {
    CPixelCanvas* pc = new CPixelCanvas(120, 120);
    MapDpi(pc->DC(), 100);
    FONT_FORMAT ff = run.GetFontFormat();
    ff.nEffect = nEffect;
    run.SetFontFormat(ff);
    run.m_crBack = crBack;
    run.SetOrigin(100, 600);
    if (bBitmaps)
      run.DrawBitmapEffects(pc->DC(), 0);
    else
      run.DrawOutlines(pc->DC(), 0);
    return pc;
  };
  CWxString small;
  FillTextRun(small, "WXT Quad", 300, "A", FONTEFFECT_PLAIN);
  MeasureRun(small);
  ASSERT_EQ(10, small.m_nEffectUnit);
  std::unique_ptr<CPixelCanvas> plain(draw(small, FONTEFFECT_PLAIN, FALSE, kWhite));
  std::unique_ptr<CPixelCanvas> outline(draw(small, FONTEFFECT_OUTLINE, FALSE, RGB(0, 255, 0)));
  RECT rcPlain = InkBox(*plain, kWhite), rcOutline = InkBox(*outline, kWhite);
  ASSERT_FALSE(IsRectEmpty(&rcPlain));
  // A border of 2 pixels centred on the edge shows one pixel outside.
  EXPECT_NEAR(rcPlain.left - 1, rcOutline.left, 1);
  EXPECT_NEAR(rcPlain.right + 1, rcOutline.right, 1);
  EXPECT_GT(outline->Count(RGB(0, 255, 0)), 0) << "the face in the background colour";
  std::vector<int> ring = Runs(*outline, (rcOutline.top + rcOutline.bottom) / 2, FALSE, kBlack);
  ASSERT_EQ(2u, ring.size());
  EXPECT_LE(ring[0], 2);

  CWxString large;
  FillTextRun(large, "WXT Quad", 400, "A", FONTEFFECT_PLAIN);
  MeasureRun(large);
  for (BOOL bBitmaps : {FALSE, TRUE}) {
    std::unique_ptr<CPixelCanvas> p(draw(large, FONTEFFECT_PLAIN, bBitmaps, kWhite));
    std::unique_ptr<CPixelCanvas> s(draw(large, FONTEFFECT_SHADOW, bBitmaps, RGB(0, 255, 0)));
    RECT a = InkBox(*p, kWhite), b = InkBox(*s, kWhite);
    EXPECT_EQ(a.left, b.left) << bBitmaps;
    EXPECT_EQ(a.top, b.top) << bBitmaps;
    EXPECT_EQ(a.right + 3, b.right) << "depth 3 at a unit of 2 pixels, " << bBitmaps;
    EXPECT_EQ(a.bottom + 3, b.bottom) << bBitmaps;
  }

  // Synthetic bold at one device pixel still widens by the minimum of 3.
  CWxString bold;
  FillTextRun(bold, "WXT Solo", 300, "A", FONTEFFECT_PLAIN);
  FONT_FORMAT ff = bold.GetFontFormat();
  ff.lf.lfWeight = FW_BOLD;
  ff.bSynthBold = 1;
  bold.SetFontFormat(ff);
  MeasureRun(bold);
  CWxString regular;
  FillTextRun(regular, "WXT Solo", 300, "A", FONTEFFECT_PLAIN);
  MeasureRun(regular);
  std::unique_ptr<CPixelCanvas> pr(draw(regular, FONTEFFECT_PLAIN, FALSE, kWhite));
  std::unique_ptr<CPixelCanvas> pb(draw(bold, FONTEFFECT_PLAIN, FALSE, kWhite));
  RECT rr = InkBox(*pr, kWhite), rb = InkBox(*pb, kWhite);
  EXPECT_GE((rb.right - rb.left) - (rr.right - rr.left), 2);
  // Measuring counts the widening: the box grows by 2 x unit / 3.
  EXPECT_EQ(regular.m_Metrics[0].gmBlackBoxX + 2 * 10 / 3, bold.m_Metrics[0].gmBlackBoxX);
}

TEST_F(WxStringDrawTest, StripesRunAcrossTheWritingDirection) {
  // The outline request (0x200) takes the glyph-bitmap path, which paints
  // the remaining glyph pixels black whatever the run's colour.
  struct {
    int nAngle;
    UINT nFlags;
  } cases[] = {{0, 0}, {900, 0}, {1800, 0}, {0, 0x200}, {900, 0x200}};
  for (const auto& k : cases) {
    const int nAngle = k.nAngle;
    CPixelCanvas c(600, 600);
    CWxString run;
    FillTextRun(run, "WXT Quad", 300, "A", FONTEFFECT_STRIPED);
    if (k.nFlags) {
      FONT_FORMAT ff = run.GetFontFormat();
      ff.crColor = RGB(255, 0, 0);
      run.SetFontFormat(ff);
    }
    run.SetAngle(nAngle);
    MeasureRun(run);
    run.SetOrigin(250, 250);
    run.Draw(c.DC(), k.nFlags);
    RECT ink = InkBox(c, kWhite);
    ASSERT_FALSE(IsRectEmpty(&ink)) << nAngle;
    const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    // Bars of 6 every 18 pixels at one pixel per unit.
    std::vector<int> down = Runs(c, cx, TRUE, kBlack), across = Runs(c, cy, FALSE, kBlack);
    std::vector<int>& striped = nAngle == 900 ? across : down;
    std::vector<int>& solid = nAngle == 900 ? down : across;
    EXPECT_GE(striped.size(), 5u) << nAngle << " " << k.nFlags;
    for (size_t i = 1; i + 1 < striped.size(); ++i) EXPECT_EQ(12, striped[i]) << nAngle << " " << k.nFlags;
    EXPECT_LE(solid.size(), 1u) << nAngle << " " << k.nFlags;
    EXPECT_EQ(0, c.Count(RGB(255, 0, 0)));
  }
}

TEST_F(WxStringDrawTest, EveryEffectLeavesNoGdiObjectBehind) {
  CPixelCanvas c(400, 200);
  MapDpi(c.DC(), 300);
  DWORD dwBefore = CountTextGdiObjects();
  ASSERT_GT(dwBefore, 0u);
  for (int nEffect = FONTEFFECT_PLAIN; nEffect <= FONTEFFECT_REVERSE; ++nEffect) {
    for (UINT nFlags : {0u, 0x20u, 0x40u, 0x200u}) {
      CWxString run;
      FillTextRun(run, "WXT Quad", 200, "AB", nEffect);
      FONT_FORMAT ff = run.GetFontFormat();
      ff.nUnderline = 2;
      ff.nStrikeOut = 1;
      run.SetFontFormat(ff);
      MeasureRun(run);
      run.SetOrigin(100, 300);
      HGDIOBJ hFont = ::GetCurrentObject(c.DC()->m_hDC, OBJ_FONT);
      run.Draw(c.DC(), nFlags);
      run.DrawFrameEffect(c.DC(), nFlags, FALSE, FALSE, NULL);
      run.InvertRange(c.DC(), 0, 1);
      EXPECT_EQ(hFont, ::GetCurrentObject(c.DC()->m_hDC, OBJ_FONT));
    }
  }
  EXPECT_EQ(dwBefore, CountTextGdiObjects());
}

TEST_F(WxStringDrawTest, VerticalSingleByteRunStacksUprightCharacters) {
  CPixelCanvas c(300, 400);
  CWxString run;
  FillTextRun(run, "WXT Quad", 100, "AB", FONTEFFECT_PLAIN);
  run.SetVertical(TRUE);
  run.SetCharPitch(20);
  MeasureRun(run);
  EXPECT_EQ(2 * (100 + 20), run.m_nAdvance) << "tmHeight plus pitch per character";
  run.SetOrigin(150, 50);
  run.Draw(c.DC(), 0);
  // Two upright squares (50 wide, 70 high) centred on the column, the second
  // 120 further down; each stands on a baseline tmAscent below its pen.
  std::vector<int> down = Runs(c, 150, TRUE, kBlack);
  ASSERT_EQ(2u, down.size());
  EXPECT_NEAR(70, down[0], 1);
  EXPECT_NEAR(70, down[1], 1);
  RECT ink = InkBox(c, kWhite);
  EXPECT_NEAR(50, ink.right - ink.left, 1);
  EXPECT_NEAR(150, (ink.left + ink.right) / 2, 1);
  EXPECT_NEAR(50 + 80 - 70, ink.top, 1);
  EXPECT_NEAR(50 + 120 + 80, ink.bottom, 1);
}

TEST_F(WxStringDrawTest, DeviceAspectCorrectionOfTheFont) {
  CPixelCanvas c(10, 10);
  ::SetMapMode(c.DC()->m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(c.DC()->m_hDC, 720, 720, NULL);
  ::SetViewportExtEx(c.DC()->m_hDC, 300, 600, NULL);  // r = 0.5
  CWxString run;
  run.m_otm.otmTextMetrics.tmAveCharWidth = 40;
  struct {
    UINT nFlags;
    int nEscapement, nMode;
    BOOL bTurned;
    int nAspect;
    LONG nWidth, nHeight;
    LONG nWidthOut, nHeightOut;
  } cases[] = {
      {0x00, 900, 0, FALSE, 0, 60, -100, 60, -100},   // not for output: unchanged
      {0x20, 0, 1, FALSE, 0, 60, -100, 30, -100},     // bitmaps along x: width x r
      {0x20, 0, 0, FALSE, 0, 60, -100, 60, -100},     // GDI text along x: unchanged
      {0x20, 0, 1, FALSE, 0, 0, -100, 40, -100},      // width 0 becomes the average, kept
      {0x20, 0, 1, TRUE, 0, 0, -100, 20, -100},       // ... and scaled on a turned sheet
      {0x20, 900, 0, FALSE, 0, 60, -100, 120, -50},   // across: width / r, height x r
      {0x20, 900, 1, FALSE, 0, 60, -100, 30, -100},   // bitmaps: width x r
      {0x220, 900, 0, FALSE, 0, 60, -100, 60, -100},  // outline request: by s = 1
      {0x220, 900, 0, FALSE, 500, 60, -100, 40, -150}, {0x220, 900, 0, TRUE, 500, 60, -100, 90, -66},
  };
  for (const auto& k : cases) {
    run.m_bSheetTurned = k.bTurned;
    run.m_nAspect = k.nAspect;
    LOGFONTA lf = {};
    lf.lfWidth = k.nWidth;
    lf.lfHeight = k.nHeight;
    lf.lfEscapement = k.nEscapement;
    run.ScaleForDevice(c.DC(), k.nFlags, lf, k.nMode);
    EXPECT_EQ(k.nWidthOut, lf.lfWidth) << k.nFlags << " " << k.nEscapement << " " << k.nMode;
    EXPECT_EQ(k.nHeightOut, lf.lfHeight) << k.nFlags << " " << k.nEscapement << " " << k.nMode;
  }
}

TEST_F(WxStringDrawTest, ArtGlyphStandsCentredOnTheOriginAtItsAngle) {
  struct {
    int nAngle, nEffect;
    RECT ink;  // left, top, right, bottom
  } cases[] = {
      {0, FONTEFFECT_PLAIN, {125, 80, 175, 150}},
      {900, FONTEFFECT_PLAIN, {150, 125, 220, 175}},
      {1800, FONTEFFECT_PLAIN, {125, 150, 175, 220}},
      // The shadow reaches a = 6 units (six pixels here) toward the lower right.
      {0, FONTEFFECT_SHADOW, {125, 80, 181, 156}},
  };
  for (const auto& k : cases) {
    CPixelCanvas c(300, 300);
    CWxString run;
    FillTextRun(run, "WXT Quad", 100, "A", k.nEffect);
    run.SetAngle(k.nAngle);
    run.m_crBack = RGB(0, 255, 0);
    run.SetOrigin(150, 150);
    run.DrawArtGlyphs(c.DC(), 0);
    RECT ink = InkBox(c, kWhite);
    EXPECT_NEAR(k.ink.left, ink.left, 1) << k.nAngle << " " << k.nEffect;
    EXPECT_NEAR(k.ink.top, ink.top, 1) << k.nAngle << " " << k.nEffect;
    EXPECT_NEAR(k.ink.right, ink.right, 1) << k.nAngle << " " << k.nEffect;
    EXPECT_NEAR(k.ink.bottom, ink.bottom, 1) << k.nAngle << " " << k.nEffect;
  }
}

TEST_F(WxStringDrawTest, PreparedBitmapSitsOnTheBottomLeftOneToOneOrShrunk) {
  // A 40 x 20 red bitmap, selected nowhere.
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 40;
  bi.bmiHeader.biHeight = -20;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  DWORD* pBits = NULL;
  HBITMAP hbm = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
  ASSERT_TRUE(hbm != NULL);
  for (int i = 0; i < 40 * 20; ++i) pBits[i] = 0xFF0000;
  struct {
    RECT rc;
    RECT ink;
  } cases[] = {
      {{10, 10, 110, 90}, {10, 70, 50, 90}},  // larger: one to one at the bottom left
      {{10, 10, 30, 20}, {10, 10, 30, 20}},   // smaller: shrunk to the rectangle
  };
  for (const auto& k : cases) {
    CPixelCanvas c(150, 100);
    StretchBitmapClipped(c.DC(), k.rc, hbm);
    RECT ink = InkBox(c, kWhite);
    EXPECT_TRUE(EqualRect(&k.ink, &ink)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    EXPECT_EQ(0, c.Count(kBlack));
  }
  ::DeleteObject(hbm);
}

// Effect widths are evened in layout units and converted to pixels, or
// with draw flag 0x800 evened in the device's own pixels.
TEST_F(WxStringDrawTest, EffectWidthsEvenInLayoutUnitsOrDevicePixels) {
  struct {
    int a, b;
    UINT nFlags;
    int nDevice, nLayout, nWidth;
  } cases[] = {
      {3, 3, 0x800, 1, 2, 4},  // 3 pixels raised to 4
      {3, 3, 0, 1, 2, 3},      // 6 units are already even: 3 pixels
      {2, 3, 0, 1, 1, 4},      // one pixel per unit: the same either way
      {1, 0, 0, 2, 1, 4},      // 1 unit raised to 2: 4 pixels
      {1, 0, 0x800, 2, 1, 2},  // at least 2 pixels
      {5, 4, 0, 3, 2, 6},      // 3 units raised to 4: 6 pixels
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.nWidth, CWxString::EvenEffectWidth(c.a, c.b, c.nFlags, c.nDevice, c.nLayout))
        << c.a << "," << c.b << " flags " << c.nFlags << " at " << c.nDevice << "/" << c.nLayout;

  // The outline drawn from glyph bitmaps at two layout units a pixel (size
  // 400: effect unit 13, 7 pixels): its ring is 7 / 2 pixels wide, or 8 / 2
  // with even device pixels. Ink/paper mode paints the face in the
  // context's background colour.
  auto ring = [](UINT nFlags) {
    CWxString run;
    FillTextRun(run, "WXT Quad", 400, "A", FONTEFFECT_OUTLINE);
    MeasureRun(run);
    CPixelCanvas canvas(300, 300);
    MapDpi(canvas.DC(), 360);
    ::SetTextColor(canvas.DC()->m_hDC, kBlack);
    ::SetBkColor(canvas.DC()->m_hDC, RGB(255, 0, 0));
    run.SetOrigin(40, 500);
    run.DrawBitmapEffects(canvas.DC(), 0x40 | nFlags);
    RECT rcAll = InkBox(canvas, kWhite);
    int nFaceLeft = INT_MAX;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.At(x, y) == RGB(255, 0, 0)) nFaceLeft = std::min(nFaceLeft, x);
    return nFaceLeft - (int)rcAll.left;
  };
  EXPECT_EQ(3, ring(0));
  EXPECT_EQ(4, ring(0x800));
}

// Through a context whose output and attribute handles differ (a preview),
// the shadow's face lands one pixel further down; nothing else moves.
TEST_F(WxStringDrawTest, ShadowFaceDropsAPixelForSeparateOutput) {
  CWxString run;
  FillTextRun(run, "WXT Quad", 400, "A", FONTEFFECT_SHADOW);
  MeasureRun(run);
  run.SetOrigin(100, 600);
  const COLORREF kRed = RGB(255, 0, 0);
  auto draw = [&](BOOL bSeparate) {
    CPixelCanvas* pc = new CPixelCanvas(120, 120);
    MapDpi(pc->DC(), 100);
    ::SetTextColor(pc->DC()->m_hDC, kBlack);
    ::SetBkColor(pc->DC()->m_hDC, kRed);
    HDC hAttrib = ::CreateCompatibleDC(NULL);
    const HDC hSaved = pc->DC()->m_hAttribDC;
    if (bSeparate) pc->DC()->m_hAttribDC = hAttrib;
    run.DrawBitmapEffects(pc->DC(), 0x40);
    pc->DC()->m_hAttribDC = hSaved;
    ::DeleteDC(hAttrib);
    return pc;
  };
  std::unique_ptr<CPixelCanvas> same(draw(FALSE)), separate(draw(TRUE));
  ASSERT_GT(same->Count(kRed), 0);
  EXPECT_EQ(same->Count(kRed), separate->Count(kRed));
  int nMismatch = 0;
  for (int y = 0; y + 1 < same->Height(); ++y)
    for (int x = 0; x < same->Width(); ++x)
      if (same->At(x, y) == kRed && separate->At(x, y + 1) != kRed) ++nMismatch;
  EXPECT_EQ(0, nMismatch) << "every face pixel one row lower";
  RECT a = InkBox(*same, kWhite), b = InkBox(*separate, kWhite);
  EXPECT_TRUE(EqualRect(&a, &b)) << "the shadow itself stays";
}

// A run holding an inline text box draws the box's text where the run
// placed the box.
TEST_F(WxStringDrawTest, InlineTextBoxDrawsWhereTheRunPlacedIt) {
  CTextObj* pBox = new CTextObj(RECT{0, 0, 0, 100});
  pBox->PresetInlineBox();
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "WXT Quad");
  strcpy(ff.szFullName, "WXT Quad");
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.SetSize(200);
  pBox->m_fmtFont = ff;
  pBox->SetText("AB", 0);
  pBox->Layout(TRUE, 0, TRUE);
  CWxString run(pBox);
  run.SetFontFormat(ff);
  MeasureRun(run);
  run.PlaceInBox(0, RECT{300, 200, 3000, 1000}, 0, run.m_nAscent);
  const RECT rcBox = pBox->GetNormalizedRect();
  EXPECT_EQ(200, rcBox.top) << "the box's top on the line's top";
  EXPECT_EQ(300 + run.m_nInkLeft, rcBox.left);
  CPixelCanvas canvas(200, 120);
  MapDpi(canvas.DC(), 72);
  run.Draw(canvas.DC(), 0x20);
  RECT rcInk = InkBox(canvas, kWhite);
  ASSERT_FALSE(IsRectEmpty(&rcInk)) << "the box's text is drawn";
  EXPECT_GE(rcInk.left, rcBox.left / 10 - 1);
  EXPECT_GE(rcInk.top, rcBox.top / 10 - 1);
  EXPECT_LE(rcInk.right, rcBox.right / 10 + 1);
  EXPECT_LE(rcInk.bottom, rcBox.bottom / 10 + 1);
}
