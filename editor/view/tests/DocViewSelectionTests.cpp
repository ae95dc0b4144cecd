// The document's view operations in a live label window: undo, redo and the
// page commands take objects out of every view's selection and end the
// views' text editing before objects leave the page, and an undone delete
// comes back selected. Each case paints the window afterwards, which draws
// the selection handles of every selected object.
#include <gtest/gtest.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT ID_UNDO = 57643;
const UINT ID_REDO = 57644;
const UINT ID_DELETE_PAGE = 33402;

class DocViewSelection : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    m_pProfile = new CDialogTestProfile;
    UseEditorResources();
    CWeDoc* pDoc = new CWeDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    SetPageSize(pDoc, 2880, 2880);
    OpenLabelWindow(m_pProfile->App(), pDoc, RUNTIME_CLASS(CWeView));
    m_pLabel = FirstLabelView();
    ASSERT_TRUE(m_pLabel != NULL);
    m_pChild->ShowWindow(SW_SHOW);
    // A main window an earlier test closed left a quit request, which would
    // end the first dialog at once.
    DiscardQuitMessages();
  }
  void TearDown() override {
    CloseLabelWindow();
    delete m_pProfile;
    ViewTestBase::TearDown();
  }
  void Command(UINT nID) { m_pDoc->OnCmdMsg(nID, CN_COMMAND, NULL, NULL); }
  // Paints the whole view now (selection handles included).
  void Paint() {
    m_pLabel->Invalidate();
    m_pLabel->UpdateWindow();
  }
  BOOL Selected(CWxObj* pObj) { return m_pLabel->m_selection.Find(pObj) != NULL; }
  CWxObj* AddRect(int x) {
    CWxObj* pObj = new CRectObj(CRect(x, 100, x + 400, 500));
    m_pDoc->AddObject(pObj, TRUE, NULL);
    return pObj;
  }

  CDialogTestProfile* m_pProfile = NULL;
  CWxView* m_pLabel = NULL;
};

}  // namespace

// An object selected on page 2, then page 2 deleted: the view holds nothing
// of the freed page; switching and adding pages clear the selection too.
TEST_F(DocViewSelection, PageChangesClearTheSelection) {
  CLayoutPageList* pPages = m_pDoc->GetPageList();
  CLayoutPage* pFirst = pPages->GetCurrentPage();
  Command(ID_PAGE_ADD);
  ASSERT_EQ(2, pPages->GetCount());
  ASSERT_NE(pFirst, pPages->GetCurrentPage());
  CWxObj* pOnSecond = AddRect(100);
  m_pLabel->SelectObject(pOnSecond, FALSE);
  Paint();
  ASSERT_TRUE(Selected(pOnSecond));

  Command(ID_DELETE_PAGE);  // the question is answered OK
  ASSERT_EQ(1, pPages->GetCount());
  EXPECT_EQ(pFirst, pPages->GetCurrentPage());
  EXPECT_TRUE(m_pLabel->m_selection.IsEmpty());
  Paint();

  CWxObj* pOnFirst = AddRect(600);
  m_pLabel->SelectObject(pOnFirst, FALSE);
  Command(ID_PAGE_ADD);
  EXPECT_TRUE(m_pLabel->m_selection.IsEmpty());
  m_pLabel->SelectObject(NULL, FALSE);
  pPages->SetCurrentPage(pFirst);
  m_pLabel->SelectObject(pOnFirst, FALSE);
  pPages->SetCurrentPage(pPages->GetPage(1));
  EXPECT_TRUE(m_pLabel->m_selection.IsEmpty());
  Paint();
}

// An inserted object undone leaves the selection before the undo list takes
// it; the next step frees it, and the paint that follows draws only live
// objects.
TEST_F(DocViewSelection, UndoneInsertLeavesTheSelection) {
  CWxObj* pKept = AddRect(100);
  CWxObj* pInserted = AddRect(600);
  m_pLabel->SelectObject(pKept, FALSE);
  m_pLabel->SelectObject(pInserted, TRUE);
  Command(ID_UNDO);
  EXPECT_TRUE(m_pLabel->m_selection.IsEmpty());
  EXPECT_EQ(1, (int)m_pDoc->GetObjectList()->GetCount());
  CWxObj* pNew = AddRect(1200);  // a new step: the undone insert is freed
  m_pLabel->SelectObject(pNew, FALSE);
  Paint();
  EXPECT_EQ(1, (int)m_pLabel->m_selection.GetCount());
  EXPECT_TRUE(Selected(pNew));
}

// A delete undone brings the objects back selected; redone, they leave the
// selection again.
TEST_F(DocViewSelection, UndoneDeleteComesBackSelected) {
  CWxObj* pA = AddRect(100);
  CWxObj* pB = AddRect(600);
  CWxObj* pOther = AddRect(1200);
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  m_pLabel->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
  ASSERT_EQ(1, (int)m_pDoc->GetObjectList()->GetCount());
  m_pLabel->SelectObject(pOther, FALSE);

  Command(ID_UNDO);
  ASSERT_EQ(3, (int)m_pDoc->GetObjectList()->GetCount());
  EXPECT_EQ(2, (int)m_pLabel->m_selection.GetCount());
  EXPECT_TRUE(Selected(pA));
  EXPECT_TRUE(Selected(pB));
  EXPECT_FALSE(Selected(pOther));
  Paint();

  Command(ID_REDO);
  EXPECT_EQ(1, (int)m_pDoc->GetObjectList()->GetCount());
  EXPECT_FALSE(Selected(pA));
  EXPECT_FALSE(Selected(pB));
  Paint();
}

// Undo ends the view's text editing; a text replaced by its held copy takes
// the editing over.
TEST_F(DocViewSelection, TextEditingEndsOrMoves) {
  CTextObj* pText = new CTextObj(CRect(100, 100, 1500, 400));
  m_pDoc->AddObject(pText, TRUE, NULL);
  m_pLabel->m_selText.Attach(pText, NULL);
  pText->m_bEditing = TRUE;
  Command(ID_UNDO);
  EXPECT_TRUE(m_pLabel->GetEditObject() == NULL);
  EXPECT_FALSE(pText->m_bEditing);
  Paint();

  CTextObj* pEdited = new CTextObj(CRect(100, 100, 1500, 400));
  m_pDoc->AddObject(pEdited, TRUE, NULL);
  CWxObj* pCopy = pEdited->Clone();
  ASSERT_TRUE(pCopy != NULL && pCopy->IsKindOf(RUNTIME_CLASS(CTextObj)));
  m_pLabel->m_selText.Attach(pEdited, NULL);
  m_pDoc->EndTextEditInViews(pCopy);
  EXPECT_EQ(pCopy, m_pLabel->GetEditObject());
  EXPECT_TRUE(((CTextObj*)pCopy)->m_bEditing);
  m_pDoc->EndTextEditInViews(NULL);
  EXPECT_TRUE(m_pLabel->GetEditObject() == NULL);
  pCopy->Delete();
}

namespace {

CWxDoc* s_pCurrent = NULL;

struct SheetAnswer {
  int nButton;
  COLORREF crBrush;
  int nSheets;
};
// Sets the colour page's brush colour, then presses the button.
void AnswerColourSheet(CWnd* pWnd, void* pContext) {
  SheetAnswer* a = (SheetAnswer*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  ++a->nSheets;
  CColorDlg* pPage = DYNAMIC_DOWNCAST(CColorDlg, pSheet->GetActivePage());
  if (pPage != NULL) {
    // The user picks the brush colour in the page's brush button.
    pPage->m_brushButton.SetCurSel(pPage->m_brushButton.AddColor(a->crBrush));
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WX_BRUSH_COLOR, COLORBTN_CHANGED),
                       (LPARAM)pPage->m_brushButton.m_hWnd);
  }
  pSheet->PressButton(a->nButton);
}

}  // namespace

// The colour command edits a temporary object in the object sheet; on OK
// the selected objects take its colours in one undo step, on Cancel nothing
// changes.
TEST_F(DocViewSelection, ColourCommandAppliesToTheSelectionInOneStep) {
  CWxObj* pA = AddRect(100);
  CWxObj* pB = AddRect(600);
  CWxObj* pOther = AddRect(1200);
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  m_pChild->SetActiveView(m_pLabel);
  m_pMain->MDIActivate(m_pChild);
  // The object sheet asks the current label whether it shows colours.
  s_pCurrent = m_pDoc;
  SetCurrentDocProvider([]() { return s_pCurrent; });
  m_pDoc->GetCurrentSheet()->m_bInkPaper = 0;
  ASSERT_EQ(m_pLabel, m_pDoc->FindActiveView());
  const COLORREF crOther = pOther->m_logbrush.lbColor;
  const int nStepsBefore = m_pDoc->GetCurrentPage()->m_undo.GetUndoCount();
  SheetAnswer answer = {PSBTN_CANCEL, RGB(10, 200, 30), 0};
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerColourSheet, &answer);
  Command(33204);
  EXPECT_EQ(1, answer.nSheets);
  EXPECT_NE(RGB(10, 200, 30), pA->m_logbrush.lbColor);
  answer.nButton = PSBTN_OK;
  Command(33204);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(2, answer.nSheets);
  EXPECT_EQ(RGB(10, 200, 30), pA->m_logbrush.lbColor);
  EXPECT_EQ(RGB(10, 200, 30), pB->m_logbrush.lbColor);
  EXPECT_EQ(crOther, pOther->m_logbrush.lbColor);
  EXPECT_EQ(nStepsBefore + 1, m_pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  EXPECT_EQ(1204, m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId());
  // One undo brings both back.
  Command(ID_UNDO);
  CWxObjList* pList = m_pDoc->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
    EXPECT_NE(RGB(10, 200, 30), pList->GetNextObj(pos)->m_logbrush.lbColor);
  SetCurrentDocProvider(NULL);
  s_pCurrent = NULL;
}

// A duplicated selection is one undo step of one insertion per clone: undo
// takes exactly the clones away, redo brings them back.
TEST_F(DocViewSelection, DuplicateIsOneStepOfOneInsertionEach) {
  CWxObj* pA = AddRect(100);
  CWxObj* pB = AddRect(600);
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  CUndoList& undo = m_pDoc->GetCurrentPage()->m_undo;
  const int nSteps = undo.GetUndoCount();
  m_pLabel->DuplicateSelection();
  ASSERT_EQ(4, (int)m_pDoc->GetObjectList()->GetCount());
  EXPECT_EQ(nSteps + 1, undo.GetUndoCount());
  EXPECT_FALSE(Selected(pA));
  EXPECT_EQ(2, (int)m_pLabel->m_selection.GetCount());
  Command(ID_UNDO);
  ASSERT_EQ(2, (int)m_pDoc->GetObjectList()->GetCount());
  EXPECT_EQ(pA, m_pDoc->GetObjectList()->GetHeadObj());
  EXPECT_EQ(pB, m_pDoc->GetObjectList()->GetTailObj());
  Command(ID_REDO);
  EXPECT_EQ(4, (int)m_pDoc->GetObjectList()->GetCount());
  Paint();
}
