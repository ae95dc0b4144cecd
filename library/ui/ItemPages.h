// The property pages of the contents list's current item: one for items of
// library folders (name, size, date, location), one for items of Transfer
// Manager folders (title, storage key, size, type, date).
#pragma once

#include "library/ui/LimitEdit.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/framework/include/framework.h"

class CPageFileLib : public CPropertyPage {
  DECLARE_DYNCREATE(CPageFileLib)
 public:
  CPageFileLib();

  CString m_strName;
  CEdit m_nameEdit;
  CEdit m_sizeEdit;
  CEdit m_dateEdit;
  CEdit m_pathEdit;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
};

class CPageFileTrn : public CPropertyPage {
  DECLARE_DYNCREATE(CPageFileTrn)
 public:
  CPageFileTrn();

  CString m_strTitle;
  int m_nKey = 0;
  CLimitEdit m_titleEdit;
  CEdit m_sizeEdit;
  CEdit m_typeEdit;
  CEdit m_dateEdit;
  CComboBox m_keyCombo;
  CEdit m_nameEdit;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
};
