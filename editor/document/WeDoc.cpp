#include "editor/document/WeDoc.h"

#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CWeDoc, CWxDoc)

namespace {
CWeDocViewServices* g_pViewServices = NULL;
}  // namespace

CWeDocViewServices* SetWeDocViewServices(CWeDocViewServices* pServices) {
  CWeDocViewServices* pOld = g_pViewServices;
  g_pViewServices = pServices;
  return pOld;
}

CWeDocViewServices* GetWeDocViewServices() { return g_pViewServices; }

CWeDoc::CWeDoc() {
  EnableAutomation();
  CreateDatabaseLink();
}

CWeDoc::~CWeDoc() {}

CString CWeDoc::GetCurrentPageName() const {
  CLayoutPage* pPage = GetCurrentPage();
  return pPage != NULL ? pPage->GetName() : CString();
}

int CWeDoc::GetPageCount() const {
  CLayoutPageList* pList = GetPageList();
  return pList != NULL ? pList->GetCount() : 0;
}

int CWeDoc::GetCurrentPageIndex() const {
  CLayoutPageList* pList = GetPageList();
  CLayoutPage* pPage = GetCurrentPage();
  if (pList == NULL || pPage == NULL) return -1;
  return pList->IndexOf(pPage);
}

BOOL CWeDoc::MoveCut(POINT ptFrom, POINT ptTo) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL || !pPage->m_cutlines.MoveCut(ptTo.x, ptTo.y, ptFrom.x, ptFrom.y)) return FALSE;
  SetModifiedFlag();
  UpdateAllViews(NULL);
  return TRUE;
}

CDBMerge* CWeDoc::CreateDatabaseLink() {
  if (m_pDBMerge == NULL) {
    m_pDBMerge = new CDBMergeEx;
    m_pDBMerge->SetLabelDoc(this);
  }
  return m_pDBMerge;
}

BOOL CWeDoc::LocateDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszLabelPath) {
  return LocateDatabase(lpszPath, NULL, lpszLabelPath, FALSE);
}

BOOL CWeDoc::LocateDatabaseFileAt(LPCTSTR lpszPath) { return LocateDatabase(NULL, lpszPath, NULL, TRUE); }

BOOL CWeDoc::LocateDatabase(LPCTSTR lpszFirst, LPCTSTR lpszSecond, LPCTSTR lpszLabelPath, BOOL bClearChanged) {
  if (GetDocTemplate() == NULL || m_pDBMerge == NULL || !LinkHasFieldSets()) return FALSE;
  CString strStored = m_pDBMerge->GetDatabasePath();
  CString strPath = lpszFirst != NULL && *lpszFirst ? CString(lpszFirst) : strStored;
  if (!FileExists(strPath) && lpszSecond != NULL && *lpszSecond) strPath = lpszSecond;
  if (!FileExists(strPath))
    strPath = FindDatabaseFile(strPath, lpszLabelPath, GetFileNameOnly(strStored.IsEmpty() ? strPath : strStored));
  (void)bClearChanged;  // the link keeps no changed mark of its own
  // The user declined to look for the missing file (message 1313) or
  // cancelled the file dialog: the label stays bound to its stored source,
  // which it saves again unchanged (the question offers no unbinding).
  if (strPath.IsEmpty()) return FALSE;
  // The registered document's link opens the source itself, making its
  // database document; the add-in database opens as the add-in records.
  CDBMergeEx* pLink = DYNAMIC_DOWNCAST(CDBMergeEx, m_pDBMerge);
  BOOL bOpened;
  if (pLink != NULL)
    bOpened = pLink->OpenMergeSource(strPath, strPath.CompareNoCase(GetAddinDataPath()) == 0 ? 1 : 0);
  else
    bOpened = m_pDBMerge->OpenSource(strPath);
  // A source that does not open (or whose open-mode question was
  // cancelled) leaves the label as its file has it: the objects keep their
  // bindings and the next save writes the link again.
  if (!bOpened) return FALSE;
  m_pDBMerge->ResolveJoinFields();
  m_pDBMerge->ReconcileFieldSet();
  RebindFields();
  // The label window shows the records below the label (at once when the
  // window is up, else when the template makes it visible).
  if (g_pViewServices != NULL) g_pViewServices->ShowDatabasePane(this);
  return TRUE;
}

BOOL CWeDoc::SetPrinterByName(LPCTSTR lpszName, DWORD dwCode) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  // A name longer than any printer's would be cut to another printer's.
  if (pSheet == NULL || lpszName == NULL || strlen(lpszName) >= MAX_PATH) return TRUE;
  char szBound[MAX_PATH] = "";
  pSheet->GetPrinterName(szBound, sizeof(szBound));
  if (strcmp(szBound, lpszName) == 0) return TRUE;
  CPrinterInfo* pPrinter = GetPrinterList()->FindOrCreatePrinter(lpszName, dwCode);
  if (pPrinter != NULL) {
    pSheet->BindPrinter(pPrinter);
    pSheet->GetPrintArea(SHEET_REQ_ALL);
  }
  return TRUE;
}
