// The contents list's copy and cut (with the cut marks), its keys, its
// context menu, and the list as drag source and drop target.
#include <memory>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferKinds.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_edit.h"
#include "platform/wxlibres/ids_views.h"

namespace {

// An item's drag image and its upper-left point; NULL when none.
CImageList* ItemDragImage(CListCtrl& list, int nItem, CPoint& at) {
  POINT pt = {0, 0};
  HIMAGELIST h = ListView_CreateDragImage(list.GetSafeHwnd(), nItem, &pt);
  if (h == NULL) return NULL;
  at = pt;
  CImageList* pImage = new CImageList;
  // Attach gives the handle to the CImageList, whose destructor then destroys it. The object
  // itself belongs to the caller, who must delete it.
  pImage->Attach(h);
  return pImage;
}

// The list has an edit control only while a label is being edited; without one the message is
// dropped.
void SendToEditControl(CListCtrl& list, UINT nMessage) {
  HWND hEdit = ListView_GetEditControl(list.GetSafeHwnd());
  if (hEdit != NULL) ::SendMessage(hEdit, nMessage, 0, 0);
}

BOOL TrackItemMenu(CMenu* pPopup, int x, int y, CWnd* pOwner) {
  return pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, pOwner);
}

}  // namespace

// ShowContextMenu opens its menu through this pointer, so a function of the same signature can
// take the place of the modal popup.
BOOL (*CContMgrView::s_pfnTrackMenu)(CMenu* pPopup, int x, int y, CWnd* pOwner) = TrackItemMenu;

// Walks the selection in ascending row order. An item without a record is skipped in all the lists
// at once, so entry, path and index number k belong to the same item. The ascending order matters
// to OnBeginDrag, which corrects the indexes as it deletes rows. The result counts the whole
// entries list, so callers pass an empty one.
int CContMgrView::CollectSelectedEntries(CStringList& entries, CStringList* pPaths, std::vector<int>* pIndexes) const {
  const CListCtrl& list = GetListCtrl();
  for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED)) {
    const CONTENTS_ITEM* pItem = GetItemRecord(n);
    if (pItem == NULL) continue;
    entries.AddTail(CContMgrDoc::MakeItemEntry(pItem->strFolderPath, pItem->strShownName, pItem->strFilePath));
    if (pPaths) pPaths->AddTail(pItem->strFilePath);
    if (pIndexes) pIndexes->push_back(n);
  }
  return (int)entries.GetCount();
}

// ---------------------------------------------------------------------------
// Copy and cut

void CContMgrView::OnUpdateEditCopyCut(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = Doc();
  if (GetFolderView() == NULL || pDoc == NULL) return;
  CFolderNode* pNode = SelectedNode();
  // Nothing is copied or cut out of the deleted folder's tree or a printer folder, whatever is
  // selected.
  if (CContMgrDoc::GetTopFolder(pNode) == pDoc->GetDeletedFolder() || pDoc->GetFolderKind(pNode) == FOLDER_PRINTER) {
    pCmdUI->Enable(FALSE);
    return;
  }
  pCmdUI->Enable(GetListCtrl().GetSelectedCount() > 0);
}

BOOL CContMgrView::PutSelectionOnClipboard(BOOL bCopy) {
  CContMgrDoc* pDoc = Doc();
  if (GetFolderView() == NULL || pDoc == NULL) return FALSE;
  // This comes before the selection is looked at, so it has happened even when an empty selection
  // makes the method return FALSE.
  pDoc->ClearOwnClipboard(NULL);
  std::unique_ptr<CStringList> entries(new CStringList);
  if (CollectSelectedEntries(*entries, NULL, NULL) == 0) return FALSE;
  // release() passes the list to the document, so this method no longer deletes it. If the
  // clipboard turns out not to hold the format, ForgetEntryList is the way to withdraw it.
  HGLOBAL h = pDoc->OfferEntryList(entries.release());
  if (h == NULL) return FALSE;
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData((CLIPFORMAT)pDoc->GetContentsFileFormat(), h);
  // The clipboard data is built the same way for copy and cut; this flag records which of the two
  // it was.
  m_bClipboardCopy = bCopy;
  pSource->SetClipboard();
  // SetClipboard handed the source over; whether it got there is read back.
  if (!::IsClipboardFormatAvailable(pDoc->GetContentsFileFormat())) {
    pDoc->ForgetEntryList(NULL);
    return FALSE;
  }
  return TRUE;
}

void CContMgrView::OnEditCopy() {
  // During a label edit the command is meant for the text in the edit control, not for the
  // selected items.
  if (m_bLabelEditing) {
    SendToEditControl(GetListCtrl(), WM_COPY);
    return;
  }
  PutSelectionOnClipboard(TRUE);
}

void CContMgrView::OnEditCut() {
  if (m_bLabelEditing) {
    SendToEditControl(GetListCtrl(), WM_CUT);
    return;
  }
  // The marks are touched only once the clipboard has the entries, so a failed cut leaves the
  // earlier marks standing.
  if (!PutSelectionOnClipboard(FALSE)) return;
  CListCtrl& list = GetListCtrl();
  // The earlier marks must go first: the loop below overwrites m_nCutState, which ClearCutMarks
  // needs to restore them.
  ClearCutMarks();
  for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED)) {
    m_nCutState = list.GetItemState(n, LVIS_CUT);
    list.SetItemState(n, LVIS_CUT, LVIS_CUT);
    m_cutList.AddTail(n);
  }
}

void CContMgrView::ClearCutMarks() {
  CListCtrl& list = GetListCtrl();
  for (POSITION pos = m_cutList.GetHeadPosition(); pos;) {
    const int n = m_cutList.GetNext(pos);
    // The cut list holds row numbers, not items. The list may have become shorter since the cut,
    // so numbers past its end are passed over.
    if (n < list.GetItemCount()) list.SetItemState(n, m_nCutState, LVIS_CUT);
  }
  m_cutList.RemoveAll();
}

// ---------------------------------------------------------------------------
// Keys

void CContMgrView::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // While a label is edited, Delete must not remove the selected items, and F2 must not start
  // another rename.
  if (m_bLabelEditing) return;
  const WORD wKey = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR)->wVKey;
  if (wKey == VK_DELETE && GetListCtrl().GetSelectedCount() > 0)
    DeleteSelected();
  else if (wKey == VK_F2)
    OnRename();
}

void CContMgrView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Alt+Enter arrives as a system key. It opens the properties only for exactly one selected item;
  // everything else goes to the base class.
  if (nChar == VK_RETURN && GetListCtrl().GetSelectedCount() == 1) {
    OnProperties();
    return;
  }
  CListView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------------------
// Context menu

void CContMgrView::OnRClick(NMHDR*, LRESULT* pResult) {
  CPoint point;
  ::GetCursorPos(&point);
  ShowContextMenu(point.x, point.y);
  // Handled: the list then sends no WM_CONTEXTMENU, which would open the
  // menu a second time.
  *pResult = 1;
}

void CContMgrView::OnContextMenu(CWnd*, CPoint point) {
  // From the keyboard: at the current item.
  CRect window;
  GetWindowRect(&window);
  CPoint at = window.TopLeft();
  POINT item = {0, 0};
  // The item position is relative to the list, so it is added to the window's screen corner: a
  // window at (200, 100) and an item at (5, 40) give (205, 140). Without a current item the menu
  // opens at the corner.
  if (m_nCurrent >= 0 && ListView_GetItemPosition(GetListCtrl().GetSafeHwnd(), m_nCurrent, &item)) at += item;
  // Windows passes (-1, -1) when the menu is asked for from the keyboard; any other point is a
  // screen position and wins.
  if (point.x != -1 || point.y != -1) at = point;
  ShowContextMenu(at.x, at.y);
}

// Cuts the freshly loaded menu down to what the selected folder allows. The numeric positions are
// those of the menu resource, so a change to the resource's order has to be followed here. Entries
// are deleted from the highest position down, because each deletion moves the later ones up by
// one.
void CContMgrView::PrepareContextMenu(CMenu* pPopup) {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (pDoc == NULL) return;
  CMenu* pKeys = pPopup->GetSubMenu(1);
  if (pKeys != NULL) {
    // The entry from the resource is replaced by the "no key" text under the same id, so the
    // numbered keys can follow it.
    pKeys->DeleteMenu(ID_LIB_KEY_FIRST, MF_BYCOMMAND);
    pKeys->AppendMenu(MF_STRING | MF_ENABLED, ID_LIB_KEY_FIRST, LibString(IDS_LIB_NO_KEY));
  }
  const int kind = pDoc->GetFolderKind(pNode);
  if (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP) {
    pPopup->DeleteMenu(10, MF_BYPOSITION);
    pPopup->DeleteMenu(9, MF_BYPOSITION);
    CConverterDll converter;
    InitConverter(pNode->m_wPrinterId);
    const WORD wKind = GetSourceKind(m_strCurrentPath);
    // The key submenu stays only for a single selected item whose kind can take a key, in a folder
    // that has a parent or is a config folder. Otherwise position 1 is deleted, which the removal
    // of 10 and 9 has not moved.
    const BOOL bAllowed = CanAssignKey(wKind);
    if (GetListCtrl().GetSelectedCount() != 1 || (pNode->m_pParent == NULL && !pDoc->IsConfigFolder(pNode)) ||
        !bAllowed || pKeys == NULL) {
      pPopup->DeleteMenu(1, MF_BYPOSITION);
    } else {
      const int n = GetKeyCount(pNode->m_wPrinterId);
      // Key i gets the id ID_LIB_KEY_FIRST + i, as the first id belongs to the "no key" entry.
      // With three keys the offsets are 1 to 3. The second bound keeps the ids below
      // ID_LIB_KEY_LAST.
      for (int i = 1; i <= n && i < ID_LIB_KEY_LAST - ID_LIB_KEY_FIRST; i++)
        pKeys->AppendMenu(MF_STRING | MF_ENABLED, ID_LIB_KEY_FIRST + i, ::GetKeyName(i, 0));
      // Key number 0 puts the mark on the "no key" entry.
      pKeys->CheckMenuRadioItem(ID_LIB_KEY_FIRST, ID_LIB_KEY_FIRST + n, ID_LIB_KEY_FIRST + GetCurrentKeyNumber(),
                                MF_BYCOMMAND);
      if (wKind == 0x0900) pKeys->DeleteMenu(ID_LIB_KEY_FIRST, MF_BYCOMMAND);
    }
  } else if (kind == FOLDER_PRINTER) {
    // Going down from 10 keeps the remaining positions valid: deleting 1 first would turn the old
    // 2 into 1.
    for (UINT pos : {10u, 9u, 8u, 2u, 1u}) pPopup->DeleteMenu(pos, MF_BYPOSITION);
    for (UINT id : {57601u, 57635u, 57634u, 57637u, (UINT)ID_LIB_ITEM_RENAME}) pPopup->DeleteMenu(id, MF_BYCOMMAND);
  } else {
    if (IsTransferSideShown()) {
      pPopup->DeleteMenu(10, MF_BYPOSITION);
      pPopup->DeleteMenu(9, MF_BYPOSITION);
    }
    pPopup->DeleteMenu(1, MF_BYPOSITION);
  }
  // The style is used as an offset from the thumbnails command, so the style values and the view
  // command ids must run in the same order.
  pPopup->CheckMenuRadioItem(ID_LIB_VIEW_THUMBNAILS, ID_LIB_VIEW_DETAILS, ID_LIB_VIEW_THUMBNAILS + m_wStyle,
                             MF_BYCOMMAND);
}

// The menu is loaded anew for each call, so what PrepareContextMenu deletes is back the next time.
void CContMgrView::ShowContextMenu(int x, int y) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_LIB_ITEM_MENU)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (pPopup != NULL && GetFolderView() != NULL) {
    PrepareContextMenu(pPopup);
    s_pfnTrackMenu(pPopup, x, y, AfxGetMainWnd());
  }
  menu.DestroyMenu();
}

// ---------------------------------------------------------------------------
// Drag source

void CContMgrView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CContMgrDoc* pDoc = Doc();
  CListCtrl& list = GetListCtrl();
  if (GetFolderView() == NULL || pDoc == NULL || list.GetSelectedCount() == 0) return;
  CStringList entries, paths;
  std::vector<int> indexes;
  CollectSelectedEntries(entries, &paths, &indexes);
  int nMerged = 0;
  CPoint first;
  std::unique_ptr<CImageList> image(MakeDragImage(indexes, first, nMerged));
  // The hot spot is the click's place inside the image: a click at (120, 85) on an image starting
  // at (100, 60) gives (20, 25).
  CPoint hot = CPoint(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->ptAction) - first;
  if (m_wStyle == CONTENTS_STYLE_THUMBNAILS && nMerged > 0) hot = CPoint(48, 48);
  if (image) image->BeginDrag(0, hot);
  COleDataSource* pSource = MakeDragSource(entries, paths);
  // DoDragDrop returns only when the drag has ended, by a drop or a cancel, so the clean-up can
  // follow directly.
  const DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  // The data source is reference counted; it is released, not deleted, since others may still hold
  // it.
  pSource->ExternalRelease();
  // After a move the rows leave the list. Each deletion shifts the later rows up by one, so i is
  // subtracted: rows 2, 5 and 7 are deleted as 2, 4 and 5.
  if (effect == DROPEFFECT_MOVE)
    for (size_t i = 0; i < indexes.size(); ++i) list.DeleteItem(indexes[i] - (int)i);
  if (image) {
    CImageList::DragLeave(CWnd::GetDesktopWindow());
    CImageList::EndDrag();
  }
  if (CFolderView* pTree = GetFolderView()) pTree->Invalidate();
  Invalidate();
}

// Offers the selection in two formats, the library's entries and the plain file paths. A block
// that cannot be made just leaves its format out; the result is never NULL, and the caller
// releases it.
COleDataSource* CContMgrView::MakeDragSource(const CStringList& entries, const CStringList& paths) {
  CContMgrDoc* pDoc = Doc();
  COleDataSource* pSource = new COleDataSource;
  if (pDoc == NULL) return pSource;
  if (HGLOBAL h = CContMgrDoc::MakeFileDropBlock(entries))
    pSource->CacheGlobalData((CLIPFORMAT)pDoc->GetContentsFileFormat(), h);
  if (HGLOBAL h = CContMgrDoc::MakeFileDropBlock(paths))
    pSource->CacheGlobalData((CLIPFORMAT)pDoc->GetContentsExportFormat(), h);
  return pSource;
}

// Merges the items' drag images into one, which the caller owns. first receives the upper-left
// point of the first item, and nMerged counts the images added to it. The result is NULL when
// there are no indexes or the first item has no image; a later item that fails is left out.
CImageList* CContMgrView::MakeDragImage(const std::vector<int>& indexes, CPoint& first, int& nMerged) {
  nMerged = 0;
  if (indexes.empty()) return NULL;
  CListCtrl& list = GetListCtrl();
  CImageList* pBase = ItemDragImage(list, indexes[0], first);
  if (pBase == NULL) return NULL;
  const BOOL bThumbs = m_wStyle == CONTENTS_STYLE_THUMBNAILS;
  // The limit includes the first image: at most 4 thumbnails, or 32 items in the other styles.
  const size_t last = bThumbs ? 4 : 32;
  for (size_t i = 1; i < indexes.size() && i < last; ++i) {
    CPoint at;
    std::unique_ptr<CImageList> next(ItemDragImage(list, indexes[i], at));
    if (!next) continue;
    // Thumbnails are stacked with growing offsets, (-16, -16) for the second and (-32, -32) for
    // the third. In the other styles the offset is the item's distance from the first one.
    const CPoint offset = bThumbs ? CPoint(-16 * (int)i, -16 * (int)i) : CPoint(at.x - first.x, at.y - first.y);
    CImageList* pMerged = new CImageList;
    if (!pMerged->Create(*pBase, 0, *next, 0, offset.x, offset.y)) {
      delete pMerged;
      continue;
    }
    // Create builds a new list from the two, so the old base is freed here; after a failed merge
    // it is kept instead.
    delete pBase;
    pBase = pMerged;
    nMerged++;
  }
  return pBase;
}

// ---------------------------------------------------------------------------
// Drop target

DROPEFFECT CContMgrView::DecideDropEffect(COleDataObject* pData) {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || pData == NULL) return DROPEFFECT_NONE;
  CFolderNode* pNode = SelectedNode();
  const int kind = pDoc->GetFolderKind(pNode);
  FORMATETC fe;
  // The formats are judged in the order the source lists them, and the first match decides. Files
  // are considered only when none of them matched.
  pData->BeginEnumFormats();
  while (pData->GetNextFormat(&fe)) {
    if (fe.cfFormat == pDoc->GetContentsFileFormat()) return DROPEFFECT_NONE;  // the list's own items
    if (kind == FOLDER_UNCLASSIFIED &&
        (fe.cfFormat == CF_TEXT || fe.cfFormat == CF_BITMAP || fe.cfFormat == CF_DIB || fe.cfFormat == CF_ENHMETAFILE))
      return DROPEFFECT_COPY;
  }
  if (pData->IsDataAvailable(CF_HDROP) && pDoc->CanDropFiles(pData, pDoc->IsTransferFolder(pNode), pNode))
    return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

DROPEFFECT CContMgrView::OnDragEnter(COleDataObject* pData, DWORD, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  // The image was locked to the desktop window, so its position is given in screen coordinates.
  CImageList::DragEnter(CWnd::GetDesktopWindow(), screen);
  return DecideDropEffect(pData);
}

DROPEFFECT CContMgrView::OnDragOver(COleDataObject* pData, DWORD, CPoint point) {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  // These folders take no drop, so the formats are not even looked at.
  if (pDoc == NULL || pNode == NULL || pNode == pDoc->GetFindFolder() || pNode == pDoc->GetLibraryRoot() ||
      pNode == pDoc->GetLabelFilter() || pNode == pDoc->GetCsvFilter() || pNode == pDoc->GetPictureFilter() ||
      pNode == pDoc->GetFilterRoot() || CContMgrDoc::GetTopFolder(pNode) == pDoc->GetDeletedFolder())
    return DROPEFFECT_NONE;
  CPoint screen = point;
  ClientToScreen(&screen);
  CImageList::DragMove(screen);
  return DecideDropEffect(pData);
}

void CContMgrView::OnDragLeave() {
  CImageList::DragLeave(CWnd::GetDesktopWindow());
  CListView::OnDragLeave();
}

BOOL CContMgrView::OnDrop(COleDataObject* pData, DROPEFFECT dropEffect, CPoint point) {
  CContMgrDoc* pDoc = Doc();
  CFolderView* pTree = GetFolderView();
  if (pTree == NULL || pDoc == NULL) return FALSE;
  CStringList imported;
  // The list's own entries are not imported again; the refresh below still runs for them.
  if (!pData->IsDataAvailable((CLIPFORMAT)pDoc->GetContentsFileFormat()))
    pDoc->ImportDataObject(pData, "", "", "", 0, FALSE, &imported, pTree->GetCurrentFolderPath(FALSE));
  RefreshList(-1, TRUE, TRUE);
  // Selecting comes after the refresh, because the imported files must have rows before they can
  // be found.
  SelectPaths(imported);
  return CListView::OnDrop(pData, dropEffect, point);
}

// Adds the first row with each path to the selection without clearing what is already selected.
// The comparison is case-sensitive, and a path without a row is passed over.
void CContMgrView::SelectPaths(const CStringList& paths) {
  CListCtrl& list = GetListCtrl();
  for (POSITION pos = paths.GetHeadPosition(); pos;) {
    const CString& path = paths.GetNext(pos);
    for (int i = 0; i < list.GetItemCount(); ++i) {
      if (GetItemPath(i) != path) continue;
      list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      break;
    }
  }
  EnsureLastSelectedVisible();
}
