// The edit boxes and buttons of the database form view, which report
// navigation keys, focus changes and clicks to their parent window by
// message, and an edit box that receives every key.
#pragma once

#include "platform/framework/include/framework.h"

// Messages to the parent (plain window-message numbers).
enum {
  WM_FIELD_NAVIGATE = 3125,  // posted: wParam 1 focus gained, 0 Enter/Tab; lParam field index
  WM_FIELD_CHANGED = 3126,   // sent: wParam field index, lParam the edit (left with modified text)
  WM_FIELD_CLICKED = 3127,   // sent: wParam field index, lParam the button
  WM_FIELD_ALTKEY = 3091     // posted: wParam field index, lParam the key (Alt + capital letter)
};

class CFieldEdit : public CEdit {
 public:
  CFieldEdit();
  int m_nField;      // set by the owner
  int m_bBlockCtrl;  // keys with Ctrl held are ignored; follows the enabled state

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocusReflect();
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnEnable(BOOL bEnable);
  DECLARE_MESSAGE_MAP()
};

class CFieldButton : public CButton {
 public:
  CFieldButton();
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  int m_nField;  // -1 after creation

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnClickedReflect();
  DECLARE_MESSAGE_MAP()
};

class CAllKeysEdit : public CEdit {
 protected:
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};
