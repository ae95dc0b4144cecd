// The printer driver as the printing code reaches it: the spooler, the
// driver's DEVMODE handling and capabilities, device contexts and their
// escapes, and the printer enumeration. Every call of the printing code goes
// through the installed IPrinterDriverApi, so that tests can put a scripted
// driver in place of the system's; the system's own is installed by default.
//
// The operating-system kind and the WOW64 question are asked through the
// same kind of seam.
#pragma once

#include <windows.h>
#include <winspool.h>

class IPrinterDriverApi {
 public:
  virtual ~IPrinterDriverApi() {}

  virtual BOOL OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) = 0;
  virtual BOOL ClosePrinter(HANDLE hPrinter) = 0;
  virtual BOOL GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) = 0;
  virtual BOOL SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) = 0;
  virtual LONG DocumentProperties(HWND hWnd, HANDLE hPrinter, LPCSTR pszName, DEVMODEA* pOut, const DEVMODEA* pIn,
                                  DWORD fMode) = 0;
  virtual int DeviceCapabilities(LPCSTR pszName, LPCSTR pszPort, WORD wCapability, LPSTR pOutput,
                                 const DEVMODEA* pDevMode) = 0;
  virtual BOOL EnumPrinters(DWORD dwFlags, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                            LPDWORD pcReturned) = 0;
  virtual BOOL GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) = 0;

  virtual HDC CreateDC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) = 0;
  virtual HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) = 0;
  virtual HDC ResetDC(HDC hDC, const DEVMODEA* pDevMode) = 0;
  virtual BOOL DeleteDC(HDC hDC) = 0;
  // Escape with QUERYESCSUPPORT, GETPHYSPAGESIZE or GETPRINTINGOFFSET.
  virtual int Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) = 0;
  virtual int GetDeviceCaps(HDC hDC, int nIndex) = 0;
};

// The driver API in use (the system's unless a test installed another).
IPrinterDriverApi* GetPrinterDriverApi();
// Installs another driver API; NULL goes back to the system's. Answers the
// previous one.
IPrinterDriverApi* SetPrinterDriverApi(IPrinterDriverApi* pApi);

// Operating-system kind, read once: 4 Windows NT 3.51, 1 other systems older
// than 4.0, 2 the Windows 95 family, 3 the Windows NT family, 1 otherwise.
enum { OS_KIND_OLD = 1, OS_KIND_WIN95 = 2, OS_KIND_NT = 3, OS_KIND_NT351 = 4 };
int GetOsKind();
// Windows NT 5 or later (the colour-device question and the common program
// files folder need it).
BOOL IsNt5OrLater();
// Whether the process runs under WOW64 (IsWow64Process looked up in
// "kernel32"); learnt once.
BOOL IsWow64Process32();

// Test hooks: a kind other than 0 replaces the system's answer; -1 for the
// WOW64 flag goes back to the system's answer.
void SetOsKindOverride(int nKind, int nNt5);
void SetWow64Override(int nWow64);
