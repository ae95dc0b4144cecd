// CDBView's commands: copying, cutting, pasting and clearing cells, the
// three clipboard formats, the record-selection commands, sorting,
// filtering, adding and deleting records, the CSV export, the keyboard and
// the dragging and dropping of columns and database files.
#include <algorithm>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBCsvWriter.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/dbviews/DBFilterDlg.h"
#include "editor/dbviews/DBView.h"
#include "editor/ui/NoticeDlg.h"
#include "platform/wxres42/resource.h"

namespace {

// Longest text, in characters, that PasteText writes into a cell and that AddRecord takes from its
// prompt dialog. Anything longer is cut with Left, without a message.
const int kMaxCellText = 65535;

// GetTextMatrix hands over a BSTR that this function must free, which it does once the text is
// copied into the CString. A null BSTR becomes an empty string. The CString holds ANSI text, so
// characters outside the code page do not survive the conversion.
CString CmdGridText(IWxGrid* g, long r, long c) {
  BSTR b = g->GetTextMatrix(r, c);
  CString s(b != NULL ? b : L"");
  ::SysFreeString(b);
  return s;
}

// The length of -1 makes the first call count the terminating zero as well: "AB" gives n = 3 and a
// buffer of three elements. When the conversion fails, n is 0 and the single zero element makes
// the cell empty.
void CmdSetText(IWxGrid* g, long r, long c, const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
  std::vector<wchar_t> w((size_t)std::max(n, 1), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
  g->SetTextMatrix(r, c, w.data());
}

// The extra byte carries the terminating zero that CF_TEXT needs, so "AB" takes 3 bytes. The
// caller owns the block until the clipboard or a data source takes it over; null means that the
// memory could not be had.
HGLOBAL CmdAnsiGlobal(const CString& s) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (SIZE_T)s.GetLength() + 1);
  if (h == NULL) return NULL;
  char* p = static_cast<char*>(::GlobalLock(h));
  memcpy(p, (LPCSTR)s, (size_t)s.GetLength() + 1);
  ::GlobalUnlock(h);
  return h;
}

}  // namespace

// The check commands share one handler that tells them apart by ID, so the IDs from
// ID_DB_CHECK_SELECTED to ID_DB_UNCHECK_ALL must stay consecutive, with no other command between
// them.
BEGIN_MESSAGE_MAP(CDBView, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateSelectAll)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND(ID_DB_FIND_RECORD, OnFind)
ON_COMMAND(ID_DB_FIND, OnFind)
ON_UPDATE_COMMAND_UI(ID_DB_FIND, OnUpdateFind)
ON_COMMAND(ID_DB_SORT, OnSortDialog)
ON_COMMAND(ID_DB_SORT_ASCENDING, OnSortAscending)
ON_COMMAND(ID_DB_SORT_DESCENDING, OnSortDescending)
ON_COMMAND(ID_DB_INSERT_FIELDS, OnInsertFields)
ON_UPDATE_COMMAND_UI(ID_DB_INSERT_FIELDS, OnUpdateInsertFields)
ON_COMMAND(ID_DB_FILTER, OnFilter)
ON_COMMAND(ID_DB_FILTER_REMOVE, OnFilterRemove)
ON_COMMAND(ID_DB_FILTER_TOGGLE, OnFilterToggle)
ON_COMMAND(ID_DB_RECORD_ADD, OnRecordAdd)
ON_COMMAND(ID_DB_RECORD_DELETE, OnRecordDelete)
ON_COMMAND_RANGE(ID_DB_CHECK_SELECTED, ID_DB_UNCHECK_ALL, OnCheckCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_DB_CHECK_SELECTED, ID_DB_UNCHECK_ALL, OnUpdateCheckCommand)
ON_COMMAND(ID_DB_EXPORT_GRID, OnExportLabel)
ON_WM_CONTEXTMENU()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Selection and clipboard

void CDBView::GetNormalisedBlock(long& r1, long& c1, long& r2, long& c2) {
  // The grid reports the cursor cell first and the other end of the selection second, in whatever
  // direction the user dragged. With the cursor at row 5, column 4 and the other end at row 2,
  // column 3, the result is rows 2 to 5 and columns 3 to 4.
  m_grid->GetSelection(&r1, &c1, &r2, &c2);
  if (r2 < r1 && r2 > 0) std::swap(r1, r2);
  if (c2 < c1 && c2 > 0) std::swap(c1, c2);
  // A negative end stands for no extent, so the block shrinks to the cursor's row or column. An
  // end row of 0 is neither swapped nor replaced, which leaves r2 below r1, and loops from r1 to
  // r2 then do nothing.
  if (r2 < 0) r2 = r1;
  if (c2 < 0) c2 = c1;
  // Whole rows are selected in list-box mode, so the right edge is the last column whatever the
  // grid reports. The left edge stays where the swap put it.
  if (m_grid->GetSelectionMode() == flexSelectionListBox) c2 = m_grid->GetCols() - 1;
}

// Separators go in front of every row and value but the first, so the text has no trailing tab or
// line feed. PasteText reads this same layout back.
CString CDBView::BuildTabText(long r1, long c1, long r2, long c2) {
  CString strText;
  for (long r = r1; r <= r2; ++r) {
    if (r > r1) strText += '\n';
    // A flag is used instead of comparing c with c1: when the first columns of the block are
    // hidden, the first visible value must still get no tab before it.
    BOOL bFirst = TRUE;
    for (long c = c1; c <= c2; ++c) {
      if (m_grid->GetColHidden(c)) continue;
      if (!bFirst) strText += '\t';
      strText += CmdGridText(m_grid, r, c);
      bFirst = FALSE;
    }
  }
  return strText;
}

// An empty cell still gives a pair of quotes, so each line keeps the same number of values. Two
// cells a and b in one row become "a","b".
CString CDBView::BuildCsvText(long r1, long c1, long r2, long c2) {
  CString strText;
  for (long r = r1; r <= r2; ++r) {
    if (r > r1) strText += "\r\n";
    BOOL bFirst = TRUE;
    for (long c = c1; c <= c2; ++c) {
      if (m_grid->GetColHidden(c)) continue;
      if (!bFirst) strText += ',';
      // Inner quotes are kept as they are, as the readers of this format
      // have always received them.
      strText += '"' + CmdGridText(m_grid, r, c) + '"';
      bFirst = FALSE;
    }
  }
  return strText;
}

// Describes the fields behind the columns, not the cell contents, so the selected rows play no
// part. The caller owns the returned memory.
HGLOBAL CDBView::BuildMergeData(long c1, long c2) {
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  if (pDoc == NULL || pAccess == NULL || m_grid == NULL) return NULL;
  CDBFieldSet set;
  set.m_strDatabasePath = pDoc->m_strPath;
  set.m_strTable = pDoc->GetTableNameA();
  set.m_pDBDoc = pDoc;
  // The two columns may come in either order, and numbers outside the grid are passed over instead
  // of failing.
  for (long c = std::min(c1, c2); c <= std::max(c1, c2) && c < m_grid->GetCols(); ++c) {
    if (c < 0 || m_grid->GetColHidden(c)) continue;
    DBFIELD_INFO info;
    // The column's data value holds its field index. The column number itself must not be used for
    // it, since columns 0 and 1 are the check box and the record number.
    pAccess->GetFieldInfo((int)m_grid->GetColData(c), info);
    CDBFieldItem* pItem = new CDBFieldItem;
    pItem->m_strName = info.name;
    pItem->m_nType = info.type;
    pItem->m_dwDefinedSize = (DWORD)info.definedSize;
    pItem->m_dwAttributes = (DWORD)info.attributes;
    pItem->m_nColumnIndex = info.ordinal;
    set.m_items.AddTail(pItem);
  }
  CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 1024);
  {
    // The archive buffers up to 4096 bytes, and Close writes the rest into the shared file. This
    // must come before Detach, which takes the memory away from the file object and gives it to
    // the caller.
    CArchive ar(&file, CArchive::store, 4096);
    set.Serialize(ar);
    ar.Close();
  }
  return file.Detach();
}

BOOL CDBView::CopySelection() {
  if (m_grid == NULL || !m_bGridCreated) return FALSE;
  CWaitCursor wait;
  long r1, c1, r2, c2;
  // The raw selection is tested before it is normalised: a cursor in the heading row or in the
  // check box column copies nothing. The record number column, 1, is allowed.
  m_grid->GetSelection(&r1, &c1, &r2, &c2);
  if (r1 < 1 || c1 < 1) return FALSE;
  GetNormalisedBlock(r1, c1, r2, c2);
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData(CF_TEXT, CmdAnsiGlobal(BuildTabText(r1, c1, r2, c2)));
  // The comma-separated format is added only when the block has more than one cell; a single cell
  // goes out as plain text and, if it could be built, as merge data.
  if (r1 != r2 || c1 != c2)
    pSource->CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormatA("csv"),
                             CmdAnsiGlobal(BuildCsvText(r1, c1, r2, c2)));
  if (HGLOBAL hMerge = BuildMergeData(c1, c2)) pSource->CacheGlobalData((CLIPFORMAT)GetMergeClipboardFormat(), hMerge);
  // The data source now belongs to the OLE clipboard and is released by it, so it must not be
  // deleted here. The cached memory blocks belong to the data source in turn.
  pSource->SetClipboard();
  return TRUE;
}

void CDBView::OnEditCopy() { CopySelection(); }

void CDBView::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  // Row 0 holds the headings, so two rows mean at least one record.
  pCmdUI->Enable(m_grid != NULL && m_bGridCreated && !m_bEditing && m_grid->GetRows() >= 2);
}

void CDBView::OnEditCut() {
  if (m_grid == NULL || !m_bGridCreated) return;
  CWaitCursor wait;
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL || m_grid->GetRow() <= 0 || m_grid->GetCol() <= 0) return;
  long r1, c1, r2, c2;
  GetNormalisedBlock(r1, c1, r2, c2);
  // Cutting works on exactly one cell; a larger block is left alone and the clipboard keeps what
  // it had.
  if (r1 != r2 || c1 != c2) return;
  if (!pAccess->IsFieldUpdatable((int)m_grid->GetColData(c1))) return;
  const CString strText = CmdGridText(m_grid, r1, c1);
  // The cell is emptied only once its text is on the clipboard.
  if (!::OpenClipboard(m_hWnd)) return;
  ::EmptyClipboard();
  HGLOBAL h = CmdAnsiGlobal(strText);
  BOOL bPut = h != NULL && ::SetClipboardData(CF_TEXT, h) != NULL;
  // After a successful SetClipboardData the system owns the memory. Only a refused block is still
  // ours to free.
  if (h != NULL && !bPut) ::GlobalFree(h);
  ::CloseClipboard();
  if (bPut) CmdSetText(m_grid, r1, c1, CString());
}

void CDBView::OnUpdateEditCut(CCmdUI* pCmdUI) {
  CDBAccess* pAccess = GetAccess();
  BOOL bEnable = FALSE;
  if (m_grid != NULL && m_bGridCreated && pAccess != NULL && !pAccess->m_bReadOnly && !m_bEditing &&
      m_grid->GetRow() > 0) {
    long r1, c1, r2, c2;
    GetNormalisedBlock(r1, c1, r2, c2);
    if (r1 == r2 && c1 == c2 && c1 >= FirstWritableColumn() && c1 < m_grid->GetCols()) {
      const int nField = (int)m_grid->GetColData(c1);
      CDBDoc* pDoc = GetDBDoc();
      // A cut leaves the field empty, so the field must accept null and must not be part of the
      // primary key, besides being updatable. The handler itself tests only whether the field is
      // updatable.
      bEnable = pAccess->IsFieldUpdatable(nField) && (pAccess->GetColumnAttributesAt(nField) & adColNullable) &&
                !pAccess->IsPrimaryKeyColumn(pDoc->m_strTable, pAccess->GetFieldName(nField));
    }
  }
  pCmdUI->Enable(bEnable);
}

int CDBView::PasteText(const CString& strText) {
  if (m_grid == NULL || !m_bGridCreated) return 0;
  // Lines at line feeds, values at tabs; a carriage return before the line
  // feed is not part of the value.
  std::vector<std::vector<CString>> lines(1);
  CString strValue;
  // The loop runs one step past the end and treats that step as a line feed, so the last value is
  // stored without extra code. "a", tab, "b", CR, LF, "c" gives the two lines {a, b} and {c}.
  for (int i = 0; i <= strText.GetLength(); ++i) {
    const char ch = i < strText.GetLength() ? strText[i] : '\n';
    if (ch == '\t' || ch == '\n') {
      if (ch == '\n' && !strValue.IsEmpty() && strValue[strValue.GetLength() - 1] == '\r')
        strValue = strValue.Left(strValue.GetLength() - 1);
      lines.back().push_back(strValue);
      strValue.Empty();
      if (ch == '\n' && i < strText.GetLength()) lines.emplace_back();
    } else {
      strValue += ch;
    }
  }
  // A final line feed has opened one more line, which the extra step filled with an empty value.
  // It is dropped so that "a" with a line feed gives one line and does not empty the cell below.
  if (!strText.IsEmpty() && strText[strText.GetLength() - 1] == '\n') lines.pop_back();
  const long nFirstWritable = FirstWritableColumn();
  int nWritten = 0;
  // Values that fall on a column before the first writable one are skipped, not moved to the
  // right, so the remaining values keep their columns. Skipped values are not counted.
  auto write = [&](long r, long c, const CString& s) {
    if (c < nFirstWritable) return;
    CmdSetText(m_grid, r, c, s.Left(kMaxCellText));
    ++nWritten;
  };
  // In list-box mode the values start at the topmost row between the cursor and the other end, and
  // at the cursor's column. They are clipped to the grid only: with cursor row 4 and end row 2 the
  // first line goes to row 2, and a longer text may run on below row 4.
  if (m_grid->GetSelectionMode() == flexSelectionListBox) {
    const long nCursorRow = m_grid->GetRow(), nCursorCol = m_grid->GetCol();
    long r = m_grid->GetRowSel();
    if (r < 0) r = nCursorRow;
    const long top = std::min(nCursorRow, r), bottom = std::max(nCursorRow, r);
    m_grid->SetSelectionMode(flexSelectionFree);
    m_grid->Select(top, 2, bottom, m_grid->GetCols() - 1);
    for (size_t i = 0; i < lines.size(); ++i)
      for (size_t j = 0; j < lines[i].size(); ++j) {
        const long rr = top + (long)i, cc = nCursorCol + (long)j;
        if (rr < m_grid->GetRows() && cc < m_grid->GetCols()) write(rr, cc, lines[i][j]);
      }
    // The grid was in free selection while the cells were written. The mode is put back first and
    // then the rows from top to bottom are marked again, because row marks belong to list-box
    // mode.
    m_grid->SetSelectionMode(flexSelectionListBox);
    for (long rr = top; rr <= bottom; ++rr) m_grid->SetIsSelected(rr, TRUE);
    return nWritten;
  }
  long r1, c1, r2, c2;
  GetNormalisedBlock(r1, c1, r2, c2);
  // Here the selected block is the limit, and the text is neither repeated nor allowed to spill
  // over. Two lines of two values pasted into one selected cell write only the first value.
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = 0; j < lines[i].size(); ++j) {
      const long rr = r1 + (long)i, cc = c1 + (long)j;
      if (rr <= r2 && cc <= c2) write(rr, cc, lines[i][j]);
    }
  return nWritten;
}

void CDBView::OnEditPaste() {
  if (!::OpenClipboard(m_hWnd)) return;
  CString strText;
  if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
    const SIZE_T n = ::GlobalSize(h);
    const char* p = static_cast<const char*>(::GlobalLock(h));
    // Never past the block, even without a terminating zero.
    if (p != NULL) strText = CString(p, (int)strnlen(p, n));
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  // The text was copied out and the clipboard closed before any cell is written, so other programs
  // are not shut out of it while the grid works.
  PasteText(strText);
}

void CDBView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  CDBAccess* pAccess = GetAccess();
  BOOL bEnable = ::IsClipboardFormatAvailable(CF_TEXT) && m_grid != NULL && m_bGridCreated && pAccess != NULL &&
                 m_grid->GetRows() > 1 && !pAccess->m_bReadOnly && !m_bEditing && m_grid->GetRow() > 0 &&
                 m_grid->GetCol() >= FirstWritableColumn();
  if (bEnable) {
    long r1, c1, r2, c2;
    GetNormalisedBlock(r1, c1, r2, c2);
    bEnable = c1 > 1 && c1 < m_grid->GetCols() && pAccess->IsFieldUpdatable((int)m_grid->GetColData(c1));
    // In CDBViewEx only a single cell can be the target. List-box mode stretches the block to the
    // last column, so the command is normally disabled there too.
    if (IsKindOf(RUNTIME_CLASS(CDBViewEx)) && (r1 != r2 || c1 != c2)) bEnable = FALSE;
  }
  pCmdUI->Enable(bEnable);
}

void CDBView::ClearSelectedCells() {
  CDBAccess* pAccess = GetAccess();
  if (m_grid == NULL || !m_bGridCreated || pAccess == NULL) return;
  long r1, c1, r2, c2;
  GetNormalisedBlock(r1, c1, r2, c2);
  // The check box, the record number and, in the work table, the key field lie before the first
  // writable column and are kept even when the selection covers them.
  c1 = std::max(c1, FirstWritableColumn());
  for (long c = c1; c <= c2 && c < m_grid->GetCols(); ++c) {
    const int nField = (int)m_grid->GetColData(c);
    // The test is made once per column, since it depends on the field alone. A field that refuses
    // null or cannot be updated keeps its values in all selected rows, while the other columns are
    // still emptied.
    if (!(pAccess->GetColumnAttributesAt(nField) & adColNullable) || !pAccess->IsFieldUpdatable(nField)) continue;
    for (long r = std::max(r1, 1L); r <= r2 && r < m_grid->GetRows(); ++r) CmdSetText(m_grid, r, c, CString());
  }
}

void CDBView::OnSelectAll() {
  if (m_grid == NULL || (m_grid->GetRows() < 2 && m_grid->GetCols() < 3)) return;
  // The mode has to be set first, as the row marks count in list-box mode. Deleting and checking
  // then read these marks instead of the cursor's block.
  m_grid->SetSelectionMode(flexSelectionListBox);
  for (long r = 1; r < m_grid->GetRows(); ++r) m_grid->SetIsSelected(r, TRUE);
}

void CDBView::OnUpdateSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(m_grid != NULL && m_grid->GetRows() > 1); }

void CDBView::OnEditUndo() {
  CDBDoc* pDoc = GetDBDoc();
  if (pDoc == NULL || !pDoc->HasUndo()) return;
  pDoc->UndoLastEdit();
  // The undo works on the document's records, so the grid has to read them again to show the
  // restored value.
  RefreshGrid();
}

void CDBView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  CDBDoc* pDoc = GetDBDoc();
  pCmdUI->Enable(pDoc != NULL && pDoc->HasUndo());
}

// ---------------------------------------------------------------------------
// Record selection (the check boxes)

void CDBView::ApplyCheckCommand(UINT nID) {
  if (m_grid == NULL || m_grid->GetRows() <= 1) return;
  const long nRows = m_grid->GetRows();
  // These two commands ignore the selection and run over every record row, starting below the
  // headings.
  if (nID == ID_DB_CHECK_ALL || nID == ID_DB_UNCHECK_ALL) {
    for (long r = 1; r < nRows; ++r) SetRowChecked((int)r, nID == ID_DB_CHECK_ALL);
    return;
  }
  std::vector<long> rows;
  if (m_grid->GetSelectionMode() == flexSelectionListBox) {
    for (long r = 1; r < nRows; ++r)
      if (m_grid->GetIsSelected(r)) rows.push_back(r);
  } else {
    // Finds the first and last visible field columns; the free selection is measured against them
    // to see whether it covers whole rows.
    long nFirst = -1, nLast = -1;
    for (long c = 2; c < m_grid->GetCols(); ++c) {
      if (m_grid->GetColHidden(c)) continue;
      if (nFirst < 0) nFirst = c;
      nLast = c;
    }
    const long nCol = m_grid->GetCol(), nColSel = m_grid->GetColSel();
    long nRow = m_grid->GetRow(), nRowSel = m_grid->GetRowSel();
    if (nRowSel < 0) nRowSel = nRow;
    // A free selection counts as a choice of rows only when it spans all visible fields and one
    // end lies on the first of them. With visible columns 2 to 6, a block from 2 to 6 passes (4 >=
    // 4) and all its rows are taken; a block from 2 to 4 concerns the cursor's row alone.
    if (nFirst >= 0 && std::abs(nCol - nColSel) >= nLast - nFirst && (nCol == nFirst || nColSel == nFirst)) {
      for (long r = std::min(nRow, nRowSel); r <= std::max(nRow, nRowSel); ++r)
        if (r >= 1 && r < nRows) rows.push_back(r);
    } else if (nRow >= 1) {
      rows.push_back(nRow);
    }
  }
  for (long r : rows) {
    if (nID == ID_DB_INVERT_SELECTED) {
      VARIANT v;
      m_grid->GetCell(flexcpChecked, r, 0, &v);
      // Only a long value of 1 means checked. Whatever else the grid returns counts as unchecked,
      // so inverting it sets the check.
      SetRowChecked((int)r, !(v.vt == VT_I4 && v.lVal == 1));
    } else {
      // Of the commands that reach this branch, only ID_DB_CHECK_SELECTED sets the check; the
      // others remove it.
      SetRowChecked((int)r, nID == ID_DB_CHECK_SELECTED);
    }
  }
}

void CDBView::OnCheckCommand(UINT nID) { ApplyCheckCommand(nID); }

void CDBView::OnUpdateCheckCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_grid != NULL && m_grid->GetRows() > 1); }

// ---------------------------------------------------------------------------
// Sorting and filtering

void CDBView::SyncGridToCursor() {
  CDBAccess* pAccess = GetAccess();
  if (m_grid == NULL || pAccess == NULL) return;
  // The record position counts from 1 and row 0 holds the headings, so position and row number are
  // equal. A position outside the grid's record rows leaves the cursor where it is.
  const int nPos = pAccess->GetAbsolutePosition();
  if (nPos >= 1 && nPos < m_grid->GetRows() && nPos != m_grid->GetRow()) {
    // The old cell must lose its marking before the row changes and the new one gets it
    // afterwards; both calls work on the cell the cursor is on at that moment.
    OnCursorLeave();
    m_grid->SetRow(nPos);
    m_grid->ShowCell(nPos, m_grid->GetCol());
    OnCursorEnter();
  }
}

void CDBView::SortByCursorColumn(BOOL bDescending) {
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  if (m_grid == NULL || !m_bGridCreated || pDoc == NULL || pAccess == NULL) return;
  // The field and the column are read before the grid is reset, because the reset may lose the
  // cursor they depend on. With no field under the cursor nothing happens and the user is not
  // asked.
  const int nField = GetCurrentFieldIndex();
  if (nField < 0 || !ConfirmReorder()) return;
  CWaitCursor wait;
  const long nCol = m_grid->GetCol();
  // The auto-increment value of the current record finds it again.
  const int nAuto = pDoc->FindAutoIncrementColumn(pDoc->GetTableNameA());
  long nAutoValue = 0;
  CString strAutoName;
  if (nAuto >= 0) {
    strAutoName = pAccess->GetFieldName(nAuto);
    VARIANT v;
    ::VariantInit(&v);
    if (pAccess->GetFieldValue(nAuto, &v, FALSE)) {
      VARIANT l;
      ::VariantInit(&l);
      // A null value or one that does not convert to a long leaves nAutoValue at 0, which later
      // means that the record cannot be looked up.
      if (SUCCEEDED(::VariantChangeType(&l, &v, 0, VT_I4))) nAutoValue = l.lVal;
    }
    ::VariantClear(&v);
  }
  // The grid is emptied before the records change their order and filled again only if the record
  // set is open after the sort.
  ResetGrid();
  pDoc->SortByColumn(nField, bDescending);
  if (pAccess->m_bRecordsetOpen) FillGrid();
  if (m_grid->GetCols() > 2 && nCol < m_grid->GetCols()) {
    m_grid->SetCol(nCol);
    if (!m_grid->GetColIsVisible(nCol)) m_grid->SetLeftCol(nCol);
  }
  // Row numbers mean nothing after a sort, so the record is found by its auto-increment value.
  // Without such a field, or with a value below 1, the first record becomes current. The grid's
  // cursor then follows in SyncGridToCursor.
  if (nAuto >= 0 && nAutoValue >= 1)
    pAccess->FindByIndex(strAutoName, (int)nAutoValue);
  else
    pAccess->MoveFirst();
  SyncGridToCursor();
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_WX_DBDOCCHANGED, 1, (LPARAM)pDoc);
}

void CDBView::OnSortAscending() { SortByCursorColumn(FALSE); }

void CDBView::OnSortDescending() { SortByCursorColumn(TRUE); }

void CDBView::RunSortDialog() {
  CDBDoc* pDoc = GetDBDoc();
  if (m_grid == NULL || !m_bGridCreated || pDoc == NULL || !ConfirmReorder()) return;
  CDBSortDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  CWaitCursor wait;
  ResetGrid();
  pDoc->Requery();
  if (pDoc->HasRecords()) FillGrid();
  // Column 2 is the first field column; a grid with only the check box and the number has none to
  // go to.
  if (m_grid->GetCols() > 2) m_grid->SetCol(2);
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_WX_DBDOCCHANGED, 1, (LPARAM)pDoc);
}

void CDBView::OnSortDialog() { RunSortDialog(); }

void CDBView::ReopenAfterFilter() {
  CDBDoc* pDoc = GetDBDoc();
  if (pDoc == NULL || m_grid == NULL) return;
  CDBViewEx* pEx = DYNAMIC_DOWNCAST(CDBViewEx, this);
  CDWordArray widths;
  // The column count and widths have to be taken before ResetGrid, as they serve to restore the
  // layout at the end.
  const long nColsBefore = m_grid->GetCols();
  if (pEx != NULL) {
    GetColumnWidths(widths);
    pEx->m_bSkipRowHeights = TRUE;
  }
  ResetGrid();
  CDBDocEx* pDocEx = DYNAMIC_DOWNCAST(CDBDocEx, pDoc);
  // The extended document is told whether it is on its work table now, so that a change of filter
  // does not switch it to the other kind of source.
  if (pEx != NULL && pDocEx != NULL)
    pDocEx->OpenRecordSourceEx(pDocEx->IsWorkTable());
  else
    pDoc->OpenRecordSource();
  if (pDoc->HasRecords()) {
    FillGrid();
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_WX_DBDOCCHANGED, 1, (LPARAM)pDoc);
  }
  if (pEx != NULL) {
    // The widths are stored by column number, so they fit only if the reopened source has as many
    // columns as before. With 8 columns before and 9 after, the new widths stay as FillGrid left
    // them.
    if (m_grid->GetCols() == nColsBefore && widths.GetSize() == nColsBefore) {
      std::vector<INT32> w((size_t)widths.GetSize());
      for (INT_PTR i = 0; i < widths.GetSize(); ++i) w[(size_t)i] = (INT32)widths[i];
      SetColumnWidthArray(w.data(), (int)w.size());
    }
  } else {
    OnCursorEnter();
  }
}

void CDBView::RunFilterDialog() {
  CDBDoc* pDoc = GetDBDoc();
  if (m_grid == NULL || !m_bGridCreated || pDoc == NULL || !ConfirmReorder()) return;
  CDBFilterDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // The brackets keep a condition such as A OR B in one piece when it is combined with further
  // conditions.
  pDoc->SetFilterText("(" + dlg.GetCondition() + ")");
  ReopenAfterFilter();
}

void CDBView::ClearFilter() {
  CDBDoc* pDoc = GetDBDoc();
  if (m_grid == NULL || !m_bGridCreated || pDoc == NULL || !ConfirmReorder()) return;
  // The filter is more than its text: the value, field and operator of all three criteria are
  // cleared too, before the source is opened again without them.
  pDoc->SetFilterText("");
  pDoc->m_strFilterValue1.Empty();
  pDoc->m_strFilterValue2.Empty();
  pDoc->m_strFilterValue3.Empty();
  pDoc->m_nFilterField1 = pDoc->m_nFilterField2 = pDoc->m_nFilterField3 = 0;
  pDoc->m_nFilterOp1 = pDoc->m_nFilterOp2 = pDoc->m_nFilterOp3 = 0;
  ReopenAfterFilter();
}

void CDBView::OnFilter() { RunFilterDialog(); }

void CDBView::OnFilterRemove() { ClearFilter(); }

void CDBView::OnFilterToggle() {
  CDBDoc* pDoc = GetDBDoc();
  if (pDoc == NULL) return;
  CString strFilter;
  pDoc->GetFilterText(strFilter);
  // The filter text alone decides which way the command goes. Removing a filter also clears its
  // criteria, so the next toggle opens the dialog and does not bring the old filter back.
  if (strFilter.IsEmpty())
    RunFilterDialog();
  else
    ClearFilter();
}

BOOL CDBViewEx::ConfirmReorder() {
  // There is nothing to ask when no row is checked or when the user's flag suppresses this notice.
  // Otherwise any answer but Yes stops the sort or filter before it has changed anything.
  if (CountCheckedRows() == 0 || GetNoMsgFlag(IDS_DB_CHECKS_LOST)) return TRUE;
  CNoticeDlg dlg(this);
  dlg.m_nMsgID = IDS_DB_CHECKS_LOST;
  return dlg.DoModal() == IDYES;
}

// ---------------------------------------------------------------------------
// Adding and deleting records

BOOL CDBView::AddRecord() {
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  if (pDoc == NULL || pAccess == NULL || !pAccess->m_bRecordsetOpen || m_bEditing || pAccess->m_bReadOnly) return FALSE;
  // The grid is read again at the end, so the check boxes are saved first and put back by
  // RestoreCheckStates after the refresh.
  SaveCheckStates();
  CArray<int, int> positions;
  CArray<COleVariant, const COleVariant&> values;
  const int nFields = pAccess->GetFieldCount();
  for (int f = 0; f < nFields; ++f) {
    const CString strName = pAccess->GetFieldName(f);
    // A value is needed only where the database cannot do without one: fields that refuse null and
    // primary key fields. Auto-increment fields are left out even when they form the key, as the
    // database numbers them itself.
    const BOOL bNullable = (pAccess->GetColumnAttributesAt(f) & adColNullable) != 0;
    if ((bNullable && !pAccess->IsPrimaryKeyColumn(pDoc->m_strTable, strName)) || pAccess->IsAutoIncrement(strName))
      continue;
    const int nType = pAccess->GetFieldType(f);
    COleVariant value;
    if (nType == adLongVarBinary) {
      // A binary field that must not be null gets an array of one zero byte. Attach hands the
      // array over to the COleVariant, which destroys it later, so it is not freed here.
      SAFEARRAY* psa = ::SafeArrayCreateVector(VT_UI1, 0, 1);
      VARIANT v;
      v.vt = VT_ARRAY | VT_UI1;
      v.parray = psa;
      value.Attach(v);
    } else if (pAccess->AllowsZeroLength(strName)) {
      value = COleVariant("");
    } else {
      VARIANT def;
      ::VariantInit(&def);
      pAccess->GetColumnDefault(def, pDoc->m_strTable, strName);
      value.Attach(def);
      // A yes/no field whose default is missing or comes in another type is set to false, so the
      // user is not asked for it below.
      if (nType == adBoolean && value.vt != VT_BOOL) {
        value.Clear();
        value.vt = VT_BOOL;
        value.boolVal = VARIANT_FALSE;
      }
    }
    // Only a field with neither an allowed empty text nor a default reaches this prompt.
    // Cancelling any one prompt gives up the whole record, and nothing has been written by then.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
      CDBFieldValueDlg dlg(this);
      dlg.m_strPrompt = strName;
      if (dlg.DoModal() != IDOK) return FALSE;
      value = COleVariant(dlg.m_strValue.Left(kMaxCellText));
    }
    positions.Add(f);
    values.Add(value);
  }
  BOOL bOk;
  if (positions.GetSize() == 0) {
    bOk = pDoc->AppendEmptyRecord();
  } else {
    // The two arrays run in parallel: element i of names holds a field's position as a long, not
    // its name, and element i of data holds that field's value.
    COleSafeArray names, data;
    names.CreateOneDim(VT_VARIANT, (DWORD)positions.GetSize());
    data.CreateOneDim(VT_VARIANT, (DWORD)positions.GetSize());
    for (long i = 0; i < (long)positions.GetSize(); ++i) {
      COleVariant pos((long)positions[i], VT_I4);
      names.PutElement(&i, &pos);
      data.PutElement(&i, &values[i]);
    }
    bOk = pDoc->AppendRecord(names, data);
  }
  if (bOk) {
    // The bookmark is copied into the document because bm frees its own value at the end of this
    // block.
    COleVariant bm;
    if (pAccess->GetBookmark(bm, FALSE)) {
      ::VariantClear(&pDoc->m_varUndoBookmark);
      ::VariantCopy(&pDoc->m_varUndoBookmark, &bm);
    }
    pDoc->m_strUndoField.clear();
    // The code 1 goes out after an added record; DeleteSelectedRecords sends 2.
    pDoc->NotifyOtherEditors(1);
  }
  m_grid->SetSelectionMode(flexSelectionFree);
  RefreshGrid();
  RestoreCheckStates();
  return bOk;
}

void CDBView::OnRecordAdd() {
  AddRecord();
  CDBViewEx* pEx = DYNAMIC_DOWNCAST(CDBViewEx, this);
  CDBDoc* pDoc = GetDBDoc();
  if (pEx != NULL && pEx->m_bOwnDataSource && pDoc != NULL && m_grid != NULL) {
    // One row more than there are records, for the headings: 10 records give 11 rows, and the
    // cursor goes to row 10, the last one.
    m_grid->SetRows(pDoc->GetRecordCount() + 1);
    m_grid->SetRow(m_grid->GetRows() - 1);
    pDoc->ClearUndo();
  }
}

void CDBView::DeleteSelectedRecords() {
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  if (m_grid == NULL || !m_bGridCreated) return;
  if (AfxMessageBox(IDS_DB_CONFIRM_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  SaveCheckStates();
  // Drawing is switched off for both the grid and the view. There must be no return between here
  // and the end of the method, where both are switched on again.
  m_grid->SetRedraw(0);
  SetRedraw(FALSE);
  if (pDoc != NULL && pAccess != NULL && !pAccess->m_bReadOnly) {
    // Remembers the current record so that it can be made current again if nothing gets deleted.
    COleVariant bmBefore;
    pAccess->GetBookmark(bmBefore, FALSE);
    const long nRows = m_grid->GetRows(), nCols = m_grid->GetCols();
    CArray<int, int> positions;
    // In list-box mode the marked rows are deleted. In free selection a block from the first field
    // cell to the last cell, such as 1,2 to 10,7 in a grid of 11 rows and 8 columns, means all
    // records; any other block means only the cursor's row.
    if (m_grid->GetSelectionMode() == flexSelectionListBox) {
      for (long r = 1; r < nRows; ++r)
        if (m_grid->GetIsSelected(r)) positions.Add((int)r);
    } else if (m_grid->GetRow() == 1 && m_grid->GetCol() == 2 && m_grid->GetRowSel() == nRows - 1 &&
               m_grid->GetColSel() == nCols - 1) {
      for (long r = 1; r < nRows; ++r) positions.Add((int)r);
    } else if (m_grid->GetRow() >= 1) {
      positions.Add((int)m_grid->GetRow());
    }
    BOOL bDeleted = FALSE;
    if (positions.GetSize() == 1) {
      bDeleted = pAccess->MoveTo(positions[0]) && pAccess->DeleteCurrentRecord();
    } else if (positions.GetSize() > 1) {
      bDeleted = pAccess->DeleteRecords(positions);
    }
    if (bDeleted) {
      pDoc->NotifyOtherEditors(2);
      pDoc->ClearUndo();
      // The deleted record can no longer be current, so the next one takes its place, or the last
      // one when the deletion was at the end.
      if (!pAccess->MoveNext() || pAccess->IsEOF()) pAccess->MoveLast();
    } else if (bmBefore.vt != VT_EMPTY) {
      pAccess->SetBookmark(bmBefore, FALSE);
    }
  }
  // Shrinks the selection to the cursor's column, so that the old block does not stay selected
  // over the remaining records.
  if (m_grid->GetCol() > 1) m_grid->SetColSel(m_grid->GetCol());
  m_grid->SetSelectionMode(flexSelectionFree);
  // The order matters: the refresh reads the rows again, then the checks are put on the new rows,
  // and last the cursor goes to the record chosen above.
  RefreshGrid();
  RestoreCheckStates();
  SyncGridToCursor();
  SetRedraw(TRUE);
  m_grid->SetRedraw(1);
  Invalidate();
}

void CDBView::OnRecordDelete() { DeleteSelectedRecords(); }

// ---------------------------------------------------------------------------
// Export, other documents' commands, context menu

BOOL CDBView::ExportColumnsToCsv(LPCSTR lpszPath, BOOL bSelectedOnly) {
  CDBDoc* pDoc = GetDBDoc();
  if (m_grid == NULL || !m_bGridCreated || pDoc == NULL) return FALSE;
  CUIntArray columns;
  CDBViewEx* pEx = DYNAMIC_DOWNCAST(CDBViewEx, this);
  // The selected columns are used only when the selection covers all rows. Otherwise all columns
  // are exported, even if the caller asked for the selected ones.
  if (bSelectedOnly && IsAllRowsSelected()) {
    const long c1 = std::min(m_grid->GetCol(), m_grid->GetColSel()),
               c2 = std::max(m_grid->GetCol(), m_grid->GetColSel());
    // Field indices are collected, not column numbers, and columns 0 and 1 are skipped because
    // they belong to no field.
    for (long c = std::max(c1, 2L); c <= c2; ++c) columns.Add((UINT)m_grid->GetColData(c));
  } else {
    // In work table mode the last two columns are left out: with 10 columns the loop ends at 7
    // instead of 9.
    const long nLast = m_grid->GetCols() - ((pEx != NULL && pEx->IsWorkTableMode()) ? 3 : 1);
    for (long c = 2; c <= nLast; ++c) columns.Add((UINT)m_grid->GetColData(c));
  }
  CDBCsvWriter writer(pDoc->GetMergeLink(), pDoc);
  return writer.WriteGridCsv(lpszPath, columns);
}

void CDBView::OnExportLabel() {
  // The command is posted, so this handler has returned before the main window starts to run it.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_COMMAND, ID_LABEL_EXPORT, 0);
}

void CDBView::OnInsertFields() {
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_COMMAND, ID_INSERT_FIELDS, 0);
}

void CDBView::OnUpdateInsertFields(CCmdUI* pCmdUI) {
  CDBAccess* pAccess = GetAccess();
  pCmdUI->Enable(pAccess != NULL && pAccess->m_bRecordsetOpen);
}

void CDBView::OnFind() { ShowFindDialog(); }

void CDBView::OnUpdateFind(CCmdUI* pCmdUI) {
  CDBDoc* pDoc = GetDBDoc();
  pCmdUI->Enable(pDoc != NULL && pDoc->HasRecords() && pDoc->GetRecordCount() > 0);
}

void CDBView::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_DB_GRID_MENU)) return;
  menu.CheckMenuRadioItem(ID_DB_SHOW_GRID, ID_DB_SHOW_FORM, ID_DB_SHOW_GRID, MF_BYCOMMAND);
  // The frame owns the menu, so a chosen command goes through the frame's normal routing.
  if (CMenu* pPopup = menu.GetSubMenu(0))
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, GetParentFrame());
  menu.DestroyMenu();
}

// ---------------------------------------------------------------------------
// Keyboard

void CDBView::LeaveListMode() {
  if (m_grid != NULL && m_grid->GetSelectionMode() != flexSelectionFree) m_grid->SetSelectionMode(flexSelectionFree);
}

void CDBView::HandleGridKey(short* pKeyCode, short shift) {
  if (m_grid == NULL || !m_bGridCreated || pKeyCode == NULL) return;
  // Movement by key stays between the first and last visible field columns, so the cursor does not
  // reach the check box or the number. With no visible field, all keys are left to the caller.
  long nFirst = -1, nLast = -1;
  for (long c = 2; c < m_grid->GetCols(); ++c) {
    if (m_grid->GetColHidden(c)) continue;
    if (nFirst < 0) nFirst = c;
    nLast = c;
  }
  if (nFirst < 0) return;
  CDBAccess* pAccess = GetAccess();
  const BOOL bShift = (shift & 1) != 0;
  const long nRows = m_grid->GetRows();
  const long nRow = m_grid->GetRow(), nCol = m_grid->GetCol();
  // Coordinates outside the grid leave that part of the position unchanged. The current record is
  // moved only if the row really changed, which is seen by comparing with nRow, the row noted
  // before the move, and it is done before OnCursorEnter marks the new cell.
  auto moveTo = [&](long r, long c) {
    OnCursorLeave();
    if (r >= 1 && r < nRows) m_grid->SetRow(r);
    if (c >= 0 && c < m_grid->GetCols()) m_grid->SetCol(c);
    m_grid->ShowCell(m_grid->GetRow(), m_grid->GetCol());
    if (pAccess != NULL && m_grid->GetRow() != nRow) pAccess->MoveTo((int)m_grid->GetRow());
    OnCursorEnter();
  };
  // Steps over hidden columns. With 2, 3 and 5 visible and 4 hidden, a step right from 3 gives 5,
  // and a step right from 5 gives -1.
  auto nextVisible = [&](long c, int step) {
    for (c += step; c >= nFirst && c <= nLast; c += step)
      if (!m_grid->GetColHidden(c)) return c;
    return -1L;
  };
  switch (*pKeyCode) {
    case VK_TAB: {
      LeaveListMode();
      // Past the last visible field Tab goes on to the first field of the next row, and Shift+Tab
      // goes back to the last field of the row above. In the corner cells the cursor stays, but
      // the key is still used up so that the focus does not leave the grid.
      const long c = nextVisible(nCol, bShift ? -1 : 1);
      if (c >= 0)
        moveTo(nRow, c);
      else if (!bShift && nRow < nRows - 1)
        moveTo(nRow + 1, nFirst);
      else if (bShift && nRow >= 2)
        moveTo(nRow - 1, nLast);
      *pKeyCode = 0;
      break;
    }
    case VK_RETURN:
      // Enter moves down, or up with Shift, only while the grid is not editable. Otherwise the key
      // code stays and the grid handles it itself.
      if (m_grid->GetEditable() == 0) {
        LeaveListMode();
        if (bShift ? nRow > 1 : nRow < nRows - 1) moveTo(nRow + (bShift ? -1 : 1), nCol);
        *pKeyCode = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      LeaveListMode();
      const long c = nextVisible(nCol, *pKeyCode == VK_LEFT ? -1 : 1);
      // Unlike Tab, the arrows do not wrap. At the edge the key code is left as it was.
      if (c >= 0) {
        moveTo(nRow, c);
        *pKeyCode = 0;
      }
      break;
    }
    case VK_UP:
    case VK_DOWN:
      LeaveListMode();
      // The cursor stops at the first and last record; the key is used up there too.
      if (*pKeyCode == VK_UP ? nRow > 1 : nRow < nRows - 1) moveTo(nRow + (*pKeyCode == VK_UP ? -1 : 1), nCol);
      *pKeyCode = 0;
      break;
    case VK_DELETE:
      if (pAccess != NULL && !pAccess->m_bReadOnly && nRows > 1) {
        // Delete removes whole records in list-box mode or when the selection runs from column 2
        // to the last one, and otherwise only empties cells. The record command is sent through
        // the frame, so it takes the same way as the menu command.
        if (m_grid->GetSelectionMode() == flexSelectionListBox ||
            (std::min(nCol, m_grid->GetColSel()) == 2 &&
             std::max(nCol, m_grid->GetColSel()) == m_grid->GetCols() - 1)) {
          if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_COMMAND, ID_DB_RECORD_DELETE, 0);
        } else {
          ClearSelectedCells();
        }
      }
      *pKeyCode = 0;
      break;
    case VK_F3:
      LeaveListMode();
      if (bShift)
        FindPrevious();
      else
        FindNext();
      *pKeyCode = 0;
      break;
  }
}

void CDBView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  short key = (short)nChar;
  // A negative key state means that Shift is held down; it is passed as bit 0, the bit
  // HandleGridKey tests.
  HandleGridKey(&key, ::GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
  CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------------------
// Drag and drop

BOOL CDBView::AcceptDroppedFile(IDataObject* pData) {
  if (pData == NULL) return FALSE;
  FORMATETC fe = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  if (FAILED(pData->GetData(&fe, &medium))) return FALSE;
  char szPath[1024] = "";
  // The first call gives the length without the terminating zero, so up to 1023 characters fit the
  // buffer. A longer path is not read at all and is refused below as empty.
  const UINT nLength = ::DragQueryFileA((HDROP)medium.hGlobal, 0, NULL, 0);
  if (nLength > 0 && nLength < sizeof(szPath)) ::DragQueryFileA((HDROP)medium.hGlobal, 0, szPath, sizeof(szPath));
  ::ReleaseStgMedium(&medium);
  CString strPath = szPath;
  const int nCr = strPath.Find('\r');
  if (nCr >= 0) strPath = strPath.Left(nCr);
  // An atom holds at most 255 characters: a longer path is refused, never cut.
  if (strPath.IsEmpty() || strPath.GetLength() > 255 || GetDatabaseFileType(strPath) < 1) return FALSE;
  const ATOM atom = ::GlobalAddAtomA(strPath);
  CFrameWnd* pFrame = GetParentFrame();
  // The posted message carries only the atom, which must stay alive until the frame has read it.
  // If the message could not be posted nobody will read the atom, so it is deleted here.
  if (atom == 0 || pFrame == NULL || !pFrame->PostMessage(WM_WX_DBFILEDROP, (WPARAM)atom, 0)) {
    if (atom != 0) ::GlobalDeleteAtom(atom);
    return FALSE;
  }
  return TRUE;
}

void CDBViewEx::OLEStartDrag(IDataObject** ppData, DWORD* pdwAllowedEffects) {
  // The object offered by the grid is released and the result set to "no drag" first, so each
  // early return below leaves the grid with nothing to drag.
  if (*ppData != NULL) (*ppData)->Release();
  *ppData = NULL;
  *pdwAllowedEffects = 0;
  // Only a heading can be dragged, and not the one above the check boxes.
  if (m_grid == NULL || m_grid->GetMouseRow() != 0 || m_grid->GetMouseCol() < 1) return;
  long c1 = std::min(m_grid->GetCol(), m_grid->GetColSel()), c2 = std::max(m_grid->GetCol(), m_grid->GetColSel());
  // Without records the selection says nothing useful about the columns, so the heading under the
  // mouse is taken.
  if (m_grid->GetRows() <= 1) c1 = c2 = m_grid->GetMouseCol();
  HGLOBAL hMerge = BuildMergeData(c1, c2);
  if (hMerge == NULL) return;
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData((CLIPFORMAT)GetMergeClipboardFormat(), hMerge);
  // The grid releases the data object after the drag: it takes the source's
  // first reference.
  *ppData = pSource->GetDataObject();
  *pdwAllowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

void CDBViewEx::OLEDragOver(IDataObject* pData, DWORD* pdwEffect) {
  // Asks only whether a file list is offered, without fetching it. Whether the file is a database
  // is decided on the drop, in AcceptDroppedFile.
  FORMATETC fe = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  *pdwEffect = pData != NULL && pData->QueryGetData(&fe) == S_OK ? DROPEFFECT_LINK : DROPEFFECT_MOVE;
}

void CDBViewEx::OLEDragDrop(IDataObject* pData, DWORD* pdwEffect) {
  *pdwEffect = DROPEFFECT_LINK;
  // A refused drop reports no effect, so the drag source does not take the file as accepted.
  if (!AcceptDroppedFile(pData)) *pdwEffect = DROPEFFECT_NONE;
}
