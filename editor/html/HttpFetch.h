// Fetching the pictures and style sheets that pasted or dropped HTML names
// by URL: one HTTP GET through the framework's internet classes (one
// redirect followed), or the local file of a file URL. A fetch object works
// either on the network or on the local internet cache only.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxinet.h"

// Failure inside a request; its code is the result of CHttpFetch::Open.
class CTearException : public CException {
  DECLARE_DYNCREATE(CTearException)
 public:
  explicit CTearException(int nCode = 0) : m_nCode(nCode) {}
  int m_nCode;
};

void ThrowTearException(int nCode);

// What the user interface hands down: whether a fetch should stop between
// two chunks (the active view keeps the interface alive and reports a
// cancel), and the credentials dialog for a 401 answer, which returns TRUE
// when the request is to be sent again. Without a credentials prompt, or
// when the program may not show any window (hidden, automated, headless),
// a 401 answer ends as code 1. Each setter returns the previous one.
typedef BOOL (*HTTP_FETCH_CANCEL_PROC)();
typedef BOOL (*HTTP_CREDENTIALS_PROC)(HINTERNET hRequest);
HTTP_FETCH_CANCEL_PROC SetHttpFetchCancelProc(HTTP_FETCH_CANCEL_PROC pfn);
HTTP_CREDENTIALS_PROC SetHttpCredentialsProc(HTTP_CREDENTIALS_PROC pfn);
// The system's credentials dialog without an owner window, shown only when
// the main window is visible and message boxes are not answered
// automatically; the standard prompt for programs that may show UI.
BOOL ShowHttpCredentialsDialog(HINTERNET hRequest);

class CHttpFetch {
 public:
  explicit CHttpFetch(int bOnline);
  ~CHttpFetch();

  void Close();
  // 0 open; 1 not an http URL or credentials refused; 2 an error of the
  // internet functions or of the redirect; 3 no connection object.
  int Open(CString strUrl);
  // The whole body (free() it) and its size; null on failure or when empty.
  BYTE* ReadAll(CString strUrl, int* pnSize);
  int GetLength(CString strUrl);

 private:
  int OpenRequestOn(const CString& strServer, INTERNET_PORT nPort, const CString& strObject);
  // The cache-only form: a copy of the cached body, null when none.
  BYTE* ReadFromCache(const CString& strUrl, int* pnSize);

  CString m_strUrl;
  int m_bOnline;
  CInternetSession* m_pSession;
  CHttpConnection* m_pConnection;
  CHttpFile* m_pRequest;
};

DWORD GetUrlServiceType(CString strUrl);
CString UrlToLocalPath(CString strUrl);
int GetLocalUrlLength(CString strUrl);
BYTE* ReadLocalUrl(CString strUrl, int* pnSize);
