// The open dialog for data-source files: a file-open dialog with an extra
// check box (the first row holds the field names) whose state the caller
// hands in and gets back.
#pragma once

#include "platform/framework/include/afxdlgs.h"

class CDBFileDialog : public CFileDialog {
  DECLARE_DYNAMIC(CDBFileDialog)
 public:
  CDBFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter,
                CWnd* pParentWnd = NULL);

  BOOL m_bFirstRowNames;

  void OnInitDone() override;
  void OnTypeChange() override;

  // The check box in the dialog's extra area, or null.
  HWND GetFirstRowCheck() const;

 protected:
  // F1 and the help button: only the check box has help, from the quick-help
  // file; other controls get none (0). On WM_DESTROY the box's state is
  // taken (the explorer dialog's window belongs to the common dialog, so
  // these arrive through a subclass set at initialisation).
  LRESULT OnHelp(HELPINFO* pInfo);
  void OnDestroying();

 private:
  static LRESULT CALLBACK DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
  WNDPROC m_pfnOldProc = NULL;
  HWND m_hSubclassed = NULL;
};

// Asks for a data-source file: the six data-source file types with the type
// of the path's extension preselected, starting at the path. OK replaces the
// path and the flag and answers the chosen type's 1-based index; cancel
// answers 0 and leaves both.
int ChooseDatabaseFile(CString& strPath, BOOL& bFirstRowNames);
// Tests register what answers in place of the dialog; null restores it.
typedef int (*PFN_CHOOSE_DATABASE_FILE)(CString& strPath, BOOL& bFirstRowNames);
PFN_CHOOSE_DATABASE_FILE SetDatabaseFileChooser(PFN_CHOOSE_DATABASE_FILE pfn);
