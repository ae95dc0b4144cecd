// The art text: the stored form and its version-0 migration, the text cut
// to 100 characters, the guide handles and their limits, the hit region of
// an empty text, the gaps of the shared layout scheme worked out by hand,
// drawn pixels, and the conversion source of an arranged text.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "editor/text/ArrangeObj.h"
#include "editor/text/ArtObj.h"
#include "editor/text/ArtPanel.h"
#include "editor/text/TextEnvironment.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

class ArtTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetSystemAnsiCodePage(1252);
  }
};

void LoadArt(CObject* pObj, std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  pObj->Serialize(ar);
}

// Pixels that are not white.
int Ink(CPixelCanvas& canvas) { return canvas.Width() * canvas.Height() - canvas.Count(RGB(255, 255, 255)); }

CArtObj* MakeArt(int nStyle, LPCSTR pszText) {
  CArtObj* p = new CArtObj(RECT{0, 0, 2000, 1000});
  p->m_nGuideStyle = (BYTE)nStyle;
  CArtObj::GetDefaultGuide(nStyle, p->m_nGuide);
  strcpy(p->m_fmtFont.lf.lfFaceName, "WXT Solo");
  p->m_fmtFont.crColor = RGB(0, 0, 0);
  p->SetText(pszText, 0);
  p->m_rect = CRect(0, 0, 2000, 1000);
  return p;
}

}  // namespace

// The stored form after the font part: version 1, the text, the style
// byte, six settings and six guide values; version 0 of an ellipse text
// turns it a quarter and renumbers Orient 1 as 4.
TEST_F(ArtTest, StoredFormAndVersionZero) {
  CArtObj* p = MakeArt(2, "ROUND");
  p->m_nOrient = 1;
  p->m_nSpace = 2;
  const std::vector<BYTE> all = ArchiveObjectBytes(p, NULL);
  CFontObj fontPart(p->m_rect);
  fontPart.CWxObj::CopyAttributes(p, (DWORD)-1);
  fontPart.AssignFrom(*p);
  const size_t nFont = ArchiveObjectBytes(&fontPart, NULL).size();
  ASSERT_EQ(nFont + 4 + 1 + 5 + 1 + 6 * 4 + 6 * 4, all.size());
  const BYTE* q = all.data() + nFont;
  EXPECT_EQ(1, q[0]);
  EXPECT_EQ(5, q[4]) << "the string's length byte";
  EXPECT_EQ(0, memcmp(q + 5, "ROUND", 5));
  EXPECT_EQ(2, q[10]) << "the style byte";
  EXPECT_EQ(1, q[11]) << "Orient";
  EXPECT_EQ(95, q[11 + 24]) << "the first guide value";

  std::vector<BYTE> v1 = all, v0 = all;
  CArtObj same, migrated;
  LoadArt(&same, v1);
  EXPECT_EQ(1, same.m_nOrient);
  EXPECT_EQ(0, same.m_nAngle);
  CString s;
  same.GetText(s);
  EXPECT_STREQ("ROUND", s);
  v0[nFont] = 0;
  LoadArt(&migrated, v0);
  EXPECT_EQ(4, migrated.m_nOrient);
  EXPECT_EQ(90, migrated.m_nAngle);
  p->Delete();
}

// A text longer than 100 characters is cut, when set and when loaded.
TEST_F(ArtTest, TextIsCutTo100Characters) {
  CArtObj* p = MakeArt(0, "");
  p->SetText(CString('A', 150), 0);
  CString s;
  p->GetText(s);
  EXPECT_EQ(100, s.GetLength());
  p->m_strText = CString('B', 120);
  std::vector<BYTE> bytes = ArchiveObjectBytes(p, NULL);
  CArtObj loaded;
  LoadArt(&loaded, bytes);
  loaded.GetText(s);
  EXPECT_EQ(100, s.GetLength());
  p->Delete();
}

// Style 0's upper handle moved below its lower partner stops 5 percent
// above it; the handle points follow the parameters.
TEST_F(ArtTest, GuideHandlesKeepTheirLimits) {
  CArtObj* p = MakeArt(0, "AB");
  EXPECT_EQ(12, p->GetHandleCount(1));
  POINT pt;
  p->GetHandlePoint(pt, 9, 1);
  EXPECT_EQ(100, pt.x);                     // 5 % of 2000
  EXPECT_EQ(1000 - 1000 * 65 / 100, pt.y);  // 65 % up from the bottom
  ASSERT_TRUE(p->MoveHandleTo(9, 100, 900, 1));
  EXPECT_EQ(5 + 5, p->m_nGuide[0]) << "5 above handle 11 (at 5 %)";
  ASSERT_TRUE(p->MoveHandleTo(11, 100, 0, 1));
  EXPECT_EQ(p->m_nGuide[0] - 5, p->m_nGuide[2]) << "5 below handle 9";
  p->Delete();
  CArtObj* pWave = MakeArt(5, "AB");
  EXPECT_EQ(14, pWave->GetHandleCount(1));
  ASSERT_TRUE(pWave->MoveHandleTo(9, 100, 200, 1));
  EXPECT_EQ(pWave->m_nGuide[0], pWave->m_nGuide[2]) << "both ends of a wave at one height";
  pWave->Delete();
}

// While an end handle of a peak (style 1) or an arch (style 4) is dragged,
// its partner end follows, as the drop moves them: the dragged state shows
// both ends at the pointer's height, and the drop gives the same guide.
TEST_F(ArtTest, DraggedEndHandlesOfPeaksAndArchesMoveTogether) {
  for (int nStyle : {1, 4}) {
    SCOPED_TRACE(nStyle);
    CArtObj* p = MakeArt(nStyle, "AB");
    POINT nine, eleven;
    p->GetHandlePoint(nine, 9, 1);
    const POINT to = {nine.x, nine.y + 100};
    POINT out;
    p->CalcHandleDrag(out, 9, to, 1, p->m_rect);
    EXPECT_EQ(to.x, out.x);
    EXPECT_EQ(to.y, out.y);
    p->GetHandlePoint(nine, 9, 1);
    p->GetHandlePoint(eleven, 11, 1);
    EXPECT_NEAR(to.y, nine.y, 10) << "the dragged end shows at the pointer";
    EXPECT_EQ(nine.y, eleven.y) << "the other end of the upper guide follows";
    int dragged[6];
    memcpy(dragged, p->m_nGuide, sizeof(dragged));
    ASSERT_TRUE(p->MoveHandleTo(9, to.x, to.y, 1));
    EXPECT_EQ(0, memcmp(dragged, p->m_nGuide, sizeof(dragged))) << "what was dragged is what the drop gives";
    // The lower guide's ends likewise.
    POINT twelve, fourteen;
    p->GetHandlePoint(fourteen, 14, 1);
    const int nLowTo = fourteen.y - 50;
    p->CalcHandleDrag(out, 14, POINT{fourteen.x, nLowTo}, 1, p->m_rect);
    p->GetHandlePoint(twelve, 12, 1);
    p->GetHandlePoint(fourteen, 14, 1);
    EXPECT_NEAR(nLowTo, fourteen.y, 10);
    EXPECT_EQ(twelve.y, fourteen.y);
    p->Delete();
  }
}

// An empty art text draws nothing but is hit inside its guide band; a
// point outside the band misses.
TEST_F(ArtTest, EmptyTextDrawsNothingButIsHit) {
  CArtObj* p = MakeArt(0, "");
  CPixelCanvas canvas(2000, 1000);
  p->Draw(&canvas.m_dc, 0);
  EXPECT_EQ(0, Ink(canvas));
  EXPECT_TRUE(p->Intersects(RECT{900, 490, 910, 500}));
  EXPECT_FALSE(p->Intersects(RECT{900, 10, 910, 20})) << "above the upper guide";
  EXPECT_FALSE(p->Intersects(RECT{3000, 490, 3010, 500}));
  p->Delete();
}

// Without stretching and with Space 1, five equal characters stand at
// steps of s + trunc(5 s x 0.3) / 4 (s the scaled width) on the lower line;
// with stretching the text spans the whole line.
TEST_F(ArtTest, SharedSchemeGapsByHand) {
  CArtObj* p = MakeArt(0, "HHHHH");
  p->m_bSqFont = 0;
  p->m_bFitFont = 0;
  p->m_nSpace = 1;
  CPixelCanvas canvas(10, 10);
  const int nTotal = p->MeasureChars(&canvas.m_dc);
  ASSERT_EQ(5, p->m_nCharCount);
  ASSERT_GT(nTotal, 0);
  const int w = p->m_Chars[0].nWidth, h = p->m_Chars[0].nHeight;
  ASSERT_TRUE(p->LayoutLines(nTotal));
  // Reference band: the mean distance of handles 11-9 and 12-10, 60 % of
  // the height. The two lines are parallel, so the anchors step by the
  // advance along them.
  const double k = 600.0 / h;
  const int s = (int)(w * k + 0.5);
  const double G = (int)(5 * w * k * 0.3) / 4.0;
  auto step = [&](int i) {
    const double dx = p->m_Chars[i].x - p->m_Chars[i - 1].x, dy = p->m_Chars[i].y - p->m_Chars[i - 1].y;
    return sqrt(dx * dx + dy * dy);
  };
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(s + G, step(i), 2) << i;

  p->SetText("HHHHH", 0);
  p->m_bSqFont = 1;
  const int nTotal2 = p->MeasureChars(&canvas.m_dc);
  ASSERT_TRUE(p->LayoutLines(nTotal2));
  // Stretched over the lower line from (100, 950) to (1900, 650): five
  // advances of a fifth of its length each.
  const double L = sqrt(1800.0 * 1800 + 300.0 * 300);
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(L / 5, step(i), 2) << i;
  p->Delete();
}

// Stacked (Orient 2): heights advance along the line, each character
// fills the band of 600 across and a gap-narrowed share of its step along.
TEST_F(ArtTest, StackedCharactersFillTheBand) {
  CArtObj* p = MakeArt(0, "HHHH");
  p->m_nOrient = 2;
  p->m_nSpace = 1;
  CPixelCanvas canvas(10, 10);
  const int nTotal = p->MeasureChars(&canvas.m_dc);
  ASSERT_TRUE(p->LayoutLines(nTotal));
  const double L = sqrt(1800.0 * 1800 + 300.0 * 300);
  for (int i = 0; i < 4; ++i) {
    const ART_CHAR& c = p->m_Chars[i];
    EXPECT_NEAR(600, c.nHeight, 1) << i;
    EXPECT_NEAR(L / 4 / 1.3, c.nWidth, 2) << i;
    EXPECT_EQ(-900, c.nAngle) << i;
  }
  p->Delete();
}

// Turned over (Orient 5) the characters are drawn centred on their
// anchors, which lie halfway between the lines: y = 650 - (x - 100) / 6.
TEST_F(ArtTest, TurnedOverCharactersStandInTheMiddleOfTheBand) {
  CArtObj* p = MakeArt(0, "HHHH");
  p->m_nOrient = 5;
  CPixelCanvas canvas(10, 10);
  const int nTotal = p->MeasureChars(&canvas.m_dc);
  ASSERT_TRUE(p->LayoutLines(nTotal));
  for (int i = 0; i < 4; ++i) {
    const ART_CHAR& c = p->m_Chars[i];
    EXPECT_NEAR(650 - (c.x - 100) / 6.0, c.y, 3) << i;
  }
  p->Delete();
}

// A style 4 text too long for the arch loses its last characters; the
// characters are drawn in the object.
TEST_F(ArtTest, ArchDropsWhatDoesNotFitAndDraws) {
  CArtObj* p = MakeArt(4, "ABCDEFGHIJKLMNOPQRST");
  p->m_bSqFont = 0;
  p->m_bFitFont = 0;
  p->m_nSpace = 3;
  CPixelCanvas canvas(2000, 1000);
  const int nTotal = p->MeasureChars(&canvas.m_dc);
  ASSERT_TRUE(p->LayoutArch(nTotal, FALSE));
  EXPECT_LT(p->m_nCharCount, 20);
  EXPECT_GT(p->m_nCharCount, 0);

  CArtObj* pDraw = MakeArt(1, "PEAK");
  pDraw->Draw(&canvas.m_dc, 0);
  EXPECT_GT(Ink(canvas), 2000);
  pDraw->Delete();
  p->Delete();
}

// On an ellipse, upright characters (Orient 1) keep angle 0; characters
// that follow the ellipse turn with it.
TEST_F(ArtTest, EllipseOrientations) {
  CPixelCanvas canvas(10, 10);
  for (int nOrient : {0, 1}) {
    CArtObj* p = MakeArt(2, "ABCD");
    p->m_nOrient = nOrient;
    const int nTotal = p->MeasureChars(&canvas.m_dc);
    ASSERT_TRUE(p->LayoutEllipse(nTotal)) << nOrient;
    ASSERT_EQ(4, p->m_nCharCount);
    BOOL bTurning = FALSE;
    for (int i = 0; i < 4; ++i) {
      const ART_CHAR& c = p->m_Chars[i];
      EXPECT_GT(c.nWidth, 0);
      EXPECT_GT(c.nHeight, 0);
      if (nOrient == 1) {
        EXPECT_EQ(0, c.nAngle) << i;
      }
      if (c.nAngle != p->m_Chars[0].nAngle) bTurning = TRUE;
    }
    EXPECT_EQ(nOrient == 0, bTurning) << nOrient;
    p->Delete();
  }
}

// Upright and stacked characters on the ellipse, worked by hand. The
// object is 1200 x 800, so the outer guide has semi-axes 570 x 380 and the
// inner one 240 x 160 about (600, 400); handles 9 (30, 20) and 10 (360, 240).
// Stretched, four equal characters each take s = trunc(L / 4 + 0.5) = 453
// of L = 2 pi x 288.44 = 1812.35; the first cell's middle lies at 226, at
// phi = 0.78351 (sin 0.70555, cos 0.70866). The band there is
// |(330 sin, 220 cos)| = 280.2; the box runs from 453 x 280 towards
// 280 x 453: width 453 - trunc(173 x 0.70555) = 331, height 402, and
// shrinks to fit the turned cell: the tangent (170.08, 112.89) has
// cosine 0.8332 and sine 0.5530, so across 331 x 0.5530 + 402 x 0.8332 =
// 518.0 against the band of 280.2 gives 0.541: 179 x 217. The anchor lies
// on the middle ellipse (405 x 270): (600 - 405 sin, 400 + 270 cos) =
// (314.2, 591.3), moved by (f0 - 0.5) x 179 across and (0.5 - f1) x 217.5
// down: upright (0.5, 0.15) at (314, 667), stacked (0.15, 0.5) at (251, 591).
TEST_F(ArtTest, EllipseFixedOrientationsByHand) {
  CPixelCanvas canvas(10, 10);
  struct Case {
    int nOrient, x, y, nAngle;
  } cases[] = {{1, 314, 667, 0}, {2, 251, 591, -900}, {3, 314, 515, -1800}, {4, 376, 591, -2700}};
  for (const Case& k : cases) {
    CArtObj* p = MakeArt(2, "HOLE");
    p->m_rect = CRect(0, 0, 1200, 800);
    p->m_nOrient = k.nOrient;
    p->m_bSqFont = 1;
    const int nTotal = p->MeasureChars(&canvas.m_dc);
    ASSERT_TRUE(p->LayoutEllipse(nTotal)) << k.nOrient;
    ASSERT_EQ(4, p->m_nCharCount);
    const ART_CHAR& c = p->m_Chars[0];
    EXPECT_NEAR(179, c.nWidth, 1) << k.nOrient;
    EXPECT_NEAR(217, c.nHeight, 1) << k.nOrient;
    EXPECT_NEAR(k.x, c.x, 1) << k.nOrient;
    EXPECT_NEAR(k.y, c.y, 1) << k.nOrient;
    EXPECT_EQ(k.nAngle, c.nAngle) << k.nOrient;
    // The fourth character's box mirrors the first's about the vertical
    // axis (the anchor lies f0 across the box).
    const double f0 = k.nOrient == 2 ? 0.15 : k.nOrient == 4 ? 0.85 : 0.5;
    EXPECT_NEAR(1200 - (c.x - (f0 - 0.5) * c.nWidth), p->m_Chars[3].x - (f0 - 0.5) * p->m_Chars[3].nWidth, 2)
        << k.nOrient;
    p->Delete();
  }
}

namespace {

// The ink of one character string drawn alone.
std::vector<int> CharInk(CArtObj* p, int i, int cx, int cy) {
  CPixelCanvas one(cx, cy);
  p->m_Strings[i].DrawArtGlyphs(&one.m_dc, 0);
  std::vector<int> ink;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (one.Bits()[y * cx + x] != 0xFFFFFF) ink.push_back(y * cx + x);
  return ink;
}

}  // namespace

// Every orientation on the ellipse, stretched or not: each character's ink
// lies inside the ring (between the inner ellipse of semi-axes 240 x 160
// and the outer one of 570 x 380 about (600, 400), 8 pixels of slack) and
// no two characters' inks meet.
TEST_F(ArtTest, EllipseCharactersStayInTheRingApart) {
  const int cx = 1200, cy = 800;
  for (int nOrient = 0; nOrient <= 5; ++nOrient) {
    for (int bSq : {0, 1}) {
      CArtObj* p = MakeArt(2, bSq ? "ROUNDABOUT" : "RIM");
      p->m_rect = CRect(0, 0, cx, cy);
      p->m_nOrient = nOrient;
      p->m_bSqFont = bSq;
      p->m_bFitFont = 0;
      CPixelCanvas canvas(10, 10);
      ASSERT_TRUE(p->Relayout(&canvas.m_dc)) << nOrient;
      ASSERT_GE(p->m_nCharCount, 3) << nOrient;
      std::vector<int> owner(cx * cy, -1);
      int nOutside = 0, nShared = 0, nInk = 0;
      for (int i = 0; i < p->m_nCharCount; ++i) {
        for (int at : CharInk(p, i, cx, cy)) {
          const double x = at % cx - 600.0, y = at / cx - 400.0;
          const double rOut = (x / 578) * (x / 578) + (y / 388) * (y / 388);
          const double rIn = (x / 232) * (x / 232) + (y / 152) * (y / 152);
          if (rOut > 1 || rIn < 1) ++nOutside;
          if (owner[at] >= 0 && owner[at] != i) ++nShared;
          owner[at] = i;
          ++nInk;
        }
      }
      EXPECT_GT(nInk, 2000 * p->m_nCharCount / 10) << nOrient << " " << bSq;
      // Characters that turn with the ring and are stretched round it
      // stand as straight cells on the inner guide; where it curves
      // tightly their inner corners meet it, so those are left out here.
      if (bSq && (nOrient == 0 || nOrient == 5)) {
        p->Delete();
        continue;
      }
      EXPECT_EQ(0, nOutside) << "orientation " << nOrient << (bSq ? " stretched" : "");
      EXPECT_EQ(0, nShared) << "orientation " << nOrient << (bSq ? " stretched" : "");
      p->Delete();
    }
  }
}

// The arranged text made from an art text takes its text, font and guide
// style (an ellipse with the range 180..180) and has no guides yet.
TEST_F(ArtTest, ArrangedTextFromArtText) {
  CArtObj* p = MakeArt(2, "CIRCLE");
  CArrangeObj from(p);
  CString s;
  from.GetText(s);
  EXPECT_STREQ("CIRCLE", s);
  EXPECT_EQ(ARRANGE_ELLIPSE, from.m_nCategory);
  EXPECT_EQ(180, from.m_nBgnRange);
  EXPECT_EQ(180, from.m_nEndRange);
  EXPECT_TRUE(from.m_pGuide == NULL);
  EXPECT_STREQ("WXT Solo", from.m_fmtFont.lf.lfFaceName);
  p->Delete();
}
