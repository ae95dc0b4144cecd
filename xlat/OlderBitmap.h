// Bitmaps of the older families: scaled copies of one picture for the
// print heights the printer may meet (5530, 3430, 4C30), or one copy
// (4930), each as a raster of columns across the print head.
#pragma once

#include <windows.h>

#include "xlat/DibBitmap.h"

class CPd3File;
struct XLAT_OLDER;

// Size of the copy ScaleToBox makes of a W x H picture for the box W0 x H0
// (0 is a free side). False when the family makes none (both sides 0).
bool ScaledCopySize(int encoding, LONG W, LONG H, UINT W0, UINT H0, LONG* width, LONG* height);

// The picture stretched to width x height by the system's stretch blit
// (source copy); the bits keep the picture's polarity.
bool StretchPicture(const DIB_PICTURE& source, LONG width, LONG height, DIB_PICTURE& copy);

// The older families' column compressor: the column (length L) compressed
// with the reference's items; in mode 0 a zero run fills it up to S bytes.
// A result longer than the limit (L in mode 1, S in mode 0) is replaced by
// one literal block of limit + 1 bytes. Returns the bytes written.
DWORD CompressColumn(const BYTE* column, UINT L, UINT S, int mode, BYTE* destination);

// The columns of the picture (at most maxWidth columns of maxHeight dots,
// from the bottom row up), packed, compressed in mode 1 and written.
// Returns 1, or 0 with the last error 4.
int WriteColumnRaster(const DIB_PICTURE& picture, BYTE polarity, UINT maxWidth, UINT maxHeight, CPd3File& file);

// CnvBmpToPd3 of an older family.
int OlderBmpToPd3(const XLAT_OLDER& older, LPCSTR source, LPCSTR output);
