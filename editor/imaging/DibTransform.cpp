// Turning DIBs by quarter turns.
#include <string.h>

#include <utility>

#include "editor/imaging/DibUtil.h"

namespace {

// Reads and writes pixel (x, y) counted from the top of the picture.
struct PixelRows {
  BYTE* bits;
  DWORD rowBytes;
  int height;
  WORD bitCount;

  // Rows are stored bottom-up, so y = 0 in a picture of height 10 is stored row 9.
  BYTE* Row(int y) const { return bits + static_cast<size_t>(height - 1 - y) * rowBytes; }
  DWORD Get(int x, int y) const {
    const BYTE* r = Row(y);
    switch (bitCount) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted down by 5.
        return (r[x >> 3] >> (7 - (x & 7))) & 1;
      case 4:
        return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
      case 8:
        return r[x];
      default: {
        DWORD v = 0;
        // Copying bytes works at addresses that are not DWORD-aligned, and leaves the top byte of
        // v zero for 24-bit pixels.
        memcpy(&v, r + static_cast<size_t>(x) * (bitCount / 8), bitCount / 8);
        return v;
      }
    }
  }
  // The target block is zeroed, so set bits are only ever or-ed in.
  void Put(int x, int y, DWORD v) const {
    // For 1 and 4 bits, v must fit the pixel and each pixel may be written just once, since or-ing
    // cannot clear bits set earlier.
    BYTE* r = Row(y);
    switch (bitCount) {
      case 1:
        r[x >> 3] |= static_cast<BYTE>(v << (7 - (x & 7)));
        break;
      case 4:
        r[x >> 1] |= static_cast<BYTE>((x & 1) ? v : v << 4);
        break;
      case 8:
        r[x] = static_cast<BYTE>(v);
        break;
      default:
        memcpy(r + static_cast<size_t>(x) * (bitCount / 8), &v, bitCount / 8);
    }
  }
};

}  // namespace

// Takes over pDib, which must be a block from DibAlloc; the caller must not use it after the call,
// whatever the result. The turned picture comes back in a new block, or NULL on failure.
BYTE* RotateDib(BYTE* pDib, int nNewAngle, int nOldAngle) {
  if (!CheckPackedDib(pDib, DibBlockSize(pDib))) {
    DibFree(pDib);
    return NULL;
  }
  // Whole quarter turns, clockwise. From 90 to 0 gives -1, which becomes 3. A difference of 0 or
  // 360 is no turn and ends in NULL, so RotateBitmap handles a zero turn before calling.
  int steps = (nNewAngle - nOldAngle) / 90;
  if (steps < 0) steps += 4;
  if (steps < 1 || steps > 3) {
    DibFree(pDib);
    return NULL;
  }
  // Run-length data has no fixed place for a pixel, so it must be expanded before PixelRows can
  // address it.
  if (GetInfoHeader(pDib)->biCompression == BI_RLE4 || GetInfoHeader(pDib)->biCompression == BI_RLE8) {
    pDib = DecompressDib(pDib);
    if (pDib == NULL) return NULL;
  }
  const BITMAPINFOHEADER src = *GetInfoHeader(pDib);
  BITMAPINFOHEADER dst = src;
  if (steps != 2) {
    dst.biWidth = src.biHeight;
    dst.biHeight = src.biWidth;
    dst.biXPelsPerMeter = src.biYPelsPerMeter;
    dst.biYPelsPerMeter = src.biXPelsPerMeter;
  }
  // The size must be recomputed because row padding changes with the width. A 1-bit picture of 33
  // by 10 takes 10 rows of 8 bytes, 80 in all; turned to 10 by 33 it takes 33 rows of 4, 132 in
  // all.
  dst.biSizeImage = GetImageBytes(&dst);
  DWORD offBits = reinterpret_cast<BITMAPFILEHEADER*>(pDib)->bfOffBits;
  size_t cbOut = static_cast<size_t>(offBits) + dst.biSizeImage;
  BYTE* out = DibAlloc(cbOut);
  if (out == NULL) {
    DibFree(pDib);
    return NULL;
  }
  // File header, colour table (and masks) stay; the info header is the new one.
  memcpy(out, pDib, offBits);
  // Must follow the copy above, which brings in the old info header with the unturned width and
  // height.
  memcpy(out + sizeof(BITMAPFILEHEADER), &dst, sizeof(dst));
  reinterpret_cast<BITMAPFILEHEADER*>(out)->bfSize = static_cast<DWORD>(cbOut);
  PixelRows from = {GetBits(pDib), GetRowBytes(&src), src.biHeight, src.biBitCount};
  PixelRows to = {out + offBits, GetRowBytes(&dst), dst.biHeight, dst.biBitCount};
  const int w = src.biWidth, h = src.biHeight;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      DWORD v = from.Get(x, y);
      // With w = 3 and h = 2, pixel (0, 0) lands at (1, 0) after one step, at (2, 1) after two and
      // at (0, 2) after three. For one and three steps the target is 2 wide and 3 high.
      if (steps == 1)
        to.Put(h - 1 - y, x, v);  // clockwise: top-left goes to top-right
      else if (steps == 2)
        to.Put(w - 1 - x, h - 1 - y, v);
      else
        to.Put(y, w - 1 - x, v);
    }
  }
  DibFree(pDib);
  return out;
}

// Goes through a packed DIB and back. On success the old bitmap is deleted and *phBitmap replaced,
// so the old handle must not be selected into a DC or kept elsewhere. On failure the handle is
// left as it was. Differences below 90 degrees count as success without change.
BOOL RotateBitmap(HBITMAP* phBitmap, int nNewAngle, int nOldAngle) {
  if (phBitmap == NULL || *phBitmap == NULL) return FALSE;
  if ((nNewAngle - nOldAngle) / 90 == 0) return TRUE;
  BYTE* p = RotateDib(BitmapToDib(*phBitmap, NULL), nNewAngle, nOldAngle);
  if (p == NULL) return FALSE;
  BITMAPINFOHEADER* bi = GetInfoHeader(p);
  HDC hdc = GetDC(NULL);
  HBITMAP hbm = NULL;
  // CreateDIBitmap on the screen DC would give a bitmap in the screen's colour format, so a
  // one-bit picture gets an explicit monochrome bitmap to stay one-bit.
  if (bi->biBitCount == 1) {
    hbm = CreateBitmap(bi->biWidth, bi->biHeight, 1, 1, NULL);
    if (hbm != NULL)
      SetDIBits(hdc, hbm, 0, bi->biHeight, GetBits(p), reinterpret_cast<BITMAPINFO*>(bi), DIB_RGB_COLORS);
  } else {
    hbm = CreateDIBitmap(hdc, bi, CBM_INIT, GetBits(p), reinterpret_cast<BITMAPINFO*>(bi), DIB_RGB_COLORS);
  }
  ReleaseDC(NULL, hdc);
  DibFree(p);
  if (hbm == NULL) return FALSE;
  DeleteObject(*phBitmap);
  *phBitmap = hbm;
  return TRUE;
}

// Turns the rectangle about its centre and orders its edges. Angles that do not reduce to 90 or
// 270 only get the ordering.
void RectRotate(RECT* pRect, int nAngle) {
  if (pRect == NULL) return;
  RECT rc = *pRect;
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  // Brings negative angles into 0 to 359: -90 becomes 270.
  const int nTurn = (nAngle % 360 + 360) % 360;
  if (nTurn == 90 || nTurn == 270) {
    // 64-bit sums: the centre of a rectangle near the coordinate limits.
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    const LONG cx = static_cast<LONG>((static_cast<LONGLONG>(rc.left) + rc.right) / 2);
    const LONG cy = static_cast<LONG>((static_cast<LONGLONG>(rc.top) + rc.bottom) / 2);
    // The far edges are derived from the near ones, so odd sizes survive the halving. The
    // rectangle (0, 0, 10, 4) has centre (5, 2) and becomes (3, -3, 7, 7).
    rc.left = cx - h / 2;
    rc.right = rc.left + h;
    rc.top = cy - w / 2;
    rc.bottom = rc.top + w;
  }
  *pRect = rc;
}

// Scales by bilinear interpolation into a new 24-bit DIB that the caller frees with DibFree. The
// source is converted into a working copy and stays unchanged.
BYTE* ResampleDib(const BYTE* pDib, int nXPercent, int nYPercent) {
  if (nXPercent <= 0 || nYPercent <= 0) return NULL;
  BYTE* src = ToDib24IfNeeded(pDib);
  if (src == NULL) return NULL;
  const BITMAPINFOHEADER* bi = GetInfoHeader(src);
  const int w = bi->biWidth, h = bi->biHeight;
  // Adding 0.5 rounds to the nearest size: 5 pixels at 50 percent give 3.
  const double fw = w * nXPercent / 100.0 + 0.5, fh = h * nYPercent / 100.0 + 0.5;
  // Beyond the largest picture a DIB header can describe the request fails.
  const int nw = fw < 32768 ? static_cast<int>(fw) : 0;
  const int nh = fh < 32768 ? static_cast<int>(fh) : 0;
  BYTE* out = NULL;
  if (nw > 0 && nh > 0) {
    BYTE header[54];
    MakeHeader24(header, nw, nh);
    out = DibAlloc(GetDibFileSize(GetInfoHeader(header)));
  }
  if (out == NULL) {
    DibFree(src);
    return NULL;
  }
  MakeHeader24(out, nw, nh);
  const bool average = nXPercent <= 50 || nYPercent <= 50;
  // Source pixels to advance for one target pixel: 200 percent gives 0.5, 50 percent gives 2.
  const double stepX = 100.0 / nXPercent, stepY = 100.0 / nYPercent;
  // Integer part and fraction of a source position; at (or past) the last
  // source pixel the integer part is one less and the fraction 1.
  auto split = [](double pos, int size, int* whole, double* frac) {
    *whole = static_cast<int>(pos);
    *frac = pos - *whole;
    // Keeps a right or lower neighbour available. With size 4, position 3 becomes pixel 2 with
    // fraction 1, which puts the full weight on pixel 3.
    if (*whole >= size - 1) {
      *whole = size - 2;
      *frac = 1;
    }
    if (*whole < 0) {  // a picture of one pixel
      *whole = 0;
      *frac = 0;
    }
  };
  double sy = 0;
  for (int j = 0; j < nh; ++j, sy += stepY) {
    int iy;
    double fy;
    split(sy, h, &iy, &fy);
    const int iy1 = iy + 1 < h ? iy + 1 : iy;
    const BYTE* top = GetRow24(src, h - 1 - iy);  // rows counted from the top
    const BYTE* bottom = GetRow24(src, h - 1 - iy1);
    BYTE* dst = GetRow24(out, nh - 1 - j);
    double sx = 0;
    for (int i = 0; i < nw; ++i, sx += stepX) {
      int ix;
      double fx;
      split(sx, w, &ix, &fx);
      const int ix1 = ix + 1 < w ? ix + 1 : ix;
      for (int c = 0; c < 3; ++c) {
        const int tl = top[3 * ix + c], tr = top[3 * ix1 + c];
        const int bl = bottom[3 * ix + c], br = bottom[3 * ix1 + c];
        // When shrinking to half or less, a position exactly on a source pixel would take that
        // pixel alone, so the mean of the 2 by 2 block is used. The first row and column keep the
        // plain value.
        if (average && i > 0 && j > 0 && fx == 0 && fy == 0) {
          dst[3 * i + c] = static_cast<BYTE>((tl + tr + bl + br) / 4);
        } else {
          // For corners 0, 100, 100 and 200 with both fractions 0.5, this gives 50 + 50 + 0 + 0.5
          // = 100.5, stored as 100. The final 0.5 turns truncation into rounding.
          double v = tl + fx * (tr - tl) + fy * (bl - tl) + fx * fy * (br + tl - tr - bl) + 0.5;
          dst[3 * i + c] = static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
      }
    }
  }
  DibFree(src);
  return out;
}

// Draws the picture in horizontal bands through small temporary bitmaps, stretching each to its
// share of rc. The caller keeps pDib and hPalette.
BOOL DrawDibBanded(HDC hdc, const RECT& rc, const BYTE* pDib, HPALETTE hPalette) {
  if (hdc == NULL || !CheckPackedDib(pDib, DibBlockSize(pDib))) return FALSE;
  BYTE* plain = NULL;
  DWORD compression = GetInfoHeader(const_cast<BYTE*>(pDib))->biCompression;
  if (compression == BI_RLE4 || compression == BI_RLE8) {
    // Bands are found by a fixed row length, which run-length data lacks. A copy is expanded so
    // that the caller's block stays intact.
    plain = DecompressDib(CopyPackedDib(pDib));
    if (plain == NULL) return FALSE;
    pDib = plain;
  }
  BYTE* dib = const_cast<BYTE*>(pDib);
  const BITMAPINFOHEADER* bi = GetInfoHeader(dib);
  const int h = bi->biHeight;
  const DWORD rowBytes = GetRowBytes(bi);
  // A header and colour table for one band: the original with another height.
  const DWORD cbHead = sizeof(BITMAPINFOHEADER) + GetPaletteSize(bi);
  BYTE* bandInfo = DibAlloc(cbHead);
  HPALETTE hOldPal = NULL;
  // The palette is realized before the bands are made, because CreateDIBitmap matches colours
  // against the DC.
  if (hPalette != NULL) {
    hOldPal = SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
  }
  HDC hMem = CreateCompatibleDC(hdc);
  BOOL ok = bandInfo != NULL && hMem != NULL;
  const int dw = rc.right - rc.left, dh = rc.bottom - rc.top;
  int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
  // Bands hold up to 100 rows but start 90 apart, so neighbours overlap by 10. A height of 250
  // gives rows 0 to 99, 90 to 189 and 180 to 249.
  for (int s = 0; ok && s < h; s += 90) {
    const int n = h - s < 100 ? h - s : 100;
    memcpy(bandInfo, bi, cbHead);
    BITMAPINFOHEADER* band = reinterpret_cast<BITMAPINFOHEADER*>(bandInfo);
    band->biHeight = n;
    band->biSizeImage = rowBytes * n;
    // Rows s .. s + n - 1 from the top are storage rows h - s - n .. h - s - 1.
    const BYTE* bits = GetBits(dib) + static_cast<size_t>(h - s - n) * rowBytes;
    HBITMAP hbm = CreateDIBitmap(hdc, band, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(band), DIB_RGB_COLORS);
    if (hbm == NULL) break;  // stop at a band that cannot be made
    HGDIOBJ old = SelectObject(hMem, hbm);
    // Both edges are scaled from source rows rather than adding up band heights, so rounding does
    // not accumulate. With h = 250 and dh = 500, the band from 90 to 190 covers 180 to 380.
    const int y0 = rc.top + MulDiv(s, dh, h), y1 = rc.top + MulDiv(s + n, dh, h);
    ok = StretchBlt(hdc, rc.left, y0, dw, y1 - y0, hMem, 0, 0, bi->biWidth, n, SRCCOPY);
    // The bitmap must be selected out of hMem before it can be deleted, hence the order of the
    // next calls.
    SelectObject(hMem, old);
    DeleteObject(hbm);
    // Without this, a height of 95 would be drawn completely by the first band and its last 5 rows
    // again from s = 90.
    if (s + n >= h) break;
  }
  SetStretchBltMode(hdc, oldMode);
  if (hMem != NULL) DeleteDC(hMem);
  if (hOldPal != NULL) SelectPalette(hdc, hOldPal, FALSE);
  DibFree(bandInfo);
  DibFree(plain);
  return ok;
}
