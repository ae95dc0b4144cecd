// The prompt for the value of one parameter of a stored query: the
// parameter's name is shown, the typed text is read after OK. Closing the
// window keeps the typed text too; the caller looks at the result.
#pragma once

#include "editor/ui/DialogHelp.h"

class CDBParamPromptDlg : public CDialogHelp {
 public:
  CDBParamPromptDlg();
  ~CDBParamPromptDlg() override;

  CString m_strPrompt;  // in: the parameter's name
  CString m_strValue;   // out: the text typed

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
};
