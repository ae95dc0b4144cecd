// In-process server entry points of the two-dimensional encoder control:
// class factory and self-registration.
#include "platform/qrmaker/QrMakerControl.h"

#include <new>
#include <string>

namespace {

// Set on process attach; without it ModulePath would ask for the host executable's path instead of
// this DLL's.
HINSTANCE g_instance = nullptr;

// Must spell the same id as CLSID_QrMakerControl, or registration would point COM at a class that
// DllGetClassObject refuses.
const wchar_t kClsidKey[] = L"CLSID\\{26AEC825-A641-11D4-9673-00C04FCB6C59}";

class CQrMakerFactory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object: its references only keep the server.
  STDMETHODIMP_(ULONG) AddRef() override {
    InterlockedIncrement(&g_qrmakerLocks);
    // A constant, not a count; COM callers may use the returned value for diagnostics only.
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    InterlockedDecrement(&g_qrmakerLocks);
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The nothrow form turns a failed allocation into E_OUTOFMEMORY rather than an exception
    // crossing the COM boundary.
    CQrMakerControl* obj = new (std::nothrow) CQrMakerControl();
    if (!obj) return E_OUTOFMEMORY;
    const HRESULT hr = obj->QueryInterface(riid, ppv);
    // Drops the creator's reference: after a successful query the count goes 1, 2, 1 and the
    // caller owns the object; after a failed one it goes 1, 0.
    obj->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&g_qrmakerLocks);
    else
      InterlockedDecrement(&g_qrmakerLocks);
    return S_OK;
  }
};

CQrMakerFactory g_factory;

// Owns an open registry key.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() {
    if (m_key) RegCloseKey(m_key);
  }
  // Call once per object, since a second call would overwrite the handle that the destructor
  // closes.
  bool Create(HKEY parent, const std::wstring& path) {
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &m_key,
                           nullptr) == ERROR_SUCCESS;
  }
  // The size is in bytes and includes the terminator: L"0" is stored as (1 + 1) * 2 = 4 bytes. A
  // null name sets the key's default value.
  bool SetString(const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

 private:
  HKEY m_key = nullptr;
};

bool SetKey(const std::wstring& path, const std::wstring& value, const wchar_t* name = nullptr) {
  RegKey key;
  return key.Create(HKEY_CLASSES_ROOT, path) && key.SetString(name, value);
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(g_instance, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    // A result equal to the buffer size means truncation, so the buffer doubles from 260 until the
    // path fits; the last attempt uses 33280 characters.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    // Only process attach is handled, so thread notifications can be switched off.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid != CLSID_QrMakerControl) return CLASS_E_CLASSNOTAVAILABLE;
  // The reference handed out here raises the lock counter, which keeps DllCanUnloadNow at S_FALSE
  // until it is released.
  return g_factory.QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow() { return g_qrmakerLocks == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  const std::wstring base = kClsidKey;
  const DWORD misc = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
                     OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
  bool ok = SetKey(base, L"Two-dimensional symbol encoder control");
  ok = ok && SetKey(base + L"\\InprocServer32", path);
  // Each instance is called on the thread of its own apartment, but instances can live in several
  // apartments, hence the interlocked updates of the shared counter.
  ok = ok && SetKey(base + L"\\InprocServer32", L"Apartment", L"ThreadingModel");
  ok = ok && SetKey(base + L"\\Control", L"");
  ok = ok && SetKey(base + L"\\MiscStatus", L"0");
  // Subkey 1 is DVASPECT_CONTENT and overrides the default 0 above; the flags are written in
  // decimal, as 132241.
  ok = ok && SetKey(base + L"\\MiscStatus\\1", std::to_wstring(misc));
  return ok ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  const LSTATUS st = RegDeleteTreeW(HKEY_CLASSES_ROOT, kClsidKey);
  // A key that is already gone counts as success, so unregistering twice works.
  return st == ERROR_SUCCESS || st == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
