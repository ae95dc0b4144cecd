#include "platform/qrmaker/core/DataMatrixEncoder.h"

#include "platform/qrmaker/core/ReedSolomon.h"

namespace qrmaker {
namespace {

struct DmSize {
  int rows;
  int cols;
  int regionRows;  // data rows of one region
  int regionCols;
  int dataCodewords;
  int ecCodewords;  // all blocks together
  int blocks;
};

// Square sizes in ascending order, then the rectangular ones.
const DmSize kSquare[] = {
    {10, 10, 8, 8, 3, 5, 1},          {12, 12, 10, 10, 5, 7, 1},        {14, 14, 12, 12, 8, 10, 1},
    {16, 16, 14, 14, 12, 12, 1},      {18, 18, 16, 16, 18, 14, 1},      {20, 20, 18, 18, 22, 18, 1},
    {22, 22, 20, 20, 30, 20, 1},      {24, 24, 22, 22, 36, 24, 1},      {26, 26, 24, 24, 44, 28, 1},
    {32, 32, 14, 14, 62, 36, 1},      {36, 36, 16, 16, 86, 42, 1},      {40, 40, 18, 18, 114, 48, 1},
    {44, 44, 20, 20, 144, 56, 1},     {48, 48, 22, 22, 174, 68, 1},     {52, 52, 24, 24, 204, 84, 2},
    {64, 64, 14, 14, 280, 112, 2},    {72, 72, 16, 16, 368, 144, 4},    {80, 80, 18, 18, 456, 192, 4},
    {88, 88, 20, 20, 576, 224, 4},    {96, 96, 22, 22, 696, 272, 4},    {104, 104, 24, 24, 816, 336, 6},
    {120, 120, 18, 18, 1050, 408, 6}, {132, 132, 20, 20, 1304, 496, 8}, {144, 144, 22, 22, 1558, 620, 10},
};
const DmSize kRectangle[] = {
    {8, 18, 6, 16, 5, 7, 1},     {8, 32, 6, 14, 10, 11, 1},   {12, 26, 10, 24, 16, 14, 1},
    {12, 36, 10, 16, 22, 18, 1}, {16, 36, 14, 16, 32, 24, 1}, {16, 48, 14, 22, 49, 28, 1},
};

// ASCII encodation: digit pairs as 130 + value, bytes 128..255 behind the
// upper shift 235.
void EncodeAscii(const unsigned char* d, size_t n, std::vector<unsigned char>& out) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = d[i];
    if (c >= '0' && c <= '9' && i + 1 < n && d[i + 1] >= '0' && d[i + 1] <= '9') {
      out.push_back(static_cast<unsigned char>(130 + (c - '0') * 10 + (d[i + 1] - '0')));
      ++i;
    } else if (c >= 128) {
      out.push_back(235);
      out.push_back(static_cast<unsigned char>(c - 127));
    } else {
      out.push_back(static_cast<unsigned char>(c + 1));
    }
  }
}

// Base 256 encodation: latch 231, the length (one codeword up to 249, else
// two), then the bytes; every codeword after the latch is scrambled by the
// 255-state rule over its 1-based position in the symbol's data.
void EncodeBase256(const unsigned char* d, size_t n, std::vector<unsigned char>& out) {
  out.push_back(231);
  std::vector<unsigned> field;
  if (n <= 249) {
    field.push_back(static_cast<unsigned>(n));
  } else {
    field.push_back(static_cast<unsigned>(n / 250 + 249));
    field.push_back(static_cast<unsigned>(n % 250));
  }
  for (size_t i = 0; i < n; ++i) field.push_back(d[i]);
  for (unsigned v : field) {
    const unsigned pos = static_cast<unsigned>(out.size()) + 1;
    const unsigned r = (149 * pos) % 255 + 1;
    out.push_back(static_cast<unsigned char>((v + r) & 0xFF));
  }
}

// Standard placement of the codeword bits into the mapping matrix: each cell
// gets 10 * codeword number + bit number (bit 1 = most significant), the
// corner cells left unset by the walk get the fixed value 1 (dark) or 0.
class Placement {
 public:
  Placement(int nrow, int ncol) : m_nrow(nrow), m_ncol(ncol), m_cells(static_cast<size_t>(nrow) * ncol, 0) { Run(); }
  int At(int r, int c) const { return m_cells[static_cast<size_t>(r) * m_ncol + c]; }

 private:
  void Module(int row, int col, int pos, int bit) {
    if (row < 0) {
      row += m_nrow;
      col += 4 - ((m_nrow + 4) % 8);
    }
    if (col < 0) {
      col += m_ncol;
      row += 4 - ((m_ncol + 4) % 8);
    }
    m_cells[static_cast<size_t>(row) * m_ncol + col] = 10 * pos + bit;
  }
  void Utah(int row, int col, int pos) {
    Module(row - 2, col - 2, pos, 1);
    Module(row - 2, col - 1, pos, 2);
    Module(row - 1, col - 2, pos, 3);
    Module(row - 1, col - 1, pos, 4);
    Module(row - 1, col, pos, 5);
    Module(row, col - 2, pos, 6);
    Module(row, col - 1, pos, 7);
    Module(row, col, pos, 8);
  }
  void Corner(int pos, const int (&cells)[8][2]) {
    for (int i = 0; i < 8; ++i) {
      const int r = cells[i][0] < 0 ? m_nrow + cells[i][0] : cells[i][0];
      const int c = cells[i][1] < 0 ? m_ncol + cells[i][1] : cells[i][1];
      Module(r, c, pos, i + 1);
    }
  }
  bool Free(int r, int c) const { return m_cells[static_cast<size_t>(r) * m_ncol + c] == 0; }
  void Run() {
    static const int kCorner1[8][2] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
    static const int kCorner2[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}};
    static const int kCorner3[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
    static const int kCorner4[8][2] = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}};
    int pos = 1;
    int row = 4;
    int col = 0;
    do {
      if (row == m_nrow && col == 0) Corner(pos++, kCorner1);
      if (row == m_nrow - 2 && col == 0 && m_ncol % 4) Corner(pos++, kCorner2);
      if (row == m_nrow - 2 && col == 0 && m_ncol % 8 == 4) Corner(pos++, kCorner3);
      if (row == m_nrow + 4 && col == 2 && !(m_ncol % 8)) Corner(pos++, kCorner4);
      do {
        if (row < m_nrow && col >= 0 && Free(row, col)) Utah(row, col, pos++);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < m_ncol);
      row += 1;
      col += 3;
      do {
        if (row >= 0 && col < m_ncol && Free(row, col)) Utah(row, col, pos++);
        row += 2;
        col -= 2;
      } while (row < m_nrow && col >= 0);
      row += 3;
      col += 1;
    } while (row < m_nrow || col < m_ncol);
    if (Free(m_nrow - 1, m_ncol - 1)) {
      m_cells[static_cast<size_t>(m_nrow - 1) * m_ncol + m_ncol - 1] = 1;
      m_cells[static_cast<size_t>(m_nrow - 2) * m_ncol + m_ncol - 2] = 1;
    }
  }

  int m_nrow;
  int m_ncol;
  std::vector<int> m_cells;
};

}  // namespace

bool BuildDataMatrixCodewords(const unsigned char* data, size_t length, const DataMatrixOptions& o,
                              std::vector<unsigned char>& out) {
  out.clear();
  if (o.joint.count < 1 || o.joint.count > 16 || o.joint.index < 0 || o.joint.index >= o.joint.count) return false;
  if (data == nullptr && length != 0) return false;
  // A leading "@" escapes what follows: "@1" FNC1 (GS1 data), "@5" and "@6"
  // the macro 05 and 06 headers, "@@" a literal "@". Any other "@" is data.
  unsigned char lead = 0;
  if (length >= 2 && data[0] == '@') {
    switch (data[1]) {
      case '1':
        lead = 232;
        break;
      case '5':
        lead = 236;
        break;
      case '6':
        lead = 237;
        break;
      default:
        break;
    }
    if (lead != 0 || data[1] == '@') {
      data += lead != 0 ? 2 : 1;
      length -= lead != 0 ? 2 : 1;
    }
  }
  size_t begin = 0;
  size_t end = length;
  if (o.joint.count > 1) SplitJointData(data, length, o.joint.count, o.joint.index, begin, end);
  // At most two digits per codeword in the largest symbol.
  if (end - begin > 3116) return false;
  if (o.joint.count > 1) {
    // Structured append: 233, the sequence indicator (position - 1 in the
    // high nibble, 17 - count in the low one) and a two-codeword file
    // identification (each 1..254) that every symbol of the set shares.
    unsigned sum = 0;
    unsigned mix = 0;
    for (size_t i = 0; i < length; ++i) {
      sum += data[i];
      mix = (mix * 31 + data[i]) % 65521;
    }
    out.push_back(233);
    out.push_back(static_cast<unsigned char>((o.joint.index << 4) | (17 - o.joint.count)));
    out.push_back(static_cast<unsigned char>(1 + (sum + length) % 254));
    out.push_back(static_cast<unsigned char>(1 + mix % 254));
  }
  if (lead != 0 && o.joint.index == 0) out.push_back(lead);
  // The shorter of ASCII and Base 256 for the whole text: Base 256 wins for
  // binary data and double-byte text, whose bytes ASCII shifts one by one.
  std::vector<unsigned char> ascii;
  EncodeAscii(data + begin, end - begin, ascii);
  const size_t n = end - begin;
  const size_t base256 = 1 + (n <= 249 ? 1 : 2) + n;
  if (base256 < ascii.size() && n < 1750)
    EncodeBase256(data + begin, n, out);
  else
    out.insert(out.end(), ascii.begin(), ascii.end());
  return true;
}

bool EncodeDataMatrix(const unsigned char* data, size_t length, const DataMatrixOptions& o, Symbol& out) {
  out.Clear();
  if (o.shape != DataMatrixShape::Square && o.shape != DataMatrixShape::Rectangle) return false;
  std::vector<unsigned char> cw;
  if (!BuildDataMatrixCodewords(data, length, o, cw)) return false;
  const DmSize* sizes = o.shape == DataMatrixShape::Square ? kSquare : kRectangle;
  const size_t count = o.shape == DataMatrixShape::Square ? sizeof(kSquare) / sizeof(kSquare[0])
                                                          : sizeof(kRectangle) / sizeof(kRectangle[0]);
  const DmSize* s = nullptr;
  for (size_t i = 0; i < count && !s; ++i)
    if (static_cast<size_t>(sizes[i].dataCodewords) >= cw.size()) s = &sizes[i];
  if (!s) return false;

  // Padding: 129 first, then 129 scrambled by the 253-state rule.
  if (static_cast<int>(cw.size()) < s->dataCodewords) cw.push_back(129);
  while (static_cast<int>(cw.size()) < s->dataCodewords) {
    const int pos = static_cast<int>(cw.size()) + 1;
    int v = 129 + ((149 * pos) % 253) + 1;
    if (v > 254) v -= 254;
    cw.push_back(static_cast<unsigned char>(v));
  }

  // Error correction per interleaved block: data codeword i belongs to
  // block i mod blocks; the check codewords interleave the same way.
  const Gf256 field(0x12D, 1);
  const int ecPerBlock = s->ecCodewords / s->blocks;
  std::vector<unsigned char> all(cw);
  all.resize(static_cast<size_t>(s->dataCodewords + s->ecCodewords));
  for (int b = 0; b < s->blocks; ++b) {
    std::vector<unsigned char> blk;
    for (int i = b; i < s->dataCodewords; i += s->blocks) blk.push_back(cw[static_cast<size_t>(i)]);
    const std::vector<unsigned char> ec = field.Remainder(blk, ecPerBlock);
    for (int i = 0; i < ecPerBlock; ++i)
      all[static_cast<size_t>(s->dataCodewords + b + i * s->blocks)] = ec[static_cast<size_t>(i)];
  }

  const int regionsV = s->rows / (s->regionRows + 2);
  const int regionsH = s->cols / (s->regionCols + 2);
  const int nrow = regionsV * s->regionRows;
  const int ncol = regionsH * s->regionCols;
  const Placement p(nrow, ncol);

  out.Reset(s->cols, s->rows);
  // Finder (solid left column and bottom row) and clock track (alternating
  // top row and right column) around every region.
  for (int rv = 0; rv < regionsV; ++rv) {
    for (int rh = 0; rh < regionsH; ++rh) {
      const int y0 = rv * (s->regionRows + 2);
      const int x0 = rh * (s->regionCols + 2);
      const int h = s->regionRows + 2;
      const int w = s->regionCols + 2;
      for (int x = 0; x < w; ++x) {
        out.Set(x0 + x, y0 + h - 1, true);
        out.Set(x0 + x, y0, x % 2 == 0);
      }
      for (int y = 0; y < h; ++y) {
        out.Set(x0, y0 + y, true);
        out.Set(x0 + w - 1, y0 + y, y % 2 == 1);
      }
    }
  }
  for (int r = 0; r < nrow; ++r) {
    for (int c = 0; c < ncol; ++c) {
      const int v = p.At(r, c);
      bool dark;
      if (v < 10) {
        dark = v == 1;
      } else {
        const int pos = v / 10;
        const int bit = v % 10;
        dark = ((all[static_cast<size_t>(pos - 1)] >> (8 - bit)) & 1) != 0;
      }
      const int y = (r / s->regionRows) * (s->regionRows + 2) + 1 + r % s->regionRows;
      const int x = (c / s->regionCols) * (s->regionCols + 2) + 1 + c % s->regionCols;
      out.Set(x, y, dark);
    }
  }
  return true;
}

}  // namespace qrmaker
