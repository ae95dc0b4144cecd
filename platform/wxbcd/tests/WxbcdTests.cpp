// Tests of the barcode engine through its seven entries, bound by name from
// Wxbcd.dll as the editor binds them. Expected check digits come from the
// standards' published examples or are worked out by hand in the comments.
// WriteSymbolsForDecoders renders every protocol into bitmaps that
// check_decode.py hands to independent decoders.
#include "platform/wxbcd/Wxbcd.h"
#include "platform/common/ProcAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Engine {
  HMODULE module = nullptr;
  PFN_Bcd_GetVersion GetVersion = nullptr;
  PFN_Bcd_CheckProtocol CheckProtocol = nullptr;
  PFN_Bcd_GetProtocolLimit GetProtocolLimit = nullptr;
  PFN_Bcd_CheckDataLength CheckDataLength = nullptr;
  PFN_Bcd_CheckData CheckData = nullptr;
  PFN_Bcd_GetControlParam GetControlParam = nullptr;
  PFN_Bcd_GetBarcode GetBarcode = nullptr;

  Engine() {
    module = LoadLibraryA("Wxbcd.dll");
    if (!module) return;
    GetVersion = GetProcAs<PFN_Bcd_GetVersion>(module, "Bcd_GetVersion");
    CheckProtocol = GetProcAs<PFN_Bcd_CheckProtocol>(module, "Bcd_CheckProtocol");
    GetProtocolLimit = GetProcAs<PFN_Bcd_GetProtocolLimit>(module, "Bcd_GetProtocolLimit");
    CheckDataLength = GetProcAs<PFN_Bcd_CheckDataLength>(module, "Bcd_CheckDataLength");
    CheckData = GetProcAs<PFN_Bcd_CheckData>(module, "Bcd_CheckData");
    GetControlParam = GetProcAs<PFN_Bcd_GetControlParam>(module, "Bcd_GetControlParam");
    GetBarcode = GetProcAs<PFN_Bcd_GetBarcode>(module, "Bcd_GetBarcode");
  }
  bool Complete() const {
    return GetVersion && CheckProtocol && GetProtocolLimit && CheckDataLength && CheckData && GetControlParam &&
           GetBarcode;
  }
};

Engine& Bcd() {
  static Engine engine;
  return engine;
}

std::unique_ptr<BcdRequest> MakeRequest(int protocol, const std::string& data, int narrow, bool check = false,
                                        int ratio = 0) {
  auto r = std::make_unique<BcdRequest>();
  std::memset(r.get(), 0, sizeof(BcdRequest));
  r->protocol = static_cast<WORD>(protocol);
  r->narrowBar = static_cast<WORD>(narrow);
  r->checkDigit = check ? 1 : 0;
  r->ratio = static_cast<WORD>(ratio);
  std::memcpy(r->data, data.data(), data.size());
  r->dataLength = static_cast<WORD>(data.size());
  return r;
}

// The bar pattern as the editor reads it: bit i of the symbol is bit i % 8
// (least significant first) of byte i / 8.
std::vector<int> Bits(const BcdRequest& r) {
  std::vector<int> bits(r.width);
  for (int i = 0; i < r.width; ++i) bits[i] = (r.pattern[i / 8] >> (i % 8)) & 1;
  return bits;
}

struct BarRun {
  int start;
  int length;
};
std::vector<BarRun> BarRuns(const std::vector<int>& bits) {
  std::vector<BarRun> runs;
  for (int i = 0; i < static_cast<int>(bits.size()); ++i) {
    if (!bits[i]) continue;
    if (runs.empty() || runs.back().start + runs.back().length != i) runs.push_back({i, 0});
    ++runs.back().length;
  }
  return runs;
}

struct Layers {
  std::vector<int> first, second;
  std::string text;
  int width = 0;
};
// Both layers of a symbol; fails the test when the engine refuses.
Layers Encode(int protocol, const std::string& data, int narrow, bool check = false, int ratio = 0) {
  Layers l;
  auto r = MakeRequest(protocol, data, narrow, check, ratio);
  EXPECT_TRUE(Bcd().GetBarcode(r.get())) << protocol << " " << data;
  l.first = Bits(*r);
  l.width = r->width;
  l.text.assign(r->text, r->textLength);
  r->protocol |= BCD_SECOND_LAYER;
  EXPECT_TRUE(Bcd().GetBarcode(r.get()));
  EXPECT_EQ(l.width, r->width);
  l.second = Bits(*r);
  return l;
}

std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

class Wxbcd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Bcd().Complete()) << "Wxbcd.dll or one of its entries is missing"; }
};

TEST_F(Wxbcd, BindsByNameWithUsableVersion) {
  EXPECT_GE(Bcd().GetVersion(), 220);
  for (int p = 0; p <= 12; ++p) EXPECT_TRUE(Bcd().CheckProtocol(p)) << p;
  for (int p : {-1, 13, 128, 255, 269, 782, 783, 784}) EXPECT_FALSE(Bcd().CheckProtocol(p)) << p;
}

TEST_F(Wxbcd, ProtocolLimitsAndLengths) {
  struct Limit {
    int protocol, min, max;
  };
  for (Limit l : {Limit{0, 1, 255},
                  {1, 1, 255},
                  {2, 11, 11},
                  {3, 6, 7},
                  {4, 12, 12},
                  {5, 7, 7},
                  {6, 3, 255},
                  {7, 1, 255},
                  {8, 1, 255},
                  {9, 5, 11},
                  {10, 3, 15},
                  {11, 14, 14},
                  {12, 17, 17}}) {
    int mn = 0, mx = 0;
    EXPECT_TRUE(Bcd().GetProtocolLimit(l.protocol, &mn, &mx));
    EXPECT_EQ(l.min, mn) << l.protocol;
    EXPECT_EQ(l.max, mx) << l.protocol;
  }
  int mn = -7, mx = -7;
  EXPECT_FALSE(Bcd().GetProtocolLimit(269, &mn, &mx));
  EXPECT_EQ(-7, mn);
  EXPECT_EQ(-7, mx);
  EXPECT_TRUE(Bcd().GetProtocolLimit(4, nullptr, nullptr));

  struct Len {
    int protocol, length;
    bool ok;
  };
  // POSTNET takes 5, 9 or 11 digits; the ITF form an odd count from 3 to 15.
  for (Len c : {Len{9, 4, false}, {9, 5, true},   {9, 6, false},  {9, 9, true},    {9, 10, false}, {9, 11, true},
                {9, 12, false},   {10, 2, false}, {10, 3, true},  {10, 4, false},  {10, 15, true}, {10, 17, false},
                {4, 11, false},   {4, 12, true},  {4, 13, false}, {3, 5, false},   {3, 6, true},   {3, 7, true},
                {0, 0, false},    {0, 1, true},   {0, 255, true}, {0, 256, false}, {6, 2, false},  {13, 5, false}}) {
    EXPECT_EQ(c.ok, Bcd().CheckDataLength(c.protocol, c.length) != 0) << c.protocol << " " << c.length;
  }
}

TEST_F(Wxbcd, CheckDataFiltersAndKeepsMarkers) {
  const std::string open(1, '\xD5'), close(1, '\xD6');
  struct Case {
    int protocol;
    std::string in;
    int checkLength, dbcs;
    std::string out;
    bool valid;
  };
  const Case cases[] = {
      {0, "code-39", 0, 0, "CODE-39", true},  // capitals only
      {0, "AB_C", 0, 0, "ABC", false},        // refused character left out
      {4, "4006x38133393", 1, 0, "400638133393", false},
      {4, "40063813339", 1, 0, "40063813339", false},     // too short for EAN-13
      {4, "4006381333931", 0, 0, "4006381333931", true},  // the caller sets the 13th aside
      {4, "4006381333931", 1, 0, "4006381333931", false},
      // Markers stay where they were and are not counted.
      {4, "4006" + open + "3813" + close + "3393", 1, 0, "4006" + open + "3813" + close + "3393", true},
      {4, "4006>3813<3393", 1, 1, "4006>3813<3393", true},
      {4, "4006>3813<3393", 1, 0, "400638133393", false},  // no markers without the dbcs flag
      {6, "a123b", 0, 0, "A123B", true},
      {6, "A1B23B", 0, 0, "A1B23B", false},    // stop letter inside the data
      {6, "123", 0, 0, "123", false},          // no start/stop letters
      {3, "2123456", 0, 0, "2123456", false},  // number system 2 is no UPC-E
      {3, "1123456", 1, 0, "1123456", true},
      {9, "12345-6789", 1, 0, "123456789", false},
      {10, "123456", 1, 0, "123456", false},                // even data for the ITF form
      {7, "a\xB0\x7F\xD1z", 1, 0, "a\xB0\x7F\xD1z", true},  // keypad codes are data
      {7, "a\x80\xE9z", 0, 0, "az", false},
      {7, "a\x09z", 0, 0, "az", false},
      {8, "(01)09501101530003(10)AB", 1, 0, "(01)09501101530003(10)AB", true},
      {8, "(01)0950110153000(10)AB", 0, 0, "(01)0950110153000(10)AB", false},  // (01) is 14 digits
      {8, "(1)23", 0, 0, "(1)23", false},
      {8, "(10)AB)", 0, 0, "(10)AB)", false},
      {8,
       "10AB\xD1"
       "21X",
       0, 0,
       "10AB\xD1"
       "21X",
       true},
      {2, "", 0, 0, "", false},
      {13, "123", 0, 0, "", false},
  };
  for (const Case& c : cases) {
    std::vector<char> out(c.in.size() + 1, '#');
    int valid = Bcd().CheckData(c.protocol, c.in.c_str(), out.data(), c.checkLength, c.dbcs);
    EXPECT_EQ(c.valid, valid != 0) << c.protocol << " [" << c.in << "]";
    EXPECT_EQ(c.out, std::string(out.data())) << c.protocol << " [" << c.in << "]";
  }
}

TEST_F(Wxbcd, CheckDataWritesNoMoreThanTheCallersBuffer) {
  const std::string inputs[] = {"",
                                "x",
                                "abc",
                                "12\xD5"
                                "34\xD6",
                                "\x81\x40\x82\xA0",
                                std::string(255, 'a'),
                                std::string(511, '9'),
                                "(01)09501101530003",
                                "\xB0\xB1\xD1"};
  for (int protocol = 0; protocol <= 13; ++protocol) {
    for (const std::string& in : inputs) {
      for (int dbcs = 0; dbcs <= 1; ++dbcs) {
        const size_t room = in.size() + 1;
        std::vector<char> buffer(room + 16, '\x5A');
        Bcd().CheckData(protocol, in.c_str(), buffer.data(), 1, dbcs);
        EXPECT_LT(std::strlen(buffer.data()), room);
        for (size_t i = room; i < buffer.size(); ++i)
          ASSERT_EQ('\x5A', buffer[i]) << "protocol " << protocol << " wrote past its room";
      }
    }
  }
  char out[8] = "keep";
  EXPECT_FALSE(Bcd().CheckData(0, nullptr, out, 0, 0));
  EXPECT_STREQ("keep", out);
  EXPECT_FALSE(Bcd().CheckData(0, "ABC", nullptr, 0, 0));
}

// Under code page 932 a refused double-byte character is left out whole: its
// trail byte may look like a valid character ("\x83\x41" is a katakana whose
// trail byte is "A"). The markers 0xD5/0xD6 are single-byte there. Only the
// run wxbcd_cp932 selects these tests (pattern Cp932*), and it must have 932.
class Cp932Wxbcd : public Wxbcd {};

TEST_F(Cp932Wxbcd, DoubleByteCharactersLeftOutWhole) {
  ASSERT_EQ(GetACP(), 932u) << "needs ANSI code page 932 (run wxbcd_cp932)";
  struct Case {
    int protocol;
    std::string in, out;
  };
  const Case cases[] = {
      {0,
       "AB\x83\x41"
       "C",
       "ABC"},
      {1,
       "12\x82\x4F"
       "3",
       "123"},
      {1,
       "12\xD5"
       "34\xD6"
       "5",
       "12\xD5"
       "34\xD6"
       "5"},
      {7, "x\x81\x60y", "xy"},
  };
  for (const Case& c : cases) {
    std::vector<char> out(c.in.size() + 1, '#');
    Bcd().CheckData(c.protocol, c.in.c_str(), out.data(), 0, 0);
    EXPECT_EQ(c.out, std::string(out.data())) << c.protocol;
  }
}

TEST_F(Wxbcd, ControlParamsShowWhatTheProtocolUses) {
  // Items: length auto, check digit, ratio, text, align, width, keypad, start/stop, parentheses.
  struct Row {
    int protocol;
    int show[9];
  };
  const Row rows[] = {
      {0, {5, 5, 5, 5, 5, 5, 0, 0, 0}},  {4, {0, 0, 0, 5, 0, 5, 0, 0, 0}}, {6, {5, 5, 5, 5, 5, 5, 0, 5, 0}},
      {7, {5, 0, 0, 5, 5, 5, 5, 0, 0}},  {8, {5, 0, 0, 5, 5, 5, 5, 0, 5}}, {9, {5, 0, 0, 0, 0, 0, 0, 0, 0}},
      {10, {5, 0, 5, 5, 5, 5, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    int record[11];
    for (int& v : record) v = 77;
    EXPECT_TRUE(Bcd().GetControlParam(row.protocol, record));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(row.show[i], record[i]) << row.protocol << " item " << i;
    EXPECT_EQ(77, record[9]);  // the caller's length-edit states stay
    EXPECT_EQ(77, record[10]);
  }
  int record[11];
  for (int& v : record) v = 77;
  EXPECT_FALSE(Bcd().GetControlParam(269, record));
  for (int v : record) EXPECT_EQ(77, v);
}

// Check digits from the standards' examples (EAN-13 4006381333931 and
// 5901234123457, UPC-A 036000291452, EAN-8 96385074, UPC-E 04252614 from UPC-A
// 04210000526-4, GTIN-14 10012345678902, POSTNET 55555-1237 check 2) and by hand.
TEST_F(Wxbcd, CheckDigitsAndText) {
  struct Case {
    int protocol;
    std::string data;
    bool check;
    std::string text;
  };
  const Case cases[] = {
      {4, "400638133393", false, "4006381333931"},
      {4, "590123412345", true, "5901234123457"},
      {2, "03600029145", false, "036000291452"},
      {5, "9638507", false, "96385074"},
      {3, "425261", false, "04252614"},
      // 1 23456 0000 7: 3 x (1+3+5+0+0+7) + (2+4+6+0+0) = 60, check 0.
      {3, "1234567", false, "12345670"},
      {10, "1001234567890", false, "10012345678902"},
      {11, "59012341234512", false, "590123412345712"},
      {12, "59012341234552495", false,
       "5901234123457"
       "52495"},
      {9, "555551237", false, "5555512372"},
      // C12 O24 D13 E14 space38 3 9: 113 mod 43 = 27, "R".
      {0, "CODE 39", true, "CODE 39R"},
      {0, "CODE 39", false, "CODE 39"},
      // A16 4 0 1 5 6 B17: 49 mod 16 = 1, check 15 "+", before the stop letter.
      {6, "A40156B", true, "A40156+B"},
      // 3x7 + 6 + 3x5 + 4 + 3x3 + 2 + 3x1 = 60, check 0; eight digits need no padding.
      {1, "1234567", true, "12345670"},
      {1, "1234567", false, "01234567"},
      {1, "123456", false, "123456"},
      {7, "Ab\xB0\x31", true, "Ab\xB0\x31"},
      {8, "(01)09501101530003(10)AB", true, "(01)09501101530003(10)AB"},
  };
  for (const Case& c : cases) {
    for (int narrow = 0; narrow <= 2; ++narrow) {
      auto r = MakeRequest(c.protocol, c.data, narrow, c.check);
      ASSERT_TRUE(Bcd().GetBarcode(r.get())) << c.protocol << " " << c.data;
      EXPECT_EQ(c.text, std::string(r->text, r->textLength)) << c.protocol << " " << c.data;
      EXPECT_EQ(c.text.size(), std::strlen(r->text));
    }
  }
}

// Widths in engine units: a module is narrow-bar code + 2 units.
TEST_F(Wxbcd, WidthsInEngineUnits) {
  struct Case {
    int protocol;
    std::string data;
    bool check;
    int ratio;
    int modulesOrUnits;  // per module (m), or fixed units when `fixed`
    bool fixed;
  };
  // EAN-13 95 modules, UPC-E 51, EAN-8 67, +2 add-on 9 + 20, +5 add-on 9 + 47.
  // Code 128 "ABC": start, 3 characters, check (11 each) and the 13-module stop.
  // POSTNET 5 digits: 32 bars and 31 gaps of one unit.
  const Case cases[] = {
      {4, "400638133393", false, 0, 95, false},
      {2, "03600029145", false, 0, 95, false},
      {3, "425261", false, 0, 51, false},
      {5, "9638507", false, 0, 67, false},
      {11, "59012341234512", false, 0, 124, false},
      {12, "59012341234552495", false, 0, 151, false},
      {7, "ABC", false, 0, 68, false},
      {9, "55555", false, 0, 63, true},
  };
  for (const Case& c : cases) {
    for (int narrow = 0; narrow <= 2; ++narrow) {
      auto r = MakeRequest(c.protocol, c.data, narrow, c.check, c.ratio);
      ASSERT_TRUE(Bcd().GetBarcode(r.get()));
      int expected = c.fixed ? c.modulesOrUnits : c.modulesOrUnits * (narrow + 2);
      EXPECT_EQ(expected, r->width) << c.protocol << " code " << narrow;
      std::vector<int> bits = Bits(*r);
      EXPECT_EQ(1, bits.front());  // the pattern runs from the first to the last bar
      EXPECT_EQ(1, bits.back());
      for (int i = r->width; i < BCD_PATTERN_SIZE * 8; ++i)
        ASSERT_EQ(0, (r->pattern[i / 8] >> (i % 8)) & 1) << "bit beyond the width";
    }
  }
  // Two-width codes: narrow n = code + 2, wide 3n, 2.5n rounded up or 2n by ratio.
  // Code 39 "1": three characters of 3 wide + 6 narrow and two narrow gaps.
  const int wideFor[3][3] = {{6, 5, 4}, {9, 8, 6}, {12, 10, 8}};
  for (int narrow = 0; narrow <= 2; ++narrow) {
    for (int ratio = 0; ratio <= 2; ++ratio) {
      auto r = MakeRequest(0, "1", narrow, false, ratio);
      ASSERT_TRUE(Bcd().GetBarcode(r.get()));
      int n = narrow + 2;
      EXPECT_EQ(3 * (3 * wideFor[narrow][ratio] + 6 * n) + 2 * n, r->width) << "code " << narrow << " ratio " << ratio;
    }
  }
}

// The second layer: EAN/UPC guard bars (and UPC-A's outer digits), POSTNET's
// short lower part of every bar; nothing for the other protocols.
TEST_F(Wxbcd, SecondLayer) {
  for (int narrow = 0; narrow <= 2; ++narrow) {
    const int m = narrow + 2;
    Layers ean = Encode(4, "400638133393", narrow);
    std::vector<BarRun> guards = BarRuns(ean.second);
    ASSERT_EQ(6u, guards.size());
    const int starts[6] = {0, 2, 46, 48, 92, 94};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(starts[i] * m, guards[i].start);
      EXPECT_EQ(m, guards[i].length);
    }
    for (int i = 0; i < ean.width; ++i) {
      if (ean.second[i]) {
        ASSERT_EQ(1, ean.first[i]);
      }
    }

    // UPC-A: guards plus the bars of the first digit (modules 3-9) and the last (85-91).
    Layers upc = Encode(2, "03600029145", narrow);
    for (BarRun run : BarRuns(upc.second)) {
      int a = run.start / m, b = (run.start + run.length) / m;
      bool inGuard = b <= 3 || (a >= 45 && b <= 50) || a >= 92;
      bool inOuterDigit = (a >= 3 && b <= 10) || (a >= 85 && b <= 92);
      EXPECT_TRUE(inGuard || inOuterDigit) << "modules " << a << ".." << b;
    }
    EXPECT_EQ(6u + 2u + 2u, BarRuns(upc.second).size());

    Layers code39 = Encode(0, "ABC", narrow);
    EXPECT_TRUE(BarRuns(code39.second).empty());
  }
  // POSTNET 55555 + check 5: frame, 6 x (2 tall + 3 short), frame.
  Layers post = Encode(9, "55555", 1);
  EXPECT_EQ(32u, BarRuns(post.second).size());
  EXPECT_EQ(14u, BarRuns(post.first).size());
  for (int i = 0; i < post.width; ++i) {
    EXPECT_EQ(i % 2 == 0 ? 1 : 0, post.second[i]);
    if (post.first[i]) {
      EXPECT_EQ(1, post.second[i]);
    }
  }
}

// The drawing layout places the human-readable characters of protocols 2-5,
// 11 and 12 by a table in engine units counted from 46 units before the first
// bar; the guard bars must fall between the groups there.
TEST_F(Wxbcd, TextLayoutMatchesGuardBars) {
  struct Layout {
    int protocol;
    int first[3], pitch[3], second[3];  // by narrow-bar code; second 0: none
    int firstEnd, secondEnd;            // character indexes the groups end before
    int trailing[3];                    // 0: none
    int firstIndex;                     // first character of the first group
    size_t textLength;
  };
  const Layout layouts[] = {
      {2, {68, 82, 92}, {14, 21, 30}, {146, 199, 248}, 6, 11, {244, 348, 452}, 1, 12},
      {3, {54, 61, 68}, {14, 21, 28}, {0, 0, 0}, 7, 0, {152, 207, 264}, 1, 8},
      {4, {54, 61, 65}, {14, 21, 29}, {146, 199, 250}, 7, 13, {0, 0, 0}, 1, 13},
      {5, {54, 59, 63}, {14, 22, 31}, {118, 156, 192}, 4, 8, {0, 0, 0}, 0, 8},
      {11, {54, 61, 65}, {14, 21, 29}, {146, 199, 250}, 7, 15, {0, 0, 0}, 1, 15},
      {12, {54, 61, 65}, {14, 21, 29}, {146, 199, 250}, 7, 18, {0, 0, 0}, 1, 18},
  };
  const int addOnStart[3] = {264, 376, 485};
  const char* data[13] = {};
  data[2] = "03600029145";
  data[3] = "425261";
  data[4] = "400638133393";
  data[5] = "9638507";
  data[11] = "59012341234512";
  data[12] = "59012341234552495";
  const int kOrigin = 46;  // table position of the first bar
  for (const Layout& l : layouts) {
    for (int e = 0; e <= 2; ++e) {
      Layers s = Encode(l.protocol, data[l.protocol], e);
      std::vector<BarRun> g = BarRuns(s.second);
      ASSERT_GE(g.size(), 4u);
      auto pos = [&](int bit) { return kOrigin + bit; };
      // Long bars before the first group: the left guard, for UPC-A also the first digit.
      int leftLongEnd = l.protocol == 2 ? g[3].start + g[3].length : g[1].start + g[1].length;
      int firstCount = l.firstEnd - l.firstIndex;
      int lastFirst = l.first[e] + (firstCount - 1) * l.pitch[e];
      EXPECT_GE(l.first[e], pos(leftLongEnd)) << l.protocol << " e" << e;
      // The next long bar after the first group: the centre guard (UPC-E: its end guard).
      size_t next = l.protocol == 2 ? 4 : 2;
      EXPECT_LT(lastFirst + l.pitch[e] / 2, pos(g[next].start) + 1) << l.protocol << " e" << e;
      if (l.second[e]) {
        int centreEnd = g[next + 1].start + g[next + 1].length;
        EXPECT_GE(l.second[e], pos(centreEnd)) << l.protocol << " e" << e;
        int count = (l.protocol >= 11 ? 13 : l.secondEnd) - l.firstEnd;
        int lastSecond = l.second[e] + (count - 1) * l.pitch[e];
        EXPECT_LT(lastSecond + l.pitch[e] / 2, pos(g[next + 2].start) + 1) << l.protocol << " e" << e;
      }
      int mainEnd = g.back().start + g.back().length;  // second layer holds no add-on bars
      if (l.trailing[e]) {
        EXPECT_GE(l.trailing[e], pos(mainEnd)) << l.protocol << " e" << e;
      }
      EXPECT_EQ(l.textLength, s.text.size()) << l.protocol;
      if (l.protocol >= 11) {
        const int m = e + 2;
        // The drawing takes bytes beyond (width / 112) x 12 (or / 136) for the add-on.
        int boundary = (s.width / (l.protocol == 11 ? 112 : 136)) * 12 * 8;
        std::vector<BarRun> bars = BarRuns(s.first);
        size_t k = 0;
        while (k < bars.size() && bars[k].start < mainEnd) ++k;
        ASSERT_LT(k, bars.size());
        int addOnBar = bars[k].start;
        EXPECT_EQ(mainEnd + 9 * m, addOnBar);
        EXPECT_GE(boundary, mainEnd);
        EXPECT_LE(boundary, addOnBar);
        // Add-on character i stands over its digit: guard 4 modules, then 9 a digit.
        for (int i = 0; i < (l.protocol == 11 ? 2 : 5); ++i) {
          int x = addOnStart[e] + i * (l.pitch[e] + 2 * m);
          int digit = addOnBar + 4 * m + i * 9 * m;
          EXPECT_GE(x, pos(digit)) << l.protocol << " e" << e << " char " << i;
          EXPECT_LT(x, pos(digit + 7 * m)) << l.protocol << " e" << e << " char " << i;
        }
      }
    }
  }
}

TEST_F(Wxbcd, GetBarcodeRefusesBadRequests) {
  auto fill = [](BcdRequest& r) {
    std::memset(r.pattern, 0xFF, sizeof r.pattern);
    r.width = 99;
    std::memset(r.text, 'x', sizeof r.text);
    r.textLength = 99;
  };
  struct Case {
    const char* what;
    int protocol;
    std::string data;
    int narrow;
    int dataLength;  // -1: the data's own
  };
  const Case cases[] = {
      {"narrow-bar code 3", 4, "400638133393", 3, -1},
      {"unknown protocol", 13, "123", 0, -1},
      {"protocol high byte", 0x104, "400638133393", 0, -1},
      {"length beyond terminator", 4, "400638133393", 0, 20},
      {"letter in EAN-13", 4, "40063813339A", 0, -1},
      {"short EAN-13", 4, "40063813339", 0, -1},
      {"empty data", 0, "", 0, -1},
      {"POSTNET 6 digits", 9, "123456", 0, -1},
      {"ITF even data", 10, "1234", 0, -1},
      {"Codabar without stop", 6, "A123", 0, -1},
      {"Code 128 byte 0x80", 7, "A\x80", 0, -1},
      {"GS1 fixed length", 8, "(01)123", 0, -1},
  };
  for (const Case& c : cases) {
    auto r = MakeRequest(c.protocol, c.data, c.narrow);
    if (c.dataLength >= 0) r->dataLength = static_cast<WORD>(c.dataLength);
    fill(*r);
    EXPECT_FALSE(Bcd().GetBarcode(r.get())) << c.what;
    EXPECT_EQ(0, r->width) << c.what;
    EXPECT_EQ(0, r->textLength) << c.what;
    EXPECT_EQ(0, r->text[0]) << c.what;
    for (BYTE b : r->pattern) ASSERT_EQ(0, b) << c.what;
  }
  // Data that fills all 512 bytes has no terminator.
  auto r = MakeRequest(0, "", 0);
  std::memset(r->data, 'A', sizeof r->data);
  r->dataLength = 0;
  EXPECT_FALSE(Bcd().GetBarcode(r.get()));
  EXPECT_FALSE(Bcd().GetBarcode(nullptr));
  // A shorter data length encodes only that much; markers are skipped.
  r = MakeRequest(0, "ABCDEF", 0);
  r->dataLength = 3;
  ASSERT_TRUE(Bcd().GetBarcode(r.get()));
  EXPECT_STREQ("ABC", r->text);
  r = MakeRequest(4,
                  "4006\xD5"
                  "38133393\xD6",
                  0);
  ASSERT_TRUE(Bcd().GetBarcode(r.get()));
  EXPECT_STREQ("4006381333931", r->text);
}

// The longest data of each variable-length protocol fits the pattern at the
// widest bars and ratio.
TEST_F(Wxbcd, LongestDataFitsThePattern) {
  struct Case {
    int protocol;
    std::string data;
  };
  const Case cases[] = {
      {0, std::string(255, 'W')},
      {1, std::string(255, '8')},
      {6, "A" + std::string(253, '$') + "B"},
      {7, std::string(255, '\xB0')},  // control characters: set A
      {7, std::string(127, 'a') + std::string(128, '\xB1')},
      {8, std::string(255, 'Z')},
  };
  for (const Case& c : cases) {
    int mn = 0, mx = 0;
    Bcd().GetProtocolLimit(c.protocol, &mn, &mx);
    ASSERT_EQ(mx, static_cast<int>(c.data.size()));
    auto r = MakeRequest(c.protocol, c.data, 2, true, 0);
    ASSERT_TRUE(Bcd().GetBarcode(r.get())) << c.protocol;
    EXPECT_LE(r->width, BCD_PATTERN_SIZE * 8);
    EXPECT_EQ(1, Bits(*r).back());
  }
}

// Writes every protocol as bitmaps at the three narrow-bar codes, with the
// text each decoder must give back, for check_decode.py.
TEST_F(Wxbcd, WriteSymbolsForDecoders) {
  struct Case {
    int protocol;
    std::string data;
    bool check;
    std::string expected;
  };
  std::string controls;  // control characters 0..31 as keypad codes
  std::string controlsDecoded;
  for (int c = 0; c < 32; ++c) {
    controls += static_cast<char>(BCD_KEY_CONTROL_FIRST + c);
    controlsDecoded += static_cast<char>(c);
  }
  std::string printable, pairs;
  for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
  for (int v = 0; v < 100; ++v) {
    pairs += static_cast<char>('0' + v / 10);
    pairs += static_cast<char>('0' + v % 10);
  }
  const std::string code39All = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  const Case cases[] = {
      {0, "CODE 39", true, "CODE 39R"},
      {0, code39All, false, code39All},
      {1, "1234567", true, "12345670"},
      {1, "12345", false, "012345"},
      {2, "03600029145", false, "036000291452"},
      {3, "425261", false, "04252614"},
      {3, "1234567", false, "12345670"},
      {4, "400638133393", false, "4006381333931"},
      {4, "590123412345", false, "5901234123457"},
      {5, "9638507", false, "96385074"},
      {6, "A40156B", true, "A40156+B"},
      {6, "C-$:/.+0123456789D", false, "C-$:/.+0123456789D"},
      {7, printable, false, printable},
      {7, "AB" + controls + "xy", false, "AB" + controlsDecoded + "xy"},
      {7, pairs, false, pairs},
      {7,
       "a\xB1"
       "b"
       "\x7F"
       "123456789X",
       false,
       "a\x01"
       "b\x7F"
       "123456789X"},
      {8, "(01)09501101530003(17)140704(10)AB-123", true, "01095011015300031714070410AB-123"},
      {8, "(10)ABC(21)12345", true,
       "10ABC\x1D"
       "2112345"},
      {8,
       "10AB\xD1"
       "21X",
       true,
       "10AB\x1D"
       "21X"},
      {9, "55555", false, "555555"},
      {9, "555551237", false, "5555512372"},
      {9, "12345678901", false, "123456789014"},
      {10, "1001234567890", false, "10012345678902"},
      {10, "12345", false, "123457"},
      {11, "59012341234512", false, "5901234123457 12"},
      {12, "59012341234552495", false, "5901234123457 52495"},
  };
  CreateDirectoryA("wxbcd_symbols", nullptr);
  FILE* manifest = std::fopen("wxbcd_symbols/manifest.txt", "w");
  ASSERT_NE(nullptr, manifest);
  int index = 0;
  for (const Case& c : cases) {
    for (int narrow = 0; narrow <= 2; ++narrow) {
      int ratio = (index + narrow) % 3;
      auto r = MakeRequest(c.protocol, c.data, narrow, c.check, ratio);
      ASSERT_TRUE(Bcd().GetBarcode(r.get())) << c.protocol << " " << c.data;
      std::vector<int> first = Bits(*r);
      r->protocol |= BCD_SECOND_LAYER;
      ASSERT_TRUE(Bcd().GetBarcode(r.get()));
      std::vector<int> second = Bits(*r);
      const bool twoLayers = c.protocol == 9 || (c.protocol >= 2 && c.protocol <= 5) || c.protocol >= 11;
      // As the editor draws it: first layer height H, the second directly
      // below it; add-on bars start lower, below their digits. POSTNET
      // takes 3 pixels per unit, the others one.
      const int scale = c.protocol == 9 ? 3 : 1;
      const int quiet = 46 * (narrow + 2) / 2 + 20;
      const int h1 = c.protocol == 9 ? 42 : 90, h2 = c.protocol == 9 ? 27 : 20, top = 20;
      const int width = r->width * scale + 2 * quiet, height = top + h1 + h2 + 30;
      std::vector<unsigned char> image(static_cast<size_t>(width) * height, 255);
      int addOnFrom = r->width + 1;
      if (c.protocol == 11 || c.protocol == 12) addOnFrom = (r->width / (c.protocol == 11 ? 112 : 136)) * 12 * 8;
      for (int x = 0; x < r->width; ++x) {
        int shift = x >= addOnFrom ? 12 : 0;
        auto paint = [&](int y0, int y1) {
          for (int y = y0; y < y1; ++y)
            for (int k = 0; k < scale; ++k) image[static_cast<size_t>(y) * width + quiet + x * scale + k] = 0;
        };
        if (first[x]) paint(top + shift, top + h1 + shift);
        if (twoLayers && second[x]) paint(top + h1, top + h1 + h2);
      }
      char name[64];
      std::snprintf(name, sizeof name, "p%02d_%02d_e%d.pgm", c.protocol, index, narrow);
      std::string path = std::string("wxbcd_symbols/") + name;
      FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(nullptr, f);
      std::fprintf(f, "P5\n%d %d\n255\n", width, height);
      std::fwrite(image.data(), 1, image.size(), f);
      std::fclose(f);
      std::fprintf(manifest, "%s\t%d\t%s\n", name, c.protocol, Hex(c.expected).c_str());
    }
    ++index;
  }
  std::fclose(manifest);
}

}  // namespace
