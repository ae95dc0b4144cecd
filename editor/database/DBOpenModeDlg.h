// The question how a writable database file is opened: read only (the
// default), the file itself, or (workbooks only) a copy saved under a new
// name.
#pragma once

#include "editor/ui/DialogHelp.h"

class CDBOpenModeDlg : public CDialogHelp {
 public:
  explicit CDBOpenModeDlg(CWnd* pParent = NULL);

  BOOL OnInitDialog() override;

  BOOL m_bNotExcel;  // set by the caller: hides the copy choice
  int m_nMode;       // 0 edit the file, 1 read only, 2 work on a copy

 protected:
  afx_msg void OnReadOnly();
  afx_msg void OnCopy();
  afx_msg void OnEdit();
  DECLARE_MESSAGE_MAP()
};
