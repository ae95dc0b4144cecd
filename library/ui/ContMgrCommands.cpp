// The contents list's commands on its items: renaming in place, deleting,
// selecting all and the printer storage key.
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/Pd3File.h"
#include "library/transfer/TransferKinds.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/PreView.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

namespace {

const char kDeleted[] = "~DeletedContents";
const char kUnclassified[] = "~UnclassifiedFolder";

// The title limit of a printer folder's item: the converter's for labels,
// profiles and template printer data, else 15.
int TransferTitleLimit(const CString& strPath, WORD wPrinter) {
  // The converter has to be set up for this printer before QueryConverterLimit is asked below.
  CConverterDll converter;
  InitConverter(wPrinter);
  CString ext = GetPathExtension(strPath);
  BOOL bConverter = ext.CompareNoCase(".lbl") == 0 || ext.CompareNoCase(".paf") == 0;
  if (ext.CompareNoCase(".pd3") == 0) {
    try {
      CPd3File file(strPath, CFile::modeRead | CFile::shareDenyNone);
      // Only the high part of the kind matters: 0x0100 to 0x01FF count as a template. If the file
      // can't be opened, bConverter stays FALSE and the limit is 15.
      bConverter = (file.GetPd3Kind() >> 8) == 1;  // a template
    } catch (CException* e) {
      e->Delete();
    }
  }
  // A converter answer of zero or less also falls back to 15, so the result is positive in each
  // case.
  int n = bConverter ? QueryConverterLimit(2) : 0;
  return n > 0 ? n : 15;
}

// Tells whether the text holds a double-byte character of the system's ANSI code page. Looking at
// single bytes is enough, because a trail byte can only follow a lead byte, which has already
// ended the loop. On code page 932 a byte 0x83 gives TRUE; code page 1252 has no lead bytes, so
// there the answer is FALSE for any text.
BOOL HasLeadByte(const CString& s) {
  for (int i = 0; i < s.GetLength(); ++i)
    if (::IsDBCSLeadByte((BYTE)s[i])) return TRUE;
  return FALSE;
}

}  // namespace

void CContMgrView::OnUpdateRename(CCmdUI* pCmdUI) {
  if (m_wStyle == CONTENTS_STYLE_THUMBNAILS) {
    pCmdUI->Enable(FALSE);
    return;
  }
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  // Without a tree or a document the command state is left as it was.
  if (GetFolderView() == NULL || pDoc == NULL) return;
  if (pDoc->GetFolderKind(pNode) == FOLDER_PRINTER || CContMgrDoc::GetTopFolder(pNode) == pDoc->GetDeletedFolder()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  BOOL bEnable = GetListCtrl().GetSelectedCount() == 1;
  // m_strCurrentPath is set by ShowItemInPreview for a single selection and may hold an earlier
  // item's path otherwise, so it is read only after the count test.
  if (bEnable && GetPathExtension(m_strCurrentPath).CompareNoCase(".pd3") == 0 && !pDoc->m_bPd3TitlesEditable)
    bEnable = FALSE;
  pCmdUI->Enable(bEnable);
}

void CContMgrView::OnRename() {
  if (m_wStyle < 1 || m_wStyle > 4) return;
  CListCtrl& list = GetListCtrl();
  int n = list.GetNextItem(-1, LVNI_SELECTED);
  // With nothing selected n is -1, which GetItemRecord answers with NULL.
  const CONTENTS_ITEM* pItem = GetItemRecord(n);
  if (pItem == NULL || pItem->strFolderPath == kDeleted) return;
  // EditLabel needs the list to have the focus. It sends LVN_BEGINLABELEDIT, so OnBeginLabelEdit
  // can still refuse the edit.
  list.SetFocus();
  list.EditLabel(n);
}

// The list also starts an edit by itself when a selected label is clicked, so the conditions of
// OnUpdateRename are tested again here. For this notification TRUE refuses the edit.
void CContMgrView::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) {
  *pResult = TRUE;  // refused unless every test passes
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (m_wStyle == CONTENTS_STYLE_THUMBNAILS || GetFolderView() == NULL || pDoc == NULL) return;
  if (CContMgrDoc::GetTopFolder(pNode) == pDoc->GetDeletedFolder()) return;
  const CONTENTS_ITEM* pItem = GetItemRecord(m_nCurrent);
  if (pItem == NULL) return;
  const FOLDER_KIND kind = pDoc->GetFolderKind(pNode);
  if (kind == FOLDER_PRINTER) return;
  if (GetPathExtension(pItem->strFilePath).CompareNoCase(".pd3") == 0 && !pDoc->m_bPd3TitlesEditable) return;
  int nLimit = 260;
  if (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP)
    nLimit = TransferTitleLimit(pItem->strFilePath, (WORD)pDoc->GetFolderPrinterId(pNode));
  // The edit control already exists when this notification arrives. EM_LIMITTEXT bounds what the
  // user types, not the text already in the control.
  if (HWND hEdit = ListView_GetEditControl(GetListCtrl().m_hWnd)) ::SendMessage(hEdit, EM_LIMITTEXT, nLimit, 0);
  // Blocks OnSelectAll until OnEndLabelEdit clears it.
  m_bLabelEditing = TRUE;
  *pResult = FALSE;
}

// Here TRUE makes the list take the new text and FALSE keeps the old one, the opposite sense to
// OnBeginLabelEdit. Each early return therefore leaves the label unchanged.
void CContMgrView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  NMLVDISPINFOA* pInfo = reinterpret_cast<NMLVDISPINFOA*>(pNMHDR);
  *pResult = FALSE;
  m_bLabelEditing = FALSE;
  if (pInfo->item.pszText == NULL) return;  // cancelled
  CFolderView* pTree = GetFolderView();
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (pTree == NULL || pNode == NULL || pDoc == NULL) return;
  // The trimmed copy serves only the test for a blank name; leading blanks in an accepted name are
  // passed on as typed.
  CString text = pInfo->item.pszText, trimmed = text;
  trimmed.TrimLeft(" \t");
  if (trimmed.IsEmpty()) {
    AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONSTOP);
    return;
  }
  const FOLDER_KIND kind = pDoc->GetFolderKind(pNode);
  const size_t nPos = (size_t)GetListCtrl().GetItemData(m_nCurrent);
  CONTENTS_ITEM* pItem = m_nCurrent >= 0 && nPos < m_items.size() ? &m_items[nPos] : NULL;
  if ((GetLibViewHost().GetAppMode() & APP_MODE_TRANSFER) && (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP)) {
    if (pItem == NULL) return;
    CConverterDll converter;
    InitConverter((WORD)pDoc->GetFolderPrinterId(pNode));
    // The printer's converter decides whether double-byte text is allowed in a title.
    if (!QueryConverterFeature(2) && HasLeadByte(text)) {
      AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONSTOP);
      return;
    }
  }
  CString folder = pTree->GetCurrentFolderPath(FALSE);
  // On side 1 the label is the item's title and its shown name identifies it. Otherwise the label
  // is the shown name and the file path identifies it.
  const int side = pDoc->IsTransferFolder(pNode);
  CString oldText = side == 1 ? m_strCurrentTitle : m_strCurrentName;
  CString key = side == 1 ? m_strCurrentName : m_strCurrentPath;
  // The undo list, the record and the current strings change only after the document has accepted
  // the name.
  if (!pDoc->RenameItem(oldText, text, folder, key)) {
    AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONSTOP);
    return;
  }
  pDoc->m_undo.BeginGroup(3);
  // The new path comes first, then the old one: renaming A to B in a folder logs the path of B
  // followed by that of A.
  pDoc->m_undo.AddEntry(folder + "\\" + text, folder + "\\" + oldText, 3, key);
  // The record and the current strings are updated by hand because the list is not refilled after
  // a rename.
  if (pItem != NULL) {
    if (side == 1) {
      pItem->strTitle = text;
      m_strCurrentTitle = text;
    } else {
      pItem->strShownName = text;
      m_strCurrentName = text;
    }
  }
  *pResult = TRUE;
}

void CContMgrView::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(GetListCtrl().GetSelectedCount() > 0); }

void CContMgrView::OnDelete() { DeleteSelected(); }

// Deletes the selected items in one of three ways: from the printer, for good, or by a move to the
// recycle bin. Only the moves are logged for undo.
void CContMgrView::DeleteSelected() {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (pDoc == NULL || pNode == NULL) return;
  CWaitCursor wait;
  CListCtrl& list = GetListCtrl();
  const FOLDER_KIND kind = pDoc->GetFolderKind(pNode);
  const BOOL bBin = CContMgrDoc::GetTopFolder(pNode) == pDoc->GetDeletedFolder();
  const BOOL bUnclassified = pNode == pDoc->GetUnclassifiedFolder();
  CFileUndoList& undo = pDoc->m_undo;
  // Rows are collected here and removed after the loop, since removing one inside it would shift
  // the rows that GetNextItem still has to visit.
  std::vector<int> marked;
  BOOL bGroup = FALSE, bHistoryEmptied = FALSE;
  for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED)) {
    const CONTENTS_ITEM* pItem = GetItemRecord(n);
    if (pItem == NULL) continue;
    CString c = pItem->strFolderPath + "\\" + pItem->strShownName;
    CString question;
    if (kind == FOLDER_PRINTER) {
      // The extra byte keeps the text terminated even if the title fills all 16 bytes.
      char title[17] = "";
      memcpy(title, pItem->header.szTitle, 16);
      question.Format(LibString(IDS_LIB_CONFIRM_PRINTER_DELETE), title);
      // Cancel skips this item only; the question comes again for the next one.
      if (AfxMessageBox(question, MB_OKCANCEL) != IDOK) continue;
      marked.push_back(n);
      GetTransferMgr().DeletePrinterFileLocked(pItem->header);
      continue;
    }
    if (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP || bBin) {
      question.Format(LibString(IDS_LIB_CONFIRM_DELETE), (LPCTSTR)(bBin ? pItem->strShownName : pItem->strTitle));
      if (AfxMessageBox(question, MB_OKCANCEL) != IDOK) continue;
      marked.push_back(n);
      pDoc->DeleteItem(pItem->strShownName, pItem->strFolderPath, TRUE);
      // There is nothing left to restore, so undo entries for this path go, along with groups that
      // become empty.
      undo.RemoveEntriesFor(c);
      undo.RemoveEmptyGroups();
      continue;
    }
    // Anything else moves to the recycle bin without a question.
    marked.push_back(n);
    CString name = pItem->strShownName;
    if (pDoc->MoveItem(name, pItem->strFolderPath, kDeleted, FALSE, FALSE) && bUnclassified) {
      // From the unclassified folder the file leaves every library folder.
      CContentsDB& db = pDoc->m_db;
      if (db.SelectTable("ContentsLibrary", FALSE)) {
        for (db.MoveFirst(); !db.IsEOF();) {
          CContentsVar path, folder;
          // The tests run in order and stop at the first failure, so lVal is read only after the
          // folder id has been converted to a long. Records in a deleted folder are kept.
          BOOL bDrop = db.GetFieldValue(CONTENTS_COL_FILEPATH, &path.v) && path.v.vt == VT_BSTR &&
                       ContentsNarrow(path.v.bstrVal) == pItem->strFilePath &&
                       db.GetFieldValue(CONTENTS_COL_FOLDERID, &folder.v) &&
                       SUCCEEDED(::VariantChangeType(&folder.v, &folder.v, 0, VT_I4)) &&
                       !pDoc->IsDeletedFolderId(folder.v.lVal);
          // After a successful delete MoveNext is skipped, so the loop relies on DeleteCurrent to
          // leave the cursor on the following record.
          if (bDrop && db.DeleteCurrent()) continue;
          db.MoveNext();
        }
        db.CloseRecordset();
      }
    }
    if (pDoc->GetFolderKindByPath(pItem->strFolderPath) == FOLDER_DELETED) {
      undo.RemoveEntriesFor(c);
      undo.RemoveEmptyGroups();
      continue;
    }
    if (bUnclassified) {
      // The logged source is the unclassified folder, whatever folder path the record holds.
      c = CString(kUnclassified) + "\\" + pItem->strShownName;
      // The history is emptied once, before the group below is opened; doing it later would drop
      // entries this call has already added.
      if (!bHistoryEmptied) {
        undo.RemoveAll();
        bHistoryEmptied = TRUE;
      }
    }
    // The group is opened at the first item to be logged, so a call that logs nothing leaves no
    // empty group.
    if (!bGroup) {
      undo.BeginGroup(2);
      bGroup = TRUE;
    }
    undo.AddEntry(CString(kDeleted) + "\\" + pItem->strShownName, c, 4, CString());
  }
  // The rows are in ascending order and each removal moves the later ones up by one. For rows 2
  // and 5 the calls are DeleteItem(2) and DeleteItem(4). The records stay in m_items, so the item
  // data of the remaining rows still fits.
  for (size_t i = 0; i < marked.size(); ++i) list.DeleteItem(marked[i] - (int)i);
  pDoc->UpdateRecycleBinState();
  if (GetLibViewHost().IsPreviewShown())
    if (CPreView* pPreview = GetPreView()) pPreview->ShowFile("", "");
}

void CContMgrView::OnUpdateSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(GetListCtrl().GetItemCount() > 0); }

void CContMgrView::OnSelectAll() {
  if (m_bLabelEditing) return;
  CListCtrl& list = GetListCtrl();
  // A list has a single focused row, so the focus ends on the last one.
  for (int i = 0; i < list.GetItemCount(); ++i)
    list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CContMgrView::OnUpdateAssignKey(CCmdUI* pCmdUI) {
  if (GetListCtrl().GetSelectedCount() == 1) pCmdUI->Enable(TRUE);
}

void CContMgrView::OnAssignKey(UINT nID) {
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (GetFolderView() == NULL || pDoc == NULL || m_nCurrent < 0) return;
  CString folder = CContMgrDoc::GetFolderPath(pNode);
  CString name = GetItemName(m_nCurrent);
  WORD wKind = GetSourceKind(GetItemPath(m_nCurrent));
  // The key index is the command's distance from the first key command: ID_LIB_KEY_FIRST + 3 gives
  // 3.
  if (pDoc->SetStorageKey((int)(nID - ID_LIB_KEY_FIRST), name, folder, wKind)) {
    RefreshList(m_nCurrent, TRUE, FALSE);
    EnsureLastSelectedVisible();
  }
}
