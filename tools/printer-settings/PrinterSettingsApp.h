// CPrinterSettingsApp: the printer settings tool WxSet. One instance per
// desktop; the model code comes from the command line (decimal), else from the
// model choice; the settings dialog is the whole user interface.
#pragma once
#include "platform/framework/include/framework.h"

class CPrinterSettingsDlg;

class CPrinterSettingsApp : public CWinApp {
 public:
  CPrinterSettingsApp();
  BOOL InitInstance() override;

  HINSTANCE m_hResources = NULL;
  CString m_strModelCode;
  HANDLE m_hMutex = NULL;
  DWORD m_nModelCode = 0;
  CPrinterSettingsDlg* m_pSettingsDlg = NULL;
};

// Brings the running instance's settings window to the front; FALSE without one.
BOOL ActivateRunningInstance();
