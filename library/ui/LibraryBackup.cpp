/*
 * Writes a folder with its subfolders, index rows and file bytes into a single backup database,
 * and merges such a file back into the library. Both directions use the document's m_folderDb for
 * the backup and m_db for the main index. A restore first probes the file, then merges the folder
 * trees, and then runs one pass for library rows and one for transfer rows. Each pass checks the
 * folders of all its rows before it unpacks files and settles conflicts row by row. Failures
 * during the restore go through Fail, which closes the backup and the recordset of the main index.
 */
#include "library/ui/LibraryBackup.h"

#include "library/data/ContMgrDocUtil.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "library/ui/SmallDialogs.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "platform/wxlibres/ids_edit.h"
#include "platform/wxlibres/resource.h"

using namespace contmgr;

namespace {

// The thirteen column values of one row, cleared when it goes.
struct CRowValues {
  // Each VARIANT owns its value, so strings placed here must come from SysAllocString. This array
  // has to stay the only data of the struct, because AddRestoredRow casts a pointer to it back to
  // CRowValues.
  VARIANT v[CONTENTS_COL_COUNT];
  CRowValues() {
    for (VARIANT& x : v) ::VariantInit(&x);
  }
  ~CRowValues() { Clear(); }
  void Clear() {
    for (VARIANT& x : v) ::VariantClear(&x);
  }
  void SetText(int nColumn, const CString& s) {
    ::VariantClear(&v[nColumn]);
    v[nColumn].vt = VT_BSTR;
    v[nColumn].bstrVal = ::SysAllocString(ContentsWide(s).c_str());
  }
  void SetInt(int nColumn, long n) {
    ::VariantClear(&v[nColumn]);
    v[nColumn].vt = VT_I4;
    v[nColumn].lVal = n;
  }
  CString Text(int nColumn) const { return v[nColumn].vt == VT_BSTR ? ContentsNarrow(v[nColumn].bstrVal) : CString(); }
  // Converts a copy, so the row keeps its original type. A value that cannot be converted gives
  // -1; Date gives 0 in that case.
  int Int(int nColumn) const {
    VARIANT x;
    ::VariantInit(&x);
    const int n = SUCCEEDED(::VariantChangeType(&x, const_cast<VARIANT*>(&v[nColumn]), 0, VT_I4)) ? x.lVal : -1;
    ::VariantClear(&x);
    return n;
  }
  DATE Date(int nColumn) const {
    VARIANT x;
    ::VariantInit(&x);
    const DATE d = SUCCEEDED(::VariantChangeType(&x, const_cast<VARIANT*>(&v[nColumn]), 0, VT_DATE)) ? x.date : 0;
    ::VariantClear(&x);
    return d;
  }
};

// A conflicting entry of the main index.
struct CONFLICT {
  // The value of the row's INDEX column, by which AddRestoredRow finds the row again after the
  // recordset has been reopened.
  int nIndex;
  int nFolderId;
  CString strFilePath;
};

}  // namespace

// Returns 0 on success and otherwise the ID of the message to show. An existing file at strPath is
// replaced; if it cannot be deleted, the backup ends before the document's databases are touched.
UINT BackupFolderToFile(CContMgrDoc* pDoc, CFolderNode* pNode, const CString& strPath) {
  if (pDoc == NULL || pNode == NULL) return IDS_LIB_BACKUP_FAILED;
  CWaitCursor wait;
  if (FileExists(strPath) && !::DeleteFileA(strPath)) return IDS_LIB_BACKUP_FAILED;
  CContentsDB& backup = pDoc->m_folderDb;
  backup.Close();
  if (!backup.RecreateIndex(strPath)) return IDS_LIB_BACKUP_FAILED;
  if (!backup.CreateContentsTransferTable() || !backup.CreateFolderLibraryTable() ||
      !backup.CreateFolderTransferTable()) {
    backup.CloseRecordset();
    backup.Close();
    ::DeleteFileA(strPath);
    return IDS_LIB_BACKUP_FAILED;
  }
  // The loop below copies the rows of every folder in this list, so entries left from an earlier
  // export would end up in the backup too.
  pDoc->m_exportedFolders.RemoveAll();
  pDoc->ExportFolder(pNode);
  // The starting folder decides the table for the whole export: all rows go into either the
  // transfer or the library contents.
  const CString table = pDoc->IsTransferFolder(pNode) == 1 ? "ContentsTransfer" : "ContentsLibrary";
  BOOL ok = backup.SelectTable(table, FALSE);
  CContentsDB& db = pDoc->m_db;
  for (POSITION pos = pDoc->m_exportedFolders.GetHeadPosition(); pos && ok;) {
    CFolderNode* pFolder = static_cast<CFolderNode*>(pDoc->m_exportedFolders.GetNext(pos));
    db.CloseRecordset();
    // A folder whose contents cannot be selected is skipped and does not make the backup fail.
    if (!db.SelectFolderContents(CContMgrDoc::GetFolderPath(pFolder))) continue;
    const int n = db.GetRecordCount();
    db.MoveFirst();
    for (int i = 0; i < n && !db.IsEOF(); i++) {
      CRowValues values;
      if (!db.GetRowValues(values.v) || !backup.PutRowValues(values.v, TRUE)) {
        ok = FALSE;
        break;
      }
      // The bytes go into the new row, which is written at once.
      if (!backup.StoreFileData() || !backup.Update()) {
        ok = FALSE;
        break;
      }
      db.MoveNext();
    }
    db.CloseRecordset();
  }
  backup.CloseRecordset();
  backup.Close();
  // A half-written backup is removed. This comes after Close, because a file that is still open
  // may refuse to be deleted.
  if (!ok) {
    ::DeleteFileA(strPath);
    return IDS_LIB_BACKUP_FAILED;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Restore

void CLibraryRestore::Fail(UINT nMessage) {
  // The remembered folder is selected again only if the restore has not yet moved the tree to a
  // restored one. Message 0 ends quietly, for cases such as a cancel. Rows already written to the
  // main index stay.
  if (!m_bFolderSelected && m_pTree != NULL) m_pTree->SelectFolderByPath(m_strRemembered);
  m_pDoc->m_folderDb.CloseRecordset();
  m_pDoc->m_folderDb.Close();
  m_pDoc->m_db.CloseRecordset();
  if (nMessage != 0) AfxMessageBox(nMessage, MB_OK | MB_ICONSTOP);
}

// Gives the mode for conflicting entries, or -1 on cancel. If m_askMode is set it answers in place
// of the dialog.
int CLibraryRestore::AskMode() {
  m_nAsked++;
  if (m_askMode) return m_askMode();
  CRestoreModeDlg dlg(AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return -1;
  return dlg.m_nMode;
}

// Translates a folder ID of the backup into one of the main index. The result is positive for a
// usable folder, 0 when no folder fits, and -1 when IsFolderIdInTable refuses the ID. IDs remapped
// by the restore come first; after that only the unclassified, config and backup folders may keep
// their old ID.
int CLibraryRestore::MapFolderId(int nOldId) {
  if (!IsFolderIdInTable(nOldId)) return -1;
  const int mapped = m_pDoc->GetRestoredFolderId(nOldId);
  if (mapped != 0) return mapped;
  CFolderNode* pNode = m_pDoc->FindFolderById(nOldId);
  if (pNode != NULL &&
      (pNode == m_pDoc->GetUnclassifiedFolder() || m_pDoc->IsConfigFolder(pNode) || m_pDoc->IsBackupFolder(pNode)))
    return nOldId;
  return 0;
}

// Returns 0 when done, -1 when it ended without a message of its own, and otherwise the ID of the
// message already shown.
int CLibraryRestore::Restore(const CString& strPath) {
  if (m_pDoc == NULL) return -1;
  CWaitCursor wait;
  m_strRemembered = m_pTree != NULL ? m_pTree->GetCurrentFolderPath(TRUE) : CString();
  m_bFolderSelected = FALSE;
  // -2 means the user has not been asked yet. It differs from the -1 of a cancelled question,
  // which ends the restore.
  m_nMode = -2;
  m_nAsked = 0;
  m_replacedFiles.RemoveAll();
  if (!FileExists(strPath)) {
    Fail(IDS_LIB_RESTORE_FAILED);
    return IDS_LIB_RESTORE_FAILED;
  }
  // A file that is no backup (or a damaged one) is refused before anything
  // is merged.
  {
    // The probe is a separate database object, so testing a damaged file leaves m_folderDb alone.
    CContentsDB probe;
    const BOOL bReadable = probe.OpenReadOnly(strPath) && probe.SelectTable("FolderLibrary", FALSE) &&
                           probe.CloseRecordset() && probe.SelectTable("ContentsLibrary", FALSE);
    probe.CloseRecordset();
    probe.Close();
    if (!bReadable) {
      Fail(IDS_LIB_RESTORE_FAILED);
      return IDS_LIB_RESTORE_FAILED;
    }
  }
  m_pDoc->m_folderDb.Close();
  // This call has to leave m_folderDb open on the backup: it was closed just above, and
  // RestorePass reads from it without opening it.
  if (!m_pDoc->RestoreFolderTrees(strPath)) {
    Fail(0);
    return -1;
  }
  // Merged folders need tree items before a pass selects one by path; for a path without an item
  // the tree would go to the unclassified folder.
  if (m_pTree != NULL) m_pTree->RefreshTree(TRUE);
  m_pDoc->m_undo.RemoveAll();
  for (int pass = 0; pass < 2; pass++) {
    const int result = RestorePass(pass);
    if (result != 0) return result;
  }
  m_pDoc->m_folderDb.CloseRecordset();
  m_pDoc->m_folderDb.Close();
  // The files of overwritten entries that nothing lists any more.
  const CString contents = m_pDoc->GetContentsFolderPath(), transfer = m_pDoc->GetTransferFolderPath();
  for (POSITION pos = m_replacedFiles.GetHeadPosition(); pos;) {
    const CString file = m_replacedFiles.GetNext(pos);
    const CString dir = GetDirectoryPart(file);
    // Only files inside the program's own two contents folders may be deleted. A replaced entry
    // that pointed elsewhere leaves its file on disk.
    if (!IsSamePath(dir, contents) && !IsSamePath(dir, transfer)) continue;
    m_pDoc->DeleteFileIfUnreferenced(file);
  }
  if (m_pList != NULL) m_pList->RefreshList(-1, TRUE, TRUE);
  return 0;
}

int CLibraryRestore::RestorePass(int nPass) {
  CContentsDB& backup = m_pDoc->m_folderDb;
  CContentsDB& db = m_pDoc->m_db;
  const BOOL bLibraryPass = nPass == 0;
  const UINT nMissingFolder = bLibraryPass ? IDS_LIB_RESTORE_FAILED : IDS_LIB_NO_PRINTER_FOR;
  const CString dir = CContMgrDoc::GetBaseFolder(1) + "\\" +
                      LibString(bLibraryPass ? IDS_LIB_CONTENTS_FOLDER : IDS_LIB_TRANSFER_FOLDER);
  CreateDirectoryPath(dir);
  // A backup without this table has nothing for the pass, which counts as success.
  if (!backup.SelectTable(bLibraryPass ? "ContentsLibrary" : "ContentsTransfer", FALSE)) return 0;
  const int n = backup.GetRecordCount();
  // Check run: every row's folder must exist before anything is written.
  backup.MoveFirst();
  for (int i = 0; i < n && !backup.IsEOF(); i++, backup.MoveNext()) {
    int oldId = -1;
    ReadInt(backup, CONTENTS_COL_FOLDERID, oldId);
    const int id = MapFolderId(oldId);
    if (id < 0) {
      Fail(0);
      return -1;
    }
    if (id == 0) {
      Fail(nMissingFolder);
      return (int)nMissingFolder;
    }
    db.CloseRecordset();
    // Sets TRANSATR to 0 in the rows the target folder already has, before restored rows join
    // them. A folder named by several backup rows is gone through again with the same result.
    if (db.SelectFolderContents(m_pDoc->LookupFolderPath(id))) {
      for (db.MoveFirst(); !db.IsEOF(); db.MoveNext())
        if (SetInt(db, CONTENTS_COL_TRANSATR, 0)) db.Update();
    }
    db.CloseRecordset();
  }
  backup.MoveFirst();
  // MoveNext stands in the loop header so that every continue below still advances to the next
  // backup row.
  for (int i = 0; i < n && !backup.IsEOF(); i++, backup.MoveNext()) {
    CRowValues values;
    backup.GetRowValues(values.v);
    const CString name = values.Text(CONTENTS_COL_VFILENAME), title = values.Text(CONTENTS_COL_TITLE);
    CString restored;
    // The file is unpacked under a free name before conflicts are examined, because mode 1
    // compares its time with the existing file's. The cancel and skip branches delete it again.
    MakeUniqueFileName(dir + "\\" + FindFileNamePart(values.Text(CONTENTS_COL_FILEPATH)), restored);
    if (!backup.RestoreFileData(restored)) {
      if (!m_bFolderSelected && m_pList != NULL) m_pList->RefreshList(-1, TRUE, TRUE);
      Fail(IDS_LIB_RESTORE_FAILED);
      return IDS_LIB_RESTORE_FAILED;
    }
    const int id = MapFolderId(values.Int(CONTENTS_COL_FOLDERID));
    if (id <= 0) {
      ::DeleteFileA(restored);
      Fail(id < 0 ? 0 : nMissingFolder);
      return id < 0 ? -1 : (int)nMissingFolder;
    }
    const CString folderPath = m_pDoc->LookupFolderPath(id);
    // Runs for the first restored row only: the tree moves once to the restored folder, and from
    // then on Fail no longer goes back to the remembered one.
    if (!m_bFolderSelected && m_pTree != NULL) {
      CString show = m_pDoc->GetRestoreMarkedPath();
      if (show.IsEmpty())
        show = CContMgrDoc::GetFolderPath(m_pDoc->GetRootFolderOrSelf(m_pDoc->FindFolderByPath(folderPath)));
      CFolderNode* pShown = m_pDoc->FindFolderByPath(show);
      const WORD wFilter = GetTransferMgr().m_filterModel;
      // With the filter on printer 5 and the folder on printer 7, all printers are shown before
      // the folder is selected. A filter or printer ID of 0 needs no such step.
      if (pShown != NULL && pShown->m_wPrinterId != 0 && wFilter != 0 && pShown->m_wPrinterId != wFilter &&
          m_showAllPrinters)
        m_showAllPrinters();
      m_pTree->SelectFolderByPath(show);
      m_bFolderSelected = TRUE;
    }
    // Entries of the same shown name and time.
    const DATE when = values.Date(CONTENTS_COL_TIME);
    CArray<CONFLICT, const CONFLICT&> conflicts;
    db.CloseRecordset();
    // The library pass looks for conflicts in the whole table, across folders; the transfer pass
    // looks only in the target folder.
    if (bLibraryPass ? db.SelectTable("ContentsLibrary", FALSE) : db.SelectFolderContents(folderPath)) {
      CArray<int, int> indexes;
      db.MoveFirst();
      // The indexes are collected first and each row is then looked up by its own, from the start
      // of the recordset.
      db.CollectRowIndexes("VFILENAME", name, indexes);
      for (int k = 0; k < indexes.GetSize(); k++) {
        db.MoveFirst();
        if (!db.FindNumber("INDEX", indexes[k])) continue;
        CContentsVar t;
        int folder = 0;
        ReadInt(db, CONTENTS_COL_FOLDERID, folder);
        // The same name alone is no conflict: the time must be equal too. A row whose time cannot
        // be read as a date is passed over.
        if (!db.GetFieldValue(CONTENTS_COL_TIME, &t.v) || FAILED(::VariantChangeType(&t.v, &t.v, 0, VT_DATE)) ||
            t.v.date != when)
          continue;
        // Library entries lying in the recycle bin do not stand in the way of a restored one.
        if (bLibraryPass && m_pDoc->IsDeletedFolderId(folder)) continue;
        conflicts.Add({indexes[k], folder, db.GetFieldString(CONTENTS_COL_FILEPATH)});
      }
    }
    db.CloseRecordset();
    if (conflicts.IsEmpty()) {
      if (!AddRestoredRow(id, name, title, restored, values.v, 0, TRUE, bLibraryPass)) return IDS_LIB_RESTORE_FAILED;
      continue;
    }
    // Asked at the first conflict only. The answer holds for all later conflicts in both passes.
    if (m_nMode == -2) m_nMode = AskMode();
    if (m_nMode < 0) {
      ::DeleteFileA(restored);
      Fail(0);
      return -1;
    }
    // Mode 2 keeps the existing entries and drops the unpacked file, and mode 3 adds the row
    // beside them under a unique name. The other modes overwrite: mode 1 spares entries whose file
    // is newer than the restored one, mode 0 spares none.
    if (m_nMode == 2) {
      ::DeleteFileA(restored);
      continue;
    }
    if (m_nMode == 3) {
      if (!AddRestoredRow(id, name, title, restored, values.v, 0, TRUE, bLibraryPass)) return IDS_LIB_RESTORE_FAILED;
      continue;
    }
    BOOL bLastNewer = FALSE;
    BOOL bInOwnFolder = FALSE;
    for (int k = 0; k < conflicts.GetSize(); k++) {
      const CONFLICT& c = conflicts[k];
      if (c.nFolderId == id) bInOwnFolder = TRUE;
      bLastNewer = m_nMode == 1 && CompareFileTimes(c.strFilePath, restored) > 0;
      if (bLastNewer) continue;
      // The old file is only noted here, since other rows may still point to it; Restore decides
      // after both passes. The restored file itself must not get onto this list.
      if (!c.strFilePath.IsEmpty() && c.strFilePath != restored) m_replacedFiles.AddTail(c.strFilePath);
      // The same values serve several conflicts in turn, because each call sets folder, path,
      // name, title and file data anew.
      if (!AddRestoredRow(c.nFolderId, name, bLibraryPass ? CString() : title, restored, values.v, c.nIndex, FALSE,
                          bLibraryPass))
        return IDS_LIB_RESTORE_FAILED;
    }
    // In the library pass the conflicts may all lie in other folders. A row for folder 12 with
    // conflicts in 5 and 9 overwrites those two and is then also added to 12, unless the last
    // entry compared was newer.
    if (bLibraryPass && !bInOwnFolder && !bLastNewer)
      if (!AddRestoredRow(id, name, title, restored, values.v, 0, TRUE, bLibraryPass)) return IDS_LIB_RESTORE_FAILED;
  }
  backup.CloseRecordset();
  return 0;
}

// Writes one restored row, either as a new one or over the row with index nIndex, which is ignored
// for a new row. On failure it has already called Fail, so the callers just return.
BOOL CLibraryRestore::AddRestoredRow(int nFolderId, CString strShownName, const CString& strTitle,
                                     const CString& strFilePath, VARIANT* pValues, int nIndex, BOOL bNewRow,
                                     BOOL bLibrary) {
  CContentsDB& db = m_pDoc->m_db;
  // Valid only because the callers pass the array of a CRowValues, which sits at the start of that
  // struct. A plain VARIANT array must not be passed.
  CRowValues* pRow = reinterpret_cast<CRowValues*>(pValues);
  pRow->SetInt(CONTENTS_COL_FOLDERID, nFolderId);
  pRow->SetText(CONTENTS_COL_FILEPATH, strFilePath);
  const CString folderPath = m_pDoc->LookupFolderPath(nFolderId);
  db.CloseRecordset();
  // Only a new row needs a free name; an overwritten one takes the backup's name as it is. For the
  // transfer side the extension goes along separately: "a.lbl" passes "lbl", a name without a dot
  // an empty string.
  if (bNewRow) {
    const int dot = strShownName.ReverseFind('.');
    strShownName =
        bLibrary ? db.MakeUniqueLibraryName(strShownName, nFolderId, pRow->Date(CONTENTS_COL_TIME))
                 : db.MakeUniqueName(strShownName, folderPath, dot < 0 ? CString() : strShownName.Mid(dot + 1), FALSE);
    db.CloseRecordset();
  }
  BOOL ok = bLibrary ? db.SelectTable("ContentsLibrary", FALSE) : db.SelectFolderContents(folderPath);
  if (ok && !bNewRow) {
    db.MoveFirst();
    // A row that has vanished since the conflict was found makes the restore fail instead of being
    // added anew.
    ok = db.FindNumber("INDEX", nIndex);
  }
  if (ok) {
    // The file's bytes stay in the backup: the row points to the restored file.
    ::VariantClear(&pValues[CONTENTS_COL_FILEDATA]);
    pValues[CONTENTS_COL_FILEDATA].vt = VT_NULL;
    pRow->SetText(CONTENTS_COL_VFILENAME, strShownName);
    pRow->SetText(CONTENTS_COL_TITLE, strTitle);
    ok = db.PutRowValues(pValues, bNewRow) && (bNewRow || db.Update());
  }
  if (!ok) {
    Fail(IDS_LIB_RESTORE_FAILED);
    return FALSE;
  }
  db.CloseRecordset();
  return TRUE;
}
