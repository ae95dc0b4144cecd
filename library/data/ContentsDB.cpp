// CContentsDB: files, tables, opening, daily copy, compaction and the cache.
// Every layer call runs inside a handler of its errors: a caught error gives
// the operation's failure value and is shown nowhere.
#include "library/data/ContentsDB.h"
#include "library/data/ContentsText.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

namespace {

// The file path is appended straight after "Data Source=", so the path ends the string and further
// properties can follow it after a semicolon, as CompactDatabase does for its target.
const char kProvider[] = " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";

// The reentrant lock with the depth each thread holds.
struct CDatabaseLock {
  // Built once, on the first DbLock call, and shared by the whole process. The owner and depth are
  // written only by the thread inside the critical section.
  CDatabaseLock() { ::InitializeCriticalSection(&cs); }
  CRITICAL_SECTION cs;
  DWORD owner = 0;
  int depth = 0;
};

CDatabaseLock& DbLock() {
  static CDatabaseLock s_lock;
  return s_lock;
}

// Shell file operation (copy or move) with flags 0x214: silent, no
// confirmation, no confirmation to make folders.
BOOL ShellFileOp(UINT func, const CString& from, const CString& to) {
  // Both lists end in two zero characters.
  std::string src(from.GetString(), (size_t)from.GetLength());
  src.append(2, '\0');
  std::string dst(to.GetString(), (size_t)to.GetLength());
  dst.append(2, '\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = func;
  op.pFrom = src.c_str();
  op.pTo = dst.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  // A zero result alone is not enough: the operation can return zero and still have had a part
  // aborted, so both are tested.
  return ::SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

// Owns the path it is given, a _strdup block that it frees at the end. It works from the path
// alone and touches no CContentsDB object, so the object may be gone before the copy ends.
DWORD WINAPI DailyCopyThread(LPVOID pv) {
  char* pszPath = static_cast<char*>(pv);
  const CString src = pszPath;
  const CString dst = CContentsDB::MakeDailyCopyName(src);
  if (ShellFileOp(FO_COPY, src, dst)) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    // For an index that is not hidden, the copy is made hidden and given the index's own times.
    // The copy of a hidden index is left as the shell made it.
    if (::GetFileAttributesExA(src, GetFileExInfoStandard, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) {
      ::SetFileAttributesA(dst, info.dwFileAttributes | FILE_ATTRIBUTE_HIDDEN);
      HANDLE h = ::CreateFileA(dst, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
      if (h != INVALID_HANDLE_VALUE) {
        ::SetFileTime(h, &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime);
        ::CloseHandle(h);
      }
    }
  }
  free(pszPath);
  return 0;
}

// Local time as a DATE, which counts in days: 1.0 is 24 hours and 0.5 is 12.
DATE Now() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  DATE d = 0;
  ::SystemTimeToVariantTime(&st, &d);
  return d;
}

}  // namespace

// Waits while another thread holds the lock. The holder may lock again, and each call needs its
// own unlock: after two locks the depth is 2, and other threads get in only after the second
// unlock.
void LockContentsDatabase() {
  CDatabaseLock& l = DbLock();
  ::EnterCriticalSection(&l.cs);
  l.owner = ::GetCurrentThreadId();
  ++l.depth;
}

void UnlockContentsDatabase() {
  CDatabaseLock& l = DbLock();
  if (l.owner != ::GetCurrentThreadId() || l.depth <= 0) return;  // only the holder releases
  // The owner is cleared while the critical section is still held. Once it is left, another thread
  // may enter and write its own id, which a later clearing would wipe out.
  if (--l.depth == 0) l.owner = 0;
  ::LeaveCriticalSection(&l.cs);
}

// Gives the calling thread's own depth: 0 means that this thread does not hold the lock, though
// another may.
int GetContentsDatabaseLockDepth() {
  CDatabaseLock& l = DbLock();
  return l.owner == ::GetCurrentThreadId() ? l.depth : 0;
}

CString MakeIndexConnectionString(const CString& strPath) { return CString(kProvider) + strPath; }

// A last copy time of 0 makes the daily copy due at the first OpenIndex of each new object, since
// the time is kept in the object only.
CContentsDB::CContentsDB()
    : m_dLastDailyCopy(0),
      m_bDatabaseOpen(FALSE),
      m_bRecordsetOpen(FALSE),
      m_hImgImport(NULL),
      m_pFolders(NULL),
      m_bHoldsLock(FALSE),
      m_nQueries(0),
      m_pfnImgIsAvailable(NULL),
      m_pfnImgFromFile(NULL),
      m_pfnImgFree(NULL) {}

// A lock still marked as held is given back here. UnlockContentsDatabase acts only on the thread
// that took it, so such an object has to be destroyed on that thread.
CContentsDB::~CContentsDB() {
  if (m_hImgImport) ::FreeLibrary(m_hImgImport);
  if (m_bHoldsLock) UnlockContentsDatabase();
  // The references release the record set, catalog and connection.
}

// Both open flags are cleared first, so a failure leaves the object marked as closed. Unlike the
// caught layer errors, this failure is shown to the user.
BOOL CContentsDB::CreateInstances() {
  m_bDatabaseOpen = FALSE;
  m_bRecordsetOpen = FALSE;
  m_connection.Release();
  if (FAILED(m_connection.CreateInstance()) || FAILED(m_catalog.CreateInstance()) ||
      FAILED(m_recordset.CreateInstance())) {
    AfxMessageBox(IDS_LIB_DB_OBJECTS);
    return FALSE;
  }
  return TRUE;
}

BOOL CContentsDB::OpenDatabase(const CString& strPath, BOOL bReadOnly) {
  if (!CreateInstances()) return FALSE;
  try {
    m_connection.SetConnectionString(ContentsWide(MakeIndexConnectionString(strPath)));
    m_connection.SetMode(bReadOnly ? (adModeRead | adModeShareDenyNone) : (adModeReadWrite | adModeShareDenyNone));
    m_connection.Open(L"", L"", L"", adConnectUnspecified);
    m_bDatabaseOpen = TRUE;
    // Set only after a successful open and kept by CloseDatabase, which lets CompactDatabase close
    // the file, replace it and open it again by this path.
    m_strDatabasePath = strPath;
    // Record sets of the layer always keep their cursor with the engine
    // (server side).
    return TRUE;
  } catch (const CWxDbError&) {
    m_bDatabaseOpen = FALSE;
    return FALSE;
  }
}

// Detaches the record set and the catalog before closing their shared connection. With the open
// flag clear it returns at once and detaches nothing, so code that has just made a file through
// the catalog must detach the catalog itself. After an error the object still counts as closed.
BOOL CContentsDB::CloseDatabase() {
  if (!m_bDatabaseOpen) return TRUE;
  CloseRecordset();
  try {
    if (m_recordset) m_recordset.SetActiveConnection(NULL);
    if (m_catalog) m_catalog.SetActiveConnection(NULL);
    m_connection.Close();
  } catch (const CWxDbError&) {
    m_bDatabaseOpen = FALSE;
    return FALSE;
  }
  m_bDatabaseOpen = FALSE;
  return TRUE;
}

BOOL CContentsDB::Close() {
  CloseRecordset();
  return CloseDatabase();
}

BOOL CContentsDB::OpenReadOnly(const CString& strPath) {
  CloseRecordset();
  CloseDatabase();
  return OpenDatabase(strPath, TRUE);
}

// Names and types are parallel arrays: types[i] belongs to columns[i], so unequal or zero counts
// are refused. The key list may be NULL or empty, which gives a table without a primary key. With
// no database open, the catalog keeps the connection it already has, as it must right after
// CreateDatabase has made the file.
BOOL CContentsDB::CreateTable(const CString& strTable, const CStringArray& columns, const CArray<long, long>& types,
                              const CStringArray* pPrimaryKey, BOOL bUniqueKey) {
  if (columns.GetSize() != types.GetSize() || columns.GetSize() == 0 || !m_catalog) return FALSE;
  try {
    CWxTable table;
    if (FAILED(table.CreateInstance())) return FALSE;
    if (m_bDatabaseOpen) {
      // A catalog without a connection gets this object's connection.
      m_catalog.SetActiveConnection(m_connection.Get());
    }
    std::vector<std::string> names, keys;
    std::vector<const char*> pNames, pKeys;
    std::vector<long> t;
    for (int i = 0; i < columns.GetSize(); ++i) {
      names.push_back(columns[i].GetString());
      t.push_back(types[i]);
    }
    if (pPrimaryKey)
      for (int i = 0; i < pPrimaryKey->GetSize(); ++i) keys.push_back((*pPrimaryKey)[i].GetString());
    // The pointers are taken only once both string lists are complete: a growing vector moves its
    // strings, and pointers taken earlier could then dangle.
    for (auto& s : names) pNames.push_back(s.c_str());
    for (auto& s : keys) pKeys.push_back(s.c_str());
    BuildIndexTable(table, strTable, pNames.data(), t.data(), (int)pNames.size(), pKeys.empty() ? NULL : pKeys.data(),
                    (int)pKeys.size(), bUniqueKey != FALSE);
    m_catalog.AppendTable(table.Get());
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

namespace {

// Appends to the arrays without emptying them, so the caller passes empty ones.
void ToArrays(const CONTENTS_TABLE_DEF& def, CStringArray& cols, CArray<long, long>& types, CStringArray& keys) {
  for (int i = 0; i < def.nColumns; ++i) {
    cols.Add(def.ppszColumns[i]);
    types.Add(def.pnTypes[i]);
  }
  for (int i = 0; i < def.nPrimaryKey; ++i) keys.Add(def.ppszPrimaryKey[i]);
}

}  // namespace

// Declares locals and returns, so it has to be the whole body of a function.
#define WX_CREATE_TABLE_FROM(def)   \
  CStringArray cols, keys;          \
  CArray<long, long> types;         \
  ToArrays(def, cols, types, keys); \
  return CreateTable(def.pszName, cols, types, &keys, TRUE)

BOOL CContentsDB::CreateContentsLibraryTable() { WX_CREATE_TABLE_FROM(g_tableContentsLibrary); }
BOOL CContentsDB::CreateContentsTransferTable() { WX_CREATE_TABLE_FROM(g_tableContentsTransfer); }
BOOL CContentsDB::CreateFolderLibraryTable() { WX_CREATE_TABLE_FROM(g_tableFolderLibrary); }
BOOL CContentsDB::CreateFolderTransferTable() { WX_CREATE_TABLE_FROM(g_tableFolderTransfer); }

// A table exists if it can be selected, so any failure to select counts as missing. The object's
// record set is used for the test and closed after it, so no caller may be in the middle of
// reading one.
BOOL CContentsDB::TableExists(const CString& strTable) {
  if (!SelectTable(strTable, FALSE)) return FALSE;
  CloseRecordset();
  return TRUE;
}

BOOL CContentsDB::CreateDatabase(const CString& strPath, const CString& strTable, const CStringArray& columns,
                                 const CArray<long, long>& types, const CStringArray* pPrimaryKey) {
  if (columns.GetSize() != types.GetSize() || columns.GetSize() == 0 || strPath.IsEmpty() || strTable.IsEmpty())
    return FALSE;
  CloseDatabase();
  if (!CreateInstances()) return FALSE;
  try {
    m_catalog.Create(ContentsWide(MakeIndexConnectionString(strPath)));
  } catch (const CWxDbError&) {
    return FALSE;
  }
  const BOOL ok = CreateTable(strTable, columns, types, pPrimaryKey, TRUE);
  m_bDatabaseOpen = FALSE;  // the new file is reached through the catalog only
  if (!ok) {
    // A half-made file would pass for an index at the next opening.
    try {
      m_catalog.SetActiveConnection(NULL);
    } catch (const CWxDbError&) {
    }
    // The catalog is detached and released before the delete, because a file it still held open
    // could not be removed.
    m_catalog.Release();
    ::DeleteFileA(strPath);
  }
  return ok;
}

BOOL CContentsDB::CreateIndexFile(const CString& strPath) {
  CStringArray cols, keys;
  CArray<long, long> types;
  ToArrays(g_tableContentsLibrary, cols, types, keys);
  return CreateDatabase(strPath, g_tableContentsLibrary.pszName, cols, types, &keys);
}

BOOL CContentsDB::RecreateIndex(const CString& strPath) {
  if (!CreateIndexFile(strPath)) return FALSE;
  CloseRecordset();
  try {
    // CreateIndexFile leaves the open flag clear, so the CloseDatabase below would not detach the
    // catalog. It is done here, before the file is opened again through a normal connection.
    if (m_catalog) m_catalog.SetActiveConnection(NULL);
  } catch (const CWxDbError&) {
  }
  CloseDatabase();
  return OpenDatabase(strPath, FALSE);
}

// Makes the index if it is missing, opens it, checks it, offers the import and starts the daily
// copy. The base folder is stored even when opening fails, the index path only on success.
BOOL CContentsDB::OpenIndex(const CString& strBaseFolder) {
  m_strBaseFolder = strBaseFolder;
  CString name;
  name.LoadString(IDS_LIB_INDEX_NAME);
  if (name.IsEmpty()) return FALSE;
  const CString path = strBaseFolder + "\\" + name;
  if (!FileExists(path)) {
    CreateDirectoryPath(strBaseFolder);
    if (!CreateIndexFile(path)) return FALSE;
    CloseRecordset();
    try {
      if (m_catalog) m_catalog.SetActiveConnection(NULL);
    } catch (const CWxDbError&) {
    }
    CloseDatabase();
  }
  if (!OpenDatabase(path, FALSE)) return FALSE;
  // A file that opens but is no index (damaged or foreign) is refused
  // unchanged.
  if (!TableExists(g_tableContentsLibrary.pszName)) {
    CloseDatabase();
    return FALSE;
  }
  CWinApp* pApp = AfxGetApp();
  CString entry;
  entry.Format("NoMsg%d", IDS_LIB_IMPORT_OLD);
  // The older program's base folder is by default the one this library
  // keeps its own index in: that index is no older one to import.
  const CString legacy = GetLegacyBaseFolder() + "\\library.idx";
  if (pApp && pApp->GetProfileInt("Settings", entry, 0) == 0 && FileExists(legacy) && !IsSamePath(legacy, path)) {
    const int answer = AfxMessageBox(IDS_LIB_IMPORT_OLD, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) ImportOldContents();
    // Yes and No are remembered and end the question for good. Cancel stores nothing, so the next
    // opening asks again.
    if (answer == IDYES || answer == IDNO) pApp->WriteProfileInt("Settings", entry, 1);
  }
  // The daily copy would replace the last one with this index: a damaged
  // index is refused first (the library then shows its message), and the
  // copy of a sound day stays for the user to go back to. Only then, so
  // that other openings do not read the whole file.
  if (Now() > m_dLastDailyCopy + 1.0 && !IsIndexSound()) {
    CloseDatabase();
    return FALSE;
  }
  StartDailyCopy(path);
  m_strIndexPath = path;
  return TRUE;
}

BOOL CContentsDB::IsIndexSound() {
  if (!m_connection) return FALSE;
  try {
    // SQLite's quick check gives a single row "ok" for a sound file and otherwise describes
    // problems, here at most one. No row or a layer error also counts as unsound.
    CWxRecordset rs = m_connection.Execute(L"SELECT * FROM pragma_quick_check(1)", NULL, adCmdText);
    if (rs.IsEOF()) return FALSE;
    return rs.GetText(0) == L"ok";
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

void CContentsDB::StartDailyCopy(const CString& strIndexPath) {
  const DATE now = Now();
  // The same one-day test as in OpenIndex, where it decides on the soundness check; the two must
  // stay alike. After a copy at 45000.5, a call at 45001.25 does nothing and one at 45001.75
  // copies.
  if (!(now > m_dLastDailyCopy + 1.0)) return;
  // The thread may outlive the caller's string, so it gets its own copy and frees it. Only when no
  // thread starts is it freed here.
  char* pszCopy = _strdup(strIndexPath);
  if (!pszCopy) return;
  HANDLE h = ::CreateThread(NULL, 0, DailyCopyThread, pszCopy, 0, NULL);
  if (!h) {
    free(pszCopy);
    return;
  }
  ::CloseHandle(h);  // detached
  // Records that a copy was started, not that it succeeded. If the thread cannot be created the
  // time stays as it was, and the next call tries again.
  m_dLastDailyCopy = now;
}

// "library.idx" becomes "library0.idx". A dot before the last backslash belongs to a folder, so
// "C:\a.b\library" becomes "C:\a.b\library0".
CString CContentsDB::MakeDailyCopyName(const CString& strPath) {
  CString dst = strPath;
  const int dot = dst.ReverseFind('.');
  const int sep = dst.ReverseFind('\\');
  if (dot > sep && dot >= 0)
    dst.Insert(dot, '0');
  else
    dst += '0';
  return dst;
}

// Puts the first number whose name is free before the extension, counting from 1 in base 32:
// "library1.idx", then "library2.idx". It never starts with 0, so it cannot pick the daily copy's
// name. The name is not reserved, only free at the moment of the test.
CString CContentsDB::MakeCompactName(const CString& strPath) {
  const int dot = strPath.ReverseFind('.');
  const int sep = strPath.ReverseFind('\\');
  const int at = (dot > sep && dot >= 0) ? dot : strPath.GetLength();
  for (unsigned n = 1;; ++n) {
    char digits[16];
    int len = 0;
    // Digits come out lowest first and are reversed below: 32 gives '0' then '1', which becomes
    // "10".
    for (unsigned v = n; v; v /= 32) digits[len++] = "0123456789abcdefghijklmnopqrstuv"[v % 32];
    CString num;
    while (len > 0) num += digits[--len];
    CString candidate = strPath.Left(at) + num + strPath.Mid(at);
    if (!FileExists(candidate)) return candidate;
  }
}

BOOL CContentsDB::CompactDatabase() {
  if (m_strDatabasePath.IsEmpty() || !CloseDatabase()) return FALSE;
  const CString temp = MakeCompactName(m_strDatabasePath);
  try {
    CWxJetEngine engine;
    if (FAILED(engine.CreateInstance())) return FALSE;
    // The compacted data goes to a separate file, so an error here leaves the index as it was,
    // though closed.
    engine.CompactDatabase(ContentsWide(MakeIndexConnectionString(m_strDatabasePath)),
                           ContentsWide(MakeIndexConnectionString(temp) + ";Jet OLEDB:Engine Type=5"));
  } catch (const CWxDbError&) {
    ::DeleteFileA(temp);
    return FALSE;
  }
  if (!ShellFileOp(FO_MOVE, temp, m_strDatabasePath)) return FALSE;
  return OpenDatabase(m_strDatabasePath, FALSE);
}

BOOL CContentsDB::RefreshCache() {
  if (!m_connection) return FALSE;
  try {
    CWxJetEngine engine;
    if (FAILED(engine.CreateInstance())) return FALSE;
    engine.RefreshCache(m_connection.Get());
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// No transaction state is kept in the object, so after TRUE the caller must end the transaction
// with CommitTrans or RollbackTrans.
BOOL CContentsDB::BeginTrans() {
  try {
    m_connection.BeginTrans();
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

BOOL CContentsDB::CommitTrans() {
  try {
    m_connection.CommitTrans();
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// Undoes changes in the database only; the fields of this object keep their values.
BOOL CContentsDB::RollbackTrans() {
  try {
    m_connection.RollbackTrans();
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}
