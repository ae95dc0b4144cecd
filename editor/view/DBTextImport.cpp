// The text-import settings dialog and its record reading and conversion.
#include "editor/view/DBTextImport.h"

#include "editor/ui/PathUtil.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxgrid/WxGrid.h"
#include "platform/wxres42/resource.h"

namespace {

// Asks how a delimited text file is to be read and, if its delimiter differs from the text
// engine's, can write a converted copy to open in its place. OnInitDialog reads the engine's
// format and opens the source, which stays open in m_file for the preview, the check and the
// conversion. A new delimiter or a click on the first-row box redraws the preview; m_bTyped tells
// whether the delimiter was typed or picked from the list. OnOK looks for a broken record in the
// file before it settles on the source path or makes the copy.
const char kImportQuote = '"';
// With the first row as names this comes to one heading and 20 rows of data.
const int kMaxPreviewRecords = 21;

VARIANT ImportLongVariant(long n) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

VARIANT ImportBoolVariant(BOOL b) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

std::wstring ImportWiden(const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
  std::wstring w((size_t)n, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), &w[0], n);
  return w;
}

BOOL RunTextImportDialog(CWnd* pParent, CString& strPath, BOOL& bFirstRowNames) {
  CDBTextImportDlg dlg(pParent);
  dlg.m_strSourcePath = strPath;
  dlg.m_bFirstRowNames = bFirstRowNames;
  if (dlg.DoModal() != IDOK) return FALSE;
  // May differ from the path passed in: it names the converted copy if one was made. Cancel leaves
  // both references as they were.
  strPath = dlg.m_strOpenPath;
  bFirstRowNames = dlg.m_bFirstRowNames;
  return TRUE;
}

PFN_TEXT_IMPORT g_pfnTextImport = NULL;

}  // namespace

PFN_TEXT_IMPORT SetTextImportProc(PFN_TEXT_IMPORT pfn) {
  PFN_TEXT_IMPORT pOld = g_pfnTextImport;
  g_pfnTextImport = pfn;
  return pOld;
}

BOOL RunTextImport(CWnd* pParent, CString& strPath, BOOL& bFirstRowNames) {
  return (g_pfnTextImport != NULL ? g_pfnTextImport : RunTextImportDialog)(pParent, strPath, bFirstRowNames);
}

// ---------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CDBTextImportDlg, CDialogHelp)
ON_CBN_SELCHANGE(IDC_DBTEXT_DELIMITER, OnSelChangeDelimiter)
ON_CBN_EDITCHANGE(IDC_DBTEXT_DELIMITER, OnEditChangeDelimiter)
ON_BN_CLICKED(IDC_DBTEXT_FIRSTROW, OnFirstRowClicked)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDBTextImportDlg::CDBTextImportDlg(CWnd* pParent)
    : CDialogHelp(IDD_DB_TEXT_IMPORT, pParent),
      m_chDelimiter(','),
      m_bFirstRowNames(TRUE),
      m_grid(NULL),
      m_chEngineDelimiter(','),
      m_bTyped(FALSE),
      m_nEngineFormat(0),
      m_bChooseOnly(FALSE),
      m_hEngineRoot(HKEY_LOCAL_MACHINE) {}

CDBTextImportDlg::~CDBTextImportDlg() {
  if (m_grid != NULL) m_grid->Destroy();
}

void CDBTextImportDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DBTEXT_DELIMITER, m_cbDelimiter);
  DDX_Check(pDX, IDC_DBTEXT_FIRSTROW, m_bFirstRowNames);
}

// The cases follow the order of the entries in the delimiter list, so the two must change
// together. Index 0 gives a comma, and so does -1, the answer when nothing is selected.
char CDBTextImportDlg::ItemDelimiter(int nItem) {
  switch (nItem) {
    case 1:
      return '\t';
    case 2:
      return ' ';
    case 3:
      return ';';
    default:
      return ',';
  }
}

// Replaces the template's placeholder with the preview grid, copying its rectangle, styles, help
// id and window order before destroying it. No event handler is connected, as the grid only
// displays.
BOOL CDBTextImportDlg::CreateGrid() {
  CWnd* pPlace = GetDlgItem(IDC_DBTEXT_PREVIEW);
  HMODULE hModule = ::LoadLibraryW(L"WxGrid.dll");
  PFN_WXGRID_CREATE pfnCreate = hModule != NULL ? GetProcAs<PFN_WXGRID_CREATE>(hModule, "WxGridCreate") : NULL;
  if (pPlace == NULL || pfnCreate == NULL) {
    if (hModule != NULL) ::FreeLibrary(hModule);
    return FALSE;
  }
  CRect rc;
  pPlace->GetWindowRect(&rc);
  ScreenToClient(&rc);
  const DWORD dwStyle = (DWORD)pPlace->GetStyle();
  const DWORD dwExStyle = (DWORD)pPlace->GetExStyle();
  const DWORD dwHelp = (DWORD)::GetWindowContextHelpId(pPlace->m_hWnd);
  m_grid = pfnCreate(m_hWnd, &rc, IDC_DBTEXT_PREVIEW, dwStyle | WS_VISIBLE);
  if (m_grid == NULL) {
    ::FreeLibrary(hModule);
    return FALSE;
  }
  HWND hGrid = m_grid->GetHwnd();
  ::SetWindowLongPtrA(hGrid, GWL_EXSTYLE, (LONG_PTR)dwExStyle);
  ::SetWindowContextHelpId(hGrid, dwHelp);
  ::SetWindowPos(hGrid, pPlace->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  pPlace->DestroyWindow();
  return TRUE;
}

BOOL CDBTextImportDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  if (!CreateGrid()) {
    CString strText;
    AfxFormatString1(strText, IDS_DB_GRID_MISSING, "Vsflex7.ocx");
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_grid->SetProperty(WXGRID_DISPID_FIXEDCOLS, ImportLongVariant(0));
  m_grid->SetProperty(WXGRID_DISPID_ALLOWUSERRESIZING, ImportLongVariant(3));
  m_grid->SetProperty(103, ImportBoolVariant(FALSE));
  m_grid->SetProperty(85, ImportBoolVariant(TRUE));
  m_nEngineFormat =
      ReadJetTextFormat(&m_chEngineDelimiter, m_hEngineRoot, m_strEngineKey.IsEmpty() ? NULL : (LPCSTR)m_strEngineKey);
  FillComboFromStrings(&m_cbDelimiter, IDS_DBTEXT_DELIMITERS, '|');
  // Without an engine format there is no target delimiter to convert to, so the dialog ends before
  // the source is opened.
  if (m_nEngineFormat == 0) {
    AfxMessageBox(IDS_DBTEXT_NO_FORMAT, MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  m_strSourceName = GetFileNamePart(m_strSourcePath);
  // Others may read but not write while the dialog is up, so the preview, the check and the
  // conversion all see the same content.
  if (!m_file.Open(m_strSourcePath, CFile::modeRead | CFile::shareDenyWrite)) {
    AfxMessageBox(IDS_DB_OPEN_FAILED, MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  m_cbDelimiter.SetCurSel(0);
  UpdateData(FALSE);
  // Setting the selection from code sends no change notice, so the handler is called by hand to
  // draw the first preview.
  OnSelChangeDelimiter();
  return TRUE;
}

void CDBTextImportDlg::Preview(char d) {
  if (m_grid == NULL || m_file.m_hFile == CFile::hFileNull) return;
  m_grid->Clear();
  m_grid->SetRedraw(0);
  if (m_bFirstRowNames) {
    // The row has to exist before it can be made a fixed heading.
    m_grid->SetRows(1);
    m_grid->SetFixedRows(1);
  } else {
    m_grid->SetFixedRows(0);
  }
  m_grid->SetCols(1);
  int nRecords = 0, nMaxTabs = 0, nBrokenLine = 0;
  try {
    // The same open file serves each pass, so each one starts by going back to its beginning.
    m_file.SeekToBegin();
    CTextRecordReader reader(&m_file, d);
    CString strRecord;
    while (nRecords < kMaxPreviewRecords && reader.Next(strRecord)) {
      // An empty line is no record of the text engine either.
      if (strRecord.IsEmpty()) continue;
      int nTabs = 0;
      CString strRow = PreviewTextRecord(strRecord, d, &nTabs);
      // The grid only ever widens: a record with 3 tabs needs 4 columns, and a shorter one after
      // it leaves them. The width is raised before the row goes in.
      if (nTabs > nMaxTabs) {
        nMaxTabs = nTabs;
        m_grid->SetCols(nTabs + 1);
      }
      m_grid->AddItem(ImportWiden(strRow).c_str(), nRecords);
      ++nRecords;
    }
    // Covers only the records read so far; a break further down is found by FindBrokenRecord when
    // OK is pressed.
    nBrokenLine = reader.BrokenLine();
  } catch (CFileException* e) {
    e->Delete();
  }
  // Trims the grid to the records added, dropping the row created above for the heading.
  m_grid->SetRows(nRecords);
  m_grid->SetRedraw(1);
  // Reported after redrawing is back on, so that the rows show behind the message box.
  if (nBrokenLine != 0) ReportBrokenRecord(nBrokenLine);
}

int CDBTextImportDlg::FindBrokenRecord(char d) {
  int nLine = 0;
  try {
    m_file.SeekToBegin();
    CTextRecordReader reader(&m_file, d);
    CString strRecord;
    // The records themselves are not used; reading to the end makes the reader note where one is
    // broken.
    while (reader.Next(strRecord)) {
    }
    nLine = reader.BrokenLine();
  } catch (CFileException* e) {
    e->Delete();
  }
  return nLine;
}

void CDBTextImportDlg::ReportBrokenRecord(int nLine) {
  CString strLine, strText;
  strLine.Format("%d", nLine);
  AfxFormatString2(strText, IDS_DB_TEXT_UNCLOSED, strLine, m_strSourceName);
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

void CDBTextImportDlg::OnSelChangeDelimiter() {
  m_bTyped = FALSE;
  Preview(ItemDelimiter(m_cbDelimiter.GetCurSel()));
}

void CDBTextImportDlg::OnEditChangeDelimiter() {
  CString strText;
  m_cbDelimiter.GetWindowText(strText);
  CWnd* pOK = GetDlgItem(IDOK);
  m_bTyped = TRUE;
  // The quote character encloses fields and so cannot separate them. It is removed from the box,
  // and OK stays disabled until a usable character is typed.
  if (strText.IsEmpty() || strText[0] == kImportQuote) {
    if (!strText.IsEmpty()) m_cbDelimiter.SetWindowText("");
    if (pOK != NULL) pOK->EnableWindow(FALSE);
    return;
  }
  // Only the first character counts: typing ";x" leaves ";". strText still holds both, so the
  // preview below takes its first one.
  if (strText.GetLength() > 1) m_cbDelimiter.SetWindowText(strText.Left(1));
  Preview(strText[0]);
  if (pOK != NULL) pOK->EnableWindow(TRUE);
}

void CDBTextImportDlg::OnFirstRowClicked() {
  // Brings the box's new state into m_bFirstRowNames before the preview reads it.
  UpdateData(TRUE);
  if (m_bTyped)
    OnEditChangeDelimiter();
  else
    OnSelChangeDelimiter();
}

void CDBTextImportDlg::OnClose() { Default(); }

void CDBTextImportDlg::OnDestroy() {
  if (m_grid != NULL) {
    m_grid->Destroy();
    m_grid = NULL;
  }
  CDialogHelp::OnDestroy();
}

void CDBTextImportDlg::WriteConverted(CFile& out, char s, char t) {
  try {
    m_file.SeekToBegin();
    CTextRecordReader reader(&m_file, s);
    CString strRecord;
    while (reader.Next(strRecord)) {
      // Each record ends in CR LF whatever the source used. Empty records are not skipped here,
      // unlike in the preview.
      CString strLine = ConvertTextRecord(strRecord, s, t) + "\r\n";
      out.Write((LPCSTR)strLine, (UINT)strLine.GetLength());
    }
  } catch (CFileException* e) {
    // What was written so far is the copy to open.
    e->Delete();
  }
}

void CDBTextImportDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  char s;
  if (m_bTyped) {
    CString strText;
    m_cbDelimiter.GetWindowText(strText);
    // Without a typed character there is no delimiter, so the dialog stays open.
    if (strText.IsEmpty()) return;
    s = strText[0];
  } else {
    s = ItemDelimiter(m_cbDelimiter.GetCurSel());
  }
  const char t = EngineDelimiter(m_nEngineFormat, m_chEngineDelimiter);
  // A record that cannot be read whole would be cut off from the copy and
  // refused by the engine: the user is told where it is instead.
  const int nBrokenLine = FindBrokenRecord(s);
  if (nBrokenLine != 0) {
    ReportBrokenRecord(nBrokenLine);
    return;
  }
  // Stored only after the check has passed, so a refused OK leaves the member alone.
  m_chDelimiter = s;
  // The engine can read the file as it is, or the caller wants only the settings; either way the
  // source is handed back and no copy is made.
  if (s == t || m_bChooseOnly) {
    m_strOpenPath = m_strSourcePath;
    m_strOpenName = m_strSourceName;
    // Closed first, which lifts the write lock before the caller goes on with the path.
    m_file.Close();
    EndDialog(IDOK);
    return;
  }
  m_strOpenPath = MakeTempCsvPath(m_strSourcePath);
  CFile out;
  if (!out.Open(m_strOpenPath, CFile::modeCreate | CFile::modeWrite)) {
    // The first name is derived from the source path. If no file can be created there, the default
    // folder is tried with the same file name.
    m_strOpenPath = MakeTempCsvPath(GetDefaultFolder(0) + "\\" + m_strSourceName);
    if (!out.Open(m_strOpenPath, CFile::modeCreate | CFile::modeWrite)) {
      AfxMessageBox(IDS_DB_OPEN_FAILED, MB_OK | MB_ICONSTOP);
      // The dialog and m_file stay open, so the user can try again or cancel.
      return;
    }
  }
  // So far the file is empty: creating it proved the path writable before the user is asked. On a
  // No it is deleted again.
  out.Close();
  m_strOpenName = GetFileNamePart(m_strOpenPath);
  CString strAsk;
  AfxFormatString2(strAsk, IDS_DB_CONVERT_OLDER, m_strSourceName, m_strOpenName);
  if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    ::DeleteFileA(m_strOpenPath);
    return;
  }
  // Opened afresh with modeCreate, which starts from an empty file.
  if (out.Open(m_strOpenPath, CFile::modeCreate | CFile::modeWrite)) {
    WriteConverted(out, s, t);
    out.Close();
  }
  m_file.Close();
  EndDialog(IDOK);
}
