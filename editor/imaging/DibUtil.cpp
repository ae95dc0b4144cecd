/*
 * Allocates, checks, measures, reads and converts packed DIBs, which keep file header, info
 * header, colour table or masks, and pixels in one heap block. It also checks DIBs in global
 * memory, which start directly with the info header. Block sizes are asked of the process heap, so
 * functions that check a DIB themselves need a pointer to the start of a heap block. The size
 * calculations serve both the checks and the building of new 24-bit DIBs. Pixel readers and
 * converters check first, then address rows from bfOffBits. The allocation limit is the state
 * shared between calls.
 */
#include "editor/imaging/DibUtil.h"

#include <string.h>

namespace {

const DWORD kFileHeader = sizeof(BITMAPFILEHEADER);             // 14
const DWORD kHeaders = kFileHeader + sizeof(BITMAPINFOHEADER);  // 54

// Rounds a row up to whole DWORDs: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16
// bytes. The width must not be negative, as the cast would make it huge.
unsigned long long RowBytes64(const BITMAPINFOHEADER& bi) {
  return ((static_cast<unsigned long long>(bi.biBitCount) * static_cast<unsigned long long>(bi.biWidth) + 31) / 32) * 4;
}

bool ValidBitCount(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Run-length formats are tied to their own depth, and masks make sense only for 16 and 32 bits.
bool CompressionFits(const BITMAPINFOHEADER& bi) {
  switch (bi.biCompression) {
    case BI_RGB:
      return true;
    case BI_RLE8:
      return bi.biBitCount == 8;
    case BI_RLE4:
      return bi.biBitCount == 4;
    case BI_BITFIELDS:
      return bi.biBitCount == 16 || bi.biBitCount == 32;
    default:
      return false;
  }
}

// Checks of the info header shared by packed and global DIBs.
bool InfoHeaderSane(const BITMAPINFOHEADER& bi) {
  // Negative heights, meaning top-down DIBs, are refused, so later loops can rely on bottom-up
  // rows. The upper limit also keeps the image size within a DWORD: 32767 rows of 131068 bytes are
  // 4294705156.
  if (bi.biWidth <= 0 || bi.biWidth > 32767 || bi.biHeight <= 0 || bi.biHeight > 32767) return false;
  if (bi.biPlanes != 1 || !ValidBitCount(bi.biBitCount) || !CompressionFits(bi)) return false;
  if (bi.biBitCount <= 8) return bi.biClrUsed <= (1u << bi.biBitCount);
  return bi.biClrUsed <= 256;
}

// Pixel bytes and masks fit behind the bits at offBits in a block of cb.
bool BitsFit(const BITMAPINFOHEADER& bi, unsigned long long offBits, size_t cb) {
  if (offBits > cb) return false;
  // Uncompressed sizes are calculated and biSizeImage is ignored. A run-length size cannot be
  // derived from the dimensions, so there biSizeImage is needed and must not be 0.
  unsigned long long need = bi.biCompression == BI_RGB || bi.biCompression == BI_BITFIELDS
                                ? RowBytes64(bi) * static_cast<unsigned long long>(bi.biHeight)
                                : bi.biSizeImage;
  if ((bi.biCompression == BI_RLE8 || bi.biCompression == BI_RLE4) && need == 0) return false;
  return offBits + need <= cb;
}

// Asks only that no channel is empty. Whether the bits are contiguous is a separate question for
// IsContiguousMask.
bool MasksUsable(const DWORD* masks) { return masks[0] != 0 && masks[1] != 0 && masks[2] != 0; }

const BITMAPINFOHEADER* Info(const BYTE* pDib) { return reinterpret_cast<const BITMAPINFOHEADER*>(pDib + kFileHeader); }

bool Checked(const BYTE* pDib) { return pDib != NULL && CheckPackedDib(pDib, DibBlockSize(pDib)); }

// Rows count in storage order, 0 being the bottom of the picture. There is no range check here;
// callers do it beforehand.
const BYTE* RowOf(const BYTE* pDib, int row) {
  const BITMAPFILEHEADER* bf = reinterpret_cast<const BITMAPFILEHEADER*>(pDib);
  return pDib + bf->bfOffBits + static_cast<size_t>(row) * GetRowBytes(Info(pDib));
}

// Repeats the full DIB check on each call, so the single-pixel getters cost far more than walking
// a row pointer.
bool PixelInside(const BYTE* pDib, WORD bits, int x, int row) {
  if (!Checked(pDib)) return false;
  const BITMAPINFOHEADER* bi = Info(pDib);
  return bi->biBitCount == bits && bi->biCompression == BI_RGB && x >= 0 && x < bi->biWidth && row >= 0 &&
         row < bi->biHeight;
}

}  // namespace

namespace {
// Largest block DibAlloc may hand out, in bytes; 0 means no limit.
size_t g_cbDibAllocLimit = 0;
}  // namespace

void SetDibAllocLimit(size_t cbMax) { g_cbDibAllocLimit = cbMax; }

// The memory is zeroed, and callers depend on it: the colour counters start at 0 and
// PixelRows::Put ors bits into it. A request for 0 bytes fails like one above the limit.
BYTE* DibAlloc(size_t cb) {
  if (cb == 0 || (g_cbDibAllocLimit != 0 && cb > g_cbDibAllocLimit)) return NULL;
  return static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb));
}

void DibFree(void* p) {
  if (p != NULL) HeapFree(GetProcessHeap(), 0, p);
}

// p must be the start of a process heap block, not a pointer into it. A failed query becomes 0,
// which makes CheckPackedDib refuse the DIB.
size_t DibBlockSize(const void* p) {
  if (p == NULL) return 0;
  SIZE_T cb = HeapSize(GetProcessHeap(), 0, p);
  return cb == static_cast<SIZE_T>(-1) ? 0 : cb;
}

// A biClrUsed of 0 stands for the full table of the depth, such as 16 entries for 4 bits. Above 8
// bits it means no table.
DWORD GetColorCount(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return 0;
  if (pbi->biClrUsed != 0) return pbi->biClrUsed;
  switch (pbi->biBitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Counts what lies between info header and pixels of a packed DIB: 1024 bytes for 8 bits with
// biClrUsed 0, or 12 for three masks when there is no table.
DWORD GetPaletteSize(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return 0;
  if (pbi->biClrUsed != 0) return 4 * pbi->biClrUsed;
  if (pbi->biBitCount <= 8) return 4 * GetColorCount(pbi);
  if (pbi->biCompression == BI_BITFIELDS) return 12;
  return 0;
}

DWORD GetImageBytes(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return 0;
  return static_cast<DWORD>(RowBytes64(*pbi) * static_cast<DWORD>(pbi->biHeight < 0 ? -pbi->biHeight : pbi->biHeight));
}

// For a 24-bit picture of 2 by 2, rows take 8 bytes, so the file has 54 + 0 + 16 = 70. NULL gives
// the largest DWORD, not 0.
DWORD GetDibFileSize(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL) return static_cast<DWORD>(-1);
  return kHeaders + GetPaletteSize(pbi) + GetImageBytes(pbi);
}

DWORD GetRowBytes(const BITMAPINFOHEADER* pbi) {
  if (pbi == NULL || pbi->biHeight == 0) return 0;
  return static_cast<DWORD>(RowBytes64(*pbi));
}

// The order matters: the block must hold the headers before their fields are read, and the table
// must fit before the masks in it are.
bool CheckPackedDib(const BYTE* pDib, size_t cb) {
  if (pDib == NULL || cb < kHeaders || pDib[0] != 'B' || pDib[1] != 'M') return false;
  const BITMAPINFOHEADER& bi = *Info(pDib);
  // The colour table is read at byte 54: only a plain info header fits.
  if (bi.biSize != sizeof(BITMAPINFOHEADER) || !InfoHeaderSane(bi)) return false;
  unsigned long long table = GetPaletteSize(&bi);
  if (kHeaders + table > cb) return false;
  if (bi.biCompression == BI_BITFIELDS && (table < 12 || !MasksUsable(reinterpret_cast<const DWORD*>(pDib + kHeaders))))
    return false;
  DWORD offBits = reinterpret_cast<const BITMAPFILEHEADER*>(pDib)->bfOffBits;
  // The pixels may start later than the end of the table, but never inside it.
  if (offBits < kHeaders + table) return false;
  return BitsFit(bi, offBits, cb);
}

bool CheckGlobalDib(const BYTE* pDib, size_t cb) {
  if (pDib == NULL || cb < sizeof(BITMAPCOREHEADER)) return false;
  DWORD biSize = *reinterpret_cast<const DWORD*>(pDib);
  if (biSize == sizeof(BITMAPCOREHEADER)) {
    const BITMAPCOREHEADER& bc = *reinterpret_cast<const BITMAPCOREHEADER*>(pDib);
    if (bc.bcWidth == 0 || bc.bcHeight == 0 || bc.bcPlanes != 1 || !ValidBitCount(bc.bcBitCount)) return false;
    // The core fields are carried into a zeroed info header so that BitsFit serves both kinds; the
    // zero biCompression equals BI_RGB.
    BITMAPINFOHEADER bi = {};
    bi.biWidth = bc.bcWidth;
    bi.biHeight = bc.bcHeight;
    bi.biBitCount = bc.bcBitCount;
    // Core tables are always full, with 3 bytes an entry: for 8 bits that is 768, so the pixels
    // start at 12 + 768 = 780.
    unsigned long long off = biSize + (bc.bcBitCount <= 8 ? 3ull << bc.bcBitCount : 0);
    return BitsFit(bi, off, cb);
  }
  if (biSize < sizeof(BITMAPINFOHEADER) || biSize > cb) return false;
  const BITMAPINFOHEADER& bi = *reinterpret_cast<const BITMAPINFOHEADER*>(pDib);
  if (!InfoHeaderSane(bi)) return false;
  unsigned long long off = biSize + static_cast<unsigned long long>(GetGlobalPaletteBytes(&bi));
  if (off > cb) return false;
  if (bi.biCompression == BI_BITFIELDS) {
    const DWORD* masks = biSize > sizeof(BITMAPINFOHEADER) ? reinterpret_cast<const DWORD*>(pDib + 40)
                                                           : reinterpret_cast<const DWORD*>(pDib + biSize);
    // Three masks from byte 40 end at byte 52, so a header of 41 to 51 bytes would cut them off.
    if (biSize > 40 && biSize < 52) return false;
    if (!MasksUsable(masks)) return false;
  }
  return BitsFit(bi, off, cb);
}

bool IsBitmapFile(const BYTE* pDib) { return pDib != NULL && pDib[0] == 'B' && pDib[1] == 'M'; }

bool IsOneBitDib(const BYTE* pDib) { return Checked(pDib) && Info(pDib)->biBitCount == 1 && Info(pDib)->biPlanes == 1; }

// Turns down 32-bit DIBs with masks; 32-bit BI_RGB passes.
bool IsUsableDib(const BYTE* pDib) {
  return Checked(pDib) && (Info(pDib)->biCompression == BI_RGB || Info(pDib)->biBitCount != 32);
}

BITMAPINFOHEADER* GetInfoHeader(BYTE* pDib) {
  return pDib == NULL ? NULL : reinterpret_cast<BITMAPINFOHEADER*>(pDib + kFileHeader);
}

BYTE* GetBits(BYTE* pDib) { return pDib == NULL ? NULL : pDib + reinterpret_cast<BITMAPFILEHEADER*>(pDib)->bfOffBits; }

RGBQUAD* GetColorTable(BYTE* pDib) { return pDib == NULL ? NULL : reinterpret_cast<RGBQUAD*>(pDib + kHeaders); }

// Positions outside the picture, another depth or a failed check give 0, the same as a pixel of
// index 0. The 4-bit and 8-bit getters follow the same rule.
BYTE GetPixel1(const BYTE* pDib, int x, int row) {
  if (!PixelInside(pDib, 1, x, row)) return 0;
  return (RowOf(pDib, row)[x >> 3] >> (7 - (x & 7))) & 1;
}

BYTE GetPixel4(const BYTE* pDib, int x, int row) {
  if (!PixelInside(pDib, 4, x, row)) return 0;
  BYTE b = RowOf(pDib, row)[x >> 1];
  return (x & 1) ? (b & 0x0F) : (b >> 4);
}

BYTE GetPixel8(const BYTE* pDib, int x, int row) {
  if (!PixelInside(pDib, 8, x, row)) return 0;
  return RowOf(pDib, row)[x];
}

// Yields NULL unless the DIB is uncompressed 24-bit and the row exists. Row 0 is the bottom one,
// so ResampleDib passes h - 1 - y for rows counted from the top.
BYTE* GetRow24(BYTE* pDib, int row) {
  if (!PixelInside(pDib, 24, 0, row)) return NULL;
  return const_cast<BYTE*>(RowOf(pDib, row));
}

// Green and the top byte stay in place: 0x00112233 becomes 0x00332211. A second call restores the
// value.
COLORREF SwapRedBlue(COLORREF cr) { return (cr & 0xFF00FF00) | ((cr & 0xFF) << 16) | ((cr >> 16) & 0xFF); }

BYTE* CopyPackedDib(const BYTE* pDib) {
  if (!Checked(pDib)) return NULL;
  size_t cb = DibBlockSize(pDib);
  DWORD cbFile = reinterpret_cast<const BITMAPFILEHEADER*>(pDib)->bfSize;
  // The recorded file size is used when it fits; a compressed DIB keeps all.
  if (cbFile < kHeaders || cbFile > cb) cbFile = static_cast<DWORD>(cb);
  BYTE* p = DibAlloc(cbFile);
  if (p != NULL) memcpy(p, pDib, cbFile);
  // A bfSize that covers the headers but cuts off pixels passes the test above, so the shortened
  // copy is checked again and, if it fails, replaced by one of the whole block.
  if (p != NULL && !CheckPackedDib(p, cbFile)) {
    // The recorded size was too small for the bits it describes.
    DibFree(p);
    p = DibAlloc(cb);
    if (p != NULL) memcpy(p, pDib, cb);
  }
  return p;
}

void MakeHeader24(BYTE* pHeader54, int width, int height) {
  memset(pHeader54, 0, kHeaders);
  BITMAPINFOHEADER* bi = reinterpret_cast<BITMAPINFOHEADER*>(pHeader54 + kFileHeader);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 24;
  // Needs width, height and depth set first, and the file header below is in turn calculated from
  // the finished info header.
  bi->biSizeImage = GetImageBytes(bi);
  BITMAPFILEHEADER bf = MakeFileHeader(bi);
  memcpy(pHeader54, &bf, kFileHeader);
}

BITMAPFILEHEADER MakeFileHeader(const BITMAPINFOHEADER* pbi) {
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfSize = GetDibFileSize(pbi);
  bf.bfOffBits = kHeaders + GetPaletteSize(pbi);
  return bf;
}

// Gives a black 24-bit DIB of the same size as pSource, owned by the caller. The optional padding
// is the unused bytes at the end of a row: a width of 5 gives 16 - 15 = 1.
BYTE* NewDib24(const BYTE* pSource, int* pPadding) {
  if (!Checked(pSource)) return NULL;
  const BITMAPINFOHEADER* src = Info(pSource);
  BYTE header[54];
  MakeHeader24(header, src->biWidth, src->biHeight);
  BYTE* p = DibAlloc(GetDibFileSize(Info(header)));
  if (p == NULL) return NULL;
  memcpy(p, header, kHeaders);
  if (pPadding != NULL) *pPadding = static_cast<int>(GetRowBytes(Info(header)) - 3 * src->biWidth);
  return p;
}

// Looks up each palette index in the colour table. Depths above 8 and compressed DIBs give NULL
// and belong to other converters.
BYTE* ToDib24(const BYTE* pDib) {
  if (!Checked(pDib)) return NULL;
  const BITMAPINFOHEADER* bi = Info(pDib);
  if (bi->biBitCount > 8 || bi->biCompression != BI_RGB) return NULL;
  BYTE* p = NewDib24(pDib, NULL);
  if (p == NULL) return NULL;
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(pDib + kHeaders);
  DWORD colours = GetColorCount(bi);
  for (int row = 0; row < bi->biHeight; ++row) {
    const BYTE* src = RowOf(pDib, row);
    BYTE* dst = GetRow24(p, row);
    for (int x = 0; x < bi->biWidth; ++x) {
      unsigned index;
      if (bi->biBitCount == 8)
        index = src[x];
      else if (bi->biBitCount == 4)
        index = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
      else
        index = (src[x >> 3] >> (7 - (x & 7))) & 1;
      if (index >= colours) index = 0;  // an index past the table reads entry 0
      dst[3 * x] = table[index].rgbBlue;
      dst[3 * x + 1] = table[index].rgbGreen;
      dst[3 * x + 2] = table[index].rgbRed;
    }
  }
  return p;
}

// Even a DIB that is already 24-bit is copied, so the result is a separate block for the caller to
// free. 32-bit DIBs fall through to ToDib24, which answers NULL.
BYTE* ToDib24IfNeeded(const BYTE* pDib) {
  if (!Checked(pDib)) return NULL;
  const BITMAPINFOHEADER* bi = Info(pDib);
  if (bi->biBitCount == 24 && bi->biCompression == BI_RGB) return CopyPackedDib(pDib);
  if (bi->biBitCount == 16) return Dib16To24(pDib);
  if (bi->biCompression == BI_RLE4 || bi->biCompression == BI_RLE8) return CompressedDibTo24(pDib);
  return ToDib24(pDib);
}

int CountBits(DWORD v) {
  int n = 0;
  // v &= v - 1 clears the lowest set bit, so the loop runs once for each set bit: 1100, 1000, 0
  // counts 2.
  for (; v != 0; v &= v - 1) ++n;
  return n;
}

// Returns -1 for 0, as HighestSetBit does, so a result used as a shift count needs a non-zero v.
int LowestSetBit(DWORD v) {
  for (int i = 0; i < 32; ++i)
    if (v & (1u << i)) return i;
  return -1;
}

int HighestSetBit(DWORD v) {
  for (int i = 31; i >= 0; --i)
    if (v & (1u << i)) return i;
  return -1;
}

bool IsContiguousMask(DWORD v) {
  if (v == 0) return false;
  // The bits are contiguous when their span equals their number. 0x07E0 spans 10 - 5 + 1 = 6 with
  // 6 bits set; 0x0510 spans 7 with only 3.
  return HighestSetBit(v) - LowestSetBit(v) + 1 == CountBits(v);
}
