// CFolderPropDlg: the properties of a folder of the folder tree: its name
// (editable for the user's own folders), location, icon and counts.
#pragma once

#include "library/data/FolderNode.h"
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"

class CFolderPropDlg : public CDialog {
 public:
  CFolderPropDlg(CFolderNode* pNode, int nImage, CWnd* pParent = NULL);
  ~CFolderPropDlg() override;

  CString m_strName;
  BOOL m_bNameEditable = FALSE;
  CStatic m_icon;
  CString m_strFiles;
  CString m_strFolders;
  int m_nImage;
  CEdit m_nameEdit;
  CString m_strLocation;
  CFolderNode* m_pNode;

  // Whether the name of a node can be changed here.
  static BOOL IsNameEditable(CFolderNode* pNode);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CImageList m_images;
  HICON m_hIcon = NULL;
};
