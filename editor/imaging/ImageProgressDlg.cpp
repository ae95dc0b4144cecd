/*
 * Runs two modeless progress windows and the cancel flag shared by the whole process. The load
 * window is driven by its owner through SetTexts and SetProgress, which do nothing until Create
 * has made the window. The job dialog clears the flag when constructed and sets it on Cancel, so
 * the flag can still be read after the window has gone.
 */
#include "editor/imaging/ImageProgressDlg.h"

#include <commctrl.h>

#include "platform/wxres42/resource.h"

CLoadProgressDlg::CLoadProgressDlg() {}

BOOL CLoadProgressDlg::Create(CWnd* pParentWnd) { return CDialog::Create(IDD_LOAD_PROGRESS, pParentWnd); }

BOOL CLoadProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_LOAD_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  CenterWindow();
  return TRUE;
}

void CLoadProgressDlg::SetTexts(LPCSTR lpszText, LPCSTR lpszFile) {
  if (m_hWnd == NULL) return;
  SetDlgItemText(IDC_LOAD_PROGRESS_TEXT, lpszText != NULL ? lpszText : "");
  SetDlgItemText(IDC_LOAD_PROGRESS_FILE, lpszFile != NULL ? lpszFile : "");
}

void CLoadProgressDlg::SetProgress(int nPercent) {
  if (m_hWnd == NULL) return;
  SendDlgItemMessage(IDC_LOAD_PROGRESS_BAR, PBM_SETPOS, nPercent, 0);
  // Paints at once, without waiting for the message loop to deliver the paint message.
  UpdateWindow();
}

CImageCancelFlag& CImageCancelFlag::Get() {
  static CImageCancelFlag s_flag;
  return s_flag;
}

CImageProgressDlg::CImageProgressDlg(CWnd* pParentWnd) {
  // Cleared before the window exists, so a cancel left from an earlier job cannot end this one.
  CImageCancelFlag::Get().Clear();
  CDialog::Create(IDD_IMAGE_PROGRESS, pParentWnd);
}

CImageProgressDlg::~CImageProgressDlg() {
  if (m_hWnd != NULL) DestroyWindow();
}

BOOL CImageProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LPCTSTR pszName = AfxGetAppName();
  SetWindowText(pszName != NULL ? pszName : "");
  CenterWindow();
  return TRUE;
}

void CImageProgressDlg::OnCancel() {
  CImageCancelFlag::Get().Set();
  // Destroys only the window; the object stays, and its destructor then finds m_hWnd null.
  DestroyWindow();
}
