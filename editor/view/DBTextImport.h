// The text-import settings dialog shown before a delimited text file is
// opened as a data source, and the record reading and conversion it uses.
// The text driver reads delimited files only with the one delimiter set in
// the registry; when the user's delimiter differs, the dialog writes a copy
// with the driver's delimiter (every field in double quotes) beside the
// source and hands back the copy's path to open instead.
#pragma once

#include "editor/database/DBTextRecords.h"
#include "editor/ui/DialogHelp.h"

class IWxGrid;

class CDBTextImportDlg : public CDialogHelp {
 public:
  explicit CDBTextImportDlg(CWnd* pParent = NULL);
  ~CDBTextImportDlg() override;

  char m_chDelimiter;
  BOOL m_bFirstRowNames;
  CString m_strOpenPath;
  CString m_strSourcePath;
  CFile m_file;
  CComboBox m_cbDelimiter;
  IWxGrid* m_grid;
  CString m_strSourceName;
  CString m_strOpenName;
  char m_chEngineDelimiter;
  BOOL m_bTyped;
  int m_nEngineFormat;
  // Only the delimiter and the first-row flag are asked for (the record
  // import reads the file itself): OK writes no copy.
  BOOL m_bChooseOnly;
  // Where the engine format is read (the text engine's key by default).
  HKEY m_hEngineRoot;
  CString m_strEngineKey;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // The delimiter of a picked list item (0 ",", 1 tab, 2 blank, 3 ";").
  static char ItemDelimiter(int nItem);
  // Fills the grid with at most 21 records of the source read with d.
  void Preview(char chDelimiter);

 protected:
  BOOL CreateGrid();
  // Writes the converted records of the source into the open copy.
  void WriteConverted(CFile& out, char chSource, char chEngine);
  // The line on which a record of the source starts that cannot be read
  // whole (a quoted field never closed), or 0; and the message telling it.
  int FindBrokenRecord(char chDelimiter);
  void ReportBrokenRecord(int nLine);
  afx_msg void OnSelChangeDelimiter();
  afx_msg void OnEditChangeDelimiter();
  afx_msg void OnFirstRowClicked();
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// What the label's database command runs for a text source: the dialog by
// default. In: the source path and first-row flag; out (answer TRUE): the
// path to open and the flag. Tests register their own; null restores the
// dialog. Answers the previous one.
typedef BOOL (*PFN_TEXT_IMPORT)(CWnd* pParent, CString& strPath, BOOL& bFirstRowNames);
PFN_TEXT_IMPORT SetTextImportProc(PFN_TEXT_IMPORT pfn);
BOOL RunTextImport(CWnd* pParent, CString& strPath, BOOL& bFirstRowNames);
