// The record set: a view (filter, sort, position) over rows shared with its
// clones, writes through to the base table, and events through a
// connection point.
#include <olectl.h>

#include <algorithm>

#include "platform/wxdb/DbObjects.h"

namespace wxdb {

namespace {

// Indexes CSink::unwanted. evCount has to stay last, as it sizes that array.
enum EventIndex {
  evWillChangeField,
  evFieldChangeComplete,
  evWillChangeRecord,
  evRecordChangeComplete,
  evWillChangeRecordset,
  evRecordsetChangeComplete,
  evWillMove,
  evMoveComplete,
  evEndOfRecordset,
  evFetchProgress,
  evFetchComplete,
  evCount
};

// One connected listener. p carries the reference obtained in Advise, given back by Unadvise or by
// the record set's destructor. The unwanted flags are set by Fire for events the listener has
// declined.
struct CSink {
  DWORD cookie;
  IWxDbRecordsetEvents* p;
  bool unwanted[evCount];
};

HRESULT NoCurrent() {
  return Fail(WXDB_E_NOCURRENT,
              L"Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
              L"current record.");
}

HRESULT Closed() { return Fail(WXDB_E_CLOSED, L"Operation is not allowed when the object is closed."); }

// An empty filter accepts the row without looking at it. Otherwise the filter asks for fields by
// index as it needs them, and no list of the row's values has to be built.
bool Matches(const CFilter& f, const CRow& row, size_t nColumns) {
  return f.Empty() || f.Matches([&](int i) -> const CVar& { return row.Value((size_t)i); }, (int)nColumns);
}

}  // namespace

// m_view lists the rows of the shared store that pass the filter, in sort order, and m_pos is an
// index into it: -1 before the first row, the view's size behind the last. Edits collect in
// m_pending until Update writes them through the session. A version number in the store tells the
// other record sets on it that rows came or went; each of them rebuilds its view when next used.
class CRecordset : public CObjectBase<IWxDbRecordset> {
 public:
  CRecordset() : CObjectBase(IID_IWxDbRecordset) {
    // Plain pointers without a reference: both helpers are members that count on the record set,
    // so a counted pointer would keep it alive forever.
    m_cpc.m_pOuter = this;
    m_cp.m_pOuter = this;
  }
  ~CRecordset() override {
    for (auto& s : m_sinks) s.p->Release();
    if (m_pConn) m_pConn->Release();
  }

  void Attach(const std::shared_ptr<CRowStore>& store, IWxDbConnection* pConn, long nLock, const std::wstring& source) {
    m_store = store;
    // The new connection is referenced before the old one is released, because Open may pass in
    // m_pConn itself. Released first, it could be gone.
    if (pConn) pConn->AddRef();
    if (m_pConn) m_pConn->Release();
    m_pConn = pConn;
    m_nLock = nLock == adLockUnspecified ? adLockReadOnly : nLock;
    m_source = source;
    m_filter = CFilter();
    m_filterText.clear();
    m_sortKeys.clear();
    m_sortText.clear();
    m_nEditMode = adEditNone;
    m_pending.clear();
    Rebuild(nullptr);
    // Overrides the position Rebuild chose. In an empty view 0 equals the size and therefore
    // already means EOF.
    m_pos = 0;
  }

  // ---- IWxDbRecordset ----
  HRESULT STDMETHODCALLTYPE Open(BSTR bstrSource, IWxDbConnection* pConnection, long, long nLock,
                                 long nOptions) override {
    if (m_store) return Fail(WXDB_E_OPEN, L"Operation is not allowed when the object is open.");
    // Falls back on the connection, and below on the source, set beforehand or left from an
    // earlier Open, since Close keeps both.
    if (!pConnection) pConnection = m_pConn;
    CConnection* pConn = CConnection::From(pConnection);
    if (!pConn || !pConn->Session() || !pConn->Session()->IsOpen())
      return Fail(WXDB_E_BADARG,
                  L"The connection cannot be used to perform this operation. It is either closed or "
                  L"invalid in this context.");
    std::wstring source = BstrText(bstrSource);
    if (source.empty()) source = m_source;
    // Without a stated kind, text that begins with "select " runs as SQL and anything else is
    // opened as a table name.
    if (nOptions == adCmdUnspecified || nOptions == adCmdUnknown)
      nOptions = Lower(Trim(source)).compare(0, 7, L"select ") == 0 ? adCmdText : adCmdTable;
    // Remembered because Requery and Clone have to treat the source in the same way.
    m_nOptions = nOptions;
    std::shared_ptr<CRowStore> rows;
    // Loads into a local pointer, so after a failure m_store is still empty and the record set
    // counts as closed.
    HRESULT hr = Load(pConn->Session(), source, nOptions, &rows);
    if (FAILED(hr)) return hr;
    Attach(rows, pConnection, nLock, source);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    if (!m_store) return Closed();
    m_store.reset();
    m_view.clear();
    // Unsaved edits are discarded here, not written.
    m_pending.clear();
    m_nEditMode = adEditNone;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_State(long* pn) override {
    if (!pn) return E_POINTER;
    *pn = m_store ? adStateOpen : adStateClosed;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE Clone(long nLock, IWxDbRecordset** pp) override {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!m_store) return Closed();
    CRecordset* p = new CRecordset;
    p->AddRef();
    p->m_nOptions = m_nOptions;
    // The clone shares rows and version number with this record set but starts without filter or
    // sort, on the first row. Changes made through either reach the other by way of the store.
    p->Attach(m_store, m_pConn, nLock == adLockUnspecified ? m_nLock : nLock, m_source);
    *pp = p;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_Filter(BSTR bstr) override {
    if (!m_store) return Closed();
    std::wstring text = Trim(BstrText(bstr));
    CFilter f;
    std::wstring err;
    // Parsed into a local filter first, so a faulty text leaves the present filter, view and
    // pending edit as they are.
    HRESULT hr = f.Parse(
        text, [&](const std::wstring& n) { return m_store->FindColumn(n); }, &err);
    if (FAILED(hr)) return Fail(hr, err);
    // The pending edit is written while its row is still current. After the rebuild the position
    // may mean another row, which would then receive the values.
    hr = CommitPending();
    if (FAILED(hr)) return hr;
    m_filter = std::move(f);
    m_filterText = text;
    Rebuild(nullptr);
    m_pos = 0;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_Filter(BSTR* pb) override { return ReturnBstr(m_filterText, pb); }
  HRESULT STDMETHODCALLTYPE put_Sort(BSTR bstr) override {
    if (!m_store) return Closed();
    std::wstring text = Trim(BstrText(bstr));
    std::vector<CSortKey> keys;
    std::wstring err;
    HRESULT hr = ParseSort(
        text, [&](const std::wstring& n) { return m_store->FindColumn(n); }, &keys, &err);
    if (FAILED(hr)) return Fail(hr, err);
    // Saved before the order changes, for the same reason as in put_Filter.
    hr = CommitPending();
    if (FAILED(hr)) return hr;
    m_sortKeys = keys;
    m_sortText = text;
    Rebuild(nullptr);
    m_pos = 0;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_Sort(BSTR* pb) override { return ReturnBstr(m_sortText, pb); }
  HRESULT STDMETHODCALLTYPE Find(BSTR bstrCriteria, long nSkip, long nDirection) override {
    if (!m_store) return Closed();
    CFilter f;
    std::wstring err;
    HRESULT hr = f.Parse(
        BstrText(bstrCriteria), [&](const std::wstring& n) { return m_store->FindColumn(n); }, &err);
    if (FAILED(hr)) return Fail(hr, err);
    Sync();
    long n = (long)m_view.size();
    long step = nDirection == adSearchBackward ? -1 : 1;
    long i = m_pos;
    // Starting points outside the view: forward from BOF begins at the first row, backward from
    // EOF at the last. Forward from EOF and backward from BOF there is nothing to search.
    if (i < 0) i = step > 0 ? 0 : -1;
    if (i >= n) i = step > 0 ? n : n - 1;
    // With a skip of 0 the current row itself is tested. From index 2 a skip of 1 starts at 3
    // going forward and at 1 going backward.
    i += nSkip * step;
    // Without a match the position ends at EOF for a forward search and at BOF for a backward one.
    long target = step > 0 ? n : -1;
    for (; i >= 0 && i < n; i += step)
      if (Matches(f, *m_view[i], m_store->columns.size())) {
        target = i;
        break;
      }
    return MoveTo(target, adRsnMove);
  }
  HRESULT STDMETHODCALLTYPE MoveFirst() override { return Step(0, true, adRsnMoveFirst); }
  HRESULT STDMETHODCALLTYPE MoveLast() override {
    if (!m_store) return Closed();
    Sync();
    // In an empty view the target is -1, so the position becomes BOF.
    return Step((long)m_view.size() - 1, true, adRsnMoveLast);
  }
  HRESULT STDMETHODCALLTYPE MoveNext() override {
    if (!m_store) return Closed();
    Sync();
    if (m_pos >= (long)m_view.size()) return NoCurrent();
    // A deletion already moved the next row into m_pos. With rows A, B, C and B deleted at index
    // 1, C stands at 1, and adding one would skip it.
    return Step(m_bDeletedCurrent ? m_pos : m_pos + 1, true, adRsnMoveNext);
  }
  HRESULT STDMETHODCALLTYPE MovePrevious() override {
    if (!m_store) return Closed();
    Sync();
    if (m_pos < 0) return NoCurrent();
    // Needs no such exception after a deletion, because the rows in front keep their indexes.
    return Step(m_pos - 1, true, adRsnMovePrevious);
  }
  HRESULT STDMETHODCALLTYPE Move(long n) override {
    if (!m_store) return Closed();
    Sync();
    // From BOF or EOF only a move by 0 is accepted, unless the view is empty.
    if (n != 0 && (m_pos < 0 || m_pos >= (long)m_view.size()) && !m_view.empty()) return NoCurrent();
    return Step(m_pos + n, true, adRsnMove);
  }
  HRESULT STDMETHODCALLTYPE get_BOF(VARIANT_BOOL* pb) override {
    if (!pb) return E_POINTER;
    if (!m_store) return Closed();
    // A clone may have added or deleted rows since the last call, so the view is brought up to
    // date before it is asked. An empty view reports both BOF and EOF.
    Sync();
    *pb = (m_pos < 0 || m_view.empty()) ? VARIANT_TRUE : VARIANT_FALSE;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_EOF(VARIANT_BOOL* pb) override {
    if (!pb) return E_POINTER;
    if (!m_store) return Closed();
    Sync();
    *pb = (m_pos >= (long)m_view.size() || m_view.empty()) ? VARIANT_TRUE : VARIANT_FALSE;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_RecordCount(long* pn) override {
    if (!pn) return E_POINTER;
    if (!m_store) return Closed();
    Sync();
    *pn = (long)m_view.size();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_AbsolutePosition(long* pn) override {
    if (!pn) return E_POINTER;
    if (!m_store) return Closed();
    Sync();
    // Positions count from 1 for callers: index 0 is reported as 1. The ends and an empty view
    // have codes of their own.
    long n = (long)m_view.size();
    *pn = n == 0 ? adPosUnknown : m_pos < 0 ? adPosBOF : m_pos >= n ? adPosEOF : m_pos + 1;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_AbsolutePosition(long n) override {
    if (!m_store) return Closed();
    Sync();
    // Unlike Move, a target outside the view is an error here and is not clamped to an end.
    if (n < 1 || n > (long)m_view.size()) return Fail(WXDB_E_BADARG, L"The position is out of range.");
    return Step(n - 1, false, adRsnMove);
  }
  HRESULT STDMETHODCALLTYPE get_Bookmark(VARIANT* pv) override {
    if (!pv) return E_POINTER;
    if (!m_store) return Closed();
    CRow* row = Current();
    if (!row) return NoCurrent();
    ::VariantInit(pv);
    pv->vt = VT_R8;
    // The bookmark is the row's id and not its index, so it still finds the row after sorting or
    // filtering, and in a clone, which shares the rows.
    pv->dblVal = row->id;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_Bookmark(VARIANT v) override {
    if (!m_store) return Closed();
    double id = 0;
    if (!VarToDouble(v, &id)) return Fail(DB_E_BADBOOKMARK, L"The bookmark is invalid.");
    Sync();
    // Looks only among the rows in the view: a bookmark of a row that is filtered out is reported
    // as invalid.
    for (size_t i = 0; i < m_view.size(); ++i)
      if (m_view[i]->id == id) return Step((long)i, false, adRsnMove);
    return Fail(DB_E_BADBOOKMARK, L"The bookmark is invalid.");
  }
  HRESULT STDMETHODCALLTYPE get_FieldCount(long* pn) override {
    if (!pn) return E_POINTER;
    if (!m_store) return Closed();
    *pn = (long)m_store->columns.size();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE FieldIndex(BSTR bstrName, long* pn) override {
    if (!pn) return E_POINTER;
    if (!m_store) return Closed();
    *pn = m_store->FindColumn(BstrText(bstrName));
    if (*pn < 0)
      return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + BstrText(bstrName) + L"'.");
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_FieldName(long i, BSTR* pb) override {
    const CColumn* c = Column(i);
    return c ? ReturnBstr(c->name, pb) : ColumnError();
  }
  HRESULT STDMETHODCALLTYPE get_FieldType(long i, long* pn) override {
    const CColumn* c = Column(i);
    if (!c) return ColumnError();
    *pn = c->type;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_FieldDefinedSize(long i, long* pn) override {
    const CColumn* c = Column(i);
    if (!c) return ColumnError();
    *pn = c->size;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_FieldAttributes(long i, long* pn) override {
    const CColumn* c = Column(i);
    if (!c) return ColumnError();
    *pn = c->attributes & ~(ReadOnly() ? adFldUpdatable : 0);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_FieldProperty(long i, BSTR bstrName, VARIANT* pv) override {
    const CColumn* c = Column(i);
    if (!c) return ColumnError();
    std::wstring name = BstrText(bstrName);
    CVar v;
    // A column without a recorded base column reports its own name. One without a base table
    // reports Null.
    if (EqualNoCase(name, L"BASECOLUMNNAME"))
      v = CVar::Text(c->baseColumn.empty() ? c->name : c->baseColumn);
    else if (EqualNoCase(name, L"BASETABLENAME"))
      v = c->baseTable.empty() ? CVar::Null() : CVar::Text(c->baseTable);
    else if (EqualNoCase(name, L"ISAUTOINCREMENT"))
      v = CVar::Bool(c->autoIncrement);
    else
      return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + name + L"'.");
    v.CopyTo(pv);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_Value(long i, VARIANT* pv) override {
    if (!pv) return E_POINTER;
    // The common case first, in few steps (a sheet's 16 million values are
    // read one by one): a current row of an unchanged view, no edit.
    if (m_store && m_nViewVersion == m_store->version && m_nEditMode == adEditNone && m_pending.empty() &&
        !m_bDeletedCurrent && i >= 0 && i < (long)m_store->columns.size() && m_pos >= 0 && m_pos < (long)m_view.size())
      return m_view[m_pos]->Value(i).CopyTo(pv) == S_OK ? Ok() : E_OUTOFMEMORY;
    const CColumn* c = Column(i);
    if (!c) return ColumnError();
    Sync();
    // Pending values come first, so a caller reads back what it has just set before Update has
    // written it.
    for (const auto& p : m_pending)
      if (p.first == i) return p.second.CopyTo(pv) == S_OK ? Ok() : E_OUTOFMEMORY;
    // A new record has no row yet, so its fields that are still unset read as Null.
    if (m_nEditMode == adEditAdd) {
      ::VariantInit(pv);
      pv->vt = VT_NULL;
      return Ok();
    }
    if (m_bDeletedCurrent) return Fail(DB_E_DELETEDROW, L"The record has been deleted.");
    CRow* row = Current();
    if (!row) return NoCurrent();
    return row->Value(i).CopyTo(pv) == S_OK ? Ok() : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_Value(long i, VARIANT v) override {
    const CColumn* c = Column(i);
    if (!c) return ColumnError();
    // Checked ahead of the field's own flag, so a read-only record set is reported as such and the
    // field is not blamed.
    if (ReadOnly()) return ReadOnlyError();
    if (!(c->attributes & adFldUpdatable))
      return Fail(WXDB_E_READONLY, L"The field '" + c->name + L"' cannot be updated.");
    // Adding needs no current row. Editing does, and a deleted one gets its own error.
    if (m_nEditMode != adEditAdd && !Current())
      return m_bDeletedCurrent ? Fail(DB_E_DELETEDROW, L"The record has been deleted.") : NoCurrent();
    // Only the first change of an edit announces the record; later ones announce just their field.
    // Nothing is stored before both events have passed, so a cancelled first change leaves no edit
    // begun.
    if (m_nEditMode == adEditNone) {
      long st = FireWillChangeRecord(adRsnFirstChange);
      if (st == adStatusCancel) return Cancelled();
    }
    std::wstring name = c->name;
    if (FireField(evWillChangeField, name) == adStatusCancel) return Cancelled();
    bool found = false;
    // One entry per field: a second value replaces the first, so Update does not pass the same
    // column twice.
    for (auto& p : m_pending)
      if (p.first == i) {
        p.second = CVar(v);
        found = true;
      }
    if (!found) m_pending.emplace_back(i, CVar(v));
    if (m_nEditMode == adEditNone) m_nEditMode = adEditInProgress;
    FireField(evFieldChangeComplete, name);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE AddNew(VARIANT vNames, VARIANT vValues) override {
    if (!m_store) return Closed();
    if (ReadOnly()) return ReadOnlyError();
    // An edit still open on the current row is saved before a new record begins. If that fails, no
    // record is started.
    HRESULT hr = CommitPending();
    if (FAILED(hr)) return hr;
    // VT_ERROR is how an omitted optional argument arrives. Without names the record set just
    // enters add mode and waits for values and Update; with names the row is inserted within this
    // call.
    bool withValues = !(vNames.vt == VT_ERROR || vNames.vt == VT_EMPTY);
    if (!withValues) {
      Sync();
      // CancelUpdate returns to this position.
      m_nAddReturn = m_pos;
      m_nEditMode = adEditAdd;
      m_pending.clear();
      return Ok();
    }
    std::vector<CVar> names, values;
    if (!Flatten(vNames, &names) || !Flatten(vValues, &values) || names.size() != values.size())
      return Fail(WXDB_E_BADARG, L"The field names and values do not match.");
    m_nEditMode = adEditAdd;
    m_pending.clear();
    for (size_t k = 0; k < names.size(); ++k) {
      long idx = -1;
      if (names[k].V().vt == VT_BSTR) idx = m_store->FindColumn(BstrText(names[k].V().bstrVal));
      // A field that is not named by text is taken as a zero-based ordinal. If it cannot be
      // converted, idx stays -1 and is rejected below.
      if (names[k].V().vt != VT_BSTR) {
        double d = -1;
        if (VarToDouble(names[k].V(), &d)) idx = (long)d;
      }
      if (idx < 0 || idx >= (long)m_store->columns.size()) {
        // One unknown field abandons the whole record before anything has been sent to the
        // database.
        m_nEditMode = adEditNone;
        m_pending.clear();
        return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
      }
      m_pending.emplace_back(idx, values[k]);
    }
    hr = Update();
    // A failed or cancelled insert must not leave add mode on, or the next move would try the same
    // insert again.
    if (FAILED(hr)) {
      m_nEditMode = adEditNone;
      m_pending.clear();
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Update() override {
    if (!m_store) return Closed();
    if (m_nEditMode == adEditNone) return Ok();
    std::vector<int> cols;
    std::vector<CVar> vals;
    for (const auto& p : m_pending) {
      cols.push_back(p.first);
      vals.push_back(p.second);
    }
    // A shared pointer of its own keeps the session alive until this call ends.
    std::shared_ptr<CSession> session = m_store->session;
    if (!session || !session->IsOpen()) return Closed();
    if (m_nEditMode == adEditAdd) {
      // Cancelling, like a failing insert below, leaves add mode and the pending values in place,
      // so the caller can correct them or call CancelUpdate.
      if (FireWillChangeRecord(adRsnAddNew) == adStatusCancel) return Cancelled();
      std::shared_ptr<CRow> row;
      HRESULT hr = session->InsertRow(*m_store, cols, vals, &row);
      if (FAILED(hr)) return hr;
      // The row joins the shared rows only after the database has accepted it. The higher version
      // then makes the clones rebuild their views.
      m_store->rows.push_back(row);
      m_store->version++;
      // Edit state is cleared before the completion event, since a move made by a handler would
      // otherwise commit the same values once more.
      m_nEditMode = adEditNone;
      m_pending.clear();
      // Passing the new row makes it current, wherever the sort order places it.
      Rebuild(row.get());
      if (Current() != row.get()) {
        // Filtered out of the view: it is still the current record until a move.
        m_view.push_back(row);
        // The added entry is not part of the filtered result, so the next rebuild removes it from
        // the view.
        m_pos = (long)m_view.size() - 1;
      }
      FireRecordComplete(adRsnAddNew);
      return Ok();
    }
    CRow* row = Current();
    if (!row) return NoCurrent();
    if (FireWillChangeRecord(adRsnUpdate) == adStatusCancel) return Cancelled();
    HRESULT hr = session->UpdateRow(*m_store, *row, cols, vals);
    if (FAILED(hr)) return hr;
    // Reached only when the write succeeded; on failure the edit stays open with its values.
    m_nEditMode = adEditNone;
    m_pending.clear();
    FireRecordComplete(adRsnUpdate);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE CancelUpdate() override {
    if (!m_store) return Closed();
    // Add mode gives up the unsaved record and goes back to where AddNew was called. A plain edit
    // has not left its row.
    if (m_nEditMode == adEditAdd) m_pos = m_nAddReturn;
    m_nEditMode = adEditNone;
    m_pending.clear();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE UpdateBatch(long) override { return Update(); }
  HRESULT STDMETHODCALLTYPE Delete(long nAffect) override {
    if (!m_store) return Closed();
    if (nAffect != adAffectCurrent) return Fail(WXDB_E_BADARG, L"Only the current record can be deleted.");
    if (ReadOnly()) return ReadOnlyError();
    // The record being added is not in the database yet, so deleting it means dropping its values.
    if (m_nEditMode == adEditAdd) return CancelUpdate();
    CRow* row = Current();
    if (!row) return NoCurrent();
    if (FireWillChangeRecord(adRsnDelete) == adStatusCancel) return Cancelled();
    HRESULT hr = m_store->session->DeleteRow(*m_store, *row);
    if (FAILED(hr)) return hr;
    // Clones find this mark when they rebuild: they leave the row out, and if it was their current
    // one they report it as deleted.
    row->deleted = true;
    m_store->version++;
    // The own view is patched and marked up to date instead of rebuilt. That keeps m_pos in place,
    // where the following row now stands, as MoveNext expects.
    m_view.erase(m_view.begin() + m_pos);
    m_nViewVersion = m_store->version;
    m_bDeletedCurrent = true;
    m_nEditMode = adEditNone;
    m_pending.clear();
    FireRecordComplete(adRsnDelete);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE Requery(long) override {
    if (!m_store) return Closed();
    CConnection* pConn = CConnection::From(m_pConn);
    if (!pConn || !pConn->Session()) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
    // Asked before any loading, so a listener can refuse while the present rows are still
    // untouched.
    if (Fire(evWillChangeRecordset, [&](IWxDbRecordsetEvents* s, long* st) {
          return s->WillChangeRecordset(adRsnRequery, st, this);
        }) == adStatusCancel)
      return Cancelled();
    std::shared_ptr<CRowStore> rows;
    // The new rows form a store of their own and replace the old one only on success. Clones made
    // earlier go on sharing the old store.
    HRESULT hr = Load(pConn->Session(), m_source, m_nOptions, &rows);
    if (FAILED(hr)) return hr;
    m_store = rows;
    m_nEditMode = adEditNone;
    // Unsaved edits belonged to the rows just replaced and are dropped with them.
    m_pending.clear();
    // Keep the filter and sort when they still fit the columns.
    std::wstring err;
    // The filter has to be parsed again because it refers to columns by index, and the same name
    // may now stand at another one. If it no longer fits, it is cleared without failing the
    // requery.
    if (FAILED(m_filter.Parse(
            m_filterText, [&](const std::wstring& n) { return m_store->FindColumn(n); }, &err))) {
      m_filter = CFilter();
      m_filterText.clear();
    }
    if (FAILED(ParseSort(
            m_sortText, [&](const std::wstring& n) { return m_store->FindColumn(n); }, &m_sortKeys, &err))) {
      m_sortKeys.clear();
      m_sortText.clear();
    }
    Rebuild(nullptr);
    m_pos = 0;
    Fire(evRecordsetChangeComplete, [&](IWxDbRecordsetEvents* s, long* st) {
      return s->RecordsetChangeComplete(adRsnRequery, nullptr, st, this);
    });
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_EditMode(long* pn) override {
    if (!pn) return E_POINTER;
    *pn = m_nEditMode;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_Source(BSTR* pb) override { return ReturnBstr(m_source, pb); }
  HRESULT STDMETHODCALLTYPE get_ActiveConnection(IWxDbConnection** pp) override {
    if (!pp) return E_POINTER;
    *pp = m_pConn;
    // The caller receives a reference of its own and has to release it. Without a connection the
    // result is a null pointer with success.
    if (m_pConn) m_pConn->AddRef();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE putref_ActiveConnection(IWxDbConnection* p) override {
    if (m_store) return Fail(WXDB_E_OPEN, L"Operation is not allowed when the object is open.");
    // Same order as in Attach: setting the connection already held must not release its last
    // reference first.
    if (p) p->AddRef();
    if (m_pConn) m_pConn->Release();
    m_pConn = p;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_Source(BSTR b) override {
    if (m_store) return Fail(WXDB_E_OPEN, L"Operation is not allowed when the object is open.");
    m_source = BstrText(b);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_Property(BSTR bstrName, VARIANT* pv) override {
    if (!pv) return E_POINTER;
    ::VariantInit(pv);
    std::wstring name = BstrText(bstrName);
    if (EqualNoCase(name, L"IRowsetIdentity")) {
      pv->vt = VT_BOOL;
      pv->boolVal = VARIANT_TRUE;
    } else if (EqualNoCase(name, L"Updatability")) {
      pv->vt = VT_I4;
      pv->lVal = ReadOnly() ? 0 : 7;  // change, delete and insert
    } else {
      return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + name + L"'.");
    }
    return Ok();
  }

 protected:
  void* QueryMore(REFIID riid) override {
    if (IsEqualIID(riid, IID_IConnectionPointContainer)) {
      // The reference taken here belongs to the pointer handed out, although that points to a
      // member.
      AddRef();
      return static_cast<IConnectionPointContainer*>(&m_cpc);
    }
    return nullptr;
  }

 private:
  // ---- connection point ----
  struct CContainer : public IConnectionPointContainer {
    // Set by the record set's constructor and not counted. References to this object count on the
    // record set that contains it, so neither can outlive the other.
    CRecordset* m_pOuter = nullptr;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
      return m_pOuter->QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOuter->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOuter->Release(); }
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** pp) override {
      if (pp) *pp = nullptr;
      return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override {
      if (!pp) return E_POINTER;
      *pp = nullptr;
      // The event interface is the only one that listeners can connect to.
      if (!IsEqualIID(riid, IID_IWxDbRecordsetEvents)) return CONNECT_E_NOCONNECTION;
      *pp = &m_pOuter->m_cp;
      m_pOuter->AddRef();
      return S_OK;
    }
  };
  struct CPoint : public IConnectionPoint {
    CRecordset* m_pOuter = nullptr;
    // A connection point has an identity of its own in COM, so IUnknown is answered with this
    // object and other interfaces are not passed on to the record set.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
        *ppv = this;
        AddRef();
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOuter->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOuter->Release(); }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* piid) override {
      if (!piid) return E_POINTER;
      *piid = IID_IWxDbRecordsetEvents;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** pp) override {
      if (!pp) return E_POINTER;
      *pp = &m_pOuter->m_cpc;
      m_pOuter->AddRef();
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pSink, DWORD* pdwCookie) override {
      if (!pSink || !pdwCookie) return E_POINTER;
      void* pv = nullptr;
      // The reference gained by this query is not released here: it becomes the one the sink entry
      // holds.
      if (FAILED(pSink->QueryInterface(IID_IWxDbRecordsetEvents, &pv))) return CONNECT_E_CANNOTCONNECT;
      // The counter is raised before use, so the first cookie is 1. The empty braces clear all the
      // flags, which means that a new listener wants every event.
      CSink s = {++m_pOuter->m_nNextCookie, static_cast<IWxDbRecordsetEvents*>(pv), {}};
      m_pOuter->m_sinks.push_back(s);
      *pdwCookie = s.cookie;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override {
      auto& sinks = m_pOuter->m_sinks;
      for (size_t i = 0; i < sinks.size(); ++i)
        if (sinks[i].cookie == dwCookie) {
          IWxDbRecordsetEvents* p = sinks[i].p;
          // Removed from the list before it is released, because the release may destroy the
          // listener, whose own code could call back into this object.
          sinks.erase(sinks.begin() + i);
          p->Release();
          return S_OK;
        }
      return CONNECT_E_NOCONNECTION;
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** pp) override {
      if (pp) *pp = nullptr;
      return E_NOTIMPL;
    }
  };

  // Calls each sink that still wants the event; the strongest status
  // (adStatusCancel) wins.
  template <class F>
  long Fire(int ev, F call) {
    long result = adStatusOK;
    // Handlers may connect or disconnect listeners, which changes m_sinks during the loop. So the
    // loop runs over copied cookies and looks each one up again; a listener that has gone is
    // skipped and a new one waits for the next event.
    std::vector<DWORD> cookies;
    for (const auto& s : m_sinks) cookies.push_back(s.cookie);
    for (DWORD cookie : cookies) {
      CSink* s = nullptr;
      for (auto& x : m_sinks)
        if (x.cookie == cookie) s = &x;
      if (!s || s->unwanted[ev]) continue;
      IWxDbRecordsetEvents* p = s->p;
      // Keeps the listener alive through the call, even if it disconnects itself inside it.
      p->AddRef();
      long st = adStatusOK;
      call(p, &st);
      p->Release();
      // Searched anew, since s may no longer point to a valid entry after the call.
      for (auto& x : m_sinks)
        if (x.cookie == cookie && st == adStatusUnwantedEvent) x.unwanted[ev] = true;
      // A cancel does not end the loop: the remaining listeners are still told. Only the callers
      // of the Will events act on the result.
      if (st == adStatusCancel) result = adStatusCancel;
    }
    return result;
  }
  long FireField(int ev, const std::wstring& name) {
    VARIANT fields;
    ::VariantInit(&fields);
    SAFEARRAY* psa = ::SafeArrayCreateVector(VT_BSTR, 0, 1);
    if (psa) {
      LONG ix = 0;
      // The array stores a copy of the string, so b is freed at once. The array itself belongs to
      // fields, and VariantClear frees it after the listeners have been called.
      BSTR b = ::SysAllocString(name.c_str());
      ::SafeArrayPutElement(psa, &ix, b);
      ::SysFreeString(b);
      fields.vt = VT_ARRAY | VT_BSTR;
      fields.parray = psa;
    }
    long r = Fire(ev, [&](IWxDbRecordsetEvents* s, long* st) {
      return ev == evWillChangeField ? s->WillChangeField(1, fields, st, this)
                                     : s->FieldChangeComplete(1, fields, nullptr, st, this);
    });
    ::VariantClear(&fields);
    return r;
  }
  long FireWillChangeRecord(long reason) {
    return Fire(evWillChangeRecord,
                [&](IWxDbRecordsetEvents* s, long* st) { return s->WillChangeRecord(reason, 1, st, this); });
  }
  void FireRecordComplete(long reason) {
    Fire(evRecordChangeComplete,
         [&](IWxDbRecordsetEvents* s, long* st) { return s->RecordChangeComplete(reason, 1, nullptr, st, this); });
  }
  HRESULT Cancelled() { return Fail(WXDB_E_CANCELLED, L"Operation has been cancelled by the user."); }
  HRESULT ColumnError() {
    // Column returns null both for a closed record set and for a bad index; this tells the two
    // apart.
    if (!m_store) return Closed();
    return Fail(WXDB_E_NOTFOUND,
                L"Item cannot be found in the collection corresponding to the requested name or "
                L"ordinal.");
  }
  HRESULT ReadOnlyError() {
    return Fail(WXDB_E_READONLY,
                L"Current Recordset does not support updating. This may be a limitation of the "
                L"provider, or of the selected locktype.");
  }
  bool ReadOnly() const {
    // Being closed counts as read-only too. Callers that should report the closed state have to
    // test for it first.
    return !m_store || m_nLock == adLockReadOnly || !m_store->updatable || !m_store->session ||
           m_store->session->IsReadOnly();
  }
  const CColumn* Column(long i) const {
    if (!m_store || i < 0 || i >= (long)m_store->columns.size()) return nullptr;
    return &m_store->columns[i];
  }
  CRow* Current() {
    if (!m_store) return nullptr;
    // Brings the view up to date before the index is used, which may also reveal that a clone has
    // deleted this row.
    Sync();
    if (m_bDeletedCurrent) return nullptr;
    if (m_pos < 0 || m_pos >= (long)m_view.size()) return nullptr;
    return m_view[m_pos].get();
  }
  // Turns a single value or a one-dimensional array into a list, so AddNew takes one field or
  // several. Arrays may hold variants, strings or 4-byte integers; others are refused. After a
  // refusal *pOut may be partly filled.
  static bool Flatten(const VARIANT& v, std::vector<CVar>* pOut) {
    if (!(v.vt & VT_ARRAY)) {
      pOut->push_back(CVar(v));
      return true;
    }
    SAFEARRAY* psa = (v.vt & VT_BYREF) ? *v.pparray : v.parray;
    if (!psa || ::SafeArrayGetDim(psa) != 1) return false;
    // These starting bounds describe an empty array, so the loop does nothing if the real ones
    // cannot be read.
    LONG lo = 0, hi = -1;
    ::SafeArrayGetLBound(psa, 1, &lo);
    ::SafeArrayGetUBound(psa, 1, &hi);
    VARTYPE vt = v.vt & VT_TYPEMASK;
    for (LONG i = lo; i <= hi; ++i) {
      CVar item;
      if (vt == VT_VARIANT) {
        if (FAILED(::SafeArrayGetElement(psa, &i, &item.V()))) return false;
      } else if (vt == VT_BSTR) {
        BSTR b = nullptr;
        if (FAILED(::SafeArrayGetElement(psa, &i, &b))) return false;
        // Set only after the string has arrived. From here item owns it and no further copy is
        // made.
        item.V().vt = VT_BSTR;
        item.V().bstrVal = b;
      } else if (vt == VT_I4) {
        long n = 0;
        if (FAILED(::SafeArrayGetElement(psa, &i, &n))) return false;
        item = CVar::Int(n);
      } else {
        return false;
      }
      pOut->push_back(item);
    }
    return true;
  }
  static HRESULT Load(const std::shared_ptr<CSession>& session, const std::wstring& source, long nOptions,
                      std::shared_ptr<CRowStore>* pRows) {
    HRESULT hr = IsTableOption(nOptions) ? session->OpenTable(source, ParameterValues(), pRows)
                                         : session->Execute(source, ParameterValues(), nullptr, pRows);
    if (FAILED(hr)) return hr;
    // A statement can succeed without producing rows, but a record set cannot be opened on that.
    if (!*pRows) return Fail(WXDB_E_BADARG, L"The statement returns no records.");
    (*pRows)->session = session;
    return S_OK;
  }
  // Rebuilds the view from the shared rows; keep (or the current row) stays current.
  void Rebuild(CRow* keep) {
    CRow* cur = keep;
    // Notes the current row before the view is emptied, so that the position can follow the row
    // and not the index.
    if (!cur && m_pos >= 0 && m_pos < (long)m_view.size()) cur = m_view[m_pos].get();
    long oldPos = m_pos;
    m_view.clear();
    for (const auto& r : m_store->rows)
      if (!r->deleted && Matches(m_filter, *r, m_store->columns.size())) m_view.push_back(r);
    if (!m_sortKeys.empty()) {
      // A stable sort leaves rows with equal keys in the order of the store.
      std::stable_sort(m_view.begin(), m_view.end(),
                       [&](const std::shared_ptr<CRow>& a, const std::shared_ptr<CRow>& b) {
                         for (const CSortKey& k : m_sortKeys) {
                           int c = CompareValues(a->Value(k.field).V(), b->Value(k.field).V());
                           // The first key that differs decides, and a descending key reverses the
                           // test. Rows equal in all keys must compare as false both ways, or the
                           // sort's ordering rule would be broken.
                           if (c != 0) return k.descending ? c > 0 : c < 0;
                         }
                         return false;
                       });
    }
    m_nViewVersion = m_store->version;
    // If the current row is no longer in the view, the old index is kept within -1 and the size:
    // index 7 in a view shrunk to 5 rows becomes 5, EOF.
    m_pos = std::min<long>(std::max<long>(oldPos, -1), (long)m_view.size());
    if (cur) {
      bool found = false;
      for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i].get() == cur) {
          m_pos = (long)i;
          found = true;
        }
      // The current row went away through a clone: like a deletion here.
      if (!found && cur->deleted) m_bDeletedCurrent = true;
    }
  }
  void Sync() {
    // Views are rebuilt on use and not when the store changes, so many insertions through a clone
    // cost one rebuild here.
    if (m_store && m_nViewVersion != m_store->version) Rebuild(nullptr);
  }
  // Moving away from an edited row saves it. When saving fails, the callers stop, so the position
  // and the edit both remain.
  HRESULT CommitPending() {
    if (m_nEditMode == adEditNone) return S_OK;
    return Update();
  }
  // Moves to view index target (clamped to BOF -1 / EOF n); a move past
  // either end is an error only when bStrict is false and the index is invalid.
  HRESULT Step(long target, bool bClamp, long reason) {
    if (!m_store) return Closed();
    // Comes before the range is worked out, since saving a new record can rebuild the view and
    // change its size.
    HRESULT hr = CommitPending();
    if (FAILED(hr)) return hr;
    Sync();
    long n = (long)m_view.size();
    if (!bClamp && (target < 0 || target >= n)) return Fail(WXDB_E_BADARG, L"The position is out of range.");
    // With 5 rows a target of 11 becomes 5, EOF, and -3 becomes -1, BOF.
    return MoveTo(std::min(std::max(target, -1L), n), reason);
  }
  HRESULT MoveTo(long target, long reason) {
    // Has nothing left to do when called from Step, but Find comes here directly and depends on
    // it.
    HRESULT hr = CommitPending();
    if (FAILED(hr)) return hr;
    // The target must already lie between -1 and the view's size. A cancel at this point leaves
    // the position as it was.
    if (Fire(evWillMove, [&](IWxDbRecordsetEvents* s, long* st) { return s->WillMove(reason, st, this); }) ==
        adStatusCancel)
      return Cancelled();
    m_pos = target;
    m_bDeletedCurrent = false;
    // Reaching the end is announced only for MoveNext, not when MoveLast, Move or Find arrives
    // there.
    if (m_pos >= (long)m_view.size() && reason == adRsnMoveNext) {
      VARIANT_BOOL more = VARIANT_FALSE;
      Fire(evEndOfRecordset, [&](IWxDbRecordsetEvents* s, long* st) { return s->EndOfRecordset(&more, st, this); });
    }
    Fire(evMoveComplete, [&](IWxDbRecordsetEvents* s, long* st) { return s->MoveComplete(reason, nullptr, st, this); });
    return Ok();
  }

  CContainer m_cpc;
  CPoint m_cp;
  std::vector<CSink> m_sinks;
  DWORD m_nNextCookie = 0;
  std::shared_ptr<CRowStore> m_store;
  // Shares ownership of its rows with the store and with the views of clones.
  std::vector<std::shared_ptr<CRow>> m_view;
  // The store version this view was built from; a difference makes Sync rebuild it.
  long m_nViewVersion = 0;
  long m_pos = 0;
  // Set by Delete, or by a rebuild that finds the current row deleted through a clone. Only MoveTo
  // clears it, so until a move the row now at m_pos is not taken for the current one.
  bool m_bDeletedCurrent = false;
  // Holds a counted reference, released in the destructor or when it is replaced.
  IWxDbConnection* m_pConn = nullptr;
  long m_nLock = adLockReadOnly;
  long m_nOptions = adCmdText;
  std::wstring m_source;
  CFilter m_filter;
  std::wstring m_filterText, m_sortText;
  std::vector<CSortKey> m_sortKeys;
  long m_nEditMode = adEditNone;
  long m_nAddReturn = 0;
  // Column index and new value of each field changed since the edit began, in the order first set.
  // The row itself is not touched before Update.
  std::vector<std::pair<long, CVar>> m_pending;
};

HRESULT MakeRecordset(const std::shared_ptr<CRowStore>& rows, IWxDbConnection* pConnection, long nLock,
                      const std::wstring& source, IWxDbRecordset** pp) {
  CConnection* pConn = CConnection::From(pConnection);
  // The session is what edits are written through: a store without one makes the record set
  // read-only.
  if (pConn) rows->session = pConn->Session();
  CRecordset* p = new CRecordset;
  p->AddRef();
  p->Attach(rows, pConnection, nLock, source);
  *pp = p;
  return Ok();
}

HRESULT CreateRecordset(REFIID riid, void** ppv) {
  CRecordset* p = new CRecordset;
  // Holds the object during the query. The release afterwards leaves the caller's reference alone,
  // or destroys the object if the interface was refused.
  p->AddRef();
  HRESULT hr = p->QueryInterface(riid, ppv);
  p->Release();
  return hr;
}

}  // namespace wxdb
