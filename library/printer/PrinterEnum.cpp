// Free functions of the printer module: the driver registry, the capability
// libraries, printer enumeration, the search by model code and the name
// helpers.
#include <string.h>

#include "library/printer/PrinterInfo.h"
#include "library/printer/PrinterSystem.h"
#include "platform/wxlibres/resource.h"

namespace {

const char kDefaultCompany[] = "Dorvane Industries, Ltd.";

// Other makers' printers: only the first three characters are compared.
const char* const kForeignPrefixes[] = {"HP ", "Ostrel ", "Kanvo ", "Lumex ", "Pirra ", "Sevra ", "Quill "};

// Label printers of the maker and of two others; such a printer without a
// capability library is not offered as a plain printer.
const char* const kLabelPrefixes[] = {"Dorvane RK-", "Dorvane WX-", "Dorvane HN-",
                                      "Dorvane LM-", "Tallis LB",   "Zenra LP"};

// Gives the key that holds one driver's values. With a null pszDriver it stops at the parent key,
// whose subkeys are the driver names that FindInfoDll searches.
std::string DriverKey(LPCSTR pszCompany, LPCSTR pszDriver) {
  std::string key = std::string("SOFTWARE\\") + pszCompany + "\\Wexly\\Driver\\3.0";
  if (pszDriver) key += std::string("\\") + pszDriver;
  return key;
}

BOOL ContainsKey(const std::vector<std::string>& keys, LPCSTR pszName) {
  for (const std::string& k : keys)
    if (k == pszName) return TRUE;
  return FALSE;
}

// Leaves *pValue untouched on failure, so callers set it to 0 first and may then ignore the
// result, as the second read in GetInboxVersion does. The size check keeps memcpy from reading
// past a value that was stored too short.
BOOL ReadDword(LPCSTR pszPath, LPCSTR pszName, BOOL bView64, DWORD* pValue) {
  std::vector<BYTE> data;
  DWORD type = 0;
  if (!GetLibPrinterSystem()->ReadRegValue(HKEY_LOCAL_MACHINE, pszPath, pszName, bView64, &type, data)) return FALSE;
  if (type != REG_DWORD || data.size() < 4) return FALSE;
  memcpy(pValue, &data[0], 4);
  return TRUE;
}

struct EnumEntry {
  std::string name, second;
  DWORD attributes;
};

// One enumeration at a level (2, 4 or 5) into name, second string and
// attributes; the second string is the port (2, 5) or the server (4).
std::vector<EnumEntry> Enumerate(DWORD nFlags, DWORD nLevel) {
  std::vector<EnumEntry> out;
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  DWORD cb = 0, count = 0;
  // This call passes no buffer and serves only to learn the needed size in cb.
  sys->EnumPrinters(nFlags, nLevel, NULL, 0, &cb, &count);
  if (cb == 0) return out;
  std::vector<BYTE> buf(cb);
  // If the set of printers outgrows cb between the two calls, this one fails and the caller gets
  // an empty list, just as for no printers.
  if (!sys->EnumPrinters(nFlags, nLevel, &buf[0], cb, &cb, &count)) return out;
  for (DWORD i = 0; i < count; ++i) {
    EnumEntry e;
    LPCSTR name = NULL, second = NULL;
    if (nLevel == 2) {
      const PRINTER_INFO_2A* p = (const PRINTER_INFO_2A*)&buf[0] + i;
      name = p->pPrinterName, second = p->pPortName, e.attributes = p->Attributes;
    } else if (nLevel == 4) {
      const PRINTER_INFO_4A* p = (const PRINTER_INFO_4A*)&buf[0] + i;
      name = p->pPrinterName, second = p->pServerName, e.attributes = p->Attributes;
    } else {
      const PRINTER_INFO_5A* p = (const PRINTER_INFO_5A*)&buf[0] + i;
      name = p->pPrinterName, second = p->pPortName, e.attributes = p->Attributes;
    }
    // The texts lie inside buf, which ends with this function, so they must be copied into the
    // entry. A null pointer, such as the server of a local printer, becomes an empty string.
    e.name = name ? name : "";
    e.second = second ? second : "";
    out.push_back(e);
  }
  return out;
}

// A printer without a driver name still gives TRUE, with an empty string; FALSE means that it
// could not be opened or that its level 2 record was too short.
BOOL ReadDriverName(LPCSTR pszPrinter, std::string& driver) {
  CLibPrinterHandle printer;
  if (!printer.Open(pszPrinter)) return FALSE;
  std::vector<BYTE> info = ReadPrinterInfo(printer.Get(), 2);
  if (info.size() < sizeof(PRINTER_INFO_2A)) return FALSE;
  const PRINTER_INFO_2A* p2 = (const PRINTER_INFO_2A*)&info[0];
  driver = p2->pDriverName ? p2->pDriverName : "";
  return TRUE;
}

}  // namespace

CString GetCompanyKey() {
  CString s;
  if (!s.LoadString(IDS_LIB_COMPANY_KEY) || s.IsEmpty()) s = kDefaultCompany;
  return s;
}

int GetOsKind() { return GetLibPrinterSystem()->GetOsKind(); }
BOOL IsWow64() { return GetLibPrinterSystem()->IsWow64(); }

BOOL IsForeignDriverName(LPCSTR pszName) {
  if (!pszName) return FALSE;
  for (LPCSTR prefix : kForeignPrefixes)
    if (strncmp(pszName, prefix, 3) == 0) return TRUE;
  return FALSE;
}

BOOL IsLabelPrinterName(LPCSTR pszName) {
  if (!pszName) return FALSE;
  for (LPCSTR prefix : kLabelPrefixes)
    if (strncmp(pszName, prefix, strlen(prefix)) == 0) return TRUE;
  return FALSE;
}

// The word comes from the resources, so the suffix can differ with the language. The helpers below
// all build it here, so that what one appends the others can find.
CString GetSpecialTapeSuffix() {
  CString word;
  word.LoadString(IDS_LIB_SPECIAL_TAPE);
  if (word.IsEmpty()) return CString("(Special Tape)");
  return CString("(") + word + ")";
}

BOOL HasSpecialTapeSuffix(LPCSTR pszName) { return pszName && strstr(pszName, (LPCSTR)GetSpecialTapeSuffix()) != NULL; }

// Joins the suffix without a space and adds it once only: "Dorvane RK-1" becomes "Dorvane
// RK-1(Special Tape)" with the fallback word, and a second call leaves it so.
CString AppendSpecialTapeSuffix(LPCSTR pszName) {
  CString name(pszName ? pszName : "");
  if (!HasSpecialTapeSuffix(name)) name += GetSpecialTapeSuffix();
  return name;
}

// Turns a listed name back into the one Windows knows, which is needed before the printer is
// opened. The cut is made at the suffix, so text after it goes too.
CString RemoveSpecialTapeSuffix(LPCSTR pszName) {
  CString name(pszName ? pszName : "");
  int at = name.Find(GetSpecialTapeSuffix());
  if (at >= 0) name = name.Left(at);
  return name;
}

// Folds a group of model codes into one, so that FindPrinterByModel can compare them directly. A
// low byte '0' becomes 'Q' when the second byte is 'O' to 'S': 0x5030 gives 0x5051, while 0x4130
// stays. The upper bits are kept, so 0x15030 gives 0x15051.
DWORD NormalizeModelCode(DWORD nCode) {
  BYTE low = (BYTE)nCode, high = (BYTE)(nCode >> 8);
  if (low == '0' && high >= 'O' && high <= 'S') return (nCode & ~0xFFu) | 'Q';
  return nCode;
}

// A value of 0 counts as missing and also leads to the second registry view, which is tried only
// under WOW64. The result is 0 when neither view has a version.
DWORD GetInboxVersion(LPCSTR pszKey) {
  DWORD v = 0;
  if ((!ReadDword(pszKey, "InboxVersion", FALSE, &v) || v == 0) && IsWow64()) {
    v = 0;
    ReadDword(pszKey, "InboxVersion", TRUE, &v);
  }
  return v;
}

// Tries the places in a fixed order and returns the first library that loads: subfolder 3 of the
// printer driver directory, then the common program files folder on NT 5 or later, and last the
// bare name, which leaves the search to the system. A null or empty name gives NULL.
void* LoadCapabilityLibrary(LPCSTR pszFile) {
  if (!pszFile || !*pszFile) return NULL;
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  char dir[MAX_PATH] = "";
  if (sys->GetPrinterDriverDirectory(dir, sizeof(dir)) && dir[0]) {
    std::string path = std::string(dir) + "\\3\\" + pszFile;
    if (void* p = sys->LoadCapabilityLibrary(path.c_str())) return p;
  }
  if (sys->IsNt5OrLater()) {
    std::string common = sys->GetCommonProgramFiles();
    if (!common.empty() && common.size() < 235 - strlen(pszFile)) {
      std::string path = common + "\\Dorvane\\Wexly Editor\\" + pszFile;
      if (void* p = sys->LoadCapabilityLibrary(path.c_str())) return p;
    }
  }
  return sys->LoadCapabilityLibrary(pszFile);
}

// Looks up the driver's capability library in one registry view and copies its file name to
// pszFile. Returns 0 when there is none, 1 when a name was found, and 2 when the library also
// reports bit 0x40000, which EnumLabelPrinters turns into a second, special-tape entry. A name
// whose library cannot answer still counts as 1.
int FindInfoDll(BOOL bView64, LPCSTR pszDriver, LPSTR pszFile, int cbFile) {
  if (!pszDriver || IsForeignDriverName(pszDriver)) return 0;
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  std::vector<std::string> software;
  if (!sys->EnumRegSubKeys(HKEY_LOCAL_MACHINE, "SOFTWARE", bView64, 3000, software)) return 0;
  CString company = GetCompanyKey();
  std::string chosen;
  std::vector<std::string> drivers;
  // The configured company wins only if it differs from the default and has a key for this very
  // driver; otherwise the search falls back to the default company.
  if (company != kDefaultCompany && ContainsKey(software, company) &&
      sys->EnumRegSubKeys(HKEY_LOCAL_MACHINE, DriverKey(company, NULL).c_str(), bView64, 300, drivers) &&
      ContainsKey(drivers, pszDriver))
    chosen = (LPCSTR)company;
  if (chosen.empty()) {
    if (!ContainsKey(software, kDefaultCompany)) return 0;
    if (!sys->EnumRegSubKeys(HKEY_LOCAL_MACHINE, DriverKey(kDefaultCompany, NULL).c_str(), bView64, 300, drivers))
      return 0;
    if (!ContainsKey(drivers, pszDriver)) return 0;
    chosen = kDefaultCompany;
  }
  std::vector<BYTE> data;
  DWORD type = 0;
  if (!sys->ReadRegValue(HKEY_LOCAL_MACHINE, DriverKey(chosen.c_str(), pszDriver).c_str(), "Info Dll", bView64, &type,
                         data) ||
      data.empty() || (type != REG_SZ && type != REG_EXPAND_SZ))
    return 0;
  // Registry text need not end with a zero byte, so the string is built from the stored length
  // first and then cut at the first terminator, if there is one.
  std::string file((const char*)&data[0], data.size());
  file = file.c_str();  // up to the terminator
  if (file.empty() || cbFile <= 0) return 0;
  lstrcpynA(pszFile, file.c_str(), cbFile);

  CCapabilityLibrary lib;
  lib.Attach(LoadCapabilityLibrary(pszFile));
  int flags = lib.HasFunction() ? lib.Ask(pszDriver, "", 269, NULL, NULL) : -1;
  return (flags != -1 && (flags & 0x40000)) ? 2 : 1;
}

// Goes from printer name to driver name to library file. The second registry view is tried only
// when the first has nothing. pszFile must have room for LIB_NAME_LEN characters.
int GetDriverInfoDll(LPCSTR pszPrinter, LPSTR pszFile) {
  if (!pszPrinter || IsForeignDriverName(pszPrinter)) return 0;
  std::string driver;
  if (!ReadDriverName(pszPrinter, driver)) return 0;
  int n = FindInfoDll(FALSE, driver.c_str(), pszFile, LIB_NAME_LEN);
  if (n == 0 && IsWow64()) n = FindInfoDll(TRUE, driver.c_str(), pszFile, LIB_NAME_LEN);
  return n;
}

// Sorts the driver into a type and stores it in the record: 5 for a nonzero "MiniDriver" value, 2
// for a library file starting with DVWXMI, 3 for a "Dorvane HN-" driver without a library, else 0.
// CPrinterInfo::SetPrinter later turns 2 into 1 and 5 into 4 once the capability library has
// delivered media.
int GetMiniDriverType(CPrinterInfo* pInfo, LPCSTR pszDriver) {
  std::string key = DriverKey(kDefaultCompany, pszDriver);
  DWORD v = 0;
  int type = 0;
  if (ReadDword(key.c_str(), "MiniDriver", FALSE, &v) && v != 0) {
    pInfo->m_miniValue = v;
    type = 5;
  } else {
    char file[LIB_NAME_LEN] = "";
    int n = FindInfoDll(FALSE, pszDriver, file, sizeof(file));
    if (n == 0 && IsWow64()) n = FindInfoDll(TRUE, pszDriver, file, sizeof(file));
    if (n != 0) {
      if (_strnicmp(file, "DVWXMI", 6) == 0) {
        type = 2;
        pInfo->m_miniValue = GetInboxVersion(key.c_str());
      }
    } else if (_strnicmp(pszDriver, "Dorvane HN-", 11) == 0) {
      type = 3;
    }
  }
  pInfo->m_miniType = (BYTE)type;
  return type;
}

BOOL GetDefaultPrinter(CString& name, CString& port) {
  // The text has the form name,driver,port: "Office,winspool,Ne01:" gives "Office" and "Ne01:".
  // The default starts with a comma, so a missing entry fails the test below.
  std::string device = GetLibPrinterSystem()->GetSystemProfileString("windows", "device", ",,,");
  if (device.empty() || device[0] == ',') return FALSE;
  size_t first = device.find(','), last = device.rfind(',');
  name = device.substr(0, first).c_str();
  port = last == std::string::npos ? "" : device.substr(last + 1).c_str();
  return TRUE;
}

// Returns the number of entries the flags select, and pOut may be null when just the count is
// wanted. LIB_ENUM_DEFAULT takes precedence over the other flags and yields at most one entry.
int EnumLabelPrinters(DWORD nFlags, std::vector<LIB_PRINTER_TRIPLE>* pOut) {
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  int osKind = sys->GetOsKind();
  std::vector<EnumEntry> printers;
  DWORD level;
  if (osKind == LIB_OS_WIN9X && sys->GetProfileInt("Settings\\Print", "EnumPrinter2", 0) == 0) {
    level = 5;
    printers = Enumerate(PRINTER_ENUM_LOCAL, 5);
    if (printers.empty()) {
      level = 2;
      printers = Enumerate(PRINTER_ENUM_LOCAL, 2);
      // Remembers that level 5 gave nothing, so that later runs go straight to level 2.
      sys->WriteProfileInt("Settings\\Print", "EnumPrinter2", 1);
    }
  } else if (osKind == LIB_OS_NT) {
    level = 4;
    printers = Enumerate(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4);
  } else {
    level = 2;
    printers = Enumerate(PRINTER_ENUM_LOCAL, 2);
  }

  if (nFlags & LIB_ENUM_DEFAULT) {
    for (const EnumEntry& e : printers) {
      if (e.attributes & PRINTER_ATTRIBUTE_HIDDEN) continue;
      if (e.attributes & PRINTER_ATTRIBUTE_DEFAULT) {
        if (pOut) pOut->push_back({e.name.c_str(), e.second.c_str(), ""});
        return 1;
      }
    }
    CString name, port;
    // Level 4 entries do not carry the default attribute, so on NT the loop above finds nothing
    // and the name comes from the "device" string.
    if (level == 4 && GetDefaultPrinter(name, port)) {
      if (pOut) pOut->push_back({name, port, ""});
      return 1;
    }
    return 0;
  }

  int labels = 0, plain = 0;
  for (const EnumEntry& e : printers) {
    if (e.attributes & PRINTER_ATTRIBUTE_HIDDEN) continue;
    char file[LIB_NAME_LEN] = "";
    int n = GetDriverInfoDll(e.name.c_str(), file);
    if (n != 0) {
      // A library answer of 2 counts twice, because the printer is listed under its own name and
      // again with the special-tape suffix.
      labels += n == 2 ? 2 : 1;
      if ((nFlags & LIB_ENUM_LABEL) && pOut) {
        pOut->push_back({e.name.c_str(), e.second.c_str(), file});
        if (n == 2) pOut->push_back({AppendSpecialTapeSuffix(e.name.c_str()), e.second.c_str(), file});
      }
    } else if ((nFlags & LIB_ENUM_PLAIN) && !IsLabelPrinterName(e.name.c_str())) {
      ++plain;
      if (pOut) pOut->push_back({e.name.c_str(), e.second.c_str(), ""});
    }
  }
  return ((nFlags & LIB_ENUM_LABEL) ? labels : 0) + ((nFlags & LIB_ENUM_PLAIN) ? plain : 0);
}

// Keeps the best match so far in pszName, ranked by level: 4 is the exact code on the preferred
// printer, 3 the exact code or a special-tape variant of the same model, 2 the same low 16 bits, 1
// the same low byte. Within a level the first printer found stays. pszName must hold LIB_NAME_LEN
// characters and is left alone when FALSE is returned.
BOOL FindPrinterByModel(DWORD nModelCode, LPSTR pszName, int /*nSize*/, LPCSTR pszPreferred) {
  DWORD wanted = NormalizeModelCode(nModelCode);
  if ((wanted & 0xFFFF) == 0 || !pszName) return FALSE;
  std::vector<LIB_PRINTER_TRIPLE> printers;
  if (EnumLabelPrinters(LIB_ENUM_LABEL, &printers) == 0) return FALSE;
  int level = 0;
  for (const LIB_PRINTER_TRIPLE& p : printers) {
    // The capability library answers by driver name.
    std::string driver;
    // A listed name may carry the special-tape suffix, which Windows does not know, so it is
    // removed before the printer is opened.
    if (!ReadDriverName(RemoveSpecialTapeSuffix(p.name), driver)) continue;
    CCapabilityLibrary lib;
    lib.Attach(LoadCapabilityLibrary(p.library));
    if (!lib.HasFunction()) continue;
    int answer = lib.Ask(driver.c_str(), "", 278, NULL, NULL);
    if (answer == -1) continue;
    DWORD code = NormalizeModelCode((DWORD)answer);
    if (code == wanted) {
      if (level < 3) {
        lstrcpynA(pszName, p.name, LIB_NAME_LEN);
        level = 3;
      }
      if (pszPreferred && *pszPreferred && strcmp(pszPreferred, p.name) == 0) {
        lstrcpynA(pszName, p.name, LIB_NAME_LEN);
        level = 4;
        break;
      }
    } else if ((code & 0xFFFF) == (wanted & 0xFFFF)) {
      if (level < 2) {
        lstrcpynA(pszName, p.name, LIB_NAME_LEN);
        level = 2;
      }
      // Bit 16 asks for the special-tape variant. If wanted is 0x15051 and the library answers
      // 0x5051, only the low 16 bits agree; when the library also reports 0x40000, the suffixed
      // name is taken and the search ends.
      if (wanted & 0x10000) {
        int flags = lib.Ask(driver.c_str(), "", 269, NULL, NULL);
        if (flags != -1 && (flags & 0x40000)) {
          lstrcpynA(pszName, AppendSpecialTapeSuffix(p.name), LIB_NAME_LEN);
          level = 3;
          break;
        }
      }
    } else if ((code & 0xFF) == (wanted & 0xFF)) {
      if (level == 0) {
        lstrcpynA(pszName, p.name, LIB_NAME_LEN);
        level = 1;
      }
    }
  }
  return level > 0;
}
