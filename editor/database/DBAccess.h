// The editor's gateway to an outside data source: the connection, its
// catalog, the main record set and its two clones (search set and merge
// cursor), the command, the record-set event sink, the text-import settings
// and the tables the value formatter needs. Built on the database layer
// wxdb.dll (platform/wxdb); every operation catches the layer's errors and
// either reports them through ReportComError or fails quietly.
#pragma once

#include <string>

#include "platform/framework/include/framework.h"
#include "platform/wxdb/WxDbPtr.h"

class CDBDoc;

// Turns the main record set's events into calls on the owning document;
// events of other record sets (the clones) are ignored.
class CDBEventSink : public IWxDbRecordsetEvents {
 public:
  explicit CDBEventSink(CDBDoc* pDoc);
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE WillChangeField(long cFields, VARIANT Fields, long* pStatus,
                                            IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE FieldChangeComplete(long cFields, VARIANT Fields, IUnknown* pError, long* pStatus,
                                                IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE WillChangeRecord(long nReason, long cRecords, long* pStatus,
                                             IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE RecordChangeComplete(long nReason, long cRecords, IUnknown* pError, long* pStatus,
                                                 IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE WillChangeRecordset(long nReason, long* pStatus, IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE RecordsetChangeComplete(long nReason, IUnknown* pError, long* pStatus,
                                                    IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE WillMove(long nReason, long* pStatus, IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE MoveComplete(long nReason, IUnknown* pError, long* pStatus,
                                         IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE EndOfRecordset(VARIANT_BOOL* pbMoreData, long* pStatus,
                                           IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE FetchProgress(long nProgress, long nMaxProgress, long* pStatus,
                                          IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE FetchComplete(IUnknown* pError, long* pStatus, IWxDbRecordset* pRecordset) override;
  virtual ~CDBEventSink();

  LONG m_nRefCount;
  CDBDoc* m_pDoc;

 private:
  // The event names the owner's main record set.
  BOOL IsMain(IWxDbRecordset* pRecordset) const;
};

// Connection-string part of OpenSource: the string and the connection mode
// for a file type ("mdb", "idx", "xls", "htm", "html", "csv", "txt", "xml",
// letter case ignored); FALSE for any other type.
BOOL BuildSourceConnection(const CString& strPath, const CString& strFileName, const CString& strType,
                           BOOL bFirstRowHasNames, BOOL bReadOnly, int nImex, int nMaxScanRows, CString& strConnect,
                           long& nMode);

// The shell's silent file operation (FO_COPY or FO_MOVE; no confirmation,
// no confirmation for new folders), each name in a zero-filled buffer of
// MAX_PATH characters. A name that does not fit with its two terminating
// zeros is refused, never cut. TRUE when the operation completed.
BOOL DBShellFileOperation(UINT wFunc, const CString& strFrom, const CString& strTo);
// The file operation the compaction's move goes through (by default
// DBShellFileOperation); answers the previous one. Null restores the
// default.
typedef BOOL (*PFN_DB_FILE_OPERATION)(UINT wFunc, const CString& strFrom, const CString& strTo);
PFN_DB_FILE_OPERATION SetDBFileOperation(PFN_DB_FILE_OPERATION pfn);
// The name a compaction writes into: the counter 1, 2, ... in base 32
// (0-9, a-v) put before the path's last "." (at its end without one), the
// first that names no existing file.
CString MakeCompactTempPath(const CString& strPath);

// Field information of GetFieldInfo.
struct DBFIELD_INFO {
  CString name;
  short type = 0;
  int definedSize = 0;
  int attributes = 0;
  short ordinal = 0;
};

// Text that enters SQL, filters, sorts and find criteria: a name in square
// brackets with "]" doubled, a value in single quotes with "'" doubled.
std::wstring BracketName(const std::wstring& name);
std::wstring QuoteSqlText(const std::wstring& text);

// One sort key of the record queries: a column and a direction (0 none,
// -1 ascending, 1 descending).
struct DBSORT_KEY {
  std::wstring column;
  short direction = 0;
};
// SQL of OpenTable (kind 0) and of OpenIndexedTable; the latter is empty
// when the column list is empty.
std::wstring BuildTableSql(const std::wstring& table, const DBSORT_KEY keys[3], const std::wstring& filter);
std::wstring BuildIndexedTableSql(const std::wstring& table, const CArray<std::wstring, const std::wstring&>& columns,
                                  const DBSORT_KEY keys[3], const std::wstring& filter);
// Cursor and lock types of a table opened with OpenTable (kind 0).
void ChooseTableCursor(BOOL bWritable, const CString& strSourceType, BOOL bIsTable, long& nCursor, long& nLock);

class CDBJoint;

class CDBAccess : public CObject {
 public:
  explicit CDBAccess(CDBDoc* pDoc);
  virtual ~CDBAccess();

  // ---- The object itself ----
  BOOL CreateInstances();
  BOOL Advise();
  BOOL Unadvise();
  void ReportComError(const CWxDbError& e);
  void LoadSettings();
  void SaveSettings();
  BOOL IsReadOnly() const { return m_bReadOnly; }
  // Version of the database engine (major, minor in ms; build, revision in ls).
  BOOL GetJetVersion(DWORD& dwMS, DWORD& dwLS);
  // A new counted reference to the main record set (empty when none).
  CWxRecordset GetRecordset();

  // ---- Opening and closing a source ----
  BOOL OpenSource(const CString& strPath, const CString& strFileName, const CString& strType, BOOL bFirstRowHasNames,
                  BOOL bReadOnly);
  BOOL Close();
  // Closes the merge cursor, the search set and the main record set.
  BOOL CloseRecordset();

  // ---- Catalog queries and LIKE wildcards ----
  int GetTableCount();
  int GetQueryCount();
  std::wstring GetQueryName(int n);
  CString GetQueryText(const CString& strName);
  std::wstring GetQueryTextW(const std::wstring& name);
  std::wstring GetTableType(const CString& strName);
  std::wstring GetTableTypeW(const std::wstring& name);
  // Value of a column property; VT_EMPTY on any failure. The caller clears it.
  VARIANT GetColumnProperty(const CString& strTable, int nField, const CString& strProperty);
  static CString ConvertLikeWildcards(const CString& strText);
  static std::wstring ConvertLikeWildcardsW(const std::wstring& text);
  // Name of field n of the main record set (empty when none).
  std::wstring GetFieldNameW(int nField);

  // ---- Records, cursors, values and sorting ----
  int GetRecordCount();
  BOOL IsBOF();
  BOOL IsEOF();
  int GetAbsolutePosition();
  BOOL IsMergeCursorBOF();
  BOOL IsMergeCursorEOF();
  int GetMergeCursorPosition();
  int GetFieldCount();
  CString GetFieldName(int nField);
  int GetFieldTypeByName(const CString& strName);
  int GetFieldDefinedSize(int nField);
  BOOL GetBookmark(COleVariant& varOut, BOOL bFromMergeCursor);
  BOOL IsCurrentRecordDeleted();
  int GetFieldType(int nField);
  void GetFieldInfo(int nField, DBFIELD_INFO& info);
  BOOL SetBookmark(const VARIANT& varBookmark, BOOL bToMergeCursor);
  BOOL MoveFirst();
  BOOL MoveLast();
  BOOL MoveNext();
  BOOL MovePrevious();
  BOOL MoveTo(int nPosition);
  BOOL OpenMergeCursor(BOOL bReadOnly);
  BOOL CloseMergeCursor();
  BOOL MergeCursorNext();
  BOOL MergeCursorPrevious();
  BOOL MergeCursorMoveTo(int nPosition);
  BOOL SetFieldValue(int nField, const VARIANT& value, BOOL bToMergeCursor);
  BOOL AddNew();
  BOOL AddNew(const VARIANT& names, const VARIANT& values);
  void UpdateBatchIfWritable();
  BOOL SortRecordset(const CString& strName1, short nDir1, const CString& strName2, short nDir2,
                     const CString& strName3, short nDir3);
  BOOL GetFieldValue(int nField, VARIANT* pValue, BOOL bFromMergeCursor);
  BOOL GetFieldValue(const CString& strName, VARIANT* pValue, BOOL bFromMergeCursor);
  BOOL GetFieldValue(const std::wstring& name, VARIANT* pValue, BOOL bFromMergeCursor);
  BOOL GetIndexList(CDWordArray& aIndexes);
  // The one conversion of a value to text: mode 1 the plain form, any
  // other value the display form.
  CString FormatValue(const VARIANT& value, int nMode);
  void CloseSearchSet();

  // ---- Work table and record queries ----
  BOOL OpenTable(const std::wstring& table, const CString& strSort1, short nDir1, const CString& strSort2, short nDir2,
                 const CString& strSort3, short nDir3, int nKind, const CString& strFilter);
  BOOL OpenTableA(const CString& strTable, const CString& strSort1, short nDir1, const CString& strSort2, short nDir2,
                  const CString& strSort3, short nDir3, int nKind, const CString& strFilter);
  BOOL OpenIndexedTable(const std::wstring& table, const CArray<std::wstring, const std::wstring&>& columns,
                        const CString& strSort1, short nDir1, const CString& strSort2, short nDir2,
                        const CString& strSort3, short nDir3, const CString& strFilter);
  BOOL OpenQuery(const CString& strSql);
  void Requery();
  void MarkAllTemporary();
  std::wstring GetTableName(int nTable);

  // ---- Record editing and column properties ----
  BOOL SetFieldValue(const std::wstring& name, const VARIANT& value);
  BOOL DeleteCurrentRecord();
  BOOL DeleteRecords(const CArray<int, int>& aPositions);
  int FindFieldIndex(const CString& strName);
  BOOL IsFieldUpdatable(int nField);
  BOOL IsAutoIncrement(const CString& strName);
  BOOL IsPrimaryKeyColumn(const std::wstring& table, const CString& strColumn);
  BOOL IsForeignKeyColumn(const std::wstring& table, const std::wstring& column);
  BOOL AllowsZeroLength(const CString& strName);
  int GetColumnAttributes(const std::wstring& name);
  int GetColumnAttributesAt(int nField);
  VARIANT& GetColumnDefault(VARIANT& value, const std::wstring& table, const CString& strColumn);
  // Copies every record of a table of another database file into the open
  // table, fields matched by position (mode 0 plain, other values combine).
  BOOL ImportRecords(const CString& strPath, const CString& strTable, int nMode);

  // ---- Database creation and maintenance ----
  // A new database file with one table of the listed columns (types are ADO
  // data types, one per name) and the work columns; the file is not opened
  // as the source.
  BOOL CreateDatabase(const CString& strPath, const std::wstring& table,
                      const CArray<std::wstring, const std::wstring&>& names, const CArray<int, int>& types);
  // Appends a table to the catalog; bWorkColumns adds [INDEX] (counting,
  // with a primary and a unique key) and [Temporary].
  BOOL CreateTable(const std::wstring& table, const CArray<std::wstring, const std::wstring&>& names,
                   const CArray<int, int>& types, BOOL bWorkColumns);
  // Compacts a database file into a sibling and moves it onto the file;
  // the source stays closed.
  BOOL CompactDatabase(const CString& strPath);
  BOOL RefreshCache();

  // ---- Record search ----
  BOOL BuildSearchFilter(const CString& strText, const CUIntArray& aColumns, BOOL bWholeField);
  BOOL FindNext(VARIANT* pFound, const VARIANT& from, const CString& strText, const CUIntArray& aColumns, int& nCursor,
                BOOL bMatchCase, BOOL bMatchWidth, int nStartPos, int nEndPos, const CArray<int, int>* pSelection,
                CArray<int, int>* pFoundList, int nMode);
  BOOL FindPrevious(VARIANT* pFound, const VARIANT& from, const CString& strText, const CUIntArray& aColumns,
                    int& nCursor, BOOL bMatchCase, BOOL bMatchWidth, int nStartPos, int nEndPos,
                    const CArray<int, int>* pSelection, CArray<int, int>* pFoundList, int nMode);
  BOOL MatchField(int nMode, int nColumn, const CString& strText, BOOL bMatchCase, BOOL bMatchWidth);
  BOOL MatchContains(int nColumn, const CString& strText, BOOL bMatchCase, BOOL bMatchWidth);
  BOOL MatchWholeField(int nColumn, const CString& strText, BOOL bMatchCase, BOOL bMatchWidth);
  static BOOL ContainsMatchCase(const CString& strHaystack, const CString& strNeedle);
  static BOOL ContainsMatchWidth(const CString& strHaystack, const CString& strNeedle);
  BOOL FindByIndex(const CString& strColumn, int nNumber);

  // ---- Join definitions kept in the database ----
  // Appends one join item per row of the table "~#Jointctrl" (exact
  // spelling) with the columns of the table that row names; the set is
  // marked not empty. FALSE without a connection, with an open record set
  // or when a table does not open.
  BOOL LoadJoints(CDBJoint& joint, const CString& strPath);

  // Members, in the order of the design.
  CDBDoc* m_pDoc;
  CWxCatalog m_pCatalog;
  CWxRecordset m_pRecordset;
  CWxRecordset m_pSearchSet;
  CWxRecordset m_pMergeCursor;
  CWxConnection m_pConnection;
  CWxCommand m_pCommand;
  CDBEventSink* m_pEventSink;
  DWORD m_dwSinkCookie;
  short m_nSearchSetKind;
  int m_nImex;
  int m_nMaxScanRows;
  CUIntArray m_aDateFormats;
  CUIntArray m_aTimeFormats;
  BOOL m_bReadOnly;
  CStringArray m_aBoolTexts;
  BOOL m_bMergeCursorOpen;
  CString m_strSourceType;
  BOOL m_bConnected;
  BOOL m_bRecordsetOpen;

 private:
  // Text of the current record set's filter (empty when none).
  std::wstring MainFilter();
  // A read-only clone of the main record set with its filter.
  CWxRecordset FilteredClone(long nLock);
  BOOL CurrentInMain();
  BOOL CurrentInMergeCursor();
  BOOL IsWritable();
  std::wstring Wide(const CString& s);
  CString Ansi(const std::wstring& s);
  // Base table and column of a field of the main record set.
  void BaseOfField(long nField, std::wstring& table, std::wstring& column);
  BOOL FindWalk(bool bForward, VARIANT* pFound, const VARIANT& from, const CString& strText, const CUIntArray& aColumns,
                int& nCursor, BOOL bMatchCase, BOOL bMatchWidth, int nStartPos, int nEndPos,
                const CArray<int, int>* pSelection, CArray<int, int>* pFoundList, int nMode);
  BOOL OpenMain(const std::wstring& sql, long nCursor, long nLock);
  BOOL OpenStoredQuery(const std::wstring& name, const CString& strFilter);
  void LoadBoolTexts();
  // Steps 7 and 8 of the opening: open with the string set, attach the catalog.
  void ConnectAndAttach();
  // The connection point of the main record set (null when none).
  IConnectionPoint* FindEventPoint();
};
