/*
 * Edits and buttons that report to their parent under a field number. Keys and focus are posted,
 * so the parent acts on them later; changes and clicks are sent, so the parent has finished before
 * the control goes on. CAllKeysEdit stands apart and only changes what it asks of a dialog.
 */
#include "editor/controls/FieldEdit.h"

namespace {

// Alt with a capital letter goes to the parent; TRUE when it went.
BOOL PostAltKey(CWnd* pWnd, int nField, UINT nChar) {
  // Virtual key codes of letters equal the capitals, with or without Shift. A letter counts as
  // handled even when there is no parent.
  if (nChar < 'A' || nChar > 'Z') return FALSE;
  if (CWnd* pParent = pWnd->GetParent()) pParent->PostMessage(WM_FIELD_ALTKEY, (WPARAM)nField, (LPARAM)nChar);
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFieldEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_CONTROL_REFLECT(EN_SETFOCUS, OnSetFocusReflect)
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CFieldEdit::CFieldEdit() : m_nField(0), m_bBlockCtrl(1) {}

void CFieldEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // While Ctrl is down (negative state), even Return and Tab do not navigate.
  if (m_bBlockCtrl && ::GetKeyState(VK_CONTROL) < 0) return;
  if (nChar == VK_RETURN || nChar == VK_TAB)
    if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_FIELD_NAVIGATE, 0, (LPARAM)m_nField);
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CFieldEdit::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (PostAltKey(this, m_nField, nChar)) return;
  CEdit::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CFieldEdit::OnSetFocusReflect() {
  CWnd* pParent = GetParent();
  if (pParent == NULL) return;
  // Bring the edit into the parent's view (a scroll view) first.
  CRect rc, rcClient;
  GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  pParent->GetClientRect(&rcClient);
  if (CScrollView* pView = DYNAMIC_DOWNCAST(CScrollView, pParent)) {
    const CPoint pt = pView->GetScrollPosition();
    // rc is relative to the visible area. With the view scrolled to 50, a top of -15 scrolls to
    // 35, and a bottom of 230 in a client height of 200 scrolls to 80. An edit that overflows both
    // ends is aligned by its top.
    if (rc.top < 0)
      pView->ScrollToPosition(CPoint(0, pt.y + rc.top));
    else if (rc.bottom > rcClient.bottom)
      pView->ScrollToPosition(CPoint(0, pt.y + rc.bottom - rcClient.bottom));
  }
  // WPARAM 1 reports arriving focus; the key handlers pass 0.
  pParent->PostMessage(WM_FIELD_NAVIGATE, 1, (LPARAM)m_nField);
}

void CFieldEdit::OnKillFocus(CWnd* pNewWnd) {
  CWnd* pParent = GetParent();
  // Sent before the flag is cleared, so each modification is reported once, when focus leaves.
  if (pParent != NULL && GetModify()) pParent->SendMessage(WM_FIELD_CHANGED, (WPARAM)m_nField, (LPARAM)this);
  SetModify(FALSE);
  CEdit::OnKillFocus(pNewWnd);
}

void CFieldEdit::OnEnable(BOOL bEnable) {
  m_bBlockCtrl = bEnable ? 1 : 0;
  CEdit::OnEnable(bEnable);
}

BEGIN_MESSAGE_MAP(CFieldButton, CButton)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_CONTROL_REFLECT(BN_CLICKED, OnClickedReflect)
END_MESSAGE_MAP()

CFieldButton::CFieldButton() : m_nField(-1) {}

BOOL CFieldButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // A field number given before Create is lost here, so assign it afterwards.
  m_nField = -1;
  return CButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CFieldButton::OnKeyDown(UINT nChar, UINT, UINT) {
  // No key gets the button's own handling.
  if (nChar == VK_RETURN || nChar == VK_TAB)
    if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_FIELD_NAVIGATE, 0, (LPARAM)m_nField);
}

void CFieldButton::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (PostAltKey(this, m_nField, nChar)) return;
  CButton::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CFieldButton::OnClickedReflect() {
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_FIELD_CLICKED, (WPARAM)m_nField, (LPARAM)this);
}

BEGIN_MESSAGE_MAP(CAllKeysEdit, CEdit)
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

// The edit's own answer is asked too: a multi-line edit learns from it that
// it is inside a dialog, so that Escape still closes the dialog.
UINT CAllKeysEdit::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }
