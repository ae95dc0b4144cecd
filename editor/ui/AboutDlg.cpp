// About box, splash window and the shell's "open" for links and files.
#include "editor/ui/AboutDlg.h"

#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

#include <shellapi.h>

void RunShellOpen(LPCTSTR lpszTarget) {
  CWnd* pMain = AfxGetMainWnd();
  // The shell reports its own failures; nothing more is said here.
  ::ShellExecuteA(pMain != NULL ? pMain->GetSafeHwnd() : NULL, "open", lpszTarget, NULL, "", SW_SHOWNORMAL);
}

CAboutDlg::PFN_OPEN CAboutDlg::s_pfnOpen = RunShellOpen;

CAboutDlg::CAboutDlg()
    : CLinkAboutDlg(IDD_ABOUTBOX, NULL, IDC_ABOUT_LINK, IDC_ABOUT_LOGO, IDC_LINK_HAND, IDS_ABOUT_LINK_TARGET),
      m_bCompact(0) {}

void CAboutDlg::OpenTarget(LPCTSTR lpszTarget) {
  if (s_pfnOpen != NULL) s_pfnOpen(lpszTarget);
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_bCompact) {
    // Cut the window off at the top edge of the OK button.
    HWND hOK = ::GetDlgItem(m_hWnd, IDOK);
    if (hOK != NULL) {
      RECT rcOK, rcWnd, rcClient;
      ::GetWindowRect(hOK, &rcOK);
      ::ScreenToClient(m_hWnd, (POINT*)&rcOK);
      ::GetWindowRect(m_hWnd, &rcWnd);
      ::GetClientRect(m_hWnd, &rcClient);
      // Keep the frame's own height (caption and borders) on top of the
      // client part that stays visible.
      int nFrame = (rcWnd.bottom - rcWnd.top) - (rcClient.bottom - rcClient.top);
      ::SetWindowPos(m_hWnd, NULL, 0, 0, rcWnd.right - rcWnd.left, rcOK.top + nFrame,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetDlgItemText(IDC_ABOUT_COMPANY, GetProfileStringEx("Settings", "CompanyName", ""));
  SetDlgItemText(IDC_ABOUT_USER, GetProfileStringEx("Settings", "UserName", ""));
  if (::GetDlgItem(m_hWnd, IDC_ABOUT_VERSION) != NULL) {
    CString version = GetProfileStringEx("Settings", "ProductVersion", "");
    if (!version.IsEmpty()) SetDlgItemText(IDC_ABOUT_VERSION, version);
  }
  return TRUE;
}

CSplashWnd::CSplashWnd() { m_bCompact = 1; }

CSplashWnd::~CSplashWnd() {
  if (m_hWnd != NULL) DestroyWindow();
}

BOOL CSplashWnd::ShowSplash() {
  if (!Create(IDD_ABOUTBOX, CWnd::GetDesktopWindow())) return FALSE;
  CString title;
  if (title.LoadString(IDR_MAINFRAME)) SetWindowText(title);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}
