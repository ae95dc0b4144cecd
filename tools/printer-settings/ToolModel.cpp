/*
 * Holds the model code the tool runs for and answers questions about the program's shared printer
 * list. EnumeratePrinters fills that list from the spooler, so it runs before the lookups, which
 * read the records by index or by model code. Callers keep an index below GetListedPrinterCount().
 */
#include "tools/printer-settings/ToolModel.h"

#include <vector>

#include "library/printer/PrinterInfo.h"
#include "library/printer/PrinterSystem.h"

namespace {
DWORD g_modelCode = 0;
}

DWORD GetToolModelCode() { return g_modelCode; }
void SetToolModelCode(DWORD nModelCode) { g_modelCode = nModelCode; }

BOOL IsSupportedModel(DWORD nModelCode) { return nModelCode == kSettingsModelCode; }

int GetListedPrinterCount() { return GetPrinterList().GetCount(); }

// Keeps the low 16 bits, as GetModelName does before comparing: 0x15130 would count as 0x5130.
DWORD GetListedModelCode(int nIndex) { return GetPrinterList().GetAt(nIndex)->GetModelCode() & 0xFFFF; }

CString GetListedPrinterName(int nIndex) {
  char name[LIB_NAME_LEN] = "";
  GetPrinterList().GetAt(nIndex)->GetPrinterName(name, sizeof(name));
  return CString(name);
}

CString GetModelName(DWORD nModelCode) {
  CString name;
  CPrinterList& list = GetPrinterList();
  for (int i = 0; i < list.GetCount(); ++i) {
    CPrinterInfo* p = list.GetAt(i);
    if ((p->GetModelCode() & 0xFFFF) != nModelCode) continue;
    // The driver name serves as the model name; the printer's own name stands in when it is empty.
    name = p->m_szDriver[0] ? CString(p->m_szDriver) : GetListedPrinterName(i);
  }
  return name;
}

void EnumeratePrinters() {
  // Level-2 enumeration through the printer module's system seam.
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  // With no buffer, this call only reports the bytes needed; zero means there is nothing to list.
  sys->EnumPrinters(flags, 2, NULL, 0, &needed, &count);
  if (!needed) return;
  std::vector<BYTE> buffer(needed);
  if (!sys->EnumPrinters(flags, 2, buffer.data(), needed, &needed, &count)) return;
  const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  // FindOrCreate appends a new record to the list itself.
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pPrinterName) GetPrinterList().FindOrCreate(info[i].pPrinterName, 0);
}
