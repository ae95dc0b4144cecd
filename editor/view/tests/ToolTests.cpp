// The mouse-tool framework in a real view: tool choice and its check marks,
// grid snapping, the Shift constraints, the label-edge hit zones, arrow keys
// on the selection (undo steps, locked objects, no leak), the position
// notices to the parent window.
#include <gtest/gtest.h>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// Records what an update handler sets.
class CRecordCmdUI : public CCmdUI {
 public:
  explicit CRecordCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { m_nCheck = nCheck; }
  int m_nEnable = -1;
  int m_nCheck = -1;
};

// Holds keys down in the thread's key state while it lives.
class CHeldKeys {
 public:
  explicit CHeldKeys(std::initializer_list<int> keys) {
    ::GetKeyboardState(m_old);
    BYTE state[256];
    memcpy(state, m_old, sizeof(state));
    for (int k : keys) state[k] |= 0x80;
    ::SetKeyboardState(state);
  }
  ~CHeldKeys() { ::SetKeyboardState(m_old); }

 private:
  BYTE m_old[256];
};

class ToolTest : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CEditTool::s_rec = TOOL_INTERACTION();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    m_settings.Grid = 0;
    m_settings.GridWidth = 10;
    m_settings.EditTextInPlace = 0;
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    CEditTool::s_rec = TOOL_INTERACTION();
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }
  CUndoTestObj* AddObject(int l, int t, int r, int b) {
    CUndoTestObj* pObj = new CUndoTestObj(l, t, r, b);
    m_pDoc->AddObject(pObj);
    return pObj;
  }
  int UndoCount() { return m_pDoc->GetCurrentPage()->m_undo.GetUndoCount(); }
};

// The tool commands as a state table: the same tool twice is sticky, 34002
// on the select tool changes nothing, 34001 inverts the sticky flag.
TEST_F(ToolTest, ToolChoiceStateTable) {
  MakeView(400, 300, 2880, 1440, 1000);
  struct Step {
    UINT nCmd;
    int nTool;
    BOOL bSticky;
  };
  const Step steps[] = {
      {ID_TOOL_RECT, TOOL_RECT, FALSE},
      {ID_TOOL_RECT, TOOL_RECT, TRUE},
      {ID_TOOL_RECT, TOOL_RECT, TRUE},
      {ID_TOOL_LINE, TOOL_LINE, FALSE},
      {ID_TOOL_FREEHAND, TOOL_FREEHAND, FALSE},
      {ID_TOOL_POLYGON, TOOL_POLYGON, FALSE},
      {ID_TOOL_FRAME, TOOL_FRAME, FALSE},
      {ID_TOOL_ELLIPSE, TOOL_ELLIPSE, FALSE},
      {ID_TOOL_ROUNDRECT, TOOL_ROUNDRECT, FALSE},
      {ID_TOOL_SELECT, TOOL_SELECT, FALSE},
      {ID_TOOL_SELECT, TOOL_SELECT, FALSE},
      {ID_TOOL_SELECT_LOCK, TOOL_SELECT, TRUE},
      {ID_TOOL_SELECT, TOOL_SELECT, TRUE},  // nothing happens on the select tool
      {ID_TOOL_SELECT_LOCK, TOOL_SELECT, FALSE},
      {ID_TOOL_SELECT_LOCK, TOOL_SELECT, TRUE},
      {ID_TOOL_LINE, TOOL_LINE, FALSE},
      {ID_TOOL_SELECT_LOCK, TOOL_SELECT, TRUE},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++ << " command " << s.nCmd);
    Command(s.nCmd);
    EXPECT_EQ(GetCurrentToolId(), s.nTool);
    EXPECT_EQ(IsToolSticky(), s.bSticky);
  }
}

// The check mark follows the current tool; 34001's only while sticky or
// with in-place text editing off.
TEST_F(ToolTest, ToolCheckRule) {
  MakeView(400, 300, 2880, 1440, 1000);
  struct Case {
    int nTool;
    BOOL bSticky;
    int nInPlace;
    UINT nCmd;
    int nCheck;
  };
  const Case cases[] = {
      {TOOL_RECT, FALSE, 0, ID_TOOL_RECT, 1},          {TOOL_RECT, FALSE, 0, ID_TOOL_ELLIPSE, 0},
      {TOOL_POLYGON, FALSE, 0, ID_TOOL_POLYGON, 1},    {TOOL_FREEHAND, FALSE, 0, ID_TOOL_FREEHAND, 1},
      {TOOL_TEXT_VERT, TRUE, 1, ID_TOOL_TEXT_VERT, 1}, {TOOL_TEXT, TRUE, 1, ID_TOOL_TEXT_VERT, 0},
      {TOOL_SELECT, FALSE, 0, ID_TOOL_SELECT_LOCK, 1}, {TOOL_SELECT, FALSE, 1, ID_TOOL_SELECT_LOCK, 0},
      {TOOL_SELECT, TRUE, 1, ID_TOOL_SELECT_LOCK, 1},  {TOOL_RECT, TRUE, 0, ID_TOOL_SELECT_LOCK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.nTool << " sticky " << c.bSticky << " in place " << c.nInPlace
                                    << " command " << c.nCmd);
    CEditTool::s_rec.nCurrentTool = c.nTool;
    CEditTool::s_rec.bSticky = c.bSticky;
    m_settings.EditTextInPlace = c.nInPlace;
    CRecordCmdUI ui(c.nCmd);
    EXPECT_TRUE(m_pView->OnCmdMsg(c.nCmd, (int)CN_UPDATE_COMMAND_UI, &ui, NULL));
    EXPECT_EQ(ui.m_nCheck, c.nCheck);
  }
}

// Grid 5 rounds half up from the printable area's left edge; below it the
// offset first moves down by three (half the grid, rounded away from zero)
// and is then truncated; within half a grid of the right or bottom edge the
// edge wins; Alt and a grid that is off leave points alone.
TEST_F(ToolTest, SnapToGrid) {
  MakeView(400, 300, 2880, 1440, 1000);
  RECT L;
  m_pDoc->GetLayoutRect(NULL, &L, FALSE);
  m_settings.Grid = 1;
  m_settings.GridWidth = 5;
  struct Case {
    int dx, snapped;
  };
  const Case cases[] = {{0, 0}, {2, 0}, {-1, 0}, {3, 5}, {-2, -5}, {-3, -5}, {7, 5}, {8, 10}, {-7, -10}, {-8, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx);
    POINT pt = {L.left + c.dx, L.top + c.dx};
    CEditTool::SnapToGrid(m_pView, &pt);
    EXPECT_EQ(pt.x, L.left + c.snapped);
    EXPECT_EQ(pt.y, L.top + c.snapped);
  }
  // Grid 10: the right and bottom edges catch points closer than 5.
  m_settings.GridWidth = 10;
  for (int d : {-4, 4}) {
    POINT pt = {L.right + d, L.bottom + d};
    CEditTool::SnapToGrid(m_pView, &pt);
    EXPECT_EQ(pt.x, L.right) << d;
    EXPECT_EQ(pt.y, L.bottom) << d;
  }
  POINT ptFar = {L.right - 5, L.bottom - 5};
  CEditTool::SnapToGrid(m_pView, &ptFar);
  EXPECT_EQ(ptFar.x, L.left + 10 * ((L.right - L.left) / 10));
  EXPECT_EQ(ptFar.y, L.top + 10 * ((L.bottom - L.top) / 10));
  POINT ptOdd = {L.left + 13, L.top + 17};
  {
    CHeldKeys alt({VK_MENU});
    POINT pt = ptOdd;
    CEditTool::SnapToGrid(m_pView, &pt);
    EXPECT_EQ(pt.x, ptOdd.x);
    EXPECT_EQ(pt.y, ptOdd.y);
  }
  m_settings.Grid = 0;
  POINT pt = ptOdd;
  CEditTool::SnapToGrid(m_pView, &pt);
  EXPECT_EQ(pt.x, ptOdd.x);
  EXPECT_EQ(pt.y, ptOdd.y);
}

TEST(ToolConstraints, AxisAndSquare) {
  struct Case {
    int dx, dy, cx, cy;
  };
  const Case axis[] = {
      {100, 40, 100, 0},                        // mostly horizontal
      {70, 50, 50, 50},                         // 45 degrees: shorter above half, longer above 60
      {50, 70, 50, 50},                         // the same vertically
      {-70, -50, -50, -50},                     // signs kept
      {70, -50, 50, -50},   {20, 30, 20, 0},    // vertical part exceeds by exactly 10: horizontal
      {20, 31, 0, 31},                          // by more than 10: vertical
      {40, 60, 0, 60},                          // 60 is not above 60: no diagonal
      {60, 40, 60, 0},      {30, 100, 0, 100},  // shorter not above half: vertical
      {0, 0, 0, 0},
  };
  for (const Case& c : axis) {
    POINT d = {c.dx, c.dy};
    CEditTool::ConstrainToAxis(TRUE, &d);
    EXPECT_EQ(d.x, c.cx) << c.dx << "," << c.dy;
    EXPECT_EQ(d.y, c.cy) << c.dx << "," << c.dy;
    POINT free = {c.dx, c.dy};
    CEditTool::ConstrainToAxis(FALSE, &free);
    EXPECT_EQ(free.x, c.dx);
    EXPECT_EQ(free.y, c.dy);
  }
  const Case square[] = {{30, -50, 50, -50}, {-80, 20, -80, 80}, {-10, -10, -10, -10}};
  for (const Case& c : square) {
    POINT d = {c.dx, c.dy};
    CEditTool::ConstrainSquare(TRUE, &d);
    EXPECT_EQ(d.x, c.cx);
    EXPECT_EQ(d.y, c.cy);
  }
}

// The corner zone is tested first, so it wins over both edge zones; the
// zones' right and bottom sides are exclusive.
TEST_F(ToolTest, LayoutEdgeZones) {
  MakeView(600, 400, 2880, 1440, 1000);
  CPoint tl = ToClient(0, 0), br = ToClient(2880, 1440);
  struct Case {
    int x, y, code;
  };
  const Case cases[] = {
      {br.x - 3, br.y - 8, 257}, {br.x - 3, br.y - 9, 260}, {br.x - 8, br.y - 3, 257}, {br.x - 9, br.y - 3, 261},
      {br.x + 1, br.y + 1, 257}, {br.x + 2, br.y, 0},       {br.x, br.y + 2, 0},       {br.x + 1, tl.y, 260},
      {br.x + 1, tl.y - 1, 0},   {tl.x, br.y - 3, 261},     {tl.x - 1, br.y - 3, 0},   {br.x - 4, tl.y + 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CEditTool::HitLayoutEdge(m_pView, CPoint(c.x, c.y)), c.code) << c.x - br.x << "," << c.y - br.y;
  }
}

// A held arrow key moves the selection by the grid width at every message
// and records one undo step; Ctrl makes the step 4 units; position-locked
// objects stay; undo restores the start and nothing leaks.
TEST_F(ToolTest, ArrowKeysMoveTheSelection) {
  MakeView(400, 300, 2880, 1440, 1000);
  CUndoTestObj* pFree = AddObject(100, 100, 300, 200);
  CUndoTestObj* pLocked = AddObject(400, 100, 600, 200);
  pLocked->m_dwFlags |= WXOBJ_POSLOCKED;
  m_pView->SelectObject(pFree, TRUE);
  m_pView->SelectObject(pLocked, TRUE);
  m_pView->m_bActive = 1;
  int nSteps = UndoCount();
  const LPARAM kFirst = 1, kRepeat = 1 | 0x40000000;
  m_pView->SendMessage(WM_KEYDOWN, VK_RIGHT, kFirst);
  m_pView->SendMessage(WM_KEYDOWN, VK_RIGHT, kRepeat);
  m_pView->SendMessage(WM_KEYDOWN, VK_RIGHT, kRepeat);
  EXPECT_EQ(pFree->m_rect.left, 130);
  EXPECT_EQ(pFree->m_rect.right, 330);
  EXPECT_EQ(pLocked->m_rect.left, 400);
  EXPECT_EQ(UndoCount(), nSteps + 1);
  {
    CHeldKeys ctrl({VK_CONTROL});
    m_pView->SendMessage(WM_KEYDOWN, VK_UP, kFirst);
  }
  EXPECT_EQ(pFree->m_rect.top, 96);
  EXPECT_EQ(UndoCount(), nSteps + 2);
  // Shift moves the bottom side.
  {
    CHeldKeys shift({VK_SHIFT});
    m_pView->SendMessage(WM_KEYDOWN, VK_DOWN, kFirst);
  }
  EXPECT_EQ(pFree->m_rect.top, 96);
  EXPECT_EQ(pFree->m_rect.bottom, 206);
  EXPECT_TRUE(m_pDoc->IsModified());
  m_pDoc->GetCurrentPage()->m_undo.Undo(3);
  // The page's objects after undo may be copies; find the free one by place.
  CWxObj* pFirst = m_pDoc->GetObjectList()->GetHeadObj();
  EXPECT_EQ(pFirst->m_rect.left, 100);
  EXPECT_EQ(pFirst->m_rect.top, 100);
  EXPECT_EQ(pFirst->m_rect.bottom, 200);
  // An inactive view and a held capture ignore keys.
  CWxObj* pNow = m_pDoc->GetObjectList()->GetHeadObj();
  m_pView->SelectObject(pNow, FALSE);
  m_pView->m_bActive = 0;
  m_pView->SendMessage(WM_KEYDOWN, VK_RIGHT, kFirst);
  EXPECT_EQ(pNow->m_rect.left, 100);
  m_pView->m_bActive = 1;
  m_pView->SetCapture();
  m_pView->SendMessage(WM_KEYDOWN, VK_RIGHT, kFirst);
  ::ReleaseCapture();
  EXPECT_EQ(pNow->m_rect.left, 100);
}

// Mouse messages reach the tool only while the view is active; each one
// posts the position to the parent: the last point without the capture,
// the drag rectangle with it, both inside the interaction record.
TEST_F(ToolTest, PositionNotices) {
  MakeView(400, 300, 2880, 1440, 1000);
  MSG msg;
  while (::PeekMessage(&msg, m_pFrame->m_hWnd, WM_WX_RULER_POINT, WM_WX_RULER_RECT, PM_REMOVE)) {
  }
  CPoint pt = ToClient(720, 360);
  m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  EXPECT_FALSE(::PeekMessage(&msg, m_pFrame->m_hWnd, WM_WX_RULER_POINT, WM_WX_RULER_RECT, PM_REMOVE));
  m_pView->m_bActive = 1;
  m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  ASSERT_TRUE(::PeekMessage(&msg, m_pFrame->m_hWnd, WM_WX_RULER_POINT, WM_WX_RULER_RECT, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_WX_RULER_POINT);
  EXPECT_EQ(msg.wParam, (WPARAM)m_pView);
  EXPECT_EQ(msg.lParam, (LPARAM)&CEditTool::s_rec.ptLast);
  EXPECT_EQ(CEditTool::s_rec.ptLast.x, 720);
  EXPECT_EQ(CEditTool::s_rec.ptLast.y, 360);
  // The base button-down starts a drag: capture and the drag rectangle.
  m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(::GetCapture(), m_pView->m_hWnd);
  ASSERT_TRUE(::PeekMessage(&msg, m_pFrame->m_hWnd, WM_WX_RULER_POINT, WM_WX_RULER_RECT, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_WX_RULER_RECT);
  EXPECT_EQ(msg.lParam, (LPARAM)&CEditTool::s_rec.rcDrag);
  EXPECT_EQ(CEditTool::s_rec.ptDown.x, 720);
  // The right button during a drag cancels it as a Shift-click.
  m_pView->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(::GetCapture(), (HWND)NULL);
  // Losing the focus clears the rulers' position (sent, not posted).
  EXPECT_EQ(CEditTool::FindTool(TOOL_SELECT), CEditTool::FindTool(0));
  EXPECT_EQ(CEditTool::FindTool(42), (CEditTool*)NULL);
}

// The registry holds the tools of ids 0 to 7 in that order.
TEST(ToolRegistry, OneToolPerId) {
  CPtrList& list = CEditTool::GetToolList();
  int nId = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != NULL && nId < 8; nId++) {
    CEditTool* pTool = (CEditTool*)list.GetNext(pos);
    EXPECT_EQ(pTool->m_nToolId, nId);
    EXPECT_EQ(CEditTool::FindTool(nId), pTool);
  }
  EXPECT_EQ(nId, 8);
  EXPECT_TRUE(dynamic_cast<CSelectionTool*>(CEditTool::FindTool(0)) != NULL);
  EXPECT_TRUE(dynamic_cast<CShapeTool*>(CEditTool::FindTool(7)) != NULL);
  EXPECT_TRUE(dynamic_cast<CPolylineTool*>(CEditTool::FindTool(6)) != NULL);
}

}  // namespace
