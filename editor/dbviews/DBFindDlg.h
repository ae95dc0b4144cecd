// The find dialog of the grid view: find from the start, find next and
// find all, over the whole grid or the selection, with the options the
// view keeps between searches.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/framework.h"

class CDBView;

class CDBFindDlg : public CDialogHelp {
 public:
  explicit CDBFindDlg(CDBView* pView);
  ~CDBFindDlg() override;

  // The characters a search text may not hold (" | [ and the double-byte
  // left bracket 0x81 0x6D).
  static BOOL HasForbiddenChars(const CString& strText);
  // One press of 17216 (restart, single hit), 17217 (continue) or 17218
  // (find all).
  void RunSearch(UINT nButton);

  VARIANT m_varRow1, m_varCol1, m_varRow2, m_varCol2;
  BOOL m_bWholeField;
  BOOL m_bMatchCase;
  BOOL m_bInSelection;
  CString m_strText;
  BOOL m_bMatchWidth;
  BOOL m_bCheckFound;
  CList<int, int> m_listRows;
  CDBView* m_pView;
  BOOL m_bNewSearch;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void UpdateButtons();
  // Back to the view: options, text, colours of the block and the rows.
  void RestoreView();
  void PaintRows(long nFirstCol, long nLastCol, COLORREF crFore, COLORREF crBack);
  afx_msg void OnTextChanged();
  afx_msg void OnFindFirst();
  afx_msg void OnFindNext();
  afx_msg void OnFindAll();
  DECLARE_MESSAGE_MAP()
};
