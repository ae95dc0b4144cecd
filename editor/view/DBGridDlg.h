// The column-mapping dialog of the record import: one grid row per writable
// field of the open table, and in its second cell the column of the text
// file that fills it (or none), chosen from the columns whose every value
// converts to the field's type. OK fills the document's column map.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/wxgrid/WxGrid.h"

class CDBDocEx;
class CView;

class CDBGridDlg : public CDialogHelp, public IWxGridEvents {
 public:
  CDBGridDlg(CDBDocEx* pDoc, LPCSTR lpszPath, char chDelimiter, BOOL bFirstLineNames, CWnd* pParent = NULL);
  ~CDBGridDlg() override;

  CString m_strPath;
  char m_chDelimiter;
  BOOL m_bFirstLineNames;
  CDBDocEx* m_pDoc;
  IWxGrid* m_grid;
  CStringArray m_arrComboLists;
  CList<int, int> m_listRequired;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void BeforeEdit(long row, long col, BOOL* pCancel) override;
  void AfterEdit(long row, long col) override;

  // The text a row's field cell shows; sets it as an edit would.
  CString GetChoice(long nRow);
  void SetChoice(long nRow, LPCSTR lpszColumn);
  // OK: no required field is left unmapped and some field is mapped.
  void UpdateOkButton();

 protected:
  BOOL CreateGrid();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// Command 40134: the records of a text file the user picks are appended to
// the document's table after the import settings and the column mapping.
void RunTextRecordImport(CDBDocEx* pDoc, CView* pGridView, CWnd* pParent);
