// The Path page of the option sheet (template 435): the default folders of
// the editor's file groups and the support web address.
#pragma once

#include "editor/options/OptionPage.h"

class COptionPath : public COptionPage {
  DECLARE_DYNCREATE(COptionPath)
 public:
  COptionPath();

  enum { GROUP_COUNT = 7, GROUP_LIBRARY = 6 };

  void SetData(CAppSettings* pSettings, CWxDoc* pDoc) override;
  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_list;                 // 3350
  CString m_strSupportUrl;         // "URL" of "Path"
  CString m_folders[GROUP_COUNT];  // edited folders; empty = unchanged

  // Asks for a folder starting at strFolder with the title; IDOK with the
  // choice in strFolder. Tests replace it (the shell's browser is not a
  // dialog of ours).
  typedef int (*PFN_BROWSE_FOLDER)(CWnd* pOwner, LPCSTR pszTitle, CString& strFolder);
  static PFN_BROWSE_FOLDER s_pfnBrowse;
  // Whether the label library program is installed; tests replace it.
  typedef BOOL (*PFN_LIBRARY_INSTALLED)();
  static PFN_LIBRARY_INSTALLED s_pfnLibraryInstalled;

 protected:
  CString RowText(int nGroup, LPCSTR pszFolder) const;
  afx_msg void OnEditFolder();
  DECLARE_MESSAGE_MAP()
};
