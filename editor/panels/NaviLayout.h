// The layout page (a grid of picture buttons for the view's layout
// commands) and the database page (record navigation, the record counter
// and binding the selected objects to a database field).
#pragma once

#include "editor/database/DBFieldSet.h"
#include "editor/panels/NaviBase.h"

class CWxObj;
class CDBMainWnd;

class CNaviLayout : public CNaviDlg {
  DECLARE_DYNCREATE(CNaviLayout)
 public:
  CNaviLayout();
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg void OnDoubleClicked(UINT nId);
  DECLARE_MESSAGE_MAP()
};

// The record counter's text: "%d/%d" with negative values shown as 0.
CString FormatRecordCounter(int nPosition, int nCount);

class CNaviDatabase : public CNaviDlg {
  DECLARE_DYNCREATE(CNaviDatabase)
 public:
  CNaviDatabase();
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void EnableAllControls(BOOL) override {}

  LRESULT OnDatabaseChange(WPARAM wParam, LPARAM lParam);
  // Number of selected objects that take a field (0 when one is locked or
  // the combo offers no field).
  int FillFieldCombo();
  // Binds the selected objects to the chosen field in one undo step.
  int ApplyField();
  // The objects that stand for the selection (a table's selected cell).
  void GetBindableSelection(CObList& list);

  CComboBox m_fieldCombo;
  CDBFieldSet m_fieldSet;
  DWORD m_dwMask;

 protected:
  void ShowCounter();
  // The database window of the label's frame, or null.
  CDBMainWnd* FindDatabaseWindow();
  afx_msg void OnFieldSelected();
  afx_msg void OnFieldCloseUp();
  afx_msg void OnDoubleClicked(UINT nId);
  afx_msg void OnUpdateRecordCommand(CCmdUI* pCmdUI);
  afx_msg LRESULT OnDatabaseChangeMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
