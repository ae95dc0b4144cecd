// The table object: a grid of columns and rows laid over the object's
// rectangle. Every grid position is covered by exactly one cell (CTableCell);
// a cell may span several columns and rows and owns at most one other layout
// object as its content (usually a text). The table owns its cells, a cell
// owns its content.
//
// One integer space names the handles of a selected table and its cells:
// 1..8 the object's resize handles, 9..columns+9 the column edges,
// columns+10..columns+rows+10 the row edges, and from 1024 the cell ids
// ((row - 1) x columns + column + 1023). Cell ids depend on the column count
// and are recomputed after every change of columns.
//
// Edges are kept in table units: from the top-left corner of the inner
// rectangle in the table's own (unturned) orientation, in layout units after
// each layout pass. Column edge i is the right border of column i.
#pragma once

#include "editor/objects/base/WxObj.h"

class CGrpObj;
class CSelectTable;  // the view's cell-range record; the table never reads it
class CTableObj;
class CTextObj;

// Kinds of CTableObj::ClassifyHandle.
enum {
  TABLEID_NONE = 0,
  TABLEID_HANDLE = 1,       // ids 1..8
  TABLEID_COLUMN_EDGE = 3,  // 9 .. columns + 9
  TABLEID_ROW_EDGE = 4,     // columns + 10 .. columns + rows + 10
  TABLEID_CELL = 5,         // 1024 and above
  TABLEID_OTHER = 6
};

enum {
  TABLE_FIRST_CELL_ID = 1024,
  TABLE_MAX_COUNT = 100,        // columns and rows are 1..100
  TABLE_FORMAT_VERSION = 110,   // archive format written; cells read their fill from 110
  TABLE_UNDO_STEP = 1204,       // undo step of every table change
  TABLE_TOOL_ID = 10,           // the table tool of the editing view
  TABLE_CURSOR_VERTICAL = 260,  // cursor over a vertical grid line
  TABLE_CURSOR_HORIZONTAL = 261
};

// Table commands routed through the table's command map.
enum {
  ID_TABLE_INSERT_ROWS = 36000,
  ID_TABLE_INSERT_COLUMNS = 36001,
  ID_TABLE_DELETE_ROWS = 36002,
  ID_TABLE_DELETE_COLUMNS = 36003,
  ID_TABLE_EQUAL_ROWS = 36004,
  ID_TABLE_EQUAL_COLUMNS = 36005,
  ID_TABLE_MERGE = 36006,
  ID_TABLE_SPLIT = 36007,
  ID_TABLE_COLUMN_WIDTH = 36008,
  ID_TABLE_ROW_HEIGHT = 36009,
  ID_TABLE_CUT = 36020,
  ID_TABLE_COPY = 36021,
  ID_TABLE_PASTE = 36022,
  ID_TABLE_CLEAR = 36023
};

// Draw flags the table reads beside those of CWxObj.
enum {
  WXDRAW_NOLANDSCAPEFIX = 0x0200,  // printing: no landscape pen correction
  WXDRAW_PRINTLINES = 0x0800,      // printing: the printer's line rules apply
  WXDRAW_TEMPLATE = 0x10000        // template picture: only kind-0/4 contents, no guides
};

// A cell's own fill. Styles 3 (pattern) and 5, 6 (hatch) give the cell its
// own fill; any other style shows the table's brush.
struct TABLE_CELL_FILL {
  INT32 nStyle;
  INT32 crColor;
  INT32 nPattern;
};
static_assert(sizeof(TABLE_CELL_FILL) == 12, "stored as 12 bytes");

// The block of the HTML reader that a table is made from: a table (kind 2)
// or a block or list whose items become the rows of one column. The view's
// HTML reader supplies it.
class CHtmlTableBlock {
 public:
  virtual ~CHtmlTableBlock() {}
  virtual int GetKind() = 0;  // 2 = table
  virtual int GetColumnCount() = 0;
  virtual int GetRowCount() = 0;
  virtual int GetBorderWidth() = 0;
  virtual int GetItemCount() = 0;
};

// What the table needs of the window layers above the model: the cell
// commands and their enabling (with the view's selection, undo and
// dialogs), the table's property sheet, the cell context menu and reading
// comma-separated clipboard text. The views register it; without it the
// commands are not handled and no sheet or menu is shown.
class CTableViewServices {
 public:
  virtual ~CTableViewServices() {}
  // Commands 36000..36023 arriving at the table's command map.
  virtual void OnTableCommand(CTableObj* pTable, UINT nID) = 0;
  virtual void OnUpdateTableCommand(CTableObj* pTable, CCmdUI* pCmdUI) = 0;
  // The table's property sheet (CWxObj::EditProperties).
  virtual BOOL EditTableProperties(CTableObj* pTable) = 0;
  // Query 28: the cell context menu at a screen point; FALSE when the view's
  // hit is not a cell.
  virtual BOOL ShowCellMenu(CTableObj* pTable, CView* pView, POINT ptScreen) = 0;
  // The "Csv" data of the object as rows of fields (row-major, nColumns per
  // row); FALSE when none is offered.
  virtual BOOL ReadCsv(COleDataObject* pData, CStringArray& fields, int& nColumns, int& nRows) = 0;
  // The view's current tool id (10 is the table tool); 0 without a view.
  virtual int GetCurrentTool() = 0;
};
// Returns the previous registration.
CTableViewServices* SetTableViewServices(CTableViewServices* pServices);
CTableViewServices* GetTableViewServices();

class CTableCell : public CObject {
  DECLARE_SERIAL(CTableCell)
 public:
  CTableCell();
  CTableCell(int nColumn, int nRow, int nColumnSpan, int nRowSpan);
  // Deletes the content (CWxObj::Delete).
  virtual ~CTableCell();

  // All fields copied, the content cloned (null stays null); the copy is
  // linked to no table until SetTable.
  virtual CTableCell* Clone() const;

  // Column, row, spans, content, reserved DWORD, then the fill (read only
  // when the containing table's format version is at least 110; the
  // version reaches the cell through the archive's context).
  virtual void Serialize(CArchive& ar);

  // Links the cell and its content (owning-group link) to the table.
  void SetTable(CTableObj* pTable);
  CTableObj* GetTable() const { return m_pTable; }

  // Makes the object the content (an earlier content is deleted): its
  // owning-group link becomes the table, its document the table's.
  void SetContent(CWxObj* pObj);
  CWxObj* GetContent() const { return m_pContent; }
  // Clears the content's owning-group link, empties the cell and hands the
  // content to the caller; null when empty.
  CWxObj* DetachContent();
  // Deletes the content; whether there was one.
  BOOL ClearContent();
  // Sets the object as content, or, when the cell holds one, stacks it
  // below in a group (an existing group content is reused).
  void PutObject(CWxObj* pObj);

  // The content when it is a text; null for another kind; for an empty
  // cell null, or with bCreate a new text (CreateTextObject (0, 0)).
  CTextObj* GetTextObject(BOOL bCreate);
  // A new text made the content, fitted as an insertion frame (or, with
  // bPlain, filling the content space); null when the cell has a content.
  CTextObj* CreateTextObject(BOOL bVertical, BOOL bPlain);
  // Insertion settings, frame kind by AutoSize, the table's angle; then the
  // text becomes the content.
  void PrepareTextObject(CTextObj* pText);
  // Places the content inside the content space by its anchor code,
  // moving it only.
  void AlignContent();

  // Whether the cell's covered area contains the position.
  BOOL Covers(int nColumn, int nRow) const {
    return nColumn >= m_nColumn && nColumn < m_nColumn + m_nColumnSpan && nRow >= m_nRow && nRow < m_nRow + m_nRowSpan;
  }
  BOOL IsMerged() const { return m_nColumnSpan != 1 || m_nRowSpan != 1; }
  BOOL HasOwnFill() const { return m_fill.nStyle == 3 || m_fill.nStyle == 5 || m_fill.nStyle == 6; }

  INT32 m_nColumn;  // 1-based origin
  INT32 m_nRow;
  INT32 m_nColumnSpan;  // at least 1
  INT32 m_nRowSpan;
  TABLE_CELL_FILL m_fill;
  CTableObj* m_pTable;  // not owned
  CWxObj* m_pContent;   // owned

 private:
  CTableCell(const CTableCell&) = delete;
  void operator=(const CTableCell&) = delete;
};

class CTableObj : public CWxObj {
  DECLARE_SERIAL(CTableObj)
 public:
  // Attributes from the table panel (mask -1); no grid, no cells until the
  // first layout.
  CTableObj();
  explicit CTableObj(const RECT& rect);
  virtual ~CTableObj();

  // CWxObj part, clones of the source's cells, attributes, edges and the
  // current cell id.
  void CopyFrom(const CTableObj& src);

  // ---- Ids ----
  // TABLEID_* kind of an id.
  int ClassifyHandle(int nId) const;
  int CellIdOf(int nColumn, int nRow) const { return (nRow - 1) * m_nColumns + nColumn + 1023; }
  // Position of a cell id; (0, 0) for an id that is not a cell id.
  POINT CellPosOf(int nId) const;
  BOOL IsEdgeHandle(int nId) const { return nId >= 9 && nId <= m_nColumns + m_nRows + 10; }
  BOOL IsColumnEdge(int nId) const { return nId >= 9 && nId <= m_nColumns + 9; }
  BOOL IsInnerColumnEdge(int nId) const { return nId >= 10 && nId <= m_nColumns + 8; }
  BOOL IsRowEdge(int nId) const { return nId >= m_nColumns + 10 && nId <= m_nColumns + m_nRows + 10; }
  BOOL IsInnerRowEdge(int nId) const { return nId > m_nColumns + 10 && nId < m_nColumns + m_nRows + 10; }
  // Handle 2/5/7/4 turned a quarter clockwise per 90 degrees.
  static int RotateSideHandle(int nHandle, int nAngle);
  // The side handle an edge drag moves (0 for ids that are no outer edge).
  int MapEdgeToSideHandle(int nId, int nAngle, BOOL bCtrl) const;

  // ---- Grid and cells ----
  // Counts and edge arrays sized to them (kept entries keep their values,
  // new ones are 0); entry 0 of both is 0.
  void SetGrid(int nColumns, int nRows);
  // Counts of at least 1 and edge arrays that match them (a table gets its
  // grid from its first layout).
  BOOL HasGrid() const;
  // Appends a cell; null when the origin lies outside the grid.
  CTableCell* AddCell(int nColumn, int nRow, int nColumnSpan = 1, int nRowSpan = 1);
  void RemoveAllCells();
  // Restores coverage: cells outside the grid or covered by an earlier cell
  // are deleted with their content; uncovered positions get empty cells.
  // With a list, the cells that go are moved there instead of deleted.
  void RebuildCells(CObList* pDropped = NULL);
  int GetCellCount() const { return (int)m_cells.GetCount(); }
  // Cells in list order.
  POSITION GetFirstCellPosition() const { return m_cells.GetHeadPosition(); }
  CTableCell* GetNextCell(POSITION& pos) const { return (CTableCell*)m_cells.GetNext(pos); }

  // ---- Lookups (null, 0 or (0, 0) rather than failing) ----
  CTableCell* FindCell(int nColumn, int nRow, BOOL bCovering) const;
  CTableCell* FindCellCovering(POINT pos) const { return FindCell(pos.x, pos.y, TRUE); }
  CTableCell* GetCellAt(int nId) const;
  CWxObj* GetCellContent(int nId) const;
  CTableCell* FindCellByContent(const CWxObj* pObj) const;
  int GetCellIdAt(const CWxObj* pObj) const;
  int NormalizeCellId(int nId) const;
  BOOL ClearCellOf(CWxObj* pObj);
  BOOL HasNoContent() const;
  // Cell range in cell coordinates (left, top inclusive; right, bottom
  // exclusive) spanned by two cell ids; empty when either is no cell id.
  RECT CellRangeFromIds(int nId1, int nId2) const;
  int CountCellsInRange(int nId1, int nId2) const;
  // The range enlarged once, in list order, by every cell meeting it.
  RECT ExpandRangeToSpans(int nId1, int nId2) const;
  int CollectContents(const RECT& range, CWxObjList& list) const;
  int ClearRange(const RECT& range);
  // Contents of the cells whose origin lies in the selected range (the whole
  // grid without a selection); answers the count appended.
  int GetCellObjects(CWxObjList& list) const;

  // ---- Selection (the view's CSelectTable keeps the table informed) ----
  // Attaches the view's record with its anchor and end ids; null detaches.
  void SetSelection(CSelectTable* pSelection, int nAnchorId, int nEndId);
  CSelectTable* GetSelection() const { return m_pSelection; }
  int GetSelectionAnchor() const { return m_pSelection != NULL ? m_nSelAnchor : 0; }
  int GetSelectionEnd() const { return m_pSelection != NULL ? m_nSelEnd : 0; }
  // The selection's range enlarged to whole merged cells; empty without one.
  RECT GetSelectionRange() const;
  CTableCell* GetSelectedCell() const;
  SIZE GetSelectedCellSize() const;
  CTextObj* GetSelectedCellContent(BOOL bCreate);

  // ---- Sizes and mapping (layout units) ----
  int GetHalfLine() const { return (m_logpen.lopnWidth.x + 1) / 2; }
  BOOL HasLine() const { return m_logpen.lopnWidth.x != 0; }
  int GetMinCellSize() const;
  int GetContentMargin(int nMode) const;  // m0 (mode 0) or m2 (mode 2)
  BOOL IsTurned() const { return m_nAngle == 90 || m_nAngle == 270; }
  RECT GetInnerRect() const;
  // Crossing of column edge i and row edge j on the page at the angle (no
  // DC: layout units; with a DC: device units).
  POINT GetEdgePoint(int i, int j, int nAngle, CDC* pDC = NULL) const;
  POINT TableToLayout(POINT pt) const;
  POINT TableToDevice(POINT pt, CDC* pDC) const;
  // Range in cell coordinates (right, bottom exclusive) on the page.
  RECT GetCellRangeRect(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC = NULL) const;
  // Mode 1 the cell rectangle, mode 0 and 2 the content space.
  RECT GetCellRect(const CTableCell* pCell, int nMode, CDC* pDC = NULL) const;
  CTableCell* FindCellAtPoint(int x, int y, int nMode) const;
  CWxObj* GetContentAtPoint(int x, int y, int nMode) const;
  CTextObj* GetTextObjectAt(POINT pt, BOOL bCreate, BOOL bVertical, BOOL bPlain);
  // Content extent along the columns (bColumns) or rows, plus 2 x m0.
  int GetContentNeed(const CTableCell* pCell, BOOL bColumns) const;

  // ---- Layout passes ----
  // Rescales the edges to fill the inner rectangle ((0, 0): current counts);
  // 0 and no change for an empty inner rectangle.
  int ScaleEdges(int nColumns, int nRows);
  // Mode 0 even (for a direction whose count differs from f or g), 1
  // minimum, 2 repeat column f and row g.
  void LayoutEdges(int nMode, int f, int g);
  // Mode 0 exact, 1 grow only, 2 grow only in place.
  void FitColumns(int nMode);
  void FitRows(int nMode);
  void FitColumnsAndRows(int nMode) {
    FitColumns(nMode);
    FitRows(nMode);
  }
  // Fills every run of 0 entries between two set entries evenly.
  static void DistributeEdges(CArray<int, int>& edges);
  // Mode 0 fit the contents into their cells, 1 align only, 2 shrink the
  // too wide; whether every content fits.
  BOOL FitContents(int nMode);
  void FitRectToGrid();
  void Relayout(BOOL bForced);

  // ---- Edges ----
  // Moves one grid line to x or y; 0 for an id that is no edge. nCtrl -1
  // reads the Control key.
  BOOL MoveEdge(int nId, int x, int y, BOOL bRelayout, int nCtrl = -1);
  BOOL OffsetBy(int dx, int dy, BOOL bAlign);

  // ---- Cell operations (cell coordinates; the views add undo, selection
  //      and redraw) ----
  // nCount rows of nHeight before row nTop; cells from nTop move down.
  BOOL InsertRows(int nTop, int nCount, int nHeight);
  BOOL InsertColumns(int nLeft, int nCount, int nWidth);
  // Removes rows nTop .. nTop + nCount - 1 with their cells and contents;
  // FALSE when no row would stay.
  BOOL DeleteRows(int nTop, int nCount);
  BOOL DeleteColumns(int nLeft, int nCount);
  // Spreads the height of rows nTop .. nTop + nCount - 1 evenly.
  BOOL MakeRowsEqual(int nTop, int nCount);
  BOOL MakeColumnsEqual(int nLeft, int nCount);
  // The cell covering the range's top-left takes the range's span.
  BOOL MergeRange(const RECT& range);
  // Every cell covering a position of the range becomes 1 x 1.
  BOOL SplitRange(const RECT& range);
  // Columns nLeft .. nLeft + nCount - 1 become nWidth wide; later ones keep
  // their widths.
  BOOL SetColumnWidths(int nLeft, int nCount, int nWidth);
  BOOL SetRowHeights(int nTop, int nCount, int nHeight);

  // ---- Contents (the view's placing, dropping and taking out) ----
  // Undo step 1204 (action 3) with the selection's anchor as current cell.
  void RecordTableUndo();
  BOOL PlaceInSelectedCell(CWxObj* pObj, CView* pView, BOOL bCopy);
  // The same for the cell of a cell id (a drop names its cell itself).
  BOOL PlaceInCell(int nCellId, CWxObj* pObj, CView* pView, BOOL bCopy);
  BOOL CanDropAt(POINT pt, CView* pView);
  BOOL DropObjectIntoCell(POINT pt, CView* pView, CWxObj* pObj, BOOL bCopy);
  // A clone of the content; the content is deleted unless Ctrl (nCtrl -1
  // reads the key).
  CWxObj* TakeOutCellContent(int nCellId, int nCtrl = -1);
  // Comma-separated text: from the data object (through the views'
  // reader), or a block of fields (row-major). Blocks are capped at 100 x
  // 100.
  BOOL PasteCsv(COleDataObject* pData);
  BOOL PasteCsvBlock(const CStringArray& fields, int nColumns, int nRows);
  // Writes every text cell's plain text, quoted and comma-separated.
  BOOL ExportCsv(LPCTSTR lpszPath);

  // ---- HTML import ----
  void InitFromHtmlTable(CHtmlTableBlock* pBlock);
  void FinishHtmlImport(CHtmlTableBlock* pBlock, int nWidth, int nHeight);

  // ---- Drawing ----
  void DrawRangeHighlight(CDC* pDC, int nAnchorId, int nEndId);
  void DrawCellBorder(CDC* pDC, const RECT& rcDevice, const LOGPEN& line, UINT nFlags);
  // The tool's frame around the cell of a cell id (the bottom-right cell
  // when none covers it).
  void DrawCellFrame(CDC* pDC, int nCellId);
  // The grid line record used by Draw (the guides of a table without lines
  // on screen, by the DC's background colour); FALSE when nothing is drawn
  // for the grid.
  BOOL GetGridLine(CDC* pDC, UINT nFlags, LOGPEN& line);

  // ---- Overrides of CWxObj ----
  virtual void Serialize(CArchive& ar);
  virtual void DrawHandles(CDC* pDC, int nMode);
  virtual void GetHandlePoint(POINT& pt, int nHandle, int nMode);
  virtual int GetHandleCount(int nMode);
  virtual void GetHandleRect(RECT& rc, int nHandle, CView* pView, int nMode);
  virtual HCURSOR GetHandleCursor(int nHandle);
  virtual int HitTest(POINT pt, CView* pView, int nMode);
  virtual BOOL MoveHandleTo(int nHandle, int x, int y, int nMode);
  virtual void SetLayoutStyleFlag(BOOL bFromStyle);
  virtual void GetTypeName(CString& strName);
  virtual CWxPanel* GetPanel();
  virtual DWORD GetAttributeCaps(DWORD dwMask);
  virtual BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask);
  virtual BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL);
  virtual BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL);
  virtual void SetDocument(CWxDoc* pDoc);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect);
  virtual BOOL Offset(int dx, int dy);
  virtual BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor);
  virtual BOOL SetRect(const RECT& rect);
  virtual BOOL EditProperties();
  virtual BOOL Rotate(int nAngle);
  virtual BOOL Ungroup(CWxObjList* pList);
  virtual void Invalidate(CView* pView);
  virtual int QueryInfo(int nCode, LPARAM lParam, void* pOut);
  virtual BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption);
  virtual BOOL SetField(CDBFieldItem* pItem, int nMode);
  virtual void MergeField(CDBMerge* pMerge, BOOL bPlaceholder);
  virtual void StepNumbering(int nStep);
  virtual UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord);
  virtual BOOL WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext);
  virtual void ClearMergeValue();
  // With the fill-edit flag set the page edits the fill of the selected
  // cells: it shows the selected cell's fill and offers nothing but the
  // fill; a changed fill goes to every cell whose origin lies in the range.
  virtual BOOL ExchangeDrawPage(CDrawDlg* pPage, BOOL bToObject);

  // ---- Fields ----
  INT32 m_nColumns;
  INT32 m_nRows;
  INT32 m_bAutoSize;
  INT32 m_bKeepSize;
  CArray<int, int> m_columnEdges;  // m_nColumns + 1 entries
  CArray<int, int> m_rowEdges;     // m_nRows + 1 entries
  CObList m_cells;                 // CTableCell, owned, creation order
  // Cells a load dropped (a damaged file's cells outside the grid or
  // covered by another). They are kept, still linked to this table and
  // their contents marked as taken, until the table goes: the archive that
  // read them may still name them in a back-reference, which must find an
  // owned object (and be refused) rather than freed memory.
  CObList m_droppedOnLoad;
  CSelectTable* m_pSelection;  // not owned
  INT32 m_nSelAnchor;
  INT32 m_nSelEnd;
  INT32 m_nCurrentCellId;
  INT32 m_bFillEdit;
  int m_nLayoutDepth;  // a content that answers a relayout by asking for one

 protected:
  afx_msg void OnTableCommand(UINT nID);
  afx_msg void OnUpdateTableCommand(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void InitTable();
  void DeleteCell(CTableCell* pCell);
  // Column or row fit shared by FitColumns and FitRows.
  void FitDirection(BOOL bColumns, int nMode);
  CTableObj(const CTableObj&) = delete;
  void operator=(const CTableObj&) = delete;
};

// The application's print mode (handed down by the application): 1 prints
// the grid lines as stroked paths.
void SetTablePrintMode(int nMode);
int GetTablePrintMode();

// The table format version in force for the cells an archive reads or
// writes: kept per archive, set by each table for its own cells and put back
// when that table is done, so that a nested table cannot change what the
// outer table's later cells see. Without one in force: 110.
class CTableArchiveVersion {
 public:
  CTableArchiveVersion(const CArchive& ar, int nVersion);
  ~CTableArchiveVersion();
  CTableArchiveVersion(const CTableArchiveVersion&) = delete;
  void operator=(const CTableArchiveVersion&) = delete;
};
int GetArchiveTableVersion(CArchive& ar);
