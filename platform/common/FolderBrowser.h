// The shell's folder browser, as both programs show it: a title, a start
// folder and the folder under the cursor shown as status text.
#pragma once

#include <shlobj.h>

#include "platform/framework/include/framework.h"

class CFolderBrowser {
 public:
  // Without a title id the program's default title (s_nDefaultTitleId of
  // the resource library) is shown, when it has one.
  explicit CFolderBrowser(CWnd* pOwner = NULL, UINT nTitleId = 0);
  void SetTitle(LPCSTR pszTitle);
  void SetPath(LPCSTR pszPath) { m_strPath = pszPath; }
  CString GetPath() const { return m_strPath; }
  // IDOK with the chosen folder in GetPath(), or IDCANCEL.
  int Browse();

  static UINT s_nDefaultTitleId;

 private:
  static int CALLBACK BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
  BROWSEINFOA m_bi;
  CString m_strTitle;
  CString m_strPath;
};
