// The drawing tools driven by synthesised mouse messages in a real view:
// the objects made, their geometry, the undo steps, and which tool is
// current afterwards. A counted object on the page is selected before each
// gesture and must survive it exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/objects/shapes/FrameObj.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/view/tests/GestureFixture.h"
#include "platform/wxres42/resource.h"

namespace {

class DrawToolTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    // Something else on the page, selected: the gestures replace the
    // selection but never own or delete this object.
    m_pOther = AddObject(2000, 1000, 2400, 1300);
    m_pView->SelectObject(m_pOther, FALSE);
    m_nSteps = UndoCount();
  }
  static std::vector<POINT> Points(CPolyObj* p) {
    std::vector<POINT> v;
    for (int i = 1; i <= p->m_nPoints; i++) {
      POINT pt;
      p->GetHandlePoint(pt, i, 2);
      v.push_back(pt);
    }
    return v;
  }

  CUndoTestObj* m_pOther = NULL;
  int m_nSteps = 0;
};

// Every shape tool: a drag makes one object of its kind whose rectangle
// runs from the press to the release in one insert step and hands back to
// the select tool; Shift makes it square; a click makes nothing and leaves
// no undo step.
TEST_F(DrawToolTest, ShapeToolsDragClickAndSquare) {
  struct Case {
    UINT nCmd;
    int nTool;
    int nShape;  // corner kind, -1 the frame object
  };
  const Case cases[] = {{ID_TOOL_RECT, TOOL_RECT, WXRECT_RECTANGLE},
                        {ID_TOOL_ROUNDRECT, TOOL_ROUNDRECT, WXRECT_ROUNDRECT},
                        {ID_TOOL_ELLIPSE, TOOL_ELLIPSE, WXRECT_ELLIPSE},
                        {ID_TOOL_FRAME, TOOL_FRAME, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.nCmd);
    int nObjects = ObjectCount(), nSteps = UndoCount();
    // A click: nothing made, no step, the tool stays.
    Command(c.nCmd);
    Down(L(300, 300));
    Up(L(300, 300));
    EXPECT_EQ(ObjectCount(), nObjects);
    EXPECT_EQ(UndoCount(), nSteps);
    EXPECT_EQ(GetCurrentToolId(), c.nTool);
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
    // A drag up and to the left.
    Drag(L(900, 700), L(300, 450));
    ASSERT_EQ(ObjectCount(), nObjects + 1);
    EXPECT_EQ(UndoCount(), nSteps + 1);
    EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1200);
    CWxObj* pNew = Newest();
    if (c.nShape < 0) {
      EXPECT_TRUE(pNew->IsKindOf(RUNTIME_CLASS(CFrameObj)));
    } else {
      ASSERT_TRUE(pNew->IsKindOf(RUNTIME_CLASS(CRectObj)));
      EXPECT_EQ(((CRectObj*)pNew)->m_nShape, c.nShape);
    }
    POINT a = L(900, 700), b = L(300, 450);
    RECT want = {b.x, b.y, a.x, a.y};
    RECT got = Norm(pNew->m_rect);
    EXPECT_TRUE(::EqualRect(&want, &got));
    EXPECT_EQ(m_pView->m_selection.GetCount(), 1);
    EXPECT_EQ(m_pView->m_selection.GetHeadObj(), pNew);
    EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
    EXPECT_EQ(m_pView->m_bHideHandles, 0);
    // Shift: the smaller side grows to the larger, keeping its direction.
    Command(c.nCmd);
    Drag(L(1000, 200), L(1600, 400), MK_SHIFT);
    ASSERT_EQ(ObjectCount(), nObjects + 2);
    RECT rc = Newest()->m_rect;
    EXPECT_EQ(rc.right - rc.left, rc.bottom - rc.top);
    EXPECT_EQ(rc.right - rc.left, L(1600, 0).x - L(1000, 0).x);
    m_pView->SelectObject(m_pOther, FALSE);
  }
  // Undo takes the objects away again, one step each.
  m_pDoc->GetCurrentPage()->m_undo.Undo(8);
  EXPECT_EQ(ObjectCount(), 1);
}

// The line tool makes a two-point line; Shift locks it to an axis; a click
// makes nothing. Chosen twice, the tool stays after each object.
TEST_F(DrawToolTest, LineToolAndStickyChoice) {
  Command(ID_TOOL_LINE);
  Command(ID_TOOL_LINE);
  ASSERT_TRUE(IsToolSticky());
  Down(L(500, 500));
  Up(L(500, 500));
  EXPECT_EQ(ObjectCount(), 1);
  EXPECT_EQ(UndoCount(), m_nSteps);
  Drag(L(300, 300), L(1200, 400), MK_SHIFT);
  ASSERT_EQ(ObjectCount(), 2);
  ASSERT_TRUE(Newest()->IsKindOf(RUNTIME_CLASS(CPolyObj)));
  CPolyObj* pLine = (CPolyObj*)Newest();
  EXPECT_EQ(pLine->m_nPolyKind, WXPOLY_LINE);
  std::vector<POINT> pts = Points(pLine);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_PT(pts[0], L(300, 300));
  EXPECT_EQ(pts[1].x, L(1200, 0).x);
  EXPECT_EQ(pts[1].y, pts[0].y);  // horizontal
  EXPECT_EQ(GetCurrentToolId(), TOOL_LINE);
  Drag(L(300, 600), L(800, 1100));
  EXPECT_EQ(ObjectCount(), 3);
  EXPECT_EQ(GetCurrentToolId(), TOOL_LINE);
  EXPECT_EQ(UndoCount(), m_nSteps + 2);
}

// A double click with a shape tool and nothing selected makes the object
// fill the printable area and hands back to the select tool.
TEST_F(DrawToolTest, DoubleClickFillsPrintableArea) {
  m_pView->SelectObject(NULL, FALSE);
  Command(ID_TOOL_ELLIPSE);
  POINT p = L(700, 700);
  Down(p);
  Up(p);
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
  Mouse(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
  Up(p);
  ASSERT_EQ(ObjectCount(), 2);
  RECT rcPrint;
  m_pDoc->GetLayoutRect(NULL, &rcPrint, TRUE);
  EXPECT_TRUE(::EqualRect(&rcPrint, &Newest()->m_rect));
  EXPECT_EQ(((CRectObj*)Newest())->m_nShape, WXRECT_ELLIPSE);
  EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
  EXPECT_EQ(UndoCount(), m_nSteps + 1);
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

// A polygon is placed click by click (the rubber-band point follows the
// pointer between clicks) and closes on its first point.
TEST_F(DrawToolTest, PolygonClosesOnItsFirstPoint) {
  Command(ID_TOOL_POLYGON);
  POINT a = L(300, 300), b = L(1200, 300), c = L(800, 900);
  Down(a);
  Up(a);
  EXPECT_EQ(::GetCapture(), m_pView->m_hWnd);  // waits for the next point
  Move(b);
  Down(b);
  Up(b);
  Move(c);
  Down(c);
  Up(c);
  Move(a);
  Down(a);
  Up(a);
  ASSERT_EQ(ObjectCount(), 2);
  ASSERT_TRUE(Newest()->IsKindOf(RUNTIME_CLASS(CPolyObj)));
  CPolyObj* pPoly = (CPolyObj*)Newest();
  EXPECT_EQ(pPoly->m_nPolyKind, WXPOLY_POLYGON);
  std::vector<POINT> pts = Points(pPoly);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_PT(pts[0], a);
  EXPECT_PT(pts[1], b);
  EXPECT_PT(pts[2], c);
  EXPECT_EQ(CEditTool::s_rec.pPolyline, (CWxObj*)NULL);
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
  EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
  EXPECT_EQ(UndoCount(), m_nSteps + 1);
}

// The right button takes the last placed point back (it follows the pointer
// again); with two points or fewer it deletes the polygon, leaving no
// object and no undo step.
TEST_F(DrawToolTest, RightClickTakesPointsBackAndDeletes) {
  Command(ID_TOOL_POLYGON);
  POINT a = L(300, 300), b = L(1200, 300), c = L(800, 900);
  Down(a);
  Up(a);
  Move(b);
  Down(b);
  Up(b);
  Move(c);
  Mouse(WM_RBUTTONDOWN, c, MK_RBUTTON);
  ASSERT_EQ(ObjectCount(), 2);
  CPolyObj* pPoly = (CPolyObj*)Newest();
  std::vector<POINT> pts = Points(pPoly);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_PT(pts[0], a);
  EXPECT_PT(pts[1], c);  // b was taken back and follows the pointer
  EXPECT_EQ(::GetCapture(), m_pView->m_hWnd);
  Mouse(WM_RBUTTONDOWN, c, MK_RBUTTON);
  EXPECT_EQ(ObjectCount(), 1);
  EXPECT_EQ(UndoCount(), m_nSteps);
  EXPECT_EQ(CEditTool::s_rec.pPolyline, (CWxObj*)NULL);
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
}

// Freehand strokes: a stroke of two points becomes a straight line, a
// longer one stays an open polyline, a click makes nothing; the tool stays
// current although it was chosen once. A polygon finished by a double click
// after one more point is a line too.
TEST_F(DrawToolTest, FreehandStrokesAndDoubleClickFinish) {
  Command(ID_TOOL_FREEHAND);
  Drag(L(300, 300), L(900, 700));
  ASSERT_EQ(ObjectCount(), 2);
  CPolyObj* pStroke = (CPolyObj*)Newest();
  EXPECT_EQ(pStroke->m_nPolyKind, WXPOLY_LINE);
  std::vector<POINT> pts = Points(pStroke);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_PT(pts[0], L(300, 300));
  EXPECT_PT(pts[1], L(900, 700));
  EXPECT_EQ(GetCurrentToolId(), TOOL_FREEHAND);
  Down(L(300, 900));
  Move(L(700, 1000), MK_LBUTTON);
  Move(L(1100, 900), MK_LBUTTON);
  Move(L(1500, 1100), MK_LBUTTON);
  Up(L(1500, 1100));
  ASSERT_EQ(ObjectCount(), 3);
  pStroke = (CPolyObj*)Newest();
  EXPECT_EQ(pStroke->m_nPolyKind, WXPOLY_POLYLINE);
  EXPECT_EQ(pStroke->m_nPoints, 4);
  EXPECT_EQ(GetCurrentToolId(), TOOL_FREEHAND);
  Down(L(2000, 300));
  Up(L(2000, 300));
  EXPECT_EQ(ObjectCount(), 3);
  EXPECT_EQ(UndoCount(), m_nSteps + 2);
  // Polygon: one click, then a double click at the second point.
  Command(ID_TOOL_POLYGON);
  POINT a = L(300, 1200), b = L(900, 1300);
  Down(a);
  Up(a);
  Move(b);
  Down(b);
  Up(b);
  Mouse(WM_LBUTTONDBLCLK, b, MK_LBUTTON);
  Up(b);
  ASSERT_EQ(ObjectCount(), 4);
  CPolyObj* pLine = (CPolyObj*)Newest();
  EXPECT_EQ(pLine->m_nPolyKind, WXPOLY_LINE);
  pts = Points(pLine);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_PT(pts[1], b);
  EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

// Choosing another tool while a polygon is placed leaves the polygon as it
// is and forgets it; a shape drag cancelled by the right button makes
// nothing.
TEST_F(DrawToolTest, CancelKeepsPolygonAndDropsShape) {
  Command(ID_TOOL_POLYGON);
  Down(L(300, 300));
  Up(L(300, 300));
  Move(L(900, 300));
  Down(L(900, 300));
  Up(L(900, 300));
  Command(ID_TOOL_RECT);
  EXPECT_EQ(CEditTool::s_rec.pPolyline, (CWxObj*)NULL);
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
  EXPECT_EQ(ObjectCount(), 2);
  int nSteps = UndoCount();
  Down(L(1000, 800));
  Move(L(1500, 1200), MK_LBUTTON);
  Mouse(WM_RBUTTONDOWN, L(1500, 1200), MK_RBUTTON | MK_LBUTTON);
  EXPECT_EQ(ObjectCount(), 2);
  EXPECT_EQ(UndoCount(), nSteps);
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

// A polygon that undo takes away while it is being placed is forgotten:
// the pointer moves on without touching it and the next click starts a new
// one.
TEST_F(DrawToolTest, PolygonTakenAwayByUndoIsForgotten) {
  Command(ID_TOOL_POLYGON);
  Down(L(300, 300));
  Up(L(300, 300));
  Move(L(900, 300));
  Down(L(900, 300));
  Up(L(900, 300));
  ASSERT_EQ(ObjectCount(), 2);
  m_pView->SelectObject(NULL, FALSE);
  m_pDoc->GetCurrentPage()->m_undo.Undo(1);
  ASSERT_EQ(ObjectCount(), 1);
  Move(L(900, 900));
  EXPECT_EQ(CEditTool::s_rec.pPolyline, (CWxObj*)NULL);
  Down(L(1500, 500));
  Up(L(1500, 500));
  EXPECT_EQ(ObjectCount(), 2);
  EXPECT_EQ(CEditTool::s_rec.pPolyline, Newest());
}

}  // namespace
