// Row compression against rows worked out by hand from the item format.
#include <gtest/gtest.h>

#include "xlat/OlderBitmap.h"
#include "xlat/RowCompressor.h"
#include "xlat/Template5130.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

Bytes Compress(const Bytes& row) {
  Bytes out(2 * row.size() + 2);
  CRowCompressor c;
  out.resize(c.CompressRow(row.data(), (UINT)row.size(), out.data()));
  return out;
}

Bytes Repeat(size_t n, BYTE v) { return Bytes(n, v); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// n bytes with no two neighbours equal
Bytes Distinct(size_t n, BYTE start = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (BYTE)(start + i % 200);
  return b;
}

// The items of a row by the format's rule, taken one byte at a time.
Bytes CompressByteByByte(const Bytes& row) {
  Bytes out;
  const size_t end = row.size();
  for (size_t p = 0; p < end;) {
    size_t n = 1;
    while (n < 129 && p + n < end && row[p + n] == row[p]) ++n;
    if (n >= 2) {
      out.push_back((BYTE)(257 - n));
      out.push_back(row[p]);
      p += n;
      continue;
    }
    size_t m = 0;
    for (size_t i = 0; !m; ++i) {
      if (p + i + 1 >= end || row[p + i] == row[p + i + 1])
        m = i + 1;
      else if (i + 1 >= 127)
        m = 128;
    }
    out.push_back((BYTE)(m - 1));
    out.insert(out.end(), row.begin() + p, row.begin() + p + m);
    p += m;
  }
  return out;
}

}  // namespace

TEST(RowCompressor, HandMadeRows) {
  const Bytes distinct200 = Distinct(200);
  struct Case {
    const char* what;
    Bytes row;
    Bytes expected;
  } cases[] = {
      {"one byte", {0x41}, {0x00, 0x41}},
      {"two different", {0x41, 0x42}, {0x01, 0x41, 0x42}},
      {"literal ends with the first byte of a pair", {0x41, 0x42, 0x42, 0x42}, {0x01, 0x41, 0x42, 0xFF, 0x42}},
      {"pair then single", {0x41, 0x41, 0x42}, {0xFF, 0x41, 0x00, 0x42}},
      {"300 white bytes", Repeat(300, 0), {0x80, 0x00, 0x80, 0x00, 0xD7, 0x00}},
      {"300 black bytes", Repeat(300, 0xFF), {0x80, 0xFF, 0x80, 0xFF, 0xD7, 0xFF}},
      {"129 equal", Repeat(129, 0x5A), {0x80, 0x5A}},
      {"130 equal", Repeat(130, 0x5A), {0x80, 0x5A, 0x00, 0x5A}},
      {"131 equal", Repeat(131, 0x5A), {0x80, 0x5A, 0xFF, 0x5A}},
      {"200 distinct", distinct200,
       Cat({{0x7F},
            Bytes(distinct200.begin(), distinct200.begin() + 128),
            {0x47},
            Bytes(distinct200.begin() + 128, distinct200.end())})},
      // Alternating dots: 0xAA 0x55 never repeat, so the row is literal.
      {"alternating dots", Cat({Bytes{0xAA, 0x55, 0xAA, 0x55}}), {0x03, 0xAA, 0x55, 0xAA, 0x55}},
      // Alternating runs of two bytes: every run is an item of its own.
      {"alternating runs", {0, 0, 0xFF, 0xFF, 0, 0}, {0xFF, 0, 0xFF, 0xFF, 0xFF, 0}},
      {"127 distinct then a pair", Cat({Distinct(127), {0x00, 0x00}}),
       Cat({{0x7F}, Distinct(127), {0x00}, {0x00, 0x00}})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Compress(c.row)) << c.what;
}

TEST(RowCompressor, RowsAreCompressedIndependentlyAndBackToBack) {
  // Two rows of 4 bytes: a run never crosses the row end.
  const Bytes rows = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34};
  Bytes out(16);
  CRowCompressor c;
  const DWORD n = c.CompressRows(rows.data(), 4, 2, out.data(), 1);
  out.resize(n);
  EXPECT_EQ((Bytes{0xFD, 0x00, 0xFF, 0x00, 0x01, 0x12, 0x34}), out);
}

TEST(RowCompressor, RandomRowsDecodeBackAndStayWithinTwiceTheirSize) {
  // Rows of few distinct values give every mix of runs and literals.
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int t = 0; t < 300; ++t) {
    Bytes row(1 + next() % 400);
    const unsigned alphabet = 1 + next() % 4;
    for (BYTE& b : row) b = (BYTE)(next() % alphabet);
    const Bytes packed = Compress(row);
    ASSERT_LE(packed.size(), 2 * row.size());
    Bytes back;
    size_t used = 0;
    ASSERT_TRUE(DecodeRows(packed.data(), packed.size(), (UINT)row.size(), 1, back, &used));
    EXPECT_EQ(packed.size(), used);
    ASSERT_EQ(row, back) << "case " << t;
  }
}

TEST(RowCompressor, SameItemsAsTheByteByByteRule) {
  // Rows made of stretches of every length up to beyond the item limits:
  // runs, bytes with no two neighbours equal, and noise of few values, so
  // that every item starts and ends at every offset.
  unsigned seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int t = 0; t < 3000; ++t) {
    Bytes row;
    const size_t length = 1 + next() % 700;
    while (row.size() < length) {
      const size_t n = 1 + next() % (next() % 2 ? 12 : 300);
      switch (next() % 3) {
        case 0:
          row.insert(row.end(), n, (BYTE)(next() % 3 ? 0 : next()));
          break;
        case 1:
          for (size_t i = 0; i < n; ++i) {
            BYTE b = (BYTE)next();
            if (!row.empty() && b == row.back()) ++b;
            row.push_back(b);
          }
          break;
        default: {
          const unsigned alphabet = 2 + next() % 3;
          for (size_t i = 0; i < n; ++i) row.push_back((BYTE)(next() % alphabet));
          break;
        }
      }
    }
    row.resize(length);
    ASSERT_EQ(CompressByteByByte(row), Compress(row)) << "case " << t << ", " << row.size() << " bytes";
  }
}

// Image rows of the 5130 family: 90 bytes a row; a row whose items would
// take more than 90 bytes is stored as one literal block of 91.
TEST(ImageRows5130, RowsThatDoNotShrinkBecomeOneLiteralBlock) {
  const Bytes alternating = [] {
    Bytes b(90);
    for (size_t i = 0; i < 90; ++i) b[i] = (BYTE)(1 + (i & 1));
    return b;
  }();
  const Bytes blank(90, 0);
  const Bytes mixed = Cat({Repeat(45, 0), Distinct(44), Repeat(1, 7)});
  const Bytes rows = Cat({alternating, blank, mixed});
  Bytes out(3 * 91 + 1, 0xCC);
  const DWORD n = CompressImageRows5130(rows.data(), 3, out.data());
  out.resize(n);
  const Bytes expected = Cat({Bytes{89}, alternating, Bytes{0xA7, 0x00}, Compress(mixed)});
  EXPECT_EQ(expected, out);
  EXPECT_LE(Compress(mixed).size(), 90u);
  EXPECT_EQ(91u, Compress(alternating).size());
}

// Columns of the older families: no caps needed at these lengths; a column
// that would grow is one literal block; image strips are filled up to
// their column size with a zero run.
TEST(OlderColumns, CompressorExamples) {
  struct Case {
    Bytes column;
    UINT size;
    int mode;
    Bytes expected;
  } cases[] = {
      {Repeat(16, 0xAB), 16, 1, {0xF1, 0xAB}},
      {Distinct(16), 16, 1, Cat({Bytes{15}, Distinct(16)})},
      {Repeat(4, 0), 48, 0, {0xFD, 0x00, 0xD5, 0x00}},
      {Repeat(16, 0), 16, 0, {0xF1, 0x00}},
      {Distinct(4), 16, 0, {0x03, 1, 2, 3, 4, 0xF5, 0x00}},
      {Distinct(15), 16, 0, Cat({Bytes{15}, Distinct(15), Bytes{0}})},  // 16 + 2 bytes: a literal block
  };
  for (const Case& c : cases) {
    Bytes out(2 * 48 + 8, 0xCC);
    const DWORD n = CompressColumn(c.column.data(), (UINT)c.column.size(), c.size, c.mode, out.data());
    out.resize(n);
    EXPECT_EQ(c.expected, out) << c.column.size() << "/" << c.size << "/" << c.mode;
  }
}
