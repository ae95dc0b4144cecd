// The main frame's commands on the library's items and folders as a whole:
// open, add files, paste, undo, empty the recycle bin, backup and restore.
#include <shellapi.h>

#include "library/app/MainFrm.h"
#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/TransferKinds.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "library/ui/LibraryBackup.h"
#include "library/ui/MsgListDlg.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_edit.h"
#include "platform/wxlibres/resource.h"

namespace {

// The add-files dialog: its OK button says what it does.
class CAddFilesDialog : public CFileDialog {
 public:
  // Several files can be chosen at once, so callers must walk the result with GetStartPosition and
  // GetNextPathName instead of reading a single path.
  CAddFilesDialog(LPCTSTR lpszFilter, CWnd* pParent)
      : CFileDialog(TRUE, "*.*", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT,
                    lpszFilter, pParent) {}
  // The framework calls this when the dialog's controls are in place; earlier there would be no
  // button to relabel.
  void OnInitDone() override { SetControlText(IDOK, LibString(IDS_LIB_ADD_BUTTON)); }
};

// MFC expects a filter string to end with two bars. The resource text holds the rest, so it must
// not end with them itself.
CString BackupFilter() { return LibString(IDS_LIB_BACKUP_FILTER) + "||"; }

}  // namespace

// ---------------------------------------------------------------------------
// Open

void CMainFrame::OnUpdateOpenItem(CCmdUI* pCmdUI) {
  CContMgrView* pList = GetContMgrView();
  // Opening needs an editor that is registered and either bound already or able to be started, and
  // exactly one selected item.
  BOOL bEnable = pList != NULL && m_editorLink.IsRegistered() &&
                 (m_editorLink.IsBound() || m_editorLink.IsStartable()) && pList->GetListCtrl().GetSelectedCount() == 1;
  if (bEnable) {
    const CString ext = GetPathExtension(pList->GetCurrentPath());
    // Items without an extension and .paf and .pd3 files cannot be opened from the menu. The path
    // is looked at only after the tests above have passed.
    bEnable = !ext.IsEmpty() && ext.CompareNoCase(".paf") != 0 && ext.CompareNoCase(".pd3") != 0;
  }
  pCmdUI->Enable(bEnable);
}

void CMainFrame::OnOpenItem() {
  CContMgrView* pList = GetContMgrView();
  if (pList == NULL) return;
  const int n = pList->GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
  const CString path = pList->GetItemPath(n);
  // The list may still show an item whose file is gone from the disk; such an item is skipped
  // without a message.
  if (n < 0 || path.IsEmpty() || !FileExists(path)) return;
  const CString ext = GetPathExtension(path);
  if (ext.CompareNoCase(".pd3") == 0) return;
  // Labels go straight to the editor, before the file's kind is determined.
  if (ext.CompareNoCase(".lbl") == 0) {
    CEditorLink::OpenInEditor(path);
    return;
  }
  // The kind chooses who opens the file: nobody, the program Windows has associated with it, the
  // message list dialog or the editor.
  switch (GetSourceKind(path)) {
    case 0x0100:  // a template profile
      return;
    case 0x0200:  // CSV
      ::ShellExecuteA(m_hWnd, NULL, path, NULL, NULL, SW_SHOWNORMAL);
      return;
    case 0x0800:  // a bitmap
      // A bitmap opens in its associated program while the transfer side is shown, and in the
      // editor otherwise.
      if (IsTransferSideShown())
        ::ShellExecuteA(m_hWnd, NULL, path, NULL, NULL, SW_SHOWNORMAL);
      else
        CEditorLink::OpenInEditor(path);
      return;
    case 0x0900: {  // a message list
      CMsgListDlg dlg(this);
      // The path has to be set before DoModal, which does not return until the dialog is closed.
      dlg.m_strFilePath = path;
      dlg.DoModal();
      return;
    }
    default:
      CEditorLink::OpenInEditor(path);
  }
}

// ---------------------------------------------------------------------------
// Add files

void CMainFrame::OnUpdateAddFiles(CCmdUI* pCmdUI) {
  CFolderView* pTree = GetFolderView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  // Without a tree or a document the kind is FOLDER_NONE, which leaves the command disabled.
  const int kind = pTree && pDoc ? pDoc->GetFolderKind(pTree->GetCurrentFolder()) : FOLDER_NONE;
  pCmdUI->Enable(kind == FOLDER_UNCLASSIFIED || kind == FOLDER_CONFIG);
}

void CMainFrame::OnAddFiles() {
  CFolderView* pTree = GetFolderView();
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pTree == NULL || pList == NULL || pDoc == NULL) return;
  CAddFilesDialog dlg(LibString(IDS_LIB_ADD_FILTER) + LibString(IDS_LIB_ADD_FILTER_MORE) + "||", this);
  const CString title = LibString(IDS_LIB_ADD_TITLE);
  // lpstrTitle only points at the text, so the title is held in a named string that outlives
  // DoModal. A temporary would leave the pointer dangling.
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return;
  CStringList chosen;
  // The paths are collected first and then handed over as one list, so the view is refilled once
  // and not for each file.
  for (POSITION pos = dlg.GetStartPosition(); pos;) chosen.AddTail(dlg.GetNextPathName(pos));
  AddFilesToCurrentFolder(chosen);
}

// Adds each file to the selected folder and returns how many went in. A refused file is reported
// and skipped, and the rest still follow. The copies for the unclassified folder are not counted.
int CMainFrame::AddFilesToCurrentFolder(const CStringList& files) {
  CFolderView* pTree = GetFolderView();
  CContMgrView* pList = GetContMgrView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pTree == NULL || pList == NULL || pDoc == NULL) return 0;
  CFolderNode* pNode = pTree->GetCurrentFolder();
  const int side = pDoc->IsTransferFolder(pNode);
  const CString folder = CContMgrDoc::GetFolderPath(pNode);
  int added = 0;
  for (POSITION pos = files.GetHeadPosition(); pos;) {
    const CString file = files.GetNext(pos);
    CString text;
    if (!CContMgrDoc::IsSupportedFileType(file, side)) {
      text.Format(IDS_LIB_TYPE_REFUSED, FindFileNamePart(file));
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    // Only on the transfer side, where side is 1, must the file also suit the printer to which the
    // folder belongs.
    if (side == 1 && !GetTransferMgr().IsFileTransferable((WORD)pDoc->GetFolderPrinterId(pNode), file)) {
      text.Format(IDS_LIB_NOT_TRANSFERABLE, FindFileNamePart(file));
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (pDoc->AddNewFile(file, folder)) added++;
    const CString ext = GetPathExtension(file);
    // On the transfer side a file also goes to the unclassified folder, except .pmt and .pd3. For
    // an accepted a.lbl and b.pmt this makes three calls of AddNewFile, while the result is at
    // most 2.
    if (side == 1 && ext.CompareNoCase(".pmt") != 0 && ext.CompareNoCase(".pd3") != 0)
      pDoc->AddNewFile(file, "~UnclassifiedFolder");
  }
  // The refill must come before the selection, because the new items are not in the list until
  // then.
  pList->RefreshList(-1, TRUE, TRUE);
  pList->SelectPaths(files);
  return added;
}

// ---------------------------------------------------------------------------
// Paste, undo and the recycle bin

void CMainFrame::OnUpdatePaste(CCmdUI* pCmdUI) {
  if (CFolderView* pTree = GetFolderView())
    pTree->OnUpdatePaste(pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnPaste() {
  CContMgrView* pList = GetContMgrView();
  // While an item's name is being edited, paste means text for the edit control. The return keeps
  // the same keystroke from also pasting into the folder.
  if (pList != NULL && pList->IsLabelEditing()) {
    if (HWND hEdit = ListView_GetEditControl(pList->GetListCtrl().GetSafeHwnd())) ::SendMessage(hEdit, WM_PASTE, 0, 0);
    return;
  }
  if (CFolderView* pTree = GetFolderView()) pTree->PasteToFolder();
}

// Select all from wherever the focus is (the list's own handler takes it
// when the list is active).
void CMainFrame::OnUpdateSelectAll(CCmdUI* pCmdUI) {
  CContMgrView* pList = GetContMgrView();
  pCmdUI->Enable(pList != NULL && pList->GetListCtrl().GetItemCount() > 0);
}

void CMainFrame::OnSelectAll() {
  if (CContMgrView* pList = GetContMgrView()) pList->OnSelectAll();
}

void CMainFrame::OnUpdateUndo(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = GetContMgrDoc();
  // Enabled as long as the document's undo list holds an entry.
  pCmdUI->Enable(pDoc != NULL && pDoc->m_undo.GetCount() > 0);
}

void CMainFrame::OnUndo() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pDoc == NULL) return;
  CFolderView* pTree = GetFolderView();
  // The folder is remembered by path, not by node, so that it can be looked up again in the tree
  // as it stands after the undo.
  const CString current = pTree ? pTree->GetCurrentFolderPath(FALSE) : CString();
  pDoc->Undo();
  if (pTree != NULL) {
    // The order matters: the tree is refreshed, the old folder selected in it, and then the list
    // refilled to show the result.
    pTree->RefreshTree(TRUE);
    pTree->SelectFolderByPath(current);
  }
  if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(-1, TRUE, FALSE);
}

void CMainFrame::OnUpdateEmptyRecycleBin(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = GetContMgrDoc();
  // The bin is asked about only when the library is open; the tests run from left to right.
  pCmdUI->Enable(pDoc != NULL && pDoc->IsLibraryOpen() && !pDoc->IsRecycleBinEmpty());
}

void CMainFrame::OnEmptyRecycleBin() {
  CString question;
  // The text for the bin is put into the general delete question. Anything but OK leaves the bin
  // as it is.
  question.Format(IDS_LIB_CONFIRM_DELETE, (LPCTSTR)LibString(IDS_LIB_CONFIRM_EMPTY_BIN));
  if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  if (CFolderView* pTree = GetFolderView()) pTree->EmptyRecycleBin();
}

// ---------------------------------------------------------------------------
// Backup and restore

void CMainFrame::OnUpdateBackup(CCmdUI* pCmdUI) {
  CFolderView* pTree = GetFolderView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  CFolderNode* pNode = pTree ? pTree->GetCurrentFolder() : NULL;
  // Without a document the kind is FOLDER_NONE, so the last test below, which uses pDoc, is not
  // reached with a null pointer.
  const int kind = pDoc ? pDoc->GetFolderKind(pNode) : FOLDER_NONE;
  // Among folders of the backup kind, the one for which IsBackupFolder answers yes is left out.
  pCmdUI->Enable(kind == FOLDER_UNCLASSIFIED || kind == FOLDER_CONFIG ||
                 (kind == FOLDER_BACKUP && !pDoc->IsBackupFolder(pNode)));
}

void CMainFrame::OnBackup() {
  CFolderView* pTree = GetFolderView();
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pTree == NULL || pDoc == NULL) return;
  // The dialog itself asks before an existing file is chosen for replacement, so no further
  // question follows.
  CFileDialog dlg(FALSE, "*.pld", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, BackupFilter(), this);
  if (dlg.DoModal() != IDOK) return;
  const UINT nError = BackupFolderToFile(pDoc, pTree->GetCurrentFolder(), dlg.GetPathName());
  // The error number is also the ID of the message's string resource; 0 means success.
  if (nError != 0) AfxMessageBox(nError, MB_OK | MB_ICONSTOP);
}

void CMainFrame::OnRestore() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pDoc == NULL) return;
  CFileDialog dlg(TRUE, "*.*", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, BackupFilter(), this);
  if (dlg.DoModal() != IDOK) return;
  CLibraryRestore restore(pDoc, GetFolderView(), GetContMgrView());
  // Must be set before Restore runs. The callback captures this frame and lives no longer than the
  // local restore object. It selects entry 0 of the printer filter, provided both the toolbar and
  // the filter have a window.
  restore.m_showAllPrinters = [this] {
    if (m_wndToolBar.GetSafeHwnd() != NULL && m_wndToolBar.GetPrinterFilter().GetSafeHwnd() != NULL)
      m_wndToolBar.GetPrinterFilter().SelectIndex(0);
  };
  restore.Restore(dlg.GetPathName());
}
