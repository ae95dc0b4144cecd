// Internet classes: an internet session, HTTP connections and requests over
// the system's WinINet functions, the internet exception and the URL parser.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxfile.h"
#include <wininet.h>

// Service types reported by AfxParseURL. The first ones are the system's
// service numbers; the others are the framework's own.
#define AFX_INET_SERVICE_FTP INTERNET_SERVICE_FTP
#define AFX_INET_SERVICE_HTTP INTERNET_SERVICE_HTTP
#define AFX_INET_SERVICE_GOPHER INTERNET_SERVICE_GOPHER
#define AFX_INET_SERVICE_UNK 0x1000
#define AFX_INET_SERVICE_FILE (AFX_INET_SERVICE_UNK + 1)
#define AFX_INET_SERVICE_MAILTO (AFX_INET_SERVICE_UNK + 2)
#define AFX_INET_SERVICE_MID (AFX_INET_SERVICE_UNK + 3)
#define AFX_INET_SERVICE_CID (AFX_INET_SERVICE_UNK + 4)
#define AFX_INET_SERVICE_NEWS (AFX_INET_SERVICE_UNK + 5)
#define AFX_INET_SERVICE_NNTP (AFX_INET_SERVICE_UNK + 6)
#define AFX_INET_SERVICE_PROSPERO (AFX_INET_SERVICE_UNK + 7)
#define AFX_INET_SERVICE_TELNET (AFX_INET_SERVICE_UNK + 8)
#define AFX_INET_SERVICE_WAIS (AFX_INET_SERVICE_UNK + 9)
#define AFX_INET_SERVICE_AFS (AFX_INET_SERVICE_UNK + 10)
#define AFX_INET_SERVICE_HTTPS (AFX_INET_SERVICE_UNK + 11)

// Splits a URL into service type, server, object (path with query) and
// port (the scheme's default when none is given). FALSE when the URL cannot
// be parsed; the outputs are then emptied.
FW_API BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                               INTERNET_PORT& nPort);
FW_API BOOL AFXAPI AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                                 INTERNET_PORT& nPort, CString& strUsername, CString& strPassword, DWORD dwFlags = 0);

// An error of the internet functions: m_dwError is the system's error code
// (GetLastError after the failing call), m_dwContext the caller's context.
class FW_API CInternetException : public CException {
  DECLARE_DYNAMIC(CInternetException)
 public:
  explicit CInternetException(DWORD dwError);
  virtual ~CInternetException();
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
  DWORD_PTR m_dwContext;
  DWORD m_dwError;
};

// Throws a CInternetException; dwError 0 takes GetLastError.
FW_API void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

class CHttpConnection;
class CInternetFile;
class CHttpFile;

class FW_API CInternetSession : public CObject {
  DECLARE_DYNAMIC(CInternetSession)
 public:
  // Opens the session at once (throws CInternetException when it cannot).
  // INTERNET_FLAG_OFFLINE in dwFlags answers only from the local cache.
  CInternetSession(LPCTSTR pstrAgent = NULL, DWORD_PTR dwContext = 1, DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS,
                   LPCTSTR pstrProxyName = NULL, LPCTSTR pstrProxyBypass = NULL, DWORD dwFlags = 0);
  virtual ~CInternetSession();

  virtual void Close();
  operator HINTERNET() const { return m_hSession; }
  DWORD_PTR GetContext() const { return m_dwContext; }

  // The connection belongs to the caller (delete it; deleting closes it).
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                     LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);

  BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
  BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0) {
    return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
  }
  BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
  BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

  CString m_strAgent;
  DWORD m_dwFlags;

 protected:
  HINTERNET m_hSession;
  DWORD_PTR m_dwContext;
};

class FW_API CInternetConnection : public CObject {
  DECLARE_DYNAMIC(CInternetConnection)
 public:
  CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                      INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, DWORD_PTR dwContext = 1);
  virtual ~CInternetConnection();
  virtual void Close();
  operator HINTERNET() const { return m_hConnection; }
  CInternetSession* GetSession() const { return m_pSession; }
  CString GetServerName() const { return m_strServerName; }
  DWORD_PTR GetContext() const { return m_dwContext; }

 protected:
  HINTERNET m_hConnection;
  DWORD_PTR m_dwContext;
  CInternetSession* m_pSession;
  CString m_strServerName;
  INTERNET_PORT m_nPort;
};

class FW_API CHttpConnection : public CInternetConnection {
  DECLARE_DYNAMIC(CHttpConnection)
 public:
  enum {
    HTTP_VERB_MIN = 0,
    HTTP_VERB_POST = 0,
    HTTP_VERB_GET = 1,
    HTTP_VERB_HEAD = 2,
    HTTP_VERB_PUT = 3,
    HTTP_VERB_LINK = 4,
    HTTP_VERB_DELETE = 5,
    HTTP_VERB_UNLINK = 6,
    HTTP_VERB_MAX = 6
  };

  // Throws CInternetException when the connection cannot be made.
  CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer, DWORD_PTR dwContext);
  CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                  LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL, DWORD_PTR dwContext = 1);
  virtual ~CHttpConnection();

  // The request belongs to the caller. NULL pstrVersion: the default HTTP
  // version. Throws CInternetException when the request cannot be opened.
  CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL, DWORD_PTR dwContext = 1,
                         LPCTSTR* ppstrAcceptTypes = NULL, LPCTSTR pstrVersion = NULL,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
  CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL, DWORD_PTR dwContext = 1,
                         LPCTSTR* ppstrAcceptTypes = NULL, LPCTSTR pstrVersion = NULL,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
  static LPCTSTR PASCAL GetVerbName(int nVerb);
};

// A readable (and writable) internet resource. Read and Write throw
// CInternetException on failure.
class FW_API CInternetFile : public CFile {
  DECLARE_DYNAMIC(CInternetFile)
 public:
  CInternetFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrFileName, LPCTSTR pstrServer, DWORD_PTR dwContext,
                BOOL bReadMode);
  virtual ~CInternetFile();

  operator HINTERNET() const { return m_hFile; }
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  // Bytes the system can hand out at once without waiting (0 on failure).
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG GetPosition() const { return m_nPosition; }
  virtual ULONGLONG Seek(LONGLONG lOffset, UINT nFrom);
  virtual void Close();
  virtual void Abort();
  virtual void Flush() {}
  virtual CString GetFileName() const { return m_strFileName; }
  DWORD_PTR GetContext() const { return m_dwContext; }
  BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
  BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);

 protected:
  HINTERNET m_hFile;
  HINTERNET m_hConnection;
  CString m_strFileName;
  CString m_strServerName;
  DWORD_PTR m_dwContext;
  BOOL m_bReadMode;
  ULONGLONG m_nPosition;
};

class FW_API CHttpFile : public CInternetFile {
  DECLARE_DYNAMIC(CHttpFile)
 public:
  CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject, LPCTSTR pstrServer, LPCTSTR pstrVerb,
            DWORD_PTR dwContext);
  virtual ~CHttpFile();

  // dwFlags: HTTP_ADDREQ_FLAG_* (HTTP_ADDREQ_FLAG_ADD_IF_NEW adds a header
  // only when the request does not carry it yet).
  BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD, int dwHeadersLen = -1);
  // Throws CInternetException when the request cannot be sent.
  BOOL SendRequest(LPCTSTR pstrHeaders = NULL, DWORD dwHeadersLen = 0, LPVOID lpOptional = NULL,
                   DWORD dwOptionalLen = 0);
  BOOL SendRequest(const CString& strHeaders, LPVOID lpOptional = NULL, DWORD dwOptionalLen = 0) {
    return SendRequest((LPCTSTR)strHeaders, (DWORD)strHeaders.GetLength(), lpOptional, dwOptionalLen);
  }
  BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = NULL) const;
  BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = NULL) const;
  BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex = NULL) const;
  BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
  CString GetObject() const { return m_strObject; }
  CString GetVerb() const { return m_strVerb; }
  CString GetFileURL() const;

 protected:
  CString m_strObject;
  CString m_strVerb;
};
