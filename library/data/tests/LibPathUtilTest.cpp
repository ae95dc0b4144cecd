// Path and file helpers, under the ANSI code page and (Cp932 suites) under
// code page 932, where a trail byte 0x5C is never a separator.
#include <gtest/gtest.h>

#include <string>

#include "library/data/ItemNames.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/LibTestFixture.h"

namespace {

// One input path with the exact text each path getter must return for it, so that the getters'
// differing rules for dots and separators can be read side by side.
struct PathCase {
  const char* path;
  const char* title;      // GetPathTitle
  const char* ext;        // GetPathExtension
  const char* dotExt;     // GetDotExtension
  const char* fileName;   // FindFileNamePart
  const char* fileTitle;  // GetFileTitleOf
  const char* dir;        // GetDirectoryPart
};

// The rows are edge cases. A leading dot starts an extension for GetPathTitle but belongs to the
// name for GetFileTitleOf. GetDotExtension takes what follows the last dot of the whole path, even
// in a folder name, hence "old\file". A colon ends a folder part as a slash does. Without a
// separator GetDirectoryPart returns its input, as for "file.txt".
const PathCase kPathCases[] = {
    {"C:\\x\\.profile", "", ".profile", "profile", ".profile", ".profile", "C:\\x"},
    {"C:\\x\\a.b.c", "a.b", ".c", "c", "a.b.c", "a.b", "C:\\x"},
    {"C:\\dir.old\\file", "file", "", "old\\file", "file", "file", "C:\\dir.old"},
    {"C:\\file.txt", "file", ".txt", "txt", "file.txt", "file", "C:"},
    {"file.txt", "file", ".txt", "txt", "file.txt", "file", "file.txt"},
    {"a/b:c.d", "c", ".d", "d", "c.d", "c", "a"},
    {"\\\\srv\\\\x", "x", "", "", "x", "x", "\\\\srv\\\\x"},
};

TEST(LibPathTable, SplitsAsTabled) {
  for (const auto& c : kPathCases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(c.title, GetPathTitle(c.path));
    EXPECT_STREQ(c.ext, GetPathExtension(c.path));
    EXPECT_STREQ(c.dotExt, GetDotExtension(c.path));
    EXPECT_STREQ(c.fileName, FindFileNamePart(c.path));
    EXPECT_STREQ(c.fileTitle, GetFileTitleOf(c.path));
    EXPECT_STREQ(c.dir, GetDirectoryPart(c.path));
  }
}

TEST(LibPathTable, ExtensionsNumbersAndPaths) {
  // An old extension is replaced, but a dot in a folder name or at the start of the name does not
  // count as one. A tab cuts the name, so "a\tb" becomes "a.ext".
  const struct {
    const char* in;
    const char* out;
  } ext[] = {{"name", "name.ext"}, {"a.b\\c", "a.b\\c.ext"}, {"x.old", "x.ext"}, {".x", ".x.ext"}, {"a\tb", "a.ext"}};
  for (const auto& c : ext) {
    char buf[MAX_PATH];
    lstrcpynA(buf, c.in, MAX_PATH);
    EXPECT_TRUE(SetPathExtension(buf, "ext"));
    EXPECT_STREQ(c.out, buf);
  }
  // With ".ext" and the terminator the result would need 6 + 4 + 1 = 11 bytes, and the buffer
  // holds 8.
  char tiny[8] = "abcdef";
  EXPECT_FALSE(SetPathExtension(tiny, "ext", sizeof(tiny)));  // would not fit: left alone
  EXPECT_STREQ("abcdef", tiny);

  // The trailing digits count up with carry and keep their leading zeros, so "a099" becomes
  // "a100". A name without a number gets a 1, and so does one made of digits alone: "7" becomes
  // "71", not "8".
  const struct {
    const char* in;
    const char* out;
  } num[] = {{"Label9", "Label10"}, {"Label", "Label1"}, {"7", "71"}, {"a099", "a100"}};
  for (const auto& c : num) {
    char buf[MAX_PATH];
    lstrcpynA(buf, c.in, MAX_PATH);
    IncrementTrailingNumber(buf, NULL);
    EXPECT_STREQ(c.out, buf);
  }

  // An overlong name is shortened, never the extension: 255 characters of the name and the 4 of
  // ".pd3" make 259, which is MAX_PATH less the terminator.
  const CString longPath = MakePath("", std::string(300, 'n').c_str(), "pd3", TRUE);
  EXPECT_EQ(259, longPath.GetLength());
  EXPECT_EQ(".pd3", std::string(longPath.Right(4)));
  EXPECT_STREQ("C:\\a\\b.pd3", MakePath("C:\\a\\", "b", "pd3", TRUE));
  EXPECT_STREQ("C:\\a\\b.pd3", MakePath("C:\\a", "b.txt", "pd3", FALSE));
  EXPECT_STREQ("C:\\a\\", MakePath("C:\\a", "", NULL, FALSE));

  // The preset text shows that a path without a separator leaves the folder argument as it was;
  // otherwise the split is at the last backslash.
  CString folder = "keep", name = "keep";
  SplitFolderPath("noseparator", folder, name);
  EXPECT_STREQ("keep", folder);
  SplitFolderPath("A\\B\\C", folder, name);
  EXPECT_STREQ("A\\B", folder);
  EXPECT_STREQ("C", name);
}

TEST(LibPathTable, UrlsAndEscapes) {
  // The prefixes match in either case. A text shorter than a prefix, such as "ww", and an unlisted
  // scheme both give 0.
  EXPECT_EQ(1, GetUrlKind("HTTP://example"));
  EXPECT_EQ(2, GetUrlKind("file://x"));
  EXPECT_EQ(3, GetUrlKind("WWW.x"));
  EXPECT_EQ(0, GetUrlKind("ftp://x"));
  EXPECT_EQ(0, GetUrlKind("ww"));
  EXPECT_STREQ("A:B\"", UnescapeFileName("A{cl}B{dq}"));
  // An unknown code such as {xx} passes through with its braces, while each known one becomes a
  // single character.
  EXPECT_STREQ("{xx}<>\\/*?|", UnescapeFileName("{xx}{lt}{mt}{yn}{sl}{as}{qt}{pp}"));
}

TEST(LibItemNames, ValidNamesAndItemNames) {
  // A replacement of 0 drops the refused characters; any other value is put in their place, one
  // for one.
  EXPECT_STREQ("abc", MakeValidFileName("a:b*c", 0));
  EXPECT_STREQ("a_b_c", MakeValidFileName("a:b*c", '_'));
  EXPECT_STREQ("q\"q", MakeValidFileName("q\"q", 0));
  EXPECT_EQ(255, MakeValidFileName(std::string(400, 'x').c_str(), 0).GetLength());
}

class LibHelperFiles : public LibTest {};

TEST_F(LibHelperFiles, CreatesFolderChainsAndUniquePaths) {
  const std::string base = Work() + "\\A";
  ::CreateDirectoryA(base.c_str(), NULL);
  EXPECT_TRUE(CreateDirectoryPath((base + "\\B\\C").c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((base + "\\B\\C").c_str()));
  EXPECT_FALSE(CreateDirectoryPath(base.c_str()));  // exists already
  EXPECT_FALSE(CreateDirectoryPath("\\\\server"));  // no share
  EXPECT_FALSE(CreateDirectoryPath("\\\\server\\"));

  // With both names taken, the search passes Label and Label1 and stops at Label2.
  WriteFile(Work() + "\\Label.lbl", "x");
  WriteFile(Work() + "\\Label1.lbl", "x");
  EXPECT_STREQ((Work() + "\\Label2.lbl").c_str(),
               MakeUniquePath((Work() + "\\Label.lbl").c_str(), "lbl", FALSE, NULL, NULL));
  // With TRUE the wanted name is returned although the file exists.
  EXPECT_STREQ((Work() + "\\Label.lbl").c_str(),
               MakeUniquePath((Work() + "\\Label.lbl").c_str(), "lbl", TRUE, NULL, NULL));
  // Prefix and suffix go around the title before the extension is changed, and as no such file
  // exists no number is added.
  EXPECT_STREQ((Work() + "\\~Label_x.pd3").c_str(),
               MakeUniquePath((Work() + "\\Label.lbl").c_str(), "pd3", FALSE, "~", "_x"));
  EXPECT_TRUE(FileExists((Work() + "\\Label*.lbl").c_str()));
  EXPECT_FALSE(FileExists((Work() + "\\none.*").c_str()));
}

TEST_F(LibHelperFiles, ReadsSettingsWithMachineFallbackAndItemDefaults) {
  const std::string key = std::string("Software\\") + kCompany + "\\" + kProduct + "\\Settings";
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  ::RegSetValueExA(h, "DefWxPrn", 0, REG_SZ, (const BYTE*)"P1", 3);
  ::RegCloseKey(h);
  // The value was written under the "Settings" key, so a null section must lead there.
  EXPECT_STREQ("P1", GetSettingString(NULL, "DefWxPrn", "dflt"));
  EXPECT_STREQ("dflt", GetSettingString(NULL, "Missing", "dflt"));
  EXPECT_STREQ(key.c_str(), GetRegistryKeyPath(NULL, "Settings"));
  EXPECT_STREQ("P1", RegReadString(HKEY_CURRENT_USER, key.c_str(), "DefWxPrn", NULL));
  // A missing value with a null default reads as an empty string.
  EXPECT_STREQ("", RegReadString(HKEY_CURRENT_USER, key.c_str(), "Nothing", NULL));

  CString picture;
  picture.LoadString(3511);
  ASSERT_FALSE(picture.IsEmpty());
  // An empty path takes its item name from string 3511, which is loaded from the resource library
  // the fixture has set.
  EXPECT_STREQ(MakeItemName("", "png", 15), GetFileTitleOf(picture));
  // The extension goes first and the length limit applies after it: "Label" cut to 3 is "Lab". A
  // name that is only an extension stays whole, and a backslash is dropped, not taken as a
  // separator.
  EXPECT_STREQ("Lab", MakeItemName("Label.lbl", "", 3));
  EXPECT_STREQ(".lbl", MakeItemName(".lbl", "", 15));
  EXPECT_STREQ("ab", MakeItemName("a\\b.x", "", 15));
}

TEST(LibVersions, ShellVersionAndTranslation) {
  EXPECT_EQ(GetDllVersion("Shell32.dll"), GetShellVersion());
  EXPECT_EQ(0u, GetDllVersion("no-such-module-here.dll"));
  char self[MAX_PATH];
  ::GetModuleFileNameA(NULL, self, MAX_PATH);
  // Both start at 1 so that a failed call that still writes to the language would show.
  WORD lang = 1, cp = 1;
  EXPECT_FALSE(GetVersionTranslation(self, &lang, &cp));  // the test program has no version block
  EXPECT_EQ(1, lang);
}

// Code page 932: 0x95 0x5C is one character whose trail byte is "\".
TEST(Cp932LibPath, TrailByteIsNoSeparator) {
  // The byte pairs below are single characters only under this code page, so the test stops at
  // once under another.
  ASSERT_EQ(932u, ::GetACP());
  const std::string dir = "C:\\\x95\x5C";           // a folder named by one double-byte character
  const std::string path = dir + "\\\x95\x5C.txt";  // and a file of the same name
  EXPECT_STREQ("\x95\x5C.txt", FindFileNamePart(path.c_str()));
  EXPECT_STREQ(dir.c_str(), GetDirectoryPart(path.c_str()));
  EXPECT_STREQ("\x95\x5C", GetFileTitleOf(path.c_str()));
  EXPECT_STREQ("\x95\x5C", GetPathTitle(path.c_str()));
  // Only the real separator at the end is removed; the trail byte before it has the same value and
  // must stay.
  EXPECT_STREQ(dir.c_str(), GetDirectoryPart((dir + "\\").c_str()));
  // A name ending in the character: the trail byte is no separator, so the
  // extension goes after it.
  char buf[MAX_PATH];
  lstrcpynA(buf, "a\x95\x5C", MAX_PATH);
  EXPECT_TRUE(SetPathExtension(buf, "pd3"));
  EXPECT_STREQ("a\x95\x5C.pd3", buf);
  EXPECT_STREQ("C:\\\x95\x5C\\n", MakePath(dir.c_str(), "n", NULL, FALSE));
  // The literal is split because a hex escape takes in every hex digit that follows: "\x5C9" would
  // be read as one escape.
  lstrcpynA(buf,
            "\x95\x5C"
            "9",
            MAX_PATH);
  IncrementTrailingNumber(buf, NULL);
  EXPECT_STREQ(
      "\x95\x5C"
      "10",
      buf);
  EXPECT_STREQ("a\x95\x5C", MakeValidFileName("a\x95\x5C", '_'));
  EXPECT_EQ(0, GetUrlKind("\x95\x5C"));
}

}  // namespace

namespace {

// Texts of the resource library that other code parses or compares.
TEST_F(LibHelperFiles, ResourceLibraryTextsOfFixedShape) {
  const struct {
    UINT id;
    const char* text;
  } fixed[] = {{3071, "library.idx"}, {3528, "Dorvane Industries, Ltd."}, {10410, "Wexly Library"}};
  for (const auto& f : fixed) {
    CString s;
    EXPECT_TRUE(s.LoadString(f.id));
    EXPECT_STREQ(f.text, s);
  }
  CString boolTexts;
  ASSERT_TRUE(boolTexts.LoadString(3049));
  // Replacing a comma by itself leaves the text unchanged but returns the count, so this demands
  // exactly one comma, that is two parts.
  EXPECT_EQ(1, boolTexts.Replace(",", ","));
  // For these ids the wording is free; they only have to exist and not be empty.
  for (UINT id : {3011u, 10307u, 62128u, 1912u, 1920u, 1930u, 1931u, 1934u, 3509u, 3510u, 3511u, 3512u, 3513u}) {
    CString s;
    EXPECT_TRUE(s.LoadString(id) && !s.IsEmpty()) << id;
  }
}

}  // namespace
