// The older families (5530, 3430, 4C30 and its copy 4D30, 4930) loaded
// through the dispatcher: storage keys, answers, the checks a template
// passes first, header bytes and the CSV payload in each family's byte order.
#include <gtest/gtest.h>
#include <io.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "xlat/Xlat.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

using Words = std::vector<WORD>;

// Lays the expected words out as file bytes so a payload can be compared in one step: 0x2361
// becomes 23 61 when highFirst is true and 61 23 when it is false.
Bytes Packed(const Words& words, bool highFirst) {
  Bytes b;
  for (WORD w : words) {
    b.push_back(highFirst ? (BYTE)(w >> 8) : (BYTE)w);
    b.push_back(highFirst ? (BYTE)w : (BYTE)(w >> 8));
  }
  return b;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

// The tests call Load before converting, since the code passed to Initialize selects the family.
// One test switches family several times on the same m_x, while GoogleTest builds a new fixture,
// and so a new m_count, for each test.
class OlderBuilds : public ::testing::Test {
 protected:
  void Load(const char* code) {
    // A failed ASSERT leaves Load but not the test that called it, so the calling test still runs
    // on to its own checks.
    ASSERT_NE(nullptr, m_x.Initialize);
    ASSERT_EQ(1, m_x.Initialize(code)) << code;
  }
  std::string Out() const { return m_dir / "out.pd3"; }

  // Converts the CSV text; the whole output file (empty when there is none).
  Bytes Csv(const std::string& text, int* result = nullptr) {
    // The counter gives each call its own source name, c1.csv, c2.csv and so on, while the output
    // name stays the same.
    const std::string csv = m_dir / ("c" + std::to_string(++m_count) + ".csv");
    EXPECT_TRUE(WriteText(csv, text));
    // Output of an earlier conversion must go first, or a conversion that writes nothing would
    // seem to have produced it.
    DeleteFileA(Out().c_str());
    const int r = m_x.CnvCsvToPd3(csv.c_str(), Out().c_str());
    if (result) *result = r;
    return FileExists(Out()) ? ReadFileBytes(Out()) : Bytes();
  }

  ConverterDll m_x{"Xlat.dll"};
  TempFolder m_dir;
  int m_count = 0;
};

// "データ" in code page 932 and a full-width digit.
std::string DataKey(char digit) { return std::string("\x83\x66\x81\x5B\x83\x5E\x82") + (char)(0x4F + digit - '0'); }

// The first key of a family has index 1, but its label differs: index 1 is digit 0 on 5530 and
// 3430 and PF0 on 4C30 and 4D30, but PF1 on 4930. So index 10 reads 9 or PF9, and index 8 on 4930
// reads PF8. Index 0, an index past the count and a kind the family refuses give the name "-", the
// last two with answer 0.
TEST_F(OlderBuilds, StorageKeys) {
  struct Case {
    const char* code;
    UINT index, kind;
    bool buffer;
    int result;
    std::string name;
    UINT count;
  } cases[] = {
      {"5530", 3, 0x0900, false, 1, "", 10},
      {"4930", 3, 0x0200, false, 1, "", 8},
      {"5530", 0, 0x0100, true, 1, "-", 10},
      {"5530", 1, 0x0100, true, 1, DataKey('0'), 10},
      {"3430", 10, 0x0800, true, 1, DataKey('9'), 10},
      {"5530", 11, 0x0100, true, 0, "-", 10},
      {"5530", 1, 0x0200, true, 0, "-", 10},
      {"4C30", 1, 0x0700, true, 1, "PF0", 10},
      {"4D30", 10, 0x0800, true, 1, "PF9", 10},
      {"4930", 8, 0x0800, true, 1, "PF8", 8},
      {"4930", 9, 0x0800, true, 0, "-", 8},
      {"4930", 1, 0x0900, true, 0, "-", 8},
      {"4930", 1, 0, true, 1, "PF1", 8},
  };
  for (const Case& c : cases) {
    Load(c.code);
    // Both start values are ones the converter is not expected to give. The name must survive a
    // call with a null buffer, and the count must be replaced even when the answer is 0.
    char name[XLAT_KEYNAME_BUFFER] = "unchanged";
    UINT count = 12345;
    const std::string what = std::string(c.code) + " " + std::to_string(c.index) + "/" + std::to_string(c.kind);
    EXPECT_EQ(c.result, m_x.GetKeyInfo(c.index, c.kind, c.buffer ? name : nullptr, &count)) << what;
    EXPECT_EQ(c.count, count) << what;
    EXPECT_EQ(c.buffer ? c.name : std::string("unchanged"), std::string(name)) << what;
  }
}

TEST_F(OlderBuilds, QueryInfo) {
  for (const char* code : {"5530", "3430", "4C30", "4D30", "4930"}) {
    Load(code);
    // Question 4 with argument 2 is the one answer in the table that depends on the family: 1 for
    // 5530 and 0 for the other four.
    const bool family5530 = std::string(code) == "5530";
    struct Case {
      int what, arg, answer;
    } cases[] = {
        {1, 0x0100, 1}, {1, 0x0200, 1}, {1, 0x0800, 1}, {1, 0x0900, 0},
        {2, 0, 0},      {3, 2, 0},      {3, 0, 0},      {4, 2, family5530 ? 1 : 0},
        {4, 1, 0},      {5, 0, 0},      {6, '1', 0},
    };
    for (const Case& c : cases)
      EXPECT_EQ(c.answer, m_x.QueryInfo(c.what, c.arg, 0)) << code << " " << c.what << "/" << c.arg;
  }
}

TEST_F(OlderBuilds, TemplateChecksInTheirOrder) {
  auto paf = [&](const std::string& name, const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    EXPECT_TRUE(WriteText(m_dir / name, s));
    return m_dir / name;
  };
  // For 5530 this template is wrong twice, in its barcode count and in its printer, so the error
  // shows which check comes first: 16 is the count. The 3430 build answers 11 for the same file,
  // the printer error.
  std::vector<std::string> six = {"[Template]", "PrinterID=4930", "BarcodeNum=6", "TextNum=0", "ImageNum=0"};
  const std::string sixBarcodes = paf("six.paf", six);
  const std::string titleOnly = paf("title.paf", {"[Template]", "PrinterID=3430", "Title=T"});
  // The lower-case 4d30 must still match. 3430, 4C30 and 4D30 all get past the printer check with
  // it and stop later with error 6, whereas 5530 stops at the printer with 11.
  const std::string lower = paf("lower.paf", {"[Template]", "PrinterID=4d30", "TextNum=1", "[Text1]", "Text=\"A\""});
  struct Case {
    const char* code;
    std::string source;
    int error;
  } cases[] = {
      {"5530", sixBarcodes, 16},  // before the printer is looked at
      {"3430", sixBarcodes, 11}, {"3430", titleOnly, 15}, {"4C30", titleOnly, 11},
      {"5530", lower, 11},       {"4C30", lower, 6},  // accepted, but without a unit no position converts
      {"3430", lower, 6},        {"4D30", lower, 6},
  };
  for (const Case& c : cases) {
    Load(c.code);
    DeleteFileA(Out().c_str());
    EXPECT_EQ(0, m_x.CnvPafToPd3(c.source.c_str(), Out().c_str())) << c.code << " " << c.source;
    // Read before the CnvPmtToPd3 call below, so that the error belongs to the template
    // conversion.
    EXPECT_EQ(c.error, m_x.TcGetLastError()) << c.code << " " << c.source;
    EXPECT_FALSE(FileExists(Out())) << c.code;
    EXPECT_EQ(0, m_x.CnvPmtToPd3(c.source.c_str(), Out().c_str()));  // not exported
  }
}

TEST_F(OlderBuilds, CsvPayloadPerFamily) {
  struct Case {
    const char* code;
    std::string csv;
    // The first two words are columns and rows: "a,b" gives 2, 1 and "a", "b" on two lines gives
    // 1, 2. In the 5530, 3430, 4C30 and 4D30 rows, 0x1820 then stands between two cells and 0x1821
    // closes a record. The 4930 rows have 0x0D between cells and 0x0E between records instead,
    // with nothing after the last cell.
    Words words;
  } cases[] = {
      {"5530", "a,b\r\n", {2, 1, 0x2361, 0x1820, 0x2362, 0x1821}},
      {"3430", "a,b\r\n", {2, 1, 0x2361, 0x1820, 0x2362, 0x1821}},
      {"4C30", "a,b\r\n", {2, 1, 0x1961, 0x1820, 0x1962, 0x1821}},
      {"4D30", "a,b\r\n", {2, 1, 0x1961, 0x1820, 0x1962, 0x1821}},
      {"4930", "a,b\r\n", {2, 1, 1, 0, 0, 0, 2, 3, 0, 0, 4, 0x61, 0x0D, 3, 0, 0, 4, 0x62}},
      {"4930", "a\r\nb\r\n", {1, 2, 1, 0, 0, 0, 2, 3, 0, 0, 4, 0x61, 0x0E, 1, 0, 0, 0, 2, 3, 0, 0, 4, 0x62}},
      // A short second record: the cell beyond the list is empty.
      {"5530", "a,b\r\nc\r\n", {2, 2, 0x2361, 0x1820, 0x2362, 0x1821, 0x2363, 0x1820, 0x1821}},
      // Spaces, an invalid pair (0 kept) and a pair through the filter.
      {"5530", " \x82\x20\x81\x89\r\n", {1, 1, 0x184A, 0x0000, 0x1290, 0x1821}},
      {"3430", " \x82\x20\x81\x89\r\n", {1, 1, 0x2121, 0x0000, 0x2169, 0x1821}},
      {"5530", "", {0, 0}},
  };
  for (const Case& c : cases) {
    Load(c.code);
    int result = 0;
    const Bytes file = Csv(c.csv, &result);
    const std::string what = std::string(c.code) + " " + c.csv;
    ASSERT_EQ(1, result) << what << " " << m_x.TcGetLastError();
    ASSERT_GE(file.size(), 64u) << what;
    // The second character tells 4C30 and 4D30 apart from 4930, which starts with the same digit
    // but stores its words low byte first, as 5530 does.
    const bool highFirst =
        std::string(c.code) == "3430" || std::string(c.code)[1] == 'C' || std::string(c.code)[1] == 'D';
    // The fourth byte is 0x55 for 5530 and 0x49 for the other families, 3430 included.
    const Bytes head = {0x90, 0x40, 0x30, (BYTE)(std::string(c.code) == "5530" ? 0x55 : 0x49), 0x00};
    EXPECT_EQ(head, Bytes(file.begin(), file.begin() + 5)) << what;
    // The header fields are read the same way for all families; the byte order chosen above
    // applies to the payload alone.
    EXPECT_EQ(0x0200u, GetLe16(file, 6)) << what;
    // The length field counts what follows the 64 header bytes. "a,b" on 5530 has six words, so
    // the field holds 12 and the file has 76 bytes.
    EXPECT_EQ(file.size() - 64, GetLe32(file, 16)) << what;
    EXPECT_EQ(Packed(c.words, highFirst), Bytes(file.begin() + 64, file.end())) << what;
  }
}

// A [Template] line ends the data on 5530, which leaves 2 rows. 3430 and 4930 count it and the
// line after it as ordinary records and reach 4.
TEST_F(OlderBuilds, CsvRowsTemplateLineAndLength) {
  struct Case {
    const char* code;
    std::string csv;
    WORD rows;
  } cases[] = {
      {"5530", "a,b\r\nc,d\r\n[Template]\r\nx,y\r\n", 2},
      {"3430", "a,b\r\nc,d\r\n[Template]\r\nx,y\r\n", 4},
      {"4930", "a,b\r\nc,d\r\n[Template]\r\nx,y\r\n", 4},
  };
  for (const Case& c : cases) {
    Load(c.code);
    const Bytes f = Csv(c.csv);
    // 68 is the 64 header bytes plus the column and row words, so reading the row count at 66 and
    // 67 stays inside the file.
    ASSERT_GE(f.size(), 68u) << c.code;
    const bool highFirst = std::string(c.code) == "3430";
    EXPECT_EQ(c.rows, highFirst ? (f[66] << 8 | f[67]) : (f[66] | f[67] << 8)) << c.code;
  }

  std::string lines;
  // 1500 records lie above the limit of 1000 rows that 5530, 3430 and 4C30 apply; 4930 keeps them
  // all.
  for (int i = 0; i < 1500; ++i) lines += std::to_string(i) + "\r\n";
  for (const char* code : {"5530", "3430", "4C30", "4930"}) {
    Load(code);
    const Bytes f = Csv(lines);
    ASSERT_GE(f.size(), 68u) << code;
    // Of the four codes in this loop, 5530 and 4930 have '5' and '9' as second character and are
    // low byte first; 3430 and 4C30 remain.
    const bool highFirst = code[1] != '5' && code[1] != '9';
    const WORD rows = highFirst ? (WORD)(f[66] << 8 | f[67]) : (WORD)(f[66] | f[67] << 8);
    EXPECT_EQ(std::string(code) == "4930" ? 1500 : 1000, rows) << code;
  }

  // 64 + 2 x (2 + n + 1) bytes: n = 221 ends on 512 and gets two zero
  // bytes more; n = 220 gives 510 and stays.
  Load("5530");
  const Bytes f512 = Csv(std::string(221, 'a') + "\r\n");
  ASSERT_EQ(514u, f512.size());
  EXPECT_EQ(0, f512[512]);
  EXPECT_EQ(0, f512[513]);
  // The record end is still the last payload word, at 510, so the two zero bytes come after the
  // data and do not replace any of it.
  EXPECT_EQ(0x1821u, GetLe16(f512, 510));
  EXPECT_EQ(510u, Csv(std::string(220, 'a') + "\r\n").size());

  // A source that cannot be opened: error 1, no output.
  DeleteFileA(Out().c_str());
  EXPECT_EQ(0, m_x.CnvCsvToPd3((m_dir / "missing.csv").c_str(), Out().c_str()));
  EXPECT_EQ(1, m_x.TcGetLastError());
  EXPECT_FALSE(FileExists(Out()));
}

}  // namespace

namespace {

WORD Get16(const Bytes& f, size_t at, bool highFirst) {
  return highFirst ? (WORD)(f[at] << 8 | f[at + 1]) : (WORD)(f[at] | f[at + 1] << 8);
}
// High byte first also puts the high word first: 00 00 00 60 is 0x60 in that order, and 60 00 00
// 00 is 0x60 in the other. The caller must make sure that four bytes are there.
DWORD Get32(const Bytes& f, size_t at, bool highFirst) {
  return highFirst ? (DWORD)Get16(f, at, true) << 16 | Get16(f, at + 2, true)
                   : (DWORD)Get16(f, at, false) | (DWORD)Get16(f, at + 2, false) << 16;
}

struct Copy {
  UINT width, height;
};

// Walks an image set: each copy where the offset table says, its four
// words and its columns, which must decode and end where the next begins.
std::string ReadImageSet(const Bytes& f, bool highFirst, std::vector<Copy>& copies) {
  // 64 header bytes and a table of eight 32-bit offsets have to be present before the loop may
  // read any entry.
  if (f.size() < 64 + 32) return "too short";
  copies.clear();
  for (int i = 0; i < 8; ++i) {
    // Offsets count from the start of the file, header included. Zero marks a slot without a copy.
    const DWORD at = Get32(f, 64 + 4 * i, highFirst);
    if (at == 0) continue;
    if (at + 8 > f.size()) return "copy beyond the file";
    const UINT w = Get16(f, at + 2, highFirst), h = Get16(f, at + 6, highFirst);
    Bytes columns;
    size_t used = 0;
    // DecodeRows is used on columns here: w of them, each as long as the height rounded up to
    // whole 16-bit words. A height of 21 gives (21 + 15) / 16 * 2 = 4 bytes.
    if (!DecodeRows(f.data() + at + 8, f.size() - at - 8, (h + 15) / 16 * 2, w, columns, &used))
      return "columns of copy " + std::to_string(i) + " do not decode";
    const DWORD next = i < 7 ? Get32(f, 64 + 4 * (i + 1), highFirst) : 0;
    const size_t end = at + 8 + used;
    // With no next offset the copy is taken as the last one and has to reach the end of the file,
    // give or take one spare byte. A gap or overlap between neighbouring copies is an error.
    if (next ? next != end : (f.size() - end > 1)) return "copy " + std::to_string(i) + " does not end where it should";
    copies.push_back({w, h});
  }
  return "";
}

}  // namespace

TEST_F(OlderBuilds, BitmapImageSets) {
  // Palette entry 1 is black, and the diagonal pattern puts dark dots in all rows and columns. The
  // size is part of the name, so pictures of different sizes do not overwrite each other.
  auto bmp = [&](LONG w, LONG h) {
    BmpSpec spec;
    spec.width = w;
    spec.height = h;
    spec.palette = {0xFFFFFF, 0x000000};
    const std::string path = m_dir / ("p" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
    EXPECT_TRUE(WriteFileBytes(path, MakeBmp(spec, [](LONG x, LONG y) { return (x + y) % 3 == 0 ? 1u : 0u; })));
    return path;
  };
  // The sizes keep the picture's proportions and round up. For 640 x 64 on 3430 the width is the
  // limit: 512 wide needs 512 * 64 / 640 = 51.2 rows, hence 52. The square picture is limited by
  // height and gives 96 x 96 in the same slot.
  struct Case {
    const char* code;
    LONG w, h;
    std::vector<Copy> copies;
  } cases[] = {
      {"3430", 640, 64, {{86, 9}, {128, 13}, {171, 18}, {256, 26}, {342, 35}, {512, 52}}},
      {"4C30", 100, 100, {{15, 15}, {21, 21}, {28, 28}, {44, 44}, {56, 56}, {88, 88}, {112, 112}}},
      {"4D30", 100, 100, {{15, 15}, {21, 21}, {28, 28}, {44, 44}, {56, 56}, {88, 88}, {112, 112}}},
      {"3430", 100, 100, {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {96, 96}}},
  };
  for (const Case& c : cases) {
    Load(c.code);
    const std::string src = bmp(c.w, c.h);
    DeleteFileA(Out().c_str());
    ASSERT_EQ(1, m_x.CnvBmpToPd3(src.c_str(), Out().c_str())) << c.code << " " << m_x.TcGetLastError();
    const Bytes f = ReadFileBytes(Out());
    const Bytes head = {0x90, 0x40, 0x30, 0x49, 0x00};
    EXPECT_EQ(head, Bytes(f.begin(), f.begin() + 5));
    EXPECT_EQ(0x0800u, GetLe16(f, 6));
    std::vector<Copy> copies;
    // The families in this table all store the set high byte first; the 5530 part below passes
    // false.
    ASSERT_EQ("", ReadImageSet(f, true, copies)) << c.code;
    ASSERT_EQ(c.copies.size(), copies.size()) << c.code;
    for (size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(c.copies[i].width, copies[i].width) << c.code << " copy " << i;
      EXPECT_EQ(c.copies[i].height, copies[i].height) << c.code << " copy " << i;
    }
    if (c.copies.size() < 8) {
      // Six or seven copies leave the eighth table entry, at 64 + 4 * 7, unused, and it has to be
      // zero.
      EXPECT_EQ(0u, Get32(f, 64 + 28, true));
    }
  }

  // 5530: the first copy is 32 dots high and at most 128 wide; a very
  // wide picture is stretched to 128. The others stay within 320 x H0.
  Load("5530");
  // At 40 to 1 this picture would need 1280 dots of width to be 32 high, so the exact 128 x 32
  // expected below shows that the first copy gives up the proportions.
  const std::string wide = bmp(2000, 50);
  ASSERT_EQ(1, m_x.CnvBmpToPd3(wide.c_str(), Out().c_str())) << m_x.TcGetLastError();
  const Bytes f = ReadFileBytes(Out());
  EXPECT_EQ(0x55, f[3]);
  std::vector<Copy> copies;
  ASSERT_EQ("", ReadImageSet(f, false, copies));
  ASSERT_EQ(8u, copies.size());
  EXPECT_EQ(128u, copies[0].width);
  EXPECT_EQ(32u, copies[0].height);
  // Height limits by slot. Slot 0 is listed to keep the indexes in step, but the loop starts at 1
  // because that copy has just been checked exactly.
  const UINT boxes[8] = {32, 16, 24, 32, 48, 64, 96, 128};
  for (size_t i = 1; i < 8; ++i) {
    EXPECT_LE(copies[i].width, 320u) << i;
    EXPECT_LE(copies[i].height, boxes[i]) << i;
  }
}

// What the converter writes on the standard error stream while fn runs: the
// framework puts each message box there when WX_MSGBOX_AUTO answers it. The
// converter shares the C runtime, and so the stream, with the test.
template <typename Fn>
std::string StandardErrorOf(const std::string& file, Fn fn) {
  // Text still buffered belongs to the old stream and must leave before descriptor 2 is turned to
  // the file.
  fflush(stderr);
  const int saved = _dup(2);
  FILE* f = fopen(file.c_str(), "wb");
  // On this path fn has not run, and the returned text holds neither a message box nor a file
  // name.
  if (saved < 0 || f == nullptr) return "(cannot capture)";
  _dup2(_fileno(f), 2);
  fn();
  // Flushing has to come before descriptor 2 is restored, or buffered text from fn would go to the
  // real error stream and not to the file.
  fflush(stderr);
  _dup2(saved, 2);
  _close(saved);
  fclose(f);
  const Bytes b = ReadFileBytes(file);
  return std::string(b.begin(), b.end());
}

// A file error of the older builds' bitmap conversion is shown in a message
// box naming the file before the answer 0 with error 2; a source that
// cannot be loaded is refused with error 2 and no message.
TEST_F(OlderBuilds, BitmapFileErrorIsShownInAMessageBox) {
  char saved[16] = "";
  const bool hadAuto = GetEnvironmentVariableA("WX_MSGBOX_AUTO", saved, sizeof(saved)) > 0;
  SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  BmpSpec spec;
  spec.width = 40;
  spec.height = 20;
  spec.palette = {0xFFFFFF, 0x000000};
  const std::string src = m_dir / "small.bmp";
  ASSERT_TRUE(WriteFileBytes(src, MakeBmp(spec, [](LONG x, LONG) { return x % 2 ? 1u : 0u; })));
  // The source is good and the folders do not exist, so the failure comes from opening the output.
  const std::string target = m_dir / "no\\such\\folder\\x.pd3";
  for (const char* code : {"5530", "3430", "4C30", "4930"}) {
    Load(code);
    // Neither of the converter's answers 0 and 1, so the check for 0 proves that the conversion
    // ran.
    int result = -1;
    std::string shown =
        StandardErrorOf(m_dir / "stderr1.txt", [&] { result = m_x.CnvBmpToPd3(src.c_str(), target.c_str()); });
    EXPECT_EQ(0, result) << code;
    EXPECT_EQ(2, m_x.TcGetLastError()) << code;
    EXPECT_NE(std::string::npos, shown.find("[message box")) << code << ": " << shown;
    EXPECT_NE(std::string::npos, shown.find("x.pd3")) << code << ": " << shown;
    DeleteFileA(Out().c_str());
    shown = StandardErrorOf(m_dir / "stderr2.txt",
                            [&] { result = m_x.CnvBmpToPd3((m_dir / "missing.bmp").c_str(), Out().c_str()); });
    EXPECT_EQ(0, result) << code;
    EXPECT_EQ(2, m_x.TcGetLastError()) << code;
    EXPECT_EQ(std::string::npos, shown.find("[message box")) << code << ": " << shown;
    EXPECT_FALSE(FileExists(Out())) << code;
  }
  // Passing nullptr removes the variable, which restores the state in which it had not been set.
  SetEnvironmentVariableA("WX_MSGBOX_AUTO", hadAuto ? saved : nullptr);
}

// The picture is cut, not scaled: of 3000 x 500 dots 2048 x 380 remain. There is no offset table
// as in the image sets; the four words with width and height stand right after the header and the
// columns start at 72.
TEST_F(OlderBuilds, Bitmap4930IsOneColumnRasterCut) {
  Load("4930");
  BmpSpec spec;
  spec.width = 3000;
  spec.height = 500;
  spec.palette = {0xFFFFFF, 0x000000};
  // The factors for x and y differ, so a picture that is mirrored, shifted by a dot or has its
  // axes swapped does not match.
  auto dark = [](LONG x, LONG y) { return (x * 7 + y * 3) % 11 == 0; };
  const std::string src = m_dir / "big.bmp";
  ASSERT_TRUE(WriteFileBytes(src, MakeBmp(spec, [&](LONG x, LONG y) { return dark(x, y) ? 1u : 0u; })));
  ASSERT_EQ(1, m_x.CnvBmpToPd3(src.c_str(), Out().c_str())) << m_x.TcGetLastError();
  const Bytes f = ReadFileBytes(Out());
  ASSERT_GE(f.size(), 72u);
  EXPECT_EQ(Packed({0, 2048, 0, 380}, false), Bytes(f.begin() + 64, f.begin() + 72));
  Bytes columns;
  size_t used = 0;
  // 380 dots round up to 24 words, which makes 48 bytes for a column.
  ASSERT_TRUE(DecodeRows(f.data() + 72, f.size() - 72, 48, 2048, columns, &used));
  EXPECT_LE(f.size() - 72 - used, 1u);
  // Column x holds the dots of x from the bottom row up.
  bool same = true;
  for (LONG x = 0; x < 2048 && same; ++x)
    for (LONG s = 0; s < 384 && same; ++s) {
      // The first dot of a byte is its highest bit: dot 10 is in byte 1, shifted down by 5.
      const bool on = (columns[x * 48 + s / 8] >> (7 - s % 8)) & 1;
      // Dot 0 is row 499 and dot 379 is row 120, so the cut removes the top 120 rows. The four
      // dots that fill up the last word, 380 to 383, must be clear.
      same = on == (s < 380 && dark(x, 499 - s));
    }
  EXPECT_TRUE(same);
}
