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
#include "editor/text/FontDlg.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextDlg.h"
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
  // A 10-point text "abc".
  CTextObj* AddText(int x) {
    CTextObj* pText = new CTextObj(CRect(x, 1000, x + 800, 1400));
    pText->m_fmtFont.SetSize(100);
    pText->SetText("abc", 0);
    m_pDoc->AddObject(pText, TRUE, NULL);
    return pText;
  }
  // Makes the label window's view the one the document's commands act on.
  void ActivateLabel() {
    m_pChild->SetActiveView(m_pLabel);
    m_pMain->MDIActivate(m_pChild);
    ASSERT_EQ(m_pLabel, m_pDoc->FindActiveView());
  }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }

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

namespace {

// The font sheet: the user types 24 points.
INT_PTR ChooseSize24(CWxPropertySheet&, CTextDlg*, CFontDlg* pFont) {
  if (pFont == NULL) return IDABORT;
  pFont->m_strSize = "24";
  return IDOK;
}
INT_PTR ChooseSize36(CWxPropertySheet&, CTextDlg*, CFontDlg* pFont) {
  if (pFont == NULL) return IDABORT;
  pFont->m_strSize = "36";
  return IDOK;
}
INT_PTR CancelFontSheet(CWxPropertySheet&, CTextDlg*, CFontDlg*) { return IDCANCEL; }

int SizeOf(CTextObj* pText) { return pText->GetPiece(0)->m_Format.nPointSize; }
CString TextOf(CTextObj* pText) {
  CString s;
  pText->GetText(s);
  return s;
}

}  // namespace

// The font commands (33201, and 57696 of the tool bar) open the font sheet
// on a temporary text: the text being edited takes the chosen font, else
// every selected object does, in one undo step each time; Cancel changes
// nothing.
TEST_F(DocViewSelection, FontCommandsGoToTheEditedTextOrTheSelection) {
  CTextObj* pA = AddText(100);
  CTextObj* pB = AddText(1000);
  CTextObj* pEdited = AddText(1900);
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  ActivateLabel();
  CTextObj::PFN_RUN_TEXT_SHEET pOld = CTextObj::SetTextSheetRunner(CancelFontSheet);
  const int nSteps = Undo().GetUndoCount();
  Command(33201);
  EXPECT_EQ(nSteps, Undo().GetUndoCount());
  EXPECT_EQ(100, SizeOf(pA));

  CTextObj::SetTextSheetRunner(ChooseSize24);
  Command(33201);
  EXPECT_STREQ("abc", TextOf(pA));
  EXPECT_EQ(240, SizeOf(pA));
  EXPECT_EQ(240, SizeOf(pB));
  EXPECT_EQ(100, SizeOf(pEdited));
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  EXPECT_EQ(1204, Undo().GetUndoStepId());
  // One undo brings both back (as the copies the step held).
  Command(ID_UNDO);
  CWxObjList* pList = m_pDoc->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) EXPECT_EQ(100, SizeOf((CTextObj*)pList->GetNextObj(pos)));
  pA = (CTextObj*)pList->GetHeadObj();

  // While a text is edited in place, its selected characters alone take
  // the font.
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->m_selText.Attach(pEdited, NULL);
  pEdited->m_bEditing = TRUE;
  pEdited->m_nSelStart = 0;
  pEdited->m_nSelEnd = 2;
  const int nStepsEditing = Undo().GetUndoCount();
  CTextObj::SetTextSheetRunner(ChooseSize36);
  Command(57696);
  CTextObj::SetTextSheetRunner(pOld);
  EXPECT_EQ(360, SizeOf(pEdited));
  EXPECT_EQ(100, pEdited->GetPiece(pEdited->GetPieceCount() - 1)->m_Format.nPointSize);
  EXPECT_STREQ("abc", TextOf(pEdited));
  EXPECT_EQ(100, SizeOf(pA));
  EXPECT_EQ(nStepsEditing + 1, Undo().GetUndoCount());
  EXPECT_EQ(1205, Undo().GetUndoStepId());
  m_pDoc->EndTextEditInViews(NULL);
  Paint();
}

namespace {

// The font sheet: the user types the font panel's own size.
INT_PTR ChooseThePanelSize(CWxPropertySheet&, CTextDlg*, CFontDlg* pFont) {
  if (pFont == NULL) return IDABORT;
  pFont->m_strSize.Format("%d", GetFontPanel()->GetPointSize() / 10);
  return IDOK;
}

}  // namespace

// The font sheet starts from the selection's format: a size the user picks
// is applied also when it is the size the font panel already holds.
TEST_F(DocViewSelection, FontSheetAppliesThePanelsOwnSizeToTheSelection) {
  CTextObj* pA = AddText(100);
  CTextObj* pB = AddText(1000);
  const int nPanelSize = GetFontPanel()->GetPointSize();
  ASSERT_EQ(0, nPanelSize % 10);
  for (CTextObj* p : {pA, pB}) {
    FONT_FORMAT ff = p->GetPiece(0)->m_Format;
    ff.SetSize(nPanelSize + 130);
    p->GetPiece(0)->SetFontFormat(ff);
  }
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  ActivateLabel();
  CTextObj::PFN_RUN_TEXT_SHEET pOld = CTextObj::SetTextSheetRunner(ChooseThePanelSize);
  Command(33201);
  CTextObj::SetTextSheetRunner(pOld);
  EXPECT_EQ(nPanelSize, SizeOf(pA));
  EXPECT_EQ(nPanelSize, SizeOf(pB));
}

namespace {

// The line and fill page: the user picks the widest pen, then OK.
void ChooseWidestPen(CWnd* pWnd, void* pContext) {
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  ++*(int*)pContext;
  CWnd* pPage = pSheet->GetActivePage();
  CComboBox* pWidth = pPage != NULL ? (CComboBox*)pPage->GetDlgItem(IDC_DRAW_PEN_WIDTH) : NULL;
  if (pWidth != NULL) {
    pWidth->SetCurSel(pWidth->GetCount() - 1);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DRAW_PEN_WIDTH, CBN_SELCHANGE), (LPARAM)pWidth->m_hWnd);
  }
  pSheet->PressButton(PSBTN_OK);
}

class CRecordCmdUI : public CCmdUI {
 public:
  explicit CRecordCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  int m_nEnable = -1;
};

}  // namespace

// The line and fill command (33203) gives the pen chosen on the object
// sheet's line page to every selected object in one step; the colour
// command (33204) is disabled while the sheet draws in ink/paper mode.
TEST_F(DocViewSelection, LineCommandAppliesToTheSelectionAndColoursFollowTheInkMode) {
  CWxObj* pA = AddRect(100);
  CWxObj* pB = AddRect(600);
  CWxObj* pOther = AddRect(1200);
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  ActivateLabel();
  s_pCurrent = m_pDoc;
  SetCurrentDocProvider([]() { return s_pCurrent; });
  const LONG nWidthBefore = pA->m_logpen.lopnWidth.x;
  const int nSteps = Undo().GetUndoCount();
  int nSheets = 0;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ChooseWidestPen, &nSheets);
  Command(33203);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(1, nSheets);
  EXPECT_GT(pA->m_logpen.lopnWidth.x, nWidthBefore);
  EXPECT_EQ(pA->m_logpen.lopnWidth.x, pB->m_logpen.lopnWidth.x);
  EXPECT_EQ(nWidthBefore, pOther->m_logpen.lopnWidth.x);
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  EXPECT_EQ(1204, Undo().GetUndoStepId());

  for (INT32 nInk : {0, 1}) {
    m_pDoc->GetCurrentSheet()->m_bInkPaper = nInk;
    CRecordCmdUI ui(33204);
    m_pDoc->OnCmdMsg(33204, (int)CN_UPDATE_COMMAND_UI, &ui, NULL);
    EXPECT_EQ(nInk ? 0 : 1, ui.m_nEnable) << nInk;
  }
  m_pDoc->GetCurrentSheet()->m_bInkPaper = 0;
  SetCurrentDocProvider(NULL);
  s_pCurrent = NULL;
  Paint();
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
