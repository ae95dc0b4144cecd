// The table object: construction and copying, attributes, ids, the cell list
// and its coverage repair, lookups, forwarding to the contents, query
// answers, the template profile, HTML import, CSV and the stored form.
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TableHelpers.h"

#include <algorithm>
#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/image/ImageObj.h"
#include "editor/objects/table/TablePanel.h"
#include "editor/text/TextObj.h"
#include "platform/framework/include/afxole.h"

// The schema here stays 0; the table's own format is told apart by the version word that Serialize
// writes.
IMPLEMENT_SERIAL(CTableObj, CWxObj, 0)

BEGIN_MESSAGE_MAP(CTableObj, CWxObj)
ON_COMMAND_RANGE(ID_TABLE_INSERT_ROWS, ID_TABLE_CLEAR, OnTableCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TABLE_INSERT_ROWS, ID_TABLE_CLEAR, OnUpdateTableCommand)
END_MESSAGE_MAP()

namespace {

const UINT kTableTypeNameId = 1172;
// Binding mode that unbinds a content whose field disappeared.
const int kTableUnbindMode = 0x402FF;
// Tables nest through their cells; a file could nest them deeply enough to
// exhaust the stack while loading.
const int kMaxTableLoadDepth = 32;
// Tables being read at this moment, one inside the other; TableLoadDepthGuard counts it up and
// down.
int g_nTableLoadDepth = 0;

// Not owned here. While it is NULL the table commands are disabled and property editing, cell
// menus and CSV reading answer FALSE or 0.
CTableViewServices* g_pTableViewServices = NULL;

// The table format version in force for each archive being read or written:
// a stack, so that a nested table's cells see the nested table's version and
// the outer table's later cells see the outer one's again.
struct TableArchiveVersion {
  const CArchive* pArchive;
  int nVersion;
};
std::vector<TableArchiveVersion> g_tableArchiveVersions;

// A table just read is laid out again until its grid stays (a damaged grid
// settles in one or two passes); the bound keeps a grid that never settles
// from costing more.
const int kMaxLoadLayoutPasses = 4;

// The edges and rectangle of a table, to tell whether a relayout moved them.
struct CTableGridState {
  // Copies the edges, so the state stays as it was when a later Relayout changes the table.
  explicit CTableGridState(const CTableObj& table)
      : columns(table.m_columnEdges.GetData(), table.m_columnEdges.GetData() + table.m_columnEdges.GetSize()),
        rows(table.m_rowEdges.GetData(), table.m_rowEdges.GetData() + table.m_rowEdges.GetSize()),
        rect(table.GetNormalizedRect()) {}
  bool operator==(const CTableGridState& o) const {
    return columns == o.columns && rows == o.rows && ::EqualRect(&rect, &o.rect);
  }
  std::vector<int> columns, rows;
  RECT rect;
};

// The destructor also runs when reading throws; without it a failed load would leave the count
// raised and later sound files would reach the limit too early.
struct TableLoadDepthGuard {
  TableLoadDepthGuard() { ++g_nTableLoadDepth; }
  ~TableLoadDepthGuard() { --g_nTableLoadDepth; }
};

// The column and row counts and the size switches go to or from the panel just for the full mask
// or for the top bit alone.
BOOL IsTablePanelMask(DWORD dwMask) { return dwMask == (DWORD)-1 || dwMask == 0x80000000; }

}  // namespace

// Keeps the archive's address, not a copy, so the archive must outlive this object.
CTableArchiveVersion::CTableArchiveVersion(const CArchive& ar, int nVersion) {
  g_tableArchiveVersions.push_back({&ar, nVersion});
}

// Takes off the newest entry whatever it is, so these objects must end in the reverse order of
// their creation, as local variables do.
CTableArchiveVersion::~CTableArchiveVersion() { g_tableArchiveVersions.pop_back(); }

// Searched from the newest entry, so inside a nested table its own version is found first. The
// archive is compared as well, since another one may be in use at the same time. With no entry the
// current format version applies.
int GetArchiveTableVersion(CArchive& ar) {
  for (auto it = g_tableArchiveVersions.rbegin(); it != g_tableArchiveVersions.rend(); ++it)
    if (it->pArchive == &ar) return it->nVersion;
  return TABLE_FORMAT_VERSION;
}

// Returns the former services so that the caller can put them back.
CTableViewServices* SetTableViewServices(CTableViewServices* pServices) {
  CTableViewServices* pOld = g_pTableViewServices;
  g_pTableViewServices = pServices;
  return pOld;
}

CTableViewServices* GetTableViewServices() { return g_pTableViewServices; }

// ---------------------------------------------------------------------------
// Construction and copying

CTableObj::CTableObj() : CWxObj() { InitTable(); }

CTableObj::CTableObj(const RECT& rect) : CWxObj() {
  InitTable();
  m_rect = rect;
}

// Leaves both edge arrays empty, so HasGrid is FALSE even though the panel has just supplied
// counts; SetGrid or LayoutEdges has to follow before the table can be laid out.
void CTableObj::InitTable() {
  m_nColumns = m_nRows = 0;
  m_bAutoSize = 0;
  m_bKeepSize = 1;
  m_pSelection = NULL;
  m_nSelAnchor = m_nSelEnd = 0;
  m_nCurrentCellId = 0;
  m_bFillEdit = 0;
  m_nLayoutDepth = 0;
  // Comes last because it replaces the zero counts and the switches above with the panel's values.
  SetAttributes((DWORD)-1);
}

// Also frees the cells that RebuildCells set aside while loading; the table holds them until now.
CTableObj::~CTableObj() {
  RemoveAllCells();
  while (!m_droppedOnLoad.IsEmpty()) delete (CTableCell*)m_droppedOnLoad.RemoveHead();
}

// Makes a deep copy: cells are cloned and point to this table. CopyAttributes brings the counts
// and the copies below it the matching edge arrays; both are needed for HasGrid. The selection is
// not taken over.
void CTableObj::CopyFrom(const CTableObj& src) {
  if (&src == this) return;
  CWxObj::CopyFrom(src);
  RemoveAllCells();
  for (POSITION pos = src.GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCopy = src.GetNextCell(pos)->Clone();
    pCopy->SetTable(this);
    m_cells.AddTail(pCopy);
  }
  CopyAttributes(&src, (DWORD)-1);
  m_columnEdges.Copy(src.m_columnEdges);
  m_rowEdges.Copy(src.m_rowEdges);
  m_nCurrentCellId = src.m_nCurrentCellId;
}

CWxObj* CTableObj::Clone() {
  CTableObj* pCopy = new CTableObj;
  pCopy->CopyFrom(*this);
  return pCopy;
}

// ---------------------------------------------------------------------------
// Attributes

void CTableObj::GetTypeName(CString& strName) {
  if (!strName.LoadString(kTableTypeNameId)) strName.Empty();
}

CWxPanel* CTableObj::GetPanel() { return CTablePanel::GetTablePanel(); }

DWORD CTableObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x3F; }

// Takes over the counts from another table whatever the mask is, but not its edges; a caller that
// needs a grid has to copy those too, as CopyFrom does.
BOOL CTableObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  if (pSource == NULL || pSource == this) return TRUE;
  // Read as a signed number, a mask with the top bit set is negative. Such masks are kept from the
  // base class, except the full one.
  if (dwMask == (DWORD)-1 || (int)dwMask >= 0) CWxObj::CopyAttributes(pSource, dwMask);
  // The grid is drawn inside the frame unless there is no line.
  if (m_logpen.lopnStyle != PS_NULL) m_logpen.lopnStyle = PS_INSIDEFRAME;
  if (const CTableObj* pTable = DYNAMIC_DOWNCAST(CTableObj, pSource)) {
    m_nColumns = pTable->m_nColumns;
    m_nRows = pTable->m_nRows;
    m_bAutoSize = pTable->m_bAutoSize;
    m_bKeepSize = pTable->m_bKeepSize;
  }
  return TRUE;
}

// Without a panel given, the table's own panel is read. The top bit alone touches just the table's
// values and skips the base class.
BOOL CTableObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  if (pPanel == NULL) pPanel = GetPanel();
  if (dwMask != 0x80000000) CWxObj::SetAttributes(dwMask, lReserved, pPanel);
  if (m_logpen.lopnStyle != PS_NULL) m_logpen.lopnStyle = PS_INSIDEFRAME;
  CTablePanel* pTablePanel = DYNAMIC_DOWNCAST(CTablePanel, pPanel);
  if (IsTablePanelMask(dwMask) && pTablePanel != NULL) {
    // Limited to 1..100, whatever was typed into the panel. The edge arrays are not resized here.
    m_nColumns = table_detail::ClampCount(pTablePanel->m_nNumClm);
    m_nRows = table_detail::ClampCount(pTablePanel->m_nNumRow);
    m_bAutoSize = pTablePanel->m_bAutoSize != 0;
    m_bKeepSize = pTablePanel->m_bKeepSize != 0;
  }
  return TRUE;
}

// The way back from SetAttributes: the table's values go into the panel, so that the panel shows
// this table.
BOOL CTableObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  if (pPanel == NULL) pPanel = GetPanel();
  BOOL bResult = CWxObj::GetAttributes(dwMask, nColorTarget, pPanel);
  CTablePanel* pTablePanel = DYNAMIC_DOWNCAST(CTablePanel, pPanel);
  if (IsTablePanelMask(dwMask) && pTablePanel != NULL) {
    pTablePanel->m_nNumClm = m_nColumns;
    pTablePanel->m_nNumRow = m_nRows;
    pTablePanel->m_bAutoSize = m_bAutoSize;
    pTablePanel->m_bKeepSize = m_bKeepSize;
  }
  return bResult;
}

// ---------------------------------------------------------------------------
// Ids

int CTableObj::ClassifyHandle(int nId) const {
  // Ids follow each other: handles 1 to 8, then one id per column edge, then one per row edge.
  // With 3 columns and 2 rows the column edges are 9 to 12 and the row edges 13 to 15. The limits
  // move with the counts, so an id is valid just for the grid it was made for.
  if (nId == 0) return TABLEID_NONE;
  if (nId >= 1 && nId <= 8) return TABLEID_HANDLE;
  if (nId >= 9 && nId <= m_nColumns + 9) return TABLEID_COLUMN_EDGE;
  if (nId >= m_nColumns + 10 && nId <= m_nColumns + m_nRows + 10) return TABLEID_ROW_EDGE;
  if (nId >= TABLE_FIRST_CELL_ID) return TABLEID_CELL;
  return TABLEID_OTHER;
}

// Cells are numbered row by row. With 3 columns, TABLE_FIRST_CELL_ID + 4 gives column 4 % 3 + 1 =
// 2 and row 4 / 3 + 1 = 2. The point 0, 0 means no cell; the row is not checked against the row
// count, so callers have to do that.
POINT CTableObj::CellPosOf(int nId) const {
  POINT pt = {0, 0};
  if (ClassifyHandle(nId) != TABLEID_CELL || m_nColumns <= 0) return pt;
  pt.x = (nId - TABLE_FIRST_CELL_ID) % m_nColumns + 1;
  pt.y = (nId - TABLE_FIRST_CELL_ID) / m_nColumns + 1;
  return pt;
}

int CTableObj::RotateSideHandle(int nHandle, int nAngle) {
  // The side handles in clockwise order: top, right, bottom, left. A quarter turn moves one place
  // on, so 2 becomes 5 at 90 degrees, and 4 wraps round to 2. Corner handles are not in the list
  // and come back unchanged.
  static const int kSides[4] = {2, 5, 7, 4};
  int a = (nAngle % 360 + 360) % 360;
  for (int i = 0; i < 4; ++i)
    if (kSides[i] == nHandle) return a > 0 ? kSides[(i + a / 90) % 4] : nHandle;
  return nHandle;
}

// Lets an outer edge act as the handle on that side of the frame. With bCtrl an inner column edge
// acts as the right side and an inner row edge as the bottom. The result is 0 for an id that
// stands for no side.
int CTableObj::MapEdgeToSideHandle(int nId, int nAngle, BOOL bCtrl) const {
  int s = 0;
  if (nId == 9)
    s = 4;
  else if (nId == m_nColumns + 9 || (bCtrl && IsInnerColumnEdge(nId)))
    s = 5;
  else if (nId == m_nColumns + 10)
    s = 2;
  else if (nId == m_nColumns + m_nRows + 10 || (bCtrl && IsInnerRowEdge(nId)))
    s = 7;
  return s != 0 ? RotateSideHandle(s, nAngle) : 0;
}

// ---------------------------------------------------------------------------
// Grid and cells

void CTableObj::SetGrid(int nColumns, int nRows) {
  m_nColumns = nColumns;
  m_nRows = nRows;
  // Edges already there keep their values and added ones start at 0, so they have no size until a
  // layout or the caller sets them.
  auto resize = [](CArray<int, int>& a, int n) {
    int nOld = (int)a.GetSize();
    a.SetSize(std::max(n, 0));
    for (int i = nOld; i < n; ++i) a[i] = 0;
    if (n > 0) a[0] = 0;
  };
  resize(m_columnEdges, nColumns + 1);
  resize(m_rowEdges, nRows + 1);
}

// A grid of n columns needs n + 1 edges. Code that indexes the edge arrays by cell position
// depends on this test.
BOOL CTableObj::HasGrid() const {
  return m_nColumns >= 1 && m_nRows >= 1 && m_columnEdges.GetSize() == m_nColumns + 1 &&
         m_rowEdges.GetSize() == m_nRows + 1;
}

// Appends without looking whether the position is taken; RebuildCells settles overlaps. The table
// owns the new cell.
CTableCell* CTableObj::AddCell(int nColumn, int nRow, int nColumnSpan, int nRowSpan) {
  if (nColumn < 1 || nRow < 1 || nColumn > m_nColumns || nRow > m_nRows) return NULL;
  CTableCell* pCell = new CTableCell(nColumn, nRow, nColumnSpan, nRowSpan);
  pCell->SetTable(this);
  m_cells.AddTail(pCell);
  return pCell;
}

void CTableObj::RemoveAllCells() {
  while (!m_cells.IsEmpty()) delete (CTableCell*)m_cells.RemoveHead();
}

// Restores the rule that each position of the grid is covered. Grid changes just alter spans,
// positions and counts and leave the removing and filling to this method. With pDropped the
// removed cells pass to that list, otherwise they are deleted with their contents.
void CTableObj::RebuildCells(CObList* pDropped) {
  const int C = std::max(0, (int)m_nColumns), R = std::max(0, (int)m_nRows);
  // One mark per position: 0 is free, 1 the origin of a cell, 2 covered by a merged cell.
  std::vector<char> marks((size_t)C * R, 0);
  std::vector<CTableCell*> origins((size_t)C * R, NULL);
  auto index = [C](int c, int r) { return (size_t)(r - 1) * C + (c - 1); };
  auto outside = [C, R](const CTableCell* p) {
    return p->m_nColumn < 1 || p->m_nRow < 1 || p->m_nColumn > C || p->m_nRow > R;
  };
  auto drop = [pDropped](CTableCell* p) {
    if (pDropped != NULL)
      pDropped->AddTail(p);
    else
      delete p;
  };

  // Cells outside the grid go; the first cell with a free origin claims its
  // covered positions.
  for (POSITION pos = m_cells.GetHeadPosition(); pos != NULL;) {
    POSITION posCur = pos;
    CTableCell* pCell = (CTableCell*)m_cells.GetNext(pos);
    if (outside(pCell)) {
      m_cells.RemoveAt(posCur);
      drop(pCell);
      continue;
    }
    size_t o = index(pCell->m_nColumn, pCell->m_nRow);
    // A second cell at a taken origin claims nothing and is removed in the next loop.
    if (marks[o] != 0) continue;
    // Just the marking stops at the border; the span stored in the cell is left alone.
    int cEnd = std::min(C, pCell->m_nColumn + pCell->m_nColumnSpan - 1);
    int rEnd = std::min(R, pCell->m_nRow + pCell->m_nRowSpan - 1);
    // This may also overwrite the origin mark of an earlier cell, so a merged cell wins over the
    // cells inside it even when they stand before it in the list. The cell's own origin is set
    // back to 1 afterwards.
    for (int r = pCell->m_nRow; r <= rEnd; ++r)
      for (int c = pCell->m_nColumn; c <= cEnd; ++c) marks[index(c, r)] = 2;
    marks[o] = 1;
    origins[o] = pCell;
  }

  // Cells whose origin an earlier cell covers go, and so does a second cell
  // at an origin already taken (a damaged file could hold one).
  for (POSITION pos = m_cells.GetHeadPosition(); pos != NULL;) {
    POSITION posCur = pos;
    CTableCell* pCell = (CTableCell*)m_cells.GetNext(pos);
    size_t o = index(pCell->m_nColumn, pCell->m_nRow);
    // After merging columns 1 and 2 the marks are 1 and 2, so the cell at column 2 is dropped
    // here.
    if (marks[o] == 2 || origins[o] != pCell) {
      m_cells.RemoveAt(posCur);
      drop(pCell);
    }
  }

  // Every position no remaining cell covers gets an empty cell. Coverage is
  // taken again from the cells that stayed: a cell removed above may have
  // claimed positions that no other cell covers.
  std::fill(marks.begin(), marks.end(), 0);
  for (POSITION pos = m_cells.GetHeadPosition(); pos != NULL;) {
    CTableCell* pCell = (CTableCell*)m_cells.GetNext(pos);
    int cEnd = std::min(C, pCell->m_nColumn + pCell->m_nColumnSpan - 1);
    int rEnd = std::min(R, pCell->m_nRow + pCell->m_nRowSpan - 1);
    for (int r = pCell->m_nRow; r <= rEnd; ++r)
      for (int c = pCell->m_nColumn; c <= cEnd; ++c) marks[index(c, r)] = 1;
  }
  // The new cells go to the end of the list, so list order need not be reading order.
  for (int r = 1; r <= R; ++r)
    for (int c = 1; c <= C; ++c)
      if (marks[index(c, r)] == 0) AddCell(c, r, 1, 1);
}

// ---------------------------------------------------------------------------
// Lookups

CTableCell* CTableObj::FindCell(int nColumn, int nRow, BOOL bCovering) const {
  // Position 0, 0, which CellPosOf gives for an id that is no cell, ends here as NULL; GetCellAt
  // counts on it.
  if (nColumn < 1 || nRow < 1 || nColumn > m_nColumns || nRow > m_nRows) return NULL;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_nColumn == nColumn && pCell->m_nRow == nRow) return pCell;
    // With bCovering a merged cell answers for all the positions it spans, not just its origin.
    if (bCovering && pCell->Covers(nColumn, nRow)) return pCell;
  }
  return NULL;
}

// An id inside a merged cell finds that merged cell.
CTableCell* CTableObj::GetCellAt(int nId) const {
  POINT pt = CellPosOf(nId);
  return FindCell(pt.x, pt.y, TRUE);
}

CWxObj* CTableObj::GetCellContent(int nId) const {
  CTableCell* pCell = GetCellAt(nId);
  return pCell != NULL ? pCell->m_pContent : NULL;
}

// Compares pointers with the direct contents; an object inside a nested table is not found.
CTableCell* CTableObj::FindCellByContent(const CWxObj* pObj) const {
  if (pObj == NULL) return NULL;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_pContent == pObj) return pCell;
  }
  return NULL;
}

// Gives the id of the cell's origin, or 0 when the object is no content of this table.
int CTableObj::GetCellIdAt(const CWxObj* pObj) const {
  CTableCell* pCell = FindCellByContent(pObj);
  return pCell != NULL ? CellIdOf(pCell->m_nColumn, pCell->m_nRow) : 0;
}

// Ids inside one merged cell all become the id of its origin, so they can be compared. An id that
// finds no cell comes back unchanged.
int CTableObj::NormalizeCellId(int nId) const {
  CTableCell* pCell = GetCellAt(nId);
  return pCell != NULL ? CellIdOf(pCell->m_nColumn, pCell->m_nRow) : nId;
}

BOOL CTableObj::ClearCellOf(CWxObj* pObj) {
  CTableCell* pCell = FindCellByContent(pObj);
  return pCell != NULL && pCell->ClearContent();
}

BOOL CTableObj::HasNoContent() const {
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;)
    if (GetNextCell(pos)->m_pContent != NULL) return FALSE;
  return TRUE;
}

// The two ids may be any opposite corners. The result excludes its right and bottom: columns 3 and
// 1 in rows 1 and 2 give left 1, top 1, right 4, bottom 3. An invalid id gives the empty
// rectangle.
RECT CTableObj::CellRangeFromIds(int nId1, int nId2) const {
  RECT rc = {0, 0, 0, 0};
  POINT a = CellPosOf(nId1), b = CellPosOf(nId2);
  // Ids past the last row name no position of the grid.
  if (a.x == 0 || b.x == 0 || a.y > m_nRows || b.y > m_nRows) return rc;
  rc.left = std::min(a.x, b.x);
  rc.top = std::min(a.y, b.y);
  rc.right = std::max(a.x, b.x) + 1;
  rc.bottom = std::max(a.y, b.y) + 1;
  return rc;
}

// A merged cell counts once, and just when its origin lies in the range.
int CTableObj::CountCellsInRange(int nId1, int nId2) const {
  RECT rc = CellRangeFromIds(nId1, nId2);
  int n = 0;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    POINT pt = {pCell->m_nColumn, pCell->m_nRow};
    if (::PtInRect(&rc, pt)) ++n;
  }
  return n;
}

// Widens the range to take in merged cells it cuts: column 2 alone, met by a cell over columns 1
// and 2, becomes columns 1 and 2. Spans are cut at the grid's border first, so the range cannot
// leave the grid.
RECT CTableObj::ExpandRangeToSpans(int nId1, int nId2) const {
  RECT rc = CellRangeFromIds(nId1, nId2);
  if (::IsRectEmpty(&rc)) return rc;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    RECT rcCell = {pCell->m_nColumn, pCell->m_nRow,
                   std::min<LONG>(pCell->m_nColumn + pCell->m_nColumnSpan, m_nColumns + 1),
                   std::min<LONG>(pCell->m_nRow + pCell->m_nRowSpan, m_nRows + 1)};
    RECT rcMeet;
    if (::IntersectRect(&rcMeet, &rc, &rcCell)) ::UnionRect(&rc, &rc, &rcCell);
  }
  return rc;
}

// Adds to the list without emptying it. The objects still belong to their cells, so the list must
// not delete them.
int CTableObj::CollectContents(const RECT& range, CWxObjList& list) const {
  int n = 0;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    POINT pt = {pCell->m_nColumn, pCell->m_nRow};
    if (pCell->m_pContent != NULL && ::PtInRect(&range, pt)) {
      list.AddTail(pCell->m_pContent);
      ++n;
    }
  }
  return n;
}

// Counts the cells whose ClearContent succeeded. A merged cell is taken by its origin, and there
// is no relayout here.
int CTableObj::ClearRange(const RECT& range) {
  int n = 0;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    POINT pt = {pCell->m_nColumn, pCell->m_nRow};
    if (::PtInRect(&range, pt) && pCell->ClearContent()) ++n;
  }
  return n;
}

// Gives the selected cells' contents while a selection exists, otherwise those of the whole table.
int CTableObj::GetCellObjects(CWxObjList& list) const {
  list.RemoveAll();
  RECT rc = {1, 1, m_nColumns + 1, m_nRows + 1};
  if (m_pSelection != NULL && m_nSelAnchor > 0) rc = GetSelectionRange();
  return CollectContents(rc, list);
}

// ---------------------------------------------------------------------------
// Selection

void CTableObj::SetSelection(CSelectTable* pSelection, int nAnchorId, int nEndId) {
  m_pSelection = pSelection;
  // Without a selection object both ids become 0, so no stale range outlives it. The table does
  // not own the object.
  m_nSelAnchor = pSelection != NULL ? nAnchorId : 0;
  m_nSelEnd = pSelection != NULL ? nEndId : 0;
}

RECT CTableObj::GetSelectionRange() const {
  if (m_pSelection == NULL) {
    RECT rc = {0, 0, 0, 0};
    return rc;
  }
  return ExpandRangeToSpans(m_nSelAnchor, m_nSelEnd);
}

// The anchor alone decides, also when the selection covers several cells.
CTableCell* CTableObj::GetSelectedCell() const { return m_pSelection != NULL ? GetCellAt(m_nSelAnchor) : NULL; }

// Measured between edges, for the first column and row of the cell; the span of a merged cell is
// not added.
SIZE CTableObj::GetSelectedCellSize() const {
  SIZE size = {0, 0};
  CTableCell* pCell = GetSelectedCell();
  if (pCell == NULL || !HasGrid()) return size;
  size.cx = m_columnEdges[pCell->m_nColumn] - m_columnEdges[pCell->m_nColumn - 1];
  size.cy = m_rowEdges[pCell->m_nRow] - m_rowEdges[pCell->m_nRow - 1];
  return size;
}

CTextObj* CTableObj::GetSelectedCellContent(BOOL bCreate) {
  CTableCell* pCell = GetSelectedCell();
  return pCell != NULL ? pCell->GetTextObject(bCreate) : NULL;
}

// ---------------------------------------------------------------------------
// Forwarding to the contents

void CTableObj::SetDocument(CWxDoc* pDoc) {
  CWxObj::SetDocument(pDoc);
  // Contents keep a document pointer of their own, so it has to be passed on whenever the table's
  // changes.
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_pContent != NULL) pCell->m_pContent->SetDocument(pDoc);
  }
}

void CTableObj::SetLayoutStyleFlag(BOOL bFromStyle) {
  CWxObj::SetLayoutStyleFlag(bFromStyle);
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_pContent != NULL) pCell->m_pContent->SetLayoutStyleFlag(bFromStyle);
  }
}

void CTableObj::ClearMergeValue() {
  CWxObj::ClearMergeValue();
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_pContent != NULL) pCell->m_pContent->ClearMergeValue();
  }
}

void CTableObj::StepNumbering(int nStep) {
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    if (pCell->m_pContent != NULL) pCell->m_pContent->StepNumbering(nStep);
  }
  // Texts with new numbers can need more or less room.
  Relayout(FALSE);
}

BOOL CTableObj::SetField(CDBFieldItem* pItem, int nMode) {
  BOOL bChanged = FALSE;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CWxObj* pContent = GetNextCell(pos)->m_pContent;
    // Only contents that answer query 15 are asked to take the field. The grid is laid out again
    // once at the end, and not at all if nothing changed.
    if (pContent != NULL && pContent->QueryInfo(15, 0, NULL) && pContent->SetField(pItem, nMode)) bChanged = TRUE;
  }
  if (bChanged) Relayout(FALSE);
  return bChanged;
}

void CTableObj::MergeField(CDBMerge* pMerge, BOOL bPlaceholder) {
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CWxObj* pContent = GetNextCell(pos)->m_pContent;
    if (pContent == NULL || !pContent->QueryInfo(15, 0, NULL)) continue;
    // Without a merge source, or when the source no longer has the field, a bound content is
    // unbound instead of being merged.
    if (pContent->m_pField != NULL && (pMerge == NULL || pMerge->FindFieldIndex(pContent->m_pField) < 0))
      pContent->SetField(NULL, kTableUnbindMode);
    else
      pContent->MergeField(pMerge, bPlaceholder);
  }
  Relayout(FALSE);
}

UINT CTableObj::ImportLegacyRecord(CFile* /*pFile*/, int /*nVersion*/, const BYTE* /*pPageRecord*/) {
  // The older flat label format has no tables.
  return 0;
}

// Without a view the document tells all its views and passes this table along. A table that
// belongs to no document does nothing then.
void CTableObj::Invalidate(CView* pView) {
  if (pView != NULL)
    CWxObj::Invalidate(pView);
  else if (m_pDocument != NULL)
    ((CDocument*)m_pDocument)->UpdateAllViews(NULL, 7, this);
}

BOOL CTableObj::EditProperties() {
  return g_pTableViewServices != NULL && g_pTableViewServices->EditTableProperties(this);
}

void CTableObj::OnTableCommand(UINT nID) {
  if (g_pTableViewServices != NULL) g_pTableViewServices->OnTableCommand(this, nID);
}

// The command is disabled explicitly, since without services nobody could carry it out.
void CTableObj::OnUpdateTableCommand(CCmdUI* pCmdUI) {
  if (g_pTableViewServices != NULL)
    g_pTableViewServices->OnUpdateTableCommand(this, pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

// ---------------------------------------------------------------------------
// Query answers

int CTableObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    // Tells whether the clipboard or drag data holds a format in the list; one is enough.
    case 2: {
      COleDataObject* pData = (COleDataObject*)pOut;
      if (pData == NULL) return 0;
      static const char* const kFormats[] = {"Wexly Layout40", "Wexly Layout3", "Csv"};
      for (const char* pszFormat : kFormats)
        if (pData->IsDataAvailable((CLIPFORMAT)::RegisterClipboardFormatA(pszFormat))) return 1;
      return 0;
    }
    case 5:
      if (pOut != NULL) *(RECT*)pOut = GetNormalizedRect();
      return 1;
    // Relayout returns early without a grid or while another one runs; the calls around it have
    // the table repainted even then.
    case 6:
      Invalidate(NULL);
      Relayout(FALSE);
      Invalidate(NULL);
      return 1;
    // These questions go to the contents. The first answer other than 0 wins, so what pOut
    // receives comes from that content alone.
    case 12:
    case 15:
    case 27:
      for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
        CWxObj* pContent = GetNextCell(pos)->m_pContent;
        if (pContent == NULL) continue;
        int n = pContent->QueryInfo(nCode, lParam, pOut);
        if (n != 0) return n;
      }
      return 0;
    // With lParam set the answer is 1 only if the table has no line and no content answers 0,
    // nested tables included.
    case 16:
      if (lParam == 0) return CWxObj::QueryInfo(nCode, lParam, pOut);
      if (HasLine()) return 0;
      for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
        CWxObj* pContent = GetNextCell(pos)->m_pContent;
        if (pContent != NULL && !pContent->QueryInfo(16, 1, NULL)) return 0;
      }
      return 1;
    // Here lParam carries a pointer to a point in layout units; the whole cell counts, margins
    // included.
    case 19: {
      const POINT* pPt = (const POINT*)lParam;
      return pPt != NULL && FindCellAtPoint(pPt->x, pPt->y, 1) != NULL;
    }
    case 20: {
      // lParam packs two numbers, the question in the low word and a cell id in the high word.
      int nSub = LOWORD(lParam), nId = HIWORD(lParam);
      LONG_PTR nAnswer = 0;
      int nResult = 0;
      switch (nSub) {
        case 0:
        case 1: {
          // Question 0 uses the remembered current cell, question 1 the id passed in.
          CWxObj* pContent = GetCellContent(nSub == 0 ? (int)m_nCurrentCellId : nId);
          nAnswer = (LONG_PTR)pContent;
          nResult = pContent != NULL;
          break;
        }
        case 2:
          nResult = ClassifyHandle(nId) == TABLEID_CELL;
          break;
        case 3:
          nResult = GetSelectionAnchor();
          nAnswer = nResult;
          break;
      }
      // An object pointer may not fit the int result, so it goes out through pOut and the result
      // just says whether there is one.
      if (pOut != NULL) *(LONG_PTR*)pOut = nAnswer;
      return nResult;
    }
    case 22:
      return 65;
    // Answers 4 once data has been merged in and left no cell with a content.
    case 23:
      return (m_bMerged && HasNoContent()) ? 4 : 0;
    case 24:
      return 1;
    case 28:
      return (g_pTableViewServices != NULL && pOut != NULL &&
              g_pTableViewServices->ShowCellMenu(this, (CView*)lParam, *(const POINT*)pOut))
                 ? 1
                 : 0;
    case 29:
      return 0;
    // WriteProfile of an enclosing table receives this 4 and knows that the content takes no
    // section name of its own.
    case 30:
      return 4;
  }
  return CWxObj::QueryInfo(nCode, lParam, pOut);
}

// ---------------------------------------------------------------------------
// Template profile

BOOL CTableObj::WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR /*lpszSection*/, PROFILE_WRITE_CONTEXT* pContext) {
  // There is writing only; reading a table back from a profile is refused.
  if (!bWrite) return FALSE;
  BOOL bOk = TRUE;
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CWxObj* pContent = GetNextCell(pos)->m_pContent;
    if (pContent == NULL || pContent->QueryInfo(16, 0, NULL)) continue;
    CString strSection;
    // The answer picks the name of the section and the counter for it.
    int nKind = pContent->QueryInfo(30, pContext != NULL ? pContext->nCapMask : 0, NULL);
    switch (nKind) {
      case 1:
        // The counters live in the shared context, so numbering runs on over cells and nested
        // tables: the second text becomes Text2 wherever it stands.
        if (pContext != NULL) strSection.Format("Text%d", (int)++pContext->nTextCount);
        break;
      case 2:
        if (pContext != NULL) strSection.Format("Image%d", (int)++pContext->nImageCount);
        break;
      case 1024:
        if (pContext != NULL) strSection.Format("Barcode%d", (int)++pContext->nBarcodeCount);
        break;
      case 1026:
        if (pContext != NULL) strSection.Format("2DBarcode%d", (int)++pContext->n2DBarcodeCount);
        break;
      // A nested table ignores the section name and lets its own contents take theirs from the
      // same counters.
      case 4:
        break;
      default:
        continue;
    }
    // A failure is remembered, but the remaining contents are still written.
    if (!pContent->WriteProfile(TRUE, lpszPath, strSection, pContext)) bOk = FALSE;
  }
  return bOk;
}

// ---------------------------------------------------------------------------
// HTML import

void CTableObj::InitFromHtmlTable(CHtmlTableBlock* pBlock) {
  m_bKeepSize = 0;
  m_bAutoSize = 1;
  m_logpen.lopnStyle = PS_INSIDEFRAME;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 5;
  m_logpen.lopnColor = 0;
  m_logbrush.lbStyle = BS_HOLLOW;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
  m_crBack = RGB(255, 255, 255);
  m_nRop = WXROP_TRANSPARENT;
  // Without a block the table keeps the thin line set above, and its grid is left alone.
  if (pBlock == NULL) return;
  if (pBlock->GetKind() == 2) {
    SetGrid(table_detail::ClampCount(pBlock->GetColumnCount()), table_detail::ClampCount(pBlock->GetRowCount()));
    int nBorder = pBlock->GetBorderWidth();
    if (nBorder > 0) {
      // Border widths above 24 count as 24, and the scale is 10 to 4: a border of 1 gives 2.5,
      // rounded to 3, and one of 24 gives 60.
      m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = ::MulDiv(std::min(nBorder, 24), 10, 4);
      m_logpen.lopnStyle = PS_INSIDEFRAME;
      return;
    }
  } else {
    // Any other kind of block becomes a single column with one row for each item, up to 100.
    SetGrid(1, table_detail::ClampCount(pBlock->GetItemCount()));
  }
  // Reached by lists and by tables without a border; both get no line, and so no content margin.
  m_logpen.lopnStyle = PS_NULL;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 0;
}

void CTableObj::FinishHtmlImport(CHtmlTableBlock* /*pBlock*/, int nWidth, int nHeight) {
  // Positions the HTML gave no cell are filled first. The minimum edges matter afterwards: exact
  // fitting keeps the width of a column without contents, which is then this minimum.
  RebuildCells();
  LayoutEdges(1, 0, 0);
  FitColumnsAndRows(0);
  FitRectToGrid();
  RECT rc = GetNormalizedRect();
  // The table is narrowed when it is wider than nWidth but never widened; nHeight is used just in
  // that case.
  if (nWidth < rc.right - rc.left) {
    RECT rcTarget = {rc.left, rc.top, rc.left + nWidth, rc.top + nHeight};
    ResizeTo(rcTarget, 2, 0);
  }
}

// ---------------------------------------------------------------------------
// Contents placed, dropped, taken out

void CTableObj::RecordTableUndo() {
  if (m_pSelection == NULL || m_pDocument == NULL) return;
  // Set before the undo step is recorded, because CopyFrom carries this id along with the table.
  m_nCurrentCellId = m_nSelAnchor;
  m_pDocument->RecordUndoGrouped(this, 3, TABLE_UNDO_STEP);
  m_pDocument->SetModifiedFlag();
}

// Replaces what the cell holds. Without bCopy the cell takes over pObj itself, so the caller must
// not delete it after TRUE; with bCopy the caller keeps its object.
BOOL CTableObj::PlaceInCell(int nCellId, CWxObj* pObj, CView* pView, BOOL bCopy) {
  CTableCell* pCell = GetCellAt(nCellId);
  if (pCell == NULL || pObj == NULL) return FALSE;
  pObj->SetDocument(m_pDocument);
  pCell->ClearContent();
  CWxObj* pPlaced = bCopy ? pObj->Clone() : pObj;
  if (pPlaced == NULL) return FALSE;
  pCell->SetContent(pPlaced);
  Relayout(FALSE);
  // Relayout ends by merely aligning the contents, and for an auto-size table it never gives them
  // the cells' area. This gives the new content the frame of the cell as it ended up.
  FitContents(0);
  if (pView != NULL) {
    if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pPlaced)) pText->InitForInsert(m_pDocument, 0, FALSE);
  }
  Invalidate(NULL);
  return TRUE;
}

BOOL CTableObj::PlaceInSelectedCell(CWxObj* pObj, CView* pView, BOOL bCopy) {
  return GetSelectedCell() != NULL && PlaceInCell(m_nSelAnchor, pObj, pView, bCopy);
}

// Only an empty cell takes a drop, so nothing is overwritten.
BOOL CTableObj::CanDropAt(POINT pt, CView* pView) {
  int nId = HitTest(pt, pView, 2);
  if (ClassifyHandle(nId) != TABLEID_CELL) return FALSE;
  CTableCell* pCell = GetCellAt(nId);
  return pCell != NULL && pCell->m_pContent == NULL;
}

// Needs no ClearContent, since CanDropAt has just found the cell empty. When it returns FALSE the
// caller still owns pObj.
BOOL CTableObj::DropObjectIntoCell(POINT pt, CView* pView, CWxObj* pObj, BOOL bCopy) {
  if (pObj == NULL || !CanDropAt(pt, pView)) return FALSE;
  CTableCell* pCell = GetCellAt(HitTest(pt, pView, 2));
  CWxObj* pPlaced = bCopy ? pObj->Clone() : pObj;
  if (pPlaced == NULL) return FALSE;
  pPlaced->SetDocument(m_pDocument);
  pCell->SetContent(pPlaced);
  Relayout(FALSE);
  FitContents(0);
  return TRUE;
}

// Hands out a copy that the caller owns and empties the cell, unless Ctrl asks for a copy alone.
// The grid is not laid out again here.
CWxObj* CTableObj::TakeOutCellContent(int nCellId, int nCtrl) {
  CTableCell* pCell = GetCellAt(nCellId);
  if (pCell == NULL || pCell->m_pContent == NULL) return NULL;
  CWxObj* pCopy = pCell->m_pContent->Clone();
  if (pCopy == NULL) return NULL;
  // The copy stands on its own and must not point to an owner inside this table.
  pCopy->m_pOwner = NULL;
  // A negative nCtrl means that the keyboard decides; GetKeyState is negative while the key is
  // down.
  BOOL bCtrl = nCtrl < 0 ? ::GetKeyState(VK_CONTROL) < 0 : nCtrl != 0;
  if (!bCtrl) pCell->ClearContent();
  if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pCopy)) pText->FrameFromText();
  return pCopy;
}

// ---------------------------------------------------------------------------
// Comma-separated text

BOOL CTableObj::PasteCsv(COleDataObject* pData) {
  CStringArray fields;
  int nColumns = 0, nRows = 0;
  if (pData == NULL || g_pTableViewServices == NULL || !g_pTableViewServices->ReadCsv(pData, fields, nColumns, nRows))
    return FALSE;
  return PasteCsvBlock(fields, nColumns, nRows);
}

BOOL CTableObj::PasteCsvBlock(const CStringArray& fields, int nColumns, int nRows) {
  if (nColumns < 1 || nRows < 1) return FALSE;
  // A block larger than the grid can ever be is cut to 100 x 100: the
  // model keeps 1..100 columns and rows and every layout pass is quadratic.
  const int n = std::min(nColumns, (int)TABLE_MAX_COUNT), m = std::min(nRows, (int)TABLE_MAX_COUNT);
  POINT start = {1, 1};
  // In a document the block goes into the existing grid, starting at the selected cell or at the
  // first one, and what passes the border is left out. A table without a document is built to the
  // size of the block instead.
  if (m_pDocument != NULL) {
    if (CTableCell* pSel = GetSelectedCell()) start = {pSel->m_nColumn, pSel->m_nRow};
  } else {
    // ScaleEdges refuses an empty rectangle, so one is given some size first.
    if (::IsRectEmpty(&m_rect)) ::InflateRect(&m_rect, 720, 720);
    m_nColumns = n;
    m_nRows = m;
    GetAttributes((DWORD)-1);
    // Gives the edge arrays the size of the new counts, without which HasGrid would stay FALSE and
    // the passes below would do nothing.
    LayoutEdges(1, 0, 0);
    RebuildCells();
  }
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    int dx = pCell->m_nColumn - start.x, dy = pCell->m_nRow - start.y;
    if (dx < 0 || dy < 0 || dx >= n || dy >= m) continue;
    // Cells within the block are emptied even if their field is empty. Fields that fall on covered
    // positions of a merged cell are skipped, as no cell starts there.
    pCell->ClearContent();
    // Steps by the uncut column count, because fields still holds whole rows: in a block 120 wide,
    // row 2 starts at 120, not at 100.
    INT_PTR i = (INT_PTR)dy * nColumns + dx;
    // A list shorter than columns times rows leaves the rest of the cells empty.
    CString strText = i < fields.GetSize() ? fields[i] : CString();
    if (strText.IsEmpty()) continue;
    CTextObj* pText = pCell->CreateTextObject(FALSE, TRUE);
    if (pText != NULL) pText->SetText(strText, 0);
  }
  ScaleEdges(0, 0);
  // Cells may grow for the pasted text but do not shrink.
  FitColumnsAndRows(1);
  FitRectToGrid();
  FitContents(1);
  return TRUE;
}

BOOL CTableObj::ExportCsv(LPCTSTR lpszPath) {
  const int C = std::max(0, (int)m_nColumns), R = std::max(0, (int)m_nRows);
  // Starts with empty strings, so covered positions and contents other than text still give a
  // field and all lines have the same number of them.
  std::vector<CString> grid((size_t)C * R);
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pCell->m_pContent);
    if (pText == NULL || pCell->m_nColumn < 1 || pCell->m_nRow < 1 || pCell->m_nColumn > C || pCell->m_nRow > R)
      continue;
    pText->GetText(grid[(size_t)(pCell->m_nRow - 1) * C + pCell->m_nColumn - 1]);
  }
  CStdioFile file;
  CFileException openError;
  if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &openError)) {
    openError.ReportError();
    return FALSE;
  }
  try {
    for (int r = 0; r < R; ++r) {
      CString strLine;
      for (int c = 0; c < C; ++c) {
        CString strCell = grid[(size_t)r * C + c];
        // Quotes are doubled and the field is put in quotes, so commas and line breaks inside a
        // cell do not end it: a"b is written as "a""b".
        strCell.Replace("\"", "\"\"");
        strLine += "\"" + strCell + "\"";
        strLine += c + 1 < C ? "," : "\n";
      }
      // The text stream writes every line feed as CR LF, so a line break
      // inside a cell ends up as CR LF like the line ends.
      strLine.Replace("\r\n", "\n");
      file.WriteString(strLine);
    }
    // Closed inside the try block, because closing writes out what is buffered and can fail as
    // well.
    file.Close();
  } catch (CFileException* e) {
    // Abort closes the file without throwing again, unlike Close.
    file.Abort();
    e->ReportError();
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CTableObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) {
  if (cf != 0 && cf == (CLIPFORMAT)::RegisterClipboardFormatA("Csv")) return PasteCsv(pData);
  BOOL bAny = FALSE;
  // No data means a merge without a source object: the contents are told so, and the table notes
  // it for query 23.
  if (pData == NULL) {
    m_bMerged = 1;
    for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
      CWxObj* pContent = GetNextCell(pos)->m_pContent;
      if (pContent != NULL && pContent->SetContentFromData(NULL, cf, 0)) bAny = TRUE;
    }
    return bAny;
  }
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CWxObj* pContent = GetNextCell(pos)->m_pContent;
    // A content is offered the data only if it answers query 27 with more than 0; its format and
    // option travel packed in lParam.
    if (pContent == NULL || pContent->QueryInfo(27, MAKELPARAM(cf, nOption), pData) <= 0) continue;
    // Kept because new data can change an image's size; the image is then fitted back into the
    // frame it had.
    RECT rcBefore = pContent->m_rect;
    BOOL bTook = pContent->SetContentFromData(pData, cf, nOption);
    if (bTook && pContent->IsKindOf(RUNTIME_CLASS(CImageObj)))
      pContent->ResizeTo(rcBefore, pContent->QueryInfo(26, 0, NULL) ? 1 : 3, 0);
    bAny |= bTook;
    // Below option 2 the first content that takes the data ends the search; from 2 on all the
    // willing ones get it.
    if (bTook && nOption < 2) break;
  }
  if (bAny) Relayout(FALSE);
  return bAny;
}

// ---------------------------------------------------------------------------
// Stored form

void CTableObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    // In force while the cells are written, so that they can ask for the version. The reading
    // branch below has to follow the order of fields used here.
    CTableArchiveVersion scope(ar, TABLE_FORMAT_VERSION);
    ar << (WORD)TABLE_FORMAT_VERSION << (WORD)(m_bAutoSize ? 1 : 0) << (WORD)(m_bKeepSize ? 1 : 0);
    ar << (INT32)m_nColumns << (INT32)m_nRows;
    for (const CArray<int, int>* pEdges : {&m_columnEdges, &m_rowEdges}) {
      ar.WriteCount(pEdges->GetSize());
      for (INT_PTR i = 0; i < pEdges->GetSize(); ++i) ar << (INT32)pEdges->GetAt(i);
    }
    ar.WriteCount(m_cells.GetCount());
    for (POSITION pos = GetFirstCellPosition(); pos != NULL;) ar.WriteObject(GetNextCell(pos));
    // A spare value that the reading branch skips; it must stay so that whatever follows in the
    // archive is found.
    ar << (DWORD)0;
    return;
  }

  UINT nSchema = ar.GetObjectSchema();
  if (nSchema != (UINT)-1 && nSchema > 1) AfxThrowArchiveException(CArchiveException::badSchema);
  TableLoadDepthGuard guard;
  // The guard has already counted this table, so 32 levels load and the 33rd is refused.
  if (g_nTableLoadDepth > kMaxTableLoadDepth) AfxThrowArchiveException(CArchiveException::badIndex);

  WORD wVersion, wAutoSize;
  ar >> wVersion >> wAutoSize;
  m_bAutoSize = wAutoSize != 0;
  // Older versions have no such word; m_bKeepSize then keeps the value it had.
  if (wVersion >= 100) {
    WORD wKeepSize;
    ar >> wKeepSize;
    m_bKeepSize = wKeepSize != 0;
  }
  // Read into locals and stored by SetGrid once the cells are in.
  INT32 nColumns, nRows;
  ar >> nColumns >> nRows;
  if (nColumns < 1 || nRows < 1 || nColumns > TABLE_MAX_COUNT || nRows > TABLE_MAX_COUNT)
    AfxThrowArchiveException(CArchiveException::badIndex);
  for (CArray<int, int>* pEdges : {&m_columnEdges, &m_rowEdges}) {
    DWORD_PTR n = ar.ReadCount();
    // Limits the allocation to what the largest grid needs. The number may still disagree with the
    // counts; SetGrid evens that out.
    if (n > TABLE_MAX_COUNT + 1) AfxThrowArchiveException(CArchiveException::badIndex);
    pEdges->SetSize((INT_PTR)n);
    for (DWORD_PTR i = 0; i < n; ++i) {
      INT32 e;
      ar >> e;
      pEdges->SetAt((INT_PTR)i, e);
    }
  }
  // The object may already hold cells, which must not mix with the ones read.
  RemoveAllCells();
  {
    CTableArchiveVersion scope(ar, wVersion);
    DWORD_PTR nCells = ar.ReadCount();
    // A grid of 100 x 100 cannot hold more than 10000 cells, so a larger number is damage.
    if (nCells > (DWORD_PTR)TABLE_MAX_COUNT * TABLE_MAX_COUNT) AfxThrowArchiveException(CArchiveException::badIndex);
    for (DWORD_PTR i = 0; i < nCells; ++i) {
      CObject* pRead = ar.ReadObject(NULL);
      if (pRead == NULL) continue;
      // Anything but a cell means a damaged or foreign file. It is not
      // deleted: it may be an object read before (a back-reference), which
      // its first owner still holds.
      if (!pRead->IsKindOf(RUNTIME_CLASS(CTableCell))) AfxThrowArchiveException(CArchiveException::badClass);
      CTableCell* pCell = (CTableCell*)pRead;
      // A cell just read belongs to no table yet: one that does was named
      // before (in this table or another), and a second owner would delete
      // it twice.
      if (pCell->GetTable() != NULL) AfxThrowArchiveException(CArchiveException::badIndex);
      pCell->SetTable(this);
      m_cells.AddTail(pCell);
    }
  }
  DWORD dwReserved;
  ar >> dwReserved;
  // Counts and edge arrays agree, and every position has one cell, before
  // anything lays the table out (a damaged file could break either).
  SetGrid(nColumns, nRows);
  // Dropped cells are kept until the table is destroyed, because the archive may still name an
  // object it has read before.
  RebuildCells(&m_droppedOnLoad);
  for (int nPass = 0; nPass < kMaxLoadLayoutPasses; ++nPass) {
    const CTableGridState before(*this);
    Relayout(FALSE);
    // The relayout fits a cell's text to its cell before the grid is fitted
    // to the text: a text whose frame grew meanwhile is left laid out for the
    // narrower cell (a word still split where its frame no longer wraps it)
    // and its own format as before the fit. Laid out as a text just read, in
    // the frame it ends with, it is what the next load reads back.
    for (POSITION pos = GetFirstCellPosition(); pos != NULL;)
      if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, GetNextCell(pos)->m_pContent)) pText->LayOutLoaded();
    // A sound table's grid is what its relayout computes again. One that
    // moved (edges missing or out of order in a damaged file) has left the
    // contents fitted to cells that are no longer there: the next load
    // would fit them to the cells the grid ended with, so this one does.
    if (before == CTableGridState(*this)) break;
  }
}
