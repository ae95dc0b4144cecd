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

COLORREF CAboutDlg::s_crLink = RGB(0, 0, 0xFF);
CAboutDlg::PFN_OPEN CAboutDlg::s_pfnOpen = RunShellOpen;

namespace {

// The three rings of the border, outside in: (top/left, bottom/right).
const int kRingColors[3][2] = {
    {COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT},
    {COLOR_BTNSHADOW, COLOR_BTNSHADOW},
    {COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME},
};

void ShowStatusText(UINT nID) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ((CFrameWnd*)pMain)->SetMessageText(nID);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX), m_bCompact(0) {}

CAboutDlg::~CAboutDlg() { m_fontLink.DeleteObject(); }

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

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  RECT rc;
  GetClientRect(&rc);
  ::InflateRect(&rc, -1, -1);
  for (int i = 0; i < 3; i++) {
    HBRUSH hFirst = ::GetSysColorBrush(kRingColors[i][0]);
    HBRUSH hSecond = ::GetSysColorBrush(kRingColors[i][1]);
    RECT top = {rc.left, rc.top, rc.right, rc.top + 1};
    RECT left = {rc.left, rc.top, rc.left + 1, rc.bottom};
    RECT bottom = {rc.left, rc.bottom - 1, rc.right, rc.bottom};
    RECT right = {rc.right - 1, rc.top, rc.right, rc.bottom};
    ::FillRect(dc.GetSafeHdc(), &top, hFirst);
    ::FillRect(dc.GetSafeHdc(), &left, hFirst);
    ::FillRect(dc.GetSafeHdc(), &bottom, hSecond);
    ::FillRect(dc.GetSafeHdc(), &right, hSecond);
    ::InflateRect(&rc, -1, -1);
  }
}

int CAboutDlg::LinkControlAt(CPoint point) const {
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  if (hChild == NULL || hChild == m_hWnd) return 0;
  int nID = ::GetDlgCtrlID(hChild);
  return (nID == IDC_ABOUT_LINK || nID == IDC_ABOUT_LOGO) ? nID : 0;
}

BOOL CAboutDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    if (LinkControlAt(pt) != 0) {
      HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_LINK_HAND));
      if (hCursor != NULL) ::SetCursor(hCursor);
      ShowStatusText(IDS_ABOUT_LINK_TARGET);
      return TRUE;
    }
  }
  ShowStatusText(AFX_IDS_IDLEMESSAGE);
  return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd != NULL && pWnd->GetDlgCtrlID() == IDC_ABOUT_LINK) {
    if (m_fontLink.GetSafeHandle() == NULL) {
      LOGFONT lf;
      HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
      if (hFont == NULL) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
      if (::GetObject(hFont, sizeof(lf), &lf) == sizeof(lf)) {
        lf.lfUnderline = TRUE;
        m_fontLink.CreateFontIndirect(&lf);
      }
    }
    pDC->SetTextColor(s_crLink);
    pDC->SetBkMode(TRANSPARENT);
    if (m_fontLink.GetSafeHandle() != NULL) pDC->SelectObject(&m_fontLink);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CAboutDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialog::OnLButtonDown(nFlags, point);
  int nID = LinkControlAt(point);
  if (nID != 0) {
    CString target;
    target.LoadString(IDS_ABOUT_LINK_TARGET);
    if (s_pfnOpen != NULL) s_pfnOpen(target);
    if (nID == IDC_ABOUT_LINK) {
      s_crLink = RGB(0x80, 0, 0x80);
      ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_ABOUT_LINK), NULL, TRUE);
    }
    return;
  }
  // Anywhere else the window moves as if its caption were pressed.
  POINT pt = {point.x, point.y};
  ::ClientToScreen(m_hWnd, &pt);
  SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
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
