// Stand-in for the two translation servers: an in-process COM server that
// registers both ProgIDs and class ids, answers both interfaces and returns a
// marked copy of the text ("[JE]" or "[EJ]" before it). What it answers is
// scripted through registry values (see TransServer.h), so that tests can
// make every step fail and count the calls.
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <string>

#include "platform/transsrv/TransServer.h"

namespace {

// DllMain stores the handle here and DllRegisterServer needs it: with NULL, GetModuleFileNameW
// would give the path of the host program instead of this DLL.
HMODULE g_hModule = NULL;
// Sums two things: references to the static class factories and LockServer calls. DllCanUnloadNow
// needs this and g_nLive both at zero.
LONG g_nLocks = 0;
LONG g_nLive = 0;

// Indexed by server number, so the order must match g_transServers.
const LPCWSTR kMarks[TRANS_SERVER_COUNT] = {L"[JE]", L"[EJ]"};

// The registry is read anew on each call, so a test can change the script while an object is
// alive. A value that is missing or not a REG_DWORD gives dwDefault.
DWORD ScriptDword(LPCSTR pszName, DWORD dwDefault) {
  DWORD dw = 0, cb = sizeof(dw);
  if (::RegGetValueA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, pszName, RRF_RT_REG_DWORD, NULL, &dw, &cb) !=
      ERROR_SUCCESS)
    return dwDefault;
  return dw;
}

// "Fail" is a single value, so one step at most fails at a time. The comparison ignores case, and
// a text that does not fit the 32-byte buffer counts as no failure.
bool ScriptFails(LPCSTR pszStep) {
  char sz[32] = "";
  DWORD cb = sizeof(sz);
  if (::RegGetValueA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, "Fail", RRF_RT_REG_SZ, NULL, sz, &cb) != ERROR_SUCCESS)
    return false;
  return lstrcmpiA(sz, pszStep) == 0;
}

// Whether the text equals the script's "FailText".
bool IsFailText(BSTR bstr) {
  WCHAR sz[256] = L"";
  DWORD cb = sizeof(sz);
  if (::RegGetValueW(HKEY_CURRENT_USER, L"" TRANSSRV_SCRIPT_KEY, L"FailText", RRF_RT_REG_SZ, NULL, sz, &cb) !=
      ERROR_SUCCESS)
    return false;
  // A NULL BSTR stands for empty text. The length comes from the BSTR itself, so an embedded null
  // character takes part in the comparison, which is exact and case-sensitive.
  std::wstring s(bstr != NULL ? bstr : L"", bstr != NULL ? ::SysStringLen(bstr) : 0);
  return s == sz;
}

// Creates the script key when it does not exist yet. A failure is dropped silently, so the COM
// call being counted still gives its scripted answer.
void SetCounter(LPCSTR pszName, DWORD dw) {
  HKEY hKey;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
      ERROR_SUCCESS)
    return;
  ::RegSetValueExA(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
  ::RegCloseKey(hKey);
}

// A counter that does not exist reads as 0, so the first call writes 1. Deleting the value is
// enough to restart the count.
void Count(LPCSTR pszName) { SetCounter(pszName, ScriptDword(pszName, 0) + 1); }

void SetLastText(BSTR bstr) {
  HKEY hKey;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, TRANSSRV_SCRIPT_KEY, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
      ERROR_SUCCESS)
    return;
  // REG_SZ data must include the terminator, hence size + 1 characters in the byte count below.
  std::wstring s(bstr != NULL ? bstr : L"", bstr != NULL ? ::SysStringLen(bstr) : 0);
  ::RegSetValueExW(hKey, L"LastText", 0, REG_SZ, (const BYTE*)s.c_str(), (DWORD)((s.size() + 1) * sizeof(WCHAR)));
  ::RegCloseKey(hKey);
}

// One object plays either server; m_nServer picks the interface id, class id and mark. Both bases
// derive from IUnknown, so a cast has to name the base whose vtable the caller will use.
class CTransObject : public ITransServer, public IRunnableObject {
 public:
  // The reference count starts at 1, owned by the creator, who must call Release once. "Live" gets
  // the value the interlocked call returned, not a second read of g_nLive.
  explicit CTransObject(int nServer) : m_nRef(1), m_nServer(nServer) {
    SetCounter("Live", (DWORD)::InterlockedIncrement(&g_nLive));
  }
  virtual ~CTransObject() { SetCounter("Live", (DWORD)::InterlockedDecrement(&g_nLive)); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    *ppv = NULL;
    // IUnknown is answered through the ITransServer base each time, because COM compares IUnknown
    // pointers to tell whether two interfaces belong to the same object.
    if (riid == IID_IUnknown || riid == IID_IDispatch)
      *ppv = static_cast<ITransServer*>(this);
    else if (riid == g_transServers[m_nServer].iid && !ScriptFails("query"))
      *ppv = static_cast<ITransServer*>(this);
    else if (riid == IID_IRunnableObject)
      *ppv = static_cast<IRunnableObject*>(this);
    // With "query" scripted, only the server's own interface ends here; IUnknown, IDispatch and
    // IRunnableObject are still answered.
    if (*ppv == NULL) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because m_nRef no longer exists after delete this.
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return (ULONG)n;
  }

  // IDispatch: the servers are used through their vtable only.
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo != NULL) *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo != NULL) *ppTInfo = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // The server's own methods.
  STDMETHODIMP Open(short* pnStatus) override {
    // Counted before anything can fail, so "Opens" includes calls that answer an error.
    Count("Opens");
    // The cast keeps the low 16 bits: a scripted 0xFFFF arrives as -1.
    if (pnStatus != NULL) *pnStatus = (short)ScriptDword("OpenStatus", 0);
    return (HRESULT)ScriptDword("OpenHr", S_OK);
  }
  STDMETHODIMP Close() override {
    Count("Closes");
    return (HRESULT)ScriptDword("CloseHr", S_OK);
  }
  STDMETHODIMP Translate(BSTR bstrText, short* pnStatus, LONG* plValue, BSTR* pbstrResult, BSTR* pbstrSecond) override {
    // The count and the last text are recorded before the pointer check, so even a call refused
    // with E_POINTER shows up in the registry.
    Count("Translates");
    SetLastText(bstrText);
    if (pnStatus == NULL || plValue == NULL || pbstrResult == NULL || pbstrSecond == NULL) return E_POINTER;
    *pbstrResult = *pbstrSecond = NULL;
    *plValue = 0;
    HRESULT hr = (HRESULT)ScriptDword("TranslateHr", S_OK);
    // On a scripted failure the result strings stay NULL and *pnStatus is not written. A success
    // code other than S_OK carries on and is returned at the end.
    if (FAILED(hr)) return hr;
    *pnStatus = (short)ScriptDword("TranslateStatus", 0);
    // Matching text overrides "TranslateStatus", but the result strings are still filled and the
    // caller must free them.
    if (IsFailText(bstrText)) *pnStatus = 5;
    std::wstring s;
    // Server 0 turns "abc" into "[JE]abc". With "EmptyResult" set to a nonzero value s stays
    // empty, and the caller gets an allocated BSTR of length 0 rather than NULL.
    if (ScriptDword("EmptyResult", 0) == 0) {
      s = kMarks[m_nServer];
      if (bstrText != NULL) s.append(bstrText, ::SysStringLen(bstrText));
    }
    *pbstrResult = ::SysAllocStringLen(s.c_str(), (UINT)s.size());
    *pbstrSecond = ::SysAllocString(L"unused");
    return hr;
  }

  // IRunnableObject: OleRun starts the object through Run.
  STDMETHODIMP GetRunningClass(LPCLSID lpClsid) override {
    if (lpClsid == NULL) return E_POINTER;
    *lpClsid = g_transServers[m_nServer].clsid;
    return S_OK;
  }
  // A scripted "run" failure comes after creation, so the object is already counted in "Starts"
  // and "Live".
  STDMETHODIMP Run(LPBINDCTX) override { return ScriptFails("run") ? E_FAIL : S_OK; }
  STDMETHODIMP_(BOOL) IsRunning() override { return FALSE; }
  STDMETHODIMP LockRunning(BOOL, BOOL) override { return S_OK; }
  STDMETHODIMP SetContainedObject(BOOL) override { return S_OK; }

 private:
  LONG m_nRef;
  int m_nServer;
};

// Both instances are static, so Release never deletes them; references only move g_nLocks.
class CTransFactory : public IClassFactory {
 public:
  explicit CTransFactory(int nServer) : m_nServer(nServer) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // Static objects: the module's lock count keeps the DLL loaded.
  STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&g_nLocks); }
  STDMETHODIMP_(ULONG) Release() override { return (ULONG)::InterlockedDecrement(&g_nLocks); }
  STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    *ppv = NULL;
    if (pOuter != NULL) return CLASS_E_NOAGGREGATION;
    // Tested before the count, so a scripted "create" failure leaves "Starts" unchanged.
    if (ScriptFails("create")) return CO_E_SERVER_EXEC_FAILURE;
    Count("Starts");
    CTransObject* pObj = new CTransObject(m_nServer);
    HRESULT hr = pObj->QueryInterface(riid, ppv);
    // Drops the creation reference. After a successful QueryInterface the caller holds the only
    // one left; after a failed one this deletes the object and "Live" goes down again.
    pObj->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL bLock) override {
    if (bLock)
      ::InterlockedIncrement(&g_nLocks);
    else
      ::InterlockedDecrement(&g_nLocks);
    return S_OK;
  }

 private:
  int m_nServer;
};

// The position must equal the constructor argument, since DllGetClassObject picks the factory by
// its index in g_transServers.
CTransFactory g_factories[TRANS_SERVER_COUNT] = {CTransFactory(0), CTransFactory(1)};

std::wstring GuidText(const GUID& guid) {
  WCHAR sz[64];
  ::StringFromGUID2(guid, sz, 64);
  return sz;
}

// A NULL pszName writes the key's default value. Missing parent keys are created on the way.
LONG SetKeyText(const std::wstring& key, LPCWSTR pszName, const std::wstring& text) {
  HKEY hKey;
  LONG r = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL);
  if (r != ERROR_SUCCESS) return r;
  r = ::RegSetValueExW(hKey, pszName, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)((text.size() + 1) * 2));
  ::RegCloseKey(hKey);
  return r;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    g_hModule = hInstance;
    ::DisableThreadLibraryCalls(hInstance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == NULL) return E_POINTER;
  *ppv = NULL;
  // The factory's QueryInterface adds the reference that the caller later releases, and answers
  // E_NOINTERFACE for an unsuitable riid.
  for (int i = 0; i < TRANS_SERVER_COUNT; ++i)
    if (rclsid == g_transServers[i].clsid) return g_factories[i].QueryInterface(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return g_nLocks == 0 && g_nLive == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  WCHAR szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(g_hModule, szPath, MAX_PATH);
  // A return value of MAX_PATH means the path was cut off, and a truncated path must not be
  // registered.
  if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;
  for (int i = 0; i < TRANS_SERVER_COUNT; ++i) {
    const TRANS_SERVER_INFO& s = g_transServers[i];
    std::wstring clsid = GuidText(s.clsid), key = L"CLSID\\" + clsid;
    // The chain stops at the first write that fails; keys written before it stay until
    // DllUnregisterServer removes them. ProgID and class id point to each other, so lookups work
    // both ways.
    if (SetKeyText(key, NULL, L"Translation server stand-in") != ERROR_SUCCESS ||
        SetKeyText(key + L"\\InprocServer32", NULL, szPath) != ERROR_SUCCESS ||
        SetKeyText(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment") != ERROR_SUCCESS ||
        SetKeyText(key + L"\\ProgID", NULL, s.pszProgID) != ERROR_SUCCESS ||
        SetKeyText(s.pszProgID, NULL, L"Translation server stand-in") != ERROR_SUCCESS ||
        SetKeyText(std::wstring(s.pszProgID) + L"\\CLSID", NULL, clsid) != ERROR_SUCCESS)
      return SELFREG_E_CLASS;
  }
  return S_OK;
}

// Delete results are ignored, so the call also succeeds when some or all of the keys are absent.
STDAPI DllUnregisterServer() {
  for (int i = 0; i < TRANS_SERVER_COUNT; ++i) {
    const TRANS_SERVER_INFO& s = g_transServers[i];
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(s.clsid)).c_str());
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, s.pszProgID);
  }
  return S_OK;
}
