// Two small dialogs of the Transfer Manager's commands: the choice among
// printers of one model and the restore mode.
#pragma once

#include <vector>

#include "library/printer/PrinterInfo.h"
#include "platform/framework/include/framework.h"

class CPrinterChoiceDlg : public CDialog {
 public:
  explicit CPrinterChoiceDlg(CWnd* pParent);

  std::vector<CString> m_names;
  std::vector<CPrinterInfo*> m_printers;
  char m_szChosen[260];
  CString m_text;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CRestoreModeDlg : public CDialog {
 public:
  explicit CRestoreModeDlg(CWnd* pParent);
  // 0 overwrite, 1 unless newer, 2 skip, 3 add beside.
  int m_nMode;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
