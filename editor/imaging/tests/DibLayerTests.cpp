/*
 * Checks the packed-DIB layer on blocks built in memory: a 14-byte file header, a 40-byte info
 * header, then colour table or masks, then bottom-up rows. MakeDib supplies repeatable pictures
 * that the tests damage, convert or turn, while the palette and format tests work on global
 * handles, whose blocks start at the info header. Ownership shapes the order of calls: RotateDib
 * frees the block it is given, even when it refuses it, so a picture needed afterwards goes in as
 * a copy. The rotation test also leaves bitmap files beside the executable for comparison outside
 * this program.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "editor/imaging/DibUtil.h"
#include "platform/framework/include/afxmsgbox.h"

namespace {

// Packed DIB of w x h at the given bit count with a distinct colour table and
// pixels from a fixed pseudo-random sequence.
BYTE* MakeDib(int w, int h, WORD bits) {
  BITMAPINFOHEADER bi = {};
  bi.biSize = sizeof(bi);
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = bits;
  bi.biSizeImage = GetImageBytes(&bi);
  BITMAPFILEHEADER bf = MakeFileHeader(&bi);
  BYTE* p = DibAlloc(bf.bfSize);
  memcpy(p, &bf, sizeof(bf));
  memcpy(p + 14, &bi, sizeof(bi));
  RGBQUAD* table = GetColorTable(p);
  DWORD colours = GetColorCount(&bi);
  for (DWORD i = 0; i < colours; ++i) {
    // 37 is odd, so the red values of up to 256 entries all differ modulo 256, and an index mix-up
    // shows in red alone.
    table[i].rgbRed = static_cast<BYTE>(i * 37 + 11);
    table[i].rgbGreen = static_cast<BYTE>(255 - i);
    table[i].rgbBlue = static_cast<BYTE>(i * 91 + 200);
  }
  unsigned seed = 12345u + bits;
  BYTE* b = GetBits(p);
  DWORD row = GetRowBytes(&bi);
  // Bytes of a row that hold pixels, without the padding: 13 pixels at 4 bits are 52 bits, so 7
  // bytes in a row of 8. The last of them is then masked with 0xF0, because only 4 of its bits
  // belong to a pixel.
  DWORD used = (static_cast<DWORD>(w) * bits + 7) / 8;
  for (int y = 0; y < h; ++y)
    for (DWORD i = 0; i < used; ++i) {
      seed = seed * 1103515245u + 12345u;
      b[y * row + i] = static_cast<BYTE>(seed >> 16);
    }
  // Bits past the last pixel stay zero, as a writer leaves them.
  if ((w * bits) % 8 != 0)
    for (int y = 0; y < h; ++y) b[y * row + used - 1] &= static_cast<BYTE>(0xFF << (8 - (w * bits) % 8));
  return p;
}

// Places the name in the folder of the running executable, whatever the current directory is.
std::string BinPath(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/") + 1) + name;
}

// Takes the length from bfSize, so the header must already be right. A failed ASSERT leaves only
// this helper; the calling test goes on.
void WriteDib(const BYTE* p, const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f) << path;
  DWORD cb = reinterpret_cast<const BITMAPFILEHEADER*>(p)->bfSize;
  EXPECT_EQ(cb, fwrite(p, 1, cb, f));
  fclose(f);
}

int g_boxes;
std::string g_boxText;
// Message box hook that answers IDOK, counts the call and keeps the last text. The counter is
// never reset here, so a test zeroes g_boxes first.
int CountBox(LPCTSTR text, UINT, UINT, void*) {
  ++g_boxes;
  g_boxText = text;
  return IDOK;
}

}  // namespace

// The table size is not always four bytes per colour: 16-bit bit fields have no colours but three
// DWORD masks, 12 bytes. At 8 bits the 3 x 2 picture has rows of 4 bytes, so the file takes 54 +
// 1024 + 8 = 1086 bytes.
TEST(DibLayerTest, HeaderArithmetic) {
  struct Case {
    WORD bits;
    DWORD compression, clrUsed, colours, table;
  } cases[] = {
      {1, BI_RGB, 0, 2, 8},         {4, BI_RGB, 0, 16, 64}, {8, BI_RGB, 0, 256, 1024}, {8, BI_RGB, 5, 5, 20},
      {16, BI_BITFIELDS, 0, 0, 12}, {24, BI_RGB, 0, 0, 0},  {32, BI_RGB, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER bi = {};
    bi.biSize = 40;
    bi.biWidth = 3;
    bi.biHeight = 2;
    bi.biBitCount = c.bits;
    bi.biCompression = c.compression;
    bi.biClrUsed = c.clrUsed;
    EXPECT_EQ(c.colours, GetColorCount(&bi)) << c.bits;
    EXPECT_EQ(c.table, GetPaletteSize(&bi)) << c.bits;
    EXPECT_EQ(((c.bits * 3u + 31) / 32) * 4 * 2, GetImageBytes(&bi));
    EXPECT_EQ(54 + c.table + GetImageBytes(&bi), GetDibFileSize(&bi));
  }
  EXPECT_EQ(static_cast<DWORD>(-1), GetDibFileSize(NULL));
}

// The good block has 8-byte rows and 256 colours: its pixels start at 54 + 1024 = 1078 and it ends
// at 1102. Each lie overwrites one header field in a fresh copy, and the check, the conversion and
// the rotation must all refuse it.
TEST(DibLayerTest, LyingHeadersAreRefused) {
  BYTE* good = MakeDib(5, 3, 8);
  size_t cb = DibBlockSize(good);
  EXPECT_TRUE(CheckPackedDib(good, cb));
  struct Lie {
    const char* what;
    size_t offset;
    DWORD value;
    int width;  // bytes
  } lies[] = {
      {"type", 0, 'X', 1},
      {"header size", 14, 12, 4},
      {"width", 18, 100000, 4},
      {"height", 22, 4000, 4},
      {"negative width", 18, 0xFFFFFFFF, 4},
      {"planes", 26, 2, 2},
      {"bit count", 28, 7, 2},
      {"compression", 30, BI_RLE4, 4},
      {"bitfields on 8 bits", 30, BI_BITFIELDS, 4},
      {"colour count", 46, 257, 4},
      {"bit offset", 10, 60000, 4},
      {"bit offset in table", 10, 100, 4},
  };
  for (const Lie& l : lies) {
    BYTE* p = CopyPackedDib(good);
    ASSERT_NE(nullptr, p);
    // Copies the low bytes of value, which come first in little-endian memory, so a width of 2
    // changes a WORD field and leaves its neighbour alone.
    memcpy(p + l.offset, &l.value, l.width);
    // RotateDib has to come last, since the two calls before it leave p with the caller.
    EXPECT_FALSE(CheckPackedDib(p, DibBlockSize(p))) << l.what;
    EXPECT_EQ(nullptr, ToDib24(p)) << l.what;
    EXPECT_EQ(nullptr, RotateDib(p, 90, 0)) << l.what;  // frees p
  }
  EXPECT_FALSE(CheckPackedDib(good, cb - 1));  // last row cut short
  // 40 bytes cannot even hold the two headers, which take 54.
  EXPECT_FALSE(CheckPackedDib(good, 40));
  // 16-bit bitfields whose masks lie past the block, or are zero.
  BYTE* p16 = MakeDib(2, 1, 16);
  GetInfoHeader(p16)->biCompression = BI_BITFIELDS;
  EXPECT_FALSE(CheckPackedDib(p16, DibBlockSize(p16)));  // offset 54 leaves no masks
  DibFree(p16);
  DibFree(good);
}

TEST(DibLayerTest, PixelAccessAndTo24) {
  BYTE* p = MakeDib(13, 3, 4);
  BYTE* p24 = ToDib24(p);
  ASSERT_NE(nullptr, p24);
  const RGBQUAD* table = GetColorTable(p);
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 13; ++x) {
      // Both calls count rows from the bottom, so the same row number names the same line in
      // source and result.
      const BYTE* px = GetRow24(p24, row) + 3 * x;
      const RGBQUAD& c = table[GetPixel4(p, x, row)];
      EXPECT_EQ(c.rgbBlue, px[0]);
      EXPECT_EQ(c.rgbRed, px[2]);
    }
  // 13 pixels take 39 bytes and the row is 40 long, so byte 39 is the only padding.
  EXPECT_EQ(0, GetRow24(p24, 0)[39]);  // padding stays zero
  EXPECT_EQ(nullptr, GetRow24(p24, 3));
  EXPECT_EQ(0x00332211u, SwapRedBlue(0x00112233u));
  DibFree(p);
  DibFree(p24);
}

// 0xF800 is bits 11 to 15, five in all. 0x0F0F has a gap between two runs, and an empty mask does
// not count as a run either.
TEST(DibLayerTest, MaskBits) {
  EXPECT_EQ(5, CountBits(0xF800));
  EXPECT_EQ(11, LowestSetBit(0xF800));
  EXPECT_EQ(15, HighestSetBit(0xF800));
  EXPECT_TRUE(IsContiguousMask(0x07E0));
  EXPECT_FALSE(IsContiguousMask(0x0F0F));
  EXPECT_FALSE(IsContiguousMask(0));
}

TEST(DibLayerTest, HalftoneAndCountedPalettes) {
  HPALETTE hHalf = CreateHalftonePalette();
  PALETTEENTRY e[256];
  ASSERT_EQ(256u, GetPaletteEntries(hHalf, 0, 256, e));
  // The values checked fit an index with red in the low three bits, green in the next three and
  // blue in the top two: 7 * 32 = 224, 1 * 32 = 32 and 3 * 64 = 192.
  EXPECT_EQ(224, e[7].peRed);
  EXPECT_EQ(32, e[8].peGreen);
  EXPECT_EQ(192, e[255].peBlue);
  DeleteObject(hHalf);

  // 24-bit global DIB: 3 pixels of one colour, 1 of another.
  HGLOBAL h = CreateGlobalDibHeader(4, 1, 24, BI_RGB);
  ASSERT_NE(nullptr, h);
  // Sizes the block for the header and one row of 4 * 3 = 12 bytes, which needs no padding. The
  // handle is assigned again because reallocation may return another one.
  h = GlobalReAlloc(h, 40 + 12, GMEM_MOVEABLE | GMEM_ZEROINIT);
  BYTE* bits = static_cast<BYTE*>(GlobalLock(h)) + 40;
  const BYTE px[12] = {0x10, 0x80, 0xF0, 0x10, 0x80, 0xF0, 0xFF, 0, 0, 0x10, 0x80, 0xF0};
  memcpy(bits, px, 12);
  GlobalUnlock(h);
  HPALETTE hPal = CreateDibPalette(h);
  ASSERT_NE(nullptr, hPal);
  ASSERT_EQ(2u, GetPaletteEntries(hPal, 0, 256, e));
  EXPECT_EQ(0xF0, e[0].peRed);  // the most frequent first, reduced to 5-6-5
  EXPECT_EQ(0x80, e[0].peGreen);
  EXPECT_EQ(0x10, e[0].peBlue);
  // Five bits of blue remain, so 0xFF becomes 0xF8, while 0x10, 0x80 and 0xF0 above lose nothing.
  EXPECT_EQ(0xF8, e[1].peBlue);
  DeleteObject(hPal);
  GlobalFree(h);

  // A green mask of 0x0F0F is not one run: the message, then the halftone.
  h = CreateGlobalDibHeader(2, 1, 16, BI_BITFIELDS);
  h = GlobalReAlloc(h, 52 + 4, GMEM_MOVEABLE | GMEM_ZEROINIT);
  DWORD* masks = reinterpret_cast<DWORD*>(static_cast<BYTE*>(GlobalLock(h)) + 40);
  // The masks follow the header in the order red, green, blue, so this is the green one.
  masks[1] = 0x0F0F;
  GlobalUnlock(h);
  g_boxes = 0;
  void* prevCtx = NULL;
  AFX_MSGBOX_HOOK prev = AfxSetMessageBoxHook(CountBox, NULL, &prevCtx);
  hPal = CreateDibPalette(h);
  // Put back before the checks, because a failing ASSERT returns at once and would leave the hook
  // installed for later tests.
  AfxSetMessageBoxHook(prev, prevCtx);
  EXPECT_EQ(1, g_boxes);
  EXPECT_EQ("These DWORD masks look strange!\n\nI'm going to substitute a halftone palette.", g_boxText);
  ASSERT_NE(nullptr, hPal);
  EXPECT_EQ(256u, GetPaletteEntries(hPal, 0, 256, e));
  EXPECT_EQ(224, e[7].peRed);
  DeleteObject(hPal);
  GlobalFree(h);
}

TEST(DibLayerTest, BitmapToDibAndBack) {
  const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  HBITMAP hbm = CreateBitmap(2, 2, 1, 32, pixels);
  // 10 tenths of a millimetre for 2 pixels is 2 pixels per 0.001 m, hence 2000 per metre across;
  // 20 tenths give 1000 down.
  SetBitmapDimensionEx(hbm, 10, 20, NULL);  // 0.1 mm
  DWORD cb = 0;
  BYTE* p = BitmapToDib(hbm, &cb);
  DeleteObject(hbm);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(54u + 16u, cb);
  EXPECT_EQ(24, GetInfoHeader(p)->biBitCount);
  EXPECT_EQ(2000, GetInfoHeader(p)->biXPelsPerMeter);
  EXPECT_EQ(1000, GetInfoHeader(p)->biYPelsPerMeter);
  EXPECT_EQ(0xFF, GetRow24(p, 1)[2]);  // top-left red
  EXPECT_EQ(0xFF, GetRow24(p, 0)[3]);  // bottom-right white
  DibFree(p);

  const BYTE rows[4] = {0xA5, 0x00, 0x3C, 0x00};
  hbm = CreateBitmap(8, 2, 1, 1, rows);
  p = BitmapToDib(hbm, &cb);
  DeleteObject(hbm);
  ASSERT_NE(nullptr, p);
  // Headers, two colours of 4 bytes and two rows. Each row grows from 2 bytes in the bitmap to 4
  // in the DIB.
  EXPECT_EQ(54u + 8u + 8u, cb);
  EXPECT_TRUE(IsOneBitDib(p));
  EXPECT_EQ(0x3C, GetBits(p)[0]);
  DibFree(p);
  EXPECT_EQ(nullptr, BitmapToDib(NULL, NULL));
}

// A refused change leaves the handle usable, so the same h serves for the next call. Once a change
// succeeds the test goes on with the new handle only, and frees just the last one.
TEST(DibLayerTest, ChangeDibFormat) {
  HGLOBAL h = CreateGlobalDibHeader(3, 2, 24, BI_RGB);
  h = GlobalReAlloc(h, 40 + 24, GMEM_MOVEABLE | GMEM_ZEROINIT);
  BYTE* bits = static_cast<BYTE*>(GlobalLock(h)) + 40;
  for (int i = 0; i < 24; ++i) bits[i] = static_cast<BYTE>(i % 8 < 6 ? 0xFF * (i % 2) : 0);
  GlobalUnlock(h);
  EXPECT_EQ(nullptr, ChangeDibFormat(h, 24, BI_RLE8));  // not allowed, input kept
  EXPECT_EQ(nullptr, ChangeDibFormat(h, 2, BI_RGB));
  HGLOBAL h32 = ChangeDibFormat(h, 32, BI_RGB);
  ASSERT_NE(nullptr, h32);
  EXPECT_EQ(32, GetGlobalDibBitCount(h32));
  // 32-bit BI_RGB has no colour table, so the pixels follow the header directly. The first one is
  // 00 FF 00, pure green.
  BYTE* p = static_cast<BYTE*>(GlobalLock(h32)) + 40;
  EXPECT_EQ(0x00, p[0]);
  EXPECT_EQ(0xFF, p[1]);
  EXPECT_EQ(0x00, p[2]);
  GlobalUnlock(h32);
  HGLOBAL h8 = ChangeDibFormat(h32, 8, BI_RGB);
  ASSERT_NE(nullptr, h8);
  EXPECT_EQ(8, GetGlobalDibBitCount(h8));
  EXPECT_EQ(BI_RGB, GetGlobalDibCompression(h8));
  GlobalFree(h8);
}

// Writes a source picture and our quarter turns of it for 1, 4, 8 and 24
// bits; ImageMagick turns the source on the Linux side and compares.
TEST(DibLayerTest, RotateDibWritesTurns) {
  // A width of 13 leaves a partly used last byte at 1 and 4 bits, so turns must handle pixels that
  // do not fill whole bytes.
  const WORD bitCounts[] = {1, 4, 8, 24};
  for (WORD bits : bitCounts) {
    BYTE* src = MakeDib(13, 7, bits);
    char name[64];
    snprintf(name, sizeof(name), "rotate_src_%u.bmp", bits);
    WriteDib(src, BinPath(name));
    BYTE* cw = RotateDib(CopyPackedDib(src), 90, 0);
    BYTE* ccw = RotateDib(CopyPackedDib(src), 0, 90);
    BYTE* half = RotateDib(CopyPackedDib(src), 180, 0);
    ASSERT_NE(nullptr, cw);
    ASSERT_NE(nullptr, ccw);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(7, GetInfoHeader(cw)->biWidth);
    EXPECT_EQ(13, GetInfoHeader(cw)->biHeight);
    EXPECT_TRUE(CheckPackedDib(cw, DibBlockSize(cw)));
    snprintf(name, sizeof(name), "rotate_90_%u.bmp", bits);
    WriteDib(cw, BinPath(name));
    snprintf(name, sizeof(name), "rotate_270_%u.bmp", bits);
    WriteDib(ccw, BinPath(name));
    snprintf(name, sizeof(name), "rotate_180_%u.bmp", bits);
    WriteDib(half, BinPath(name));
    // A quarter back and forth gives the source again.
    BYTE* back = RotateDib(cw, 0, 90);
    // This turn consumed cw, which is why it was written to its file beforehand.
    ASSERT_NE(nullptr, back);
    // Compares headers, colours, pixels and padding alike. Stray bits after the last pixel would
    // be lost in turning and fail here, hence the masking in MakeDib.
    EXPECT_EQ(0, memcmp(src, back, reinterpret_cast<BITMAPFILEHEADER*>(src)->bfSize));
    DibFree(back);
    DibFree(ccw);
    DibFree(half);
    EXPECT_EQ(nullptr, RotateDib(src, 45, 0));  // less than a quarter: frees src
  }
}

// Run-length pictures are expanded before turning and keep their indices.
TEST(DibLayerTest, Rle8IsExpanded) {
  // 4 x 2, RLE8: bottom row four of index 1; top row 2, 3, 2, 3.
  const BYTE runs[] = {4, 1, 0, 0, 0, 4, 2, 3, 2, 3, 0, 1};
  // The runs read: 4 times index 1, end of line, 4 literal indices, end of bitmap. An even literal
  // count needs no filler byte.
  BITMAPINFOHEADER bi = {};
  bi.biSize = 40;
  bi.biWidth = 4;
  bi.biHeight = 2;
  bi.biPlanes = 1;
  bi.biBitCount = 8;
  bi.biCompression = BI_RLE8;
  bi.biSizeImage = sizeof(runs);
  bi.biClrUsed = 4;
  BITMAPFILEHEADER bf = MakeFileHeader(&bi);
  // Compressed data has its own length, so the size is set by hand: 54 + 16 + 12 = 82.
  bf.bfSize = 54 + 16 + sizeof(runs);
  BYTE* p = DibAlloc(bf.bfSize);
  memcpy(p, &bf, 14);
  memcpy(p + 14, &bi, 40);
  for (int i = 0; i < 4; ++i) GetColorTable(p)[i].rgbRed = static_cast<BYTE>(i * 60);
  memcpy(GetBits(p), runs, sizeof(runs));
  ASSERT_TRUE(CheckPackedDib(p, DibBlockSize(p)));
  BYTE* turned = RotateDib(CopyPackedDib(p), 90, 0);
  ASSERT_NE(nullptr, turned);
  EXPECT_EQ(BI_RGB, GetInfoHeader(turned)->biCompression);
  EXPECT_EQ(2, GetInfoHeader(turned)->biWidth);
  // Clockwise: the top row becomes the right column, read top to bottom.
  const int h = 4;
  const BYTE expectRight[4] = {2, 3, 2, 3};
  for (int y = 0; y < 4; ++y) {
    // GetPixel8 counts rows from the bottom, so h - 1 - y reads the column downwards. The old
    // bottom row, all index 1, becomes the left column.
    EXPECT_EQ(expectRight[y], GetPixel8(turned, 1, h - 1 - y)) << y;
    EXPECT_EQ(1, GetPixel8(turned, 0, h - 1 - y)) << y;
  }
  DibFree(turned);
  // The conversion leaves p with the caller, and p is used again below.
  BYTE* p24 = ToDib24IfNeeded(p);
  ASSERT_NE(nullptr, p24);
  EXPECT_EQ(180, GetRow24(p24, 1)[3 * 1 + 2]);  // top row, second pixel: index 3
  DibFree(p24);
  // A run-length block whose size field lies past the block is refused.
  GetInfoHeader(p)->biSizeImage = 1000;
  EXPECT_FALSE(CheckPackedDib(p, DibBlockSize(p)));
  DibFree(p);
}
