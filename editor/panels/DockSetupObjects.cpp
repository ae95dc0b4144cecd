// The object-dock page of the dock set-up sheet: the dock's items (order,
// visibility, removal of OLE items) or its favourites (order, new names,
// deletion), its switches, its docked state and its history size.
#include <commctrl.h>

#include <algorithm>

#include "editor/panels/DockSetupSheet.h"
#include "editor/panels/ObjectDockBar.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const char kDockSetupSection[] = "ObjectDock";
const ICON_BUTTON_ENTRY kSetupMoveButtons[] = {{IDC_DOCKSETUP_UP, 0, 0}, {IDC_DOCKSETUP_DOWN, 1, 0}};

// Gives NULL both when there is no dock and when it is not initialised yet, so one NULL test in a
// caller covers both cases.
CObjectDockBar* ReadyDock() {
  CObjectDockBar* pDock = GetObjectDockBar();
  return pDock != NULL && pDock->m_bInitialized ? pDock : NULL;
}

}  // namespace

// While the page is open the list control holds the working copy of the current mode. Moves and
// renames change only its rows; SaveObjectRows or SaveFavouriteRows reads them back on a mode
// switch, on a removal or in OnOK. Favourite files on disk are renamed and deleted only from OnOK,
// through ApplyFavouriteChanges.
IMPLEMENT_DYNAMIC(CObjectDockSetup, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CObjectDockSetup, CPropertyPageHelp)
ON_EN_KILLFOCUS(IDC_DOCKSETUP_HISTORY, OnHistoryKillFocus)
ON_BN_CLICKED(IDC_DOCKSETUP_UP, OnUp)
ON_BN_CLICKED(IDC_DOCKSETUP_DOWN, OnDown)
ON_BN_CLICKED(IDC_DOCKSETUP_RENAME, OnRename)
ON_BN_CLICKED(IDC_DOCKSETUP_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_DOCKSETUP_TRIM, OnTrim)
ON_CBN_SELCHANGE(IDC_DOCKSETUP_MODE, OnModeChange)
ON_NOTIFY(LVN_BEGINLABELEDITA, IDC_DOCKSETUP_ITEMS, OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_DOCKSETUP_ITEMS, OnEndLabelEdit)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_DOCKSETUP_ITEMS, OnItemChanged)
END_MESSAGE_MAP()

CObjectDockSetup::CObjectDockSetup()
    : CPropertyPageHelp(IDD_DOCKSETUP_OBJECTS),
      m_bOleRecording(1),
      m_nHistoryLimit(16),
      m_bAutoArrange(1),
      m_bDocked(1),
      m_nListMode(MODE_OBJECTS),
      m_bF2Allowed(1),
      m_bFavouritesEdited(0),
      m_pShownPage(NULL) {}

// The stored profile values come first and serve when the dock is not ready; a ready dock then
// overrides them with its live values. The limit is clamped at the end, so both sources end up
// within 0 to HISTORY_MAX.
void CObjectDockSetup::LoadFromDock() {
  CWinApp* pApp = AfxGetApp();
  m_bOleRecording = pApp->GetProfileInt(kDockSetupSection, "OleRegst", 1) != 0;
  m_bAutoArrange = pApp->GetProfileInt(kDockSetupSection, "AutoArrange", 1) != 0;
  m_nHistoryLimit = (int)pApp->GetProfileInt(kDockSetupSection, "HisCount", 16);
  m_bDocked = DockSetupIsDocked(DOCKSETUP_BAR_OBJECT);
  CObjectDockBar* pDock = ReadyDock();
  if (pDock != NULL) {
    // The dock's own values, then its arrangement into the set-up copies.
    m_bOleRecording = pDock->m_bOleRecording != 0;
    m_bAutoArrange = pDock->m_bAutoArrange != 0;
    m_nHistoryLimit = pDock->m_nHistoryLimit;
    const CDockArrangement& a = pDock->m_arrangement;
    pDock->m_setupOrder = a.order;
    pDock->m_setupVisible = a.visible;
    m_available = a.available;
    // A favourites list still waiting to be loaded has to be synchronised before it is copied
    // below, or the page would start from a stale list.
    if (pDock->m_bFavouritesToLoad) pDock->SyncFileList(DOCK_TAB_FAVOURITES);
    if (pDock->m_bHistoryToLoad) pDock->SyncFileList(DOCK_TAB_HISTORY);
    m_strFavouritesFolder = pDock->m_strFavouritesFolder;
    // m_origFavourites keeps the names as found, while m_favNames, m_thumbIndex and m_sourceIndex
    // are parallel arrays in row order. They start as 0, 1, 2 and so on; a source index goes on
    // pointing at the original name however the row is moved or renamed.
    m_origFavourites = pDock->m_favourites;
    m_favNames = m_origFavourites;
    m_thumbIndex.clear();
    m_sourceIndex.clear();
    for (int i = 0; i < (int)m_favNames.size(); i++) {
      m_thumbIndex.push_back(i);
      m_sourceIndex.push_back(i);
    }
    m_nListMode = pDock->m_nCurrentTab == DOCK_TAB_FAVOURITES ? MODE_FAVOURITES : MODE_OBJECTS;
  }
  if (m_nHistoryLimit < 0) m_nHistoryLimit = 0;
  if (m_nHistoryLimit > HISTORY_MAX) m_nHistoryLimit = HISTORY_MAX;
}

void CObjectDockSetup::ApplyToDock() {
  CWinApp* pApp = AfxGetApp();
  pApp->WriteProfileInt(kDockSetupSection, "OleRegst", m_bOleRecording ? 1 : 0);
  pApp->WriteProfileInt(kDockSetupSection, "AutoArrange", m_bAutoArrange ? 1 : 0);
  pApp->WriteProfileInt(kDockSetupSection, "HisCount", m_nHistoryLimit);
  DockSetupSetDocked(DOCKSETUP_BAR_OBJECT, m_bDocked);
  CObjectDockBar* pDock = ReadyDock();
  if (pDock == NULL) return;
  // The items the page took off, highest first.
  pDock->m_itemsToRemove.clear();
  // An item is listed when the dock still has it and the page does not. With the dock at {1,1,1,1}
  // and the page at {1,0,1,0} the list becomes 3, 1. The size test skips indices the dock's array
  // does not have.
  for (int i = (int)m_available.size() - 1; i >= 0; i--)
    if (i < (int)pDock->m_arrangement.available.size() && pDock->m_arrangement.available[i] && !m_available[i])
      pDock->m_itemsToRemove.push_back(i);
  pDock->ApplySetup();
}

void CObjectDockSetup::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DOCKSETUP_OLE_RECORD, m_bOleRecording);
  DDX_Check(pDX, IDC_DOCKSETUP_OBJECT_DOCKED, m_bDocked);
  // Saving reads the typed limit through the same check as leaving the field, so a bad entry is
  // replaced by the stored limit instead of stopping the exchange.
  if (pDX->m_bSaveAndValidate)
    OnHistoryKillFocus();
  else
    SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETPOS32, 0, m_nHistoryLimit);
}

BOOL CObjectDockSetup::OnInitDialog() {
  m_moveButtons.Create(this, kSetupMoveButtons, 2, IDB_PAGE_ORDER, 2);
  CPropertyPageHelp::OnInitDialog();
  // This switch is not part of DoDataExchange: it is set by hand here and read back by hand in
  // OnOK.
  CheckDlgButton(IDC_DOCKSETUP_OBJECT_ARRANGE, m_bAutoArrange ? BST_CHECKED : BST_UNCHECKED);
  // The range goes in before the position because an up-down control forces a position into the
  // range it has at that moment.
  SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETRANGE32, 0, HISTORY_MAX);
  SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETBASE, 10, 0);
  SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETPOS32, 0, m_nHistoryLimit);
  // The strings must stay in this order, since the combo box index is used directly as the list
  // mode, both in CB_SETCURSEL below and in OnModeChange.
  for (UINT nId : {IDS_OBJECT_DOCK_TAB_OBJECTS, IDS_OBJECT_DOCK_TAB_FAVOURITES})
    SendDlgItemMessage(IDC_DOCKSETUP_MODE, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)DockSetupSecondLine(nId));
  SendDlgItemMessage(IDC_DOCKSETUP_MODE, CB_SETCURSEL, m_nListMode, 0);
  m_list.SubclassDlgItem(IDC_DOCKSETUP_ITEMS, this);
  m_list.InsertColumn(0, "", LVCFMT_LEFT, 260);
  if (m_nListMode == MODE_FAVOURITES)
    FillFavourites();
  else
    FillObjects();
  UpdateButtons();
  CObjectDockBar* pDock = ReadyDock();
  GetDlgItem(IDC_DOCKSETUP_TRIM)->EnableWindow(pDock != NULL && !pDock->m_history.empty());
  return TRUE;
}

BOOL CObjectDockSetup::OnSetActive() {
  if (m_pShownPage != NULL) *m_pShownPage = 1;
  return CPropertyPageHelp::OnSetActive();
}

// Gives -1 when no row is selected and also before the list is subclassed, so callers need only
// test for a negative row.
int CObjectDockSetup::SelectedRow() const { return m_list.m_hWnd != NULL ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1; }

// Rebuilds the rows from the dock's set-up copies, in their order. Check boxes show visibility
// here, and label editing is switched off because object names cannot be changed.
void CObjectDockSetup::FillObjects() {
  CObjectDockBar* pDock = ReadyDock();
  m_list.DeleteAllItems();
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  m_list.ModifyStyle(LVS_EDITLABELS, 0);
  if (pDock == NULL) return;
  m_list.SetImageList(&pDock->m_objectsSmall, LVSIL_SMALL);
  int nRow = 0;
  for (int p = 0; p < (int)pDock->m_setupOrder.size(); p++) {
    int nItem = pDock->m_setupOrder[p];
    // Order entries are item numbers, and m_available is indexed by item number. Entries out of
    // range or taken off get no row, so a row number can differ from the position p.
    if (nItem < 0 || nItem >= (int)m_available.size() || !m_available[nItem]) continue;
    const DOCK_ITEM* pItem = pDock->GetItem(nItem);
    if (pItem == NULL) continue;
    int n = m_list.InsertItem(nRow, pDock->GetDisplayName(nItem), pItem->nImage);
    // The item number travels with the row, as SaveObjectRows needs it to rebuild the order after
    // moves.
    m_list.SetItemData(n, nItem);
    // Visibility is indexed by position, not by item: with order {2,0,1} and visible {1,0,1} it is
    // item 0 that is unchecked.
    m_list.SetCheck(n, pDock->m_setupVisible[p] != 0);
    nRow++;
  }
}

void CObjectDockSetup::FillFavourites() {
  CObjectDockBar* pDock = ReadyDock();
  m_list.DeleteAllItems();
  m_list.SetExtendedStyle(0);
  m_list.ModifyStyle(0, LVS_EDITLABELS);
  if (pDock != NULL) m_list.SetImageList(&pDock->m_favouritesSmall, LVSIL_SMALL);
  for (int i = 0; i < (int)m_favNames.size(); i++) {
    int n = m_list.InsertItem(i, GetFileTitlePart(m_favNames[i]), m_thumbIndex[i]);
    // The row carries the index of its original file, which ties a renamed or moved row to the
    // file on disk.
    m_list.SetItemData(n, m_sourceIndex[i]);
  }
}

// Call this only while the list shows objects, since row data is taken as item numbers. It writes
// the dock's set-up copies and leaves m_arrangement alone.
void CObjectDockSetup::SaveObjectRows() {
  CObjectDockBar* pDock = ReadyDock();
  if (pDock == NULL || m_list.m_hWnd == NULL) return;
  // The rows first, then the items that have no row, as they were.
  std::vector<int> order;
  std::vector<BYTE> visible;
  for (int r = 0; r < m_list.GetItemCount(); r++) {
    order.push_back((int)m_list.GetItemData(r));
    visible.push_back(m_list.GetCheck(r) ? 1 : 0);
  }
  // Items without a row must be carried over or they would drop out of the order. With rows 2, 0
  // and an old order of {0,1,2} the result is {2,0,1}, item 1 keeping its old visibility.
  for (int p = 0; p < (int)pDock->m_setupOrder.size(); p++) {
    int nItem = pDock->m_setupOrder[p];
    if (std::find(order.begin(), order.end(), nItem) != order.end()) continue;
    order.push_back(nItem);
    visible.push_back(pDock->m_setupVisible[p]);
  }
  pDock->m_setupOrder = order;
  pDock->m_setupVisible = visible;
}

// Call this only while the list shows favourites. The three arrays are rebuilt together from the
// rows, so they keep equal lengths; a removed row simply leaves no entry, which
// ApplyFavouriteChanges later takes as a deletion.
void CObjectDockSetup::SaveFavouriteRows() {
  if (m_list.m_hWnd == NULL) return;
  m_favNames.clear();
  m_thumbIndex.clear();
  m_sourceIndex.clear();
  for (int r = 0; r < m_list.GetItemCount(); r++) {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = r;
    m_list.GetItem(&item);
    // Rows show the name without its extension, so it is put back here: a row "Logo" is stored as
    // "Logo.lbp".
    m_favNames.push_back(m_list.GetItemText(r, 0) + ".lbp");
    m_thumbIndex.push_back(item.iImage);
    m_sourceIndex.push_back((int)m_list.GetItemData(r));
  }
  // Tells OnOK that the favourite arrays hold saved rows, even if the page ends in objects mode.
  m_bFavouritesEdited = 1;
}

// The old rows are saved before the refill, because both modes share one list control and filling
// it deletes them. Setting the combo box selection by message sends no CBN_SELCHANGE, so this does
// not call itself again.
void CObjectDockSetup::SetListMode(int nMode) {
  if (nMode == m_nListMode) return;
  if (nMode == MODE_FAVOURITES) {
    SaveObjectRows();
    m_nListMode = MODE_FAVOURITES;
    FillFavourites();
  } else {
    SaveFavouriteRows();
    m_nListMode = MODE_OBJECTS;
    FillObjects();
  }
  SendDlgItemMessage(IDC_DOCKSETUP_MODE, CB_SETCURSEL, m_nListMode, 0);
  UpdateButtons();
}

void CObjectDockSetup::OnModeChange() {
  SetListMode((int)SendDlgItemMessage(IDC_DOCKSETUP_MODE, CB_GETCURSEL, 0, 0));
  SetModified(TRUE);
}

void CObjectDockSetup::UpdateButtons() {
  if (m_hWnd == NULL) return;
  int nRow = SelectedRow();
  int nCount = m_list.m_hWnd != NULL ? m_list.GetItemCount() : 0;
  BOOL bRemove = FALSE;
  if (nRow >= 0) {
    if (m_nListMode == MODE_FAVOURITES) {
      bRemove = TRUE;
    } else {
      CObjectDockBar* pDock = ReadyDock();
      const DOCK_ITEM* pItem = pDock != NULL ? pDock->GetItem((int)m_list.GetItemData(nRow)) : NULL;
      // In objects mode only OLE items can be removed; RemoveSelected makes the same test again.
      bRemove = pItem != NULL && pItem->IsOle();
    }
  }
  // In a list of three, row 0 can only go down, row 2 only up and row 1 both ways; with no
  // selection (-1) both buttons are off.
  GetDlgItem(IDC_DOCKSETUP_UP)->EnableWindow(nRow > 0);
  GetDlgItem(IDC_DOCKSETUP_DOWN)->EnableWindow(nRow >= 0 && nRow < nCount - 1);
  GetDlgItem(IDC_DOCKSETUP_MORE)->EnableWindow(nRow >= 0);
  GetDlgItem(IDC_DOCKSETUP_REMOVE)->EnableWindow(bRemove);
  GetDlgItem(IDC_DOCKSETUP_RENAME)->EnableWindow(nRow >= 0 && m_nListMode == MODE_FAVOURITES);
}

// Moves the row by deleting it and inserting a copy nStep places away. A step past either end, or
// no selection, does nothing.
void CObjectDockSetup::MoveSelected(int nStep) {
  int nRow = SelectedRow();
  int nTo = nRow + nStep;
  if (nRow < 0 || nTo < 0 || nTo >= m_list.GetItemCount()) return;
  LVITEMA item = {};
  char szText[MAX_PATH] = "";
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = nRow;
  item.pszText = szText;
  item.cchTextMax = sizeof(szText);
  m_list.GetItem(&item);
  // The check state is not among the fields copied through the item, so it is read before the row
  // is deleted and set again on the new row.
  BOOL bCheck = m_nListMode == MODE_OBJECTS && m_list.GetCheck(nRow);
  m_list.DeleteItem(nRow);
  // nTo needs no correction for the deleted row: moving row 1 down closes the gap first, so
  // inserting at 2 lands it just after its old neighbour.
  item.iItem = nTo;
  int n = (int)m_list.SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&item);
  if (m_nListMode == MODE_OBJECTS) m_list.SetCheck(n, bCheck);
  m_list.SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(n, FALSE);
  UpdateButtons();
  // The focus stays on the button of the move's direction while it can go on.
  BOOL bEnd = nStep < 0 ? n == 0 : n == m_list.GetItemCount() - 1;
  // Moving row 0 of two rows down puts it at the end, so the focus goes to Up; the Down button has
  // just been disabled by UpdateButtons and could not keep the keyboard.
  UINT nFocus = (nStep < 0) != (bEnd != 0) ? IDC_DOCKSETUP_UP : IDC_DOCKSETUP_DOWN;
  GotoDlgCtrl(GetDlgItem(nFocus));
}

void CObjectDockSetup::RemoveSelected() {
  int nRow = SelectedRow();
  if (nRow < 0) return;
  if (m_nListMode == MODE_FAVOURITES) {
    m_list.DeleteItem(nRow);
    int nCount = m_list.GetItemCount();
    if (nCount > 0) {
      // The selection passes to the row that moved up into the gap, or to the new last row:
      // removing row 2 of three selects row 1.
      int nNext = nRow < nCount ? nRow : nCount - 1;
      m_list.SetItemState(nNext, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SaveFavouriteRows();
  } else {
    CObjectDockBar* pDock = ReadyDock();
    int nItem = (int)m_list.GetItemData(nRow);
    const DOCK_ITEM* pItem = pDock != NULL ? pDock->GetItem(nItem) : NULL;
    // Built-in items stay.
    if (pItem == NULL || !pItem->IsOle()) return;
    BOOL bCheck = m_list.GetCheck(nRow);
    // The row is first moved to the bottom, so that SaveObjectRows records the item behind the
    // remaining rows. Only then is it marked as taken off, and FillObjects leaves it out.
    m_list.DeleteItem(nRow);
    int n = m_list.InsertItem(m_list.GetItemCount(), pDock->GetDisplayName(nItem), pItem->nImage);
    m_list.SetItemData(n, nItem);
    m_list.SetCheck(n, bCheck);
    SaveObjectRows();
    if (nItem < (int)m_available.size()) m_available[nItem] = 0;
    FillObjects();
  }
  UpdateButtons();
  GotoDlgCtrl(GetDlgItem(m_list.GetItemCount() > 0 ? IDC_DOCKSETUP_REMOVE : IDC_DOCKSETUP_MODE));
}

void CObjectDockSetup::OnRename() {
  int nRow = SelectedRow();
  if (nRow < 0 || m_nListMode != MODE_FAVOURITES) return;
  // A list view edits a label only while it has the focus, which the click gave to the button.
  m_list.SetFocus();
  m_bF2Allowed = 0;
  m_list.EditLabel(nRow);
}

void CObjectDockSetup::OnTrim() {
  CObjectDockBar* pDock = ReadyDock();
  if (pDock != NULL) {
    // Trimming acts on the dock at once and does not wait for OK.
    pDock->TrimHistory(TRUE);
    pDock->SyncFileList(DOCK_TAB_HISTORY);
    if (pDock->m_nCurrentTab == DOCK_TAB_HISTORY) pDock->FillHistoryTab();
  }
  GetDlgItem(IDC_DOCKSETUP_TRIM)->EnableWindow(FALSE);
  GotoDlgCtrl(GetDlgItem(IDC_DOCKSETUP_MODE));
}

// Takes the new name into the row, or returns FALSE and leaves the old one. The file itself is not
// renamed until ApplyFavouriteChanges.
BOOL CObjectDockSetup::EndLabelEdit(int nRow, LPCSTR pszText) {
  // F2 is allowed again before any test, so a cancelled edit (NULL text) or a refused name does
  // not leave it blocked.
  m_bF2Allowed = 1;
  if (pszText == NULL || *pszText == 0 || nRow < 0 || m_nListMode != MODE_FAVOURITES) return FALSE;
  if (strpbrk(pszText, g_szDockBadNameChars) != NULL) {
    CString strKind, strMsg;
    strKind.LoadString(IDS_WXOBJ_TYPENAME);
    AfxFormatString2(strMsg, IDP_OBJECT_DOCK_BAD_NAME, strKind, g_szDockBadNameChars);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Another favourite's file of that name, or another row of that name,
  // keeps the old name.
  CString strFile = CString(pszText) + ".lbp";
  int nSource = (int)m_list.GetItemData(nRow);
  // Original names stay reserved even when their row was removed or renamed, because
  // ApplyFavouriteChanges moves files before it deletes any. With A and B, removing B and renaming
  // A to B is refused; a row may still take back its own original name. Case is ignored, as in
  // Windows file names.
  for (int i = 0; i < (int)m_origFavourites.size(); i++)
    if (i != nSource && m_origFavourites[i].CompareNoCase(strFile) == 0) return FALSE;
  for (int r = 0; r < m_list.GetItemCount(); r++)
    if (r != nRow && m_list.GetItemText(r, 0).CompareNoCase(pszText) == 0) return FALSE;
  m_list.SetItemText(nRow, 0, pszText);
  return TRUE;
}

// FALSE lets the edit start; TRUE would cancel it.
void CObjectDockSetup::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) { *pResult = FALSE; }

void CObjectDockSetup::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  NMLVDISPINFOA* pInfo = (NMLVDISPINFOA*)pNMHDR;
  EndLabelEdit(pInfo->item.iItem, pInfo->item.pszText);
  // The row's text was set above when the name was taken.
  *pResult = FALSE;
}

void CObjectDockSetup::OnItemChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // Selection changes arrive here, whether made by the user or by code, and keep the buttons in
  // step with the selected row.
  UpdateButtons();
}

BOOL CObjectDockSetup::PreTranslateMessage(MSG* pMsg) {
  // While an edit started by F2 or the rename button is open, m_bF2Allowed is 0 and the key goes
  // on to the base class instead of starting another edit.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F2 && m_nListMode == MODE_FAVOURITES && m_bF2Allowed &&
      SelectedRow() >= 0) {
    m_bF2Allowed = 0;
    m_list.EditLabel(SelectedRow());
    return TRUE;
  }
  return CPropertyPageHelp::PreTranslateMessage(pMsg);
}

// A typed value outside 0-32 (or no number) gives way to the stored limit.
void CObjectDockSetup::OnHistoryKillFocus() {
  BOOL bNumber = FALSE;
  // The unsigned read reports failure for an empty field or a minus sign, so these take the same
  // path as a number above the limit.
  UINT nValue = GetDlgItemInt(IDC_DOCKSETUP_HISTORY, &bNumber, FALSE);
  if (bNumber && nValue <= HISTORY_MAX)
    m_nHistoryLimit = (int)nValue;
  else
    SendDlgItemMessage(IDC_DOCKSETUP_HISTORY_SPIN, UDM_SETPOS32, 0, m_nHistoryLimit);
}

// Brings the files in line with the saved rows. With originals A, B, C and rows C, A2 (sources 2,
// 0), A is renamed to A2, B is deleted and the dock's list becomes C, A2.
void CObjectDockSetup::ApplyFavouriteChanges() {
  CObjectDockBar* pDock = ReadyDock();
  if (pDock == NULL) return;
  std::vector<BYTE> kept(m_origFavourites.size(), 0);
  for (int i = 0; i < (int)m_favNames.size(); i++) {
    int nSource = m_sourceIndex[i];
    if (nSource < 0 || nSource >= (int)m_origFavourites.size()) continue;
    kept[nSource] = 1;
    // A row that only changed its place keeps its name, so its file is not touched.
    if (m_favNames[i] != m_origFavourites[nSource])
      ::MoveFileA(JoinPath(m_strFavouritesFolder, m_origFavourites[nSource]),
                  JoinPath(m_strFavouritesFolder, m_favNames[i]));
  }
  // Runs after the loop above has marked the source of each remaining row; an original still
  // unmarked has lost its row.
  for (int i = 0; i < (int)m_origFavourites.size(); i++)
    if (!kept[i]) ::DeleteFileA(JoinPath(m_strFavouritesFolder, m_origFavourites[i]));
  pDock->m_favourites = m_favNames;
}

void CObjectDockSetup::OnOK() {
  // Without a window there are no controls to read, and the values from LoadFromDock stay as they
  // are.
  if (m_hWnd == NULL) return;
  // Pressing Enter can confirm the sheet while the field still has the focus, so the typed limit
  // is taken here as well.
  OnHistoryKillFocus();
  m_bAutoArrange = IsDlgButtonChecked(IDC_DOCKSETUP_OBJECT_ARRANGE) == BST_CHECKED;
  m_bOleRecording = IsDlgButtonChecked(IDC_DOCKSETUP_OLE_RECORD) == BST_CHECKED;
  CObjectDockBar* pDock = ReadyDock();
  if (pDock != NULL) {
    pDock->m_bAutoArrange = m_bAutoArrange;
    pDock->m_bOleRecording = m_bOleRecording;
    pDock->m_nHistoryLimit = m_nHistoryLimit;
    if (m_nListMode == MODE_FAVOURITES) {
      SaveFavouriteRows();
      ApplyFavouriteChanges();
    } else {
      SaveObjectRows();
      // The rows on screen are objects here, so the favourites come from the arrays saved at the
      // last switch. If favourites were never saved, their files and the dock's list are left
      // alone.
      if (m_bFavouritesEdited) ApplyFavouriteChanges();
    }
  }
  CPropertyPageHelp::OnOK();
}
