// The add-in setup program's one dialog: which add-ins are present in
// Word, Excel and Outlook, and what their buttons do.
#pragma once

#include "platform/framework/include/framework.h"

// Where each application's add-in goes, by Office version.
enum { ADDIN_WORD = 0, ADDIN_EXCEL = 1, ADDIN_OUTLOOK = 2 };

// Writes a number under HKEY root\key (created with class "TRLD" when
// missing); FALSE when it could not be written.
BOOL WriteRegistryDword(HKEY hRoot, const char* pszKey, const char* pszValue, DWORD dw);
// 0 when the value is absent, 1 deleted, -1 when it could not be deleted.
int DeleteRegistryValue(HKEY hRoot, const char* pszKey, const char* pszValue);

class CAddinOptionsDlg : public CDialog {
 public:
  enum { IDD = 102 };
  explicit CAddinOptionsDlg(BOOL bNoAdd, CWnd* pParent = NULL);

  // Adds and removes: 0 on success, non-zero on failure.
  int InstallWordTemplate();
  int RemoveWordTemplate();
  int InstallExcelAddin();
  int RemoveExcelAddin();
  int RegisterComAddin();
  int UnregisterComAddin();
  void RemoveOldWordTemplate();
  void RemoveOldExcelAddin();
  void RemoveOldComAddin();
  int ApplyWord();
  int ApplyExcel();
  int ApplyOutlook();
  BOOL IsWordTemplateInstalled() const;
  BOOL IsExcelAddinInstalled() const;
  BOOL IsOutlookAddinInstalled() const;
  // Writes the actions and the Excel dialog choice; TRUE when they differ
  // from what was last saved.
  BOOL SaveAddinActions();
  // Reads the install folders of every listed Office version.
  void ReadInstallFolders();
  // Ticks the Add boxes by what is installed (app -1: all three).
  void UpdateAddinStates(int app);

  CString m_strSetupFolder;  // with its trailing backslash
  CString m_strWord[5];      // Word 8.0 to 12.0
  CString m_strExcel[5];     // Excel 8.0 to 12.0
  CString m_strOutlook[4];   // Outlook 9.0 to 12.0
  int m_nSavedAction[3] = {0, 0, 0};
  BOOL m_bSavedExcelDialog = TRUE;
  UINT m_nAddedAtStart = 0;  // bit 0 Word, bit 1 Excel, bit 2 Outlook
  BOOL m_bReport = TRUE;     // success messages are shown
  BOOL m_bNoAdd;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnWordApply();
  afx_msg void OnExcelApply();
  afx_msg void OnOutlookApply();
  afx_msg void OnNothing() {}
  DECLARE_MESSAGE_MAP()

 private:
  BOOL HasFolder(int app) const;
  UINT AddedBoxes() const;
  int InstallFile(const CString* folders, int count, const char* sub, const char* file, UINT nFail, UINT nDone);
  int RemoveFile(const CString* folders, int count, const char* sub, const char* file, UINT nFail, UINT nDone);
  void EnableApp(int app, BOOL bEnable, BOOL bAddBox);
  int SelectedAction(int app);
};

// Shows one of the program's messages (warning icon) with its caption.
void ShowSetupMessage(UINT nID, UINT nCaptionID = 200);
