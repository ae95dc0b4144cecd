/*
 * Loads a bitmap resource by hand so that its colour table can be changed before drawing. The
 * header and sizes are checked against the resource's length first, then the table is copied and
 * mapped, and GDI draws the pixels with the changed table.
 */
#include "addins/common/MappedBitmap.h"

#include <cstring>
#include <vector>

HBITMAP LoadMappedModuleBitmap(HMODULE hModule, UINT nId, const DWORD* pSource, const DWORD* pReplace, int nPairs,
                               bool bKeepMonochrome) {
  HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(nId), (LPCSTR)RT_BITMAP);
  if (hRes == NULL) return NULL;
  HGLOBAL hData = ::LoadResource(hModule, hRes);
  const BITMAPINFOHEADER* pHead = hData != NULL ? (const BITMAPINFOHEADER*)::LockResource(hData) : NULL;
  DWORD cbRes = ::SizeofResource(hModule, hRes);
  if (pHead == NULL || cbRes < sizeof(BITMAPINFOHEADER) || pHead->biSize < sizeof(BITMAPINFOHEADER) ||
      pHead->biSize > cbRes)
    return NULL;
  if (bKeepMonochrome && pHead->biPlanes == 1 && pHead->biBitCount == 1)
    return ::LoadBitmapA(hModule, MAKEINTRESOURCEA(nId));
  DWORD nColors = pHead->biClrUsed;
  // A count of 0 means a full table: 16 entries at 4 bits, 256 at 8. Above 8 bits it stays 0, and
  // there is nothing to map.
  if (nColors == 0 && pHead->biBitCount <= 8) nColors = 1u << pHead->biBitCount;
  if (nColors > 256) return NULL;
  size_t cbHead = pHead->biSize + 4 * (size_t)nColors;
  if (cbHead > cbRes) return NULL;
  // The header and table are copied so the mapping never touches the
  // module's own resource.
  std::vector<BYTE> info(cbHead);
  std::memcpy(info.data(), pHead, cbHead);
  DWORD* pTable = (DWORD*)(info.data() + pHead->biSize);
  for (DWORD i = 0; i < nColors; ++i) {
    for (int k = 0; k < nPairs; ++k) {
      // The top byte of an entry is unused, so it is left out of the comparison.
      if (pSource != NULL && pReplace != NULL && (pTable[i] & 0x00FFFFFFu) == (pSource[k] & 0x00FFFFFFu)) {
        pTable[i] = pReplace[k];
        break;
      }
    }
  }
  const BYTE* pBits = (const BYTE*)pHead + cbHead;
  LONG w = pHead->biWidth, h = pHead->biHeight < 0 ? -pHead->biHeight : pHead->biHeight;
  // Rows are padded to 32 bits: 17 pixels at 4 bits are 68 bits, which take 3 units or 12 bytes.
  size_t stride = (((size_t)w * pHead->biBitCount + 31) / 32) * 4;
  if (w <= 0 || h <= 0 || cbHead + stride * (size_t)h > cbRes) return NULL;

  HDC hScreen = ::GetDC(NULL);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, w, h);
  if (hBitmap != NULL) {
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::StretchDIBits(hMem, 0, 0, w, h, 0, 0, w, h, pBits, (const BITMAPINFO*)info.data(), DIB_RGB_COLORS, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
  }
  ::ReleaseDC(NULL, hScreen);
  return hBitmap;
}
