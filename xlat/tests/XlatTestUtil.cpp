/*
 * Gives the converter tests their files, their input pictures, an independent reading of the
 * results and access to the DLL under test. Pictures are built in memory as byte vectors and
 * written into a temporary folder that goes away with its object. Converted output is read back,
 * checked against its header and unpacked row by row into dots, while GDI can supply its own view
 * of the same bitmap for comparison. Failures come back as return values, so the calling test has
 * to check them.
 */
#include "xlat/tests/XlatTestUtil.h"

#include "platform/common/ProcAddress.h"

// An unopenable file and an empty one both give an empty vector; use FileExists to tell them
// apart. The final resize keeps only the bytes really read.
Bytes ReadFileBytes(const std::string& path) {
  Bytes data;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return data;
  DWORD size = GetFileSize(h, nullptr);
  data.resize(size);
  DWORD got = 0;
  if (size) ReadFile(h, data.data(), size, &got, nullptr);
  data.resize(got);
  CloseHandle(h);
  return data;
}

bool WriteFileBytes(const std::string& path, const Bytes& data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // An empty vector skips the write and still succeeds, leaving a file of length 0.
  const BOOL ok = data.empty() || WriteFile(h, data.data(), (DWORD)data.size(), &written, nullptr);
  CloseHandle(h);
  return ok && written == data.size();
}

// A folder counts as existing too.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  // Keeps the trailing separator, so a file name can be appended directly.
  return s.substr(0, s.find_last_of("\\/") + 1);
}

TempFolder::TempFolder() {
  char base[MAX_PATH], name[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  GetTempFileNameA(base, "xlt", 0, name);
  // GetTempFileNameA with 0 creates an empty file to reserve the name. It has to go before a
  // folder can take its place.
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  m_path = std::string(name) + "\\";
}

// Only files directly in the folder are deleted. A test that creates a subfolder must remove it
// itself, otherwise RemoveDirectoryA fails and the folder stays behind.
TempFolder::~TempFolder() {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((m_path + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((m_path + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(m_path.c_str());
}

// Overwrites in place, so the vector must already reach to at + 2.
void PutLe16(Bytes& b, size_t at, DWORD v) {
  b[at] = (BYTE)v;
  b[at + 1] = (BYTE)(v >> 8);
}

void PutLe32(Bytes& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i));
}

DWORD GetLe16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
DWORD GetLe32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((DWORD)b[at + 3] << 24);
}

// The callback gets picture coordinates with y = 0 at the top, whatever the row order in the file,
// and returns a palette index or a packed colour depending on the depth. With a 40-byte header, 16
// x 8 pixels at 1 bit and two colours, the pixels start at 14 + 40 + 8 = 62, a row takes 4 bytes
// and the file 94.
Bytes MakeBmp(const BmpSpec& spec, const std::function<DWORD(LONG, LONG)>& pixel) {
  const bool core = spec.infoSize == 12;
  // Behind a 40-byte header the masks are a block of their own; a longer header contains them at
  // offset 54, so they add no size.
  const size_t maskBytes = (spec.masks.empty() || spec.infoSize > 40) ? 0 : 12;
  const size_t entryBytes = core ? 3 : 4;
  const size_t tableBytes = spec.palette.size() * entryBytes;
  const size_t offBits = 14 + spec.infoSize + maskBytes + tableBytes;
  const size_t stride = ((size_t)spec.width * spec.bpp + 31) / 32 * 4;
  // Zero filling matters: the 1-bit and 4-bit cases only OR bits in, and the row padding is never
  // written.
  Bytes b(offBits + stride * spec.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLe32(b, 2, (DWORD)b.size());
  PutLe32(b, BMP_OFFBITS, (DWORD)offBits);
  PutLe32(b, BMP_INFOSIZE, spec.infoSize);
  if (core) {
    PutLe16(b, 18, (DWORD)spec.width);
    PutLe16(b, 20, (DWORD)spec.height);
    PutLe16(b, 22, 1);
    PutLe16(b, 24, spec.bpp);
  } else {
    PutLe32(b, BMP_WIDTH, (DWORD)spec.width);
    PutLe32(b, BMP_HEIGHT, (DWORD)(spec.topDown ? -spec.height : spec.height));
    PutLe16(b, BMP_PLANES, 1);
    PutLe16(b, BMP_BPP, spec.bpp);
    PutLe32(b, BMP_COMPRESSION, spec.masks.empty() ? 0 : 3);
    PutLe32(b, 34, (DWORD)(stride * spec.height));
    PutLe32(b, BMP_CLRUSED, (DWORD)spec.palette.size());
  }
  size_t at = spec.infoSize > 40 ? 54 : 14 + spec.infoSize;
  for (DWORD m : spec.masks) PutLe32(b, at, m), at += 4;
  at = 14 + spec.infoSize + maskBytes;
  for (DWORD c : spec.palette) {
    b[at] = (BYTE)c;             // blue
    b[at + 1] = (BYTE)(c >> 8);  // green
    b[at + 2] = (BYTE)(c >> 16);
    at += entryBytes;
  }
  for (LONG y = 0; y < spec.height; ++y) {
    // Bitmaps are normally stored bottom row first: with 8 rows, picture row 0 goes to file row 7.
    const LONG fileRow = spec.topDown ? y : spec.height - 1 - y;
    BYTE* row = b.data() + offBits + (size_t)fileRow * stride;
    for (LONG x = 0; x < spec.width; ++x) {
      const DWORD v = pixel(x, y);
      switch (spec.bpp) {
        case 1:
          if (v & 1) row[x / 8] |= (BYTE)(0x80 >> (x % 8));
          break;
        case 4:
          row[x / 2] |= (BYTE)((v & 0x0F) << ((x % 2) ? 0 : 4));
          break;
        case 8:
          row[x] = (BYTE)v;
          break;
        case 16:
          row[2 * x] = (BYTE)v;
          row[2 * x + 1] = (BYTE)(v >> 8);
          break;
        case 24:
          row[3 * x] = (BYTE)v;
          row[3 * x + 1] = (BYTE)(v >> 8);
          row[3 * x + 2] = (BYTE)(v >> 16);
          break;
        case 32:
          for (int i = 0; i < 4; ++i) row[4 * x + i] = (BYTE)(v >> (8 * i));
          break;
      }
    }
  }
  return b;
}

// Unpacks PackBits-like runs: a lead byte below 0x80 is followed by that many plus one literal
// bytes, a higher one repeats the next byte 257 - h times, so 0xFE means three copies. A run may
// not cross the end of a row. On failure, out may hold part of the data and used is not set.
bool DecodeRows(const BYTE* data, size_t size, UINT rowBytes, UINT rowCount, Bytes& out, size_t* used) {
  out.clear();
  size_t p = 0;
  for (UINT r = 0; r < rowCount; ++r) {
    UINT filled = 0;
    while (filled < rowBytes) {
      if (p >= size) return false;
      const BYTE h = data[p++];
      if (h < 0x80) {
        const UINT n = h + 1u;
        if (filled + n > rowBytes || p + n > size) return false;
        out.insert(out.end(), data + p, data + p + n);
        p += n;
        filled += n;
      } else {
        const UINT n = 257u - h;
        if (filled + n > rowBytes || p >= size) return false;
        out.insert(out.end(), n, data[p++]);
        filled += n;
      }
    }
  }
  if (used) *used = p;
  return true;
}

// Returns an empty string when the file is sound, otherwise the first mismatch found. The raster
// is filled along the way, so use it only after an empty answer.
std::string DecodeBitmapPd3(const Bytes& f, Raster& raster, WORD model, BYTE version) {
  if (f.size() < 64 + 8) return "file too short";
  if (f[0] != 0x90 || f[1] != 0x40 || GetLe16(f, 2) != model || f[4] != version)
    return "bad signature, model or version";
  if (GetLe16(f, 6) != 0x0800) return "kind is not bitmap";
  if (f.size() % 2) return "odd file length";
  if (GetLe32(f, 16) != f.size() - 64) return "payload length does not match";
  DWORD sum = 0;
  for (size_t i = 64; i < f.size(); ++i) sum += f[i];
  if (GetLe16(f, 14) != (sum & 0xFFFF)) return "payload sum does not match";
  if (GetLe16(f, 64) != 0 || GetLe16(f, 68) != 0) return "reserved payload words not 0";
  raster.dots = GetLe16(f, 66);
  raster.rows = GetLe16(f, 70);
  // Rows are padded to whole 16-bit words: 100 dots take 14 bytes, and the 12 spare bits must be
  // 0.
  const UINT rowBytes = (raster.dots + 15) / 16 * 2;
  Bytes rows;
  size_t used = 0;
  if (!DecodeRows(f.data() + 72, f.size() - 72, rowBytes, raster.rows, rows, &used))
    return "compressed rows do not decode";
  // One zero byte may follow the rows, since the file length has to be even.
  const size_t rest = f.size() - 72 - used;
  if (rest > 1 || (rest == 1 && f.back() != 0)) return "data after the rows";
  raster.dot.assign(raster.rows, std::vector<bool>(raster.dots));
  for (UINT y = 0; y < raster.rows; ++y) {
    for (UINT x = 0; x < rowBytes * 8; ++x) {
      const bool on = (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      if (x < raster.dots)
        raster.dot[y][x] = on;
      else if (on)
        return "padding bit set";
    }
  }
  return "";
}

bool GdiDarkPixels(const std::string& path, std::vector<std::vector<bool>>& dark) {
  HBITMAP bmp = (HBITMAP)LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!bmp) return false;
  BITMAP bm = {};
  GetObjectA(bmp, sizeof(bm), &bm);
  const LONG w = bm.bmWidth, h = bm.bmHeight;
  // BITMAPINFO declares a single colour, but a 1-bit request makes GetDIBits write two, so the
  // table needs this larger struct.
  struct {
    BITMAPINFOHEADER hdr;
    RGBQUAD colours[2];
  } bi = {};
  bi.hdr.biSize = sizeof(BITMAPINFOHEADER);
  bi.hdr.biWidth = w;
  bi.hdr.biHeight = -h;  // top-down
  bi.hdr.biPlanes = 1;
  bi.hdr.biBitCount = 1;
  bi.colours[0] = {255, 255, 255, 0};
  bi.colours[1] = {0, 0, 0, 0};
  const LONG stride = (w + 31) / 32 * 4;
  Bytes bits((size_t)stride * h);
  HDC dc = GetDC(nullptr);
  const int lines = GetDIBits(dc, bmp, 0, (UINT)h, bits.data(), (BITMAPINFO*)&bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(bmp);
  if (lines != h) return false;
  // GetDIBits may answer with a colour table of its own: read each bit
  // through the table it returned.
  bool indexDark[2];
  // Dark means a channel sum below half of 3 * 255 = 765.
  for (int i = 0; i < 2; ++i)
    indexDark[i] = bi.colours[i].rgbRed + bi.colours[i].rgbGreen + bi.colours[i].rgbBlue <= 382;
  dark.assign(h, std::vector<bool>(w));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) dark[y][x] = indexDark[(bits[(size_t)y * stride + x / 8] >> (7 - x % 8)) & 1];
  return true;
}

namespace {
template <typename Fn>
void Bind(HMODULE dll, const char* name, Fn& fn) {
  fn = GetProcAs<Fn>(dll, name);
}
}  // namespace

ConverterDll::ConverterDll(const std::string& file) {
  dll = LoadLibraryA((ExeFolder() + file).c_str());
  // Without the DLL nothing is bound, so a test should check a function pointer before its first
  // call.
  if (!dll) return;
  Bind(dll, "Initialize", Initialize);
  Bind(dll, "TcGetLastError", TcGetLastError);
  Bind(dll, "GetKeyInfo", GetKeyInfo);
  Bind(dll, "QueryInfo", QueryInfo);
  Bind(dll, "CnvPafToPd3", CnvPafToPd3);
  Bind(dll, "CnvCsvToPd3", CnvCsvToPd3);
  Bind(dll, "CnvBmpToPd3", CnvBmpToPd3);
  Bind(dll, "CnvPmtToPd3", CnvPmtToPd3);
  Bind(dll, "CnvPd3ToPmt", CnvPd3ToPmt);
}

ConverterDll::~ConverterDll() {
  // The bound pointers lead into the DLL and must not be called after this.
  if (dll) FreeLibrary(dll);
}
