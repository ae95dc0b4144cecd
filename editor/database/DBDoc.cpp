/*
 * Keeps the state of a linked data source: the path, table, sort and filter that say which records
 * are wanted, and the access object that opens them. Opening a file runs PrepareOpen, which fills
 * the path members, and then OpenPrepared; OpenRecordSource opens the records themselves and falls
 * back in steps when that fails. Grid and form views are found through registered services. One
 * edit can be undone from a bookmark, a field name and the old value. The last part creates the
 * add-in database, brings in an earlier version's records and converts older label files.
 */
#include "editor/database/DBDoc.h"

#include "editor/database/DBJoint.h"
#include "editor/database/DBLbdToCsv.h"

#include <stdlib.h>

#include <algorithm>

#include "editor/database/DBAccess.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CDBDoc, CDocument)

namespace {

// Both stay NULL until a higher layer registers them, and each setter returns the former value so
// that a caller can put it back. Nothing here deletes the services object, so it has to outlive
// its registration.
CDBDocViewServices* s_pViewServices = NULL;
PFN_DB_COMPLETE_MENU s_pfnCompleteMenu = NULL;

// The text after the path's last ".", empty without one.
CString ExtensionAfterDot(LPCSTR lpszPath) {
  CString strPath = lpszPath != NULL ? lpszPath : "";
  int nDot = strPath.ReverseFind('.');
  return nDot < 0 ? CString() : strPath.Mid(nDot + 1);
}

}  // namespace

CDBDocViewServices* SetDBDocViewServices(CDBDocViewServices* pServices) {
  CDBDocViewServices* pOld = s_pViewServices;
  s_pViewServices = pServices;
  return pOld;
}

PFN_DB_COMPLETE_MENU SetDBMenuCompleter(PFN_DB_COMPLETE_MENU pfn) {
  PFN_DB_COMPLETE_MENU pOld = s_pfnCompleteMenu;
  s_pfnCompleteMenu = pfn;
  return pOld;
}

void CompleteDatabaseMenu(CMenu* pMenu) {
  if (s_pfnCompleteMenu != NULL && pMenu != NULL && pMenu->m_hMenu != NULL) s_pfnCompleteMenu(pMenu);
}

CDBDocViewServices* GetDBDocViewServices() { return s_pViewServices; }

BOOL IsTextFileName(LPCSTR lpszPath, BOOL bWithCsv) {
  CString strExt = ExtensionAfterDot(lpszPath);
  return strExt.CompareNoCase("txt") == 0 || strExt.CompareNoCase("prn") == 0 ||
         (bWithCsv && strExt.CompareNoCase("csv") == 0);
}

BOOL IsWritableDatabaseFile(LPCSTR lpszPath) {
  CString strPath = lpszPath != NULL ? lpszPath : "";
  int nDot = strPath.ReverseFind('.');
  if (nDot < 0) return FALSE;
  CString strExt = strPath.Mid(nDot);
  if (strExt.CompareNoCase(".mdb") != 0 && strExt.CompareNoCase(".idx") != 0 && strExt.CompareNoCase(".xls") != 0)
    return FALSE;
  // Only the three extensions above get this far. A missing file, a folder and a read-only file
  // all answer FALSE.
  DWORD dw = ::GetFileAttributesA(strPath);
  return dw != INVALID_FILE_ATTRIBUTES && !(dw & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

// ---------------------------------------------------------------------------
// Construction and state

CDBDoc::CDBDoc()
    : m_bNewJet(0),
      m_nFormLast(0),
      m_cfMerge(0),
      m_nFormFirst(-1),
      m_nSourceKind(0),
      m_nLastSourceKind(0),
      m_nSortDir1(0),
      m_nSortDir2(0),
      m_nSortDir3(0),
      m_nFilterField1(0),
      m_nFilterOp1(0),
      m_nFilterField2(0),
      m_nFilterOp2(0),
      m_nFilterField3(0),
      m_nFilterOp3(0),
      m_pAccess(NULL),
      m_bFirstRowNames(1),
      m_pMerge(NULL) {
  ::VariantInit(&m_varUndoValue);
  ::VariantInit(&m_varUndoBookmark);
  m_pAccess = new CDBAccess(this);
  ResetState();
  m_cfMerge = GetMergeClipboardFormat();
  // Sorting needs a recent engine: version above 4.0, or build 3714 on.
  DWORD dwMS = 0, dwLS = 0;
  if (m_pAccess->GetJetVersion(dwMS, dwLS)) {
    // Each half of the version is packed as its high word times 10000 plus its low word. Version
    // 4.0 with build 3714.0 gives 40000 and 37140000, which passes by the build test alone. If the
    // version cannot be read, m_bNewJet stays 0.
    DWORD dwMajorMinor = HIWORD(dwMS) * 10000UL + LOWORD(dwMS);
    DWORD dwBuildRev = HIWORD(dwLS) * 10000UL + LOWORD(dwLS);
    m_bNewJet = dwMajorMinor > 40000UL || dwBuildRev >= 37140000UL;
  }
}

CDBDoc::~CDBDoc() {
  // The engine keeps a pointer back to its document. It is cleared only while it still names this
  // one, since the engine may have been given another document meanwhile.
  if (m_pMerge != NULL && m_pMerge->GetDBDoc() == this) m_pMerge->SetDBDoc(NULL);
  delete m_pAccess;
  ::VariantClear(&m_varUndoValue);
  ::VariantClear(&m_varUndoBookmark);
}

BOOL CDBDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  ResetState();
  return TRUE;
}

BOOL CDBDoc::OnOpenDocument(LPCTSTR lpszPathName) { return CDocument::OnOpenDocument(lpszPathName); }

// Only the document's own members are reset; an open record set in the access object is not
// closed.
void CDBDoc::ResetState() {
  m_nFilterField1 = m_nFilterOp1 = m_nFilterField2 = m_nFilterOp2 = m_nFilterField3 = m_nFilterOp3 = 0;
  m_strFilterValue1.Empty();
  m_strFilterValue2.Empty();
  m_strFilterValue3.Empty();
  m_strSort1.Empty();
  m_strSort2.Empty();
  m_strSort3.Empty();
  m_nSortDir1 = m_nSortDir2 = m_nSortDir3 = 0;
  m_strPath.Empty();
  m_strExt.Empty();
  m_strTable.clear();
  m_strLastTable.Empty();
  m_nSourceKind = m_nLastSourceKind = 0;
  m_strUndoField.clear();
  m_nFormFirst = -1;
  m_nFormLast = 0;
  m_bFirstRowNames = 1;
}

// The caller owns the result and frees it with SysFreeString.
BSTR CDBDoc::AnsiToBstr(LPCSTR pszText) { return AnsiToWide(pszText ? pszText : ""); }

// The caller frees the result with free, not with SysFreeString. NULL can come back, and the
// callers here turn it into an empty string.
LPSTR CDBDoc::BstrToAnsi(LPCWSTR pszWide, int nLength) { return WideToAnsi(pszWide ? pszWide : L"", nLength); }

CString CDBDoc::GetTableNameA() {
  LPSTR p = BstrToAnsi(m_strTable.c_str(), (int)m_strTable.size());
  CString s(p ? p : "");
  free(p);
  return s;
}

BOOL CDBDoc::GetDisplayName(CString& strName) {
  strName = m_strFileName;
  return !strName.IsEmpty();
}

// ---------------------------------------------------------------------------
// Views and notifications

CChildFrame* CDBDoc::GetMergeFrame() const { return m_pMerge != NULL ? m_pMerge->GetChildFrame() : NULL; }

HWND CDBDoc::GetMergeFrameWindow() const {
  CChildFrame* pFrame = GetMergeFrame();
  if (pFrame == NULL) return NULL;
  // The frame's window is known to the layer that registered the resolver.
  PFN_DBFRAME_WINDOW pfn = GetDBFrameWindowResolver();
  return pfn != NULL ? pfn(pFrame) : NULL;
}

// Without registered services no view is found. A view returned from here therefore proves that
// s_pViewServices is set, which is why callers use it without another test.
CView* CDBDoc::FindGridView() {
  if (s_pViewServices == NULL) return NULL;
  for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
    CView* pView = GetNextView(pos);
    if (pView != NULL && s_pViewServices->IsGridView(pView)) return pView;
  }
  return NULL;
}

CView* CDBDoc::FindFormView() {
  if (s_pViewServices == NULL) return NULL;
  for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
    CView* pView = GetNextView(pos);
    if (pView != NULL && s_pViewServices->IsFormView(pView)) return pView;
  }
  return NULL;
}

// The form is refreshed directly and the frame by a sent message, so both are up to date on
// return. The answer is 1 only if there was a frame window to tell.
int CDBDoc::UpdateViews() {
  CView* pForm = FindFormView();
  if (pForm != NULL) s_pViewServices->ShowCurrentRecord(pForm);
  HWND hFrame = GetMergeFrameWindow();
  if (hFrame == NULL) return 0;
  ::SendMessage(hFrame, WM_WX_DBDOCCHANGED, 0, (LPARAM)this);
  return 1;
}

void CDBDoc::PostDataChanged() {
  HWND hFrame = GetMergeFrameWindow();
  // Unlike UpdateViews this posts the message, with 1 in place of 0, and returns before it is
  // handled. The message carries the bare document pointer, so the document has to exist until
  // then.
  if (hFrame != NULL) ::PostMessage(hFrame, WM_WX_DBDOCCHANGED, 1, (LPARAM)this);
}

int CDBDoc::CommitFormEdits() {
  CView* pForm = FindFormView();
  return pForm != NULL ? s_pViewServices->CommitEdits(pForm) : 0;
}

void CDBDoc::NotifyOtherEditors(int) {}

// ---------------------------------------------------------------------------
// Records

BOOL CDBDoc::HasRecords() const { return m_pAccess && m_pAccess->m_bRecordsetOpen; }

int CDBDoc::GetRecordCount() { return m_pAccess->GetRecordCount(); }

int CDBDoc::GetCurrentPosition() { return m_pAccess->GetAbsolutePosition(); }

BOOL CDBDoc::AppendRecord(const VARIANT& names, const VARIANT& values) {
  BOOL bOk = m_pAccess->AddNew(names, values);
  if (bOk) PostDataChanged();
  return bOk;
}

BOOL CDBDoc::AppendEmptyRecord() {
  BOOL bOk = m_pAccess->AddNew();
  if (bOk) PostDataChanged();
  return bOk;
}

// The index runs over the access object's fields while the property is read from strTable, so both
// have to list their columns in the same order. An answer of another type than VT_BOOL counts as
// no, and -1 means that no column matched.
int CDBDoc::FindAutoIncrementColumn(const CString& strTable) {
  int nFields = m_pAccess->GetFieldCount();
  for (int i = 0; i < nFields; ++i) {
    VARIANT v = m_pAccess->GetColumnProperty(strTable, i, "AutoIncrement");
    BOOL bAuto = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    ::VariantClear(&v);
    if (bAuto) return i;
  }
  return -1;
}

// Answers 1 for a table, 2 for a query and 0 for neither. Tables are searched first, so a name
// that is both gives 1.
int CDBDoc::FindRecordSource(const CString& strName) {
  // Text sources list their files with the last "." as "#" and compare
  // without letter case, as file names do.
  BOOL bText = m_strExt.CompareNoCase("csv") == 0 || m_strExt.CompareNoCase("txt") == 0;
  int nTables = m_pAccess->GetTableCount();
  for (int i = 0; i < nTables; ++i) {
    std::wstring table = m_pAccess->GetTableName(i);
    if (table.empty()) continue;
    LPSTR p = BstrToAnsi(table.c_str(), (int)table.size());
    CString strTable(p ? p : "");
    free(p);
    if (bText) {
      // In a text source the listed name "list#csv" becomes "list.csv" and so matches "LIST.CSV".
      // Only the last "#" is changed; an earlier one belongs to the name.
      int nHash = strTable.ReverseFind('#');
      if (nHash >= 0) strTable.SetAt(nHash, '.');
      if (strTable.CompareNoCase(strName) == 0) return 1;
    } else if (strTable == strName) {
      return 1;
    }
  }
  int nQueries = m_pAccess->GetQueryCount();
  for (int i = 0; i < nQueries; ++i) {
    std::wstring query = m_pAccess->GetQueryName(i);
    if (query.empty()) continue;
    LPSTR p = BstrToAnsi(query.c_str(), (int)query.size());
    CString strQuery(p ? p : "");
    free(p);
    if (strQuery == strName) return 2;
  }
  return 0;
}

BOOL CDBDoc::HasDialogResource(UINT nID) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_DIALOG);
  return hInst != NULL && ::FindResourceA(hInst, MAKEINTRESOURCE(nID), RT_DIALOG) != NULL;
}

// ---------------------------------------------------------------------------
// Undo of the last field edit

void CDBDoc::RememberEdit(LPCWSTR pszFieldName) {
  std::wstring field = pszFieldName ? pszFieldName : L"";
  COleVariant bookmark;
  ::VariantClear(&m_varUndoBookmark);
  // Without a bookmark the variant stays empty, and UndoLastEdit then does nothing.
  if (m_pAccess->GetBookmark(bookmark, FALSE)) ::VariantCopy(&m_varUndoBookmark, &bookmark);
  ::VariantClear(&m_varUndoValue);
  // The old value is read from the record here, so the call has to come before the new one is
  // written. An empty field name stores the bookmark alone, which UndoLastEdit takes as an added
  // record.
  if (!field.empty()) m_pAccess->GetFieldValue(field, &m_varUndoValue, FALSE);
  m_strUndoField = field;
}

void CDBDoc::ClearUndo() {
  // The empty bookmark is what switches undo off; the remembered value may stay, as RememberEdit
  // clears it before the next use.
  m_strUndoField.clear();
  ::VariantClear(&m_varUndoBookmark);
}

void CDBDoc::UndoLastEdit() {
  if (m_varUndoBookmark.vt == VT_EMPTY) return;
  CView* pGrid = FindGridView();
  if (pGrid != NULL) {
    s_pViewServices->SetGridRedraw(pGrid, 0);
    m_pAccess->MoveFirst();
  }
  m_pAccess->SetBookmark(m_varUndoBookmark, FALSE);
  if (pGrid != NULL) s_pViewServices->SetGridRedraw(pGrid, 2);
  if (m_strUndoField.empty()) {
    // The last change added a record: it is deleted. The grid's delete
    // takes its cursor record (or its selected rows), so the grid is put
    // on the added record alone first; without a grid the frame's delete
    // command runs.
    if (pGrid != NULL) {
      s_pViewServices->SelectGridRecord(pGrid, m_pAccess->GetAbsolutePosition());
      s_pViewServices->DeleteGridRecords(pGrid);
      return;
    }
    HWND hFrame = GetMergeFrameWindow();
    if (hFrame != NULL) ::SendMessage(hFrame, WM_COMMAND, MAKEWPARAM(ID_DB_RECORD_DELETE, 0), 0);
    return;
  }
  // Writing the value raises the field events again, which remember the
  // value being replaced: work on copies.
  std::wstring field = m_strUndoField;
  COleVariant value(m_varUndoValue);
  m_pAccess->SetFieldValue(field, value);
  if (pGrid != NULL) {
    LPSTR p = BstrToAnsi(field.c_str(), (int)field.size());
    CString strField(p ? p : "");
    free(p);
    int nCols = s_pViewServices->GetGridCols(pGrid);
    int nMatch = -1;
    // There is no break at a match, so of two columns with the same heading the later one is
    // chosen.
    for (int c = 1; c < nCols; ++c)
      if (s_pViewServices->GetGridHeader(pGrid, c) == strField) nMatch = c;
    if (nMatch >= 0) s_pViewServices->SetGridCol(pGrid, nMatch);
  }
  // The write above made the field events remember an edit of their own. Clearing after it drops
  // that one too, so an undo cannot itself be undone.
  ClearUndo();
  UpdateViews();
}

// ---------------------------------------------------------------------------
// Record sources, sorting and re-reading

BOOL CDBDoc::OpenSourceAttempt() {
  return m_pAccess->OpenTable(m_strTable, m_strSort1, m_nSortDir1, m_strSort2, m_nSortDir2, m_strSort3, m_nSortDir3,
                              m_nSourceKind == 1 ? 1 : 0, m_strFilter);
}

// Tries up to four openings: the source as asked for, then with the last filter that worked, then
// without sort and filter, and last the previous source. The middle two are skipped when no filter
// or no sort direction was set. One of the first three gives TRUE, and the members then hold the
// settings that worked, which may differ from those the caller had set.
BOOL CDBDoc::OpenRecordSource() {
  ClearUndo();
  // An xml source is opened by its path alone; table, sort and filter are not passed.
  if (m_strExt.CompareNoCase("xml") == 0) {
    if (!m_pAccess->OpenQuery(m_strPath)) return FALSE;
  } else if (!OpenSourceAttempt()) {
    BOOL bOpened = FALSE;
    if (!m_strFilter.IsEmpty()) {
      // The filter is the first suspect, so the sort is kept for this attempt.
      m_strFilter = m_strLastFilter;
      bOpened = OpenSourceAttempt();
    }
    if (!bOpened && (m_nSortDir1 != 0 || m_nSortDir2 != 0 || m_nSortDir3 != 0)) {
      m_nSortDir1 = m_nSortDir2 = m_nSortDir3 = 0;
      m_strSort1.Empty();
      m_strSort2.Empty();
      m_strSort3.Empty();
      m_strFilter.Empty();
      bOpened = OpenSourceAttempt();
    }
    if (!bOpened) {
      // The previous record source is shown again, but the asked-for one
      // could not be: the answer stays FALSE.
      if (!m_strLastTable.IsEmpty()) {
        // The sort directions need no reset here: either none was set or the step above has put
        // them to 0.
        m_strSort1.Empty();
        m_strSort2.Empty();
        m_strSort3.Empty();
        m_strFilter.Empty();
        BSTR b = AnsiToBstr(m_strLastTable);
        m_strTable = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
        ::SysFreeString(b);
        m_nSourceKind = m_nLastSourceKind;
        OpenSourceAttempt();
      }
      return FALSE;
    }
  }
  // Only a successful opening gets here, so these three always describe a source that could be
  // opened. The fallbacks of a later call rely on that.
  m_strLastTable = GetTableNameA();
  m_nLastSourceKind = m_nSourceKind;
  m_strLastFilter = m_strFilter;
  return TRUE;
}

int CDBDoc::Requery() {
  if (!HasRecords()) return 0;
  // An xml source is sorted in its open record set. The others are closed and opened again, so
  // that the current sort and filter go into the opening.
  if (m_strExt.CompareNoCase("xml") == 0)
    return m_pAccess->SortRecordset(m_strSort1, m_nSortDir1, m_strSort2, m_nSortDir2, m_strSort3, m_nSortDir3);
  if (!m_pAccess->CloseRecordset()) {
    // The set could not be closed, so the wanted sort was not applied and is dropped.
    m_strSort1.Empty();
    m_strSort2.Empty();
    m_strSort3.Empty();
    m_nSortDir1 = m_nSortDir2 = m_nSortDir3 = 0;
    return 0;
  }
  ReopenRecordSource();
  return 1;
}

BOOL CDBDoc::SortByColumn(int nColumn, BOOL bDescending) {
  if (!HasRecords()) return FALSE;
  CString strName = m_pAccess->GetFieldName(nColumn);
  if (strName.IsEmpty()) return FALSE;
  m_strSort1 = strName;
  // A direction is 1 for descending, -1 for ascending and 0 for an unused key, so bDescending
  // cannot be stored as it is.
  m_nSortDir1 = bDescending ? 1 : -1;
  m_strSort2.Empty();
  m_strSort3.Empty();
  m_nSortDir2 = m_nSortDir3 = 0;
  if (m_strExt.CompareNoCase("xml") == 0)
    return m_pAccess->SortRecordset(m_strSort1, m_nSortDir1, m_strSort2, m_nSortDir2, m_strSort3, m_nSortDir3);
  if (!m_pAccess->CloseRecordset()) {
    m_strSort1.Empty();
    m_nSortDir1 = 0;
    return FALSE;
  }
  ReopenRecordSource();
  return TRUE;
}

BOOL CDBDoc::CanSort() {
  return m_pAccess->m_bConnected && m_strExt.CompareNoCase("csv") != 0 && m_strExt.CompareNoCase("xml") != 0;
}

// ---------------------------------------------------------------------------
// Opening a data-source file

BOOL CDBDoc::PrepareOpen(LPCSTR lpszPath, BOOL& bReadOnly) {
  CString strPath = lpszPath != NULL ? lpszPath : "";
  // The extension is the file name's: a dot in a folder name does not count.
  const int nName = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/')) + 1;
  int nDot = strPath.ReverseFind('.');
  // For "C:\a.b\list" the name starts at 7 and the last dot is at 4, so the file has no extension.
  if (nDot < nName) {
    AfxMessageBox(IDS_DB_NO_EXTENSION, MB_OK);
    return FALSE;
  }
  // The members change before the file is looked for, so a FALSE further down leaves the new path
  // in them; ClearFailedOpen empties them again.
  m_strLastTable.Empty();
  m_nLastSourceKind = 0;
  m_strPath = strPath;
  m_strFileName = strPath.Mid(nName);
  m_strExt = strPath.Mid(nDot + 1);
  m_nSortDir1 = m_nSortDir2 = m_nSortDir3 = 0;
  m_nSourceKind = 0;
  m_strTable.clear();
  DWORD dw = ::GetFileAttributesA(strPath);
  if (dw == INVALID_FILE_ATTRIBUTES) return FALSE;
  // The flag is only ever raised: a caller that asked for read-only keeps it on a writable file.
  if (dw & FILE_ATTRIBUTE_READONLY) bReadOnly = TRUE;
  return TRUE;
}

BOOL CDBDoc::OpenPrepared(BOOL bReadOnly) {
  if (!m_pAccess->OpenSource(m_strPath, m_strFileName, m_strExt, m_bFirstRowNames, bReadOnly)) {
    AfxMessageBox(IDS_DB_OPEN_FAILED, MB_OK);
    return FALSE;
  }
  // A text file is its own single table, so its name is the table name. For other types m_strTable
  // stays empty, as PrepareOpen left it, until a table is chosen.
  if (m_strExt.CompareNoCase("csv") == 0 || m_strExt.CompareNoCase("txt") == 0) {
    BSTR b = AnsiToBstr(m_strFileName);
    m_strTable = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    ::SysFreeString(b);
  }
  return TRUE;
}

BOOL CDBDoc::OpenDataSource(LPCSTR lpszPath, int nMode) {
  // Any mode but 0 asks for read-only, and PrepareOpen may still turn 0 into it for a
  // write-protected file.
  BOOL bReadOnly = nMode != 0;
  if (!PrepareOpen(lpszPath, bReadOnly)) return FALSE;
  return OpenPrepared(bReadOnly);
}

void CDBDoc::ClearFailedOpen() {
  m_strLastTable.Empty();
  m_nLastSourceKind = 0;
  m_strPath.Empty();
  m_strFileName.Empty();
  m_strExt.Empty();
  m_nSortDir1 = m_nSortDir2 = m_nSortDir3 = 0;
  m_nSourceKind = 0;
  m_strTable.clear();
  m_pAccess->Close();
}

// ---------------------------------------------------------------------------
// The add-in database and older data

namespace {

std::wstring AnsiToWString(LPCSTR psz) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
  // The count includes the closing null: "abc" gives 4, and the string is cut back to 3 below. A
  // count of 1 is an empty text and 0 a failed conversion.
  if (n <= 1) return std::wstring();
  std::wstring w((size_t)n, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &w[0], n);
  w.resize((size_t)n - 1);
  return w;
}

}  // namespace

BOOL CDBDoc::RecreateDatabase(LPCSTR lpszPath, LPCSTR lpszTable) {
  if (lpszPath == NULL || *lpszPath == 0 || lpszTable == NULL || *lpszTable == 0) return FALSE;
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  CArray<std::wstring, const std::wstring&> names;
  CArray<int, int> types;
  // The two arrays run in parallel: entry i of both describes the same column.
  for (INT_PTR i = 0; i < aNames.GetSize(); ++i) {
    names.Add(AnsiToWString(aNames[i]));
    types.Add(GetAddinColumnType((int)i));
  }
  CString strPath = lpszPath;
  int nSlash = strPath.ReverseFind('\\');
  // The folder comes first, since a file cannot be created in one that does not exist.
  if (nSlash > 0) MakeFolderPath(strPath.Left(nSlash));
  return m_pAccess->CreateDatabase(strPath, AnsiToWString(lpszTable), names, types);
}

BOOL CDBDoc::GetPreviousVersionFilePath(CString& strPath) {
  strPath.Empty();
  CString strName;
  strName.LoadString(IDS_DB_PREVIOUS_FILE);
  if (strName.IsEmpty()) return FALSE;
  CString strFolder;
  if (GetShellVersion() < 262215) {
    char szModule[MAX_PATH] = {0};
    ::GetModuleFileNameA(NULL, szModule, MAX_PATH);
    strFolder = szModule;
    strFolder = strFolder.Left(strFolder.ReverseFind('\\') + 1);
  } else {
    CWinApp* pApp = AfxGetApp();
    CString strKey = pApp != NULL && pApp->m_pszRegistryKey != NULL ? pApp->m_pszRegistryKey : "";
    const int nCut = strKey.FindOneOf(" ,.");
    // The key is cut at the first space, comma or dot: "Sample Co." becomes "Sample".
    if (nCut >= 0) strKey = strKey.Left(nCut);
    CString strProfile = pApp != NULL && pApp->m_pszProfileName != NULL ? pApp->m_pszProfileName : "";
    strFolder.Format("%s\\%s\\%s", (LPCSTR)GetSpecialFolder(26), (LPCSTR)strKey, (LPCSTR)strProfile);
    strFolder = strFolder.Left(strFolder.ReverseFind('\\') + 1);
  }
  CString strCandidate = strFolder + "4.1\\" + strName;
  if (::GetFileAttributesA(strCandidate) == INVALID_FILE_ATTRIBUTES) return FALSE;
  strPath = strCandidate;
  return TRUE;
}

BOOL CDBDoc::CopyPreviousVersionRecords(LPCSTR lpszPath) {
  // The records may go only into the add-in work table, so another kind of document, or one that
  // shows a different table, is refused before anything is read.
  CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, this);
  if (pEx == NULL || !pEx->IsWorkTable() || lpszPath == NULL) return FALSE;
  CString strTable;
  strTable.LoadString(IDS_DB_ADDIN_TABLE);
  if (!m_pAccess->ImportRecords(lpszPath, strTable, 1)) {
    CString strFormat, strText;
    strFormat.LoadString(IDS_DOC_INVALID_FORMAT);
    strText.Format(strFormat.IsEmpty() ? "%s" : (LPCSTR)strFormat, lpszPath);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // The set is read again first, so that the marking below also reaches the imported records.
  m_pAccess->Requery();
  m_pAccess->MarkAllTemporary();
  m_pAccess->MoveFirst();
  // The remembered bookmark was taken before the set was read again and may no longer fit it.
  ClearUndo();
  NotifyOtherEditors(1);
  return TRUE;
}

void CDBDoc::OfferPreviousVersionRecords() {
  CWinApp* pApp = AfxGetApp();
  CString strValue;
  strValue.Format("NoMsg%d", IDS_DB_PREVIOUS_OFFER);
  if (pApp != NULL && pApp->GetProfileInt("Settings", strValue, 0) != 0) return;
  CString strPath;
  if (!GetPreviousVersionFilePath(strPath)) return;
  const int nAnswer = AfxMessageBox(IDS_DB_PREVIOUS_OFFER, MB_YESNOCANCEL | MB_ICONQUESTION);
  // Cancel leaves without storing anything, so the question comes again next time. Yes and No both
  // reach the end, where the stored 1 stops it for good.
  if (nAnswer == IDCANCEL) return;
  if (nAnswer == IDYES) {
    CString strFilter;
    GetFilterText(strFilter);
    // The command is sent, not posted, so it has been handled before the copying starts.
    if (!strFilter.IsEmpty() && AfxGetMainWnd() != NULL) AfxGetMainWnd()->SendMessage(WM_COMMAND, 40126, 0);
    CView* pGrid = FindGridView();
    // The offer follows the automatic open of the add-in database, before
    // its work table is open: the records go there, so it is opened first
    // (else the copy would be refused and the offer never made again).
    CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, this);
    if (pEx != NULL && !pEx->IsWorkTable()) pEx->OpenRecordSourceEx(TRUE);
    if (CopyPreviousVersionRecords(strPath) && pGrid != NULL) GetDBDocViewServices()->ReloadSource(pGrid, TRUE);
  }
  if (pApp != NULL) pApp->WriteProfileInt("Settings", strValue, 1);
}

// Answers 0 when the file is no older label file or cannot be read, -1 when it is one but the
// conversion fails, and 1 on success. From the point where m_strPath is set, the document already
// names the CSV file, even if -1 follows.
int CDBDoc::ConvertLabelDatabase(CFile* pFile, CDBMerge* pMerge, LPCSTR lpszCsvPath) {
  if (pFile == NULL || lpszCsvPath == NULL) return 0;
  CDBLbdToCsv converter(pMerge);
  BYTE header[98] = {0};
  ULONGLONG nLength = 0;
  try {
    nLength = pFile->GetLength();
  } catch (CFileException* e) {
    e->Delete();
    return 0;
  }
  // A file shorter than the header is no older label file.
  if (nLength < sizeof(header) || !CDBLbdToCsv::ReadAt(pFile, 0, header, sizeof(header))) return 0;
  // The numbers are stored low byte first: 10 27 00 00 is 10000. The cast keeps the top byte from
  // being shifted into the sign of an int.
  const DWORD dwFirst = header[0] | (header[1] << 8) | (header[2] << 16) | ((DWORD)header[3] << 24);
  const WORD wSignature = (WORD)(header[4] | (header[5] << 8));
  const WORD wVersion = (WORD)(header[6] | (header[7] << 8));
  const WORD wSections = (WORD)(header[58] | (header[59] << 8));
  const WORD wHasBlock = (WORD)(header[62] | (header[63] << 8));
  if (wSignature != 0x524F || wVersion > 49) return 0;

  // The sections in front of the database block.
  ULONGLONG nOffset = dwFirst;
  // Each section begins with its own size, so adding it leads to the next: from 98, sizes of 200
  // and 300 lead to 598. A size of 0 would stay on the same section and ends the walk. The 64-bit
  // offset cannot wrap when 32-bit sizes are added.
  for (int i = 0; i < wSections && nOffset < nLength; ++i) {
    BYTE section[122];
    if (!CDBLbdToCsv::ReadSectionHeader(pFile, nOffset, wVersion, section)) break;
    const DWORD dwSize = section[0] | (section[1] << 8) | (section[2] << 16) | ((DWORD)section[3] << 24);
    if (dwSize == 0) break;
    nOffset += dwSize;
  }

  m_strPath = lpszCsvPath;
  CString strTable = m_strPath.Mid(m_strPath.ReverseFind('\\') + 1);
  m_strTable = AnsiToWString(strTable);
  if (strTable.GetLength() < 3 || strTable.Right(3).CompareNoCase("csv") != 0) return -1;
  m_strExt = "csv";

  BOOL bConverted = FALSE;
  // Without a database block no CSV file is written, yet the function goes on: the join item is
  // added without columns and the answer is still 1.
  if (nOffset < nLength && wHasBlock != 0) {
    try {
      pFile->Seek((LONGLONG)nOffset, CFile::begin);
    } catch (CFileException* e) {
      e->Delete();
      return -1;
    }
    if (!converter.Convert(pFile, lpszCsvPath)) return -1;
    bConverted = TRUE;
  }

  CDBJointItem* pItem = new CDBJointItem;
  pItem->m_strTable = strTable;
  pItem->m_strDatabasePath = lpszCsvPath;
  if (bConverted) {
    for (int i = 0; i < CDBLbdToCsv::kColumns; ++i) {
      // A negative nUsed marks a slot without a column. The index stays that of the slot, so with
      // slots 0 and 2 in use the columns get 0 and 2, not 0 and 1.
      if (converter.m_columns[i].nUsed < 0) continue;
      CDBJointColumn* pColumn = new CDBJointColumn;
      pColumn->m_wKind = 0;
      pColumn->m_nIndex = i;
      // The name may fill all 22 bytes without a closing null, so its length is limited to that.
      pColumn->m_strName = CString(converter.m_columns[i].szName, (int)strnlen(converter.m_columns[i].szName, 22));
      pItem->m_columns.AddTail(pColumn);
    }
    for (INT_PTR k = 0; k < converter.m_aExpressions.GetSize(); ++k) {
      CDBJointColumn* pColumn = new CDBJointColumn;
      pColumn->m_wKind = 1;
      // Expressions share the index just past the last slot, which no real column can have.
      pColumn->m_nIndex = CDBLbdToCsv::kColumns;
      pColumn->m_strName = converter.m_aExpressions[k];
      pItem->m_columns.AddTail(pColumn);
    }
  }
  // The join set takes over the item with its columns. Without an engine nobody would own them, so
  // they are deleted here.
  if (pMerge != NULL) {
    pMerge->m_joint.SetDBDoc(this);
    pMerge->m_joint.AddItem(pItem);
    pMerge->m_joint.m_bEmpty = FALSE;
  } else {
    for (POSITION pos = pItem->m_columns.GetHeadPosition(); pos != NULL;) delete pItem->m_columns.GetNext(pos);
    delete pItem;
  }
  m_pMerge = pMerge;
  return 1;
}
