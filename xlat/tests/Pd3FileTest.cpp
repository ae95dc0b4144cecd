// The printer-data header, byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "xlat/Pd3File.h"
#include "xlat/XlatState.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

// Writes a payload through CPd3File the way every converter does and
// returns the file.
Bytes WritePd3(const std::string& path, const Bytes& payload, WORD kind, const std::string& source, int* result) {
  CPd3File f(path.c_str(), PD3_MODE_CREATE | PD3_MODE_READWRITE);
  f.WriteHeader();
  if (!payload.empty()) f.Write(payload.data(), (DWORD)payload.size());
  f.PadToEven();
  *result = f.Finish(kind, source.c_str());
  f.Close();
  return ReadFileBytes(path);
}

}  // namespace

TEST(Pd3File, HeaderOfAKnownPayload) {
  TempFolder dir;
  const std::string source = dir / "Shipping.label.bmp";
  ASSERT_TRUE(WriteFileBytes(source, Bytes{1}));
  // A fixed last-write time for the source: 2026-01-02 03:04:05 UTC.
  FILETIME ft = {0x12345678, 0x01DC7B8A};
  {
    HANDLE h = CreateFileA(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
  }
  // 300 bytes of 0xFF: 76500 modulo 65536 = 10964 = 0x2AD4.
  int result = 0;
  const Bytes f = WritePd3(dir / "out.pd3", Bytes(300, 0xFF), 0x0800, source, &result);
  EXPECT_EQ(1, result);
  ASSERT_EQ(364u, f.size());
  Bytes expected(64, 0);
  const BYTE head[] = {0x90, 0x40, 0x30, 0x50, '0', 0, 0x00, 0x08, 0,    0,    0,    0,    0,    0,
                       0xD4, 0x2A, 0x2C, 0x01, 0,   0, 0x78, 0x56, 0x34, 0x12, 0x8A, 0x7B, 0xDC, 0x01};
  std::copy(std::begin(head), std::end(head), expected.begin());
  const char title[] = "Shipping";
  std::copy(title, title + 8, expected.begin() + 32);
  EXPECT_EQ(expected, Bytes(f.begin(), f.begin() + 64));
}

TEST(Pd3File, OddPayloadIsPaddedAndCounted) {
  TempFolder dir;
  int result = 0;
  const Bytes f = WritePd3(dir / "odd.pd3", Bytes{0x10, 0x20, 0x30}, 0x0100, "", &result);
  EXPECT_EQ(1, result);
  ASSERT_EQ(68u, f.size());
  EXPECT_EQ(0, f[67]);
  EXPECT_EQ(4u, GetLe32(f, 16));
  EXPECT_EQ(0x60u, GetLe16(f, 14));
  EXPECT_EQ(0x0100u, GetLe16(f, 6));
  // No source: no time and no title.
  EXPECT_EQ(Bytes(32, 0), Bytes(f.begin() + 20, f.begin() + 52));
}

TEST(Pd3File, TitleRules) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"C:\\a\\Label.v2.bmp", "Label"}, {"C:\\a\\ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMN"},
      {"rel/dir\\name.bmp", "name"},    {"D:noext", "noext"},
      {"C:\\a.b\\.hidden", ""},         {"C:\\x\\ABCDEFGHIJKLMN.bmp", "ABCDEFGHIJKLMN"},
  };
  for (const Case& c : cases) {
    char title[16];
    memset(title, 'x', sizeof(title));
    CPd3File::MakeTitle(c.path, title);
    EXPECT_STREQ(c.title, title) << c.path;
    for (size_t i = strlen(title); i < 16; ++i) EXPECT_EQ(0, title[i]) << c.path;
  }
}

TEST(Pd3File, ReopeningWithoutCreateKeepsTheHeader) {
  TempFolder dir;
  int result = 0;
  const Bytes written = WritePd3(dir / "k.pd3", Bytes{9, 9, 9, 9}, 0x0800, "", &result);
  ASSERT_EQ(1, result);
  {
    CPd3File f((dir / "k.pd3").c_str(), PD3_MODE_READWRITE);
    EXPECT_EQ(0, memcmp(&f.Header(), written.data(), 64));
    f.Header().storageKey = 7;
    f.Header().modelCode = 0x3432;
    f.WriteHeader();
  }
  const Bytes after = ReadFileBytes(dir / "k.pd3");
  ASSERT_EQ(written.size(), after.size());
  EXPECT_EQ(7u, GetLe16(after, 12));
  EXPECT_EQ(0x3432u, GetLe16(after, 2));
  EXPECT_TRUE(std::equal(written.begin() + 4, written.begin() + 12, after.begin() + 4));
  EXPECT_TRUE(std::equal(written.begin() + 14, written.end(), after.begin() + 14));
}

TEST(Pd3File, FinishFailsWithThreeWhenTheSourceCannotBeOpened) {
  TempFolder dir;
  XlatSetLastError(0);
  int result = 1;
  const Bytes f = WritePd3(dir / "m.pd3", Bytes{1, 2}, 0x0800, dir / "missing.bmp", &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ(3, XlatGetLastError());
  // The provisional header stays: the file fails the library's sum check.
  ASSERT_EQ(66u, f.size());
  EXPECT_EQ(0u, GetLe32(f, 16));
  EXPECT_EQ(0u, GetLe16(f, 14));
  XlatSetLastError(0);
}

TEST(Pd3File, ConversionOutputReplacesTheTargetOnlyOnCommit) {
  TempFolder dir;
  const std::string target = dir / "t.pd3";
  ASSERT_TRUE(WriteFileBytes(target, Bytes{'o', 'l', 'd'}));
  {
    CPd3File f;
    f.CreateForConversion(target.c_str());
    f.WriteHeader();
  }  // not committed: discarded
  EXPECT_EQ((Bytes{'o', 'l', 'd'}), ReadFileBytes(target));
  {
    CPd3File f;
    f.CreateForConversion(target.c_str());
    f.WriteHeader();
    f.Commit();
  }
  EXPECT_EQ(64u, ReadFileBytes(target).size());
  // Only the target is left in the folder.
  WIN32_FIND_DATAA fd;
  int files = 0;
  HANDLE h = FindFirstFileA((dir / "*").c_str(), &fd);
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  EXPECT_EQ(1, files);
}

namespace {

int FilesIn(const std::string& folder) {
  WIN32_FIND_DATAA fd;
  int files = 0;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return files;
}

// Writes a 64-byte conversion output to target and commits it; the current
// folder is another one, which must stay empty.
bool CommitTo(const std::string& target, const std::string& currentFolder) {
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  SetCurrentDirectoryA(currentFolder.c_str());
  bool ok = true;
  try {
    CPd3File f;
    f.CreateForConversion(target.c_str());
    f.WriteHeader();
    f.Commit();
  } catch (const CXlatFileException&) {
    ok = false;
  }
  SetCurrentDirectoryA(saved);
  return ok;
}

}  // namespace

TEST(Pd3File, ConversionOutputLandsAtTheTargetHoweverItIsNamed) {
  TempFolder dir, elsewhere;
  ASSERT_TRUE(CreateDirectoryA((dir / "sub").c_str(), nullptr));
  std::string slashes = dir / "b.pd3";
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  struct Case {
    const char* what;
    std::string target, cwd, file;
  } cases[] = {
      {"full path", dir / "a.pd3", elsewhere.Path(), dir / "a.pd3"},
      {"forward slashes", slashes, elsewhere.Path(), dir / "b.pd3"},
      {"relative to the current folder", "sub\\..\\c.pd3", dir.Path(), dir / "c.pd3"},
      {"drive and relative name", dir.Path().substr(0, 2) + "d.pd3", dir.Path(), dir / "d.pd3"},
      {"over an existing file", dir / "a.pd3", elsewhere.Path(), dir / "a.pd3"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CommitTo(c.target, c.cwd)) << c.what;
    EXPECT_EQ(64u, ReadFileBytes(c.file).size()) << c.what;
  }
  EXPECT_EQ(4, FilesIn(dir.Path()));  // no temporary file left
  EXPECT_EQ(0, FilesIn(elsewhere.Path()));

  // A target that cannot be replaced (a folder) fails the commit and
  // leaves no temporary file.
  EXPECT_FALSE(CommitTo(dir / "sub", elsewhere.Path()));
  EXPECT_EQ(4, FilesIn(dir.Path()));
}

// Runs only in xlat_tests_cp932, which exists to run it: any other code page
// fails it.
TEST(Cp932Pd3File, ConversionOutputNameWithTrailByteBackslash) {
  ASSERT_EQ(932u, GetACP()) << "needs the ANSI code page 932 (xlat_tests_cp932)";
  // "\x95\x5C" is one character whose trail byte is the folder separator's code.
  TempFolder dir, elsewhere;
  const std::string target = dir /
                             "\x95\x5C"
                             "a.pd3";
  ASSERT_TRUE(CommitTo(target, elsewhere.Path()));
  EXPECT_EQ(64u, ReadFileBytes(target).size());
  EXPECT_EQ(1, FilesIn(dir.Path()));
  EXPECT_EQ(0, FilesIn(elsewhere.Path()));
}

// Runs in both runs: the rule does not depend on the process code page.
TEST(Pd3FileCp932, TitleKeepsDoubleByteCharactersWhole) {
  // The Japanese mode cuts code page 932 names by their own rule, under
  // every process code page; the other modes take each byte alone.
  const int savedMode = XlatState().charsetMode;
  XlatState().charsetMode = 1;
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      // 13 bytes and one double-byte character: the character does not fit.
      {"C:\\a\\ABCDEFGHIJKLM\x82\xA0.bmp", "ABCDEFGHIJKLM"},
      {"C:\\a\\ABCDEFGHIJKL\x82\xA0.bmp", "ABCDEFGHIJKL\x82\xA0"},
      // 0x5C as a trail byte is not a folder separator.
      {"C:\\a\\\x95\x5C"
       "abc.bmp",
       "\x95\x5C"
       "abc"},
  };
  for (const Case& c : cases) {
    char title[16];
    CPd3File::MakeTitle(c.path, title);
    EXPECT_STREQ(c.title, title) << c.title;
  }
  XlatState().charsetMode = 0;
  char title[16];
  CPd3File::MakeTitle("C:\\a\\ABCDEFGHIJKLM\x82\xA0.bmp", title);
  EXPECT_STREQ("ABCDEFGHIJKLM\x82", title);
  XlatState().charsetMode = savedMode;
}
