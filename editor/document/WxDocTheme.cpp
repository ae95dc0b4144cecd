// Page set-up and background-theme commands of the label document.
#include "editor/document/WxDoc.h"

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/AppSettings.h"
#include "platform/wxres42/resource.h"

namespace {

CPageSetupRunner* g_pPageSetupRunner = NULL;
int g_nPageSetupPage = -1;  // the page of the set-up sheet used last

const UINT kThemeFirst = 34100;
const UINT kThemeFirstEx = 34300;
const UINT WM_WX_APPLY_ZOOM = 0x469;
const UINT WM_WX_SHEETCHANGED_VIEW = 0x479;
const WPARAM SHEET_VALUE_THEME = 2048;

// The active view of the main window when it shows this document.
CView* FindActiveDocView(CDocument* pDoc) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return NULL;
  CFrameWnd* pFrame = ((CFrameWnd*)pMain)->GetActiveFrame();
  CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
  return (pView != NULL && pView->GetDocument() == pDoc) ? pView : NULL;
}

// The zoom stamps are shown at: "ViewZoomNameStamp" of the layout settings,
// 1 (dot for dot) without one.
int GetStampZoom() {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? (int)pApp->GetProfileInt("Layout Settings", "ViewZoomNameStamp", 1) : 1;
}

}  // namespace

CPageSetupRunner* SetPageSetupRunner(CPageSetupRunner* pRunner) {
  CPageSetupRunner* pOld = g_pPageSetupRunner;
  g_pPageSetupRunner = pRunner;
  return pOld;
}

CPageSetupRunner* GetPageSetupRunner() { return g_pPageSetupRunner; }

BOOL IsBackgroundThemeShown(const CLayoutSheet* pSheet) {
  return pSheet != NULL && CLayoutSheet::s_bShowTheme && pSheet->IsTapeKind();
}

// ---------------------------------------------------------------------------
// Page set-up

void CWxDoc::OnPageSetup(UINT nID) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL || g_pPageSetupRunner == NULL) return;
  CLayoutSheet copy;
  copy.CopyFrom(pSheet);
  BOOL bStampBefore = pSheet->IsStampWithMediaFlag();
  int nStart = nID == 57606 ? g_nPageSetupPage : -1;
  int nPage = nStart;
  INT_PTR nResult = g_pPageSetupRunner->RunPageSetup(this, &copy, nStart, &nPage);
  g_nPageSetupPage = nPage;
  if (nResult != IDOK) return;
  CView* pView = FindActiveDocView(this);
  if (pView != NULL) {
    if (copy.m_nTheme != pSheet->m_nTheme) CLayoutSheet::s_nTheme = copy.m_nTheme;
    // The view applies the sheet to the page.
    pView->SendMessage(WM_WX_SHEETCHANGED_VIEW, (WPARAM)-1, (LPARAM)&copy);
  }
  CPrinterList* pPrinters = GetPrinterList();
  if (pPrinters != NULL && copy.GetPrinter() != NULL) pPrinters->SetCurrent(copy.GetPrinter());
  g_pPageSetupRunner->RefreshDocks();
  CWnd* pMain = AfxGetMainWnd();
  CAppSettings* pSettings = GetAppSettings();
  BOOL bStampNow = copy.IsStampWithMediaFlag();
  // A stamp sheet is shown at the stamp zoom; leaving it brings back the
  // ViewZoom setting.
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL) {
    if (bStampNow)
      pMain->SendMessage(WM_WX_APPLY_ZOOM, (WPARAM)GetStampZoom(), 0);
    else if (bStampBefore && pSettings != NULL)
      pMain->SendMessage(WM_WX_APPLY_ZOOM, (WPARAM)pSettings->ViewZoom, 0);
  }
  OnRefreshViews();
}

// ---------------------------------------------------------------------------
// Background themes

void CWxDoc::OnUpdateThemeMenu(CCmdUI* pCmdUI) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) {
    pCmdUI->Enable(FALSE);
    return;
  }
  CBkgrTheme(pSheet).FillMenu(pCmdUI, pSheet->m_nTheme, IDS_KIND_NONE);
}

void CWxDoc::OnUpdateThemeMenuEx(CCmdUI* pCmdUI) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL || !pSheet->IsTapeKind()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  CBkgrTheme(pSheet).FillMenu(pCmdUI, pSheet->m_nTheme, IDS_THEME_NONE_TAPE);
}

int CWxDoc::GetValidThemeId() {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return 0;
  CBkgrTheme theme(pSheet);
  if (theme.HasTheme(pSheet->m_nTheme)) return pSheet->m_nTheme;
  return theme.GetSheetTheme(pSheet->m_nMediaId, 0);
}

void CWxDoc::SetThemeId(int nTheme) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return;
  CBkgrTheme theme(pSheet);
  pSheet->m_nTheme = (nTheme != 0 && theme.HasTheme(nTheme)) ? nTheme : theme.GetSheetTheme(pSheet->m_nMediaId, nTheme);
}

void CWxDoc::ApplyTheme(int nTheme) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return;
  CView* pView = FindActiveDocView(this);
  int r[4] = {0, 0, 0, 0};
  if (pView != NULL && BkgrTheme_GetInsideRect(nTheme, r)) {
    BKGR_THEME_LAYOUT layout;
    ::SetRect(&layout.rcInside, r[0], r[1], r[2], r[3]);
    GetBkgrThemeFlags(nTheme, &layout);
    pView->SendMessage(WM_WX_SHEETCHANGED_VIEW, SHEET_VALUE_THEME, (LPARAM)&layout);
  }
  pSheet->m_nTheme = nTheme;
  CLayoutSheet::s_nTheme = nTheme;
  // The text being edited may have moved with the theme's inside area.
  CDocViewSelection* pViews = GetDocViewSelection();
  if (pView != NULL && pViews != NULL && pViews->IsLayoutView(pView))
    pViews->UpdateCaret(pView, pViews->GetEditObject(pView) != NULL);
}

void CWxDoc::OnThemeCommand(UINT nID) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return;
  // Menu position 0 is "no theme"; the themes follow in table order.
  ApplyTheme(CBkgrTheme(pSheet).GetThemeID((int)(nID - kThemeFirst)));
  OnRefreshViews();
}

void CWxDoc::OnThemeCommandEx(UINT nID) {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet == NULL) return;
  ApplyTheme(CBkgrTheme(pSheet).GetThemeID((int)(nID - kThemeFirstEx)));
  // In an editor started by an add-in the sheet's layout style (which the
  // theme chose) is applied as well.
  CLayoutStyleServices* pStyles = GetLayoutStyleServices();
  if (pStyles != NULL && pStyles->GetAddinMode() != 0) {
    CString strStyle = GetLayoutStyleFilePath(GetCurrentSheet());
    if (!strStyle.IsEmpty()) ApplyLayoutStyleFile(strStyle, FALSE, TRUE);
  }
  OnRefreshViews();
}
