// CFindDlg: the modeless search of the library's items by shown name, file
// kind, file date and file size. The main frame keeps one; a search fills
// the document's search results, shown through the search results folder.
#pragma once

#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"

class CContMgrDoc;

class CFindDlg : public CDialog {
 public:
  enum { IDD = 131 };
  explicit CFindDlg(CWnd* pParent = NULL);

  BOOL m_bDate = FALSE;
  BOOL m_bName = FALSE;
  BOOL m_bType = FALSE;
  BOOL m_bSize = FALSE;
  int m_nTextMode = 1;  // 0: the name contains none of the words, 1: one of them
  int m_nTypeMode = 1;  // 0: the file is not of the kind, 1: it is
  int m_nType = 0;
  CString m_strText;
  COleDateTime m_from;
  int m_nCombine = 0;  // 0: every ticked condition, 1: one suffices
  COleDateTime m_to;
  CSpinButtonCtrl m_minSpin;
  CSpinButtonCtrl m_maxSpin;
  int m_nMinKB = 0;
  int m_nMaxKB = 0;
  CString m_strScope;

  // Corrects the values (sizes, date order) and enables the search button
  // when a condition is ticked.
  void Validate();
  // Replaces the document's search results with the rows that match.
  void DoSearch(CContMgrDoc* pDoc);

  // The matching rules, one row value at a time.
  static BOOL MatchWords(const CString& strValue, int nMode, const CString& strText);
  static BOOL MatchSuffix(const CString& strPath, int nMode, const CString& strPatterns);
  static BOOL IsDayInRange(const COleDateTime& day, const COleDateTime& from, const COleDateTime& to);
  // A file's size in KB as the search counts it: at least 1.
  static int FileSizeKB(const CString& strPath);

  // The first change of each size edit comes from the dialog's own first
  // data transfer and does not tick the size box: once per program run.
  static BOOL s_bMinSeen;
  static BOOL s_bMaxSeen;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDestroy();
  afx_msg void OnTextChange();
  afx_msg void OnTypeChange();
  afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMinChange();
  afx_msg void OnMaxChange();
  afx_msg void OnValidateClick();
  DECLARE_MESSAGE_MAP()

 private:
  void Tick(UINT nID);
  CString SelectedPatterns();
  void RunSearch(CContMgrDoc* pDoc);
};
