#include "library/data/DibFile.h"

#include <string.h>

DWORD GetDibColorTableSize(const BITMAPINFOHEADER* pHeader) {
  if (pHeader->biClrUsed != 0) return 4 * pHeader->biClrUsed;
  switch (pHeader->biBitCount) {
    case 1:
    case 4:
    case 8:
      return 4u << pHeader->biBitCount;
  }
  // A larger header carries the masks itself.
  if (pHeader->biCompression == BI_BITFIELDS && pHeader->biSize == sizeof(BITMAPINFOHEADER)) return 12;
  return 0;
}

INT32 ComputeDibFileSize(const BITMAPINFOHEADER* pHeader) {
  if (!pHeader) return -1;
  // A top-down DIB stores its height negative; the file is as long as a
  // bottom-up one of the same size.
  const LONGLONG height = pHeader->biHeight < 0 ? -(LONGLONG)pHeader->biHeight : pHeader->biHeight;
  const LONGLONG row = (((LONGLONG)pHeader->biBitCount * pHeader->biWidth + 31) / 32) * 4;
  const DWORD headerSize = pHeader->biSize > sizeof(BITMAPINFOHEADER) ? pHeader->biSize : sizeof(BITMAPINFOHEADER);
  return (INT32)(sizeof(THUMB_FILE_HEADER) + headerSize + GetDibColorTableSize(pHeader) + row * height);
}

void MakeBitmapFileHeader(THUMB_FILE_HEADER* pOut, const BITMAPINFOHEADER* pHeader) {
  memset(pOut, 0, sizeof(*pOut));
  pOut->bfType[0] = 'B';
  pOut->bfType[1] = 'M';
  pOut->bfSize = ComputeDibFileSize(pHeader);
  if (!pHeader) return;
  const DWORD headerSize = pHeader->biSize > sizeof(BITMAPINFOHEADER) ? pHeader->biSize : sizeof(BITMAPINFOHEADER);
  pOut->bfOffBits = sizeof(THUMB_FILE_HEADER) + headerSize + GetDibColorTableSize(pHeader);
}
