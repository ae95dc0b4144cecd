// Combined fields: the editor that composes an expression of field names in
// square brackets and fixed text (template 17104; the join list's
// CDBCombinedFieldDlg, which checks every placeholder against the record
// set, and the data-link page's CJointDlg, which is handed its names), and
// the join list of the shown table's combined fields (template 17105),
// which changes the label's join set only at OK.
#pragma once

#include "editor/controls/FieldEdit.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/framework.h"

class CWxDoc;

// A line break of an expression is stored as the two characters "\n" and
// shown as CR LF in the editor.
CString CombinedTextToShown(const CString& strStored);
CString CombinedTextToStored(const CString& strShown);

// The controls and handlers both editors share: inserting the selected
// field names, clearing, and OK enabled while the text is not empty.
class CCombinedTextDlg : public CDialogHelp {
 public:
  explicit CCombinedTextDlg(CWnd* pParent);

  CAllKeysEdit m_edit;
  CButton m_btnInsert;
  CButton m_btnOK;
  CListBox m_listFields;
  CString m_strText;  // as shown: line breaks as CR LF

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void UpdateInsertButton();
  afx_msg void OnTextChanged();
  afx_msg void OnFieldsChanged();
  afx_msg void OnInsert();
  afx_msg void OnClear();
  afx_msg LRESULT OnFieldNavigate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CDBCombinedFieldDlg : public CCombinedTextDlg {
 public:
  explicit CDBCombinedFieldDlg(CWnd* pParent = NULL);

  void SetTarget(CWxDoc* pLabelDoc, BOOL bAdd) {
    m_pLabelDoc = pLabelDoc;
    m_bAdd = bAdd;
  }
  // 0 refused (an empty text, or a placeholder that equals no field name
  // exactly), 2 the text (stored form) equals an entry of the list other
  // than entry nOwn, 1 accepted.
  static int CheckCombinedExpression(const CString& strText, const CStringArray& fieldNames,
                                     const CStringArray& entries, int nOwn);
  // The check of the dialog's text against the main record set's fields
  // and the target list.
  int CheckExpression();

  CWxDoc* m_pLabelDoc;
  int m_nHidden;  // table columns of the matching join item
  BOOL m_bAdd;
  int m_nIndex;  // position in the join item: list position + hidden count
  CListBox* m_pTargetList;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillFieldList();
  void AddFieldName(const CString& strName, int nType);
};

class CJointDlg : public CCombinedTextDlg {
  DECLARE_DYNAMIC(CJointDlg)
 public:
  explicit CJointDlg(CWnd* pParent = NULL);

  void SetFieldNames(const CStringList& names);
  void SetText(const CString& strText) { m_strResult = strText; }
  // The document whose user entries hold the expressions that exist.
  void SetTarget(CWxDoc* pExisting, BOOL bAdd) {
    m_pExisting = pExisting;
    m_bAdd = bAdd;
  }
  CString GetText() const { return m_strResult; }

  CString m_strResult;  // stored form, in and out
  CStringList m_listNames;
  CWxDoc* m_pExisting;
  BOOL m_bAdd;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strStart;  // the text handed in: an unchanged edit is no duplicate
};

// The data-link page's composer: the field-joining dialog over the names.
INT_PTR ComposeLinkEntry(CWnd* pParent, const CStringList& fieldNames, CString& strText, CWxDoc* pDoc, BOOL bNew);

class CDBJointListDlg : public CDialogHelp {
 public:
  CDBJointListDlg();
  ~CDBJointListDlg() override;

  void SetLabelDoc(CWxDoc* pDoc) { m_pLabelDoc = pDoc; }

  CPtrList* m_pDeleted;  // the columns of entries deleted in this run
  int m_nHiddenCount;    // table columns of the shown join item
  CWxDoc* m_pLabelDoc;
  CListBox m_listColumns;
  CIconButton m_btnUp;
  CIconButton m_btnDown;

  afx_msg void UpdateButtons();
  afx_msg void OnDown();
  afx_msg void OnUp();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnEdit();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void FillList();
  void MoveCurrent(int nDelta);
  // The combined-field editor over the list; TRUE after its OK.
  BOOL RunEditor(BOOL bAdd, int nPosition);
  DECLARE_MESSAGE_MAP()
};
