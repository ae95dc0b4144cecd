// Every model build loaded through the dispatcher Xlat.dll by its printer
// code, as the label library loads it: storage keys, answers, refusals,
// header bytes and the bitmap box of each family.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xlat/Xlat.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

using Words = std::vector<WORD>;

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return WriteFileBytes(path, Bytes(s.begin(), s.end()));
}

Words PayloadWords(const Bytes& file, size_t from) {
  Words w;
  for (size_t i = from; i + 1 < file.size(); i += 2) w.push_back((WORD)GetLe16(file, i));
  return w;
}

// The words from the first `first` up to and including the next `last`.
Words Record(const Words& words, WORD first, WORD last) {
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i] == first)
      for (size_t j = i; j < words.size(); ++j)
        if (words[j] == last) return Words(words.begin() + i, words.begin() + j + 1);
  return Words();
}

class ModelBuilds : public ::testing::Test {
 protected:
  // Loads the model of the code through the dispatcher, Japanese or not.
  void Load(const char* code, int charset = '1') {
    ASSERT_NE(nullptr, m_x.Initialize);
    ASSERT_EQ(1, m_x.Initialize(code)) << code;
    m_x.QueryInfo(6, charset, 0);
  }

  std::string Out() { return m_dir / "out.pd3"; }

  ConverterDll m_x{"Xlat.dll"};
  TempFolder m_dir;
};

TEST_F(ModelBuilds, StorageKeysPerBuild) {
  struct Case {
    const char* code;
    UINT index, kind;
    bool buffer;
    int result;
    const char* name;
    UINT count;
  } cases[] = {
      {"5030", 99, 0x0100, true, 1, "99", 99},   {"3432", 99, 0x0100, true, 1, "99", 99},
      {"3432", 100, 0x0800, true, 0, "-", 99},   {"3432", 3, 0x0900, true, 0, "-", 10},
      {"5130", 36, 0x0100, true, 1, "36", 36},   {"5130", 37, 0x0100, true, 0, "-", 36},
      {"5130", 0, 0x0800, true, 1, "-", 36},     {"5130", 3, 0x0900, false, 0, nullptr, 10},
      {"3232", 8, 0x0800, true, 1, "PF8", 8},    {"3232", 9, 0x0800, true, 0, "-", 8},
      {"3232", 1, 0x0700, true, 1, "PF1", 8},    {"3232", 0, 0x0100, true, 1, "-", 8},
      {"3232", 1, 0x0200, true, 0, "-", 8},      {"3232", 1, 0x0900, true, 0, "-", 8},
      {"3232", 1, 0x0900, false, 1, nullptr, 8},
  };
  for (const Case& c : cases) {
    Load(c.code);
    char name[XLAT_KEYNAME_BUFFER] = "unchanged";
    UINT count = 12345;
    const std::string what = std::string(c.code) + " " + std::to_string(c.index) + "/" + std::to_string(c.kind);
    EXPECT_EQ(c.result, m_x.GetKeyInfo(c.index, c.kind, c.buffer ? name : nullptr, &count)) << what;
    EXPECT_EQ(c.count, count) << what;
    EXPECT_STREQ(c.buffer ? c.name : "unchanged", name) << what;
  }
}

TEST_F(ModelBuilds, QueryInfoPerBuild) {
  struct Case {
    const char* code;
    int what, arg, answer;
  } cases[] = {
      {"3432", 1, 0x0100, 1}, {"3432", 1, 0x0800, 1}, {"3432", 1, 0x0900, 0}, {"3432", 2, 0, 10},
      {"3432", 3, 1, 64},     {"3432", 4, 1, 1},      {"3432", 6, '1', 1},    {"5130", 1, 0x0900, 1},
      {"5130", 1, 0x0100, 1}, {"5130", 1, 0x0200, 0}, {"5130", 3, 0, 15},     {"5130", 6, '7', 1},
      {"3232", 1, 0x0800, 1}, {"3232", 1, 0x0100, 0}, {"3232", 1, 0x0200, 0}, {"3232", 1, 0x0900, 0},
      {"3232", 2, 0, 0},      {"3232", 3, 1, 0},      {"3232", 4, 1, 0},      {"3232", 5, 0, 0},
      {"3232", 6, '1', 0},
  };
  for (const Case& c : cases) {
    Load(c.code);
    EXPECT_EQ(c.answer, m_x.QueryInfo(c.what, c.arg, 0)) << c.code << " " << c.what << "/" << c.arg;
  }
}

TEST_F(ModelBuilds, ConversionsAFamilyDoesNotDo) {
  ASSERT_TRUE(WriteLines(m_dir / "t.paf", {"[Template]", "PrinterID=3232", "TextNum=1", "[Text1]", "Text=\"A\""}));
  ASSERT_TRUE(WriteLines(m_dir / "a.csv", {"a,b"}));
  const std::string paf = m_dir / "t.paf", csv = m_dir / "a.csv", out = Out();

  // Bitmaps only: templates and CSV are objects it cannot print; the
  // message-list exports are missing and the dispatcher answers 0.
  Load("3232");
  EXPECT_EQ(0, m_x.CnvPafToPd3(paf.c_str(), out.c_str()));
  EXPECT_EQ(14, m_x.TcGetLastError());
  EXPECT_EQ(0, m_x.CnvCsvToPd3(csv.c_str(), out.c_str()));
  EXPECT_EQ(14, m_x.TcGetLastError());
  EXPECT_EQ(0, m_x.CnvPmtToPd3(paf.c_str(), out.c_str()));
  EXPECT_EQ(0, m_x.CnvPd3ToPmt(paf.c_str(), out.c_str()));
  EXPECT_FALSE(FileExists(out));

  // The 5130 family answers 0 for CSV and keeps the last error; 3432 is a
  // successful no-op like the reference.
  Load("5130");
  EXPECT_EQ(0, m_x.CnvBmpToPd3((m_dir / "missing.bmp").c_str(), out.c_str()));
  EXPECT_EQ(2, m_x.TcGetLastError());
  EXPECT_EQ(0, m_x.CnvCsvToPd3(csv.c_str(), out.c_str()));
  EXPECT_EQ(2, m_x.TcGetLastError());
  Load("3432");
  EXPECT_EQ(1, m_x.CnvCsvToPd3(csv.c_str(), out.c_str()));
  EXPECT_FALSE(FileExists(out));
}

TEST_F(ModelBuilds, BitmapBoxAndHeaderPerBuild) {
  struct Case {
    const char* code;
    LONG width, height;
    UINT dots, rows;
    WORD model;
    BYTE version;
  } cases[] = {
      {"5030", 1000, 1000, 696, 1000, 0x5030, '0'},  {"3432", 1152, 1000, 1152, 1000, 0x3432, '1'},
      {"3432", 1300, 1700, 1152, 1660, 0x3432, '1'}, {"3432", 1700, 100, 1660, 100, 0x3432, '1'},
      {"5130", 1000, 1000, 696, 1000, 0x5130, 0},    {"3232", 1000, 1000, 816, 1000, 0x4930, 0},
      {"3232", 1000, 1500, 816, 1180, 0x4930, 0},    {"3232", 1300, 200, 1180, 200, 0x4930, 0},
  };
  // A diagonal and every seventh column, so that any shift of rows or dots shows.
  auto dark = [](LONG x, LONG y) { return x == y || x % 7 == 0; };
  for (const Case& c : cases) {
    const std::string what = std::string(c.code) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    Load(c.code);
    BmpSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.palette = {0xFFFFFF, 0x000000};
    const std::string bmp = m_dir / "p.bmp";
    ASSERT_TRUE(WriteFileBytes(bmp, MakeBmp(spec, [&](LONG x, LONG y) { return dark(x, y) ? 1u : 0u; })));
    ASSERT_EQ(1, m_x.CnvBmpToPd3(bmp.c_str(), Out().c_str())) << what << " " << m_x.TcGetLastError();
    Raster r;
    ASSERT_EQ("", DecodeBitmapPd3(ReadFileBytes(Out()), r, c.model, c.version)) << what;
    EXPECT_EQ(c.dots, r.dots) << what;
    ASSERT_EQ(c.rows, r.rows) << what;
    // The rows kept are the bottom rows of the picture, from the left edge.
    bool same = true;
    for (UINT y = 0; y < r.rows && same; ++y)
      for (UINT x = 0; x < r.dots && same; ++x) same = r.dot[y][x] == dark((LONG)x, c.height - (LONG)r.rows + (LONG)y);
    EXPECT_TRUE(same) << what;
  }
}

// The 3432 family's barcode record: decimal protocol, its own width codes,
// no under-character bit with width code 4, bars at most 1152 dots high.
TEST_F(ModelBuilds, Family3432TemplateAndBarcodeRecord) {
  auto label = [](const char* printer, const char* protocol, const char* width) {
    return std::vector<std::string>{"[Template]",
                                    "Unit=300",
                                    std::string("PrinterID=") + printer,
                                    "Orientation=0",
                                    "Size=1240,1748",
                                    "PaperID=70",
                                    "TextNum=0",
                                    "ImageNum=0",
                                    "BarcodeNum=1",
                                    "2DBarcodeNum=0",
                                    "[Barcode1]",
                                    "Rect=100,20,400,1600",
                                    "ObjectName=B",
                                    "Protocol=" + std::string(protocol),
                                    "Width=" + std::string(width),
                                    "UnderChar=1,0",
                                    "CheckDigit=1",
                                    "RemoveParentheses=0",
                                    "Rotate=0",
                                    "Data=\"123\""};
  };
  Load("3432");
  const std::string paf = m_dir / "t.paf";
  ASSERT_TRUE(WriteLines(paf, label("5030", "8", "6")));
  EXPECT_EQ(0, m_x.CnvPafToPd3(paf.c_str(), Out().c_str()));
  EXPECT_EQ(11, m_x.TcGetLastError());
  EXPECT_FALSE(FileExists(Out()));

  struct Case {
    const char* protocol;
    const char* width;
    WORD header;  // symbology | width code << 4 | under-character << 7 | check digit << 8 | 3 data words << 9
  } cases[] = {
      {"8", "6", 0x0747},  // width code 4 drops the under-character bit
      {"8", "8", 0x0787},  // protocol 8 (decimal): width code 0
      {"6", "6", 0x0786},  // width code 0 for protocols 0 to 6
      {"6", "8", 0x0796},  // and 1 for width 8
      {"10", "12", 0},    {"1", "16", 0x07B1},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A protocol the family does not print ("10") leaves the record out.
    const std::string path = m_dir / ("b" + std::to_string(++n) + ".paf");
    ASSERT_TRUE(WriteLines(path, label("3432", c.protocol, c.width)));
    DeleteFileA(Out().c_str());
    const int result = m_x.CnvPafToPd3(path.c_str(), Out().c_str());
    const Words words = PayloadWords(ReadFileBytes(Out()), 64);
    const Words record = Record(words, 0xF009, 0xF00A);
    if (std::string(c.protocol) == "10") {
      EXPECT_EQ(0, result);
      EXPECT_EQ(14, m_x.TcGetLastError());
      EXPECT_TRUE(record.empty());
      continue;
    }
    ASSERT_EQ(1, result) << c.protocol << "/" << c.width << " " << m_x.TcGetLastError();
    EXPECT_EQ((Words{0xF009, c.header, 1152, 0xF00B, '1', '2', '3', 0xF00A}), record) << c.protocol << "/" << c.width;
  }
}

}  // namespace

namespace {

// Templates of the 5130 family on the 62 mm continuous tape (paper 259:
// 696 dots printable, end margin 35), at 300 units per inch so that units
// are dots. The print area runs from 18 to 715 across the tape.
class Family5130 : public ModelBuilds {
 protected:
  void SetUp() override {
    Load("5130");
    BmpSpec spec;
    spec.width = 16;
    spec.height = 8;
    spec.palette = {0xFFFFFF, 0x000000};
    ASSERT_TRUE(WriteFileBytes(m_dir / "logo.bmp", MakeBmp(spec, [](LONG x, LONG y) { return Logo(x, y) ? 1u : 0u; })));
  }

  static bool Logo(LONG x, LONG y) { return x == y || x == 15 || (x + y) % 5 == 0; }

  static std::vector<std::string> Head(int texts, int barcodes, int images, const char* paper = "259") {
    return {"[Template]",
            "Unit=300",
            "PrinterID=5130",
            "Orientation=0",
            "Size=732,0",
            std::string("PaperID=") + paper,
            "TextNum=" + std::to_string(texts),
            "BarcodeNum=" + std::to_string(barcodes),
            "ImageNum=" + std::to_string(images),
            "2DBarcodeNum=0"};
  }
  static void AddText(std::vector<std::string>& lines, int n, const std::string& text,
                      const std::string& font = "Varkola,0,0,0,0,0,24,0") {
    for (const std::string& l : {"[Text" + std::to_string(n) + "]", std::string("Rect=100,100,400,200"),
                                 std::string("Rotate=0"), "Font=" + font, "Text=\"" + text + "\""})
      lines.push_back(l);
  }

  // Converts; the payload (empty when there is no output).
  int Convert(const std::vector<std::string>& lines, Bytes* payload) {
    const std::string paf = m_dir / ("t" + std::to_string(++m_count) + ".paf");
    EXPECT_TRUE(WriteLines(paf, lines));
    DeleteFileA(Out().c_str());
    const int result = m_x.CnvPafToPd3(paf.c_str(), Out().c_str());
    payload->clear();
    if (FileExists(Out())) {
      const Bytes file = ReadFileBytes(Out());
      EXPECT_EQ(0x5130u, GetLe16(file, 2));
      EXPECT_EQ(0, file[4]);
      payload->assign(file.begin() + 64, file.end());
    }
    return result;
  }

  // Sections 1 to 4 of a payload (frame: len1, len2, len4, len3, orientation).
  static std::vector<Bytes> Sections(const Bytes& p) {
    if (p.size() < 18) return {};
    const size_t len[4] = {GetLe32(p, 0), GetLe32(p, 4), GetLe32(p, 12), GetLe32(p, 8)};
    std::vector<Bytes> s;
    size_t at = 18;
    for (size_t n : len) {
      if (at + n > p.size()) return {};
      s.emplace_back(p.begin() + at, p.begin() + at + n);
      at += n;
    }
    return s;
  }
  static Bytes Le(const Words& words) {
    Bytes b;
    for (WORD w : words) {
      b.push_back((BYTE)w);
      b.push_back((BYTE)(w >> 8));
    }
    return b;
  }

  int m_count = 0;
};

TEST_F(Family5130, NineTextsAtMostAndTenObjectsRefused) {
  std::vector<std::string> lines = Head(12, 0, 0);
  for (int n = 1; n <= 12; ++n) AddText(lines, n, "A");
  Bytes payload;
  ASSERT_EQ(1, Convert(lines, &payload)) << m_x.TcGetLastError();
  const std::vector<Bytes> s = Sections(payload);
  ASSERT_EQ(4u, s.size());
  // Attribute word: 2 x 301 + 1 (width 400 - 100 + 1 dots), direction 0.
  Words s1;
  for (int n = 0; n < 9; ++n) {
    for (WORD w : {0x0001, 0x025B, 0x0002, 0xF010, 0x0003, 0x0004, 0x1041}) s1.push_back(w);
    if (n < 8) s1.push_back(0xF00F);
  }
  EXPECT_EQ(Le(s1), s[0]);
  // Label length MulDiv(401) + 100 - 2 x 35; each entry: 100 - 35, height,
  // 715 - 200 to the print area's bottom, width.
  Words s2 = {259, 431, 0, 9, 0};
  for (int n = 0; n < 9; ++n)
    for (WORD w : {65, 100, 515, 300}) s2.push_back(w);
  EXPECT_EQ(Le(s2), s[1]);
  EXPECT_TRUE(s[2].empty());
  EXPECT_TRUE(s[3].empty());
  EXPECT_EQ(0, GetLe16(payload, 16));  // the orientation

  // Nine texts and one barcode are ten objects: more than the table takes.
  lines = Head(12, 1, 0);
  for (int n = 1; n <= 12; ++n) AddText(lines, n, "A");
  for (const char* l : {"[Barcode1]", "Rect=500,100,600,200", "Protocol=1", "Data=\"123\""}) lines.push_back(l);
  EXPECT_EQ(0, Convert(lines, &payload));
  EXPECT_EQ(8, m_x.TcGetLastError());
  EXPECT_TRUE(payload.empty());
}

TEST_F(Family5130, TextRecordsAndFontWords) {
  const Words clock = [] {
    Words w = {0xFF08, 16, 0};
    for (int i = 0; i < 19; ++i) w.push_back(0x1020);
    for (int i = 0; i < 6; ++i) w.push_back(0x1000);
    w.push_back(0xFF09);
    return w;
  }();
  struct Case {
    const char* text;
    const char* font;
    WORD fontWord;
    Words record;
  } cases[] = {
      {"AB\\nC", "Varkola,0,0,0,0,0,24,0", 0x0003, {0x1041, 0x1042}},  // the first line only
      {"X", "Ostrand,0,1,0,0,0,24,0", 0x0042, {0x1058}},
      {"X", "Ostrand,0,1,0,0,0,24,4", 0x0002, {0x1058}},
      {"X", "Sol Navera,1,0,0,0,0,24,0", 0x1004, {0x1058}},  // vertical: direction 2 in the attribute word
      {"X", "Ravelle,1,0,1,0,0,24,0", 0x0000, {0x1058}},
      {"X", "Courier New,0,0,0,0,0,24,0", 0x0000, {0x1058}},
      {"X", "No Such Face 5130,0,0,0,0,0,24,0", 0x0003, {0x1058}},
      {"N{{Num,001,1,005,1}}\\nZ",
       "Letter Gothic,0,0,0,0,0,24,0",
       0x0001,
       {0x104E, 0xFF11, 0x1030, 0x1030, 0x1035, 0xFF12}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Head(1, 0, 0);
    AddText(lines, 1, c.text, c.font);
    Bytes payload;
    ASSERT_EQ(1, Convert(lines, &payload)) << c.text << " " << m_x.TcGetLastError();
    const WORD direction = c.font[strcspn(c.font, ",") + 1] == '1' ? 2 : 0;
    Words expected = {0x0001, (WORD)(0x025B | direction << 13), 0x0002, 0xF010, c.fontWord, 0x0004};
    expected.insert(expected.end(), c.record.begin(), c.record.end());
    EXPECT_EQ(Le(expected), Sections(payload).at(0)) << c.text << " / " << c.font;
  }

  // A date field in the middle becomes a clock record; the text goes on.
  std::vector<std::string> lines = Head(1, 0, 0);
  AddText(lines, 1, "X{{Date,%Y/%m/%d}}Y");
  Bytes payload;
  ASSERT_EQ(1, Convert(lines, &payload)) << m_x.TcGetLastError();
  Words expected = {0x0001, 0x025B, 0x0002, 0xF010, 0x0003, 0x0004, 0x1058};
  expected.insert(expected.end(), clock.begin(), clock.end());
  expected.push_back(0x1059);
  EXPECT_EQ(Le(expected), Sections(payload).at(0));
}

TEST_F(Family5130, ImageOnlyTemplate) {
  std::vector<std::string> lines = Head(0, 0, 1);
  for (const char* l : {"[Image1]", "Rect=100,100,115,107", "ImageFile=logo.bmp"}) lines.push_back(l);
  Bytes payload;
  ASSERT_EQ(1, Convert(lines, &payload)) << m_x.TcGetLastError();
  const std::vector<Bytes> s = Sections(payload);
  ASSERT_EQ(4u, s.size());
  EXPECT_EQ(Le({0x0001, 0x0000, 0x0002, 0xF010, 0x0000, 0x0004, 0x1020}), s[0]);
  // Length: MulDiv(116) + 100 - 70, at least the image's 16 dots.
  EXPECT_EQ(Le({259, 146, 0, 1, 1, 65, 7, 608, 15}), s[1]);

  // Section 4: 15 packed rows (the columns inside the print area) of 90
  // bytes; stored rows 0 to 6 (picture rows 7 up to 1) from the row's end.
  const Bytes& s4 = s[3];
  ASSERT_GE(s4.size(), 2u);
  ASSERT_EQ(15u, GetLe16(s4, 0));
  Bytes rows;
  size_t used = 0;
  ASSERT_TRUE(DecodeRows(s4.data() + 2, s4.size() - 2, 90, 15, rows, &used));
  EXPECT_EQ(s4.size() - 2, used);
  for (LONG x = 0; x < 15; ++x) {
    BYTE last = 0;
    for (LONG s = 0; s < 7; ++s)
      if (Logo(x, 7 - s)) last |= (BYTE)(1 << s);
    EXPECT_EQ(Bytes(89, 0), Bytes(rows.begin() + x * 90, rows.begin() + x * 90 + 89)) << x;
    EXPECT_EQ(last, rows[x * 90 + 89]) << x;
  }
}

TEST_F(Family5130, PrinterInfoFileFromTheCurrentFolder) {
  // A record for entry 30: paper 4242, 40 x 30 mm, 400 x 300 dots.
  Bytes entry(105, 0);
  entry[0] = 2;
  entry[1] = 40;
  PutLe16(entry, 2, 30);
  PutLe16(entry, 4, 100);
  PutLe16(entry, 6, 400);
  PutLe16(entry, 8, 300);
  PutLe16(entry, 15, 4242);
  auto info = [&](BYTE count) {
    Bytes f = {0x1B, 'i', 'U', 'w', count, 30};
    f.insert(f.end(), entry.begin(), entry.end());
    return f;
  };
  std::vector<std::string> lines = Head(1, 0, 0, "4242");
  AddText(lines, 1, "A");

  char saved[MAX_PATH];
  ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, saved));
  ASSERT_TRUE(SetCurrentDirectoryA(m_dir.Path().c_str()));
  const Bytes one = info(1);
  struct Case {
    Bytes file;
    int result;
  } cases[] = {
      {Bytes(), 0},                            // no file: the paper is unknown
      {one, 1},                                // the record adds it
      {info(65), 0},                           // more records than entries: ignored
      {info(0), 0},                            // no record
      {Bytes(one.begin(), one.end() - 1), 0},  // cut short
      {Bytes{'X', 'i', 'U', 'w', 1}, 0},       // no signature
  };
  for (const Case& c : cases) {
    DeleteFileA("PDt5130.bin");
    if (!c.file.empty()) {
      ASSERT_TRUE(WriteFileBytes(m_dir / "PDt5130.bin", c.file));
    }
    Load("5130");
    Bytes payload;
    EXPECT_EQ(c.result, Convert(lines, &payload)) << c.file.size();
    if (c.result) {
      // End margin (MulDiv(30, 3000, 254) - 300) / 2 = 27 at each end.
      // Label length MulDiv(401) + 100 - 2 x 27.
      const Bytes table = Sections(payload).at(1);
      ASSERT_GE(table.size(), 4u);
      EXPECT_EQ(Le({4242, 447}), Bytes(table.begin(), table.begin() + 4));
    } else {
      EXPECT_EQ(6, m_x.TcGetLastError());
    }
  }
  DeleteFileA("PDt5130.bin");
  SetCurrentDirectoryA(saved);
}

// Initialize keeps the 5130 family's character-set mode, which starts
// Western; the blank of an image-only template shows the mode.
TEST_F(Family5130, CharsetModeSurvivesInitialize) {
  std::vector<std::string> lines = Head(0, 0, 1);
  for (const char* l : {"[Image1]", "Rect=100,100,115,107", "ImageFile=logo.bmp"}) lines.push_back(l);
  ASSERT_EQ(1, m_x.Initialize("5030"));  // the dispatcher lets go of its 5130 module
  ConverterDll direct("Xlat5130.dll");
  ASSERT_NE(nullptr, direct.Initialize);
  const std::string paf = m_dir / "i.paf";
  ASSERT_TRUE(WriteLines(paf, lines));
  auto blank = [&]() {
    DeleteFileA(Out().c_str());
    EXPECT_EQ(1, direct.CnvPafToPd3(paf.c_str(), Out().c_str())) << direct.TcGetLastError();
    const Bytes f = ReadFileBytes(Out());
    return f.size() >= 64 + 18 + 14 ? GetLe16(f, 64 + 18 + 12) : 0u;
  };
  ASSERT_EQ(1, direct.Initialize("5130"));
  EXPECT_EQ(0x1420u, blank());
  direct.QueryInfo(6, '1', 0);
  ASSERT_EQ(1, direct.Initialize("5130"));
  EXPECT_EQ(0x1020u, blank());
  direct.QueryInfo(6, '2', 0);
  EXPECT_EQ(0x1420u, blank());
}

}  // namespace
