// The merge engine's records: the linked database document, the column
// queries of the open table, the merge range the print loop sets and the
// stepping through it.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeNav.h"

#include <map>

namespace {

// While this is NULL no engine has a grid, so ranges of selected rows are refused and count as 0.
PFN_DBGRID_RESOLVER s_pfnGridResolver = NULL;

// The print loop's and the preview's navigator over an engine with records.
class CEngineNavigator : public IMergeNavigator {
 public:
  // Mode 0 is the selected rows, so CountInRange counts ticked rows until a range has been set.
  explicit CEngineNavigator(CDBMerge* pMerge) : m_pMerge(pMerge) { m_range.mode = m_range.first = m_range.last = 0; }
  BOOL SetMergeRange(int nMode, int nFrom, int nTo) override {
    // The request is kept even if the engine refuses it; CountInRange works from this copy, not
    // from the engine's bounds.
    m_range.mode = nMode;
    m_range.first = nFrom;
    m_range.last = nTo;
    return m_pMerge->SetMergeRange(&m_range);
  }
  void ResetMergeRange() override { m_pMerge->ResetMergeRange(); }
  int CountInRange() override { return m_pMerge->GetRangeCount(&m_range); }
  BOOL MoveFirst() override { return m_pMerge->MoveFirst(); }
  BOOL MoveNext() override { return m_pMerge->MoveNext(); }
  BOOL MovePrev() override { return m_pMerge->MovePrev(); }
  BOOL MoveLast() override { return m_pMerge->MoveLast(); }
  BOOL MoveToRecord(int nRecord) override { return m_pMerge->MoveToRecord(nRecord); }
  int GetCurrentRecord() override {
    // The engine answers -1 when the table has no current record; the interface promises 0 for
    // that.
    int n = m_pMerge->GetCurrentPosition();
    return n > 0 ? n : 0;
  }
  int GetRecordCount() override { return m_pMerge->GetRecordCount(); }
  // The records a range of the selected rows prints: the rows whose check
  // box is ticked, as SetMergeRange and GetRangeCount take them, so that
  // the print dialog never offers a choice that prints nothing.
  int GetSelectedCount() override {
    // A range of its own, so that asking for the count does not disturb the one stored in m_range.
    MERGE_RANGE range = {MERGE_RANGE_SELECTED, 0, 0};
    return m_pMerge->GetRangeCount(&range);
  }
  int GetFirstSelectedRow() override { return m_pMerge->FirstSelectedRow(); }
  BOOL StoreBookmark(VARIANT* pvarBookmark) override {
    COleVariant bm;
    // The bookmark is fetched before the caller's variant is cleared, so a failure leaves that
    // variant as it was.
    if (pvarBookmark == NULL || !m_pMerge->GetBookmark(bm)) return FALSE;
    ::VariantClear(pvarBookmark);
    return SUCCEEDED(::VariantCopy(pvarBookmark, &bm));
  }
  BOOL GotoBookmark(const VARIANT& varBookmark) override { return m_pMerge->GoToBookmark(varBookmark); }
  CString FormatRecordCounter() override { return m_pMerge->FormatRecordCounter(); }

 private:
  CDBMerge* m_pMerge;
  MERGE_RANGE m_range;
};

// Engines with records (or with add-in records in memory) are navigated
// through themselves; others keep the closed link's navigator.
IMergeNavigator* EngineNavigatorFor(CDBMerge* pMerge) {
  // NULL sends GetMergeNavigator on to the closed link's navigator.
  if (pMerge == NULL || (!pMerge->HasRecords() && pMerge->GetMergeState() != 2)) return NULL;
  // The engine keeps its navigator and deletes it with itself.
  IMergeNavigator*& p = pMerge->m_pNavigators[0];
  if (p == NULL) p = new CEngineNavigator(pMerge);
  return p;
}

}  // namespace

void RegisterMergeNavigator() {
  static BOOL s_bDone = FALSE;
  if (s_bDone) return;
  s_bDone = TRUE;
  // The setter is the one way to read the current factory, so this one is installed first and an
  // earlier registration is then put back. A factory set beforehand therefore wins.
  PFN_MERGE_NAVIGATOR pOld = SetMergeNavigatorFactory(EngineNavigatorFor);
  if (pOld != NULL) SetMergeNavigatorFactory(pOld);
}

// Goes by the row selection, not by the check boxes that the merge range uses. Row 0 is left out,
// as in the other grid loops.
int CDBMerge::FirstSelectedRow() {
  CDBGridRows* pGrid = GetGridView();
  for (int r = 1; pGrid != NULL && r < pGrid->GetRows(); ++r)
    if (pGrid->IsRowSelected(r)) return r;
  return 0;
}

PFN_DBGRID_RESOLVER SetDBGridResolver(PFN_DBGRID_RESOLVER pfn) {
  PFN_DBGRID_RESOLVER pOld = s_pfnGridResolver;
  s_pfnGridResolver = pfn;
  return pOld;
}

CDBGridRows* CDBMerge::GetGridView() { return s_pfnGridResolver != NULL ? s_pfnGridResolver(this) : NULL; }

CDBAccess* CDBMerge::Access() const { return m_pDBDoc != NULL ? m_pDBDoc->m_pAccess : NULL; }

BOOL CDBMerge::HasRecords() const { return m_pDBDoc != NULL && m_pDBDoc->HasRecords(); }

// Changes the stored names only; nothing is opened or closed. The field set is kept in step
// because it carries its own copy of path and table.
void CDBMerge::RetargetDataSource(LPCTSTR lpszPath, LPCTSTR lpszTable) {
  m_strDatabasePath = lpszPath;
  m_strTable = lpszTable;
  m_strShownTable = lpszTable;
  if (m_bHasFieldSet) {
    m_fieldSet.m_strDatabasePath = lpszPath;
    m_fieldSet.m_strTable = lpszTable;
  }
}

void CDBMerge::CloseDatabase() {
  if (Access() != NULL) Access()->Close();
}

// ---------------------------------------------------------------------------
// Column queries

int CDBMerge::GetColumnCount() { return Access() != NULL ? Access()->GetFieldCount() : -1; }

CString CDBMerge::GetColumnName(int nIndex) {
  return Access() != NULL && nIndex >= 0 ? Access()->GetFieldName(nIndex) : CString();
}

// Three kinds of answer: 0 without a document, -1 when the open table has no such column,
// otherwise the column's type.
int CDBMerge::GetColumnType(LPCTSTR lpszName) {
  if (Access() == NULL) return 0;
  return HasColumn(lpszName) ? Access()->GetFieldTypeByName(lpszName) : -1;
}

BOOL CDBMerge::HasColumn(LPCTSTR lpszName) {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL || lpszName == NULL) return FALSE;
  int n = pAccess->GetFieldCount();
  for (int i = 0; i < n; ++i)
    if (pAccess->GetFieldName(i) == lpszName) return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------------------
// Records

int CDBMerge::GetCurrentPosition() {
  if (Access() == NULL) return 0;
  int n = Access()->GetAbsolutePosition();
  return n > 0 ? n : -1;
}

int CDBMerge::GetRecordCount() { return Access() != NULL ? Access()->GetRecordCount() : -1; }

CString CDBMerge::FormatRecordCounter() {
  int nPos = GetCurrentPosition();
  CString s;
  s.Format("%d/%d", nPos < 0 ? 0 : nPos, GetRecordCount());
  return s;
}

// nPosition is a record number of the source counted from 1. It is not relative to an active
// range, nor checked against its bounds.
BOOL CDBMerge::MoveToRecord(int nPosition) {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return FALSE;
  return m_bRangeActive ? pAccess->MergeCursorMoveTo(nPosition) : pAccess->MoveTo(nPosition);
}

BOOL CDBMerge::GoToBookmark(const VARIANT& bookmark) {
  if (Access() == NULL || bookmark.vt == VT_EMPTY || bookmark.vt == VT_NULL) return FALSE;
  // Passes the same flag as GetBookmark, so take and restore a bookmark in the same range state.
  return Access()->SetBookmark(bookmark, m_bRangeActive);
}

BOOL CDBMerge::GetBookmark(COleVariant& bookmark) {
  return Access() != NULL && Access()->GetBookmark(bookmark, m_bRangeActive);
}

// TRUE says that a document was there to ask, not that the query succeeded.
BOOL CDBMerge::Requery() {
  if (Access() == NULL) return FALSE;
  Access()->Requery();
  return TRUE;
}

// ---------------------------------------------------------------------------
// The merge range

BOOL CDBMerge::SetMergeRange(const MERGE_RANGE* pRange) {
  if (pRange == NULL || !HasRecords()) return FALSE;
  if (pRange->mode < 0 || pRange->mode > 3) return FALSE;
  CDBGridRows* pGrid = NULL;
  // The grid is looked up before the cursor is opened, so a selected range without a grid fails
  // and leaves the earlier range untouched.
  if (pRange->mode == 0) {
    pGrid = GetGridView();
    if (pGrid == NULL) return FALSE;
  }
  if (!Access()->OpenMergeCursor(TRUE)) return FALSE;
  ApplyRangeBounds(pRange, pGrid, GetRecordCount());
  return TRUE;
}

// Turns a request into m_nRangeFirst and m_nRangeLast, which count from 0 while cursor positions
// count from 1; hence the + 1 wherever the two meet. With 5 records, from 2 to 9 becomes 2 and 4,
// and MoveFirst goes to position 3.
void CDBMerge::ApplyRangeBounds(const MERGE_RANGE* pRange, CDBGridRows* pGrid, int nCount) {
  m_nRangeMode = pRange->mode;
  switch (pRange->mode) {
    case 0: {
      int nRows = pGrid->GetRows();
      for (int r = 1; r < nRows; ++r) {
        if (pGrid->IsRowChecked(r)) {
          // Grid row r shows record r - 1 in this count, row 0 being no record.
          m_nRangeFirst = r - 1;
          break;
        }
      }
      // The end stays at the last record because MoveNext passes over unticked rows itself. With
      // rows 3 and 6 ticked out of 8, the bounds are 2 and 7.
      m_nRangeLast = nCount - 1;
      break;
    }
    case 1:
      m_nRangeFirst = pRange->first;
      // A last record beyond the records would keep the cursor on the final
      // record without ever passing the range's end.
      m_nRangeLast = pRange->last < nCount ? pRange->last : nCount - 1;
      break;
    case 2:
      // m_nCurrentRecord counts from 1: record 4 gives the bounds 3 and 3.
      m_nRangeFirst = m_nRangeLast = m_nCurrentRecord - 1;
      break;
    default:
      m_nRangeFirst = 0;
      m_nRangeLast = nCount - 1;
      break;
  }
  // From here on the move and bookmark methods work on the merge cursor until ResetMergeRange.
  m_bRangeActive = TRUE;
}

// Counts from the request alone, so it can be asked before SetMergeRange and changes no bounds.
int CDBMerge::GetRangeCount(const MERGE_RANGE* pRange) {
  if (pRange == NULL) return 0;
  switch (pRange->mode) {
    case 0: {
      CDBGridRows* pGrid = GetGridView();
      if (pGrid == NULL) return 0;
      int nChecked = 0, nRows = pGrid->GetRows();
      for (int r = 1; r < nRows; ++r)
        if (pGrid->IsRowChecked(r)) ++nChecked;
      return nChecked;
    }
    case 1: {
      int nCount = GetRecordCount();
      if (pRange->first < 0 || pRange->last < 0 || pRange->first >= nCount) return 0;
      // Both ends count: 10 to 19 gives 10. An end past the data is cut: 90 to 120 with 100
      // records gives 100 - 90 = 10.
      return pRange->last <= nCount - 1 ? pRange->last - pRange->first + 1 : nCount - pRange->first;
    }
    case 2:
      return 1;
    case 3:
      return GetRecordCount();
    default:
      return 0;
  }
}

void CDBMerge::ResetMergeRange() {
  if (Access() != NULL) Access()->CloseMergeCursor();
  // Cleared even without a document, so later moves do not look for a merge cursor.
  m_bRangeActive = FALSE;
  m_nRangeMode = m_nRangeFirst = m_nRangeLast = 0;
}

BOOL CDBMerge::IsBeforeRange() {
  // Without a range, -1 in m_nCurrentRecord marks the place before the first record; IsAfterRange
  // uses -2 for the place behind the last.
  if (!m_bRangeActive) return m_nCurrentRecord == -1;
  return Access() != NULL && Access()->GetMergeCursorPosition() < m_nRangeFirst + 1;
}

BOOL CDBMerge::IsAfterRange() {
  if (!m_bRangeActive) return m_nCurrentRecord == -2;
  return Access() != NULL && Access()->GetMergeCursorPosition() > m_nRangeLast + 1;
}

BOOL CDBMerge::MoveFirst() {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return FALSE;
  return m_bRangeActive ? pAccess->MergeCursorMoveTo(m_nRangeFirst + 1) : pAccess->MoveFirst();
}

BOOL CDBMerge::MoveLast() {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return FALSE;
  return m_bRangeActive ? pAccess->MergeCursorMoveTo(m_nRangeLast + 1) : pAccess->MoveLast();
}

BOOL CDBMerge::MoveNext() {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return FALSE;
  if (!m_bRangeActive) {
    // Without a range the table itself moves on, but FALSE still tells a record loop to stop.
    pAccess->MoveNext();
    return FALSE;
  }
  int nPos = pAccess->GetMergeCursorPosition();
  // The position counts from 1 and the bound from 0, so this is true on the range's last record
  // already: with bound 4, position 5 stops and position 4 may still step.
  if (nPos > m_nRangeLast) return FALSE;
  CDBGridRows* pGrid = NULL;
  if (m_nRangeMode == 0 && (pGrid = GetGridView()) == NULL) return FALSE;
  for (;;) {
    BOOL bMoved = pAccess->MergeCursorNext();
    int nNew = pAccess->GetMergeCursorPosition();
    // The cursor stays on the source's last record and still answers TRUE:
    // a position that did not change ends the stepping.
    if (bMoved && nNew == nPos) return FALSE;
    // Outside mode 0 each record in the bounds counts, so one step is enough.
    if (m_nRangeMode != 0 || !bMoved) return bMoved;
    if (pGrid->IsRowChecked(nNew)) return TRUE;
    // The range's last record was reached and is not ticked. With rows 3 and 6 of 8 ticked, the
    // step from 3 passes 4 and 5 and stops at 6; the next passes 7 and ends here at 8.
    if (nNew > m_nRangeLast) return FALSE;
    // The stall test must compare with the latest step; against the starting position, a cursor
    // stuck further on would loop forever.
    nPos = nNew;
  }
}

BOOL CDBMerge::MovePrev() {
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return FALSE;
  if (!m_bRangeActive) {
    pAccess->MovePrevious();
    return FALSE;
  }
  int nPos = pAccess->GetMergeCursorPosition();
  // Position m_nRangeFirst + 1 is the range's first record, so there is nothing before it to step
  // to.
  if (nPos <= m_nRangeFirst + 1) return FALSE;
  CDBGridRows* pGrid = NULL;
  if (m_nRangeMode == 0 && (pGrid = GetGridView()) == NULL) return FALSE;
  for (;;) {
    BOOL bMoved = pAccess->MergeCursorPrevious();
    int nNew = pAccess->GetMergeCursorPosition();
    // As in MoveNext, a step that reports success without changing the position ends the walk.
    if (bMoved && nNew == nPos) return FALSE;
    if (m_nRangeMode != 0 || !bMoved) return bMoved;
    if (pGrid->IsRowChecked(nNew)) return TRUE;
    // The lower bound was reached on an unticked row, so no ticked row is left in this direction.
    if (nNew <= m_nRangeFirst + 1) return FALSE;
    nPos = nNew;
  }
}
