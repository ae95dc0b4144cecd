// Measuring runs: the LOGFONT a run is measured and drawn with, by angle,
// platform, vertical multi-byte writing and synthesised styles.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FontList.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextMeasureCache.h"
#include "editor/text/WxString.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

// Measures text runs against memory device contexts and compares the results with numbers worked
// out by hand from simple faces. A format and text go into a CWxString, Measure fills its glyph
// metrics and totals, and the range, caret, hit and placement calls then work from those totals
// and the origin. Other tests stop earlier, at the LOGFONT a run builds, or go further and fit,
// draw or write values for a script. The platform id, the multi-byte character set list and the
// kept font measurements are process-wide, so a test that sets the platform id returns it to 0 at
// its end.
class WxStringMeasureTest : public FontTest {};

// The escapement comes from the run's angle in tenths of a degree. A vertical multi-byte run with
// a vertical face first adds 900, and NT then takes the angle the other way round. Thus 300 gives
// 3600 - 300 = 3300 on NT and stays 300 on the other platform, while the vertical run gives 1200
// there and 3600 - 1200 = 2400 on NT. The sum wraps at 3600: 3000 + 900 becomes 300.
TEST_F(WxStringMeasureTest, BuildLogFontByAnglePlatformAndVerticalFace) {
  g_bMultiByteMode = TRUE;
  // The character set list is global, so a copy is kept and put back at the end. In between it
  // holds just Shift-JIS, which is why the ANSI row marked vertical gets neither the "@" face nor
  // the extra 900.
  CByteArray saved;
  saved.Copy(g_MultiByteCharSets);
  g_MultiByteCharSets.RemoveAll();
  g_MultiByteCharSets.Add(SHIFTJIS_CHARSET);
  struct {
    int nPlatform;
    int nAngle;
    BYTE nCharSet;
    // With bNoVerticalFace set, even a vertical Shift-JIS run keeps the plain face name and the
    // unturned angle, so 300 gives 3300 instead of 2400 on NT.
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
    // Both line styles are switched on here so that the zeros checked below show BuildLogFont
    // clearing them, not a format that lacked them.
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
  // The name takes all 31 usable characters of the 32-byte field. The "@" in front needs a place
  // of its own, so the result is "@" and 30 letters, still 31 long, with the last letter dropped
  // to keep the terminating zero.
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

// The drop argument clears a style when that style's own synthesis flag is set. In the last row
// bold is marked as synthesised but italic is not, so italic survives the drop. In the third row
// both styles are real and both stay.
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
  // Measure fills an OUTLINETEXTMETRIC, which GDI supplies for outline faces, so the font mapper
  // is asked for TrueType and not for a bitmap face of a similar name.
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.SetSize(nSize);
  run.SetFontFormat(ff);
  run.InsertText(0, pszText, (int)strlen(pszText));
}

// The folder lies beside the test executable: the module path is cut at its last backslash and
// "\text_out" is added. The result of creating it is not looked at, because the call also fails
// when the folder is left over from an earlier run; a folder that can't be used shows up when the
// caller opens its file.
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
    // One metrics entry per character is required before the loop below indexes m_Metrics by
    // position in the text.
    ASSERT_EQ((INT_PTR)strlen(pszText), run.m_Metrics.GetSize());
    fprintf(f, "size %d ascent %d height %d advance %d\n", nSize, (int)run.m_nAscent, (int)run.m_nHeight,
            (int)run.m_nAdvance);
    for (int i = 0; i < (int)strlen(pszText); ++i) fprintf(f, "char %c %d\n", pszText[i], run.m_Metrics[i].gmCellIncX);
    char szFace[LF_FACESIZE] = "";
    ::GetTextFaceA(dc.m_hDC, LF_FACESIZE, szFace);
    // A new memory context starts in MM_TEXT, so a difference of zero means that Measure left the
    // mapping mode as it found it.
    EXPECT_EQ(0, ::GetMapMode(dc.m_hDC) - MM_TEXT) << "the context is restored";
  }
  fclose(f);
  SetTextPlatformId(0);
}

// The font measurements kept for the display answer as the display does: each
// run measured with nothing kept, then twice with the measurements kept (the
// second time wholly from what was kept), gives the same glyph metrics, face
// metrics and totals. Synthesised bold and italic read the outlines, so the
// kept outline bytes are compared too.
TEST_F(WxStringMeasureTest, KeptMeasurementsEqualTheDisplaysAnswers) {
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  struct {
    const char* pszFace;
    int nSize;
    LONG nWeight;
    BYTE bItalic;
    // This one value sets both synthesis flags, whatever the weight and italic columns say. The
    // bold and italic row with FALSE therefore asks for real styles, while the rows with TRUE ask
    // for made-up ones.
    BOOL bSynth;
    const char* pszText;
  } const cases[] = {
      {"DejaVu Sans", 720, FW_NORMAL, 0, FALSE, "Hamburgefonstiv"},
      {"DejaVu Sans", 100, FW_BOLD, 0, TRUE, "R1C1 x"},
      {"DejaVu Sans", 2000, FW_NORMAL, 1, TRUE, "Wavy AV"},
      {"Liberation Serif", 1000, FW_BOLD, 1, FALSE, "Quick 0123"},
      {"No Such Face", 500, FW_NORMAL, 0, FALSE, "fallback"},
  };
  // Holds copies of everything compared, because the run itself is gone when the measuring lambda
  // returns.
  struct CResult {
    std::vector<GLYPHMETRICS> glyphs;
    OUTLINETEXTMETRICA otm;
    int nNatural, nAscent, nHeight, nAdvance, nInkLeft, nInkRight;
  };
  auto measure = [&](const decltype(cases[0])& c) {
    CWxString run;
    FillRun(run, c.pszFace, c.nSize, c.pszText);
    FONT_FORMAT ff = run.m_Format;
    ff.lf.lfWeight = c.nWeight;
    ff.lf.lfItalic = c.bItalic;
    ff.bSynthBold = ff.bSynthItalic = c.bSynth;
    run.SetFontFormat(ff);
    run.Measure(&dc, TRUE);
    CResult r;
    for (INT_PTR i = 0; i < run.m_Metrics.GetSize(); ++i) r.glyphs.push_back(run.m_Metrics[i]);
    r.otm = run.m_otm;
    r.nNatural = run.m_nNaturalWidth;
    r.nAscent = run.m_nAscent;
    r.nHeight = run.m_nHeight;
    r.nAdvance = run.m_nAdvance;
    r.nInkLeft = run.m_nInkLeft;
    r.nInkRight = run.m_nInkRight;
    return r;
  };
  // The glyph counts are compared first, so the memcmp after them can't read past the shorter
  // array. The structures are compared byte for byte, which means filler bytes and fields that no
  // test names must agree too.
  auto same = [](const CResult& a, const CResult& b) {
    return a.glyphs.size() == b.glyphs.size() &&
           memcmp(a.glyphs.data(), b.glyphs.data(), a.glyphs.size() * sizeof(GLYPHMETRICS)) == 0 &&
           memcmp(&a.otm, &b.otm, sizeof(a.otm)) == 0 && a.nNatural == b.nNatural && a.nAscent == b.nAscent &&
           a.nHeight == b.nHeight && a.nAdvance == b.nAdvance && a.nInkLeft == b.nInkLeft &&
           a.nInkRight == b.nInkRight;
  };
  for (const auto& c : cases) {
    // The uncached answer is the reference and has to be taken with keeping switched off, since
    // the previous case left it on. The two later measurements follow each other with no switch
    // between them, so the second can find what the first one stored.
    SetTextMeasureCache(FALSE);
    const CResult asked = measure(c);
    SetTextMeasureCache(TRUE);
    const CResult first = measure(c);
    const CResult kept = measure(c);
    // Two empty results would count as equal, so the reference must hold at least one glyph for
    // the comparisons below to mean anything.
    EXPECT_FALSE(asked.glyphs.empty()) << c.pszFace;
    EXPECT_TRUE(same(asked, first)) << c.pszFace << " " << c.nSize;
    EXPECT_TRUE(same(asked, kept)) << c.pszFace << " " << c.nSize;
    EXPECT_EQ(MM_TEXT, ::GetMapMode(dc.m_hDC));
  }
  int nFonts = 0, nGlyphs = 0;
  // The equal results above would also come out if nothing had ever been kept; a font count above
  // zero rules that out.
  GetTextMeasureCacheSize(&nFonts, &nGlyphs);
  EXPECT_GT(nFonts, 0);
  // A printer's or a transformed context is always asked.
  dc.SetMapMode(MM_LOMETRIC);
  // The same LOGFONT is looked up twice. It is refused under MM_LOMETRIC and found again under
  // MM_TEXT, so the null answer comes from the mapping mode and not from a font that isn't known.
  LOGFONTA lf = {};
  strcpy(lf.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(nullptr, FindTextFontMeasures(dc.m_hDC, lf));
  dc.SetMapMode(MM_TEXT);
  EXPECT_NE(nullptr, FindTextFontMeasures(dc.m_hDC, lf));
  SetTextPlatformId(0);
}

// Margins are counted in effect units of 6 and returned as left, top, right, bottom. A shadow adds
// one unit at the right and bottom of upright text, and an outline adds one on each side, so
// outline with shadow gives 6, 6, 12, 12. Turning the run moves the shadow's sides with it; a
// vertical run at 2700 comes back to the upright result, and 450 gets the same margins as 2700.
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
  // Two cells of 60 make the advance of 120, and the carriage return shows up in GetLineEnd
  // instead.
  FillRun(plain, "WXT Quad", 100, "AB\r");
  plain.Measure(&dc, TRUE);
  EXPECT_EQ(1, plain.GetLineEnd());
  EXPECT_EQ(120, plain.m_nAdvance) << "the carriage return adds nothing";
  EXPECT_EQ(80, plain.m_nAscent);
  EXPECT_EQ(100, plain.m_nHeight);
  EXPECT_EQ(5 - 4, plain.m_nInkLeft) << "ink from 5, four units of room";
  // The right ink value is counted from the end of the advance. Ink ends at 55 in a cell of 60,
  // which is -5, and four units of room bring it to -1.
  EXPECT_EQ(-5 + 4, plain.m_nInkRight);

  CWxString shadowed;
  FillRun(shadowed, "WXT Quad", 100, "AB\r");
  FONT_FORMAT ff = shadowed.GetFontFormat();
  ff.nEffect = FONTEFFECT_OUTLINE_SHADOW;
  shadowed.SetFontFormat(ff);
  shadowed.Measure(&dc, TRUE);
  // The effect unit at size 100 is 6. Outline with shadow needs 6 above and 12 below, so the
  // ascent grows by 6 and the height by 18; it needs 6 at the left and 12 at the right. The
  // advance stays the same, so an effect doesn't push the following run along.
  EXPECT_EQ(plain.m_nAscent + 6, shadowed.m_nAscent);
  EXPECT_EQ(plain.m_nHeight + 18, shadowed.m_nHeight);
  EXPECT_EQ(plain.m_nInkRight + 12, shadowed.m_nInkRight);
  EXPECT_EQ(plain.m_nInkLeft - 6, shadowed.m_nInkLeft);
  EXPECT_EQ(plain.m_nAdvance, shadowed.m_nAdvance);

  // A fixed-pitch face: the ink is the cells, whatever the glyph origins.
  CWxString mono;
  FillRun(mono, "WXT Quad", 100, "AB");
  // The format is read afresh from this run, which drops the outline and shadow effect set on ff
  // above.
  ff = mono.GetFontFormat();
  ff.lf.lfPitchAndFamily = FIXED_PITCH;
  mono.SetFontFormat(ff);
  mono.SetCharPitch(50);
  mono.Measure(&dc, TRUE);
  EXPECT_EQ(0 - 4, mono.m_nInkLeft);
  // The pitch after the last character counts in the advance but not in the ink. With an average
  // width of 60 it is 30, so the value is -30 + 4 = -26: the ink box ends at 154 of an advance of
  // 180.
  EXPECT_EQ(-(50 * mono.m_otm.otmTextMetrics.tmAveCharWidth / 100) + 4, mono.m_nInkRight);
  EXPECT_EQ(2 * (60 + 30), mono.m_nAdvance) << "pitch 50% of the average width after each";
  // Spacing adds to the advance.
  CDWordArray spacing;
  // One spacing entry each for A and B: 120 + 7 + 5 = 132.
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
  // GetRangeExtent includes both ends, so 1 to 3 is three cells, 180 wide. A reversed range has no
  // width but keeps the line height. GetRangeRect below leaves its end out: 2 to 4 covers two
  // cells, from 120 to 240.
  EXPECT_EQ(CSize(180, 100), run.GetRangeExtent(&dc, 1, 3));
  EXPECT_EQ(CSize(0, 100), run.GetRangeExtent(&dc, 3, 2));
  EXPECT_EQ(CSize(360, 100), run.GetRangeExtent(&dc, 0, 5));
  const int asc = run.m_nMaxAscent, desc = run.m_nMaxDescent;
  // Characters 2..3: from the advance to 2 to the advance to 4.
  EXPECT_EQ(CRect(1000 + 120, 2000 - asc, 1000 + 240, 2000 + desc), run.GetRangeRect(&dc, 2, 4));
  // At 1800 the text runs left from the origin and its ascent points down the page. The rectangle
  // is mirrored on both axes, so ascent and descent change places and the distances are subtracted
  // from 1000.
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
    // Cells are 60 wide, so the middle of the second one lies at 90: a distance of 89 gives index
    // 1 and 91 gives 2. A point before the origin gives 0, and one beyond the advance of 360 gives
    // the character count, 6. At 900 the distance runs down the page and at 2700 up it.
    int nAngle, x, y, nIndex;
  } hits[] = {{0, 1000 + 89, 2000, 1},    {0, 1000 + 91, 2000, 2},    {0, 900, 2000, 0},
              {0, 1000 + 400, 2000, 6},   {1800, 1000 - 91, 2000, 2}, {900, 1000, 2000 + 140, 2},
              {2700, 1000, 2000 - 140, 2}};
  for (const auto& h : hits) EXPECT_EQ(h.nIndex, run.HitTest(&dc, h.nAngle, h.x, h.y)) << h.nAngle << " " << h.x;
  // Placed in a box at each writing angle.
  RECT box = {100, 200, 900, 700};
  // The offset of 10 runs along the writing direction and the ascent of 20 goes in from the side
  // where the line's top lies. At 0 that gives 100 + 10 and 200 + 20. At 900 the line's top is the
  // box's right side, so x is 900 - 20 = 880 and y is 200 + 10 = 210.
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
  // The picture's angle is in whole degrees here, unlike the tenths used for runs. The frame is
  // 300 x 200, so a quarter turn makes its height the extent along the line.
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
  // The cap alone isn't enough here: four cells at size 120 are 4 x 72 = 288 wide, so the size has
  // to fall further to fit 200.
  narrow.FitToBox(&dc, 200, 200, 120);
  narrow.Measure(&dc, TRUE);
  // Left ink counts from the start of the advance and right ink from its end, so advance + right -
  // left is the full width of the ink box.
  EXPECT_LE(narrow.m_nAdvance + narrow.m_nInkRight - narrow.m_nInkLeft, 200);
  EXPECT_LE(narrow.GetFontFormat().nPointSize, 120);

  CWxString free;
  FillRun(free, "WXT Quad", 100, "ABCD");
  // A cap of 0 sets no limit: the height bounds below ask for a size far above the 120 used
  // before. At a height near 300 four cells are only about 720 wide, so reaching 950 takes a
  // widening of the characters separate from their height.
  free.FitToBox(&dc, 1000, 300, 0);
  free.Measure(&dc, TRUE);
  EXPECT_LE(free.m_nAdvance + free.m_nInkRight - free.m_nInkLeft, 1000);
  EXPECT_GE(free.m_nAdvance + free.m_nInkRight - free.m_nInkLeft, 950) << "the width is stretched to the box";
  EXPECT_LE(free.m_nHeight, 300);
  EXPECT_GE(free.m_nHeight, 290);
}

namespace {

// Shared by the plain runs and the inline boxes, so both are measured in the same font and their
// totals can be compared exactly.
FONT_FORMAT SoloFormat(int nSize) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "WXT Solo");
  strcpy(ff.szFullName, "WXT Solo");
  ff.lf.lfCharSet = ANSI_CHARSET;
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.lf.lfWeight = 400;
  ff.SetSize(nSize);
  return ff;
}

// An inline text box whose frame follows its text ("\r\n" starts a line).
CTextObj* MakeInlineBox(const char* pszText) {
  // The frame starts with no width. Its real extent is there once the text has been set and Layout
  // has run, which is why both come before the box is returned.
  CTextObj* pBox = new CTextObj(RECT{0, 0, 0, 100});
  pBox->PresetInlineBox();
  pBox->m_fmtFont = SoloFormat(100);
  pBox->SetText(pszText, 0);
  pBox->Layout(TRUE, 0, TRUE);
  return pBox;
}

}  // namespace

// A run holding an inline text box: a one-line box in a horizontal run
// stands on its line like the same text would, otherwise the box's extent
// along and across the writing direction counts; the caret and hits step
// over the box as one character.
TEST_F(WxStringMeasureTest, InlineTextBoxMeasuresAlongTheWritingDirection) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CWxString plain(SoloFormat(100));
  plain.InsertText(0, "abc", 3);
  plain.Measure(&dc, TRUE);
  CWxString line(MakeInlineBox("abc"));
  line.SetFontFormat(SoloFormat(100));
  line.Measure(&dc, TRUE);
  EXPECT_EQ(180, plain.m_nAdvance) << "three cells of 600/1000 em";
  EXPECT_EQ(plain.m_nAdvance, line.m_nAdvance);
  EXPECT_EQ(plain.m_nAscent, line.m_nAscent);
  EXPECT_EQ(plain.m_nHeight, line.m_nHeight);
  EXPECT_EQ(plain.m_nInkLeft, line.m_nInkLeft);
  EXPECT_EQ(plain.m_nInkRight, line.m_nInkRight);
  line.SetOrigin(1000, 2000);
  SIZE sizeCaret;
  POINT ptEnd;
  // No context is passed, so the position has to come from what Measure has already stored in the
  // run.
  line.GetCaretPos(NULL, 1, sizeCaret, ptEnd);
  EXPECT_EQ(1000 + plain.m_nAdvance, ptEnd.x) << "the caret after the box where its line ends";

  struct {
    const char* pszText;
    BOOL bVertical;
  } cases[] = {{"ab\r\ncd", FALSE}, {"abc", TRUE}, {"ab\r\ncd", TRUE}};
  for (const auto& c : cases) {
    CTextObj* pBox = MakeInlineBox(c.pszText);
    const RECT rc = pBox->GetNormalizedRect();
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    ASSERT_GT(cx, 0);
    ASSERT_GT(cy, 0);
    CWxString run(pBox);
    run.SetFontFormat(SoloFormat(100));
    run.SetVertical(c.bVertical);
    run.Measure(&dc, TRUE);
    // In a vertical run the box's height lies along the writing direction and its width across it,
    // so the two extents swap roles.
    const int nAlong = c.bVertical ? cy : cx, nAcross = c.bVertical ? cx : cy;
    SCOPED_TRACE(testing::Message() << c.pszText << (c.bVertical ? " vertical" : " horizontal"));
    EXPECT_EQ(nAlong, run.m_nAdvance);
    EXPECT_EQ(nAcross, run.m_nHeight);
    // Here the box's frame itself is the extent, without the side room that a run of plain text
    // adds around its ink.
    EXPECT_EQ(0, run.m_nInkLeft);
    EXPECT_EQ(0, run.m_nInkRight);
    if (c.bVertical) {
      // The axis of a vertical run goes through the middle of its column, so half the box's width
      // lies on the ascent side.
      EXPECT_EQ(nAcross / 2, run.m_nAscent);
    }
    // The caret before and after the box, and hits on either half.
    run.SetOrigin(1000, 2000);
    SIZE size;
    POINT before, after;
    run.GetCaretPos(NULL, 0, size, before);
    run.GetCaretPos(NULL, 1, size, after);
    // HitTest takes the writing angle as an argument. For a vertical run it differs from the angle
    // set on the run, so it is asked of the run and not assumed to be 0.
    const int w = run.GetWritingAngle();
    if (c.bVertical) {
      EXPECT_EQ(2000, before.y);
      EXPECT_EQ(2000 + nAlong, after.y);
    } else {
      EXPECT_EQ(1000, before.x);
      EXPECT_EQ(1000 + nAlong, after.x);
    }
    // The box counts as one character whose middle decides the hit: a quarter of the way in gives
    // the index before it, three quarters the index after it.
    const int nNear = nAlong / 4, nFar = 3 * nAlong / 4;
    EXPECT_EQ(0, run.HitTest(NULL, w, c.bVertical ? 1000 : 1000 + nNear, c.bVertical ? 2000 + nNear : 2000));
    EXPECT_EQ(1, run.HitTest(NULL, w, c.bVertical ? 1000 : 1000 + nFar, c.bVertical ? 2000 + nFar : 2000));
  }
}

// Fitting a run that holds a text box sizes the box's text with the run and
// leaves the box's own frame kind and options as they were.
TEST_F(WxStringMeasureTest, FitToBoxSizesTheInlineTextBox) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CTextObj* pBox = MakeInlineBox("abcd");
  // These three values are checked again after the fit, so a setting that FitToBox changed and
  // didn't put back would show.
  pBox->m_nFrameKind = 1;
  pBox->m_Options.m_bAutoLF = 1;
  pBox->m_Options.m_bTextShrink = 1;
  CWxString run(pBox);
  run.SetFontFormat(SoloFormat(300));
  // Four cells take 2.4 times the size, so a width of 150 leaves room for a size of about 62. The
  // width decides here, not the cap of 120.
  ASSERT_NE(0, run.FitToBox(&dc, 150, 1000, 120));
  const int nSize = run.GetFontFormat().nPointSize;
  EXPECT_LE(nSize, 120);
  EXPECT_GT(nSize, 10);
  for (int i = 0; i < pBox->GetPieceCount(); ++i) EXPECT_EQ(nSize, pBox->GetPiece(i)->m_Format.nPointSize);
  EXPECT_LE(run.m_nAdvance + run.m_nInkRight - run.m_nInkLeft, 150) << "four cells of the box in the width";
  // The run isn't measured again after the fit, so these totals are the ones FitToBox left. At
  // size 60 the bound is 4 x 60 x 6 / 10 - 4 = 140; the 4 allows for rounding.
  EXPECT_GE(run.m_nAdvance, 4 * nSize * 6 / 10 - 4) << "the box's text measured at the fitted size";
  EXPECT_EQ(1, pBox->m_nFrameKind);
  EXPECT_EQ(1, pBox->m_Options.m_bAutoLF);
  EXPECT_EQ(1, pBox->m_Options.m_bTextShrink);
}

// Thai in a face with its own glyphs: the glyph indices of the character
// placement (SARA AM measured by its code), zero-width marks that take no
// caret stop, and marks drawn over the consonant they follow. The glyphs and
// advances are written for check_text_measure.py, which compares them with
// the face's own tables.
TEST_F(WxStringMeasureTest, ThaiGlyphsAreShapedAndMarksStandOverTheirConsonant) {
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "Garuda");
  ff.lf.lfCharSet = 222;
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.nStyleFlags |= FONTSTYLE_GLYPHS;
  ff.SetSize(720);
  // The glyph checks below depend on this: the format must count as a Thai face with its own
  // glyphs before the run is built from it.
  ASSERT_TRUE(ff.IsThaiGlyphFont());
  // KO KAI + SARA AM, KO KAI + SARA I + MAI EK, SARA E + KO KAI (TIS-620).
  const char szThai[] = "\xA1\xD3\xA1\xD4\xE8\xE0\xA1";
  const int nLen = (int)strlen(szThai);
  CWxString run(ff);
  run.InsertText(0, szThai, nLen);
  run.Measure(&dc, TRUE);
  char szFace[LF_FACESIZE] = "";
  {
    // GDI quietly substitutes another face when the wanted one is missing, so the run's own font
    // is selected and the context asked for the face it really got. The old font goes back in
    // before the delete, because a font must not be deleted while selected.
    LOGFONTA lf;
    run.BuildLogFont(lf, TRUE);
    HFONT hFont = ::CreateFontIndirectA(&lf);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hFont);
    ::GetTextFaceA(dc.m_hDC, LF_FACESIZE, szFace);
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hFont);
  }
  ASSERT_STREQ("Garuda", szFace) << "the Thai face is installed in the prefix";
  ASSERT_EQ(nLen, (int)run.m_Glyphs.GetSize());
  ASSERT_EQ(nLen, (int)run.m_Metrics.GetSize());
  EXPECT_EQ(WXGLYPH_BY_CODE, run.m_Glyphs[1]) << "SARA AM is measured by its code";
  const int kinds[] = {0, 2, 0, 1, 1, 0, 0};
  for (int i = 0; i < nLen; ++i) {
    EXPECT_EQ(kinds[i], run.GetThaiMarkKind(i)) << i;
    if (i != 1) {
      EXPECT_NE(WXGLYPH_BY_CODE, run.m_Glyphs[i]) << i;
    }
  }
  // SARA AM takes no stop of its own either, so the stops are at characters 0, 2, 5 and 6.
  // Stepping forward from 2 passes the marks at 3 and 4 and lands on 5; stepping back from 4 lands
  // on their consonant at 2.
  EXPECT_EQ(4, run.CountCaretStops());
  EXPECT_EQ(5, run.StepOverMarks(2, TRUE));
  EXPECT_EQ(2, run.StepOverMarks(4, FALSE));
  std::string path = MeasureOutputDir() + "\\thai_glyphs.txt";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_TRUE(f != NULL);
  fprintf(f, "size %d\n", ff.nPointSize);
  // TIS-620 bytes lie at a fixed distance from the Unicode Thai block, so A1 is written as 0E01.
  // The cast to BYTE matters because a plain char may be signed and would make the code come out
  // too low.
  for (int i = 0; i < nLen; ++i)
    fprintf(f, "glyph %04X %d %d\n", 0x0E00 + (BYTE)szThai[i] - 0xA0, (int)run.m_Glyphs[i],
            (int)run.m_Metrics[i].gmCellIncX);
  fclose(f);

  // KO KAI alone and with SARA I above it, 72 dpi: the mark's ink lies over
  // the consonant and adds nothing to the left or right.
  auto inkOf = [&](const char* psz) {
    CWxString r(ff);
    r.InsertText(0, psz, (int)strlen(psz));
    r.Measure(&dc, TRUE);
    // The mapping below makes ten layout units one pixel, which puts the baseline at row 80 of 120
    // and leaves room above for the mark.
    r.SetOrigin(200, 800);
    CPixelCanvas canvas(120, 120);
    ::SetMapMode(canvas.DC()->m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(canvas.DC()->m_hDC, 720, 720, NULL);
    ::SetViewportExtEx(canvas.DC()->m_hDC, 72, 72, NULL);
    r.Draw(canvas.DC(), 0);
    // The box starts inside out so that the first inked pixel sets all four sides. With no ink it
    // stays that way, left greater than right, which the ASSERT_LT on the unmarked consonant
    // catches.
    RECT rc = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.At(x, y) != RGB(255, 255, 255)) {
          rc.left = std::min(rc.left, (LONG)x), rc.top = std::min(rc.top, (LONG)y);
          rc.right = std::max(rc.right, (LONG)x + 1), rc.bottom = std::max(rc.bottom, (LONG)y + 1);
        }
    return rc;
  };
  const RECT rcBase = inkOf("\xA1"), rcMarked = inkOf("\xA1\xD4");
  ASSERT_LT(rcBase.left, rcBase.right);
  EXPECT_LT(rcMarked.top, rcBase.top) << "the vowel stands above";
  EXPECT_GE(rcMarked.left, rcBase.left - 1);
  EXPECT_LE(rcMarked.right, rcBase.right + 1);
  SetTextPlatformId(0);
}
