// Template payloads of the older families through the dispatcher: labels
// whose payload bytes are worked out by hand from the file format (print
// area, object stream, object table, names, clock records), the stream
// budgets, and the errors that leave no output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xlat/tests/XlatTestUtil.h"

namespace {

using Words = std::vector<WORD>;
using Lines = std::vector<std::string>;

void Put(Bytes& b, const Words& words, bool highFirst) {
  for (WORD w : words) {
    b.push_back(highFirst ? (BYTE)(w >> 8) : (BYTE)w);
    b.push_back(highFirst ? (BYTE)w : (BYTE)(w >> 8));
  }
}

void PutDwords(Bytes& b, const std::vector<DWORD>& values, bool highFirst) {
  for (DWORD v : values) Put(b, highFirst ? Words{HIWORD(v), LOWORD(v)} : Words{LOWORD(v), HIWORD(v)}, highFirst);
}

size_t FirstDifference(const Bytes& a, const Bytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

Words Repeat(WORD w, size_t n) { return Words(n, w); }

Words Join(std::initializer_list<Words> parts) {
  Words all;
  for (const Words& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class OlderTemplates : public ::testing::Test {
 protected:
  std::string Out() const { return m_dir / "out.pd3"; }

  // Converts the profile with the module of code; the output file, empty
  // when none was left.
  Bytes Convert(const char* code, const Lines& lines, int* result, int* error) {
    EXPECT_EQ(1, m_x.Initialize(code)) << code;
    m_x.QueryInfo(6, 1, 0);  // the character-set mode is set in every case
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    const std::string paf = m_dir / ("t" + std::to_string(++m_count) + ".paf");
    EXPECT_TRUE(WriteFileBytes(paf, Bytes(text.begin(), text.end())));
    DeleteFileA(Out().c_str());
    *result = m_x.CnvPafToPd3(paf.c_str(), Out().c_str());
    *error = m_x.TcGetLastError();
    return FileExists(Out()) ? ReadFileBytes(Out()) : Bytes();
  }

  // Converts and expects success; the payload after the 64-byte header,
  // whose model bytes and kind are checked on the way.
  Bytes Payload(const char* code, const Lines& lines, BYTE model) {
    int result = -1, error = -1;
    const Bytes file = Convert(code, lines, &result, &error);
    EXPECT_EQ(1, result) << code;
    EXPECT_EQ(0, error) << code;
    if (file.size() < 64) {
      ADD_FAILURE() << code << ": no output";
      return Bytes();
    }
    EXPECT_EQ(0x90, file[0]);
    EXPECT_EQ(0x40, file[1]);
    EXPECT_EQ(0x30, file[2]);
    EXPECT_EQ(model, file[3]);
    EXPECT_EQ(0x00, file[4]);
    EXPECT_EQ(0x0100u, GetLe16(file, 6));
    EXPECT_EQ(file.size() - 64, GetLe32(file, 16));
    return Bytes(file.begin() + 64, file.end());
  }

  ConverterDll m_x{"Xlat.dll"};
  TempFolder m_dir;
  int m_count = 0;
};

// One framed, turned text on the 50-dot band (PaperID 258): Size 720 wide
// at 720 units per inch gives the print area 100..1440 across 260..460.
Lines Label180(const std::string& printer) {
  return {"[Template]",
          "Title=ABCDEFGHI\x82\xA0",
          "Unit=720",
          "PrinterID=" + printer,
          "Orientation=0",
          "Size=720,0",
          "PaperID=258",
          "TextNum=1",
          "BarcodeNum=0",
          "ImageNum=0",
          "[Text1]",
          "Rect=100,280,1439,440",
          "Rotate=90",
          "Frame=1,0,0",
          "Font=Varkola,0,1,1,1,0,240,2",
          "Alignment=2",
          "Text=A{{Num,1,1,7,1,0}}{{Date,%Y/%m/%d,0}}B\\nC",
          "ObjectName=ABC",
          "Lock=1"};
}

// Object table of Label180: tape 0x14; L = X + 1440 units in dots (360);
// X = 25; one entry at x 25, 110 - 70 = 40 dots high, lower gap 115 + 39 -
// 110 = 44; the name; no field; lock 1.
Words Table180(const Words& name) { return Join({{0x14, 385, 25, 1, 0, 25, 40, 44}, name, {0xFFFF, 1}}); }

TEST_F(OlderTemplates, TextLabelPerFamily) {
  const Words fullWidthAbc = {0x2341, 0x2342, 0x2343};
  const Words name180 = Join({fullWidthAbc, {0}, Repeat(0x1920, 16)});
  const Words table = Table180(name180);

  {
    // 5530: ten title codes; a double-byte character at byte 9 whose second
    // byte lies past the title's ten bytes reads a zero instead.
    const Words title = {0x2341, 0x2342, 0x2343, 0x2344, 0x2345, 0x2346, 0x2347, 0x2348, 0x2349, 0x1849};
    // Width MulDiv(1340, 180, 720) = 335; framed, turned 90: 5 * 8 + 3.
    // Font: bit 5, size class 3 (value 7 = 2), bit 11, alignment 2; value 4.
    const Words stream = {1, 385, 25, 0, 2, 3, 335, 0, 43, 4, 5, 0x4B20, 0x0100, 6, 0x2341, 0x2337, 0x2342};
    Bytes expected;
    PutDwords(expected, {(DWORD)stream.size() * 2, (DWORD)table.size() * 2, 0, 0}, false);
    Put(expected, Join({title, stream, table}), false);
    EXPECT_EQ(expected, Payload("5530", Label180("5530"), 0x55));
  }
  {
    // 3430: no title, high byte first, the long template block, the
    // direction and frame in the third word, one font word.
    const Words stream =
        Join({{1, 385, 25}, Repeat(0, 26), {2, 3, 335, 0x6100, 4, 5, 0x0848, 6, 0x2341, 0x2337, 0x2342}});
    Bytes expected;
    PutDwords(expected, {(DWORD)stream.size() * 2, (DWORD)table.size() * 2, 0, 0}, true);
    Put(expected, Join({stream, table}), true);
    EXPECT_EQ(expected, Payload("3430", Label180("3430"), 0x49));
  }
  {
    // 4C30 (and its copy 4D30 with the code in lower case): byte table A
    // for the text and the name.
    const Words stream =
        Join({{1, 385, 25}, Repeat(0, 25), {2, 3, 335, 0x6100, 4, 5, 0x0960, 6, 0x1941, 0x1937, 0x1942}});
    const Words table4C30 = Table180(Join({{0x1941, 0x1942, 0x1943, 0}, Repeat(0x1920, 16)}));
    Bytes expected;
    PutDwords(expected, {(DWORD)stream.size() * 2, (DWORD)table4C30.size() * 2, 0, 0}, true);
    Put(expected, Join({stream, table4C30}), true);
    EXPECT_EQ(expected, Payload("4C30", Label180("4C30"), 0x49));
    EXPECT_EQ(expected, Payload("4D30", Label180("4d30"), 0x49));
  }
}

TEST_F(OlderTemplates, BarcodeRecords) {
  auto label = [](const std::string& printer, const std::string& protocol) -> Lines {
    return {"[Template]",
            "Unit=720",
            "PrinterID=" + printer,
            "Size=720,0",
            "PaperID=1",
            "TextNum=0",
            "BarcodeNum=1",
            "ImageNum=0",
            "[Barcode1]",
            "Rect=200,300,999,420",
            "Data=\\1\\2",
            "Protocol=" + protocol,
            "Width=12",
            "Ratio=2",
            "UnderChar=1"};
  };
  // 4C30 prints protocol 7 with code 8: two data words, under-character,
  // ratio 2, width code 1. X = 50, L = 50 + 250.
  const Words stream = Join({{1, 300, 50}, Repeat(0, 25), {2, 3, 200, 0, 4, 5, 0x0800, 6, 7, 0x8684, 9, 1, 2, 8}});
  const Bytes payload = Payload("4C30", label("4C30", "7"), 0x49);
  Bytes expected;
  Put(expected, stream, true);
  ASSERT_GE(payload.size(), 16 + expected.size());
  EXPECT_EQ((DWORD)expected.size(), (DWORD)(payload[0] << 24 | payload[1] << 16 | payload[2] << 8 | payload[3]));
  EXPECT_EQ(expected, Bytes(payload.begin() + 16, payload.begin() + 16 + expected.size()));

  // 5530 writes protocol 4 as code 2 in its own header layout.
  const Bytes p5530 = Payload("5530", label("5530", "4"), 0x55);
  Bytes record;
  Put(record, {3, 200, 0, 0, 4, 5, 0x0020, 0, 6, 7, 0x0992, 9, 1, 2, 8}, false);
  ASSERT_GE(p5530.size(), 36 + 10 + record.size());
  EXPECT_EQ(record, Bytes(p5530.begin() + 46, p5530.begin() + 46 + record.size()));
}

// Results of templates that convert with an error, or need not: nothing is
// left behind after a failure.
TEST_F(OlderTemplates, ErrorsAndLimits) {
  auto texts = [](const std::string& printer, int n, int barcodes, const std::string& rect) {
    Lines l = {"[Template]",
               "Unit=720",
               "PrinterID=" + printer,
               "Size=720,0",
               "PaperID=258",
               "TextNum=" + std::to_string(n),
               "BarcodeNum=" + std::to_string(barcodes),
               "ImageNum=0"};
    for (int i = 1; i <= n; ++i)
      for (const std::string& s : Lines{"[Text" + std::to_string(i) + "]", "Rect=" + rect, "Text=A"}) l.push_back(s);
    for (int i = 1; i <= barcodes; ++i)
      for (const std::string& s : Lines{"[Barcode" + std::to_string(i) + "]", "Rect=" + rect, "Data=1", "Protocol=7"})
        l.push_back(s);
    return l;
  };
  const std::string tall = "100,280,1439,440", low = "100,280,1439,328";  // 40 and 12 dots high
  auto protocol0 = [](Lines l) {
    for (std::string& s : l)
      if (s == "Protocol=7") s = "Protocol=0";
    return l;
  };
  struct Case {
    const char* code;
    Lines lines;
    int result, error;
  } cases[] = {
      {"5530", texts("5530", 1, 0, low), 0, 15},  // a small object
      {"3430", texts("3430", 1, 0, low), 1, 0},
      {"5530", texts("5530", 10, 0, tall), 1, 0},            // TextNum capped at 9
      {"5530", protocol0(texts("5530", 9, 1, tall)), 0, 8},  // ten objects
      {"3430", protocol0(texts("3430", 50, 0, tall)), 1, 0},
      {"4C30", protocol0(texts("4C30", 51, 0, tall)), 0, 8},
      {"5530", texts("5530", 1, 1, tall), 0, 14},  // protocol 7 is not printable
      {"3430", texts("3430", 1, 1, tall), 0, 14},
      {"4C30", texts("4C30", 1, 1, tall), 1, 0},
      {"4930", texts("4930", 50, 0, tall), 1, 0},
      {"4930", texts("4930", 51, 0, tall), 0, 8},
  };
  for (const Case& c : cases) {
    int result = -1, error = -1;
    const Bytes out = Convert(c.code, c.lines, &result, &error);
    const std::string what = std::string(c.code) + " " + c.lines[5] + " " + c.lines[6] + " " + c.lines[8 + 1];
    EXPECT_EQ(c.result, result) << what;
    EXPECT_EQ(c.error, error) << what;
    EXPECT_EQ(c.result == 1, !out.empty()) << what;
  }
}

TEST_F(OlderTemplates, StreamBudget5530) {
  // The first text fills the stream to 350 bytes after the template block
  // (18 bytes of blocks and 166 codes) and its separator still fits; the
  // second text is skipped, the barcode is written while the stream is at
  // most 370 bytes.
  const Lines lines = {"[Template]",
                       "Unit=720",
                       "PrinterID=5530",
                       "Size=720,0",
                       "PaperID=258",
                       "TextNum=2",
                       "BarcodeNum=1",
                       "ImageNum=0",
                       "[Text1]",
                       "Rect=100,280,1439,440",
                       "Text=" + std::string(166, 'A'),
                       "[Text2]",
                       "Rect=100,280,1439,440",
                       "Text=B",
                       "[Barcode1]",
                       "Rect=100,280,1439,440",
                       "Data=\\1",
                       "Protocol=0"};
  const Bytes p = Payload("5530", lines, 0x55);
  ASSERT_GE(p.size(), 36u + 390u + 10u);
  EXPECT_EQ(390u, GetLe32(p, 0));
  Bytes tail;
  Put(tail, {0x1821, 3, 335, 0, 0, 4, 5, 0x0020, 0, 6, 7, 0x0400, 9, 1, 8}, false);
  EXPECT_EQ(tail, Bytes(p.begin() + 36 + 390 - tail.size(), p.begin() + 36 + 390));
  // The table takes the two objects written: the first two of the order.
  EXPECT_EQ(2u, GetLe16(p, 36 + 390 + 6));
}

TEST_F(OlderTemplates, Label4930) {
  // PaperID 269: a band of 192 dots (384 units) 96 dots into the head,
  // print area 80..701 across 308..692, left margin 72 dots.
  const Lines lines = {"[Template]",
                       "Unit=720",
                       "PrinterID=4930",
                       "Orientation=1",  // not applied in this family
                       "Size=1000,0",
                       "PaperID=269",
                       "TextNum=2",
                       "BarcodeNum=1",
                       "ImageNum=0",
                       "DatabaseFile=db.csv",
                       "[Text1]",
                       "Rect=80,400,500,600",
                       "Font=Varkola,0,0,0,0,0,120,2",
                       "TextControl=1",
                       "Alignment=4",
                       "Lock=1",
                       "Text=a\\nb",
                       "ObjectName=A1",
                       "[Text2]",
                       "Rect=80,320,400,380",
                       "Text={{Date,%Y/%m/%d,0}}",
                       "FieldName=Code",
                       "Lock=1",  // linked to a column: not locked
                       "[Barcode1]",
                       "Rect=80,600,700,690",
                       "Protocol=7",
                       "Width=8",
                       "Data=\\1"};
  const Words clock = Join({{8, 16}, Repeat(0x0020, 19), Repeat(0x1000, 6), {9}});
  const Words stream = Join({{1, 0x8000, 210, 0, 2, 3, 0x0890, 0x020C, 4, 0x0061, 0x000E},
                             {1, 0x8000, 160, 0, 2, 3, 0, 0, 4},
                             clock,
                             {0x000E, 1, 0x8000, 310, 0, 2, 3, 0, 0, 4, 5, 0x0418, 7, 1, 6}});
  Bytes table = {0x26};
  Put(table, {390, 40}, false);
  table.push_back(3);
  Put(table,
      Join({{0, 100, 142, 0x0041, 0x0031, 0x000D},
            Repeat(0x0020, 17),
            {0xFFFF},
            {0, 30, 252, 0x0060, 0x0032, 0x000D},
            Repeat(0x0020, 17),
            {1},  // the second column of db.csv
            {0, 45, 97, 0x0060, 0x0033, 0x000D},
            Repeat(0x0020, 17),
            {0xFFFF}}),
      false);
  ASSERT_TRUE(WriteFileBytes(m_dir / "db.csv", Bytes{'N', 'a', 'm', 'e', ',', 'C', 'o', 'd', 'e', '\r', '\n'}));
  Bytes expected;
  PutDwords(expected, {(DWORD)stream.size() * 2, (DWORD)table.size(), 0}, false);
  Put(expected, stream, false);
  expected.insert(expected.end(), table.begin(), table.end());
  const Bytes p = Payload("4930", lines, 0x49);
  EXPECT_EQ(expected, p) << "first difference at " << FirstDifference(expected, p);
}

// An 8 x 8 picture: the left column and one dot in the second row from the
// top, column 2, are black.
Bytes SmallPicture(bool allBlack) {
  BmpSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.bpp = 1;
  spec.palette = {0xFFFFFF, 0x000000};
  return MakeBmp(spec, [allBlack](LONG x, LONG y) { return (allBlack || x == 0 || (x == 2 && y == 1)) ? 1u : 0u; });
}

TEST_F(OlderTemplates, ImageOnly4930) {
  ASSERT_TRUE(WriteFileBytes(m_dir / "pic.bmp", SmallPicture(false)));
  // At 360 units per inch a unit is a dot. Paper 274: the whole head, left
  // margin 70 dots; the print area runs 40..48 across 0..384.
  const Lines lines = {"[Template]",  "Unit=360",           "PrinterID=4930",   "Size=384,0",
                       "PaperID=274", "TextNum=0",          "BarcodeNum=0",     "ImageNum=1",
                       "[Image1]",    "Rect=40,370,47,377", "ImageFile=pic.bmp"};
  const Words stream = {1, 0x8000, 0x0020, 0, 2, 3, 0x0010, 0x0200, 4, 0x0020};
  Bytes table = {0x23};
  Put(table, {88, 40}, false);
  table.push_back(1);
  Put(table, Join({{40, 32, 180, 0x0060, 0x0031, 0x000D}, Repeat(0x0020, 17), {0xFFFF}}), false);
  // x = 40 - 70 -> 0; rectangle columns 0..6, stored rows 0..6, first dot
  // 7: columns of 14 dots in two bytes, each followed by the zero run to
  // the 48-byte column.
  Bytes image;
  Put(image, {0, 7}, false);
  const Bytes blank = {0xFF, 0x00, 0xD3, 0x00};
  for (const Bytes& column :
       {Bytes{0x01, 0x01, 0xFC, 0xD3, 0x00}, blank, Bytes{0x01, 0x00, 0x04, 0xD3, 0x00}, blank, blank, blank, blank})
    image.insert(image.end(), column.begin(), column.end());
  Bytes expected;
  PutDwords(expected, {(DWORD)stream.size() * 2, (DWORD)table.size(), (DWORD)image.size()}, false);
  Put(expected, stream, false);
  expected.insert(expected.end(), table.begin(), table.end());
  expected.insert(expected.end(), image.begin(), image.end());
  if (expected.size() & 1) expected.push_back(0);
  EXPECT_EQ(expected, Payload("4930", lines, 0x49));

  // A picture that cannot be read: error 2 and no output.
  Lines missing = lines;
  missing.back() = "ImageFile=none.bmp";
  int result = -1, error = -1;
  EXPECT_TRUE(Convert("4930", missing, &result, &error).empty());
  EXPECT_EQ(0, result);
  EXPECT_EQ(2, error);
}

TEST_F(OlderTemplates, ImageOnlyTableAndPreview180) {
  ASSERT_TRUE(WriteFileBytes(m_dir / "black.bmp", SmallPicture(true)));
  BmpSpec white;
  white.palette = {0xFFFFFF, 0x000000};
  ASSERT_TRUE(WriteFileBytes(m_dir / "white.bmp", MakeBmp(white, [](LONG, LONG) { return 0u; })));
  struct Case {
    const char* code;
    bool highFirst;
    size_t titleBytes;
    Words imageBlocks;
    size_t previewColumns;
    Bytes column;  // one compressed column of the all-black preview
    WORD stripColumns;
    Bytes stripColumn;  // one compressed column of the image strip
  } cases[] = {
      // 128 x 24: three set bytes and one clear byte a column. The strip:
      // (311 - 280) x 180 / 720 = 7 leaves remainder 3 and becomes 6, so
      // seven columns of rows 0..6 from dot 115 + 39 - 78 = 76 on; the
      // literal takes the first zero of the run after it.
      {"5530",
       false,
       20,
       {3, 32, 0, 0, 4, 5, 0x0020, 0, 6, 0x1920},
       128,
       {0xFE, 0xFF, 0x00, 0x00},
       7,
       {0xF8, 0x00, 0x02, 0x0F, 0xE0, 0x00, 0xFD, 0x00}},
      // 48 x 32: four set bytes a column. The strip: 78 - 70 - 1 = 7, so
      // eight columns of rows 0..7 from dot 76 on.
      {"3430",
       true,
       0,
       {3, 32, 0, 4, 5, 0x0800, 6, 0x1920},
       48,
       {0xFD, 0xFF},
       8,
       {0xF8, 0x00, 0x02, 0x0F, 0xF0, 0x00, 0xFD, 0x00}},
      // 4C30: the preview inside a frame of print dots: the first and last
      // columns are set, the others hold the bottom and top dots only (a
      // literal block, compressed they would be longer).
      {"4C30",
       true,
       0,
       {3, 32, 0, 4, 5, 0x0800, 6, 0x1920},
       48,
       {},
       8,
       {0xF8, 0x00, 0x02, 0x0F, 0xF0, 0x00, 0xFD, 0x00}},
  };
  for (const Case& c : cases) {
    const Lines lines = {"[Template]",
                         "Unit=720",
                         "PrinterID=" + std::string(c.code),
                         "Size=720,0",
                         "PaperID=258",
                         "TextNum=0",
                         "BarcodeNum=0",
                         "ImageNum=1",
                         c.column.empty() ? "PreviewFile=white.bmp" : "PreviewFile=black.bmp",
                         "[Image1]",
                         "Rect=100,280,131,311",
                         "ImageFile=black.bmp"};
    const Bytes p = Payload(c.code, lines, c.code[0] == '5' ? 0x55 : 0x49);
    auto dword = [&](size_t at) {
      return c.highFirst ? (DWORD)(p[at] << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3]) : GetLe32(p, at);
    };
    ASSERT_GE(p.size(), 16u) << c.code;
    const DWORD streamLength = dword(0), tableLength = dword(4), imageLength = dword(8), previewLength = dword(12);
    const size_t at = 16 + c.titleBytes;
    const size_t end = at + streamLength + tableLength + imageLength + previewLength;
    ASSERT_TRUE(end == p.size() || end + 1 == p.size()) << c.code;
    // The stream ends with the image's blocks; the table holds the image
    // entry: X = 25, 32, 180, an empty name, no field, no lock.
    Bytes blocks, table;
    Put(blocks, c.imageBlocks, c.highFirst);
    EXPECT_EQ(blocks, Bytes(p.begin() + at + streamLength - blocks.size(), p.begin() + at + streamLength)) << c.code;
    Put(table, Join({{0x14, 58, 25, 1, 1, 25, 32, 180, 0}, Repeat(0x1920, 19), {0xFFFF, 0}}), c.highFirst);
    EXPECT_EQ(table, Bytes(p.begin() + at + streamLength, p.begin() + at + streamLength + tableLength)) << c.code;
    Bytes image;
    Put(image, {25, c.stripColumns}, c.highFirst);  // x = MulDiv(100, 180, 720)
    for (WORD i = 0; i < c.stripColumns; ++i) image.insert(image.end(), c.stripColumn.begin(), c.stripColumn.end());
    const size_t imageAt = at + streamLength + tableLength;
    EXPECT_EQ(image, Bytes(p.begin() + imageAt, p.begin() + imageAt + imageLength)) << c.code;
    Bytes preview;
    for (size_t i = 0; i < c.previewColumns; ++i) {
      Bytes column = c.column;
      if (column.empty())  // the framed white picture
        column = i == 0 || i + 1 == c.previewColumns ? Bytes{0xFD, 0xFF} : Bytes{0x03, 0x80, 0x00, 0x00, 0x01};
      preview.insert(preview.end(), column.begin(), column.end());
    }
    const size_t previewAt = at + streamLength + tableLength + imageLength;
    EXPECT_EQ(preview, Bytes(p.begin() + previewAt, p.begin() + previewAt + previewLength)) << c.code;
  }
}

}  // namespace
