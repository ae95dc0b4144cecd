// The index database: files made by the layer and read back (python3's
// sqlite3 reads the copy left in library_out), selections, names, keys,
// the daily copy, compaction and the older index.
#include <gtest/gtest.h>

#include <string>

#include "library/data/ContentsDB.h"
#include "library/data/ContentsImport.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/LibTestFixture.h"

namespace {

// Runs CContentsDB against index files on disk in the fixture's work folder, with a fake folder
// list that maps folder paths to ids. The usual path is OpenNew for the file and its tables,
// SelectTable for a recordset, AddRow to fill it, then a folder selection or a search to read it
// back. The open recordset is shared state: selecting again replaces it, and it holds the database
// lock until it is closed, so the order of calls matters. OldIndexTest adds a second folder, named
// in the registry, whose older index is offered for copying; m_nAnswer answers that question and
// m_boxes records it.
CString Str(const std::string& s) { return CString(s.c_str()); }

// The result owns its string: AllocSysString makes a new BSTR, so the caller has to pass the
// variant to VariantClear.
VARIANT Bstr(const char* psz) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = CString(psz).AllocSysString();
  return v;
}

class ContentsDBTest : public LibTest {
 protected:
  void SetUp() override {
    LibTest::SetUp();
    // The second argument is the id that rows carry in FOLDERID. The fourth is what the
    // converter's key count receives as its printer, as the test of copies into printer folders
    // checks.
    m_folders.Add("Library", 1, 1);
    m_folders.Add("Library\\Shop", 101, 1);
    m_folders.Add("Library\\Deleted", 3, 3);
    m_folders.Add("Printer\\Config", 200, 7, 0x4930);
    m_folders.Add("Printer\\Odd", 300, 5);
    // The same id as Library\Deleted above; names held only in that folder do not count as taken
    // in MakeUniqueLibraryName.
    m_folders.m_deletedId = 3;
    m_db.SetFolders(&m_folders);
  }
  void TearDown() override {
    m_db.Close();
    // The converter table is set through a free function and outlives m_db, so it is taken back
    // here; otherwise a later test would still call the fakes.
    SetContentsConverterServices(NULL);
    LibTest::TearDown();
  }
  // Opens a new index in the work folder with all four tables, as the
  // contents document does.
  void OpenNew() {
    // OpenIndex makes the file and ContentsLibrary by itself; the other three tables have to be
    // created by the caller. An ASSERT that fails in this helper leaves only the helper, and the
    // calling test goes on.
    ASSERT_TRUE(m_db.OpenIndex(Str(Work())));
    ASSERT_FALSE(m_db.TableExists("ContentsTransfer"));
    ASSERT_TRUE(m_db.CreateContentsTransferTable());
    ASSERT_TRUE(m_db.CreateFolderLibraryTable());
    ASSERT_TRUE(m_db.CreateFolderTransferTable());
    for (const char* t : {"ContentsLibrary", "ContentsTransfer", "FolderLibrary", "FolderTransfer"})
      ASSERT_TRUE(m_db.TableExists(t)) << t;
  }
  // Adds one row to the table selected now.
  void AddRow(int folder, const char* path, const char* name, int key = 0, double time = 0, bool printed = false) {
    VARIANT v[CONTENTS_COL_COUNT];
    for (auto& x : v) {
      ::VariantInit(&x);
      // VariantInit leaves VT_EMPTY; VT_NULL marks the column as a database NULL, so each column
      // not set below is stored without a value.
      x.vt = VT_NULL;
    }
    v[CONTENTS_COL_FOLDERID].vt = VT_I4;
    v[CONTENTS_COL_FOLDERID].lVal = folder;
    v[CONTENTS_COL_FILEPATH] = Bstr(path);
    v[CONTENTS_COL_VFILENAME] = Bstr(name);
    v[CONTENTS_COL_PRINTED].vt = VT_BOOL;
    v[CONTENTS_COL_PRINTED].boolVal = printed ? VARIANT_TRUE : VARIANT_FALSE;
    v[CONTENTS_COL_TRANSATR].vt = VT_I4;
    v[CONTENTS_COL_TRANSATR].lVal = key;
    // A time of 0 leaves TIME as NULL instead of storing day zero of the OLE calendar.
    if (time != 0) {
      v[CONTENTS_COL_TIME].vt = VT_DATE;
      v[CONTENTS_COL_TIME].date = time;
    }
    // EXPECT and not ASSERT: after a refused row the function must still reach the loop that frees
    // the strings.
    EXPECT_TRUE(m_db.PutRowValues(v, TRUE)) << name;
    for (auto& x : v) ::VariantClear(&x);
  }
  std::string IndexPath() const { return Work() + "\\library.idx"; }

  CFakeFolders m_folders;
  CContentsDB m_db;
};

TEST_F(ContentsDBTest, NewIndexHoldsTheTablesAndFileBlobs) {
  OpenNew();
  const std::string item = Work() + "\\Item.lbl";
  WriteFile(item, "hello library");
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  AddRow(1, item.c_str(), "Item.lbl", 0, 45000.5, true);
  // Replaces the whole-table selection by the rows of folder id 1. The calls below work on the
  // current row without a move, so the selection has to stand on its first row.
  ASSERT_TRUE(m_db.SelectFolderContents("Library"));
  ASSERT_EQ(1, m_db.GetRecordCount());
  // Loads the file named by the row's FILEPATH into its FILEDATA column; Update then writes the
  // row to the index.
  ASSERT_TRUE(m_db.StoreFileData());
  ASSERT_TRUE(m_db.Update());
  EXPECT_STREQ("Yes", m_db.GetFieldString(CONTENTS_COL_PRINTED));
  EXPECT_STREQ("Item.lbl", m_db.GetFieldString(CONTENTS_COL_VFILENAME));
  // URL was stored as NULL, and a NULL column reads as an empty string.
  EXPECT_STREQ("", m_db.GetFieldString(CONTENTS_COL_URL));

  // The blob: three file times, then the bytes; restored with its times.
  BYTE* p = NULL;
  unsigned n = 0;
  ASSERT_TRUE(m_db.GetBinaryField(CONTENTS_COL_FILEDATA, &p, &n));
  // Three FILETIME values of 8 bytes make 24, and "hello library" has 13 bytes, so the blob holds
  // 37.
  ASSERT_EQ(24u + 13u, n);
  EXPECT_EQ("hello library", std::string((const char*)p + 24, 13));
  // GetBinaryField hands the buffer over to the caller, who releases it with free.
  free(p);
  const std::string restored = Work() + "\\restored.lbl";
  ASSERT_TRUE(m_db.RestoreFileData(Str(restored)));
  EXPECT_EQ("hello library", ReadFile(restored));

  // Same folder and shown name: the primary key refuses the row.
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  VARIANT v[CONTENTS_COL_COUNT];
  for (auto& x : v) {
    ::VariantInit(&x);
    x.vt = VT_NULL;
  }
  v[CONTENTS_COL_FOLDERID].vt = VT_I4;
  v[CONTENTS_COL_FOLDERID].lVal = 1;
  v[CONTENTS_COL_VFILENAME] = Bstr("Item.lbl");
  v[CONTENTS_COL_PRINTED].vt = VT_BOOL;
  v[CONTENTS_COL_PRINTED].boolVal = VARIANT_FALSE;
  EXPECT_FALSE(m_db.PutRowValues(v, TRUE));
  for (auto& x : v) ::VariantClear(&x);
  m_db.Close();
  // Close also ends the selection still open from SelectTable and gives back its lock, so no
  // CloseRecordset is needed first.
  EXPECT_EQ(0, GetContentsDatabaseLockDepth());
  ASSERT_TRUE(::CopyFileA(IndexPath().c_str(), (OutFolder() + "\\new_library.idx").c_str(), FALSE));
}

TEST_F(ContentsDBTest, ForeignOrDamagedIndexFailsUnchanged) {
  const std::string junk = "this is no database, only text" + std::string(3000, '.');
  // 3030 characters of text, longer than the 100-byte header of an SQLite file, so the refusal
  // comes from the content and not from a file that is too short.
  WriteFile(IndexPath(), junk);
  EXPECT_FALSE(m_db.OpenIndex(Str(Work())));
  EXPECT_EQ(junk, ReadFile(IndexPath()));

  // A database without the contents table.
  ::DeleteFileA(IndexPath().c_str());
  {
    // The inner block ends this connection's life before the file's bytes are read for the
    // comparison.
    CContentsDB other;
    CStringArray cols;
    cols.Add("A");
    CArray<long, long> types;
    types.Add(adInteger);
    ASSERT_TRUE(other.CreateDatabase(Str(IndexPath()), "Other", cols, types, NULL));
  }
  const std::string before = ReadFile(IndexPath());
  // The contents table is made only for a new file. An existing database that lacks it is refused
  // and gets no table added, which the byte comparison proves.
  EXPECT_FALSE(m_db.OpenIndex(Str(Work())));
  EXPECT_EQ(before, ReadFile(IndexPath()));
}

TEST_F(ContentsDBTest, UniqueNamesSearchesAndOneQueryPerFolder) {
  OpenNew();
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  AddRow(101, "C:\\a\\Report.txt", "Report.txt");
  AddRow(101, "C:\\a\\Report1.txt", "Report[1].txt");
  AddRow(101, "C:\\a\\Report", "Report");
  AddRow(101, "C:\\a\\Bob's.lbl", "Bob's.lbl");
  AddRow(1, "C:\\a\\Other.lbl", "Other.lbl");
  m_db.CloseRecordset();

  // Report.txt and Report[1].txt are both taken in the folder, so the number goes on to 2.
  EXPECT_STREQ("Report[2].txt", m_db.MakeUniqueName("Report.txt", "Library\\Shop", "txt", FALSE));
  // With TRUE the name is tried without its extension: the row "Report" takes the plain name, and
  // "Report[1]" is free because the existing row is "Report[1].txt".
  EXPECT_STREQ("Report[1]", m_db.MakeUniqueName("Report.txt", "Library\\Shop", "txt", TRUE));
  // The backslash is dropped because a name must not hold a path separator; the remaining
  // "New.txt" is free and gets no number.
  EXPECT_STREQ("New.txt", m_db.MakeUniqueName("Ne\\w.txt", "Library\\Shop", "txt", FALSE));
  // Names are compared without regard to letter case, but the result keeps the caller's spelling,
  // extension included.
  EXPECT_STREQ("REPORT[2].TXT", m_db.MakeUniqueName("REPORT.TXT", "Library\\Shop", "txt", FALSE));

  // Selecting the folder again keeps the rows: no second query.
  const int queries = m_db.GetQueryCount();
  ASSERT_TRUE(m_db.SelectFolderContents("Library\\Shop"));
  EXPECT_EQ(queries, m_db.GetQueryCount());
  EXPECT_EQ(4, m_db.GetRecordCount());

  // Covers two things at once: the letter case is ignored, and the apostrophe in the name must not
  // end the quoted text of a search condition.
  EXPECT_TRUE(m_db.FindByShownName("bob's.lbl"));
  EXPECT_STREQ("C:\\a\\Bob's.lbl", m_db.GetFieldString(CONTENTS_COL_FILEPATH));
  EXPECT_FALSE(m_db.FindByShownName("Other.lbl"));  // another folder

  CString path, stored, title;
  // The name is found in any letter case, and the third result gives it back as it is stored.
  EXPECT_TRUE(m_db.GetItemInfo("REPORT.txt", "Library\\Shop", path, stored, title));
  EXPECT_STREQ("C:\\a\\Report.txt", path);
  EXPECT_STREQ("Report.txt", stored);

  EXPECT_TRUE(m_db.NameExistsInFolder("report[1].TXT", "Library\\Shop"));
  EXPECT_FALSE(m_db.NameExistsInFolder("Other.lbl", "Library\\Shop"));
  // A name counts as used by another file only if the row's path differs from the given one. The
  // next line gives the same path in other letter case, which is still the same file.
  EXPECT_TRUE(m_db.NameUsedByOtherFile("Report.txt", "C:\\b\\x.txt", "Library\\Shop"));
  EXPECT_FALSE(m_db.NameUsedByOtherFile("Report.txt", "c:\\A\\report.txt", "Library\\Shop"));
  EXPECT_TRUE(m_db.FileExistsInFolder("C:\\a\\Report", "Library\\Shop"));
  // These lookups leave no selection open, so a caller has to select again before reading rows.
  EXPECT_FALSE(m_db.IsRecordsetOpen());

  // Unknown folders and folders of other kinds select nothing.
  EXPECT_FALSE(m_db.SelectFolderContents("Nowhere"));
  EXPECT_FALSE(m_db.SelectFolderContents("Printer\\Odd"));

  // Several folders, or all rows with an empty list.
  CArray<int, int> ids;
  ASSERT_TRUE(m_db.SelectFolders(ids));
  EXPECT_EQ(5, m_db.GetRecordCount());
  ids.Add(1);
  ids.Add(101);
  ASSERT_TRUE(m_db.SelectFolders(ids));
  EXPECT_EQ(5, m_db.GetRecordCount());
  // Index 1 is the id 101; only folder 1 with its single row is left.
  ids.RemoveAt(1);
  ASSERT_TRUE(m_db.SelectFolders(ids));
  EXPECT_EQ(1, m_db.GetRecordCount());

  CArray<int, int> rows;
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  m_db.MoveFirst();
  // The whole value has to match: "report" finds "Report" but neither "Report.txt" nor
  // "Report[1].txt".
  EXPECT_EQ(1, m_db.CollectRowIndexes("VFILENAME", "report", rows));
  m_db.MoveFirst();
  EXPECT_TRUE(m_db.FindNumber("FOLDERID", 1));
  EXPECT_STREQ("Other.lbl", m_db.GetFieldString(CONTENTS_COL_VFILENAME));
}

TEST_F(ContentsDBTest, DeletesAFoldersRowsAndReopensReadOnly) {
  OpenNew();
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  AddRow(101, "C:\\a\\One.lbl", "One.lbl");
  AddRow(101, "C:\\a\\Two.lbl", "Two.lbl");
  AddRow(1, "C:\\a\\Stay.lbl", "Stay.lbl");
  ASSERT_TRUE(m_db.SelectFolderContents("Library\\Shop"));
  CStringList paths;
  // Deletes the rows of the current selection and not of the table, so Stay.lbl in folder 1
  // survives. The list receives the file paths in row order.
  ASSERT_TRUE(m_db.DeleteAllRows(&paths));
  ASSERT_EQ(2, paths.GetCount());
  EXPECT_STREQ("C:\\a\\One.lbl", paths.GetHead());
  EXPECT_STREQ("C:\\a\\Two.lbl", paths.GetTail());
  // Opens the same file anew, so the count below shows what reached the disk and not what a
  // recordset still held.
  ASSERT_TRUE(m_db.OpenReadOnly(Str(IndexPath())));
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  EXPECT_EQ(1, m_db.GetRecordCount());
  m_db.MoveFirst();
  EXPECT_STREQ("Stay.lbl", m_db.GetFieldString(CONTENTS_COL_VFILENAME));
  VARIANT v = Bstr("changed");
  // Either step may be the one that refuses the write; the test passes if the field cannot be set
  // or the update fails.
  EXPECT_FALSE(m_db.SetFieldValue(CONTENTS_COL_TITLE, v) && m_db.Update());  // read-only
  ::VariantClear(&v);
}

TEST_F(ContentsDBTest, LibraryNamesSkipSameItemAndDeletedFolders) {
  OpenNew();
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  // An item is recognised by its name and time together. The same name at time 100.0 in another
  // folder is the same item and keeps its name; time 101.0 makes it another item, which gets a
  // number. Within folder 101 itself the name is taken even at the same time.
  AddRow(101, "C:\\a\\L.lbl", "L.lbl", 0, 100.0);
  AddRow(3, "C:\\a\\M.lbl", "M.lbl", 0, 100.0);
  EXPECT_STREQ("L.lbl", m_db.MakeUniqueLibraryName("L.lbl", 1, 100.0));     // same item in another folder
  EXPECT_STREQ("L[1].lbl", m_db.MakeUniqueLibraryName("L.lbl", 1, 101.0));  // another item
  EXPECT_STREQ("L[1].lbl", m_db.MakeUniqueLibraryName("L.lbl", 101, 100.0));
  EXPECT_STREQ("M.lbl", m_db.MakeUniqueLibraryName("M.lbl", 1, 5.0));  // only in deleted contents
}

// Converter answers of a model with keys 1-5 and a title limit of 10.
WORD FakeKind(LPCTSTR path) { return CString(path).Right(4).CompareNoCase(".csv") == 0 ? 0x0200 : 0x0100; }
BOOL FakeCanAssign(WORD) { return TRUE; }
// Only index 2 has a limit; the title of the .lbl item is cut to these ten characters below, while
// the .csv item keeps fifteen.
int FakeLimit(WORD index) { return index == 2 ? 10 : 0; }
// Keeps the last printer passed in, so the test can see which folder's value the copy used.
int g_keyCountAskedFor = 0;
int FakeKeyCount(WORD printer) {
  g_keyCountAskedFor = printer;
  return 5;
}
// The entries are matched by position, so their order must follow the struct's members.
const CONTENTS_CONVERTER_SERVICES kFakeConverter = {FakeKind, FakeCanAssign, FakeLimit, FakeKeyCount};

TEST_F(ContentsDBTest, FreeStorageKeysAndCopiesIntoPrinterFolders) {
  OpenNew();
  EXPECT_EQ(1, m_db.FindFreeStorageKey(200, 5));  // empty table
  ASSERT_TRUE(m_db.SelectTable("ContentsTransfer", FALSE));
  AddRow(200, "C:\\t\\a.pd3", "a", 4);
  AddRow(200, "C:\\t\\b.pd3", "b", 1);
  AddRow(200, "C:\\t\\c.pd3", "c", 2);
  AddRow(201, "C:\\t\\d.pd3", "d", 3);  // another printer's folder
  m_db.CloseRecordset();
  // Folder 200 uses the keys 4, 1 and 2, so the lowest free one is 3. The key 3 in folder 201 does
  // not count, as keys are unique per folder.
  EXPECT_EQ(3, m_db.FindFreeStorageKey(200, 5));
  EXPECT_EQ(1, m_db.FindFreeStorageKey(999, 5));  // empty folder
  ASSERT_TRUE(m_db.SelectTable("ContentsTransfer", FALSE));
  AddRow(200, "C:\\t\\e.pd3", "e", 3);
  AddRow(200, "C:\\t\\f.pd3", "f", 5);
  m_db.CloseRecordset();
  // With 1 to 5 all used, 0 says that no key is free; a limit of 6 makes the next key available.
  EXPECT_EQ(0, m_db.FindFreeStorageKey(200, 5));
  EXPECT_EQ(6, m_db.FindFreeStorageKey(200, 6));

  // A CSV item copied into a printer folder: title cut at 15 bytes, the
  // next free key of the folder (none left here, so 0 ... then a free one).
  SetContentsConverterServices(&kFakeConverter);
  // m_db holds a pointer to this list, so a folder added after the index was opened is found at
  // once.
  m_folders.Add("Printer\\Backup", 250, 8, 0x4C30);
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  AddRow(1, "C:\\a\\Addresses.csv", "Addresses.csv");
  AddRow(1, "C:\\a\\Tpl.lbl", "Tpl.lbl");
  ASSERT_TRUE(m_db.SelectFolderContents("Library"));
  // The copy takes the current row as its source, so the item has to be found first.
  ASSERT_TRUE(m_db.FindByShownName("Addresses.csv"));
  VARIANT title = Bstr("ABCDEFGHIJKLMNOPQRST");
  ASSERT_TRUE(m_db.CopyCurrentRowToFolder("Printer\\Backup", "Addresses.csv", title));
  ::VariantClear(&title);
  EXPECT_EQ(0x4C30, g_keyCountAskedFor);
  EXPECT_STREQ("Library", m_db.GetSelectedFolder());  // selected again
  ASSERT_TRUE(m_db.FindByShownName("Tpl.lbl"));
  // The old string was freed just before, so this assignment leaks nothing.
  title = Bstr("ABCDEFGHIJKLMNOPQRST");
  ASSERT_TRUE(m_db.CopyCurrentRowToFolder("Printer\\Backup", "Tpl.lbl", title));
  ::VariantClear(&title);

  ASSERT_TRUE(m_db.SelectFolderContents("Printer\\Backup"));
  ASSERT_TRUE(m_db.FindByShownName("Addresses.csv"));
  EXPECT_STREQ("ABCDEFGHIJKLMNO", m_db.GetFieldString(CONTENTS_COL_TITLE));
  EXPECT_STREQ("C:\\a\\Addresses.csv", m_db.GetFieldString(CONTENTS_COL_FILEPATH));
  VARIANT key;
  ::VariantInit(&key);
  ASSERT_TRUE(m_db.GetFieldValue(CONTENTS_COL_TRANSATR, &key));
  // The folder was empty, so the first copy gets key 1 and the second, checked below, gets 2.
  EXPECT_EQ(1, key.lVal);
  ASSERT_TRUE(m_db.FindByShownName("Tpl.lbl"));
  EXPECT_STREQ("ABCDEFGHIJ", m_db.GetFieldString(CONTENTS_COL_TITLE));  // the model's title limit
  ASSERT_TRUE(m_db.GetFieldValue(CONTENTS_COL_TRANSATR, &key));
  EXPECT_EQ(2, key.lVal);
  EXPECT_FALSE(m_db.CopyCurrentRowToFolder("Nowhere", "x", title));
}

TEST_F(ContentsDBTest, LockNestsPerOpenSelection) {
  OpenNew();
  // An open database alone holds no lock; only a selection does.
  EXPECT_EQ(0, GetContentsDatabaseLockDepth());
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  EXPECT_EQ(1, GetContentsDatabaseLockDepth());
  ASSERT_TRUE(m_db.SelectFolderContents("Library"));  // replaces the selection
  // The old selection's lock is given back when the new one takes its place, so the depth stays at
  // 1.
  EXPECT_EQ(1, GetContentsDatabaseLockDepth());
  CContentsDB second;
  second.SetFolders(&m_folders);
  ASSERT_TRUE(second.OpenDatabase(Str(IndexPath()), TRUE));
  ASSERT_TRUE(second.SelectTable("ContentsLibrary", FALSE));
  // The depth is counted across connections. Both selections belong to this thread, which may take
  // the lock again without waiting for itself.
  EXPECT_EQ(2, GetContentsDatabaseLockDepth());
  // Another thread waits while the selections are open.
  struct CLocker {
    static DWORD WINAPI Run(LPVOID) {
      LockContentsDatabase();
      UnlockContentsDatabase();
      return 0;
    }
  };
  HANDLE h = ::CreateThread(NULL, 0, &CLocker::Run, NULL, 0, NULL);
  // Still waiting after 200 ms: the lock keeps out other threads for as long as this one has a
  // selection open.
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(h, 200));
  second.CloseRecordset();
  EXPECT_EQ(1, GetContentsDatabaseLockDepth());
  m_db.CloseRecordset();
  // A second close must not release a lock it does not hold, or the count would fall below the
  // number of open selections.
  m_db.CloseRecordset();  // nothing more to release
  EXPECT_EQ(0, GetContentsDatabaseLockDepth());
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, ::WaitForSingleObject(h, 10000));
  ::CloseHandle(h);
  // A read-only connection selects with a read-only lock: writes fail.
  ASSERT_TRUE(second.SelectTable("ContentsLibrary", FALSE));
  EXPECT_FALSE(second.AddNew() && second.Update());
  second.Close();
}

TEST_F(ContentsDBTest, CompactionNamesAndCompaction) {
  const std::string base = Work() + "\\library";
  // The name is the first one not yet on disk: the digits 1 to 9 are tried in turn, then letters
  // from a. Without an extension the character goes at the end.
  EXPECT_STREQ((base + "1.idx").c_str(), CContentsDB::MakeCompactName(Str(base + ".idx")));
  WriteFile(base + "1.idx", "x");
  EXPECT_STREQ((base + "2.idx").c_str(), CContentsDB::MakeCompactName(Str(base + ".idx")));
  for (int i = 2; i <= 9; ++i) WriteFile(base + std::to_string(i) + ".idx", "x");
  EXPECT_STREQ((base + "a.idx").c_str(), CContentsDB::MakeCompactName(Str(base + ".idx")));
  EXPECT_STREQ((Work() + "\\noext1").c_str(), CContentsDB::MakeCompactName(Str(Work() + "\\noext")));
  EXPECT_STREQ("C:\\x\\library0.idx", CContentsDB::MakeDailyCopyName("C:\\x\\library.idx"));
  // The dot in the folder name is not taken for the start of an extension, so the 0 goes at the
  // very end.
  EXPECT_STREQ("C:\\x.d\\lib0", CContentsDB::MakeDailyCopyName("C:\\x.d\\lib"));

  OpenNew();
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  AddRow(1, "C:\\a\\Keep.lbl", "Keep.lbl");
  m_db.CloseRecordset();
  // The names with 1 to 9 exist from above, so the compacted file is written as librarya.idx
  // before it replaces the index. The database is open again afterwards.
  ASSERT_TRUE(m_db.CompactDatabase());
  EXPECT_TRUE(m_db.IsDatabaseOpen());
  EXPECT_FALSE(FileExists(Str(base + "a.idx")));  // moved over the index
  ASSERT_TRUE(m_db.SelectFolderContents("Library"));
  EXPECT_EQ(1, m_db.GetRecordCount());
  EXPECT_TRUE(m_db.RefreshCache());
  EXPECT_TRUE(m_db.BeginTrans());
  EXPECT_TRUE(m_db.RollbackTrans());
}

// The copy thread runs detached: wait until its copy is there and hidden.
bool WaitForHiddenCopy(const std::string& path) {
  // 400 tries of 25 ms give the copy about ten seconds.
  for (int i = 0; i < 400; ++i) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the hidden bit included, so a missing file has to
    // be ruled out before that bit is tested.
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_HIDDEN)) return true;
    ::Sleep(25);
  }
  return false;
}

bool DeleteWhenFree(const std::string& path) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The copying thread may still have the file open when it is already hidden; the deletion is
  // tried again until it lets go.
  for (int i = 0; i < 400; ++i) {
    if (::DeleteFileA(path.c_str())) return true;
    ::Sleep(25);
  }
  return false;
}

TEST_F(ContentsDBTest, OneHiddenDailyCopyPerDay) {
  m_db.m_dLastDailyCopy = 0;  // long ago
  OpenNew();
  const std::string copy = Work() + "\\library0.idx";
  ASSERT_TRUE(WaitForHiddenCopy(copy));
  const double first = m_db.m_dLastDailyCopy;
  EXPECT_GT(first, 40000.0);
  // Removed so that a copy found at the end of the test can only be a new one.
  ASSERT_TRUE(DeleteWhenFree(copy));
  // Opening again the same day starts no copy.
  m_db.Close();
  ASSERT_TRUE(m_db.OpenIndex(Str(Work())));
  EXPECT_EQ(first, m_db.m_dLastDailyCopy);
  // A day later it copies again.
  m_db.m_dLastDailyCopy = first - 1.5;
  m_db.Close();
  ASSERT_TRUE(m_db.OpenIndex(Str(Work())));
  // The value was set to first - 1.5, which lies below this bound, so only a new time passes. With
  // first at 45000.5 it was set back to 44999.0, and the bound is 44999.5.
  EXPECT_GT(m_db.m_dLastDailyCopy, first - 1.0);
  EXPECT_TRUE(WaitForHiddenCopy(copy));
}

// An index with a damaged page of another table than the contents: the
// first reads pass, but the opening that is due to make the daily copy
// checks the whole file and refuses it; neither the index nor the last
// daily copy changes, and no copy is started.
TEST_F(ContentsDBTest, DamagedIndexIsRefusedBeforeItsDailyCopy) {
  m_db.m_dLastDailyCopy = 0;  // long ago
  OpenNew();
  const std::string copy = Work() + "\\library0.idx";
  // The copy has to be finished before its bytes are kept for comparison and the index is
  // overwritten.
  ASSERT_TRUE(WaitForHiddenCopy(copy));
  m_db.Close();
  const std::string lastCopy = ReadFile(copy);
  std::string bytes = ReadFile(IndexPath());
  ASSERT_GE(bytes.size(), 100u);
  // The page size: big-endian at offset 16 of the file's header.
  size_t page = ((size_t)(unsigned char)bytes[16] << 8) | (unsigned char)bytes[17];
  if (page == 1) page = 65536;
  // With at least four pages, the page two before the end is the third or a later one, so the file
  // header and the first page stay intact.
  ASSERT_GE(bytes.size(), 4 * page);
  // The page before the last (another table's) gets a page header no page
  // can have.
  memset(&bytes[bytes.size() - 2 * page], 0xFF, 16);
  WriteFile(IndexPath(), bytes);
  {
    // The opening's first reads do not reach the damage; the check does.
    CContentsDB probe;
    EXPECT_TRUE(probe.OpenDatabase(Str(IndexPath()), FALSE));
    EXPECT_TRUE(probe.TableExists("ContentsLibrary"));
    EXPECT_FALSE(probe.IsIndexSound());
    probe.Close();
  }
  // A day and a half back makes a copy due again, and with it the check of the whole file.
  const double dLast = m_db.m_dLastDailyCopy - 1.5;
  m_db.m_dLastDailyCopy = dLast;
  EXPECT_FALSE(m_db.OpenIndex(Str(Work())));
  // The date must stay as it was: if the refusal moved it forward, the next opening on that day
  // would not be due for a check.
  EXPECT_EQ(dLast, m_db.m_dLastDailyCopy);
  EXPECT_EQ(bytes, ReadFile(IndexPath()));
  EXPECT_EQ(lastCopy, ReadFile(copy));
}

// The older program's index: table "contents" in its base folder.
class OldIndexTest : public ContentsDBTest {
 protected:
  void SetUp() override {
    ContentsDBTest::SetUp();
    m_oldFolder = Work() + "\\old";
    ::CreateDirectoryA(m_oldFolder.c_str(), NULL);
    const std::string key = std::string("Software\\") + kCompany + "\\Wexly Library\\Folder";
    HKEY h = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
    ::RegSetValueExA(h, "BaseFolder", 0, REG_SZ, (const BYTE*)m_oldFolder.c_str(), (DWORD)m_oldFolder.size() + 1);
    ::RegCloseKey(h);
    // Confirms that the library reads the folder just written to the registry before the tests
    // rely on it.
    ASSERT_STREQ(m_oldFolder.c_str(), GetLegacyBaseFolder());
    // Only a path: the folder is not created here, so OpenIndex has to make it.
    m_newFolder = Work() + "\\new";
  }
  void MakeOldIndex() {
    CContentsDB old;
    CStringArray cols;
    CArray<long, long> types;
    const char* names[] = {"FILELOCATION", "FILEPATH", "VFILENAME", "TIME", "PRINTED", "BITMAP", "THUMBNAILTIME"};
    const long t[] = {adVarWChar, adVarWChar, adVarWChar, adDate, adBoolean, adLongVarBinary, adDate};
    for (int i = 0; i < 7; ++i) {
      cols.Add(names[i]);
      types.Add(t[i]);
    }
    const CString path = Str(m_oldFolder + "\\library.idx");
    ASSERT_TRUE(old.CreateDatabase(path, "contents", cols, types, NULL));
    old.Close();
    ASSERT_TRUE(old.OpenDatabase(path, FALSE));
    ASSERT_TRUE(old.SelectTable("contents", FALSE));
    // One row for each case: a name missing, an item in the deleted contents, a plain item with an
    // apostrophe, a shown name used twice, and a file the new index already holds under another
    // letter case.
    struct {
      const char* loc;
      const char* path;
      const char* name;
    } rows[] = {{"", "C:\\Labels\\Label.lbl", NULL},
                {"~DeletedContents", "C:\\Labels\\Gone.lbl", "Gone.lbl"},
                {"", "C:\\Labels\\Bob's.lbl", "Bob's.lbl"},
                {"", "C:\\Other\\Bob's.lbl", "Bob's.lbl"},  // same shown name: skipped
                {"", "c:\\labels\\EXISTING.lbl", "Whatever.lbl"}};
    for (const auto& r : rows) {
      ASSERT_TRUE(old.AddNew());
      VARIANT v = Bstr(r.loc);
      old.SetFieldValue(0, v);
      ::VariantClear(&v);
      v = Bstr(r.path);
      old.SetFieldValue(1, v);
      ::VariantClear(&v);
      // A null name leaves the column unset, so the copy has to derive the shown name from the
      // path.
      if (r.name) {
        v = Bstr(r.name);
        old.SetFieldValue(2, v);
        ::VariantClear(&v);
      }
      v.vt = VT_DATE;
      v.date = 40000.25;
      old.SetFieldValue(3, v);
      v.vt = VT_BOOL;
      v.boolVal = VARIANT_TRUE;
      old.SetFieldValue(4, v);
      ASSERT_TRUE(old.Update());
    }
    old.Close();
  }
  std::string m_oldFolder, m_newFolder;
};

TEST_F(OldIndexTest, CancelAsksAgainYesCopiesOnce) {
  MakeOldIndex();
  // Pre-existing row: the same file in another letter case.
  ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
  // Even this first opening asks about the older index; the list is then cleared so that the
  // counts below start from the Cancel answer.
  ASSERT_EQ(1u, m_boxes.size());
  m_boxes.clear();
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  AddRow(101, "C:\\Labels\\Existing.lbl", "Existing.lbl");
  m_db.Close();

  m_nAnswer = IDCANCEL;
  ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
  EXPECT_EQ(std::vector<UINT>{10307}, m_boxes);
  m_db.Close();
  m_nAnswer = IDYES;
  ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
  // One box from the Cancel answer and one from Yes: Cancel leaves the question open for the next
  // start.
  EXPECT_EQ(2u, m_boxes.size());
  m_db.Close();
  ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
  EXPECT_EQ(2u, m_boxes.size());  // never again

  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  // Existing.lbl was there; Label.lbl and the first Bob's.lbl are added. Gone.lbl, the second
  // Bob's.lbl and the other spelling of Existing.lbl are left out.
  EXPECT_EQ(3, m_db.GetRecordCount());
  ASSERT_TRUE(m_db.SelectFolderContents("Library"));
  ASSERT_EQ(2, m_db.GetRecordCount());
  ASSERT_TRUE(m_db.FindByShownName("Label.lbl"));  // name from the path
  EXPECT_STREQ("C:\\Labels\\Label.lbl", m_db.GetFieldString(CONTENTS_COL_FILEPATH));
  EXPECT_STREQ("Yes", m_db.GetFieldString(CONTENTS_COL_PRINTED));
  ASSERT_TRUE(m_db.FindByShownName("Bob's.lbl"));
  // The first of the two rows with this name is the one kept.
  EXPECT_STREQ("C:\\Labels\\Bob's.lbl", m_db.GetFieldString(CONTENTS_COL_FILEPATH));
}

// By default the older program's base folder is this library's own: its
// own index (just made, or written in another spelling of the folder) is
// never taken for an older one; an older index elsewhere still is.
TEST_F(OldIndexTest, TheLibrarysOwnIndexIsNoOlderOne) {
  // The plain path, one with a parent step and a trailing backslash, and one in other letter case.
  // The first pass makes the index; the later passes find it already there.
  const std::string spellings[] = {m_newFolder, m_newFolder + "\\..\\new\\", Work() + "\\NEW"};
  for (const std::string& legacy : spellings) {
    SCOPED_TRACE(legacy);
    const std::string key = std::string("Software\\") + kCompany + "\\Wexly Library\\Folder";
    HKEY h = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
    ::RegSetValueExA(h, "BaseFolder", 0, REG_SZ, (const BYTE*)legacy.c_str(), (DWORD)legacy.size() + 1);
    ::RegCloseKey(h);
    ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
    m_db.Close();
    EXPECT_TRUE(m_boxes.empty());
  }
  EXPECT_TRUE(IsSamePath(Str(m_newFolder + "\\library.idx"), Str(Work() + "\\NEW\\.\\LIBRARY.IDX")));
  EXPECT_FALSE(IsSamePath(Str(m_newFolder + "\\library.idx"), Str(m_oldFolder + "\\library.idx")));
}

TEST_F(OldIndexTest, NoAnswerNeverAsksAgain) {
  MakeOldIndex();
  m_nAnswer = IDNO;
  ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
  m_db.Close();
  ASSERT_TRUE(m_db.OpenIndex(Str(m_newFolder)));
  // One box for two openings: the No answer is remembered, and the row count below shows that
  // nothing was copied.
  EXPECT_EQ(std::vector<UINT>{10307}, m_boxes);
  ASSERT_TRUE(m_db.SelectTable("ContentsLibrary", FALSE));
  EXPECT_EQ(0, m_db.GetRecordCount());
}

}  // namespace
