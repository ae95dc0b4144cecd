// CDBViewEx: the grid view of the database window. Workbooks are shown
// through the view's own data source, the grid's events arrive here, the
// view refreshes itself on a timer, keeps row heights and check states
// across refreshes and swaps the menu bar as it gains and loses activation.
#include "editor/dbviews/DBView.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/dbviews/DBSourceTreeDlg.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT_PTR kRefreshTimer = 1;
// SetTimer takes milliseconds, so the view refreshes every 50 seconds, provided the conditions in
// OnTimer allow it.
const UINT kRefreshPeriod = 50000;

VARIANT ExLong(long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// The conversion length n counts the terminating null, which a BSTR does not include in its
// length: "abc" gives n = 4 and a BSTR of 3. SysAllocStringLen reserves room for the null itself,
// so the second call may write all n characters. A failed conversion gives an empty BSTR. The
// caller owns the result.
BSTR ExWide(const CString& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
  BSTR b = ::SysAllocStringLen(NULL, n > 0 ? (UINT)(n - 1) : 0);
  if (b != NULL && n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, -1, b, n);
  return b;
}

// Unused extensions stay NULL and are tested before the comparison, because CompareNoCase must not
// be given a null pointer.
BOOL ExExtensionIs(const CString& strExt, LPCSTR a, LPCSTR b = NULL, LPCSTR c = NULL, LPCSTR d = NULL) {
  return strExt.CompareNoCase(a) == 0 || (b != NULL && strExt.CompareNoCase(b) == 0) ||
         (c != NULL && strExt.CompareNoCase(c) == 0) || (d != NULL && strExt.CompareNoCase(d) == 0);
}

// Removes the "RVNMerge" entry from the clipboard, keeping every other
// format that is there.
void RemoveMergeClipboardEntry() {
  UINT cf = ::RegisterClipboardFormatA("RVNMerge");
  // The order matters: when the entry is absent, the clipboard is not opened at all, and nothing
  // needs closing on this way out.
  if (!::IsClipboardFormatAvailable(cf) || !::OpenClipboard(NULL)) return;
  CArray<UINT, UINT> formats;
  CArray<HGLOBAL, HGLOBAL> copies;
  for (UINT f = ::EnumClipboardFormats(0); f != 0; f = ::EnumClipboardFormats(f)) {
    if (f == cf) continue;
    HANDLE h = ::GetClipboardData(f);
    SIZE_T n = h != NULL ? ::GlobalSize(h) : 0;
    if (n == 0) continue;  // handles that are not global memory stay behind
    // The data is duplicated because EmptyClipboard frees the handles that the clipboard owns; the
    // originals cannot be handed back afterwards.
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
    void* pFrom = ::GlobalLock(h);
    void* pTo = hCopy != NULL ? ::GlobalLock(hCopy) : NULL;
    if (pFrom != NULL && pTo != NULL) memcpy(pTo, pFrom, n);
    if (pTo != NULL) ::GlobalUnlock(hCopy);
    if (pFrom != NULL) ::GlobalUnlock(h);
    if (hCopy == NULL) continue;
    formats.Add(f);
    copies.Add(hCopy);
  }
  ::EmptyClipboard();
  // A handle accepted by SetClipboardData belongs to the system from then on, so a copy is freed
  // here only when it was refused.
  for (INT_PTR i = 0; i < formats.GetSize(); ++i)
    if (::SetClipboardData(formats[i], copies[i]) == NULL) ::GlobalFree(copies[i]);
  ::CloseClipboard();
}

}  // namespace

// ---------------------------------------------------------------------------
// The data source

CDBGridDataSource::CDBGridDataSource() : m_nRefCount(0), m_pClone(NULL), m_pDoc(NULL), m_nPosition(-1) {}

CDBGridDataSource::~CDBGridDataSource() { Detach(); }

HRESULT CDBGridDataSource::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IWxGridDataSource) {
    *ppv = static_cast<IWxGridDataSource*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

// Embedded in the view: the count only tells whether the grid still holds it.
ULONG CDBGridDataSource::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRefCount); }
ULONG CDBGridDataSource::Release() { return (ULONG)::InterlockedDecrement(&m_nRefCount); }

// Starts from a detached state, so after a failure the source holds no document and reports no
// records. The clone has a current record of its own: fetching cells for the grid moves the clone
// and leaves the document's record set where it is.
BOOL CDBGridDataSource::Attach(CDBDoc* pDoc) {
  Detach();
  if (pDoc == NULL || pDoc->m_pAccess == NULL) return FALSE;
  CWxRecordset rs = pDoc->m_pAccess->GetRecordset();
  if (!rs) return FALSE;
  if (FAILED(rs->Clone(adLockUnspecified, &m_pClone)) || m_pClone == NULL) return FALSE;
  m_pClone->MoveFirst();
  m_nPosition = 0;
  m_pDoc = pDoc;
  return TRUE;
}

// Also forgets the check marks, which live only in this map. Whoever wants them to outlast a new
// Attach must copy them first, as CDBViewEx::KeepCheckStates does.
void CDBGridDataSource::Detach() {
  if (m_pClone != NULL) m_pClone->Release();
  m_pClone = NULL;
  m_pDoc = NULL;
  m_nPosition = -1;
  m_mapChecks.RemoveAll();
}

// Two columns come before the record set's own: 0 is the check box and 1 the row number. A record
// set with 5 fields therefore reports 7, and grid field n is record set field n - 2. Without a
// clone the answer is 2.
HRESULT CDBGridDataSource::GetFieldCount(long* pnFields) {
  if (pnFields == NULL) return E_POINTER;
  long n = 0;
  if (m_pClone != NULL) m_pClone->get_FieldCount(&n);
  *pnFields = n + 2;
  return S_OK;
}

HRESULT CDBGridDataSource::GetRecordCount(long* pnRecords) {
  if (pnRecords == NULL) return E_POINTER;
  long n = 0;
  // ADO reports -1 when it cannot tell the number of records; that and a failed call both count as
  // zero.
  if (m_pClone != NULL && FAILED(m_pClone->get_RecordCount(&n))) n = 0;
  *pnRecords = n < 0 ? 0 : n;
  return S_OK;
}

HRESULT CDBGridDataSource::GetFieldName(long nField, BSTR* pbstrName) {
  if (pbstrName == NULL) return E_POINTER;
  *pbstrName = NULL;
  // The check box and number columns have no name: they succeed with a NULL string.
  if (nField < 2 || m_pClone == NULL) return S_OK;
  return m_pClone->get_FieldName(nField - 2, pbstrName);
}

// Records are numbered from 0. m_nPosition remembers where the clone stands, so repeated reads of
// one record cost no move; -1 means the place is unknown.
BOOL CDBGridDataSource::MoveToRecord(long nRecord) {
  if (m_pClone == NULL || nRecord < 0) return FALSE;
  if (m_nPosition == nRecord) return TRUE;
  // A relative move from where the clone is, as the design has it; a
  // clone of unknown place starts from the first record.
  if (m_nPosition < 0) {
    if (FAILED(m_pClone->MoveFirst())) return FALSE;
    m_nPosition = 0;
  }
  // With the clone at record 10, a request for 14 moves by 4 and a request for 7 by -3. After a
  // failure the place can't be relied on, so it is marked unknown and the next call starts again
  // from the first record.
  if (FAILED(m_pClone->Move(nRecord - m_nPosition))) {
    m_nPosition = -1;
    return FALSE;
  }
  m_nPosition = nRecord;
  return TRUE;
}

HRESULT CDBGridDataSource::GetData(long nField, long nRecord, BSTR* pbstrText) {
  if (pbstrText == NULL) return E_POINTER;
  *pbstrText = NULL;
  // A record without an entry in the map counts as unchecked, so the map needs no filling when the
  // source is attached.
  if (nField == 0) {
    short n = 0;
    *pbstrText = ::SysAllocString(m_mapChecks.Lookup((UINT)nRecord, n) && n != 0 ? L"1" : L"0");
    return S_OK;
  }
  // The number shown counts from 1, so record 0 reads "1".
  if (nField == 1) {
    WCHAR sz[16];
    wsprintfW(sz, L"%ld", nRecord + 1);
    *pbstrText = ::SysAllocString(sz);
    return S_OK;
  }
  // MoveToRecord also refuses when there is no clone, so m_pClone is not null below this line.
  if (!MoveToRecord(nRecord)) return E_FAIL;
  VARIANT v;
  ::VariantInit(&v);
  HRESULT hr = m_pClone->get_Value(nField - 2, &v);
  if (SUCCEEDED(hr)) {
    // The document's access object does the formatting; without one the cell gets an empty string.
    // If the value can't be read, the text stays NULL and the error goes back to the grid.
    CString s = m_pDoc != NULL && m_pDoc->m_pAccess != NULL ? m_pDoc->m_pAccess->FormatValue(v, 0) : CString();
    *pbstrText = ExWide(s);
  }
  ::VariantClear(&v);
  return hr;
}

HRESULT CDBGridDataSource::SetData(long nField, long nRecord, BSTR bstrText) {
  const bool bEmpty = bstrText == NULL || *bstrText == 0;
  if (nField == 0) {
    // NULL, an empty string and exactly "0" clear the check; any other text sets it, so "1" and
    // "-1" both do. The mark is kept in memory and never reaches the record set.
    m_mapChecks[(UINT)nRecord] = (short)(!bEmpty && !(bstrText[0] == L'0' && bstrText[1] == 0));
    return S_OK;
  }
  // The row number is computed, so writing to it is ignored and still reported as success.
  if (nField < 2) return S_OK;
  if (!MoveToRecord(nRecord)) return E_FAIL;
  VARIANT v;
  ::VariantInit(&v);
  // For empty text the variant stays VT_EMPTY, and that is what is written to the field.
  if (!bEmpty) {
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(bstrText);
  }
  HRESULT hr = m_pClone->put_Value(nField - 2, v);
  if (SUCCEEDED(hr)) hr = m_pClone->Update();
  // Drops the pending change after a refused write. ADO tries to save an edited record when the
  // cursor leaves it, so otherwise the next MoveToRecord could run into the same error.
  if (FAILED(hr)) m_pClone->CancelUpdate();
  ::VariantClear(&v);
  return hr;
}

// ---------------------------------------------------------------------------
// The view

IMPLEMENT_DYNCREATE(CDBViewEx, CDBView)

BEGIN_MESSAGE_MAP(CDBViewEx, CDBView)
ON_WM_DESTROY()
ON_WM_TIMER()
END_MESSAGE_MAP()

CDBViewEx::CDBViewEx() : m_bOwnDataSource(FALSE), m_nTimerId(0), m_bSkipRowHeights(TRUE), m_bChecksKept(FALSE) {}

CDBViewEx::~CDBViewEx() { RemoveMergeClipboardEntry(); }

BOOL CDBViewEx::IsWorkTableMode() const {
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, m_pDocument);
  return pDoc != NULL && pDoc->IsWorkTable();
}

BOOL CDBViewEx::FillGrid() {
  // Row heights saved from the former contents must not be applied to the new rows. AfterRefresh
  // clears the flag once the first layout is done.
  m_bSkipRowHeights = TRUE;
  CDBDoc* pDoc = GetDBDoc();
  CDBAccess* pAccess = GetAccess();
  // Only a writable "xls" workbook goes through m_dataSource; everything else, read-only workbooks
  // included, is filled by the base class.
  if (pDoc == NULL || pAccess == NULL || pDoc->m_strExt.CompareNoCase("xls") != 0 || pAccess->m_bReadOnly)
    return CDBView::FillGrid();
  if (!CreateGrid(FALSE)) return FALSE;
  m_mapCheckStates.RemoveAll();
  if (!pAccess->m_bRecordsetOpen) return FALSE;
  m_grid->SetRedraw(0);
  m_grid->SetEditable(2);
  m_grid->SetCols(2);
  m_grid->SetFixedCols(2);
  m_grid->SetColDataType(0, flexDTBoolean);
  // The source is attached before the grid receives it, so that it can already answer the grid's
  // questions about fields and records.
  m_dataSource.Attach(pDoc);
  m_grid->SetDataSource(&m_dataSource);
  m_bOwnDataSource = TRUE;
  AfterRefresh();
  const long nRows = m_grid->GetRows();
  if (m_grid->GetCols() > 2) m_grid->SetCol(2);
  if (nRows > 1) {
    m_grid->SetRow(1);
    SetNumberCellsLook(1, nRows - 1);
  }
  RestoreColumnWidths();
  // Set again after RestoreColumnWidths, because its base class branch does not set these two
  // fixed widths itself.
  m_grid->SetColWidth(0, 256);
  m_grid->SetColWidth(1, 512);
  m_grid->SetRedraw(1);
  m_strFindText.Empty();
  if (nRows > 1) OnCursorEnter();
  return TRUE;
}

BOOL CDBViewEx::ResetGrid() {
  // The base class resets the grid while the source is still attached and able to answer; the
  // clone is released only after that.
  BOOL bResult = CDBView::ResetGrid();
  if (m_bOwnDataSource) m_dataSource.Detach();
  m_bOwnDataSource = FALSE;
  return bResult;
}

void CDBViewEx::AfterRefresh() {
  if (!m_bInitialUpdateDone || m_grid == NULL || !m_bGridCreated) return;
  SetColumnFieldIndices();
  ApplyCurrencyFormats();
  const long nCols = m_grid->GetCols();
  // At least four columns are required so that hiding the last two never touches the check box and
  // number columns.
  if (IsWorkTableMode() && nCols >= 4) {
    m_grid->SetColHidden(nCols - 1, TRUE);
    m_grid->SetColHidden(nCols - 2, TRUE);
  }
  const long nRow = m_grid->GetRow();
  if (nRow >= 1 && nRow < m_grid->GetRows()) {
    m_grid->SetCell(flexcpPicture, nRow, 1, nRow, 1, m_varMarker);
    ::VariantClear(&m_varCellBackColor);
    ::VariantClear(&m_varCellForeColor);
    // StartEdit applies these colours only when they are VT_I4, so storing longs here is what
    // makes the edited cell take the window colours.
    m_varCellBackColor = ExLong((long)::GetSysColor(COLOR_WINDOW));
    m_varCellForeColor = ExLong((long)::GetSysColor(COLOR_WINDOWTEXT));
  }
  m_grid->SetRedraw(0);
  // The width left for the field columns, in twips.
  CRect rc;
  GetClientRect(&rc);
  HDC hdc = ::GetDC(NULL);
  int dpi = ::GetDeviceCaps(hdc, LOGPIXELSX);
  ::ReleaseDC(NULL, hdc);
  // Pixels become twips at 1440 to the inch. A client width of 800 with scroll bars of 17 at 96
  // dpi leaves 800 - 34 - 6 = 760 pixels, or 11400 twips, less the width of column 0. In a very
  // narrow window the result can be negative, hence the test below.
  long nLeft = ::MulDiv(rc.Width() - 2 * ::GetSystemMetrics(SM_CXVSCROLL) - 6, 1440, dpi) - m_grid->GetColWidth(0);
  if (nLeft > 0) m_grid->SetProperty(174, ExLong(nLeft));
  // Must run before m_bSkipRowHeights is cleared: on the first layout after a fill the flag makes
  // it use the uniform height instead of saved ones.
  ApplyRowHeights(FALSE);
  if (IsWorkTableMode()) RestoreColumnWidths();
  m_bSkipRowHeights = FALSE;
  if (nRow >= 0) m_grid->ShowCell(nRow, m_grid->GetCol());
  CDBDoc* pDoc = GetDBDoc();
  m_grid->SetMergeCells(pDoc != NULL && pDoc->m_strExt.CompareNoCase("xls") == 0 ? 6 : 0);
  if (m_grid->GetRows() > 1)
    m_grid->SetCell(flexcpAlignment, 1, 1, m_grid->GetRows() - 1, 1, ExLong(flexAlignLeftCenter));
  if (nRow >= 1 && nRow < m_grid->GetRows()) {
    m_grid->SetCell(flexcpPictureAlignment, nRow, 1, nRow, 1, ExLong(flexAlignRightCenter));
    m_grid->SetCell(flexcpPicture, nRow, 1, nRow, 1, m_varMarker);
  }
  m_grid->SetRedraw(1);
}

// Heights are set only in work table mode. TRUE gives every row the height from the settings and
// forgets the saved ones; FALSE prefers the saved heights unless m_bSkipRowHeights is set.
void CDBViewEx::ApplyRowHeights(BOOL bUseDefault) {
  if (m_grid == NULL || !m_bGridCreated) return;
  if (IsWorkTableMode()) {
    m_grid->SetRowHeight(0, -1);
    long h0 = m_grid->GetRowHeight(0);
    int n = GetDBGridSettings().nLinesPerRow;
    if (n < 1) n = 1;
    if (n > 20) n = 20;
    // The 45 twips are counted once and the rest of the header's height once per line: a header of
    // 285 with 3 lines gives (285 - 45) * 3 + 45 = 765.
    const long h = (h0 - 45) * n + 45;
    const long nRows = m_grid->GetRows();
    if (bUseDefault || m_bSkipRowHeights) {
      for (long r = 1; r < nRows; ++r) m_grid->SetRowHeight(r, h);
    } else {
      const long nSaved = (long)m_arrRowHeights.GetSize();
      // Rows added since the heights were saved have no entry and get the uniform height.
      for (long r = 1; r < nRows; ++r) m_grid->SetRowHeight(r, r < nSaved ? m_arrRowHeights[r] : h);
    }
  }
  if (bUseDefault) m_arrRowHeights.RemoveAll();
}

void CDBViewEx::SaveRowHeights() {
  m_arrRowHeights.RemoveAll();
  if (m_grid == NULL) return;
  // The header row is saved too, so that the index in the array equals the grid row in
  // ApplyRowHeights.
  for (long r = 0; r < m_grid->GetRows(); ++r) m_arrRowHeights.Add((int)m_grid->GetRowHeight(r));
}

void CDBViewEx::SaveCheckStates() {
  // With the view's own source the marks are held in m_dataSource.m_mapChecks, so the base class
  // has nothing to save.
  if (!m_bOwnDataSource) CDBView::SaveCheckStates();
}

void CDBViewEx::RestoreCheckStates() {
  if (!m_bOwnDataSource) CDBView::RestoreCheckStates();
}

// Stores checks by record index rather than by grid row, so they survive a change of order. If the
// index list is 7, 3, the check of row 1 goes to entry 7 and that of row 2 to entry 3; when the
// list later reads 3, 7, each record gets its own check back.
void CDBViewEx::SaveCheckStatesByRecord() {
  m_arrCheckByRecord.RemoveAll();
  CDBAccess* pAccess = GetAccess();
  CDWordArray indexes;
  if (pAccess == NULL || !pAccess->GetIndexList(indexes)) return;
  for (INT_PTR n = 0; n < indexes.GetSize(); ++n) {
    INT_PTR at = (INT_PTR)indexes[n];
    // The index becomes an array size, so the upper bound limits the memory taken. In a 32-bit
    // build a very large DWORD turns negative here, which the first test catches.
    if (at < 0 || at > 0x7FFFFF) continue;
    if (m_arrCheckByRecord.GetSize() <= at) m_arrCheckByRecord.SetSize(at + 1);
    m_arrCheckByRecord[at] = IsRowCheckedRow((int)n + 1);
  }
}

void CDBViewEx::RestoreCheckStatesByRecord() {
  CDBAccess* pAccess = GetAccess();
  CDWordArray indexes;
  if (pAccess == NULL || m_grid == NULL || !pAccess->GetIndexList(indexes)) return;
  for (long r = 1; r < m_grid->GetRows() && r - 1 < indexes.GetSize(); ++r) {
    INT_PTR at = (INT_PTR)indexes[r - 1];
    // Records without a saved entry are unchecked explicitly; grid rows beyond the index list are
    // left alone.
    SetRowChecked(r, at >= 0 && at < m_arrCheckByRecord.GetSize() && m_arrCheckByRecord[at] != 0);
  }
}

// Notes the checks in one of three places: by record index for a work table, in m_mapKeptChecks
// for the view's own source, otherwise in the base class. PutBackCheckStates picks the place by
// the same tests, so the mode must not change between the two calls.
void CDBViewEx::KeepCheckStates() {
  if (IsWorkTableMode()) {
    SaveCheckStatesByRecord();
  } else if (m_bOwnDataSource) {
    m_mapKeptChecks.RemoveAll();
    UINT nRecord = 0;
    short nState = 0;
    for (POSITION pos = m_dataSource.m_mapChecks.GetStartPosition(); pos != NULL;) {
      m_dataSource.m_mapChecks.GetNextAssoc(pos, nRecord, nState);
      if (nState != 0) m_mapKeptChecks[nRecord] = nState;
    }
  } else {
    CDBView::SaveCheckStates();
  }
  m_bChecksKept = TRUE;
}

void CDBViewEx::PutBackCheckStates() {
  if (!m_bChecksKept) return;
  // The notes are good for one use; clearing the flag makes the next RefreshRows take new ones.
  m_bChecksKept = FALSE;
  if (IsWorkTableMode()) {
    RestoreCheckStatesByRecord();
  } else if (m_bOwnDataSource) {
    if (m_grid == NULL) return;
    UINT nRecord = 0;
    short nState = 0;
    for (POSITION pos = m_mapKeptChecks.GetStartPosition(); pos != NULL;) {
      m_mapKeptChecks.GetNextAssoc(pos, nRecord, nState);
      // Records count from 0 and grid row 0 is the header, so record 4 belongs to row 5. Records
      // that no longer have a row are dropped.
      if ((long)nRecord + 1 < m_grid->GetRows()) SetRowChecked((int)nRecord + 1, TRUE);
    }
    m_mapKeptChecks.RemoveAll();
  } else {
    CDBView::RestoreCheckStates();
  }
}

// To be called before the record set is read again, while rows and records still match.
// RefreshRows then finds m_bChecksKept set and uses these notes instead of taking its own.
void CDBViewEx::KeepRowsForReread() {
  SaveRowHeights();
  KeepCheckStates();
}

void CDBViewEx::RefreshRows() {
  // Not noted before the record set was read again: the grid still shows
  // the records as they were read, which is what the notes need.
  if (!m_bChecksKept) KeepCheckStates();
  RefreshGrid();
  PutBackCheckStates();
}

void CDBViewEx::SaveColumnWidths() {
  // Outside work table mode RestoreColumnWidths sizes the columns by their contents, so saved
  // widths would go unused there.
  if (IsWorkTableMode()) CDBView::SaveColumnWidths();
}

void CDBViewEx::RestoreColumnWidths() {
  if (m_grid == NULL || !m_bGridCreated) return;
  const long nCols = m_grid->GetCols();
  if (!IsWorkTableMode() || GetDBGridSettings().bFitColumnWidths) {
    if (nCols > 2) m_grid->AutoSize(2, nCols - 1, FALSE);
    if (nCols > 1) m_grid->SetColWidth(1, 512);
    m_grid->SetColWidth(0, 256);
    return;
  }
  CDBView::RestoreColumnWidths();
}

void CDBViewEx::OnCursorEnter() {
  if (m_grid != NULL && m_bOwnDataSource) {
    CDBAccess* pAccess = GetAccess();
    const long nRow = m_grid->GetRow();
    // Fetching cells moves only the clone, so the document's own record has to be moved to follow
    // the grid's cursor.
    if (pAccess != NULL && nRow >= 1) pAccess->MoveTo((int)nRow);
    m_grid->ShowCell(nRow, m_grid->GetCol());
  }
  CDBView::OnCursorEnter();
}

void CDBViewEx::OnInitialUpdate() {
  CDBView::OnInitialUpdate();
  m_nTimerId = SetTimer(kRefreshTimer, kRefreshPeriod, NULL);
}

void CDBViewEx::OnDestroy() {
  if (m_nTimerId != 0) KillTimer(m_nTimerId);
  m_nTimerId = 0;
  CDBView::OnDestroy();
}

void CDBViewEx::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRefreshTimer) {
    CDBView::OnTimer(nIDEvent);
    return;
  }
  // No refresh while a cell is being edited or the find dialog exists, as it would disturb the
  // user's place. A grid on the view's own source is not refreshed by the timer at all.
  if (!m_bEditing && m_bGridCreated && !m_bOwnDataSource && m_pFindDlg == NULL) {
    // The refresh unchecks every row: the record selection for printing
    // is put back on its records.
    SaveRowHeights();
    KeepCheckStates();
    RefreshGrid();
    PutBackCheckStates();
  }
}

// ---------------------------------------------------------------------------
// Reloading and choosing the record source

void CDBViewEx::ReloadSource(BOOL bDirect) {
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, m_pDocument);
  // Does nothing while the document still has records, so a caller that wants a real reload must
  // close the record set first, as ClearSortForMerge does.
  if (!m_bInitialUpdateDone || pDoc == NULL || pDoc->m_pAccess == NULL || pDoc->HasRecords()) return;
  ResetGrid();
  CDBAccess* pAccess = pDoc->m_pAccess;
  BOOL bDone = FALSE;
  const CString strExt = pDoc->m_strExt;
  // These formats let the user choose the source in a dialog. With bDirect the branch below opens
  // the source without asking, whatever the extension.
  if (pAccess->m_bConnected && !bDirect && ExExtensionIs(strExt, "mdb", "xls", "html", "htm")) {
    bDone = ChooseRecordSource(TRUE);
  } else if (pAccess->m_bConnected && (bDirect || ExExtensionIs(strExt, "csv", "txt", "xml"))) {
    if (strExt.CompareNoCase("xml") == 0) pDoc->m_strTable = L"XMLfile";
    RemoveMergeClipboardEntry();
    pDoc->SetFilterText("");
    pDoc->OpenRecordSourceEx(bDirect);
    if (pDoc->HasRecords()) bDone = FillGrid();
  }
  // Also discards saved row heights, which belonged to the former source.
  if (bDone) ApplyRowHeights(TRUE);
}

// Returns FALSE when there is no connection, the extension has no source to choose or the dialog
// is cancelled; ReloadSource then leaves the row heights as they are.
BOOL CDBView::ChooseRecordSource(BOOL bAutomatic) {
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, m_pDocument);
  if (pDoc == NULL || pDoc->m_pAccess == NULL || !pDoc->m_pAccess->m_bConnected) return FALSE;
  if (!ExExtensionIs(pDoc->m_strExt, "mdb", "xls", "html", "htm")) return FALSE;
  CDBSourceTreeDlg dlg(this);
  dlg.SetDocument(pDoc, bAutomatic);
  if (dlg.DoModal() != IDOK) {
    if (m_grid != NULL && m_bGridCreated && m_grid->GetCols() < 2) m_grid->SetCol(0);
    return FALSE;
  }
  if (m_grid != NULL && m_grid->GetCols() > 2) m_grid->SetCol(2);
  RemoveMergeClipboardEntry();
  RestoreColumnWidths();
  return TRUE;
}

// A work table is reopened directly; other sources may bring up the source dialog again.
void CDBViewEx::ClearSort() { ClearSortForMerge(IsWorkTableMode()); }

void CDBViewEx::ClearSortForMerge(BOOL bDirect) {
  CDBDoc* pDoc = GetDBDoc();
  if (pDoc == NULL || pDoc->m_pAccess == NULL) return;
  // Closing comes first because ReloadSource returns at once while there are records. The sort
  // fields are emptied before the reload so that it runs without them.
  pDoc->m_pAccess->CloseRecordset();
  pDoc->m_strSort1.Empty();
  pDoc->m_strSort2.Empty();
  pDoc->m_strSort3.Empty();
  pDoc->m_nSortDir1 = pDoc->m_nSortDir2 = pDoc->m_nSortDir3 = 0;
  ReloadSource(bDirect);
}

// ---------------------------------------------------------------------------
// Activation: the database menu while the grid is active

void CDBViewEx::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CDBView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // MFC passes the same view twice when the frame is activated without a change of view; the menu
  // then stays as it is.
  if (pActivateView == pDeactiveView || pActivateView == NULL) return;
  // When another database view takes over, the database menu is not replaced by the editor's in
  // between.
  if (pActivateView->IsKindOf(RUNTIME_CLASS(CDBView)) && pActivateView != this) return;
  CMDIFrameWnd* pTop = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (pTop == NULL) return;
  if (!bActivate) {
    RestoreEditorMenu();
    if (m_grid != NULL && m_bGridCreated) {
      m_grid->SetColor(WXGRID_COLOR_BACKSEL, ::GetSysColor(COLOR_INACTIVECAPTION));
      m_grid->SetColor(WXGRID_COLOR_FORESEL, ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    }
    return;
  }
  CDBDocEx* pDoc = DYNAMIC_DOWNCAST(CDBDocEx, m_pDocument);
  if (pDoc == NULL || pDoc->m_menuDatabase.m_hMenu == NULL) return;
  if (pDeactiveView != NULL && pDeactiveView != this) {
    // In-place editing in the label view ends first (its command 0x8000).
    CDBMerge* pMerge = pDoc->GetMergeLink();
    COleDocument* pLabel = pMerge != NULL ? DYNAMIC_DOWNCAST(COleDocument, (CObject*)pMerge->GetLabelDoc()) : NULL;
    if (pLabel != NULL && pLabel->GetInPlaceActiveItem(pDeactiveView) != NULL)
      pDeactiveView->SendMessage(WM_COMMAND, 0x8000, 0);
  }
  HMENU hWindow = pTop->GetWindowMenuPopup(pDoc->m_menuDatabase.m_hMenu);
  pTop->MDISetMenu(&pDoc->m_menuDatabase, hWindow != NULL ? CMenu::FromHandle(hWindow) : NULL);
  pDoc->m_menuDatabase.CheckMenuRadioItem(ID_DB_SHOW_GRID, ID_DB_SHOW_FORM, ID_DB_SHOW_GRID, MF_BYCOMMAND);
  // MDISetMenu does not redraw the menu bar by itself.
  pTop->DrawMenuBar();
}

// ---------------------------------------------------------------------------
// Grid events

void CDBViewEx::BeforeScrollTip(long row) {
  if (m_grid == NULL) return;
  CString strTip = FormatScrollTip(row);
  BSTR b = ExWide(strTip);
  m_grid->SetScrollTipText(b);
  ::SysFreeString(b);
}

void CDBViewEx::BeforeDataRefresh(BOOL*) {
  // Called before the grid reloads, while the user's heights are still there. During a fill they
  // are not worth saving, because they belong to the former contents.
  if (!m_bSkipRowHeights) SaveRowHeights();
}

void CDBViewEx::BeforeMouseDown(short button, short, float, float, BOOL*) {
  if (button != 1 || m_grid == NULL) return;
  const long nRow = m_grid->GetMouseRow(), nCol = m_grid->GetMouseCol();
  // The check box and number columns select whole rows as in a list box; a click elsewhere returns
  // to free selection. The mode is set only when it differs.
  if (nRow >= 1 && (nCol == 0 || nCol == 1)) {
    if (m_grid->GetSelectionMode() != flexSelectionListBox) m_grid->SetSelectionMode(flexSelectionListBox);
  } else if (m_grid->GetSelectionMode() != flexSelectionFree) {
    m_grid->SetSelectionMode(flexSelectionFree);
  }
}

void CDBViewEx::MouseDown(short button, short, float, float) {
  if (button != 1 || m_grid == NULL) return;
  const long nRow = m_grid->GetMouseRow(), nCol = m_grid->GetMouseCol();
  // Dragging a column header starts an OLE drag; a click in column 0 of a record toggles its
  // check.
  if (nRow == 0 && nCol > 1) {
    m_grid->OLEDrag();
  } else if (nRow >= 1 && nCol == 0) {
    VARIANT v;
    m_grid->GetCell(flexcpChecked, nRow, 0, &v);
    // A value of 2 becomes 1; 0 and 1 become 2.
    m_grid->SetCell(flexcpChecked, nRow, 0, nRow, 0, ExLong(v.lVal >= 2 ? 1 : 2));
  }
}

void CDBViewEx::BeforeUserResize(long row, long col, BOOL* pCancel) {
  // Refused when neither index is above 0: row 0 with column -1 is cancelled, row 3 with column -1
  // goes through.
  if (row <= 0 && col <= 0) *pCancel = TRUE;
}

void CDBViewEx::AfterUserResize(long, long) { SaveColumnWidths(); }

void CDBViewEx::BeforeEdit(long row, long col, BOOL* pCancel) {
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL) {
    *pCancel = TRUE;
    return;
  }
  if (!m_bOwnDataSource && pAccess->IsCurrentRecordDeleted()) {
    *pCancel = TRUE;
    return;
  }
  // The check box and number columns can't be edited, nor can the first field of a work table.
  if (col < 2 || pAccess->m_bReadOnly || (IsWorkTableMode() && col == 2)) {
    *pCancel = TRUE;
    return;
  }
  // The column's data holds the field index, which is what the access object expects instead of
  // the grid column.
  if (row >= 1 && !pAccess->IsFieldUpdatable((int)m_grid->GetColData(col))) *pCancel = TRUE;
}

void CDBViewEx::StartEdit(long row, long col, BOOL*) {
  // Holds off the timer refresh until AfterEdit clears it.
  m_bEditing = TRUE;
  if (m_varCellBackColor.vt == VT_I4) m_grid->SetCell(flexcpBackColor, row, col, row, col, m_varCellBackColor);
  if (m_varCellForeColor.vt == VT_I4) m_grid->SetCell(flexcpForeColor, row, col, row, col, m_varCellForeColor);
}

void CDBViewEx::ValidateEdit(long row, long col, BOOL* pCancel) {
  CDBAccess* pAccess = GetAccess();
  if (pAccess == NULL || m_grid == NULL) return;
  const int nField = (int)m_grid->GetColData(col);
  BSTR b = m_grid->GetEditText();
  const bool bEmpty = b == NULL || *b == 0;
  ::SysFreeString(b);
  const BOOL bNullable = (pAccess->GetColumnAttributesAt(nField) & adColNullable) != 0;
  // Empty text is refused for a field that does not allow nulls. Boolean columns are exempt.
  if (col >= 2 && bEmpty && !bNullable && m_grid->GetColDataType(col) != flexDTBoolean) {
    AfxMessageBox(IDS_DB_EMPTY_REFUSED, MB_OK | MB_ICONEXCLAMATION);
    m_bEditing = FALSE;
    *pCancel = TRUE;
    return;
  }
  // The view's own source finds the record by itself in SetData; otherwise the access object is
  // moved to the edited row.
  if (!m_bOwnDataSource) {
    VARIANT bm;
    if (m_grid->GetRowBookmark(row, &bm) == S_OK) pAccess->SetBookmark(bm, FALSE);
    ::VariantClear(&bm);
  }
}

void CDBViewEx::AfterEdit(long, long) { m_bEditing = FALSE; }

void CDBViewEx::KeyPressEdit(long, long, short* pKeyAscii) {
  // Turns a line feed, as Ctrl+Enter produces, into a carriage return.
  if (*pKeyAscii == 10) *pKeyAscii = 13;
}

void CDBViewEx::KeyDownEdit(long, long, short* pKeyCode, short shift) {
  // Bit 1 is the Shift key; zeroing the code makes the grid ignore Shift+Enter.
  if (*pKeyCode == VK_RETURN && (shift & 1)) *pKeyCode = 0;
}

void CDBViewEx::Error(long code, BOOL* pShowMessage) {
  *pShowMessage = FALSE;
  AfxMessageBox(code == 130 ? IDS_DB_TYPE_MISMATCH : IDS_DB_GRID_ERROR, MB_OK | MB_ICONEXCLAMATION);
}
