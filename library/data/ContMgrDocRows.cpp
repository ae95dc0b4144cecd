// CContMgrDoc: the contents rows of items: adding and refreshing, moving,
// renaming, storage keys, received and new files, stale rows and emptying
// the recycle bin.
#include "library/data/ContMgrDoc.h"
#include "library/data/ContMgrDocUtil.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/ContentsText.h"
#include "library/data/ItemNames.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

using namespace contmgr;

namespace {

// Upper bound for the list of folder ids that RenameItem collects before it checks the new name in
// each of them.
const int kMaxRenameFolders = 65536;

// A text, or an empty value for an empty text.
BOOL SetTextOrEmpty(CContentsDB& db, int nColumn, const CString& s) {
  // An empty text is stored as VT_NULL, so ReadText later returns FALSE for that column instead of
  // handing back an empty string.
  if (!s.IsEmpty()) return SetText(db, nColumn, s);
  VARIANT v;
  v.vt = VT_NULL;
  return db.SetFieldValue(nColumn, v);
}

// The text after the last "." of the file-name part; empty without one.
CString NameExtension(const CString& strName) {
  // The file-name part is taken first so that a dot in a folder name is not mistaken for an
  // extension. The result has no dot: "a.b.lbl" gives "lbl".
  const CString name = FindFileNamePart(strName);
  const int n = name.ReverseFind('.');
  return n < 0 ? CString() : name.Mid(n + 1);
}

BOOL IsLabelPath(const CString& strPath) {
  const CString ext = GetPathExtension(strPath);
  return ext.CompareNoCase(".lbl") == 0 || ext.CompareNoCase(".paf") == 0;
}

}  // namespace

// The title length of a printer's folder: templates take the printer's
// longest title, other files 15 bytes.
int CContMgrDoc::TitleLength(const CString& strFilePath) {
  if (!IsLabelPath(strFilePath)) return 15;
  // The limit comes from the converter, so AddFileToIndex calls InitConverter for the folder's
  // printer before it asks for a length. A limit of zero or less falls back to 15.
  const int n = m_pLink->QueryConverterLimit(2);
  return n > 0 ? n : 15;
}

// Lists a file in a folder. Rows that already carry this path are refreshed, and a row is added
// when the caller insists (bNewRow) or no matching row counts as a listing. The kind of the target
// folder picks the table, and all row writes share one transaction.
BOOL CContMgrDoc::AddFileToIndex(const ITEM_DESC& item) {
  if (item.strFilePath.IsEmpty()) return FALSE;
  const CString folder =
      item.strFolderPath.IsEmpty() ? GetFolderPath(&m_libraryRoot) + "\\~UnclassifiedFolder" : item.strFolderPath;
  const DWORD attr = ::GetFileAttributesA(item.strFilePath);
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  const CString fileName = FindFileNamePart(item.strFilePath);
  // A kept folder selection does not show rows changed since it was made:
  // the unique name is made on a fresh one.
  m_db.CloseRecordset();
  const CString shown = m_db.MakeUniqueName(item.strShownName.IsEmpty() ? fileName : item.strShownName, folder,
                                            NameExtension(fileName), FALSE);
  m_db.CloseRecordset();
  CFolderNode* pNode = FindFolderByPath(folder);
  const int kind = GetFolderKind(pNode);
  // A .pd3 file is accepted only by a transfer folder.
  if (GetPathExtension(item.strFilePath).CompareNoCase(".pd3") == 0 && IsTransferFolder(pNode) == 0) return FALSE;
  // A positive key is stored as given and zero means no key. A negative one asks for a free key,
  // which is looked up below only for config and backup folders whose converter can assign keys to
  // this kind of file; otherwise it ends up as zero.
  int key = item.nKey > 0 ? item.nKey : 0;
  CString title = item.strTitle;
  if (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP) {
    if (title.IsEmpty()) title = GetFileTitleOf(item.strFilePath);
    // The converter has to be set to this folder's printer first, because the title length and the
    // key questions below are answered for the current printer.
    m_pLink->InitConverter(pNode->m_wPrinterId);
    title = MakeItemName(title, CString(), TitleLength(item.strFilePath));
    if (item.nKey < 0 && m_pLink->CanAssignKey(m_pLink->GetSourceKind(item.strFilePath)))
      key = m_db.FindFreeStorageKey(pNode->m_nFolderId, m_pLink->GetKeyCount(pNode->m_wPrinterId));
  }
  CString table;
  if (kind == FOLDER_UNCLASSIFIED || kind == FOLDER_DELETED || kind == FOLDER_FIND)
    table = "ContentsLibrary";
  else if (kind == FOLDER_CONFIG || kind == FOLDER_BACKUP)
    table = "ContentsTransfer";
  else
    return FALSE;
  if (!m_db.SelectTable(table, FALSE)) return FALSE;
  // From here on each failure rolls back, so a file with several rows is never left with only some
  // of them refreshed.
  m_db.BeginTrans();
  BOOL bListed = FALSE;
  if (m_db.GetRecordCount() > 0) {
    m_db.MoveFirst();
    while (!m_db.IsEOF() && m_db.FindText("FILEPATH", item.strFilePath)) {
      int id = 0;
      const BOOL bHasId = ReadInt(m_db, CONTENTS_COL_FOLDERID, id);
      // In the library table a row in any folder outside the recycle bin counts as a listing, and
      // so does a row without a folder id. In the transfer table only a row in the target folder
      // counts. A file whose only library row lies in the recycle bin therefore gets a new row.
      if (table == "ContentsLibrary" ? !(bHasId && IsDeletedFolderId(id)) : (bHasId && id == pNode->m_nFolderId))
        bListed = TRUE;
      // With bNewRow FALSE the row keeps its folder, shown name, title and key; only the address,
      // keyword, time, printed mark and reserved column are rewritten.
      if (!WriteContentsRow(item.strFilePath, folder, shown, item.strUrl, title, item.strKeyword, item.date,
                            item.bPrinted, FALSE, key) ||
          !m_db.Update()) {
        m_db.RollbackTrans();
        m_db.CloseRecordset();
        return FALSE;
      }
      if (!m_db.MoveNext()) break;
    }
  }
  if (item.bNewRow || !bListed) {
    if (!m_db.AddNew() || !WriteContentsRow(item.strFilePath, folder, shown, item.strUrl, title, item.strKeyword,
                                            item.date, item.bPrinted, TRUE, key)) {
      m_db.RollbackTrans();
      m_db.CloseRecordset();
      return FALSE;
    }
  }
  if (!m_db.Update()) {
    m_db.RollbackTrans();
    m_db.CloseRecordset();
    return FALSE;
  }
  m_db.CommitTrans();
  m_db.CloseRecordset();
  if (item.bRefreshViews) UpdateViews(m_pLink->GetFolderView(), 0);
  return TRUE;
}

// Fills the columns of the current row and leaves the Update to the caller. A new row also gets
// its folder id, path, name, title, key and picture. When a column write fails the record set is
// closed, so the caller cannot go on with that row.
BOOL CContMgrDoc::WriteContentsRow(const CString& strFilePath, const CString& strFolderPath,
                                   const CString& strShownName, const CString& strUrl, const CString& strTitle,
                                   const CString& strKeyword, DATE date, BOOL bPrinted, BOOL bNewRow, int nKey) {
  BOOL ok = TRUE;
  if (bNewRow) {
    CFolderNode* pNode = FindFolderByPath(strFolderPath);
    if (!pNode) return FALSE;
    // The folder is stored by id, not by path, which lets a folder be renamed or moved without
    // touching its rows. A key of 0 leaves TRANSATR unwritten.
    ok = SetInt(m_db, CONTENTS_COL_FOLDERID, pNode->m_nFolderId) && SetText(m_db, CONTENTS_COL_FILEPATH, strFilePath) &&
         SetText(m_db, CONTENTS_COL_VFILENAME, strShownName) && SetText(m_db, CONTENTS_COL_TITLE, strTitle) &&
         (nKey == 0 || SetInt(m_db, CONTENTS_COL_TRANSATR, nKey));
  }
  VARIANT vDate;
  vDate.vt = VT_DATE;
  // A date of 0 stands for "now".
  vDate.date = date != 0 ? date : CurrentDate();
  VARIANT vPrinted;
  vPrinted.vt = VT_BOOL;
  // An automation boolean is -1 for true, so the BOOL is converted rather than copied.
  vPrinted.boolVal = bPrinted ? VARIANT_TRUE : VARIANT_FALSE;
  VARIANT vEmpty;
  vEmpty.vt = VT_NULL;
  ok = ok && SetTextOrEmpty(m_db, CONTENTS_COL_URL, strUrl) && SetTextOrEmpty(m_db, CONTENTS_COL_KEYWORD, strKeyword) &&
       m_db.SetFieldValue(CONTENTS_COL_TIME, vDate) && m_db.SetFieldValue(CONTENTS_COL_PRINTED, vPrinted) &&
       m_db.SetFieldValue(CONTENTS_COL_RESERVED, vEmpty);
  if (!ok) {
    m_db.CloseRecordset();
    return FALSE;
  }
  if (bNewRow) {
    // The picture is made once, when the row is added. It is optional: if any step here fails the
    // row is still good, just without a picture.
    CWindowDC dc(NULL);
    if (HBITMAP hPicture = MakeItemPicture(&dc, strFilePath, 96)) {
      CBitmap picture, square;
      // Attach hands the bitmap to the CBitmap, whose destructor deletes it.
      picture.Attach(hPicture);
      if (FitBitmapToSquare(&dc, square, picture, 96)) {
        BYTE* pBlock = NULL;
        const int n = BitmapToPackedDib(square, &pBlock);
        if (n > 0) m_db.SetBinaryField(CONTENTS_COL_BITMAP, pBlock, (unsigned)n);
        free(pBlock);
      }
    }
  }
  return TRUE;
}

// Works in three ways: bCopy duplicates the row, bCopyThenDelete duplicates it and deletes the
// source, and with neither flag the row itself is pointed at the new folder. bCopy wins when both
// are set. On success strName receives the name the item got in the target, which can differ from
// the one passed in.
BOOL CContMgrDoc::MoveItem(CString& strName, const CString& strSource, const CString& strTarget, BOOL bCopy,
                           BOOL bCopyThenDelete) {
  CString filePath, shown, title;
  m_db.CloseRecordset();
  m_db.GetItemInfo(strName, strSource, filePath, shown, title);
  if (shown.IsEmpty()) shown = strName;
  // The name must be unique in the target folder, not in the source, so it is settled before any
  // row is touched.
  const CString newShown = m_db.MakeUniqueName(shown, strTarget, NameExtension(strName), FALSE);
  if (title.IsEmpty()) title = newShown;
  CFolderNode* pTarget = FindFolderByPath(strTarget);
  const int targetKind = GetFolderKind(pTarget);
  if (targetKind == FOLDER_CONFIG || targetKind == FOLDER_BACKUP)
    title = MakeItemName(title, NameExtension(strName), TitleLength(filePath));
  if (!pTarget || !m_db.SelectFolderContents(strSource) || !m_db.FindByShownName(strName)) return FALSE;
  // INDEX identifies the row independently of its name and of the filter; the copying branch uses
  // it to find the source again.
  DWORD dwKey = 0;
  if (!ReadIndex(m_db, dwKey)) return FALSE;
  if (!bCopy) RemoveFindResult(dwKey);
  // A plain move changes three columns of the same row, so its INDEX, storage key and picture stay
  // as they are.
  if (!bCopy && !bCopyThenDelete) {
    if (!SetInt(m_db, CONTENTS_COL_FOLDERID, pTarget->m_nFolderId) ||
        !SetText(m_db, CONTENTS_COL_VFILENAME, newShown) || !SetText(m_db, CONTENTS_COL_TITLE, title))
      return FALSE;
    if (!m_db.Update()) return FALSE;
    strName = newShown;
    return TRUE;
  }
  // The copy runs with the folder filter lifted. Changing the filter loses the place, so the
  // source is looked up by INDEX both before the copy and after the filter is back; DeleteCurrent
  // must act on the source row and not on the copy.
  const CString filter = m_db.GetFilter();
  m_db.SetFilter(CString());
  m_db.MoveFirst();
  if (!m_db.FindNumber("INDEX", (int)dwKey)) return FALSE;
  CContentsVar vTitle;
  vTitle.v.vt = VT_BSTR;
  vTitle.v.bstrVal = ::SysAllocString(ContentsWide(title).c_str());
  if (!m_db.CopyCurrentRowToFolder(strTarget, newShown, vTitle.v)) return FALSE;
  m_db.SetFilter(filter);
  m_db.MoveFirst();
  if (!m_db.FindNumber("INDEX", (int)dwKey)) return FALSE;
  if (!bCopy && !m_db.DeleteCurrent()) return FALSE;
  strName = newShown;
  return m_db.Update();
}

// strKey means different things on the two sides. For a transfer folder it is the item's shown
// name and the title is changed; for a library folder it is the file path, and the shown name
// changes on every row of that file outside the recycle bin. Both comparisons are case-sensitive,
// so strKey must be spelled as stored.
BOOL CContMgrDoc::RenameItem(const CString& strOld, const CString& strNew, const CString& strFolder,
                             const CString& strKey) {
  if (strNew.IsEmpty() || strFolder.IsEmpty() || !IsValidItemName(strNew)) return FALSE;
  if (strNew == strOld) return TRUE;
  const int kind = GetFolderKindByPath(strFolder);
  // A transfer item without a title may get one; a library item always has
  // a shown name to rename.
  if (strOld.IsEmpty() && !(kind >= FOLDER_TRANSFER_ROOT && kind <= FOLDER_PRINTER)) return FALSE;
  if (kind >= FOLDER_TRANSFER_ROOT && kind <= FOLDER_PRINTER) {
    if (!m_db.SelectFolderContents(strFolder)) return FALSE;
    m_db.MoveFirst();
    for (; !m_db.IsEOF(); m_db.MoveNext()) {
      CString shown;
      if (!ReadText(m_db, CONTENTS_COL_VFILENAME, shown) || shown != strKey) continue;
      if (!SetText(m_db, CONTENTS_COL_TITLE, strNew) || !m_db.Update()) return FALSE;
    }
    return TRUE;
  }
  if (kind < FOLDER_UNCLASSIFIED || kind > FOLDER_FIND) return FALSE;
  // Every folder (outside the recycle bin) that lists the file: none may
  // already show the new name for another file.
  if (!m_db.SelectTable("ContentsLibrary", FALSE)) return FALSE;
  // First pass: only collect the folders. Nothing is written until the name has been checked in
  // all of them, so a clash leaves every row unchanged.
  CArray<int, int> folders;
  m_db.MoveFirst();
  for (; !m_db.IsEOF() && folders.GetSize() < kMaxRenameFolders; m_db.MoveNext()) {
    CString path;
    int id = 0;
    if (!ReadText(m_db, CONTENTS_COL_FILEPATH, path) || path != strKey) continue;
    if (ReadInt(m_db, CONTENTS_COL_FOLDERID, id) && IsDeletedFolderId(id)) continue;
    folders.Add(id);
  }
  // The name checks use the same record set, so the table is closed here and selected again for
  // the writing pass.
  m_db.CloseRecordset();
  for (INT_PTR i = 0; i < folders.GetSize(); i++) {
    const BOOL bUsed = m_db.NameUsedByOtherFile(strNew, strKey, LookupFolderPath(folders[i]));
    m_db.CloseRecordset();
    if (bUsed) return FALSE;
  }
  if (!m_db.SelectTable("ContentsLibrary", FALSE)) return FALSE;
  m_db.MoveFirst();
  for (; !m_db.IsEOF(); m_db.MoveNext()) {
    CString path;
    int id = 0;
    if (!ReadText(m_db, CONTENTS_COL_FILEPATH, path) || path != strKey) continue;
    if (ReadInt(m_db, CONTENTS_COL_FOLDERID, id) && IsDeletedFolderId(id)) continue;
    if (!SetText(m_db, CONTENTS_COL_VFILENAME, strNew) || !m_db.Update()) return FALSE;
  }
  return TRUE;
}

// Gives an item a storage key, kept in TRANSATR. A key of 0 takes the key away and needs no check
// for a clash.
BOOL CContMgrDoc::SetStorageKey(int nKey, const CString& strName, const CString& strFolder, WORD wKind) {
  if (strName.IsEmpty() || strFolder.IsEmpty() || !IsValidItemName(strName)) return FALSE;
  if (!m_db.SelectFolderContents(strFolder)) return FALSE;
  if (nKey != 0) {
    CFolderNode* pNode = FindFolderByPath(strFolder);
    if (!pNode) return FALSE;
    m_pLink->InitConverter(pNode->m_wPrinterId);
    // When this is set, a key may be shared by items of different source kinds. If key 3 belongs
    // to an item of kind 1, a request for key 3 with kind 2 then passes; without it, any holder of
    // key 3 blocks the request.
    const BOOL bPerKind = m_pLink->QueryConverterInfo(5, 0) != 0;
    m_db.MoveFirst();
    for (; !m_db.IsEOF(); m_db.MoveNext()) {
      int key = 0;
      if (!ReadInt(m_db, CONTENTS_COL_TRANSATR, key) || key != nKey) continue;
      CString path;
      if (!ReadText(m_db, CONTENTS_COL_FILEPATH, path)) return FALSE;
      if (!bPerKind || m_pLink->GetSourceKind(path) == wKind) {
        CString text = m_pLink->GetSupportText(pNode->m_wPrinterId) + " " + m_pLink->GetKeyName(nKey, 0);
        CString message;
        message.Format(IDS_LIB_KEY_TAKEN, (LPCTSTR)text);
        AfxMessageBox(message, MB_OK);
        return FALSE;
      }
    }
  }
  if (!m_db.FindByShownName(strName)) return FALSE;
  DWORD dwIndex = 0;
  if (!ReadIndex(m_db, dwIndex)) return FALSE;
  if (!SetInt(m_db, CONTENTS_COL_TRANSATR, nKey) || !m_db.Update()) return FALSE;
  RemoveFindResult(dwIndex);
  return TRUE;
}

// Lists every .pd3 file of the directory in the folder. bNewRow forces a row even for a path
// already listed, and a key of 0 adds the item without one. TRUE comes back even if single files
// were refused.
BOOL CContMgrDoc::AddReceivedFiles(const CString& strDirectory, const CString& strFolder) {
  CArray<CONTMGR_PD3_ENTRY, const CONTMGR_PD3_ENTRY&> entries;
  m_pLink->ListPd3InFolder(strDirectory, entries);
  for (INT_PTR i = 0; i < entries.GetSize(); i++) {
    ITEM_DESC item;
    item.strFilePath = strDirectory + "\\" + entries[i].strFileName;
    item.strFolderPath = strFolder;
    item.strShownName = entries[i].strFileName;
    item.strTitle = entries[i].strTitle;
    item.bNewRow = TRUE;
    item.bRefreshViews = TRUE;
    item.nKey = entries[i].wKey;
    AddFileToIndex(item);
  }
  return TRUE;
}

BOOL CContMgrDoc::AddNewFile(const CString& strPath, const CString& strFolder) {
  ITEM_DESC item;
  item.strFilePath = strPath;
  item.strFolderPath = strFolder;
  item.strShownName = FindFileNamePart(strPath);
  // Outside the unclassified folder the title is the file name up to its last dot: "a.b.lbl" gives
  // "a.b".
  if (strFolder != "~UnclassifiedFolder") {
    const int n = item.strShownName.ReverseFind('.');
    item.strTitle = n < 0 ? CString() : item.strShownName.Left(n);
  }
  item.date = CurrentDate();
  item.bNewRow = FALSE;
  item.bRefreshViews = FALSE;
  // Asks AddFileToIndex to pick a free key if the folder and the file allow one.
  item.nKey = -1;
  AddFileToIndex(item);
  return TRUE;
}

// Deletes rows without a path, rows whose file is gone and rows whose folder id has no registered
// path. The folder trees must be built first: with an empty id map every row with a folder id
// would look stale.
void CContMgrDoc::PurgeStaleRows(const CString& strTable) {
  if (strTable != "ContentsLibrary" && strTable != "ContentsTransfer") return;
  CWaitCursorScope wait;
  if (!m_db.SelectTable(strTable, FALSE)) return;
  const int n = m_db.GetRecordCount();
  m_db.MoveFirst();
  for (int i = 0; i < n && !m_db.IsEOF(); i++) {
    CString path;
    int id = 0;
    BOOL bStale = !ReadText(m_db, CONTENTS_COL_FILEPATH, path) || !FileExists(path);
    // An empty FOLDERID is no integer: such a row stays.
    if (!bStale && ReadInt(m_db, CONTENTS_COL_FOLDERID, id)) bStale = LookupFolderPath(id).IsEmpty();
    if (bStale) m_db.DeleteCurrent();
    m_db.MoveNext();
  }
  m_db.CloseRecordset();
}

// Compacting comes first, and if it fails no row is removed.
BOOL CContMgrDoc::PurgeAllStaleRows() {
  CWaitCursorScope wait;
  if (!m_db.CompactDatabase()) return FALSE;
  PurgeStaleRows("ContentsLibrary");
  PurgeStaleRows("ContentsTransfer");
  return TRUE;
}

void CContMgrDoc::EmptyRecycleBin() {
  if (m_db.SelectFolderContents("~DeletedContents")) {
    const int n = m_db.GetRecordCount();
    for (int i = 0; i < n; i++) {
      // Each round deletes the first row and starts again from the front. The count taken
      // beforehand limits the rounds even if a delete fails.
      m_db.MoveFirst();
      if (m_db.IsEOF()) break;
      CString shown, path;
      if (ReadText(m_db, CONTENTS_COL_VFILENAME, shown)) {
        // An undo entry for this item would refer to a row that no longer exists.
        m_undo.RemoveEntriesFor("~DeletedContents\\" + shown);
        m_undo.RemoveEmptyGroups();
      }
      // The file itself is only queued in m_pendingDeletes here, not deleted.
      if (ReadText(m_db, CONTENTS_COL_FILEPATH, path)) m_pendingDeletes.AddTail(path);
      m_db.DeleteCurrent();
    }
  }
  m_db.CloseRecordset();
  DeleteChildFolders(&m_deletedFolder, TRUE, TRUE);
  m_undo.RemoveEmptyGroups();
  // The state is read back rather than assumed, since single deletes may have failed. If the
  // folder cannot be selected it counts as having no rows.
  int left = 0;
  if (m_db.SelectFolderContents("~DeletedContents")) left = m_db.GetRecordCount();
  m_bRecycleBinEmpty = left <= 0 && m_deletedFolder.m_children.IsEmpty();
  m_db.CloseRecordset();
}

// Undo

void CContMgrDoc::Undo() {
  CWaitCursorScope wait;
  m_undo.Undo();
  // An undo can move things into or out of the recycle bin, so its state is worked out afresh.
  UpdateRecycleBinState();
}
