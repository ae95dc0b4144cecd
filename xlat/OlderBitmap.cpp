/*
 * Turns one picture into the bitmap payload of an older family's printer-data file. OlderBmpToPd3
 * drives the work: it loads the picture, then either writes it unscaled (4930) or, for each box of
 * the family's table, has ScaledCopySize fit a size, StretchPicture draw the copy and
 * WriteColumnRaster turn it into compressed columns. Scaled copies sit behind a table of file
 * positions that is reserved first and filled last. Failures travel through the module's last
 * error, which is cleared at the start and checked again before the output is committed.
 */
#include "xlat/OlderBitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "xlat/OlderEncoding.h"
#include "xlat/Pd3File.h"
#include "xlat/RowCompressor.h"
#include "xlat/Xlat.h"
#include "xlat/XlatFile.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"
#include "platform/framework/include/afxfile.h"

namespace {

struct BOX {
  UINT width, height;
};

// Table order is the order of the copies in the file and of their position slots. A table may hold
// at most kCopySlots boxes, and the counts in OlderBmpToPd3 must change with it.
const BOX kBoxes5530[] = {{128, 32}, {320, 16}, {320, 24}, {320, 32}, {320, 48}, {320, 64}, {320, 96}, {320, 128}};
const BOX kBoxes3430Wide[] = {{86, 0}, {128, 0}, {171, 0}, {256, 0}, {342, 0}, {512, 0}};
const BOX kBoxes3430[] = {{0, 16}, {0, 24}, {0, 32}, {0, 48}, {0, 64}, {0, 96}};
const BOX kBoxes4C30Wide[] = {{86, 0}, {120, 0}, {160, 0}, {252, 0}, {320, 0}, {503, 0}, {640, 0}};
const BOX kBoxes4C30[] = {{0, 15}, {0, 21}, {0, 28}, {0, 44}, {0, 56}, {0, 88}, {0, 112}};

const UINT kCopySlots = 8;

// Both holders free their GDI object on every early return of StretchPicture.
struct DcHolder {
  HDC dc;
  ~DcHolder() {
    if (dc) DeleteDC(dc);
  }
};
struct BitmapHolder {
  HBITMAP bitmap;
  ~BitmapHolder() {
    if (bitmap) DeleteObject(bitmap);
  }
};

// BITMAPINFO itself has room for one colour only; a one-bit picture needs two, so this layout is
// cast to it.
struct MONO_INFO {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
};
MONO_INFO MonoInfo(LONG width, LONG height) {
  MONO_INFO info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 2;
  // Entry 0 stays black from the zero fill. Source and target share this table, so a bit keeps its
  // value through the blit instead of being matched to the other colour.
  info.colours[1].rgbBlue = info.colours[1].rgbGreen = info.colours[1].rgbRed = 0xFF;
  return info;
}

}  // namespace

bool ScaledCopySize(int encoding, LONG W, LONG H, UINT W0, UINT H0, LONG* width, LONG* height) {
  *width = *height = 0;
  if (W <= 0 || H <= 0) return W0 != 0 || H0 != 0;
  const LONGLONG w = W, h = H;
  if (encoding == OLDER_ENCODING_5530) {
    // g is the height the picture takes at the full box width, rounded up; m is the width
    // belonging to that height. For 400 x 100 in the box 320 x 64, g = 80 and m = 320; 80 exceeds
    // 64, so the copy is 64 high and 320 / 1.25 = 256 wide.
    const LONGLONG g = (W0 * h + w - 1) / w;
    // Rounding g up can push m past the box: 1000 x 10 at width 320 gives g = 4 and m = 400, which
    // is cut back to 320 x 3.
    const double m = (double)(LONGLONG)((double)W / (double)H * (double)g);
    // This box fixes the height at 32 and lets the width follow, up to 128: a square picture
    // becomes 32 x 32.
    if (W0 == 128 && H0 == 32) {
      *height = 32;
      *width = g > 0 ? (LONG)std::min<double>(128, (LONGLONG)(m / (g * 0.03125))) : 0;
    } else if (W0 == 128 && H0 == 24) {
      *width = 128;
      *height = 24;
    } else if (g > (LONGLONG)H0) {
      *height = (LONG)H0;
      *width = (LONG)(LONGLONG)(m / ((double)g / H0));
    } else if (m > W0) {
      *width = (LONG)W0;
      *height = (LONG)(LONGLONG)(g / (m / W0));
    } else {
      *width = (LONG)m;
      *height = (LONG)g;
    }
    return true;
  }
  if (W0 == 0 && H0 == 0) return false;
  // The free side follows the picture's proportions, rounded up: 300 x 100 at height 16 becomes 48
  // x 16.
  if (W0 == 0) {
    *height = (LONG)H0;
    *width = (LONG)((h + w * H0 - 1) / h);
  } else {
    *width = (LONG)W0;
    *height = (LONG)(H0 != 0 ? H0 : (w + h * W0 - 1) / w);
  }
  return true;
}

bool StretchPicture(const DIB_PICTURE& source, LONG width, LONG height, DIB_PICTURE& copy) {
  copy = DIB_PICTURE();
  copy.width = std::max<LONG>(0, width);
  copy.height = std::max<LONG>(0, height);
  // Same 32-bit row padding as a DIB section (86 pixels take 12 bytes), which lets the finished
  // bits be copied in one block.
  copy.stride = (UINT)(((copy.width + 31) / 32) * 4);
  copy.bits.assign((size_t)copy.stride * copy.height, 0);
  // An empty size is no failure: the copy stays blank, and GDI is not asked for a bitmap without
  // pixels.
  if (copy.width == 0 || copy.height == 0 || source.width <= 0 || source.height <= 0) return true;

  DcHolder dc{CreateCompatibleDC(nullptr)};
  if (!dc.dc) return false;
  const MONO_INFO target = MonoInfo(copy.width, copy.height);
  void* bits = nullptr;
  BitmapHolder section{
      CreateDIBSection(dc.dc, reinterpret_cast<const BITMAPINFO*>(&target), DIB_RGB_COLORS, &bits, nullptr, 0)};
  if (!section.bitmap || !bits) return false;
  const HGDIOBJ old = SelectObject(dc.dc, section.bitmap);
  const MONO_INFO from = MonoInfo(source.width, source.height);
  const int lines =
      StretchDIBits(dc.dc, 0, 0, copy.width, copy.height, 0, 0, source.width, source.height, source.bits.data(),
                    reinterpret_cast<const BITMAPINFO*>(&from), DIB_RGB_COLORS, SRCCOPY);
  // GDI may batch drawing; the section's memory can be read directly only after the flush.
  GdiFlush();
  // A bitmap still selected into a DC cannot be deleted, and the section's holder runs before the
  // DC's.
  SelectObject(dc.dc, old);
  if (lines == 0 || lines == (int)GDI_ERROR) return false;
  memcpy(copy.bits.data(), bits, copy.bits.size());
  return true;
}

DWORD CompressColumn(const BYTE* column, UINT L, UINT S, int mode, BYTE* destination) {
  // Columns are at most 48 bytes: the reference's caps of 129 and 128 never
  // bind, so its row compressor gives the older families' items.
  BYTE items[2 * 256 + 4];
  const UINT length = std::min<UINT>(L, 256);
  DWORD n = CRowCompressor().CompressRow(column, length, items);
  UINT limit = length;
  if (mode == 0) {
    limit = S;
    if (length < S) n += CRowCompressor::AppendZeroRun(S - length, items + n);
  }
  if (n > limit) {
    // A literal block starts with its byte count less one: a 14-byte column gives 13 and then the
    // 14 bytes, 15 in all. The destination must therefore have room for limit + 1 bytes.
    destination[0] = (BYTE)(limit - 1);
    memset(destination + 1, 0, limit);
    memcpy(destination + 1, column, std::min(length, limit));
    return limit + 1;
  }
  memcpy(destination, items, n);
  return n;
}

int WriteColumnRaster(const DIB_PICTURE& picture, BYTE polarity, UINT maxWidth, UINT maxHeight, CPd3File& file) {
  const UINT columns = (UINT)std::min<LONG>(std::max<LONG>(picture.width, 0), (LONG)maxWidth);
  const UINT dots = (UINT)std::min<LONG>(std::max<LONG>(picture.height, 0), (LONG)maxHeight);
  // Columns are whole 16-bit words: 100 dots take 14 bytes, and 380 dots take 48.
  const UINT columnBytes = (dots + 15) / 16 * 2;
  std::vector<BYTE> column(columnBytes + 1), out;
  try {
    // Sized for the worst case, in which each column falls back to a literal block of columnBytes
    // + 1.
    out.resize((size_t)columns * (columnBytes + 1) + 1);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
    return 0;
  }
  DWORD length = 0;
  for (UINT x = 0; x < columns; ++x) {
    std::fill(column.begin(), column.end(), 0);
    // Column 10 is read from byte 1 of each row, shifted by 5. A bit equal to the polarity becomes
    // a set bit, so the output has 1 for a dot whatever the source used, and the padding stays
    // blank.
    const UINT byte = x >> 3, shift = 7 - (x & 7);
    for (UINT s = 0; s < dots; ++s)
      if (((picture.StoredRow((LONG)s)[byte] >> shift) & 1) == polarity) column[s >> 3] |= (BYTE)(0x80 >> (s & 7));
    length += CompressColumn(column.data(), columnBytes, columnBytes, 1, out.data() + length);
  }
  file.File().SeekToEnd();
  if (length) file.Write(out.data(), length);
  return 1;
}

int OlderBmpToPd3(const XLAT_OLDER& older, LPCSTR source, LPCSTR output) {
  XlatSetLastError(XLAT_ERR_NONE);
  try {
    // A picture that cannot be loaded is refused with no output and error 2,
    // as in the reference build; the loader itself tells the user nothing.
    CDibBitmap bitmap;
    if (!bitmap.LoadFromFile(source)) {
      XlatSetLastError(XLAT_ERR_SOURCE);
      return 0;
    }
    const DIB_PICTURE& pic = bitmap.Picture();
    CPd3File file;
    file.CreateForConversion(output);
    file.WriteHeader();
    const OLDER_ENCODING encoding = (OLDER_ENCODING)older.encoding;

    if (encoding == OLDER_ENCODING_4930) {
      // One copy: the picture itself, at most 2048 x 380 dots.
      const UINT width = (UINT)std::min<LONG>(pic.width, 2048), height = (UINT)std::min<LONG>(pic.height, 380);
      for (WORD w : {(WORD)0, (WORD)width, (WORD)0, (WORD)height}) file.WritePayloadWord(w);
      if (!WriteColumnRaster(pic, bitmap.Polarity(), 2048, 380, file)) return 0;
    } else {
      const BOX* boxes;
      size_t count;
      if (encoding == OLDER_ENCODING_5530) {
        boxes = kBoxes5530;
        count = 8;
      } else {
        const LONG limit = encoding == OLDER_ENCODING_3430 ? 512 : 640;
        // Width the picture would have at the tallest box (96 or 112). In the 3430 family 1000 x
        // 100 gives 960, above 512, so the boxes with fixed widths are used; 500 x 100 gives 480
        // and takes those with fixed heights.
        const LONGLONG aspect = (LONGLONG)pic.width * (encoding == OLDER_ENCODING_3430 ? 96 : 112) / pic.height;
        const bool wide = aspect > limit;
        if (encoding == OLDER_ENCODING_3430) {
          boxes = wide ? kBoxes3430Wide : kBoxes3430;
          count = 6;
        } else {
          boxes = wide ? kBoxes4C30Wide : kBoxes4C30;
          count = 7;
        }
      }
      const ULONGLONG p0 = file.File().SeekToEnd();
      DWORD positions[kCopySlots] = {};
      // Reserves all eight slots, since the positions are known only once the copies are written.
      // Families with six or seven boxes leave the last slots zero.
      for (UINT i = 0; i < kCopySlots; ++i) file.WritePayloadDword(0);
      bool complete = true;
      for (size_t i = 0; i < count; ++i) {
        positions[i] = (DWORD)file.File().SeekToEnd();
        LONG width, height;
        DIB_PICTURE copy;
        if (!ScaledCopySize(encoding, pic.width, pic.height, boxes[i].width, boxes[i].height, &width, &height) ||
            !StretchPicture(pic, width, height, copy)) {
          XlatSetLastError(XLAT_ERR_CONVERT);
          return 0;
        }
        // The size words describe the whole copy. The boxes keep copies within the 2048 x 128
        // passed below, so the raster is not cut short of them.
        for (WORD w : {(WORD)0, (WORD)width, (WORD)0, (WORD)height}) file.WritePayloadWord(w);
        // Missing memory leaves this copy's raster out; the others follow.
        if (!WriteColumnRaster(copy, bitmap.Polarity(), 2048, 128, file)) complete = false;
      }
      file.File().Seek((LONGLONG)p0);
      for (DWORD pos : positions) file.WritePayloadDword(pos);
      if (!complete) return 0;
    }
    file.PadToEven();
    if (!file.Finish(XLAT_KIND_BITMAP, source, &bitmap.FileWriteTime())) return 0;
    // The error was cleared on entry, so a code recorded since by a call that did not report
    // failure still prevents the commit.
    if (XlatGetLastError() != XLAT_ERR_NONE) return 0;
    file.Commit();
    return 1;
  } catch (const CXlatFileException& e) {
    // The older builds show a file error to the user before they answer,
    // as their CSV reader does. Only the output is read or written through
    // files here (the loader reads the source by itself), so the message
    // names the output.
    const LONG lOsError = (LONG)e.OsError();
    CFileException error(CFileException::OsErrorToException(lOsError), lOsError, output);
    error.ReportError();
    XlatSetLastError(XLAT_ERR_SOURCE);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
  } catch (...) {
    XlatSetLastError(XLAT_ERR_CONVERT);
  }
  return 0;
}
