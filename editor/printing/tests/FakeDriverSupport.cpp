/*
 * Answers the printing code's driver calls from a list of scripted printers, so that tests need no
 * installed driver. The constructor puts the object in place as the driver API and the destructor
 * puts the earlier one back, then restores the registry keys and removes the temporary folder.
 * Printer and device-context handles are only encoded indexes into two vectors, and each call
 * decodes them before use. Calls that change something leave a trace, such as the last input
 * DEVMODE or a counter, which a test can read afterwards. Only the registry keys and the driver
 * folder are real system state.
 */
#include "editor/printing/tests/FakeDriverSupport.h"

#include <stdio.h>
#include <string.h>

#include <utility>

namespace {

const char kDriverKeyBase[] = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\";

// Appends a text to the string area at the end of an enumeration buffer.
struct StringArea {
  LPBYTE pBase;
  DWORD cbTotal;
  DWORD cbEnd;  // strings are written downward from here
  // Takes room from the end: with cbEnd 100, "abc" needs 4 bytes and lands at offset 96. NULL
  // means that the text does not fit. The structures at the front are not checked against, so the
  // caller's total has to count both.
  LPSTR Put(const std::string& s) {
    DWORD n = (DWORD)s.size() + 1;
    if (pBase == NULL || n > cbEnd) return NULL;
    cbEnd -= n;
    memcpy(pBase + cbEnd, s.c_str(), n);
    return (LPSTR)(pBase + cbEnd);
  }
};

DWORD StringBytes(const FakePrinter& p) {
  // The 8 covers the three terminators and leaves five bytes over.
  return (DWORD)(p.strName.size() + p.strDriver.size() + p.strPort.size() + 8);
}

}  // namespace

FakePrinter::FakePrinter() {
  // DEVMODEA is a plain structure without initial values, so fields that are not set below would
  // otherwise be random.
  memset(&dm, 0, sizeof(dm));
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmOrientation = 1;
  dm.dmCopies = 1;
  dm.dmScale = 100;
}

FakePrinter::FakePrinter(const char* pszName, const char* pszDriver) : FakePrinter() {
  strName = pszName;
  strDriver = pszDriver;
  // Copies one byte less than the field holds; the zero left by the delegated constructor ends a
  // name that is cut.
  strncpy((char*)dm.dmDeviceName, pszName, sizeof(dm.dmDeviceName) - 1);
}

FakePrinter TapePrinter62(const char* pszName, const char* pszDriver) {
  FakePrinter p(pszName, pszDriver);
  p.dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
  p.dm.dmPaperSize = 257;
  p.dm.dmPrintQuality = p.dm.dmYResolution = 300;
  // The dots follow from 0.1 mm at 300 dpi: 620 / 254 x 300 is about 732 and 1000 / 254 x 300
  // about 1181.
  FakePaper paper = {257, "62mm", {620, 1000}, {732, 1181}, {12, 12}};
  p.papers.push_back(paper);
  return p;
}

std::vector<BYTE> MakeDevMode(const DEVMODEA& pub, const std::vector<BYTE>& priv) {
  std::vector<BYTE> v(sizeof(DEVMODEA) + priv.size());
  DEVMODEA d = pub;
  // Both sizes are set here whatever pub says, so the header always describes the block built. The
  // private size has to fit in a WORD.
  d.dmSize = sizeof(DEVMODEA);
  d.dmDriverExtra = (WORD)priv.size();
  memcpy(v.data(), &d, sizeof(d));
  if (!priv.empty()) memcpy(v.data() + sizeof(DEVMODEA), priv.data(), priv.size());
  return v;
}

std::vector<BYTE> MakeLayoutA(DWORD dwOptionBits, int nOptions, size_t nSize) {
  std::vector<BYTE> v(nSize, 0);
  // Two options give 150 x 2 + 30 = 330 at offset 0 and the count 2 at offset 14. The option bits
  // fill bytes 22 to 25, so nSize has to be at least 26.
  WORD wFirst = (WORD)(150 * nOptions + 30);
  WORD wCount = (WORD)nOptions;
  memcpy(&v[0], &wFirst, 2);
  memcpy(&v[14], &wCount, 2);
  memcpy(&v[22], &dwOptionBits, 4);
  return v;
}

CFakePrinterDriver::CFakePrinterDriver() {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  char szDir[MAX_PATH];
  // The process id keeps test programs that run at the same time in separate folders. The
  // temporary path already ends in a backslash.
  snprintf(szDir, sizeof(szDir), "%sfakedrv%lu", szTemp, (unsigned long)::GetCurrentProcessId());
  m_strDir = szDir;
  ::CreateDirectoryA(m_strDir.c_str(), NULL);
  ::CreateDirectoryA((m_strDir + "\\3").c_str(), NULL);
  m_pOld = SetPrinterDriverApi(this);
}

CFakePrinterDriver::~CFakePrinterDriver() {
  SetPrinterDriverApi(m_pOld);
  // Goes backward so that, for a driver registered twice, the first snapshot is applied last and
  // the state from before the test wins.
  for (size_t i = m_keys.size(); i-- > 0;) {
    const SavedKey& k = m_keys[i];
    if (!k.bExisted) {
      ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, k.strKey.c_str(), k.samView, 0);
      continue;
    }
    HKEY h = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, k.strKey.c_str(), 0, KEY_WRITE | k.samView, &h) != ERROR_SUCCESS) continue;
    // Values are deleted before the saved ones are written, so a value that was absent at the
    // snapshot does not stay behind.
    for (const char* name : {"Info Dll", "MiniDriver", "InboxVersion"}) ::RegDeleteValueA(h, name);
    // Byte 0 of a saved value is its registry type and the data starts at byte 1.
    for (const auto& v : k.values)
      ::RegSetValueExA(h, v.first.c_str(), 0, v.second[0], v.second.data() + 1, (DWORD)v.second.size() - 1);
    ::RegCloseKey(h);
  }
  WIN32_FIND_DATAA fd;
  // The folders can only be removed once they are empty, so the copied libraries go first.
  HANDLE h = ::FindFirstFileA((m_strDir + "\\3\\*.dll").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do ::DeleteFileA((m_strDir + "\\3\\" + fd.cFileName).c_str());
    while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryA((m_strDir + "\\3").c_str());
  ::RemoveDirectoryA(m_strDir.c_str());
}

FakePrinter& CFakePrinterDriver::Add(const FakePrinter& p) {
  // A later Add may move the vector's elements, so the returned reference holds only until then.
  // Handles are indexes and stay right.
  m_printers.push_back(p);
  return m_printers.back();
}

FakePrinter* CFakePrinterDriver::Find(const char* pszName) {
  for (FakePrinter& p : m_printers)
    if (pszName != NULL && p.strName == pszName) return &p;
  return NULL;
}

void CFakePrinterDriver::RegisterDriverKey(const char* pszDriver, const char* pszInfoDll, int nMini, int nInbox,
                                           BOOL bWow64Key) {
  std::string k = std::string(kDriverKeyBase) + pszDriver;
  SavedKey saved;
  saved.strKey = k;
  // The same registry view is used to read, write and restore; a different one could reach another
  // key of the same name.
  saved.samView = bWow64Key ? KEY_WOW64_64KEY : 0;
  HKEY h = NULL;
  saved.bExisted = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, k.c_str(), 0, KEY_READ | saved.samView, &h) == ERROR_SUCCESS;
  if (saved.bExisted) {
    for (const char* name : {"Info Dll", "MiniDriver", "InboxVersion"}) {
      DWORD dwType = 0, cb = 0;
      if (::RegQueryValueExA(h, name, NULL, &dwType, NULL, &cb) != ERROR_SUCCESS) continue;
      std::vector<BYTE> v(cb + 1);
      v[0] = (BYTE)dwType;
      if (::RegQueryValueExA(h, name, NULL, &dwType, v.data() + 1, &cb) == ERROR_SUCCESS) {
        v.resize(cb + 1);
        saved.values.push_back(std::make_pair(std::string(name), v));
      }
    }
    ::RegCloseKey(h);
  }
  // The snapshot is stored before the key is created or changed, so the destructor can undo
  // whatever follows.
  m_keys.push_back(saved);
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, k.c_str(), 0, NULL, 0, KEY_WRITE | saved.samView, NULL, &h, NULL) !=
      ERROR_SUCCESS)
    return;
  if (pszInfoDll != NULL)
    ::RegSetValueExA(h, "Info Dll", 0, REG_SZ, (const BYTE*)pszInfoDll, (DWORD)strlen(pszInfoDll) + 1);
  // A negative number writes nothing, so a value already in the key stays as it is.
  if (nMini >= 0) ::RegSetValueExA(h, "MiniDriver", 0, REG_DWORD, (const BYTE*)&nMini, 4);
  if (nInbox >= 0) ::RegSetValueExA(h, "InboxVersion", 0, REG_DWORD, (const BYTE*)&nInbox, 4);
  ::RegCloseKey(h);
}

BOOL CFakePrinterDriver::CopyLibraryToDriverFolder(const char* pszFrom, const char* pszTo) {
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  char* p = strrchr(szExe, '\\');
  if (p) p[1] = '\0';
  // FALSE lets the copy replace a file of the same name.
  return ::CopyFileA((std::string(szExe) + pszFrom).c_str(), (m_strDir + "\\3\\" + pszTo).c_str(), FALSE);
}

FakePrinter* CFakePrinterDriver::FromHandle(HANDLE h) {
  size_t i = (size_t)(UINT_PTR)h;
  // Handles count from 1, which leaves NULL as the invalid one: handle 1 is m_printers[0].
  return (i >= 1 && i <= m_printers.size()) ? &m_printers[i - 1] : NULL;
}

CFakePrinterDriver::Context* CFakePrinterDriver::FromDC(HDC h) {
  size_t i = (size_t)(UINT_PTR)h;
  // Context handles start at 0x1000, apart from the small printer handles, so 0x1002 is
  // m_contexts[2].
  return (i >= 0x1000 && i - 0x1000 < m_contexts.size()) ? &m_contexts[i - 0x1000] : NULL;
}

BOOL CFakePrinterDriver::OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) {
  for (size_t i = 0; i < m_printers.size(); i++)
    if (pszName != NULL && m_printers[i].strName == pszName) {
      *phPrinter = (HANDLE)(UINT_PTR)(i + 1);
      return TRUE;
    }
  *phPrinter = NULL;
  return FALSE;
}

BOOL CFakePrinterDriver::ClosePrinter(HANDLE) { return TRUE; }

BOOL CFakePrinterDriver::GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded) {
  FakePrinter* p = FromHandle(hPrinter);
  if (p == NULL) return FALSE;
  std::vector<BYTE> dm = MakeDevMode(p->dm, p->priv);
  DWORD cbStruct = nLevel == 2 ? sizeof(PRINTER_INFO_2A) : sizeof(PRINTER_INFO_5A);
  // The needed size is reported even when the call fails, so a caller can ask with a NULL buffer
  // first and allocate afterwards. Any level other than 2 is answered as level 5.
  DWORD cb = cbStruct + StringBytes(*p) + (nLevel == 2 ? (DWORD)dm.size() + 8 : 0);
  *pcbNeeded = cb;
  if (pBuffer == NULL || cbBuffer < cb) return FALSE;
  memset(pBuffer, 0, cb);
  StringArea area = {pBuffer, cb, cb};
  if (nLevel == 2) {
    PRINTER_INFO_2A* pi = (PRINTER_INFO_2A*)pBuffer;
    // In a level 2 block the DEVMODE follows the structure directly, while the texts grow down
    // from the end towards it.
    LPBYTE pDm = pBuffer + cbStruct;
    memcpy(pDm, dm.data(), dm.size());
    pi->pDevMode = (DEVMODEA*)pDm;
    pi->pPrinterName = area.Put(p->strName);
    pi->pDriverName = area.Put(p->strDriver);
    pi->pPortName = area.Put(p->strPort);
    pi->pServerName = NULL;
    pi->Attributes = p->dwAttributes;
  } else {
    PRINTER_INFO_5A* pi = (PRINTER_INFO_5A*)pBuffer;
    pi->pPrinterName = area.Put(p->strName);
    pi->pPortName = area.Put(p->strPort);
    pi->Attributes = p->dwAttributes;
  }
  return TRUE;
}

BOOL CFakePrinterDriver::SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) {
  FakePrinter* p = FromHandle(hPrinter);
  if (p == NULL || nLevel != 2 || pBuffer == NULL) return FALSE;
  PRINTER_INFO_2A* pi = (PRINTER_INFO_2A*)pBuffer;
  if (pi->pDevMode != NULL) {
    // Only the public part is recorded and taken over as the new default; the private bytes of the
    // printer stay unchanged.
    p->lastSetPrinterDevMode.assign((BYTE*)pi->pDevMode, (BYTE*)pi->pDevMode + sizeof(DEVMODEA));
    memcpy(&p->dm, pi->pDevMode, sizeof(DEVMODEA));
  }
  return TRUE;
}

LONG CFakePrinterDriver::DocumentProperties(HWND, HANDLE hPrinter, LPCSTR, DEVMODEA* pOut, const DEVMODEA* pIn,
                                            DWORD fMode) {
  FakePrinter* p = FromHandle(hPrinter);
  if (p == NULL) return -1;
  // Mode 0 asks for the size that an output buffer needs, private bytes included, and is not
  // recorded as the last mode.
  if (fMode == 0) return (LONG)(sizeof(DEVMODEA) + p->priv.size());
  m_dwLastPropertiesMode = fMode;
  // The merge works on a copy, so the printer's own default is not altered by the input.
  std::vector<BYTE> cur = MakeDevMode(p->dm, p->priv);
  if ((fMode & DM_IN_BUFFER) && pIn != NULL) {
    // Recorded before the scripted answer is checked, so a test can see the input even when the
    // merge is refused or cancelled.
    p->lastIn.assign((const BYTE*)pIn, (const BYTE*)pIn + pIn->dmSize + pIn->dmDriverExtra);
    if (p->nMergeAnswer != IDOK) return p->nMergeAnswer;
    DEVMODEA* d = (DEVMODEA*)cur.data();
    static const DWORD kFields[] = {DM_ORIENTATION, DM_PAPERSIZE,    DM_PAPERLENGTH, DM_PAPERWIDTH, DM_COPIES,
                                    DM_SCALE,       DM_PRINTQUALITY, DM_YRESOLUTION, DM_COLOR,      DM_FORMNAME};
    for (DWORD f : kFields) {
      if (!(pIn->dmFields & f)) {
        // A paper field missing from the input loses its flag in the result. With only length and
        // width given, DM_PAPERSIZE is cleared and the default paper does not compete with the
        // custom size; other missing fields keep the default's flag and value.
        if (f == DM_PAPERLENGTH || f == DM_PAPERWIDTH || f == DM_PAPERSIZE) d->dmFields &= ~f;
        continue;
      }
      d->dmFields |= f;
      if (f == DM_ORIENTATION) d->dmOrientation = pIn->dmOrientation;
      if (f == DM_PAPERSIZE) d->dmPaperSize = pIn->dmPaperSize;
      if (f == DM_PAPERLENGTH) d->dmPaperLength = pIn->dmPaperLength;
      if (f == DM_PAPERWIDTH) d->dmPaperWidth = pIn->dmPaperWidth;
      if (f == DM_COPIES) d->dmCopies = pIn->dmCopies;
      if (f == DM_SCALE) d->dmScale = pIn->dmScale;
      if (f == DM_PRINTQUALITY) d->dmPrintQuality = pIn->dmPrintQuality;
      if (f == DM_YRESOLUTION) d->dmYResolution = pIn->dmYResolution;
      if (f == DM_COLOR) d->dmColor = pIn->dmColor;
      if (f == DM_FORMNAME) memcpy(d->dmFormName, pIn->dmFormName, sizeof(d->dmFormName));
    }
    // With a minimum of 250, a requested length of 100 comes back as 250.
    if (p->nMinPaperLength > 0 && (d->dmFields & DM_PAPERLENGTH) && d->dmPaperLength < p->nMinPaperLength)
      d->dmPaperLength = p->nMinPaperLength;
    // Takes no more private bytes than both sides have; any remaining ones keep the printer's
    // default. They are read at pIn->dmSize, since the input's public part may differ in size from
    // DEVMODEA.
    size_t nPriv = pIn->dmDriverExtra < p->priv.size() ? pIn->dmDriverExtra : p->priv.size();
    memcpy(cur.data() + sizeof(DEVMODEA), (const BYTE*)pIn + pIn->dmSize, nPriv);
  }
  // The whole block is written without a size check, so pOut needs the room that mode 0 reports.
  if ((fMode & DM_OUT_BUFFER) && pOut != NULL) memcpy(pOut, cur.data(), cur.size());
  return IDOK;
}

int CFakePrinterDriver::DeviceCapabilities(LPCSTR pszName, LPCSTR, WORD wCap, LPSTR pOutput, const DEVMODEA*) {
  FakePrinter* p = Find(pszName);
  if (p == NULL) return -1;
  int n = (int)p->papers.size();
  switch (wCap) {
    case DC_FIELDS:
      return (int)p->dwFields;
    case DC_PAPERS:
      // With a NULL pOutput the list queries only return the count, from which the caller sizes
      // its array.
      for (int i = 0; pOutput && i < n; i++) ((WORD*)pOutput)[i] = p->papers[(size_t)i].wId;
      return n;
    case DC_PAPERNAMES:
      for (int i = 0; pOutput && i < n; i++) {
        // Each name has a fixed slot of 64 bytes; at most 63 characters are copied, so the zero
        // fill always ends it.
        memset(pOutput + 64 * i, 0, 64);
        strncpy(pOutput + 64 * i, p->papers[(size_t)i].strName.c_str(), 63);
      }
      return n;
    case DC_PAPERSIZE:
      for (int i = 0; pOutput && i < n; i++) ((POINT*)pOutput)[i] = p->papers[(size_t)i].size;
      return n;
    case DC_ENUMRESOLUTIONS:
      // Each resolution takes two LONGs, x then y, so entry 1 fills elements 2 and 3.
      for (size_t i = 0; pOutput && i < p->resolutions.size(); i++) {
        ((LONG*)pOutput)[2 * i] = p->resolutions[i].x;
        ((LONG*)pOutput)[2 * i + 1] = p->resolutions[i].y;
      }
      return (int)p->resolutions.size();
    case DC_MINEXTENT:
      return (int)p->dwMinExtent;
    case DC_MAXEXTENT:
      return (int)p->dwMaxExtent;
    case DC_ORIENTATION:
      return p->nOrientation;
    case DC_COPIES:
      return p->nCopies;
    case DC_COLORDEVICE:
      return p->nColorDevice;
  }
  return -1;
}

BOOL CFakePrinterDriver::EnumPrinters(DWORD, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                                      LPDWORD pcReturned) {
  DWORD cbStruct = nLevel == 2   ? sizeof(PRINTER_INFO_2A)
                   : nLevel == 4 ? sizeof(PRINTER_INFO_4A)
                                 : sizeof(PRINTER_INFO_5A);
  DWORD cb = 0;
  // Success with no entries, as opposed to a failed call, lets a test drive the caller's handling
  // of an empty list.
  if (nLevel == 5 && m_bEmptyLevel5) {
    *pcbNeeded = 0;
    *pcReturned = 0;
    return TRUE;
  }
  // One total covers all the structures, which form an array at the front, and all the texts,
  // which fill the buffer from its end.
  for (const FakePrinter& p : m_printers) cb += cbStruct + StringBytes(p);
  *pcbNeeded = cb;
  *pcReturned = 0;
  if (pBuffer == NULL || cbBuffer < cb) return FALSE;
  memset(pBuffer, 0, cb);
  StringArea area = {pBuffer, cb, cb};
  for (size_t i = 0; i < m_printers.size(); i++) {
    const FakePrinter& p = m_printers[i];
    if (nLevel == 2) {
      PRINTER_INFO_2A* pi = (PRINTER_INFO_2A*)pBuffer + i;
      pi->pPrinterName = area.Put(p.strName);
      pi->pPortName = area.Put(p.strPort);
      pi->pDriverName = area.Put(p.strDriver);
      pi->Attributes = p.dwAttributes;
    } else if (nLevel == 4) {
      PRINTER_INFO_4A* pi = (PRINTER_INFO_4A*)pBuffer + i;
      pi->pPrinterName = area.Put(p.strName);
      pi->Attributes = p.dwAttributes;
    } else {
      PRINTER_INFO_5A* pi = (PRINTER_INFO_5A*)pBuffer + i;
      pi->pPrinterName = area.Put(p.strName);
      pi->pPortName = area.Put(p.strPort);
      pi->Attributes = p.dwAttributes;
    }
  }
  *pcReturned = (DWORD)m_printers.size();
  return TRUE;
}

BOOL CFakePrinterDriver::GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) {
  // Equality fails too, because the terminator needs one more byte: a path of 10 characters needs
  // a buffer of 11.
  if (cbBuffer <= m_strDir.size()) return FALSE;
  strcpy(pszBuffer, m_strDir.c_str());
  return TRUE;
}

HDC CFakePrinterDriver::CreateDC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode) {
  // Both kinds of context are the same here, so m_nCreateIC counts this call as well.
  return CreateIC(pszDriver, pszDevice, pszPort, pDevMode);
}

HDC CFakePrinterDriver::CreateIC(LPCSTR, LPCSTR pszDevice, LPCSTR, const DEVMODEA* pDevMode) {
  for (size_t i = 0; i < m_printers.size(); i++)
    if (pszDevice != NULL && m_printers[i].strName == pszDevice) {
      m_nCreateIC++;
      // Without a DEVMODE the paper is 0 rather than the printer's default, and Escape then finds
      // a page only if a paper has that id.
      Context c = {i, pDevMode ? pDevMode->dmPaperSize : (short)0};
      m_contexts.push_back(c);
      return (HDC)(UINT_PTR)(0x1000 + m_contexts.size() - 1);
    }
  return NULL;
}

HDC CFakePrinterDriver::ResetDC(HDC hDC, const DEVMODEA* pDevMode) {
  Context* c = FromDC(hDC);
  if (c == NULL) return NULL;
  m_nResetDC++;
  // A NULL DEVMODE still counts as a reset but keeps the paper.
  if (pDevMode) c->nPaper = pDevMode->dmPaperSize;
  return hDC;
}

// The context stays in the list, so the indexes behind the other handles do not shift.
BOOL CFakePrinterDriver::DeleteDC(HDC hDC) { return FromDC(hDC) != NULL; }

int CFakePrinterDriver::Escape(HDC hDC, int nEscape, int cbIn, LPCSTR pIn, LPVOID pOut) {
  Context* c = FromDC(hDC);
  if (c == NULL) return -1;
  if (nEscape == QUERYESCSUPPORT) {
    // For a support query the input holds the number of the escape asked about; a missing or short
    // input counts as 0.
    int n = (cbIn >= (int)sizeof(int) && pIn) ? *(const int*)pIn : 0;
    return (n == GETPHYSPAGESIZE || n == GETPRINTINGOFFSET) ? 1 : 0;
  }
  const FakePrinter& p = m_printers[c->nPrinter];
  for (const FakePaper& paper : p.papers)
    if (paper.wId == (WORD)c->nPaper) {
      if (nEscape == GETPHYSPAGESIZE && pOut) *(POINT*)pOut = paper.phys;
      if (nEscape == GETPRINTINGOFFSET && pOut) *(POINT*)pOut = paper.offset;
      return 1;
    }
  return 0;
}

int CFakePrinterDriver::GetDeviceCaps(HDC hDC, int nIndex) {
  Context* c = FromDC(hDC);
  if (c == NULL) return 0;
  const FakePrinter& p = m_printers[c->nPrinter];
  if (nIndex == PHYSICALOFFSETY) return p.nPhysOffsetY;
  if (nIndex == PHYSICALHEIGHT) return p.nPhysHeight;
  return 0;
}
