// Measuring runs: the LOGFONT a run is measured and drawn with, by angle,
// platform, vertical multi-byte writing and synthesised styles.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>

#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FontList.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/WxString.h"
#include "editor/text/tests/FontTestFixture.h"

class WxStringMeasureTest : public FontTest {};

TEST_F(WxStringMeasureTest, BuildLogFontByAnglePlatformAndVerticalFace) {
  g_bMultiByteMode = TRUE;
  CByteArray saved;
  saved.Copy(g_MultiByteCharSets);
  g_MultiByteCharSets.RemoveAll();
  g_MultiByteCharSets.Add(SHIFTJIS_CHARSET);
  struct {
    int nPlatform;
    int nAngle;
    BYTE nCharSet;
    BOOL bVertical, bNoVerticalFace;
    int nEscapement;
    const char* pszFace;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 300, ANSI_CHARSET, FALSE, FALSE, 3300, "Face"},
      {VER_PLATFORM_WIN32_NT, 0, ANSI_CHARSET, FALSE, FALSE, 0, "Face"},
      {VER_PLATFORM_WIN32_NT, 2700, ANSI_CHARSET, TRUE, FALSE, 900, "Face"},  // not multi-byte
      {VER_PLATFORM_WIN32_WINDOWS, 300, ANSI_CHARSET, FALSE, FALSE, 300, "Face"},
      {VER_PLATFORM_WIN32_NT, 300, SHIFTJIS_CHARSET, TRUE, FALSE, 2400, "@Face"},
      {VER_PLATFORM_WIN32_WINDOWS, 300, SHIFTJIS_CHARSET, TRUE, FALSE, 1200, "@Face"},
      {VER_PLATFORM_WIN32_NT, 300, SHIFTJIS_CHARSET, TRUE, TRUE, 3300, "Face"},
      {VER_PLATFORM_WIN32_NT, 300, SHIFTJIS_CHARSET, FALSE, FALSE, 3300, "Face"},
      {VER_PLATFORM_WIN32_WINDOWS, 3000, SHIFTJIS_CHARSET, TRUE, FALSE, 300, "@Face"},
  };
  for (const auto& c : cases) {
    SetTextPlatformId(c.nPlatform);
    FONT_FORMAT ff;
    strcpy(ff.lf.lfFaceName, "Face");
    ff.lf.lfCharSet = c.nCharSet;
    ff.lf.lfUnderline = 1;
    ff.lf.lfStrikeOut = 1;
    CWxString run(ff);
    run.SetAngle(c.nAngle);
    run.SetVertical(c.bVertical);
    run.m_bNoVerticalFace = c.bNoVerticalFace;
    LOGFONTA lf;
    run.BuildLogFont(lf, FALSE);
    EXPECT_EQ(c.nEscapement, lf.lfEscapement) << c.nPlatform << " " << c.nAngle << " " << (int)c.nCharSet;
    EXPECT_STREQ(c.pszFace, lf.lfFaceName);
    EXPECT_EQ(0, lf.lfUnderline) << "the engine draws the lines";
    EXPECT_EQ(0, lf.lfStrikeOut);
  }
  // A face name that fills the field keeps its terminator.
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  FONT_FORMAT ff;
  memset(ff.lf.lfFaceName, 'A', LF_FACESIZE - 1);
  ff.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  ff.lf.lfCharSet = SHIFTJIS_CHARSET;
  CWxString run(ff);
  run.SetVertical(TRUE);
  LOGFONTA lf;
  run.BuildLogFont(lf, FALSE);
  EXPECT_EQ('@', lf.lfFaceName[0]);
  EXPECT_EQ(LF_FACESIZE - 1, (int)strlen(lf.lfFaceName));
  g_MultiByteCharSets.Copy(saved);
  SetTextPlatformId(0);
}

TEST_F(WxStringMeasureTest, BuildLogFontDropsOnlySynthesisedStyles) {
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  struct {
    BOOL bItalic, bBold, bSynthItalic, bSynthBold, bDrop;
    BYTE nItalic;
    LONG nWeight;
  } cases[] = {
      {TRUE, TRUE, TRUE, TRUE, TRUE, 0, FW_NORMAL},
      {TRUE, TRUE, TRUE, TRUE, FALSE, 1, FW_BOLD},
      {TRUE, TRUE, FALSE, FALSE, TRUE, 1, FW_BOLD},
      {TRUE, FALSE, FALSE, TRUE, TRUE, 1, FW_NORMAL},
  };
  for (const auto& c : cases) {
    FONT_FORMAT ff;
    strcpy(ff.lf.lfFaceName, "Face");
    ff.lf.lfItalic = c.bItalic ? 1 : 0;
    ff.lf.lfWeight = c.bBold ? FW_BOLD : FW_NORMAL;
    ff.bSynthItalic = c.bSynthItalic;
    ff.bSynthBold = c.bSynthBold;
    CWxString run(ff);
    LOGFONTA lf;
    run.BuildLogFont(lf, c.bDrop);
    EXPECT_EQ(c.nItalic, lf.lfItalic);
    EXPECT_EQ(c.nWeight, lf.lfWeight);
  }
  SetTextPlatformId(0);
}

namespace {

// A run of the text in the face at the size.
void FillRun(CWxString& run, const char* pszFace, int nSize, const char* pszText) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, pszFace);
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.SetSize(nSize);
  run.SetFontFormat(ff);
  run.InsertText(0, pszText, (int)strlen(pszText));
}

std::string MeasureOutputDir() {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  std::string dir(szPath, n);
  dir = dir.substr(0, dir.rfind('\\')) + "\\text_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

}  // namespace

// The advances, ascent and height GDI reports through Measure, written for
// an outside script that works them out from the face's own tables with
// fontTools (check_text_measure.py).
TEST_F(WxStringMeasureTest, DejaVuMetricsForTheOutsideCheck) {
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  std::string path = MeasureOutputDir() + "\\dejavu_measure.txt";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_TRUE(f != NULL);
  const char* pszText = "Hamburgefonstiv";
  for (int nSize : {100, 720, 2000}) {
    CWxString run;
    FillRun(run, "DejaVu Sans", nSize, pszText);
    run.Measure(&dc, TRUE);
    ASSERT_EQ((INT_PTR)strlen(pszText), run.m_Metrics.GetSize());
    fprintf(f, "size %d ascent %d height %d advance %d\n", nSize, (int)run.m_nAscent, (int)run.m_nHeight,
            (int)run.m_nAdvance);
    for (int i = 0; i < (int)strlen(pszText); ++i) fprintf(f, "char %c %d\n", pszText[i], run.m_Metrics[i].gmCellIncX);
    char szFace[LF_FACESIZE] = "";
    ::GetTextFaceA(dc.m_hDC, LF_FACESIZE, szFace);
    EXPECT_EQ(0, ::GetMapMode(dc.m_hDC) - MM_TEXT) << "the context is restored";
  }
  fclose(f);
  SetTextPlatformId(0);
}

TEST_F(WxStringMeasureTest, EffectMarginsTurnWithTheWritingAngle) {
  struct {
    int nEffect, nAngle;
    BOOL bVertical;
    int l, t, r, b;
  } cases[] = {
      {FONTEFFECT_SHADOW, 0, FALSE, 0, 0, 1, 1},         {FONTEFFECT_SHADOW, 900, FALSE, 0, 1, 1, 0},
      {FONTEFFECT_SHADOW, 1800, FALSE, 1, 1, 0, 0},      {FONTEFFECT_SHADOW, 2700, FALSE, 1, 0, 0, 1},
      {FONTEFFECT_SHADOW, 2700, TRUE, 0, 0, 1, 1},       {FONTEFFECT_SHADOW, 450, FALSE, 1, 0, 0, 1},
      {FONTEFFECT_OUTLINE_SHADOW, 0, FALSE, 1, 1, 2, 2}, {FONTEFFECT_DOUBLE_OUTLINE, 0, FALSE, 2, 2, 2, 2},
      {FONTEFFECT_FRAME, 900, FALSE, 1, 1, 1, 1},        {FONTEFFECT_REVERSE, 0, FALSE, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CWxString run;
    FONT_FORMAT ff;
    ff.nEffect = c.nEffect;
    run.SetFontFormat(ff);
    run.SetAngle(c.nAngle);
    run.SetVertical(c.bVertical);
    int m[4];
    run.GetEffectMargins(6, m);
    EXPECT_EQ(c.l * 6, m[0]) << c.nEffect << " at " << c.nAngle;
    EXPECT_EQ(c.t * 6, m[1]) << c.nEffect << " at " << c.nAngle;
    EXPECT_EQ(c.r * 6, m[2]) << c.nEffect << " at " << c.nAngle;
    EXPECT_EQ(c.b * 6, m[3]) << c.nEffect << " at " << c.nAngle;
  }
}

// The square test face: every glyph advances 600/1000 em with ink from 50
// to 550, 800 above and 200 below the baseline.
TEST_F(WxStringMeasureTest, TotalsEffectRoomLineEndAndFixedPitch) {
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CWxString plain;
  FillRun(plain, "WXT Quad", 100, "AB\r");
  plain.Measure(&dc, TRUE);
  EXPECT_EQ(1, plain.GetLineEnd());
  EXPECT_EQ(120, plain.m_nAdvance) << "the carriage return adds nothing";
  EXPECT_EQ(80, plain.m_nAscent);
  EXPECT_EQ(100, plain.m_nHeight);
  EXPECT_EQ(5 - 4, plain.m_nInkLeft) << "ink from 5, four units of room";
  EXPECT_EQ(-5 + 4, plain.m_nInkRight);

  CWxString shadowed;
  FillRun(shadowed, "WXT Quad", 100, "AB\r");
  FONT_FORMAT ff = shadowed.GetFontFormat();
  ff.nEffect = FONTEFFECT_OUTLINE_SHADOW;
  shadowed.SetFontFormat(ff);
  shadowed.Measure(&dc, TRUE);
  EXPECT_EQ(plain.m_nAscent + 6, shadowed.m_nAscent);
  EXPECT_EQ(plain.m_nHeight + 18, shadowed.m_nHeight);
  EXPECT_EQ(plain.m_nInkRight + 12, shadowed.m_nInkRight);
  EXPECT_EQ(plain.m_nInkLeft - 6, shadowed.m_nInkLeft);
  EXPECT_EQ(plain.m_nAdvance, shadowed.m_nAdvance);

  // A fixed-pitch face: the ink is the cells, whatever the glyph origins.
  CWxString mono;
  FillRun(mono, "WXT Quad", 100, "AB");
  ff = mono.GetFontFormat();
  ff.lf.lfPitchAndFamily = FIXED_PITCH;
  mono.SetFontFormat(ff);
  mono.SetCharPitch(50);
  mono.Measure(&dc, TRUE);
  EXPECT_EQ(0 - 4, mono.m_nInkLeft);
  EXPECT_EQ(-(50 * mono.m_otm.otmTextMetrics.tmAveCharWidth / 100) + 4, mono.m_nInkRight);
  EXPECT_EQ(2 * (60 + 30), mono.m_nAdvance) << "pitch 50% of the average width after each";
  // Spacing adds to the advance.
  CDWordArray spacing;
  spacing.Add(7);
  spacing.Add(5);
  plain.SetSpacing(spacing, 0);
  plain.Measure(&dc, FALSE);
  EXPECT_EQ(132, plain.m_nAdvance);
  SetTextPlatformId(0);
}

TEST_F(WxStringMeasureTest, RangesCaretsAndHitsByWritingAngle) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CWxString run;
  FillRun(run, "WXT Quad", 100, "ABCDEF");
  run.Measure(&dc, TRUE);
  run.SetOrigin(1000, 2000);
  ASSERT_EQ(360, run.m_nAdvance);
  EXPECT_EQ(CSize(180, 100), run.GetRangeExtent(&dc, 1, 3));
  EXPECT_EQ(CSize(0, 100), run.GetRangeExtent(&dc, 3, 2));
  EXPECT_EQ(CSize(360, 100), run.GetRangeExtent(&dc, 0, 5));
  const int asc = run.m_nMaxAscent, desc = run.m_nMaxDescent;
  // Characters 2..3: from the advance to 2 to the advance to 4.
  EXPECT_EQ(CRect(1000 + 120, 2000 - asc, 1000 + 240, 2000 + desc), run.GetRangeRect(&dc, 2, 4));
  run.SetAngle(1800);
  EXPECT_EQ(CRect(1000 - 240, 2000 - desc, 1000 - 120, 2000 + asc), run.GetRangeRect(&dc, 2, 4));
  SIZE size;
  POINT pos;
  run.GetCaretPos(&dc, 2, size, pos);
  EXPECT_EQ(1000 - 120, pos.x);
  EXPECT_EQ(2000 - desc, pos.y);
  EXPECT_EQ(1, size.cx);
  EXPECT_EQ(asc + desc, size.cy);
  // Hits: the first character whose cell middle lies beyond the distance.
  struct {
    int nAngle, x, y, nIndex;
  } hits[] = {{0, 1000 + 89, 2000, 1},    {0, 1000 + 91, 2000, 2},    {0, 900, 2000, 0},
              {0, 1000 + 400, 2000, 6},   {1800, 1000 - 91, 2000, 2}, {900, 1000, 2000 + 140, 2},
              {2700, 1000, 2000 - 140, 2}};
  for (const auto& h : hits) EXPECT_EQ(h.nIndex, run.HitTest(&dc, h.nAngle, h.x, h.y)) << h.nAngle << " " << h.x;
  // Placed in a box at each writing angle.
  RECT box = {100, 200, 900, 700};
  struct {
    int nAngle, x, y;
  } places[] = {{0, 110, 220}, {900, 880, 210}, {1800, 890, 680}, {2700, 120, 690}};
  for (const auto& p : places) {
    EXPECT_EQ(10, run.PlaceInBox(p.nAngle, box, 10, 20));
    EXPECT_EQ(p.x, run.m_nOriginX) << p.nAngle;
    EXPECT_EQ(p.y, run.m_nOriginY) << p.nAngle;
  }
}

TEST_F(WxStringMeasureTest, InlinePictureAdvancesByItsTurnedExtent) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  struct {
    int nAngle, nAdvance;
  } cases[] = {{0, 300}, {180, 300}, {90, 200}, {270, 200}};
  for (const auto& c : cases) {
    RECT rc = {0, 0, 300, 200};
    CBitmapObj* pObj = new CBitmapObj(rc);
    pObj->m_nAngle = c.nAngle;
    CWxString run(pObj);
    FONT_FORMAT ff;
    strcpy(ff.lf.lfFaceName, "WXT Quad");
    ff.SetSize(100);
    run.SetFontFormat(ff);
    run.Measure(&dc, TRUE);
    EXPECT_EQ(c.nAdvance, run.m_nAdvance) << c.nAngle;
    EXPECT_EQ(c.nAdvance, run.m_Metrics[0].gmCellIncX) << c.nAngle;
  }
}

TEST_F(WxStringMeasureTest, FitToBoxKeepsTheCapAndFitsTheBox) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CWxString capped;
  FillRun(capped, "WXT Quad", 100, "ABCD");
  EXPECT_NE(0, capped.FitToBox(&dc, 5000, 5000, 120));
  EXPECT_LE(capped.GetFontFormat().nPointSize, 120);
  EXPECT_EQ(120, capped.GetFontFormat().nPointSize) << "room enough for the cap";

  CWxString narrow;
  FillRun(narrow, "WXT Quad", 300, "ABCD");
  narrow.FitToBox(&dc, 200, 200, 120);
  narrow.Measure(&dc, TRUE);
  EXPECT_LE(narrow.m_nAdvance + narrow.m_nInkRight - narrow.m_nInkLeft, 200);
  EXPECT_LE(narrow.GetFontFormat().nPointSize, 120);

  CWxString free;
  FillRun(free, "WXT Quad", 100, "ABCD");
  free.FitToBox(&dc, 1000, 300, 0);
  free.Measure(&dc, TRUE);
  EXPECT_LE(free.m_nAdvance + free.m_nInkRight - free.m_nInkLeft, 1000);
  EXPECT_GE(free.m_nAdvance + free.m_nInkRight - free.m_nInkLeft, 950) << "the width is stretched to the box";
  EXPECT_LE(free.m_nHeight, 300);
  EXPECT_GE(free.m_nHeight, 290);
}
