// The access object's records: state queries, moves, bookmarks, field
// information, values, adding records, the merge cursor, the record numbers
// in view order and sorting. Reading operations are silent; moving,
// writing, adding and sorting report the layer's error.
#include <stdlib.h>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// A VARIANT cleared when it goes out of scope.
struct CAutoVariant {
  VARIANT v;
  CAutoVariant() { ::VariantInit(&v); }
  ~CAutoVariant() { ::VariantClear(&v); }
  // A copy would hold the same string or object pointer, and both destructors would release it.
  CAutoVariant(const CAutoVariant&) = delete;
  CAutoVariant& operator=(const CAutoVariant&) = delete;
};

// Runs an operation that reports an error of the layer (ReportComError)
// and answers FALSE for it.
template <class F>
BOOL Reported(CDBAccess* pAccess, F operation) {
  try {
    // A FALSE from the operation itself passes through without a report; only a layer error is
    // reported.
    return operation();
  } catch (const CWxDbError& e) {
    pAccess->ReportComError(e);
    return FALSE;
  }
}

// Runs a silent query: an error of the layer reads as the fallback.
template <class T, class F>
T Quietly(T fallback, F query) {
  try {
    return query();
  } catch (const CWxDbError&) {
    // The caller cannot tell an error from a real answer equal to the fallback, so each fallback
    // is chosen to be harmless: -1 for counts and positions, FALSE for states.
    return fallback;
  }
}

}  // namespace

// A closing bracket inside the name is doubled so that it does not end the name: a]b becomes
// [a]]b].
std::wstring BracketName(const std::wstring& name) {
  std::wstring out = L"[";
  for (wchar_t c : name) {
    out += c;
    if (c == L']') out += L']';
  }
  return out + L"]";
}

// Quotes inside the text are doubled: O'Brien becomes 'O''Brien'.
std::wstring QuoteSqlText(const std::wstring& text) {
  std::wstring out = L"'";
  for (wchar_t c : text) {
    out += c;
    if (c == L'\'') out += L'\'';
  }
  return out + L"'";
}

// The document's conversion is preferred so that its rules apply; without a document the general
// one is used. The text is taken by length, and the BSTR is freed here.
std::wstring CDBAccess::Wide(const CString& s) {
  BSTR b = m_pDoc ? m_pDoc->AnsiToBstr(s) : AnsiToWide(s);
  std::wstring out = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
  ::SysFreeString(b);
  return out;
}

CString CDBAccess::Ansi(const std::wstring& s) {
  LPSTR p = m_pDoc ? m_pDoc->BstrToAnsi(s.c_str(), (int)s.size()) : WideToAnsi(s.c_str(), (int)s.size());
  // The result is read up to its first zero byte, unlike in Wide, and a null result becomes an
  // empty string. The buffer is released with free(), not delete.
  CString out(p ? p : "");
  free(p);
  return out;
}

BOOL CDBAccess::IsWritable() {
  // The mode is a set of bits: read/write is 3, and 3 & 2 leaves the write bit. No connection or
  // an error reads as not writable.
  return Quietly<BOOL>(FALSE, [&] { return (BOOL)(m_pConnection && (m_pConnection.GetMode() & adModeWrite) != 0); });
}

// Lets layer errors through, as FilteredClone does; OpenMergeCursor and GetIndexList catch them.
std::wstring CDBAccess::MainFilter() { return m_pRecordset.GetFilter(); }

// The layer's clones start without the source's filter and sort: both are
// copied so that the clone sees the same records in the same order (a set
// sorted in memory keeps its order in the merge cursor and the index list).
CWxRecordset CDBAccess::FilteredClone(long nLock) {
  CWxRecordset clone = m_pRecordset.Clone(nLock);
  std::wstring filter = MainFilter();
  if (!filter.empty()) clone.SetFilter(filter);
  std::wstring sort = m_pRecordset.GetSort();
  if (!sort.empty()) clone.SetSort(sort);
  return clone;
}

// ---------------------------------------------------------------------------
// State queries (silent)

int CDBAccess::GetRecordCount() {
  return Quietly<int>(-1, [&] { return m_pRecordset ? (int)m_pRecordset.GetRecordCount() : -1; });
}

BOOL CDBAccess::IsBOF() {
  // FALSE also stands for no set and for an error, so it does not prove that there is a current
  // record. CurrentInMain is the test for that.
  return Quietly<BOOL>(FALSE, [&] { return (BOOL)(m_pRecordset && m_pRecordset.IsBOF()); });
}

BOOL CDBAccess::IsEOF() {
  return Quietly<BOOL>(FALSE, [&] { return (BOOL)(m_pRecordset && m_pRecordset.IsEOF()); });
}

int CDBAccess::GetAbsolutePosition() {
  // MoveTo relies on the negative answer to notice a missing set.
  return Quietly<int>(-1, [&] { return m_pRecordset ? (int)m_pRecordset.GetAbsolutePosition() : -1; });
}

BOOL CDBAccess::IsMergeCursorBOF() {
  return Quietly<BOOL>(FALSE, [&] { return (BOOL)(m_pMergeCursor && m_pMergeCursor.IsBOF()); });
}

BOOL CDBAccess::IsMergeCursorEOF() {
  return Quietly<BOOL>(FALSE, [&] { return (BOOL)(m_pMergeCursor && m_pMergeCursor.IsEOF()); });
}

int CDBAccess::GetMergeCursorPosition() {
  return Quietly<int>(-1, [&] { return m_pMergeCursor ? (int)m_pMergeCursor.GetAbsolutePosition() : -1; });
}

int CDBAccess::GetFieldCount() {
  return Quietly<int>(-1, [&] { return m_pRecordset ? (int)m_pRecordset.GetFieldCount() : -1; });
}

CString CDBAccess::GetFieldName(int nField) {
  if (!m_pRecordset) return CString();
  try {
    return Ansi(m_pRecordset.GetFieldName(nField));
  } catch (const CWxDbError&) {
    return CString();
  }
}

// The silent counterpart of GetFieldType: an unknown name gives -1 without a message.
int CDBAccess::GetFieldTypeByName(const CString& strName) {
  if (!m_pRecordset) return -1;
  try {
    return (int)m_pRecordset.GetFieldType(m_pRecordset.FieldIndex(Wide(strName)));
  } catch (const CWxDbError&) {
    return -1;
  }
}

int CDBAccess::GetFieldDefinedSize(int nField) {
  if (!m_bRecordsetOpen || !m_pRecordset) return 0;
  try {
    return (int)m_pRecordset.GetFieldDefinedSize(nField);
  } catch (const CWxDbError&) {
    return 0;
  }
}

BOOL CDBAccess::GetBookmark(COleVariant& varOut, BOOL bFromMergeCursor) {
  CWxRecordset& rs = bFromMergeCursor ? m_pMergeCursor : m_pRecordset;
  if (!rs) return FALSE;
  try {
    CAutoVariant bm;
    rs.GetBookmarkVariant(&bm.v);
    // Copied because bm is cleared on leaving the block. On failure varOut keeps its former value.
    varOut = COleVariant(bm.v);
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

BOOL CDBAccess::IsCurrentRecordDeleted() {
  if (!CurrentInMain()) return FALSE;
  try {
    CAutoVariant v;
    // The value itself is thrown away; the read only provokes the error that marks a deleted row.
    // Other errors answer FALSE.
    m_pRecordset.GetValue(0, &v.v);
    return FALSE;
  } catch (const CWxDbError& e) {
    return e.Error() == DB_E_DELETEDROW;
  }
}

BOOL CDBAccess::CurrentInMain() {
  return Quietly<BOOL>(FALSE, [&] {
    // An empty set is at both ends, so testing both also rules that out. Field reads and writes on
    // the main set pass through this test.
    return (BOOL)(m_bRecordsetOpen && m_bConnected && m_pRecordset && !m_pRecordset.IsBOF() && !m_pRecordset.IsEOF());
  });
}

BOOL CDBAccess::CurrentInMergeCursor() {
  return Quietly<BOOL>(FALSE, [&] {
    return (BOOL)(m_bConnected && m_pMergeCursor && !m_pMergeCursor.IsBOF() && !m_pMergeCursor.IsEOF());
  });
}

// ---------------------------------------------------------------------------
// Field information (reports)

int CDBAccess::GetFieldType(int nField) {
  if (!m_pRecordset) return -1;
  try {
    return (int)m_pRecordset.GetFieldType(nField);
  } catch (const CWxDbError& e) {
    ReportComError(e);
    return -1;
  }
}

void CDBAccess::GetFieldInfo(int nField, DBFIELD_INFO& info) {
  if (!m_pRecordset) return;
  try {
    // The members are filled one after the other; after an error the later ones keep what the
    // caller had in them.
    info.name = Ansi(m_pRecordset.GetFieldName(nField));
    info.type = (short)m_pRecordset.GetFieldType(nField);
    info.attributes = (int)m_pRecordset.GetFieldAttributes(nField);
    info.ordinal = (short)nField;
    info.definedSize = (int)m_pRecordset.GetFieldDefinedSize(nField);
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
}

// ---------------------------------------------------------------------------
// Bookmarks and moves (report)

BOOL CDBAccess::SetBookmark(const VARIANT& varBookmark, BOOL bToMergeCursor) {
  // An empty or null bookmark stands for no saved place and is refused without a report.
  if (varBookmark.vt == VT_EMPTY || varBookmark.vt == VT_NULL) return FALSE;
  CWxRecordset& rs = bToMergeCursor ? m_pMergeCursor : m_pRecordset;
  if (!rs) return FALSE;
  return Reported(this, [&]() -> BOOL {
    rs.SetBookmarkVariant(varBookmark);
    return TRUE;
  });
}

BOOL CDBAccess::MoveFirst() {
  if (!m_pRecordset) return FALSE;
  return Reported(this, [&]() -> BOOL {
    // No move is tried at the beginning, where an empty set also stands. TRUE therefore means that
    // no error occurred, not that there is a current record.
    if (!m_pRecordset.IsBOF()) m_pRecordset.MoveFirst();
    return TRUE;
  });
}

BOOL CDBAccess::MoveLast() {
  if (!m_pRecordset) return FALSE;
  return Reported(this, [&]() -> BOOL {
    if (!m_pRecordset.IsEOF()) m_pRecordset.MoveLast();
    return TRUE;
  });
}

BOOL CDBAccess::MoveNext() {
  if (!m_pRecordset) return FALSE;
  return Reported(this, [&]() -> BOOL {
    if (!m_pRecordset.IsEOF()) m_pRecordset.MoveNext();
    // Unlike MoveFirst and MoveLast, the answer tells whether a record was reached. Stepping past
    // the last record gives FALSE without a report.
    return !m_pRecordset.IsEOF();
  });
}

BOOL CDBAccess::MovePrevious() {
  if (!m_pRecordset) return FALSE;
  return Reported(this, [&]() -> BOOL {
    if (!m_pRecordset.IsBOF()) m_pRecordset.MovePrevious();
    return !m_pRecordset.IsBOF();
  });
}

BOOL CDBAccess::MoveTo(int nPosition) {
  int p = GetAbsolutePosition();
  if (p < 0) return FALSE;
  return Reported(this, [&]() -> BOOL {
    // The layer moves by distance: from position 3, a target of 10 moves by 7 and a target of 1 by
    // -2. The target is not checked against the record count.
    m_pRecordset.Move((long)nPosition - p);
    return TRUE;
  });
}

// ---------------------------------------------------------------------------
// The merge cursor

BOOL CDBAccess::OpenMergeCursor(BOOL bReadOnly) {
  if (!m_bRecordsetOpen || !m_pRecordset) return FALSE;
  try {
    if (m_bMergeCursorOpen && m_pMergeCursor) m_pMergeCursor.Close();
    // Cleared before cloning and set again only after the first move has succeeded, so a failure
    // at any step leaves the cursor marked as closed.
    m_bMergeCursorOpen = 0;
    m_pMergeCursor = FilteredClone(bReadOnly ? adLockReadOnly : adLockUnspecified);
    m_pMergeCursor.MoveFirst();
    m_bMergeCursorOpen = 1;
    return TRUE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    m_bMergeCursorOpen = 0;
    return FALSE;
  }
}

BOOL CDBAccess::CloseMergeCursor() {
  try {
    if (m_pMergeCursor && m_pMergeCursor.GetState() == adStateOpen) m_pMergeCursor.Close();
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
  // Cleared even after a reported error. From then on GetFieldValue reads the main set, also when
  // asked for the merge cursor.
  m_bMergeCursorOpen = 0;
  return TRUE;
}

// On the source's last record this answers TRUE without moving; the merge
// engine stops after the range's record count.
BOOL CDBAccess::MergeCursorNext() {
  if (!m_bMergeCursorOpen || !m_pMergeCursor) return FALSE;
  return Reported(this, [&]() -> BOOL {
    // The count comes from the main set. With 5 records, position 4 moves on to 5; at 5 the test 5
    // < 5 fails and the cursor stays.
    if (m_pMergeCursor.GetAbsolutePosition() < m_pRecordset.GetRecordCount() && !m_pMergeCursor.IsEOF())
      m_pMergeCursor.MoveNext();
    return TRUE;
  });
}

BOOL CDBAccess::MergeCursorPrevious() {
  if (!m_bMergeCursorOpen || !m_pMergeCursor) return FALSE;
  return Reported(this, [&]() -> BOOL {
    // Positions start at 1, so on the first record the cursor stays and the answer is still TRUE.
    if (m_pMergeCursor.GetAbsolutePosition() > 1 && !m_pMergeCursor.IsBOF()) m_pMergeCursor.MovePrevious();
    return TRUE;
  });
}

BOOL CDBAccess::MergeCursorMoveTo(int nPosition) {
  int p = GetMergeCursorPosition();
  if (p < 0) return FALSE;
  return Reported(this, [&]() -> BOOL {
    m_pMergeCursor.Move((long)nPosition - p);
    return TRUE;
  });
}

// ---------------------------------------------------------------------------
// Values

BOOL CDBAccess::GetFieldValue(int nField, VARIANT* pValue, BOOL bFromMergeCursor) {
  if (!pValue) return FALSE;
  ::VariantClear(pValue);
  CWxRecordset* pSet = NULL;
  // Without an open merge cursor the request falls back to the main set. With one, a cursor that
  // stands on no record fails and does not fall back.
  if (bFromMergeCursor && m_bMergeCursorOpen) {
    if (!CurrentInMergeCursor()) return FALSE;
    pSet = &m_pMergeCursor;
  } else {
    if (!CurrentInMain()) return FALSE;
    pSet = &m_pRecordset;
  }
  try {
    pSet->GetValue(nField, pValue);
    return TRUE;
  } catch (const CWxDbError&) {
    ::VariantClear(pValue);
    return FALSE;
  }
}

BOOL CDBAccess::GetFieldValue(const std::wstring& name, VARIANT* pValue, BOOL bFromMergeCursor) {
  if (!pValue) return FALSE;
  ::VariantClear(pValue);
  // The same choice of set as in the overload by number, so that the index is looked up in the set
  // it is then used on.
  CWxRecordset& rs = bFromMergeCursor && m_bMergeCursorOpen ? m_pMergeCursor : m_pRecordset;
  if (!rs) return FALSE;
  long n = -1;
  try {
    n = rs.FieldIndex(name);
  } catch (const CWxDbError&) {
    return FALSE;
  }
  return GetFieldValue((int)n, pValue, bFromMergeCursor);
}

BOOL CDBAccess::GetFieldValue(const CString& strName, VARIANT* pValue, BOOL bFromMergeCursor) {
  return GetFieldValue(Wide(strName), pValue, bFromMergeCursor);
}

BOOL CDBAccess::SetFieldValue(int nField, const VARIANT& value, BOOL bToMergeCursor) {
  CWxRecordset* pSet = NULL;
  // No fallback here: a write meant for the merge cursor is refused when that has no current
  // record, and does not go to the main set.
  if (bToMergeCursor) {
    if (!CurrentInMergeCursor()) return FALSE;
    pSet = &m_pMergeCursor;
  } else {
    if (!CurrentInMain()) return FALSE;
    pSet = &m_pRecordset;
  }
  try {
    pSet->SetValue(nField, value);
    pSet->Update();
    return TRUE;
  } catch (const CWxDbError& e) {
    ReportComError(e);
    // Errors while cancelling are dropped, since the one that caused it has been reported.
    try {
      // The pending change may sit in the target the value went to.
      pSet->CancelUpdate();
      if (pSet != &m_pRecordset) m_pRecordset.CancelUpdate();
    } catch (const CWxDbError&) {
    }
    return FALSE;
  }
}

namespace {

// AddNew in both forms: one transaction around the new record.
template <class F>
BOOL AddInTransaction(CDBAccess* pAccess, F addNew) {
  try {
    pAccess->m_pConnection.BeginTrans();
  } catch (const CWxDbError& e) {
    pAccess->ReportComError(e);
    return FALSE;
  }
  try {
    addNew();
  } catch (const CWxDbError& e) {
    pAccess->ReportComError(e);
    try {
      pAccess->m_pConnection.RollbackTrans();
    } catch (const CWxDbError&) {
    }
    return FALSE;
  }
  try {
    // The update has to come before the commit, or the new record would not be part of the
    // transaction.
    pAccess->m_pRecordset.Update();
    pAccess->m_pConnection.CommitTrans();
    return TRUE;
  } catch (const CWxDbError& e) {
    pAccess->ReportComError(e);
    // Cancelling and rolling back have separate try blocks, so that an error in the first does not
    // skip the second.
    try {
      pAccess->m_pRecordset.CancelUpdate();
    } catch (const CWxDbError&) {
    }
    try {
      pAccess->m_pConnection.RollbackTrans();
    } catch (const CWxDbError&) {
    }
    return FALSE;
  }
}

}  // namespace

BOOL CDBAccess::AddNew() {
  if (!m_pRecordset) return FALSE;
  // The update follows at once, so the record is stored before the caller can set a field.
  return AddInTransaction(this, [&] { m_pRecordset.AddNew(); });
}

BOOL CDBAccess::AddNew(const VARIANT& names, const VARIANT& values) {
  if (!m_pRecordset) return FALSE;
  return AddInTransaction(this, [&] { m_pRecordset.AddNew(names, values); });
}

void CDBAccess::UpdateBatchIfWritable() {
  if (!m_pRecordset || !IsWritable()) return;
  try {
    // Writes all pending changes, not just the current record. There is no result, so
    // CloseRecordset goes on after a failure.
    m_pRecordset.UpdateBatch(adAffectAll);
  } catch (const CWxDbError& e) {
    ReportComError(e);
  }
}

// ---------------------------------------------------------------------------
// Record numbers in view order and sorting

void CDBAccess::CloseSearchSet() {
  try {
    if (m_pSearchSet && m_pSearchSet.GetState() == adStateOpen) m_pSearchSet.Close();
  } catch (const CWxDbError&) {
  }
  // The kind is reset even when closing fails; errors stay silent.
  m_nSearchSetKind = 0;
}

// Walks a clone, so the main set's current record does not move. Item 0 of the list belongs to the
// first record in the filtered and sorted view.
BOOL CDBAccess::GetIndexList(CDWordArray& aIndexes) {
  CloseSearchSet();
  aIndexes.RemoveAll();
  if (!m_pRecordset) return FALSE;
  try {
    // No records is a success with an empty list.
    if (m_pRecordset.GetRecordCount() <= 0) return TRUE;
    m_pSearchSet = FilteredClone(adLockReadOnly);
    m_nSearchSetKind = 3;
    if (m_pSearchSet.IsBOF()) return FALSE;
    m_pSearchSet.MoveFirst();
    long nIndex = m_pSearchSet.FieldIndex(L"INDEX");
    for (;;) {
      if (m_pSearchSet.IsEOF()) {
        CloseSearchSet();
        return TRUE;
      }
      CAutoVariant v;
      m_pSearchSet.GetValue(nIndex, &v.v);
      // Only a 32-bit integer is accepted; a null or another type ends the walk with FALSE. The
      // numbers collected so far stay in the array, so the result must be checked before the list
      // is used.
      if (v.v.vt != VT_I4) {
        CloseSearchSet();
        return FALSE;
      }
      aIndexes.Add((DWORD)v.v.lVal);
      m_pSearchSet.MoveNext();
    }
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

BOOL CDBAccess::SortRecordset(const CString& strName1, short nDir1, const CString& strName2, short nDir2,
                              const CString& strName3, short nDir3) {
  CWaitCursor wait;
  const CString* names[3] = {&strName1, &strName2, &strName3};
  short dirs[3] = {nDir1, nDir2, nDir3};
  std::wstring sort;
  for (int i = 0; i < 3; ++i) {
    // Unused keys are skipped wherever they stand: (City, 1), an empty name, (Name, -1) give
    // "[City] DESC, [Name] ASC". A direction other than 0 and 1 sorts ascending, while TakesPart
    // in the SQL builders accepts only -1 and 1.
    if (names[i]->IsEmpty() || dirs[i] == 0) continue;
    if (!sort.empty()) sort += L", ";
    sort += BracketName(Wide(*names[i])) + (dirs[i] == 1 ? L" DESC" : L" ASC");
  }
  // With no key chosen the present order stays; an earlier sort is not removed.
  if (sort.empty()) return TRUE;
  if (!m_pRecordset) return FALSE;
  return Reported(this, [&]() -> BOOL {
    // Sorts the open set without running its source again. Clones made later take the order over
    // through FilteredClone; a merge cursor already open is not touched here.
    m_pRecordset.SetSort(sort);
    return TRUE;
  });
}
