#include "xlat/RowCompressor.h"

#include <cstdint>
#include <cstring>

#include "xlat/XlatModel.h"

namespace {

// Both measurements look at eight bytes per step where the row allows: a
// bitmap payload is some hundred thousand bytes, mostly long runs of white
// and short stretches of mixed dots.
const uint64_t kOnes = 0x0101010101010101ull;
const uint64_t kHighs = 0x8080808080808080ull;

inline uint64_t Load8(const BYTE* p) {
  uint64_t v;
  memcpy(&v, p, sizeof(v));
  return v;
}

// Index of the lowest zero byte of v (v little-endian), 8 when there is none.
// Only the lowest flag of the classic zero-byte test is exact, which is the
// one taken.
inline UINT FirstZeroByte(uint64_t v) {
  const uint64_t flags = (v - kOnes) & ~v & kHighs;
  return flags ? (UINT)(__builtin_ctzll(flags) >> 3) : 8u;
}

inline UINT RunLength(const BYTE* p, const BYTE* end) {
  const size_t left = (size_t)(end - p);
  const UINT limit = left < 129 ? (UINT)left : 129u;
  UINT n = 1;
  const uint64_t pattern = p[0] * kOnes;
  while (n + 8 <= limit) {
    const uint64_t diff = Load8(p + n) ^ pattern;
    if (diff) return n + (UINT)(__builtin_ctzll(diff) >> 3);
    n += 8;
  }
  while (n < limit && p[n] == p[0]) ++n;
  return n;
}

// The literal ends at the first byte i with p[i] == p[i + 1] (that byte
// included), at the end of the row, or after 128 bytes, whichever comes first.
inline UINT LiteralLength(const BYTE* p, const BYTE* end) {
  const size_t left = (size_t)(end - p);
  const UINT limit = left < 128 ? (UINT)left : 128u;
  UINT i = 0;
  // Pairs (i, i + 1) to (i + 7, i + 8) per step, while all of them lie in
  // the row and before the limit.
  while (i + 9 <= left && i + 8 <= limit) {
    const UINT k = FirstZeroByte(Load8(p + i) ^ Load8(p + i + 1));
    if (k < 8) return i + k + 1 < limit ? i + k + 1 : limit;
    i += 8;
  }
  while (i + 1 < limit) {
    if (p[i] == p[i + 1]) return i + 1;
    ++i;
  }
  return limit;
}

}  // namespace

UINT CRowCompressor::CountRun(const BYTE* p, const BYTE* end) { return RunLength(p, end); }

UINT CRowCompressor::CountLiteral(const BYTE* p, const BYTE* end) { return LiteralLength(p, end); }

DWORD CRowCompressor::CompressRow(const BYTE* source, UINT length, BYTE* destination) {
  const BYTE* p = source;
  const BYTE* end = source + length;
  BYTE* out = destination;
  while (p < end) {
    const UINT n = RunLength(p, end);
    if (n >= 2) {
      *out++ = (BYTE)(257 - n);
      *out++ = *p;
      p += n;
    } else {
      const UINT m = LiteralLength(p, end);
      *out++ = (BYTE)(m - 1);
      // Literals are mostly a few bytes: copied here rather than by a
      // call to the runtime's general copy.
      UINT i = 0;
      for (; i + 8 <= m; i += 8) {
        const uint64_t v = Load8(p + i);
        memcpy(out + i, &v, sizeof(v));
      }
      for (; i < m; ++i) out[i] = p[i];
      out += m;
      p += m;
    }
  }
  return (DWORD)(out - destination);
}

DWORD CRowCompressor::CompressRows(const BYTE* source, UINT rowBytes, UINT rowCount, BYTE* destination, int flag) {
  // A family whose image rows are 148 bytes (1184 dots) fills a shorter
  // image row up with one run of zeros.
  const bool pad = flag == 0 && rowBytes < 148 && XlatHasTrait(XlatBuildModel(), XLAT_TRAIT_PAD_IMAGE_ROWS);
  DWORD total = 0;
  for (UINT r = 0; r < rowCount; ++r) {
    total += CompressRow(source + (size_t)r * rowBytes, rowBytes, destination + total);
    if (pad) total += AppendZeroRun(148 - rowBytes, destination + total);
  }
  return total;
}

DWORD CRowCompressor::AppendZeroRun(UINT zeros, BYTE* destination) {
  // The item (1 - zeros, 0): a run of zeros, or for one zero a one-byte
  // literal.
  destination[0] = (BYTE)(1 - zeros);
  destination[1] = 0;
  return 2;
}
