// CContentsDB: selections, navigation, columns, searches, unique names,
// storage keys and file blobs of the shared record set.
#include <string>
#include <vector>

#include "library/data/ContentsDB.h"
#include "library/data/ContentsText.h"
#include "platform/contentsschema/ContentsRecords.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/ItemNames.h"
#include "platform/wxlibres/resource.h"

namespace {

// The pointer itself is kept, not a copy of the structure, so the registered structure must
// outlive its use here. While it is NULL, CopyCurrentRowToFolder works with kind 0, no key and the
// 15-byte limit.
const CONTENTS_CONVERTER_SERVICES* g_pConverter = NULL;

// The brackets are needed because INDEX is a reserved word in Jet SQL. The order column matters to
// the callers: FindFreeStorageKey can find a gap only because its rows come sorted by TRANSATR.
CString SelectStatement(const CString& strTable, LPCTSTR lpszOrder) {
  return CString("SELECT ") + "*" + " FROM [" + strTable + "] ORDER BY [" + lpszOrder + "]";
}

// Kinds outside 1-4, 7 and 8 have no table; the empty name makes SelectFolderContents fail.
CString TableForKind(int nKind) {
  if (nKind >= 1 && nKind <= 4) return "ContentsLibrary";
  if (nKind == 7 || nKind == 8) return "ContentsTransfer";
  return CString();
}

// Cuts a text to at most nMax bytes, never inside a double-byte character.
CString CutBytes(const CString& s, int nMax) {
  if (s.GetLength() <= nMax) return s;
  LPCTSTR start = s;
  LPCTSTR p = start;
  while (*p) {
    LPCTSTR next = ::CharNextA(p);
    // With nMax 15, a double-byte character that starts at offset 14 would end at 16, so it is
    // dropped whole and the result has 14 bytes.
    if (next - start > nMax) break;
    p = next;
  }
  return CString(start, (int)(p - start));
}

}  // namespace

void SetContentsConverterServices(const CONTENTS_CONVERTER_SERVICES* pServices) { g_pConverter = pServices; }

// CompareStringA returns 0 when it fails, which counts as "not equal" here.
BOOL ContentsNamesEqual(LPCTSTR lpsz1, LPCTSTR lpsz2) {
  return ::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH, lpsz1, -1,
                          lpsz2, -1) == CSTR_EQUAL;
}

// On success the object keeps one lock level until CloseRecordset gives it back; the failing exits
// release the level taken at the top. The selected folder stays empty here, and
// SelectFolderContents fills it in after its filter is set.
BOOL CContentsDB::SelectTable(const CString& strTable, BOOL bBatch) {
  LockContentsDatabase();
  if (!m_bDatabaseOpen) {
    UnlockContentsDatabase();
    return FALSE;
  }
  // The level taken above becomes the selection's own level; the previous
  // selection gives back its level here.
  CloseRecordset();
  try {
    m_strSelectedFolder.Empty();
    const long mode = m_connection.GetMode();
    // A connection opened without write mode gets a read-only record set whatever bBatch says.
    // Otherwise bBatch chooses between changes collected for a batch and changes written row by
    // row.
    const long lock = !(mode & adModeWrite) ? adLockReadOnly : bBatch ? adLockBatchOptimistic : adLockOptimistic;
    // Counted before the open, so a selection that fails is included.
    ++m_nQueries;
    m_recordset.Open(ContentsWide(SelectStatement(strTable, "INDEX")), m_connection.Get(), adOpenKeyset, lock,
                     adCmdText);
    if (m_recordset.GetState() == adStateOpen) {
      // The layer keeps no filter on a closed record set: the new one starts
      // without any.
      m_recordset.SetFilter(L"");
      m_bRecordsetOpen = TRUE;
      m_bHoldsLock = TRUE;
      return TRUE;
    }
  } catch (const CWxDbError&) {
  }
  m_bRecordsetOpen = FALSE;
  UnlockContentsDatabase();
  return FALSE;
}

// May be called repeatedly: m_bHoldsLock lets the selection's level go back once. If the record
// set still reports itself open after Close, the level is kept. The depth test keeps a thread that
// holds no level from releasing one. The result is TRUE in all cases.
BOOL CContentsDB::CloseRecordset() {
  m_strSelectedFolder.Empty();
  try {
    if (m_recordset && m_recordset.GetState() == adStateOpen) {
      m_recordset.Close();
      m_bRecordsetOpen = m_recordset.GetState() == adStateOpen;
    }
  } catch (const CWxDbError&) {
    m_bRecordsetOpen = FALSE;
  }
  if (m_bHoldsLock && !m_bRecordsetOpen && GetContentsDatabaseLockDepth() > 0) {
    m_bHoldsLock = FALSE;
    UnlockContentsDatabase();
  }
  return TRUE;
}

// Opens the index in the base folder for writing, so a selection can be made before anyone has
// opened the database.
BOOL CContentsDB::OpenDefaultDatabase() {
  CString name;
  name.LoadString(IDS_LIB_INDEX_NAME);
  return OpenDatabase(m_strBaseFolder + "\\" + name, FALSE);
}

BOOL CContentsDB::SelectFolderContents(const CString& strFolderPath, BOOL bBatch) {
  // Same folder and still open: the rows are reused without a new query and only the position goes
  // back to the first one. bBatch has no effect on this path, as the lock type was fixed when the
  // record set was opened.
  if (!m_strSelectedFolder.IsEmpty() && strFolderPath == m_strSelectedFolder && m_bRecordsetOpen) {
    if (GetRecordCount() > 0) MoveFirst();
    return TRUE;
  }
  if (m_bDatabaseOpen) CloseRecordset();
  CONTENTS_FOLDER_INFO info = {};
  if (!m_pFolders || !m_pFolders->FindFolder(strFolderPath, &info)) return FALSE;
  try {
    CString filter;
    // Folder 12 gives "[FOLDERID] = '12'". The record set is opened on the whole table and this
    // filter narrows it to the folder.
    filter.Format("[%s] = '%d'", "FOLDERID", info.nFolderId);
    if (!m_bDatabaseOpen && !OpenDefaultDatabase()) return FALSE;
    if (!m_bRecordsetOpen) {
      const CString table = TableForKind(info.nKind);
      if (table.IsEmpty() || !SelectTable(table, bBatch)) return FALSE;
    }
    m_recordset.SetFilter(ContentsWide(filter));
    // Remembered only after the filter is in place, because the shortcut at the top takes this
    // path as proof that the rows belong to the folder.
    m_strSelectedFolder = strFolderPath;
    return TRUE;
  } catch (const CWxDbError&) {
    m_strSelectedFolder.Empty();
    CloseRecordset();
    return FALSE;
  }
}

// Selects from ContentsLibrary alone, so ids of printer folders find nothing here.
// m_strSelectedFolder stays empty, which makes the next SelectFolderContents build a new selection
// instead of reusing this one.
BOOL CContentsDB::SelectFolders(const CArray<int, int>& folderIds, BOOL bBatch) {
  if (m_bDatabaseOpen) CloseRecordset();
  CString filter;
  for (int i = 0; i < folderIds.GetSize(); ++i) {
    if (i) filter += " OR ";
    // Ids 3 and 5 give "[FOLDERID]=3 OR [FOLDERID]=5". An empty array leaves the filter empty, and
    // the selection then shows the whole table.
    filter.AppendFormat("[%s]=%d", "FOLDERID", folderIds[i]);
  }
  try {
    if (!m_bDatabaseOpen && !OpenDefaultDatabase()) return FALSE;
    if (!m_bRecordsetOpen && !SelectTable("ContentsLibrary", bBatch)) return FALSE;
    m_recordset.SetFilter(ContentsWide(filter));
    return TRUE;
  } catch (const CWxDbError&) {
    m_strSelectedFolder.Empty();
    CloseRecordset();
    return FALSE;
  }
}

// Counts the rows the current filter lets through. The fallback -1 is what ReadShownNames tests
// for before it reads.
int CContentsDB::GetRecordCount() {
  return ContentsGuarded<int>(-1, [&] { return (int)m_recordset.GetRecordCount(); });
}

BOOL CContentsDB::IsBOF() {
  return ContentsGuarded<BOOL>(FALSE, [&] { return (BOOL)m_recordset.IsBOF(); });
}

// The fallback is FALSE, so this alone cannot end a loop after a database error; the row-reading
// loops below are also bounded by the record count.
BOOL CContentsDB::IsEOF() {
  return ContentsGuarded<BOOL>(FALSE, [&] { return (BOOL)m_recordset.IsEOF(); });
}

BOOL CContentsDB::MoveFirst() {
  return ContentsGuarded<BOOL>(FALSE, [&] {
    // BOF and EOF together mean that there are no rows, where a move would raise an error. The
    // result is still TRUE, so success does not promise a current row.
    if (!(m_recordset.IsBOF() && m_recordset.IsEOF())) m_recordset.MoveFirst();
    return TRUE;
  });
}

BOOL CContentsDB::MoveLast() {
  return ContentsGuarded<BOOL>(FALSE, [&] {
    if (!(m_recordset.IsBOF() && m_recordset.IsEOF())) m_recordset.MoveLast();
    return TRUE;
  });
}

BOOL CContentsDB::MoveNext() {
  return ContentsGuarded<BOOL>(FALSE, [&] {
    // At the end this is a no-op that still returns TRUE; loops must test IsEOF or count rows
    // rather than rely on the result.
    if (!m_recordset.IsEOF()) m_recordset.MoveNext();
    return TRUE;
  });
}

BOOL CContentsDB::SetFilter(const CString& strFilter) {
  return ContentsGuarded<BOOL>(FALSE, [&] {
    m_recordset.SetFilter(ContentsWide(strFilter));
    return TRUE;
  });
}

CString CContentsDB::GetFilter() {
  return ContentsGuarded<CString>(CString(), [&] { return CString(m_recordset.GetFilter().c_str()); });
}

// pValue must already be an initialised VARIANT, because its old content is released before
// anything else. When the record set or database is not open it is left empty.
BOOL CContentsDB::GetFieldValue(int nColumn, VARIANT* pValue) {
  ::VariantClear(pValue);
  if (!m_bRecordsetOpen || !m_bDatabaseOpen) return FALSE;
  return ContentsGetValue(m_recordset, nColumn, pValue, true);
}

BOOL CContentsDB::GetFieldValueByName(const CString& strColumn, VARIANT* pValue) {
  ::VariantClear(pValue);
  if (!m_bRecordsetOpen || !m_bDatabaseOpen) return FALSE;
  try {
    // Resolves the name to a column number, so that reading by name and by number share the checks
    // in GetFieldValue.
    const long i = m_recordset.FieldIndex(ContentsWide(strColumn));
    if (i < 0) return FALSE;
    return GetFieldValue((int)i, pValue);
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// pValues needs CONTENTS_COL_COUNT initialised elements. Reading stops at the first column that
// fails, with the earlier ones already filled, so the caller clears the array in either case.
BOOL CContentsDB::GetRowValues(VARIANT* pValues) {
  for (int i = 0; i < CONTENTS_COL_COUNT; ++i)
    if (!GetFieldValue(i, &pValues[i])) return FALSE;
  return TRUE;
}

// Display text for text, date and yes/no columns; numbers and empty values give an empty string.
// Dates follow the user's locale.
CString CContentsDB::GetFieldString(int nColumn) {
  CContentsVar v;
  if (!GetFieldValue(nColumn, &v.v)) return CString();
  switch (v.v.vt) {
    case VT_BSTR:
      return ContentsNarrow(v.v.bstrVal);
    case VT_DATE: {
      BSTR b = NULL;
      CString s;
      if (SUCCEEDED(::VarBstrFromDate(v.v.date, LOCALE_USER_DEFAULT, 0, &b))) s = ContentsNarrow(b);
      ::SysFreeString(b);
      return s;
    }
    case VT_BOOL: {
      CString texts;
      texts.LoadString(IDS_LIB_BOOL_TEXTS);
      // One resource string carries both words: the part before the comma stands for true, the
      // part after it for false. Without a comma the string serves as the true text and false
      // shows nothing.
      const int comma = texts.Find(',');
      if (comma < 0) return v.v.boolVal ? texts : CString();
      return v.v.boolVal ? texts.Left(comma) : texts.Mid(comma + 1);
    }
    default:
      return CString();
  }
}

// The caller owns *ppData and releases it with free, as RestoreFileData does. On failure it is
// NULL with size 0. Only a one-dimensional byte array is accepted.
BOOL CContentsDB::GetBinaryField(int nColumn, BYTE** ppData, unsigned* pnSize) {
  *ppData = NULL;
  *pnSize = 0;
  CContentsVar v;
  if (!GetFieldValue(nColumn, &v.v)) return FALSE;
  if (v.v.vt != (VT_ARRAY | VT_UI1) || !v.v.parray || ::SafeArrayGetDim(v.v.parray) != 1) return FALSE;
  LONG lo = 0, hi = -1;
  ::SafeArrayGetLBound(v.v.parray, 1, &lo);
  ::SafeArrayGetUBound(v.v.parray, 1, &hi);
  // Both bounds are inclusive: 0 to 9 is 10 bytes. An empty array reports -1 as its upper bound
  // and gives 0.
  const unsigned n = hi >= lo ? (unsigned)(hi - lo + 1) : 0;
  // At least one byte is allocated, so an empty field also returns a pointer that differs from the
  // NULL of a failure.
  BYTE* p = static_cast<BYTE*>(malloc(n ? n : 1));
  if (!p) return FALSE;
  void* src = NULL;
  if (n && SUCCEEDED(::SafeArrayAccessData(v.v.parray, &src))) {
    memcpy(p, src, n);
    ::SafeArrayUnaccessData(v.v.parray);
  }
  *ppData = p;
  *pnSize = n;
  return TRUE;
}

// TRUE means that the row was found; a column that holds no text leaves its output empty. The
// folder stays selected with the found row current, so the lock level is still held on return.
BOOL CContentsDB::GetItemInfo(const CString& strShownName, const CString& strFolderPath, CString& strFilePath,
                              CString& strShownNameAsStored, CString& strTitle) {
  strFilePath.Empty();
  strShownNameAsStored.Empty();
  strTitle.Empty();
  if (!SelectFolderContents(strFolderPath) || !FindByShownName(strShownName)) return FALSE;
  CContentsVar v;
  if (GetFieldValue(CONTENTS_COL_FILEPATH, &v.v) && v.v.vt == VT_BSTR) strFilePath = ContentsNarrow(v.v.bstrVal);
  if (GetFieldValue(CONTENTS_COL_VFILENAME, &v.v) && v.v.vt == VT_BSTR)
    strShownNameAsStored = ContentsNarrow(v.v.bstrVal);
  if (GetFieldValue(CONTENTS_COL_TITLE, &v.v) && v.v.vt == VT_BSTR) strTitle = ContentsNarrow(v.v.bstrVal);
  return TRUE;
}

BOOL CContentsDB::AddNew() {
  try {
    m_recordset.AddNew();
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// Both arguments carry arrays that are matched by position: element i of pValues goes into the
// column named by element i of pFields.
BOOL CContentsDB::AddNewWithValues(VARIANT* pFields, VARIANT* pValues) {
  if (!m_recordset || !pFields || !pValues) return FALSE;
  try {
    m_recordset.AddNew(*pFields, *pValues);
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

BOOL CContentsDB::SetFieldValue(int nColumn, const VARIANT& value) {
  if (!m_bRecordsetOpen) return FALSE;
  return ContentsSetValue(m_recordset, nColumn, value);
}

BOOL CContentsDB::SetBinaryField(int nColumn, const void* pData, unsigned nLength) {
  CContentsVar v;
  if (!ContentsMakeBytes(pData, nLength, &v.v)) return FALSE;
  return SetFieldValue(nColumn, v.v);
}

// Without bAddNew the values go into the current row column by column and the caller still has to
// call Update; a failure part way leaves the earlier columns changed. With bAddNew the names and
// values are handed over together in one call.
BOOL CContentsDB::PutRowValues(const VARIANT* pValues, BOOL bAddNew) {
  if (!bAddNew) {
    for (int i = 0; i < CONTENTS_COL_COUNT; ++i)
      if (!SetFieldValue(i, pValues[i])) return FALSE;
    return TRUE;
  }
  SAFEARRAY* pNames = ::SafeArrayCreateVector(VT_VARIANT, 0, CONTENTS_COL_COUNT);
  SAFEARRAY* pVals = ::SafeArrayCreateVector(VT_VARIANT, 0, CONTENTS_COL_COUNT);
  if (!pNames || !pVals) {
    if (pNames) ::SafeArrayDestroy(pNames);
    if (pVals) ::SafeArrayDestroy(pVals);
    return FALSE;
  }
  // SafeArrayPutElement stores a copy. That is why n is cleared in each round, and why pValues
  // remains the caller's to clear.
  for (LONG i = 0; i < CONTENTS_COL_COUNT; ++i) {
    VARIANT n;
    n.vt = VT_BSTR;
    n.bstrVal = ::SysAllocString(ContentsWide(g_contentsColumns[i]).c_str());
    ::SafeArrayPutElement(pNames, &i, &n);
    ::VariantClear(&n);
    ::SafeArrayPutElement(pVals, &i, const_cast<VARIANT*>(&pValues[i]));
  }
  CContentsVar names, values;
  names.v.vt = VT_ARRAY | VT_VARIANT;
  names.v.parray = pNames;
  values.v.vt = VT_ARRAY | VT_VARIANT;
  values.v.parray = pVals;
  return AddNewWithValues(&names.v, &values.v);
}

BOOL CContentsDB::Update() { return ContentsUpdateRow(m_recordset); }

BOOL CContentsDB::DeleteCurrent() { return ContentsDeleteRow(m_recordset); }

// Deletes the rows of the current selection, not the whole table, unless no filter is set. pPaths
// may be NULL; otherwise it receives the file paths, so the caller can deal with the files
// themselves.
BOOL CContentsDB::DeleteAllRows(CStringList* pPaths) {
  MoveFirst();
  // Taken once before the loop, since the record set's own count shrinks as rows go.
  const int n = GetRecordCount();
  try {
    for (int i = 0; i < n; ++i) {
      if (pPaths) {
        // The path has to be read before the delete, because a deleted row's columns can no longer
        // be read.
        CContentsVar v;
        if (GetFieldValue(CONTENTS_COL_FILEPATH, &v.v) && v.v.vt == VT_BSTR)
          pPaths->AddTail(ContentsNarrow(v.v.bstrVal));
      }
      m_recordset.Delete(adAffectCurrent);
      // After the last row is deleted the record set stands at its end.
      if (!MoveNext()) return FALSE;
    }
    return TRUE;
  } catch (const CWxDbError&) {
    ContentsCancelUpdate(m_recordset);
    return FALSE;
  }
}

// The blob is the file's creation, access and write times followed by its content; RestoreFileData
// reads the same layout. The column of the current row is only set here, so Update must follow to
// store it.
BOOL CContentsDB::StoreFileData() {
  CContentsVar v;
  if (!GetFieldValue(CONTENTS_COL_FILEPATH, &v.v) || v.v.vt != VT_BSTR) return FALSE;
  const CString path = ContentsNarrow(v.v.bstrVal);
  HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  LARGE_INTEGER size = {};
  FILETIME times[3] = {};
  // An empty file is refused. The upper limit keeps content plus header below 2 GB, so the 32-bit
  // casts further down lose nothing.
  BOOL ok = ::GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF - CONTENTS_FILEDATA_HEADER &&
            ::GetFileTime(h, &times[0], &times[1], &times[2]);
  std::vector<BYTE> blob;
  if (ok) {
    blob.resize((size_t)size.QuadPart + CONTENTS_FILEDATA_HEADER);
    // The header length has to stay equal to the size of the three FILETIME values, 24 bytes,
    // because RestoreFileData copies sizeof(times) back out.
    memcpy(blob.data(), times, CONTENTS_FILEDATA_HEADER);
    DWORD got = 0;
    // The byte count is compared as well, since other programs may write to the file while it is
    // open here and shorten it after its size was taken.
    ok = ::ReadFile(h, blob.data() + CONTENTS_FILEDATA_HEADER, (DWORD)size.QuadPart, &got, NULL) &&
         got == (DWORD)size.QuadPart;
  }
  ::CloseHandle(h);
  return ok && SetBinaryField(CONTENTS_COL_FILEDATA, blob.data(), (unsigned)blob.size());
}

BOOL CContentsDB::RestoreFileData(const CString& strPath) {
  BYTE* p = NULL;
  unsigned n = 0;
  if (!GetBinaryField(CONTENTS_COL_FILEDATA, &p, &n)) return FALSE;
  BOOL ok = FALSE;
  // The length is tested before CREATE_ALWAYS, so a blob too short to hold the times does not
  // empty an existing file. A blob of exactly the header length produces an empty file.
  if (n >= (unsigned)CONTENTS_FILEDATA_HEADER) {
    HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      const DWORD len = n - CONTENTS_FILEDATA_HEADER;
      ok = ::WriteFile(h, p + CONTENTS_FILEDATA_HEADER, len, &written, NULL) && written == len;
      FILETIME times[3];
      // The times are set after the content, because the write itself would renew the last-write
      // time.
      memcpy(times, p, sizeof(times));
      ::SetFileTime(h, &times[0], &times[1], &times[2]);
      ::CloseHandle(h);
    }
  }
  free(p);
  return ok;
}

CString CContentsDB::MakeCriterion(const CString& strColumn, const CString& strValue) const {
  CString value = strValue;
  // Quotes are doubled so that they do not end the literal: O'Neil in VFILENAME becomes VFILENAME
  // = 'O''Neil'.
  value.Replace("'", "''");
  return strColumn + " = '" + value + "'";
}

BOOL CContentsDB::ReadColumnText(const CString& strColumn, CString& strText) {
  CContentsVar v;
  if (!GetFieldValueByName(strColumn, &v.v) || v.v.vt != VT_BSTR) return FALSE;
  strText = ContentsNarrow(v.v.bstrVal);
  return TRUE;
}

// Searches from the current row, not from the first; FindByShownName rewinds before calling it. On
// success the match is the current row, which GetItemInfo relies on to read its columns.
BOOL CContentsDB::FindText(const CString& strColumn, const CString& strText) {
  const std::wstring criterion = ContentsWide(MakeCriterion(strColumn, strText));
  try {
    while (!m_recordset.IsEOF() && !m_recordset.IsBOF()) {
      m_recordset.Find(criterion, 0, adSearchForward);
      if (m_recordset.IsEOF()) return FALSE;
      CString value;
      if (!ReadColumnText(strColumn, value)) return FALSE;
      // The engine's idea of equality can differ from this one, so its hit is checked again. After
      // a rejected hit the MoveNext below is needed, as Find starts at the current row and would
      // return the same one again.
      if (value.CompareNoCase(strText) == 0) return TRUE;
      m_recordset.MoveNext();
    }
  } catch (const CWxDbError&) {
  }
  return FALSE;
}

// Collects the INDEX values of the matching rows, not their positions, from the current row to the
// end. Matches whose INDEX does not convert to a long are skipped. The old content of indexes is
// discarded, and the result is the new count.
int CContentsDB::CollectRowIndexes(const CString& strColumn, const CString& strText, CArray<int, int>& indexes) {
  indexes.RemoveAll();
  const std::wstring criterion = ContentsWide(MakeCriterion(strColumn, strText));
  try {
    while (!m_recordset.IsEOF() && !m_recordset.IsBOF()) {
      m_recordset.Find(criterion, 0, adSearchForward);
      if (m_recordset.IsEOF()) break;
      CString value;
      if (!ReadColumnText(strColumn, value)) break;
      if (value.CompareNoCase(strText) == 0) {
        CContentsVar v;
        if (GetFieldValueByName("INDEX", &v.v) && SUCCEEDED(::VariantChangeType(&v.v, &v.v, 0, VT_I4)))
          indexes.Add(v.v.lVal);
      }
      m_recordset.MoveNext();
    }
  } catch (const CWxDbError&) {
  }
  return (int)indexes.GetSize();
}

// Makes a single search forward from the current row; with INDEX and 7 the criterion is "INDEX =
// 7". The value found is converted to a long before the comparison, because the column may have
// another numeric type.
BOOL CContentsDB::FindNumber(const CString& strColumn, int nNumber) {
  CString criterion;
  criterion.Format("%s = %d", (LPCTSTR)strColumn, nNumber);
  try {
    if (m_recordset.IsEOF() || m_recordset.IsBOF()) return FALSE;
    m_recordset.Find(ContentsWide(criterion), 0, adSearchForward);
    if (m_recordset.IsEOF()) return FALSE;
    CContentsVar v;
    if (!GetFieldValueByName(strColumn, &v.v) || FAILED(::VariantChangeType(&v.v, &v.v, 0, VT_I4))) return FALSE;
    return v.v.lVal == nNumber;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

BOOL CContentsDB::FindByShownName(const CString& strShownName) {
  if (!m_bRecordsetOpen) return FALSE;
  MoveFirst();
  return FindText("VFILENAME", strShownName);
}

// Reads the shown names (and file paths) of the selected rows from the first.
BOOL CContentsDB::ReadShownNames(CStringArray& names, CStringArray* pPaths) {
  names.RemoveAll();
  if (pPaths) pPaths->RemoveAll();
  const int n = GetRecordCount();
  if (n < 0) return FALSE;
  MoveFirst();
  // Bounded by the count as well as by IsEOF, which answers FALSE when it fails.
  for (int i = 0; i < n && !IsEOF(); ++i) {
    CContentsVar v;
    GetFieldValue(CONTENTS_COL_VFILENAME, &v.v);
    // A row without a text name adds an empty string instead of being skipped, so names[i] and
    // paths[i] keep describing the same row.
    names.Add(v.v.vt == VT_BSTR ? ContentsNarrow(v.v.bstrVal) : CString());
    if (pPaths) {
      CContentsVar p;
      GetFieldValue(CONTENTS_COL_FILEPATH, &p.v);
      pPaths->Add(p.v.vt == VT_BSTR ? ContentsNarrow(p.v.bstrVal) : CString());
    }
    MoveNext();
  }
  return TRUE;
}

// The names are compared here rather than by a filter, because ContentsNamesEqual also ignores
// kana type and width. The record set is closed at the end, so a caller's own selection is gone
// afterwards.
BOOL CContentsDB::NameExistsInFolder(const CString& strShownName, const CString& strFolderPath) {
  BOOL found = FALSE;
  CStringArray names;
  if (SelectFolderContents(strFolderPath) && ReadShownNames(names, NULL))
    for (int i = 0; i < names.GetSize() && !found; ++i) found = ContentsNamesEqual(names[i], strShownName);
  CloseRecordset();
  return found;
}

// The same name with the same path is the file itself and does not count; only a row with an equal
// name and a different path does. Closes the selection like NameExistsInFolder.
BOOL CContentsDB::NameUsedByOtherFile(const CString& strShownName, const CString& strFilePath,
                                      const CString& strFolderPath) {
  BOOL found = FALSE;
  CStringArray names, paths;
  if (SelectFolderContents(strFolderPath) && ReadShownNames(names, &paths))
    for (int i = 0; i < names.GetSize() && !found; ++i)
      found = ContentsNamesEqual(names[i], strShownName) && !ContentsNamesEqual(paths[i], strFilePath);
  CloseRecordset();
  return found;
}

BOOL CContentsDB::FileExistsInFolder(const CString& strFilePath, const CString& strFolderPath) {
  BOOL found = FALSE;
  CStringArray names, paths;
  if (SelectFolderContents(strFolderPath) && ReadShownNames(names, &paths))
    for (int i = 0; i < paths.GetSize() && !found; ++i) found = ContentsNamesEqual(paths[i], strFilePath);
  CloseRecordset();
  return found;
}

// "Label.lbl" that is taken becomes "Label[1].lbl", or "Label[1]" with bStripExtension, then [2]
// and so on. If the folder cannot be selected, the list is empty and the first candidate is
// returned. The folder stays selected afterwards.
CString CContentsDB::MakeUniqueName(const CString& strShownName, const CString& strFolderPath, const CString& strKind,
                                    BOOL bStripExtension) {
  CStringArray names;
  if (SelectFolderContents(strFolderPath)) ReadShownNames(names, NULL);
  CString name = strShownName.IsEmpty() ? GetDefaultItemName(strKind) : strShownName;
  // The backslash joins folder names into paths, so it cannot stay in an item's name.
  name.Remove('\\');
  int p = name.ReverseFind('.');
  // p > 0 keeps a name such as ".lbl" from being stripped to nothing. From here on p is where the
  // counter goes: before the extension, or at the end if there is none.
  if (bStripExtension && p > 0) {
    name = name.Left(p);
    p = name.GetLength();
  } else if (p < 0) {
    p = name.GetLength();
  }
  CString candidate = name;
  for (int counter = 1;; ++counter) {
    BOOL taken = FALSE;
    for (int i = 0; i < names.GetSize() && !taken; ++i) taken = ContentsNamesEqual(names[i], candidate);
    if (!taken) return candidate;
    CString num;
    num.Format("[%d]", counter);
    candidate = name.Left(p) + num + name.Mid(p);
  }
}

// Looks for clashes across the library table, not just in one folder. An equal name in the same
// folder always clashes; in another folder it is accepted only if that row has exactly the same
// time. With "A.lbl" in folder 2, a request for folder 3 keeps the name if the times match and
// otherwise gets "A[1].lbl". An empty result means that the table could not be opened.
CString CContentsDB::MakeUniqueLibraryName(const CString& strShownName, int nFolderId, DATE time) {
  if (!SelectTable("ContentsLibrary", FALSE)) return CString();
  struct ROW {
    CString name;
    int folder;
    bool hasTime;
    DATE time;
  };
  std::vector<ROW> rows;
  const int n = GetRecordCount();
  MoveFirst();
  for (int i = 0; i < n && !IsEOF(); ++i) {
    CContentsVar id, nm, tm;
    GetFieldValue(CONTENTS_COL_FOLDERID, &id.v);
    GetFieldValue(CONTENTS_COL_VFILENAME, &nm.v);
    GetFieldValue(CONTENTS_COL_TIME, &tm.v);
    ROW r;
    r.folder = SUCCEEDED(::VariantChangeType(&id.v, &id.v, 0, VT_I4)) ? id.v.lVal : 0;
    r.name = nm.v.vt == VT_BSTR ? ContentsNarrow(nm.v.bstrVal) : CString();
    r.hasTime = tm.v.vt == VT_DATE;
    r.time = r.hasTime ? tm.v.date : 0;
    // Rows in deleted-contents folders are left out, so their names can be used again. Without a
    // folder provider no row counts as deleted.
    if (!(m_pFolders && m_pFolders->IsDeletedContentsFolder(r.folder))) rows.push_back(r);
    MoveNext();
  }
  CString name = strShownName;
  name.Remove('\\');
  int p = name.ReverseFind('.');
  if (p < 0) p = name.GetLength();
  CString candidate = name;
  for (int counter = 1;; ++counter) {
    BOOL conflict = FALSE;
    for (size_t i = 0; i < rows.size() && !conflict; ++i)
      conflict = ContentsNamesEqual(rows[i].name, candidate) &&
                 (rows[i].folder == nFolderId || !rows[i].hasTime || rows[i].time != time);
    if (!conflict) return candidate;
    CString num;
    num.Format("[%d]", counter);
    candidate = name.Left(p) + num + name.Mid(p);
  }
}

// Returns the lowest unused key from 1 to nMaxKey in the folder, or 0 if there is none or the
// search fails. It uses a record set of its own, so the current selection and its position are not
// disturbed.
int CContentsDB::FindFreeStorageKey(int nFolderId, int nMaxKey) {
  if (!m_bDatabaseOpen) return 0;
  try {
    CWxRecordset rs;
    if (FAILED(rs.CreateInstance())) return 0;
    rs.Open(ContentsWide(SelectStatement("ContentsTransfer", "TRANSATR")), m_connection.Get(), adOpenKeyset,
            adLockReadOnly, adCmdText);
    int result = 1;
    if (!(rs.IsEOF() || rs.IsBOF())) {
      CString filter;
      filter.Format("[%s] = '%d'", "FOLDERID", nFolderId);
      rs.SetFilter(ContentsWide(filter));
      if (!(rs.IsEOF() || rs.IsBOF())) {
        rs.MoveFirst();
        // Starting at key 1 passes over the rows with 0, which means no key. If no row has key 1,
        // the result stays 1.
        rs.Find(L"TRANSATR = 1", 0, adSearchForward);
        if (!(rs.IsEOF() || rs.IsBOF())) {
          const long col = rs.FieldIndex(L"TRANSATR");
          for (;;) {
            VARIANT v;
            ::VariantInit(&v);
            rs.GetValue(col, &v);
            const bool isInt = SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_I4)) && v.vt == VT_I4;
            const long e = isInt ? v.lVal : 0;
            ::VariantClear(&v);
            // Rows come in key order, so a key above result reveals a gap. Keys 1, 2, 4 move
            // result to 2, then 3, and 4 > 3 stops the walk with 3 free. A repeated key does no
            // harm: 1, 1, 2 also ends at 3.
            if (!isInt || e > result || result > nMaxKey) break;
            result = (int)e + 1;
            rs.MoveNext();
            if (rs.IsEOF()) break;
          }
        }
      }
    }
    rs.Close();
    // With nMaxKey 3 and keys 1 to 3 in use, result reaches 4 and the answer is 0. An nMaxKey of 0
    // gives 0 as well.
    return result <= nMaxKey ? result : 0;
  } catch (const CWxDbError&) {
    return 0;
  }
}

// Needs a current row in an open selection. The row is read into memory first, because selecting
// the target folder closes the record set it comes from.
BOOL CContentsDB::CopyCurrentRowToFolder(const CString& strFolderPath, const CString& strShownName,
                                         const VARIANT& title) {
  CONTENTS_FOLDER_INFO info = {};
  if (!m_pFolders || !m_pFolders->FindFolder(strFolderPath, &info)) return FALSE;
  VARIANT values[CONTENTS_COL_COUNT];
  // GetFieldValue clears each element before filling it, so they must be initialised first; the
  // guard below then releases them on whichever return is taken.
  for (auto& v : values) ::VariantInit(&v);
  struct CLEAR {
    VARIANT* p;
    ~CLEAR() {
      for (int i = 0; i < CONTENTS_COL_COUNT; ++i) ::VariantClear(&p[i]);
    }
  } clear = {values};
  if (!GetRowValues(values)) return FALSE;
  ::VariantClear(&values[CONTENTS_COL_FOLDERID]);
  values[CONTENTS_COL_FOLDERID].vt = VT_I4;
  values[CONTENTS_COL_FOLDERID].lVal = info.nFolderId;
  ::VariantClear(&values[CONTENTS_COL_VFILENAME]);
  values[CONTENTS_COL_VFILENAME].vt = VT_BSTR;
  values[CONTENTS_COL_VFILENAME].bstrVal = ::SysAllocString(ContentsWide(strShownName).c_str());
  const CString filePath =
      values[CONTENTS_COL_FILEPATH].vt == VT_BSTR ? ContentsNarrow(values[CONTENTS_COL_FILEPATH].bstrVal) : CString();
  // Copied before CloseRecordset, which empties the member.
  const CString remembered = m_strSelectedFolder;
  CloseRecordset();
  if (!SelectFolderContents(strFolderPath)) return FALSE;
  // Printer folders need a title cut to the allowed length and a storage key; for library folders
  // both columns are copied unchanged.
  if (info.nKind == 7 || info.nKind == 8) {
    const WORD kind = g_pConverter && g_pConverter->pfnGetSourceKind ? g_pConverter->pfnGetSourceKind(filePath) : 0;
    const BOOL needKey = g_pConverter && g_pConverter->pfnCanAssignKey && g_pConverter->pfnCanAssignKey(kind);
    CString text = title.vt == VT_BSTR ? ContentsNarrow(title.bstrVal) : CString();
    CString ext = filePath.Mid(filePath.ReverseFind('.') + 1);
    // 15 bytes is the general limit. For "lbl" and "paf" files a positive answer from the
    // converter replaces it.
    int limit = 15;
    if (filePath.ReverseFind('.') >= 0 && (ext.CompareNoCase("lbl") == 0 || ext.CompareNoCase("paf") == 0)) {
      const int model =
          g_pConverter && g_pConverter->pfnQueryConverterLimit ? g_pConverter->pfnQueryConverterLimit(2) : 0;
      if (model > 0) limit = model;
    }
    text = CutBytes(text, limit);
    ::VariantClear(&values[CONTENTS_COL_TITLE]);
    values[CONTENTS_COL_TITLE].vt = VT_BSTR;
    values[CONTENTS_COL_TITLE].bstrVal = ::SysAllocString(ContentsWide(text).c_str());
    ::VariantClear(&values[CONTENTS_COL_TRANSATR]);
    values[CONTENTS_COL_TRANSATR].vt = VT_I4;
    // 0 stands for no key, and it remains when the kind takes none or when FindFreeStorageKey
    // finds no free one.
    values[CONTENTS_COL_TRANSATR].lVal = 0;
    if (needKey) {
      const int count = g_pConverter->pfnGetKeyCount ? g_pConverter->pfnGetKeyCount(info.wPrinterId) : 0;
      values[CONTENTS_COL_TRANSATR].lVal = FindFreeStorageKey(info.nFolderId, count);
    }
  }
  const BOOL added = PutRowValues(values, TRUE);
  CloseRecordset();
  // Selects the earlier folder again, which opens a new record set without batch mode; the row
  // that was copied is not made current again. If no folder was selected before, the record set
  // stays closed.
  if (!remembered.IsEmpty()) SelectFolderContents(remembered);
  return added;
}
