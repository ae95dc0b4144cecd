// Item rows of the contents document answered by the transfer layer's link:
// the real Xlat.dll with Xlat5030.dll (templates and pictures under keys
// counted per kind, 10-byte template titles) and Xlat4930.dll (keys named
// "PF1".."PF8" and counted across kinds, no title limit of its own), and a
// printer without a converter module.
#include <map>
#include <string>

#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/ContMgrDocFixture.h"
#include "library/transfer/ContentsLink.h"
#include "library/transfer/ConverterBinding.h"
#include "platform/wxlibres/resource.h"

namespace {

const char kOlder[] = "~ConfigFolder_WX-100";     // 0x4930
const char kNoModule[] = "~ConfigFolder_WX-200";  // 0x14931: no Xlat4931.dll
const char kConfig[] = "~ConfigFolder_WX-500";    // 0x5030
const char kBackup[] = "~BackupFolder_WX-500";

class ContentsLinkTest : public ContMgrDocTest {
 protected:
  void TearDown() override {
    ContMgrDocTest::TearDown();
    FreeConverter();
  }
  CContMgrDoc* Open() {
    NewDoc();
    static const CONTMGR_PRINTER kPrinters[] = {{"WX-100", 0x4930}, {"WX-200", 0x14931}, {"WX-500", 0x5030}};
    m_doc->SetTransferPrinters(kPrinters, 3);
    m_link.SetDocument(m_doc.get());
    m_doc->SetLink(&m_link);
    m_doc->OpenLibrary();
    EXPECT_TRUE(m_doc->IsLibraryOpen());
    return m_doc.get();
  }
  BOOL Add(const std::string& path, const char* folder, int key = 0, BOOL newRow = TRUE, const char* keyword = "") {
    CContMgrDoc::ITEM_DESC item;
    item.strFilePath = path.c_str();
    item.strFolderPath = folder;
    item.strKeyword = keyword;
    item.nKey = key;
    item.bNewRow = newRow;
    return m_doc->AddFileToIndex(item);
  }
  // A printer-data file: the 64-byte header with model, kind, key and the
  // 16 title bytes as given, and a 4-byte payload.
  static std::string Pd3(WORD model, WORD kind, WORD key, const std::string& title16) {
    std::string h(64, '\0');
    h[0] = (char)0x90;
    h[1] = (char)0x40;
    h[2] = (char)LOBYTE(model);
    h[3] = (char)HIBYTE(model);
    h[6] = (char)LOBYTE(kind);
    h[7] = (char)HIBYTE(kind);
    h[12] = (char)LOBYTE(key);
    h[13] = (char)HIBYTE(key);
    h[16] = 4;
    h.replace(32, title16.size(), title16);
    return h + "DATA";
  }
  static std::string LevelText() {
    CString text;
    text.LoadString(IDS_TRN_LEVEL_1);
    return (LPCTSTR)text;
  }

  CTransferContentsLink m_link;
};

TEST_F(ContentsLinkTest, RowsRefreshedAgainstTheRowsThatListTheFile) {
  CContMgrDoc* d = Open();
  d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  d->AddChildFolder(d->GetUnclassifiedFolder(), "B");
  const std::string one = NewFile(m_contents, "one.lbl"), binned = NewFile(m_contents, "binned.lbl");
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\A"));
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\B"));
  // Not a new row: both listing rows are refreshed, none is added.
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\A", 0, FALSE, "fresh"));
  EXPECT_EQ((std::map<std::string, std::string>{{"one.lbl", "|-|fresh|one.lbl"}}), Rows("~UnclassifiedFolder\\A"));
  EXPECT_EQ((std::map<std::string, std::string>{{"one.lbl", "|-|fresh|one.lbl"}}), Rows("~UnclassifiedFolder\\B"));
  // A file listed only in the recycle bin is not listed: a row is added.
  ASSERT_TRUE(Add(binned, "~DeletedContents"));
  ASSERT_TRUE(Add(binned, "~UnclassifiedFolder", 0, FALSE));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder").count("binned.lbl"));

  // A new file of the program in a printer's folders: listed once per
  // folder, a free key of the printer's converter, the title cut to the
  // 10 bytes the converter gives templates.
  const std::string tpl = NewFile(m_transfer, "Spring sale.v2.paf");
  for (const char* folder : {kConfig, kConfig, kBackup}) ASSERT_TRUE(d->AddNewFile(tpl.c_str(), folder));
  const std::map<std::string, std::string> expect = {{"Spring sale.v2.paf", "Spring sal|1||Spring sale.v2.paf"}};
  EXPECT_EQ(expect, Rows(kConfig));
  EXPECT_EQ(expect, Rows(kBackup));
}

TEST_F(ContentsLinkTest, RenameAcrossFoldersIsAllOrNothing) {
  CContMgrDoc* d = Open();
  d->AddChildFolder(d->GetUnclassifiedFolder(), "A");
  d->AddChildFolder(d->GetUnclassifiedFolder(), "B");
  const std::string one = NewFile(m_contents, "one.lbl"), two = NewFile(m_contents, "two.lbl");
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\A"));
  ASSERT_TRUE(Add(one, "~UnclassifiedFolder\\B"));
  ASSERT_TRUE(Add(one, "~DeletedContents"));
  CContMgrDoc::ITEM_DESC other;
  other.strFilePath = two.c_str();
  other.strFolderPath = "~UnclassifiedFolder\\B";
  other.strShownName = "Taken.lbl";
  ASSERT_TRUE(d->AddFileToIndex(other));

  // B shows "Taken.lbl" for another file: neither row of one.lbl changes.
  EXPECT_FALSE(d->RenameItem("one.lbl", "Taken.lbl", "~UnclassifiedFolder\\A", one.c_str()));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\A").count("one.lbl"));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\B").count("one.lbl"));
  EXPECT_TRUE(d->RenameItem("one.lbl", "Renamed.lbl", "~UnclassifiedFolder\\A", one.c_str()));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\A").count("Renamed.lbl"));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\B").count("Renamed.lbl"));
  EXPECT_EQ(1u, Rows("~DeletedContents").count("one.lbl"));  // the recycle bin's row keeps its name

  // On the transfer side the title of the item changes.
  const std::string pic = NewFile(m_contents, "Shop.bmp");
  ASSERT_TRUE(Add(pic, kConfig));
  EXPECT_TRUE(d->RenameItem("Shop", "New title", kConfig, "Shop.bmp"));
  EXPECT_EQ("New title|-||Shop.bmp", Rows(kConfig)["Shop.bmp"]);
}

// Titles and automatic keys of each printer's folder: the converter's title
// limit for templates (15 when it reports none), 15 bytes for other files;
// a key only for the kinds the printer keeps under one.
TEST_F(ContentsLinkTest, TitlesAndKeysFollowEachPrintersConverter) {
  Open();
  const std::string csv = NewFile(m_contents, "A very long address list.csv");
  const std::string paf = NewFile(m_contents, "A template with a long name.paf");
  const std::string bmp = NewFile(m_contents, "Pictures of the shop.bmp");
  const struct {
    const char* folder;
    const std::string* path;
    const char* row;
  } cases[] = {
      {kConfig, &paf, "A template|1"},
      {kConfig, &csv, "A very long add|-"},  // the 5030 family keeps no CSV files under keys
      {kConfig, &bmp, "Pictures of the|2"},
      {kOlder, &paf, "A template with|1"},
      {kOlder, &csv, "A very long add|-"},
      {kNoModule, &paf, "A template with|-"},
      {kNoModule, &bmp, "Pictures of the|-"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Add(*c.path, c.folder, -1)) << c.folder << " " << *c.path;
    const std::string name = FindFileNamePart(c.path->c_str());
    EXPECT_EQ(std::string(c.row) + "||" + name, Rows(c.folder)[name]) << c.folder;
  }
}

TEST_F(ContentsLinkTest, TakenStorageKeysShowMessage10318) {
  CContMgrDoc* d = Open();
  const std::string paf = NewFile(m_contents, "Tpl.paf"), other = NewFile(m_contents, "Other.paf");
  const std::string bmp = NewFile(m_contents, "Pic.bmp");
  for (const char* folder : {kConfig, kOlder})
    for (const std::string* p : {&paf, &bmp, &other}) ASSERT_TRUE(Add(*p, folder, -1));
  ASSERT_EQ("Tpl|1||Tpl.paf", Rows(kConfig)["Tpl.paf"]);

  // The 5030 family counts keys per source kind: key 1 of the template is
  // free for the picture, not for another template.
  EXPECT_TRUE(d->SetStorageKey(1, "Pic.bmp", kConfig, PD3_KIND_BITMAP));
  EXPECT_EQ("Pic|1||Pic.bmp", Rows(kConfig)["Pic.bmp"]);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_FALSE(d->SetStorageKey(1, "Other.paf", kConfig, PD3_KIND_TEMPLATE));
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_NE(std::string::npos, m_texts[0].find(LevelText() + " 1")) << m_texts[0];
  EXPECT_EQ("Other|3||Other.paf", Rows(kConfig)["Other.paf"]);

  // The 4930 family counts them across kinds and names them.
  EXPECT_FALSE(d->SetStorageKey(1, "Pic.bmp", kOlder, PD3_KIND_BITMAP));
  ASSERT_EQ(2u, m_boxes.size());
  EXPECT_NE(std::string::npos, m_texts[1].find(LevelText() + " PF1")) << m_texts[1];
  EXPECT_EQ("Pic|2||Pic.bmp", Rows(kOlder)["Pic.bmp"]);
  EXPECT_TRUE(d->SetStorageKey(5, "Pic.bmp", kOlder, PD3_KIND_BITMAP));
  // Key 0 clears without asking the converter.
  EXPECT_TRUE(d->SetStorageKey(0, "Tpl.paf", kOlder, PD3_KIND_TEMPLATE));
  EXPECT_EQ("Pic|5||Pic.bmp", Rows(kOlder)["Pic.bmp"]);
  EXPECT_EQ("Tpl|0||Tpl.paf", Rows(kOlder)["Tpl.paf"]);
  EXPECT_EQ(2u, m_boxes.size());
}

// Received files are listed with the title and key of their own headers.
TEST_F(ContentsLinkTest, ReceivedFilesTakeTitleAndKeyFromTheirHeaders) {
  CContMgrDoc* d = Open();
  const std::string dir = Work() + "\\received";
  NewFile(dir, "a.pd3", Pd3(0x5030, PD3_KIND_TEMPLATE, 7, "Spring"));
  NewFile(dir, "b.pd3", Pd3(0x5030, PD3_KIND_BITMAP, 0, "ABCDEFGHIJKLMNOP"));  // no zero in the title bytes
  NewFile(dir, "notes.txt", "text");
  ASSERT_TRUE(d->AddReceivedFiles(dir.c_str(), kBackup));
  EXPECT_EQ((std::map<std::string, std::string>{{"a.pd3", "Spring|7||a.pd3"}, {"b.pd3", "ABCDEFGHIJKLMNO|-||b.pd3"}}),
            Rows(kBackup));
}

// Whether a file can go to a printer comes from its converter; the question
// unloads the converter, and the document's next use binds it again.
TEST_F(ContentsLinkTest, TransferableFilesAndRebindingAfterwards) {
  Open();
  const std::string own = NewFile(m_contents, "own.pd3", Pd3(0x5030, PD3_KIND_BITMAP, 1, "Own"));
  const std::string alien = NewFile(m_contents, "alien.pd3", Pd3(0x4930, PD3_KIND_BITMAP, 1, "Alien"));
  const struct {
    WORD printer;
    std::string path;
    BOOL transferable;
  } cases[] = {
      {0x5030, "x.bmp", TRUE}, {0x5030, "x.csv", FALSE}, {0x5030, "x.txt", FALSE},
      {0x5030, own, TRUE},     {0x5030, alien, FALSE},   {0x4931, "x.bmp", FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.transferable, m_link.IsFileTransferable(c.printer, c.path.c_str())) << c.path;
  EXPECT_FALSE(IsConverterLoaded());

  const std::string paf = NewFile(m_contents, "A template with a long name.paf");
  ASSERT_TRUE(Add(paf, kConfig, -1));
  EXPECT_EQ("A template|1||A template with a long name.paf", Rows(kConfig)["A template with a long name.paf"]);
}

TEST_F(ContentsLinkTest, EmptyRecycleBinRemovesItemsAndFolders) {
  CContMgrDoc* d = Open();
  CFolderNode* old = d->AddChildFolder(d->GetUnclassifiedFolder(), "Old");
  d->AddChildFolder(old, "Inner");
  const std::string a = NewFile(m_contents, "a.lbl"), b = NewFile(m_contents, "b.lbl");
  const std::string c = NewFile(m_contents, "c.bmp");
  ASSERT_TRUE(Add(a, "~UnclassifiedFolder\\Old\\Inner"));
  ASSERT_TRUE(Add(b, "~DeletedContents"));
  ASSERT_TRUE(Add(c, kConfig, -1));
  d->MoveFolderToRecycleBin(old);
  d->UpdateRecycleBinState();
  ASSERT_FALSE(d->IsRecycleBinEmpty());
  d->EmptyRecycleBin();
  EXPECT_TRUE(d->IsRecycleBinEmpty());
  EXPECT_EQ("", Children(d->GetDeletedFolder()));
  EXPECT_TRUE(Rows("~DeletedContents").empty());
  EXPECT_EQ(2, (int)d->m_pendingDeletes.GetCount());
  EXPECT_EQ((std::map<std::string, std::string>{{"c.bmp", "c|1||c.bmp"}}), Rows(kConfig));

  // Closed and reopened: still empty.
  CloseDoc();
  d = Open();
  d->UpdateRecycleBinState();
  EXPECT_TRUE(d->IsRecycleBinEmpty());
  EXPECT_EQ("", Children(d->GetDeletedFolder()));
}

}  // namespace
