// The folder tree's editing: renaming in place, new and deleted folders,
// emptying the recycle bin, and pasting contents into a folder.
#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderNames.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_edit.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

using namespace folder_names;

namespace {

// Edits the folder tree: renames in place, makes and deletes folders, empties the recycle bin and
// pastes the clipboard into the current folder. Commands act on m_current, or on m_context when
// they come with bContext set. The document's nodes and the tree's items are changed separately,
// and each item carries its node's pointer, so the order of the two steps matters. New and deleted
// folders first end a running label edit, and InsertFolderItem and ShowFolderItem bring tree and
// list back in step. CanPaste judges the clipboard without changing anything; PasteToFolder does
// the work and records it for undo.
CString ExtensionOf(const CString& strPath) {
  // The last dot counts and is not part of the result: "a.b.pd3" gives "pd3", and a name without a
  // dot gives an empty string.
  const int dot = strPath.ReverseFind('.');
  return dot < 0 ? CString() : strPath.Mid(dot + 1);
}

}  // namespace

BOOL CFolderView::IsInRecycleBin(CFolderNode* pNode) const {
  CContMgrDoc* pDoc = Doc();
  // The topmost ancestor decides, so a folder at any depth below the deleted folder counts. A NULL
  // node is not in the bin.
  return pDoc != NULL && pNode != NULL && CContMgrDoc::GetTopFolder(pNode) == pDoc->GetDeletedFolder();
}

BOOL CFolderView::IsFilterNode(CFolderNode* pNode) const {
  CContMgrDoc* pDoc = Doc();
  return pDoc != NULL && pNode != NULL &&
         (pNode == pDoc->GetFilterRoot() || pNode == pDoc->GetLabelFilter() || pNode == pDoc->GetCsvFilter() ||
          pNode == pDoc->GetPictureFilter());
}

// ---------------------------------------------------------------------------
// Renaming in place

BOOL CFolderView::IsRenamable(CFolderNode* pNode) const {
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || pNode == NULL) return FALSE;
  switch (pDoc->GetFolderKind(pNode)) {
    // Library folders can be renamed except for the unclassified folder and the root. On the
    // printer side the config and backup folders themselves are fixed, and folders of the same
    // kind below them are not. Folders of the remaining kinds, deleted ones included, keep their
    // names.
    case FOLDER_UNCLASSIFIED:
      return pNode != pDoc->GetUnclassifiedFolder() && pNode != pDoc->GetLibraryRoot();
    case FOLDER_CONFIG:
      return !pDoc->IsConfigFolder(pNode);
    case FOLDER_BACKUP:
      return !pDoc->IsBackupFolder(pNode);
    default:
      return FALSE;
  }
}

void CFolderView::BeginRename(BOOL bContext) {
  const CTreeItemRef item = bContext ? m_context : m_current;
  if (item.IsEmpty() || !IsRenamable(GetItemNode(item))) return;
  // The tree must have the focus before EditLabel, or the control does not open the edit field.
  GetTreeCtrl().SetFocus();
  GetTreeCtrl().EditLabel(item.GetHandle());
}

void CFolderView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  NMTVDISPINFOA* pInfo = reinterpret_cast<NMTVDISPINFOA*>(pNMHDR);
  CFolderNode* pNode = GetItemNode(Ref(pInfo->item.hItem));
  // An item without a node is let through here; OnEndLabelEdit then turns its new name down.
  const BOOL bEdit = pNode == NULL || IsRenamable(pNode);
  // Arms OnEndLabelEdit, which ignores an end that has no matching start.
  if (bEdit) m_bLabelEditing = TRUE;
  // The edit control already exists during this notification, so its length can be limited to 64
  // characters before anything is typed.
  if (HWND hEdit = TreeView_GetEditControl(GetTreeCtrl().GetSafeHwnd())) ::SendMessage(hEdit, EM_LIMITTEXT, 64, 0);
  *pResult = bEdit ? FALSE : TRUE;
}

// Both the names from the resources and the fixed names are reserved. The comparison is exact, so
// a different case or an added blank is not caught here.
BOOL CFolderView::IsReservedFolderName(const CString& strName) {
  return strName == LibString(IDS_LIB_ROOT_NAME) || strName == LibString(IDS_LIB_UNCLASSIFIED_NAME) ||
         strName == kUnclassified || strName == LibString(IDS_LIB_DELETED_NAME) || strName == kDeleted;
}

void CFolderView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = FALSE;
  // One end per edit (a message box may take the focus from the control
  // while it ends).
  if (!m_bLabelEditing) return;
  // Cleared before the message box below can open, so a second end caused by the change of focus
  // returns at the test above.
  m_bLabelEditing = FALSE;
  NMTVDISPINFOA* pInfo = reinterpret_cast<NMTVDISPINFOA*>(pNMHDR);
  // The control passes NULL when the edit was cancelled.
  if (pInfo->item.pszText == NULL) return;
  const CTreeItemRef item = Ref(pInfo->item.hItem);
  const CString text = pInfo->item.pszText;
  // The trimmed copy serves just to detect a name of blanks; RenameFolder gets the text as typed.
  CString trimmed = text;
  trimmed.TrimLeft();
  // The old label is tested too, so an item that bears a reserved name cannot be given another.
  // The result stays FALSE on these paths and the control puts the old label back.
  if (trimmed.IsEmpty() || IsReservedFolderName(text) || IsReservedFolderName(item.GetText())) {
    AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONERROR);
    return;
  }
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = GetItemNode(item);
  if (pDoc == NULL || pNode == NULL) return;
  // The document shows 3014 itself for a forbidden character or a name a
  // sibling has.
  if (!pDoc->RenameFolder(pNode, text, FALSE, TRUE)) return;
  *pResult = TRUE;
  // The window's title names the folder shown.
  if (item == m_current)
    if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(-1, TRUE, FALSE);
}

// ---------------------------------------------------------------------------
// New and deleted folders

CTreeItemRef CFolderView::InsertFolderItem(CFolderNode* pNode, const CTreeItemRef& parent, BOOL bStartEdit) {
  // The node must already hang at its new place in the document, because its m_pParent decides
  // where the item goes. A child of the library root is put directly after the unclassified item
  // and the parent argument is ignored; others become the last child of parent. The result is
  // empty when nothing was inserted.
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL || pNode == NULL) return Ref(NULL);
  CTreeItemRef item;
  if (pNode->m_pParent == pDoc->GetLibraryRoot())
    item =
        m_libraryRoot.InsertChild(pNode->m_strName, FOLDER_IMAGE_FOLDER, m_unclassified.GetHandle(), (DWORD_PTR)pNode);
  else
    item = parent.InsertChild(pNode->m_strName, FOLDER_IMAGE_FOLDER, TVI_LAST, (DWORD_PTR)pNode);
  if (item.IsEmpty()) return item;
  // The subfolders are added before the item is shown, so a moved folder appears with its whole
  // branch.
  AddChildItems(item, pNode);
  ShowFolderItem(item);
  if (bStartEdit) {
    GetTreeCtrl().SetFocus();
    GetTreeCtrl().EditLabel(item.GetHandle());
  }
  return item;
}

CTreeItemRef CFolderView::NewFolder(BOOL bContext) {
  // Ends an open edit first, since the new item is about to start one of its own.
  CancelLabelEdit();
  CContMgrDoc* pDoc = Doc();
  const CTreeItemRef item = bContext ? m_context : m_current;
  CFolderNode* pParent = GetItemNode(item);
  if (pDoc == NULL || pParent == NULL) return Ref(NULL);
  if (pParent == pDoc->GetDeletedFolder() || pParent == pDoc->GetFindFolder() || IsFilterNode(pParent) ||
      pParent == pDoc->GetPrinterFolder() || IsInRecycleBin(pParent) ||
      CContMgrDoc::GetTopFolder(pParent) == pDoc->GetPrinterFolder() || pDoc->IsPcFolder(pParent))
    return Ref(NULL);
  const CString base = LibString(IDS_LIB_NEW_FOLDER_NAME);
  CString name = base;
  // Counts up from 2 until no sibling has the name: with "New" and "New(2)" taken, the result is
  // "New(3)".
  for (int n = 2; CContMgrDoc::FolderNameExists(pParent, name); n++) name.Format("%s(%d)", (LPCTSTR)base, n);
  CFolderNode* pNode = pDoc->AddChildFolder(pParent, name);
  if (pNode == NULL) return Ref(NULL);
  GetTreeCtrl().Expand(item.GetHandle(), TVE_EXPAND);
  return InsertFolderItem(pNode, item, TRUE);
}

void CFolderView::CancelLabelEdit() {
  // TRUE cancels the edit instead of saving it. The message is sent, not posted, so OnEndLabelEdit
  // has run with a NULL text before this returns.
  if (m_bLabelEditing && GetSafeHwnd() != NULL) GetTreeCtrl().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  m_bLabelEditing = FALSE;
}

void CFolderView::DeleteFolder(BOOL bContext) {
  // A name being typed belongs to the folder that goes.
  CancelLabelEdit();
  CContMgrDoc* pDoc = Doc();
  const CTreeItemRef item = bContext ? m_context : m_current;
  CFolderNode* pNode = GetItemNode(item);
  if (pDoc == NULL || pNode == NULL || pNode == pDoc->GetUnclassifiedFolder() || pNode == pDoc->GetDeletedFolder() ||
      pDoc->IsConfigFolder(pNode) || pDoc->IsBackupFolder(pNode) || pNode == pDoc->GetLibraryRoot())
    return;
  const int kind = pDoc->GetFolderKind(pNode);
  // Nodes of the other kinds, such as filters, the find folder and printers, cannot be deleted.
  if (kind != FOLDER_UNCLASSIFIED && kind != FOLDER_DELETED && kind != FOLDER_CONFIG && kind != FOLDER_BACKUP) return;
  // The parent is shown while the folder goes.
  const CTreeItemRef parent = item.Parent();
  if (m_current == item || GetTreeCtrl().GetSelectedItem() == item.GetHandle()) ShowFolderItem(parent);
  if (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP || kind == FOLDER_DELETED) {
    // For good, after a question.
    CString question;
    question.Format(IDS_LIB_CONFIRM_DELETE_FOLDER, (LPCTSTR)item.GetText());
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The item goes before the node, as its data points to the node and the tree must not keep a
    // pointer to a deleted folder.
    GetTreeCtrl().DeleteItem(item.GetHandle());
    pDoc->DeleteFolder(pNode);
    if (kind == FOLDER_DELETED) pDoc->UpdateRecycleBinState();
  } else {
    // A library folder goes to the recycle bin without a question.
    GetTreeCtrl().DeleteItem(item.GetHandle());
    // The node lives on below the deleted folder, so the same pointer is used for the new item.
    pDoc->MoveFolderToRecycleBin(pNode);
    pDoc->UpdateRecycleBinState();
    // InsertFolderItem shows the item it makes. The current item is copied beforehand and shown
    // again, so the view does not jump into the bin.
    const CTreeItemRef current = m_current;
    InsertFolderItem(pNode, m_deleted, FALSE);
    ShowFolderItem(current);
  }
  if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(0, TRUE, FALSE);
}

void CFolderView::ShowFolderItem(const CTreeItemRef& item) {
  if (item.IsEmpty()) return;
  if (GetTreeCtrl().GetSelectedItem() == item.GetHandle()) {
    // Selecting the selected item again reports nothing: refill here.
    m_current = item;
    if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(0, TRUE, TRUE);
  } else {
    // A real change of selection makes the tree send its own notification, so the list is not
    // refilled from here.
    GetTreeCtrl().SelectItem(item.GetHandle());
  }
}

void CFolderView::EmptyRecycleBin() {
  CancelLabelEdit();
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL) return;
  pDoc->EmptyRecycleBin();
  const CTreeItemRef old = m_deleted;
  // The new item is inserted after the old one, whose handle therefore has to be valid still.
  // Deleting the old item afterwards also removes the items below it.
  m_deleted =
      m_libraryRoot.InsertChild(LibString(IDS_LIB_DELETED_NAME), FOLDER_IMAGE_DELETED,
                                old.IsEmpty() ? TVI_LAST : old.GetHandle(), (DWORD_PTR)pDoc->GetDeletedFolder());
  const BOOL bWasCurrent = !old.IsEmpty() && (m_current == old || IsInRecycleBin(GetCurrentFolder()));
  // The new item is selected while the old one exists, so the control does not have to pick a
  // selection itself when the old one goes.
  if (bWasCurrent || m_current.IsEmpty()) ShowFolderItem(m_deleted);
  if (!old.IsEmpty()) GetTreeCtrl().DeleteItem(old.GetHandle());
  pDoc->UpdateRecycleBinState();
  if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(0, TRUE, FALSE);
  AfxMessageBox(IDS_LIB_BIN_EMPTIED, MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------
// Paste

BOOL CFolderView::IsPasteRefusedFor(CFolderNode* pTarget) const {
  // A missing document or target is refused as well, which lets CanPaste use both afterwards. Of a
  // printer's backup folders just the top one is ruled out here; CanPasteEntry judges those below
  // it.
  CContMgrDoc* pDoc = Doc();
  return pDoc == NULL || pTarget == NULL || pTarget == pDoc->GetDeletedFolder() || pTarget == pDoc->GetLibraryRoot() ||
         pTarget == pDoc->GetFindFolder() || IsFilterNode(pTarget) || pTarget == pDoc->GetTransferRoot() ||
         pTarget == pDoc->GetPrinterFolder() || IsInRecycleBin(pTarget) ||
         CContMgrDoc::GetTopFolder(pTarget) == pDoc->GetPrinterFolder() || pDoc->IsPcFolder(pTarget) ||
         pDoc->IsBackupFolder(pTarget);
}

// Judges one entry of the clipboard by its two folders. The document and pTarget are used without
// a NULL test, so IsPasteRefusedFor has to come first, as in CanPaste.
BOOL CFolderView::CanPasteEntry(const CString& strEntry, CFolderNode* pTarget) {
  CContMgrDoc* pDoc = Doc();
  CString folder, name, file;
  if (!CContMgrDoc::SplitItemEntry(strEntry, folder, name, file)) return FALSE;
  const CString ext = ExtensionOf(name);
  const CString target = CContMgrDoc::GetFolderPath(pTarget);
  CFolderNode* pSource = pDoc->FindFolderByPath(folder);
  if (folder == target || pSource == NULL) return FALSE;
  const int sourceSide = pDoc->IsTransferFolder(pSource), targetSide = pDoc->IsTransferFolder(pTarget);
  const int sourceKind = pDoc->GetFolderKind(pSource), targetKind = pDoc->GetFolderKind(pTarget);
  // Files do not go from the transfer side (1) to the library side (0).
  if (sourceSide == 1 && targetSide == 0) return FALSE;
  // The extension is compared without regard to case: "x.PD3" is refused on the library side just
  // like "x.pd3".
  if (targetSide == 0 && ext.CompareNoCase("pd3") == 0) return FALSE;
  if (sourceKind == FOLDER_CONFIG && (targetKind == FOLDER_UNCLASSIFIED || targetKind == FOLDER_BACKUP)) return FALSE;
  if (sourceKind == FOLDER_BACKUP && (targetKind == FOLDER_UNCLASSIFIED || targetKind == FOLDER_CONFIG ||
                                      (targetKind == FOLDER_BACKUP && pSource->m_wPrinterId != pTarget->m_wPrinterId)))
    return FALSE;
  if (targetKind == FOLDER_CONFIG && !GetTransferMgr().IsFileTransferable(pTarget->m_wPrinterId, file)) return FALSE;
  // A backup folder takes pd3 files from a folder with the same printer id, and nothing else.
  if (targetKind == FOLDER_BACKUP && (ext.CompareNoCase("pd3") != 0 || pSource->m_wPrinterId != pTarget->m_wPrinterId))
    return FALSE;
  return TRUE;
}

BOOL CFolderView::CanPaste() {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pTarget = GetCurrentFolder();
  if (!IsLibraryOpen() || IsPasteRefusedFor(pTarget)) return FALSE;
  COleDataObject data;
  if (!data.AttachClipboard()) return FALSE;
  if (data.IsDataAvailable((CLIPFORMAT)pDoc->GetContentsFileFormat())) {
    // All or nothing: with five entries, one that does not fit disables the command for all five.
    CStringList* pList = pDoc->FindEntryList(&data);
    if (pList == NULL || pList->IsEmpty()) return FALSE;
    for (POSITION pos = pList->GetHeadPosition(); pos;)
      if (!CanPasteEntry(pList->GetNext(pos), pTarget)) return FALSE;
    return TRUE;
  }
  FORMATETC fe;
  data.BeginEnumFormats();
  while (data.GetNextFormat(&fe)) {
    // The first of these formats in the clipboard's order gives the answer. Text and pictures fit
    // the library side alone, while for shell files the document decides.
    if (fe.cfFormat == CF_TEXT || fe.cfFormat == CF_BITMAP || fe.cfFormat == CF_DIB || fe.cfFormat == CF_ENHMETAFILE)
      return pDoc->IsTransferFolder(pTarget) == 0;
    if (fe.cfFormat == CF_HDROP) return pDoc->CanDropFiles(&data, pDoc->IsTransferFolder(pTarget), pTarget);
  }
  return FALSE;
}

void CFolderView::OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPaste()); }

// Returns the number of entries pasted. An import of foreign data gives 1 whatever the import did.
// The rules of CanPasteEntry are not applied again here.
int CFolderView::PasteToFolder() {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pTarget = GetCurrentFolder();
  CContMgrView* pList = GetContMgrView();
  if (pDoc == NULL || pTarget == NULL || pList == NULL) return 0;
  CWaitCursor wait;
  COleDataObject data;
  if (!data.AttachClipboard()) return 0;
  const CString target = CContMgrDoc::GetFolderPath(pTarget);
  if (!data.IsDataAvailable((CLIPFORMAT)pDoc->GetContentsFileFormat())) {
    pDoc->ImportDataObject(&data, "", "", "", 0, FALSE, NULL, target);
    pDoc->UpdateAllViews(this);
    return 1;
  }
  CStringList* pEntries = pDoc->FindEntryList(&data);
  if (pEntries == NULL) return 0;
  CConverterDll converter;
  InitConverter(pTarget->m_wPrinterId);
  const BOOL bCopyMode = pList->m_bClipboardCopy;
  const int targetSide = pDoc->IsTransferFolder(pTarget);
  CFileUndoList& undo = pDoc->m_undo;
  BOOL bGroup = FALSE;
  CStringList pasted;
  for (POSITION pos = pEntries->GetHeadPosition(); pos;) {
    CString folder, name, file;
    if (!CContMgrDoc::SplitItemEntry(pEntries->GetNext(pos), folder, name, file)) continue;
    CFolderNode* pSource = pDoc->FindFolderByPath(folder);
    if ((bCopyMode && IsInRecycleBin(pTarget)) || folder == target || pSource == NULL) return 0;
    // A file that the library folder already holds is skipped, and the remaining entries go on.
    if (targetSide == 0 && !IsInRecycleBin(pTarget) && pDoc->IsFileInFolder(target, file)) continue;
    // Between two transfer folders the files are copied even when they were cut.
    const BOOL bBothTransfer = pDoc->IsTransferFolder(pSource) == 1 && targetSide == 1;
    CString shown = name;
    if (!bCopyMode && !bBothTransfer) {
      if (!pDoc->MoveItem(shown, folder, target, FALSE, TRUE)) continue;
      if (folder == kDeleted) {
        undo.RemoveEntriesFor(folder + "\\" + name);
        undo.RemoveEmptyGroups();
      } else {
        // As in DropContents, one group holds the whole paste. It opens with 2 for moves into the
        // deleted folder, 4 for other moves and 1 for copies, and the kind is set by the first
        // entry recorded.
        if (!bGroup) undo.BeginGroup(target == kDeleted ? 2 : 4);
        bGroup = TRUE;
        undo.AddEntry(target + "\\" + shown, folder + "\\" + name, 4, CString());
      }
    } else {
      if (!pDoc->MoveItem(shown, folder, target, TRUE, TRUE)) continue;
      if (!bGroup) undo.BeginGroup(1);
      bGroup = TRUE;
      undo.AddEntry(target + "\\" + shown, CString(), 1, CString());
    }
    pasted.AddTail(file);
  }
  // The loop reads its entries through pEntries, so the list is given up after the last one.
  pDoc->ForgetEntryList(pEntries);
  pDoc->UpdateRecycleBinState();
  pDoc->ClearOwnClipboard(NULL);
  pList->RefreshList(-1, TRUE, FALSE);
  // The list must be refilled first, or the pasted files have no rows to select yet.
  pList->SelectPaths(pasted);
  return (int)pasted.GetCount();
}

// ---------------------------------------------------------------------------
// Commands

void CFolderView::OnUpdateNewFolder(CCmdUI* pCmdUI) {
  const int state = GetNewFolderState(pCmdUI->m_nID);
  // A negative state leaves the command as it is; 0 disables it and a positive value enables it.
  // The next two handlers do the same.
  if (state >= 0) pCmdUI->Enable(state);
}

void CFolderView::OnUpdateDeleteFolder(CCmdUI* pCmdUI) {
  const int state = GetDeleteFolderState(pCmdUI->m_nID);
  if (state >= 0) pCmdUI->Enable(state);
}

void CFolderView::OnUpdateRename(CCmdUI* pCmdUI) {
  const int state = GetRenameState(pCmdUI->m_nID);
  // The item is looked up from the command id, so the menu and the context menu are each judged by
  // the item they act on.
  if (state >= 0) pCmdUI->Enable(state && IsRenamable(GetItemNode(ItemForCommand(pCmdUI->m_nID))));
}

// FALSE acts on the current item, TRUE on the item of the context menu; the pairs below follow the
// same pattern.
void CFolderView::OnNewFolderCommand() { NewFolder(FALSE); }
void CFolderView::OnNewContextFolderCommand() { NewFolder(TRUE); }
void CFolderView::OnDeleteFolderCommand() { DeleteFolder(FALSE); }
void CFolderView::OnDeleteContextFolderCommand() { DeleteFolder(TRUE); }
void CFolderView::OnRenameCommand() { BeginRename(FALSE); }
void CFolderView::OnRenameContextCommand() { BeginRename(TRUE); }
