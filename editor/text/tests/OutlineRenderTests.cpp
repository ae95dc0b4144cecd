// Glyph outlines as polygons, on outline buffers laid out by hand: lines,
// quadratic splines (one and several control points), skipped and ending
// headers, a buffer too small for every polygon and damaged lengths.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <algorithm>

#include <vector>

#include "platform/framework/include/framework.h"
#include "editor/text/OutlineRender.h"

namespace {

// Builds a native outline: polygons of line and spline records.
class COutlineBuilder {
 public:
  void Begin(double x, double y, DWORD dwType = TT_POLYGON_TYPE) {
    m_nHeader = m_data.size();
    TTPOLYGONHEADER h = {};
    h.dwType = dwType;
    h.pfxStart.x = Fx(x);
    h.pfxStart.y = Fx(y);
    Put(&h, sizeof(h));
  }
  void Record(WORD wType, const std::vector<std::pair<double, double>>& pts) {
    WORD head[2] = {wType, (WORD)pts.size()};
    Put(head, sizeof(head));
    for (const auto& p : pts) {
      POINTFX f = {Fx(p.first), Fx(p.second)};
      Put(&f, sizeof(f));
    }
  }
  void End() {
    DWORD cb = (DWORD)(m_data.size() - m_nHeader);
    memcpy(&m_data[m_nHeader], &cb, sizeof(cb));
  }
  static FIXED Fx(double v) {
    LONG l = (LONG)(v * 65536);
    FIXED f;
    memcpy(&f, &l, sizeof(f));
    return f;
  }
  std::vector<BYTE> m_data;

 private:
  void Put(const void* p, size_t n) {
    const BYTE* b = (const BYTE*)p;
    m_data.insert(m_data.end(), b, b + n);
  }
  size_t m_nHeader = 0;
};

std::vector<POINT> Polygon(const POINT* pts, const std::vector<int>& counts, int n) {
  int first = 0;
  for (int i = 0; i < n; ++i) first += counts[i];
  return std::vector<POINT>(pts + first, pts + first + counts[n]);
}

}  // namespace

TEST(OutlineRender, LinesAreClosedWithStartAndFirstPoint) {
  COutlineBuilder b;
  b.Begin(0, 0);
  b.Record(TT_PRIM_LINE, {{10.75, 0}, {10, 10}});
  b.End();
  b.Begin(-1.5, 5);  // integer part of -1.5 is -2 (value -2, fraction 0.5)
  b.Record(TT_PRIM_LINE, {{3, 5}});
  b.End();
  POINT pts[WXOUTLINE_BUFFER_POINTS];
  std::vector<int> counts;
  ASSERT_EQ(2, OutlineToPolygons(b.m_data.data(), (DWORD)b.m_data.size(), pts, WXOUTLINE_BUFFER_POINTS, counts, 64));
  std::vector<POINT> p0 = Polygon(pts, counts, 0);
  const POINT want0[] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {0, 0}};
  ASSERT_EQ(5u, p0.size());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(want0[i].x, p0[i].x) << i;
    EXPECT_EQ(want0[i].y, p0[i].y) << i;
  }
  std::vector<POINT> p1 = Polygon(pts, counts, 1);
  ASSERT_EQ(4u, p1.size());
  EXPECT_EQ(-2, p1[0].x);
  EXPECT_EQ(3, p1[1].x);
}

TEST(OutlineRender, QuadraticSplinesAreFlattened) {
  // One curve (0,0) (10,20) (20,0): second difference 40 units = 2560 in
  // 1/64 units, size 5120, divided by 4 three times to 80 <= 2 x 64: depth
  // 4, 16 points; the middle one is the curve's apex (10, 10).
  POINT out[WXOUTLINE_MAX_CURVE_POINTS];
  POINT p0 = {0, 0}, c = {640, 1280}, p1 = {1280, 0};
  ASSERT_EQ(16, FlattenQSpline(p0, c, p1, out, WXOUTLINE_MAX_CURVE_POINTS, 64));
  EXPECT_EQ(10, out[7].x);
  EXPECT_EQ(10, out[7].y);
  EXPECT_EQ(20, out[15].x);
  EXPECT_EQ(0, out[15].y);
  // A finer tolerance deepens it: 5120 takes six divisions down to 2, depth 7.
  EXPECT_EQ(128, FlattenQSpline(p0, c, p1, out, WXOUTLINE_MAX_CURVE_POINTS, 1));
  // At most depth 8 (256 points), split in the middle: (0,0) (40,80) (80,0)
  // has size 20480, still 5 after six divisions.
  POINT q1 = {5120, 0}, qc = {2560, 5120};
  ASSERT_EQ(256, FlattenQSpline(p0, qc, q1, out, WXOUTLINE_MAX_CURVE_POINTS, 1));
  EXPECT_EQ(40, out[127].x);
  EXPECT_EQ(40, out[127].y);
  EXPECT_EQ(80, out[255].x);
  EXPECT_EQ(0, out[255].y);
  // A straight "curve" needs one level.
  POINT s1 = {1280, 0}, sc = {640, 0};
  EXPECT_EQ(2, FlattenQSpline(p0, sc, s1, out, WXOUTLINE_MAX_CURVE_POINTS, 64));
  // Room is respected.
  EXPECT_EQ(5, FlattenQSpline(p0, c, p1, out, 5, 64));

  // Two control points: the first curve ends half-way between them.
  COutlineBuilder b;
  b.Begin(0, 0);
  b.Record(TT_PRIM_QSPLINE, {{10, 20}, {30, 20}, {40, 0}});
  b.Record(TT_PRIM_LINE, {{20, -10}});
  b.End();
  POINT pts[WXOUTLINE_BUFFER_POINTS];
  std::vector<int> counts;
  ASSERT_EQ(1, OutlineToPolygons(b.m_data.data(), (DWORD)b.m_data.size(), pts, WXOUTLINE_BUFFER_POINTS, counts, 64));
  std::vector<POINT> p = Polygon(pts, counts, 0);
  bool bJoint = false;
  for (const POINT& q : p) bJoint = bJoint || (q.x == 20 && q.y == 20);
  EXPECT_TRUE(bJoint) << "the midpoint of the two control points is on the curve";
  ASSERT_GE(p.size(), 5u);
  EXPECT_EQ(20, p[p.size() - 3].x);  // the line's point, then the closing pair
  EXPECT_EQ(-10, p[p.size() - 3].y);
  EXPECT_EQ(0, p[p.size() - 1].x);
}

TEST(OutlineRender, HeadersSkippedEndedAndDamaged) {
  COutlineBuilder b;
  b.Begin(0, 0, 99);  // not a polygon: skipped
  b.Record(TT_PRIM_LINE, {{5, 5}});
  b.End();
  b.Begin(1, 1);
  b.Record(TT_PRIM_LINE, {{2, 2}});
  b.End();
  std::vector<BYTE> data = b.m_data;
  POINT pts[WXOUTLINE_BUFFER_POINTS];
  std::vector<int> counts;
  EXPECT_EQ(1, OutlineToPolygons(data.data(), (DWORD)data.size(), pts, WXOUTLINE_BUFFER_POINTS, counts, 64));
  EXPECT_EQ(1, pts[0].x);
  // A zero-length header ends the walk.
  std::vector<BYTE> ended(data.size() + 4, 0);
  memcpy(ended.data() + 4, data.data(), data.size());
  EXPECT_EQ(0, OutlineToPolygons(ended.data(), (DWORD)ended.size(), pts, WXOUTLINE_BUFFER_POINTS, counts, 64));
  // A header longer than the data, and a record running past its polygon.
  std::vector<BYTE> cut(data.begin(), data.end() - 4);
  EXPECT_EQ(0, OutlineToPolygons(cut.data(), (DWORD)cut.size(), pts, WXOUTLINE_BUFFER_POINTS, counts, 64))
      << "the polygon's header claims more than the data holds";
  COutlineBuilder bad;
  bad.Begin(0, 0);
  bad.Record(TT_PRIM_LINE, {{1, 1}});
  bad.End();
  WORD wLie = 500;  // cpfx far beyond the polygon
  memcpy(bad.m_data.data() + sizeof(TTPOLYGONHEADER) + 2, &wLie, 2);
  EXPECT_EQ(0,
            OutlineToPolygons(bad.m_data.data(), (DWORD)bad.m_data.size(), pts, WXOUTLINE_BUFFER_POINTS, counts, 64));
}

TEST(OutlineRender, OverCapacityKeepsTheWholePolygonsThatFit) {
  // Three polygons of 1 + 150 + 2 points into room for 560: the first two
  // fit (306 used), the third is not started (254 < 260 left).
  COutlineBuilder b;
  for (int k = 0; k < 3; ++k) {
    b.Begin(k, 0);
    std::vector<std::pair<double, double>> line;
    for (int i = 0; i < 150; ++i) line.push_back({(double)i, (double)k});
    b.Record(TT_PRIM_LINE, line);
    b.End();
  }
  std::vector<POINT> buf(600);
  const int kCap = 560;
  for (int i = kCap; i < 600; ++i) buf[i].x = buf[i].y = 0x5A5A;
  std::vector<int> counts;
  EXPECT_EQ(2, OutlineToPolygons(b.m_data.data(), (DWORD)b.m_data.size(), buf.data(), kCap, counts, 64));
  EXPECT_EQ(153, counts[0]);
  EXPECT_EQ(153, counts[1]);
  // A polygon bigger than the room is left out whole; nothing written past
  // the room.
  COutlineBuilder big;
  big.Begin(0, 0);
  std::vector<std::pair<double, double>> line;
  for (int i = 0; i < 300; ++i) line.push_back({(double)i, 1.0});
  big.Record(TT_PRIM_LINE, line);
  big.End();
  for (int i = kCap; i < 600; ++i) EXPECT_EQ(0x5A5A, buf[i].x) << i;
  b.m_data.insert(b.m_data.begin(), big.m_data.begin(), big.m_data.end());
  for (int i = 270; i < 600; ++i) buf[i].x = buf[i].y = 0x5A5A;
  EXPECT_EQ(1, OutlineToPolygons(b.m_data.data(), (DWORD)b.m_data.size(), buf.data(), 270, counts, 64));
  EXPECT_EQ(153, counts[0]) << "the 303-point polygon is left out, the next one fits";
  for (int i = 270; i < 600; ++i) EXPECT_EQ(0x5A5A, buf[i].x) << i;
}

TEST(OutlineRender, ShearWidenAndFill) {
  // Shear: x shrinks by sin(22.5 deg) x y (0.38268 x 10 = 3.8 -> 3).
  POINT sq[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  GLYPHMETRICS gm = {};
  gm.gmBlackBoxX = 11;
  gm.gmBlackBoxY = 11;
  POINT pts[5];
  memcpy(pts, sq, sizeof(sq));
  ShearPolygons(pts, 5, gm, 0, 100, 1.0);
  EXPECT_EQ(7, pts[2].x);
  EXPECT_EQ(-3, pts[3].x);
  EXPECT_EQ(-3, gm.gmptGlyphOrigin.x);
  EXPECT_EQ(14u, gm.gmBlackBoxX);  // 10 - (-3) + 1
  // Across at 900: y grows by 0.38268 x x, at scale 200 half as much.
  memcpy(pts, sq, sizeof(sq));
  GLYPHMETRICS gm2 = {};
  gm2.gmBlackBoxX = gm2.gmBlackBoxY = 11;
  ShearPolygons(pts, 5, gm2, 900, 200, 1.0);
  EXPECT_EQ(1, pts[1].y);
  EXPECT_EQ(11, pts[2].y);

  // Widen: an amount of 1 counts as 3 (b = 1); the metrics move and grow.
  std::vector<int> counts = {5};
  std::vector<POINT> out;
  GLYPHMETRICS gw = {};
  gw.gmBlackBoxX = 11;
  ASSERT_TRUE(WidenPolygons(sq, counts, out, gw, 1));
  EXPECT_EQ(-1, gw.gmptGlyphOrigin.x);
  EXPECT_EQ(13u, gw.gmBlackBoxX);
  LONG minX = LONG_MAX, maxX = LONG_MIN, minY = LONG_MAX, maxY = LONG_MIN;
  for (const POINT& p : out) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_EQ((size_t)counts[0], out.size());
  EXPECT_EQ(-1, minY) << "the top edge (running right) moves up";
  EXPECT_EQ(11, maxY) << "the bottom edge (running left) moves down";
  EXPECT_EQ(-1, minX);
  EXPECT_EQ(11, maxX);
  // 10,000 points or more: nothing happens.
  std::vector<POINT> many(WXOUTLINE_BUFFER_POINTS, POINT{1, 1});
  std::vector<int> big = {WXOUTLINE_BUFFER_POINTS};
  EXPECT_FALSE(WidenPolygons(many.data(), big, out, gw, 3));

  // Fill: two overlapping squares of the same direction fill both (winding),
  // at the offset; a border widens the shape.
  CDC dc;
  dc.CreateCompatibleDC(NULL);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = 100;
  bmi.bmiHeader.biHeight = -100;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  DWORD* pBits = NULL;
  HBITMAP hbm = ::CreateDIBSection(dc.m_hDC, &bmi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
  HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hbm);
  memset(pBits, 0xFF, 100 * 100 * 4);
  POINT two[8] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
  std::vector<int> c2 = {4, 4};
  FillPolygons(&dc, 10, 10, two, c2, 0, RGB(255, 0, 0));
  FillPolygons(&dc, 50, 50, sq, counts = {5}, 6, RGB(0, 0, 255));
  ::GdiFlush();
  auto at = [&](int x, int y) { return pBits[y * 100 + x] & 0xFFFFFF; };
  EXPECT_EQ(0xFF0000u, at(25, 25)) << "the overlap is filled";
  EXPECT_EQ(0xFF0000u, at(35, 35));
  EXPECT_EQ(0xFFFFFFu, at(5, 5)) << "the offset moved it";
  EXPECT_EQ(0x0000FFu, at(48, 55)) << "the border reaches out";
  EXPECT_EQ(0xFFFFFFu, at(44, 55));
  POINT org;
  ::GetWindowOrgEx(dc.m_hDC, &org);
  EXPECT_EQ(0, org.x);
  ::SelectObject(dc.m_hDC, hOld);
  ::DeleteObject(hbm);
}
