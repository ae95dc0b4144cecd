// The two pages of the library program's options sheet: the folders the
// library keeps its index, items and printer data in, and the optimisation
// of the index.
#pragma once

#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/framework/include/framework.h"

class CPageFldrSave : public CPropertyPage {
  DECLARE_DYNCREATE(CPageFldrSave)
 public:
  CPageFldrSave();

  CString m_strBaseFolder;
  CString m_strContentsFolder;
  CString m_strTransferFolder;
  CListCtrl m_list;

  // Sets a row's folder (0 base, 1 contents, 2 transfer) in the member and
  // the list.
  void SetRowFolder(int nRow, const CString& strPath);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChangeFolder();
  DECLARE_MESSAGE_MAP()
};

class CPageOptimize : public CPropertyPage {
  DECLARE_DYNCREATE(CPageOptimize)
 public:
  CPageOptimize();

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnOptimize();
  DECLARE_MESSAGE_MAP()
};
