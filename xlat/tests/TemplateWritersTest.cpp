// The pieces of the template conversion on their own: the profile reader,
// the CSV field-name reader, text records with their escapes and fields,
// barcode data and two-dimensional records, and the order of the object
// table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "xlat/CsvFieldReader.h"
#include "xlat/PaperInfo.h"
#include "xlat/Pd3File.h"
#include "xlat/TemplateProfile.h"
#include "xlat/TemplateWriters.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

using Words = std::vector<WORD>;

// Charset mode is process-wide state, so the fixture forces mode 0 for each test and puts the
// earlier value back afterwards. The expected character words below, such as 0x1441 for A, hold
// for that mode.
class TemplatePieces : public ::testing::Test {
 protected:
  void SetUp() override {
    m_mode = XlatState().charsetMode;
    XlatState().charsetMode = 0;
  }
  void TearDown() override { XlatState().charsetMode = m_mode; }

  // The counter goes in front of the name, so writing "t.paf" twice gives for example 1t.paf and
  // 2t.paf. A loop that reused one path could be answered from the profile cache with the values
  // of the case before.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = m_dir / (std::to_string(++m_count) + name);
    EXPECT_TRUE(WriteFileBytes(path, Bytes(text.begin(), text.end())));
    return path;
  }

  // The words a writer puts into an empty file.
  Words Written(const std::function<void(CPd3File&)>& write) {
    const std::string path = m_dir / "w.bin";
    {
      // The inner block ends the writer's life before the file is read back. ReadFileBytes does
      // not share write access, so it would get nothing while a writing handle is still open.
      CPd3File file(path.c_str(), PD3_MODE_CREATE);
      write(file);
    }
    const Bytes b = ReadFileBytes(path);
    Words w;
    // Words are stored low byte first; an odd last byte would be dropped here without notice.
    for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back((WORD)(b[i] | (b[i + 1] << 8)));
    return w;
  }

  TempFolder m_dir;
  int m_count = 0;
  int m_mode = 0;
};

TEST_F(TemplatePieces, ProfileReaderParsesAndTurnsValues) {
  const std::string paf = Write("a.paf",
                                "[Template]\r\nSize=100,50\r\nPaperID=259\r\nOrientation=0\r\nTextNum=x\r\nUnit=720\r\n"
                                "Title=" +
                                    std::string(998, 't') +
                                    "\r\n"
                                    "[Text1]\r\nText=" +
                                    std::string(1021, 'a') +
                                    "\r\nFont=Ostrand\r\nRotate=90\r\nRect=10,20,30,40\r\n"
                                    "[Text2]\r\nFont=Face,1,0,1\r\nFrame=\r\n");
  // The same Size=100,50 comes back as 50,100 for this paper and with 100 first for paper 365
  // below. A value that is not a number reads as -1, a missing key as 0.
  CTemplateProfile p(paf.c_str());
  const PROFILE_PAIR size = p.GetPaperSize();
  EXPECT_EQ(50, size.first);
  EXPECT_EQ(100, size.second);
  EXPECT_EQ(-1, p.GetTextNum());
  EXPECT_EQ(0, p.GetTemplateInt("BarcodeNum"));
  std::string s;
  EXPECT_FALSE(p.GetTemplateString("Title", s));            // 998 characters: refused
  EXPECT_TRUE(p.ReadObjectString(OBJ_TEXT, 1, "Text", s));  // 1021 characters: read whole
  EXPECT_EQ(1021u, s.size());
  // Receives the seven numbers behind the face name. Values the profile does not give must come
  // back as 0, so "Face,1,0,1" fills three and clears four.
  int n[7];
  EXPECT_EQ("Ostrand", p.GetTextFont(1, n));
  EXPECT_EQ(std::vector<int>(7, 0), std::vector<int>(n, n + 7));
  EXPECT_EQ("Face", p.GetTextFont(2, n));
  EXPECT_EQ(std::vector<int>({1, 0, 1, 0, 0, 0, 0}), std::vector<int>(n, n + 7));
  EXPECT_EQ(90, p.GetObjectRotate(OBJ_TEXT, 1));
  EXPECT_EQ(p.GetProfileFolder(), m_dir.Path());

  // PaperID 365 is not upright: the size turns and the template reads as
  // landscape with Orientation 0, turning rectangles and angles.
  const std::string turned = Write("b.paf",
                                   "[Template]\r\nSize=100,50\r\nPaperID=365\r\nOrientation=0\r\n"
                                   "[Text1]\r\nRotate=90\r\nRect=10,20,30,40\r\n[Text2]\r\nRotate=0\r\n");
  CTemplateProfile q(turned.c_str());
  EXPECT_EQ(100, q.GetPaperSize().first);
  EXPECT_TRUE(q.IsLandscape());
  // Turning takes 90 degrees off and wraps around: 90 becomes 0, and 0 becomes 270.
  EXPECT_EQ(0, q.GetObjectRotate(OBJ_TEXT, 1));
  EXPECT_EQ(270, q.GetObjectRotate(OBJ_TEXT, 2));
  // With P = 50, Rect 10,20,30,40 becomes left = 20 (old top), top = 50 - 30 = 20, right = 40 (old
  // bottom) and bottom = 50 - 10 = 40.
  const RECT r = q.GetObjectRect(OBJ_TEXT, 1);  // P = 50
  EXPECT_EQ(20, r.left);
  EXPECT_EQ(20, r.top);
  EXPECT_EQ(40, r.right);
  EXPECT_EQ(40, r.bottom);

  // Plain names stay in the profile's folder; paths are used as written.
  EXPECT_EQ(m_dir.Path() + "x.bmp", CProfileReader::ResolveProfileFile("x.bmp"));
  EXPECT_EQ("D:\\pics\\x.bmp", CProfileReader::ResolveProfileFile("D:\\pics\\x.bmp"));
  // Refusal is an empty string. Besides the climb to the parent folder this covers a drive letter
  // without a backslash, which Windows would resolve against the current folder of that drive.
  EXPECT_EQ("", CProfileReader::ResolveProfileFile("../x.bmp"));
  EXPECT_EQ("", CProfileReader::ResolveProfileFile("C:x.bmp"));
}

// Fields of successive records land in one flat list, and only the count tells where the first
// record ends. A line break inside quotes cuts the value ("x\r\ny" gives x), an empty line counts
// as one empty field, a [Template] line ends the reading, and a quoted field that is never closed
// is dropped.
TEST_F(TemplatePieces, CsvFieldReader) {
  struct Case {
    const char* csv;
    std::vector<std::string> fields;
    int firstCount;
  } cases[] = {
      {"a,\"b,c\",d\r\n", {"a", "b,c", "d"}, 3},
      {"\"x\r\ny\",z\r\n1,2\r\n", {"x", "z", "1", "2"}, 2},
      {"\"say \"\"hi\"\"\",b\r\n", {"say \"hi\"", "b"}, 2},
      {"[Template]\r\na,b\r\n", {}, 0},
      {"\r\na,b\r\n", {"", "a", "b"}, 1},
      {"a,b\r\n[Template]\r\nc,d\r\n", {"a", "b"}, 2},
      {"a,\"open\r\n", {"a"}, 1},
  };
  for (const Case& c : cases) {
    CCsvFieldReader reader(Write("f.csv", c.csv).c_str());
    EXPECT_EQ(c.fields, reader.GetFields()) << c.csv;
    EXPECT_EQ(c.firstCount, reader.GetFirstRecordFieldCount()) << c.csv;
  }
  // An unopenable file: 0 and the last error 1. The file error is shown in
  // a message box, which the framework answers at once when told to.
  char saved[16] = "";
  const bool hadAuto = GetEnvironmentVariableA("WX_MSGBOX_AUTO", saved, sizeof(saved)) > 0;
  SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  // Cleared first, so that the 1 checked below can only come from this failed open.
  XlatSetLastError(0);
  CCsvFieldReader missing((m_dir / "none.csv").c_str());
  // A null value deletes the variable, which restores the state in which it was not set at all.
  SetEnvironmentVariableA("WX_MSGBOX_AUTO", hadAuto ? saved : nullptr);
  EXPECT_EQ(1, XlatGetLastError());
  EXPECT_TRUE(missing.GetFields().empty());
}

TEST_F(TemplatePieces, TextRecords) {
  // The cast to BYTE keeps characters above 0x7F from being sign-extended before 0x1400 is added.
  auto c = [](char ch) { return (WORD)(0x1400 + (BYTE)ch); };
  // A line break writes 0xF00E and then repeats the font group. An unknown escape such as \x
  // disappears with its letter, quoted braces lose their quotes, and a field that is never closed
  // is written as plain characters. In the last case the two bytes trade places: 0x7C gives 0x19A0
  // + 0xA6 = 0x1A46, and 0xA6 gives 0x1400 + 0x7C = 0x147C.
  struct Case {
    std::string text;
    Words words;
  } cases[] = {
      {"AB\\nXY", {c('A'), c('B'), 0xF00E, 0xF010, 0x0000, 0x0003, 0xF011, c('X'), c('Y')}},
      {"a\\,b\\\\c\\xd", {c('a'), c(','), c('b'), c('\\'), c('c'), c('d')}},
      {"'{{'x'}}'", {c('{'), c('{'), c('x'), c('}'), c('}')}},
      {"No.{{Num,001,1,001,1}}", {c('N'), c('o'), c('.'), 0xFF11, c('0'), c('0'), c('1'), 0xFF12}},
      {"Date {{Date,%Y/%m/%d}} end", {c('D'), c('a'), c('t'), c('e'), c(' '), c(' ')}},
      {"{{Num,1,2,3\\n4,5}}Z", {0xFF11, c('3'), 0xFF12}},
      {"{{Num,1,2,3,4",
       {c('{'), c('{'), c('N'), c('u'), c('m'), c(','), c('1'), c(','), c('2'), c(','), c('3'), c(','), c('4')}},
      {"|\xA6", {0x1A46, 0x147C}},
  };
  for (const Case& k : cases) {
    // Profile reading removes one enclosing pair of quotes. Without the double quotes, the case
    // that begins and ends with an apostrophe would lose those instead.
    const std::string paf = Write("t.paf", "[Template]\r\nUnit=720\r\n[Text1]\r\nText=\"" + k.text + "\"\r\n");
    CTemplateProfile p(paf.c_str());
    EXPECT_EQ(k.words, Written([&](CPd3File& f) { CTextRecordWriter().WriteTextContent(p, f, 1, 0); })) << k.text;
  }

  // A numbering field that starts at 21378 bytes is skipped whole; the
  // characters after it are written while the length stays below 21382.
  const std::string paf = Write("t.paf", "[Template]\r\nUnit=720\r\n[Text1]\r\nText=\"{{Num,1,2,3,4}}XYZ\"\r\n");
  CTemplateProfile p(paf.c_str());
  const Words w = Written([&](CPd3File& f) {
    const Bytes pad(21378, 0);
    f.Write(pad.data(), (DWORD)pad.size());
    CTextRecordWriter().WriteTextContent(p, f, 1, 0);
  });
  EXPECT_EQ(Words({c('X'), c('Y')}), Words(w.end() - 2, w.end()));
  // X starts at 21378 and Y at 21380, both below the limit. Z would start at 21382 and is left
  // out, so the file ends at exactly 21382 bytes.
  EXPECT_EQ(21382u / 2, w.size());
}

// The word holds the control code in its low three bits, the line interval in dots from bit 3 and
// the direction from bit 11. Half of 100 units is 50, and MulDiv(50, 300, 720) gives 21 dots. In
// the second case 720 * 100 = 72000 wraps to 6464, which makes 64 units or 27 dots. A first font
// number of 1 turns the text 90 degrees further, so Rotate=270 ends at direction 0.
TEST_F(TemplatePieces, TextAttributeWords) {
  struct Case {
    const char* keys;
    WORD word;
  } cases[] = {
      {"Font=F,0,0,0,0,0,100,0\r\nLineInterval=50", 21 << 3},
      {"Font=F,0,0,0,0,0,720,0\r\nLineInterval=100", 27 << 3},  // product kept in 16 bits
      {"Font=F,0,0,0,0,0,720,0\r\nLineInterval=101", 0},
      {"Rotate=90\r\nTextControl2=5", (2 << 11) | 1},
      {"Rotate=90\r\nFont=F,1\r\nTextControl2=3", (3 << 11) | 2},
      {"Rotate=270\r\nFont=F,1\r\nTextControl2=4", 4},
      {"Rotate=0\r\nFont=F,1\r\nTextControl2=9", 2 << 11},
  };
  for (const Case& k : cases) {
    const std::string paf = Write("t.paf", std::string("[Template]\r\nUnit=720\r\n[Text1]\r\n") + k.keys + "\r\n");
    EXPECT_EQ(k.word, CTextFormatWriter::TextAttributeWord(CTemplateProfile(paf.c_str()), 1)) << k.keys;
  }
}

TEST_F(TemplatePieces, ClockRecords) {
  const WORD space = 0x1420;
  // Builds the expected record of 29 words: start mark, format code, sign, 19 blanks, six offset
  // slots and end mark. Slot -1 matches no index, so all six slots keep 0x1000, the form for no
  // offset; D0 and D1000 are expected to give the same.
  auto record = [&](WORD code, WORD sign, int slot, WORD value) {
    Words w = {0xFF08, code, sign};
    w.insert(w.end(), 19, space);
    for (int i = 0; i < 6; ++i) w.push_back(i == slot ? value : 0x1000);
    w.push_back(0xFF09);
    return w;
  };
  struct Case {
    std::string text;
    Words words;
  } cases[] = {
      {"{{Date,%y-%m-%d,D+3}}", record(19, 0, 3, 3)},
      {"{{Time,%H:%M,M-15}}", record(32, 1, 5, 15)},
      {"{{Date,%Y.%m.%d}}", record(16, 0, -1, 0)},
      {"{{Date,%d/%m/%Y,D0}}", record(26, 0, -1, 0)},
      {"{{Date,%d/%m/%Y,D1000}}", record(26, 0, -1, 0)},
      {"{{Date,%Y\x94\x4E%#m\x8C\x8E%#d\x93\xFA,y2}}", record(40, 0, 0, 2)},
  };
  for (const Case& k : cases) {
    size_t next = 0;
    EXPECT_EQ(k.words, Written([&](CPd3File& f) { next = CTextRecordWriter().WriteClockField(k.text, 0, f, 0); }))
        << k.text;
    // The returned position must lie behind the closing braces, because that is where the caller
    // goes on reading.
    EXPECT_EQ(k.text.size(), next) << k.text;
  }
}

// An escaped backslash or comma is the character plus 0x1900, for example 0x195C. Unlike in texts,
// an unknown escape keeps its letter, so \z gives z. Tab and 0x7F become blanks, while a carriage
// return stays.
TEST_F(TemplatePieces, BarcodeData) {
  struct Case {
    const char* data;
    Words words;
  } cases[] = {
      {"AB\\1XY", {'A', 'B', 0x0001, 'X', 'Y'}},
      {"12\\\\3", {'1', '2', 0x195C, '3'}},
      {"a\\,\\A\\V\\W\\a\\b\\c\\d\\z", {'a', 0x192C, 0x0A, 0x1F, 0x7F, 0x86, 0x81, 0x80, 0x84, 'z'}},
      {"\t\x7F\r\xE9", {0x20, 0x20, 0x0D, 0xE9}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.words, EncodeBarcodeData(c.data)) << c.data;
  // The third value of the numbering field is the one inserted, here 005. A field with too few
  // values vanishes, whereas one that is never closed stays as written.
  EXPECT_EQ("No005X", CBarcodeRecordWriter::ResolveBarcodeData("No{{Num,001,1,005,1}}X"));
  EXPECT_EQ("1}}2{{", CBarcodeRecordWriter::ResolveBarcodeData("1'}}'2'{{'"));
  EXPECT_EQ("{{Num,1,2", CBarcodeRecordWriter::ResolveBarcodeData("{{Num,1,2"));
  EXPECT_EQ("a3b", CBarcodeRecordWriter::ResolveBarcodeData("a{{Num,1}}3b"));
}

TEST_F(TemplatePieces, TwoDimensionalRecords) {
  const std::string paf = Write("q.paf",
                                "[Template]\r\nUnit=720\r\n"
                                "[2DBarcode1]\r\nProtocol=10\r\nData=XYZ\r\nSize=16\r\nModel=0\r\nECC=3\r\n"
                                "[2DBarcode2]\r\nProtocol=11\r\nData=AB\r\nSize=12\r\nModel=1\r\nECC=1\r\n"
                                "[2DBarcode3]\r\nProtocol=12\r\nData=1\\\\2\r\nSize=10\r\nModel=5\r\n"
                                "[2DBarcode4]\r\nProtocol=11\r\nData=A\r\nModel=3\r\nECC=4\r\n"
                                "[2DBarcode5]\r\nProtocol=0\r\nData=A\r\n");
  CTemplateProfile p(paf.c_str());
  auto record = [&](int n) { return Written([&](CPd3File& f) { CBarcode2DRecordWriter().WriteBarcode2D(p, f, n); }); };
  // The second word counts the words between itself and the end mark: 13 here, made of ten
  // parameters and the three letters. QR records also count the 0x5C that follows their data.
  EXPECT_EQ(Words({0xF11C, 13, 6, 0, 0, 0, 2, 0, 0, 0, 50, 0, 'X', 'Y', 'Z', 0xF11D}), record(1));
  EXPECT_EQ(Words({0xF11A, 11, 5, 2, 0, 0, 0, 0, 2, 0, 'A', 'B', 0x5C, 0xF11B}), record(2));
  EXPECT_EQ(Words({0xF11E, 12, 3, 1, 0, 0, 0, 0, 0, 0, 0, '1', 0x195C, '2', 0xF11F}), record(3));
  EXPECT_EQ(Words({0xF11A, 10, 3, 3, 0, 0, 0, 0, 2, 0, 'A', 0x5C, 0xF11B}), record(4));
  // The flag is shared state: cleared before, so that record 5 must be what sets it, and cleared
  // again afterwards for later tests.
  XlatState().unsupportedObject = FALSE;
  EXPECT_TRUE(record(5).empty());
  EXPECT_TRUE(XlatState().unsupportedObject);
  XlatState().unsupportedObject = FALSE;
}

// The key is the number at the end of the name, limited to its last four digits; a name without
// digits gets 0xFFFF. The long name fits a cut to 19 characters first: Part123456789012345 ends in
// 2345.
TEST_F(TemplatePieces, ObjectOrderKeys) {
  struct Case {
    const char* name;
    WORD key;
  } cases[] = {
      {"Item3", 3}, {"A123456", 3456}, {"Part12345678901234567890", 2345}, {"Code", 0xFFFF}, {"", 0xFFFF},
      {"7", 7},     {"x0012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, CObjectTableWriter::OrderKey(c.name)) << c.name;
}

TEST_F(TemplatePieces, FixedLengthLabelTable) {
  // A fixed length of 2880 units with an end margin of 35 dots: the label
  // is MulDiv(2880) - 70 = 1130 dots long; the text reaching 2870 is cut at
  // 2880 - 84 in the print area. Names Item3, Item1, Item2 order 3, 1, 2.
  const std::string paf = Write("l.paf",
                                "[Template]\r\nUnit=720\r\nSize=1760,2880\r\nPaperID=259\r\nTextNum=3\r\n"
                                "[Text1]\r\nRect=20,100,2870,200\r\nObjectName=Item3\r\n"
                                "[Text2]\r\nRect=20,100,200,200\r\nObjectName=Item1\r\n"
                                "[Text3]\r\nRect=20,100,200,200\r\nObjectName=Item2\r\n");
  CTemplateProfile p(paf.c_str());
  CPaperInfo paper(XlatBuildModel(), 259);
  // The figures of this test rest on a margin of 35 dots, which is MulDiv(35, 720, 300) = 84
  // units, so another margin stops it here.
  ASSERT_EQ(35, paper.GetEndMargin());
  ComputePrintArea(p, paper);
  EXPECT_EQ(2796, TemplateState().printArea.right);
  const Words w = Written([&](CPd3File& f) {
    // No object records are written in this test, so the three texts are counted by hand; the
    // fourth header word is expected to show them.
    f.CountObjects(3, 0, 0, 0);
    CObjectTableWriter().WriteObjectTable(p, f, 35);
  });
  // Six header words, then 36 words for each object: 4 for the position, 20 for the name and 12
  // more, of which the fifth (index 28) is the order.
  ASSERT_EQ(6u + 3 * 36, w.size());
  EXPECT_EQ(Words({259, 1130, 0, 3, 0, 0}), Words(w.begin(), w.begin() + 6));
  EXPECT_EQ(0, w[6]);  // left edge 8 dots, inside the margin
  // The cut right edge of 2796 units is 1165 dots; less the left edge of 8 dots this leaves a
  // width of 1157.
  EXPECT_EQ(MulDiv(2796, 300, 720) - 8, w[6 + 3]);
  EXPECT_EQ(3, w[6 + 28]);
  EXPECT_EQ(1, w[6 + 36 + 28]);
  EXPECT_EQ(2, w[6 + 72 + 28]);
}

}  // namespace
