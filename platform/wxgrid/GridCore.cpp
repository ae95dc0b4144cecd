// The grid's shape, cells, bound data and properties.
#include <algorithm>

#include "platform/wxgrid/GridImpl.h"

namespace wxgrid {

namespace {

// Packs the row into the high 32 bits and the column into the low 32, so row 2, column 3 becomes
// 0x0000000200000003. SetRows, SetCols and AddItem take keys apart again with the same shift and
// mask, so the layout must change in all of them together.
unsigned long long CellKey(long row, long col) {
  return ((unsigned long long)(unsigned long)row << 32) | (unsigned long)col;
}

// The cell owns one reference on its picture but not its bitmap: the handle is only forgotten
// here, never deleted, so it stays with whoever supplied it. Code that erases or refills a cell
// calls this first, or the picture reference would leak.
void ReleasePicture(Cell& c) {
  if (c.picture != nullptr) c.picture->Release();
  c.picture = nullptr;
  c.bitmap = nullptr;
}

// Converts into a temporary so the caller's value keeps its type. Text such as "12" gives 12, and
// anything that can't be converted gives 0, which callers can't tell from a real zero.
long VariantLong(const VARIANT& v) {
  VARIANT t;
  ::VariantInit(&t);
  long n = 0;
  if (SUCCEEDED(::VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_I4))) n = t.lVal;
  ::VariantClear(&t);
  return n;
}

}  // namespace

// Strings are copied by their stored length, so embedded null characters survive. Empty, null and
// unconvertible values all come back as an empty string.
std::wstring VariantText(const VARIANT& v) {
  if (v.vt == VT_BSTR) return v.bstrVal != nullptr ? std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)) : L"";
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return L"";
  VARIANT t;
  ::VariantInit(&t);
  std::wstring s;
  // VARIANT_ALPHABOOL makes a boolean read "True" or "False" instead of "-1" or "0".
  if (SUCCEEDED(::VariantChangeType(&t, const_cast<VARIANT*>(&v), VARIANT_ALPHABOOL, VT_BSTR)) && t.bstrVal)
    s.assign(t.bstrVal, ::SysStringLen(t.bstrVal));
  ::VariantClear(&t);
  return s;
}

// Starts as a 2 by 2 grid with the cursor on cell (1, 1). From here on m_rows must hold exactly
// m_nRows entries, because the row methods check an index against m_nRows only and then index
// m_rows.
CGrid::CGrid() {
  m_cols.resize(2);
  m_nRows = 2;
  m_rows.resize(2);
  m_nLeftCol = 1;
  m_nTopRow = 1;
  m_nRow = m_nRowSel = 1;
  m_nCol = m_nColSel = 1;
  m_colors[WXGRID_COLOR_BACK] = ::GetSysColor(COLOR_WINDOW);
  m_colors[WXGRID_COLOR_FORE] = ::GetSysColor(COLOR_WINDOWTEXT);
  m_colors[WXGRID_COLOR_BACKSEL] = ::GetSysColor(COLOR_HIGHLIGHT);
  m_colors[WXGRID_COLOR_FORESEL] = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_colors[WXGRID_COLOR_BACKBKG] = ::GetSysColor(COLOR_APPWORKSPACE);
  m_colors[WXGRID_COLOR_BACKFIXED] = ::GetSysColor(COLOR_BTNFACE);
  m_colors[WXGRID_COLOR_FOREFIXED] = ::GetSysColor(COLOR_BTNTEXT);
  m_colors[WXGRID_COLOR_GRID] = ::GetSysColor(COLOR_BTNSHADOW);
  ::ZeroMemory(&m_lf, sizeof(m_lf));
  NONCLIENTMETRICSW ncm;
  ncm.cbSize = sizeof(ncm);
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) m_lf = ncm.lfMessageFont;
  // A height still at zero means the system's message font could not be read. The negative
  // fallback asks for a character height of 11 pixels rather than a cell height.
  if (m_lf.lfHeight == 0) {
    m_lf.lfHeight = -11;
    m_lf.lfWeight = FW_NORMAL;
    ::lstrcpyW(m_lf.lfFaceName, L"Tahoma");
  }
  m_hFont = ::CreateFontIndirectW(&m_lf);
  HDC hdc = ::GetDC(nullptr);
  if (hdc != nullptr) {
    m_nDpiX = ::GetDeviceCaps(hdc, LOGPIXELSX);
    m_nDpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(nullptr, hdc);
  }
}

// With null arguments both calls release what they hold and return before DataRefresh, so no event
// fires during destruction.
CGrid::~CGrid() {
  BindRecordset(nullptr);
  SetDataSource(nullptr);
  for (auto& kv : m_cells) ReleasePicture(kv.second);
  for (auto& kv : m_props) ::VariantClear(&kv.second);
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
}

// Either branch can end the object's life, so a caller must not touch the grid afterwards.
void CGrid::Destroy() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);  // WM_NCDESTROY deletes the object
  else
    delete this;
}

// ---- Shape ----

long CGrid::GetRows() { return m_nRows; }

// Shrinking drops the row entries and stored cells past the end and pulls the cursor back: going
// from 10 rows to 4 moves a cursor on row 7 to row 3. With 0 rows the cursor becomes -1, meaning
// no row, and growing again does not move it back.
void CGrid::SetRows(long n) {
  if (n < 0) n = 0;
  m_nRows = n;
  m_rows.resize((size_t)n);
  for (auto it = m_cells.begin(); it != m_cells.end();) {
    // The high half of the key is the row. The picture has to be released before the erase, and
    // erase returns the next valid iterator, so only the other branch advances.
    if ((long)(it->first >> 32) >= n) {
      ReleasePicture(it->second);
      it = m_cells.erase(it);
    } else {
      ++it;
    }
  }
  if (m_nFixedRows > n) m_nFixedRows = n;
  if (m_nRow >= n) m_nRow = n - 1;
  if (m_nRowSel >= n) m_nRowSel = n - 1;
  ClampScroll();
  Invalidate();
}

void CGrid::SetCols(long n) {
  if (n < 0) n = 0;
  m_cols.resize((size_t)n);
  for (auto it = m_cells.begin(); it != m_cells.end();) {
    // The low half of the key is the column. Keys sort by row first, so the cells of a dropped
    // column are scattered through the map and the whole map is walked.
    if ((long)(it->first & 0xFFFFFFFFu) >= n) {
      ReleasePicture(it->second);
      it = m_cells.erase(it);
    } else {
      ++it;
    }
  }
  if (m_nFixedCols > n) m_nFixedCols = n;
  if (m_nCol >= n) m_nCol = n - 1;
  if (m_nColSel >= n) m_nColSel = n - 1;
  ClampScroll();
  Invalidate();
}

// In a bound grid the row total is the fixed rows plus the records: 100 records with 1 fixed row
// make 101 rows, and 2 fixed rows make 102. Stored cells keep their absolute row numbers and don't
// move with the boundary.
void CGrid::SetFixedRows(long n) {
  m_nFixedRows = std::max(0L, std::min(n, m_nRows));
  if (IsBound()) {
    m_nRows = m_nFixedRows + m_nRecordCount;
    m_rows.resize((size_t)m_nRows);
  }
  ClampScroll();
  Invalidate();
}

void CGrid::SetFixedCols(long n) {
  m_nFixedCols = std::max(0L, std::min(n, GetCols()));
  ClampScroll();
  Invalidate();
}

// ---- Cursor and selection ----

void CGrid::SetRow(long n) {
  if (n < -1 || n >= m_nRows) return;
  // Moving the cursor row also collapses the selection to that row. SetRowSel moves only the far
  // end, so a range is built by calling SetRow first and SetRowSel after it.
  m_nRow = m_nRowSel = n;
  // Keeps the bound recordset's current record in step with the cursor. Positions count from 1, so
  // with 1 fixed row, grid row 1 is position 1 and row 5 is position 5.
  if (m_pRecordset != nullptr && n >= m_nFixedRows) m_pRecordset->put_AbsolutePosition(n - m_nFixedRows + 1);
  Invalidate();
}

void CGrid::SetCol(long n) {
  if (n < -1 || n >= GetCols()) return;
  m_nCol = m_nColSel = n;
  Invalidate();
}

void CGrid::SetRowSel(long n) {
  if (n < -1 || n >= m_nRows) return;
  m_nRowSel = n;
  Invalidate();
}

void CGrid::SetColSel(long n) {
  if (n < -1 || n >= GetCols()) return;
  m_nColSel = n;
  Invalidate();
}

// The value is stored unchecked and left to ClampScroll, which therefore has to run before the
// scroll bars are updated.
void CGrid::SetTopRow(long n) {
  m_nTopRow = n;
  ClampScroll();
  UpdateScrollBars();
  Invalidate();
}

void CGrid::SetLeftCol(long n) {
  m_nLeftCol = n;
  ClampScroll();
  UpdateScrollBars();
  Invalidate();
}

void CGrid::SetSelectionMode(long n) {
  // Any value other than the list box mode falls back to free selection.
  m_nSelectionMode = n == flexSelectionListBox ? flexSelectionListBox : flexSelectionFree;
  Invalidate();
}

// List box mode answers from the flag kept on each row, free mode from the cursor range. In free
// mode a lone cursor cell counts as selected here, although InSelection reports it as not
// selected.
BOOL CGrid::GetIsSelected(long row) {
  if (row < 0 || row >= m_nRows) return FALSE;
  if (m_nSelectionMode == flexSelectionListBox) return m_rows[(size_t)row].selected;
  long r1, c1, r2, c2;
  GetSelection(&r1, &c1, &r2, &c2);
  return row >= r1 && row <= r2 && row >= m_nFixedRows;
}

void CGrid::SetIsSelected(long row, BOOL bSelected) {
  if (row < 0 || row >= m_nRows) return;
  // The flag is stored in either mode but read only in list box mode, so setting it in free mode
  // changes no answer until the mode changes.
  m_rows[(size_t)row].selected = bSelected != FALSE;
  Invalidate();
}

// Puts the corners in order, since the far end may lie before the cursor: cursor row 5 with end
// row 2 gives 2 to 5.
void CGrid::GetSelection(long* pRow1, long* pCol1, long* pRow2, long* pCol2) {
  *pRow1 = std::min(m_nRow, m_nRowSel);
  *pRow2 = std::max(m_nRow, m_nRowSel);
  *pCol1 = std::min(m_nCol, m_nColSel);
  *pCol2 = std::max(m_nCol, m_nColSel);
}

void CGrid::Select(long row1, long col1, long row2, long col2) {
  if (row1 >= m_nRows || col1 >= GetCols()) return;
  m_nRow = row1;
  m_nCol = col1;
  // A negative end means the same as the start, and an end past the grid is cut back: in 10 rows,
  // Select(3, 1, 50, 1) covers rows 3 to 9. A start past the grid is refused above instead of
  // being cut back.
  m_nRowSel = std::min(row2 < 0 ? row1 : row2, m_nRows - 1);
  m_nColSel = std::min(col2 < 0 ? col1 : col2, GetCols() - 1);
  if (m_pRecordset != nullptr && row1 >= m_nFixedRows) m_pRecordset->put_AbsolutePosition(row1 - m_nFixedRows + 1);
  Invalidate();
}

// Fixed cells never show as selected. In list box mode the row's flag covers all its other
// columns. The row is used as an index without an upper check, so it must be below m_nRows.
bool CGrid::InSelection(long row, long col) {
  if (row < m_nFixedRows || col < m_nFixedCols) return false;
  if (m_nSelectionMode == flexSelectionListBox) return m_rows[(size_t)row].selected;
  long r1, c1, r2, c2;
  GetSelection(&r1, &c1, &r2, &c2);
  if (r1 == r2 && c1 == c2) return false;  // the cursor cell alone shows no selection
  return row >= r1 && row <= r2 && col >= c1 && col <= c2;
}

// ---- Behaviour ----

BSTR CGrid::GetEditText() {
  // While the edit window exists its live text is returned, even though it has not been written to
  // the cell yet. The buffer has one extra character for the terminator, which is trimmed off
  // again. The caller frees the returned string.
  if (m_hEdit != nullptr) {
    int n = ::GetWindowTextLengthW(m_hEdit);
    std::wstring s((size_t)n + 1, L'\0');
    ::GetWindowTextW(m_hEdit, &s[0], n + 1);
    s.resize((size_t)n);
    return ::SysAllocString(s.c_str());
  }
  return ::SysAllocString(CellText(m_nRow, m_nCol).c_str());
}

void CGrid::SetEditText(LPCWSTR pszText) {
  if (m_hEdit != nullptr) ::SetWindowTextW(m_hEdit, pszText ? pszText : L"");
}

void CGrid::SetRedraw(long n) {
  m_nRedraw = n;
  // Zero only stores the setting. Any other value also brings the scroll bars and the picture on
  // screen up to date.
  if (n != 0) {
    UpdateScrollBars();
    Invalidate();
  }
}

void CGrid::SetWordWrap(BOOL b) {
  m_bWordWrap = b;
  Invalidate();
}

void CGrid::SetMergeCells(long n) {
  m_nMergeCells = n;
  Invalidate();
}

void CGrid::SetBorderStyle(long n) {
  m_nBorderStyle = n;
  if (m_hWnd == nullptr) return;
  LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  // Only the border bit changes. Windows keeps the old frame until it is told otherwise, which is
  // why SetWindowPos follows with SWP_FRAMECHANGED and flags that leave size, position and order
  // alone.
  style = n != 0 ? (style | WS_BORDER) : (style & ~(LONG_PTR)WS_BORDER);
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// ---- Rows and columns ----

long CGrid::GetColWidth(long col) {
  if (col < 0 || col >= GetCols()) return 0;
  long w = m_cols[(size_t)col].width;
  // A negative stored width means "not set" and reads as 960 twips, which is 64 pixels at 96
  // pixels per inch. SetColWidth stores any negative width as -1, so passing one restores this
  // default.
  return w < 0 ? 960 : w;
}

void CGrid::SetColWidth(long col, long twips) {
  if (col < 0 || col >= GetCols()) return;
  m_cols[(size_t)col].width = twips < 0 ? -1 : twips;
  UpdateScrollBars();
  Invalidate();
}

long CGrid::DefaultRowHeightTwips() {
  // The font's height plus a margin, at least 19 pixels (285 twips at 96
  // pixels per inch).
  HDC hdc = ::GetDC(nullptr);
  // The 19 pixels also serve as the answer when no device context or metrics can be had. A font 16
  // pixels high gives 16 + 6 = 22 pixels.
  int px = 19;
  if (hdc != nullptr) {
    HGDIOBJ old = ::SelectObject(hdc, m_hFont);
    TEXTMETRICW tm;
    if (::GetTextMetricsW(hdc, &tm)) px = std::max(px, (int)tm.tmHeight + 6);
    ::SelectObject(hdc, old);
    ::ReleaseDC(nullptr, hdc);
  }
  return PixelsToTwipsY(px);
}

long CGrid::GetRowHeight(long row) {
  if (row < 0 || row >= m_nRows) return 0;
  long h = m_rows[(size_t)row].height;
  // The default is measured on each call and not stored, so rows without a height of their own
  // follow the font after SetFont.
  return h < 0 ? DefaultRowHeightTwips() : h;
}

void CGrid::SetRowHeight(long row, long twips) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[(size_t)row].height = twips < 0 ? -1 : twips;
  UpdateScrollBars();
  Invalidate();
}

long CGrid::GetColData(long col) { return col >= 0 && col < GetCols() ? m_cols[(size_t)col].data : 0; }
void CGrid::SetColData(long col, long n) {
  if (col >= 0 && col < GetCols()) m_cols[(size_t)col].data = n;
}
long CGrid::GetColDataType(long col) { return col >= 0 && col < GetCols() ? m_cols[(size_t)col].dataType : 0; }
void CGrid::SetColDataType(long col, long n) {
  // In a grid bound to a recordset this lasts only until the next DataRefresh, which overwrites it
  // with the field's type wherever that can be read.
  if (col >= 0 && col < GetCols()) m_cols[(size_t)col].dataType = n;
  Invalidate();
}
BSTR CGrid::GetColFormat(long col) {
  return ::SysAllocString(col >= 0 && col < GetCols() ? m_cols[(size_t)col].format.c_str() : L"");
}
void CGrid::SetColFormat(long col, LPCWSTR pszFormat) {
  if (col >= 0 && col < GetCols()) m_cols[(size_t)col].format = pszFormat ? pszFormat : L"";
  Invalidate();
}
BOOL CGrid::GetColHidden(long col) { return col >= 0 && col < GetCols() && m_cols[(size_t)col].hidden; }
void CGrid::SetColHidden(long col, BOOL b) {
  if (col < 0 || col >= GetCols()) return;
  m_cols[(size_t)col].hidden = b != FALSE;
  UpdateScrollBars();
  Invalidate();
}

// A column counts as visible as soon as its left edge is inside the client area, even if its right
// part is cut off. Without a window there is no width to compare with, so a column with a valid
// left edge counts as visible.
BOOL CGrid::GetColIsVisible(long col) {
  if (col < 0 || col >= GetCols() || m_cols[(size_t)col].hidden) return FALSE;
  int left = ColLeft(col);
  if (left < 0) return FALSE;
  RECT rc;
  if (m_hWnd == nullptr || !::GetClientRect(m_hWnd, &rc)) return TRUE;
  return left < rc.right;
}

BSTR CGrid::GetColComboList(long col) {
  return ::SysAllocString(col >= 0 && col < GetCols() ? m_cols[(size_t)col].comboList.c_str() : L"");
}
void CGrid::SetColComboList(long col, LPCWSTR pszList) {
  if (col >= 0 && col < GetCols()) m_cols[(size_t)col].comboList = pszList ? pszList : L"";
}

LONG_PTR CGrid::GetRowData(long row) { return row >= 0 && row < m_nRows ? m_rows[(size_t)row].data : 0; }
void CGrid::SetRowData(long row, LONG_PTR n) {
  if (row >= 0 && row < m_nRows) m_rows[(size_t)row].data = n;
}

void CGrid::AutoSize(long col1, long col2, BOOL bEqual) {
  if (col1 < 0) col1 = 0;
  if (col2 >= GetCols()) col2 = GetCols() - 1;
  if (col1 > col2) return;
  HDC hdc = ::GetDC(m_hWnd);
  if (hdc == nullptr) return;
  HGDIOBJ old = ::SelectObject(hdc, m_hFont);
  // A bound grid measures the rows from the top row on, at most a screen
  // page worth a few times over, so that a large source is not read whole.
  long lastRow = std::min(m_nRows, std::max(m_nTopRow, m_nFixedRows) + 200);
  long widest = 0;
  std::vector<long> widths;
  for (long c = col1; c <= col2; ++c) {
    int px = 0;
    // Widens px to the longest text seen so far in this column. The text comes through CellText,
    // so bound cells are read from their source and are measured as that method returns them.
    auto measure = [&](long r) {
      std::wstring s = CellText(r, c);
      SIZE sz = {0, 0};
      if (!s.empty()) ::GetTextExtentPoint32W(hdc, s.c_str(), (int)s.size(), &sz);
      px = std::max(px, (int)sz.cx);
    };
    // Fixed rows are measured wherever the grid is scrolled, so headings still fit. With 1 fixed
    // row and top row 50, the second loop covers rows 50 to 249 at most.
    for (long r = 0; r < m_nFixedRows; ++r) measure(r);
    for (long r = std::max(m_nTopRow, m_nFixedRows); r < lastRow; ++r) measure(r);
    // The 8 pixels leave room around the text, and also give a column without text a small width
    // instead of none.
    long tw = PixelsToTwipsX(px + 8);
    widths.push_back(tw);
    widest = std::max(widest, tw);
  }
  ::SelectObject(hdc, old);
  ::ReleaseDC(m_hWnd, hdc);
  // Widths are applied only after all columns are measured, because an equal width needs the
  // widest of them. The list starts at col1, hence the offset.
  for (long c = col1; c <= col2; ++c) m_cols[(size_t)c].width = bEqual ? widest : widths[(size_t)(c - col1)];
  UpdateScrollBars();
  Invalidate();
}

// ---- Cells ----

Cell* CGrid::FindCell(long row, long col) {
  auto it = m_cells.find(CellKey(row, col));
  return it == m_cells.end() ? nullptr : &it->second;
}

// Creates the cell if it is not there and checks no range, so callers check row and column first.
// The reference stays valid while other cells are added, as map entries don't move.
Cell& CGrid::CellAt(long row, long col) { return m_cells[CellKey(row, col)]; }

// A data source supplies the fixed columns too, while a recordset supplies only the columns after
// them.
bool CGrid::IsDataCell(long row, long col) const {
  if (row < m_nFixedRows || row >= m_nRows || col < 0 || col >= (long)m_cols.size()) return false;
  if (m_pSource != nullptr) return true;
  return m_pRecordset != nullptr && col >= m_nFixedCols;
}

// Keeps the text of one record, so reading several columns of the same row costs one fetch.
// Records count from 0 here but positions from 1.
bool CGrid::FetchRecord(long record) {
  if (m_pReader == nullptr || record < 0 || record >= m_nRecordCount) return false;
  if (record == m_nCachedRecord) return true;
  // The cache is marked empty before the reader moves, so a failed move can't leave old text
  // passing for the current record.
  m_nCachedRecord = -1;
  if (FAILED(m_pReader->put_AbsolutePosition(record + 1))) return false;
  // Clearing each field first means that one whose value can't be read shows as empty instead of
  // showing the previous record's text.
  m_cache.assign((size_t)m_nFieldCount, std::wstring());
  for (long f = 0; f < m_nFieldCount; ++f) {
    VARIANT v;
    ::VariantInit(&v);
    if (SUCCEEDED(m_pReader->get_Value(f, &v))) {
      if (m_pfnFormat != nullptr) {
        // The formatter hands over ownership of its string, which is freed here. A null result
        // leaves the field empty.
        BSTR b = m_pfnFormat(m_pFormatContext, f, v);
        if (b != nullptr) m_cache[(size_t)f].assign(b, ::SysStringLen(b));
        ::SysFreeString(b);
      } else {
        m_cache[(size_t)f] = VariantText(v);
      }
    }
    ::VariantClear(&v);
  }
  m_nCachedRecord = record;
  return true;
}

std::wstring CGrid::CellText(long row, long col) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= GetCols()) return L"";
  Cell* c = FindCell(row, col);
  const bool fixedCol = col < m_nFixedCols;
  // Stored text wins in unbound cells, fixed rows and fixed columns. In the remaining data cells
  // the bound data comes first, so stored text is passed over here.
  if (c != nullptr && c->hasText && !(IsDataCell(row, col) && !fixedCol)) return c->text;
  if (m_pSource != nullptr) {
    BSTR b = nullptr;
    // Fixed rows ask for the field's name and the others for data. Records count from 0, so with 1
    // fixed row, grid row 5 asks for record 4.
    HRESULT hr =
        row < m_nFixedRows ? m_pSource->GetFieldName(col, &b) : m_pSource->GetData(col, row - m_nFixedRows, &b);
    std::wstring s;
    if (SUCCEEDED(hr) && b != nullptr) s.assign(b, ::SysStringLen(b));
    ::SysFreeString(b);
    // Stored text gets this far only in a data cell outside the fixed columns, where it fills in
    // when the source has nothing to show.
    if (c != nullptr && c->hasText && s.empty()) return c->text;
    return s;
  }
  if (m_pRecordset != nullptr && !fixedCol) {
    long field = FieldOfCol(col);
    // A column mapped to no field has no bound data, so it shows whatever text was stored in the
    // grid.
    if (field < 0) return c != nullptr && c->hasText ? c->text : L"";
    if (row < m_nFixedRows) {
      if (c != nullptr && c->hasText) return c->text;
      // Only the last fixed row shows field names: with 2 fixed rows, row 1 has them and row 0
      // stays empty unless text was stored there.
      if (row != m_nFixedRows - 1) return L"";
      BSTR b = nullptr;
      std::wstring s;
      if (SUCCEEDED(m_pRecordset->get_FieldName(field, &b)) && b != nullptr) s.assign(b, ::SysStringLen(b));
      ::SysFreeString(b);
      return s;
    }
    if (field < m_nFieldCount && FetchRecord(row - m_nFixedRows)) return m_cache[(size_t)field];
    return L"";
  }
  return c != nullptr && c->hasText ? c->text : L"";
}

// Text goes to the data source, to the recordset or to the grid's own cells. Fixed rows always end
// in the grid's own cells, where CellText prefers it to the field name. The result is false for a
// cell out of range or a write that was refused.
bool CGrid::WriteCellText(long row, long col, const std::wstring& text) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= GetCols()) return false;
  if (m_pSource != nullptr && row >= m_nFixedRows) {
    BSTR b = ::SysAllocStringLen(text.data(), (UINT)text.size());
    HRESULT hr = m_pSource->SetData(col, row - m_nFixedRows, b);
    ::SysFreeString(b);
    // CellText prefers stored text in fixed columns, so a copy is kept here; otherwise earlier
    // stored text would hide the new value. The copy is made even if the source refuses the write.
    if (col < m_nFixedCols) {
      Cell& c = CellAt(row, col);
      c.text = text;
      c.hasText = true;
    }
    Invalidate();
    return SUCCEEDED(hr);
  }
  if (m_pRecordset != nullptr && row >= m_nFixedRows && col >= m_nFixedCols && FieldOfCol(col) >= 0) {
    long field = FieldOfCol(col);
    VARIANT v;
    ::VariantInit(&v);
    // Empty text is written as an empty variant, not as a string of length zero.
    if (!text.empty()) {
      v.vt = VT_BSTR;
      v.bstrVal = ::SysAllocStringLen(text.data(), (UINT)text.size());
    }
    // The write needs the bound set on this row's record, so its current record moves here. Each
    // step runs only if the one before it succeeded.
    HRESULT hr = m_pRecordset->put_AbsolutePosition(row - m_nFixedRows + 1);
    if (SUCCEEDED(hr)) hr = m_pRecordset->put_Value(field, v);
    if (SUCCEEDED(hr)) hr = m_pRecordset->Update();
    ::VariantClear(&v);
    // The cached text may be of the record just written, so it is dropped and read again on the
    // next CellText.
    m_nCachedRecord = -1;
    // The pending change is cancelled so it does not linger in the recordset. The event handler
    // can then clear bShow to keep the message box away.
    if (FAILED(hr)) {
      m_pRecordset->CancelUpdate();
      BOOL bShow = TRUE;
      (m_pEvents ? m_pEvents : &m_noEvents)->Error(130, &bShow);
      if (bShow) ::MessageBoxW(m_hWnd, L"The value cannot be written.", L"Grid", MB_OK | MB_ICONEXCLAMATION);
      Invalidate();
      return false;
    }
    Invalidate();
    return true;
  }
  // Unbound cells, fixed rows and recordset columns without a field all end here.
  Cell& c = CellAt(row, col);
  c.text = text;
  c.hasText = true;
  Invalidate();
  return true;
}

BSTR CGrid::GetTextMatrix(long row, long col) { return ::SysAllocString(CellText(row, col).c_str()); }

void CGrid::SetTextMatrix(long row, long col, LPCWSTR pszText) { WriteCellText(row, col, pszText ? pszText : L""); }

// The result is cleared before the range check, so the caller gets an empty variant along with
// E_INVALIDARG.
HRESULT CGrid::GetCell(long setting, long row, long col, VARIANT* pValue) {
  if (pValue == nullptr) return E_POINTER;
  ::VariantInit(pValue);
  if (row < 0 || row >= m_nRows || col < 0 || col >= GetCols()) return E_INVALIDARG;
  Cell* c = FindCell(row, col);
  switch (setting) {
    case flexcpText:
      pValue->vt = VT_BSTR;
      pValue->bstrVal = ::SysAllocString(CellText(row, col).c_str());
      return S_OK;
    case flexcpAlignment:
      pValue->vt = VT_I4;
      pValue->lVal = c != nullptr && c->alignment >= 0 ? c->alignment : flexAlignGeneral;
      return S_OK;
    case flexcpPictureAlignment:
      pValue->vt = VT_I4;
      pValue->lVal = c != nullptr ? c->picAlignment : flexAlignLeftCenter;
      return S_OK;
    case flexcpPicture:
      // The caller receives its own reference and must release it. A cell holding only a bitmap,
      // or nothing, gives an empty variant and still S_OK.
      if (c != nullptr && c->picture != nullptr) {
        pValue->vt = VT_UNKNOWN;
        pValue->punkVal = c->picture;
        c->picture->AddRef();
      }
      return S_OK;
    case flexcpChecked:
      pValue->vt = VT_I4;
      // For a boolean column of a data source the state is derived from the text: "1" gives 1,
      // while "0" or no text gives 2. Other cells report the stored state, or 0 if nothing is
      // stored.
      if (m_pSource != nullptr && row >= m_nFixedRows && GetColDataType(col) == flexDTBoolean) {
        std::wstring s = CellText(row, col);
        pValue->lVal = !s.empty() && s != L"0" ? 1 : 2;
      } else {
        pValue->lVal = c != nullptr ? c->checked : 0;
      }
      return S_OK;
    case flexcpBackColor:
      pValue->vt = VT_I4;
      pValue->lVal = (LONG)(c != nullptr && c->hasBack ? c->back : m_colors[WXGRID_COLOR_BACK]);
      return S_OK;
    case flexcpForeColor:
      pValue->vt = VT_I4;
      pValue->lVal = (LONG)(c != nullptr && c->hasFore ? c->fore : m_colors[WXGRID_COLOR_FORE]);
      return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CGrid::SetCell(long setting, long row1, long col1, long row2, long col2, const VARIANT& value) {
  // A negative end means a single row or column, and reversed corners are swapped. The whole block
  // must lie in the grid, or no cell is changed.
  if (row2 < 0) row2 = row1;
  if (col2 < 0) col2 = col1;
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  if (row1 < 0 || col1 < 0 || row2 >= m_nRows || col2 >= GetCols()) return E_INVALIDARG;
  IPicture* pic = nullptr;
  HBITMAP bmp = nullptr;
  // A picture may come as an object or as a bitmap handle passed as an integer. With neither, both
  // stay null and the loop below clears the pictures of the block.
  if (setting == flexcpPicture) {
    if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal != nullptr)
      value.punkVal->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&pic));
    else if (value.vt == VT_I4 || value.vt == VT_I8 || value.vt == VT_INT)
      bmp = reinterpret_cast<HBITMAP>((LONG_PTR)(value.vt == VT_I8 ? value.llVal : value.lVal));
  }
  const long n = VariantLong(value);
  for (long r = row1; r <= row2; ++r) {
    for (long c = col1; c <= col2; ++c) {
      switch (setting) {
        case flexcpText:
          WriteCellText(r, c, VariantText(value));
          break;
        case flexcpAlignment:
          CellAt(r, c).alignment = n;
          break;
        case flexcpPictureAlignment:
          CellAt(r, c).picAlignment = n;
          break;
        case flexcpPicture: {
          Cell& cell = CellAt(r, c);
          // Setting the picture a cell already has is fine, because pic still holds the reference
          // from QueryInterface while the cell's own is released. Each cell then takes one of its
          // own, and the first is given up after the loop.
          ReleasePicture(cell);
          cell.picture = pic;
          if (pic != nullptr) pic->AddRef();
          cell.bitmap = bmp;
          break;
        }
        case flexcpChecked:
          // Checks in a source's boolean column are written to the source as "1" or "0", the same
          // text GetCell derives the state from, and nothing is stored in the cell.
          if (m_pSource != nullptr && r >= m_nFixedRows && GetColDataType(c) == flexDTBoolean) {
            BSTR b = ::SysAllocString(n == 1 ? L"1" : L"0");
            m_pSource->SetData(c, r - m_nFixedRows, b);
            ::SysFreeString(b);
          } else {
            CellAt(r, c).checked = n;
          }
          break;
        case flexcpBackColor:
          CellAt(r, c).hasBack = true;
          CellAt(r, c).back = (COLORREF)n;
          break;
        case flexcpForeColor:
          CellAt(r, c).hasFore = true;
          CellAt(r, c).fore = (COLORREF)n;
          break;
        case flexcpCustomFormat:
          // Uses FindCell so that resetting the format of untouched cells doesn't create them.
          // Text and check state are kept.
          if (Cell* cell = FindCell(r, c)) {
            ReleasePicture(*cell);
            cell->alignment = -1;
            cell->picAlignment = flexAlignLeftCenter;
            cell->hasBack = cell->hasFore = false;
          }
          break;
        default:
          if (pic != nullptr) pic->Release();
          return E_INVALIDARG;
      }
    }
  }
  if (pic != nullptr) pic->Release();
  Invalidate();
  return S_OK;
}

// Empties the stored cells and row selection only. The grid's shape, row data, sizes and any bound
// data remain.
void CGrid::Clear() {
  for (auto& kv : m_cells) ReleasePicture(kv.second);
  m_cells.clear();
  for (Row& r : m_rows) r.selected = false;
  Invalidate();
}

void CGrid::AddItem(LPCWSTR pszTabbedText, long row) {
  if (IsBound()) return;
  // A negative row, or one past the end, appends.
  long at = row < 0 || row > m_nRows ? m_nRows : row;
  // Rows below the insertion point move down one.
  std::map<unsigned long long, Cell> moved;
  // Map keys can't be changed in place, so the map is rebuilt. Inserting at 2 moves row 2 to row 3
  // and leaves row 1 where it is.
  for (auto& kv : m_cells) {
    long r = (long)(kv.first >> 32), c = (long)(kv.first & 0xFFFFFFFFu);
    moved[CellKey(r >= at ? r + 1 : r, c)] = kv.second;
  }
  m_cells.swap(moved);
  m_rows.insert(m_rows.begin() + at, Row());
  // The count has to grow before the text is written, because WriteCellText refuses rows at or
  // beyond m_nRows.
  ++m_nRows;
  std::wstring text = pszTabbedText ? pszTabbedText : L"";
  long col = 0;
  size_t start = 0;
  while (col < GetCols()) {
    size_t tab = text.find(L'\t', start);
    std::wstring part = text.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
    // An empty part between tabs is stored as empty text, but one after the last tab is not
    // written. "a", tab, tab, "b" fills columns 0, 1 and 2, while "a" and one tab fills only
    // column 0. Parts beyond the last column are dropped.
    if (!part.empty() || tab != std::wstring::npos) WriteCellText(at, col, part);
    ++col;
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  UpdateScrollBars();
  Invalidate();
}

// ---- Colours and font ----

void CGrid::SetColor(int nWhich, COLORREF cr) {
  if (nWhich < 0 || nWhich >= WXGRID_COLOR_COUNT) return;
  m_colors[nWhich] = cr;
  Invalidate();
}

COLORREF CGrid::GetColor(int nWhich) { return nWhich >= 0 && nWhich < WXGRID_COLOR_COUNT ? m_colors[nWhich] : 0; }

void CGrid::SetFont(const LOGFONTW& lf) {
  HFONT h = ::CreateFontIndirectW(&lf);
  // The new font is created before the old one is deleted, so a failure leaves the grid with a
  // usable font.
  if (h == nullptr) return;
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
  m_hFont = h;
  m_lf = lf;
  UpdateScrollBars();
  Invalidate();
}

// ---- Data ----

HRESULT CGrid::BindRecordset(IWxDbRecordset* pRecordset) {
  if (m_pReader != nullptr) m_pReader->Release();
  m_pReader = nullptr;
  if (m_pRecordset != nullptr) m_pRecordset->Release();
  m_pRecordset = nullptr;
  m_nCachedRecord = -1;
  m_nRecordCount = m_nFieldCount = 0;
  if (pRecordset == nullptr) return S_OK;
  // A grid has one kind of binding at a time. The call with null returns before it could call back
  // here, so the two binding methods don't loop.
  if (m_pSource != nullptr) SetDataSource(nullptr);
  m_pRecordset = pRecordset;
  m_pRecordset->AddRef();
  BOOL bCancel = FALSE;
  (m_pEvents ? m_pEvents : &m_noEvents)->BeforeDataRefresh(&bCancel);
  DataRefresh();
  return S_OK;
}

HRESULT CGrid::SetDataSource(IWxGridDataSource* pSource) {
  // Taking the new reference first keeps the source alive when the same one is set again.
  if (pSource != nullptr) pSource->AddRef();
  if (m_pSource != nullptr) m_pSource->Release();
  m_pSource = pSource;
  if (pSource == nullptr) return S_OK;
  if (m_pRecordset != nullptr) BindRecordset(nullptr);
  DataRefresh();
  return S_OK;
}

void CGrid::DataRefresh() {
  IWxGridEvents* ev = m_pEvents ? m_pEvents : &m_noEvents;
  if (m_pRecordset != nullptr) {
    BOOL bCancel = FALSE;
    ev->BeforeDataRefresh(&bCancel);
    // If the handler cancels, the grid keeps its previous shape, reader and counts.
    if (bCancel) return;
    if (m_pReader != nullptr) m_pReader->Release();
    m_pReader = nullptr;
    // The clone has its own current record, so fetching cells for display does not move the bound
    // set away from the cursor's record.
    m_pRecordset->Clone(adLockReadOnly, &m_pReader);
    if (m_pReader != nullptr) {
      // The reader sees the bound set's rows in the same order.
      BSTR b = nullptr;
      if (SUCCEEDED(m_pRecordset->get_Filter(&b)) && b != nullptr && *b) m_pReader->put_Filter(b);
      ::SysFreeString(b);
      b = nullptr;
      if (SUCCEEDED(m_pRecordset->get_Sort(&b)) && b != nullptr && *b) m_pReader->put_Sort(b);
      ::SysFreeString(b);
    }
    long n = 0, f = 0;
    if (m_pReader == nullptr || FAILED(m_pReader->get_RecordCount(&n)) || n < 0) n = 0;
    m_pRecordset->get_FieldCount(&f);
    m_nRecordCount = n;
    // The field count must be set before the type loop below, as FieldOfCol checks against it.
    m_nFieldCount = f;
    m_nCachedRecord = -1;
    // Without a field map there is a column for each field: 1 fixed column and 5 fields make 6
    // columns. With a map of 3 entries the total is 4.
    SetCols(m_nFixedCols + (m_fieldMap.empty() ? f : (long)m_fieldMap.size()));
    // At least one fixed row is needed to show the field names.
    if (m_nFixedRows < 1) m_nFixedRows = 1;
    SetRows(m_nFixedRows + n);
    // The data types of the bound columns are the fields' types.
    for (long c = m_nFixedCols; c < GetCols(); ++c) {
      long type = 0;
      if (FieldOfCol(c) >= 0 && SUCCEEDED(m_pRecordset->get_FieldType(FieldOfCol(c), &type)))
        m_cols[(size_t)c].dataType = type;
    }
    UpdateScrollBars();
    Invalidate();
    ev->AfterDataRefresh();
    return;
  }
  if (m_pSource != nullptr) {
    BOOL bCancel = FALSE;
    ev->BeforeDataRefresh(&bCancel);
    if (bCancel) return;
    long n = 0, f = 0;
    m_pSource->GetRecordCount(&n);
    m_pSource->GetFieldCount(&f);
    m_nRecordCount = std::max(0L, n);
    if (m_nFixedRows < 1) m_nFixedRows = 1;
    // A source numbers its fields by grid column, fixed columns included, so the fixed columns are
    // not added as they are for a recordset.
    SetCols(std::max(f, m_nFixedCols));
    SetRows(m_nFixedRows + m_nRecordCount);
    UpdateScrollBars();
    Invalidate();
    ev->AfterDataRefresh();
  }
}

// Gives the field shown in a grid column, or a negative number for none. With 1 fixed column, at
// least 5 fields and the map {4, 0}, column 1 gives 4, column 2 gives 0 and column 3 gives -1.
long CGrid::FieldOfCol(long col) const {
  long i = col - m_nFixedCols;
  if (i < 0) return -1;
  if (m_fieldMap.empty()) return i < m_nFieldCount ? i : -1;
  return i < (long)m_fieldMap.size() && m_fieldMap[(size_t)i] < m_nFieldCount ? m_fieldMap[(size_t)i] : -1;
}

HRESULT CGrid::GetRowBookmark(long row, VARIANT* pBookmark) {
  if (pBookmark == nullptr) return E_POINTER;
  ::VariantInit(pBookmark);
  // A row without a record is not an error: the bookmark stays empty and the result is S_FALSE.
  if (m_pReader == nullptr || row < m_nFixedRows || row - m_nFixedRows >= m_nRecordCount) return S_FALSE;
  // The reader is about to move, so the cache is dropped and the next FetchRecord positions it
  // again.
  m_nCachedRecord = -1;
  HRESULT hr = m_pReader->put_AbsolutePosition(row - m_nFixedRows + 1);
  if (SUCCEEDED(hr)) hr = m_pReader->get_Bookmark(pBookmark);
  return hr;
}

// ---- Properties by number ----

HRESULT CGrid::SetProperty(DISPID dispid, const VARIANT& value) {
  const long n = VariantLong(value);
  switch (dispid) {
    case WXGRID_DISPID_ROWS:
      SetRows(n);
      return S_OK;
    case WXGRID_DISPID_COLS:
      SetCols(n);
      return S_OK;
    case WXGRID_DISPID_FIXEDROWS:
      SetFixedRows(n);
      return S_OK;
    case WXGRID_DISPID_FIXEDCOLS:
      SetFixedCols(n);
      return S_OK;
    case WXGRID_DISPID_WORDWRAP:
      SetWordWrap(n != 0);
      return S_OK;
    case WXGRID_DISPID_REDRAW:
      SetRedraw(n);
      return S_OK;
    case WXGRID_DISPID_ALLOWUSERRESIZING:
      SetAllowUserResizing(n);
      return S_OK;
    case WXGRID_DISPID_EDITABLE:
      SetEditable(n);
      return S_OK;
    case WXGRID_DISPID_BORDERSTYLE:
      SetBorderStyle(n);
      return S_OK;
    case WXGRID_DISPID_SCROLLTIPS:
      SetScrollTips(n != 0);
      return S_OK;
    case WXGRID_DISPID_ADDITEM: {
      std::wstring s = VariantText(value);
      AddItem(s.c_str(), -1);
      return S_OK;
    }
    case WXGRID_DISPID_CLEAR:
      Clear();
      return S_OK;
  }
  // A number seen for the first time gets a zeroed slot, which is an empty variant, so clearing it
  // before the copy is valid for new and old entries alike.
  VARIANT& slot = m_props[dispid];
  ::VariantClear(&slot);
  return ::VariantCopy(&slot, const_cast<VARIANT*>(&value));
}

HRESULT CGrid::GetProperty(DISPID dispid, VARIANT* pValue) {
  if (pValue == nullptr) return E_POINTER;
  ::VariantInit(pValue);
  long n = 0;
  switch (dispid) {
    case WXGRID_DISPID_ROWS:
      n = GetRows();
      break;
    case WXGRID_DISPID_COLS:
      n = GetCols();
      break;
    case WXGRID_DISPID_FIXEDROWS:
      n = m_nFixedRows;
      break;
    case WXGRID_DISPID_FIXEDCOLS:
      n = m_nFixedCols;
      break;
    case WXGRID_DISPID_WORDWRAP:
      n = m_bWordWrap;
      break;
    case WXGRID_DISPID_REDRAW:
      n = m_nRedraw;
      break;
    case WXGRID_DISPID_ALLOWUSERRESIZING:
      n = m_nAllowResize;
      break;
    case WXGRID_DISPID_EDITABLE:
      n = m_nEditable;
      break;
    case WXGRID_DISPID_BORDERSTYLE:
      n = m_nBorderStyle;
      break;
    case WXGRID_DISPID_SCROLLTIPS:
      n = m_bScrollTips;
      break;
    default: {
      auto it = m_props.find(dispid);
      // Only a number that was stored by SetProperty is known here. Adding an item and clearing
      // are actions that store nothing, so reading their numbers ends here too.
      if (it == m_props.end()) return DISP_E_MEMBERNOTFOUND;
      return ::VariantCopy(pValue, &it->second);
    }
  }
  // The built-in properties all come back as VT_I4, including on and off settings such as word
  // wrap.
  pValue->vt = VT_I4;
  pValue->lVal = n;
  return S_OK;
}

}  // namespace wxgrid
