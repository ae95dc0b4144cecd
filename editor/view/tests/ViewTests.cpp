// The editing view in a hidden frame of fixed size: page placement at a
// fixed zoom and in fit mode, the dot-for-dot zoom, scroll sizes, zoom
// changes, off-screen painting and the rectangles of inserted objects.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editor/document/LayoutSheet.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/tests/ViewTestFixture.h"

namespace {

class ViewMapping : public ViewTestBase {};

// At a fixed zoom the page's corner stands 72 pixels from the left and 48
// from the top, whatever the window size, and 720 layout units are one inch
// of the screen at 100 %.
TEST_F(ViewMapping, FixedZoomPutsThePageAt72And48) {
  const int dpi = ScreenDpiX(), dpiY = ScreenDpiY();
  const CSize sizes[] = {CSize(400, 300), CSize(900, 700), CSize(150, 100)};
  for (const CSize& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
    MakeView(size.cx, size.cy, 2880, 1440, 1000);
    EXPECT_EQ(ToClient(0, 0), CPoint(72, 48));
    EXPECT_EQ(ToClient(720, 720), CPoint(72 + dpi, 48 + dpiY));
    TearDown();
    SetUp();
  }
  // Twice the zoom doubles the scale, not the margins.
  MakeView(400, 300, 2880, 1440, 2000);
  EXPECT_EQ(ToClient(720, 0), CPoint(72 + 2 * dpi, 48));
}

// The first update scrolls so that the page's corner stands 48 by 32 pixels
// in; the rulers follow the view.
TEST_F(ViewMapping, InitialUpdateScrollsTheCornerIn) {
  MakeView(400, 300, 2880, 1440, 1000);
  m_pView->OnInitialUpdate();
  EXPECT_EQ(m_pView->GetDeviceScrollPosition(), CPoint(24, 16));
  EXPECT_EQ(ToClient(0, 0), CPoint(48, 32));
}

// Fit mode: the page (by its larger scale) fills the window and is centred
// along the other direction, never further in than 72 / 48 pixels.
TEST_F(ViewMapping, FitModeCentresThePage) {
  struct Case {
    int cx, cy, w, h;
    CPoint origin;
    int nZoom;  // fit zoom at 96 dpi
  };
  // Page 1440 x 1440 in 600 x 400: 200 px per 720 units, 400 px high,
  // (600 - 400 - 4) / 2 = 98 clamped to 72.
  // Page 7200 x 720 in 600 x 400: 60 px per 720 units; y = (400-60-4)/2 =
  // 168 clamped to 48.
  // Page 720 x 1440 in 1000 x 600: 300 px per 720 units; x = (1000-300-4)/2
  // = 348 clamped to 72, the page fills the height.
  // Page 2880 x 1440 in 800 x 700: 200 px per 720; 800 wide; y = (700 -
  // 400 - 4) / 2 = 148 clamped to 48.
  const Case cases[] = {
      {600, 400, 1440, 1440, CPoint(72, 0), 2083},
      {600, 400, 7200, 720, CPoint(0, 48), 625},
      {1000, 600, 720, 1440, CPoint(72, 0), 3125},
      {800, 700, 2880, 1440, CPoint(0, 48), 2083},
  };
  // The zooms are worked out for the prefix's 96-dpi screen.
  ASSERT_EQ(ScreenDpiX(), 96);
  ASSERT_EQ(ScreenDpiY(), 96);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << " page " << c.w << "x" << c.h);
    MakeView(c.cx, c.cy, c.w, c.h, 0);
    EXPECT_EQ(ToClient(0, 0), c.origin);
    EXPECT_EQ(m_pView->GetEffectiveZoom(0), c.nZoom);
    TearDown();
    SetUp();
  }
}

// Zoom 1 shows one printer dot per screen pixel: a 180-dpi printer on a
// 96-dpi screen gives 1875 per mille.
TEST_F(ViewMapping, DotForDotZoomFollowsThePrinter) {
  TestPrinterSpec spec;
  spec.nResolution = 180;
  ScopedTestPrinter printer(spec);
  MakeView(400, 300, 2880, 1440, 1);
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  ASSERT_TRUE(pSheet->GetPrinter() != NULL);
  ASSERT_EQ(ScreenDpiX(), 96);
  EXPECT_EQ(m_pView->GetEffectiveZoom(1), 1875);
  // Above 1 the zoom is its own value.
  EXPECT_EQ(m_pView->GetEffectiveZoom(1500), 1500);
}

// At a fixed zoom the scrollable area is at least 5954 x 3600 layout units
// plus the margins, even for a tiny label; larger pages add an inch each
// side. In fit mode it is the page itself.
TEST_F(ViewMapping, ScrollSizesHaveAMinimum) {
  const int dpi = ScreenDpiX(), dpiY = ScreenDpiY();
  struct Case {
    int w, h, nZoom;
    CSize total;
  };
  const Case cases[] = {
      {720, 360, 1000, CSize(::MulDiv(5954, dpi, 720) + 72, ::MulDiv(3600, dpiY, 720) + 48)},
      {720, 360, 500,
       CSize(::MulDiv(::MulDiv(5954, dpi, 720), 500, 1000) + 72, ::MulDiv(::MulDiv(3600, dpiY, 720), 500, 1000) + 48)},
      {7200, 3600, 1000, CSize(::MulDiv(8640, dpi, 720) + 72, ::MulDiv(5040, dpiY, 720) + 48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.nZoom);
    MakeView(400, 300, c.w, c.h, c.nZoom);
    m_pView->OnInitialUpdate();
    EXPECT_EQ(m_pView->m_totalDev, c.total);
    // 4 pixels of hit tolerance in layout units.
    EXPECT_EQ(m_pView->m_sizeTolerance.cx, ::MulDiv(::MulDiv(4, 720, dpi), 1000, c.nZoom));
    TearDown();
    SetUp();
  }
  MakeView(400, 300, 1440, 1440, 0);
  m_pView->OnInitialUpdate();
  int z = m_pView->GetEffectiveZoom(0);
  EXPECT_EQ(m_pView->m_totalDev,
            CSize(::MulDiv(::MulDiv(1440, dpi, 720), z, 1000), ::MulDiv(::MulDiv(1440, dpiY, 720), z, 1000)));
}

// A zoom change keeps the page's corner where it is on the screen while the
// scroll range allows it; the rulers take the new zoom.
TEST_F(ViewMapping, ZoomChangeKeepsTheCornerInPlace) {
  MakeView(400, 300, 7200, 3600, 1000);
  m_pView->OnInitialUpdate();
  m_pView->OnScrollBy(CSize(100, 50), TRUE);
  CPoint before = ToClient(0, 0);
  ASSERT_EQ(before, CPoint(72 - 124, 48 - 66));
  m_pView->SetZoom(2000);
  EXPECT_EQ(m_pView->m_nZoom, 2000);
  EXPECT_EQ(ToClient(0, 0), before);
  m_pView->SetZoom(1500);
  EXPECT_EQ(ToClient(0, 0), before);
}

// The off-screen paint of an update rectangle equals drawing straight into
// the window, pixel for pixel.
TEST_F(ViewMapping, OffscreenPaintEqualsDirectPaint) {
  GetAppSettings()->BkgrColor = RGB(128, 128, 128);
  MakeView(320, 240, 1440, 720, 1000);
  m_pView->OnInitialUpdate();
  const CRect updates[] = {CRect(0, 0, 320, 240), CRect(13, 7, 211, 190), CRect(40, 25, 45, 29)};
  for (const CRect& rcUpdate : updates) {
    SCOPED_TRACE(testing::Message() << rcUpdate.left << "," << rcUpdate.top);
    CPixelCanvas direct(320, 240, CLR_INVALID), offscreen(320, 240, CLR_INVALID);
    ASSERT_TRUE(direct.Bits() != NULL && offscreen.Bits() != NULL);
    m_pView->PaintUpdateRect(direct.DC(), rcUpdate, FALSE);
    m_pView->PaintUpdateRect(offscreen.DC(), rcUpdate, TRUE);
    int nDiffer = 0;
    for (int y = rcUpdate.top; y < rcUpdate.bottom; y++)
      for (int x = rcUpdate.left; x < rcUpdate.right; x++)
        if (direct.At(x, y) != offscreen.At(x, y)) nDiffer++;
    EXPECT_EQ(nDiffer, 0);
  }
  // Not a blank comparison: the grey window background and the paper.
  CPixelCanvas canvas(320, 240, CLR_INVALID);
  m_pView->PaintUpdateRect(canvas.DC(), CRect(0, 0, 320, 240), TRUE);
  EXPECT_EQ(canvas.At(5, 5), RGB(128, 128, 128));
  CPoint corner = ToClient(0, 0);
  EXPECT_NE(canvas.At(corner.x + 40, corner.y + 40), RGB(128, 128, 128));
}

// Rectangles of inserted objects by command, in the printable area that the
// window shows.
TEST_F(ViewMapping, NewObjectRectangles) {
  MakeView(900, 700, 2880, 7200, 500);
  RECT A;
  m_pDoc->GetLayoutRect(NULL, &A, FALSE);
  const int w = A.right - A.left, h = A.bottom - A.top;
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 2880);
  struct Case {
    UINT nCmd;
    int cx, cy;
  };
  const int nSquare = std::min(std::min(w, h), 2160);
  const Case cases[] = {
      {33113, std::min(w, 2880), 0},   // a line: 2880 at most, no height
      {33108, w, std::min(3 * w, h)},  // portrait sheet: up to three widths long
      {33114, w, std::min(3 * w, h)}, {57856, std::min(w, h), std::min(w, h)},  // embedded object: a square
      {33100, nSquare, nSquare},                                                // any other: a square of 2160 at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCmd);
    RECT rc;
    m_pView->GetNewObjectRect(&rc, c.nCmd);
    EXPECT_EQ(CRect(rc), CRect(A.left, A.top, A.left + c.cx, A.top + c.cy));
  }

  // With InsertPos a new object goes below the objects already there when
  // 120 units are left below them, else to their right.
  GetAppSettings()->InsertPos = 1;
  CWxObj* pObj = (CWxObj*)RUNTIME_CLASS(CWxObj)->CreateObject();
  ASSERT_TRUE(pObj != NULL);
  pObj->m_rect = CRect(A.left, A.top, A.left + 1000, A.top + 500);
  m_pDoc->AddObject(pObj);
  RECT rc;
  m_pView->GetNewObjectRect(&rc, 33100);
  EXPECT_EQ(CRect(rc), CRect(A.left, A.top + 500, A.left + nSquare, A.top + 500 + nSquare));
  pObj->m_rect = CRect(A.left, A.top, A.left + 1000, A.bottom - 100);
  m_pView->GetNewObjectRect(&rc, 33100);
  int side = std::min(nSquare, (int)(A.right - (A.left + 1000)));
  EXPECT_EQ(CRect(rc), CRect(A.left + 1000, A.top, A.left + 1000 + side, A.top + side));
  // No room at all: the top-left of the visible part of the printable area.
  pObj->m_rect = CRect(A.left, A.top, A.right, A.bottom);
  m_pView->GetNewObjectRect(&rc, 33113);
  EXPECT_EQ(CRect(rc), CRect(A.left, A.top, A.left + std::min(w, 2880), A.top));
}

// Selection: an object already selected stays once; deselecting and the
// next-object walk wrap around.
TEST_F(ViewMapping, SelectionAndNextObject) {
  MakeView(400, 300, 2880, 1440, 1000);
  CWxObj* objs[3];
  for (int i = 0; i < 3; i++) {
    objs[i] = (CWxObj*)RUNTIME_CLASS(CWxObj)->CreateObject();
    objs[i]->m_rect = CRect(100 * i, 0, 100 * i + 50, 50);
    m_pDoc->AddObject(objs[i]);
  }
  m_pView->SelectObject(objs[1], FALSE);
  m_pView->m_nHandleMode = 2;
  m_pView->SelectObject(objs[1], TRUE);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 1);
  EXPECT_EQ(m_pView->m_nHandleMode, 1);
  EXPECT_TRUE(m_pView->IsSelected(objs[1]));

  EXPECT_EQ(m_pView->SelectNextObject(33360), 1);
  EXPECT_EQ(m_pView->m_selection.GetHead(), objs[2]);
  m_pView->SelectNextObject(33360);  // the last wraps to the first
  EXPECT_EQ(m_pView->m_selection.GetHead(), objs[0]);
  m_pView->SelectNextObject(33361);  // backwards from the first: the last
  EXPECT_EQ(m_pView->m_selection.GetHead(), objs[2]);
  m_pView->SelectObject(NULL, FALSE);
  m_pView->SelectNextObject(33361);
  EXPECT_EQ(m_pView->m_selection.GetHead(), objs[2]);

  // Hint 3 with the selection itself does nothing; with another list the
  // objects leave the selection.
  m_pView->SelectInRect(CRect(0, 0, 300, 60), FALSE, FALSE);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 3);
  m_pView->OnUpdate(NULL, VIEWHINT_DESELECT, &m_pView->m_selection);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 3);
  CWxObjList some;
  some.AddTail(objs[0]);
  m_pView->OnUpdate(NULL, VIEWHINT_DESELECT, &some);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 2);
  some.RemoveAll();
  // Toggling in a rectangle removes what was selected.
  m_pView->SelectInRect(CRect(0, 0, 160, 60), TRUE, TRUE);
  EXPECT_TRUE(m_pView->IsSelected(objs[0]));
  EXPECT_FALSE(m_pView->IsSelected(objs[1]));
  // The document's removal of an object takes it out of the selection.
  m_pView->RemoveFromSelection(objs[2]);
  EXPECT_FALSE(m_pView->IsSelected(objs[2]));
}

// Handles are drawn only on the screen of the active view; a printer
// context never gets them.
TEST_F(ViewMapping, HandlesOnlyOnTheActiveScreen) {
  MakeView(320, 240, 1440, 720, 1000);
  CWxObj* pObj = (CWxObj*)RUNTIME_CLASS(CWxObj)->CreateObject();
  pObj->m_rect = CRect(360, 180, 1080, 540);
  m_pDoc->AddObject(pObj);
  m_pView->SelectObject(pObj, FALSE);
  auto render = [&](BOOL bActive, BOOL bPrinting, BOOL bHide) {
    std::vector<COLORREF> pixels;
    CPixelCanvas canvas(320, 240, CLR_INVALID);
    canvas.DC()->FillSolidRect(0, 0, 320, 240, RGB(128, 128, 128));
    m_pView->OnPrepareDC(canvas.DC(), NULL);
    canvas.DC()->m_bPrinting = bPrinting;
    m_pView->m_bActive = bActive;
    m_pView->m_bHideHandles = bHide;
    m_pView->OnDraw(canvas.DC());
    canvas.DC()->m_bPrinting = FALSE;
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++) pixels.push_back(canvas.At(x, y));
    return pixels;
  };
  std::vector<COLORREF> inactive = render(FALSE, FALSE, FALSE);
  EXPECT_NE(render(TRUE, FALSE, FALSE), inactive);
  EXPECT_EQ(render(TRUE, FALSE, TRUE), inactive);
  EXPECT_EQ(render(TRUE, TRUE, FALSE), render(FALSE, TRUE, FALSE));
}

// Fitting an object into the printable area: one that already lies inside
// stays; one sticking out is moved in and cut to the area; with an area the
// object is placed at the area's corner and keeps at most its own size.
TEST_F(ViewMapping, FitObjectIntoArea) {
  MakeView(320, 240, 2880, 1440, 1000);
  RECT A;
  m_pDoc->GetLayoutRect(NULL, &A, FALSE);
  CWxObj* pObj = (CWxObj*)RUNTIME_CLASS(CWxObj)->CreateObject();
  m_pDoc->AddObject(pObj);
  CRect inside(A.left + 10, A.top + 10, A.left + 110, A.top + 60);
  pObj->m_rect = inside;
  m_pView->FitObjectIntoArea(pObj, NULL);
  EXPECT_EQ(CRect(pObj->m_rect), inside);
  pObj->m_rect = CRect(A.left - 50, A.top + 20, A.left + 50, A.top + 70);
  m_pView->FitObjectIntoArea(pObj, NULL);
  EXPECT_EQ(CRect(pObj->m_rect), CRect(A.left, A.top + 20, A.left + 100, A.top + 70));
  const int aw = A.right - A.left;
  pObj->m_rect = CRect(A.left + 5, A.top + 5, A.left + 5 + aw + 300, A.top + 55);
  m_pView->FitObjectIntoArea(pObj, NULL);
  EXPECT_EQ(CRect(pObj->m_rect), CRect(A.left + 5, A.top + 5, A.left + 5 + aw, A.top + 55));
  CRect area(A.left + 100, A.top + 100, A.left + 1000, A.top + 130);
  m_pView->FitObjectIntoArea(pObj, &area);
  EXPECT_EQ(CRect(pObj->m_rect), CRect(area.left, area.top, area.right, area.bottom));
}

// An empty page has no next object.
TEST_F(ViewMapping, EmptyPageSelectsNothing) {
  MakeView(400, 300, 2880, 1440, 1000);
  EXPECT_EQ(m_pView->SelectNextObject(33360), 0);
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
}

// Without OLE the drop target cannot be registered and the window is not
// made.
TEST(ViewCreation, FailedDropTargetFailsTheCreation) {
  CFrameWnd* pFrame = new CFrameWnd;
  ASSERT_TRUE(pFrame->Create(NULL, "view test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  CWxView* pView = (CWxView*)RUNTIME_CLASS(CWxView)->CreateObject();
  // The failed window deletes its view object on the way out.
  EXPECT_FALSE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, AFX_IDW_PANE_FIRST));
  pFrame->DestroyWindow();
}

}  // namespace

// An object that keeps its proportions (query 26) is fitted with its own
// angle handed on; any other with mode 3 and none.
TEST_F(ViewMapping, FitObjectIntoAreaHandsOnTheAngleOfAProportionalObject) {
  class CResizeProbe : public CWxObj {
   public:
    int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
      return nCode == 26 ? m_bKeep : CWxObj::QueryInfo(nCode, lParam, pOut);
    }
    BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor) override {
      calls.push_back({nMode, nAnchor});
      return CWxObj::ResizeTo(rect, nMode, 0);
    }
    int m_bKeep = 0;
    std::vector<std::pair<int, int>> calls;
  };
  MakeView(320, 240, 2880, 1440, 1000);
  RECT A;
  m_pDoc->GetLayoutRect(NULL, &A, FALSE);
  CResizeProbe* pObj = new CResizeProbe;
  m_pDoc->AddObject(pObj);
  for (int bKeep : {1, 0}) {
    pObj->m_bKeep = bKeep;
    pObj->m_nAngle = 90;
    pObj->calls.clear();
    pObj->m_rect = CRect(A.left - 50, A.top + 20, A.left + 50, A.top + 70);
    m_pView->FitObjectIntoArea(pObj, NULL);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{bKeep ? 1 : 3, bKeep ? 90 : 0}}), pObj->calls) << bKeep;
  }
}

// Resetting the view (an option such as the theme changed the page) puts the
// page's corner back where the first update put it.
TEST_F(ViewMapping, ResetScrollPutsTheCornerBackWhereANewViewHasIt) {
  MakeView(400, 300, 2880, 1440, 1000);
  m_pView->OnInitialUpdate();
  m_pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  m_pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  ASSERT_NE(m_pView->GetDeviceScrollPosition(), CPoint(24, 16));
  m_pView->ResetScroll();
  EXPECT_EQ(m_pView->GetDeviceScrollPosition(), CPoint(24, 16));
  EXPECT_EQ(ToClient(0, 0), CPoint(48, 32));
}
