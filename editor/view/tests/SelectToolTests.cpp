// The selection tool driven by synthesised mouse messages in a real view:
// net selection, moving (grid, axis lock, duplicate), clicks through a
// stack, resizing by every handle, the label's edges and cut lines, drops
// onto placeholders and onto the object dock. Counted objects prove that
// nothing leaks and nothing is deleted twice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/document/DocServices.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/shapes/Cutline.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/SelectRecords.h"
#include "editor/view/tests/GestureFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// A counted object that stands for a picture (content class 85) and
// records activations, which it refuses like a cancelled dialog.
class CPictureLike : public CUndoTestObj {
 public:
  CPictureLike(int l, int t, int r, int b) : CUndoTestObj(l, t, r, b) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 22) return 85;
    return CUndoTestObj::QueryInfo(nCode, lParam, pOut);
  }
  BOOL Activate() override {
    ++m_nActivated;
    return FALSE;
  }
  BOOL EditProperties() override { return m_bDialogOk; }
  int m_nActivated = 0;
  BOOL m_bDialogOk = FALSE;
};

// A table of two cells side by side (ids 1024 and 1025); it owns the
// objects of its cells. Its inner handles (mode 2) are its cells.
class CCellTable : public CUndoTestObj {
 public:
  CCellTable(int l, int t, int r, int b) : CUndoTestObj(l, t, r, b, 7) {}
  ~CCellTable() override {
    for (CWxObj*& p : m_cells)
      if (p != NULL) p->Delete();
  }
  int CellAt(POINT pt) const {
    if (!::PtInRect(&m_rect, pt)) return 0;
    return pt.x < (m_rect.left + m_rect.right) / 2 ? 1024 : 1025;
  }
  CWxObj*& Slot(int nCell) { return m_cells[nCell == 1025 ? 1 : 0]; }
  int HitTest(POINT pt, CView* pView, int nMode) override {
    return nMode == 2 ? CellAt(pt) : CUndoTestObj::HitTest(pt, pView, nMode);
  }
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 24) return 1;
    if (nCode == 20) {
      int nCell = HIWORD(lParam);
      if (nCell != 1024 && nCell != 1025) return 0;
      CWxObj* pContent = Slot(nCell);
      if (LOWORD(lParam) == 1 && pOut != NULL) *(CWxObj**)pOut = pContent;
      return pContent != NULL;
    }
    return CUndoTestObj::QueryInfo(nCode, lParam, pOut);
  }
  CWxObj* m_cells[2] = {NULL, NULL};
};

class CCellTables : public CObjectKindServices, public CTableCellServices {
 public:
  static CCellTable* AsTable(CWxObj* p) { return ((CUndoTestObj*)p)->m_nTag == 7 ? (CCellTable*)p : NULL; }
  BOOL GetCellObjects(CWxObj* pObj, CWxObjList& cells) override {
    CCellTable* pTable = AsTable(pObj);
    if (pTable == NULL) return FALSE;
    for (CWxObj* p : pTable->m_cells)
      if (p != NULL) cells.AddTail(p);
    return TRUE;
  }
  BOOL ValidateFont(CWxObj*) override { return FALSE; }
  BOOL SelectFallbackFont(CWxObj*) override { return FALSE; }
  void GetCellRangeRect(CWxObj*, int, int, RECT* pRect) override { ::SetRectEmpty(pRect); }
  int CountCellsInRange(CWxObj*, int, int) override { return 0; }
  int NormaliseCellId(CWxObj*, int nId) override { return nId; }
  void DrawCellRange(CWxObj*, CDC*, int, int) override {}
  CWxObj* GetTextObjectAt(CWxObj*, POINT, CView*) override { return NULL; }
  void PlaceInSelectedCell(CWxObj* pTable, CWxObj* pObj, CSelectTable* pSel) override {
    CWxObj*& slot = AsTable(pTable)->Slot(pSel->m_nFirst);
    if (slot != NULL) slot->Delete();
    slot = pObj;
  }
  CWxObj* TakeCellObject(CWxObj* pTable, int nCell, BOOL bKeepCell) override {
    CWxObj*& slot = AsTable(pTable)->Slot(nCell);
    if (slot == NULL) return NULL;
    CWxObj* pCopy = slot->Clone();
    if (!bKeepCell) {
      slot->Delete();
      slot = NULL;
    }
    return pCopy;
  }
};

class SelectToolTest : public GestureTest {
 protected:
  POINT Center(CWxObj* p) {
    POINT pt = {(p->m_rect.left + p->m_rect.right) / 2, (p->m_rect.top + p->m_rect.bottom) / 2};
    return pt;
  }
  // Client-pixel gestures (for the label's edges, which are found in pixels).
  void MouseAt(UINT nMsg, CPoint pt, UINT nFlags) { m_pView->SendMessage(nMsg, nFlags, MAKELPARAM(pt.x, pt.y)); }
  void DragPixels(CPoint a, CPoint b, UINT f = 0) {
    MouseAt(WM_LBUTTONDOWN, a, f | MK_LBUTTON);
    MouseAt(WM_MOUSEMOVE, b, f | MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, b, f);
  }
  POINT ClientToLayout(CPoint pt) {
    POINT p = pt;
    m_pView->ClientToLayout(&p);
    return p;
  }
};

// Text objects read their fonts from the test profile.
struct CTextProfile : public EdProfileTest {
  void TestBody() override {}
  using EdProfileTest::SetUp;
  using EdProfileTest::TearDown;
};

class SelectTextDropTest : public SelectToolTest {
 protected:
  void SetUp() override {
    SelectToolTest::SetUp();
    m_profile.SetUp();
  }
  void TearDown() override {
    SelectToolTest::TearDown();
    m_profile.TearDown();
  }
  CTextProfile m_profile;
};

// Only objects wholly inside the net are taken; Shift adds, Ctrl toggles;
// a press on a position-locked object starts a net instead of a move.
TEST_F(SelectToolTest, NetSelect) {
  CUndoTestObj* pInside = AddObject(300, 300, 600, 500);
  CUndoTestObj* pPartly = AddObject(900, 300, 1300, 500);
  CUndoTestObj* pFar = AddObject(1500, 900, 1800, 1100);
  Drag(L(200, 200), L(1000, 800));
  EXPECT_EQ(m_pView->m_selection.GetCount(), 1);
  EXPECT_TRUE(Selected(pInside));
  EXPECT_EQ(CEditTool::s_rec.nSelState, SELSTATE_NET);
  // Replace by a net around the far one, then add with Shift.
  Drag(L(1400, 800), L(1900, 1200));
  EXPECT_TRUE(Selected(pFar));
  EXPECT_FALSE(Selected(pInside));
  Drag(L(200, 200), L(1000, 800), MK_SHIFT);
  EXPECT_TRUE(Selected(pFar));
  EXPECT_TRUE(Selected(pInside));
  EXPECT_FALSE(Selected(pPartly));
  // Ctrl toggles what lies inside.
  Drag(L(200, 200), L(1400, 800), MK_CONTROL);
  EXPECT_FALSE(Selected(pInside));
  EXPECT_TRUE(Selected(pPartly));
  EXPECT_TRUE(Selected(pFar));
  // A click on empty ground clears, with Shift it keeps.
  Click(L(2500, 200), MK_SHIFT);
  EXPECT_EQ(m_pView->m_selection.GetCount(), 2);
  Click(L(2500, 200));
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
  // Locked: the press starts a net; the locked object stays put.
  CUndoTestObj* pLocked = AddObject(100, 100, 250, 250);
  pLocked->m_dwFlags |= WXOBJ_POSLOCKED;
  RECT rcLocked = pLocked->m_rect;
  Drag(L(150, 150), L(700, 700));
  EXPECT_EQ(CEditTool::s_rec.nSelState, SELSTATE_NET);
  EXPECT_TRUE(::EqualRect(&rcLocked, &pLocked->m_rect));
  EXPECT_TRUE(Selected(pInside));
  EXPECT_FALSE(Selected(pLocked));
  EXPECT_EQ(UndoCount(), 0);
}

// A move lands the selection's bounds with their top-left corner on the
// grid, in one step 1210; Shift locks the axis; Ctrl duplicates in one step
// 1200 and leaves the original where it was; undo restores both.
TEST_F(SelectToolTest, MoveSnapsLocksAndDuplicates) {
  RECT L0;
  m_pDoc->GetLayoutRect(NULL, &L0, FALSE);
  m_settings.Grid = 1;
  m_settings.GridWidth = 60;
  CUndoTestObj* pA = AddObject(L0.left + 613, L0.top + 317, L0.left + 913, L0.top + 517);
  CUndoTestObj* pB = AddObject(L0.left + 1013, L0.top + 417, L0.left + 1213, L0.top + 617);
  m_pView->SelectObject(pA, FALSE);
  m_pView->SelectObject(pB, TRUE);
  Drag(Center(pA), {Center(pA).x + 250, Center(pA).y + 130});
  EXPECT_EQ(((pA->m_rect.left - L0.left) % 60 + 60) % 60, 0) << pA->m_rect.left - L0.left;
  EXPECT_EQ(((pA->m_rect.top - L0.top) % 60 + 60) % 60, 0) << pA->m_rect.top - L0.top;
  EXPECT_NEAR(pA->m_rect.left - (L0.left + 613), 250, 60);
  EXPECT_NEAR(pA->m_rect.top - (L0.top + 317), 130, 60);
  // Both moved together.
  EXPECT_EQ(pB->m_rect.left - pA->m_rect.left, 400);
  EXPECT_EQ(pB->m_rect.top - pA->m_rect.top, 100);
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1210);

  // Shift: a mostly horizontal drag keeps the vertical position.
  m_settings.Grid = 0;
  RECT rcA = pA->m_rect;
  Drag(Center(pA), {Center(pA).x + 400, Center(pA).y + 90}, MK_SHIFT);
  EXPECT_EQ(pA->m_rect.top, rcA.top);
  EXPECT_NEAR(pA->m_rect.left - rcA.left, 400, 8);

  // Ctrl: copies move, the originals stay, one step.
  rcA = pA->m_rect;
  RECT rcB = pB->m_rect;
  int nSteps = UndoCount();
  Drag(Center(pA), {Center(pA).x + 300, Center(pA).y + 300}, MK_CONTROL);
  ASSERT_EQ(ObjectCount(), 4);
  EXPECT_TRUE(::EqualRect(&rcA, &pA->m_rect));
  EXPECT_TRUE(::EqualRect(&rcB, &pB->m_rect));
  EXPECT_EQ(m_pView->m_selection.GetCount(), 2);
  EXPECT_FALSE(Selected(pA));
  CWxObj* pCopy = m_pView->m_selection.GetHeadObj();
  EXPECT_NEAR(pCopy->m_rect.left - rcA.left, 300, 8);
  EXPECT_EQ(UndoCount(), nSteps + 1);
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1200);
  m_pView->SelectObject(NULL, FALSE);
  m_pDoc->GetCurrentPage()->m_undo.Undo(1);
  EXPECT_EQ(ObjectCount(), 2);
}

// Each click on a stack selects the next object below the selected one and
// wraps to the top; a double click takes that step back. A refused
// activation leaves no undo step.
TEST_F(SelectToolTest, ClickCyclesThroughStack) {
  CPictureLike* pBottom = new CPictureLike(500, 400, 1000, 800);
  CPictureLike* pMiddle = new CPictureLike(550, 450, 1050, 850);
  CPictureLike* pTop = new CPictureLike(600, 500, 1100, 900);
  m_pDoc->AddObject(pBottom);
  m_pDoc->AddObject(pMiddle);
  m_pDoc->AddObject(pTop);
  POINT p = L(800, 700);
  CWxObj* const order[] = {pTop, pMiddle, pBottom, pTop, pMiddle};
  for (CWxObj* pWant : order) {
    Click(p);
    ASSERT_EQ(m_pView->m_selection.GetCount(), 1);
    EXPECT_EQ(m_pView->m_selection.GetHeadObj(), pWant);
  }
  // The first click of a double click moves on to the bottom one; the
  // double click goes back to the middle one and activates it.
  Click(p);
  EXPECT_EQ(m_pView->m_selection.GetHeadObj(), pBottom);
  Mouse(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
  Up(p);
  ASSERT_EQ(m_pView->m_selection.GetCount(), 1);
  EXPECT_EQ(m_pView->m_selection.GetHeadObj(), pMiddle);
  EXPECT_EQ(pMiddle->m_nActivated, 1);
  EXPECT_EQ(UndoCount(), 0);
  // Shift with a double click deselects.
  Mouse(WM_LBUTTONDBLCLK, p, MK_LBUTTON | MK_SHIFT);
  Up(p, MK_SHIFT);
  EXPECT_FALSE(Selected(pTop));
}

// A double click on empty ground asks for the page set-up at the label's
// edge, the background inside the label and the label properties outside
// it. The property command keeps its step only when the dialog is
// confirmed.
TEST_F(SelectToolTest, DoubleClickCommandsAndProperties) {
  CPoint br = ToClient(2880, 1440);
  struct Case {
    CPoint pt;
    UINT nCmd;
  };
  const Case cases[] = {
      {CPoint(br.x - 1, br.y - 1), 57605}, {ToClient(1000, 700), 33205}, {CPoint(br.x + 20, 5), 33208}};
  MSG msg;
  while (::PeekMessage(&msg, m_pView->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.nCmd);
    MouseAt(WM_LBUTTONDBLCLK, c.pt, MK_LBUTTON);
    ASSERT_TRUE(::PeekMessage(&msg, m_pView->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), c.nCmd);
  }
  CPictureLike* pObj = new CPictureLike(500, 400, 1000, 800);
  m_pDoc->AddObject(pObj);
  m_pView->SelectObject(pObj, FALSE);
  m_pDoc->SetModifiedFlag(FALSE);
  pObj->m_bMerged = 1;
  Command(ID_OBJ_PROPERTIES);
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_EQ(pObj->m_bMerged, 1);
  pObj->m_bDialogOk = TRUE;
  Command(ID_OBJ_PROPERTIES3);
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1204);
  EXPECT_TRUE(m_pDoc->IsModified());
  // Edited by hand, the object drops its merged mark.
  EXPECT_EQ(pObj->m_bMerged, 0);
}

// Every handle of a single selected object moves its own edges to the
// pointer in one step 1213; Shift keeps the proportions of a corner drag.
TEST_F(SelectToolTest, ResizeByEachHandle) {
  CUndoTestObj* pObj = AddObject(600, 400, 1200, 800);
  struct Case {
    int nHandle;
    bool l, t, r, b;  // edges that follow the pointer
  };
  const Case cases[] = {{1, 1, 1, 0, 0}, {2, 0, 1, 0, 0}, {3, 0, 1, 1, 0}, {4, 1, 0, 0, 0},
                        {5, 0, 0, 1, 0}, {6, 1, 0, 0, 1}, {7, 0, 0, 0, 1}, {8, 0, 0, 1, 1}};
  int nSteps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.nHandle);
    RECT rcStart = {600, 400, 1200, 800};
    pObj->m_rect = rcStart;
    m_pView->SelectObject(pObj, FALSE);
    POINT h;
    pObj->GetHandlePoint(h, c.nHandle, 1);
    POINT to = L(h.x + 150, h.y + 120);
    Drag(h, {h.x + 150, h.y + 120});
    EXPECT_EQ(CEditTool::s_rec.nSelState, SELSTATE_RESIZE);
    EXPECT_EQ(CEditTool::s_rec.nHandle, c.nHandle);
    RECT want = rcStart;
    if (c.l) want.left = to.x;
    if (c.t) want.top = to.y;
    if (c.r) want.right = to.x;
    if (c.b) want.bottom = to.y;
    EXPECT_TRUE(::EqualRect(&want, &pObj->m_rect))
        << pObj->m_rect.left << "," << pObj->m_rect.top << "," << pObj->m_rect.right << "," << pObj->m_rect.bottom;
    EXPECT_EQ(UndoCount(), ++nSteps);
    EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1213);
  }
  // Shift on the bottom-right corner: width and height keep 3:2.
  RECT rcStart = {600, 400, 1200, 800};
  pObj->m_rect = rcStart;
  m_pView->SelectObject(pObj, FALSE);
  Drag({1200, 800}, {1500, 850}, MK_SHIFT);
  int w = pObj->m_rect.right - pObj->m_rect.left, hgt = pObj->m_rect.bottom - pObj->m_rect.top;
  EXPECT_GT(w, 600);
  EXPECT_NEAR(w * 2, hgt * 3, 6);
  // Undo returns the last start rectangle.
  m_pView->SelectObject(NULL, FALSE);
  m_pDoc->GetCurrentPage()->m_undo.Undo(1);
  CWxObj* pNow = m_pDoc->GetObjectList()->GetHeadObj();
  EXPECT_TRUE(::EqualRect(&rcStart, &pNow->m_rect));
}

// Dragging the label's bottom-right corner changes width and length
// together through the view's sheet message; the sheet's limits hold.
TEST_F(SelectToolTest, LabelCornerDrag) {
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  // Without a printer: an installed printer's media would take over the
  // label's size.
  pSheet->BindPrinter(NULL);
  ASSERT_EQ(2880, pSheet->m_nWidth);
  ASSERT_EQ(1440, pSheet->m_nLength);
  CPoint br = ToClient(2880, 1440);
  CPoint down(br.x - 1, br.y - 1);
  DragPixels(down, CPoint(down.x + 40, down.y + 24));
  EXPECT_EQ(CEditTool::s_rec.nSelState, SELSTATE_EDGE);
  POINT a = ClientToLayout(down), b = ClientToLayout(CPoint(down.x + 40, down.y + 24));
  EXPECT_EQ(pSheet->m_nWidth, 2880 + b.x - a.x);
  EXPECT_EQ(pSheet->m_nLength, 1440 + b.y - a.y);
  // Far out: the largest label; far in: the margins plus one unit.
  br = ToClient(pSheet->m_nWidth, pSheet->m_nLength);
  DragPixels(CPoint(br.x - 1, br.y - 1), CPoint(br.x + 6000, br.y + 6000));
  EXPECT_EQ(pSheet->m_nWidth, 28800);
  EXPECT_EQ(pSheet->m_nLength, 28800);
  br = ToClient(pSheet->m_nWidth, pSheet->m_nLength);
  DragPixels(CPoint(br.x - 1, br.y - 1), CPoint(-30000, -30000));
  const RECT& m = pSheet->m_rcMargins;
  EXPECT_EQ(pSheet->m_nWidth, m.left + m.right + 1);
  EXPECT_EQ(pSheet->m_nLength, m.top + m.bottom + 1);
}

// A user cut dragged along the label moves there; beyond its range it
// stops at the range's end.
TEST_F(SelectToolTest, CutLineDrag) {
  // Cut lines belong to tape labels.
  m_pDoc->GetCurrentSheet()->m_wKind = 0;
  CCutline& cuts = m_pDoc->GetCurrentPage()->m_cutlines;
  cuts.m_user.Add(720);
  cuts.Recalculate();
  ASSERT_EQ(cuts.GetUserCount(), 1);
  m_pDoc->SetModifiedFlag(FALSE);
  Drag(L(1000, 720), L(1000, 900));
  EXPECT_EQ(CEditTool::s_rec.nSelState, SELSTATE_CUTLINE);
  ASSERT_EQ(cuts.GetUserCount(), 1);
  EXPECT_EQ(cuts.GetUserPosition(0), L(1000, 900).y);
  EXPECT_TRUE(m_pDoc->IsModified());
  int lo = 0, hi = 0;
  cuts.GetCutSpan(&lo, &hi);
  int nFrom = cuts.GetUserPosition(0);
  CPoint ptFrom = ToClient(1000, nFrom);
  DragPixels(ptFrom, CPoint(ptFrom.x, ptFrom.y + 3000));
  EXPECT_EQ(cuts.GetUserPosition(0), hi);
  ptFrom = ToClient(1000, hi);
  DragPixels(ptFrom, CPoint(ptFrom.x, -3000));
  EXPECT_EQ(cuts.GetUserPosition(0), lo);
}

// The label document's own cut move: the cut at the first point goes to the
// second, the document is marked; no cut there, nothing happens.
TEST_F(SelectToolTest, LabelDocumentMovesCut) {
  CWeDoc* pLabel = new CWeDoc;
  ASSERT_TRUE(pLabel->OnNewDocument());
  SetPageSize(pLabel, 2880, 1440);
  pLabel->GetCurrentSheet()->m_wKind = 0;
  CCutline& cuts = pLabel->GetCurrentPage()->m_cutlines;
  cuts.m_user.Add(720);
  cuts.Recalculate();
  pLabel->SetModifiedFlag(FALSE);
  EXPECT_FALSE(pLabel->MoveCut(POINT{100, 300}, POINT{100, 900}));
  EXPECT_FALSE(pLabel->IsModified());
  EXPECT_TRUE(pLabel->MoveCut(POINT{100, 720}, POINT{100, 900}));
  EXPECT_EQ(cuts.GetUserPosition(0), 900);
  EXPECT_TRUE(pLabel->IsModified());
  pLabel->OnCloseDocument();
}

// A text dropped on a text placeholder gives it its characters and goes
// (stays with Ctrl); a picture dropped on it is only moved.
TEST_F(SelectTextDropTest, DropOntoTextPlaceholder) {
  CTextObj* pHolder = NULL;
  for (UINT nKeys : {0u, (UINT)MK_CONTROL}) {
    SCOPED_TRACE(testing::Message() << "keys " << nKeys);
    m_pView->SelectObject(NULL, FALSE);  // Ctrl would add to a selection
    int y = nKeys ? 800 : 200;
    pHolder = new CTextObj(RECT{1400, y, 2400, y + 500});
    pHolder->m_bPlaceholder = 1;
    m_pDoc->AddObject(pHolder);
    CTextObj* pText = new CTextObj(RECT{200, y, 800, y + 200});
    pText->SetText("Hello", 0);
    m_pDoc->AddObject(pText);
    int nSteps = UndoCount(), nObjects = ObjectCount();
    RECT rcHolder = pHolder->m_rect;
    Drag(Center(pText), Center(pHolder), nKeys);
    CString s;
    pHolder->GetText(s);
    EXPECT_STREQ((LPCSTR)s, "Hello");
    EXPECT_TRUE(::EqualRect(&rcHolder, &pHolder->m_rect));
    EXPECT_EQ(m_pView->m_selection.GetCount(), 1);
    EXPECT_TRUE(Selected(pHolder));
    EXPECT_EQ(UndoCount(), nSteps + 1);
    EXPECT_EQ(ObjectCount(), nKeys ? nObjects : nObjects - 1);
    if (nKeys) {
      EXPECT_EQ(pText->m_rect.left, 200);
    }
  }
  // A picture is not text: a plain move, the placeholder keeps its text.
  CPictureLike* pPicture = new CPictureLike(200, 900, 500, 1100);
  m_pDoc->AddObject(pPicture);
  POINT from = Center(pPicture), to = Center(pHolder);
  Drag(from, to);
  POINT a = L(from.x, from.y), b = L(to.x, to.y);
  EXPECT_EQ(pPicture->m_rect.left, 200 + b.x - a.x);
  EXPECT_EQ(ObjectCount(), 4);
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1210);
  CString s;
  pHolder->GetText(s);
  EXPECT_STREQ((LPCSTR)s, "Hello");
}

// With in-place text editing on, a press into a text object hands the
// gesture to the text tool; the locked select tool keeps it.
TEST_F(SelectTextDropTest, PressIntoTextStartsTextTool) {
  m_settings.EditTextInPlace = 1;
  CTextObj* pText = new CTextObj(RECT{200, 200, 1400, 600});
  pText->SetText("Hello", 0);
  m_pDoc->AddObject(pText);
  Command(ID_TOOL_SELECT_LOCK);
  ASSERT_TRUE(IsToolSticky());
  Click(Center(pText));
  EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
  EXPECT_TRUE(Selected(pText));
  Command(ID_TOOL_SELECT_LOCK);
  ASSERT_FALSE(IsToolSticky());
  m_pView->SelectObject(NULL, FALSE);
  Click(Center(pText));
  EXPECT_EQ(GetCurrentToolId(), TOOL_TEXT);
  EXPECT_EQ(m_pView->GetEditObject(), pText);
  Command(ID_TOOL_SELECT);
  m_pView->m_selText.Attach(NULL, NULL);
}

// Released over the object dock, a moved selection is stored there as a new
// layout-parts file and the page stays as it was.
TEST_F(SelectToolTest, ReleaseOverObjectDockStoresParts) {
  CDialogTestProfile profile;  // an application whose main window holds the dock
  const CString strFolder = GetDefaultFolder(NF_LAYOUTPARTS);
  ASSERT_FALSE(strFolder.IsEmpty());
  CWinThread* pThread = AfxGetThread();
  ASSERT_TRUE(pThread != NULL);
  CWnd* pOldMain = pThread->m_pMainWnd;
  pThread->m_pMainWnd = m_pFrame;
  m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);  // the dock counts only while it shows
  CWnd dock;
  ASSERT_TRUE(dock.Create(NULL, "dock", WS_CHILD | WS_VISIBLE, CRect(440, 0, 490, 300), m_pFrame, ID_OBJECT_DOCK));
  auto countParts = [&]() {
    int n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(JoinPath(strFolder, "*.lbp"), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do n++;
      while (::FindNextFileA(h, &fd));
      ::FindClose(h);
    }
    return n;
  };
  int nBefore = countParts();
  CUndoTestObj* pObj = AddObject(300, 300, 700, 600);
  RECT rc = pObj->m_rect;
  m_pView->SelectObject(pObj, FALSE);
  // The dock lies right of the view, beside its client area.
  CPoint over(465, 100);
  m_pFrame->MapWindowPoints(m_pView, &over, 1);
  DragPixels(ToClient(500, 450), over);
  EXPECT_TRUE(::EqualRect(&rc, &pObj->m_rect));
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(ObjectCount(), 1);
  EXPECT_EQ(countParts(), nBefore + 1);
  // Remove what the test stored.
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(JoinPath(strFolder, "*.lbp"), &fd);
  FILETIME newest = {};
  CString strNewest;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (::CompareFileTime(&fd.ftLastWriteTime, &newest) >= 0) {
        newest = fd.ftLastWriteTime;
        strNewest = fd.cFileName;
      }
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  if (!strNewest.IsEmpty()) ::DeleteFileA(JoinPath(strFolder, strNewest));
  dock.DestroyWindow();
  pThread->m_pMainWnd = pOldMain;
}

}  // namespace

namespace {

class SelectTableTest : public SelectToolTest {
 protected:
  void SetUp() override {
    SelectToolTest::SetUp();
    m_pOldKinds = SetObjectKindServices(&m_tables);
    m_pOldCells = SetTableCellServices(&m_tables);
  }
  void TearDown() override {
    m_pView->SelectObject(NULL, FALSE);
    m_pView->SelectTableCell(NULL, 0);
    SelectToolTest::TearDown();
    SetTableCellServices(m_pOldCells);
    SetObjectKindServices(m_pOldKinds);
  }
  CCellTables m_tables;
  CObjectKindServices* m_pOldKinds = NULL;
  CTableCellServices* m_pOldCells = NULL;
};

// The object of a selected cell dragged out of its table becomes a free
// object at the drop position in one step 1214; the cell is emptied, or
// keeps its object with Ctrl.
TEST_F(SelectTableTest, CellObjectDraggedOut) {
  for (UINT nKeys : {0u, (UINT)MK_CONTROL}) {
    SCOPED_TRACE(testing::Message() << "keys " << nKeys);
    int y = nKeys ? 700 : 100;
    CCellTable* pTable = new CCellTable(200, y, 1200, y + 400);
    pTable->m_cells[0] = new CUndoTestObj(250, y + 50, 600, y + 350);
    m_pDoc->AddObject(pTable);
    m_pView->SelectObject(pTable, FALSE);
    m_pView->m_nHandleMode = 2;
    m_pView->SelectTableCell(pTable, 1024);
    int nObjects = ObjectCount(), nSteps = UndoCount();
    POINT from = L(400, y + 200), to = L(1800, y + 300);
    Drag({400, y + 200}, {1800, y + 300}, nKeys);
    EXPECT_EQ(CEditTool::s_rec.nSelState, SELSTATE_SPECIAL);
    ASSERT_EQ(ObjectCount(), nObjects + 1);
    CWxObj* pFree = Newest();
    RECT want = {250 + to.x - from.x, y + 50 + to.y - from.y, 600 + to.x - from.x, y + 350 + to.y - from.y};
    EXPECT_TRUE(::EqualRect(&want, &pFree->m_rect));
    EXPECT_EQ(pTable->m_cells[0] != NULL, nKeys != 0);
    EXPECT_EQ(m_pView->m_selection.GetCount(), 1);
    EXPECT_TRUE(Selected(pFree));
    EXPECT_EQ(m_pView->m_nHandleMode, 1);
    EXPECT_EQ(UndoCount(), nSteps + 1);
    EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1214);
  }
}

// A single object dropped on an empty cell goes into the cell (a copy; the
// moved original belongs to the undo step) and the table is selected; a
// filled cell takes nothing and the drop is a plain move.
TEST_F(SelectTableTest, ObjectDroppedIntoEmptyCell) {
  CCellTable* pTable = new CCellTable(200, 200, 1200, 600);
  pTable->m_cells[0] = new CUndoTestObj(250, 250, 600, 550);
  m_pDoc->AddObject(pTable);
  CUndoTestObj* pObj = AddObject(1500, 800, 1700, 1000);
  Drag(Center(pObj), {1000, 400});
  ASSERT_TRUE(pTable->m_cells[1] != NULL);
  EXPECT_EQ(ObjectCount(), 1);
  EXPECT_TRUE(Selected(pTable));
  EXPECT_EQ(m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId(), 1210);
  // The filled left cell: a plain move.
  CUndoTestObj* pOther = AddObject(1500, 800, 1700, 1000);
  m_pView->SelectObject(NULL, FALSE);
  POINT from = Center(pOther);
  Drag(from, {400, 400});
  EXPECT_EQ(ObjectCount(), 2);
  EXPECT_EQ(pOther->m_rect.left, 1500 + L(400, 400).x - L(from.x, from.y).x);
}

}  // namespace
