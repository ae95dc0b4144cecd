// CLimitEdit: an edit control that can be made single-byte only; it then
// drops double-byte characters and sets the input method to half-width
// katakana while it has the focus.
#pragma once

#include "platform/framework/include/framework.h"

class CLimitEdit : public CEdit {
  DECLARE_DYNAMIC(CLimitEdit)

 public:
  CLimitEdit();

  // Set by the owner; FALSE makes the control single-byte only.
  BOOL m_bDoubleByte = TRUE;
  DWORD m_dwSavedConversion = 0;
  DWORD m_dwSavedSentence = 0;
  BOOL m_bSaved = FALSE;
  int m_nLanguage = 0;  // 0-4 by the keyboard layout's language
  UINT m_nCodePage = 0;
  BYTE m_nCharSet = 1;
  HKL m_hKeyboard = NULL;

  // The language index, code page and character set of a language id.
  static void LookupLanguage(WORD wLanguage, int* pIndex, UINT* pCodePage, BYTE* pCharSet);
  // Whether a typed character is dropped; a dropped lead byte marks its
  // trail byte for dropping (one mark for the whole program).
  BOOL FilterChar(UINT nChar);

 protected:
  afx_msg void OnSetFocusReflect();
  afx_msg void OnKillFocusReflect();
  afx_msg void OnUpdateReflect();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};
