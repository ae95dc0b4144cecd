// Category maintenance of the clip-art gallery (template 5808): new,
// rename and delete, working directly on the gallery page's categories. The
// same class installs picture folders as categories (InstallFileBases) for
// the page without being shown. CClipartNameDlg (template 365) asks for a
// category's name.
#pragma once

#include "editor/objects/image/ClipartCategory.h"
#include "editor/ui/DialogHelp.h"

class CClipartCategoryDlg : public CDialogHelp {
  DECLARE_DYNAMIC(CClipartCategoryDlg)
 public:
  CClipartCategoryDlg(CWnd* pParent, CClipartCategoryList* pCategories, LPCSTR lpszSelected);

  int InstallFileBases(int nCount);
  CString NewCategoryFileName();
  CString UniqueCategoryTitle(LPCSTR lpszBase);
  static int ScanPictureFiles(LPCSTR lpszFolder, CStringList& paths);
  CClipartCategory* FindCategoryByTitle(LPCSTR lpszTitle);
  BOOL IsNameUnique(LPCSTR lpszName);
  void FillList();
  void UpdateButtons();
  CString GetNeighbourTitle();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CListBox m_list;
  CString m_strSelected;
  CClipartCategoryList* m_pCategories;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnNew();
  afx_msg void OnClose();
  afx_msg void OnRename();
  afx_msg void OnSelChangeList();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()
};

class CClipartNameDlg : public CDialogHelp {
  DECLARE_DYNAMIC(CClipartNameDlg)
 public:
  explicit CClipartNameDlg(CWnd* pParent);

  BOOL OnInitDialog() override;

  CString m_strText;
  CString m_strCaption;
  CString m_strInitial;
  CString m_strPrompt;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnEditUpdate();
  DECLARE_MESSAGE_MAP()
};
