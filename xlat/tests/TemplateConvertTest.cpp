// Template conversion through Xlat5030.dll: a mixed label checked against
// payload bytes worked out by hand from the file format, the budget of the
// object stream, and bad profiles that must fail with their code and leave
// no output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xlat/tests/XlatTestUtil.h"

namespace {

using Words = std::vector<WORD>;

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

void PutWords(Bytes& b, const Words& words) {
  for (WORD w : words) {
    b.push_back((BYTE)w);
    b.push_back((BYTE)(w >> 8));
  }
}

// A one-bit bitmap 16 pixels wide and 8 high: the diagonal and the right
// column are black.
bool Logo(LONG x, LONG y) { return x == y || x == 15; }

Bytes LogoBmp() {
  BmpSpec spec;
  spec.width = 16;
  spec.height = 8;
  spec.bpp = 1;
  spec.palette = {0xFFFFFF, 0x000000};
  return MakeBmp(spec, [](LONG x, LONG y) { return Logo(x, y) ? 1u : 0u; });
}

const std::vector<std::string> kMixedLabel = {
    "[Profile]",
    "FormatVersion=2.00",
    "ProductName=Wexly HostLink",
    "[Template]",
    "Title=ABC",
    "Unit=720",
    "Printer=Test",
    "PrinterID=5030",
    "Orientation=0",
    "Size=1760,0",
    "PaperID=259",
    "TextNum=1",
    "ImageNum=1",
    "BarcodeNum=1",
    "2DBarcodeNum=1",
    "DatabaseFile=data.csv",
    "[Text1]",
    "Rect=100,200,1000,400",
    "ObjectName=Line2",
    "FieldName=Name",
    "Rotate=0",
    "Font=Varkola,0,0,0,0,0,144,0",
    "LineInterval=50",
    "TextControl2=2",
    "Alignment=1",
    "VerticalAlignment=0",
    "Text=\"AB\\n\x82\xA0\"",
    "[Barcode1]",
    "Rect=1100,300,1500,700",
    "FieldName=Id",
    "ObjectName=Code",
    "Anchor=5",
    "Protocol=8",
    "Width=12",
    "Ratio=3",
    "UnderChar=1,0",
    "CheckDigit=0",
    "RemoveParentheses=1",
    "Rotate=0",
    "Data=\"No{{Num,001,1,005,1}}X\"",
    "[2DBarcode1]",
    "Rect=1600,200,1900,500",
    "ObjectName=QR1",
    "Anchor=3",
    "Protocol=11",
    "Size=12",
    "Model=1",
    "ECC=1",
    "Version=0",
    "Rotate=90",
    "Data=\"AB\"",
    "[Image1]",
    "Rect=2004,120,2052,144",
    "Anchor=1",
    "Rotate=0",
    "ImageFile=logo.bmp",
};

class TemplateConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, m_x.CnvPafToPd3);
    ASSERT_EQ(1, m_x.Initialize("5030"));
    ASSERT_TRUE(WriteFileBytes(m_dir / "logo.bmp", LogoBmp()));
    ASSERT_TRUE(WriteText(m_dir / "data.csv", "Id,\"Na\"\"me\",Name\r\n1,x,y\r\n"));
  }

  // A profile under a new name each time: the platform caches profiles.
  std::string Profile(const std::vector<std::string>& lines) {
    const std::string path = m_dir / ("t" + std::to_string(++m_count) + ".paf");
    EXPECT_TRUE(WriteText(path, Lines(lines)));
    return path;
  }

  // Converts; the payload of the output (empty when there is none).
  int Convert(const std::string& paf, Bytes* payload = nullptr) {
    const std::string out = m_dir / "out.pd3";
    DeleteFileA(out.c_str());
    const int result = m_x.CnvPafToPd3(paf.c_str(), out.c_str());
    if (payload) {
      const Bytes file = FileExists(out) ? ReadFileBytes(out) : Bytes();
      if (file.size() >= 64) {
        EXPECT_EQ(0x0100u, GetLe16(file, 6));
        EXPECT_EQ(file.size() - 64, GetLe32(file, 16));
        payload->assign(file.begin() + 64, file.end());
      } else {
        payload->clear();
      }
    }
    return result;
  }

  ConverterDll m_x{"Xlat5030.dll"};
  TempFolder m_dir;
  int m_count = 0;
};

TEST_F(TemplateConvert, MixedLabelPayloadMatchesHandComputedBytes) {
  ASSERT_EQ(1, m_x.QueryInfo(6, '1', 0));  // Japanese mode
  Bytes payload;
  ASSERT_EQ(1, Convert(Profile(kMixedLabel), &payload)) << m_x.TcGetLastError();
  ASSERT_GE(payload.size(), 20u);

  // Section 1. Text: attribute word = control 3 | line interval 30 dots << 3;
  // font word = height 60 dots | class 3 << 16 | alignment 1 << 26.
  Bytes s1;
  PutWords(s1, {0xF021, 0x00F3, 0xF022, 0xF010, 0x003C, 0x0403, 0xF011, 0x1041, 0x1042, 0xF00E, 0xF010, 0x003C, 0x0403,
                0xF011, 0x2422, 0xF00F});
  // Barcode: code 9, width code 2, under-character, 6 data words; bar
  // height MulDiv(700) - MulDiv(300) = 292 - 125.
  PutWords(s1, {0xF021, 0x0005, 0xF022, 0xF010, 0x0000, 0x0003, 0xF011, 0xF009, 0x0CA9, 167, 0xF00B, 'N', 'o', '0', '0',
                '5', 'X', 0xF00A, 0xF00F});
  // QR Code turned 90 degrees (direction 2).
  PutWords(s1, {0xF021, 0x1005, 0xF022, 0xF010, 0x0000, 0x0003, 0xF011, 0xF11A, 11,     5,      2,
                0,      0,      0,      0,      2,      0,      'A',    'B',    0x005C, 0xF11B, 0xF00F});
  PutWords(s1, {0xF021, 0x0005, 0xF022, 0xF010, 0x0000, 0x0000, 0xF011, 0xF025});

  // Section 2. Print area across the feed: 45 to 1716 units; left offset
  // 42 dots; length MulDiv(2053) + 42 - 70 = 827 dots.
  Bytes s2;
  PutWords(s2, {259, 827, 0, 4, 0, 0});
  auto entry = [&](Words pos, const std::string& name, WORD column, WORD anchor, WORD order) {
    PutWords(s2, pos);
    for (size_t i = 0; i < 20; ++i) PutWords(s2, {(WORD)(i < name.size() ? (BYTE)name[i] : (i == 0 ? 0 : 0x20))});
    PutWords(s2, {column, anchor, 0, 0, order, 0, 0, 0, 0, 0, 0, 0});
  };
  entry({7, 84, 548, 375}, "Line2", 2, 0x0200, 2);
  entry({423, 167, 423, 167}, "Code", 0, 0x0500, 3);
  entry({632, 125, 507, 125}, "QR1", 0xFFFF, 0x0300, 1);
  entry({800, 10, 655, 20}, "", 0xFFFF, 0x0100, 4);

  Bytes s3;
  PutWords(s3, {0x41, 0x42, 0x43});

  const DWORD len1 = GetLe32(payload, 0), len2 = GetLe32(payload, 4);
  const DWORD len4 = GetLe32(payload, 8), len3 = GetLe32(payload, 12);
  EXPECT_EQ(s1.size(), len1);
  EXPECT_EQ(s2.size(), len2);
  EXPECT_EQ(s3.size(), len3);
  EXPECT_EQ(0u, GetLe32(payload, 16));
  const size_t content = 20 + len1 + len2 + len3 + len4;
  ASSERT_EQ(payload.size(), content + (content & 1));  // padded to an even length
  EXPECT_EQ(s1, Bytes(payload.begin() + 20, payload.begin() + 20 + len1));

  // The image's data offset is absolute in the file; compare it apart.
  Bytes table(payload.begin() + 20 + len1, payload.begin() + 20 + len1 + len2);
  const size_t offsetField = 12 + 3 * 72 + 52;
  const DWORD imageOffset = GetLe32(table, offsetField);
  PutLe32(table, offsetField, 0);
  EXPECT_EQ(s2, table);
  EXPECT_EQ(s3, Bytes(payload.begin() + 20 + len1 + len2, payload.begin() + 20 + len1 + len2 + len3));

  // Section 4: two zero words, then 20 packed rows of 10 dots (2 bytes),
  // row x = picture column x from the top, right-aligned.
  const size_t s4 = 20 + len1 + len2 + len3;
  EXPECT_EQ(0u, GetLe32(payload, s4));
  EXPECT_EQ(64 + s4 + 4, imageOffset);
  Bytes rows;
  size_t used = 0;
  ASSERT_TRUE(DecodeRows(payload.data() + s4 + 4, len4 - 4, 2, 20, rows, &used));
  EXPECT_EQ(len4 - 4, used);
  for (LONG x = 0; x < 20; ++x) {
    BYTE column = 0;
    for (LONG y = 0; x < 16 && y < 8; ++y)
      if (Logo(x, y)) column |= (BYTE)(0x80 >> y);
    EXPECT_EQ(0, rows[x * 2]) << x;
    EXPECT_EQ(column, rows[x * 2 + 1]) << x;
  }
}

TEST_F(TemplateConvert, Cp932SameBytesAsUnderEveryCodePage) {
  // The Japanese text of the mixed label goes through our own code page
  // 932 rules: this run and the run under code page 932 must both give
  // the hand-computed text record.
  ASSERT_EQ(1, m_x.QueryInfo(6, '1', 0));
  Bytes payload;
  ASSERT_EQ(1, Convert(Profile(kMixedLabel), &payload));
  const Bytes expected = {0x41, 0x10, 0x42, 0x10, 0x0E, 0xF0};
  ASSERT_GE(payload.size(), 52u);
  EXPECT_EQ(expected, Bytes(payload.begin() + 34, payload.begin() + 40));
  EXPECT_EQ(0x2422u, GetLe16(payload, 48));

  // The Western mode takes the same bytes one by one.
  ASSERT_EQ(1, m_x.QueryInfo(6, '0', 0));
  ASSERT_EQ(1, Convert(Profile(kMixedLabel), &payload));
  EXPECT_EQ(0x1441u, GetLe16(payload, 34));
  EXPECT_EQ(0x1A22u, GetLe16(payload, 48));  // 0x82 -> 0x19A0 + 0x82
  EXPECT_EQ(0x1A40u, GetLe16(payload, 50));  // 0xA0 -> 0x19A0 + 0xA0
}

TEST_F(TemplateConvert, LandscapeTurnsRectanglesAnglesAndPictures) {
  ASSERT_EQ(1, m_x.QueryInfo(6, '0', 0));
  // Orientation 1 on an upright paper: every rectangle is turned within the
  // label width P = 1760 (left = top, top = P - right, right = bottom,
  // bottom = P - left) and "Rotate" 0 becomes 270.
  Bytes payload;
  ASSERT_EQ(1, Convert(Profile({"[Template]", "Unit=720", "PrinterID=5030", "Orientation=1", "Size=1760,0",
                                "PaperID=259", "TextNum=1", "ImageNum=1", "[Text1]", "Rect=100,200,1000,400",
                                "Rotate=0", "Text=A", "[Image1]", "Rect=100,1000,124,1048", "ImageFile=logo.bmp"}),
                       &payload))
      << m_x.TcGetLastError();
  EXPECT_EQ(1u << 11, GetLe16(payload, 22));  // direction code of 270
  const DWORD len1 = GetLe32(payload, 0), len2 = GetLe32(payload, 4), len3 = GetLe32(payload, 12);
  const size_t table = 20 + len1;
  EXPECT_EQ(450u, GetLe16(payload, table + 2));  // MulDiv(1049) + 83 - 70
  const DWORD textEntry[4] = {48, 375, 23, 84}, imageEntry[4] = {382, 10, 23, 20};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(textEntry[i], GetLe16(payload, table + 12 + 2 * i)) << i;
    EXPECT_EQ(imageEntry[i], GetLe16(payload, table + 12 + 72 + 2 * i)) << i;
  }
  // The picture is turned a quarter to the left: turned(x, y) is the
  // original pixel (15 - y, x), 8 columns of 16 rows. Each packed row is
  // one turned column of which the bottom 10 rows fit; row y of the
  // column lands on bit y of the 16-bit row.
  const size_t s4 = table + len2 + len3;
  Bytes rows;
  size_t used = 0;
  ASSERT_TRUE(DecodeRows(payload.data() + s4 + 4, payload.size() - s4 - 4, 2, 20, rows, &used));
  for (LONG x = 0; x < 20; ++x) {
    WORD expected = 0;
    for (LONG y = 6; x < 8 && y < 16; ++y)
      if (Logo(15 - y, x)) expected |= (WORD)(0x8000 >> y);
    EXPECT_EQ(expected, (WORD)((rows[2 * x] << 8) | rows[2 * x + 1])) << x;
  }
}

TEST_F(TemplateConvert, BudgetStopsTextsBeforeBarcodes) {
  ASSERT_EQ(1, m_x.QueryInfo(6, '0', 0));
  // Ten texts of 1000 characters (2016 bytes each with their blocks and
  // separators) and one of 597: section 1 reaches 21368 bytes with no room
  // for a separator (limit 21366); text 12 is left out, the barcode is not.
  std::vector<std::string> lines = {"[Template]",  "Unit=720",   "PrinterID=5030", "Size=1760,0",
                                    "PaperID=259", "TextNum=12", "BarcodeNum=1"};
  for (int i = 1; i <= 12; ++i) {
    lines.push_back("[Text" + std::to_string(i) + "]");
    lines.push_back("Rect=0,100,100,200");
    lines.push_back("Text=" + std::string(i <= 10 ? 1000 : i == 11 ? 597 : 1, i == 12 ? 'Z' : 'a'));
  }
  lines.insert(lines.end(), {"[Barcode1]", "Rect=0,100,100,200", "Protocol=1", "Data=123"});
  Bytes payload;
  ASSERT_EQ(1, Convert(Profile(lines), &payload)) << m_x.TcGetLastError();
  const DWORD len1 = GetLe32(payload, 0);
  EXPECT_EQ(21368u + 2 * (3 + 4 + 4 + 3 + 1), len1);
  // The barcode follows the last letter of text 11 directly.
  EXPECT_EQ(0x1461u, GetLe16(payload, 20 + 21366));
  EXPECT_EQ(0xF021u, GetLe16(payload, 20 + 21368));
  // Twelve objects written in front of no image: the table has 12 entries.
  EXPECT_EQ(12u, GetLe16(payload, 20 + len1 + 6));
  EXPECT_EQ(12u + 12 * 72, GetLe32(payload, 4));
}

TEST_F(TemplateConvert, BadProfilesFailWithTheirCodeAndKeepTheOutput) {
  // The parent folder holds a bitmap that a plain image name must not reach.
  ASSERT_TRUE(CreateDirectoryA((m_dir / "sub").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(m_dir / "secret.bmp", LogoBmp()));
  ASSERT_TRUE(WriteFileBytes(m_dir / "sub\\logo.bmp", LogoBmp()));
  ASSERT_TRUE(WriteFileBytes(m_dir / "sub\\bad.bmp", Bytes{'B', 'M', 1, 2, 3}));

  const std::vector<std::string> head = {"[Template]", "Unit=720", "PrinterID=5030", "Size=1760,0", "PaperID=259"};
  auto with = [&](std::vector<std::string> body) {
    std::vector<std::string> l = head;
    l.insert(l.end(), body.begin(), body.end());
    return l;
  };
  const std::string text = "[Text1]\r\nRect=0,100,100,200\r\nText=A";
  std::vector<std::string> fifty1 = with({"TextNum=51"});
  for (int i = 1; i <= 51; ++i) fifty1.push_back("[Text" + std::to_string(i) + "]\r\nRect=0,100,100,200\r\nText=A");

  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int error;
  } cases[] = {
      {"no objects", with({"TextNum=0"}), 6},
      {"another printer", {"[Template]", "Unit=720", "PrinterID=5130", "TextNum=1", text}, 11},
      {"printer id with a blank", {"[Template]", "Unit=720", "PrinterID=\"5030 \"", "TextNum=1", text}, 11},
      {"count above the sections", with({"TextNum=2", text}), 6},
      {"section beyond the count", with({"TextNum=1", text, "[Text2]\r\nText=B"}), 6},
      {"count not a number", with({"TextNum=x", text}), 6},
      {"no unit", {"[Template]", "PrinterID=5030", "Size=1760,0", "PaperID=259", "TextNum=1", text}, 6},
      {"unknown paper", {"[Template]", "Unit=720", "PrinterID=5030", "PaperID=4242", "TextNum=1", text}, 6},
      {"text too long", with({"TextNum=1", "[Text1]", "Text=" + std::string(1100, 'x')}), 6},
      {"barcode symbology", with({"BarcodeNum=1", "[Barcode1]\r\nProtocol=A\r\nData=12"}), 14},
      {"barcode data too long", with({"BarcodeNum=1", "[Barcode1]\r\nProtocol=8\r\nData=" + std::string(65, '1')}), 17},
      {"barcode data too short", with({"BarcodeNum=1", "[Barcode1]\r\nProtocol=6\r\nData=123"}), 17},
      {"2D symbology", with({"2DBarcodeNum=1", "[2DBarcode1]\r\nProtocol=13\r\nData=12"}), 14},
      {"image missing", with({"ImageNum=1", "[Image1]\r\nRect=0,100,100,200\r\nImageFile=none.bmp"}), 2},
      {"image malformed", with({"ImageNum=1", "[Image1]\r\nRect=0,100,100,200\r\nImageFile=bad.bmp"}), 2},
      {"image outside the folder", with({"ImageNum=1", "[Image1]\r\nRect=0,100,100,200\r\nImageFile=../secret.bmp"}),
       2},
      {"too many objects", fifty1, 8},
  };
  const std::string out = m_dir / "keep.pd3";
  for (const Case& c : cases) {
    const std::string paf = m_dir / ("sub\\c" + std::to_string(++m_count) + ".paf");
    ASSERT_TRUE(WriteText(paf, Lines(c.lines)));
    ASSERT_TRUE(WriteText(out, "keep"));
    EXPECT_EQ(0, m_x.CnvPafToPd3(paf.c_str(), out.c_str())) << c.what;
    EXPECT_EQ(c.error, m_x.TcGetLastError()) << c.what;
    EXPECT_EQ(Bytes({'k', 'e', 'e', 'p'}), ReadFileBytes(out)) << c.what;
    DeleteFileA(paf.c_str());
  }
  EXPECT_EQ(0, m_x.CnvPafToPd3((m_dir / "missing.paf").c_str(), out.c_str()));
  EXPECT_EQ(2, m_x.TcGetLastError());

  // The same image by a plain name of the profile's folder converts.
  const std::string paf = m_dir / "sub\\good.paf";
  ASSERT_TRUE(WriteText(paf, Lines(with({"ImageNum=1", "[Image1]\r\nRect=0,100,100,200\r\nImageFile=logo.bmp"}))));
  EXPECT_EQ(1, m_x.CnvPafToPd3(paf.c_str(), out.c_str())) << m_x.TcGetLastError();
  DeleteFileA(paf.c_str());
  DeleteFileA((m_dir / "sub\\logo.bmp").c_str());
  DeleteFileA((m_dir / "sub\\bad.bmp").c_str());
  RemoveDirectoryA((m_dir / "sub").c_str());
}

}  // namespace
