// The folder tree as drag source (user folders) and drop target (contents
// of the list, folders, pictures, text and shell files).
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContentsText.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderNames.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

using namespace folder_names;

namespace {

// Judges and carries out drags that start in the folder tree or end on it. A drag from here offers
// one user folder. While data hovers, DecideTreeDrop takes the first format it can use and answers
// with an effect; OnDrop then walks the formats afresh and moves a folder, hands list entries to
// DropContents or has the document import the rest. List entries are judged by CheckFileDrop both
// while hovering and again one by one at the drop, so a rule changed there holds for both. The
// current folder counts as the source of list entries in both steps.
BOOL IsPictureOrText(CLIPFORMAT cf) { return cf == CF_TEXT || cf == CF_BITMAP || cf == CF_DIB || cf == CF_ENHMETAFILE; }

}  // namespace

// The node itself is tested, not the folders below it. IsConfigFolder is not among the tests, so a
// printer's config folder can still receive files through CheckFileDrop.
BOOL CFolderView::IsFixedDropTarget(CFolderNode* pTarget) const {
  CContMgrDoc* pDoc = Doc();
  return pDoc->IsPcFolder(pTarget) || pDoc->IsBackupFolder(pTarget) || pTarget == pDoc->GetLibraryRoot() ||
         pTarget == pDoc->GetFindFolder() || IsFilterNode(pTarget) || pTarget == pDoc->GetTransferRoot() ||
         pTarget == pDoc->GetPrinterFolder();
}

// Returns DROP_REFUSE or the effect to use, which can differ from nProposed. Fixed targets and
// untransferable files are ruled out first, then the source kinds are taken in turn; what no rule
// catches keeps nProposed.
int CFolderView::CheckFileDrop(int nProposed, CFolderNode* pSource, CFolderNode* pTarget, const CStringArray& files) {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || pTarget == NULL) return DROP_REFUSE;
  const int source = pDoc->GetFolderKind(pSource), target = pDoc->GetFolderKind(pTarget);
  if (IsFixedDropTarget(pTarget)) return DROP_REFUSE;
  // One file that is not transferable refuses the whole set. An empty list passes this test and
  // leaves the decision to the folder kinds.
  if (target == FOLDER_CONFIG)
    for (int i = 0; i < files.GetSize(); i++)
      if (!GetTransferMgr().IsFileTransferable(pTarget->m_wPrinterId, files[i])) return DROP_REFUSE;
  const BOOL bLibrary = source == FOLDER_UNCLASSIFIED || source == FOLDER_FILTER || source == FOLDER_FIND;
  if (bLibrary) {
    if (pTarget == pDoc->GetUnclassifiedFolder()) return DROP_REFUSE;
    // A proposed move turns into a copy here, so library files stay where they are when they are
    // dropped on a config folder.
    if (target == FOLDER_CONFIG) return DROP_COPY;
    if (target == FOLDER_BACKUP) return DROP_REFUSE;
  }
  if (source == FOLDER_CONFIG && (target == FOLDER_UNCLASSIFIED || target == FOLDER_DELETED || target == FOLDER_BACKUP))
    return DROP_REFUSE;
  if (source == FOLDER_DELETED && (target == FOLDER_CONFIG || target == FOLDER_BACKUP)) return DROP_REFUSE;
  // Between backup folders the printer ids must match: a drag from printer 3 to printer 3 passes
  // on, one from 3 to 4 is refused.
  if (source == FOLDER_BACKUP &&
      (target == FOLDER_UNCLASSIFIED || target == FOLDER_DELETED || target == FOLDER_CONFIG ||
       (target == FOLDER_BACKUP && pSource->m_wPrinterId != pTarget->m_wPrinterId)))
    return DROP_REFUSE;
  if (source == FOLDER_PRINTER) return DROP_REFUSE;
  return nProposed;
}

// ---------------------------------------------------------------------------
// Folder drag

void CFolderView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CContMgrDoc* pDoc = Doc();
  NMTREEVIEWA* pNM = reinterpret_cast<NMTREEVIEWA*>(pNMHDR);
  CFolderNode* pNode = reinterpret_cast<CFolderNode*>(pNM->itemNew.lParam);
  if (pDoc == NULL || pNode == NULL) return;
  const CTreeItemRef item = Ref(pNM->itemNew.hItem);
  // This comes before the fixed folders are sorted out, so the item pressed becomes the current
  // one even when no drag follows.
  m_current = item;
  const int kind = pDoc->GetFolderKind(pNode);
  if (pNode == pDoc->GetLibraryRoot() || pNode == pDoc->GetUnclassifiedFolder() || IsFilterNode(pNode) ||
      pNode == pDoc->GetDeletedFolder() || pNode == pDoc->GetFindFolder() || pNode == pDoc->GetTransferRoot() ||
      pNode == pDoc->GetPrinterFolder() || pDoc->IsPcFolder(pNode) || pDoc->IsConfigFolder(pNode) ||
      pDoc->IsBackupFolder(pNode) || kind == FOLDER_PRINTER)
    return;
  HGLOBAL h = pDoc->OfferFolder(pNode);
  if (h == NULL) return;
  COleDataSource* pSource = new COleDataSource;
  // The data source owns the memory from here on, so it must not be freed in this method.
  pSource->CacheGlobalData((CLIPFORMAT)pDoc->GetContentsFolderFormat(), h);
  const DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  // The data source is reference counted and is released, not deleted, because a drop target may
  // still hold it.
  pSource->ExternalRelease();
  // DoDragDrop returns after the drop is over. OnDrop finds the dragged node through
  // FindOfferedFolder, so the offer has to last until this point.
  pDoc->ForgetOfferedFolder();
  // The drop inserted the folder's new item.
  if (effect == DROPEFFECT_MOVE) GetTreeCtrl().DeleteItem(item.GetHandle());
  SetDropHighlight(NULL);
}

// ---------------------------------------------------------------------------
// Drop target

void CFolderView::SetDropHighlight(HTREEITEM hItem) {
  // NULL as the item takes the highlight away. Without a window neither the control nor
  // m_hDropHilite is touched.
  if (GetSafeHwnd() == NULL) return;
  GetTreeCtrl().SelectDropTarget(hItem);
  m_hDropHilite = hItem;
}

// Shared by OnDragEnter and OnDragOver, with bEnter telling them apart. Formats are tried in the
// order the source lists them and the first usable one settles the answer, so a source that offers
// both list entries and text is judged by whichever comes first. Nothing is moved here; this runs
// again with each mouse move.
DROPEFFECT CFolderView::DecideTreeDrop(COleDataObject* pData, DWORD dwKeyState, CPoint point, BOOL bEnter) {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || pData == NULL) return DROPEFFECT_NONE;
  const CTreeItemRef hit = Ref(GetTreeCtrl().HitTest(point));
  CFolderNode* pTarget = GetItemNode(hit);
  CFolderNode* pSource = GetCurrentFolder();
  if (hit.IsEmpty() || pTarget == NULL || pSource == NULL) return DROPEFFECT_NONE;
  if (bEnter) SetDropHighlight(hit.GetHandle());
  const int sourceKind = pDoc->GetFolderKind(pSource), targetKind = pDoc->GetFolderKind(pTarget);
  FORMATETC fe;
  pData->BeginEnumFormats();
  while (pData->GetNextFormat(&fe)) {
    if (fe.cfFormat == pDoc->GetContentsFileFormat()) {
      if (IsFixedDropTarget(pTarget)) {
        if (bEnter) SetDropHighlight(NULL);
        return DROPEFFECT_NONE;
      }
      CStringArray entries;
      // A list format without entries does not end the search; a later format may still be
      // accepted.
      if (pDoc->ReadDraggedEntries(pData, pDoc->GetContentsFileFormat(), entries) == 0) continue;
      SetDropHighlight(hit.GetHandle());
      // Ctrl asks for a copy, but nothing is copied into or out of the recycle bin: with either
      // side in it the proposal stays a move.
      const BOOL bCopy = (dwKeyState & MK_CONTROL) && !IsInRecycleBin(pSource) && !IsInRecycleBin(pTarget);
      CStringArray files;
      for (int i = 0; i < entries.GetSize(); i++) {
        CString folder, name, file;
        if (CContMgrDoc::SplitItemEntry(entries[i], folder, name, file)) files.Add(file);
      }
      switch (CheckFileDrop(bCopy ? DROP_COPY : DROP_MOVE, pSource, pTarget, files)) {
        case DROP_MOVE:
          return DROPEFFECT_MOVE;
        case DROP_COPY:
          return DROPEFFECT_COPY;
        default:
          return DROPEFFECT_NONE;
      }
    }
    if (fe.cfFormat == pDoc->GetContentsFolderFormat()) {
      // Folders from the config or backup side are refused on every target, while unclassified and
      // deleted ones are refused only on config and backup targets.
      const BOOL bPrinterSide = sourceKind == FOLDER_CONFIG || sourceKind == FOLDER_BACKUP ||
                                ((sourceKind == FOLDER_UNCLASSIFIED || sourceKind == FOLDER_DELETED) &&
                                 (targetKind == FOLDER_CONFIG || targetKind == FOLDER_BACKUP));
      if (bPrinterSide) {
        SetDropHighlight(NULL);
        return DROPEFFECT_NONE;
      }
      if (IsFixedDropTarget(pTarget) && !(bEnter && pTarget == pDoc->GetLibraryRoot())) return DROPEFFECT_NONE;
      SetDropHighlight(hit.GetHandle());
      return DROPEFFECT_MOVE;
    }
    if (IsPictureOrText(fe.cfFormat)) {
      if (pDoc->IsTransferFolder(pTarget) != 0 || IsFixedDropTarget(pTarget) || IsInRecycleBin(pTarget))
        return DROPEFFECT_NONE;
      SetDropHighlight(hit.GetHandle());
      return DROPEFFECT_COPY;
    }
  }
  // Shell files are looked at after the loop, so they count only when no listed format has already
  // given an answer.
  if (pData->IsDataAvailable(CF_HDROP) && pDoc->CanDropFiles(pData, pDoc->IsTransferFolder(pTarget), pTarget)) {
    SetDropHighlight(hit.GetHandle());
    return DROPEFFECT_LINK;
  }
  SetDropHighlight(NULL);
  return DROPEFFECT_NONE;
}

DROPEFFECT CFolderView::OnDragEnter(COleDataObject* pData, DWORD dwKeyState, CPoint point) {
  CPoint screen = point;
  // The drag image is locked to the desktop window and needs screen coordinates, while HitTest in
  // DecideTreeDrop needs the client point. Both are therefore kept.
  ClientToScreen(&screen);
  CImageList::DragEnter(CWnd::GetDesktopWindow(), screen);
  return DecideTreeDrop(pData, dwKeyState, point, TRUE);
}

DROPEFFECT CFolderView::OnDragOver(COleDataObject* pData, DWORD dwKeyState, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  CImageList::DragMove(screen);
  return DecideTreeDrop(pData, dwKeyState, point, FALSE);
}

void CFolderView::OnDragLeave() {
  CImageList::DragLeave(CWnd::GetDesktopWindow());
  SetDropHighlight(NULL);
  CTreeView::OnDragLeave();
}

// The effect passed in is not used. Target, format and the Ctrl key are determined again at the
// moment of the drop.
BOOL CFolderView::OnDrop(COleDataObject* pData, DROPEFFECT, CPoint point) {
  CWaitCursor wait;
  SetDropHighlight(NULL);
  CContMgrDoc* pDoc = Doc();
  const CTreeItemRef hit = Ref(GetTreeCtrl().HitTest(point));
  if (pDoc == NULL || hit.IsEmpty() || pData == NULL) return FALSE;
  CFolderNode* pTarget = GetItemNode(hit);
  // The high bit of the key state marks a pressed key and makes the value negative.
  const BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
  FORMATETC fe;
  pData->BeginEnumFormats();
  while (pData->GetNextFormat(&fe)) {
    if (fe.cfFormat == pDoc->GetContentsFileFormat()) {
      // The list was refilled here: its drag sees no effect.
      DropContents(pData, hit, bCtrl);
      return FALSE;
    }
    if (fe.cfFormat == pDoc->GetContentsFolderFormat()) {
      CFolderNode* pDragged = pDoc->FindOfferedFolder(pData);
      // A folder dropped on itself is left alone, since it cannot become its own child.
      if (pDragged == NULL || pTarget == NULL || pDragged == pTarget) return FALSE;
      // The recycle bin test is evaluated before the call, while the folder still hangs at its old
      // place.
      if (!pDoc->MoveFolder(pDragged, pTarget, IsInRecycleBin(pDragged) ? 2 : 1)) return FALSE;
      // InsertFolderItem reads the node's parent, so it has to follow MoveFolder. The old item is
      // still in the tree now; OnBeginDrag removes it once the TRUE returned below has reported a
      // move.
      InsertFolderItem(pDragged, hit, FALSE);
      pDoc->RegisterFolderPath(pDragged);
      pDoc->RegisterSubfolderPaths(pDragged);
      pDoc->UpdateRecycleBinState();
      return TRUE;
    }
  }
  if (pTarget != NULL && pTarget != pDoc->GetLibraryRoot() && !IsInRecycleBin(pTarget)) {
    // Reached when the loop met neither of the tree's own formats. FALSE is returned after the
    // import too, so the source sees no move and keeps its data.
    pDoc->ImportDataObject(pData, "", "", "", 0, FALSE, NULL, CContMgrDoc::GetFolderPath(pTarget));
    pDoc->UpdateAllViews(this);
  }
  return FALSE;
}

// Moves or copies the dragged entries one at a time and records them for undo. A refusal or a
// failed MoveItem stops the loop, but entries already handled stay handled and the list is still
// refreshed for them. The result is TRUE when at least one entry went through.
BOOL CFolderView::DropContents(COleDataObject* pData, const CTreeItemRef& hit, BOOL bCtrl) {
  CContMgrDoc* pDoc = Doc();
  CContMgrView* pList = GetContMgrView();
  CFolderNode* pTarget = GetItemNode(hit);
  CFolderNode* pSource = GetCurrentFolder();
  if (pTarget == NULL || pSource == NULL || pList == NULL) return FALSE;
  CStringArray entries;
  pDoc->ReadDraggedEntries(pData, pDoc->GetContentsFileFormat(), entries);
  CConverterDll converter;
  InitConverter(pTarget->m_wPrinterId);
  const CString target = CContMgrDoc::GetFolderPath(pTarget);
  const BOOL bTargetInBin = IsInRecycleBin(pTarget), bSourceInBin = IsInRecycleBin(pSource);
  const BOOL bFromUnclassified = pSource == pDoc->GetUnclassifiedFolder();
  // The rows of the list the entries came from, in the same order.
  std::vector<const CONTENTS_ITEM*> rows;
  // The selection is read before the first MoveItem, as rows and entries are matched by index. An
  // entry that cannot be split still uses up its index, so the later pairs stay aligned.
  CListCtrl& list = pList->GetListCtrl();
  for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED))
    rows.push_back(pList->GetItemRecord(n));
  CFileUndoList& undo = pDoc->m_undo;
  BOOL bGroup = FALSE, bHistoryEmptied = FALSE, bResult = FALSE;
  int nLast = DROP_REFUSE;
  for (int i = 0; i < entries.GetSize(); i++) {
    CString folder, name, file;
    if (!CContMgrDoc::SplitItemEntry(entries[i], folder, name, file)) continue;
    if (folder == target) return FALSE;
    const CONTENTS_ITEM* pRow = i < (int)rows.size() ? rows[i] : NULL;
    int proposed = DROP_MOVE;
    if (bCtrl) proposed = (bTargetInBin || bSourceInBin || bFromUnclassified) ? DROP_MOVE : DROP_COPY;
    // A library folder does not take a file it already holds. Otherwise an entry dragged from the
    // unclassified folder whose row carries another folder's key is copied, with or without Ctrl,
    // unless it goes to the bin or back to the unclassified folder.
    if (pDoc->IsTransferFolder(pTarget) == 0 && !bTargetInBin && pDoc->IsFileInFolder(target, file))
      proposed = DROP_REFUSE;
    else if (bFromUnclassified && pRow != NULL && pRow->nFolderKey != FOLDERID_UNCLASSIFIED &&
             pTarget != pDoc->GetUnclassifiedFolder() && !bTargetInBin)
      proposed = DROP_COPY;
    CStringArray one;
    one.Add(file);
    int decision = proposed == DROP_REFUSE ? DROP_REFUSE : CheckFileDrop(proposed, pSource, pTarget, one);
    if (decision == DROP_REFUSE) break;
    // CheckFileDrop can turn a move into a copy; with the bin on either side it is turned back.
    if (decision == DROP_COPY && (bTargetInBin || bSourceInBin)) decision = DROP_MOVE;
    CString shown = name;
    if (decision == DROP_COPY) {
      if (!pDoc->MoveItem(shown, folder, target, TRUE, TRUE)) break;
      // One group covers the whole drop: the first recorded entry opens it and the later ones join
      // it.
      if (!bGroup) undo.BeginGroup(1);
      bGroup = TRUE;
      undo.AddEntry(target + "\\" + shown, CString(), 1, CString());
    } else {
      if (!pDoc->MoveItem(shown, folder, target, FALSE, TRUE)) break;
      if (bSourceInBin) {
        // What leaves the bin gets no new undo entry. The entries that refer to its place there
        // are taken out, and then the groups left empty by that.
        undo.RemoveEntriesFor(folder + "\\" + name);
        undo.RemoveEmptyGroups();
      } else {
        // The history is emptied once per drop; a second time would throw away the entries this
        // drop has just added. If entry 1 was copied and entry 2 is moved, the group of entry 1
        // goes as well, so bGroup is reset and entry 2 opens a new one.
        if (bFromUnclassified && !bHistoryEmptied) {
          undo.RemoveAll();
          bHistoryEmptied = TRUE;
          bGroup = FALSE;
        }
        if (!bGroup) undo.BeginGroup(hit.GetText() == LibString(IDS_LIB_DELETED_NAME) ? 2 : 4);
        bGroup = TRUE;
        const CString from = bFromUnclassified ? CString(kUnclassified) + "\\" + name : folder + "\\" + name;
        undo.AddEntry(target + "\\" + shown, from, 4, CString());
      }
    }
    if (bSourceInBin) pDoc->RestoreFromRecycleBin(file, target, shown);
    if (bFromUnclassified && bTargetInBin) RemoveLibraryRows(file);
    nLast = decision;
    bResult = TRUE;
  }
  pDoc->UpdateRecycleBinState();
  // The last decision picks the first argument: 0 after a move, -1 after a copy.
  if (bResult) pList->RefreshList(nLast == DROP_MOVE ? 0 : -1, TRUE, FALSE);
  return bResult;
}

// Deletes the ContentsLibrary rows that name this file, except those whose folder id belongs to a
// deleted folder. With two live rows and one deleted row for the same path, just the deleted one
// remains.
void CFolderView::RemoveLibraryRows(const CString& strFile) {
  CContMgrDoc* pDoc = Doc();
  CContentsDB& db = pDoc->m_db;
  db.CloseRecordset();
  if (!db.SelectTable("ContentsLibrary", FALSE)) return;
  for (db.MoveFirst(); !db.IsEOF();) {
    const BOOL bSame = db.GetFieldString(CONTENTS_COL_FILEPATH) == strFile;
    CContentsVar folder;
    // A folder id that is absent or does not convert to a long counts as not in the bin, so such a
    // row is deleted when its path matches.
    const BOOL bInBin = db.GetFieldValue(CONTENTS_COL_FOLDERID, &folder.v) &&
                        SUCCEEDED(::VariantChangeType(&folder.v, &folder.v, 0, VT_I4)) &&
                        pDoc->IsDeletedFolderId(folder.v.lVal);
    // After a successful delete the loop tests the current position again without MoveNext, so
    // that no row is skipped. A failed delete falls through to MoveNext, which keeps the loop from
    // standing still.
    if (bSame && !bInBin && db.DeleteCurrent()) continue;
    db.MoveNext();
  }
  db.CloseRecordset();
}
