/*
 * Provides the navigation bar, the page dialogs it holds and the helpers they share for focus,
 * menus and help. The bar makes its page objects from a table, but a page gets its window only
 * when ShowPage first needs it. Document changes arrive in the bar's WindowProc and are routed to
 * the pages that have a window; in the other direction, pages send or post messages to the active
 * view and ask the bar to switch pages. Two pairs of page indexes are alternatives chosen by the
 * current sheet, with the last choice remembered in two globals.
 */
#include "editor/panels/NaviBase.h"

#include "editor/database/DBMerge.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/view/ViewServices.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// The remembered answers of GetNaviPageVariant for the pairs 5/6 and 7/8.
int g_nSheetVariant = NAVI_PAGE_SHEET_LABEL;
int g_nPrintVariant = NAVI_PAGE_PRINT_LABEL;

const UINT kHelpHitTest = 0x366;  // WM_HELPHITTEST
const UINT kBarTabControl = 3106;
const UINT kBarTabHelpTemplate = 411;

CLayoutSheet* NaviCurrentSheet() {
  CWxDoc* pDoc = GetNaviDocument();
  return pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
}

// With no sheet open the globals keep their values, so the answer for the last sheet stands.
void UpdateVariants() {
  CLayoutSheet* pSheet = NaviCurrentSheet();
  if (pSheet == NULL) return;
  // The two pairs ask different questions of the sheet. One that is neither tape kind nor a stamp
  // gets NAVI_PAGE_SHEET_STAMP together with NAVI_PAGE_PRINT_LABEL.
  g_nSheetVariant = pSheet->IsTapeKind() ? NAVI_PAGE_SHEET_LABEL : NAVI_PAGE_SHEET_STAMP;
  g_nPrintVariant = pSheet->IsStamp() ? NAVI_PAGE_PRINT_STAMP : NAVI_PAGE_PRINT_LABEL;
}

}  // namespace

// Either member of a pair may be passed and gives the same answer; any index outside the pairs
// comes back unchanged. The range tests need the four constants to stay consecutive, the sheet
// pair before the print pair.
int GetNaviPageVariant(int nIndex) {
  if (nIndex < NAVI_PAGE_SHEET_LABEL || nIndex > NAVI_PAGE_PRINT_STAMP) return nIndex;
  UpdateVariants();
  return nIndex <= NAVI_PAGE_SHEET_STAMP ? g_nSheetVariant : g_nPrintVariant;
}

// Gives the partner of the page that GetNaviPageVariant picks. An index outside the pairs is
// returned as it is, so there the hidden and the shown page are the same number.
int GetHiddenNaviPageVariant(int nIndex) {
  if (nIndex < NAVI_PAGE_SHEET_LABEL || nIndex > NAVI_PAGE_PRINT_STAMP) return nIndex;
  int nShown = GetNaviPageVariant(nIndex);
  if (nIndex <= NAVI_PAGE_SHEET_STAMP)
    return nShown == NAVI_PAGE_SHEET_LABEL ? NAVI_PAGE_SHEET_STAMP : NAVI_PAGE_SHEET_LABEL;
  return nShown == NAVI_PAGE_PRINT_LABEL ? NAVI_PAGE_PRINT_STAMP : NAVI_PAGE_PRINT_LABEL;
}

// This matters only while no sheet is open: with one, the next query works both values out again.
void ResetNaviPageVariants() {
  g_nSheetVariant = NAVI_PAGE_SHEET_LABEL;
  g_nPrintVariant = NAVI_PAGE_PRINT_LABEL;
}

BOOL IsWindowOfClass(HWND hWnd, LPCSTR pszName) {
  if (hWnd == NULL) return FALSE;
  // The buffer starts empty, so a failed call compares as no match. The comparison ignores case
  // because the system registers these classes as "ComboBox" and "Edit".
  char szClass[40] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  return lstrcmpiA(szClass, pszName) == 0;
}

// In an editable combo box the focus lies in its inner edit control, so the search goes one parent
// up. A plain edit control fails the parent test and gives null.
HWND GetFocusCombo(HWND hWnd) {
  if (IsWindowOfClass(hWnd, "combobox")) return hWnd;
  if (IsWindowOfClass(hWnd, "edit")) {
    HWND hParent = ::GetParent(hWnd);
    if (IsWindowOfClass(hParent, "combobox")) return hParent;
  }
  return NULL;
}

CView* GetNaviActiveView() {
  CViewFrameServices* pServices = GetViewFrameServices();
  CView* pView = pServices != NULL ? pServices->GetActiveEditView() : NULL;
  // A view object without a window counts as no view, so callers can use the handle at once.
  return pView != NULL && pView->GetSafeHwnd() != NULL ? pView : NULL;
}

CWxDoc* GetNaviDocument() { return GetCurrentDoc(); }

CDBMerge* GetNaviDatabaseLink() {
  CWxDoc* pDoc = GetNaviDocument();
  return pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
}

void ReturnFocusToView() {
  HWND hFocus = ::GetFocus();
  // No focus window means this thread does not have the keyboard, and the focus is not pulled
  // back.
  if (hFocus == NULL) return;
  HWND hCombo = GetFocusCombo(hFocus);
  // An open drop-down list would close if its combo box lost the focus, so the user is left to
  // finish choosing.
  if (hCombo != NULL && ::SendMessage(hCombo, CB_GETDROPPEDSTATE, 0, 0)) return;
  CView* pView = GetNaviActiveView();
  if (pView != NULL) pView->SetFocus();
}

// Fills the array from the front and leaves -1 in the rest, so a reader stops at the first -1. A
// sheet change uses all four places and leaves no -1, so the reader must also stop at four.
void GetNaviRouting(UINT nMsg, int pnPages[4]) {
  for (int i = 0; i < 4; i++) pnPages[i] = -1;
  switch (nMsg) {
    case WM_WX_SHEETCHANGE:
      pnPages[0] = 5, pnPages[1] = 6, pnPages[2] = 7, pnPages[3] = 8;
      break;
    case WM_WX_FORMATCHANGE:
    case WM_WX_OBJECTCHANGE:
      pnPages[0] = NAVI_PAGE_TEXT;
      break;
    case WM_WX_DATABASECHANGE:
      pnPages[0] = NAVI_PAGE_DATABASE;
      break;
    case WM_WX_TEMPLATECHANGE:
      pnPages[0] = 1;
      break;
  }
}

namespace {
BOOL WINAPI_TrackMenu(HMENU hMenu, UINT nFlags, int x, int y, HWND hOwner) {
  return ::TrackPopupMenu(hMenu, nFlags, x, y, 0, hOwner, NULL);
}
PFN_NAVI_TRACK_MENU g_pfnTrackMenu = WINAPI_TrackMenu;
}  // namespace

// Replaces the function that shows menus and returns the former one, so that a caller can put it
// back. Null restores the system's menu.
PFN_NAVI_TRACK_MENU SetNaviMenuTracker(PFN_NAVI_TRACK_MENU pfn) {
  PFN_NAVI_TRACK_MENU pOld = g_pfnTrackMenu;
  g_pfnTrackMenu = pfn != NULL ? pfn : WINAPI_TrackMenu;
  return pOld;
}

BOOL TrackNaviMenu(HMENU hMenu, UINT nFlags, int x, int y, HWND hOwner) {
  return g_pfnTrackMenu(hMenu, nFlags, x, y, hOwner);
}

// The list is loaded on first use and then shared for the rest of the run. After a failed load the
// next call tries again.
CImageList* GetNaviSharedImages() {
  static CImageList s_images;
  if (s_images.m_hImageList == NULL) LoadButtonImageList(IDB_BUTTON_IMAGES, 17, s_images);
  return s_images.m_hImageList != NULL ? &s_images : NULL;
}

// ---------------------------------------------------------------------------
// CNaviDlg

IMPLEMENT_DYNAMIC(CNaviDlg, CDialogHelp)

BEGIN_MESSAGE_MAP(CNaviDlg, CDialogHelp)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(0x366, OnHelpHitTest)
ON_UPDATE_COMMAND_UI_RANGE(33051, 33056, OnUpdatePageCommand)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnPageToolTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnPageToolTip)
END_MESSAGE_MAP()

CNaviDlg::CNaviDlg() : m_nTemplateId(0) { m_bToolTips = TRUE; }

CNaviDlg::~CNaviDlg() {}

void CNaviDlg::EnableAllControls(BOOL bEnable) { EnableChildren(bEnable, NULL, 0); }

// Walks the direct children only. Controls listed in pIds keep the state they have; they are not
// switched the other way.
void CNaviDlg::EnableChildren(BOOL bEnable, const UINT* pIds, int nCount) {
  if (m_hWnd == NULL) return;
  for (HWND h = ::GetTopWindow(m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    UINT nId = (UINT)::GetDlgCtrlID(h);
    BOOL bSkip = FALSE;
    for (int i = 0; i < nCount && !bSkip; i++) bSkip = pIds[i] == nId;
    if (!bSkip) ::EnableWindow(h, bEnable);
  }
}

BOOL CNaviDlg::CreatePage(CWnd* pBar, int x, int y, UINT nTemplateId) {
  // A page that already has its window is kept as it is, and the position and template of this
  // call are ignored.
  if (m_hWnd != NULL) return TRUE;
  m_nTemplateId = nTemplateId;
  if (nTemplateId == 0) return FALSE;
  m_nIDHelp = nTemplateId;
  if (!Create(nTemplateId, pBar)) return FALSE;
  ModifyStyle(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP | WS_TABSTOP | DS_CONTROL);
  // This style lets the Tab key move from the bar into the page's own controls.
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  // The zero width and height are ignored because of SWP_NOSIZE; the size stays that of the
  // template.
  SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  return TRUE;
}

// The focus moves first, so the view already has it while handling the message. Without a view the
// result is 0, which cannot be told from a view that answers 0.
LRESULT CNaviDlg::SendToView(UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL bReturnFocus) {
  if (bReturnFocus) ReturnFocusToView();
  CView* pView = GetNaviActiveView();
  return pView != NULL ? ::SendMessage(pView->m_hWnd, nMsg, wParam, lParam) : 0;
}

// The view handles the message after this call has returned, so anything lParam points to must
// live that long. The result tells only whether the message was queued.
LRESULT CNaviDlg::PostToView(UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL bReturnFocus) {
  if (bReturnFocus) ReturnFocusToView();
  CView* pView = GetNaviActiveView();
  return pView != NULL ? ::PostMessage(pView->m_hWnd, nMsg, wParam, lParam) : 0;
}

// The index is resolved to the variant that fits the sheet, so asking for NAVI_PAGE_PRINT_LABEL on
// a stamp opens NAVI_PAGE_PRINT_STAMP. A page whose parent is not a CNaviBar does nothing.
void CNaviDlg::SelectNaviPage(int nIndex) {
  CNaviBar* pBar = DYNAMIC_DOWNCAST(CNaviBar, GetParent());
  if (pBar != NULL) pBar->SelectPage(GetNaviPageVariant(nIndex));
}

BOOL CNaviDlg::HasDatabaseRecords() {
  CDBMerge* pLink = GetNaviDatabaseLink();
  return pLink != NULL && pLink->HasRecords();
}

BOOL CNaviDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  return TRUE;
}

void CNaviDlg::AddCloseButton() {
  static const ICON_BUTTON_ENTRY kClose[] = {{IDC_PROPDOCK_CLOSE, 10, 0}};
  m_buttons2.SubclassButtons(this, kClose, 1, GetNaviSharedImages());
}

void CNaviDlg::TrackMenuBelow(UINT nButtonId, HMENU hMenu) {
  CRect rc;
  // The rectangle is in screen coordinates, as the menu call expects, and its lower left corner
  // puts the menu right under the button.
  GetDlgItem(nButtonId)->GetWindowRect(&rc);
  TrackNaviMenu(hMenu, TPM_LEFTALIGN, rc.left, rc.bottom, m_hWnd);
}

// The pointer is taken by reference so that the caller's copy becomes null and a second call
// deletes nothing.
void CNaviDlg::ReleaseButtonMenu(CMenu*& pMenu, UINT nButtonId) {
  delete pMenu;
  pMenu = NULL;
  CheckDlgButton(nButtonId, BST_UNCHECKED);
}

BOOL CNaviDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nId = LOWORD(wParam);
  switch (nId) {
    case IDC_PROPDOCK_CLOSE: {
      CWnd* pParent = GetParent();
      // Posted, so the parent acts only after this handler has returned. The template id tells it
      // which page asked.
      if (pParent != NULL) pParent->PostMessage(WM_COMMAND, IDC_PROPDOCK_CLOSE, (LPARAM)m_nTemplateId);
      return TRUE;
    }
    case 33050:
      SelectNaviPage(0);
      return TRUE;
    case 33051:
      SelectNaviPage(NAVI_PAGE_PRINT_LABEL);
      return TRUE;
    case 33052:
      SelectNaviPage(1);
      return TRUE;
    case 33053:
      SelectNaviPage(NAVI_PAGE_TEXT);
      return TRUE;
    case 33054:
      SelectNaviPage(NAVI_PAGE_LAYOUT);
      return TRUE;
    case 33055:
      SelectNaviPage(NAVI_PAGE_SHEET_LABEL);
      return TRUE;
    case 33056:
      SelectNaviPage(NAVI_PAGE_DATABASE);
      return TRUE;
    case ID_FILE_SAVE: {
      CWnd* pMain = AfxGetMainWnd();
      // A save command raised inside a page reaches the main window as Save As, with the page's
      // control id in lParam.
      if (pMain != NULL) pMain->PostMessage(WM_COMMAND, ID_FILE_SAVE_AS, (LPARAM)GetDlgCtrlID());
      return TRUE;
    }
  }
  return CDialogHelp::OnCommand(wParam, lParam);
}

void CNaviDlg::OnUpdatePageCommand(CCmdUI* pCmdUI) {
  if (pCmdUI->m_nID != 33056) {
    pCmdUI->Enable(TRUE);
    return;
  }
  // The database button is both disabled and hidden while there are no records. UpdatePageControls
  // visits hidden controls too, which is how the button comes back once records exist.
  BOOL bRecords = HasDatabaseRecords();
  pCmdUI->Enable(bRecords);
  CWnd* pItem = GetDlgItem(33056);
  if (pItem != NULL) pItem->ShowWindow(bRecords ? SW_SHOW : SW_HIDE);
}

// A dialog turns Enter into IDOK and Escape into IDCANCEL, and their default handlers would end
// the page. Swallowing the keys keeps it open.
BOOL CNaviDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == VK_CANCEL || pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
    return TRUE;
  return CDialogHelp::PreTranslateMessage(pMsg);
}

void CNaviDlg::OnLButtonDown(UINT, CPoint point) {
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  if (::WindowFromPoint(ptScreen) == NULL) return;
  CWnd* pParent = GetParent();
  if (pParent != NULL) pParent->PostMessage(WM_NCLBUTTONDOWN, HTCLIENT, MAKELPARAM(point.x, point.y));
}

LRESULT CNaviDlg::HelpHitTest(CPoint point) {
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  // The walk runs from the bottom of the z-order upwards, so where controls overlap, the lowest
  // visible one with a usable id answers.
  HWND hLast = ::GetWindow(::GetTopWindow(m_hWnd), GW_HWNDLAST);
  for (HWND h = hLast; h != NULL; h = ::GetWindow(h, GW_HWNDPREV)) {
    if (!::IsWindowVisible(h)) continue;
    RECT rc;
    ::GetWindowRect(h, &rc);
    int nId = ::GetDlgCtrlID(h);
    // Labels with the id -1 drop out whether it reads as -1 or as 65535.
    if (!::PtInRect(&rc, ptScreen) || nId < 100 || nId >= 65535) continue;
    DWORD dwHelp = ::GetWindowContextHelpId(h);
    // A help id set on the control itself wins over the one built from template and control id.
    return dwHelp != 0 ? (LRESULT)dwHelp : (LRESULT)NaviHelpId(m_nIDHelp, (UINT)nId);
  }
  return 0;
}

LRESULT CNaviDlg::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The casts keep negative coordinates negative: 0xFFFB becomes -5, not 65531.
  return HelpHitTest(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
}

BOOL CNaviDlg::OnToolTipHook(UINT, NMTTDISPINFOA*) { return FALSE; }

// The standard text is fetched first and the hook may then replace it. Only the ANSI request
// reaches the hook; for the wide one the standard result is final.
BOOL CNaviDlg::OnPageToolTip(UINT nId, NMHDR* pNMHDR, LRESULT* pResult) {
  BOOL bDone = DialogHelpOnToolTipText(pNMHDR, pResult);
  if (pNMHDR->code != TTN_NEEDTEXTA) return bDone;
  NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pNMHDR;
  // With TTF_IDISHWND set, idFrom holds the control's window handle and not its id.
  UINT nCtrl = (pInfo->uFlags & TTF_IDISHWND) ? (UINT)::GetDlgCtrlID((HWND)pNMHDR->idFrom) : nId;
  if (!bDone) {
    // When no standard text was found, the hook starts from an empty buffer.
    pInfo->szText[0] = 0;
    pInfo->lpszText = pInfo->szText;
  }
  if (OnToolTipHook(nCtrl, pInfo)) {
    if (pResult != NULL) *pResult = 0;
    return TRUE;
  }
  return bDone;
}

void CNaviDlg::OnComboCloseUp() { ReturnFocusToView(); }

void CNaviDlg::UpdatePageControls(CCmdTarget* pTarget) {
  if (m_hWnd == NULL) return;
  for (HWND h = ::GetTopWindow(m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // The cast to WORD turns an id of -1 into 0xFFFF, which the next test drops along with 0.
    UINT nId = (UINT)(WORD)::GetDlgCtrlID(h);
    if (nId == 0 || nId == 0xFFFF) continue;
    CCmdUI state;
    state.m_pOther = CWnd::FromHandle(h);
    state.m_nID = nId;
    // The page is asked first and the frame only if the page has no handler. FALSE leaves a
    // control that neither handles in its present state.
    if (state.DoUpdate(this, FALSE)) continue;
    if (pTarget != NULL && pTarget != this) state.DoUpdate(pTarget, FALSE);
  }
}

// ---------------------------------------------------------------------------
// CNaviBar

IMPLEMENT_DYNAMIC(CNaviBar, CWxDockBarBase)

CNaviBar::CNaviBar() : m_pCurrentPage(NULL) {}

CNaviBar::~CNaviBar() { DestroyPages(); }

void CNaviBar::DestroyPages() {
  for (INT_PTR i = 0; i < m_pages.GetSize(); i++) {
    CNaviDlg* pPage = (CNaviDlg*)m_pages[i];
    if (pPage == NULL) continue;
    // The window goes while the object is still whole, so the page's own message handlers can run
    // during the destruction.
    if (pPage->m_hWnd != NULL) pPage->DestroyWindow();
    delete pPage;
    m_pages[i] = NULL;
  }
  m_pages.RemoveAll();
  m_pCurrentPage = NULL;
}

// Creates objects only, no windows. The array must be empty beforehand, as its places are
// overwritten without deleting. A row without a class leaves a null place, which keeps page index
// and table row equal. On failure the pages made so far stay in m_pages until DestroyPages frees
// them.
BOOL CNaviBar::CreatePages(const NAVI_PAGE_ENTRY* pTable, int nCount) {
  m_pages.SetSize(nCount);
  for (int i = 0; i < nCount; i++) {
    m_pages[i] = NULL;
    if (pTable[i].pClass == NULL) continue;
    CObject* pObject = pTable[i].pClass->CreateObject();
    if (pObject == NULL) return FALSE;
    m_pages[i] = pObject;
  }
  return TRUE;
}

CNaviDlg* CNaviBar::GetPage(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_pages.GetSize()) return NULL;
  return (CNaviDlg*)m_pages[nIndex];
}

CNaviDlg* CNaviBar::GetPageWindow(int nIndex) const {
  CNaviDlg* pPage = GetPage(nIndex);
  return pPage != NULL && pPage->m_hWnd != NULL ? pPage : NULL;
}

// Makes sure that page nIndex has a window, but it is m_pCurrentPage that is shown and given the
// focus. The result is TRUE on every path, so it does not tell whether a page was created.
BOOL CNaviBar::ShowPage(int nIndex, int x, int y, UINT nTemplateId) {
  CNaviDlg* pPage = GetPage(nIndex);
  if (pPage == NULL || !pPage->CreatePage(this, x, y, nTemplateId)) return TRUE;
  if (m_pCurrentPage != NULL && m_pCurrentPage->m_hWnd != NULL) {
    m_pCurrentPage->ShowWindow(SW_SHOW);
    m_pCurrentPage->InvalidateRect(NULL, TRUE);
    m_pCurrentPage->UpdateWindow();
    m_pCurrentPage->SetFocus();
  }
  CFrameWnd* pFrame = GetDockingFrame();
  if (pFrame != NULL) pFrame->RecalcLayout();
  return TRUE;
}

BOOL CNaviBar::PostCommandToPage(WPARAM wParam) {
  if (m_pCurrentPage != NULL && m_pCurrentPage->m_hWnd != NULL)
    m_pCurrentPage->PostMessage(WM_COMMAND, LOWORD(wParam), (LPARAM)GetDlgCtrlID());
  return TRUE;
}

BOOL CNaviBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    HWND hCombo = GetFocusCombo(pMsg->hwnd);
    BOOL bDropped = hCombo != NULL && ::SendMessage(hCombo, CB_GETDROPPEDSTATE, 0, 0);
    // Escape closes an open list and is swallowed even when none is open.
    if (pMsg->wParam == VK_CANCEL || pMsg->wParam == VK_ESCAPE) {
      if (bDropped) ::SendMessage(hCombo, CB_SHOWDROPDOWN, FALSE, 0);
      return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
      if (bDropped) {
        ::SendMessage(hCombo, CB_SHOWDROPDOWN, FALSE, 0);
        return TRUE;
      }
      // In an edit control, including the one inside a closed combo box, Enter hands the focus to
      // the view. In other controls it goes on to the base class.
      if (IsWindowOfClass(pMsg->hwnd, "edit")) {
        CView* pView = GetNaviActiveView();
        if (pView != NULL) pView->SetFocus();
        return TRUE;
      }
    }
  }
  return CWxDockBarBase::PreTranslateMessage(pMsg);
}

void CNaviBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  for (INT_PTR i = 0; i < m_pages.GetSize(); i++) {
    CNaviDlg* pPage = GetPageWindow((int)i);
    if (pPage == NULL || !pPage->IsWindowVisible()) continue;
    pPage->UpdatePageControls(pTarget);
  }
  CWxDockBarBase::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

LRESULT CNaviBar::RouteNotification(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_WX_DATABASECHANGE) {
    CViewTapeServices* pTape = GetViewTapeServices();
    // In add-in mode the notification ends here: no command, no page told, and the answer is 0
    // where other routes give 1.
    if (pTape != NULL && pTape->IsAddinMode()) return 0;
    CWnd* pMain = AfxGetMainWnd();
    // The value -1 asks for command 33050; any other nonzero value asks for 33056, provided there
    // are records. Zero switches nothing, yet the pages are still told. The commands are sent, so
    // they are finished before page windows are looked up below.
    if (lParam == -1) {
      if (pMain != NULL) pMain->SendMessage(WM_COMMAND, 33050, 0);
    } else if (lParam != 0 && CNaviDlg::HasDatabaseRecords()) {
      if (pMain != NULL) pMain->SendMessage(WM_COMMAND, 33056, 0);
    }
  }
  int pages[4];
  GetNaviRouting(nMsg, pages);
  // The sheet of a -2 notification is the document's temporary copy, alive
  // only while the document waits: the pages get it sent, not posted.
  const BOOL bSend = nMsg == WM_WX_SHEETCHANGE && (int)wParam == -2 && lParam != 0;
  for (int i = 0; i < 4 && pages[i] >= 0; i++) {
    // Both members of a pair are listed, and a page that has no window yet is passed over.
    CNaviDlg* pPage = GetPageWindow(pages[i]);
    if (pPage == NULL) continue;
    if (bSend)
      pPage->SendMessage(nMsg, wParam, lParam);
    else
      pPage->PostMessage(nMsg, wParam, lParam);
  }
  return 1;
}

LRESULT CNaviBar::OnBarHelpHitTest(LPARAM lParam) {
  CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  if (hChild == NULL || hChild == m_hWnd) return 0;
  // Looks only among existing window objects and creates no temporary one, so a child without its
  // own object gives null.
  CWnd* pChild = CWnd::FromHandlePermanent(hChild);
  CNaviDlg* pPage = pChild != NULL ? DYNAMIC_DOWNCAST(CNaviDlg, pChild) : NULL;
  if (pPage != NULL) {
    CPoint ptPage = point;
    // The page expects the point in its own client coordinates, not the bar's.
    MapWindowPoints(pPage, &ptPage, 1);
    return pPage->SendMessage(kHelpHitTest, 0, MAKELPARAM(ptPage.x, ptPage.y));
  }
  if (::GetDlgCtrlID(hChild) == (int)kBarTabControl) {
    // The tab control's tooltip window knows which tab lies under the point, and the id of the
    // tool it finds goes into the help id.
    HWND hTips = (HWND)::SendMessage(hChild, TCM_GETTOOLTIPS, 0, 0);
    if (hTips == NULL) return 0;
    TTHITTESTINFOA hit;
    ZeroMemory(&hit, sizeof(hit));
    hit.hwnd = hChild;
    hit.pt = point;
    MapWindowPoints(CWnd::FromHandle(hChild), &hit.pt, 1);
    hit.ti.cbSize = sizeof(TTTOOLINFOA);
    if (!::SendMessage(hTips, TTM_HITTESTA, 0, (LPARAM)&hit)) return 0;
    return (LRESULT)NaviHelpId(kBarTabHelpTemplate, (UINT)hit.ti.uId);
  }
  DWORD dwHelp = ::GetWindowContextHelpId(hChild);
  // Without a help id of its own, the child gets one for the whole bar: a template id of 411
  // (0x19B) gives 0x819B0000.
  return dwHelp != 0 ? (LRESULT)dwHelp : (LRESULT)(0x80000000u + ((DWORD)GetBarTemplateId() << 16));
}

LRESULT CNaviBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    case WM_WX_SHEETCHANGE:
    case WM_WX_FORMATCHANGE:
    case WM_WX_OBJECTCHANGE:
    case WM_WX_DATABASECHANGE:
    case WM_WX_TEMPLATECHANGE:
      // These messages are noted, routed and answered here, and the base class does not see them.
      NoteMessage(nMsg, wParam, lParam, nMsg, nMsg);
      return RouteNotification(nMsg, wParam, lParam);
    case 0x366:
      return OnBarHelpHitTest(lParam);
  }
  return CWxDockBarBase::WindowProc(nMsg, wParam, lParam);
}
