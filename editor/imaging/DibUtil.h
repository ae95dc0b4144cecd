// Device-independent bitmaps: packed DIBs (a ".bmp" file image in a heap
// block from DibAlloc) and global DIBs (info header, colour table and bits in
// global memory). Every function checks the header against the real size of
// its block before touching pixels: a header that does not fit gives null/0.
#pragma once

#include <stddef.h>
#include <windows.h>

// ---- Blocks ---------------------------------------------------------------

// Zero-filled block from the process heap; 0 bytes gives null.
BYTE* DibAlloc(size_t cb);
// Largest block DibAlloc hands out, as if memory ran out above it (0: no
// limit, the default). A test sets it to reach the paths of missing memory.
void SetDibAllocLimit(size_t cbMax);
void DibFree(void* p);
// Size of a block from DibAlloc (0 for null).
size_t DibBlockSize(const void* p);

// ---- Header arithmetic (info header only) ----------------------------------

DWORD GetColorCount(const BITMAPINFOHEADER* pbi);
DWORD GetPaletteSize(const BITMAPINFOHEADER* pbi);  // colour-table bytes
DWORD GetImageBytes(const BITMAPINFOHEADER* pbi);   // pixel bytes
DWORD GetDibFileSize(const BITMAPINFOHEADER* pbi);  // 54 + table + pixels; -1 for null
DWORD GetRowBytes(const BITMAPINFOHEADER* pbi);

// Checks a packed DIB of cb bytes: "BM", a 40-byte (or larger) info header,
// width and height 1..32767, one plane, bit count 1/4/8/16/24/32, a
// compression that fits the bit count, a colour count that fits the bit
// count, BI_BITFIELDS masks inside the block and contiguous, and a bit offset
// that leaves room for the whole colour table and every uncompressed row.
bool CheckPackedDib(const BYTE* pDib, size_t cb);
// Same for a global DIB (info header first) of cb bytes; also accepts a
// 12-byte core header.
bool CheckGlobalDib(const BYTE* pDib, size_t cb);

// ---- Packed DIB access (pDib from DibAlloc; null-safe) ---------------------

bool IsBitmapFile(const BYTE* pDib);
bool IsOneBitDib(const BYTE* pDib);
bool IsUsableDib(const BYTE* pDib);
BITMAPINFOHEADER* GetInfoHeader(BYTE* pDib);
BYTE* GetBits(BYTE* pDib);
RGBQUAD* GetColorTable(BYTE* pDib);
// Colour-table index of pixel (x, row), row counted in storage order.
BYTE GetPixel1(const BYTE* pDib, int x, int row);
BYTE GetPixel4(const BYTE* pDib, int x, int row);
BYTE GetPixel8(const BYTE* pDib, int x, int row);
BYTE* GetRow24(BYTE* pDib, int row);
COLORREF SwapRedBlue(COLORREF cr);
BYTE* CopyPackedDib(const BYTE* pDib);
// 54-byte header of a 24-bit DIB of that size with biSizeImage filled.
void MakeHeader24(BYTE* pHeader54, int width, int height);
// File header for an info header: "BM", file size, bit offset 54 + table.
BITMAPFILEHEADER MakeFileHeader(const BITMAPINFOHEADER* pbi);
// New zeroed 24-bit DIB of the width and height of pSource; *pPadding gets
// the padding bytes of a row.
BYTE* NewDib24(const BYTE* pSource, int* pPadding);
BYTE* ToDib24(const BYTE* pDib);
BYTE* ToDib24IfNeeded(const BYTE* pDib);

// ---- Mask bits --------------------------------------------------------------

int CountBits(DWORD v);
int LowestSetBit(DWORD v);   // -1 for 0
int HighestSetBit(DWORD v);  // -1 for 0
bool IsContiguousMask(DWORD v);

// ---- Global DIBs --------------------------------------------------------------

DWORD GetDibColorCount(const BITMAPINFOHEADER* pbi);
DWORD GetGlobalPaletteBytes(const BITMAPINFOHEADER* pbi);
// Info header for 16, 24 or 32 bits (masks 0xF800/0x07E0/0x001F follow for
// 16 bits with BI_BITFIELDS); null for other requests.
HGLOBAL CreateGlobalDibHeader(int width, int height, WORD wBits, DWORD dwCompression);
DWORD GetGlobalDibCompression(HGLOBAL hDib);
WORD GetGlobalDibBitCount(HGLOBAL hDib);
// Locks a checked global DIB and returns its parts; false (not locked) when
// the header does not fit the block.
bool LockGlobalDib(HGLOBAL hDib, BITMAPINFOHEADER** ppbi, RGBQUAD** ppTable, BYTE** ppBits);

// ---- Palettes -----------------------------------------------------------------

HPALETTE CreatePaletteFromTable(const RGBQUAD* pTable, int count);
HPALETTE CreateHalftonePalette();
// Palette of a global DIB: its colour table, or the 256 colours its pixels
// use most for 16, 24 and 32 bits; null for a core header or a bad block.
HPALETTE CreateDibPalette(HGLOBAL hDib);
HPALETTE CreateGlobalDibPalette(HGLOBAL hDib);

// Colour counting of true-colour pictures: 65536 counters of 5-6-5 colours.
struct COLOR_COUNTER {
  WORD wCount;
  WORD wColor;  // 5 bits red, 6 green, 5 blue
};
COLOR_COUNTER* CreateColorCounters();  // DibFree it
void CountColor(COLOR_COUNTER* pCounters, BYTE red, BYTE green, BYTE blue);
int CompareCounts(const void* a, const void* b);
// Sorts the counters and writes the (at most 256) most frequent colours;
// returns how many were written.
int TopColorsToTable(COLOR_COUNTER* pCounters, RGBQUAD* pTable);

// ---- Bitmaps <-> DIBs ------------------------------------------------------

HBITMAP DibToBitmap(HGLOBAL hDib, HPALETTE hPalette);
// Packed DIB (info header, colour table, bits) in global memory read from a
// device-dependent bitmap with the given compression and bit count (0: the
// bitmap's own bits per pixel times planes), through the palette (null: the
// default palette). Null on failure; the caller frees the block.
HGLOBAL DibFromBitmap(HBITMAP hBitmap, DWORD dwCompression, WORD wBits, HPALETTE hPalette);
// Packed DIB ("BM") of a bitmap: one bit for a monochrome bitmap, else 24
// bits. *pcbSize (when given) gets the block size.
BYTE* BitmapToDib(HBITMAP hBitmap, DWORD* pcbSize);
// The bitmap's dimension in 0.1 mm as set on it (SetBitmapDimensionEx);
// 0 x 0 when it has none or is no bitmap.
SIZE GetBitmapDimension(HBITMAP hBitmap);
HGLOBAL ConvertViaDibSection(HGLOBAL hDib, DWORD dwCompression, WORD wBits);
// Converts a global DIB to another format; frees hDib on success only.
HGLOBAL ChangeDibFormat(HGLOBAL hDib, WORD wBits, DWORD dwCompression);
// Uncompressed copy of a compressed packed DIB; frees the input.
BYTE* DecompressDib(BYTE* pDib);
BYTE* Dib16To24(const BYTE* pDib);
BYTE* CompressedDibTo24(const BYTE* pDib);

// ---- Transforms ----------------------------------------------------------------

// Turns by quarter turns from nOldAngle to nNewAngle (clockwise steps);
// frees the input; null when the angles differ by less than 90 or fail.
BYTE* RotateDib(BYTE* pDib, int nNewAngle, int nOldAngle);
BOOL RotateBitmap(HBITMAP* phBitmap, int nNewAngle, int nOldAngle);
// Turns a rectangle about its centre by an angle, as a layout object's
// rectangle turns: normalised, then for a quarter turn (90 or 270 degrees,
// any sign) width and height exchange about the centre; other angles only
// normalise it.
void RectRotate(RECT* pRect, int nAngle);
// Bilinear resampling to a new 24-bit DIB; the input stays.
BYTE* ResampleDib(const BYTE* pDib, int nXPercent, int nYPercent);
// Draws a packed DIB stretched into rc in bands of 100 rows overlapping by 10
// through device-dependent bitmaps.
BOOL DrawDibBanded(HDC hdc, const RECT& rc, const BYTE* pDib, HPALETTE hPalette);

// ---- Colour -------------------------------------------------------------------

enum { DIB_EFFECT_GREY = 36213, DIB_EFFECT_SEPIA = 36214, DIB_EFFECT_NEGATIVE = 36215 };
// Steps on a blue-green-red triple.
void GreyPixel(BYTE* bgr);
void SepiaPixel(BYTE* bgr);
void NegativePixel(BYTE* bgr);
int ContrastCurve(int v, double exponent);
int AddBrightness(int v, int offset);
// Changes the pixels of a 24-bit DIB, or the colour table of a 1-8 bit one,
// in place (16 and 32 bits stay). False for a bad block.
BOOL ApplyColourEffect(BYTE* pDib, int nEffect, int nBrightness, double dContrast);

struct PHOTO_PARAMS {
  int nMidMode;  // 0 most frequent, 1 mean, 2 median, 3 half the range
  int nTargetLevel;
  double dHighPercent;
  double dLowPercent;
  int nWindowLeft, nWindowTop, nWindowWidth, nWindowHeight;  // percent
  int bSharpen;
  int nSharpenCentre;
  int nGreyMode;  // 1 grey before, 2 grey after
  int bTone;
  int nToneTable;
  int nPlacement;  // 0 all rows of the window, 1 the last third, 2 the first third
};
// Photo index 0-8; a stored index past the table (9-15) takes the last row,
// a negative one the first.
void GetPhotoParams(int nIndex, PHOTO_PARAMS* pParams);
// New corrected 24-bit DIB of a 24-bit DIB; frees the input when asked
// (also on failure).
BYTE* PhotoCorrect(BYTE* pDib, const PHOTO_PARAMS& params, BOOL bFreeInput);
