/*
 * Lists the installed printers by the spooler's rows and picks the one that fits a wanted model.
 * EnumInstalled chooses the enumeration level for the running Windows, and EnumAtLevel turns the
 * three record layouts into one row type. EnumLabelPrinters sorts those rows by what
 * PrinterInfoDllKind says of each name. FindPrinterByModel then loads the capability library of
 * each label printer in that list and grades its model code against the wanted one.
 */
#include "editor/printing/PrinterEnum.h"

#include <string.h>

#include "editor/printing/DriverData.h"
#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrintingUtil.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/include/framework.h"

namespace {

// Starts of label printers' names. The two other makers' prefixes are
// invented placeholders.
const char* const kLabelPrinterPrefixes[] = {"Dorvane WX-", "Dorvane W-", "Dorvane ZB-",
                                             "Qux LP-",     "Zeb TL-",    "Dorvane STAMP"};

struct EnumPrinterRow {
  std::string strName;
  std::string strPort;
  DWORD dwAttributes;
};

// Asks twice: first for the size, then for the data. No needed size means no printers and counts
// as success. Rows are appended, so earlier contents of the array stay.
BOOL EnumAtLevel(DWORD dwFlags, DWORD nLevel, std::vector<EnumPrinterRow>& rows) {
  IPrinterDriverApi* d = GetPrinterDriverApi();
  DWORD cb = 0, n = 0;
  d->EnumPrinters(dwFlags, nLevel, NULL, 0, &cb, &n);
  if (cb == 0) return TRUE;
  std::vector<BYTE> buf(cb);
  if (!d->EnumPrinters(dwFlags, nLevel, buf.data(), cb, &cb, &n)) return FALSE;
  for (DWORD i = 0; i < n; i++) {
    EnumPrinterRow r;
    LPCSTR pszName = NULL, pszPort = NULL;
    if (nLevel == 2) {
      PRINTER_INFO_2A* p = (PRINTER_INFO_2A*)buf.data() + i;
      pszName = p->pPrinterName, pszPort = p->pPortName, r.dwAttributes = p->Attributes;
    } else if (nLevel == 4) {
      PRINTER_INFO_4A* p = (PRINTER_INFO_4A*)buf.data() + i;
      // Level 4 carries no port, so the server name takes its place; it is NULL for a local
      // printer and becomes an empty string below.
      pszName = p->pPrinterName, pszPort = p->pServerName, r.dwAttributes = p->Attributes;
    } else {
      PRINTER_INFO_5A* p = (PRINTER_INFO_5A*)buf.data() + i;
      pszName = p->pPrinterName, pszPort = p->pPortName, r.dwAttributes = p->Attributes;
    }
    if (pszName == NULL) continue;
    r.strName = pszName;
    r.strPort = pszPort ? pszPort : "";
    rows.push_back(r);
  }
  return TRUE;
}

// On the Windows 95 family level 5 is tried first. If it yields no rows, the profile value
// EnumPrinter2 is set to 1, so that later calls go straight to level 2.
void EnumInstalled(std::vector<EnumPrinterRow>& rows) {
  int nKind = GetOsKind();
  if (nKind == OS_KIND_WIN95) {
    CWinApp* pApp = AfxGetApp();
    BOOL bSecond = pApp != NULL && pApp->GetProfileInt("Settings\\Print", "EnumPrinter2", 0) != 0;
    if (!bSecond) {
      EnumAtLevel(PRINTER_ENUM_LOCAL, 5, rows);
      if (!rows.empty()) return;
      if (pApp != NULL) pApp->WriteProfileInt("Settings\\Print", "EnumPrinter2", 1);
    }
    EnumAtLevel(PRINTER_ENUM_LOCAL, 2, rows);
  } else if (nKind == OS_KIND_NT) {
    EnumAtLevel(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME, 4, rows);  // flags 14
  } else {
    EnumAtLevel(PRINTER_ENUM_LOCAL, 2, rows);
  }
}

}  // namespace

int IsLabelPrinterName(LPCSTR pszName) {
  if (pszName == NULL) return 0;
  for (LPCSTR pszPrefix : kLabelPrinterPrefixes)
    if (strncmp(pszName, pszPrefix, strlen(pszPrefix)) == 0) return 1;
  return 0;
}

int GetDefaultPrinterFromIni(LPSTR pszName, size_t nName, LPSTR pszSecond, size_t nSecond) {
  char sz[512];
  ::GetProfileStringA("windows", "device", ",,,", sz, sizeof(sz));
  CopyText(pszName, nName, "");
  CopyText(pszSecond, nSecond, "");
  if (sz[0] == ',') return 0;
  char* pFirst = strchr(sz, ',');
  char* pLast = strrchr(sz, ',');
  // The tail must be copied before the first comma is overwritten, since both pointers can be the
  // same comma. "Foo,drv,LPT1:" gives "Foo" and ",LPT1:", while "Foo,drv" gives "Foo" and ",drv".
  CopyText(pszSecond, nSecond, pLast ? pLast : "");
  if (pFirst) *pFirst = '\0';
  CopyText(pszName, nName, sz);
  return 1;
}

// The default-printer bit wins over the other two and yields at most one entry. Hidden printers
// are skipped throughout. A NULL array gives the same count without filling anything.
int EnumLabelPrinters(int nFilter, std::vector<PRINTER_ENUM_ENTRY>* pEntries) {
  if ((nFilter & 0xFFFF) == 0) return 0;
  std::vector<EnumPrinterRow> rows;
  EnumInstalled(rows);
  if (nFilter & ENUM_DEFAULT_PRINTER) {
    for (size_t i = 0; i < rows.size(); i++) {
      if (rows[i].dwAttributes & PRINTER_ATTRIBUTE_HIDDEN) continue;
      if (rows[i].dwAttributes & PRINTER_ATTRIBUTE_DEFAULT) {
        if (pEntries) pEntries->push_back({rows[i].strName, rows[i].strPort, ""});
        return 1;
      }
    }
    // The NT enumeration uses level 4, so the default printer is looked up in the "windows"
    // section when no row carries the default attribute.
    if (GetOsKind() == OS_KIND_NT) {
      char szName[260], szSecond[260];
      if (!GetDefaultPrinterFromIni(szName, sizeof(szName), szSecond, sizeof(szSecond))) return 0;
      if (pEntries) pEntries->push_back({szName, szSecond, ""});
      return 1;
    }
    return 0;
  }
  int nLabel = 0, nOther = 0;
  for (size_t i = 0; i < rows.size(); i++) {
    if (rows[i].dwAttributes & PRINTER_ATTRIBUTE_HIDDEN) continue;
    char szDll[260];
    int nKind = PrinterInfoDllKind(rows[i].strName.c_str(), szDll, sizeof(szDll));
    if (nKind != 0) {
      // Kind 2 stands for two entries, the printer and its special-tape twin, so count and array
      // stay in step: one printer of kind 1 and one of kind 2 give 3.
      nLabel += nKind == 2 ? 2 : 1;
      if ((nFilter & ENUM_LABEL_PRINTERS) && pEntries) {
        pEntries->push_back({rows[i].strName, rows[i].strPort, szDll});
        if (nKind == 2) {
          char szName[300];
          CopyText(szName, sizeof(szName), rows[i].strName.c_str());
          AddSpecialTapeSuffix(szName, sizeof(szName));
          pEntries->push_back({szName, rows[i].strPort, szDll});
        }
      }
    } else if ((nFilter & ENUM_OTHER_PRINTERS) && !IsLabelPrinterName(rows[i].strName.c_str())) {
      nOther++;
      if (pEntries) pEntries->push_back({rows[i].strName, rows[i].strPort, ""});
    }
  }
  return ((nFilter & ENUM_LABEL_PRINTERS) ? nLabel : 0) + ((nFilter & ENUM_OTHER_PRINTERS) ? nOther : 0);
}

// Grades each candidate: 1 for the same low byte, 2 for the same low 16 bits, 3 for the whole
// code, 4 if it is also the preferred printer. A later entry must grade strictly higher to replace
// an earlier one, so the first of equals wins. pszName needs room for 260 characters and is left
// alone when the answer is 0.
int FindPrinterByModel(DWORD dwModelCode, LPSTR pszName, LPCSTR pszPreferred) {
  DWORD c = NormalizeModelCode(dwModelCode);
  if ((c & 0xFFFF) == 0 || pszName == NULL) return 0;
  std::vector<PRINTER_ENUM_ENTRY> entries;
  EnumLabelPrinters(ENUM_LABEL_PRINTERS, &entries);
  int nGrade = 0;
  for (size_t i = 0; i < entries.size(); i++) {
    const PRINTER_ENUM_ENTRY& e = entries[i];
    if (HasSpecialTapeSuffix(e.strName.c_str())) continue;  // the twin of the entry before
    HMODULE hLib = LoadDriverInfoDll(e.strInfoDll.c_str());
    if (hLib == NULL) continue;
    PFN_MYDEVICECAPABILITIES pfn = GetProcAs<PFN_MYDEVICECAPABILITIES>(hLib, DVWXMIF_PROC_NAME);
    // The library matches driver names: ask it with the printer's driver.
    char szDriver[260];
    GetPrinterDriverName(e.strName.c_str(), szDriver, sizeof(szDriver));
    int nAnswer = pfn ? pfn(szDriver, NULL, DVCAP_MODEL_CODE, NULL, NULL) : -1;
    int nFlags = pfn ? pfn(szDriver, "", DVCAP_MODEL_FLAGS, NULL, NULL) : -1;
    ::FreeLibrary(hLib);
    if (nAnswer == -1) continue;
    DWORD a = NormalizeModelCode((DWORD)nAnswer);
    BOOL bSame16 = (a & 0xFFFF) == (c & 0xFFFF);
    // A wanted code with bit 0x10000 asks for special tape. The first printer with the same 16
    // bits and flag 0x40000 ends the search under its twin's name. The test against -1 comes first
    // because -1 has every bit set.
    if (bSame16 && (c & 0x10000) && nFlags != -1 && (nFlags & 0x40000)) {
      char sz[300];
      CopyText(sz, sizeof(sz), e.strName.c_str());
      AddSpecialTapeSuffix(sz, sizeof(sz));
      CopyText(pszName, 260, sz);
      return 1;
    }
    int g = 0;
    if ((a & 0xFF) == (c & 0xFF)) g = 1;
    if (bSame16) g = 2;
    if (a == c) g = 3;
    if (g == 3 && pszPreferred != NULL && e.strName == pszPreferred) g = 4;
    if (g > nGrade) {
      nGrade = g;
      CopyText(pszName, 260, e.strName.c_str());
      if (g == 4) break;
    }
  }
  return nGrade > 0 ? 1 : 0;
}
