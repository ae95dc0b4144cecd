// The contents library link against a real index file made through the
// database layer: creation, the folder rules, names, thumbnails and the
// all-or-nothing registration.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/contents/ContentsLibrary.h"
#include "editor/contents/tests/ContentsTestSupport.h"
#include "editor/contents/tests/FileTreeSupport.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

std::string ExeFolder() {
  char sz[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz);
  return s.substr(0, s.rfind('\\'));
}

void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "label"; }

// A 24-bit picture: red on the left half, blue on the right.
HBITMAP MakePicture(int cx, int cy) {
  HDC hScreen = ::GetDC(NULL);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
  HDC hdc = ::CreateCompatibleDC(hScreen);
  HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
  RECT rc = {0, 0, cx / 2, cy};
  HBRUSH hRed = ::CreateSolidBrush(RGB(255, 0, 0)), hBlue = ::CreateSolidBrush(RGB(0, 0, 255));
  ::FillRect(hdc, &rc, hRed);
  ::SetRect(&rc, cx / 2, 0, cx, cy);
  ::FillRect(hdc, &rc, hBlue);
  ::DeleteObject(hRed);
  ::DeleteObject(hBlue);
  ::SelectObject(hdc, hOld);
  ::DeleteDC(hdc);
  ::ReleaseDC(NULL, hScreen);
  return hBitmap;
}

class ContentsLibrary : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    m_dir = std::string(szTemp) + "wxcontents_" + pInfo->name();
    RemoveTree(m_dir);
    ::CreateDirectoryA(m_dir.c_str(), NULL);
    m_base = m_dir + "\\base";  // made by the link
    m_index = m_base + "\\library.idx";
    m_library.reset(new CContentsLibrary);
    m_library->SetLibraryFolder(m_base.c_str());
  }
  void TearDown() override {
    m_library.reset();
    RemoveTree(m_dir);
    EdProfileTest::TearDown();
  }
  std::string File(const std::string& name) {
    std::string path = m_dir + "\\" + name;
    Touch(path);
    return path;
  }
  BOOL Register(const std::string& path, const char* pszShownName = "", HBITMAP hBitmap = NULL, int nFolder = 1) {
    CONTENTS_REGISTRATION r;
    r.strPath = path.c_str();
    r.nFolderId = nFolder;
    r.strShownName = pszShownName;
    r.strTitle = "title";
    r.strUrl = "url";
    r.strKeyword = "keyword";
    r.dTime = 0;
    r.bPrinted = TRUE;
    r.hBitmap = hBitmap;
    return m_library->RegisterFile(r);
  }
  std::vector<INDEX_ROW> Rows() {
    std::vector<INDEX_ROW> rows;
    EXPECT_TRUE(ReadIndexRows(m_index, &rows));
    return rows;
  }
  // The index is made by the link (so the seeded rows use its tables).
  void MakeIndex() {
    std::string seed = File("seed.lbl");
    ASSERT_TRUE(Register(seed, "seed"));
    m_library->CloseDatabase();
  }
  std::string m_dir, m_base, m_index;
  std::unique_ptr<CContentsLibrary> m_library;
};

// A missing index is made with its four tables at the first registration;
// the row holds the path, the shown name, the time and the 96 x 96
// thumbnail, and leaves the texts and the printed flag empty. The file is
// kept for the Python readers (tables, columns, keys, the picture).
TEST_F(ContentsLibrary, FirstRegistrationMakesTheIndex) {
  ASSERT_FALSE(FileExists(m_index.c_str()));
  // The label stays beside the copy of the index for the library's reader.
  std::string out = ExeFolder() + "\\contents_out";
  ::CreateDirectoryA(out.c_str(), NULL);
  std::string path = out + "\\Label.lbl";
  Touch(path);
  HBITMAP hPicture = MakePicture(200, 100);
  double dBefore = 0;
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  ::SystemTimeToVariantTime(&st, &dBefore);
  ASSERT_TRUE(Register(path, "", hPicture));
  ::DeleteObject(hPicture);
  EXPECT_TRUE(FileExists(m_index.c_str()));
  EXPECT_TRUE(m_library->IsFileRegistered(path.c_str()));
  EXPECT_FALSE(m_library->IsFileRegistered((m_dir + "\\other.lbl").c_str()));
  std::vector<INDEX_ROW> rows = Rows();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(1, rows[0].nFolderId);
  EXPECT_EQ(path, rows[0].strPath);
  EXPECT_EQ("Label", rows[0].strShownName);  // made from the path, without extension
  EXPECT_EQ("", rows[0].strTitle + rows[0].strUrl + rows[0].strKeyword + rows[0].strReserved);
  EXPECT_FALSE(rows[0].bPrinted);
  EXPECT_GE(rows[0].dTime, dBefore - 1.0 / 86400);
  EXPECT_EQ(rows[0].dTime, rows[0].dThumbnailTime);
  int cx = 0, cy = 0, bits = 0;
  ASSERT_TRUE(BmpSize(rows[0].bitmap, &cx, &cy, &bits));
  EXPECT_EQ(96, cx);
  EXPECT_EQ(96, cy);
  EXPECT_EQ(24, bits);

  m_library.reset();  // closes the index
  EXPECT_TRUE(::CopyFileA(m_index.c_str(), (out + "\\library.idx").c_str(), FALSE));
  std::ofstream(out + "\\label_path.txt") << path;
}

// Registering a file again rewrites its rows: rows of folder 6 do not count
// as a registration (a row in folder 1 is added beside them), one path in
// two folders has both rows rewritten, and a rewritten row keeps its
// folder, name and time.
TEST_F(ContentsLibrary, FolderRules) {
  MakeIndex();
  std::string once = File("once.lbl"), six = File("six.lbl"), two = File("two.lbl");
  ASSERT_TRUE(AddIndexRow(m_index, 1, once, "Once", 40000.5));
  ASSERT_TRUE(AddIndexRow(m_index, 6, six, "Six", 40001.5));
  ASSERT_TRUE(AddIndexRow(m_index, 1, two, "Two", 40002.5));
  ASSERT_TRUE(AddIndexRow(m_index, 3, two, "Two", 40003.5));
  HBITMAP hPicture = MakePicture(40, 80);
  for (const std::string& path : {once, six, two}) EXPECT_TRUE(Register(path, "New name", hPicture)) << path;
  ::DeleteObject(hPicture);
  std::vector<INDEX_ROW> rows = Rows();
  ASSERT_EQ(6u, rows.size());
  struct {
    int nFolder;
    std::string path, name;
    double dTime;
  } expected[] = {{1, once, "Once", 40000.5},
                  {6, six, "Six", 40001.5},
                  {1, two, "Two", 40002.5},
                  {3, two, "Two", 40003.5},
                  {1, six, "New name", 0}};
  for (size_t i = 0; i < 5; ++i) {
    const INDEX_ROW& r = rows[i + 1];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(expected[i].nFolder, r.nFolderId);
    EXPECT_EQ(expected[i].path, r.strPath);
    EXPECT_EQ(expected[i].name, r.strShownName);
    if (expected[i].dTime != 0) {
      EXPECT_EQ(expected[i].dTime, r.dTime);
    }
    EXPECT_FALSE(r.bitmap.empty());
    EXPECT_NE(0, r.dThumbnailTime);
    EXPECT_EQ("", r.strTitle + r.strUrl + r.strKeyword);
  }
  // Without a thumbnail the stored one stays.
  std::vector<BYTE> before = rows[1].bitmap;
  EXPECT_TRUE(Register(once));
  EXPECT_EQ(before, Rows()[1].bitmap);
}

// Shown names lose "\" and "'"; an empty one is made unique within the
// folder as Label, Label[1], Label[2]; a path with an apostrophe is found
// again (one row after two registrations).
TEST_F(ContentsLibrary, NamesAndApostrophes) {
  MakeIndex();
  ASSERT_TRUE(AddIndexRow(m_index, 1, "C:\\x\\Label.lbl", "Label", 40000));
  ASSERT_TRUE(AddIndexRow(m_index, 1, "C:\\y\\Label.lbl", "label[1]", 40000));
  ASSERT_TRUE(AddIndexRow(m_index, 2, "C:\\z\\Label.lbl", "Label[2]", 40000));
  ::CreateDirectoryA((m_dir + "\\a").c_str(), NULL);
  std::string label = File("a\\Label.lbl");
  std::string quoted = File("it's.lbl");
  EXPECT_TRUE(Register(label));
  EXPECT_TRUE(Register(quoted, "it's.lbl"));
  EXPECT_TRUE(Register(quoted, "it's.lbl"));
  EXPECT_TRUE(m_library->IsFileRegistered(quoted.c_str()));
  std::vector<INDEX_ROW> rows = Rows();
  ASSERT_EQ(6u, rows.size());
  EXPECT_EQ("Label[2]", rows[4].strShownName);
  EXPECT_EQ(1, rows[4].nFolderId);
  EXPECT_EQ("its.lbl", rows[5].strShownName);
  EXPECT_EQ(quoted, rows[5].strPath);
  // The name rule itself: extension kept or cut, a dot-file named anew.
  EXPECT_STREQ("Label[3]", m_library->MakeUniqueName("Label.lbl", 1, TRUE));
  EXPECT_STREQ("Label.lbl", m_library->MakeUniqueName("Label.lbl", 1, FALSE));
  EXPECT_STREQ("Label", m_library->MakeUniqueName("Label", 3, TRUE));
  EXPECT_STREQ("seed[1]", m_library->MakeUniqueName("se\\e'd", 1, FALSE));
}

// A registration is all or nothing: a shown name already used in the
// folder makes the update fail, and the index is as it was.
TEST_F(ContentsLibrary, FailedUpdateLeavesTheIndex) {
  MakeIndex();
  std::string path = File("clash.lbl");
  std::vector<INDEX_ROW> before = Rows();
  EXPECT_FALSE(Register(path, "seed"));
  std::vector<INDEX_ROW> after = Rows();
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(before[0].strPath, after[0].strPath);
  EXPECT_FALSE(m_library->IsFileRegistered(path.c_str()));
  // The link goes on working.
  EXPECT_TRUE(Register(path, "clash"));
  EXPECT_EQ(2u, Rows().size());
}

// Nothing is recorded for a missing file, a folder or an empty path.
TEST_F(ContentsLibrary, OnlyExistingFilesAreRecorded) {
  EXPECT_FALSE(Register(""));
  EXPECT_FALSE(Register(m_dir + "\\missing.lbl"));
  EXPECT_FALSE(Register(m_dir));
  EXPECT_FALSE(FileExists(m_index.c_str()));
}

// The index folder is the library program's "BaseFolder" setting, else its
// application-data folder; a changed setting moves the next registration
// to the other folder's index.
TEST_F(ContentsLibrary, LibraryFolderFollowsTheSetting) {
  m_library->SetLibraryFolder(NULL);
  std::string key = CompanyKey("Wexly Library\\2.0\\Folder");
  PutString(HKEY_CURRENT_USER, key, "BaseFolder", m_base.c_str());
  EXPECT_EQ(m_base, std::string(m_library->GetLibraryFolder()));
  std::string path = File("moved.lbl");
  ASSERT_TRUE(Register(path));
  std::string other = m_dir + "\\other base";
  PutString(HKEY_CURRENT_USER, key, "BaseFolder", other.c_str());
  ASSERT_TRUE(Register(path));
  EXPECT_EQ(other, std::string(m_library->GetOpenLibraryFolder()));
  std::vector<INDEX_ROW> rows;
  EXPECT_TRUE(ReadIndexRows(other + "\\library.idx", &rows));
  EXPECT_EQ(1u, rows.size());
  PutString(HKEY_CURRENT_USER, key, "BaseFolder", "");
  CString strDefault = m_library->GetLibraryFolder();
  EXPECT_EQ(strDefault.GetLength() - 18, strDefault.Find("\\Wexly Library\\2.0")) << (LPCSTR)strDefault;
  EXPECT_TRUE(FolderExists(strDefault));
  m_library->SetLibraryFolder(m_base.c_str());
}

// The thumbnail keeps the picture's proportions and is centred on the
// window colour: 200 x 100 becomes 96 x 48 at y 24, 50 x 100 48 x 96 at x 24.
TEST(ContentsThumbnail, FitsAndCentres) {
  struct {
    int cx, cy;
    POINT inside, outside;
  } cases[] = {{200, 100, {10, 24}, {10, 23}}, {200, 100, {10, 71}, {10, 72}}, {50, 100, {24, 5}, {23, 5}}};
  for (const auto& c : cases) {
    HBITMAP hPicture = MakePicture(c.cx, c.cy);
    HBITMAP hSmall = NULL;
    ASSERT_TRUE(CContentsLibrary::MakeThumbnail(NULL, &hSmall, hPicture, 96));
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hSmall);
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(hdc, c.inside.x, c.inside.y)) << c.cx << " " << c.inside.y;
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ::GetPixel(hdc, c.outside.x, c.outside.y));
    BITMAP bm;
    ::GetObjectA(hSmall, sizeof(bm), &bm);
    EXPECT_EQ(96, bm.bmWidth);
    EXPECT_EQ(96, bm.bmHeight);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hSmall);
    ::DeleteObject(hPicture);
  }
  HBITMAP hSmall = NULL;
  EXPECT_FALSE(CContentsLibrary::MakeThumbnail(NULL, &hSmall, NULL, 96));
}

}  // namespace
