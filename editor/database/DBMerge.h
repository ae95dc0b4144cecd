// The label's database link and merge engine: ownership by the label
// document, the link stream "Wexly4 Database" in the label file's root
// storage with its field set, join set and column widths, field items and
// the binding of objects to them, the linked database document with its
// column queries, the merge range and stepping the print loop drives, field
// substitution and CSV export. A link loaded from a label without a linked
// database document is bound but closed: it keeps and writes back its
// binding unchanged.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBJoint.h"

class CWxDoc;
class CWxObj;
class CDBDoc;
class IMergeNavigator;
class CDBAccess;
class CDBMerge;
class CChildFrame;

// A range of records for printing, passed to SetMergeRange and
// GetRangeCount: mode 0 the checked grid rows, 1 from first to last
// (0-based record indices), 2 the current record, 3 all records.
struct MERGE_RANGE {
  INT32 mode;
  INT32 first;
  INT32 last;
};

// What the engine asks of the grid view in the label's database pane. The
// grid belongs to a higher layer, which registers a resolver that finds the
// grid of an engine (through its child frame); without one, or while the
// resolver finds none, the engine has no grid view.
class CDBGridRows {
 public:
  virtual ~CDBGridRows() {}
  // Number of grid rows, the header row 0 included.
  virtual int GetRows() = 0;
  virtual BOOL IsRowChecked(int nRow) = 0;
  virtual BOOL IsRowSelected(int /*nRow*/) { return FALSE; }
  virtual void ClearSort() {}
  // The column widths, column 0 first; FALSE when none.
  virtual BOOL GetColumnWidths(CDWordArray& /*widths*/) { return FALSE; }
  virtual void SetColumnWidths(const INT32* /*pWidths*/, int /*nCount*/) {}
  // Writes the selected (bSelected) or all columns as CSV.
  virtual BOOL ExportColumnsToCsv(LPCTSTR /*lpszPath*/, BOOL /*bSelected*/) { return FALSE; }
  // The sort of the add-in engine's grid, told whether add-in records are
  // shown (merge state above 0).
  virtual void ClearSortForMerge(BOOL /*bAddin*/) { ClearSort(); }
  // The found-row list becomes the rows, which the grid selects.
  virtual void SelectFoundRows(const CDWordArray& /*rows*/) {}
  // The grid control's property of the given dispatch id.
  virtual void SetGridProperty(DISPID /*dispid*/, const VARIANT& /*value*/) {}
  virtual void ApplyGridFont(const struct GRID_FONT& /*font*/) {}
  // The record set is about to be read again: the grid notes its row
  // heights and which records are checked, so that RefreshRows can put the
  // check boxes back on the same records.
  virtual void KeepRowsForReread() {}
  // Reads the rows again after the record set was re-read; the check boxes
  // stay on their records.
  virtual void RefreshRows() {}
};

// The font of the database grid, kept in the profile section
// "Database\Font".
struct GRID_FONT {
  CString strName;
  int nCharSet;
  int nWidth;
  int nWeight;
  int bItalic;
  int bStrikeOut;
  int bUnderline;
  int nSize;  // points
};
typedef CDBGridRows* (*PFN_DBGRID_RESOLVER)(CDBMerge* pMerge);
// Registers the resolver (null removes it); answers the previous one.
PFN_DBGRID_RESOLVER SetDBGridResolver(PFN_DBGRID_RESOLVER pfn);

// Makes the engine the source of bound fields' texts and picture values for
// the layout objects (done when the first engine is made).
void RegisterMergeValueSources();

class CDBMerge : public CObject {
  DECLARE_SERIAL(CDBMerge)
 public:
  CDBMerge();
  virtual ~CDBMerge();

  // The link's archive body (inline in main streams of version 0x0300 and
  // the whole content of the link stream): version 3 is written, versions
  // 1 to 3 are read.
  virtual void Serialize(CArchive& ar);

  // The stream "Wexly4 Database" of a label file's root storage. A link
  // that was loaded from a stream and has not changed since is written
  // back with the very bytes it was read from, so that a label whose data
  // source cannot be opened loses nothing of its link when it is saved.
  BOOL SaveToStorage(LPSTORAGE lpStorage);
  // FALSE when the storage has no link stream (nothing changed); a stream
  // of length 0 reads nothing.
  BOOL LoadFromStorage(LPSTORAGE lpStorage);
  // Database data that follows the pages of an older flat label file.
  BOOL ImportOlderData(CFile* pFile, DWORD dwPosition);

  void SetLabelDoc(CWxDoc* pDoc) { m_pLabelDoc = pDoc; }
  CWxDoc* GetLabelDoc() const { return m_pLabelDoc; }

  // ---- Field set: the table binding of the label (at most one) ----
  BOOL HasNoFieldSets() const { return !m_bHasFieldSet; }
  // The field set of the bound table; null without one.
  CDBFieldSet* GetCurrentFieldSet();
  // The link's field set becomes a deep copy of the set (its items, path
  // and table).
  CDBFieldSet* ReplaceFieldSets(const CDBFieldSet& set);
  // Binds the link to a field set: a set of another path or table clears
  // the link first; the link's database path and bound table become the
  // set's.
  virtual BOOL BindFieldSet(const CDBFieldSet& set);
  // Removes the field set, the user field names, the join set's binding
  // state, the record selection and the column widths.
  void Clear();

  // A database document is linked and its main record set is open.
  BOOL HasRecords() const;
  virtual int GetMergeState() const { return 0; }
  CDBDoc* GetDBDoc() const { return m_pDBDoc; }
  // Links a database document (null unlinks); the join set follows it. A
  // document the engine made itself is deleted when it is unlinked.
  void SetDBDoc(CDBDoc* pDoc);
  void SetDatabasePath(LPCTSTR lpszPath) { m_strDatabasePath = lpszPath; }
  CChildFrame* GetChildFrame() const { return m_pChildFrame; }
  void SetChildFrame(CChildFrame* pFrame) { m_pChildFrame = pFrame; }
  // The grid view of the label's database pane; null without one.
  CDBGridRows* GetGridView();
  // The engine's database path, bound and shown table and its field set's
  // path and table become these (used around a transfer with a CSV copy).
  void RetargetDataSource(LPCTSTR lpszPath, LPCTSTR lpszTable);
  // Closes the access object's record set and connection.
  void CloseDatabase();
  CString GetDatabasePath() const { return m_strDatabasePath; }
  CString GetTableName() const { return m_strTable; }
  // Points the link, its field set and every join item at another data
  // source and table.
  void SetDataSource(LPCTSTR lpszPath, LPCTSTR lpszTable);
  // Opens the stored binding's data source in the linked database document
  // (with a path: that file, which becomes the link's path) and selects the
  // bound table. FALSE without a document; a source that cannot be opened
  // or shown unlinks the document and keeps the binding, whose field items
  // the label's objects point at.
  virtual BOOL OpenSource(LPCTSTR lpszPath);
  // Checks the bound items against the open source's columns after it was
  // opened: items whose column is gone or no longer fits, and combined items
  // without their join column, are removed (all of them without a document).
  virtual void ReconcileFieldSet();

  // ---- Column queries of the open table (none without a database) ----
  virtual int GetColumnCount();
  virtual CString GetColumnName(int nIndex);
  virtual int GetColumnType(LPCTSTR lpszName);
  virtual BOOL HasColumn(LPCTSTR lpszName);

  // ---- Records and the merge range ----
  // 1-based position of the main set's current record; 0 without a
  // document, -1 when unknown.
  virtual int GetCurrentPosition();
  virtual int GetRecordCount();
  // Opens the merge cursor and sets the range; FALSE for a mode other than
  // 0 to 3, without records or when the cursor cannot be opened. A mode-1
  // range whose last record lies beyond the records ends at the last one.
  virtual BOOL SetMergeRange(const MERGE_RANGE* pRange);
  // Number of records the range covers (the print loop's count).
  virtual int GetRangeCount(const MERGE_RANGE* pRange);
  virtual void ResetMergeRange();
  virtual BOOL IsBeforeRange();
  virtual BOOL IsAfterRange();
  virtual BOOL IsAtEnd() { return IsAfterRange(); }
  // Stepping: through the range while one is set (FALSE at its end, and
  // whenever the cursor could not move on), else the main set.
  virtual BOOL MoveFirst();
  virtual BOOL MoveLast();
  virtual BOOL MovePrev();
  virtual BOOL MoveNext();
  BOOL MoveToRecord(int nPosition);
  virtual BOOL GoToBookmark(const VARIANT& bookmark);
  virtual BOOL GetBookmark(COleVariant& bookmark);
  virtual BOOL Requery();
  // Requery for the main window, after another program changed the linked
  // database: the record position is kept (or the last record, when fewer
  // remain) and the grid's rows are read again.
  BOOL ReloadDatabase();
  // "%d/%d" of the current position (0 when unknown) and the record count.
  CString FormatRecordCounter();
  // The first grid row (1 .. rows - 1) marked as selected; 0 when none or
  // without a grid view.
  int FirstSelectedRow();
  BOOL IsRangeActive() const { return m_bRangeActive; }
  int GetRangeMode() const { return m_nRangeMode; }
  int GetRangeFirst() const { return m_nRangeFirst; }
  int GetRangeLast() const { return m_nRangeLast; }

  // ---- Field substitution ----
  // The item's text in the current record: a column's formatted value, or
  // a combined field's expression with each [Column] replaced by its value
  // (trimmed with bTrim). Raw 1 asks the formatter for the plain form.
  virtual CString GetFieldText(const CDBFieldItem* pItem, int nRaw, BOOL bTrim);
  virtual CString SubstituteFields(const CDBFieldItem* pItem, int nRaw);
  virtual CString SubstituteText(LPCTSTR lpszExpression, int nRaw);
  // Column n's text in the current record; FALSE when no record is current.
  BOOL GetColumnText(int nColumn, int nRaw, CString& strOut);
  // The value of the item's column in the current record (empty when none).
  COleVariant GetFieldValue(const CDBFieldItem* pItem);
  // The layout objects' name of GetFieldText.
  void GetFieldValueText(CString& strOut, const CDBFieldItem* pItem, int nRaw, BOOL bTrim) {
    strOut = GetFieldText(pItem, nRaw, bTrim);
  }

  // ---- CSV export ----
  virtual BOOL ExportCsv(LPCTSTR lpszPath);
  virtual BOOL ExportTableCsv(LPCTSTR lpszPath) { return ExportCsv(lpszPath); }
  // "<folder><base><n>.csv" beside the source, with the first n from 1 on
  // that names no existing file.
  static CString MakeUniqueCsvName(LPCTSTR lpszSourcePath);

  // ---- Field items of the merge field list ----
  // Item n (0-based) of the field set; null when out of range.
  CDBFieldItem* GetFieldItem(int n) const;
  // Index of the first item with the item's display name; -1 when none.
  int FindFieldIndex(const CDBFieldItem* pItem) const;
  // The link's own item for the field (one use more), added to the field
  // set when missing; null without a field set.
  virtual CDBFieldItem* FindOrAddFieldItem(const CDBFieldItem* pItem);
  // Binds an object to the link's own copy of the item, or unbinds it
  // (item null). FALSE when the object cannot show a column of the item's
  // type.
  BOOL BindObject(CWxObj* pObj, CDBFieldItem* pItem);
  BOOL AssignField(CWxObj* pObj, CDBFieldItem* pItem) { return BindObject(pObj, pItem); }
  // The current record of the database document changed: TRUE when the
  // document shows the bound table of the bound source, so the label must
  // merge again; FALSE for any other document (the label is left alone).
  BOOL ApplyRecordChange(CDBDoc* pDoc, BOOL bKeepValues);

  // Lowers the item's use count.
  void ReleaseField(CDBFieldItem* pItem) {
    if (pItem != NULL) pItem->DropUse();
  }
  // A set from the clipboard or a drop fits the engine: it names the bound
  // source and table (when the engine has a field set) and its document can
  // show that table.
  BOOL IsFieldSetTableValid(const CDBFieldSet& set);
  // The user field names an older label's database block handed over: an
  // entry equal to the name (a column) or equal once its brackets are
  // removed (a combined field) gives the engine's item for it; else null.
  CDBFieldItem* FindUserField(LPCTSTR lpszName);
  // The document shows the bound table of the bound source.
  virtual BOOL IsShowingBoundTable(CDBDoc* pDoc);
  // Links the document and takes its path and current table as the
  // binding (current record 1); FALSE without a field set.
  BOOL RebindFromDocument(CDBDoc* pDoc);
  // Empties the set's item list (the items stay alive) and gives it the
  // engine's path, table and document; whether a document is linked.
  virtual BOOL FillFieldSet(CDBFieldSet& set);
  // Keeps the frame, binds the field set to the document and hands the
  // saved column widths of the bound table to the grid view.
  virtual BOOL AttachChildFrame(CChildFrame* pFrame);

  // ---- The grid view and the database pane ----
  // The grid view drops its sort.
  virtual void ClearViewSort();
  // The database document appends one record (field indices and values).
  virtual BOOL AddRecord(const VARIANT& fields, const VARIANT& values);
  // Fills a field set from the document and binds it; the frame is kept.
  virtual BOOL BuildFieldSet(CDBDoc* pDoc, CChildFrame* pFrame);
  // Offers to convert an older label's data block (the source file) into a
  // CSV file beside it and opens that file.
  virtual BOOL ConvertSourceToCsv(CFile* pSource);
  // The grid selects the rows (1-based record numbers); FALSE without a
  // child frame and grid view.
  BOOL ApplySelectionToView(const CDWordArray& rows);
  // Hands the label document's value to the grid control (property 24).
  void SetGridProperty(const VARIANT& value);
  // Message 17687 about the database path, OK and Cancel; the answer.
  int ConfirmDatabaseChange();
  static BOOL LoadGridFont(GRID_FONT& font);
  BOOL SaveGridFont(const GRID_FONT& font);
  // The names the main window and the add-in hand-over use.
  BOOL UpdateGridState() {
    ClearViewSort();
    return TRUE;
  }

  // ---- Combined fields ----
  // After the join set changed: the field set's combined items follow the
  // join item of their table.
  BOOL UpdateCombinedFields();
  // Points the combined items of the field set at the join set's combined
  // columns of the same expression.
  void ResolveJoinFields();
  // Whether the text holds a bracketed reference to a column of the bound
  // table; such a text is added to the join set as a combined field.
  BOOL IsCombinedExpression(LPCTSTR lpszText);
  BOOL AddCombinedField(LPCTSTR lpszExpression);

  CString m_strDatabasePath;
  CString m_strTable;  // bound table
  CString m_strShownTable;
  INT32 m_nCurrentRecord;  // 1-based
  INT32 m_nStreamVersion;  // version word of the last body read
  DWORD m_dwFirstRowNames;
  BYTE m_nOpenMode;     // 0 ask, 1 read-only, 2 writing
  DWORD m_dwViewFlags;  // as last read: the grid's state when it was saved
  CStringArray m_userFields;
  CDBJoint m_joint;
  CDBColumnWidths m_widths;
  CDBFieldSet m_fieldSet;  // the table binding, while m_bHasFieldSet
  BOOL m_bHasFieldSet;
  // The merge field list: the items of the field set, which objects are
  // bound to and which the label file refers to by position.
  CObList& m_fieldItems;
  CWxDoc* m_pLabelDoc;
  CDBDoc* m_pDBDoc;  // not owned
  CChildFrame* m_pChildFrame;
  // The navigators the print loop and the preview reach the engine through
  // (GetMergeNavigator): [0] over the engine's records, [1] the closed
  // link's single record. Made on first use, deleted with the engine.
  IMergeNavigator* m_pNavigators[2];
  BOOL m_bRangeActive;
  INT32 m_nRangeMode;
  INT32 m_nRangeFirst;
  INT32 m_nRangeLast;

 protected:
  // Sets the range's first and last record (0-based) over nCount records and
  // marks the range active; pGrid gives the checked rows of mode 0.
  void ApplyRangeBounds(const MERGE_RANGE* pRange, CDBGridRows* pGrid, int nCount);
  // The access object of the linked document; null without one.
  CDBAccess* Access() const;
  // The current record follows the cursor (the merge cursor while a range
  // is set); FALSE when no record is current.
  BOOL RefreshCurrentRecord();
  // The expansion of an expression over the record set's first nColumns
  // columns.
  CString ExpandExpression(const CString& strExpr, int nRaw, int nColumns);
  // Steps 3 to 8 of opening a source in the linked document: the file
  // opened by the document in its open mode (0 read and write, 1 read only,
  // 2 a working copy), the bound table selected and its records loaded, the
  // main set on the current record. FALSE on any failure, the connection
  // closed; the binding is left as it is.
  BOOL OpenInDocument(int nMode);
  BOOL m_bOwnsDBDoc;  // the document was made by the engine

  // Text of column n of the current record with the formatter.
  virtual CString ColumnValueText(int nColumn, int nRaw);
  // The grid's column widths, kept with the document's path and the shown
  // table.
  void CaptureColumnWidths();

  // The body as Serialize writes it now.
  void StoreBody(CByteArray& bytes);

  // The bytes of the last link stream read, and the body Serialize wrote
  // right after reading it: while the two images agree, the link has not
  // changed and the stream is written back as it was read.
  CByteArray m_storedStream;
  CByteArray m_loadedImage;
  BOOL m_bHaveStoredStream;

 private:
  CDBMerge(const CDBMerge&);
  CDBMerge& operator=(const CDBMerge&);
};
