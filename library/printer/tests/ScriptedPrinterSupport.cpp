/*
 * Answers spooler, registry, profile and driver-library calls from tables in memory, so that
 * printer code can run without a real device. The constructor installs the object and the
 * destructor puts the previous one back. Handles are plain numbers: a printer handle is a position
 * in m_printers plus one, a context handle is 0x1000 plus a position in m_contexts. Calls that use
 * a handle's data turn it back into a position and check its range first. Counters and lists keep
 * a trace of the calls for a test to inspect.
 */
#include "library/printer/tests/ScriptedPrinterSupport.h"

#include <string.h>

#include <algorithm>

namespace {

// Accepts both slash styles; "C:\drivers\a.dll" gives "a.dll", and a path with no separator comes
// back whole.
std::string BaseName(const std::string& path) {
  size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

// The public structure and the private bytes share one block, with the private part directly
// behind the public one. The vector starts zeroed, so fields not set here and all private bytes
// are 0.
std::vector<BYTE> MakeDevMode(const std::string& device, int nPrivate) {
  std::vector<BYTE> dm(sizeof(DEVMODEA) + nPrivate);
  DEVMODEA* p = (DEVMODEA*)&dm[0];
  // Cuts a longer name to CCHDEVICENAME - 1 characters plus the terminator, so dmDeviceName may
  // differ from the printer's full name.
  lstrcpynA((LPSTR)p->dmDeviceName, device.c_str(), CCHDEVICENAME);
  p->dmSpecVersion = DM_SPECVERSION;
  p->dmSize = sizeof(DEVMODEA);
  p->dmDriverExtra = (WORD)nPrivate;
  p->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  p->dmOrientation = DMORIENT_PORTRAIT;
  p->dmPaperSize = 1;
  return dm;
}

// Builds a fixed 138-byte record by offset. Bytes that are not written stay 0.
std::vector<BYTE> MakeMediaRecord(WORD id, WORD widthTenths, WORD heightTenths, WORD physWidth, WORD physHeight,
                                  WORD left, WORD top, const char* metric, const char* inch, BYTE copies, WORD linked) {
  std::vector<BYTE> r(138);
  // Copies through memcpy because not every word is aligned: the last one sits at the odd offset
  // 131.
  auto put = [&r](int off, WORD w) { memcpy(&r[off], &w, 2); };
  put(0, id);
  put(2, physHeight);
  put(4, heightTenths);
  put(6, top);
  // The printable height is what remains after an equal margin at both ends: physHeight 300 with
  // top 10 gives 280. The width at offset 118 is worked out the same way from left.
  put(8, (WORD)(physHeight - 2 * top));
  lstrcpynA((char*)&r[12], metric, 50);
  lstrcpynA((char*)&r[62], inch, 50);
  put(112, physWidth);
  put(114, widthTenths);
  put(116, left);
  put(118, (WORD)(physWidth - 2 * left));
  // A record without a link points to itself: id 5 with linked 0 stores 5 here.
  put(128, linked ? linked : id);
  r[130] = copies;
  put(131, id);
  return r;
}

CScriptedPrinterSystem::CScriptedPrinterSystem() { m_pOld = SetLibPrinterSystem(this); }

// Objects that overlap must be destroyed in reverse order of construction, or the pointer put back
// here may belong to an object that is already gone.
CScriptedPrinterSystem::~CScriptedPrinterSystem() { SetLibPrinterSystem(m_pOld); }

// Every root other than HKEY_CURRENT_USER shares the "0|" prefix. Paths are compared exactly,
// including case, unlike in the Windows registry.
std::string CScriptedPrinterSystem::Key(HKEY hRoot, const std::string& path) const {
  return std::string(hRoot == HKEY_CURRENT_USER ? "1|" : "0|") + path;
}

void CScriptedPrinterSystem::SetRegString(HKEY hRoot, const std::string& path, const std::string& name,
                                          const std::string& value) {
  RegValue v;
  v.type = REG_SZ;
  v.data.assign(value.begin(), value.end());
  // The terminating zero is part of the stored data, as is usual for REG_SZ, so "ab" is held as 3
  // bytes.
  v.data.push_back(0);
  m_registry[Key(hRoot, path)][name] = v;
}

void CScriptedPrinterSystem::SetRegDword(HKEY hRoot, const std::string& path, const std::string& name, DWORD value) {
  RegValue v;
  v.type = REG_DWORD;
  v.data.resize(4);
  memcpy(&v.data[0], &value, 4);
  m_registry[Key(hRoot, path)][name] = v;
}

void CScriptedPrinterSystem::RegisterDriver(const std::string& driver, const std::string& library,
                                            const char* company) {
  std::string path =
      std::string("SOFTWARE\\") + (company ? company : "Dorvane Industries, Ltd.") + "\\Wexly\\Driver\\3.0\\" + driver;
  // Indexing alone creates the key without values: enumeration then finds the driver, while
  // reading "Info Dll" fails.
  if (library.empty())
    m_registry[Key(HKEY_LOCAL_MACHINE, path)];
  else
    SetRegString(HKEY_LOCAL_MACHINE, path, "Info Dll", library);
}

// The returned reference stays usable when more printers are added, since a deque does not move
// its elements on push_back. Printers must not be removed or reordered while handles are open,
// because handles encode positions.
ScriptedPrinter& CScriptedPrinterSystem::AddPrinter(const std::string& name, const std::string& driver, int nPrivate) {
  ScriptedPrinter p;
  p.name = name;
  p.driver = driver;
  p.devmode = MakeDevMode(name, nPrivate);
  m_printers.push_back(p);
  return m_printers.back();
}

// The first match wins when two printers share a name, as in OpenPrinter.
ScriptedPrinter* CScriptedPrinterSystem::Printer(const std::string& name) {
  for (ScriptedPrinter& p : m_printers)
    if (p.name == name) return &p;
  return nullptr;
}

// The first printer gets handle 1, so NULL never names a printer.
BOOL CScriptedPrinterSystem::OpenPrinter(LPCSTR pszName, HANDLE* phPrinter) {
  for (size_t i = 0; i < m_printers.size(); ++i)
    if (m_printers[i].name == pszName) {
      *phPrinter = (HANDLE)(INT_PTR)(i + 1);
      ++m_openHandles;
      return TRUE;
    }
  *phPrinter = NULL;
  return FALSE;
}

// Ignores which handle is closed; m_openHandles returns to 0 when opens and closes balance.
BOOL CScriptedPrinterSystem::ClosePrinter(HANDLE) {
  --m_openHandles;
  return TRUE;
}

BOOL CScriptedPrinterSystem::GetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer,
                                        LPDWORD pcbNeeded) {
  // A NULL handle wraps round to the largest size_t here and fails the range check below.
  size_t i = (size_t)(INT_PTR)hPrinter - 1;
  if (nLevel != 2 || i >= m_printers.size()) return FALSE;
  ScriptedPrinter& p = m_printers[i];
  // The order must match the fields array further down, which pairs each string with its pointer
  // by index.
  const std::string* strings[] = {&p.name, &p.port, &p.driver, &p.server};
  size_t need = sizeof(PRINTER_INFO_2A) + p.devmode.size();
  for (const std::string* s : strings) need += s->size() + 1;
  *pcbNeeded = (DWORD)need;
  // The needed size has already been stored, so a caller can ask with no buffer, allocate and call
  // again.
  if (!pBuffer || cbBuffer < need) return FALSE;
  ZeroMemory(pBuffer, need);
  PRINTER_INFO_2A* p2 = (PRINTER_INFO_2A*)pBuffer;
  BYTE* at = pBuffer + sizeof(PRINTER_INFO_2A);
  // The DEVMODE and the strings are packed behind the structure, and its pointers lead into the
  // caller's own buffer. They are valid only as long as that buffer is.
  memcpy(at, &p.devmode[0], p.devmode.size());
  p2->pDevMode = (DEVMODEA*)at;
  at += p.devmode.size();
  LPSTR* fields[] = {&p2->pPrinterName, &p2->pPortName, &p2->pDriverName, &p2->pServerName};
  for (int k = 0; k < 4; ++k) {
    memcpy(at, strings[k]->c_str(), strings[k]->size() + 1);
    *fields[k] = (LPSTR)at;
    at += strings[k]->size() + 1;
  }
  p2->Attributes = p.attributes;
  return TRUE;
}

// Counts only accepted calls. Of the whole structure just the DEVMODE is taken over; attributes
// and names are left alone.
BOOL CScriptedPrinterSystem::SetPrinter(HANDLE hPrinter, DWORD nLevel, LPBYTE pBuffer) {
  size_t i = (size_t)(INT_PTR)hPrinter - 1;
  if (nLevel != 2 || i >= m_printers.size() || !pBuffer) return FALSE;
  ++m_setPrinterCalls;
  const PRINTER_INFO_2A* p2 = (const PRINTER_INFO_2A*)pBuffer;
  // Replaces the public part only, so the driver-private bytes behind it keep their values.
  if (p2->pDevMode) memcpy(&m_printers[i].devmode[0], p2->pDevMode, sizeof(DEVMODEA));
  return TRUE;
}

LONG CScriptedPrinterSystem::DocumentProperties(HANDLE hPrinter, LPCSTR, DEVMODEA* pOut, const DEVMODEA* pIn,
                                                DWORD fMode) {
  size_t i = (size_t)(INT_PTR)hPrinter - 1;
  if (i >= m_printers.size()) return -1;
  ScriptedPrinter& p = m_printers[i];
  // The size query comes before the refusal check, so a printer with refuseProperties set still
  // reports its size and fails only on the real request.
  if (fMode == 0) return (LONG)p.devmode.size();
  if (p.refuseProperties) return -1;
  if ((fMode & DM_IN_BUFFER) && pIn) {
    ++m_appliedDevModes;
    size_t n = pIn->dmSize + pIn->dmDriverExtra;
    // Limits the copy to the stored block, which never grows: with 20 private bytes stored, an
    // input with 50 has its last 30 dropped.
    if (n > p.devmode.size()) n = p.devmode.size();
    memcpy(&p.devmode[0], pIn, n);
  }
  // Runs after the input step, so a call with both flags gets the merged settings back. The output
  // buffer must hold the full size that mode 0 reports.
  if ((fMode & DM_OUT_BUFFER) && pOut) memcpy(pOut, &p.devmode[0], p.devmode.size());
  return IDOK;
}

// List queries return the number of entries with or without a buffer, so a caller asks once for
// the count and again for the data. An unknown device or capability gives -1.
int CScriptedPrinterSystem::DeviceCapabilities(LPCSTR pszDevice, LPCSTR, WORD wCapability, LPSTR pOutput,
                                               const DEVMODEA*) {
  ScriptedPrinter* p = Printer(pszDevice);
  if (!p) return -1;
  switch (wCapability) {
    case DC_FIELDS:
      return (int)p->fields;
    case DC_ENUMRESOLUTIONS:
      if (pOutput)
        for (size_t i = 0; i < p->resolutions.size(); ++i) {
          // Each resolution takes two LONGs, 8 bytes, so entry 2 starts at byte 16.
          LONG xy[2] = {p->resolutions[i].x, p->resolutions[i].y};
          memcpy(pOutput + i * 8, xy, 8);
        }
      return (int)p->resolutions.size();
    case DC_PAPERS:
      if (pOutput && !p->paperIds.empty()) memcpy(pOutput, &p->paperIds[0], p->paperIds.size() * 2);
      return (int)p->paperIds.size();
    case DC_PAPERNAMES:
      if (pOutput)
        for (size_t i = 0; i < p->paperNames.size(); ++i) {
          memset(pOutput + i * 64, 0, 64);
          // Names occupy fixed 64-byte slots padded with zeros. A name of 64 or more characters
          // fills its slot and has no terminator.
          memcpy(pOutput + i * 64, p->paperNames[i].c_str(), std::min<size_t>(64, p->paperNames[i].size()));
        }
      return (int)p->paperNames.size();
    case DC_PAPERSIZE:
      if (pOutput && !p->paperSizes.empty()) memcpy(pOutput, &p->paperSizes[0], p->paperSizes.size() * 8);
      return (int)p->paperSizes.size();
    case DC_MAXEXTENT:
      return p->maxExtent;
    case DC_MINEXTENT:
      return p->minExtent;
    case DC_ORIENTATION:
      return p->orientation;
    case DC_COPIES:
      return p->copies;
  }
  return -1;
}

// Lays out an array of records followed by the strings they point to. Levels other than 2 and 4
// are treated as level 5.
BOOL CScriptedPrinterSystem::EnumPrinters(DWORD, DWORD nLevel, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbNeeded,
                                          LPDWORD pcReturned) {
  // Records only size queries, so the usual pair of calls, size and then data, leaves one entry.
  if (!pBuffer) m_enumLevels.push_back(nLevel);
  const bool none = nLevel == 5 && m_level5Empty;
  size_t rec = nLevel == 2 ? sizeof(PRINTER_INFO_2A) : nLevel == 4 ? sizeof(PRINTER_INFO_4A) : sizeof(PRINTER_INFO_5A);
  size_t n = none ? 0 : m_printers.size();
  size_t need = rec * n;
  // Each printer adds its name with terminator and a fixed 64-byte slot for the second string:
  // "Label" adds 5 + 1 + 64 = 70 bytes.
  for (size_t i = 0; i < n; ++i) need += m_printers[i].name.size() + 1 + 64;
  *pcbNeeded = (DWORD)need;
  *pcReturned = 0;
  // With nothing to list the size query already succeeds; otherwise the FALSE tells the caller to
  // return with a larger buffer.
  if (!pBuffer || cbBuffer < need) return n == 0;
  ZeroMemory(pBuffer, need);
  BYTE* at = pBuffer + rec * n;
  for (size_t i = 0; i < n; ++i) {
    const ScriptedPrinter& p = m_printers[i];
    const std::string& second = nLevel == 4 ? p.server : p.port;
    LPSTR name = (LPSTR)at;
    memcpy(at, p.name.c_str(), p.name.size() + 1);
    at += p.name.size() + 1;
    LPSTR sec = (LPSTR)at;
    // Cuts the port or server name to 63 characters to fit the slot reserved above.
    lstrcpynA(sec, second.c_str(), 64);
    at += 64;
    if (nLevel == 2) {
      PRINTER_INFO_2A* r = (PRINTER_INFO_2A*)pBuffer + i;
      r->pPrinterName = name, r->pPortName = sec, r->Attributes = p.attributes;
    } else if (nLevel == 4) {
      PRINTER_INFO_4A* r = (PRINTER_INFO_4A*)pBuffer + i;
      r->pPrinterName = name, r->pServerName = sec, r->Attributes = p.attributes;
    } else {
      PRINTER_INFO_5A* r = (PRINTER_INFO_5A*)pBuffer + i;
      r->pPrinterName = name, r->pPortName = sec, r->Attributes = p.attributes;
    }
  }
  *pcReturned = (DWORD)n;
  return TRUE;
}

BOOL CScriptedPrinterSystem::GetPrinterDriverDirectory(LPSTR pszBuffer, DWORD cbBuffer) {
  lstrcpynA(pszBuffer, "C:\\drivers", cbBuffer);
  return TRUE;
}

// Remembers the paper size and the printer's name at the same position of two lists, which must
// grow together. Without a DEVMODE the paper size is 0.
HDC CScriptedPrinterSystem::CreateIC(LPCSTR, LPCSTR pszDevice, LPCSTR, const DEVMODEA* pDevMode) {
  if (!Printer(pszDevice)) return NULL;
  m_contexts.push_back(pDevMode ? pDevMode->dmPaperSize : 0);
  m_contextPrinter.push_back(pszDevice);
  return (HDC)(INT_PTR)(0x1000 + m_contexts.size() - 1);
}

// Entries stay in the lists, so the numbers of later contexts do not shift.
BOOL CScriptedPrinterSystem::DeleteDC(HDC) { return TRUE; }

int CScriptedPrinterSystem::Escape(HDC hDC, int nEscape, int, LPCSTR pIn, LPVOID pOut) {
  size_t i = (size_t)(INT_PTR)hDC - 0x1000;
  if (i >= m_contexts.size()) return 0;
  ScriptedPrinter* p = Printer(m_contextPrinter[i]);
  if (!p) return 0;
  if (nEscape == QUERYESCSUPPORT) {
    // For this query the input holds the number of the escape being asked about. It counts as
    // supported once its table has at least one entry.
    int esc = *(const int*)pIn;
    return (esc == GETPHYSPAGESIZE && !p->physPage.empty()) || (esc == GETPRINTINGOFFSET && !p->printOffset.empty());
  }
  const std::map<int, POINT>& table = nEscape == GETPHYSPAGESIZE ? p->physPage : p->printOffset;
  auto it = table.find(m_contexts[i]);
  // A paper size missing from the table still succeeds and yields the point 0, 0.
  POINT pt = {0, 0};
  if (it != table.end()) pt = it->second;
  memcpy(pOut, &pt, sizeof(pt));
  return 1;
}

BOOL CScriptedPrinterSystem::EnumRegSubKeys(HKEY hRoot, LPCSTR pszPath, BOOL, DWORD nMax,
                                            std::vector<std::string>& keys) {
  ++m_regEnumCalls;
  keys.clear();
  // The trailing separator keeps siblings apart: "A\Driver" does not match "A\Driver2\x".
  std::string prefix = Key(hRoot, pszPath) + "\\";
  bool exists = false;
  for (const auto& entry : m_registry) {
    const std::string& k = entry.first;
    if (k.compare(0, prefix.size(), prefix) != 0) continue;
    exists = true;
    std::string child = k.substr(prefix.size());
    // Keeps only the first level below the path: for "A", the key "A\B\C" yields "B". Deeper keys
    // repeat that name, hence the search for duplicates.
    child = child.substr(0, child.find('\\'));
    bool seen = false;
    for (const std::string& s : keys) seen = seen || s == child;
    if (!seen && keys.size() < nMax) keys.push_back(child);
  }
  // Reports whether any subkey exists, so the result is TRUE even if nMax is 0 and the list stays
  // empty.
  return exists;
}

BOOL CScriptedPrinterSystem::ReadRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, BOOL, DWORD* pType,
                                          std::vector<BYTE>& data) {
  auto key = m_registry.find(Key(hRoot, pszPath));
  if (key == m_registry.end()) return FALSE;
  auto v = key->second.find(pszName);
  if (v == key->second.end()) return FALSE;
  if (pType) *pType = v->second.type;
  data = v->second.data;
  return TRUE;
}

BOOL CScriptedPrinterSystem::WriteRegValue(HKEY hRoot, LPCSTR pszPath, LPCSTR pszName, DWORD nType, const BYTE* pData,
                                           DWORD cbData) {
  RegValue v;
  v.type = nType;
  v.data.assign(pData, pData + cbData);
  m_registry[Key(hRoot, pszPath)][pszName] = v;
  return TRUE;
}

// Looks up by file name alone, whatever the directory. The pointer leads to the map's own element,
// which stays in place when other libraries are added.
void* CScriptedPrinterSystem::LoadCapabilityLibrary(LPCSTR pszPath) {
  auto it = m_libraries.find(BaseName(pszPath));
  if (it == m_libraries.end()) return NULL;
  ++m_libraryLoads;
  return &it->second;
}

BOOL CScriptedPrinterSystem::HasCapabilityFunction(void* pLibrary) {
  return ((ScriptedCapabilityLibrary*)pLibrary)->hasFunction;
}

int CScriptedPrinterSystem::CallCapabilities(void* pLibrary, LPCSTR pszName, LPCSTR, WORD wCode, LPSTR pOutput,
                                             const DEVMODEA*) {
  ScriptedCapabilityLibrary* lib = (ScriptedCapabilityLibrary*)pLibrary;
  // Notes the name before any check, so questions that get no answer are recorded too.
  m_askedNames.push_back(pszName);
  auto byName = lib->answers.find(pszName);
  if (!lib->hasFunction || byName == lib->answers.end()) return -1;
  auto a = byName->second.find(wCode);
  if (a == byName->second.end()) return -1;
  // No buffer size is passed in, so the caller's buffer must hold all the scripted bytes.
  if (pOutput && !a->second.data.empty()) memcpy(pOutput, &a->second.data[0], a->second.data.size());
  return a->second.result;
}

// Only counts; the library belongs to m_libraries and can be loaded again.
void CScriptedPrinterSystem::FreeCapabilityLibrary(void*) { ++m_libraryFrees; }

int CScriptedPrinterSystem::GetProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nDefault) {
  auto it = m_profile.find(std::string(pszSection) + "|" + pszEntry);
  return it == m_profile.end() ? nDefault : it->second;
}

void CScriptedPrinterSystem::WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nValue) {
  m_profile[std::string(pszSection) + "|" + pszEntry] = nValue;
}

std::string CScriptedPrinterSystem::GetSystemProfileString(LPCSTR, LPCSTR, LPCSTR) { return m_systemDevice; }
