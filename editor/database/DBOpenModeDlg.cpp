/*
 * Asks how a database file is to be opened and keeps the answer in m_nMode. Each click stores its
 * number at once, so m_nMode changes even if the dialog is then cancelled.
 */
#include "editor/database/DBOpenModeDlg.h"

#include "platform/wxres42/resource.h"

BEGIN_MESSAGE_MAP(CDBOpenModeDlg, CDialogHelp)
ON_BN_CLICKED(IDC_DB_MODE_READONLY, OnReadOnly)
ON_BN_CLICKED(IDC_DB_MODE_COPY, OnCopy)
ON_BN_CLICKED(IDC_DB_MODE_EDIT, OnEdit)
END_MESSAGE_MAP()

CDBOpenModeDlg::CDBOpenModeDlg(CWnd* pParent) : CDialogHelp(IDD_DB_OPEN_MODE, pParent), m_bNotExcel(0), m_nMode(1) {}

BOOL CDBOpenModeDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // Must agree with the constructor's m_nMode of 1, which stands when no button is clicked.
  CheckDlgButton(IDC_DB_MODE_READONLY, BST_CHECKED);
  if (m_bNotExcel) {
    CWnd* pCopy = GetDlgItem(IDC_DB_MODE_COPY);
    if (pCopy != NULL) pCopy->ShowWindow(SW_HIDE);
    CWnd* pNote = GetDlgItem(IDC_DB_MODE_COPY_NOTE);
    if (pNote != NULL) pNote->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void CDBOpenModeDlg::OnReadOnly() { m_nMode = 1; }

void CDBOpenModeDlg::OnCopy() { m_nMode = 2; }

void CDBOpenModeDlg::OnEdit() { m_nMode = 0; }
