/*
 * Forwards printer calls to the ANSI spooler and GDI functions of Windows and answers which kind
 * of Windows is running. Callers fetch the current driver object through GetPrinterDriverApi, so a
 * replacement takes effect at the next fetch. The system queries look at their override variable
 * first and ask Windows when none is set. Driver pointer, overrides and cached answers are
 * process-wide, so a test that changes them has to put them back.
 */
#include "editor/printing/PrinterDriver.h"

#include "platform/common/ProcAddress.h"

namespace {

// The system's spooler and GDI.
class CSystemPrinterDriver : public IPrinterDriverApi {
 public:
  BOOL OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) override {
    return ::OpenPrinterA(const_cast<LPSTR>(pszName), phPrinter, NULL);
  }
  BOOL ClosePrinter(HANDLE hPrinter) override { return ::ClosePrinter(hPrinter); }
  BOOL GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) override {
    return ::GetPrinterA(hPrinter, nLevel, pBuffer, cbBuffer, pcbNeeded);
  }
  BOOL SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) override {
    // The command argument is fixed to 0, so this call changes printer settings and does not
    // pause, resume or purge the queue.
    return ::SetPrinterA(hPrinter, nLevel, pBuffer, 0);
  }
  LONG DocumentProperties(HWND hWnd, HANDLE hPrinter, LPCSTR pszName, DEVMODEA* pOut, const DEVMODEA* pIn,
                          DWORD fMode) override {
    return ::DocumentPropertiesA(hWnd, hPrinter, const_cast<LPSTR>(pszName), pOut, const_cast<DEVMODEA*>(pIn), fMode);
  }
  int DeviceCapabilities(LPCSTR pszName, LPCSTR pszPort, WORD wCapability, LPSTR pOutput,
                         const DEVMODEA* pDevMode) override {
    return ::DeviceCapabilitiesA(pszName, pszPort, wCapability, pOutput, pDevMode);
  }
  BOOL EnumPrinters(DWORD dwFlags, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                    LPDWORD pcReturned) override {
    return ::EnumPrintersA(dwFlags, NULL, nLevel, pBuffer, cbBuffer, pcbNeeded, pcReturned);
  }
  BOOL GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) override {
    // Windows insists on a place for the needed size. It is dropped here, so a buffer that is too
    // small shows up just as FALSE.
    DWORD cb = 0;
    return ::GetPrinterDriverDirectoryA(NULL, NULL, 1, (LPBYTE)pszBuffer, cbBuffer, &cb);
  }
  HDC CreateDC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) override {
    return ::CreateDCA(pszDriver, pszDevice, pszPort, pDevMode);
  }
  HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) override {
    return ::CreateICA(pszDriver, pszDevice, pszPort, pDevMode);
  }
  HDC ResetDC(HDC hDC, const DEVMODEA* pDevMode) override { return ::ResetDCA(hDC, pDevMode); }
  BOOL DeleteDC(HDC hDC) override { return ::DeleteDC(hDC); }
  int Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) override {
    return ::Escape(hDC, nEscape, cbIn, pIn, pOut);
  }
  int GetDeviceCaps(HDC hDC, int nIndex) override { return ::GetDeviceCaps(hDC, nIndex); }
};

CSystemPrinterDriver g_systemDriver;
// Not owned: an installed replacement must outlive its use, and nothing here deletes it.
IPrinterDriverApi* g_pDriver = &g_systemDriver;

// 0 means no override here, because the kinds start at 1. The two flags below use -1 instead,
// because 0 is a real answer for them.
int g_nOsKindOverride = 0;
int g_nNt5Override = -1;
int g_nWow64Override = -1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The order of the tests matters: NT 3.51 is also below version 4, so it has to be picked out
// first. Version 4.0 of the Windows 95 platform gives 2, version 5.1 of the NT platform gives 3
// and sets the NT 5 flag. If the version call fails, the zeroed structure gives major version 0
// and so OS_KIND_OLD.
void ReadOsVersion(int* pnKind, BOOL* pbNt5) {
  OSVERSIONINFOA vi;
  ZeroMemory(&vi, sizeof(vi));
  vi.dwOSVersionInfoSize = sizeof(vi);
  ::GetVersionExA(&vi);
  int nKind = 1;
  if (vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion == 3 && vi.dwMinorVersion == 51)
    nKind = OS_KIND_NT351;
  else if (vi.dwMajorVersion < 4)
    nKind = OS_KIND_OLD;
  else if (vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
    nKind = OS_KIND_WIN95;
  else if (vi.dwPlatformId == VER_PLATFORM_WIN32_NT)
    nKind = OS_KIND_NT;
  *pnKind = nKind;
  *pbNt5 = vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion >= 5;
}
#pragma GCC diagnostic pop

}  // namespace

IPrinterDriverApi* GetPrinterDriverApi() { return g_pDriver; }

IPrinterDriverApi* SetPrinterDriverApi(IPrinterDriverApi* pApi) {
  IPrinterDriverApi* pOld = g_pDriver;
  g_pDriver = pApi != NULL ? pApi : &g_systemDriver;
  return pOld;
}

int GetOsKind() {
  if (g_nOsKindOverride != 0) return g_nOsKindOverride;
  static int s_nKind = 0;
  static BOOL s_bNt5 = FALSE;
  // 0 marks "not read yet", which works because ReadOsVersion never answers 0.
  if (s_nKind == 0) ReadOsVersion(&s_nKind, &s_bNt5);
  return s_nKind;
}

BOOL IsNt5OrLater() {
  if (g_nNt5Override >= 0) return g_nNt5Override != 0;
  int nKind = 0;
  BOOL bNt5 = FALSE;
  ReadOsVersion(&nKind, &bNt5);
  return bNt5;
}

BOOL IsWow64Process32() {
  if (g_nWow64Override >= 0) return g_nWow64Override != 0;
  static int s_nWow64 = -1;
  if (s_nWow64 < 0) {
    typedef BOOL(WINAPI * PFN_ISWOW64PROCESS)(HANDLE, PBOOL);
    BOOL bWow64 = FALSE;
    HMODULE hKernel = ::GetModuleHandleA("kernel32");
    // Looked up by name because older systems do not export it, and a direct import would keep the
    // program from loading there. A missing or failing function counts as not WOW64.
    PFN_ISWOW64PROCESS pfn = hKernel ? GetProcAs<PFN_ISWOW64PROCESS>(hKernel, "IsWow64Process") : NULL;
    if (pfn != NULL && !pfn(::GetCurrentProcess(), &bWow64)) bWow64 = FALSE;
    s_nWow64 = bWow64 ? 1 : 0;
  }
  return s_nWow64 != 0;
}

void SetOsKindOverride(int nKind, int nNt5) {
  g_nOsKindOverride = nKind;
  g_nNt5Override = nNt5;
}

void SetWow64Override(int nWow64) { g_nWow64Override = nWow64; }
