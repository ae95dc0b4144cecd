// Which tape is loaded in a printer, asked through the outside
// tape-detection library wxmdamm (loaded by full path from the program's
// own folder). TapeInfoLibrary wraps the library for one printer at a time;
// the owner object creates the wrapper on first use.
#pragma once

#include <windows.h>

#include "platform/wxmdamm/WxMdamm.h"

class TapeInfoLibrary {
 public:
  TapeInfoLibrary();
  ~TapeInfoLibrary();

  // Empties the printer name, poll time 3000, clears flags and pointers and
  // loads "wxmdamm.dll" from the program's folder (or the given full path).
  void Load(LPCSTR pszPath = NULL);
  int Open(LPCSTR pszPrinter);
  int SelectPrinter(LPCSTR pszPrinter);
  // The tape code (kind byte << 16) + width byte, 0 when none was reported.
  DWORD QueryTape();

  DWORD m_dwTapeFlags;
  DWORD m_dwPollTime;
  PFN_GETWXTAPECODE m_pfnGetWXTapeCode;
  PFN_READSTART m_pfnReadStart;
  PFN_READSTOP m_pfnReadStop;
  PFN_INITIALIZE m_pfnInitialize;
  PFN_INITIALIZEEX m_pfnInitializeEx;
  PFN_EXITWXINFO m_pfnExitWXInfo;
  PFN_GETWXINFOONTIME m_pfnGetWXInfoOnTime;
  char m_szPrinter[260];

 private:
  TapeInfoLibrary(const TapeInfoLibrary&);
  TapeInfoLibrary& operator=(const TapeInfoLibrary&);
};

// The owner the application holds: the flags of the last answer and the
// wrapper, created on first use.
class CTapeInfoOwner {
 public:
  CTapeInfoOwner();
  ~CTapeInfoOwner();
  int SelectTapePrinter(LPCSTR pszPrinter);
  DWORD QueryTapeInfo(LPCSTR pszPrinter);
  // Test hook: the library file the wrapper loads (NULL: the program's folder).
  void SetLibraryPath(LPCSTR pszPath);

  DWORD m_dwTapeFlags;
  TapeInfoLibrary* m_pLibrary;  // owned

 private:
  char m_szPath[MAX_PATH];
};

// The process-wide owner and the operations on it.
CTapeInfoOwner* GetTapeInfoOwner();
int SelectTapePrinter(LPCSTR pszPrinter);
DWORD QueryTapeInfo(LPCSTR pszPrinter);
int IsTapeLibraryReady();
// The tape code of the last query (0 when none).
DWORD GetLastTapeCode();
