#include "editor/imaging/MonoConverter.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "editor/imaging/DibUtil.h"

namespace {

// The file header, the info header and the two palette entries of a result.
const size_t kMonoFileHeader = 14;
const size_t kMonoBitsOffset = 14 + 40 + 8;

// Ordered-dither thresholds t(row mod 4, column mod 4): a pixel is white when
// its grey is greater.
const BYTE kMonoDitherPatterns[3][4][4] = {
    {{8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}},
    {{184, 72, 104, 152}, {200, 8, 40, 232}, {120, 136, 168, 88}, {56, 248, 216, 24}},
    {{8, 40, 136, 232}, {104, 72, 168, 200}, {152, 248, 24, 56}, {184, 216, 120, 88}},
};

DWORD MonoReadU32(const BYTE* p) {
  DWORD v;
  memcpy(&v, p, 4);
  return v;
}

WORD MonoReadU16(const BYTE* p) {
  WORD v;
  memcpy(&v, p, 2);
  return v;
}

// The source picture as the methods see it: rows in memory order, each
// turned into greys on demand.
struct MonoSource {
  const BYTE* pBits;
  LONG width;
  LONG height;  // rows, whatever the stored direction
  bool bTopDown;
  int bits;
  size_t rowBytes;
  LONG xPelsPerMeter;
  LONG yPelsPerMeter;
  BYTE indexGrey[256];  // grey of each palette index (4 and 8 bits)
};

// Reads and checks the headers of a packed DIB of cb bytes. Everything the
// conversion will touch is checked to lie inside the block.
bool ReadMonoSource(const BYTE* pDib, size_t cb, MonoSource* pSrc, RGBQUAD* pPalette, UINT* pEntries, bool* pCore) {
  if (pDib == NULL || cb < kMonoFileHeader + 12 || pDib[0] != 'B' || pDib[1] != 'M') return false;
  const ULONGLONG offBits = MonoReadU32(pDib + 10);
  const BYTE* pHeader = pDib + kMonoFileHeader;
  const DWORD headerSize = MonoReadU32(pHeader);
  // A copy of the header in either form for the header arithmetic.
  union {
    BITMAPINFOHEADER info;
    BITMAPCOREHEADER core;
  } hdr;
  memset(&hdr, 0, sizeof(hdr));
  LONG width, height;
  WORD bits;
  DWORD compression;
  *pCore = headerSize == sizeof(BITMAPCOREHEADER);
  if (*pCore) {
    memcpy(&hdr, pHeader, sizeof(BITMAPCOREHEADER));
    width = hdr.core.bcWidth;
    height = hdr.core.bcHeight;
    bits = hdr.core.bcBitCount;
    compression = BI_RGB;
  } else {
    if (headerSize < sizeof(BITMAPINFOHEADER) || kMonoFileHeader + static_cast<ULONGLONG>(headerSize) > cb) {
      return false;
    }
    memcpy(&hdr, pHeader, sizeof(BITMAPINFOHEADER));
    width = hdr.info.biWidth;
    height = hdr.info.biHeight;
    bits = hdr.info.biBitCount;
    compression = hdr.info.biCompression;
  }
  if (compression != BI_RGB) return false;
  if (bits != 4 && bits != 8 && bits != 24) return false;
  // A top-down DIB has a negative height; the most negative value has no
  // positive counterpart.
  if (width <= 0 || height == 0 || height == LONG_MIN) return false;

  const DWORD rowBytes = GetDibRowBytes(&hdr.info);
  if (rowBytes == 0) return false;
  UINT entries = GetDibColorEntries(&hdr.info);
  const ULONGLONG paletteEnd = kMonoFileHeader + static_cast<ULONGLONG>(headerSize) + GetDibPaletteBytes(&hdr.info);
  if (paletteEnd > offBits || offBits > cb) return false;
  const bool bTopDown = height < 0;
  if (bTopDown) height = -height;
  if (static_cast<ULONGLONG>(rowBytes) * static_cast<ULONGLONG>(height) > cb - offBits) return false;

  if (bits != 24) {
    // Entries beyond what the depth can index are never read.
    const UINT indexable = 1u << bits;
    if (entries > indexable) entries = indexable;
    const BYTE* pTable = pHeader + headerSize;
    const size_t entryBytes = *pCore ? 3 : 4;
    for (UINT i = 0; i < entries; ++i) {
      const BYTE* e = pTable + i * entryBytes;
      pPalette[i].rgbBlue = e[0];
      pPalette[i].rgbGreen = e[1];
      pPalette[i].rgbRed = e[2];
      pPalette[i].rgbReserved = 0;
    }
  } else {
    entries = 0;
  }
  *pEntries = entries;

  pSrc->pBits = pDib + offBits;
  pSrc->width = width;
  pSrc->height = height;
  pSrc->bTopDown = bTopDown;
  pSrc->bits = bits;
  pSrc->rowBytes = rowBytes;
  pSrc->xPelsPerMeter = *pCore ? 0 : hdr.info.biXPelsPerMeter;
  pSrc->yPelsPerMeter = *pCore ? 0 : hdr.info.biYPelsPerMeter;
  return true;
}

// Grey conversion with the weights and the gamma curve (identity when none).
class MonoGreyMaker {
 public:
  MonoGreyMaker(const MONO_SETTINGS& s, const BYTE* pCurve)
      : m_blue(s.byBlue), m_green(s.byGreen), m_red(s.byRed), m_sum(s.byBlue + s.byGreen + s.byRed), m_pCurve(pCurve) {}

  BYTE Grey(BYTE blue, BYTE green, BYTE red) const {
    return m_pCurve[(blue * m_blue + green * m_green + red * m_red) / m_sum];
  }

 private:
  int m_blue, m_green, m_red, m_sum;
  const BYTE* m_pCurve;
};

// Greys of memory row r of the source into pOut (width bytes).
void MonoGreyRow(const MonoSource& src, const MonoGreyMaker& maker, LONG r, BYTE* pOut) {
  const BYTE* p = src.pBits + static_cast<size_t>(r) * src.rowBytes;
  const LONG w = src.width;
  if (src.bits == 24) {
    for (LONG x = 0; x < w; ++x, p += 3) pOut[x] = maker.Grey(p[0], p[1], p[2]);
  } else if (src.bits == 8) {
    for (LONG x = 0; x < w; ++x) pOut[x] = src.indexGrey[p[x]];
  } else {
    for (LONG x = 0; x < w; ++x) {
      const BYTE b = p[x >> 1];
      pOut[x] = src.indexGrey[(x & 1) ? (b & 0x0F) : (b >> 4)];
    }
  }
}

// Edge value of pixel x: grey x (n + 1) minus the greys of its n existing
// neighbours left, right, above and below (pPrev/pNext null at the picture's
// first and last rows).
int MonoEdgeValue(const BYTE* pPrev, const BYTE* pCur, const BYTE* pNext, LONG x, LONG width) {
  int n = 0;
  int sum = 0;
  if (x > 0) sum += pCur[x - 1], ++n;
  if (x + 1 < width) sum += pCur[x + 1], ++n;
  if (pPrev != NULL) sum += pPrev[x], ++n;
  if (pNext != NULL) sum += pNext[x], ++n;
  return pCur[x] * (n + 1) - sum;
}

inline void MonoSetWhite(BYTE* pRow, LONG x) { pRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7)); }

// Error diffusion with the Jarvis-Judice-Ninke weights in gathering form over
// three rows of errors with two places of zeros on either side.
class MonoDiffuser {
 public:
  explicit MonoDiffuser(LONG width) : m_width(width), m_store(3 * (static_cast<size_t>(width) + 4), 0.0) {
    m_e0 = &m_store[2];
    m_e1 = m_e0 + width + 4;
    m_e2 = m_e1 + width + 4;
  }

  void Row(const BYTE* pGrey, BYTE* pOut) {
    double* e0 = m_e0;
    const double* e1 = m_e1;
    const double* e2 = m_e2;
    e0[0] = 0.0;
    for (LONG x = 0; x < m_width; ++x) {
      const double gathered = 7 * e0[x - 1] + 5 * e0[x - 2] + 3 * e1[x - 2] + 5 * e1[x - 1] + 7 * e1[x] +
                              5 * e1[x + 1] + 3 * e1[x + 2] + 1 * e2[x - 2] + 3 * e2[x - 1] + 5 * e2[x] +
                              3 * e2[x + 1] + 1 * e2[x + 2];
      const double v = pGrey[x] + gathered / 48;
      double error = v;
      if (v >= 128) {
        MonoSetWhite(pOut, x);
        error = v - 255;
      }
      // Each stored value becomes the mean of a pixel's error and its left
      // neighbour's; the places beyond the last pixel stay 0.
      const double half = error / 2;
      e0[x] += half;
      if (x + 1 < m_width) e0[x + 1] = half;
    }
    double* oldest = m_e2;
    m_e2 = m_e1;
    m_e1 = m_e0;
    m_e0 = oldest;
  }

 private:
  LONG m_width;
  std::vector<double> m_store;
  double* m_e0;
  double* m_e1;
  double* m_e2;
};

}  // namespace

void SetDefaultMonoSettings(MONO_SETTINGS* pSettings) {
  if (pSettings == NULL) return;
  memset(pSettings, 0, sizeof(*pSettings));
  pSettings->nMethod = MONO_METHOD_DITHER;
  pSettings->nInversion = 0;
  pSettings->nDitherPattern = 1;
  pSettings->wThreshold = 128;
  pSettings->nGamma = 100;
  pSettings->nEmphasis = 0;
  pSettings->byRed = 30;
  pSettings->byGreen = 59;
  pSettings->byBlue = 11;
}

BOOL MonoSettingsEqual(const MONO_SETTINGS& a, const MONO_SETTINGS& b) {
  return a.nMethod == b.nMethod && a.nInversion == b.nInversion && a.nDitherPattern == b.nDitherPattern &&
         a.nGamma == b.nGamma && a.nEmphasis == b.nEmphasis && a.byBlue == b.byBlue && a.byGreen == b.byGreen &&
         a.byRed == b.byRed;
}

std::unique_ptr<BYTE[]> MakeGammaTable(int nGamma) {
  if (nGamma <= 0) return nullptr;
  std::unique_ptr<BYTE[]> table(new BYTE[256]);
  table[0] = 0;
  const double exponent = nGamma * 0.01;
  for (int i = 1; i < 256; ++i) {
    const double v = pow(i / 255.0, exponent) * 255.0;
    table[i] = static_cast<BYTE>(v >= 255.0 ? 255 : static_cast<int>(v));
  }
  return table;
}

UINT GetDibColorEntries(const BITMAPINFOHEADER* pbi) {
  // The DIB layer's count, except that the optimisation palette a 24-bit
  // picture may carry is never used for greying.
  if (pbi == NULL) return 0;
  const bool bCore = pbi->biSize == sizeof(BITMAPCOREHEADER);
  if (!bCore && (pbi->biSize < sizeof(BITMAPINFOHEADER) || pbi->biBitCount == 24)) return 0;
  return GetDibColorCount(pbi);
}

UINT GetDibPaletteBytes(const BITMAPINFOHEADER* pbi) {
  const ULONGLONG entries = GetDibColorEntries(pbi);
  const ULONGLONG bytes = entries * (pbi != NULL && pbi->biSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
  // A colour count that no block could hold saturates rather than wraps.
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<UINT>(bytes);
}

DWORD GetDibRowBytes(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return 0;
  LONGLONG width;
  WORD bits;
  if (pbi->biSize == sizeof(BITMAPCOREHEADER)) {
    const BITMAPCOREHEADER* pbc = reinterpret_cast<const BITMAPCOREHEADER*>(pbi);
    width = pbc->bcWidth;
    bits = pbc->bcBitCount;
  } else if (pbi->biSize >= sizeof(BITMAPINFOHEADER)) {
    width = pbi->biWidth;
    bits = pbi->biBitCount;
  } else {
    return 0;
  }
  if (width < 0) return 0;
  const ULONGLONG bytes = ((static_cast<ULONGLONG>(width) * bits + 7) / 8 + 3) & ~3ull;
  return bytes > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(bytes);
}

CMonoConverter::CMonoConverter(const MONO_SETTINGS* pSettings, CMonoProgress* pProgress) : m_pProgress(pProgress) {
  if (pSettings != NULL) {
    m_settings = *pSettings;
  } else {
    SetDefaultMonoSettings(&m_settings);
  }
  m_settings.byReserved = 0;
  if (m_settings.byBlue == 0 && m_settings.byGreen == 0 && m_settings.byRed == 0) {
    m_settings.byRed = 30;
    m_settings.byGreen = 59;
    m_settings.byBlue = 11;
  }
}

BYTE* CMonoConverter::Convert(const BYTE* pDib) const {
  if (pDib == NULL) return NULL;
  const SIZE_T cb = HeapSize(GetProcessHeap(), 0, pDib);
  if (cb == static_cast<SIZE_T>(-1)) return NULL;
  return Convert(pDib, cb);
}

BYTE* CMonoConverter::Convert(const BYTE* pDib, size_t cbDib) const {
  const MONO_SETTINGS& s = m_settings;
  if (s.nMethod < MONO_METHOD_DITHER || s.nMethod > MONO_METHOD_THRESHOLD) return NULL;
  if (s.nMethod == MONO_METHOD_DITHER && (s.nDitherPattern < 0 || s.nDitherPattern > 2)) return NULL;

  MonoSource src;
  RGBQUAD palette[256];
  UINT entries = 0;
  bool bCore = false;
  if (!ReadMonoSource(pDib, cbDib, &src, palette, &entries, &bCore)) return NULL;

  BYTE curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<BYTE>(i);
  if (s.nGamma != 100 && s.nGamma >= 1 && s.nGamma <= 800) {
    std::unique_ptr<BYTE[]> table = MakeGammaTable(s.nGamma);
    memcpy(curve, table.get(), sizeof(curve));
  }
  const MonoGreyMaker maker(s, curve);
  // Palette pictures are greyed through their palette only; indices beyond
  // the palette read as black.
  memset(src.indexGrey, 0, sizeof(src.indexGrey));
  for (UINT i = 0; i < entries; ++i) {
    src.indexGrey[i] = maker.Grey(palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed);
  }

  const LONG w = src.width;
  const LONG h = src.height;
  const size_t outRowBytes = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const ULONGLONG total = kMonoBitsOffset + static_cast<ULONGLONG>(outRowBytes) * h;
  if (total > 0x7FFFFFFFull) return NULL;  // the file header holds the size in 32 bits
  BYTE* pOut = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(total)));
  if (pOut == NULL) return NULL;

  BITMAPFILEHEADER bf;
  memset(&bf, 0, sizeof(bf));
  bf.bfType = 0x4D42;  // "BM"
  bf.bfSize = static_cast<DWORD>(total);
  bf.bfOffBits = static_cast<DWORD>(kMonoBitsOffset);
  memcpy(pOut, &bf, kMonoFileHeader);
  BITMAPINFOHEADER bi;
  memset(&bi, 0, sizeof(bi));
  bi.biSize = sizeof(bi);
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = 1;
  bi.biCompression = BI_RGB;
  bi.biSizeImage = static_cast<DWORD>(outRowBytes * h);
  bi.biXPelsPerMeter = src.xPelsPerMeter;
  bi.biYPelsPerMeter = src.yPelsPerMeter;
  memcpy(pOut + kMonoFileHeader, &bi, sizeof(bi));
  BYTE* pTable = pOut + kMonoFileHeader + sizeof(bi);
  // Index 0 black and 1 white, or the other way round; bits stay 0 (index 0)
  // unless a method makes the pixel white.
  BYTE* pWhite = pTable + (s.nInversion != 0 ? 0 : 4);
  pWhite[0] = pWhite[1] = pWhite[2] = 0xFF;
  BYTE* pBits = pOut + kMonoBitsOffset;

  // Greys of the previous, current and next memory rows.
  std::vector<BYTE> greyStore(3 * static_cast<size_t>(w));
  BYTE* pPrev = &greyStore[0];
  BYTE* pCur = pPrev + w;
  BYTE* pNext = pCur + w;
  const bool bNeighbours = s.nMethod == MONO_METHOD_OUTLINE || (s.nMethod == MONO_METHOD_DITHER && s.nEmphasis != 0);
  std::unique_ptr<MonoDiffuser> diffuser;
  if (s.nMethod == MONO_METHOD_DIFFUSION) diffuser.reset(new MonoDiffuser(w));

  MonoGreyRow(src, maker, 0, pCur);
  for (LONG r = 0; r < h; ++r) {
    if (bNeighbours && r + 1 < h)
      MonoGreyRow(src, maker, r + 1, pNext);
    else if (!bNeighbours && r > 0)
      MonoGreyRow(src, maker, r, pCur);
    const BYTE* pAbove = r > 0 ? pPrev : NULL;
    const BYTE* pBelow = r + 1 < h ? pNext : NULL;
    // The result is bottom-up whatever the source's direction.
    BYTE* pRow = pBits + static_cast<size_t>(src.bTopDown ? h - 1 - r : r) * outRowBytes;

    switch (s.nMethod) {
      case MONO_METHOD_DITHER: {
        const BYTE(*t)[4] = kMonoDitherPatterns[s.nDitherPattern];
        const BYTE* tRow = t[r & 3];
        for (LONG x = 0; x < w; ++x) {
          int g = pCur[x];
          if (bNeighbours) {
            g = MonoEdgeValue(pAbove, pCur, pBelow, x, w);
            g = g < 0 ? 0 : (g > 255 ? 255 : g);
          }
          if (g > tRow[x & 3]) MonoSetWhite(pRow, x);
        }
        break;
      }
      case MONO_METHOD_DIFFUSION:
        diffuser->Row(pCur, pRow);
        break;
      case MONO_METHOD_OUTLINE:
        for (LONG x = 0; x < w; ++x) {
          if (MonoEdgeValue(pAbove, pCur, pBelow, x, w) >= 0) MonoSetWhite(pRow, x);
        }
        break;
      default:
        for (LONG x = 0; x < w; ++x) {
          if (pCur[x] > s.wThreshold) MonoSetWhite(pRow, x);
        }
        break;
    }

    if (bNeighbours) {
      BYTE* pOldest = pPrev;
      pPrev = pCur;
      pCur = pNext;
      pNext = pOldest;
    }
    if (m_pProgress != NULL) m_pProgress->SetProgress(static_cast<int>(static_cast<LONGLONG>(r) * 100 / h));
  }
  return pOut;
}
