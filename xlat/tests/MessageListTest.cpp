// Message lists through Xlat5030.dll: the payload of kind 0x0900 against
// bytes worked out from the record layout, the cuts at 64 print codes and 15
// display codes, and the way back from the printer-data file to a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xlat/tests/XlatTestUtil.h"

namespace {

// Writes message lists as profile text into a temporary folder, converts them through the DLL and
// compares the result with records built by hand. The text goes through Pmt to a file and through
// Payload to the bytes after the 64-byte header, which Record reproduces; Value reads single keys
// back for the round trip. SetUp selects the printer but not the character set, so a test whose
// codes depend on it must first call QueryInfo with 6.
class MessageList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, m_x.CnvPmtToPd3);
    ASSERT_EQ(1, m_x.Initialize("5030"));
  }

  // The body is appended as raw bytes, so escaped code page 932 text reaches the file unchanged.
  // Each call writes a new file, which lets a test hold several lists at once.
  std::string Pmt(const std::string& body) {
    const std::string path = m_dir / ("m" + std::to_string(++m_count) + ".pmt");
    const std::string text = "[Message]\r\nPrinterID=5030\r\nMaxUserMsgNum=10\r\n" + body;
    EXPECT_TRUE(WriteFileBytes(path, Bytes(text.begin(), text.end())));
    return path;
  }

  // The expected size is the 64-byte header, a count word and ten records: 2 + 10 x 164 = 1642.
  // The checks are EXPECT because GoogleTest's ASSERT macros need a void function; the early
  // return keeps the iterators inside a short file.
  Bytes Payload(const std::string& pmt) {
    const std::string out = m_dir / ("o" + std::to_string(++m_count) + ".pd3");
    EXPECT_EQ(1, m_x.CnvPmtToPd3(pmt.c_str(), out.c_str())) << m_x.TcGetLastError();
    const Bytes file = ReadFileBytes(out);
    EXPECT_EQ(64u + 1642, file.size());
    if (file.size() < 64) return Bytes();
    EXPECT_EQ(0x0900u, GetLe16(file, 6));
    return Bytes(file.begin() + 64, file.end());
  }

  // One 164-byte message record.
  static Bytes Record(bool selected, const std::vector<WORD>& print, const std::vector<WORD>& display) {
    // Both lengths count bytes, not codes: two print codes store 4. Print codes fill bytes 4 to
    // 131 (64 words) and display codes 134 to 163 (15 words). Callers must stay within these
    // numbers, as a 65th print code would land on the display length at 132.
    Bytes r(164, 0);
    PutLe16(r, 0, selected ? 1 : 0);
    PutLe16(r, 2, (DWORD)(2 * print.size()));
    for (size_t i = 0; i < print.size(); ++i) PutLe16(r, 4 + 2 * i, print[i]);
    PutLe16(r, 132, (DWORD)(2 * display.size()));
    for (size_t i = 0; i < display.size(); ++i) PutLe16(r, 134 + 2 * i, display[i]);
    return r;
  }

  // The Windows profile call strips one enclosing pair of quotes, and the default text tells a
  // missing key from an empty one.
  static std::string Value(const std::string& pmt, const std::string& section, const char* key) {
    char buf[1024];
    GetPrivateProfileStringA(section.c_str(), key, "<none>", buf, sizeof(buf), pmt.c_str());
    return buf;
  }

  ConverterDll m_x{"Xlat5030.dll"};
  TempFolder m_dir;
  int m_count = 0;
};

TEST_F(MessageList, PayloadRecords) {
  ASSERT_EQ(1, m_x.QueryInfo(6, '0', 0));
  const Bytes payload =
      Payload(Pmt("[MsgData1]\r\nSelected=1\r\nPrintMsg=AB\r\nDispMsg=A\"\r\n"
                  "[MsgData2]\r\nSelected=x\r\nPrintMsg=" +
                  std::string(70, 'x') + "\r\nDispMsg=" + std::string(16, 'y') + "\r\n"));
  // The payload opens with the little-endian record count, 10, whatever number of messages the
  // list defines.
  Bytes expected = {10, 0};
  auto append = [&](const Bytes& r) { expected.insert(expected.end(), r.begin(), r.end()); };
  append(Record(true, {0x1441, 0x1442}, {0x41, 0x02}));
  // 70 and 16 characters went in; 64 and 15 codes remain. Selected=x counts as not selected.
  append(Record(false, std::vector<WORD>(64, 0x1478), std::vector<WORD>(15, 'y')));
  for (int n = 3; n <= 10; ++n) append(Record(false, {}, {}));
  EXPECT_EQ(expected, payload);

  // A list without messages: ten empty records.
  Bytes empty = {10, 0};
  empty.resize(1642, 0);
  EXPECT_EQ(empty, Payload(Pmt("")));
}

TEST_F(MessageList, JapaneseTextsCp932) {
  ASSERT_EQ(1, m_x.QueryInfo(6, '1', 0));
  // The hiragana "ga" (code page 932 0x82 0xAA, JIS 0x242C) as the 15th
  // display character keeps its kana and loses its voice mark.
  const Bytes payload =
      Payload(Pmt("[MsgData1]\r\nSelected=1\r\nPrintMsg=A\x82\xAA\xB1\r\n"
                  "DispMsg=" +
                  std::string(14, 'A') + "\x82\xAA\r\n"));
  // Fourteen letters leave one free place, while the voiced kana would need two codes, 0xB6 and
  // 0xDE.
  std::vector<WORD> display(14, 0x41);
  display.push_back(0xB6);
  const Bytes record = Record(true, {0x1041, 0x242C, 0x1151}, display);
  ASSERT_EQ(1642u, payload.size());
  EXPECT_EQ(record, Bytes(payload.begin() + 2, payload.begin() + 2 + 164));
}

TEST_F(MessageList, RoundTripGivesTheSameMessages) {
  // The bytes 0x95 0x5C are one Japanese character whose second byte equals a backslash, so
  // handling the text byte by byte would damage it.
  struct Mode {
    int mode;
    std::string body;
  } modes[] = {
      {'0',
       "[MsgData1]\r\nSelected=1\r\nPrintMsg=\" Hello, |world\xE9\xA6 \"\r\nDispMsg=Stop \"now\"\r\n"
       "[MsgData4]\r\nSelected=0\r\nPrintMsg=x\\y\r\nDispMsg=~\xE9\xA6x\r\n"},
      {'1',
       "[MsgData1]\r\nSelected=1\r\nPrintMsg=\x88\xA4\x82\xAA AB\xB1\r\nDispMsg=\xB6\xDE\xB1 12\r\n"
       "[MsgData10]\r\nSelected=1\r\nPrintMsg=\x95\x5C\r\nDispMsg=x\r\n"},
  };
  for (const Mode& m : modes) {
    ASSERT_EQ(1, m_x.QueryInfo(6, m.mode, 0));
    const std::string pmt = Pmt(m.body);
    const std::string pd3 = m_dir / ("rt" + std::to_string(++m_count) + ".pd3");
    const std::string back = m_dir / ("rt" + std::to_string(++m_count) + ".pmt");
    ASSERT_EQ(1, m_x.CnvPmtToPd3(pmt.c_str(), pd3.c_str()));
    ASSERT_EQ(1, m_x.CnvPd3ToPmt(pd3.c_str(), back.c_str())) << m_x.TcGetLastError();
    EXPECT_EQ(0, m_x.TcGetLastError());
    EXPECT_EQ("5030", Value(back, "Message", "PrinterID"));
    for (int n = 1; n <= 10; ++n) {
      const std::string section = "MsgData" + std::to_string(n);
      for (const char* key : {"PrintMsg", "DispMsg"}) {
        std::string original = Value(pmt, section, key);
        if (original == "<none>") original.clear();
        EXPECT_EQ(original, Value(back, section, key)) << char(m.mode) << " " << section << " " << key;
      }
      const std::string selected = Value(pmt, section, "Selected");
      EXPECT_EQ(selected == "1" ? "1" : "0", Value(back, section, "Selected")) << section;
    }
    // The printer-data file converts back to the same bytes.
    const std::string again = m_dir / ("rt" + std::to_string(++m_count) + ".pd3");
    ASSERT_EQ(1, m_x.CnvPmtToPd3(back.c_str(), again.c_str()));
    const Bytes a = ReadFileBytes(pd3), b = ReadFileBytes(again);
    ASSERT_EQ(a.size(), b.size());
    // Only the payloads are compared; the 64 header bytes are left out.
    EXPECT_EQ(Bytes(a.begin() + 64, a.end()), Bytes(b.begin() + 64, b.end()));
  }
}

TEST_F(MessageList, BadInput) {
  const std::string out = m_dir / "keep.pd3";
  // The single byte stands in for an earlier output: a refused conversion must neither empty nor
  // replace it.
  ASSERT_TRUE(WriteFileBytes(out, Bytes{'k'}));
  const std::string other = m_dir / "other.pmt";
  ASSERT_TRUE(WriteFileBytes(other, Bytes{'[', 'M', 'e', 's', 's', 'a', 'g', 'e', ']', '\n', 'P', 'r', 'i',
                                          'n', 't', 'e', 'r', 'I', 'D', '=', '5', '1', '3',  '0', '\n'}));
  EXPECT_EQ(0, m_x.CnvPmtToPd3(other.c_str(), out.c_str()));
  EXPECT_EQ(11, m_x.TcGetLastError());
  EXPECT_EQ(0, m_x.CnvPmtToPd3((m_dir / "none.pmt").c_str(), out.c_str()));
  EXPECT_EQ(2, m_x.TcGetLastError());
  EXPECT_EQ(Bytes{'k'}, ReadFileBytes(out));

  // The way back: a message list of another printer gives 11; a damaged
  // one 2; files that are no message list are left alone (1, nothing written).
  const std::string pmt = Pmt("[MsgData1]\r\nPrintMsg=A\r\n");
  const std::string pd3 = m_dir / "good.pd3";
  ASSERT_EQ(1, m_x.CnvPmtToPd3(pmt.c_str(), pd3.c_str()));
  Bytes file = ReadFileBytes(pd3);
  const std::string target = m_dir / "back.pmt";
  Bytes foreign = file;
  // The word at offset 2 is the model code; the payload stays intact, so the code alone causes the
  // refusal.
  PutLe16(foreign, 2, 0x5130);
  ASSERT_TRUE(WriteFileBytes(m_dir / "foreign.pd3", foreign));
  EXPECT_EQ(0, m_x.CnvPd3ToPmt((m_dir / "foreign.pd3").c_str(), target.c_str()));
  EXPECT_EQ(11, m_x.TcGetLastError());
  // Two bytes less leave 1704 instead of 1706, which cuts into the last record.
  Bytes shortFile(file.begin(), file.end() - 2);
  ASSERT_TRUE(WriteFileBytes(m_dir / "short.pd3", shortFile));
  EXPECT_EQ(0, m_x.CnvPd3ToPmt((m_dir / "short.pd3").c_str(), target.c_str()));
  EXPECT_EQ(2, m_x.TcGetLastError());
  Bytes bitmapKind = file;
  PutLe16(bitmapKind, 6, 0x0800);
  ASSERT_TRUE(WriteFileBytes(m_dir / "bitmap.pd3", bitmapKind));
  EXPECT_EQ(1, m_x.CnvPd3ToPmt((m_dir / "bitmap.pd3").c_str(), target.c_str()));
  EXPECT_EQ(0, m_x.TcGetLastError());
  // All three attempts name the same target, so this one check covers them together.
  EXPECT_FALSE(FileExists(target));
}

}  // namespace
