#include "xlat/BitmapPacker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "xlat/DibBitmap.h"
#include "xlat/Pd3File.h"
#include "xlat/RowCompressor.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"
#include "xlat/Xlat.h"

void GetBitmapBox(const XLAT_MODEL& model, LONG width, LONG height, UINT* dots, UINT* rows) {
  const UINT across = model.bitmapAcross, along = model.bitmapRows;
  UINT r = height > 0 ? (UINT)height : 0;
  UINT d = width > 0 ? (UINT)width : 0;
  if (r > across || d < across + 1) {
    r = std::min(r, along);
    d = std::min(d, across);
  } else {
    // A wide and low picture: the box is used the other way round.
    d = std::min(d, along);
  }
  *dots = d;
  *rows = r;
}

int CBitmapPacker::PackBitmapRows(const CDibBitmap& bitmap, CPd3File& file) {
  const DIB_PICTURE& pic = bitmap.Picture();
  UINT dots, rows;
  GetBitmapBox(XlatBuildModel(), pic.width, pic.height, &dots, &rows);
  const UINT rowBytes = PackedRowBytes(dots);
  // The provisional file header and the payload's four words lead the
  // compressed rows in one buffer, so that the payload goes out in one
  // write. The buffer is bounded by the bitmap box and kept from one
  // conversion to the next: a fresh one each time costs the system more
  // (committing, touching and releasing its pages) than the packing.
  static std::vector<BYTE> s_output;
  const size_t lead = PD3_HEADER_SIZE + 8;
  std::unique_ptr<BYTE[]> packedRow;
  try {
    packedRow.reset(new BYTE[rowBytes + 1]());
    if (s_output.size() < lead + (size_t)2 * rows * rowBytes) {
      s_output.clear();
      s_output.resize(lead + (size_t)2 * rows * rowBytes);
    }
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
    return 0;
  }
  BYTE* const output = s_output.data();

  // Packed row r is the r-th row from the top of the rows kept, which are
  // the bottom rows of the picture. The bit layout of a stored row is the
  // packed one, so whole bytes are taken and the bits past the width
  // cleared; the padding byte of a row, if any, stays zero. Each row is
  // compressed as soon as it is packed.
  const BYTE invert = bitmap.Polarity() ? 0x00 : 0xFF;
  const UINT fullBytes = dots / 8, tailBits = dots % 8;
  CRowCompressor compressor;
  BYTE* const dst = packedRow.get();
  DWORD length = 0;
  for (UINT r = 0; r < rows; ++r) {
    const BYTE* src = pic.StoredRow((LONG)(rows - 1 - r));
    if (invert)
      for (UINT i = 0; i < fullBytes; ++i) dst[i] = (BYTE)~src[i];
    else
      memcpy(dst, src, fullBytes);
    if (tailBits) dst[fullBytes] = (BYTE)((src[fullBytes] ^ invert) & (0xFF00 >> tailBits));
    length += compressor.CompressRow(dst, rowBytes, output + lead + length);
  }

  BYTE* head = output;
  memcpy(head, &file.Header(), PD3_HEADER_SIZE);
  const WORD words[4] = {0, (WORD)dots, 0, (WORD)rows};
  for (int i = 0; i < 4; ++i) {
    head[PD3_HEADER_SIZE + 2 * i] = (BYTE)words[i];
    head[PD3_HEADER_SIZE + 2 * i + 1] = (BYTE)(words[i] >> 8);
  }
  file.File().Seek(0);
  file.Write(head, (DWORD)(lead + length));
  return 1;
}

int CBitmapPacker::PackImageObjectBitmap(const CDibBitmap& bitmap, LONG left, LONG top, LONG right, LONG bottom,
                                         CPd3File& file, int /*reserved*/, DWORD offsetFieldPos) {
  const XLAT_MODEL& model = XlatBuildModel();
  const DIB_PICTURE& pic = bitmap.Picture();
  const LONGLONG height = (LONGLONG)top - bottom + 1, width = (LONGLONG)right - left + 1;
  const UINT rows = (UINT)std::max<LONGLONG>(0, std::min<LONGLONG>(height, model.imageDotsPerRow));
  const UINT columns = (UINT)std::max<LONGLONG>(0, std::min<LONGLONG>(width, model.imageMaxColumns));
  const UINT rowBytes = PackedRowBytes(rows);
  std::unique_ptr<BYTE[]> packed, compressed;
  try {
    packed.reset(new BYTE[(size_t)columns * rowBytes + 1]());
    compressed.reset(new BYTE[(size_t)columns * std::max(model.imageBytesPerRow, 2 * rowBytes) + 1]);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
    return 0;
  }

  // Packed row x is picture column x; stored row s (s = 0 is the bottom of
  // the picture) lands s bits before the row's last bit.
  const UINT lastBit = rowBytes * 8 - 1;
  const BYTE polarity = bitmap.Polarity();
  const UINT picColumns = (UINT)std::max<LONG>(0, pic.width);
  const UINT picRows = (UINT)std::max<LONG>(0, pic.height);
  for (UINT x = 0; x < columns && x < picColumns; ++x) {
    BYTE* dst = packed.get() + (size_t)x * rowBytes;
    for (UINT s = 0; s < rows && s < picRows; ++s) {
      const BYTE* src = pic.StoredRow((LONG)s);
      const BYTE bit = (src[x >> 3] >> (7 - (x & 7))) & 1;
      if (bit == polarity) {
        const UINT pos = lastBit - s;
        dst[pos >> 3] |= (BYTE)(0x80 >> (pos & 7));
      }
    }
  }

  CRowCompressor compressor;
  const DWORD length = compressor.CompressRows(packed.get(), rowBytes, columns, compressed.get(), 0);

  const ULONGLONG start = file.File().SeekToEnd();
  if (offsetFieldPos) {
    file.File().Seek((LONGLONG)offsetFieldPos);
    file.WriteDword((DWORD)start);
    file.File().Seek((LONGLONG)start);
  }
  file.Write(compressed.get(), length);
  return 1;
}
