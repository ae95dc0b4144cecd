#include "editor/printing/PrinterList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winspool.h>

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
    GetPrinterList()->m_bKeepSettings = settings.NewSize != 0 ? 1 : 0;
  }
};
CPrinterListSettingsStep g_printerListSettingsStep;

}  // namespace

void FillModelBlock(const CPrinterInfo* pPrinter, CURRENT_MODEL& model) {
  const PRINTER_MODEL* pModel = pPrinter != NULL ? pPrinter->GetDriverExtra() : NULL;
  model.bHasModelBlock = pModel != NULL;
  model.dwBlockCode = pModel != NULL ? pModel->dwModelCode : 0;
  model.wMediaKind = pModel != NULL ? pModel->wSeriesKind : 0;
}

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

BOOL CPrinterList::GetCurrentPrinterKey(CString& strOut, BOOL bCode) const {
  if (bCode)
    strOut.Format("%04X", (unsigned)m_dwCurrentCode);
  else
    strOut = m_strCurrentName;
  return !strOut.IsEmpty();
}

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
  // The label-printer filters need the model tables; every local or
  // connected printer is a candidate here.
  (void)nFilter;
  DWORD cb = 0, n = 0;
  DWORD dwFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  ::EnumPrintersA(dwFlags, NULL, 4, NULL, 0, &cb, &n);
  if (cb == 0) return 0;
  std::vector<BYTE> buf(cb);
  if (!::EnumPrintersA(dwFlags, NULL, 4, buf.data(), cb, &cb, &n)) return 0;
  PRINTER_INFO_4A* pInfo = (PRINTER_INFO_4A*)buf.data();
  for (DWORD i = 0; i < n; i++) {
    if (pInfo[i].pPrinterName == NULL) continue;
    if (pRecord->SetPrinter(pInfo[i].pPrinterName, 0)) return 1;
  }
  return 0;
}

int CPrinterList::GetFirstPrinterName(CString& strOut) const {
  strOut.Empty();
  DWORD cb = 0, n = 0;
  DWORD dwFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  ::EnumPrintersA(dwFlags, NULL, 4, NULL, 0, &cb, &n);
  if (cb == 0) return 0;
  std::vector<BYTE> buf(cb);
  if (!::EnumPrintersA(dwFlags, NULL, 4, buf.data(), cb, &cb, &n) || n == 0) return 0;
  PRINTER_INFO_4A* pInfo = (PRINTER_INFO_4A*)buf.data();
  if (pInfo[0].pPrinterName == NULL) return 0;
  strOut = pInfo[0].pPrinterName;
  return 1;
}

CPrinterInfo* CPrinterList::FindOrCreatePrinter(LPCSTR pszName, DWORD dwModelCode) {
  if (pszName != NULL) {
    CPrinterInfo* pFound = FindPrinter(pszName, 0);
    if (pFound != NULL) return pFound;
  }
  HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
  CPrinterInfo* pNew = new CPrinterInfo;
  BOOL bOk = pNew->SetPrinter(pszName, (dwModelCode & 0x10000) ? dwModelCode : 0);
  if (!bOk) {
    CPrinterInfo* pFound = FindPrinter(pszName, dwModelCode);
    if (pFound != NULL) {
      delete pNew;
      ::SetCursor(hOld);
      return pFound;
    }
    static const int kFilters[3] = {2, 4, 1};
    for (int i = 0; i < 3 && !bOk; i++) {
      bOk = TryEnumeratedPrinters(pNew, kFilters[i]);
      if (!bOk && i == 0) AfxMessageBox(IDP_NO_LABEL_PRINTER, MB_OK | MB_ICONEXCLAMATION);
    }
    if (!bOk) {
      delete pNew;
      ::SetCursor(hOld);
      return NULL;
    }
    // The fallback may have built a printer the list already holds.
    CPrinterInfo* pSame = FindPrinter(pNew->m_szDisplayName, 0);
    if (pSame != NULL) {
      delete pNew;
      ::SetCursor(hOld);
      return pSame;
    }
  }
  AddPrinter(pNew);
  ::SetCursor(hOld);
  return pNew;
}

void CPrinterList::AddPrinter(CPrinterInfo* pRecord) {
  if (pRecord == NULL) return;
  m_records.push_back(pRecord);
  if (!m_bKeepSettings) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  CString strValue = pApp->GetProfileString(kPrint, pRecord->m_szDisplayName, "");
  if (strValue.IsEmpty()) return;
  unsigned long dwOptions = 0, dwAdjust = 0;
  int n = sscanf((LPCSTR)strValue, "%lx,%lu", &dwOptions, &dwAdjust);
  if (n >= 1) pRecord->SetOptionFlags((DWORD)dwOptions);
  if (n >= 2) pRecord->m_nLengthAdjust = (INT32)(DWORD)dwAdjust;
}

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
