// Colour effects and photo correction of DIBs.
#include <math.h>
#include <string.h>

#include <new>
#include <vector>

#include "editor/imaging/DibUtil.h"

namespace {

// Recolours DIBs, either by a simple effect with contrast and brightness or by a photo correction
// that stretches the levels. ApplyColourEffect works in place and changes the pixels of a 24-bit
// picture, or the colour table of one with 8 bits or fewer. GetPhotoParams fills a parameter set
// from a table of nine rows, and PhotoCorrect applies such a set to a copy: it measures a
// histogram in a window, derives a level map from it, then maps, sharpens, tones and greys in that
// order. Results computed as doubles pass through Clamp, which cuts fractions off rather than
// rounding.
BYTE Clamp(double v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return static_cast<BYTE>(v);
}

// Rows come in threes: the row number divided by 3 picks the percentages (1, 5 or 10) and the
// tone, the remainder picks the target level. Row 4 gives 159, 5, 5 and 40.
struct PhotoRow {
  int level;
  double high, low;
  int tone;
};
const PhotoRow kPhotoTable[9] = {
    {127, 1, 1, 60}, {159, 1, 1, 60},   {191, 1, 1, 60},   {127, 5, 5, 40},   {159, 5, 5, 40},
    {191, 5, 5, 40}, {127, 10, 10, 20}, {159, 10, 10, 20}, {191, 10, 10, 20},
};

// Only 20, 40, 60 and 80 lift the levels, stopping at 255; another id gives a table that changes
// nothing. With id 60, level 100 becomes 160 and level 200 becomes 255.
void BuildToneTable(int id, BYTE* table) {
  for (int v = 0; v < 256; ++v)
    table[v] = (id == 20 || id == 40 || id == 60 || id == 80) ? static_cast<BYTE>(v + id > 255 ? 255 : v + id)
                                                              : static_cast<BYTE>(v);
}

// Same weights as GreyAfter but added in another order. As Clamp truncates, the last bit of the
// floating-point sum may decide between two neighbouring levels, so merging the two could change
// pixels.
void GreyBefore(BYTE* px) {
  BYTE g = Clamp(0.59 * px[1] + 0.30 * px[2] + 0.11 * px[0]);
  px[0] = px[1] = px[2] = g;
}

void GreyAfter(BYTE* px) {
  BYTE g = Clamp(0.30 * px[2] + 0.11 * px[0] + 0.59 * px[1]);
  px[0] = px[1] = px[2] = g;
}

// Calls f with a pointer to the blue byte of each pixel; green and red follow. It steps 3 bytes at
// a time, so the picture must be 24-bit, and each row is looked up afresh so that row padding is
// never touched.
template <typename F>
void ForEachPixel(BYTE* pDib, F f) {
  const BITMAPINFOHEADER* bi = GetInfoHeader(pDib);
  for (int y = 0; y < bi->biHeight; ++y) {
    BYTE* row = GetRow24(pDib, y);
    for (int x = 0; x < bi->biWidth; ++x) f(row + 3 * x);
  }
}

// 5 x 5 sharpening: outer ring -1, inner ring 0, centre weight c, divided
// by the sum of the weights, over a copy of the picture with a border of 2
// zero pixels. The ring of a pixel is the 5 x 5 box less the 3 x 3 box
// around it; each padded row's sums of 5 and of 3 neighbours across are kept
// for the five rows an output row needs, so each pixel costs a few additions.
void Sharpen(BYTE* pDib, int centre) {
  const BITMAPINFOHEADER* bi = GetInfoHeader(pDib);
  const int w = bi->biWidth, h = bi->biHeight;
  const size_t rowBytes = GetRowBytes(bi);
  BYTE* bits = GetBits(pDib);
  const size_t stride = static_cast<size_t>(w) * 3;  // channel values of a row
  const size_t paddedStride = stride + 12;           // two zero pixels each side
  std::vector<BYTE> padded;
  std::vector<int> across5, across3;
  // If memory runs out the picture stays as it was, because nothing has been written to it yet.
  try {
    padded.assign(paddedStride * (static_cast<size_t>(h) + 4), 0);
    across5.assign(stride * 5, 0);
    across3.assign(stride * 5, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The output goes back into the same picture, so the centre values must come from this copy, not
  // from rows already sharpened.
  for (int y = 0; y < h; ++y) memcpy(&padded[(y + 2) * paddedStride + 6], bits + y * rowBytes, stride);
  // Sums across of padded row r, kept in slot r % 5.
  auto sumAcross = [&](int r) {
    const BYTE* row = &padded[static_cast<size_t>(r) * paddedStride];
    int* a5 = &across5[(r % 5) * stride];
    int* a3 = &across3[(r % 5) * stride];
    for (size_t i = 0; i < stride; ++i) {
      // Output value i sits at padded value i + 6; neighbours are 3 apart.
      const int inner = row[i + 3] + row[i + 6] + row[i + 9];
      a3[i] = inner;
      a5[i] = inner + row[i] + row[i + 12];
    }
  };
  // The first four rows are summed ahead; the loop then adds one row per output row, which
  // overwrites the slot of the row no longer needed.
  for (int r = 0; r < 4; ++r) sumAcross(r);
  // A centre weight of 16 would divide by 0: take the sum as 1 then.
  const int divisor = centre - 16 == 0 ? 1 : centre - 16;
  for (int y = 0; y < h; ++y) {
    sumAcross(y + 4);  // output row y needs padded rows y .. y + 4
    const int* a5[5];
    const int* a3[3];
    for (int k = 0; k < 5; ++k) a5[k] = &across5[((y + k) % 5) * stride];
    for (int k = 0; k < 3; ++k) a3[k] = &across3[((y + 1 + k) % 5) * stride];
    const BYTE* mid = &padded[(y + 2) * paddedStride + 6];
    BYTE* out = bits + y * rowBytes;
    for (size_t i = 0; i < stride; ++i) {
      const int box5 = a5[0][i] + a5[1][i] + a5[2][i] + a5[3][i] + a5[4][i];
      const int box3 = a3[0][i] + a3[1][i] + a3[2][i];
      // In a flat area of 100 with centre 32 this is 3200 - 1600 = 1600, and dividing by 16 gives
      // 100 again. In a corner only 5 ring pixels lie inside the picture, so (3200 - 500) / 16
      // gives 168.
      const int sum = centre * mid[i] - (box5 - box3);
      out[i] = Clamp(static_cast<double>(sum / divisor));
    }
  }
}

}  // namespace

// The weights add up to 1000001, just over the divisor, so the integer division leaves a grey
// pixel at its level and white stays 255.
void GreyPixel(BYTE* bgr) {
  int g = (bgr[1] * 586611 + bgr[0] * 114478 + bgr[2] * 298912) / 1000000;
  bgr[0] = bgr[1] = bgr[2] = static_cast<BYTE>(g);
}

// The tint is scaled from the grey level, so the grey step must come first. Grey 100 gives blue
// 56, green 78 and red 94.
void SepiaPixel(BYTE* bgr) {
  GreyPixel(bgr);
  bgr[0] = static_cast<BYTE>(bgr[0] * 145 / 255);
  bgr[1] = static_cast<BYTE>(bgr[1] * 200 / 255);
  bgr[2] = static_cast<BYTE>(bgr[2] * 240 / 255);
}

void NegativePixel(BYTE* bgr) {
  for (int c = 0; c < 3; ++c) bgr[c] = static_cast<BYTE>(255 - bgr[c]);
}

// Two power curves that meet at 128, which stays fixed. Exponent 2 takes 64 down to 32 and 192 up
// to 224; exponent 1 keeps each level except 0, which is handled as 10.
int ContrastCurve(int v, double exponent) {
  if (v == 0) v = 10;
  double r = v <= 128 ? 128.0 * pow(v / 128.0, exponent) : 256.0 - 128.0 * pow((256 - v) / 128.0, exponent);
  return Clamp(r);
}

int AddBrightness(int v, int offset) {
  v += offset;
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Changes pDib itself and returns FALSE if the block fails its check or is a compressed 24-bit
// picture. An nEffect other than the three named still gets contrast and brightness.
BOOL ApplyColourEffect(BYTE* pDib, int nEffect, int nBrightness, double dContrast) {
  if (!CheckPackedDib(pDib, DibBlockSize(pDib))) return FALSE;
  BITMAPINFOHEADER* bi = GetInfoHeader(pDib);
  auto apply = [&](BYTE* bgr) {
    if (nEffect == DIB_EFFECT_GREY)
      GreyPixel(bgr);
    else if (nEffect == DIB_EFFECT_SEPIA)
      SepiaPixel(bgr);
    else if (nEffect == DIB_EFFECT_NEGATIVE)
      NegativePixel(bgr);
    // Contrast comes before brightness, so the offset moves the finished curve up or down and does
    // not shift its midpoint.
    for (int c = 0; c < 3; ++c)
      bgr[c] = static_cast<BYTE>(AddBrightness(ContrastCurve(bgr[c], dContrast), nBrightness));
  };
  if (bi->biBitCount == 24) {
    if (bi->biCompression != BI_RGB) return FALSE;
    ForEachPixel(pDib, apply);
  } else if (bi->biBitCount <= 8) {
    RGBQUAD* table = GetColorTable(pDib);
    // An RGBQUAD starts with blue, green, red, so an entry can be passed as a pixel; its reserved
    // byte is left alone. The pixel indexes do not change, so run-length data needs no decoding.
    for (DWORD i = 0; i < GetColorCount(bi); ++i) apply(&table[i].rgbBlue);
  }
  return TRUE;
}

// An index outside 0 to 8 takes the nearest row. The window is the middle half of the picture in
// each direction, and the sharpening centre has no effect unless the caller sets bSharpen.
void GetPhotoParams(int nIndex, PHOTO_PARAMS* pParams) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > 8) nIndex = 8;
  const PhotoRow& r = kPhotoTable[nIndex];
  pParams->nMidMode = 1;
  pParams->nTargetLevel = r.level;
  pParams->dHighPercent = r.high;
  pParams->dLowPercent = r.low;
  pParams->nWindowLeft = 25;
  pParams->nWindowTop = 25;
  pParams->nWindowWidth = 50;
  pParams->nWindowHeight = 50;
  pParams->bSharpen = 0;
  pParams->nSharpenCentre = 32;
  pParams->nGreyMode = 2;
  pParams->bTone = 1;
  pParams->nToneTable = r.tone;
  pParams->nPlacement = 0;
}

// Returns a new block that the caller must free, or NULL if the input is not a valid uncompressed
// 24-bit DIB or cannot be copied. With bFreeInput the input is freed even when NULL is returned.
BYTE* PhotoCorrect(BYTE* pDib, const PHOTO_PARAMS& params, BOOL bFreeInput) {
  BYTE* out = NULL;
  if (CheckPackedDib(pDib, DibBlockSize(pDib)) && GetInfoHeader(pDib)->biBitCount == 24 &&
      GetInfoHeader(pDib)->biCompression == BI_RGB)
    out = CopyPackedDib(pDib);
  if (bFreeInput) DibFree(pDib);
  if (out == NULL) return NULL;
  const BITMAPINFOHEADER* bi = GetInfoHeader(out);
  const int w = bi->biWidth, h = bi->biHeight;

  BYTE tone[256];
  BuildToneTable(params.nToneTable, tone);

  int left = params.nWindowLeft < 0 ? 0 : (params.nWindowLeft > 100 ? 100 : params.nWindowLeft);
  int top = params.nWindowTop < 0 ? 0 : (params.nWindowTop > 100 ? 100 : params.nWindowTop);
  int width = params.nWindowWidth < 0 ? 0 : params.nWindowWidth;
  int height = params.nWindowHeight < 0 ? 0 : params.nWindowHeight;
  if (left + width > 100) width = 100 - left;
  if (top + height > 100) height = 100 - top;
  // Percentages become pixels here: for a width of 200, left 25 and width 50 give x0 = 50 and ww =
  // 100.
  int x0 = static_cast<int>(left * w * 0.01), y0 = static_cast<int>(top * h * 0.01);
  int ww = static_cast<int>(width * w * 0.01), wh = static_cast<int>(height * h * 0.01);
  if (params.nPlacement == 1) {
    // Placement 1 keeps the last third of the window's rows, placement 2 the first. The start must
    // move before wh is cut: with wh = 90, y0 grows by 60 and wh becomes 30.
    y0 += wh - wh / 3;
    wh /= 3;
  } else if (params.nPlacement == 2) {
    wh /= 3;
  }

  // Greying first makes the histogram measure grey levels; mode 2 instead measures the colours and
  // greys the finished picture.
  if (params.nGreyMode == 1) ForEachPixel(out, GreyBefore);

  // The three channels share one histogram, so n is three times the number of pixels in the
  // window.
  double hist[256] = {};
  for (int y = y0; y < y0 + wh && y < h; ++y) {
    const BYTE* row = GetRow24(out, y);
    for (int x = x0; x < x0 + ww && x < w; ++x)
      for (int c = 0; c < 3; ++c) hist[row[3 * x + c]] += 1;
  }
  double n = 0;
  for (double count : hist) n += count;
  if (n <= 0) return out;  // an empty window gives a copy

  int high = 254, low = 1;
  double limit = n * params.dHighPercent / 100;
  if (limit > 0) {
    double sum = 0;
    int v = 255;
    for (; v > 0; --v) {
      sum += hist[v];
      if (sum >= limit) break;
    }
    // The walk down from 255 stops where the brightest dHighPercent of the values has been
    // counted, and the limit is set 2 levels further in. Stopping at 240 gives 238. The low end
    // mirrors this.
    high = v - 2;
  }
  limit = n * params.dLowPercent / 100;
  if (limit > 0) {
    double sum = 0;
    int v = 0;
    for (; v < 255; ++v) {
      sum += hist[v];
      if (sum >= limit) break;
    }
    low = v + 2;
  }
  // The walks can leave the range empty or outside 0 to 255. The copy is then returned without
  // mapping, sharpening, tone or final greying.
  if (high < 0 || low > 255 || low >= high) return out;

  int mid = 0;
  switch (params.nMidMode) {
    case 0:
      // On a tie the lowest level wins, because only a larger count replaces it.
      for (int v = 1; v < 256; ++v)
        if (hist[v] > hist[mid]) mid = v;
      break;
    case 1: {
      double sum = 0;
      for (int v = 0; v < 255; ++v) sum += v * hist[v];
      mid = static_cast<int>(sum / n);
      break;
    }
    case 2: {
      double sum = 0;
      for (; mid < 255; ++mid) {
        sum += hist[mid];
        if (sum >= n / 2) break;
      }
      break;
    }
    case 3:
      mid = (high - low) / 2;
      break;
    default:
      return out;
  }
  if (mid == 0) return out;

  BYTE map[256];
  const double target = params.nTargetLevel;
  // Two straight lines: low to mid becomes 0 to target, mid to high becomes target to 255. With
  // low 20, mid 100, high 220 and target 127, level 60 gives 63 and level 160 gives 191. Neither
  // division can be by 0: the first needs low <= v < mid, and high == mid is taken out before the
  // second.
  for (int v = 0; v < 256; ++v) {
    double r;
    if (v < low)
      r = 0;
    else if (v > high)
      r = 255;
    else if (v < mid)
      r = (v - low) / static_cast<double>(mid - low) * target;
    else if (high == mid)
      r = target;
    else
      r = (v - mid) / static_cast<double>(high - mid) * (255 - target) + target;
    map[v] = Clamp(r);
  }
  ForEachPixel(out, [&](BYTE* px) {
    for (int c = 0; c < 3; ++c) px[c] = map[px[c]];
  });
  if (params.bSharpen) Sharpen(out, params.nSharpenCentre);
  if (params.bTone)
    ForEachPixel(out, [&](BYTE* px) {
      for (int c = 0; c < 3; ++c) px[c] = tone[px[c]];
    });
  if (params.nGreyMode == 2) ForEachPixel(out, GreyAfter);
  return out;
}
