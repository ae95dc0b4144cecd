// CContMgrDoc: opening the library, building the folder trees of both sides
// from the folder tables, new, renamed and moved folders, the folder-id map
// and the merge of a backup's folders.
#include <algorithm>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContMgrDocUtil.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

using namespace contmgr;

namespace {

// Column positions of FolderLibrary and FolderTransfer.
enum { FOLDER_COL_LOCATION = 0, FOLDER_COL_FOLDERATR = 1, FOLDER_COL_PRTID = 2, FOLDER_COL_FOLDERID = 3 };

// The path without its last "\" component; the whole path when it has none.
CString ParentPart(const CString& strPath) {
  // "A\B\C" gives "A\B", but "A" gives "A" again. Callers therefore also test for a backslash, or
  // a top row would pass as its own child.
  const int n = strPath.ReverseFind('\\');
  return n < 0 ? strPath : strPath.Left(n);
}

CString FirstComponent(const CString& strPath) {
  // The first component tells which tree a LOCATION belongs to: "~DeletedContents\A\B" gives
  // "~DeletedContents".
  const int n = strPath.Find('\\');
  return n < 0 ? strPath : strPath.Left(n);
}

// The folder-name comparison of renames: the user's locale, ignoring case
// and kana type.
BOOL FolderNamesEqual(const CString& a, const CString& b) {
  return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE, a, -1, b, -1) == CSTR_EQUAL;
}

}  // namespace

// Does nothing once the library is open. The open flag is set only at the very end, so a call that
// failed halfway can be repeated; the builders clear their old nodes before loading again.
void CContMgrDoc::OpenLibrary() {
  if (m_bLibraryOpen) return;
  CWaitCursorScope wait;
  if (!m_db.OpenIndex(m_strBaseFolder)) {
    if (!m_pLink->IsEmbedded()) AfxMessageBox(IDS_LIB_OPEN_FAILED, MB_OK);
    return;
  }
  if (!FileExists(m_strContentsFolder)) CreateDirectoryPath(m_strContentsFolder);
  // Missing tables are created before the builders below select them.
  if (!m_db.TableExists("ContentsLibrary")) m_db.CreateContentsLibraryTable();
  if (!m_db.TableExists("ContentsTransfer")) m_db.CreateContentsTransferTable();
  if (!m_db.TableExists("FolderLibrary")) m_db.CreateFolderLibraryTable();
  if (!m_db.TableExists("FolderTransfer")) m_db.CreateFolderTransferTable();
  // The order matters: building the trees registers a path for each folder id, and PurgeStaleRows
  // deletes rows whose id has no path.
  BuildLibraryTree();
  LoadDeletedFolderTree();
  if (!BuildTransferFolders()) return;
  ResetPrinterFolder();
  // An embedded instance leaves the stored rows alone.
  if (!m_pLink->IsEmbedded()) {
    PurgeStaleRows("ContentsLibrary");
    PurgeStaleRows("ContentsTransfer");
  }
  UpdateRecycleBinState();
  m_bLibraryOpen = TRUE;
}

// Sets up the fixed library folders, which are members of the document, and then loads the user
// folders below the unclassified one. Every fixed folder is registered, so its id can be turned
// into a path.
BOOL CContMgrDoc::BuildLibraryTree() {
  DeleteChildren(&m_libraryRoot);
  InitFixedNode(m_libraryRoot, ResString(IDS_LIB_ROOT_NAME), FOLDERID_LIBRARY, NULL);
  RegisterFolderPath(&m_libraryRoot);
  // The three filter folders are members, not heap nodes, so the list is only emptied and its
  // nodes are not deleted.
  m_filterRoot.m_children.RemoveAll();
  InitFixedNode(m_filterRoot, "~FilterFolder", FOLDERID_FILTER, NULL);
  InitFixedNode(m_labelFilter, "~LblFolder", FOLDERID_LABELS, &m_filterRoot);
  InitFixedNode(m_csvFilter, "~CsvFolder", FOLDERID_CSV, &m_filterRoot);
  InitFixedNode(m_pictureFilter, "~BmpFolder", FOLDERID_PICTURES, &m_filterRoot);
  m_filterRoot.m_children.AddTail(&m_labelFilter);
  m_filterRoot.m_children.AddTail(&m_csvFilter);
  m_filterRoot.m_children.AddTail(&m_pictureFilter);
  RegisterFolderPath(&m_filterRoot);
  RegisterFolderPath(&m_labelFilter);
  RegisterFolderPath(&m_csvFilter);
  RegisterFolderPath(&m_pictureFilter);
  // A second opening (after a failed transfer-side build) must not load the
  // user folders twice.
  DeleteChildren(&m_unclassified);
  InitFixedNode(m_unclassified, "~UnclassifiedFolder", FOLDERID_UNCLASSIFIED, NULL);
  RegisterFolderPath(&m_unclassified);
  InitFixedNode(m_findFolder, "~FindFolder", FOLDERID_FIND, NULL);
  RegisterFolderPath(&m_findFolder);
  // The fixed folders are complete by now; if the table cannot be selected, only the user folders
  // are absent.
  if (!m_db.SelectTable("FolderLibrary", FALSE)) return FALSE;
  LoadFolderTree(&m_unclassified, "~UnclassifiedFolder");
  m_db.CloseRecordset();
  return TRUE;
}

// The recycle bin's folders are in the same table as the library's. It is selected afresh because
// the earlier load walked through it, and LoadFolderTree picks out the rows by their first
// component.
BOOL CContMgrDoc::LoadDeletedFolderTree() {
  DeleteChildren(&m_deletedFolder);
  InitFixedNode(m_deletedFolder, "~DeletedContents", FOLDERID_DELETED, NULL);
  RegisterPath(FOLDERID_DELETED, "~DeletedContents");
  if (!m_db.SelectTable("FolderLibrary", FALSE)) return FALSE;
  LoadFolderTree(&m_deletedFolder, "~DeletedContents");
  m_db.CloseRecordset();
  return TRUE;
}

// Gives each printer a PC, a config and a backup folder, and loads the stored subfolders of the
// latter two. FALSE means that the table could not be selected.
BOOL CContMgrDoc::BuildTransferFolders() {
  DeleteChildren(&m_transferRoot);
  InitFixedNode(m_transferRoot, "Transfer Manager", FOLDERID_TRANSFER, NULL);
  RegisterFolderPath(&m_transferRoot);
  // Nodes of a former printer list do not survive a rebuild.
  for (int i = 0; i < m_nPrinterSlots; i++) {
    DeleteChildren(&m_printerFolders[i].config);
    DeleteChildren(&m_printerFolders[i].backup);
    DeleteChildren(&m_printerFolders[i].pc);
  }
  m_nPrinterSlots = 0;
  // Printers beyond the 256 slots get no folders.
  const int n = (int)std::min((INT_PTR)MAX_PRINTER_SLOTS, m_printers.GetSize());
  for (int i = 0; i < n; i++) {
    const CONTMGR_PRINTER& printer = m_printers[i];
    PRINTER_FOLDERS& slot = m_printerFolders[i];
    // The slot is counted before it is filled, so a rebuild after a failure here also clears a
    // half-loaded slot.
    m_nPrinterSlots = i + 1;
    // Nodes keep only the low 16 bits of the model code: 0x12345 becomes 0x2345. The id of the
    // config folder below is built from the full code.
    const WORD wId = (WORD)printer.dwModelCode;
    InitFixedNode(slot.pc, "~PcFolder_" + printer.strDriverName, FOLDERID_PC, NULL);
    slot.pc.m_wPrinterId = wId;
    RegisterFolderPath(&slot.pc);
    InitFixedNode(slot.config, "~ConfigFolder_" + printer.strDriverName,
                  (int)(FOLDERID_CONFIG_BASE + printer.dwModelCode), NULL);
    slot.config.m_wPrinterId = wId;
    RegisterFolderPath(&slot.config);
    // The table is selected anew for each tree, because LoadFolderTree leaves the position
    // wherever it stopped.
    if (!m_db.SelectTable("FolderTransfer", FALSE)) return FALSE;
    LoadFolderTree(&slot.config, slot.config.m_strName);
    m_db.CloseRecordset();
    InitFixedNode(slot.backup, "~BackupFolder_" + printer.strDriverName, FOLDERID_BACKUP, NULL);
    slot.backup.m_wPrinterId = wId;
    RegisterFolderPath(&slot.backup);
    if (!m_db.SelectTable("FolderTransfer", FALSE)) return FALSE;
    LoadFolderTree(&slot.backup, slot.backup.m_strName);
    m_db.CloseRecordset();
  }
  return TRUE;
}

// Builds the tree in one pass over rows that must be sorted parent first, with each folder's
// descendants right after it. All levels of the recursion share the record set's position. For
// rows R\A, R\A\B, R\C: A is added, the call for A adds B and returns at R\C, and the outer loop
// goes on with C.
void CContMgrDoc::LoadFolderTree(CFolderNode* pParent, const CString& strParentPath) {
  if (m_db.IsEOF()) return;
  const CString parentTop = FirstComponent(strParentPath);
  for (;;) {
    CString location;
    if (!ReadText(m_db, FOLDER_COL_LOCATION, location)) return;
    if (FirstComponent(location) != parentTop) {
      // A row of another tree.
      if (!m_db.MoveNext() || m_db.IsEOF()) return;
      continue;
    }
    // The row is not directly below this parent, so this level is finished. The row stays current
    // for the caller to look at.
    if (ParentPart(location) != strParentPath || location.Find('\\') < 0) return;
    int nAttribute = 0, nPrinterId = 0, nId = 0;
    if (!ReadInt(m_db, FOLDER_COL_FOLDERATR, nAttribute) || !ReadInt(m_db, FOLDER_COL_PRTID, nPrinterId) ||
        !ReadInt(m_db, FOLDER_COL_FOLDERID, nId))
      return;
    CFolderNode* pNode = NULL;
    // A row whose id lies outside the id table is skipped with the rows
    // below it (their paths find no parent).
    if (MarkFolderIdUsed(nId)) {
      pNode = new CFolderNode;
      pNode->m_pParent = pParent;
      pNode->m_strName = location.Mid(location.ReverseFind('\\') + 1);
      pNode->m_nAttribute = nAttribute;
      pNode->m_wPrinterId = (WORD)nPrinterId;
      pNode->m_nFolderId = nId;
      pParent->m_children.AddTail(pNode);
      RegisterFolderPath(pNode);
    }
    if (!m_db.MoveNext() || m_db.IsEOF()) return;
    CString next;
    if (!ReadText(m_db, FOLDER_COL_LOCATION, next)) return;
    if (ParentPart(next) == location && next.Find('\\') >= 0) {
      if (pNode) {
        LoadFolderTree(pNode, location);
      } else {
        // Skip the rows below the refused folder.
        while (next.Left(location.GetLength() + 1) == location + "\\") {
          if (!m_db.MoveNext() || m_db.IsEOF()) return;
          if (!ReadText(m_db, FOLDER_COL_LOCATION, next)) return;
        }
      }
      // The nested call may have used up the rows.
      if (m_db.IsEOF()) return;
    }
  }
}

// Adds a new folder below pParent and returns it, or NULL when there is no parent or no free id.
// The name is taken as given: neither its validity nor a clash with a sibling is checked here.
CFolderNode* CContMgrDoc::AddChildFolder(CFolderNode* pParent, const CString& strName) {
  if (!pParent) return NULL;
  // Ids 100-1027 serve user folders; with all of them taken the folder is
  // refused rather than given an id another folder may carry.
  const int nId = AllocateFolderId();
  if (nId < 0) return NULL;
  CFolderNode* pNode = new CFolderNode;
  pNode->m_pParent = pParent;
  pNode->m_strName = strName;
  // The attribute records which side the folder belongs to; MergeBackupFolderTree tests for 2 and
  // 3 again. Below a config or backup folder the printer is inherited too.
  switch (GetFolderKind(pParent)) {
    case FOLDER_DELETED:
      pNode->m_nAttribute = 1;
      break;
    case FOLDER_CONFIG:
      pNode->m_nAttribute = 2;
      pNode->m_wPrinterId = pParent->m_wPrinterId;
      break;
    case FOLDER_BACKUP:
      pNode->m_nAttribute = 3;
      pNode->m_wPrinterId = pParent->m_wPrinterId;
      break;
    default:
      break;
  }
  pNode->m_nFolderId = nId;
  RegisterFolderPath(pNode);
  pParent->m_children.AddTail(pNode);
  return pNode;
}

// Renames a folder in the tree and renews the registered paths. With bNumbering a taken name gets
// a number; without it the user is told and nothing changes. Folders without a parent cannot be
// renamed.
BOOL CContMgrDoc::RenameFolder(CFolderNode* pNode, const CString& strName, BOOL bNumbering, BOOL bRecordUndo) {
  if (!pNode) return FALSE;
  // A change of case alone counts as no change: the call succeeds and the old spelling stays.
  if (strName.CompareNoCase(pNode->m_strName) == 0) return TRUE;
  // Taken before the name changes, because the undo entry needs both paths.
  const CString oldPath = GetFolderPath(pNode);
  CFolderNode* pParent = pNode->m_pParent;
  if (!pParent) return FALSE;
  CString candidate = strName;
  for (int n = 1;;) {
    // A forbidden name is handled like a taken one, so it leads either to the message or to a
    // stripped and numbered name.
    BOOL bClash = !IsValidFolderName(candidate);
    for (POSITION pos = pParent->m_children.GetHeadPosition(); pos && !bClash;) {
      const CFolderNode* pChild = static_cast<const CFolderNode*>(pParent->m_children.GetNext(pos));
      if (FolderNamesEqual(pChild->m_strName, candidate)) bClash = TRUE;
    }
    if (!bClash) break;
    if (!bNumbering) {
      AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK | MB_ICONERROR);
      return FALSE;
    }
    CString numbered;
    // The number is always put after the requested name, so the attempts run "A(1)", "A(2)" and
    // not "A(1)(2)".
    numbered.Format("%s(%d)", (LPCTSTR)strName, n++);
    candidate = StripFolderName(numbered);
    // A name of nothing but forbidden characters can never become valid.
    if (candidate.IsEmpty() || n > 100000) return FALSE;
  }
  pNode->m_strName = candidate;
  RegisterFolderPath(pNode);
  // The paths of all folders below contain this name, so they must be registered again too.
  RegisterSubfolderPaths(pNode);
  if (bRecordUndo) {
    m_undo.BeginGroup(6);
    m_undo.AddEntry(GetFolderPath(pNode), oldPath, 6, CString());
  }
  return TRUE;
}

// Only unlinks the node. It is not deleted, and its m_pParent still points to the old parent until
// the caller changes it.
BOOL CContMgrDoc::RemoveFromParent(CFolderNode* pNode) {
  if (!pNode || !pNode->m_pParent) return FALSE;
  POSITION pos = pNode->m_pParent->m_children.Find(pNode);
  if (!pos) return FALSE;
  pNode->m_pParent->m_children.RemoveAt(pos);
  return TRUE;
}

// Hangs a folder below another parent, with a number after the name if that is taken there. Mode 1
// records the move for undo, mode 2 drops the folder's undo entries, and other values do neither.
// The folder keeps its id, so contents rows that refer to it need no change.
BOOL CContMgrDoc::MoveFolder(CFolderNode* pNode, CFolderNode* pNewParent, int nMode) {
  if (!pNode || !pNewParent || !pNode->m_pParent || pNode->m_pParent == pNewParent) return FALSE;
  // Walks up from the new parent. Meeting the folder itself means the target is the folder or lies
  // inside it, and the move would cut that branch off in a loop.
  for (CFolderNode* p = pNewParent; p; p = p->m_pParent)
    if (p == pNode) return FALSE;
  if (nMode == 2) {
    // Must run while the folder still has its old path, since undo entries are kept by path.
    RemoveFolderUndoEntries(pNode);
    m_undo.RemoveEmptyGroups();
  }
  const CString oldPath = GetFolderPath(pNode);
  CString name = pNode->m_strName;
  for (int n = 1; FolderNameExists(pNewParent, name); n++) name.Format("%s(%d)", (LPCTSTR)pNode->m_strName, n);
  if (!RemoveFromParent(pNode)) return FALSE;
  pNode->m_strName = name;
  pNode->m_pParent = pNewParent;
  pNewParent->m_children.AddTail(pNode);
  if (nMode == 1) {
    m_undo.BeginGroup(8);
    // The node is already linked to its new parent, so GetFolderPath now gives the new path.
    m_undo.AddEntry(GetFolderPath(pNode), oldPath, 8, CString());
  }
  RegisterFolderPath(pNode);
  RegisterSubfolderPaths(pNode);
  return TRUE;
}

void CContMgrDoc::MoveFolderToRecycleBin(CFolderNode* pNode) {
  if (pNode != &m_deletedFolder) MoveFolder(pNode, &m_deletedFolder, 1);
}

void CContMgrDoc::RegisterFolderPath(CFolderNode* pNode) {
  // Keeps the map from folder id to path up to date. It must be called after each change of name
  // or parent, or LookupFolderPath answers with the old path.
  if (pNode) RegisterPath(pNode->m_nFolderId, GetFolderPath(pNode));
}

void CContMgrDoc::RegisterSubfolderPaths(CFolderNode* pNode) {
  if (!pNode) return;
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
    CFolderNode* pChild = static_cast<CFolderNode*>(pNode->m_children.GetNext(pos));
    RegisterFolderPath(pChild);
    RegisterSubfolderPaths(pChild);
  }
}

int CContMgrDoc::GetRestoredFolderId(int nOldId) const {
  // Gives 0 for an id outside the table and for one that the last restore did not meet, as the map
  // is zeroed at its start.
  return IsFolderIdInTable(nOldId) ? m_restoreIdMap[nOldId] : 0;
}

// Merges the folders of a backup into the present trees and fills the map from backup ids to
// present ids that GetRestoredFolderId reads. The backup is read through m_folderDb, so m_db keeps
// its own record set.
BOOL CContMgrDoc::RestoreFolderTrees(const CString& strBackupPath) {
  if (!m_folderDb.OpenReadOnly(strBackupPath)) return FALSE;
  // Entries of an earlier restore would otherwise send rows to the wrong folders.
  memset(m_restoreIdMap.get(), 0, sizeof(int) * FOLDERID_TABLE_SIZE);
  m_restoreFirstPath.Empty();
  if (!m_folderDb.SelectTable("FolderLibrary", FALSE)) return FALSE;
  m_restoreMarkedPath.Empty();
  // TRUE from this call means stop: the restore ends before this table is merged.
  if (ConfirmRestoreOverwrite()) {
    m_folderDb.CloseRecordset();
    return FALSE;
  }
  m_folderDb.MoveFirst();
  MergeBackupFolderTree(&m_unclassified, "~UnclassifiedFolder");
  m_folderDb.CloseRecordset();
  if (!m_folderDb.SelectTable("FolderTransfer", FALSE)) return FALSE;
  if (ConfirmRestoreOverwrite()) {
    m_folderDb.CloseRecordset();
    return FALSE;
  }
  m_folderDb.MoveFirst();
  // The calls share one position in the table; each takes up at the row where the one before it
  // stopped.
  for (int i = 0; i < m_nPrinterSlots; i++) {
    if (!MergeBackupFolderTree(&m_printerFolders[i].config, m_printerFolders[i].config.m_strName) ||
        !MergeBackupFolderTree(&m_printerFolders[i].backup, m_printerFolders[i].backup.m_strName)) {
      m_folderDb.CloseRecordset();
      return FALSE;
    }
  }
  m_folderDb.CloseRecordset();
  return TRUE;
}

// Walks the backup's rows parent first, as LoadFolderTree does, but keeps folders that already
// exist. TRUE means this level is done, with the next row current or the rows used up; FALSE ends
// the restore.
BOOL CContMgrDoc::MergeBackupFolderTree(CFolderNode* pParent, const CString& strParentPath) {
  CContentsDB& db = m_folderDb;
  if (db.IsEOF()) return TRUE;
  for (;;) {
    CString location;
    int nAttribute = 0, nPrinterId = 0, nId = 0;
    if (!ReadText(db, FOLDER_COL_LOCATION, location) || !ReadInt(db, FOLDER_COL_FOLDERATR, nAttribute) ||
        !ReadInt(db, FOLDER_COL_PRTID, nPrinterId) || !ReadInt(db, FOLDER_COL_FOLDERID, nId))
      return FALSE;
    BOOL bMarked = FALSE;
    // The exported mark is added on top of the attribute. It is taken off again so that the tests
    // below and the new node see the plain value, such as 2 or 3.
    if (nAttribute >= FOLDERATR_EXPORTED && nAttribute < 2 * FOLDERATR_EXPORTED) {
      nAttribute -= FOLDERATR_EXPORTED;
      bMarked = TRUE;
    }
    if ((IsConfigFolder(pParent) && nAttribute == 2) || (IsBackupFolder(pParent) && nAttribute == 3)) {
      BOOL bKnown = FALSE;
      for (INT_PTR i = 0; i < m_printers.GetSize() && !bKnown; i++)
        bKnown = m_printers[i].dwModelCode == (DWORD)nPrinterId || (WORD)m_printers[i].dwModelCode == (DWORD)nPrinterId;
      if (!bKnown) {
        AfxMessageBox(IDS_LIB_NO_PRINTER_FOR, MB_OK | MB_ICONERROR);
        return FALSE;
      }
    }
    // The row belongs to another parent. It stays current, so a caller higher up can take it.
    if (location.Find('\\') >= 0 && ParentPart(location) != strParentPath) return TRUE;
    if (!IsFolderIdInTable(nId)) {
      // An id the restore map cannot hold: the row is skipped with the rows
      // below it.
      CString next;
      do {
        if (!db.MoveNext() || db.IsEOF()) return TRUE;
        if (!ReadText(db, FOLDER_COL_LOCATION, next)) return FALSE;
      } while (next.Left(location.GetLength() + 1) == location + "\\");
      continue;
    }
    CFolderNode* pNode = FindFolderByPath(location);
    if (!pNode) {
      // A new folder gets a fresh id, because the backup's id may already belong to another folder
      // here.
      const int nNewId = AllocateFolderId();
      if (nNewId < 0) return FALSE;
      pNode = new CFolderNode;
      pNode->m_pParent = pParent;
      pNode->m_strName = location.Mid(location.ReverseFind('\\') + 1);
      pNode->m_nAttribute = nAttribute;
      pNode->m_wPrinterId = (WORD)nPrinterId;
      pNode->m_nFolderId = nNewId;
      RegisterFolderPath(pNode);
      pParent->m_children.AddTail(pNode);
    }
    if (bMarked) m_restoreMarkedPath = location;
    // A folder found by path is mapped as well: if the backup lists it as 105 and it has id 230
    // here, entry 105 becomes 230.
    m_restoreIdMap[nId] = pNode->m_nFolderId;
    // Keeps the path that sorts first among all the merged folders, in both tables.
    if (m_restoreFirstPath.IsEmpty() || m_restoreFirstPath > location) m_restoreFirstPath = location;
    if (!db.MoveNext() || db.IsEOF()) return TRUE;
    CString next;
    if (!ReadText(db, FOLDER_COL_LOCATION, next)) return FALSE;
    if (next.Find('\\') >= 0 && ParentPart(next) == location) {
      if (!MergeBackupFolderTree(pNode, location)) return FALSE;
      if (db.IsEOF()) return TRUE;
    }
  }
}

void CContMgrDoc::OnCloseDocument() {
  {
    // The inner block puts the cursor back and releases the data object before the base class is
    // called, since that call may delete the document.
    CWaitCursorScope wait;
    CloseLibrary();
    COleDataObject data;
    if (data.AttachClipboard()) ClearOwnClipboard(&data);
  }
  CDocument::OnCloseDocument();
}
