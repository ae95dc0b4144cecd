// CDBView: the grid control's creation and layout, filling it from the
// record set, column widths in the profile, row heights, currency formats,
// check states across refetches and the cursor cell's marking.
#include "editor/dbviews/DBView.h"

#include <olectl.h>

#include <algorithm>
#include <string>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxres42/resource.h"

namespace {

const char kLayoutSection[] = "Layout Settings";
const char kCellWidths[] = "CellWidths";
// Column 0 holds the check box and column 1 the row number, so data columns start at 2 throughout
// the view.
const long kCheckColWidth = 256;
const long kNumberColWidth = 512;

// A VT_I4 variant owns no memory, so the result can be passed as a temporary and never needs
// VariantClear.
VARIANT ViewLong(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

CString ViewGridText(IWxGrid* g, long r, long c) {
  // The BSTR returned by the grid is freed here after it has been copied; null reads as empty
  // text.
  BSTR b = g->GetTextMatrix(r, c);
  CString s(b != NULL ? b : L"");
  ::SysFreeString(b);
  return s;
}

// The view's value formatter for the bound grid: the access object's
// display text of the value.
BSTR ViewFormatForGrid(void* pContext, long, const VARIANT& value) {
  CDBAccess* pAccess = static_cast<CDBAccess*>(pContext);
  CString s = pAccess != NULL ? pAccess->FormatValue(value, 0) : CString();
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
  // n includes the terminator, while SysAllocStringLen adds its own beyond the given length.
  // "12.50" gives n = 6 and a BSTR of length 5, and the second conversion writes its terminator
  // into the extra place.
  BSTR b = ::SysAllocStringLen(NULL, n > 0 ? (UINT)(n - 1) : 0);
  if (b != NULL && n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, -1, b, n);
  return b;
}

}  // namespace

LPCWSTR g_pszDBGridModule = L"WxGrid.dll";

// One static object, returned by reference, serves every view, so a change such as
// SaveColumnWidths turning off fitted widths takes effect for all of them.
DBGRID_SETTINGS& GetDBGridSettings() {
  static DBGRID_SETTINGS settings;
  return settings;
}

IMPLEMENT_DYNCREATE(CDBView, CView)

// The message map is with the commands (DBViewCommands.cpp).

CDBView::CDBView()
    : m_bGridCreated(FALSE),
      m_bFindInSelection(FALSE),
      m_bFindWholeField(FALSE),
      m_bFindMatchCase(FALSE),
      m_bFindMatchWidth(FALSE),
      m_bFindCheckFound(FALSE),
      m_listFoundRows(10),
      m_bInitialUpdateDone(FALSE),
      m_pFindDlg(NULL),
      m_grid(NULL),
      m_bEditing(FALSE),
      m_nLastCursorRow(-1),
      m_nLastCursorCol(-1) {
  ::VariantInit(&m_varCellBackColor);
  ::VariantInit(&m_varCellForeColor);
  ::VariantInit(&m_varMarker);
  m_gridFont.nCharSet = DEFAULT_CHARSET;
  m_gridFont.nWidth = 0;
  m_gridFont.nWeight = FW_NORMAL;
  m_gridFont.bItalic = m_gridFont.bStrikeOut = m_gridFont.bUnderline = 0;
  // Size 0 marks the font as not set, and CreateGrid then leaves the grid's own font alone.
  m_gridFont.nSize = 0;
}

CDBView::~CDBView() {
  ::VariantClear(&m_varCellBackColor);
  ::VariantClear(&m_varCellForeColor);
  ::VariantClear(&m_varMarker);
}

// Gives NULL when the view has no document or one of another class, so callers test the result.
CDBDoc* CDBView::GetDBDoc() const { return DYNAMIC_DOWNCAST(CDBDoc, m_pDocument); }

CDBAccess* CDBView::GetAccess() const {
  CDBDoc* pDoc = GetDBDoc();
  return pDoc != NULL ? pDoc->m_pAccess : NULL;
}

// Nothing to draw here, because the grid is a child window that paints itself.
void CDBView::OnDraw(CDC*) {}

BOOL CDBView::OnEraseBkgnd(CDC* pDC) {
  // The grid covers the whole client area, so erasing behind it would just add flicker.
  if (m_bGridCreated) return TRUE;
  return CView::OnEraseBkgnd(pDC);
}

int CDBView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  return 0;
}

void CDBView::OnDestroy() {
  // The record set is unbound and the event sink detached before the grid is destroyed, so that no
  // grid event reaches a view that is being torn down.
  ResetGrid();
  if (m_grid != NULL) {
    m_grid->SetEvents(NULL);
    m_grid->Destroy();
    m_grid = NULL;
  }
  m_bGridCreated = FALSE;
  CView::OnDestroy();
}

void CDBView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_grid != NULL && m_bGridCreated) {
    ::MoveWindow(m_grid->GetHwnd(), 0, 0, cx, cy, TRUE);
    ::ShowWindow(m_grid->GetHwnd(), SW_SHOW);
  }
}

// ---------------------------------------------------------------------------
// Creation

BOOL CDBView::CreateGrid(BOOL bProbeOnly) {
  // An existing grid is kept, so FillGrid can call this each time without checking first.
  if (m_bGridCreated && m_grid != NULL) return TRUE;
  IWxGrid* pGrid = NULL;
  HMODULE hModule = ::LoadLibraryW(g_pszDBGridModule);
  // A module that won't load and one without the export both leave this null and end in the same
  // message.
  PFN_WXGRID_CREATE pfnCreate = hModule != NULL ? GetProcAs<PFN_WXGRID_CREATE>(hModule, "WxGridCreate") : NULL;
  CRect rc;
  GetClientRect(&rc);
  if (pfnCreate != NULL) pGrid = pfnCreate(m_hWnd, &rc, IDC_DB_GRID, WS_VISIBLE);
  if (pGrid == NULL) {
    // The module stays loaded while a grid exists; a failed one goes.
    if (hModule != NULL) ::FreeLibrary(hModule);
    CString strText;
    AfxFormatString1(strText, IDS_DB_GRID_MISSING, CString(g_pszDBGridModule));
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // A probe just finds out whether a grid can be made; the trial grid goes and m_grid stays as it
  // was.
  if (bProbeOnly) {
    pGrid->Destroy();
    return TRUE;
  }
  m_grid = pGrid;
  m_grid->SetEvents(GetGridEvents());
  // No border of its own, one cell, read-only, free selection, scroll tips.
  m_grid->SetBorderStyle(0);
  m_grid->SetRows(1);
  m_grid->SetCols(1);
  m_grid->SetEditable(0);
  m_grid->SetSelectionMode(flexSelectionFree);
  m_grid->SetScrollTips(TRUE);
  MakeMarkerPicture();
  m_grid->SetColor(WXGRID_COLOR_BACKSEL, ::GetSysColor(COLOR_HIGHLIGHT));
  m_grid->SetColor(WXGRID_COLOR_FORESEL, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  m_grid->SetColor(WXGRID_COLOR_BACK, ::GetSysColor(COLOR_WINDOW));
  m_grid->SetColor(WXGRID_COLOR_FORE, ::GetSysColor(COLOR_WINDOWTEXT));
  ::VariantClear(&m_varCellBackColor);
  ::VariantClear(&m_varCellForeColor);
  // Starting values for the cursor cell's saved colours, which OnCursorLeave would put back before
  // OnCursorEnter has recorded those of a real cell.
  m_varCellBackColor = ViewLong((long)::GetSysColor(COLOR_WINDOW));
  m_varCellForeColor = ViewLong((long)::GetSysColor(COLOR_WINDOWTEXT));
  m_grid->SetWordWrap(TRUE);
  COLORREF crPanel = GetDBGridSettings().crPanel;
  // CLR_INVALID in the settings means that no panel colour was chosen, and the button face is
  // used.
  m_grid->SetColor(WXGRID_COLOR_BACKBKG, crPanel != CLR_INVALID ? crPanel : ::GetSysColor(COLOR_BTNFACE));
  m_grid->SetTextMatrix(0, 0, L" ");
  // Must be set before the font is applied, since ApplyGridFontRecord leaves the grid alone while
  // this flag is FALSE.
  m_bGridCreated = TRUE;
  if (m_gridFont.nSize > 0) ApplyGridFontRecord(m_gridFont);
  // The members set by number at creation; the grid keeps those it has no
  // behaviour for. Users resize rows and columns, and files can be dropped.
  const struct {
    DISPID id;
    long value;
  } props[] = {{82, 0}, {66, 3}, {71, 0},  {107, 2}, {169, 1}, {98, 1},  {103, 1},
               {65, 1}, {99, 0}, {100, 1}, {25, 1},  {29, 1},  {173, 1}, {104, 1}};
  for (const auto& p : props) m_grid->SetProperty(p.id, ViewLong(p.value));
  m_grid->SetOLEDropMode(1);
  return TRUE;
}

void CDBView::MakeMarkerPicture() {
  // The picture is built once and kept for the life of the view.
  if (m_varMarker.vt == VT_DISPATCH && m_varMarker.pdispVal != NULL) return;
  // A small right-pointing triangle on the button face, the record marker.
  const int kSize = 9;
  HDC hdcScreen = ::GetDC(NULL);
  HDC hdc = ::CreateCompatibleDC(hdcScreen);
  HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, kSize, kSize);
  ::ReleaseDC(NULL, hdcScreen);
  // The previous bitmap is remembered so that hbm can be selected out of the DC again before the
  // picture object takes it over.
  HGDIOBJ old = ::SelectObject(hdc, hbm);
  RECT rc = {0, 0, kSize, kSize};
  ::FillRect(hdc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  // The tip lies at x = 6 in row 4, the middle of the 9 rows, and the base runs down x = 2 from
  // row 0 to row 8.
  POINT tri[3] = {{2, 0}, {6, 4}, {2, 8}};
  HBRUSH hbr = ::CreateSolidBrush(::GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ oldBrush = ::SelectObject(hdc, hbr);
  HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(NULL_PEN));
  ::Polygon(hdc, tri, 3);
  ::SelectObject(hdc, oldPen);
  ::SelectObject(hdc, oldBrush);
  ::DeleteObject(hbr);
  ::SelectObject(hdc, old);
  ::DeleteDC(hdc);
  PICTDESC pd;
  pd.cbSizeofstruct = sizeof(pd);
  pd.picType = PICTYPE_BITMAP;
  pd.bmp.hbitmap = hbm;
  pd.bmp.hpal = NULL;
  IDispatch* pPicture = NULL;
  // TRUE makes the picture the owner of the bitmap, so it is deleted here only when creation
  // fails. The new interface reference goes into m_varMarker and is released when that variant is
  // cleared.
  if (SUCCEEDED(::OleCreatePictureIndirect(&pd, IID_IDispatch, TRUE, reinterpret_cast<void**>(&pPicture)))) {
    ::VariantClear(&m_varMarker);
    m_varMarker.vt = VT_DISPATCH;
    m_varMarker.pdispVal = pPicture;
  } else {
    ::DeleteObject(hbm);
  }
}

BOOL CDBView::ApplyGridFontRecord(const GRID_FONT& font) {
  // The record is stored even without a grid, and CreateGrid applies it later.
  m_gridFont = font;
  if (m_grid != NULL && m_bGridCreated) {
    LOGFONTW lf;
    ::ZeroMemory(&lf, sizeof(lf));
    HDC hdc = ::GetDC(NULL);
    // Converts points to pixels; the minus sign asks for character height rather than cell height.
    // 10 points at 96 dpi give MulDiv(10, 96, 72) = 13, so lfHeight is -13. A size of 0 or less
    // counts as 8 points.
    lf.lfHeight = -::MulDiv(font.nSize > 0 ? font.nSize : 8, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
    ::ReleaseDC(NULL, hdc);
    lf.lfWeight = font.nWeight != 0 ? font.nWeight : FW_NORMAL;
    lf.lfItalic = (BYTE)(font.bItalic != 0);
    lf.lfUnderline = (BYTE)(font.bUnderline != 0);
    lf.lfStrikeOut = (BYTE)(font.bStrikeOut != 0);
    lf.lfCharSet = (BYTE)font.nCharSet;
    ::MultiByteToWideChar(CP_ACP, 0, font.strName, -1, lf.lfFaceName, LF_FACESIZE);
    // The conversion leaves no terminator when the name fills the buffer, so the last character is
    // forced to zero.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    m_grid->SetFont(lf);
  }
  // With fitted widths the columns are measured again in the new font; otherwise the stored widths
  // are put back.
  RestoreColumnWidths();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Filling and resetting

COLORREF CDBView::NumberColumnColor() {
  CDBDoc* pDoc = GetDBDoc();
  CString strFilter;
  if (pDoc != NULL) pDoc->GetFilterText(strFilter);
  // Row numbers take the highlight colour while a filter is set, a sign that the grid may not show
  // all records. Without a document the filter counts as empty.
  return ::GetSysColor(strFilter.IsEmpty() ? COLOR_BTNTEXT : COLOR_HIGHLIGHT);
}

// Sets up both fixed columns for a range of rows. State 2 is unticked, so ticks in the range are
// lost unless the caller wraps the operation in SaveCheckStates and RestoreCheckStates.
void CDBView::SetNumberCellsLook(long nFirstRow, long nLastRow) {
  if (nLastRow < nFirstRow) return;
  m_grid->SetCell(flexcpChecked, nFirstRow, 0, nLastRow, 0, ViewLong(2));
  m_grid->SetCell(flexcpAlignment, nFirstRow, 1, nLastRow, 1, ViewLong(flexAlignLeftCenter));
  m_grid->SetCell(flexcpForeColor, nFirstRow, 1, nLastRow, 1, ViewLong((long)NumberColumnColor()));
}

// Rebuilds the grid from the open record set: fixed columns, bound fields, row numbers, then
// widths. It returns FALSE when no grid can be made or no record set is open.
BOOL CDBView::FillGrid() {
  if (!CreateGrid(FALSE)) return FALSE;
  // Every return after this point has to turn redrawing on again, or the grid would stay frozen.
  m_grid->SetRedraw(0);
  // Saved check states are keyed by bookmarks of the previous record set and mean nothing for the
  // new one.
  m_mapCheckStates.RemoveAll();
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL || !pAccess->m_bRecordsetOpen) {
    m_grid->SetRedraw(1);
    return FALSE;
  }
  m_grid->SetEditable(pAccess->m_bReadOnly ? 0 : 2);
  m_grid->SetProperty(116, ViewLong(0xFFFF));
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  m_grid->SetColDataType(0, flexDTBoolean);
  // Binary fields get no column.
  CWxRecordset rs = pAccess->GetRecordset();
  // Collects the field numbers that become columns. SetColumnFieldIndices applies the same test to
  // the field types, and the two must agree or columns would be mapped to the wrong fields.
  CArray<long, long> fields;
  const int nFields = pAccess->GetFieldCount();
  for (int f = 0; f < nFields; ++f) {
    int type = pAccess->GetFieldType(f);
    if (type != adBinary && type != adLongVarBinary) fields.Add(f);
  }
  m_grid->SetBoundFields(fields.GetData(), (long)fields.GetSize());
  // Set before binding, so the formatter is in place when values are first read. It gets pAccess
  // back as its context, so that object has to stay alive while the grid is bound.
  m_grid->SetValueFormatter(ViewFormatForGrid, pAccess);
  m_grid->BindRecordset(rs.Get());
  SetColumnFieldIndices();
  const long nRows = m_grid->GetRows();
  // Puts the cursor in the first visible data column.
  for (long c = 2; c < m_grid->GetCols(); ++c) {
    if (!m_grid->GetColHidden(c)) {
      m_grid->SetCol(c);
      break;
    }
  }
  // Row 0 is the header, so the grid holds records only when there is more than one row.
  if (nRows > 1) {
    m_grid->SetRow(1);
    SetNumberCellsLook(1, nRows - 1);
    for (long r = 1; r < nRows; ++r) {
      // Room for the longest 32-bit number with sign and terminator, which takes 12 characters.
      WCHAR sz[16];
      wsprintfW(sz, L"%ld", r);
      m_grid->SetTextMatrix(r, 1, sz);
    }
  }
  m_grid->SetColWidth(0, kCheckColWidth);
  m_grid->SetColWidth(1, kNumberColWidth);
  RestoreColumnWidths();
  m_grid->SetRedraw(1);
  // The search text belonged to the previous contents.
  m_strFindText.Empty();
  // The cursor cell and the current record's marker.
  if (nRows > 1) OnCursorEnter();
  return TRUE;
}

BOOL CDBView::ResetGrid() {
  if (m_grid == NULL || !m_bGridCreated) return FALSE;
  CWaitCursor wait;
  // Unbinding comes first, so that clearing and shrinking the grid to a single cell works on plain
  // cells and not on the record set.
  m_grid->BindRecordset(NULL);
  m_grid->SetDataSource(NULL);
  m_grid->SetBorderStyle(0);
  m_grid->Clear();
  m_grid->SetRows(1);
  m_grid->SetCols(1);
  m_mapCheckStates.RemoveAll();
  return TRUE;
}

void CDBView::SetColumnFieldIndices() {
  if (m_grid == NULL) return;
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL) return;
  // Stores each data column's field number in its column data. With fields 0 text, 1 binary and 2
  // text, column 2 gets field 0 and column 3 gets field 2. The check against GetCols stops the
  // loop if the grid has fewer columns than expected.
  long c = 2;
  const int nFields = pAccess->GetFieldCount();
  for (int f = 0; f < nFields && c < m_grid->GetCols(); ++f) {
    int type = pAccess->GetFieldType(f);
    if (type == adBinary || type == adLongVarBinary) continue;
    m_grid->SetColData(c++, f);
  }
}

void CDBView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  m_bInitialUpdateDone = TRUE;
  CDBAccess* pAccess = GetAccess();
  // With no open record set the grid isn't created yet; a later FillGrid does it.
  if (pAccess == NULL || !pAccess->m_bRecordsetOpen) return;
  ResetGrid();
  FillGrid();
  CDBDoc* pDoc = GetDBDoc();
  CDBMerge* pMerge = pDoc != NULL ? pDoc->GetMergeLink() : NULL;
  if (pMerge != NULL) {
    int nPos = pMerge->GetCurrentPosition();
    // Merge positions count from 1. A smaller value means no current record, and the record set
    // stays where it is.
    if (nPos >= 1) pAccess->MoveTo(nPos);
  }
}

void CDBView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate && m_grid != NULL && m_bGridCreated) {
    // The selection colours are read again on activation, so a changed system colour scheme is
    // picked up.
    m_grid->SetColor(WXGRID_COLOR_BACKSEL, ::GetSysColor(COLOR_HIGHLIGHT));
    m_grid->SetColor(WXGRID_COLOR_FORESEL, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
}

// ---------------------------------------------------------------------------
// Column widths, row heights and formats

INT32* CDBView::GetColumnWidthArray(int& nCount) {
  // The count is set even when NULL is returned for a grid with no data to report. Otherwise the
  // caller owns the array and must release it with delete[].
  nCount = m_grid != NULL ? (int)m_grid->GetCols() : 0;
  if (nCount <= 1) return NULL;
  INT32* p = new INT32[(size_t)nCount];
  p[0] = kCheckColWidth;
  for (int i = 1; i < nCount; ++i) p[i] = (INT32)m_grid->GetColWidth(i);
  return p;
}

void CDBView::SetColumnWidthArray(const INT32* pWidths, int nCount) {
  // A length that doesn't match the present column count is refused, so widths taken from another
  // layout are not applied by this call.
  if (m_grid == NULL || pWidths == NULL || nCount != (int)m_grid->GetCols()) return;
  for (int i = 1; i < nCount; ++i) m_grid->SetColWidth(i, pWidths[i]);
  m_grid->SetColWidth(0, kCheckColWidth);
}

BOOL CDBView::GetColumnWidths(CDWordArray& widths) {
  int n = 0;
  INT32* p = GetColumnWidthArray(n);
  if (p == NULL) return FALSE;
  widths.SetSize(n);
  for (int i = 0; i < n; ++i) widths[i] = (DWORD)p[i];
  delete[] p;
  return TRUE;
}

void CDBView::SaveColumnWidths() {
  if (m_grid == NULL || !m_bGridCreated) return;
  // Fitted widths have to be switched off, because RestoreColumnWidths would otherwise size the
  // columns to their text and ignore the saved list.
  GetDBGridSettings().bFitColumnWidths = FALSE;
  CString strValue;
  // Column 0 has a fixed width and is left out: columns of 256, 512, 1000 and 800 are written as
  // "512,1000,800". There is one list for all sources, matched by position.
  for (long c = 1; c < m_grid->GetCols(); ++c) {
    CString strOne;
    strOne.Format("%ld", m_grid->GetColWidth(c));
    if (c > 1) strValue += ",";
    strValue += strOne;
  }
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString(kLayoutSection, kCellWidths, strValue);
}

void CDBView::RestoreColumnWidths() {
  if (m_grid == NULL || !m_bGridCreated) return;
  CDBAccess* pAccess = GetAccess();
  const long nCols = m_grid->GetCols();
  // Without an open record set, or with fitted widths, data columns are sized to their text and
  // the two leading ones get their fixed widths.
  if (pAccess == NULL || !pAccess->m_bRecordsetOpen || GetDBGridSettings().bFitColumnWidths) {
    if (nCols > 2) m_grid->AutoSize(2, nCols - 1, FALSE);
    if (nCols > 1) m_grid->SetColWidth(1, kNumberColWidth);
    m_grid->SetColWidth(0, kCheckColWidth);
    return;
  }
  int nCount = 0;
  // Starts from the current widths, so columns that the stored list doesn't reach keep theirs.
  INT32* pWidths = GetColumnWidthArray(nCount);
  if (pWidths == NULL) return;
  CString strValue;
  if (CWinApp* pApp = AfxGetApp()) strValue = pApp->GetProfileString(kLayoutSection, kCellWidths, "");
  // The k-th number is column k+1's width; a junk entry gives 0, a short
  // list leaves the rest, a long one is cut after the last column.
  int k = 0, nStart = 0;
  // With three columns, "600,abc,900" gives column 1 a width of 600 and column 2 a width of 0, and
  // 900 is not read, because k + 1 has then reached nCount.
  while (!strValue.IsEmpty() && k + 1 < nCount) {
    int nComma = strValue.Find(',', nStart);
    CString strOne = nComma < 0 ? strValue.Mid(nStart) : strValue.Mid(nStart, nComma - nStart);
    pWidths[k + 1] = (INT32)atol(strOne);
    ++k;
    if (nComma < 0) break;
    nStart = nComma + 1;
  }
  SetColumnWidthArray(pWidths, nCount);
  delete[] pWidths;
  m_grid->SetColWidth(0, kCheckColWidth);
}

void CDBView::ApplyRowHeights(BOOL) {
  if (m_grid == NULL || !m_bGridCreated) return;
  // -1 puts the header row back to its default height, so h0 below measures a row with one line of
  // text.
  m_grid->SetRowHeight(0, -1);
  long h0 = m_grid->GetRowHeight(0);
  int n = GetDBGridSettings().nLinesPerRow;
  if (n < 1) n = 1;
  if (n > 20) n = 20;
  // 45 units of the height are counted once per row and the rest once per line: with h0 = 285 and
  // 3 lines, 240 * 3 + 45 = 765.
  long h = (h0 - 45) * n + 45;
  for (long r = 1; r < m_grid->GetRows(); ++r) m_grid->SetRowHeight(r, h);
}

void CDBView::ApplyCurrencyFormats() {
  if (m_grid == NULL) return;
  char szDigits[8] = "";
  int nDigits = 0;
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICURRDIGITS, szDigits, sizeof(szDigits)) > 0)
    nDigits = atoi(szDigits);
  // The number of decimals follows the user's locale: 2 digits give "$,###.##", while 0 digits or
  // a failed query give "$,###".
  std::wstring strFormat = L"$,###";
  if (nDigits > 0) strFormat += L"." + std::wstring((size_t)nDigits, L'#');
  for (long c = 2; c < m_grid->GetCols(); ++c)
    if (m_grid->GetColDataType(c) == flexDTCurrency) m_grid->SetColFormat(c, strFormat.c_str());
}

// ---------------------------------------------------------------------------
// Check boxes, selection and field columns

int CDBView::GetRows() { return m_grid != NULL && m_bGridCreated ? (int)m_grid->GetRows() : 0; }

BOOL CDBView::IsRowCheckedRow(int nRow) {
  // The header row and rows out of range count as unticked.
  if (m_grid == NULL || nRow < 1 || nRow >= m_grid->GetRows()) return FALSE;
  VARIANT v;
  if (FAILED(m_grid->GetCell(flexcpChecked, nRow, 0, &v))) return FALSE;
  return v.vt == VT_I4 && v.lVal == 1;
}

void CDBView::SetRowChecked(int nRow, BOOL bChecked) {
  if (m_grid == NULL || nRow < 1 || nRow >= m_grid->GetRows()) return;
  // The grid's check states are 1 for ticked and 2 for unticked; 0 is not written here.
  m_grid->SetCell(flexcpChecked, nRow, 0, nRow, 0, ViewLong(bChecked ? 1 : 2));
}

int CDBView::CountCheckedRows() {
  int n = 0;
  for (int r = 1; r < GetRows(); ++r)
    if (IsRowCheckedRow(r)) ++n;
  return n;
}

BOOL CDBView::IsRowSelected(int nRow) { return m_grid != NULL && m_grid->GetIsSelected(nRow); }

BOOL CDBView::IsAllRowsSelected() {
  if (m_grid == NULL || !m_bGridCreated) return FALSE;
  // The selection must run from row 1 to the last row: with 5 records there are 6 rows and RowSel
  // is 5. A grid with a single record never counts as fully selected.
  return m_grid->GetRow() == 1 && m_grid->GetRows() == m_grid->GetRowSel() + 1 && m_grid->GetRows() > 2;
}

int CDBView::GetCurrentFieldIndex() {
  if (m_grid == NULL) return -1;
  long c = m_grid->GetCol();
  // -1 stands for no field: the cursor is in a fixed column, out of range or in a hidden column.
  if (c < 2 || c >= m_grid->GetCols() || m_grid->GetColHidden(c)) return -1;
  return (int)m_grid->GetColData(c);
}

int CDBView::GetFieldIndexOfColumn() {
  if (m_grid == NULL || !m_bGridCreated) return -1;
  // Uses the column where the selection ends, not the cursor column as GetCurrentFieldIndex does,
  // and doesn't test whether it is hidden.
  long c = m_grid->GetColSel();
  if (c < 2 || c >= m_grid->GetCols()) return -1;
  return (int)m_grid->GetColData(c);
}

void CDBView::GoToFieldColumn(int nFieldIndex) {
  if (m_grid == NULL) return;
  // Looks up the column by the field number stored in SetColumnFieldIndices; a field without a
  // column, such as a binary one, leaves the cursor where it is.
  for (long c = 2; c < m_grid->GetCols(); ++c) {
    if (m_grid->GetColData(c) == nFieldIndex) {
      m_grid->SetCol(c);
      return;
    }
  }
}

void CDBView::GoToColumnByName(const CString& strName) {
  if (m_grid == NULL) return;
  // Compares the header texts in row 0, case-sensitively. The loop doesn't stop at a match, so
  // with equal captions the last one ends up current.
  for (long c = 0; c < m_grid->GetCols(); ++c)
    if (ViewGridText(m_grid, 0, c) == strName) m_grid->SetCol(c);
}

void CDBView::SelectFoundRows(const CDWordArray& rows) {
  // The list is kept even when there is no grid to mark the rows in.
  m_listFoundRows.RemoveAll();
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) m_listFoundRows.AddTail((int)rows[i]);
  if (m_grid == NULL) return;
  // List-box mode allows scattered rows to be selected together; free selection returns when
  // nothing was found.
  m_grid->SetSelectionMode(m_listFoundRows.IsEmpty() ? flexSelectionFree : flexSelectionListBox);
  for (long r = 1; r < m_grid->GetRows(); ++r) m_grid->SetIsSelected(r, FALSE);
  for (POSITION pos = m_listFoundRows.GetHeadPosition(); pos != NULL;)
    m_grid->SetIsSelected(m_listFoundRows.GetNext(pos), TRUE);
}

void CDBView::SetGridProperty(DISPID dispid, const VARIANT& value) {
  if (m_grid != NULL) m_grid->SetProperty(dispid, value);
}

// Remembers ticks by record bookmark rather than by row, because a refetch can move records to
// other rows. Call it before the refetch and RestoreCheckStates after it.
void CDBView::SaveCheckStates() {
  m_mapCheckStates.RemoveAll();
  if (m_grid == NULL) return;
  for (long r = 1; r < m_grid->GetRows(); ++r) {
    VARIANT bm;
    if (m_grid->GetRowBookmark(r, &bm) != S_OK) continue;
    // A bookmark of another type gives key 0, which RestoreCheckStates never looks up.
    double key = bm.vt == VT_R8 ? bm.dblVal : 0;
    ::VariantClear(&bm);
    VARIANT state;
    m_grid->GetCell(flexcpChecked, r, 0, &state);
    m_mapCheckStates[key] = (short)state.lVal;
  }
}

void CDBView::RestoreCheckStates() {
  if (m_grid == NULL) return;
  for (long r = 1; r < m_grid->GetRows(); ++r) {
    VARIANT bm;
    double key = 0;
    if (m_grid->GetRowBookmark(r, &bm) == S_OK && bm.vt == VT_R8) key = bm.dblVal;
    ::VariantClear(&bm);
    // Unticked is the result for any row without a usable key or stored state, such as a record
    // that is new since the save.
    short state = 2;
    short stored = 0;
    if (key > 0 && m_mapCheckStates.Lookup(key, stored) && stored >= 1) state = stored;
    m_grid->SetCell(flexcpChecked, r, 0, r, 0, ViewLong(state));
  }
}

// ---------------------------------------------------------------------------
// Refreshing and the cursor cell

void CDBView::RefreshGrid() {
  if (m_grid == NULL || !m_bGridCreated) return;
  // Scroll position and cursor are read before the refresh and put back below only where they
  // still fit the new rows and columns.
  const long nLeft = m_grid->GetLeftCol(), nTop = m_grid->GetTopRow();
  const long nCol = m_grid->GetCol(), nRow = m_grid->GetRow();
  m_grid->SetRedraw(0);
  m_grid->DataRefresh();
  const long nRows = m_grid->GetRows();
  if (nRows > 1) {
    // The numbers are written afresh because the row count may have changed; this also clears the
    // ticks.
    SetNumberCellsLook(1, nRows - 1);
    for (long r = 1; r < nRows; ++r) {
      WCHAR sz[16];
      wsprintfW(sz, L"%ld", r);
      m_grid->SetTextMatrix(r, 1, sz);
    }
    m_grid->SetColWidth(0, kCheckColWidth);
  }
  if (nRow >= 1 && nRow < nRows && nCol >= 2 && nCol < m_grid->GetCols()) {
    m_grid->SetRow(nRow);
    m_grid->SetCol(nCol);
    // The highlight is painted again only on the cell whose own colours are saved, so that
    // OnCursorLeave can undo it.
    if (m_nLastCursorRow == nRow && m_nLastCursorCol == nCol) {
      m_grid->SetCell(flexcpBackColor, nRow, nCol, nRow, nCol, ViewLong((long)::GetSysColor(COLOR_HIGHLIGHT)));
      m_grid->SetCell(flexcpForeColor, nRow, nCol, nRow, nCol, ViewLong((long)::GetSysColor(COLOR_HIGHLIGHTTEXT)));
    }
  }
  if (nLeft < m_grid->GetCols()) m_grid->SetLeftCol(nLeft);
  if (nTop < nRows) m_grid->SetTopRow(nTop);
  m_grid->SetRedraw(1);
}

CString CDBView::FormatScrollTip(long nRow) {
  CString strLabel;
  strLabel.LoadString(IDS_DB_SCROLLTIP);
  CDBDoc* pDoc = GetDBDoc();
  int nCount = pDoc != NULL ? pDoc->GetRecordCount() : 0;
  CString strTip;
  // The row is capped at the record count: with 40 records, row 41 is shown as 40/40.
  strTip.Format("%s:%d/%d", (LPCSTR)strLabel, (int)std::min((long)nCount, nRow), nCount);
  return strTip;
}

void CDBView::OnCursorEnter() {
  if (m_grid == NULL || !m_bGridCreated) return;
  const long nRow = m_grid->GetRow(), nCol = m_grid->GetCol();
  // An empty grid or a cursor in the header gets no marker.
  if (nRow < 1 || nRow >= m_grid->GetRows()) return;
  m_grid->SetCell(flexcpPictureAlignment, nRow, 1, nRow, 1, ViewLong(flexAlignRightCenter));
  m_grid->SetCell(flexcpPicture, nRow, 1, nRow, 1, m_varMarker);
  m_grid->SetCell(flexcpAlignment, nRow, 1, nRow, 1, ViewLong(flexAlignLeftCenter));
  // The row marker is set even when the cursor is outside the data columns; the colouring below
  // needs a data cell.
  if (nCol < 2 || nCol >= m_grid->GetCols()) return;
  VARIANT back, fore;
  // The cell's own colours are read before the highlight overwrites them.
  m_grid->GetCell(flexcpBackColor, nRow, nCol, &back);
  m_grid->GetCell(flexcpForeColor, nRow, nCol, &fore);
  const long crHighlight = (long)::GetSysColor(COLOR_HIGHLIGHT);
  const long crHighlightText = (long)::GetSysColor(COLOR_HIGHLIGHTTEXT);
  if (fore.lVal != crHighlightText) m_grid->SetCell(flexcpForeColor, nRow, nCol, nRow, nCol, ViewLong(crHighlightText));
  if (back.lVal != crHighlight) m_grid->SetCell(flexcpBackColor, nRow, nCol, nRow, nCol, ViewLong(crHighlight));
  // A second call for the same cell would read back the highlight colours, so they are saved only
  // when the cursor has moved to another cell. Otherwise OnCursorLeave would restore the highlight
  // instead of the original look.
  if (nRow != m_nLastCursorRow || nCol != m_nLastCursorCol) {
    ::VariantClear(&m_varCellBackColor);
    ::VariantClear(&m_varCellForeColor);
    m_varCellBackColor = back;
    m_varCellForeColor = fore;
    m_nLastCursorRow = nRow;
    m_nLastCursorCol = nCol;
  }
  ::UpdateWindow(m_grid->GetHwnd());
}

void CDBView::OnCursorLeave() {
  if (m_grid == NULL || !m_bGridCreated) return;
  // Works on the grid's current cell, so it has to run before the cursor moves on.
  const long nRow = m_grid->GetRow(), nCol = m_grid->GetCol();
  if (nRow < 1 || nRow >= m_grid->GetRows()) return;
  if (nCol >= 2 && nCol < m_grid->GetCols() && m_varCellBackColor.vt == VT_I4) {
    m_grid->SetCell(flexcpBackColor, nRow, nCol, nRow, nCol, m_varCellBackColor);
    m_grid->SetCell(flexcpForeColor, nRow, nCol, nRow, nCol, m_varCellForeColor);
  }
  // Dropping the number cell's own formatting removes the marker together with alignment and
  // colour, so those two are set again.
  m_grid->SetCell(flexcpCustomFormat, nRow, 1, nRow, 1, ViewLong(0));
  m_grid->SetCell(flexcpAlignment, nRow, 1, nRow, 1, ViewLong(flexAlignLeftCenter));
  m_grid->SetCell(flexcpForeColor, nRow, 1, nRow, 1, ViewLong((long)NumberColumnColor()));
}

BOOL CDBView::PrintGrid(const CString& strTitle, BOOL bShowDialog) {
  if (m_grid == NULL || !m_bGridCreated) return FALSE;
  CString strName = strTitle.IsEmpty() ? CString("Wexly Database") : strTitle;
  // One wide character per byte plus the terminator is always enough, since a multibyte character
  // never converts to more wide characters than it has bytes.
  std::wstring title(strName.GetLength() + 1, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, strName, -1, &title[0], (int)title.size());
  return m_grid->PrintGrid(title.c_str(), bShowDialog, NULL);
}

// ---------------------------------------------------------------------------
// The record-source dialog and the editor's menu

void CDBView::RestoreEditorMenu() {
  CMDIFrameWnd* pTop = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (pTop == NULL) return;
  // The label window that holds the pane gets its own menu back (the one
  // its document template gave it); only a pane outside a label window
  // falls back to the main window's menu. A label window that is not the
  // active one leaves the menu bar to the active window.
  CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame());
  if (pChild != NULL && pTop->MDIGetActive() != pChild) return;
  HMENU hMenu = pChild != NULL && pChild->m_hMenuShared != NULL ? pChild->m_hMenuShared : pTop->m_hMenuDefault;
  if (hMenu == NULL) return;
  // The frame needs the menu's Window popup in order to list the open child windows there; without
  // one, NULL is passed.
  HMENU hWindow = pTop->GetWindowMenuPopup(hMenu);
  pTop->MDISetMenu(CMenu::FromHandle(hMenu), hWindow != NULL ? CMenu::FromHandle(hWindow) : NULL);
  // MDISetMenu doesn't repaint the menu bar by itself.
  pTop->DrawMenuBar();
}
