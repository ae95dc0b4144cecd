// Object drawing and handles: hit testing through a view's mapping, handle
// dragging, handle markers and the drawing context checked by pixels of a
// memory device context.
#include <gtest/gtest.h>

#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

// A view that maps 10 layout units to one pixel, so that its handle
// half-size is 40 units.
class CTenToOneView : public CView {
 public:
  void OnDraw(CDC*) override {}
  // The mapping mode has to be set first, because GDI ignores extents in the fixed mapping modes.
  // 720 window units over 72 pixels give the ratio of 10, and with both extents positive y grows
  // downwards.
  void OnPrepareDC(CDC* pDC, CPrintInfo*) override {
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(720, 720);
    pDC->SetViewportExt(72, 72);
  }
  // CView's own version deletes the view object, which must not happen here because the test keeps
  // its view on the stack.
  void PostNcDestroy() override {}
};

// A kind with two extra handles at given points.
class CTenHandleObj : public CWxObj {
 public:
  explicit CTenHandleObj(const RECT& rc) : CWxObj(rc) {}
  int GetHandleCount(int) override { return 10; }
  // Moves handle 9, which the base class puts at the centre, and adds handle 10. Other numbers
  // keep the base class's points.
  void GetHandlePoint(POINT& pt, int h, int mode) override {
    if (h == 9) {
      pt.x = 25;
      pt.y = 25;
    } else if (h == 10) {
      pt.x = 55;
      pt.y = 25;
    } else {
      CWxObj::GetHandlePoint(pt, h, mode);
    }
  }
};

// g_nAdjustDraw is global, so its value is saved before each test and put back afterwards.
// TearDown also runs when a failed ASSERT ends the test body early. Panels are deleted on both
// sides, while the base fixture is still set up.
class ObjDraw : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    DeleteAllPanels();
    m_nOldAdjust = g_nAdjustDraw;
  }
  void TearDown() override {
    g_nAdjustDraw = m_nOldAdjust;
    DeleteAllPanels();
    EdProfileTest::TearDown();
  }
  int m_nOldAdjust = 0;
};

}  // namespace

TEST_F(ObjDraw, HitTestHigherHandleWins) {
  CTenToOneView view;
  ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, NULL, 0));
  // At 60 units wide the object is narrower than one 80-unit handle square, so neighbours overlap.
  // Across the top row handle 1 spans x -40 to 40, handle 2 spans -10 to 70 and handle 3 spans 20
  // to 100.
  RECT rc = {0, 0, 60, 600};
  CWxObj obj(rc);
  RECT h2;
  obj.GetHandleRect(h2, 2, &view, 1);
  RECT want = {30 - 40, -40, 30 + 40, 40};
  EXPECT_TRUE(::EqualRect(&want, &h2));
  // (25, 0) lies in the rectangles of handles 1, 2 and 3: 3 wins.
  POINT pt = {25, 0};
  EXPECT_EQ(3, obj.HitTest(pt, &view, 1));
  pt.y = 300;  // handles 4 and 5 overlap in the middle row
  // Handle 4 spans x -40 to 40 and handle 5 spans 20 to 100, so both hold 25. A square round the
  // centre point (30, 300) would hold it too, so the answer 5 also shows that a plain object
  // offers no handle 9 here.
  EXPECT_EQ(5, obj.HitTest(pt, &view, 1));
  pt.y = 200;
  // The top row ends at y 40 and the middle row starts at 260, so 200 meets no handle. In mode 1
  // lying inside the object is not enough for a hit.
  EXPECT_EQ(0, obj.HitTest(pt, &view, 1));
  view.DestroyWindow();

  // Mode 0: inside the normalised rectangle even when stored reversed.
  RECT rev = {100, 100, 0, 0};
  obj.m_rect = rev;
  POINT in = {50, 50}, out = {150, 50};
  EXPECT_EQ(1, obj.HitTest(in, NULL, 0));
  EXPECT_EQ(0, obj.HitTest(out, NULL, 0));
}

TEST_F(ObjDraw, HandlePointsAndCursors) {
  RECT rc = {0, 0, 101, 51};
  CWxObj obj(rc);
  // Entry 0 is a filler that lets the handle number index the table. Midpoints round down: 101 / 2
  // gives 50 and 51 / 2 gives 25.
  const POINT want[10] = {{0, 0},    {0, 0},  {50, 0},  {101, 0},  {0, 25},
                          {101, 25}, {0, 51}, {50, 51}, {101, 51}, {50, 25}};
  for (int h = 1; h <= 9; ++h) {
    POINT pt;
    obj.GetHandlePoint(pt, h, 1);
    EXPECT_EQ(want[h].x, pt.x) << h;
    EXPECT_EQ(want[h].y, pt.y) << h;
  }
  POINT pt;
  // A number beyond the known handles still fills in the point, with x on the left edge.
  obj.GetHandlePoint(pt, 12, 1);
  EXPECT_EQ(0, pt.x);
  EXPECT_EQ(::LoadCursor(NULL, IDC_SIZENWSE), obj.GetHandleCursor(8));
  EXPECT_EQ(::LoadCursor(NULL, IDC_SIZEWE), obj.GetHandleCursor(4));
  EXPECT_NE(nullptr, obj.GetHandleCursor(9));  // the resource library's move cursor
}

TEST_F(ObjDraw, ProportionalDrag) {
  RECT start = {0, 0, 100, 50};
  CWxObj obj(start);
  struct {
    int handle, mode;
    POINT in, want;
  } cases[] = {
      {8, 1, {40, 40}, {80, 40}},    {8, 1, {100, 10}, {100, 50}}, {8, 2, {40, 40}, {40, 40}},  // only handle mode 1
      {5, 1, {40, 40}, {40, 40}},                                                               // only corners
      {1, 1, {-20, 40}, {-20, -10}},  // fixed corner (100, 50): x kept, y widened to r 60
      {1, 1, {90, 0}, {0, 0}},        // dy -50 -> m 100: x to 0; r = 5 < 50
  };
  // The corner opposite the handle stays fixed and the axis asking for the larger size leads. For
  // handle 8 at (40, 40), y asks for a width of 40 * 100 / 50 = 80, more than 40, so x becomes 80.
  // At (100, 10), x asks for a height of 100 * 50 / 100 = 50, more than 10, so y becomes 50.
  for (auto& c : cases) {
    POINT out;
    obj.CalcHandleDrag(out, c.handle, c.in, c.mode, start);
    EXPECT_EQ(c.want.x, out.x) << c.handle << " " << c.in.x << "," << c.in.y;
    EXPECT_EQ(c.want.y, out.y) << c.handle << " " << c.in.x << "," << c.in.y;
  }
  // With no width, a height cannot be derived from x without dividing by zero. So y is kept at 30
  // and x follows as 30 * 0 / 50 = 0, whatever x was dragged to.
  RECT zeroWidth = {0, 0, 0, 50};
  POINT out, in = {70, 30};
  obj.CalcHandleDrag(out, 8, in, 1, zeroWidth);
  EXPECT_EQ(0, out.x);
  EXPECT_EQ(30, out.y);
}

TEST_F(ObjDraw, HandleMovesAndTracking) {
  RECT rc = {0, 0, 101, 51};
  CWxObj obj(rc);
  CPixelCanvas canvas(200, 200);
  RECT outline;
  for (int h = 1; h <= 9; ++h) {
    // Tracking reports the would-be rectangle through outline only; the object's own rectangle
    // must stay as it was until MoveHandleTo is called.
    EXPECT_TRUE(obj.TrackHandle(&canvas.m_dc, h, 150, 150, 1, &outline)) << h;
    EXPECT_TRUE(::EqualRect(&rc, &obj.m_rect)) << h;
  }
  // Handle 7 is the middle of the bottom edge, so only the bottom follows the drag and the x of
  // 150 has no effect.
  obj.TrackHandle(&canvas.m_dc, 7, 150, 150, 1, &outline);
  RECT want7 = {0, 0, 101, 150};
  EXPECT_TRUE(::EqualRect(&want7, &outline));
  EXPECT_TRUE(obj.MoveHandleTo(3, 120, -10, 1));
  RECT want3 = {0, -10, 120, 51};
  EXPECT_TRUE(::EqualRect(&want3, &obj.m_rect));
  // The return value tells whether the rectangle changed, so repeating the same move gives FALSE.
  EXPECT_FALSE(obj.MoveHandleTo(3, 120, -10, 1));
  // Resize keeping the aspect ratio, placed at the bottom-right anchor.
  RECT box = {0, 0, 100, 50};
  obj.m_rect = box;
  RECT target = {0, 0, 400, 400};
  // Anchors use the handle numbers. A 100 by 50 box grows to 400 by 200 inside the 400 by 400
  // target, and anchor 8 puts the spare 200 units above it.
  EXPECT_TRUE(obj.ResizeTo(target, 1, 8));
  RECT wantFit = {0, 200, 400, 400};
  EXPECT_TRUE(::EqualRect(&wantFit, &obj.m_rect));
  RECT ref = {10, 10, 110, 60}, size = {0, 0, 20, 10}, aligned;
  // Anchor 9 centres the 20 by 10 size: left is 10 + (100 - 20) / 2 = 50 and top is 10 + (50 - 10)
  // / 2 = 30. The unknown anchor 42 below falls back to the top-left corner.
  CWxObj::AlignRectByAnchor(aligned, ref, size, 9);
  RECT wantCentre = {50, 30, 70, 40};
  EXPECT_TRUE(::EqualRect(&wantCentre, &aligned));
  CWxObj::AlignRectByAnchor(aligned, ref, size, 42);
  RECT wantTopLeft = {10, 10, 30, 20};
  EXPECT_TRUE(::EqualRect(&wantTopLeft, &aligned));
}

TEST_F(ObjDraw, ExtraHandlesDrawnYellowInModeOne) {
  RECT rc = {10, 10, 70, 70};
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    CTenHandleObj obj(rc);
    CPixelCanvas canvas(100, 100);
    canvas.m_dc.SelectStockObject(BLACK_PEN);
    canvas.m_dc.SelectStockObject(WHITE_BRUSH);
    obj.DrawHandles(&canvas.m_dc, mode);
    COLORREF yellow = RGB(255, 255, 0);
    EXPECT_EQ(mode == 1 ? yellow : RGB(255, 255, 255), canvas.At(25, 25));
    EXPECT_EQ(mode == 1 ? yellow : RGB(255, 255, 255), canvas.At(55, 25));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(6, 6));          // frame of handle 1's marker
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(70, 70));  // inside handle 8's marker
    // A marker is 8 by 8 pixels with a one-pixel frame, which leaves 6 * 6 = 36 yellow pixels for
    // each extra handle. The count also proves that no standard handle is yellow.
    EXPECT_EQ(mode == 1 ? 2 * 36 : 0, canvas.Count(yellow));
  }
  CWxObj plain(rc);
  CPixelCanvas canvas(100, 100);
  plain.DrawHandles(&canvas.m_dc, 0);
  EXPECT_EQ(100 * 100, canvas.Count(RGB(255, 255, 255)));
}

TEST_F(ObjDraw, ContextSelectsColoursAndRasterOperation) {
  struct {
    int rop;
    UINT flags;
    COLORREF want;
  } cases[] = {
      {13, 0, RGB(200, 0, 0)},        // the brush colour
      {4, 0, RGB(0, 200, 0)},         // inverted: the background colour as brush
      {13, 0x40, RGB(0, 0, 255)},     // ink/paper: ink
      {4, 0x40, RGB(255, 255, 255)},  // paper on ink
      {4, 0x140, RGB(255, 255, 0)},   // ink drawn with raster operation 4
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rop << " " << c.flags);
    RECT rc = {10, 10, 50, 50};
    CWxObj obj(rc);
    obj.m_logbrush.lbStyle = BS_SOLID;
    obj.m_logbrush.lbColor = RGB(200, 0, 0);
    obj.m_crBack = RGB(0, 200, 0);
    obj.m_logpen.lopnStyle = PS_NULL;
    obj.m_nRop = c.rop;
    CPixelCanvas canvas(60, 60);
    canvas.m_dc.SetTextColor(RGB(0, 0, 255));    // ink
    canvas.m_dc.SetBkColor(RGB(255, 255, 255));  // paper
    RECT black = {0, 0, 60, 60};
    if (c.flags & 0x40) {
      // Paper-coloured target, so raster operation 4 shows the inverse of ink.
    } else {
      canvas.m_dc.FillSolidRect(&black, RGB(255, 255, 255));
      // FillSolidRect leaves its fill colour behind as the DC's background colour, so the paper
      // colour is set again after it.
      canvas.m_dc.SetBkColor(RGB(255, 255, 255));
    }
    CObjDrawContext ctx;
    ctx.Select(&canvas.m_dc, &obj, c.flags, TRUE);
    canvas.m_dc.Rectangle(10, 10, 50, 50);
    // Restore must put back the text colour and raster operation that Select may have changed; the
    // pixels already drawn stay for the check.
    ctx.Restore(&canvas.m_dc);
    EXPECT_EQ(c.want, canvas.At(30, 30));
    EXPECT_EQ(RGB(0, 0, 255), canvas.m_dc.GetTextColor());
    EXPECT_EQ(R2_COPYPEN, canvas.m_dc.GetROP2());
  }
}

TEST_F(ObjDraw, PenWideningAndNullGroups) {
  struct {
    int width;
    UINT flags;
    int want;
  } cases[] = {{5, 0x80, 7}, {0, 0x80, 0}, {5, 0, 5}, {25, 0x80, 26}, {30, 0x80, 31}};
  // With flag 0x80 a width of 5 grows by 2, widths of 25 and 30 grow by 1, and 0 stays 0. Without
  // the flag the width is passed on unchanged.
  for (auto& c : cases) {
    RECT rc = {0, 0, 10, 10};
    CWxObj obj(rc);
    obj.m_logpen.lopnStyle = PS_SOLID;
    obj.m_logpen.lopnWidth.x = obj.m_logpen.lopnWidth.y = c.width;
    CPixelCanvas canvas(10, 10);
    CObjDrawContext ctx;
    ctx.Select(&canvas.m_dc, &obj, c.flags, FALSE);
    // The pen is read back from the DC while the context is still selected, since Restore brings
    // back the DC's default black pen.
    LOGPEN lp;
    ::GetObject(::GetCurrentObject(canvas.m_dc.m_hDC, OBJ_PEN), sizeof(lp), &lp);
    EXPECT_EQ(c.want, lp.lopnWidth.x) << c.width;
    ctx.Restore(&canvas.m_dc);
    EXPECT_EQ(::GetStockObject(BLACK_PEN), ::GetCurrentObject(canvas.m_dc.m_hDC, OBJ_PEN));
  }
}

TEST_F(ObjDraw, PatternBrushFromResourceStrip) {
  RECT rc = {0, 0, 16, 16};
  CWxObj obj(rc);
  obj.m_logbrush.lbStyle = BS_PATTERN;
  obj.m_logbrush.lbHatch = 0;  // pattern 0: solid cell
  obj.m_logbrush.lbColor = RGB(0, 0, 200);
  obj.m_logpen.lopnStyle = PS_NULL;
  CPixelCanvas canvas(20, 20);
  CObjDrawContext ctx;
  ctx.Select(&canvas.m_dc, &obj, 0, TRUE);
  // With a null pen GDI draws a rectangle one pixel smaller each way, so 17 covers the 16 by 16
  // object.
  canvas.m_dc.Rectangle(0, 0, 17, 17);
  ctx.Restore(&canvas.m_dc);
  EXPECT_EQ(RGB(0, 0, 200), canvas.At(5, 5));
  // Without emulation the kind paints the pattern itself: a null brush.
  CPixelCanvas canvas2(20, 20);
  CObjDrawContext ctx2;
  ctx2.Select(&canvas2.m_dc, &obj, 0, FALSE);
  canvas2.m_dc.Rectangle(0, 0, 17, 17);
  ctx2.Restore(&canvas2.m_dc);
  EXPECT_EQ(RGB(255, 255, 255), canvas2.At(5, 5));
}

TEST_F(ObjDraw, PlaceholderAndFrame) {
  RECT rc = {10, 10, 50, 50};
  CWxObj obj(rc);
  {
    CPixelCanvas canvas(60, 60);
    // The flag is set by hand to make a memory DC pass for a printer. The black background would
    // show on the white canvas if the placeholder were painted.
    canvas.m_dc.m_bPrinting = TRUE;
    canvas.m_dc.SetBkColor(RGB(0, 0, 0));
    obj.DrawPlaceholder(&canvas.m_dc, 0);
    EXPECT_EQ(60 * 60, canvas.Count(RGB(255, 255, 255)));
  }
  {
    CPixelCanvas canvas(60, 60);
    canvas.m_dc.SetBkColor(RGB(0, 128, 0));
    obj.DrawPlaceholder(&canvas.m_dc, 0);
    EXPECT_EQ(RGB(0, 128, 0), canvas.At(30, 30));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(5, 5));
  }
  {
    // The dotted frame is drawn in the DC's text colour; fields get the marker.
    CPixelCanvas canvas(60, 60);
    canvas.m_dc.SetTextColor(RGB(255, 0, 0));
    obj.Draw(&canvas.m_dc, WXDRAW_FRAME);
    // The outline of a 40 by 40 square has about 156 pixels and a dotted line colours only some of
    // them, hence a lower bound instead of an exact count.
    EXPECT_GT(canvas.Count(RGB(255, 0, 0)), 40);
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(30, 30));
  }
}

TEST_F(ObjDraw, AdjustRectForPen) {
  CPixelCanvas canvas(10, 10);
  // The same rc goes through the three calls and is changed in place, so the two cases that leave
  // it alone must come before the one that shrinks it.
  RECT rc = {0, 0, 100, 100}, want = rc;
  canvas.m_dc.SelectStockObject(BLACK_PEN);
  g_nAdjustDraw = 2;
  AdjustRectForPen(&canvas.m_dc, rc);
  EXPECT_TRUE(::EqualRect(&want, &rc));  // a one-pixel pen
  CPen wide(PS_SOLID, 3, RGB(0, 0, 0));
  CPen* pOld = canvas.m_dc.SelectObject(&wide);
  g_nAdjustDraw = 0;
  AdjustRectForPen(&canvas.m_dc, rc);
  EXPECT_TRUE(::EqualRect(&want, &rc));  // switched off
  g_nAdjustDraw = 2;
  AdjustRectForPen(&canvas.m_dc, rc);
  // Only the right and bottom edges move in, by one unit for the pen of width 3; left and top
  // stay.
  RECT adjusted = {0, 0, 99, 99};
  EXPECT_TRUE(::EqualRect(&adjusted, &rc));
  // The pen is destroyed before the canvas, so it has to be deselected first: GDI does not delete
  // a pen that is still selected into a DC.
  canvas.m_dc.SelectObject(pOld);
}

TEST_F(ObjDraw, InkModeOutlineOnlyForTransparentObjects) {
  RECT rc = {10, 10, 50, 50};
  CWxObj obj(rc);
  CPixelCanvas canvas(60, 60);
  canvas.m_dc.SelectStockObject(BLACK_BRUSH);
  // Both conditions are needed for TRUE: raster operation 13 fails even with flag 0x40, and
  // operation 9 fails without the flag.
  obj.m_nRop = 13;
  EXPECT_FALSE(obj.DrawRasterOpInkMode(&canvas.m_dc, &obj, 0x40));
  obj.m_nRop = 9;
  EXPECT_FALSE(obj.DrawRasterOpInkMode(&canvas.m_dc, &obj, 0));
  // Blue differs from a DC's default black text, so the check after the call can tell a restored
  // colour from a reset one.
  canvas.m_dc.SetTextColor(RGB(0, 0, 255));
  EXPECT_TRUE(obj.DrawRasterOpInkMode(&canvas.m_dc, &obj, 0x40));
  EXPECT_EQ(RGB(0, 0, 255), canvas.m_dc.GetTextColor());
  EXPECT_EQ(R2_COPYPEN, canvas.m_dc.GetROP2());
}
