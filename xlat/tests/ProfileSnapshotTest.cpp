// The profile read once into memory answers every lookup as the system's
// GetPrivateProfileStringA and GetPrivateProfileSectionA do on the same
// file: the system is the referee, on files of awkward lines, names,
// quotes, line ends and lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xlat/ProfileSnapshot.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

// A table of SnapshotFile entries drives the comparison. ExpectSameAsSystem writes an entry's text
// to disk, loads it into a CProfileSnapshot, puts the same questions to the system and the
// snapshot, and compares counts, text and terminators, so no expected values are written out here.
// Separate checks cover files that Load refuses and the lifetime of CProfileSnapshotScope, and the
// last test repeats the comparison with two-byte text under code page 932.
struct SnapshotFile {
  const char* name;
  std::string text;
  // The names to ask for, not the names present: some are missing from the text on purpose, or
  // differ in case or surrounding spaces.
  std::vector<const char*> sections, keys;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Every section against every key, with a plain default and two buffer
// sizes of the converters, and the section listing of each section.
void ExpectSameAsSystem(const TempFolder& dir, const SnapshotFile& f, const std::vector<DWORD>& sizes) {
  // One file name serves every call, so the all-null write below flushes the system's cached
  // profile; otherwise the system could answer from the previous text.
  const std::string path = dir / "snapshot.ini";
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  ASSERT_TRUE(WriteFileBytes(path, Bytes(f.text.begin(), f.text.end()))) << f.name;
  CProfileSnapshot snapshot;
  // A failed ASSERT leaves only this helper: the file stays on disk and the caller goes on to its
  // next entry, which overwrites it.
  ASSERT_TRUE(snapshot.Load(path.c_str())) << f.name;
  // "dflt" tells a missing key from an empty value; the last default ends in blanks, which the
  // system strips from a default.
  static const char* const defaults[] = {"dflt", "", "9999,9999", " two  spaces  "};
  for (const char* section : f.sections) {
    char sys[64];
    // 64 bytes are enough even for long sections, because a listing cut short still returns a
    // count above 0.
    const bool system = ::GetPrivateProfileSectionA(section, sys, sizeof(sys), path.c_str()) > 0;
    EXPECT_EQ(system, snapshot.SectionHasLines(section)) << f.name << " [" << section << "]";
    for (const char* key : f.keys)
      for (DWORD size : sizes)
        for (const char* def : defaults) {
          // The '#' fill exposes a missing terminator: for the value "1" the count is 1, and the
          // comparison below takes two bytes, '1' and the null.
          std::vector<char> a(size + 8, '#'), b(size + 8, '#');
          const DWORD na = ::GetPrivateProfileStringA(section, key, def, a.data(), size, path.c_str());
          const DWORD nb = snapshot.GetString(section, key, def, b.data(), size);
          EXPECT_EQ(na, nb) << f.name << " [" << section << "] " << key << " size " << size << " def '" << def << "'";
          EXPECT_EQ(std::string(a.data(), na + 1), std::string(b.data(), nb + 1))
              << f.name << " [" << section << "] " << key << " size " << size;
        }
  }
  ::DeleteFileA(path.c_str());
}

}  // namespace

TEST(ProfileSnapshot, AnswersAsTheSystemReader) {
  const std::string longValue = Repeat('v', 300);
  // The order matters: the quotes entry is used again below as files[3] and the long values as
  // files[6].
  const std::vector<SnapshotFile> files = {
      {"a template profile",
       "[Profile]\r\nFormatVersion=2.00\r\n[Template]\r\nTextNum=2\r\nUnit=720\r\nSize=1757,3400\r\n[Text1]\r\n"
       "Rect=20,20,494,167\r\nText=\"Item 1\\, and more\"\r\nFont=,0,0,0,0,0,132,0\r\nAlignment=\r\n",
       {"Profile", "Template", "Text1", "TEXT1", "Text2", " Text1 "},
       {"TextNum", "textnum", "Unit", "Size", "Rect", "Text", "Font", "Alignment", "Missing", " Rect "}},
      {"spaces, case and repeated names",
       "  [  Spaced ]  \r\n  Key  =  value with spaces   \r\n[TEXT1]\r\nRECT = 5,6,7,8\r\n\r\n\r\n[text1]\r\n"
       "Rect=second section\r\nRECT=again\r\n[Dup]\r\nk=1\r\nK=2\r\n",
       {"  Spaced ", "Spaced", "Text1", "text1", "Dup"},
       {"Key", "key", "Rect", "k"}},
      {"comments, empty lines and lines without a value",
       "; before any section\r\ntop=1\r\n[A]\r\n;Key=hidden\r\nflag\r\n=nameless\r\n=second nameless\r\nKey=1\r\n"
       "Key=2\r\n[Empty]\r\n\r\n   \r\n[OnlyComment]\r\n;x=1\r\n[OnlyFlag]\r\nflag\r\n[]\r\nk=v\r\n[Equals]\r\n=\r\n",
       {"", "A", "Empty", "OnlyComment", "OnlyFlag", "Equals", "Missing"},
       {"top", "Key", ";Key", "flag", "", "k", "x", ";x"}},
      {"quotes",
       "[Q]\r\nA=\"abc\"\r\nB='abc'\r\nC=\"abc'\r\nD=\"\r\nE=\"\"\r\nF=\"x\"y\"\r\nG= \"padded\" \r\nH='\r\nI=''\r\n"
       "J=\"a\r\n",
       {"Q"},
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},
      {"line ends",
       "[LF]\nk=1\nj = 2 \n[CR]\rk=3\rj=4\r[Mixed]\r\nk=5\n\rj=6\r\n[End]\r\nk=7\x1A\r\n[Tabs]\r\n\tk\t=\tv\t\r\n"
       "[Last]\r\nk=no line end",
       {"LF", "CR", "Mixed", "End", "Tabs", "Last"},
       {"k", "j"}},
      {"headers",
       "[Broken\r\nk=1\r\n[A]trailing\r\nk=2\r\n[B]]\r\nk=3\r\n[C] ]\r\nk=4\r\n[[D]\r\nk=5\r\n",
       {"Broken", "[Broken", "A", "B", "B]", "C", "C] ", "[D", "D"},
       {"k", "[Broken"}},
      {"long values",
       "[L]\r\nPlain=" + longValue + "\r\nQuoted=\"" + longValue + "\"\r\nShort=\"" + Repeat('s', 257) +
           "\"\r\nEdge=" + Repeat('e', 258) + "\r\n",
       {"L"},
       {"Plain", "Quoted", "Short", "Edge"}},
      {"bytes above 127",
       "[H]\r\nT=Caf\xE9 \xA3\x80\r\nPad=\xA0\x85 x \xA0\x85\r\n[\xC4rger]\r\nK=1\r\n",
       {"H", "\xC4rger", "\xE4rger"},
       {"T", "Pad", "K"}},
  };
  TempFolder dir;
  // A size of 260 holds 259 characters and the null: it cuts the 300-character values, yet just
  // fits Short with its quotes, 257 + 2 = 259. A size of 1000 holds every value whole.
  for (const SnapshotFile& f : files) ExpectSameAsSystem(dir, f, {260, 1000});
  // Every buffer size around the lengths of the long values: the counts and
  // the quotes of a value cut short.
  std::vector<DWORD> sizes;
  for (DWORD s = 1; s < 8; ++s) sizes.push_back(s);
  // Edge needs 258 + 1 = 259 bytes and Short with both quotes 260, so these sizes fall on both
  // sides of each.
  for (DWORD s = 254; s < 264; ++s) sizes.push_back(s);
  // Likewise for 300 characters: 301 bytes without quotes, 303 with both.
  for (DWORD s = 296; s < 306; ++s) sizes.push_back(s);
  ExpectSameAsSystem(dir, files[3], sizes);
  ExpectSameAsSystem(dir, files[6], sizes);
}

TEST(ProfileSnapshot, FilesTheSystemMustReadAndTheScope) {
  TempFolder dir;
  const std::string path = dir / "marked.ini";
  // The UTF-8, UTF-16 little-endian and UTF-16 big-endian marks; the text after each stays
  // single-byte, so only the leading bytes can cause the refusal.
  for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    std::string text = std::string(mark) + "[A]\r\nk=1\r\n";
    ASSERT_TRUE(WriteFileBytes(path, Bytes(text.begin(), text.end())));
    CProfileSnapshot snapshot;
    EXPECT_FALSE(snapshot.Load(path.c_str())) << "a file with a byte-order mark";
  }
  CProfileSnapshot missing;
  EXPECT_FALSE(missing.Load((dir / "none.ini").c_str()));

  const std::string plain = dir / "plain.ini";
  ASSERT_TRUE(WriteFileBytes(plain, Bytes{'[', 'A', ']', '\n', 'k', '=', '1', '\n'}));
  EXPECT_EQ(nullptr, CProfileSnapshotScope::For(plain)) << "no scope, no snapshot";
  {
    // The inner block ends the scope before the final lookup, which must return null again.
    CProfileSnapshotScope scope;
    const CProfileSnapshot* p = CProfileSnapshotScope::For(plain);
    ASSERT_NE(nullptr, p);
    char sz[16];
    // Section [A] and key k are asked for in the other case, and must still match.
    EXPECT_EQ(1u, p->GetString("a", "K", "", sz, sizeof(sz)));
    EXPECT_STREQ("1", sz);
    // The file at path still holds the last mark the loop wrote. Reads through p come before this
    // call, since asking for another path makes the snapshot be taken again.
    EXPECT_EQ(nullptr, CProfileSnapshotScope::For(path)) << "a marked file goes to the system";
    EXPECT_NE(nullptr, CProfileSnapshotScope::For(plain)) << "taken again for the other path";
  }
  EXPECT_EQ(nullptr, CProfileSnapshotScope::For(plain));
}

TEST(Cp932ProfileSnapshot, TextAnswersAsTheSystemReader) {
  // Under another code page the bytes below would not pair up into the same characters, so the
  // test stops here.
  ASSERT_EQ(932u, ::GetACP()) << "runs under the ANSI code page 932";
  // Two-byte characters (a full-width space among them), one cut by every
  // buffer size in turn, and a name in two-byte characters.
  const std::string text =
      "[\x83\x65\x83\x4C\x83\x58\x83\x67]\r\nText=\"\x93\xfa\x96\x7b\x81\x40\x8c\xea\x83\x65\"\r\n"
      "Pad=\x81\x40\x8c\xea\x81\x40\r\nKana=\xb1\xb2\xb3\r\n";
  SnapshotFile f = {"code page 932", text, {"\x83\x65\x83\x4C\x83\x58\x83\x67", "Other"}, {"Text", "Pad", "Kana"}};
  std::vector<DWORD> sizes;
  // Text is five two-byte characters in quotes, 12 bytes, so sizes up to 15 cut it at each byte
  // and also hold it whole.
  for (DWORD s = 1; s < 16; ++s) sizes.push_back(s);
  sizes.push_back(260);
  TempFolder dir;
  ExpectSameAsSystem(dir, f, sizes);
}
