// Two-colour conversion: a 4-, 8- or 24-bit packed DIB turned to grey and
// then to a 1-bit picture by ordered dithering, error diffusion, an outline
// filter or a plain threshold. The label printers print one colour.
#pragma once

#include <stddef.h>
#include <windows.h>

#include <memory>

// Conversion methods (MONO_SETTINGS::nMethod).
enum {
  MONO_METHOD_DITHER = 0,     // ordered dithering, optionally after edge emphasis
  MONO_METHOD_DIFFUSION = 1,  // error diffusion
  MONO_METHOD_OUTLINE = 2,    // outline filter
  MONO_METHOD_THRESHOLD = 3,  // plain threshold
};

// Two-colour settings of a bitmap picture, stored in label files exactly as
// they lie: 30 bytes, no padding (the 16-bit threshold at 12 is followed by
// the 32-bit gamma at 14).
#pragma pack(push, 1)
struct MONO_SETTINGS {
  LONG nMethod;         // MONO_METHOD_*
  LONG nInversion;      // 0: palette index 0 black, 1 white; otherwise swapped
  LONG nDitherPattern;  // 0, 1 or 2 (ordered dithering)
  WORD wThreshold;      // 0 to 255 (threshold method)
  LONG nGamma;          // hundredths; 100 means none; used when 1 to 800
  LONG nEmphasis;       // non-zero: edge emphasis before ordered dithering
  BYTE byBlue;          // channel weights in percent
  BYTE byGreen;
  BYTE byRed;
  BYTE byReserved;   // 0
  DWORD dwReserved;  // 0
};
#pragma pack(pop)

static_assert(sizeof(MONO_SETTINGS) == 30, "MONO_SETTINGS is stored as 30 bytes");
static_assert(offsetof(MONO_SETTINGS, nInversion) == 4, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, nDitherPattern) == 8, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, wThreshold) == 12, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, nGamma) == 14, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, nEmphasis) == 18, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, byBlue) == 22, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, byGreen) == 23, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, byRed) == 24, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, byReserved) == 25, "MONO_SETTINGS layout");
static_assert(offsetof(MONO_SETTINGS, dwReserved) == 26, "MONO_SETTINGS layout");

// The converter's defaults (used when a caller gives no settings): ordered
// dithering with pattern 1, threshold 128, no gamma, no emphasis, weights
// red 30, green 59, blue 11.
void SetDefaultMonoSettings(MONO_SETTINGS* pSettings);

// Equal in method, inversion, dither pattern, gamma, emphasis and the three
// weights; the threshold is not compared.
BOOL MonoSettingsEqual(const MONO_SETTINGS& a, const MONO_SETTINGS& b);

// 256-entry gamma curve: entry i is (i / 255) ^ (gamma / 100) x 255,
// truncated; null for a gamma of 0 or less.
std::unique_ptr<BYTE[]> MakeGammaTable(int nGamma);

// Header arithmetic of an info header (40 bytes or more) or a core header
// (12 bytes, told apart by biSize); 0 for null or any other header size.
// Palette entries: biClrUsed when set and the depth is not 24, else 2, 16 or
// 256 for 1, 4 and 8 bits, else 0.
UINT GetDibColorEntries(const BITMAPINFOHEADER* pbi);
// Palette bytes: 3 per entry for a core header, else 4.
UINT GetDibPaletteBytes(const BITMAPINFOHEADER* pbi);
// Bytes of one row: width x bits rounded up to whole bytes and then to a
// multiple of 4; 0 for a negative width or a row beyond 32 bits.
DWORD GetDibRowBytes(const BITMAPINFOHEADER* pbi);

// Receives the progress of a conversion in percent (the image loader's
// progress dialog, for example).
class CMonoProgress {
 public:
  virtual ~CMonoProgress() {}
  virtual void SetProgress(int nPercent) = 0;
};

// One two-colour conversion.
class CMonoConverter {
 public:
  // Null settings: the defaults above. Weights that are all 0 (only stored
  // data can hold them) count as red 30, green 59, blue 11.
  CMonoConverter(const MONO_SETTINGS* pSettings, CMonoProgress* pProgress);

  // New bottom-up 1-bit packed DIB ("BM", pixel bits at 62) on the process
  // heap, owned by the caller (free with HeapFree on GetProcessHeap()); the
  // source is not changed. Null for a source that is not an uncompressed 4-,
  // 8- or 24-bit packed DIB whose headers, palette and rows fit in the block,
  // for a method outside 0 to 3 or a dither pattern outside 0 to 2, and when
  // memory runs out. The first form takes the block's size from the process
  // heap, so it only takes blocks allocated there.
  BYTE* Convert(const BYTE* pDib) const;
  BYTE* Convert(const BYTE* pDib, size_t cbDib) const;

  const MONO_SETTINGS& GetSettings() const { return m_settings; }

 private:
  MONO_SETTINGS m_settings;
  CMonoProgress* m_pProgress;
};
