// wxdb.dll through its throwing wrappers: catalogs, record sets, clones,
// bookmarks, events, errors, passwords and compaction. The database files
// made here are read again by Python's sqlite3 (check_sqlite.py).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wxdb/WxDbPtr.h"

namespace {

// Gives the folder wxdb_out beside the test program, with a trailing backslash so that file names
// can be appended. The result of creating it is ignored, since the folder is there already on
// later calls.
std::wstring OutDir() {
  wchar_t path[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  std::wstring dir = std::wstring(path, n) + L"wxdb_out\\";
  ::CreateDirectoryW(dir.c_str(), NULL);
  return dir;
}

// extra is appended as it stands and must therefore begin with its own semicolon.
std::wstring Conn(const std::wstring& path, const std::wstring& extra = L"") {
  return L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + extra;
}

// The variant owns a new string. Hand it to Put, which frees it, or clear it with VariantClear
// after use.
VARIANT Text(const wchar_t* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(s);
  return v;
}
// A number owns no memory and needs no clearing. The tests also use it for flags, 1 for yes and 0
// for no.
VARIANT Num(double d) {
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}
VARIANT DateV(const wchar_t* us) {
  VARIANT v;
  // The locale 1033 is US English, so 3/20/1991 is read month first whatever the settings of the
  // machine.
  v.vt = VT_DATE;
  ::VarDateFromStr(const_cast<LPOLESTR>(us), 1033, 0, &v.date);
  return v;
}

// Sets field name of the current record to v (and frees v).
void Put(CWxRecordset& rs, const wchar_t* name, VARIANT v) {
  // The parameter is a shallow copy that shares the caller's string. Since the line below frees
  // it, the caller must not clear the same variant again.
  rs.SetValue(rs.FieldIndex(name), v);
  ::VariantClear(&v);
}

// Lets a test compare a failure by its HRESULT. Only CWxDbError is caught; another exception goes
// on to the test framework. The description is written only when an error was thrown.
HRESULT ErrorOf(const std::function<void()>& f, std::wstring* pDescription = nullptr) {
  try {
    f();
  } catch (const CWxDbError& e) {
    if (pDescription) *pDescription = e.Description();
    return e.Error();
  }
  return S_OK;
}

// The Items table of the fixtures: a counter with the primary key, a
// required code with a unique key and some nullable columns.
void MakeItems(CWxCatalog& cat) {
  CWxTable t;
  // A failed ASSERT leaves this helper only, not the test that called it, which then goes on
  // without the table.
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"Items");
  t.AppendColumn(L"ID", adInteger);
  VARIANT yes = Num(1);
  // The property can be set only now that the column exists; the number 1 serves as true.
  t.SetColumnProperty(L"ID", L"AutoIncrement", yes);
  t.AppendColumn(L"Code", adVarWChar, 20);
  t.AppendColumn(L"Name", adVarWChar, 50);
  // Columns refuse nulls unless marked like this. Code and Active stay unmarked and are therefore
  // required.
  t.SetColumnAttributes(L"Name", adColNullable);
  t.AppendColumn(L"Price", adDouble);
  t.SetColumnAttributes(L"Price", adColNullable);
  t.AppendColumn(L"Born", adDate);
  t.SetColumnAttributes(L"Born", adColNullable);
  t.AppendColumn(L"Active", adBoolean);
  VARIANT no = Num(0);
  // Gives the required Active column a value of its own, so that AddItem can leave it out.
  t.SetColumnProperty(L"Active", L"Default", no);
  t.AppendKey(L"PrimaryKey", adKeyPrimary, L"ID");
  t.AppendKey(L"CodeKey", adKeyUnique, L"Code");
  cat.AppendTable(t.Get());
}

// Null pointers for name or born leave those fields unset, so the row holds nulls there. The
// counter ID and Active are not given either: the table fills them in.
void AddItem(CWxRecordset& rs, const wchar_t* code, const wchar_t* name, double price, const wchar_t* born) {
  rs.AddNew();
  Put(rs, L"Code", Text(code));
  if (name) Put(rs, L"Name", Text(name));
  Put(rs, L"Price", Num(price));
  if (born) Put(rs, L"Born", DateV(born));
  rs.Update();
}

// The test framework makes a new fixture object for each test, so each one starts with a fresh
// file of four rows and its own connection. The file name is shared, which means two of these
// tests must not run at once in one folder.
class WxDbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file left by the test before is deleted first, so rows and keys from it cannot mix with
    // the new ones.
    m_path = OutDir() + L"fixture.mdb";
    ::DeleteFileW(m_path.c_str());
    CWxCatalog cat;
    ASSERT_EQ(S_OK, cat.CreateInstance());
    cat.Create(Conn(m_path));
    MakeItems(cat);
    ASSERT_EQ(S_OK, m_conn.CreateInstance());
    // The mode has to be chosen before Open, which applies it.
    m_conn.SetMode(adModeReadWrite | adModeShareDenyNone);
    m_conn.Open(Conn(m_path));
    CWxRecordset rs;
    ASSERT_EQ(S_OK, rs.CreateInstance());
    // With adCmdTable the source is the name of a table, not a statement.
    rs.Open(L"Items", m_conn.Get(), adOpenKeyset, adLockOptimistic, adCmdTable);
    // Each row serves certain cases: A1 has text inside other text and a time of day, B2 an
    // apostrophe, C3 a name that looks like SQL and no date, D4 no name. The counter numbers them
    // 1 to 4, and the prices rise in the order of the codes.
    AddItem(rs, L"A1", L"xABCx", 1.5, L"3/20/1991 1:05:00 PM");
    AddItem(rs, L"B2", L"O'Brien", 2.5, L"12/31/1999");
    AddItem(rs, L"C3", L"x'; DROP TABLE t; --", 3.5, nullptr);
    AddItem(rs, L"D4", nullptr, 4.5, L"1/1/2000");
    rs.Close();
  }
  CWxRecordset Open(const std::wstring& sql, long lock = adLockOptimistic) {
    CWxRecordset rs;
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a record set.
    EXPECT_EQ(S_OK, rs.CreateInstance());
    rs.Open(sql, m_conn.Get(), adOpenKeyset, lock, adCmdText);
    return rs;
  }
  std::wstring m_path;
  // Stays open for the whole test, and the record sets that Open returns run on it.
  CWxConnection m_conn;
};

}  // namespace

TEST(WxDbLayer, EngineVersionIsCurrent) {
  DWORD ms = 0, ls = 0;
  ASSERT_TRUE(WxDbEngineVersion(&ms, &ls));
  // Joins the two halves of the version into one number: major 4 and minor 0 give 4 * 10000 + 0 =
  // 40000, which just meets the limit.
  EXPECT_GE(HIWORD(ms) * 10000u + LOWORD(ms), 40000u);
  // Build 4000 with revision 0 gives 40000000, above the 37140000 of build 3714.
  EXPECT_GE(HIWORD(ls) * 10000u + LOWORD(ls), 37140000u);
}

// The database check_sqlite.py reads: tables, columns, nullability, a
// counter with its primary and unique keys, rows, saved queries, and its
// compacted copy.
TEST(WxDbLayer, CatalogFileForPython) {
  std::wstring dir = OutDir();
  // Both files are deleted below: the first to start from nothing, the second because compaction
  // refuses a target that exists.
  std::wstring path = dir + L"adox.mdb", compact = dir + L"adox_compact.mdb";
  ::DeleteFileW(path.c_str());
  ::DeleteFileW(compact.c_str());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(Conn(path));
  MakeItems(cat);
  CWxTable notes;
  ASSERT_EQ(S_OK, notes.CreateInstance());
  notes.SetName(L"Notes");
  notes.AppendColumn(L"NoteNo", adInteger);
  VARIANT yes = Num(1);
  // This counter belongs to no key, unlike ID in Items, so the layer has to number the rows by
  // itself.
  notes.SetColumnProperty(L"NoteNo", L"AutoIncrement", yes);
  notes.AppendColumn(L"ItemID", adInteger);
  notes.AppendColumn(L"Text", adLongVarWChar);
  notes.SetColumnAttributes(L"Text", adColNullable);
  // Each note must point to an existing ID in Items, the table appended just before. The refused
  // insert of item 99 further down relies on this key.
  notes.AppendKey(L"ItemLink", adKeyForeign, L"ItemID", L"Items", L"ID");
  cat.AppendTable(notes.Get());
  // A second key of the same kind as the first primary key is refused.
  CWxTable bad;
  // This table is never appended to the catalog: the errors must come while the definition is
  // being built.
  ASSERT_EQ(S_OK, bad.CreateInstance());
  bad.AppendColumn(L"X", adInteger);
  bad.AppendKey(L"K1", adKeyPrimary, L"X");
  EXPECT_EQ(WXDB_E_BADARG, ErrorOf([&] { bad.AppendKey(L"K2", adKeyPrimary, L"X"); }));
  // 9999 is no column type the layer accepts, and it says so at once and not when the table is
  // made.
  EXPECT_EQ(WXDB_E_BADARG, ErrorOf([&] { bad.AppendColumn(L"Y", 9999); }));

  cat.AppendProcedure(L"ByCode", L"PARAMETERS [Which] Text(255); SELECT * FROM [Items] WHERE [Code] = [Which]");
  // A name starting with ~sq_ is stored like the others, so the file also holds a query of that
  // kind.
  cat.AppendProcedure(L"~sq_hidden", L"SELECT [Code] FROM [Items]");
  cat.AppendProcedure(L"Cheap", L"PARAMETERS [Limit] Double; SELECT * FROM [Items] WHERE [Price] < [Limit]");
  cat.AppendView(L"AllItems", L"SELECT * FROM [Items] ORDER BY [Code] DESC");
  cat.AppendView(L"Named", L"SELECT [Code], [Name] FROM [Items] WHERE [Name] IS NOT NULL");
  // The bracket after Items is not closed. The statement is checked when the view is saved, so a
  // broken one fails here and not at its first use.
  EXPECT_EQ(DB_E_ERRORSINCOMMAND, ErrorOf([&] { cat.AppendView(L"Broken", L"SELECT * FROM [Items"); }));

  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  conn.Open(Conn(path));
  // Moves the catalog from the connection Create gave it to the one the record sets use.
  cat.SetActiveConnection(conn.Get());
  CWxRecordset rs;
  ASSERT_EQ(S_OK, rs.CreateInstance());
  // The table name is accepted in brackets too; the fixture opens it without them.
  rs.Open(L"[Items]", conn.Get(), adOpenKeyset, adLockOptimistic, adCmdTable);
  AddItem(rs, L"A1", L"first", 1.25, L"3/20/1991 1:05:00 PM");
  // The number the counter gave can be read right after Update, without a Requery or a move.
  EXPECT_EQ(L"1", rs.GetText(rs.FieldIndex(L"ID")));
  AddItem(rs, L"B2", nullptr, 2.0, nullptr);
  // The unique key refuses a second A1 and keeps the record being added.
  rs.AddNew();
  Put(rs, L"Code", Text(L"A1"));
  EXPECT_EQ(DB_E_INTEGRITYVIOLATION, ErrorOf([&] { rs.Update(); }));
  // The refused record is still being added after the failed Update, so it must be dropped before
  // the next AddNew.
  rs.CancelUpdate();
  {
    // Two arrays with matching positions: index 0 holds Code and C3, index 1 holds Name and third.
    SAFEARRAY* names = ::SafeArrayCreateVector(VT_VARIANT, 0, 2);
    SAFEARRAY* values = ::SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT n0 = Text(L"Code"), n1 = Text(L"Name"), v0 = Text(L"C3"), v1 = Text(L"third");
    LONG i = 0;
    ::SafeArrayPutElement(names, &i, &n0);
    ::SafeArrayPutElement(values, &i, &v0);
    i = 1;
    ::SafeArrayPutElement(names, &i, &n1);
    ::SafeArrayPutElement(values, &i, &v1);
    VARIANT vn, vv;
    // SafeArrayPutElement copied the values into the arrays. Clearing vn and vv therefore frees
    // the arrays with their copies, and the four source variants still have to be cleared on their
    // own.
    vn.vt = VT_ARRAY | VT_VARIANT;
    vn.parray = names;
    vv.vt = VT_ARRAY | VT_VARIANT;
    vv.parray = values;
    // This form adds and saves in one call, so no Update follows.
    rs.AddNew(vn, vv);
    ::VariantClear(&vn);
    ::VariantClear(&vv);
    ::VariantClear(&n0);
    ::VariantClear(&n1);
    ::VariantClear(&v0);
    ::VariantClear(&v1);
  }
  // The rows got 1 and 2 before, and the refused second A1 used up no number, so C3 is 3.
  EXPECT_EQ(L"3", rs.GetText(rs.FieldIndex(L"ID")));
  EXPECT_EQ(3, rs.GetRecordCount());
  long id = rs.FieldIndex(L"ID");
  // A counter field cannot be written even in a set opened for changes.
  EXPECT_EQ(WXDB_E_READONLY, ErrorOf([&] { rs.SetValue(id, Num(9)); }));
  rs.Close();
  conn.Execute(L"INSERT INTO [Notes] ([ItemID], [Text]) VALUES (2, 'note for B2')");
  conn.Execute(L"INSERT INTO [Notes] ([ItemID], [Text]) VALUES (3, 'note for C3')");
  // No item has the ID 99, so the foreign key refuses the note. Text is left out as well, but that
  // column may be null and is not the cause.
  EXPECT_EQ(DB_E_INTEGRITYVIOLATION, ErrorOf([&] { conn.Execute(L"INSERT INTO [Notes] ([ItemID]) VALUES (99)"); }));
  // The counter that is not a primary key counts too.
  CWxRecordset notesRs = conn.Execute(L"SELECT [NoteNo] FROM [Notes] ORDER BY [NoteNo]");
  EXPECT_EQ(L"1", notesRs.GetText(0));
  notesRs.MoveLast();
  EXPECT_EQ(L"2", notesRs.GetText(0));
  VARIANT prop;
  ::VariantInit(&prop);
  cat.GetColumnProperty(L"Notes", L"NoteNo", L"AutoIncrement", &prop);
  EXPECT_EQ(VT_BOOL, prop.vt);
  EXPECT_EQ(VARIANT_TRUE, prop.boolVal);
  // prop can be reused without clearing because a VT_BOOL owns no memory. A column that is no
  // counter answers false here, not VT_EMPTY.
  cat.GetColumnProperty(L"Items", L"Name", L"AutoIncrement", &prop);
  EXPECT_EQ(VARIANT_FALSE, prop.boolVal);
  cat.GetColumnProperty(L"Items", L"Active", L"Default", &prop);
  // The default was given as the number 0 but comes back as text, a string the test has to free.
  EXPECT_EQ(VT_BSTR, prop.vt);
  ::VariantClear(&prop);
  // The catalog lets go of the connection before it is closed, and both steps come before the file
  // is compacted.
  cat.SetActiveConnection(nullptr);
  conn.Close();

  CWxJetEngine jro;
  ASSERT_EQ(S_OK, jro.CreateInstance());
  jro.CompactDatabase(Conn(path), Conn(compact, L";Jet OLEDB:Engine Type=5"));
  // The target now exists from the call above. Which error is reported is left open; the test asks
  // only that there is one.
  EXPECT_NE(S_OK, ErrorOf([&] { jro.CompactDatabase(Conn(path), Conn(compact)); }));  // exists already
}

TEST_F(WxDbFixture, SqlAndFilterTable) {
  // Each condition runs twice, as the WHERE of a statement and as the filter of a full record set,
  // and must pick the same codes both times.
  struct Case {
    const wchar_t* where;
    std::vector<std::wstring> codes;
  } cases[] = {
      {L"[Name] = 'O''Brien'", {L"B2"}},
      {L"[Name] = 'x''; DROP TABLE t; --'", {L"C3"}},
      {L"[Name] LIKE '%abc%'", {L"A1"}},
      {L"[Name] = 'XABCX'", {L"A1"}},
      {L"[Born] = #03/20/1991 1:05:00 PM#", {L"A1"}},
      {L"[Born] >= #12/31/1999# AND [Price] > 2", {L"B2", L"D4"}},
      {L"[Name] IS NULL OR ([Price] < 2 AND [Active] = False)", {L"A1", L"D4"}},
  };
  // By the fixture's rows, a date from 12/31/1999 on with a price above 2 leaves B2 and D4, since
  // C3 has no date. The last condition takes D4 for its missing name and A1 for its price of 1.5
  // with Active at its default of False.
  for (const Case& c : cases) {
    // Narrows the condition character by character for the failure message, which works as the
    // conditions are plain ASCII.
    std::string label(c.where, c.where + wcslen(c.where));
    // The order by code makes the result comparable with the listed codes one by one.
    CWxRecordset rs = Open(std::wstring(L"SELECT [Code] FROM [Items] WHERE ") + c.where + L" ORDER BY [Code]");
    std::vector<std::wstring> got;
    for (; !rs.IsEOF(); rs.MoveNext()) got.push_back(rs.GetText(0));
    EXPECT_EQ(c.codes, got) << "sql " << label;
    // The same condition as a record-set filter (with the filter's wildcards).
    CWxRecordset all = Open(L"SELECT * FROM [Items] ORDER BY [Code]");
    std::wstring filter = c.where;
    // In statements the wildcard is %, in this filter it is *. The filter also uses capitals where
    // the statement used small letters: both must find xABCx regardless of case.
    if (filter.find(L"LIKE") != std::wstring::npos) filter = L"[Name] LIKE '*ABC*'";
    all.SetFilter(filter);
    got.clear();
    for (; !all.IsEOF(); all.MoveNext()) got.push_back(all.GetText(all.FieldIndex(L"Code")));
    EXPECT_EQ(c.codes, got) << "filter " << label;
  }
  // The table is still there after the attempt of case 2.
  EXPECT_EQ(4, Open(L"SELECT * FROM [Items]").GetRecordCount());
  // Statements with the options -1 and 0, as the access object runs them.
  long affected = 0;
  m_conn.Execute(L"UPDATE [Items] SET [Active] = True WHERE [Price] > 4", &affected, adCmdUnspecified);
  // Only D4, at 4.5, costs more than 4.
  EXPECT_EQ(1, affected);
  // True is compared as -1 in a statement. The conversion to CWxRecordset is needed because
  // Execute returns the plain reference, which has no GetRecordCount.
  EXPECT_EQ(1, CWxRecordset(m_conn.Execute(L"SELECT * FROM [Items] WHERE [Active] = -1", nullptr, 0)).GetRecordCount());
  // An unknown column name is taken for a parameter without a value, so the error speaks of a
  // parameter and not of a column.
  EXPECT_EQ(DB_E_PARAMNOTOPTIONAL, ErrorOf([&] { Open(L"SELECT [Nope] FROM [Items]"); }));
  EXPECT_EQ(DB_E_PARAMNOTOPTIONAL, ErrorOf([&] { Open(L"SELECT * FROM [Items]").SetFilter(L"[Nope] = 1"); }));
  EXPECT_EQ(DB_E_NOTABLE, ErrorOf([&] { Open(L"SELECT * FROM [Nothing]"); }));
  std::wstring desc;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, ErrorOf(
                                     [&] {
                                       // The text cannot become a number. Whether SetValue or
                                       // Update reports it does not matter here, since both run
                                       // inside the checked function.
                                       CWxRecordset rs = Open(L"SELECT * FROM [Items]");
                                       Put(rs, L"Price", Text(L"cheap"));
                                       rs.Update();
                                     },
                                     &desc));
  // The description has to name the field, so that a user can tell which value was wrong.
  EXPECT_NE(std::wstring::npos, desc.find(L"Price"));
}

TEST_F(WxDbFixture, StoredQueriesWithParameters) {
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  // The catalog shares the fixture's connection, so the queries it stores are there at once for
  // the command below.
  cat.SetActiveConnection(m_conn.Get());
  cat.AppendProcedure(L"ByName", L"PARAMETERS [Who] Text; SELECT [Code] FROM [Items] WHERE [Name] = [Who]");
  cat.AppendView(L"Expensive", L"SELECT [Code] FROM [Items] WHERE [Price] > 3 ORDER BY [Code]");
  CWxCommand cmd;
  ASSERT_EQ(S_OK, cmd.CreateInstance());
  cmd.SetActiveConnection(m_conn.Get());
  cmd.SetCommandText(L"ByName");
  // The parameter Who has no value yet, so the query must not run with a silent null.
  EXPECT_EQ(DB_E_PARAMNOTOPTIONAL, ErrorOf([&] { cmd.Execute(); }));
  // The value contains a quote and a second statement. As a parameter it is compared as data, so
  // it matches the name of C3 and runs nothing.
  VARIANT who = Text(L"x'; DROP TABLE t; --");
  cmd.SetParameter(L"Who", who);
  ::VariantClear(&who);
  CWxRecordset rs = cmd.Execute();
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(L"C3", rs.GetText(0));
  EXPECT_EQ(1, rs.GetRecordCount());
  CWxRecordset view;
  ASSERT_EQ(S_OK, view.CreateInstance());
  // A saved view can be opened by name like a table.
  view.Open(L"Expensive", m_conn.Get(), adOpenStatic, adLockReadOnly, adCmdTable);
  // Prices above 3 are 3.5 for C3 and 4.5 for D4, and the view's own order puts C3 first.
  EXPECT_EQ(2, view.GetRecordCount());
  EXPECT_EQ(L"C3", view.GetText(0));
  // The text comes back exactly as it was saved.
  EXPECT_EQ(L"SELECT [Code] FROM [Items] WHERE [Price] > 3 ORDER BY [Code]", cat.GetViewText(L"Expensive"));
  EXPECT_EQ(WXDB_E_NOTFOUND, ErrorOf([&] { cat.GetProcedureText(L"Expensive"); }));
}

TEST_F(WxDbFixture, ClonesShareRowsAndBookmarksStay) {
  CWxRecordset rs = Open(L"SELECT * FROM [Items]");
  // The index is used for the clone as well, which has the same fields.
  long code = rs.FieldIndex(L"Code");
  rs.MoveNext();
  double bmB2 = rs.GetBookmark();
  EXPECT_EQ(L"B2", rs.GetText(code));
  CWxRecordset clone = rs.Clone(adLockReadOnly);
  EXPECT_EQ(4, clone.GetRecordCount());
  EXPECT_EQ(L"A1", clone.GetText(code));  // a clone starts at its first record
  // The bookmark was taken from the source set and is valid in its clone.
  clone.SetBookmark(bmB2);
  EXPECT_EQ(L"B2", clone.GetText(code));
  // Sorting and filtering keep bookmarks.
  rs.SetSort(L"[Price] DESC");
  // By falling price the order is D4, C3, B2, A1, and the sort has put the set on its first
  // record.
  EXPECT_EQ(L"D4", rs.GetText(code));
  rs.SetBookmark(bmB2);
  EXPECT_EQ(L"B2", rs.GetText(code));
  // Positions count from 1 in the sorted order, so B2 is third.
  EXPECT_EQ(3, rs.GetAbsolutePosition());
  clone.SetFilter(L"[Price] > 2");
  // The clone's filter keeps B2, C3 and D4; the source still shows four rows, because filter and
  // sort belong to one set only.
  EXPECT_EQ(3, clone.GetRecordCount());
  EXPECT_EQ(4, rs.GetRecordCount());
  // A record added through the source is seen by the clone.
  AddItem(rs, L"E5", L"new", 9.5, nullptr);
  EXPECT_EQ(5, rs.GetRecordCount());
  // The clone goes from 3 to 4 rows since E5, at 9.5, passes its filter of prices above 2.
  EXPECT_EQ(4, clone.GetRecordCount());
  // A change made through the source reaches the clone's shared row.
  rs.SetBookmark(bmB2);
  // The new price still passes the clone's filter, so the bookmark can be used there afterwards.
  Put(rs, L"Price", Num(7.25));
  rs.Update();
  clone.SetBookmark(bmB2);
  EXPECT_EQ(L"7.25", clone.GetText(clone.FieldIndex(L"Price")));
  // The clone was made with adLockReadOnly. Its lock is its own, as the source accepted the same
  // change just before.
  EXPECT_EQ(WXDB_E_READONLY, ErrorOf([&] { Put(clone, L"Price", Num(1)); }));
  // Deleting the row: the source stays on the deleted record until it moves.
  rs.Delete();
  EXPECT_EQ(DB_E_DELETEDROW, ErrorOf([&] { rs.GetText(code); }));
  EXPECT_EQ(WXDB_E_NOCURRENT, ErrorOf([&] { rs.GetBookmark(); }));
  rs.MoveNext();
  EXPECT_FALSE(rs.IsEOF());
  // The bookmark of a deleted row is refused, and does not lead to a neighbour.
  EXPECT_EQ(DB_E_BADBOOKMARK, ErrorOf([&] { rs.SetBookmark(bmB2); }));
  // The clone was standing on the same row and finds it deleted too, though the deletion went
  // through the source.
  EXPECT_EQ(DB_E_DELETEDROW, ErrorOf([&] { clone.GetText(code); }));
  // Four rows of the fixture plus E5 less B2 leaves four in the file.
  EXPECT_EQ(4, Open(L"SELECT * FROM [Items]").GetRecordCount());
  // Moves past the ends.
  rs.MoveLast();
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(adPosEOF, rs.GetAbsolutePosition());
  // One step past the last record is allowed and sets EOF; a second step from there is an error.
  EXPECT_EQ(WXDB_E_NOCURRENT, ErrorOf([&] { rs.MoveNext(); }));
  rs.MoveFirst();
  rs.MovePrevious();
  EXPECT_TRUE(rs.IsBOF());
  // The search starts from the position before the first record that MovePrevious left, and still
  // finds the row.
  rs.Find(L"[Code] = 'D4'");
  EXPECT_EQ(L"D4", rs.GetText(code));
  rs.Find(L"[Code] = 'none'");
  // A search without a match ends at EOF and throws nothing.
  EXPECT_TRUE(rs.IsEOF());
  rs.Requery();
  EXPECT_EQ(4, rs.GetRecordCount());
  // With the falling price still in force, E5 at 9.5 comes first after the rows are read again.
  EXPECT_EQ(L"E5", rs.GetText(code));  // the sort is kept
}

namespace {

// Records the events it receives; answers adStatusUnwantedEvent for the
// events named in m_unwanted and adStatusCancel for m_cancel.
class CEventLog : public IWxDbRecordsetEvents {
 public:
  // Public so that a test can compare the log, clear it between steps and change the answers while
  // the sink is connected.
  std::vector<std::string> log;
  std::vector<std::string> unwanted;
  std::string cancel;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWxDbRecordsetEvents)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count is kept but frees nothing: the log is a local variable of the test, so Release must
  // not delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_n; }
  ULONG STDMETHODCALLTYPE Release() override { return --m_n; }
  HRESULT STDMETHODCALLTYPE WillChangeField(long n, VARIANT f, long* st, IWxDbRecordset*) override {
    std::string name;
    // The names of the changed fields arrive as an array of strings. Only the first is logged,
    // which is enough as the test sets one field at a time.
    if (f.vt == (VT_ARRAY | VT_BSTR) && n > 0) {
      BSTR b = nullptr;
      LONG i = 0;
      ::SafeArrayGetElement(f.parray, &i, &b);
      // The element read from the array is a copy, freed below. The cast to char suits the ASCII
      // field names used here.
      for (const wchar_t* p = b; p && *p; ++p) name += (char)*p;
      ::SysFreeString(b);
    }
    return Note("WillChangeField:" + name, st);
  }
  HRESULT STDMETHODCALLTYPE FieldChangeComplete(long, VARIANT, IUnknown*, long* st, IWxDbRecordset*) override {
    return Note("FieldChangeComplete", st);
  }
  HRESULT STDMETHODCALLTYPE WillChangeRecord(long r, long, long* st, IWxDbRecordset*) override {
    return Note("WillChangeRecord:" + std::to_string(r), st);
  }
  HRESULT STDMETHODCALLTYPE RecordChangeComplete(long r, long, IUnknown*, long* st, IWxDbRecordset*) override {
    return Note("RecordChangeComplete:" + std::to_string(r), st);
  }
  HRESULT STDMETHODCALLTYPE WillChangeRecordset(long r, long* st, IWxDbRecordset*) override {
    return Note("WillChangeRecordset:" + std::to_string(r), st);
  }
  HRESULT STDMETHODCALLTYPE RecordsetChangeComplete(long r, IUnknown*, long* st, IWxDbRecordset*) override {
    return Note("RecordsetChangeComplete:" + std::to_string(r), st);
  }
  HRESULT STDMETHODCALLTYPE WillMove(long r, long* st, IWxDbRecordset*) override {
    return Note("WillMove:" + std::to_string(r), st);
  }
  HRESULT STDMETHODCALLTYPE MoveComplete(long r, IUnknown*, long* st, IWxDbRecordset*) override {
    return Note("MoveComplete:" + std::to_string(r), st);
  }
  HRESULT STDMETHODCALLTYPE EndOfRecordset(VARIANT_BOOL*, long* st, IWxDbRecordset*) override {
    return Note("EndOfRecordset", st);
  }
  HRESULT STDMETHODCALLTYPE FetchProgress(long, long, long* st, IWxDbRecordset*) override {
    return Note("FetchProgress", st);
  }
  HRESULT STDMETHODCALLTYPE FetchComplete(IUnknown*, long* st, IWxDbRecordset*) override {
    return Note("FetchComplete", st);
  }

 private:
  HRESULT Note(const std::string& what, long* st) {
    log.push_back(what);
    // The kind is the part before the colon, so WillMove:13 is matched by WillMove. Without a
    // colon, find gives npos and the whole text is the kind.
    std::string kind = what.substr(0, what.find(':'));
    for (const auto& u : unwanted)
      if (u == kind) *st = adStatusUnwantedEvent;
    // Tested after the unwanted kinds, so cancelling wins if one event is in both. An empty cancel
    // matches nothing, and a status that no rule matches stays as the caller set it.
    if (cancel == kind) *st = adStatusCancel;
    return S_OK;
  }
  // Starts at 1 for the test's own hold on the object.
  ULONG m_n = 1;
};

// Connects a sink to the events of one record set and returns the cookie, which Unadvise needs to
// end the connection.
DWORD Advise(IWxDbRecordset* rs, IUnknown* sink) {
  IConnectionPointContainer* pc = nullptr;
  EXPECT_EQ(S_OK, rs->QueryInterface(IID_IConnectionPointContainer, (void**)&pc));
  IConnectionPoint* cp = nullptr;
  EXPECT_EQ(S_OK, pc->FindConnectionPoint(IID_IWxDbRecordsetEvents, &cp));
  DWORD cookie = 0;
  EXPECT_EQ(S_OK, cp->Advise(sink, &cookie));
  // Point and container are needed only for the call; the connection stays in place after both are
  // released.
  cp->Release();
  pc->Release();
  return cookie;
}

}  // namespace

// A rolled-back transaction takes its row changes back in the record sets
// too, not only in the file: the set that made them, a clone and a fresh
// set read from the file all show the rows as they were.
TEST_F(WxDbFixture, RollbackTakesBackTheRowsRecordSetsShow) {
  // Writes the rows as code=price pairs, each followed by a blank, for comparison as one string.
  // It leaves the set at EOF, so a test that goes on with a certain record has to move there
  // again.
  auto codes = [](CWxRecordset& rs) {
    std::wstring out;
    long code = rs.FieldIndex(L"Code"), price = rs.FieldIndex(L"Price");
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) out += rs.GetText(code) + L"=" + rs.GetText(price) + L" ";
    return out;
  };
  const std::wstring before = L"A1=1.5 B2=2.5 C3=3.5 D4=4.5 ";
  CWxRecordset rs = Open(L"SELECT * FROM [Items]");
  // Made before the transaction starts, so the clone has to follow both the changes and their
  // undoing.
  CWxRecordset clone = rs.Clone(adLockReadOnly);
  rs.MoveNext();
  // Taken from B2 before the row is changed and deleted, to see whether it is valid again
  // afterwards.
  double bmB2 = rs.GetBookmark();
  m_conn.BeginTrans();
  Put(rs, L"Price", Num(8));  // B2 changed twice, then deleted
  rs.Update();
  Put(rs, L"Price", Num(9));
  rs.Update();
  rs.Delete();
  // Leaves the deleted B2 for the next row, C3.
  rs.MoveNext();
  Put(rs, L"Price", Num(7));  // C3 changed
  rs.Update();
  AddItem(rs, L"E5", L"new", 5.5, nullptr);
  // Inside the transaction the clone already shows the uncommitted state: B2 is gone, C3 costs 7
  // and E5 is there.
  EXPECT_EQ(L"A1=1.5 C3=7 D4=4.5 E5=5.5 ", codes(clone));
  m_conn.RollbackTrans();
  EXPECT_EQ(before, codes(rs));
  EXPECT_EQ(before, codes(clone));
  // A set opened now takes its rows from the database and not from the rows rs and clone share, so
  // it checks the rollback there.
  CWxRecordset fresh = Open(L"SELECT * FROM [Items]");
  EXPECT_EQ(before, codes(fresh));
  // Also needed as a move: the listing above left rs at EOF, and the Delete further down must hit
  // B2.
  rs.SetBookmark(bmB2);  // the row is back with its bookmark
  EXPECT_EQ(L"B2", rs.GetText(rs.FieldIndex(L"Code")));
  // A committed transaction keeps its changes, and a later rollback of
  // another one leaves them alone.
  m_conn.BeginTrans();
  rs.Delete();
  m_conn.CommitTrans();
  m_conn.BeginTrans();
  m_conn.RollbackTrans();
  const std::wstring after = L"A1=1.5 C3=3.5 D4=4.5 ";
  EXPECT_EQ(after, codes(rs));
  EXPECT_EQ(after, codes(clone));
  // The new set is assigned to fresh because the helper takes a non-const reference, which cannot
  // bind to the temporary that Open returns.
  EXPECT_EQ(after, codes(fresh = Open(L"SELECT * FROM [Items]")));
}

TEST_F(WxDbFixture, EventsInOrderAndUnwantedOnesStop) {
  CWxRecordset rs = Open(L"SELECT * FROM [Items]");
  CWxRecordset clone = rs.Clone();
  CEventLog log;
  // The log answers that it does not want these two again. The second Requery below must therefore
  // add nothing, and the expected list ends with one pair for the first.
  log.unwanted = {"WillChangeRecordset", "RecordsetChangeComplete"};
  DWORD cookie = Advise(rs.Get(), &log);
  EXPECT_NE(0u, cookie);
  rs.MoveNext();
  // Setting the first field announces a change of the record before that of the field, as the
  // third to fifth entries show.
  Put(rs, L"Name", Text(L"changed"));
  rs.Update();
  rs.MoveLast();
  // The step past the last record reports EndOfRecordset between WillMove and MoveComplete.
  rs.MoveNext();
  rs.Requery();
  rs.Requery();
  clone.MoveNext();  // a clone has its own connection point
  // The number after the colon is the reason passed with the event: here MoveNext gives 13,
  // MoveLast 15, Update 3 and Requery 7. The move of the clone is missing from the list, as it
  // must be.
  std::vector<std::string> expected = {"WillMove:13",
                                       "MoveComplete:13",
                                       "WillChangeRecord:11",
                                       "WillChangeField:Name",
                                       "FieldChangeComplete",
                                       "WillChangeRecord:3",
                                       "RecordChangeComplete:3",
                                       "WillMove:15",
                                       "MoveComplete:15",
                                       "WillMove:13",
                                       "EndOfRecordset",
                                       "MoveComplete:13",
                                       "WillChangeRecordset:7",
                                       "RecordsetChangeComplete:7"};
  EXPECT_EQ(expected, log.log);
  // A cancelled move leaves the record set where it was.
  log.log.clear();
  // From now on each announced move is refused, and the move methods report that as an error.
  log.cancel = "WillMove";
  EXPECT_EQ(WXDB_E_CANCELLED, ErrorOf([&] { rs.MoveFirst(); }));
  EXPECT_EQ(WXDB_E_CANCELLED, ErrorOf([&] { rs.MoveNext(); }));
  log.cancel.clear();
  // Requery had left the set on its first record, and the refused MoveNext has not changed that.
  EXPECT_EQ(1, rs.GetAbsolutePosition());
  IConnectionPointContainer* pc = nullptr;
  rs->QueryInterface(IID_IConnectionPointContainer, (void**)&pc);
  IConnectionPoint* cp = nullptr;
  pc->FindConnectionPoint(IID_IWxDbRecordsetEvents, &cp);
  // The log must be disconnected before the test ends: it is declared after rs and so destroyed
  // first, while rs would still hold a pointer to it.
  EXPECT_EQ(S_OK, cp->Unadvise(cookie));
  // The cookie is used up by the first call, so a second one with it must fail.
  EXPECT_NE(S_OK, cp->Unadvise(cookie));
  cp->Release();
  pc->Release();
  log.log.clear();
  // The cancel answer is gone and so is the sink: the move succeeds and leaves the log empty.
  rs.MoveFirst();
  EXPECT_TRUE(log.log.empty());
}

TEST(WxDbLayer, PasswordIsACheckAndNeverEchoed) {
  std::wstring path = OutDir() + L"secret.mdb";
  ::DeleteFileW(path.c_str());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  // The quotes keep the semicolon inside the value instead of ending it, and the doubled quote
  // stands for a single one.
  cat.Create(Conn(path, L";Jet OLEDB:Database Password=\"Pw;\"\"x1\""));
  MakeItems(cat);
  // Lets go of the new file, so that each case below opens it through a connection of its own.
  cat.SetActiveConnection(nullptr);
  struct Case {
    const wchar_t* extra;
    HRESULT hr;
  } cases[] = {
      {L"", DB_SEC_E_AUTH_FAILED},
      {L";Jet OLEDB:Database Password=wrong", DB_SEC_E_AUTH_FAILED},
      {L";jet oledb:database password=\"Pw;\"\"x1\"", S_OK},
  };
  // The cases are no password, a wrong one, and the right one with its keyword in small letters,
  // since keywords are matched regardless of case.
  for (const Case& c : cases) {
    CWxConnection conn;
    ASSERT_EQ(S_OK, conn.CreateInstance());
    conn.SetMode(adModeRead | adModeShareDenyNone);
    std::wstring desc;
    EXPECT_EQ(c.hr, ErrorOf([&] { conn.Open(Conn(path, c.extra)); }, &desc));
    if (c.hr == S_OK) {
      std::wstring s = conn.GetConnectionString();
      // Looks for the beginning of the password only, before its quote mark, so a copy with the
      // quote doubled or not would be found alike.
      EXPECT_EQ(std::wstring::npos, s.find(L"Pw;")) << "the password is not echoed";
      // Position 0 means that the string starts with exactly these parts; the layer writes its own
      // full form and does not return the one passed to Open.
      EXPECT_EQ(0u, s.find(L"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source="));
      EXPECT_NE(std::wstring::npos, s.find(L"Mode=Read|Share Deny None"));
    } else {
      // A refusal has to carry a text as well as a code.
      EXPECT_FALSE(desc.empty());
    }
  }
  // The file holds a salted check, not the password.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // Reads up to 1 MB (1 << 20 bytes) and is then cut to what was read, so the unused zeros take no
  // part in the search.
  std::string bytes(1 << 20, '\0');
  DWORD got = 0;
  ::ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, NULL);
  ::CloseHandle(h);
  bytes.resize(got);
  // Searches for the password in 8-bit characters, in the plain form that remains once the quoting
  // is undone.
  EXPECT_EQ(std::string::npos, bytes.find("Pw;\"x1"));
}

TEST(WxDbLayer, ForeignFilesAreRefusedAndKept) {
  std::wstring dir = OutDir();
  std::wstring path = dir + L"genuine.mdb";
  // The start of a file of the other engine: a page header and its signature.
  std::string bytes("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
  // The 24 bytes above were given with their length, because the text contains zeros that would
  // otherwise end it. The rest is filled up to 4096 bytes with a value that is not zero, so a
  // change would show.
  bytes.resize(4096, '\x5a');
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  DWORD put = 0;
  ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
  ::CloseHandle(h);
  // Both modes are tried, since an open for writing could alter a file it does not recognize.
  for (long mode : {adModeRead | adModeShareDenyNone, adModeReadWrite | adModeShareDenyNone}) {
    CWxConnection conn;
    ASSERT_EQ(S_OK, conn.CreateInstance());
    conn.SetMode(mode);
    std::wstring desc;
    EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { conn.Open(Conn(path)); }, &desc));
    EXPECT_NE(std::wstring::npos, desc.find(L"Unrecognized database format"));
  }
  h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  // Twice the size of the file, so bytes added at its end would be read and show up in the
  // comparison too.
  std::string back(8192, '\0');
  DWORD got = 0;
  ::ReadFile(h, &back[0], (DWORD)back.size(), &got, NULL);
  ::CloseHandle(h);
  back.resize(got);
  EXPECT_EQ(bytes, back);
  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  // Open reports a missing file as an error; a new database is made through the catalog's Create.
  EXPECT_EQ(WXDB_E_PROVIDER, ErrorOf([&] { conn.Open(Conn(dir + L"missing.mdb")); }));
  // A provider name the layer does not know has an error code of its own. The cast is needed
  // because the constant is unsigned and HRESULT is signed.
  EXPECT_EQ((HRESULT)0x800A0E7AL, ErrorOf([&] { conn.Open(L"Provider=Other;Data Source=x"); }));
  EXPECT_EQ(WXDB_E_PROVIDER,
            ErrorOf([&] { conn.Open(Conn(dir + L"x.xls", L";Extended Properties=\"Excel 8.0;HDR=YES\"")); }));
}

TEST_F(WxDbFixture, ReadOnlyOpenRefusesWrites) {
  // The fixture's connection was opened for writing, so it is closed before the same file is
  // opened again for reading.
  m_conn.Close();
  CWxConnection ro;
  ASSERT_EQ(S_OK, ro.CreateInstance());
  ro.SetMode(adModeRead | adModeShareDenyNone);
  ro.Open(Conn(m_path));
  CWxRecordset rs;
  ASSERT_EQ(S_OK, rs.CreateInstance());
  // Asks for a lock that allows changes. The read-only mode of the connection must win over it, as
  // the next two checks show.
  rs.Open(L"Items", ro.Get(), adOpenKeyset, adLockOptimistic, adCmdTable);
  // The attribute is a set of bits, so only the bit for an updatable field is tested.
  EXPECT_EQ(0, rs.GetFieldAttributes(rs.FieldIndex(L"Code")) & adFldUpdatable);
  EXPECT_EQ(WXDB_E_READONLY, ErrorOf([&] { rs.AddNew(); }));
  VARIANT v;
  rs.GetProperty(L"IRowsetIdentity", &v);
  EXPECT_EQ(VT_BOOL, v.vt);
  rs.GetProperty(L"Updatability", &v);
  // No kind of change is offered, so the value is 0.
  EXPECT_EQ(0, v.lVal);
  // Source and connection given before Open.
  CWxRecordset second;
  ASSERT_EQ(S_OK, second.CreateInstance());
  second.SetActiveConnection(ro.Get());
  second.SetSource(L"SELECT [Code] FROM [Items] WHERE [Price] > 4");
  // The empty source and the null connection make Open use the values set in the two lines above.
  second.Open(L"", nullptr, adOpenStatic, adLockReadOnly, adCmdText);
  EXPECT_EQ(L"D4", second.GetText(0));
  EXPECT_NE(S_OK, ErrorOf([&] { ro.Execute(L"DELETE FROM [Items]"); }));
  // The refused DELETE has left the four rows as they were.
  EXPECT_EQ(4, rs.GetRecordCount());
}

// A primary key over nullable columns still refuses an empty key column,
// as the key's own definition demands.
TEST(WxDbLayer, PrimaryKeyColumnsRefuseEmptyValues) {
  std::wstring path = OutDir() + L"pkeys.mdb";
  ::DeleteFileW(path.c_str());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(Conn(path));
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"Items");
  // All three columns are marked nullable, the two of the coming key included, so a refusal below
  // can only come from the key.
  for (const wchar_t* name : {L"Folder", L"Name", L"Note"}) {
    t.AppendColumn(name, adVarWChar, 50);
    t.SetColumnAttributes(name, adColNullable);
  }
  // One key over two columns, listed in one string with a comma.
  t.AppendKey(L"PrimaryKey", adKeyPrimary, L"Folder, Name");
  cat.AppendTable(t.Get());
  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  conn.Open(Conn(path));
  conn.Execute(L"INSERT INTO [Items] ([Folder], [Name]) VALUES ('a', 'b')");
  // Leaves out Name, the second key column; the next statement leaves out Folder, the first.
  EXPECT_NE(S_OK, ErrorOf([&] { conn.Execute(L"INSERT INTO [Items] ([Folder]) VALUES ('a')"); }));
  EXPECT_NE(S_OK, ErrorOf([&] { conn.Execute(L"INSERT INTO [Items] ([Name], [Note]) VALUES ('c', 'd')"); }));
  // The column outside the key stays nullable.
  conn.Execute(L"INSERT INTO [Items] ([Folder], [Name]) VALUES ('a', 'c')");
  CWxRecordset rs = conn.Execute(L"SELECT * FROM [Items]");
  // The rows a, b and a, c share the folder but differ in the name. The key covers the pair, so
  // both are kept.
  EXPECT_EQ(2, rs.GetRecordCount());
}

// The shape of the program's own work table: fields of other providers'
// types, a counter "INDEX" with a primary and a unique key that name their
// own table as related table, and the nullable "Temporary".
TEST(WxDbLayer, WorkTableShape) {
  std::wstring path = OutDir() + L"work.mdb";
  ::DeleteFileW(path.c_str());
  CWxCatalog cat;
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(Conn(path));
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"Work");
  const struct {
    const wchar_t* name;
    long type;
  } cols[] = {{L"Text", adWChar},
              {L"Memo", adLongVarChar},
              {L"Amount", adNumeric},
              {L"When", adDBTimeStamp},
              {L"Flag", adBoolean}};
  for (const auto& c : cols) {
    t.AppendColumn(c.name, c.type, 0);
    // Flag alone is neither nullable nor given a default, which is why the insert without it is
    // refused below.
    if (c.type != adBoolean) t.SetColumnAttributes(c.name, adColNullable);
  }
  t.AppendColumn(L"INDEX", adInteger, 0);
  VARIANT yes;
  // The flag is given as a true VT_BOOL here, where MakeItems passes the number 1; both forms must
  // make a counter.
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  t.SetColumnProperty(L"INDEX", L"AutoIncrement", yes);
  t.AppendColumn(L"Temporary", adInteger, 0);
  t.SetColumnAttributes(L"Temporary", adColNullable);
  // Both keys name Work itself as the related table, without related columns. They must still be
  // taken as a primary and a unique key, not as links to a table that does not exist yet.
  t.AppendKey(L"PrimaryKey", adKeyPrimary, L"INDEX", L"Work");
  t.AppendKey(L"UniqueKey", adKeyUnique, L"INDEX", L"Work");
  cat.AppendTable(t.Get());
  CWxConnection conn;
  ASSERT_EQ(S_OK, conn.CreateInstance());
  conn.Open(Conn(path));
  conn.Execute(L"INSERT INTO [Work] ([Text], [Amount], [When], [Flag]) VALUES ('a', 1.5, #1/2/2003#, True)");
  // Gives only the required column: the others become null and the counter supplies INDEX.
  conn.Execute(L"INSERT INTO [Work] ([Flag]) VALUES (False)");
  EXPECT_NE(S_OK, ErrorOf([&] { conn.Execute(L"INSERT INTO [Work] ([Text]) VALUES ('no flag')"); }));
  CWxRecordset rs = conn.Execute(L"SELECT * FROM [Work] ORDER BY [INDEX] DESC");
  EXPECT_EQ(2, rs.GetRecordCount());
  // The falling order puts the second row first, so the counter has numbered the rows 1 and 2.
  EXPECT_EQ(L"2", rs.GetText(rs.FieldIndex(L"INDEX")));
  // Goes on to the row with INDEX 1, the one that has a date and a true flag for the value checks.
  rs.MoveNext();
  // The field types are those the layer stores, not those asked for: adWChar becomes adVarWChar,
  // adLongVarChar becomes adLongVarWChar and adDBTimeStamp becomes adDate, while adNumeric stays.
  EXPECT_EQ(adVarWChar, rs.GetFieldType(0));
  EXPECT_EQ(adLongVarWChar, rs.GetFieldType(1));
  EXPECT_EQ(adNumeric, rs.GetFieldType(2));
  EXPECT_EQ(adDate, rs.GetFieldType(3));
  VARIANT v;
  ::VariantInit(&v);
  rs.GetValue(3, &v);
  EXPECT_EQ(VT_DATE, v.vt);
  // v is reused without clearing, as neither a date nor a boolean owns memory.
  rs.GetValue(4, &v);
  EXPECT_EQ(VT_BOOL, v.vt);
  EXPECT_EQ(VARIANT_TRUE, v.boolVal);
  VARIANT autoinc;
  ::VariantInit(&autoinc);
  // Calls the interface directly through the arrow operator, so the result has to go through
  // WxDbCheck here to throw like the wrapper's own methods.
  WxDbCheck(rs->get_FieldProperty(rs.FieldIndex(L"INDEX"), CWxBstr(L"ISAUTOINCREMENT"), &autoinc));
  EXPECT_EQ(VARIANT_TRUE, autoinc.boolVal);
}
