// The merge engine of the editor's registered label document: besides an
// outside database it merges records handed over by the mail add-in, kept
// in memory (merge state 2) or in the add-in database file (state 1).
#pragma once

#include <string>
#include <vector>

#include "editor/database/DBMerge.h"

// The records handed over by the mail add-in: the time each was received
// (column 0) and nine texts (columns 1 to 9), with a current record.
class CAddinRecordList {
 public:
  CAddinRecordList() : m_nIndex(0) {}
  virtual ~CAddinRecordList() {}

  // Empties the list, then MoveFirst.
  void RemoveAll();
  // Each answers whether a record is current afterwards; MoveNext past the
  // end stays on the last record and MovePrev before the start on the
  // first, both answering FALSE.
  BOOL MoveFirst();
  BOOL MoveLast();
  BOOL MoveTo(int nIndex);
  BOOL MoveNext();
  BOOL MovePrev();
  int GetCount() const { return (int)m_texts[0].size(); }
  int GetIndex() const { return m_nIndex; }
  // The current record's text of column 1 to 9; empty for column 0, any
  // other column or an empty list.
  std::wstring GetText(int nColumn) const;
  DATE GetDate() const;
  // Appends a record: the date, three texts and the first six entries of
  // more as texts 4 to 9 (missing ones empty).
  void AppendRecord(DATE date, const std::wstring& t1, const std::wstring& t2, const std::wstring& t3,
                    const std::vector<std::wstring>& more);
  // Copies the current record (texts 4 to 9 into the emptied more) and
  // moves on by one; FALSE when no record is current.
  BOOL ReadAndAdvance(DATE& date, std::wstring& t1, std::wstring& t2, std::wstring& t3,
                      std::vector<std::wstring>& more);

 private:
  std::vector<DATE> m_dates;
  std::vector<std::wstring> m_texts[9];
  int m_nIndex;  // 0-based current record (the cursor of every column)
};

// Sent by the database side to the label's child frame: wParam 0 the
// current record changed, 1 the data changed; lParam the database document.
#define WM_WX_DBDOCCHANGED 3090

// The window of a child frame, which belongs to a higher layer that
// registers the resolver; without one nothing is posted.
typedef HWND (*PFN_DBFRAME_WINDOW)(CChildFrame* pFrame);
PFN_DBFRAME_WINDOW SetDBFrameWindowResolver(PFN_DBFRAME_WINDOW pfn);
PFN_DBFRAME_WINDOW GetDBFrameWindowResolver();

// What the engine asks of its label window when it attaches to it: the
// window layer registers it (SetDBFrameHost). Without a host the engine
// attaches as the plain engine does.
class CDBFrameHost {
 public:
  virtual ~CDBFrameHost() {}
  // The frame's database pane (made when missing) shows the document's
  // views; FALSE when the frame has no pane.
  virtual BOOL AttachDatabaseViews(CChildFrame* pFrame, CDBDoc* pDoc) = 0;
  virtual void RemoveDatabasePane(CChildFrame* pFrame) = 0;
  virtual void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) = 0;
};
// Returns the previous registration.
CDBFrameHost* SetDBFrameHost(CDBFrameHost* pHost);
CDBFrameHost* GetDBFrameHost();

// The add-in columns: names from string 17819 split at "," (missing names
// empty), the first a date, the other nine long texts.
void GetAddinColumnNames(CStringArray& aNames);
int GetAddinColumnType(int nColumn);
// The add-in database's table (string 17818), as ANSI or wide text.
CString GetAddinTableName();
std::wstring GetAddinTableNameW();
// The add-in database file in the application-data folder: its number is
// read in hexadecimal from the add-in's registration text (string 17730,
// second entry, from its eighth character) and formatted into the file name
// of string 17825.
CString GetAddinDataPath();

class CDBMergeEx : public CDBMerge {
  DECLARE_SERIAL(CDBMergeEx)
 public:
  CDBMergeEx();
  virtual ~CDBMergeEx();

  int GetMergeState() const override { return m_nMergeState; }
  void SetMergeState(int nState) { m_nMergeState = nState; }
  // Null document: FALSE; else the state and RebindFromDocument.
  BOOL SetMergeStateAndRebind(CDBDoc* pDoc, int nState);

  int GetColumnCount() override;
  CString GetColumnName(int nIndex) override;
  int GetColumnType(LPCTSTR lpszName) override;
  BOOL HasColumn(LPCTSTR lpszName) override;
  BOOL GoToBookmark(const VARIANT& bookmark) override;
  BOOL GetBookmark(COleVariant& bookmark) override;
  int GetCurrentPosition() override;
  int GetRecordCount() override;
  BOOL SetMergeRange(const MERGE_RANGE* pRange) override;
  int GetRangeCount(const MERGE_RANGE* pRange) override;
  void ResetMergeRange() override;
  BOOL IsBeforeRange() override;
  BOOL IsAfterRange() override;
  BOOL MoveFirst() override;
  BOOL MoveLast() override;
  BOOL MovePrev() override;
  BOOL MoveNext() override;
  CString GetFieldText(const CDBFieldItem* pItem, int nRaw, BOOL bTrim) override;
  CString SubstituteText(LPCTSTR lpszExpression, int nRaw) override;
  BOOL ExportCsv(LPCTSTR lpszPath) override;
  BOOL ExportTableCsv(LPCTSTR lpszPath) override;
  CDBFieldItem* FindOrAddFieldItem(const CDBFieldItem* pItem) override;
  // Keeps the frame and shows the linked document in its database pane;
  // with the records open the field set is bound to the document, the
  // property dock hears of the database (1151, 0x8000, 1) and the grid
  // takes the widths the label was saved with. A document without open
  // records takes the pane away again and is let go (the binding stays);
  // a frame without a pane keeps the document linked, so that the label
  // still merges and prints its records. TRUE when the pane shows them.
  BOOL AttachChildFrame(CChildFrame* pFrame) override;

  // Opens the binding's source (state 0 a data-source file, 1 the add-in
  // database), making a database document for the engine when none is
  // linked. A writable workbook or database opens as the label was saved
  // (read only or for writing); a label saved without that choice asks
  // (dialog 17125). FALSE when the source cannot be opened or shown, or the
  // question is cancelled: the document goes, the binding stays.
  virtual BOOL OpenMergeSource(LPCTSTR lpszPath, int nState);
  // State 2: the add-in record at the 0-based position; else the merge
  // cursor (range set) or the main set to the 1-based position.
  virtual BOOL GoToRecord(int nPosition);
  // The item's value in merge states 0 and 1; empty otherwise.
  virtual COleVariant GetFieldVariant(const CDBFieldItem* pItem);
  // The current add-in record's text of the column the item names.
  CString GetAddinFieldText(const CDBFieldItem* pItem);

  // ---- Add-in records ----
  CDBDoc* ClearAddinRecords();
  BOOL AddAddinRecord(DATE date, const std::wstring& t1, const std::wstring& t2, const std::wstring& t3,
                      const std::vector<std::wstring>& more);
  // Copies the received records into the linked add-in database (state 1);
  // FALSE while an outside database is linked (state 0).
  BOOL ImportAddinRecords();
  // The add-in database is re-read keeping the current record (the nearest
  // end when it is gone); other sources as the base.
  BOOL Requery() override;
  // The main window's name of the import of received records.
  BOOL FillRecordGrid(int /*nMode*/) { return ImportAddinRecords(); }
  void ClearViewSort() override;
  BOOL ConvertSourceToCsv(CFile* pSource) override;
  // Binds the document (or, above state 1, the add-in database's table) in
  // the merge state.
  BOOL BindDatabase(CDBDoc* pDoc, CChildFrame* pFrame, int nState);
  // Up to ten records' texts of one column, joined (see the merge states).
  CString GetColumnSampleText(int nColumn, BOOL bInMemory);
  CAddinRecordList& GetAddinRecords() { return m_addin; }

  CAddinRecordList m_addin;
  INT32 m_nMergeState;  // 0 database, 1 add-in database, 2 add-in records in memory

 protected:
  // Tells the child frame that the current record changed (message 3090).
  void NotifyRecordMoved();
  // Steps 6 and 7 of the import: every received record appended, the main
  // set re-read, the records marked, the undo record cleared, the other
  // editors told.
  void AppendAddinRecords();
  // The grid's Redraw property (0 off, 2 on), with a grid.
  static void SetGridRedraw(CDBGridRows* pGrid, long nMode);
  // State-2 stepping on the add-in list.
  BOOL StepAddin(int nDirection);
  // State 2: the current add-in record's text (none for the date column).
  CString ColumnValueText(int nColumn, int nRaw) override;
};
