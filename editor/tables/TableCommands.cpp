// The cell commands of a table (36000-36023) with the view's cell selection:
// inserting, deleting and evening out rows and columns, merging and
// splitting cells, the column-width and row-height dialogs, and cut, copy,
// paste and clear of cell contents. Every change is one undo step 1204
// recorded before it; a command that finds nothing to do records none.
#include <algorithm>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/tables/TableCellSizeDlg.h"
#include "editor/tables/TableSupport.h"
#include "editor/view/WxView.h"

namespace {

// The table's range when the view's record holds this table and a cell is
// selected; FALSE otherwise.
BOOL GetRange(CTableObj* pTable, CWxView* pView, RECT* pRange) {
  // Cell ids count from 1, so an anchor of 0 or less means that no cell is selected.
  if (pView->m_selTable.m_pTable != pTable || pView->m_selTable.m_nFirst <= 0) return FALSE;
  // The table keeps its own copy of the selection. It is refreshed from this view's record first,
  // so that the two queries below answer for this view and not for another one on the same
  // document.
  SyncTableSelection(&pView->m_selTable);
  if (pTable->GetSelectedCell() == NULL) return FALSE;
  *pRange = pTable->GetSelectionRange();
  // Right and bottom are exclusive and positions start at 1: columns 2 and 3 give left 2, right 4
  // and a width of 2.
  return pRange->right > pRange->left && pRange->bottom > pRange->top;
}

// Decides by the number of objects CollectContents reports; the list is only a temporary gathering
// and is emptied again while the objects stay in their cells.
BOOL RangeHasContent(CTableObj* pTable, const RECT& range) {
  CWxObjList list;
  int n = pTable->CollectContents(range, list);
  list.RemoveAll();
  return n > 0;
}

// A cell counts by its own column and row, so a merged cell that starts outside the range is not
// found even if it reaches into it.
BOOL RangeHasMergedCell(CTableObj* pTable, const RECT& range) {
  for (POSITION pos = pTable->GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = pTable->GetNextCell(pos);
    if (pCell->m_nColumn >= range.left && pCell->m_nColumn < range.right && pCell->m_nRow >= range.top &&
        pCell->m_nRow < range.bottom && pCell->IsMerged())
      return TRUE;
  }
  return FALSE;
}

void Redraw(CWxView* pView, CTableObj* pTable) {
  if (pView->GetSafeHwnd() != NULL) pTable->Invalidate(pView);
}

// The record's anchor id for a position after the counts changed.
void SelectPosition(CWxView* pView, CTableObj* pTable, POINT pos) {
  // A deletion can leave the old position outside the table: position 5 in a table cut down to 4
  // columns becomes 4.
  pos.x = std::max<LONG>(1, std::min<LONG>(pos.x, pTable->m_nColumns));
  pos.y = std::max<LONG>(1, std::min<LONG>(pos.y, pTable->m_nRows));
  int nId = pTable->CellIdOf(pos.x, pos.y);
  // The record, the view and the table each hold the selected id; all of them are set before
  // RangeChanged is called.
  pView->m_selTable.m_nFirst = pView->m_selTable.m_nLast = nId;
  pView->m_nSelCell = nId;
  pTable->m_nCurrentCellId = nId;
  pView->m_selTable.RangeChanged(pTable);
}

void Collapse(CWxView* pView) { pView->m_selTable.Collapse(pView->GetSafeHwnd() != NULL ? pView : NULL); }

// Undo and the first redraw of a change.
void BeginChange(CWxView* pView, CTableObj* pTable) {
  // Callers make all their checks before BeginChange, so a refused command leaves no undo step.
  // The redraw here covers the table as it was; the caller's second one covers it after the
  // change, when its rectangle may differ.
  CWxDoc* pDoc = pView->GetDocument();
  if (pDoc != NULL) pDoc->m_nUndoGroup = -1;
  pTable->RecordTableUndo();
  Redraw(pView, pTable);
}

// --- Rows and columns ---------------------------------------------------------------------

void InsertRowsOrColumns(CTableObj* pTable, CWxView* pView, const RECT& range, BOOL bRows) {
  int n = bRows ? range.bottom - range.top : range.right - range.left;
  int nCount = bRows ? pTable->m_nRows : pTable->m_nColumns;
  // With a limit of 100, 98 rows and a selection 3 rows high would make 101, so nothing is
  // inserted.
  if (n < 1 || nCount + n > TABLE_MAX_COUNT) return;
  // The anchor is remembered as column and row before the counts change, and SelectPosition turns
  // it into an id again afterwards.
  POINT anchor = pTable->CellPosOf(pView->m_selTable.m_nFirst);
  if (anchor.x == 0) return;
  // The new rows (columns) are as high (wide) as the anchor's.
  const CArray<int, int>& edges = bRows ? pTable->m_rowEdges : pTable->m_columnEdges;
  // Edge k closes row or column k and edge k - 1 opens it. With edges 0, 720, 1800 and k = 2 the
  // new size is 1800 - 720 = 1080; an anchor beyond the edges falls back to the minimum size.
  int k = bRows ? anchor.y : anchor.x;
  int nSize = k < edges.GetSize() ? edges[k] - edges[k - 1] : pTable->GetMinCellSize();
  BeginChange(pView, pTable);
  RECT rcKept = pTable->m_rect;
  if (bRows)
    pTable->InsertRows(range.top, n, nSize);
  else
    pTable->InsertColumns(range.left, n, nSize);
  SelectPosition(pView, pTable, anchor);
  // Inserting changes the table's extent; with KeepSize the rectangle saved before the insertion
  // is put back.
  if (pTable->m_bKeepSize) pTable->SetRect(rcKept);
  Collapse(pView);
  Redraw(pView, pTable);
}

void DeleteRowsOrColumns(CTableObj* pTable, CWxView* pView, const RECT& range, BOOL bRows) {
  int n = bRows ? range.bottom - range.top : range.right - range.left;
  int nCount = bRows ? pTable->m_nRows : pTable->m_nColumns;
  // At least one row or column must remain: selecting all 3 of 3 rows gives 0 and is refused.
  if (n < 1 || nCount - n < 1) return;
  POINT anchor = pTable->CellPosOf(pView->m_selTable.m_nFirst);
  if (anchor.x == 0) return;
  BeginChange(pView, pTable);
  RECT rcKept = pTable->m_rect;
  if (bRows)
    pTable->DeleteRows(range.top, n);
  else
    pTable->DeleteColumns(range.left, n);
  // The anchor may have been deleted. With 4 rows, deleting rows 3 and 4 from an anchor in row 4
  // selects row 2, the last one left.
  SelectPosition(pView, pTable, anchor);
  if (pTable->m_bKeepSize) pTable->SetRect(rcKept);
  Collapse(pView);
  Redraw(pView, pTable);
}

void MakeEqual(CTableObj* pTable, CWxView* pView, const RECT& range, BOOL bRows) {
  int n = bRows ? range.bottom - range.top : range.right - range.left;
  // A single row or column has nothing to be evened out with, so no undo step is made for it.
  if (n < 2) return;
  BeginChange(pView, pTable);
  if (bRows)
    pTable->MakeRowsEqual(range.top, n);
  else
    pTable->MakeColumnsEqual(range.left, n);
  Collapse(pView);
  Redraw(pView, pTable);
}

void SetCellSize(CTableObj* pTable, CWxView* pView, const RECT& range, BOOL bRows) {
  // The selected cell's present size is the dialog's starting value, which the dialog clamps
  // between the table's minimum and 7200 units, that is 10 inches.
  SIZE size = pTable->GetSelectedCellSize();
  int nValue;
  INT_PTR nResult;
  if (bRows) {
    CTableCellHeightDlg dlg(pTable->GetMinCellSize(), 7200, size.cy, pView);
    nResult = dlg.DoModal();
    // The value is a member of the dialog object, so it can still be read after its window is
    // gone, but only until the object leaves this block.
    nValue = dlg.m_nValue;
  } else {
    CTableCellWidthDlg dlg(pTable->GetMinCellSize(), 7200, size.cx, pView);
    nResult = dlg.DoModal();
    nValue = dlg.m_nValue;
  }
  // This covers Cancel as well as a dialog that could not be created; the undo step is recorded
  // only after it.
  if (nResult != IDOK) return;
  int n = bRows ? range.bottom - range.top : range.right - range.left;
  if (n < 1) return;
  BeginChange(pView, pTable);
  if (bRows)
    pTable->SetRowHeights(range.top, n, nValue);
  else
    pTable->SetColumnWidths(range.left, n, nValue);
  Collapse(pView);
  Redraw(pView, pTable);
}

// --- Cells ---------------------------------------------------------------------------------

void MergeCells(CTableObj* pTable, CWxView* pView, const RECT& range) {
  if (range.right - range.left < 2 && range.bottom - range.top < 2) return;
  // A range two columns wide can still be one cell that was merged earlier, so the cells
  // themselves are counted too.
  if (pTable->CountCellsInRange(pView->m_selTable.m_nFirst, pView->m_selTable.m_nLast) < 2) return;
  BeginChange(pView, pTable);
  pTable->MergeRange(range);
  // The record's ids may name positions the merged cell has swallowed. They are normalised first,
  // so that m_nSelCell takes over a valid id.
  pView->m_selTable.NormaliseIds();
  pView->m_nSelCell = pView->m_selTable.m_nFirst;
  Collapse(pView);
  Redraw(pView, pTable);
}

void SplitCells(CTableObj* pTable, CWxView* pView, const RECT& range) {
  // The test is made before BeginChange because splitting a range without merged cells would
  // record an empty undo step.
  if (!RangeHasMergedCell(pTable, range)) return;
  BeginChange(pView, pTable);
  pTable->SplitRange(range);
  Collapse(pView);
  Redraw(pView, pTable);
}

// --- Clipboard ---------------------------------------------------------------------------------

BOOL CopyCells(CTableObj* pTable, CWxView* pView, const RECT& range) {
  CWxObjList list;
  if (pTable->CollectContents(range, list) == 0) return FALSE;
  // The data source lives on the heap because the clipboard goes on using it after this function
  // returns. SetClipboard hands it over; on failure it is released here instead.
  COleDataSource* pSource = new COleDataSource;
  BOOL bDone = FALSE;
  // A single object that answers query 11 may write its own formats. If it declines or fails, the
  // general selection copy is used, as it is for several objects.
  if (list.GetCount() == 1 && list.GetHeadObj()->QueryInfo(11, 0, NULL) != 0)
    bDone = list.GetHeadObj()->CopyToDataSource(pSource, 0);
  if (!bDone) bDone = CopySelection(pSource, &list, pView->GetDocument());
  list.RemoveAll();
  if (!bDone) {
    // Nothing could be written: the clipboard keeps what it had.
    pSource->ExternalRelease();
    return FALSE;
  }
  pSource->SetClipboard();
  return TRUE;
}

void ClearCells(CTableObj* pTable, CWxView* pView, const RECT& range) {
  // Empty cells are left alone without an undo step. The selection is not collapsed after
  // clearing, so the same range can be used again.
  if (!RangeHasContent(pTable, range)) return;
  BeginChange(pView, pTable);
  pTable->ClearRange(range);
  Redraw(pView, pTable);
}

void PasteIntoCell(CTableObj* pTable, CWxView* pView) {
  CTableCell* pCell = pTable->GetSelectedCell();
  if (pCell == NULL) return;
  COleDataObject data;
  if (!data.AttachClipboard()) return;
  const PASTE_FORMATS& f = GetPasteFormats();
  // The layout formats take precedence: when one is offered, CSV is not tried, even if reading the
  // layout data fails.
  if (data.IsDataAvailable(f.cfLayout40) || data.IsDataAvailable(f.cfLayout3)) {
    CWxObjList loaded;
    // A damaged or newer stream throws before anything is read: the
    // framework reports it and the cell is left as it was.
    BOOL bRead = ReadLayoutData(&data, &loaded, pView->GetDocument());
    if (bRead && !loaded.IsEmpty()) {
      // Undo is recorded only once an object has been read, so a failed read leaves no step
      // behind.
      BeginChange(pView, pTable);
      // Taking the object off the list keeps it out of the deleting loop below; from here on it
      // belongs to the cell.
      CWxObj* pFirst = (CWxObj*)loaded.RemoveHead();
      pCell->SetContent(pFirst);
      pTable->Relayout(FALSE);
    }
    // Only the first object goes into the cell.
    while (!loaded.IsEmpty()) ((CWxObj*)loaded.RemoveHead())->Delete();
  } else if (data.IsDataAvailable(f.cfCsv)) {
    BeginChange(pView, pTable);
    pTable->PasteCsv(&data);
  }
  Redraw(pView, pTable);
  data.Release();
}

}  // namespace

// Repeats the checks the commands make themselves, so a change to a limit in one place needs the
// same change in the other.
BOOL IsTableCellCommandEnabled(CTableObj* pTable, CWxView* pView, UINT nID) {
  RECT r;
  if (pTable == NULL || pView == NULL || !GetRange(pTable, pView, &r)) return FALSE;
  const int w = r.right - r.left, h = r.bottom - r.top;
  switch (nID) {
    case ID_TABLE_INSERT_ROWS:
      return h >= 1 && pTable->m_nRows + h <= TABLE_MAX_COUNT;
    case ID_TABLE_INSERT_COLUMNS:
      return w >= 1 && pTable->m_nColumns + w <= TABLE_MAX_COUNT;
    case ID_TABLE_DELETE_ROWS:
      return h >= 1 && h < pTable->m_nRows;
    case ID_TABLE_DELETE_COLUMNS:
      return w >= 1 && w < pTable->m_nColumns;
    case ID_TABLE_EQUAL_ROWS:
      return h > 1;
    case ID_TABLE_EQUAL_COLUMNS:
      return w > 1;
    case ID_TABLE_MERGE:
      return pTable->CountCellsInRange(pView->m_selTable.m_nFirst, pView->m_selTable.m_nLast) > 1;
    case ID_TABLE_SPLIT:
      return RangeHasMergedCell(pTable, r);
    case ID_TABLE_COLUMN_WIDTH:
    case ID_TABLE_ROW_HEIGHT:
    case ID_TABLE_PASTE:
      // Paste is offered without looking at the clipboard; PasteIntoCell finds out whether there
      // is a usable format.
      return TRUE;
    case ID_TABLE_CUT:
    case ID_TABLE_COPY:
    case ID_TABLE_CLEAR:
      return RangeHasContent(pTable, r);
    default:
      return FALSE;
  }
}

void OnTableCellCommand(CTableObj* pTable, CWxView* pView, UINT nID) {
  RECT r;
  // The range is worked out anew for each command, since the selection may have changed since the
  // menu or button was last updated.
  if (pTable == NULL || pView == NULL || !GetRange(pTable, pView, &r)) return;
  switch (nID) {
    case ID_TABLE_INSERT_ROWS:
    case ID_TABLE_INSERT_COLUMNS:
      // One function serves both directions; the comparison supplies its bRows argument.
      InsertRowsOrColumns(pTable, pView, r, nID == ID_TABLE_INSERT_ROWS);
      break;
    case ID_TABLE_DELETE_ROWS:
    case ID_TABLE_DELETE_COLUMNS:
      DeleteRowsOrColumns(pTable, pView, r, nID == ID_TABLE_DELETE_ROWS);
      break;
    case ID_TABLE_EQUAL_ROWS:
    case ID_TABLE_EQUAL_COLUMNS:
      MakeEqual(pTable, pView, r, nID == ID_TABLE_EQUAL_ROWS);
      break;
    case ID_TABLE_MERGE:
      MergeCells(pTable, pView, r);
      break;
    case ID_TABLE_SPLIT:
      SplitCells(pTable, pView, r);
      break;
    case ID_TABLE_COLUMN_WIDTH:
    case ID_TABLE_ROW_HEIGHT:
      SetCellSize(pTable, pView, r, nID == ID_TABLE_ROW_HEIGHT);
      break;
    case ID_TABLE_CUT:
      if (!RangeHasContent(pTable, r)) break;
      BeginChange(pView, pTable);
      CopyCells(pTable, pView, r);
      pTable->ClearRange(r);
      Redraw(pView, pTable);
      break;
    case ID_TABLE_COPY:
      CopyCells(pTable, pView, r);
      break;
    case ID_TABLE_PASTE:
      PasteIntoCell(pTable, pView);
      break;
    case ID_TABLE_CLEAR:
      ClearCells(pTable, pView, r);
      break;
    default:
      break;
  }
}
