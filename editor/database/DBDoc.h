// The database document: the in-memory owner of one open data source beside
// a label. It keeps the access object, the source file, the record source
// with its sort keys and filter (re-opening it with fallbacks when they
// fail), a one-step undo of the last field edit, and tells the label's
// frame, the other labels and the other running editors when data changed.
// It has no file of its own: the merge engine stores what it needs in the
// label file. CDBDocEx is the one the editor makes for a label.
#pragma once

#include <string>

#include "platform/framework/include/framework.h"

class CDBAccess;
class CDBMerge;
class CChildFrame;

// What the document needs of its grid and form views, which register these
// operations; without a registration a document has no grid or form view.
class CDBDocViewServices {
 public:
  virtual ~CDBDocViewServices() {}
  virtual BOOL IsGridView(CView* pView) = 0;
  virtual BOOL IsFormView(CView* pView) = 0;
  // Grid: redrawing (0 off, 2 on and buffered), its columns and header
  // texts, its cursor column and row, and whether it feeds itself from a
  // data source of its own (workbooks).
  virtual void SetGridRedraw(CView* pGrid, int nMode) = 0;
  virtual int GetGridCols(CView* pGrid) = 0;
  virtual CString GetGridHeader(CView* pGrid, int nCol) = 0;
  virtual void SetGridCol(CView* pGrid, int nCol) = 0;
  virtual BOOL HasOwnDataSource(CView* pGrid) = 0;
  virtual int GetGridRows(CView* pGrid) = 0;
  virtual int GetGridRow(CView* pGrid) = 0;
  virtual void SetGridRow(CView* pGrid, int nRow) = 0;
  // The grid's cursor on row nRow as the only selection (a delete command
  // then takes that record and no other).
  virtual void SelectGridRecord(CView* pGrid, int nRow) { SetGridRow(pGrid, nRow); }
  // The grid's delete command (records selected there, after the question).
  virtual void DeleteGridRecords(CView* /*pGrid*/) {}
  // The grid loads the record source again (bDirect: without asking).
  virtual void ReloadSource(CView* pGrid, BOOL bDirect) = 0;
  // Form: shows the current record again; writes its modified fields.
  virtual void ShowCurrentRecord(CView* pForm) = 0;
  virtual int CommitEdits(CView* pForm) = 0;
};
// Registers the views' operations (null removes them); answers the previous.
CDBDocViewServices* SetDBDocViewServices(CDBDocViewServices* pServices);
CDBDocViewServices* GetDBDocViewServices();

// The main window completes the database menu (the add-in pop-up and the
// lent commands in place of item 33210, commands of missing features
// removed); it registers this. Without one the menu stays as loaded.
typedef void (*PFN_DB_COMPLETE_MENU)(CMenu* pMenu);
PFN_DB_COMPLETE_MENU SetDBMenuCompleter(PFN_DB_COMPLETE_MENU pfn);
void CompleteDatabaseMenu(CMenu* pMenu);

// Whether the path's extension (letter case ignored) is "txt" or "prn",
// and with bWithCsv also "csv".
BOOL IsTextFileName(LPCSTR lpszPath, BOOL bWithCsv);
// The text from the path's last "." is ".mdb", ".idx" or ".xls" (letter
// case ignored), the file exists and is not read-only.
BOOL IsWritableDatabaseFile(LPCSTR lpszPath);

// Sent (wParam 0, the current record changed) or posted (wParam 1, the
// data changed) to the label's child frame; lParam is the document.
#ifndef WM_WX_DBDOCCHANGED
#define WM_WX_DBDOCCHANGED 3090
#endif
// Posted to the other editors' main windows; lParam the change kind.
#define WM_WX_DBCHANGED_NOTIFY 0x491

class CDBDoc : public CDocument {
  DECLARE_DYNCREATE(CDBDoc)
 public:
  CDBDoc();
  virtual ~CDBDoc();

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;

  // ---- Overridable operations, in the order of the design ----
  // ANSI text to a new BSTR and wide text to a new ANSI buffer (two zero
  // bytes at the end; the caller frees it with free), in the application's
  // code page.
  virtual BSTR AnsiToBstr(LPCSTR pszText);
  virtual LPSTR BstrToAnsi(LPCWSTR pszWide, int nLength);
  virtual void NotifyOtherEditors(int nKind);
  virtual int Requery();
  // Shows the current record in the form and tells the label's frame
  // (message 3090, wParam 0); 0 without a frame.
  virtual int UpdateViews();
  virtual BOOL SortByColumn(int nColumn, BOOL bDescending);
  // Opens m_strTable with the sort keys and the filter, falling back to the
  // previous filter, then to no sort, then to the previous record source
  // (which shows it but answers FALSE).
  virtual BOOL OpenRecordSource();
  virtual BOOL CanSort();
  // Opens a data-source file; bReadOnly for CDBDoc, the open mode (0 read
  // and write, 1 read only, 2 work on a copy) for CDBDocEx.
  virtual BOOL OpenDataSource(LPCSTR lpszPath, int nMode);
  virtual BOOL GetDisplayName(CString& strName);
  virtual void PostDataChanged();
  virtual int CommitFormEdits();
  virtual void ResetState();

  // ---- Accessors and small operations ----
  BOOL HasRecords() const;
  int GetRecordCount();
  int GetCurrentPosition();
  CDBMerge* GetMergeLink() const { return m_pMerge; }
  CChildFrame* GetMergeFrame() const;
  void GetFilterText(CString& strText) const { strText = m_strFilter; }
  void SetFilterText(LPCSTR lpszText) { m_strFilter = lpszText; }
  // The current record source's name as ANSI text.
  CString GetTableNameA();
  BOOL HasUndo() const { return m_varUndoBookmark.vt != VT_EMPTY; }
  CView* FindGridView();
  CView* FindFormView();
  BOOL AppendRecord(const VARIANT& names, const VARIANT& values);
  BOOL AppendEmptyRecord();
  int FindAutoIncrementColumn(const CString& strTable);
  // 1 a table, worksheet or named range has the name, 2 a saved query
  // (after all tables), 0 none. Text sources list "addr.csv" as "addr#csv".
  int FindRecordSource(const CString& strName);
  // Undo: keeps the current record and the field's present value before
  // the field changes.
  void RememberEdit(LPCWSTR pszFieldName);
  void UndoLastEdit();
  void ClearUndo();
  BOOL HasDialogResource(UINT nID);

  // Creates the add-in database at the path (missing folders made first):
  // one table of that name with the add-in columns (a date and nine long
  // texts); the file is not opened. FALSE when it cannot be made.
  BOOL RecreateDatabase(LPCSTR lpszPath, LPCSTR lpszTable);
  // The previous editor version's work file (string 17820 in the folder
  // "4.1" beside the program's or the user's application-data folder); FALSE
  // and an empty path when it does not exist.
  static BOOL GetPreviousVersionFilePath(CString& strPath);
  // Copies the records of that file's work table into the work table (only
  // in work-table mode); message 61877 with the path when that fails.
  BOOL CopyPreviousVersionRecords(LPCSTR lpszPath);
  // After an automatic open of the add-in database: offers the previous
  // version's records once (message 18002; "NoMsg18002" set after Yes or
  // No, not after Cancel).
  void OfferPreviousVersionRecords();
  // Takes over the database block of an older label file open for reading:
  // writes it as the CSV file (which becomes the document's source) and
  // gives the engine's join set its columns and combined expressions. 1 on
  // success, 0 for a file that is no older label file (nothing changes), -1
  // when the CSV path does not end in "csv" or the conversion failed.
  int ConvertLabelDatabase(CFile* pFile, CDBMerge* pMerge, LPCSTR lpszCsvPath);

  // Members, in the order of the design.
  BOOL m_bNewJet;
  CString m_strLastTable;
  int m_nFormLast;
  UINT m_cfMerge;
  int m_nFormFirst;
  CString m_strFileName;
  int m_nSourceKind;  // 0 table or worksheet, 1 saved query, 2 named range
  int m_nLastSourceKind;
  CString m_strSort1, m_strSort2, m_strSort3;
  short m_nSortDir1, m_nSortDir2, m_nSortDir3;  // -1 ascending, 1 descending, 0 unused
  int m_nFilterField1, m_nFilterOp1;
  CString m_strFilterValue1;
  int m_nFilterField2, m_nFilterOp2;
  CString m_strFilterValue2;
  int m_nFilterField3, m_nFilterOp3;
  CString m_strFilterValue3;
  std::wstring m_strTable;  // current record source as the access object knows it
  CDBAccess* m_pAccess;
  CString m_strPath;  // full path of the open data source
  CString m_strExt;   // its extension without the dot
  int m_bFirstRowNames;
  VARIANT m_varUndoValue;
  CDBMerge* m_pMerge;           // not owned
  std::wstring m_strUndoField;  // field of the last remembered edit
  VARIANT m_varUndoBookmark;
  CString m_strFilter;
  CString m_strLastFilter;

 protected:
  // One attempt of the record-source ladder.
  virtual BOOL OpenSourceAttempt();
  // Re-reads the record source after the record set was closed.
  virtual BOOL ReopenRecordSource() { return OpenRecordSource(); }
  // The window of the label's child frame, null without one.
  HWND GetMergeFrameWindow() const;
  // The shared part of the open routines: state, existence and read-only
  // test, then the access object's open with its failure message.
  BOOL PrepareOpen(LPCSTR lpszPath, BOOL& bReadOnly);
  BOOL OpenPrepared(BOOL bReadOnly);
  // Clears the state of a failed open and closes the source.
  void ClearFailedOpen();
};

class CDBDocEx : public CDBDoc {
  DECLARE_DYNCREATE(CDBDocEx)
 public:
  CDBDocEx();
  // The editor's way: the document of a label's merge engine, with the
  // database menu.
  explicit CDBDocEx(CDBMerge* pMerge);
  ~CDBDocEx() override;

  BSTR AnsiToBstr(LPCSTR pszText) override;
  LPSTR BstrToAnsi(LPCWSTR pszWide, int nLength) override;
  void NotifyOtherEditors(int nKind) override;
  int Requery() override;
  int UpdateViews() override;
  BOOL OpenRecordSource() override;
  BOOL CanSort() override;
  BOOL OpenDataSource(LPCSTR lpszPath, int nMode) override;
  BOOL GetDisplayName(CString& strName) override;
  // Asks for the open mode when needed and opens the file; 0 on failure.
  virtual BOOL OpenDatabaseFile(LPCSTR lpszPath, BOOL bNoQuestion);
  // The first open of a freshly made document (bAutomatic: without the
  // user, recreating a missing add-in database).
  BOOL OpenForLabel(LPCSTR lpszPath, CChildFrame* pFrame, BOOL bAutomatic);
  // Opens the record source; a non-zero bWorkTable opens the add-in work
  // table with its columns (work-table mode).
  BOOL OpenRecordSourceEx(BOOL bWorkTable);
  BOOL IsWorkTable() const { return m_bWorkTable; }
  // Reads a delimited text file into records whose fields are separated by
  // tabs (quotes gone, a delimiter inside quotes kept as text); a blank or
  // one-character line is a record of its own. FALSE when the file cannot
  // be read.
  BOOL ReadDelimitedFile(LPCSTR lpszPath, CStringArray& records, char chDelimiter);
  // Appends the records of the file to the open table, each mapped field
  // (m_mapColumns: field name -> column name of the file's first line)
  // from its column, the others by their defaults; stops at the first
  // record the table refuses. Answers the number of entries read (header
  // included), 0 without a record set or a readable file.
  int ImportTextRecords(LPCSTR lpszPath, char chDelimiter, BOOL bFirstLineNames);
  static BOOL IsAppRoutedCommand(UINT nID);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CMapStringToString m_mapColumns;
  CMenu m_menuDatabase;
  BOOL m_bWorkTable;

  // The open-mode question (dialog 17125): the chosen mode (0 edit the file,
  // 1 read only, 2 work on a copy), or -1 when cancelled. The merge engine
  // asks it when it opens the source of a label saved without a mode.
  virtual int AskOpenMode(LPCSTR lpszPath);

 protected:
  BOOL OpenSourceAttempt() override;
  BOOL ReopenRecordSource() override { return OpenRecordSourceEx(m_bWorkTable); }
  // The save dialog of the work-on-a-copy mode: FALSE when cancelled.
  virtual BOOL ChooseCopyPath(CString& strPath);

 private:
  BOOL m_bOpenWorkTable;  // the ladder's attempts open the work table
};
