// The tables of a text folder's session. A file's table is declared in the
// in-memory database when a statement first names it; its rows are made at
// once as the engine gives them back, and go into the engine only when a
// statement other than a plain "SELECT *" of the table needs them. Putting
// 300,000 records into the engine and reading them back out took over a
// second under Wine, and a plain "SELECT *" is what the editor asks of a
// text source.
#include <sqlite3.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/wxdb/DbSession.h"
#include "platform/wxdb/TextSource.h"

namespace wxdb {

namespace {

const wchar_t kEngine[] = L"wxdb engine";

struct CFinalize {
  void operator()(sqlite3_stmt* p) const { sqlite3_finalize(p); }
};
typedef std::unique_ptr<sqlite3_stmt, CFinalize> StmtPtr;

// A value as the engine gives it back once stored: a number of its
// column's kind as the number (a whole number fits a long, having at most
// nine digits), any other text as written; an empty field is no value.
CVar StoredValue(const std::wstring& text, long type) {
  if (IsValueOfType(text, type))
    return type == adInteger ? CVar::Int((long)_wtoi64(text.c_str())) : CVar::Real(wcstod(text.c_str(), NULL));
  CVar v;
  v.V().vt = VT_BSTR;
  v.V().bstrVal = ::SysAllocStringLen(text.data(), (UINT)text.size());
  if (!v.V().bstrVal) throw std::bad_alloc();
  return v;
}

// Whether the text after "SELECT * FROM " is one quoted name and nothing else.
bool IsOneQuotedName(const std::string& sql, size_t at) {
  if (at >= sql.size() || sql[at] != '"') return false;
  for (size_t i = at + 1; i < sql.size(); ++i) {
    if (sql[i] != '"') continue;
    if (i + 1 < sql.size() && sql[i + 1] == '"')
      ++i;
    else
      return i + 1 == sql.size();
  }
  return false;
}

}  // namespace

HRESULT CSession::LoadTextTable(const std::wstring& fileName, const std::wstring& tableName) {
  std::string bytes;
  HANDLE h = ::CreateFileW((m_path + fileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE)
    return Fail(DB_E_NOTABLE, L"Could not find file '" + m_path + fileName + L"'.", kEngine);
  LARGE_INTEGER size = {};
  if (::GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000)
    bytes.reserve((size_t)size.QuadPart);
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got > 0) bytes.append(buf, got);
  ::CloseHandle(h);
  bool bTooWide = false;
  size_t nUnclosedLine = 0;
  CTextRecords records = ParseDelimitedRecords(bytes, TextDelimiterFromRegistry(), &bTooWide, &nUnclosedLine);
  std::string().swap(bytes);
  if (bTooWide)
    return Fail(WXDB_E_PROVIDER,
                L"A record of '" + m_path + fileName + L"' holds more than " + std::to_wstring(kMaxTextFields) +
                    L" fields: the file is damaged or no delimited text.",
                kEngine);
  if (nUnclosedLine != 0)
    return Fail(WXDB_E_PROVIDER,
                L"The record on line " + std::to_wstring(nUnclosedLine) + L" of '" + m_path + fileName +
                    L"' has a quoted field that is never closed: the file cannot be read.",
                kEngine);
  CTextColumns t = DescribeTextRecords(&records, m_bHdr, m_nMaxScanRows);
  std::string ddl = "CREATE TABLE " + QuoteIdent(tableName) + " (";
  for (size_t i = 0; i < t.names.size(); ++i) {
    if (i) ddl += ", ";
    ddl += QuoteIdent(t.names[i]);
    // Numeric columns are declared so that the engine gives them no type
    // affinity ("BLOB" in the declaration; TypeFromDecl still reads the
    // number types): a value beyond the scanned records that is no number
    // of the column's kind stays text exactly as written, where a numeric
    // affinity would turn "2.5  " into 2.5.
    ddl += t.types[i] == adInteger        ? " LONG BLOB"
           : t.types[i] == adDouble       ? " DOUBLE BLOB"
           : t.types[i] == adLongVarWChar ? " LONGTEXT COLLATE NOCASE"
                                          : " VARCHAR(255) COLLATE NOCASE";
  }
  if (t.names.empty()) ddl += "F1 VARCHAR(255)";
  ddl += ")";
  HRESULT hr = Exec(ddl.c_str());
  if (FAILED(hr)) return hr;
  // The table stays, also when the connection has a transaction open: the
  // reading of a text has always ended one.
  if (!sqlite3_get_autocommit(m_db)) Exec("COMMIT");
  if (t.names.empty()) return S_OK;
  CTextRows pending;
  pending.name = tableName;
  pending.width = t.names.size();
  // The rows in one block that the shared pointers to them keep (a pointer
  // made for each of 300,000 rows took a tenth of a second), each with its
  // values made at once as a query reads them (ReadRow, CRowValues::Set):
  // those that are not empty, with their columns when they are few.
  const size_t width = pending.width;
  const size_t nRows = records.Count() - t.firstRow;
  // A field's text is given back once it has its value (the whole text is
  // not held twice).
  auto take = [&](size_t k, long type) {
    CVar v = StoredValue(records.fields[k], type);
    std::wstring().swap(records.fields[k]);
    return v;
  };
  auto block = std::make_shared<std::vector<CRow>>(nRows);
  pending.rows.reserve(nRows);
  for (size_t r = 0; r < nRows; ++r) {
    const size_t begin = records.Begin(t.firstRow + r), end = records.ends[t.firstRow + r];
    CRow& row = (*block)[r];
    size_t nPresent = 0;
    for (size_t k = begin; k < end; ++k) nPresent += records.fields[k].empty() ? 0 : 1;
    row.sparse = nPresent * 4 <= width;
    if (row.sparse) {
      row.columns.reserve(nPresent);
      row.values.reserve(nPresent);
      for (size_t k = begin; k < end; ++k)
        if (!records.fields[k].empty()) {
          row.columns.push_back((int)(k - begin));
          row.values.push_back(take(k, t.types[k - begin]));
        }
    } else {
      row.values.resize(width);
      for (size_t i = 0; i < width; ++i)
        row.values[i] =
            begin + i < end && !records.fields[begin + i].empty() ? take(begin + i, t.types[i]) : CVar::Null();
    }
    row.id = (double)r + 1;
    pending.rows.push_back(std::shared_ptr<CRow>(block, &row));
  }
  m_textTables[ToUtf8(tableName)] = std::move(pending);
  return S_OK;
}

HRESULT CSession::LoadPendingTexts() {
  while (!m_textTables.empty()) {
    CTextRows& t = m_textTables.begin()->second;
    std::string ins = "INSERT INTO " + QuoteIdent(t.name) + " VALUES (";
    for (size_t i = 0; i < t.width; ++i) ins += i ? ",?" : "?";
    ins += ")";
    sqlite3_stmt* p = nullptr;
    int rc = sqlite3_prepare_v2(m_db, ins.c_str(), -1, &p, NULL);
    StmtPtr st(p);
    if (rc != SQLITE_OK) return SqlError(rc);
    Exec("BEGIN");
    for (const auto& row : t.rows) {
      sqlite3_reset(st.get());
      for (size_t i = 0; i < t.width; ++i) {
        const VARIANT& v = row->Value(i).V();
        const int at = (int)i + 1;
        if (v.vt == VT_I4)
          sqlite3_bind_int64(st.get(), at, v.lVal);
        else if (v.vt == VT_R8)
          sqlite3_bind_double(st.get(), at, v.dblVal);
        else if (v.vt == VT_BSTR)
          // The rows outlive the step: the engine takes the text without a copy.
          sqlite3_bind_text16(st.get(), at, v.bstrVal ? v.bstrVal : L"", (int)(::SysStringLen(v.bstrVal) * 2),
                              SQLITE_STATIC);
        else
          sqlite3_bind_null(st.get(), at);
      }
      rc = sqlite3_step(st.get());
      if (rc != SQLITE_DONE) {
        HRESULT hr = SqlError(rc);
        Exec("ROLLBACK");
        return hr;
      }
    }
    HRESULT hr = Exec("COMMIT");
    if (FAILED(hr)) return hr;
    // Record sets that read the rows before keep them.
    m_textTables.erase(m_textTables.begin());
  }
  return S_OK;
}

bool CSession::QueryTextTable(const CSqlTranslation& t, bool bColumnsOnly, std::shared_ptr<CRowStore>* ppRows) {
  if (m_kind != kText || m_textTables.empty() || !t.binds.empty() || t.sql.compare(0, 14, "SELECT * FROM ") != 0 ||
      !IsOneQuotedName(t.sql, 14))
    return false;
  // The engine names the table (its own matching of names) and describes
  // its columns; a statement it does not take goes the engine's way, which
  // reports the error.
  sqlite3_stmt* p = nullptr;
  const char* tail = NULL;
  if (sqlite3_prepare_v2(m_db, t.sql.c_str(), (int)t.sql.size(), &p, &tail) != SQLITE_OK) return false;
  StmtPtr st(p);
  const int n = sqlite3_column_count(st.get());
  const char* tbl = n > 0 ? sqlite3_column_table_name(st.get(), 0) : NULL;
  if ((tail && *tail) || !tbl) return false;
  auto it = m_textTables.find(tbl);
  if (it == m_textTables.end() || (size_t)n != it->second.width) return false;
  auto store = std::make_shared<CRowStore>();
  for (int i = 0; i < n; ++i) store->columns.push_back(StatementColumn(st.get(), i));
  if (!bColumnsOnly) {
    // Never changed (a text source is read-only): shared, not copied.
    store->rows = it->second.rows;
    store->nextId = (double)store->rows.size() + 1;
  }
  *ppRows = store;
  return true;
}

}  // namespace wxdb
