// Placeable Windows metafiles: the ".wmf" file form that pictures keep, a
// 22-byte header giving the picture's box and scale followed by the Windows
// metafile bits.
#pragma once

#include <windows.h>

const DWORD PLACEABLE_KEY = 0x9AC6CDD7;

#pragma pack(push, 2)
// The header exactly as stored, little-endian.
struct PLACEABLE_HEADER {
  DWORD dwKey;   // PLACEABLE_KEY
  WORD wHandle;  // metafile handle, 0
  SHORT nLeft;   // bounding box in metafile units
  SHORT nTop;
  SHORT nRight;
  SHORT nBottom;
  WORD wInch;        // metafile units per inch
  DWORD dwReserved;  // 0
  WORD wChecksum;    // exclusive or of the ten words before it
};
#pragma pack(pop)
static_assert(sizeof(PLACEABLE_HEADER) == 22, "placeable header is 22 bytes");

// Offset of the Windows metafile's header in a placeable block.
const DWORD PLACEABLE_BITS_OFFSET = sizeof(PLACEABLE_HEADER);

// TRUE when the block holds at least 4 bytes and begins with PLACEABLE_KEY.
BOOL IsPlaceableMetafile(const void* pData, DWORD cbData);

// Exclusive or of the ten 16-bit words before the checksum.
WORD PlaceableChecksum(const PLACEABLE_HEADER& header);

// Key, handle 0, box (0, 0, width, height), 1000 units per inch, reserved 0
// and the checksum. Width and height are limited to the 16-bit box
// (-32768..32767) rather than wrapped.
void MakePlaceableHeader(PLACEABLE_HEADER* pHeader, int nWidth, int nHeight);

// Number of bytes of the Windows metafile bits of a placeable block (twice
// the word count of the metafile header at byte 28 of the block), or 0 when
// the block is no placeable metafile or the bits it claims run past cbData.
DWORD GetPlaceableBitsSize(const void* pData, DWORD cbData);

// The box of the header, each 16-bit value sign-extended. FALSE, and an empty
// rectangle, when the block is too short or has no key.
BOOL GetPlaceableBounds(const void* pData, DWORD cbData, RECT* pBounds);

// Enhanced metafile made from the Windows metafile bits at byte 22 (no
// reference context, no description), its frame the header's box in 0.01 mm
// (the system's own frame when the box is empty); the caller deletes it. NULL
// when the block is no placeable metafile or its metafile header lies about
// its size.
HENHMETAFILE PlaceableToEnhMetafile(const void* pData, DWORD cbData);

// A placeable block (header for width x height, then the metafile's bits) in
// a zero-filled block from DibAlloc that the caller frees with DibFree, like
// every picture block; its size goes to *pcbData. NULL when the metafile has
// no bits or memory runs out.
BYTE* MakePlaceableMetafile(HMETAFILE hMetafile, int nWidth, int nHeight, DWORD* pcbData);
