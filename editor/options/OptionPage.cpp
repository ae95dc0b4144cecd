/*
 * Runs the option dialog as a transaction on a copy of the application settings. RunOptionSheet
 * creates the pages from a class table, hands each the copy and shows the sheet; on OK the pages
 * that were shown write back, the copy replaces the live record, and views, docks and labels are
 * refreshed from it. COptionPage carries the state that both sides share: the copy, the document
 * and two flags, one telling the sheet whether to call Apply and one telling it whether to
 * repaint. The remaining helpers serve the pages, such as the unit switch and the exchange of
 * combo rows.
 */
#include "editor/options/OptionPage.h"

#include "editor/document/WxDoc.h"
#include "editor/options/OptionAddin.h"
#include "editor/options/OptionDatabase.h"
#include "editor/options/OptionEdit.h"
#include "editor/options/OptionGeneral.h"
#include "editor/options/OptionImport.h"
#include "editor/options/OptionPath.h"
#include "editor/options/OptionPrint.h"
#include "editor/options/OptionView.h"
#include "editor/panels/ObjectDockBar.h"
#include "editor/panels/PropDockBar.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// Control-bar ids of the main window's docks.
const UINT kPropertyDockId = 59503;
const UINT kObjectDockId = 59504;

// While this is null, SetOptionMeasureUnit does the work itself.
PFN_SET_MEASURE_UNIT g_pfnSetUnit = NULL;

// Answers null when the main window is no frame or has no handle, so callers must test the result.
CControlBar* FindMainBar(UINT nBarId) {
  CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL) return NULL;
  return pFrame->GetControlBar(nBarId);
}

// Every label of the editor's templates: redrawn, their views reset and
// their database grids refreshed.
void UpdateAllLabels(BOOL bRedraw, BOOL bResetViews, BOOL bRefreshGrids) {
  CWinApp* pApp = AfxGetApp();
  POSITION pos = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  while (pos != NULL) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
    // The type check guards the static cast below; templates of other kinds are passed over.
    if (pTemplate != NULL && pTemplate->IsKindOf(RUNTIME_CLASS(CWxDocTemplate)))
      static_cast<CWxDocTemplate*>(pTemplate)->UpdateAllDocuments(bRedraw, bResetViews, bRefreshGrids);
  }
}

// The property dock paints its panels again.
void RedrawPropertyDock() {
  CControlBar* pBar = FindMainBar(kPropertyDockId);
  if (pBar != NULL && pBar->GetSafeHwnd() != NULL)
    pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The object dock refills its current tab.
void RefreshObjectDockCurrentTab() {
  CObjectDockBar* pDock = DYNAMIC_DOWNCAST(CObjectDockBar, FindMainBar(kObjectDockId));
  if (pDock != NULL && pDock->m_bInitialized) pDock->RefreshCurrentTab();
}

}  // namespace

// Must keep the order of the OPTION_PAGE_ values, because the start page and the returned page are
// indexes into this table.
CRuntimeClass* const OptionPageClasses[OPTION_PAGE_COUNT] = {
    RUNTIME_CLASS(COptionGeneral), RUNTIME_CLASS(COptionEdit),     RUNTIME_CLASS(COptionView),
    RUNTIME_CLASS(COptionImport),  RUNTIME_CLASS(COptionDatabase), RUNTIME_CLASS(COptionAddin),
    RUNTIME_CLASS(COptionPath),    RUNTIME_CLASS(COptionPrint)};

// Hands back the previous routine so that a caller can put it back later.
PFN_SET_MEASURE_UNIT SetOptionUnitSetter(PFN_SET_MEASURE_UNIT pfn) {
  PFN_SET_MEASURE_UNIT pfnOld = g_pfnSetUnit;
  g_pfnSetUnit = pfn;
  return pfnOld;
}

void SetOptionMeasureUnit(int nUnit) {
  // A registered routine replaces the whole default path; the unit, the rulers and the labels are
  // then its job.
  if (g_pfnSetUnit != NULL) {
    g_pfnSetUnit(nUnit);
    return;
  }
  g_nLengthUnit = nUnit;
  SetRulerUnit(nUnit);
  UpdateAllLabels(TRUE, FALSE, FALSE);
}

// ---------------------------------------------------------------------------
// COptionPage

IMPLEMENT_DYNCREATE(COptionPage, CPropertyPageHelp)

COptionPage::COptionPage() : m_pSettings(NULL), m_pDoc(NULL), m_bInitDone(0), m_bDisplayChanged(0) {}

COptionPage::COptionPage(UINT nIDTemplate)
    : CPropertyPageHelp(nIDTemplate), m_pSettings(NULL), m_pDoc(NULL), m_bInitDone(0), m_bDisplayChanged(0) {}

void COptionPage::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  m_pSettings = pSettings;
  m_pDoc = pDoc;
}

void COptionPage::Apply() {}

BOOL COptionPage::OnInitDialog() {
  BOOL bResult = CPropertyPageHelp::OnInitDialog();
  m_bInitDone = 1;
  return bResult;
}

// ---------------------------------------------------------------------------
// The sheet

int RunOptionSheet(CWnd* pParent, CWxDoc* pDoc, int nStartPage) {
  // An index outside the table, such as -1 or 8, opens the first page.
  if (nStartPage < 0 || nStartPage >= OPTION_PAGE_COUNT) nStartPage = 0;
  CAppSettings* pLive = GetAppSettings();
  CAppSettings defaults;
  // Without a live record the pages work on local defaults, and whatever OK writes there ends with
  // this call.
  if (pLive == NULL) pLive = &defaults;
  // The working copy carries the version block too: the edit page asks it
  // for the system's family.
  CAppSettings copy(*pLive);
  copy.OsVersion = pLive->OsVersion;

  CWxPropertySheet sheet(IDS_OPTIONS_CAPTION, pParent, nStartPage);
  sheet.m_nLastActivePage = nStartPage;
  COptionPage* pages[OPTION_PAGE_COUNT] = {};
  for (int i = 0; i < OPTION_PAGE_COUNT; i++) {
    // The pages belong to this function: the sheet only holds pointers to them, so they are
    // deleted after DoModal has returned.
    pages[i] = (COptionPage*)OptionPageClasses[i]->CreateObject();
    pages[i]->SetData(&copy, pDoc);
    sheet.AddPage(pages[i]);
  }

  if (sheet.DoModal() == IDOK) {
    BOOL bDisplayChanged = FALSE;
    for (int i = 0; i < OPTION_PAGE_COUNT; i++) {
      // A page's window is created when it is first shown. One that was never opened has nothing
      // edited to give back, so its settings stay as they are.
      if (!pages[i]->m_bInitDone) continue;
      // Apply writes to the working copy, so every page must be done before the copy is assigned
      // to the live record.
      pages[i]->Apply();
      if (pages[i]->m_bDisplayChanged) bDisplayChanged = TRUE;
    }
    *pLive = copy;
    if (pDoc != NULL) {
      pDoc->ApplyMergeDisplay(IsMergeDisplayOn(), FALSE);
      for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) {
        CWxView* pView = DYNAMIC_DOWNCAST(CWxView, pDoc->GetNextView(pos));
        if (pView != NULL) pView->SetZoom(pView->GetZoom());
      }
      pDoc->OnRefreshViews();
    }
    // Comes after the live record is replaced, so that the repainting code finds the new values.
    if (bDisplayChanged) {
      RedrawPropertyDock();
      RefreshObjectDockCurrentTab();
      UpdateAllLabels(TRUE, FALSE, TRUE);
    }
  }
  int nShown = sheet.m_nLastActivePage;
  for (int i = 0; i < OPTION_PAGE_COUNT; i++) delete pages[i];
  return nShown;
}

void AFXAPI DDX_OptionRow(CDataExchange* pDX, int nIDC, int& value) {
  HWND hCombo = pDX->PrepareCtrl(nIDC);
  if (hCombo == NULL) return;
  if (pDX->m_bSaveAndValidate) {
    int nRow = (int)::SendMessageA(hCombo, CB_GETCURSEL, 0, 0);
    if (nRow != CB_ERR) value = nRow;
  } else {
    ::SendMessageA(hCombo, CB_SETCURSEL, (WPARAM)value, 0);
  }
}

// ---------------------------------------------------------------------------
// CCheckListBoxEx

int CCheckListBoxEx::AddRow(LPCSTR pszText, DWORD_PTR dwData, BOOL bChecked) {
  int n = AddString(pszText);
  // List box errors are negative (LB_ERR, LB_ERRSPACE) and go back to the caller before any row
  // data is set.
  if (n < 0) return n;
  SetItemData(n, dwData);
  SetCheck(n, bChecked ? 1 : 0);
  return n;
}
