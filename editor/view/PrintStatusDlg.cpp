/*
 * Shows the progress of a running print job and carries its cancel request to the framework's
 * user-abort flag. One file-wide pointer lets other code reach the current dialog. Text and
 * progress calls do nothing, or return empty or 0, while no window exists, so callers need not
 * check first.
 */
#include "editor/view/PrintStatusDlg.h"

#include <commctrl.h>

namespace {
// Not owned, and the destructor leaves it set, so whoever deletes the dialog must also reset it.
CPrintStatusDlg* g_pStatusDlg = NULL;
}

CPrintStatusDlg* GetPrintStatusDialog() { return g_pStatusDlg; }
void SetPrintStatusDialog(CPrintStatusDlg* pDlg) { g_pStatusDlg = pDlg; }

CPrintStatusDlg::CPrintStatusDlg(CWnd* pParent) : m_pParent(pParent) {}

CPrintStatusDlg::~CPrintStatusDlg() {
  if (m_hWnd != NULL) DestroyWindow();
}

BOOL CPrintStatusDlg::Create() {
  // Cleared before the window appears, or a cancel left from an earlier job would abort this one.
  AfxSetUserAbort(FALSE);
  return CDialog::Create(IDD, m_pParent);
}

BOOL CPrintStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND hBar = ::GetDlgItem(m_hWnd, IDC_PROGRESS);
  if (hBar != NULL) {
    ::SendMessage(hBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SendMessage(hBar, PBM_SETPOS, 0, 0);
  }
  return TRUE;
}

void CPrintStatusDlg::SetItemText(UINT nID, LPCTSTR lpszText) {
  if (m_hWnd != NULL) ::SetDlgItemText(m_hWnd, nID, lpszText);
}

CString CPrintStatusDlg::GetItemText(UINT nID) const {
  CString s;
  if (m_hWnd != NULL) {
    // Text beyond 511 characters is cut.
    char sz[512] = "";
    ::GetDlgItemTextA(m_hWnd, nID, sz, sizeof(sz));
    s = sz;
  }
  return s;
}

void CPrintStatusDlg::SetProgress(int nPos) {
  HWND hBar = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, IDC_PROGRESS) : NULL;
  if (hBar != NULL) ::SendMessage(hBar, PBM_SETPOS, (WPARAM)nPos, 0);
}

void CPrintStatusDlg::AdvanceProgress(int nDelta) {
  HWND hBar = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, IDC_PROGRESS) : NULL;
  if (hBar != NULL) ::SendMessage(hBar, PBM_DELTAPOS, (WPARAM)nDelta, 0);
}

int CPrintStatusDlg::GetProgress() const {
  HWND hBar = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, IDC_PROGRESS) : NULL;
  return hBar != NULL ? (int)::SendMessage(hBar, PBM_GETPOS, 0, 0) : 0;
}

void CPrintStatusDlg::OnCancel() {
  // The job sees the flag in its abort procedure; the dialog stays until
  // the job ends.
  AfxSetUserAbort(TRUE);
  HWND hCancel = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, IDCANCEL) : NULL;
  // Greyed out, the button shows that the request was taken.
  if (hCancel != NULL) ::EnableWindow(hCancel, FALSE);
}
