// The printer system as the library program's printer module reaches it: the
// spooler, the driver's DEVMODE handling and capabilities, information
// contexts and their escapes, the driver registry keys, the printer drivers'
// capability libraries and the profile values the module reads. Every such
// call of the module goes through the installed ILibPrinterSystem, so that
// tests put a scripted printer system in place of the real one.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

class ILibPrinterSystem {
 public:
  virtual ~ILibPrinterSystem() {}

  // Spooler and driver.
  virtual BOOL OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) = 0;
  virtual BOOL ClosePrinter(HANDLE hPrinter) = 0;
  virtual BOOL GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) = 0;
  virtual BOOL SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) = 0;
  virtual LONG DocumentProperties(HANDLE hPrinter, LPCSTR pszName, DEVMODEA* pOut, const DEVMODEA* pIn,
                                  DWORD fMode) = 0;
  virtual int DeviceCapabilities(LPCSTR pszDevice, LPCSTR pszPort, WORD wCapability, LPSTR pOutput,
                                 const DEVMODEA* pDevMode) = 0;
  // Local printers (PRINTER_ENUM_LOCAL) or connections (PRINTER_ENUM_CONNECTIONS).
  virtual BOOL EnumPrinters(DWORD dwFlags, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                            LPDWORD pcReturned) = 0;
  virtual BOOL GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) = 0;
  virtual HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) = 0;
  virtual BOOL DeleteDC(HDC hDC) = 0;
  virtual int Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) = 0;

  // Registry. bView64 reads the 64-bit view (KEY_WOW64_64KEY).
  virtual BOOL EnumRegSubKeys(HKEY hRoot, LPCSTR pszPath, BOOL bView64, DWORD nMax, std::vector<std::string>& keys) = 0;
  virtual BOOL ReadRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, BOOL bView64, DWORD* pType,
                            std::vector<BYTE>& data) = 0;
  virtual BOOL WriteRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nType, const BYTE* pData,
                             DWORD cbData) = 0;

  // A driver's capability library and its MyDeviceCapabilities. Answers -1
  // when the library lacks the function.
  virtual void* LoadCapabilityLibrary(LPCSTR pszPath) = 0;
  virtual BOOL HasCapabilityFunction(void* pLibrary) = 0;
  virtual int CallCapabilities(void* pLibrary, LPCSTR pszName, LPCSTR pszPort, WORD wCode, LPSTR pOutput,
                               const DEVMODEA* pDevMode) = 0;
  virtual void FreeCapabilityLibrary(void* pLibrary) = 0;

  // The program's profile and the system profile ("windows" "device").
  virtual int GetProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nDefault) = 0;
  virtual void WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nValue) = 0;
  virtual std::string GetSystemProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszDefault) = 0;
  // The common program files folder (empty when unknown).
  virtual std::string GetCommonProgramFiles() = 0;

  // 1 other, 2 Windows 9x, 3 NT family, 4 NT 3.51.
  virtual int GetOsKind() = 0;
  virtual BOOL IsNt5OrLater() = 0;
  virtual BOOL IsWow64() = 0;
};

enum { LIB_OS_OTHER = 1, LIB_OS_WIN9X = 2, LIB_OS_NT = 3, LIB_OS_NT351 = 4 };

// The printer system in use (the real one unless a test installed another).
ILibPrinterSystem* GetLibPrinterSystem();
// Installs another printer system; NULL goes back to the real one. Answers the
// previous one.
ILibPrinterSystem* SetLibPrinterSystem(ILibPrinterSystem* pSystem);

// An opened printer that is closed through the printer system.
class CLibPrinterHandle {
 public:
  CLibPrinterHandle() : m_h(NULL) {}
  ~CLibPrinterHandle() { Close(); }
  CLibPrinterHandle(const CLibPrinterHandle&) = delete;
  CLibPrinterHandle& operator=(const CLibPrinterHandle&) = delete;
  BOOL Open(LPCSTR pszName) {
    Close();
    return GetLibPrinterSystem()->OpenPrinter(pszName, &m_h) && m_h != NULL;
  }
  void Close() {
    if (m_h) GetLibPrinterSystem()->ClosePrinter(m_h);
    m_h = NULL;
  }
  HANDLE Get() const { return m_h; }

 private:
  HANDLE m_h;
};

// A loaded capability library, freed through the printer system.
class CCapabilityLibrary {
 public:
  CCapabilityLibrary() : m_p(NULL) {}
  ~CCapabilityLibrary() { Free(); }
  CCapabilityLibrary(const CCapabilityLibrary&) = delete;
  CCapabilityLibrary& operator=(const CCapabilityLibrary&) = delete;
  void Attach(void* p) {
    Free();
    m_p = p;
  }
  void Free() {
    if (m_p) GetLibPrinterSystem()->FreeCapabilityLibrary(m_p);
    m_p = NULL;
  }
  void* Get() const { return m_p; }
  BOOL HasFunction() const { return m_p && GetLibPrinterSystem()->HasCapabilityFunction(m_p); }
  int Ask(LPCSTR pszName, LPCSTR pszPort, WORD wCode, LPVOID pOut, const DEVMODEA* pDevMode) const {
    return GetLibPrinterSystem()->CallCapabilities(m_p, pszName, pszPort, wCode, (LPSTR)pOut, pDevMode);
  }

 private:
  void* m_p;
};

// Level-2 information of an opened printer (empty when it cannot be read).
std::vector<BYTE> ReadPrinterInfo(HANDLE hPrinter, DWORD nLevel);
