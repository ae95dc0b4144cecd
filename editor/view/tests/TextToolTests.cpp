// The text tool in a hidden view, driven by key and character messages:
// typed characters make one undo step until a click or caret move, deletes
// one step of their own, typing over a selection another; undo and redo
// give the text back exactly. The input method's result goes in as one
// step through a fake binding, which also sees where the composition
// window goes. Mouse messages at the client pixels of layout points drag
// selections, draw frames and select words.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include "editor/database/DBFieldSet.h"
#include "editor/document/DocExport.h"
#include "editor/document/LayoutPage.h"
#include "editor/clipboard/tests/LayoutStreamSupport.h"
#include "editor/document/UndoList.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FontFormat.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/TextTool.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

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
    // As the text tool command leaves it.
    CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
    CEditTool::s_rec.bSticky = TRUE;
    GetTextTool(FALSE)->BeginEditObject(m_pView, pText);
    return pText;
  }
  void TearDown() override {
    CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
    CEditTool::s_rec.bSticky = FALSE;
    GetTextTool(FALSE)->m_bDelegating = FALSE;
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
  // The middle of character i of a horizontal text, from its caret stops.
  static POINT CharMiddle(CTextObj* pText, int i) {
    SIZE a, b;
    POINT pa, pb;
    pText->GetCaretRect(NULL, a, pa, i);
    pText->GetCaretRect(NULL, b, pb, i + 1);
    return POINT{(pa.x + pb.x) / 2, pa.y + a.cy / 2};
  }
  CTextObj* PageText() { return DYNAMIC_DOWNCAST(CTextObj, m_pDoc->GetObjectList()->GetHeadObj()); }
  // The inline text box at character 1, or null.
  static CTextObj* InlineBox(CTextObj* pText) {
    if (pText == NULL || pText->GetChar(1) != 0) return NULL;
    int nOffset;
    CWxString* p = pText->GetPiece(pText->FindPiece(1, &nOffset));
    return p != NULL ? DYNAMIC_DOWNCAST(CTextObj, p->GetInlineObject()) : NULL;
  }
  static void ExpectBox(CTextObj* pText, const char* pszText) {
    CTextObj* pBox = InlineBox(pText);
    ASSERT_NE(nullptr, pBox) << "no inline text box at character 1";
    EXPECT_TRUE(pBox->m_bInlineBox);
    EXPECT_EQ(pText, pBox->m_pOwner);
    CString s;
    pBox->GetText(s);
    EXPECT_STREQ(pszText, s);
  }
  void Select(CTextObj* pText, int a, int b) {
    m_pView->m_selText.m_nSelStart = a;
    m_pView->m_selText.m_nSelEnd = b;
    CTextTool::SaveSelection(m_pView, pText);
  }
};

// Holds Ctrl in the thread's keyboard state while it lives.
class CCtrlHeld {
 public:
  CCtrlHeld() {
    ::GetKeyboardState(m_saved);
    BYTE keys[256];
    memcpy(keys, m_saved, sizeof(keys));
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(keys);
  }
  ~CCtrlHeld() { ::SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256];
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
int g_nAcquired = 0;
HIMC WINAPI FakeGetContext(HWND) {
  ++g_nAcquired;
  return (HIMC)0x1234;
}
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
  g_nReleased = g_nAcquired = 0;
  const int n = Undo().GetUndoCount();
  GetTextTool(FALSE)->OnImeComposition(m_pView, 0, GCS_RESULTSTR);
  SetTextImeBinding(pOld);
  EXPECT_STREQ("abxyz", EditedText());
  EXPECT_EQ(n + 1, Undo().GetUndoCount());
  EXPECT_LE(1, g_nAcquired);
  EXPECT_EQ(g_nAcquired, g_nReleased) << "every context taken is released";
  // A composition without a result inserts nothing.
  GetTextTool(FALSE)->OnImeComposition(m_pView, 0, GCS_COMPSTR);
  EXPECT_STREQ("abxyz", EditedText());
}

// With the input method open, SetText first gives the text a face for
// double-byte characters, which also becomes the default of new texts (seen
// here by the text's own size, which that face keeps); with it closed the
// defaults stay.
TEST_F(TextToolTest, OpenInputMethodGivesSetTextADoubleByteFace) {
  CTextObj* pText = StartEditing("");
  m_pView->SetFocus();
  const TEXT_IME_BINDING* pOld = SetTextImeBinding(&kFakeIme);
  struct FontPanelScope {
    CFontPanel saved;
    FontPanelScope() { saved.Assign(GetFontPanel()); }
    ~FontPanelScope() { GetFontPanel()->Assign(&saved); }
  } keepDefaults;
  FONT_FORMAT def;
  GetFontPanel()->GetFontFormat(def);
  ASSERT_NE(333, def.nPointSize);
  pText->m_fmtFont.SetSize(333);
  g_bImeOpen = FALSE;
  pText->SetText("ab", 0);
  GetFontPanel()->GetFontFormat(def);
  EXPECT_NE(333, def.nPointSize) << "closed: the defaults stay";
  g_bImeOpen = TRUE;
  pText->SetText("cd", 0);
  g_bImeOpen = FALSE;
  SetTextImeBinding(pOld);
  GetFontPanel()->GetFontFormat(def);
  EXPECT_EQ(333, def.nPointSize) << "open: the double-byte face became the default";
  EXPECT_EQ(333, pText->m_fmtFont.nPointSize);
  CString s;
  pText->GetText(s);
  EXPECT_STREQ("cd", s);
}

// The composition window is placed at the caret, inside the view, in the
// text's multi-byte face at its size in pixels.
LOGFONTA g_lfComposition;
COMPOSITIONFORM g_formComposition;
BOOL WINAPI FakeSetFont(HIMC, LPLOGFONTA p) {
  g_lfComposition = *p;
  return TRUE;
}
BOOL WINAPI FakeSetWindow(HIMC, LPCOMPOSITIONFORM p) {
  g_formComposition = *p;
  return TRUE;
}

TEST_F(TextToolTest, CompositionWindowFollowsTheCaret) {
  CTextObj* pText = StartEditing("ab");
  TEXT_IME_BINDING fake = kFakeIme;
  fake.pfnSetCompositionFontA = FakeSetFont;
  fake.pfnSetCompositionWindow = FakeSetWindow;
  memset(&g_lfComposition, 0, sizeof(g_lfComposition));
  memset(&g_formComposition, 0, sizeof(g_formComposition));
  const TEXT_IME_BINDING* pOld = SetTextImeBinding(&fake);
  g_bImeOpen = FALSE;
  Type("c");
  SetTextImeBinding(pOld);
  FONT_FORMAT mb;
  pText->GetMultiByteFormat(mb);
  EXPECT_STREQ(mb.lf.lfFaceName, g_lfComposition.lfFaceName);
  const int nPixels = ToClient(0, std::abs(mb.lf.lfHeight)).y - ToClient(0, 0).y;
  EXPECT_NEAR(nPixels, std::abs(g_lfComposition.lfHeight), 1) << "the size in device units";
  EXPECT_EQ((DWORD)CFS_RECT, g_formComposition.dwStyle);
  RECT rcClient;
  m_pView->GetClientRect(&rcClient);
  EXPECT_TRUE(::EqualRect(&rcClient, &g_formComposition.rcArea));
  POINT ptCaret;
  ::GetCaretPos(&ptCaret);
  EXPECT_EQ(ptCaret.x, g_formComposition.ptCurrentPos.x);
  EXPECT_EQ(ptCaret.y, g_formComposition.ptCurrentPos.y);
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
  CEditTool::s_rec.bSticky = TRUE;
  CTextTool* pTool = GetTextTool(FALSE);
  pTool->OnLButtonDown(m_pView, 0, ToClient(500, 500));
  pTool->OnLButtonUp(m_pView, 0, ToClient(500, 500));
  ASSERT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  CTextObj* pFirst = CTextTool::GetEditedText(m_pView);
  ASSERT_TRUE(pFirst != NULL);
  EXPECT_TRUE(pFirst->m_bEditing);
  // A click elsewhere while the new text is still empty removes it.
  pTool->OnLButtonDown(m_pView, 0, ToClient(1500, 900));
  pTool->OnLButtonUp(m_pView, 0, ToClient(1500, 900));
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
  pTool->OnLButtonUp(m_pView, 0, ToClient(300, 1200));
  EXPECT_EQ(2, m_pDoc->GetObjectList()->GetCount());
}

// A text typed in two bursts: the frame that followed the first burst
// keeps following the text when the user comes back and types more, so
// "Hello World" stays on one line; leaving the edit does not change it.
TEST_F(TextToolTest, TextTypedInTwoBurstsKeepsOneLine) {
  MakeView(400, 300, 2880, 1440, 1000);
  m_pView->m_bActive = 1;
  CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
  CEditTool::s_rec.bSticky = TRUE;
  CTextTool* pTool = GetTextTool(FALSE);
  pTool->OnLButtonDown(m_pView, 0, ToClient(300, 300));
  pTool->OnLButtonUp(m_pView, 0, ToClient(300, 300));
  CTextObj* pText = CTextTool::GetEditedText(m_pView);
  ASSERT_TRUE(pText != NULL);
  Type("Hello");
  pTool->OnCancel(m_pView);
  const CRect rcFirst = pText->m_rect;
  ASSERT_GT(rcFirst.Width(), 0);
  ASSERT_GT(rcFirst.Height(), 0);

  // Back into the text at its end, more typing, and leaving again.
  CEditTool::s_rec.bSticky = TRUE;
  POINT ptEnd = CharMiddle(pText, 4);
  pTool->OnLButtonDown(m_pView, 0, ToClient(ptEnd.x, ptEnd.y));
  pTool->OnLButtonUp(m_pView, 0, ToClient(ptEnd.x, ptEnd.y));
  ASSERT_EQ(pText, CTextTool::GetEditedText(m_pView));
  ::SendMessage(m_pView->m_hWnd, WM_KEYDOWN, VK_END, 0);
  Type(" World");
  const CRect rcTyping = pText->m_rect;
  pTool->OnCancel(m_pView);
  CString s;
  pText->GetText(s);
  EXPECT_STREQ("Hello World", s);
  const CRect rcEnd = pText->m_rect;
  EXPECT_EQ(rcFirst.Height(), rcEnd.Height()) << "the text wrapped";
  EXPECT_GT(rcEnd.Width(), rcFirst.Width() * 3 / 2);
  EXPECT_EQ(rcFirst.left, pText->m_rect.left);
  EXPECT_EQ(rcFirst.top, pText->m_rect.top);
  EXPECT_EQ(rcTyping, CRect(pText->m_rect)) << "leaving the edit changed the frame";
}

// In a pane of a split window the view scrolls to keep the caret of a text
// below the visible part at least 5 pixels inside the pane.
TEST_F(TextToolTest, SplitPaneScrollsToTheCaret) {
  GetAppSettings()->ViewZoom = 1000;
  m_pDoc = new CWxDoc;
  ASSERT_TRUE(m_pDoc->OnNewDocument());
  SetPageSize(m_pDoc, 2880, 7200);
  m_pFrame = new CFrameWnd;
  ASSERT_TRUE(m_pFrame->Create(NULL, "split test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
  CSplitterWnd* pSplit = new CSplitterWnd;
  ASSERT_TRUE(pSplit->CreateStatic(m_pFrame, 1, 1));
  CCreateContext context;
  context.m_pCurrentDoc = m_pDoc;
  ASSERT_TRUE(pSplit->CreateView(0, 0, RUNTIME_CLASS(CWeView), CSize(300, 200), &context));
  pSplit->SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  pSplit->RecalcLayout();
  m_pView = (CWeView*)pSplit->GetPane(0, 0);
  ASSERT_TRUE(m_pView != NULL && m_pView->GetParent() == pSplit);
  m_pView->OnInitialUpdate();
  m_pView->m_bActive = 1;
  const int nTopBefore = m_pView->GetDeviceScrollPosition().y;
  CTextObj* pText = new CTextObj(RECT{200, 6000, 2000, 6400});
  pText->SetFrameMode(1);
  pText->m_bFrameFollowsText = FALSE;
  pText->SetText("abc", 0);
  m_pDoc->AddObject(pText, FALSE, NULL);
  CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
  GetTextTool(FALSE)->BeginEditObject(m_pView, pText);
  EXPECT_GT(m_pView->GetDeviceScrollPosition().y, nTopBefore + 100);
  POINT ptCaret;
  ASSERT_TRUE(::GetCaretPos(&ptCaret));
  RECT rcClient;
  m_pView->GetClientRect(&rcClient);
  EXPECT_GE(ptCaret.y, rcClient.top + 5);
  EXPECT_LE(ptCaret.y, rcClient.bottom - 5);
  EXPECT_GE(ptCaret.x, rcClient.left + 5);
}

// Taken for one text (the selection tool handed a click into a text over),
// the tool gives a click off every text back to the selection tool: the
// edited text ends and no new one is made.
TEST_F(TextToolTest, ClickOffTextHandsBackToTheSelectionTool) {
  CTextObj* pText = StartEditing("abc");
  CEditTool::s_rec.bSticky = FALSE;
  Mouse(WM_LBUTTONDOWN, POINT{2500, 1200}, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, POINT{2500, 1200}, 0);
  EXPECT_EQ(TOOL_SELECT, GetCurrentToolId());
  EXPECT_FALSE(IsToolSticky());
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  EXPECT_TRUE(CTextTool::GetEditedText(m_pView) == NULL);
  EXPECT_FALSE(pText->m_bEditing);
}

int g_nTextSheets = 0;
INT_PTR CountTextSheet(CWxPropertySheet&, CTextDlg* pText, CFontDlg*) {
  if (pText != NULL) ++g_nTextSheets;
  return IDCANCEL;
}

// A double click on the border of the edited text means the object: its
// property sheet runs, it is selected, and presses off the text go to the
// selection tool (no new text is made there).
TEST_F(TextToolTest, DoubleClickOnTheBorderMeansTheObject) {
  CTextObj* pText = StartEditing("abc");
  pText->Layout(TRUE, 0, TRUE);
  const RECT rc = pText->GetNormalizedRect();
  POINT ptBorder = {0, 0};
  for (int dx = 1; dx < 200 && ptBorder.x == 0; ++dx) {
    const POINT pt = {rc.right + dx, rc.top + (rc.bottom - rc.top) / 4};
    if (pText->HitTest(L(pt), m_pView, 2) == 9) ptBorder = pt;
  }
  ASSERT_NE(0, ptBorder.x) << "no border zone right of the frame";
  CTextTool* pTool = GetTextTool(FALSE);
  g_nTextSheets = 0;
  CTextObj::PFN_RUN_TEXT_SHEET pOld = CTextObj::SetTextSheetRunner(CountTextSheet);
  Mouse(WM_LBUTTONDBLCLK, ptBorder, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, ptBorder, 0);
  CTextObj::SetTextSheetRunner(pOld);
  EXPECT_EQ(1, g_nTextSheets);
  EXPECT_TRUE(pTool->m_bDelegating);
  ASSERT_EQ(1, m_pView->m_selection.GetCount());
  EXPECT_EQ(pText, m_pView->m_selection.GetHeadObj());
  Mouse(WM_LBUTTONDOWN, POINT{2500, 1200}, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, POINT{2500, 1200}, 0);
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  // Cancelling the tool ends the delegation and the sticky state.
  pTool->OnCancel(m_pView);
  EXPECT_FALSE(pTool->m_bDelegating);
  EXPECT_FALSE(IsToolSticky());
}

// The inline-box command wraps the selected characters into one box, as
// one undo step 1205; with the box selected it gives them back; undo
// replays both.
TEST_F(TextToolTest, InlineBoxCommandWrapsAndUnwrapsTheSelection) {
  CTextObj* pText = StartEditing("abcdef");
  pText->Layout(TRUE, 0, TRUE);
  Select(pText, 1, 3);
  m_pView->SendMessage(WM_COMMAND, ID_TEXT_INLINE_BOX, 0);
  ASSERT_EQ(5, pText->GetCharCount());
  EXPECT_EQ(0, pText->GetChar(1));
  EXPECT_EQ(1205, Undo().GetUndoStepId());
  Select(pText, 1, 2);
  m_pView->SendMessage(WM_COMMAND, ID_TEXT_INLINE_BOX, 0);
  EXPECT_STREQ("abcdef", EditedText());
  // Nothing selected: the command does nothing.
  Select(pText, 2, 2);
  const int nSteps = Undo().GetUndoCount();
  m_pView->SendMessage(WM_COMMAND, ID_TEXT_INLINE_BOX, 0);
  EXPECT_STREQ("abcdef", EditedText());
  EXPECT_EQ(nSteps, Undo().GetUndoCount());
  // Undone, the box comes back with its characters, then the plain text.
  m_pView->m_selText.Attach(NULL, NULL);
  ASSERT_EQ(1, Undo().Undo(1));
  ExpectBox(PageText(), "bc");
  ASSERT_EQ(1, Undo().Undo(1));
  EXPECT_EQ(6, PageText()->GetCharCount());
  EXPECT_EQ('b', PageText()->GetChar(1));
}

// Typing after the inline box command, undone and redone, keeps the box;
// the text copied and pasted brings a box of its own.
TEST_F(TextToolTest, EditsAfterTheInlineBoxKeepItThroughUndoAndPaste) {
  UseEditorResources();
  CTextObj* pText = StartEditing("abcdef");
  pText->Layout(TRUE, 0, TRUE);
  Select(pText, 1, 3);
  m_pView->SendMessage(WM_COMMAND, ID_TEXT_INLINE_BOX, 0);
  Select(pText, 5, 5);
  g_bNewUndoStep = TRUE;
  Type("X");
  ASSERT_EQ(1201, Undo().GetUndoStepId());
  EXPECT_STREQ("abcdefX", EditedText());
  GetTextTool(FALSE)->OnCancel(m_pView);
  ASSERT_EQ(1, Undo().Undo(1));
  ExpectBox(PageText(), "bc");
  CString s;
  PageText()->GetText(s);
  EXPECT_STREQ("abcdef", s);
  ASSERT_EQ(1, Undo().Redo(1));
  ExpectBox(PageText(), "bc");
  PageText()->GetText(s);
  EXPECT_STREQ("abcdefX", s);
  ASSERT_EQ(1, Undo().Undo(1));  // twice over the same held copy
  ExpectBox(PageText(), "bc");

  CTextObj* pSource = PageText();
  m_pView->SelectObject(pSource, FALSE);
  m_pView->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  m_pView->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
  ASSERT_EQ(2, m_pDoc->GetObjectList()->GetCount());
  CTextObj* pPasted = DYNAMIC_DOWNCAST(CTextObj, m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_NE(nullptr, pPasted);
  ExpectBox(pPasted, "bc");
  EXPECT_NE(InlineBox(pSource), InlineBox(pPasted));
}

// A picture pasted while a text is edited goes into the text at the caret
// as an inline picture (one undo step), not onto the page.
TEST_F(TextToolTest, PictureGoesIntoTheEditedTextAtTheCaret) {
  UseEditorResources();
  CTextObj* pText = StartEditing("ab");
  pText->Layout(TRUE, 0, TRUE);
  Select(pText, 1, 1);
  COleDataSource* pSource = OfferBytes(NULL, CF_DIB, TinyBmp().substr(sizeof(BITMAPFILEHEADER)));
  pSource->SetClipboard();
  const int nSteps = Undo().GetUndoCount();
  m_pView->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount()) << "nothing pasted onto the page";
  ASSERT_EQ(3, pText->GetCharCount());
  EXPECT_EQ(0, pText->GetChar(1));
  int nOffset;
  CWxString* p = pText->GetPiece(pText->FindPiece(1, &nOffset));
  ASSERT_NE(nullptr, p);
  CWxObj* pPicture = p->GetInlineObject();
  ASSERT_NE(nullptr, pPicture);
  EXPECT_TRUE(pPicture->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
  EXPECT_EQ(pText, pPicture->m_pOwner);
  EXPECT_EQ(pText, m_pView->GetEditObject()) << "editing goes on";
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  GetTextTool(FALSE)->OnCancel(m_pView);
  ASSERT_EQ(1, Undo().Undo(1));
  EXPECT_EQ(2, PageText()->GetCharCount());
  ::OpenClipboard(NULL);
  ::EmptyClipboard();
  ::CloseClipboard();
}

// The object dock's side of the history: how often its history tab was
// reloaded after a text was stored.
class CHistoryDock : public CDocExportServices {
 public:
  BOOL GetExportView(CWxDoc*, EXPORT_VIEW&) override { return FALSE; }
  BOOL WriteTableCsv(CWxObj*, LPCTSTR) override { return FALSE; }
  int GetHistoryCount() override { return 16; }
  void ReloadDockTab(int nTab, BOOL) override {
    if (nTab == 2) ++m_nStored;
  }
  int m_nStored = 0;
};

// A text whose editing ends because another text is attached is stored
// once in the object dock's history, and only when it has characters.
TEST_F(TextToolTest, LeftTextGoesOnceIntoTheHistory) {
  CHistoryDock dock;
  CDocExportServices* pOld = SetDocExportServices(&dock);
  CTextObj* pFirst = StartEditing("first");
  CTextObj* pEmpty = new CTextObj(RECT{100, 600, 2000, 900});
  pEmpty->m_bUserFrame = TRUE;  // stays when left empty
  m_pDoc->AddObject(pEmpty, FALSE, NULL);
  m_pView->m_selText.Attach(pEmpty, NULL);
  EXPECT_FALSE(pFirst->m_bEditing);
  EXPECT_EQ(1, dock.m_nStored);
  m_pView->m_selText.Attach(pFirst, NULL);
  EXPECT_EQ(1, dock.m_nStored) << "an empty text is not stored";
  m_pView->m_selText.Attach(pEmpty, NULL);
  EXPECT_EQ(1, dock.m_nStored) << "a text already stored is not stored again";
  m_pView->m_selText.Attach(NULL, NULL);
  SetDocExportServices(pOld);
}

// A symbol chosen in the gallery while a text is edited goes into the text
// at the caret in the symbol's face (one undo step); the page gets no
// symbol object and editing goes on.
TEST_F(TextToolTest, SymbolChosenWhileEditingGoesIntoTheText) {
  UseEditorResources();
  CTextObj* pText = StartEditing("ab");
  pText->Layout(TRUE, 0, TRUE);
  Select(pText, 1, 1);
  const int nSteps = Undo().GetUndoCount();
  SheetDrive drive;
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveSheet, &drive);
  m_pView->SendMessage(WM_COMMAND, ID_INSERT_SYMBOL, 0);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount()) << "no symbol object on the page";
  ASSERT_EQ(3, pText->GetCharCount());
  int nOffset;
  CWxString* p = pText->GetPiece(pText->FindPiece(1, &nOffset));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(SYMBOL_CHARSET, p->m_Format.lf.lfCharSet);
  EXPECT_NE('b', pText->GetChar(1));
  EXPECT_EQ('b', pText->GetChar(2));
  EXPECT_EQ(pText, m_pView->GetEditObject());
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  GetTextTool(FALSE)->OnCancel(m_pView);
  ASSERT_EQ(1, Undo().Undo(1));
  EXPECT_EQ(2, PageText()->GetCharCount());
}

// A merge into the text being edited sends the view back to the selection
// tool: the typing ends and the merged text stands.
TEST_F(TextToolTest, MergeIntoTheEditedTextEndsTheEditing) {
  CTextObj* pText = StartEditing("typed");
  CDBFieldItem field;
  pText->m_pField = &field;
  ASSERT_EQ(pText, m_pView->GetEditObject());
  pText->MergeField(NULL, TRUE);
  EXPECT_EQ(nullptr, m_pView->GetEditObject());
  EXPECT_NE(TOOL_TEXT, CEditTool::s_rec.nCurrentTool);
  EXPECT_FALSE(pText->m_bEditing);
  pText->m_pField = NULL;
}

// The numbering-range command marks the characters selected in the view,
// also when the text object has not been told of that selection yet.
TEST_F(TextToolTest, NumberRangeCommandMarksTheViewsSelection) {
  CTextObj* pText = StartEditing("NO.0012");
  pText->Layout(TRUE, 0, TRUE);
  Select(pText, 0, 0);
  m_pView->m_selText.m_nSelStart = 3;
  m_pView->m_selText.m_nSelEnd = 7;
  // Straight to the handler: whether the command is offered depends on the
  // printer's media, which this test does not choose.
  m_pView->OnCmdMsg(ID_TEXT_NUMBER_RANGE, CN_COMMAND, NULL, NULL);
  ASSERT_EQ(1, (int)pText->m_NumberRanges.GetSize());
  EXPECT_EQ(3, pText->m_NumberRanges[0].nStart);
  EXPECT_EQ(7, pText->m_NumberRanges[0].nEnd);
}

// Selected characters dragged behind themselves move there (one undo step
// gives the text back); with Ctrl they are copied as a step 1205. Either
// way the dropped characters end selected with the caret at their start.
TEST_F(TextToolTest, DraggedSelectionMovesOrCopies) {
  struct {
    UINT nFlags;
    const char* pszAfter;
    int nStep;
    int nDrop;
  } cases[] = {{0, " defabc", 1208, 4}, {MK_CONTROL, "abc defabc", 1205, 7}};
  for (const auto& c : cases) {
    CTextObj* pText = StartEditing("abc def");
    pText->Layout(TRUE, 0, TRUE);
    Select(pText, 0, 3);
    const POINT ptFrom = CharMiddle(pText, 1);
    SIZE size;
    POINT ptEnd;
    pText->GetCaretRect(NULL, size, ptEnd, 7);
    const POINT ptTo = {ptEnd.x + 40, ptEnd.y + size.cy / 2};
    ASSERT_EQ(11, pText->HitTest(L(ptFrom), m_pView, 2)) << "the press lies on the selection";
    const int n0 = Undo().GetUndoCount();
    Mouse(WM_LBUTTONDOWN, ptFrom, MK_LBUTTON | c.nFlags);
    Mouse(WM_MOUSEMOVE, ptTo, MK_LBUTTON | c.nFlags);
    Mouse(WM_LBUTTONUP, ptTo, c.nFlags);
    EXPECT_STREQ(c.pszAfter, EditedText()) << c.nFlags;
    EXPECT_EQ(n0 + 1, Undo().GetUndoCount()) << c.nFlags;
    EXPECT_EQ(c.nStep, Undo().GetUndoStepId()) << c.nFlags;
    EXPECT_EQ(c.nDrop, m_pView->m_selText.m_nSelEnd) << "caret at the dropped characters";
    EXPECT_EQ(c.nDrop + 3, m_pView->m_selText.m_nSelStart);
    m_pView->m_selText.Attach(NULL, NULL);
    ASSERT_EQ(1, Undo().Undo(1));
    CString s;
    ((CTextObj*)m_pDoc->GetObjectList()->GetHeadObj())->GetText(s);
    EXPECT_STREQ("abc def", s) << c.nFlags;
    TearDown();
    SetUp();
  }
}

// Pressing in the text and dragging selects from the press to the pointer;
// a press and release on the selection only places the caret.
TEST_F(TextToolTest, DragSelectsAndAClickOnTheSelectionPlacesTheCaret) {
  CTextObj* pText = StartEditing("abcdef");
  pText->Layout(TRUE, 0, TRUE);
  Mouse(WM_LBUTTONDOWN, CharMiddle(pText, 0), MK_LBUTTON);
  for (int i = 1; i <= 3; ++i) Mouse(WM_MOUSEMOVE, CharMiddle(pText, i), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, CharMiddle(pText, 3), 0);
  const int s = m_pView->m_selText.m_nSelStart, e = m_pView->m_selText.m_nSelEnd;
  EXPECT_LE(0, s);
  EXPECT_GE(1, s);
  EXPECT_LE(3, e);
  EXPECT_GE(4, e);
  EXPECT_LT(s, e);
  Mouse(WM_LBUTTONDOWN, CharMiddle(pText, 2), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, CharMiddle(pText, 2), 0);
  EXPECT_EQ(m_pView->m_selText.m_nSelStart, m_pView->m_selText.m_nSelEnd);
  EXPECT_STREQ("abcdef", EditedText());
}

// A click on the strip before the lines selects the line there with its
// line end.
TEST_F(TextToolTest, ClickOnTheLineStripSelectsTheLine) {
  CTextObj* pText = StartEditing("ab\rcdef\rg");
  pText->Layout(TRUE, 0, TRUE);
  SIZE size;
  POINT pos;
  pText->GetCaretRect(NULL, size, pos, 4);  // inside the second line
  const int x = pText->GetNormalizedRect().left - 2;
  POINT ptStrip = {x, -1};
  for (int y = pos.y; y < pos.y + size.cy && ptStrip.y < 0; ++y)
    if (pText->HitTest(L(POINT{x, y}), m_pView, 2) == 12) ptStrip.y = y;
  ASSERT_GE(ptStrip.y, 0) << "no strip beside the second line";
  Mouse(WM_LBUTTONDOWN, ptStrip, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, ptStrip, 0);
  EXPECT_EQ(3, std::min(m_pView->m_selText.m_nSelStart, m_pView->m_selText.m_nSelEnd));
  EXPECT_EQ(8, std::max(m_pView->m_selText.m_nSelStart, m_pView->m_selText.m_nSelEnd));
}

// A frame drawn for a new text becomes its user frame only when it is at
// least 8 units in both directions; a narrower one is a click.
TEST_F(TextToolTest, DrawnFrameNeedsEightUnits) {
  struct {
    int cx, cy;
    BOOL bFrame;
  } cases[] = {{6, 400, FALSE}, {400, 6, FALSE}, {600, 400, TRUE}};
  for (const auto& c : cases) {
    MakeView(400, 300, 2880, 1440, 4000);
    m_pView->m_bActive = 1;
    CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
    CEditTool::s_rec.bSticky = TRUE;
    const POINT a = L(POINT{200, 200});
    const POINT b = L(POINT{200 + c.cx, 200 + c.cy});
    // The view must resolve the small side, or the case shows nothing.
    if (!c.bFrame) {
      ASSERT_TRUE((b.x - a.x > 0 && b.x - a.x < 8) || (b.y - a.y > 0 && b.y - a.y < 8));
    }
    Mouse(WM_LBUTTONDOWN, a, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, b, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, b, 0);
    CTextObj* pText = CTextTool::GetEditedText(m_pView);
    ASSERT_TRUE(pText != NULL);
    EXPECT_EQ(c.bFrame, pText->m_bUserFrame) << c.cx << "x" << c.cy;
    if (c.bFrame) {
      const RECT rc = pText->GetNormalizedRect();
      EXPECT_EQ(a.x, rc.left);
      EXPECT_EQ(a.y, rc.top);
      EXPECT_EQ(b.x, rc.right);
      EXPECT_EQ(b.y, rc.bottom);
      EXPECT_EQ(0, pText->m_nFrameKind);
      EXPECT_EQ(1, pText->m_Options.m_bTextShrink);
    }
    TearDown();
    SetUp();
  }
}

// A double click selects the word at the caret by the keys of the writing
// angle; with Ctrl everything.
TEST_F(TextToolTest, DoubleClickSelectsTheWord) {
  struct {
    BOOL bVertical;
    UINT nFlags;
    int nCaret, nStart, nEnd;
  } cases[] = {{FALSE, 0, 8, 6, 11}, {FALSE, 0, 2, 0, 5}, {TRUE, 0, 8, 6, 11}, {FALSE, MK_CONTROL, 2, 0, 11}};
  for (const auto& c : cases) {
    CTextObj* pText = StartEditing("hello world");
    pText->m_bVertical = c.bVertical;
    pText->Layout(TRUE, 0, TRUE);
    Select(pText, c.nCaret, c.nCaret);
    GetTextTool(FALSE)->OnLButtonDblClk(m_pView, c.nFlags, CPoint(0, 0));
    EXPECT_EQ(c.nStart, std::min(m_pView->m_selText.m_nSelStart, m_pView->m_selText.m_nSelEnd)) << c.nCaret;
    EXPECT_EQ(c.nEnd, std::max(m_pView->m_selText.m_nSelStart, m_pView->m_selText.m_nSelEnd)) << c.nCaret;
    TearDown();
    SetUp();
  }
}

// Ctrl+B, Ctrl+I and Ctrl+U restyle the selection only, as one step.
TEST_F(TextToolTest, StyleKeysRestyleTheSelection) {
  struct {
    UINT nKey;
    BOOL (*pfnHas)(const FONT_FORMAT&);
  } cases[] = {{'B', [](const FONT_FORMAT& f) -> BOOL { return f.IsBold(); }},
               {'I', [](const FONT_FORMAT& f) -> BOOL { return f.IsItalic(); }},
               {'U', [](const FONT_FORMAT& f) -> BOOL { return f.nUnderline != 0; }}};
  for (const auto& c : cases) {
    CTextObj* pText = StartEditing("abcd");
    Select(pText, 0, 2);
    const int n0 = Undo().GetUndoCount();
    {
      CCtrlHeld ctrl;
      m_pView->SendMessage(WM_KEYDOWN, c.nKey, 1);
    }
    EXPECT_EQ(n0 + 1, Undo().GetUndoCount()) << (char)c.nKey;
    ASSERT_EQ(2, pText->GetPieceCount()) << (char)c.nKey;
    EXPECT_TRUE(c.pfnHas(pText->GetPiece(0)->m_Format)) << (char)c.nKey;
    EXPECT_FALSE(c.pfnHas(pText->GetPiece(1)->m_Format)) << (char)c.nKey;
    EXPECT_STREQ("abcd", EditedText());
    TearDown();
    SetUp();
  }
}

// The cursor: move or copy over the selection, the I-beam across the lines
// inside a text, the line-select arrow on the strip before the lines.
TEST_F(TextToolTest, CursorsFollowTheHit) {
  CTextObj* pText = StartEditing("abcdef");
  pText->Layout(TRUE, 0, TRUE);
  Select(pText, 0, 3);
  const RECT rc = pText->GetNormalizedRect();
  const POINT ptStrip = {rc.left - 2, rc.top + (rc.bottom - rc.top) / 4};
  ASSERT_EQ(12, pText->HitTest(ptStrip, m_pView, 2));
  struct {
    POINT pt;
    UINT nFlags;
    int nCursor;
  } cases[] = {{CharMiddle(pText, 1), 0, IDC_TOOL_MOVE},
               {CharMiddle(pText, 1), MK_CONTROL, IDC_TOOL_COPY},
               {CharMiddle(pText, 4), 0, 0},
               {ptStrip, 0, 264},
               {POINT{2500, 1300}, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(c.nCursor, CTextTool::GetCursorId(m_pView, c.nFlags, c.pt)) << c.pt.x << "," << c.pt.y;
  CEditTool::s_rec.nCurrentTool = TOOL_TEXT_VERT;
  EXPECT_EQ(256, CTextTool::GetCursorId(m_pView, 0, POINT{2500, 1300})) << "the vertical tool in empty space";
  // The line-select cursors of the four writing angles are in the
  // resource library.
  for (int nId = 264; nId <= 267; ++nId)
    EXPECT_TRUE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId)) != NULL) << nId;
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
