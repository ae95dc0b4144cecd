// The text tool in a hidden view, driven by key and character messages:
// typed characters make one undo step until a click or caret move, deletes
// one step of their own, typing over a selection another; undo and redo
// give the text back exactly. The input method's result goes in as one
// step through a fake binding.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/text/FontFormat.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/TextTool.h"
#include "editor/view/tests/ViewTestFixture.h"

namespace {

// The test profile and resource library that text objects read their
// fonts from.
struct CTextProfile : public EdProfileTest {
  void TestBody() override {}
  using EdProfileTest::SetUp;
  using EdProfileTest::TearDown;
};

class TextToolTest : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    m_profile.SetUp();
  }
  CTextProfile m_profile;
  CTextObj* StartEditing(const char* psz) {
    MakeView(400, 300, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
    CTextObj* pText = new CTextObj(RECT{100, 100, 2000, 400});
    pText->SetFrameMode(1);
    pText->m_bFrameFollowsText = FALSE;
    pText->SetText(psz, 0);
    m_pDoc->AddObject(pText, FALSE, NULL);
    CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
    GetTextTool(FALSE)->BeginEditObject(m_pView, pText);
    return pText;
  }
  void TearDown() override {
    CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
    ViewTestBase::TearDown();
    m_profile.TearDown();
  }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }
  CString EditedText() {
    CString s;
    CTextObj* p = CTextTool::GetEditedText(m_pView);
    if (p) p->GetText(s);
    return s;
  }
  void Type(const char* psz) {
    for (const char* p = psz; *p; ++p) m_pView->SendMessage(WM_CHAR, (BYTE)*p, 1);
  }
};

TEST_F(TextToolTest, TypingDeletingAndUndoSteps) {
  StartEditing("ab");
  const int n0 = Undo().GetUndoCount();
  Type("cd");
  EXPECT_STREQ("abcd", EditedText());
  EXPECT_EQ(n0 + 1, Undo().GetUndoCount()) << "typed characters are one step";
  EXPECT_EQ(1201, Undo().GetUndoStepId());
  g_bNewUndoStep = TRUE;  // as after a click
  Type("e");
  EXPECT_EQ(n0 + 2, Undo().GetUndoCount());
  // Home, then Delete twice: one delete step.
  m_pView->SendMessage(WM_KEYDOWN, VK_HOME, 1);
  m_pView->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  m_pView->SendMessage(WM_KEYDOWN, VK_DELETE, 1 | 0x40000000);
  EXPECT_STREQ("cde", EditedText());
  EXPECT_EQ(n0 + 3, Undo().GetUndoCount());
  EXPECT_EQ(1208, Undo().GetUndoStepId());
  // Typing over a selection is a replace step.
  m_pView->m_selText.m_nSelStart = 0;
  m_pView->m_selText.m_nSelEnd = 2;
  Type("X");
  EXPECT_STREQ("Xe", EditedText());
  EXPECT_EQ(n0 + 4, Undo().GetUndoCount());
  EXPECT_EQ(1205, Undo().GetUndoStepId());
  // Undone step by step, the text comes back exactly; redo replays it.
  m_pView->m_selText.Attach(NULL, NULL);
  const char* expected[] = {"cde", "abcde", "abcd", "ab"};
  for (const char* psz : expected) {
    ASSERT_EQ(1, Undo().Undo(1));
    CString s;
    ((CTextObj*)m_pDoc->GetObjectList()->GetHeadObj())->GetText(s);
    EXPECT_STREQ(psz, s);
  }
  ASSERT_EQ(4, Undo().Redo(4));
  CString s;
  ((CTextObj*)m_pDoc->GetObjectList()->GetHeadObj())->GetText(s);
  EXPECT_STREQ("Xe", s);
}

TEST_F(TextToolTest, ArrowKeysMoveTheCaretAndStartANewStep) {
  StartEditing("abc");
  Type("d");
  const int n = Undo().GetUndoCount();
  m_pView->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
  m_pView->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
  Type("x");
  EXPECT_STREQ("abxcd", EditedText());
  EXPECT_EQ(n + 1, Undo().GetUndoCount()) << "a caret move ends the typing step";
}

// A fake input method: open or closed, its result three characters.
BOOL g_bImeOpen = FALSE;
int g_nReleased = 0;
HIMC WINAPI FakeGetContext(HWND) { return (HIMC)0x1234; }
LONG WINAPI FakeGetComposition(HIMC, DWORD dwIndex, LPVOID pBuf, DWORD cb) {
  static const WCHAR kResult[] = L"xyz";
  if (dwIndex != GCS_RESULTSTR) return 0;
  if (pBuf == NULL) return 6;
  memcpy(pBuf, kResult, cb < 6 ? cb : 6);
  return 6;
}
BOOL WINAPI FakeOpenStatus(HIMC) { return g_bImeOpen; }
BOOL WINAPI FakeRelease(HWND, HIMC) {
  ++g_nReleased;
  return TRUE;
}
const TEXT_IME_BINDING kFakeIme = {FakeGetContext, FakeGetComposition, FakeOpenStatus, FakeRelease};

TEST_F(TextToolTest, InputMethodResultIsOneStep) {
  StartEditing("ab");
  const TEXT_IME_BINDING* pOld = SetTextImeBinding(&kFakeIme);
  g_nReleased = 0;
  const int n = Undo().GetUndoCount();
  GetTextTool(FALSE)->OnImeComposition(m_pView, 0, GCS_RESULTSTR);
  SetTextImeBinding(pOld);
  EXPECT_STREQ("abxyz", EditedText());
  EXPECT_EQ(n + 1, Undo().GetUndoCount());
  EXPECT_EQ(1, g_nReleased);
  // A composition without a result inserts nothing.
  GetTextTool(FALSE)->OnImeComposition(m_pView, 0, GCS_COMPSTR);
  EXPECT_STREQ("abxyz", EditedText());
}

TEST_F(TextToolTest, LeavingAnEmptyTextRemovesIt) {
  CTextObj* pText = StartEditing("");
  pText->m_logpen.lopnStyle = 5;
  pText->m_logbrush.lbStyle = 1;
  ASSERT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  GetTextTool(FALSE)->OnCancel(m_pView);
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
  EXPECT_TRUE(CTextTool::GetEditedText(m_pView) == NULL);
}

TEST_F(TextToolTest, AClickMakesATextAndALeftEmptyOneGoes) {
  MakeView(400, 300, 2880, 1440, 1000);
  m_pView->m_bActive = 1;
  CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
  CTextTool* pTool = GetTextTool(FALSE);
  pTool->OnLButtonDown(m_pView, 0, ToClient(500, 500));
  pTool->OnLButtonUp(m_pView, 0, ToClient(500, 500));
  ASSERT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  CTextObj* pFirst = CTextTool::GetEditedText(m_pView);
  ASSERT_TRUE(pFirst != NULL);
  EXPECT_TRUE(pFirst->m_bEditing);
  // A click elsewhere while the new text is still empty removes it.
  pTool->OnLButtonDown(m_pView, 0, ToClient(1500, 900));
  ASSERT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  CTextObj* pSecond = CTextTool::GetEditedText(m_pView);
  ASSERT_TRUE(pSecond != NULL);
  EXPECT_EQ(pSecond, m_pDoc->GetObjectList()->GetHeadObj());
  Type("hi");
  CString s;
  pSecond->GetText(s);
  EXPECT_STREQ("hi", s);
  // A text with characters stays when the click goes elsewhere.
  pTool->OnLButtonDown(m_pView, 0, ToClient(300, 1200));
  EXPECT_EQ(2, m_pDoc->GetObjectList()->GetCount());
}

class Cp932TextToolTest : public TextToolTest {};

// A lead and a trail byte typed as two keystrokes: separate characters in a
// single-byte format with the input method closed, one double-byte
// character with it open.
TEST_F(Cp932TextToolTest, LeadByteAssembly) {
  CTextObj* pText = StartEditing("");
  FONT_FORMAT single;
  strcpy(single.lf.lfFaceName, "WXT Solo");
  single.lf.lfCharSet = ANSI_CHARSET;
  pText->m_fmtFont = single;
  const TEXT_IME_BINDING* pOld = SetTextImeBinding(&kFakeIme);
  g_bImeOpen = FALSE;
  m_pView->SendMessage(WM_CHAR, 0x82, 1);
  m_pView->SendMessage(WM_CHAR, 0xA0, 1);
  ASSERT_EQ(2, pText->GetCharCount());
  EXPECT_EQ(0x82, pText->GetChar(0));
  EXPECT_EQ(0xA0, pText->GetChar(1));
  g_bImeOpen = TRUE;
  m_pView->SendMessage(WM_CHAR, 0x82, 1);
  EXPECT_EQ(2, pText->GetCharCount()) << "the lead byte waits";
  m_pView->SendMessage(WM_CHAR, 0xA0, 1);
  g_bImeOpen = FALSE;
  SetTextImeBinding(pOld);
  ASSERT_EQ(3, pText->GetCharCount());
  EXPECT_EQ(0x82A0, pText->GetChar(2));
}

}  // namespace
