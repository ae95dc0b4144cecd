// Conversions between device-dependent bitmaps and DIBs and between formats.
#include <string.h>

#include "editor/imaging/DibUtil.h"

namespace {

// Moves pictures between three forms: bitmap handles, DIBs in global memory, and packed blocks
// that begin with a file header. ChangeDibFormat chooses the route for a global DIB:
// ConvertViaDibSection when both sides are uncompressed and above 8 bits, otherwise DibToBitmap
// followed by DibFromBitmap under one palette. DecompressDib lets GDI draw a picture into a plain
// section, and CompressedDibTo24 builds on it, while Dib16To24 unpacks the bit fields itself.
// Ownership differs: ChangeDibFormat frees its input only on success, DecompressDib in every case,
// and the others leave it to the caller.
DWORD ColorTableBytes(const BITMAPINFOHEADER& bi) {
  if (bi.biBitCount <= 8) return (1u << bi.biBitCount) * sizeof(RGBQUAD);
  if (bi.biCompression == BI_BITFIELDS) return 3 * sizeof(DWORD);
  return 0;
}

// Run-length coding goes only with its own depth, and bit masks only with 16 and 32 bits.
bool FormatAllowed(WORD bits, DWORD compression) {
  switch (bits) {
    case 1:
    case 24:
      return compression == BI_RGB;
    case 4:
      return compression == BI_RGB || compression == BI_RLE4;
    case 8:
      return compression == BI_RGB || compression == BI_RLE8;
    case 16:
    case 32:
      return compression == BI_RGB || compression == BI_BITFIELDS;
    default:
      return false;
  }
}

}  // namespace

// Returns a bitmap in the screen's format that the caller must delete; hDib stays the caller's.
HBITMAP DibToBitmap(HGLOBAL hDib, HPALETTE hPalette) {
  BITMAPINFOHEADER* bi;
  BYTE* bits;
  if (!LockGlobalDib(hDib, &bi, NULL, &bits)) return NULL;
  HDC hdc = GetDC(NULL);
  HPALETTE hOld = NULL;
  // The palette must be selected and realized before the bitmap is created, since GDI matches the
  // colours through the device context.
  if (hPalette != NULL) {
    hOld = SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
  }
  HBITMAP hbm = CreateDIBitmap(hdc, bi, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(bi), DIB_RGB_COLORS);
  if (hOld != NULL) SelectPalette(hdc, hOld, FALSE);
  ReleaseDC(NULL, hdc);
  GlobalUnlock(hDib);
  return hbm;
}

// Returns a movable global block of header, colour table and bits that the caller must free, or
// NULL. With wBits 0 the bitmap keeps its own depth. GetDIBits requires that hBitmap is not
// selected into a device context.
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
  // The block must hold the colour table before the first pass, which writes it: 40 + 1024 bytes
  // for 8 bits, 40 for plain 24 bits.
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
    // Used when the first pass reports no size. Rows are rounded up to 4 bytes: 10 pixels of 24
    // bits are 240 bits, so 32 bytes. Compressed formats get half as much again, because
    // run-length data can outgrow plain rows.
    if (bi.biSizeImage == 0) {
      DWORD cbRow = ((static_cast<DWORD>(bi.biWidth) * bi.biBitCount + 31) / 32) * 4;
      bi.biSizeImage = cbRow * static_cast<DWORD>(bi.biHeight < 0 ? -bi.biHeight : bi.biHeight);
      if (dwCompression != BI_RGB) bi.biSizeImage = bi.biSizeImage * 3 / 2;
      pbi->biSizeImage = bi.biSizeImage;
    }
    cbHead = bi.biSize + ColorTableBytes(bi);
    // The block has to be unlocked to be allowed to move when it grows, so pbi is invalid until it
    // is locked again.
    GlobalUnlock(hDib);
    HGLOBAL hGrown = GlobalReAlloc(hDib, cbHead + bi.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
    // A failed GlobalReAlloc leaves the old block in place; hDib still names it and it is freed
    // below.
    if (hGrown != NULL) {
      hDib = hGrown;
      pbi = static_cast<BITMAPINFOHEADER*>(GlobalLock(hDib));
      ok = GetDIBits(hdc, hBitmap, 0, bm.bmHeight, reinterpret_cast<BYTE*>(pbi) + cbHead,
                     reinterpret_cast<BITMAPINFO*>(pbi), DIB_RGB_COLORS) != 0;
      // Entries past biClrUsed are in the block but not counted by readers.
      if (ok && pbi->biBitCount <= 8) pbi->biClrUsed = 0;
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

// Gives a 1-bit DIB for a monochrome bitmap and a 24-bit one for anything else, as a block with a
// file header to be released with DibFree. *pcbSize is written only on success.
BYTE* BitmapToDib(HBITMAP hBitmap, DWORD* pcbSize) {
  BITMAP bm;
  if (hBitmap == NULL || GetObjectA(hBitmap, sizeof(bm), &bm) == 0) return NULL;
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return NULL;
  bool mono = bm.bmPlanes == 1 && bm.bmBitsPixel == 1;
  BITMAPINFOHEADER bi = {};
  bi.biSize = sizeof(bi);
  bi.biWidth = bm.bmWidth;
  bi.biHeight = bm.bmHeight;
  bi.biPlanes = 1;
  bi.biBitCount = mono ? 1 : 24;
  bi.biSizeImage = GetImageBytes(&bi);
  SIZE dim = {};
  if (GetBitmapDimensionEx(hBitmap, &dim) && dim.cx > 0 && dim.cy > 0) {
    // Bitmap dimensions are in tenths of a millimetre, 10000 to the metre. A bitmap 300 pixels
    // wide with a dimension of 254 gets 11811 pixels per metre.
    bi.biXPelsPerMeter = MulDiv(bm.bmWidth, 10000, dim.cx);
    bi.biYPelsPerMeter = MulDiv(bm.bmHeight, 10000, dim.cy);
  }
  BITMAPFILEHEADER bf = MakeFileHeader(&bi);
  BYTE* p = DibAlloc(bf.bfSize);
  if (p == NULL) return NULL;
  memcpy(p, &bf, sizeof(bf));
  memcpy(p + sizeof(bf), &bi, sizeof(bi));
  HDC hScreen = GetDC(NULL);
  HDC hdc = CreateCompatibleDC(hScreen);
  int lines = GetDIBits(hdc, hBitmap, 0, bm.bmHeight, p + bf.bfOffBits, reinterpret_cast<BITMAPINFO*>(p + sizeof(bf)),
                        DIB_RGB_COLORS);
  DeleteDC(hdc);
  ReleaseDC(NULL, hScreen);
  // GetDIBits may rewrite the header; keep the layout this block was sized for.
  BITMAPINFOHEADER* pbi = GetInfoHeader(p);
  pbi->biClrUsed = 0;
  pbi->biCompression = BI_RGB;
  pbi->biSizeImage = bi.biSizeImage;
  pbi->biXPelsPerMeter = bi.biXPelsPerMeter;
  pbi->biYPelsPerMeter = bi.biYPelsPerMeter;
  // A partial read counts as a failure, so no half-filled picture is handed out.
  if (lines != bm.bmHeight || !CheckPackedDib(p, bf.bfSize)) {
    DibFree(p);
    return NULL;
  }
  if (pcbSize != NULL) *pcbSize = bf.bfSize;
  return p;
}

// Gives 0, 0 for a null handle, for a failed call and for a bitmap whose dimensions were never
// set.
SIZE GetBitmapDimension(HBITMAP hBitmap) {
  SIZE dim = {0, 0};
  if (hBitmap == NULL || !GetBitmapDimensionEx(hBitmap, &dim)) dim.cx = dim.cy = 0;
  return dim;
}

// Draws the source section onto a section of the new depth, so GDI does the pixel conversion. The
// result is a new global block, and hDib is neither changed nor freed.
HGLOBAL ConvertViaDibSection(HGLOBAL hDib, DWORD dwCompression, WORD wBits) {
  // What passes is plain 16, 24 or 32 bits. Such a header has no colour table or masks behind it,
  // which is why a bare BITMAPINFOHEADER is enough for the target.
  if (dwCompression != BI_RGB || wBits < 16 || !FormatAllowed(wBits, dwCompression)) return NULL;
  BITMAPINFOHEADER* bi;
  BYTE* bits;
  if (!LockGlobalDib(hDib, &bi, NULL, &bits)) return NULL;
  HGLOBAL hOut = NULL;
  // The size test must come first: a core header is only 12 bytes long and has no compression
  // field to read.
  if (bi->biSize >= sizeof(BITMAPINFOHEADER) && bi->biBitCount >= 16 &&
      (bi->biCompression == BI_RGB || bi->biCompression == BI_BITFIELDS)) {
    HDC hdc = GetDC(NULL);
    void* pSrcBits = NULL;
    void* pDstBits = NULL;
    HBITMAP hSrc = CreateDIBSection(hdc, reinterpret_cast<BITMAPINFO*>(bi), DIB_RGB_COLORS, &pSrcBits, NULL, 0);
    BITMAPINFOHEADER out = {};
    out.biSize = sizeof(out);
    out.biWidth = bi->biWidth;
    out.biHeight = bi->biHeight;
    out.biPlanes = 1;
    out.biBitCount = wBits;
    out.biSizeImage = GetImageBytes(&out);
    HBITMAP hDst = CreateDIBSection(hdc, reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS, &pDstBits, NULL, 0);
    if (hSrc != NULL && hDst != NULL) {
      memcpy(pSrcBits, bits, GetImageBytes(bi));
      HDC hSrcDC = CreateCompatibleDC(hdc);
      HDC hDstDC = CreateCompatibleDC(hdc);
      HGDIOBJ o1 = SelectObject(hSrcDC, hSrc);
      HGDIOBJ o2 = SelectObject(hDstDC, hDst);
      BOOL ok = BitBlt(hDstDC, 0, 0, out.biWidth, out.biHeight, hSrcDC, 0, 0, SRCCOPY);
      // GDI may still hold the drawing in its batch; without the flush pDstBits could be read
      // before the copy has reached it.
      GdiFlush();
      // A bitmap still selected into a device context cannot be deleted, so the old objects go
      // back first.
      SelectObject(hSrcDC, o1);
      SelectObject(hDstDC, o2);
      DeleteDC(hSrcDC);
      DeleteDC(hDstDC);
      if (ok) hOut = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(out) + out.biSizeImage);
      if (hOut != NULL) {
        BYTE* p = static_cast<BYTE*>(GlobalLock(hOut));
        memcpy(p, &out, sizeof(out));
        memcpy(p + sizeof(out), pDstBits, out.biSizeImage);
        GlobalUnlock(hOut);
      }
    }
    if (hSrc != NULL) DeleteObject(hSrc);
    if (hDst != NULL) DeleteObject(hDst);
    ReleaseDC(NULL, hdc);
  }
  GlobalUnlock(hDib);
  return hOut;
}

// On success hDib is freed and the new handle replaces it; on NULL hDib is still valid and the
// caller's.
HGLOBAL ChangeDibFormat(HGLOBAL hDib, WORD wBits, DWORD dwCompression) {
  BITMAPINFOHEADER* bi;
  if (!LockGlobalDib(hDib, &bi, NULL, NULL)) return NULL;
  // The older core header keeps its bit count at another offset and knows no compression.
  bool core = bi->biSize == sizeof(BITMAPCOREHEADER);
  WORD srcBits = core ? reinterpret_cast<BITMAPCOREHEADER*>(bi)->bcBitCount : bi->biBitCount;
  DWORD srcCompression = core ? BI_RGB : bi->biCompression;
  // Released here because the conversions below lock the block themselves, and it must not be
  // locked when it is freed.
  GlobalUnlock(hDib);
  if (wBits == 0) {
    wBits = srcBits;
    // When the depth is kept, a run-length request counts only if it fits that depth. Asking for
    // BI_RLE4 on an 8-bit picture gives BI_RGB.
    if (!((dwCompression == BI_RLE4 && wBits == 4) || (dwCompression == BI_RLE8 && wBits == 8))) dwCompression = BI_RGB;
  }
  if (!FormatAllowed(wBits, dwCompression)) return NULL;
  HGLOBAL hOut = NULL;
  if (srcBits > 8 && wBits > 8 && srcCompression == BI_RGB && dwCompression == BI_RGB) {
    hOut = ConvertViaDibSection(hDib, dwCompression, wBits);
  } else {
    // This route passes through a bitmap in the screen's format, so the display's depth limits the
    // colours. The same palette serves both steps and is deleted only after the second.
    HPALETTE hPal = CreateDibPalette(hDib);
    HBITMAP hbm = DibToBitmap(hDib, hPal);
    if (hbm != NULL) {
      hOut = DibFromBitmap(hbm, dwCompression, wBits, hPal);
      DeleteObject(hbm);
    }
    if (hPal != NULL) DeleteObject(hPal);
  }
  if (hOut != NULL) GlobalFree(hDib);
  return hOut;
}

// Takes over pDib and frees it on success and failure alike, so callers must not use it again. The
// result is a new uncompressed block with a file header, or NULL.
BYTE* DecompressDib(BYTE* pDib) {
  if (!CheckPackedDib(pDib, DibBlockSize(pDib))) {
    DibFree(pDib);
    return NULL;
  }
  const BITMAPINFOHEADER* bi = GetInfoHeader(pDib);
  // The runs are drawn into a DIB section of the same bit count and colour
  // table, so every pixel keeps its colour-table index.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD table[256];
  } plain = {};
  plain.h = *bi;
  plain.h.biCompression = BI_RGB;
  plain.h.biSizeImage = GetImageBytes(bi);
  const DWORD cbTable = GetPaletteSize(bi);
  memcpy(plain.table, GetColorTable(pDib), cbTable);
  BYTE* out = NULL;
  void* pBits = NULL;
  HDC hScreen = GetDC(NULL);
  HDC hdc = CreateCompatibleDC(hScreen);
  HBITMAP hSection = CreateDIBSection(hScreen, reinterpret_cast<BITMAPINFO*>(&plain), DIB_RGB_COLORS, &pBits, NULL, 0);
  if (hdc != NULL && hSection != NULL) {
    HGDIOBJ old = SelectObject(hdc, hSection);
    int lines = SetDIBitsToDevice(hdc, 0, 0, bi->biWidth, bi->biHeight, 0, 0, 0, bi->biHeight, GetBits(pDib),
                                  reinterpret_cast<const BITMAPINFO*>(bi), DIB_RGB_COLORS);
    GdiFlush();
    SelectObject(hdc, old);
    BITMAPFILEHEADER bf = MakeFileHeader(&plain.h);
    if (lines > 0) out = DibAlloc(bf.bfSize);
    if (out != NULL) {
      memcpy(out, &bf, sizeof(bf));
      memcpy(out + sizeof(bf), &plain.h, sizeof(plain.h));
      // The plain picture's own table: a bit-field source's 12 mask bytes are
      // no colours and would not fit a small picture's block.
      memcpy(out + sizeof(bf) + sizeof(plain.h), plain.table, GetPaletteSize(&plain.h));
      // pBits belongs to the section, so it has to be copied out before the section is deleted.
      memcpy(out + bf.bfOffBits, pBits, plain.h.biSizeImage);
    }
  }
  if (hSection != NULL) DeleteObject(hSection);
  if (hdc != NULL) DeleteDC(hdc);
  ReleaseDC(NULL, hScreen);
  // bi points into pDib and is used by the drawing above, so the block can be freed only now.
  DibFree(pDib);
  return out;
}

// Leaves pDib to the caller and returns a new 24-bit block, or NULL if the input is not a valid
// 16-bit DIB.
BYTE* Dib16To24(const BYTE* pDib) {
  if (!CheckPackedDib(pDib, DibBlockSize(pDib)) || GetInfoHeader(const_cast<BYTE*>(pDib))->biBitCount != 16)
    return NULL;
  BYTE* p = NewDib24(pDib, NULL);
  if (p == NULL) return NULL;
  const BITMAPINFOHEADER* bi = GetInfoHeader(const_cast<BYTE*>(pDib));
  // Without masks of its own a 16-bit DIB has 5 bits per colour. Stored masks follow the 14-byte
  // file header and the 40-byte info header, hence offset 54.
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bi->biCompression == BI_BITFIELDS) memcpy(masks, pDib + 54, sizeof(masks));
  const BYTE* bits = GetBits(const_cast<BYTE*>(pDib));
  DWORD rowBytes = GetRowBytes(bi);
  for (int y = 0; y < bi->biHeight; ++y) {
    const BYTE* src = bits + static_cast<size_t>(y) * rowBytes;
    BYTE* dst = GetRow24(p, y);
    for (int x = 0; x < bi->biWidth; ++x) {
      DWORD px = src[2 * x] | (src[2 * x + 1] << 8);
      for (int c = 0; c < 3; ++c) {
        // Masks are ordered red, green, blue but pixels blue, green, red, so the index runs
        // backwards.
        DWORD m = masks[2 - c];
        int low = LowestSetBit(m), width = HighestSetBit(m) - low + 1;
        DWORD v = (px & m) >> low;
        // Fields of 8 bits or more keep their top 8 bits. Narrower ones are scaled with rounding
        // so that a full field gives 255: in 5 bits, 31 becomes 255 and 16 becomes (4080 + 15) /
        // 31 = 132.
        dst[3 * x + c] = static_cast<BYTE>(width >= 8 ? v >> (width - 8)
                                                      : (v * 255 + ((1u << width) - 1) / 2) / ((1u << width) - 1));
      }
    }
  }
  return p;
}

// Accepts only run-length pictures and returns NULL for others.
BYTE* CompressedDibTo24(const BYTE* pDib) {
  if (!CheckPackedDib(pDib, DibBlockSize(pDib))) return NULL;
  DWORD c = GetInfoHeader(const_cast<BYTE*>(pDib))->biCompression;
  if (c != BI_RLE4 && c != BI_RLE8) return NULL;
  // DecompressDib frees what it is given, so it gets a copy and pDib stays the caller's.
  BYTE* copy = CopyPackedDib(pDib);
  BYTE* plain = DecompressDib(copy);
  if (plain == NULL) return NULL;
  BYTE* out = ToDib24(plain);
  DibFree(plain);
  return out;
}
