#include "editor/mainframe/StartupDlg.h"

#include "editor/ui/AppSettings.h"
#include "platform/wxres42/resource.h"

BEGIN_MESSAGE_MAP(CStartupDlg, CDialogHelp)
END_MESSAGE_MAP()

CStartupDlg::CStartupDlg(CWnd* pParent)
    : CDialogHelp(IDD_STARTUP, pParent), m_bFromMenu(0), m_nChoice(0), m_nAction(1), m_bNoAsk(FALSE) {}

BOOL CStartupDlg::OnInitDialog() {
  m_nChoice = (m_nAction >= 1 && m_nAction <= 5) ? m_nAction - 1 : 0;
  CDialogHelp::OnInitDialog();
  if (m_bFromMenu) {
    // Shortened form: everything from the separator on, up to OK, goes.
    CWnd* pFirst = GetDlgItem(IDC_STARTUP_EXTRA);
    CWnd* pOk = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pFirst != NULL && pOk != NULL) {
      for (HWND h = pFirst->m_hWnd; h != NULL && h != pOk->m_hWnd; h = ::GetWindow(h, GW_HWNDNEXT)) {
        ::EnableWindow(h, FALSE);
        ::ShowWindow(h, SW_HIDE);
      }
      CRect rcFirst, rcOk, rcCancel, rcDlg;
      pFirst->GetWindowRect(&rcFirst);
      pOk->GetWindowRect(&rcOk);
      int dy = rcOk.top - rcFirst.top - 4;
      if (dy > 0) {
        ScreenToClient(&rcOk);
        pOk->SetWindowPos(NULL, rcOk.left, rcOk.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (pCancel != NULL) {
          pCancel->GetWindowRect(&rcCancel);
          ScreenToClient(&rcCancel);
          pCancel->SetWindowPos(NULL, rcCancel.left, rcCancel.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        GetWindowRect(&rcDlg);
        SetWindowPos(NULL, 0, 0, rcDlg.Width(), rcDlg.Height() - dy, SWP_NOMOVE | SWP_NOZORDER);
      }
    }
  } else {
    CAppSettings* pSettings = GetAppSettings();
    if (pSettings != NULL && pSettings->MaxMRU == 0) {
      CWnd* pLast = GetDlgItem(IDC_STARTUP_LAST);
      if (pLast != NULL) pLast->EnableWindow(FALSE);
    }
  }
  return TRUE;
}

void CStartupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_STARTUP_NEW, m_nChoice);
}

void CStartupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_nAction = (m_nChoice < 0 ? 0 : m_nChoice % 5) + 1;
  m_bNoAsk = IsDlgButtonChecked(IDC_STARTUP_NOASK) == BST_CHECKED;
  if (m_bNoAsk) {
    CAppSettings* pSettings = GetAppSettings();
    if (pSettings != NULL) pSettings->StartAction = 1;
  }
  EndDialog(IDOK);
}
