// The ruler: tick spacing by unit and zoom, the scale and the unit box by
// pixels, the marker lines and the unit change requests.
#include <gtest/gtest.h>

#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// The unit index is global; each test leaves millimetres behind.
class Ruler : public ::testing::Test {
 protected:
  void TearDown() override { SetRulerUnit(0); }
};

// Ticks closer than 4 pixels are thinned out by tens; an inch scale that
// needs it counts in tenths of an inch.
TEST_F(Ruler, MultiplierCases) {
  struct Case {
    int nPixels, nZoom, nUnit;
    int nMultiplier, nRow;
  };
  const Case cases[] = {
      {96, 1000, RULER_UNIT_MM, 1, RULER_UNIT_MM},              // MulDiv(96, 1000, 25400) = 4
      {96, 500, RULER_UNIT_MM, 10, RULER_UNIT_MM},              // every 10 mm at 50 %
      {96, 1000, RULER_UNIT_INCH, 1, RULER_UNIT_INCH},          // 1/16 inch, 6 px
      {96, 500, RULER_UNIT_INCH, 10, RULER_UNIT_DECIMAL_INCH},  // whole inches
      {96, 1000, RULER_UNIT_POINT, 10, RULER_UNIT_POINT},       // every 10 points
      {96, 3, RULER_UNIT_MM, 1000, RULER_UNIT_MM},              // the smallest zoom ends the loop
      {96, 500, 4, 10, RULER_UNIT_INCH},                        // index 4: inch row, never decimal
      {120, 2000, RULER_UNIT_POINT, 10, RULER_UNIT_POINT},      // MulDiv(120, 2000, 72000) = 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nPixels << " dpi, zoom " << c.nZoom << ", unit " << c.nUnit);
    RULER_SCALE s = ComputeRulerScale(c.nPixels, c.nZoom, c.nUnit);
    EXPECT_EQ(s.nMultiplier, c.nMultiplier);
    EXPECT_EQ(s.nRow, c.nRow);
  }
  EXPECT_STREQ(GetRulerUnitRow(RULER_UNIT_DECIMAL_INCH).pszName, "in");
}

// Pixels of a horizontal ruler drawn into a memory canvas: 17 x 17 unit box,
// millimetres at 100 % on the canvas's own resolution.
class RulerPixels : public Ruler {
 protected:
  static constexpr int V = 17, H = 17, W = 300;
  void Draw(CRulerWnd& ruler, CPixelCanvas& canvas) {
    ruler.SetBarSizes(V, H);
    ruler.DrawRuler(canvas.DC(), CRect(0, 0, canvas.Width(), canvas.Height()));
  }
  // x of tick k of unit row U at zoom Z, as the scale places it.
  static int TickX(int k, int nZoom, int nDpi, int M, int U, int nOffset) {
    LONGLONG p = ((LONGLONG)k * nZoom * nDpi * M + U - 1) / U;
    return (int)p - nOffset + V;
  }
};

TEST_F(RulerPixels, MillimetreTicksAndNumbers) {
  CPixelCanvas canvas(W, H, CLR_INVALID);
  ASSERT_TRUE(canvas.Bits() != NULL);
  const int dpi = canvas.DC()->GetDeviceCaps(LOGPIXELSX);
  CRulerWnd ruler;
  ruler.m_nOrientation = CRulerWnd::HORIZONTAL;
  Draw(ruler, canvas);
  const COLORREF text = ::GetSysColor(COLOR_BTNTEXT), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  RULER_SCALE s = ComputeRulerScale(dpi, 1000, 0);
  ASSERT_EQ(s.nMultiplier, 1);
  // A short tick (k = 1) runs from the base (H - 2) up to H / 2 + 1, the
  // embossed copy one pixel to the right.
  int x1 = TickX(1, 1000, dpi, 1, 25400, 0);
  EXPECT_EQ(canvas.At(x1, H - 3), text);
  EXPECT_EQ(canvas.At(x1, H / 2 + 2), text);
  EXPECT_NE(canvas.At(x1, H / 2 - 2), text);
  EXPECT_EQ(canvas.At(x1 + 1, H - 4), light);
  // A medium tick (k = 5) reaches down to 5; a long one (k = 10) to the top.
  int x5 = TickX(5, 1000, dpi, 1, 25400, 0);
  EXPECT_EQ(canvas.At(x5, 6), text);
  EXPECT_NE(canvas.At(x5, 3), text);
  int x10 = TickX(10, 1000, dpi, 1, 25400, 0);
  EXPECT_EQ(canvas.At(x10, 1), text);
}

// Scrolled by 100 pixels the ticks move left by 100; ticks of the origin's
// left are not drawn at all.
TEST_F(RulerPixels, ScrollOffsetMovesTheScale) {
  CPixelCanvas a(W, H, CLR_INVALID), b(W, H, CLR_INVALID);
  const int dpi = a.DC()->GetDeviceCaps(LOGPIXELSX);
  const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
  CRulerWnd ruler;
  ruler.m_nOrientation = CRulerWnd::HORIZONTAL;
  ruler.SetScrollOffset(100);
  Draw(ruler, a);
  int x = TickX(50, 1000, dpi, 1, 25400, 100);  // a long tick: 50 mm
  ASSERT_GT(x, V);
  EXPECT_EQ(a.At(x, 1), text);
  // A negative offset puts the origin right of V: nothing left of it.
  ruler.SetScrollOffset(-40);
  Draw(ruler, b);
  for (int px = V + 2; px < V + 38; px++) EXPECT_NE(b.At(px, H - 4), text) << px;
  EXPECT_EQ(b.At(V + 40, 1), text);  // tick 0, long
}

// The unit box shows the unit's name: ink inside its edges, different for
// each unit.
TEST_F(RulerPixels, UnitBoxShowsTheUnit) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  int counts[3];
  for (int nUnit = 0; nUnit < 3; nUnit++) {
    SetRulerUnit(nUnit);
    CPixelCanvas canvas(W, H, CLR_INVALID);
    CRulerWnd ruler;
    Draw(ruler, canvas);
    counts[nUnit] = 0;
    for (int y = 2; y < H - 2; y++)
      for (int x = 2; x < V - 2; x++)
        if (canvas.At(x, y) != face) counts[nUnit]++;
  }
  // Each name has ink; "mm" and "in" differ.
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
  EXPECT_NE(counts[0], counts[1]);
}

// A vertical ruler draws its ticks across its width, downwards from the
// layout origin.
TEST_F(RulerPixels, VerticalTicks) {
  CPixelCanvas canvas(V, 200, CLR_INVALID);
  const int dpi = canvas.DC()->GetDeviceCaps(LOGPIXELSY);
  const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
  CRulerWnd ruler;
  ruler.m_nOrientation = CRulerWnd::VERTICAL;
  Draw(ruler, canvas);
  int y10 = TickX(10, 1000, dpi, 1, 25400, 0) - V;
  EXPECT_EQ(canvas.At(1, y10), text);
  EXPECT_EQ(canvas.At(V - 3, y10), text);
  int y1 = TickX(1, 1000, dpi, 1, 25400, 0) - V;
  EXPECT_NE(canvas.At(2, y1), text);
  EXPECT_EQ(canvas.At(V - 3, y1), text);
}

// Marker lines invert the ruler's pixels and restore them when moved or
// hidden.
TEST_F(RulerPixels, MarksInvertAndRestore) {
  CPixelCanvas canvas(W, H, CLR_INVALID);
  CRulerWnd ruler;
  Draw(ruler, canvas);
  auto inverted = [](COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); };
  // Position 100 of the view is x = 100 + V in the horizontal ruler, from
  // the top to the bottom.
  const COLORREF at117 = canvas.At(117, 8), at167 = canvas.At(167, 8), top117 = canvas.At(117, 0);
  ruler.DrawMarkOn(canvas.DC(), 100, 1);
  EXPECT_EQ(ruler.m_nMarks[1], 100);
  EXPECT_EQ(canvas.At(117, 8), inverted(at117));
  EXPECT_EQ(canvas.At(117, 0), inverted(top117));
  // The same position twice leaves the line shown.
  ruler.DrawMarkOn(canvas.DC(), 100, 1);
  EXPECT_EQ(canvas.At(117, 8), inverted(at117));
  // Moving it restores the old pixels.
  ruler.DrawMarkOn(canvas.DC(), 150, 1);
  EXPECT_EQ(canvas.At(117, 8), at117);
  EXPECT_EQ(canvas.At(167, 8), inverted(at167));
  // The other mark is independent.
  ruler.DrawMarkOn(canvas.DC(), 100, 0);
  EXPECT_EQ(canvas.At(117, 8), inverted(at117));
  EXPECT_EQ(canvas.At(167, 8), inverted(at167));
  ruler.DrawMarkOn(canvas.DC(), -1, 1);
  ruler.DrawMarkOn(canvas.DC(), -1, 0);
  EXPECT_EQ(canvas.At(117, 8), at117);
  EXPECT_EQ(canvas.At(167, 8), at167);
  // Hiding a hidden mark draws nothing.
  ruler.DrawMarkOn(canvas.DC(), -1, 1);
  EXPECT_EQ(canvas.At(167, 8), at167);
  EXPECT_EQ(ruler.m_nMarks[1], -1);

  // A vertical ruler's line runs across its width at y = position.
  CPixelCanvas tall(V, 200, CLR_INVALID);
  CRulerWnd vert;
  vert.m_nOrientation = CRulerWnd::VERTICAL;
  Draw(vert, tall);
  const COLORREF c0 = tall.At(0, 60), c8 = tall.At(8, 60), below = tall.At(8, 61);
  vert.DrawMarkOn(tall.DC(), 60, 0);
  EXPECT_EQ(tall.At(0, 60), inverted(c0));
  EXPECT_EQ(tall.At(8, 60), inverted(c8));
  EXPECT_EQ(tall.At(8, 61), below);
}

// A ruler window: a repaint leaves no marker line; the marks follow
// DrawMark.
class RulerWindow : public Ruler {
 protected:
  void SetUp() override {
    m_pParent = new CFrameWnd;
    ASSERT_TRUE(m_pParent->Create(NULL, "ruler test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200)));
    m_ruler.m_nOrientation = CRulerWnd::HORIZONTAL;
    m_ruler.SetBarSizes(17, 17);
    ASSERT_TRUE(m_ruler.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 17), m_pParent, 42400));
  }
  void TearDown() override {
    if (m_ruler.m_hWnd != NULL) m_ruler.DestroyWindow();
    m_pParent->DestroyWindow();
    Ruler::TearDown();
  }
  CFrameWnd* m_pParent = NULL;
  CRulerWnd m_ruler;
};

TEST_F(RulerWindow, RepaintClearsTheMarks) {
  m_ruler.DrawMark(60, 0);
  m_ruler.DrawMark(80, 1);
  EXPECT_EQ(m_ruler.m_nMarks[0], 60);
  m_ruler.SendMessage(WM_PAINT);
  EXPECT_EQ(m_ruler.m_nMarks[0], -1);
  EXPECT_EQ(m_ruler.m_nMarks[1], -1);
  m_ruler.DrawMark(80, 1);
  m_ruler.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));
  EXPECT_EQ(m_ruler.m_nMarks[1], -1);
}

// A double click in the unit box asks the main window (33011) and the
// notify window (33601) for the next unit; elsewhere, or in a vertical
// ruler, nothing is asked.
TEST_F(RulerWindow, DoubleClickInTheUnitBoxAsksForTheNextUnit) {
  CFrameWnd* pNotify = new CFrameWnd;
  ASSERT_TRUE(pNotify->Create(NULL, "notify", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  m_ruler.m_pNotifyWnd = pNotify;
  CDialogTestProfile profile;  // an application whose main window is the parent
  CWinThread* pThread = AfxGetThread();
  ASSERT_TRUE(pThread != NULL);
  CWnd* pOldMain = pThread->m_pMainWnd;
  pThread->m_pMainWnd = m_pParent;
  MSG msg;
  while (::PeekMessage(&msg, NULL, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  auto posted = [&](HWND hWnd, UINT nID) {
    BOOL bFound = FALSE;
    MSG m;
    while (::PeekMessage(&m, hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      if (LOWORD(m.wParam) == nID && (HWND)m.lParam == m_ruler.m_hWnd) bFound = TRUE;
    return bFound;
  };
  m_ruler.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 5));
  EXPECT_FALSE(posted(pNotify->m_hWnd, ID_RULER_UNIT_NOTIFY));
  m_ruler.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(posted(m_pParent->m_hWnd, ID_CYCLE_MEASURE_UNIT));
  EXPECT_TRUE(posted(pNotify->m_hWnd, ID_RULER_UNIT_NOTIFY));
  m_ruler.m_nOrientation = CRulerWnd::VERTICAL;
  m_ruler.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(posted(pNotify->m_hWnd, ID_RULER_UNIT_NOTIFY));
  m_ruler.m_pNotifyWnd = NULL;
  pThread->m_pMainWnd = pOldMain;
  pNotify->DestroyWindow();
}

}  // namespace
