/*
 * Turns keystrokes and input method results into edits of the text object a view is editing, and
 * keeps the system caret and the composition window beside the insertion point. An edit copies the
 * view's selection into the object with SaveSelection, records an undo step, changes the
 * characters, copies the selection back with RestoreSelection and ends in UpdateCaret. The undo
 * step has to come before the change and after SaveSelection, because the choice of step reads the
 * object's selection. BeginEditObject opens a session and OnCancel closes it. Both tool objects
 * share the globals g_bNewUndoStep, g_chPendingLead and g_pTextImeBinding, so a session has to
 * leave them reset for the next one.
 */
#include "editor/view/TextTool.h"

#include <imm.h>

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/tables/TableSupport.h"
#include "editor/text/TextEnvironment.h"
#include "platform/common/ProcAddress.h"
#include "editor/text/FontFormat.h"
#include "editor/text/TextObj.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/view/WxView.h"

WORD g_chPendingLead = 0;

namespace {

CTextTool g_textTool(TOOL_TEXT);
CTextTool g_textToolVertical(TOOL_TEXT_VERT);

// Undo step ids of text edits and the text action code.
const int kTextStepTyping = 1201;
const int kTextStepReplace = 1205;
const int kTextStepDelete = 1208;
const int kTextUndoAction = 7;

// IMM32 looked up by name for each use; a fake binding replaces it.
const TEXT_IME_BINDING* g_pTextImeBinding = NULL;

// Holds the IMM32 entry points for the life of one local object. With a replacement binding m_hLib
// stays NULL, so the destructor frees nothing. Otherwise the pointers are valid only while the
// object lives, since its destructor gives the library reference back.
class CTextImeBinding {
 public:
  CTextImeBinding() : m_hLib(NULL) {
    memset(&m_binding, 0, sizeof(m_binding));
    if (g_pTextImeBinding != NULL) {
      m_binding = *g_pTextImeBinding;
      return;
    }
    m_hLib = ::LoadLibraryA("imm32.dll");
    // The struct was zeroed first, so a failed load leaves all pointers null and callers see an
    // unbound input method, not garbage.
    if (m_hLib == NULL) return;
    TEXT_IME_BINDING& b = m_binding;
    b.pfnGetContext = GetProcAs<decltype(b.pfnGetContext)>(m_hLib, "ImmGetContext");
    b.pfnGetCompositionStringW = GetProcAs<decltype(b.pfnGetCompositionStringW)>(m_hLib, "ImmGetCompositionStringW");
    b.pfnGetOpenStatus = GetProcAs<decltype(b.pfnGetOpenStatus)>(m_hLib, "ImmGetOpenStatus");
    b.pfnReleaseContext = GetProcAs<decltype(b.pfnReleaseContext)>(m_hLib, "ImmReleaseContext");
    b.pfnSetCompositionFontA = GetProcAs<decltype(b.pfnSetCompositionFontA)>(m_hLib, "ImmSetCompositionFontA");
    b.pfnSetCompositionWindow = GetProcAs<decltype(b.pfnSetCompositionWindow)>(m_hLib, "ImmSetCompositionWindow");
  }
  ~CTextImeBinding() {
    if (m_hLib) ::FreeLibrary(m_hLib);
  }
  // A copy would hold the same m_hLib and free it a second time.
  CTextImeBinding(const CTextImeBinding&) = delete;
  void operator=(const CTextImeBinding&) = delete;
  // Covers only the four functions needed to read a result and the open status. The two placing
  // functions may be missing, so PlaceComposition tests those by themselves.
  BOOL IsBound() const {
    return m_binding.pfnGetContext && m_binding.pfnGetCompositionStringW && m_binding.pfnGetOpenStatus &&
           m_binding.pfnReleaseContext;
  }
  TEXT_IME_BINDING m_binding;

 private:
  HMODULE m_hLib;
};

// Answers 0 without a document or page. That equals none of the step ids above, so a comparison
// with it always asks for a new step.
int LastTextUndoStep(CWxDoc* pDoc) {
  CLayoutPage* pPage = pDoc ? pDoc->GetCurrentPage() : NULL;
  return pPage ? pPage->m_undo.GetUndoStepId() : 0;
}

}  // namespace

const TEXT_IME_BINDING* SetTextImeBinding(const TEXT_IME_BINDING* pBinding) {
  const TEXT_IME_BINDING* pOld = g_pTextImeBinding;
  // Only the pointer is kept, so the caller's struct must outlive its use here. Handing the
  // returned pointer back in later restores the former binding.
  g_pTextImeBinding = pBinding;
  return pOld;
}

CTextTool* GetTextTool(BOOL bVertical) { return bVertical ? &g_textToolVertical : &g_textTool; }

CTextTool::CTextTool(int nToolId) : CEditTool(nToolId), m_bDelegating(FALSE) {}

CTextObj* CTextTool::GetEditedText(CWxView* pView) {
  CWxObj* pObj = pView ? pView->GetEditObject() : NULL;
  return pObj && pObj->IsKindOf(RUNTIME_CLASS(CTextObj)) ? (CTextObj*)pObj : NULL;
}

// The view's positions can lie past the text, so both ends are clamped to 0..n: with 12
// characters, a selection of 3 to 20 is stored as 3 to 12. The caret goes to the selection's end,
// not its start.
void CTextTool::SaveSelection(CWxView* pView, CTextObj* pText) {
  const CSelectText& sel = pView->m_selText;
  const int n = pText->GetCharCount();
  pText->m_nSelStart = std::max(0, std::min(sel.m_nSelStart, n));
  pText->m_nSelEnd = std::max(0, std::min(sel.m_nSelEnd, n));
  pText->m_nCaret = pText->m_nSelEnd;
}

// The end comes from m_nCaret, not m_nSelEnd, so the view follows the caret wherever the edit or
// move left it. When the object has no selection, both ends collapse onto the caret.
void CTextTool::RestoreSelection(CWxView* pView, CTextObj* pText) {
  CSelectText& sel = pView->m_selText;
  sel.m_nSelStart = pText->m_nSelStart;
  sel.m_nSelEnd = pText->m_nCaret;
  if (pText->m_nSelStart == pText->m_nSelEnd) sel.m_nSelStart = sel.m_nSelEnd = pText->m_nCaret;
}

void CTextTool::UpdateCaret(CWxView* pView) {
  CTextObj* pText = GetEditedText(pView);
  if (pText == NULL || pView->GetSafeHwnd() == NULL) return;
  SaveSelection(pView, pText);
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  SIZE size;
  POINT pos;
  // The caret comes from the laid-out lines; nothing is measured through
  // the view's mapping.
  pText->GetCaretRect(NULL, size, pos, -1);
  // Texts that fit their frame keep the caret inside it.
  if (pText->m_pOwner != NULL || pText->IsShrinkMode() || pText->IsShrinkStretch() || pText->m_Options.m_bAutoLF) {
    const RECT rc = pText->GetNormalizedRect();
    pos.x = std::max(pos.x, rc.left);
    pos.y = std::max(pos.y, rc.top);
    // A caret thinner than 2 units is moved back inside, while a wider one is trimmed. With the
    // right edge at 1000, a 1 unit caret at 1000 moves to 999, and a 30 unit caret at 990 keeps
    // its place and shrinks to 10.
    if (pos.x + size.cx > rc.right) {
      if (size.cx < 2)
        pos.x = rc.right - size.cx;
      else
        size.cx = std::max(1L, rc.right - pos.x);
    }
    if (pos.y + size.cy > rc.bottom) {
      if (size.cy < 2)
        pos.y = rc.bottom - size.cy;
      else
        size.cy = std::max(1L, rc.bottom - pos.y);
    }
  }
  POINT pts[2] = {pos, {pos.x + size.cx, pos.y + size.cy}};
  dc.LPtoDP(pts, 2);
  CSplitterWnd* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, pView->GetParent());
  if (pSplitter != NULL) {
    // A pane of the split window scrolls to keep the caret 5 pixels
    // inside it.
    RECT rcClient;
    pView->GetClientRect(&rcClient);
    const int nMargin = 5;
    // The mapping may flip an axis, so the device corners are sorted before they are compared with
    // the pane's edges.
    const int l = std::min(pts[0].x, pts[1].x), r = std::max(pts[0].x, pts[1].x);
    const int t = std::min(pts[0].y, pts[1].y), b = std::max(pts[0].y, pts[1].y);
    int dx = 0, dy = 0;
    // The offset is just enough to bring the caret back to the margin: with the pane's right edge
    // at 400 and the caret's at 403, dx is 403 - 395 = 8. If both sides overrun, the left one
    // wins.
    if (l < rcClient.left + nMargin)
      dx = l - (rcClient.left + nMargin);
    else if (r > rcClient.right - nMargin)
      dx = r - (rcClient.right - nMargin);
    if (t < rcClient.top + nMargin)
      dy = t - (rcClient.top + nMargin);
    else if (b > rcClient.bottom - nMargin)
      dy = b - (rcClient.bottom - nMargin);
    if ((dx != 0 || dy != 0) && pSplitter->DoScrollBy(pView, CSize(dx, dy), TRUE)) {
      // Scrolling changes the view's origin, so the DC is prepared again. The points are rebuilt
      // from the logical position because LPtoDP overwrote them in place.
      pView->OnPrepareDC(&dc, NULL);
      pts[0] = pos;
      pts[1] = POINT{pos.x + size.cx, pos.y + size.cy};
      dc.LPtoDP(pts, 2);
    }
  }
  // Zoomed far out, the caret can round to 0 pixels, and CreateCaret takes 0 as a request for a
  // system default size. At least 1 keeps the computed size in force.
  const int cx = std::max(1, (int)std::abs(pts[1].x - pts[0].x));
  const int cy = std::max(1, (int)std::abs(pts[1].y - pts[0].y));
  HWND hWnd = pView->GetSafeHwnd();
  ::HideCaret(hWnd);
  ::CreateCaret(hWnd, NULL, cx, cy);
  const POINT ptCaret = {std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y)};
  ::SetCaretPos(ptCaret.x, ptCaret.y);
  ::ShowCaret(hWnd);
  PlaceComposition(pView, pText, &dc, ptCaret, cx, cy);
}

void CTextTool::PlaceComposition(CWxView* pView, CTextObj* pText, CDC* pDC, POINT ptCaret, int cx, int cy) {
  CTextImeBinding ime;
  const TEXT_IME_BINDING& b = ime.m_binding;
  if (b.pfnGetContext == NULL || b.pfnReleaseContext == NULL) return;
  HWND hWnd = pView->GetSafeHwnd();
  HIMC hImc = b.pfnGetContext(hWnd);
  if (hImc == NULL) return;
  if (b.pfnSetCompositionFontA != NULL) {
    FONT_FORMAT mb;
    pText->GetMultiByteFormat(mb);
    LOGFONTA lf = mb.lf;
    if (pText->GetCharCount() == 0 &&
        (pText->m_pOwner != NULL || pText->IsShrinkMode() || pText->IsShrinkStretch() || pText->m_Options.m_bAutoLF)) {
      // A fitted empty text has no size of its own yet: the caret's.
      lf.lfHeight = std::max(cx, cy);
      // Width 0 lets the font mapper pick a width that suits the height.
      lf.lfWidth = 0;
    } else {
      // Two points are converted and subtracted so that the origin cancels and only the scale
      // remains. In a LOGFONT the sign of lfHeight tells character height from cell height, so a
      // sign turned over by the mapping is put back below.
      POINT sz[2] = {{0, 0}, {mb.lf.lfWidth, mb.lf.lfHeight}};
      pDC->LPtoDP(sz, 2);
      lf.lfHeight = sz[1].y - sz[0].y;
      lf.lfWidth = std::abs(sz[1].x - sz[0].x);
      if ((lf.lfHeight < 0) != (mb.lf.lfHeight < 0)) lf.lfHeight = -lf.lfHeight;
    }
    b.pfnSetCompositionFontA(hImc, &lf);
  }
  if (b.pfnSetCompositionWindow != NULL) {
    COMPOSITIONFORM form;
    memset(&form, 0, sizeof(form));
    form.dwStyle = CFS_RECT;
    ::GetClientRect(hWnd, &form.rcArea);
    // The composition stays 5 pixels inside the view.
    form.ptCurrentPos.x = std::max(form.rcArea.left + 5, std::min(ptCaret.x, form.rcArea.right - 5));
    // The lower bound is applied last, so it wins in a view too small for both margins. In a
    // client area 300 pixels high, a caret at 310 gives 295.
    form.ptCurrentPos.y = std::max(form.rcArea.top + 5, std::min(ptCaret.y, form.rcArea.bottom - 5));
    b.pfnSetCompositionWindow(hImc, &form);
  }
  b.pfnReleaseContext(hWnd, hImc);
}

// Starts editing with the caret behind the last character; null arguments, other object types and
// locked texts are ignored. The view's selection is attached before RestoreSelection fills it, and
// the undo flag makes the first keystroke open a step of its own.
void CTextTool::BeginEditObject(CWxView* pView, CWxObj* pObj) {
  if (pView == NULL || pObj == NULL || !pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) return;
  CTextObj* pText = (CTextObj*)pObj;
  if (pText->IsLocked()) return;
  pText->FollowTextWhileEditing();
  pView->m_selText.Attach(pText, NULL);
  pText->SetCaret(NULL, pText->GetCharCount());
  RestoreSelection(pView, pText);
  pText->m_bEditing = TRUE;
  g_bNewUndoStep = TRUE;
  UpdateCaret(pView);
}

BOOL CTextTool::IsImeOpen(CWxView* pView) {
  CTextImeBinding ime;
  if (!ime.IsBound()) return FALSE;
  HWND hWnd = pView->GetSafeHwnd();
  HIMC hImc = ime.m_binding.pfnGetContext(hWnd);
  if (hImc == NULL) return FALSE;
  const BOOL bOpen = ime.m_binding.pfnGetOpenStatus(hImc);
  ime.m_binding.pfnReleaseContext(hWnd, hImc);
  return bOpen;
}

// Plain typing is merged: "abc" typed in one go records a single 1201 step at "a". A selection
// about to be replaced records 1205 each time, and the next character then sees a last step other
// than 1201 and opens a new typing step. The object's selection must already be current, so
// SaveSelection comes first.
void CTextTool::RecordTypingStep(CWxView* pView, CTextObj* pText) {
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc != NULL) {
    if (pText->m_nSelStart != pText->m_nSelEnd)
      pDoc->RecordUndo(pText, kTextUndoAction, kTextStepReplace);
    else if (g_bNewUndoStep || LastTextUndoStep(pDoc) != kTextStepTyping)
      pDoc->RecordUndo(pText, kTextUndoAction, kTextStepTyping);
  }
  g_bNewUndoStep = FALSE;
}

// Leaves the layout and the caret to the caller, which OnChar does straight after. The first
// Invalidate covers the area the text takes before the character goes in.
void CTextTool::TypeChar(CWxView* pView, CTextObj* pText, WORD nCode) {
  CWxDoc* pDoc = pView->GetDocument();
  SaveSelection(pView, pText);
  RecordTypingStep(pView, pText);
  pText->Invalidate(NULL);
  pText->InsertChar(nCode, NULL);
  if (nCode == 13) pText->m_bKeepFrameWhileTyping = TRUE;
  if (pDoc != NULL) pDoc->SetModifiedFlag(TRUE);
  RestoreSelection(pView, pText);
}

void CTextTool::OnChar(CWxView* pView, UINT nChar, UINT nRepeat, UINT nFlags) {
  CTextObj* pText = GetEditedText(pView);
  if (pText == NULL) {
    CEditTool::OnChar(pView, nChar, nRepeat, nFlags);
    return;
  }
  WORD nCode = (WORD)(nChar & 0xFFFF);
  if (nCode == 8) {
    // Backspace: the selection, or the character before the caret.
    CWxDoc* pDoc = pView->GetDocument();
    SaveSelection(pView, pText);
    // A run of deletions shares one 1208 step. The Delete key uses the same id, so Backspace and
    // Delete pressed in turn stay in that step too.
    if (pDoc != NULL && (g_bNewUndoStep || LastTextUndoStep(pDoc) != kTextStepDelete))
      pDoc->RecordUndo(pText, kTextUndoAction, kTextStepDelete);
    g_bNewUndoStep = FALSE;
    if (pText->DeleteChars(-1) && pDoc != NULL) pDoc->SetModifiedFlag(TRUE);
    pText->m_bKeepFrameWhileTyping = TRUE;
    pText->Layout(TRUE, 0, TRUE);
    RestoreSelection(pView, pText);
    UpdateCaret(pView);
    return;
  }
  // Drops control codes such as Tab (9) and Escape (27) but lets the carriage return through as a
  // line break. Backspace is also below 32, so it has to be handled before this test.
  if (nCode < 32 && nCode != 13) return;
  // A double-byte character typed as two keystrokes: with a multi-byte
  // current format or an open input method the lead byte waits for its
  // trail byte; otherwise each byte is a character of its own.
  const BOOL bImeOpen = IsImeOpen(pView);
  if (g_chPendingLead != 0) {
    if (bImeOpen) {
      FONT_FORMAT ff;
      pText->GetMultiByteFormat(ff);
      pText->m_fmtFont = ff;
    }
    // The lead byte was stored already shifted: a lead of 0x88 waits as 0x8800, and a trail byte
    // of 0x9F makes 0x889F.
    nCode = (WORD)(g_chPendingLead | (nCode & 0xFF));
    g_chPendingLead = 0;
  } else if (nCode < 256 && (IsMultiByteCharSet(pText->m_fmtFont) || bImeOpen) &&
             ::IsDBCSLeadByteEx(GetAppCodePage(), (BYTE)nCode)) {
    g_chPendingLead = (WORD)(nCode << 8);
    return;
  }
  TypeChar(pView, pText, nCode);
  pText->Layout(TRUE, 0, TRUE);
  pText->Invalidate(NULL);
  UpdateCaret(pView);
}

void CTextTool::OnKeyDown(CWxView* pView, UINT nKey, UINT nRepeat, UINT nFlags) {
  CTextObj* pText = GetEditedText(pView);
  if (pText == NULL) {
    CEditTool::OnKeyDown(pView, nKey, nRepeat, nFlags);
    return;
  }
  switch (nKey) {
    case VK_TAB:
      // In a table's cell Tab walks to the next cell (Shift+Tab back).
      if (AsTable(pText->m_pOwner) != NULL)
        NavigateFromCellText(pView, pText, VK_TAB, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
      // Returns without the caret update below, since moving to another cell may change which text
      // is being edited.
      return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
      SaveSelection(pView, pText);
      pText->MoveCaret(NULL, nKey, FALSE, FALSE);
      RestoreSelection(pView, pText);
      // Moving the caret ends the typing run: "ab", Left, "c" gives two typing steps.
      g_bNewUndoStep = TRUE;
      break;
    case VK_DELETE: {
      CWxDoc* pDoc = pView->GetDocument();
      SaveSelection(pView, pText);
      if (pDoc != NULL && (g_bNewUndoStep || LastTextUndoStep(pDoc) != kTextStepDelete))
        pDoc->RecordUndo(pText, kTextUndoAction, kTextStepDelete);
      g_bNewUndoStep = FALSE;
      pText->Invalidate(NULL);
      if (pText->DeleteChars(1) && pDoc != NULL) pDoc->SetModifiedFlag(TRUE);
      if (pText->m_bKeepFrameWhileTyping) pText->Layout(TRUE, 0, TRUE);
      pText->Invalidate(NULL);
      pText->RequestStatusRefresh();
      RestoreSelection(pView, pText);
      break;
    }
    default:
      // The style key is tried only while Ctrl is down. Other keys return here with the caret left
      // alone; printable ones arrive through OnChar.
      if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0 || !ToggleStyleKey(pView, pText, nKey)) return;
      break;
  }
  UpdateCaret(pView);
  pText->PickUpCaretFormat(FALSE);
}

// The empty override keeps the base tool's key release handling from running for the text tools.
void CTextTool::OnKeyUp(CWxView*, UINT, UINT, UINT) {}

BOOL CTextTool::RemoveIfEmpty(CWxView* pView, CTextObj* pText) {
  CWxDoc* pDoc = pView->GetDocument();
  // Any one of these conditions keeps the text, even when it has no characters.
  if (pText == NULL || pDoc == NULL || pText->GetCharCount() != 0 || pText->m_bPlaceholder || pText->m_bUserFrame ||
      pText->m_logpen.lopnStyle != 5 || pText->m_logbrush.lbStyle != 1 || pText->m_pField != NULL)
    return FALSE;
  // An empty text in a table's cell leaves the cell; in any other group it
  // stays.
  CTableObj* pTable = pText->m_pOwner != NULL ? AsTable(pText->m_pOwner) : NULL;
  if (pText->m_pOwner != NULL && pTable == NULL) return FALSE;
  // The view lets go of the object before it is taken out of its cell or the document, so the
  // selection never refers to a removed text.
  pView->m_selText.Attach(NULL, NULL);
  if (pTable != NULL) {
    pTable->ClearCellOf(pText);
    if (pView->GetSafeHwnd() != NULL) pTable->Invalidate(pView);
  } else {
    // The empty text leaves the label as it was before the text was made
    // (making it did not mark the label changed either).
    const BOOL bWasModified = pDoc->IsModified();
    pDoc->RemoveObject(pText, TRUE);
    pDoc->SetModifiedFlag(bWasModified);
  }
  return TRUE;
}

// Ends the session and clears what could leak into the next one: the selection, the gesture, the
// delegation and a lead byte still waiting for its trail, which would otherwise join the first key
// typed in another text. The object is touched again after RemoveIfEmpty only if that answered
// FALSE.
void CTextTool::OnCancel(CWxView* pView) {
  HWND hWnd = pView->GetSafeHwnd();
  if (hWnd != NULL) {
    if (::GetCapture() == hWnd) ::ReleaseCapture();
    pView->KillTimer(VIEW_TIMER_AUTOSCROLL);
    ::HideCaret(hWnd);
  }
  CTextObj* pText = GetEditedText(pView);
  if (pText != NULL) {
    pText->m_bEditing = FALSE;
    pText->m_bFrameFollowsText = FALSE;
    // An empty text the user left is not kept.
    if (!RemoveIfEmpty(pView, pText) && pText->GetCharCount() > 0) pText->NotifyChanged();
  }
  pView->m_selText.Attach(NULL, NULL);
  pView->m_selText.m_nAnchor = -1;
  g_bNewUndoStep = TRUE;
  g_chPendingLead = 0;
  s_gesture = GESTURE();
  m_bDelegating = FALSE;
  s_rec.bSticky = FALSE;
  CEditTool::OnCancel(pView);
}

void CTextTool::OnImeComposition(CWxView* pView, WPARAM /*wParam*/, LPARAM lParam) {
  CTextObj* pText = GetEditedText(pView);
  if (pText == NULL || !(lParam & GCS_RESULTSTR)) return;
  CTextImeBinding ime;
  if (!ime.IsBound()) return;
  HWND hWnd = pView->GetSafeHwnd();
  HIMC hImc = ime.m_binding.pfnGetContext(hWnd);
  if (hImc == NULL) return;
  // The first call asks for the size, which is in bytes: 6 bytes means 3 characters and a buffer
  // of 4, the last staying zero. Errors come back as negative values; they skip the second call
  // and end at the cbRead test.
  const LONG cb = ime.m_binding.pfnGetCompositionStringW(hImc, GCS_RESULTSTR, NULL, 0);
  std::vector<WCHAR> buf(cb > 0 ? (size_t)cb / sizeof(WCHAR) + 1 : 1, 0);
  LONG cbRead = 0;
  if (cb > 0) cbRead = ime.m_binding.pfnGetCompositionStringW(hImc, GCS_RESULTSTR, buf.data(), (DWORD)cb);
  // Released before the early returns below, so the context is given back on each path.
  ime.m_binding.pfnReleaseContext(hWnd, hImc);
  if (cbRead <= 0) return;
  LPSTR psz = WideToAnsi(buf.data(), (int)(std::min(cbRead, cb) / (LONG)sizeof(WCHAR)));
  if (psz == NULL) return;
  // The whole result is one typing step, laid out once.
  SaveSelection(pView, pText);
  RecordTypingStep(pView, pText);
  pText->Invalidate(NULL);
  pText->DeleteChars(0);
  pText->InsertString(psz);
  // The converted string belongs to this function, which must free it once it has been inserted.
  free(psz);
  if (pView->GetDocument() != NULL) pView->GetDocument()->SetModifiedFlag(TRUE);
  RestoreSelection(pView, pText);
  pText->Invalidate(NULL);
  UpdateCaret(pView);
}
