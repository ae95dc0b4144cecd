// The connection: parses the connection string, opens a database file or a
// text folder, runs statements and transactions.
#include "platform/wxdb/DbObjects.h"

namespace wxdb {

namespace {

// Builds the Mode text of the normalised string from two independent bit groups, joined by a bar
// when both are present. A value of 9 has read access (1) and deny-write sharing (8), so it gives
// "Read|Share Deny Write"; 0 gives an empty string.
std::wstring ModeText(long n) {
  std::wstring access = (n & 3) == adModeRead        ? L"Read"
                        : (n & 3) == adModeWrite     ? L"Write"
                        : (n & 3) == adModeReadWrite ? L"ReadWrite"
                                                     : L"";
  std::wstring share = (n & 0x1c) == adModeShareDenyNone   ? L"Share Deny None"
                       : (n & 0xc) == adModeShareExclusive ? L"Share Exclusive"
                       : (n & 0xc) == adModeShareDenyWrite ? L"Share Deny Write"
                       : (n & 0xc) == adModeShareDenyRead  ? L"Share Deny Read"
                                                           : L"";
  if (access.empty()) return share;
  return share.empty() ? access : access + L"|" + share;
}

// "Text;HDR=NO;MaxScanRows=0" -> the first item and the options.
std::wstring FirstItem(const std::wstring& props, CConnString* pOptions) {
  // Without a semicolon, find returns npos, so the whole text is the first item and pOptions is
  // left untouched.
  size_t semi = props.find(L';');
  std::wstring first = Trim(props.substr(0, semi));
  if (semi != std::wstring::npos) pOptions->Parse(props.substr(semi + 1));
  return first;
}

}  // namespace

namespace {

// Picks the session type from the provider and the first item of Extended Properties, then builds
// the string a client reads back. pNormalised is written only once the session has opened, so a
// failure leaves it as it was.
HRESULT OpenSourceReading(const std::wstring& connect, long nMode, std::shared_ptr<CSession>* pSession,
                          std::wstring* pNormalised) {
  CConnString cs;
  if (!cs.Parse(connect)) return Fail(WXDB_E_BADARG, L"The connection string is not well formed.");
  std::wstring provider = cs.Get(L"Provider");
  if (EqualNoCase(provider, L"MSPersist")) {
    // Record-set files: the file is named later, by the statement.
    HRESULT hr = CSession::OpenPersist(pSession);
    if (FAILED(hr)) return hr;
    *pNormalised = L"Provider=MSPersist";
    return S_OK;
  }
  if (!EqualNoCase(provider, L"Microsoft.Jet.OLEDB.4.0"))
    return Fail((HRESULT)0x800A0E7AL, L"Provider cannot be found. It may not be properly installed.");
  std::wstring source = cs.Get(L"Data Source");
  if (source.empty()) return Fail(WXDB_E_PROVIDER, L"The connection string names no data source.", L"wxdb engine");
  std::wstring modeKey = cs.Get(L"Mode");
  // The Mode key counts only when the caller has set no mode. "Mode=Read" gives read-only access,
  // while "Mode=ReadWrite" contains "write" and gives both.
  if (!modeKey.empty() && nMode == adModeUnknown)
    nMode = Lower(modeKey).find(L"write") == std::wstring::npos && Lower(modeKey).find(L"read") != std::wstring::npos
                ? adModeRead
                : adModeReadWrite;
  bool readOnly = (nMode & 3) == adModeRead;
  std::wstring props = cs.Get(L"Extended Properties");
  CConnString options;
  std::wstring kind = FirstItem(props, &options);
  HRESULT hr;
  if (EqualNoCase(kind, L"Text")) {
    std::wstring hdr = options.Get(L"HDR");
    // Only NO, in any letter case, turns the header row off; a missing or different value leaves
    // it on.
    bool bHdr = !EqualNoCase(hdr, L"NO");
    // The default of 25 rows applies only when the key is absent. The workbook branch below
    // defaults to 8.
    int maxScan = options.Has(L"MaxScanRows") ? _wtoi(options.Get(L"MaxScanRows").c_str()) : 25;
    hr = CSession::OpenText(source, bHdr, maxScan, pSession);
  } else if (EqualNoCase(kind, L"Excel 8.0")) {
    bool bHdr = !EqualNoCase(options.Get(L"HDR"), L"NO");
    int maxScan = options.Has(L"MaxScanRows") ? _wtoi(options.Get(L"MaxScanRows").c_str()) : 8;
    int imex = _wtoi(options.Get(L"IMEX").c_str());
    // Exclusive sharing is the deny-read and deny-write bits together, so the masked value is
    // compared with the whole constant. A plain non-zero test would also accept a mode that denies
    // only one of them.
    hr = CSession::OpenWorkbook(source, readOnly, (nMode & adModeShareExclusive) == adModeShareExclusive, bHdr, maxScan,
                                imex, pSession);
  } else if (EqualNoCase(kind, L"HTML Import")) {
    hr = CSession::OpenHtml(source, pSession);
  } else if (!kind.empty()) {
    return Fail(WXDB_E_PROVIDER, L"Could not find installable ISAM.", L"wxdb engine");
  } else {
    std::wstring pwd = cs.Get(L"Jet OLEDB:Database Password");
    // A null pointer means no password key was given, which keeps that case apart from a key
    // present with an empty value.
    hr = CSession::OpenFile(source, readOnly, cs.Has(L"Jet OLEDB:Database Password") ? &pwd : nullptr, pSession);
  }
  if (FAILED(hr)) return hr;
  // The provider's form: canonical keys, the password left out.
  CConnString norm;
  norm.Set(L"Provider", L"Microsoft.Jet.OLEDB.4.0");
  norm.Set(L"User ID", cs.Has(L"User ID") ? cs.Get(L"User ID") : L"Admin");
  norm.Set(L"Data Source", source);
  std::wstring mode = ModeText(nMode);
  // With no mode set, the key is left out rather than written empty.
  if (!mode.empty()) norm.Set(L"Mode", mode);
  if (!props.empty()) norm.Set(L"Extended Properties", props);
  *pNormalised = norm.Format();
  return S_OK;
}

}  // namespace

HRESULT OpenSource(const std::wstring& connect, long nMode, std::shared_ptr<CSession>* pSession,
                   std::wstring* pNormalised) {
  return GuardAllocation([&] { return OpenSourceReading(connect, nMode, pSession, pNormalised); });
}

CConnection::~CConnection() {
  // Closed explicitly because the session is held by a shared pointer: dropping this reference
  // alone would not end it while another holder remains.
  if (m_session) m_session->Close();
}

// Gets the implementation object behind an interface pointer by asking for a private IID. Null, or
// an object that does not answer that IID, gives nullptr.
CConnection* CConnection::From(IWxDbConnection* p) {
  void* pv = NULL;
  if (!p || FAILED(p->QueryInterface(IID_CConnectionImpl, &pv))) return nullptr;
  return static_cast<CConnection*>(pv);  // no reference added
}

// Must hand out the CConnection pointer itself, because From casts the void pointer straight back
// to that type. Returning a base interface pointer here could make that cast yield a wrong
// address.
void* CConnection::QueryMore(REFIID riid) { return IsEqualIID(riid, IID_CConnectionImpl) ? this : nullptr; }

// Takes over a session opened elsewhere, closing the one held before. m_connect stays as it was
// until Close replaces it with the normalised form.
void CConnection::Attach(const std::shared_ptr<CSession>& session, const std::wstring& normalised) {
  if (m_session) m_session->Close();
  m_session = session;
  m_normalised = normalised;
}

HRESULT CConnection::put_ConnectionString(BSTR bstr) {
  if (m_session) return Fail(WXDB_E_OPEN, L"Operation is not allowed when the object is open.");
  m_connect = BstrText(bstr);
  m_normalised.clear();
  return Ok();
}

HRESULT CConnection::get_ConnectionString(BSTR* pbstr) {
  // While open, the client sees the normalised form; while closed, the text that the next Open
  // will use.
  return ReturnBstr(m_session ? m_normalised : m_connect, pbstr);
}

HRESULT CConnection::put_Mode(long nMode) {
  // The mode is read only while opening, so a change during a session would have no effect on it.
  if (m_session) return Fail(WXDB_E_OPEN, L"Operation is not allowed when the object is open.");
  m_nMode = nMode;
  return Ok();
}

HRESULT CConnection::get_Mode(long* pn) {
  if (!pn) return E_POINTER;
  *pn = m_nMode;
  return Ok();
}

HRESULT CConnection::put_CursorLocation(long n) {
  if (n != adUseServer && n != adUseClient) return Fail(WXDB_E_BADARG, L"Unknown cursor location.");
  m_nCursorLocation = n;
  return Ok();
}

HRESULT CConnection::get_CursorLocation(long* pn) {
  if (!pn) return E_POINTER;
  *pn = m_nCursorLocation;
  return Ok();
}

HRESULT CConnection::Open(BSTR bstrConnect, BSTR, BSTR, long) {
  if (m_session) return Fail(WXDB_E_OPEN, L"Operation is not allowed when the object is open.");
  std::wstring connect = BstrText(bstrConnect);
  // An empty argument falls back on the stored string. A new string is kept even if opening then
  // fails, so a later Open without one tries it again.
  if (!connect.empty()) m_connect = connect;
  std::wstring normalised;
  std::shared_ptr<CSession> session;
  HRESULT hr = OpenSource(m_connect, m_nMode, &session, &normalised);
  if (FAILED(hr)) return hr;
  m_session = session;
  m_normalised = normalised;
  // Close leaves the level alone, so this clears what an unfinished transaction left behind.
  // Otherwise BeginTrans on the new session would be refused as nested.
  m_nTransLevel = 0;
  return Ok();
}

HRESULT CConnection::Close() {
  if (!m_session) return Fail(WXDB_E_CLOSED, L"Operation is not allowed when the object is closed.");
  m_session->Close();
  // A null m_session is what the other methods test to know the connection is closed.
  m_session.reset();
  // Afterwards the string reads back as the provider's form, as it was set last.
  if (!m_normalised.empty()) m_connect = m_normalised;
  return Ok();
}

HRESULT CConnection::get_State(long* pn) {
  if (!pn) return E_POINTER;
  *pn = m_session ? adStateOpen : adStateClosed;
  return Ok();
}

// Runs a statement, or opens a table when the options say the text is a table name. In the table
// case pnAffected is not written. The out pointer is cleared first, so a failure or a statement
// without rows leaves it null.
HRESULT CConnection::Execute(BSTR bstrCommand, long* pnAffected, long nOptions, IWxDbRecordset** ppRecordset) {
  if (ppRecordset) *ppRecordset = nullptr;
  if (!m_session) return Fail(WXDB_E_CLOSED, L"Operation is not allowed when the object is closed.");
  std::wstring text = BstrText(bstrCommand);
  std::shared_ptr<CRowStore> rows;
  HRESULT hr = IsTableOption(nOptions) ? m_session->OpenTable(text, ParameterValues(), &rows)
                                       : m_session->Execute(text, ParameterValues(), pnAffected, &rows);
  if (FAILED(hr)) return hr;
  // Rows are dropped when the caller passes no place for a record set; the call still succeeds.
  if (rows && ppRecordset) return MakeRecordset(rows, this, adLockReadOnly, text, ppRecordset);
  return Ok();
}

HRESULT CConnection::BeginTrans(long* pnLevel) {
  if (!m_session) return Fail(WXDB_E_CLOSED, L"Operation is not allowed when the object is closed.");
  if (m_nTransLevel > 0) return Fail(WXDB_E_PROVIDER, L"Nested transactions are not supported.");
  // Pending sheets and texts are loaded before BEGIN, so the loading lies outside the transaction.
  // Texts are skipped if the sheets fail, and then no transaction starts.
  HRESULT hr = GuardAllocation([&] {
    HRESULT hrLoad = m_session->LoadPendingSheets();
    return SUCCEEDED(hrLoad) ? m_session->LoadPendingTexts() : hrLoad;
  });
  if (SUCCEEDED(hr)) hr = m_session->Exec("BEGIN");
  if (FAILED(hr)) return hr;
  // Set only after BEGIN has succeeded; the level is either 0 or 1, since nesting is refused
  // above.
  m_nTransLevel = 1;
  m_session->BeginJournal();
  if (pnLevel) *pnLevel = 1;
  return Ok();
}

HRESULT CConnection::CommitTrans() {
  if (!m_session || m_nTransLevel == 0) return Fail(WXDB_E_PROVIDER, L"No transaction is active.");
  HRESULT hr = m_session->Exec("COMMIT");
  // A failed COMMIT keeps the level and the journal, so the caller can still try again or roll
  // back.
  if (FAILED(hr)) return hr;
  m_session->EndJournal(false);
  m_nTransLevel = 0;
  return Ok();
}

HRESULT CConnection::RollbackTrans() {
  if (!m_session || m_nTransLevel == 0) return Fail(WXDB_E_PROVIDER, L"No transaction is active.");
  HRESULT hr = m_session->Exec("ROLLBACK");
  if (FAILED(hr)) return hr;
  // The journal ends only after the engine has rolled back; true marks a rollback, where
  // CommitTrans passes false.
  m_session->EndJournal(true);
  m_nTransLevel = 0;
  return Ok();
}

}  // namespace wxdb
