// Arranged text reached from the view with the real object services and
// the real property sheet: a rectangle or polygon converted to arranged text
// in one undo step (a cancelled sheet keeps the shape), a plain rectangle
// converted to a text that starts editing, and the insert command.
#include <gtest/gtest.h>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/ArrangePages.h"
#include "editor/text/ArtObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/PictureServices.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// Answers the arranged text's sheet: types the text and presses OK, or
// cancels.
struct SheetAnswer {
  // bOk is set by the test before the command runs; nSheets is counted by the hook, so a test can
  // tell a cancelled sheet (1) from one that never opened (0).
  BOOL bOk = TRUE;
  int nSheets = 0;
};

// Runs as the modal dialog hook that Command installs, with the test's SheetAnswer as its context.
// A window that is not a property sheet is left alone and not counted.
void AnswerSheet(CWnd* pWnd, void* pContext) {
  SheetAnswer* a = (SheetAnswer*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  ++a->nSheets;
  // The text goes in even when the answer is Cancel, so the cancel cases also show that typed text
  // is dropped. The page needs its window before a control in it can be filled.
  CArrangeInputDlg* pInput = DYNAMIC_DOWNCAST(CArrangeInputDlg, pSheet->GetPage(0));
  if (pInput != NULL && pInput->m_hWnd != NULL) pInput->SetDlgItemText(IDC_ARRANGE_TEXT, "ALONG");
  // Posted rather than sent, so the click is taken from the message queue after this hook has
  // returned.
  pSheet->PostMessage(WM_COMMAND, MAKEWPARAM(a->bOk ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

class ArrangedTextCommands : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    // The tool record is static and outlives a test, so it is reset both here and in TearDown to
    // keep one test's tool state from reaching the next.
    CEditTool::s_rec = TOOL_INTERACTION();
    // The previous services are kept because this setting also outlives the test; TearDown puts
    // them back.
    m_pOldObjects = SetViewObjectServices(GetPictureObjectServices());
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
  }
  // The base fixture is torn down first, while the picture services are still installed.
  void TearDown() override {
    ViewTestBase::TearDown();
    SetViewObjectServices(m_pOldObjects);
    CEditTool::s_rec = TOOL_INTERACTION();
  }
  // Returns 1 for enabled, 0 for disabled and -1 when no handler called Enable, so an expected 0
  // also proves that a handler answered.
  int Update(UINT nID) {
    CCmdUI ui;
    ui.m_nID = nID;
    // Overriding Enable records the answer without needing a menu item or control to act on.
    struct CRecord : CCmdUI {
      void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
      int m_nEnable = -1;
    } rec;
    rec.m_nID = nID;
    rec.DoUpdate(m_pView, FALSE);
    return rec.m_nEnable;
  }
  // SendMessage returns only after the command has been handled, including a modal sheet, so the
  // caller can check its results at once and pAnswer may be a local of the test.
  void Command(UINT nID, SheetAnswer* pAnswer) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerSheet, pAnswer);
    m_pView->SendMessage(WM_COMMAND, nID, 0);
    AfxSetModalDialogHook(pPrev, NULL);
  }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }
  // Gives the position counted from the head of the page's list, or -1 if the object is not there.
  // Tests compare it before and after to show that a replacement keeps its place in the order.
  int IndexOf(CWxObj* p) {
    int i = 0;
    for (POSITION pos = m_pDoc->GetObjectList()->GetHeadPosition(); pos != NULL; ++i)
      if (m_pDoc->GetObjectList()->GetNextObj(pos) == p) return i;
    return -1;
  }
  CViewObjectServices* m_pOldObjects = NULL;
};

}  // namespace

// 32925 on a rectangle and on a polygon; the polygon gives the peaked-line
// category, the rectangle the rectangle category.
TEST_F(ArrangedTextCommands, ShapesBecomeArrangedTextInOneStep) {
  CRectObj* pRect = new CRectObj(RECT{200, 200, 1200, 800});
  // The three points rise from (1400, 800) to (1900, 200) and fall to (2400, 800), a single peak.
  CPolyObj* pPoly = new CPolyObj(RECT{1400, 200, 2400, 800});
  pPoly->m_nPolyKind = WXPOLY_POLYLINE;
  pPoly->AddPoint(CPoint(1400, 800), NULL, FALSE);
  pPoly->AddPoint(CPoint(1900, 200), NULL, FALSE);
  pPoly->AddPoint(CPoint(2400, 800), NULL, FALSE);
  m_pDoc->AddObject(pRect);
  m_pDoc->AddObject(pPoly);
  struct {
    CWxObj* pShape;
    int nCategory;
  } cases[] = {{pRect, ARRANGE_RECT}, {pPoly, ARRANGE_PEAK}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.nCategory);
    m_pView->SelectObject(c.pShape, FALSE);
    EXPECT_EQ(1, Update(ID_CONVERT_TO_ARRANGED));
    const int nIndex = IndexOf(c.pShape);
    SheetAnswer cancel;
    cancel.bOk = FALSE;
    // Taken before the cancelled run and used for both: a cancel must leave the count as it is, an
    // OK must add exactly one.
    const int nSteps = Undo().GetUndoCount();
    Command(ID_CONVERT_TO_ARRANGED, &cancel);
    EXPECT_EQ(1, cancel.nSheets);
    EXPECT_EQ(nIndex, IndexOf(c.pShape)) << "a cancelled sheet keeps the shape";
    EXPECT_EQ(nSteps, Undo().GetUndoCount());

    SheetAnswer ok;
    Command(ID_CONVERT_TO_ARRANGED, &ok);
    EXPECT_EQ(-1, IndexOf(c.pShape));
    ASSERT_EQ(1, m_pView->m_selection.GetCount());
    CArrangeObj* pNew = DYNAMIC_DOWNCAST(CArrangeObj, m_pView->m_selection.GetHeadObj());
    ASSERT_TRUE(pNew != NULL);
    EXPECT_EQ(nIndex, IndexOf(pNew));
    EXPECT_EQ(c.nCategory, pNew->m_nCategory);
    CString s;
    pNew->GetText(s);
    EXPECT_STREQ("ALONG", s);
    ASSERT_TRUE(pNew->m_pGuide != NULL);
    // A conversion yields one guide, made from the shape, while the insert command yields two.
    EXPECT_TRUE(pNew->m_pGuide2 == NULL);
    EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
    // Deselects first, because the undo takes the selected new object off the page. Bringing the
    // shape back also leaves the list as the next case expects, with the polygon still at index 1.
    m_pView->SelectObject(NULL, FALSE);
    Undo().Undo(1);
    EXPECT_EQ(nIndex, IndexOf(c.pShape)) << "undo brings the shape back";
  }
}

// 32923 takes plain rectangles only: the text takes the rectangle's place
// and the text tool begins editing it.
TEST_F(ArrangedTextCommands, PlainRectangleBecomesATextBeingEdited) {
  // An ellipse is also a CRectObj and differs only in m_nShape, so the class alone must not enable
  // the text conversion.
  CRectObj* pEllipse = new CRectObj(RECT{200, 200, 800, 800});
  pEllipse->m_nShape = WXRECT_ELLIPSE;
  CRectObj* pRect = new CRectObj(RECT{1000, 200, 2000, 800});
  m_pDoc->AddObject(pEllipse);
  m_pDoc->AddObject(pRect);
  m_pView->SelectObject(pEllipse, FALSE);
  EXPECT_EQ(0, Update(ID_CONVERT_TO_TEXT));
  EXPECT_EQ(1, Update(ID_CONVERT_TO_ARRANGED));
  m_pView->SelectObject(pRect, FALSE);
  EXPECT_EQ(1, Update(ID_CONVERT_TO_TEXT));
  const int nSteps = Undo().GetUndoCount();
  // Passed only to count: this conversion must open no sheet.
  SheetAnswer none;
  Command(ID_CONVERT_TO_TEXT, &none);
  EXPECT_EQ(0, none.nSheets);
  EXPECT_EQ(-1, IndexOf(pRect));
  // The rectangle was added last, so the text that takes its place is the tail.
  CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_TRUE(pText != NULL);
  const RECT rcShape = {1000, 200, 2000, 800};
  EXPECT_TRUE(::EqualRect(&pText->m_rect, &rcShape));
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  EXPECT_EQ(TOOL_TEXT, GetCurrentToolId()) << "text editing began";
}

// 33101 is enabled and inserts an arranged text with its guides after its
// sheet; a cancelled sheet inserts nothing.
TEST_F(ArrangedTextCommands, InsertCommandMakesAnArrangedText) {
  EXPECT_EQ(1, Update(ID_INSERT_ARRANGED));
  SheetAnswer cancel;
  cancel.bOk = FALSE;
  Command(ID_INSERT_ARRANGED, &cancel);
  EXPECT_EQ(1, cancel.nSheets);
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
  SheetAnswer ok;
  Command(ID_INSERT_ARRANGED, &ok);
  // The count of one shows that the guides are not entries in the page's list; they are reached
  // through the text, yet carry the document pointer checked below.
  ASSERT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  CArrangeObj* pNew = DYNAMIC_DOWNCAST(CArrangeObj, m_pDoc->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(pNew != NULL);
  CString s;
  pNew->GetText(s);
  EXPECT_STREQ("ALONG", s);
  EXPECT_TRUE(pNew->m_pGuide != NULL && pNew->m_pGuide2 != NULL);
  EXPECT_EQ(m_pDoc, pNew->m_pGuide->m_pDocument);
}

namespace {

struct QuestionAnswer {
  int nAnswer = IDOK;
  UINT nAsked = 0;
};

// Stands in for the message box: it keeps the prompt's id and returns nAnswer as the button
// pressed.
int AnswerQuestion(LPCTSTR, UINT, UINT nIDPrompt, void* pContext) {
  QuestionAnswer* q = (QuestionAnswer*)pContext;
  q->nAsked = nIDPrompt;
  return q->nAnswer;
}

}  // namespace

// Editing an art text's properties asks question 12690: cancelled, or the
// sheet cancelled, the art text stays; confirmed both, an arranged text of
// its text takes its place as one undo step, and undo brings it back.
TEST_F(ArrangedTextCommands, ArtTextBecomesAnArrangedText) {
  CArtObj* pArt = new CArtObj(RECT{200, 200, 1400, 800});
  pArt->SetText("OLDER", 0);
  // Set again after SetText so the object has this rectangle whatever the text did to it.
  pArt->m_rect = CRect(200, 200, 1400, 800);
  m_pDoc->AddObject(pArt);
  m_pView->SelectObject(pArt, FALSE);
  const int nSteps = Undo().GetUndoCount();
  // In the first row the question is refused, so no sheet may open although it would be accepted;
  // in the second the question is confirmed and the one sheet is cancelled.
  struct {
    int nAnswer;
    BOOL bSheetOk;
    int nSheets;
  } refusals[] = {{IDCANCEL, TRUE, 0}, {IDOK, FALSE, 1}};
  for (auto& r : refusals) {
    QuestionAnswer q;
    q.nAnswer = r.nAnswer;
    void* pPrevCtx = NULL;
    AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(AnswerQuestion, &q, &pPrevCtx);
    SheetAnswer sheet;
    sheet.bOk = r.bSheetOk;
    Command(ID_OBJ_PROPERTIES, &sheet);
    // Restored in each pass because q is local to the loop and the hook must not keep a pointer to
    // it.
    AfxSetMessageBoxHook(pPrev, pPrevCtx);
    EXPECT_EQ((UINT)IDP_ARRANGE_CONVERT_ART, q.nAsked);
    EXPECT_EQ(r.nSheets, sheet.nSheets);
    EXPECT_EQ(0, IndexOf(pArt)) << "the art text stays";
    EXPECT_EQ(nSteps, Undo().GetUndoCount());
  }
  QuestionAnswer q;
  void* pPrevCtx = NULL;
  AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(AnswerQuestion, &q, &pPrevCtx);
  SheetAnswer sheet;
  Command(ID_OBJ_PROPERTIES, &sheet);
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
  EXPECT_EQ(-1, IndexOf(pArt));
  CArrangeObj* pNew = DYNAMIC_DOWNCAST(CArrangeObj, m_pDoc->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(pNew != NULL);
  ASSERT_EQ(1, m_pView->m_selection.GetCount());
  EXPECT_EQ(pNew, m_pView->m_selection.GetHeadObj());
  CString s;
  pNew->GetText(s);
  // The art text held "OLDER", so this shows that the sheet's entry wins over the text it started
  // from.
  EXPECT_STREQ("ALONG", s) << "the sheet's text";
  EXPECT_TRUE(pNew->m_pGuide != NULL);
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  m_pView->SelectObject(NULL, FALSE);
  Undo().Undo(1);
  EXPECT_EQ(0, IndexOf(pArt));
}
