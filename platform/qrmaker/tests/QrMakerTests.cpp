// Encoder tests: the bit streams and capacities that can be checked here, and
// every symbol written out for the independent decoders (check_symbols.py).
#include "platform/qrmaker/core/DataMatrixEncoder.h"
#include "platform/qrmaker/core/Encoder.h"
#include "platform/qrmaker/core/Pdf417Encoder.h"
#include "platform/qrmaker/core/QrEncoder.h"
#include "platform/qrmaker/tests/SymbolWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

using namespace qrmaker;

namespace qrmaker_test {

namespace {
// Cuts the path of the running test program after its last slash or backslash and puts the symbol
// folder beside it, so the output place does not depend on the working directory. If no separator
// is found, npos + 1 wraps to 0 and the folder name becomes a relative path. The result of
// CreateDirectoryA is ignored because the folder exists from the second call on.
std::string OutputDir() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  dir = dir.substr(0, dir.find_last_of("\\/") + 1) + "qrmaker_symbols";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// Two lower-case digits per byte, high half first, so 0x4A gives "4a" and empty data gives an
// empty string.
std::string Hex(const std::vector<unsigned char>& b) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    s += kDigits[c >> 4];
    s += kDigits[c & 15];
  }
  return s;
}

// Empties the manifest when constructed. The temporary stream is closed at the end of the
// statement, before the same file is opened again for appending.
struct ManifestReset {
  ManifestReset() { std::ofstream(OutputDir() + "\\manifest.txt", std::ios::trunc); }
};
}  // namespace

// Draws the symbols side by side in one grey image, each with its own quiet zone, and adds one
// manifest line that tells the decoder script which file to read, as what kind, with which
// decoders, and which bytes to expect.
void WriteSymbolSetImage(const std::string& name, const std::vector<Symbol>& symbols, const std::string& kind,
                         const std::vector<unsigned char>& expected, const std::string& decoders) {
  // A function-level static is built on the first call only, so a test run starts with an empty
  // manifest and later calls add to it. Constructing it on each call would leave just the last
  // line.
  static ManifestReset reset;
  const int quiet = 4;
  const int scale = kind == "pdf417" ? 2 : 4;
  // A PDF417 row is drawn three times as high as a module is wide, 6 pixels against 2; the other
  // kinds get square modules of 4 x 4 pixels.
  const int rowScale = kind == "pdf417" ? 3 * scale : scale;
  int w = 0;
  int h = 0;
  for (const Symbol& s : symbols) {
    // Widths add up while the height is that of the tallest symbol. A single 21-module QR symbol
    // gives (21 + 8) * 4 = 116 pixels each way.
    w += (s.Width() + 2 * quiet) * scale;
    h = std::max(h, s.Height() * rowScale + 2 * quiet * scale);
  }
  // Everything starts white, so the quiet zones and the space below shorter symbols need no
  // drawing. The cast makes the product a size_t before it can overflow an int.
  std::vector<unsigned char> px(static_cast<size_t>(w) * h, 255);
  int left = 0;
  for (const Symbol& s : symbols) {
    // Each dark module becomes a block of scale x rowScale pixels. The quiet zone above is counted
    // in scale, not rowScale, just as in the height computed earlier; the two must agree or the
    // last rows would run past the buffer.
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Get(x, y))
          for (int dy = 0; dy < rowScale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              px[static_cast<size_t>(quiet * scale + y * rowScale + dy) * w + left + (quiet + x) * scale + dx] = 0;
    // Must advance by the same amount that was summed into w, or neighbouring symbols would
    // overlap or leave the image.
    left += (s.Width() + 2 * quiet) * scale;
  }
  const std::string file = name + ".pgm";
  // Binary mode keeps the newlines of the PGM header as single bytes on Windows; the pixel data
  // has to follow the last one directly.
  std::ofstream img(OutputDir() + "\\" + file, std::ios::binary | std::ios::trunc);
  img << "P5\n" << w << " " << h << "\n255\n";
  img.write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
  std::ofstream man(OutputDir() + "\\manifest.txt", std::ios::app);
  // The fields are separated by tabs, so the expected data goes in as hex: it may itself contain
  // tabs, newlines or zero bytes.
  man << file << "\t" << kind << "\t" << decoders << "\t" << Hex(expected) << "\n";
}

void WriteSymbolImage(const std::string& name, const Symbol& s, const std::string& kind,
                      const std::vector<unsigned char>& expected, const std::string& decoders) {
  WriteSymbolSetImage(name, std::vector<Symbol>{s}, kind, expected, decoders);
}

std::vector<unsigned char> Bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

// The count is the total length in bytes, not the number of repetitions: "31415926" with 10 gives
// "3141592631". The unit must not be empty when count is above zero, since its size is the
// divisor.
std::vector<unsigned char> Repeat(const std::string& unit, size_t count) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(unit[i % unit.size()]));
  return out;
}

// Returns two bytes per character, so 300 characters make 600 bytes. The text cycles through the
// first entries of the table, as many as pairs says; a value outside 1 to 6 selects all six.
std::vector<unsigned char> KanjiText(size_t chars, size_t pairs) {
  static const unsigned char kPairs[][2] = {{0x93, 0x5F}, {0xE4, 0xAA}, {0x82, 0xA0},
                                            {0x8A, 0xBF}, {0x9F, 0xFC}, {0xEA, 0xA4}};
  if (pairs < 1 || pairs > 6) pairs = 6;
  std::vector<unsigned char> out;
  for (size_t i = 0; i < chars; ++i) {
    out.push_back(kPairs[i % pairs][0]);
    out.push_back(kPairs[i % pairs][1]);
  }
  return out;
}

// Fills data[mode][0] with text exactly at the limit and data[mode][1] with one character more.
// The modes are numeric, alphanumeric, byte and Kanji in that order, and the callers use the same
// index in file names and messages.
void MakeCapacityData(size_t numeric, size_t alnum, size_t bytes, size_t kanji, CapacityData& data, size_t kanjiPairs) {
  const size_t counts[4] = {numeric, alnum, bytes, kanji};
  static const char* const kUnits[3] = {"0123456789", "AB:C-9 ", "ab\x01\xff"};
  for (int mode = 0; mode < 4; ++mode) {
    for (int more = 0; more < 2; ++more) {
      // The Kanji count is in characters, so the text that is one too long grows by two bytes
      // there and by one in the other modes.
      data[mode][more] =
          mode < 3 ? Repeat(kUnits[mode], counts[mode] + more) : KanjiText(counts[mode] + more, kanjiPairs);
    }
  }
}

}  // namespace qrmaker_test

using qrmaker_test::Bytes;
using qrmaker_test::KanjiText;
using qrmaker_test::MakeCapacityData;
using qrmaker_test::Repeat;
using qrmaker_test::WriteSymbolImage;
using qrmaker_test::WriteSymbolSetImage;

namespace {

// Shortens the calls below. Version 0 leaves the choice to the encoder, and the default count and
// index describe a symbol that stands alone.
bool Qr(const std::vector<unsigned char>& d, QrModel model, int level, int version, Symbol& s, int count = 1,
        int index = 0) {
  QrOptions o;
  o.model = model;
  o.level = level;
  o.version = version;
  o.joint.count = count;
  o.joint.index = index;
  return EncodeQr(d.data(), d.size(), o, s);
}

}  // namespace

TEST(SymbolHex, RowsOfWholeBytesLeastSignificantBitLeftmostUpperCase) {
  Symbol s;
  // Ten modules need two bytes per row; the six bits left over in the second byte stay zero, and
  // the next row starts on a new byte.
  s.Reset(10, 2);
  s.Set(0, 0, true);  // byte 0 bit 0
  s.Set(3, 0, true);  // byte 0 bit 3
  s.Set(9, 0, true);  // byte 1 bit 1
  s.Set(7, 1, true);  // row 2 byte 0 bit 7
  s.Set(8, 1, true);
  EXPECT_EQ(
      "0902"
      "8001",
      s.ToHex());
  s.Reset(0, 5);
  EXPECT_EQ("", s.ToHex());
}

TEST(QrModel2, CapacityEdgesOfFixedVersions) {
  // Largest data per version and level for each mode, from the standard's
  // capacity table: the maximum fits that version, one more does not.
  struct Case {
    int version, level;
    size_t numeric, alnum, byte, kanji;
  } cases[] = {
      {1, 0, 41, 25, 17, 10},          {1, 3, 17, 10, 7, 4},           {7, 0, 370, 224, 154, 95},
      {40, 0, 7089, 4296, 2953, 1817}, {40, 3, 3057, 1852, 1273, 784},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " level " + std::to_string(c.level));
    qrmaker_test::CapacityData data;
    MakeCapacityData(c.numeric, c.alnum, c.byte, c.kanji, data);
    for (int mode = 0; mode < 4; ++mode) {
      Symbol s;
      EXPECT_TRUE(Qr(data[mode][0], QrModel::Model2, c.level, c.version, s)) << "mode " << mode;
      EXPECT_EQ(17 + 4 * c.version, s.Width());
      // At version 40 only the byte-mode symbol is written out; the other modes are checked for
      // size and refusal alone.
      if (c.version != 40 || mode == 2)
        WriteSymbolImage(
            "qr_cap_v" + std::to_string(c.version) + "_l" + std::to_string(c.level) + "_m" + std::to_string(mode), s,
            "qr", data[mode][0], mode == 2 && c.version == 40 ? "zxing" : "zxing,zbar");
      EXPECT_FALSE(Qr(data[mode][1], QrModel::Model2, c.level, c.version, s)) << "mode " << mode;
      // The symbol still held the previous successful result, so a size of zero shows that a
      // refused call clears it.
      EXPECT_EQ(0, s.Width());
      EXPECT_EQ(0, s.Height());
    }
  }
}

TEST(QrModel2, EveryVersionAndLevelDecodes) {
  // Fill each of the 160 symbols with bytes so that every block layout is
  // exercised; the automatic version must land on the same version.
  for (int v = 1; v <= 40; ++v) {
    for (int level = 0; level < 4; ++level) {
      Symbol s;
      std::vector<unsigned char> data;
      // grow until the next byte would not fit
      size_t lo = 0;
      // Must lie above the largest byte capacity, 2953 at version 40 level 0, or the search would
      // stop short of a full symbol.
      size_t hi = 3000;
      while (lo < hi) {
        // Rounding up is what ends the loop: with lo = 4 and hi = 5 the middle is 5, and either
        // branch closes the gap. Rounded down it would be 4, and lo = mid would repeat forever.
        // Throughout, lo is a length that fits and anything above hi does not.
        const size_t mid = (lo + hi + 1) / 2;
        if (Qr(Repeat("Zq\x80\x07$", mid), QrModel::Model2, level, v, s))
          lo = mid;
        else
          hi = mid - 1;
      }
      data = Repeat("Zq\x80\x07$", lo);
      // The search left s holding whatever its last trial produced, so the symbol is made again,
      // now with version 0. The data fills version v, and a smaller version has no room for it at
      // this level.
      ASSERT_TRUE(Qr(data, QrModel::Model2, level, 0, s));
      EXPECT_EQ(17 + 4 * v, s.Width()) << "version " << v << " level " << level;
      // Versions 1, 10, 19, 28 and 37 go to both decoders, the rest to one.
      WriteSymbolImage("qr_v" + std::to_string(v) + "_l" + std::to_string(level), s, "qr", data,
                       v % 9 == 1 ? "zxing,zbar" : "zxing");
    }
  }
}

TEST(QrModel2, MixedModesAndAutomaticVersion) {
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
    int level;
    int side;
  } cases[] = {
      {"numeric", Bytes("01234567"), 1, 21},
      {"alnum", Bytes("HELLO WORLD"), 2, 21},
      {"mixed", Bytes("Order 12345678901234567890 for ABCDEFGH-XYZ: thank you"), 1, 0},
      {"kanji", KanjiText(8), 1, 21},
      {"kanji_mixed",
       [] {
         std::vector<unsigned char> d = Bytes("No.0042 ");
         const std::vector<unsigned char> k = KanjiText(5);
         d.insert(d.end(), k.begin(), k.end());
         d.push_back(0xB1);  // half-width katakana: a single byte
         // Added by hand because Bytes takes a std::string, and one built from a literal ends at
         // the first zero byte.
         d.push_back(0);
         return d;
       }(),
       3, 0},
      {"empty", {}, 0, 21},
  };
  for (const Case& c : cases) {
    Symbol s;
    ASSERT_TRUE(Qr(c.data, QrModel::Model2, c.level, 0, s)) << c.name;
    // A side of 0 in the table means that the size is not checked, only that encoding succeeds and
    // the symbol can be read back.
    if (c.side) {
      EXPECT_EQ(c.side, s.Width()) << c.name;
    }
    if (!c.data.empty()) WriteSymbolImage(std::string("qr_") + c.name, s, "qr", c.data, "zxing,zbar");
  }
}

TEST(QrModel2, RefusedOptions) {
  const std::vector<unsigned char> d = Bytes("ABC");
  Symbol s;
  EXPECT_FALSE(Qr(d, QrModel::Model2, 4, 0, s));
  // Since 0 means automatic and 40 is the largest version, 41 and -1 are the nearest values
  // outside the range.
  EXPECT_FALSE(Qr(d, QrModel::Model2, 1, 41, s));
  EXPECT_FALSE(Qr(d, QrModel::Model2, 1, -1, s));
  EXPECT_FALSE(Qr(d, QrModel::Model2, 1, 0, s, 17, 0));
  // The index counts from 0, so 2 is already past the end of a set of two.
  EXPECT_FALSE(Qr(d, QrModel::Model2, 1, 0, s, 2, 2));
  EXPECT_FALSE(Qr(d, QrModel::Micro, 3, 0, s));        // no level H in Micro QR
  EXPECT_FALSE(Qr(d, QrModel::Micro, 1, 0, s, 2, 0));  // no structured append
  EXPECT_FALSE(Qr(d, QrModel::Micro, 1, 5, s));
  EXPECT_FALSE(Qr(Bytes("A"), QrModel::Micro, 0, 1, s));  // M1 holds digits only
  // 113424 is 16 x 7089, the digits of sixteen full version 40 symbols at level 0. This call asks
  // for a single symbol, which holds 7089.
  EXPECT_FALSE(Qr(Repeat("7", 113424), QrModel::Model2, 0, 0, s));
  EXPECT_EQ(0, s.Width());
}

TEST(MicroQr, CapacityEdgesAndDecoding) {
  // Capacities of the standard's Micro QR table (numeric, alphanumeric,
  // byte, kanji; 0 = mode not available).
  struct Case {
    int version, level;
    size_t cap[4];
  } cases[] = {
      {1, 0, {5, 0, 0, 0}},   {2, 0, {10, 6, 0, 0}},   {2, 1, {8, 5, 0, 0}},    {3, 0, {23, 14, 9, 6}},
      {3, 1, {18, 11, 7, 4}}, {4, 0, {35, 21, 15, 9}}, {4, 1, {30, 18, 13, 8}}, {4, 2, {21, 13, 9, 5}},
  };
  for (const Case& c : cases) {
    for (int mode = 0; mode < 4; ++mode) {
      if (c.cap[mode] == 0) continue;
      SCOPED_TRACE("M" + std::to_string(c.version) + " level " + std::to_string(c.level) + " mode " +
                   std::to_string(mode));
      const size_t n = c.cap[mode];
      // In "a\xe9z" the escape stops at z, which is not a hex digit. A letter from a to f in that
      // place would be taken into the escape.
      const std::vector<unsigned char> fit[4] = {Repeat("31415926", n), Repeat("MICRO:QR", n), Repeat("a\xe9z", n),
                                                 KanjiText(n)};
      const std::vector<unsigned char> over[4] = {Repeat("31415926", n + 1), Repeat("MICRO:QR", n + 1),
                                                  Repeat("a\xe9z", n + 1), KanjiText(n + 1)};
      Symbol s;
      ASSERT_TRUE(Qr(fit[mode], QrModel::Micro, c.level, c.version, s));
      // The sides run from 11 modules for M1 to 17 for M4.
      EXPECT_EQ(9 + 2 * c.version, s.Width());
      EXPECT_FALSE(Qr(over[mode], QrModel::Micro, c.level, c.version, s));
      // The data is at the limit of this version, so the automatic choice must not settle on a
      // smaller one, nor go on to a larger.
      ASSERT_TRUE(Qr(fit[mode], QrModel::Micro, c.level, 0, s));
      EXPECT_EQ(9 + 2 * c.version, s.Width()) << "automatic version";
      WriteSymbolImage(
          "micro_m" + std::to_string(c.version) + "_l" + std::to_string(c.level) + "_" + std::to_string(mode), s,
          "microqr", fit[mode], "zxing");
    }
  }
}

TEST(StructuredAppend, SplitKeepsDoubleByteCharactersWhole) {
  // 1 + 2 + 1 + 2 bytes: an even cut in three would fall inside the pairs.
  const unsigned char d[] = {'a', 0x93, 0x5F, 'b', 0x82, 0xA0};
  size_t b = 0;
  size_t e = 0;
  std::vector<std::pair<size_t, size_t>> parts;
  for (int i = 0; i < 3; ++i) {
    SplitJointData(d, sizeof d, 3, i, b, e);
    parts.emplace_back(b, e);
  }
  // Even cuts would fall at offsets 2 and 4. Offset 2 is inside the pair at 1 and 2, so that cut
  // moves back to 1; offset 4 lies just before the second pair and stays. Each part runs up to but
  // not including its end, which is where the next begins.
  EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 1}, {1, 4}, {4, 6}}), parts);
}

TEST(StructuredAppend, QrSymbolsCarrySequenceAndParity) {
  const std::vector<unsigned char> text = Bytes(
      "Structured append spreads one message over several QR symbols: part one, "
      "part two, part three, and the end.");
  // The parity is the XOR of the whole message, not of the part in one symbol, so all symbols of
  // the set carry the same value.
  unsigned char parity = 0;
  for (unsigned char c : text) parity ^= c;
  const int count = 4;
  std::vector<unsigned char> joined;
  std::vector<Symbol> set;
  for (int i = 0; i < count; ++i) {
    QrOptions o;
    o.level = 1;
    o.joint.count = count;
    o.joint.index = i;
    QrCodewords cw;
    ASSERT_TRUE(BuildQrCodewords(text.data(), text.size(), o, cw));
    // 0011, index, count - 1, parity: the first 20 bits of the stream
    // (single block in these small versions).
    const unsigned head = (cw.codewords[0] << 12) | (cw.codewords[1] << 4) | (cw.codewords[2] >> 4);
    EXPECT_EQ((3u << 16) | (static_cast<unsigned>(i) << 12) | (static_cast<unsigned>(count - 1) << 8) | parity, head);
    Symbol s;
    ASSERT_TRUE(EncodeQr(text.data(), text.size(), o, s));
    size_t b = 0;
    size_t e = 0;
    // Asks for the same cut that the encoder is expected to make, since the decoder has to return
    // just this symbol's part.
    SplitJointData(text.data(), text.size(), count, i, b, e);
    const std::vector<unsigned char> part(text.begin() + static_cast<long>(b), text.begin() + static_cast<long>(e));
    joined.insert(joined.end(), part.begin(), part.end());
    WriteSymbolImage("qr_append_" + std::to_string(i), s, "qr", part, "zxing");
    set.push_back(s);
  }
  // The parts laid end to end must give the message back, which rules out gaps, overlaps and a
  // wrong order.
  EXPECT_EQ(text, joined);
  // zbar joins a complete set that it sees in one image, checking the
  // sequence and the parity.
  WriteSymbolSetImage("qr_append_set", set, "qr", text, "zbar");
}

TEST(DataMatrix, EverySizeDecodesAndCapacityEdges) {
  struct Case {
    DataMatrixShape shape;
    int rows, cols, dataCodewords;
  } cases[] = {
      {DataMatrixShape::Square, 10, 10, 3},      {DataMatrixShape::Square, 12, 12, 5},
      {DataMatrixShape::Square, 14, 14, 8},      {DataMatrixShape::Square, 16, 16, 12},
      {DataMatrixShape::Square, 18, 18, 18},     {DataMatrixShape::Square, 20, 20, 22},
      {DataMatrixShape::Square, 22, 22, 30},     {DataMatrixShape::Square, 24, 24, 36},
      {DataMatrixShape::Square, 26, 26, 44},     {DataMatrixShape::Square, 32, 32, 62},
      {DataMatrixShape::Square, 36, 36, 86},     {DataMatrixShape::Square, 40, 40, 114},
      {DataMatrixShape::Square, 44, 44, 144},    {DataMatrixShape::Square, 48, 48, 174},
      {DataMatrixShape::Square, 52, 52, 204},    {DataMatrixShape::Square, 64, 64, 280},
      {DataMatrixShape::Square, 72, 72, 368},    {DataMatrixShape::Square, 80, 80, 456},
      {DataMatrixShape::Square, 88, 88, 576},    {DataMatrixShape::Square, 96, 96, 696},
      {DataMatrixShape::Square, 104, 104, 816},  {DataMatrixShape::Square, 120, 120, 1050},
      {DataMatrixShape::Square, 132, 132, 1304}, {DataMatrixShape::Square, 144, 144, 1558},
      {DataMatrixShape::Rectangle, 8, 18, 5},    {DataMatrixShape::Rectangle, 8, 32, 10},
      {DataMatrixShape::Rectangle, 12, 26, 16},  {DataMatrixShape::Rectangle, 12, 36, 22},
      {DataMatrixShape::Rectangle, 16, 36, 32},  {DataMatrixShape::Rectangle, 16, 48, 49},
  };
  int previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    // The rectangles start again at 5 codewords after the largest square's 1558, so the rising
    // check at the end of the loop has to start afresh with them.
    if (c.shape == DataMatrixShape::Rectangle && c.rows == 8 && c.cols == 18) previous = 0;
    DataMatrixOptions o;
    o.shape = c.shape;
    // Text one ASCII codeword per character; the full symbol leaves one
    // codeword for a digit pair so that both paths are used.
    std::vector<unsigned char> full =
        Repeat("Data Matrix ECC two hundred / ", static_cast<size_t>(c.dataCodewords) - 1);
    // The two digits share one codeword, which brings the total to exactly dataCodewords. For 10 x
    // 10 that is "D", "a" and the pair "42": three codewords from four characters.
    full.push_back('4');
    full.push_back('2');
    Symbol s;
    ASSERT_TRUE(EncodeDataMatrix(full.data(), full.size(), o, s));
    EXPECT_EQ(c.cols, s.Width());
    EXPECT_EQ(c.rows, s.Height());
    WriteSymbolImage("dm_" + std::to_string(c.rows) + "x" + std::to_string(c.cols), s, "datamatrix", full,
                     // zxing-cpp 1.4 does not read the 144 x 144 block interleave
                     c.rows == 144 ? "dmtx" : "zxing,dmtx");
    // One codeword more goes to the next size, or fails at the largest.
    full.push_back('x');
    const bool fits = EncodeDataMatrix(full.data(), full.size(), o, s);
    // 144 x 144 and 16 x 48 are the last sizes of their shapes, so there the extra codeword has
    // nowhere to go.
    EXPECT_EQ(c.rows != 144 && !(c.rows == 16 && c.cols == 48), fits);
    if (!fits) {
      EXPECT_EQ(0, s.Width());
    }
    EXPECT_GT(c.dataCodewords, previous);
    previous = c.dataCodewords;
  }
}

TEST(DataMatrix, BinaryAndEmptyData) {
  std::vector<unsigned char> bin;
  // 37 is odd, so multiplying by it modulo 256 reaches each byte value exactly once, in a
  // scattered order.
  for (int i = 0; i < 256; ++i) bin.push_back(static_cast<unsigned char>((i * 37) & 0xFF));
  DataMatrixOptions o;
  Symbol s;
  ASSERT_TRUE(EncodeDataMatrix(bin.data(), bin.size(), o, s));
  WriteSymbolImage("dm_binary", s, "datamatrix", bin, "zxing,dmtx");
  std::vector<unsigned char> cw;
  ASSERT_TRUE(BuildDataMatrixCodewords(bin.data(), 3, o, cw));  // 0x00, 0x25, 0x4A
  // An ASCII codeword is the byte value plus one: 0, 37 and 74 become 1, 38 and 75.
  EXPECT_EQ((std::vector<unsigned char>{1, 38, 75}), cw);
  // Bytes above 127 cost two ASCII codewords each: Base 256 is shorter.
  const unsigned char high[] = {0x80, 0x81, 0x82, 0x83};
  ASSERT_TRUE(BuildDataMatrixCodewords(high, sizeof high, o, cw));
  // 231 switches to Base 256; the length 4 and the four bytes follow, each with a number added
  // that depends on its position p, (149 * p) mod 255 + 1, less 256 on overflow. At position 2
  // that is 44, so 4 becomes 48; at position 3 it is 193, so 128 + 193 = 321 becomes 65. Six
  // codewords replace the eight of ASCII.
  EXPECT_EQ((std::vector<unsigned char>{231, 48, 65, 216, 110, 5}), cw);
  std::vector<unsigned char> sjis = KanjiText(300);  // 600 bytes: a two-codeword length
  ASSERT_TRUE(EncodeDataMatrix(sjis.data(), sjis.size(), o, s));
  // One latch, two length codewords and 600 bytes exceed the 576 codewords of 88 x 88 and fit the
  // 696 of 96 x 96.
  EXPECT_EQ(96, s.Width());  // 603 codewords; ASCII would need 900
  WriteSymbolImage("dm_sjis", s, "datamatrix", sjis, "zxing,dmtx");
  ASSERT_TRUE(EncodeDataMatrix(nullptr, 0, o, s));
  EXPECT_EQ(10, s.Width());
  // Four bytes fit a small symbol easily, so the shape value is the only reason for the refusal.
  o.shape = static_cast<DataMatrixShape>(3);
  EXPECT_FALSE(EncodeDataMatrix(bin.data(), 4, o, s));
}

TEST(DataMatrix, LeadingAtSignEscapes) {
  // "@1" FNC1, "@5" / "@6" macro headers, "@@" a literal at sign; an at sign
  // later in the data is plain data.
  struct Case {
    const char* name;
    std::string in;
    // A digit pair is coded as 130 plus its value, so "01" and "04" after the FNC1 codeword 232
    // give 131 and 134. Single characters are their code plus one, which makes "@" 65.
    std::vector<unsigned char> head;  // first codewords
    // For a macro symbol the reader puts back the header and trailer that one codeword stands for.
    // The literals in the table are split after the control characters because a hex escape
    // swallows all hex digits behind it: "\x1e05" would be one escape.
    std::string decoded;              // what a reader returns
    std::string decoders;
  } cases[] = {
      {"fnc1", "@10104912345123459", {232, 131, 134}, "0104912345123459", "zxing"},
      {"macro05",
       "@5ABC",
       {236, 66, 67, 68},
       "[)>\x1e"
       "05\x1d"
       "ABC\x1e\x04",
       "zxing"},
      {"macro06",
       "@6XY",
       {237, 89, 90},
       "[)>\x1e"
       "06\x1d"
       "XY\x1e\x04",
       "zxing"},
      {"at", "@@ABC", {65, 66, 67, 68}, "@ABC", "zxing,dmtx"},
      {"plain", "@A@", {65, 66, 65}, "@A@", "zxing,dmtx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataMatrixOptions o;
    std::vector<unsigned char> cw;
    const std::vector<unsigned char> in = Bytes(c.in);
    ASSERT_TRUE(BuildDataMatrixCodewords(in.data(), in.size(), o, cw));
    // Only the leading codewords are compared, as padding may follow them. The stream must be at
    // least as long as head, or the range would end beyond it.
    EXPECT_EQ(c.head, std::vector<unsigned char>(cw.begin(), cw.begin() + static_cast<long>(c.head.size())));
    Symbol s;
    ASSERT_TRUE(EncodeDataMatrix(in.data(), in.size(), o, s));
    // The manifest gets the text a reader returns, not the input, because the escape itself is not
    // part of the message.
    WriteSymbolImage(std::string("dm_escape_") + c.name, s, "datamatrix", Bytes(c.decoded), c.decoders);
  }
}

TEST(StructuredAppend, DataMatrixSymbolsCarrySequence) {
  const std::vector<unsigned char> text =
      Bytes("Data Matrix structured append: a text over three symbols that belong together.");
  const int count = 3;
  std::vector<unsigned char> fileId;
  for (int i = 0; i < count; ++i) {
    DataMatrixOptions o;
    o.joint.count = count;
    o.joint.index = i;
    std::vector<unsigned char> cw;
    ASSERT_TRUE(BuildDataMatrixCodewords(text.data(), text.size(), o, cw));
    // The checks below index the first four codewords, so a shorter stream has to end the test
    // here.
    ASSERT_GE(cw.size(), 4u);
    EXPECT_EQ(233, cw[0]);
    // The upper four bits hold the index and the lower four 17 minus the count: for three symbols
    // the values are 14, 30 and 46.
    EXPECT_EQ((i << 4) | (17 - count), cw[1]);
    EXPECT_TRUE(cw[2] >= 1 && cw[2] <= 254 && cw[3] >= 1 && cw[3] <= 254);
    // The first symbol sets the file id and the later ones must repeat it, since a reader uses it
    // to tell which symbols belong together.
    if (fileId.empty()) fileId.assign(cw.begin() + 2, cw.begin() + 4);
    EXPECT_EQ(fileId, std::vector<unsigned char>(cw.begin() + 2, cw.begin() + 4));
    Symbol s;
    ASSERT_TRUE(EncodeDataMatrix(text.data(), text.size(), o, s));
    size_t b = 0;
    size_t e = 0;
    SplitJointData(text.data(), text.size(), count, i, b, e);
    WriteSymbolImage(
        "dm_append_" + std::to_string(i), s, "datamatrix",
        std::vector<unsigned char>(text.begin() + static_cast<long>(b), text.begin() + static_cast<long>(e)), "zxing");
  }
}

TEST(Pdf417, CodewordStreamAndRowIndicators) {
  // Six bytes "ABCDEF" (0x414243444546) are one group of
  // five base-900 digits behind latch 924; level 0 adds two check codewords.
  Pdf417Options o;
  o.level = 0;
  o.columns = 2;
  Pdf417Codewords cw;
  const std::vector<unsigned char> d = Bytes("ABCDEF");
  ASSERT_TRUE(BuildPdf417Codewords(d.data(), d.size(), o, cw));
  EXPECT_EQ(2, cw.columns);
  EXPECT_EQ(5, cw.rows);  // 1 + 6 data codewords + 2 check: 9 -> 5 rows of 2
  const std::vector<int> head(cw.codewords.begin(), cw.codewords.begin() + 7);
  // The first codeword counts the data codewords including itself and padding: 5 rows of 2 are 10,
  // less 2 check codewords leaves 8. The latch and five digits follow; 109, 326, 368, 127 and 330
  // are the digits of 71752852194630, the six bytes read as one number.
  EXPECT_EQ((std::vector<int>{8, 924, 109, 326, 368, 127, 330}), head);
  // The length, the latch and the digits take 7 of the 8 data places, so one padding codeword,
  // 900, fills the last.
  EXPECT_EQ(900, cw.codewords[7]);
  // Row indicators for 5 rows, 2 columns, level 0.
  EXPECT_EQ(1, Pdf417LeftIndicator(cw, 0));  // (rows - 1) / 3
  EXPECT_EQ(1, Pdf417LeftIndicator(cw, 1));  // level * 3 + (rows - 1) % 3
  EXPECT_EQ(1, Pdf417LeftIndicator(cw, 2));  // columns - 1
  // Row 3 carries the same kind of value as row 0, with 30 added for every three rows passed: 30 +
  // 1 = 31.
  EXPECT_EQ(31, Pdf417LeftIndicator(cw, 3));
  EXPECT_EQ(31, Pdf417RightIndicator(cw, 4));  // row 4: 30 + (rows - 1) / 3
  // Joint symbols: macro control block 928, segment index 00001 as "100001"
  // in base 900 (111, 101), two file id codewords; 922 only on the last.
  o.joint.count = 3;
  for (int i = 0; i < 3; ++i) {
    o.joint.index = i;
    ASSERT_TRUE(BuildPdf417Codewords(d.data(), d.size(), o, cw));
    const auto at = std::find(cw.codewords.begin(), cw.codewords.end(), 928);
    ASSERT_NE(cw.codewords.end(), at);
    EXPECT_EQ(111, at[1]);
    // 100001 is 111 * 900 + 101, so the second digit is 100 plus the index counted from 0, while
    // the first stays 111.
    EXPECT_EQ(100 + i, at[2]);
    // Places 3 and 4 after the 928 hold the file id, so the end mark 922 can only stand at place
    // 5.
    EXPECT_EQ(i == 2, at[5] == 922);
  }
  // Back to a single symbol, so that the refusals below come from the layout or the level and not
  // from the control block.
  o.joint = JointOptions();
  // Refused layouts.
  o.rows = 2;
  EXPECT_FALSE(BuildPdf417Codewords(d.data(), d.size(), o, cw));
  o.rows = 3;
  o.columns = 1;
  EXPECT_FALSE(BuildPdf417Codewords(d.data(), d.size(), o, cw));  // 9 codewords in 3 x 1
  // PDF417 levels end at 8. Rows and columns are set back to 0 so that the 3 x 1 layout just
  // refused is not the cause again.
  o.level = 10;
  o.columns = 0;
  o.rows = 0;
  EXPECT_FALSE(BuildPdf417Codewords(d.data(), d.size(), o, cw));
}

TEST(Pdf417, ClusterPatternsAreWellFormed) {
  // The pattern of 0 in cluster 0 is 31111136: 111 0 1 0 1 0 111 000000.
  unsigned p = 0;
  ASSERT_TRUE(ClusterPattern(0, 0, p));
  EXPECT_EQ(0x1D5C0u, p);
  EXPECT_FALSE(ClusterPattern(1, 0, p));
  EXPECT_FALSE(ClusterPattern(0, 929, p));
  EXPECT_FALSE(ClusterPattern(6, -1, p));
  // Every pattern: 17 modules starting with a bar and ending with a space,
  // four bars and four spaces of 1 to 6 modules, bar widths that name its
  // cluster ((b1 - b2 + b3 - b4 + 9) mod 9), and no pattern used twice.
  std::vector<unsigned> seen;
  for (int cluster = 0; cluster <= 6; cluster += 3) {
    for (int v = 0; v <= 928; ++v) {
      ASSERT_TRUE(ClusterPattern(cluster, v, p));
      int widths[8] = {};
      int element = 0;
      // Walks the 17 modules from the left. Even elements are bars and odd ones spaces, so a
      // module of the other colour starts the next element. 0x1D5C0 gives the widths 3, 1, 1, 1,
      // 1, 1, 3, 6. The bound of 8 keeps a pattern with too many changes from writing past the
      // array.
      for (int bit = 16; bit >= 0 && element < 8; --bit) {
        const bool dark = ((p >> bit) & 1) != 0;
        if (dark != (element % 2 == 0)) ++element;
        if (element < 8) ++widths[element];
      }
      SCOPED_TRACE("cluster " + std::to_string(cluster) + " value " + std::to_string(v));
      // Tests both ends at once: bit 16, the first module, must be dark and bit 0, the last,
      // light.
      ASSERT_EQ(0x10000u, p & 0x10001u);
      for (int w : widths) ASSERT_TRUE(w >= 1 && w <= 6);
      // Four spaces take at least 4 of the 17 modules, so the difference of the bars is never
      // below 2 - 11 = -9, and adding 9 keeps the remainder from going negative. For 31111136 it
      // is (3 - 1 + 1 - 3 + 9) % 9 = 0.
      EXPECT_EQ(cluster, (widths[0] - widths[2] + widths[4] - widths[6] + 9) % 9);
      seen.push_back(p);
    }
  }
  // Sorting brings equal patterns next to each other, so one pass over neighbours finds a repeat
  // among all 3 x 929 values, also across clusters.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
}

TEST(Encode, RequestSelectsSymbology) {
  // The one request is changed step by step, and each call keeps the settings made before it, so
  // the order of the steps matters.
  EncodeRequest r;
  r.data = Bytes("12345");
  Symbol s;
  ASSERT_TRUE(Encode(r, s));
  EXPECT_EQ(21, s.Width());
  r.qrModel = 3;
  ASSERT_TRUE(Encode(r, s));
  EXPECT_EQ(13, s.Width());  // level M starts at M2
  r.qrLevel = 0;
  ASSERT_TRUE(Encode(r, s));
  EXPECT_EQ(11, s.Width());  // M1 holds five digits
  r.symbology = kSymbologyDataMatrix;
  r.dmShape = 2;
  ASSERT_TRUE(Encode(r, s));
  // "12345" takes three codewords, 12, 34 and 5, which fit the smallest rectangle, 8 x 18 with 5.
  EXPECT_EQ(18, s.Width());
  EXPECT_EQ(8, s.Height());
  r.index = 2;  // beyond the count
  EXPECT_FALSE(Encode(r, s));
  EXPECT_EQ(0, s.Width());
  // The index is put back first, so that the unknown symbology is what the last call is refused
  // for.
  r.index = 1;
  r.symbology = 5;
  EXPECT_FALSE(Encode(r, s));
}
