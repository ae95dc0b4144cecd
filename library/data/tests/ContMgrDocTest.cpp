// The contents document's folder model: kinds, lookups, names, settings,
// the folder trees built from the folder tables, new, renamed and moved
// folders, and a library closed and opened again.
#include <cmath>

#include "library/data/tests/ContMgrDocFixture.h"

namespace {

// Checks the document's folder model through its public calls, on the profile folders and two
// printers the fixture prepares. Tests either write folder rows into the index before OpenDoc,
// because opening is what turns rows into trees, or grow the trees with AddChildFolder on an open
// document. Results are read as text from Children and Tree, which lets a tree be compared with
// itself after the document was closed and a new one opened; node pointers do not outlive their
// document, so they are looked up again. Message boxes raised on the way are counted in m_boxes.
TEST_F(ContMgrDocTest, FolderKindsLookupsAndWritableFolders) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  // The rows hold the low 16 bits of the printer's model code: WX-200 is 0x14931, stored as
  // 0x4931.
  WriteFolderRows("FolderTransfer", {{"~ConfigFolder_WX-100\\Jobs", 2, 0x4930, 101},
                                     {"~BackupFolder_WX-200\\Old", 3, 0x4931, 102},
                                     {"~BackupFolder_WX-200\\Old\\Deeper", 3, 0x4931, 103}});
  CContMgrDoc* d = OpenDoc();
  const struct {
    const char* path;
    int kind;  // -1: no folder
    int writable;
  } cases[] = {
      {"Library", 0, 0},
      {"Library\\~UnclassifiedFolder", 1, 1},
      {"~UnclassifiedFolder\\~UnclassifiedFolder", 1, 1},
      {"~UnclassifiedFolder", 1, 1},
      {"~UnclassifiedFolder\\Shop", 1, 1},
      {"~UnclassifiedFolder\\shop", -1, 0},  // letter case counts
      {"~UnclassifiedFolder\\~CsvFolder", -1, 0},
      {"~FilterFolder", 2, 0},
      {"~FilterFolder\\~CsvFolder", 2, 0},  // the filter root, never a filter node
      {"~DeletedContents", 3, 0},
      {"~FindFolder", 4, 0},
      {"Transfer Manager", 5, 0},
      {"~PcFolder_WX-100", 6, 0},
      {"~ConfigFolder_WX-100", 7, 1},
      {"~ConfigFolder_WX-100\\Jobs", 7, 1},
      {"~configfolder_WX-100", -1, 0},
      {"~BackupFolder_WX-200", 8, 0},
      {"~BackupFolder_WX-200\\Old\\Deeper", 8, 1},
      {"PrtFolder", 9, 0},
      {"Nowhere", -1, 0},
  };
  for (const auto& c : cases) {
    CFolderNode* n = d->FindFolderByPath(c.path);
    // A negative kind means the lookup must return null, so there is no node to ask for its kind.
    if (c.kind < 0) {
      EXPECT_EQ(nullptr, n) << c.path;
      continue;
    }
    ASSERT_NE(nullptr, n) << c.path;
    EXPECT_EQ(c.kind, d->GetFolderKind(n)) << c.path;
    EXPECT_EQ(c.writable, d->IsWritableFolder(n)) << c.path;
  }
  EXPECT_EQ(d->GetFilterRoot(), d->FindFolderByPath("~FilterFolder\\~CsvFolder"));
  EXPECT_EQ(2, d->GetFolderKind(d->GetCsvFilter()));
  // A folder reports the 16-bit printer id, while the id of the config root below is 10000 plus
  // the full model code: 10000 + 84273 = 94273.
  EXPECT_EQ(0x4931, d->GetFolderPrinterId(d->FindFolderByPath("~BackupFolder_WX-200\\Old")));
  EXPECT_EQ(10000 + 0x14931, d->FindConfigFolder("~ConfigFolder_WX-200")->m_nFolderId);
  // The 7 is the kind that config folders have in the table above.
  EXPECT_EQ("WX-200", CFolderNode::GetPrinterPart(d->FindConfigFolder("~ConfigFolder_WX-200"), 7));
  EXPECT_EQ(1, d->IsTransferFolder(d->FindPcFolder("~PcFolder_WX-200")));
  EXPECT_EQ(0, d->IsTransferFolder(d->GetDeletedFolder()));
  // The path is rebuilt from the id alone, through both levels below the backup root.
  EXPECT_EQ("~BackupFolder_WX-200\\Old\\Deeper", d->LookupFolderPath(103));
}

TEST_F(ContMgrDocTest, WithoutPrintersNoPrinterKinds) {
  CContMgrDoc* d = NewDoc();
  // Replaces the two printers set by NewDoc; this has to come before OpenLibrary, which makes the
  // printer folders.
  d->SetTransferPrinters(NULL, 0);
  d->OpenLibrary();
  ASSERT_TRUE(d->IsLibraryOpen());
  EXPECT_EQ(0, d->GetPrinterSlotCount());
  EXPECT_EQ(nullptr, d->FindFolderByPath("~PcFolder_WX-100"));
  EXPECT_FALSE(d->IsPcFolder(d->GetPrinterFolder()));
  // The common printer folder exists and keeps its kind even with no printers below it.
  EXPECT_EQ(9, d->GetFolderKind(d->GetPrinterFolder()));
}

TEST_F(ContMgrDocTest, IndexThatCannotBeOpenedLeavesTheLibraryClosed) {
  const std::string blocker = Work() + "\\file";
  WriteFile(blocker, "x");
  // The base folder is placed below a plain file, so it cannot be created and the index cannot be
  // opened. The profile must be changed before NewDoc makes the document.
  AfxGetApp()->WriteProfileString("Folder", "BaseFolder", (blocker + "\\base").c_str());
  struct CEmbedded : CContMgrLink {
    BOOL IsEmbedded() override { return m_embedded; }
    BOOL m_embedded = FALSE;
  } link;
  CContMgrDoc* d = NewDoc();
  d->SetLink(&link);
  d->OpenLibrary();
  EXPECT_FALSE(d->IsLibraryOpen());
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_EQ((UINT)3011, m_boxes[0]);
  // An embedded document fails silently: the library stays closed again, but the box count remains
  // 1.
  link.m_embedded = TRUE;
  d->OpenLibrary();
  EXPECT_FALSE(d->IsLibraryOpen());
  EXPECT_EQ(1u, m_boxes.size());
  // The link is a local object and the document lives until TearDown, so it is detached before the
  // link goes out of scope.
  d->SetLink(NULL);
}

TEST_F(ContMgrDocTest, MorePrintersThanSlotsGetNoFolders) {
  CContMgrDoc* d = NewDoc();
  std::vector<CONTMGR_PRINTER> printers(300);
  for (int i = 0; i < 300; i++) {
    printers[i].strDriverName.Format("P%d", i);
    printers[i].dwModelCode = 0x1000 + i;
  }
  d->SetTransferPrinters(printers.data(), 300);
  d->OpenLibrary();
  // Slots are numbered from 0, so P0 to P255 get folders and P256 is the first printer without
  // them.
  EXPECT_EQ(256, d->GetPrinterSlotCount());
  EXPECT_NE(nullptr, d->FindFolderByPath("~ConfigFolder_P255"));
  EXPECT_EQ(nullptr, d->FindFolderByPath("~ConfigFolder_P256"));
}

TEST_F(ContMgrDocTest, NameRules) {
  // The two rules differ both ways: folder names refuse "_" and "%" but take ":" and "/", item
  // names the reverse. Both refuse an empty name, backslash, quote, line feed, "?" and "|".
  const struct {
    const char* name;
    BOOL folder, item;
  } cases[] = {
      {"Shop 2006", TRUE, TRUE}, {"", FALSE, FALSE},   {"a_b", FALSE, TRUE},   {"50%", FALSE, TRUE},
      {"a:b", TRUE, FALSE},      {"a/b", TRUE, FALSE}, {"a\\b", FALSE, FALSE}, {"a\"b", FALSE, FALSE},
      {"a\nb", FALSE, FALSE},    {"a,b", TRUE, TRUE},  {"a?b", FALSE, FALSE},  {"a|b", FALSE, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.folder, CContMgrDoc::IsValidFolderName(c.name)) << c.name;
    EXPECT_EQ(c.item, CContMgrDoc::IsValidItemName(c.name)) << c.name;
  }
  // Stripping drops "_" and "%" but keeps the parentheses, so the number of a numbered name
  // survives.
  EXPECT_EQ("Shop(1)", CContMgrDoc::StripFolderName("Sh_op%(1)"));
}

TEST_F(ContMgrDocTest, SettingsDefaultsAndBackupTime) {
  CWinApp* pApp = AfxGetApp();
  // Written before NewDoc because the constructor reads the settings; the checks below run without
  // the library being opened.
  pApp->WriteProfileString("AutoBackup", "BackupTime", "40000.5");
  NewDoc();
  EXPECT_DOUBLE_EQ(40000.5, m_doc->m_db.m_dLastDailyCopy);
  // These four values are the defaults used when the profile has no entry for them.
  EXPECT_EQ(50, m_doc->m_nRecyclePer);
  EXPECT_EQ(1, m_doc->m_bDeleteFiles);
  EXPECT_EQ(10, m_doc->m_nRecycleDay);
  EXPECT_EQ(100, m_doc->m_nRecycleSize);
  // The contents and transfer folders are made at construction.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_contents.c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_transfer.c_str()));
  EXPECT_TRUE(m_doc->SetTransferFolder("C:\\Elsewhere"));
  EXPECT_EQ("C:\\Elsewhere", CContMgrDoc::GetTransferFolder());
  EXPECT_EQ("C:\\Elsewhere", m_doc->GetTransferFolderPath());
  m_doc->m_nRecyclePer = 70;
  m_doc.reset();  // the destructor writes the settings
  EXPECT_EQ("40000.5", CString(pApp->GetProfileString("AutoBackup", "BackupTime", "")));
  EXPECT_EQ(70, (int)pApp->GetProfileInt("Recycle", "RecyclePer", 0));

  const struct {
    const char* text;
    // The leading decimal number counts and the rest is ignored: "12.25xyz" gives 12.25, "0x10"
    // stops after the 0, and text without a number gives 0.
    double value;
  } texts[] = {{"12.25xyz", 12.25}, {"abc", 0}, {"1e3", 1000}, {"-2.5", -2.5}, {"0x10", 0}};
  for (const auto& t : texts) EXPECT_DOUBLE_EQ(t.value, CContMgrDoc::ParseBackupTime(t.text)) << t.text;
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  double now = 0;
  ::SystemTimeToVariantTime(&st, &now);
  // Empty text stands for the present local time. The tolerance of 1/1440 day is one minute, which
  // covers the time between the two clock readings.
  EXPECT_NEAR(now, CContMgrDoc::ParseBackupTime(""), 1.0 / 1440);
  // Ten significant digits are kept, so 45123.123456789 becomes 45123.12346, a step of 0.00001 day
  // or just under a second. Larger values change to exponent form.
  EXPECT_EQ("45123.12346", CContMgrDoc::FormatBackupTime(45123.123456789));
  EXPECT_EQ("1.234567891e+15", CContMgrDoc::FormatBackupTime(1234567891234567.0));
}

TEST_F(ContMgrDocTest, TreesFromRowsClosedAndReopenedIdentically) {
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100},
                                    {"~UnclassifiedFolder\\Shop\\2006", 0, 0, 101},
                                    {"~DeletedContents\\Gone", 1, 0, 104},  // another tree: skipped
                                    {"~UnclassifiedFolder\\Misc", 0, 0, 102},
                                    {"~UnclassifiedFolder\\Big", 0, 0, 700000},  // id outside the table
                                    {"~UnclassifiedFolder\\Big\\Inner", 0, 0, 105},
                                    {"~UnclassifiedFolder\\Last", 0, 0, 106}});
  WriteFolderRows("FolderTransfer",
                  {{"~ConfigFolder_WX-100\\Jobs", 2, 0x4930, 110}, {"~BackupFolder_WX-100\\Saved", 3, 0x4930, 111}});
  CContMgrDoc* d = OpenDoc();
  // Children keep the order of the rows, not that of the alphabet. Big is dropped for its id and
  // Inner because its parent is missing, yet Last after them is still loaded.
  EXPECT_EQ("Shop|Misc|Last", Children(d->GetUnclassifiedFolder()));
  EXPECT_EQ("2006", Children(d->FindFolderByPath("~UnclassifiedFolder\\Shop")));
  EXPECT_EQ("Gone", Children(d->GetDeletedFolder()));
  // A skipped row must not reserve its id, or the id would be lost to new folders.
  EXPECT_FALSE(d->IsFolderIdUsed(105));
  const std::string library = Tree(d->GetUnclassifiedFolder());
  const std::string deleted = Tree(d->GetDeletedFolder());
  const std::string config = Tree(d->FindConfigFolder("~ConfigFolder_WX-100"));
  const std::string backup = Tree(d->FindBackupFolderByName("~BackupFolder_WX-100"));
  // Tree writes path=id/attribute/printer id, and 0x4930 is 18736 in decimal.
  EXPECT_EQ("~ConfigFolder_WX-100\\Jobs=110/2/18736;", config);

  // A second build of the library tree loads the user folders once.
  ASSERT_TRUE(d->BuildLibraryTree());
  EXPECT_EQ(library, Tree(d->GetUnclassifiedFolder()));

  CloseDoc();
  d = OpenDoc();
  // The strings were taken from the first document, so equality covers names, order, ids,
  // attributes and printer ids after a full write and read.
  EXPECT_EQ(library, Tree(d->GetUnclassifiedFolder()));
  EXPECT_EQ(deleted, Tree(d->GetDeletedFolder()));
  EXPECT_EQ(config, Tree(d->FindConfigFolder("~ConfigFolder_WX-100")));
  EXPECT_EQ(backup, Tree(d->FindBackupFolderByName("~BackupFolder_WX-100")));
}

TEST_F(ContMgrDocTest, RowOfAnotherLevelEndsTheTree) {
  // "~UnclassifiedFolder" as a whole path shares the first component but
  // belongs to no folder below it: the loading of the tree ends there.
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\A", 0, 0, 100},
                                    {"~UnclassifiedFolder", 0, 0, 101},
                                    {"~UnclassifiedFolder\\B", 0, 0, 102}});
  CContMgrDoc* d = OpenDoc();
  // B comes after the stray row and is not loaded, unlike the previous test, where unusable rows
  // were passed over one at a time.
  EXPECT_EQ("A", Children(d->GetUnclassifiedFolder()));
}

TEST_F(ContMgrDocTest, RenameFolders) {
  CContMgrDoc* d = OpenDoc();
  CFolderNode* shop = d->AddChildFolder(d->GetUnclassifiedFolder(), "Shop");
  CFolderNode* other = d->AddChildFolder(d->GetUnclassifiedFolder(), "Other");
  CFolderNode* sub = d->AddChildFolder(other, "2006");
  CFolderNode* subsub = d->AddChildFolder(sub, "Q1");
  ASSERT_TRUE(shop && other && sub && subsub);
  // Ids are handed out upwards from 100 in order of creation, whatever the depth: Shop 100, Other
  // 101, 2006 102, Q1 103.
  EXPECT_EQ(100, shop->m_nFolderId);
  EXPECT_EQ(103, subsub->m_nFolderId);

  // Renaming compares siblings without regard to case, so "SHOP" clashes with "Shop". With the
  // third argument FALSE a clash brings up message 3014 and leaves the name alone.
  EXPECT_FALSE(d->RenameFolder(other, "SHOP", FALSE, TRUE));
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_EQ((UINT)3014, m_boxes[0]);
  EXPECT_EQ("Other", other->m_strName);

  // With the third argument TRUE the clash is settled by adding a number instead.
  EXPECT_TRUE(d->RenameFolder(other, "SHOP", TRUE, TRUE));
  EXPECT_EQ("SHOP(1)", other->m_strName);
  // Folders below the renamed one keep their ids and nodes, while their paths follow the new name.
  EXPECT_EQ("~UnclassifiedFolder\\SHOP(1)\\2006\\Q1", d->LookupFolderPath(subsub->m_nFolderId));
  EXPECT_EQ(subsub, d->FindFolderById(subsub->m_nFolderId));
  // Forbidden characters are stripped from the numbered name.
  EXPECT_TRUE(d->RenameFolder(sub, "a_b", TRUE, FALSE));
  EXPECT_EQ("ab(1)", sub->m_strName);
  // The fourth argument decides whether the rename can be undone. The refused rename recorded
  // nothing and the one of sub passed FALSE, which leaves one entry.
  EXPECT_EQ(1, d->m_undo.GetCount());

  d->Undo();
  EXPECT_EQ("Other", other->m_strName);
  // Undo restores the name of Other and leaves the unrecorded rename of its child in place.
  EXPECT_EQ("~UnclassifiedFolder\\Other\\ab(1)\\Q1", d->LookupFolderPath(subsub->m_nFolderId));
}

TEST_F(ContMgrDocTest, MoveFolders) {
  CContMgrDoc* d = OpenDoc();
  CFolderNode* u = d->GetUnclassifiedFolder();
  CFolderNode* a = d->AddChildFolder(u, "A");
  CFolderNode* b = d->AddChildFolder(u, "B");
  CFolderNode* bShop = d->AddChildFolder(b, "Shop");
  CFolderNode* aShop = d->AddChildFolder(a, "Shop");
  CFolderNode* aSub = d->AddChildFolder(aShop, "Sub");
  CFolderNode* c = d->AddChildFolder(u, "shop");

  // Each refused move would either make a folder its own ancestor or change nothing.
  EXPECT_FALSE(d->MoveFolder(a, aSub, 1));  // into its own sub-folder
  EXPECT_FALSE(d->MoveFolder(a, a, 1));
  EXPECT_FALSE(d->MoveFolder(aShop, a, 1));  // already there
  EXPECT_EQ(u, a->m_pParent);

  EXPECT_TRUE(d->MoveFolder(aShop, b, 1));
  // The moved folder goes to the end of the list and is the one that gets the number; the folder
  // already there keeps its name.
  EXPECT_EQ("Shop|Shop(1)", Children(b));
  EXPECT_EQ("~UnclassifiedFolder\\B\\Shop(1)\\Sub", d->LookupFolderPath(aSub->m_nFolderId));
  // Unlike renaming, moving compares names with regard to case. The last argument 0 keeps this
  // move out of the undo list.
  EXPECT_TRUE(d->MoveFolder(c, b, 0));  // differs in case only: no clash
  EXPECT_EQ("Shop|Shop(1)|shop", Children(b));
  EXPECT_EQ(bShop, d->FindFolderByPath("~UnclassifiedFolder\\B\\Shop"));

  d->MoveFolderToRecycleBin(b);
  // Recycling a folder changes the kind of its whole subtree: aSub lies two levels below b and is
  // reported as deleted too.
  EXPECT_EQ(3, d->GetFolderKind(aSub));
  EXPECT_EQ(1, d->IsDeletedFolderId(aSub->m_nFolderId));
  // The two entries are the move of aShop and the recycling of b. Undo takes the newest first, so
  // the recycling is reversed before the move.
  EXPECT_EQ(2, d->m_undo.GetCount());
  d->Undo();  // back out of the recycle bin
  EXPECT_EQ(u, b->m_pParent);
  d->Undo();  // the first move
  EXPECT_EQ(a, aShop->m_pParent);
  // Undo moves the folder back; the name it got at the move stays.
  EXPECT_EQ("Shop(1)", aShop->m_strName);
}

TEST_F(ContMgrDocTest, FolderIdsRunOut) {
  CContMgrDoc* d = OpenDoc();
  // Marks 100 to 1026 as used, leaving 1027 as the last id a new folder can get.
  for (int id = 100; id < 1027; id++) ASSERT_TRUE(d->MarkFolderIdUsed(id));
  CFolderNode* last = d->AddChildFolder(d->GetUnclassifiedFolder(), "Last");
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(1027, last->m_nFolderId);
  // With no id left the call returns null, and the child list checked next shows that no half-made
  // folder stays in the tree.
  EXPECT_EQ(nullptr, d->AddChildFolder(d->GetUnclassifiedFolder(), "One too many"));
  EXPECT_EQ("Last", Children(d->GetUnclassifiedFolder()));
  // Ids outside the table are refused, both above its range and below zero.
  EXPECT_FALSE(d->MarkFolderIdUsed(665350));
  EXPECT_FALSE(d->MarkFolderIdUsed(-1));
  EXPECT_FALSE(d->IsFolderIdUsed(1028));
}

TEST_F(ContMgrDocTest, LibraryMadeThroughTheDocumentReadsBack) {
  CContMgrDoc* d = OpenDoc();
  CFolderNode* shop = d->AddChildFolder(d->GetUnclassifiedFolder(), "Shop");
  d->AddChildFolder(shop, "2006");
  d->AddChildFolder(d->GetUnclassifiedFolder(), "Misc");
  CFolderNode* gone = d->AddChildFolder(d->GetUnclassifiedFolder(), "Gone");
  d->MoveFolderToRecycleBin(gone);
  d->AddChildFolder(d->FindConfigFolder("~ConfigFolder_WX-200"), "Jobs");
  d->AddChildFolder(d->FindBackupFolderByName("~BackupFolder_WX-100"), "Saved");
  const std::string file = m_contents + "\\Item.lbl";
  WriteFile(file, "label bytes");
  CContMgrDoc::ITEM_DESC item;
  item.strFilePath = file.c_str();
  item.strFolderPath = "~UnclassifiedFolder\\Shop\\2006";
  item.strKeyword = "kw";
  item.date = 40000.25;
  ASSERT_TRUE(d->AddFileToIndex(item));
  const std::string csv = m_contents + "\\Addresses.csv";
  WriteFile(csv, "a,b\n");
  item.strFilePath = csv.c_str();
  item.strFolderPath = "~ConfigFolder_WX-200\\Jobs";
  // The descriptor is used again for the second file, so the keyword of the first has to be
  // cleared; the date is carried over.
  item.strKeyword = "";
  ASSERT_TRUE(d->AddFileToIndex(item));
  const std::string library = Tree(d->GetUnclassifiedFolder()) + Tree(d->GetDeletedFolder());
  const std::string transfer =
      Tree(d->FindConfigFolder("~ConfigFolder_WX-200")) + Tree(d->FindBackupFolderByName("~BackupFolder_WX-100"));

  CloseDoc();
  d = OpenDoc();
  EXPECT_EQ(library, Tree(d->GetUnclassifiedFolder()) + Tree(d->GetDeletedFolder()));
  EXPECT_EQ(transfer, Tree(d->FindConfigFolder("~ConfigFolder_WX-200")) +
                          Tree(d->FindBackupFolderByName("~BackupFolder_WX-100")));
  EXPECT_TRUE(d->IsFileInFolder("~UnclassifiedFolder\\Shop\\2006", file.c_str()));
  // The bin holds just the folder Gone, with no items in it, and that is enough for it to count as
  // not empty.
  EXPECT_FALSE(d->IsRecycleBinEmpty());
  // The document is closed first so that the copied index holds what closing writes. FALSE lets
  // the copy replace one from an earlier run.
  CloseDoc();
  // python3's sqlite3 reads this copy after the run (check_contents_doc.py).
  const std::string out = OutFolder() + "\\contmgr_library.idx";
  ASSERT_TRUE(::CopyFileA(IndexPath().c_str(), out.c_str(), FALSE));
}

TEST_F(ContMgrDocTest, ClosingTheDocumentWritesTheTreesAndItsSettings) {
  // Created dynamically, as the document template does; closing deletes it.
  CContMgrDoc* d = static_cast<CContMgrDoc*>(RUNTIME_CLASS(CContMgrDoc)->CreateObject());
  // This document is not held in m_doc, so the fixture does not close it; OnCloseDocument has to
  // end its life.
  ASSERT_NE(nullptr, d);
  static const CONTMGR_PRINTER kPrinter = {"WX-100", 0x4930};
  d->SetTransferPrinters(&kPrinter, 1);
  d->OpenLibrary();
  ASSERT_TRUE(d->IsLibraryOpen());
  d->AddChildFolder(d->GetUnclassifiedFolder(), "Kept");
  d->m_nRecycleDay = 3;
  d->OnCloseDocument();
  // The old object is gone here, so d must not be used until OpenDoc gives it a new one.
  EXPECT_EQ(nullptr, CContMgrDoc::GetActive());
  EXPECT_EQ(3, (int)AfxGetApp()->GetProfileInt("Recycle", "Day", 0));
  d = OpenDoc();
  EXPECT_EQ("Kept", Children(d->GetUnclassifiedFolder()));
}

}  // namespace
