// Table layout: the derived sizes, the mapping of edges onto the page for
// the four angles, the layout passes that fit columns, rows and contents to
// each other, and the grid changes of the cell commands. Edge positions are
// rounded with kernel32's MulDiv (halves away from zero): the edges the
// user sees depend on that rounding.
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TableHelpers.h"

#include <algorithm>
#include <vector>

#include "editor/text/TextObj.h"

namespace {

// Entry i of an edge array; 0 outside it.
int TableEdgeAt(const CArray<int, int>& edges, int i) { return i >= 0 && i < edges.GetSize() ? edges[i] : 0; }

// An empty array gives 0. TableToLayout and TableToDevice divide by this value, so their results
// mean something only once the grid has its edges.
int TableLastEdge(const CArray<int, int>& edges) { return edges.GetSize() > 0 ? edges[edges.GetSize() - 1] : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Derived sizes

int CTableObj::GetMinCellSize() const { return HasLine() ? 2 * (GetHalfLine() + 30) + 2 : 2; }

// Distance kept between a cell's edge and its content; without a line there is none. With a half
// line of 5, mode 0 gives 15 and mode 2 gives 35. GetContentNeed counts the mode 0 margin twice,
// so the two must change together.
int CTableObj::GetContentMargin(int nMode) const {
  if (!HasLine()) return 0;
  return GetHalfLine() + (nMode == 2 ? 30 : 10);
}

// The area the edges are mapped into: edge 0 falls on its left or top, the last edge on its right
// or bottom minus 1.
RECT CTableObj::GetInnerRect() const {
  RECT rc = GetNormalizedRect();
  int h = GetHalfLine();
  ::InflateRect(&rc, -h, -h);
  return rc;
}

// Smallest room a column or row must offer this cell, both margins included. In a turned table the
// columns run down the page, so a column is measured against the content's height: with a margin
// of 15 and a content 200 wide and 80 high it needs 30 + 80 = 110. An empty cell needs just the
// margins.
int CTableObj::GetContentNeed(const CTableCell* pCell, BOOL bColumns) const {
  int nNeed = 2 * GetContentMargin(0);
  if (pCell == NULL || pCell->m_pContent == NULL) return nNeed;
  RECT rc = pCell->m_pContent->GetNormalizedRect();
  BOOL bWidth = bColumns != IsTurned();
  return nNeed + (bWidth ? rc.right - rc.left : rc.bottom - rc.top);
}

// ---------------------------------------------------------------------------
// Mapping

POINT CTableObj::TableToLayout(POINT pt) const {
  RECT rcInner = GetInnerRect();
  // The point is already turned for the page, so in a turned table x is measured along the row
  // edges and y along the column edges. With an inner width of 101 starting at 20 and a last edge
  // of 200, x = 50 lands on 50 * 100 / 200 + 20 = 45.
  int dx = IsTurned() ? TableLastEdge(m_rowEdges) : TableLastEdge(m_columnEdges);
  int dy = IsTurned() ? TableLastEdge(m_columnEdges) : TableLastEdge(m_rowEdges);
  POINT out = {::MulDiv(pt.x, rcInner.right - rcInner.left - 1, dx) + rcInner.left,
               ::MulDiv(pt.y, rcInner.bottom - rcInner.top - 1, dy) + rcInner.top};
  return out;
}

// Interpolates between the rectangle's device corners instead of converting a layout point, so an
// edge is rounded once, in device units. The result can differ from TableToLayout followed by
// LPtoDP.
POINT CTableObj::TableToDevice(POINT pt, CDC* pDC) const {
  RECT rc = GetNormalizedRect();
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  pDC->LPtoDP(corners, 2);
  RECT rcDev = table_detail::NormalizedRect(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  // The half line is converted as a length of its own, because the corners were converted before
  // the line was taken off.
  int h = table_detail::LengthToDevice(pDC, GetHalfLine());
  ::InflateRect(&rcDev, -h, -h);
  int dx = IsTurned() ? TableLastEdge(m_rowEdges) : TableLastEdge(m_columnEdges);
  int dy = IsTurned() ? TableLastEdge(m_columnEdges) : TableLastEdge(m_rowEdges);
  POINT out = {::MulDiv(pt.x, rcDev.right - rcDev.left - 1, dx) + rcDev.left,
               ::MulDiv(pt.y, rcDev.bottom - rcDev.top - 1, dy) + rcDev.top};
  return out;
}

// Corner where column edge i meets row edge j, turned by the angle before it is mapped. At 90
// degrees rows run from right to left: with row edges 0, 40, 100, edge 1 gets x = 100 - 40 = 60,
// and y is the column edge. Without a DC the answer is in layout units.
POINT CTableObj::GetEdgePoint(int i, int j, int nAngle, CDC* pDC) const {
  const int Ec = TableEdgeAt(m_columnEdges, i), Er = TableEdgeAt(m_rowEdges, j);
  const int EcLast = TableLastEdge(m_columnEdges), ErLast = TableLastEdge(m_rowEdges);
  POINT pt;
  switch (table_detail::NormalAngle(nAngle)) {
    case 90:
      pt.x = ErLast - Er;
      pt.y = Ec;
      break;
    case 180:
      pt.x = EcLast - Ec;
      pt.y = ErLast - Er;
      break;
    case 270:
      pt.x = Er;
      pt.y = EcLast - Ec;
      break;
    default:
      pt.x = Ec;
      pt.y = Er;
      break;
  }
  return pDC != NULL ? TableToDevice(pt, pDC) : TableToLayout(pt);
}

// Columns and rows count from 1, and nRight and nBottom lie one past the last one covered. The
// range 1 to 3 means columns 1 and 2, bounded by edges 0 and 2.
RECT CTableObj::GetCellRangeRect(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC) const {
  // Spans that reach past the last column or row end at the grid's border.
  nRight = std::min<int>(nRight, m_nColumns + 1);
  nBottom = std::min<int>(nBottom, m_nRows + 1);
  // At some angles the first corner is not the top left one on the page, so the two points are put
  // in order before use.
  POINT a = GetEdgePoint(nLeft - 1, nTop - 1, m_nAngle, pDC);
  POINT b = GetEdgePoint(nRight - 1, nBottom - 1, m_nAngle, pDC);
  RECT rc = table_detail::NormalizedRect(RECT{a.x, a.y, b.x, b.y});
  // Edge points belong to the cell while a RECT excludes its right and bottom, hence the extra
  // unit. Neighbouring cells therefore overlap by their common edge line.
  rc.right += 1;
  rc.bottom += 1;
  return rc;
}

RECT CTableObj::GetCellRect(const CTableCell* pCell, int nMode, CDC* pDC) const {
  RECT rc = GetCellRangeRect(pCell->m_nColumn, pCell->m_nRow, pCell->m_nColumn + pCell->m_nColumnSpan,
                             pCell->m_nRow + pCell->m_nRowSpan, pDC);
  // Modes 0 and 2 give the content area, other modes the whole cell. FitDirection relies on these
  // amounts: with a margin of 15, a content 100 wide gets an edge distance of 1 + 30 + 100 = 131,
  // the cell rectangle is 132 wide, and taking 16 off both sides leaves exactly 100.
  if (nMode == 0 || nMode == 2) {
    int m = GetContentMargin(nMode);
    if (pDC != NULL) m = table_detail::LengthToDevice(pDC, m);
    ::InflateRect(&rc, -(m + 1), -(m + 1));
  }
  return rc;
}

// On an edge line shared by two cells the one earlier in the list wins. In modes 0 and 2 a point
// in the margin between contents hits nothing.
CTableCell* CTableObj::FindCellAtPoint(int x, int y, int nMode) const {
  if (!HasGrid()) return NULL;
  POINT pt = {x, y};
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    RECT rc = GetCellRect(pCell, nMode);
    if (::PtInRect(&rc, pt)) return pCell;
  }
  return NULL;
}

CWxObj* CTableObj::GetContentAtPoint(int x, int y, int nMode) const {
  CTableCell* pCell = FindCellAtPoint(x, y, nMode);
  return pCell != NULL ? pCell->m_pContent : NULL;
}

// With bPlain the whole cell counts as hit, otherwise just its content area. A text is created
// only in an empty cell; a content of another class gives NULL and stays where it is.
CTextObj* CTableObj::GetTextObjectAt(POINT pt, BOOL bCreate, BOOL bVertical, BOOL bPlain) {
  CTableCell* pCell = FindCellAtPoint(pt.x, pt.y, bPlain ? 1 : 0);
  if (pCell == NULL) return NULL;
  if (pCell->m_pContent != NULL) return DYNAMIC_DOWNCAST(CTextObj, pCell->m_pContent);
  return bCreate ? pCell->CreateTextObject(bVertical, FALSE) : NULL;
}

// ---------------------------------------------------------------------------
// Layout passes

int CTableObj::ScaleEdges(int nColumns, int nRows) {
  // Two zeros stand for the table's current counts.
  if (nColumns == 0 && nRows == 0) {
    nColumns = m_nColumns;
    nRows = m_nRows;
  }
  RECT rcInner = GetInnerRect();
  // A rectangle no larger than its own line leaves no room for a grid; the edges then stay as they
  // are.
  if (rcInner.top >= rcInner.bottom || rcInner.left >= rcInner.right) return 0;
  const int W = rcInner.right - rcInner.left, H = rcInner.bottom - rcInner.top;
  // In a turned table the columns divide the height and the rows the width.
  const int A = IsTurned() ? H : W, B = IsTurned() ? W : H;
  // Stretches the edges so that the last one becomes extent - 1: edges 0, 50, 200 with an extent
  // of 101 become 0, 25, 100.
  auto scale = [](CArray<int, int>& edges, int n, int extent) {
    if (n < 1 || n >= edges.GetSize()) return;
    // The old last edge divides every step; it changes only in the last.
    const int nOldLast = edges[n];
    for (int i = 1; i <= n; ++i) edges[i] = ::MulDiv(edges[i], extent - 1, nOldLast);
  };
  scale(m_columnEdges, nColumns, A);
  scale(m_rowEdges, nRows, B);
  return 1;
}

// Mode 1 sets minimum sizes, and mode 2 repeats the size of column f and row g for those after
// them. In the other modes f and g are compared with the counts, and a direction whose count
// equals its value keeps its edges.
void CTableObj::LayoutEdges(int nMode, int f, int g) {
  // The helpers below index up to the counts, so the arrays must have their full size first.
  SetGrid(m_nColumns, m_nRows);
  const int nMin = GetMinCellSize();
  auto minimum = [nMin](CArray<int, int>& E, int n) {
    for (int i = 1; i <= n; ++i) E[i] = E[i - 1] + nMin;
  };
  auto repeat = [](CArray<int, int>& E, int n, int k0) {
    if (k0 < 1 || k0 > n) return;
    const int w = E[k0] - E[k0 - 1];
    for (int k = k0 + 1; k <= n; ++k) E[k] = E[k - 1] + w;
  };
  auto even = [nMin](CArray<int, int>& E, int n, int nExtent) {
    // The remainder goes to the first cells, and neighbours share an edge line, so the edge moves
    // by one less than the size. An extent of 100 over 3 gives sizes 34, 33, 33 and edges 33, 65,
    // 97, as long as the minimum is smaller.
    int q = nExtent / n, r = nExtent % n;
    for (int i = 1; i <= n; ++i) {
      int w = q;
      if (r > 0) {
        ++w;
        --r;
      }
      w = std::max(w, nMin);
      E[i] = E[i - 1] + w - 1;
    }
  };
  switch (nMode) {
    case 1:
      minimum(m_columnEdges, m_nColumns);
      minimum(m_rowEdges, m_nRows);
      break;
    case 2:
      repeat(m_columnEdges, m_nColumns, f);
      repeat(m_rowEdges, m_nRows, g);
      break;
    default: {
      RECT rcInner = GetInnerRect();
      const int W = rcInner.right - rcInner.left, H = rcInner.bottom - rcInner.top;
      if (m_nColumns != f && m_nColumns > 0) even(m_columnEdges, m_nColumns, IsTurned() ? H : W);
      if (m_nRows != g && m_nRows > 0) even(m_rowEdges, m_nRows, IsTurned() ? W : H);
      break;
    }
  }
}

// Fills the edges at which no cell ends; FitDirection leaves them 0. Entry 0 is a true zero and is
// skipped. For 0, 0, 0, 100 the gap of 100 makes three steps of 34, 33 and 33, giving 0, 34, 67,
// 100.
void CTableObj::DistributeEdges(CArray<int, int>& N) {
  const int L = (int)N.GetSize();
  int k = 1;
  while (k < L - 1) {
    if (N[k] != 0) {
      ++k;
      continue;
    }
    const int j = k;
    int i = j;
    while (i < L && N[i] == 0) ++i;
    if (i >= L) break;  // the run reaches the last entry: left as it is
    const int nSteps = i - j + 1;
    const int nGap = N[i] - N[j - 1];
    int q = nGap / nSteps, r = nGap % nSteps;
    for (int t = j; t < i; ++t) {
      int d = q;
      if (r > 0) {
        ++d;
        --r;
      }
      N[t] = N[t - 1] + d;
    }
    k = i + 1;
  }
}

// Builds the new edges N from the first to the last, so that the left edge of a cell is already
// placed when its right edge is computed. Mode 0 fits exactly to the contents, the other modes
// never make a cell smaller than it was. A merged cell counts at the edge where it ends.
void CTableObj::FitDirection(BOOL bColumns, int nMode) {
  if (!HasGrid()) return;
  const int n = bColumns ? m_nColumns : m_nRows;
  CArray<int, int>& E = bColumns ? m_columnEdges : m_rowEdges;
  CArray<int, int> N;
  N.SetSize(n + 1);
  for (int i = 0; i <= n; ++i) N[i] = 0;
  for (int i = 1; i <= n; ++i) {
    BOOL bFound = FALSE;
    int nKeep = 0;
    for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
      CTableCell* pCell = GetNextCell(pos);
      const int p = bColumns ? pCell->m_nColumn : pCell->m_nRow;
      INT32& span = bColumns ? pCell->m_nColumnSpan : pCell->m_nRowSpan;
      if (p < 1 || p > n) continue;
      // The reference writes the shortened span back into the cell, so spans reaching past the
      // grid are cut here for good.
      span = std::min<INT32>(span, n - p + 1);
      if (p + span - 1 != i) continue;
      const int nNeed = GetContentNeed(pCell, bColumns);
      if (pCell->m_pContent != NULL) bFound = TRUE;
      const int nOldWidth = E[i] - E[p - 1];
      const int nNewLeft = N[p - 1];
      int nCandidate;
      if (nMode == 0) {
        nCandidate = nNewLeft + 1 + nNeed;
        nKeep = nNewLeft + nOldWidth;
      } else {
        // The old width stays unless the content needs more: an old width of 60 with a need of 80
        // gives 81, with a need of 40 it stays 60.
        nCandidate = nNewLeft + 1 + std::max(nOldWidth - 1, nNeed);
        // Mode 2 also moves the old edge, so the cells looked at later measure their old width
        // from the moved one.
        if (nMode == 2) E[i] = nCandidate;
      }
      N[i] = std::max(N[i], nCandidate);
    }
    // Exact fitting keeps the width of a column that holds no content.
    if (nMode == 0 && !bFound) N[i] = nKeep;
  }
  DistributeEdges(N);
  E.Copy(N);
}

void CTableObj::FitColumns(int nMode) { FitDirection(TRUE, nMode); }

void CTableObj::FitRows(int nMode) { FitDirection(FALSE, nMode); }

// Mode 0 gives contents the cell's area, mode 2 narrows those wider than it, and other modes just
// align. The result tells something in mode 0 alone; otherwise it is TRUE.
BOOL CTableObj::FitContents(int nMode) {
  if (!HasGrid()) return TRUE;
  BOOL bAllFit = TRUE;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    CWxObj* pContent = pCell->m_pContent;
    if (pContent == NULL) continue;
    RECT S = GetCellRect(pCell, 0);
    if (nMode == 0) {
      if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pContent)) {
        // Remembered before LeaveFittedKinds, which may change both: a changed kind calls for a
        // new layout even when the frame is the same.
        const INT32 nKind = pText->m_nFrameKind;
        const BOOL bFollows = pText->m_bFrameFollowsText;
        pText->LeaveFittedKinds(m_bAutoSize);
        // A text is laid out for its frame whenever it changes: given the
        // same frame in the same kind again it would come out the same, and
        // laying out every text of a large table again on each pass is what
        // makes a relayout slow.
        RECT rcText = pText->GetNormalizedRect();
        if (!::EqualRect(&rcText, &S) || nKind != pText->m_nFrameKind || bFollows != pText->m_bFrameFollowsText)
          pText->SetRect(S);
      } else if (pContent->QueryInfo(26, 0, NULL)) {
        pContent->ResizeTo(S, 1, 0);
      } else {
        pContent->SetRect(S);
      }
      RECT rc = pContent->GetNormalizedRect();
      // A content may end up larger than the frame it was given, so the test uses its rectangle
      // after the call.
      if (S.right - S.left < rc.right - rc.left || S.bottom - S.top < rc.bottom - rc.top) bAllFit = FALSE;
    } else if (nMode == 2) {
      RECT rc = pContent->GetNormalizedRect();
      if (rc.right - rc.left > S.right - S.left) pContent->ResizeTo(S, 2, 0);
    }
    pCell->AlignContent();
  }
  return bAllFit;
}

// Sizes the rectangle so that edges map one to one: a last edge of 200 and a half line of 5 give
// 200 + 1 + 10 = 211, whose inner width of 201 scales by 200 / 200. The corner where the first
// cell starts stays in place at all four angles.
void CTableObj::FitRectToGrid() {
  if (!HasGrid()) return;
  const int h = GetHalfLine();
  int w = TableLastEdge(m_columnEdges) + 1 + 2 * h, ht = TableLastEdge(m_rowEdges) + 1 + 2 * h;
  if (IsTurned()) std::swap(w, ht);
  RECT rc = GetNormalizedRect();
  RECT out;
  switch (table_detail::NormalAngle(m_nAngle)) {
    case 90:  // the top-right corner stays
      out = RECT{rc.right - w, rc.top, rc.right, rc.top + ht};
      break;
    case 180:
      out = RECT{rc.right - w, rc.bottom - ht, rc.right, rc.bottom};
      break;
    case 270:
      out = RECT{rc.left, rc.bottom - ht, rc.left + w, rc.bottom};
      break;
    default:
      out = RECT{rc.left, rc.top, rc.left + w, rc.top + ht};
      break;
  }
  m_rect = table_detail::NormalizedRect(out);
}

// Fits contents, edges and rectangle to each other in this order. A call made while another is
// running returns at once, so contents that report a change do not start a second pass. Invalidate
// comes first and last because the old and the new area both need painting.
void CTableObj::Relayout(BOOL bForced) {
  if (!HasGrid() || m_nLayoutDepth > 0) return;
  ++m_nLayoutDepth;
  Invalidate(NULL);
  // An auto-size table is fitted exactly to its contents. Otherwise, or when forced, the contents
  // take the cells' area first and the cells merely grow where that is not enough.
  int nFit = 0;
  if (!m_bAutoSize || bForced) {
    FitContents(0);
    nFit = 1;
  }
  ScaleEdges(0, 0);
  FitColumnsAndRows(nFit);
  FitRectToGrid();
  FitContents(1);
  Invalidate(NULL);
  --m_nLayoutDepth;
}

// ---------------------------------------------------------------------------
// Grid changes of the cell commands

BOOL CTableObj::InsertRows(int nTop, int nCount, int nHeight) {
  // nTop may be one past the last row, which appends.
  if (!HasGrid() || nCount < 1 || m_nRows + nCount > TABLE_MAX_COUNT || nTop < 1 || nTop > m_nRows + 1) return FALSE;
  // Brings the edges to the units of the rectangle, so that nHeight adds up with them.
  ScaleEdges(m_nColumns, m_nRows);
  m_nRows += nCount;
  m_rowEdges.InsertAt(nTop, 0, nCount);
  // Edges 0, 40, 100 with one row of 30 put in at 2 become 0, 40, 70, 130.
  for (int k = nTop; k < nTop + nCount; ++k) m_rowEdges[k] = m_rowEdges[k - 1] + nHeight;
  for (int k = nTop + nCount; k <= m_nRows; ++k) m_rowEdges[k] += nCount * nHeight;
  // The rectangle has to grow before Relayout, whose ScaleEdges would otherwise squeeze the larger
  // grid into the old size.
  FitRectToGrid();
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_nRow >= nTop) pCell->m_nRow += nCount;
  }
  // The new rows hold no cells yet; this fills whatever is left uncovered.
  RebuildCells();
  Relayout(FALSE);
  return TRUE;
}

BOOL CTableObj::InsertColumns(int nLeft, int nCount, int nWidth) {
  if (!HasGrid() || nCount < 1 || m_nColumns + nCount > TABLE_MAX_COUNT || nLeft < 1 || nLeft > m_nColumns + 1)
    return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  m_nColumns += nCount;
  // Edge nLeft - 1 stays as the left side of the first new column, so the new entries start right
  // after it.
  m_columnEdges.InsertAt(nLeft, 0, nCount);
  for (int k = nLeft; k < nLeft + nCount; ++k) m_columnEdges[k] = m_columnEdges[k - 1] + nWidth;
  for (int k = nLeft + nCount; k <= m_nColumns; ++k) m_columnEdges[k] += nCount * nWidth;
  FitRectToGrid();
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_nColumn >= nLeft) pCell->m_nColumn += nCount;
  }
  RebuildCells();
  Relayout(FALSE);
  return TRUE;
}

BOOL CTableObj::DeleteRows(int nTop, int nCount) {
  // At least one row has to remain.
  if (!HasGrid() || nCount < 1 || m_nRows - nCount < 1 || nTop < 1 || nTop + nCount - 1 > m_nRows) return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  // Height taken out, read before the edges go. Deleting row 2 from edges 0, 40, 70, 130 gives D =
  // 30 and leaves 0, 40, 100.
  const int D = m_rowEdges[nTop + nCount - 1] - m_rowEdges[nTop - 1];
  m_rowEdges.RemoveAt(nTop, nCount);
  m_nRows -= nCount;
  for (int k = nTop; k <= m_nRows; ++k) m_rowEdges[k] -= D;
  FitRectToGrid();
  const int nEnd = nTop + nCount - 1;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    // GetNextCell moves pos on, so the cell's own position is kept for removing it.
    POSITION posCur = pos;
    CTableCell* pCell = GetNextCell(pos);
    // A merged cell that starts in the deleted rows goes whole; RebuildCells gives the rows it
    // covered below them empty cells.
    if (pCell->m_nRow >= nTop && pCell->m_nRow <= nEnd) {
      m_cells.RemoveAt(posCur);
      delete pCell;
    } else if (pCell->m_nRow > nEnd) {
      pCell->m_nRow -= nCount;
    } else {
      // A merged cell from above loses the deleted rows it covered; kept
      // whole it would cover, and so delete, the cells that move up.
      const int nLast = pCell->m_nRow + pCell->m_nRowSpan - 1;
      // A cell over rows 1 to 4 losing rows 2 and 3 has min(4, 3) - 2 + 1 = 2 rows covered and
      // keeps a span of 2. For a cell that ends above nTop the value is zero or less.
      const int nCovered = std::min(nLast, nEnd) - nTop + 1;
      if (nCovered > 0) pCell->m_nRowSpan -= nCovered;
    }
  }
  RebuildCells();
  Relayout(FALSE);
  return TRUE;
}

BOOL CTableObj::DeleteColumns(int nLeft, int nCount) {
  if (!HasGrid() || nCount < 1 || m_nColumns - nCount < 1 || nLeft < 1 || nLeft + nCount - 1 > m_nColumns) return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  const int D = m_columnEdges[nLeft + nCount - 1] - m_columnEdges[nLeft - 1];
  m_columnEdges.RemoveAt(nLeft, nCount);
  m_nColumns -= nCount;
  for (int k = nLeft; k <= m_nColumns; ++k) m_columnEdges[k] -= D;
  FitRectToGrid();
  // Cells still carry their old column numbers in this loop, so the end is counted in the old
  // numbering too.
  const int nEnd = nLeft + nCount - 1;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    POSITION posCur = pos;
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_nColumn >= nLeft && pCell->m_nColumn <= nEnd) {
      m_cells.RemoveAt(posCur);
      delete pCell;
    } else if (pCell->m_nColumn > nEnd) {
      pCell->m_nColumn -= nCount;
    } else {
      const int nLast = pCell->m_nColumn + pCell->m_nColumnSpan - 1;
      // Same count as for rows: a cell ending left of the deleted columns gives zero or less and
      // keeps its span.
      const int nCovered = std::min(nLast, nEnd) - nLeft + 1;
      if (nCovered > 0) pCell->m_nColumnSpan -= nCovered;
    }
  }
  RebuildCells();
  Relayout(FALSE);
  return TRUE;
}

namespace {

// Spreads edges t-1 .. b evenly over the rows t .. b (outer edges stay).
void SpreadTableEdgesEvenly(CArray<int, int>& E, int t, int b) {
  const int h = b - t + 1;
  int q = (E[b] - E[t - 1]) / h, r = (E[b] - E[t - 1]) % h;
  for (int k = t; k < b; ++k) {
    int d = q;
    if (r > 0) {
      ++d;
      --r;
    }
    E[k] = E[k - 1] + d;
  }
}

}  // namespace

BOOL CTableObj::MakeRowsEqual(int nTop, int nCount) {
  if (!HasGrid() || nCount < 2 || nTop < 1 || nTop + nCount - 1 > m_nRows) return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  SpreadTableEdgesEvenly(m_rowEdges, nTop, nTop + nCount - 1);
  FitRectToGrid();
  FitContents(0);
  // Forced, because an auto-size table would otherwise be fitted exactly to its contents and lose
  // the equal heights.
  Relayout(TRUE);
  return TRUE;
}

BOOL CTableObj::MakeColumnsEqual(int nLeft, int nCount) {
  if (!HasGrid() || nCount < 2 || nLeft < 1 || nLeft + nCount - 1 > m_nColumns) return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  SpreadTableEdgesEvenly(m_columnEdges, nLeft, nLeft + nCount - 1);
  FitRectToGrid();
  FitContents(0);
  Relayout(TRUE);
  return TRUE;
}

// The range excludes its right and bottom. The cell covering the top left position is extended
// over it, and RebuildCells then deletes the cells whose origin it covers, together with their
// contents.
BOOL CTableObj::MergeRange(const RECT& range) {
  const int w = range.right - range.left, h = range.bottom - range.top;
  if (!HasGrid() || (w < 2 && h < 2)) return FALSE;
  CTableCell* pCell = FindCell(range.left, range.top, TRUE);
  if (pCell == NULL) return FALSE;
  // Counted from the cell's own column, which can lie left of the range: a cell at column 2 with
  // range.right = 5 spans columns 2 to 4.
  pCell->m_nColumnSpan = std::max<INT32>(1, range.right - pCell->m_nColumn);
  pCell->m_nRowSpan = std::max<INT32>(1, range.bottom - pCell->m_nRow);
  RebuildCells();
  Relayout(FALSE);
  return TRUE;
}

BOOL CTableObj::SplitRange(const RECT& range) {
  if (!HasGrid() || ::IsRectEmpty(&range)) return FALSE;
  for (int r = range.top; r < range.bottom; ++r)
    for (int c = range.left; c < range.right; ++c) {
      // Once a merged cell is reset, the positions it covered may find no cell; RebuildCells fills
      // them afterwards. The content stays with the origin.
      CTableCell* pCell = FindCell(c, r, TRUE);
      if (pCell != NULL) pCell->m_nColumnSpan = pCell->m_nRowSpan = 1;
    }
  RebuildCells();
  Relayout(FALSE);
  return TRUE;
}

namespace {

// Sizes n .. n + count - 1 become nSize, later ones keep theirs.
void SetTableEdgeSizes(CArray<int, int>& E, int n, int nCount, int nSize, int nLast) {
  CArray<int, int> old;
  // Later sizes are read from the copy because E is overwritten on the way: edges 0, 40, 70, 130
  // with the first size set to 60 become 0, 60, 90, 150.
  old.Copy(E);
  for (int k = n; k <= nLast; ++k) E[k] = E[k - 1] + (k < n + nCount ? nSize : old[k] - old[k - 1]);
}

}  // namespace

BOOL CTableObj::SetColumnWidths(int nLeft, int nCount, int nWidth) {
  if (!HasGrid() || nCount < 1 || nLeft < 1 || nLeft > m_nColumns) return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  SetTableEdgeSizes(m_columnEdges, nLeft, nCount, nWidth, m_nColumns);
  FitRectToGrid();
  // Forced, so that an auto-size table keeps the new width as a minimum instead of shrinking back
  // to its contents.
  Relayout(TRUE);
  return TRUE;
}

BOOL CTableObj::SetRowHeights(int nTop, int nCount, int nHeight) {
  if (!HasGrid() || nCount < 1 || nTop < 1 || nTop > m_nRows) return FALSE;
  ScaleEdges(m_nColumns, m_nRows);
  SetTableEdgeSizes(m_rowEdges, nTop, nCount, nHeight, m_nRows);
  FitRectToGrid();
  Relayout(TRUE);
  return TRUE;
}
