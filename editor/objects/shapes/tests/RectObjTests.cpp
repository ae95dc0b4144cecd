// Rectangle and wave-line objects: rounded corners through resizing, the
// corner handle and quarter turns, region hits, the archives and the older
// flat record; wave points, level handles and their limits, the band hit.
#include <gtest/gtest.h>

#include <vector>

#include "editor/objects/shapes/RectObj.h"
#include "editor/objects/shapes/ShapePainter.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/ArchiveSupport.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

typedef std::vector<BYTE> Bytes;

RECT Rc(int l, int t, int r, int b) {
  RECT rc = {l, t, r, b};
  return rc;
}

// The platform id is set through a free function, not on an object, so it would carry over into
// later tests. TearDown puts 0 back before the base fixture is taken down, the reverse of the
// set-up order.
class ShapeObjTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    SetShapePlatformId(VER_PLATFORM_WIN32_NT);
  }
  void TearDown() override {
    SetShapePlatformId(0);
    EdProfileTest::TearDown();
  }
};

}  // namespace

TEST_F(ShapeObjTest, RoundedCornersFollowResizeHandleAndTurns) {
  CRectObj obj(Rc(0, 0, 400, 200));
  obj.m_nShape = WXRECT_ROUNDRECT;
  EXPECT_EQ(50, obj.m_nCornerWidth);
  EXPECT_EQ(50, obj.m_nCornerHeight);
  struct {
    RECT rc;
    // The rows run on one object, so each starts from the result before it. Doubling 400 x 200 to
    // 800 x 400 doubles the corner from 50 to 100. Flattening the height to 0 then gives a corner
    // of 1 x 0, although the width stays 800.
    int cw, ch;
  } steps[] = {{{0, 0, 800, 400}, 100, 100}, {{0, 0, 800, 0}, 1, 0}};
  for (const auto& s : steps) {
    EXPECT_TRUE(obj.SetRect(s.rc));
    EXPECT_EQ(s.cw, obj.m_nCornerWidth);
    EXPECT_EQ(s.ch, obj.m_nCornerHeight);
  }
  // SetRect reports whether something changed, so the same rectangle a second time gives FALSE.
  EXPECT_FALSE(obj.SetRect(Rc(0, 0, 800, 0)));

  // Handle 9: the centre makes the corner as large as the rectangle, past
  // the far corner it is clamped to it, before the near one to 1.
  CRectObj r(Rc(100, 100, 500, 300));
  r.m_nShape = WXRECT_ROUNDRECT;
  EXPECT_EQ(9, r.GetHandleCount(1));
  POINT h;
  r.GetHandlePoint(h, 9, 1);
  // The handle sits half a corner in from the top left: 100 + 50 / 2 = 125.
  EXPECT_EQ(125, h.x);
  EXPECT_EQ(125, h.y);
  struct {
    // The corner is twice the distance from the top left at (100, 100). A drag to (160, 110) gives
    // 2 x 60 = 120 by 2 x 10 = 20. (900, 900) would give 1600 and is cut to 400 x 200, and (50,
    // 50) would give -100 and is raised to 1. The position is absolute, so the order of the rows
    // does not matter.
    int x, y, cw, ch;
  } drags[] = {{300, 200, 400, 200}, {900, 900, 400, 200}, {50, 50, 1, 1}, {160, 110, 120, 20}};
  for (const auto& d : drags) {
    EXPECT_TRUE(r.MoveHandleTo(9, d.x, d.y, 1));
    EXPECT_EQ(d.cw, r.m_nCornerWidth) << d.x;
    EXPECT_EQ(d.ch, r.m_nCornerHeight) << d.y;
  }
  CRectObj plain(Rc(0, 0, 100, 100));
  EXPECT_EQ(8, plain.GetHandleCount(1));

  // A quarter turn swaps the corner; a half turn does not.
  CRectObj t(Rc(0, 0, 400, 200));
  t.m_nShape = WXRECT_ROUNDRECT;
  t.m_nCornerWidth = 60;
  t.m_nCornerHeight = 20;
  EXPECT_TRUE(t.Rotate(90));
  EXPECT_EQ(20, t.m_nCornerWidth);
  EXPECT_EQ(60, t.m_nCornerHeight);
  // The angle is a target, not a step: the object already stands at 90, so going to 270 is a half
  // turn and the corner keeps its 20 x 60.
  EXPECT_TRUE(t.Rotate(270));
  EXPECT_EQ(20, t.m_nCornerWidth);
}

TEST_F(ShapeObjTest, RegionHitsArchiveAndOlderRecord) {
  CRectObj e(Rc(0, 0, 400, 200));
  e.m_nShape = WXRECT_ELLIPSE;
  EXPECT_TRUE(e.Intersects(Rc(200, 100, 201, 101)));
  EXPECT_FALSE(e.Intersects(Rc(5, 5, 6, 6))) << "inside the box, outside the ellipse";
  e.m_nShape = WXRECT_RECTANGLE;
  EXPECT_TRUE(e.Intersects(Rc(5, 5, 6, 6)));

  CRectObj r(Rc(0, 0, 400, 200));
  r.m_nShape = WXRECT_ROUNDRECT;
  r.m_nCornerWidth = 70;
  // A value above 16 bits shows that the height is archived in four bytes; a two-byte field would
  // bring back 0x2345.
  r.m_nCornerHeight = 0x12345;
  Bytes b = StoreToBytes(r);
  // The last eight bytes are the corner width and height, each 32 bits with the low byte first.
  // Only the tail is compared, so what is stored ahead of it can change without touching this
  // table.
  const BYTE tail[12] = {0, 0, 1, 0, 70, 0, 0, 0, 0x45, 0x23, 0x01, 0};
  ASSERT_GE(b.size(), sizeof(tail));
  EXPECT_EQ(Bytes(tail, tail + 12), Bytes(b.end() - 12, b.end()));
  CRectObj back;
  ASSERT_TRUE(LoadFromBytes(back, b));
  EXPECT_EQ(WXRECT_ROUNDRECT, back.m_nShape);
  EXPECT_EQ(70, back.m_nCornerWidth);
  EXPECT_EQ(0x12345, back.m_nCornerHeight);
  // Three bytes less ends the data inside the four-byte corner height, which must make the load
  // fail.
  EXPECT_FALSE(LoadFromBytes(back, Bytes(b.begin(), b.end() - 3)));

  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {};
  DWORD dwRes = 720;
  // The pen widths expected below fit 720 units to the inch: 8 quarter points are 2 points, or 2 x
  // 720 / 72 = 20 units, and 4 come to 10.
  memcpy(page + 106, &dwRes, 4);
  struct {
    short shape, style, width, fill, nofill;
    int kind;
    UINT penStyle;
    int penWidth;
    UINT brushStyle;
    ULONG_PTR hatch;
    int cw, ch;
  } cases[] = {
      {1, 2, 8, 30, 0, WXRECT_ELLIPSE, 2, 20, BS_PATTERN, 1, 0, 0},  // pattern 30 -> 21 -> index 1
      {3, 0, 4, 8, 0, WXRECT_ROUNDRECT, 6, 10, BS_PATTERN, 19, 120, 75},
      {0, 1, 4, 5, 1, WXRECT_RECTANGLE, 1, 10, 1, 0, 0, 0},
      {2, 1, 4, -3, 0, WXRECT_RECTANGLE, 1, 10, BS_PATTERN, 0, 0, 0},
  };
  for (const auto& c : cases) {
    BYTE rec[38] = {};
    short l = 0, t = 0, rr = 1000, bb = 300;
    memcpy(rec + 8, &l, 2);
    memcpy(rec + 10, &t, 2);
    memcpy(rec + 12, &rr, 2);
    memcpy(rec + 14, &bb, 2);
    short v[5] = {c.shape, c.style, c.width, c.fill, c.nofill};
    // The five shorts fill bytes 24 to 33, right behind the 24-byte header; the last four bytes of
    // the record stay zero.
    memcpy(rec + 24, v, sizeof(v));
    CMemFile file(rec, sizeof(rec));
    CRectObj obj;
    // The row with fill -3 expects pattern index 0, so the field starts from a known value
    // whatever the constructor leaves in it.
    obj.m_logbrush.lbHatch = 0;
    EXPECT_EQ(38u, obj.ImportLegacyRecord(&file, 1, page)) << c.shape;
    EXPECT_EQ(c.kind, obj.m_nShape);
    EXPECT_EQ(c.penStyle, obj.m_logpen.lopnStyle);
    EXPECT_EQ(c.penWidth, obj.m_logpen.lopnWidth.x);
    EXPECT_EQ(c.penWidth, obj.m_logpen.lopnWidth.y);
    EXPECT_EQ(c.brushStyle, obj.m_logbrush.lbStyle);
    if (c.brushStyle == BS_PATTERN) {
      EXPECT_EQ(c.hatch, obj.m_logbrush.lbHatch) << c.fill;
    }
    EXPECT_EQ(WXROP_COPY, obj.m_nRop);
    if (c.kind == WXRECT_ROUNDRECT) {
      EXPECT_EQ(c.cw, obj.m_nCornerWidth);
      EXPECT_EQ(c.ch, obj.m_nCornerHeight);
    }
    // 30 bytes hold the header and three of the five shorts, so the record breaks off before the
    // fill.
    CMemFile shortFile(rec, 30);
    CRectObj none;
    EXPECT_EQ(0u, none.ImportLegacyRecord(&shortFile, 1, page));
  }
}

TEST_F(ShapeObjTest, WavePointsByKindAndAngle) {
  CSineObj s(Rc(0, 0, 990, 200));
  EXPECT_EQ(50, s.m_nBaseLevel);
  EXPECT_EQ(0, s.m_nPeakLevel);
  s.m_nWaveKind = WXWAVE_SINE;
  // ComputePoints writes 100 points, so a caller's buffer must have room for that many.
  POINT p[100];
  EXPECT_EQ(100, s.ComputePoints(p, s.m_rect));
  EXPECT_EQ(0, p[0].x);
  EXPECT_EQ(100, p[0].y);
  EXPECT_EQ(10, p[1].x);
  // The sine spreads its 100 points over 99 steps, here 990 / 99 = 10 each, so the last one lies
  // on the right edge.
  EXPECT_EQ(990, p[99].x);
  // Point 25 of 99 steps is slightly past the quarter period, so the wave falls a fraction short
  // of its full height of 100 and the row is 1, not 0.
  EXPECT_EQ(1, p[25].y) << "the first crest reaches the top edge";
  EXPECT_EQ(199, p[75].y) << "the trough the bottom edge";

  // Turned by 90: the levels run leftwards from the right edge, the points
  // from top to bottom.
  CSineObj t(Rc(0, 0, 200, 990));
  t.m_nWaveKind = WXWAVE_SINE;
  t.m_nAngle = 90;
  t.ComputePoints(p, t.m_rect);
  EXPECT_EQ(100, p[0].x);
  EXPECT_EQ(0, p[0].y);
  // Level 1 of the upright wave, counted from the right edge: 200 - 1 = 199.
  EXPECT_EQ(199, p[25].x);
  EXPECT_EQ(250, p[25].y);

  // An arc: both ends on the baseline, the middle at the peak level, the
  // last point at 99 per cent of the width.
  CSineObj a(Rc(0, 0, 1000, 200));
  a.m_nWaveKind = WXWAVE_ARC;
  a.ComputePoints(p, a.m_rect);
  EXPECT_EQ(0, p[0].x);
  EXPECT_NEAR(100, p[0].y, 1);
  EXPECT_EQ(500, p[50].x);
  EXPECT_NEAR(0, p[50].y, 1);
  EXPECT_EQ(990, p[99].x);
  for (int i = 1; i < 50; ++i) EXPECT_LE(p[i].y, p[i - 1].y) << i;

  // Equal levels: a straight line along the baseline, for both kinds.
  for (int kind : {WXWAVE_SINE, WXWAVE_ARC}) {
    CSineObj f(Rc(0, 0, 1000, 200));
    f.m_nWaveKind = kind;
    // With the peak at the baseline's level the wave has no height, and each point lies at 50 per
    // cent of 200 = 100.
    f.m_nPeakLevel = 50;
    f.ComputePoints(p, f.m_rect);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(100, p[i].y) << kind << " " << i;
  }
}

TEST_F(ShapeObjTest, LevelHandlesLimitsBandAndArchive) {
  CSineObj a(Rc(0, 0, 1000, 200));
  a.m_nWaveKind = WXWAVE_ARC;
  EXPECT_EQ(2, a.GetHandleCount(WXHANDLE_SHAPE_MODE));
  POINT h;
  a.GetHandlePoint(h, 2, WXHANDLE_SHAPE_MODE);
  EXPECT_EQ(500, h.x);
  EXPECT_EQ(0, h.y);
  // The peak cannot go below baseline - 10, the baseline not above peak + 10.
  EXPECT_TRUE(a.MoveHandleTo(2, 500, 120, WXHANDLE_SHAPE_MODE));
  // Row 120 of 200 is level 60, which is held at 50 - 10 = 40. The call still returns TRUE because
  // the level moved from 0.
  EXPECT_EQ(40, a.m_nPeakLevel);
  // The result tells whether the level changed, not whether the drag was limited: the held value
  // equals the current 50, hence FALSE.
  EXPECT_FALSE(a.MoveHandleTo(1, 0, 10, WXHANDLE_SHAPE_MODE));
  EXPECT_EQ(50, a.m_nBaseLevel) << "level 5 is held at 40 + 10";
  EXPECT_FALSE(a.MoveHandleTo(2, 500, 100, WXHANDLE_SHAPE_MODE)) << "level 50 stays 40";

  CSineObj s(Rc(0, 0, 1000, 200));
  s.m_nWaveKind = WXWAVE_SINE;
  s.GetHandlePoint(h, 2, WXHANDLE_SHAPE_MODE);
  // The sine's peak handle sits on the first crest, a quarter along, while the arc's sits in the
  // middle.
  EXPECT_EQ(250, h.x);
  EXPECT_TRUE(s.MoveHandleTo(2, 250, 40, WXHANDLE_SHAPE_MODE));
  EXPECT_EQ(20, s.m_nPeakLevel);
  EXPECT_FALSE(s.MoveHandleTo(2, 250, 40, WXHANDLE_SHAPE_MODE));
  EXPECT_TRUE(s.MoveHandleTo(1, 0, 900, WXHANDLE_SHAPE_MODE));
  EXPECT_EQ(100, s.m_nBaseLevel) << "clamped";
  // The baseline goes back to 50 so that the wave swings 30 levels to either side of it, from 20
  // to 80.
  s.m_nBaseLevel = 50;
  // Band from level 20 to 80: rows 40-160.
  RECT band = s.GetBand();
  EXPECT_EQ(40, band.top);
  EXPECT_EQ(160, band.bottom);
  EXPECT_TRUE(s.Intersects(Rc(500, 100, 501, 101)));
  // Row 20 is inside the object's rectangle but above the band, so the hit follows the band and
  // not the box.
  EXPECT_FALSE(s.Intersects(Rc(500, 20, 501, 21)));
  EXPECT_FALSE(s.Intersects(Rc(500, 400, 501, 401)));
  EXPECT_EQ(0x3Eu, s.GetAttributeCaps(0xFF));
  EXPECT_EQ(1, s.QueryInfo(19, 0, NULL));

  s.m_nWaveKind = WXWAVE_ARC;
  s.m_nPeakLevel = 7;
  Bytes b = StoreToBytes(s);
  // The levels are 16-bit words, the baseline 50 ahead of the peak 7.
  const BYTE tail[12] = {0, 0, 1, 0, 50, 0, 7, 0, 1, 0, 0, 0};
  EXPECT_EQ(Bytes(tail, tail + 12), Bytes(b.end() - 12, b.end()));
  CSineObj back;
  ASSERT_TRUE(LoadFromBytes(back, b));
  EXPECT_EQ(50, back.m_nBaseLevel);
  EXPECT_EQ(7, back.m_nPeakLevel);
  EXPECT_EQ(WXWAVE_ARC, back.m_nWaveKind);
}

namespace {

// Both width members get the same value, and the copy mode matters because the pixel checks
// compare exact colours.
void SetPen(CWxObj& obj, int nStyle, int nWidth, COLORREF cr) {
  obj.m_logpen.lopnStyle = nStyle;
  obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = nWidth;
  obj.m_logpen.lopnColor = cr;
  obj.m_nRop = WXROP_COPY;
}

}  // namespace

// Every shape draws through its CWxObj::Draw slot: the drawing context puts
// the object's pen and brush in, the painter strokes with them.
TEST_F(ShapeObjTest, ShapesDrawThroughTheirDrawSlot) {
  const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);
  CPixelCanvas canvas(400, 400);
  CRectObj ellipse(Rc(20, 20, 220, 120));
  ellipse.m_nShape = WXRECT_ELLIPSE;
  SetPen(ellipse, PS_DASH, 6, kBlue);
  ellipse.m_logbrush.lbStyle = BS_SOLID;
  ellipse.m_logbrush.lbColor = kRed;
  ellipse.Draw(&canvas.m_dc, 0);
  EXPECT_EQ(kRed, canvas.At(120, 70));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(25, 25)) << "outside the ellipse";
  int nBlue = 0;
  // The dashes leave gaps and the ellipse touches these two rows only around its top, so the check
  // asks for more than 20 blue columns instead of an exact count.
  for (int x = 20; x < 220; ++x) nBlue += canvas.At(x, 22) == kBlue || canvas.At(x, 23) == kBlue;
  EXPECT_GT(nBlue, 20) << "the outline along the top";

  CSineObj wave(Rc(20, 200, 380, 300));
  wave.m_nWaveKind = WXWAVE_SINE;
  SetPen(wave, PS_SOLID, 4, kBlue);
  wave.Draw(&canvas.m_dc, 0);
  // Its first crest near the top edge a quarter along.
  bool bCrest = false;
  // A quarter of the 360 wide wave is 90. The rows around the top edge at 200 leave room for the
  // pen's width of 4 and for rounding.
  for (int y = 198; y < 208; ++y) bCrest = bCrest || canvas.At(20 + 90, y) == kBlue;
  EXPECT_TRUE(bCrest);
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(200, 320));
}
