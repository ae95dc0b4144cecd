#include "library/ui/WaitDlg.h"

#include "platform/wxlibres/resource.h"

CWaitDlg::CWaitDlg(CWnd* pParent) {
  CWnd* pOwner = AfxGetMainWnd() ? AfxGetMainWnd() : pParent;
  Create(IDD_LIB_WAIT, pOwner);
}

void CWaitDlg::PostNcDestroy() { delete this; }
