#include "bkgrtheme/BkgrBitmap.h"

#include <cstring>
#include <memory>
#include <new>

namespace bkgr {
namespace {

class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

class MemoryDC {
 public:
  explicit MemoryDC(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() {
    if (ok()) SelectObject(dc_, old_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  bool ok() const { return old_ && old_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class OwnedBitmap {
 public:
  explicit OwnedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~OwnedBitmap() {
    if (bitmap_) DeleteObject(bitmap_);
  }
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  HBITMAP get() const { return bitmap_; }
  HBITMAP release() {
    HBITMAP b = bitmap_;
    bitmap_ = nullptr;
    return b;
  }

 private:
  HBITMAP bitmap_;
};

// Where the parts of a packed bitmap resource lie, once checked against its size.
struct PictureLayout {
  BITMAPINFOHEADER header;
  size_t tableBytes;    // header, colour masks and palette: the part that is copied
  DWORD paletteOffset;  // offset of the first palette entry
  DWORD entries;        // palette entries
  DWORD pixelBytes;     // bytes of pixel data after the table
};

// Checks a packed bitmap (header, palette, pixels) so that neither we nor the
// system's transfer reads past the end of the resource.
bool ReadLayout(const BYTE* data, DWORD size, PictureLayout& out) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER& h = out.header;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return false;
  if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) return false;
  const WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  DWORD masks = 0;
  switch (h.biCompression) {
    case BI_RGB:
      break;
    case BI_RLE8:
    case BI_RLE4:
      // Run-length data is always bottom-up and matches its depth.
      if (bpp != (h.biCompression == BI_RLE8 ? 8 : 4) || h.biHeight < 0) return false;
      break;
    case BI_BITFIELDS:
      if (bpp != 16 && bpp != 32) return false;
      if (h.biSize == sizeof(BITMAPINFOHEADER)) masks = 3 * sizeof(DWORD);
      break;
    default:
      return false;
  }
  DWORD entries;
  if (bpp <= 8) {
    entries = h.biClrUsed ? h.biClrUsed : (1u << bpp);
    if (entries > (1u << bpp)) return false;
  } else {
    entries = h.biClrUsed;
    if (entries > 256) return false;
  }
  out.entries = entries;
  out.paletteOffset = h.biSize + masks;
  out.tableBytes = static_cast<size_t>(out.paletteOffset) + entries * sizeof(RGBQUAD);
  if (out.tableBytes > size) return false;
  out.pixelBytes = size - static_cast<DWORD>(out.tableBytes);

  if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
    // The decoder takes the data length from biSizeImage: never let it exceed the resource.
    if (h.biSizeImage == 0 || h.biSizeImage > out.pixelBytes) h.biSizeImage = out.pixelBytes;
  } else {
    unsigned long long stride = ((static_cast<unsigned long long>(h.biWidth) * bpp + 31) / 32) * 4;
    long long rows = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (stride * static_cast<unsigned long long>(rows) > out.pixelBytes) return false;
  }
  return true;
}

}  // namespace

HBITMAP BuildThemeBitmap(HMODULE module, int pictureId, COLORREF colour) {
  // Resource ids are 16 bits wide; a larger value would be taken for a name pointer.
  if (pictureId <= 0 || pictureId > 0xFFFF) return nullptr;
  LPCWSTR name = MAKEINTRESOURCEW(pictureId);
  HRSRC resource = FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  if (!resource) return nullptr;
  DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data) return nullptr;

  PictureLayout layout;
  if (!ReadLayout(data, size, layout)) return nullptr;
  const BITMAPINFOHEADER& h = layout.header;

  if (h.biBitCount == 1) {
    return static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  }

  // Only the header and palette are copied; the pixel data are passed to the
  // transfer where they lie in the resource.
  std::unique_ptr<BYTE[]> table(new (std::nothrow) BYTE[layout.tableBytes]);
  if (!table) return nullptr;
  std::memcpy(table.get(), data, layout.tableBytes);
  std::memcpy(table.get(), &h, sizeof h);  // with biSizeImage bounded

  const RGBQUAD magenta = {0xFF, 0x00, 0xFF, 0x00};
  const RGBQUAD tint = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
  RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(table.get() + layout.paletteOffset);
  for (DWORD i = 0; i < layout.entries; ++i) {
    if (std::memcmp(&palette[i], &magenta, sizeof magenta) == 0) {
      palette[i] = tint;
      break;
    }
  }

  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  ScreenDC screen;
  if (!screen.get()) return nullptr;
  OwnedBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  if (!bitmap.get()) return nullptr;
  {
    MemoryDC memory(screen.get());
    if (!memory.get()) return nullptr;
    Selection select(memory.get(), bitmap.get());
    if (!select.ok()) return nullptr;
    int lines = StretchDIBits(memory.get(), 0, 0, width, height, 0, 0, width, height, data + layout.tableBytes,
                              reinterpret_cast<const BITMAPINFO*>(table.get()), DIB_RGB_COLORS, SRCCOPY);
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) return nullptr;
  }
  return bitmap.release();
}

}  // namespace bkgr
