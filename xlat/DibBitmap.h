// A picture reduced to one bit per pixel, as the packers read it: rows stored
// bottom-up (the first stored row is the bottom of the picture), each row
// padded to 32 bits, the leftmost pixel in the most significant bit.
#pragma once

#include <windows.h>

#include <vector>

// Description of one picture (the loaded one or its turned copy).
struct DIB_PICTURE {
  LONG width = 0;
  LONG height = 0;
  UINT stride = 0;         // bytes per stored row
  std::vector<BYTE> bits;  // height * stride bytes, bottom-up

  bool GetBit(LONG x, LONG yFromTop) const;
  void SetBit(LONG x, LONG yFromTop, bool on);
  const BYTE* StoredRow(LONG storedRow) const { return bits.data() + (size_t)storedRow * stride; }
};

class CDibBitmap {
 public:
  CDibBitmap() = default;
  // Keeps the pixel buffer of a picture of moderate size for the next load.
  virtual ~CDibBitmap();
  CDibBitmap(const CDibBitmap&) = default;
  CDibBitmap& operator=(const CDibBitmap&) = default;

  // Loads a .bmp file (one-bit and colour pictures; uncompressed, bit-field
  // or run-length pixels; top-down or bottom-up). Returns 1, or 0 when the
  // file cannot be read or is not a bitmap this loader accepts; a header
  // that claims more than the file holds, or a run-length stream whose last
  // item is cut off, is refused. Sets the module's bitmap polarity.
  BOOL LoadFromFile(LPCSTR path);
  // Same, from a file image in memory.
  BOOL LoadFromMemory(const BYTE* data, size_t size);
  // Last-write time of the file LoadFromFile loaded (zero after LoadFromMemory).
  const FILETIME& FileWriteTime() const { return m_fileTime; }

  // Builds the copy turned a quarter turn counter-clockwise (the top edge
  // becomes the left edge). Returns 1.
  BOOL RotateQuarter();
  // Makes the turned copy the picture the packers read.
  void UseTurned() { m_picture = m_turned; }

  const DIB_PICTURE& Picture() const { return m_picture; }
  const DIB_PICTURE& Turned() const { return m_turned; }
  // 1: a set bit is a print dot; 0: a clear bit is.
  BYTE Polarity() const { return m_polarity; }
  UINT LoadedBitsPerPixel() const { return m_loadedBpp; }

  // Files larger than this are not loaded.
  static const size_t kMaxFileSize = 256u * 1024u * 1024u;
  // Run-length pictures of more pixels than this are not loaded: their
  // size is not bounded by the file's, and they are unpacked at one byte
  // per pixel.
  static const unsigned long long kMaxRlePixels = 64ull * 1024u * 1024u;

 private:
  void SetPicture(DIB_PICTURE&& pic, UINT bpp, BYTE polarity);

  DIB_PICTURE m_picture;
  DIB_PICTURE m_turned;
  UINT m_loadedBpp = 0;
  BYTE m_polarity = 0;
  FILETIME m_fileTime = {};
};
