// The shape painter: dash patterns, the dash walker along lines and curves,
// ellipse Beziers, arrowhead geometry worked out by hand, fills under a null
// pen, the 9x branches and the print frame mode, checked by pixels of DIB
// sections in a 1:1 mapping (one unit = one pixel, as at 720 dpi). The
// dash and arrow pictures are also written as BMP files that an outside
// script measures (check_shapes.py).
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "editor/objects/shapes/ShapePainter.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

// The white pixel canvas with measures of the pens' ink.
class CCanvas : public CPixelCanvas {
 public:
  CCanvas(int cx, int cy) : CPixelCanvas(cx, cy) {}
  // Ink is the pens' black; fills use other colours.
  bool Ink(int x, int y) { return At(x, y) == RGB(0, 0, 0); }
  int InkCount() { return Count(RGB(0, 0, 0)); }
  // Lengths of the alternating ink and paper runs along a row from x0 to x1
  // (exclusive), from the first ink pixel to the last.
  std::vector<int> RowRuns(int y, int x0, int x1) {
    std::vector<int> runs;
    int x = x0;
    while (x < x1 && !Ink(x, y)) ++x;
    while (x < x1) {
      bool b = Ink(x, y);
      int n = 0;
      while (x < x1 && Ink(x, y) == b) ++x, ++n;
      runs.push_back(n);
    }
    if (runs.size() % 2 == 0 && !runs.empty()) runs.pop_back();
    return runs;
  }
  std::vector<int> ColumnRuns(int x, int y0, int y1) {
    std::vector<int> runs;
    int y = y0;
    while (y < y1 && !Ink(x, y)) ++y;
    while (y < y1) {
      bool b = Ink(x, y);
      int n = 0;
      while (y < y1 && Ink(x, y) == b) ++y, ++n;
      runs.push_back(n);
    }
    if (runs.size() % 2 == 0 && !runs.empty()) runs.pop_back();
    return runs;
  }
  // Ink rows of a column (first and last), -1 when none.
  void InkSpanInColumn(int x, int& nFirst, int& nLast) {
    nFirst = nLast = -1;
    for (int y = 0; y < Height(); ++y)
      if (Ink(x, y)) {
        if (nFirst < 0) nFirst = y;
        nLast = y;
      }
  }
  int InkWidthInRow(int y) {
    int n = 0;
    for (int x = 0; x < Width(); ++x) n += Ink(x, y);
    return n;
  }
  // A 24-bit bottom-up BMP at 720 dots per inch.
  void Save(const std::string& path) {
    ::GdiFlush();
    int nStride = (Width() * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = Width();
    ih.biHeight = Height();
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = (DWORD)(nStride * Height());
    ih.biXPelsPerMeter = ih.biYPelsPerMeter = 28346;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::vector<BYTE> data(ih.biSizeImage);
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        DWORD v = Bits()[(Height() - 1 - y) * Width() + x];
        BYTE* p = &data[y * nStride + x * 3];
        p[0] = (BYTE)(v & 0xFF);
        p[1] = (BYTE)((v >> 8) & 0xFF);
        p[2] = (BYTE)((v >> 16) & 0xFF);
      }
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f != NULL) << path;
    fwrite(&fh, sizeof(fh), 1, f);
    fwrite(&ih, sizeof(ih), 1, f);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
  }
};

// Selects a pen and a brush made like CObjDrawContext does for the test's
// lifetime.
class CPenBrush {
 public:
  CPenBrush(CDC& dc, int nStyle, int nWidth, COLORREF crPen, HBRUSH hBrush = NULL) : m_hDC(dc.m_hDC) {
    LOGPEN lp = {(UINT)nStyle, {nWidth, nWidth}, crPen};
    m_hPen = ::CreatePenIndirect(&lp);
    m_hBrush = hBrush != NULL ? hBrush : (HBRUSH)::GetStockObject(NULL_BRUSH);
    m_hOldPen = ::SelectObject(m_hDC, m_hPen);
    m_hOldBrush = ::SelectObject(m_hDC, m_hBrush);
  }
  ~CPenBrush() {
    ::SelectObject(m_hDC, m_hOldPen);
    ::SelectObject(m_hDC, m_hOldBrush);
    ::DeleteObject(m_hPen);
    ::DeleteObject(m_hBrush);
  }
  HPEN m_hPen;
  HBRUSH m_hBrush;

 private:
  HDC m_hDC;
  HGDIOBJ m_hOldPen, m_hOldBrush;
};

std::string OutputDir() {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  std::string dir(szPath, n);
  dir = dir.substr(0, dir.rfind('\\')) + "\\shape_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

// Live GDI objects of the process. Windows answers GetGuiResources; Wine
// answers 0 there, but its handle table also takes a handle's low word alone,
// so there the live objects are counted index by index.
DWORD CountGdiObjects() {
  DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (n != 0) return n;
  for (UINT_PTR i = 1; i < 0x10000; ++i) n += ::GetObjectType((HGDIOBJ)i) != 0;
  return n;
}

bool Near(int a, int b, int tol) { return abs(a - b) <= tol; }

class ShapePainterTest : public ::testing::Test {
 protected:
  void SetUp() override { SetShapePlatformId(VER_PLATFORM_WIN32_NT); }
  void TearDown() override { SetShapePlatformId(0); }
};

// Checks the runs of a dashed row: ink runs near nDash, paper runs near nGap.
void ExpectDashRuns(const std::vector<int>& runs, int nDash, int nGap, int nMinDashes) {
  ASSERT_GE((int)runs.size(), 2 * nMinDashes - 1);
  // The last ink run may be cut by the end of the line.
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    int nWant = (i & 1) ? nGap : nDash;
    EXPECT_TRUE(Near(runs[i], nWant, 1)) << "run " << i << " is " << runs[i] << ", want " << nWant;
  }
}

}  // namespace

TEST_F(ShapePainterTest, DashPatternsByKindCapAndWidth) {
  struct {
    BOOL bRound;
    int w, kind;
    std::vector<int> want;
  } cases[] = {
      {FALSE, 3, 0, {}},
      {FALSE, 3, 1, {18, 6}},
      {TRUE, 3, 1, {12, 12}},
      {TRUE, 3, 2, {2, 12}},
      {FALSE, 3, 2, {6, 6}},
      {FALSE, 6, 1, {36, 12}},
      {FALSE, 3, 3, {18, 6, 6, 6}},
      {FALSE, 3, 4, {18, 6, 6, 6, 6, 6}},
      {FALSE, 3, 5, {18, 6, 6, 6, 6, 6, 6, 6}},
      {FALSE, 3, 12, {18, 6, 6, 6, 6, 6, 6, 6}},
      {FALSE, 3, 6, {18, 12}},
      {FALSE, 3, 9, {18, 12, 6, 12, 6, 12}},
  };
  for (const auto& c : cases) {
    int pattern[8] = {};
    int n = BuildDashPattern(pattern, c.bRound, c.w, c.kind);
    EXPECT_EQ(std::vector<int>(pattern, pattern + n), c.want) << "kind " << c.kind << " w " << c.w;
  }
  for (int s = 0; s <= 6; ++s) EXPECT_EQ(s >= 1 && s <= 4 ? s : 0, DashKindOfPenStyle(s));
  EXPECT_FALSE(IsWidePen(2));
  EXPECT_TRUE(IsWidePen(3));
}

TEST_F(ShapePainterTest, EllipseBeziersAndArrowLengths) {
  RECT rc = {0, 0, 100, 60};
  POINT p[13];
  BuildEllipseBeziers(rc, p);
  // kx = 100 x 0.27614 = 27.6 -> 27, ky = 60 x 0.27614 = 16.6 -> 16.
  const POINT want[13] = {{0, 30},   {0, 14},  {23, 0},  {50, 0},  {77, 0}, {100, 14}, {100, 30},
                          {100, 46}, {77, 60}, {50, 60}, {23, 60}, {0, 46}, {0, 30}};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(want[i].x, p[i].x) << i;
    EXPECT_EQ(want[i].y, p[i].y) << i;
  }
  struct {
    int kind, w;
    double l;
    int extent;
  } cases[] = {{0, 8, 0, 0},    {1, 8, 0, 0},    {16, 8, 39, 39}, {18, 4, 45.5, 45},
               {19, 4, 57, 57}, {19, 3, 50, 50}, {17, 8, 0, 0},   {2, 8, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.l, GetArrowLength(c.kind, c.w)) << c.kind;
    EXPECT_EQ(c.extent, GetLineEndExtent(c.kind, 0, c.w)) << c.kind;
  }
  EXPECT_EQ(57, GetLineEndExtent(16, 19, 4));
  // Worked by hand: q = w / 4, then q x 4.5 + 30, q x 5.5 + 40, q x 7 + 50.
  EXPECT_EQ(75, GetLineEndExtent(16, 0, 40));
  EXPECT_EQ(45, GetLineEndExtent(0, 18, 7));
  EXPECT_EQ(64, GetLineEndExtent(19, 1, 10));
  EXPECT_EQ(0, GetLineEndExtent(2, 3, 100));
}

TEST_F(ShapePainterTest, DashedLinesByPixels) {
  std::string dir = OutputDir();
  struct {
    const char* name;
    int style, w, kind;  // kind: line-end kind at both ends
    int dash, gap;       // visible run lengths
  } cases[] = {
      {"dash_w3_flat", PS_DASH, 3, 0, 18, 6},
      // Round caps: dash 12 and gap 12, the caps add half the width at
      // either end of every dash.
      {"dash_w3_round", PS_DASH, 3, 1, 15, 9},
      {"dot_w3_round", PS_DOT, 3, 1, 5, 9},
      {"dash_w6_flat", PS_DASH, 6, 0, 36, 12},
  };
  for (const auto& c : cases) {
    CCanvas canvas(400, 80);
    CPenBrush pb(canvas.m_dc, c.style, c.w, RGB(0, 0, 0));
    CShapePainter painter(&canvas.m_dc, c.kind, c.kind, 0, NULL);
    POINT a = {20, 40}, b = {380, 40};
    painter.DrawLine(&canvas.m_dc, a, b);
    std::vector<int> runs = canvas.RowRuns(40, 0, 400);
    SCOPED_TRACE(c.name);
    ExpectDashRuns(runs, c.dash, c.gap, 5);
    canvas.Save(dir + "\\" + c.name + ".bmp");
  }
}

TEST_F(ShapePainterTest, DiagonalDashesAreCountedAlongTheMajorAxis) {
  CCanvas canvas(260, 260);
  CPenBrush pb(canvas.m_dc, PS_DASH, 3, RGB(0, 0, 0));
  CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
  POINT a = {20, 20}, b = {240, 240};
  painter.DrawLine(&canvas.m_dc, a, b);
  // Along the diagonal, 18 steps in x: a true length of 18 x sqrt(2).
  std::vector<int> runs;
  int x = 20;
  while (x < 240) {
    bool bInk = canvas.Ink(x, x);
    int n = 0;
    while (x < 240 && canvas.Ink(x, x) == bInk) ++x, ++n;
    runs.push_back(n);
  }
  ExpectDashRuns(runs, 18, 6, 5);
  canvas.Save(OutputDir() + "\\dash_diagonal.bmp");
}

TEST_F(ShapePainterTest, PatternRunsOnAcrossCornersAndRestartsOnMoveTo) {
  CCanvas canvas(300, 300);
  CPenBrush pb(canvas.m_dc, PS_DASH, 3, RGB(0, 0, 0));
  {
    CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
    // 80 units to the corner: three dash-gap pairs (72) and 8 units into a
    // dash, which goes on for 10 more units downwards.
    POINT pts[3] = {{20, 100}, {100, 100}, {100, 280}};
    painter.DrawPolyline(&canvas.m_dc, pts, 3);
  }
  std::vector<int> runs = canvas.ColumnRuns(100, 103, 300);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_TRUE(Near(runs[0], 7, 1)) << runs[0];  // rows 103..109
  EXPECT_TRUE(Near(runs[1], 6, 1)) << runs[1];
  EXPECT_TRUE(Near(runs[2], 18, 1)) << runs[2];
  canvas.Save(OutputDir() + "\\dash_corner.bmp");

  // A walker MoveTo starts the pattern again from a full dash.
  CCanvas second(300, 100);
  CPenBrush pb2(second.m_dc, PS_DASH, 3, RGB(0, 0, 0));
  int pattern[2] = {18, 6};
  CDashWalker walker(&second.m_dc, pattern, 2);
  ::BeginPath(second.m_dc.m_hDC);
  walker.MoveTo(20, 30);
  walker.LineTo(100, 30);
  walker.MoveTo(20, 60);
  walker.LineTo(100, 60);
  ::EndPath(second.m_dc.m_hDC);
  ::StrokePath(second.m_dc.m_hDC);
  EXPECT_EQ(second.RowRuns(30, 0, 300), second.RowRuns(60, 0, 300));
  // 80 units = three pairs and 8 units of the next dash.
  EXPECT_EQ(0, walker.m_nIndex);
  EXPECT_EQ(10, walker.m_nRemain);
}

TEST_F(ShapePainterTest, DashedCurvesFollowTheirLength) {
  // A quarter circle of radius 200 as one Bezier: length about 314.
  CBezierSegment seg({0, 0}, {110.4569, 0}, {200, 89.5431}, {200, 200});
  double dParam = 0, dLength = 0, dTarget = 1e9;
  CBezierSegment::FindLengthParam(seg, 0.5, dTarget, dParam, dLength);
  EXPECT_NEAR(314.16, dLength, 1.0);
  EXPECT_DOUBLE_EQ(1.0, dParam);
  // Half the length ends at the symmetric middle, t = 0.5.
  double dCovered = 0;
  BOOL bFound = FALSE;
  POINT ptStart = {0, 0};
  double t = seg.ParamAtLength(157, ptStart, &dCovered, &bFound);
  EXPECT_TRUE(bFound);
  EXPECT_NEAR(0.5, t, 0.01);
  EXPECT_NEAR(157, dCovered, 0.5);

  CCanvas canvas(300, 300);
  CPenBrush pb(canvas.m_dc, PS_DASH, 3, RGB(0, 0, 0), ::CreateSolidBrush(RGB(255, 0, 0)));
  CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
  RECT rc = {20, 20, 280, 280};
  painter.DrawEllipse(&canvas.m_dc, rc);
  // Filled inside, dashed on the outline: round the stroke's centre line
  // (the inner box 21..278) about 2 pi x 128.5 / 24 = 34 dashes.
  EXPECT_EQ(RGB(255, 0, 0), canvas.At(150, 150));
  int nDashes = 0;
  bool bPrev = false;
  for (int i = 0; i <= 4000; ++i) {
    double a = i * 2 * 3.14159265358979 / 4000;
    bool b = false;
    for (double r = 125; r <= 132 && !b; r += 0.5)
      b = canvas.Ink((int)floor(149.5 + r * cos(a)), (int)floor(149.5 + r * sin(a)));
    if (b && !bPrev) ++nDashes;
    bPrev = b;
  }
  EXPECT_GE(nDashes, 31);
  EXPECT_LE(nDashes, 37);
  canvas.Save(OutputDir() + "\\dash_ellipse.bmp");
}

TEST_F(ShapePainterTest, ArrowGeometryWorkedByHand) {
  struct {
    POINT a, b;
    int w, kb, ke;
    POINT begin[3], end[3], start, stop;
  } cases[] = {
      // Vertical, large at both ends, w 4: l = 57, l / t = 28, h = 51.
      {{150, 50},
       {150, 350},
       4,
       19,
       19,
       {{150, 50}, {178, 107}, {122, 107}},
       {{150, 350}, {178, 293}, {122, 293}},
       {150, 101},
       {150, 299}},
      // Horizontal, small at both ends, w 8: l = 39, l / t = 19, h = 35.
      {{50, 400},
       {350, 400},
       8,
       16,
       16,
       {{50, 400}, {89, 381}, {89, 419}},
       {{350, 400}, {311, 381}, {311, 419}},
       {85, 400},
       {315, 400}},
      // Diagonal, medium at the end only, w 4: l = 45.5, P1 = (-16, -48),
      // P2 = (-48, -16), h = 40.95 -> offset (28, 28).
      {{0, 0}, {100, 100}, 4, 0, 18, {{0, 0}, {0, 0}, {0, 0}}, {{100, 100}, {84, 52}, {52, 84}}, {0, 0}, {72, 72}},
      // Kind 17 does not exist: no head, no shortening.
      {{10, 10},
       {200, 10},
       4,
       17,
       17,
       {{10, 10}, {10, 10}, {10, 10}},
       {{200, 10}, {200, 10}, {200, 10}},
       {10, 10},
       {200, 10}},
  };
  for (const auto& c : cases) {
    CCanvas canvas(420, 440);
    CPenBrush pb(canvas.m_dc, PS_SOLID, c.w, RGB(0, 0, 0));
    CArrowPainter arrows(&canvas.m_dc);
    arrows.SetLine(&canvas.m_dc, c.a, c.b, c.kb, c.ke);
    SCOPED_TRACE(testing::Message() << "kinds " << c.kb << "/" << c.ke << " from " << c.a.x << "," << c.a.y);
    for (int i = 0; i < 3; ++i) {
      if (c.kb != 0) {
        EXPECT_EQ(c.begin[i].x, arrows.m_ptBegin[i].x) << i;
        EXPECT_EQ(c.begin[i].y, arrows.m_ptBegin[i].y) << i;
      }
      if (c.ke != 0) {
        EXPECT_EQ(c.end[i].x, arrows.m_ptEnd[i].x) << i;
        EXPECT_EQ(c.end[i].y, arrows.m_ptEnd[i].y) << i;
      }
    }
    EXPECT_EQ(c.start.x, arrows.m_ptStart.x);
    EXPECT_EQ(c.start.y, arrows.m_ptStart.y);
    EXPECT_EQ(c.stop.x, arrows.m_ptStop.x);
    EXPECT_EQ(c.stop.y, arrows.m_ptStop.y);
    arrows.DrawArrows(&canvas.m_dc);
    if (c.kb == 17) {
      EXPECT_EQ(0, canvas.InkCount());
    }
  }
}

TEST_F(ShapePainterTest, ArrowheadsByPixels) {
  std::string dir = OutputDir();
  // A vertical line with large heads (w 4): tips at 50 and 350, bases 56
  // wide at rows 107 and 293.
  CCanvas canvas(300, 400);
  {
    CPenBrush pb(canvas.m_dc, PS_SOLID, 4, RGB(0, 0, 0));
    CShapePainter painter(&canvas.m_dc, 19, 19, 0, NULL);
    CArrowPainter arrows(&canvas.m_dc);
    POINT a = {150, 50}, b = {150, 350};
    arrows.SetLine(&canvas.m_dc, a, b, 19, 19);
    painter.DrawLine(&canvas.m_dc, arrows.m_ptStart, arrows.m_ptStop);
    arrows.DrawArrows(&canvas.m_dc);
  }
  int nFirst, nLast;
  canvas.InkSpanInColumn(150, nFirst, nLast);
  EXPECT_TRUE(Near(nFirst, 50, 1)) << nFirst;
  EXPECT_TRUE(Near(nLast, 350, 1)) << nLast;
  EXPECT_TRUE(Near(canvas.InkWidthInRow(106), 56, 2)) << canvas.InkWidthInRow(106);
  EXPECT_TRUE(Near(canvas.InkWidthInRow(200), 4, 0)) << canvas.InkWidthInRow(200);
  canvas.Save(dir + "\\arrow_vertical.bmp");

  // A polyline's head sticks out by two thirds of its length: the tip of a
  // large head (l = 57) at the end (150, 100) lies at x = 188.
  CCanvas poly(300, 200);
  {
    CPenBrush pb(poly.m_dc, PS_SOLID, 4, RGB(0, 0, 0));
    CShapePainter painter(&poly.m_dc, 0, 19, 0, NULL);
    CArrowPainter arrows(&poly.m_dc);
    POINT pts[2] = {{50, 100}, {150, 100}};
    arrows.SetPolyline(&poly.m_dc, pts, 2, 0, 19);
    EXPECT_EQ(188, arrows.m_ptEnd[0].x);
    EXPECT_EQ(131, arrows.m_ptEnd[1].x);
    painter.DrawPolyline(&poly.m_dc, pts, 2);
    arrows.DrawArrows(&poly.m_dc);
  }
  std::vector<int> row = poly.RowRuns(100, 0, 300);
  ASSERT_EQ(1u, row.size());
  EXPECT_TRUE(Near(row[0], 188 - 50, 2)) << row[0];
  poly.Save(dir + "\\arrow_polyline.bmp");
}

TEST_F(ShapePainterTest, NullPenFillsButDrawsNoArrows) {
  CCanvas canvas(200, 200);
  CPenBrush pb(canvas.m_dc, PS_NULL, 5, RGB(0, 0, 0), ::CreateSolidBrush(RGB(0, 0, 255)));
  CShapePainter painter(&canvas.m_dc, 19, 19, 0, NULL);
  RECT rc = {10, 10, 60, 60};
  painter.DrawRectangle(&canvas.m_dc, rc);
  RECT re = {70, 10, 120, 60};
  painter.DrawEllipse(&canvas.m_dc, re);
  POINT tri[3] = {{10, 100}, {60, 100}, {10, 150}};
  painter.DrawPolygon(&canvas.m_dc, tri, 3);
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(30, 30));
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(95, 35));
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(20, 110));
  EXPECT_EQ(0, canvas.Count(RGB(0, 0, 0)));
  CArrowPainter arrows(&canvas.m_dc);
  POINT a = {150, 20}, b = {150, 180};
  arrows.SetLine(&canvas.m_dc, a, b, 19, 19);
  arrows.DrawArrows(&canvas.m_dc);
  EXPECT_EQ(0, canvas.Count(RGB(0, 0, 0)));
}

TEST_F(ShapePainterTest, ThinDashedPolylinesByPlatform) {
  // Width 2 is not patterned: elsewhere a dashed geometric pen of width 2,
  // on the 9x platform a one-pixel cosmetic dashed pen.
  struct {
    int nPlatform;
    int nThickness;
  } cases[] = {{VER_PLATFORM_WIN32_NT, 2}, {VER_PLATFORM_WIN32_WINDOWS, 1}};
  for (const auto& c : cases) {
    SetShapePlatformId(c.nPlatform);
    CCanvas canvas(300, 60);
    CPenBrush pb(canvas.m_dc, PS_DASH, 2, RGB(0, 0, 0));
    CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
    POINT pts[2] = {{10, 30}, {290, 30}};
    painter.DrawPolyline(&canvas.m_dc, pts, 2);
    int nMax = 0;
    for (int x = 10; x < 290; ++x) {
      int n = 0;
      for (int y = 20; y < 40; ++y) n += canvas.Ink(x, y);
      nMax = std::max(nMax, n);
    }
    EXPECT_EQ(c.nThickness, nMax) << c.nPlatform;
    EXPECT_GE(canvas.RowRuns(30, 0, 300).size(), 5u) << "dashed";
  }
  // A two-point line with the same pen keeps the selected pen (no dashes of
  // the painter's own).
  SetShapePlatformId(VER_PLATFORM_WIN32_WINDOWS);
  CCanvas canvas(300, 60);
  CPenBrush pb(canvas.m_dc, PS_SOLID, 2, RGB(0, 0, 0));
  CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
  POINT a = {10, 30}, b = {290, 30};
  painter.DrawLine(&canvas.m_dc, a, b);
  EXPECT_EQ(1u, canvas.RowRuns(30, 0, 300).size());
}

TEST_F(ShapePainterTest, PatternRectangleAndFrameMode2) {
  {
    // A dashed rectangle: the fill inside, dashes on every edge, the closed
    // corner at the bottom left.
    CCanvas canvas(200, 200);
    CPenBrush pb(canvas.m_dc, PS_DASH, 4, RGB(0, 0, 0), ::CreateSolidBrush(RGB(0, 255, 0)));
    CShapePainter painter(&canvas.m_dc, 1, 1, 0, NULL);
    RECT rc = {20, 20, 180, 180};
    painter.DrawRectangle(&canvas.m_dc, rc);
    EXPECT_FALSE(painter.m_bRoundCap) << "rectangles never round their dashes";
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(100, 100));
    // Inner box: 22..178 (half 2 at the left, w - half = 2 at the right).
    std::vector<int> top = canvas.RowRuns(22, 0, 200);
    EXPECT_GE(top.size(), 7u);
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(21, 177));
    canvas.Save(OutputDir() + "\\dash_rectangle.bmp");
  }
  {
    // A dashed rounded rectangle and a dashed polygon: filled, dashed edges,
    // the corners rounded off.
    CCanvas canvas(300, 200);
    CPenBrush pb(canvas.m_dc, PS_DASH, 4, RGB(0, 0, 0), ::CreateSolidBrush(RGB(0, 255, 0)));
    CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
    RECT rc = {20, 20, 180, 180};
    POINT corner = {80, 80};
    painter.DrawRoundRect(&canvas.m_dc, rc, corner);
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(100, 100));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(23, 23)) << "the corner is rounded";
    EXPECT_GE(canvas.RowRuns(22, 60, 140).size(), 3u) << "dashes along the top";
    EXPECT_GE(canvas.ColumnRuns(22, 60, 140).size(), 3u) << "dashes down the left";
    POINT tri[3] = {{200, 20}, {290, 20}, {200, 180}};
    painter.DrawPolygon(&canvas.m_dc, tri, 3);
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(220, 50));
    EXPECT_GE(canvas.ColumnRuns(200, 25, 175).size(), 5u) << "the closing edge is dashed too";
    canvas.Save(OutputDir() + "\\dash_roundrect.bmp");
  }
  {
    // Frame mode 2: vertical edges one unit wider than horizontal ones.
    CCanvas canvas(200, 200);
    CPenBrush pb(canvas.m_dc, PS_SOLID, 5, RGB(0, 0, 0));
    CShapePainter painter(&canvas.m_dc, 0, 0, 0, NULL);
    painter.m_nFrameMode = 2;
    RECT rc = {20, 20, 180, 180};
    painter.DrawRectangle(&canvas.m_dc, rc);
    int nHorizontal = 0, nVertical = 0;
    for (int y = 0; y < 200; ++y) nHorizontal += canvas.Ink(100, y);
    for (int x = 0; x < 200; ++x) nVertical += canvas.Ink(x, 100);
    EXPECT_EQ(10, nHorizontal);
    EXPECT_EQ(12, nVertical);
    // A mostly vertical line is widened too.
    CCanvas lines(100, 100);
    CPenBrush pb2(lines.m_dc, PS_SOLID, 5, RGB(0, 0, 0));
    CShapePainter p2(&lines.m_dc, 0, 0, 0, NULL);
    p2.m_nFrameMode = 2;
    POINT a = {50, 10}, b = {50, 90};
    p2.DrawLine(&lines.m_dc, a, b);
    EXPECT_EQ(6, lines.InkWidthInRow(50));
  }
}

TEST_F(ShapePainterTest, EveryOperationLeavesTheContextAndFreesItsObjects) {
  CCanvas canvas(300, 300);
  DWORD dwBefore = CountGdiObjects();
  ASSERT_GT(dwBefore, 0u) << "the GDI object count is needed to find leaks";
  // The count sees one pen more while it lives.
  HPEN hProbe = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  EXPECT_EQ(dwBefore + 1, CountGdiObjects());
  ::DeleteObject(hProbe);
  for (int nStyle : {PS_SOLID, PS_DASH, PS_DOT, PS_NULL}) {
    for (int nPlatform : {VER_PLATFORM_WIN32_NT, VER_PLATFORM_WIN32_WINDOWS}) {
      SetShapePlatformId(nPlatform);
      CPenBrush pb(canvas.m_dc, nStyle, 6, RGB(0, 0, 0), ::CreateSolidBrush(RGB(255, 0, 0)));
      HGDIOBJ hPen = ::GetCurrentObject(canvas.m_dc.m_hDC, OBJ_PEN);
      HGDIOBJ hBrush = ::GetCurrentObject(canvas.m_dc.m_hDC, OBJ_BRUSH);
      {
        CShapePainter painter(&canvas.m_dc, 0, 19, 0, NULL);
        CArrowPainter arrows(&canvas.m_dc);
        POINT pts[4] = {{10, 10}, {200, 30}, {150, 200}, {20, 250}};
        RECT rc = {30, 30, 250, 250};
        POINT corner = {60, 40};
        painter.DrawLine(&canvas.m_dc, pts[0], pts[1]);
        painter.DrawPolyline(&canvas.m_dc, pts, 4);
        painter.DrawPolygon(&canvas.m_dc, pts, 4);
        painter.DrawRectangle(&canvas.m_dc, rc);
        painter.DrawRoundRect(&canvas.m_dc, rc, corner);
        painter.DrawEllipse(&canvas.m_dc, rc);
        painter.m_nFrameMode = 1;
        painter.DrawRectangle(&canvas.m_dc, rc);
        painter.m_nFrameMode = 2;
        painter.DrawRectangle(&canvas.m_dc, rc);
        arrows.SetPolyline(&canvas.m_dc, pts, 4, 19, 19);
        arrows.DrawArrows(&canvas.m_dc);
      }
      EXPECT_EQ(hPen, ::GetCurrentObject(canvas.m_dc.m_hDC, OBJ_PEN));
      EXPECT_EQ(hBrush, ::GetCurrentObject(canvas.m_dc.m_hDC, OBJ_BRUSH));
    }
  }
  EXPECT_EQ(dwBefore, CountGdiObjects());
}
