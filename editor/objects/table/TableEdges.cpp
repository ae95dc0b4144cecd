// Table handles and edge dragging: the grid-line handles beside the eight
// resize handles, the three hit-test modes, moving one grid line with its
// minimum sizes and the Ctrl modifier, the drag feedback on copies, and how
// moving, resizing, turning and ungrouping act on a table.
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TableHelpers.h"

#include <algorithm>

#include "editor/text/TextObj.h"

namespace {

// The application's cursor is tried first. If its resource is missing or does not load, the system
// cursor named by lpszFallback is used, so that one must be an IDC_ constant.
HCURSOR LoadTableCursor(UINT nID, LPCTSTR lpszFallback) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_GROUP_CURSOR);
  HCURSOR hCursor = hInst != NULL ? ::LoadCursor(hInst, MAKEINTRESOURCE(nID)) : NULL;
  return hCursor != NULL ? hCursor : ::LoadCursor(NULL, lpszFallback);
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles

int CTableObj::GetHandleCount(int /*nMode*/) { return 8 + (m_nColumns + 1) + (m_nRows + 1); }

// Ids 1 to 8 are the resize handles, followed by the column edges from 9 and the row edges from
// m_nColumns + 10. With 3 columns and 2 rows, 9 to 12 are column edges and 13 to 15 row edges. Ids
// that fit nothing give (0, 0).
void CTableObj::GetHandlePoint(POINT& pt, int nHandle, int nMode) {
  const RECT rc = GetNormalizedRect();
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  switch (ClassifyHandle(nHandle)) {
    case TABLEID_HANDLE:
      CWxObj::GetHandlePoint(pt, nHandle, nMode);
      return;
    case TABLEID_COLUMN_EDGE: {
      POINT p = GetEdgePoint(nHandle - 9, 0, m_nAngle);
      // The handle sits in the middle of its grid line. In a turned table a column edge runs
      // across the page, so its y comes from the edge and its x from the centre.
      pt = IsTurned() ? POINT{cx, p.y} : POINT{p.x, cy};
      return;
    }
    case TABLEID_ROW_EDGE: {
      POINT p = GetEdgePoint(0, nHandle - m_nColumns - 10, m_nAngle);
      pt = IsTurned() ? POINT{p.x, cy} : POINT{cx, p.y};
      return;
    }
    case TABLEID_CELL: {
      POINT pos = CellPosOf(nHandle);
      if (pos.x != 0 && pos.y <= m_nRows && HasGrid()) {
        RECT rcCell = GetCellRangeRect(pos.x, pos.y, pos.x + 1, pos.y + 1);
        pt = POINT{(rcCell.left + rcCell.right) / 2, (rcCell.top + rcCell.bottom) / 2};
        return;
      }
      break;
    }
  }
  pt = POINT{0, 0};
}

void CTableObj::GetHandleRect(RECT& rc, int nHandle, CView* pView, int nMode) {
  const int nKind = ClassifyHandle(nHandle);
  if (nKind == TABLEID_HANDLE) {
    CWxObj::GetHandleRect(rc, nHandle, pView, nMode);
    return;
  }
  ::SetRectEmpty(&rc);
  if (nKind != TABLEID_COLUMN_EDGE && nKind != TABLEID_ROW_EDGE) return;
  POINT pt;
  GetHandlePoint(pt, nHandle, nMode);
  const RECT rcObj = GetNormalizedRect();
  // Half the thickness of the strip, at least 10 units so that thin lines can still be caught. A
  // pen width of 4 gives 10, a width of 30 gives 15.
  const int d = std::max((int)(m_logpen.lopnWidth.x + 1) / 2, 10);
  const int halfW = (rcObj.right - rcObj.left) / 2, halfH = (rcObj.bottom - rcObj.top) / 2;
  // A strip along the whole grid line.
  if ((nKind == TABLEID_COLUMN_EDGE) != IsTurned())
    rc = RECT{pt.x - d, pt.y - halfH, pt.x + d, pt.y + halfH};
  else
    rc = RECT{pt.x - halfW, pt.y - d, pt.x + halfW, pt.y + d};
}

HCURSOR CTableObj::GetHandleCursor(int nHandle) {
  const int nKind = ClassifyHandle(nHandle);
  if (nKind == TABLEID_COLUMN_EDGE || nKind == TABLEID_ROW_EDGE) {
    // The comparison works as an exclusive or: a column edge in an upright table and a row edge in
    // a turned one both run down the page, and so both move sideways.
    if ((nKind == TABLEID_COLUMN_EDGE) != IsTurned()) return LoadTableCursor(TABLE_CURSOR_VERTICAL, IDC_SIZEWE);
    return LoadTableCursor(TABLE_CURSOR_HORIZONTAL, IDC_SIZENS);
  }
  if (nKind == TABLEID_CELL) return ::LoadCursor(NULL, IDC_ARROW);
  return CWxObj::GetHandleCursor(nHandle);
}

int CTableObj::HitTest(POINT pt, CView* pView, int nMode) {
  if (nMode == 1) {
    // The eight resize handles are tested before the base class gets the point, so they win over
    // anything else it could report there.
    for (int h = 1; h <= 8; ++h) {
      RECT rc;
      GetHandleRect(rc, h, pView, nMode);
      if (::PtInRect(&rc, pt)) return h;
    }
    return CWxObj::HitTest(pt, pView, 1);
  }
  if (nMode != 2) return CWxObj::HitTest(pt, pView, nMode);
  // In mode 2 a resize handle found here is not returned: the code goes on to the cell under the
  // point. The result is a visible grid line, a cell id, or 0 outside all cells.
  const int nHandle = CWxObj::HitTest(pt, pView, 2);
  const int nKind = ClassifyHandle(nHandle);
  if (nKind == TABLEID_COLUMN_EDGE || nKind == TABLEID_ROW_EDGE) {
    // Inside a merged cell the grid line is hidden: the cell is meant.
    BOOL bHidden = FALSE;
    for (POSITION pos = GetFirstCellPosition(); pos != NULL && !bHidden;) {
      CTableCell* pCell = GetNextCell(pos);
      if (!pCell->IsMerged()) continue;
      RECT rc = GetCellRect(pCell, 0);
      bHidden = ::PtInRect(&rc, pt);
    }
    if (!bHidden) return nHandle;
  }
  CTableCell* pCell = FindCellAtPoint(pt.x, pt.y, 1);
  return pCell != NULL ? CellIdOf(pCell->m_nColumn, pCell->m_nRow) : 0;
}

void CTableObj::DrawHandles(CDC* pDC, int nMode) {
  if (pDC == NULL) return;
  if (nMode == 1) {
    // Only the resize handles get markers, although GetHandleCount also counts the grid lines.
    for (int h = 1; h <= std::min(8, GetHandleCount(nMode)); ++h) {
      POINT pt;
      GetHandlePoint(pt, h, nMode);
      DrawPointMarker(pDC, pt);
    }
  } else if (nMode == 2) {
    CTableViewServices* pServices = GetTableViewServices();
    if (pServices != NULL && pServices->GetCurrentTool() == TABLE_TOOL_ID && m_pSelection != NULL &&
        ClassifyHandle(m_nSelAnchor) == TABLEID_CELL)
      DrawCellFrame(pDC, m_nSelAnchor);
  }
}

// This is the real move: MoveEdge is called with relayout on, whereas TrackHandle calls it with
// relayout off. Cell ids cannot be moved this way and return FALSE.
BOOL CTableObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  const int nKind = ClassifyHandle(nHandle);
  if (nKind == TABLEID_HANDLE) return CWxObj::MoveHandleTo(nHandle, x, y, nMode);
  if (nKind == TABLEID_COLUMN_EDGE || nKind == TABLEID_ROW_EDGE) return MoveEdge(nHandle, x, y, TRUE);
  return FALSE;
}

// ---------------------------------------------------------------------------
// Edge dragging

BOOL CTableObj::MoveEdge(int nId, int x, int y, BOOL bRelayout, int nCtrl) {
  if (!IsEdgeHandle(nId) || !HasGrid()) return FALSE;
  const RECT rcKeep = GetNormalizedRect();
  const int nAngle = table_detail::NormalAngle(m_nAngle);
  // A negative nCtrl reads the keyboard. Zero or a positive value sets the modifier directly,
  // whatever key is held.
  const BOOL bCtrl = nCtrl < 0 ? ::GetKeyState(VK_CONTROL) < 0 : nCtrl != 0;
  const int nMin = GetMinCellSize();
  const BOOL bColumn = IsColumnEdge(nId);
  const int i = bColumn ? nId - 9 : nId - m_nColumns - 10;
  const int n = bColumn ? m_nColumns : m_nRows;
  // A reference, so the steps below change the table's own edges at once.
  CArray<int, int>& E = bColumn ? m_columnEdges : m_rowEdges;
  // The pointer's distance from the edge on the page, turned back into the
  // table's own direction of that edge. (Turning the pointer about the
  // rectangle's centre instead would be one unit off at 180 and 270: the
  // centre of a rectangle of pixels lies half a unit off its grid.)
  const POINT ptEdge = bColumn ? GetEdgePoint(i, 0, nAngle) : GetEdgePoint(0, i, nAngle);
  // At 90 degrees, for example, the columns run down the page, so a column edge follows dy, and a
  // row edge follows dx with its sign reversed.
  const int dx = x - ptEdge.x, dy = y - ptEdge.y;
  int d;
  switch (nAngle) {
    case 90:
      d = bColumn ? dy : -dx;
      break;
    case 180:
      d = bColumn ? -dx : -dy;
      break;
    case 270:
      d = bColumn ? -dy : dx;
      break;
    default:
      d = bColumn ? dx : dy;
      break;
  }
  const int nOld = E[i];
  E[i] += d;
  // Without Ctrl the edge stays between its neighbours. With edges 0, 100, 200 and a minimum of
  // 20, dragging the middle one by 150 stops at 180. The lower limit is applied second and so wins
  // when both cannot be met, which the check after it then detects.
  if (!bCtrl && i < n) E[i] = std::min(E[i], E[i + 1] - nMin);
  if (i > 0) E[i] = std::max(E[i], E[i - 1] + nMin);
  // No room between the neighbours: the edge stays.
  if (!bCtrl && i < n && E[i + 1] < E[i] + nMin) E[i] = nOld;
  // The distance really moved after the limits, not the pointer's d. The shifts below must use
  // this one.
  const int f = E[i] - nOld;
  // With Ctrl the later edges move along, so their columns or rows keep their size and the table
  // grows. In the example above the edges become 0, 250, 350.
  if (bCtrl && i > 0)
    for (int k = i + 1; k <= n; ++k) E[k] += f;
  // Edges are stored relative to the first one, which must be 0. Dragging the first edge by -30
  // turns -30, 100, 200 into 0, 130, 230.
  for (CArray<int, int>* pEdges : {&m_columnEdges, &m_rowEdges}) {
    const int e0 = (*pEdges)[0];
    for (INT_PTR k = 0; k < pEdges->GetSize(); ++k) (*pEdges)[k] -= e0;
  }

  FitRectToGrid();
  // Skipped while tracking, so the contents are not laid out again for each mouse move.
  if (bRelayout) {
    FitContents(0);
    FitColumnsAndRows(2);
    Relayout(TRUE);
  }
  // The fitting may have moved the upper left corner. It is put back first, so that the shift
  // below starts from a known place.
  RECT rcNow = GetNormalizedRect();
  OffsetBy(rcKeep.left - rcNow.left, rcKeep.top - rcNow.top, bRelayout);

  // The border opposite the dragged first edge stays where it was.
  const int s = MapEdgeToSideHandle(nId, nAngle, bCtrl);
  // Rebasing made the table grow at its far side. At angle 0 with f = -30, the wider rectangle is
  // shifted by -30, which leaves the right border in place. The sign turns round for angles at
  // which the table's direction runs against the page's.
  if (s == 4)
    OffsetBy((nAngle == 0 || nAngle == 270) ? f : -f, 0, bRelayout);
  else if (s == 2)
    OffsetBy(0, (nAngle == 0 || nAngle == 90) ? f : -f, bRelayout);
  return TRUE;
}

// Only the rectangle moves, because the edges are relative to it. The contents follow through
// FitContents when bAlign is set; a zero offset returns FALSE and does not align them.
BOOL CTableObj::OffsetBy(int dx, int dy, BOOL bAlign) {
  if (dx == 0 && dy == 0) return FALSE;
  ::OffsetRect(&m_rect, dx, dy);
  if (bAlign) FitContents(1);
  return TRUE;
}

BOOL CTableObj::TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) {
  const int nKind = ClassifyHandle(nHandle);
  if (nKind == TABLEID_HANDLE) return TrackHandleBase(pDC, nHandle, x, y, nMode, pRect);
  if (nKind == TABLEID_CELL) {
    CWxObj* pContent = GetCellContent(nHandle);
    if (pContent == NULL) return FALSE;
    RECT rc = pContent->GetNormalizedRect();
    ::OffsetRect(&rc, x - rc.left, y - rc.top);
    if (pDC != NULL) pContent->DrawDragOutline(pDC, rc);
    if (pRect != NULL) *pRect = rc;
    return TRUE;
  }
  if (nKind != TABLEID_COLUMN_EDGE && nKind != TABLEID_ROW_EDGE) return FALSE;

  // The step works on copies: the real move happens once, on button-up.
  CArray<int, int> columns, rows;
  // MoveEdge changes the table's own edges and rectangle, and these copies put them back at the
  // end. A return added in between would leave the table in its dragged state.
  columns.Copy(m_columnEdges);
  rows.Copy(m_rowEdges);
  const RECT rcKeep = m_rect;
  const int nAngleKeep = m_nAngle;
  MoveEdge(nHandle, x, y, FALSE);
  // An inner edge can move without changing the rectangle, so the edges are compared as well.
  BOOL bMoved = !::EqualRect(&rcKeep, &m_rect);
  for (INT_PTR k = 0; !bMoved && k < columns.GetSize(); ++k) bMoved = columns[k] != m_columnEdges[k];
  for (INT_PTR k = 0; !bMoved && k < rows.GetSize(); ++k) bMoved = rows[k] != m_rowEdges[k];
  if (bMoved && pDC != NULL) {
    const RECT rc = GetNormalizedRect();
    const BOOL bInnerColumn = IsInnerColumnEdge(nHandle), bInnerRow = IsInnerRowEdge(nHandle);
    if (bInnerColumn || bInnerRow) {
      POINT pt;
      // The point is read after the move, so the line appears where the limits let the edge go,
      // not under the pointer. Outer edges need no line, as the outline already shows them.
      GetHandlePoint(pt, nHandle, 1);
      if (bInnerColumn != IsTurned()) {
        pDC->MoveTo(pt.x, rc.top);
        pDC->LineTo(pt.x, rc.bottom);
      } else {
        pDC->MoveTo(rc.left, pt.y);
        pDC->LineTo(rc.right, pt.y);
      }
    }
    DrawDragOutline(pDC, rc);
  }
  // Must be read before the restore below, so that the caller gets the rectangle as dragged.
  if (pRect != NULL) *pRect = GetNormalizedRect();
  m_columnEdges.Copy(columns);
  m_rowEdges.Copy(rows);
  m_rect = rcKeep;
  m_nAngle = nAngleKeep;
  return bMoved;
}

// ---------------------------------------------------------------------------
// Moving, resizing, turning, ungrouping

BOOL CTableObj::Offset(int dx, int dy) { return OffsetBy(dx, dy, TRUE); }

BOOL CTableObj::SetRect(const RECT& rect) {
  if (::EqualRect(&rect, &m_rect)) return FALSE;
  m_rect = rect;
  // GetNormalizedRect works on m_rect, so the new rectangle has to be stored before it can be
  // normalized.
  m_rect = GetNormalizedRect();
  FitContents(0);
  Relayout(TRUE);
  return TRUE;
}

BOOL CTableObj::ResizeTo(const RECT& rect, int nMode, int nAnchor) {
  if (nMode == 1) return CWxObj::ResizeTo(rect, nMode, nAnchor);
  if (nMode != 2) return SetRect(rect);
  // Mode 2 scales the grid to the new rectangle. The rectangle is fitted last because
  // FitColumnsAndRows may change the edges after scaling, and the two must agree.
  m_rect = rect;
  FitContents(2);
  ScaleEdges(0, 0);
  FitColumnsAndRows(0);
  FitRectToGrid();
  return TRUE;
}

BOOL CTableObj::Rotate(int nAngle) {
  const int nOld = m_nAngle;
  if (!CWxObj::Rotate(nAngle)) return FALSE;
  // The contents turn by the same difference, so they keep their angle relative to the table. When
  // the table goes from 0 to 90, a content at 45 goes to 135.
  const int d = nAngle - nOld;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CWxObj* pContent = GetNextCell(pos)->m_pContent;
    if (pContent != NULL) pContent->Rotate(table_detail::NormalAngle(pContent->m_nAngle + d));
  }
  FitContents(1);
  return TRUE;
}

// Puts the contents into the list right after the table, in cell order. The table itself stays in
// the list, now without contents. Nothing happens if the table has a line or is not in the list.
BOOL CTableObj::Ungroup(CWxObjList* pList) {
  if (HasLine() || pList == NULL) return FALSE;
  POSITION posInsert = pList->Find(this);
  if (posInsert == NULL) return FALSE;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_pContent == NULL) continue;
    const RECT S = GetCellRect(pCell, 0);
    // Detaching hands over ownership: from here the object is either deleted or inserted into the
    // list, and the cell's destructor no longer deletes it.
    CWxObj* pObj = pCell->DetachContent();
    if (pObj->QueryInfo(16, 1, NULL)) {
      pObj->Delete();
      continue;
    }
    const RECT rc = pObj->GetNormalizedRect();
    pObj->Offset(0, S.top - rc.top);
    // Set for text whose cell reaches the last column. A cell at column 2 with a span of 2 in a
    // table of 3 columns ends at 3 and qualifies.
    if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pObj))
      pText->m_bJoinWithBreak = pCell->m_nColumn + pCell->m_nColumnSpan - 1 >= m_nColumns;
    posInsert = pList->InsertAfter(posInsert, pObj);
  }
  return TRUE;
}
