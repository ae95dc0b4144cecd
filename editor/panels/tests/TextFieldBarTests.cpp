// The text field bar over a label view: what it shows for the selection,
// typing with one undo step per change, the id list, the step buttons.
#include <gtest/gtest.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/tests/TwoCellTableSupport.h"
#include "editor/panels/TextFieldBar.h"
#include "editor/text/TextObj.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

CWxDoc* s_pCurrent = NULL;

// Catches what a command-UI update asks for.
class CEnableProbe : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; }
  BOOL m_bEnabled = -1;
};

class TextFieldBar : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    static HINSTANCE s_hRes = ::LoadLibraryA("Wxres42.dll");
    ASSERT_NE(nullptr, s_hRes);
    m_hOldRes = AfxGetResourceHandle();
    AfxSetResourceHandle(s_hRes);
    MakeView(400, 300, 2880, 1440, 1000);
    s_pCurrent = m_pDoc;
    SetCurrentDocProvider([]() { return s_pCurrent; });
    ASSERT_TRUE(m_bar.Create(m_pFrame, CTextFieldBar::GetTemplateId(), CBRS_BOTTOM, 59505));
    m_bar.Init();
    m_pFirst = AddText(100, "First");
    m_pSecond = AddText(600, "Second");
  }
  void TearDown() override {
    SetCurrentDocProvider(NULL);
    s_pCurrent = NULL;
    if (m_bar.m_hWnd != NULL) m_bar.DestroyWindow();
    ViewTestBase::TearDown();
    if (m_hOldRes != NULL) AfxSetResourceHandle(m_hOldRes);
  }
  CTextObj* AddText(int y, LPCSTR psz) {
    CTextObj* p = new CTextObj(CRect(100, y, 1500, y + 300));
    m_pDoc->AddObject(p, FALSE, NULL);
    p->SetText(psz, 0);
    return p;
  }
  void Select(CWxObj* p) {
    m_pView->SelectObject(NULL, FALSE);
    if (p != NULL) m_pView->SelectObject(p, FALSE);
    m_bar.SendMessage(WM_WX_OBJECTCHANGE, 0, 0);
  }
  CString EditText() {
    CString s;
    m_bar.m_edit.GetWindowText(s);
    return s;
  }
  BOOL StepEnabled(UINT nId) {
    CEnableProbe probe;
    probe.m_nID = nId;
    m_bar.OnUpdateStep(&probe);
    return probe.m_bEnabled;
  }
  int UndoCount() { return m_pDoc->GetCurrentPage()->m_undo.GetUndoCount(); }
  CTextFieldBar m_bar;
  HINSTANCE m_hOldRes = NULL;
  CTextObj* m_pFirst = NULL;
  CTextObj* m_pSecond = NULL;
};

// Without a label, or with a selection that holds no text, both controls
// are off and the edit box is empty.
TEST_F(TextFieldBar, NothingToEdit) {
  s_pCurrent = NULL;
  m_bar.SendMessage(WM_WX_OBJECTCHANGE, 0, 0);
  EXPECT_FALSE(m_bar.m_edit.IsWindowEnabled());
  EXPECT_FALSE(m_bar.m_combo.IsWindowEnabled());
  EXPECT_FALSE(StepEnabled(IDC_FIELD_NEXT));
  s_pCurrent = m_pDoc;
  CRectObj* pRect = new CRectObj(CRect(2000, 100, 2500, 500));
  m_pDoc->AddObject(pRect, FALSE, NULL);
  Select(pRect);
  EXPECT_FALSE(m_bar.m_edit.IsWindowEnabled());
  EXPECT_FALSE(m_bar.m_combo.IsWindowEnabled());
  EXPECT_STREQ("", EditText());
}

// A selected text is shown; typing changes it at once, one undo step per
// change; a locked text keeps the id list on and the edit box off.
TEST_F(TextFieldBar, TypingEditsTheSelectedText) {
  Select(m_pFirst);
  EXPECT_STREQ("First", EditText());
  EXPECT_TRUE(m_bar.m_edit.IsWindowEnabled());
  EXPECT_EQ(0, m_bar.m_combo.GetCurSel());
  int nUndo = UndoCount();
  for (LPCSTR psz : {"Firs", "Fir"}) {  // two key strokes
    m_bar.m_edit.SetWindowText(psz);
    m_bar.m_edit.SetModify(TRUE);
    m_bar.ApplyText();
  }
  CString strText;
  m_pFirst->GetText(strText);
  EXPECT_STREQ("Fir", strText);
  EXPECT_EQ(nUndo + 2, UndoCount());
  EXPECT_TRUE(m_pDoc->IsModified());
  // The id list stores the chosen id in the object.
  m_bar.m_combo.SetCurSel(1);
  m_bar.OnAutoFormatIdChange();
  EXPECT_EQ((WORD)m_bar.m_combo.GetItemData(1), m_pFirst->m_nKind);
  m_pSecond->m_dwFlags |= WXOBJ_LOCKED;
  Select(m_pSecond);
  EXPECT_FALSE(m_bar.m_edit.IsWindowEnabled());
  EXPECT_TRUE(m_bar.m_combo.IsWindowEnabled());
  m_pSecond->m_dwFlags &= ~WXOBJ_LOCKED;
}

// The walk starts at the object added last: on it "previous" is off; the
// next button selects the other text in the view, where "next" is off.
TEST_F(TextFieldBar, StepButtonsAtTheEnds) {
  Select(m_pSecond);
  EXPECT_TRUE(StepEnabled(IDC_FIELD_NEXT));
  EXPECT_FALSE(StepEnabled(IDC_FIELD_PREV));
  m_bar.Step(TRUE);
  ASSERT_FALSE(m_pView->m_selection.IsEmpty());
  EXPECT_EQ(m_pFirst, m_pView->m_selection.GetHeadObj());
  EXPECT_STREQ("First", EditText());
  EXPECT_FALSE(StepEnabled(IDC_FIELD_NEXT));
  EXPECT_TRUE(StepEnabled(IDC_FIELD_PREV));
}

// A selected table shows the text of its cells (all cells without a cell
// selection) even though the table itself is the selected object.
TEST_F(TextFieldBar, TableCellText) {
  CTableObj* pTable = NewTwoCellTable();
  m_pDoc->AddObject(pTable);
  pTable->SetDocument(m_pDoc);
  CTableCell* pCell = pTable->FindCell(2, 1, TRUE);
  ASSERT_NE(nullptr, pCell);
  CTextObj* pText = new CTextObj(CRect(1100, 1000, 2100, 1400));
  pText->SetText("Cell", 0);
  pCell->SetContent(pText);
  Select(pTable);
  EXPECT_STREQ("Cell", EditText());
  EXPECT_TRUE(m_bar.m_edit.IsWindowEnabled());
}

// The object the view edits in place is the current one, before the
// selection: a text shows its text and id and takes what is typed; a shape
// shows no text and item 0 of the id list, with both controls on.
TEST_F(TextFieldBar, ObjectEditedInPlace) {
  m_pSecond->m_nKind = 1;
  Select(m_pFirst);
  m_pView->m_selText.m_pText = m_pSecond;
  m_bar.SendMessage(WM_WX_OBJECTCHANGE, 0, 0);
  EXPECT_STREQ("Second", EditText());
  ASSERT_GE(m_bar.m_combo.GetCurSel(), 0);
  EXPECT_EQ(1u, (UINT)m_bar.m_combo.GetItemData(m_bar.m_combo.GetCurSel()));
  m_bar.m_edit.SetWindowText("Typed");
  m_bar.m_edit.SetModify(TRUE);
  m_bar.ApplyText();
  CString strFirst, strSecond;
  m_pFirst->GetText(strFirst);
  m_pSecond->GetText(strSecond);
  EXPECT_STREQ("First", strFirst);
  EXPECT_STREQ("Typed", strSecond);

  CRectObj* pRect = new CRectObj(CRect(2000, 100, 2500, 500));
  m_pDoc->AddObject(pRect, FALSE, NULL);
  m_pView->m_selText.m_pText = pRect;
  m_bar.SendMessage(WM_WX_OBJECTCHANGE, 0, 0);
  m_pView->m_selText.m_pText = NULL;
  EXPECT_STREQ("", EditText());
  EXPECT_EQ(0, m_bar.m_combo.GetCurSel());
  EXPECT_TRUE(m_bar.m_combo.IsWindowEnabled());
  EXPECT_TRUE(m_bar.m_edit.IsWindowEnabled());
}

// Context help: the control under the point (bar coordinates) gives its
// help id; a control without one and a point off the bar give 0.
TEST_F(TextFieldBar, HelpHitTestNamesTheControlUnderThePoint) {
  const DWORD dwEditHelp = 0x20000 + IDC_FIELD_TEXT;
  ASSERT_TRUE(::SetWindowContextHelpId(m_bar.m_edit.m_hWnd, dwEditHelp));
  auto CentreOf = [this](CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    m_bar.ScreenToClient(&rc);
    return rc.CenterPoint();
  };
  CPoint ptEdit = CentreOf(m_bar.m_edit), ptCombo = CentreOf(m_bar.m_combo);
  EXPECT_EQ((LRESULT)dwEditHelp, m_bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(ptEdit.x, ptEdit.y)));
  EXPECT_EQ(0, m_bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(ptCombo.x, ptCombo.y)));
  EXPECT_EQ(0, m_bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(-20, -20)));
}

}  // namespace
