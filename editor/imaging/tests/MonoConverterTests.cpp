/*
 * Exercises a converter that turns DIBs into 1-bit pictures, together with its settings record and
 * DIB helper functions. The conversion tests build BMP blocks in memory, pass them through a
 * helper that puts the source against an inaccessible page, and compare the packed bits with rows
 * worked out by hand. Expected rows are listed in memory order, so the bottom line of the picture
 * comes first, and a set bit marks a light pixel. Header arithmetic, the gamma curve and settings
 * equality are checked by direct calls. The last test writes pictures and a manifest to disk for
 * comparison outside this program.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/imaging/MonoConverter.h"

namespace {

// A packed DIB built in memory: file header, 40-byte info header, palette,
// bottom-up rows padded to 4 bytes.
struct TestDib {
  std::vector<BYTE> bytes;
  int width = 0;
  int height = 0;
  int bits = 0;
  // Stored size of a row including its padding: 10 pixels of 24 bits take 30 bytes and are kept as
  // 32.
  size_t rowBytes = 0;
  size_t offBits = 0;

  // Points into the buffer itself, so a change made through it is what the converter later reads.
  // MakeDib must have sized the buffer first.
  BITMAPINFOHEADER* Info() { return reinterpret_cast<BITMAPINFOHEADER*>(&bytes[14]); }
  // Counts rows in memory order. With the positive height MakeDib writes, row 0 is the bottom line
  // of the picture. The index is not checked.
  BYTE* Row(int r) { return &bytes[offBits + r * rowBytes]; }
  void Set8(int x, int r, BYTE index) { Row(r)[x] = index; }
  void Set24(int x, int r, BYTE blue, BYTE green, BYTE red) {
    BYTE* p = Row(r) + 3 * x;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  }
  void SetOffBits(DWORD v) { memcpy(&bytes[10], &v, 4); }
};

// Lays the parts out back to back: 14 bytes of file header, 40 of info header, the palette at 54,
// then the rows. Pixels start as 0. Tests that need a negative height or a resolution patch the
// header afterwards.
TestDib MakeDib(int width, int height, int bits, const std::vector<RGBQUAD>& palette) {
  TestDib d;
  d.width = width;
  d.height = height;
  d.bits = bits;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  d.rowBytes = ((width * bits + 31) / 32) * 4;
  d.offBits = 54 + 4 * palette.size();
  const size_t total = d.offBits + d.rowBytes * height;
  d.bytes.assign(total, 0);
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfSize = static_cast<DWORD>(total);
  bf.bfOffBits = static_cast<DWORD>(d.offBits);
  memcpy(&d.bytes[0], &bf, 14);
  BITMAPINFOHEADER bi = {};
  bi.biSize = 40;
  bi.biWidth = width;
  bi.biHeight = height;
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<WORD>(bits);
  // A count of 0 stands for the full palette of the bit depth, so 256 and 16 entries are stored as
  // 0 and other sizes as they are. Sixteen entries therefore belong with 4 bits; with 8 bits the 0
  // would be read as 256 entries.
  bi.biClrUsed = static_cast<DWORD>(palette.size() == 256 || palette.size() == 16 ? 0 : palette.size());
  memcpy(&d.bytes[14], &bi, 40);
  if (!palette.empty()) memcpy(&d.bytes[54], palette.data(), 4 * palette.size());
  return d;
}

// Entry i is the grey i, so an 8-bit pixel's index is also its grey level and tests can write
// greys straight into the rows.
std::vector<RGBQUAD> GreyPalette() {
  std::vector<RGBQUAD> p(256);
  for (int i = 0; i < 256; ++i) p[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  return p;
}

TestDib UniformGrey8(int width, int height, BYTE grey) {
  TestDib d = MakeDib(width, height, 8, GreyPalette());
  // Fills the pixels but not the padding, which stays 0 from MakeDib.
  for (int r = 0; r < height; ++r) memset(d.Row(r), grey, width);
  return d;
}

TestDib UniformGrey24(int width, int height, BYTE grey) {
  TestDib d = MakeDib(width, height, 24, {});
  // Three equal bytes per pixel make blue, green and red the same, so weights that add up to 100
  // give back the same grey.
  for (int r = 0; r < height; ++r) memset(d.Row(r), grey, 3 * width);
  return d;
}

// 8-bit grey picture from rows given top row first, as they are drawn.
TestDib GreyPicture(const std::vector<std::vector<BYTE>>& topDown) {
  const int h = static_cast<int>(topDown.size());
  const int w = static_cast<int>(topDown[0].size());
  TestDib d = MakeDib(w, h, 8, GreyPalette());
  // Turns the picture over while copying: in a picture of 4 rows, the drawn row 2 lands in memory
  // row 1. Each drawn row needs at least as many values as the first, which sets the width.
  for (int r = 0; r < h; ++r) memcpy(d.Row(h - 1 - r), topDown[r].data(), w);
  return d;
}

// A copy of a block that ends where an inaccessible page begins, so that
// any read past the block faults.
class GuardedBlock {
 public:
  explicit GuardedBlock(const std::vector<BYTE>& data) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const size_t page = si.dwPageSize;
    // Whole pages for the data, rounded up, plus one for the guard. With pages of 4096 bytes, 102
    // bytes of data take 1 + 1 pages. Empty data gets the guard page alone, so Get() is then a
    // non-null pointer at which even the first byte faults.
    const size_t pages = (data.size() + page - 1) / page + 1;
    m_base = static_cast<BYTE*>(VirtualAlloc(NULL, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(m_base + (pages - 1) * page, page, PAGE_NOACCESS, &old);
    // Places the data so that its last byte touches the guard page. The start is therefore seldom
    // aligned, and the slack in front of it is readable, so reads before the block are not caught.
    m_p = m_base + (pages - 1) * page - data.size();
    if (!data.empty()) memcpy(m_p, data.data(), data.size());
    m_size = data.size();
  }
  ~GuardedBlock() { VirtualFree(m_base, 0, MEM_RELEASE); }
  const BYTE* Get() const { return m_p; }
  size_t Size() const { return m_size; }

 private:
  BYTE* m_base;
  BYTE* m_p;
  size_t m_size;
};

// The result is a block of the process heap, so it has to go back through HeapFree; the default
// delete would hand it to the wrong allocator.
struct HeapDeleter {
  void operator()(BYTE* p) const { HeapFree(GetProcessHeap(), 0, p); }
};
typedef std::unique_ptr<BYTE, HeapDeleter> MonoResult;

// Begins with the converter's defaults, sets the method and runs the adjustment last, so a test
// names just the fields it cares about and its changes win.
MONO_SETTINGS Settings(LONG method, std::function<void(MONO_SETTINGS*)> adjust = nullptr) {
  MONO_SETTINGS s;
  SetDefaultMonoSettings(&s);
  s.nMethod = method;
  if (adjust) adjust(&s);
  return s;
}

// The guarded copy is released on return, while the result lives on with the caller. A result that
// still pointed into the source would fault when the test reads it.
MonoResult ConvertGuarded(const MONO_SETTINGS& s, const std::vector<BYTE>& dib, CMonoProgress* pProgress = NULL) {
  GuardedBlock block(dib);
  CMonoConverter converter(&s, pProgress);
  return MonoResult(converter.Convert(block.Get(), block.Size()));
}

// Bit rows of a 1-bit result, in memory order.
std::vector<std::vector<BYTE>> ResultRows(const BYTE* p) {
  const BITMAPINFOHEADER* bi = reinterpret_cast<const BITMAPINFOHEADER*>(p + 14);
  const size_t rowBytes = ((bi->biWidth + 31) / 32) * 4;
  std::vector<std::vector<BYTE>> rows;
  for (LONG r = 0; r < bi->biHeight; ++r) {
    const BYTE* row = p + 62 + r * rowBytes;
    rows.emplace_back(row, row + rowBytes);
  }
  return rows;
}

// Bit rows given as their first bytes (the rest of each padded row is 0).
std::vector<std::vector<BYTE>> Rows(size_t rowBytes, const std::vector<std::vector<BYTE>>& lead) {
  std::vector<std::vector<BYTE>> rows;
  for (const auto& l : lead) {
    std::vector<BYTE> row(rowBytes, 0);
    memcpy(row.data(), l.data(), l.size());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(MonoSettingsTest, FieldsLieAtTheStoredOffsets) {
  // A stored record written out by hand, byte by byte.
  const BYTE stored[30] = {3,    0,    0,    0,     // method
                           1,    0,    0,    0,     // inversion
                           2,    0,    0,    0,     // dither pattern
                           0x02, 0x01,              // threshold 0x0102
                           0x44, 0x33, 0x22, 0x11,  // gamma
                           1,    0,    0,    0,     // emphasis
                           11,   59,   30,          // blue, green, red
                           0,    0xEF, 0xBE, 0xAD, 0xDE};
  MONO_SETTINGS s;
  // The fields add up to 4 + 4 + 4 + 2 + 4 + 4 + 3 + 1 + 4 = 30 bytes, so the struct must be
  // packed: gamma sits at offset 14, right behind the 2-byte threshold. With natural alignment,
  // gamma and the fields after it would move and old records would be misread.
  memcpy(&s, stored, sizeof(s));
  EXPECT_EQ(3, s.nMethod);
  EXPECT_EQ(1, s.nInversion);
  EXPECT_EQ(2, s.nDitherPattern);
  EXPECT_EQ(0x0102, s.wThreshold);
  EXPECT_EQ(0x11223344, s.nGamma);
  EXPECT_EQ(1, s.nEmphasis);
  EXPECT_EQ(11, s.byBlue);
  EXPECT_EQ(59, s.byGreen);
  EXPECT_EQ(30, s.byRed);
  EXPECT_EQ(0xDEADBEEFu, s.dwReserved);

  // The converter's defaults as they are stored.
  const BYTE defaults[30] = {0, 0, 0, 0, 0, 0, 0, 0,  1,  0,  0, 0, 128, 0, 100,
                             0, 0, 0, 0, 0, 0, 0, 11, 59, 30, 0, 0, 0,   0, 0};
  // Filling with 0xCC first makes a field that SetDefaultMonoSettings leaves unset show up in the
  // byte comparison.
  memset(&s, 0xCC, sizeof(s));
  SetDefaultMonoSettings(&s);
  EXPECT_EQ(0, memcmp(defaults, &s, sizeof(s)));

  // The converter clears the reserved byte of what it is given.
  s.byReserved = 7;
  EXPECT_EQ(0, CMonoConverter(&s, NULL).GetSettings().byReserved);
}

TEST(MonoSettingsTest, EqualityLeavesOutTheThreshold) {
  MONO_SETTINGS base;
  SetDefaultMonoSettings(&base);
  // Each change uses a value that differs from the default, for example pattern 2 against 1 or
  // blue 12 against 11. Otherwise a FALSE row would test two equal records. The reserved field,
  // like the threshold, must not make records unequal.
  const struct {
    const char* name;
    void (*change)(MONO_SETTINGS*);
    BOOL equal;
  } cases[] = {
      {"threshold", [](MONO_SETTINGS* s) { s->wThreshold = 7; }, TRUE},
      {"reserved", [](MONO_SETTINGS* s) { s->dwReserved = 9; }, TRUE},
      {"method", [](MONO_SETTINGS* s) { s->nMethod = 2; }, FALSE},
      {"inversion", [](MONO_SETTINGS* s) { s->nInversion = 1; }, FALSE},
      {"pattern", [](MONO_SETTINGS* s) { s->nDitherPattern = 2; }, FALSE},
      {"gamma", [](MONO_SETTINGS* s) { s->nGamma = 120; }, FALSE},
      {"emphasis", [](MONO_SETTINGS* s) { s->nEmphasis = 1; }, FALSE},
      {"blue", [](MONO_SETTINGS* s) { s->byBlue = 12; }, FALSE},
      {"green", [](MONO_SETTINGS* s) { s->byGreen = 58; }, FALSE},
      {"red", [](MONO_SETTINGS* s) { s->byRed = 31; }, FALSE},
  };
  for (const auto& c : cases) {
    MONO_SETTINGS other = base;
    c.change(&other);
    // Compares with TRUE itself, so the function has to return exactly 1 for equal records, not
    // just some non-zero value.
    EXPECT_EQ(c.equal, MonoSettingsEqual(base, other)) << c.name;
  }
}

TEST(MonoHeaderTest, PaletteAndRowArithmetic) {
  // The expected values hold these rules: a colour count overrides the depth's full palette for 8
  // bits (20 entries, 80 bytes) but yields no palette for 24 bits; core palettes take 3 bytes an
  // entry (256 x 3 = 768); a negative width, or one whose bit count overflows 32 bits, gives 0 row
  // bytes. Widths 32 and 33 at 1 bit sit on either side of a word boundary, 4 and 8 bytes.
  struct Case {
    bool core;
    LONG width;
    WORD bits;
    DWORD clrUsed;
    UINT entries, paletteBytes;
    DWORD rowBytes;
  } cases[] = {
      {false, 13, 1, 0, 2, 8, 4},   {false, 13, 4, 0, 16, 64, 8},    {false, 13, 8, 0, 256, 1024, 16},
      {false, 13, 24, 0, 0, 0, 40}, {false, 13, 8, 20, 20, 80, 16},  {false, 13, 24, 20, 0, 0, 40},
      {false, 32, 1, 0, 2, 8, 4},   {false, 33, 1, 0, 2, 8, 8},      {true, 13, 8, 0, 256, 768, 16},
      {true, 5, 4, 0, 16, 48, 4},   {false, -4, 8, 0, 256, 1024, 0}, {false, 0x7FFFFFFF, 24, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Both header forms begin with their own size, which tells them apart. Sharing the storage
    // lets a core header be passed through the info header pointer that the functions take.
    // Starting from zero leaves the unset fields at 0.
    union {
      BITMAPINFOHEADER info;
      BITMAPCOREHEADER core;
    } h = {};
    if (c.core) {
      h.core.bcSize = sizeof(BITMAPCOREHEADER);
      h.core.bcWidth = static_cast<WORD>(c.width);
      h.core.bcBitCount = c.bits;
    } else {
      h.info.biSize = sizeof(BITMAPINFOHEADER);
      h.info.biWidth = c.width;
      h.info.biBitCount = c.bits;
      h.info.biClrUsed = c.clrUsed;
    }
    SCOPED_TRACE(testing::Message() << (c.core ? "core " : "info ") << c.width << " x " << c.bits);
    EXPECT_EQ(c.entries, GetDibColorEntries(&h.info));
    EXPECT_EQ(c.paletteBytes, GetDibPaletteBytes(&h.info));
    EXPECT_EQ(c.rowBytes, GetDibRowBytes(&h.info));
  }
  EXPECT_EQ(0u, GetDibColorEntries(NULL));
  EXPECT_EQ(0u, GetDibRowBytes(NULL));
}

TEST(MonoGammaTest, CurveFromTheExponent) {
  // The argument is the exponent in hundredths: entry i is 255 x (i / 255) to the power of n /
  // 100, cut down to a whole number. Below 100 the curve lightens, above 100 it darkens.
  std::unique_ptr<BYTE[]> half = MakeGammaTable(50);
  ASSERT_TRUE(half);
  EXPECT_EQ(0, half[0]);
  EXPECT_EQ(127, half[64]);  // sqrt(64 / 255) x 255 = 127.75
  EXPECT_EQ(255, half[255]);
  std::unique_ptr<BYTE[]> square = MakeGammaTable(200);
  EXPECT_EQ(64, square[128]);  // 128 x 128 / 255 = 64.25
  std::unique_ptr<BYTE[]> none = MakeGammaTable(100);
  // Checks the whole table, since cutting down a floating-point result that falls just under a
  // whole number would make single entries one too small.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(i, none[i]) << i;
  // Exponents of 0 or below have no table; the result is a null pointer, which callers must test
  // before indexing.
  EXPECT_FALSE(MakeGammaTable(0));
  EXPECT_FALSE(MakeGammaTable(-20));
}

TEST(MonoConvertTest, ResultHeaderAndPalette) {
  TestDib src = UniformGrey24(10, 3, 200);
  // Two different resolutions, so that an exchange of the horizontal and vertical value would be
  // noticed.
  src.Info()->biXPelsPerMeter = 3780;
  src.Info()->biYPelsPerMeter = 2835;
  for (LONG inversion : {0, 1}) {
    MonoResult out = ConvertGuarded(
        Settings(MONO_METHOD_THRESHOLD, [&](MONO_SETTINGS* s) { s->nInversion = inversion; }), src.bytes);
    ASSERT_TRUE(out);
    const BYTE* p = out.get();
    const BYTE fileHeader[14] = {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};  // 62 + 3 rows of 4
    EXPECT_EQ(0, memcmp(fileHeader, p, 14));
    // The allocation must be exactly as large as the size in the file header: 62 bytes before the
    // bits plus 3 rows of 4, with no slack.
    EXPECT_EQ(74u, HeapSize(GetProcessHeap(), 0, p));
    const BITMAPINFOHEADER* bi = reinterpret_cast<const BITMAPINFOHEADER*>(p + 14);
    EXPECT_EQ(40u, bi->biSize);
    EXPECT_EQ(10, bi->biWidth);
    EXPECT_EQ(3, bi->biHeight);
    EXPECT_EQ(1, bi->biPlanes);
    EXPECT_EQ(1, bi->biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), bi->biCompression);
    EXPECT_EQ(12u, bi->biSizeImage);
    EXPECT_EQ(3780, bi->biXPelsPerMeter);
    EXPECT_EQ(2835, bi->biYPelsPerMeter);
    const BYTE black[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 0};
    // Inversion swaps the two palette entries, black first normally and white first when inverted,
    // and leaves the bits alone.
    EXPECT_EQ(0, memcmp(inversion ? white : black, p + 54, 4));
    EXPECT_EQ(0, memcmp(inversion ? black : white, p + 58, 4));
    // The bits do not change with the palette's order.
    EXPECT_EQ(Rows(4, {{0xFF, 0xC0}, {0xFF, 0xC0}, {0xFF, 0xC0}}), ResultRows(p));
  }
}

TEST(MonoConvertTest, ThresholdOnSmallPictures) {
  std::vector<RGBQUAD> sixteen(16);
  for (int i = 0; i < 16; ++i)
    sixteen[i] = {static_cast<BYTE>(17 * i), static_cast<BYTE>(17 * i), static_cast<BYTE>(17 * i), 0};
  // The high nibble is the left pixel. Palette entry i is grey 17 x i, so 8, 7 and 15 become 136,
  // 119 and 255; against 128 that gives the bits 1, 0, 1, or 0xA0.
  TestDib nibbles = MakeDib(3, 1, 4, sixteen);
  nibbles.Row(0)[0] = 0x87;  // greys 136, 119
  nibbles.Row(0)[1] = 0xF0;  // 255
  // Two palette entries; index 200 lies beyond them and reads as black.
  TestDib shortPalette = MakeDib(3, 1, 8, {{255, 255, 255, 0}, {0, 0, 0, 0}});
  shortPalette.Row(0)[0] = 0;
  shortPalette.Row(0)[1] = 200;
  shortPalette.Row(0)[2] = 1;
  // Red 255 is grey 76 with the weights 30/59/11.
  TestDib red = MakeDib(2, 1, 24, {});
  red.Set24(0, 0, 0, 0, 255);
  red.Set24(1, 0, 255, 255, 255);
  // A pixel turns white when its grey is strictly above the threshold, which is why grey 128 is
  // white at 127 and black at 128. The red pixel shows the same edge after weighting: 255 x 30 /
  // 100 = 76.5 is cut to 76, white at 75 and black at 76.
  const struct {
    const char* name;
    TestDib dib;
    WORD threshold;
    std::vector<std::vector<BYTE>> expected;
  } cases[] = {
      {"8-bit grey 128 at 127", UniformGrey8(10, 2, 128), 127, Rows(4, {{0xFF, 0xC0}, {0xFF, 0xC0}})},
      {"8-bit grey 128 at 128", UniformGrey8(10, 2, 128), 128, Rows(4, {{0, 0}, {0, 0}})},
      {"24-bit grey 128 at 127", UniformGrey24(10, 2, 128), 127, Rows(4, {{0xFF, 0xC0}, {0xFF, 0xC0}})},
      {"24-bit grey 128 at 128", UniformGrey24(10, 2, 128), 128, Rows(4, {{0, 0}, {0, 0}})},
      {"4-bit", nibbles, 128, Rows(4, {{0xA0}})},
      {"short palette", shortPalette, 0, Rows(4, {{0x80}})},
      {"red at 75", red, 75, Rows(4, {{0xC0}})},
      {"red at 76", red, 76, Rows(4, {{0x40}})},
  };
  for (const auto& c : cases) {
    MonoResult out = ConvertGuarded(
        Settings(MONO_METHOD_THRESHOLD, [&](MONO_SETTINGS* s) { s->wThreshold = c.threshold; }), c.dib.bytes);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(c.expected, ResultRows(out.get())) << c.name;
  }
}

TEST(MonoConvertTest, OrderedDitherPattern0OnGrey100) {
  // White where the pattern's threshold is below 100: 8, 24, 40, 56, 72, 88.
  MonoResult out = ConvertGuarded(Settings(MONO_METHOD_DITHER, [](MONO_SETTINGS* s) { s->nDitherPattern = 0; }),
                                  UniformGrey8(8, 8, 100).bytes);
  ASSERT_TRUE(out);
  // Both nibbles of a row agree and rows 0 to 3 return as rows 4 to 7, so the pattern repeats here
  // every 4 pixels both ways. Six of the 16 places are white, matching the six thresholds listed
  // above. The pattern is laid from memory row 0, so the order of these rows matters.
  EXPECT_EQ(Rows(4, {{0xAA}, {0x44}, {0xAA}, {0x11}, {0xAA}, {0x44}, {0xAA}, {0x11}}), ResultRows(out.get()));
}

TEST(MonoConvertTest, EmphasisAndOutlineUseTheFourNeighbours) {
  // Grey 200 with one pixel of 50 in memory row 1, column 1 (top row first:
  // memory rows 3, 2, 1, 0). Its neighbours' edge value is 400 - 50 = 350,
  // its own 250 - 800; flat places keep 200.
  TestDib dib = GreyPicture({{200, 200, 200, 200}, {200, 200, 200, 200}, {200, 50, 200, 200}, {200, 200, 200, 200}});
  // The edge value is five times the pixel less its four neighbours: beside the dark pixel 5 x 200
  // - (3 x 200 + 50) = 350, at the dark pixel 5 x 50 - 4 x 200 = -550. Memory row 3 lies two rows
  // away from it and keeps 200, so emphasis leaves its dither bits at 0x50, while the outline
  // method, which lays no pattern over it, gives 0xF0.
  const struct {
    const char* name;
    LONG method;
    LONG emphasis;
    std::vector<std::vector<BYTE>> expected;  // memory rows 0 to 3
  } cases[] = {
      // Pattern 0 against 200, 50 in row 1: 200 > 200 fails, 50 > 72 fails.
      {"dither", MONO_METHOD_DITHER, 0, Rows(4, {{0xF0}, {0x10}, {0xF0}, {0x50}})},
      // Emphasised: 255 beats 200 and 232, the centre clamps to 0.
      {"emphasis", MONO_METHOD_DITHER, 1, Rows(4, {{0xF0}, {0xB0}, {0xF0}, {0x50}})},
      {"outline", MONO_METHOD_OUTLINE, 0, Rows(4, {{0xF0}, {0xB0}, {0xF0}, {0xF0}})},
  };
  for (const auto& c : cases) {
    MonoResult out = ConvertGuarded(Settings(c.method,
                                             [&](MONO_SETTINGS* s) {
                                               s->nDitherPattern = 0;
                                               s->nEmphasis = c.emphasis;
                                             }),
                                    dib.bytes);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(c.expected, ResultRows(out.get())) << c.name;
  }
}

TEST(MonoConvertTest, ErrorDiffusion) {
  // Thirteen set bits: 8 in the first byte and 5 in the second, with the padding clear. The odd
  // width shows that nothing is written beyond the last pixel.
  const std::vector<BYTE> white13 = {0xFF, 0xF8, 0, 0};
  // Pure black and pure white leave no error to pass on, so those pictures must come out solid. In
  // the row of 127, half of a pixel's error goes to its own place and half to the next. Place 1
  // thus holds 63.5 - 59.37 = 4.13 and place 2 holds -59.37 - 60.39 = -119.76, the sums used in
  // the worked lines below.
  const struct {
    const char* name;
    TestDib dib;
    std::vector<std::vector<BYTE>> expected;
  } cases[] = {
      {"all 0", UniformGrey24(13, 5, 0), std::vector<std::vector<BYTE>>(5, std::vector<BYTE>(4, 0))},
      {"all 255", UniformGrey24(13, 5, 255), std::vector<std::vector<BYTE>>(5, white13)},
      {"8-bit all 255", UniformGrey8(13, 5, 255), std::vector<std::vector<BYTE>>(5, white13)},
      // One row of 127 by hand: 127 black (error 127, halves 63.5 to places
      // 0 and 1); 127 + 7 x 63.5 / 48 = 136.3 white (error -118.7);
      // 127 + (7 x 4.13 + 5 x 63.5) / 48 = 134.2 white (error -120.8);
      // 127 + (7 x -119.8 + 5 x 4.13) / 48 = 110.0 black.
      {"one row of 127", UniformGrey24(4, 1, 127), Rows(4, {{0x60}})},
  };
  for (const auto& c : cases) {
    MonoResult out = ConvertGuarded(Settings(MONO_METHOD_DIFFUSION), c.dib.bytes);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(c.expected, ResultRows(out.get())) << c.name;
  }
}

TEST(MonoConvertTest, GammaLightensOnlyWithinItsRange) {
  // Grey 64 against threshold 126: gamma 50 makes it 127.
  const struct {
    LONG gamma;
    BYTE bits;
  } cases[] = {{100, 0x00}, {50, 0xC0}, {0, 0x00}, {801, 0x00}, {800, 0x00}};
  // Runs the cases through both a palette source and a true-colour source, so gamma has to act on
  // each of the two kinds of input.
  for (int bits : {8, 24}) {
    TestDib dib = bits == 8 ? UniformGrey8(2, 1, 64) : UniformGrey24(2, 1, 64);
    for (const auto& c : cases) {
      MonoResult out = ConvertGuarded(Settings(MONO_METHOD_THRESHOLD,
                                               [&](MONO_SETTINGS* s) {
                                                 s->wThreshold = 126;
                                                 s->nGamma = c.gamma;
                                               }),
                                      dib.bytes);
      ASSERT_TRUE(out);
      EXPECT_EQ(c.bits, ResultRows(out.get())[0][0]) << bits << "-bit gamma " << c.gamma;
    }
  }
}

TEST(MonoConvertTest, GreyPaletteConvertsAlikeForWeightsOfOneSum) {
  // Greys in a palette picture come from the palette alone: any weights that
  // add up to the same sum give the same picture, and the source is intact.
  TestDib dib = MakeDib(16, 4, 8, GreyPalette());
  for (int r = 0; r < 4; ++r) {
    // Scatters the greys over the range so that neighbouring pixels differ and the methods that
    // use neighbours have something to work on. Pixel (2, 1) gets (74 + 71) % 256 = 145.
    for (int x = 0; x < 16; ++x) dib.Set8(x, r, static_cast<BYTE>((x * 37 + r * 71) % 256));
  }
  const std::vector<BYTE> before = dib.bytes;
  // Each set adds up to 100. For a grey entry g the weighted mean is g x 100 / 100 = g, however
  // the 100 is shared out among the colours.
  const BYTE weights[][3] = {{30, 59, 11}, {100, 0, 0}, {0, 0, 100}, {0, 50, 50}, {1, 98, 1}};
  // Relies on the method constants being consecutive, with dither the lowest and threshold the
  // highest.
  for (LONG method = MONO_METHOD_DITHER; method <= MONO_METHOD_THRESHOLD; ++method) {
    std::vector<std::vector<BYTE>> first;
    for (const auto& w : weights) {
      MonoResult out = ConvertGuarded(Settings(method,
                                               [&](MONO_SETTINGS* s) {
                                                 s->byRed = w[0];
                                                 s->byGreen = w[1];
                                                 s->byBlue = w[2];
                                               }),
                                      dib.bytes);
      ASSERT_TRUE(out);
      // The weights of the first pass supply the reference for this method; the later sets are
      // measured against it.
      if (first.empty()) first = ResultRows(out.get());
      EXPECT_EQ(first, ResultRows(out.get())) << "method " << method << " red " << int(w[0]);
    }
  }
  EXPECT_EQ(before, dib.bytes);
}

TEST(MonoConvertTest, ZeroWeightsCountAsTheDefaultWeights) {
  MONO_SETTINGS zero = Settings(MONO_METHOD_THRESHOLD, [](MONO_SETTINGS* s) {
    s->byRed = s->byGreen = s->byBlue = 0;
    // One below grey 76, which red 255 reaches with the default weight of 30, so the white pixel
    // at the end shows that the conversion itself uses the replaced weights.
    s->wThreshold = 75;
  });
  CMonoConverter converter(&zero, NULL);
  // The replacement is made when the converter is constructed and can be read back before any
  // conversion.
  EXPECT_EQ(30, converter.GetSettings().byRed);
  EXPECT_EQ(59, converter.GetSettings().byGreen);
  EXPECT_EQ(11, converter.GetSettings().byBlue);
  TestDib red = MakeDib(1, 1, 24, {});
  red.Set24(0, 0, 0, 0, 255);  // grey 76
  MonoResult out = ConvertGuarded(zero, red.bytes);
  ASSERT_TRUE(out);
  EXPECT_EQ(0x80, ResultRows(out.get())[0][0]);
}

TEST(MonoConvertTest, OtherHeaderFormsAndDirections) {
  // Top-down source: the first stored row is the top; the result is bottom-up.
  TestDib topDown = MakeDib(2, 2, 24, {});
  // A negative height marks rows stored from the top. Memory row 0, filled white below, is then
  // the top line and has to end up as the last row of the result, whose height is positive again.
  topDown.Info()->biHeight = -2;
  topDown.Set24(0, 0, 255, 255, 255);
  topDown.Set24(1, 0, 255, 255, 255);
  MonoResult out = ConvertGuarded(Settings(MONO_METHOD_THRESHOLD), topDown.bytes);
  ASSERT_TRUE(out);
  EXPECT_EQ(2, reinterpret_cast<const BITMAPINFOHEADER*>(out.get() + 14)->biHeight);
  EXPECT_EQ(Rows(4, {{0x00}, {0xC0}}), ResultRows(out.get()));

  // Core header, 8 bits, palette of three-byte entries.
  std::vector<BYTE> core(14 + 12 + 3 * 256 + 4, 0);
  const DWORD size = static_cast<DWORD>(core.size()), off = 14 + 12 + 3 * 256;
  core[0] = 'B';
  core[1] = 'M';
  memcpy(&core[2], &size, 4);
  memcpy(&core[10], &off, 4);
  // Width 3, height 1, one plane, 8 bits. The three pixels take a padded row of 4 bytes, the + 4
  // in the block size above.
  BITMAPCOREHEADER bc = {sizeof(BITMAPCOREHEADER), 3, 1, 1, 8};
  memcpy(&core[14], &bc, 12);
  // Palette entries begin at 14 + 12 = 26 and hold blue, green, red. Read as four-byte entries,
  // these two bytes would both fall into entry 1, as its green and its reserved byte, and the
  // result would be 0x40 instead of 0x20.
  core[26 + 3 * 1 + 2] = 255;  // entry 1: red 255, grey 76
  core[26 + 3 * 2 + 1] = 255;  // entry 2: green 255, grey 150
  core[off] = 0;
  core[off + 1] = 1;
  core[off + 2] = 2;
  // The threshold of 100 lies between the greys 76 and 150, so of the indexes 0, 1 and 2 just the
  // third pixel turns white.
  out = ConvertGuarded(Settings(MONO_METHOD_THRESHOLD, [](MONO_SETTINGS* s) { s->wThreshold = 100; }), core);
  ASSERT_TRUE(out);
  EXPECT_EQ(0x20, ResultRows(out.get())[0][0]);
}

TEST(MonoConvertTest, ProgressAfterEachRow) {
  struct Recorder : CMonoProgress {
    std::vector<int> seen;
    void SetProgress(int nPercent) override { seen.push_back(nPercent); }
  } recorder;
  MonoResult out = ConvertGuarded(Settings(MONO_METHOD_DIFFUSION), UniformGrey24(3, 4, 90).bytes, &recorder);
  ASSERT_TRUE(out);
  // One call per row with the row's index x 100 / height: for 4 rows 0, 25, 50, 75. The last call
  // is not 100, so a progress display has to be completed by the caller.
  EXPECT_EQ((std::vector<int>{0, 25, 50, 75}), recorder.seen);
}

TEST(MonoConvertTest, BadSourcesAndSettingsGiveNull) {
  // Overwrites header fields at their byte offsets in the block: 10 offset of the bits, 14 header
  // size, 18 width, 22 height, 28 bit depth, 30 compression, 46 colour count.
  auto put32 = [](std::vector<BYTE>& b, size_t at, DWORD v) { memcpy(&b[at], &v, 4); };
  auto put16 = [](std::vector<BYTE>& b, size_t at, WORD v) { memcpy(&b[at], &v, 2); };
  const std::vector<BYTE> good8 = UniformGrey8(5, 3, 90).bytes;    // bits at 1078, rows of 8
  const std::vector<BYTE> good24 = UniformGrey24(5, 3, 90).bytes;  // bits at 54, rows of 16
  // Each case spoils one thing in a source that otherwise converts. Some would still fit in the
  // block: at 16 bits the rows shrink to 12 bytes, so the depth itself must be refused. The row
  // cut short loses a padding byte, as 5 pixels use 15 of 16 bytes, so whole padded rows are
  // required. Four rows would need 54 + 64 = 118 bytes where the block has 102. The most negative
  // height has no positive counterpart in 32 bits.
  const struct {
    const char* name;
    const std::vector<BYTE>* base;
    std::function<void(std::vector<BYTE>&)> spoil;
  } cases[] = {
      {"empty", &good24, [](std::vector<BYTE>& b) { b.clear(); }},
      {"short of the header", &good24, [](std::vector<BYTE>& b) { b.resize(30); }},
      {"not BM", &good24, [](std::vector<BYTE>& b) { b[1] = 'X'; }},
      {"header size 8", &good24, [&](std::vector<BYTE>& b) { put32(b, 14, 8); }},
      {"header past the block", &good24, [&](std::vector<BYTE>& b) { put32(b, 14, 0xFFFFFFF0u); }},
      {"RLE8", &good8, [&](std::vector<BYTE>& b) { put32(b, 30, BI_RLE8); }},
      {"bit fields", &good24, [&](std::vector<BYTE>& b) { put32(b, 30, BI_BITFIELDS); }},
      {"1 bit", &good24, [&](std::vector<BYTE>& b) { put16(b, 28, 1); }},
      {"16 bits", &good24, [&](std::vector<BYTE>& b) { put16(b, 28, 16); }},
      {"32 bits", &good24, [&](std::vector<BYTE>& b) { put16(b, 28, 32); }},
      {"width 0", &good24, [&](std::vector<BYTE>& b) { put32(b, 18, 0); }},
      {"negative width", &good24, [&](std::vector<BYTE>& b) { put32(b, 18, static_cast<DWORD>(-5)); }},
      {"huge width", &good24, [&](std::vector<BYTE>& b) { put32(b, 18, 0x7FFFFFFF); }},
      {"height 0", &good24, [&](std::vector<BYTE>& b) { put32(b, 22, 0); }},
      {"most negative height", &good24, [&](std::vector<BYTE>& b) { put32(b, 22, 0x80000000u); }},
      {"more rows than the block", &good24, [&](std::vector<BYTE>& b) { put32(b, 22, 4); }},
      {"more top-down rows", &good24, [&](std::vector<BYTE>& b) { put32(b, 22, static_cast<DWORD>(-4)); }},
      {"last row cut short", &good24, [](std::vector<BYTE>& b) { b.pop_back(); }},
      {"bits past the block", &good24, [&](std::vector<BYTE>& b) { put32(b, 10, 0xFFFFFF00u); }},
      {"bits inside the palette", &good8, [&](std::vector<BYTE>& b) { put32(b, 10, 54); }},
      {"colour count past the block", &good8, [&](std::vector<BYTE>& b) { put32(b, 46, 0xFFFFFFFFu); }},
  };
  const MONO_SETTINGS settings = Settings(MONO_METHOD_DIFFUSION);
  for (const auto& c : cases) {
    // Works on a fresh copy, so the faults do not add up from one case to the next.
    std::vector<BYTE> bytes = *c.base;
    c.spoil(bytes);
    EXPECT_FALSE(ConvertGuarded(settings, bytes)) << c.name;
  }
  // The untouched sources convert, so the cases above fail for their fault.
  EXPECT_TRUE(ConvertGuarded(settings, good8));
  EXPECT_TRUE(ConvertGuarded(settings, good24));
  EXPECT_EQ(nullptr, CMonoConverter(&settings, NULL).Convert(NULL));
  EXPECT_EQ(nullptr, CMonoConverter(&settings, NULL).Convert(NULL, 100));

  // The source is one that has just converted, so a null result here comes from the settings
  // alone. Values on both sides of the valid range are tried for the method and the dither
  // pattern.
  const struct {
    const char* name;
    MONO_SETTINGS s;
  } badSettings[] = {
      {"method 4", Settings(4)},
      {"method -1", Settings(-1)},
      {"pattern 3", Settings(MONO_METHOD_DITHER, [](MONO_SETTINGS* s) { s->nDitherPattern = 3; })},
      {"pattern -1", Settings(MONO_METHOD_DITHER, [](MONO_SETTINGS* s) { s->nDitherPattern = -1; })},
  };
  for (const auto& c : badSettings) EXPECT_FALSE(ConvertGuarded(c.s, good24)) << c.name;
}

TEST(MonoConvertTest, HeapBlockGivesItsOwnSize) {
  const std::vector<BYTE> dib = UniformGrey24(5, 3, 200).bytes;
  BYTE* p = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, dib.size()));
  ASSERT_NE(nullptr, p);
  memcpy(p, dib.data(), dib.size());
  MONO_SETTINGS s = Settings(MONO_METHOD_THRESHOLD);
  // No size is passed, so the converter has to find it from the heap block itself. This form is
  // meant for pointers that came from HeapAlloc on the process heap.
  MonoResult out(CMonoConverter(&s, NULL).Convert(p));
  // The caller still owns the source and frees it before the result is read, so the result must
  // not depend on it.
  HeapFree(GetProcessHeap(), 0, p);
  ASSERT_TRUE(out);
  EXPECT_EQ(Rows(4, {{0xF8}, {0xF8}, {0xF8}}), ResultRows(out.get()));
}

namespace {

std::string MonoOutputFolder() {
  char szPath[MAX_PATH];
  DWORD n = GetModuleFileNameA(NULL, szPath, MAX_PATH);
  std::string dir(szPath, n);
  // Cuts the program's path at its last backslash, so the folder lies beside the executable
  // whatever the current directory is.
  return dir.substr(0, dir.rfind('\\')) + "\\mono_out";
}

bool WriteBlock(const std::string& path, const void* p, size_t cb) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == NULL) return false;
  const bool ok = fwrite(p, 1, cb, f) == cb;
  // Closes first and looks at the write result afterwards. In the other order a short write would
  // skip fclose and leave the file open. A failure while the last buffered bytes are flushed also
  // counts as an error.
  return fclose(f) == 0 && ok;
}

// A photo-like picture: smooth colour gradients, a few soft discs and noise
// from a fixed generator, so that every grey level and rounding case turns up.
TestDib PhotoLike24(int width, int height) {
  TestDib d = MakeDib(width, height, 24, {});
  unsigned seed = 12345;
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps by definition, and the start value is fixed, so each run
      // produces the same picture.
      seed = seed * 1103515245u + 12345u;
      // Uses the upper bits of the state; the remainder 0 to 40 less 20 gives noise from -20 to
      // 20.
      const int noise = static_cast<int>((seed >> 16) % 41) - 20;
      int red = x * 255 / width + noise;
      int green = r * 255 / height - noise / 2;
      int blue = (x + r) * 255 / (width + height) + noise;
      const int dx = x - width / 3, dy = r - height / 2;
      // Inside a disc of radius height / 4, red is reversed and blue halved, which puts a sharp
      // edge into the gradients. At 317 x 211 the centre is column 105, row 105 and the radius is
      // 52.
      if (dx * dx + dy * dy < (height / 4) * (height / 4)) red = 255 - red, blue = blue / 2;
      // Noise carries values out of the byte range, such as -20 at column 0. A bare cast would
      // wrap that to 236 and put a bright speck into a dark area.
      auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
      d.Set24(x, r, clamp(blue), clamp(green), clamp(red));
    }
  }
  return d;
}

}  // namespace

// Writes a photo-like picture and its threshold conversions beside the test
// program for the outside reference (check_mono_reference.py), which decodes
// both with its own reader and applies the grey formula itself.
TEST(MonoReferenceTest, WritesPhotoAndConversions) {
  const std::string dir = MonoOutputFolder();
  // The return value is not needed: an existing folder is fine, and if the folder cannot be made,
  // the first WriteBlock fails the test.
  CreateDirectoryA(dir.c_str(), NULL);
  TestDib photo = PhotoLike24(317, 211);
  photo.Info()->biXPelsPerMeter = 11811;
  photo.Info()->biYPelsPerMeter = 11811;
  ASSERT_TRUE(WriteBlock(dir + "\\photo24.bmp", photo.bytes.data(), photo.bytes.size()));
  // The same picture in 8 bits: a 6 x 6 x 6 colour cube palette.
  std::vector<RGBQUAD> cube(216);
  for (int i = 0; i < 216; ++i) {
    // Blue changes fastest, then green, then red, in steps of 51. The index computed for the 8-bit
    // pixels below has to use the same order.
    cube[i] = {static_cast<BYTE>(51 * (i % 6)), static_cast<BYTE>(51 * (i / 6 % 6)), static_cast<BYTE>(51 * (i / 36)),
               0};
  }
  TestDib photo8 = MakeDib(317, 211, 8, cube);
  for (int r = 0; r < 211; ++r) {
    for (int x = 0; x < 317; ++x) {
      const BYTE* p = photo.Row(r) + 3 * x;
      // Adding 25 before dividing by 51 picks the nearest step: 25 gives 0, 26 gives 1 and 255
      // gives 5. The largest index is 5 + 30 + 180 = 215, the last palette entry.
      photo8.Set8(x, r, static_cast<BYTE>((p[0] + 25) / 51 + 6 * ((p[1] + 25) / 51) + 36 * ((p[2] + 25) / 51)));
    }
  }
  ASSERT_TRUE(WriteBlock(dir + "\\photo8.bmp", photo8.bytes.data(), photo8.bytes.size()));

  // source, threshold, red, green, blue weights, gamma
  const struct {
    const char* source;
    int threshold, red, green, blue, gamma;
  } cases[] = {
      {"photo24.bmp", 128, 30, 59, 11, 100}, {"photo24.bmp", 100, 50, 25, 25, 100},
      {"photo24.bmp", 90, 17, 40, 90, 100},  {"photo24.bmp", 200, 0, 0, 0, 100},
      {"photo24.bmp", 140, 30, 59, 11, 150}, {"photo24.bmp", 60, 30, 59, 11, 35},
      {"photo8.bmp", 128, 30, 59, 11, 100},  {"photo8.bmp", 77, 3, 5, 9, 100},
  };
  std::string manifest;
  int n = 0;
  for (const auto& c : cases) {
    const TestDib& src = strcmp(c.source, "photo8.bmp") == 0 ? photo8 : photo;
    MONO_SETTINGS s = Settings(MONO_METHOD_THRESHOLD, [&](MONO_SETTINGS* m) {
      m->wThreshold = static_cast<WORD>(c.threshold);
      m->byRed = static_cast<BYTE>(c.red);
      m->byGreen = static_cast<BYTE>(c.green);
      m->byBlue = static_cast<BYTE>(c.blue);
      m->nGamma = c.gamma;
    });
    // The test itself requires just that a result comes back and that the files can be written;
    // whether the pixels are right is judged from the files.
    MonoResult out = ConvertGuarded(s, src.bytes);
    ASSERT_TRUE(out);
    const std::string name = "mono" + std::to_string(n++) + ".bmp";
    const BITMAPFILEHEADER* bf = reinterpret_cast<const BITMAPFILEHEADER*>(out.get());
    // Takes the length from the result's own file header, since the returned pointer carries no
    // size.
    ASSERT_TRUE(WriteBlock(dir + "\\" + name, out.get(), bf->bfSize));
    // One line per case: source, result file, threshold, red, green and blue weights, gamma. The
    // weights are written as given, so the case with three zeros appears as 0 0 0 and not as the
    // defaults the converter puts in their place.
    manifest += std::string(c.source) + " " + name + " " + std::to_string(c.threshold) + " " + std::to_string(c.red) +
                " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " + std::to_string(c.gamma) + "\n";
  }
  // Written last, after the pictures it names. If a case fails earlier, the test ends before this
  // point and no new manifest appears.
  ASSERT_TRUE(WriteBlock(dir + "\\manifest.txt", manifest.data(), manifest.size()));
}
