// The polygon object: adding and merging points, the capacity, shortening,
// refitting after a resize, the constrained end drag, hit bands and
// even-odd holes, the archive against bytes laid out by hand (version 0 and
// a count above the capacity), the two older flat records, and a drawn line
// with an arrowhead.
#include <gtest/gtest.h>

#include <vector>

#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/ShapePainter.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/ArchiveSupport.h"

namespace {

typedef std::vector<BYTE> Bytes;

void Put16(Bytes& b, int v) {
  b.push_back((BYTE)(v & 0xFF));
  b.push_back((BYTE)((v >> 8) & 0xFF));
}

// A polyline of pen width 0 whose points are kept as given.
void MakeThin(CPolyObj& obj, int nKind) {
  obj.m_nPolyKind = nKind;
  obj.m_logpen.lopnStyle = PS_SOLID;
  obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = 0;
}

std::vector<POINT> PointsOf(const CPolyObj& obj) {
  return std::vector<POINT>(obj.m_pPoints, obj.m_pPoints + obj.m_nPoints);
}

bool SamePoints(const std::vector<POINT>& a, std::initializer_list<POINT> b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  for (const POINT& p : b) {
    if (a[i].x != p.x || a[i].y != p.y) return false;
    ++i;
  }
  return true;
}

class PolyObjTest : public EdProfileTest {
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

RECT Click(int x, int y) {
  RECT rc = {x, y, x + 1, y + 1};
  return rc;
}

}  // namespace

TEST_F(PolyObjTest, AddingPointsMergesStraightRunsAndGrowsByTen) {
  struct {
    const char* name;
    std::vector<POINT> in;
    BOOL bMerge;
    std::vector<POINT> out;
  } cases[] = {
      {"same point twice", {{10, 10}, {10, 10}}, TRUE, {{10, 10}}},
      {"collinear onwards", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, TRUE, {{0, 0}, {30, 0}}},
      {"collinear diagonal", {{0, 0}, {10, 10}, {25, 25}}, TRUE, {{0, 0}, {25, 25}}},
      {"turning back", {{0, 0}, {10, 0}, {5, 0}}, TRUE, {{0, 0}, {10, 0}, {5, 0}}},
      {"no merging", {{0, 0}, {10, 0}, {20, 0}}, FALSE, {{0, 0}, {10, 0}, {20, 0}}},
      {"corner", {{0, 0}, {10, 0}, {10, 10}}, TRUE, {{0, 0}, {10, 0}, {10, 10}}},
  };
  for (const auto& c : cases) {
    RECT rc = {0, 0, 100, 100};
    CPolyObj obj(rc);
    MakeThin(obj, WXPOLY_POLYLINE);
    for (const POINT& p : c.in) obj.AddPoint(p, NULL, c.bMerge);
    std::vector<POINT> got = PointsOf(obj);
    ASSERT_EQ(c.out.size(), got.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(c.out[i].x, got[i].x) << c.name << " " << i;
      EXPECT_EQ(c.out[i].y, got[i].y) << c.name << " " << i;
    }
  }
  RECT rc = {0, 0, 100, 100};
  CPolyObj obj(rc);
  MakeThin(obj, WXPOLY_POLYGON);
  for (int i = 0; i < 11; ++i) {
    POINT p = {i * 10, (i % 2) * 10};
    obj.AddPoint(p, NULL, TRUE);
    EXPECT_EQ(i < 10 ? 10 : 20, obj.m_nCapacity) << i;
  }
  EXPECT_EQ(11, obj.m_nPoints);
  // Shortening only: 1 gives 2, 5 leaves all.
  EXPECT_EQ(2, obj.SetPointCount(1));
  EXPECT_EQ(2, obj.SetPointCount(5));
}

TEST_F(PolyObjTest, BoundsHugThePointsAndResizingRefitsThem) {
  RECT rc = {0, 0, 1000, 1000};
  CPolyObj obj(rc);
  obj.m_nPolyKind = WXPOLY_POLYGON;
  obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = 9;  // half = 5
  POINT pts[3] = {{100, 100}, {300, 100}, {200, 300}};
  for (const POINT& p : pts) obj.AddPoint(p, NULL, FALSE);
  RECT want = {95, 95, 305, 305};
  EXPECT_TRUE(::EqualRect(&want, &obj.m_rcRef));
  EXPECT_TRUE(::EqualRect(&want, &obj.m_rect));
  EXPECT_TRUE(SamePoints(PointsOf(obj), {{100, 100}, {300, 100}, {200, 300}}));
  // Twice the size: the points keep their places relative to the inset
  // rectangle (100..300 onto 100..510).
  RECT big = {95, 95, 515, 515};
  obj.SetRect(big);
  EXPECT_TRUE(obj.RecalcBounds(TRUE));
  EXPECT_TRUE(SamePoints(PointsOf(obj), {{100, 100}, {510, 100}, {305, 510}}));
  EXPECT_TRUE(::EqualRect(&big, &obj.m_rect));
  EXPECT_FALSE(obj.RecalcBounds(TRUE)) << "nothing left to change";

  // MapPoints: a source flat in x puts the points on the destination's
  // centre line.
  POINT p[2] = {{5, 0}, {5, 10}};
  RECT src = {5, 0, 5, 10}, dst = {0, 0, 100, 100};
  MapPoints(p, 2, dst, src);
  EXPECT_EQ(50, p[0].x);
  EXPECT_EQ(0, p[0].y);
  EXPECT_EQ(50, p[1].x);
  EXPECT_EQ(100, p[1].y);
}

TEST_F(PolyObjTest, ConstrainedLineEndKeepsTheSlope) {
  struct {
    POINT a, b, drag, want;
  } cases[] = {
      // 200 x 100 inside the pen margins: (400, 200) is pulled back to x 300.
      {{100, 100}, {300, 200}, {400, 200}, {300, 200}},
      {{100, 100}, {300, 200}, {200, 300}, {200, 150}},
      // A horizontal line's end only moves horizontally.
      {{100, 100}, {300, 100}, {400, 150}, {400, 100}},
      // A vertical one's only vertically.
      {{100, 100}, {100, 300}, {150, 400}, {100, 400}},
  };
  for (const auto& c : cases) {
    RECT rc = {0, 0, 1000, 1000};
    CPolyObj obj(rc);
    obj.m_nPolyKind = WXPOLY_LINE;
    obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = 9;
    obj.AddPoint(c.a, NULL, FALSE);
    obj.AddPoint(c.b, NULL, FALSE);
    POINT out;
    obj.CalcHandleDrag(out, 2, c.drag, 1, obj.m_rect);
    EXPECT_EQ(c.want.x, out.x) << c.drag.x << "," << c.drag.y;
    EXPECT_EQ(c.want.y, out.y) << c.drag.x << "," << c.drag.y;
  }
}

TEST_F(PolyObjTest, HitBandsArrowMarginsAndEvenOddHoles) {
  struct {
    int w, nEnd;
    int y;
    BOOL bHit;
  } cases[] = {
      {40, 0, 135, TRUE},                        // within max(40, 30) of the segment
      {40, 0, 150, FALSE},                       // 50 away
      {4, 0, 125, TRUE},                         // band 30 for thin pens
      {4, 0, 135, FALSE},  {40, 19, 150, TRUE},  // a large head: margin 10 x 7 + 50 = 120
  };
  for (const auto& c : cases) {
    RECT rc = {0, 0, 1000, 1000};
    CPolyObj obj(rc);
    obj.m_nPolyKind = WXPOLY_POLYLINE;
    obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = c.w;
    obj.m_nArrowEnd = (BYTE)c.nEnd;
    POINT a = {100, 100}, b = {400, 100}, d = {400, 400};
    obj.AddPoint(a, NULL, FALSE);
    obj.AddPoint(b, NULL, FALSE);
    obj.AddPoint(d, NULL, FALSE);
    EXPECT_EQ(c.bHit, obj.Intersects(Click(250, c.y))) << "w " << c.w << " y " << c.y;
  }
  // A square with a square hole traced into it (alternate fill).
  RECT rc = {0, 0, 1000, 1000};
  CPolyObj poly(rc);
  MakeThin(poly, WXPOLY_POLYGON);
  POINT pts[] = {{0, 0},     {300, 0},   {300, 300}, {0, 300},   {0, 10},
                 {100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 101}};
  for (const POINT& p : pts) poly.AddPoint(p, NULL, FALSE);
  EXPECT_TRUE(poly.Intersects(Click(50, 150)));
  EXPECT_FALSE(poly.Intersects(Click(150, 150)));
  EXPECT_FALSE(poly.Intersects(Click(600, 600)));

  // SegmentHit directly: the band of a diagonal.
  POINT a = {0, 0}, b = {100, 100};
  EXPECT_TRUE(SegmentHit(Click(60, 40), a, b, 30));
  EXPECT_FALSE(SegmentHit(Click(90, 10), a, b, 30));
}

TEST_F(PolyObjTest, ArchiveBytesVersionZeroAndCountAboveCapacity) {
  RECT rc = {0, 0, 1000, 1000};
  CPolyObj obj(rc);
  MakeThin(obj, WXPOLY_POLYLINE);
  obj.m_nArrowBegin = 16;
  obj.m_nArrowEnd = 19;
  POINT pts[3] = {{10, 20}, {110, 20}, {110, 220}};
  for (const POINT& p : pts) obj.AddPoint(p, NULL, FALSE);
  Bytes b = StoreToBytes(obj);
  // The own part is the tail: 14 bytes, the reference rectangle, 3 points.
  Bytes tail;
  Put16(tail, 1);
  Put16(tail, 1);
  tail.push_back(16);
  tail.push_back(19);
  Put16(tail, 1);
  Put16(tail, 3);
  Put16(tail, 10);
  for (int v : {10, 20, 110, 220, 10, 20, 110, 20, 110, 220}) {
    Put16(tail, v);
    Put16(tail, 0);
  }
  ASSERT_GE(b.size(), tail.size());
  EXPECT_EQ(tail, Bytes(b.end() - tail.size(), b.end()));

  CPolyObj back;
  ASSERT_TRUE(LoadFromBytes(back, b));
  EXPECT_EQ(WXPOLY_POLYLINE, back.m_nPolyKind);
  EXPECT_EQ(16, back.m_nArrowBegin);
  EXPECT_EQ(19, back.m_nArrowEnd);
  EXPECT_TRUE(SamePoints(PointsOf(back), {{10, 20}, {110, 20}, {110, 220}}));

  // Version 0: round ends at both ends. A stored capacity of 1 below the
  // count of 3 still gets room for all three points.
  size_t off = b.size() - tail.size();
  Bytes old = b;
  old[off] = 0;
  old[off + 10] = 1;
  CPolyObj zero;
  ASSERT_TRUE(LoadFromBytes(zero, old));
  EXPECT_EQ(1, zero.m_nArrowBegin);
  EXPECT_EQ(1, zero.m_nArrowEnd);
  EXPECT_EQ(3, zero.m_nPoints);
  EXPECT_GE(zero.m_nCapacity, 3);
  EXPECT_TRUE(SamePoints(PointsOf(zero), {{10, 20}, {110, 20}, {110, 220}}));

  // Cut short inside the points: an error, no crash.
  Bytes cut(b.begin(), b.end() - 6);
  CPolyObj shortObj;
  EXPECT_FALSE(LoadFromBytes(shortObj, cut));

  CWxObj* pClone = obj.Clone();
  CPolyObj* pPoly = DYNAMIC_DOWNCAST(CPolyObj, pClone);
  ASSERT_TRUE(pPoly != NULL);
  EXPECT_TRUE(SamePoints(PointsOf(*pPoly), {{10, 20}, {110, 20}, {110, 220}}));
  EXPECT_EQ(19, pPoly->m_nArrowEnd);
  delete pClone;
}

TEST_F(PolyObjTest, OlderFlatRecords) {
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {};
  DWORD dwRes = 720;
  memcpy(page + 106, &dwRes, 4);
  auto header = [](Bytes& b, int nFirst, short l, short t, short r, short bt) {
    Bytes h(24, 0);
    h[0] = (BYTE)nFirst;
    memcpy(&h[8], &l, 2);
    memcpy(&h[10], &t, 2);
    memcpy(&h[12], &r, 2);
    memcpy(&h[14], &bt, 2);
    b.insert(b.end(), h.begin(), h.end());
  };
  // Multi-part: P1 P2 | P3 P4 in a frame of 100 mapped onto 0..1000.
  Bytes rec;
  header(rec, 8, 0, 0, 1000, 1000);
  Bytes r30(30, 0);
  r30[2] = 0;  // pen style 0 -> 6
  r30[4] = 8;  // 8 quarter points -> 20 units
  r30[18] = 100;
  r30[20] = 100;
  r30[24] = 5;
  rec.insert(rec.end(), r30.begin(), r30.end());
  for (int v : {10, 10, 50, 10, 0x7FFF, 0x7FFF, 20, 80, 90, 80}) Put16(rec, v);
  {
    CMemFile file(rec.data(), (UINT)rec.size());
    CObList list;
    EXPECT_EQ(2, CPolyObj::ImportLegacyPolylines(&file, 1, page, NULL, &list));
    ASSERT_EQ(2, (int)list.GetCount());
    CPolyObj* p1 = (CPolyObj*)list.GetHead();
    CPolyObj* p2 = (CPolyObj*)list.GetTail();
    EXPECT_EQ(WXPOLY_POLYLINE, p1->m_nPolyKind);
    EXPECT_EQ(6u, p1->m_logpen.lopnStyle);
    EXPECT_EQ(20, p1->m_logpen.lopnWidth.x);
    EXPECT_EQ(WXROP_TRANSPARENT, p1->m_nRop);
    EXPECT_TRUE(SamePoints(PointsOf(*p1), {{100, 100}, {500, 100}}));
    EXPECT_TRUE(SamePoints(PointsOf(*p2), {{200, 800}, {900, 800}}));
    while (!list.IsEmpty()) delete (CPolyObj*)list.RemoveHead();
  }
  {
    // Short: the last entry is missing.
    Bytes cut(rec.begin(), rec.end() - 4);
    CMemFile file(cut.data(), (UINT)cut.size());
    CObList list;
    EXPECT_EQ(0, CPolyObj::ImportLegacyPolylines(&file, 1, page, NULL, &list));
    EXPECT_TRUE(list.IsEmpty());
  }
  {
    // A single line: first header word 4 adds the corners as two points.
    Bytes one;
    header(one, 4, 100, 50, 400, 250);
    Bytes r14(14, 0);
    r14[0] = 2;
    r14[2] = 1;
    r14[4] = 4;  // 4 quarter points -> 10
    one.insert(one.end(), r14.begin(), r14.end());
    CMemFile file(one.data(), (UINT)one.size());
    CPolyObj obj;
    EXPECT_EQ(38u, obj.ImportLegacyRecord(&file, 1, page));
    EXPECT_EQ(WXPOLY_LINE, obj.m_nPolyKind);
    EXPECT_EQ(10, obj.m_logpen.lopnWidth.x);
    EXPECT_TRUE(SamePoints(PointsOf(obj), {{100, 50}, {400, 250}}));
    CMemFile shortFile(one.data(), 30);
    CPolyObj none;
    EXPECT_EQ(0u, none.ImportLegacyRecord(&shortFile, 1, page));
    EXPECT_EQ(0, none.m_nPoints);
  }
}

TEST_F(PolyObjTest, TypeNamesCapsAndQueries) {
  CPolyObj obj;
  struct {
    int kind;
    DWORD caps;
  } cases[] = {{WXPOLY_POLYGON, 0x3F}, {WXPOLY_POLYLINE, 0x7A}, {WXPOLY_LINE, 0x7A}};
  for (const auto& c : cases) {
    obj.m_nPolyKind = c.kind;
    EXPECT_EQ(c.caps, obj.GetAttributeCaps(0xFFFF)) << c.kind;
    EXPECT_EQ(1, obj.QueryInfo(33, 0, NULL));
  }
  SetShapePlatformId(VER_PLATFORM_WIN32_WINDOWS);
  obj.m_nPolyKind = WXPOLY_POLYLINE;
  EXPECT_EQ(0, obj.QueryInfo(33, 0, NULL));
  obj.m_nPolyKind = WXPOLY_LINE;
  EXPECT_EQ(1, obj.QueryInfo(33, 0, NULL));
}

TEST_F(PolyObjTest, LineWithArrowheadsDrawsThroughItsDrawSlot) {
  CDC dc;
  dc.CreateCompatibleDC(NULL);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = 400;
  bmi.bmiHeader.biHeight = -200;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  DWORD* pBits = NULL;
  HBITMAP hbm = ::CreateDIBSection(dc.m_hDC, &bmi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
  HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hbm);
  RECT all = {0, 0, 400, 200};
  ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));

  RECT rc = {0, 0, 400, 200};
  CPolyObj line(rc);
  line.m_nPolyKind = WXPOLY_LINE;
  line.m_logpen.lopnStyle = PS_SOLID;
  line.m_logpen.lopnWidth.x = line.m_logpen.lopnWidth.y = 8;
  line.m_logpen.lopnColor = RGB(0, 0, 0);
  line.m_nRop = WXROP_COPY;
  line.m_nArrowBegin = 16;
  line.m_nArrowEnd = 19;
  POINT a = {50, 100}, b = {350, 100};
  line.AddPoint(a, NULL, FALSE);
  line.AddPoint(b, NULL, FALSE);
  line.Draw(&dc, 0);
  ::GdiFlush();
  auto black = [&](int x, int y) { return (pBits[y * 400 + x] & 0xFFFFFF) == 0; };
  // Large head at the end (w 8: l = 64, half base 32), small at the start
  // (l = 39, half base 19); a plain stroke of 8 between them.
  int nEndBase = 0, nStartBase = 0, nMiddle = 0;
  for (int y = 0; y < 200; ++y) {
    nEndBase += black(350 - 62, y);
    nStartBase += black(50 + 37, y);
    nMiddle += black(200, y);
  }
  EXPECT_NEAR(2 * 32, nEndBase, 4);
  EXPECT_NEAR(2 * 19, nStartBase, 4);
  EXPECT_EQ(8, nMiddle);
  EXPECT_TRUE(black(345, 100));
  EXPECT_TRUE(black(55, 100));
  EXPECT_FALSE(black(355, 100));
  ::SelectObject(dc.m_hDC, hOld);
  ::DeleteObject(hbm);
}
