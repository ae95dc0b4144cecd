// The profile written in memory and once to the file: for every sequence of
// writes, deletions and replacements the file holds the same bytes as the
// system's WritePrivateProfileString makes of the same calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/ui/ProfileWriter.h"
#include "editor/ui/tests/FileTestSupport.h"

namespace {

// One write call. A NULL value deletes the key, a NULL key deletes the whole section, and an empty
// string is still a value to store.
struct Op {
  const char *section, *key, *value;
};

// The ops run in order against files that do not exist at the start, so no sequence sees the
// output of another. The name only labels failures.
struct Sequence {
  const char* name;
  std::vector<Op> ops;
};

}  // namespace

TEST(ProfileWriter, SameBytesAsTheSystemWriter) {
  // Several sequences turn on where a line ends up. In the first, key c arrives after section B
  // exists but belongs to A, so it has to be inserted before [B] rather than appended. In the
  // deletion sequences a removed key or section is written again, which shows whether it returns
  // at the end or in its old place.
  const std::vector<Sequence> sequences = {
      {"order of sections and keys", {{"A", "a", "1"}, {"A", "b", "2"}, {"B", "x", ""}, {"A", "c", "3"}}},
      {"replacing keeps the place and the first spelling",
       {{"Sec", "Key", "1"}, {"Sec", "Other", "o"}, {"SEC", "KEY", "2"}, {"sec", "key", "2"}}},
      {"spaces", {{" Sec\t", "  Key ", "   lead and trail  "}, {"Sec", "Key2", "\t tab"}, {"Sec", "Empty", "   "}}},
      {"trailing spaces of the last value", {{"S", "k", "v"}, {"S", "k", "trail  \t"}}},
      {"deleting keys",
       {{"A", "a", "1"},
        {"A", "b", "2"},
        {"A", "c", "3"},
        {"A", "b", NULL},
        {"A", "zz", NULL},
        {"a", "C", NULL},
        {"Missing", "a", NULL},
        {"A", "b", "again"}}},
      {"deleting sections",
       {{"A", "a", "1"}, {"B", "b", "2"}, {"C", "c", "3"}, {"b", NULL, NULL}, {"B", "b", "back"}, {"Z", NULL, NULL}}},
      {"a section emptied by deletions stays", {{"A", "a", "1"}, {"A", "a", NULL}, {"B", "b", "2"}}},
      {"values the reader treats specially",
       {{"T", "Text", "\"quoted, with = and ;\""},
        {"T", "Single", "'x'"},
        {"T", ";comment", "1"},
        {"T", "Rect", "1,2,3,4"},
        {"T", "High", "Caf\xE9 \xA3"},
        {"\xC4rger", "\xC4", "1"},
        {"\xE4rger", "\xE4", "2"},
        {"\xC4RGER", "\xC4", "3"},
        {"T", "Wide", "\xA0\x85 wide spaces \xA0"},
        {"T", "Last", "x"}}},
      {"a section without a name", {{"A", "a", "1"}, {"", "k", "v"}, {"B", "b", "2"}}},
      {"no section", {{NULL, "a", "1"}, {"A", "a", "1"}}},
  };
  const std::string sys = BesideProgram("profile_writer_system.ini");
  const std::string mem = BesideProgram("profile_writer_memory.ini");
  // A system call with NULL section, key and value flushes the cached copy of the file. It comes
  // before the deletion, so that stale content cannot return, and again before the bytes are read.
  for (const Sequence& seq : sequences) {
    ::WritePrivateProfileStringA(NULL, NULL, NULL, sys.c_str());
    ::DeleteFileA(sys.c_str());
    ::DeleteFileA(mem.c_str());
    {
      CProfileWriter writer(mem.c_str());
      for (const Op& op : seq.ops) {
        // Success is any nonzero value, so it is reduced to TRUE before being compared with the
        // result of Put.
        const BOOL bSystem = ::WritePrivateProfileStringA(op.section, op.key, op.value, sys.c_str()) ? TRUE : FALSE;
        const BOOL bMemory = writer.Put(op.section, op.key, op.value);
        EXPECT_EQ(bSystem, bMemory) << seq.name << ": " << (op.section ? op.section : "(null)") << "/"
                                    << (op.key ? op.key : "(null)");
      }
      ASSERT_TRUE(writer.Commit()) << seq.name;
    }
    ::WritePrivateProfileStringA(NULL, NULL, NULL, sys.c_str());
    // Comparing raw bytes makes order, spelling, spacing and line ends all count, not just the
    // values a reader would get back.
    EXPECT_EQ(ReadFileBytes(sys), ReadFileBytes(mem)) << seq.name;
  }
  ::DeleteFileA(sys.c_str());
  ::DeleteFileA(mem.c_str());
}

TEST(ProfileWriter, ValuesOfAnOpenPathCollectUntilCommit) {
  const std::string path = BesideProgram("profile_writer_open.ini");
  const std::string other = BesideProgram("profile_writer_other.ini");
  ::DeleteFileA(path.c_str());
  ::DeleteFileA(other.c_str());
  {
    CProfileWriter outer(path.c_str());
    // The path in another case is the same file.
    std::string upper = path;
    // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast.
    for (char& c : upper) c = (char)toupper((unsigned char)c);
    EXPECT_TRUE(WriteProfileValue("A", "a", "1", upper.c_str()));
    // The write reported success although no file exists yet: the value went to outer, which was
    // found by its path.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str())) << "written before the commit";
    {
      CProfileWriter inner(other.c_str());
      EXPECT_TRUE(WriteProfileValue("B", "b", "2", other.c_str()));
      // The writer is chosen by path, not by which was opened last, so this value reaches outer
      // while inner is open.
      EXPECT_TRUE(WriteProfileValue("A", "c", "3", path.c_str()));
      EXPECT_TRUE(inner.Commit());
    }
    // GetText shows the collected text before the commit, with b absent because it went to inner.
    EXPECT_EQ("[A]\r\na=1\r\nc=3\r\n", outer.GetText());
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ("[A]\r\na=1\r\nc=3\r\n", ReadFileBytes(path));
  EXPECT_EQ("[B]\r\nb=2\r\n", ReadFileBytes(other));
  // With no writer open the value goes straight to the file.
  EXPECT_TRUE(WriteProfileValue("A", "d", "4", path.c_str()));
  ::WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
  // The direct write keeps what the commit stored and adds d at the end of its section.
  EXPECT_EQ("[A]\r\na=1\r\nc=3\r\nd=4\r\n", ReadFileBytes(path));
  ::DeleteFileA(path.c_str());
  ::DeleteFileA(other.c_str());

  // A file that cannot be made fails the commit and leaves nothing.
  const std::string missing = BesideProgram("no_such_folder\\profile.ini");
  CProfileWriter lost(missing.c_str());
  lost.Put("A", "a", "1");
  EXPECT_FALSE(lost.Commit());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(missing.c_str()));
}
