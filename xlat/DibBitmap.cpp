#include "xlat/DibBitmap.h"

#include <algorithm>
#include <cstring>

#include "xlat/XlatState.h"

namespace {

DWORD Le32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }
WORD Le16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

const DWORD kBiRgb = 0;
const DWORD kBiRle8 = 1;
const DWORD kBiRle4 = 2;
const DWORD kBiBitfields = 3;

// One colour channel of a bit-field pixel, widened to 0-255 by repeating
// its bits (5 bits abcde give abcdeabc), as the platform's DIB code does.
struct CHANNEL_MASK {
  int shift = 0;
  int width = 0;   // bits of the channel; only the lowest run of set bits counts
  DWORD bits = 0;  // the channel's mask moved down to bit 0

  explicit CHANNEL_MASK(DWORD mask) {
    if (!mask) return;
    while (!(mask & (1u << shift))) ++shift;
    while (width < 32 - shift && ((mask >> (shift + width)) & 1)) ++width;
    bits = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
  }
  BYTE Value(DWORD pixel) const {
    if (!width) return 0;
    const DWORD v = (pixel >> shift) & bits;
    if (width >= 8) return (BYTE)(v >> (width - 8));
    DWORD r = 0;
    for (int pos = 8 - width; pos > -width; pos -= width) r |= pos >= 0 ? v << pos : v >> -pos;
    return (BYTE)r;
  }
};

// The two-colour reduction maps a pixel to the nearer of white and black;
// the distance to black is the smaller one exactly when r + g + b < 382.5.
bool IsDark(BYTE r, BYTE g, BYTE b) { return (UINT)r + g + b <= 382; }

}  // namespace

bool DIB_PICTURE::GetBit(LONG x, LONG yFromTop) const {
  const BYTE* row = StoredRow(height - 1 - yFromTop);
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void DIB_PICTURE::SetBit(LONG x, LONG yFromTop, bool on) {
  BYTE* row = bits.data() + (size_t)(height - 1 - yFromTop) * stride;
  const BYTE mask = (BYTE)(0x80 >> (x & 7));
  if (on)
    row[x >> 3] |= mask;
  else
    row[x >> 3] &= (BYTE)~mask;
}

namespace {

// What the headers of a bitmap file say, checked against the file's size.
struct BMP_LAYOUT {
  LONG width = 0;
  LONG height = 0;
  bool topDown = false;
  UINT bpp = 0;
  DWORD masks[3] = {};
  std::vector<BYTE> table;  // colour entries of a palette picture
  size_t colours = 0;
  size_t entrySize = 4;
  ULONGLONG bitsStart = 0;
  size_t srcStride = 0;
  DWORD compression = kBiRgb;
  size_t rleSize = 0;  // bytes of a run-length stream
};

// Largest header part a palette picture needs: file and information
// headers, bit-field masks and 256 colour entries.
const size_t kHeadBytes = 14 + 124 + 12 + 256 * 4;

// Parses the headers from the first headSize bytes of a file of fileSize bytes.
bool ParseHeaders(const BYTE* data, size_t headSize, ULONGLONG fileSize, BMP_LAYOUT& L) {
  if (!data || headSize < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const DWORD offBits = Le32(data + 10);
  const BYTE* info = data + 14;
  const DWORD infoSize = Le32(info);
  const bool core = infoSize == 12;
  if (!core && (infoSize < 40 || infoSize > 124)) return false;
  if (14 + (size_t)infoSize > headSize) return false;

  LONG width, height;
  DWORD compression = kBiRgb, clrUsed = 0;
  if (core) {
    width = Le16(info + 4);
    height = Le16(info + 6);
    L.bpp = Le16(info + 10);
  } else {
    width = (LONG)Le32(info + 4);
    height = (LONG)Le32(info + 8);
    L.bpp = Le16(info + 14);
    compression = Le32(info + 16);
    clrUsed = Le32(info + 32);
  }
  const UINT bpp = L.bpp;
  if (width <= 0 || height == 0 || height == LONG_MIN) return false;
  L.topDown = height < 0;
  L.width = width;
  L.height = L.topDown ? -height : height;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // JPEG and PNG pixels are not read; run-length pixels only at the depth
  // of their kind, and only bottom-up, the one order they are defined in.
  const bool rle = (compression == kBiRle8 && bpp == 8) || (compression == kBiRle4 && bpp == 4);
  if (!(compression == kBiRgb || rle || (compression == kBiBitfields && (bpp == 16 || bpp == 32)))) return false;
  if (rle && L.topDown) return false;
  L.compression = compression;

  // Bit-field masks follow a 40-byte header; larger headers hold them.
  size_t tableStart = 14 + (size_t)infoSize;
  if (bpp == 32)
    L.masks[0] = 0xFF0000, L.masks[1] = 0xFF00, L.masks[2] = 0xFF;
  else
    L.masks[0] = 0x7C00, L.masks[1] = 0x03E0, L.masks[2] = 0x001F;
  if (compression == kBiBitfields) {
    const BYTE* m = info + 40;
    if (infoSize == 40) {
      if (tableStart + 12 > headSize) return false;
      m = data + tableStart;
      tableStart += 12;
    } else if (infoSize < 52) {
      return false;
    }
    for (int i = 0; i < 3; ++i) L.masks[i] = Le32(m + 4 * i);
  }

  // Colour table: at most 2^bpp entries; pictures of more bits may carry
  // an optional table, which is skipped.
  L.entrySize = core ? 3 : 4;
  if (bpp <= 8) {
    const DWORD maxColours = 1u << bpp;
    if (clrUsed > maxColours) return false;
    L.colours = clrUsed ? clrUsed : maxColours;
  } else if (clrUsed <= 0x10000) {
    L.colours = clrUsed;
  } else {
    return false;
  }
  const ULONGLONG tableEnd = tableStart + (ULONGLONG)L.colours * L.entrySize;
  if (tableEnd > fileSize) return false;
  if (bpp <= 8) {
    if (tableEnd > headSize) return false;
    L.table.assign(data + tableStart, data + tableEnd);
  }
  L.bitsStart = offBits ? offBits : tableEnd;
  if (L.bitsStart < tableEnd || L.bitsStart > fileSize) return false;

  if (rle) {
    // The stream's length is the header's image size (0: up to the end
    // of the file); the picture's size is bounded on its own.
    const ULONGLONG available = fileSize - L.bitsStart;
    const DWORD sizeImage = Le32(info + 20);
    if (sizeImage > available || (ULONGLONG)L.width * (ULONGLONG)L.height > CDibBitmap::kMaxRlePixels) return false;
    L.rleSize = (size_t)(sizeImage ? sizeImage : available);
    return L.rleSize > 0;
  }

  const unsigned long long stride = (((unsigned long long)L.width * bpp + 31) / 32) * 4;
  if (stride * (unsigned long long)L.height > fileSize - L.bitsStart) return false;
  L.srcStride = (size_t)stride;
  return true;
}

// Turns one file row into one row of the one-bit picture.
class CRowConverter {
 public:
  explicit CRowConverter(const BMP_LAYOUT& L) : m_L(L), m_red(L.masks[0]), m_green(L.masks[1]), m_blue(L.masks[2]) {
    // Palette pictures look each index's darkness up once; an index past
    // the table counts as black.
    if (L.bpp > 1 && L.bpp <= 8) {
      m_indexDark.assign(1u << L.bpp, 1);
      for (size_t i = 0; i < L.colours; ++i) {
        const BYTE* e = L.table.data() + i * L.entrySize;
        m_indexDark[i] = IsDark(e[2], e[1], e[0]);
      }
    }
  }

  void Convert(const BYTE* src, BYTE* dst, UINT dstBytes) const {
    const LONG width = m_L.width;
    if (m_L.bpp == 1) {
      memcpy(dst, src, dstBytes);
      return;
    }
    memset(dst, 0, dstBytes);
    auto mark = [dst](LONG x) { dst[x >> 3] |= (BYTE)(0x80 >> (x & 7)); };
    switch (m_L.bpp) {
      case 4:
        for (LONG x = 0; x < width; ++x)
          if (m_indexDark[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]) mark(x);
        break;
      case 8:
        for (LONG x = 0; x < width; ++x)
          if (m_indexDark[src[x]]) mark(x);
        break;
      case 24:
        for (LONG x = 0; x < width; ++x, src += 3)
          if (IsDark(src[2], src[1], src[0])) mark(x);
        break;
      default:  // 16 and 32 bits
        for (LONG x = 0; x < width; ++x) {
          const DWORD px = m_L.bpp == 16 ? Le16(src + (size_t)x * 2) : Le32(src + (size_t)x * 4);
          if (IsDark(m_red.Value(px), m_green.Value(px), m_blue.Value(px))) mark(x);
        }
        break;
    }
  }

 private:
  const BMP_LAYOUT& m_L;
  CHANNEL_MASK m_red, m_green, m_blue;
  std::vector<BYTE> m_indexDark;
};

// Walks a run-length stream without drawing it: every item (a run, an end
// of line, a delta, a run of absolute pixels with its padding to 16 bits)
// must lie inside the stream; the end-of-picture item ends the walk.
bool RleStreamIsWhole(const BYTE* p, size_t size, bool fourBits) {
  size_t i = 0;
  while (i < size) {
    if (size - i < 2) return false;
    const BYTE count = p[i], code = p[i + 1];
    i += 2;
    if (count != 0 || code == 0) continue;
    if (code == 1) return true;
    size_t bytes = 2;  // delta: columns and rows to skip
    if (code > 2) {
      bytes = fourBits ? (code + 1u) / 2 : code;
      bytes += bytes & 1;
    }
    if (size - i < bytes) return false;
    i += bytes;
  }
  return true;
}

struct DcDeleter {
  HDC dc;
  ~DcDeleter() {
    if (dc) DeleteDC(dc);
  }
};
struct GdiObjectDeleter {
  HGDIOBJ object;
  ~GdiObjectDeleter() {
    if (object) DeleteObject(object);
  }
};

// Unpacks a run-length picture with the platform's DIB functions into an
// eight-bit picture with the file's colours and reduces it row by row like
// an uncompressed palette picture. Pixels the stream skips (a delta, an
// early end of line or of the picture) keep colour index 0, as they do in
// the picture the platform's image loader makes of such a file.
bool UnpackRle(const BMP_LAYOUT& L, const BYTE* stream, DIB_PICTURE& pic) {
  if (!RleStreamIsWhole(stream, L.rleSize, L.compression == kBiRle4)) return false;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } source = {}, target = {};
  source.header.biSize = sizeof(BITMAPINFOHEADER);
  source.header.biWidth = L.width;
  source.header.biHeight = L.height;
  source.header.biPlanes = 1;
  source.header.biBitCount = (WORD)L.bpp;
  source.header.biCompression = L.compression;
  source.header.biSizeImage = (DWORD)L.rleSize;
  source.header.biClrUsed = (DWORD)L.colours;
  memcpy(source.colours, L.table.data(), L.colours * sizeof(RGBQUAD));
  // The target keeps the colours in their places; indexes past the file's
  // table are black, as the reduction counts them.
  target = source;
  target.header.biBitCount = 8;
  target.header.biCompression = kBiRgb;
  target.header.biSizeImage = 0;
  target.header.biClrUsed = 256;

  DcDeleter dc{CreateCompatibleDC(nullptr)};
  if (!dc.dc) return false;
  void* bits = nullptr;
  GdiObjectDeleter section{
      CreateDIBSection(dc.dc, reinterpret_cast<const BITMAPINFO*>(&target), DIB_RGB_COLORS, &bits, nullptr, 0)};
  if (!section.object || !bits) return false;
  if (SetDIBits(dc.dc, static_cast<HBITMAP>(section.object), 0, (UINT)L.height, stream,
                reinterpret_cast<const BITMAPINFO*>(&source), DIB_RGB_COLORS) <= 0)
    return false;
  GdiFlush();

  BMP_LAYOUT unpacked = L;
  unpacked.bpp = 8;
  unpacked.compression = kBiRgb;
  const size_t stride = ((size_t)L.width + 3) & ~(size_t)3;
  CRowConverter converter(unpacked);
  const BYTE* rows = static_cast<const BYTE*>(bits);
  for (LONG k = 0; k < L.height; ++k)
    converter.Convert(rows + (size_t)k * stride, pic.bits.data() + (size_t)k * pic.stride, pic.stride);
  return true;
}

BYTE PolarityOf(const BMP_LAYOUT& L) {
  // One-bit pictures keep their bits; colour entry 0 decides which bit
  // value prints: a non-black entry 0 (any of blue, green, red set) means
  // the set bits are the dots. Colour pictures were reduced so that a set
  // bit is a dark pixel.
  if (L.bpp != 1) return 1;
  return (L.colours >= 1 && (L.table[0] || L.table[1] || L.table[2])) ? 1 : 0;
}

}  // namespace

namespace {

// Reads size bytes at the file's position; false on an error or a short read.
bool ReadAll(HANDLE h, BYTE* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const DWORD part = (DWORD)std::min<size_t>(size - done, 1u << 30);
    DWORD got = 0;
    if (!ReadFile(h, data + done, part, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

// The pixel buffer of the last picture let go, kept for the next load: a
// fresh buffer for every conversion costs the system more (committing,
// touching and releasing its pages) than reading and packing the picture.
// Only buffers up to kKeptBufferBytes are kept.
const size_t kKeptBufferBytes = 4u << 20;

std::vector<BYTE>& SpareBits() {
  static std::vector<BYTE> spare;
  return spare;
}

// A zeroed picture of the layout's size, in the kept buffer when there is one.
DIB_PICTURE EmptyPicture(const BMP_LAYOUT& L) {
  DIB_PICTURE pic;
  pic.width = L.width;
  pic.height = L.height;
  pic.stride = (UINT)((((unsigned long long)L.width + 31) / 32) * 4);
  pic.bits.swap(SpareBits());
  pic.bits.clear();
  pic.bits.resize((size_t)pic.stride * L.height);
  return pic;
}

}  // namespace

CDibBitmap::~CDibBitmap() {
  for (std::vector<BYTE>* bits : {&m_picture.bits, &m_turned.bits}) {
    const size_t capacity = bits->capacity();
    if (capacity <= kKeptBufferBytes && capacity > SpareBits().capacity()) SpareBits().swap(*bits);
  }
}

BOOL CDibBitmap::LoadFromFile(LPCSTR path) {
  if (!path || !*path) return FALSE;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  struct HandleCloser {
    HANDLE h;
    ~HandleCloser() { CloseHandle(h); }
  } closer{h};

  LARGE_INTEGER size;
  FILETIME written;
  if (!GetFileSizeEx(h, &size) || size.QuadPart <= 0 || (ULONGLONG)size.QuadPart > kMaxFileSize ||
      !GetFileTime(h, nullptr, nullptr, &written))
    return FALSE;
  const ULONGLONG fileSize = (ULONGLONG)size.QuadPart;
  BYTE head[kHeadBytes];
  const size_t want = (size_t)std::min<ULONGLONG>(fileSize, sizeof(head));
  if (!ReadAll(h, head, want)) return FALSE;
  BMP_LAYOUT L;
  if (!ParseHeaders(head, want, fileSize, L)) return FALSE;

  LARGE_INTEGER pos;
  pos.QuadPart = (LONGLONG)L.bitsStart;
  if (!SetFilePointerEx(h, pos, nullptr, FILE_BEGIN)) return FALSE;
  DIB_PICTURE pic = EmptyPicture(L);
  if (L.compression == kBiRle8 || L.compression == kBiRle4) {
    std::vector<BYTE> stream(L.rleSize);
    if (!ReadAll(h, stream.data(), stream.size()) || !UnpackRle(L, stream.data(), pic)) return FALSE;
  } else if (L.bpp == 1 && !L.topDown) {
    // Stored one-bit rows are already the picture's rows.
    if (!ReadAll(h, pic.bits.data(), pic.bits.size())) return FALSE;
  } else {
    // The pixels are streamed through one buffer in file order: a large
    // picture is never held twice.
    const size_t rowsPerChunk = std::max<size_t>(1, 65536 / L.srcStride);
    std::vector<BYTE> chunk(rowsPerChunk * L.srcStride);
    CRowConverter converter(L);
    for (LONG k = 0; k < L.height;) {
      const size_t rows = std::min<size_t>(rowsPerChunk, (size_t)(L.height - k));
      if (!ReadAll(h, chunk.data(), rows * L.srcStride)) return FALSE;
      for (size_t i = 0; i < rows; ++i, ++k) {
        const LONG stored = L.topDown ? L.height - 1 - k : k;
        converter.Convert(chunk.data() + i * L.srcStride, pic.bits.data() + (size_t)stored * pic.stride, pic.stride);
      }
    }
  }
  SetPicture(std::move(pic), L.bpp, PolarityOf(L));
  m_fileTime = written;
  return TRUE;
}

BOOL CDibBitmap::LoadFromMemory(const BYTE* data, size_t size) {
  BMP_LAYOUT L;
  if (!ParseHeaders(data, std::min(size, kHeadBytes), size, L)) return FALSE;
  DIB_PICTURE pic = EmptyPicture(L);
  if (L.compression == kBiRle8 || L.compression == kBiRle4) {
    if (!UnpackRle(L, data + L.bitsStart, pic)) return FALSE;
  } else {
    CRowConverter converter(L);
    for (LONG k = 0; k < L.height; ++k) {
      const LONG stored = L.topDown ? L.height - 1 - k : k;
      converter.Convert(data + L.bitsStart + (size_t)k * L.srcStride, pic.bits.data() + (size_t)stored * pic.stride,
                        pic.stride);
    }
  }
  SetPicture(std::move(pic), L.bpp, PolarityOf(L));
  m_fileTime = FILETIME();
  return TRUE;
}

void CDibBitmap::SetPicture(DIB_PICTURE&& pic, UINT bpp, BYTE polarity) {
  // Padding bits beyond the width are not pixels.
  if (pic.width % 32) {
    const UINT firstPad = (UINT)pic.width;
    for (LONG s = 0; s < pic.height; ++s) {
      BYTE* row = pic.bits.data() + (size_t)s * pic.stride;
      row[firstPad >> 3] &= (BYTE)(0xFF00 >> (firstPad & 7));
      for (UINT i = (firstPad >> 3) + 1; i < pic.stride; ++i) row[i] = 0;
    }
  }
  m_picture = std::move(pic);
  m_turned = DIB_PICTURE();
  m_loadedBpp = bpp;
  m_polarity = polarity;
  XlatState().bitmapPolarity = polarity;
}

BOOL CDibBitmap::RotateQuarter() {
  const DIB_PICTURE& src = m_picture;
  DIB_PICTURE t;
  t.width = src.height;
  t.height = src.width;
  t.stride = (UINT)((((unsigned long long)t.width + 31) / 32) * 4);
  t.bits.assign((size_t)t.stride * t.height, 0);
  for (LONG y = 0; y < t.height; ++y)
    for (LONG x = 0; x < t.width; ++x)
      if (src.GetBit(src.width - 1 - y, x)) t.SetBit(x, y, true);
  m_turned = std::move(t);
  return TRUE;
}
