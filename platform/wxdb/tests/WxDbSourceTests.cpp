// Workbooks, HTML pages and XML record sets through the layer. The fixtures
// come from make_sources.py (xlwt, xmllint); check_workbook.py reads the
// workbooks these tests change with xlrd and olefile afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"
#include "platform/wxdb/ExcelBook.h"
#include "platform/wxdb/ExcelRecords.h"
#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxdb/tests/FileBytesSupport.h"
#include "platform/wxdb/tests/WorkbookBuildSupport.h"

namespace {

std::wstring OutDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  return std::wstring(path, n) + L"wxdb_out\\";
}
std::wstring Xls(const wchar_t* name) { return OutDir() + L"xls\\" + name; }
std::wstring Markup(const wchar_t* name) { return OutDir() + L"markup\\" + name; }

using wxdb_test::ReadBytes;
using wxdb_test::WriteBytes;

CWxConnection OpenBook(const std::wstring& path, const std::wstring& options,
                       long mode = adModeRead | adModeShareDenyNone) {
  CWxConnection conn;
  EXPECT_EQ(S_OK, conn.CreateInstance());
  conn.SetMode(mode);
  conn.Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + L";Extended Properties=\"Excel 8.0;" + options +
            L"\"");
  return conn;
}

CWxRecordset Query(CWxConnection& conn, const std::wstring& sql, long lock = adLockReadOnly) {
  CWxRecordset rs;
  EXPECT_EQ(S_OK, rs.CreateInstance());
  rs.Open(sql, conn.Get(), lock == adLockReadOnly ? adOpenStatic : adOpenKeyset, lock, adCmdText);
  return rs;
}

std::vector<std::wstring> Tables(CWxConnection& conn) {
  CWxCatalog cat;
  EXPECT_EQ(S_OK, cat.CreateInstance());
  cat.SetActiveConnection(conn.Get());
  std::vector<std::wstring> names;
  for (long i = 0; i < cat.GetTableCount(); ++i) names.push_back(cat.GetTableName(i));
  return names;
}

std::vector<std::wstring> Column(CWxRecordset& rs, long field) {
  std::vector<std::wstring> out;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.GetText(field));
  return out;
}

VARIANT Var(const wchar_t* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(s);
  return v;
}
VARIANT Var(double d) {
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}
VARIANT Bool(bool b) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
VARIANT Day(WORD y, WORD m, WORD d) {
  SYSTEMTIME st = {y, m, 0, d, 0, 0, 0, 0};
  VARIANT v;
  v.vt = VT_DATE;
  ::SystemTimeToVariantTime(&st, &v.date);
  return v;
}

template <class F>
HRESULT ErrorOf(F f) {
  try {
    f();
  } catch (const CWxDbError& e) {
    EXPECT_FALSE(e.Description().empty());
    return e.Error();
  }
  return S_OK;
}

TEST(WxDbExcel, NumberFormatsAndSheetNames) {
  struct {
    const wchar_t* format;
    wxdb::XlsNumberClass expected;
  } formats[] = {
      {L"General", wxdb::xlsPlain},
      {L"#,##0.00", wxdb::xlsPlain},
      {L"0.00E+00", wxdb::xlsPlain},
      {L"#,##0 \"days\"", wxdb::xlsPlain},
      {L"YYYY-MM-DD", wxdb::xlsDate},
      {L"d/m/yy h:mm", wxdb::xlsDate},
      {L"[h]:mm", wxdb::xlsDate},
      {L"[Red]mm:ss", wxdb::xlsDate},
      {L"$#,##0.00", wxdb::xlsCurrency},
      {L"\"$\"#,##0_);(\"$\"#,##0)", wxdb::xlsCurrency},
      {L"_(\u20ac* #,##0.00_)", wxdb::xlsCurrency},
      {L"[$\u00a3-809]#,##0.00", wxdb::xlsCurrency},
      {L"[$-409]General", wxdb::xlsPlain},
  };
  for (const auto& f : formats) EXPECT_EQ(f.expected, wxdb::ClassifyNumberFormat(f.format)) << f.format;
  EXPECT_EQ(L"Data$", wxdb::CXlsBook::CatalogName(L"Data"));
  EXPECT_EQ(L"'My Sheet$'", wxdb::CXlsBook::CatalogName(L"My Sheet"));
  EXPECT_EQ(L"'2024$'", wxdb::CXlsBook::CatalogName(L"2024"));
  EXPECT_EQ(L"'a-b$'", wxdb::CXlsBook::CatalogName(L"a-b"));
}

TEST(WxDbExcel, ListsSheetsQuotedAndNamedRangesWithoutDollar) {
  CWxConnection conn = OpenBook(Xls(L"book.xls"), L"HDR=YES;MaxScanRows=0;IMEX=1");
  EXPECT_EQ((std::vector<std::wstring>{L"'My Sheet$'", L"Data$", L"Other$", L"Sales"}), Tables(conn));
  for (const wchar_t* name : {L"['My Sheet$']", L"[My Sheet$]"}) {
    CWxRecordset rs = Query(conn, std::wstring(L"SELECT * FROM ") + name);
    EXPECT_EQ(L"Code", rs.GetFieldName(0));
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"second"}), Column(rs, 1));
  }
  CWxRecordset sales = Query(conn, L"SELECT * FROM [Sales]");
  ASSERT_EQ(2, sales.GetFieldCount());
  EXPECT_EQ(L"Qty", sales.GetFieldName(1));
  EXPECT_EQ((std::vector<std::wstring>{L"Anna", L"Bert"}), Column(sales, 0));
}

// Workbooks written by a spreadsheet program (gnumeric's ssconvert, from a
// CSV file and from a book of two sheets with a defined name): the sheets
// and the defined name are the tables, with the program's own sheet-local
// names left out; dates, numbers and empty cells read as written.
TEST(WxDbExcel, BooksOfASpreadsheetProgramOpenWithTheirValues) {
  const struct {
    const wchar_t* file;
    const wchar_t* sheet;  // the program names a CSV file's sheet after the file
  } books[] = {{L"gnumeric_people.xls", L"'gnumeric_people.csv$'"}, {L"gnumeric_book.xls", L"People$"}};
  for (const auto& b : books) {
    SCOPED_TRACE(b.file);
    CWxConnection conn = OpenBook(Xls(b.file), L"HDR=YES;IMEX=1");
    const std::vector<std::wstring> tables = Tables(conn);
    EXPECT_NE(tables.end(), std::find(tables.begin(), tables.end(), b.sheet));
    CWxRecordset rs = Query(conn, std::wstring(L"SELECT * FROM [") + b.sheet + L"]");
    ASSERT_EQ(4, rs.GetFieldCount());
    EXPECT_EQ(L"Born", rs.GetFieldName(1));
    EXPECT_EQ(adDate, rs.GetFieldType(1));
    EXPECT_EQ(adDouble, rs.GetFieldType(2));
    EXPECT_EQ((std::vector<std::wstring>{L"Anna", L"Bert", L"Cleo"}), Column(rs, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"12.5", L"3", L"-7"}), Column(rs, 2));
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"", L"last"}), Column(rs, 3));
    rs.MoveFirst();
    VARIANT v;
    ::VariantInit(&v);
    rs.GetValue(1, &v);
    ASSERT_EQ(VT_DATE, v.vt);
    SYSTEMTIME st = {};
    ::VariantTimeToSystemTime(v.date, &st);
    EXPECT_EQ(2024, st.wYear);
    EXPECT_EQ(3, st.wMonth);
    EXPECT_EQ(15, st.wDay);
    rs.MoveLast();
    rs.GetValue(1, &v);
    EXPECT_EQ(VT_NULL, v.vt);
  }
  CWxConnection book = OpenBook(Xls(L"gnumeric_book.xls"), L"HDR=YES;IMEX=1");
  EXPECT_EQ((std::vector<std::wstring>{L"'Stock List$'", L"People$", L"Team"}), Tables(book));
  CWxRecordset stock = Query(book, L"SELECT * FROM ['Stock List$']");
  EXPECT_EQ((std::vector<std::wstring>{L"X-1", L"Y-2"}), Column(stock, 0));
  EXPECT_EQ((std::vector<std::wstring>{L"40", L"0.25"}), Column(stock, 1));
  CWxRecordset team = Query(book, L"SELECT * FROM [Team]");
  ASSERT_EQ(3, team.GetFieldCount());
  EXPECT_EQ(L"Qty", team.GetFieldName(2));
  EXPECT_EQ((std::vector<std::wstring>{L"Anna", L"Bert"}), Column(team, 0));
}

// A sheet with one cell in each of two opposite corners: the table spans
// all 256 columns and 65,535 rows below the header, and the far cell is
// found where it lies (the empty rows between are kept, without values).
TEST(WxDbExcel, SparseSheetKeepsItsFarCell) {
  CWxConnection conn = OpenBook(Xls(L"sparse.xls"), L"HDR=YES");
  CWxRecordset all = Query(conn, L"SELECT COUNT(*) FROM [Sparse$]");
  EXPECT_EQ(L"65535", all.GetText(0));
  CWxRecordset rs = Query(conn, L"SELECT * FROM [Sparse$] WHERE [F256] IS NOT NULL");
  ASSERT_EQ(256, rs.GetFieldCount());
  EXPECT_EQ(L"Key", rs.GetFieldName(0));
  EXPECT_EQ(L"F256", rs.GetFieldName(255));
  EXPECT_EQ((std::vector<std::wstring>{L"far corner"}), Column(rs, 255));
}

// A sheet whose one damaged cell lies at row 65,283, column 255, written
// here: the table spans 256 columns and every row down to that cell, each
// value where its cell is and empty ones between. Cells written into it land
// in the file (check_workbook.py reads them with xlrd), and the save reads
// back as written: a second write of the same cell into a copy of it
// changes nothing.
TEST(WxDbExcel, FarCellSheetReadsItsCellsAndTakesWrittenOnes) {
  wxdbtest::CSheetRecords cells;
  cells.Label(0, 0, "Name");
  cells.Label(0, 1, "Count");
  for (int r = 1; r <= 3; ++r) {
    cells.Label(r, 0, "Row " + std::to_string(r));
    cells.Number(r, 1, r * 1.25);
  }
  cells.Label(65283, 255, "far");
  const std::wstring path = Xls(L"far.xls"), again = Xls(L"far-again.xls");
  ASSERT_TRUE(wxdbtest::WriteWorkbook(path, wxdbtest::OneSheetStream("Far", cells)));
  auto expectCells = [&](const std::wstring& firstCount, const std::wstring& farName) {
    CWxConnection conn = OpenBook(path, L"HDR=YES");
    EXPECT_EQ(L"65283", Query(conn, L"SELECT COUNT(*) FROM [Far$]").GetText(0));
    CWxRecordset rs = Query(conn, L"SELECT * FROM [Far$]");
    ASSERT_EQ(256, rs.GetFieldCount());
    EXPECT_EQ(L"Count", rs.GetFieldName(1));
    EXPECT_EQ(L"F256", rs.GetFieldName(255));
    std::vector<std::wstring> names = Column(rs, 0), corner = Column(rs, 255), count = Column(rs, 1);
    ASSERT_EQ(65283u, names.size());
    EXPECT_EQ((std::vector<std::wstring>{L"Row 1", L"Row 2", L"Row 3", L""}),
              std::vector<std::wstring>(names.begin(), names.begin() + 4));
    EXPECT_EQ((std::vector<std::wstring>{firstCount, L"2.5", L"3.75", L""}),
              std::vector<std::wstring>(count.begin(), count.begin() + 4));
    EXPECT_EQ(farName, names.back()) << "the far row";
    EXPECT_EQ(L"far", corner.back());
    EXPECT_EQ(1, std::count_if(corner.begin(), corner.end(), [](const std::wstring& t) { return !t.empty(); }));
    EXPECT_EQ(farName.empty() ? 3 : 4,
              std::count_if(names.begin(), names.end(), [](const std::wstring& t) { return !t.empty(); }));
    // Finds, filters and sorts see the empty values of the rows between.
    rs.MoveFirst();
    rs.Find(L"[F256] = 'far'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(L"far", rs.GetText(255));
    rs.SetFilter(L"[Name] IS NULL AND [F256] IS NULL");
    EXPECT_EQ(65283 - 4, (long)Column(rs, 2).size());
    rs.SetFilter(L"");
    rs.SetSort(L"[F256] DESC");  // empty values sort first, here last
    rs.MoveFirst();
    EXPECT_EQ(L"far", rs.GetText(255));
    EXPECT_EQ(farName, rs.GetText(0));
  };
  expectCells(L"1.25", L"");
  auto write = [](const std::wstring& file) {
    CWxConnection conn = OpenBook(file, L"HDR=YES", adModeReadWrite | adModeShareExclusive);
    CWxRecordset rs = Query(conn, L"SELECT * FROM [Far$]", adLockOptimistic);
    rs.MoveFirst();
    rs.SetValue(1, Var(7.5));
    rs.Update();
    rs.MoveLast();
    rs.SetValue(0, Var(L"last"));
    rs.Update();
  };
  write(path);
  expectCells(L"7.5", L"last");
  const std::string saved = ReadBytes(path);
  ASSERT_TRUE(WriteBytes(again, saved));
  write(again);
  EXPECT_TRUE(ReadBytes(again) == saved) << "the second save differs";
  ::DeleteFileW(again.c_str());
}

std::string AsText(const VARIANT& v) {
  std::string s = "(type " + std::to_string(v.vt) + ") ";
  VARIANT t;
  ::VariantInit(&t);
  if (SUCCEEDED(::VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_BSTR))) {
    for (UINT i = 0; i < ::SysStringLen(t.bstrVal); ++i) s += t.bstrVal[i] < 128 ? (char)t.bstrVal[i] : '?';
    ::VariantClear(&t);
  }
  return s;
}

// Two values of one type the same bit for bit (-0 is not 0 here).
bool SameValue(const VARIANT& a, const VARIANT& b) {
  switch (a.vt) {
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      return memcmp(&a.dblVal, &b.dblVal, 8) == 0;
    case VT_BOOL:
      return a.boolVal == b.boolVal;
    case VT_BSTR:
      return ::SysStringLen(a.bstrVal) == ::SysStringLen(b.bstrVal) &&
             memcmp(a.bstrVal, b.bstrVal, ::SysStringLen(a.bstrVal) * sizeof(OLECHAR)) == 0;
    default:
      return VARCMP_EQ == ::VarCmp(const_cast<VARIANT*>(&a), const_cast<VARIANT*>(&b), 0, 0);
  }
}

// The fields and values of two record sets: names, types, sizes,
// attributes, base names, and each value of the same type and value.
void ExpectSameAnswers(CWxRecordset& a, CWxRecordset& b, const std::wstring& what) {
  SCOPED_TRACE(what);
  const long n = a.GetFieldCount();
  ASSERT_EQ(n, b.GetFieldCount());
  for (long i = 0; i < n; ++i) {
    EXPECT_EQ(a.GetFieldName(i), b.GetFieldName(i));
    EXPECT_EQ(a.GetFieldType(i), b.GetFieldType(i)) << i;
    EXPECT_EQ(a.GetFieldDefinedSize(i), b.GetFieldDefinedSize(i)) << i;
    EXPECT_EQ(a.GetFieldAttributes(i), b.GetFieldAttributes(i)) << i;
    for (const wchar_t* prop : {L"BASETABLENAME", L"BASECOLUMNNAME"}) {
      VARIANT va, vb;
      ::VariantInit(&va);
      ::VariantInit(&vb);
      a.GetFieldProperty(i, prop, &va);
      b.GetFieldProperty(i, prop, &vb);
      EXPECT_EQ(VARCMP_EQ, ::VarCmp(&va, &vb, 0, 0)) << prop << " " << i;
      ::VariantClear(&va);
      ::VariantClear(&vb);
    }
  }
  long rows = 0;
  for (; !a.IsEOF() && !b.IsEOF(); a.MoveNext(), b.MoveNext(), ++rows) {
    for (long i = 0; i < n; ++i) {
      VARIANT va, vb;
      ::VariantInit(&va);
      ::VariantInit(&vb);
      a.GetValue(i, &va);
      b.GetValue(i, &vb);
      EXPECT_EQ(va.vt, vb.vt) << "row " << rows << ", field " << i;
      if (va.vt == vb.vt && va.vt != VT_NULL && va.vt != VT_EMPTY) {
        EXPECT_TRUE(SameValue(va, vb)) << "row " << rows << ", field " << i << ": " << AsText(va) << " and "
                                       << AsText(vb);
      }
      ::VariantClear(&va);
      ::VariantClear(&vb);
    }
  }
  EXPECT_TRUE(a.IsEOF() && b.IsEOF()) << "different numbers of rows after " << rows;
}

// A plain "SELECT *" of a sheet is answered from the sheet's cells, other
// statements by the engine holding the table: both give the same fields
// and values, also where the engine's storage changes a value (not a
// number, -0, a date's fraction of a second, a date out of range), for a
// text with a zero character and for one it would change (a broken
// surrogate pair), read-only and for writing, with and without a header row.
TEST(WxDbExcel, PlainSheetQueryAnswersAsTheEngineDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double numbers[] = {1.5, nan, -0.0, 1e300, -2};
  const double dates[] = {40000.5, 40000.123456789, nan, 1e7, -700000};
  const double money[] = {12.3456, -0.00005, 1e15, -0.0, nan};
  const std::wstring texts[] = {L"a",
                                L"b\xD800"
                                L"c",
                                L"", L"\xD83D\xDE00", std::wstring(L"e\0f", 3)};
  std::vector<std::wstring> books;
  for (int broken = 0; broken < 2; ++broken) {
    wxdbtest::CSheetRecords cells;
    const char* names[] = {"Number", "When", "Money", "Text"};
    for (int c = 0; c < 4; ++c) cells.Label(0, c, names[c]);
    for (int r = 0; r < 5; ++r) {
      cells.Number(r + 1, 0, numbers[r]);
      cells.Number(r + 1, 1, dates[r], 16);
      cells.Number(r + 1, 2, money[r], 17);
      cells.WideLabel(r + 1, 3, broken || r != 1 ? texts[r] : L"plain");
    }
    cells.Label(40, 40, "far");
    books.push_back(Xls(broken ? L"answers-broken.xls" : L"answers.xls"));
    ASSERT_TRUE(wxdbtest::WriteWorkbook(books.back(), wxdbtest::OneSheetStream("S", cells, {14, 7})));
  }
  struct CCase {
    std::wstring path, table, options;
  };
  const CCase cases[] = {{books[0], L"S$", L"HDR=YES"},
                         {books[1], L"S$", L"HDR=YES"},
                         {books[0], L"S$", L"HDR=NO;IMEX=1"},
                         {Xls(L"book.xls"), L"Data$", L"HDR=YES"},
                         {Xls(L"book.xls"), L"Data$", L"HDR=NO;IMEX=1"}};
  for (const CCase& c : cases) {
    for (long mode : {adModeRead | adModeShareDenyNone, adModeReadWrite | adModeShareExclusive}) {
      const long lock = mode & adModeWrite ? adLockOptimistic : adLockReadOnly;
      CWxConnection conn = OpenBook(c.path, c.options, mode);
      CWxRecordset plain = Query(conn, L"SELECT * FROM [" + c.table + L"]", lock);
      CWxRecordset engine = Query(conn, L"SELECT * FROM [" + c.table + L"] WHERE 1 = 1", lock);
      const std::wstring what = c.path + L" " + c.options + (lock == adLockReadOnly ? L" read-only" : L" for writing");
      ExpectSameAnswers(plain, engine, what);
    }
  }
  for (const auto& b : books) ::DeleteFileW(b.c_str());
}

// An SQL statement that writes one cell leaves the others as the file holds
// them: a date's fraction of a second, which the engine keeps to the second,
// is not written back rounded.
TEST(WxDbExcel, SqlWriteKeepsTheCellsItDoesNotChange) {
  wxdbtest::CSheetRecords cells;
  cells.Label(0, 0, "Name");
  cells.Label(0, 1, "When");
  cells.Label(1, 0, "a");
  cells.Number(1, 1, 40000.123456789, 16);
  cells.Label(2, 0, "b");
  cells.Number(2, 1, 40001.5, 16);
  const std::wstring path = Xls(L"sqlwrite.xls");
  ASSERT_TRUE(wxdbtest::WriteWorkbook(path, wxdbtest::OneSheetStream("S", cells, {14})));
  {
    CWxConnection conn = OpenBook(path, L"HDR=YES", adModeReadWrite | adModeShareExclusive);
    long n = 0;
    conn.Execute(L"UPDATE [S$] SET [Name] = 'c' WHERE [Name] = 'b'", &n);
    EXPECT_EQ(1, n);
  }
  wxdb::CXlsBook book;
  ASSERT_EQ(S_OK, book.Load(path));
  const wxdb::CXlsSheet& sh = book.Sheets()[0];
  ASSERT_TRUE(sh.Cell(2, 0) && sh.Cell(1, 1) && sh.Cell(2, 1));
  EXPECT_EQ(L"c", sh.Cell(2, 0)->text);
  EXPECT_EQ(40000.123456789, sh.Cell(1, 1)->number) << "the date with a fraction of a second";
  EXPECT_EQ(40001.5, sh.Cell(2, 1)->number);
  ::DeleteFileW(path.c_str());
}

// Runs of formatted empty cells are kept by their formats only, the last
// record of a place giving its cell, also out of row order; a damaged run
// stops at the last column.
TEST(WxDbExcel, BlanksKeepTheirFormatsAndTheLastRecordOfAPlaceCounts) {
  wxdbtest::CSheetRecords cells;
  cells.Label(0, 0, "Key");
  cells.Blanks(1, 0, 256, 3);
  cells.Label(1, 3, "kept");  // a value over a blank
  cells.Number(2, 0, 1);
  cells.Blanks(2, 0, 2);  // a blank over a value
  // Damaged runs reaching past the last column, into the next row's places.
  cells.Blanks(4, 65534, 4);
  cells.WholeNumbers(4, 65534, 4, 1);
  const std::wstring path = Xls(L"blanks.xls");
  ASSERT_TRUE(wxdbtest::WriteWorkbook(path, wxdbtest::OneSheetStream("B", cells)));
  wxdb::CXlsBook book;
  ASSERT_EQ(S_OK, book.Load(path));
  const wxdb::CXlsSheet& sh = book.Sheets()[0];
  ASSERT_NE(nullptr, sh.Cell(1, 255));
  EXPECT_EQ(wxdb::xlsEmpty, sh.Cell(1, 255)->kind);
  EXPECT_EQ(3, sh.Cell(1, 255)->xf);
  EXPECT_EQ(L"kept", sh.Cell(1, 3)->text);
  EXPECT_EQ(wxdb::xlsEmpty, sh.Cell(2, 0)->kind);
  EXPECT_EQ(nullptr, sh.Cell(3, 0));
  EXPECT_EQ(nullptr, sh.Cell(5, 0));
  EXPECT_EQ(nullptr, sh.Cell(5, 1));
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  ASSERT_TRUE(sh.UsedRange(&r0, &r1, &c0, &c1));
  EXPECT_EQ((std::vector<int>{0, 1, 0, 3}), (std::vector<int>{r0, r1, c0, c1}));
  // Records out of row order: the last of each place still counts.
  wxdbtest::CSheetRecords mixed;
  mixed.Number(1, 5, 1);
  mixed.Number(1, 7, 2);
  mixed.Blanks(1, 6, 1);  // before a later place: no value there yet
  mixed.Blanks(1, 7, 1);
  mixed.Number(1, 6, 3);  // a value after the blank of its place
  mixed.Number(6, 0, 1);
  mixed.Number(5, 0, 2);
  mixed.Number(5, 1, 3);
  mixed.Number(6, 1, 4);
  mixed.Number(5, 1, 5);  // the place again, after a later one
  mixed.Blanks(5, 0, 1);  // a blank over a value read before the later place
  mixed.Number(7, 2, 8);
  mixed.Blanks(7, 2, 1);  // a blank over the last value read
  mixed.Number(7, 2, 9);  // and a value over that blank
  mixed.Number(7, 3, 10);
  mixed.Blanks(7, 3, 1);
  mixed.Number(8, 0, 11);
  mixed.Number(7, 9, 12);
  mixed.Number(8, 0, 13);
  mixed.Blanks(8, 0, 1);  // over both values of the place
  ASSERT_TRUE(wxdbtest::WriteWorkbook(path, wxdbtest::OneSheetStream("B", mixed)));
  wxdb::CXlsBook again;
  ASSERT_EQ(S_OK, again.Load(path));
  const wxdb::CXlsSheet& sh2 = again.Sheets()[0];
  std::vector<std::pair<int, double>> got;
  for (const auto& c : sh2.cells) got.push_back({(int)(c.first >> 16) * 10 + (int)(c.first & 0xFFFF), c.second.number});
  EXPECT_EQ((std::vector<std::pair<int, double>>{{15, 1}, {16, 3}, {51, 5}, {60, 1}, {61, 4}, {72, 9}, {79, 12}}), got);
  ASSERT_NE(nullptr, sh2.Cell(5, 0));
  EXPECT_EQ(wxdb::xlsEmpty, sh2.Cell(5, 0)->kind);
  EXPECT_EQ(wxdb::xlsEmpty, sh2.Cell(7, 3)->kind);
  EXPECT_EQ(wxdb::xlsEmpty, sh2.Cell(8, 0)->kind);
  EXPECT_EQ(wxdb::xlsEmpty, sh2.Cell(1, 7)->kind);
  ::DeleteFileW(path.c_str());
}

TEST(WxDbExcel, CellFormatsTellNumbersDatesCurrencyAndBooleansApart) {
  CWxConnection conn = OpenBook(Xls(L"book.xls"), L"HDR=YES;MaxScanRows=0;IMEX=1");
  CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]");
  const wchar_t* names[] = {L"Name", L"Qty", L"Price", L"When", L"Paid", L"Mixed", L"Calc"};
  // xlwt stores no result with its formulas: Calc holds nothing yet.
  long types[] = {adVarWChar, adDouble, adCurrency, adDate, adBoolean, adVarWChar, adVarWChar};
  ASSERT_EQ(7, rs.GetFieldCount());
  for (long i = 0; i < 7; ++i) {
    EXPECT_EQ(names[i], rs.GetFieldName(i));
    EXPECT_EQ(types[i], rs.GetFieldType(i)) << i;
  }
  EXPECT_EQ(3, rs.GetRecordCount());
  rs.MoveFirst();
  VARIANT v;
  ::VariantInit(&v);
  rs.GetValue(2, &v);
  EXPECT_EQ(VT_CY, v.vt);
  EXPECT_EQ(125000, v.cyVal.int64);
  rs.GetValue(3, &v);
  ASSERT_EQ(VT_DATE, v.vt);
  EXPECT_DOUBLE_EQ(Day(2024, 3, 1).date, v.date);
  rs.GetValue(4, &v);
  EXPECT_EQ(VT_BOOL, v.vt);
  EXPECT_EQ(VARIANT_TRUE, v.boolVal);
  rs.GetValue(6, &v);
  EXPECT_EQ(VT_NULL, v.vt);
  rs.MoveNext();
  rs.GetValue(3, &v);
  EXPECT_DOUBLE_EQ(Day(2023, 12, 24).date + 10.5 / 24, v.date);
  EXPECT_EQ(L"x7", rs.GetText(5));
  rs.MoveNext();
  EXPECT_EQ(L"C\u00e4sar \u00fc", rs.GetText(0));
  CWxRecordset sorted = Query(conn, L"SELECT * FROM [Data$] ORDER BY [Price] DESC");
  EXPECT_EQ((std::vector<std::wstring>{L"Bert", L"Anna", L"C\u00e4sar \u00fc"}), Column(sorted, 0));
}

TEST(WxDbExcel, HeaderScanRowsAndImexDecideNamesAndTypes) {
  struct {
    const wchar_t* options;
    long field;
    const wchar_t* name;
    long type;
    std::vector<std::wstring> values;
  } cases[] = {
      {L"HDR=YES;MaxScanRows=0;IMEX=1", 5, L"Mixed", adVarWChar, {L"7", L"x7", L"8"}},
      // Without IMEX the most frequent kind wins and the rest reads as null.
      {L"HDR=YES;MaxScanRows=0", 5, L"Mixed", adDouble, {L"7", L"", L"8"}},
      {L"HDR=YES;MaxScanRows=1;IMEX=1", 5, L"Mixed", adDouble, {L"7", L"", L"8"}},
      {L"HDR=NO;MaxScanRows=0;IMEX=2", 1, L"F2", adVarWChar, {L"Qty", L"3", L"4.25", L"10"}},
  };
  for (const auto& c : cases) {
    CWxConnection conn = OpenBook(Xls(L"book.xls"), c.options);
    CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]");
    EXPECT_EQ(c.name, rs.GetFieldName(c.field)) << c.options;
    EXPECT_EQ(c.type, rs.GetFieldType(c.field)) << c.options;
    EXPECT_EQ(c.values, Column(rs, c.field)) << c.options;
  }
}

TEST(WxDbExcel, DamagedOrForeignWorkbooksGiveAProviderError) {
  for (const wchar_t* name :
       {L"truncated.xls", L"notabook.xls", L"missing.xls", L"badstring.xls", L"pastend.xls", L"badsheet.xls"}) {
    EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { OpenBook(Xls(name), L"HDR=YES"); })) << name;
  }
  // Cut at every length, the workbook is refused or read, never read past.
  std::string bytes = ReadBytes(Xls(L"book.xls"));
  ASSERT_FALSE(bytes.empty());
  std::wstring cut = Xls(L"cut.xls");
  for (size_t n = 512; n < bytes.size(); n += 509) {
    ASSERT_TRUE(WriteBytes(cut, bytes.substr(0, n)));
    HRESULT hr = ErrorOf([&] {
      CWxConnection conn = OpenBook(cut, L"HDR=YES");
      Query(conn, L"SELECT * FROM [Data$]");
    });
    EXPECT_TRUE(hr == S_OK || hr == WXDB_E_PROVIDER || hr == DB_E_NOTABLE) << n;
  }
  ::DeleteFileW(cut.c_str());
}

uint32_t Get32(const std::string& f, size_t at) { return wxdb::Rd32((const uint8_t*)f.data() + at); }

// A few bytes changed in a workbook whose compound file the system's storage
// wrote: each damage is found before that storage reads the file (a damaged
// extension-table count made it write past its own table), and the open is
// refused with the provider's error.
TEST(WxDbExcel, DamagedCompoundStructureIsRefusedBeforeTheSystemReadsIt) {
  std::string stream, sound;
  ASSERT_EQ(S_OK, wxdb::ReadWorkbookStream(ReadBytes(Xls(L"book.xls")), &stream));
  ASSERT_EQ(S_OK, wxdb::ReplaceWorkbookStream(ReadBytes(Xls(L"book.xls")), stream, &sound));
  ASSERT_GE(stream.size(), 4096u);  // a stream of the big sectors
  ASSERT_TRUE(wxdb::IsSoundCompoundFile(sound));
  // The directory's first sector holds the root and the "Workbook" entry.
  const uint32_t dirSector = Get32(sound, 48);
  const size_t dir = (dirSector + 1) * 512;
  size_t book = 0;
  for (size_t e = dir + 128; e < dir + 512; e += 128)
    if (sound.compare(e, 16, std::string((const char*)L"Workbook", 16)) == 0) book = e;
  ASSERT_NE(0u, book);
  const uint32_t bookId = (uint32_t)((book - dir) / 128), bookStart = Get32(sound, book + 116);
  const uint32_t bookSize = Get32(sound, book + 120);
  const size_t fat = (Get32(sound, 76) + 1) * 512;  // the first sector of the allocation table
  struct {
    const char* what;
    size_t at;
    uint32_t value;
  } damages[] = {
      {"extension-table count of 'AAAA'", 72, 0x41414141},
      {"allocation-table sector past the file", 76, 0x00FFFFFF},
      {"allocation-table count past the header's slots", 44, 110},
      {"directory start past the file", 48, 0x00FFFFFF},
      {"directory chain looping onto itself", fat + 4 * dirSector, dirSector},
      {"root's child outside the directory", dir + 76, 4000},
      {"entry its own sibling", book + 68, bookId},
      {"root its own child", dir + 76, 0},
      {"stream longer than its chain", book + 120, bookSize + 512},
      {"stream size over 4 GiB", book + 124, 1},
      {"stream chain reaching the directory", fat + 4 * bookStart, dirSector},
      {"stream starting past the file", book + 116, 0x7FFFFFF0},
      {"mini sector size of 128 bytes", 32, 7},
  };
  const std::wstring path = Xls(L"damaged-compound.xls");
  for (const auto& d : damages) {
    std::string f = sound;
    wxdb::Set32(&f, d.at, d.value);
    if (d.at == 32) wxdb::Set16(&f, d.at, (uint16_t)d.value);
    EXPECT_FALSE(wxdb::IsSoundCompoundFile(f)) << d.what;
    ASSERT_TRUE(WriteBytes(path, f));
    EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { OpenBook(path, L"HDR=YES"); })) << d.what;
  }
  // The sound file opens, the same bytes through the same path.
  ASSERT_TRUE(WriteBytes(path, sound));
  EXPECT_EQ(S_OK, ErrorOf([&] {
              CWxConnection conn = OpenBook(path, L"HDR=YES");
              CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]");
              EXPECT_EQ(L"Anna", rs.GetText(0));
            }));
  ::DeleteFileW(path.c_str());
}

TEST(WxDbExcel, EditsAndAnAddedRowAreWrittenIntoTheWorkbook) {
  std::wstring path = Xls(L"edit.xls");
  ASSERT_TRUE(::CopyFileW(Xls(L"book.xls").c_str(), path.c_str(), FALSE));
  {
    CWxConnection conn = OpenBook(path, L"HDR=YES;MaxScanRows=0;IMEX=2", adModeReadWrite | adModeShareExclusive);
    // Open for writing, the workbook is this connection's alone.
    EXPECT_EQ(WXDB_E_PROVIDER,
              ErrorOf([&] { OpenBook(path, L"HDR=YES;IMEX=2", adModeReadWrite | adModeShareExclusive); }));
    CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]", adLockOptimistic);
    rs.MoveFirst();
    rs.SetValue(0, Var(L"Anne"));
    rs.SetValue(1, Var(5.0));
    rs.Update();
    rs.MoveNext();
    rs.SetValue(4, Bool(true));
    rs.SetValue(5, Var(L"changed"));
    rs.Update();
    rs.AddNew();
    rs.SetValue(0, Var(L"Dora"));
    rs.SetValue(1, Var(6.0));
    rs.SetValue(2, Var(1.5));
    rs.SetValue(3, Day(2025, 1, 31));
    rs.SetValue(4, Bool(false));
    rs.SetValue(5, Var(L"m"));
    rs.Update();
    rs.MoveFirst();
    EXPECT_NE(S_OK, ErrorOf([&] { rs.Delete(); }));
  }
  CWxConnection conn = OpenBook(path, L"HDR=YES;MaxScanRows=0;IMEX=1");
  CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]");
  EXPECT_EQ((std::vector<std::wstring>{L"Anne", L"Bert", L"C\u00e4sar \u00fc", L"Dora"}), Column(rs, 0));
  EXPECT_EQ((std::vector<std::wstring>{L"5", L"4.25", L"10", L"6"}), Column(rs, 1));
  EXPECT_EQ(adDate, rs.GetFieldType(3));
}

TEST(WxDbExcel, RowBlocksAndTheSheetIndexFollowEditsAndAddedRows) {
  std::wstring path = Xls(L"blocks-edit.xls");
  ASSERT_TRUE(::CopyFileW(Xls(L"blocks.xls").c_str(), path.c_str(), FALSE));
  CWxConnection conn = OpenBook(path, L"HDR=YES;IMEX=2", adModeReadWrite | adModeShareExclusive);
  CWxRecordset rs = Query(conn, L"SELECT * FROM [Rows$]", adLockOptimistic);
  rs.Find(L"[Key] = 'r5'");
  rs.SetValue(0, Var(L"a much longer key for row five"));
  rs.Update();
  rs.Find(L"[Key] = 'r35'");
  rs.SetValue(1, Var(350.5));
  rs.Update();
  rs.AddNew();
  rs.SetValue(0, Var(L"r40"));
  rs.SetValue(1, Var(40.0));
  rs.Update();
  EXPECT_EQ(40, rs.GetRecordCount());
}

TEST(WxDbExcel, NamedRangeEditsLandInItsCellsButItDoesNotGrow) {
  std::wstring path = Xls(L"range.xls");
  ASSERT_TRUE(::CopyFileW(Xls(L"book.xls").c_str(), path.c_str(), FALSE));
  {
    CWxConnection conn = OpenBook(path, L"HDR=YES;IMEX=2", adModeReadWrite | adModeShareExclusive);
    CWxRecordset rs = Query(conn, L"SELECT * FROM [Sales]", adLockOptimistic);
    rs.Find(L"[Name] = 'Bert'");
    rs.SetValue(1, Var(9.0));
    rs.Update();
    EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] {
                rs.AddNew();
                rs.SetValue(0, Var(L"Eve"));
                rs.Update();
              }));
    rs.CancelUpdate();
    // A record added inside a transaction, as the database document adds them.
    CWxRecordset sheet = Query(conn, L"SELECT * FROM [Data$]", adLockOptimistic);
    conn.BeginTrans();
    sheet.AddNew();
    sheet.SetValue(0, Var(L"Fay"));
    sheet.SetValue(1, Var(2.0));
    sheet.Update();
    conn.CommitTrans();
    // A row between others that has no cells yet.
    CWxRecordset other = Query(conn, L"SELECT * FROM [Other$]", adLockOptimistic);
    other.Move(1);
    other.SetValue(0, Var(L"middle"));
    other.Update();
  }
  CWxConnection conn = OpenBook(path, L"HDR=YES;MaxScanRows=0;IMEX=1");
  CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]");
  EXPECT_EQ((std::vector<std::wstring>{L"3", L"9", L"10", L"2"}), Column(rs, 1));
  EXPECT_EQ((std::vector<std::wstring>{L"Anna", L"Bert", L"C\u00e4sar \u00fc", L"Fay"}), Column(rs, 0));
  // A read-only workbook cannot be opened for writing.
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(WXDB_E_PROVIDER,
            ErrorOf([&] { OpenBook(path, L"HDR=YES;IMEX=2", adModeReadWrite | adModeShareExclusive); }));
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WxDbExcel, AFailedWriteLeavesTheWorkbookAsItWas) {
  std::wstring path = Xls(L"failed.xls");
  ASSERT_TRUE(::CopyFileW(Xls(L"book.xls").c_str(), path.c_str(), FALSE));
  std::string before = ReadBytes(path);
  // A reader that does not let the file be replaced makes the write fail.
  HANDLE reader =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  {
    CWxConnection conn = OpenBook(path, L"HDR=YES;IMEX=2", adModeReadWrite | adModeShareExclusive);
    CWxRecordset rs = Query(conn, L"SELECT * FROM [Data$]", adLockOptimistic);
    rs.MoveFirst();
    rs.SetValue(0, Var(L"Lost"));
    EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { rs.Update(); }));
    ::CloseHandle(reader);
    // The in-memory table went back with the file: a second read agrees.
    CWxRecordset again = Query(conn, L"SELECT * FROM [Data$]");
    EXPECT_EQ(L"Anna", again.GetText(0));
  }
  EXPECT_TRUE(before == ReadBytes(path)) << "the workbook changed";
  WIN32_FIND_DATAW fd;
  HANDLE h = ::FindFirstFileW(Xls(L"wxb*.tmp").c_str(), &fd);
  EXPECT_EQ(INVALID_HANDLE_VALUE, h) << "a temporary copy was left behind";
  if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
}

CWxConnection OpenHtml(const std::wstring& path) {
  CWxConnection conn;
  EXPECT_EQ(S_OK, conn.CreateInstance());
  conn.SetMode(adModeRead | adModeShareDenyNone);
  conn.Open(L" Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + L";Extended Properties=HTML Import");
  return conn;
}

TEST(WxDbHtml, EveryTableIsAReadOnlyTableWithItsHeaderRow) {
  CWxConnection conn = OpenHtml(Markup(L"two.html"));
  EXPECT_EQ((std::vector<std::wstring>{L"Prices", L"Table1"}), Tables(conn));
  CWxRecordset first = Query(conn, L"SELECT * FROM [Table1]");
  EXPECT_EQ(L"Code", first.GetFieldName(0));
  EXPECT_EQ(L"Count", first.GetFieldName(1));
  EXPECT_EQ(adInteger, first.GetFieldType(1));
  EXPECT_EQ((std::vector<std::wstring>{L"a&b", L"caf\u00e9 cr\u00e8me"}), Column(first, 0));
  CWxRecordset prices = Query(conn, L"SELECT * FROM [Prices] ORDER BY [Price]", adLockOptimistic);
  EXPECT_EQ(adDouble, prices.GetFieldType(1));
  EXPECT_EQ((std::vector<std::wstring>{L"Ink", L"Pen", L"Pad"}), Column(prices, 0));
  prices.MoveFirst();
  EXPECT_NE(S_OK, ErrorOf([&] {
              prices.SetValue(0, Var(L"x"));
              prices.Update();
            }));
  EXPECT_NE(S_OK, ErrorOf([&] { conn.Execute(L"UPDATE [Table1] SET [Count] = 1"); }));
  EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { OpenHtml(Markup(L"missing.html")); }));
}

std::vector<std::vector<std::wstring>> ExpectedRows(const std::wstring& path) {
  std::string bytes = ReadBytes(path);
  std::wstring text = wxdb::FromUtf8(bytes.data(), (int)bytes.size());
  std::vector<std::vector<std::wstring>> out;
  std::vector<std::wstring> row(1);
  for (wchar_t c : text) {
    if (c == 0x1e) {
      out.push_back(row);
      row.assign(1, std::wstring());
    } else if (c == 0x1f) {
      row.push_back(std::wstring());
    } else {
      row.back() += c;
    }
  }
  return out;
}

TEST(WxDbPersist, XmlRecordSetOpensByPathWithTypesAndSortsInMemory) {
  std::vector<std::vector<std::wstring>> expected = ExpectedRows(Markup(L"rowset.expect"));
  ASSERT_EQ(3u, expected.size());
  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  conn.SetMode(adModeRead);
  conn.Open(L"Provider=MSPersist");
  EXPECT_TRUE(Tables(conn).empty());
  CWxRecordset rs = conn.Execute(Markup(L"rowset.xml"), NULL, adCmdUnspecified);
  const wchar_t* names[] = {L"ID", L"Full Name", L"Amount", L"Born", L"Active"};
  long types[] = {adInteger, adVarWChar, adCurrency, adDate, adBoolean};
  ASSERT_EQ(5, rs.GetFieldCount());
  for (long i = 0; i < 5; ++i) {
    EXPECT_EQ(names[i], rs.GetFieldName(i));
    EXPECT_EQ(types[i], rs.GetFieldType(i));
  }
  size_t r = 0;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++r) {
    ASSERT_LT(r, expected.size());
    EXPECT_EQ(expected[r][0], rs.GetText(0));
    EXPECT_EQ(expected[r][1], rs.GetText(1));
    VARIANT v;
    ::VariantInit(&v);
    rs.GetValue(2, &v);
    if (expected[r][2].empty()) {
      EXPECT_EQ(VT_NULL, v.vt);
    } else {
      ASSERT_EQ(VT_CY, v.vt);
      EXPECT_DOUBLE_EQ(_wtof(expected[r][2].c_str()), v.cyVal.int64 / 10000.0);
    }
    rs.GetValue(3, &v);
    ASSERT_EQ(VT_DATE, v.vt);
    SYSTEMTIME st;
    ::VariantTimeToSystemTime(v.date, &st);
    wchar_t iso[32];
    swprintf(iso, 32, L"%04u-%02u-%02uT%02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    EXPECT_EQ(expected[r][3], iso);
    rs.GetValue(4, &v);
    ASSERT_EQ(VT_BOOL, v.vt);
    EXPECT_EQ(expected[r][4] == L"True", v.boolVal == VARIANT_TRUE);
  }
  EXPECT_EQ(3u, r);
  rs.SetSort(L"[ID] ASC");
  EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), Column(rs, 0));
  rs.SetSort(L"[Full Name] DESC");
  EXPECT_EQ((std::vector<std::wstring>{expected[0][1], expected[2][1], expected[1][1]}), Column(rs, 1));
  rs.MoveFirst();
  EXPECT_NE(S_OK, ErrorOf([&] {
              rs.SetValue(1, Var(L"x"));
              rs.Update();
            }));
  for (const std::wstring& bad : {Markup(L"missing.xml"), Markup(L"two.html")})
    EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { conn.Execute(bad, NULL, adCmdUnspecified); }));
}

void WriteText(const std::wstring& path, const std::string& text) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD done = 0;
  ::WriteFile(h, text.data(), (DWORD)text.size(), &done, NULL);
  ::CloseHandle(h);
}

// A record set whose row comes before the second column of its schema (a
// second schema element): the row holds fewer values than there are
// columns, and the missing value is empty.
TEST(WxDbPersist, RowWithFewerValuesThanColumnsGetsEmptyValues) {
  const std::wstring path = OutDir() + L"short_row.xml";
  WriteText(path,
            "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
            "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
            "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
            "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
            "<s:AttributeType name='A' rs:number='1'><s:datatype dt:type='string' dt:maxLength='10'/>"
            "</s:AttributeType></s:ElementType></s:Schema>"
            "<rs:data><z:row A='one'/></rs:data>"
            "<s:Schema id='More'><s:ElementType name='row' content='eltOnly'>"
            "<s:AttributeType name='B' rs:number='2'><s:datatype dt:type='int' dt:maxLength='4'/>"
            "</s:AttributeType></s:ElementType></s:Schema></xml>");
  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  conn.SetMode(adModeRead);
  conn.Open(L"Provider=MSPersist");
  CWxRecordset rs = conn.Execute(path, NULL, adCmdUnspecified);
  ASSERT_EQ(2, rs.GetFieldCount());
  rs.MoveFirst();
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(L"one", rs.GetText(0));
  VARIANT v;
  ::VariantInit(&v);
  rs.GetValue(1, &v);
  EXPECT_EQ(VT_NULL, v.vt);
}

// A damaged record set that declares 1,200 columns and then holds 120,000
// rows without values: kept as values for every column, its rows would need
// more than 2 GB, and the allocation failure ended the program. Each row
// keeps the values it gives: the file opens, every row is there, and a row's
// values land in their columns whatever the order of its attributes (a
// second value for a column wins, as it overwrites the first).
TEST(WxDbPersist, RowsOfFewValuesAmongManyColumnsCostWhatTheirBytesSay) {
  const int kColumns = 1200, kEmptyRows = 120000;
  std::string xml =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>";
  for (int c = 0; c < kColumns; ++c)
    xml += "<s:AttributeType name='c" + std::to_string(c) +
           "'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>";
  xml += "</s:ElementType></s:Schema><rs:data>";
  xml += "<z:row c1199='far' c0='7' c5='first' c5='second'/>";
  for (int r = 0; r < kEmptyRows; ++r) xml += "<z:row/>";
  xml += "<z:row c3='last'/></rs:data></xml>";
  const std::wstring path = OutDir() + L"wide_empty_rows.xml";
  WriteText(path, xml);
  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  conn.SetMode(adModeRead);
  conn.Open(L"Provider=MSPersist");
  CWxRecordset rs = conn.Execute(path, NULL, adCmdUnspecified);
  ASSERT_EQ(kColumns, rs.GetFieldCount());
  rs.MoveFirst();
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(L"7", rs.GetText(0));
  EXPECT_EQ(L"second", rs.GetText(5));
  EXPECT_EQ(L"far", rs.GetText(kColumns - 1));
  VARIANT v;
  ::VariantInit(&v);
  rs.GetValue(1, &v);
  EXPECT_EQ(VT_NULL, v.vt);
  rs.MoveLast();
  EXPECT_EQ(L"last", rs.GetText(3));
  EXPECT_EQ(kEmptyRows + 2, rs.GetRecordCount());
}

// Table names: a caption taken already (without case) or a caption equal to
// a name given before gives the table its number; the catalog lists them
// in the order of their names without case. A page of thousands of tables
// is named and listed once per name, not once per pair.
TEST(WxDbHtml, TablesTakeTheirCaptionsOnceAndAreListedByName) {
  std::string html = "<html><body>";
  for (const char* caption : {"b", "B", "", "Table3", "a"})
    html += std::string("<table><caption>") + caption + "</caption><tr><td>h</td></tr><tr><td>1</td></tr></table>";
  html += "</body></html>";
  const std::wstring path = OutDir() + L"captions.html";
  WriteText(path, html);
  CWxConnection conn = OpenHtml(path);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"Table2", L"Table3", L"Table4"}), Tables(conn));

  const int kTables = 3000;
  std::string many = "<html><body>";
  for (int i = 0; i < kTables; ++i) many += "<table><tr><td>h</td></tr>";
  many += "</body></html>";
  const std::wstring manyPath = OutDir() + L"many.html";
  WriteText(manyPath, many);
  CWxConnection manyConn = OpenHtml(manyPath);
  const std::vector<std::wstring> names = Tables(manyConn);
  ASSERT_EQ((size_t)kTables, names.size());
  EXPECT_EQ(L"Table1", names.front());
  EXPECT_EQ(L"Table999", names.back());
}

// An HTML table 1,500 cells wide whose header cells all read "x": the
// column names are made unique in one pass (x, x1, x2, ...).
TEST(WxDbHtml, WideTableOfOneHeaderNameGetsNumberedNames) {
  const int kColumns = 1500;
  std::string html = "<html><body><table><tr>";
  for (int i = 0; i < kColumns; ++i) html += "<td>x</td>";
  html += "</tr><tr>";
  for (int i = 0; i < kColumns; ++i) html += "<td>" + std::to_string(i) + "</td>";
  html += "</tr></table></body></html>";
  const std::wstring path = OutDir() + L"wide.html";
  WriteText(path, html);
  CWxConnection conn = OpenHtml(path);
  ASSERT_EQ((std::vector<std::wstring>{L"Table1"}), Tables(conn));
  CWxRecordset rs = Query(conn, L"SELECT * FROM [Table1]");
  ASSERT_EQ(kColumns, rs.GetFieldCount());
  EXPECT_EQ(L"x", rs.GetFieldName(0));
  EXPECT_EQ(L"x1", rs.GetFieldName(1));
  EXPECT_EQ(L"x1499", rs.GetFieldName(kColumns - 1));
  rs.MoveFirst();
  EXPECT_EQ(L"1499", rs.GetText(kColumns - 1));
}

}  // namespace
