// The layout-style installer on temporary trees, with catalogues written by
// Python's INI writer (make_layout_catalogues.py, run before the tests).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/options/LayoutStyleInstaller.h"
#include "editor/contents/tests/FileTreeSupport.h"
#include "editor/ui/PathUtil.h"

namespace {

std::string Catalogue(const char* pszName) {
  char sz[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz);
  return s.substr(0, s.rfind('\\')) + "\\layoutstyle_catalogues\\" + pszName;
}

// Writes a file (making its folder); a date "YYYYMMDD" sets its time.
void Put(const std::string& path, const std::string& text, const char* pszDate = NULL) {
  MakeFolderPath(GetFolderPart(path.c_str()));
  std::ofstream(path, std::ios::binary) << text;
  if (pszDate == NULL) return;
  SYSTEMTIME st = {};
  sscanf(pszDate, "%4hu%2hu%2hu", &st.wYear, &st.wMonth, &st.wDay);
  st.wHour = 12;
  FILETIME local, utc;
  ::SystemTimeToFileTime(&st, &local);
  ::LocalFileTimeToFileTime(&local, &utc);
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  ::SetFileTime(h, NULL, NULL, &utc);
  ::CloseHandle(h);
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<missing>";
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class LayoutStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    char sz[MAX_PATH];
    ::GetTempPathA(MAX_PATH, sz);
    m_dir = std::string(sz) + "wxlayoutstyles";
    RemoveTree(m_dir);
    m_src = m_dir + "\\src";
    m_user = m_dir + "\\user";
    ASSERT_TRUE(FileExists(Catalogue("source.ini").c_str())) << "the catalogues are made before the tests";
  }
  void TearDown() override { RemoveTree(m_dir); }
  void Catalogues(const char* pszSource, const char* pszUser) {
    MakeFolderPath(m_src.c_str());
    MakeFolderPath(m_user.c_str());
    if (pszSource) ::CopyFileA(Catalogue(pszSource).c_str(), (m_src + "\\LayoutStyle.ini").c_str(), FALSE);
    if (pszUser) ::CopyFileA(Catalogue(pszUser).c_str(), (m_user + "\\LayoutStyle.ini").c_str(), FALSE);
  }
  std::string m_dir, m_src, m_user;
};

// Dates compare as text: a later source date runs, an equal one does not,
// any date beats "0" (no Date key) and a missing catalogue.
TEST_F(LayoutStyles, SourceNewerByTextDate) {
  struct {
    const char *source, *user;
    BOOL bNewer;
  } cases[] = {{"source.ini", "user_old.ini", TRUE},    {"source.ini", "user_same.ini", FALSE},
               {"source.ini", "user_nodate.ini", TRUE}, {"source.ini", NULL, TRUE},
               {NULL, "user_old.ini", FALSE},           {NULL, NULL, FALSE}};
  for (const auto& c : cases) {
    RemoveTree(m_dir);
    Catalogues(c.source, c.user);
    CLayoutStyleInstaller installer(m_src.c_str(), m_user.c_str(), m_user.c_str());
    EXPECT_EQ(c.bNewer, installer.IsSourceNewer()) << (c.source ? c.source : "-") << " " << (c.user ? c.user : "-");
    EXPECT_EQ(c.bNewer, installer.Update());
  }
  Catalogues(NULL, "user_nodate.ini");
  EXPECT_STREQ("0", CLayoutStyleInstaller::ReadCatalogueDate((m_user + "\\LayoutStyle.ini").c_str()));
  EXPECT_STREQ("", CLayoutStyleInstaller::ReadCatalogueDate((m_user + "\\none.ini").c_str()));
  CStringArray keys, values;
  CLayoutStyleInstaller::ReadSection("Label", Catalogue("source.ini").c_str(), keys, values);
  ASSERT_EQ(2, keys.GetSize());
  EXPECT_STREQ("Style2", keys[1]);
  EXPECT_STREQ("Address (new).lbl", values[0]);
}

// The update: a style renamed in the source catalogue is renamed in the
// user's folder first (and keeps the user's newer content), a user file
// newer than the user catalogue survives, an older one is replaced, "a.b"
// is copied as "a", top-level files are replaced; afterwards the user
// catalogue carries the source date and nothing runs again.
TEST_F(LayoutStyles, UpdateRenamesAndKeepsNewerUserFiles) {
  Catalogues("source.ini", "user_old.ini");
  Put(m_src + "\\Label\\Address (new).lbl", "source address");
  Put(m_src + "\\Label\\Name.lbl", "source name");
  Put(m_src + "\\Label\\Old.lbl", "source old");
  Put(m_src + "\\Stamp\\Round.lbl", "source round");
  Put(m_src + "\\a.b\\x.lbl", "source x");
  Put(m_src + "\\readme.txt", "source readme");
  Put(m_user + "\\Label\\Address.lbl", "user address");  // today: after the catalogue dates
  Put(m_user + "\\Label\\Name.lbl", "user name");
  Put(m_user + "\\Label\\Old.lbl", "user old", "20240301");
  Put(m_user + "\\Stamp\\Gone.lbl", "user gone");  // its source name is not there: renamed, kept
  Put(m_user + "\\readme.txt", "user readme");

  CLayoutStyleInstaller installer(m_src.c_str(), m_user.c_str(), m_user.c_str());
  ASSERT_TRUE(installer.Update());
  EXPECT_EQ("<missing>", Read(m_user + "\\Label\\Address.lbl"));
  EXPECT_EQ("user address", Read(m_user + "\\Label\\Address (new).lbl"));
  EXPECT_EQ("user name", Read(m_user + "\\Label\\Name.lbl"));
  EXPECT_EQ("source old", Read(m_user + "\\Label\\Old.lbl"));
  EXPECT_EQ("user gone", Read(m_user + "\\Stamp\\Round.lbl"));
  EXPECT_EQ("source x", Read(m_user + "\\a\\x.lbl"));
  EXPECT_FALSE(FolderExists((m_user + "\\a.b").c_str()));
  EXPECT_EQ("source readme", Read(m_user + "\\readme.txt"));
  EXPECT_STREQ("20260101", CLayoutStyleInstaller::ReadCatalogueDate((m_user + "\\LayoutStyle.ini").c_str()));
  EXPECT_FALSE(installer.Update());
}

// The overwrite rule by itself, and the file date stamp.
TEST_F(LayoutStyles, OverwriteRule) {
  Catalogues("source.ini", "user_same.ini");  // user date 20260101
  std::string target = m_user + "\\t.lbl";
  CLayoutStyleInstaller installer(m_src.c_str(), m_user.c_str(), m_user.c_str());
  struct {
    const char* date;  // NULL: no target file
    UINT nFlags;
    BOOL bOverwrite;
  } cases[] = {{"20251231", 2, TRUE}, {"20260101", 2, FALSE}, {"20260102", 2, FALSE},
               {NULL, 2, TRUE},       {"20260102", 1, TRUE},  {"20251231", 0, FALSE}};
  for (const auto& c : cases) {
    ::DeleteFileA(target.c_str());
    if (c.date) {
      Put(target, "t", c.date);
      EXPECT_STREQ(c.date, GetFileDateStamp(target.c_str()));
    }
    EXPECT_EQ(c.bOverwrite, installer.ShouldOverwrite("s", target.c_str(), c.nFlags))
        << (c.date ? c.date : "none") << " " << c.nFlags;
  }
  EXPECT_STREQ("", GetFileDateStamp((m_user + "\\none").c_str()));
  // An empty source folder makes no target folder.
  MakeFolderPath((m_src + "\\empty.dir").c_str());
  EXPECT_STREQ((m_user + "\\empty").c_str(), installer.CopyFolder((m_src + "\\empty.dir").c_str(), m_user.c_str(), 2));
  EXPECT_FALSE(FolderExists((m_user + "\\empty").c_str()));
}

}  // namespace
