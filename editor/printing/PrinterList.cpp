/*
 * Keeps the editor's printer records, finds or builds them on demand and remembers which one is
 * current. The list owns its records, and callers get bare pointers that stay valid until
 * RemoveAll deletes them. A request goes from GetCurrentPrinter, through SelectDefaultPrinter when
 * the list is empty, to FindOrCreatePrinter, which reuses a record or builds one and hands it to
 * AddPrinter. The current printer is held as a name and a model code, not as a pointer, and is
 * looked up again on each request. Two global objects register with the path helpers and the
 * settings loader, so the list answers model queries and learns whether to keep per-printer
 * settings.
 */
#include "editor/printing/PrinterList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winspool.h>

#include "editor/printing/PrinterEnum.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const char kSettings[] = "Settings";
const char kPrint[] = "Settings\\Print";

DWORD ModelCodeOf(const CPrinterInfo* p) {
  const PRINTER_MODEL* pModel = p->GetDriverExtra();
  return pModel ? pModel->dwModelCode : 0;
}

// The path helpers' media folder and model key follow the list's current
// printer when no current document's sheet answers first.
class CPrinterListModelSource : public CModelSource {
 public:
  CPrinterListModelSource() { SetModelSource(MODEL_SOURCE_PRINTERS, this); }
  ~CPrinterListModelSource() override { SetModelSource(MODEL_SOURCE_PRINTERS, NULL); }
  BOOL GetCurrentModel(CURRENT_MODEL& model) override {
    CPrinterList* pList = GetPrinterList();
    model.dwModelCode = pList->GetCurrentCode();
    FillModelBlock(pList->GetCurrentPrinter(), model);
    return TRUE;
  }
};
// Constructing this global is what registers the source, so it has to exist even though no code
// refers to it by name.
CPrinterListModelSource g_printerListModelSource;

// New labels take their size from the printer unless "NewSize" is 0, and
// exactly then the list keeps each printer's option word and length
// adjustment in the profile. The list follows the setting when the settings
// are loaded at start-up, before the first printer is built.
class CPrinterListSettingsStep : public CAppSettingsStep {
 public:
  CPrinterListSettingsStep() { AddAppSettingsStep(this); }
  ~CPrinterListSettingsStep() override { RemoveAppSettingsStep(this); }
  void SettingsLoaded(const CAppSettings& settings) override {
    // AddPrinter reads a printer's stored settings once, as the record joins the list. A record
    // added while this is 0 does not get them later.
    GetPrinterList()->m_bKeepSettings = settings.NewSize != 0 ? 1 : 0;
  }
};
CPrinterListSettingsStep g_printerListSettingsStep;

}  // namespace

// A null printer, or one without a model block, gives FALSE and zeros, so the caller's fields are
// set in either case.
void FillModelBlock(const CPrinterInfo* pPrinter, CURRENT_MODEL& model) {
  const PRINTER_MODEL* pModel = pPrinter != NULL ? pPrinter->GetDriverExtra() : NULL;
  model.bHasModelBlock = pModel != NULL;
  model.dwBlockCode = pModel != NULL ? pModel->dwModelCode : 0;
  model.wMediaKind = pModel != NULL ? pModel->wSeriesKind : 0;
}

// The list is built on the first call, so it doesn't depend on the order in which global objects
// are initialised.
CPrinterList* GetPrinterList() {
  static CPrinterList s_list;
  return &s_list;
}

CPrinterList::CPrinterList() : m_bKeepSettings(0), m_dwCurrentCode(0) {}

CPrinterList::~CPrinterList() { RemoveAll(); }

void CPrinterList::RemoveAll() {
  for (size_t i = 0; i < m_records.size(); i++) {
    m_records[i]->FreeDriverData();
    delete m_records[i];
  }
  m_records.clear();
  m_strCurrentName.Empty();
  m_dwCurrentCode = 0;
}

// The code form has at least four hex digits, so code 0 gives "0000" and the result is TRUE. Only
// the name form can come out empty and return FALSE.
BOOL CPrinterList::GetCurrentPrinterKey(CString& strOut, BOOL bCode) const {
  if (bCode)
    strOut.Format("%04X", (unsigned)m_dwCurrentCode);
  else
    strOut = m_strCurrentName;
  return !strOut.IsEmpty();
}

// A nonzero code decides alone and the name is then ignored; the first record with that code wins.
// With code 0 the display name must match exactly, including case.
CPrinterInfo* CPrinterList::FindPrinter(LPCSTR pszName, DWORD dwModelCode) const {
  for (size_t i = 0; i < m_records.size(); i++) {
    CPrinterInfo* p = m_records[i];
    if (dwModelCode != 0) {
      if (ModelCodeOf(p) == dwModelCode) return p;
    } else if (pszName != NULL && strcmp(p->m_szDisplayName, pszName) == 0) {
      return p;
    }
  }
  return NULL;
}

int CPrinterList::TryEnumeratedPrinters(CPrinterInfo* pRecord, int nFilter) const {
  std::vector<PRINTER_ENUM_ENTRY> entries;
  EnumLabelPrinters(nFilter, &entries);
  for (size_t i = 0; i < entries.size(); i++)
    if (pRecord->SetPrinter(entries[i].strName.c_str(), 0)) return 1;
  return 0;
}

int CPrinterList::GetFirstPrinterName(CString& strOut) const {
  strOut.Empty();
  std::vector<PRINTER_ENUM_ENTRY> entries;
  if (EnumLabelPrinters(ENUM_DEFAULT_PRINTER, &entries) == 0 || entries.empty()) return 0;
  strOut = entries[0].strName.c_str();
  return strOut.IsEmpty() ? 0 : 1;
}

// Returns a record the list owns, or NULL when no printer can be set up. An empty name never takes
// the early return and goes on to the fallbacks if SetPrinter rejects it.
CPrinterInfo* CPrinterList::FindOrCreatePrinter(LPCSTR pszName, DWORD dwModelCode) {
  if (pszName == NULL) pszName = "";
  CPrinterInfo* pFound = FindPrinter(pszName, 0);
  if (pFound != NULL && pszName[0] != '\0') return pFound;
  CWaitCursor wait;
  CPrinterInfo* pNew = new CPrinterInfo;
  // The code is passed on only when its special-tape bit (0x10000) is set; otherwise SetPrinter
  // gets 0.
  BOOL bOk = pNew->SetPrinter(pszName, (dwModelCode & 0x10000) ? dwModelCode : 0);
  if (!bOk) {
    // The fallbacks go from a listed record with this code, to an installed printer of that model,
    // to whatever the enumeration offers. Until AddPrinter runs, pNew belongs to this function, so
    // each early return deletes it.
    pFound = FindPrinter(pszName, dwModelCode);
    if (pFound != NULL) {
      delete pNew;
      return pFound;
    }
    char szModel[260];
    if (dwModelCode != 0 && FindPrinterByModel(dwModelCode, szModel, NULL)) {
      pFound = FindPrinter(szModel, 0);
      if (pFound != NULL) {
        delete pNew;
        return pFound;
      }
      bOk = pNew->SetPrinter(szModel, 0);
    }
    static const int kFilters[3] = {ENUM_LABEL_PRINTERS, ENUM_DEFAULT_PRINTER, ENUM_OTHER_PRINTERS};
    for (int i = 0; i < 3 && !bOk; i++) {
      bOk = TryEnumeratedPrinters(pNew, kFilters[i]);
      // The message appears once, after the label printers fail and before the default and other
      // printers are tried.
      if (!bOk && i == 0) AfxMessageBox(IDP_NO_LABEL_PRINTER, MB_OK | MB_ICONEXCLAMATION);
    }
    if (!bOk) {
      delete pNew;
      return NULL;
    }
    // A fallback may have built a printer the list already holds: one
    // record per display name.
    CPrinterInfo* pSame = FindPrinter(pNew->m_szDisplayName, 0);
    if (pSame != NULL) {
      delete pNew;
      return pSame;
    }
  }
  AddPrinter(pNew);
  return pNew;
}

// Takes ownership of the record.
void CPrinterList::AddPrinter(CPrinterInfo* pRecord) {
  if (pRecord == NULL) return;
  m_records.push_back(pRecord);
  if (!m_bKeepSettings) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  CString strValue = pApp->GetProfileString(kPrint, pRecord->m_szDisplayName, "");
  if (strValue.IsEmpty()) return;
  unsigned long dwOptions = 0, dwAdjust = 0;
  // The value is hex options, a comma, then the adjustment as an unsigned decimal. An adjustment
  // of -5 is stored as 4294967291 and the casts turn it back into -5. If only the first number
  // parses, the adjustment is left alone.
  int n = sscanf((LPCSTR)strValue, "%lx,%lu", &dwOptions, &dwAdjust);
  if (n >= 1) pRecord->SetOptionFlags((DWORD)dwOptions);
  if (n >= 2) pRecord->m_nLengthAdjust = (INT32)(DWORD)dwAdjust;
}

// NULL leaves the current printer as it was.
void CPrinterList::SetCurrent(const CPrinterInfo* pRecord) {
  if (pRecord == NULL) return;
  m_strCurrentName = pRecord->m_szDisplayName;
  m_dwCurrentCode = ModelCodeOf(pRecord);
}

void CPrinterList::SavePrinterSettings() const {
  if (!m_bKeepSettings) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  for (size_t i = 0; i < m_records.size(); i++) {
    CString s;
    s.Format("%lx,%lu", (unsigned long)m_records[i]->GetOptionFlags(),
             (unsigned long)(DWORD)m_records[i]->m_nLengthAdjust);
    pApp->WriteProfileString(kPrint, m_records[i]->m_szDisplayName, s);
  }
}

// The first non-empty name wins: the argument, "DefPrn", "DefWxPrn", the last installed printer in
// the registry, then the resource string.
BOOL CPrinterList::SelectDefaultPrinter(LPCSTR pszName) {
  CString strCandidate = pszName ? pszName : "";
  if (strCandidate.IsEmpty()) strCandidate = GetProfileStringEx(kSettings, "DefPrn", "");
  if (strCandidate.IsEmpty()) strCandidate = GetProfileStringEx(kSettings, "DefWxPrn", "");
  if (strCandidate.IsEmpty()) {
    CWinApp* pApp = AfxGetApp();
    CString strCompany;
    if (pApp != NULL && pApp->m_pszRegistryKey != NULL) strCompany = pApp->m_pszRegistryKey;
    if (strCompany.IsEmpty()) strCompany.LoadString(IDS_REGISTRY_KEY);
    CString strKey;
    strKey.Format("%s\\%s\\%s\\%s", "Software", (LPCSTR)strCompany, "Wexly", "Driver\\Setup");
    strCandidate = RegReadString(HKEY_LOCAL_MACHINE, strKey, "LastInstalledPrinter", "");
  }
  if (strCandidate.IsEmpty()) strCandidate.LoadString(IDS_DEFAULT_PRINTER);

  CPrinterInfo* pRecord = FindOrCreatePrinter(strCandidate, 0);
  if (pRecord == NULL) return FALSE;
  SetCurrent(pRecord);
  // "DefPrn" is rewritten only when a fallback chose a differently named printer that has a model
  // code; a difference in case alone does not count.
  if (_stricmp(pRecord->m_szDisplayName, strCandidate) != 0 && ModelCodeOf(pRecord) != 0) {
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) pApp->WriteProfileString(kSettings, "DefPrn", pRecord->m_szDisplayName);
  }
  return TRUE;
}

CPrinterInfo* CPrinterList::GetCurrentPrinter() {
  if (m_records.empty()) {
    CString strName = m_strCurrentName;
    SelectDefaultPrinter(strName.IsEmpty() ? NULL : (LPCSTR)strName);
  }
  if (m_records.empty() && m_strCurrentName.IsEmpty()) return NULL;
  return FindOrCreatePrinter(m_strCurrentName, m_dwCurrentCode);
}
