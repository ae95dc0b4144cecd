// Shared parts of the template writers: the module state of a conversion,
// the global object order, the print area, attribute blocks and texts.
#include "xlat/TemplateWriters.h"

#include <algorithm>
#include <cstring>

#include "xlat/CharEncoder.h"
#include "xlat/PaperInfo.h"
#include "xlat/Pd3File.h"
#include "xlat/PrinterFonts.h"
#include "xlat/Xlat.h"
#include "xlat/XlatState.h"

// One instance serves the whole module and outlives a conversion: ComputePrintArea stores the
// print area, WriteObjectTable the order numbers, and later steps read them back. Nothing is reset
// here.
TEMPLATE_STATE& TemplateState() {
  static TEMPLATE_STATE state;
  return state;
}

// Turns a global index counted from 0 into a kind and a number counted from 1. With 2 texts, 1
// barcode and no 2D barcode, index 2 is barcode 1 and index 3 is image 1. The index is not
// checked: one past the end comes out as an image the profile does not have.
void TEMPLATE_COUNTS::Locate(int index, int* kind, int* number) const {
  if (index < texts) {
    *kind = OBJ_TEXT;
    *number = index + 1;
  } else if (index < texts + barcodes) {
    *kind = OBJ_BARCODE;
    *number = index - texts + 1;
  } else if (index < texts + barcodes + barcodes2d) {
    *kind = OBJ_BARCODE2D;
    *number = index - texts - barcodes + 1;
  } else {
    *kind = OBJ_IMAGE;
    *number = index - texts - barcodes - barcodes2d + 1;
  }
}

TEMPLATE_COUNTS ReadTemplateCounts(const CTemplateProfile& profile) {
  TEMPLATE_COUNTS c;
  c.texts = profile.GetTemplateInt("TextNum");
  c.barcodes = profile.GetTemplateInt("BarcodeNum");
  c.barcodes2d = profile.GetTemplateInt("2DBarcodeNum");
  c.images = profile.GetTemplateInt("ImageNum");
  return c;
}

// MulDiv rounds to the nearest dot: 100 at 254 units gives 118.11, so 118. A unit of 0, or the -1
// of an unreadable key, yields 0 instead of a division by zero.
int ProfileDots(int v, int unit) { return unit > 0 ? MulDiv(v, 300, unit) : 0; }

// Counts dots from the object's own lower left corner: left and right from rc.left, bottom and top
// upwards from rc.bottom, with right and top inclusive. At unit 300, a portrait object
// (0,20,100,120) in an area (0,0,80,100), its picture no wider than 100 dots, gives left 0, right
// 79, bottom 20, top 99.
IMAGE_CLIP_DOTS ImageClipDots(const CTemplateProfile& profile, int n, const RECT& area, int unit, bool landscape,
                              int pictureWidth) {
  RECT rc = profile.GetObjectRect(OBJ_IMAGE, n);
  if (landscape) {
    // Left and right reversed in the profile become top and bottom reversed after the turn, and
    // IntersectRect needs them in order. Clamping rc itself moves the origin of bottom and top to
    // the cut edge.
    if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
    rc.top = std::min(std::max(rc.top, area.top), area.bottom);
    rc.bottom = std::min(std::max(rc.bottom, area.top), area.bottom);
  }
  // A frame narrower than its picture is widened first, so that the print area and not the frame
  // trims the right side.
  const int widthUnits = unit > 0 ? MulDiv(pictureWidth, unit, 300) : 0;
  if (rc.right < rc.left + widthUnits) rc.right = rc.left + widthUnits;
  RECT clip;
  if (!IntersectRect(&clip, &rc, &area)) SetRectEmpty(&clip);
  IMAGE_CLIP_DOTS d;
  d.left = ProfileDots(clip.left, unit) - ProfileDots(rc.left, unit);
  d.right = ProfileDots(clip.right, unit) - ProfileDots(rc.left, unit) - 1;
  d.bottom = ProfileDots(rc.bottom, unit) - ProfileDots(clip.bottom, unit);
  d.top = ProfileDots(rc.bottom, unit) - ProfileDots(clip.top, unit) - 1;
  return d;
}

void ComputePrintArea(const CTemplateProfile& profile, const CPaperInfo& paper) {
  ComputePrintArea(profile, paper, ReadTemplateCounts(profile));
}

// Works in profile units: the right edge follows the objects, the height the printable width of
// the paper. Must run before ClippedObjectRect, which reads the stored area.
void ComputePrintArea(const CTemplateProfile& profile, const CPaperInfo& paper, const TEMPLATE_COUNTS& counts) {
  const PROFILE_PAIR size = profile.GetPaperSize();
  const int l0 = size.first, w0 = size.second;
  const int unit = profile.GetUnit();
  const int p = unit > 0 ? paper.GetPrintableWidth() * unit / 300 : 0;
  const int m = unit > 0 ? paper.GetEndMargin() * unit / 300 : 0;

  int r = 0, ri = 0;
  for (int n = 0; n < counts.Total(); ++n) {
    int kind, number;
    counts.Locate(n, &kind, &number);
    const RECT rc = profile.GetObjectRect(kind, number);
    r = std::max<int>(r, rc.right);
    if (kind == OBJ_IMAGE) ri = std::max<int>(ri, rc.right);
  }
  // A fixed label length cuts the right edge back to the length less the end margin, but an image
  // may pass that again: with l0 1000, m 30, a text ending at 990 and an image at 980, r becomes
  // 970 and then 980. The upper bound comes last so that it holds for images too.
  if (l0 != 0 && r >= l0 - m) r = l0 - m;
  if (ri > r) r = ri;
  if (r >= 28346) r = 28346;

  RECT& area = TemplateState().printArea;
  area.left = 0;
  area.right = r;
  // Centres the printable width across the label: w0 290 and p 250 give top 20 and bottom 271. A
  // printable width above w0 makes top negative.
  area.top = (w0 - p) / 2;
  area.bottom = area.top + p + 1;
}

// An object entirely outside the print area comes back as (0,0,0,0), so its position is lost as
// well as its size.
RECT ClippedObjectRect(const CTemplateProfile& profile, int kind, int number) {
  const RECT rc = profile.GetObjectRect(kind, number);
  RECT clip;
  if (!IntersectRect(&clip, &rc, &TemplateState().printArea)) SetRectEmpty(&clip);
  return clip;
}

WORD DirectionCode(int rotate) {
  switch (rotate) {
    case 90:
      return 2;
    case 180:
      return 3;
    case 270:
      return 1;
    default:
      return 0;  // 0, and angles the editor does not write
  }
}

// ---------------------------------------------------------------- formats

WORD CTextFormatWriter::TextDirectionCode(const CTemplateProfile& profile, int number) {
  int font[TEXT_FONT_NUMBERS];
  profile.GetTextFont(number, font);
  const bool vertical = font[0] != 0;
  const int rotate = profile.GetObjectRotate(OBJ_TEXT, number);
  if (!vertical) return DirectionCode(rotate);
  // A vertical font adds a quarter turn: each code equals DirectionCode of the angle plus 90, so 0
  // gives 2 and 270 wraps round to 0.
  return rotate == 90 ? 3 : rotate == 180 ? 1 : rotate == 270 ? 0 : 2;
}

// Packs control into bits 0 to 2, the line interval into bits 3 to 10 and the direction from bit
// 11. Control 1, interval 10 and direction 2 give 1 + 80 + 4096 = 0x1051.
WORD CTextFormatWriter::TextAttributeWord(const CTemplateProfile& profile, int number) {
  int font[TEXT_FONT_NUMBERS];
  profile.GetTextFont(number, font);
  const WORD direction = TextDirectionCode(profile, number);

  WORD control;
  switch (profile.ReadObjectInt(OBJ_TEXT, number, "TextControl2")) {
    case 2:
      control = 3;
      break;
    case 3:
      control = 2;
      break;
    case 4:
      control = 4;
      break;
    case 5:
      control = 1;
      break;
    default:
      control = 0;
      break;
  }

  const WORD v = (WORD)profile.ReadObjectInt(OBJ_TEXT, number, "LineInterval");
  int interval = 0;
  // The cast to WORD makes a negative value large, so -1 fails this test just as 101 does and the
  // interval stays 0.
  if (v <= 100) {
    // The product keeps 16 bits, as the printer's firmware computes it.
    const WORD x = (WORD)((WORD)(v * font[5]) / 100);
    // The cap at 255 keeps the interval inside its eight bits; a larger one would spill into the
    // direction. The 16-bit product can wrap: 100 times 700 leaves 4464, hence x is 44.
    interval = std::min(255, std::max(0, ProfileDots(x, profile.GetUnit())));
  }
  return (WORD)(control | (interval << 3) | (direction << 11));
}

void CTextFormatWriter::WriteTextFormat(const CTemplateProfile& profile, CPd3File& file, int number) const {
  file.WriteWord(TAG_ATTR_BEGIN);
  file.WriteWord(TextAttributeWord(profile, number));
  file.WriteWord(TAG_ATTR_END);
}

void CTextFormatWriter::WriteCodeFormat(const CTemplateProfile& profile, CPd3File& file, int number, int kind) const {
  // kind is 2 for a 2D barcode; anything else is read as a plain barcode. The direction sits at
  // bit 11 as in TextAttributeWord, above a fixed low part.
  const int objectKind = kind == 2 ? OBJ_BARCODE2D : OBJ_BARCODE;
  const WORD direction = DirectionCode(profile.GetObjectRotate(objectKind, number));
  file.WriteWord(TAG_ATTR_BEGIN);
  file.WriteWord((WORD)(0x0005 | (direction << 11)));
  file.WriteWord(TAG_ATTR_END);
}

void CTextFormatWriter::WriteImageFormat(CPd3File& file) const {
  file.WriteWord(TAG_ATTR_BEGIN);
  file.WriteWord(0x0005);
  file.WriteWord(TAG_ATTR_END);
}

// ------------------------------------------------------------ field syntax

size_t FindFieldClose(const std::string& text, size_t start) {
  // A closing pair in single quotes is literal text and skipped: in "a'}}'b}}" the pair at 2 is
  // quoted, so the result is 6. Advancing by one character lets overlapping pairs in a run of
  // braces be tried.
  for (size_t pos = text.find("}}", start); pos != std::string::npos; pos = text.find("}}", pos + 1)) {
    const bool quoted = pos > 0 && text[pos - 1] == '\'' && pos + 2 < text.size() && text[pos + 2] == '\'';
    if (!quoted) return pos;
  }
  return std::string::npos;
}

void FindThirdArgument(const std::string& text, size_t start, size_t close, size_t* begin, size_t* end) {
  // Arguments begin after "{{Num,"; "\," and "\\" do not end one.
  size_t args[4] = {start + 6, close, close, close};
  // The first argument's start is known, so counting begins at 1. Slots not reached keep the value
  // close, which makes a missing third argument an empty range. For "{{Num,1,0,005}}" at 0 the
  // range is 10 to 13, holding 005.
  int found = 1;
  for (size_t i = start + 6; i < close && found < 4; ++i) {
    if (text[i] == '\\' && i + 1 < close) {
      ++i;
      continue;
    }
    if (text[i] == ',') args[found++] = i + 1;
  }
  *begin = args[2];
  if (*begin > close) *begin = close;
  // The third argument ends at the next separator or at the field's end.
  *end = close;
  for (size_t i = *begin; i < close; ++i) {
    if (text[i] == '\\' && i + 1 < close) {
      ++i;
      continue;
    }
    if (text[i] == ',') {
      *end = i;
      break;
    }
  }
}

namespace {

bool StartsWith(const std::string& text, size_t p, const char* prefix) {
  return text.compare(p, strlen(prefix), prefix) == 0;
}

bool IsClockFieldAt(const std::string& text, size_t p) {
  return (StartsWith(text, p, "{{Date,") || StartsWith(text, p, "{{Time,")) &&
         FindFieldClose(text, p + 2) != std::string::npos;
}

// Date and time formats of the clock records, in the order they are tried.
// "\x94\x4E", "\x8C\x8E" and "\x93\xFA" are the code page 932 bytes of the
// year, month and day characters.
const struct {
  // Written in the reduced form that ClockFormatCode compares against: an entry containing a
  // quote, blank, dot or escaped comma could not match.
  const char* format;
  WORD code;
} kClockFormats[] = {
    {"%Y/%m/%d", 16}, {"%y/%m/%d", 17}, {"%#m/%#d/%y", 21}, {"%Y\x94\x4E%#m\x8C\x8E%#d\x93\xFA", 40},
    {"%m/%d/%y", 21}, {"%b%#d%Y", 22},  {"%B%d%Y", 23},     {"%d%B%y", 24},
    {"%d%b%y", 25},   {"%I:%M%p", 31},  {"%H:%M", 32},      {"%d%m%Y", 18},
    {"%y-%m-%d", 19}, {"%Y-%m-%d", 44}, {"%#m/%#d/%Y", 51}, {"%d/%m/%Y", 26},
    {"%d/%m/%y", 28}, {"%d-%m-%Y", 27}, {"%d-%m-%y", 30},   {"%d%m%y", 29},
    {"%I:%M", 33},    {"%D1", 49},      {"%D2", 50},        {"%T", 32},
};

}  // namespace

// Strips quotes, blanks, dots and escaped commas before an exact comparison, so "%d.%m.%Y" becomes
// "%d%m%Y" and gives 18. A format outside the table gets 16, the code of "%Y/%m/%d".
WORD CTextRecordWriter::ClockFormatCode(const std::string& format) {
  std::string clean;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '\\' && i + 1 < format.size() && format[i + 1] == ',') {
      ++i;
      continue;
    }
    if (format[i] == '\'' || format[i] == ' ' || format[i] == '.') continue;
    clean += format[i];
  }
  for (const auto& f : kClockFormats)
    if (clean == f.format) return f.code;
  return 16;
}

size_t CTextRecordWriter::WriteClockField(const std::string& text, size_t f, CPd3File& file, ULONGLONG start,
                                          ULONGLONG limit) const {
  // Both openings, "{{Date," and "{{Time,", are 7 characters long. A format and an optional offset
  // follow: "%Y/%m/%d,D-30" sets sign to 1 and slot 3 to 30. The return value is where the caller
  // goes on reading.
  const size_t b = f + 7;
  size_t brace = text.find('}', b);
  if (brace == std::string::npos) brace = text.size();
  const std::string body = text.substr(b, brace - b);

  size_t comma = std::string::npos;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 1 < body.size() && (body[i + 1] == ',' || body[i + 1] == '\\')) {
      ++i;
      continue;
    }
    if (body[i] == ',') {
      comma = i;
      break;
    }
  }
  const std::string format = body.substr(0, comma);
  WORD sign = 0;
  // 0x1000 marks an unused slot and cannot be mistaken for a value, as those end at 999.
  WORD slots[6] = {0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000};
  if (comma != std::string::npos && comma + 1 < body.size()) {
    const char unit = body[comma + 1];
    const char* number = body.c_str() + comma + 2;
    int slot = -1;
    switch (unit) {
      case 'Y':
      case 'y':
        slot = 0;
        break;
      case 'm':
        slot = 1;
        break;
      case 'W':
      case 'w':
        slot = 2;
        break;
      case 'D':
      case 'd':
        slot = 3;
        break;
      case 'H':
      case 'h':
        slot = 4;
        break;
      case 'M':
        slot = 5;
        break;
    }
    char* endp = nullptr;
    const long value = strtol(number, &endp, 10);
    const long magnitude = value < 0 ? -value : value;
    // No digits, 0 or a magnitude above 999 leaves sign and slots as they were, so the record
    // carries no offset.
    if (slot >= 0 && endp != number && magnitude >= 1 && magnitude <= 999) {
      sign = value < 0 ? 1 : 0;
      slots[slot] = (WORD)magnitude;
    }
  }

  const ULONGLONG length = file.File().GetLength();
  if (length - start + 13 < limit) {
    CCharEncoder encoder;
    file.WriteWord(TAG_CLOCK_BEGIN);
    file.WriteWord(ClockFormatCode(format));
    file.WriteWord(sign);
    for (int i = 0; i < 19; ++i) file.WriteWord(encoder.GetSpaceCode());
    for (WORD s : slots) file.WriteWord(s);
    file.WriteWord(TAG_CLOCK_END);
    const size_t close = FindFieldClose(text, f + 2);
    return close == std::string::npos ? text.size() : close + 2;
  }
  return brace < text.size() ? brace + 1 : text.size();
}

// One pass in which each branch consumes its part of the text and moves p on. Of a counter field,
// the third argument alone is encoded; openEnd marks where it stops and openClose the closing
// pair. start is that of the whole section, so the limit covers earlier objects too.
void CTextRecordWriter::WriteTextContent(const CTemplateProfile& profile, CPd3File& file, int number, ULONGLONG start,
                                         const TEXT_RECORD_RULES& rules) const {
  std::string text;
  if (!profile.ReadObjectString(OBJ_TEXT, number, "Text", text)) {
    // Too long for the reader: refused rather than cut.
    if (!text.empty()) XlatSetLastError(XLAT_ERR_CONVERT);
    return;
  }
  CCharEncoder encoder;
  CFontBlockWriter fonts;
  const size_t none = std::string::npos;
  auto fits = [&](ULONGLONG extra) { return file.File().GetLength() - start + extra < rules.limit; };
  auto put = [&](WORD w) {
    if (fits(0)) file.WriteWord(w);
  };

  size_t p = 0, openEnd = none, openClose = none;
  while (p < text.size()) {
    const BYTE c = (BYTE)text[p];
    const BYTE next = p + 1 < text.size() ? (BYTE)text[p + 1] : 0;
    if (IsClockFieldAt(text, p) && rules.clockRecords) {
      p = WriteClockField(text, p, file, start, rules.limit);
      continue;
    }
    if (IsClockFieldAt(text, p)) {
      // This printer keeps no clock records in templates: the field and
      // the rest of the text become one blank.
      put(encoder.GetSpaceCode());
      return;
    }
    if (StartsWith(text, p, "{{Num,")) {
      const size_t close = FindFieldClose(text, p + 2);
      if (close != none) {
        if (fits(6)) {
          file.WriteWord(TAG_NUM_BEGIN);
          size_t b, e;
          FindThirdArgument(text, p, close, &b, &e);
          openEnd = e;
          openClose = close;
          p = b;
        } else {
          p = close + 2;
        }
        continue;
      }
    }
    if (openEnd != none && p == openEnd) {
      put(TAG_NUM_END);
      // Skips further arguments and the closing pair; an empty third argument gets here at once.
      p = openClose + 2;
      openEnd = openClose = none;
      continue;
    }
    if (c == '\\' && next == 'n') {
      if (rules.lineBreakEnds) {
        // An open counter is closed first, so that its begin tag has a partner.
        if (openEnd != none) put(TAG_NUM_END);
        return;
      }
      if (openEnd == none) {
        if (fits(0)) {
          file.WriteWord(TAG_LINE_BREAK);
          fonts.WriteFontBlock(profile, file, number);
        }
        p += 2;
        continue;
      }
      put(TAG_NUM_END);
      return;
    }
    if (c == '\\' && (next == '\\' || next == ',')) {
      WORD code;
      encoder.EncodePrintChar(next, 0, &code);
      put(code);
      p += 2;
      continue;
    }
    if (c == '\\') {
      p += 2;  // an unknown escape is dropped (a lone one at the end too)
      continue;
    }
    if (StartsWith(text, p, "'{{'") || StartsWith(text, p, "'}}'")) {
      WORD code;
      encoder.EncodePrintChar((BYTE)text[p + 1], 0, &code);
      put(code);
      put(code);
      p += 4;
      continue;
    }
    WORD code;
    const int used = encoder.EncodePrintChar(c, next, &code);
    put(code);
    p += used;
  }
}

void CTextRecordWriter::SkipText(const CTemplateProfile& profile, int number) const {
  // Reads what the writers read, so that a text left out costs the same reads.
  int font[TEXT_FONT_NUMBERS], frame[3];
  std::string text;
  profile.GetObjectRotate(OBJ_TEXT, number);
  profile.GetTextFont(number, font);
  profile.GetObjectRect(OBJ_TEXT, number);
  profile.GetTextFrame(number, frame);
  profile.ReadObjectString(OBJ_TEXT, number, "Text", text);
}

// ---------------------------------------------------------------- title

void CTitleWriter::WriteTitle(const CTemplateProfile& profile, CPd3File& file) const {
  std::string title;
  if (!profile.GetTemplateString("Title", title)) title.clear();  // missing, or too long for the reader
  CCharEncoder encoder;
  int words = 0;
  size_t p = 0;
  // A character may need a second word for its mark. If the character itself takes the tenth word,
  // its mark is left out.
  while (p < title.size() && words < 10) {
    WORD first, second;
    const BYTE next = p + 1 < title.size() ? (BYTE)title[p + 1] : 0;
    p += encoder.EncodeDisplayChar((BYTE)title[p], next, &first, &second);
    file.WriteWord(first);
    ++words;
    if (words < 10 && second != XLAT_DISPLAY_NO_MARK) {
      file.WriteWord(second);
      ++words;
    }
  }
}
