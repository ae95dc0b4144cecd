/*
 * Runs a label's merge over one of three record sources chosen by m_nMergeState: an outside
 * database (0), the add-in database file (1) or the add-in records held in memory (2). Navigation,
 * range tests and field text go to CDBMerge in states 0 and 1, while in state 2 they are answered
 * from m_addin, whose one index is the current record. AddAddinRecord fills that list;
 * ImportAddinRecords then opens the add-in database if needed, switches to state 1 and appends the
 * list to it. The window layer reaches the engine through two file-wide pointers, and the code
 * copes with either being null.
 */
#include "editor/database/DBMergeEx.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBCsvWriter.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/ui/PathUtil.h"

IMPLEMENT_SERIAL(CDBMergeEx, CDBMerge, 1)

namespace {

// Both pointers are borrowed and not deleted here; the setters hand back the previous value so
// that a caller can put it back.
PFN_DBFRAME_WINDOW s_pfnFrameWindow = NULL;
CDBFrameHost* s_pFrameHost = NULL;

// Column names of the add-in records.
const UINT kAddinColumnNames = 17819;
const UINT kAddinRegistration = 17730;
const UINT kAddinTable = 17818;
const UINT kAddinFileName = 17825;
// The grid control's Redraw property.
const DISPID kGridRedrawDispid = 31;

// Converts in two passes, the first only measuring. The length is passed explicitly, so n counts
// no terminator and ReleaseBuffer must be told n. Characters the ANSI code page lacks are replaced
// by a substitute.
CString WideToCString(const std::wstring& s) {
  if (s.empty()) return CString();
  int n = ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), (int)s.size(), NULL, 0, NULL, NULL);
  CString out;
  ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), (int)s.size(), out.GetBuffer(n), n, NULL, NULL);
  out.ReleaseBuffer(n);
  return out;
}

}  // namespace

PFN_DBFRAME_WINDOW SetDBFrameWindowResolver(PFN_DBFRAME_WINDOW pfn) {
  PFN_DBFRAME_WINDOW pOld = s_pfnFrameWindow;
  s_pfnFrameWindow = pfn;
  return pOld;
}

PFN_DBFRAME_WINDOW GetDBFrameWindowResolver() { return s_pfnFrameWindow; }

CDBFrameHost* SetDBFrameHost(CDBFrameHost* pHost) {
  CDBFrameHost* pOld = s_pFrameHost;
  s_pFrameHost = pHost;
  return pOld;
}

CDBFrameHost* GetDBFrameHost() { return s_pFrameHost; }

// ---------------------------------------------------------------------------
// CAddinRecordList

void CAddinRecordList::RemoveAll() {
  m_dates.clear();
  for (auto& t : m_texts) t.clear();
  MoveFirst();
}

// The index becomes 0 even for an empty list, so readers check it against GetCount before using
// it.
BOOL CAddinRecordList::MoveFirst() {
  m_nIndex = 0;
  return GetCount() > 0;
}

BOOL CAddinRecordList::MoveLast() {
  if (GetCount() == 0) return FALSE;
  m_nIndex = GetCount() - 1;
  return TRUE;
}

// A refused index leaves the current record where it was.
BOOL CAddinRecordList::MoveTo(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_nIndex = nIndex;
  return TRUE;
}

BOOL CAddinRecordList::MoveNext() {
  // With three records, index 2 stays at 2. Index 3, where ReadAndAdvance can leave the list, is
  // brought back to 2 as well.
  if (m_nIndex + 1 >= GetCount()) {
    MoveLast();
    return FALSE;
  }
  ++m_nIndex;
  return TRUE;
}

BOOL CAddinRecordList::MovePrev() {
  if (m_nIndex <= 0) {
    MoveFirst();
    return FALSE;
  }
  --m_nIndex;
  return TRUE;
}

std::wstring CAddinRecordList::GetText(int nColumn) const {
  if (nColumn < 1 || nColumn > 9 || m_nIndex < 0 || m_nIndex >= GetCount()) return std::wstring();
  // Columns count from 1 and the arrays from 0, so column 1 is m_texts[0].
  return m_texts[nColumn - 1][(size_t)m_nIndex];
}

DATE CAddinRecordList::GetDate() const {
  return m_nIndex >= 0 && m_nIndex < GetCount() ? m_dates[(size_t)m_nIndex] : 0.0;
}

void CAddinRecordList::AppendRecord(DATE date, const std::wstring& t1, const std::wstring& t2, const std::wstring& t3,
                                    const std::vector<std::wstring>& more) {
  // The date and all nine text vectors grow together. GetCount looks at the first text vector
  // alone, so a record missing from another vector would be read out of bounds.
  m_dates.push_back(date);
  m_texts[0].push_back(t1);
  m_texts[1].push_back(t2);
  m_texts[2].push_back(t3);
  // Two entries in more fill texts 4 and 5 and leave 6 to 9 empty; entries after the sixth are
  // dropped.
  for (size_t i = 0; i < 6; ++i) m_texts[3 + i].push_back(i < more.size() ? more[i] : std::wstring());
}

BOOL CAddinRecordList::ReadAndAdvance(DATE& date, std::wstring& t1, std::wstring& t2, std::wstring& t3,
                                      std::vector<std::wstring>& more) {
  more.clear();
  if (m_nIndex < 0 || m_nIndex >= GetCount()) return FALSE;
  size_t i = (size_t)m_nIndex;
  date = m_dates[i];
  t1 = m_texts[0][i];
  t2 = m_texts[1][i];
  t3 = m_texts[2][i];
  for (int c = 3; c < 9; ++c) more.push_back(m_texts[c][i]);
  // Unlike MoveNext this steps past the last record, which is what ends a reading loop: with three
  // records the fourth call finds index 3 and answers FALSE.
  ++m_nIndex;
  return TRUE;
}

void GetAddinColumnNames(CStringArray& aNames) {
  CString strList;
  strList.LoadString(kAddinColumnNames);
  aNames.RemoveAll();
  // Ten entries are added however many the string holds, so an array index is also a column
  // number. Names are not trimmed; a blank after a comma would belong to the name.
  for (int i = 0; i < 10; ++i) {
    CString strName;
    AfxExtractSubString(strName, strList, i, ',');
    aNames.Add(strName);
  }
}

int GetAddinColumnType(int nColumn) { return nColumn == 0 ? 7 : 203; }

// ---------------------------------------------------------------------------
// CDBMergeEx

CDBMergeEx::CDBMergeEx() : m_nMergeState(0) {}

CDBMergeEx::~CDBMergeEx() { m_addin.RemoveAll(); }

// The date and nine texts make ten columns in states 1 and 2 alike; the work columns of the add-in
// table are not counted.
int CDBMergeEx::GetColumnCount() { return m_nMergeState >= 1 ? 10 : CDBMerge::GetColumnCount(); }

CString CDBMergeEx::GetColumnName(int nIndex) {
  if (m_nMergeState == 2) {
    CStringArray aNames;
    GetAddinColumnNames(aNames);
    return nIndex >= 0 && nIndex < aNames.GetSize() ? aNames[nIndex] : CString();
  }
  // The add-in database's last two fields are its work columns.
  if (m_nMergeState == 1 && Access() != NULL && nIndex >= Access()->GetFieldCount() - 2) return CString();
  // In state 1 this is reached for the fields before the work columns: of 12 fields, indexes 0 to
  // 9 get a name and 10 and 11 an empty one.
  return CDBMerge::GetColumnName(nIndex);
}

int CDBMergeEx::GetColumnType(LPCTSTR lpszName) {
  if (m_pDBDoc == NULL) return 0;
  if (m_nMergeState >= 2) return 202;
  return CDBMerge::GetColumnType(lpszName);
}

BOOL CDBMergeEx::HasColumn(LPCTSTR lpszName) {
  if (m_nMergeState != 2) return CDBMerge::HasColumn(lpszName);
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  for (INT_PTR i = 0; i < aNames.GetSize(); ++i)
    if (lpszName != NULL && aNames[i] == lpszName) return TRUE;
  return FALSE;
}

// Bookmarks belong to a database record set; the list in memory has none to offer.
BOOL CDBMergeEx::GoToBookmark(const VARIANT& bookmark) {
  return m_nMergeState >= 2 ? FALSE : CDBMerge::GoToBookmark(bookmark);
}

BOOL CDBMergeEx::GetBookmark(COleVariant& bookmark) {
  return m_nMergeState >= 2 ? FALSE : CDBMerge::GetBookmark(bookmark);
}

int CDBMergeEx::GetCurrentPosition() {
  // The list index starts at 0 and positions at 1, so index 4 is position 5.
  return m_nMergeState >= 2 ? m_addin.GetIndex() + 1 : CDBMerge::GetCurrentPosition();
}

int CDBMergeEx::GetRecordCount() { return m_nMergeState >= 2 ? m_addin.GetCount() : CDBMerge::GetRecordCount(); }

BOOL CDBMergeEx::SetMergeRange(const MERGE_RANGE* pRange) {
  if (m_nMergeState != 2) return CDBMerge::SetMergeRange(pRange);
  if (pRange == NULL || pRange->mode < 0 || pRange->mode > 3) return FALSE;
  CDBGridRows* pGrid = NULL;
  // Mode 0 selects records by the grid's check boxes, which StepAddin reads, so it is refused
  // without a grid. In the other modes pGrid stays null.
  if (pRange->mode == 0 && (m_pDBDoc == NULL || (pGrid = GetGridView()) == NULL)) return FALSE;
  m_addin.MoveFirst();
  ApplyRangeBounds(pRange, pGrid, m_addin.GetCount());
  return TRUE;
}

int CDBMergeEx::GetRangeCount(const MERGE_RANGE* pRange) {
  // The base counts with GetRecordCount, which answers the add-in count in
  // state 2.
  return CDBMerge::GetRangeCount(pRange);
}

void CDBMergeEx::ResetMergeRange() {
  // In state 2 a range is walked on the list itself, so there is no merge cursor to close.
  if (m_nMergeState <= 1 && Access() != NULL) Access()->CloseMergeCursor();
  m_bRangeActive = FALSE;
  m_nRangeMode = m_nRangeFirst = m_nRangeLast = 0;
}

BOOL CDBMergeEx::IsBeforeRange() {
  // In state 2 the range bounds are 0-based list indexes, the same base that MoveFirst and
  // MoveLast pass to MoveTo.
  if (m_nMergeState >= 2 && m_bRangeActive) return m_addin.GetIndex() < m_nRangeFirst;
  return CDBMerge::IsBeforeRange();
}

BOOL CDBMergeEx::IsAfterRange() {
  if (m_nMergeState >= 2 && m_bRangeActive) return m_addin.GetIndex() > m_nRangeLast;
  return CDBMerge::IsAfterRange();
}

BOOL CDBMergeEx::AttachChildFrame(CChildFrame* pFrame) {
  if (pFrame == NULL) return FALSE;
  if (s_pFrameHost == NULL) return CDBMerge::AttachChildFrame(pFrame);
  // The frame is kept before the checks that can fail, so NotifyRecordMoved can reach it whatever
  // the result.
  m_pChildFrame = pFrame;
  if (m_pDBDoc == NULL) return FALSE;
  if (!s_pFrameHost->AttachDatabaseViews(pFrame, m_pDBDoc)) {
    // No pane to show the records in: they still merge and print.
    CDBMerge::AttachChildFrame(pFrame);
    return FALSE;
  }
  if (HasRecords()) {
    CDBMerge::AttachChildFrame(pFrame);
    s_pFrameHost->PostToPropertyDock(1151, 0x8000, 1);
    return TRUE;
  }
  // The pane shows views of the document, so it is taken away while the document is still linked.
  s_pFrameHost->RemoveDatabasePane(pFrame);
  SetDBDoc(NULL);
  return FALSE;
}

void CDBMergeEx::NotifyRecordMoved() {
  HWND hFrame = m_pChildFrame != NULL && s_pfnFrameWindow != NULL ? s_pfnFrameWindow(m_pChildFrame) : NULL;
  // Posted rather than sent: the move returns before the frame reacts. The message carries the
  // bare document pointer, which is null when no document is linked.
  if (hFrame != NULL) ::PostMessage(hFrame, WM_WX_DBDOCCHANGED, 0, (LPARAM)m_pDBDoc);
}

BOOL CDBMergeEx::MoveFirst() {
  if (m_nMergeState != 2) return CDBMerge::MoveFirst();
  BOOL bOk = m_bRangeActive ? m_addin.MoveTo(m_nRangeFirst) : m_addin.MoveFirst();
  // The frame is told even when the move was refused.
  NotifyRecordMoved();
  return bOk;
}

BOOL CDBMergeEx::MoveLast() {
  if (m_nMergeState != 2) return CDBMerge::MoveLast();
  BOOL bOk = m_bRangeActive ? m_addin.MoveTo(m_nRangeLast) : m_addin.MoveLast();
  NotifyRecordMoved();
  return bOk;
}

// Moves one record forward (positive nDirection) or back. Within a range it stays inside the
// bounds, and in mode 0 it passes over unchecked rows.
BOOL CDBMergeEx::StepAddin(int nDirection) {
  if (!m_bRangeActive) {
    BOOL bOk = nDirection > 0 ? m_addin.MoveNext() : m_addin.MovePrev();
    NotifyRecordMoved();
    return bOk;
  }
  int i = m_addin.GetIndex();
  // At the bound nothing moves and nothing is posted. The index then still lies inside the range,
  // so a loop over the records has to end on this FALSE, not on IsAfterRange.
  if (nDirection > 0 ? i >= m_nRangeLast : i <= m_nRangeFirst) return FALSE;
  CDBGridRows* pGrid = NULL;
  if (m_nRangeMode == 0 && (pGrid = GetGridView()) == NULL) return FALSE;
  BOOL bOk = FALSE;
  for (;;) {
    if (!(nDirection > 0 ? m_addin.MoveNext() : m_addin.MovePrev())) break;
    i = m_addin.GetIndex();
    // Grid rows count from 1, hence i + 1. In mode 0 with bounds 0 to 4 and rows 1 and 4 checked,
    // a step forward from index 0 passes 1 and 2 and stops at 3.
    if (m_nRangeMode != 0 || pGrid->IsRowChecked(i + 1)) {
      bOk = TRUE;
      break;
    }
    // With no checked row left the list rests on the bound and the answer is FALSE. The index has
    // changed by then, so the frame is still told.
    if (nDirection > 0 ? i >= m_nRangeLast : i <= m_nRangeFirst) break;
  }
  NotifyRecordMoved();
  return bOk;
}

BOOL CDBMergeEx::MoveNext() { return m_nMergeState != 2 ? CDBMerge::MoveNext() : StepAddin(1); }

BOOL CDBMergeEx::MovePrev() { return m_nMergeState != 2 ? CDBMerge::MovePrev() : StepAddin(-1); }

BOOL CDBMergeEx::GoToRecord(int nPosition) {
  // Neither the range nor the check boxes are consulted here, and in state 2 the frame is not told
  // of the move.
  if (m_nMergeState >= 2) return m_addin.MoveTo(nPosition);
  return MoveToRecord(nPosition);
}

CString CDBMergeEx::GetAddinFieldText(const CDBFieldItem* pItem) {
  if (pItem == NULL || m_addin.GetCount() == 0) return CString();
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  CString strName = pItem->GetDisplayName();
  // Columns are matched by exact, case-sensitive name. The date column can match at index 0, but
  // GetText gives no text for it.
  for (INT_PTR i = 0; i < aNames.GetSize(); ++i)
    if (aNames[i] == strName) return WideToCString(m_addin.GetText((int)i));
  return CString();
}

CString CDBMergeEx::ColumnValueText(int nColumn, int nRaw) {
  if (m_nMergeState != 2) return CDBMerge::ColumnValueText(nColumn, nRaw);
  return nColumn >= 1 ? WideToCString(m_addin.GetText(nColumn)) : CString();
}

CString CDBMergeEx::SubstituteText(LPCTSTR lpszExpression, int nRaw) {
  if (m_nMergeState != 2) return CDBMerge::SubstituteText(lpszExpression, nRaw);
  // A record outside the active range yields no text.
  if (lpszExpression == NULL || *lpszExpression == '\0' || IsBeforeRange() || IsAfterRange()) return CString();
  return ExpandExpression(lpszExpression, nRaw, 10);
}

CString CDBMergeEx::GetFieldText(const CDBFieldItem* pItem, int nRaw, BOOL bTrim) {
  if (m_nMergeState != 2) return CDBMerge::GetFieldText(pItem, nRaw, bTrim);
  if (pItem == NULL) return CString();
  // The base's 1-based record number is kept in step with the list before fields are substituted.
  if (m_addin.GetIndex() >= 0) m_nCurrentRecord = m_addin.GetIndex() + 1;
  // Items that are not plain columns are expanded by the base; bTrim acts on this path only.
  if (pItem->m_nKind != DBFIELD_COLUMN) {
    CString s = SubstituteFields(pItem, nRaw);
    if (bTrim) {
      s.TrimLeft();
      s.TrimRight();
    }
    return s;
  }
  return pItem->m_strName.IsEmpty() ? CString() : GetAddinFieldText(pItem);
}

COleVariant CDBMergeEx::GetFieldVariant(const CDBFieldItem* pItem) {
  return m_nMergeState <= 1 ? GetFieldValue(pItem) : COleVariant();
}

BOOL CDBMergeEx::ExportCsv(LPCTSTR lpszPath) {
  CDBGridRows* pGrid = GetGridView();
  if (pGrid != NULL) {
    pGrid->ExportColumnsToCsv(lpszPath, TRUE);
    return TRUE;
  }
  if (m_pDBDoc == NULL) return FALSE;
  // Without a grid the writer takes the records through the engine, so a label without a pane can
  // still be exported.
  CDBCsvWriter writer(this, m_pDBDoc);
  return writer.WriteCsvFromMergeEx(lpszPath, m_nMergeState > 0);
}

BOOL CDBMergeEx::ExportTableCsv(LPCTSTR lpszPath) {
  CDBGridRows* pGrid = GetGridView();
  return pGrid != NULL && pGrid->ExportColumnsToCsv(lpszPath, FALSE);
}

CDBFieldItem* CDBMergeEx::FindOrAddFieldItem(const CDBFieldItem* pItem) {
  CDBFieldSet* pSet = GetCurrentFieldSet();
  return pItem != NULL && pSet != NULL ? pSet->AddOrFind(pItem, FALSE) : NULL;
}

BOOL CDBMergeEx::SetMergeStateAndRebind(CDBDoc* pDoc, int nState) {
  if (pDoc == NULL) return FALSE;
  // Set after the null test, so a refused call leaves the state as it was.
  m_nMergeState = nState;
  return RebindFromDocument(pDoc);
}

CDBDoc* CDBMergeEx::ClearAddinRecords() {
  m_addin.RemoveAll();
  return m_pDBDoc;
}

BOOL CDBMergeEx::AddAddinRecord(DATE date, const std::wstring& t1, const std::wstring& t2, const std::wstring& t3,
                                const std::vector<std::wstring>& more) {
  m_addin.AppendRecord(date, t1, t2, t3, more);
  return TRUE;
}

CString GetAddinDataPath() {
  CString strRegist, strEntry;
  strRegist.LoadString(kAddinRegistration);
  AfxExtractSubString(strEntry, strRegist, 1, ';');
  // The first seven characters are skipped and the rest read as hexadecimal up to the first other
  // character: 1F after them gives 31. An entry of seven characters or fewer gives 0.
  DWORD dwNumber = strEntry.GetLength() > 7 ? ::strtoul((LPCSTR)strEntry + 7, NULL, 16) : 0;
  CString strFormat, strName;
  strFormat.LoadString(kAddinFileName);
  // Without a format there is no file name, and the empty path is returned instead of a bare
  // folder.
  if (strFormat.IsEmpty()) return CString();
  strName.Format(strFormat, (unsigned)dwNumber);
  return GetAppDataFolder(strName, NULL);
}

CString GetAddinTableName() {
  CString s;
  s.LoadString(kAddinTable);
  return s;
}

std::wstring GetAddinTableNameW() {
  CString s = GetAddinTableName();
  // An empty name makes the measuring call answer 0, which leads to an empty result without a
  // second call.
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
  std::wstring w((size_t)(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), &w[0], n);
  return w;
}

// Puts the records in the list into the add-in database; TRUE also when there are none. The list
// is not emptied, and the next import starts again at its first record, so ClearAddinRecords
// belongs between two batches.
BOOL CDBMergeEx::ImportAddinRecords() {
  if (HasRecords()) {
    // A normal database is linked: nothing is taken into it.
    if (m_nMergeState == 0) return FALSE;
  } else {
    // The add-in database is prepared: its work table becomes the bound
    // table and the file in the application-data folder is opened (made by
    // the database document when it is missing).
    m_strTable = GetAddinTableName();
    if (!OpenMergeSource(GetAddinDataPath(), 1)) return FALSE;
  }
  // From here on records are read from the database, even if the engine was in state 2 before.
  m_nMergeState = 1;
  if (m_addin.GetCount() == 0) return TRUE;
  // The grid does not paint while the records go in (its Redraw property,
  // dispatch id 31: 0 off, 2 on and buffered).
  CDBGridRows* pGrid = GetGridView();
  SetGridRedraw(pGrid, 0);
  try {
    AppendAddinRecords();
  } catch (CException* e) {
    // The records taken so far stay; the import counts as done.
    e->Delete();
  } catch (const CWxDbError&) {
  }
  // Both handlers end the exception and fall through to this call; otherwise the grid would stay
  // without painting.
  SetGridRedraw(pGrid, 2);
  return TRUE;
}

void CDBMergeEx::SetGridRedraw(CDBGridRows* pGrid, long nMode) {
  if (pGrid == NULL) return;
  COleVariant value(nMode);
  pGrid->SetGridProperty(kGridRedrawDispid, value);
}

void CDBMergeEx::AppendAddinRecords() {
  CDBAccess* pAccess = Access();
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  int nFields = (int)aNames.GetSize();
  COleSafeArray fields;
  fields.CreateOneDim(VT_VARIANT, (DWORD)nFields);
  // The fields are given by ordinal, 0 to 9, so the table's columns must stand in the order date,
  // then texts 1 to 9. The names serve here only for their count.
  for (long i = 0; i < nFields; ++i) {
    COleVariant v((long)i);
    fields.PutElement(&i, &v);
  }
  // ReadAndAdvance starts at the current record, so the list is rewound first. After the loop the
  // index lies one past the last record.
  m_addin.MoveFirst();
  DATE date = 0;
  std::wstring t1, t2, t3;
  std::vector<std::wstring> more;
  while (m_addin.ReadAndAdvance(date, t1, t2, t3, more)) {
    COleSafeArray values;
    values.CreateOneDim(VT_VARIANT, (DWORD)nFields);
    for (long i = 0; i < nFields; ++i) {
      COleVariant v;
      if (i == 0) {
        v = COleVariant(date, VT_DATE);
      } else {
        // Static so that the reference s has something lasting to bind to when more is too short.
        // Column 4 takes more[0] and column 9 more[5].
        static const std::wstring kNone;
        const std::wstring& s = i == 1                          ? t1
                                : i == 2                        ? t2
                                : i == 3                        ? t3
                                : (size_t)(i - 4) < more.size() ? more[(size_t)(i - 4)]
                                                                : kNone;
        // The variant takes ownership of the string and frees it at the end of the pass;
        // PutElement stores a copy. An empty text still becomes an allocated, empty string rather
        // than a null one.
        v.vt = VT_BSTR;
        v.bstrVal = ::SysAllocStringLen(s.data(), (UINT)s.size());
      }
      values.PutElement(&i, &v);
    }
    pAccess->AddNew(fields, values);
  }
  // The set is re-read once, after the loop. An exception from AddNew skips this and the steps
  // below it.
  pAccess->Requery();
  pAccess->MarkAllTemporary();
  m_pDBDoc->ClearUndo();
  m_pDBDoc->NotifyOtherEditors(1);
}

BOOL CDBMergeEx::Requery() {
  CDBDocEx* pDocEx = DYNAMIC_DOWNCAST(CDBDocEx, m_pDBDoc);
  // A missing document or one of another class gives null from the downcast and goes to the base
  // as well.
  if (pDocEx == NULL || !pDocEx->IsWorkTable()) return CDBMerge::Requery();
  // The add-in database may have gained records from another editor: the
  // cache is refreshed and the current record kept, or the nearest end.
  // The grid keeps its row heights, and its check boxes by the records'
  // [INDEX] values, across the new reading.
  CDBGridRows* pGrid = GetGridView();
  if (pGrid != NULL) pGrid->KeepRowsForReread();
  CDBAccess* pAccess = Access();
  // Read before the refresh, which can lose the current record.
  int nPosition = pAccess->GetAbsolutePosition();
  pAccess->RefreshCache();
  pAccess->Requery();
  int nCount = pAccess->GetRecordCount();
  // Position 8 of now 5 records goes to the last, 8 of 12 stays at 8, and a position below 1,
  // meaning no current record, goes to the first.
  if (nPosition > nCount)
    pAccess->MoveLast();
  else if (nPosition < 1)
    pAccess->MoveFirst();
  else
    pAccess->MoveTo(nPosition);
  if (pGrid != NULL) pGrid->RefreshRows();
  return TRUE;
}
