// A scripted printer driver for tests: installed printers with their driver
// names, DEVMODE (public part and driver-private bytes), papers, resolutions,
// extents and device-context answers. While a CFakePrinterDriver lives it is
// the printing code's driver API; it also writes the driver keys of the
// capability library into the registry and removes them again.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/printing/PrinterDriver.h"

struct FakePaper {
  WORD wId;
  std::string strName;
  POINT size;    // 0.1 mm
  POINT phys;    // GETPHYSPAGESIZE, dots
  POINT offset;  // GETPRINTINGOFFSET, dots
};

struct FakePrinter {
  std::string strName;
  std::string strDriver;
  std::string strPort = "FAKE:";
  DWORD dwAttributes = 0;
  DWORD dwFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                   DM_YRESOLUTION | DM_SCALE;
  std::vector<BYTE> priv;  // driver-private bytes after the public DEVMODE
  DEVMODEA dm;             // the public part of the driver's default
  std::vector<FakePaper> papers;
  std::vector<POINT> resolutions;
  DWORD dwMinExtent = MAKELONG(60, 100);
  DWORD dwMaxExtent = MAKELONG(620, 10000);
  int nOrientation = 90;
  int nCopies = 10;
  int nColorDevice = 0;
  int nPhysOffsetY = 0;
  int nPhysHeight = 0;
  LONG nMergeAnswer = IDOK;  // answer of DocumentProperties with an input DEVMODE
  // Driver corrections: a paper length below this (0.1 mm) is raised to it.
  short nMinPaperLength = 0;
  // What the driver last received.
  std::vector<BYTE> lastIn;
  std::vector<BYTE> lastSetPrinterDevMode;

  FakePrinter();
  FakePrinter(const char* pszName, const char* pszDriver);
};

// A printer of that driver at 300 dpi whose one paper, its default, is the
// 62 mm tape (paper 257, 62 x 100 mm).
FakePrinter TapePrinter62(const char* pszName, const char* pszDriver);

class CFakePrinterDriver : public IPrinterDriverApi {
 public:
  CFakePrinterDriver();
  ~CFakePrinterDriver() override;

  FakePrinter& Add(const FakePrinter& p);
  FakePrinter* Find(const char* pszName);
  // The folder the driver directory answer names ("3" below it holds
  // capability libraries).
  const std::string& DriverDirectory() const { return m_strDir; }
  // Writes the driver key with "Info Dll" (and, when not negative, the
  // "MiniDriver" and "InboxVersion" values); removed with the driver, or
  // given back its earlier values when it existed before.
  void RegisterDriverKey(const char* pszDriver, const char* pszInfoDll, int nMiniDriver = -1, int nInboxVersion = -1,
                         BOOL bWow64Key = FALSE);
  // Copies a built DLL from the test program's folder into the driver
  // directory's "3" folder under another name.
  BOOL CopyLibraryToDriverFolder(const char* pszFrom, const char* pszTo);
  int m_nCreateIC = 0;
  BOOL m_bEmptyLevel5 = FALSE;  // the level-5 enumeration finds nothing
  DWORD m_dwLastPropertiesMode = 0;
  int m_nResetDC = 0;

  BOOL OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) override;
  BOOL ClosePrinter(HANDLE hPrinter) override;
  BOOL GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) override;
  BOOL SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) override;
  LONG DocumentProperties(HWND hWnd, HANDLE hPrinter, LPCSTR pszName, DEVMODEA* pOut, const DEVMODEA* pIn,
                          DWORD fMode) override;
  int DeviceCapabilities(LPCSTR pszName, LPCSTR pszPort, WORD wCapability, LPSTR pOutput,
                         const DEVMODEA* pDevMode) override;
  BOOL EnumPrinters(DWORD dwFlags, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                    LPDWORD pcReturned) override;
  BOOL GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) override;
  HDC CreateDC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) override;
  HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) override;
  HDC ResetDC(HDC hDC, const DEVMODEA* pDevMode) override;
  BOOL DeleteDC(HDC hDC) override;
  int Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) override;
  int GetDeviceCaps(HDC hDC, int nIndex) override;

 private:
  struct Context {
    size_t nPrinter;
    short nPaper;
  };
  std::vector<FakePrinter> m_printers;
  std::vector<Context> m_contexts;
  struct SavedKey {
    std::string strKey;
    REGSAM samView;
    BOOL bExisted;
    std::vector<std::pair<std::string, std::vector<BYTE>>> values;  // name, type byte + data
  };
  std::vector<SavedKey> m_keys;
  std::string m_strDir;
  IPrinterDriverApi* m_pOld;
  FakePrinter* FromHandle(HANDLE h);
  Context* FromDC(HDC h);
};

// A DEVMODE of the given private size with the public part from p.
std::vector<BYTE> MakeDevMode(const DEVMODEA& pub, const std::vector<BYTE>& priv);
// Layout-A private bytes: valid word 30 + 150 x options, options, u32 at 22.
std::vector<BYTE> MakeLayoutA(DWORD dwOptionBits, int nOptions, size_t nSize = 400);
