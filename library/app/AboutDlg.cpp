/*
 * Fills the about box from the settings when it opens and passes its link target to the shell
 * through OpenTarget, which forwards to the free function OpenLinkTarget.
 */
#include "library/app/AboutDlg.h"

#include <shellapi.h>

#include "library/app/ContMgrApp.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/ids_app.h"

void OpenLinkTarget(LPCTSTR lpszText) {
  CWnd* pMain = AfxGetMainWnd();
  ::ShellExecuteA(pMain ? pMain->GetSafeHwnd() : NULL, "open", lpszText, NULL, "", SW_SHOWDEFAULT);
}

CAboutDlg::CAboutDlg(CWnd* pParent)
    : CLinkAboutDlg(IDD_LIB_ABOUT, pParent, IDC_ABOUT_LINK, IDC_ABOUT_LINK_ICON, IDC_LIB_HAND, IDS_LIB_LINK_TARGET) {}

void CAboutDlg::OpenTarget(LPCTSTR lpszTarget) { OpenLinkTarget(lpszTarget); }

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_ABOUT_COMPANY, GetSettingString("Settings", "CompanyName", ""));
  SetDlgItemText(IDC_ABOUT_USER, GetSettingString("Settings", "UserName", ""));
  CContMgrApp* pApp = GetContMgrApp();
  // Only the exact transfer mode reads ProductVersion_Trn; without an application object, or in
  // APP_MODE_BOTH, ProductVersion_Lib is read.
  const BOOL bTransfer = pApp != NULL && pApp->m_wMode == APP_MODE_TRANSFER;
  CString strVersion = GetSettingString("Settings", bTransfer ? "ProductVersion_Trn" : "ProductVersion_Lib", "");
  // An empty setting leaves the control's existing text alone.
  if (!strVersion.IsEmpty() && GetDlgItem(IDC_ABOUT_VERSION) != NULL) SetDlgItemText(IDC_ABOUT_VERSION, strVersion);
  return TRUE;
}
