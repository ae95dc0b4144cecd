// The database form view: the current record of the database document as a
// form, one line per grid column (a caption and either an edit box or, for
// yes/no fields, a check box). It is the second pane of the database window
// and always works with the grid view: the columns, their captions and field
// indexes come from the grid, the record is the access object's current one.
// Editing writes at once; Enter and Tab walk the fields and the records.
#pragma once

#include "editor/controls/FieldEdit.h"
#include "platform/framework/include/framework.h"

class CDBView;
class CDBDoc;
class CDBAccess;

class CDBFormView : public CFormView {
  DECLARE_DYNCREATE(CDBFormView)
 public:
  CDBFormView();
  ~CDBFormView() override;

  void SetGridView(CDBView* pGridView);
  void RebuildFields(BOOL bWorkTable);
  BOOL ShowCurrentRecord();
  int CommitEdits();
  void DestroyFieldControls();
  void FocusFirstField();
  void FocusLastField();
  int GetLineCount() const { return (int)m_arrEdits.GetSize(); }
  // The line whose edit or check box carries the column number, or -1.
  int FindLine(int nNumber, int nFrom = 0, int nTo = -1) const;
  CFieldEdit* GetEdit(int nLine) const;
  CFieldButton* GetCheck(int nLine) const;
  CWnd* GetCaption(int nLine) const;

  // The caption of a line: name + "(&X):" when it fits the width, else the
  // longest prefix cut between characters of code page nCodePage followed
  // by "...(&X):"; padded with spaces to 64 characters.
  static CString FitCaption(CDC* pDC, const CString& strName, char cLetter, int nWidth, UINT nCodePage = CP_ACP);
  // The mnemonic letter of line i: A..Z for the first 26 lines, Z after.
  static char LineLetter(int nLine) { return nLine <= 25 ? (char)('A' + nLine) : 'Z'; }

  // Members, in the order of the design.
  CFieldEdit m_editProto;
  CStatic m_staticPitch;
  CStatic m_staticProto;
  CButton m_buttonProto;
  CPtrArray m_arrCaptions;
  CPtrArray m_arrEdits;
  CPtrArray m_arrChecks;
  BOOL m_bFirstUpdate;
  DWORD m_dwCaptionHelpId, m_dwCaptionExStyle, m_dwCaptionStyle;
  DWORD m_dwCheckHelpId, m_dwCheckExStyle, m_dwCheckStyle;
  DWORD m_dwEditHelpId, m_dwEditExStyle, m_dwEditStyle;
  BOOL m_bBuilt;
  int m_nCurrentField;
  CDBView* m_pGridView;

 protected:
  CDBDoc* GetDBDoc() const;
  CDBAccess* GetAccess() const;
  // The grid column of line i (c(i)) and its record-set field index.
  int GridColumnOfLine(int nLine) const;
  int FieldOfNumber(int nNumber) const;
  void FocusLine(int nLine);
  // Moves the database cursor by one record and lets grid and form follow.
  void StepRecord(BOOL bForward);

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg LRESULT OnFieldHotKey(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldNext(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldCommit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldCheck(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEditCopy();
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnFind();
  afx_msg void OnNextPane();
  afx_msg void OnPrevPane();
  afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
