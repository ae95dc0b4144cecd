// Run-length compression of packed print rows. Each row is compressed on its
// own into items of a header byte h and data:
//   h 0x00-0x7F: h + 1 literal bytes follow;
//   h 0x80-0xFF: one byte follows, repeated 257 - h times (0x80 is 129 times).
// The printer decodes exactly this, so it is not PackBits: 0x80 is a run.
#pragma once

#include <windows.h>

class CRowCompressor {
 public:
  virtual ~CRowCompressor() = default;

  // Compresses rowCount rows of rowBytes bytes each, back to back; returns
  // the total compressed length. The destination must hold twice the source.
  DWORD CompressRows(const BYTE* source, UINT rowBytes, UINT rowCount, BYTE* destination, int flag);
  // Appends the item (1 - zeros, 0) for 1 to 129 zeros; returns its length, 2.
  static DWORD AppendZeroRun(UINT zeros, BYTE* destination);
  // Compresses one row; returns its compressed length (at most 2 * length).
  DWORD CompressRow(const BYTE* source, UINT length, BYTE* destination);

  // Bytes equal to the first one, 1 to 129.
  static UINT CountRun(const BYTE* p, const BYTE* end);
  // Length of a literal starting at p, 1 to 128: it ends with (and includes)
  // the first byte of a following pair of equal bytes.
  static UINT CountLiteral(const BYTE* p, const BYTE* end);
};
