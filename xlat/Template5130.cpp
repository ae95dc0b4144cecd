// Template payload of the 5130 family: a printer with a 720-dot head and a
// small object memory. The payload keeps the frame of the other families
// but holds texts and at most one image, with its own block words, font
// word, object table and image rows.
#include "xlat/Template5130.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "xlat/CharEncoder.h"
#include "xlat/DibBitmap.h"
#include "xlat/PaperInfo.h"
#include "xlat/Pd3File.h"
#include "xlat/PrinterFonts.h"
#include "xlat/RowCompressor.h"
#include "xlat/TemplateWriters.h"
#include "xlat/Xlat.h"
#include "xlat/XlatState.h"

namespace {

// Tags that frame the record's two setting words. Each record goes out as begin, attribute word,
// end, then font begin, font word, end, and only after that its content.
const WORD kAttrBegin = 0x0001, kAttrEnd = 0x0002;
const WORD kFontBegin = 0xF010, kFontEnd = 0x0004;

// The number of texts the printer takes, read as the template gives it: a
// value that is not a number or above the limit counts as the limit.
int TextCount5130(const CTemplateProfile& profile) {
  // A missing or empty value gives 0. Otherwise the digits are taken one by one: "007" gives 7,
  // "12" stops at the second digit and gives 9, and "3x" gives 9 because of the letter.
  std::string value;
  if (!profile.GetTemplateString("TextNum", value)) return 0;
  if (value.empty()) return 0;
  unsigned long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return TEMPLATE5130_MAX_TEXTS;
    n = n * 10 + (c - '0');
    // The test sits inside the loop, so n is at most 8 before each multiplication and a long
    // string of digits cannot overflow it.
    if (n >= TEMPLATE5130_MAX_TEXTS) return TEMPLATE5130_MAX_TEXTS;
  }
  return (int)n;
}

// The objects the 5130 family looks at: its texts, the barcodes and the
// first image.
TEMPLATE_COUNTS Counts5130(const CTemplateProfile& profile) {
  TEMPLATE_COUNTS c;
  c.texts = TextCount5130(profile);
  c.barcodes = profile.GetTemplateInt("BarcodeNum");
  // However many images the template has, at most one is counted, since section 4 has room for
  // one.
  c.images = profile.GetTemplateInt("ImageNum") != 0 ? 1 : 0;
  return c;
}

}  // namespace

// The resident faces are tried first, so an installed font of the same name does not change their
// class. Both comparisons are exact, case included. A face found in neither table gets 3, the same
// as an installed font of another family.
int MapPrinterFont5130(LPCSTR faceName) {
  static const struct {
    const char* face;
    int printerClass;
  } kResident[] = {{"Varkola", 3}, {"Ostrand", 2},     {"Letter Gothic", 1},
                   {"Ravelle", 0}, {"Courier New", 0}, {"Sol Navera", 4}};
  for (const auto& r : kResident)
    if (strcmp(faceName, r.face) == 0) return r.printerClass;
  const INSTALLED_FONT_TABLE& t = InstalledFonts();
  for (int i = 0; i < t.count; ++i) {
    if (strcmp(t.entries[i].faceName, faceName) != 0) continue;
    switch (t.entries[i].familyClass) {
      case FF_ROMAN:
        return 2;
      case FF_MODERN:
        return 1;
      case FF_DECORATIVE:
        return 4;
      default:
        return 3;
    }
  }
  return 3;
}

// Bits 0 to 2 hold the font class, bit 6 the style and bit 12 the flag set from font[0] and
// font[2]. With class 3, style 1 and the flag set, the word is 0x0003 | 0x0040 | 0x1000 = 0x1043.
WORD TextFontWord5130(const CTemplateProfile& profile, int number) {
  int font[TEXT_FONT_NUMBERS];
  const std::string face = profile.GetTextFont(number, font);
  WORD word = (WORD)(MapPrinterFont5130(face.c_str()) & 7);
  // A 4 in font[6] wins over font[1]: the style bit then stays clear whatever font[1] holds.
  const WORD style = font[6] == 4 ? 0 : font[1] == 1 ? 1 : 0;
  word |= (WORD)(style << 6);
  if (font[0] != 0 && font[2] == 0) word |= 2 << 11;
  return word;
}

// The low 13 bits hold twice the width plus one, the top three bits the direction code. The clip's
// edges are inclusive: left 0 and right 599 with unit 600 make 600 units, 300 dots, and a low part
// of 601. A text without width still gets 1.
WORD TextAttributeWord5130(const CTemplateProfile& profile, int number) {
  const RECT clip = ClippedObjectRect(profile, OBJ_TEXT, number);
  const int unit = profile.GetUnit();
  // An empty clip (the text lies outside the print area) is no width.
  const int width = IsRectEmpty(&clip) || unit <= 0 ? 0 : MulDiv(clip.right - clip.left + 1, 300, unit);
  const WORD low = (WORD)((2 * std::max(0, width) + 1) & 0x1FFF);
  return (WORD)(low | (CTextFormatWriter::TextDirectionCode(profile, number) << 13));
}

DWORD CompressImageRows5130(const BYTE* rows, UINT rowCount, BYTE* destination) {
  DWORD total = 0;
  for (UINT r = 0; r < rowCount; ++r) {
    const BYTE* row = rows + (size_t)r * TEMPLATE5130_ROW_BYTES;
    BYTE* out = destination + total;
    // A row that does not get shorter is stored as one literal block.
    BYTE scratch[2 * TEMPLATE5130_ROW_BYTES + 2];
    // CompressRow may write up to twice the row, while the destination has only 91 bytes for each
    // one, so the result is measured in the scratch buffer first. A blank row comes out as two
    // bytes, 0xA7 and 0: a run of 257 - 167 = 90.
    const DWORD n = CRowCompressor().CompressRow(row, TEMPLATE5130_ROW_BYTES, scratch);
    // A result of exactly 90 bytes is kept, being still one byte less than the literal block. That
    // block's header is 89, meaning 90 literal bytes.
    if (n > TEMPLATE5130_ROW_BYTES) {
      out[0] = TEMPLATE5130_ROW_BYTES - 1;
      memcpy(out + 1, row, TEMPLATE5130_ROW_BYTES);
      total += TEMPLATE5130_ROW_BYTES + 1;
    } else {
      memcpy(out, scratch, n);
      total += n;
    }
  }
  return total;
}

// The picture is turned as it is packed: each picture column becomes one 90-byte print row, and
// going up the stored rows moves from the end of that print row towards its start.
int PackImageRows5130(const CDibBitmap& bitmap, LONG left, LONG top, LONG right, LONG bottom, int first,
                      CPd3File& file) {
  const DIB_PICTURE& pic = bitmap.Picture();
  // The subtraction is done in 64 bits so that extreme coordinates cannot overflow. A reversed
  // rectangle gives 0 columns, which writes a count of 0 and no rows. The upper limit keeps the
  // count within the word that stores it.
  const UINT columns = (UINT)std::min<LONGLONG>(std::max<LONGLONG>((LONGLONG)right - left + 1, 0), 11811);
  std::unique_ptr<BYTE[]> packed, compressed;
  try {
    // The parentheses clear the buffer, and the loops below only set bits, so whatever they skip
    // stays blank. The extra byte keeps the size above zero when there are no columns.
    packed.reset(new BYTE[(size_t)columns * TEMPLATE5130_ROW_BYTES + 1]());
    // 91 bytes a row is the most CompressImageRows5130 produces.
    compressed.reset(new BYTE[(size_t)columns * (TEMPLATE5130_ROW_BYTES + 1) + 1]);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
    return 0;
  }

  // Packed row x is picture column left + x; stored row bottom + s lands
  // first + s dots before the row's end, so a column keeps at most 720 - first
  // dots. The rectangle may reach beyond the picture: that part is blank.
  const UINT lastBit = TEMPLATE5130_ROW_BYTES * 8 - 1;
  const BYTE polarity = bitmap.Polarity();
  const LONGLONG rows = std::max<LONGLONG>(0, (LONGLONG)top - bottom + 1);
  for (UINT x = 0; x < columns; ++x) {
    const LONGLONG column = (LONGLONG)left + x;
    if (column < 0 || column >= pic.width) continue;
    BYTE* dst = packed.get() + (size_t)x * TEMPLATE5130_ROW_BYTES;
    for (LONGLONG s = 0; s < rows; ++s) {
      // With first 0, s = 0 gives position 719, the lowest bit of byte 89, and s = 719 gives
      // position 0, the top bit of byte 0. Larger s would fall off the row, so the loop ends
      // there; a negative first only skips rows until the position comes into range.
      const LONGLONG pos = (LONGLONG)lastBit - first - s;
      if (pos < 0) break;
      if (pos > lastBit) continue;
      const LONGLONG stored = (LONGLONG)bottom + s;
      if (stored < 0 || stored >= pic.height) continue;
      const BYTE* src = pic.StoredRow((LONG)stored);
      // The leftmost pixel is the top bit of its byte: column 10 is read from byte 1 with a shift
      // of 5.
      const BYTE bit = (src[column >> 3] >> (7 - (column & 7))) & 1;
      if (bit == polarity) dst[pos >> 3] |= (BYTE)(0x80 >> (pos & 7));
    }
  }

  const DWORD length = CompressImageRows5130(packed.get(), columns, compressed.get());
  file.File().SeekToEnd();
  file.WriteWord((WORD)columns);
  file.Write(compressed.get(), length);
  return 1;
}

namespace {

// Section 1. Returns true when the image was written as the only object.
bool WriteObjectStream5130(const CTemplateProfile& profile, CPd3File& file) {
  // The count announced here is provisional. It is corrected below when the budget ends the texts
  // early or when the image stands alone, and WriteObjectTable5130 takes its number of entries
  // from the result.
  const int T = TextCount5130(profile);
  const int barcodes = profile.GetTemplateInt("BarcodeNum") & 0xFF;
  file.CountObjects((UINT)T, (UINT)barcodes, 0, 0);
  const ULONGLONG start = file.File().SeekToEnd();
  auto used = [&]() { return file.File().GetLength() - start; };

  TEXT_RECORD_RULES rules;
  rules.limit = TEMPLATE5130_BUDGET;
  rules.clockRecords = true;
  rules.lineBreakEnds = true;
  CTextRecordWriter texts;
  int written = 0;
  for (int i = 0; i < T; ++i) {
    // The six framing words alone take 12 bytes, so no text is begun once 1910 of the 1924 bytes
    // are used. The first text is always begun, as nothing is used yet; written is therefore 0
    // only when T is 0.
    if (used() >= TEMPLATE5130_BUDGET - 14) break;
    file.WriteWord(kAttrBegin);
    file.WriteWord(TextAttributeWord5130(profile, i + 1));
    file.WriteWord(kAttrEnd);
    file.WriteWord(kFontBegin);
    file.WriteWord(TextFontWord5130(profile, i + 1));
    file.WriteWord(kFontEnd);
    texts.WriteTextContent(profile, file, i + 1, start, rules);
    ++written;
    if (i + 1 < T && used() < TEMPLATE5130_BUDGET) file.WriteWord(TAG_SEPARATOR);
  }
  if (written == 0 && profile.GetTemplateInt("ImageNum") != 0) {
    // The image gets a record of the same shape as a text, with both setting words 0 and a single
    // space as content. The picture itself follows in section 4.
    const WORD image[] = {kAttrBegin, 0, kAttrEnd, kFontBegin, 0, kFontEnd, CCharEncoder().GetSpaceCode()};
    for (WORD w : image) file.WriteWord(w);
    file.SetObjectCount(1);
    return true;
  }
  // Texts dropped for lack of room must leave the count too, or the object table would have
  // entries without a record.
  if (written < T) file.SetObjectCount((DWORD)written);
  return false;
}

// Section 2.
void WriteObjectTable5130(const CTemplateProfile& profile, CPd3File& file, int margin, bool imageOnly) {
  TEMPLATE_COUNTS counts = Counts5130(profile);
  const int unit = profile.GetUnit();
  // Read after WriteObjectStream5130 has settled the count, so table and records agree.
  const DWORD entries = file.GetObjectCount();
  file.WriteWord((WORD)profile.GetTemplateInt("PaperID"));
  file.WriteWord((WORD)LabelLengthDots(profile, counts, margin));
  file.WriteWord(0);
  file.WriteWord((WORD)entries);
  file.WriteWord(imageOnly ? 1 : 0);
  const RECT& area = TemplateState().printArea;
  for (DWORD n = 0; n < entries; ++n) {
    int kind = OBJ_IMAGE, number = 1;
    if (!imageOnly) counts.Locate((int)n, &kind, &number);
    const RECT clip = ClippedObjectRect(profile, kind, number);
    // Every edge is turned into dots before any subtraction. Height and distance from the area's
    // bottom thus add up exactly to the distance of the object's top. A position inside the margin
    // is written as 0, not as a negative number.
    const int x = ProfileDots(clip.left, unit);
    file.WriteWord((WORD)(x > margin ? x - margin : 0));
    file.WriteWord((WORD)(ProfileDots(clip.bottom, unit) - ProfileDots(clip.top, unit)));
    file.WriteWord((WORD)(ProfileDots(area.bottom, unit) - ProfileDots(clip.bottom, unit)));
    file.WriteWord((WORD)(ProfileDots(clip.right, unit) - ProfileDots(clip.left, unit)));
  }
  // The table is already written in full here; an excess is only reported through the last error.
  if (entries > TEMPLATE5130_MAX_TEXTS) XlatSetLastError(XLAT_ERR_TOO_MANY_OBJECTS);
}

// Section 4: the one image, placed as the other families place theirs.
void WriteImageData5130(const CTemplateProfile& profile, CPd3File& file) {
  const int unit = profile.GetUnit();
  const RECT& area = TemplateState().printArea;
  const bool landscape = profile.IsLandscape();
  std::string name;
  profile.ReadObjectString(OBJ_IMAGE, 1, "ImageFile", name);
  const std::string path = CProfileReader::ResolveProfileFile(name);
  CDibBitmap bitmap;
  // Without a usable picture nothing is written, and section 4 ends up with length 0 in the length
  // table.
  if (path.empty() || !bitmap.LoadFromFile(path.c_str())) {
    XlatSetLastError(XLAT_ERR_SOURCE);
    return;
  }
  // The turn has to come before ImageClipDots, which is given the picture's width as it is after
  // turning.
  if (landscape) {
    bitmap.RotateQuarter();
    bitmap.UseTurned();
  }
  const IMAGE_CLIP_DOTS d = ImageClipDots(profile, 1, area, unit, landscape, bitmap.Picture().width);
  PackImageRows5130(bitmap, d.left, d.top, d.right, d.bottom, 0, file);
}

}  // namespace

void WriteTemplatePayload5130(const CTemplateProfile& profile, CPd3File& file, const CPaperInfo& paper) {
  TEMPLATE_STATE& ts = TemplateState();
  // This state is shared between conversions, so database fields left by an earlier one are
  // cleared before any text is written.
  ts.databaseRead = false;
  ts.databaseFields.clear();
  const int margin = paper.GetEndMargin();
  // Must precede both the object stream and the table, which work from the print area in the
  // shared state.
  ComputePrintArea(profile, paper, Counts5130(profile));

  // Frame: the length table, then the template's orientation.
  file.WriteHeader();
  // Four zero lengths hold the place until the sections are written, and p0 remembers where they
  // are. The orientation word after them belongs to no section's length.
  const ULONGLONG p0 = file.File().GetPosition();
  for (int i = 0; i < 4; ++i) file.WriteDword(0);
  file.WriteWord((WORD)profile.GetTemplateInt("Orientation"));
  const ULONGLONG start = file.File().GetPosition();
  const bool imageOnly = WriteObjectStream5130(profile, file);
  const ULONGLONG end1 = file.File().SeekToEnd();
  WriteObjectTable5130(profile, file, margin, imageOnly);
  const ULONGLONG end2 = file.File().SeekToEnd();
  CTitleWriter().WriteTitle(profile, file);
  const ULONGLONG end3 = file.File().SeekToEnd();
  if (imageOnly) WriteImageData5130(profile, file);
  const ULONGLONG end4 = file.File().SeekToEnd();

  file.File().Seek((LONGLONG)p0);
  file.WriteDword((DWORD)(end1 - start));
  file.WriteDword((DWORD)(end2 - end1));
  // The table does not follow the file's order: the image's length comes before the title's,
  // though the title is written first. Sections of 100, 18, 20 (title) and 0 (image) bytes are
  // entered as 100, 18, 0, 20.
  file.WriteDword((DWORD)(end4 - end3));
  file.WriteDword((DWORD)(end3 - end2));
  file.File().SeekToEnd();
}
