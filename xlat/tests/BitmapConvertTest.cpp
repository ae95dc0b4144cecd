// Bitmap files converted end to end by Xlat5030.dll. The output is decoded
// by the test's own reader of the printer-data format and compared with the
// black dots the platform's image loader finds in the same file.
#include <gtest/gtest.h>

#include <cstring>

#include "xlat/BitmapPacker.h"
#include "xlat/DibBitmap.h"
#include "xlat/Pd3File.h"
#include "xlat/Xlat.h"
#include "xlat/tests/XlatTestUtil.h"

namespace {

DWORD Noise(LONG x, LONG y, DWORD salt) {
  DWORD h = (DWORD)x * 73856093u ^ (DWORD)y * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Whether a 5-6-5 pixel is dark with six bits of green but not with five,
// or the other way round (channels widened by repeating their bits).
bool SixthGreenBitDecides(LONG v) {
  const int r = (v >> 11) & 31, g6 = (v >> 5) & 63, g5 = g6 >> 1, b = v & 31;
  const int rb = (r << 3 | r >> 2) + (b << 3 | b >> 2);
  return (rb + (g6 << 2 | g6 >> 4) <= 382) != (rb + (g5 << 3 | g5 >> 2) <= 382);
}

// A core header has no colour count: an 8-bit picture carries all 256 entries.
std::vector<DWORD> CorePalette256() {
  std::vector<DWORD> p(256);
  for (DWORD i = 0; i < 256; ++i) p[i] = Noise((LONG)i, 0, 16) & 0xFFFFFF;
  return p;
}

// Run-length stream of a 4 or 8-bit picture (rows[s] is stored row s, the
// bottom row first) using every kind of item: runs, absolute runs with their
// padding, deltas across a row and down a row, early ends of lines and an
// early end of the picture wherever the pixels left out are index 0.
Bytes EncodeRle(const std::vector<Bytes>& rows, LONG width, bool four) {
  const size_t height = rows.size();
  auto zeroFrom = [&](size_t s, LONG x) {
    for (LONG i = x; i < width; ++i)
      if (rows[s][i]) return false;
    return true;
  };
  auto zeroBefore = [&](size_t s, LONG x) {
    for (LONG i = 0; i < x; ++i)
      if (rows[s][i]) return false;
    return true;
  };
  auto restZero = [&](size_t s, LONG x) {
    for (size_t t = s; t < height; ++t)
      if (!zeroFrom(t, t == s ? x : 0)) return false;
    return true;
  };
  auto runAt = [&](size_t s, LONG x) {
    LONG n = 1;
    while (x + n < width && n < 255 && rows[s][x + n] == rows[s][x]) ++n;
    return n;
  };
  auto zerosAt = [&](size_t s, LONG x) {
    LONG n = 0;
    while (x + n < width && n < 255 && !rows[s][x + n]) ++n;
    return n;
  };
  Bytes out;
  size_t s = 0;
  LONG x = 0;
  while (s < height && !restZero(s, x)) {
    if (zeroFrom(s, x)) {
      if (s + 1 < height && x > 0 && zeroBefore(s + 1, x)) {
        out.insert(out.end(), {0, 2, 0, 1});  // down one row, same column
      } else {
        out.insert(out.end(), {0, 0});
        x = 0;
      }
      ++s;
      continue;
    }
    const LONG zeros = zerosAt(s, x);
    if (zeros >= 4) {
      out.insert(out.end(), {0, 2, (BYTE)zeros, 0});
      x += zeros;
      continue;
    }
    const BYTE v = rows[s][x];
    const LONG run = runAt(s, x);
    if (run >= 3) {
      out.insert(out.end(), {(BYTE)run, four ? (BYTE)(v << 4 | v) : v});
      x += run;
      continue;
    }
    LONG n = 0;
    while (x + n < width && n < 255 && runAt(s, x + n) < 3 && zerosAt(s, x + n) < 4) ++n;
    if (n < 3) {
      out.insert(out.end(), {1, four ? (BYTE)(v << 4) : v});
      ++x;
      continue;
    }
    out.insert(out.end(), {0, (BYTE)n});
    size_t bytes = 0;
    for (LONG i = 0; i < n; i += four ? 2 : 1, ++bytes)
      out.push_back(four ? (BYTE)(rows[s][x + i] << 4 | (i + 1 < n ? rows[s][x + i + 1] : 0)) : rows[s][x + i]);
    if (bytes & 1) out.push_back(0);
    x += n;
  }
  out.insert(out.end(), {0, 1});
  return out;
}

// The picture MakeBmp writes (40-byte header, bottom-up, 4 or 8 bits) with
// its pixels run-length encoded, or with the stream given.
Bytes MakeRleBmp(const BmpSpec& spec, const std::function<DWORD(LONG, LONG)>& pixel, const Bytes* stream = nullptr) {
  const bool four = spec.bpp == 4;
  const Bytes plain = MakeBmp(spec, pixel);
  std::vector<Bytes> rows(spec.height, Bytes(spec.width));
  for (LONG s = 0; s < spec.height; ++s)
    for (LONG x = 0; x < spec.width; ++x) rows[s][x] = (BYTE)(pixel(x, spec.height - 1 - s) & (four ? 0x0F : 0xFF));
  const Bytes data = stream ? *stream : EncodeRle(rows, spec.width, four);
  Bytes b(plain.begin(), plain.begin() + GetLe32(plain, BMP_OFFBITS));
  b.insert(b.end(), data.begin(), data.end());
  PutLe32(b, 2, (DWORD)b.size());
  PutLe32(b, BMP_COMPRESSION, four ? 2 : 1);
  PutLe32(b, BMP_SIZEIMAGE, (DWORD)data.size());
  return b;
}

class BitmapConvert : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(nullptr, x.CnvBmpToPd3); }

  // Converts file bytes; returns the result and fills the decoded raster.
  int Convert(const Bytes& bmp, Raster* raster, std::string* problem = nullptr) {
    WriteFileBytes(src, bmp);
    DeleteFileA(out.c_str());
    const int result = x.CnvBmpToPd3(src.c_str(), out.c_str());
    if (result && raster) {
      const std::string p = DecodeBitmapPd3(ReadFileBytes(out), *raster);
      if (problem) *problem = p;
      EXPECT_EQ("", p);
    }
    return result;
  }

  ConverterDll x{"Xlat5030.dll"};
  TempFolder dir;
  std::string src = dir / "Picture.bmp";
  std::string out = dir / "Picture.pd3";
};

// The converted dots equal the reference dots, picture size and all; names
// the first few that differ.
void ExpectDots(const Raster& r, const BmpSpec& spec, const std::vector<std::vector<bool>>& dark) {
  ASSERT_EQ((UINT)spec.width, r.dots);
  ASSERT_EQ((UINT)spec.height, r.rows);
  int wrong = 0;
  for (UINT y = 0; y < r.rows; ++y)
    for (UINT x = 0; x < r.dots; ++x)
      if (r.dot[y][x] != dark[y][x] && ++wrong <= 5) ADD_FAILURE() << "dot " << x << "," << y << " is " << r.dot[y][x];
  EXPECT_EQ(0, wrong);
}

}  // namespace

TEST_F(BitmapConvert, DotsMatchThePlatformsBlackAndWhiteReduction) {
  struct Case {
    const char* what;
    BmpSpec spec;
    std::function<DWORD(LONG, LONG)> pixel;
  } cases[] = {
      {"1 bit, white entry 0, bottom-up",
       {37, 23, 1, false, {0xFFFFFF, 0x000000}},
       [](LONG x, LONG y) { return Noise(x, y, 1) & 1; }},
      {"1 bit, black entry 0, top-down",
       {37, 23, 1, true, {0x000000, 0xFFFFFF}},
       [](LONG x, LONG y) { return Noise(x, y, 2) & 1; }},
      {"1 bit, 64 wide", {64, 5, 1, false, {0xFFFFFF, 0x000000}}, [](LONG x, LONG y) { return Noise(x, y, 3) & 1; }},
      {"4 bits",
       {21,
        9,
        4,
        false,
        {0x000000, 0xFFFFFF, 0x808080, 0x7F7F7F, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x202020, 0xE0E0E0, 0x80807F,
         0x7F8080}},
       [](LONG x, LONG y) { return Noise(x, y, 4) % 12; }},
      {"8 bits, top-down",
       {19, 11, 8, true, {0x000000, 0xFFFFFF, 0xC00000, 0x00C0C0, 0x404040, 0x7F8000}},
       [](LONG x, LONG y) { return Noise(x, y, 5) % 6; }},
      {"16 bits 5-5-5", {13, 7, 16, false}, [](LONG x, LONG y) { return Noise(x, y, 6) & 0x7FFF; }},
      {"16 bits 5-6-5 fields",
       {13, 7, 16, true, {}, {0xF800, 0x07E0, 0x001F}},
       [](LONG x, LONG y) { return Noise(x, y, 7) & 0xFFFF; }},
      {"16 bits 5-5-5, every value", {256, 128, 16, false}, [](LONG x, LONG y) { return (DWORD)(y * 256 + x); }},
      // Wine's loader keeps five bits of green of a 5-6-5 picture: values
      // whose side of the black and white border depends on the sixth bit
      // are left out (drawn black).
      {"16 bits 5-6-5, every value",
       {256, 256, 16, false, {}, {0xF800, 0x07E0, 0x001F}},
       [](LONG x, LONG y) { return SixthGreenBitDecides(y * 256 + x) ? 0 : (DWORD)(y * 256 + x); }},
      {"24 bits, bottom-up", {50, 31, 24, false}, [](LONG x, LONG y) { return Noise(x, y, 8) & 0xFFFFFF; }},
      {"24 bits, top-down", {50, 31, 24, true}, [](LONG x, LONG y) { return Noise(x, y, 9) & 0xFFFFFF; }},
      {"24 bits, greys",
       {256, 2, 24, false},
       [](LONG x, LONG y) { return y ? (DWORD)(x << 16 | (255 - x) << 8 | 127) : (DWORD)(x * 0x010101); }},
      {"32 bits", {17, 6, 32, false}, [](LONG x, LONG y) { return Noise(x, y, 10) & 0xFFFFFF; }},
      {"32 bits, fields",
       {17, 6, 32, true, {}, {0xFF0000, 0xFF00, 0xFF}},
       [](LONG x, LONG y) { return Noise(x, y, 11) & 0xFFFFFF; }},
      {"32 bits, 108-byte header with masks",
       {17, 6, 32, false, {}, {0xFF00, 0xFF0000, 0xFF000000}, 108},
       [](LONG x, LONG y) { return Noise(x, y, 12) << 8; }},
      {"16 bits, 124-byte header with masks",
       {17, 6, 16, true, {}, {0xF800, 0x07E0, 0x001F}, 124},
       [](LONG x, LONG y) { return Noise(x, y, 13) & 0xFFFF; }},
      {"1 bit, core header",
       {37, 23, 1, false, {0xFFFFFF, 0x000000}, {}, 12},
       [](LONG x, LONG y) { return Noise(x, y, 14) & 1; }},
      {"8 bits, core header",
       {19, 11, 8, false, CorePalette256(), {}, 12},
       [](LONG x, LONG y) { return Noise(x, y, 15) % 256; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Raster r;
    ASSERT_EQ(1, Convert(MakeBmp(c.spec, c.pixel), &r));
    EXPECT_EQ(0, x.TcGetLastError());
    // Wine's image loader gives no usable pixels for top-down files, so a top-down case is
    // compared with the loader's view of the same picture stored bottom-up.
    std::vector<std::vector<bool>> dark;
    BmpSpec bottomUp = c.spec;
    bottomUp.topDown = false;
    ASSERT_TRUE(WriteFileBytes(dir / "reference.bmp", MakeBmp(bottomUp, c.pixel)));
    ASSERT_TRUE(GdiDarkPixels(dir / "reference.bmp", dark));
    ExpectDots(r, c.spec, dark);
  }
}

TEST_F(BitmapConvert, RunLengthPicturesConvertLikeTheSamePictureUncompressed) {
  // Blank rows at the top and every tenth row, a blank left margin, long
  // runs, noise and single dots.
  auto picture = [](DWORD colours) {
    return [colours](LONG x, LONG y) -> DWORD {
      if (y < 3 || y % 10 == 9 || x < 20) return 0;
      if (x >= 100 && x < 400 && y % 3 == 0) return 5 % colours;
      if (x < 60) return Noise(x, y, 17) % colours;
      return (x * y) % 37 == 0 ? 3 % colours : 0;
    };
  };
  const std::vector<DWORD> grey16 = {0xFFFFFF, 0x000000, 0x808080, 0x7F7F7F, 0xC0C0C0, 0x303030, 0xFF0000, 0x00FF00,
                                     0x0000FF, 0xFFFF00, 0x202020, 0xE0E0E0, 0x80807F, 0x7F8080, 0x404040, 0xA0A0A0};
  std::vector<DWORD> blackFirst = grey16;
  std::swap(blackFirst[0], blackFirst[1]);
  std::vector<DWORD> palette150 = CorePalette256();
  palette150.resize(150);
  struct Case {
    const char* what;
    BmpSpec spec;
    DWORD colours;
  } cases[] = {
      {"8 bits, index 0 white", {333, 41, 8, false, grey16}, 16},
      {"8 bits, index 0 black", {333, 41, 8, false, blackFirst}, 16},
      {"8 bits, 200 indexes, 150 colours", {290, 23, 8, false, palette150}, 200},
      {"4 bits, index 0 white", {301, 37, 4, false, grey16}, 16},
      {"4 bits, index 0 black, 7 colours", {77, 30, 4, false, {0, 0xFFFFFF, 0x909090, 0x6F6F6F, 0xFF00FF}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes plain = MakeBmp(c.spec, picture(c.colours));
    const Bytes rle = MakeRleBmp(c.spec, picture(c.colours));
    ASSERT_LT(rle.size(), plain.size());
    ASSERT_EQ(1, Convert(plain, nullptr));
    const Bytes plainOut = ReadFileBytes(out);
    Raster r;
    ASSERT_EQ(1, Convert(rle, &r));
    EXPECT_EQ(0, x.TcGetLastError());
    const Bytes rleOut = ReadFileBytes(out);
    ASSERT_GT(plainOut.size(), 64u);
    EXPECT_EQ(Bytes(plainOut.begin() + 64, plainOut.end()), Bytes(rleOut.begin() + 64, rleOut.end()));

    // The platform's own image loader reads the run-length file to the same dots.
    std::vector<std::vector<bool>> dark;
    ASSERT_TRUE(GdiDarkPixels(src, dark));
    ExpectDots(r, c.spec, dark);

    // The same from a file image in memory.
    CDibBitmap fromPlain, fromRle;
    ASSERT_TRUE(fromPlain.LoadFromMemory(plain.data(), plain.size()));
    ASSERT_TRUE(fromRle.LoadFromMemory(rle.data(), rle.size()));
    EXPECT_EQ(fromPlain.Picture().bits, fromRle.Picture().bits);
    EXPECT_EQ(1, fromRle.Polarity());
  }
}

TEST_F(BitmapConvert, PolarityComesFromColourEntryZeroOnly) {
  // Bits 1 0 1 0 ... in a 16 x 1 picture.
  auto pattern = [](LONG x, LONG) { return (DWORD)(x % 2 == 0); };
  struct Case {
    const char* what;
    BYTE e0[4];
    BYTE e1[4];
    bool setBitsPrint;
  } cases[] = {
      {"entry 0 white", {255, 255, 255, 0}, {0, 0, 0, 0}, true},
      {"entry 0 black", {0, 0, 0, 0}, {255, 255, 255, 0}, false},
      {"entry 0 black, reserved 5", {0, 0, 0, 5}, {255, 255, 255, 0}, false},
      {"entry 0 dark blue", {1, 0, 0, 0}, {0, 0, 0, 0}, true},
      {"both black", {0, 0, 0, 0}, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    Bytes bmp = MakeBmp({16, 1, 1, false, {0, 0}}, pattern);
    memcpy(&bmp[BMP_TABLE], c.e0, 4);
    memcpy(&bmp[BMP_TABLE + 4], c.e1, 4);
    Raster r;
    ASSERT_EQ(1, Convert(bmp, &r)) << c.what;
    for (UINT xx = 0; xx < 16; ++xx)
      EXPECT_EQ(c.setBitsPrint == (xx % 2 == 0), r.dot[0][xx]) << c.what << " dot " << xx;
  }
}

TEST_F(BitmapConvert, TenByTenFileByteForByte) {
  // A white 10 x 10 picture whose first row (the top) is black from dot 0 to 7.
  const Bytes bmp =
      MakeBmp({10, 10, 1, false, {0xFFFFFF, 0x000000}}, [](LONG x, LONG y) { return (DWORD)(y == 0 && x < 8); });
  ASSERT_EQ(1, Convert(bmp, nullptr));
  const Bytes f = ReadFileBytes(out);
  // Payload: 0, 10, 0, 10, then ten rows of 2 bytes: FF 00 / FF 00 ... as
  // items "01 FF 00" for the top row and "FF 00" for the nine white rows.
  Bytes payload = {0, 0, 10, 0, 0, 0, 10, 0, 0x01, 0xFF, 0x00};
  for (int i = 0; i < 9; ++i) payload.insert(payload.end(), {0xFF, 0x00});
  payload.push_back(0);  // 29 bytes: padded to an even file length
  ASSERT_EQ(64 + payload.size(), f.size());
  EXPECT_EQ(payload, Bytes(f.begin() + 64, f.end()));
  DWORD sum = 0;
  for (BYTE b : payload) sum += b;
  const BYTE head[] = {0x90, 0x40, 0x30, 0x50, '0', 0, 0x00, 0x08, 0, 0, 0, 0, 0, 0, (BYTE)sum, (BYTE)(sum >> 8),
                       30,   0,    0,    0};
  EXPECT_EQ(Bytes(std::begin(head), std::end(head)), Bytes(f.begin(), f.begin() + 20));
  EXPECT_STREQ("Picture", (const char*)&f[32]);
  EXPECT_EQ(Bytes(16, 0), Bytes(f.begin() + 48, f.begin() + 64));
  // The time is the source's last-write time.
  WIN32_FILE_ATTRIBUTE_DATA fa;
  ASSERT_TRUE(GetFileAttributesExA(src.c_str(), GetFileExInfoStandard, &fa));
  EXPECT_EQ(fa.ftLastWriteTime.dwLowDateTime, GetLe32(f, 20));
  EXPECT_EQ(fa.ftLastWriteTime.dwHighDateTime, GetLe32(f, 24));
}

TEST_F(BitmapConvert, LargePicturesAreCutToTheBox) {
  // Row y of the picture has one dot at x = y % 600, so every kept row
  // tells which picture row it came from.
  auto diagonal = [](LONG x, LONG y) { return (DWORD)(x == y % 600); };
  struct Case {
    LONG w, h;
    UINT dots, rows;
  } cases[] = {
      {800, 500, 800, 500},  // wide and low: 800 dots across
      {800, 1000, 696, 1000}, {1500, 696, 1456, 696},
      {696, 697, 696, 697},   {600, 2000, 600, 1456},  // the bottom 1456 rows are kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    Raster r;
    ASSERT_EQ(1, Convert(MakeBmp({c.w, c.h, 1, false, {0xFFFFFF, 0}}, diagonal), &r));
    ASSERT_EQ(c.dots, r.dots);
    ASSERT_EQ(c.rows, r.rows);
    const LONG first = c.h - (LONG)c.rows;
    for (UINT y = 0; y < r.rows; ++y) {
      const UINT expectedX = (UINT)((first + (LONG)y) % 600);
      for (UINT xx = 0; xx < r.dots; ++xx)
        if (r.dot[y][xx] != (xx == expectedX)) FAIL() << "row " << y << " dot " << xx;
    }
  }
}

TEST_F(BitmapConvert, MalformedBitmapsAreRefusedWithoutOutput) {
  const Bytes good1 = MakeBmp({20, 6, 1, false, {0xFFFFFF, 0}}, [](LONG x, LONG y) { return (DWORD)((x + y) & 1); });
  const Bytes good8 = MakeBmp({20, 6, 8, false, {0xFFFFFF, 0}}, [](LONG x, LONG y) { return (DWORD)((x + y) & 1); });
  const Bytes good24 = MakeBmp({20, 6, 24, false}, [](LONG x, LONG) { return (DWORD)(x * 0x0A0A0A); });
  auto with = [](Bytes b, size_t at, DWORD v, int size = 4) {
    if (size == 2)
      PutLe16(b, at, v);
    else
      PutLe32(b, at, v);
    return b;
  };
  auto cut = [](Bytes b, size_t n) {
    b.resize(n);
    return b;
  };
  // 20 x 6 run-length pictures with two colours.
  auto dots = [](LONG x, LONG y) { return (DWORD)((x + y) & 1); };
  const Bytes rle8 = MakeRleBmp({20, 6, 8, false, {0xFFFFFF, 0}}, dots);
  auto rleWith = [&dots](WORD bpp, const Bytes& stream) {
    return MakeRleBmp({20, 6, bpp, false, {0xFFFFFF, 0}}, dots, &stream);
  };
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty file", Bytes{}},
      {"file header only", cut(good1, 14)},
      {"truncated information header", cut(good1, 30)},
      {"no BM", with(good1, 0, 0x4D42 + 1, 2)},
      {"information header size 0", with(good1, BMP_INFOSIZE, 0)},
      {"information header size 200", with(good1, BMP_INFOSIZE, 200)},
      {"information header size past the end", with(cut(good1, 100), BMP_INFOSIZE, 124)},
      {"width 0", with(good1, BMP_WIDTH, 0)},
      {"negative width", with(good1, BMP_WIDTH, (DWORD)-20)},
      {"height 0", with(good1, BMP_HEIGHT, 0)},
      {"width beyond the data", with(good1, BMP_WIDTH, 0x7FFFFFFF)},
      {"height beyond the data", with(good24, BMP_HEIGHT, 7)},
      {"top-down height beyond the data", with(good24, BMP_HEIGHT, (DWORD)-0x7FFFFFFF)},
      {"most negative height", with(good24, BMP_HEIGHT, 0x80000000u)},
      {"2 bits per pixel", with(good1, BMP_BPP, 2, 2)},
      {"0 bits per pixel", with(good1, BMP_BPP, 0, 2)},
      {"64 bits per pixel", with(good24, BMP_BPP, 64, 2)},
      {"run-length 8 at 1 bit", with(good1, BMP_COMPRESSION, 1)},
      {"run-length 4 at 8 bits", with(good8, BMP_COMPRESSION, 2)},
      {"run-length, top-down", with(rle8, BMP_HEIGHT, (DWORD)-6)},
      {"run-length stream past the end", with(rle8, BMP_SIZEIMAGE, (DWORD)(rle8.size() - 54 - 8 + 1))},
      {"run-length stream cut in an absolute run", rleWith(8, {0, 5, 1, 2, 3})},
      {"run-length stream cut in its padding", rleWith(8, {0, 5, 1, 2, 3, 1, 2})},
      {"run-length stream cut in a delta", rleWith(8, {0, 2, 3})},
      {"run-length stream of one byte", rleWith(8, {7})},
      {"run-length 4 stream cut in an absolute run", rleWith(4, {0, 5, 0x12, 0x34})},
      {"run-length picture too large", with(with(rle8, BMP_WIDTH, 10000), BMP_HEIGHT, 10000)},
      {"JPEG", with(good24, BMP_COMPRESSION, 4)},
      {"PNG", with(good24, BMP_COMPRESSION, 5)},
      {"bit fields at 24 bits", with(good24, BMP_COMPRESSION, 3)},
      {"bit fields without masks", with(with(cut(good24, 54), BMP_COMPRESSION, 3), BMP_BPP, 32, 2)},
      {"3 colours at 1 bit", with(good1, BMP_CLRUSED, 3)},
      {"300 colours at 8 bits", with(good8, BMP_CLRUSED, 300)},
      {"palette past the end", with(cut(good8, 80), BMP_CLRUSED, 256)},
      {"pixel offset past the end", with(good1, BMP_OFFBITS, 100000)},
      {"pixel offset inside the headers", with(good1, BMP_OFFBITS, 20)},
      {"pixel offset inside the palette", with(good1, BMP_OFFBITS, 58)},
      {"pixels truncated", cut(good24, good24.size() - 1)},
  };
  const std::string target = dir / "Existing.pd3";
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(src, c.file));
    ASSERT_TRUE(WriteFileBytes(target, Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(0, x.CnvBmpToPd3(src.c_str(), target.c_str())) << c.what;
    EXPECT_EQ(2, x.TcGetLastError()) << c.what;
    EXPECT_EQ((Bytes{'k', 'e', 'e', 'p'}), ReadFileBytes(target)) << c.what;
  }
  // The good files convert (the cases above fail for their fault), also a
  // run-length stream that ends without an end-of-picture item, and one
  // that ends the picture at once (all index 0) with bytes after it.
  const Bytes rleUnended = rleWith(8, {20, 1, 0, 0, 20, 0, 0, 0});
  const Bytes rleEmpty = rleWith(4, {0, 1, 0x55, 0x55, 0x55});
  for (const Bytes* good : {&good1, &good8, &good24, &rle8, &rleUnended, &rleEmpty}) {
    Raster r;
    EXPECT_EQ(1, Convert(*good, &r));
  }
}

TEST_F(BitmapConvert, MissingSourceAndUnwritableTarget) {
  const Bytes bmp = MakeBmp({8, 8, 1, false, {0xFFFFFF, 0}}, [](LONG, LONG) { return 1u; });
  ASSERT_TRUE(WriteFileBytes(src, bmp));
  struct Case {
    const char* what;
    std::string source, output;
  } cases[] = {
      {"missing source", dir / "nothere.bmp", out},
      {"source is a folder", dir.Path(), out},
      {"empty source path", "", out},
      {"target folder missing", src, dir / "no\\such\\folder\\x.pd3"},
      {"target is a folder", src, dir.Path()},
      {"empty target path", src, ""},
  };
  for (const Case& c : cases) {
    DeleteFileA(out.c_str());
    EXPECT_EQ(0, x.CnvBmpToPd3(c.source.c_str(), c.output.c_str())) << c.what;
    EXPECT_EQ(2, x.TcGetLastError()) << c.what;
    EXPECT_FALSE(FileExists(out)) << c.what;
  }
  // A later good conversion clears the error.
  EXPECT_EQ(1, x.CnvBmpToPd3(src.c_str(), out.c_str()));
  EXPECT_EQ(0, x.TcGetLastError());
}

TEST(DibBitmap, QuarterTurnCounterClockwise) {
  // 3 x 2 picture: a dot at the top left and the whole right column.
  const Bytes bmp =
      MakeBmp({3, 2, 1, false, {0xFFFFFF, 0}}, [](LONG x, LONG y) { return (DWORD)((x == 0 && y == 0) || (x == 2)); });
  CDibBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(bmp.data(), bmp.size()));
  ASSERT_TRUE(b.RotateQuarter());
  const DIB_PICTURE& t = b.Turned();
  ASSERT_EQ(2, t.width);
  ASSERT_EQ(3, t.height);
  // The top edge becomes the left edge: the right column becomes the top row.
  const bool expected[3][2] = {{true, true}, {false, false}, {true, false}};
  for (LONG y = 0; y < 3; ++y)
    for (LONG xx = 0; xx < 2; ++xx) EXPECT_EQ(expected[y][xx], t.GetBit(xx, y)) << xx << "," << y;
}

TEST(ImageObjectPacking, EachPackedRowIsOnePictureColumnRightAligned) {
  // 100 x 50 picture with one dot per column at y = x % 50.
  const Bytes bmp = MakeBmp({100, 50, 1, false, {0xFFFFFF, 0}}, [](LONG x, LONG y) { return (DWORD)(y == x % 50); });
  CDibBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(bmp.data(), bmp.size()));
  TempFolder dir;
  const std::string path = dir / "img.pd3";
  {
    CPd3File f(path.c_str(), PD3_MODE_CREATE | PD3_MODE_READWRITE);
    f.WriteHeader();
    CBitmapPacker packer;
    ASSERT_EQ(1, packer.PackImageObjectBitmap(b, 0, 49, 99, 0, f, 0, 40));
  }
  const Bytes f = ReadFileBytes(path);
  EXPECT_EQ(64u, GetLe32(f, 40));  // the offset field names where the rows start
  // 50 dots per packed row take 8 bytes (rows are whole 16-bit words).
  Bytes rows;
  size_t used = 0;
  ASSERT_TRUE(DecodeRows(f.data() + 64, f.size() - 64, 8, 100, rows, &used));
  EXPECT_EQ(f.size() - 64, used);
  for (UINT x = 0; x < 100; ++x)
    for (UINT bit = 0; bit < 64; ++bit) {
      const bool on = (rows[x * 8 + bit / 8] >> (7 - bit % 8)) & 1;
      ASSERT_EQ(bit == 14 + x % 50, on) << "column " << x << " bit " << bit;
    }
}

TEST(ImageObjectPacking, RectangleLargerThanThePictureLeavesTheRestBlank) {
  const Bytes bmp = MakeBmp({4, 4, 1, false, {0, 0xFFFFFF}}, [](LONG, LONG) { return 0u; });  // all black
  CDibBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(bmp.data(), bmp.size()));
  TempFolder dir;
  const std::string path = dir / "img.pd3";
  {
    CPd3File f(path.c_str(), PD3_MODE_CREATE | PD3_MODE_READWRITE);
    f.WriteHeader();
    CBitmapPacker packer;
    ASSERT_EQ(1, packer.PackImageObjectBitmap(b, 0, 15, 7, 0, f, 0, 0));
  }
  const Bytes f = ReadFileBytes(path);
  Bytes rows;
  ASSERT_TRUE(DecodeRows(f.data() + 64, f.size() - 64, 2, 8, rows, nullptr));
  for (UINT x = 0; x < 8; ++x) EXPECT_EQ(x < 4 ? 0x000Fu : 0u, (UINT)(rows[2 * x] << 8 | rows[2 * x + 1])) << x;
}
