// Wexly_COM42: the in-process COM server Office hosts load as a COM add-in.
// In Outlook it loads the Outlook add-in library MailPlug42 from its own
// folder once the host's start-up is complete and frees it when the host
// begins to shut down; in every other host it stays inert.
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "addins/comaddin/Extensibility.h"

namespace {

// Serves one COM class through the usual DLL exports: DllGetClassObject hands out a class factory,
// and the factory's CreateInstance makes a CComAddin. The host then drives that object.
// OnConnection stores the application object, OnStartupComplete reads its name and loads the
// library for Outlook, and OnBeginShutdown frees the library. DllMain has to set g_hModule first,
// because both the library's path and the registered path are derived from it. The object and lock
// counters are shared by all instances and decide what DllCanUnloadNow answers.
HMODULE g_hModule = NULL;
LONG g_nObjects = 0;            // live add-in objects
LONG g_nLocks = 0;              // IClassFactory::LockServer
IDispatch* g_pLastHost = NULL;  // the last host application (not owned)
// A copy of the handle loaded last by any CComAddin. The object's own m_hMailPlug holds the load
// reference, so nothing is freed through this one.
HMODULE g_hMailPlug = NULL;

const char kName[] = "Office COM Addin";
const char kOutlookAddinKey[] = WEXLY_ADDIN_OUTLOOK_KEY;

// The host kinds by the application's "Name", compared exactly.
int GetHostKind(const char* pszName) {
  // Only kind 4 leads to any action, in OnStartupComplete; 0 means that no row matched. The
  // comparison is case-sensitive, so each spelling of a name needs its own row.
  static const struct {
    const char* name;
    int kind;
  } kHosts[] = {{"Microsoft FrontPage", 1}, {"FrontPage Explorer", 1}, {"Microsoft Word", 2},
                {"Microsoft EXECL", 3},     {"Microsoft OUTLOOK", 4},  {"Outlook", 4},
                {"Microsoft Outlook", 4}};
  for (const auto& h : kHosts)
    if (std::strcmp(pszName, h.name) == 0) return h.kind;
  return 0;
}

// The application's "Name", read late-bound; false when the host does not
// answer it as a string.
bool ReadHostName(IDispatch* pApp, std::string* pName) {
  OLECHAR name[] = L"Name";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  if (FAILED(pApp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  DISPPARAMS none = {NULL, NULL, 0, 0};
  VARIANT v;
  ::VariantInit(&v);
  // Both flags are passed because a late-bound server may implement a readable member as a
  // property or as a method.
  HRESULT hr =
      pApp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &v, NULL, NULL);
  if (FAILED(hr)) return false;
  // The conversion is done in place. When it fails, v still holds its old value and has to be
  // cleared before leaving.
  if (v.vt != VT_BSTR && FAILED(::VariantChangeType(&v, &v, 0, VT_BSTR))) {
    ::VariantClear(&v);
    return false;
  }
  char sz[256] = "";
  // A null BSTR counts as an empty string, so the read still succeeds, with an empty name that
  // matches no host kind.
  if (v.bstrVal != NULL) {
    int n = (int)::SysStringLen(v.bstrVal);
    if (n > 255) n = 255;
    int got = ::WideCharToMultiByte(CP_ACP, 0, v.bstrVal, n, sz, 255, NULL, NULL);
    // If the ANSI text needs more than 255 bytes, the conversion returns 0 and the name becomes
    // empty. For example, 200 characters of two bytes each need 400.
    sz[got > 0 ? got : 0] = '\0';
  }
  ::VariantClear(&v);
  *pName = sz;
  return true;
}

// The folder of this module followed by the file name.
std::string ModuleSibling(const char* pszFile) {
  char sz[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(g_hModule, sz, MAX_PATH);
  std::string path(sz, n < MAX_PATH ? n : 0);
  size_t slash = path.find_last_of('\\');
  // The cut removes the backslash as well, and the return line puts it back: "C:\Apps\a.dll"
  // becomes "C:\Apps" and then "C:\Apps\" plus the file name.
  path = slash == std::string::npos ? std::string() : path.substr(0, slash);
  return path + "\\" + pszFile;
}

// The object the host talks to. It owns a reference on the application between connection and
// disconnection, and one load reference on the library while that runs.
class CComAddin : public IDTExtensibility2 {
 public:
  CComAddin() { ::InterlockedIncrement(&g_nObjects); }
  virtual ~CComAddin() {
    // Covers an object that is let go without OnDisconnection, which would have released the
    // application and cleared the pointer.
    if (m_pApplication != NULL) m_pApplication->Release();
    ::InterlockedDecrement(&g_nObjects);
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    // The three interfaces form one inheritance chain, so a single pointer serves them all.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IDTExtensibility2) {
      *ppv = static_cast<IDTExtensibility2*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because m_nRef no longer exists once the object has deleted
    // itself.
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return (ULONG)n;
  }

  // The IDispatch half is a stub: type information and name lookups are refused, and Invoke
  // reports success without doing anything. The notifications are reached through the vtable.
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_FAIL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_FAIL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_FAIL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }

  STDMETHODIMP OnConnection(IDispatch* pApplication, ext_ConnectMode mode, IDispatch*, SAFEARRAY** custom) override {
    if (pApplication == NULL) return E_POINTER;
    // The new reference is taken before the old one is released, so connecting again with the same
    // application cannot drop its last reference in between.
    pApplication->AddRef();
    if (m_pApplication != NULL) m_pApplication->Release();
    m_pApplication = pApplication;
    // Connected after the host's start-up: the host will not report its
    // completion, so the add-in does that step now.
    if (mode != ext_cm_Startup) OnStartupComplete(custom);
    return S_OK;
  }

  STDMETHODIMP OnDisconnection(ext_DisconnectMode mode, SAFEARRAY** custom) override {
    // At host shutdown the host sends OnBeginShutdown itself; for any other disconnection it is
    // called here. The library goes first, while the application object is still held.
    if (mode != ext_dm_HostShutdown) OnBeginShutdown(custom);
    if (m_pApplication != NULL) {
      m_pApplication->Release();
      m_pApplication = NULL;
    }
    return S_OK;
  }

  STDMETHODIMP OnAddInsUpdate(SAFEARRAY**) override { return S_OK; }

  STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override {
    if (m_pApplication == NULL) return E_POINTER;
    g_pLastHost = m_pApplication;
    std::string name;
    // S_FALSE marks a host whose name cannot be read. A host that is read but is not Outlook gets
    // S_OK.
    if (!ReadHostName(m_pApplication, &name)) return S_FALSE;
    if (GetHostKind(name.c_str()) != 4) return S_OK;
    if (m_hMailPlug != NULL) return S_OK;  // already running in this host
    std::string path = ModuleSibling("MailPlug42.dll");
    HMODULE h = ::LoadLibraryA(path.c_str());
    if (h == NULL) {
      ::MessageBoxA(NULL, path.c_str(), "error", MB_OK);
      return S_OK;
    }
    // Stored before the entry point is looked up, so that OnBeginShutdown also frees a library
    // that lacks the entry.
    m_hMailPlug = g_hMailPlug = h;
    auto pfn = reinterpret_cast<PFN_OUTLINITIALIZE>(::GetProcAddress(h, "OutLInitialize"));
    if (pfn == NULL)
      ::MessageBoxA(NULL, "OutLook initlialize error in COM", "error", MB_OK);
    else
      pfn(custom, m_pApplication);
    return S_OK;
  }

  STDMETHODIMP OnBeginShutdown(SAFEARRAY**) override {
    // Clearing the handle makes a second call harmless, as when OnDisconnection follows a shutdown
    // notice that has already freed the library.
    if (m_hMailPlug != NULL) {
      ::FreeLibrary(m_hMailPlug);
      if (g_hMailPlug == m_hMailPlug) g_hMailPlug = NULL;
      m_hMailPlug = NULL;
    }
    return S_OK;
  }

 private:
  // Starts at 1, the creator's own reference, which CreateInstance gives up after its query.
  LONG m_nRef = 1;
  IDispatch* m_pApplication = NULL;
  HMODULE m_hMailPlug = NULL;
};

class CAddinClassFactory final : public IClassFactory {
 public:
  virtual ~CAddinClassFactory() = default;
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
  STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return (ULONG)n;
  }
  STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    *ppv = NULL;
    if (pOuter != NULL) return CLASS_E_NOAGGREGATION;
    CComAddin* p = new (std::nothrow) CComAddin;
    if (p == NULL) return E_OUTOFMEMORY;
    // A successful query raises the count from 1 to 2 and the Release below brings it back to 1. A
    // failed one leaves 1, and the Release deletes the object.
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();  // the query's reference keeps it, or it goes now
    return hr;
  }
  STDMETHODIMP LockServer(BOOL fLock) override {
    if (fLock)
      ::InterlockedIncrement(&g_nLocks);
    else
      ::InterlockedDecrement(&g_nLocks);
    return S_OK;
  }

 private:
  // Starts at 0, unlike the add-in object: the query in DllGetClassObject takes the first
  // reference.
  LONG m_nRef = 0;
};

// A key's value as a string with its terminating zero.
void SetString(HKEY hRoot, const char* pszKey, const char* pszValue, const char* pszData) {
  HKEY h;
  // Opens the key or creates it if absent; when neither works, nothing is written. A null pszValue
  // addresses the key's default value.
  if (::RegCreateKeyExA(hRoot, pszKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL) != ERROR_SUCCESS) return;
  ::RegSetValueExA(h, pszValue, 0, REG_SZ, (const BYTE*)pszData, (DWORD)std::strlen(pszData) + 1);
  ::RegCloseKey(h);
}

void SetDword(HKEY hRoot, const char* pszKey, const char* pszValue, DWORD dw) {
  HKEY h;
  if (::RegCreateKeyExA(hRoot, pszKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL) != ERROR_SUCCESS) return;
  ::RegSetValueExA(h, pszValue, 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
  ::RegCloseKey(h);
}

// Deletes a key with all its subkeys: the first subkey's tree again and
// again until none is left, then the key itself.
LONG DeleteKeyTree(HKEY hRoot, const char* pszSubKey) {
  HKEY h;
  LONG rc = ::RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_ALL_ACCESS, &h);
  if (rc != ERROR_SUCCESS) return rc;
  for (;;) {
    char sz[256];
    DWORD cch = sizeof(sz);
    // The index stays 0 because each deletion moves the remaining subkeys down. Key names have at
    // most 255 characters, so the buffer holds any of them.
    rc = ::RegEnumKeyExA(h, 0, sz, &cch, NULL, NULL, NULL, NULL);
    if (rc != ERROR_SUCCESS) break;
    rc = DeleteKeyTree(h, sz);
    // Going on after a failure would return the same first subkey forever.
    if (rc != ERROR_SUCCESS) {
      ::RegCloseKey(h);
      return rc;
    }
  }
  ::RegCloseKey(h);
  return ::RegDeleteKeyA(hRoot, pszSubKey);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    // With a null module, GetModuleFileNameA would give the path of the host's executable instead
    // of this DLL's.
    g_hModule = hInstance;
    ::DisableThreadLibraryCalls(hInstance);
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return (g_nObjects > 0 || g_nLocks > 0) ? S_FALSE : S_OK; }

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  *ppv = NULL;
  if (rclsid != CLSID_WexlyComAddin) return CLASS_E_CLASSNOTAVAILABLE;
  CAddinClassFactory* p = new (std::nothrow) CAddinClassFactory;
  if (p == NULL) return E_OUTOFMEMORY;
  HRESULT hr = p->QueryInterface(riid, ppv);
  // The count is still 0 after a failed query, so the factory is deleted directly; Release would
  // take it to -1 and delete nothing.
  if (FAILED(hr)) delete p;
  return hr;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  char szPath[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(g_hModule, szPath, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, and a cut path must not be registered.
  if (n == 0 || n >= MAX_PATH) return E_FAIL;
  const char* clsidKey = "CLSID\\" WEXLY_ADDIN_CLSID_TEXT;
  SetString(HKEY_CLASSES_ROOT, clsidKey, NULL, kName);
  SetString(HKEY_CLASSES_ROOT, "CLSID\\" WEXLY_ADDIN_CLSID_TEXT "\\InprocServer32", NULL, szPath);
  SetString(HKEY_CLASSES_ROOT, "CLSID\\" WEXLY_ADDIN_CLSID_TEXT "\\ProgID", NULL, WEXLY_ADDIN_PROGID);
  // Outlook's add-in key ends in the ProgID, the ProgID leads to the CLSID, and InprocServer32
  // under the CLSID gives this DLL's path. All the links must agree.
  SetString(HKEY_CLASSES_ROOT, WEXLY_ADDIN_PROGID, NULL, kName);
  SetString(HKEY_CLASSES_ROOT, WEXLY_ADDIN_PROGID "\\CLSID", NULL, WEXLY_ADDIN_CLSID_TEXT);
  SetDword(HKEY_LOCAL_MACHINE, kOutlookAddinKey, "LoadBehavior", 3);
  SetDword(HKEY_LOCAL_MACHINE, kOutlookAddinKey, "CommandLineSafe", 0);
  SetString(HKEY_LOCAL_MACHINE, kOutlookAddinKey, "FriendlyName", kName);
  SetString(HKEY_LOCAL_MACHINE, kOutlookAddinKey, "Description", kName);
  return S_OK;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  // The results are not looked at, so a key that is already gone does not keep the others from
  // being deleted.
  DeleteKeyTree(HKEY_CLASSES_ROOT, "CLSID\\" WEXLY_ADDIN_CLSID_TEXT);
  DeleteKeyTree(HKEY_CLASSES_ROOT, WEXLY_ADDIN_PROGID);
  DeleteKeyTree(HKEY_LOCAL_MACHINE, kOutlookAddinKey);
  return S_OK;
}
