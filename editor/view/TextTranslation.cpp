#include "editor/view/TextTranslation.h"

#include "editor/ui/ProfileUtil.h"
#include "platform/transsrv/TransServer.h"
#include "platform/wxres42/resource.h"

BOOL IsTranslationServerInstalled(int nServer) {
  if (nServer < 0 || nServer >= TRANS_SERVER_COUNT) return FALSE;
  CLSID clsid;
  return SUCCEEDED(::CLSIDFromProgID(g_transServers[nServer].pszProgID, &clsid));
}

namespace {

// The server's interface, released when it goes out of scope.
class CServerRef {
 public:
  CServerRef() : p(NULL) {}
  ~CServerRef() {
    if (p != NULL) p->Release();
  }
  ITransServer* p;
};

// A result string of the server, freed by the caller by the BSTR rules.
class CResultString {
 public:
  CResultString() : b(NULL) {}
  ~CResultString() { ::SysFreeString(b); }
  BSTR b;
};

}  // namespace

BOOL TranslateWithServer(int nServer, CString& strText) {
  if (nServer < 0 || nServer >= TRANS_SERVER_COUNT) return FALSE;
  const TRANS_SERVER_INFO& info = g_transServers[nServer];
  BOOL bDone = FALSE, bError = FALSE;
  CString strResult;
  {
    CServerRef server;
    // The server may be in-process or a program of its own: it is started
    // before its interface is asked for.
    IUnknown* pUnknown = NULL;
    HRESULT hr = ::CoCreateInstance(
        info.clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
        IID_IUnknown, (void**)&pUnknown);
    if (SUCCEEDED(hr) && pUnknown != NULL) {
      hr = ::OleRun(pUnknown);
      if (SUCCEEDED(hr)) hr = pUnknown->QueryInterface(info.iid, (void**)&server.p);
      pUnknown->Release();
    }
    if (FAILED(hr) || server.p == NULL) {
      bError = TRUE;
    } else {
      short nStatus = -1;
      hr = server.p->Open(&nStatus);
      if (FAILED(hr)) {
        bError = TRUE;
      } else if (nStatus < 0 || nStatus > 1) {
        bError = TRUE;  // not ready: the same message, nothing asked
      } else {
        BSTR bstrText = AnsiToWide(strText);
        CResultString result, second;
        LONG lValue = 0;
        nStatus = -1;
        hr = bstrText != NULL ? server.p->Translate(bstrText, &nStatus, &lValue, &result.b, &second.b) : E_OUTOFMEMORY;
        ::SysFreeString(bstrText);
        if (FAILED(hr)) {
          bError = TRUE;
        } else {
          if (nStatus == 0 && result.b != NULL) {
            // Copied by the string's own length, not up to a terminator.
            LPSTR pszResult = WideToAnsi(result.b, (int)::SysStringLen(result.b));
            if (pszResult != NULL) {
              strResult = pszResult;
              free(pszResult);
              bDone = TRUE;
            }
          }
          if (FAILED(server.p->Close())) bError = TRUE;
        }
      }
    }
  }
  if (bError) AfxMessageBox(IDP_TRANSLATE_FAILED, MB_OK | MB_ICONEXCLAMATION);
  // An empty translation counts as failed and leaves the text as it was.
  if (!bDone || strResult.IsEmpty()) return FALSE;
  strText = strResult;
  return TRUE;
}
