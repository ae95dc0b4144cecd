// The text-import settings dialog shown before a delimited text file is
// opened as a data source, and the record reading and conversion it uses.
// The text driver reads delimited files only with the one delimiter set in
// the registry; when the user's delimiter differs, the dialog writes a copy
// with the driver's delimiter (every field in double quotes) beside the
// source and hands back the copy's path to open instead.
#pragma once

#include "editor/ui/DialogHelp.h"

class IWxGrid;

// The text engine's format ("Format" under the text engine's registry key):
// 0 unrecognised or missing, 1 "CSVDelimited", 2 "TabDelimited", 3 a
// "Delimited(x)" format, whose delimiter x goes to *pchDelimiter.
int ParseJetTextFormat(LPCSTR lpszFormat, char* pchDelimiter);
// Reads it from the key (the text engine's under HKEY_LOCAL_MACHINE unless
// another is given).
int ReadJetTextFormat(char* pchDelimiter, HKEY hRoot = HKEY_LOCAL_MACHINE, LPCSTR lpszKey = NULL);
// The delimiter the engine reads for a format of ParseJetTextFormat.
char EngineDelimiter(int nFormat, char chFormatDelimiter);

// Reads the records of a delimited text file from its start: one line (CR LF
// or LF ends it, not part of it), joined with the next lines after a line
// feed while the record holds an odd number of double quotes.
class CTextRecordReader {
 public:
  explicit CTextRecordReader(CFile* pFile);
  // FALSE at the end of the file. File exceptions pass through.
  BOOL Next(CString& strRecord);

 private:
  BOOL ReadLine(CString& strLine);
  CFile* m_pFile;
  char m_buf[4096];
  UINT m_nPos = 0, m_nLen = 0;
  BOOL m_bEnd = FALSE;
};

// A record of the preview: delimiter d outside quotes becomes a tab (tabs of
// the text become blanks when d is not a tab), quotes are dropped. *pnTabs
// gets the number of tabs (fields - 1).
CString PreviewTextRecord(CString strRecord, char chDelimiter, int* pnTabs);
// A record of the converted copy: every field in double quotes, separated
// by the engine's delimiter t (source delimiter s). Doubled and stray
// quotes inside fields are dropped; a delimiter inside quotes is kept.
CString ConvertTextRecord(CString strRecord, char chSource, char chEngine);
// The first "<folder><name><n>.csv" that does not exist, for n = 1, 2, ...:
// name is the file name without its extension, with "!", "'", ".", "[" and
// "]" removed (second bytes of double-byte characters left alone).
CString MakeTempCsvPath(LPCSTR lpszPath);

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
