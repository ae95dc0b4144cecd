// Dialog, property-page and property-sheet bases that add context help and
// tool tips, and the small combo-box and focus routines their dialogs share.
#pragma once

#include "platform/framework/include/afxdlgs.h"

// Builds the (control id, help id) pairs of pWnd's children, ended by (0, 0).
// A control's own context help id wins; otherwise, unless the window has
// WS_EX_CONTEXTHELP, the id is 0x80000000 + template id * 65536 + control id.
void BuildHelpIdTable(CWnd* pWnd, CDWordArray& table);
// Same with the template id given.
void BuildHelpIdTable(CWnd* pWnd, UINT nTemplateID, CDWordArray& table);

// The application's help file with "Q" before its file name.
CString GetQuickHelpFilePath();

void FillComboFromStrings(CComboBox* pCombo, UINT nIDString, char chSeparator);
void FillComboFromStringIds(CComboBox* pCombo, const UINT* pIDs, int nCount);
void FitComboDropWidth(CComboBox* pCombo);
void EnableDlgItemKeepFocus(CWnd* pDlg, int nID, BOOL bEnable, int nIDNext);
// How many bytes of the text's start fit into nMax bytes without cutting a
// double-byte character in two.
int WholeCharBytes(LPCSTR pszText, int nMax);

// The routine through which the dialogs call WinHelp (::WinHelp by default);
// returns the previous one. Lets headless runs record help requests.
typedef BOOL(WINAPI* PFN_DLGWINHELP)(HWND hWnd, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
PFN_DLGWINHELP SetDialogWinHelpProc(PFN_DLGWINHELP pfn);

// Shared handling of help requests and tool-tip texts for both bases.
BOOL DialogHelpOnHelpInfo(CWnd* pWnd, const CDWordArray& table, HELPINFO* pHelpInfo);
void DialogHelpOnContextMenu(CWnd* pDlg, const CDWordArray& table, CWnd* pWnd);
BOOL DialogHelpOnToolTipText(NMHDR* pNMHDR, LRESULT* pResult);

class CDialogHelp : public CDialog {
  DECLARE_DYNCREATE(CDialogHelp)
 public:
  CDialogHelp();
  explicit CDialogHelp(UINT nIDTemplate, CWnd* pParentWnd = NULL);

  BOOL m_bToolTips;
  CDWordArray m_helpIds;

  BOOL OnInitDialog() override;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

class CPropertyPageHelp : public CPropertyPage {
  DECLARE_DYNCREATE(CPropertyPageHelp)
 public:
  CPropertyPageHelp();
  explicit CPropertyPageHelp(UINT nIDTemplate, UINT nIDCaption = 0);

  BOOL m_bToolTips;
  CDWordArray m_helpIds;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

class CWxPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CWxPropertySheet)
 public:
  explicit CWxPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  explicit CWxPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

  int m_nLastActivePage;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  // Removes the Help buttons and the Apply button from the sheet's header
  // and pages (done by DoModal before the sheet is built).
  void PrepareFlags();

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};
