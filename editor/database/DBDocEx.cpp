// The editor's database document: the open-mode question, the work-on-a-
// copy mode of workbooks, the add-in work table, the database menu, the
// command routing through the application and the notification of other
// labels and editors.
#include <stdlib.h>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBOpenModeDlg.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"
#include "platform/wxres42/resource.h"

// Extends the base document with a work-table mode and with open modes, sorting ban, menu and
// notifications that depend on it. Two flags carry the mode: m_bOpenWorkTable holds only while the
// base class's open ladder runs and steers its attempts, while m_bWorkTable records what was last
// opened successfully and switches the text conversions, display name and sorting. Opening a file
// runs from the mode question through OpenDataSource to a reload of the grid, and a failure on the
// way clears the state. Changes go out to other editor processes by posted message and to this
// process's labels by direct call.
IMPLEMENT_DYNCREATE(CDBDocEx, CDBDoc)

namespace {

// Other editors' main windows carry this property; the message number they
// receive is shared with another program's, which the filter keeps out.
const char kEditorWindowProp[] = "Wxedit41Prop";

// The ANSI code page of the current thread's locale.
UINT ThreadAnsiCodePage() {
  char szCodePage[8] = "";
  if (::GetLocaleInfoA(::GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, szCodePage, sizeof(szCodePage)) <= 0)
    return CP_ACP;
  // Locales without an ANSI code page report "0", which atoi turns into 0, so they end at CP_ACP
  // like a failed query.
  UINT n = (UINT)atoi(szCodePage);
  return n != 0 ? n : CP_ACP;
}

}  // namespace

CDBDocEx::CDBDocEx() : m_mapColumns(10), m_bWorkTable(0), m_bOpenWorkTable(0) {}

CDBDocEx::CDBDocEx(CDBMerge* pMerge) : m_mapColumns(10), m_bWorkTable(0), m_bOpenWorkTable(0) {
  m_pMerge = pMerge;
  // The completer runs only when a main window exists; otherwise the menu stays as loaded from the
  // resource.
  if (m_menuDatabase.LoadMenu(IDR_MENU_DATABASE) && AfxGetMainWnd() != NULL) CompleteDatabaseMenu(&m_menuDatabase);
}

CDBDocEx::~CDBDocEx() {
  if (m_menuDatabase.m_hMenu != NULL) m_menuDatabase.DestroyMenu();
  m_mapColumns.RemoveAll();
}

// ---------------------------------------------------------------------------
// Text conversions: the work table's texts are kept in the thread's code page

BSTR CDBDocEx::AnsiToBstr(LPCSTR pszText) {
  if (!m_bWorkTable) return CDBDoc::AnsiToBstr(pszText);
  if (pszText == NULL) pszText = "";
  UINT cp = ThreadAnsiCodePage();
  int n = ::MultiByteToWideChar(cp, 0, pszText, -1, NULL, 0);
  if (n <= 0) return ::SysAllocString(L"");
  // With -1 as input length, n counts the terminating zero, while SysAllocStringLen adds its own.
  // For "abc" n is 4: three characters are allocated plus the terminator, so the second conversion
  // may write all 4.
  BSTR b = ::SysAllocStringLen(NULL, (UINT)(n - 1));
  if (b != NULL) ::MultiByteToWideChar(cp, 0, pszText, -1, b, n);
  return b;
}

LPSTR CDBDocEx::BstrToAnsi(LPCWSTR pszWide, int nLength) {
  if (!m_bWorkTable) return CDBDoc::BstrToAnsi(pszWide, nLength);
  if (pszWide == NULL) {
    pszWide = L"";
    nLength = 0;
  }
  UINT cp = ThreadAnsiCodePage();
  // A zero or negative length gives an empty text; -1 does not mean "up to the terminator" here.
  int nBytes = nLength > 0 ? ::WideCharToMultiByte(cp, 0, pszWide, nLength, NULL, 0, NULL, NULL) : 0;
  // calloc supplies the zero bytes at the end, and the conversion may fill at most cb - 2 bytes so
  // that two always remain. A text of 5 bytes gets a buffer of 28, of which 26 may be written.
  size_t cb = (size_t)nBytes * 4 + 8;
  LPSTR p = (LPSTR)calloc(cb, 1);
  if (p != NULL && nBytes > 0) ::WideCharToMultiByte(cp, 0, pszWide, nLength, p, (int)cb - 2, NULL, NULL);
  return p;
}

BOOL CDBDocEx::GetDisplayName(CString& strName) {
  if (!m_bWorkTable) return CDBDoc::GetDisplayName(strName);
  strName.LoadString(IDS_DB_ADDIN_DISPLAY);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Record sources

BOOL CDBDocEx::OpenSourceAttempt() {
  // Tests the flag of the open in progress, not m_bWorkTable, which still describes the previous
  // record source while the base class's ladder calls this.
  if (!m_bOpenWorkTable) return CDBDoc::OpenSourceAttempt();
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  CArray<std::wstring, const std::wstring&> columns;
  for (INT_PTR i = 0; i < aNames.GetSize(); ++i) {
    BSTR b = AnsiToBstr(aNames[i]);
    columns.Add(b ? std::wstring(b, ::SysStringLen(b)) : std::wstring());
    ::SysFreeString(b);
  }
  return m_pAccess->OpenIndexedTable(m_strTable, columns, m_strSort1, m_nSortDir1, m_strSort2, m_nSortDir2, m_strSort3,
                                     m_nSortDir3, m_strFilter);
}

BOOL CDBDocEx::OpenRecordSource() { return OpenRecordSourceEx(0); }

BOOL CDBDocEx::OpenRecordSourceEx(BOOL bWorkTable) {
  // Only the work table sets its own name here; for any other source the caller must have put the
  // name into m_strTable before.
  if (bWorkTable) {
    CString strTable;
    strTable.LoadString(IDS_DB_ADDIN_TABLE);
    BSTR b = AnsiToBstr(strTable);
    m_strTable = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    ::SysFreeString(b);
  }
  // An XML rowset file is its own record source, whichever document class
  // shows it; the ladder below only serves tables and queries.
  m_bOpenWorkTable = bWorkTable;
  BOOL bOk = CDBDoc::OpenRecordSource();
  m_bOpenWorkTable = 0;
  // On FALSE the old mode stays, because the ladder may have gone back to showing the previous
  // record source.
  if (bOk) m_bWorkTable = bWorkTable;
  return bOk;
}

int CDBDocEx::Requery() { return CDBDoc::Requery(); }

BOOL CDBDocEx::CanSort() { return CDBDoc::CanSort() && !m_bWorkTable; }

int CDBDocEx::UpdateViews() {
  CView* pGrid = FindGridView();
  CDBDocViewServices* pServices = GetDBDocViewServices();
  // A grid is found only when view services are registered, so pServices needs no test of its own.
  if (pGrid != NULL && pServices->HasOwnDataSource(pGrid)) {
    int p = GetCurrentPosition();
    // Moves the grid's cursor only to a row it has and is not already on; a position of 0 or past
    // the last row leaves it alone.
    if (p > 0 && p < pServices->GetGridRows(pGrid) && p != pServices->GetGridRow(pGrid))
      pServices->SetGridRow(pGrid, p);
  }
  return CDBDoc::UpdateViews();
}

// ---------------------------------------------------------------------------
// Opening files

int CDBDocEx::AskOpenMode(LPCSTR lpszPath) {
  CString strPath = lpszPath;
  CDBOpenModeDlg dlg;
  // The comparison includes the dot and ignores case: "C:\data\List.XLS" yields ".XLS" and leaves
  // m_bNotExcel false.
  dlg.m_bNotExcel = strPath.Mid(strPath.ReverseFind('.')).CompareNoCase(".xls") != 0;
  if (dlg.DoModal() != IDOK) return -1;
  return dlg.m_nMode;
}

BOOL CDBDocEx::ChooseCopyPath(CString& strPath) {
  CString strFilter;
  strFilter.LoadString(IDS_DBFILTER_EXCEL);
  strFilter += "|";
  CWxFileDialog dlg(FALSE, "xls", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter);
  CString strFolder;
  SetInitialFolder(1, strFolder, &dlg.m_ofn);
  if (dlg.DoModal() != IDOK) return FALSE;
  strPath = dlg.GetPathName();
  RememberLastFolder(1, strPath);
  return TRUE;
}

BOOL CDBDocEx::OpenDataSource(LPCSTR lpszPath, int nMode) {
  BOOL bReadOnly = nMode == 1;
  if (!PrepareOpen(lpszPath, bReadOnly)) return FALSE;
  // PrepareOpen takes the flag by reference and may set it. Read-only then overrides the requested
  // mode, so a request for mode 2 makes no copy and shows no save dialog.
  if (bReadOnly) nMode = 1;
  if (nMode == 2) {
    CString strCopy;
    if (!ChooseCopyPath(strCopy)) return FALSE;
    if (strCopy.CompareNoCase(m_strPath) == 0) {
      AfxMessageBox(IDS_DB_COPY_ONTO_SELF, MB_OK);
      return FALSE;
    }
    // A path too long for the shell's buffers is refused, not cut.
    if (!DBShellFileOperation(FO_COPY, m_strPath, strCopy)) {
      CString strText;
      AfxFormatString1(strText, IDS_DB_COPY_FAILED, strCopy.Mid(strCopy.ReverseFind('\\') + 1));
      AfxMessageBox(strText, MB_OK);
      return FALSE;
    }
    // The document moves to the copy only after the copying succeeded. From here on the open, and
    // every later edit, goes to the copy, which is opened for writing because nMode is still 2.
    m_strPath = strCopy;
    m_strFileName = strCopy.Mid(strCopy.ReverseFind('\\') + 1);
  }
  return OpenPrepared(nMode == 1);
}

BOOL CDBDocEx::OpenDatabaseFile(LPCSTR lpszPath, BOOL bNoQuestion) {
  if (lpszPath == NULL || strchr(lpszPath, '.') == NULL) return FALSE;
  int nMode;
  if (IsWritableDatabaseFile(lpszPath) && HasDialogResource(IDD_DB_OPEN_MODE) && !bNoQuestion) {
    nMode = AskOpenMode(lpszPath);
    if (nMode < 0) {
      // Cancelling the question counts as a failed open: the state is cleared and the source
      // closed.
      ClearFailedOpen();
      return FALSE;
    }
  } else {
    // Without a question the caller's flag decides: bNoQuestion opens for writing, while a file
    // that does not qualify for the question, such as "addr.csv", opens read only.
    nMode = bNoQuestion ? 0 : 1;
  }
  if (!OpenDataSource(lpszPath, nMode)) {
    ClearFailedOpen();
    return FALSE;
  }
  CView* pGrid = FindGridView();
  if (pGrid != NULL) GetDBDocViewServices()->ReloadSource(pGrid, bNoQuestion);
  return TRUE;
}

BOOL CDBDocEx::OpenForLabel(LPCSTR lpszPath, CChildFrame*, BOOL bAutomatic) {
  if (lpszPath == NULL || strchr(lpszPath, '.') == NULL) return FALSE;
  int nMode = 1;
  BOOL bTryOpen = TRUE;
  if (bAutomatic) {
    nMode = 0;
    // A missing file skips the first attempt and goes straight to the recreation below.
    bTryOpen = ::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES;
  } else if (IsWritableDatabaseFile(lpszPath) && HasDialogResource(IDD_DB_OPEN_MODE)) {
    nMode = AskOpenMode(lpszPath);
    if (nMode < 0) {
      ClearFailedOpen();
      return FALSE;
    }
  }
  BOOL bOpened = bTryOpen && OpenDataSource(lpszPath, nMode);
  if (bAutomatic && !bOpened) {
    CString strTable;
    strTable.LoadString(IDS_DB_ADDIN_TABLE);
    // RecreateDatabase leaves the new file closed, so a second open is needed. This branch also
    // runs when the file exists but its first open failed.
    if (RecreateDatabase(lpszPath, strTable)) bOpened = OpenDataSource(lpszPath, 0);
  }
  if (!bOpened) {
    ClearFailedOpen();
    return FALSE;
  }
  CView* pGrid = FindGridView();
  if (pGrid != NULL) GetDBDocViewServices()->ReloadSource(pGrid, bAutomatic);
  if (bAutomatic) OfferPreviousVersionRecords();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Commands and notifications

BOOL CDBDocEx::IsAppRoutedCommand(UINT nID) {
  static const UINT kIds[] = {33313, 40131, 40134, 40140, 57634, 57635, 57637, 57642, 57643, 57680, 57681};
  for (UINT id : kIds)
    if (id == nID) return TRUE;
  return FALSE;
}

BOOL CDBDocEx::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // These commands are the application's first: it decides them for every
  // window that shows the database.
  if (IsAppRoutedCommand(nID) && (nCode == CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI)) {
    CWinApp* pApp = AfxGetApp();
    // When the application does not handle the command, it continues along the document's normal
    // route.
    if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return CDBDoc::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDBDocEx::NotifyOtherEditors(int nKind) {
  // Only these kinds cross to other processes; the labels of this editor are told about every
  // kind.
  if (nKind == 1 || nKind == 2 || nKind == 5 || nKind == 6) {
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwn = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
      // Posting does not wait for the receiver, so a busy editor cannot block this one. The
      // document pointer sent along is an address in this process and must not be dereferenced by
      // the receiver.
      if (h == hOwn || ::GetPropA(h, kEditorWindowProp) == NULL || !::IsWindowVisible(h)) continue;
      ::PostMessage(h, WM_WX_DBCHANGED_NOTIFY, (WPARAM)this, (LPARAM)nKind);
    }
  }
  // The other labels of this editor that show a database re-read it.
  CWinApp* pApp = AfxGetApp();
  // Only documents of the application's first template are visited.
  POSITION posTemplate = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  CDocTemplate* pTemplate = posTemplate != NULL ? pApp->GetNextDocTemplate(posTemplate) : NULL;
  if (pTemplate == NULL) return;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != NULL;) {
    CDocument* pDoc = pTemplate->GetNextDoc(pos);
    if (pDoc == NULL || !pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) continue;
    CDBMerge* pMerge = static_cast<CWxDoc*>(pDoc)->GetDatabaseLink();
    // The label that belongs to this document is skipped, since it already shows the change.
    if (pMerge != NULL && pMerge->GetDBDoc() != this) pMerge->ReloadDatabase();
  }
}
