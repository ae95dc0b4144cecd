// The label's frame command in a live label window: the frame sheet runs on
// a temporary frame, the selected frames (and only frames) take the chosen
// kind in one undo step, and new frames start from it.
#include <gtest/gtest.h>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/shapes/FrameObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT ID_UNDO = 57643;

// The frames made here start as category 0, style 1, while the sheet is answered with category 2,
// style 7. A frame that was wrongly changed, missed or not restored therefore shows up in the
// values alone.
class FrameCommand : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    // The profile comes before the window because its App() is handed to OpenLabelWindow; TearDown
    // goes the other way, closing the window before the profile is deleted.
    m_pProfile = new CDialogTestProfile;
    UseEditorResources();
    CWeDoc* pDoc = new CWeDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    SetPageSize(pDoc, 2880, 2880);
    OpenLabelWindow(m_pProfile->App(), pDoc, RUNTIME_CLASS(CWeView));
    m_pLabel = FirstLabelView();
    ASSERT_TRUE(m_pLabel != NULL);
    m_pChild->ShowWindow(SW_SHOW);
    // A quit message still queued would end the modal loop of the frame sheet before it is
    // answered.
    DiscardQuitMessages();
  }
  void TearDown() override {
    // The panel lives for the run: later tests get the fresh defaults back.
    CFramePanel* pPanel = CFramePanel::GetFramePanel();
    pPanel->m_nCategory = pPanel->m_nStyle = 0;
    pPanel->m_bCenter = 1;
    CloseLabelWindow();
    delete m_pProfile;
    ViewTestBase::TearDown();
  }
  // Sets the kind by hand, since a new frame otherwise takes what the panel holds. The frame is
  // 400 wide, so AddFrame(100) and AddFrame(600) cover 100 to 500 and 600 to 1000 without
  // touching. The document keeps the object; callers must not delete it.
  CFrameObj* AddFrame(int x) {
    CFrameObj* pFrame = new CFrameObj(CRect(x, 100, x + 400, 500));
    pFrame->m_nCategory = 0;
    pFrame->m_nStyle = 1;
    m_pDoc->AddObject(pFrame, TRUE, NULL);
    return pFrame;
  }

  CDialogTestProfile* m_pProfile = NULL;
  CWxView* m_pLabel = NULL;
};

// Passed to the dialog hook as its context, so a test can tell that exactly one sheet came up.
struct FrameAnswer {
  int nSheets;
};

// The user picks outline frame 7 on the sheet's frame page and presses OK.
void AnswerFrameSheet(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  // Other modal windows are neither answered nor counted.
  if (pSheet == NULL) return;
  ++((FrameAnswer*)pCtx)->nSheets;
  CFrameDlg* pPage = DYNAMIC_DOWNCAST(CFrameDlg, pSheet->GetActivePage());
  if (pPage != NULL) {
    pPage->m_combo.SetCurSel(CFrameDlg::SelectionOfCategory(2));
    // SetCurSel sends no notification to the parent, so the page learns of the choice only through
    // this message. The category is set first, so that index 7 is picked within category 2.
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_CATEGORY, CBN_SELCHANGE), (LPARAM)pPage->m_combo.m_hWnd);
    pPage->m_list.SetCurSel(7);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_LIST, LISTWND_SELCHANGE), (LPARAM)pPage->m_list.m_hWnd);
  }
  pSheet->PressButton(PSBTN_OK);
}

void CancelFrameSheet(CWnd* pWnd, void*) {
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet != NULL) pSheet->PressButton(PSBTN_CANCEL);
}

}  // namespace

TEST_F(FrameCommand, SelectedFramesTakeTheChosenKindInOneStep) {
  CFrameObj* pA = AddFrame(100);
  CFrameObj* pB = AddFrame(600);
  CFrameObj* pOther = AddFrame(1100);
  // The rectangle is selected along with two frames, and the third frame is left out, so both a
  // wrong type and an unselected frame are covered.
  CWxObj* pRect = new CRectObj(CRect(1600, 100, 2000, 500));
  m_pDoc->AddObject(pRect, TRUE, NULL);
  m_pLabel->SelectObject(pA, FALSE);
  m_pLabel->SelectObject(pB, TRUE);
  m_pLabel->SelectObject(pRect, TRUE);
  m_pChild->SetActiveView(m_pLabel);
  m_pMain->MDIActivate(m_pChild);
  // The command goes to the document, not to the view, so the document must find this view as its
  // active one to reach the selection.
  ASSERT_EQ(m_pLabel, m_pDoc->FindActiveView());
  // Counted after the objects are added, so only the command's own step makes the difference.
  const int nStepsBefore = m_pDoc->GetCurrentPage()->m_undo.GetUndoCount();
  FrameAnswer answer = {0};
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerFrameSheet, &answer);
  m_pDoc->OnCmdMsg(33202, CN_COMMAND, NULL, NULL);
  // The context is a local variable, so the hook is taken off as soon as the command returns.
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(1, answer.nSheets);
  for (CFrameObj* p : {pA, pB}) {
    EXPECT_EQ(2, p->m_nCategory);
    EXPECT_EQ(7, p->m_nStyle);
  }
  EXPECT_EQ(0, pOther->m_nCategory);
  EXPECT_EQ(1, pOther->m_nStyle);
  EXPECT_EQ(nStepsBefore + 1, m_pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  EXPECT_EQ(1204, m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId());
  // New frames start from the choice.
  CFrameObj fresh(CRect(0, 0, 100, 100));
  EXPECT_EQ(2, fresh.m_nCategory);
  EXPECT_EQ(7, fresh.m_nStyle);
  // One undo brings both frames back.
  m_pDoc->OnCmdMsg(ID_UNDO, CN_COMMAND, NULL, NULL);
  // The frames are looked up afresh, so the check does not depend on pA and pB still being the
  // listed objects after the undo. The untouched third frame must also read 0 and 1.
  CWxObjList* pList = m_pDoc->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CFrameObj))) {
      EXPECT_EQ(0, ((CFrameObj*)pObj)->m_nCategory);
      EXPECT_EQ(1, ((CFrameObj*)pObj)->m_nStyle);
    }
  }
}

// Insert > Frame (33108) is always offered; after its sheet the frame takes
// the printable area behind the objects already there, in one undo step, and
// runs turned by 90 degrees on a portrait sheet. A cancelled sheet inserts
// nothing.
TEST_F(FrameCommand, InsertedFrameTakesThePrintableAreaBehindTheObjects) {
  CWxObj* pRect = new CRectObj(CRect(400, 400, 800, 800));
  m_pDoc->AddObject(pRect, TRUE, NULL);
  m_pChild->SetActiveView(m_pLabel);
  m_pMain->MDIActivate(m_pChild);
  // Records what the update handler decides: -1 means Enable was not called, 0 disabled, 1
  // enabled.
  struct CRecord : CCmdUI {
    void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
    int m_nEnable = -1;
  } ui;
  ui.m_nID = ID_INSERT_FRAME;
  ui.DoUpdate(m_pLabel, FALSE);
  EXPECT_EQ(1, ui.m_nEnable);
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  ASSERT_TRUE(pSheet != NULL);
  const INT32 bWasPortrait = pSheet->m_bPortrait;
  for (INT32 bPortrait : {0, 1}) {
    SCOPED_TRACE(bPortrait ? "portrait" : "landscape");
    // Set before the area is measured, so rcArea and the inserted frame belong to the same
    // orientation.
    pSheet->m_bPortrait = bPortrait;
    RECT rcArea;
    ASSERT_NE(0, m_pDoc->GetLayoutRect(NULL, &rcArea, TRUE));
    const int nSteps = m_pDoc->GetCurrentPage()->m_undo.GetUndoCount();
    FrameAnswer answer = {0};
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerFrameSheet, &answer);
    m_pLabel->SendMessage(WM_COMMAND, ID_INSERT_FRAME, 0);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(1, answer.nSheets);
    // The head of the list is the back of the page. In the second round the first frame is already
    // there with angle 0, so the expected 90 also proves that a new one was put before it.
    CFrameObj* pFrame = DYNAMIC_DOWNCAST(CFrameObj, m_pDoc->GetObjectList()->GetHeadObj());
    ASSERT_TRUE(pFrame != NULL);
    EXPECT_EQ(2, pFrame->m_nCategory);
    EXPECT_EQ(7, pFrame->m_nStyle);
    EXPECT_EQ(bPortrait ? 90 : 0, pFrame->m_nAngle);
    const RECT rcFrame = pFrame->GetNormalizedRect();
    EXPECT_TRUE(::EqualRect(&rcArea, &rcFrame))
        << rcFrame.left << "," << rcFrame.top << "," << rcFrame.right << "," << rcFrame.bottom << " instead of "
        << rcArea.left << "," << rcArea.top << "," << rcArea.right << "," << rcArea.bottom;
    EXPECT_EQ(pRect, m_pDoc->GetObjectList()->GetTailObj());
    EXPECT_EQ(nSteps + 1, m_pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  }
  pSheet->m_bPortrait = bWasPortrait;
  // Taken anew because both frames from the loop are still on the page.
  const int nCount = m_pDoc->GetObjectList()->GetCount();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(CancelFrameSheet, NULL);
  m_pLabel->SendMessage(WM_COMMAND, ID_INSERT_FRAME, 0);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(nCount, m_pDoc->GetObjectList()->GetCount());
}
