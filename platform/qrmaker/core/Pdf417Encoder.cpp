/*
 * Builds a PDF417 symbol in two stages. BuildPdf417Codewords compacts the bytes, picks the error
 * level and the row and column counts, and joins length descriptor, data, padding, macro block and
 * check codewords into one row-major list. EncodePdf417 then turns that list into modules, framing
 * each row with a start pattern and indicators computed from the same rows, columns and level. The
 * order matters: the check codewords cover all that comes before them, so the size must be settled
 * first.
 */
#include "platform/qrmaker/core/Pdf417Encoder.h"

#include "platform/qrmaker/core/Pdf417Clusters.h"
#include "platform/qrmaker/core/ReedSolomon.h"

#include <cmath>

namespace qrmaker {
namespace {

const int kLatchByte = 901;
const int kLatchByte6 = 924;
const int kMacroBlock = 928;
const int kMacroLast = 922;
const int kPad = 900;

void ByteCompaction(const unsigned char* d, size_t n, std::vector<int>& out) {
  if (n == 0) return;
  // 924 says that the byte count is a multiple of six; 901 allows a tail of one to five bytes,
  // written below one per codeword. Eight bytes give 901, five digits and two bytes, eight
  // codewords in all.
  out.push_back(n % 6 == 0 ? kLatchByte6 : kLatchByte);
  size_t i = 0;
  for (; i + 6 <= n; i += 6) {
    // Six bytes are one 48-bit number written as five base-900 digits.
    unsigned long long v = 0;
    for (size_t k = 0; k < 6; ++k) v = (v << 8) | d[i + k];
    int digits[5];
    // Remainders come out lowest digit first, so the array is filled from the back. Five digits
    // suffice, as 900^5 is greater than 2^48.
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<int>(v % 900);
      v /= 900;
    }
    out.insert(out.end(), digits, digits + 5);
  }
  for (; i < n; ++i) out.push_back(d[i]);
}

// Level for the automatic setting 9; the count includes the length descriptor and macro block. 100
// codewords give level 3, hence 2 << 3 = 16 check codewords.
int RecommendedLevel(int dataCodewords) {
  if (dataCodewords <= 40) return 2;
  if (dataCodewords <= 160) return 3;
  if (dataCodewords <= 320) return 4;
  return 5;
}

bool ChooseShape(int needed, const Pdf417Options& o, int& rows, int& cols) {
  if (o.columns > 0 && o.rows > 0) {
    rows = o.rows;
    cols = o.columns;
  } else if (o.columns > 0) {
    cols = o.columns;
    // Rounded up: 50 codewords in 4 columns need 13 rows, and the two spare cells become padding.
    rows = (needed + cols - 1) / cols;
    if (rows < 3) rows = 3;
  } else if (o.rows > 0) {
    rows = o.rows;
    cols = (needed + rows - 1) / rows;
    if (cols < 1) cols = 1;
  } else {
    // Width in modules against the height of rows three modules high:
    // aspect codes 1..7 ask for ratios from tall to wide.
    static const double kRatio[7] = {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
    const double target = kRatio[o.aspect - 1];
    double best = 0;
    rows = cols = 0;
    for (int c = 1; c <= 30; ++c) {
      int r = (needed + c - 1) / c;
      if (r < 3) r = 3;
      // Shapes outside the symbol limits are passed over; if none is left, cols stays 0 and the
      // call fails.
      if (r > 90 || r * c > 928) continue;
      // Fixed modules per row: start 17, left indicator 17, right indicator 17 and stop 18 make
      // 69; truncated rows have start, left indicator and a single bar, 35.
      const double width = 17.0 * c + (o.truncated ? 35 : 69);
      const double diff = std::fabs(width / (3.0 * r) - target);
      if (cols == 0 || diff < best) {
        best = diff;
        rows = r;
        cols = c;
      }
    }
    if (cols == 0) return false;
  }
  return rows >= 3 && rows <= 90 && cols >= 1 && cols <= 30 && rows * cols <= 928 && rows * cols >= needed;
}

}  // namespace

bool ClusterPattern(int cluster, int codeword, unsigned& pattern) {
  pattern = 0;
  if ((cluster != 0 && cluster != 3 && cluster != 6) || codeword < 0 || codeword > 928) return false;
  pattern = kPdf417Clusters[cluster / 3][codeword];
  return true;
}

bool BuildPdf417Codewords(const unsigned char* data, size_t length, const Pdf417Options& o, Pdf417Codewords& out) {
  out = Pdf417Codewords();
  if (o.level < 0 || o.level > 9 || o.columns < 0 || o.columns > 30 || o.rows < 0 || o.rows > 90 ||
      (o.rows > 0 && o.rows < 3) || o.aspect < 1 || o.aspect > 7)
    return false;
  if (o.joint.count < 1 || o.joint.count > 99 || o.joint.index < 0 || o.joint.index >= o.joint.count) return false;
  if (data == nullptr && length != 0) return false;
  size_t begin = 0;
  size_t end = length;
  if (o.joint.count > 1) SplitJointData(data, length, o.joint.count, o.joint.index, begin, end);

  std::vector<int> body;
  ByteCompaction(data + begin, end - begin, body);
  std::vector<int> macro;
  if (o.joint.count > 1) {
    // Macro control block: the segment index as five digits in numeric
    // compaction (a leading 1, then base 900: two codewords), a file
    // identification shared by the set, and the last-segment terminator
    // on the final symbol. The block closes the data codewords: padding goes
    // before it, so that a reader finds the terminator last.
    unsigned id = 0;
    // Hashed over the whole input rather than this symbol's share, so that the symbols of a set
    // carry the same value; below 900 * 900 it fits two codewords.
    for (size_t i = 0; i < length; ++i) id = (id * 31 + data[i]) % 810000;
    macro.push_back(kMacroBlock);
    const int segment = 100000 + o.joint.index;
    macro.push_back(segment / 900);
    macro.push_back(segment % 900);
    macro.push_back(static_cast<int>(id / 900));
    macro.push_back(static_cast<int>(id % 900));
    if (o.joint.index == o.joint.count - 1) macro.push_back(kMacroLast);
  }
  const int dataCount = 1 + static_cast<int>(body.size() + macro.size());  // with the length descriptor
  const int level = o.level == 9 ? RecommendedLevel(dataCount) : o.level;
  const int ecCount = 2 << level;
  int rows = 0;
  int cols = 0;
  if (dataCount + ecCount > 928 || !ChooseShape(dataCount + ecCount, o, rows, cols)) return false;
  std::vector<int> cw;
  // The descriptor counts itself, data, padding and macro block, but not the check codewords.
  cw.push_back(rows * cols - ecCount);
  cw.insert(cw.end(), body.begin(), body.end());
  while (static_cast<int>(cw.size() + macro.size()) < rows * cols - ecCount) cw.push_back(kPad);
  cw.insert(cw.end(), macro.begin(), macro.end());
  const std::vector<int> ec = Gf929Remainder(cw, ecCount);
  cw.insert(cw.end(), ec.begin(), ec.end());
  out.rows = rows;
  out.columns = cols;
  out.level = level;
  out.codewords.swap(cw);
  return true;
}

int Pdf417LeftIndicator(const Pdf417Codewords& cw, int row) {
  // Three successive rows share a base and between them carry row count, level and column count.
  // With 13 rows, 4 columns and level 3, row 4 gives 30 + 9 + 0 = 39 here and 30 + 4 = 34 on the
  // right.
  const int base = 30 * (row / 3);
  switch (row % 3) {
    case 0:
      return base + (cw.rows - 1) / 3;
    case 1:
      return base + cw.level * 3 + (cw.rows - 1) % 3;
    default:
      return base + cw.columns - 1;
  }
}

int Pdf417RightIndicator(const Pdf417Codewords& cw, int row) {
  const int base = 30 * (row / 3);
  switch (row % 3) {
    case 0:
      return base + cw.columns - 1;
    case 1:
      return base + (cw.rows - 1) / 3;
    default:
      return base + cw.level * 3 + (cw.rows - 1) % 3;
  }
}

bool EncodePdf417(const unsigned char* data, size_t length, const Pdf417Options& o, Symbol& out) {
  out.Clear();
  Pdf417Codewords cw;
  if (!BuildPdf417Codewords(data, length, o, cw)) return false;
  const unsigned kStart = 0x1FEA8;  // 11111111010101000
  const unsigned kStop = 0x3FA29;   // 111111101000101001
  const int width = 17 * cw.columns + (o.truncated ? 35 : 69);
  std::vector<std::vector<bool>> rows;
  for (int r = 0; r < cw.rows; ++r) {
    const int cluster = (r % 3) * 3;  // rows take clusters 0, 3, 6 in turn
    std::vector<bool> line;
    auto put = [&line](unsigned pattern, int bits) {
      for (int b = bits - 1; b >= 0; --b) line.push_back(((pattern >> b) & 1) != 0);
    };
    unsigned p = 0;
    put(kStart, 17);
    if (!ClusterPattern(cluster, Pdf417LeftIndicator(cw, r), p)) return false;
    put(p, 17);
    for (int c = 0; c < cw.columns; ++c) {
      if (!ClusterPattern(cluster, cw.codewords[static_cast<size_t>(r * cw.columns + c)], p)) return false;
      put(p, 17);
    }
    if (o.truncated) {
      put(1, 1);
    } else {
      if (!ClusterPattern(cluster, Pdf417RightIndicator(cw, r), p)) return false;
      put(p, 17);
      put(kStop, 18);
    }
    rows.push_back(line);
  }
  // The output is sized after all rows are built, so a failed pattern lookup leaves it empty.
  out.Reset(width, cw.rows);
  for (int y = 0; y < cw.rows; ++y)
    for (int x = 0; x < width; ++x) out.Set(x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
  return true;
}

}  // namespace qrmaker
