// QR Code Model 1: matrices checked against a real symbol and hand-computed
// function patterns, capacities from the block table, and symbols of every
// version and level written out for the WebAssembly reader (check_symbols.py).
#include "platform/qrmaker/core/Encoder.h"
#include "platform/qrmaker/core/QrEncoder.h"
#include "platform/qrmaker/tests/SymbolWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qrmaker;
using qrmaker_test::Bytes;
using qrmaker_test::MakeCapacityData;
using qrmaker_test::Repeat;
using qrmaker_test::WriteSymbolImage;

namespace {

bool Model1(const std::vector<unsigned char>& d, int level, int version, Symbol& s, int mask = -1) {
  QrOptions o;
  o.model = QrModel::Model1;
  o.level = level;
  o.version = version;
  o.mask = mask;
  return EncodeQr(d.data(), d.size(), o, s);
}

// The two copies of the 15-bit format word, most significant bit first.
void ReadFormat(const Symbol& s, unsigned& first, unsigned& second) {
  const int n = s.Width();
  first = second = 0;
  auto push = [&s](unsigned& word, int x, int y) { word = (word << 1) | (s.Get(x, y) ? 1u : 0u); };
  for (int x = 0; x <= 5; ++x) push(first, x, 8);
  push(first, 7, 8);
  push(first, 8, 8);
  push(first, 8, 7);
  for (int y = 5; y >= 0; --y) push(first, 8, y);
  for (int y = n - 1; y >= n - 7; --y) push(second, 8, y);
  for (int x = n - 8; x <= n - 1; ++x) push(second, x, 8);
}

}  // namespace

TEST(QrModel1, RebuildsARealSymbolModuleForModule) {
  // A published Model 1 symbol: version 2-M, mask 5, the 16 bytes
  // "QR Code Model 1 " in byte mode ('#' dark).
  static const char* const kRows[25] = {
      "#######.#######...#######", "#.....#..#.##.###.#.....#", "#.###.#....###.#..#.###.#",
      "#.###.#.###.###.#.#.###.#", "#.###.#.##..#...#.#.###.#", "#.....#.#..#..###.#.....#",
      "#######.#.#.#.#.#.#######", "........#..#.#...........", ".####.#.#.#.##.#.#####..#",
      "...#.#..##..#.##..##.#.##", "##.##.##....#.#.#..#..#.#", ".##.#...###..#...###..###",
      "#....##...#...####..#.#.#", ".##.##....#.#..##.##.##.#", ".###..##.#.##.#.#..#.#..#",
      "#......#....#.#.##.#..#.#", "###...####..#..#...#....#", "........#..#.....####...#",
      "#######..#...#.####.#####", "#.....#..#..##....#...###", "#.###.#.#...####.....#..#",
      "#.###.#.#.##..#.#####...#", "#.###.#.####..##...#.#.##", "#.....#.##..#.....##.#...",
      "#######...########..#.#.#",
  };
  Symbol s;
  ASSERT_TRUE(Model1(Bytes("QR Code Model 1 "), 1, 0, s, 5));
  ASSERT_EQ(25, s.Width());
  ASSERT_EQ(25, s.Height());
  int wrong = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x)
      if (s.Get(x, y) != (kRows[y][x] == '#')) {
        ++wrong;
        ADD_FAILURE() << "module " << x << "," << y;
      }
  EXPECT_EQ(0, wrong);
}

TEST(QrModel1, FormatWordsExtensionAndCornerPatterns) {
  // Format words: level bits and mask, BCH(15,5), XOR 010100000100101.
  static const unsigned kWords[4][8] = {
      {0x0BF3, 0x0EC4, 0x019D, 0x04AA, 0x1A18, 0x1F2F, 0x1076, 0x1541},
      {0x2825, 0x2D12, 0x224B, 0x277C, 0x39CE, 0x3CF9, 0x33A0, 0x3697},
      {0x4968, 0x4C5F, 0x4306, 0x4631, 0x5883, 0x5DB4, 0x52ED, 0x57DA},
      {0x6ABE, 0x6F89, 0x60D0, 0x65E7, 0x7B55, 0x7E62, 0x713B, 0x740C},
  };
  for (int level = 0; level < 4; ++level) {
    for (int mask = 0; mask < 8; ++mask) {
      SCOPED_TRACE("level " + std::to_string(level) + " mask " + std::to_string(mask));
      Symbol s;
      ASSERT_TRUE(Model1(Bytes("MODEL 1"), level, 7, s, mask));
      unsigned first = 0;
      unsigned second = 0;
      ReadFormat(s, first, second);
      EXPECT_EQ(kWords[level][mask], first);
      EXPECT_EQ(kWords[level][mask], second);
      EXPECT_TRUE(s.Get(8, s.Height() - 8));  // dark module
    }
  }
  // Version 7 (45 modules): three extension patterns on each of the right
  // and bottom edges, over modules 17-20, 25-28 and 33-36: the outer line
  // dark, the inner one light; no alignment pattern and no version
  // information; the corner 2 x 2 has only its outermost module dark.
  Symbol s;
  ASSERT_TRUE(Model1(Repeat("0123456789", 200), 0, 7, s));
  ASSERT_EQ(45, s.Width());
  for (int p = 0; p < 45; ++p) {
    const bool extension = (p >= 17 && p <= 20) || (p >= 25 && p <= 28) || (p >= 33 && p <= 36);
    if (!extension) continue;
    SCOPED_TRACE("position " + std::to_string(p));
    EXPECT_TRUE(s.Get(44, p));
    EXPECT_FALSE(s.Get(43, p));
    EXPECT_TRUE(s.Get(p, 44));
    EXPECT_FALSE(s.Get(p, 43));
  }
  EXPECT_TRUE(s.Get(44, 44));
  EXPECT_FALSE(s.Get(43, 44));
  EXPECT_FALSE(s.Get(44, 43));
  EXPECT_FALSE(s.Get(43, 43));
  // Outside the extension spans the edge columns carry data: over the
  // symbols of every mask they are not fixed.
  bool varies = false;
  for (int mask = 0; mask < 8 && !varies; ++mask) {
    Symbol t;
    ASSERT_TRUE(Model1(Repeat("0123456789", 200), 0, 7, t, mask));
    for (int p = 9; p <= 16; ++p) varies = varies || t.Get(44, p) != s.Get(44, p);
  }
  EXPECT_TRUE(varies);
}

TEST(QrModel1, CapacityEdgesAndRefusals) {
  // Data bits are 8 x data codewords less the four leading zero bits; 14-L
  // holds the published maxima 1167 digits, 707 alphanumeric characters,
  // 486 bytes and 299 Kanji.
  struct Case {
    int version, level;
    size_t numeric, alnum, byte, kanji;
  } cases[] = {
      {1, 0, 40, 24, 17, 10},      {1, 3, 16, 10, 7, 4},         {7, 1, 311, 188, 130, 80},
      {14, 3, 498, 302, 207, 127}, {14, 0, 1167, 707, 486, 299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " level " + std::to_string(c.level));
    // The Model 1 Kanji text keeps to the first five characters of the list.
    qrmaker_test::CapacityData data;
    MakeCapacityData(c.numeric, c.alnum, c.byte, c.kanji, data, 5);
    for (int mode = 0; mode < 4; ++mode) {
      Symbol s;
      EXPECT_TRUE(Model1(data[mode][0], c.level, c.version, s)) << "mode " << mode;
      EXPECT_EQ(17 + 4 * c.version, s.Width());
      WriteSymbolImage(
          "qr1_cap_v" + std::to_string(c.version) + "_l" + std::to_string(c.level) + "_m" + std::to_string(mode), s,
          "qrmodel1", data[mode][0], "zxingwasm");
      EXPECT_FALSE(Model1(data[mode][1], c.level, c.version, s)) << "mode " << mode;
      EXPECT_EQ(0, s.Width());
      EXPECT_EQ(0, s.Height());
    }
  }
  // Beyond version 14 nothing fits, automatic or fixed; joint symbols are
  // not made in Model 1.
  Symbol s;
  EXPECT_FALSE(Model1(Repeat("0123456789", 1168), 0, 0, s));
  EXPECT_EQ(0, s.Width());
  EXPECT_FALSE(Model1(Bytes("1"), 0, 15, s));
  EncodeRequest r;
  r.qrModel = 1;
  r.data = Bytes("JOINT");
  r.count = 2;
  EXPECT_FALSE(Encode(r, s));
  r.count = 1;
  ASSERT_TRUE(Encode(r, s));
  EXPECT_EQ(21, s.Width());
}

TEST(QrModel1, EveryVersionAndLevelDecodes) {
  // Bytes filling each symbol to within a few codewords, so that every
  // block layout and remainder is used; the automatic version must land on
  // the same version.
  for (int v = 1; v <= 14; ++v) {
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE("version " + std::to_string(v) + " level " + std::to_string(level));
      QrOptions o;
      o.model = QrModel::Model1;
      o.level = level;
      o.version = v;
      QrCodewords cw;
      size_t n = 1;
      for (;; ++n) {
        const std::vector<unsigned char> more = Repeat("Model 1 \xa9\x01", n + 1);
        if (!BuildQrCodewords(more.data(), more.size(), o, cw)) break;
      }
      Symbol s;
      const std::vector<unsigned char> data = Repeat("Model 1 \xa9\x01", n);
      ASSERT_TRUE(Model1(data, level, 0, s));
      EXPECT_EQ(17 + 4 * v, s.Width());
      WriteSymbolImage("qr1_v" + std::to_string(v) + "_l" + std::to_string(level), s, "qrmodel1", data, "zxingwasm");
    }
  }
  // Mixed modes with the automatic version, and every mask once.
  const std::vector<unsigned char> mixed = Bytes("PART-0042 31415926535897932 mixed\x93\x5F\xE4\xAA");
  for (int mask = -1; mask < 8; ++mask) {
    Symbol s;
    ASSERT_TRUE(Model1(mixed, mask < 0 ? 1 : mask % 4, 0, s, mask));
    WriteSymbolImage("qr1_mixed_mask" + std::to_string(mask + 1), s, "qrmodel1", mixed, "zxingwasm");
  }
}
