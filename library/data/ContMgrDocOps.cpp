// CContMgrDoc: deleting folders and items, writing the folder trees back to
// the folder tables, the files no row refers to any more, counting, the
// recycle bin state and the backup export.
#include <shellapi.h>

#include <ctime>
#include <string>

#include <algorithm>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContMgrDocUtil.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/ContentsText.h"
#include "library/data/ItemNames.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

using namespace contmgr;

namespace {

// Takes folders and items out of the document and its tables, and writes the folder trees held in
// memory back to the tables when the library closes. Deleting a row does not erase its file: the
// path is queued in m_pendingDeletes, and PurgeUnreferencedFiles later erases the queued files
// that no row of either contents table names. Apart from the export, which writes through
// m_folderDb, the methods share the recordset of m_db, so selecting a table replaces whatever the
// caller had open there. CloseLibrary fixes the order: purge, library folders, deleted folders,
// transfer folders, then the connection is closed.
VARIANT IntVar(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

// Deletion

BOOL CContMgrDoc::DeleteFileNow(const CString& strPath) {
  if (strPath.IsEmpty() || ::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) return FALSE;
  CString from = strPath;
  std::string buffer((LPCTSTR)from, (size_t)from.GetLength());
  // SHFileOperation reads pFrom as a list of names, each ended by a zero, with one more zero
  // ending the list. Without the extra zeros it would read on past the name.
  buffer.append(2, '\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = buffer.c_str();
  // Silent, no confirmation, simple progress: nothing goes to the system's
  // recycle bin.
  op.fFlags = 0x114;
  op.lpszProgressTitle = "...";
  // The call can return 0 although part of the operation was aborted, so both results are tested.
  return ::SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

void CContMgrDoc::DeleteChildren(CFolderNode* pNode) {
  if (pNode) pNode->DeleteChildren();
}

void CContMgrDoc::DeleteChildFolders(CFolderNode* pNode, BOOL bDeleteRows, BOOL bCollectFiles) {
  if (!pNode) return;
  // Takes the head again on each turn instead of keeping a position, because the loop removes and
  // frees the nodes it visits.
  while (!pNode->m_children.IsEmpty()) {
    CFolderNode* pChild = static_cast<CFolderNode*>(pNode->m_children.GetHead());
    if (bDeleteRows) {
      // The rows go first, while the child still hangs in the tree and GetFolderPath can name it.
      // With bCollectFiles the pending list is handed along; with NULL no file is queued.
      if (m_db.SelectFolderContents(GetFolderPath(pChild)))
        m_db.DeleteAllRows(bCollectFiles ? &m_pendingDeletes : NULL);
      m_db.CloseRecordset();
    }
    DeleteChildFolders(pChild, bDeleteRows, bCollectFiles);
    // Must come before the node is unlinked and freed, since the undo entries are found by the
    // folder's path.
    RemoveFolderUndoEntries(pChild);
    pNode->m_children.RemoveHead();
    delete pChild;
  }
}

void CContMgrDoc::DeleteFolder(CFolderNode* pNode) {
  if (!pNode) return;
  DeleteChildFolders(pNode, TRUE, TRUE);
  if (m_db.SelectFolderContents(GetFolderPath(pNode))) m_db.DeleteAllRows(&m_pendingDeletes);
  m_db.CloseRecordset();
  // The path is copied here because RemoveEntriesFor needs it after the node has left its parent.
  const CString path = GetFolderPath(pNode);
  RemoveFromParent(pNode);
  m_undo.RemoveEntriesFor(path);
  m_undo.RemoveEmptyGroups();
  delete pNode;
}

BOOL CContMgrDoc::DeleteItem(const CString& strShownName, const CString& strFolderPath, BOOL bCollectFile) {
  if (!m_db.SelectFolderContents(strFolderPath) || !m_db.FindByShownName(strShownName)) return FALSE;
  DWORD dwKey = 0;
  // The key and the file path are read from the current row, so both steps have to precede
  // DeleteCurrent.
  if (ReadIndex(m_db, dwKey)) RemoveFindResult(dwKey);
  CString path;
  // Queuing the path does not doom the file: if DeleteCurrent fails, or another row names the same
  // file, the purge finds that row and keeps the file.
  if (bCollectFile && ReadText(m_db, CONTENTS_COL_FILEPATH, path)) m_pendingDeletes.AddTail(path);
  return m_db.DeleteCurrent();
}

void CContMgrDoc::RemoveFindResult(DWORD dwKey) {
  if (POSITION pos = m_findResults.Find(dwKey)) m_findResults.RemoveAt(pos);
}

void CContMgrDoc::RemoveFolderUndoEntries(CFolderNode* pNode) {
  if (!pNode) return;
  // Works from the deepest folders upwards, so the entries of a whole subtree are dropped, each
  // under its own path.
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;)
    RemoveFolderUndoEntries(static_cast<CFolderNode*>(pNode->m_children.GetNext(pos)));
  m_undo.RemoveEntriesFor(GetFolderPath(pNode));
}

// Folder tables

BOOL CContMgrDoc::WriteFolderRow(CContentsDB& db, const CFolderNode* pNode) {
  // The row is passed as two parallel arrays of four variants: column numbers 0 to 3 in pFields,
  // and in the same order path, attribute, printer id and folder id in pValues.
  SAFEARRAY* pFields = ::SafeArrayCreateVector(VT_VARIANT, 0, 4);
  SAFEARRAY* pValues = ::SafeArrayCreateVector(VT_VARIANT, 0, 4);
  if (!pFields || !pValues) {
    if (pFields) ::SafeArrayDestroy(pFields);
    if (pValues) ::SafeArrayDestroy(pValues);
    return FALSE;
  }
  // From here on the arrays are left to these two holders; the function destroys neither of them
  // itself.
  CContentsVar fields, values;
  fields.v.vt = VT_ARRAY | VT_VARIANT;
  fields.v.parray = pFields;
  values.v.vt = VT_ARRAY | VT_VARIANT;
  values.v.parray = pValues;
  for (LONG i = 0; i < 4; i++) {
    VARIANT f = IntVar(i);
    ::SafeArrayPutElement(pFields, &i, &f);
  }
  // SafeArrayPutElement stores a copy of the string, so the BSTR allocated here stays with path.
  CContentsVar path;
  path.v.vt = VT_BSTR;
  path.v.bstrVal = ::SysAllocString(ContentsWide(GetFolderPath(pNode)).c_str());
  VARIANT vals[3] = {IntVar(pNode->m_nAttribute), IntVar(pNode->m_wPrinterId), IntVar(pNode->m_nFolderId)};
  LONG i = 0;
  ::SafeArrayPutElement(pValues, &i, &path.v);
  // Slot 0 already holds the path, hence the shift by one: i = 1 takes vals[0], the attribute, and
  // i = 3 takes vals[2], the folder id.
  for (i = 1; i < 4; i++) ::SafeArrayPutElement(pValues, &i, &vals[i - 1]);
  return db.AddNewWithValues(&fields.v, &values.v);
}

void CContMgrDoc::SaveFolderTree(CFolderNode* pNode) {
  if (!pNode) return;
  // Writes the descendants of pNode but not pNode itself, each parent before its children. The
  // table must already be selected in m_db.
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
    CFolderNode* pChild = static_cast<CFolderNode*>(pNode->m_children.GetNext(pos));
    if (!WriteFolderRow(m_db, pChild)) return;
    SaveFolderTree(pChild);
  }
}

void CContMgrDoc::SaveLibraryFolders(int nDropChildren) {
  CWaitCursorScope wait;
  // Empties the whole table, including the rows of deleted folders. SaveDeletedFolders therefore
  // has to run after this method, or its rows would be lost.
  if (m_db.SelectTable("FolderLibrary", FALSE) && m_db.DeleteAllRows(NULL)) {
    SaveFolderTree(&m_unclassified);
    // The value 1 also frees the tree in memory once it has been written; with other values it
    // stays usable.
    if (nDropChildren == 1) DeleteChildren(&m_unclassified);
    m_db.Update();
  }
  m_db.CloseRecordset();
}

void CContMgrDoc::SaveDeletedFolders(int nDropChildren) {
  CWaitCursorScope wait;
  // Unlike the other two save methods this one does not empty the table first: it appends to the
  // rows SaveLibraryFolders has just written.
  if (m_db.SelectTable("FolderLibrary", FALSE)) {
    SaveFolderTree(&m_deletedFolder);
    if (nDropChildren == 1) DeleteChildren(&m_deletedFolder);
    m_db.Update();
  }
  m_db.CloseRecordset();
}

void CContMgrDoc::SaveTransferFolders(int nDropChildren) {
  CWaitCursorScope wait;
  // The table is emptied once for all printers, before the loop; doing it per printer would leave
  // just the last one's folders.
  if (m_db.SelectTable("FolderTransfer", FALSE) && m_db.DeleteAllRows(NULL)) {
    for (int i = 0; i < m_nPrinterSlots; i++) {
      SaveFolderTree(&m_printerFolders[i].config);
      if (nDropChildren == 1) DeleteChildren(&m_printerFolders[i].config);
      SaveFolderTree(&m_printerFolders[i].backup);
      if (nDropChildren == 1) DeleteChildren(&m_printerFolders[i].backup);
    }
    m_db.Update();
  }
  m_db.CloseRecordset();
}

void CContMgrDoc::CloseLibrary() {
  // Has to run while the connection is open, because each queued path is looked up in the contents
  // tables.
  PurgeUnreferencedFiles();
  // Only an opened library has trees to write: closing twice (or before
  // the first opening) must not empty the folder tables.
  if (m_db.IsDatabaseOpen() && m_bLibraryOpen) {
    SaveLibraryFolders(1);
    SaveDeletedFolders(1);
    SaveTransferFolders(1);
  }
  m_db.CloseConnection();
  m_bLibraryOpen = FALSE;
}

int CContMgrDoc::ResetPrinterFolder() {
  DeleteChildren(&m_printerFolder);
  m_printerFolder.m_pParent = NULL;
  m_printerFolder.m_strName = "PrtFolder";
  return 1;
}

// Queries and state

void CContMgrDoc::UpdateRecycleBinState() {
  const BOOL bSelected = m_db.SelectFolderContents("~DeletedContents");
  const int n = bSelected ? m_db.GetRecordCount() : 0;
  // The bin counts as empty when it has neither item rows nor child folders. A failed selection or
  // a negative record count is taken as no items.
  m_bRecycleBinEmpty = n <= 0 && m_deletedFolder.m_children.IsEmpty();
  m_db.CloseRecordset();
}

int CContMgrDoc::CountFolderFiles(CFolderNode* pNode, BOOL bRecursive) {
  if (!pNode) return 0;
  if (pNode == &m_findFolder) return (int)m_findResults.GetCount();
  // The three filters are not real folders: their count comes from scanning the whole library
  // table. A table that cannot be selected gives -1, which callers must tell apart from 0.
  if (pNode == &m_labelFilter || pNode == &m_csvFilter || pNode == &m_pictureFilter) {
    if (!m_db.SelectTable("ContentsLibrary", FALSE)) return -1;
    m_db.MoveFirst();
    const int n = m_db.GetRecordCount();
    // Used as a set of paths, so a file named by several rows counts once: rows for a.lbl, a.lbl
    // and b.csv give 1 under the label filter.
    CMapStringToPtr counted;
    for (int i = 0; i < n; i++, m_db.MoveNext()) {
      CString f;
      if (!ReadText(m_db, CONTENTS_COL_FILEPATH, f)) continue;
      void* p = NULL;
      if (counted.Lookup(f, p)) continue;
      CContentsVar id;
      // Skips the row, not the file. A path with one row in a deleted folder and another in a live
      // one is still counted through the live row. A row whose folder id cannot be read is not
      // skipped.
      if (m_db.GetFieldValue(CONTENTS_COL_FOLDERID, &id.v) && SUCCEEDED(::VariantChangeType(&id.v, &id.v, 0, VT_I4)) &&
          IsDeletedFolderId(id.v.lVal))
        continue;
      const CString ext = GetPathExtension(f);
      BOOL bMatch = FALSE;
      if (pNode == &m_labelFilter)
        bMatch = ext.CompareNoCase(".lbl") == 0 || ext.CompareNoCase(".paf") == 0;
      else if (pNode == &m_csvFilter)
        bMatch = ext.CompareNoCase(".csv") == 0;
      else
        bMatch = ext.CompareNoCase(".bmp") == 0;
      if (bMatch) counted.SetAt(f, NULL);
    }
    m_db.CloseRecordset();
    return (int)counted.GetCount();
  }
  // These return before the child loop, so they give 0 even when bRecursive is set.
  if (pNode == &m_libraryRoot || IsPcFolder(pNode) || pNode == &m_transferRoot) return 0;
  if (pNode == &m_printerFolder) return GetPrinterFileCount();
  int count = 0;
  // A negative record count is raised to 0 so that it cannot lower the sum over the subfolders.
  if (m_db.SelectFolderContents(GetFolderPath(pNode))) count = std::max(0, m_db.GetRecordCount());
  m_db.CloseRecordset();
  if (bRecursive)
    for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;)
      count += CountFolderFiles(static_cast<CFolderNode*>(pNode->m_children.GetNext(pos)), TRUE);
  return count;
}

BOOL CContMgrDoc::RestoreFromRecycleBin(const CString& strItemFilePath, const CString& strFolderPath,
                                        const CString& strName) {
  CFolderNode* f = FindFolderByPath(strFolderPath);
  const int kind = GetFolderKind(f);
  CString table;
  // Both range tests depend on the order of the FOLDER_ constants: a new kind placed between two
  // ends is sent to that table.
  if (kind >= FOLDER_UNCLASSIFIED && kind <= FOLDER_FIND)
    table = "ContentsLibrary";
  else if (kind >= FOLDER_TRANSFER_ROOT && kind <= FOLDER_PRINTER)
    table = "ContentsTransfer";
  else
    return FALSE;
  if (!m_db.SelectTable(table, FALSE)) return FALSE;
  CString oldName;
  BOOL bFound = FALSE;
  m_db.MoveFirst();
  const int n = m_db.GetRecordCount();
  // Looks for another row of the same file, outside the deleted folders and the target folder, and
  // remembers the name shown there. The restored item then takes over that name.
  for (int i = 0; i < n && !bFound; i++, m_db.MoveNext()) {
    CContentsVar id;
    if (m_db.GetFieldValue(CONTENTS_COL_FOLDERID, &id.v) && SUCCEEDED(::VariantChangeType(&id.v, &id.v, 0, VT_I4)) &&
        (IsDeletedFolderId(id.v.lVal) || id.v.lVal == f->m_nFolderId))
      continue;
    CString path;
    if (ReadText(m_db, CONTENTS_COL_FILEPATH, path) && path == strItemFilePath) {
      ReadText(m_db, CONTENTS_COL_VFILENAME, oldName);
      bFound = TRUE;
    }
  }
  m_db.CloseRecordset();
  if (bFound) {
    if (m_db.SelectFolderContents(strFolderPath) && m_db.FindByShownName(strName)) {
      CContentsVar v;
      v.v.vt = VT_BSTR;
      v.v.bstrVal = ::SysAllocString(ContentsWide(oldName).c_str());
      if (!m_db.SetFieldValue(CONTENTS_COL_VFILENAME, v.v)) {
        m_db.CloseRecordset();
        return FALSE;
      }
      m_db.Update();
    }
    m_db.CloseRecordset();
  }
  // TRUE is also the answer when no other row names the file; the item then keeps the name it has.
  return TRUE;
}

// Backup export

void CContMgrDoc::ExportFolder(CFolderNode* pNode) {
  if (!pNode) return;
  CWaitCursorScope wait;
  const int kind = GetFolderKind(pNode);
  // Any kind outside the first range exports to FolderTransfer; there is no refusal here as in
  // RestoreFromRecycleBin.
  const CString table = kind >= FOLDER_UNCLASSIFIED && kind <= FOLDER_FIND ? "FolderLibrary" : "FolderTransfer";
  if (m_folderDb.SelectTable(table, FALSE) && m_folderDb.DeleteAllRows(NULL)) {
    // Raised just while the rows are written, so the row of the exported folder carries the mark
    // and the node in memory gets its old value back. Ancestors and subfolders are written with
    // their own attributes.
    pNode->m_nAttribute += FOLDERATR_EXPORTED;
    ExportFolderAncestors(pNode);
    ExportFolderTree(pNode);
    pNode->m_nAttribute -= FOLDERATR_EXPORTED;
    m_folderDb.Update();
  }
  m_folderDb.CloseRecordset();
}

void CContMgrDoc::ExportFolderAncestors(CFolderNode* pNode) {
  if (!pNode) return;
  CPtrArray ancestors;
  // Climbs to the base folder, which gets no row. The list is built from the bottom up and written
  // backwards: for C inside B inside A it holds B, A and writes A, B, after which ExportFolderTree
  // writes C.
  for (CFolderNode* p = pNode->m_pParent; p; p = p->m_pParent) {
    if (p == &m_unclassified || IsConfigFolder(p) || IsBackupFolder(p)) break;
    ancestors.Add(p);
  }
  for (INT_PTR i = ancestors.GetSize() - 1; i >= 0; i--)
    if (!WriteFolderRow(m_folderDb, static_cast<CFolderNode*>(ancestors[i]))) return;
}

void CContMgrDoc::ExportFolderTree(CFolderNode* pNode) {
  if (!pNode) return;
  // Base folders get no row, but their children are still visited. Unlike SaveFolderTree, this
  // writes pNode itself.
  if (pNode != &m_unclassified && !IsConfigFolder(pNode) && !IsBackupFolder(pNode)) {
    if (!WriteFolderRow(m_folderDb, pNode)) return;
    m_exportedFolders.AddTail(pNode);
  }
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;)
    ExportFolderTree(static_cast<CFolderNode*>(pNode->m_children.GetNext(pos)));
}

BOOL CContMgrDoc::ConfirmRestoreOverwrite() {
  // Starts at the current record without rewinding, so the caller must have placed m_folderDb on
  // the first row to check.
  for (; !m_folderDb.IsEOF(); m_folderDb.MoveNext()) {
    CString location;
    if (!ReadText(m_folderDb, 0, location) || !FindFolderByPath(location)) continue;
    CString shown = location;
    // The internal prefix is cut off for display. The first two are 14 characters long; the third
    // has 19, and Mid(20) also drops the character that follows it.
    if (shown.Left(14) == "~ConfigFolder_")
      shown = shown.Mid(14);
    else if (shown.Left(14) == "~BackupFolder_")
      shown = shown.Mid(14);
    else if (shown.Left(19) == "~UnclassifiedFolder")
      shown = shown.Mid(20);
    CString text;
    text.Format(IDS_LIB_RESTORE_OVERWRITE, (LPCTSTR)shown);
    // TRUE means the user cancelled. FALSE covers both OK and no clash at all. The question is
    // asked once, for the first folder that already exists.
    return AfxMessageBox(text, MB_OKCANCEL) == IDCANCEL;
  }
  return FALSE;
}

// Files

void CContMgrDoc::PurgeUnreferencedFiles() {
  if (!m_bDeleteFiles || !m_db.SelectTable("ContentsLibrary", FALSE)) return;
  const CString contents = GetContentsFolder();
  const CString transfer = GetTransferFolder();
  CStringList candidates;
  for (POSITION pos = m_pendingDeletes.GetHeadPosition(); pos;) {
    const CString& path = m_pendingDeletes.GetNext(pos);
    // The search has to start at the first row for each path. If the rewind fails although there
    // are rows, the loop stops, and paths not yet checked are not deleted.
    if (!m_db.MoveFirst() && m_db.GetRecordCount() > 0) break;
    if (m_db.GetRecordCount() <= 0 || !m_db.FindText("FILEPATH", path)) candidates.AddTail(path);
  }
  if (!m_db.SelectTable("ContentsTransfer", FALSE)) return;
  // Second sieve: what the library table does not name is now checked against the transfer table,
  // and a path found there is kept.
  for (POSITION pos = candidates.GetHeadPosition(); pos;) {
    const CString& path = candidates.GetNext(pos);
    if (!m_db.MoveFirst() && m_db.GetRecordCount() > 0) break;
    if (m_db.GetRecordCount() > 0 && m_db.FindText("FILEPATH", path)) continue;
    // Deleted by the full path: the process's current directory stays as
    // it is.
    // Only files inside the two folders (a folder whose name merely starts
    // with the same text does not qualify).
    if ((!contents.IsEmpty() && path.Left(contents.GetLength() + 1) == contents + "\\") ||
        (!transfer.IsEmpty() && path.Left(transfer.GetLength() + 1) == transfer + "\\"))
      ::DeleteFileA(path);
  }
  m_db.CloseRecordset();
}

void CContMgrDoc::DeleteFileIfUnreferenced(const CString& strFilePath) {
  if (strFilePath.IsEmpty()) return;
  for (const char* table : {"ContentsLibrary", "ContentsTransfer"}) {
    if (m_db.SelectTable(table, FALSE) && m_db.GetRecordCount() > 0) {
      m_db.MoveFirst();
      if (m_db.FindText("FILEPATH", strFilePath)) {
        m_db.CloseRecordset();
        return;
      }
    }
  }
  m_db.CloseRecordset();
  const int n = strFilePath.ReverseFind('\\');
  const CString folder = n < 0 ? CString() : strFilePath.Left(n);
  // Compares the whole parent folder, so a file in a subfolder is left alone, whereas
  // PurgeUnreferencedFiles accepts any depth below the two folders.
  if ((folder == GetContentsFolder() || folder == GetTransferFolder()) && FileExists(strFilePath))
    ::DeleteFileA(strFilePath);
}

CString CContMgrDoc::MakeTimeFileName(const CString& strFolder, const CString& strExtension) {
  char sz[128] = "";
  const time_t now = time(NULL);
  strftime(sz, sizeof sz, "%c", localtime(&now));
  const CString path = strFolder + "\\" + MakeValidFileName(sz, '_');
  CString candidate = path;
  // The plain name is tried first, then a hexadecimal counter is added: suffix 0, 1, up to 9, then
  // a. Each try is formatted from path, not from the last candidate, so the digits do not pile up.
  for (unsigned n = 0; FileExists(candidate + "." + strExtension); n++) candidate.Format("%s%x", (LPCTSTR)path, n);
  return candidate + "." + strExtension;
}
