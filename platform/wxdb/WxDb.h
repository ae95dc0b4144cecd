// The database layer wxdb.dll: connections, record sets, commands, catalogs
// and compaction over SQLite files, text folders, Excel workbooks ("Excel
// 8.0"), HTML tables ("HTML Import") and XML record sets (the "MSPersist"
// provider, whose statements are file paths), shaped like the
// ActiveX Data Objects family so that callers written against it need no
// other logic. Every method returns an HRESULT; a failure also sets the
// thread's error information (IErrorInfo: source and description). Callers
// normally use the throwing wrappers of WxDbPtr.h.
//
// Objects are made by WxDbCreateInstance with one of the class names
// "ADODB.Connection", "ADODB.Recordset", "ADODB.Command", "ADOX.Catalog",
// "ADOX.Table" or "JRO.JetEngine".
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <oledberr.h>

// Errors beyond the OLE DB ones of oledberr.h.
#define WXDB_E_NOTFOUND ((HRESULT)0x800A0CC1L)   // item not found in the collection
#define WXDB_E_NOCURRENT ((HRESULT)0x800A0BCDL)  // BOF or EOF, or the current record was deleted
#define WXDB_E_CLOSED ((HRESULT)0x800A0E78L)     // operation not allowed while the object is closed
#define WXDB_E_OPEN ((HRESULT)0x800A0E79L)       // operation not allowed while the object is open
#define WXDB_E_READONLY ((HRESULT)0x800A0CB3L)   // the record set or source does not allow the change
#define WXDB_E_CANCELLED ((HRESULT)0x800A0D43L)  // an event handler cancelled the operation
#define WXDB_E_BADARG ((HRESULT)0x800A0BB9L)     // argument of the wrong type, out of range or in conflict
#define WXDB_E_PROVIDER ((HRESULT)0x80004005L)   // engine failure; the description says why

// Connection modes (ConnectModeEnum).
enum {
  adModeUnknown = 0,
  adModeRead = 1,
  adModeWrite = 2,
  adModeReadWrite = 3,
  adModeShareDenyRead = 4,
  adModeShareDenyWrite = 8,
  adModeShareExclusive = 12,
  adModeShareDenyNone = 16
};
enum { adUseServer = 2, adUseClient = 3 };
enum { adConnectUnspecified = -1 };
enum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdTableDirect = 512
};
enum { adStateClosed = 0, adStateOpen = 1 };
enum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };
enum { adSearchForward = 1, adSearchBackward = -1 };
// Event status and reasons.
enum {
  adStatusOK = 1,
  adStatusErrorsOccurred = 2,
  adStatusCantDeny = 3,
  adStatusCancel = 4,
  adStatusUnwantedEvent = 5
};
enum {
  adRsnAddNew = 1,
  adRsnDelete = 2,
  adRsnUpdate = 3,
  adRsnUndoUpdate = 4,
  adRsnUndoAddNew = 5,
  adRsnRequery = 7,
  adRsnClose = 9,
  adRsnMove = 10,
  adRsnFirstChange = 11,
  adRsnMoveFirst = 12,
  adRsnMoveNext = 13,
  adRsnMovePrevious = 14,
  adRsnMoveLast = 15
};
// Field data types (DataTypeEnum).
enum {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adBigInt = 20,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarNumeric = 139,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205
};
// Field attributes.
enum {
  adFldUpdatable = 0x4,
  adFldUnknownUpdatable = 0x8,
  adFldFixed = 0x10,
  adFldIsNullable = 0x20,
  adFldMayBeNull = 0x40,
  adFldLong = 0x80,
  adFldKeyColumn = 0x8000
};
// Catalog: column attributes and key types.
enum { adColFixed = 1, adColNullable = 2 };
enum { adKeyPrimary = 1, adKeyForeign = 2, adKeyUnique = 3 };

// {6B1F2C01-5A0E-4E21-9A61-0D3E7C2A4B01} .. {..B06}
inline const IID IID_IWxDbConnection = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x01}};
inline const IID IID_IWxDbRecordset = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x02}};
inline const IID IID_IWxDbCommand = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x03}};
inline const IID IID_IWxDbCatalog = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x04}};
inline const IID IID_IWxDbTable = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x05}};
inline const IID IID_IWxDbJetEngine = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x06}};
inline const IID IID_IWxDbRecordsetEvents = {
    0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x07}};

struct IWxDbRecordset;

struct IWxDbConnection : public IUnknown {
  // Set: the string as given; get: the provider's normalised form while
  // open (keys in canonical letter case, values quoted where needed).
  virtual HRESULT STDMETHODCALLTYPE put_ConnectionString(BSTR bstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ConnectionString(BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Mode(long nMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Mode(long* pnMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_CursorLocation(long nLocation) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CursorLocation(long* pnLocation) = 0;
  // An empty connection string uses the one set before.
  virtual HRESULT STDMETHODCALLTYPE Open(BSTR bstrConnect, BSTR bstrUser, BSTR bstrPassword, long nOptions) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(long* pnState) = 0;
  // A statement; *ppRecordset receives an open record set for a query, null otherwise.
  virtual HRESULT STDMETHODCALLTYPE Execute(BSTR bstrCommand, long* pnAffected, long nOptions,
                                            IWxDbRecordset** ppRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginTrans(long* pnLevel) = 0;
  virtual HRESULT STDMETHODCALLTYPE CommitTrans() = 0;
  virtual HRESULT STDMETHODCALLTYPE RollbackTrans() = 0;
};

// The record set. Fields are addressed by index (FieldIndex maps a name);
// values are VARIANTs (VT_NULL, VT_I4, VT_I2, VT_UI1, VT_R8, VT_R4, VT_CY,
// VT_DATE, VT_BOOL, VT_BSTR). Bookmarks are VT_R8 and stay valid for the
// life of the row. Clones share the rows with their source; each has its
// own position, filter and sort. Events go to sinks advised on the
// IConnectionPoint for IID_IWxDbRecordsetEvents (QueryInterface for
// IConnectionPointContainer).
struct IWxDbRecordset : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Open(BSTR bstrSource, IWxDbConnection* pConnection, long nCursor, long nLock,
                                         long nOptions) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(long* pnState) = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(long nLock, IWxDbRecordset** ppClone) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Filter(BSTR bstrFilter) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Filter(BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Sort(BSTR bstrSort) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Sort(BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE Find(BSTR bstrCriteria, long nSkip, long nDirection) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveFirst() = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveLast() = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveNext() = 0;
  virtual HRESULT STDMETHODCALLTYPE MovePrevious() = 0;
  virtual HRESULT STDMETHODCALLTYPE Move(long nRecords) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BOF(VARIANT_BOOL* pb) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EOF(VARIANT_BOOL* pb) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RecordCount(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AbsolutePosition(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AbsolutePosition(long n) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bookmark(VARIANT* pv) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Bookmark(VARIANT v) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FieldCount(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE FieldIndex(BSTR bstrName, long* pnIndex) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FieldName(long nIndex, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FieldType(long nIndex, long* pnType) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FieldDefinedSize(long nIndex, long* pnSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FieldAttributes(long nIndex, long* pnAttributes) = 0;
  // "BASECOLUMNNAME", "BASETABLENAME", "ISAUTOINCREMENT".
  virtual HRESULT STDMETHODCALLTYPE get_FieldProperty(long nIndex, BSTR bstrName, VARIANT* pv) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(long nIndex, VARIANT* pv) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Value(long nIndex, VARIANT v) = 0;
  // Without arguments (VT_ERROR/VT_EMPTY) a new record is begun and stored
  // by Update; with arrays of names and values it is stored at once.
  virtual HRESULT STDMETHODCALLTYPE AddNew(VARIANT vNames, VARIANT vValues) = 0;
  virtual HRESULT STDMETHODCALLTYPE Update() = 0;
  virtual HRESULT STDMETHODCALLTYPE CancelUpdate() = 0;
  virtual HRESULT STDMETHODCALLTYPE UpdateBatch(long nAffect) = 0;
  virtual HRESULT STDMETHODCALLTYPE Delete(long nAffect) = 0;
  virtual HRESULT STDMETHODCALLTYPE Requery(long nOptions) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EditMode(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActiveConnection(IWxDbConnection** ppConnection) = 0;
  // Used by Open when it is given no source or no connection.
  virtual HRESULT STDMETHODCALLTYPE putref_ActiveConnection(IWxDbConnection* pConnection) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Source(BSTR bstrSource) = 0;
  // Properties of the record set: "IRowsetIdentity" (VT_BOOL true: two
  // references to one row are the same object) and "Updatability".
  virtual HRESULT STDMETHODCALLTYPE get_Property(BSTR bstrName, VARIANT* pv) = 0;
};

// Record-set events, in the order of the ADO record-set event interface.
// pFields of the field events is a VT_ARRAY | VT_BSTR of field names; pError
// is null or an IErrorInfo. A handler that sets *pStatus to
// adStatusUnwantedEvent gets no more calls of that event; one that sets
// adStatusCancel on a Will... event cancels the operation.
struct IWxDbRecordsetEvents : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE WillChangeField(long cFields, VARIANT Fields, long* pStatus,
                                                    IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE FieldChangeComplete(long cFields, VARIANT Fields, IUnknown* pError, long* pStatus,
                                                        IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE WillChangeRecord(long nReason, long cRecords, long* pStatus,
                                                     IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE RecordChangeComplete(long nReason, long cRecords, IUnknown* pError, long* pStatus,
                                                         IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE WillChangeRecordset(long nReason, long* pStatus, IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE RecordsetChangeComplete(long nReason, IUnknown* pError, long* pStatus,
                                                            IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE WillMove(long nReason, long* pStatus, IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveComplete(long nReason, IUnknown* pError, long* pStatus,
                                                 IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE EndOfRecordset(VARIANT_BOOL* pbMoreData, long* pStatus,
                                                   IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE FetchProgress(long nProgress, long nMaxProgress, long* pStatus,
                                                  IWxDbRecordset* pRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE FetchComplete(IUnknown* pError, long* pStatus, IWxDbRecordset* pRecordset) = 0;
};

// A statement or stored query with named parameters. The text of a stored
// query may begin with "PARAMETERS [name] type, ...;" and use the names.
struct IWxDbCommand : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE putref_ActiveConnection(IWxDbConnection* pConnection) = 0;  // null detaches
  virtual HRESULT STDMETHODCALLTYPE put_CommandText(BSTR bstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CommandText(BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParameterCount(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParameterName(long nIndex, BSTR* pbstr) = 0;
  // The parameter by index (VT_I4) or name (VT_BSTR).
  virtual HRESULT STDMETHODCALLTYPE get_ParameterValue(VARIANT vIndex, VARIANT* pv) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParameterValue(VARIANT vIndex, VARIANT v) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendParameter(BSTR bstrName, VARIANT v) = 0;
  virtual HRESULT STDMETHODCALLTYPE Execute(long* pnAffected, long nOptions, IWxDbRecordset** ppRecordset) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
};

// A table definition being built for IWxDbCatalog::AppendTable.
struct IWxDbTable : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR bstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendColumn(BSTR bstrName, long nType, long nDefinedSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ColumnAttributes(BSTR bstrColumn, long nAttributes) = 0;
  // "AutoIncrement", "Jet OLEDB:Allow Zero Length", "Default".
  virtual HRESULT STDMETHODCALLTYPE put_ColumnProperty(BSTR bstrColumn, BSTR bstrProperty, VARIANT v) = 0;
  // Columns and related columns as comma-separated names.
  virtual HRESULT STDMETHODCALLTYPE AppendKey(BSTR bstrName, long nType, BSTR bstrColumns, BSTR bstrRelatedTable,
                                              BSTR bstrRelatedColumns) = 0;
};

struct IWxDbCatalog : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE putref_ActiveConnection(IWxDbConnection* pConnection) = 0;  // null detaches
  // Makes a new database file (fails when the file exists) and attaches to it.
  virtual HRESULT STDMETHODCALLTYPE Create(BSTR bstrConnect) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TableCount(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TableName(long nIndex, BSTR* pbstr) = 0;
  // "TABLE", "VIEW", "SYSTEM TABLE", ...; WXDB_E_NOTFOUND for an unknown name.
  virtual HRESULT STDMETHODCALLTYPE get_TableType(BSTR bstrTable, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendTable(IWxDbTable* pTable) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteTable(BSTR bstrTable) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColumnCount(BSTR bstrTable, long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColumnName(BSTR bstrTable, long nIndex, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColumnType(BSTR bstrTable, BSTR bstrColumn, long* pnType) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColumnAttributes(BSTR bstrTable, BSTR bstrColumn, long* pn) = 0;
  // "AutoIncrement", "Nullable", "Default", "Jet OLEDB:Allow Zero Length",
  // and the key membership "PrimaryKey" and "ForeignKey" (VT_BOOL).
  virtual HRESULT STDMETHODCALLTYPE get_ColumnProperty(BSTR bstrTable, BSTR bstrColumn, BSTR bstrProperty,
                                                       VARIANT* pv) = 0;
  // Saved queries: procedures (with parameters or actions) and views.
  virtual HRESULT STDMETHODCALLTYPE get_ProcedureCount(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProcedureName(long nIndex, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProcedureText(BSTR bstrName, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendProcedure(BSTR bstrName, BSTR bstrCommandText) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ViewCount(long* pn) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ViewName(long nIndex, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ViewText(BSTR bstrName, BSTR* pbstr) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendView(BSTR bstrName, BSTR bstrCommandText) = 0;
};

struct IWxDbJetEngine : public IUnknown {
  // Copies the source database into a new, compacted file; the destination
  // string may name a new password.
  virtual HRESULT STDMETHODCALLTYPE CompactDatabase(BSTR bstrSource, BSTR bstrDestination) = 0;
  virtual HRESULT STDMETHODCALLTYPE RefreshCache(IWxDbConnection* pConnection) = 0;
};

// Exports (undecorated names; bind with GetProcAs).
typedef HRESULT(WINAPI* PFN_WXDBCREATEINSTANCE)(LPCWSTR pszClass, REFIID riid, void** ppv);
typedef BOOL(WINAPI* PFN_WXDBGETENGINEVERSION)(DWORD* pdwMS, DWORD* pdwLS);
#define WXDB_DLL_NAME "wxdb.dll"
