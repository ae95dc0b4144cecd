// Helpers of the converter tests: bitmap files written byte by byte, a
// decoder of printer-data rasters written from the file format, temporary
// folders, and the reference reduction of a picture to black dots by the
// platform's own image loader.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

Bytes ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& data);
bool FileExists(const std::string& path);
std::string ExeFolder();

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  std::string operator/(const std::string& name) const { return m_path + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

void PutLe16(Bytes& b, size_t at, DWORD v);
void PutLe32(Bytes& b, size_t at, DWORD v);
DWORD GetLe16(const Bytes& b, size_t at);
DWORD GetLe32(const Bytes& b, size_t at);

// A .bmp file (a 40-byte information header unless infoSize says otherwise). pixel(x, y) (y from the
// top) gives a colour index for 1-8 bits per pixel, 0xRRGGBB for 24 and 32
// bits, and the raw 16-bit value for 16 bits. With masks, 16 and 32-bit
// pictures are written with bit fields.
struct BmpSpec {
  LONG width = 8;
  LONG height = 8;
  WORD bpp = 1;
  bool topDown = false;
  std::vector<DWORD> palette;  // 0xRRGGBB
  std::vector<DWORD> masks;    // red, green, blue
  DWORD infoSize = 40;         // 12 writes the older core header; 108 and 124 hold the masks
};
Bytes MakeBmp(const BmpSpec& spec, const std::function<DWORD(LONG, LONG)>& pixel);

// Offsets in a BMP written by MakeBmp.
enum {
  BMP_OFFBITS = 10,
  BMP_INFOSIZE = 14,
  BMP_WIDTH = 18,
  BMP_HEIGHT = 22,
  BMP_PLANES = 26,
  BMP_BPP = 28,
  BMP_COMPRESSION = 30,
  BMP_SIZEIMAGE = 34,
  BMP_CLRUSED = 46,
  BMP_TABLE = 54
};

// Decodes rowCount compressed rows of rowBytes bytes. Fails when an item
// crosses a row end or the data ends early; *used is the bytes consumed.
bool DecodeRows(const BYTE* data, size_t size, UINT rowBytes, UINT rowCount, Bytes& out, size_t* used);

// The raster of a bitmap printer-data file, dots[y][x] with y = 0 the first row.
struct Raster {
  UINT dots = 0;
  UINT rows = 0;
  std::vector<std::vector<bool>> dot;
};
// Checks the 64-byte header (signature, model, kind, sum, length) and
// decodes the payload; returns an empty message on success.
// The model word and version byte are those of the build that wrote it.
std::string DecodeBitmapPd3(const Bytes& file, Raster& raster, WORD model = 0x5030, BYTE version = '0');

// The black dots of a bitmap file as the platform's image loader reduces it
// to black and white (LoadImage, then GetDIBits to one bit with a white and
// a black colour), dark[y][x] with y from the top.
bool GdiDarkPixels(const std::string& path, std::vector<std::vector<bool>>& dark);

// A converter DLL bound by name, as the dispatcher binds it.
struct ConverterDll {
  explicit ConverterDll(const std::string& file);
  ~ConverterDll();
  ConverterDll(const ConverterDll&) = delete;
  ConverterDll& operator=(const ConverterDll&) = delete;
  FARPROC Proc(const char* name) const { return dll ? GetProcAddress(dll, name) : nullptr; }

  HMODULE dll = nullptr;
  int(WINAPI* Initialize)(LPCSTR) = nullptr;
  int(WINAPI* TcGetLastError)(void) = nullptr;
  int(WINAPI* GetKeyInfo)(UINT, UINT, LPSTR, UINT*) = nullptr;
  int(WINAPI* QueryInfo)(int, int, int) = nullptr;
  int(WINAPI* CnvPafToPd3)(LPCSTR, LPCSTR) = nullptr;
  int(WINAPI* CnvCsvToPd3)(LPCSTR, LPCSTR) = nullptr;
  int(WINAPI* CnvBmpToPd3)(LPCSTR, LPCSTR) = nullptr;
  int(WINAPI* CnvPmtToPd3)(LPCSTR, LPCSTR) = nullptr;
  int(WINAPI* CnvPd3ToPmt)(LPCSTR, LPCSTR) = nullptr;
};
