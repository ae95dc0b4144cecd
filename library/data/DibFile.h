// Bitmap files made from device-independent bitmaps (a thumbnail the editor
// draws, a picture pasted or dropped into the library).
#pragma once

#include "platform/framework/include/framework.h"

// The bitmap file header of a thumbnail made from a device-independent
// bitmap: 14 bytes, little-endian.
#pragma pack(push, 1)
struct THUMB_FILE_HEADER {
  char bfType[2];  // "BM"
  INT32 bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(THUMB_FILE_HEADER) == 14, "a bitmap file header is 14 bytes");

// Bytes of the colour table that follows a DIB's header: the used colours,
// else the full table of a 1-, 4- or 8-bit DIB, else the three masks of a
// bit-field DIB with a plain 40-byte header.
DWORD GetDibColorTableSize(const BITMAPINFOHEADER* pHeader);
// The size of the bitmap file a DIB makes: file header, DIB header, colour
// table and rows padded to 32 bits; -1 without a header.
INT32 ComputeDibFileSize(const BITMAPINFOHEADER* pHeader);
void MakeBitmapFileHeader(THUMB_FILE_HEADER* pOut, const BITMAPINFOHEADER* pHeader);
