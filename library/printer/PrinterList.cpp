/*
 * Keeps the program's printer records, creates them on demand and remembers which one is current.
 * The list owns its records, and pointers it hands out last until the record is removed.
 * SelectPrinter goes through FindOrCreate and, if that fails, may enumerate all label printers.
 * The current printer is held as name and model code rather than as a pointer, so deleting a
 * record leaves nothing dangling there.
 */
#include <string.h>

#include "library/printer/PrinterInfo.h"
#include "library/printer/PrinterSystem.h"

namespace {

PFN_TRANSFER_SUPPORTED g_pfnTransferSupported = NULL;

BOOL IsTransferSupported(LPCSTR pszPrinter) {
  return g_pfnTransferSupported ? g_pfnTransferSupported(pszPrinter) : TRUE;
}

const char kPrintSection[] = "Settings\\Print";

}  // namespace

void SetTransferSupportedHook(PFN_TRANSFER_SUPPORTED pfn) { g_pfnTransferSupported = pfn; }

CPrinterList& GetPrinterList() {
  static CPrinterList s_list;
  return s_list;
}

CPrinterList::CPrinterList() : m_bRememberOptions(FALSE), m_currentModel(0) {}

CPrinterList::~CPrinterList() {
  if (m_bRememberOptions) {
    // The options are read from the records, so they must be written before RemoveAll deletes
    // them.
    for (CPrinterInfo* p : m_printers)
      GetLibPrinterSystem()->WriteProfileInt(kPrintSection, p->m_szRequested, (int)p->GetOptionFlags());
  }
  RemoveAll();
}

void CPrinterList::RemoveAll() {
  for (CPrinterInfo* p : m_printers) delete p;
  m_printers.clear();
}

void CPrinterList::AddPrinter(CPrinterInfo* pInfo) {
  m_printers.push_back(pInfo);
  if (m_bRememberOptions) {
    // A value that is not stored reads as the default; two defaults tell it.
    ILibPrinterSystem* sys = GetLibPrinterSystem();
    int a = sys->GetProfileInt(kPrintSection, pInfo->m_szRequested, 0);
    int b = sys->GetProfileInt(kPrintSection, pInfo->m_szRequested, 1);
    // A stored 0 is a valid setting and is applied too; only a missing value gives 0 and then 1.
    if (a == b) pInfo->SetOptionFlags((DWORD)a);
  }
}

void CPrinterList::SetCurrent(const CPrinterInfo* pInfo) {
  char name[LIB_NAME_LEN] = "";
  pInfo->GetPrinterName(name, sizeof(name));
  m_currentName = name;
  // The cast drops bit 16, so 0x15051 is kept as 0x5051 and the special-tape variant shows only in
  // the name.
  m_currentModel = (WORD)pInfo->GetModelCode();
}

BOOL CPrinterList::GetCurrentName(CString& name) const {
  name = m_currentName;
  return !name.IsEmpty();
}

// A nonzero model code decides alone and must match in full, bit 16 included; the name counts only
// when the code is 0.
CPrinterInfo* CPrinterList::Find(LPCSTR pszName, DWORD nModelCode) const {
  for (CPrinterInfo* p : m_printers) {
    if (nModelCode) {
      if (p->GetModelCode() == nModelCode) return p;
    } else if (pszName && strcmp(p->m_szRequested, pszName) == 0) {
      return p;
    }
  }
  return NULL;
}

CPrinterInfo* CPrinterList::FindOrCreate(LPCSTR pszName, DWORD nModelCode) {
  HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
  CPrinterInfo* p = Find(pszName, nModelCode);
  if (!p) {
    p = new CPrinterInfo;
    BOOL ok = p->SetPrinter(pszName, nModelCode);
    if (!ok && nModelCode) {
      char found[LIB_NAME_LEN] = "";
      // The second try searches without a preferred name and passes code 0, so that SetPrinter
      // takes the found name as it is.
      if (FindPrinterByModel(nModelCode, found, LIB_NAME_LEN, NULL)) ok = p->SetPrinter(found, 0);
    }
    if (ok) {
      AddPrinter(p);
    } else {
      delete p;
      p = NULL;
    }
  }
  ::SetCursor(hOld);
  return p;
}

BOOL CPrinterList::EnumerateTransferPrinters() {
  std::vector<LIB_PRINTER_TRIPLE> printers;
  EnumLabelPrinters(LIB_ENUM_LABEL, &printers);
  BOOL any = FALSE;
  for (const LIB_PRINTER_TRIPLE& t : printers) {
    CPrinterInfo* p = FindOrCreate(t.name, 0);
    if (!p) continue;
    if (IsTransferSupported(t.name)) {
      any = TRUE;
    } else {
      for (size_t i = 0; i < m_printers.size(); ++i)
        if (m_printers[i] == p) {
          // The record leaves the list before it is deleted, and the loop must end here because
          // erase shifts the elements.
          m_printers.erase(m_printers.begin() + i);
          break;
        }
      delete p;
    }
  }
  return any;
}

BOOL CPrinterList::SelectPrinter(LPCSTR pszName, BOOL bFallBack) {
  if (pszName && *pszName && IsTransferSupported(pszName)) {
    if (CPrinterInfo* p = FindOrCreate(pszName, 0)) {
      SetCurrent(p);
      return TRUE;
    }
  }
  // The fallback takes the first record in the list, which may have been added before this
  // enumeration. When FALSE is returned, the current printer stays unchanged.
  if (bFallBack && EnumerateTransferPrinters() && !m_printers.empty()) {
    SetCurrent(m_printers[0]);
    return TRUE;
  }
  return FALSE;
}
