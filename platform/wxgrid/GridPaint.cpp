// The grid's geometry, drawing and printing.
#include "platform/wxgrid/GridImpl.h"

#include <commdlg.h>

#include <algorithm>

namespace wxgrid {

// Converts between twips and pixels, finds where rows and columns lie in the window, and draws the
// cells on the screen and on paper. The geometry methods share one model: fixed rows and columns
// stay at the top and left, and the scrolled part starts behind them at m_nTopRow and m_nLeftCol,
// so anything in between has no position. PaintCells walks that model, lists what is in sight and
// hands each cell to DrawCell. PrintGrid ignores the scroll position, lays out pages from the
// first record and uses the same DrawCell with its printing colours.
int CGrid::TwipsToPixelsX(long twips) const { return ::MulDiv(twips, m_nDpiX, 1440); }
int CGrid::TwipsToPixelsY(long twips) const { return ::MulDiv(twips, m_nDpiY, 1440); }
// MulDiv rounds to the nearest unit, so a trip there and back is not exact: at 96 dpi 1000 twips
// become 67 pixels, and 67 pixels become 1005 twips.
long CGrid::PixelsToTwipsX(int px) const { return ::MulDiv(px, 1440, m_nDpiX); }
long CGrid::PixelsToTwipsY(int px) const { return ::MulDiv(px, 1440, m_nDpiY); }

int CGrid::ColPixels(long col) {
  // The range test must come before the m_cols lookup. A hidden column counts as 0 pixels, so
  // callers that add up widths pass over it without a test of their own.
  if (col < 0 || col >= GetCols() || m_cols[(size_t)col].hidden) return 0;
  return TwipsToPixelsX(GetColWidth(col));
}

int CGrid::RowPixels(long row) { return row < 0 || row >= m_nRows ? 0 : TwipsToPixelsY(GetRowHeight(row)); }

int CGrid::ColLeft(long col) {
  int x = 0;
  // Fixed columns are looked up first because they are in place even when their index is below
  // m_nLeftCol. With two fixed columns of 50 pixels and m_nLeftCol 5, column 1 is at 50, column 5
  // at 100 and column 3 gives -1.
  for (long c = 0; c < m_nFixedCols && c < GetCols(); ++c) {
    if (c == col) return x;
    x += ColPixels(c);
  }
  if (col < m_nLeftCol) return -1;
  for (long c = std::max(m_nLeftCol, m_nFixedCols); c < GetCols(); ++c) {
    if (c == col) return x;
    x += ColPixels(c);
  }
  return -1;
}

int CGrid::RowTop(long row) {
  int y = 0;
  for (long r = 0; r < m_nFixedRows && r < m_nRows; ++r) {
    if (r == row) return y;
    y += RowPixels(r);
  }
  if (row < m_nTopRow) return -1;
  RECT rc = {0, 0, 0, 0};
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &rc);
  for (long r = std::max(m_nTopRow, m_nFixedRows); r < m_nRows; ++r) {
    if (r == row) return y;
    y += RowPixels(r);
    // Ends the walk early in a long grid; a row that far down gives -1, just like one scrolled off
    // the top. Without a window rc.bottom stays 0 and the walk runs to the row asked for.
    if (rc.bottom > 0 && y > rc.bottom + 2000) break;  // far below the window
  }
  return -1;
}

// Row and column are searched for independently, so a point right of the last column can still
// give a row, with -1 for the column.
void CGrid::HitTest(POINT pt, long* pRow, long* pCol) {
  *pRow = *pCol = -1;
  RECT rc = {0, 0, 0, 0};
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &rc);
  int y = 0;
  for (long r = 0; r < m_nRows && y <= pt.y; ++r) {
    // Jumps from the last fixed row to the first scrolled one within the same pass, which is why
    // the row count has to be tested again before the height is read.
    if (r >= m_nFixedRows && r < m_nTopRow) r = std::max(m_nTopRow, r);
    if (r >= m_nRows) break;
    int h = RowPixels(r);
    if (pt.y >= y && pt.y < y + h) {
      *pRow = r;
      break;
    }
    y += h;
    if (y > rc.bottom) break;
  }
  int x = 0;
  for (long c = 0; c < GetCols() && x <= pt.x; ++c) {
    if (c >= m_nFixedCols && c < m_nLeftCol) c = std::max(m_nLeftCol, c);
    if (c >= GetCols()) break;
    int w = ColPixels(c);
    if (w > 0 && pt.x >= x && pt.x < x + w) {
      *pCol = c;
      break;
    }
    x += w;
  }
}

void CGrid::Invalidate() {
  // No background erase is asked for, since PaintCells fills the cells and the empty area around
  // them itself. While m_nRedraw is 0 nothing is queued.
  if (m_hWnd != nullptr && m_nRedraw != 0) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Counts the scrolled rows that fit completely. With a client height of 100, one fixed row and all
// rows 20 high, the result is 4; a row cut off by the bottom edge is left out. At least 1 is
// returned, even when no row fits.
long CGrid::VisibleRowCount() {
  RECT rc = {0, 0, 0, 0};
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &rc);
  int y = 0;
  for (long r = 0; r < m_nFixedRows && r < m_nRows; ++r) y += RowPixels(r);
  long n = 0;
  for (long r = std::max(m_nTopRow, m_nFixedRows); r < m_nRows; ++r) {
    y += RowPixels(r);
    if (y > rc.bottom) break;
    ++n;
  }
  return std::max(1L, n);
}

void CGrid::ClampScroll() {
  // The outer max lets the fixed count win when no scrollable row exists. With 1 fixed row and 10
  // rows the top row stays within 1 to 9; with 1 row in all it becomes 1, equal to m_nRows, so
  // loops starting there must test the row count first.
  long maxTop = std::max(m_nFixedRows, m_nRows - 1);
  m_nTopRow = std::max(m_nFixedRows, std::min(m_nTopRow, maxTop));
  long maxLeft = std::max(m_nFixedCols, GetCols() - 1);
  m_nLeftCol = std::max(m_nFixedCols, std::min(m_nLeftCol, maxLeft));
}

void CGrid::UpdateScrollBars() {
  if (m_hWnd == nullptr || m_nRedraw == 0) return;
  SCROLLINFO si = {sizeof(si)};
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  // Scroll positions count from the first row that is not fixed, and nMax is inclusive: 101 rows
  // with 1 fixed give the range 0 to 99.
  const long scrollRows = std::max(0L, m_nRows - m_nFixedRows);
  si.nMin = 0;
  si.nMax = (int)std::max(0L, scrollRows - 1);
  si.nPage = (UINT)VisibleRowCount();
  si.nPos = (int)(m_nTopRow - m_nFixedRows);
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  const long scrollCols = std::max(0L, GetCols() - m_nFixedCols);
  si.nMax = (int)std::max(0L, scrollCols - 1);
  // A page of 1 lets the thumb reach the last column. The range start and the mask set for the
  // rows are used again here.
  si.nPage = 1;
  si.nPos = (int)(m_nLeftCol - m_nFixedCols);
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
}

namespace {

// Alignments 0 to 8 are read as horizontal times 3 plus vertical, so 8 gives right and, from 8 % 3
// = 2, bottom.
UINT TextFormat(int alignment, BOOL bWrap) {
  UINT f = DT_NOPREFIX | (bWrap ? DT_WORDBREAK : DT_SINGLELINE);
  switch (alignment) {
    case flexAlignCenterTop:
    case flexAlignCenterCenter:
    case flexAlignCenterBottom:
      f |= DT_CENTER;
      break;
    case flexAlignRightTop:
    case flexAlignRightCenter:
    case flexAlignRightBottom:
      f |= DT_RIGHT;
      break;
    default:
      break;
  }
  // DrawText obeys the vertical flags only for single-line text, so wrapped text starts at the
  // top. General (9) needs its own case because 9 % 3 would put it at the top instead of the
  // centre.
  if (!bWrap) {
    int v = alignment == flexAlignGeneral ? 1 : alignment % 3;
    f |= v == 0 ? DT_TOP : v == 2 ? DT_BOTTOM : DT_VCENTER;
  }
  return f;
}

// Where a picture of size cx x cy goes in rc for an alignment.
POINT PicturePos(int alignment, const RECT& rc, int cx, int cy) {
  POINT p;
  // Splits the alignment as TextFormat does: 5 gives h 1 and v 2, centred at the bottom. Edge
  // positions keep one pixel of distance from the cell's border.
  int h = alignment / 3, v = alignment % 3;
  p.x = h == 0 ? rc.left + 1 : h == 1 ? (rc.left + rc.right - cx) / 2 : rc.right - cx - 1;
  p.y = v == 0 ? rc.top + 1 : v == 1 ? (rc.top + rc.bottom - cy) / 2 : rc.bottom - cy - 1;
  return p;
}

// Looks at the characters and not at their order, so "1.200,50" passes, and so does a lone "-";
// "12 kg" does not.
bool LooksNumeric(const std::wstring& s) {
  if (s.empty()) return false;
  for (wchar_t ch : s)
    if (!(iswdigit(ch) || ch == L'.' || ch == L',' || ch == L'-' || ch == L'+' || ch == L' ')) return false;
  return true;
}

// The alignment a cell's text is drawn with: its own, or for "general"
// numbers on the right and other texts on the left.
int TextAlignment(const Cell* c, const std::wstring& text, bool fixed) {
  // A missing cell or a negative alignment counts as general. The result is never general, which
  // lets PaintCells divide it by 3 to recognise left-aligned text.
  int alignment = c != nullptr && c->alignment >= 0 ? c->alignment : flexAlignGeneral;
  if (alignment == flexAlignGeneral && LooksNumeric(text) && !fixed) alignment = flexAlignRightCenter;
  if (alignment == flexAlignGeneral) alignment = flexAlignLeftCenter;
  return alignment;
}

}  // namespace

// Paints in layers: background, grid lines, then either a check box alone or a picture with the
// text over it. Cells without a stored entry are drawn too, so c may be null throughout.
void CGrid::DrawCell(HDC hdc, long row, long col, const RECT& rc, bool bSelected, bool bPrinting, int nSpillRight) {
  Cell* c = FindCell(row, col);
  const bool fixed = row < m_nFixedRows || col < m_nFixedCols;
  COLORREF back = fixed ? m_colors[WXGRID_COLOR_BACKFIXED] : m_colors[WXGRID_COLOR_BACK];
  COLORREF fore = fixed ? m_colors[WXGRID_COLOR_FOREFIXED] : m_colors[WXGRID_COLOR_FORE];
  if (c != nullptr && c->hasBack) back = c->back;
  if (c != nullptr && c->hasFore) fore = c->fore;
  if (bSelected && !bPrinting) {
    back = m_colors[WXGRID_COLOR_BACKSEL];
    fore = m_colors[WXGRID_COLOR_FORESEL];
  }
  // On paper the background comes from the cell's place alone, and the selection is not shown; a
  // text colour of the cell's own is kept.
  if (bPrinting) back = fixed ? RGB(224, 224, 224) : RGB(255, 255, 255);
  HBRUSH hbr = ::CreateSolidBrush(back);
  ::FillRect(hdc, &rc, hbr);
  ::DeleteObject(hbr);
  // Grid lines: right and bottom edges.
  HPEN pen = ::CreatePen(PS_SOLID, bPrinting ? 1 : 1, bPrinting ? RGB(128, 128, 128) : m_colors[WXGRID_COLOR_GRID]);
  // The old pen is put back before the new one is deleted, because a pen still selected into a
  // device context must not be deleted.
  HGDIOBJ oldPen = ::SelectObject(hdc, pen);
  ::MoveToEx(hdc, rc.left, rc.bottom - 1, nullptr);
  ::LineTo(hdc, rc.right - 1, rc.bottom - 1);
  ::LineTo(hdc, rc.right - 1, rc.top - 1);
  ::SelectObject(hdc, oldPen);
  ::DeleteObject(pen);
  // Leaves out the right and bottom pixel, where the grid lines run, so that contents are placed
  // beside them.
  RECT inner = rc;
  inner.right -= 1;
  inner.bottom -= 1;
  int checked = 0;
  // In a boolean column the state is asked from GetCell instead of being read from the stored
  // cell, which may not exist.
  if (row >= m_nFixedRows && GetColDataType(col) == flexDTBoolean) {
    VARIANT v;
    GetCell(flexcpChecked, row, col, &v);
    checked = v.lVal;
  } else if (c != nullptr) {
    checked = c->checked;
  }
  if (checked == 1 || checked == 2) {
    // The box keeps 4 pixels free in the smaller direction and is capped at 195 twips, 13 pixels
    // at 96 dpi. A cell 17 pixels high has 16 inside its lines and gets a box of 12.
    int side = std::min(inner.bottom - inner.top, inner.right - inner.left) - 4;
    side = std::min(side, TwipsToPixelsY(195) * (bPrinting ? 1 : 1));
    if (side > 2) {
      RECT box;
      box.left = (inner.left + inner.right - side) / 2;
      box.top = (inner.top + inner.bottom - side) / 2;
      box.right = box.left + side;
      box.bottom = box.top + side;
      ::DrawFrameControl(hdc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked == 1 ? DFCS_CHECKED : 0));
    }
    return;
  }
  if (c != nullptr && (c->picture != nullptr || c->bitmap != nullptr)) {
    int cx = 0, cy = 0;
    if (c->picture != nullptr) {
      OLE_XSIZE_HIMETRIC hmw = 0;
      OLE_YSIZE_HIMETRIC hmh = 0;
      c->picture->get_Width(&hmw);
      c->picture->get_Height(&hmh);
      // Picture sizes are in hundredths of a millimetre, 2540 to the inch. Using the resolution of
      // hdc keeps the physical size on a printer: 1270 becomes 48 pixels at 96 dpi and 300 at 600
      // dpi.
      cx = ::MulDiv(hmw, ::GetDeviceCaps(hdc, LOGPIXELSX), 2540);
      cy = ::MulDiv(hmh, ::GetDeviceCaps(hdc, LOGPIXELSY), 2540);
      POINT p = PicturePos(c->picAlignment, inner, cx, cy);
      // The source's vertical axis points upwards, so drawing starts at hmh with a negative
      // height; otherwise the picture would come out upside down.
      c->picture->Render(hdc, p.x, p.y, cx, cy, 0, hmh, hmw, -hmh, nullptr);
    } else {
      BITMAP bm;
      if (::GetObject(c->bitmap, sizeof(bm), &bm)) {
        POINT p = PicturePos(c->picAlignment, inner, bm.bmWidth, bm.bmHeight);
        HDC mem = ::CreateCompatibleDC(hdc);
        // The bitmap remains the cell's: it is only lent to the memory context and deselected
        // again before that is deleted.
        HGDIOBJ old = ::SelectObject(mem, c->bitmap);
        ::BitBlt(hdc, p.x, p.y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
      }
    }
  }
  std::wstring text = CellText(row, col);
  if (text.empty()) return;
  const int alignment = TextAlignment(c, text, fixed);
  RECT rt = inner;
  rt.left += 2;
  rt.right -= 2;
  // Only the text rectangle grows by the spill; background and lines have already been drawn
  // within rc, so the neighbours must be painted before this call.
  rt.right += nSpillRight;
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, fore);
  ::DrawTextW(hdc, text.c_str(), (int)text.size(), &rt, TextFormat(alignment, m_bWordWrap) | DT_END_ELLIPSIS);
}

void CGrid::PaintCells(HDC hdc, const RECT& rcClient) {
  HGDIOBJ oldFont = ::SelectObject(hdc, m_hFont);
  // The rows in sight: the fixed ones, then from TopRow on.
  std::vector<long> rows, cols;
  std::vector<int> tops, lefts;
  int y = 0;
  // A row that starts above the bottom edge is taken even if it is cut off, unlike in
  // VisibleRowCount.
  for (long r = 0; r < m_nRows && y < rcClient.bottom; ++r) {
    if (r >= m_nFixedRows && r < m_nTopRow) {
      // One less than the target, because continue still runs the loop's increment.
      r = m_nTopRow - 1;
      continue;
    }
    rows.push_back(r);
    tops.push_back(y);
    y += RowPixels(r);
  }
  int x = 0;
  for (long c = 0; c < GetCols() && x < rcClient.right; ++c) {
    if (c >= m_nFixedCols && c < m_nLeftCol) {
      c = m_nLeftCol - 1;
      continue;
    }
    // Columns without width are left out of the list, so a spill passes over them to the next
    // visible neighbour.
    if (ColPixels(c) == 0) continue;
    cols.push_back(c);
    lefts.push_back(x);
    x += ColPixels(c);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    long r = rows[i];
    int h = RowPixels(r);
    for (size_t j = 0; j < cols.size(); ++j) {
      long c = cols[j];
      RECT rc = {lefts[j], tops[i], lefts[j] + ColPixels(c), tops[i] + h};
      int spill = 0;
      // Spilling: a text drawn from the left runs on over empty neighbours
      // to the right; numbers and centred or right-aligned texts stay in
      // their cells.
      if (m_nMergeCells == 6 && r >= m_nFixedRows && c >= m_nFixedCols) {
        const std::wstring t = CellText(r, c);
        // The spill covers the whole run of empty neighbours, however short the text is: followed
        // by empty columns of 60 and 40 pixels and then a filled one, it is 100.
        if (!t.empty() && TextAlignment(FindCell(r, c), t, false) / 3 == 0)
          for (size_t k = j + 1; k < cols.size() && CellText(r, cols[k]).empty(); ++k) spill += ColPixels(cols[k]);
      }
      const bool sel = InSelection(r, c);
      if (spill > 0) {
        // The empty neighbours are drawn first, then the cell with its text
        // (once) run on over them.
        for (size_t k = j + 1; k < cols.size() && lefts[k] < rc.right + spill; ++k) {
          RECT rk = {lefts[k], rc.top, lefts[k] + ColPixels(cols[k]), rc.bottom};
          DrawCell(hdc, r, cols[k], rk, InSelection(r, cols[k]), false, 0);
        }
        // The clip keeps the text within the run. The context works with its own copy of the
        // region, so the handle still has to be deleted here. Afterwards j moves past the covered
        // neighbours; drawing them again would wipe out the text.
        HRGN clip = ::CreateRectRgn(rc.left, rc.top, rc.right + spill, rc.bottom);
        ::SelectClipRgn(hdc, clip);
        DrawCell(hdc, r, c, rc, sel, false, spill);
        ::SelectClipRgn(hdc, nullptr);
        ::DeleteObject(clip);
        while (j + 1 < cols.size() && lefts[j + 1] < rc.right + spill) ++j;
      } else {
        DrawCell(hdc, r, c, rc, sel, false, 0);
      }
      // The cursor cell: a focus frame.
      if (r == m_nRow && c == m_nCol && r >= m_nFixedRows && c >= m_nFixedCols && m_nSelectionMode == 0) {
        RECT f = rc;
        f.right -= 1;
        f.bottom -= 1;
        ::DrawFocusRect(hdc, &f);
      }
    }
  }
  // The empty area right of and below the cells.
  HBRUSH bkg = ::CreateSolidBrush(m_colors[WXGRID_COLOR_BACKBKG]);
  // After the loops x and y are the ends of the last cells listed. This strip takes the full
  // height including the corner, so the one below ends at x and the two do not overlap.
  RECT right = {x, 0, rcClient.right, rcClient.bottom};
  if (right.left < right.right) ::FillRect(hdc, &right, bkg);
  RECT below = {0, y, std::min(x, (int)rcClient.right), rcClient.bottom};
  if (below.top < below.bottom) ::FillRect(hdc, &below, bkg);
  ::DeleteObject(bkg);
  ::SelectObject(hdc, oldFont);
}

// Printing: the title on top of each page, the fixed rows repeated below
// it, the columns scaled down to the page width when they are wider.
BOOL CGrid::PrintGrid(LPCWSTR pszTitle, BOOL bShowDialog, LPCWSTR pszOutput) {
  PRINTDLGW pd;
  ::ZeroMemory(&pd, sizeof(pd));
  pd.lStructSize = sizeof(pd);
  pd.hwndOwner = m_hWnd;
  // PD_RETURNDEFAULT fetches the default printer without a dialog and requires hDevMode and
  // hDevNames to be null, which the zeroed structure ensures. The handles that come back are the
  // caller's to free, on failure as well.
  pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | (bShowDialog ? 0 : PD_RETURNDEFAULT);
  if (!::PrintDlgW(&pd) || pd.hDC == nullptr) {
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    return FALSE;
  }
  HDC hdc = pd.hDC;
  std::wstring title = pszTitle ? pszTitle : L"";
  DOCINFOW di;
  ::ZeroMemory(&di, sizeof(di));
  di.cbSize = sizeof(di);
  di.lpszDocName = title.c_str();
  di.lpszOutput = pszOutput;
  BOOL ok = FALSE;
  if (::StartDocW(hdc, &di) > 0) {
    const int dpiX = ::GetDeviceCaps(hdc, LOGPIXELSX), dpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    const int pageW = ::GetDeviceCaps(hdc, HORZRES), pageH = ::GetDeviceCaps(hdc, VERTRES);
    const int margin = dpiX / 2;
    // Column widths in printer pixels, scaled to fit.
    std::vector<long> cols;
    long totalTw = 0;
    for (long c = 0; c < GetCols(); ++c) {
      if (m_cols[(size_t)c].hidden) continue;
      cols.push_back(c);
      totalTw += GetColWidth(c);
    }
    double scale = 1.0;
    const double availW = pageW - 2.0 * margin;
    // At 600 dpi with a page 4800 pixels wide, the margins of 300 leave 4200. Columns of 14400
    // twips in all need 6000, so the scale is 0.7; narrower grids are not enlarged.
    if (totalTw > 0 && totalTw * dpiX / 1440.0 > availW) scale = availW / (totalTw * dpiX / 1440.0);
    LOGFONTW lf = m_lf;
    // The font shrinks with the columns but not below 6 points: a scale of 0.7 gives 6.3, cut to
    // 6, which is 50 pixels at 600 dpi. The negative height asks for that character height without
    // the internal leading.
    lf.lfHeight = -::MulDiv(std::max(6, (int)(9 * scale)), dpiY, 72);
    HFONT hPrintFont = ::CreateFontIndirectW(&lf);
    HFONT hTitleFont = nullptr;
    LOGFONTW lt = m_lf;
    lt.lfHeight = -::MulDiv(12, dpiY, 72);
    lt.lfWeight = FW_BOLD;
    hTitleFont = ::CreateFontIndirectW(&lt);
    TEXTMETRICW tm;
    HGDIOBJ oldFont = ::SelectObject(hdc, hPrintFont);
    ::GetTextMetricsW(hdc, &tm);
    // Printed rows share one height, taken from the font plus a third; the heights set in the grid
    // play no part.
    const int rowH = tm.tmHeight + tm.tmHeight / 3;
    // Lives outside the page loop, so each page goes on where the last one stopped. A grid without
    // records still gets one page with its title and fixed rows.
    long r = m_nFixedRows;
    ok = TRUE;
    while (ok) {
      if (::StartPage(hdc) <= 0) {
        ok = FALSE;
        break;
      }
      int y = margin;
      if (!title.empty()) {
        ::SelectObject(hdc, hTitleFont);
        RECT rt = {margin, y, pageW - margin, y + rowH * 2};
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, RGB(0, 0, 0));
        ::DrawTextW(hdc, title.c_str(), (int)title.size(), &rt, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
        y += rowH * 2;
        ::SelectObject(hdc, hPrintFont);
      }
      // Captures y by reference and moves it down, so the calls below must run in the order in
      // which the rows appear on the page.
      auto printRow = [&](long row) {
        int x = margin;
        for (long c : cols) {
          // Cutting to whole pixels keeps the sum of the widths from passing the right margin.
          int w = (int)(GetColWidth(c) * dpiX / 1440.0 * scale);
          RECT rc = {x, y, x + w, y + rowH};
          DrawCell(hdc, row, c, rc, false, true, 0);
          x += w;
        }
        y += rowH;
      };
      for (long fr = 0; fr < m_nFixedRows && fr < m_nRows; ++fr) printRow(fr);
      while (r < m_nRows && y + rowH <= pageH - margin) printRow(r++);
      if (::EndPage(hdc) <= 0) ok = FALSE;
      if (r >= m_nRows) break;
    }
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(hPrintFont);
    ::DeleteObject(hTitleFont);
    // A page that could not be started or ended drops the job instead of closing it as complete.
    if (ok)
      ::EndDoc(hdc);
    else
      ::AbortDoc(hdc);
  }
  ::DeleteDC(hdc);
  if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
  if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
  return ok;
}

}  // namespace wxgrid
