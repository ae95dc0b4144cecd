// Header-only wrappers of the wxdb.dll objects: counted references whose
// methods throw CWxDbError (HRESULT, source, description) when a call fails.
// The exception is made and thrown in the caller's module; the DLL itself
// only returns HRESULTs. wxdb.dll is loaded on first use from the program's
// folder; when it is missing, creating an object fails with
// HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND).
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "platform/common/ProcAddress.h"
#include "platform/wxdb/WxDb.h"

// The error is a plain value: the HRESULT and both texts are copied in, so a catch block can read
// them after the COM error object they came from has been released.
class CWxDbError {
 public:
  CWxDbError(HRESULT hr, std::wstring source, std::wstring description)
      : m_hr(hr), m_source(std::move(source)), m_description(std::move(description)) {}
  HRESULT Error() const { return m_hr; }
  const std::wstring& Source() const { return m_source; }
  const std::wstring& Description() const { return m_description; }

 private:
  HRESULT m_hr;
  std::wstring m_source, m_description;
};

// Throws the thread's error information with hr.
[[noreturn]] inline void WxDbThrow(HRESULT hr) {
  // Both texts stay empty when the thread has no error information, so a catcher must be ready for
  // an error that carries the HRESULT alone.
  std::wstring source, description;
  IErrorInfo* pInfo = NULL;
  // GetErrorInfo hands over the thread's error object and clears it from the thread. The texts can
  // thus be fetched once per failure, and another COM call made before this one could replace
  // them.
  if (::GetErrorInfo(0, &pInfo) == S_OK && pInfo) {
    BSTR b = NULL;
    if (SUCCEEDED(pInfo->GetSource(&b)) && b) source = b;
    ::SysFreeString(b);
    // Cleared because the string was just freed: if GetDescription failed without writing b, the
    // next SysFreeString would free the same string twice.
    b = NULL;
    if (SUCCEEDED(pInfo->GetDescription(&b)) && b) description = b;
    ::SysFreeString(b);
    // Released before the throw, since no guard object holds the pointer and the lines after a
    // throw do not run.
    pInfo->Release();
  }
  throw CWxDbError(hr, source, description);
}

// Throws the thread's error information with hr when hr is a failure; the
// test alone is inline (a call for each value read).
inline void WxDbCheck(HRESULT hr) {
  // FAILED is true for negative codes only, so S_FALSE and other success codes pass as success and
  // are lost to the caller.
  if (FAILED(hr)) WxDbThrow(hr);
}

// The loaded layer (null when wxdb.dll cannot be loaded).
inline HMODULE WxDbModule() {
  // The lambda runs on the first call and its result is kept for the life of the module, a NULL
  // included: a load that failed is not tried again. The library is not freed here, so function
  // pointers taken from it stay valid.
  static HMODULE s_hModule = [] {
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
    // The first n characters still end in the separator, so the DLL's name can be appended
    // directly.
    std::string full(path, n);
    full += WXDB_DLL_NAME;
    // With this flag Windows looks for the DLLs that wxdb.dll itself needs in the folder of
    // wxdb.dll, given by the full path.
    HMODULE h = ::LoadLibraryExA(full.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    return h;
  }();
  return s_hModule;
}

// Creates an object of the layer; a failed HRESULT when it cannot.
template <class I>
inline HRESULT WxDbCreate(LPCWSTR pszClass, REFIID riid, I** pp) {
  *pp = NULL;
  // The output was set to NULL first, so each failure return below leaves the caller with a null
  // pointer and not an old one.
  HMODULE h = WxDbModule();
  if (!h) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  // The export is looked up by name on each creation; only the module handle is remembered.
  PFN_WXDBCREATEINSTANCE pfn = GetProcAs<PFN_WXDBCREATEINSTANCE>(h, "WxDbCreateInstance");
  if (!pfn) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  void* pv = NULL;
  HRESULT hr = pfn(pszClass, riid, &pv);
  // The cast from void* is unchecked, so riid must be the identifier of I. The reference the
  // factory counted passes to the caller, who has to release it.
  if (SUCCEEDED(hr)) *pp = static_cast<I*>(pv);
  return hr;
}

// The engine's version (major, minor in *pdwMS; build, revision in *pdwLS).
inline BOOL WxDbEngineVersion(DWORD* pdwMS, DWORD* pdwLS) {
  // Without the DLL or its export the result is FALSE and neither output is written, so callers
  // should set the two values beforehand.
  HMODULE h = WxDbModule();
  PFN_WXDBGETENGINEVERSION pfn = h ? GetProcAs<PFN_WXDBGETENGINEVERSION>(h, "WxDbGetEngineVersion") : NULL;
  return pfn ? pfn(pdwMS, pdwLS) : FALSE;
}

// An owned BSTR made from or turned into a wide string.
class CWxBstr {
 public:
  CWxBstr() = default;
  // A null pointer gives a NULL BSTR, while an empty text gives an allocated string of length 0; a
  // callee can tell the two apart.
  CWxBstr(const wchar_t* psz) : m_b(psz ? ::SysAllocString(psz) : NULL) {}
  // Copies by length, so zero characters inside the text survive. Not being explicit, this
  // constructor also lets a std::wstring convert by itself.
  CWxBstr(const std::wstring& s) : m_b(::SysAllocStringLen(s.data(), (UINT)s.size())) {}
  // Copying is forbidden because two holders of one BSTR would both free it.
  CWxBstr(const CWxBstr&) = delete;
  CWxBstr& operator=(const CWxBstr&) = delete;
  ~CWxBstr() { ::SysFreeString(m_b); }
  // Lends the string without giving it up. For a temporary in a call it lives until the end of
  // that full statement, long enough for the called method but not for a pointer kept beyond it.
  operator BSTR() const { return m_b; }
  // For output parameters: frees the held string first, since the callee overwrites the pointer
  // without freeing what was there. The string it writes is then owned by this object.
  BSTR* Out() {
    ::SysFreeString(m_b);
    m_b = NULL;
    return &m_b;
  }
  // The length comes from the BSTR's own prefix, so embedded zeros are kept; NULL becomes an empty
  // string.
  std::wstring Str() const { return m_b ? std::wstring(m_b, ::SysStringLen(m_b)) : std::wstring(); }

 private:
  BSTR m_b = NULL;
};

// A counted reference; methods of the wrappers below throw CWxDbError.
template <class I>
class CWxDbRef {
 public:
  CWxDbRef() = default;
  // By default the new reference is counted in addition to the caller's. Pass false to take over a
  // reference the caller already owns, which would otherwise leak by one count.
  explicit CWxDbRef(I* p, bool bAddRef = true) : m_p(p) {
    if (m_p && bAddRef) m_p->AddRef();
  }
  CWxDbRef(const CWxDbRef& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  CWxDbRef& operator=(const CWxDbRef& o) {
    // The new object is counted before the old one is released. In the other order, assigning a
    // reference to itself with a count of 1 would destroy the object before it is taken again.
    if (o.m_p) o.m_p->AddRef();
    if (m_p) m_p->Release();
    m_p = o.m_p;
    return *this;
  }
  ~CWxDbRef() {
    if (m_p) m_p->Release();
  }
  void Release() {
    if (m_p) m_p->Release();
    // Set to NULL so that the destructor, or a second Release, does not give the same count back
    // twice.
    m_p = NULL;
  }
  // The pointer is borrowed: no count is added, so it is good only while this or another reference
  // holds the object.
  I* Get() const { return m_p; }
  // There is no null check here or in the derived wrappers. Fill the reference through
  // CreateInstance, Out or a copy before calling a method; CWxDbError is thrown for failed calls,
  // not for an empty wrapper.
  I* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != NULL; }
  // Gives up the old object first, then exposes the raw slot. The callee must store a reference
  // already counted for the receiver, because none is added here.
  I** Out() {
    Release();
    return &m_p;
  }
  // Makes a new object of the named class; the HRESULT (no throw).
  HRESULT CreateInstance(LPCWSTR pszClass, REFIID riid) {
    // The old object goes even if creating the new one fails; the reference is then empty, as
    // WxDbCreate has stored NULL.
    Release();
    return WxDbCreate<I>(pszClass, riid, &m_p);
  }

 protected:
  I* m_p = NULL;
};

// Adds methods but no data to the reference, so a copy of the wrapper is another reference to the
// same connection and not a second connection.
class CWxConnection : public CWxDbRef<IWxDbConnection> {
 public:
  using CWxDbRef::CWxDbRef;
  // Pairs the class name with the interface of the template argument, which keeps the unchecked
  // cast in WxDbCreate right. The base is named explicitly because this overload hides the one
  // with two parameters.
  HRESULT CreateInstance() { return CWxDbRef::CreateInstance(L"ADODB.Connection", IID_IWxDbConnection); }
  // The temporary CWxBstr frees its string when the statement ends, also when WxDbCheck throws.
  // The other setters that take text work the same way.
  void SetConnectionString(const std::wstring& s) { WxDbCheck(m_p->put_ConnectionString(CWxBstr(s))); }
  std::wstring GetConnectionString() const {
    CWxBstr b;
    WxDbCheck(m_p->get_ConnectionString(b.Out()));
    return b.Str();
  }
  void SetMode(long n) { WxDbCheck(m_p->put_Mode(n)); }
  long GetMode() const {
    long n = 0;
    WxDbCheck(m_p->get_Mode(&n));
    return n;
  }
  void SetCursorLocation(long n) { WxDbCheck(m_p->put_CursorLocation(n)); }
  // Arguments left out reach the layer as empty strings, not as NULL. Mode has to be set before
  // this call, as the layer's tests do.
  void Open(const std::wstring& conn = L"", const std::wstring& user = L"", const std::wstring& pwd = L"",
            long nOptions = adConnectUnspecified) {
    WxDbCheck(m_p->Open(CWxBstr(conn), CWxBstr(user), CWxBstr(pwd), nOptions));
  }
  void Close() { WxDbCheck(m_p->Close()); }
  long GetState() const {
    long n = 0;
    WxDbCheck(m_p->get_State(&n));
    return n;
  }
  // Runs a statement; the record set of a query (empty otherwise).
  CWxDbRef<IWxDbRecordset> Execute(const std::wstring& text, long* pnAffected = NULL, long nOptions = adCmdText) {
    // If Execute fails, WxDbCheck throws and the destructor of rs releases whatever was stored. A
    // statement without rows returns an empty reference, to be tested with operator bool before
    // use.
    CWxDbRef<IWxDbRecordset> rs;
    WxDbCheck(m_p->Execute(CWxBstr(text), pnAffected, nOptions, rs.Out()));
    return rs;
  }
  // NULL says that the nesting level the call could report is not wanted.
  void BeginTrans() { WxDbCheck(m_p->BeginTrans(NULL)); }
  void CommitTrans() { WxDbCheck(m_p->CommitTrans()); }
  void RollbackTrans() { WxDbCheck(m_p->RollbackTrans()); }
};

// Copies share one record set and therefore its current record, filter and sort; Clone gives a set
// with a position of its own.
class CWxRecordset : public CWxDbRef<IWxDbRecordset> {
 public:
  using CWxDbRef::CWxDbRef;
  // Turns the plain reference returned by CWxConnection::Execute into this wrapper. The pointer
  // from Get is counted again, so both references may be released independently.
  CWxRecordset(const CWxDbRef<IWxDbRecordset>& o) : CWxDbRef(o.Get()) {}
  HRESULT CreateInstance() { return CWxDbRef::CreateInstance(L"ADODB.Recordset", IID_IWxDbRecordset); }
  void Open(const std::wstring& source, IWxDbConnection* pConn, long nCursor = adOpenStatic,
            long nLock = adLockOptimistic, long nOptions = adCmdText) {
    // pConn may be null and source empty when SetActiveConnection and SetSource have supplied them
    // before.
    WxDbCheck(m_p->Open(CWxBstr(source), pConn, nCursor, nLock, nOptions));
  }
  void Close() { WxDbCheck(m_p->Close()); }
  long GetState() const {
    long n = 0;
    WxDbCheck(m_p->get_State(&n));
    return n;
  }
  CWxRecordset Clone(long nLock = adLockUnspecified) {
    CWxRecordset rs;
    WxDbCheck(m_p->Clone(nLock, rs.Out()));
    return rs;
  }
  void SetFilter(const std::wstring& s) { WxDbCheck(m_p->put_Filter(CWxBstr(s))); }
  std::wstring GetFilter() const {
    CWxBstr b;
    WxDbCheck(m_p->get_Filter(b.Out()));
    return b.Str();
  }
  void SetSort(const std::wstring& s) { WxDbCheck(m_p->put_Sort(CWxBstr(s))); }
  std::wstring GetSort() const {
    CWxBstr b;
    WxDbCheck(m_p->get_Sort(b.Out()));
    return b.Str();
  }
  void Find(const std::wstring& criteria, long nSkip = 0, long nDirection = adSearchForward) {
    WxDbCheck(m_p->Find(CWxBstr(criteria), nSkip, nDirection));
  }
  void MoveFirst() { WxDbCheck(m_p->MoveFirst()); }
  void MoveLast() { WxDbCheck(m_p->MoveLast()); }
  void MoveNext() { WxDbCheck(m_p->MoveNext()); }
  void MovePrevious() { WxDbCheck(m_p->MovePrevious()); }
  void Move(long n) { WxDbCheck(m_p->Move(n)); }
  bool IsBOF() const {
    VARIANT_BOOL b = 0;
    WxDbCheck(m_p->get_BOF(&b));
    // VARIANT_TRUE is -1, so the value is compared with 0; a comparison with TRUE, which is 1,
    // would fail.
    return b != 0;
  }
  bool IsEOF() const {
    VARIANT_BOOL b = 0;
    WxDbCheck(m_p->get_EOF(&b));
    return b != 0;
  }
  long GetRecordCount() const {
    long n = 0;
    WxDbCheck(m_p->get_RecordCount(&n));
    return n;
  }
  long GetAbsolutePosition() const {
    long n = 0;
    WxDbCheck(m_p->get_AbsolutePosition(&n));
    return n;
  }
  void SetAbsolutePosition(long n) { WxDbCheck(m_p->put_AbsolutePosition(n)); }
  double GetBookmark() const {
    VARIANT v;
    ::VariantInit(&v);
    WxDbCheck(m_p->get_Bookmark(&v));
    // A bookmark of another type than VT_R8 is reported as 0.0. Use GetBookmarkVariant where the
    // layer's own form must be kept.
    return v.vt == VT_R8 ? v.dblVal : 0.0;
  }
  void SetBookmark(double d) {
    VARIANT v;
    // Only the type and the number are set; a VT_R8 owns no memory, so v needs no VariantClear.
    v.vt = VT_R8;
    v.dblVal = d;
    WxDbCheck(m_p->put_Bookmark(v));
  }
  long GetFieldCount() const {
    long n = 0;
    WxDbCheck(m_p->get_FieldCount(&n));
    return n;
  }
  long FieldIndex(const std::wstring& name) const {
    // The -1 is what the caller sees if the call succeeds without writing an index; a failed
    // lookup throws instead.
    long n = -1;
    WxDbCheck(m_p->FieldIndex(CWxBstr(name), &n));
    return n;
  }
  std::wstring GetFieldName(long i) const {
    CWxBstr b;
    WxDbCheck(m_p->get_FieldName(i, b.Out()));
    return b.Str();
  }
  long GetFieldType(long i) const {
    long n = 0;
    WxDbCheck(m_p->get_FieldType(i, &n));
    return n;
  }
  long GetFieldAttributes(long i) const {
    long n = 0;
    WxDbCheck(m_p->get_FieldAttributes(i, &n));
    return n;
  }
  long GetFieldDefinedSize(long i) const {
    long n = 0;
    WxDbCheck(m_p->get_FieldDefinedSize(i, &n));
    return n;
  }
  // "BASECOLUMNNAME", "BASETABLENAME", "ISAUTOINCREMENT"; the caller clears *pv.
  void GetFieldProperty(long i, const std::wstring& name, VARIANT* pv) const {
    WxDbCheck(m_p->get_FieldProperty(i, CWxBstr(name), pv));
  }
  // The row's bookmark as the layer gives it; the caller clears *pv.
  void GetBookmarkVariant(VARIANT* pv) const { WxDbCheck(m_p->get_Bookmark(pv)); }
  void SetBookmarkVariant(const VARIANT& v) { WxDbCheck(m_p->put_Bookmark(v)); }
  // The caller clears *pv (VariantClear) after use.
  void GetValue(long i, VARIANT* pv) const { WxDbCheck(m_p->get_Value(i, pv)); }
  void SetValue(long i, const VARIANT& v) { WxDbCheck(m_p->put_Value(i, v)); }
  std::wstring GetText(long i) const {
    VARIANT v;
    ::VariantInit(&v);
    GetValue(i, &v);
    std::wstring s;
    // Null and empty values both come back as an empty string, so a caller that must tell null
    // from empty text has to use GetValue.
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return s;  // nothing to convert or free
    // Converts in place, so v ends up holding the new string: a VT_R8 of 7.25 becomes the text
    // 7.25. A value that cannot be converted gives an empty string and no exception.
    if (SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_BSTR)) && v.bstrVal) s.assign(v.bstrVal, ::SysStringLen(v.bstrVal));
    ::VariantClear(&v);
    return s;
  }
  void AddNew() {
    VARIANT e;
    // VT_ERROR with DISP_E_PARAMNOTFOUND is Automation's mark for an optional argument left out,
    // so this form begins a record without field values. The variant owns nothing and may be
    // passed twice.
    e.vt = VT_ERROR;
    e.scode = DISP_E_PARAMNOTFOUND;
    WxDbCheck(m_p->AddNew(e, e));
  }
  // Takes two arrays that match by position, the field names and their values. Both stay the
  // caller's to clear.
  void AddNew(const VARIANT& names, const VARIANT& values) { WxDbCheck(m_p->AddNew(names, values)); }
  void Update() { WxDbCheck(m_p->Update()); }
  void CancelUpdate() { WxDbCheck(m_p->CancelUpdate()); }
  void UpdateBatch(long n = adAffectAll) { WxDbCheck(m_p->UpdateBatch(n)); }
  void Delete(long n = adAffectCurrent) { WxDbCheck(m_p->Delete(n)); }
  void Requery(long n = adCmdUnspecified) { WxDbCheck(m_p->Requery(n)); }
  void SetActiveConnection(IWxDbConnection* p) { WxDbCheck(m_p->putref_ActiveConnection(p)); }
  void SetSource(const std::wstring& s) { WxDbCheck(m_p->put_Source(CWxBstr(s))); }
  // The caller clears *pv.
  void GetProperty(const std::wstring& name, VARIANT* pv) const { WxDbCheck(m_p->get_Property(CWxBstr(name), pv)); }
};

// Connection and command text come first, then the parameter values, then Execute; a parameter of
// a stored query left without a value makes Execute throw.
class CWxCommand : public CWxDbRef<IWxDbCommand> {
 public:
  using CWxDbRef::CWxDbRef;
  HRESULT CreateInstance() { return CWxDbRef::CreateInstance(L"ADODB.Command", IID_IWxDbCommand); }
  void SetActiveConnection(IWxDbConnection* p) { WxDbCheck(m_p->putref_ActiveConnection(p)); }
  void SetCommandText(const std::wstring& s) { WxDbCheck(m_p->put_CommandText(CWxBstr(s))); }
  void SetParameter(const std::wstring& name, const VARIANT& v) {
    VARIANT k;
    k.vt = VT_BSTR;
    // Copies up to the first zero character, unlike CWxBstr, which copies by length.
    k.bstrVal = ::SysAllocString(name.c_str());
    // The result is kept and checked only after the key has been cleared. Checking it here would
    // throw past VariantClear and leak the string.
    HRESULT hr = m_p->put_ParameterValue(k, v);
    ::VariantClear(&k);
    WxDbCheck(hr);
  }
  long GetParameterCount() const {
    long n = 0;
    WxDbCheck(m_p->get_ParameterCount(&n));
    return n;
  }
  std::wstring GetParameterName(long i) const {
    CWxBstr b;
    WxDbCheck(m_p->get_ParameterName(i, b.Out()));
    return b.Str();
  }
  void SetParameterAt(long i, const VARIANT& v) {
    VARIANT k;
    // An integer key selects the parameter by index, where SetParameter passes a name. It owns no
    // memory, so nothing has to be cleared before a throw.
    k.vt = VT_I4;
    k.lVal = i;
    WxDbCheck(m_p->put_ParameterValue(k, v));
  }
  void Cancel() { WxDbCheck(m_p->Cancel()); }
  CWxRecordset Execute(long* pnAffected = NULL, long nOptions = adCmdUnspecified) {
    // The record set may stay empty for a command that returns no rows.
    CWxRecordset rs;
    WxDbCheck(m_p->Execute(pnAffected, nOptions, rs.Out()));
    return rs;
  }
};

// Collects the definition of a table; the database gets it when the object is passed to
// CWxCatalog::AppendTable. A column has to be appended before its attributes, its properties or a
// key refer to it.
class CWxTable : public CWxDbRef<IWxDbTable> {
 public:
  using CWxDbRef::CWxDbRef;
  HRESULT CreateInstance() { return CWxDbRef::CreateInstance(L"ADOX.Table", IID_IWxDbTable); }
  void SetName(const std::wstring& s) { WxDbCheck(m_p->put_Name(CWxBstr(s))); }
  void AppendColumn(const std::wstring& name, long nType, long nSize = 0) {
    WxDbCheck(m_p->AppendColumn(CWxBstr(name), nType, nSize));
  }
  void SetColumnAttributes(const std::wstring& col, long n) { WxDbCheck(m_p->put_ColumnAttributes(CWxBstr(col), n)); }
  void SetColumnProperty(const std::wstring& col, const std::wstring& prop, const VARIANT& v) {
    WxDbCheck(m_p->put_ColumnProperty(CWxBstr(col), CWxBstr(prop), v));
  }
  // Several key columns go into one string separated by commas, such as "Folder, Name". A foreign
  // key also names the other table and its columns, for example ItemID with Items and ID.
  void AppendKey(const std::wstring& name, long nType, const std::wstring& columns, const std::wstring& related = L"",
                 const std::wstring& relatedColumns = L"") {
    WxDbCheck(m_p->AppendKey(CWxBstr(name), nType, CWxBstr(columns), CWxBstr(related), CWxBstr(relatedColumns)));
  }
};

// Works on the database made by Create or on the connection given to SetActiveConnection; a null
// connection detaches the catalog.
class CWxCatalog : public CWxDbRef<IWxDbCatalog> {
 public:
  using CWxDbRef::CWxDbRef;
  HRESULT CreateInstance() { return CWxDbRef::CreateInstance(L"ADOX.Catalog", IID_IWxDbCatalog); }
  void SetActiveConnection(IWxDbConnection* p) { WxDbCheck(m_p->putref_ActiveConnection(p)); }
  void Create(const std::wstring& conn) { WxDbCheck(m_p->Create(CWxBstr(conn))); }
  long GetTableCount() const {
    long n = 0;
    WxDbCheck(m_p->get_TableCount(&n));
    return n;
  }
  std::wstring GetTableName(long i) const {
    CWxBstr b;
    WxDbCheck(m_p->get_TableName(i, b.Out()));
    return b.Str();
  }
  std::wstring GetTableType(const std::wstring& name) const {
    CWxBstr b;
    WxDbCheck(m_p->get_TableType(CWxBstr(name), b.Out()));
    return b.Str();
  }
  void AppendTable(IWxDbTable* p) { WxDbCheck(m_p->AppendTable(p)); }
  long GetProcedureCount() const {
    long n = 0;
    WxDbCheck(m_p->get_ProcedureCount(&n));
    return n;
  }
  std::wstring GetProcedureName(long i) const {
    CWxBstr b;
    WxDbCheck(m_p->get_ProcedureName(i, b.Out()));
    return b.Str();
  }
  // Procedures and views are looked up separately: the name of a view given here throws, and
  // GetViewText is the call for it.
  std::wstring GetProcedureText(const std::wstring& name) const {
    CWxBstr b;
    WxDbCheck(m_p->get_ProcedureText(CWxBstr(name), b.Out()));
    return b.Str();
  }
  void AppendProcedure(const std::wstring& name, const std::wstring& text) {
    WxDbCheck(m_p->AppendProcedure(CWxBstr(name), CWxBstr(text)));
  }
  long GetViewCount() const {
    long n = 0;
    WxDbCheck(m_p->get_ViewCount(&n));
    return n;
  }
  std::wstring GetViewName(long i) const {
    CWxBstr b;
    WxDbCheck(m_p->get_ViewName(i, b.Out()));
    return b.Str();
  }
  std::wstring GetViewText(const std::wstring& name) const {
    CWxBstr b;
    WxDbCheck(m_p->get_ViewText(CWxBstr(name), b.Out()));
    return b.Str();
  }
  void AppendView(const std::wstring& name, const std::wstring& text) {
    WxDbCheck(m_p->AppendView(CWxBstr(name), CWxBstr(text)));
  }
  // VT_EMPTY when the column has no such property.
  void GetColumnProperty(const std::wstring& table, const std::wstring& col, const std::wstring& prop,
                         VARIANT* pv) const {
    WxDbCheck(m_p->get_ColumnProperty(CWxBstr(table), CWxBstr(col), CWxBstr(prop), pv));
  }
};

// Needs no open connection for compaction, as both databases are named by connection strings.
class CWxJetEngine : public CWxDbRef<IWxDbJetEngine> {
 public:
  using CWxDbRef::CWxDbRef;
  HRESULT CreateInstance() { return CWxDbRef::CreateInstance(L"JRO.JetEngine", IID_IWxDbJetEngine); }
  // Both arguments are full connection strings, not bare paths. The target must not exist yet, or
  // the call throws.
  void CompactDatabase(const std::wstring& src, const std::wstring& dst) {
    WxDbCheck(m_p->CompactDatabase(CWxBstr(src), CWxBstr(dst)));
  }
  void RefreshCache(IWxDbConnection* p) { WxDbCheck(m_p->RefreshCache(p)); }
};
