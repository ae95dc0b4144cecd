#include "editor/imaging/DibUtil.h"

#include <string.h>

namespace {

DWORD ColorTableBytes(const BITMAPINFOHEADER& bi) {
  if (bi.biBitCount <= 8) return (1u << bi.biBitCount) * sizeof(RGBQUAD);
  if (bi.biCompression == BI_BITFIELDS) return 3 * sizeof(DWORD);
  return 0;
}

}  // namespace

HGLOBAL DibFromBitmap(HBITMAP hBitmap, DWORD dwCompression, WORD wBits, HPALETTE hPalette) {
  BITMAP bm;
  if (hBitmap == NULL || GetObjectA(hBitmap, sizeof(bm), &bm) == 0) return NULL;
  if (hPalette == NULL) hPalette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  WORD wBitCount = wBits != 0 ? wBits : static_cast<WORD>(bm.bmBitsPixel * bm.bmPlanes);

  BITMAPINFOHEADER bi;
  memset(&bi, 0, sizeof(bi));
  bi.biSize = sizeof(bi);
  bi.biWidth = bm.bmWidth;
  bi.biHeight = bm.bmHeight;
  bi.biPlanes = 1;
  bi.biBitCount = wBitCount;
  bi.biCompression = dwCompression;
  DWORD cbHead = sizeof(bi) + ColorTableBytes(bi);

  HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbHead);
  if (hDib == NULL) return NULL;
  HDC hdc = GetDC(NULL);
  HPALETTE hOldPal = SelectPalette(hdc, hPalette, FALSE);
  RealizePalette(hdc);

  bool ok = false;
  BITMAPINFOHEADER* pbi = static_cast<BITMAPINFOHEADER*>(GlobalLock(hDib));
  *pbi = bi;
  // The first pass fills the header and the colour table only.
  if (GetDIBits(hdc, hBitmap, 0, bm.bmHeight, NULL, reinterpret_cast<BITMAPINFO*>(pbi), DIB_RGB_COLORS)) {
    bi = *pbi;
    if (bi.biSizeImage == 0) {
      DWORD cbRow = ((static_cast<DWORD>(bi.biWidth) * bi.biBitCount + 31) / 32) * 4;
      bi.biSizeImage = cbRow * static_cast<DWORD>(bi.biHeight < 0 ? -bi.biHeight : bi.biHeight);
      if (dwCompression != BI_RGB) bi.biSizeImage = bi.biSizeImage * 3 / 2;
      pbi->biSizeImage = bi.biSizeImage;
    }
    cbHead = bi.biSize + ColorTableBytes(bi);
    GlobalUnlock(hDib);
    HGLOBAL hGrown = GlobalReAlloc(hDib, cbHead + bi.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (hGrown != NULL) {
      hDib = hGrown;
      pbi = static_cast<BITMAPINFOHEADER*>(GlobalLock(hDib));
      ok = GetDIBits(hdc, hBitmap, 0, bm.bmHeight, reinterpret_cast<BYTE*>(pbi) + cbHead,
                     reinterpret_cast<BITMAPINFO*>(pbi), DIB_RGB_COLORS) != 0;
      GlobalUnlock(hDib);
    }
  } else {
    GlobalUnlock(hDib);
  }

  SelectPalette(hdc, hOldPal, FALSE);
  ReleaseDC(NULL, hdc);
  if (!ok) {
    GlobalFree(hDib);
    return NULL;
  }
  return hDib;
}
