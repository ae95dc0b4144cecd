/*
 * Builds QR Model 1, Model 2 and Micro QR symbols. BuildQrCodewords tries versions from small to
 * large: for each, MakeLayout supplies the capacities, SplitSegments the mode split and
 * AppendSegments the bits, until the stream fits; it then pads the stream and adds check
 * codewords. EncodeQr draws the function patterns, places those codewords around them, tries each
 * mask on a copy and keeps the best one. Function patterns must be drawn before data, because
 * placement and masking skip the modules that Matrix has marked as function.
 */
#include "platform/qrmaker/core/QrEncoder.h"

#include "platform/qrmaker/core/ReedSolomon.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qrmaker {
namespace {

// The values index the tables below and are also written as the Micro QR mode indicators, so their
// order is fixed; kModeCount doubles as the start state in SplitSegments.
enum Mode { kNumeric = 0, kAlnum = 1, kByte = 2, kKanji = 3, kModeCount = 4 };

// Error-correction codewords per block and number of blocks, by level
// (L, M, Q, H) and version (index 0 unused).
const signed char kEcPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
const signed char kBlocks[4][41] = {
    {-1, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8,  9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Micro QR: data bits, data codewords (M1 and M3 end with a 4-bit one),
// error-correction codewords and the symbol number of the format information,
// by version 1..4 and level L, M, Q. Zero data bits: not defined.
struct MicroSpec {
  int dataBits;
  int dataCodewords;
  int ecCodewords;
  int symbolNumber;
};
const MicroSpec kMicro[5][3] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},           {{20, 3, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{40, 5, 5, 1}, {32, 4, 6, 2}, {0, 0, 0, 0}},         {{84, 11, 6, 3}, {68, 9, 8, 4}, {0, 0, 0, 0}},
    {{128, 16, 8, 5}, {112, 14, 10, 6}, {80, 10, 14, 7}},
};

// QR Code Model 1, versions 1..14: every block of a level has the same
// size (blocks, data codewords and check codewords per block, by version and
// level L, M, Q, H); cells left over are remainder codewords.
struct Model1Blocks {
  unsigned char blocks;
  unsigned char data;
  unsigned char ec;
};
const Model1Blocks kModel1[15][4] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},           {{1, 19, 7}, {1, 16, 10}, {1, 13, 13}, {1, 9, 17}},
    {{1, 36, 10}, {1, 30, 16}, {1, 24, 22}, {1, 16, 30}},   {{1, 57, 15}, {1, 44, 28}, {1, 36, 36}, {1, 24, 48}},
    {{1, 80, 20}, {1, 60, 40}, {1, 50, 50}, {1, 34, 66}},   {{1, 108, 26}, {1, 82, 52}, {1, 68, 66}, {2, 23, 44}},
    {{1, 136, 34}, {2, 53, 32}, {2, 43, 42}, {2, 29, 56}},  {{1, 170, 42}, {2, 66, 40}, {2, 54, 52}, {3, 24, 46}},
    {{2, 104, 24}, {2, 80, 48}, {2, 64, 64}, {3, 29, 56}},  {{2, 123, 30}, {2, 93, 60}, {3, 52, 50}, {3, 34, 68}},
    {{2, 145, 34}, {2, 111, 68}, {3, 61, 58}, {4, 31, 58}}, {{2, 168, 40}, {4, 64, 40}, {4, 52, 52}, {5, 29, 54}},
    {{2, 192, 46}, {4, 73, 46}, {4, 61, 58}, {5, 33, 62}},  {{3, 144, 36}, {4, 83, 52}, {4, 69, 66}, {6, 32, 58}},
    {{3, 163, 40}, {4, 92, 60}, {5, 62, 60}, {6, 35, 66}},
};

// Codeword cells of a Model 1 symbol.
int Model1Cells(int v) { return 2 * v * v + 16 * v + 8 - 2 * (v / 2); }

const char kAlnumChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

int AlnumValue(unsigned char c) {
  // The position in the table is the value, so 'A' gives 10. The limit of 45 keeps the string's
  // closing zero out, so a zero byte is not taken for a character of the set; lower case is not in
  // it either.
  for (int i = 0; i < 45; ++i)
    if (static_cast<unsigned char>(kAlnumChars[i]) == c) return i;
  return -1;
}

// Tests for a two-byte Shift JIS character in the two ranges that AppendSegments can pack into 13
// bits. The length test comes first because p[1] may lie past the end of the data.
bool IsKanjiPair(const unsigned char* p, size_t remaining) {
  if (remaining < 2) return false;
  const unsigned v = (static_cast<unsigned>(p[0]) << 8) | p[1];
  if (p[1] < 0x40 || p[1] == 0x7F || p[1] > 0xFC) return false;
  return (v >= 0x8140 && v <= 0x9FFC) || (v >= 0xE040 && v <= 0xEBBF);
}

// Modules left for codewords and remainder bits in a Model 2 symbol: alignment patterns are taken
// off from version 2, the two 18-module version blocks from version 7. Version 1 gives 208, so 26
// codewords; version 2 gives 359, so 44 codewords and 7 remainder bits.
int RawModules(int v) {
  int r = (16 * v + 128) * v + 64;
  if (v >= 2) {
    const int n = v / 7 + 2;
    r -= (25 * n - 10) * n - 55;
    if (v >= 7) r -= 36;
  }
  return r;
}

struct Layout {
  bool micro = false;
  bool model1 = false;
  int version = 0;
  int size = 0;
  int dataBits = 0;  // capacity of the data bit stream
  int dataCodewords = 0;
  int totalCodewords = 0;  // micro: data + error correction
  int ecPerBlock = 0;
  int blocks = 1;
  int symbolNumber = 0;  // micro format information
};

bool MakeLayout(QrModel model, int version, int level, Layout& l) {
  const bool micro = model == QrModel::Micro;
  l.micro = micro;
  l.model1 = model == QrModel::Model1;
  l.version = version;
  if (l.model1) {
    // The data bit stream includes the four leading zero bits.
    if (version < 1 || version > 14 || level < 0 || level > 3) return false;
    const Model1Blocks& b = kModel1[version][level];
    l.size = 17 + 4 * version;
    l.totalCodewords = Model1Cells(version);
    l.blocks = b.blocks;
    l.ecPerBlock = b.ec;
    l.dataCodewords = b.blocks * b.data;
    l.dataBits = l.dataCodewords * 8;
    return true;
  }
  if (micro) {
    if (version < 1 || version > 4 || level < 0 || level > 2) return false;
    const MicroSpec& s = kMicro[version][level];
    // A level missing from a small version is refused here, and the search in BuildQrCodewords
    // moves on: level Q is first found at M4.
    if (s.dataBits == 0) return false;
    l.size = 2 * version + 9;
    l.dataBits = s.dataBits;
    l.dataCodewords = s.dataCodewords;
    l.ecPerBlock = s.ecCodewords;
    l.blocks = 1;
    l.totalCodewords = s.dataCodewords + s.ecCodewords;
    l.symbolNumber = s.symbolNumber;
    return true;
  }
  if (version < 1 || version > 40 || level < 0 || level > 3) return false;
  l.size = 17 + 4 * version;
  l.totalCodewords = RawModules(version) / 8;
  l.ecPerBlock = kEcPerBlock[level][version];
  l.blocks = kBlocks[level][version];
  l.dataCodewords = l.totalCodewords - l.ecPerBlock * l.blocks;
  l.dataBits = l.dataCodewords * 8;
  return true;
}

// Character count bits per mode (0: mode not available) and mode indicator.
struct ModeBits {
  int count[kModeCount];
  int indicatorBits;
  unsigned indicator[kModeCount];
};

// The count widths grow with the version. In Micro QR a zero width rules a mode out, so M1 takes
// digits and M2 digits and alphanumerics; the indicator takes 0 to 3 bits. Otherwise the widths
// change at versions 10 and 27, a rule that Model 1 shares.
ModeBits GetModeBits(bool micro, int version) {
  ModeBits b{};
  if (micro) {
    static const int kCount[kModeCount][4] = {{3, 4, 5, 6}, {0, 3, 4, 5}, {0, 0, 4, 5}, {0, 0, 3, 4}};
    for (int m = 0; m < kModeCount; ++m) {
      b.count[m] = kCount[m][version - 1];
      b.indicator[m] = static_cast<unsigned>(m);
    }
    b.indicatorBits = version - 1;
    return b;
  }
  const int g = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  static const int kCount[kModeCount][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
  static const unsigned kIndicator[kModeCount] = {1, 2, 4, 8};
  for (int m = 0; m < kModeCount; ++m) {
    b.count[m] = kCount[m][g];
    b.indicator[m] = kIndicator[m];
  }
  b.indicatorBits = 4;
  return b;
}

// begin and end are byte offsets, end exclusive; a Kanji segment spans an even number of bytes.
struct Segment {
  Mode mode;
  size_t begin;
  size_t end;
};

bool UnitFits(Mode m, const unsigned char* d, size_t i, size_t n) {
  switch (m) {
    case kNumeric:
      return d[i] >= '0' && d[i] <= '9';
    case kAlnum:
      return AlnumValue(d[i]) >= 0;
    case kByte:
      return true;
    case kKanji:
      return IsKanjiPair(d + i, n - i);
    default:
      return false;
  }
}

// Shortest split of the data into mode segments (costs in sixths of a bit so
// that the 10/3 and 11/2 bits per character of the packed modes stay exact).
bool SplitSegments(const unsigned char* d, size_t n, const ModeBits& mb, std::vector<Segment>& out) {
  out.clear();
  if (n == 0) return true;
  static const long long kUnit[kModeCount] = {20, 33, 48, 78};
  const long long kInf = LLONG_MAX / 4;
  const int states = kModeCount + 1;  // last state: nothing encoded yet
  // cost[i * states + s] is the cheapest way to encode the first i bytes with the last character
  // in mode s; prevState and prevPos record where it came from. Work and memory grow linearly with
  // n.
  std::vector<long long> cost((n + 1) * states, kInf);
  std::vector<int> prevState((n + 1) * states, -1);
  std::vector<size_t> prevPos((n + 1) * states, 0);
  cost[kModeCount] = 0;
  for (size_t i = 0; i < n; ++i) {
    for (int s = 0; s < states; ++s) {
      const long long c0 = cost[i * states + s];
      if (c0 >= kInf) continue;
      for (int m = 0; m < kModeCount; ++m) {
        if (mb.count[m] == 0 || !UnitFits(static_cast<Mode>(m), d, i, n)) continue;
        const size_t ni = i + (m == kKanji ? 2 : 1);
        long long c = c0 + kUnit[m];
        // A change of mode pays for a new indicator and count; the start state differs from all
        // modes, so the first segment pays too. For "12AB" in version 1, all alphanumeric costs 6
        // * 13 + 4 * 33 = 210, digits then letters 84 + 40 + 78 + 66 = 268, so one segment wins.
        if (s != m) c += 6LL * (mb.indicatorBits + mb.count[m]);
        if (c < cost[ni * states + m]) {
          cost[ni * states + m] = c;
          prevState[ni * states + m] = s;
          prevPos[ni * states + m] = i;
        }
      }
    }
  }
  int best = -1;
  for (int m = 0; m < kModeCount; ++m)
    if (cost[n * states + m] < kInf && (best < 0 || cost[n * states + m] < cost[n * states + best])) best = m;
  // No path reaches the end when some character has no usable mode, such as a letter in M1; the
  // version is then passed over.
  if (best < 0) return false;
  std::vector<Segment> rev;
  size_t pos = n;
  int state = best;
  // Walk back from the end, one character at a time. Steps in the same mode extend the segment at
  // the back of rev, which collects segments last to first and is reversed below.
  while (pos > 0) {
    const size_t p = prevPos[pos * states + state];
    const int ps = prevState[pos * states + state];
    if (!rev.empty() && rev.back().mode == state)
      rev.back().begin = p;
    else
      rev.push_back({static_cast<Mode>(state), p, pos});
    pos = p;
    state = ps;
  }
  out.assign(rev.rbegin(), rev.rend());
  return true;
}

class BitBuffer {
 public:
  void Append(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) m_bits.push_back(((value >> i) & 1) != 0);
  }
  size_t Size() const { return m_bits.size(); }
  bool At(size_t i) const { return m_bits[i]; }

 private:
  std::vector<bool> m_bits;
};

void AppendSegments(BitBuffer& bb, const unsigned char* d, const std::vector<Segment>& segs, const ModeBits& mb) {
  for (const Segment& s : segs) {
    const int cb = mb.count[s.mode];
    const size_t unit = s.mode == kKanji ? 2 : 1;
    // A count field of cb bits ends at 2^cb - 1, so a longer segment is written as several, each
    // with its own header: 300 bytes under an 8-bit count become 255 and 45.
    const size_t maxChars = (static_cast<size_t>(1) << cb) - 1;
    size_t pos = s.begin;
    while (pos < s.end) {
      const size_t chars = std::min((s.end - pos) / unit, maxChars);
      const size_t stop = pos + chars * unit;
      bb.Append(mb.indicator[s.mode], mb.indicatorBits);
      bb.Append(static_cast<unsigned>(chars), cb);
      switch (s.mode) {
        case kNumeric:
          // Three digits take 10 bits, a rest of two 7 and of one 4: 12345 is written as 123 in 10
          // bits and 45 in 7.
          for (size_t i = pos; i < stop; i += 3) {
            const size_t k = std::min<size_t>(3, stop - i);
            unsigned v = 0;
            for (size_t j = 0; j < k; ++j) v = v * 10 + (d[i + j] - '0');
            bb.Append(v, k == 3 ? 10 : k == 2 ? 7 : 4);
          }
          break;
        case kAlnum:
          // A pair is one number in base 45, at most 44 * 45 + 44 = 2024, which fits 11 bits: "AB"
          // is 10 * 45 + 11 = 461. A last single character takes 6.
          for (size_t i = pos; i < stop; i += 2) {
            if (i + 1 < stop)
              bb.Append(static_cast<unsigned>(AlnumValue(d[i]) * 45 + AlnumValue(d[i + 1])), 11);
            else
              bb.Append(static_cast<unsigned>(AlnumValue(d[i])), 6);
          }
          break;
        case kByte:
          for (size_t i = pos; i < stop; ++i) bb.Append(d[i], 8);
          break;
        case kKanji:
          for (size_t i = pos; i < stop; i += 2) {
            unsigned v = (static_cast<unsigned>(d[i]) << 8) | d[i + 1];
            // Closes the gap between the two ranges, then packs the low byte in base 0xC0. 0x935F
            // becomes 0x121F, then 0x12 * 0xC0 + 0x1F = 0xD9F; the top value 0xEBBF gives 8191,
            // the largest 13-bit number.
            v -= v <= 0x9FFC ? 0x8140 : 0xC140;
            bb.Append((v >> 8) * 0xC0 + (v & 0xFF), 13);
          }
          break;
        default:
          break;
      }
      pos = stop;
    }
  }
}

// ---------------------------------------------------------------- matrix

class Matrix {
 public:
  // x is the column and y the row, stored row by row. Coordinates are not checked here, so callers
  // must clip.
  explicit Matrix(int size) : m_size(size), m_dark(size * size, 0), m_function(size * size, 0) {}
  int Size() const { return m_size; }
  bool Dark(int x, int y) const { return m_dark[y * m_size + x] != 0; }
  bool IsFunction(int x, int y) const { return m_function[y * m_size + x] != 0; }
  // Sets the colour and reserves the module. Later calls may redraw it, which is how format
  // information replaces its placeholder.
  void SetFunction(int x, int y, bool dark) {
    m_dark[y * m_size + x] = dark;
    m_function[y * m_size + x] = 1;
  }
  void SetData(int x, int y, bool dark) { m_dark[y * m_size + x] = dark; }
  void Flip(int x, int y) { m_dark[y * m_size + x] ^= 1; }

 private:
  int m_size;
  std::vector<unsigned char> m_dark;
  std::vector<unsigned char> m_function;
};

void DrawFinder(Matrix& m, int cx, int cy) {
  // Covers 9 x 9 modules: the 7 x 7 finder and its light separator at distance 4. The part that
  // falls outside the symbol is skipped, which leaves the separator on the inner sides.
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx;
      const int y = cy + dy;
      if (x < 0 || y < 0 || x >= m.Size() || y >= m.Size()) continue;
      const int dist = std::max(std::abs(dx), std::abs(dy));
      m.SetFunction(x, y, dist != 2 && dist != 4);
    }
  }
}

std::vector<int> AlignmentPositions(int version) {
  std::vector<int> pos;
  if (version == 1) return pos;
  const int n = version / 7 + 2;
  // Centres are spaced evenly back from size - 7 and the first is fixed at 6, so an uneven rest
  // falls in the first gap. Version 7 has n = 3, step 16 and centres 6, 22, 38. Version 32 is an
  // exception, since the formula would give 28.
  const int step = version == 32 ? 26 : (version * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
  const int size = 17 + 4 * version;
  for (int i = 0, p = size - 7; i < n - 1; ++i, p -= step) pos.insert(pos.begin(), p);
  pos.insert(pos.begin(), 6);
  return pos;
}

// Data bits followed by their BCH check bits for generator `poly`.
unsigned Bch(unsigned data, unsigned poly, int polyDegree) {
  // Long division by shifting: after polyDegree steps rem holds the remainder of data *
  // 2^polyDegree. This needs data to have no more than polyDegree bits; the callers pass 5 bits
  // for 10 and 6 for 12. Version 7 gives 0x07C94.
  unsigned rem = data;
  for (int i = 0; i < polyDegree; ++i) rem = (rem << 1) ^ (((rem >> (polyDegree - 1)) & 1) * poly);
  return (data << polyDegree) | (rem & ((1u << polyDegree) - 1));
}

// Format information of Model 1 and Model 2: the same words and places, told
// apart by the mask XORed over them.
const unsigned kFormatMaskModel1 = 0x2825;
const unsigned kFormatMaskModel2 = 0x5412;

void DrawFormatInfo(Matrix& m, int level, int mask, unsigned formatMask = kFormatMaskModel2) {
  static const unsigned kLevelBits[4] = {1, 0, 3, 2};
  const unsigned bits = Bch((kLevelBits[level] << 3) | static_cast<unsigned>(mask), 0x537, 10) ^ formatMask;
  auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
  const int size = m.Size();
  // First copy, around the top-left finder; the jumps from 5 to 7 step over the timing row and
  // column at 6.
  for (int i = 0; i <= 5; ++i) m.SetFunction(8, i, bit(i));
  m.SetFunction(8, 7, bit(6));
  m.SetFunction(8, 8, bit(7));
  m.SetFunction(7, 8, bit(8));
  for (int i = 9; i < 15; ++i) m.SetFunction(14 - i, 8, bit(i));
  // Second copy, split between the top-right and bottom-left finders. The module at (8, size - 8)
  // is dark whatever the format.
  for (int i = 0; i < 8; ++i) m.SetFunction(size - 1 - i, 8, bit(i));
  for (int i = 8; i < 15; ++i) m.SetFunction(8, size - 15 + i, bit(i));
  m.SetFunction(8, size - 8, true);
}

void DrawFormatMicro(Matrix& m, int symbolNumber, int mask) {
  // symbolNumber stands for version and level together, and mask is the Micro number 0..3, not the
  // pattern number given to MaskBit.
  const unsigned bits =
      Bch((static_cast<unsigned>(symbolNumber) << 2) | static_cast<unsigned>(mask), 0x537, 10) ^ 0x4445;
  // Most significant bit first: along row 8 from column 1 to 8, then up
  // column 8 from row 7 to row 1.
  int i = 14;
  for (int x = 1; x <= 8; ++x, --i) m.SetFunction(x, 8, ((bits >> i) & 1) != 0);
  for (int y = 7; y >= 1; --y, --i) m.SetFunction(8, y, ((bits >> i) & 1) != 0);
}

void DrawVersion(Matrix& m, int version) {
  if (version < 7) return;
  const unsigned bits = Bch(static_cast<unsigned>(version), 0x1F25, 12);
  const int size = m.Size();
  for (int i = 0; i < 18; ++i) {
    const bool dark = ((bits >> i) & 1) != 0;
    // i runs over a block three modules wide and six high, beside the top-right finder, and its
    // mirror image at the bottom left.
    const int a = size - 11 + i % 3;
    const int b = i / 3;
    m.SetFunction(a, b, dark);
    m.SetFunction(b, a, dark);
  }
}

// Timing lines run the full length first and the finders then overwrite their ends, so this order
// must stay. Format information is drawn with dummy values to reserve its modules, since the mask
// is not yet known; version information is final here. Micro QR has its timing on row 0 and column
// 0 and a single finder.
void DrawFunctionPatterns(Matrix& m, const Layout& l) {
  const int size = m.Size();
  if (l.micro) {
    for (int i = 0; i < size; ++i) {
      m.SetFunction(i, 0, i % 2 == 0);
      m.SetFunction(0, i, i % 2 == 0);
    }
    DrawFinder(m, 3, 3);
    DrawFormatMicro(m, 0, 0);  // reserve the area
    return;
  }
  for (int i = 0; i < size; ++i) {
    m.SetFunction(6, i, i % 2 == 0);
    m.SetFunction(i, 6, i % 2 == 0);
  }
  DrawFinder(m, 3, 3);
  DrawFinder(m, size - 4, 3);
  DrawFinder(m, 3, size - 4);
  const std::vector<int> al = AlignmentPositions(l.version);
  const size_t n = al.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      // These three corners belong to the finders. For version 1 the list is empty and nothing is
      // drawn.
      if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          m.SetFunction(al[i] + dx, al[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }
  }
  DrawFormatInfo(m, 0, 0);  // reserve the area
  DrawVersion(m, l.version);
}

// Model 1: finder patterns, separators, timing and format areas as in
// Model 2; no alignment patterns and no version information, but extension
// patterns along the right and bottom edges (a dark outer and a light inner
// line, four modules long, every eight modules from the corner) and a fixed
// 2 x 2 corner pattern with only its outermost module dark.
void DrawFunctionPatternsModel1(Matrix& m, int version) {
  const int size = m.Size();
  for (int i = 0; i < size; ++i) {
    m.SetFunction(6, i, i % 2 == 0);
    m.SetFunction(i, 6, i % 2 == 0);
  }
  DrawFinder(m, 3, 3);
  DrawFinder(m, size - 4, 3);
  DrawFinder(m, 3, size - 4);
  DrawFormatInfo(m, 0, 0, kFormatMaskModel1);  // reserve the area
  // There are version / 2 patterns on each edge, each covering 2 x 4 modules, one codeword cell;
  // Model1Cells subtracts them as 2 * (v / 2). For version 4, size 33, they start at 21 and 13.
  for (int k = 1; k <= version / 2; ++k) {
    for (int p = size - 4 - 8 * k; p <= size - 1 - 8 * k; ++p) {
      m.SetFunction(size - 1, p, true);
      m.SetFunction(size - 2, p, false);
      m.SetFunction(p, size - 1, true);
      m.SetFunction(p, size - 2, false);
    }
  }
  m.SetFunction(size - 2, size - 2, false);
  m.SetFunction(size - 1, size - 2, false);
  m.SetFunction(size - 2, size - 1, false);
  m.SetFunction(size - 1, size - 1, true);
}

// Model 1 places whole codewords in fixed cells, in three regions: two
// column pairs along the right edge in cells four rows high, groups of four
// columns in the middle in cells two rows high, and the four column pairs
// left of the timing column, always from the bottom up. Within a cell the
// most significant bit is the bottom-right module, then right to left and row
// by row upwards. Codeword 0 shares its cell with the corner pattern and only
// its low four bits are placed. False when the cells and codewords disagree.
bool PlaceCodewordsModel1(Matrix& m, int v, const std::vector<unsigned char>& cw) {
  const int size = m.Size();
  size_t k = 0;
  bool ok = true;
  auto cell = [&](int left, int top, int width, int height) {
    if (k >= cw.size()) {
      ok = false;
      return;
    }
    // Cells are 8 modules, so bit runs from 7 to 0. It also counts down on function modules, which
    // is why codeword 0 loses its high four bits to the corner instead of shifting them along.
    int bit = 7;
    for (int y = top + height - 1; y >= top; --y)
      for (int x = left + width - 1; x >= left; --x, --bit)
        if (!m.IsFunction(x, y)) m.SetData(x, y, ((cw[k] >> bit) & 1) != 0);
    ++k;
  };
  // In the outermost pair, cells with even i from 2 to v hold the extension patterns and are
  // skipped.
  for (int left = size - 2; left >= size - 4; left -= 2)
    for (int i = 0; i <= v + 1; ++i)
      if (left != size - 2 || i % 2 != 0 || i < 2 || i > v) cell(left, size - 4 - 4 * i, 2, 4);
  for (int g = 0; g <= v; ++g) {
    const int left = size - 8 - 4 * g;
    // Group 0 lies under the top-right finder and stops at row 9. The other groups go up to row 7,
    // jump the timing row and continue with rows 5 to 0. On the bottom edge, odd groups below v
    // hold extension patterns.
    for (int top = size - 2; top >= 7; top -= 2) {
      if (g == 0 && top < 9) break;
      if (top == size - 2 && g % 2 == 1 && g < v) continue;
      cell(left, top, 4, 2);
    }
    if (g > 0)
      for (int top = 4; top >= 0; top -= 2) cell(left, top, 4, 2);
  }
  static const int kLeftPairs[4] = {7, 4, 2, 0};
  for (int left : kLeftPairs)
    for (int i = 0; i < v; ++i) cell(left, size - 12 - 4 * i, 2, 4);
  return ok && k == cw.size();
}

void PlaceCodewords(Matrix& m, const Layout& l, const std::vector<unsigned char>& cw) {
  // Bit stream: every codeword's bits from the most significant; in M1 and
  // M3 the last data codeword has only its upper 4 bits.
  std::vector<bool> bits;
  // M1 has 20 data bits in 3 codewords, so codeword 2 gives 4 bits and the check codewords follow
  // directly.
  for (size_t i = 0; i < cw.size(); ++i) {
    const bool half = l.micro && (l.dataBits % 8) != 0 && static_cast<int>(i) == l.dataCodewords - 1;
    const int n = half ? 4 : 8;
    for (int b = 7; b >= 8 - n; --b) bits.push_back(((cw[i] >> b) & 1) != 0);
  }
  const int size = m.Size();
  size_t k = 0;
  int column = 0;
  for (int right = size - 1; right >= 1; right -= 2, ++column) {
    // Skips the vertical timing column; the pairs after it are 5-4, 3-2 and 1-0. The pairs are
    // counted in column, apart from x, so that the up and down alternation goes on unbroken.
    if (!l.micro && right == 6) right = 5;
    const bool upward = column % 2 == 0;
    for (int vert = 0; vert < size; ++vert) {
      const int y = upward ? size - 1 - vert : vert;
      for (int j = 0; j < 2; ++j) {
        const int x = right - j;
        if (m.IsFunction(x, y)) continue;
        // Modules past the end of the stream stay light here, such as the 7 remainder modules of
        // version 2, and are masked like data.
        m.SetData(x, y, k < bits.size() && bits[k]);
        ++k;
      }
    }
  }
}

bool MaskBit(int mask, int x, int y) {
  const int i = y;
  const int j = x;
  switch (mask) {
    case 0:
      return (i + j) % 2 == 0;
    case 1:
      return i % 2 == 0;
    case 2:
      return j % 3 == 0;
    case 3:
      return (i + j) % 3 == 0;
    case 4:
      return (i / 2 + j / 3) % 2 == 0;
    case 5:
      return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
      return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    case 7:
      return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    default:
      return false;
  }
}

void ApplyMask(Matrix& m, int qrMask) {
  for (int y = 0; y < m.Size(); ++y)
    for (int x = 0; x < m.Size(); ++x)
      if (!m.IsFunction(x, y) && MaskBit(qrMask, x, y)) m.Flip(x, y);
}

long Penalty(const Matrix& m) {
  const int size = m.Size();
  long score = 0;
  // Runs of five or more modules of one colour, and finder-like patterns
  // 1:1:3:1:1 with four light modules on one side.
  for (int pass = 0; pass < 2; ++pass) {
    for (int a = 0; a < size; ++a) {
      auto at = [&](int b) { return pass == 0 ? m.Dark(b, a) : m.Dark(a, b); };
      int run = 1;
      // b runs one past the end so that a run touching the border is counted as well. A run of 7
      // adds 3 + 2 = 5.
      for (int b = 1; b <= size; ++b) {
        if (b < size && at(b) == at(b - 1)) {
          ++run;
        } else {
          if (run >= 5) score += 3 + (run - 5);
          run = 1;
        }
      }
      static const bool kPattern[7] = {true, false, true, true, true, false, true};
      for (int b = 0; b + 7 <= size; ++b) {
        bool match = true;
        for (int k = 0; k < 7 && match; ++k) match = at(b + k) == kPattern[k];
        if (!match) continue;
        // Modules outside the symbol count as light, so a pattern at the border qualifies.
        bool lightBefore = true;
        bool lightAfter = true;
        for (int k = 1; k <= 4; ++k) {
          if (b - k >= 0 && at(b - k)) lightBefore = false;
          if (b + 6 + k < size && at(b + 6 + k)) lightAfter = false;
        }
        if (lightBefore || lightAfter) score += 40;
      }
    }
  }
  long dark = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (m.Dark(x, y)) ++dark;
      if (x + 1 < size && y + 1 < size) {
        const bool c = m.Dark(x, y);
        if (m.Dark(x + 1, y) == c && m.Dark(x, y + 1) == c && m.Dark(x + 1, y + 1) == c) score += 3;
      }
    }
  }
  const long total = static_cast<long>(size) * size;
  // Ten points for each full 5% that the dark share is away from one half: 250 dark of 441 gives
  // |5000 - 4410| / 441 = 1, so 10.
  score += 10 * (std::labs(dark * 20 - total * 10) / total);
  return score;
}

long MicroScore(const Matrix& m) {
  const int size = m.Size();
  long sum1 = 0;
  long sum2 = 0;
  // Counts dark modules in the right column and the bottom row, without the timing module at 0.
  // The smaller sum weighs 16 times: 5 and 7 give 87, 8 and 3 give 56. Higher is better, unlike
  // Penalty.
  for (int i = 1; i < size; ++i) {
    sum1 += m.Dark(size - 1, i);
    sum2 += m.Dark(i, size - 1);
  }
  return sum1 <= sum2 ? sum1 * 16 + sum2 : sum2 * 16 + sum1;
}

// Segments depend only on the count and indicator widths, which change at a
// few version boundaries: the split is reused between those.
class SegmentCache {
 public:
  const std::vector<Segment>* Get(const unsigned char* d, size_t n, const ModeBits& mb) {
    // The widths are packed in base 32, as none exceeds 16. Data and length are not part of the
    // key, so a cache must serve one input; the returned segments hold until a call with other
    // widths.
    long key = mb.indicatorBits;
    for (int m = 0; m < kModeCount; ++m) key = key * 32 + mb.count[m];
    if (key != m_key) {
      m_key = key;
      m_ok = SplitSegments(d, n, mb, m_segments);
    }
    return m_ok ? &m_segments : nullptr;
  }

 private:
  long m_key = -1;
  bool m_ok = false;
  std::vector<Segment> m_segments;
};

// Builds the whole stream before the terminator and compares it with the capacity. bb is rebuilt
// once the split succeeds, and on success holds the bits that BuildQrCodewords goes on to pad.
bool Fits(const unsigned char* d, size_t n, const Layout& l, const QrOptions& o, unsigned char parity,
          SegmentCache& cache, BitBuffer& bb) {
  const ModeBits mb = GetModeBits(l.micro, l.version);
  const std::vector<Segment>* segs = cache.Get(d, n, mb);
  if (!segs) return false;
  bb = BitBuffer();
  if (l.model1) bb.Append(0, 4);  // Model 1 streams start with four zero bits
  if (o.joint.count > 1) {
    // Joint header of 20 bits: indicator 3, index, count less one, and parity. Four bits each for
    // index and count limit a set to 16 symbols.
    bb.Append(3, 4);
    bb.Append(static_cast<unsigned>(o.joint.index), 4);
    bb.Append(static_cast<unsigned>(o.joint.count - 1), 4);
    bb.Append(parity, 8);
  }
  AppendSegments(bb, d, *segs, mb);
  return bb.Size() <= static_cast<size_t>(l.dataBits);
}

}  // namespace

bool BuildQrCodewords(const unsigned char* data, size_t length, const QrOptions& o, QrCodewords& out) {
  out = QrCodewords();
  const bool micro = o.model == QrModel::Micro;
  const bool model1 = o.model == QrModel::Model1;
  if (!micro && !model1 && o.model != QrModel::Model2) return false;
  if (o.level < 0 || o.level > 3 || o.joint.count < 1 || o.joint.index < 0 || o.joint.index >= o.joint.count)
    return false;
  if (o.joint.count > (micro || model1 ? 1 : 16)) return false;
  if (data == nullptr && length != 0) return false;
  const int maxVersion = micro ? 4 : model1 ? 14 : 40;
  if (o.version < 0 || o.version > maxVersion) return false;

  size_t begin = 0;
  size_t end = length;
  unsigned char parity = 0;
  if (o.joint.count > 1) {
    SplitJointData(data, length, o.joint.count, o.joint.index, begin, end);
    // Taken over the whole input, not this symbol's part, so that the symbols of a set share it.
    for (size_t i = 0; i < length; ++i) parity ^= data[i];
  }
  const unsigned char* d = data + begin;
  const size_t n = end - begin;
  // No symbol holds more characters than the largest numeric capacity;
  // refusing longer data here keeps oversized input cheap.
  if (n > (micro ? 35u : model1 ? 1167u : 7089u)) return false;

  Layout l;
  BitBuffer bb;
  SegmentCache cache;
  bool found = false;
  const int first = o.version ? o.version : 1;
  const int last = o.version ? o.version : maxVersion;
  // The loop stops at the first version that fits, and l and bb then belong to it. A version
  // without this level is passed over; a fixed version gives a single try.
  for (int v = first; v <= last && !found; ++v) {
    if (!MakeLayout(o.model, v, o.level, l)) continue;
    found = Fits(d, n, l, o, parity, cache, bb);
  }
  if (!found) return false;

  // Terminator, then zero bits to the codeword boundary, then the pad
  // codewords 0xEC 0x11; a trailing half codeword is padded with zeros.
  const size_t cap = static_cast<size_t>(l.dataBits);
  const int terminator = micro ? 2 * l.version + 1 : 4;
  for (int i = 0; i < terminator && bb.Size() < cap; ++i) bb.Append(0, 1);
  while (bb.Size() % 8 != 0 && bb.Size() < cap) bb.Append(0, 1);
  // pad alternates between 0xEC and 0x11. The subtraction cannot wrap, as Fits kept the size
  // within cap. In M1 with the digit 1, 3 count and 4 data bits plus 3 terminator bits make 10,
  // zeros fill to 16, and the last 4 bits are zeros instead of a pad codeword.
  for (unsigned pad = 0xEC; cap - bb.Size() >= 8; pad ^= 0xEC ^ 0x11) bb.Append(pad, 8);
  while (bb.Size() < cap) bb.Append(0, 1);

  std::vector<unsigned char> dataCw(static_cast<size_t>(l.dataCodewords), 0);
  for (size_t i = 0; i < cap; ++i)
    if (bb.At(i)) dataCw[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));

  const Gf256 field(0x11D, 0);
  if (l.model1) {
    // Equal blocks, not interleaved: every block's data, then every block's
    // check codewords, then zero remainder codewords up to the cell count.
    const size_t per = static_cast<size_t>(l.dataCodewords / l.blocks);
    std::vector<unsigned char> checks;
    for (int b = 0; b < l.blocks; ++b) {
      const std::vector<unsigned char> blk(dataCw.begin() + static_cast<long>(b * per),
                                           dataCw.begin() + static_cast<long>((b + 1) * per));
      const std::vector<unsigned char> ec = field.Remainder(blk, l.ecPerBlock);
      checks.insert(checks.end(), ec.begin(), ec.end());
    }
    out.codewords = dataCw;
    out.codewords.insert(out.codewords.end(), checks.begin(), checks.end());
    out.codewords.resize(static_cast<size_t>(l.totalCodewords), 0);
    out.version = l.version;
    out.dataCodewords = l.dataCodewords;
    return true;
  }
  // When the total does not divide evenly, the last blocks hold one more data codeword. Version 5
  // at level Q: 134 % 4 = 2, so two blocks of 134 / 4 - 18 = 15 and two of 16, 62 in all.
  const int numShort = l.blocks - l.totalCodewords % l.blocks;
  const int shortData = l.totalCodewords / l.blocks - l.ecPerBlock;
  std::vector<std::vector<unsigned char>> blocksData;
  std::vector<std::vector<unsigned char>> blocksEc;
  size_t k = 0;
  for (int b = 0; b < l.blocks; ++b) {
    const int len = shortData + (b < numShort ? 0 : 1);
    std::vector<unsigned char> blk(dataCw.begin() + static_cast<long>(k), dataCw.begin() + static_cast<long>(k) + len);
    k += static_cast<size_t>(len);
    blocksEc.push_back(field.Remainder(blk, l.ecPerBlock));
    blocksData.push_back(blk);
  }
  // Interleaved: the first codeword of each block, then the second, and so on. The extra round at
  // i = shortData reaches just the longer blocks; for a single block the order is unchanged.
  for (int i = 0; i <= shortData; ++i)
    for (int b = 0; b < l.blocks; ++b)
      if (i < static_cast<int>(blocksData[static_cast<size_t>(b)].size()))
        out.codewords.push_back(blocksData[static_cast<size_t>(b)][static_cast<size_t>(i)]);
  for (int i = 0; i < l.ecPerBlock; ++i)
    for (int b = 0; b < l.blocks; ++b)
      out.codewords.push_back(blocksEc[static_cast<size_t>(b)][static_cast<size_t>(i)]);
  out.version = l.version;
  out.dataCodewords = l.dataCodewords;
  return true;
}

bool EncodeQr(const unsigned char* data, size_t length, const QrOptions& o, Symbol& out) {
  out.Clear();
  QrCodewords cw;
  if (!BuildQrCodewords(data, length, o, cw)) return false;
  Layout l;
  if (!MakeLayout(o.model, cw.version, o.level, l)) return false;
  // Micro QR has four masks, the others eight; a negative mask asks for the choice below.
  if (o.mask >= (l.micro ? 4 : 8)) return false;
  Matrix base(l.size);
  if (l.model1) {
    DrawFunctionPatternsModel1(base, l.version);
    if (!PlaceCodewordsModel1(base, l.version, cw.codewords)) return false;
  } else {
    DrawFunctionPatterns(base, l);
    PlaceCodewords(base, l, cw.codewords);
  }
  const unsigned formatMask = l.model1 ? kFormatMaskModel1 : kFormatMaskModel2;

  // Pattern numbers for MaskBit; the format information stores the position 0..3 instead.
  static const int kMicroMasks[4] = {1, 4, 6, 7};
  const int maskCount = l.micro ? 4 : 8;
  int bestMask = 0;
  long bestScore = 0;
  for (int mask = 0; mask < maskCount; ++mask) {
    // Each mask is tried on a fresh copy, since base must stay unmasked. The real format
    // information goes in before scoring because Penalty counts its modules too.
    Matrix m = base;
    ApplyMask(m, l.micro ? kMicroMasks[mask] : mask);
    long score;
    if (l.micro) {
      DrawFormatMicro(m, l.symbolNumber, mask);
      score = -MicroScore(m);  // the micro rule keeps the highest score
    } else {
      DrawFormatInfo(m, o.level, mask, formatMask);
      score = Penalty(m);
    }
    // The fixed mask scores 0 and the others 1, so it wins wherever it comes; among equal scores
    // the strict comparison below keeps the lower mask.
    if (o.mask >= 0) score = mask == o.mask ? 0 : 1;  // a fixed mask
    if (mask == 0 || score < bestScore) {
      bestScore = score;
      bestMask = mask;
    }
  }
  Matrix m = base;
  ApplyMask(m, l.micro ? kMicroMasks[bestMask] : bestMask);
  if (l.micro)
    DrawFormatMicro(m, l.symbolNumber, bestMask);
  else
    DrawFormatInfo(m, o.level, bestMask, formatMask);

  out.Reset(l.size, l.size);
  for (int y = 0; y < l.size; ++y)
    for (int x = 0; x < l.size; ++x) out.Set(x, y, m.Dark(x, y));
  return true;
}

}  // namespace qrmaker
