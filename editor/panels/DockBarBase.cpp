/*
 * Gives dialog bars a caption loaded from a string resource and a counted record of the last
 * message that fell in a caller's range.
 */
#include "editor/panels/DockBarBase.h"

IMPLEMENT_DYNAMIC(CWxDockBarBase, CDialogBar)

CWxDockBarBase::CWxDockBarBase() : m_nLastMessage(0), m_wLastParam(0), m_lLastParam(0), m_nMessages(0) {}

CWxDockBarBase::~CWxDockBarBase() {}

BOOL CWxDockBarBase::SetCaptionString(UINT nStringId) {
  CString strCaption;
  if (!strCaption.LoadString(nStringId)) return FALSE;
  // Before the window exists the string is only looked up, and TRUE still means it was found.
  if (m_hWnd != NULL) SetWindowText(strCaption);
  return TRUE;
}

BOOL CWxDockBarBase::NoteMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, UINT nFirst, UINT nLast) {
  if (nMsg < nFirst || nMsg > nLast) return FALSE;
  m_nLastMessage = nMsg;
  m_wLastParam = wParam;
  m_lLastParam = lParam;
  m_nMessages++;
  return TRUE;
}
