// Text folders read through the layer compared with Python's csv reading of
// the same files (make_csv.py writes both), for each "Format" of the text
// engine's registry value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"
#include "platform/wxdb/TextSource.h"
#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxdb/tests/FileBytesSupport.h"

namespace {

const wchar_t kTextKey[] = L"SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Text";

std::wstring CsvDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  return std::wstring(path, n) + L"wxdb_out\\csv\\";
}

using wxdb_test::ReadBytes;
using wxdb_test::WriteBytes;

std::vector<std::vector<std::wstring>> Expected(const std::wstring& path) {
  std::string bytes = ReadBytes(path);
  std::wstring text = wxdb::FromUtf8(bytes.data(), (int)bytes.size());
  std::vector<std::vector<std::wstring>> out(1, std::vector<std::wstring>(1));
  for (wchar_t c : text) {
    if (c == 0x1e)
      out.push_back(std::vector<std::wstring>(1));
    else if (c == 0x1f)
      out.back().push_back(std::wstring());
    else
      out.back().back() += c;
  }
  return out;
}

std::wstring RegFormat() {
  wchar_t buf[64] = {};
  DWORD cb = sizeof(buf) - 2;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kTextKey, L"Format", RRF_RT_REG_SZ, NULL, buf, &cb) != ERROR_SUCCESS)
    return L"<missing>";
  return buf;
}

void SetRegFormat(const std::wstring& value) {
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTextKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &h, NULL));
  ::RegSetValueExW(h, L"Format", 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)((value.size() + 1) * 2));
  ::RegCloseKey(h);
}

CWxConnection OpenFolder(const std::wstring& folder, const wchar_t* options) {
  CWxConnection conn;
  EXPECT_EQ(S_OK, conn.CreateInstance());
  conn.SetMode(adModeRead | adModeShareDenyNone);
  conn.Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + L";Extended Properties=\"Text;" + options +
            L"\"");
  return conn;
}

}  // namespace

TEST(WxDbText, PrefixWritesTheInstallDefault) { EXPECT_EQ(L"CSVDelimited", RegFormat()); }

TEST(WxDbText, FormatValueForms) {
  EXPECT_EQ(L',', wxdb::DelimiterFromFormat(L"CSVDelimited"));
  EXPECT_EQ(L'\t', wxdb::DelimiterFromFormat(L"tabdelimited"));
  EXPECT_EQ(L';', wxdb::DelimiterFromFormat(L"Delimited(;)"));
  EXPECT_EQ(L',', wxdb::DelimiterFromFormat(L"Delimited()"));
  EXPECT_EQ(L',', wxdb::DelimiterFromFormat(L"FixedLength"));
}

// Each registry form against Python's reading: HDR=NO gives every record
// with the names F1.., HDR=YES takes the first record as names.
TEST(WxDbText, MatchesPythonCsvForEachFormat) {
  struct Case {
    const wchar_t* format;
    const wchar_t* folder;
    const wchar_t* file;
  } cases[] = {
      {L"CSVDelimited", L"CSVDelimited", L"comma.csv"},
      {L"TabDelimited", L"TabDelimited", L"tab.txt"},
      {L"Delimited(;)", L"Delimited_semi", L"semi.txt"},
  };
  for (const Case& c : cases) {
    SetRegFormat(c.format);
    std::wstring folder = CsvDir() + c.folder + L"\\";
    auto expected = Expected(folder + c.file + L".expect");
    ASSERT_GE(expected.size(), 2u) << "fixtures missing (make_csv.py)";
    std::wstring table = wxdb::TextTableName(c.file);
    {
      CWxConnection conn = OpenFolder(folder, L"HDR=NO;MaxScanRows=0;IMEX=1");
      CWxCatalog cat;
      ASSERT_EQ(S_OK, cat.CreateInstance());
      cat.SetActiveConnection(conn.Get());
      ASSERT_EQ(1, cat.GetTableCount());
      EXPECT_EQ(table, cat.GetTableName(0));
      EXPECT_EQ(L"TABLE", cat.GetTableType(table));
      CWxRecordset rs;
      ASSERT_EQ(S_OK, rs.CreateInstance());
      rs.Open(L"SELECT * FROM [" + table + L"]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
      ASSERT_EQ((long)expected[0].size(), rs.GetFieldCount());
      EXPECT_EQ(L"F1", rs.GetFieldName(0));
      std::vector<std::vector<std::wstring>> got;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        got.emplace_back();
        for (long i = 0; i < rs.GetFieldCount(); ++i) got.back().push_back(rs.GetText(i));
      }
      EXPECT_EQ(expected, got) << std::string(c.file, c.file + wcslen(c.file));
      // A text source is read-only.
      EXPECT_NE(S_OK, [&] {
        try {
          conn.Execute(L"DELETE FROM [" + table + L"]");
        } catch (const CWxDbError& e) {
          return e.Error();
        }
        return S_OK;
      }());
    }
    CWxConnection conn = OpenFolder(folder, L"HDR=YES;MaxScanRows=0");
    CWxRecordset rs;
    ASSERT_EQ(S_OK, rs.CreateInstance());
    // The file's own name opens the same table.
    rs.Open(c.file, conn.Get(), adOpenStatic, adLockReadOnly, adCmdTable);
    for (size_t i = 0; i < expected[0].size(); ++i) EXPECT_EQ(expected[0][i], rs.GetFieldName((long)i));
    EXPECT_EQ((long)expected.size() - 1, rs.GetRecordCount());
    EXPECT_EQ(adInteger, rs.GetFieldType(rs.FieldIndex(L"Qty")));
    rs.SetFilter(L"[Name] LIKE '*INSIDE*'");
    ASSERT_EQ(1, rs.GetRecordCount());
    EXPECT_EQ(L"B2", rs.GetText(0));
  }
  SetRegFormat(L"CSVDelimited");
}

TEST(WxDbText, ScanRowsDecideTypesWithoutLosingValues) {
  SetRegFormat(L"CSVDelimited");
  std::wstring folder = CsvDir() + L"scan\\";
  struct Case {
    const wchar_t* options;
    long typeN, typeR;
  } cases[] = {
      {L"HDR=YES;MaxScanRows=25", adInteger, adDouble},
      {L"HDR=YES;MaxScanRows=0", adVarWChar, adDouble},
  };
  for (const Case& c : cases) {
    CWxConnection conn = OpenFolder(folder, c.options);
    CWxRecordset rs;
    ASSERT_EQ(S_OK, rs.CreateInstance());
    rs.Open(L"SELECT * FROM [late#csv]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
    EXPECT_EQ(c.typeN, rs.GetFieldType(0));
    EXPECT_EQ(c.typeR, rs.GetFieldType(1));
    EXPECT_EQ(31, rs.GetRecordCount());
    rs.MoveLast();
    EXPECT_EQ(L"many", rs.GetText(0));  // kept as text
    EXPECT_EQ(L"1000", rs.GetText(1));
  }
}

// Values beyond the scanned records that are no numbers of their column's
// kind (blanks around a number, an exponent in a whole-number column, a
// number followed by a zero character) are read exactly as written; the
// numbers among them keep their column's type.
TEST(WxDbText, ValuesBeyondTheScanKeepTheirText) {
  SetRegFormat(L"CSVDelimited");
  const std::wstring folder = CsvDir() + L"asis\\";
  ::CreateDirectoryW(folder.c_str(), NULL);
  const char kFile[] =
      "N,R\r\n1,2.5\r\n2,3\r\n"
      "3,\"2.5   \"\r\n\" 4\",\" 1.5\"\r\n1e3,7\r\n\"12  \",-0.5\r\n6,\"2\0x\"\r\n\xB2,-1\r\n";
  ASSERT_TRUE(WriteBytes(folder + L"late.csv", std::string(kFile, sizeof(kFile) - 1)));
  CWxConnection conn = OpenFolder(folder, L"HDR=YES;MaxScanRows=2;IMEX=1");
  CWxRecordset rs;
  ASSERT_EQ(S_OK, rs.CreateInstance());
  rs.Open(L"SELECT * FROM [late#csv]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
  EXPECT_EQ(adInteger, rs.GetFieldType(0));
  EXPECT_EQ(adDouble, rs.GetFieldType(1));
  const struct {
    std::wstring text[2];
    VARTYPE vt[2];
  } rows[] = {
      {{L"1", L"2.5"}, {VT_I4, VT_R8}},
      {{L"2", L"3"}, {VT_I4, VT_R8}},
      {{L"3", L"2.5   "}, {VT_I4, VT_BSTR}},
      {{L" 4", L" 1.5"}, {VT_BSTR, VT_BSTR}},
      {{L"1e3", L"7"}, {VT_BSTR, VT_R8}},
      {{L"12  ", L"-0.5"}, {VT_BSTR, VT_R8}},
      // A field ends at a zero character, as the text the editor writes does.
      {{L"6", L"2"}, {VT_I4, VT_R8}},
      // A superscript two is no digit of a number (the conversion read it as 0).
      {{L"\u00B2", L"-1"}, {VT_BSTR, VT_R8}},
  };
  for (const auto& row : rows) {
    ASSERT_FALSE(rs.IsEOF());
    for (long i = 0; i < 2; ++i) {
      EXPECT_EQ(row.text[i], rs.GetText(i)) << "field " << i;
      VARIANT v;
      ::VariantInit(&v);
      rs.GetValue(i, &v);
      EXPECT_EQ(row.vt[i], v.vt) << "field " << i;
      ::VariantClear(&v);
    }
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.IsEOF());
}

TEST(WxDbText, ParserEdges) {
  using wxdb::ParseDelimited;
  auto r = ParseDelimited("a,\"b\"\"c\",\r\n\r\n\"x\ny\",z", L',');
  ASSERT_EQ(2u, r.size());
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b\"c", L""}), r[0]);
  EXPECT_EQ((std::vector<std::wstring>{L"x\ny", L"z"}), r[1]);
  // Runs of doubled quotes in a quoted field, quotes inside a plain field,
  // and text after a closing quote.
  r = ParseDelimited("\"\"\"\"\"\"\"\",a\"\"b\"\"\"c\",\"q\"\"\"r", L',');
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ((std::vector<std::wstring>{L"\"\"\"", L"a\"\"b\"\"\"c\"", L"q\"r"}), r[0]);
  EXPECT_TRUE(ParseDelimited("", L',').empty());
  r = ParseDelimited("\xEF\xBB\xBF\xE6\x97\xA5,2", L',');
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ(L"\u65e5", r[0][0]);
}

// A quote inside a field is a plain character (an inch mark); a quoted
// field that the text never closes makes a record that cannot be read
// whole: the records before it are read, the line it starts on (counted
// through the line breaks inside quoted fields) is told, and opening the
// table is refused with that line rather than with a record of the rest
// of the file.
TEST(WxDbText, UnclosedQuoteIsRefusedWithItsLine) {
  const std::string text = "a,b\r\n\"x\ny\",z\r\n5\" wide,c\r\nd,\"open,end\r\nmore,1\r\n";
  size_t nLine = 0;
  auto r = wxdb::ParseDelimited(text, L',', nullptr, &nLine);
  EXPECT_EQ(5u, nLine);
  ASSERT_EQ(3u, r.size());
  EXPECT_EQ((std::vector<std::wstring>{L"x\ny", L"z"}), r[1]);
  EXPECT_EQ((std::vector<std::wstring>{L"5\" wide", L"c"}), r[2]);
  r = wxdb::ParseDelimited("\"open,end", L',', nullptr, &nLine);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(1u, nLine);
  r = wxdb::ParseDelimited(text.substr(0, 25), L',', nullptr, &nLine);
  EXPECT_EQ(0u, nLine);

  SetRegFormat(L"CSVDelimited");
  const std::wstring folder = CsvDir() + L"unclosed\\";
  ::CreateDirectoryW(folder.c_str(), NULL);
  ASSERT_TRUE(WriteBytes(folder + L"broken.csv", text));
  CWxConnection conn = OpenFolder(folder, L"HDR=YES");
  CWxRecordset rs;
  ASSERT_EQ(S_OK, rs.CreateInstance());
  try {
    rs.Open(L"SELECT * FROM [broken#csv]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
    ADD_FAILURE() << "the broken text opened";
  } catch (const CWxDbError& e) {
    EXPECT_EQ(WXDB_E_PROVIDER, e.Error());
    EXPECT_NE(std::wstring::npos, e.Description().find(L"line 5 of")) << e.Description();
  }
}

// A damaged text whose second record holds 256 fields (a line of commas):
// the reading stops at that record, and opening the table is refused with
// the layer's error; a record of 255 fields is still a table.
TEST(WxDbText, RecordWiderThanTheEngineIsRefused) {
  SetRegFormat(L"CSVDelimited");
  const std::wstring folder = CsvDir() + L"wide\\";
  ::CreateDirectoryW(folder.c_str(), NULL);
  const std::string wide = "a,b,c\r\n" + std::string(255, ',') + "\r\n1,2,3\r\n";
  const std::string fits = std::string(254, ',') + "x\r\n";
  ASSERT_TRUE(WriteBytes(folder + L"damaged.csv", wide));
  ASSERT_TRUE(WriteBytes(folder + L"fits.csv", fits));
  bool bTooWide = false;
  auto r = wxdb::ParseDelimited(wide, L',', &bTooWide);
  EXPECT_TRUE(bTooWide);
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), r[0]);
  r = wxdb::ParseDelimited(fits, L',', &bTooWide);
  EXPECT_FALSE(bTooWide);
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ(wxdb::kMaxTextFields, r[0].size());

  CWxConnection conn = OpenFolder(folder, L"HDR=NO;MaxScanRows=0;IMEX=1");
  CWxRecordset rs;
  ASSERT_EQ(S_OK, rs.CreateInstance());
  rs.Open(L"SELECT * FROM [fits#csv]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
  EXPECT_EQ(255, rs.GetFieldCount());
  EXPECT_EQ(L"x", rs.GetText(254));
  rs.Close();
  try {
    rs.Open(L"SELECT * FROM [damaged#csv]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
    ADD_FAILURE() << "the damaged text opened";
  } catch (const CWxDbError& e) {
    EXPECT_EQ(WXDB_E_PROVIDER, e.Error());
    EXPECT_NE(std::wstring::npos, e.Description().find(L"more than 255 fields")) << e.Description();
  }
  EXPECT_EQ(wide, ReadBytes(folder + L"damaged.csv"));
}

// A header cell longer than a column name may be (a damaged header of
// 200,000 characters) names its column with its first 64 characters; the
// values below it read as written.
TEST(WxDbText, OverlongHeaderNamesAreCut) {
  SetRegFormat(L"CSVDelimited");
  const std::wstring folder = CsvDir() + L"longname\\";
  ::CreateDirectoryW(folder.c_str(), NULL);
  const std::string name(200000, 'n');
  const std::string text = name + ",Qty\r\nabc,3\r\n";
  ASSERT_TRUE(WriteBytes(folder + L"long.csv", text));
  CWxConnection conn = OpenFolder(folder, L"HDR=YES;IMEX=1");
  CWxRecordset rs;
  ASSERT_EQ(S_OK, rs.CreateInstance());
  rs.Open(L"SELECT * FROM [long#csv]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
  ASSERT_EQ(2, rs.GetFieldCount());
  EXPECT_EQ(std::wstring(64, L'n'), rs.GetFieldName(0));
  EXPECT_EQ(L"Qty", rs.GetFieldName(1));
  EXPECT_EQ(L"abc", rs.GetText(0));
  EXPECT_EQ(L"3", rs.GetText(1));
  // A cut never leaves half a surrogate pair.
  EXPECT_EQ(std::wstring(63, L'x'), wxdb::CutColumnName(std::wstring(63, L'x') + L"\xD83D\xDE00"));
}

namespace {

// A record set as read: each field's name, type, attributes and size, then
// every value with its type (a real number by its bits, a text with its
// length).
std::wstring Snapshot(CWxRecordset& rs) {
  std::wstring out;
  const long n = rs.GetFieldCount();
  for (long i = 0; i < n; ++i)
    out += rs.GetFieldName(i) + L":" + std::to_wstring(rs.GetFieldType(i)) + L":" +
           std::to_wstring(rs.GetFieldAttributes(i)) + L":" + std::to_wstring(rs.GetFieldDefinedSize(i)) + L"|";
  out += L"\n";
  for (; !rs.IsEOF(); rs.MoveNext()) {
    for (long i = 0; i < n; ++i) {
      VARIANT v;
      ::VariantInit(&v);
      rs.GetValue(i, &v);
      out += std::to_wstring(v.vt) + L"=";
      if (v.vt == VT_BSTR) {
        out += std::to_wstring(::SysStringLen(v.bstrVal)) + L":" + std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal));
      } else if (v.vt == VT_R8) {
        unsigned long long bits;
        memcpy(&bits, &v.dblVal, sizeof(bits));
        out += std::to_wstring(bits);
      } else if (v.vt == VT_I4) {
        out += std::to_wstring(v.lVal);
      }
      out += L"|";
      ::VariantClear(&v);
    }
    out += L"\n";
  }
  return out;
}

}  // namespace

// A plain "SELECT *" of a text table is answered from the records read
// without the engine; what it gives is what the engine gives for the same
// rows (a statement with a condition, run before and after it, and a plain
// one once the engine holds them): the same fields, types, values and
// order, for each kind of value a damaged text holds.
TEST(WxDbText, PlainQueryGivesWhatTheEngineGives) {
  SetRegFormat(L"CSVDelimited");
  const std::wstring folder = CsvDir() + L"plain\\";
  ::CreateDirectoryW(folder.c_str(), NULL);
  const std::string longText(300, 'L');
  const char kAnsi[] =
      "N,R,T,Wide\r\n1,2.5,a,\r\n-0,-0.0,caf\xE9,\r\n,,,\r\n7,1e300,\"x\r\ny\",\"q,\"\"r\"\r\n"
      "8\r\n9,3,\"z\0w\",4\rmany,\" 1.5\",\"\",x\r\n\"12  \",-1,";
  const std::string ansi = std::string(kAnsi, sizeof(kAnsi) - 1) + longText + "\r\n,,,,\r\n5,,,\r\n";
  const std::string utf8 = "\xEF\xBB\xBFK,V\r\n\xE6\x97\xA5,\xED\xA0\x80z\r\n1,\xF0\x9F\x98\x80\r\n\xC3,2\r\n";
  ASSERT_TRUE(WriteBytes(folder + L"ansi.csv", ansi));
  ASSERT_TRUE(WriteBytes(folder + L"utf8.txt", utf8));
  for (const wchar_t* table : {L"ansi#csv", L"utf8#txt"}) {
    for (const wchar_t* options : {L"HDR=YES;MaxScanRows=3", L"HDR=NO;MaxScanRows=0;IMEX=1"}) {
      SCOPED_TRACE(std::wstring(table) + L" " + options);
      std::wstring plain, plainAgain, engineFirst, engineAfter;
      auto read = [&](CWxConnection& conn, const std::wstring& sql) {
        CWxRecordset rs;
        EXPECT_EQ(S_OK, rs.CreateInstance());
        rs.Open(sql, conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
        return Snapshot(rs);
      };
      const std::wstring all = std::wstring(L"SELECT * FROM [") + table + L"]";
      const std::wstring where = all + L" WHERE 1 = 1";
      {
        CWxConnection conn = OpenFolder(folder, options);
        plain = read(conn, all);
        engineAfter = read(conn, where);
        plainAgain = read(conn, all);
        // The engine holds every record.
        CWxRecordset rs;
        ASSERT_EQ(S_OK, rs.CreateInstance());
        rs.Open(std::wstring(L"SELECT COUNT(*) FROM [") + table + L"]", conn.Get(), adOpenStatic, adLockReadOnly,
                adCmdText);
        CWxRecordset records;
        ASSERT_EQ(S_OK, records.CreateInstance());
        records.Open(all, conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
        EXPECT_EQ(std::to_wstring(records.GetRecordCount()), rs.GetText(0));
        EXPECT_LE(3, records.GetRecordCount());
      }
      {
        CWxConnection conn = OpenFolder(folder, options);
        engineFirst = read(conn, where);
      }
      {
        // The catalog's columns of a table no statement has named yet are
        // the record set's fields.
        CWxConnection conn = OpenFolder(folder, options);
        CWxCatalog cat;
        ASSERT_EQ(S_OK, cat.CreateInstance());
        cat.SetActiveConnection(conn.Get());
        long nColumns = 0;
        ASSERT_EQ(S_OK, cat.Get()->get_ColumnCount(CWxBstr(table), &nColumns));
        std::wstring fields;
        for (long i = 0; i < nColumns; ++i) {
          CWxBstr name;
          ASSERT_EQ(S_OK, cat.Get()->get_ColumnName(CWxBstr(table), i, name.Out()));
          long type = 0;
          ASSERT_EQ(S_OK, cat.Get()->get_ColumnType(CWxBstr(table), name, &type));
          fields += name.Str() + L":" + std::to_wstring(type) + L"|";
        }
        std::wstring expected;
        for (size_t at = 0; at < plain.find(L'\n'); at = plain.find(L'|', at) + 1) {
          // name:type of each field
          const size_t type = plain.find(L':', at), attributes = plain.find(L':', type + 1);
          expected += plain.substr(at, attributes - at) + L"|";
        }
        EXPECT_EQ(expected, fields);
        EXPECT_EQ(plain, read(conn, all));
      }
      if (table == std::wstring(L"ansi#csv") && options[4] == L'Y') {
        // Rows as the engine gave them when every record went through it:
        // "-0" a whole number 0, "-0.0" a real number with its sign, values
        // beyond the scanned records as written, a field cut at its zero.
        for (const wchar_t* row :
             {L"\n3=0|5=9223372036854775808|8=4:caf\u00e9|1=|1=|\n", L"\n3=9|5=4613937818241073152|8=1:z|8=1:4|1=|\n",
              L"\n8=4:many|8=4: 1.5|1=|8=1:x|1=|\n", L"\n3=8|1=|1=|1=|1=|\n"})
          EXPECT_NE(std::wstring::npos, plain.find(row)) << row;
        EXPECT_EQ(0u, plain.find(L"N:3:112:4|R:5:112:8|T:203:224:2147483647|Wide:202:96:255|F5:202:96:255|"));
      }
      EXPECT_EQ(engineFirst, plain);
      EXPECT_EQ(engineFirst, engineAfter);
      EXPECT_EQ(engineFirst, plainAgain);
    }
  }
}
