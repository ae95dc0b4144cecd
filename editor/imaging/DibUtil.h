// Device-independent bitmaps in global memory.
#pragma once

#include <windows.h>

// Packed DIB (info header, colour table, bits) in global memory read from a
// device-dependent bitmap with the given compression and bit count (0: the
// bitmap's own bits per pixel times planes), through the palette (null: the
// default palette). Null on failure; the caller frees the block.
HGLOBAL DibFromBitmap(HBITMAP hBitmap, DWORD dwCompression, WORD wBits, HPALETTE hPalette);
