// Clip-art categories on temporary folders: indexes written by hand, real
// picture files, the thumbnail cache written and read back through the
// common controls' image-list stream, the write-back at destruction and
// the order of a category list.
#include <gtest/gtest.h>

#include <memory>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/ClipartCategory.h"
#include "editor/objects/image/ClipartXml.h"
#include "editor/objects/image/tests/ClipartTestSupport.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

class ClipartCategoryTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_dir = NewClipartFolder("clipcat");
  }
  std::string Path(const char* pszName) const { return m_dir + "\\" + pszName; }
  std::string m_dir;
};

}  // namespace

TEST(ClipartEntries, FieldsOfContentsEntries) {
  struct {
    const char* entry;
    const char* f1;
    const char* f2;
    const char* f3;
    const char* f4;
    int item;
    const char* display;
    BOOL contents;
  } cases[] = {
      {"KLT01,ANIMAL,12,Cat", "KLT01", "ANIMAL", "12", "Cat", 12, "Cat", TRUE},
      {"KLT,BIRD,3x,Owl,more", "KLT", "BIRD", "3x", "Owl", 3, "Owl", TRUE},
      // Fewer fields than asked: the last one.
      {"KLT9,STAR,7", "KLT9", "STAR", "7", "7", 7, "7", TRUE},
      // No comma: the whole text is every field; no digits, item 0.
      {"KLTabc", "KLTabc", "KLTabc", "KLTabc", "KLTabc", 0, "KLTabc", TRUE},
      {"klt,STAR,1,x", "klt", "STAR", "1", "x", 1, "picture", FALSE},
      {"C:\\pics\\Big.Tree.bmp", "C:\\pics\\Big.Tree.bmp", "C:\\pics\\Big.Tree.bmp", "C:\\pics\\Big.Tree.bmp",
       "C:\\pics\\Big.Tree.bmp", 0, "Big.Tree", FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.f1, GetEntryField(c.entry, 1)) << c.entry;
    EXPECT_STREQ(c.f2, GetContentsSetName(c.entry)) << c.entry;
    EXPECT_STREQ(c.f3, GetEntryField(c.entry, 3)) << c.entry;
    EXPECT_STREQ(c.f4, GetContentsLabel(c.entry)) << c.entry;
    EXPECT_EQ(c.item, GetContentsItemNumber(c.entry)) << c.entry;
    EXPECT_EQ(c.contents, IsContentsEntry(c.entry)) << c.entry;
    if (c.contents || strchr(c.entry, '\\') != NULL) {
      EXPECT_STREQ(c.display, CClipartCategory::GetDisplayName(c.entry)) << c.entry;
    }
  }
  EXPECT_TRUE(IsSameContentsItem("KLT01,ANIMAL,12,Cat", "KLT01,ANIMAL,12,Kitten"));
  EXPECT_FALSE(IsSameContentsItem("KLT01,ANIMAL,12,Cat", "KLT01,ANIMAL,13,Cat"));
  EXPECT_FALSE(IsSameContentsItem("KLT01,ANIMAL,12,Cat", "KLT01,animal,12,Cat"));
  EXPECT_FALSE(IsSameContentsItem("C:\\a,b", "C:\\a,c"));
}

// Orders 3, -1, 0, 9999 and 0 in scan order are listed 0, 0, 3, -1, 9999,
// the two 0s in their order.
TEST(ClipartEntries, SortKeepsOrdersAndPutsTheRestLast) {
  CClipartCategoryList list;
  const int orders[] = {3, -1, 0, 9999, 0};
  const char* titles[] = {"three", "minus", "zero a", "last", "zero b"};
  for (int i = 0; i < 5; ++i) {
    CClipartCategory* p = new CClipartCategory;
    p->m_nOrder = orders[i];
    p->m_strTitle = titles[i];
    p->m_nType = CLIPART_TYPE_FIXED;
    list.AddTail(p);
  }
  SortClipartCategories(list);
  std::vector<std::string> got;
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) got.push_back((LPCSTR)list.GetNext(pos)->m_strTitle);
  EXPECT_EQ((std::vector<std::string>{"zero a", "zero b", "three", "minus", "last"}), got);
  DeleteClipartCategories(list);
  EXPECT_TRUE(list.IsEmpty());
}

// A category of two contents entries and four files of which one is gone:
// the missing file is not listed, the images follow the contents entries,
// a remembered selection inside the header's count stays; additions report
// duplicates (in any letter case) and unreadable files; the write-back keeps
// the missing file in the index and caches the thumbnails, which a reopened
// category reads back pixel for pixel without reading a picture file.
TEST_F(ClipartCategoryTest, LoadAddSaveAndReadTheThumbnailCache) {
  WriteTestBitmap(Path("a.bmp"), 40, 20, RGB(255, 0, 0));
  WriteTestMetafile(Path("b.wmf"), 300, 600);
  WriteTestBitmap(Path("c.bmp"), 10, 30, RGB(0, 0, 255));
  WriteTestBitmap(Path("d.bmp"), 16, 16, RGB(0, 160, 0));
  WriteFileBytes(Path("bogus.bmp"), "not a picture");
  std::string index = Path("Animals.xml");
  std::vector<std::string> entries = {"KLT01,ANIMAL,12,Cat", "KLT01,ANIMAL,3,Dog", Path("a.bmp"),
                                      Path("missing.bmp"),   Path("b.wmf"),        Path("c.bmp")};
  WriteTestIndex(index, "Animals", 0, 4, "", entries);
  App()->WriteProfileInt(CLIPART_SELECTION_SECTION, "Animals", 5);

  std::vector<DWORD> before[4];
  {
    CClipartCategory cat;
    cat.Open(index.c_str());
    EXPECT_STREQ("Animals", cat.m_strTitle);
    EXPECT_EQ(6, cat.m_nCount);
    EXPECT_EQ(4, cat.m_nOrder);
    EXPECT_EQ(5, cat.m_nSelected);
    EXPECT_EQ(5, cat.m_nSelectedAtOpen);
    ASSERT_EQ(1, cat.EnsureLoaded(FALSE));
    ASSERT_EQ(5, cat.m_nCount);
    EXPECT_EQ(2, cat.CountContentsEntries());
    EXPECT_EQ(3, cat.CountFileEntries());
    EXPECT_EQ(1, cat.GetImageIndex(3));
    EXPECT_STREQ(Path("b.wmf").c_str(), cat.GetEntry(3));
    EXPECT_STREQ("", cat.GetEntry(5));
    ASSERT_EQ(3, cat.m_images.GetImageCount());
    EXPECT_TRUE(cat.IsIndexWritable());
    // The metafile is taller than wide: its black middle is in the
    // thumbnail's centre column, the sides stay the window colour.
    std::vector<DWORD> wmf = ThumbnailPixels(cat.m_images, 1);
    EXPECT_EQ(0u, wmf[32 * 64 + 32]);
    EXPECT_EQ((DWORD)(SwapRedBlue(::GetSysColor(COLOR_WINDOW)) & 0xFFFFFF), wmf[32 * 64 + 2]);

    CMessageRecorder messages;
    CStringList paths;
    paths.AddTail(CString(Path("A.BMP").c_str()));
    paths.AddTail(CString(Path("d.bmp").c_str()));
    paths.AddTail(CString(Path("bogus.bmp").c_str()));
    ASSERT_TRUE(cat.AddFiles(paths));
    EXPECT_EQ(2, (int)paths.GetCount()) << "the duplicate leaves the caller's list";
    ASSERT_EQ(2u, messages.ids.size());
    CString s6408, s6409;
    s6408.LoadString(IDS_CLIPART_ALREADY_LISTED);
    s6409.LoadString(IDS_CLIPART_NO_THUMBNAIL);
    EXPECT_EQ(std::string(s6408) + "\n" + Path("A.BMP"), messages.texts[0]);
    EXPECT_EQ(std::string(s6409) + "\n" + Path("bogus.bmp"), messages.texts[1]);
    EXPECT_EQ(6, cat.m_nCount);
    EXPECT_TRUE(cat.m_bModified);
    ASSERT_EQ(4, cat.m_images.GetImageCount());
    for (int i = 0; i < 4; ++i) before[i] = ThumbnailPixels(cat.m_images, i);
    // d.bmp: a 16 x 16 square fills the thumbnail, its black quarter at the
    // top left.
    EXPECT_EQ(0u, before[3][10 * 64 + 10]);
    EXPECT_EQ(0x00A000u, before[3][50 * 64 + 50]);
    cat.m_nSelected = 2;
  }
  // Written back: the missing file stays in the index, the new one follows.
  std::vector<std::string> saved = entries;
  saved.push_back(Path("d.bmp"));
  EXPECT_EQ(saved, IndexEntries(index));
  EXPECT_EQ(2, (int)App()->GetProfileInt(CLIPART_SELECTION_SECTION, "Animals", -5));
  std::string pti = Path("Animals.pti");
  std::string bytes = ReadFileBytes(pti);
  // The image-list stream's header: "IL", then the image count at byte 4
  // and the image size at bytes 10 and 12.
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ("IL", bytes.substr(0, 2));
  EXPECT_EQ(4, (BYTE)bytes[4] | ((BYTE)bytes[5] << 8));
  EXPECT_EQ(64, (BYTE)bytes[10]);
  EXPECT_EQ(64, (BYTE)bytes[12]);

  // The pictures go; the cache still gives the thumbnails.
  for (const char* name : {"a.bmp", "b.wmf", "c.bmp", "d.bmp"}) ::DeleteFileA(Path(name).c_str());
  WriteTestBitmap(Path("a.bmp"), 40, 20, RGB(255, 0, 0));
  WriteTestMetafile(Path("b.wmf"), 300, 600);
  WriteTestBitmap(Path("c.bmp"), 10, 30, RGB(0, 0, 255));
  WriteTestBitmap(Path("d.bmp"), 8, 8, RGB(255, 255, 0));  // differs from the cached thumbnail
  CClipartCategory back;
  back.Open(index.c_str());
  EXPECT_STREQ(pti.c_str(), back.m_strThumbnailPath);
  EXPECT_EQ(2, back.m_nSelected);
  ASSERT_EQ(1, back.EnsureLoaded(FALSE));
  ASSERT_EQ(4, back.m_images.GetImageCount());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], ThumbnailPixels(back.m_images, i)) << "image " << i;
  back.m_nType = CLIPART_TYPE_FIXED;
}

// Indexes of length 0 and missing ones give empty loaded categories with
// selection 0 and an image list; a remembered selection at or past the
// header's count becomes -1; a disc category counts as installed once the
// disc is installed.
TEST_F(ClipartCategoryTest, EmptyMissingAndRememberedSelections) {
  std::string empty = Path("Empty.xml");
  WriteFileBytes(empty, "");
  for (const std::string& p : {empty, Path("Missing.xml")}) {
    CClipartCategory cat;
    cat.Open(p.c_str());
    EXPECT_EQ(-1, cat.m_nSelected) << p;
    ASSERT_EQ(1, cat.EnsureLoaded(FALSE));
    EXPECT_TRUE(cat.m_bLoaded);
    EXPECT_EQ(0, cat.m_nCount);
    EXPECT_EQ(0, cat.m_nSelected);
    EXPECT_TRUE(cat.m_images.GetSafeHandle() != NULL);
    cat.m_nType = CLIPART_TYPE_FIXED;
  }
  std::string index = Path("Birds.xml");
  WriteTestIndex(index, "Birds", 1, 0, "", {"KLT,BIRD,1,a", "KLT,BIRD,2,b"});
  struct {
    int remembered;
    int selected;
  } cases[] = {{1, 1}, {2, -1}, {7, -1}, {0, 0}};
  for (const auto& c : cases) {
    App()->WriteProfileInt(CLIPART_SELECTION_SECTION, "Birds", c.remembered);
    CClipartCategory cat;
    cat.Open(index.c_str());
    EXPECT_EQ(c.selected, cat.m_nSelected) << c.remembered;
    EXPECT_EQ(CLIPART_TYPE_DISC, cat.m_nType);
    cat.m_nType = CLIPART_TYPE_FIXED;
  }
  PutString(HKEY_LOCAL_MACHINE, CompanyKey("Ed1Test\\4.2\\ClipartSection"), "InstallFlag", "YES");
  CClipartCategory installed;
  installed.Open(index.c_str());
  EXPECT_EQ(CLIPART_TYPE_INSTALLED, installed.m_nType);
  // Loaded for contents only, the category keeps both entries.
  ASSERT_EQ(1, installed.EnsureLoaded(TRUE));
  EXPECT_EQ(2, installed.m_nCount);
}

// A category whose image list is empty deletes its thumbnail file and writes
// an empty ThumbnailList; a removed entry leaves the index at once.
TEST_F(ClipartCategoryTest, EmptyImageListDeletesTheCacheAndRemovalSaves) {
  std::string index = Path("Signs.xml"), pti = Path("Signs.pti");
  WriteFileBytes(pti, "old thumbnails");
  WriteTestIndex(index, "Signs", 3, 2, pti.c_str(), {"KLT,SIGN,1,Stop", "KLT,SIGN,2,Go"});
  {
    CClipartCategory cat;
    cat.Open(index.c_str());
    ASSERT_EQ(1, cat.EnsureLoaded(FALSE));
    EXPECT_EQ(0, cat.m_images.GetImageCount());
    cat.RemoveEntry(0);
    EXPECT_EQ((std::vector<std::string>{"KLT,SIGN,2,Go"}), IndexEntries(index));
    cat.m_nCount = 1;
    cat.m_bModified = 1;
  }
  EXPECT_FALSE(FileExists(pti.c_str()));
  CClipartXml xml;
  ASSERT_TRUE(xml.Open(index.c_str()));
  EXPECT_STREQ("", xml.GetThumbnailList());
  EXPECT_EQ(3, xml.GetType());
  EXPECT_EQ(2, xml.GetOrder());
  // An index that cannot be opened for writing (another program holds it
  // without sharing; the tests run as a user whom read-only files do not
  // stop) is left alone.
  HANDLE hHeld = ::CreateFileA(index.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
  {
    CClipartCategory ro;
    ro.Open(index.c_str());
    EXPECT_FALSE(ro.IsIndexWritable());
    ro.m_strTitle = "Changed";
    ro.m_bModified = 1;
  }
  ::CloseHandle(hHeld);
  CClipartXml after;
  ASSERT_TRUE(after.Open(index.c_str()));
  EXPECT_STREQ("Signs", after.GetTitle());
}

// A new category saved without an index creates it in UTF-8, and a folder
// scan opens every index of the folder.
TEST_F(ClipartCategoryTest, SaveCreatesTheIndexAndScanFindsIt) {
  {
    CClipartCategory cat;
    cat.m_strIndexPath = Path("Category0.xml").c_str();
    cat.m_strTitle = "New Category";
    cat.m_nType = CLIPART_TYPE_USER;
    cat.Transfer(CLIPART_SAVE);
    cat.m_nType = CLIPART_TYPE_FIXED;
  }
  WriteTestIndex(Path("Other.xml"), "Other", 0, 1, "", {});
  CClipartCategoryList list;
  ScanClipartFolder(m_dir.c_str(), list);
  ASSERT_EQ(2, (int)list.GetCount());
  SortClipartCategories(list);
  EXPECT_STREQ("Other", list.GetHead()->m_strTitle);
  EXPECT_STREQ("New Category", list.GetTail()->m_strTitle);
  EXPECT_EQ(-1, list.GetTail()->m_nOrder);
  EXPECT_EQ(0, list.GetTail()->m_nCount);
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) list.GetNext(pos)->m_nType = CLIPART_TYPE_FIXED;
  DeleteClipartCategories(list);
  CClipartCategoryList none;
  ScanClipartFolder(Path("nowhere").c_str(), none);
  EXPECT_TRUE(none.IsEmpty());
}
