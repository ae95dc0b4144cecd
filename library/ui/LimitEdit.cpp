/*
 * Keeps typed double-byte characters out of an edit control whose m_bDoubleByte is FALSE, and
 * switches the input method's conversion mode while such a control has the focus. WM_CHAR passes
 * through FilterChar before the base class sees it. Gaining the focus saves the mode that losing
 * it puts back.
 */
#include "library/ui/LimitEdit.h"

#include <imm.h>

IMPLEMENT_DYNAMIC(CLimitEdit, CEdit)

BEGIN_MESSAGE_MAP(CLimitEdit, CEdit)
ON_CONTROL_REFLECT(EN_SETFOCUS, OnSetFocusReflect)
ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusReflect)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdateReflect)
ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

// Set after a dropped lead byte: its trail byte is dropped too.
BOOL g_bTrailPending = FALSE;

}  // namespace

// A language outside the table gets index 0, the system's ANSI code page and character set 1;
// 0x0411 gives 2, 932 and 128.
void CLimitEdit::LookupLanguage(WORD wLanguage, int* pIndex, UINT* pCodePage, BYTE* pCharSet) {
  static const struct {
    WORD wLanguage;
    int nIndex;
    UINT nCodePage;
    BYTE nCharSet;
  } kLanguages[] = {
      {0x0404, 1, 950, 136},
      {0x0411, 2, 932, 128},
      {0x0412, 3, 949, 129},
      {0x0804, 4, 936, 134},
  };
  *pIndex = 0;
  *pCodePage = ::GetACP();
  *pCharSet = 1;
  for (const auto& entry : kLanguages) {
    if (entry.wLanguage == wLanguage) {
      *pIndex = entry.nIndex;
      *pCodePage = entry.nCodePage;
      *pCharSet = entry.nCharSet;
    }
  }
}

CLimitEdit::CLimitEdit() {
  // Thread 0 is the calling one. The low word of the layout handle is its language id.
  m_hKeyboard = ::GetKeyboardLayout(0);
  LookupLanguage(LOWORD((DWORD_PTR)m_hKeyboard), &m_nLanguage, &m_nCodePage, &m_nCharSet);
}

void CLimitEdit::OnSetFocusReflect() {
  if (m_bDoubleByte) return;
  HIMC hImc = ::ImmGetContext(m_hWnd);
  if (hImc == NULL) return;
  // Records whether the query succeeded, so that OnKillFocusReflect never writes back modes that
  // were not read.
  m_bSaved = ::ImmGetConversionStatus(hImc, &m_dwSavedConversion, &m_dwSavedSentence);
  ::ImmSetConversionStatus(hImc, IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_ROMAN, IME_SMODE_PHRASEPREDICT);
  if (m_nLanguage == 2) ::ImmSetOpenStatus(hImc, TRUE);
  ::ImmReleaseContext(m_hWnd, hImc);
}

void CLimitEdit::OnKillFocusReflect() {
  HIMC hImc = ::ImmGetContext(m_hWnd);
  if (hImc == NULL) return;
  if (m_bSaved) ::ImmSetConversionStatus(hImc, m_dwSavedConversion, m_dwSavedSentence);
  ::ImmReleaseContext(m_hWnd, hImc);
}

void CLimitEdit::OnUpdateReflect() {}

BOOL CLimitEdit::FilterChar(UINT nChar) {
  if (m_bDoubleByte) return FALSE;
  // Tested before the lead byte check, as a trail byte can look like an ordinary character. On
  // code page 932, 0x83 0x41 is one character: 0x83 sets the mark, and without it 0x41 would pass
  // as "A".
  if (g_bTrailPending) {
    g_bTrailPending = FALSE;
    return TRUE;
  }
  if (nChar < 0x100 && ::IsDBCSLeadByte((BYTE)nChar)) {
    g_bTrailPending = TRUE;
    return TRUE;
  }
  return FALSE;
}

void CLimitEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (FilterChar(nChar)) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CLimitEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The input method's composition goes to the control unfiltered.
  if (message == WM_IME_COMPOSITION || message == WM_IME_ENDCOMPOSITION) return DefWindowProc(message, wParam, lParam);
  return CEdit::WindowProc(message, wParam, lParam);
}
