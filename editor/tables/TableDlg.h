// The table page of a table's property sheet: the column and row counts
// (1 .. 100, refused outside by the page's data validation), AutoSize and
// KeepSize.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"

class CTableObj;

class CTableDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CTableDlg)
 public:
  CTableDlg();

  // Direction 0: the page takes the table's four values; 1: the table takes
  // the page's.
  void Exchange(CTableObj* pTable, int nDirection);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nColumns;
  int m_nRows;
  int m_bAutoSize;
  int m_bKeepSize;
  CIconButtonArray m_icons;
};
