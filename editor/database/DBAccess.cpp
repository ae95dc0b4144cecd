/*
 * Opens database, workbook, HTML, text and XML sources through COM objects, answers questions
 * about their catalog, and creates and compacts database files. OpenSource closes the previous
 * source, makes new objects, builds the connection string and connects, asking for a password
 * where a database demands one; m_bConnected then tells the counting and naming queries whether
 * they may run. Advise needs the record set made by CreateInstances and ties an event sink to it,
 * through which field changes and moves reach the document. Errors of the database layer arrive as
 * exceptions and are caught here, so callers see a plain failure value.
 */
#include "editor/database/DBAccess.h"

#include <shellapi.h>
#include <stdlib.h>

#include <algorithm>
#include <new>

#include "editor/text/DateTimeFormats.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBPasswordDlg.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// ANSI text of wide text in the application's code page.
CString ToAnsi(const std::wstring& s) {
  // The converted buffer belongs to this function and is released with free. A null result becomes
  // empty text.
  LPSTR p = WideToAnsi(s.c_str(), (int)s.size());
  CString out(p ? p : "");
  free(p);
  return out;
}

// Uses the document's own conversion when there is a document and the general one otherwise. The
// length comes from the BSTR, so embedded zeros survive, and a null BSTR gives an empty string.
std::wstring ToWide(CDBDoc* pDoc, const CString& s) {
  BSTR b = pDoc ? pDoc->AnsiToBstr(s) : AnsiToWide(s);
  std::wstring out = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
  ::SysFreeString(b);
  return out;
}

// A value of a connection string, quoted when it holds a semicolon or a
// double quote (inner double quotes doubled), as the string syntax requires.
CString QuoteConnValue(const CString& value) {
  // Most values pass unchanged. C:\a;b.mdb becomes "C:\a;b.mdb", since the bare semicolon would
  // end the value early, and a"b becomes "a""b".
  if (value.FindOneOf(";\"") < 0) return value;
  CString out = "\"";
  for (int i = 0; i < value.GetLength(); ++i) {
    if (value[i] == '"') out += '"';
    out += value[i];
  }
  return out + "\"";
}

// The system's text for an HRESULT without its closing line break.
CString SystemMessage(HRESULT hr) {
  char* pBuf = NULL;
  // The system allocates the buffer, hence the LocalFree below. Inserts are ignored because no
  // arguments are supplied for the placeholders a message may hold.
  DWORD n =
      ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       NULL, (DWORD)hr, 0, (LPSTR)&pBuf, 0, NULL);
  CString text;
  if (n && pBuf) {
    text = pBuf;
    while (!text.IsEmpty() && (text[text.GetLength() - 1] == '\n' || text[text.GetLength() - 1] == '\r'))
      text = text.Left(text.GetLength() - 1);
  }
  if (pBuf) ::LocalFree(pBuf);
  if (!text.IsEmpty()) return text;
  // Codes without a system text fall into two groups: 0x80040201 reads "IDispatch error #1",
  // counted from 0x80040200, and codes outside the range are shown in hexadecimal.
  if ((DWORD)hr >= 0x80040201UL && (DWORD)hr <= 0x8004FFFFUL)
    text.Format("IDispatch error #%d", (int)((DWORD)hr - 0x80040200UL));
  else
    text.Format("Unknown error 0x%0lX", (unsigned long)(DWORD)hr);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Event sink

CDBEventSink::CDBEventSink(CDBDoc* pDoc) : m_nRefCount(0), m_pDoc(pDoc) {}

CDBEventSink::~CDBEventSink() {}

// Each interface handed out carries a reference that the caller must release. An unknown interface
// sets the result to null, as COM requires.
HRESULT CDBEventSink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWxDbRecordsetEvents)) {
    *ppv = static_cast<IWxDbRecordsetEvents*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

ULONG CDBEventSink::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRefCount); }

// The count starts at 0, so the creator has to call AddRef before passing the sink on. The result
// comes from the local n because the object may be gone by then.
ULONG CDBEventSink::Release() {
  LONG n = ::InterlockedDecrement(&m_nRefCount);
  if (n == 0) delete this;
  return (ULONG)n;
}

// Compares the IUnknown pointers of both objects, the one comparison COM guarantees for identity;
// other interface pointers of one object may differ. Both queries add a reference, so both are
// released. A missing document, access object or record set counts as no match.
BOOL CDBEventSink::IsMain(IWxDbRecordset* pRecordset) const {
  if (!m_pDoc || !m_pDoc->m_pAccess || !pRecordset || !m_pDoc->m_pAccess->m_pRecordset) return FALSE;
  IUnknown* pA = NULL;
  IUnknown* pB = NULL;
  pRecordset->QueryInterface(IID_IUnknown, (void**)&pA);
  m_pDoc->m_pAccess->m_pRecordset->QueryInterface(IID_IUnknown, (void**)&pB);
  BOOL bSame = pA && pA == pB;
  if (pA) pA->Release();
  if (pB) pB->Release();
  return bSame;
}

// Runs before the change, while the old value can still be read. Fields is an array of names held
// either as BSTRs or as VARIANTs, and the element at index 0 is the one passed on.
// SafeArrayGetElement hands out a copy, which is why the string or variant is freed here.
HRESULT CDBEventSink::WillChangeField(long cFields, VARIANT Fields, long*, IWxDbRecordset* pRecordset) {
  if (cFields < 1 || !IsMain(pRecordset) || !(Fields.vt & VT_ARRAY) || !Fields.parray) return S_OK;
  std::wstring name;
  LONG i = 0;
  if ((Fields.vt & VT_TYPEMASK) == VT_BSTR) {
    BSTR b = NULL;
    if (SUCCEEDED(::SafeArrayGetElement(Fields.parray, &i, &b)) && b) name.assign(b, ::SysStringLen(b));
    ::SysFreeString(b);
  } else if ((Fields.vt & VT_TYPEMASK) == VT_VARIANT) {
    VARIANT v;
    ::VariantInit(&v);
    if (SUCCEEDED(::SafeArrayGetElement(Fields.parray, &i, &v)) && v.vt == VT_BSTR && v.bstrVal)
      name.assign(v.bstrVal, ::SysStringLen(v.bstrVal));
    ::VariantClear(&v);
  }
  m_pDoc->RememberEdit(name.c_str());
  return S_OK;
}

// The counterpart of WillChangeField, called after the change was tried. The document is told
// whether or not the change succeeded, since the error argument is not looked at.
HRESULT CDBEventSink::FieldChangeComplete(long, VARIANT, IUnknown*, long*, IWxDbRecordset* pRecordset) {
  if (IsMain(pRecordset)) m_pDoc->PostDataChanged();
  return S_OK;
}

// Sets the status that asks the source to stop sending this event. The other handlers that do
// nothing else answer the same way. A status pointer may be null, so it is checked first.
HRESULT CDBEventSink::WillChangeRecord(long, long, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

HRESULT CDBEventSink::RecordChangeComplete(long, long, IUnknown*, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

HRESULT CDBEventSink::WillChangeRecordset(long, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

HRESULT CDBEventSink::RecordsetChangeComplete(long, IUnknown*, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

// Form edits belong to the record being left, so they are committed before the cursor moves;
// MoveComplete then refreshes the views from the new record.
HRESULT CDBEventSink::WillMove(long, long*, IWxDbRecordset* pRecordset) {
  if (IsMain(pRecordset)) m_pDoc->CommitFormEdits();
  return S_OK;
}

HRESULT CDBEventSink::MoveComplete(long, IUnknown*, long*, IWxDbRecordset* pRecordset) {
  if (IsMain(pRecordset)) m_pDoc->UpdateViews();
  return S_OK;
}

HRESULT CDBEventSink::EndOfRecordset(VARIANT_BOOL*, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

HRESULT CDBEventSink::FetchProgress(long, long, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

HRESULT CDBEventSink::FetchComplete(IUnknown*, long* pStatus, IWxDbRecordset*) {
  if (pStatus) *pStatus = adStatusUnwantedEvent;
  return S_OK;
}

// ---------------------------------------------------------------------------
// The access object

CDBAccess::CDBAccess(CDBDoc* pDoc)
    : m_pDoc(pDoc),
      m_pEventSink(NULL),
      m_dwSinkCookie(0),
      m_nSearchSetKind(0),
      m_nImex(0),
      m_nMaxScanRows(0),
      m_bReadOnly(1),
      m_bMergeCursorOpen(0),
      m_bConnected(0),
      m_bRecordsetOpen(0) {
  LoadBoolTexts();
  ListDateTimeFormats(0, m_aDateFormats);
  ListDateTimeFormats(1, m_aTimeFormats);
  LoadSettings();
}

// The order matters: settings are saved and the source closed first, then the sink is detached
// while m_pRecordset still exists. Unadvise releases the sink itself on success, so the last block
// acts when a sink is left over, for instance after a failed Advise.
CDBAccess::~CDBAccess() {
  SaveSettings();
  Close();
  if (m_dwSinkCookie != 0) Unadvise();
  if (m_pEventSink) {
    m_pEventSink->Release();
    m_pEventSink = NULL;
  }
}

// Splits one resource string at its line breaks. "Yes\nNo\n" gives two entries, as a closing break
// adds none, while an empty line between two breaks is kept as an empty entry and so holds its
// index.
void CDBAccess::LoadBoolTexts() {
  m_aBoolTexts.RemoveAll();
  CString all;
  all.LoadString(IDS_DB_BOOL_TEXTS);
  int start = 0;
  for (;;) {
    int lf = all.Find('\n', start);
    if (lf < 0) {
      if (start < all.GetLength()) m_aBoolTexts.Add(all.Mid(start));
      break;
    }
    m_aBoolTexts.Add(all.Mid(start, lf - start));
    start = lf + 1;
  }
}

// Without an application object the constructor's zeros stay. With one, a missing Imex entry
// counts as 1, not 0.
void CDBAccess::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return;
  m_nMaxScanRows = (int)pApp->GetProfileInt("Database", "MaxScanRows", 0);
  m_nImex = (int)pApp->GetProfileInt("Database", "Imex", 1);
}

void CDBAccess::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return;
  pApp->WriteProfileInt("Database", "MaxScanRows", m_nMaxScanRows);
  pApp->WriteProfileInt("Database", "Imex", m_nImex);
}

// Makes the four objects in turn and stops with a message at the first failure, leaving those
// already made in place. Each open flag is cleared next to its new object, because a fresh
// connection or record set is not open.
BOOL CDBAccess::CreateInstances() {
  if (FAILED(m_pConnection.CreateInstance())) {
    AfxMessageBox(IDS_DB_CREATE_FAILED, MB_OK);
    return FALSE;
  }
  m_bConnected = 0;
  if (FAILED(m_pCatalog.CreateInstance())) {
    AfxMessageBox(IDS_DB_CREATE_FAILED, MB_OK);
    return FALSE;
  }
  if (FAILED(m_pRecordset.CreateInstance())) {
    AfxMessageBox(IDS_DB_CREATE_FAILED, MB_OK);
    return FALSE;
  }
  m_bRecordsetOpen = 0;
  if (FAILED(m_pCommand.CreateInstance())) {
    AfxMessageBox(IDS_DB_CREATE_FAILED, MB_OK);
    return FALSE;
  }
  return TRUE;
}

// The returned connection point is counted and the caller must release it; the container is needed
// just for the lookup. Null means there is no record set or it offers no such events.
IConnectionPoint* CDBAccess::FindEventPoint() {
  if (!m_pRecordset) return NULL;
  IConnectionPointContainer* pContainer = NULL;
  if (FAILED(m_pRecordset->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer)) || !pContainer)
    return NULL;
  IConnectionPoint* pPoint = NULL;
  if (FAILED(pContainer->FindConnectionPoint(IID_IWxDbRecordsetEvents, &pPoint))) pPoint = NULL;
  pContainer->Release();
  return pPoint;
}

// The sink is made once and reused by later calls. Its first AddRef is this object's own
// reference, which stays even when the connection fails below; the event source takes its own.
BOOL CDBAccess::Advise() {
  if (!m_pEventSink) {
    m_pEventSink = new (std::nothrow) CDBEventSink(m_pDoc);
    if (!m_pEventSink) return FALSE;
    m_pEventSink->AddRef();
  }
  IConnectionPoint* pPoint = FindEventPoint();
  if (!pPoint) return FALSE;
  IUnknown* pUnk = NULL;
  if (FAILED(m_pEventSink->QueryInterface(IID_IUnknown, (void**)&pUnk)) || !pUnk) {
    pPoint->Release();
    return FALSE;
  }
  HRESULT hr = pPoint->Advise(pUnk, &m_dwSinkCookie);
  pUnk->Release();
  pPoint->Release();
  return SUCCEEDED(hr);
}

// Nothing to detach counts as success. When the connection point cannot be found, the sink and
// cookie are kept; otherwise both are dropped even if the source reports an error.
BOOL CDBAccess::Unadvise() {
  if (!m_pEventSink) return TRUE;
  IConnectionPoint* pPoint = FindEventPoint();
  if (!pPoint) return FALSE;
  HRESULT hr = pPoint->Unadvise(m_dwSinkCookie);
  pPoint->Release();
  m_dwSinkCookie = 0;
  m_pEventSink->Release();
  m_pEventSink = NULL;
  return SUCCEEDED(hr);
}

// Goes from the most specific text to the least: fixed messages for three known codes, then the
// error's own description, and at last the bare code with the system's text and the source.
void CDBAccess::ReportComError(const CWxDbError& e) {
  HRESULT hr = e.Error();
  CString text;
  if (hr == DISP_E_TYPEMISMATCH) {
    text.LoadString(IDS_DB_TYPE_MISMATCH);
  } else if (hr == DB_E_PARAMNOTOPTIONAL) {
    CString word, table;
    word.LoadString(IDS_DB_FIELD_WORD);
    if (m_pDoc) table = m_pDoc->GetTableNameA();
    // The table name fills the second placeholder and stays empty without a document.
    AfxFormatString2(text, IDS_DB_UNKNOWN_FIELD, word, table);
  } else if (hr == DB_E_NOTABLE) {
    text.LoadString(IDS_DB_NO_TABLE);
  } else if (!e.Description().empty()) {
    text = ToAnsi(e.Description());
  } else {
    text.Format("Code = %08lx", (unsigned long)(DWORD)hr);
    text += "  Msg: " + SystemMessage(hr) + "  Source: " + ToAnsi(e.Source()) + "\n" + "Description: ";
  }
  AfxMessageBox(text, MB_OK);
}

BOOL CDBAccess::GetJetVersion(DWORD& dwMS, DWORD& dwLS) { return WxDbEngineVersion(&dwMS, &dwLS); }

CWxRecordset CDBAccess::GetRecordset() { return m_pRecordset; }

// ---------------------------------------------------------------------------
// Opening and closing a source

BOOL BuildSourceConnection(const CString& strPath, const CString& strFileName, const CString& strType,
                           BOOL bFirstRowHasNames, BOOL bReadOnly, int nImex, int nMaxScanRows, CString& strConnect,
                           long& nMode) {
  CString type = strType;
  type.MakeLower();
  strConnect = " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
  // The callers open a double quote before "Excel 8.0" or "Text", and each branch here closes it.
  // With names in the first row, 0 scan rows and imex 1 the result is
  // ;HDR=YES;MaxScanRows=0;IMEX=1 and the closing quote. Other imex values leave the IMEX part
  // out.
  auto options = [&](int imex) {
    CString s = bFirstRowHasNames ? ";HDR=YES" : ";HDR=NO";
    CString scan;
    scan.Format(";MaxScanRows=%d", nMaxScanRows);
    s += scan;
    s += imex == 1 ? ";IMEX=1\"" : imex == 2 ? ";IMEX=2\"" : "\"";
    return s;
  };
  if (type == "mdb" || type == "idx") {
    strConnect += QuoteConnValue(strPath);
    nMode = bReadOnly ? 17 : 19;
  } else if (type == "xls") {
    // A workbook opened for writing gets imex 2 whatever the setting says; the setting counts for
    // read-only use.
    strConnect += QuoteConnValue(strPath) + ";Extended Properties=\"Excel 8.0" + options(bReadOnly ? nImex : 2);
    nMode = bReadOnly ? 17 : 15;
  } else if (type == "htm" || type == "html") {
    strConnect += QuoteConnValue(strPath) + ";Extended Properties=HTML Import";
    nMode = 17;
  } else if (type == "csv" || type == "txt") {
    // The text driver takes the folder as its data source and treats files as tables.
    // C:\data\a.csv has 13 characters and its name 5, so the first 8, C:\data\, remain. A name
    // longer than the path gives an empty folder.
    int n = strPath.GetLength() - strFileName.GetLength();
    strConnect += QuoteConnValue(strPath.Left(n < 0 ? 0 : n)) + ";Extended Properties=\"Text" + options(nImex);
    nMode = 17;
  } else if (type == "xml") {
    // Replaces the whole string, so the path of an XML file is not part of it.
    strConnect = "Provider=MSPersist";
    nMode = 1;
  } else {
    return FALSE;
  }
  return TRUE;
}

// The empty arguments make Open use the string and mode set on the connection beforehand. The
// catalog can be attached after that, since it works through the open connection.
void CDBAccess::ConnectAndAttach() {
  m_pConnection.Open(L"", L"", L"", adConnectUnspecified);
  m_pCatalog.SetActiveConnection(m_pConnection.Get());
}

BOOL CDBAccess::OpenSource(const CString& strPath, const CString& strFileName, const CString& strType,
                           BOOL bFirstRowHasNames, BOOL bReadOnly) {
  // The old source must be closed before its objects are replaced; if closing fails, it stays the
  // current one and nothing new is made.
  if (!Close()) return FALSE;
  if (!CreateInstances()) return FALSE;
  CString connect;
  long nMode = 0;
  try {
    // The cursor location applies to connections opened later, so it is set before Open.
    m_pConnection.SetCursorLocation(adUseServer);
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
  if (!BuildSourceConnection(strPath, strFileName, strType, bFirstRowHasNames, bReadOnly, m_nImex, m_nMaxScanRows,
                             connect, nMode))
    return FALSE;
  CString type = strType;
  type.MakeLower();
  if (type == "xls" && !bReadOnly) {
    // A workbook open in another program cannot be written: give up quietly.
    HANDLE h = ::CreateFileA(strPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    // Share mode 0 makes the open fail while another handle to the file exists. The handle is
    // closed at once, or this test would itself block the connection below.
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    ::CloseHandle(h);
  }
  m_bReadOnly = bReadOnly;
  std::wstring wideConnect = ToWide(m_pDoc, connect);
  try {
    // Mode and connection string can be changed just while the connection is closed, so both come
    // before ConnectAndAttach.
    m_pConnection.SetMode(nMode);
    m_pConnection.SetConnectionString(wideConnect);
    ConnectAndAttach();
  } catch (const CWxDbError& e) {
    // A failed login of an "mdb" file leads to the password prompt. Other errors, and failed
    // logins of other types, are reported and end the opening.
    if (e.Error() != DB_SEC_E_AUTH_FAILED || type != "mdb") {
      ReportComError(e);
      m_bConnected = 0;
      return FALSE;
    }
    // The password prompt, until the right password or Cancel.
    BOOL bFirst = TRUE;
    // A wrong password goes round again, the right one breaks out, and Cancel or another error
    // returns FALSE with the source marked as not connected.
    for (;;) {
      CDBPasswordDlg dlg;
      if (bFirst) AfxMessageBox(IDS_DB_PASSWORD_NEEDED, MB_OK);
      bFirst = FALSE;
      if (dlg.DoModal() != IDOK) {
        m_bConnected = 0;
        return FALSE;
      }
      try {
        // Each try starts from the string without a password, so that a second password is not
        // appended to the first. The value is added last, after its key.
        m_pConnection.SetConnectionString(wideConnect);
        m_pConnection.SetConnectionString(m_pConnection.GetConnectionString() + L";Jet OLEDB:Database Password=");
        // A password with a semicolon or a double quote travels as a quoted value.
        std::wstring pwd = ToWide(m_pDoc, QuoteConnValue(dlg.m_strPassword));
        m_pConnection.SetConnectionString(m_pConnection.GetConnectionString() + pwd);
        ::SecureZeroMemory(&pwd[0], pwd.size() * sizeof(wchar_t));
        ConnectAndAttach();
        break;
      } catch (const CWxDbError& e2) {
        // The password stays only in the open connection: a failed try
        // leaves the string without it.
        try {
          // A failure here is swallowed on purpose: e2, the reason the try failed, decides what
          // happens next.
          m_pConnection.SetConnectionString(wideConnect);
        } catch (const CWxDbError&) {
        }
        if (e2.Error() == DB_SEC_E_AUTH_FAILED) {
          AfxMessageBox(IDS_DB_PASSWORD_WRONG, MB_OK);
          continue;
        }
        ReportComError(e2);
        m_bConnected = 0;
        return FALSE;
      }
    }
  }
  // Reached after a normal opening and after an accepted password alike. The type is stored as the
  // caller wrote it, so code comparing it must allow for letter case.
  m_bConnected = 1;
  m_strSourceType = strType;
  return TRUE;
}

// Closes from the inside out: the record sets, then the links of command and catalog, and the
// connection last, as those depend on it. After an error m_bConnected stays set, so a later call
// tries again. Closing what is not connected succeeds.
BOOL CDBAccess::Close() {
  if (!m_bConnected) return TRUE;
  CloseRecordset();
  try {
    if (m_pCommand) m_pCommand.SetActiveConnection(NULL);
    if (m_pCatalog) m_pCatalog.SetActiveConnection(NULL);
    m_pConnection.Close();
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
  m_bConnected = 0;
  m_strSourceType.Empty();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Catalog queries and LIKE wildcards

int CDBAccess::GetTableCount() {
  // -1 stands for "no answer", which keeps it apart from a database with 0 tables.
  if (!m_bConnected) return -1;
  try {
    return (int)m_pCatalog.GetTableCount();
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return -1;
  }
}

// Stored queries are found in two catalog lists, procedures and views, and GetQueryName numbers
// them in the same order.
int CDBAccess::GetQueryCount() {
  if (!m_bConnected) return -1;
  try {
    return (int)(m_pCatalog.GetProcedureCount() + m_pCatalog.GetViewCount());
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return -1;
  }
}

// Procedures come first, then views: with 3 procedures and 2 views, n = 3 names the first view and
// n = 5 is out of range.
std::wstring CDBAccess::GetQueryName(int n) {
  if (!m_bConnected) return std::wstring();
  try {
    long p = m_pCatalog.GetProcedureCount();
    long v = m_pCatalog.GetViewCount();
    if (n >= 0 && n < p) {
      std::wstring name = m_pCatalog.GetProcedureName(n);
      // Names starting with ~sq_ come back empty but keep their number, so a caller walking all
      // queries must skip empty names and not stop at them.
      return name.compare(0, 4, L"~sq_") == 0 ? std::wstring() : name;
    }
    if (n >= p && n < p + v) return m_pCatalog.GetViewName(n - p);
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
  return std::wstring();
}

// The caller need not know which list holds the query. An exception from the procedure list just
// means that the views are tried, and nothing is reported if both fail.
std::wstring CDBAccess::GetQueryTextW(const std::wstring& name) {
  if (!m_pCatalog) return std::wstring();
  try {
    return m_pCatalog.GetProcedureText(name);
  } catch (const CWxDbError&) {
  }
  try {
    return m_pCatalog.GetViewText(name);
  } catch (const CWxDbError&) {
  }
  return std::wstring();
}

CString CDBAccess::GetQueryText(const CString& strName) { return ToAnsi(GetQueryTextW(ToWide(m_pDoc, strName))); }

// Errors stay quiet, so an empty result covers a missing connection as well as an unknown table.
std::wstring CDBAccess::GetTableTypeW(const std::wstring& name) {
  if (!m_bConnected) return std::wstring();
  try {
    return m_pCatalog.GetTableType(name);
  } catch (const CWxDbError&) {
    return std::wstring();
  }
}

std::wstring CDBAccess::GetTableType(const CString& strName) { return GetTableTypeW(ToWide(m_pDoc, strName)); }

std::wstring CDBAccess::GetFieldNameW(int nField) {
  if (!m_bRecordsetOpen || !m_pRecordset) return std::wstring();
  try {
    return m_pRecordset.GetFieldName(nField);
  } catch (const CWxDbError&) {
    return std::wstring();
  }
}

// The number refers to the open record set and is turned into a column name first, because the
// catalog looks columns up by name. The column must therefore bear the same name in strTable.
VARIANT CDBAccess::GetColumnProperty(const CString& strTable, int nField, const CString& strProperty) {
  VARIANT v;
  ::VariantInit(&v);
  std::wstring column = GetFieldNameW(nField);
  if (column.empty() || !m_pCatalog) return v;
  try {
    m_pCatalog.GetColumnProperty(ToWide(m_pDoc, strTable), column, ToWide(m_pDoc, strProperty), &v);
  } catch (const CWxDbError&) {
    ::VariantClear(&v);
  }
  return v;
}

// Searches a lower-case copy and changes the original at the same positions, so the text keeps its
// letter case. A pattern runs to the next blank: name LIKE 'A*' or x='*' becomes name LIKE 'A%' or
// x='*', since the second star follows no like.
std::wstring CDBAccess::ConvertLikeWildcardsW(const std::wstring& text) {
  std::wstring lower(text), out(text);
  for (wchar_t& c : lower) c = (wchar_t)towlower(c);
  size_t pos = 0;
  for (;;) {
    size_t at = lower.find(L" like ", pos);
    if (at == std::wstring::npos) break;
    size_t start = at + 6;
    size_t end = lower.find(L' ', start);
    if (end == std::wstring::npos) end = lower.size();
    for (size_t i = start; i < end; ++i) {
      if (out[i] == L'*') out[i] = L'%';
      if (out[i] == L'?') out[i] = L'_';
    }
    // Goes on at the blank itself, not behind it, because that blank may be the first character of
    // the next " like ".
    pos = end;
  }
  return out;
}

// Follows the same walk as ConvertLikeWildcardsW, so a change to the rules belongs in both.
CString CDBAccess::ConvertLikeWildcards(const CString& strText) {
  // Byte-wise on purpose: " like ", "*" and "?" are single bytes in every
  // code page, and no trail byte of a double-byte character is a blank.
  CString lower = strText, out = strText;
  lower.MakeLower();
  int pos = 0;
  for (;;) {
    int at = lower.Find(" like ", pos);
    if (at < 0) break;
    int start = at + 6;
    int end = lower.Find(' ', start);
    if (end < 0) end = lower.GetLength();
    for (int i = start; i < end; ++i) {
      if (out[i] == '*') out.SetAt(i, '%');
      if (out[i] == '?') out.SetAt(i, '_');
    }
    pos = end;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Database creation and maintenance

BOOL DBShellFileOperation(UINT wFunc, const CString& strFrom, const CString& strTo) {
  // Both names travel in MAX_PATH buffers ending in two zeros.
  if (strFrom.IsEmpty() || strTo.IsEmpty() || strFrom.GetLength() > MAX_PATH - 2 || strTo.GetLength() > MAX_PATH - 2)
    return FALSE;
  char szFrom[MAX_PATH];
  char szTo[MAX_PATH];
  // The shell reads each name as a list ended by an extra zero. At most MAX_PATH - 2 characters
  // are copied, so the zero fill leaves the two that are needed; without the second one it would
  // read on past the name.
  memset(szFrom, 0, sizeof(szFrom));
  memset(szTo, 0, sizeof(szTo));
  memcpy(szFrom, (LPCSTR)strFrom, strFrom.GetLength());
  memcpy(szTo, (LPCSTR)strTo, strTo.GetLength());
  SHFILEOPSTRUCTA op;
  memset(&op, 0, sizeof(op));
  op.wFunc = wFunc;
  op.pFrom = szFrom;
  op.pTo = szTo;
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  // The call can return 0 although the operation was aborted, so the flag is checked as well.
  return ::SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

namespace {
// Stays non-null, since SetDBFileOperation puts the default in place of null; CompactDatabase
// calls it without a check.
PFN_DB_FILE_OPERATION s_pfnFileOperation = DBShellFileOperation;
}  // namespace

// Passing the returned pointer back in restores the earlier state.
PFN_DB_FILE_OPERATION SetDBFileOperation(PFN_DB_FILE_OPERATION pfn) {
  PFN_DB_FILE_OPERATION pOld = s_pfnFileOperation;
  s_pfnFileOperation = pfn != NULL ? pfn : DBShellFileOperation;
  return pOld;
}

CString MakeCompactTempPath(const CString& strPath) {
  // With C:\a.b\data the last dot lies before the last slash, so the number goes to the end:
  // C:\a.b\data1. For C:\a\b.mdb it goes before the dot: C:\a\b1.mdb.
  int nDot = strPath.ReverseFind('.');
  int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
  // A dot of a folder name is no extension.
  if (nDot < 0 || nDot < nSlash) nDot = strPath.GetLength();
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  for (unsigned n = 1;; ++n) {
    char szNumber[16];
    int i = (int)sizeof(szNumber) - 1;
    szNumber[i] = 0;
    // Digits are found from the lowest up and therefore written backwards from the end of the
    // buffer. 33 leaves 1 twice and reads "11"; 32 reads "10".
    for (unsigned v = n; v != 0; v /= 32) szNumber[--i] = kDigits[v % 32];
    CString strTemp = strPath.Left(nDot) + (szNumber + i) + strPath.Mid(nDot);
    if (::GetFileAttributesA(strTemp) == INVALID_FILE_ATTRIBUTES) return strTemp;
  }
}

BOOL CDBAccess::CreateDatabase(const CString& strPath, const std::wstring& table,
                               const CArray<std::wstring, const std::wstring&>& names, const CArray<int, int>& types) {
  // The two arrays are matched by position, so they need equal lengths, and at least one column is
  // required.
  if (names.GetSize() != types.GetSize() || names.GetSize() <= 0 || table.empty() || strPath.IsEmpty()) return FALSE;
  // The objects are made anew so that the catalog is not attached to an earlier source when it
  // creates the file.
  if (!Close() || !CreateInstances()) return FALSE;
  try {
    m_pCatalog.Create(ToWide(m_pDoc, " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + QuoteConnValue(strPath)));
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
  if (!CreateTable(table, names, types, TRUE)) return FALSE;
  // The new file is not the current source. Callers open it with OpenSource before using its
  // records.
  m_bConnected = 0;
  return TRUE;
}

// Builds the whole definition in memory first: columns, then the keys that refer to them. The
// database changes at AppendTable, so an error before that adds no table.
BOOL CDBAccess::CreateTable(const std::wstring& table, const CArray<std::wstring, const std::wstring&>& names,
                            const CArray<int, int>& types, BOOL bWorkColumns) {
  if (!m_pCatalog || names.GetSize() != types.GetSize()) return FALSE;
  // The table object is released with this scope when it was not appended.
  CWxTable t;
  if (FAILED(t.CreateInstance())) return FALSE;
  try {
    t.SetName(table);
    // The layer's table definitions belong to the catalog they are appended
    // to, which already works on its connection.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
      t.AppendColumn(names[i], types[i], 0);
      // Jet's yes/no columns cannot hold null, so they are left out here; the others may stay
      // empty.
      if (types[i] != adBoolean) t.SetColumnAttributes(names[i], adColNullable);
    }
    if (bWorkColumns) {
      VARIANT yes;
      yes.vt = VT_BOOL;
      yes.boolVal = VARIANT_TRUE;
      // The column has to exist before its property can be set and before the two keys below can
      // name it.
      t.AppendColumn(L"INDEX", adInteger, 0);
      t.SetColumnProperty(L"INDEX", L"AutoIncrement", yes);
      t.AppendColumn(L"Temporary", adInteger, 0);
      t.SetColumnAttributes(L"Temporary", adColNullable);
      t.AppendKey(L"PrimaryKey", adKeyPrimary, L"INDEX", table);
      t.AppendKey(L"UniqueKey", adKeyUnique, L"INDEX", table);
    }
    m_pCatalog.AppendTable(t.Get());
    return TRUE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
}

// Writes the compacted copy beside the original and replaces the original in the last step, so a
// failed compaction leaves it as it was. The source is closed first because the engine needs the
// file for itself.
BOOL CDBAccess::CompactDatabase(const CString& strPath) {
  // The compacted file is moved onto the database by the shell: a path that
  // does not fit its buffers is refused before anything is touched.
  CString strTemp = MakeCompactTempPath(strPath);
  if (strPath.IsEmpty() || strTemp.GetLength() > MAX_PATH - 2) return FALSE;
  if (!Close() || !CreateInstances()) return FALSE;
  CWxJetEngine engine;
  if (FAILED(engine.CreateInstance())) return FALSE;
  try {
    // The engine refuses a target that already exists, which is why the temporary name had to be
    // one not in use.
    engine.CompactDatabase(ToWide(m_pDoc, " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + QuoteConnValue(strPath)),
                           ToWide(m_pDoc, " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + QuoteConnValue(strTemp) +
                                              ";Jet OLEDB:Engine Type=5"));
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
  // The result is that of the move. Going through the pointer lets another file operation take its
  // place.
  return s_pfnFileOperation(FO_MOVE, strTemp, strPath);
}

// Needs a connection object and passes it to a short-lived engine; the layer reports it if that
// connection cannot be refreshed.
BOOL CDBAccess::RefreshCache() {
  CWxJetEngine engine;
  if (FAILED(engine.CreateInstance()) || !m_pConnection) return FALSE;
  try {
    engine.RefreshCache(m_pConnection.Get());
    return TRUE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return FALSE;
  }
}
