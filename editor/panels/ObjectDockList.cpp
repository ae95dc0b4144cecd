/*
 * Turns the mouse, menu and command messages of the dock's list view into insertions, reordering
 * and view changes. The list keeps display and gesture state, while the items, the current tab and
 * the file lists belong to the parent bar, fetched through Bar(). Messages enter through
 * WindowProc and OnCommand. A click, the menu's insert entry and a drop on a label all end in
 * InsertSelected, told apart by the point they pass. A drag runs from OnBeginDrag through
 * OnDragMove to OnDragEnd, with m_bDragStarted here and m_bDragging in the bar set for its whole
 * length.
 */
#include "editor/panels/ObjectDockList.h"

#include <commctrl.h>

#include "editor/panels/ObjectDockBar.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

// The bar hands the list's reflected notifications on with these.
const UINT kMsgBeginDrag = WM_USER + 0x100;
const UINT kMsgClick = WM_USER + 0x101;

// GetKeyState sets the top bit of its SHORT while the key is down, so a pressed key reads as
// negative.
BOOL IsShiftOrCtrlDown() { return (::GetKeyState(VK_SHIFT) < 0) || (::GetKeyState(VK_CONTROL) < 0); }

CString FirstLine(UINT nId) {
  CString str;
  str.LoadString(nId);
  int n = str.FindOneOf("\n\t");
  return n >= 0 ? str.Left(n) : str;
}

CString PartOfString(UINT nId, int nPart) {
  CString str;
  str.LoadString(nId);
  return DockStringPart(str, '|', nPart);
}

void EnableEntry(CMenu* pMenu, UINT nId, BOOL bEnable) {
  pMenu->EnableMenuItem(nId, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

IMPLEMENT_DYNAMIC(CObjectDockList, CListCtrl)

CObjectDockList::CObjectDockList()
    : m_nViewCommand(ID_OBJDOCK_LARGE_ICONS),
      m_nViewStyle(0),
      m_pDragImage(NULL),
      m_ptDragOffset(0, 0),
      m_nDragSource(-1),
      m_nDragTarget(-1),
      m_bDragStarted(FALSE),
      m_hOleIconSmall(NULL),
      m_hOleIconLarge(NULL),
      m_nLastHoverRow(-2),
      m_bStatusShown(FALSE),
      m_nMenuRow(-1) {}

// The list owns the drag image and both icons, so an icon stored here must not be destroyed
// elsewhere as well.
CObjectDockList::~CObjectDockList() {
  delete m_pDragImage;
  if (m_hOleIconSmall != NULL) ::DestroyIcon(m_hOleIconSmall);
  if (m_hOleIconLarge != NULL) ::DestroyIcon(m_hOleIconLarge);
}

// NULL before the window exists and under a parent of another class; callers must test the answer
// before using it.
CObjectDockBar* CObjectDockList::Bar() const {
  CWnd* pParent = m_hWnd != NULL ? GetParent() : NULL;
  return DYNAMIC_DOWNCAST(CObjectDockBar, pParent);
}

// The number is also the index into the tables of CommandOfStyle and ViewStyleBits, so all three
// must keep the same order. A command not named here counts as large icons, 0.
int CObjectDockList::StyleOfCommand(UINT nCommand) {
  switch (nCommand) {
    case ID_OBJDOCK_REPORT:
      return 1;
    case ID_OBJDOCK_SMALL_ICONS:
      return 2;
    case ID_OBJDOCK_LIST:
      return 3;
    default:
      return 0;
  }
}

UINT CObjectDockList::CommandOfStyle(int nStyle) {
  static const UINT kCommands[4] = {ID_OBJDOCK_LARGE_ICONS, ID_OBJDOCK_REPORT, ID_OBJDOCK_SMALL_ICONS, ID_OBJDOCK_LIST};
  return nStyle >= 0 && nStyle < 4 ? kCommands[nStyle] : ID_OBJDOCK_LARGE_ICONS;
}

DWORD CObjectDockList::ViewStyleBits() const {
  static const DWORD kBits[4] = {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST};
  return kBits[m_nViewStyle >= 0 && m_nViewStyle < 4 ? m_nViewStyle : 0];
}

CWeView* CObjectDockList::GetActiveLabelView() {
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pMain == NULL || pMain->m_hWnd == NULL) return NULL;
  CFrameWnd* pFrame = pMain->GetActiveFrame();
  // In an MDI frame with no child window open, GetActiveFrame answers the main frame itself; that
  // is taken as no label.
  if (pFrame == NULL || pFrame == pMain) return NULL;
  CView* pView = pFrame->GetActiveView();
  if (CWeView* pLabel = DYNAMIC_DOWNCAST(CWeView, pView)) return pLabel;
  // The database pane may hold the focus: the label view of the same window.
  CDocument* pDoc = pFrame->GetActiveDocument();
  for (POSITION pos = pDoc != NULL ? pDoc->GetFirstViewPosition() : NULL; pos != NULL;) {
    CWeView* p = DYNAMIC_DOWNCAST(CWeView, pDoc->GetNextView(pos));
    // A document can be open in several windows, so a label view counts only when it sits in the
    // active frame.
    if (p != NULL && p->GetParentFrame() == pFrame) return p;
  }
  return NULL;
}

// Inserts what each selected row stands for into the active label. pClientPoint is the drop point
// in the view's client coordinates, or NULL for a click or menu command; an ordinary object then
// goes through the main window as a normal command instead of straight to the view. Nothing
// happens while the bar is disabled or no label view is found.
void CObjectDockList::InsertSelected(const POINT* pClientPoint) {
  CObjectDockBar* pBar = Bar();
  CWeView* pView = GetActiveLabelView();
  if (pBar == NULL || !pBar->m_bEnabled || pView == NULL) return;
  const int nTab = pBar->m_nCurrentTab;
  std::vector<int> rows;
  for (int nRow = GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = GetNextItem(nRow, LVNI_SELECTED))
    rows.push_back(nRow);
  for (int nRow : rows) {
    if (nTab == DOCK_TAB_OBJECTS) {
      const DOCK_ITEM* pItem = pBar->GetItem((int)GetItemData(nRow));
      if (pItem == NULL) continue;
      if (pItem->IsOle()) {
        // The message carries the address of this local copy, which works because SendMessage
        // returns only after the view has handled it; a posted message would outlive it.
        CLSID clsid = pItem->clsid;
        pView->SendMessage(WM_WX_INSERT_OLE_OBJECT, (WPARAM)&clsid, (LPARAM)-1);
      } else if (pClientPoint != NULL) {
        pView->SendMessage(WM_WX_INSERT_OBJECT, pItem->nCommand, MAKELPARAM(pClientPoint->x, pClientPoint->y));
      } else if (CWnd* pMain = AfxGetMainWnd()) {
        pMain->SendMessage(WM_COMMAND, pItem->nCommand, (LPARAM)m_hWnd);
      }
    } else {
      CString strPath = pBar->PathOfRow(nRow);
      // A file that has gone makes the tab read its folder again.
      if (!pView->InsertLayoutFile(strPath, pClientPoint)) pBar->ReloadFileList(nTab);
    }
    // A reload just above may have shortened the list, so the row is tested before its selection
    // is cleared.
    if (nRow < GetItemCount()) SetItemState(nRow, 0, LVIS_SELECTED);
  }
  if (pView->m_hWnd != NULL) {
    // The label view may have been found behind another active pane, so it is made the frame's
    // active view before it takes the focus.
    if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->SetActiveView(pView);
    pView->SetFocus();
  }
}

// Inserts only when exactly one row is selected. On the Objects tab that is enough; on the file
// tabs m_bClickInserts must be set and neither Shift nor Ctrl held, so those clicks can still
// build a selection.
void CObjectDockList::OnClickRow() {
  CObjectDockBar* pBar = Bar();
  if (pBar == NULL || GetSelectedCount() >= 2 || GetNextItem(-1, LVNI_SELECTED) < 0) return;
  if (pBar->m_nCurrentTab != DOCK_TAB_OBJECTS && (!pBar->m_bClickInserts || IsShiftOrCtrlDown())) return;
  InsertSelected(NULL);
  Invalidate();
}

void CObjectDockList::ShowStatus(const CString& str) {
  m_strLastStatus = str;
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (pMain != NULL && pMain->m_hWnd != NULL) pMain->SetMessageText(str);
}

void CObjectDockList::UpdateHover(CPoint point) {
  CObjectDockBar* pBar = Bar();
  if (pBar == NULL || m_hWnd == NULL || pBar->m_bDragging) return;
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(point)) {
    // The idle text is put back once per visit: the flag is cleared with it, so further calls from
    // outside leave the status bar alone.
    if (m_bStatusShown) {
      CString strIdle;
      strIdle.LoadString(AFX_IDS_IDLEMESSAGE);
      ShowStatus(strIdle);
      m_bStatusShown = FALSE;
    }
    if (m_nLastHoverRow >= 0) SetItemState(m_nLastHoverRow, 0, LVIS_DROPHILITED);
    // HitTest answers -1 for empty space, so -2 is kept for "no row known" and makes the next call
    // inside the list count as a change, even over empty space.
    m_nLastHoverRow = -2;
    return;
  }
  int nRow = HitTest(point);
  if (nRow != m_nLastHoverRow) {
    // Every row is set, not just the old and new one, so exactly the hit row stays highlighted
    // whatever was marked before.
    for (int r = 0; r < GetItemCount(); r++) SetItemState(r, r == nRow ? LVIS_DROPHILITED : 0, LVIS_DROPHILITED);
    m_nLastHoverRow = nRow;
  }
  CString strStatus;
  if (nRow < 0) {
    strStatus = FirstLine(IDS_OBJECT_DOCK_EMPTY);
  } else if (pBar->m_nCurrentTab == DOCK_TAB_OBJECTS) {
    AfxFormatString1(strStatus, IDS_OBJECT_DOCK_HOVER, pBar->GetDisplayName((int)GetItemData(nRow)));
  } else {
    AfxFormatString1(strStatus, IDS_OBJECT_DOCK_HOVER, PartOfString(IDS_OBJECT_DOCK_ENTRY_KINDS, pBar->m_nCurrentTab));
  }
  // Mouse moves come in quick succession, so the status bar is written only when the text differs
  // or is not yet showing.
  if (strStatus != m_strLastStatus || !m_bStatusShown) ShowStatus(strStatus);
  m_bStatusShown = TRUE;
}

// ---------------------------------------------------------------------------
// Drag and drop

CWeView* CObjectDockList::ViewAt(CPoint ptScreen) const {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == NULL || pMain->m_hWnd == NULL) return NULL;
  // Climbs from the innermost window under the cursor, so a child window inside a label view also
  // leads to that view. FromHandlePermanent answers NULL for windows without a lasting MFC object,
  // and the walk then goes on to the parent.
  for (HWND h = ::WindowFromPoint(ptScreen); h != NULL && h != pMain->m_hWnd; h = ::GetParent(h)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    if (CWeView* pView = DYNAMIC_DOWNCAST(CWeView, pWnd)) return pView;
  }
  return NULL;
}

void CObjectDockList::OnBeginDrag(NMLISTVIEW* pItem) {
  CObjectDockBar* pBar = Bar();
  if (pBar == NULL || pItem->iItem < 0) return;
  // Source and target start out equal, so a drop before another row is reached moves nothing:
  // MoveRow returns when both are the same.
  m_nDragSource = m_nDragTarget = pItem->iItem;
  // The dragged row is what a drop inserts.
  if (!(GetItemState(pItem->iItem, LVIS_SELECTED) & LVIS_SELECTED)) {
    for (int r = 0; r < GetItemCount(); r++) SetItemState(r, 0, LVIS_SELECTED);
    SetItemState(pItem->iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  POINT ptOrigin = {0, 0};
  HIMAGELIST hDrag = ListView_CreateDragImage(m_hWnd, pItem->iItem, &ptOrigin);
  delete m_pDragImage;
  m_pDragImage = NULL;
  CPoint ptScreen;
  ::GetCursorPos(&ptScreen);
  CPoint ptClient = ptScreen;
  ScreenToClient(&ptClient);
  // The offset from the image's corner to the cursor keeps the picture under the spot where it was
  // gripped: a cursor at (50, 30) and a corner at (40, 20) give (10, 10).
  m_ptDragOffset = CPoint(ptClient.x - ptOrigin.x, ptClient.y - ptOrigin.y);
  if (hDrag != NULL) {
    m_pDragImage = new CImageList;
    m_pDragImage->Attach(hDrag);
    ImageList_BeginDrag(hDrag, 0, m_ptDragOffset.x, m_ptDragOffset.y);
    // Entering on the desktop window lets the image travel over the whole screen, which is why
    // OnDragMove passes screen coordinates.
    ImageList_DragEnter(::GetDesktopWindow(), ptScreen.x, ptScreen.y);
  }
  m_bDragStarted = TRUE;
  // With the capture the list goes on receiving mouse messages outside its own window, which
  // dragging onto a label needs.
  SetCapture();
  pBar->m_bDragging = 1;
}

void CObjectDockList::OnDragMove(CPoint ptScreen) {
  if (m_pDragImage != NULL) ImageList_DragMove(ptScreen.x, ptScreen.y);
  CPoint ptClient = ptScreen;
  ScreenToClient(&ptClient);
  CRect rc;
  GetClientRect(&rc);
  HCURSOR hCursor;
  if (rc.PtInRect(ptClient)) {
    int nRow = HitTest(ptClient);
    // Over empty space the last row hit stays the target, so a drop below the final row still
    // moves to the row last passed.
    if (nRow >= 0 && nRow != m_nDragTarget) {
      // The drag image is hidden while rows repaint, and UpdateWindow forces that painting at
      // once; otherwise the image would later restore an outdated background over the new
      // highlight.
      if (m_pDragImage != NULL) ImageList_DragShowNolock(FALSE);
      if (m_nDragTarget >= 0) SetItemState(m_nDragTarget, 0, LVIS_DROPHILITED);
      SetItemState(nRow, LVIS_DROPHILITED, LVIS_DROPHILITED);
      UpdateWindow();
      m_nDragTarget = nRow;
    }
    if (m_pDragImage != NULL) ImageList_DragShowNolock(TRUE);
    hCursor = ::LoadCursor(NULL, IDC_ARROW);
  } else if (ViewAt(ptScreen) != NULL) {
    if (m_pDragImage != NULL) ImageList_DragShowNolock(TRUE);
    hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_WX_COPYOBJ));
  } else {
    if (m_pDragImage != NULL) ImageList_DragShowNolock(FALSE);
    hCursor = ::LoadCursor(NULL, IDC_NO);
  }
  if (hCursor != NULL) ::SetCursor(hCursor);
}

void CObjectDockList::OnDragEnd(CPoint ptScreen) {
  CObjectDockBar* pBar = Bar();
  if (m_pDragImage != NULL) {
    ImageList_DragLeave(::GetDesktopWindow());
    ImageList_EndDrag();
  }
  // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight away; with the
  // flag still set, that handler would call OnDragEnd a second time.
  m_bDragStarted = FALSE;
  if (pBar != NULL) pBar->m_bDragging = 0;
  ReleaseCapture();
  CPoint ptClient = ptScreen;
  ScreenToClient(&ptClient);
  CRect rc;
  GetClientRect(&rc);
  for (int r = 0; r < GetItemCount(); r++) SetItemState(r, 0, LVIS_DROPHILITED);
  m_nLastHoverRow = -2;
  if (pBar == NULL) return;
  if (rc.PtInRect(ptClient)) {
    // The history is ordered by file time, so a drop inside its list has no place to move to and
    // only repaints.
    if (pBar->m_nCurrentTab == DOCK_TAB_HISTORY)
      Invalidate();
    else
      MoveRow(m_nDragSource, m_nDragTarget);
  } else if (CWeView* pView = ViewAt(ptScreen)) {
    CPoint pt = ptScreen;
    pView->ScreenToClient(&pt);
    InsertSelected(&pt);
  }
  CWeView* pView = GetActiveLabelView();
  if (pView != NULL) pView->SetFocus();
}

void CObjectDockList::MoveRow(int nFrom, int nTo) {
  CObjectDockBar* pBar = Bar();
  if (pBar == NULL || nFrom < 0 || nTo < 0 || nFrom == nTo || nFrom >= GetItemCount() || nTo >= GetItemCount()) return;
  SetRedraw(FALSE);
  // order and visible are parallel, one entry per position, so both must move alike or the
  // visibility flags would pass to other items.
  if (pBar->m_nCurrentTab == DOCK_TAB_OBJECTS) {
    // The shown rows are the first positions of the order.
    DockMoveEntry(pBar->m_arrangement.order, nFrom, nTo);
    DockMoveEntry(pBar->m_arrangement.visible, nFrom, nTo);
    pBar->FillObjectsTab();
  } else if (pBar->m_nCurrentTab == DOCK_TAB_FAVOURITES) {
    DockMoveEntry(pBar->m_favourites, nFrom, nTo);
    // The thumbnails move alike, one place at a time.
    const int nStep = nFrom < nTo ? 1 : -1;
    // Neighbours are swapped step by step: from 1 to 3, pictures 1 and 2 change places, then 2 and
    // 3. The moved one ends at 3 and those between shift by one.
    for (int i = nFrom; i != nTo; i += nStep) {
      for (CImageList* p : {&pBar->m_favouritesLarge, &pBar->m_favouritesSmall})
        ImageList_Copy(p->m_hImageList, i + nStep, p->m_hImageList, i, ILCF_SWAP);
    }
    pBar->FillFavouritesTab();
  }
  // Selected only after the tab has been filled again, so that the mark lands on the moved entry
  // at its new row.
  SetItemState(nTo, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(nTo, FALSE);
  SetRedraw(TRUE);
  Invalidate();
}

// ---------------------------------------------------------------------------
// Context menu and commands

void CObjectDockList::PrepareMenu(CMenu* pMenu, int nRowUnderCursor) {
  CObjectDockBar* pBar = Bar();
  if (pBar == NULL || pMenu == NULL) return;
  BOOL bOleSelected = FALSE;
  for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) {
    const DOCK_ITEM* p = pBar->GetItem((int)GetItemData(r));
    if (pBar->m_nCurrentTab == DOCK_TAB_OBJECTS && p != NULL && p->IsOle()) bOleSelected = TRUE;
  }
  DOCK_MENU_STATE s = DockMenuState(pBar->m_nCurrentTab, GetActiveLabelView() != NULL, nRowUnderCursor >= 0,
                                    bOleSelected, pBar->m_history.empty());
  // The radio mark is cleared across the whole id range from the first to the last, so the ids of
  // the view commands must stay between these two.
  pMenu->CheckMenuRadioItem(ID_OBJDOCK_LARGE_ICONS, ID_OBJDOCK_REPORT, m_nViewCommand, MF_BYCOMMAND);
  EnableEntry(pMenu, ID_OBJDOCK_INSERT, s.bInsert && pBar->m_bClickInserts);
  EnableEntry(pMenu, ID_OBJDOCK_SETUP, s.bSetup);
  EnableEntry(pMenu, ID_OBJDOCK_DELETE, s.bDelete);
  EnableEntry(pMenu, ID_OBJDOCK_RENAME, s.bRename);
  EnableEntry(pMenu, ID_OBJDOCK_CLEAR_HISTORY, s.bClearHistory);
  pMenu->CheckMenuItem(ID_OBJDOCK_DOCKED, MF_BYCOMMAND | (pBar->IsFloating() ? MF_UNCHECKED : MF_CHECKED));
  // On tabs where these entries have no place they are removed altogether; the graying above is
  // for entries that stay but cannot be used now.
  if (!s.bHasRename) pMenu->DeleteMenu(ID_OBJDOCK_RENAME, MF_BYCOMMAND);
  if (!s.bHasClearHistory) pMenu->DeleteMenu(ID_OBJDOCK_CLEAR_HISTORY, MF_BYCOMMAND);
}

void CObjectDockList::OnContextMenu(CPoint ptScreen) {
  CPoint ptClient = ptScreen;
  // Windows sends (-1, -1) when the menu is called from the keyboard; it then opens at (4, 4)
  // inside the list, and the row there counts as the one under the cursor.
  if (ptScreen.x == -1 && ptScreen.y == -1) {
    ptClient = CPoint(4, 4);
    ptScreen = ptClient;
    ClientToScreen(&ptScreen);
  } else {
    ScreenToClient(&ptClient);
  }
  int nRow = HitTest(ptClient);
  SetFocus();
  if (nRow >= 0) SetItemState(nRow, LVIS_FOCUSED | LVIS_DROPHILITED, LVIS_FOCUSED | LVIS_DROPHILITED);
  m_nMenuRow = nRow;
  CMenu menu;
  if (!menu.LoadMenu(IDR_PROPDOCK_MENU)) return;
  CMenu* pPopup = menu.GetSubMenu(2);
  if (pPopup == NULL) return;
  PrepareMenu(pPopup, nRow);
  UINT nCmd =
      (UINT)pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this);
  // The mark goes before the command runs, since that command may remove rows or refill the list
  // and nRow would then point elsewhere.
  if (nRow >= 0) SetItemState(nRow, 0, LVIS_DROPHILITED);
  // TPM_RETURNCMD makes TrackPopupMenu answer the chosen id instead of sending it, with 0 for a
  // menu closed without a choice. The id then goes through OnCommand like any other.
  if (nCmd != 0) SendMessage(WM_COMMAND, nCmd, 0);
}

void CObjectDockList::SetViewCommand(UINT nCommand) {
  m_nViewCommand = nCommand;
  m_nViewStyle = StyleOfCommand(nCommand);
  // The old type bits must be removed as the new ones are set, because the four view types share
  // one field; the tab is then filled again for the new view.
  ModifyStyle(LVS_TYPEMASK, ViewStyleBits());
  if (CObjectDockBar* pBar = Bar()) pBar->RefreshCurrentTab();
}

BOOL CObjectDockList::OnCommand(WPARAM wParam, LPARAM lParam) {
  CObjectDockBar* pBar = Bar();
  UINT nId = LOWORD(wParam);
  // Every id inside this range is reported as handled, even one without a case below, so a new
  // command numbered within it needs its own case.
  if (pBar == NULL || nId < ID_OBJDOCK_LARGE_ICONS || nId > ID_OBJDOCK_SETUP)
    return CListCtrl::OnCommand(wParam, lParam);
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  switch (nId) {
    case ID_OBJDOCK_LARGE_ICONS:
    case ID_OBJDOCK_SMALL_ICONS:
    case ID_OBJDOCK_LIST:
    case ID_OBJDOCK_REPORT:
      SetViewCommand(nId);
      break;
    case ID_OBJDOCK_CLEAR_HISTORY:
      pBar->TrimHistory(TRUE);
      pBar->ReloadFileList(DOCK_TAB_HISTORY);
      break;
    case ID_OBJDOCK_RENAME:
      pBar->BeginRename();
      break;
    case ID_OBJDOCK_INSERT:
      // The same condition that grays the menu entry is tested again, as the command can also
      // arrive without the menu.
      if (pBar->m_bClickInserts) InsertSelected(NULL);
      break;
    case ID_OBJDOCK_DELETE:
      if (pBar->m_nCurrentTab == DOCK_TAB_OBJECTS) {
        std::vector<int> rows;
        for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) rows.push_back(r);
        // Rows are removed from the bottom up so that the remaining numbers stay right: with 1 and
        // 3 selected, removing 1 first would turn row 3 into row 2.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) pBar->RemoveItem(*it);
      } else {
        pBar->DeleteSelectedFiles();
      }
      break;
    case ID_OBJDOCK_HIDE:
      if (pMain != NULL) pMain->ShowControlBar(pBar, FALSE, FALSE);
      break;
    case ID_OBJDOCK_DOCKED:
      if (pMain != NULL) {
        if (pBar->IsFloating()) {
          pMain->DockControlBar(pBar);
        } else {
          CRect rc;
          pBar->GetWindowRect(&rc);
          pMain->FloatControlBar(pBar, rc.TopLeft());
        }
      }
      break;
    case ID_OBJDOCK_SETUP:
      // Posted rather than sent, so this handler has returned before the main window acts on the
      // command.
      if (pMain != NULL) pMain->PostMessage(WM_COMMAND, ID_OBJDOCK_SETUP, 0);
      break;
  }
  return TRUE;
}

LRESULT CObjectDockList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgBeginDrag:
      OnBeginDrag((NMLISTVIEW*)lParam);
      return 0;
    case kMsgClick:
      OnClickRow();
      return 0;
    case WM_MOUSEMOVE:
      if (m_bDragStarted) {
        // The casts to short keep the sign: with the capture held, a point 10 pixels left of the
        // list arrives as 0xFFF6 and must read as -10, not 65526.
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        ClientToScreen(&pt);
        OnDragMove(pt);
        return 0;
      }
      UpdateHover(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      if (m_bDragStarted) {
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        ClientToScreen(&pt);
        OnDragEnd(pt);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. Losing it to another window in mid-drag ends
      // the drag here, so the drag image and the bar's m_bDragging do not stay behind.
      if (m_bDragStarted && (HWND)lParam != m_hWnd) {
        CPoint pt;
        ::GetCursorPos(&pt);
        OnDragEnd(pt);
      }
      break;
    case WM_CONTEXTMENU:
      OnContextMenu(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
      return 0;
    case WM_NOTIFY:
      // The list's own tool tips stay empty: only the tabs' show.
      if (((NMHDR*)lParam)->code == TTN_GETDISPINFOA) {
        ((NMTTDISPINFOA*)lParam)->szText[0] = 0;
        ((NMTTDISPINFOA*)lParam)->lpszText = ((NMTTDISPINFOA*)lParam)->szText;
        return 0;
      }
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}
