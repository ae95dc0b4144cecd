// The sessions of workbooks, HTML pages and XML record sets: each is an
// in-memory database whose tables are loaded from the file when a statement
// first names them. A workbook opened for writing gets every change of its
// tables written back into the file before the change counts.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <cwctype>
#include <map>
#include <set>

#include "platform/wxdb/DbSession.h"
#include "platform/wxdb/MarkupSources.h"
#include "platform/wxdb/TextSource.h"

namespace wxdb {

namespace {

const wchar_t kIsam[] = L"wxdb Excel ISAM";
const wchar_t kPersistTable[] = L"XMLfile";

bool ReadWholeFile(const std::wstring& path, std::string* pBytes) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  char buf[65536];
  DWORD got = 0;
  pBytes->clear();
  while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got > 0) pBytes->append(buf, got);
  ::CloseHandle(h);
  return true;
}

std::wstring NumberText(double d) {
  wchar_t buf[64];
  swprintf(buf, 64, L"%.15g", d);
  return buf;
}

// Day numbers of the 1900 system count a 29 February 1900 that never was;
// before it they are one day behind the system's dates. The 1904 system
// starts 1462 days later.
DATE ExcelToDate(double serial, bool b1904) {
  if (b1904) return serial + 1462;
  return serial >= 1 && serial < 60 ? serial + 1 : serial;
}
double DateToExcel(DATE d, bool b1904) {
  if (b1904) return d - 1462;
  return d >= 2 && d < 61 ? d - 1 : d;
}

enum { kCellText, kCellNumber, kCellDate, kCellCurrency, kCellBool, kCellKinds };

int KindOf(const CXlsBook& book, const CXlsCell* c) {
  if (!c || c->kind == xlsEmpty || c->kind == xlsError || (c->kind == xlsText && c->text.empty())) return -1;
  if (c->kind == xlsText) return kCellText;
  if (c->kind == xlsBool) return kCellBool;
  switch (book.ClassOfXf(c->xf)) {
    case xlsDate:
      return kCellDate;
    case xlsCurrency:
      return kCellCurrency;
    default:
      return kCellNumber;
  }
}

CVar CellValue(const CXlsBook& book, const CXlsCell* c, long type) {
  int kind = KindOf(book, c);
  if (kind < 0) return CVar::Null();
  switch (type) {
    case adDouble:
    case adCurrency: {
      double d = c->number;
      if (kind == kCellText) {
        wchar_t* end = nullptr;
        d = wcstod(c->text.c_str(), &end);
        if (!end || *end) return CVar::Null();  // no number in a number column
      }
      if (type == adDouble) return CVar::Real(d);
      CVar v;
      v.V().vt = VT_CY;
      v.V().cyVal.int64 = (LONGLONG)(d * 10000.0 + (d < 0 ? -0.5 : 0.5));
      return v;
    }
    case adDate: {
      DATE d = 0;
      if (kind == kCellText) return ParseUsDate(c->text, &d) ? CVar::Date(d) : CVar::Null();
      return CVar::Date(ExcelToDate(c->number, book.Date1904()));
    }
    case adBoolean:
      if (kind == kCellText) {
        std::wstring l = Lower(Trim(c->text));
        if (l != L"true" && l != L"false") return CVar::Null();
        return CVar::Bool(l == L"true");
      }
      return CVar::Bool(c->number != 0);
    default:
      break;
  }
  if (kind == kCellText) return CVar::Text(c->text);
  if (kind == kCellBool) return CVar::Text(c->number != 0 ? L"TRUE" : L"FALSE");
  if (kind == kCellDate) {
    CVar d = CVar::Date(ExcelToDate(c->number, book.Date1904())), t;
    if (SUCCEEDED(::VariantChangeType(&t.V(), &d.V(), 0, VT_BSTR))) return t;
  }
  return CVar::Text(NumberText(c->number));
}

// A value of a sheet cell as the engine gives it back once stored in a
// column of its type: not-a-number is empty, a date counts to the second
// (it is stored as ISO text), an amount goes through a double. False for a
// text the engine's storage changes (one with a broken surrogate pair: see
// CSession::EngineText).
bool ToStoredForm(CVar* pv) {
  VARIANT& v = pv->V();
  switch (v.vt) {
    case VT_R8:
      if (v.dblVal != v.dblVal)
        *pv = CVar::Null();
      else if (v.dblVal == 0)
        v.dblVal = 0;  // also -0
      return true;
    case VT_CY: {
      const double r = v.cyVal.int64 / 10000.0;
      v.cyVal.int64 = (LONGLONG)(r * 10000.0 + (r < 0 ? -0.5 : 0.5));
      return true;
    }
    case VT_DATE: {
      const std::wstring iso = DateToIso(v.date);
      DATE d = 0;
      *pv = IsoToDate(iso, &d) ? CVar::Date(d) : CVar::Text(iso);
      return true;
    }
    case VT_BSTR: {
      const UINT n = ::SysStringLen(v.bstrVal);
      for (UINT i = 0; i < n; ++i) {
        const wchar_t c = v.bstrVal[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
          if (c >= 0xDC00 || i + 1 >= n || v.bstrVal[i + 1] < 0xDC00 || v.bstrVal[i + 1] > 0xDFFF) return false;
          ++i;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

// Column names as the engine gives them: dots become "#", empty names and
// repeats get a number.
void UniqueNames(std::vector<CColumn>* pCols) {
  // Names taken so far (folded) and, per base name, the next number to try:
  // linear in the columns, also for thousands of columns of one name.
  std::set<std::wstring> taken;
  std::map<std::wstring, int> nextNumber;
  for (size_t i = 0; i < pCols->size(); ++i) {
    std::wstring& n = (*pCols)[i].name;
    for (wchar_t& c : n)
      if (c == L'.') c = L'#';
    n = Trim(CutColumnName(Trim(n)));
    if (n.empty()) n = L"F" + std::to_wstring(i + 1);
    const std::wstring base = n;
    const std::wstring baseKey = Lower(base);
    if (taken.count(Lower(n))) {
      int& k = nextNumber[baseKey];
      if (k == 0) k = 1;
      for (;; ++k) {
        n = base + std::to_wstring(k);
        if (!taken.count(Lower(n))) break;
      }
    }
    taken.insert(Lower(n));
  }
}

}  // namespace

HRESULT CSession::OpenWorkbook(const std::wstring& path, bool readOnly, bool exclusive, bool hdr, int maxScanRows,
                               int imex, std::shared_ptr<CSession>* pOut) {
  std::shared_ptr<CSession> s;
  HRESULT hr = OpenMemory(&s);
  if (FAILED(hr)) return hr;
  s->m_kind = kWorkbook;
  s->m_path = path;
  s->m_bReadOnly = readOnly;
  s->m_bHdr = hdr;
  s->m_nMaxScanRows = maxScanRows;
  s->m_nImex = imex;
  s->m_book.reset(new CXlsBook);
  hr = s->m_book->Load(path);
  if (FAILED(hr)) return hr;
  if (!readOnly && exclusive) {
    hr = s->m_lock.Acquire(path);
    if (FAILED(hr)) return hr;
  }
  *pOut = s;
  return S_OK;
}

HRESULT CSession::OpenHtml(const std::wstring& path, std::shared_ptr<CSession>* pOut) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return Fail(WXDB_E_PROVIDER, L"Could not find file '" + path + L"'.", kIsam);
  std::shared_ptr<CSession> s;
  HRESULT hr = OpenMemory(&s);
  if (FAILED(hr)) return hr;
  s->m_kind = kHtml;
  s->m_path = path;
  s->m_bReadOnly = true;
  std::vector<CHtmlTable> tables = ParseHtmlTables(bytes);
  s->m_htmlNames = HtmlTableNames(tables);
  for (auto& t : tables) s->m_htmlRows.push_back(std::move(t.rows));
  *pOut = s;
  return S_OK;
}

HRESULT CSession::OpenPersist(std::shared_ptr<CSession>* pOut) {
  std::shared_ptr<CSession> s;
  HRESULT hr = OpenMemory(&s);
  if (FAILED(hr)) return hr;
  s->m_kind = kPersist;
  s->m_bReadOnly = true;
  *pOut = s;
  return S_OK;
}

HRESULT CSession::LoadPersistFile(const std::wstring& pathIn) {
  std::wstring path = Trim(pathIn);
  std::string bytes;
  if (path.empty() || !ReadWholeFile(path, &bytes))
    return Fail(WXDB_E_PROVIDER, L"The file '" + path + L"' could not be opened as a record set.", L"wxdb persist");
  CRowset rs;
  std::wstring err;
  if (!ParseXmlRowset(bytes, &rs, &err)) return Fail(WXDB_E_PROVIDER, err + L" ('" + path + L"')", L"wxdb persist");
  std::vector<CColumn> cols;
  for (const auto& c : rs.columns) {
    CColumn col;
    col.name = c.name;
    col.type = c.type;
    col.size = c.size;
    cols.push_back(col);
  }
  UniqueNames(&cols);
  HRESULT hr = Exec(("DROP TABLE IF EXISTS " + QuoteIdent(kPersistTable)).c_str());
  if (FAILED(hr)) return hr;
  // The rows go in with the values they hold and in their order by row id:
  // the table then stores each as wide as its values reach.
  std::vector<CRowValues> values(rs.rows.size());
  std::vector<const CRowValues*> pointers(rs.rows.size());
  std::vector<long long> rowids(rs.rows.size());
  for (size_t r = 0; r < rs.rows.size(); ++r) {
    values[r].Set(std::move(rs.rows[r].columns), std::move(rs.rows[r].values), cols.size());
    pointers[r] = &values[r];
    rowids[r] = (long long)r + 1;
  }
  return LoadValueTable(kPersistTable, cols, pointers, &rowids);
}

std::wstring CSession::MapSourceName(const std::wstring& identIn, HRESULT* phr) {
  std::wstring ident = identIn;
  if (m_kind == kHtml) {
    for (size_t i = 0; i < m_htmlNames.size(); ++i) {
      if (!EqualNoCase(m_htmlNames[i], ident)) continue;
      std::wstring key = Lower(m_htmlNames[i]);
      if (m_loaded.count(key)) return m_htmlNames[i];
      CTextTable t = BuildTextTable(m_htmlRows[i], true, 0);
      std::vector<CColumn> cols;
      for (size_t c = 0; c < t.names.size(); ++c) {
        CColumn col;
        col.name = t.names[c];
        col.type = t.types[c];
        cols.push_back(col);
      }
      UniqueNames(&cols);
      std::vector<std::vector<CVar>> rows;
      for (const auto& r : t.rows) {
        std::vector<CVar> v;
        for (size_t c = 0; c < r.size(); ++c) {
          wchar_t* end = nullptr;
          double d = r[c].empty() ? 0 : wcstod(r[c].c_str(), &end);
          if (r[c].empty())
            v.push_back(CVar::Null());
          else if (t.types[c] != adVarWChar && t.types[c] != adLongVarWChar && end && !*end)
            v.push_back(t.types[c] == adInteger ? CVar::Int((long)d) : CVar::Real(d));
          else
            v.push_back(CVar::Text(r[c]));
        }
        rows.push_back(std::move(v));
      }
      HRESULT hr = LoadValueTable(m_htmlNames[i], cols, std::move(rows));
      if (FAILED(hr)) {
        *phr = hr;
        return ident;
      }
      m_loaded.insert(key);
      return m_htmlNames[i];
    }
    return ident;
  }
  // Workbook: "Sheet1$", "'My Sheet$'" or "My Sheet$" name a worksheet, a
  // name without "$" a named range.
  if (ident.size() >= 2 && ident.front() == L'\'' && ident.back() == L'\'') ident = ident.substr(1, ident.size() - 2);
  const auto& sheets = m_book->Sheets();
  if (!ident.empty() && ident.back() == L'$') {
    std::wstring name = ident.substr(0, ident.size() - 1);
    for (size_t i = 0; i < sheets.size(); ++i) {
      if (sheets[i].type != 0 || !EqualNoCase(sheets[i].name, name)) continue;
      std::wstring catalog = CXlsBook::CatalogName(sheets[i].name);
      if (m_sheetTables.count(Lower(catalog))) return catalog;
      int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
      if (!sheets[i].UsedRange(&r0, &r1, &c0, &c1)) r0 = r1 = c0 = c1 = 0;
      HRESULT hr = LoadSheetTable(catalog, (int)i, r0, r1, c0, c1, false);
      if (FAILED(hr)) *phr = hr;
      return catalog;
    }
    return identIn;
  }
  for (const auto& nm : m_book->Names()) {
    if (!EqualNoCase(nm.name, ident)) continue;
    if (m_sheetTables.count(Lower(nm.name))) return nm.name;
    HRESULT hr = LoadSheetTable(nm.name, nm.sheet, nm.row0, nm.row1, nm.col0, nm.col1, true);
    if (FAILED(hr)) *phr = hr;
    return nm.name;
  }
  return identIn;
}

HRESULT CSession::LoadSheetTable(const std::wstring& catalog, int sheet, int row0, int row1, int col0, int col1,
                                 bool isRange) {
  const CXlsSheet& sh = m_book->Sheets()[sheet];
  // A damaged name may claim columns past the sheet's 256.
  col1 = std::min(col1, kXlsColumns - 1);
  if (col0 > col1) col0 = col1;
  CSheetTable t;
  t.name = catalog;
  t.sheet = sheet;
  t.col0 = col0;
  t.isRange = isRange;
  t.headerRow = m_bHdr ? row0 : -1;
  t.firstRow = m_bHdr ? row0 + 1 : row0;
  t.lastRow = row1;
  t.nextRow = row1 + 1;
  int scanTo = std::min(row1, t.firstRow + (m_nMaxScanRows > 0 ? m_nMaxScanRows : 16384) - 1);
  // The kinds of each column's values in the scanned rows, taken from the
  // cells the sheet holds (a sparse sheet may claim 65,536 x 256 positions
  // with two cells in them): the cells are kept by row, then column.
  const int nColumns = col1 - col0 + 1;
  std::vector<std::array<int, kCellKinds>> counts((size_t)nColumns, std::array<int, kCellKinds>{});
  std::vector<size_t> longest((size_t)nColumns, 0);
  if (t.firstRow <= scanTo) {
    auto end = sh.CellsFrom(CXlsSheet::Key(scanTo + 1, 0));
    for (auto it = sh.CellsFrom(CXlsSheet::Key(t.firstRow, 0)); it != end; ++it) {
      const int c = (int)(it->first & 0xFFFF);
      if (c < col0 || c > col1) continue;
      int k = KindOf(*m_book, &it->second);
      if (k < 0) continue;
      ++counts[c - col0][k];
      if (k == kCellText) longest[c - col0] = std::max(longest[c - col0], it->second.text.size());
    }
  }
  for (int c = col0; c <= col1; ++c) {
    CColumn col;
    if (m_bHdr) {
      const CXlsCell* h = sh.Cell(row0, c);
      CVar v = CellValue(*m_book, h, adVarWChar);
      if (v.V().vt == VT_BSTR) col.name = BstrText(v.V().bstrVal);
    }
    if (col.name.empty()) col.name = L"F" + std::to_wstring(c - col0 + 1);
    const std::array<int, kCellKinds>& n = counts[c - col0];
    int kinds = 0, best = kCellText;
    for (int k = 0; k < kCellKinds; ++k)
      if (n[k]) {
        ++kinds;
        if (n[k] > n[best]) best = k;
      }
    // A mixed column is text when the connection asks for it (IMEX 1 or 2),
    // else it takes its most frequent kind.
    int kind = kinds == 0 ? kCellText : kinds == 1 || (m_nImex != 1 && m_nImex != 2) ? best : kCellText;
    static const long kTypes[kCellKinds] = {adVarWChar, adDouble, adDate, adCurrency, adBoolean};
    col.type = kTypes[kind];
    col.size = col.type == adVarWChar ? 255 : 8;
    if (col.type == adVarWChar && longest[c - col0] > 255) {
      col.type = adLongVarWChar;
      col.size = 0x7fffffff;
    }
    t.columns.push_back(col);
  }
  UniqueNames(&t.columns);
  // Each row keeps only the values of the cells it holds (see CRowValues), so
  // that the positions between far-apart cells cost almost nothing. The
  // values are kept as the engine would give them back.
  for (int r = t.firstRow; r <= row1; ++r) {
    std::vector<int> present;
    std::vector<CVar> values;
    auto end = sh.CellsFrom(CXlsSheet::Key(r, col1) + 1);
    for (auto it = sh.CellsFrom(CXlsSheet::Key(r, col0)); it != end; ++it) {
      const int c = (int)(it->first & 0xFFFF);
      CVar v = CellValue(*m_book, &it->second, t.columns[c - col0].type);
      if (!ToStoredForm(&v) && !EngineText(&v)) t.exact = false;
      if (v.V().vt == VT_NULL) continue;
      present.push_back(c - col0);
      values.push_back(std::move(v));
    }
    // As a plain query of a read-only connection gives the row (see
    // QuerySheet): its bookmark is its place in the table.
    auto row = std::make_shared<CRow>();
    row->Set(std::move(present), std::move(values), t.columns.size());
    row->id = (double)t.written.size() + 1;
    t.sheetRow.emplace_hint(t.sheetRow.end(), r + 1, r);
    t.written.emplace_hint(t.written.end(), r + 1, std::move(row));
  }
  m_sheetTables[Lower(catalog)] = std::move(t);
  return S_OK;
}

HRESULT CSession::LoadPendingSheets() {
  for (auto& kv : m_sheetTables) {
    CSheetTable& t = kv.second;
    if (t.inEngine) continue;
    std::vector<const CRowValues*> rows;
    std::vector<long long> ids;
    rows.reserve(t.written.size());
    ids.reserve(t.written.size());
    for (const auto& w : t.written) {
      ids.push_back(w.first);
      rows.push_back(w.second.get());
    }
    HRESULT hr = LoadValueTable(t.name, t.columns, rows, &ids);
    if (FAILED(hr)) return hr;
    t.inEngine = true;
  }
  return S_OK;
}

bool CSession::QuerySheet(const CSqlTranslation& t, std::shared_ptr<CRowStore>* ppRows) {
  if (m_kind != kWorkbook || !t.binds.empty() || t.sql.compare(0, 14, "SELECT * FROM ") != 0) return false;
  CSheetTable* pTable = nullptr;
  for (auto& kv : m_sheetTables)
    if (t.sql.compare(14, std::string::npos, QuoteIdent(kv.second.name)) == 0) pTable = &kv.second;
  if (!pTable || pTable->inEngine || !pTable->exact) return false;
  // As the engine reports them: a plain query of one table gets its row ids
  // and can be written through unless the connection is read-only.
  auto store = std::make_shared<CRowStore>();
  const bool bWrite = !m_bReadOnly;
  const std::wstring table = FromUtf8(ToUtf8(pTable->name).c_str());
  for (const CColumn& col : pTable->columns) {
    CColumn c;
    c.name = FromUtf8(ToUtf8(col.name).c_str());
    c.baseTable = table;
    c.baseColumn = c.name;
    c.type = TypeFromDecl(ColumnTypeDecl(col).c_str(), &c.size);
    c.attributes = ColumnAttributes(c.type, false, false) | (bWrite ? adFldUpdatable : 0);
    store->columns.push_back(c);
  }
  store->updatable = bWrite && !store->columns.empty();
  if (store->updatable) store->table = table;
  store->rows.reserve(pTable->written.size());
  for (const auto& w : pTable->written) {
    store->nextId++;
    if (!bWrite) {
      // Never changed through a read-only connection: shared, not copied
      // (a sheet may hold a million texts).
      store->rows.push_back(w.second);
      continue;
    }
    auto row = std::make_shared<CRow>();
    row->id = w.second->id;
    row->rowid = w.first;
    static_cast<CRowValues&>(*row) = *w.second;
    store->rows.push_back(std::move(row));
  }
  *ppRows = store;
  return true;
}

HRESULT CSession::BeginWrite() {
  if (m_kind != kWorkbook) return S_OK;
  return Exec("SAVEPOINT wxbook");
}

HRESULT CSession::EndWrite(HRESULT hr) {
  if (m_kind != kWorkbook) return hr;
  if (SUCCEEDED(hr)) hr = SyncWorkbook();
  m_syncTable.clear();
  m_syncRows.clear();
  if (FAILED(hr)) {
    // Keeps the caller's error information: the rollback sets none.
    IErrorInfo* info = nullptr;
    ::GetErrorInfo(0, &info);
    ExecQuiet("ROLLBACK TO wxbook");
    ExecQuiet("RELEASE wxbook");
    RestoreErrorInfo(info);
    if (info) info->Release();
    return hr;
  }
  return Exec("RELEASE wxbook");
}

namespace {

bool IsNoValue(const CVar& v) { return v.V().vt == VT_NULL || v.V().vt == VT_EMPTY; }

// Whether a value read back from a sheet table is the one the file holds.
bool SameValue(const CVar& old, const CVar& now) {
  const bool oldNull = IsNoValue(old), newNull = IsNoValue(now);
  if (oldNull || newNull) return oldNull == newNull;
  const VARIANT &a = old.V(), &b = now.V();
  if (a.vt == VT_BSTR && b.vt == VT_BSTR) {
    // Exactly, not as the table's collation compares them.
    const UINT n = ::SysStringLen(a.bstrVal);
    return n == ::SysStringLen(b.bstrVal) && (n == 0 || memcmp(a.bstrVal, b.bstrVal, n * sizeof(OLECHAR)) == 0);
  }
  if (CompareValues(a, b) != 0) return false;
  if (a.vt == b.vt) return true;
  std::wstring ta, tb;
  VarToText(a, &ta);
  VarToText(b, &tb);
  return ta == tb;
}

// The columns that are not empty in either of two rows of nColumns, ascending.
std::vector<int> ColumnsOfEither(const CRowValues& a, const CRowValues& b, size_t nColumns) {
  std::vector<int> out;
  if (!a.sparse || !b.sparse) {
    for (size_t c = 0; c < nColumns; ++c)
      if (!IsNoValue(a.Value(c)) || !IsNoValue(b.Value(c))) out.push_back((int)c);
    return out;
  }
  std::set_union(a.columns.begin(), a.columns.end(), b.columns.begin(), b.columns.end(), std::back_inserter(out));
  return out;
}

}  // namespace

HRESULT CSession::SyncWorkbook() {
  // What the write changed, once the file holds it.
  struct CWritten {
    CSheetTable* table;
    long long id;
    int sheetRow;
    CRowValues values;
  };
  std::vector<CWritten> written;
  std::map<CSheetTable*, int> nextRows;
  std::vector<CXlsEdit> edits;
  const bool bAllRows = m_syncTable.empty();
  for (auto& kv : m_sheetTables) {
    CSheetTable& t = kv.second;
    if (!bAllRows && kv.first != Lower(m_syncTable)) continue;
    std::vector<std::pair<long long, CRowValues>> rows;
    HRESULT hr = ReadValueTable(t.name, t.columns, bAllRows ? nullptr : &m_syncRows, &rows);
    if (FAILED(hr)) return hr;
    size_t nKept = 0;
    int nextRow = t.nextRow;
    for (auto& row : rows) {
      auto w = t.written.find(row.first);
      int sheetRow;
      std::vector<int> changed;
      if (w == t.written.end()) {
        if (t.isRange) return Fail(WXDB_E_PROVIDER, L"Cannot expand named range '" + t.name + L"'.", kIsam);
        if (nextRow > 65535) return Fail(WXDB_E_PROVIDER, L"The worksheet is full.", kIsam);
        sheetRow = nextRow++;
        // An added row is written in every column.
        for (size_t c = 0; c < t.columns.size(); ++c) changed.push_back((int)c);
      } else {
        ++nKept;
        sheetRow = t.sheetRow[row.first];
        // Columns empty before and after stay as they are.
        for (int c : ColumnsOfEither(*w->second, row.second, t.columns.size()))
          if (!SameValue(w->second->Value((size_t)c), row.second.Value((size_t)c))) changed.push_back(c);
      }
      for (int c : changed) {
        const CVar& v = row.second.Value((size_t)c);
        CXlsEdit e;
        e.sheet = t.sheet;
        e.row = sheetRow;
        e.col = t.col0 + c;
        e.templateRow = t.firstRow;
        long type = t.columns[(size_t)c].type;
        double d = 0;
        if (IsNoValue(v)) {
          e.kind = xlsEmpty;
        } else if (type == adBoolean) {
          e.kind = xlsBool;
          e.number = VarToDouble(v.V(), &d) && d != 0 ? 1 : 0;
        } else if (type == adDate && (v.V().vt == VT_DATE || VarToDouble(v.V(), &d))) {
          e.kind = xlsNumber;
          e.number = DateToExcel(v.V().vt == VT_DATE ? v.V().date : d, m_book->Date1904());
          e.wantDate = true;
        } else if ((type == adDouble || type == adCurrency) && v.V().vt != VT_BSTR && VarToDouble(v.V(), &d)) {
          e.kind = xlsNumber;
          e.number = d;
        } else {
          e.kind = xlsText;
          VarToText(v.V(), &e.text);
        }
        edits.push_back(e);
      }
      if (!changed.empty()) written.push_back({&t, row.first, sheetRow, std::move(row.second)});
    }
    // Every row the file holds is still there (a table's whole rows read).
    if (bAllRows && nKept != t.written.size())
      return Fail(WXDB_E_PROVIDER, L"Deleting data in a linked table is not supported by this ISAM.", kIsam);
    nextRows[&t] = nextRow;
  }
  if (edits.empty()) return S_OK;
  HRESULT hr = m_book->Save(edits, &m_lock);
  if (FAILED(hr)) return hr;
  for (auto& w : written) {
    w.table->sheetRow[w.id] = w.sheetRow;
    auto now = std::make_shared<CRow>();
    static_cast<CRowValues&>(*now) = std::move(w.values);
    std::shared_ptr<CRow>& at = w.table->written[w.id];
    now->id = at ? at->id : (double)w.table->written.size();
    at = std::move(now);
  }
  for (const auto& n : nextRows) n.first->nextRow = n.second;
  return S_OK;
}

}  // namespace wxdb
