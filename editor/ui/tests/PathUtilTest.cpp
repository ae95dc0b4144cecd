// Path splitting and joining, whole-file reading and writing, folder
// creation and the named-folder lookups against registry fixtures.
#include <gtest/gtest.h>

#include <direct.h>

#include <string>

#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// A fresh folder under the temporary folder, removed with its contents.
class TempDir {
 public:
  // The process id keeps parallel test programs apart, and the counter separates several folders
  // within one program.
  TempDir() {
    char sz[MAX_PATH];
    ::GetTempPathA(MAX_PATH, sz);
    m_path = std::string(sz) + "ed1_path_" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(s_n++);
    ::CreateDirectoryA(m_path.c_str(), NULL);
  }
  ~TempDir() {
    // SHFileOperation takes a list of names that ends with an empty one, so pFrom needs two
    // terminating nulls: one is appended here, and c_str() supplies the other.
    std::string from = m_path + '\0';
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // No confirmation, progress or error window may appear, since it would hold up an unattended
    // test run.
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
  }
  std::string operator/(const char* name) const { return m_path + "\\" + name; }
  const char* c_str() const { return m_path.c_str(); }

 private:
  std::string m_path;
  static int s_n;
};
int TempDir::s_n = 0;

// Lets the tests compare the process's current folder before and after a call.
std::string CurrentFolder() {
  char sz[MAX_PATH] = "";
  ::GetCurrentDirectoryA(MAX_PATH, sz);
  return sz;
}

}  // namespace

TEST(PathUtilPaths, JoinPath) {
  // force appends the extension even when the name has one; otherwise it replaces the name's own,
  // so "b.txt" becomes "b.txt.lbl" or "b.lbl". A dot in the folder does not count as the start of
  // an extension. An empty folder adds no separator, while an empty name still leaves one at the
  // end.
  struct Case {
    const char *folder, *name, *ext;
    BOOL force;
    const char* expect;
  } cases[] = {
      {"C:\\a", "b.txt", "lbl", FALSE, "C:\\a\\b.lbl"},
      {"C:\\a", "b.txt", "lbl", TRUE, "C:\\a\\b.txt.lbl"},
      {"", "b", NULL, FALSE, "b"},
      {"C:\\a\\", "b", "lbl", FALSE, "C:\\a\\b.lbl"},
      {"C:\\a.d", "b", "lbl", FALSE, "C:\\a.d\\b.lbl"},
      {"C:\\a", "", NULL, FALSE, "C:\\a\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CString(c.expect), JoinPath(c.folder, c.name, c.ext, c.force)) << c.folder << " + " << c.name;

  // With an extension the text is cut so that the result fits 259 bytes.
  std::string longName(300, 'n');
  // Folder, separator and name are 4 + 1 + 300 = 305 characters. With ".lbl" the name is cut to
  // 250 so that the extension survives: 4 + 1 + 250 + 4 = 259, which with the null fills MAX_PATH.
  // Without an extension nothing is cut.
  CString s = JoinPath("C:\\f", longName.c_str(), "lbl", TRUE);
  EXPECT_EQ(259, s.GetLength());
  EXPECT_EQ(CString(".lbl"), s.Right(4));
  EXPECT_EQ(305, JoinPath("C:\\f", longName.c_str(), NULL, FALSE).GetLength());
}

TEST(PathUtilPaths, SplittingTable) {
  // The functions differ on purpose in the odd rows. GetFolderPart, GetFileNameOnly and
  // GetFileBaseName split at the backslash alone, while the title and FindFileNamePart also stop
  // at "/" and ":". GetFileExtension takes what follows the last dot of the whole path, hence
  // "x\\name" for a dotted folder. A path without a backslash is returned whole as its own folder.
  struct Case {
    const char* path;
    const char *folder, *nameOnly, *base, *title, *ext, *namePart;
  } cases[] = {
      {"C:\\a\\b.lbl", "C:\\a", "b.lbl", "b", "b", "lbl", "b.lbl"},
      {"C:\\b.lbl", "C:", "b.lbl", "b", "b", "lbl", "b.lbl"},
      {"\\\\srv\\share", "\\\\srv", "share", "share", "share", "", "share"},
      {"\\\\srv", "\\\\srv", "srv", "srv", "srv", "", "srv"},
      {"C:\\x\\.profile", "C:\\x", ".profile", "", ".profile", "profile", ".profile"},
      {"C:\\d.x\\name", "C:\\d.x", "name", "name", "name", "x\\name", "name"},
      {"a/b/c.t", "a/b", "a/b/c.t", "a/b/c", "c", "t", "c.t"},
      {"C:\\a\\", "C:\\a", "", "", "", "", ""},
      {"plain", "plain", "plain", "plain", "plain", "", "plain"},
      {"C:name.x", "C:name.x", "C:name.x", "C:name", "name", "x", "name.x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CString(c.folder), GetFolderPart(c.path)) << c.path;
    EXPECT_EQ(CString(c.nameOnly), GetFileNameOnly(c.path)) << c.path;
    EXPECT_EQ(CString(c.base), GetFileBaseName(c.path)) << c.path;
    EXPECT_EQ(CString(c.title), GetFileTitlePart(c.path)) << c.path;
    EXPECT_EQ(CString(c.ext), GetFileExtension(c.path)) << c.path;
    EXPECT_STREQ(c.namePart, FindFileNamePart(c.path)) << c.path;
  }
  // The last colon counts, and text without one comes back unchanged.
  EXPECT_STREQ("x", SkipPastColon("a:b:x"));
  EXPECT_STREQ("abc", SkipPastColon("abc"));
}

TEST(PathUtilPaths, ReplaceExtensionTable) {
  // A dot before the last backslash belongs to a folder, so "C:\\a.d\\b" gains an extension
  // instead of losing part of its path. A lone trailing dot is replaced rather than doubled.
  struct Case {
    const char *in, *expect;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a\\b.lbl"},
      {"C:\\a.d\\b", "C:\\a.d\\b.lbl"},
      {"b", "b.lbl"},
      {"b.", "b.lbl"},
      {"C:", "C:.lbl"},
      {"", ".lbl"},
  };
  for (const Case& c : cases) {
    // The extension is written in place, so the caller has to provide a buffer of MAX_PATH
    // characters.
    char buf[MAX_PATH];
    strcpy(buf, c.in);
    EXPECT_TRUE(ReplaceExtension(buf, "lbl"));
    EXPECT_STREQ(c.expect, buf) << c.in;
  }
  // A full buffer is never overrun.
  char buf[MAX_PATH + 8];
  // The eight extra bytes are a guard zone filled with 'x'. The path is 258 characters long, so
  // adding ".lbl" would need 263 bytes with the null; the byte at index 260 must keep its 'x', and
  // the text must still end inside the first 260.
  memset(buf, 'x', sizeof(buf));
  memset(buf, 'a', MAX_PATH - 2);
  buf[MAX_PATH - 2] = 0;
  ReplaceExtension(buf, "lbl");
  EXPECT_EQ('x', buf[MAX_PATH]);
  EXPECT_LT(strlen(buf), (size_t)MAX_PATH);
}

TEST(PathUtilPaths, UrlKindsAndFileNameCharacters) {
  struct Case {
    const char* text;
    int kind;
  } cases[] = {{"http://x", 1}, {"HTTP://X", 1}, {"https://x", 0}, {"File://c/", 2},
               {"WWW.x", 3},    {"www", 0},      {"", 0},          {"mailto:a", 0}};
  for (const Case& c : cases) EXPECT_EQ(c.kind, GetUrlKind(c.text)) << c.text;

  EXPECT_FALSE(HasInvalidFileNameChar("label 1.lbl"));
  for (const char* bad : {"a:b", "a<b", "a>b", "a\\b", "a/b", "a*b", "a?b", "a|b", "a\"b"})
    EXPECT_TRUE(HasInvalidFileNameChar(bad)) << bad;
  // A replacement of 0 drops the invalid characters. Otherwise each one is replaced separately, so
  // two in a row give two underscores.
  EXPECT_EQ(CString("ab"), MakeValidFileName("a:<>b", 0));
  EXPECT_EQ(CString("a__b"), MakeValidFileName("a?*b", '_'));
}

TEST(PathUtilFiles, WholeFileRoundTripAndFailures) {
  TempDir dir;
  std::string f = dir / "data.bin";
  // Zero bytes at the start and the end show that the data is treated as bytes and not as text.
  const BYTE data[] = {0, 1, 2, 0xFF, 0};
  EXPECT_TRUE(WriteDataFile(f.c_str(), data, sizeof(data)));
  EXPECT_EQ(sizeof(data), GetFileLength(f.c_str()));
  LPBYTE p = ReadWholeFile(f.c_str());
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, memcmp(p, data, sizeof(data)));
  // The buffer belongs to the caller and is released with free.
  free(p);

  // Shorter rewrite truncates.
  EXPECT_TRUE(WriteDataFile(f.c_str(), data, 2));
  EXPECT_EQ(2u, GetFileLength(f.c_str()));

  std::string empty = dir / "empty.bin";
  EXPECT_TRUE(WriteDataFile(empty.c_str(), NULL, 0));
  // An empty file and a missing one both read as NULL, and a missing file has length 0, so a
  // caller that must tell them apart needs FileExists.
  EXPECT_EQ(nullptr, ReadWholeFile(empty.c_str()));
  EXPECT_EQ(nullptr, ReadWholeFile((dir / "missing").c_str()));
  EXPECT_EQ(0u, GetFileLength((dir / "missing").c_str()));
  // Writing does not create the folders on the way to the file.
  EXPECT_FALSE(WriteDataFile((dir / "no\\such\\x.bin").c_str(), data, 1));

  EXPECT_TRUE(FileExists(f.c_str()));
  // PathExists accepts a wildcard pattern, and FileExists is also true for a folder; FolderExists
  // is the one that tells a folder from a file.
  EXPECT_TRUE(PathExists((dir / "*.bin").c_str()));
  EXPECT_TRUE(FileExists(dir.c_str()));
  EXPECT_FALSE(FolderExists(f.c_str()));
  EXPECT_TRUE(DeleteFileQuiet(f.c_str()));
  EXPECT_FALSE(DeleteFileQuiet(f.c_str()));
  EXPECT_FALSE(FileExists(f.c_str()));

  CString t = WriteTempFile("ed1_temp_file.bin", data, 3);
  EXPECT_EQ(GetTempFolder() + "ed1_temp_file.bin", t);
  EXPECT_EQ(3u, GetFileLength(t));
  // This file lies directly in the temporary folder, outside the TempDir, so it has to be deleted
  // by hand.
  DeleteFileQuiet(t);
}

TEST(PathUtilFiles, CountingAndFolderTestsKeepTheCurrentFolder) {
  TempDir dir;
  std::string before = CurrentFolder();
  WriteDataFile((dir / "a.lbl").c_str(), "x", 1);
  WriteDataFile((dir / "b.lbl").c_str(), "x", 1);
  WriteDataFile((dir / "c.txt").c_str(), "x", 1);
  ::CreateDirectoryA((dir / "sub.lbl").c_str(), NULL);
  // Three names match the pattern, but "sub.lbl" is a folder and is not counted. A folder that is
  // not there gives -1, which keeps it apart from a folder with no match. The current folder has
  // to be the same afterwards on both paths.
  EXPECT_EQ(2, CountMatchingFiles("*.lbl", dir.c_str()));
  EXPECT_EQ(before, CurrentFolder());
  EXPECT_EQ(-1, CountMatchingFiles("*.lbl", (dir / "missing").c_str()));
  EXPECT_EQ(before, CurrentFolder());
  EXPECT_TRUE(FolderExists(dir.c_str()));
  EXPECT_EQ(before, CurrentFolder());
}

TEST(PathUtilFiles, MakeFolderPathCreatesEveryLevel) {
  TempDir dir;
  // FALSE also covers a folder that exists already, so the result tells whether something was
  // created and not whether the folder is there.
  EXPECT_FALSE(MakeFolderPath(dir.c_str()));  // exists: nothing to do
  // The doubled backslash counts as a single separator, and three missing levels are made in one
  // call.
  std::string deep = dir / "x\\\\y\\z";
  EXPECT_TRUE(MakeFolderPath(deep.c_str()));
  EXPECT_TRUE(FolderExists((dir / "x\\y\\z").c_str()));
  // A file in the way stops the creation.
  WriteDataFile((dir / "file").c_str(), "x", 1);
  EXPECT_FALSE(MakeFolderPath((dir / "file\\sub").c_str()));
}

// A scripted source of the current printer's model, registered in one of
// the two places while alive.
class ScopedModelSource : public CModelSource {
 public:
  // The answer is filled in before the object registers itself, so a lookup cannot meet a
  // half-made model. The destructor clears the slot instead of bringing back an earlier source:
  // once a second object for the same slot ends, the first one no longer answers.
  ScopedModelSource(int nSource, BOOL bAnswer, DWORD dwCode, BOOL bBlock, WORD wKind)
      : m_nSource(nSource), m_bAnswer(bAnswer) {
    m_model.dwModelCode = dwCode;
    m_model.bHasModelBlock = bBlock;
    m_model.dwBlockCode = dwCode;
    m_model.wMediaKind = wKind;
    SetModelSource(m_nSource, this);
  }
  ~ScopedModelSource() override { SetModelSource(m_nSource, NULL); }
  BOOL GetCurrentModel(CURRENT_MODEL& model) override {
    // The caller's model is left untouched when this source declines to answer.
    if (m_bAnswer) model = m_model;
    return m_bAnswer;
  }

 private:
  int m_nSource;
  BOOL m_bAnswer;
  CURRENT_MODEL m_model = {};
};

// A printer without a model code stands in for "no label printer", so the
// folder names do not depend on the printers installed where the tests run.
class PathUtilFolders : public EdProfileTest {
 protected:
  // As a member it is registered before SetUp runs and stays so until the fixture is destroyed.
  // Its model code 0 makes the model key "0000", the value name used in the registry fixtures
  // below.
  ScopedModelSource m_printer{MODEL_SOURCE_PRINTERS, TRUE, 0, FALSE, 0};
};

TEST_F(PathUtilFolders, FolderNamesAndCompany) {
  EXPECT_EQ(CString("Layout"), GetFolderKindName(0));
  EXPECT_EQ(CString("ContentsFolder"), GetFolderKindName(11));
  EXPECT_EQ(CString(""), GetFolderKindName(12));
  EXPECT_EQ(CString("My Labels"), GetMyLabelsName());
  EXPECT_EQ(CString("Ed1"), GetCompanyName());  // cut before the first space: the key has a comma
  EXPECT_EQ(CString("Label"), GetMediaFolderName());
  EXPECT_EQ(CString("0000"), GetCurrentModelKey());
}

TEST(PathUtilMedia, MediaNameFromModelAndKind) {
  // Code and media kind decide together: '0','A' is Paper with kind 0 or 2 but Label with kind 3.
  struct Case {
    char b0, b1;
    WORD kind;
    const char* expect;
  } cases[] = {{'0', 'A', 0, "Paper"}, {'0', 'G', 4, "Paper"}, {'0', 'P', 0, "Roll"},   {'4', 'x', 4, "Roll"},
               {'5', '0', 0, "Label"}, {'0', 'A', 2, "Paper"}, {'P', '0', 10, "Stamp"}, {'0', 'A', 3, "Label"}};
  for (const Case& c : cases) {
    // The first character goes into the low byte, so '0','A' (0x30, 0x41) becomes 0x4130. The
    // model key prints that number in hexadecimal, which is why it reads "4130".
    DWORD dwModel = (BYTE)c.b0 | ((DWORD)(BYTE)c.b1 << 8);
    EXPECT_EQ(CString(c.expect), MediaNameFromModel(dwModel, c.kind)) << c.b0 << c.b1 << " " << c.kind;
  }
}

// The named media folder and the model key follow the current document's
// printer when a document answers, else the printer list's current printer;
// with neither it is a label medium and model "0000".
TEST(PathUtilMedia, MediaNameAndModelKeyFollowTheFirstSourceThatAnswers) {
  // This test has no fixture, so neither source is registered at this point and the fallback
  // answers.
  EXPECT_EQ(CString("Label"), GetMediaFolderName());
  EXPECT_EQ(CString("0000"), GetCurrentModelKey());
  {
    ScopedModelSource printers(MODEL_SOURCE_PRINTERS, TRUE, 0x4130, TRUE, 0);  // '0','A'
    EXPECT_EQ(CString("Paper"), GetMediaFolderName());
    EXPECT_EQ(CString("4130"), GetCurrentModelKey());
    {
      // A registered document that declines must not hide the printer list. The inner block ends
      // its registration before the answering document takes the same slot.
      ScopedModelSource noDocument(MODEL_SOURCE_DOCUMENT, FALSE, 0x5030, TRUE, 10);
      EXPECT_EQ(CString("4130"), GetCurrentModelKey());
    }
    ScopedModelSource document(MODEL_SOURCE_DOCUMENT, TRUE, 0x5030, TRUE, 10);  // '0','P', stamp
    EXPECT_EQ(CString("Stamp"), GetMediaFolderName());
    EXPECT_EQ(CString("5030"), GetCurrentModelKey());
  }
  // A printer without a model block is a label medium with its model code.
  ScopedModelSource printers(MODEL_SOURCE_PRINTERS, TRUE, 0x4130, FALSE, 2);
  // Kind 2 with this code would be Paper if the model had its block; without the block, code and
  // kind are ignored for the name, while the key still uses the code.
  EXPECT_EQ(CString("Label"), GetMediaFolderName());
  EXPECT_EQ(CString("4130"), GetCurrentModelKey());
}

TEST_F(PathUtilFolders, ModelFolderFallsThroughToDefaultAndPathValue) {
  TempDir dir;
  // Folder a is not created yet, so the value that names it has to be passed over at first.
  std::string a = dir / "a", b = dir / "b", c = dir / "c";
  ::CreateDirectoryA(b.c_str(), NULL);
  ::CreateDirectoryA(c.c_str(), NULL);
  // The current model's value names a folder that does not exist.
  PutString(HKEY_CURRENT_USER, UserKey("Path\\LayoutStyle"), "0000", a.c_str());
  PutString(HKEY_LOCAL_MACHINE, UserKey("Path\\LayoutStyle"), "Default", b.c_str());
  PutString(HKEY_CURRENT_USER, UserKey("Path"), "LayoutStyle", c.c_str());
  // The search takes the first value whose folder exists: the model's own value, then "Default",
  // then the plain "Path" value. Here a is missing, so b wins; without b it is c; and once a
  // exists it comes first again.
  EXPECT_EQ(CString(b.c_str()), GetConfiguredFolder(NF_LAYOUTSTYLE));
  ::RemoveDirectoryA(b.c_str());
  EXPECT_EQ(CString(c.c_str()), GetConfiguredFolder(NF_LAYOUTSTYLE));
  ::CreateDirectoryA(a.c_str(), NULL);
  EXPECT_EQ(CString(a.c_str()), GetDefaultFolder(NF_LAYOUTSTYLE));
  ::RemoveDirectoryA(c.c_str());
  ::RemoveDirectoryA(a.c_str());
  EXPECT_EQ(CString(""), GetModelFolderSetting(NF_AUTOFORMAT));
}

TEST_F(PathUtilFolders, ConfiguredAndLinkedProgramFolders) {
  TempDir dir;
  // Plain folders: the "Path" value of the user profile only, no existence test.
  PutString(HKEY_CURRENT_USER, UserKey("Path"), "Database", "Q:\\nowhere");
  PutString(HKEY_LOCAL_MACHINE, UserKey("Path"), "Image", "Q:\\machine");
  EXPECT_EQ(CString("Q:\\nowhere"), GetConfiguredFolder(NF_DATABASE));
  // With a configured value present, GetDefaultFolder returns that value instead of building a
  // folder.
  EXPECT_EQ(CString("Q:\\nowhere"), GetDefaultFolder(NF_DATABASE));
  // The image folder is set for the machine alone, and plain folders do not look there.
  EXPECT_EQ(CString(""), GetConfiguredFolder(NF_IMAGE));
  // LayoutStyleSrc reads through the machine-wide fallback.
  PutString(HKEY_LOCAL_MACHINE, UserKey("Path"), "LayoutStyleSrc", "Q:\\src");
  EXPECT_EQ(CString("Q:\\src"), GetConfiguredFolder(NF_LAYOUTSTYLESRC));

  // The library program's folders are returned without an existence test.
  std::string lib = CompanyKey("Wexly Library\\2.0\\Folder");
  PutString(HKEY_CURRENT_USER, lib, "TransferFolder", "Q:\\transfer");
  PutString(HKEY_CURRENT_USER, lib, "ContentsFolder", "Q:\\contents");
  // The templates folder is taken from the library program's TransferFolder value.
  EXPECT_EQ(CString("Q:\\transfer"), GetConfiguredFolder(NF_TEMPLATES));
  EXPECT_EQ(CString("Q:\\transfer"), GetLinkedProgramFolder(NF_TRANSFERFOLDER));
  EXPECT_EQ(CString("Q:\\contents"), GetLinkedProgramFolder(NF_CONTENTSFOLDER));
  EXPECT_EQ(CString(""), GetLinkedProgramFolder(NF_LAYOUT));

  // The address book's folder: current user, then the machine; must exist.
  std::string ab = CompanyKey("Wexly Address Book\\1.0\\Path\\LayoutStyle");
  PutString(HKEY_LOCAL_MACHINE, ab, "0000", dir.c_str());
  PutString(HKEY_CURRENT_USER, ab, "Default", "Q:\\gone");
  // The model's value is looked up for the user and then the machine before "Default" is tried, so
  // the machine's "0000" beats the user's "Default".
  EXPECT_EQ(CString(dir.c_str()), GetConfiguredFolder(NF_ADDRESSBOOK));
  PutString(HKEY_CURRENT_USER, ab, "0000", "Q:\\gone");
  // Once the user has a "0000" value, it hides the machine's one even though its folder is gone.
  // Unlike the LayoutStyle search, this one does not go on to the next existing folder.
  EXPECT_EQ(CString(""), GetConfiguredFolder(NF_ADDRESSBOOK));
}

TEST_F(PathUtilFolders, SetNamedFolderWritesUnderTheModelKey) {
  // The three kinds go to three different registry keys, each under a value named after the model.
  // An empty path writes no value at all.
  SetNamedFolder(NF_LAYOUTSTYLE, "Q:\\style");
  SetNamedFolder(NF_TEMPLATES, "Q:\\tm");
  SetNamedFolder(NF_ADDRESSBOOK, "Q:\\ab");
  SetNamedFolder(NF_AUTOFORMAT, "");
  EXPECT_EQ("Q:\\style", GetString(HKEY_CURRENT_USER, UserKey("Path\\LayoutStyle"), "0000"));
  EXPECT_EQ("Q:\\tm", GetString(HKEY_CURRENT_USER, CompanyKey("Wexly Transfer Manager\\Transfer"), "0000"));
  EXPECT_EQ("Q:\\ab", GetString(HKEY_CURRENT_USER, CompanyKey("Wexly Address Book\\1.0\\Path\\LayoutStyle"), "0000"));
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, UserKey("Path\\AutoFormat"), "0000"));
}

TEST_F(PathUtilFolders, DefaultFoldersAreBuiltAndCreated) {
  CString docs = GetSpecialFolder(CSIDL_PERSONAL);
  ASSERT_FALSE(docs.IsEmpty());
  // BuildDefaultFolder also creates the folder it names, as the FolderExists check shows.
  CString layout = BuildDefaultFolder(NF_LAYOUT);
  EXPECT_EQ(JoinPath(docs, "My Labels"), layout);
  EXPECT_TRUE(FolderExists(layout));
  EXPECT_EQ(docs, BuildDefaultFolder(NF_DATABASE));
  CString hist = BuildDefaultFolder(NF_HISTORY);
  // The path is put together from the company name cut to "Ed1", the product key "Ed1Test\\4.2"
  // and the kind's own name.
  EXPECT_EQ(JoinPath(GetSpecialFolder(CSIDL_APPDATA), "Ed1\\Ed1Test\\4.2\\History"), hist);
  EXPECT_TRUE(FolderExists(hist));
  // The last part is the media folder name, "Label" here because of the fixture's printer without
  // a model block.
  EXPECT_EQ(JoinPath(docs, "My Labels\\LayoutStyle\\Label"), BuildDefaultFolder(NF_LAYOUTSTYLE));
  EXPECT_EQ(GetProgramFilePath("LayoutStyleSrc"), BuildDefaultFolder(NF_LAYOUTSTYLESRC));
  EXPECT_EQ(JoinPath(docs, "My Labels\\Templates"), BuildDefaultFolder(NF_TEMPLATES));
  EXPECT_EQ(docs, BuildDefaultFolder(NF_CONTENTSFOLDER));
  CString appData = GetAppDataFolder("x.ini", "Sub");
  EXPECT_EQ(JoinPath(GetSpecialFolder(CSIDL_APPDATA), "Ed1\\Sub\\x.ini"), appData);
  // GetAppDataFolder creates the folder that is to hold the file, although its result is the
  // file's full path.
  EXPECT_TRUE(FolderExists(GetFolderPart(appData)));
  ::RemoveDirectoryA(GetFolderPart(appData));
  ::RemoveDirectoryA(hist);
}

TEST_F(PathUtilFolders, RememberedFoldersSeedTheFileDialog) {
  OPENFILENAMEA ofn = {};
  CString path = "C:\\labels\\x.lbl";
  EXPECT_EQ(0, SetInitialFolder(1, path, &ofn));
  EXPECT_EQ(CString("C:\\labels"), path);
  // The dialog structure points into the string's own buffer, so path has to stay alive and
  // unchanged until the dialog has used it.
  EXPECT_EQ((LPCSTR)path, ofn.lpstrInitialDir);

  RememberLastFolder(2, "D:\\pics\\a.bmp");
  RememberLastFolder(2, "nofolder.bmp");  // no folder part: ignored
  RememberLastFolder(5, "E:\\x\\y");      // group out of range: ignored
  path = "b.bmp";
  // "b.bmp" has no folder part, so the folder remembered for group 2 is used; neither ignored call
  // has replaced it.
  SetInitialFolder(2, path, &ofn);
  EXPECT_EQ(CString("D:\\pics"), path);

  PutString(HKEY_CURRENT_USER, UserKey("Path"), "Layout", "Q:\\lay");
  path = "";
  // An empty path in group 0 takes the configured Layout folder.
  SetInitialFolder(0, path, &ofn);
  EXPECT_EQ(CString("Q:\\lay"), path);
}

TEST_F(PathUtilFolders, SupportLink) {
  EXPECT_EQ(CString("https://support.wexly.example/labels/"), GetSupportUrl());
  PutString(HKEY_CURRENT_USER, UserKey("Path"), "URL", "https://support.wexly.example/x");
  CString link = BuildSupportLink(0x5030, 7);
  // The country and system parts depend on the machine, so the test compares just the fixed start
  // and end and looks for "&os=W" in between.
  EXPECT_EQ(0, link.Find("https://support.wexly.example/x?model=5030&country="));
  EXPECT_GE(link.Find("&os=W"), 0);
  EXPECT_EQ(CString("&c=1&m=0&y=0&k=0"), link.Right(16));
  // Text that does not mention the support address comes back unchanged.
  EXPECT_EQ(CString("http://other/"), ExpandSupportUrl("http://other/", TRUE));
  // The expanded link names the current document's printer, model 0 without
  // a current document (the printer list's current printer does not count).
  const char* pszText = "see support.wexly.example";
  // The link writes the model in hexadecimal without padding, so no model is "0" here and not the
  // "0000" of the model key.
  EXPECT_EQ(0, ExpandSupportUrl(pszText, FALSE).Find("https://support.wexly.example/x?model=0&"));
  ScopedModelSource printers(MODEL_SOURCE_PRINTERS, TRUE, 0x4130, TRUE, 2);
  EXPECT_EQ(0, ExpandSupportUrl(pszText, FALSE).Find("https://support.wexly.example/x?model=0&"));
  ScopedModelSource document(MODEL_SOURCE_DOCUMENT, TRUE, 0x5030, TRUE, 10);
  link = ExpandSupportUrl(pszText, TRUE);
  EXPECT_EQ(0, link.Find("https://support.wexly.example/x?model=5030&")) << (LPCSTR)link;
  EXPECT_EQ(CString("&c=1&m=0&y=0&k=0"), link.Right(16));
}

// Under code page 932 a kanji whose trail byte is '\' is not a separator.
TEST(Cp932PathUtil, TrailByteBackslashIsNoSeparator) {
  // The bytes 95 5C form one character only under this code page, so the test needs a process that
  // runs with it.
  ASSERT_EQ(932u, ::GetACP());
  const char* path = "C:\\\x95\x5c\\\x95\x5c.lbl";  // C:\<kanji>\<kanji>.lbl
  EXPECT_EQ(CString("C:\\\x95\x5c"), GetFolderPart(path));
  EXPECT_EQ(CString("\x95\x5c.lbl"), GetFileNameOnly(path));
  EXPECT_EQ(CString("\x95\x5c"), GetFileBaseName(path));
  EXPECT_STREQ("\x95\x5c.lbl", FindFileNamePart(path));
  // The folder ends in the byte 5C, but as the second half of a kanji, so a separator still has to
  // be added. On the next line a real one follows the kanji and must not be doubled.
  EXPECT_EQ(CString("C:\\\x95\x5c\\x.lbl"), JoinPath("C:\\\x95\x5c", "x", "lbl"));
  EXPECT_EQ(CString("C:\\\x95\x5c\\x"), JoinPath("C:\\\x95\x5c\\", "x"));
  EXPECT_FALSE(HasInvalidFileNameChar("\x95\x5c"));
  // Of the two 5C bytes only the second is a character of its own, and that one is replaced.
  EXPECT_EQ(CString("\x95\x5c_"), MakeValidFileName("\x95\x5c\\", '_'));
  char buf[MAX_PATH] = "\x95\x5c";
  ReplaceExtension(buf, "lbl");
  EXPECT_STREQ("\x95\x5c.lbl", buf);
}
