// Decoding through WIC: the first frame is read in bands so that progress can
// be reported. Palette pictures of 1, 4 and 8 bits keep their depth and
// palette; everything else becomes 24-bit BGR. BMP files in the editor's own
// layout are handed back as stored.
#include "platform/wximgimp/ImgDecode.h"

#include <wincodec.h>

#include <cstring>
#include <new>
#include <vector>

namespace imgimp {

namespace {

// The largest BMP image we produce; beyond it the import fails as too large.
const uint64_t kMaxImage = 0x20000000;
const UINT kBandRows = 64;

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (m_p) m_p->Release();
  }
  T** operator&() { return &m_p; }
  T* operator->() const { return m_p; }
  T* Get() const { return m_p; }

 private:
  T* m_p = nullptr;
};

// Holds COM for the calling thread while a decode runs; a thread already in
// another apartment model is used as it is.
class ComScope {
 public:
  ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(m_hr)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool Usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

 private:
  HRESULT m_hr;
};

// A file opened for reading, closed with its holder.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const wchar_t* pszPath)
      : m_h(CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~ReadOnlyFile() {
    if (IsOpen()) CloseHandle(m_h);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_h; }

 private:
  HANDLE m_h;
};

uint32_t GetU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The first directory of a TIFF file is checked before the codec reads it:
// an entry whose values would need more bytes than the whole file holds
// (a damaged count such as 0x20000001 bits-per-sample values) makes the
// codec allocate and fill up to gigabytes before it fails. Entries of
// types the format does not define are left to the codec, which skips
// them; big TIFF files and files of other kinds pass unchecked here.
bool TiffHeadersHold(const wchar_t* pszPath) {
  const ReadOnlyFile file(pszPath);
  if (!file.IsOpen()) return true;  // the codec reports the failure
  LARGE_INTEGER length = {};
  uint8_t head[8] = {};
  DWORD got = 0;
  bool ok = GetFileSizeEx(file.Get(), &length) && ReadFile(file.Get(), head, sizeof(head), &got, nullptr);
  const bool little = got == 8 && head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0;
  const bool big = got == 8 && head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42;
  if (!ok || !(little || big)) return ok;
  auto u16 = [&](const uint8_t* p) { return little ? GetU16(p) : static_cast<uint16_t>((p[0] << 8) | p[1]); };
  auto u32 = [&](const uint8_t* p) {
    return little ? GetU32(p) : (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  };
  const uint64_t fileSize = static_cast<uint64_t>(length.QuadPart);
  const uint32_t ifd = u32(head + 4);
  uint8_t count[2] = {};
  LARGE_INTEGER at = {};
  at.QuadPart = ifd;
  ok = ifd >= 8 && ifd + 2ull <= fileSize && SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) &&
       ReadFile(file.Get(), count, 2, &got, nullptr) && got == 2;
  std::vector<uint8_t> entries;
  if (ok) {
    entries.resize(static_cast<size_t>(u16(count)) * 12);
    ok = ifd + 2ull + entries.size() <= fileSize &&
         (entries.empty() || (ReadFile(file.Get(), entries.data(), static_cast<DWORD>(entries.size()), &got, nullptr) &&
                              got == entries.size()));
  }
  if (!ok) return false;
  // Bytes per value of the types 1..13 (BYTE .. IFD).
  static const uint8_t kTypeSize[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  for (size_t i = 0; i < entries.size(); i += 12) {
    const uint16_t type = u16(&entries[i + 2]);
    if (type == 0 || type > 13) continue;
    if (static_cast<uint64_t>(u32(&entries[i + 4])) * kTypeSize[type] > fileSize) return false;
  }
  return true;
}

// A colour 0x..RRGGBB of the given alpha laid over white paper.
WICColor OverWhite(uint32_t alpha, WICColor c) {
  alpha &= 0xFF;
  WICColor out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t v = (c >> shift) & 0xFF;
    out |= ((v * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

bool OpenFrame(const wchar_t* pszPath, ComPtr<IWICImagingFactory>& factory, ComPtr<IWICBitmapDecoder>& decoder,
               ComPtr<IWICBitmapFrameDecode>& frame) {
  if (!TiffHeadersHold(pszPath)) return false;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory))))
    return false;
  if (FAILED(
          factory->CreateDecoderFromFilename(pszPath, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder)))
    return false;
  return SUCCEEDED(decoder->GetFrame(0, &frame));
}

void PutU16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }
void PutU32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

bool Report(void* pHolder, PFN_IMGIMPORT_PROGRESS pfnProgress, int percent) {
  return !pfnProgress || pfnProgress(pHolder, percent);
}

// A BMP file's headers are checked against the file's real length before the
// codec sees it: sizes, bits offset, bit count, colour count, compression and
// the rows the header promises. Files of other kinds pass unchecked here.
bool BmpHeadersHold(const wchar_t* pszPath) {
  uint8_t head[14 + 124] = {};
  DWORD got = 0;
  LARGE_INTEGER length = {};
  {
    const ReadOnlyFile file(pszPath);
    if (!file.IsOpen()) return true;  // the codec reports the failure
    if (!ReadFile(file.Get(), head, sizeof(head), &got, nullptr) || !GetFileSizeEx(file.Get(), &length)) return false;
  }
  if (got < 2 || head[0] != 'B' || head[1] != 'M') return true;
  uint64_t fileSize = static_cast<uint64_t>(length.QuadPart);
  if (got < 14 + 12) return false;
  uint64_t offBits = GetU32(head + 10);
  uint32_t infoSize = GetU32(head + 14);
  const uint8_t* info = head + 14;
  int64_t width, height;
  uint32_t bits, compression = 0, colours = 0, entry;
  if (infoSize == 12) {
    width = GetU16(info + 4);
    height = GetU16(info + 6);
    if (GetU16(info + 8) != 1) return false;
    bits = GetU16(info + 10);
    entry = 3;
  } else if (infoSize >= 40 && infoSize <= 124) {
    if (got < 14 + infoSize) return false;
    width = static_cast<int32_t>(GetU32(info + 4));
    height = static_cast<int32_t>(GetU32(info + 8));
    if (GetU16(info + 12) != 1) return false;
    bits = GetU16(info + 14);
    compression = GetU32(info + 16);
    colours = GetU32(info + 32);
    entry = 4;
  } else {
    return false;
  }
  if (width <= 0 || height == 0 || offBits > fileSize || offBits < 14 + static_cast<uint64_t>(infoSize)) return false;
  switch (bits) {
    case 1:
    case 4:
    case 8:
      if (colours > (1u << bits)) return false;
      if (colours == 0) colours = 1u << bits;
      break;
    case 16:
    case 24:
    case 32:
      if (colours > 256) return false;
      break;
    default:
      return false;
  }
  uint64_t tableStart = 14 + static_cast<uint64_t>(infoSize);
  // Plain information headers keep their three masks ahead of the colours.
  if (compression == 3 && infoSize == 40) tableStart += 12;
  if (tableStart + static_cast<uint64_t>(colours) * entry > offBits) return false;
  uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  switch (compression) {
    case 0:  // plain rows
    case 3:  // rows with colour masks
      if (compression == 3 && bits != 16 && bits != 32) return false;
      return offBits + ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4 * rows <= fileSize;
    case 1:  // run-length coded, bottom-up only
    case 2:
      return height > 0 && bits == (compression == 1 ? 8u : 4u) && offBits < fileSize;
    default:
      return false;
  }
}

// A BMP file already laid out as the editor holds pictures (a 40-byte
// information header, bottom-up rows) is handed back as stored, run-length
// coded, 16 or 32 bits included: the editor expands or refuses those forms
// itself. The headers have passed BmpHeadersHold. Sets handled to false for
// any other file, which the codecs decode.
int PassBmpThrough(const wchar_t* pszPath, void* pHolder, PFN_IMGIMPORT_PROGRESS pfnProgress, std::vector<uint8_t>& bmp,
                   bool& handled) {
  handled = false;
  HANDLE file = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return IMGIMP_ERR_DECODE;
  uint8_t head[14 + 40] = {};
  DWORD got = 0;
  LARGE_INTEGER length = {};
  if (!ReadFile(file, head, sizeof(head), &got, nullptr) || got != sizeof(head) || head[0] != 'B' || head[1] != 'M' ||
      GetU32(head + 14) != 40 || static_cast<int32_t>(GetU32(head + 22)) <= 0 || !GetFileSizeEx(file, &length)) {
    CloseHandle(file);
    return IMGIMP_OK;
  }
  handled = true;
  if (static_cast<uint64_t>(length.QuadPart) > kMaxImage) {
    CloseHandle(file);
    return IMGIMP_ERR_TOOLARGE;
  }
  if (!Report(pHolder, pfnProgress, 0)) {
    CloseHandle(file);
    return IMGIMP_ERR_CANCELLED;
  }
  const DWORD size = static_cast<DWORD>(length.QuadPart);
  try {
    bmp.assign(size, 0);
  } catch (const std::bad_alloc&) {
    CloseHandle(file);
    return IMGIMP_ERR_TOOLARGE;
  }
  bool read = SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && ReadFile(file, bmp.data(), size, &got, nullptr) &&
              got == size;
  CloseHandle(file);
  if (!read) {
    bmp.clear();
    return IMGIMP_ERR_DECODE;
  }
  uint8_t* p = bmp.data();
  // The whole size is what a caller copies, whatever the file claimed.
  PutU32(p + 2, size);
  const uint32_t compression = GetU32(p + 30);
  if (compression == 1 || compression == 2) {
    // Run-length codes run to the end of the file unless the header says less.
    const uint32_t available = size - GetU32(p + 10);
    const uint32_t sizeImage = GetU32(p + 34);
    if (sizeImage > available) {
      bmp.clear();
      return IMGIMP_ERR_DECODE;
    }
    if (sizeImage == 0) PutU32(p + 34, available);
  }
  if (!Report(pHolder, pfnProgress, 100)) {
    bmp.clear();
    return IMGIMP_ERR_CANCELLED;
  }
  return IMGIMP_OK;
}

}  // namespace

int DecodeToBmp(const wchar_t* pszPath, void* pHolder, PFN_IMGIMPORT_PROGRESS pfnProgress, std::vector<uint8_t>& bmp) {
  bmp.clear();
  ComScope com;
  if (!com.Usable() || !BmpHeadersHold(pszPath)) return IMGIMP_ERR_DECODE;
  bool handled = false;
  int passed = PassBmpThrough(pszPath, pHolder, pfnProgress, bmp, handled);
  if (handled) return passed;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (!OpenFrame(pszPath, factory, decoder, frame)) return IMGIMP_ERR_DECODE;
  UINT width = 0, height = 0;
  WICPixelFormatGUID format;
  if (FAILED(frame->GetSize(&width, &height)) || !width || !height || FAILED(frame->GetPixelFormat(&format)))
    return IMGIMP_ERR_DECODE;

  UINT bits = 24;
  if (IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed))
    bits = 1;
  else if (IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed))
    bits = 4;
  else if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed))
    bits = 8;

  // The palette of a palette picture, read before any pixel.
  std::vector<WICColor> colours;
  if (bits != 24) {
    ComPtr<IWICPalette> palette;
    UINT count = 0;
    if (FAILED(factory->CreatePalette(&palette)) || FAILED(frame->CopyPalette(palette.Get())) ||
        FAILED(palette->GetColorCount(&count)) || count == 0)
      return IMGIMP_ERR_DECODE;
    if (count > (1u << bits)) count = 1u << bits;
    colours.resize(count);
    if (FAILED(palette->GetColors(count, colours.data(), &count))) return IMGIMP_ERR_DECODE;
    colours.resize(count);
    // A transparent or translucent entry (a PNG's or GIF's clear colour)
    // shows the paper through it: its colour is laid over white.
    for (WICColor& c : colours) c = OverWhite(c >> 24, c);
  }

  // Everything but the palette formats is read as colours with alpha and
  // laid over white into 24 bits; grey of 16 bits, which the system's
  // converter does not take, is read as it is stored.
  ComPtr<IWICFormatConverter> converter;
  IWICBitmapSource* source = frame.Get();
  const bool grey16 = IsEqualGUID(format, GUID_WICPixelFormat16bppGray);
  if (bits == 24 && !grey16) {
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
      return IMGIMP_ERR_DECODE;
    source = converter.Get();
  }
  // Bytes of a pixel as the source gives it.
  const uint64_t inPixel = bits != 24 ? 0 : grey16 ? 2 : 4;

  uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  uint64_t offBits = 14 + 40 + 4 * static_cast<uint64_t>(colours.size());
  uint64_t total = offBits + stride * height;
  if (total > kMaxImage) return IMGIMP_ERR_TOOLARGE;
  try {
    bmp.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return IMGIMP_ERR_TOOLARGE;
  }

  uint8_t* p = bmp.data();
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p + 2, static_cast<uint32_t>(total));
  PutU32(p + 10, static_cast<uint32_t>(offBits));
  uint8_t* info = p + 14;
  PutU32(info, 40);
  PutU32(info + 4, width);
  PutU32(info + 8, height);
  PutU16(info + 12, 1);
  PutU16(info + 14, static_cast<uint16_t>(bits));
  PutU32(info + 20, static_cast<uint32_t>(stride * height));
  PutU32(info + 24, 3780);  // 96 dots per inch
  PutU32(info + 28, 3780);
  PutU32(info + 32, static_cast<uint32_t>(colours.size()));
  for (size_t i = 0; i < colours.size(); ++i) {
    uint8_t* q = info + 40 + 4 * i;
    q[0] = static_cast<uint8_t>(colours[i]);
    q[1] = static_cast<uint8_t>(colours[i] >> 8);
    q[2] = static_cast<uint8_t>(colours[i] >> 16);
  }

  if (!Report(pHolder, pfnProgress, 0)) {
    bmp.clear();
    return IMGIMP_ERR_CANCELLED;
  }
  // Rows are read top-down in bands and stored bottom-up.
  const uint64_t inStride = inPixel != 0 ? ((static_cast<uint64_t>(width) * inPixel + 3) / 4) * 4 : stride;
  std::vector<uint8_t> band;
  try {
    band.resize(static_cast<size_t>(inStride) * kBandRows);
  } catch (const std::bad_alloc&) {
    bmp.clear();
    return IMGIMP_ERR_TOOLARGE;
  }
  for (UINT top = 0; top < height; top += kBandRows) {
    UINT rows = height - top < kBandRows ? height - top : kBandRows;
    WICRect rect = {0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
    if (FAILED(
            source->CopyPixels(&rect, static_cast<UINT>(inStride), static_cast<UINT>(inStride * rows), band.data()))) {
      bmp.clear();
      return IMGIMP_ERR_DECODE;
    }
    for (UINT r = 0; r < rows; ++r) {
      uint8_t* out = p + offBits + stride * (height - 1 - (top + r));
      const uint8_t* in = band.data() + inStride * r;
      if (inPixel == 0) {
        memcpy(out, in, static_cast<size_t>(stride));
      } else if (grey16) {
        // Little-endian 16-bit values: the high byte is the grey of 8 bits.
        for (UINT x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[2 * x + 1];
      } else {
        for (UINT x = 0; x < width; ++x) {
          const uint8_t* q = in + 4 * x;
          const WICColor c = OverWhite(q[3], static_cast<WICColor>(q[0] | q[1] << 8 | q[2] << 16));
          out[3 * x] = static_cast<uint8_t>(c);
          out[3 * x + 1] = static_cast<uint8_t>(c >> 8);
          out[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
      }
    }
    if (!Report(pHolder, pfnProgress, static_cast<int>((static_cast<uint64_t>(top + rows) * 100) / height))) {
      bmp.clear();
      return IMGIMP_ERR_CANCELLED;
    }
  }
  return IMGIMP_OK;
}

bool ReadPictureSize(const wchar_t* pszPath, UINT& width, UINT& height) {
  width = height = 0;
  ComScope com;
  if (!com.Usable()) return false;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (!OpenFrame(pszPath, factory, decoder, frame)) return false;
  if (SUCCEEDED(frame->GetSize(&width, &height))) return true;
  width = height = 0;
  return false;
}

}  // namespace imgimp
