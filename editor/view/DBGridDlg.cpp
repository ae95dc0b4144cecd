// The column-mapping dialog of the record import and command 40134.
#include "editor/view/DBGridDlg.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/database/DBTextRecords.h"
#include "editor/dbviews/DBView.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"
#include "editor/view/DBTextImport.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxres42/resource.h"

namespace {

// Maps the columns of a delimited text file to the fields of the open table and then runs the
// import. RunTextRecordImport takes the user through file choice, import settings and this
// mapping, and calls ImportTextRecords only if all three are confirmed. OnInitDialog reads the
// records, adds a row per updatable field and works out which columns suit it. m_arrComboLists and
// m_listRequired run parallel to the grid, entry 0 belonging to row 1 below the headings. Edits
// keep the OK button in step, and OnOK puts the choices into the document's m_mapColumns.
std::wstring MapWiden(const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
  std::wstring w((size_t)n, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), &w[0], n);
  return w;
}

// Takes over the string and frees it, so the caller must not use it again. Null gives an empty
// string.
CString MapNarrow(BSTR b) {
  CString s(b != NULL ? (LPCWSTR)b : L"");
  if (b != NULL) ::SysFreeString(b);
  return s;
}

CString NotImportedText() {
  CString s;
  s.LoadString(IDS_KIND_NONE);
  return s;
}

// Gives one cell more than there are tabs, keeping empty ones: "a", tab, tab, "b" makes "a", ""
// and "b". An empty record still gives one empty cell.
void SplitTabs(const CString& strRecord, CStringArray& cells) {
  cells.RemoveAll();
  int nStart = 0;
  for (;;) {
    int nTab = strRecord.Find('\t', nStart);
    if (nTab < 0) {
      cells.Add(strRecord.Mid(nStart));
      return;
    }
    cells.Add(strRecord.Mid(nStart, nTab - nStart));
    nStart = nTab + 1;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDBGridDlg, CDialogHelp)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDBGridDlg::CDBGridDlg(CDBDocEx* pDoc, LPCSTR lpszPath, char chDelimiter, BOOL bFirstLineNames, CWnd* pParent)
    : CDialogHelp(IDD_DB_GRID_MAP, pParent),
      m_strPath(lpszPath),
      m_chDelimiter(chDelimiter),
      m_bFirstLineNames(bFirstLineNames),
      m_pDoc(pDoc),
      m_grid(NULL) {}

CDBGridDlg::~CDBGridDlg() {
  if (m_grid != NULL) m_grid->Destroy();
}

// Puts the grid where the template's placeholder stands, taking over its rectangle, styles, help
// id, control id and window order. Failure leaves m_grid null and releases the module; success
// keeps it loaded for the grid's code.
BOOL CDBGridDlg::CreateGrid() {
  CWnd* pPlace = GetDlgItem(IDC_DBMAP_GRID);
  HMODULE hModule = ::LoadLibraryW(L"WxGrid.dll");
  PFN_WXGRID_CREATE pfnCreate = hModule != NULL ? GetProcAs<PFN_WXGRID_CREATE>(hModule, "WxGridCreate") : NULL;
  if (pPlace == NULL || pfnCreate == NULL) {
    if (hModule != NULL) ::FreeLibrary(hModule);
    return FALSE;
  }
  CRect rc;
  pPlace->GetWindowRect(&rc);
  ScreenToClient(&rc);
  const DWORD dwHelp = (DWORD)::GetWindowContextHelpId(pPlace->m_hWnd);
  m_grid = pfnCreate(m_hWnd, &rc, IDC_DBMAP_GRID, (DWORD)pPlace->GetStyle() | WS_VISIBLE);
  if (m_grid == NULL) {
    ::FreeLibrary(hModule);
    return FALSE;
  }
  HWND hGrid = m_grid->GetHwnd();
  ::SetWindowLongPtrA(hGrid, GWL_EXSTYLE, (LONG_PTR)pPlace->GetExStyle());
  ::SetWindowContextHelpId(hGrid, dwHelp);
  ::SetWindowPos(hGrid, pPlace->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  pPlace->DestroyWindow();
  m_grid->SetEvents(this);
  return TRUE;
}

BOOL CDBGridDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // A shared icon of the resource library: the static does not own it.
  SendDlgItemMessage(IDC_DBMAP_ICON, STM_SETICON,
                     (WPARAM)::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_DBMAP)), 0);
  if (m_pDoc == NULL || !CreateGrid()) {
    CString strText;
    AfxFormatString1(strText, IDS_DB_GRID_MISSING, "Vsflex7.ocx");
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_grid->SetCols(2);
  m_grid->SetFixedCols(0);
  CString strHeaders;
  strHeaders.LoadString(IDS_DBMAP_HEADERS);
  // One resource string holds both headings, split at its first comma. Without a comma it all goes
  // to the first column and the second heading is empty.
  int nComma = strHeaders.Find(',');
  m_grid->SetTextMatrix(0, 0, MapWiden(nComma >= 0 ? strHeaders.Left(nComma) : strHeaders).c_str());
  m_grid->SetTextMatrix(0, 1, MapWiden(nComma >= 0 ? strHeaders.Mid(nComma + 1) : CString()).c_str());
  m_grid->SetColWidth(0, 2000);
  m_grid->SetColWidth(1, 2000);
  m_grid->SetEditable(2);

  // The database side: the add-in columns in work-table mode, else the
  // record set's fields; fields that cannot be written are left out.
  CDBAccess* pAccess = m_pDoc->m_pAccess;
  CStringArray names;
  CArray<int, int> types;
  if (m_pDoc->IsWorkTable()) {
    GetAddinColumnNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) types.Add(GetAddinColumnType((int)i));
  } else {
    for (int i = 0; i < pAccess->GetFieldCount(); ++i) {
      names.Add(pAccess->GetFieldName(i));
      types.Add(pAccess->GetFieldType(i));
    }
  }
  // Emptied on opening, so that after Cancel the map holds no choices from an earlier run.
  m_pDoc->m_mapColumns.RemoveAll();
  CStringArray records, header, cells;
  m_pDoc->ReadDelimitedFile(m_strPath, records, m_chDelimiter);
  // The first record labels the columns in either case; m_bFirstLineNames only decides whether it
  // also counts as data further down.
  if (records.GetSize() > 0) SplitTabs(records[0], header);

  const CString strNone = NotImportedText();
  m_arrComboLists.RemoveAll();
  m_listRequired.RemoveAll();
  long nRow = 1;
  m_grid->SetRows(1);
  for (INT_PTR f = 0; f < names.GetSize(); ++f) {
    // f stays the index into names, types and the access object, while nRow counts listed fields
    // only. With the second of three fields skipped, rows 1 and 2 stand for indexes 0 and 2.
    if (!pAccess->IsFieldUpdatable((int)f)) continue;
    CString strList = strNone + "|";
    CString strChoice = strNone;
    for (INT_PTR j = 0; j < header.GetSize(); ++j) {
      // Columns are chosen by their label, so one without a label cannot be offered.
      if (header[j].IsEmpty()) continue;
      CStringArray samples;
      for (INT_PTR r = m_bFirstLineNames ? 1 : 0; r < records.GetSize(); ++r) {
        SplitTabs(records[r], cells);
        // A record too short to reach column j adds no sample, and so does not speak against the
        // column.
        if (j < cells.GetSize()) samples.Add(cells[j]);
      }
      if (!IsColumnConvertible(samples, types[f])) continue;
      strList += header[j] + "|";
      // Preselected only when the label equals the field name, case included, and the column has
      // passed the conversion test.
      if (header[j] == names[f]) strChoice = header[j];
    }
    m_arrComboLists.Add(strList);
    const BOOL bNullable = (pAccess->GetColumnAttributesAt((int)f) & 2) != 0;
    // A field must be mapped if it is not nullable or belongs to the primary key, unless it is
    // auto-increment. So a nullable key column is still required, while an auto-increment key is
    // not.
    const BOOL bRequired = !(bNullable && !pAccess->IsPrimaryKeyColumn(m_pDoc->m_strTable, names[f])) &&
                           !pAccess->IsAutoIncrement(names[f]);
    m_listRequired.AddTail(bRequired ? 1 : 0);
    m_grid->SetRows(nRow + 1);
    m_grid->SetTextMatrix(nRow, 0, MapWiden(names[f]).c_str());
    m_grid->SetTextMatrix(nRow, 1, MapWiden(strChoice).c_str());
    ++nRow;
  }
  m_grid->SetRows(nRow);
  // The preselected columns may already satisfy the rule, or a required field may have none.
  UpdateOkButton();
  return TRUE;
}

CString CDBGridDlg::GetChoice(long nRow) { return m_grid != NULL ? MapNarrow(m_grid->GetTextMatrix(nRow, 1)) : ""; }

void CDBGridDlg::SetChoice(long nRow, LPCSTR lpszColumn) {
  if (m_grid == NULL) return;
  m_grid->SetTextMatrix(nRow, 1, MapWiden(lpszColumn).c_str());
  // Called directly so that the OK button follows the new text.
  AfterEdit(nRow, 1);
}

void CDBGridDlg::UpdateOkButton() {
  const CString strNone = NotImportedText();
  BOOL bAny = FALSE, bMissing = FALSE;
  POSITION pos = m_listRequired.GetHeadPosition();
  // Rows and flags advance together from row 1, which pairs each row with the flag added for it.
  for (long r = 1; m_grid != NULL && r < m_grid->GetRows() && pos != NULL; ++r) {
    const int nRequired = m_listRequired.GetNext(pos);
    const BOOL bNone = GetChoice(r) == strNone;
    if (bNone && nRequired) bMissing = TRUE;
    if (!bNone) bAny = TRUE;
  }
  // One required field without a column disables OK even if others are mapped; with nothing
  // required, at least one column must still be chosen.
  if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(bAny && !bMissing);
}

void CDBGridDlg::BeforeEdit(long row, long col, BOOL* pCancel) {
  if (col == 0) {
    if (pCancel != NULL) *pCancel = TRUE;
    return;
  }
  // Row 1 uses entry 0, because the heading row has no list.
  if (row >= 1 && row - 1 < m_arrComboLists.GetSize()) m_grid->SetComboList(MapWiden(m_arrComboLists[row - 1]).c_str());
}

void CDBGridDlg::AfterEdit(long, long) { UpdateOkButton(); }

void CDBGridDlg::OnOK() {
  const CString strNone = NotImportedText();
  for (long r = 1; m_grid != NULL && r < m_grid->GetRows(); ++r) {
    const CString strField = MapNarrow(m_grid->GetTextMatrix(r, 0));
    const CString strChoice = GetChoice(r);
    // A field without a column is entered with an empty string rather than left out, so the
    // translated "none" text does not get into the map.
    m_pDoc->m_mapColumns.SetAt(strField, strChoice == strNone ? CString() : strChoice);
  }
  CDialogHelp::OnOK();
}

void CDBGridDlg::OnDestroy() {
  if (m_grid != NULL) {
    m_grid->Destroy();
    // Cleared so that the destructor and the loops that test m_grid see no grid.
    m_grid = NULL;
  }
  CDialogHelp::OnDestroy();
}

void RunTextRecordImport(CDBDocEx* pDoc, CView* pGridView, CWnd* pParent) {
  if (pDoc == NULL) return;
  static const UINT kFilterIds[] = {IDS_DBFILTER_TEXT, IDS_DBFILTER_ALL};
  CString strFilter = LoadStringsJoined(kFilterIds, 2) + "|";
  CWxFileDialog fileDlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, pParent);
  CString strFolder;
  SetInitialFolder(1, strFolder, &fileDlg.m_ofn);
  if (fileDlg.DoModal() != IDOK) return;
  const CString strPath = fileDlg.GetPathName();
  // Remembered at once, so the folder is kept even if one of the next two dialogs is cancelled.
  RememberLastFolder(1, strPath);

  CDBTextImportDlg importDlg(pParent);
  importDlg.m_strSourcePath = strPath;
  importDlg.m_bFirstRowNames = TRUE;
  // With this set the settings dialog checks the file and reports the delimiter but writes no
  // converted copy.
  importDlg.m_bChooseOnly = TRUE;
  if (importDlg.DoModal() != IDOK) return;

  CDBGridDlg mapDlg(pDoc, strPath, importDlg.m_chDelimiter, importDlg.m_bFirstRowNames, pParent);
  if (mapDlg.DoModal() != IDOK) return;

  // Null for any other kind of view; the import then runs without touching a grid or the filter.
  CDBView* pGrid = DYNAMIC_DOWNCAST(CDBView, pGridView);
  if (pGrid != NULL) {
    CString strFilterText;
    pDoc->GetFilterText(strFilterText);
    // The grid is emptied before the record source may be reopened, and filled again only after
    // the import.
    pGrid->ResetGrid();
    if (!strFilterText.IsEmpty()) {
      // The records come in unfiltered, so that every one of them shows.
      pDoc->SetFilterText("");
      pDoc->OpenRecordSource();
    }
  }
  pDoc->ImportTextRecords(strPath, importDlg.m_chDelimiter, importDlg.m_bFirstRowNames);
  if (pGrid != NULL) pGrid->FillGrid();
}
