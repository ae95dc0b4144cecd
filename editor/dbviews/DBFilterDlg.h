// The small dialogs of the grid view: the filter (up to three rows of
// field, operator and value joined with AND), the sort keys and the value
// that a new record's required field must have.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/framework.h"

class CDBView;
class CDBDoc;

// The value class of an ADO field type: 0 number, 1 currency, 2 date,
// 3 text, 4 yes/no (also the unknown type -1).
int FilterValueClass(int nAdoType);

class CDBFilterDlg : public CDialogHelp {
 public:
  explicit CDBFilterDlg(CDBView* pView);

  CString GetCondition() const { return m_strCondition; }
  // One row's comparison (without the field name): FALSE when the value
  // does not convert for its class (message 17630 with bShowErrors); an
  // empty fragment contributes nothing.
  static BOOL BuildRowCondition(int nClass, int nOperator, const CString& strValue, CString& strFragment,
                                BOOL bShowErrors, LCID lcid = LOCALE_USER_DEFAULT);
  // The characters a filter value may not hold (" | [ ' _ and the
  // double-byte left bracket 0x81 0x6D).
  static BOOL HasForbiddenFilterChars(const CString& strValue);

  CComboBox m_cbField1, m_cbField2, m_cbField3;
  CComboBox m_cbOp1, m_cbOp2, m_cbOp3;
  int m_nField1, m_nField2, m_nField3;
  int m_nClass1, m_nClass2, m_nClass3;
  CString m_strValue1, m_strValue2, m_strValue3;
  CDBView* m_pView;
  CString m_strCondition;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  CDBDoc* GetDoc() const;
  // A field chosen in row nRow (0..2): class, operators, value edit.
  void OnFieldChosen(int nRow);
  void UpdateOkButton();
  afx_msg void OnField1();
  afx_msg void OnField2();
  afx_msg void OnField3();
  afx_msg void OnValueChanged();
  DECLARE_MESSAGE_MAP()
};

class CDBSortDlg : public CDialogHelp {
 public:
  explicit CDBSortDlg(CDBView* pView);

  CComboBox m_cbKey1, m_cbKey2, m_cbKey3;
  int m_nDir1, m_nDir2, m_nDir3;  // 0 ascending, 1 descending
  CStringArray m_arrNames1, m_arrNames2, m_arrNames3;
  CDBView* m_pView;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void UpdateControls();
  afx_msg void OnKeyChanged();
  DECLARE_MESSAGE_MAP()
};

class CDBFieldValueDlg : public CDialogHelp {
 public:
  explicit CDBFieldValueDlg(CWnd* pParent = NULL);

  CString m_strValue;
  CString m_strPrompt;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  afx_msg void OnValueChanged();
  DECLARE_MESSAGE_MAP()
};
