// The arranged text: guides per category and from shapes, the text store,
// the stored form against hand-built bytes and through a saved label, the
// placement of characters on lines and ellipses checked against values
// worked out by hand, the glyphs drawn into pixels, and the property sheet
// with its setup page driven as a user would.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/ArrangePages.h"
#include "editor/text/ArrangePanel.h"
#include "editor/text/TextEnvironment.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/PixelCanvasSupport.h"
#include "platform/wxres42/resource.h"

namespace {

class ArrangeTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetSystemAnsiCodePage(1252);
  }
  void TearDown() override {
    CArrangeObj::SetGlyphObserver(NULL);
    FontTest::TearDown();
  }
};

// An arranged text of the category with its guides on the rectangle.
CArrangeObj* MakeArranged(int nCategory, const RECT& rc, LPCSTR pszText) {
  CArrangeObj* p = new CArrangeObj(rc);
  p->m_nCategory = nCategory;
  // A polygon guide keeps its points half a pen inside its rectangle.
  p->m_logpen.lopnWidth.x = 0;
  p->CreateGuides();
  strcpy(p->m_fmtFont.lf.lfFaceName, "WXT Solo");
  p->SetText(pszText, 0);
  return p;
}

struct Bytes {
  std::vector<BYTE> b;
  Bytes& W(WORD w) {
    b.push_back(LOBYTE(w));
    b.push_back(HIBYTE(w));
    return *this;
  }
  Bytes& D(DWORD d) { return W(LOWORD(d)).W(HIWORD(d)); }
  Bytes& S(const char* psz) {
    b.insert(b.end(), psz, psz + strlen(psz));
    return *this;
  }
};

// Pixels that are not white inside the rectangle.
int Ink(CPixelCanvas& canvas, const RECT& rc) {
  int n = 0;
  for (int y = std::max(0, (int)rc.top); y < std::min(canvas.Height(), (int)rc.bottom); ++y)
    for (int x = std::max(0, (int)rc.left); x < std::min(canvas.Width(), (int)rc.right); ++x)
      if (canvas.At(x, y) != RGB(255, 255, 255)) ++n;
  return n;
}

struct Placed {
  int nIndex, x, y, nEsc;
};
std::vector<Placed> g_placed;
void RecordGlyph(int nIndex, int x, int y, int nEsc) { g_placed.push_back({nIndex, x, y, nEsc}); }

// Polar tenths of a degree of a point seen from the centre (y down).
int PolarTenths(int x, int y, int cx, int cy) {
  int v = (int)lround(atan2((double)(cy - y), (double)(x - cx)) * 1800 / 3.14159265358979323846);
  return (v + 3600) % 3600;
}

}  // namespace

// The shape test and the categories a shape gives: a two-point line 0, any
// other polygon 1, an ellipse 2 with the range 270..90, a plain rectangle
// 3; the shape becomes the only guide, its percent rectangle is measured
// in the object grown by the band margin, and the category then is fixed
// on the setup page.
TEST_F(ArrangeTest, ShapesGiveTheirCategories) {
  const RECT rc = {1000, 1000, 3000, 2000};
  CPolyObj line(rc), poly(rc);
  line.m_nPolyKind = WXPOLY_LINE;
  poly.m_nPolyKind = WXPOLY_POLYLINE;
  CRectObj ellipse(rc), plain(rc), round(rc);
  ellipse.m_nShape = WXRECT_ELLIPSE;
  round.m_nShape = WXRECT_ROUNDRECT;
  struct {
    CWxObj* pShape;
    BOOL bToText;
    int nCategory, nBgn, nEnd;
  } cases[] = {{&line, FALSE, 0, 0, 100},
               {&poly, FALSE, 1, 0, 100},
               {&ellipse, FALSE, 2, 270, 90},
               {&round, FALSE, 2, 270, 90},
               {&plain, TRUE, 3, 0, 100}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.nCategory);
    EXPECT_TRUE(IsRectOrPolyObj(c.pShape, ID_CONVERT_TO_ARRANGED));
    EXPECT_EQ(c.bToText, IsRectOrPolyObj(c.pShape, ID_CONVERT_TO_TEXT));
    CArrangeObj obj(c.pShape);
    EXPECT_EQ(c.nCategory, obj.m_nCategory);
    EXPECT_EQ(c.nBgn, obj.m_nBgnRange);
    EXPECT_EQ(c.nEnd, obj.m_nEndRange);
    ASSERT_TRUE(obj.m_pGuide != NULL);
    EXPECT_TRUE(obj.m_pGuide2 == NULL);
    EXPECT_NE(c.pShape, obj.m_pGuide) << "the guide is a copy";
    // Margin: (Baseline 0 + 100) % of the font size on every side.
    const int d = obj.m_fmtFont.nPointSize;
    EXPECT_EQ(1000 - d, obj.m_rect.left);
    EXPECT_EQ(3000 + d, obj.m_rect.right);
    const int W = 2000 + 2 * d, H = 1000 + 2 * d;
    EXPECT_EQ(d * 100 / W, obj.m_rcGuide.left);
    EXPECT_EQ((1000 + d) * 100 / H, obj.m_rcGuide.bottom);
    CArrangeSetupDlg page;
    obj.ExchangeSetupPage(&page, FALSE);
    EXPECT_FALSE(page.m_bCategoryEnabled);
  }
  CWxObj other(rc);
  EXPECT_FALSE(IsRectOrPolyObj(&other, ID_CONVERT_TO_ARRANGED));
  EXPECT_FALSE(IsRectOrPolyObj(NULL, ID_CONVERT_TO_ARRANGED));
}

// A new object with the panel at its defaults draws no guide (null pen,
// hollow brush), the guide pair of each category has the table's kinds
// and rectangles, and the caps mask is 0x13F.
TEST_F(ArrangeTest, NewObjectAndTheGuidesOfEachCategory) {
  CArrangeObj obj(RECT{0, 0, 1000, 500});
  EXPECT_EQ(0, obj.m_nCategory);
  EXPECT_EQ(100, obj.m_nCharWidth);
  EXPECT_EQ(100, obj.m_nEndRange);
  EXPECT_EQ(1, obj.m_nAlignment);
  EXPECT_EQ(PS_NULL, (int)obj.m_logpen.lopnStyle);
  EXPECT_EQ(BS_HOLLOW, (int)obj.m_logbrush.lbStyle);
  EXPECT_EQ(0x13Fu, obj.GetAttributeCaps((DWORD)-1));

  struct {
    int nCategory;
    CRuntimeClass* pClass;
    int nKind;
    RECT rc1, rc2;
  } cases[] = {
      {0, RUNTIME_CLASS(CPolyObj), WXPOLY_LINE, {100, 300, 900, 400}, {100, 100, 900, 200}},
      {1, RUNTIME_CLASS(CPolyObj), WXPOLY_POLYLINE, {100, 300, 900, 400}, {100, 100, 900, 200}},
      {2, RUNTIME_CLASS(CRectObj), WXRECT_ELLIPSE, {250, 125, 750, 375}, {0, 0, 1000, 500}},
      {3, RUNTIME_CLASS(CRectObj), WXRECT_RECTANGLE, {250, 125, 750, 375}, {0, 0, 1000, 500}},
      {4, RUNTIME_CLASS(CSineObj), WXWAVE_ARC, {100, 300, 900, 450}, {100, 50, 900, 200}},
      {9, RUNTIME_CLASS(CSineObj), WXWAVE_SINE, {100, 300, 900, 450}, {100, 50, 900, 200}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.nCategory);
    obj.m_nCategory = c.nCategory;
    obj.CreateGuides();
    ASSERT_TRUE(obj.m_pGuide != NULL && obj.m_pGuide2 != NULL);
    EXPECT_TRUE(obj.m_pGuide->IsKindOf(c.pClass));
    int nKind = -1;
    if (CPolyObj* p = DYNAMIC_DOWNCAST(CPolyObj, obj.m_pGuide)) nKind = p->m_nPolyKind;
    if (CRectObj* p = DYNAMIC_DOWNCAST(CRectObj, obj.m_pGuide)) nKind = p->m_nShape;
    if (CSineObj* p = DYNAMIC_DOWNCAST(CSineObj, obj.m_pGuide)) nKind = p->m_nWaveKind;
    EXPECT_EQ(c.nKind, nKind);
    if (!obj.m_pGuide->IsKindOf(RUNTIME_CLASS(CPolyObj))) {
      EXPECT_TRUE(::EqualRect(&c.rc1, &obj.m_pGuide->m_rect));
      EXPECT_TRUE(::EqualRect(&c.rc2, &obj.m_pGuide2->m_rect));
    }
  }
  EXPECT_EQ(5, obj.m_nCategory) << "a category outside 0..4 is stored as 5";

  // The slanted line runs from bottom left to top right; the peaked line
  // of the first guide rises to the middle of its top edge.
  obj.m_logpen.lopnWidth.x = 0;
  obj.m_nCategory = 0;
  obj.CreateGuides();
  std::vector<POINT> pts;
  std::vector<int> lens;
  obj.GetPathPoints(pts, lens);
  ASSERT_EQ(2u, pts.size());
  EXPECT_NEAR(100, pts[0].x, 1);
  EXPECT_NEAR(400, pts[0].y, 1);
  EXPECT_NEAR(900, pts[1].x, 1);
  EXPECT_NEAR(300, pts[1].y, 1);
  obj.m_nCategory = 1;
  obj.CreateGuides();
  obj.GetPathPoints(pts, lens);
  ASSERT_EQ(3u, pts.size());
  EXPECT_NEAR(500, pts[1].x, 1);
  EXPECT_NEAR(300, pts[1].y, 1);
}

// Percent rectangles map to layout units by the object angle and back.
TEST_F(ArrangeTest, GuideRectanglesFollowTheAngle) {
  CArrangeObj obj(RECT{0, 0, 1000, 500});
  const RECT pct = {10, 60, 90, 80};
  struct {
    int nAngle;
    RECT units;
  } cases[] = {
      {0, {100, 300, 900, 400}}, {90, {200, 50, 400, 450}}, {180, {100, 100, 900, 200}}, {270, {600, 50, 800, 450}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.nAngle);
    obj.m_nAngle = c.nAngle;
    RECT rc, back;
    obj.MapGuideRect(rc, pct, FALSE);
    EXPECT_TRUE(::EqualRect(&c.units, &rc)) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    obj.MapGuideRect(back, rc, TRUE);
    EXPECT_TRUE(::EqualRect(&pct, &back)) << back.left << "," << back.top << "," << back.right << "," << back.bottom;
  }
}

// Line ends become spaces; a Thai consonant, tone mark and upper vowel are
// stored as consonant, vowel, tone mark; a locked object keeps its text.
TEST_F(ArrangeTest, TextStore) {
  CArrangeObj obj(RECT{0, 0, 1000, 500});
  obj.SetText("A\r\nB\n\rC\rD", 0);
  CString s;
  obj.GetText(s);
  EXPECT_STREQ("A B C D", s);
  EXPECT_EQ(7, obj.m_Chars.GetSize());

  obj.m_fmtFont.lf.lfCharSet = THAI_CHARSET;
  obj.m_fmtFont.nStyleFlags |= FONTSTYLE_GLYPHS;
  ASSERT_TRUE(obj.m_fmtFont.IsThaiGlyphFont());
  struct {
    BYTE in[3], out[3];
  } thai[] = {{{0xA1, 0xE8, 0xD4}, {0xA1, 0xD4, 0xE8}},   // consonant, tone, upper vowel
              {{0xA1, 0xD4, 0xD8}, {0xA1, 0xD8, 0xD4}},   // upper then lower vowel
              {{0xA1, 0xD4, 0xE8}, {0xA1, 0xD4, 0xE8}}};  // already in order
  for (auto& t : thai) {
    const char text[] = {(char)t.in[0], (char)t.in[1], (char)t.in[2], 0};
    obj.SetText(text, 0);
    ASSERT_EQ(3, obj.m_Chars.GetSize());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.out[i], obj.m_Chars[i]) << (int)t.in[2] << " " << i;
  }

  obj.m_dwFlags |= WXOBJ_LOCKED;
  obj.SetText("X", 0);
  EXPECT_EQ(3, obj.m_Chars.GetSize());
}

// The stored form after the font part: the character array, version 100,
// the nine settings, the first percent rectangle and the guide's class
// tag; a round trip keeps guides, rectangles, settings and text but not the
// show-guides switch.
TEST_F(ArrangeTest, StoredFormAndRoundTrip) {
  CArrangeObj* pObj = MakeArranged(2, RECT{0, 0, 2000, 1000}, "AB");
  pObj->m_nAlignment = 3;
  pObj->m_nOrient = 4;
  pObj->m_nBgnRange = 270;
  pObj->m_nEndRange = 90;
  pObj->m_nCharCap = 7;
  pObj->m_nCharWidth = 80;
  pObj->m_nBaseline = -20;
  pObj->m_bReverse = 1;
  pObj->m_rcGuide = RECT{20, 21, 80, 81};
  pObj->m_bShowGuides = 1;
  std::vector<BYTE> all = ArchiveObjectBytes(pObj, NULL);
  CFontObj fontPart(RECT{0, 0, 2000, 1000});
  fontPart.CWxObj::CopyAttributes(pObj, (DWORD)-1);
  fontPart.AssignFrom(*pObj);
  const size_t nFont = ArchiveObjectBytes(&fontPart, NULL).size();
  Bytes want;
  want.W(2).W('A').W('B').W(100);
  for (int v : {2, 3, 4, 270, 90, 7, 80, -20, 1}) want.D((DWORD)v);
  want.D(20).D(21).D(80).D(81);
  // A new class: 0xFFFF, its schema, the name's length and the name.
  want.W(0xFFFF).W(0).W(8).S("CRectObj");
  ASSERT_GT(all.size(), nFont + want.b.size());
  EXPECT_EQ(want.b, std::vector<BYTE>(all.begin() + nFont, all.begin() + nFont + want.b.size()));
  // The two reserved ints end the record.
  EXPECT_EQ(std::vector<BYTE>(8, 0), std::vector<BYTE>(all.end() - 8, all.end()));

  CArrangeObj loaded;
  {
    CMemFile file(all.data(), (UINT)all.size());
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  CString s;
  loaded.GetText(s);
  EXPECT_STREQ("AB", s);
  EXPECT_EQ(2, loaded.m_nCategory);
  EXPECT_EQ(3, loaded.m_nAlignment);
  EXPECT_EQ(-20, loaded.m_nBaseline);
  EXPECT_EQ(1, loaded.m_bReverse);
  EXPECT_EQ(0, loaded.m_bShowGuides);
  EXPECT_TRUE(::EqualRect(&pObj->m_rcGuide, &loaded.m_rcGuide));
  EXPECT_TRUE(::EqualRect(&pObj->m_rcGuide2, &loaded.m_rcGuide2));
  ASSERT_TRUE(loaded.m_pGuide != NULL && loaded.m_pGuide2 != NULL);
  EXPECT_EQ(WXRECT_ELLIPSE, ((CRectObj*)loaded.m_pGuide)->m_nShape);
  EXPECT_TRUE(::EqualRect(&pObj->m_pGuide->m_rect, &loaded.m_pGuide->m_rect));
  pObj->Delete();
}

// Saved in a label and opened again, the object keeps its guides and text
// and draws the same pixels.
TEST_F(ArrangeTest, SavedLabelOpensWithTheSameObject) {
  char szDir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szDir);
  const std::string path = std::string(szDir) + "arrange_saved_label.lbl";
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CArrangeObj* pObj = MakeArranged(1, RECT{100, 100, 1300, 700}, "ARCH");
  pObj->m_fmtFont.crColor = RGB(0, 0, 0);
  pDoc->AddObject(pObj, FALSE, NULL);
  CPixelCanvas before(1400, 800);
  pObj->Draw(&before.m_dc, 0);
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pLoaded->GetObjectList()->GetCount());
  CArrangeObj* pBack = DYNAMIC_DOWNCAST(CArrangeObj, pLoaded->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(pBack != NULL);
  CString s;
  pBack->GetText(s);
  EXPECT_STREQ("ARCH", s);
  ASSERT_TRUE(pBack->m_pGuide != NULL && pBack->m_pGuide2 != NULL);
  EXPECT_EQ(pLoaded, pBack->m_pGuide->m_pDocument);
  CPixelCanvas after(1400, 800);
  pBack->Draw(&after.m_dc, 0);
  const RECT all = {0, 0, 1400, 800};
  const int nInk = Ink(before, all);
  EXPECT_GT(nInk, 1000);
  EXPECT_EQ(nInk, Ink(after, all));
  delete pLoaded;
  ::DeleteFileA(path.c_str());
}

// Points and directions worked out by hand: the slanted line from (100,
// 800) to (900, 600) has its middle at per mille 500 and rises by
// atan(200 / 800) = 14.04 degrees; on a circle of radius 500 round (1000,
// 1000) the top is travelled to the right, the right point downwards, the
// left point upwards; the orientation table turns or keeps them.
TEST_F(ArrangeTest, PathPointsAndEscapements) {
  CArrangeObj* pLine = MakeArranged(0, RECT{0, 0, 1000, 1000}, "");
  POINT pt;
  int nEsc;
  pLine->GetPathPoint(pLine->m_pGuide, 500, pt, &nEsc);
  EXPECT_NEAR(500, pt.x, 1);
  EXPECT_NEAR(700, pt.y, 1);
  EXPECT_EQ(140, nEsc);
  pLine->GetPathPoint(pLine->m_pGuide, 0, pt, &nEsc);
  EXPECT_NEAR(100, pt.x, 1);
  EXPECT_NEAR(800, pt.y, 1);
  struct {
    int nOrient, nAngle, nEsc;
  } orients[] = {{1, 0, 1940}, {2, 0, 0}, {2, 90, 2700}, {3, 0, 2700}, {4, 0, 1800}, {5, 0, 900}};
  for (auto& o : orients) {
    pLine->m_nOrient = o.nOrient;
    pLine->m_nAngle = o.nAngle;
    pLine->GetPathPoint(pLine->m_pGuide, 500, pt, &nEsc);
    EXPECT_EQ(o.nEsc, nEsc) << o.nOrient << " " << o.nAngle;
  }
  pLine->Delete();

  CArrangeObj* pCircle = MakeArranged(2, RECT{0, 0, 2000, 2000}, "");
  struct {
    int nPos, x, y, nEsc;
  } circle[] = {{900, 1000, 500, 0},
                {0, 1500, 1000, -900},
                {1800, 500, 1000, 900},
                {2700, 1000, 1500, 1800},
                {450, 1353, 647, -450}};
  for (auto& c : circle) {
    SCOPED_TRACE(c.nPos);
    pCircle->GetPathPoint(pCircle->m_pGuide, c.nPos, pt, &nEsc);
    EXPECT_NEAR(c.x, pt.x, 1);
    EXPECT_NEAR(c.y, pt.y, 1);
    EXPECT_NEAR(c.nEsc, nEsc, 1);
  }
  // The band between the circle and the object's edges: 1000 - 500.
  EXPECT_EQ(500, pCircle->GetBandHeight());
  pCircle->Delete();
}

// Spread on a full circle: four characters at equal steps, the first half
// a step after the top (clock 45, 135, 225, 315 = polar 45, 315, 225, 135);
// the range 270..90 runs clockwise over the top from 9 to 3 o'clock.
TEST_F(ArrangeTest, EllipseLayout) {
  CPixelCanvas canvas(10, 10);
  CArrangeObj* p = MakeArranged(2, RECT{0, 0, 2000, 2000}, "ABCD");
  p->m_fmtFont.SetSize(100);
  p->m_nAlignment = 3;
  p->m_nBgnRange = 0;
  p->m_nEndRange = 0;
  std::vector<int> pos;
  p->LayoutChars(&canvas.m_dc, pos);
  ASSERT_EQ(4u, pos.size());
  const int want[] = {450, 3150, 2250, 1350};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(want[i], pos[i], 10) << i;

  p->SetText("ABC", 0);
  p->m_nBgnRange = 270;
  p->m_nEndRange = 90;
  p->LayoutChars(&canvas.m_dc, pos);
  ASSERT_EQ(3u, pos.size());
  const int half[] = {1500, 900, 300};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(half[i], pos[i], 10) << i;

  // Drawing places the characters there, their tops away from the centre.
  g_placed.clear();
  CArrangeObj::SetGlyphObserver(RecordGlyph);
  p->Draw(&canvas.m_dc, 0);
  ASSERT_EQ(3u, g_placed.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(half[i], PolarTenths(g_placed[i].x, g_placed[i].y, 1000, 1000), 12) << i;
    // Clockwise travel: the direction is the polar angle less 90 degrees
    // (a negative escapement stays negative).
    EXPECT_NEAR((half[i] + 2700) % 3600, (g_placed[i].nEsc + 3600) % 3600, 12) << i;
  }
  p->Delete();
}

// On a line: a text that fits stands centred with its width kept; one too
// long loses its gaps first, then width down to what fits; Reverse puts
// the first character in the last position.
TEST_F(ArrangeTest, LineLayoutFitsAndReverses) {
  CPixelCanvas canvas(10, 10);
  CArrangeObj* p = MakeArranged(0, RECT{0, 0, 10000, 1000}, "AB");
  p->m_fmtFont.SetSize(200);
  p->m_nCharCap = 50;
  std::vector<int> pos;
  p->LayoutChars(&canvas.m_dc, pos);
  ASSERT_EQ(2u, pos.size());
  const int w = p->m_fmtFont.lf.lfWidth;
  EXPECT_GT(w, 0);
  // Centred: the two positions lie symmetrically about the middle.
  EXPECT_NEAR(1000 - pos[1], pos[0], 2);

  // Thirty characters on a path of about 8000 units with a gap of 50 %.
  p->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", 0);
  p->m_fmtFont.lf.lfWidth = 0;
  p->LayoutChars(&canvas.m_dc, pos);
  ASSERT_EQ(30u, pos.size());
  EXPECT_EQ(w, p->m_fmtFont.lf.lfWidth) << "the gap gives way before the width";
  p->SetText(CString('M', 90), 0);
  p->m_fmtFont.lf.lfWidth = 0;
  p->LayoutChars(&canvas.m_dc, pos);
  ASSERT_EQ(90u, pos.size());
  EXPECT_LT(p->m_fmtFont.lf.lfWidth, w);
  EXPECT_LT(pos[89], 1000);
  EXPECT_GT(pos[0], 0);
  for (size_t i = 1; i < pos.size(); ++i) EXPECT_GT(pos[i], pos[i - 1]);

  p->SetText("AB", 0);
  p->m_fmtFont.lf.lfWidth = 0;
  for (int bReverse : {0, 1}) {
    p->m_bReverse = bReverse;
    g_placed.clear();
    CArrangeObj::SetGlyphObserver(RecordGlyph);
    p->Draw(&canvas.m_dc, 0);
    ASSERT_EQ(2u, g_placed.size());
    EXPECT_EQ(bReverse != 0, g_placed[0].x > g_placed[1].x) << bReverse;
  }
  p->Delete();
}

// A combining mark takes no position: it counts as no spacing character.
TEST_F(ArrangeTest, MarksTakeNoPosition) {
  CPixelCanvas canvas(10, 10);
  CArrangeObj* p = MakeArranged(0, RECT{0, 0, 10000, 1000}, "ABC");
  p->m_Glyphs.SetSize(3);
  p->m_MarkFlags.SetSize(3);
  p->m_MarkFlags[0] = p->m_MarkFlags[2] = 0;
  p->m_MarkFlags[1] = 1;
  EXPECT_EQ(1, p->GetCharKind(1));
  EXPECT_EQ(2, p->CountSpacingChars());
  std::vector<int> pos;
  p->LayoutChars(&canvas.m_dc, pos);
  EXPECT_EQ(2u, pos.size());
  p->Delete();
}

// Pixels: the characters are filled along the path inside the object; an
// empty text with invisible guides draws nothing; shown guides draw.
TEST_F(ArrangeTest, DrawsGlyphPixels) {
  CPixelCanvas canvas(1200, 600);
  CArrangeObj* p = MakeArranged(0, RECT{100, 50, 1100, 550}, "");
  p->m_fmtFont.crColor = RGB(0, 0, 0);
  const RECT all = {0, 0, 1200, 600};
  p->Draw(&canvas.m_dc, 0);
  EXPECT_EQ(0, Ink(canvas, all)) << "an empty text with hidden guides";
  p->m_bShowGuides = 1;
  p->Draw(&canvas.m_dc, 0);
  EXPECT_GT(Ink(canvas, all), 500) << "the shown guides";
  canvas.m_dc.FillSolidRect(0, 0, 1200, 600, RGB(255, 255, 255));
  p->m_bShowGuides = 0;
  p->SetText("HHHH", 0);
  g_placed.clear();
  CArrangeObj::SetGlyphObserver(RecordGlyph);
  p->Draw(&canvas.m_dc, 0);
  ASSERT_EQ(4u, g_placed.size());
  EXPECT_GT(Ink(canvas, all), 2000);
  const RECT outside[] = {{0, 0, 100, 600}, {1100, 0, 1200, 600}, {0, 0, 1200, 50}, {0, 550, 1200, 600}};
  for (const RECT& rc : outside) EXPECT_EQ(0, Ink(canvas, rc)) << "clipped to the object";
  // Ink round every placed character.
  for (const Placed& g : g_placed) {
    const RECT around = {g.x - 60, g.y - 160, g.x + 60, g.y + 40};
    EXPECT_GT(Ink(canvas, around), 100) << g.nIndex;
  }
  p->Delete();
}

// The bounding box of the ink on the canvas.
RECT InkBox(CPixelCanvas& canvas) {
  RECT box = {canvas.Width(), canvas.Height(), 0, 0};
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.At(x, y) != RGB(255, 255, 255)) {
        box.left = std::min(box.left, (LONG)x);
        box.top = std::min(box.top, (LONG)y);
        box.right = std::max(box.right, (LONG)x + 1);
        box.bottom = std::max(box.bottom, (LONG)y + 1);
      }
  return box;
}

// A glyph keeps its shape at any zoom of the view and on a printer of
// another resolution: the ink of an "H" on a level guide, drawn 1 : 1 and
// through the mappings of a view at 200 per cent (192 pixels an inch) and
// of a 300-dpi printer, is as wide against its height each time. Scales
// taken from a few layout units in whole pixels made it a quarter narrower
// in the view and a fifth wider on the printer.
TEST_F(ArrangeTest, GlyphsKeepTheirShapeAtEveryScale) {
  const RECT rc = {0, 0, 2400, 1200};
  CArrangeObj* p = MakeArranged(0, rc, "H");
  p->m_fmtFont.crColor = RGB(0, 0, 0);
  // Both guides level: the character stands upright.
  p->ApplyGuideRect(p->m_pGuide, RECT{240, 900, 2160, 900});
  p->ApplyGuideRect(p->m_pGuide2, RECT{240, 300, 2160, 300});
  double ratio[3] = {0, 0, 0};
  const int scales[3] = {720, 192, 300};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(scales[i]);
    CPixelCanvas canvas(2400 * scales[i] / 720, 1200 * scales[i] / 720);
    ::SetMapMode(canvas.m_dc.m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(canvas.m_dc.m_hDC, 720, 720, NULL);
    ::SetViewportExtEx(canvas.m_dc.m_hDC, scales[i], scales[i], NULL);
    p->Draw(&canvas.m_dc, 0);
    const RECT box = InkBox(canvas);
    ASSERT_GT(box.right - box.left, 10);
    ASSERT_GT(box.bottom - box.top, 10);
    ratio[i] = (double)(box.right - box.left) / (box.bottom - box.top);
  }
  EXPECT_NEAR(ratio[0], ratio[1], ratio[0] * 0.08);
  EXPECT_NEAR(ratio[0], ratio[2], ratio[0] * 0.05);
  p->Delete();
}

namespace {

struct SheetScript {
  int nCategory = -1;        // button to click on the setup page
  BOOL bCheckRange = FALSE;  // check the range rows after it
  BOOL bCancel = FALSE;
  CString strText;
  int nResult = 0;
  CString strBgn, strEnd;
  BOOL bCategoryButtonEnabled = TRUE;
};

void RunSheet(CWnd* pWnd, void* pContext) {
  SheetScript* s = (SheetScript*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  CArrangeInputDlg* pInput = DYNAMIC_DOWNCAST(CArrangeInputDlg, pSheet->GetPage(0));
  if (pInput != NULL && pInput->m_hWnd != NULL && !s->strText.IsEmpty())
    pInput->SetDlgItemText(IDC_ARRANGE_TEXT, s->strText);
  pSheet->SetActivePage(1);
  CArrangeSetupDlg* pSetup = DYNAMIC_DOWNCAST(CArrangeSetupDlg, pSheet->GetPage(1));
  if (pSetup != NULL && pSetup->m_hWnd != NULL) {
    CWnd* pButton = pSetup->GetDlgItem(IDC_ARRANGE_CATEGORY_FIRST);
    s->bCategoryButtonEnabled = pButton != NULL && pButton->IsWindowEnabled();
    if (s->nCategory >= 0) {
      const UINT nId = IDC_ARRANGE_CATEGORY_FIRST + s->nCategory;
      pSetup->CheckRadioButton(IDC_ARRANGE_CATEGORY_FIRST, IDC_ARRANGE_CATEGORY_LAST, nId);
      pSetup->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)pSetup->GetDlgItem(nId)->m_hWnd);
    }
    pSetup->GetDlgItemText(IDC_ARRANGE_BGNRANGE, s->strBgn);
    pSetup->GetDlgItemText(IDC_ARRANGE_ENDRANGE, s->strEnd);
  }
  pSheet->PostMessage(WM_COMMAND, MAKEWPARAM(s->bCancel ? IDCANCEL : IDOK, BN_CLICKED), 0);
}

INT_PTR RunScripted(CArrangeObj* p, SheetScript& s) {
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunSheet, &s);
  const BOOL b = p->EditProperties();
  AfxSetModalDialogHook(pPrev, NULL);
  return b;
}

}  // namespace

// The property sheet: the input page's text is taken, choosing the ellipse
// on the setup page sets 180..180 in degrees and rebuilds the guides,
// keeping the category keeps guides edited by their handles, a cancelled
// sheet changes nothing, and a shape's category cannot be changed.
TEST_F(ArrangeTest, PropertySheetPages) {
  ASSERT_TRUE(UseEditorResources());
  CArrangeObj* p = new CArrangeObj(RECT{0, 0, 2000, 1000});
  SheetScript s;
  s.strText = "ROUND";
  s.nCategory = ARRANGE_ELLIPSE;
  ASSERT_TRUE(RunScripted(p, s));
  CString strText;
  p->GetText(strText);
  EXPECT_STREQ("ROUND", strText);
  EXPECT_STREQ("180 deg", s.strBgn);
  EXPECT_STREQ("180 deg", s.strEnd);
  EXPECT_EQ(ARRANGE_ELLIPSE, p->m_nCategory);
  EXPECT_EQ(180, p->m_nBgnRange);
  ASSERT_TRUE(p->m_pGuide != NULL && p->m_pGuide->IsKindOf(RUNTIME_CLASS(CRectObj)));
  EXPECT_EQ(ARRANGE_ELLIPSE, GetArrangePanel()->m_nCategory) << "the panel took the values";

  // A guide moved by its handle stays when the category stays.
  ASSERT_TRUE(p->MoveHandleTo(1, 300, 100, 2));
  EXPECT_EQ(300, p->m_pGuide->m_rect.left);
  EXPECT_EQ(1700, p->m_pGuide->m_rect.right) << "the ellipse guide stays centred";
  const RECT rcMoved = p->m_pGuide->m_rect;
  SheetScript keep;
  ASSERT_TRUE(RunScripted(p, keep));
  EXPECT_TRUE(::EqualRect(&rcMoved, &p->m_pGuide->m_rect));

  // Back to a line: 0..100 in percent, new guides from the table.
  SheetScript line;
  line.nCategory = ARRANGE_LINE;
  ASSERT_TRUE(RunScripted(p, line));
  EXPECT_STREQ("0 %", line.strBgn);
  EXPECT_STREQ("100 %", line.strEnd);
  ASSERT_TRUE(p->m_pGuide->IsKindOf(RUNTIME_CLASS(CPolyObj)));

  SheetScript cancel;
  cancel.bCancel = TRUE;
  cancel.nCategory = ARRANGE_WAVE;
  cancel.strText = "OTHER";
  EXPECT_FALSE(RunScripted(p, cancel));
  EXPECT_EQ(ARRANGE_LINE, p->m_nCategory);
  p->GetText(strText);
  EXPECT_STREQ("ROUND", strText);
  p->Delete();

  CRectObj shape(RECT{0, 0, 1000, 1000});
  CArrangeObj* pWrapped = new CArrangeObj(&shape);
  pWrapped->SetText("BOX", 0);
  SheetScript fixed;
  ASSERT_TRUE(RunScripted(pWrapped, fixed));
  EXPECT_FALSE(fixed.bCategoryButtonEnabled);
  EXPECT_TRUE(pWrapped->m_pGuide2 == NULL);
  pWrapped->Delete();
}

// The range rows wrap on the ellipse (359 up gives 0, 0 down gives 359)
// and clamp elsewhere; the baseline steps below 0; under code page 874 the
// ellipse's range unit is a single space.
TEST_F(ArrangeTest, SetupPageSpins) {
  ASSERT_TRUE(UseEditorResources());
  CArrangeSetupDlg page;
  page.m_nCategory = ARRANGE_ELLIPSE;
  page.m_nBgnRange = 359;
  page.m_nEndRange = 0;
  CPropertySheet sheet("Test");
  sheet.AddPage(&page);
  sheet.Create(NULL, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0);
  ASSERT_TRUE(page.m_hWnd != NULL);
  auto spin = [&](UINT nSpin, int nDelta) {
    NMUPDOWN nm;
    memset(&nm, 0, sizeof(nm));
    nm.hdr.hwndFrom = page.GetDlgItem(nSpin)->m_hWnd;
    nm.hdr.idFrom = nSpin;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = nDelta;
    page.SendMessage(WM_NOTIFY, nSpin, (LPARAM)&nm);
  };
  CString s;
  spin(IDC_ARRANGE_BGNRANGE_SPIN, 1);
  page.GetDlgItemText(IDC_ARRANGE_BGNRANGE, s);
  EXPECT_STREQ("0 deg", s);
  spin(IDC_ARRANGE_ENDRANGE_SPIN, -1);
  page.GetDlgItemText(IDC_ARRANGE_ENDRANGE, s);
  EXPECT_STREQ("359 deg", s);
  for (int i = 0; i < 3; ++i) spin(IDC_ARRANGE_BASELINE_SPIN, -1);
  page.GetDlgItemText(IDC_ARRANGE_BASELINE, s);
  EXPECT_STREQ("-3 %", s);
  page.SetDlgItemText(IDC_ARRANGE_CHARWIDTH, "250");
  spin(IDC_ARRANGE_CHARWIDTH_SPIN, 1);
  page.GetDlgItemText(IDC_ARRANGE_CHARWIDTH, s);
  EXPECT_STREQ("200 %", s) << "clamped to the row's highest";
  sheet.DestroyWindow();

  SetSystemAnsiCodePage(874);
  page.SetRangeForCategory(ARRANGE_ELLIPSE);
  EXPECT_STREQ(" ", page.m_strRangeUnit);
  page.SetRangeForCategory(ARRANGE_LINE);
  EXPECT_STREQ("%", page.m_strRangeUnit);
  EXPECT_EQ(100, page.m_nRangeMax);
}

// The panel keeps the ten values in "Objects\Arrange" and new objects take
// them.
TEST_F(ArrangeTest, PanelDefaultsComeFromTheProfile) {
  PutInt("Objects\\Arrange", "Category", 4);
  PutInt("Objects\\Arrange", "CharWidth", 80);
  CArrangeObj obj(RECT{0, 0, 100, 100});
  EXPECT_EQ(4, obj.m_nCategory);
  EXPECT_EQ(80, obj.m_nCharWidth);
  GetArrangePanel()->m_nOrient = 3;
  GetArrangePanel()->SaveSettings();
  EXPECT_EQ(3u, AfxGetApp()->GetProfileInt("Objects\\Arrange", "Orient", 0));
}
