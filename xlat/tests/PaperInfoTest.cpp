// Paper lookups and the printer-info file.
#include <gtest/gtest.h>

#include "xlat/PaperInfo.h"
#include "xlat/Xlat.h"
#include "xlat/XlatModel.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

// Tests how CPaperInfo finds a paper by id in the shared paper table, and how a printer-info file
// changes that table. Record and InfoFile build such files in memory; the tests write them to
// disk, load them through ReadPrinterInfoFile or Initialize, and look the ids up again. The table
// and the size of the last paper found outlive a single CPaperInfo object, so the fixture resets
// the table around each test, and the checks of the last size depend on the order of the lookups.
const XLAT_MODEL& Model() { return XlatBuildModel(); }

// One printer-info record: index byte and a 126-byte entry.
Bytes Record(BYTE index, WORD id, BYTE widthMm, WORD lengthMm, WORD offset, WORD printWidth, WORD printLength) {
  // Byte 0 is the index, so a field at r[n] lands at byte n - 1 of the table entry: the id written
  // at 21 becomes entry bytes 20 and 21. Bytes not set here stay zero.
  Bytes r(127, 0);
  r[0] = index;
  r[1] = 2;
  r[2] = widthMm;
  PutLe16(r, 3, lengthMm);
  PutLe16(r, 6, offset);
  PutLe16(r, 8, printWidth);
  PutLe16(r, 10, printLength);
  PutLe16(r, 21, id);
  return r;
}

// The count is written as given and not taken from the records, which lets a test announce more
// records than the file holds. An empty marker makes the file start directly with the 0x1B
// signature.
Bytes InfoFile(const char* marker, BYTE count, std::initializer_list<Bytes> records) {
  Bytes f(marker, marker + strlen(marker));
  f.insert(f.end(), {0x1B, 'i', 'U', 'w', count});
  for (const Bytes& r : records) f.insert(f.end(), r.begin(), r.end());
  return f;
}

class PaperInfoTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps a test independent of earlier changes to the table and leaves
  // the built-in papers for whatever runs next.
  void SetUp() override { ResetPaperTable(Model()); }
  void TearDown() override { ResetPaperTable(Model()); }
};

}  // namespace

// The end margin is half the unprinted length at 300 dots per inch, rounded down. Paper 271 is 90
// mm, or 1063 dots; (1063 - 991) / 2 = 36. Papers of length 0 give 35 instead.
TEST_F(PaperInfoTest, BuiltInPapers) {
  // id, entry found, printable width, offset, printable length, end margin, width mm, length mm
  struct Case {
    UINT id, index;
    int width, offset, length, margin;
    UINT mmW, mmL;
  } cases[] = {
      {271, 1, 306, 940, 991, 36, 29, 90},   {272, 2, 413, 827, 991, 36, 38, 90},
      {274, 3, 696, 544, 271, 36, 62, 29},   {275, 4, 696, 544, 1109, 36, 62, 100},
      {269, 5, 165, 1087, 566, 36, 17, 54},  {270, 6, 165, 1087, 956, 36, 17, 87},
      {273, 7, 617, 584, 617, 34, 58, 58},   {358, 8, 306, 940, 425, 35, 29, 42},
      {359, 9, 696, 544, 425, 35, 62, 42},   {360, 10, 696, 544, 602, 35, 62, 57},
      {370, 12, 236, 975, 202, 35, 23, 23},  {367, 13, 425, 821, 495, 36, 39, 48},
      {362, 17, 94, 1046, 94, 24, 12, 12},   {363, 18, 236, 975, 236, 23, 24, 24},
      {258, 20, 306, 940, 0, 35, 29, 0},     {259, 21, 696, 544, 0, 35, 62, 0},
      {257, 26, 106, 1116, 0, 35, 12, 0},    {262, 27, 554, 686, 0, 35, 50, 0},
      {365, 45, 1164, 76, 525, 38, 102, 51}, {366, 46, 1164, 76, 1660, 73, 102, 153},
      {260, 57, 1164, 76, 0, 35, 102, 0},    {376, 63, 1164, 76, 1660, 73, 102, 153},
  };
  for (const Case& c : cases) {
    CPaperInfo p(Model(), c.id);
    EXPECT_TRUE(p.Found()) << c.id;
    EXPECT_EQ(c.index, p.GetIndex()) << c.id;
    EXPECT_EQ(c.width, p.GetPrintableWidth()) << c.id;
    EXPECT_EQ(c.offset, p.GetOffset()) << c.id;
    EXPECT_EQ(c.length, p.GetPrintableLength()) << c.id;
    EXPECT_EQ(c.margin, p.GetEndMargin()) << c.id;
    // These are static and describe the last paper found, so they must be read before another id
    // is looked up.
    EXPECT_EQ(c.mmW, CPaperInfo::GetLastPaperWidth()) << c.id;
    EXPECT_EQ(c.mmL, CPaperInfo::GetLastPaperLength()) << c.id;
  }
}

TEST_F(PaperInfoTest, UnknownPaperGivesDefaultsAndKeepsTheLastPaper) {
  // This lookup is needed for its side effect: it sets the last paper to 62 x 100 mm, which the
  // failed lookup of 999 must leave alone.
  CPaperInfo known(Model(), 275);
  CPaperInfo p(Model(), 999);
  EXPECT_FALSE(p.Found());
  EXPECT_EQ(35, p.GetEndMargin());
  EXPECT_EQ(0, p.GetPrintableWidth());
  EXPECT_EQ(0, p.GetPrintableLength());
  EXPECT_EQ(62u, CPaperInfo::GetLastPaperWidth());
  EXPECT_EQ(100u, CPaperInfo::GetLastPaperLength());
}

TEST_F(PaperInfoTest, BuiltInTableBytes) {
  const BYTE* t = XlatState().paperTable;
  // Entries lie back to back, 126 bytes each, without the index byte that precedes them in a file.
  auto entry = [t](int i) { return t + i * 126; };
  EXPECT_EQ(2, entry(0)[0]);
  EXPECT_EQ(1, entry(32)[0]);
  EXPECT_EQ(1, entry(62)[0]);
  EXPECT_EQ(2, entry(45)[0]);
  EXPECT_EQ(11, entry(25)[0]);
  EXPECT_EQ(35, entry(17)[12]);
  EXPECT_EQ(35, entry(17)[16]);
  EXPECT_EQ(16, entry(17)[108]);
  // The blank field is 32 bytes long, 76 to 107, in all 64 entries; byte 108 already belongs to
  // the next value, checked above as 16.
  for (int i = 0; i < 64; ++i)
    for (int b = 76; b < 108; ++b) ASSERT_EQ(' ', entry(i)[b]) << i;
}

// A file is applied with marker EEEE, JJJJ or none. A bad count, missing records, another marker
// or a file that ends early refuses it as a whole.
TEST_F(PaperInfoTest, PrinterInfoFileUpdatesEntries) {
  TempFolder dir;
  const std::string path = dir / "PDt5030.bin";
  struct Case {
    const char* what;
    Bytes file;
    bool applied;
  } cases[] = {
      {"marker E", InfoFile("EEEE", 1, {Record(11, 400, 40, 50, 100, 400, 500)}), true},
      {"marker J", InfoFile("JJJJ", 1, {Record(11, 400, 40, 50, 100, 400, 500)}), true},
      {"no marker", InfoFile("", 1, {Record(11, 400, 40, 50, 100, 400, 500)}), true},
      {"count 65", InfoFile("", 65, {Record(11, 400, 40, 50, 100, 400, 500)}), false},
      {"count 0", InfoFile("", 0, {Record(11, 400, 40, 50, 100, 400, 500)}), false},
      {"short record block", InfoFile("", 2, {Record(11, 400, 40, 50, 100, 400, 500)}), false},
      {"other marker", InfoFile("XXXX", 1, {Record(11, 400, 40, 50, 100, 400, 500)}), false},
      {"signature only", Bytes{0x1B, 'i', 'U', 'w'}, false},
      {"empty", Bytes{}, false},
  };
  for (const Case& c : cases) {
    // Without this, paper 400 from an accepted case would still be found in the refused cases
    // after it.
    ResetPaperTable(Model());
    ASSERT_TRUE(WriteFileBytes(path, c.file));
    EXPECT_EQ(c.applied ? TRUE : FALSE, ReadPrinterInfoFile(Model(), path.c_str())) << c.what;
    CPaperInfo p(Model(), 400);
    EXPECT_EQ(c.applied, p.Found()) << c.what;
    if (c.applied) {
      EXPECT_EQ(11u, p.GetIndex());
      EXPECT_EQ(400, p.GetPrintableWidth());
      EXPECT_EQ(100, p.GetOffset());
      // 50 mm is 591 dots after rounding, so the margin is (591 - 500) / 2 = 45.
      EXPECT_EQ((MulDiv(50, 3000, 254) - 500) / 2, p.GetEndMargin());
    }
    // Paper 271 has index 1 and the record goes to index 11, so it must survive whether the file
    // is applied or refused.
    EXPECT_TRUE(CPaperInfo(Model(), 271).Found()) << c.what;
  }
  EXPECT_FALSE(ReadPrinterInfoFile(Model(), (dir / "missing.bin").c_str()));
}

TEST_F(PaperInfoTest, RecordsApplyInFileOrderAndOutOfRangeIndexesAreSkipped) {
  TempFolder dir;
  const std::string path = dir / "PDt5030.bin";
  // The two records with indexes 64 and 255 stand between the two for index 1, so the test also
  // shows that a skipped record does not end the reading.
  ASSERT_TRUE(WriteFileBytes(path, InfoFile("", 4,
                                            {Record(1, 500, 10, 0, 1, 2, 0), Record(64, 600, 1, 0, 1, 1, 0),
                                             Record(255, 601, 1, 0, 1, 1, 0), Record(1, 501, 10, 0, 3, 4, 0)})));
  // Skipped records do not make the call fail.
  ASSERT_TRUE(ReadPrinterInfoFile(Model(), path.c_str()));
  EXPECT_FALSE(CPaperInfo(Model(), 271).Found());  // entry 1 replaced
  EXPECT_FALSE(CPaperInfo(Model(), 500).Found());  // ... by the later record
  CPaperInfo p(Model(), 501);
  EXPECT_EQ(1u, p.GetIndex());
  EXPECT_EQ(4, p.GetPrintableWidth());
  EXPECT_FALSE(CPaperInfo(Model(), 600).Found());
  EXPECT_FALSE(CPaperInfo(Model(), 601).Found());
  EXPECT_TRUE(CPaperInfo(Model(), 272).Found());
}

TEST_F(PaperInfoTest, InitializeReadsTheFileInThePrinterDriverDirectory) {
  char dir[MAX_PATH];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, (LPBYTE)dir, sizeof(dir), &needed));
  // The result is ignored because the folder may already exist; if it cannot be used, the write
  // below fails the test.
  CreateDirectoryA(dir, nullptr);
  const std::string path = std::string(dir) + "\\PDt5030.bin";
  ASSERT_TRUE(WriteFileBytes(path, InfoFile("EEEE", 1, {Record(11, 400, 40, 0, 7, 8, 0)})));
  // A failed check here does not end the test, so the file is still deleted below and cannot
  // affect later runs.
  EXPECT_EQ(1, Initialize("5030"));
  // The record holds offset 7 and printable width 8, so 8 shows that Initialize loaded this file.
  EXPECT_EQ(8, CPaperInfo(Model(), 400).GetPrintableWidth());
  DeleteFileA(path.c_str());
  // Without the file Initialize starts again from the built-in table.
  EXPECT_EQ(1, Initialize("5030"));
  EXPECT_FALSE(CPaperInfo(Model(), 400).Found());
}
