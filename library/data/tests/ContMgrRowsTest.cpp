// Item rows of the contents document on a temporary index: adding and
// refreshing, renaming across folders, titles and storage keys of a
// printer's folders, the recycle bin, stale rows, deletes at close,
// counting, the backup export and time-stamped names.
#include <map>

#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/ContMgrDocFixture.h"

namespace {

// Converter answers of a printer whose templates take 20-byte titles and
// which keeps templates and CSV files under keys 1-99.
class CFakeLink : public CContMgrLink {
 public:
  // Succeeds for each w except 0 and counts the calls, so that a test can prove the converter was
  // started before titles and keys were worked out.
  BOOL InitConverter(WORD w) override {
    m_inits++;
    return w != 0;
  }
  // Only w == 2 has a limit here, 20 bytes; each other w gets 0. A title cut at another length,
  // such as the 15 bytes of the CSV title below, therefore does not come from this answer.
  int QueryConverterLimit(WORD w) override { return w == 2 ? 20 : 0; }
  int QueryConverterInfo(int what, int) override { return what == 5 ? m_perKind : 0; }
  // Goes by the last four characters, lower-cased first, so ".CSV" and ".csv" give the same kind.
  // An extension not named here, ".pd3" included, gives 0.
  WORD GetSourceKind(LPCTSTR path) override {
    CString ext = CString(path).Right(4);
    ext.MakeLower();
    return ext == ".csv" ? 0x0200 : ext == ".bmp" ? 0x0800 : ext == ".lbl" || ext == ".paf" ? 0x0100 : 0;
  }
  // Refuses the bitmap kind 0x0800, which is why a picture added with key -1 ends up with "-"
  // instead of a number.
  BOOL CanAssignKey(WORD kind) override { return kind == 0x0100 || kind == 0x0200; }
  int GetKeyCount(WORD) override { return 99; }
  // Pads to two digits: key 2 becomes "K02", the text the refusal message is searched for.
  CString GetKeyName(int key, WORD) override {
    CString s;
    s.Format("K%02d", key);
    return s;
  }
  CString GetSupportText(WORD) override { return "Level 2"; }
  // Ignores the folder and appends the prepared entries. The result is the size of the whole
  // array, so entries the caller had already put there would be counted too.
  int ListPd3InFolder(LPCTSTR, CArray<CONTMGR_PD3_ENTRY, const CONTMGR_PD3_ENTRY&>& entries) override {
    for (const auto& e : m_received) entries.Add(e);
    return (int)entries.GetSize();
  }
  // Must be filled before AddReceivedFiles is called, as the fake never looks at the disk.
  std::vector<CONTMGR_PD3_ENTRY> m_received;
  // 0 makes all kinds share one row of key numbers; 1 lets a template and a CSV file hold the same
  // number.
  int m_perKind = 0;
  int m_inits = 0;
};

// The link is a member of the fixture, so the pointer the document holds outlasts the test body,
// including a CloseDoc and a second Open.
class ContMgrRowsTest : public ContMgrDocTest {
 protected:
  // The link is attached only once OpenDoc has returned, and again for each document opened,
  // because a new document does not know the link of the one before.
  CContMgrDoc* Open() {
    CContMgrDoc* d = OpenDoc();
    d->SetLink(&m_link);
    return d;
  }
  // Works on the fixture's current document, so Open must have run. An empty name lists the file
  // under its own name. Key 0 stands for no key, and -1 asks for the first free one. With newRow
  // TRUE a row is added even if the file is already listed in another folder.
  BOOL Add(const std::string& path, const char* folder, const char* name = "", int key = 0, BOOL newRow = TRUE,
           const char* title = "") {
    CContMgrDoc::ITEM_DESC item;
    item.strFilePath = path.c_str();
    item.strFolderPath = folder;
    item.strShownName = name;
    item.strTitle = title;
    item.nKey = key;
    item.bNewRow = newRow;
    return m_doc->AddFileToIndex(item);
  }

  CFakeLink m_link;
};

TEST_F(ContMgrRowsTest, AddRefreshAndRenameAcrossFolders) {
  CContMgrDoc* d = Open();
  d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  d->AddChildFolder(d->GetUnclassifiedFolder(), "B");
  const std::string one = NewFile(m_contents, "one.lbl"), two = NewFile(m_contents, "two.lbl");
  // One file may have a row in several folders. "one.lbl" gets a row in A and one in B, while B
  // also shows two.lbl as "New.lbl", the name that blocks the first rename below.
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\A"));
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\B"));
  ASSERT_TRUE(Add(two, "~UnclassifiedFolder\\B", "New.lbl"));
  // Not a new row: the listed file's rows are refreshed, none added.
  CContMgrDoc::ITEM_DESC item;
  item.strFilePath = one.c_str();
  item.strFolderPath = "~UnclassifiedFolder\\A";
  item.strKeyword = "fresh";
  item.bNewRow = FALSE;
  ASSERT_TRUE(d->AddFileToIndex(item));
  // Each value reads title, key, keyword, file name, parted by bars. Here the title is empty and
  // "-" says that there is no key.
  EXPECT_EQ((std::map<std::string, std::string>{{"one.lbl", "|-|fresh|one.lbl"}}), Rows("~UnclassifiedFolder\\A"));
  // The refresh goes by file path and not by the folder in the request: A was named, yet the row
  // in B has the new keyword as well.
  EXPECT_EQ("|-|fresh|one.lbl", Rows("~UnclassifiedFolder\\B")["one.lbl"]);

  // B shows "New.lbl" for another file: neither row changes.
  EXPECT_FALSE(d->RenameItem("one.lbl", "New.lbl", "~UnclassifiedFolder\\A", one.c_str()));
  // "New.lbl" is free in A, the folder the call names. The clash lies in B, and since a rename
  // covers the file's rows in both folders, it has to be checked in both before either row is
  // written.
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\A").count("one.lbl"));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\B").count("one.lbl"));
  EXPECT_TRUE(d->RenameItem("one.lbl", "Renamed.lbl", "~UnclassifiedFolder\\A", one.c_str()));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\A").count("Renamed.lbl"));
  // "Renamed.lbl" is free in both folders, so the row in B follows although only A was named.
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\B").count("Renamed.lbl"));
  // A colon cannot stand in a Windows file name, so the new name is refused before any row changes
  // hands.
  EXPECT_FALSE(d->RenameItem("Renamed.lbl", "a:b", "~UnclassifiedFolder\\A", one.c_str()));

  // Files that cannot be listed.
  EXPECT_FALSE(Add(m_contents + "\\missing.lbl", "~UnclassifiedFolder\\A"));
  // The path exists but is a directory, so a bare check for existence would not be enough.
  EXPECT_FALSE(Add(m_contents, "~UnclassifiedFolder\\A"));
  // The refusal depends on the target folder: tests further down list .pd3 files in a printer's
  // own folders.
  EXPECT_FALSE(Add(NewFile(m_transfer, "data.pd3"), "~UnclassifiedFolder\\A"));
  // An unknown folder path is an error; the folder is not created on the way.
  EXPECT_FALSE(Add(one, "~UnclassifiedFolder\\Nowhere"));
}

TEST_F(ContMgrRowsTest, OnlyRowInRecycleBinCountsAsNotListed) {
  CContMgrDoc* d = Open();
  const std::string f = NewFile(m_contents, "f.lbl");
  ASSERT_TRUE(Add(f, "~DeletedContents"));
  // Asks for a refresh only. The one row the file has lies in the recycle bin and does not count,
  // so a library row is added and the bin keeps its own.
  ASSERT_TRUE(Add(f, "~UnclassifiedFolder", "", 0, FALSE));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder").size());
  EXPECT_EQ(1u, Rows("~DeletedContents").size());
}

TEST_F(ContMgrRowsTest, TitlesAndKeysOfPrinterFolders) {
  CContMgrDoc* d = Open();
  const char* config = "~ConfigFolder_WX-100";
  const std::string csv = NewFile(m_contents, "A very long address list.csv");
  const std::string paf = NewFile(m_contents, "A template with a long name.paf");
  const std::string bmp = NewFile(m_contents, "Picture.bmp");
  // The three files are added in this order on purpose: with one row of numbers for all kinds, the
  // CSV file takes key 1 and the template the next free key, 2.
  ASSERT_TRUE(Add(csv, config, "", -1));
  ASSERT_TRUE(Add(paf, config, "", -1));
  ASSERT_TRUE(Add(bmp, config, "", -1));  // pictures are not kept under keys
  auto rows = Rows(config);
  // The title is the name without its extension, cut to 15 bytes for the CSV file and to the
  // link's 20 for the template. The shown name is never cut.
  EXPECT_EQ("A very long add|1||A very long address list.csv", rows["A very long address list.csv"]);
  EXPECT_EQ("A template with a lo|2||A template with a long name.paf", rows["A template with a long name.paf"]);
  EXPECT_EQ("Picture|-||Picture.bmp", rows["Picture.bmp"]);
  EXPECT_GT(m_link.m_inits, 0);

  // Key 2 is the template's: taken for the CSV file unless keys are counted
  // per source kind.
  EXPECT_FALSE(d->SetStorageKey(2, "A very long address list.csv", config, 0x0200));
  // The refusal is told to the user in one message, made with the link's support text and the name
  // of the key in dispute.
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_NE(std::string::npos, m_texts[0].find("Level 2 K02")) << m_texts[0];
  // The title "A very long add" fills positions 0 to 14 and the bar is at 15, so position 16 holds
  // the key. It is still 1 after the refusal.
  EXPECT_EQ("1", Rows(config)["A very long address list.csv"].substr(16, 1));
  m_link.m_perKind = 1;
  EXPECT_TRUE(d->SetStorageKey(2, "A very long address list.csv", config, 0x0200));
  EXPECT_EQ("A very long add|2||A very long address list.csv", Rows(config)["A very long address list.csv"]);
  // Key 0 takes no place, so it is accepted even for a kind that cannot have keys, and no second
  // message appears.
  EXPECT_TRUE(d->SetStorageKey(0, "Picture.bmp", config, 0x0800));
  EXPECT_EQ(1u, m_boxes.size());
}

TEST_F(ContMgrRowsTest, MoveItemsBetweenFolders) {
  CContMgrDoc* d = Open();
  d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  const std::string f = NewFile(m_contents, "Label.lbl"), g = NewFile(m_contents, "Other.lbl");
  ASSERT_TRUE(Add(f, "~UnclassifiedFolder"));
  // Shows Other.lbl under the name "Label.lbl", so that the move below meets a taken name though
  // the two files differ.
  ASSERT_TRUE(Add(g, "~UnclassifiedFolder\\A", "Label.lbl"));
  // A variable and not a literal, because MoveItem writes the name the item finally got back into
  // it.
  CString name = "Label.lbl";
  ASSERT_TRUE(d->MoveItem(name, "~UnclassifiedFolder", "~UnclassifiedFolder\\A", FALSE, FALSE));
  EXPECT_EQ("Label[1].lbl", name);
  // The fourth argument decides between move and copy: with FALSE the source row goes, with TRUE,
  // as in the next call, it stays.
  EXPECT_TRUE(Rows("~UnclassifiedFolder").empty());
  // Copy into a printer's folder: a title for the printer, the source row stays.
  ASSERT_TRUE(d->MoveItem(name, "~UnclassifiedFolder\\A", "~ConfigFolder_WX-100", TRUE, FALSE));
  EXPECT_EQ(1u, Rows("~ConfigFolder_WX-100").count("Label[1].lbl"));
  // "Label.lbl" and "Label[1].lbl" are both still in A after the copy.
  EXPECT_EQ(2u, Rows("~UnclassifiedFolder\\A").size());
  name = "Nothing.lbl";
  EXPECT_FALSE(d->MoveItem(name, "~UnclassifiedFolder\\A", "~UnclassifiedFolder", FALSE, FALSE));
}

TEST_F(ContMgrRowsTest, EmptyRecycleBinAndStaleRows) {
  CContMgrDoc* d = Open();
  CFolderNode* old = d->AddChildFolder(d->GetUnclassifiedFolder(), "Old");
  const std::string a = NewFile(m_contents, "a.lbl"), b = NewFile(m_contents, "b.lbl");
  ASSERT_TRUE(Add(a, "~UnclassifiedFolder\\Old"));
  ASSERT_TRUE(Add(b, "~DeletedContents"));
  // Puts a.lbl into the bin inside its folder, whereas b.lbl has a row directly in the bin.
  // Emptying has to reach both.
  d->MoveFolderToRecycleBin(old);
  d->UpdateRecycleBinState();
  EXPECT_FALSE(d->IsRecycleBinEmpty());
  d->EmptyRecycleBin();
  // The state is not refreshed by hand this time, so EmptyRecycleBin has to bring it up to date
  // itself.
  EXPECT_TRUE(d->IsRecycleBinEmpty());
  EXPECT_EQ("", Children(d->GetDeletedFolder()));
  EXPECT_TRUE(Rows("~DeletedContents").empty());
  // Both files are only queued here; the files themselves are deleted when the document closes.
  EXPECT_EQ(2, (int)d->m_pendingDeletes.GetCount());
  EXPECT_EQ(0, d->m_undo.GetCount());

  // Stale rows: a gone file goes; so does a row whose folder id has no
  // path (FOLDERID is part of the key and never empty in this schema).
  const std::string c = NewFile(m_contents, "c.lbl"), gone = NewFile(m_contents, "gone.lbl");
  ASSERT_TRUE(Add(c, "~UnclassifiedFolder"));
  ASSERT_TRUE(Add(gone, "~UnclassifiedFolder"));
  // The row is written straight into the table, because AddFileToIndex refuses a folder that does
  // not exist.
  ASSERT_TRUE(d->m_db.SelectTable("ContentsLibrary", FALSE));
  ASSERT_TRUE(d->m_db.AddNew());
  VARIANT v;
  v.vt = VT_BSTR;
  // AllocSysString hands over a string that the test must free. VariantClear does so and leaves
  // the variant empty, which is why vt is set again before each further value.
  v.bstrVal = CString(c.c_str()).AllocSysString();
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_FILEPATH, v));
  ::VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = CString("NoFolder.lbl").AllocSysString();
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_VFILENAME, v));
  ::VariantClear(&v);
  v.vt = VT_I4;
  // No folder has this id, so the row can be reached through no folder path, even though its file
  // c.lbl exists.
  v.lVal = 999;
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_FOLDERID, v));
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_FALSE;
  ASSERT_TRUE(d->m_db.SetFieldValue(CONTENTS_COL_PRINTED, v));
  ASSERT_TRUE(d->m_db.Update());
  d->m_db.CloseRecordset();
  ::DeleteFileA(gone.c_str());
  d->PurgeStaleRows("ContentsLibrary");
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder").size());
  ASSERT_TRUE(d->m_db.SelectTable("ContentsLibrary", FALSE));
  // Rows looks into one folder and could not show a leftover row under id 999, so the whole table
  // is counted: of the three rows for c.lbl, gone.lbl and NoFolder.lbl, one remains.
  EXPECT_EQ(1, d->m_db.GetRecordCount());
  d->m_db.CloseRecordset();
}

TEST_F(ContMgrRowsTest, DeletesAtCloseStayInsideTheFoldersAndSpareReferencedFiles) {
  CContMgrDoc* d = Open();
  const std::string outside = NewFile(Work() + "\\elsewhere", "out.lbl");
  // The folder name merely begins with the contents path. Comparing prefixes without the closing
  // backslash would take near.lbl for a file inside it.
  const std::string lookalike = NewFile(m_contents + "2", "near.lbl");
  const std::string kept = NewFile(m_contents, "kept.lbl");
  const std::string inTransfer = NewFile(m_transfer, "job.csv");
  const std::string dropped = NewFile(m_contents, "dropped.lbl");
  for (const std::string* p : {&outside, &lookalike, &kept, &inTransfer, &dropped})
    ASSERT_TRUE(Add(*p, "~DeletedContents"));
  // A second row outside the bin protects kept.lbl and job.csv. Of the five files, only
  // dropped.lbl lies in the contents folder with no row left.
  ASSERT_TRUE(Add(kept, "~UnclassifiedFolder"));
  ASSERT_TRUE(Add(inTransfer, "~ConfigFolder_WX-100"));
  d->EmptyRecycleBin();
  // The working directory is noted because deleting at close must leave it as it was for the rest
  // of the process.
  char cwd[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, cwd);
  // The queued files are dealt with here, so the checks on the disk make sense only after this
  // call.
  CloseDoc();
  char after[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(cwd, after);
  EXPECT_TRUE(FileExists(outside.c_str()));
  EXPECT_TRUE(FileExists(lookalike.c_str()));
  EXPECT_TRUE(FileExists(kept.c_str()));
  EXPECT_TRUE(FileExists(inTransfer.c_str()));
  EXPECT_FALSE(FileExists(dropped.c_str()));

  // With "DeleteFiles" 0 nothing is deleted.
  AfxGetApp()->WriteProfileInt("Folder", "DeleteFiles", 0);
  // The index outlives the document: the library row of kept.lbl from the first session is found
  // again and deleted below.
  d = Open();
  ASSERT_TRUE(Add(kept, "~DeletedContents", "k2.lbl"));
  d->EmptyRecycleBin();
  ASSERT_TRUE(d->DeleteItem("kept.lbl", "~UnclassifiedFolder", TRUE));
  CloseDoc();
  EXPECT_TRUE(FileExists(kept.c_str()));
}

TEST_F(ContMgrRowsTest, CountFolderFiles) {
  CContMgrDoc* d = Open();
  CFolderNode* a = d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  CFolderNode* a1 = d->AddChildFolder(a, "A1");
  d->AddChildFolder(a, "A2");
  const std::string lbl = NewFile(m_contents, "x.lbl"), csv = NewFile(m_contents, "y.CSV");
  const std::string binned = NewFile(m_contents, "z.paf");
  ASSERT_TRUE(Add(lbl, "~UnclassifiedFolder\\A"));
  ASSERT_TRUE(Add(lbl, "~UnclassifiedFolder\\A\\A1"));
  ASSERT_TRUE(Add(lbl, "~UnclassifiedFolder"));
  ASSERT_TRUE(Add(csv, "~UnclassifiedFolder\\A\\A1"));
  ASSERT_TRUE(Add(binned, "~DeletedContents"));
  // The filters count files and not rows: x.lbl has three library rows and counts once. z.paf is
  // in the recycle bin and adds nothing.
  EXPECT_EQ(1, d->CountFolderFiles(d->GetLabelFilter(), FALSE));
  // "y.CSV" is found although its extension is in capitals.
  EXPECT_EQ(1, d->CountFolderFiles(d->GetCsvFilter(), FALSE));
  EXPECT_EQ(0, d->CountFolderFiles(d->GetPictureFilter(), FALSE));
  EXPECT_EQ(1, d->CountFolderFiles(a, FALSE));
  // A folder counts rows, so x.lbl counts twice here: one row in A plus two in A1 make 3.
  EXPECT_EQ(3, d->CountFolderFiles(a, TRUE));
  EXPECT_EQ(2, d->CountFolderFiles(a1, TRUE));
  // The root gives 0 even when sub-folders are asked for, although there are rows below it.
  EXPECT_EQ(0, d->CountFolderFiles(d->GetLibraryRoot(), TRUE));
  // The find folder has no rows of its own. Its count is the length of this list, whatever the
  // entries' values are.
  d->m_findResults.AddTail(5);
  EXPECT_EQ(1, d->CountFolderFiles(d->GetFindFolder(), FALSE));
}

TEST_F(ContMgrRowsTest, BackupExportWritesAncestorsFirst) {
  CContMgrDoc* d = Open();
  CFolderNode* shop = d->AddChildFolder(d->GetUnclassifiedFolder(), "Shop");
  CFolderNode* y2006 = d->AddChildFolder(shop, "2006");
  d->AddChildFolder(y2006, "Q1");
  d->AddChildFolder(d->GetUnclassifiedFolder(), "Misc");
  const std::string backup = Work() + "\\backup";
  ::CreateDirectoryA(backup.c_str(), NULL);
  {
    // The backup index needs both folder tables before the export can write to it. This connection
    // is closed before the document opens the same index.
    CContentsDB db;
    ASSERT_TRUE(db.OpenIndex(backup.c_str()));
    ASSERT_TRUE(db.CreateFolderLibraryTable());
    ASSERT_TRUE(db.CreateFolderTransferTable());
    db.Close();
  }
  ASSERT_TRUE(d->m_folderDb.OpenIndex(backup.c_str()));
  d->ExportFolder(y2006);
  // The mark 65536 goes into the exported row only; the live folder's attribute stays 0.
  EXPECT_EQ(0, y2006->m_nAttribute);
  // Three rows are written but two folders are recorded as exported.
  EXPECT_EQ(2, (int)d->m_exportedFolders.GetCount());
  ASSERT_TRUE(d->m_folderDb.SelectTable("FolderLibrary", FALSE));
  std::string rows;
  // Reads the rows in table order, so the string proves the order as well as the content: a parent
  // stands before its children, and the sibling "Misc" is absent.
  for (d->m_folderDb.MoveFirst(); !d->m_folderDb.IsEOF(); d->m_folderDb.MoveNext()) {
    CContentsVar attr;
    d->m_folderDb.GetFieldValue(1, &attr.v);
    rows += std::string(d->m_folderDb.GetFieldString(0)) + "=" + std::to_string(attr.v.lVal) + ";";
  }
  EXPECT_EQ("~UnclassifiedFolder\\Shop=0;~UnclassifiedFolder\\Shop\\2006=65536;~UnclassifiedFolder\\Shop\\2006\\Q1=0;",
            rows);

  // Restoring it: two of its folders exist, one question is asked; Cancel
  // abandons the restore.
  d->m_folderDb.MoveFirst();
  m_nAnswer = IDCANCEL;
  // TRUE means that the restore is to be given up, not that it may go on.
  EXPECT_TRUE(d->ConfirmRestoreOverwrite());
  EXPECT_EQ(1u, m_boxes.size());
  EXPECT_NE(std::string::npos, m_texts[0].find(" Shop ")) << m_texts[0];
  d->m_folderDb.Close();

  // Merged into a library without these folders: new ids, the marked folder
  // remembered; a row whose id no table can hold is skipped with its
  // sub-folders.
  WriteFolderRows("FolderLibrary",
                  {{"~UnclassifiedFolder\\Shop\\Bad", 0, 0, 700000},
                   {"~UnclassifiedFolder\\Shop\\Bad\\Inner", 0, 0, 120},
                   {"~UnclassifiedFolder\\Shop\\Good", 0, 0, 121}},
                  backup);
  // Clears the way for a merge into a library without "Shop". The checks after this look folders
  // up by path, as shop and y2006 no longer stand for folders of the tree.
  d->DeleteFolder(shop);
  m_nAnswer = IDOK;
  ASSERT_TRUE(d->RestoreFolderTrees((backup + "\\library.idx").c_str()));
  EXPECT_EQ("~UnclassifiedFolder\\Shop\\2006", std::string(d->GetRestoreMarkedPath()));
  EXPECT_EQ("~UnclassifiedFolder\\Shop", std::string(d->GetRestoreFirstPath()));
  CFolderNode* restored = d->FindFolderByPath("~UnclassifiedFolder\\Shop\\2006\\Q1");
  ASSERT_NE(nullptr, restored);
  // Q1 had id 102 in the backup. The map leads from that old id to the one it was given now.
  EXPECT_EQ(restored->m_nFolderId, d->GetRestoredFolderId(102));
  EXPECT_EQ(0, d->GetRestoredFolderId(700000));
  // 120 would be a usable id, but the parent with id 700000 was not made, so "Inner" has no place
  // to go and its id maps to 0.
  EXPECT_EQ(0, d->GetRestoredFolderId(120));
  // "Good" comes after the skipped rows and is still restored, so one bad row does not end the
  // merge.
  EXPECT_EQ("2006|Good", Children(d->FindFolderByPath("~UnclassifiedFolder\\Shop")));
}

TEST_F(ContMgrRowsTest, TimeFileNamesTwiceInOneSecond) {
  const CString folder = Work().c_str();
  const CString first = CContMgrDoc::MakeTimeFileName(folder, "pld");
  // The file has to exist, since the second call notices the clash by finding the name taken.
  WriteFile((LPCTSTR)first, "1");
  CString second = CContMgrDoc::MakeTimeFileName(folder, "pld");
  // Cuts off the four characters of ".pld" to compare the time parts. If the clock moved on
  // between the calls, the names differ by themselves and prove nothing.
  if (second.Left(first.GetLength() - 4) != first.Left(first.GetLength() - 4)) {
    // The second changed between the calls: try once more.
    const CString again = CContMgrDoc::MakeTimeFileName(folder, "pld");
    WriteFile((LPCTSTR)again, "1");
    const CString first2 = again;
    second = CContMgrDoc::MakeTimeFileName(folder, "pld");
    // A name already taken gets a "0" between the time and the extension.
    EXPECT_EQ(first2.Left(first2.GetLength() - 4) + "0.pld", second);
  } else {
    EXPECT_EQ(first.Left(first.GetLength() - 4) + "0.pld", second);
  }
  EXPECT_EQ(-1, CString(FindFileNamePart(second)).FindOneOf(":/\\"));
}

TEST_F(ContMgrRowsTest, ReceivedAndNewFilesAndRestoredNames) {
  CContMgrDoc* d = Open();
  const std::string dir = Work() + "\\received";
  NewFile(dir, "a.pd3");
  NewFile(dir, "b.pd3");
  m_link.m_received = {{"a.pd3", "Title A", 7}, {"b.pd3", "", 0}};
  ASSERT_TRUE(d->AddReceivedFiles(dir.c_str(), "~BackupFolder_WX-100"));
  auto rows = Rows("~BackupFolder_WX-100");
  EXPECT_EQ("Title A|7||a.pd3", rows["a.pd3"]);
  // Without a title in the entry, the file name without its extension is used, and key 0 shows as
  // "-".
  EXPECT_EQ("b|-||b.pd3", rows["b.pd3"]);

  // A new file of the program: its title is its name without extensions,
  // a free key is taken; a second call lists it once.
  const std::string list = NewFile(m_transfer, "Messages.v2.csv");
  ASSERT_TRUE(d->AddNewFile(list.c_str(), "~ConfigFolder_WX-100"));
  ASSERT_TRUE(d->AddNewFile(list.c_str(), "~ConfigFolder_WX-100"));
  rows = Rows("~ConfigFolder_WX-100");
  ASSERT_EQ(1u, rows.size());
  // The title ends at the first dot, not the last: "Messages.v2.csv" gives "Messages". Key 1 is
  // the first free key in the empty folder.
  EXPECT_EQ("Messages|1||Messages.v2.csv", rows["Messages.v2.csv"]);

  // An item leaving the recycle bin gets back the shown name the file has
  // in the library.
  const std::string f = NewFile(m_contents, "f.lbl");
  ASSERT_TRUE(Add(f, "~UnclassifiedFolder", "Original.lbl"));
  ASSERT_TRUE(Add(f, "~DeletedContents", "Other.lbl"));
  EXPECT_TRUE(d->RestoreFromRecycleBin(f.c_str(), "~DeletedContents", "Other.lbl"));
  // The call only puts the name right. The row is still in the bin afterwards, so moving it out is
  // a separate step.
  EXPECT_EQ(1u, Rows("~DeletedContents").count("Original.lbl"));
  EXPECT_FALSE(d->RestoreFromRecycleBin(f.c_str(), "Nowhere", "Other.lbl"));
}

}  // namespace
