// Arranging the selection in a real view with counted objects: distribute
// and align arithmetic, the size-step limits, angles that record no step,
// drawing order, group and ungroup with undo, and a new text that leaves a
// clear modified flag clear.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/clipboard/tests/LayoutStreamSupport.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/ViewServices.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

std::vector<long> Edges(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }

class CRecordCmdUI : public CCmdUI {
 public:
  explicit CRecordCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { m_nCheck = nCheck; }
  int m_nEnable = -1;
  int m_nCheck = -1;
};

class CTextEditRecorder : public CViewObjectServices {
 public:
  int ChooseFromGallery(CWxView*, CWxObj*, const RECT&, CWxObj**) override { return 0; }
  BOOL ReplaceImageByDialog(CWxObj*, CWxView*, BOOL) override { return FALSE; }
  BOOL CanConvertShape(CWxObj*, UINT) override { return FALSE; }
  CWxObj* BuildFromShape(CWxObj*, UINT) override { return NULL; }
  void BeginTextEdit(CWxObj* pText, CWxView*) override { m_pEdited = pText; }
  CWxObj* m_pEdited = NULL;
};

class ArrangeCommands : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    m_pOldServices = SetViewObjectServices(&m_services);
    m_settings.AlignMode = 0;
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    SetViewObjectServices(m_pOldServices);
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  CUndoTestObj* Add(int l, int t, int r, int b) {
    CUndoTestObj* p = new CUndoTestObj(l, t, r, b);
    m_pDoc->AddObject(p);
    return p;
  }
  void Select(std::initializer_list<CWxObj*> objs) {
    m_pView->SelectObject(NULL, FALSE);
    for (CWxObj* p : objs) m_pView->SelectObject(p, TRUE);
  }
  // Empties the page and its undo history.
  void Clear() {
    m_pView->SelectObject(NULL, FALSE);
    CWxObjList* pList = m_pDoc->GetObjectList();
    while (!pList->IsEmpty()) ((CWxObj*)pList->RemoveHead())->Delete();
    m_pDoc->GetCurrentPage()->m_undo.RemoveAll();
  }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }
  void DocCommand(UINT nID) { m_pDoc->OnCmdMsg(nID, CN_COMMAND, NULL, NULL); }
  CRecordCmdUI Update(UINT nID) {
    CRecordCmdUI ui(nID);
    m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return ui;
  }
  int Steps() { return m_pDoc->GetCurrentPage()->m_undo.GetUndoCount(); }
  std::vector<CWxObj*> Page() {
    std::vector<CWxObj*> v;
    CWxObjList* p = m_pDoc->GetObjectList();
    for (POSITION pos = p->GetHeadPosition(); pos != NULL;) v.push_back(p->GetNextObj(pos));
    return v;
  }

  CTextEditRecorder m_services;
  CViewObjectServices* m_pOldServices = NULL;
};

// Command 36250 (the picture's inner handles) is offered for one selected
// device-independent picture only, with its check mark showing the handle
// mode; a picture without such data does not take it.
TEST_F(ArrangeCommands, PictureHandlesNeedOneDibPicture) {
  CBitmapObj* pDib = new CBitmapObj(RECT{100, 100, 400, 300});
  COleDataSource* pSource = OfferBytes(NULL, CF_DIB, TinyBmp().substr(sizeof(BITMAPFILEHEADER)));
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  ASSERT_TRUE(pDib->SetContentFromData(&data, CF_DIB, 0));
  data.Release();
  pSource->ExternalRelease();
  ASSERT_EQ(BMPOBJ_KIND_DIB, pDib->GetImageKind());
  CBitmapObj* pEmpty = new CBitmapObj(RECT{500, 100, 700, 300});
  m_pDoc->AddObject(pDib);
  m_pDoc->AddObject(pEmpty);
  auto state = [&]() {
    CRecordCmdUI ui(ID_PICTURE_HANDLES);
    m_pView->OnCmdMsg(ID_PICTURE_HANDLES, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return std::make_pair(ui.m_nEnable, ui.m_nCheck);
  };
  m_pView->SelectObject(NULL, FALSE);
  EXPECT_EQ(0, state().first) << "nothing selected";
  m_pView->SelectObject(pDib, FALSE);
  EXPECT_EQ(std::make_pair(1, 0), state());
  m_pView->SendMessage(WM_COMMAND, ID_PICTURE_HANDLES, 0);
  EXPECT_EQ(std::make_pair(1, 1), state()) << "the inner handles";
  m_pView->SelectObject(pEmpty, FALSE);
  EXPECT_EQ(0, state().first) << "a picture without device-independent data";
  m_pView->SelectObject(pDib, FALSE);
  m_pView->SelectObject(pEmpty, TRUE);
  EXPECT_EQ(0, state().first) << "two pictures";
}

// Outer objects at the reference edges, equal gaps truncated: widths 100,
// 50 and 70 over 1001 units leave gaps of 390 (781 / 2), so the last object
// moves one unit in.
TEST_F(ArrangeCommands, DistributeThreeObjects) {
  struct Case {
    UINT nID;
    int a[4], b[4], c[4];
    int expectA, expectB, expectC;  // leading edges afterwards
  };
  const Case cases[] = {
      {ID_DISTRIBUTE_HORZ, {0, 0, 100, 10}, {300, 50, 350, 60}, {931, 0, 1001, 10}, 0, 490, 930},
      {ID_DISTRIBUTE_HORZ, {0, 0, 100, 10}, {300, 50, 350, 60}, {930, 0, 1000, 10}, 0, 490, 930},
      // Listed out of order: sorted by the leading edge.
      {ID_DISTRIBUTE_VERT, {0, 931, 10, 1001}, {0, 0, 10, 100}, {50, 300, 60, 350}, 930, 0, 490},
  };
  for (const Case& c : cases) {
    CUndoTestObj* a = Add(c.a[0], c.a[1], c.a[2], c.a[3]);
    CUndoTestObj* b = Add(c.b[0], c.b[1], c.b[2], c.b[3]);
    CUndoTestObj* cc = Add(c.c[0], c.c[1], c.c[2], c.c[3]);
    Select({a, b, cc});
    EXPECT_EQ(1, Update(c.nID).m_nEnable);
    int nSteps = Steps();
    Command(c.nID);
    const bool bHorz = c.nID == ID_DISTRIBUTE_HORZ;
    EXPECT_EQ(c.expectA, bHorz ? a->m_rect.left : a->m_rect.top);
    EXPECT_EQ(c.expectB, bHorz ? b->m_rect.left : b->m_rect.top);
    EXPECT_EQ(c.expectC, bHorz ? cc->m_rect.left : cc->m_rect.top);
    EXPECT_EQ(bHorz ? c.b[1] : c.b[0], bHorz ? b->m_rect.top : b->m_rect.left) << "moved across the axis";
    EXPECT_EQ(nSteps + 1, Steps());
    DocCommand(ID_EDIT_UNDO);
    EXPECT_EQ(c.b[0], b->m_rect.left);
    EXPECT_EQ(c.b[1], b->m_rect.top);
    Clear();
  }
  // Two objects are not enough without the align mode.
  CUndoTestObj* a = Add(0, 0, 10, 10);
  CUndoTestObj* b = Add(20, 0, 30, 10);
  Select({a, b});
  EXPECT_EQ(0, Update(ID_DISTRIBUTE_HORZ).m_nEnable);
}

// One object aligns only in the align mode, then to the printable area.
TEST_F(ArrangeCommands, AlignOneObjectToThePrintableArea) {
  CUndoTestObj* p = Add(500, 400, 700, 500);
  Select({p});
  EXPECT_EQ(0, Update(ID_ALIGN_LEFT).m_nEnable);
  Command(ID_ALIGN_MODE);
  EXPECT_EQ(1, m_settings.AlignMode);
  EXPECT_EQ(1, Update(ID_ALIGN_MODE).m_nCheck);
  EXPECT_EQ(1, Update(ID_ALIGN_LEFT).m_nEnable);
  RECT P;
  m_pDoc->GetLayoutRect(NULL, &P, FALSE);
  const int cx = (P.left + P.right) / 2, cy = (P.top + P.bottom) / 2;
  struct Case {
    UINT nID;
    RECT expected;
  };
  const Case cases[] = {
      {ID_ALIGN_LEFT, {P.left, 400, P.left + 200, 500}},       {ID_ALIGN_RIGHT, {P.right - 200, 400, P.right, 500}},
      {ID_ALIGN_CENTER, {cx - 100, 400, cx + 100, 500}},       {ID_ALIGN_TOP, {500, P.top, 700, P.top + 100}},
      {ID_ALIGN_BOTTOM, {500, P.bottom - 100, 700, P.bottom}}, {ID_ALIGN_MIDDLE, {500, cy - 50, 700, cy + 50}},
  };
  for (const Case& c : cases) {
    p->m_rect = CUndoTestObj::MakeRect(500, 400, 700, 500);
    int nSteps = Steps();
    Command(c.nID);
    EXPECT_EQ(Edges(c.expected), Edges(p->m_rect)) << c.nID;
    EXPECT_EQ(nSteps + 1, Steps());
    // Already in place: no step.
    Command(c.nID);
    EXPECT_EQ(nSteps + 1, Steps()) << c.nID;
  }
}

// One step grows or shrinks by 24 keeping the proportions; past 28800 and
// down to a width plus height of 60 are refused without a step.
TEST_F(ArrangeCommands, EnlargeAndReduceLimits) {
  struct Case {
    UINT nID;
    RECT before, after;
  };
  const Case cases[] = {
      {ID_SIZE_ENLARGE, {100, 100, 200, 200}, {100, 100, 224, 224}},
      {ID_SIZE_ENLARGE, {0, 0, 200, 100}, {0, 0, 224, 112}},
      {ID_SIZE_ENLARGE, {0, 0, 28790, 100}, {0, 0, 28790, 100}},
      {ID_SIZE_REDUCE, {100, 100, 200, 200}, {100, 100, 176, 176}},
      {ID_SIZE_REDUCE, {0, 0, 54, 54}, {0, 0, 54, 54}},
      {ID_SIZE_REDUCE, {0, 0, 55, 55}, {0, 0, 31, 31}},
  };
  for (const Case& c : cases) {
    CUndoTestObj* p = Add(c.before.left, c.before.top, c.before.right, c.before.bottom);
    Select({p});
    int nSteps = Steps();
    Command(c.nID);
    EXPECT_EQ(Edges(c.after), Edges(p->m_rect)) << c.nID << " " << c.before.right;
    EXPECT_EQ(nSteps + (::EqualRect(&c.before, &c.after) ? 0 : 1), Steps()) << c.before.right;
  }
}

// Filling takes the printable area; fitting keeps 3:1 at the full width
// and keeps the distance from the top edge that still fits.
TEST_F(ArrangeCommands, FillAndFitThePrintableArea) {
  RECT P;
  m_pDoc->GetLayoutRect(NULL, &P, FALSE);
  ASSERT_EQ(0, P.left);
  ASSERT_EQ(0, P.top);
  ASSERT_GT(P.bottom, (P.right + 2) / 3 + 200) << "the page must leave room below a 3:1 band";
  CUndoTestObj* p = Add(100, 100, 400, 200);
  Select({p});
  Command(ID_SIZE_FILL);
  EXPECT_EQ(Edges(P), Edges(p->m_rect));
  // Full width, a third of it high, still 100 from the top.
  p->m_rect = CUndoTestObj::MakeRect(100, 100, 400, 200);
  Command(ID_SIZE_FIT);
  const int h = ::MulDiv(100, P.right, 300);
  EXPECT_EQ(Edges(CUndoTestObj::MakeRect(0, 100, P.right, 100 + h)), Edges(p->m_rect));
  // Too low to keep its distance: it ends at the bottom edge.
  p->m_rect = CUndoTestObj::MakeRect(100, 1300, 400, 1400);
  Command(ID_SIZE_FIT);
  EXPECT_EQ(Edges(CUndoTestObj::MakeRect(0, P.bottom - h, P.right, P.bottom)), Edges(p->m_rect));
  int nSteps = Steps();
  Command(ID_SIZE_FIT);
  EXPECT_EQ(nSteps, Steps()) << "already fitted";
}

// Setting 90 degrees on objects already at 90 records no step; the check
// mark shows when all have the angle; turning adds 90 or 270.
TEST_F(ArrangeCommands, AnglesAndTurns) {
  CUndoTestObj* a = Add(0, 0, 100, 50);
  CUndoTestObj* b = Add(200, 0, 300, 50);
  a->m_nAngle = b->m_nAngle = 90;
  Select({a, b});
  EXPECT_EQ(1, Update(ID_ANGLE_90).m_nCheck);
  EXPECT_EQ(0, Update(ID_ANGLE_0).m_nCheck);
  int nSteps = Steps();
  Command(ID_ANGLE_90);
  EXPECT_EQ(nSteps, Steps());
  b->m_nAngle = 0;
  Command(ID_ANGLE_90);
  EXPECT_EQ(nSteps + 1, Steps());
  EXPECT_EQ(90, b->m_nAngle);
  Command(ID_ROTATE_LEFT);
  EXPECT_EQ(0, a->m_nAngle);
  EXPECT_EQ(0, b->m_nAngle);
  Command(ID_ROTATE_RIGHT);
  EXPECT_EQ(90, a->m_nAngle);
  m_pView->SelectObject(NULL, FALSE);
  EXPECT_EQ(0, Update(ID_ROTATE_LEFT).m_nEnable);
}

// The selection moves past one neighbour or to either end of the list.
TEST_F(ArrangeCommands, DrawingOrder) {
  struct Case {
    UINT nID;
    std::vector<int> selected;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {ID_ORDER_BACKWARD, {2}, {0, 2, 1, 3}},   {ID_ORDER_FORWARD, {1}, {0, 2, 1, 3}},
      {ID_ORDER_TO_BACK, {2, 1}, {1, 2, 0, 3}}, {ID_ORDER_TO_FRONT, {0, 2}, {1, 3, 0, 2}},
      {ID_ORDER_FORWARD, {0, 1}, {2, 0, 1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<CWxObj*> objs;
    for (int i = 0; i < 4; i++) objs.push_back(Add(i * 100, 0, i * 100 + 50, 50));
    m_pView->SelectObject(NULL, FALSE);
    for (int i : c.selected) m_pView->SelectObject(objs[i], TRUE);
    EXPECT_EQ(1, Update(c.nID).m_nEnable) << c.nID;
    int nSteps = Steps();
    Command(c.nID);
    std::vector<CWxObj*> expected;
    for (int i : c.expected) expected.push_back(objs[i]);
    EXPECT_EQ(expected, Page()) << c.nID;
    EXPECT_EQ(nSteps + 1, Steps());
    DocCommand(ID_EDIT_UNDO);
    EXPECT_EQ(objs, Page()) << "undo " << c.nID;
    Clear();
  }
  std::vector<CWxObj*> objs;
  for (int i = 0; i < 2; i++) objs.push_back(Add(i * 100, 0, i * 100 + 50, 50));
  Select({objs[0]});
  EXPECT_EQ(0, Update(ID_ORDER_BACKWARD).m_nEnable);
  EXPECT_EQ(0, Update(ID_ORDER_TO_BACK).m_nEnable);
  EXPECT_EQ(1, Update(ID_ORDER_TO_FRONT).m_nEnable);
}

// Grouping puts the group at the place of the last selected object;
// ungrouping puts the children back at the group's place, selects them, and
// both undo cleanly.
TEST_F(ArrangeCommands, GroupAndUngroupKeepTheDrawingOrder) {
  CUndoTestObj* a = Add(0, 0, 50, 50);
  CUndoTestObj* b = Add(100, 0, 150, 50);
  CUndoTestObj* c = Add(200, 0, 250, 50);
  CUndoTestObj* d = Add(300, 0, 350, 50);
  Select({c, b});
  EXPECT_EQ(1, Update(ID_GROUP).m_nEnable);
  EXPECT_EQ(0, Update(ID_UNGROUP).m_nEnable);
  Command(ID_GROUP);
  std::vector<CWxObj*> page = Page();
  ASSERT_EQ(3u, page.size());
  CGrpObj* g = DYNAMIC_DOWNCAST(CGrpObj, page[1]);
  ASSERT_TRUE(g != NULL);
  EXPECT_EQ((std::vector<CWxObj*>{a, g, d}), page);
  EXPECT_EQ(b, g->GetChildren().GetHeadObj()) << "children in drawing order";
  EXPECT_EQ(g, m_pView->m_selection.GetHeadObj());

  EXPECT_EQ(1, Update(ID_UNGROUP).m_nEnable);
  Command(ID_UNGROUP);
  EXPECT_EQ((std::vector<CWxObj*>{a, b, c, d}), Page());
  ASSERT_EQ(2, m_pView->m_selection.GetCount());
  EXPECT_TRUE(m_pView->m_selection.Find(b) != NULL && m_pView->m_selection.Find(c) != NULL);

  DocCommand(ID_EDIT_UNDO);
  EXPECT_EQ((std::vector<CWxObj*>{a, g, d}), Page());
  EXPECT_EQ(2, g->GetChildren().GetCount());
  DocCommand(ID_EDIT_UNDO);
  EXPECT_EQ((std::vector<CWxObj*>{a, b, c, d}), Page());
  DocCommand(ID_EDIT_REDO);
  EXPECT_EQ(3u, Page().size());
}

// A new text to type into leaves a clear modified flag clear and starts
// text editing in it.
TEST_F(ArrangeCommands, NewTextKeepsTheModifiedFlag) {
  // New text objects read their defaults from the application's profile.
  std::unique_ptr<CWinApp> pApp(AfxGetApp() == NULL ? new CWinApp("ArrangeTest") : NULL);
  m_pDoc->SetModifiedFlag(FALSE);
  Command(ID_INSERT_TEXT);
  EXPECT_EQ(1u, Page().size());
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_EQ(Page()[0], m_services.m_pEdited);
  m_pDoc->SetModifiedFlag(TRUE);
  Command(ID_INSERT_TEXT);
  EXPECT_TRUE(m_pDoc->IsModified());
}

// Insert > Text (33113) and the new text of command 33121 lay their text out
// as the sheet asks: on a label a frame that grows with the text from the
// view's new-object corner; on a tape of automatic length a frame along the
// tape; on a turned tape a frame across its printable width.
TEST_F(ArrangeCommands, NewTextTakesTheFrameOfItsCommand) {
  std::unique_ptr<CWinApp> pApp(AfxGetApp() == NULL ? new CWinApp("ArrangeTest") : NULL);
  struct Case {
    const char* name;
    WORD wKind;
    BOOL bAutoLength;
    BOOL bPortrait;
    int nFrameKind;
    BOOL bFollowsText;
  } cases[] = {
      {"label", 2, FALSE, TRUE, 1, TRUE},
      {"tape of automatic length", 0, TRUE, FALSE, 2, TRUE},
      {"turned tape", 0, FALSE, TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    for (UINT nID : {(UINT)ID_INSERT_TEXT, (UINT)ID_NEW_TEXT_OBJECT}) {
      SCOPED_TRACE(std::string(c.name) + (nID == ID_INSERT_TEXT ? " 33113" : " 33121"));
      Clear();
      m_services.m_pEdited = NULL;
      CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
      pSheet->m_wKind = c.wKind;
      pSheet->m_bAutoLength = c.bAutoLength;
      pSheet->m_bPortrait = c.bPortrait;
      RECT rcNew;
      m_pView->GetNewObjectRect(&rcNew, ID_INSERT_TEXT);
      Command(nID);
      ASSERT_EQ(1u, Page().size());
      CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, Page()[0]);
      ASSERT_TRUE(pText != NULL);
      EXPECT_EQ(pText, m_services.m_pEdited) << "typing starts in the new text";
      EXPECT_EQ(c.nFrameKind, pText->m_nFrameKind);
      EXPECT_EQ(c.bFollowsText, pText->m_bFrameFollowsText);
      EXPECT_EQ(0, pText->m_nHAlign);
      const RECT rc = pText->GetNormalizedRect();
      EXPECT_EQ(rcNew.left, rc.left) << "from the view's new-object corner";
      EXPECT_EQ(rcNew.top, rc.top);
      const int nSize = pText->m_fmtFont.nPointSize;
      if (c.nFrameKind == 1) {
        // No width yet: the frame grows as the text is typed, one line high.
        EXPECT_EQ(rc.left, rc.right);
        EXPECT_EQ(nSize, rc.bottom - rc.top);
        // Typed text widens it from its start.
        pText->InsertString("Hello label");
        const RECT rcTyped = pText->GetNormalizedRect();
        EXPECT_EQ(rc.left, rcTyped.left);
        EXPECT_EQ(rc.top, rcTyped.top);
        EXPECT_GT(rcTyped.right - rcTyped.left, 5 * nSize / 2) << "eleven characters";
      } else if (c.nFrameKind == 2) {
        // Along the tape: it starts without length, the text box is the frame.
        EXPECT_FALSE(pText->m_bVertical);
        EXPECT_EQ(rc.left, rc.right);
        EXPECT_GT(rc.bottom, rc.top);
        EXPECT_LE(rc.bottom - rc.top, 1756);
        EXPECT_EQ(Edges(rc), Edges(pText->m_rcText));
      } else {
        // Across the turned tape, at most five lines high.
        RECT rcPage, rcArea;
        m_pDoc->GetLayoutRect(&rcPage, &rcArea, TRUE);
        EXPECT_FALSE(pText->m_bVertical);
        EXPECT_EQ(rcArea.right, rc.right);
        EXPECT_LE(rc.bottom - rc.top, 5 * nSize);
      }
    }
  }
}

// A text dropped from the object dock (message 0x46E with a client point)
// starts at the drop point and grows to the right from there, as a text
// made by its menu command does from the view's corner; like that command
// it opens no property sheet and typing starts in it.
TEST_F(ArrangeCommands, DroppedTextStartsAtTheDropPoint) {
  std::unique_ptr<CWinApp> pApp(AfxGetApp() == NULL ? new CWinApp("ArrangeTest") : NULL);
  int nSheets = 0;
  SheetDrive drive;
  drive.fn = [&nSheets](CPropertySheet*) { ++nSheets; };
  drive.nButton = PSBTN_CANCEL;
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveSheet, &drive);
  const POINT drops[] = {{200, 150}, {260, 90}, {120, 200}};
  for (const POINT& drop : drops) {
    SCOPED_TRACE(std::to_string(drop.x) + "," + std::to_string(drop.y));
    Clear();
    m_services.m_pEdited = NULL;
    POINT pt = drop;
    m_pView->ClientToLayout(&pt);
    m_pView->SendMessage(WM_WX_INSERT_OBJECT, ID_INSERT_TEXT, MAKELPARAM(drop.x, drop.y));
    ASSERT_EQ(1u, Page().size());
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, Page()[0]);
    ASSERT_TRUE(pText != NULL);
    EXPECT_EQ(pText, m_services.m_pEdited) << "typing starts in the dropped text";
    const RECT rc = pText->GetNormalizedRect();
    EXPECT_EQ(pt.x, rc.left) << "the text starts at the drop point";
    EXPECT_EQ(pt.y, rc.top);
    pText->InsertString("Dropped");
    const RECT rcTyped = pText->GetNormalizedRect();
    EXPECT_EQ(pt.x, rcTyped.left) << "typing widens it to the right of the point";
    EXPECT_GT(rcTyped.right, pt.x);
  }
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(0, nSheets) << "a dropped text opens no property sheet";
}

}  // namespace
