#include "editor/database/DBPasswordDlg.h"

#include "platform/wxres42/resource.h"

CDBPasswordDlg::CDBPasswordDlg() : CDialogHelp(IDD_DB_PASSWORD, NULL) {}

CDBPasswordDlg::~CDBPasswordDlg() {
  // Overwrite the typed password before its memory is given back.
  int n = m_strPassword.GetLength();
  if (n > 0) {
    ::SecureZeroMemory(m_strPassword.GetBuffer(n), n);
    m_strPassword.ReleaseBuffer(0);
  }
}

void CDBPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DB_PASSWORD, m_strPassword);
}
