#include "library/ui/WaitDlg.h"

#include "platform/wxlibres/resource.h"

CWaitDlg::CWaitDlg(CWnd* pParent) {
  CWnd* pOwner = AfxGetMainWnd() ? AfxGetMainWnd() : pParent;
  Create(IDD_LIB_WAIT, pOwner);
}

BOOL CWaitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Over the main window at its own size, titled with the program's name.
  CenterWindow(AfxGetMainWnd());
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->m_pszAppName != NULL) SetWindowText(pApp->m_pszAppName);
  return TRUE;
}

void CWaitDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  delete this;
}
