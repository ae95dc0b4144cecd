#include "editor/imaging/Placeable.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"

namespace {

const WORD PLACEABLE_INCH = 1000;
// Offset of the 32-bit word count inside the Windows metafile header.
const DWORD METAHEADER_SIZE_OFFSET = 6;

SHORT ClampToShort(int n) {
  if (n < -32768) return -32768;
  if (n > 32767) return 32767;
  return static_cast<SHORT>(n);
}

DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

BOOL IsPlaceableMetafile(const void* pData, DWORD cbData) {
  if (pData == NULL || cbData < sizeof(DWORD)) return FALSE;
  return ReadDword(static_cast<const BYTE*>(pData)) == PLACEABLE_KEY;
}

WORD PlaceableChecksum(const PLACEABLE_HEADER& header) {
  BYTE bytes[sizeof(PLACEABLE_HEADER)];
  memcpy(bytes, &header, sizeof(bytes));
  WORD wSum = 0;
  for (int i = 0; i < 10; ++i) wSum ^= static_cast<WORD>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return wSum;
}

void MakePlaceableHeader(PLACEABLE_HEADER* pHeader, int nWidth, int nHeight) {
  memset(pHeader, 0, sizeof(*pHeader));
  pHeader->dwKey = PLACEABLE_KEY;
  pHeader->nRight = ClampToShort(nWidth);
  pHeader->nBottom = ClampToShort(nHeight);
  pHeader->wInch = PLACEABLE_INCH;
  pHeader->wChecksum = PlaceableChecksum(*pHeader);
}

DWORD GetPlaceableBitsSize(const void* pData, DWORD cbData) {
  if (!IsPlaceableMetafile(pData, cbData) || cbData < PLACEABLE_BITS_OFFSET + sizeof(METAHEADER)) return 0;
  const BYTE* pBits = static_cast<const BYTE*>(pData) + PLACEABLE_BITS_OFFSET;
  // The word count is checked in 64 bits so that a huge count cannot wrap.
  unsigned long long cbBits = 2ull * ReadDword(pBits + METAHEADER_SIZE_OFFSET);
  if (cbBits < sizeof(METAHEADER) || cbBits > cbData - PLACEABLE_BITS_OFFSET) return 0;
  return static_cast<DWORD>(cbBits);
}

BOOL GetPlaceableBounds(const void* pData, DWORD cbData, RECT* pBounds) {
  SetRectEmpty(pBounds);
  if (!IsPlaceableMetafile(pData, cbData) || cbData < sizeof(PLACEABLE_HEADER)) return FALSE;
  PLACEABLE_HEADER header;
  memcpy(&header, pData, sizeof(header));
  SetRect(pBounds, header.nLeft, header.nTop, header.nRight, header.nBottom);
  return TRUE;
}

HENHMETAFILE PlaceableToEnhMetafile(const void* pData, DWORD cbData) {
  DWORD cbBits = GetPlaceableBitsSize(pData, cbData);
  if (cbBits == 0) return NULL;
  // The box is handed over as the picture's size, so that the enhanced
  // metafile's frame is the box (in 0.01 mm) and playing it into a rectangle
  // fits the whole box there. Without it the frame would depend on the
  // system: the screen's size, or only the extent of what is drawn.
  PLACEABLE_HEADER header;
  memcpy(&header, pData, sizeof(header));
  const long long cxBox = static_cast<long long>(header.nRight) - header.nLeft;
  const long long cyBox = static_cast<long long>(header.nBottom) - header.nTop;
  METAFILEPICT mfp = {};
  const METAFILEPICT* pmfp = NULL;
  if (cxBox > 0 && cyBox > 0 && header.wInch != 0) {
    mfp.mm = MM_ANISOTROPIC;
    mfp.xExt = static_cast<LONG>(cxBox * 2540 / header.wInch);
    mfp.yExt = static_cast<LONG>(cyBox * 2540 / header.wInch);
    if (mfp.xExt > 0 && mfp.yExt > 0) pmfp = &mfp;
  }
  return SetWinMetaFileBits(cbBits, static_cast<const BYTE*>(pData) + PLACEABLE_BITS_OFFSET, NULL, pmfp);
}

BYTE* MakePlaceableMetafile(HMETAFILE hMetafile, int nWidth, int nHeight, DWORD* pcbData) {
  *pcbData = 0;
  if (hMetafile == NULL) return NULL;
  UINT cbBits = GetMetaFileBitsEx(hMetafile, 0, NULL);
  if (cbBits == 0 || cbBits > 0x7FFFFFFFu - PLACEABLE_BITS_OFFSET) return NULL;
  DWORD cbData = PLACEABLE_BITS_OFFSET + cbBits;
  BYTE* pData = DibAlloc(cbData);
  if (pData == NULL) return NULL;
  if (GetMetaFileBitsEx(hMetafile, cbBits, pData + PLACEABLE_BITS_OFFSET) != cbBits) {
    DibFree(pData);
    return NULL;
  }
  PLACEABLE_HEADER header;
  MakePlaceableHeader(&header, nWidth, nHeight);
  memcpy(pData, &header, sizeof(header));
  *pcbData = cbData;
  return pData;
}
