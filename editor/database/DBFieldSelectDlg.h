// The choice of database fields to place on the label and of the kind of
// object made for each: the kinds are the caller's sample objects, the
// fields those of the linked table that the chosen kind can show. After OK
// the field set keeps only the selected fields.
#pragma once

#include "editor/document/DocExport.h"
#include "editor/ui/DialogHelp.h"

class CDBFieldSet;
class CWxDoc;
class CWxObj;

class CDBFieldSelectDlg : public CDialogHelp {
 public:
  explicit CDBFieldSelectDlg(CWnd* pParent = NULL);

  BOOL OnInitDialog() override;

  CComboBox m_comboKind;
  CListBox m_listFields;
  CObList* m_pPrototypes;    // CWxObj samples offered as kinds, in order (the caller's)
  CWxObj* m_pChosen;         // after OK: the chosen sample; null for a text object
  CDBFieldSet* m_pFieldSet;  // the caller's; rebuilt for each kind, after OK only the selected fields
  CWxDoc* m_pLabelDoc;       // its database link supplies the fields
  int m_nMask;               // the field types the list was last filled for; 0 before

  // The caption check box: one value for the whole program, kept from one
  // run of the dialog to the next, off at start.
  static BOOL s_bCaptions;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnKindChange();
  afx_msg void OnFieldsChange();
  void EnableOk();
  DECLARE_MESSAGE_MAP()
};

// Runs the dialog over the samples of CWxDoc::ChooseFieldObjects. On OK the
// choice names the chosen sample (the text sample for the text entry) and
// the caption flag; FALSE when cancelled or the dialog cannot run.
BOOL RunFieldSelectDialog(CWnd* pParent, CWxDoc* pDoc, CDBFieldSet* pSet, CWxObj* const* ppSamples, int nSamples,
                          FIELD_OBJECT_CHOICE& choice);
