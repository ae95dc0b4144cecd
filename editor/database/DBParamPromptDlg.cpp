/*
 * Moves the prompt and the typed text between members and controls, and on Cancel runs the same
 * transfer before the base class ends the dialog.
 */
#include "editor/database/DBParamPromptDlg.h"

#include "platform/wxres42/resource.h"

CDBParamPromptDlg::CDBParamPromptDlg() : CDialogHelp(IDD_DB_PARAM_PROMPT, NULL) {}

CDBParamPromptDlg::~CDBParamPromptDlg() {}

void CDBParamPromptDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DB_PARAM_PROMPT, m_strPrompt);
  DDX_Text(pDX, IDC_DB_PARAM_VALUE, m_strValue);
}

void CDBParamPromptDlg::OnCancel() {
  UpdateData(TRUE);
  CDialogHelp::OnCancel();
}
