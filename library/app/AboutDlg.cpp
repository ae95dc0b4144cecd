#include "library/app/AboutDlg.h"

#include <shellapi.h>

#include "library/app/ContMgrApp.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/ids_app.h"

COLORREF CAboutDlg::s_linkColor = RGB(0, 0, 255);

void DrawEtchedFrames(CDC* pDC, CRect rect, const int* pColors, int nCount) {
  if (nCount <= 0) return;
  for (int i = 0; i < (nCount + 1) / 2; i++) {
    const COLORREF tl = ::GetSysColor(pColors[2 * i]);
    const COLORREF br = ::GetSysColor(2 * i + 1 < nCount ? pColors[2 * i + 1] : pColors[2 * i]);
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, tl);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), tl);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, br);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), br);
    rect.DeflateRect(1, 1);
  }
}

void OpenLinkTarget(LPCTSTR lpszText) {
  CWnd* pMain = AfxGetMainWnd();
  ::ShellExecuteA(pMain ? pMain->GetSafeHwnd() : NULL, "open", lpszText, NULL, "", SW_SHOWDEFAULT);
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_LIB_ABOUT, pParent) {}

CAboutDlg::~CAboutDlg() {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_ABOUT_COMPANY, GetSettingString("Settings", "CompanyName", ""));
  SetDlgItemText(IDC_ABOUT_USER, GetSettingString("Settings", "UserName", ""));
  CContMgrApp* pApp = GetContMgrApp();
  const BOOL bTransfer = pApp != NULL && pApp->m_wMode == APP_MODE_TRANSFER;
  CString strVersion = GetSettingString("Settings", bTransfer ? "ProductVersion_Trn" : "ProductVersion_Lib", "");
  if (!strVersion.IsEmpty() && GetDlgItem(IDC_ABOUT_VERSION) != NULL) SetDlgItemText(IDC_ABOUT_VERSION, strVersion);
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(1, 1);
  static const int kColors[6] = {COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                                 COLOR_BTNSHADOW,   COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME};
  DrawEtchedFrames(&dc, rect, kColors, 6);
}

UINT CAboutDlg::ChildIdAt(CPoint point) {
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  if (hChild == NULL || hChild == m_hWnd) return 0;
  return (UINT)::GetDlgCtrlID(hChild);
}

void CAboutDlg::SetStatusText(LPCTSTR lpszText) {
  CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (pFrame != NULL) pFrame->SetMessageText(lpszText);
}

BOOL CAboutDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const UINT nId = ChildIdAt(point);
    if (nId == IDC_ABOUT_LINK || nId == IDC_ABOUT_LINK_ICON) {
      ::SetCursor(AfxGetApp()->LoadCursor(IDC_LIB_HAND));
      CString strText;
      strText.LoadString(IDS_LIB_LINK_TARGET);
      SetStatusText(strText);
      return TRUE;
    }
    CString strIdle;
    strIdle.LoadString(AFX_IDS_IDLEMESSAGE);
    SetStatusText(strIdle);
  }
  return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd != NULL && pWnd->GetDlgCtrlID() == IDC_ABOUT_LINK) {
    if (m_linkFont.GetSafeHandle() == NULL) {
      LOGFONT lf = {};
      if (CFont* pFont = GetFont()) pFont->GetLogFont(&lf);
      lf.lfUnderline = TRUE;
      m_linkFont.CreateFontIndirect(&lf);
    }
    pDC->SelectObject(&m_linkFont);
    pDC->SetTextColor(s_linkColor);
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CAboutDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialog::OnLButtonDown(nFlags, point);
  const UINT nId = ChildIdAt(point);
  CString strTarget;
  if (nId == IDC_ABOUT_LINK) {
    if (strTarget.LoadString(IDS_LIB_LINK_TARGET)) OpenLinkTarget(strTarget);
    s_linkColor = RGB(128, 0, 128);
    if (CWnd* pLink = GetDlgItem(IDC_ABOUT_LINK)) pLink->Invalidate();
  } else if (nId == IDC_ABOUT_LINK_ICON) {
    if (strTarget.LoadString(IDS_LIB_LINK_TARGET)) OpenLinkTarget(strTarget);
  } else {
    // Dragging anywhere else moves the dialog.
    ClientToScreen(&point);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  }
}
