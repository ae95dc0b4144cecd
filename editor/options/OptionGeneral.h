// The General page of the option sheet (template 430) and the dialog that
// edits when labels are recorded in the label library (template 438).
#pragma once

#include "editor/options/OptionPage.h"

class COptionGeneral : public COptionPage {
  DECLARE_DYNCREATE(COptionGeneral)
 public:
  COptionGeneral();

  void SetData(CAppSettings* pSettings, CWxDoc* pDoc) override;
  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSpinButtonCtrl m_spinMRU;  // 3305
  CComboBox m_comboStart;     // 3301
  CString m_strTemplatePath;  // "TemplatePath": the layout style of start action 2
  int m_nUnit;                // the measurement unit's row

 protected:
  // Template controls only for start action 2; any other row forgets the
  // template.
  void ApplyStartActionRule();
  afx_msg void OnStartActionChange();
  afx_msg void OnBrowseTemplate();
  afx_msg void OnRegisterOptions();
  DECLARE_MESSAGE_MAP()
};

// Three rows, one per recording occasion (bits 0-2 of "RegCntmgr").
class CRegisterOptionsDlg : public CDialogHelp {
 public:
  explicit CRegisterOptionsDlg(CWnd* pParent = NULL);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CCheckListBoxEx m_list;  // 3392
  int m_nMask;

 protected:
  void FillList();
  afx_msg void OnDefault();
  DECLARE_MESSAGE_MAP()
};
