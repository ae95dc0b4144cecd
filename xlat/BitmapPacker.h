// Packs a one-bit picture into print rows (one bit per dot, 1 = dot, rows
// padded to 16 bits) and writes them compressed into a printer-data file.
#pragma once

#include <windows.h>

class CDibBitmap;
class CPd3File;
struct XLAT_MODEL;

// Size of the raster PackBitmapRows keeps of a picture W dots wide and H rows high.
void GetBitmapBox(const XLAT_MODEL& model, LONG width, LONG height, UINT* dots, UINT* rows);

inline UINT PackedRowBytes(UINT dots) { return ((dots + 15) / 16) * 2; }

class CBitmapPacker {
 public:
  virtual ~CBitmapPacker() = default;

  // The whole payload of a bitmap conversion, after the provisional header:
  // words 0, dots per row, 0, rows, then the compressed rows. Returns 1, or
  // 0 with the last error 4 when the buffers cannot be allocated. File
  // errors raise CXlatFileException.
  int PackBitmapRows(const CDibBitmap& bitmap, CPd3File& file);

  // The data of one image object of a template, turned a quarter turn so
  // that each packed row is one picture column read top to bottom,
  // right-aligned in the row. The rectangle fixes the size only; pixels
  // beyond the picture are blank. The compressed rows are appended at the
  // end of the file; when offsetFieldPos is not 0, the absolute file offset
  // where they start is written there as a 32-bit value first. Returns 1,
  // or 0 with the last error 4.
  int PackImageObjectBitmap(const CDibBitmap& bitmap, LONG left, LONG top, LONG right, LONG bottom, CPd3File& file,
                            int reserved, DWORD offsetFieldPos);
};
