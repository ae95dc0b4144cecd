// Internet session, HTTP connection and request classes over WinINet, the
// internet exception and the URL parser.
#include "platform/framework/include/afxinet.h"
#include "platform/framework/include/afxwin.h"

#include <string.h>
#include <stdio.h>

// ---------------------------------------------------------------------------
// URL parsing

namespace {

// One row of the scheme table that AfxParseURLEx searches. pszName must be lower case, because the
// parser lowers the scheme it read before comparing. A port of 0 stands for a scheme that has no
// default port.
struct SchemeInfo {
  const char* pszName;
  DWORD dwService;
  INTERNET_PORT nDefaultPort;
  BOOL bNeedsHost;  // the scheme names a server ("//host" is required)
};

// The search in AfxParseURLEx does not stop at a match, so if two rows had the same name the later
// one would win; keep the names unique.
const SchemeInfo kSchemes[] = {
    {"http", AFX_INET_SERVICE_HTTP, 80, TRUE},
    {"https", AFX_INET_SERVICE_HTTPS, 443, TRUE},
    {"ftp", AFX_INET_SERVICE_FTP, 21, TRUE},
    {"gopher", AFX_INET_SERVICE_GOPHER, 70, TRUE},
    {"telnet", AFX_INET_SERVICE_TELNET, 23, TRUE},
    {"wais", AFX_INET_SERVICE_WAIS, 210, TRUE},
    {"prospero", AFX_INET_SERVICE_PROSPERO, 1525, TRUE},
    {"nntp", AFX_INET_SERVICE_NNTP, 119, TRUE},
    {"afs", AFX_INET_SERVICE_AFS, 0, FALSE},
    {"file", AFX_INET_SERVICE_FILE, 0, FALSE},
    {"mailto", AFX_INET_SERVICE_MAILTO, 0, FALSE},
    {"news", AFX_INET_SERVICE_NEWS, 0, FALSE},
    {"mid", AFX_INET_SERVICE_MID, 0, FALSE},
    {"cid", AFX_INET_SERVICE_CID, 0, FALSE},
};

// Compares ASCII ranges directly, so the result does not depend on the locale. A leading digit is
// accepted here; such a scheme is refused later because no table row matches it.
bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Recognises "C:" and the older URL spelling "C|". p[1] is read only when p[0] is a letter, so an
// empty string is not read past its terminator.
bool IsDriveSpec(const char* p) {
  return ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && (p[1] == ':' || p[1] == '|');
}

// A host name holds no blanks, control characters or characters that end or
// split the authority part.
bool IsValidHost(const CString& s) {
  if (s.IsEmpty()) return false;
  for (int i = 0; i < s.GetLength(); ++i) {
    // Without the cast, bytes above 0x7F would be negative where char is signed, and the test
    // against the blank would refuse them as control characters.
    unsigned char c = (unsigned char)s[i];
    if (c <= ' ' || c == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@' || c == '"' || c == '<' ||
        c == '>')
      return false;
  }
  return true;
}

}  // namespace

BOOL AFXAPI AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                          INTERNET_PORT& nPort, CString& strUsername, CString& strPassword, DWORD dwFlags) {
  UNUSED_ALWAYS(dwFlags);
  dwServiceType = AFX_INET_SERVICE_UNK;
  strServer.Empty();
  strObject.Empty();
  strUsername.Empty();
  strPassword.Empty();
  nPort = 0;
  if (pstrURL == NULL) return FALSE;

  CString url(pstrURL);
  url.Trim();
  const char* p = url;
  const char* q = p;
  while (*q && IsSchemeChar(*q)) ++q;
  // A scheme needs at least one character and a colon: "host/path" stops at the slash and ":x" has
  // an empty name, so both are refused.
  if (*q != ':' || q == p) return FALSE;
  CString scheme(p, (int)(q - p));
  scheme.MakeLower();
  const SchemeInfo* pInfo = NULL;
  for (size_t i = 0; i < _countof(kSchemes); ++i)
    if (scheme == kSchemes[i].pszName) pInfo = &kSchemes[i];
  // This also refuses a server and port without a scheme: "localhost:80" is read as the scheme
  // "localhost".
  if (pInfo == NULL) return FALSE;
  p = q + 1;

  BOOL bHasAuthority = (p[0] == '/' && p[1] == '/');
  if (!bHasAuthority) {
    // "http:host" ends here, since its scheme needs the "//host" form.
    if (pInfo->bNeedsHost) return FALSE;
    // "mailto:x", "news:group", "file:C:/dir/x"
    strObject = p;
    // The rest of the text is the object as it stands, including a '#' part. Server, user and
    // password stay empty and the port stays 0.
    dwServiceType = pInfo->dwService;
    return TRUE;
  }
  p += 2;
  const char* pEnd = p;
  while (*pEnd && *pEnd != '/' && *pEnd != '?' && *pEnd != '#' && *pEnd != '\\') ++pEnd;
  CString authority(p, (int)(pEnd - p));
  CString object(pEnd);

  if (pInfo->dwService == AFX_INET_SERVICE_FILE) {
    // file:///C:/dir/x and file://localhost/C:/dir/x name a local path;
    // file://server/share/x a UNC path.
    CString host = authority;
    host.MakeLower();
    if (host.IsEmpty() || host == "localhost") {
      const char* o = object;
      if (o[0] == '/' && IsDriveSpec(o + 1)) object = CString(o + 1);
    } else {
      object = "//" + authority + object;
    }
    // File URLs return before the fragment is cut, so a '#' in the path remains part of the file
    // name.
    strObject = object;
    dwServiceType = pInfo->dwService;
    return TRUE;
  }

  // [user[:password]@]host[:port]
  int nAt = authority.ReverseFind('@');
  // The split is at the last '@', which lets a password contain one: "u:a@b@h" has the host "h"
  // and the user part "u:a@b".
  CString hostPort = authority;
  CString user, password;
  if (nAt >= 0) {
    CString userInfo = authority.Left(nAt);
    hostPort = authority.Mid(nAt + 1);
    // The first colon ends the user name, so later colons belong to the password: "u:a:b" gives
    // "u" and "a:b".
    int nColon = userInfo.Find(':');
    if (nColon >= 0) {
      user = userInfo.Left(nColon);
      password = userInfo.Mid(nColon + 1);
    } else {
      user = userInfo;
    }
  }
  CString host = hostPort;
  CString portText;
  BOOL bPortGiven = FALSE;
  // A bracketed IPv6 address contains colons itself, so the port is looked for only after the
  // closing bracket. In "[::1]:8080" the bracket is at index 4, the host is the 3 characters "::1"
  // and the rest is ":8080".
  if (!hostPort.IsEmpty() && hostPort[0] == '[') {
    int nClose = hostPort.Find(']');
    if (nClose < 0) return FALSE;
    host = hostPort.Mid(1, nClose - 1);
    CString rest = hostPort.Mid(nClose + 1);
    if (!rest.IsEmpty()) {
      if (rest[0] != ':') return FALSE;
      portText = rest.Mid(1);
      bPortGiven = TRUE;
    }
  } else {
    // Here the first colon starts the port. Further colons end up in the port text, where the
    // digit check refuses them.
    int nColon = hostPort.Find(':');
    if (nColon >= 0) {
      host = hostPort.Left(nColon);
      portText = hostPort.Mid(nColon + 1);
      bPortGiven = TRUE;
    }
  }
  INTERNET_PORT port = pInfo->nDefaultPort;
  // "host:" with nothing after the colon is accepted and keeps the default port of the scheme.
  if (bPortGiven && !portText.IsEmpty()) {
    // Five digits hold every valid port and keep the sum at 99999 or less, so it cannot overflow.
    // Leading zeros count as digits: "00080" is port 80, while "000080" is refused.
    if (portText.GetLength() > 5) return FALSE;
    DWORD dw = 0;
    for (int i = 0; i < portText.GetLength(); ++i) {
      char c = portText[i];
      if (c < '0' || c > '9') return FALSE;
      dw = dw * 10 + (DWORD)(c - '0');
    }
    // The range is checked before the cast, which would turn 65536 into 0 and 65537 into 1.
    if (dw == 0 || dw > 65535) return FALSE;
    port = (INTERNET_PORT)dw;
  }
  if (pInfo->bNeedsHost && !IsValidHost(host)) return FALSE;

  // The object is what the server is asked for: the path with its query,
  // without the fragment (which stays on the client).
  int nHash = object.Find('#');
  if (nHash >= 0) object = object.Left(nHash);
  // An HTTP request needs a path, so "?q=1" becomes "/?q=1" and an empty object becomes "/".
  if (object.IsEmpty() || object[0] == '?') object = "/" + object;
  object.Replace('\\', '/');

  dwServiceType = pInfo->dwService;
  strServer = host;
  strObject = object;
  nPort = port;
  strUsername = user;
  strPassword = password;
  return TRUE;
}

// User name and password are still parsed but then dropped, so a URL that carries them succeeds
// and the caller is not told of them.
BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                        INTERNET_PORT& nPort) {
  CString user, password;
  return AfxParseURLEx(pstrURL, dwServiceType, strServer, strObject, nPort, user, password, 0);
}

// ---------------------------------------------------------------------------
// CInternetException

IMPLEMENT_DYNAMIC(CInternetException, CException)

CInternetException::CInternetException(DWORD dwError) : m_dwContext(0), m_dwError(dwError) {}
CInternetException::~CInternetException() {}

// Returns FALSE only when there is no buffer to write to. In other cases the buffer gets a
// terminated text, if need be the numeric one, cut to fit.
BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  if (lpszError == NULL || nMaxError == 0) return FALSE;
  lpszError[0] = 0;
  DWORD n = 0;
  if (m_dwError >= INTERNET_ERROR_BASE && m_dwError <= INTERNET_ERROR_LAST) {
    // The texts for WinINet codes are in the message table of wininet.dll and not in that of the
    // system. Inserts are ignored because no arguments are passed to fill them.
    n = ::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, ::GetModuleHandleA("wininet.dll"),
                         m_dwError, 0, lpszError, nMaxError, NULL);
  } else if (m_dwError != 0) {
    n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, m_dwError, 0, lpszError,
                         nMaxError, NULL);
  }
  // Reached for code 0, for a code without a text and when the text did not fit into the buffer.
  if (n == 0) _snprintf(lpszError, nMaxError, "Internet error %lu.", (unsigned long)m_dwError);
  // _snprintf writes no terminator when its output fills the buffer.
  lpszError[nMaxError - 1] = 0;
  return TRUE;
}

// Throws a heap object by pointer; whoever catches it must dispose of it with Delete.
void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
  // 0 asks for the last error of the thread. It is read before the allocation below, which could
  // change it; for the same reason callers must throw right after the failed call, before any
  // clean-up.
  if (dwError == 0) dwError = ::GetLastError();
  CInternetException* e = new CInternetException(dwError);
  e->m_dwContext = dwContext;
  throw e;
}

// ---------------------------------------------------------------------------
// CInternetSession

IMPLEMENT_DYNAMIC(CInternetSession, CObject)

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCTSTR pstrProxyName,
                                   LPCTSTR pstrProxyBypass, DWORD dwFlags)
    : m_dwFlags(dwFlags), m_hSession(NULL), m_dwContext(dwContext) {
  m_strAgent = pstrAgent != NULL ? CString(pstrAgent) : CString(AfxGetAppName());
  // WinINet receives a non-empty agent name even when neither the caller nor the application
  // supplies one.
  if (m_strAgent.IsEmpty()) m_strAgent = "Framework";
  // A failure throws from the constructor. The destructor does not run then, and with a NULL
  // handle there is nothing to close.
  m_hSession = ::InternetOpenA(m_strAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
  // INTERNET_FLAG_OFFLINE stays a flag of this session only; the
  // process-wide connected state is left alone.
  if (m_hSession == NULL) AfxThrowInternetException(dwContext);
}

CInternetSession::~CInternetSession() { Close(); }

// Clearing the handle makes a second call harmless, and there is one whenever the destructor
// follows an explicit Close.
void CInternetSession::Close() {
  if (m_hSession != NULL) {
    ::InternetCloseHandle(m_hSession);
    m_hSession = NULL;
  }
}

// The constructor of CHttpConnection opens the handle and throws on failure, so this does not
// return NULL. The caller owns the new object.
CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword) {
  return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword, m_dwContext);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName, LPCTSTR pstrPassword) {
  // Connects here because the other constructor passes 0 for the flags. The object created below
  // takes over the finished handle and closes it later.
  HINTERNET h = ::InternetConnectA(m_hSession, pstrServer, nPort, pstrUserName, pstrPassword, INTERNET_SERVICE_HTTP,
                                   dwFlags, m_dwContext);
  if (h == NULL) AfxThrowInternetException(m_dwContext);
  return new CHttpConnection(this, h, pstrServer, m_dwContext);
}

// Failure is returned and not thrown, and the reason is left in GetLastError. dwFlags has no
// counterpart in InternetSetOption.
BOOL CInternetSession::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags) {
  UNUSED_ALWAYS(dwFlags);
  return ::InternetSetOptionA(m_hSession, dwOption, lpBuffer, dwBufferLength);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const {
  return ::InternetQueryOptionA(m_hSession, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const {
  // For options whose value is a DWORD: the size tells WinINet how much room it may fill.
  DWORD n = sizeof(dwValue);
  return QueryOption(dwOption, &dwValue, &n);
}

// ---------------------------------------------------------------------------
// Connections

IMPLEMENT_DYNAMIC(CInternetConnection, CObject)

CInternetConnection::CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                         DWORD_PTR dwContext)
    : m_hConnection(NULL), m_dwContext(dwContext), m_pSession(pSession), m_strServerName(pstrServer), m_nPort(nPort) {}

// Closes the handle for derived connections too, which is why the CHttpConnection destructor can
// be empty. m_pSession is only borrowed and is not deleted.
CInternetConnection::~CInternetConnection() { Close(); }

// After this OpenRequest throws ERROR_INVALID_HANDLE, because it tests the handle for NULL.
void CInternetConnection::Close() {
  if (m_hConnection != NULL) {
    ::InternetCloseHandle(m_hConnection);
    m_hConnection = NULL;
  }
}

IMPLEMENT_DYNAMIC(CHttpConnection, CInternetConnection)

CHttpConnection::CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer,
                                 DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, INTERNET_INVALID_PORT_NUMBER, dwContext) {
  // Ownership passes to this object: Close closes the handle, so the code that opened it must not.
  m_hConnection = hConnected;
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext) {
  // A null session is passed on as a NULL parent handle and not dereferenced. If the connect
  // fails, the base destructor finds m_hConnection NULL and closes nothing.
  m_hConnection = ::InternetConnectA(pSession != NULL ? (HINTERNET)*pSession : NULL, pstrServer, nPort, pstrUserName,
                                     pstrPassword, INTERNET_SERVICE_HTTP, 0, dwContext);
  if (m_hConnection == NULL) AfxThrowInternetException(dwContext);
}

CHttpConnection::~CHttpConnection() {}

LPCTSTR PASCAL CHttpConnection::GetVerbName(int nVerb) {
  // The verb number is used directly as the index, so the order here and the HTTP_VERB constants
  // have to change together.
  static const char* const kVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
  if (nVerb < HTTP_VERB_MIN || nVerb > HTTP_VERB_MAX) return NULL;
  return kVerbs[nVerb];
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags) {
  LPCTSTR pszVerb = GetVerbName(nVerb);
  // A null verb must not go on to HttpOpenRequest, which would take it to mean GET.
  if (pszVerb == NULL) AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
  return OpenRequest(pszVerb, pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags) {
  // Gives a closed connection a definite error code before WinINet is called.
  if (m_hConnection == NULL) AfxThrowInternetException(dwContext, ERROR_INVALID_HANDLE);
  // This only creates the request. Headers can still be added until SendRequest sends it, and the
  // response is read after that. The accept list is handed over as is and must end with a null
  // pointer.
  HINTERNET h = ::HttpOpenRequestA(m_hConnection, pstrVerb, pstrObjectName, pstrVersion, pstrReferer,
                                   (LPCSTR*)ppstrAcceptTypes, dwFlags, dwContext);
  if (h == NULL) AfxThrowInternetException(dwContext);
  // The file object owns the request handle from here on, and the caller owns the file object.
  return new CHttpFile(h, m_hConnection, pstrObjectName, m_strServerName, pstrVerb, dwContext);
}

// ---------------------------------------------------------------------------
// Files

IMPLEMENT_DYNAMIC(CInternetFile, CFile)

CInternetFile::CInternetFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrFileName, LPCTSTR pstrServer,
                             DWORD_PTR dwContext, BOOL bReadMode)
    : m_hFile(hFile),
      m_hConnection(hSession),
      m_strFileName(pstrFileName),
      m_strServerName(pstrServer),
      m_dwContext(dwContext),
      m_bReadMode(bReadMode),
      m_nPosition(0) {}

// The qualified name makes it plain that this class's Close runs; the derived part of the object
// is already destroyed.
CInternetFile::~CInternetFile() { CInternetFile::Close(); }

// Closes the request handle alone. m_hConnection belongs to the connection object and is left
// open.
void CInternetFile::Close() {
  if (m_hFile != NULL) {
    ::InternetCloseHandle(m_hFile);
    m_hFile = NULL;
  }
}

void CInternetFile::Abort() { Close(); }

// May return fewer bytes than asked for, so a caller that needs an exact amount has to loop. 0 for
// a non-zero count means the end of the data.
UINT CInternetFile::Read(void* lpBuf, UINT nCount) {
  if (m_hFile == NULL) AfxThrowInternetException(m_dwContext, ERROR_INVALID_HANDLE);
  if (nCount == 0) return 0;
  DWORD dwRead = 0;
  if (!::InternetReadFile(m_hFile, lpBuf, nCount, &dwRead)) AfxThrowInternetException(m_dwContext);
  m_nPosition += dwRead;
  return dwRead;
}

void CInternetFile::Write(const void* lpBuf, UINT nCount) {
  if (m_hFile == NULL) AfxThrowInternetException(m_dwContext, ERROR_INVALID_HANDLE);
  DWORD dwWritten = 0;
  // A partial write counts as a failure, and the position is then not advanced.
  if (!::InternetWriteFile(m_hFile, lpBuf, nCount, &dwWritten) || dwWritten != nCount)
    AfxThrowInternetException(m_dwContext);
  m_nPosition += dwWritten;
}

// Tells how many bytes can be read at the moment, not the size of the whole resource. 0 can also
// mean a closed file or a failed query, so do not use it to allocate room for a complete response.
ULONGLONG CInternetFile::GetLength() const {
  DWORD dw = 0;
  if (m_hFile == NULL || !::InternetQueryDataAvailable(m_hFile, &dw, 0, 0)) return 0;
  return dw;
}

ULONGLONG CInternetFile::Seek(LONGLONG lOffset, UINT nFrom) {
  // Only forward moves are possible on a stream from the network: they
  // read and drop the bytes in between.
  LONGLONG target =
      (nFrom == CFile::current) ? (LONGLONG)m_nPosition + lOffset : (nFrom == CFile::begin ? lOffset : -1);
  // CFile::end and unknown origins were given the target -1, which is below any position, so they
  // are refused here together with backward moves.
  if (target < (LONGLONG)m_nPosition) AfxThrowInternetException(m_dwContext, ERROR_NOT_SUPPORTED);
  BYTE buf[1024];
  // From position 100 to 2148 this takes two reads of 1024 bytes if both are filled. A short read
  // just causes another turn.
  while ((LONGLONG)m_nPosition < target) {
    LONGLONG left = target - (LONGLONG)m_nPosition;
    UINT n = Read(buf, left < (LONGLONG)sizeof(buf) ? (UINT)left : (UINT)sizeof(buf));
    // The data ended before the target; the return value then shows a position smaller than the
    // one asked for.
    if (n == 0) break;
  }
  return m_nPosition;
}

BOOL CInternetFile::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const {
  return ::InternetQueryOptionA(m_hFile, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetFile::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags) {
  UNUSED_ALWAYS(dwFlags);
  return ::InternetSetOptionA(m_hFile, dwOption, lpBuffer, dwBufferLength);
}

IMPLEMENT_DYNAMIC(CHttpFile, CInternetFile)

CHttpFile::CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject, LPCTSTR pstrServer, LPCTSTR pstrVerb,
                     DWORD_PTR dwContext)
    : CInternetFile(hFile, hSession, pstrObject, pstrServer, dwContext, TRUE),
      m_strObject(pstrObject),
      m_strVerb(pstrVerb) {}

CHttpFile::~CHttpFile() {}

// Meant to be called before SendRequest. A closed file or null headers give FALSE, whereas
// SendRequest throws.
BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen) {
  if (m_hFile == NULL || pstrHeaders == NULL) return FALSE;
  // A negative length means that the header text is null-terminated.
  DWORD len = dwHeadersLen < 0 ? (DWORD)strlen(pstrHeaders) : (DWORD)dwHeadersLen;
  return ::HttpAddRequestHeadersA(m_hFile, pstrHeaders, len, dwFlags);
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
  if (m_hFile == NULL) AfxThrowInternetException(m_dwContext, ERROR_INVALID_HANDLE);
  if (!::HttpSendRequestA(m_hFile, pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen))
    AfxThrowInternetException(m_dwContext);
  // The position counts the bytes of the response from here on, and Seek relies on that.
  m_nPosition = 0;
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) const {
  if (m_hFile == NULL) return FALSE;
  return ::HttpQueryInfoA(m_hFile, dwInfoLevel, lpvBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const {
  str.Empty();
  if (m_hFile == NULL) return FALSE;
  // The index says which occurrence of a repeated header is wanted, and WinINet moves it on after
  // a successful query. It is saved and put back so that the size query and the real query ask for
  // the same occurrence.
  DWORD dwIndexSaved = lpdwIndex != NULL ? *lpdwIndex : 0;
  DWORD len = 0;
  // This call is expected to fail with ERROR_INSUFFICIENT_BUFFER and to report the size in len.
  // Another error, such as a missing header, ends the query with an empty string.
  if (!::HttpQueryInfoA(m_hFile, dwInfoLevel, NULL, &len, lpdwIndex)) {
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || len == 0) return FALSE;
  }
  if (lpdwIndex != NULL) *lpdwIndex = dwIndexSaved;
  // The size asked for includes the terminator; keep one spare byte.
  LPSTR p = str.GetBuffer((int)len + 1);
  // For the value "close" the first call reports 6, the buffer holds 7, and the second call sets
  // got to 5, the length without the terminator.
  DWORD got = len + 1;
  BOOL ok = ::HttpQueryInfoA(m_hFile, dwInfoLevel, p, &got, lpdwIndex);
  if (!ok) got = 0;
  // Keeps the terminator written below inside the len + 1 characters of the buffer.
  if (got > len) got = len;
  p[got] = 0;
  str.ReleaseBuffer((int)got);
  return ok;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex) const {
  DWORD len = sizeof(dwResult);
  // The flag makes WinINet convert the header text to a 32-bit number, so the buffer must be a
  // DWORD.
  return QueryInfo(dwInfoLevel | HTTP_QUERY_FLAG_NUMBER, &dwResult, &len, lpdwIndex);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
  // Stays 0 when the query fails, for instance on a closed file.
  dwStatusCode = 0;
  return QueryInfo(HTTP_QUERY_STATUS_CODE, dwStatusCode);
}

CString CHttpFile::GetFileURL() const {
  CString url = "http://" + m_strServerName;
  if (m_strObject.IsEmpty() || m_strObject[0] != '/') url += "/";
  url += m_strObject;
  return url;
}
