// A scripted printer system for the printer module's tests: printers with
// their drivers' answers, DEVMODEs and information contexts, a registry, the
// capability libraries (answering by the name they are asked with) and the
// profile. Installed for the lifetime of the object.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "library/printer/PrinterSystem.h"

struct ScriptedPrinter {
  std::string name, driver, port = "LPT1:", server;
  DWORD attributes = 0;
  std::vector<BYTE> devmode;  // public part and driver-private part
  DWORD fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_SCALE;
  std::vector<std::string> paperNames;
  std::vector<WORD> paperIds;
  std::vector<POINT> paperSizes;  // tenths of a millimetre
  std::vector<POINT> resolutions;
  int maxExtent = -1, minExtent = -1, orientation = 0, copies = 1;
  // Escape answers by DEVMODE paper size.
  std::map<int, POINT> physPage, printOffset;
  bool refuseProperties = false;
};

struct ScriptedAnswer {
  int result = -1;
  std::vector<BYTE> data;  // copied out when the caller gives a buffer
};

struct ScriptedCapabilityLibrary {
  bool hasFunction = true;
  // Answers by the name the library is asked with, then by capability code.
  std::map<std::string, std::map<WORD, ScriptedAnswer>> answers;
  void Set(const std::string& name, WORD code, int result, std::vector<BYTE> data = {}) {
    ScriptedAnswer a;
    a.result = result;
    a.data = std::move(data);
    answers[name][code] = a;
  }
};

class CScriptedPrinterSystem : public ILibPrinterSystem {
 public:
  CScriptedPrinterSystem();
  ~CScriptedPrinterSystem() override;

  // A printer with a DEVMODE of the given private size; a label printer also
  // gets its driver key with "Info Dll" = library (when not empty).
  ScriptedPrinter& AddPrinter(const std::string& name, const std::string& driver, int nPrivate = 0);
  void RegisterDriver(const std::string& driver, const std::string& library, const char* company = nullptr);
  ScriptedCapabilityLibrary& Library(const std::string& file) { return m_libraries[file]; }
  ScriptedPrinter* Printer(const std::string& name);
  static DEVMODEA* DevMode(ScriptedPrinter& p) { return (DEVMODEA*)&p.devmode[0]; }

  BOOL OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) override;
  BOOL ClosePrinter(HANDLE hPrinter) override;
  BOOL GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) override;
  BOOL SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) override;
  LONG DocumentProperties(HANDLE hPrinter, LPCSTR pszName, DEVMODEA* pOut, const DEVMODEA* pIn, DWORD fMode) override;
  int DeviceCapabilities(LPCSTR pszDevice, LPCSTR pszPort, WORD wCapability, LPSTR pOutput,
                         const DEVMODEA* pDevMode) override;
  BOOL EnumPrinters(DWORD dwFlags, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                    LPDWORD pcReturned) override;
  BOOL GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) override;
  HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) override;
  BOOL DeleteDC(HDC hDC) override;
  int Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) override;
  BOOL EnumRegSubKeys(HKEY hRoot, LPCSTR pszPath, BOOL bView64, DWORD nMax, std::vector<std::string>& keys) override;
  BOOL ReadRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, BOOL bView64, DWORD* pType,
                    std::vector<BYTE>& data) override;
  BOOL WriteRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nType, const BYTE* pData, DWORD cbData) override;
  void* LoadCapabilityLibrary(LPCSTR pszPath) override;
  BOOL HasCapabilityFunction(void* pLibrary) override;
  int CallCapabilities(void* pLibrary, LPCSTR pszName, LPCSTR pszPort, WORD wCode, LPSTR pOutput,
                       const DEVMODEA* pDevMode) override;
  void FreeCapabilityLibrary(void* pLibrary) override;
  int GetProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nDefault) override;
  void WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nValue) override;
  std::string GetSystemProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszDefault) override;
  std::string GetCommonProgramFiles() override { return "C:\\Common"; }
  int GetOsKind() override { return m_osKind; }
  BOOL IsNt5OrLater() override { return m_osKind == LIB_OS_NT; }
  BOOL IsWow64() override { return m_wow64; }

  // Registry values: root (0 HKLM, 1 HKCU) + "|" + key path -> name -> (type, bytes).
  struct RegValue {
    DWORD type;
    std::vector<BYTE> data;
  };
  std::map<std::string, std::map<std::string, RegValue>> m_registry;
  void SetRegString(HKEY hRoot, const std::string& path, const std::string& name, const std::string& value);
  void SetRegDword(HKEY hRoot, const std::string& path, const std::string& name, DWORD value);

  std::deque<ScriptedPrinter> m_printers;  // references stay valid
  std::map<std::string, ScriptedCapabilityLibrary> m_libraries;
  std::map<std::string, int> m_profile;  // "section|entry"
  std::string m_systemDevice = ",,,";
  int m_osKind = LIB_OS_NT;
  BOOL m_wow64 = FALSE;
  // Level-5 enumeration finds nothing (as on systems without it).
  bool m_level5Empty = false;

  // What the module did.
  std::vector<DWORD> m_enumLevels;
  int m_regEnumCalls = 0;
  int m_libraryLoads = 0, m_libraryFrees = 0;
  int m_openHandles = 0;
  int m_appliedDevModes = 0;  // DocumentProperties with DM_IN_BUFFER
  int m_setPrinterCalls = 0;
  std::vector<std::string> m_askedNames;  // names the capability libraries were asked with

 private:
  std::string Key(HKEY hRoot, const std::string& path) const;
  std::vector<short> m_contexts;  // paper size of each information context
  std::vector<std::string> m_contextPrinter;
  ILibPrinterSystem* m_pOld;
};

// A DEVMODE of a label printer: the public part and nPrivate driver bytes.
std::vector<BYTE> MakeDevMode(const std::string& device, int nPrivate);
// A capability library media record (code 257).
std::vector<BYTE> MakeMediaRecord(WORD id, WORD widthTenths, WORD heightTenths, WORD physWidth, WORD physHeight,
                                  WORD left, WORD top, const char* metric, const char* inch, BYTE copies = 1,
                                  WORD linked = 0);
