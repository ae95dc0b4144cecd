/*
 * Finds out which tape a printer holds by calling functions looked up at run time in an outside
 * DLL. A query goes from the free functions to one static owner, which creates and loads the
 * wrapper on first use, selects the printer and then asks for the tape. The module handle and the
 * opened flag are globals shared by the wrapper and the owner, so the code counts on one wrapper
 * at a time: destroying it unloads the module for the whole process. Load has to come before Open
 * or QueryTape, which otherwise return 0.
 */
#include "editor/printing/TapeInfo.h"

#include <string.h>

#include "editor/printing/PrintingUtil.h"
#include "platform/common/ProcAddress.h"

namespace {

// Process-wide: the library's module, whether it is opened for a printer,
// and the answer of the last query.
HMODULE g_hTapeLibrary = NULL;
BOOL g_bTapeOpened = FALSE;
DWORD g_dwLastTapeCode = 0;

}  // namespace

TapeInfoLibrary::TapeInfoLibrary()
    : m_dwTapeFlags(0),
      m_dwPollTime(3000),
      m_pfnGetWXTapeCode(NULL),
      m_pfnReadStart(NULL),
      m_pfnReadStop(NULL),
      m_pfnInitialize(NULL),
      m_pfnInitializeEx(NULL),
      m_pfnExitWXInfo(NULL),
      m_pfnGetWXInfoOnTime(NULL) {
  m_szPrinter[0] = '\0';
}

TapeInfoLibrary::~TapeInfoLibrary() {
  // The exit function lies inside the module, so it has to run before FreeLibrary.
  if (m_pfnExitWXInfo != NULL) m_pfnExitWXInfo();
  if (g_hTapeLibrary != NULL) ::FreeLibrary(g_hTapeLibrary);
  g_hTapeLibrary = NULL;
  g_bTapeOpened = FALSE;
}

void TapeInfoLibrary::Load(LPCSTR pszPath) {
  m_szPrinter[0] = '\0';
  m_dwPollTime = 3000;
  m_dwTapeFlags = 0;
  m_pfnGetWXTapeCode = NULL;
  m_pfnReadStart = NULL;
  m_pfnReadStop = NULL;
  m_pfnInitialize = NULL;
  m_pfnInitializeEx = NULL;
  m_pfnExitWXInfo = NULL;
  m_pfnGetWXInfoOnTime = NULL;
  // A module that is already loaded is kept and pszPath is then ignored; only the function
  // pointers are looked up again.
  if (g_hTapeLibrary == NULL) {
    char szPath[MAX_PATH];
    if (pszPath != NULL && pszPath[0] != '\0') {
      CopyText(szPath, sizeof(szPath), pszPath);
    } else {
      // By full path from the program's own folder, never by search.
      DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
      // A result of MAX_PATH means that the path was cut off.
      if (n == 0 || n >= MAX_PATH) return;
      char* p = strrchr(szPath, '\\');
      if (p == NULL || (size_t)(p + 1 - szPath) + sizeof("wxmdamm.dll") > sizeof(szPath)) return;
      strcpy(p + 1, "wxmdamm.dll");
    }
    // With this flag the DLL's own dependencies are searched from its folder, which needs a full
    // path here.
    g_hTapeLibrary = ::LoadLibraryExA(szPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  HMODULE h = g_hTapeLibrary;
  if (h == NULL) return;
  m_pfnGetWXTapeCode = GetProcAs<PFN_GETWXTAPECODE>(h, "GetWXTapeCode");
  m_pfnReadStart = GetProcAs<PFN_READSTART>(h, "ReadStart");
  m_pfnReadStop = GetProcAs<PFN_READSTOP>(h, "ReadStop");
  m_pfnInitialize = GetProcAs<PFN_INITIALIZE>(h, "Initialize");
  m_pfnInitializeEx = GetProcAs<PFN_INITIALIZEEX>(h, "InitializeEx");
  m_pfnExitWXInfo = GetProcAs<PFN_EXITWXINFO>(h, "ExitWXInfo");
  m_pfnGetWXInfoOnTime = GetProcAs<PFN_GETWXINFOONTIME>(h, "GetWXInfoOnTime");
}

int TapeInfoLibrary::Open(LPCSTR pszPrinter) {
  g_bTapeOpened = FALSE;
  if (g_hTapeLibrary == NULL || m_pfnInitialize == NULL || m_pfnInitializeEx == NULL || pszPrinter == NULL ||
      pszPrinter[0] == '\0')
    return 0;
  if (!m_pfnInitializeEx(pszPrinter)) return 0;
  CopyText(m_szPrinter, sizeof(m_szPrinter), pszPrinter);
  g_bTapeOpened = TRUE;
  return 1;
}

int TapeInfoLibrary::SelectPrinter(LPCSTR pszPrinter) {
  // The name already held returns 1 without calling the library again.
  if (pszPrinter != NULL && pszPrinter[0] != '\0' && strcmp(pszPrinter, m_szPrinter) == 0) return 1;
  CopyText(m_szPrinter, sizeof(m_szPrinter), pszPrinter);
  if (m_pfnExitWXInfo != NULL) m_pfnExitWXInfo();
  return Open(pszPrinter);
}

DWORD TapeInfoLibrary::QueryTape() {
  if (g_hTapeLibrary == NULL || m_pfnGetWXTapeCode == NULL || m_pfnGetWXInfoOnTime == NULL) return 0;
  DWORD dw1 = 0, dw2 = 0;
  BYTE bFlags = 0, bWidth = 0, bKind = 0;
  if (!m_pfnGetWXInfoOnTime(&dw1, &dw2, &bFlags, &bWidth, &bKind)) return 0;
  m_dwTapeFlags = bFlags;
  // Kind 2 and width 62 give 0x20000 + 62 = 0x2003E.
  return ((DWORD)bKind << 16) + bWidth;
}

CTapeInfoOwner::CTapeInfoOwner() : m_dwTapeFlags(0), m_pLibrary(NULL) { m_szPath[0] = '\0'; }

CTapeInfoOwner::~CTapeInfoOwner() { delete m_pLibrary; }

void CTapeInfoOwner::SetLibraryPath(LPCSTR pszPath) {
  // Deleting the wrapper also unloads the module; otherwise the next Load would keep the old one
  // and never look at the new path.
  delete m_pLibrary;
  m_pLibrary = NULL;
  CopyText(m_szPath, sizeof(m_szPath), pszPath);
}

int CTapeInfoOwner::SelectTapePrinter(LPCSTR pszPrinter) {
  if (m_pLibrary == NULL) {
    m_pLibrary = new TapeInfoLibrary;
    m_pLibrary->Load(m_szPath[0] ? m_szPath : NULL);
  }
  m_pLibrary->SelectPrinter(pszPrinter);
  // The answer comes from the shared state because SelectPrinter returns 1 for an unchanged name
  // without opening anything.
  return (g_hTapeLibrary != NULL && g_bTapeOpened) ? 1 : 0;
}

DWORD CTapeInfoOwner::QueryTapeInfo(LPCSTR pszPrinter) {
  // Cleared before selecting, so a failed selection does not leave the previous printer's code in
  // GetLastTapeCode.
  g_dwLastTapeCode = 0;
  m_dwTapeFlags = 0;
  if (!SelectTapePrinter(pszPrinter)) return 0;
  g_dwLastTapeCode = m_pLibrary->QueryTape();
  m_dwTapeFlags = m_pLibrary->m_dwTapeFlags;
  return g_dwLastTapeCode;
}

CTapeInfoOwner* GetTapeInfoOwner() {
  static CTapeInfoOwner s_owner;
  return &s_owner;
}

int SelectTapePrinter(LPCSTR pszPrinter) { return GetTapeInfoOwner()->SelectTapePrinter(pszPrinter); }

DWORD QueryTapeInfo(LPCSTR pszPrinter) { return GetTapeInfoOwner()->QueryTapeInfo(pszPrinter); }

int IsTapeLibraryReady() { return (g_hTapeLibrary != NULL && g_bTapeOpened) ? 1 : 0; }

DWORD GetLastTapeCode() { return g_dwLastTapeCode; }
