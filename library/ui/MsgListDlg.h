// CMsgListDlg: edits a printer's list of user messages (a ".pmt" message
// list): a list of the messages with their display and print texts, and two
// edit fields for the selected one. It saves an existing file in place, or a
// new list under a name the user chooses, added to the selected folder.
#pragma once

#include "library/ui/LimitEdit.h"
#include "platform/framework/include/framework.h"

struct CFolderNode;

class CMsgListDlg : public CDialog {
 public:
  explicit CMsgListDlg(CWnd* pParent = NULL);

  // Set by the caller before the modal run.
  BOOL m_bEditMode = TRUE;  // FALSE: a new list, saved under a chosen name
  CString m_strFolderPath;  // internal path of the folder a new list joins
  CString m_strFilePath;    // the message list being edited

  int m_nCurrentRow = -1;
  CListCtrl m_list;
  CLimitEdit m_editDisp;
  CLimitEdit m_editPrint;
  CString m_strDisp;
  CString m_strPrint;
  int m_nMaxMessages = 0;
  int m_nMaxDisp = 0;
  int m_nMaxPrint = 0;

  // The first row with the focused state; -1 when none.
  int GetFocusedRow() const;
  // Inserts a row whose text the list asks back for, with the item data.
  virtual BOOL InsertRow(int nRow, LPARAM lData);
  // The file a new list is proposed under: folder\name.pmt, else the first
  // of folder\name1.pmt, folder\name2.pmt, ... that does not exist.
  static CString ProposeNewListPath(const CString& strFolder, const CString& strName);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The folder whose printer the list belongs to: the folder tree's current
  // folder (NULL without a tree or a selection).
  virtual CFolderNode* GetSelectedFolder();
  // Saves a new list under a chosen name; FALSE when the user cancelled.
  virtual BOOL SaveNewList();

  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnClear();
  afx_msg void OnEditChange();
  DECLARE_MESSAGE_MAP()

 private:
  void MoveFocusedRow(int nDelta);
  void ShowTexts();
  BOOL m_bShowing = FALSE;
};
