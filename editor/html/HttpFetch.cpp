/*
 * Reads the body behind a URL into one block that the caller frees, or finds only its length.
 * ReadAll and GetLength choose the source: file URLs go to the disk, http URLs of an offline fetch
 * to the system's URL cache, and online ones to Open, whose request ReadAll then reads in chunks.
 * Failures inside a request travel as exceptions, and Open turns them into result codes after
 * closing everything. Session, connection and request stay in the object until Close, which Open
 * calls before it builds new ones. The cancel and credentials callbacks are shared by all fetch
 * objects.
 */
#include "editor/html/HttpFetch.h"

#include <stdlib.h>
#include <string.h>

#include <wininet.h>

#include "editor/ui/PathUtil.h"

IMPLEMENT_DYNCREATE(CTearException, CException)

namespace {
HTTP_FETCH_CANCEL_PROC g_pfnCancel = NULL;
HTTP_CREDENTIALS_PROC g_pfnCredentials = ShowHttpCredentialsDialog;

const char kHeaders[] = "Accept: text/*\r\nUser-Agent: RVN\r\n";
// With automatic redirects off, the 301 to 303 answers reach Open, which follows one itself.
const DWORD kRequestFlags = INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT;
const int kChunk = 1023;
}  // namespace

void ThrowTearException(int nCode) { throw new CTearException(nCode); }

HTTP_FETCH_CANCEL_PROC SetHttpFetchCancelProc(HTTP_FETCH_CANCEL_PROC pfn) {
  HTTP_FETCH_CANCEL_PROC pPrev = g_pfnCancel;
  g_pfnCancel = pfn;
  return pPrev;
}

HTTP_CREDENTIALS_PROC SetHttpCredentialsProc(HTTP_CREDENTIALS_PROC pfn) {
  HTTP_CREDENTIALS_PROC pPrev = g_pfnCredentials;
  g_pfnCredentials = pfn;
  return pPrev;
}

BOOL ShowHttpCredentialsDialog(HINTERNET hRequest) {
  // A hidden or automated program, or a headless run, must not wait on a
  // dialog that nobody sees.
  const char* pszAuto = getenv("WX_MSGBOX_AUTO");
  if (pszAuto != NULL && *pszAuto != 0) return FALSE;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == NULL || pMain->GetSafeHwnd() == NULL || !::IsWindowVisible(pMain->GetSafeHwnd())) return FALSE;
  // The dialog stores what the user enters on the request handle, so Open can send the same
  // request again; any result but a forced retry counts as a refusal.
  DWORD dwResult = ::InternetErrorDlg(::GetDesktopWindow(), hRequest, ERROR_INTERNET_INCORRECT_PASSWORD,
                                      FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS, NULL);
  return dwResult == ERROR_INTERNET_FORCE_RETRY;
}

DWORD GetUrlServiceType(CString strUrl) {
  DWORD dwService = 0;
  CString strServer, strObject;
  INTERNET_PORT nPort = 0;
  if (!AfxParseURL(strUrl, dwService, strServer, strObject, nPort)) return 0;
  return dwService;
}

// Takes the object part of any URL that parses, so ReadAll and GetLength check for a file URL
// first. Of the escapes only %20 is decoded.
CString UrlToLocalPath(CString strUrl) {
  DWORD dwService = 0;
  CString strServer, strObject;
  INTERNET_PORT nPort = 0;
  if (!AfxParseURL(strUrl, dwService, strServer, strObject, nPort)) return CString();
  strObject.Replace('/', '\\');
  strObject.Replace("%20", " ");
  return strObject;
}

int GetLocalUrlLength(CString strUrl) {
  CString strPath = UrlToLocalPath(strUrl);
  if (strPath.IsEmpty()) return 0;
  return static_cast<int>(GetFileLength(strPath));
}

BYTE* ReadLocalUrl(CString strUrl, int* pnSize) {
  if (pnSize) *pnSize = 0;
  CString strPath = UrlToLocalPath(strUrl);
  if (strPath.IsEmpty() || strPath.GetLength() > 511) return NULL;
  // The size is what the one read gave, never a length taken before it.
  DWORD dwRead = 0;
  BYTE* pBlock = ReadWholeFile(strPath, &dwRead);
  if (pBlock != NULL && pnSize) *pnSize = static_cast<int>(dwRead);
  return pBlock;
}

CHttpFetch::CHttpFetch(int bOnline) : m_bOnline(bOnline), m_pSession(NULL), m_pConnection(NULL), m_pRequest(NULL) {}

CHttpFetch::~CHttpFetch() { Close(); }

// Children go before the parents they were opened from: request, connection, session. Clearing the
// pointers makes a second call, such as the destructor's, do nothing.
void CHttpFetch::Close() {
  if (m_pRequest != NULL) {
    m_pRequest->Close();
    delete m_pRequest;
  }
  if (m_pConnection != NULL) {
    m_pConnection->Close();
    delete m_pConnection;
  }
  if (m_pSession != NULL) {
    m_pSession->Close();
    delete m_pSession;
  }
  m_strUrl.Empty();
  m_pRequest = NULL;
  m_pConnection = NULL;
  m_pSession = NULL;
}

// Connection, GET request with the editor's headers, sent; the status code.
int CHttpFetch::OpenRequestOn(const CString& strServer, INTERNET_PORT nPort, const CString& strObject) {
  // Both objects go straight into members, which must be empty before; if a later step throws,
  // Close in Open's handlers still finds them.
  m_pConnection = m_pSession->GetHttpConnection(strServer, nPort, NULL, NULL);
  if (m_pConnection == NULL) ThrowTearException(3);
  m_pRequest =
      m_pConnection->OpenRequest(CHttpConnection::HTTP_VERB_GET, strObject, NULL, 1, NULL, NULL, kRequestFlags);
  if (m_pRequest == NULL) ThrowTearException(2);
  m_pRequest->AddRequestHeaders(kHeaders, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
  m_pRequest->SendRequest();
  DWORD dwStatus = 0;
  if (!m_pRequest->QueryInfoStatusCode(dwStatus)) ThrowTearException(2);
  return static_cast<int>(dwStatus);
}

int CHttpFetch::Open(CString strUrl) {
  if (!m_strUrl.IsEmpty() && strUrl == m_strUrl && m_pConnection != NULL && m_pRequest != NULL) return 0;
  Close();
  try {
    DWORD dwService = 0;
    CString strServer, strObject;
    INTERNET_PORT nPort = 0;
    if (!AfxParseURL(strUrl, dwService, strServer, strObject, nPort) || dwService != AFX_INET_SERVICE_HTTP)
      ThrowTearException(1);
    // The cache-only form is answered from the system's URL cache
    // (ReadFromCache) and never opens a request.
    if (!m_bOnline) ThrowTearException(2);
    m_pSession = new CInternetSession("RVN", 1, PRE_CONFIG_INTERNET_ACCESS, NULL, NULL, 0);
    int nStatus = OpenRequestOn(strServer, nPort, strObject);
    if (nStatus == 401) {
      if (g_pfnCredentials == NULL || !g_pfnCredentials(*m_pRequest)) ThrowTearException(1);
      m_pRequest->SendRequest();
      DWORD dwStatus = 0;
      if (!m_pRequest->QueryInfoStatusCode(dwStatus)) ThrowTearException(2);
      nStatus = static_cast<int>(dwStatus);
    }
    if (nStatus != 301 && nStatus != 302 && nStatus != 303) return 0;

    // One redirect, followed by hand.
    CString strHeaders;
    if (!m_pRequest->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, strHeaders)) ThrowTearException(2);
    int nLocation = strHeaders.Find("Location: ");
    if (nLocation < 0) ThrowTearException(2);
    // 10 is the length of the searched text with its blank, so the target runs from there to the
    // line's end.
    CString strTarget = strHeaders.Mid(nLocation + 10);
    int nLineEnd = strTarget.FindOneOf("\r\n");
    if (nLineEnd >= 0) strTarget = strTarget.Left(nLineEnd);
    // The target may be on another server, so request and connection are replaced while the
    // session stays. Setting them to NULL keeps Close from deleting them again if a step below
    // throws.
    m_pRequest->Close();
    delete m_pRequest;
    m_pRequest = NULL;
    m_pConnection->Close();
    delete m_pConnection;
    m_pConnection = NULL;
    if (!AfxParseURL(strTarget, dwService, strServer, strObject, nPort) || dwService != AFX_INET_SERVICE_HTTP)
      ThrowTearException(2);
    m_strUrl = strTarget;
    // Only 200 will do here, so a second redirect ends with code 2.
    if (OpenRequestOn(strServer, nPort, strObject) != 200) ThrowTearException(2);
    return 0;
  } catch (CTearException* e) {
    // Caught ahead of CException, its base, so that the code survives; it is copied before
    // Delete() frees the exception.
    int nCode = e->m_nCode;
    e->Delete();
    Close();
    return nCode;
  } catch (CException* e) {
    e->Delete();
    Close();
    return 2;
  }
}

BYTE* CHttpFetch::ReadFromCache(const CString& strUrl, int* pnSize) {
  DWORD dwInfo = 0;
  ::GetUrlCacheEntryInfoA(strUrl, NULL, &dwInfo);
  // The first call, without a buffer, only asks for the size the entry needs; it stays 0 when the
  // URL is not cached.
  if (dwInfo == 0) return NULL;
  BYTE* pInfoBuf = static_cast<BYTE*>(calloc(1, dwInfo));
  if (pInfoBuf == NULL) return NULL;
  BYTE* pBlock = NULL;
  INTERNET_CACHE_ENTRY_INFOA* pInfo = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(pInfoBuf);
  if (::GetUrlCacheEntryInfoA(strUrl, pInfo, &dwInfo) && pInfo->lpszLocalFileName != NULL) {
    CString strPath = pInfo->lpszLocalFileName;
    DWORD dwRead = 0;
    pBlock = ReadWholeFile(strPath, &dwRead);
    if (pBlock != NULL) *pnSize = static_cast<int>(dwRead);
  }
  free(pInfoBuf);
  return pBlock;
}

BYTE* CHttpFetch::ReadAll(CString strUrl, int* pnSize) {
  int nDummy = 0;
  if (pnSize == NULL) pnSize = &nDummy;
  *pnSize = 0;
  if (GetUrlServiceType(strUrl) == AFX_INET_SERVICE_FILE) return ReadLocalUrl(strUrl, pnSize);
  if (!m_bOnline && GetUrlServiceType(strUrl) == AFX_INET_SERVICE_HTTP) return ReadFromCache(strUrl, pnSize);
  if (Open(strUrl) != 0) return NULL;
  BYTE* pBlock = NULL;
  try {
    BYTE chunk[kChunk + 1];
    memset(chunk, 0, sizeof(chunk));
    UINT nRead = m_pRequest->Read(chunk, kChunk);
    *pnSize = static_cast<int>(nRead);
    int nHave = 0;
    // *pnSize already counts the chunk just read, while nHave counts what is stored. Reads of 1023
    // and 477 bytes give blocks of 1023 and then 1500, with the second chunk copied in at 1023,
    // and a read of 0 ends the loop.
    while (nRead > 0) {
      BYTE* pGrown = static_cast<BYTE*>(realloc(pBlock, *pnSize));
      if (pGrown == NULL) {
        // A failed realloc leaves the old block allocated, so it is freed here.
        free(pBlock);
        return NULL;
      }
      pBlock = pGrown;
      memcpy(pBlock + nHave, chunk, nRead);
      nHave = *pnSize;
      nRead = m_pRequest->Read(chunk, kChunk);
      *pnSize += static_cast<int>(nRead);
      if (g_pfnCancel != NULL && g_pfnCancel()) {
        free(pBlock);
        return NULL;
      }
    }
  } catch (CException* e) {
    // A broken transfer gives no data rather than a part of it.
    e->Delete();
    free(pBlock);
    *pnSize = 0;
    // Drops the half-read request so that the next Open starts a new one.
    Close();
    return NULL;
  }
  return pBlock;
}

int CHttpFetch::GetLength(CString strUrl) {
  if (GetUrlServiceType(strUrl) == AFX_INET_SERVICE_FILE) return GetLocalUrlLength(strUrl);
  if (!m_bOnline) {
    int nSize = 0;
    // The cached body is read in full just to learn its size; free accepts NULL.
    BYTE* p = ReadFromCache(strUrl, &nSize);
    free(p);
    return p != NULL ? nSize : 0;
  }
  if (Open(strUrl) != 0) return 0;
  try {
    return static_cast<int>(m_pRequest->GetLength());
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}
