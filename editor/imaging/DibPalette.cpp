// Global DIB headers and the palettes of DIBs, including the palette built
// from the colours a true-colour picture uses most.
#include <stdlib.h>
#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "platform/framework/include/afxmsgbox.h"

namespace {

// The masks message has its own caption; it still goes through
// AfxMessageBox so that its hook answers it in headless runs.
LPCTSTR ProblemCaption() { return TEXT("Problem?"); }

// The caption procedure is swapped in for this one message and the previous one put back
// afterwards, so later message boxes keep their own caption.
void ShowMasksProblem() {
  AFX_MSGBOX_CAPTION_PROC pfnOld = AfxSetMessageBoxCaptionProc(ProblemCaption);
  AfxMessageBox(TEXT("These DWORD masks look strange!\n\nI'm going to substitute a halftone palette."),
                MB_OK | MB_ICONEXCLAMATION);
  AfxSetMessageBoxCaptionProc(pfnOld);
}

// Mirrors the start of LOGPALETTE, which declares room for a single entry, but holds the 256
// entries needed here. The field order and types must stay as they are, because MakePalette passes
// the struct to GDI through a cast.
struct LogPalette256 {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY entries[256];
};

HPALETTE MakePalette(const LogPalette256& lp) { return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp)); }

// Reduces a channel under mask to its top 8 bits.
BYTE Channel(DWORD pixel, DWORD mask) {
  // The mask must be non-zero and contiguous, since a zero mask would give bit positions of -1.
  // CreateDibPalette tests that before it gets here.
  int high = HighestSetBit(mask);
  int low = LowestSetBit(mask);
  DWORD v = (pixel & mask) >> low;
  // Narrow channels are moved up so that their top bit becomes bit 7. Mask 0x07E0 spans bits 5 to
  // 10, width 6, so a full green of 63 becomes 63 << 2 = 252.
  int width = high - low + 1;
  if (width > 8) return static_cast<BYTE>(v >> (width - 8));
  return static_cast<BYTE>(v << (8 - width));
}

}  // namespace

// A core header has no biClrUsed field, so its count follows from the depth alone: 8 bits give
// 256, and depths above 8 give 0.
DWORD GetDibColorCount(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return 0;
  if (pbi->biSize == sizeof(BITMAPCOREHEADER)) {
    WORD bits = reinterpret_cast<const BITMAPCOREHEADER*>(pbi)->bcBitCount;
    return bits <= 8 ? 1u << bits : 0;
  }
  return GetColorCount(pbi);
}

// Gives the distance from the end of the header to the pixels. Core tables use 3 bytes an entry,
// others 4. The 12 bytes of masks count only behind a plain 40-byte header, because longer headers
// hold the masks themselves.
DWORD GetGlobalPaletteBytes(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return 0;
  if (pbi->biSize == sizeof(BITMAPCOREHEADER)) return 3 * GetDibColorCount(pbi);
  DWORD masks = pbi->biCompression == BI_BITFIELDS && pbi->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
  return masks + 4 * GetColorCount(pbi);
}

// Builds the header, and the masks where needed, without room for pixels. The zeroed block leaves
// biClrUsed and biSizeImage at 0. The handle comes back unlocked and belongs to the caller;
// unsupported depths and compressions give NULL.
HGLOBAL CreateGlobalDibHeader(int width, int height, WORD wBits, DWORD dwCompression) {
  if (wBits != 16 && wBits != 24 && wBits != 32) return NULL;
  if (dwCompression == BI_RLE8 || dwCompression == BI_RLE4) return NULL;
  if (dwCompression == BI_BITFIELDS && wBits == 24) return NULL;
  bool masks = wBits == 16 && dwCompression == BI_BITFIELDS;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + (masks ? 12 : 0));
  if (h == NULL) return NULL;
  BITMAPINFOHEADER* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = wBits;
  bi->biCompression = dwCompression;
  if (masks) {
    DWORD* m = reinterpret_cast<DWORD*>(bi + 1);
    m[0] = 0xF800;
    m[1] = 0x07E0;
    m[2] = 0x001F;
  }
  GlobalUnlock(h);
  return h;
}

// The result 0 is also the value of BI_RGB, so callers that must tell a failed lock from an
// uncompressed DIB need another test.
DWORD GetGlobalDibCompression(HGLOBAL hDib) {
  BITMAPINFOHEADER* bi;
  if (!LockGlobalDib(hDib, &bi, NULL, NULL)) return 0;
  DWORD c = bi->biSize == sizeof(BITMAPCOREHEADER) ? BI_RGB : bi->biCompression;
  GlobalUnlock(hDib);
  return c;
}

// 0 means failure without ambiguity, because CheckGlobalDib accepts no DIB with a depth of 0.
WORD GetGlobalDibBitCount(HGLOBAL hDib) {
  BITMAPINFOHEADER* bi;
  if (!LockGlobalDib(hDib, &bi, NULL, NULL)) return 0;
  WORD bits =
      bi->biSize == sizeof(BITMAPCOREHEADER) ? reinterpret_cast<BITMAPCOREHEADER*>(bi)->bcBitCount : bi->biBitCount;
  GlobalUnlock(hDib);
  return bits;
}

// On true the block stays locked and the caller must call GlobalUnlock; on false no lock is left
// behind. Output pointers may be NULL. The table pointer is simply the byte after the header, so
// with BI_BITFIELDS and a plain header it points at the masks.
bool LockGlobalDib(HGLOBAL hDib, BITMAPINFOHEADER** ppbi, RGBQUAD** ppTable, BYTE** ppBits) {
  if (hDib == NULL) return false;
  BYTE* p = static_cast<BYTE*>(GlobalLock(hDib));
  if (p == NULL) return false;
  if (!CheckGlobalDib(p, GlobalSize(hDib))) {
    GlobalUnlock(hDib);
    return false;
  }
  BITMAPINFOHEADER* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  if (ppbi != NULL) *ppbi = bi;
  if (ppTable != NULL) *ppTable = reinterpret_cast<RGBQUAD*>(p + bi->biSize);
  if (ppBits != NULL) *ppBits = p + bi->biSize + GetGlobalPaletteBytes(bi);
  return true;
}

// Accepts 1 to 256 entries. The limit protects the fixed array, and a count of 0, as from a DIB
// without colours, yields NULL.
HPALETTE CreatePaletteFromTable(const RGBQUAD* pTable, int count) {
  if (pTable == NULL || count <= 0 || count > 256) return NULL;
  LogPalette256 lp = {};
  lp.palVersion = 0x300;
  lp.palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    lp.entries[i].peRed = pTable[i].rgbRed;
    lp.entries[i].peGreen = pTable[i].rgbGreen;
    lp.entries[i].peBlue = pTable[i].rgbBlue;
  }
  return MakePalette(lp);
}

HPALETTE CreateHalftonePalette() {
  LogPalette256 lp = {};
  lp.palVersion = 0x300;
  lp.palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    // The index is split into 3 bits of red, 3 of green and 2 of blue. Entry 74 gives red 2 * 32 =
    // 64, green 1 * 32 = 32 and blue 1 * 64 = 64.
    lp.entries[i].peRed = static_cast<BYTE>((i & 7) * 32);
    lp.entries[i].peGreen = static_cast<BYTE>(((i >> 3) & 7) * 32);
    lp.entries[i].peBlue = static_cast<BYTE>(((i >> 6) & 3) * 64);
  }
  return MakePalette(lp);
}

// Makes one counter for each 5-6-5 colour, relying on DibAlloc to zero the counts. The colour is
// stored in the counter because sorting moves it away from its index. Release with DibFree.
COLOR_COUNTER* CreateColorCounters() {
  COLOR_COUNTER* c = reinterpret_cast<COLOR_COUNTER*>(DibAlloc(65536 * sizeof(COLOR_COUNTER)));
  if (c != NULL)
    for (int i = 0; i < 65536; ++i) c[i].wColor = static_cast<WORD>(i);
  return c;
}

void CountColor(COLOR_COUNTER* pCounters, BYTE red, BYTE green, BYTE blue) {
  int index = ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
  // The count stops at 0xFFFF; wrapping to 0 would drop a very frequent colour from the palette.
  if (pCounters[index].wCount != 0xFFFF) ++pCounters[index].wCount;
}

// Puts high counts first and breaks ties by colour value. As the colours differ, the order is
// fully determined even though qsort is not stable.
int CompareCounts(const void* a, const void* b) {
  const COLOR_COUNTER* x = static_cast<const COLOR_COUNTER*>(a);
  const COLOR_COUNTER* y = static_cast<const COLOR_COUNTER*>(b);
  if (x->wCount != y->wCount) return x->wCount > y->wCount ? -1 : 1;
  return x->wColor < y->wColor ? -1 : (x->wColor > y->wColor ? 1 : 0);
}

// Sorts the counters in place, so CountColor must not be used on them afterwards. Unused colours
// sort to the end, which lets the loop stop at the first zero count. pTable needs room for 256
// entries.
int TopColorsToTable(COLOR_COUNTER* pCounters, RGBQUAD* pTable) {
  qsort(pCounters, 65536, sizeof(COLOR_COUNTER), CompareCounts);
  int n = 0;
  for (; n < 256 && pCounters[n].wCount != 0; ++n) {
    WORD c = pCounters[n].wColor;
    pTable[n].rgbRed = static_cast<BYTE>((c >> 11) << 3);
    pTable[n].rgbGreen = static_cast<BYTE>(((c >> 5) & 0x3F) << 2);
    pTable[n].rgbBlue = static_cast<BYTE>((c & 0x1F) << 3);
    pTable[n].rgbReserved = 0;
  }
  return n;
}

HPALETTE CreateDibPalette(HGLOBAL hDib) {
  BITMAPINFOHEADER* bi;
  RGBQUAD* table;
  BYTE* bits;
  if (!LockGlobalDib(hDib, &bi, &table, &bits)) return NULL;
  HPALETTE hPal = NULL;
  if (bi->biSize == sizeof(BITMAPCOREHEADER)) {
    // no palette for a core header
  } else if (bi->biBitCount <= 8 || bi->biClrUsed != 0) {
    // The resolved count is written into the caller's own header: an 8-bit DIB with biClrUsed 0
    // holds 256 afterwards.
    bi->biClrUsed = GetColorCount(bi);
    const RGBQUAD* colours = table;
    if (bi->biCompression == BI_BITFIELDS && bi->biSize == sizeof(BITMAPINFOHEADER))
      colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<BYTE*>(table) + 12);
    hPal = CreatePaletteFromTable(colours, static_cast<int>(bi->biClrUsed));
  } else if (bi->biCompression == BI_RGB || bi->biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    if (bi->biCompression == BI_BITFIELDS) {
      // The masks begin at byte 40 in both cases, inside a longer header or directly behind a
      // plain one.
      memcpy(masks, reinterpret_cast<BYTE*>(bi) + (bi->biSize > 40 ? 40 : bi->biSize), sizeof(masks));
    } else if (bi->biBitCount == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    // Channel needs contiguous masks. 24-bit pixels are exempt because they are read as bytes,
    // without masks.
    bool strange = bi->biBitCount != 24 &&
                   !(IsContiguousMask(masks[0]) && IsContiguousMask(masks[1]) && IsContiguousMask(masks[2]));
    if (strange) {
      ShowMasksProblem();
      hPal = CreateHalftonePalette();
    } else {
      COLOR_COUNTER* counters = CreateColorCounters();
      if (counters != NULL) {
        DWORD rowBytes = GetRowBytes(bi);
        for (int y = 0; y < bi->biHeight; ++y) {
          const BYTE* row = bits + static_cast<size_t>(y) * rowBytes;
          for (int x = 0; x < bi->biWidth; ++x) {
            if (bi->biBitCount == 24) {
              // 24-bit pixels are stored in the order blue, green, red.
              CountColor(counters, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
              continue;
            }
            DWORD px = bi->biBitCount == 16 ? static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8))
                                            : *reinterpret_cast<const DWORD*>(row + 4 * x);
            CountColor(counters, Channel(px, masks[0]), Channel(px, masks[1]), Channel(px, masks[2]));
          }
        }
        RGBQUAD top[256];
        int n = TopColorsToTable(counters, top);
        DibFree(counters);
        hPal = CreatePaletteFromTable(top, n);
      }
    }
  }
  GlobalUnlock(hDib);
  return hPal;
}

HPALETTE CreateGlobalDibPalette(HGLOBAL hDib) { return CreateDibPalette(hDib); }
