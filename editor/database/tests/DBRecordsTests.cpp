// The access object's records: SQL of the record queries, cursor choice,
// moves and their edges, the merge cursor, record numbers, deleting, the
// value formatter, and hidden table names.
#include <gtest/gtest.h>

#include <ctype.h>
#include <math.h>

#include <algorithm>

#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/database/DBDoc.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// Trims the module path back to its last backslash and keeps that backslash, so the result ends in
// a separator and callers append a bare file name. On later runs the directory exists already and
// CreateDirectoryW fails; its result is ignored for that reason.
std::wstring OutDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  std::wstring dir = std::wstring(path, n) + L"dbrecords_out\\";
  ::CreateDirectoryW(dir.c_str(), NULL);
  return dir;
}

// The first call returns the buffer size, counting the terminating zero because the length is
// given as -1. The CString is built from c_str(), so it stops at that zero. The path must be
// expressible in the ANSI code page, since other characters would be replaced.
CString Ansi(const std::wstring& s) {
  int n = ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, NULL, 0, NULL, NULL);
  std::string out(n, '\0');
  ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, &out[0], n, NULL, NULL);
  return CString(out.c_str());
}

std::wstring Conn(const std::wstring& path) { return L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path; }

// The count lets a test assert that an operation stayed silent, and the last text is printed when
// that assertion fails.
struct BoxLog {
  int count = 0;
  CString last;
};

// Runs in place of message boxes through the hook set in SetUp. IDOK answers the caller as a press
// of OK would, so a reported error cannot stall the run.
int CountBoxes(LPCTSTR pszText, UINT, UINT, void* pCtx) {
  BoxLog* log = (BoxLog*)pCtx;
  ++log->count;
  log->last = pszText;
  return IDOK;
}

// A work table "Work]s" (a bracket in its name) with five records named
// A..E, a table whose INDEX column holds text, and hidden tables.
void MakeDatabase(const std::wstring& path) {
  ::DeleteFileW(path.c_str());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  // Jet refuses to create a database over an existing file, which is why the old one is deleted
  // first.
  cat.Create(Conn(path));
  // A boolean variant owns no memory, so it needs neither VariantInit nor VariantClear here.
  VARIANT yes;
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  // The catalogue takes the plain name. In SQL text the same table is written [Work]]s], with its
  // closing bracket doubled.
  t.SetName(L"Work]s");
  t.AppendColumn(L"Name", adVarWChar, 20);
  t.AppendColumn(L"Amount", adCurrency);
  t.SetColumnAttributes(L"Name", adColNullable);
  t.SetColumnAttributes(L"Amount", adColNullable);
  t.AppendColumn(L"INDEX", adInteger);
  // AutoIncrement numbers the records 1, 2, 3 in the order of insertion. Tests rely on this, for
  // instance when they expect INDEX 4 to be D.
  t.SetColumnProperty(L"INDEX", L"AutoIncrement", yes);
  t.AppendColumn(L"Temporary", adInteger);
  t.SetColumnAttributes(L"Temporary", adColNullable);
  t.AppendKey(L"PrimaryKey", adKeyPrimary, L"INDEX");
  cat.AppendTable(t.Get());
  // HiddenTableNamesAndMarking expects the first three of these names to be left out and Texts to
  // be listed, so Texts is the control among them.
  const wchar_t* hidden[] = {L"~~WETEMP1", L"~sq_x", L"a~#Jointctrl", L"Texts"};
  for (const wchar_t* name : hidden) {
    CWxTable h;
    ASSERT_EQ(S_OK, h.CreateInstance());
    h.SetName(name);
    // INDEX is text here, unlike in the work table. GetIndexList must refuse such a table, and
    // IndexListAddNewAndSort uses Texts to check it.
    h.AppendColumn(L"INDEX", adVarWChar, 10);
    cat.AppendTable(h.Get());
  }
  cat.AppendView(L"AView", L"SELECT [Name] FROM [Work]]s]");
}

// Base for the tests that need a real Jet file. Message boxes are counted in m_boxes from SetUp to
// TearDown, and the hook that was active before is put back along with its context. An ASSERT
// inside a helper such as OpenWork leaves the helper but not the test that called it.
class DBRecordsTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pPrevBox = AfxSetMessageBoxHook(CountBoxes, &m_boxes, &m_pPrevBoxCtx);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    EdProfileTest::TearDown();
  }
  // Opens the work table (five records A..E, in that order) of a new file.
  void OpenWork(CDBDoc& doc, const wchar_t* file) {
    std::wstring path = OutDir() + file;
    MakeDatabase(path);
    CDBAccess* a = doc.m_pAccess;
    ASSERT_TRUE(a->OpenSource(Ansi(path), Ansi(file), "mdb", TRUE, FALSE));
    const wchar_t* names[] = {L"A", L"B", L"C", L"D", L"E"};
    // The order of insertion fixes INDEX: A gets 1 and E gets 5. The records go in before
    // OpenTable, so the record set holds them from the start.
    for (const wchar_t* n : names)
      a->m_pConnection.Execute(std::wstring(L"INSERT INTO [Work]]s] ([Name], [Amount]) VALUES ('") + n + L"', 2)");
    // Direction -1 sorts ascending, so a record's position equals its INDEX value until something
    // is filtered, sorted or deleted.
    ASSERT_TRUE(a->OpenTable(L"Work]s", "INDEX", -1, "", 0, "", 0, 0, ""));
    doc.m_strTable = L"Work]s";
  }
  CString NameAt(CDBAccess* a, BOOL bMerge) {
    VARIANT v;
    ::VariantInit(&v);
    // A failed read, such as at BOF, becomes a text no record carries, so callers can compare it
    // like a name.
    if (!a->GetFieldValue(CString("Name"), &v, bMerge)) return "<none>";
    // Format 1 is the one CheckFormatValueTable shows to be unaffected by the display setting for
    // number grouping.
    CString s = a->FormatValue(v, 1);
    ::VariantClear(&v);
    return s;
  }
  BoxLog m_boxes;
  AFX_MSGBOX_HOOK m_pPrevBox = nullptr;
  void* m_pPrevBoxCtx = nullptr;
};

// Direction 1 sorts descending and -1 ascending. Other directions, or an empty column, produce no
// ORDER BY term.
DBSORT_KEY Key(const wchar_t* column, short dir) {
  DBSORT_KEY k;
  k.column = column;
  k.direction = dir;
  return k;
}

}  // namespace

// Runs the same keys and filter through both SQL builders. The indexed form appends INDEX and
// Temporary to the chosen columns, sorts by Temporary descending ahead of the caller's keys, and
// ends with INDEX ascending so that equal keys still come out in a fixed order.
TEST(DBRecordQueries, SqlTexts) {
  struct Case {
    DBSORT_KEY keys[3];
    const wchar_t* filter;
    const wchar_t* table;
    const wchar_t* indexed;
  } cases[] = {
      {{Key(L"", 0), Key(L"", 0), Key(L"", 0)},
       L"",
       L"SELECT * FROM [T]]x]",
       L"SELECT [a], [b]]c], [INDEX], [Temporary] FROM [T]]x] ORDER BY [Temporary] DESC, [INDEX] ASC"},
      // Direction 0 or an empty column add nothing; the comma only follows a written key.
      {{Key(L"a", 0), Key(L"", 1), Key(L"b]c", 1)},
       L"[a] = 'x'",
       L"SELECT * FROM [T]]x] WHERE [a] = 'x' ORDER BY [b]]c] DESC",
       L"SELECT [a], [b]]c], [INDEX], [Temporary] FROM [T]]x] WHERE [a] = 'x' ORDER BY [Temporary] DESC, [b]]c] DESC, "
       L"[INDEX] ASC"},
      // A key outside the shown columns sorts the table path only.
      {{Key(L"z", -1), Key(L"a", -1), Key(L"b]c", 1)},
       L"",
       L"SELECT * FROM [T]]x] ORDER BY [z] ASC, [a] ASC, [b]]c] DESC",
       L"SELECT [a], [b]]c], [INDEX], [Temporary] FROM [T]]x] ORDER BY [Temporary] DESC, [a] ASC, [b]]c] DESC, [INDEX] "
       L"ASC"},
      // A direction other than -1 or 1 is no key; names compare with letter case.
      {{Key(L"A", -1), Key(L"a", 2), Key(L"", 0)},
       L"",
       L"SELECT * FROM [T]]x] ORDER BY [A] ASC",
       L"SELECT [a], [b]]c], [INDEX], [Temporary] FROM [T]]x] ORDER BY [Temporary] DESC, [INDEX] ASC"},
  };
  CArray<std::wstring, const std::wstring&> columns;
  columns.Add(L"a");
  columns.Add(L"b]c");
  for (const Case& c : cases) {
    EXPECT_EQ(c.table, BuildTableSql(L"T]x", c.keys, c.filter));
    EXPECT_EQ(c.indexed, BuildIndexedTableSql(L"T]x", columns, c.keys, c.filter));
  }
  CArray<std::wstring, const std::wstring&> none;
  // With no columns chosen there is nothing to select, and the builder returns an empty text
  // instead of a statement with INDEX and Temporary alone.
  EXPECT_EQ(L"", BuildIndexedTableSql(L"T", none, cases[0].keys, L""));
  // Each closing bracket is doubled by itself: the two in a]]b become four, and the fifth
  // character before the end of the text is not a bracket but part of the name. The opening
  // bracket is just added in front.
  EXPECT_EQ(L"[a]]]]b]", BracketName(L"a]]b"));
  // The last three quotes are the doubled quote of the name followed by the closing delimiter.
  EXPECT_EQ(L"'O''Neil'''", QuoteSqlText(L"O'Neil'"));
}

// The lock follows the writable flag alone. The cursor is keyset for mdb tables and for writable
// idx tables, and static in the other rows, including mdb sources that are not tables. The "IDX"
// row shows that the type is compared without regard to letter case.
TEST(DBRecordQueries, CursorAndLockMatrix) {
  struct Case {
    BOOL writable;
    const char* type;
    BOOL table;
    long cursor, lock;
  } cases[] = {
      {TRUE, "mdb", TRUE, adOpenKeyset, adLockOptimistic},  {TRUE, "IDX", TRUE, adOpenKeyset, adLockOptimistic},
      {TRUE, "mdb", FALSE, adOpenStatic, adLockOptimistic}, {TRUE, "xls", TRUE, adOpenStatic, adLockOptimistic},
      {FALSE, "mdb", TRUE, adOpenKeyset, adLockReadOnly},   {FALSE, "mdb", FALSE, adOpenStatic, adLockReadOnly},
      {FALSE, "idx", TRUE, adOpenStatic, adLockReadOnly},   {FALSE, "csv", TRUE, adOpenStatic, adLockReadOnly},
  };
  for (const Case& c : cases) {
    // Zero is not an expected value in any row, so an output that ChooseTableCursor fails to set
    // shows up as a mismatch.
    long cursor = 0, lock = 0;
    ChooseTableCursor(c.writable, c.type, c.table, cursor, lock);
    EXPECT_EQ(c.cursor, cursor) << c.type << c.writable << c.table;
    EXPECT_EQ(c.lock, lock) << c.type << c.writable << c.table;
  }
}

TEST_F(DBRecordsTest, MovesAndTheirEdges) {
  CDBDoc doc;
  OpenWork(doc, L"moves.mdb");
  CDBAccess* a = doc.m_pAccess;
  EXPECT_EQ(5, a->GetRecordCount());
  EXPECT_EQ(1, a->GetAbsolutePosition());
  // Stepping off either end returns FALSE but does change the state: the set now stands at BOF and
  // has no current record.
  EXPECT_FALSE(a->MovePrevious());  // now at BOF
  EXPECT_TRUE(a->IsBOF());
  EXPECT_TRUE(a->MoveFirst());  // at BOF: no move, TRUE
  EXPECT_TRUE(a->IsBOF());
  EXPECT_STREQ("<none>", NameAt(a, FALSE));
  EXPECT_FALSE(a->MoveTo(3)) << "no position at BOF";
  // Goes to the record set directly, because the access object's own MoveFirst does nothing at BOF
  // and would leave no position for MoveTo to start from.
  a->m_pRecordset.MoveFirst();
  EXPECT_TRUE(a->MoveTo(5));
  EXPECT_STREQ("E", NameAt(a, FALSE));
  EXPECT_TRUE(a->MoveTo(5));  // a move by 0
  EXPECT_EQ(5, a->GetAbsolutePosition());
  EXPECT_FALSE(a->MoveNext());  // now at EOF
  EXPECT_TRUE(a->IsEOF());
  // The mirror of MoveFirst at BOF: at EOF the call reports TRUE and stays where it is.
  EXPECT_TRUE(a->MoveLast());
  EXPECT_TRUE(a->IsEOF());
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  // Bookmarks: empty ones fail silently; a taken one comes back.
  a->m_pRecordset.MoveFirst();
  a->MoveTo(2);
  // COleVariant clears itself on destruction, so the bookmark needs no VariantClear.
  COleVariant bm;
  ASSERT_TRUE(a->GetBookmark(bm, FALSE));
  a->MoveTo(4);
  VARIANT empty;
  ::VariantInit(&empty);
  EXPECT_FALSE(a->SetBookmark(empty, FALSE));
  EXPECT_TRUE(a->SetBookmark(bm, FALSE));
  EXPECT_STREQ("B", NameAt(a, FALSE));
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  // Field information.
  EXPECT_EQ(4, a->GetFieldCount());
  DBFIELD_INFO info;
  // Ordinals count from zero: Name is 0 and Amount is 1 in the four columns.
  a->GetFieldInfo(1, info);
  EXPECT_STREQ("Amount", info.name);
  EXPECT_EQ(adCurrency, info.type);
  EXPECT_EQ(1, info.ordinal);
  EXPECT_EQ(adCurrency, a->GetFieldTypeByName("Amount"));
  // An unknown name gives -1 silently, while the bad ordinal below gives -1 and also raises a
  // message box. The count is therefore checked between the two.
  EXPECT_EQ(-1, a->GetFieldTypeByName("Nothing"));
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  EXPECT_EQ(-1, a->GetFieldType(9));
  EXPECT_EQ(1, m_boxes.count) << "GetFieldType reports";
}

TEST_F(DBRecordsTest, MergeCursorIsIndependent) {
  CDBDoc doc;
  OpenWork(doc, L"merge.mdb");
  CDBAccess* a = doc.m_pAccess;
  // Closed merge cursor: values come from the main record set.
  a->MoveTo(2);
  EXPECT_STREQ("B", NameAt(a, TRUE));
  // Without an open cursor the merge moves report FALSE, whereas a merge read falls back to the
  // main set.
  EXPECT_FALSE(a->MergeCursorNext());
  // The filter leaves A, B, D and E. Positions then count within the filtered set, so D is third
  // and E is fourth.
  a->m_pRecordset.SetFilter(L"[Name] <> 'C'");
  a->m_pRecordset.MoveFirst();
  ASSERT_TRUE(a->OpenMergeCursor(TRUE));
  EXPECT_EQ(1, a->GetMergeCursorPosition());
  EXPECT_STREQ("A", NameAt(a, TRUE));
  EXPECT_TRUE(a->MergeCursorNext());
  EXPECT_TRUE(a->MergeCursorNext());
  // Two steps from A pass B and arrive at D, as C is filtered out. Had the filter been lost, this
  // would read C.
  EXPECT_STREQ("D", NameAt(a, TRUE)) << "the cursor keeps the main set's filter";
  EXPECT_STREQ("A", NameAt(a, FALSE)) << "the main set did not move";
  EXPECT_TRUE(a->MergeCursorMoveTo(4));
  EXPECT_STREQ("E", NameAt(a, TRUE));
  // On the last record: TRUE without moving.
  EXPECT_TRUE(a->MergeCursorNext());
  EXPECT_EQ(4, a->GetMergeCursorPosition());
  // Staying on the last record means EOF is not reached, so a loop that waits for a FALSE from
  // MergeCursorNext would not end here.
  EXPECT_FALSE(a->IsMergeCursorEOF());
  EXPECT_TRUE(a->MergeCursorMoveTo(1));
  EXPECT_TRUE(a->MergeCursorPrevious());  // on the first: TRUE without moving
  EXPECT_EQ(1, a->GetMergeCursorPosition());
  EXPECT_TRUE(a->CloseMergeCursor());
  EXPECT_FALSE(a->m_bMergeCursorOpen);
  EXPECT_FALSE(a->MergeCursorPrevious());
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
}

TEST_F(DBRecordsTest, IndexListAddNewAndSort) {
  CDBDoc doc;
  OpenWork(doc, L"index.mdb");
  CDBAccess* a = doc.m_pAccess;
  // Sorted descending by name in memory.
  EXPECT_TRUE(a->SortRecordset("", 1, "Name", 1, "", -1));
  CDWordArray ids;
  ASSERT_TRUE(a->GetIndexList(ids));
  ASSERT_EQ(5, ids.GetSize());
  EXPECT_EQ(5u, ids[0]);
  EXPECT_EQ(1u, ids[4]);
  EXPECT_EQ(0, a->m_nSearchSetKind);
  // No key: the Sort stays as it was.
  EXPECT_TRUE(a->SortRecordset("", -1, "Name", 0, "", 1));
  ASSERT_TRUE(a->GetIndexList(ids));
  EXPECT_EQ(5u, ids[0]);
  // AddNew in both forms, each in a transaction of its own.
  EXPECT_TRUE(a->AddNew());
  VARIANT n, v;
  // One element starting at index 0. The two arrays run in parallel: the field name in n at a
  // given index belongs to the value in v at the same index.
  SAFEARRAYBOUND b = {1, 0};
  n.vt = VT_ARRAY | VT_VARIANT;
  n.parray = ::SafeArrayCreate(VT_VARIANT, 1, &b);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = ::SafeArrayCreate(VT_VARIANT, 1, &b);
  LONG i = 0;
  VARIANT e;
  e.vt = VT_BSTR;
  // SafeArrayPutElement stores a copy of the variant, string included. The local one must
  // therefore be cleared before e is reused for the value.
  e.bstrVal = ::SysAllocString(L"Name");
  ::SafeArrayPutElement(n.parray, &i, &e);
  ::VariantClear(&e);
  e.vt = VT_BSTR;
  e.bstrVal = ::SysAllocString(L"F");
  ::SafeArrayPutElement(v.parray, &i, &e);
  ::VariantClear(&e);
  EXPECT_TRUE(a->AddNew(n, v));
  ::VariantClear(&n);
  ::VariantClear(&v);
  // Five original records, one from the plain AddNew and one from the array form. The plain form
  // can leave its fields empty because the columns other than INDEX are nullable.
  EXPECT_EQ(7, a->GetRecordCount());
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  // A set whose INDEX values are text: FALSE with nothing read.
  ASSERT_TRUE(a->OpenTable(L"Texts", "", 0, "", 0, "", 0, 0, ""));
  // The row is inserted through the connection and not through the open record set, so a Requery
  // is needed before the set shows it.
  a->m_pConnection.Execute(L"INSERT INTO [Texts] ([INDEX]) VALUES ('7')");
  a->Requery();
  ASSERT_EQ(1, a->GetRecordCount());
  EXPECT_FALSE(a->GetIndexList(ids));
  // The list still held the five numbers read earlier; a failed call must empty it and not leave
  // stale numbers behind.
  EXPECT_EQ(0, ids.GetSize());
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
}

TEST_F(DBRecordsTest, DeleteRecordsByPositions) {
  CDBDoc doc;
  OpenWork(doc, L"delete.mdb");
  CDBAccess* a = doc.m_pAccess;
  CArray<int, int> positions;
  // Positions refer to the set as it was before the call. If the second one were applied after B
  // had gone, position 3 would be D and the records left would be A, C and E.
  positions.Add(2);
  positions.Add(3);
  ASSERT_TRUE(a->DeleteRecords(positions));
  a->Requery();
  ASSERT_EQ(3, a->GetRecordCount());
  std::string left;
  for (a->MoveFirst(); !a->IsEOF(); a->MoveNext()) left += (LPCSTR)NameAt(a, FALSE);
  EXPECT_EQ("ADE", left);
  // The loop ended at EOF, and the delete needs a current record, so the position is set again
  // first.
  a->MoveFirst();
  EXPECT_TRUE(a->DeleteCurrentRecord());
  EXPECT_EQ(2, a->GetRecordCount());
  EXPECT_TRUE(a->OpenTable(L"~~WETEMP1", "", 0, "", 0, "", 0, 0, ""));
  EXPECT_EQ(0, a->GetRecordCount());
  EXPECT_TRUE(a->m_bRecordsetOpen);
  // An empty set: FALSE, and no transaction was begun (a commit now fails).
  EXPECT_FALSE(a->DeleteCurrentRecord());
  EXPECT_THROW(a->m_pConnection.CommitTrans(), CWxDbError);
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  EXPECT_EQ(1, a->FindFieldIndex("INDEX") + 1);
  // Field names are matched with letter case, although Jet itself treats column names without it.
  EXPECT_EQ(-1, a->FindFieldIndex("index"));
}

TEST_F(DBRecordsTest, HiddenTableNamesAndMarking) {
  CDBDoc doc;
  OpenWork(doc, L"names.mdb");
  CDBAccess* a = doc.m_pAccess;
  std::vector<std::wstring> shown;
  for (int i = 0; i < a->GetTableCount(); ++i)
    if (!a->GetTableName(i).empty()) shown.push_back(a->GetTableName(i));
  std::vector<std::wstring> expected = {L"Texts", L"Work]s"};
  // Sorting makes the comparison independent of the order in which the catalogue lists its tables.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(expected, shown);
  EXPECT_EQ(L"", a->GetTableName(a->GetTableCount()));
  CArray<std::wstring, const std::wstring&> cols;
  cols.Add(L"Name");
  // The filter removes A and the names run downwards: E, D, C, B. Temporary is still null in these
  // records, so it does not disturb that order and B is at position 4.
  ASSERT_TRUE(a->OpenIndexedTable(L"Work]s", cols, "Name", 1, "", 0, "", 0, "[Name] <> 'A'"));
  EXPECT_EQ(4, a->GetRecordCount());
  a->MoveTo(4);
  EXPECT_STREQ("B", NameAt(a, FALSE));
  a->MarkAllTemporary();
  // Reads the records again so that the mark written by MarkAllTemporary is seen, not the values
  // fetched before it.
  a->Requery();
  VARIANT v;
  ::VariantInit(&v);
  ASSERT_TRUE(a->GetFieldValue(CString("Temporary"), &v, FALSE));
  // A value of another type yields -1 and fails the check, so lVal is not read from a variant that
  // does not hold it.
  EXPECT_EQ(1, v.vt == VT_I4 ? v.lVal : -1);
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  EXPECT_TRUE(a->CloseRecordset());
  EXPECT_FALSE(a->m_bRecordsetOpen);
}

// A date or time picture of the locale ("M/d/yyyy", "H:mm:ss", "tt h:mm")
// written out for a day and time, without the system's formatting: the
// referee for the formatter's date and time texts. Seconds are left out
// for a time without seconds, with the separator before them.
static CString ExpandPicture(const CString& picture, int y, int mo, int d, int h, int mi, BOOL bNoSeconds,
                             const CString& am, const CString& pm) {
  CString out;
  for (int i = 0; i < picture.GetLength();) {
    char c = picture[i];
    // Counts the run of equal letters, since its length picks the form: "d" writes 5 and "dd"
    // writes 05. The whole run is consumed in one pass.
    int n = 1;
    while (i + n < picture.GetLength() && picture[i + n] == c) ++n;
    CString part;
    // Text in quotes is copied literally without its quotes, so letters in it are not taken for
    // fields. A quote that is not closed runs to the end of the picture.
    if (c == '\'') {
      int end = picture.Find('\'', i + 1);
      if (end < 0) end = picture.GetLength();
      out += picture.Mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    switch (c) {
      case 'y':
        part.Format(n >= 4 ? "%04d" : "%02d", n >= 4 ? y : y % 100);
        break;
      case 'M':
        // Two or more letters give two digits; month and day names are not written, so the picture
        // has to be a numeric one.
        part.Format(n >= 2 ? "%02d" : "%d", mo);
        break;
      case 'd':
        part.Format(n >= 2 ? "%02d" : "%d", d);
        break;
      case 'h':
        part.Format(n >= 2 ? "%02d" : "%d", h % 12 == 0 ? 12 : h % 12);
        // On the twelve-hour clock 0 and 12 are both written as 12, and 18 becomes 6.
        break;
      case 'H':
        part.Format(n >= 2 ? "%02d" : "%d", h);
        break;
      case 'm':
        part.Format(n >= 2 ? "%02d" : "%d", mi);
        break;
      case 's':
        if (bNoSeconds) {
          // The separator written before the seconds goes with them.
          int k = out.GetLength();
          while (k > 0 && !isdigit((unsigned char)out[k - 1])) --k;
          out = out.Left(k);
        } else {
          part = "00";
        }
        break;
      case 't':
        part = h < 12 ? am : pm;
        if (n == 1) part = part.Left(1);
        break;
      default:
        part = CString(c, n);
    }
    out += part;
    i += n;
  }
  // A picture such as "h:mm:ss tt" leaves a space at the end when the locale has no AM and PM
  // texts.
  out.TrimRight();
  return out;
}

// The value formatter: expected texts built from what the locale reports.
void CheckFormatValueTable() {
  CDBDoc doc;
  CDBAccess* a = doc.m_pAccess;
  CAppSettings settings;
  CAppSettings* pPrev = GetAppSettings();
  // The formatter reads its display choices from the global settings, so a local object with known
  // values takes their place. It must be replaced again before this function ends, because the
  // global pointer would otherwise outlive it.
  SetAppSettings(&settings);
  auto locale = [](LCTYPE t) {
    // The buffer starts empty, so a failed query yields an empty text.
    char buf[50] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, t, buf, sizeof(buf));
    return CString(buf);
  };
  CString dec = locale(LOCALE_SDECIMAL), thou = locale(LOCALE_STHOUSAND);
  VARIANT v;
  ::VariantInit(&v);
  // Arrays and by-reference values.
  v.vt = VT_ARRAY | VT_I4;
  // The variant carries a type but no array, so this text has to come from vt alone. An array of
  // integers shows its element type, while an array of bytes shows nothing.
  EXPECT_STREQ("VT_I4", a->FormatValue(v, 0));
  v.vt = VT_ARRAY | VT_UI1;
  EXPECT_STREQ("", a->FormatValue(v, 0));
  v.vt = VT_BYREF | VT_CLSID;
  EXPECT_STREQ("VT_CLSID", a->FormatValue(v, 1));
  v.vt = VT_I8;
  EXPECT_STREQ("VT_I8", a->FormatValue(v, 0));
  v.vt = 15;
  EXPECT_STREQ("", a->FormatValue(v, 0));
  v.vt = VT_UI1;
  v.bVal = 10;
  EXPECT_STREQ("0x0A", a->FormatValue(v, 0));
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_TRUE;
  EXPECT_STREQ("TRUE", a->FormatValue(v, 1));
  EXPECT_STREQ("True", a->FormatValue(v, 0));
  // Switches booleans in format 0 from True and False to Yes and No.
  settings.SetPackedByte(2, 1);
  v.boolVal = VARIANT_FALSE;
  EXPECT_STREQ("No", a->FormatValue(v, 0));
  // Numbers.
  v.vt = VT_I4;
  v.lVal = 1234567;
  EXPECT_STREQ("1234567", a->FormatValue(v, 0));
  // Turns on digit grouping for format 0; format 1 keeps the plain digits. The expected text
  // assumes a locale that groups by threes.
  settings.SetPackedByte(3, 1);
  EXPECT_STREQ("1" + thou + "234" + thou + "567", a->FormatValue(v, 0));
  EXPECT_STREQ("1234567", a->FormatValue(v, 1));
  v.vt = VT_R8;
  v.dblVal = 1.5;
  EXPECT_STREQ("1" + dec + "5", a->FormatValue(v, 0));
  v.dblVal = 2.0;
  EXPECT_STREQ("2", a->FormatValue(v, 0));
  // Asks for a fixed number of decimals, taken from the locale. With two digits 1.5 becomes 1.50:
  // the 5 is already written, so digits - 1 zeros are added.
  settings.SetPackedByte(3, 2);
  v.dblVal = 1.5;
  int digits = atoi(locale(LOCALE_IDIGITS));
  CString twoPlaces = "1" + dec + "5" + CString('0', digits - 1);
  EXPECT_STREQ(twoPlaces, a->FormatValue(v, 0));
  settings.SetPackedByte(3, 0);
  EXPECT_STREQ("1" + dec + "5", a->FormatValue(v, 0));
  // Currency through the system's currency format.
  v.vt = VT_CY;
  // VT_CY stores the amount multiplied by 10,000, so 12345000 stands for 1234.5.
  v.cyVal.int64 = 12345000;  // 1234.5
  char cur[100] = "";
  ::GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, "1234.5", NULL, cur, sizeof(cur));
  EXPECT_STREQ(cur, a->FormatValue(v, 0));
  EXPECT_STREQ(cur, a->FormatValue(v, 1));
  // Dates: midnight gives the date only, day 0 the time only.
  v.vt = VT_DATE;
  v.date = 45000.0;
  CString text = a->FormatValue(v, 0);
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(-1, text.Find(' ')) << (LPCSTR)text;
  // Day 45000 is 15 March 2023; 0.75 of a day is 18:00. The first formats
  // are the locale's short date and its time without seconds.
  const CString am = locale(LOCALE_S1159), pm = locale(LOCALE_S2359);
  const CString date = ExpandPicture(locale(LOCALE_SSHORTDATE), 2023, 3, 15, 0, 0, TRUE, am, pm);
  const CString time = ExpandPicture(locale(LOCALE_STIMEFORMAT), 2023, 3, 15, 18, 0, TRUE, am, pm);
  // Checks the referee itself: a locale query that failed would give an empty picture, and the
  // comparisons below would then blame the formatter.
  EXPECT_NE(-1, date.Find("15")) << (LPCSTR)date;
  EXPECT_NE(-1, time.Find("00")) << (LPCSTR)time;
  EXPECT_STREQ(date, text);
  v.date = 0.75;
  EXPECT_STREQ(time, a->FormatValue(v, 0));
  v.date = 45000.75;
  EXPECT_STREQ(date + " " + time, a->FormatValue(v, 0));
  v.vt = VT_BSTR;
  // The string is the one value in this table that owns memory, so it is cleared afterwards. The
  // scalar types before it could simply be overwritten.
  v.bstrVal = ::SysAllocString(L"abc");
  EXPECT_STREQ("abc", a->FormatValue(v, 0));
  ::VariantClear(&v);
  SetAppSettings(pPrev);
}

TEST_F(DBRecordsTest, FormatValueTable) { CheckFormatValueTable(); }

namespace {
// Repeats fixture tests under a suite name of its own, so they can be selected for a process whose
// ANSI code page is 932. The tests assert that code page first and stop if it differs.
class Cp932DBRecordsTest : public DBRecordsTest {};
}  // namespace

TEST_F(Cp932DBRecordsTest, FormatValueTable) {
  ASSERT_EQ(932u, ::GetACP());
  CheckFormatValueTable();
}

// ---- Record search ----

namespace {

// Work table rows: A, xABCx (amount 1000), C, abc, E.
void OpenSearchTable(CDBDoc& doc, const wchar_t* file, DBRecordsTest* pTest) {
  (void)pTest;
  std::wstring path = OutDir() + file;
  MakeDatabase(path);
  CDBAccess* a = doc.m_pAccess;
  ASSERT_TRUE(a->OpenSource(Ansi(path), Ansi(file), "mdb", TRUE, FALSE));
  // Rows 2 and 4 differ in letter case around "abc", row 3 adds a lone C, and just one amount
  // contains the digit 1. The searches below depend on these differences.
  const wchar_t* rows[] = {L"('A', 2)", L"('xABCx', 1000)", L"('C', 3)", L"('abc', 4)", L"('E', 5)"};
  for (const wchar_t* r : rows)
    a->m_pConnection.Execute(std::wstring(L"INSERT INTO [Work]]s] ([Name], [Amount]) VALUES ") + r);
  ASSERT_TRUE(a->OpenTable(L"Work]s", "INDEX", -1, "", 0, "", 0, 0, ""));
}

// Position of a found bookmark in the search set.
int FoundPosition(CDBAccess* a, const VARIANT& found) {
  // A clone shares bookmarks with its source but moves on its own, so looking up the position does
  // not disturb the search. ADO does not carry the filter over to a clone; it is copied because
  // positions count within the filtered records.
  CWxRecordset rs = a->m_pSearchSet.Clone(adLockReadOnly);
  std::wstring filter = a->m_pSearchSet.GetFilter();
  if (!filter.empty()) rs.SetFilter(filter);
  rs.SetBookmarkVariant(found);
  return (int)rs.GetAbsolutePosition();
}

}  // namespace

// The text comes first and the searched part second. MatchCase keeps letter case significant,
// while MatchWidth ignores it. An empty search text is contained in any text.
TEST(DBSearchFold, CaseFolding) {
  EXPECT_FALSE(CDBAccess::ContainsMatchCase("xABCx", "abc"));
  EXPECT_TRUE(CDBAccess::ContainsMatchCase("xabcx", "abc"));
  EXPECT_TRUE(CDBAccess::ContainsMatchWidth("xABCx", "abc"));
  EXPECT_TRUE(CDBAccess::ContainsMatchCase("abc", ""));
}

// Under code page 932: full and half width, hiragana and katakana.
TEST(Cp932DBSearchFold, WidthAndKana) {
  // The byte strings below spell these characters in code page 932 alone; under another code page
  // the folding would see different text.
  ASSERT_EQ(932u, ::GetACP());
  const char kFullAbc[] = "\x82\x81\x82\x82\x82\x83";      // full-width abc
  const char kFullXABCx[] = "x\x82\x60\x82\x61\x82\x62x";  // x, full-width ABC, x
  const char kHiraKa[] = "\x82\xa9";                       // hiragana ka
  const char kKataKa[] = "\x83\x4a";                       // katakana ka
  const char kHalfKa[] = "\xb6";                           // half-width katakana ka
  // Case-keeping folding: width and kana folded, case kept.
  EXPECT_TRUE(CDBAccess::ContainsMatchCase("xabcx", kFullAbc));
  // Folding the width gives xABCx, which still differs from abc in case.
  EXPECT_FALSE(CDBAccess::ContainsMatchCase(kFullXABCx, "abc"));
  EXPECT_TRUE(CDBAccess::ContainsMatchCase(kHiraKa, kHalfKa));
  // Width-keeping folding: case and kana folded, width kept.
  EXPECT_TRUE(CDBAccess::ContainsMatchWidth(kHiraKa, kKataKa));
  EXPECT_FALSE(CDBAccess::ContainsMatchWidth(kKataKa, kHalfKa));
  EXPECT_FALSE(CDBAccess::ContainsMatchWidth(kFullXABCx, "abc"));
  EXPECT_TRUE(CDBAccess::ContainsMatchWidth("xABCx", "abc"));
}

void CheckFindTable(DBRecordsTest* pTest, BoxLog& boxes) {
  // Drives FindNext and FindPrevious through their three search modes, given as the last argument.
  // An empty bookmark starts a new search, and a found one continues it. The cursor receives the
  // index of the matching column within the column list, not the field's ordinal in the table.
  CDBDoc doc;
  OpenSearchTable(doc, L"search.mdb", pTest);
  CDBAccess* a = doc.m_pAccess;
  CUIntArray cols;
  cols.Add(0);  // Name
  cols.Add(1);  // Amount
  VARIANT found, none;
  ::VariantInit(&found);
  ::VariantInit(&none);
  int cursor = -1;
  // Contains, without and with letter case.
  ASSERT_TRUE(a->FindNext(&found, none, "abc", cols, cursor, FALSE, FALSE, 1, 5, NULL, NULL, 0));
  EXPECT_EQ(0, cursor);
  EXPECT_EQ(1, a->m_nSearchSetKind);
  int pos = FoundPosition(a, found);
  EXPECT_EQ(1, pos) << "the filtered search set holds xABCx first";
  ASSERT_TRUE(a->FindNext(&found, none, "abc", cols, cursor, TRUE, FALSE, 1, 5, NULL, NULL, 0));
  // The search set still holds xABCx before abc, so its filter ignores letter case and the case
  // test is made on the records afterwards.
  EXPECT_EQ(2, FoundPosition(a, found)) << "only abc matches with letter case";
  // A continued call of another mode finds nothing.
  EXPECT_FALSE(a->FindNext(&found, found, "abc", cols, cursor, TRUE, FALSE, 1, 5, NULL, NULL, 1));
  // Whole field in the currency column, typed in several ways.
  char cur[100] = "";
  ::GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, "1000", NULL, cur, sizeof(cur));
  char symbol[20] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, symbol, sizeof(symbol));
  CString withSymbol = CString(symbol) + "1000";
  // The array keeps bare pointers, so withSymbol has to live as long as the loop that uses them.
  const char* typed[] = {"1000", cur, "1 000", withSymbol};
  for (const char* t : typed) {
    cursor = -1;
    ::VariantClear(&found);
    EXPECT_TRUE(a->FindNext(&found, none, t, cols, cursor, FALSE, FALSE, 1, 5, NULL, NULL, 1))
        << testing::PrintToString(std::string(t));
    // The match is in Amount, the second entry of cols. The cursor is reset to -1 before each form
    // so that an old result cannot pass.
    EXPECT_EQ(1, cursor) << t;
  }
  // Letters in whole-field mode build a filter on the text column only.
  cursor = -1;
  EXPECT_FALSE(a->FindNext(&found, none, "zzz", cols, cursor, FALSE, FALSE, 1, 5, NULL, NULL, 1));
  // A continued search tests the rest of the record first: "2" in Name? no;
  // mode 2 over the whole view for "c" finds xABCx (Name), then C, then abc.
  CUIntArray both;
  // Amount is listed ahead of Name on purpose: the cursor is 0 for a hit in Amount, which tells a
  // list index from a field ordinal.
  both.Add(1);
  both.Add(0);
  cursor = -1;
  ::VariantClear(&found);
  ASSERT_TRUE(a->FindNext(&found, none, "1", both, cursor, FALSE, FALSE, 1, 5, NULL, NULL, 2));
  EXPECT_EQ(0, cursor) << "amount 1000 of record 2";
  EXPECT_EQ(2, FoundPosition(a, found));
  // Find all with a selection list: only listed positions, FALSE, cursor -1.
  CArray<int, int> selection, all;
  selection.Add(2);
  selection.Add(3);
  cursor = -1;
  ::VariantClear(&found);
  // The text also occurs in abc at position 4, but that position is not in the selection. The hits
  // are delivered in the array, so FALSE here does not mean that nothing was found.
  EXPECT_FALSE(a->FindNext(&found, none, "c", cols, cursor, FALSE, FALSE, 1, 5, &selection, &all, 2));
  EXPECT_EQ(-1, cursor);
  ASSERT_EQ(2, all.GetSize());
  EXPECT_EQ(2, all[0]);
  EXPECT_EQ(3, all[1]);
  // Backwards from the end.
  cursor = -1;
  ::VariantClear(&found);
  ASSERT_TRUE(a->FindPrevious(&found, none, "c", cols, cursor, FALSE, FALSE, 5, 0, NULL, NULL, 2));
  // E at position 5 does not contain the text, so the first hit going back is abc at position 4.
  EXPECT_EQ(4, FoundPosition(a, found));
  ::VariantClear(&found);
  EXPECT_EQ(0, boxes.count) << (LPCSTR)boxes.last;
}

TEST_F(DBRecordsTest, FindContainsWholeFieldAndContinued) { CheckFindTable(this, m_boxes); }

TEST_F(Cp932DBRecordsTest, FindContainsWholeFieldAndContinued) {
  ASSERT_EQ(932u, ::GetACP());
  CheckFindTable(this, m_boxes);
}

TEST_F(DBRecordsTest, FindByIndex) {
  CDBDoc doc;
  OpenWork(doc, L"findindex.mdb");
  CDBAccess* a = doc.m_pAccess;
  EXPECT_TRUE(a->FindByIndex("INDEX", 4));
  EXPECT_STREQ("D", NameAt(a, FALSE));
  EXPECT_FALSE(a->FindByIndex("INDEX", 99));
  // A failed search does not keep the old position on D; the set is left on its first record.
  EXPECT_EQ(1, a->GetAbsolutePosition());
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
}

// ---- Record import ----

namespace {

void MakeTextTable(const std::wstring& path, const wchar_t* table, const std::vector<const wchar_t*>& cols,
                   bool bTemporary) {
  ::DeleteFileW(path.c_str());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(Conn(path));
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(table);
  for (const wchar_t* c : cols) {
    t.AppendColumn(c, adVarWChar, 40);
    // Nullable columns let a row leave a field out, as the second row of the import test does with
    // Y.
    t.SetColumnAttributes(c, adColNullable);
  }
  if (bTemporary) {
    t.AppendColumn(L"Temporary", adInteger);
    t.SetColumnAttributes(L"Temporary", adColNullable);
  }
  cat.AppendTable(t.Get());
}

}  // namespace

TEST_F(DBRecordsTest, ImportRecordsCombineAndPlain) {
  std::wstring oldPath = OutDir() + L"old.mdb", newPath = OutDir() + L"new.mdb";
  MakeTextTable(oldPath, L"Old", {L"X", L"Y", L"Z"}, false);
  {
    // The inner block ends the source document before the import opens the same file.
    CDBDoc src;
    ASSERT_TRUE(src.m_pAccess->OpenSource(Ansi(oldPath), "old.mdb", "mdb", TRUE, FALSE));
    src.m_pAccess->m_pConnection.Execute(L"INSERT INTO [Old] ([X], [Y], [Z]) VALUES ('x1', 'y1', 'z1')");
    src.m_pAccess->m_pConnection.Execute(L"INSERT INTO [Old] ([X], [Z]) VALUES ('x2', 'z2')");
  }
  MakeTextTable(newPath, L"New", {L"X", L"Y", L"Z"}, true);
  CDBDoc doc;
  CDBAccess* a = doc.m_pAccess;
  ASSERT_TRUE(a->OpenSource(Ansi(newPath), "new.mdb", "mdb", TRUE, FALSE));
  ASSERT_TRUE(a->OpenTable(L"New", "", 0, "", 0, "", 0, 0, ""));
  // Old has three fields and New has four with Temporary, so the counts differ. The refusal raises
  // no message box, as the count at the end confirms.
  EXPECT_FALSE(a->ImportRecords(Ansi(oldPath), "Old", 0)) << "plain mode needs equal field counts";
  ASSERT_TRUE(a->ImportRecords(Ansi(oldPath), "Old", 1));
  a->Requery();
  ASSERT_EQ(2, a->GetRecordCount());
  // Mode 1 joins Y and Z into the third field with a line break and sets Temporary to 1. The break
  // is kept when Y is null, so the second record gives a line break followed by z2.
  const char* expected[2][4] = {{"x1", "y1", "y1\r\nz1", "1"}, {"x2", "", "\r\nz2", "1"}};
  a->MoveFirst();
  for (int r = 0; r < 2; ++r, a->MoveNext()) {
    for (int f = 0; f < 4; ++f) {
      VARIANT v;
      ::VariantInit(&v);
      ASSERT_TRUE(a->GetFieldValue(f, &v, FALSE));
      EXPECT_STREQ(expected[r][f], a->FormatValue(v, 1)) << r << "," << f;
      ::VariantClear(&v);
    }
  }
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  // A table opened read-only imports nothing.
  a->m_bReadOnly = TRUE;
  EXPECT_FALSE(a->ImportRecords(Ansi(oldPath), "Old", 1));
}

// ---- Stored query with parameters ----

namespace {

// Answers are used up in the order the dialogs appear, and the prompts are recorded in the same
// order.
struct ParamScript {
  std::vector<const char*> answers;  // null: Cancel
  std::vector<CString> prompts;
};

void AnswerParam(CWnd* pDlg, void* pCtx) {
  ParamScript* s = (ParamScript*)pCtx;
  CString prompt;
  if (CWnd* p = pDlg->GetDlgItem(IDC_DB_PARAM_PROMPT)) p->GetWindowText(prompt);
  // The number of prompts seen so far is the index of this dialog's answer, so it is taken before
  // the new prompt is added. A dialog beyond the end of the list is cancelled, so an unexpected
  // prompt cannot leave the test waiting.
  size_t n = s->prompts.size();
  s->prompts.push_back(prompt);
  const char* answer = n < s->answers.size() ? s->answers[n] : nullptr;
  if (answer) pDlg->GetDlgItem(IDC_DB_PARAM_VALUE)->SetWindowText(answer);
  int id = answer ? IDOK : IDCANCEL;
  // Sends the notification a real click would produce, so the dialog closes through its own OK or
  // Cancel handling.
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)pDlg->GetDlgItem(id)->GetSafeHwnd());
}

}  // namespace

TEST_F(DBRecordsTest, ParameterQueryPromptsInOrder) {
  CDBDoc doc;
  OpenWork(doc, L"params.mdb");
  CDBAccess* a = doc.m_pAccess;
  a->m_pCatalog.AppendProcedure(L"Two",
                                L"PARAMETERS [first] Text, [second] Text; SELECT * FROM [Work]]s] "
                                L"WHERE [Name] = [first] OR [Name] = [second]");
  struct Case {
    std::vector<const char*> answers;
    BOOL result;
    int records;
  } cases[] = {
      {{"B", nullptr}, FALSE, 0},
      {{"B", "O'x"}, TRUE, 1},
      {{"B", "D"}, TRUE, 2},
  };
  for (const Case& c : cases) {
    ParamScript script;
    script.answers = c.answers;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerParam, &script);
    // The 1 in the second argument from the end marks the name as a stored query; the tables in
    // the other tests are opened with 0 there.
    BOOL ok = a->OpenTable(L"Two", "", 0, "", 0, "", 0, 1, "");
    // The script is local to this pass of the loop, so the hook must be gone before it is
    // destroyed.
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(c.result, ok);
    // This holds for the cancelled case too, since its Cancel comes at the second prompt. In the
    // next case the quote in O'x must pass as data: it matches no name, and B is the one record
    // found.
    ASSERT_EQ(2u, script.prompts.size());
    EXPECT_STREQ("first", script.prompts[0]);
    EXPECT_STREQ("second", script.prompts[1]);
    EXPECT_EQ(c.result, a->m_bRecordsetOpen) << "Cancel leaves nothing open";
    if (ok) {
      EXPECT_EQ(c.records, a->GetRecordCount());
    }
  }
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
}

// ---- Column properties ----

TEST_F(DBRecordsTest, ColumnPropertiesAndUpdatability) {
  CDBDoc doc;
  OpenWork(doc, L"columns.mdb");
  CDBAccess* a = doc.m_pAccess;
  VARIANT yes;
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"Child");
  t.AppendColumn(L"ID", adInteger);
  t.SetColumnProperty(L"ID", L"AutoIncrement", yes);
  t.AppendColumn(L"Parent", adInteger);
  t.SetColumnAttributes(L"Parent", adColNullable);
  t.AppendColumn(L"Qty", adInteger);
  t.SetColumnAttributes(L"Qty", adColNullable);
  t.AppendKey(L"PrimaryKey", adKeyPrimary, L"ID");
  // The key points at INDEX of the work table, so the child row inserted below needs Parent 1 to
  // exist there, which is record A.
  t.AppendKey(L"ToWork", adKeyForeign, L"Parent", L"Work]s", L"INDEX");
  a->m_pCatalog.AppendTable(t.Get());
  a->m_pConnection.Execute(L"INSERT INTO [Child] ([Parent], [Qty]) VALUES (1, 5)");
  // A computed field of a query is not updatable.
  ASSERT_TRUE(a->OpenQuery("SELECT [Qty] + 1 AS [Calc] FROM [Child]"));
  EXPECT_EQ(0, a->IsFieldUpdatable(0));
  ASSERT_TRUE(a->OpenTable(L"Child", "", 0, "", 0, "", 0, 0, ""));
  // ID is the automatic primary key and Parent the foreign key; both report 0. Qty returns the ADO
  // flag itself, so callers should test for nonzero and not compare with TRUE.
  int expected[] = {0, 0, adFldUpdatable};
  for (int f = 0; f < 3; ++f) EXPECT_EQ(expected[f], a->IsFieldUpdatable(f)) << f;
  EXPECT_TRUE(a->IsAutoIncrement("ID"));
  EXPECT_FALSE(a->IsAutoIncrement("Qty"));
  EXPECT_TRUE(a->IsPrimaryKeyColumn(L"Child", "ID"));
  EXPECT_FALSE(a->IsPrimaryKeyColumn(L"Child", "Qty"));
  EXPECT_TRUE(a->IsForeignKeyColumn(L"Child", L"Parent"));
  EXPECT_FALSE(a->IsForeignKeyColumn(L"Child", L"Qty"));
  EXPECT_FALSE(a->IsForeignKeyColumn(L"Nothing", L"Qty"));
  EXPECT_EQ(adColNullable, a->GetColumnAttributesAt(2) & adColNullable);
  // An unknown column gives 0, the same as a column with no attributes set, and raises no message
  // box.
  EXPECT_EQ(0, a->GetColumnAttributes(L"Nothing"));
  VARIANT v;
  ::VariantInit(&v);
  EXPECT_EQ(VT_EMPTY, a->GetColumnDefault(v, L"Child", "Qty").vt);
  EXPECT_FALSE(a->AllowsZeroLength("Qty"));
  EXPECT_EQ(0, m_boxes.count) << (LPCSTR)m_boxes.last;
  // Values by wide name.
  VARIANT seven;
  seven.vt = VT_I4;
  seven.lVal = 7;
  // Writes to the current record, the single child row, where Qty was 5; reading 7 back shows that
  // the write took effect.
  EXPECT_TRUE(a->SetFieldValue(std::wstring(L"Qty"), seven));
  ASSERT_TRUE(a->GetFieldValue(std::wstring(L"Qty"), &v, FALSE));
  EXPECT_EQ(7, v.lVal);
}
