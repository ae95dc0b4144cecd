/*
 * Keeps an index database of registered files and works out which folders and companion program
 * the editor uses with it. A registration runs from RegisterFile through GetLibraryFolder and
 * OpenDatabase, which creates a missing index, to OpenTable, then looks for rows with FindRow and
 * fills them with WriteRow inside one transaction. The rows are reached through a single row set,
 * so its current position is shared state: methods that search or write start from wherever the
 * previous call left it. The two flags for an open database and an open row set guard these calls,
 * and database errors mostly end as a FALSE result instead of an exception.
 */
#include "editor/contents/ContentsLibrary.h"

#include <string>
#include <vector>

#include "editor/imaging/DibUtil.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/contentsschema/ContentsRecords.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "platform/wxres42/resource.h"

const char kLibraryWindowProp[] = "DaverIzevaroWindow";

namespace {

// Innermost living library. Each constructor saves the former value in m_pPrevActive and the
// destructor puts it back, so nested instances form a chain.
CContentsLibrary* g_pActive = NULL;

const char kIndexFileName[] = "library.idx";
const char kProvider[] = " Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
const int kThumbnailSide = 96;

std::wstring Wide(LPCTSTR psz) {
  if (psz == NULL || *psz == '\0') return std::wstring();
  // With length -1 the count includes the closing zero: "ab" gives n = 3, and the resize below
  // cuts the string back to 2 characters. A failed conversion (n = 0) leaves one zero character
  // and so ends as an empty string.
  int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
  std::wstring w((size_t)(n > 0 ? n : 1), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &w[0], n);
  w.resize(wcslen(w.c_str()));
  return w;
}

// The length comes from the BSTR itself, and a null BSTR, which is a valid empty one, gives an
// empty string.
CString Narrow(BSTR b) { return b != NULL ? CString((LPCWSTR)b, (int)::SysStringLen(b)) : CString(); }

std::wstring ConnectionString(LPCTSTR lpszPath) { return Wide(CString(kProvider) + lpszPath); }

// A VARIANT cleared at the end of its scope.
struct CVariantHolder {
  CVariantHolder() { ::VariantInit(&v); }
  ~CVariantHolder() { ::VariantClear(&v); }
  // A copy would share the BSTR or array with the original, and both destructors would free it.
  CVariantHolder(const CVariantHolder&) = delete;
  CVariantHolder& operator=(const CVariantHolder&) = delete;
  VARIANT v;
};

// Clears the old value first, so one VARIANT can be reused for several columns without leaking its
// BSTR. Null and empty text both become a database Null, not an empty string.
void SetText(VARIANT& v, LPCTSTR psz) {
  ::VariantClear(&v);
  if (psz == NULL || *psz == '\0') {
    v.vt = VT_NULL;
    return;
  }
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(Wide(psz).c_str());
}

// pszChars is a set of single characters, each removed wherever it occurs, not a substring to look
// for.
void RemoveChars(CString& str, LPCTSTR pszChars) {
  for (LPCTSTR p = pszChars; *p; ++p) str.Remove(*p);
}

// Local time as an OLE date: whole days since 30 December 1899 plus the fraction of the day, so
// 1.5 is noon on 31 December 1899.
double Now() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  double d = 0;
  ::SystemTimeToVariantTime(&st, &d);
  return d;
}

// EnumWindows callback; lParam points to the HWND that receives the hit. A window counts only when
// it is visible and carries the property.
BOOL CALLBACK FindLibraryWindow(HWND hWnd, LPARAM lParam) {
  if (::IsWindowVisible(hWnd) && ::GetPropA(hWnd, kLibraryWindowProp) != NULL) {
    *(HWND*)lParam = hWnd;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

// The default name of a new label: the document template's file-new name.
CString NewLabelName() {
  CString strName;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) {
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = pos != NULL ? pApp->GetNextDocTemplate(pos) : NULL;
    if (pTemplate != NULL) pTemplate->GetDocString(strName, CDocTemplate::fileNewName);
  }
  // Reached without an application, without a document template, or when the template has no such
  // name; callers rely on a name that is not empty.
  if (strName.IsEmpty()) strName = "Label";
  return strName;
}

// Appends to the arrays, so they must come in empty. Names and types are added in pairs because
// CreateTable matches them by index.
void ToArrays(const CONTENTS_TABLE_DEF& def, CStringArray& cols, CArray<long, long>& types, CStringArray& keys) {
  for (int i = 0; i < def.nColumns; ++i) {
    cols.Add(def.ppszColumns[i]);
    types.Add(def.pnTypes[i]);
  }
  for (int i = 0; i < def.nPrimaryKey; ++i) keys.Add(def.ppszPrimaryKey[i]);
}

}  // namespace

CContentsLibrary::CContentsLibrary() : m_bRecordsetOpen(FALSE), m_bDatabaseOpen(FALSE), m_pPrevActive(g_pActive) {
  FindProgram();
  g_pActive = this;
}

// The database is closed while its objects still exist; only then are the row set, the connection
// and the catalog released.
CContentsLibrary::~CContentsLibrary() {
  CloseDatabase();
  // CloseDatabase returns at once when no database is open, yet the catalog may still hold the
  // connection it got from creating a file.
  DetachCatalog();
  m_recordset.Release();
  m_connection.Release();
  m_catalog.Release();
  if (g_pActive == this) g_pActive = m_pPrevActive;
}

CContentsLibrary* CContentsLibrary::GetActive() { return g_pActive; }

// ---------------------------------------------------------------------------
// Program and folders

BOOL CContentsLibrary::FindProgram() {
  m_bRecordsetOpen = FALSE;
  m_bDatabaseOpen = FALSE;
  m_strProgramPath.Empty();
  m_strLibraryFolder.Empty();
  // Set before the first early return, because GetLibraryFolder builds its registry and folder
  // paths from it even when the program is not found.
  m_strProductKey = "Wexly Library";
  char szPath[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  // A result equal to the buffer size means the path was cut off, and a cut path would lead to the
  // wrong folder.
  if (n == 0 || n >= MAX_PATH) return FALSE;
  CString strPath = szPath;
  int nSlash = strPath.ReverseFind('\\');
  if (nSlash < 0) return FALSE;
  // The program is looked for next to the running module: "C:\App\Editor.exe" leads to
  // "C:\App\WxLib20.exe".
  strPath = strPath.Left(nSlash) + "\\" + "WxLib20.exe";
  WIN32_FIND_DATAA fd;
  HANDLE hFind = ::FindFirstFileA(strPath, &fd);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  ::FindClose(hFind);
  m_strProgramPath = strPath;
  return TRUE;
}

// The old path is dropped first, so a null, empty or missing file leaves no program set rather
// than the earlier one.
void CContentsLibrary::SetProgramPath(LPCTSTR lpszPath) {
  m_strProgramPath.Empty();
  WIN32_FIND_DATAA fd;
  HANDLE hFind = lpszPath != NULL && *lpszPath ? ::FindFirstFileA(lpszPath, &fd) : INVALID_HANDLE_VALUE;
  if (hFind == INVALID_HANDLE_VALUE) return;
  ::FindClose(hFind);
  m_strProgramPath = lpszPath;
}

// Kinds 10 and 11 map to entries 0 and 1 of m_strFolders; other kinds are ignored. A null folder
// clears the entry, and GetFolderPath then falls back to its defaults.
void CContentsLibrary::SetFolderPath(int nKind, LPCTSTR lpszFolder) {
  if (nKind == 10 || nKind == 11) m_strFolders[nKind - 10] = lpszFolder != NULL ? lpszFolder : "";
}

// A folder set through SetFolderPath wins. Otherwise kind 10 gives the default template folder,
// while kind 11 tries the linked program's folder and then a subfolder of the layout folder named
// by a string resource. Only kind 11 folders are created when missing.
CString CContentsLibrary::GetFolderPath(int nKind) const {
  if (nKind != 10 && nKind != 11) return CString();
  if (!m_strFolders[nKind - 10].IsEmpty()) {
    if (nKind == 11 && !FolderExists(m_strFolders[1])) MakeFolderPath(m_strFolders[1]);
    return m_strFolders[nKind - 10];
  }
  if (nKind == 10) return GetDefaultFolder(NF_TEMPLATES);
  CString strFolder = GetLinkedProgramFolder(NF_CONTENTSFOLDER);
  if (strFolder.IsEmpty()) {
    CString strName;
    if (!strName.LoadString(IDS_CONTENTS_FOLDER) || strName.IsEmpty()) return CString();
    strFolder = GetDefaultFolder(NF_LAYOUT) + "\\" + strName;
  }
  if (!FolderExists(strFolder)) MakeFolderPath(strFolder);
  return strFolder;
}

// Tries the override, then the "BaseFolder" registry value, then a default that depends on the
// shell version. With an override the registry key stays empty, so the registry is not read. The
// chosen folder is created when it is missing.
CString CContentsLibrary::GetLibraryFolder() const {
  CString strFolder = m_strLibraryFolderOverride;
  CString strKey = strFolder.IsEmpty() ? GetAppRegistryPath(m_strProductKey + "\\2.0", "Folder") : CString();
  if (!strKey.IsEmpty()) strFolder = RegReadString(HKEY_CURRENT_USER, strKey, "BaseFolder", "");
  if (strFolder.IsEmpty()) {
    if (GetShellVersion() >= 0x40047)
      strFolder = GetAppDataFolder(NULL, m_strProductKey + "\\2.0");
    else
      strFolder = GetDefaultFolder(NF_LAYOUT);
  }
  if (!strFolder.IsEmpty() && !FolderExists(strFolder)) MakeFolderPath(strFolder);
  return strFolder;
}

// ---------------------------------------------------------------------------
// Index database

BOOL CContentsLibrary::CreateAdoObjects() {
  // Each step runs only if the one before succeeded, so hr holds the first failure for the checks
  // below.
  HRESULT hr = m_connection.CreateInstance();
  if (SUCCEEDED(hr)) hr = m_catalog.CreateInstance();
  if (SUCCEEDED(hr)) hr = m_recordset.CreateInstance();
  if (FAILED(hr)) {
    AfxMessageBox(IDS_DB_CREATE_FAILED, MB_OK);
    // The layer is missing or broken: the library stays off for as long as
    // the editor runs.
    if (hr == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND))
      m_strProgramPath.Empty();
    return FALSE;
  }
  return TRUE;
}

// Errors are swallowed because this runs during cleanup, also from the destructor, where an
// exception must not escape.
void CContentsLibrary::DetachCatalog() {
  try {
    if (m_catalog) m_catalog.SetActiveConnection(NULL);
  } catch (const CWxDbError&) {
  }
}

// Creates the index with its tables when the file does not exist, then opens it through
// m_connection.
BOOL CContentsLibrary::OpenDatabase(LPCTSTR lpszPath) {
  if (lpszPath == NULL || *lpszPath == '\0') return FALSE;
  if (!CreateAdoObjects()) return FALSE;
  if (!FileExists(lpszPath) && !CreateDatabase(lpszPath)) return FALSE;
  return OpenDatabaseUnchecked(lpszPath);
}

// Does not look whether the file exists; that is left to OpenDatabase. The ADO objects are made
// here only if there is no connection object yet.
BOOL CContentsLibrary::OpenDatabaseUnchecked(LPCTSTR lpszPath) {
  if (!m_connection && !CreateAdoObjects()) return FALSE;
  try {
    m_connection.SetMode(adModeReadWrite | adModeShareDenyNone);
    m_connection.SetConnectionString(ConnectionString(lpszPath));
    m_connection.Open(L"", L"", L"", -1);
    m_bDatabaseOpen = TRUE;
    // The layer keeps every row set's cursor with the engine (server side).
    return TRUE;
  } catch (const CWxDbError&) {
    m_bDatabaseOpen = FALSE;
    return FALSE;
  }
}

BOOL CContentsLibrary::CreateDatabase(LPCTSTR lpszPath) {
  CStringArray cols, keys;
  CArray<long, long> types;
  ToArrays(g_tableContentsLibrary, cols, types, keys);
  if (!CreateDatabaseFile(lpszPath, g_tableContentsLibrary.pszName, cols, types, &keys)) return FALSE;
  // No connection is open at this point, so CreateTable adds these tables through the link the
  // catalog kept from creating the file.
  for (const CONTENTS_TABLE_DEF* pDef : {&g_tableContentsTransfer, &g_tableFolderLibrary, &g_tableFolderTransfer}) {
    CStringArray c, k;
    CArray<long, long> t;
    ToArrays(*pDef, c, t, k);
    CreateTable(pDef->pszName, c, t, &k, TRUE);
  }
  // The catalog lets go of the new file before OpenDatabase opens it through m_connection.
  DetachCatalog();
  return TRUE;
}

// Makes the file and its first table through the catalog alone; m_connection is not opened, so the
// database still counts as closed on success. Columns and types must have the same, nonzero
// length.
BOOL CContentsLibrary::CreateDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszTable, const CStringArray& columns,
                                          const CArray<long, long>& types, const CStringArray* pKeyColumns) {
  if (columns.GetSize() != types.GetSize() || columns.GetSize() == 0 || lpszPath == NULL || *lpszPath == '\0' ||
      lpszTable == NULL || *lpszTable == '\0')
    return FALSE;
  // CreateAdoObjects sets up the three objects anew, so a database still open through the old ones
  // is closed first.
  CloseDatabase();
  if (!CreateAdoObjects()) return FALSE;
  try {
    m_catalog.Create(ConnectionString(lpszPath));
  } catch (const CWxDbError&) {
    return FALSE;
  }
  BOOL bOk = CreateTable(lpszTable, columns, types, pKeyColumns, TRUE);
  m_bDatabaseOpen = FALSE;
  if (!bOk) {
    // A file without its first table would pass for an index later.
    DetachCatalog();
    // The catalog has to let go of the file before it can be deleted.
    m_catalog.Release();
    ::DeleteFileA(lpszPath);
  }
  return bOk;
}

BOOL CContentsLibrary::CreateTable(LPCTSTR lpszTable, const CStringArray& columns, const CArray<long, long>& types,
                                   const CStringArray* pKeyColumns, BOOL bUniqueKey) {
  if (!m_catalog || columns.GetSize() != types.GetSize()) return FALSE;
  try {
    CWxTable table;
    if (FAILED(table.CreateInstance())) return FALSE;
    // With an open database the table goes to that connection; otherwise the catalog keeps the one
    // it got when it created the file.
    if (m_bDatabaseOpen) m_catalog.SetActiveConnection(m_connection.Get());
    std::vector<CString> names, keys;
    std::vector<const char*> pNames, pKeys;
    std::vector<long> t;
    for (int i = 0; i < columns.GetSize(); ++i) {
      names.push_back(columns[i]);
      t.push_back(types[i]);
    }
    if (pKeyColumns != NULL)
      for (int i = 0; i < pKeyColumns->GetSize(); ++i) keys.push_back((*pKeyColumns)[i]);
    // The pointer arrays refer to the text held in names and keys. They are filled only after both
    // vectors are complete, and those vectors must outlive the BuildIndexTable call.
    for (const CString& s : names) pNames.push_back(s);
    for (const CString& s : keys) pKeys.push_back(s);
    BuildIndexTable(table, lpszTable, pNames.data(), t.data(), (int)pNames.size(), pKeys.empty() ? NULL : pKeys.data(),
                    (int)pKeys.size(), bUniqueKey != FALSE);
    m_catalog.AppendTable(table.Get());
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// Closing twice does no harm, and the result is TRUE even after a database error: the flags are
// reset in either case, so the next use opens everything again.
BOOL CContentsLibrary::CloseDatabase() {
  if (!m_bDatabaseOpen) return TRUE;
  CloseRecordset();
  try {
    // The row set and the catalog are cut loose from the connection before it closes.
    if (m_recordset) m_recordset.SetActiveConnection(NULL);
    DetachCatalog();
    m_connection.Close();
  } catch (const CWxDbError&) {
  }
  m_bRecordsetOpen = FALSE;
  m_bDatabaseOpen = FALSE;
  return TRUE;
}

// Replaces the row set with all rows of the table in [INDEX] order. A keyset cursor with
// optimistic locking lets rows be edited in place, as WriteRow does. On success the cursor stands
// on the first row, if there is one.
BOOL CContentsLibrary::OpenTable(LPCTSTR lpszTable) {
  if (!m_bDatabaseOpen || !m_recordset) return FALSE;
  CloseRecordset();
  try {
    CString strSql = CString("SELECT ") + "*" + " FROM [" + lpszTable + "] ORDER BY [INDEX]";
    m_recordset.Open(Wide(strSql), m_connection.Get(), adOpenKeyset, adLockOptimistic, adCmdText);
    m_bRecordsetOpen = m_recordset.GetState() != adStateClosed;
    // No filter left from an earlier use (the layer takes one only while open).
    if (m_bRecordsetOpen) m_recordset.SetFilter(L"");
  } catch (const CWxDbError&) {
    m_bRecordsetOpen = FALSE;
  }
  return m_bRecordsetOpen;
}

// The flag is cleared only once the row set is really closed; after a failure it keeps its value.
BOOL CContentsLibrary::CloseRecordset() {
  try {
    if (m_recordset && m_recordset.GetState() != adStateClosed) m_recordset.Close();
    if (m_recordset && m_recordset.GetState() != adStateClosed) return FALSE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
  m_bRecordsetOpen = FALSE;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Rows

BOOL CContentsLibrary::MoveFirst() {
  if (!m_bRecordsetOpen) return FALSE;
  return ContentsGuarded<BOOL>(FALSE, [&] {
    // Both ends at once mean an empty row set, where moving to the first row would raise an error.
    if (m_recordset.IsEOF() && m_recordset.IsBOF()) return FALSE;
    m_recordset.MoveFirst();
    return TRUE;
  });
}

BOOL CContentsLibrary::MoveNext() {
  if (!m_bRecordsetOpen) return FALSE;
  return ContentsGuarded<BOOL>(FALSE, [&] {
    if (m_recordset.IsEOF()) return FALSE;
    m_recordset.MoveNext();
    // TRUE only if a row is current after the move, so stepping off the last row gives FALSE. The
    // cast makes every return of the lambda the same type, which its deduced return type requires.
    return (BOOL)!m_recordset.IsEOF();
  });
}

BOOL CContentsLibrary::Requery() {
  if (!m_bRecordsetOpen) return FALSE;
  return ContentsGuarded<BOOL>(FALSE, [&] {
    m_recordset.Requery();
    return TRUE;
  });
}

BOOL CContentsLibrary::GetFieldValue(int nPosition, VARIANT* pValue) {
  if (!m_bDatabaseOpen || !m_bRecordsetOpen || pValue == NULL) return FALSE;
  return ContentsGetValue(m_recordset, nPosition, pValue, false);
}

BOOL CContentsLibrary::SetFieldValue(int nPosition, const VARIANT& value) {
  if (!m_bRecordsetOpen) return FALSE;
  return ContentsSetValue(m_recordset, nPosition, value);
}

// The byte array lives in the holder and is freed when the method returns, whether or not the
// field took it.
BOOL CContentsLibrary::SetFieldBytes(int nPosition, const BYTE* pBytes, DWORD nCount) {
  CVariantHolder v;
  if (!ContentsMakeBytes(pBytes, nCount, &v.v)) return FALSE;
  return SetFieldValue(nPosition, v.v);
}

BOOL CContentsLibrary::UpdateRow() {
  if (!m_bRecordsetOpen) return FALSE;
  return ContentsUpdateRow(m_recordset);
}

// Searches from the current row, not from the first, and leaves the cursor on the match. Callers
// go to the first row before a full search and step past a match before searching again. Case is
// ignored.
BOOL CContentsLibrary::FindRow(LPCTSTR lpszColumn, LPCTSTR lpszValue) {
  if (!m_bRecordsetOpen || lpszColumn == NULL || lpszValue == NULL) return FALSE;
  // The value is compared here, not put into a search criterion: a path
  // may hold the criterion's quote.
  try {
    if (m_recordset.IsEOF() || m_recordset.IsBOF()) return FALSE;
    long nColumn = m_recordset.FieldIndex(Wide(lpszColumn));
    if (nColumn < 0) return FALSE;
    for (;;) {
      // A new holder for each row frees the value read from the previous one.
      CVariantHolder v;
      m_recordset.GetValue(nColumn, &v.v);
      // A Null or non-text value never matches.
      if (v.v.vt == VT_BSTR && Narrow(v.v.bstrVal).CompareNoCase(lpszValue) == 0) return TRUE;
      m_recordset.MoveNext();
      if (m_recordset.IsEOF()) return FALSE;
    }
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Registration

CString CContentsLibrary::MakeUniqueName(LPCTSTR lpszName, int nFolderId, BOOL bStripExtension) {
  if (!m_bDatabaseOpen) return CString();
  if (!m_bRecordsetOpen && !OpenTable(g_tableContentsLibrary.pszName)) return CString();
  CString strName = lpszName != NULL ? lpszName : "";
  RemoveChars(strName, "\\");
  RemoveChars(strName, "\\'");
  // When the extension is to be stripped, a name such as ".lbl" would leave nothing, so it gets
  // the default name too.
  if (strName.IsEmpty() || (bStripExtension && strName.ReverseFind('.') == 0)) strName = NewLabelName();
  // From here p is where a number goes in: before the extension if it is kept, else at the end. If
  // "a.lbl" is taken, the next try is "a[1].lbl"; with the extension stripped it is "a", then
  // "a[1]".
  int p = strName.ReverseFind('.');
  if (bStripExtension && p > 0) {
    strName = strName.Left(p);
    p = strName.GetLength();
  } else if (p < 0) {
    p = strName.GetLength();
  }
  // The shown names already used in the folder (the folder is compared in
  // code, as a filter on the whole row set would do).
  std::vector<CString> used;
  try {
    if (!(m_recordset.IsEOF() && m_recordset.IsBOF())) {
      m_recordset.MoveFirst();
      while (!m_recordset.IsEOF()) {
        CVariantHolder folder, name;
        m_recordset.GetValue(CONTENTS_COL_FOLDERID, &folder.v);
        // The folder number is converted to a 32-bit integer first, so the comparison does not
        // depend on the numeric type the database delivers. A Null fails to convert and the row is
        // skipped.
        if (SUCCEEDED(::VariantChangeType(&folder.v, &folder.v, 0, VT_I4)) && folder.v.lVal == nFolderId) {
          m_recordset.GetValue(CONTENTS_COL_VFILENAME, &name.v);
          if (name.v.vt == VT_BSTR) used.push_back(Narrow(name.v.bstrVal));
        }
        m_recordset.MoveNext();
      }
    }
  } catch (const CWxDbError&) {
    return CString();
  }
  CString strCandidate = strName;
  // Ends at the latest after one try more than there are used names. Every candidate is built from
  // strName, so numbers do not pile up as in "a[1][2]".
  for (int n = 1;; ++n) {
    BOOL bTaken = FALSE;
    for (const CString& s : used)
      if (::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH,
                           strCandidate, -1, s, -1) == CSTR_EQUAL) {
        bTaken = TRUE;
        break;
      }
    if (!bTaken) return strCandidate;
    CString strNumber;
    strNumber.Format("[%d]", n);
    strCandidate = strName.Left(p) + strNumber + strName.Mid(p);
  }
}

// Fills the fields of the current row; saving them is left to the caller, through UpdateRow or by
// moving on. Folder, path and shown name are set only for a new row, so an existing row keeps its
// own. The first field that fails ends the work, and the caller has to roll back.
BOOL CContentsLibrary::WriteRow(LPCTSTR lpszPath, int nFolderId, LPCTSTR lpszShownName, LPCTSTR lpszTitle,
                                LPCTSTR lpszUrl, LPCTSTR lpszKeyword, double dTime, BOOL bPrinted, HBITMAP hThumbnail,
                                BOOL bNewRow) {
  CVariantHolder v;
  if (bNewRow) {
    v.v.vt = VT_I4;
    v.v.lVal = nFolderId;
    if (!SetFieldValue(CONTENTS_COL_FOLDERID, v.v)) return FALSE;
    SetText(v.v, lpszPath);
    if (!SetFieldValue(CONTENTS_COL_FILEPATH, v.v)) return FALSE;
    SetText(v.v, lpszShownName);
    if (!SetFieldValue(CONTENTS_COL_VFILENAME, v.v)) return FALSE;
  }
  const struct {
    int nColumn;
    LPCTSTR psz;
  } texts[] = {{CONTENTS_COL_TITLE, lpszTitle}, {CONTENTS_COL_URL, lpszUrl}, {CONTENTS_COL_KEYWORD, lpszKeyword}};
  for (const auto& t : texts) {
    SetText(v.v, t.psz);
    if (!SetFieldValue(t.nColumn, v.v)) return FALSE;
  }
  // Zero stands for "no time given" and is replaced by the current time, which also dates the
  // thumbnail below.
  if (dTime == 0) dTime = Now();
  ::VariantClear(&v.v);
  v.v.vt = VT_DATE;
  v.v.date = dTime;
  if (!SetFieldValue(CONTENTS_COL_TIME, v.v)) return FALSE;
  // A date, a boolean or a Null owns no memory, so the type can be overwritten without clearing
  // the VARIANT first.
  v.v.vt = VT_BOOL;
  v.v.boolVal = bPrinted ? VARIANT_TRUE : VARIANT_FALSE;
  if (!SetFieldValue(CONTENTS_COL_PRINTED, v.v)) return FALSE;
  v.v.vt = VT_NULL;
  if (!SetFieldValue(CONTENTS_COL_RESERVED, v.v)) return FALSE;
  if (hThumbnail != NULL) {
    HBITMAP hSmall = NULL;
    MakeThumbnail(NULL, &hSmall, hThumbnail, kThumbnailSide);
    DWORD cb = 0;
    BYTE* pBmp = hSmall != NULL ? BitmapToDib(hSmall, &cb) : NULL;
    // BitmapToDib has made its own bytes by now, so the small bitmap is freed before any return.
    if (hSmall != NULL) ::DeleteObject(hSmall);
    if (pBmp == NULL) return FALSE;
    BOOL bOk = SetFieldBytes(CONTENTS_COL_BITMAP, pBmp, cb);
    DibFree(pBmp);
    if (!bOk) return FALSE;
    v.v.vt = VT_DATE;
    v.v.date = dTime;
    if (!SetFieldValue(CONTENTS_COL_THUMBNAILTIME, v.v)) {
      // The closed row set clears m_bRecordsetOpen, so RegisterFile does not query it again after
      // its rollback.
      CloseRecordset();
      return FALSE;
    }
  }
  return TRUE;
}

// Scales the source into a square of nSide, keeping its proportions and centring it on the window
// colour. The caller owns *phDest and must delete it; it can be set even when the result is FALSE,
// as when only the stretching failed.
BOOL CContentsLibrary::MakeThumbnail(HDC hDC, HBITMAP* phDest, HBITMAP hSource, int nSide) {
  if (phDest == NULL) return FALSE;
  *phDest = NULL;
  BITMAP bm = {};
  if (hSource == NULL || ::GetObjectA(hSource, sizeof(bm), &bm) == 0) return FALSE;
  // A screen context is fetched only when none was passed in, and only that one is released at the
  // end.
  HDC hScreen = hDC == NULL ? ::GetDC(NULL) : NULL;
  HDC hRef = hDC != NULL ? hDC : hScreen;
  HDC hSrc = ::CreateCompatibleDC(hRef);
  HDC hDst = ::CreateCompatibleDC(hRef);
  HGDIOBJ hOldSrc = ::SelectObject(hSrc, hSource);
  // Compatible with the memory context holding the source: a monochrome
  // source makes a monochrome thumbnail.
  HBITMAP hDest = ::CreateCompatibleBitmap(hSrc, nSide, nSide);
  BOOL bOk = FALSE;
  if (hDest != NULL) {
    HGDIOBJ hOldDst = ::SelectObject(hDst, hDest);
    RECT rc = {0, 0, nSide, nSide};
    HBRUSH hBrush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(hDst, &rc, hBrush);
    ::DeleteObject(hBrush);
    int w = bm.bmWidth, h = bm.bmHeight;
    if (w > 0 && h > 0) {
      int x, y, cx, cy;
      // The longer side fills the square. For 200 x 100 and a side of 96, cx = 96, cy = 100 * 96 /
      // 200 = 48 and y = (96 - 48) / 2 = 24. The LONGLONG keeps the product from overflowing.
      if (w > h) {
        cx = nSide;
        cy = (int)((LONGLONG)h * nSide / w);
        x = 0;
        y = (nSide - cy) / 2;
      } else {
        cy = nSide;
        cx = (int)((LONGLONG)w * nSide / h);
        x = (nSide - cx) / 2;
        y = 0;
      }
      ::SetStretchBltMode(hDst, COLORONCOLOR);
      bOk = ::StretchBlt(hDst, x, y, cx, cy, hSrc, 0, 0, w, h, SRCCOPY);
    }
    ::SelectObject(hDst, hOldDst);
  }
  ::SelectObject(hSrc, hOldSrc);
  ::DeleteDC(hSrc);
  ::DeleteDC(hDst);
  if (hScreen != NULL) ::ReleaseDC(NULL, hScreen);
  *phDest = hDest;
  return bOk;
}

// Updates the rows that already hold the path, or adds one when none of them is registered in a
// folder. All changes lie in one transaction, so a failure leaves the index as it was.
BOOL CContentsLibrary::RegisterFile(CONTENTS_REGISTRATION record) {
  if (record.strPath.IsEmpty() || !PathExists(record.strPath) || FolderExists(record.strPath)) return FALSE;
  CString strFolder = GetLibraryFolder();
  // The library folder can change between calls; an index open from the former folder is closed so
  // that the right one is opened below.
  if (m_bDatabaseOpen && m_strLibraryFolder.Compare(strFolder) != 0) CloseDatabase();
  if (!m_bDatabaseOpen) {
    m_strLibraryFolder = strFolder;
    if (!OpenDatabase(strFolder + "\\" + kIndexFileName)) {
      CString strMessage;
      AfxFormatString1(strMessage, IDS_CONTENTS_OPEN_FAILED, kIndexFileName);
      AfxMessageBox(strMessage, MB_OK);
      return FALSE;
    }
  }
  if (!m_bRecordsetOpen && !OpenTable(g_tableContentsLibrary.pszName)) return FALSE;

  CString strShownName = record.strShownName;
  RemoveChars(strShownName, "\\");
  RemoveChars(strShownName, "'");
  if (strShownName.IsEmpty()) {
    // Only a name derived from the file goes through MakeUniqueName; one passed in is used once
    // its backslashes and quotes are gone.
    strShownName = MakeUniqueName(GetFileNamePart(record.strPath), record.nFolderId, TRUE);
    if (strShownName.IsEmpty()) return FALSE;
  }

  // MakeUniqueName may have left the cursor at the end. The rows are read afresh and the search
  // starts at the first; an empty table is no error, so the result of MoveFirst is not checked.
  if (!Requery()) return FALSE;
  MoveFirst();
  try {
    m_connection.BeginTrans();
  } catch (const CWxDbError&) {
    return FALSE;
  }
  BOOL bOk = TRUE;
  BOOL bRegistered = FALSE;
  // Several rows may hold the same path, and each is updated. Rows marked
  // CONTENTS_FOLDER_NOT_REGISTERED do not count as registered, so a new row is still added if
  // there are no others.
  while (bOk && FindRow("FILEPATH", record.strPath)) {
    CVariantHolder folder, time;
    GetFieldValue(CONTENTS_COL_FOLDERID, &folder.v);
    if ((folder.v.vt == VT_I4 && folder.v.lVal != CONTENTS_FOLDER_NOT_REGISTERED) ||
        (folder.v.vt == VT_INT && folder.v.intVal != CONTENTS_FOLDER_NOT_REGISTERED))
      bRegistered = TRUE;
    GetFieldValue(CONTENTS_COL_TIME, &time.v);
    // An existing row keeps its stored time; the time of the record serves only when the row has
    // none.
    double dTime = time.v.vt == VT_DATE ? time.v.date : record.dTime;
    bOk = WriteRow(record.strPath, record.nFolderId, strShownName, "", "", "", dTime, FALSE, record.hBitmap, FALSE);
    if (!bOk) break;
    // Moving on writes the row's change (within the transaction).
    try {
      // Without this step FindRow would hit the same row again and the loop would not end.
      m_recordset.MoveNext();
      if (m_recordset.IsEOF()) break;
    } catch (const CWxDbError&) {
      bOk = FALSE;
    }
  }
  if (bOk) {
    MoveFirst();
    if (!bRegistered) {
      try {
        m_recordset.AddNew();
      } catch (const CWxDbError&) {
        bOk = FALSE;
      }
      if (bOk)
        bOk = WriteRow(record.strPath, record.nFolderId, strShownName, "", "", "", record.dTime, FALSE, record.hBitmap,
                       TRUE);
    }
  }
  // Saves the row pending from AddNew before the commit, so that a failure here still rolls
  // everything back.
  if (bOk) bOk = m_bRecordsetOpen && UpdateRow();
  try {
    if (bOk)
      m_connection.CommitTrans();
    else
      m_connection.RollbackTrans();
  } catch (const CWxDbError&) {
    bOk = FALSE;
  }
  // The row set may still hold the changes of a rolled-back registration.
  if (!bOk && m_bRecordsetOpen) Requery();
  return bOk;
}

BOOL CContentsLibrary::RegisterFile(LPCTSTR lpszPath, int nFolderId, LPCTSTR lpszShownName, LPCTSTR lpszSubject,
                                    LPCTSTR lpszText, LPCTSTR lpszKeywords, const SYSTEMTIME* pDate, BOOL bPrinted,
                                    HBITMAP hThumbnail) {
  CONTENTS_REGISTRATION r;
  r.strPath = lpszPath != NULL ? lpszPath : "";
  r.nFolderId = nFolderId;
  r.strShownName = lpszShownName != NULL ? lpszShownName : "";
  r.strTitle = lpszSubject != NULL ? lpszSubject : "";
  r.strUrl = lpszText != NULL ? lpszText : "";
  r.strKeyword = lpszKeywords != NULL ? lpszKeywords : "";
  r.dTime = 0;
  SYSTEMTIME zero = {};
  // A missing or all-zero date leaves dTime at 0, which WriteRow turns into the current time. The
  // cast only drops const for the API's parameter type.
  if (pDate != NULL && memcmp(pDate, &zero, sizeof(zero)) != 0) ::SystemTimeToVariantTime((SYSTEMTIME*)pDate, &r.dTime);
  r.bPrinted = bPrinted;
  r.hBitmap = hThumbnail;
  return RegisterFile(r);
}

BOOL CContentsLibrary::IsFileRegistered(LPCTSTR lpszPath) {
  if (lpszPath == NULL) return FALSE;
  // Opens the index on demand, creating it when missing, and leaves it open for later calls.
  if (!m_bDatabaseOpen && !OpenDatabase(GetLibraryFolder() + "\\" + kIndexFileName)) return FALSE;
  if (m_bRecordsetOpen) {
    // FindRow searches from the current row, so an open row set goes back to its start; a newly
    // opened table is already there.
    MoveFirst();
  } else if (!OpenTable(g_tableContentsLibrary.pszName)) {
    return FALSE;
  }
  return FindRow("FILEPATH", lpszPath);
}

void CContentsLibrary::NotifyLibraryChanged() const {
  HWND hWnd = NULL;
  ::EnumWindows(FindLibraryWindow, (LPARAM)&hWnd);
  // Posted, not sent, so the editor does not wait for the library window to handle it. Without
  // such a window nothing happens.
  if (hWnd != NULL) ::PostMessageA(hWnd, WM_WX_LIBRARYCHANGED, 0, 0);
}
