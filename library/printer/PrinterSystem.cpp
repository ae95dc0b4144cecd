/*
 * Forwards the printer module's calls to Win32 and holds the pointer through which they are
 * reached. Callers ask GetLibPrinterSystem for the installed object at the moment of use, so a
 * swap by SetLibPrinterSystem takes effect with their next call. The registry methods open and
 * close their key within one call, whereas printer handles, information contexts and capability
 * libraries go out to the caller, who gives them back through the matching close, delete or free
 * method. ReadPrinterInfo works on top of the installed object and therefore follows a swap too.
 */
#include "library/printer/PrinterSystem.h"

#include "platform/framework/include/framework.h"
#include <shlobj.h>

#include "platform/common/ProcAddress.h"

namespace {

typedef int(WINAPI* PFN_MYDEVCAPS)(LPCSTR, LPCSTR, WORD, LPSTR, const DEVMODEA*);

class CRealPrinterSystem : public ILibPrinterSystem {
 public:
  BOOL OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) override {
    return ::OpenPrinterA(const_cast<LPSTR>(pszName), phPrinter, NULL);
  }
  BOOL ClosePrinter(HANDLE hPrinter) override { return ::ClosePrinter(hPrinter); }
  BOOL GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) override {
    return ::GetPrinterA(hPrinter, nLevel, pBuffer, cbBuffer, pcbNeeded);
  }
  BOOL SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) override {
    return ::SetPrinterA(hPrinter, nLevel, pBuffer, 0);
  }
  LONG DocumentProperties(HANDLE hPrinter, LPCSTR pszName, DEVMODEA* pOut, const DEVMODEA* pIn, DWORD fMode) override {
    return ::DocumentPropertiesA(NULL, hPrinter, const_cast<LPSTR>(pszName), pOut, const_cast<DEVMODEA*>(pIn), fMode);
  }
  int DeviceCapabilities(LPCSTR pszDevice, LPCSTR pszPort, WORD wCapability, LPSTR pOutput,
                         const DEVMODEA* pDevMode) override {
    return ::DeviceCapabilitiesA(pszDevice, pszPort, wCapability, pOutput, pDevMode);
  }
  BOOL EnumPrinters(DWORD dwFlags, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                    LPDWORD pcReturned) override {
    return ::EnumPrintersA(dwFlags, NULL, nLevel, pBuffer, cbBuffer, pcbNeeded, pcReturned);
  }
  BOOL GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) override {
    DWORD cb = 0;
    return ::GetPrinterDriverDirectoryA(NULL, NULL, 1, (LPBYTE)pszBuffer, cbBuffer, &cb);
  }
  HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) override {
    return ::CreateICA(pszDriver, pszDevice, pszPort, pDevMode);
  }
  BOOL DeleteDC(HDC hDC) override { return ::DeleteDC(hDC); }
  int Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) override {
    return ::Escape(hDC, nEscape, cbIn, pIn, pOut);
  }

  BOOL EnumRegSubKeys(HKEY hRoot, LPCSTR pszPath, BOOL bView64, DWORD nMax, std::vector<std::string>& keys) override {
    keys.clear();
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hRoot, pszPath, 0, KEY_READ | (bView64 ? KEY_WOW64_64KEY : 0), &hKey) != ERROR_SUCCESS)
      return FALSE;
    char name[260];
    for (DWORD i = 0; i < nMax; ++i) {
      // RegEnumKeyEx overwrites this with the length it found, so the full size is set again on
      // every turn; otherwise a short name would leave too little room for the next one.
      DWORD cch = sizeof(name);
      if (::RegEnumKeyExA(hKey, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
      keys.push_back(name);
    }
    ::RegCloseKey(hKey);
    // TRUE means that the path could be opened; a key without subkeys gives TRUE and an empty
    // list.
    return TRUE;
  }
  BOOL ReadRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, BOOL bView64, DWORD* pType,
                    std::vector<BYTE>& data) override {
    data.clear();
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hRoot, pszPath, 0, KEY_READ | (bView64 ? KEY_WOW64_64KEY : 0), &hKey) != ERROR_SUCCESS)
      return FALSE;
    DWORD cb = 0, type = 0;
    // Asks for type and size first with no buffer, then reads into a buffer of that size. An empty
    // value has cb 0, and &data[0] is not formed for it because the vector has no element.
    LONG r = ::RegQueryValueExA(hKey, pszName, NULL, &type, NULL, &cb);
    if (r == ERROR_SUCCESS) {
      data.resize(cb);
      r = ::RegQueryValueExA(hKey, pszName, NULL, &type, cb ? &data[0] : NULL, &cb);
      // Cuts the buffer to the byte count of the second read, in case the value became shorter in
      // between.
      data.resize(cb);
    }
    ::RegCloseKey(hKey);
    if (pType) *pType = type;
    return r == ERROR_SUCCESS;
  }
  BOOL WriteRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nType, const BYTE* pData,
                     DWORD cbData) override {
    HKEY hKey = NULL;
    // Opens the key or creates the missing path, in the process's default registry view; there is
    // no 64-bit switch as in the reading methods.
    if (::RegCreateKeyExA(hRoot, pszPath, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS) return FALSE;
    LONG r = ::RegSetValueExA(hKey, pszName, 0, nType, pData, cbData);
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS;
  }

  void* LoadCapabilityLibrary(LPCSTR pszPath) override { return ::LoadLibraryA(pszPath); }
  BOOL HasCapabilityFunction(void* pLibrary) override {
    return GetProcAs<PFN_MYDEVCAPS>((HMODULE)pLibrary, "MyDeviceCapabilities") != NULL;
  }
  int CallCapabilities(void* pLibrary, LPCSTR pszName, LPCSTR pszPort, WORD wCode, LPSTR pOutput,
                       const DEVMODEA* pDevMode) override {
    // Looked up by name at each call, so no function pointer is kept beyond FreeCapabilityLibrary.
    PFN_MYDEVCAPS pfn = GetProcAs<PFN_MYDEVCAPS>((HMODULE)pLibrary, "MyDeviceCapabilities");
    return pfn ? pfn(pszName, pszPort, wCode, pOutput, pDevMode) : -1;
  }
  void FreeCapabilityLibrary(void* pLibrary) override { ::FreeLibrary((HMODULE)pLibrary); }

  int GetProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nDefault) override {
    CWinApp* pApp = AfxGetApp();
    return pApp ? (int)pApp->GetProfileInt(pszSection, pszEntry, nDefault) : nDefault;
  }
  void WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nValue) override {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt(pszSection, pszEntry, nValue);
  }
  std::string GetSystemProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszDefault) override {
    char buf[512];
    ::GetProfileStringA(pszSection, pszEntry, pszDefault, buf, sizeof(buf));
    return buf;
  }
  std::string GetCommonProgramFiles() override {
    char path[MAX_PATH] = "";
    if (!::SHGetSpecialFolderPathA(NULL, path, CSIDL_PROGRAM_FILES_COMMON, FALSE)) return std::string();
    return path;
  }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  int GetOsKind() override {
    OSVERSIONINFOA vi;
    ZeroMemory(&vi, sizeof(vi));
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (!::GetVersionExA(&vi)) return LIB_OS_OTHER;
    // Tested in this order, version 3.51 gets its own answer, 5.1 gives LIB_OS_NT, and 3.50 falls
    // through to LIB_OS_OTHER.
    if (vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion == 3 && vi.dwMinorVersion == 51)
      return LIB_OS_NT351;
    if (vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return LIB_OS_WIN9X;
    if (vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion >= 4) return LIB_OS_NT;
    return LIB_OS_OTHER;
  }
  BOOL IsNt5OrLater() override {
    OSVERSIONINFOA vi;
    ZeroMemory(&vi, sizeof(vi));
    vi.dwOSVersionInfoSize = sizeof(vi);
    return ::GetVersionExA(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion >= 5;
  }
#pragma GCC diagnostic pop
  BOOL IsWow64() override {
    typedef BOOL(WINAPI * PFN)(HANDLE, PBOOL);
    PFN pfn = GetProcAs<PFN>(::GetModuleHandleA("kernel32"), "IsWow64Process");
    BOOL b = FALSE;
    return pfn && pfn(::GetCurrentProcess(), &b) && b;
  }
};

CRealPrinterSystem g_realSystem;
ILibPrinterSystem* g_pSystem = &g_realSystem;

}  // namespace

ILibPrinterSystem* GetLibPrinterSystem() { return g_pSystem; }

ILibPrinterSystem* SetLibPrinterSystem(ILibPrinterSystem* pSystem) {
  ILibPrinterSystem* pOld = g_pSystem;
  // The object is not owned here: the caller keeps it alive until another is installed, and can
  // pass the returned pointer back to restore the former state. As NULL becomes the real system,
  // g_pSystem is never NULL.
  g_pSystem = pSystem ? pSystem : &g_realSystem;
  return pOld;
}

// Asks for the size with no buffer, then reads into a buffer of that many bytes. Strings in a
// PRINTER_INFO structure are pointers into the same block, so the caller must keep the vector
// alive, and a copy of it would still point into the first one.
std::vector<BYTE> ReadPrinterInfo(HANDLE hPrinter, DWORD nLevel) {
  std::vector<BYTE> buf;
  DWORD cb = 0;
  GetLibPrinterSystem()->GetPrinter(hPrinter, nLevel, NULL, 0, &cb);
  if (cb == 0) return buf;
  buf.resize(cb);
  if (!GetLibPrinterSystem()->GetPrinter(hPrinter, nLevel, &buf[0], cb, &cb)) buf.clear();
  return buf;
}
