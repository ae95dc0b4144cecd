/*
 * Loads bitmap resources and swaps chosen colour-table entries before the pixels are drawn into a
 * screen-compatible bitmap. The system-colour variant only supplies four colour pairs to the
 * general routine. Callers own the returned bitmap and get NULL on failure.
 */
#include "editor/ui/BitmapUtil.h"

#include <string.h>

#include <vector>

// pFrom and pTo hold nCount pairs in colour-table order, 0x00RRGGBB, not in COLORREF order. Pixels
// that store their colour directly are not changed.
HBITMAP LoadMappedBitmap(UINT nID, const COLORREF* pFrom, const COLORREF* pTo, int nCount) {
  HINSTANCE hInst = AfxGetResourceHandle();
  HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), (LPCSTR)RT_BITMAP);
  if (!hRes) return NULL;
  DWORD cbRes = ::SizeofResource(hInst, hRes);
  HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
  const BYTE* pRes = hGlobal ? (const BYTE*)::LockResource(hGlobal) : NULL;
  if (!pRes || cbRes < sizeof(BITMAPINFOHEADER)) return NULL;
  BITMAPINFOHEADER bih;
  memcpy(&bih, pRes, sizeof(bih));
  if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biSize > cbRes) return NULL;
  // Colour pairs are not applied to 1-bit images.
  if (bih.biPlanes == 1 && bih.biBitCount == 1)
    return (HBITMAP)::LoadImageA(hInst, MAKEINTRESOURCEA(nID), IMAGE_BITMAP, 0, 0, 0);

  DWORD nColors = bih.biClrUsed;
  // A zero count means a full table at 8 bits or fewer: 4 bits per pixel gives 16 entries, or 64
  // bytes.
  if (nColors == 0 && bih.biBitCount <= 8) nColors = 1u << bih.biBitCount;
  if (nColors > 256) return NULL;
  DWORD cbTable = nColors * sizeof(RGBQUAD);
  if (bih.biCompression == BI_BITFIELDS) cbTable += 3 * sizeof(DWORD);
  DWORD cbHeader = bih.biSize + cbTable;
  if (cbHeader > cbRes) return NULL;

  // Copy header and colour table so the resource itself stays untouched.
  std::vector<BYTE> info(cbHeader);
  memcpy(info.data(), pRes, cbHeader);
  DWORD* pTable = (DWORD*)(info.data() + bih.biSize);
  for (DWORD i = 0; i < nColors; i++) {
    for (int j = 0; j < nCount; j++) {
      if (pTable[i] == (DWORD)pFrom[j]) {
        pTable[i] = (DWORD)pTo[j];
        // The first matching pair wins and the entry is left alone after that, so a replaced
        // colour is not replaced again by a later pair.
        break;
      }
    }
  }
  const BYTE* pBits = pRes + cbHeader;
  LONG cx = bih.biWidth, cy = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
  // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, which makes 12 bytes.
  DWORD cbStride = ((DWORD)cx * bih.biBitCount + 31) / 32 * 4;
  // Only uncompressed data has a size that follows from the dimensions.
  if (bih.biCompression == BI_RGB && (unsigned long long)cbStride * cy > cbRes - cbHeader) return NULL;

  HDC hScreen = ::GetDC(NULL);
  HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, cx, cy);
  if (hBmp) {
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::StretchDIBits(hMem, 0, 0, cx, cy, 0, 0, cx, cy, pBits, (BITMAPINFO*)info.data(), DIB_RGB_COLORS, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
  }
  ::ReleaseDC(NULL, hScreen);
  return hBmp;
}

// A COLORREF (0x00BBGGRR) in colour-table order (0x00RRGGBB).
static COLORREF ToTableOrder(COLORREF cr) { return RGB(GetBValue(cr), GetGValue(cr), GetRValue(cr)); }

HBITMAP LoadSysColorBitmap(UINT nID) {
  // These are greys with equal red, green and blue, so they read the same in either byte order;
  // only the system colours need converting.
  const COLORREF from[4] = {RGB(0, 0, 0), RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0xFF, 0xFF, 0xFF)};
  const COLORREF to[4] = {ToTableOrder(::GetSysColor(COLOR_BTNTEXT)), ToTableOrder(::GetSysColor(COLOR_BTNSHADOW)),
                          ToTableOrder(::GetSysColor(COLOR_BTNFACE)), ToTableOrder(::GetSysColor(COLOR_BTNHIGHLIGHT))};
  return LoadMappedBitmap(nID, from, to, 4);
}
