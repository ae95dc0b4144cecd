// Records appended from a delimited text file: the reader (quoted
// delimiters and line breaks, blank and one-character lines each a record
// of their own), the convertibility of a column per field type, and the
// import into a real table with mapped columns, defaults and truncation.
// The table is left in text_records_out for a reading by Python's sqlite3
// (check_text_records.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/DBTextRecords.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"
#include "platform/wxdb/WxDb.h"
#include "platform/wxdb/WxDbPtr.h"

namespace {

std::vector<std::string> Strings(const CStringArray& a) {
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back((LPCSTR)a[i]);
  return v;
}

TEST(TextRecords, ReaderSplitsAtTheDelimiterOutsideQuotes) {
  const std::string dir = DBTestOutDir("text_records_out");
  const struct {
    char d;
    const char* text;
    std::vector<std::string> records;
  } cases[] = {
      {',', "a,\"b,c\",d\r\n\"x\ny\",z\r\n", {"a\tb,c\td", "x\ny\tz"}},
      {';', "Name;Note\n\nB\nAnn;\"t\tab\"\n", {"Name\tNote", "", "B", "Ann\tt ab"}},
      {'\t', "a\tb\r\n;\r\n", {"a\tb", ";"}},
      {';', "1;2;\r\n", {"1\t2\t"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir + "reader" + std::to_string(++n) + ".txt";
    PutFile(path, c.text);
    CDBDocEx doc;
    CStringArray records;
    ASSERT_TRUE(doc.ReadDelimitedFile(path.c_str(), records, c.d)) << c.text;
    EXPECT_EQ(c.records, Strings(records)) << c.text;
  }
  CDBDocEx doc;
  CStringArray records;
  records.Add("stale");
  EXPECT_FALSE(doc.ReadDelimitedFile((dir + "missing.txt").c_str(), records, ','));
  EXPECT_EQ(0, records.GetSize());
}

TEST(TextRecords, ColumnConvertibilityByType) {
  CStringArray numbers, mixed, dates, empty;
  numbers.Add("12");
  numbers.Add("-3");
  mixed.Add("12");
  mixed.Add("twelve");
  dates.Add("1/31/2024");
  const struct {
    const CStringArray* samples;
    int type;
    BOOL ok;
  } cases[] = {
      {&numbers, 3, TRUE},  {&numbers, 2, TRUE},  {&numbers, 5, TRUE}, {&numbers, 17, FALSE}, {&mixed, 3, FALSE},
      {&mixed, 202, TRUE},  {&mixed, 203, TRUE},  {&mixed, 129, TRUE}, {&dates, 7, TRUE},     {&mixed, 7, FALSE},
      {&numbers, 11, TRUE}, {&mixed, 128, FALSE}, {&empty, 3, TRUE},   {&empty, 128, TRUE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.ok, IsColumnConvertible(*c.samples, c.type))
        << c.type << " " << (c.samples->GetSize() > 1 ? (LPCSTR)(*c.samples)[1] : "");
}

// Mapped columns by name (the file's first line), a field without a value
// by what it allows, a text cut to the field's size, a blank line a record
// of its own; the first line as data when asked.
TEST_F(DBBoxTest, TextRecordsImportIntoATable) {
  const std::string dir = DBTestOutDir("text_records_out");
  const std::string mdb = dir + "items.mdb";
  CDBDocEx doc;
  ASSERT_NO_FATAL_FAILURE(
      OpenNewTable(doc, mdb, L"Items", {{L"Name", adVarWChar}, {L"Qty", adInteger}, {L"Note", adLongVarWChar}}));
  const std::string src = dir + "items.txt";
  PutFile(src,
          "Title;Count;Remark\r\n"
          "\"Pen;blue\";12;\"two\r\nlines\"\r\n"
          "\r\n"
          "Ink;7;\r\n");
  doc.m_mapColumns.SetAt("Name", "Title");
  doc.m_mapColumns.SetAt("Qty", "Count");
  doc.m_mapColumns.SetAt("Note", "Remark");
  EXPECT_EQ(4, doc.ImportTextRecords(src.c_str(), ';', TRUE)) << m_boxes.ids.size();
  EXPECT_EQ(3, doc.GetRecordCount());

  // Without names in the first line it is a record too; the unmapped
  // field stays empty.
  doc.m_mapColumns.RemoveAll();
  doc.m_mapColumns.SetAt("Name", "Title");
  EXPECT_EQ(4, doc.ImportTextRecords(src.c_str(), ';', FALSE));
  EXPECT_EQ(7, doc.GetRecordCount());
  // Nothing without a readable file.
  EXPECT_EQ(0, doc.ImportTextRecords((dir + "missing.txt").c_str(), ';', TRUE));
  EXPECT_EQ(7, doc.GetRecordCount());
  doc.m_pAccess->Close();
}

// Fields the file gives no value take what they allow: a nullable one
// stays empty, a boolean is false, a binary field gets one zero byte, a
// text that may not be empty its column default, one that may be empty "";
// a text longer than the field is cut to its size and an unreadable date
// gives no value. The table stays for check_text_records.py.
// Mended: the empty text where the field allows it (no value there had the
// record refused) and the default's text without the quotes of its
// definition.
TEST_F(DBBoxTest, UnmappedFieldsTakeWhatTheyAllowAndTextsAreCut) {
  const std::string dir = DBTestOutDir("text_records_out");
  const std::string mdb = dir + "defaults.mdb";
  ::DeleteFileA(mdb.c_str());
  {
    const std::wstring conn = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::wstring(mdb.begin(), mdb.end());
    CWxCatalog cat;
    ASSERT_EQ(S_OK, cat.CreateInstance());
    cat.Create(conn);
    CWxTable t;
    ASSERT_EQ(S_OK, t.CreateInstance());
    t.SetName(L"Items");
    t.AppendColumn(L"Name", adVarWChar, 4);
    t.SetColumnAttributes(L"Name", adColNullable);
    t.AppendColumn(L"Done", adBoolean);
    t.AppendColumn(L"Pic", adLongVarBinary);
    t.AppendColumn(L"Code", adVarWChar, 10);
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"it's");
    t.SetColumnProperty(L"Code", L"Default", v);
    ::VariantClear(&v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_FALSE;
    t.SetColumnProperty(L"Code", L"Jet OLEDB:Allow Zero Length", v);
    t.AppendColumn(L"Note", adVarWChar, 10);
    v.boolVal = VARIANT_TRUE;
    t.SetColumnProperty(L"Note", L"Jet OLEDB:Allow Zero Length", v);
    t.AppendColumn(L"Day", adDate);
    t.SetColumnAttributes(L"Day", adColNullable);
    t.AppendColumn(L"Memo", adLongVarWChar);
    t.SetColumnAttributes(L"Memo", adColNullable);
    cat.AppendTable(t.Get());
  }
  CDBDocEx doc;
  ASSERT_TRUE(doc.OpenDataSource(mdb.c_str(), 0));
  doc.m_strTable = L"Items";
  ASSERT_TRUE(doc.OpenRecordSource());
  const std::string src = dir + "defaults.txt";
  PutFile(src, "Title;When\r\nPencil;2026-03-05\r\nInk;not a date\r\n");
  doc.m_mapColumns.SetAt("Name", "Title");
  doc.m_mapColumns.SetAt("Day", "When");
  EXPECT_EQ(3, doc.ImportTextRecords(src.c_str(), ';', TRUE));
  EXPECT_EQ(2, doc.GetRecordCount());
  for (const CString& t : m_boxes.texts) ADD_FAILURE() << (LPCSTR)t;
  // The default is the text, not the literal of the column's definition.
  VARIANT def;
  ::VariantInit(&def);
  doc.m_pAccess->GetColumnDefault(def, L"Items", "Code");
  ASSERT_EQ(VT_BSTR, def.vt);
  EXPECT_STREQ(L"it's", def.bstrVal);
  ::VariantClear(&def);
  doc.m_pAccess->Close();
}

// In work-table mode the unmapped date of a record is today (at midnight),
// and every imported row is marked temporary in the file (the mark follows
// the re-read, so check_text_records.py reads it with Python's sqlite3).
TEST_F(DBBoxTest, WorkTableRecordsGetTodayAndTheTemporaryMark) {
  const std::string dir = DBTestOutDir("text_records_out");
  const CString strMdb = (dir + "worktable.mdb").c_str();
  ::DeleteFileA(strMdb);
  MakeAddinDatabase(strMdb);
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  CDBDocEx doc;
  ASSERT_TRUE(doc.OpenDataSource(strMdb, 0));
  ASSERT_TRUE(doc.OpenRecordSourceEx(TRUE));
  ASSERT_TRUE(doc.IsWorkTable());
  const std::string src = dir + "worktable.txt";
  PutFile(src, "Who\r\nAnn\r\nBob\r\n");
  doc.m_mapColumns.SetAt(aNames[1], "Who");
  SYSTEMTIME before;
  ::GetLocalTime(&before);
  EXPECT_EQ(3, doc.ImportTextRecords(src.c_str(), ',', TRUE));
  SYSTEMTIME after;
  ::GetLocalTime(&after);
  ASSERT_EQ(2, doc.GetRecordCount());
  ASSERT_TRUE(doc.m_pAccess->MoveFirst());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    VARIANT v;
    ::VariantInit(&v);
    ASSERT_TRUE(doc.m_pAccess->GetFieldValue(aNames[0], &v, FALSE));
    VARIANT d;
    ::VariantInit(&d);
    ASSERT_TRUE(SUCCEEDED(::VariantChangeType(&d, &v, 0, VT_DATE)));
    SYSTEMTIME st = {};
    ::VariantTimeToSystemTime(d.date, &st);
    // Midnight of the day the import ran (either side of a midnight).
    EXPECT_TRUE((st.wYear == before.wYear && st.wMonth == before.wMonth && st.wDay == before.wDay) ||
                (st.wYear == after.wYear && st.wMonth == after.wMonth && st.wDay == after.wDay));
    EXPECT_EQ(0, st.wHour + st.wMinute + st.wSecond);
    ::VariantClear(&v);
    doc.m_pAccess->MoveNext();
  }
  doc.m_pAccess->Close();
}

// The previous version's work file lies in "4.1" in the user's
// application-data folder of the program's registry key (cut at its first
// blank) and profile name (its last part replaced); the offer of its records honours "NoMsg18002": Cancel leaves it
// unset, No sets it, and then no question comes.
TEST_F(DBBoxTest, PreviousVersionOfferAndItsProfileValue) {
  CWinApp* pApp = AfxGetApp();
  ASSERT_NE(nullptr, pApp);
  // The profile name's last part gives way to "4.1".
  const CString strFile = PreviousVersionFile();
  ::DeleteFileA(strFile);
  pApp->WriteProfileInt("Settings", "NoMsg18002", 0);

  CString strPath = "stale";
  EXPECT_FALSE(CDBDoc::GetPreviousVersionFilePath(strPath));
  EXPECT_TRUE(strPath.IsEmpty());
  CDBDocEx doc;
  doc.OfferPreviousVersionRecords();
  EXPECT_TRUE(m_boxes.ids.empty());
  EXPECT_EQ(0, (int)pApp->GetProfileInt("Settings", "NoMsg18002", 0));

  MakeAddinDatabase(strFile);
  ASSERT_TRUE(CDBDoc::GetPreviousVersionFilePath(strPath));
  EXPECT_STREQ(strFile, strPath);
  m_boxes.answer = IDCANCEL;
  doc.OfferPreviousVersionRecords();
  EXPECT_EQ((std::vector<UINT>{IDS_DB_PREVIOUS_OFFER}), m_boxes.ids);
  EXPECT_EQ(0, (int)pApp->GetProfileInt("Settings", "NoMsg18002", 0));
  m_boxes.answer = IDNO;
  doc.OfferPreviousVersionRecords();
  EXPECT_EQ(2u, m_boxes.ids.size());
  EXPECT_EQ(1, (int)pApp->GetProfileInt("Settings", "NoMsg18002", 0));
  doc.OfferPreviousVersionRecords();
  EXPECT_EQ(2u, m_boxes.ids.size());
  // Outside work-table mode nothing is copied and nothing is said.
  EXPECT_FALSE(doc.CopyPreviousVersionRecords(strFile));
  EXPECT_EQ(2u, m_boxes.ids.size());
  pApp->WriteProfileInt("Settings", "NoMsg18002", 0);
  ::DeleteFileA(strFile);
}

}  // namespace
