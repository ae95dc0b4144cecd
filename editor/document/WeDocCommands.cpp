// The document's menu commands: cut lines of long labels, pages, the dock
// set-up sheet and the layout-style folder.
#include "editor/document/WeDoc.h"
#include "editor/document/WeDocCommands.h"

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/objects/shapes/CutlineDlg.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// WEDOC_MAX_PAGES shares the enum but is a limit, not a command id: OnPageAdd and OnPageDuplicate
// stop once the label holds 16 pages.
enum {
  WEDOC_CUTLINE_SETTINGS = 32915,
  WEDOC_CUTLINE_ADD = 32916,
  WEDOC_CUTLINE_REMOVE = 32917,
  WEDOC_OPTIONS = 33207,
  WEDOC_VIEW_OPTIONS = 33208,
  WEDOC_DOCK_SETUP = 33209,
  WEDOC_OPEN_STYLE_FOLDER = 33211,
  WEDOC_PAGE_DELETE = 33402,
  WEDOC_PAGE_DUPLICATE = 33405,
  WEDOC_PAGE_ORDER = 33408,
  WEDOC_PAGE_SELECT_LAST = 33435,
  WEDOC_DOCK_SETUP_PANELS = 35103,
  WEDOC_DOCK_SETUP_OBJECTS = 35214,
  WEDOC_TOOL_SELECT = 34002,
  WEDOC_MAX_PAGES = 16,
};

// The page of the dock set-up sheet shown when it was last closed; the
// program forgets it when it ends.
int g_nLastDockPage = 0;
// Likewise the page of the option sheet; the View options open on page 2.
int g_nLastOptionPage = 0;
const int kViewOptionPage = 2;

// ShellExecute returns a value above 32 on success and an error code up to 32 on failure. The
// value is no real handle, so it is compared as a plain number.
BOOL ShellStart(LPCSTR pszFile, LPCSTR pszParams, LPCSTR pszFolder, int nShow) {
  return (INT_PTR)::ShellExecuteA(NULL, "open", pszFile, pszParams, pszFolder, nShow) > 32;
}

// Never null: it starts as ShellStart, and SetWeDocProgramStarter puts ShellStart in place of a
// null argument. OnOpenStyleFolder therefore calls through it without a test.
WEDOC_PROGRAM_STARTER g_pfnStart = ShellStart;

}  // namespace

WEDOC_PROGRAM_STARTER SetWeDocProgramStarter(WEDOC_PROGRAM_STARTER pfn) {
  WEDOC_PROGRAM_STARTER pfnOld = g_pfnStart;
  g_pfnStart = pfn != NULL ? pfn : ShellStart;
  return pfnOld;
}

// Commands missing here fall through to the map of CWxDoc. Adding and duplicating a page share one
// update handler because both depend on the same page limit.
BEGIN_MESSAGE_MAP(CWeDoc, CWxDoc)
ON_COMMAND(WEDOC_CUTLINE_SETTINGS, OnCutLineSettings)
ON_COMMAND(WEDOC_CUTLINE_ADD, OnAddCut)
ON_COMMAND(WEDOC_CUTLINE_REMOVE, OnRemoveCut)
ON_UPDATE_COMMAND_UI(WEDOC_CUTLINE_SETTINGS, OnUpdateCutLines)
ON_UPDATE_COMMAND_UI(WEDOC_CUTLINE_ADD, OnUpdateCutLines)
ON_UPDATE_COMMAND_UI(WEDOC_CUTLINE_REMOVE, OnUpdateRemoveCut)
ON_COMMAND(WEDOC_PAGE_DELETE, OnPageDelete)
ON_UPDATE_COMMAND_UI(WEDOC_PAGE_DELETE, OnUpdatePageDelete)
ON_COMMAND(ID_PAGE_RENAME, OnPageRename)
ON_COMMAND(ID_PAGE_ADD, OnPageAdd)
ON_COMMAND(WEDOC_PAGE_DUPLICATE, OnPageDuplicate)
ON_UPDATE_COMMAND_UI(ID_PAGE_ADD, OnUpdatePageAdd)
ON_UPDATE_COMMAND_UI(WEDOC_PAGE_DUPLICATE, OnUpdatePageAdd)
ON_COMMAND(ID_PAGE_NEXT, OnPageNext)
ON_COMMAND(ID_PAGE_PREV, OnPagePrev)
ON_COMMAND(WEDOC_PAGE_ORDER, OnPageOrder)
ON_UPDATE_COMMAND_UI(WEDOC_PAGE_ORDER, OnUpdatePageOrder)
ON_COMMAND_RANGE(ID_PAGE_SELECT_FIRST, WEDOC_PAGE_SELECT_LAST, OnPageSelect)
ON_UPDATE_COMMAND_UI(ID_PAGE_SELECT_FIRST, OnUpdatePageMenu)
ON_COMMAND(WEDOC_DOCK_SETUP, OnDockSetup)
ON_COMMAND(WEDOC_DOCK_SETUP_PANELS, OnDockSetupPanels)
ON_COMMAND(WEDOC_DOCK_SETUP_OBJECTS, OnDockSetupObjects)
ON_COMMAND(WEDOC_OPEN_STYLE_FOLDER, OnOpenStyleFolder)
ON_COMMAND(WEDOC_OPTIONS, OnOptions)
ON_COMMAND(WEDOC_VIEW_OPTIONS, OnViewOptions)
END_MESSAGE_MAP()

BOOL CWeDoc::IsInPlaceEditing() {
  // Goes from the main window to its active frame and that frame's active view. A view of another
  // document does not count, so the answer is FALSE for a label in the background even while some
  // other label has an active item.
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pMain == NULL || pMain->GetSafeHwnd() == NULL) return FALSE;
  CFrameWnd* pFrame = pMain->GetActiveFrame();
  CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
  if (pView == NULL || pView->GetDocument() != this) return FALSE;
  return GetInPlaceActiveItem(pView) != NULL;
}

// Shared by the cut line commands and their menu updates, so that both apply the same condition.
BOOL CWeDoc::CanEditCutLines() {
  CLayoutSheet* pSheet = GetCurrentSheet();
  return GetCurrentPage() != NULL && pSheet != NULL && pSheet->IsTapeKind();
}

// ---------------------------------------------------------------------------
// Cut lines

void CWeDoc::OnCutLineSettings() {
  // The dialog is given the page's own cut lines by address, not a copy. After OK they are
  // recalculated before the views are told to redraw; on any other result the document is not
  // marked as modified.
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL || !CanEditCutLines()) return;
  CCutlineDlg dlg(&pPage->m_cutlines, this, AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return;
  pPage->m_cutlines.Recalculate();
  SetModifiedFlag();
  UpdateAllViews(NULL);
}

void CWeDoc::OnAddCut() {
  CLayoutPage* pPage = GetCurrentPage();
  CWeDocViewServices* pServices = GetWeDocViewServices();
  CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
  POINT pt;
  // The order of the tests matters: a view that is not null proves that pServices is not null
  // either, and pt holds no value until GetRememberedPoint has succeeded.
  if (pPage == NULL || !CanEditCutLines() || pView == NULL || !pServices->GetRememberedPoint(pView, &pt)) return;
  if (!pPage->m_cutlines.AddCut(pt.x, pt.y)) return;
  SetModifiedFlag();
  UpdateAllViews(NULL);
}

void CWeDoc::OnRemoveCut() {
  CLayoutPage* pPage = GetCurrentPage();
  CWeDocViewServices* pServices = GetWeDocViewServices();
  CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
  POINT pt;
  // Posted commands skip the menu's enabling: the same conditions again.
  if (pPage == NULL || !CanEditCutLines() || pView == NULL || !pServices->GetRememberedPoint(pView, &pt) ||
      !pServices->IsOnUserCut(pView, pt))
    return;
  // When no cut is removed the label stays unmodified and the views are not redrawn.
  if (!pPage->m_cutlines.RemoveCutAt(pt.x, pt.y)) return;
  SetModifiedFlag();
  UpdateAllViews(NULL);
}

void CWeDoc::OnUpdateCutLines(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCutLines()); }

// Mirrors the conditions of OnRemoveCut; a condition changed in one place has to be changed in the
// other, or the menu and the command disagree.
void CWeDoc::OnUpdateRemoveCut(CCmdUI* pCmdUI) {
  CWeDocViewServices* pServices = GetWeDocViewServices();
  CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
  POINT pt;
  pCmdUI->Enable(CanEditCutLines() && pView != NULL && pServices->GetRememberedPoint(pView, &pt) &&
                 pServices->IsOnUserCut(pView, pt));
}

// ---------------------------------------------------------------------------
// Pages

void CWeDoc::ActivatePage(CLayoutPage* pPage) {
  // Selection and text editing end while the old page is still current, because they refer to its
  // objects. ApplySheetChange comes last, as it works on whichever page is current by then. Asking
  // for the page already shown does nothing.
  if (pPage == NULL || pPage == GetCurrentPage()) return;
  SelectInAllViews(NULL, FALSE);
  EndTextEditInViews(NULL);
  m_pPageList->SetCurrentPage(pPage);
  ApplySheetChange(SHEET_REQ_ALL);
}

void CWeDoc::OnPageDelete() {
  CLayoutPage* pPage = GetCurrentPage();
  // The last page cannot be deleted. The count is tested here as well as in the update handler,
  // since a posted command does not pass through the menu.
  if (pPage == NULL || GetPageCount() <= 1) return;
  if (AfxMessageBox(IDP_PAGE_DELETE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  // After the question, so that cancelling leaves the selection alone, and before RemovePage, so
  // that no view still holds an object of the page that goes.
  SelectInAllViews(NULL, FALSE);
  EndTextEditInViews(NULL);
  m_pPageList->RemovePage(pPage);
  ApplySheetChange(SHEET_REQ_ALL);
  SetModifiedFlag();
}

void CWeDoc::OnUpdatePageDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(GetPageCount() > 1); }

void CWeDoc::OnPageRename() {
  CWeDocViewServices* pServices = GetWeDocViewServices();
  CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
  if (pView != NULL) pServices->EditPageName(pView);
}

// AddPage with NULL asks for a page without a source, while OnPageDuplicate passes the page to
// copy. Selection and text editing are ended only after AddPage succeeded, so a failure leaves
// them as they were.
void CWeDoc::OnPageAdd() {
  if (IsInPlaceEditing() || GetPageCount() >= WEDOC_MAX_PAGES) return;
  if (m_pPageList->AddPage(NULL) == NULL) return;
  SelectInAllViews(NULL, FALSE);
  EndTextEditInViews(NULL);
  m_pPageList->SetCurrentPage(m_pPageList->GetCurrentPage());
  ApplySheetChange(SHEET_REQ_ALL);
  SetModifiedFlag();
}

void CWeDoc::OnPageDuplicate() {
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  CFrameWnd* pFrame = pMain != NULL && pMain->GetSafeHwnd() != NULL ? pMain->GetActiveFrame() : NULL;
  CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
  // A view of another document is left alone. SendMessage returns only after the view has handled
  // the command, so the tool change is finished before the current page is read and copied.
  if (pView != NULL && pView->GetDocument() == this) {
    if (GetInPlaceActiveItem(pView) != NULL) return;
    pView->SendMessage(WM_COMMAND, WEDOC_TOOL_SELECT);
  }
  CLayoutPage* pSource = GetCurrentPage();
  if (pSource == NULL || GetPageCount() >= WEDOC_MAX_PAGES) return;
  CLayoutPage* pCopy = m_pPageList->AddPage(pSource);
  if (pCopy == NULL) return;
  // The views show the copy.
  m_pPageList->SetCurrentPage(pCopy);
  UpdateFrameCounts();
  SetModifiedFlag();
}

void CWeDoc::OnUpdatePageAdd(CCmdUI* pCmdUI) { pCmdUI->Enable(GetPageCount() < WEDOC_MAX_PAGES); }

// Stops at the last page instead of wrapping round: with 3 pages, index 2 gives 2 + 1 >= 3 and
// nothing happens. A negative index means there is no current page to start from.
void CWeDoc::OnPageNext() {
  if (IsInPlaceEditing()) return;
  int nIndex = GetCurrentPageIndex();
  if (nIndex < 0 || nIndex + 1 >= GetPageCount()) return;
  ActivatePage(m_pPageList->GetPage(nIndex + 1));
}

void CWeDoc::OnPagePrev() {
  if (IsInPlaceEditing()) return;
  int nIndex = GetCurrentPageIndex();
  // Covers both the first page (0) and a missing current page (negative).
  if (nIndex <= 0) return;
  ActivatePage(m_pPageList->GetPage(nIndex - 1));
}

// The dialog works on the document's page list itself, so after OK there is nothing to copy back;
// the frame's counts and the modified flag remain to be updated.
void CWeDoc::OnPageOrder() {
  if (GetPageCount() <= 1) return;
  CPageOrderDlg dlg(AfxGetMainWnd());
  dlg.m_pPageList = m_pPageList;
  if (dlg.DoModal() != IDOK) return;
  UpdateFrameCounts();
  SetModifiedFlag();
}

void CWeDoc::OnUpdatePageOrder(CCmdUI* pCmdUI) { pCmdUI->Enable(GetPageCount() > 1); }

void CWeDoc::OnPageSelect(UINT nID) {
  // The distance from the first id is the page index. The id range can be wider than the label has
  // pages: with 2 pages, the fourth id gives index 3 and is ignored.
  int nIndex = (int)(nID - ID_PAGE_SELECT_FIRST);
  if (nIndex < 0 || nIndex >= GetPageCount()) return;
  ActivatePage(m_pPageList->GetPage(nIndex));
}

void CWeDoc::OnUpdatePageMenu(CCmdUI* pCmdUI) { m_pPageList->UpdatePageMenu(pCmdUI); }

// ---------------------------------------------------------------------------
// Dock set-up and the layout-style folder

void CWeDoc::OnDockSetup() {
  // RunDockSetup takes the page to open on and returns the one to remember. Without view services
  // the remembered page is kept.
  CWeDocViewServices* pServices = GetWeDocViewServices();
  if (pServices != NULL) g_nLastDockPage = pServices->RunDockSetup(g_nLastDockPage);
}

// Opens on page 0 whatever was shown last, but the page returned is still remembered for the next
// OnDockSetup.
void CWeDoc::OnDockSetupPanels() {
  CWeDocViewServices* pServices = GetWeDocViewServices();
  if (pServices != NULL) g_nLastDockPage = pServices->RunDockSetup(0);
}

void CWeDoc::OnDockSetupObjects() {
  CWeDocViewServices* pServices = GetWeDocViewServices();
  if (pServices != NULL) g_nLastDockPage = pServices->RunDockSetup(1);
}

// Opens where the option sheet was last left; OnViewOptions writes the same variable, so its
// closing page counts here too.
void CWeDoc::OnOptions() {
  CWeDocViewServices* pServices = GetWeDocViewServices();
  if (pServices != NULL) g_nLastOptionPage = pServices->RunOptions(this, g_nLastOptionPage);
}

void CWeDoc::OnViewOptions() {
  CWeDocViewServices* pServices = GetWeDocViewServices();
  if (pServices != NULL) g_nLastOptionPage = pServices->RunOptions(this, kViewOptionPage);
}

void CWeDoc::OnOpenStyleFolder() {
  // An unset or missing folder ends the command without a message, and so does a failed start, as
  // the starter's result is not used.
  CString strFolder = GetDefaultFolder(NF_LAYOUTSTYLE);
  if (strFolder.IsEmpty() || !FolderExists(strFolder)) return;
  // The folder is one argument of the explorer, never a command of its own.
  CString strParams = "/e,\"" + strFolder + "\"";
  g_pfnStart("explorer.exe", strParams, strFolder, SW_SHOWNORMAL);
}
