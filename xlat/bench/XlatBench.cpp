// Throughput of the bitmap conversion of Xlat5030.dll: the largest picture
// the converter keeps (696 x 1456 dots) as a one-bit and as a 24-bit file,
// converted repeatedly. Usage: xlat_bench [conversions per picture]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/ProcAddress.h"
#include "xlat/Xlat.h"

namespace {

// Stores the low byte first, as BMP fields need: 40 becomes 0x28, 0, 0, 0.
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i));
}

// A label-like picture: blocks of dots with white gaps and some noise.
bool Dark(LONG x, LONG y) {
  // Of every 120 rows, the last 40 are left white.
  if ((y / 40) % 3 == 2) return false;
  // A hash of the position in wrapping unsigned arithmetic serves as the noise, so every run
  // converts the same picture.
  DWORD h = (DWORD)x * 2654435761u ^ (DWORD)y * 40503u;
  return ((x / 8 + y / 16) % 5 < 2) || ((h >> 13) % 11 == 0);
}

// Builds the whole file in memory: 54 bytes of headers, two 4-byte colours for one bit per pixel
// only, then the rows. Fields not set stay 0, which also means no compression.
std::vector<BYTE> MakeBmp(LONG w, LONG h, WORD bpp) {
  const size_t table = bpp == 1 ? 8 : 0;
  const size_t off = 54 + table;
  // Rows are rounded up to 4 bytes: 696 pixels take 87 bytes at one bit and are stored in 88,
  // while at 24 bits 2088 needs no padding.
  const size_t stride = ((size_t)w * bpp + 31) / 32 * 4;
  std::vector<BYTE> b(off + stride * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, (DWORD)b.size());
  Put32(b, 10, (DWORD)off);
  Put32(b, 14, 40);
  Put32(b, 18, (DWORD)w);
  Put32(b, 22, (DWORD)h);
  b[26] = 1;
  b[28] = (BYTE)bpp;
  if (bpp == 1) {
    b[54] = b[55] = b[56] = 255;  // entry 0 white, entry 1 black
  }
  for (LONG y = 0; y < h; ++y) {
    // A positive height means the bottom row comes first, so y = 0 goes last in the file.
    BYTE* row = b.data() + off + (size_t)(h - 1 - y) * stride;
    for (LONG x = 0; x < w; ++x) {
      const bool d = Dark(x, y);
      if (bpp == 1) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        if (d) row[x / 8] |= (BYTE)(0x80 >> (x % 8));
      } else {
        const BYTE v = d ? 0x20 : 0xE0;
        row[3 * x] = v;
        row[3 * x + 1] = (BYTE)(v ^ 0x10);
        row[3 * x + 2] = v;
      }
    }
  }
  return b;
}

bool WriteAll(const std::string& path, const std::vector<BYTE>& data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  const BOOL ok = WriteFile(h, data.data(), (DWORD)data.size(), &n, nullptr);
  CloseHandle(h);
  return ok && n == data.size();
}

// A file that cannot be queried counts as 0 bytes.
ULONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa)) return 0;
  return ((ULONGLONG)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 300;
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe);
  // Keeps the trailing separator, so the library's name can be appended directly.
  folder.resize(folder.find_last_of("\\/") + 1);
  HMODULE dll = LoadLibraryA((folder + "Xlat5030.dll").c_str());
  if (!dll) {
    fprintf(stderr, "Xlat5030.dll not found\n");
    return 1;
  }
  auto init = GetProcAs<PFN_XLAT_INITIALIZE>(dll, "Initialize");
  auto convert = GetProcAs<PFN_XLAT_CONVERT>(dll, "CnvBmpToPd3");
  if (!init || !convert) {
    fprintf(stderr, "exports missing\n");
    return 1;
  }
  init("5030");

  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string base = std::string(temp) + "xlat_bench_";
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  int status = 0;
  for (WORD bpp : {(WORD)1, (WORD)24}) {
    const std::string src = base + std::to_string(bpp) + ".bmp";
    const std::string out = base + std::to_string(bpp) + ".pd3";
    if (!WriteAll(src, MakeBmp(696, 1456, bpp))) {
      fprintf(stderr, "cannot write %s\n", src.c_str());
      return 1;
    }
    // The picture is made and written before the clock starts; the size query after each
    // conversion is inside the timed part.
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    ULONGLONG outBytes = 0;
    int done = 0;
    for (; done < runs; ++done) {
      if (!convert(src.c_str(), out.c_str())) {
        fprintf(stderr, "conversion failed\n");
        // The break leaves done at the conversions that succeeded. The figures are still printed
        // and the next depth still runs, but the exit code becomes 1.
        status = 1;
        break;
      }
      outBytes += FileSize(out);
    }
    QueryPerformanceCounter(&t1);
    const double seconds = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    printf(
        "696 x 1456, %2u bits per pixel: %d conversions in %.2f s = %.1f conversions/s, "
        "%.2f MB of output/s (%llu bytes per file, input %llu bytes)\n",
        bpp, done, seconds, done / seconds, outBytes / seconds / 1e6, done ? outBytes / done : 0ULL, FileSize(src));
    DeleteFileA(src.c_str());
    DeleteFileA(out.c_str());
  }
  FreeLibrary(dll);
  return status;
}
