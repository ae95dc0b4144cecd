// Catalog (tables, columns, keys, saved queries), table definitions,
// commands with parameters and compaction.
#include <cstdio>

#include "platform/wxdb/DbObjects.h"

namespace wxdb {

namespace {

// A private interface id that stands for the CTable class itself. CTable::QueryMore answers it,
// which lets From tell a table made here from another object that merely implements IWxDbTable.
inline const IID IID_CTableImpl = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x82}};

// The common answer of the catalog methods when m_session is null or has been closed.
HRESULT NotAttached() {
  return Fail(WXDB_E_CLOSED, L"The catalog has no open connection (set ActiveConnection or call Create).");
}

// Splits a comma-separated column list as AppendKey receives it, so "[Order ID], Name" gives
// "Order ID" and "Name". Blanks are trimmed before the brackets are taken off, so blanks inside
// the brackets survive. Empty entries are dropped, and an empty string gives an empty list.
std::vector<std::wstring> SplitNames(const std::wstring& s) {
  std::vector<std::wstring> out;
  size_t i = 0;
  // The test is <= because i may equal the size, where substr still yields an empty string. For
  // "a,b" i goes 0, 2, 4 and the loop ends, since the last piece sets comma to the size, 3.
  while (i <= s.size()) {
    size_t comma = s.find(L',', i);
    if (comma == std::wstring::npos) comma = s.size();
    std::wstring name = Trim(s.substr(i, comma - i));
    if (name.size() >= 2 && name.front() == L'[' && name.back() == L']') name = name.substr(1, name.size() - 2);
    if (!name.empty()) out.push_back(name);
    i = comma + 1;
  }
  return out;
}

// A literal for a DEFAULT clause (DDL cannot take bound values).
bool DefaultLiteral(const VARIANT& v, std::string* pOut) {
  wchar_t buf[64];
  std::wstring text;
  switch (v.vt) {
    case VT_BSTR: {
      std::wstring s = L"'";
      // Doubling each quote keeps it inside the SQL string: O'Brien becomes 'O''Brien'.
      for (wchar_t c : BstrText(v.bstrVal)) {
        if (c == L'\'') s += L'\'';
        s += c;
      }
      *pOut = ToUtf8(s + L"'");
      return true;
    }
    // True is written as -1, the value VARIANT_TRUE has, and not as SQL's usual 1.
    case VT_BOOL:
      *pOut = v.boolVal ? "-1" : "0";
      return true;
    case VT_DATE:
      *pOut = "'" + ToUtf8(DateToIso(v.date)) + "'";
      return true;
    default:
      break;
  }
  double d = 0;
  // The remaining types must convert to a number. If they do not, the function returns false and
  // leaves *pOut untouched.
  if (!VarToDouble(v, &d)) return false;
  // Seventeen significant digits are enough for a double to read back as the same value; 0.1 is
  // written as 0.10000000000000001.
  swprintf(buf, 64, L"%.17g", d);
  *pOut = ToUtf8(buf);
  return true;
}

// A table definition held in memory. The Append and put methods check and collect columns and keys
// without touching a database; CCatalog::AppendTable later turns the collected state into SQL
// through BuildDdl. Columns have to be appended before the properties and keys that name them.
class CTable : public CObjectBase<IWxDbTable> {
 public:
  // One column as requested. The has flags separate a property that was never set from one set to
  // false or empty. With attributes at 0 the column is not nullable, so NOT NULL is the default in
  // BuildDdl.
  struct CColDef {
    std::wstring name;
    long type = adVarWChar, size = 0, attributes = 0;
    bool autoIncrement = false, hasDefault = false, hasAllowZero = false, allowZero = false;
    CVar def;
  };
  // One key. The related table and relCols matter for foreign keys; relCols may stay empty,
  // otherwise it pairs with cols by position.
  struct CKeyDef {
    std::wstring name;
    long type;
    std::vector<std::wstring> cols, relCols;
    std::wstring related;
  };
  CTable() : CObjectBase(IID_IWxDbTable) {}
  // Returns nullptr for a null pointer or a foreign implementation of the interface. The cast from
  // void* is exact because QueryMore hands out this as a CTable*.
  static CTable* From(IWxDbTable* p) {
    void* pv = nullptr;
    if (!p || FAILED(p->QueryInterface(IID_CTableImpl, &pv))) return nullptr;
    return static_cast<CTable*>(pv);
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR b) override {
    m_name = BstrText(b);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* pb) override { return ReturnBstr(m_name, pb); }
  HRESULT STDMETHODCALLTYPE AppendColumn(BSTR bstrName, long nType, long nSize) override {
    std::wstring name = BstrText(bstrName);
    // The trimmed name is used for the emptiness test alone; the name is stored as it was given.
    if (Trim(name).empty()) return Fail(WXDB_E_BADARG, L"A column needs a name.");
    if (Find(name)) return Fail(WXDB_E_BADARG, L"The column '" + name + L"' already exists.");
    // Decl returns an empty string for a type it cannot map, so it doubles as the type check.
    // BuildDdl can then use its result without testing it again.
    if (Decl(nType, nSize).empty()) return Fail(WXDB_E_BADARG, L"The column type is not supported.");
    CColDef c;
    c.name = name;
    c.type = nType;
    c.size = nSize;
    m_cols.push_back(c);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_ColumnAttributes(BSTR bstrColumn, long n) override {
    CColDef* c = Find(BstrText(bstrColumn));
    if (!c) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + BstrText(bstrColumn) + L"'.");
    c->attributes = n;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_ColumnProperty(BSTR bstrColumn, BSTR bstrProperty, VARIANT v) override {
    CColDef* c = Find(BstrText(bstrColumn));
    if (!c) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + BstrText(bstrColumn) + L"'.");
    std::wstring prop = BstrText(bstrProperty);
    double d = 0;
    if (EqualNoCase(prop, L"AutoIncrement")) {
      if (!VarToDouble(v, &d)) return Fail(DISP_E_TYPEMISMATCH, L"AutoIncrement takes True or False.");
      // SQLite accepts AUTOINCREMENT only on a column declared INTEGER, and these two types are
      // the ones Decl maps to that word.
      if (d != 0 && c->type != adInteger && c->type != adBigInt)
        return Fail(WXDB_E_BADARG, L"Only a Long column can count automatically.");
      c->autoIncrement = d != 0;
    } else if (EqualNoCase(prop, L"Jet OLEDB:Allow Zero Length")) {
      if (!VarToDouble(v, &d)) return Fail(DISP_E_TYPEMISMATCH, L"Allow Zero Length takes True or False.");
      c->hasAllowZero = true;
      c->allowZero = d != 0;
    } else if (EqualNoCase(prop, L"Default")) {
      // The literal made here is thrown away; the call just proves that the value can be written
      // as one. BuildDdl formats it again from c->def. A Null or Empty value removes the default.
      std::string lit;
      if (v.vt != VT_NULL && v.vt != VT_EMPTY && !DefaultLiteral(v, &lit))
        return Fail(DISP_E_TYPEMISMATCH, L"The default value has the wrong type.");
      c->hasDefault = v.vt != VT_NULL && v.vt != VT_EMPTY;
      c->def = CVar(v);
    } else if (EqualNoCase(prop, L"Nullable")) {
      if (!VarToDouble(v, &d)) return Fail(DISP_E_TYPEMISMATCH, L"Nullable takes True or False.");
      // Nullable is no separate field but one bit of attributes, so this and put_ColumnAttributes
      // overwrite each other's setting; the later call wins.
      c->attributes = d != 0 ? (c->attributes | adColNullable) : (c->attributes & ~adColNullable);
    } else {
      return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + prop + L"'.");
    }
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE AppendKey(BSTR bstrName, long nType, BSTR bstrColumns, BSTR bstrRelated,
                                      BSTR bstrRelatedColumns) override {
    // The key is filled in first and checked afterwards, and it joins m_keys only when every check
    // has passed, so a refused key leaves the table as it was.
    CKeyDef k;
    k.name = BstrText(bstrName);
    k.type = nType;
    k.cols = SplitNames(BstrText(bstrColumns));
    k.related = BstrText(bstrRelated);
    k.relCols = SplitNames(BstrText(bstrRelatedColumns));
    if (nType != adKeyPrimary && nType != adKeyUnique && nType != adKeyForeign)
      return Fail(WXDB_E_BADARG, L"Unknown key type.");
    if (k.cols.empty()) return Fail(WXDB_E_BADARG, L"A key needs at least one column.");
    for (const auto& c : k.cols)
      if (!Find(c)) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + c + L"'.");
    // A foreign key may omit its related columns, in which case the REFERENCES clause has no list
    // and SQLite takes the parent's primary key. When they are given, there must be one for each
    // local column.
    if (nType == adKeyForeign && (k.related.empty() || (!k.relCols.empty() && k.relCols.size() != k.cols.size())))
      return Fail(WXDB_E_BADARG, L"A foreign key needs its related table and matching columns.");
    if (nType == adKeyPrimary)
      for (const auto& x : m_keys)
        if (x.type == adKeyPrimary) return Fail(WXDB_E_BADARG, L"The table already has a primary key.");
    m_keys.push_back(k);
    return Ok();
  }

  // The statements that make the table.
  HRESULT BuildDdl(std::vector<std::string>* pStatements) {
    if (Trim(m_name).empty()) return Fail(WXDB_E_BADARG, L"The table needs a name.");
    if (m_cols.empty()) return Fail(WXDB_E_BADARG, L"The table needs at least one column.");
    // Points into m_keys, which does not change during this method. AppendKey admits one primary
    // key at most, so the loop finds that one or leaves null.
    const CKeyDef* pk = nullptr;
    for (const auto& k : m_keys)
      if (k.type == adKeyPrimary) pk = &k;
    std::string tbl = CSession::QuoteIdent(m_name);
    std::string ddl = "CREATE TABLE " + tbl + " (";
    bool first = true;
    for (const auto& c : m_cols) {
      // SQLite allows AUTOINCREMENT only as part of the column's own PRIMARY KEY clause, which
      // requires the counter to be the sole key column. A Long counter Id as sole key gives, apart
      // from quoting, Id INTEGER PRIMARY KEY AUTOINCREMENT.
      bool inlinePk = c.autoIncrement && pk && pk->cols.size() == 1 && EqualNoCase(pk->cols[0], c.name);
      ddl += (first ? "" : ", ") + CSession::QuoteIdent(c.name) + " " + Decl(c.type, c.size);
      first = false;
      // A primary key never holds an empty column, whatever the column's
      // own attribute says (SQLite would otherwise let NULL into it).
      bool inPk = false;
      if (pk)
        for (const auto& n : pk->cols) inPk = inPk || EqualNoCase(n, c.name);
      // A counter that is not made inline gets no NOT NULL, even within a composite key. Its
      // trigger runs after the insert and looks for NULL, so the constraint would reject the row
      // before the trigger could fill it.
      if (inlinePk)
        ddl += " PRIMARY KEY AUTOINCREMENT";
      else if ((!(c.attributes & adColNullable) || inPk) && !c.autoIncrement)
        ddl += " NOT NULL";
      std::string lit;
      // put_ColumnProperty has already tried this conversion, so a stored default is expected to
      // produce its literal here.
      if (c.hasDefault && DefaultLiteral(c.def.V(), &lit)) ddl += " DEFAULT " + lit;
    }
    for (const auto& k : m_keys) {
      // Writing this key again as a table constraint would give the table two PRIMARY KEY clauses,
      // which SQLite refuses. Composite keys and keys on ordinary columns are still written below.
      if (k.type == adKeyPrimary && k.cols.size() == 1) {
        const CColDef* c = Find(k.cols[0]);
        if (c && c->autoIncrement) continue;  // made inline above
      }
      ddl += ", ";
      if (!k.name.empty()) ddl += "CONSTRAINT " + CSession::QuoteIdent(k.name) + " ";
      ddl += k.type == adKeyPrimary ? "PRIMARY KEY (" : k.type == adKeyUnique ? "UNIQUE (" : "FOREIGN KEY (";
      for (size_t i = 0; i < k.cols.size(); ++i) ddl += (i ? ", " : "") + CSession::QuoteIdent(k.cols[i]);
      ddl += ")";
      if (k.type == adKeyForeign) {
        ddl += " REFERENCES " + CSession::QuoteIdent(k.related);
        if (!k.relCols.empty()) {
          ddl += " (";
          for (size_t i = 0; i < k.relCols.size(); ++i) ddl += (i ? ", " : "") + CSession::QuoteIdent(k.relCols[i]);
          ddl += ")";
        }
      }
    }
    ddl += ")";
    pStatements->push_back(ddl);
    // A counter that is not the whole primary key is filled by a trigger.
    for (const auto& c : m_cols) {
      // Unlike the flag of the same name above, this one does not test autoIncrement; the next
      // line does that separately.
      bool inlinePk = pk && pk->cols.size() == 1 && EqualNoCase(pk->cols[0], c.name);
      if (!c.autoIncrement || inlinePk) continue;
      std::string col = CSession::QuoteIdent(c.name);
      // The new row's own NULL is ignored by MAX, so the first row gets 0 + 1 = 1, and after a
      // highest value of 7 the next gets 8. The WHEN clause leaves a value supplied by the insert
      // alone. AppendTable recognises these statements by their opening words and the trigger
      // name, so both places must change together.
      pStatements->push_back("CREATE TRIGGER " + CSession::QuoteIdent(L"wxdb_counter_" + m_name + L"_" + c.name) +
                             " AFTER INSERT ON " + tbl + " WHEN NEW." + col + " IS NULL BEGIN UPDATE " + tbl + " SET " +
                             col + " = (SELECT IFNULL(MAX(" + col + "), 0) + 1 FROM " + tbl +
                             ") WHERE _rowid_ = NEW._rowid_; END");
    }
    return S_OK;
  }
  const std::wstring& Name() const { return m_name; }
  const std::vector<CColDef>& Columns() const { return m_cols; }

  // Maps an ADO type to the column type written in the DDL. The text types carry COLLATE NOCASE,
  // so SQLite compares and sorts them without regard to the case of ASCII letters, also in keys.
  static std::string Decl(long type, long size) {
    // Types of other providers' sources map onto the nearest stored type.
    switch (type) {
      case adInteger:
      case adBigInt:
        return "INTEGER";
      case adSmallInt:
      case adUnsignedSmallInt:
        return "SMALLINT";
      case adUnsignedTinyInt:
      case adTinyInt:
        return "TINYINT";
      case adDouble:
        return "DOUBLE";
      case adSingle:
        return "REAL";
      case adCurrency:
        return "CURRENCY";
      case adDecimal:
      case adNumeric:
      case adVarNumeric:
        return "DECIMAL";
      case adDate:
      case adDBDate:
      case adDBTime:
      case adDBTimeStamp:
        return "DATETIME";
      case adBoolean:
        return "BIT";
      case adVarWChar:
      case adWChar:
      case adVarChar:
      case adChar:
      case adBSTR:
        // A size from 1 to 255 is kept, so 50 gives VARCHAR(50); zero, negative or larger sizes
        // such as 300 become 255.
        return "VARCHAR(" + std::to_string(size > 0 && size <= 255 ? size : 255) + ") COLLATE NOCASE";
      case adLongVarWChar:
      case adLongVarChar:
        return "LONGTEXT COLLATE NOCASE";
      case adLongVarBinary:
      case adBinary:
      case adVarBinary:
        return "LONGBINARY";
      default:
        // The empty string means unsupported, and AppendColumn relies on it to refuse the type.
        return std::string();
    }
  }

 protected:
  void* QueryMore(REFIID riid) override { return IsEqualIID(riid, IID_CTableImpl) ? this : nullptr; }

 private:
  // The pointer leads into m_cols and is good only until the next column is appended, since
  // push_back may move the elements.
  CColDef* Find(const std::wstring& name) {
    for (auto& c : m_cols)
      if (EqualNoCase(c.name, name)) return &c;
    return nullptr;
  }
  // Casting const away is harmless here because the other overload does not modify the object.
  const CColDef* Find(const std::wstring& name) const { return const_cast<CTable*>(this)->Find(name); }
  std::wstring m_name;
  std::vector<CColDef> m_cols;
  std::vector<CKeyDef> m_keys;
};

// Reads and changes the schema through a shared session, taken from a connection or made by
// Create. The session may be closed elsewhere while the catalog still holds it, which is why the
// methods test IsOpen as well as the pointer.
class CCatalog : public CObjectBase<IWxDbCatalog> {
 public:
  CCatalog() : CObjectBase(IID_IWxDbCatalog) {}
  HRESULT STDMETHODCALLTYPE putref_ActiveConnection(IWxDbConnection* p) override {
    // Passing null detaches the catalog; it drops its share of the session without closing it
    // explicitly.
    if (!p) {
      m_session.reset();
      return Ok();
    }
    CConnection* c = CConnection::From(p);
    if (!c || !c->Session())
      return Fail(WXDB_E_BADARG,
                  L"The connection cannot be used to perform this operation. It is either closed or "
                  L"invalid in this context.");
    m_session = c->Session();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE Create(BSTR bstrConnect) override {
    CConnString cs;
    if (!cs.Parse(BstrText(bstrConnect))) return Fail(WXDB_E_BADARG, L"The connection string is not well formed.");
    if (!EqualNoCase(cs.Get(L"Provider"), L"Microsoft.Jet.OLEDB.4.0"))
      return Fail((HRESULT)0x800A0E7AL, L"Provider cannot be found. It may not be properly installed.");
    std::wstring path = cs.Get(L"Data Source");
    if (path.empty()) return Fail(WXDB_E_PROVIDER, L"The connection string names no data source.", L"wxdb engine");
    std::wstring pwd = cs.Get(L"Jet OLEDB:Database Password");
    std::shared_ptr<CSession> s;
    // An empty or absent password is passed as a null pointer. m_session is replaced only after
    // success, so a failed Create leaves the previous session attached.
    HRESULT hr = CSession::CreateFile(path, pwd.empty() ? nullptr : &pwd, &s);
    if (FAILED(hr)) return hr;
    m_session = s;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_TableCount(long* pn) override {
    if (!pn) return E_POINTER;
    std::vector<CSession::CTableInfo> t;
    // p points either at the session's own list or at the local t, so t has to stay in scope for
    // as long as p is used.
    const std::vector<CSession::CTableInfo>* p = NULL;
    HRESULT hr = Tables(&t, &p);
    if (FAILED(hr)) return hr;
    *pn = (long)p->size();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_TableName(long i, BSTR* pb) override {
    std::vector<CSession::CTableInfo> t;
    const std::vector<CSession::CTableInfo>* p = NULL;
    HRESULT hr = Tables(&t, &p);
    if (FAILED(hr)) return hr;
    // Indexes count from 0. The list is fetched anew or borrowed on each call, so an index holds
    // only while the set of tables is unchanged.
    if (i < 0 || i >= (long)p->size()) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
    return ReturnBstr((*p)[i].name, pb);
  }
  HRESULT STDMETHODCALLTYPE get_TableType(BSTR bstrTable, BSTR* pb) override {
    std::vector<CSession::CTableInfo> t;
    HRESULT hr = Tables(&t);
    if (FAILED(hr)) return hr;
    for (const auto& x : t)
      if (EqualNoCase(x.name, BstrText(bstrTable))) return ReturnBstr(x.type, pb);
    return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + BstrText(bstrTable) + L"'.");
  }
  HRESULT STDMETHODCALLTYPE AppendTable(IWxDbTable* pTable) override {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    if (m_session->IsReadOnly())
      return Fail(WXDB_E_PROVIDER, L"Cannot update. Database or object is read-only.", L"wxdb engine");
    CTable* t = CTable::From(pTable);
    if (!t) return Fail(WXDB_E_BADARG, L"The table object is not one of this catalog's kind.");
    // The SQL is built before the savepoint is opened, so an incomplete definition is refused
    // without touching the database.
    std::vector<std::string> ddl;
    HRESULT hr = t->BuildDdl(&ddl);
    if (FAILED(hr)) return hr;
    // The savepoint makes the table, its triggers and its column metadata succeed or vanish
    // together. Unlike BEGIN, a savepoint can also be opened inside a transaction that is already
    // running.
    hr = m_session->Exec("SAVEPOINT wxdb_table");
    if (FAILED(hr)) return hr;
    // The order matters: BuildDdl puts CREATE TABLE first, and the triggers need the table to
    // exist. Once hr holds a failure, the remaining statements and the metadata writes below are
    // skipped.
    for (const auto& s : ddl)
      if (SUCCEEDED(hr)) hr = m_session->Exec(s.c_str());
    for (const auto& c : t->Columns()) {
      // Whether the column counts by trigger is read back from the generated statements instead of
      // repeating BuildDdl's rule. A counter made inline gets no metadata entry here.
      bool counterByTrigger = false;
      for (const auto& s : ddl)
        if (s.find("CREATE TRIGGER") == 0 &&
            s.find(CSession::QuoteIdent(L"wxdb_counter_" + t->Name() + L"_" + c.name)) != std::string::npos)
          counterByTrigger = true;
      if (SUCCEEDED(hr) && counterByTrigger)
        hr = m_session->SetColumnMeta(t->Name(), c.name, L"AutoIncrement", CVar::Int(1));
      // Stored as metadata because the generated DDL says nothing about zero-length text. It is
      // written only when the property was set, so false and unset stay distinct.
      if (SUCCEEDED(hr) && c.hasAllowZero)
        hr =
            m_session->SetColumnMeta(t->Name(), c.name, L"Jet OLEDB:Allow Zero Length", CVar::Int(c.allowZero ? 1 : 0));
    }
    if (FAILED(hr)) {
      // GetErrorInfo takes the error object off the thread and hands over a reference, so it must
      // be put back after the rollback and released. It may also yield null.
      IErrorInfo* pInfo = nullptr;
      ::GetErrorInfo(0, &pInfo);  // keep the first error through the rollback
      // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE that follows
      // removes it.
      m_session->Exec("ROLLBACK TO wxdb_table");
      m_session->Exec("RELEASE wxdb_table");
      RestoreErrorInfo(pInfo);
      if (pInfo) pInfo->Release();
      return hr;
    }
    return m_session->Exec("RELEASE wxdb_table") == S_OK ? Ok() : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE DeleteTable(BSTR bstrTable) override {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    // SQLite drops a table's triggers along with it, so the counter triggers need no statement of
    // their own.
    std::string sql = "DROP TABLE " + CSession::QuoteIdent(BstrText(bstrTable));
    HRESULT hr = m_session->Exec(sql.c_str());
    return FAILED(hr) ? hr : Ok();
  }
  HRESULT STDMETHODCALLTYPE get_ColumnCount(BSTR bstrTable, long* pn) override {
    if (!pn) return E_POINTER;
    std::vector<CColumn> cols;
    HRESULT hr = Columns(bstrTable, &cols);
    if (FAILED(hr)) return hr;
    *pn = (long)cols.size();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_ColumnName(BSTR bstrTable, long i, BSTR* pb) override {
    std::vector<CColumn> cols;
    HRESULT hr = Columns(bstrTable, &cols);
    if (FAILED(hr)) return hr;
    if (i < 0 || i >= (long)cols.size()) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
    return ReturnBstr(cols[i].name, pb);
  }
  HRESULT STDMETHODCALLTYPE get_ColumnType(BSTR bstrTable, BSTR bstrColumn, long* pn) override {
    const CColumn* c = nullptr;
    // c will point into cols, so the vector must outlive the last use of c.
    std::vector<CColumn> cols;
    HRESULT hr = FindColumn(bstrTable, bstrColumn, &cols, &c);
    if (FAILED(hr)) return hr;
    *pn = c->type;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_ColumnAttributes(BSTR bstrTable, BSTR bstrColumn, long* pn) override {
    const CColumn* c = nullptr;
    std::vector<CColumn> cols;
    // The session reports field flags, while callers of the catalog expect column flags. Nullable
    // and fixed are translated below and the other bits are dropped.
    HRESULT hr = FindColumn(bstrTable, bstrColumn, &cols, &c);
    if (FAILED(hr)) return hr;
    *pn = ((c->attributes & adFldIsNullable) ? adColNullable : 0) | ((c->attributes & adFldFixed) ? adColFixed : 0);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_ColumnProperty(BSTR bstrTable, BSTR bstrColumn, BSTR bstrProperty,
                                               VARIANT* pv) override {
    // The result is set to empty before the first check that can fail, so the caller holds a valid
    // VARIANT even when an error is returned.
    if (!pv) return E_POINTER;
    ::VariantInit(pv);
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    CVar v;
    HRESULT hr = m_session->ColumnProperty(BstrText(bstrTable), BstrText(bstrColumn), BstrText(bstrProperty), &v);
    if (FAILED(hr)) return hr;
    v.CopyTo(pv);
    return Ok();
  }
  // Procedures and views share the same helpers below; the kind string, P or V, is what keeps the
  // two collections apart.
  HRESULT STDMETHODCALLTYPE get_ProcedureCount(long* pn) override { return Count(L"P", pn); }
  HRESULT STDMETHODCALLTYPE get_ProcedureName(long i, BSTR* pb) override { return Name(L"P", i, pb); }
  HRESULT STDMETHODCALLTYPE get_ProcedureText(BSTR b, BSTR* pb) override { return Text(L"P", b, pb); }
  HRESULT STDMETHODCALLTYPE AppendProcedure(BSTR n, BSTR t) override { return Append(L"P", n, t); }
  HRESULT STDMETHODCALLTYPE get_ViewCount(long* pn) override { return Count(L"V", pn); }
  HRESULT STDMETHODCALLTYPE get_ViewName(long i, BSTR* pb) override { return Name(L"V", i, pb); }
  HRESULT STDMETHODCALLTYPE get_ViewText(BSTR b, BSTR* pb) override { return Text(L"V", b, pb); }
  HRESULT STDMETHODCALLTYPE AppendView(BSTR n, BSTR t) override { return Append(L"V", n, t); }

 private:
  HRESULT Tables(std::vector<CSession::CTableInfo>* pT) {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    return m_session->Tables(pT);
  }
  // The tables without a copy where the source's tables are fixed (a page
  // of thousands of tables is listed by index in linear time); else listed
  // into *pT. *ppT points at the list either way.
  HRESULT Tables(std::vector<CSession::CTableInfo>* pT, const std::vector<CSession::CTableInfo>** ppT) {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    *ppT = m_session->FixedTables();
    if (*ppT != NULL) return S_OK;
    *ppT = pT;
    return m_session->Tables(pT);
  }
  HRESULT Columns(BSTR bstrTable, std::vector<CColumn>* pCols) {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    return m_session->TableColumns(BstrText(bstrTable), pCols);
  }
  // On success *ppc points into *pCols, so the caller owns the storage and must keep it unchanged
  // while using the pointer. On failure *ppc is not written.
  HRESULT FindColumn(BSTR bstrTable, BSTR bstrColumn, std::vector<CColumn>* pCols, const CColumn** ppc) {
    HRESULT hr = Columns(bstrTable, pCols);
    if (FAILED(hr)) return hr;
    for (const auto& c : *pCols)
      if (EqualNoCase(c.name, BstrText(bstrColumn))) {
        *ppc = &c;
        return S_OK;
      }
    return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + BstrText(bstrColumn) + L"'.");
  }
  HRESULT Count(const wchar_t* kind, long* pn) {
    if (!pn) return E_POINTER;
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    std::vector<std::wstring> names;
    HRESULT hr = m_session->Queries(kind, &names);
    if (FAILED(hr)) return hr;
    *pn = (long)names.size();
    return Ok();
  }
  // The index is a position in the list that Queries returns for this kind, fetched again for each
  // call.
  HRESULT Name(const wchar_t* kind, long i, BSTR* pb) {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    std::vector<std::wstring> names;
    HRESULT hr = m_session->Queries(kind, &names);
    if (FAILED(hr)) return hr;
    if (i < 0 || i >= (long)names.size()) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
    return ReturnBstr(names[i], pb);
  }
  HRESULT Text(const wchar_t* kind, BSTR bstrName, BSTR* pb) {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    std::wstring text;
    HRESULT hr = m_session->QueryText(kind, BstrText(bstrName), &text);
    if (FAILED(hr)) return hr;
    return ReturnBstr(text, pb);
  }
  HRESULT Append(const wchar_t* kind, BSTR bstrName, BSTR bstrText) {
    if (!m_session || !m_session->IsOpen()) return NotAttached();
    HRESULT hr = m_session->AddQuery(kind, BstrText(bstrName), BstrText(bstrText));
    return FAILED(hr) ? hr : Ok();
  }
  std::shared_ptr<CSession> m_session;
};

// Holds a text, or the name of a stored query, with its parameters, and runs it on a connection.
// m_params and m_set run in parallel: entry i of m_set tells whether parameter i was given a
// value, so the two must grow and be replaced together.
class CCommand : public CObjectBase<IWxDbCommand> {
 public:
  CCommand() : CObjectBase(IID_IWxDbCommand) {}
  ~CCommand() override {
    if (m_pConn) m_pConn->Release();
  }
  HRESULT STDMETHODCALLTYPE putref_ActiveConnection(IWxDbConnection* p) override {
    // The new reference is taken before the old one is released, so assigning the same connection
    // again cannot destroy it in between.
    if (p) p->AddRef();
    if (m_pConn) m_pConn->Release();
    m_pConn = p;
    // The same text may name a stored query on one connection and not on another, so the
    // parameters are worked out again. Values set earlier and parameters appended by hand are
    // lost.
    RefreshParameters();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE put_CommandText(BSTR b) override {
    m_text = BstrText(b);
    // A new text also discards values and appended parameters, so the text has to be set before
    // them.
    RefreshParameters();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_CommandText(BSTR* pb) override { return ReturnBstr(m_text, pb); }
  HRESULT STDMETHODCALLTYPE get_ParameterCount(long* pn) override {
    if (!pn) return E_POINTER;
    *pn = (long)m_params.size();
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE get_ParameterName(long i, BSTR* pb) override {
    if (i < 0 || i >= (long)m_params.size()) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
    return ReturnBstr(m_params[i].first, pb);
  }
  HRESULT STDMETHODCALLTYPE get_ParameterValue(VARIANT vIndex, VARIANT* pv) override {
    long i = Index(vIndex);
    if (i < 0) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
    return m_params[i].second.CopyTo(pv) == S_OK ? Ok() : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_ParameterValue(VARIANT vIndex, VARIANT v) override {
    long i = Index(vIndex);
    if (i < 0) return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection.");
    m_params[i].second = CVar(v);
    m_set[i] = true;
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE AppendParameter(BSTR bstrName, VARIANT v) override {
    // Adds at the end without looking for a declared parameter of that name. Index finds the first
    // match, so lookups by name keep reaching the earlier entry.
    m_params.emplace_back(BstrText(bstrName), CVar(v));
    m_set.push_back(true);
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE Execute(long* pnAffected, long nOptions, IWxDbRecordset** pp) override {
    if (pp) *pp = nullptr;
    CConnection* c = CConnection::From(m_pConn);
    if (!c || !c->Session() || !c->Session()->IsOpen())
      return Fail(WXDB_E_BADARG, L"The command has no open connection.");
    ParameterValues values;
    // Parameters without a value are left out altogether instead of being passed as empty ones. A
    // value explicitly set to Null still counts as set.
    for (size_t i = 0; i < m_params.size(); ++i)
      if (m_set[i]) values[m_params[i].first] = m_params[i].second;
    std::shared_ptr<CRowStore> rows;
    // The condition is the whole of the || expression: a stored query or the table option goes to
    // OpenTable, other text is executed. pnAffected is passed on in the second case only, so after
    // OpenTable the caller's count is unchanged.
    HRESULT hr = IsStoredQuery() || IsTableOption(nOptions) ? c->Session()->OpenTable(m_text, values, &rows)
                                                            : c->Session()->Execute(m_text, values, pnAffected, &rows);
    if (FAILED(hr)) return hr;
    // A statement without rows, or a caller that passed no pp, ends in plain success, with *pp
    // left null if it was given.
    if (rows && pp) {
      rows->session = c->Session();
      return MakeRecordset(rows, m_pConn, adLockReadOnly, m_text, pp);
    }
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE Cancel() override { return Ok(); }

 private:
  // Looks the text up as a procedure first and then as a view, so a procedure wins if both bear
  // the name. *pText is written only when the query is found; RefreshParameters depends on that.
  bool IsStoredQuery(std::wstring* pText = nullptr) {
    CConnection* c = CConnection::From(m_pConn);
    if (!c || !c->Session() || !c->Session()->IsOpen()) return false;
    std::wstring text;
    bool found = SUCCEEDED(c->Session()->QueryText(L"P", m_text, &text)) ||
                 SUCCEEDED(c->Session()->QueryText(L"V", m_text, &text));
    // Not finding a query is an ordinary answer here, so the error left by a failed lookup is
    // wiped and does not reach the caller.
    RestoreErrorInfo(nullptr);
    if (found && pText) *pText = text;
    return found;
  }
  // A stored query's declared parameters, or those of the text itself.
  void RefreshParameters() {
    std::wstring text = m_text;
    // Replaces text with the stored query's SQL if m_text names one; otherwise text stays as it is
    // and is scanned itself.
    IsStoredQuery(&text);
    std::vector<std::pair<std::wstring, CVar>> params;
    std::vector<bool> set;
    // Each declared parameter starts empty and marked as not set, so Execute leaves it out until
    // put_ParameterValue gives it a value.
    for (const auto& name : DeclaredParameters(text)) {
      params.emplace_back(name, CVar());
      set.push_back(false);
    }
    m_params = params;
    m_set = set;
  }
  // Turns a name or a number into a position, or -1 if there is none. A string is taken as a name
  // without regard to case, even if it holds digits. Numbers count from 0 and lose their fraction:
  // with two parameters, 1.5 gives 1 and 2 gives -1.
  long Index(const VARIANT& v) {
    if (v.vt == VT_BSTR) {
      for (size_t i = 0; i < m_params.size(); ++i)
        if (EqualNoCase(m_params[i].first, BstrText(v.bstrVal))) return (long)i;
      return -1;
    }
    double d = -1;
    if (!VarToDouble(v, &d) || d < 0 || d >= (double)m_params.size()) return -1;
    return (long)d;
  }
  IWxDbConnection* m_pConn = nullptr;
  std::wstring m_text;
  std::vector<std::pair<std::wstring, CVar>> m_params;
  std::vector<bool> m_set;
};

// Compacts a database file into a new one; it keeps no state between calls.
class CJetEngine : public CObjectBase<IWxDbJetEngine> {
 public:
  CJetEngine() : CObjectBase(IID_IWxDbJetEngine) {}
  HRESULT STDMETHODCALLTYPE CompactDatabase(BSTR bstrSource, BSTR bstrDestination) override {
    std::shared_ptr<CSession> src;
    std::wstring norm;
    HRESULT hr = OpenSource(BstrText(bstrSource), adModeRead, &src, &norm);
    if (FAILED(hr)) return hr;
    if (src->IsText()) return Fail(WXDB_E_BADARG, L"Only database files can be compacted.");
    CConnString dst, srcCs;
    // The result of Parse is not tested because OpenSource has already accepted the same string.
    // srcCs is needed later for the old password.
    srcCs.Parse(BstrText(bstrSource));
    if (!dst.Parse(BstrText(bstrDestination)) || dst.Get(L"Data Source").empty())
      return Fail(WXDB_E_BADARG, L"The destination connection string names no data source.");
    std::wstring path = dst.Get(L"Data Source");
    hr = src->Compact(path);
    // The source is closed before the result is examined, so this happens whether or not the
    // compaction succeeded.
    src->Close();
    if (FAILED(hr)) return hr;
    // The copy keeps the source's password unless the destination names one.
    if (dst.Has(L"Jet OLEDB:Database Password")) {
      // The copy still carries the source's password, so it must be opened with the old one before
      // the new one can be set. Has decides, not the value, so a password that is named but empty
      // also takes this path.
      std::wstring oldPwd = srcCs.Get(L"Jet OLEDB:Database Password");
      std::wstring newPwd = dst.Get(L"Jet OLEDB:Database Password");
      std::shared_ptr<CSession> out;
      hr = CSession::OpenFile(path, false, &oldPwd, &out);
      if (SUCCEEDED(hr)) hr = out->SetPasswordCheck(&newPwd);
      if (FAILED(hr)) return hr;
    }
    return Ok();
  }
  HRESULT STDMETHODCALLTYPE RefreshCache(IWxDbConnection* p) override {
    // The connection is checked so that a closed one is still reported, although there is nothing
    // to refresh.
    CConnection* c = CConnection::From(p);
    if (!c || !c->Session()) return Fail(WXDB_E_BADARG, L"The connection is closed.");
    return Ok();  // writes reach the file at once; nothing is cached
  }
};

// Creates an object and returns it as the requested interface. The temporary reference keeps the
// object alive during QueryInterface. After Release the caller holds the reference QueryInterface
// gave out, or, if the interface was refused, nothing holds the object.
template <class T>
HRESULT Make(REFIID riid, void** ppv) {
  T* p = new T;
  p->AddRef();
  HRESULT hr = p->QueryInterface(riid, ppv);
  p->Release();
  return hr;
}

}  // namespace

// These factories stand outside the unnamed namespace because the classes themselves cannot be
// named from other source files.
HRESULT CreateCommand(REFIID riid, void** ppv) { return Make<CCommand>(riid, ppv); }
HRESULT CreateCatalog(REFIID riid, void** ppv) { return Make<CCatalog>(riid, ppv); }
HRESULT CreateTable(REFIID riid, void** ppv) { return Make<CTable>(riid, ppv); }
HRESULT CreateJetEngine(REFIID riid, void** ppv) { return Make<CJetEngine>(riid, ppv); }

}  // namespace wxdb
