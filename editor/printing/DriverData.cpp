// The capability library binding of a printer record and the driver-private
// data inside its DEVMODE.
#include "editor/printing/DriverData.h"

#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrintingUtil.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

namespace {

// Default company name in the registry path, used when the application sets no registry key of its
// own and as the second place to look when its own key does not hold the driver.
const char kDefaultCompany[] = "Dorvane Industries, Ltd.";
// Exactly ten characters. FindSignature compares ten bytes without the terminating zero, so a
// change of length must be carried into its constants.
const char kSignature[] = "DorvaneWXM";

// Three-letter starts of other makers' driver names: their printers are
// never label printers of this program. Invented placeholders; any list of
// other makers' prefixes serves.
const char* const kOtherMakers[] = {"Qux", "Zeb", "Vyr", "Kol", "Fen", "Wuj", "Yar"};

// Enumerates the subkeys of hKey (at most nMax) for an exact name.
BOOL HasSubkeyExact(HKEY hKey, LPCSTR pszName, DWORD nMax) {
  // Opening a registry key ignores case, so the names are enumerated and compared with strcmp to
  // get an exact match. An entry that cannot be read is skipped, and nMax bounds the loop even if
  // errors keep coming.
  char sz[256];
  for (DWORD i = 0; i < nMax; i++) {
    DWORD cch = sizeof(sz);
    LONG r = ::RegEnumKeyExA(hKey, i, sz, &cch, NULL, NULL, NULL, NULL);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) continue;
    if (strcmp(sz, pszName) == 0) return TRUE;
  }
  return FALSE;
}

// Searches one registry view, chosen by samExtra. The result is 0 when no library is registered
// for driver d, 1 when a file name was found, and 2 when that library also loads and reports model
// flag 0x40000. The name is left in pszDll for both 1 and 2.
int FindDriverInfoDllIn(LPCSTR d, LPSTR pszDll, size_t nSize, REGSAM samExtra) {
  HKEY hSoftware = NULL;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ | samExtra, &hSoftware) != ERROR_SUCCESS) return 0;
  char szCompany[260];
  GetDriverCompanyKey(szCompany, sizeof(szCompany));
  char szUsed[260] = "";
  char szKey[1024];
  // The application's own company key wins, but only if it really lists this driver. Otherwise
  // szUsed stays empty and the default company is tried below.
  if (strcmp(szCompany, kDefaultCompany) != 0 && HasSubkeyExact(hSoftware, szCompany, 3000)) {
    HKEY hDrivers = NULL;
    snprintf(szKey, sizeof(szKey), "%s\\%s\\%s\\%s", szCompany, "Wexly", "Driver", "3.0");
    if (::RegOpenKeyExA(hSoftware, szKey, 0, KEY_READ | samExtra, &hDrivers) == ERROR_SUCCESS) {
      if (HasSubkeyExact(hDrivers, d, 300)) CopyText(szUsed, sizeof(szUsed), szCompany);
      ::RegCloseKey(hDrivers);
    }
  }
  if (szUsed[0] == '\0' && HasSubkeyExact(hSoftware, kDefaultCompany, 3000)) {
    HKEY hDrivers = NULL;
    snprintf(szKey, sizeof(szKey), "%s\\%s\\%s\\%s", kDefaultCompany, "Wexly", "Driver", "3.0");
    if (::RegOpenKeyExA(hSoftware, szKey, 0, KEY_READ | samExtra, &hDrivers) == ERROR_SUCCESS) {
      if (HasSubkeyExact(hDrivers, d, 300)) CopyText(szUsed, sizeof(szUsed), kDefaultCompany);
      ::RegCloseKey(hDrivers);
    }
  }
  int nAnswer = 0;
  if (szUsed[0] != '\0') {
    HKEY hDriver = NULL;
    snprintf(szKey, sizeof(szKey), "%s\\%s\\%s\\%s\\%s", szUsed, "Wexly", "Driver", "3.0", d);
    if (::RegOpenKeyExA(hSoftware, szKey, 0, KEY_READ | samExtra, &hDriver) == ERROR_SUCCESS) {
      if (ReadRegText(hDriver, "Info Dll", pszDll, (DWORD)nSize) && pszDll[0] != '\0') {
        // A registered name is enough for 1. A library that fails to load or lacks the procedure
        // does not take that answer back.
        nAnswer = 1;
        HMODULE hLib = LoadDriverInfoDll(pszDll);
        if (hLib != NULL) {
          PFN_MYDEVICECAPABILITIES pfn = GetProcAs<PFN_MYDEVICECAPABILITIES>(hLib, DVWXMIF_PROC_NAME);
          if (pfn != NULL) {
            int n = pfn(d, "", DVCAP_MODEL_FLAGS, NULL, NULL);
            // The test for -1 must come first: as a failure value it has all bits set and would
            // otherwise pass the 0x40000 test.
            if (n != -1 && (n & 0x40000)) nAnswer = 2;
          }
          ::FreeLibrary(hLib);
        }
      }
      ::RegCloseKey(hDriver);
    }
  }
  ::RegCloseKey(hSoftware);
  return nAnswer;
}

// The later of the last backslash and the last slash ends the folder part, so "a\b/c.dll" gives
// "c.dll". The result points into the argument and lives only as long as it does.
LPCSTR FileNamePart(LPCSTR psz) {
  LPCSTR p = strrchr(psz, '\\');
  LPCSTR q = strrchr(psz, '/');
  if (q != NULL && (p == NULL || q > p)) p = q;
  return p ? p + 1 : psz;
}

}  // namespace

void GetDriverCompanyKey(LPSTR pszBuffer, size_t nSize) {
  CWinApp* pApp = AfxGetApp();
  LPCSTR psz = pApp != NULL ? pApp->m_pszRegistryKey : NULL;
  CopyText(pszBuffer, nSize, (psz != NULL && psz[0] != '\0') ? psz : kDefaultCompany);
}

// Compares the first three letters with regard to case. A null name counts as not being another
// maker's.
BOOL IsOtherMakersDriver(LPCSTR pszDriver) {
  if (pszDriver == NULL) return FALSE;
  for (size_t i = 0; i < sizeof(kOtherMakers) / sizeof(kOtherMakers[0]); i++)
    if (strncmp(pszDriver, kOtherMakers[i], 3) == 0) return TRUE;
  return FALSE;
}

// Empties pszDll before any check, so a caller that passes a buffer finds an empty string after an
// early return. The codes are those of FindDriverInfoDllIn. The 64-bit registry view is searched
// only when the normal view gave 0 and IsWow64Process32 reports true.
int FindDriverInfoDll(LPCSTR pszDriver, LPSTR pszDll, size_t nSize) {
  if (pszDll != NULL && nSize > 0) pszDll[0] = '\0';
  if (pszDriver == NULL || pszDriver[0] == '\0' || pszDll == NULL || nSize < 2) return 0;
  if (IsOtherMakersDriver(pszDriver)) return 0;
  int n = FindDriverInfoDllIn(pszDriver, pszDll, nSize, 0);
  if (n == 0 && IsWow64Process32()) n = FindDriverInfoDllIn(pszDriver, pszDll, nSize, KEY_WOW64_64KEY);
  return n;
}

// Tries the printer driver directory, then the common program files folder, then the plain name,
// and stops at the first library that loads. The caller owns the handle and must free it.
HMODULE LoadDriverInfoDll(LPCSTR pszFile) {
  if (pszFile == NULL || pszFile[0] == '\0') return NULL;
  size_t nLen = strlen(pszFile);
  // Keeps the unsigned subtractions below from wrapping: 256 - nLen stays at least 27 and 235 -
  // nLen at least 6.
  if (nLen >= 230) return NULL;
  char szPath[MAX_PATH];
  HMODULE h = NULL;
  char szDir[256];
  // The size passed leaves room for the file name. A directory of at most 255 - nLen characters,
  // the three of "\3\" and the name make 258, which fits MAX_PATH with its terminator.
  if (GetPrinterDriverApi()->GetPrinterDriverDirectory(szDir, (DWORD)(256 - nLen))) {
    szDir[sizeof(szDir) - 1] = '\0';
    snprintf(szPath, sizeof(szPath), "%s\\3\\%s", szDir, pszFile);
    h = ::LoadLibraryExA(szPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  if (h == NULL && IsNt5OrLater()) {
    char szCommon[MAX_PATH] = "";
    if (SUCCEEDED(::SHGetFolderPathA(NULL, CSIDL_PROGRAM_FILES_COMMON, NULL, 0, szCommon)) && szCommon[0] != '\0' &&
        strlen(szCommon) < 235 - nLen) {
      snprintf(szPath, sizeof(szPath), "%s\\Dorvane\\Wexly Editor\\%s", szCommon, pszFile);
      h = ::LoadLibraryExA(szPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
  }
  if (h == NULL) {
    // The plain name: only the program's own folder and the system folder,
    // never the current folder or PATH.
    h = ::LoadLibraryExA(pszFile, NULL, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  return h;
}

// Empties the output first, so it holds no stale name on failure. Once the printer is open, every
// path runs through ClosePrinter.
BOOL GetPrinterDriverName(LPCSTR pszPrinter, LPSTR pszDriver, size_t nSize) {
  CopyText(pszDriver, nSize, "");
  IPrinterDriverApi* d = GetPrinterDriverApi();
  HANDLE hPrinter = NULL;
  if (pszPrinter == NULL || !d->OpenPrinter(pszPrinter, &hPrinter) || hPrinter == NULL) return FALSE;
  BOOL bOk = FALSE;
  DWORD cb = 0;
  // The call without a buffer only asks for the needed size in cb. If it leaves cb at 0, the size
  // test below fails and the method returns FALSE.
  d->GetPrinter(hPrinter, 2, NULL, 0, &cb);
  if (cb >= sizeof(PRINTER_INFO_2A)) {
    std::vector<BYTE> buf(cb);
    if (d->GetPrinter(hPrinter, 2, buf.data(), cb, &cb)) {
      // pDriverName points into buf, so the text has to be copied before buf goes out of scope.
      CopyText(pszDriver, nSize, ((PRINTER_INFO_2A*)buf.data())->pDriverName);
      bOk = TRUE;
    }
  }
  d->ClosePrinter(hPrinter);
  return bOk;
}

// Goes from printer name to driver name to registered library and passes on the 0, 1 or 2 of
// FindDriverInfoDll. A printer that cannot be opened gives 0 and an empty pszDll.
int PrinterInfoDllKind(LPCSTR pszPrinter, LPSTR pszDll, size_t nSize) {
  CopyText(pszDll, nSize, "");
  char szDriver[260];
  if (!GetPrinterDriverName(pszPrinter, szDriver, sizeof(szDriver))) return 0;
  if (IsOtherMakersDriver(szDriver)) return 0;
  return FindDriverInfoDll(szDriver, pszDll, nSize);
}

// Tries the application's company first, then the default one, and returns the first key that
// opens, or NULL. The caller must close it. Unlike FindDriverInfoDllIn this opens the path
// directly, so case does not matter here.
HKEY OpenDriverKey(LPCSTR pszDriver, BOOL bWow64Key) {
  char szCompany[260];
  GetDriverCompanyKey(szCompany, sizeof(szCompany));
  char szKey[1024];
  HKEY hKey = NULL;
  for (int i = 0; i < 2; i++) {
    snprintf(szKey, sizeof(szKey), "SOFTWARE\\%s\\Wexly\\Driver\\3.0\\%s", i == 0 ? szCompany : kDefaultCompany,
             pszDriver);
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, szKey, 0, KEY_READ | (bWow64Key ? KEY_WOW64_64KEY : 0), &hKey) ==
        ERROR_SUCCESS)
      return hKey;
    // When both names are equal, the second round would only repeat the same failed open.
    if (strcmp(szCompany, kDefaultCompany) == 0) break;
  }
  return NULL;
}

// ---------------------------------------------------------------------------
// The record's binding

BYTE* CPrinterInfo::PrivateData() const {
  // The driver's private bytes start right after the public part, whose length is dmSize. The
  // pointer is not NULL even if no private bytes exist, so use it only together with PrivateSize.
  if (m_pDevMode == NULL) return NULL;
  return (BYTE*)m_pDevMode + m_pDevMode->dmSize;
}

// Trusts dmDriverExtra only as far as the allocated block reaches. With a block of 1000 bytes,
// dmSize 156 and dmDriverExtra 2000 the answer is 844. The first test also keeps the subtraction
// from wrapping.
DWORD CPrinterInfo::PrivateSize() const {
  if (m_pDevMode == NULL || m_pDevMode->dmSize >= m_dwDevModeSize) return 0;
  DWORD n = m_pDevMode->dmDriverExtra;
  DWORD nRoom = m_dwDevModeSize - m_pDevMode->dmSize;
  return n < nRoom ? n : nRoom;
}

namespace {

// Gives dwTo the state of dwBit in dwFrom and leaves its other bits alone: to 0x1, from 0x6, bit
// 0x4 gives 0x5.
DWORD CopyBit(DWORD dwTo, DWORD dwFrom, DWORD dwBit) { return (dwFrom & dwBit) ? (dwTo | dwBit) : (dwTo & ~dwBit); }

}  // namespace

int CPrinterInfo::FindSignature() const {
  const BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  if (p == NULL || n < 10) return -1;
  // Searches backwards, so the last occurrence wins. Offset 0 is not tried; callers take any
  // result from 0 up as found.
  for (int i = (int)n - 10; i >= 1; i--)
    if (memcmp(p + i, kSignature, 10) == 0) return i;
  return -1;
}

BOOL CPrinterInfo::IsLayoutAValid() const {
  const BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  if (p == NULL || n < 30) return FALSE;
  WORD w = Rd16(p, n, 0);
  // The first word must be a size of 30 header bytes plus 150 for each option record, with the
  // record count at offset 14. The fixed values are the sizes for 20, 30 and 0 records: 20 * 150 +
  // 30 = 3030.
  return w == 3030 || w == 4530 || w == 30 || (DWORD)w == 150u * Rd16(p, n, 14) + 30;
}

// Chooses how the private data is laid out: 'S' finds its option word behind the signature, 'A'
// and 'B' use fixed offsets, 0 means none. Reading and writing use different tests. With mini
// driver type 0 and only flag 0x10000000 set, writing gives 'A' but reading gives 0.
int CPrinterInfo::GetPrivateLayout(BOOL bWriting) const {
  if (bWriting) {
    if (m_bMiniDriverType != 0) return 'S';
    if (m_dwModelFlags & 0x10800000) return 'A';
  } else {
    if (m_bMiniDriverType != 0 && (m_dwModelFlags & 0x800000)) return 'S';
    if (m_bMiniDriverType == 0 && (m_dwModelFlags & 0x800000)) return 'A';
  }
  if (m_dwModelFlags & 0x80000) return 'B';
  return 0;
}

// Derives the type in a fixed order: 5 for a nonzero "MiniDriver" registry value, 2 for a
// registered library whose file name starts with DVWXMI in any case, 3 for a name prefix when no
// library is registered, else 0. Both members are reset first, so nothing of an earlier driver
// remains.
BYTE CPrinterInfo::GetMiniDriverType(LPCSTR pszDriver) {
  m_bMiniDriverType = 0;
  m_dwMiniDriverValue = 0;
  if (pszDriver == NULL) return 0;
  HKEY hKey = OpenDriverKey(pszDriver, FALSE);
  if (hKey != NULL) {
    DWORD dw = 0;
    if (ReadRegDword(hKey, "MiniDriver", &dw) && dw != 0) {
      m_bMiniDriverType = 5;
      m_dwMiniDriverValue = dw;
    }
    ::RegCloseKey(hKey);
    if (m_bMiniDriverType) return m_bMiniDriverType;
  }
  char szDll[260];
  if (FindDriverInfoDll(pszDriver, szDll, sizeof(szDll)) != 0) {
    if (_strnicmp(FileNamePart(szDll), "DVWXMI", 6) == 0) {
      m_bMiniDriverType = 2;
      DWORD dw = 0;
      BOOL bFound = FALSE;
      // The second round looks in the 64-bit registry view and runs only if the first found no
      // value. Without any value, type 2 keeps the number 0.
      for (int i = 0; i < 2 && !bFound; i++) {
        if (i == 1 && !IsWow64Process32()) break;
        HKEY h = OpenDriverKey(pszDriver, i == 1);
        if (h != NULL) {
          bFound = ReadRegDword(h, "InboxVersion", &dw);
          ::RegCloseKey(h);
        }
      }
      m_dwMiniDriverValue = bFound ? dw : 0;
    }
  } else if (_strnicmp(pszDriver, "Dorvane HN-", 11) == 0) {
    m_bMiniDriverType = 3;
  }
  return m_bMiniDriverType;
}

// Returns 0 when no library is registered or it cannot be loaded, and 1 once it is loaded, even if
// it lacks the procedure. In that case the model flags stay 0 and the other members keep their
// values.
int CPrinterInfo::GetDeviceCaps() {
  m_dwModelFlags = 0;
  if (FindDriverInfoDll(m_szDriverName, m_szInfoDll, sizeof(m_szInfoDll)) == 0) return 0;
  HMODULE hLib = LoadDriverInfoDll(m_szInfoDll);
  if (hLib == NULL) {
    CString strText;
    strText.Format(IDP_INFO_DLL_LOAD_FAILED, m_szInfoDll);
    // Falls back to the bare file name so that the message box is not empty when the resource text
    // is missing.
    if (strText.IsEmpty()) strText = m_szInfoDll;
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  PFN_MYDEVICECAPABILITIES pfn = GetProcAs<PFN_MYDEVICECAPABILITIES>(hLib, DVWXMIF_PROC_NAME);
  if (pfn == NULL) {
    ::FreeLibrary(hLib);
    return 1;
  }
  LPCSTR d = m_szDriverName;
  LPCSTR port = m_szPortName;
  // Must run before the rest: it fetches m_dwModelFlags, which ApplyModelFlags and the tests below
  // depend on.
  ReadLibraryMedia(pfn);
  ApplyModelFlags();
  m_model.dwColorCount = 1;
  if (m_dwModelFlags & 0x10000) {
    int n = pfn(d, port, DVCAP_COLORS, NULL, m_pDevMode);
    if (n != -1) m_model.dwColorCount = (DWORD)n & 0xFFFF;
  }
  int n = pfn(d, port, DVCAP_OFFSET, NULL, m_pDevMode);
  if (n != -1) {
    // One answer carries two 16-bit values: 0x00050003 gives 3 and 5. On -1 both keep what they
    // had.
    m_dwOffset274[0] = LOWORD((DWORD)n);
    m_dwOffset274[1] = HIWORD((DWORD)n);
  }
  n = pfn(d, port, DVCAP_OFFSET2, NULL, m_pDevMode);
  if (n != -1) {
    m_dwOffset275[0] = LOWORD((DWORD)n);
    m_dwOffset275[1] = HIWORD((DWORD)n);
  }
  n = pfn(d, port, DVCAP_COPIES, NULL, m_pDevMode);
  m_wLaneCount = (WORD)(n == -1 ? 1 : n);
  n = pfn(d, port, DVCAP_MODEL_CODE, NULL, m_pDevMode);
  m_model.dwModelCode = n == -1 ? 0 : (DWORD)n;
  if ((m_dwModelFlags & 0x40000) && Rd16(PrivateData(), PrivateSize(), 8) == 4) m_model.dwModelCode |= 0x10000;
  // The low byte of the model code is compared as a character: 0x31 is '1' and gives kind 10, 0x41
  // is 'A' and gives kind 2. Without flag 0x10000000 the kind depends on flag 0x20000 alone.
  BYTE lo = (BYTE)(m_model.dwModelCode & 0xFF);
  if (m_dwModelFlags & 0x10000000)
    m_wSeriesKind = lo == '1' ? 10 : (lo == '2' || lo == 'A') ? 2 : 0;
  else
    m_wSeriesKind = (m_dwModelFlags & 0x20000) ? 10 : 0;
  m_model.wSeriesKind = m_wSeriesKind;
  ::FreeLibrary(hLib);
  return 1;
}

int CPrinterInfo::RefreshLibraryMedia() {
  if (m_szInfoDll[0] == '\0') return 0;
  HMODULE hLib = LoadDriverInfoDll(m_szInfoDll);
  if (hLib == NULL) return 0;
  PFN_MYDEVICECAPABILITIES pfn = GetProcAs<PFN_MYDEVICECAPABILITIES>(hLib, DVWXMIF_PROC_NAME);
  int nOk = 0;
  if (pfn != NULL) {
    // ReadLibraryMedia overwrites m_dwModelFlags with the library's raw answer, so the present
    // value is saved and put back.
    DWORD dwFlags = m_dwModelFlags;
    nOk = ReadLibraryMedia(pfn);
    m_dwModelFlags = dwFlags;
  }
  ::FreeLibrary(hLib);
  return nOk;
}

// Each list is fetched in two calls, first with a null buffer for the count, then with a buffer of
// that size. Returns 1 only if at least one medium was read. The media and margin step lists are
// emptied first, so a failed query does not leave old entries.
int CPrinterInfo::ReadLibraryMedia(PFN_MYDEVICECAPABILITIES pfn) {
  if (pfn == NULL) return 0;
  LPCSTR d = m_szDriverName;
  LPCSTR port = m_szPortName;
  int n = pfn(d, port, DVCAP_MODEL_FLAGS, NULL, m_pDevMode);
  m_dwModelFlags = n == -1 ? 0 : (DWORD)n;

  m_media.clear();
  // GetDeviceCaps sets m_wSeriesKind after its call to this method, so that call still uses the
  // earlier kind. RefreshLibraryMedia reads with the kind known by then.
  UINT nCode = m_wSeriesKind == 2 ? DVCAP_MEDIA_ALT : DVCAP_MEDIA;
  int nCount = pfn(d, port, nCode, NULL, m_pDevMode);
  if (nCount > 0 && nCount < 4096) {
    std::vector<BYTE> buf((size_t)nCount * sizeof(DEVCAPS_MEDIA_OUT), 0);
    int nGot = pfn(d, port, nCode, buf.data(), m_pDevMode);
    // The second answer may exceed the first, but buf was sized by the first. An answer of -1
    // makes the loop run zero times.
    if (nGot > nCount) nGot = nCount;
    for (int i = 0; i < nGot; i++) {
      PRINTER_MEDIA m;
      memset(&m, 0, sizeof(m));
      // Only the part before wDriverPaper comes from the library; the members from there on stay
      // zero from the memset.
      memcpy(&m, buf.data() + (size_t)i * sizeof(DEVCAPS_MEDIA_OUT), offsetof(PRINTER_MEDIA, wDriverPaper));
      m.szMetricName[sizeof(m.szMetricName) - 1] = '\0';
      m.szInchName[sizeof(m.szInchName) - 1] = '\0';
      if (m.nLanes > 1) m_model.wSheetFeatures |= 0x200;
      m_media.push_back(m);
    }
  }
  int nExtras = m_media.empty() ? -1 : pfn(d, port, DVCAP_MEDIA_EXTRAS, NULL, m_pDevMode);
  if (nExtras > 0 && nExtras < 4096) {
    std::vector<DEVCAPS_MEDIA_EXTRA> extras((size_t)nExtras);
    int nGot = pfn(d, port, DVCAP_MEDIA_EXTRAS, extras.data(), m_pDevMode);
    // Extras belong to media by position, so the loop stops at the shortest of the answer, the
    // buffer and the media list.
    for (int i = 0; i < nGot && i < nExtras && i < (int)m_media.size(); i++) {
      const DEVCAPS_MEDIA_EXTRA& x = extras[(size_t)i];
      m_media[(size_t)i].dwFlags |= x.dwFlags;
      if (x.dwFlags != 0) {
        RECT rc = {x.left, x.top, x.right, x.bottom};
        m_media[(size_t)i].rcShape = rc;
      }
    }
  }
  m_marginSteps.clear();
  int nSteps = pfn(d, port, DVCAP_MARGIN_STEPS, NULL, m_pDevMode);
  if (nSteps > 0 && nSteps < 1000) {
    std::vector<MARGIN_STEP> steps((size_t)nSteps);
    int nGot = pfn(d, port, DVCAP_MARGIN_STEPS, steps.data(), m_pDevMode);
    if (nGot > nSteps) nGot = nSteps;
    if (nGot > 0) m_marginSteps.assign(steps.begin(), steps.begin() + nGot);
  }

  // The smallest margins over all media.
  if (!m_media.empty()) {
    int nLeft = 0x7FFFFFFF, nTop = 0x7FFFFFFF, nBottom = 0x7FFFFFFF;
    for (size_t i = 0; i < m_media.size(); i++) {
      const PRINTER_MEDIA& m = m_media[i];
      if (m.nSideMargin < nLeft) nLeft = m.nSideMargin;
      if (m.nEndMargin < nTop) nTop = m.nEndMargin;
      // The bottom margin is what remains of the length: 1000 long, 900 printable and an end
      // margin of 40 leave 60.
      int b = (int)m.nLength - (int)m.nPrintableLength - (int)m.nEndMargin;
      if (b < nBottom) nBottom = b;
    }
    // The left minimum serves for the right side too. Without media the rectangle keeps its former
    // values.
    SetRect(&m_rcSmallestOffsets, nLeft, nTop, nLeft, nBottom);
  }
  if (!m_marginSteps.empty()) {
    m_lastMarginStep = m_marginSteps.back();
    // The word at offset 1 of a step is its margin; byte 0 is the kind that FindMarginStepByKind
    // compares. Only the first step is looked at, and a smaller margin there replaces both top and
    // bottom.
    int nFirst = Rd16((const BYTE*)m_marginSteps[0].data, 100, 1);
    if (nFirst < m_rcSmallestOffsets.top) m_rcSmallestOffsets.top = m_rcSmallestOffsets.bottom = nFirst;
  }
  return m_media.empty() ? 0 : 1;
}

// Starts from the present options and replaces those the driver data knows. With no usable layout
// they stay as they are, apart from the mask with the capabilities at the end.
void CPrinterInfo::ReadOptionWord() {
  DWORD K = m_dwCapabilities;
  DWORD O = m_dwOptions;
  const BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  int nLayout = GetPrivateLayout(FALSE);
  if (nLayout == 'S') {
    int i = FindSignature();
    // The option word stands 12 bytes behind the start of the signature, so 16 bytes from there
    // must lie within the data.
    if (i >= 0 && (DWORD)i + 16 <= n) O = Rd32(p, n, (DWORD)i + 12);
  } else if (nLayout == 'A' && IsLayoutAValid()) {
    DWORD dw22 = Rd32(p, n, 22);
    static const DWORD kBits[] = {0x1, 0x2, 0x4, 0x40, 0x80, 0x100, 0x200, 0x400};
    for (DWORD bit : kBits)
      if (K & bit) O = CopyBit(O, dw22, bit);
    // Option 0x8 comes from the public dmColor member, where 2 means colour. m_pDevMode cannot be
    // null here, as IsLayoutAValid has already read data through it.
    O = (m_pDevMode->dmColor == 2) ? (O | 0x8) : (O & ~0x8u);
    if (K & 0x10000) {
      O &= ~0x10000u;
      DWORD off = (IsDriverRk21x()) ? 269 : 265;
      if (Rd8(p, n, off) == 1) O |= 0x10000;
    }
    if (dw22 & 0xF000) {
      // The four bits form one choice, and the lowest set one wins: 0x6000 becomes 0x2000. The
      // capability bits are added so that the final mask does not remove the choice.
      K |= 0xF000;
      m_model.dwFeatures |= 0x2000;
      O &= ~0xF000u;
      for (DWORD bit = 0x1000; bit <= 0x8000; bit <<= 1)
        if (dw22 & bit) {
          O |= bit;
          break;
        }
    }
  } else if (nLayout == 'B') {
    // Bit 0x40 drives options 0x1 and 0x2 together and bit 0x80 drives 0x4, so 0x40 alone gives
    // 0x3 and 0xC0 gives 0x7.
    BYTE b = Rd8(p, n, 107);
    O = (b & 0x40) ? (O | 0x3) : (O & ~0x3u);
    O = (b & 0x80) ? (O | 0x4) : (O & ~0x4u);
  }
  m_dwCapabilities = K;
  // An option without its capability bit is dropped, whatever the driver data says.
  m_dwOptions = O & K;
  m_dwEffectiveOptions = m_dwOptions;
}

// For these two names the byte for option 0x10000 lies at offset 269 instead of 265. Reading and
// writing both ask here, so they agree on the place.
BOOL CPrinterInfo::IsDriverRk21x() const {
  return _stricmp(m_szDriverName, "Dorvane RK-210") == 0 || _stricmp(m_szDriverName, "Dorvane RK-220") == 0;
}

// Puts colour, resolution and options into the DEVMODE. The public members are written for any
// layout; the private part follows GetPrivateLayout(TRUE).
void CPrinterInfo::WritePrivateData() {
  if (m_pDevMode == NULL) return;
  DWORD K = m_dwCapabilities;
  DWORD O = m_dwOptions;
  if (K & 0x8) {
    // A driver regards a DEVMODE member only if its bit in dmFields is set, so flag and value are
    // written together.
    m_pDevMode->dmFields |= DM_COLOR;
    m_pDevMode->dmColor = (O & 0x8) ? 2 : 1;
  }
  if ((m_dwDevModeFields & DM_YRESOLUTION) && m_resolutions.size() >= 2) {
    m_pDevMode->dmFields |= DM_YRESOLUTION | DM_PRINTQUALITY;
    m_pDevMode->dmPrintQuality = (short)m_ptResolution.x;
    m_pDevMode->dmYResolution = (short)m_ptResolution.y;
    m_ptResolutionCopy = m_ptResolution;
  }
  BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  int nLayout = GetPrivateLayout(TRUE);
  if (nLayout == 'S') {
    int i = FindSignature();
    // Only the option word is replaced. Without a signature nothing private is written.
    if (i >= 0) Wr32(p, n, (DWORD)i + 12, O);
    return;
  }
  if (nLayout == 'A' && IsLayoutAValid()) {
    Wr8(p, n, 2, Rd8(p, n, 2) | 0x8);
    DWORD dw22 = Rd32(p, n, 22);
    static const DWORD kBits[] = {0x1, 0x2, 0x4, 0x40, 0x80};
    for (DWORD bit : kBits)
      if (K & bit) dw22 = CopyBit(dw22, O, bit);
    if (K & 0x100) {
      // Option 0x100 follows the page's medium, not the earlier setting: media flag 0x8 clears it,
      // otherwise it is set. This changes O, which is why it is stored back into m_dwOptions at
      // the end of this branch.
      const PRINTER_MEDIA& m = MediaRef(m_page.wMediaId);
      O = (m.dwFlags & 0x8) ? (O & ~0x100u) : (O | 0x100);
      dw22 = CopyBit(dw22, O, 0x100);
    }
    if (K & 0x200) dw22 = CopyBit(dw22, O, 0x200);
    if (K & 0x400) dw22 = CopyBit(dw22, O, 0x400);
    if (K & 0x10000) Wr8(p, n, IsDriverRk21x() ? 269 : 265, (O & 0x10000) ? 1 : 0);
    if (K & 0x2000) {
      // Clears the whole group before setting the lowest chosen bit, so at most one of the four is
      // stored, as ReadOptionWord expects.
      dw22 &= ~0xF000u;
      for (DWORD bit = 0x1000; bit <= 0x8000; bit <<= 1)
        if (O & bit) {
          dw22 |= bit;
          break;
        }
    }
    Wr32(p, n, 22, dw22);
    m_dwOptions = O;
  } else if (nLayout == 'B') {
    WORD w = Rd16(p, n, 89);
    w = (O & 0x1) ? (WORD)(w | 0x40) : (WORD)(w & ~0x40);
    w = (O & 0x2) ? (WORD)(w | 0x40) : (WORD)(w & ~0x40);
    w = (O & 0x4) ? (WORD)(w | 0x80) : (WORD)(w & ~0x80);
    Wr16(p, n, 89, w);
    BYTE b = Rd8(p, n, 2650);
    Wr8(p, n, 2650, (O & 0x40) ? (BYTE)(b | 1) : (BYTE)(b & ~1));
    Wr32(p, n, 80, Rd32(p, n, 80) | 0x28);
  }
}

// Rebuilds the list of media options stored in the driver data, from layout 'A' or layout 'B'.
// Other layouts leave it empty.
void CPrinterInfo::ReadDriverMediaOptions() {
  m_options.clear();
  const BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  if ((m_dwModelFlags & 0x800000) && m_bMiniDriverType == 0 && IsLayoutAValid()) {
    int nCount = Rd16(p, n, 14);
    for (int i = 0; i < nCount && i < 20; i++) {
      // Records of 150 bytes follow the 30-byte header, so the third starts at 330. The fields
      // read end at byte 144, and a record cut off before that ends the loop.
      DWORD off = 30 + (DWORD)i * 150;
      if (off + 144 > n) break;
      DRIVER_MEDIA_OPTION o;
      memset(&o, 0, sizeof(o));
      o.wId = Rd16(p, n, off);
      memcpy(o.szName, p + off + 2, 64);
      memcpy(o.szName2, p + off + 66, 64);
      o.szName[63] = o.szName2[63] = '\0';
      o.wMediaId = Rd16(p, n, off + 130);
      o.wLength = Rd16(p, n, off + 132);
      o.wWidth = Rd16(p, n, off + 134);
      o.wKept1 = Rd16(p, n, off + 136);
      o.wKept2 = Rd16(p, n, off + 138);
      o.wLanes = Rd16(p, n, off + 140);
      o.wKept3 = Rd16(p, n, off + 142);
      if (o.wLanes == 0) o.wLanes = 1;
      if (!m_media.empty()) {
        // The stored id is replaced by that of the medium FindMediaCopy returns for this id and
        // lane count, so the lane count must be put right first.
        const PRINTER_MEDIA& m = FindMediaCopy(o.wMediaId, o.wLanes);
        o.wMediaId = m.wId;
        if (o.wWidth == 0) o.wWidth = MediaRef(o.wMediaId).nWidth;
      }
      m_options.push_back(o);
    }
  } else if (GetPrivateLayout(FALSE) == 'B') {
    int nCount = Rd8(p, n, 109);
    for (int i = 0; i < nCount; i++) {
      // Records of 73 bytes start at 112, so the third is at 258. The last field is the word at
      // 69, hence the 71 bytes required.
      DWORD off = 112 + (DWORD)i * 73;
      if (off + 71 > n) break;
      DRIVER_MEDIA_OPTION o;
      memset(&o, 0, sizeof(o));
      // These records are given ids by position, counting from 306.
      o.wId = (WORD)(306 + i);
      // Copies 63 bytes into a zeroed record, so the last byte stays zero and ends the text. Both
      // names get the same text.
      memcpy(o.szName, p + off, 63);
      memcpy(o.szName2, p + off, 63);
      o.wMediaId = Rd16(p, n, off + 64);
      o.wLength = Rd16(p, n, off + 66);
      o.wKept1 = Rd8(p, n, off + 68);
      o.wKept2 = Rd16(p, n, off + 69);
      o.wLanes = 1;
      if (!m_media.empty()) {
        // Uses the distance from the first medium's id as list position: first id 256 and id 258
        // give index 2. Outside the list the width stays 0.
        int nPos = (int)o.wMediaId - (int)m_media[0].wId;
        if (nPos >= 0 && nPos < (int)m_media.size()) o.wWidth = m_media[(size_t)nPos].nWidth;
      }
      m_options.push_back(o);
    }
  }
  if (!m_options.empty()) m_model.wSheetFeatures |= 0x100;
}

// Returns a copy, all zero when the id is unknown, so a caller can tell a miss by wId being 0.
DRIVER_MEDIA_OPTION CPrinterInfo::FindDriverOption(WORD wId) const {
  for (size_t i = 0; i < m_options.size(); i++)
    if (m_options[i].wId == wId) return m_options[i];
  DRIVER_MEDIA_OPTION o;
  memset(&o, 0, sizeof(o));
  return o;
}

WORD CPrinterInfo::GetOptionBaseMedia(WORD wOptionId) const {
  if (wOptionId == 0) return 0;
  DRIVER_MEDIA_OPTION o = FindDriverOption(wOptionId);
  return MediaRef(o.wMediaId).wBaseId;
}

// The last step whose margin is not above the smaller argument wins. With margins 10, 20, 30 and
// arguments 25 and 40 the limit is 25 and the step with 20 is returned. If none fits, the result
// is all zero.
MARGIN_STEP CPrinterInfo::FindMarginStep(int a, int b) const {
  int nLimit = a < b ? a : b;
  MARGIN_STEP s;
  memset(&s, 0, sizeof(s));
  for (size_t i = 0; i < m_marginSteps.size(); i++)
    if ((int)Rd16((const BYTE*)m_marginSteps[i].data, 100, 1) <= nLimit) s = m_marginSteps[i];
  return s;
}

// Works like FindMarginStep but compares the kind in byte 0. The cast to BYTE keeps kinds above
// 127 from turning negative.
MARGIN_STEP CPrinterInfo::FindMarginStepByKind(int a) const {
  MARGIN_STEP s;
  memset(&s, 0, sizeof(s));
  for (size_t i = 0; i < m_marginSteps.size(); i++)
    if ((int)(BYTE)m_marginSteps[i].data[0] <= a) s = m_marginSteps[i];
  return s;
}
