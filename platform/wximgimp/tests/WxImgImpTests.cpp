// Tests of the image-import library through its exports, bound as the editor
// (by ordinal) and the library program (by name) bind them. Picture fixtures
// and their reference pixels are written by PIL before this program runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/ProcAddress.h"
#include "platform/wximgimp/WxImgImp.h"

namespace {

// Checks the image-import library from outside: its functions are bound at run time, fixture
// pictures are imported, and the BMP images that come back are reduced to plain RGB and compared
// with reference pixels. Api() loads the library once, and the tests share the resulting table of
// function pointers. Import tests go from FixturePath through fromFile to ParseBmp, while packing
// tests go through Pack and Unpack, which copy each library block into a vector and free it.
// Pictures and references must be in wximgimp_fixtures under the current directory before the run.
struct ImgApi {
  HMODULE module = nullptr;
  PFN_IMGCOMPRESS compress = nullptr;
  PFN_IMGEXPAND expand = nullptr;
  PFN_IMGIMPORTFREE free = nullptr;
  PFN_IMGIMPORTISAVAILABLE isAvailable = nullptr;
  PFN_IMGIMPORTFROMFILE fromFile = nullptr;
  PFN_IMGGETPICTURESIZE size = nullptr;
  PFN_IMGGETKINDFROMDATA kind = nullptr;

  // Ordinals are passed as WORD so that GetProcAs looks up a number and not a name. The result is
  // true only when all seven pointers were found, so one missing ordinal counts as a failed load.
  // The module is not released here and the pointers stay valid while the tests run.
  bool Load() {
    module = LoadLibraryA("WxImgImp.dll");
    if (!module) return false;
    compress = GetProcAs<PFN_IMGCOMPRESS>(module, WORD(IMGIMP_ORD_COMPRESS));
    expand = GetProcAs<PFN_IMGEXPAND>(module, WORD(IMGIMP_ORD_EXPAND));
    free = GetProcAs<PFN_IMGIMPORTFREE>(module, WORD(IMGIMP_ORD_FREE));
    isAvailable = GetProcAs<PFN_IMGIMPORTISAVAILABLE>(module, WORD(IMGIMP_ORD_ISAVAILABLE));
    fromFile = GetProcAs<PFN_IMGIMPORTFROMFILE>(module, WORD(IMGIMP_ORD_FROMFILE));
    size = GetProcAs<PFN_IMGGETPICTURESIZE>(module, WORD(IMGIMP_ORD_GETSIZE));
    kind = GetProcAs<PFN_IMGGETKINDFROMDATA>(module, WORD(IMGIMP_ORD_KINDFROMDATA));
    return compress && expand && free && isAvailable && fromFile && size && kind;
  }
};

ImgApi& Api() {
  static ImgApi api;
  // Function statics are initialised once and in this order, so the table exists before Load fills
  // it. The expectation below runs at each call, so every test that asks for the table reports a
  // failed load.
  static bool loaded = api.Load();
  EXPECT_TRUE(loaded);
  return api;
}

std::string FixturePath(const std::string& name) {
  char full[MAX_PATH];
  // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small, so
  // only a value between these means that the buffer holds a path. The file need not exist, which
  // lets the failure tests name a missing one.
  DWORD n = GetFullPathNameA(("wximgimp_fixtures\\" + name).c_str(), MAX_PATH, full, nullptr);
  return n && n < MAX_PATH ? std::string(full) : std::string();
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  // Binary mode keeps line-end bytes and 0x1A as they are. A file that cannot be opened gives an
  // empty vector, so callers check the size before they index into it.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The top byte is widened to unsigned before the shift, because shifting a value of 128 or more by
// 24 would reach the sign bit of an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Pixels of a picture: width, height and RGB bytes, top row first.
struct Rgb {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

// The reference written by the fixture script.
bool ReadReference(const std::string& path, Rgb& rgb) {
  std::vector<uint8_t> data = ReadFile(path);
  if (data.size() < 8) return false;
  rgb.width = U32(&data[0]);
  rgb.height = U32(&data[4]);
  rgb.bytes.assign(data.begin() + 8, data.end());
  // The layout is two little-endian 32-bit sizes, then three bytes per pixel without row padding.
  // Demanding the exact length catches a truncated reference before it is compared.
  return rgb.bytes.size() == size_t(rgb.width) * rgb.height * 3;
}

// Reads the uncompressed BMP file image the library returns, checking every
// field against the image's own length.
bool ParseBmp(const uint8_t* p, Rgb& rgb, int& bits) {
  if (p[0] != 'B' || p[1] != 'M') return false;
  // The import returns no separate length, so the size stored at byte 2 is the bound for all later
  // checks. The smallest accepted value, 54, is the 14-byte file header plus the 40-byte
  // information header.
  uint32_t fileSize = U32(p + 2), offBits = U32(p + 10);
  if (fileSize < 54 || offBits > fileSize || U32(p + 14) != 40) return false;
  int32_t width = int32_t(U32(p + 18)), height = int32_t(U32(p + 22));
  bits = U16(p + 28);
  if (width <= 0 || height <= 0 || U16(p + 26) != 1 || U32(p + 30) != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  // A stored colour count of 0 means a full palette. At 8 bits that is 256 entries, so the pixels
  // cannot start before byte 54 + 4 * 256 = 1078.
  uint32_t colours = bits == 24 ? 0 : (U32(p + 46) ? U32(p + 46) : 1u << bits);
  if (colours > (1u << bits) || 54 + 4 * colours > offBits) return false;
  // Rows are padded to whole 32-bit units: 43 pixels at 8 bits are 344 bits, which round up to 11
  // units or 44 bytes. The 64-bit type keeps the products from wrapping for large sizes.
  uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (offBits + stride * height > fileSize) return false;
  rgb.width = uint32_t(width);
  rgb.height = uint32_t(height);
  rgb.bytes.resize(size_t(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so the top row, y = 0, is the last one in the file. This turns
    // the picture into the top-first order of the reference.
    const uint8_t* row = p + offBits + stride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* out = &rgb.bytes[(size_t(y) * width + x) * 3];
      // BMP stores blue, green, red, so the first and third bytes change places. Palette entries
      // below have the same order, with a fourth byte that is skipped.
      if (bits == 24) {
        out[0] = row[x * 3 + 2];
        out[1] = row[x * 3 + 1];
        out[2] = row[x * 3];
        continue;
      }
      // The leftmost pixel sits in the highest bits of a byte. At 4 bits an even x takes the upper
      // half; at 1 bit, x = 10 reads byte 1 shifted right by 5.
      uint32_t index = bits == 8   ? row[x]
                       : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F
                                   : (row[x / 8] >> (7 - x % 8)) & 1;
      // A short palette can have fewer entries than the depth can address, so each index is
      // checked before its entry is read.
      if (index >= colours) return false;
      const uint8_t* entry = p + 54 + 4 * index;
      out[0] = entry[2];
      out[1] = entry[1];
      out[2] = entry[0];
    }
  }
  return true;
}

// The holder given to fromFile must point to a std::vector<int>, since the cast here is unchecked.
// Returning TRUE lets the import go on.
BOOL __cdecl RecordProgress(void* holder, int percent) {
  static_cast<std::vector<int>*>(holder)->push_back(percent);
  return TRUE;
}

BOOL __cdecl StopAtOnce(void*, int) { return FALSE; }

// The two ways of binding must yield the same addresses, so that a program using names and one
// using ordinals reach the same code.
TEST(WxImgImpExports, NamedEntriesAreTheOrdinalEntries) {
  ImgApi& api = Api();
  ASSERT_TRUE(api.module);
  EXPECT_EQ(GetProcAs<PFN_IMGIMPORTFREE>(api.module, "ImgImportFree"), api.free);
  EXPECT_EQ(GetProcAs<PFN_IMGIMPORTISAVAILABLE>(api.module, "ImgImportIsAvailable"), api.isAvailable);
  EXPECT_EQ(GetProcAs<PFN_IMGIMPORTFROMFILE>(api.module, "ImgImportFromFile"), api.fromFile);
  // The packing entries, size and kind are bound by ordinal only.
  for (const char* name : {"ImgCompress", "ImgExpand", "ImgGetPictureSize", "ImgGetKindFromData"})
    EXPECT_EQ(GetProcAddress(api.module, name), nullptr) << name;
}

TEST(WxImgImpFilters, AvailableForTheSevenKindsOnly) {
  ImgApi& api = Api();
  // The last two names cover the case-blind comparison and the leading dot. In the next list,
  // "jpeg" and "bmpx" show that the whole extension must match, not just its beginning.
  for (const char* ext : {"bmp", "tif", "ico", "gif", "jpg", "dib", "png", "PNG", ".Jpg"})
    EXPECT_NE(api.isAvailable(ext, 1), 0) << ext;
  for (const char* ext : {"jpeg", "wmf", "emf", "txt", "", "bmpx"}) EXPECT_EQ(api.isAvailable(ext, 1), 0) << ext;
  EXPECT_EQ(api.isAvailable(nullptr, 1), 0);
}

// One fixture with the result expected of it. The extension goes to the library separately from
// the path, and the reference pixels are in a file of the same name with ".rgb" added.
struct DecodeCase {
  const char* file;
  const char* ext;
  int bits;       // depth of the BMP image handed back
  int tolerance;  // largest difference per channel from PIL's pixels
};

// Lossless fixtures must match exactly; only the JPEG is given a tolerance, since decoders may
// round its lossy data differently.
TEST(WxImgImpImport, PixelsMatchTheIndependentEncoder) {
  ImgApi& api = Api();
  const DecodeCase cases[] = {
      {"mono.bmp", "bmp", 1, 0},     {"four.bmp", "bmp", 4, 0},     {"eight.bmp", "bmp", 8, 0},
      {"true.bmp", "bmp", 24, 0},    {"true.dib", "dib", 24, 0},    {"picture.tif", "tif", 24, 0},
      {"picture.gif", "gif", 8, 0},  {"picture.png", "png", 24, 0}, {"picture.ico", "ico", 24, 0},
      {"classic.ico", "ico", 24, 0}, {"photo.jpg", "jpg", 24, 6},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = FixturePath(c.file);
    Rgb want;
    ASSERT_TRUE(ReadReference(path + ".rgb", want)) << "fixture missing: " << path;
    std::vector<int> progress;
    // Here and in later tests -1 is outside the IMGIMP_* values, so a status that was never
    // written cannot pass for a result.
    int status = -1;
    void* block = api.fromFile(c.ext, path.c_str(), &progress, RecordProgress, &status);
    ASSERT_NE(block, nullptr) << "status " << status;
    EXPECT_EQ(status, IMGIMP_OK);
    Rgb got;
    int bits = 0;
    bool parsed = ParseBmp(static_cast<const uint8_t*>(block), got, bits);
    // The pixels are already copied into got, so the block is freed before the assertion that
    // could leave the test early.
    api.free(block);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(bits, c.bits);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int worst = 0;
    // Bytes are promoted to int before the subtraction, so negative differences survive until abs.
    // The parentheses around std::max keep the max macro of windows.h from expanding.
    for (size_t i = 0; i < want.bytes.size(); ++i) worst = (std::max)(worst, std::abs(got.bytes[i] - want.bytes[i]));
    EXPECT_LE(worst, c.tolerance);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
  }
}

// The forms that cameras, editors and browsers write (16 bits a channel,
// interlaced, transparent palette entries, grey or colours with alpha,
// progressive JPEG, LZW TIFF) are read with their colours; transparent
// parts are laid over white paper, as the label shows them.
TEST(WxImgImpImport, EveryFormTheUsualToolsWriteKeepsItsColours) {
  ImgApi& api = Api();
  const DecodeCase cases[] = {
      {"form_png16.png", "png", 24, 1},        {"form_interlaced.png", "png", 24, 0},
      {"form_interlaced16.png", "png", 24, 1}, {"form_grey16.png", "png", 24, 1},
      {"form_palette_clear.png", "png", 8, 0}, {"form_grey_alpha.png", "png", 24, 2},
      {"form_rgba.png", "png", 24, 2},         {"form_rgba16.png", "png", 24, 2},
      {"form_progressive.jpg", "jpg", 24, 6},  {"form_clear.gif", "gif", 8, 0},
      {"form_lzw.tif", "tif", 24, 0},          {"form_rgba.tif", "tif", 24, 2},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = FixturePath(c.file);
    Rgb want;
    ASSERT_TRUE(ReadReference(path + ".rgb", want)) << "fixture missing: " << path;
    int status = -1;
    // Holder and callback are both null here, so this also covers an import without progress
    // reports.
    void* block = api.fromFile(c.ext, path.c_str(), nullptr, nullptr, &status);
    EXPECT_NE(block, nullptr) << "status " << status;
    // Moving on to the next case lets one run show every form that fails to import.
    if (block == nullptr) continue;
    Rgb got;
    int bits = 0;
    bool parsed = ParseBmp(static_cast<const uint8_t*>(block), got, bits);
    api.free(block);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(bits, c.bits);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < want.bytes.size(); ++i) {
      const int d = std::abs(got.bytes[i] - want.bytes[i]);
      // The strict comparison keeps the first position of the largest difference. Dividing it by 3
      // gives the pixel: byte 125 belongs to pixel 41, which in a picture 41 wide is the first of
      // the second row.
      if (d > worst) worst = d, at = i;
    }
    EXPECT_LE(worst, c.tolerance) << "at pixel " << at / 3 << ": got " << int(got.bytes[at]) << " want "
                                  << int(want.bytes[at]);
  }
}

// BMP files laid out as the editor holds pictures come back byte for byte,
// also the run-length, 16- and 32-bit forms that the editor expands or
// refuses itself.
TEST(WxImgImpImport, BmpInTheEditorsLayoutComesBackAsStored) {
  ImgApi& api = Api();
  for (const char* file : {"runs.bmp", "alpha.bmp", "sixteen.bmp", "fifteen.bmp", "eight.bmp", "true.dib"}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> stored = ReadFile(FixturePath(file));
    ASSERT_GT(stored.size(), 54u) << "fixture missing";
    std::vector<int> progress;
    int status = -1;
    // The extension is "bmp" even for the .dib file: it only decides whether a filter exists and
    // is not handed on to the decoder.
    void* block = api.fromFile("bmp", FixturePath(file).c_str(), &progress, RecordProgress, &status);
    ASSERT_NE(block, nullptr) << "status " << status;
    const uint8_t* p = static_cast<const uint8_t*>(block);
    EXPECT_EQ(U32(p + 2), stored.size());
    EXPECT_EQ(memcmp(p, stored.data(), stored.size()), 0);
    api.free(block);
    // A file returned as stored must report exactly the start and the end, with no steps between.
    EXPECT_EQ(progress, std::vector<int>({0, 100}));
  }
}

TEST(WxImgImpImport, FailuresGiveNullAndAReason) {
  ImgApi& api = Api();
  struct {
    const char* ext;
    std::string path;
    int status;
  } cases[] = {
      {"png", FixturePath("broken.png"), IMGIMP_ERR_DECODE},
      {"png", FixturePath("missing.png"), IMGIMP_ERR_DECODE},
      {"wmf", FixturePath("picture.png"), IMGIMP_ERR_NOFILTER},
      {"png", "", IMGIMP_ERR_ARGUMENT},
  };
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ(api.fromFile(c.ext, c.path.c_str(), nullptr, nullptr, &status), nullptr) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
  }
  // BMP headers that lie about the file's bytes are refused, not read past.
  for (const char* file :
       {"short.bmp", "wide.bmp", "tall.bmp", "offset.bmp", "colours.bmp", "depth.bmp", "header.bmp"}) {
    int status = -1;
    EXPECT_EQ(api.fromFile("bmp", FixturePath(file).c_str(), nullptr, nullptr, &status), nullptr) << file;
    EXPECT_EQ(status, IMGIMP_ERR_DECODE) << file;
  }
  int status = -1;
  EXPECT_EQ(api.fromFile("png", nullptr, nullptr, nullptr, &status), nullptr);
  EXPECT_EQ(status, IMGIMP_ERR_ARGUMENT);
  // The status pointer may be null as well; the null result alone then tells of the failure.
  EXPECT_EQ(api.fromFile(nullptr, FixturePath("picture.png").c_str(), nullptr, nullptr, nullptr), nullptr);
  // A progress callback that answers FALSE stops the import.
  EXPECT_EQ(api.fromFile("png", FixturePath("picture.png").c_str(), nullptr, StopAtOnce, &status), nullptr);
  EXPECT_EQ(status, IMGIMP_ERR_CANCELLED);
}

// A TIFF whose first directory claims more values for an entry than the
// file has bytes is refused before the codec allocates for them; the same
// file with its counts intact still imports.
TEST(WxImgImpImport, TiffEntryCountsBeyondTheFileAreRefused) {
  ImgApi& api = Api();
  const std::vector<uint8_t> good = ReadFile(FixturePath("picture.tif"));
  ASSERT_GT(good.size(), 8u) << "fixture missing";
  // The length is given explicitly because the signature ends in a zero byte, which would
  // otherwise end the string after three characters.
  ASSERT_EQ(std::string(good.begin(), good.begin() + 4), std::string("II*\0", 4));
  const uint32_t ifd = U32(&good[4]);
  ASSERT_LE(ifd + 2u, good.size());
  // The entry of the given tag: its count field's offset in the file.
  auto countAt = [&](uint16_t tag) -> size_t {
    // A directory is a 16-bit entry count followed by 12-byte entries: tag, type, 32-bit count,
    // value. With the directory at 8, entry 2 starts at 8 + 2 + 24 = 34 and its count is at 38. A
    // result of 0 can mean "not found" because that offset lies in the file header.
    for (uint32_t i = 0, n = U16(&good[ifd]); i < n; ++i)
      if (U16(&good[ifd + 2 + 12 * i]) == tag) return ifd + 2 + 12 * i + 4;
    return 0;
  };
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string path = std::string(temp) + "wximgimp_counts.tif";
  struct {
    uint16_t tag;  // BitsPerSample, StripOffsets, StripByteCounts
    uint32_t count;
    // The first case writes the file unchanged, which shows that the copy in the temporary
    // directory imports and that the later refusals come from the altered count alone.
    bool imports;
  } cases[] = {{258, 3, true}, {258, 0x20000001, false}, {273, 0x40000000, false}, {279, 0xFFFFFFFF, false}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    const size_t at = countAt(c.tag);
    ASSERT_NE(at, 0u) << c.tag;
    // The count is copied in the machine's byte order, which on Windows is little-endian like the
    // "II" file it goes into.
    if (!c.imports) memcpy(&bytes[at], &c.count, 4);
    {
      // The inner scope closes the stream, so all bytes are written before the library opens the
      // file. Each round replaces the previous contents.
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    int status = -1;
    void* block = api.fromFile("tif", path.c_str(), nullptr, nullptr, &status);
    EXPECT_EQ(block != nullptr, c.imports) << c.tag << " " << c.count;
    EXPECT_EQ(status, c.imports ? IMGIMP_OK : IMGIMP_ERR_DECODE) << c.tag << " " << c.count;
    if (block) api.free(block);
    // Starting from 1 makes a returned 0 proof that the entry wrote the output. The size query
    // must refuse the same files as the import does.
    DWORD width = 1, height = 1;
    api.size(path.c_str(), &width, &height);
    EXPECT_EQ(width, c.imports ? 41u : 0u) << c.tag << " " << c.count;
  }
  DeleteFileA(path.c_str());
}

TEST(WxImgImpSize, ReadsThePictureSize) {
  ImgApi& api = Api();
  DWORD width = 1, height = 1;
  api.size(FixturePath("picture.gif").c_str(), &width, &height);
  EXPECT_EQ(width, 43u);
  EXPECT_EQ(height, 25u);
  api.size(FixturePath("broken.png").c_str(), &width, &height);
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(height, 0u);
  // The previous call left both at 0, so they are set again; otherwise the null path would seem to
  // pass even if nothing were written.
  width = height = 1;
  api.size(nullptr, &width, &height);
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(height, 0u);
}

TEST(WxImgImpKind, RecognisesTheContent) {
  ImgApi& api = Api();
  // The fixtures as the encoder wrote them.
  const struct {
    const char* file;
    // A BMP is kind 0, the same value as unrecognised data, so its row cannot tell the two apart.
    int kind;
  } files[] = {{"true.bmp", 0},  {"picture.tif", 1}, {"picture.ico", 2}, {"picture.gif", 3},
               {"photo.jpg", 4}, {"picture.png", 9}, {"classic.ico", 2}};
  for (const auto& f : files) {
    std::vector<uint8_t> data = ReadFile(FixturePath(f.file));
    ASSERT_FALSE(data.empty()) << f.file;
    EXPECT_EQ(api.kind(data.data(), DWORD(data.size())), f.kind) << f.file;
  }
  // Metafile headers laid out by hand.
  uint8_t placeable[22] = {0xD7, 0xCD, 0xC6, 0x9A};
  EXPECT_EQ(api.kind(placeable, sizeof(placeable)), 6);
  // Type 1, a header of 9 words and version bytes 0 and 3 are what the check asks for; the other
  // bytes may stay zero.
  uint8_t plain[18] = {1, 0, 9, 0, 0, 3};
  EXPECT_EQ(api.kind(plain, sizeof(plain)), 6);
  // This also begins with 1, 0 like the plain metafile, but its third byte is 0 instead of 9, so
  // it passes on to the signature test at byte 40.
  uint8_t emf[88] = {1, 0, 0, 0, 88};
  memcpy(emf + 40, " EMF", 4);
  EXPECT_EQ(api.kind(emf, sizeof(emf)), 7);
  // Cut short, the same signatures are not recognised: nothing past the size is read.
  EXPECT_EQ(api.kind(emf, 43), 0);
  EXPECT_EQ(api.kind("\xFF\xD8\xFF", 2), 0);
  EXPECT_EQ(api.kind("\x89PNG\r\n\x1A", 7), 0);
  EXPECT_EQ(api.kind("BM", 2), 0);
  EXPECT_EQ(api.kind("plain text", 10), 0);
  EXPECT_EQ(api.kind(nullptr, 100), 0);
}

// Returns the whole block, header included. An empty vector means failure, since even empty input
// packs to a 24-byte header.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& data) {
  void* block = nullptr;
  DWORD length = 0;
  Api().compress(data.data(), DWORD(data.size()), &block, &length);
  EXPECT_NE(block, nullptr);
  if (!block) return {};
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  Api().free(block);
  return out;
}

// Expands a block; false when the library refuses it.
bool Unpack(const std::vector<uint8_t>& block, std::vector<uint8_t>& data) {
  // Both outputs start with values that are neither null nor 0, so a refusal counts only if the
  // library cleared them. An empty picture is no refusal: it gives a non-null block of size 0.
  void* out = reinterpret_cast<void*>(1);
  DWORD size = 1234;
  Api().expand(block.data(), DWORD(block.size()), &out, &size);
  data.clear();
  if (!out) {
    EXPECT_EQ(size, 0u);
    return false;
  }
  data.assign(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + size);
  Api().free(out);
  return true;
}

TEST(WxImgImpPack, RoundTripsEveryBlock) {
  std::vector<std::vector<uint8_t>> inputs;
  inputs.push_back({});
  // One literal costs a flag byte and a data byte, 2 bytes for 1, so this input takes the stored
  // path and gives a block of 25 bytes.
  inputs.push_back({0x42});
  inputs.push_back(std::vector<uint8_t>(100000, 0));
  std::vector<uint8_t> noise(70000);
  uint32_t seed = 12345;
  // The fixed seed gives the same noise in each run, and unsigned arithmetic wraps in a defined
  // way. Such data offers the coder hardly any matches.
  for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  inputs.push_back(noise);
  std::vector<uint8_t> repeats;
  // A six-byte pattern whose letters shift by 0, 1 or 2 every 4099 bytes, just over the 4096-byte
  // window. At i = 4100 the letter is 'c' + 1 = 'd'. Matches therefore have to be found anew after
  // each shift.
  for (int i = 0; i < 50000; ++i) repeats.push_back(uint8_t("abcabd"[i % 6] + (i / 4099) % 3));
  inputs.push_back(repeats);
  inputs.push_back(ReadFile(FixturePath("true.bmp")));
  for (const std::vector<uint8_t>& input : inputs) {
    SCOPED_TRACE(input.size());
    std::vector<uint8_t> block = Pack(input);
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(memcmp(block.data(), "ZLCWSF01", 8), 0);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Unpack(block, back));
    EXPECT_EQ(back, input);
  }
  // Repetitive pictures shrink.
  EXPECT_LT(Pack(inputs[2]).size(), 100000u / 8);
  EXPECT_LT(Pack(repeats).size(), repeats.size() / 2);
}

TEST(WxImgImpPack, RefusesDamagedBlocks) {
  std::vector<uint8_t> input;
  // A pattern of period 7 that rises by one every 100 bytes compresses well, so the good block
  // uses the LZ77 method and the damage below reaches real codes.
  for (int i = 0; i < 5000; ++i) input.push_back(uint8_t((i * i) % 7 + i / 100));
  const std::vector<uint8_t> good = Pack(input);
  ASSERT_GT(good.size(), 30u);
  std::vector<uint8_t> out;
  ASSERT_TRUE(Unpack(good, out));

  std::vector<std::vector<uint8_t>> bad;
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // cut short
  bad.push_back(good);                                                // one byte too many
  bad.back().push_back(0);
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 20));  // header only, partly
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 8));   // the tag alone
  // Different checks must catch these. Flipping byte 8 turns the method into stored, where the two
  // lengths must be equal; byte 12 makes the length 5001, more than the codes supply; byte 30
  // alters a literal, so the codes still decode and the checksum has to notice.
  for (size_t at : {size_t(0), size_t(8), size_t(12), size_t(16), size_t(20), size_t(30), good.size() - 1}) {
    bad.push_back(good);
    bad.back()[at] ^= 0x01;  // one flipped bit in the tag, method, lengths, checksum or codes
  }
  // A header that claims a gigabyte from a few bytes.
  bad.push_back(good);
  // The claimed length becomes 0x3F001388, still below the general limit of 0x40000000, so it must
  // be refused by the bound of nine output bytes per packed byte.
  bad.back()[15] = 0x3F;
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(Unpack(bad[i], out)) << "case " << i;

  void* block = reinterpret_cast<void*>(1);
  DWORD size = 1;
  Api().expand(nullptr, 100, &block, &size);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
