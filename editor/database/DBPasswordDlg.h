// The password prompt of a protected database file: one password edit
// control; the text lives only in this object while it exists.
#pragma once

#include "editor/ui/DialogHelp.h"

class CDBPasswordDlg : public CDialogHelp {
 public:
  CDBPasswordDlg();
  ~CDBPasswordDlg() override;

  CString m_strPassword;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
