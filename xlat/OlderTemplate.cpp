/*
 * Turns a label template profile into the binary payload of a CPd3File. The payload is a header, a
 * table of section lengths, a title for the 5530 encoding only, then the object stream, the object
 * table, the image data and, at 180 dpi, a preview. The 4930 encoding works at 360 dpi with its
 * own record layouts, and the other encodings share the 180 dpi path. A single object is built per
 * conversion: its constructor reads the counts, the paper and the printable area, then Write runs
 * the sections in order. The 180 dpi table relies on the object count left by the stream, and
 * database columns are cached in the shared template state.
 */
#include "xlat/OlderTemplate.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framework/include/afxfile.h"
#include "xlat/CharEncoder.h"
#include "xlat/CsvFieldReader.h"
#include "xlat/DibBitmap.h"
#include "xlat/OlderBitmap.h"
#include "xlat/OlderEncoding.h"
#include "xlat/Pd3File.h"
#include "xlat/PrinterFonts.h"
#include "xlat/TemplateProfile.h"
#include "xlat/TemplateWriters.h"
#include "xlat/Xlat.h"
#include "xlat/XlatFile.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"

namespace {

// Geometry of one paper, in print dots except for id and tape. The offset is added to positions
// measured up from the lower edge of the printable area, and leftMargin is taken off horizontal
// positions at 360 dpi.
struct PAPER_BAND {
  int id;
  int band, offset, tape, leftMargin;
};

// In each row the band and twice the offset make 128 dots, so the band sits in the middle of the
// column: 32 + 2 * 48 = 128.
const PAPER_BAND kPapers180[] = {
    {257, 32, 48, 0x15, 0}, {258, 50, 39, 0x14, 0}, {259, 70, 29, 0x13, 0}, {260, 112, 8, 0x12, 0}};
// Stands in when the profile's PaperID matches no row: the full 128 dots, with no offset.
const PAPER_BAND kOther180 = {0, 128, 0, 0x11, 0};

// The rows from 269 on carry a left margin of 70 or 72 dots, which the table and the image data
// subtract from each x position.
const PAPER_BAND kPapers360[] = {{257, 64, 160, 0x15, 0},  {258, 106, 139, 0x14, 0}, {259, 150, 117, 0x13, 0},
                                 {260, 234, 75, 0x12, 0},  {261, 320, 32, 0x11, 0},  {267, 127, 160, 0x17, 0},
                                 {268, 191, 160, 0x16, 0}, {269, 192, 96, 0x26, 72}, {270, 224, 80, 0x25, 72},
                                 {271, 240, 72, 0x24, 72}, {272, 320, 32, 0x20, 70}, {273, 320, 32, 0x21, 70},
                                 {274, 384, 0, 0x23, 70},  {275, 384, 0, 0x22, 70}};
const PAPER_BAND kOther360 = {0, 384, 0, 0x10, 0};

// Pads names to their fixed length at 180 dpi, and is also the single character of the blank
// object written for a label that holds only an image.
const WORD kNameFill180 = 0x1920;

// Everything the writers of one conversion share.
class COlderTemplate {
 public:
  // Throws before a byte is written to the file, because Write emits the header. The profile, the
  // file and the older settings are kept by reference and must outlive this object.
  COlderTemplate(const XLAT_OLDER& older, const CTemplateProfile& profile, CPd3File& file)
      : m_p(profile), m_f(file), m_enc((OLDER_ENCODING)older.encoding), m_older(older) {
    // Set first, since the paper choice below and each dot conversion depend on it.
    m_360 = m_enc == OLDER_ENCODING_4930;
    m_unit = profile.GetUnit();
    if (m_unit <= 0) throw CXlatFileException(ERROR_INVALID_DATA);  // no dots without a unit
    const int id = profile.GetTemplateInt("PaperID");
    m_paper = m_360 ? kOther360 : kOther180;
    if (m_360) {
      for (const PAPER_BAND& p : kPapers360)
        if (p.id == id) m_paper = p;
    } else {
      for (const PAPER_BAND& p : kPapers180)
        if (p.id == id) m_paper = p;
    }
    // A count that is not a number, or one no label holds, would make the
    // writers read sections without end: the profile was not written whole.
    for (const char* key : {"TextNum", "BarcodeNum", "ImageNum"}) {
      const int count = profile.GetTemplateInt(key);
      if (count < 0 || count > 0xFFFF) throw CXlatFileException(ERROR_INVALID_DATA);
    }
    m_texts = (UINT)profile.GetTextNum();
    // The 5530 encoding takes nine texts at most; later ones are left out of the stream, the table
    // and the extent alike.
    if (m_enc == OLDER_ENCODING_5530 && m_texts >= 9) m_texts = 9;
    m_barcodes = (UINT)profile.GetTemplateInt("BarcodeNum");
    m_images = profile.GetTemplateInt("ImageNum");
    // The column list lives in state shared between conversions. Without this reset FieldIndex
    // would match names against the database of the previous template.
    TemplateState().databaseRead = false;
    TemplateState().databaseFields.clear();
    // Must come last: it uses the resolution, the unit, the paper and the object counts set above.
    ComputeArea();
  }

  void Write();

 private:
  int Dpi() const { return m_360 ? 360 : 180; }
  // A position in dots.
  int Dots(LONG v) const { return m_360 ? (int)((LONGLONG)v * 360 / m_unit) : MulDiv(v, 180, m_unit); }
  RECT Rect(int kind, int n) const { return m_360 ? m_p.ReadObjectRect(kind, n, "Rect") : m_p.GetObjectRect(kind, n); }
  int Rotate(int kind, int n) const {
    return m_360 ? m_p.ReadObjectInt(kind, n, "Rotate") : m_p.GetObjectRotate(kind, n);
  }
  // The part of an object's rectangle that lies inside the printable area, in profile units. It
  // needs m_area, so it cannot be used before ComputeArea has run.
  RECT Clipped(int kind, int n) const {
    RECT r = Rect(kind, n);
    r.left = std::max(r.left, m_area.left);
    r.top = std::max(r.top, m_area.top);
    r.right = std::min(r.right, m_area.right);
    r.bottom = std::min(r.bottom, m_area.bottom);
    return r;
  }
  void Word(WORD w) { m_f.WritePayloadWord(w); }
  void Words(std::initializer_list<WORD> words) {
    for (WORD w : words) Word(w);
  }
  // Also moves the file position to the end, so whatever is written next is appended.
  ULONGLONG Length() { return m_f.File().SeekToEnd(); }

  void ComputeArea();
  void WriteTitle();
  void WriteStream180();
  void WriteStream360();
  void WriteFontBlock180(int n);
  WORD BarcodeHeader(int n, size_t words, bool* printable) const;
  std::vector<WORD> BarcodeData(int n) const;
  void WriteTextRecord(int n, ULONGLONG limit);
  void WriteClock(const std::string& text, size_t start, size_t close);
  WORD Format1(int n) const;
  WORD Format2(int n) const;
  void WriteTable();
  void WriteName(int kind, int n, int index);
  WORD FieldIndex(int kind, int n) const;
  void WriteImageData();
  void WritePreview();
  void WriteStrip(const DIB_PICTURE& pic, BYTE polarity, LONG x0, LONG y1, LONG x1, LONG y0, int f);

  const CTemplateProfile& m_p;
  CPd3File& m_f;
  OLDER_ENCODING m_enc;
  const XLAT_OLDER& m_older;
  bool m_360 = false;
  int m_unit = 0;
  PAPER_BAND m_paper{};
  UINT m_texts = 0, m_barcodes = 0;
  int m_images = 0;
  RECT m_area{};
  LONG m_minLeft = 2048, m_maxRight = 0;  // extent of the texts, barcodes and image 1
  LONG m_sizeLength = 0;                  // L0: label length, 0 when automatic
  WORD m_tableLength = 0, m_tableLeft = 0;
  // Counted by the 180 dpi stream only; at 360 dpi it stays 0 and the table uses the profile's
  // counts.
  UINT m_written = 0;           // objects written to the stream
  ULONGLONG m_streamStart = 0;  // file length after the template block
};

// Derives the printable area in profile units, and the label length and left edge in dots that go
// into the stream and the table.
void COlderTemplate::ComputeArea() {
  const PROFILE_PAIR size = m_p.GetTemplatePair("Size");
  const LONG width = size.second;  // W0: across the feed
  m_sizeLength = size.first;       // L0: along the feed
  // The same distance at both resolutions: with 720 units per inch, 28 * 720 / 360 and 14 * 720 /
  // 180 are both 56 units.
  const LONG margin = (m_360 ? 28 : 14) * m_unit / Dpi();
  // The left extent starts at 2048, so it never exceeds that value, and a label with no objects
  // keeps the start values of both sides.
  auto extend = [&](const RECT& r) {
    m_minLeft = std::min(m_minLeft, r.left);
    m_maxRight = std::max(m_maxRight, r.right);
  };
  for (UINT i = 1; i <= m_texts; ++i) extend(Rect(OBJ_TEXT, (int)i));
  for (UINT i = 1; i <= m_barcodes; ++i) extend(Rect(OBJ_BARCODE, (int)i));
  if (m_images != 0) extend(Rect(OBJ_IMAGE, 1));
  const LONG band = m_paper.band * m_unit / Dpi();
  m_area.left = std::max(m_minLeft, margin);
  // An automatic label has no length of its own, so its area ends one unit past the rightmost
  // object instead of a margin before the end.
  m_area.right = m_sizeLength != 0 ? m_sizeLength - margin : m_maxRight + 1;
  // Centres the band across the label. A band of 32 dots is 128 units at 720 per inch; on a label
  // 170 units wide the area runs from 21 to 149. A band wider than the label gives a negative top.
  m_area.top = (width - band) / 2;
  m_area.bottom = width - m_area.top;

  if (m_360) {
    // The left edge is never less than 28 dots here, or 7 dots at 180 dpi.
    m_tableLeft = (WORD)std::max<LONGLONG>((LONGLONG)m_minLeft * 360 / m_unit, 28);
    // An automatic length is the left edge plus the dots up to the rightmost object. The added 360
    // counts one more unit: with 720 units per inch and a right edge of 1439, (1439 + 1) * 360 /
    // 720 gives 720 dots.
    m_tableLength = (WORD)(m_sizeLength != 0 ? (LONGLONG)m_sizeLength * 360 / m_unit
                                             : m_tableLeft + ((LONGLONG)m_maxRight * 360 + 360) / m_unit);
  } else {
    m_tableLeft = (WORD)std::max(Dots(m_minLeft), 7);
    m_tableLength = (WORD)(m_sizeLength != 0 ? Dots(m_sizeLength) : m_tableLeft + Dots(m_maxRight + 1));
  }
}

// Writes the sections one after another, measuring each by the growth of the file, and fills in
// their lengths at the end.
void COlderTemplate::Write() {
  m_f.WriteHeader();
  const UINT sections = m_360 ? 3 : 4;
  const ULONGLONG table = Length();
  // Reserves the length table with zeros, because the lengths are known only once the sections are
  // written. There is no preview at 360 dpi, hence one entry fewer.
  for (UINT i = 0; i < sections; ++i) m_f.WritePayloadDword(0);
  if (m_enc == OLDER_ENCODING_5530) WriteTitle();
  // A first count from the profile; the 180 dpi stream corrects it when it writes fewer objects or
  // a blank one in their place.
  m_f.CountObjects(m_texts, m_barcodes, 0, (UINT)m_images);

  DWORD lengths[4] = {};
  // Taken after the title, so the title belongs to none of the measured sections.
  ULONGLONG at = Length();
  if (m_360)
    WriteStream360();
  else
    WriteStream180();
  lengths[0] = (DWORD)(Length() - at);
  at = Length();
  // Has to follow the stream, which sets m_written and so decides how many entries the 180 dpi
  // table holds.
  WriteTable();
  lengths[1] = (DWORD)(Length() - at);
  at = Length();
  WriteImageData();
  lengths[2] = (DWORD)(Length() - at);
  if (!m_360) {
    at = Length();
    WritePreview();
    lengths[3] = (DWORD)(Length() - at);
  }
  // Goes back over the reserved entries, then returns to the end so that later writes append
  // instead of overwriting the first section.
  m_f.File().Seek((LONGLONG)table);
  for (UINT i = 0; i < sections; ++i) m_f.WritePayloadDword(lengths[i]);
  m_f.File().SeekToEnd();
}

void COlderTemplate::WriteTitle() {
  // Ten codes from the title's first ten bytes. A double-byte character
  // takes two bytes, so the codes may read up to twenty: the buffer is
  // zero-filled well past that and nothing is read beyond it.
  BYTE buffer[24] = {};
  std::string title;
  m_p.GetTemplateString("Title", title);
  memcpy(buffer, title.data(), std::min<size_t>(title.size(), 10));
  size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    WORD code;
    at += (size_t)OlderEncodePrintChar(m_enc, buffer + at, sizeof(buffer) - at, &code);
    Word(code);
  }
}

// ----------------------------------------------------------- object stream

WORD TextDirection(int rotate, bool vertical) {
  if (vertical) return rotate == 90 ? 4 : rotate == 180 ? 1 : rotate == 270 ? 0 : 3;
  return rotate == 90 ? 3 : rotate == 180 ? 4 : rotate == 270 ? 1 : 0;
}

// Profile value 4 gives code 3 everywhere, while value 3 does so only when threeIsRight is set, as
// the 5530 font block does; elsewhere it falls back to 0.
WORD AlignmentCode(int alignment, bool threeIsRight) {
  switch (alignment) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return threeIsRight ? 3 : 0;
    case 4:
      return 3;
    default:
      return 0;
  }
}

// Ignores case and returns an entry of the shared font table, or null when the face is not
// installed. Callers then use their default face class.
const INSTALLED_FONT* FindInstalledFont(const std::string& face) {
  const INSTALLED_FONT_TABLE& fonts = InstalledFonts();
  for (int i = 0; i < fonts.count && i < XLAT_FONT_TABLE_MAX; ++i)
    if (_stricmp(fonts.entries[i].faceName, face.c_str()) == 0) return &fonts.entries[i];
  return nullptr;
}

// Writes the font part of a 180 dpi text record, opened by 5 and closed by 6. The 5530 encoding
// has two format words between them, the others one.
void COlderTemplate::WriteFontBlock180(int n) {
  int v[TEXT_FONT_NUMBERS];
  const std::string face = m_p.GetTextFont(n, v);
  const int alignment = m_p.ReadObjectInt(OBJ_TEXT, n, "Alignment");
  if (m_enc == OLDER_ENCODING_5530) {
    const INSTALLED_FONT* font = FindInstalledFont(face);
    const bool faceClass =
        font && (font->familyClass == FF_ROMAN || font->familyClass == FF_SCRIPT || font->familyClass == FF_DECORATIVE);
    const WORD size = v[6] == 1 ? 4 : v[6] == 2 ? 3 : v[6] == 4 ? 2 : (v[1] == 1 ? 1 : 0);
    // Bit 5 is always set, bit 7 holds the face class, the size starts at bit 8, v[2] sets bit 11
    // and the alignment starts at bit 13. A roman face with v[6] = 2, v[2] = 0 and alignment 3
    // gives 0x20 + 0x80 + 0x300 + 0x6000 = 0x63A0.
    const WORD word1 = (WORD)(0x20 | (faceClass ? 0x80 : 0) | (size << 8) | (v[2] != 0 ? 1 << 11 : 0) |
                              (AlignmentCode(alignment, true) << 13));
    const WORD word2 = (WORD)((v[0] != 0 ? 1 : 0) | ((v[3] != 0 ? 1 : v[4] != 0 ? 2 : 0) << 8));
    Words({5, word1, word2, 6});
    return;
  }
  WORD word;
  const WORD align = AlignmentCode(alignment, false);
  // The two one-word layouts differ in bit positions and in values. For v[6] = 4, v[0] = 1, v[2] =
  // 0 and alignment 2, this branch gives 0x0800 + 0x20 + 8 = 0x0828, and the other gives 0x0800 +
  // 0x200 + 0x80 + 0x20 = 0x0AA0.
  if (m_enc == OLDER_ENCODING_3430) {
    const WORD weight = v[6] == 4 ? 0 : v[1] == 1 ? 1 : 0;
    const WORD slant = (v[2] == 0 && v[0] != 0) ? 2 : 0;
    word = (WORD)(0x0800 + weight * 0x40 + slant * 0x10 + align * 4);
  } else {
    const WORD weight = v[6] == 4 ? 2 : v[1] == 1 ? 1 : 0;
    const WORD slant = v[2] != 0 ? 1 : v[0] != 0 ? 2 : 0;
    word = (WORD)(0x0800 + weight * 0x100 + slant * 0x40 + align * 0x10);
  }
  Words({5, word, 6});
}

// Maps the profile's protocol number to the printer's code. 0xFFFF marks a barcode that cannot be
// printed; protocols 7 and 8 exist only where upToEight is set.
WORD ProtocolCode(int protocol, bool upToEight) {
  static const int codes[9] = {0, 1, 4, 5, 2, 3, 6, 8, 7};
  if (protocol < 0 || protocol > (upToEight ? 8 : 6)) return 0xFFFF;
  return (WORD)codes[protocol];
}

// Packs the barcode settings into one word. The count is that of the encoded words, so BarcodeData
// must run first. When printable comes back false the returned word has no meaning and the callers
// do not write it.
WORD COlderTemplate::BarcodeHeader(int n, size_t words, bool* printable) const {
  const WORD protocol = ProtocolCode(m_p.ReadObjectHex(OBJ_BARCODE, n, "Protocol"),
                                     m_enc != OLDER_ENCODING_5530 && m_enc != OLDER_ENCODING_3430);
  *printable = protocol != 0xFFFF;
  const int w = m_p.ReadObjectInt(OBJ_BARCODE, n, "Width");
  const int r = m_p.ReadObjectInt(OBJ_BARCODE, n, "Ratio");
  // A width the resolution does not list becomes 0. The same setting has different codes: 12 is 2
  // at 360 dpi and 1 at 180 dpi.
  const WORD width = m_360 ? (w == 8 ? 1 : w == 12 ? 2 : w == 16 ? 3 : 0) : (w == 12 ? 1 : w == 16 ? 2 : 0);
  const WORD ratio = r == 1 ? 1 : r == 2 ? 2 : 0;
  const WORD under = m_p.ReadObjectInt(OBJ_BARCODE, n, "UnderChar") != 0 ? 1 : 0;
  const WORD check = m_p.ReadObjectInt(OBJ_BARCODE, n, "CheckDigit") != 0 ? 1 : 0;
  const WORD p = (WORD)(protocol & 0x0F);
  // The count sits in bits 1 to 5 and the protocol on top. Thirteen words, protocol code 1, width
  // 12, ratio 2 and UnderChar on give 0x1A + 0x80 + 0x200 + 0x400 + 0x1000 = 0x169A.
  if (m_enc == OLDER_ENCODING_3430 || m_enc == OLDER_ENCODING_4C30)
    return (WORD)(((words % 32) << 1) | (check << 6) | (under << 7) | (ratio << 8) | (width << 10) | (p << 12));
  // Here the protocol is lowest and the count highest, kept to five bits at 360 dpi and six for
  // the 5530 encoding. The same barcode at 360 dpi gives 1 + 0x20 + 0x80 + 0x100 + 0x3400 =
  // 0x35A1.
  const WORD count = m_360 ? (WORD)((words % 32) << 10) : (WORD)((words & 0x3F) << 10);
  return (WORD)(p | (width << 4) | (ratio << 6) | (under << 8) | (check << 9) | count);
}

// Encodes the barcode data one word per character, with an escape sequence counting as one word. A
// letter A followed by a backslash and D gives two words, the second being 0x000D.
std::vector<WORD> COlderTemplate::BarcodeData(int n) const {
  std::string data;
  m_p.ReadObjectString(OBJ_BARCODE, n, "Data", data);
  data = CBarcodeRecordWriter::ResolveBarcodeData(data);
  std::vector<WORD> words;
  for (size_t i = 0; i < data.size(); ++i) {
    BYTE b = (BYTE)data[i];
    // A backslash at the very end has nothing to escape and is encoded as data.
    if (b != '\\' || i + 1 >= data.size()) {
      words.push_back(OlderEncodeDataByte(m_enc, b));
      continue;
    }
    b = (BYTE)data[++i];
    WORD w;
    if (b == '\\')
      w = m_360 ? 0x005C : 0x195C;
    else if (b == ',')
      w = m_360 ? 0x002C : 0x192C;
    else if (b >= '0' && b <= '9')
      w = (WORD)(b - '0');
    else if (b >= 'A' && b <= 'V')
      w = (WORD)(0x0A + (b - 'A'));
    else if (b == 'W')
      w = 0x007F;
    else if (b >= 'a' && b <= 'c')
      w = (WORD)(0x81 + (b - 'a'));
    else if (b == 'd')
      w = 0x0084;
    else
      w = OlderEncodeDataByte(m_enc, b);
    words.push_back(w);
  }
  return words;
}

// Numbering fields replaced by their start value.
std::string ResolveNumbering(const std::string& text) {
  std::string s = text;
  size_t from = 0;
  for (;;) {
    const size_t start = s.find("{{Num,", from);
    if (start == std::string::npos) break;
    const size_t close = FindFieldClose(s, start + 2);
    // A field that is never closed ends the search, and the text from there on stays as it is.
    if (close == std::string::npos) break;
    size_t b, e;
    FindThirdArgument(s, start, close, &b, &e);
    const std::string value = s.substr(b, e - b);
    s = s.substr(0, start) + value + s.substr(close + 2);
    // Continues behind the inserted value, so a value that itself looks like a numbering field is
    // not expanded again and the loop ends.
    from = start + value.size();
  }
  return s;
}

// Writes a date or time field as a block of fixed size: 8, the format code, 19 blanks, six words
// of 0x1000 and a closing 9, which is 28 words for each format.
void COlderTemplate::WriteClock(const std::string& text, size_t start, size_t close) {
  // The format is the second part of the field; "\," does not end it.
  size_t b = text.find(',', start) + 1, e = close;
  for (size_t i = b; i < close; ++i) {
    if (text[i] == '\\' && i + 1 < close) {
      ++i;
      continue;
    }
    if (text[i] == ',') {
      e = i;
      break;
    }
  }
  // Drops quotes, blanks, dots and escaped commas so that variants of one format compare equal:
  // "%b. %#d\, %Y" becomes "%b%#d%Y" and gets code 22.
  std::string clean;
  for (size_t i = b; i < e; ++i) {
    if (text[i] == '\\' && i + 1 < e && text[i + 1] == ',') {
      ++i;
      continue;
    }
    if (text[i] == '\'' || text[i] == ' ' || text[i] == '.') continue;
    clean += text[i];
  }
  static const struct {
    const char* format;
    WORD code;
  } formats[] = {{"%Y/%m/%d", 16}, {"%y/%m/%d", 17}, {"%#m/%#d/%y", 20}, {"%m/%d/%y", 21},
                 {"%b%#d%Y", 22},  {"%B%d%Y", 23},   {"%d%B%y", 24},     {"%d%b%y", 25},
                 {"%I:%M%p", 26},  {"%H:%M", 27},    {"%d%m%Y", 18},     {"%y-%m-%d", 19}};
  // A format missing from the list is written with the code of "%Y/%m/%d".
  WORD code = 16;
  for (const auto& f : formats)
    if (clean == f.format) {
      code = f.code;
      break;
    }
  Words({8, code});
  for (int i = 0; i < 19; ++i) Word(0x0020);
  for (int i = 0; i < 6; ++i) Word(0x1000);
  Word(9);
}

// Writes the characters of one text, resolving fields, escapes and quoted braces on the way. At
// 180 dpi the limit is a stream length in bytes, tested before each code; codes past it are
// dropped while the scan goes on. At 360 dpi the limit is ignored.
void COlderTemplate::WriteTextRecord(int n, ULONGLONG limit) {
  std::string value;
  m_p.ReadObjectString(OBJ_TEXT, n, "Text", value);
  const std::string s = ResolveNumbering(value);
  const ULONGLONG start = m_streamStart;
  auto put = [&](WORD code) {
    if (m_360 || Length() - start < limit) Word(code);
  };
  const BYTE* p = (const BYTE*)s.data();
  const size_t size = s.size();
  const WORD backslash = m_360 ? OlderEncodeDataByte(m_enc, '\\') : 0;
  auto single = [&](size_t i) -> WORD {
    if (m_360) return OlderEncodeDataByte(m_enc, p[i]);
    WORD code;
    // A length of 1 keeps the encoder from taking the next byte as the second half of a character;
    // pairs are handled below.
    OlderEncodePrintChar(m_enc, p + i, 1, &code);
    return code;
  };
  for (size_t i = 0; i < size;) {
    if (s.compare(i, 7, "{{Date,") == 0 || s.compare(i, 7, "{{Time,") == 0) {
      const size_t close = FindFieldClose(s, i + 2);
      if (close != std::string::npos) {
        // Only the 360 dpi stream has a clock block; at 180 dpi the field is skipped and leaves
        // nothing behind. A field without its closing braces is printed as ordinary characters.
        if (m_360) WriteClock(s, i, close);
        i = close + 2;
        continue;
      }
    }
    if (p[i] == '\\' && i + 1 < size) {
      const BYTE next = p[i + 1];
      // A line break ends the record, so only the first line of the text is written.
      if (next == 'n') break;
      if (next == ',' || next == '\\') {
        put(single(i + 1));
        i += 2;
        continue;
      }
      // Any other backslash stands for itself, and the character behind it is examined on the next
      // pass.
      put(m_360 ? backslash : single(i));
      ++i;
      continue;
    }
    // Braces in single quotes are literal: the four characters '{{' are written as two codes,
    // without the quotes.
    if (s.compare(i, 4, "'{{'") == 0 || s.compare(i, 4, "'}}'") == 0) {
      put(single(i + 1));
      put(single(i + 2));
      i += 4;
      continue;
    }
    if (m_360) {
      put(single(i));
      ++i;
      continue;
    }
    // The 4C30 encoding asks the system code page what a lead byte is, the others use code page
    // 932. Taking both bytes together matters because the second byte of a pair can be 0x5C, which
    // would otherwise be read as an escape.
    const bool pair =
        i + 1 < size && (m_enc == OLDER_ENCODING_4C30 ? IsDBCSLeadByte(p[i]) != 0 : IsCp932LeadByte(p[i]));
    if (pair) {
      // The JIS code of the pair; only the 5530 family filters it and
      // replaces 0 by its unprintable code.
      WORD jis = SjisToJis(p[i], p[i + 1]);
      if (m_enc == OLDER_ENCODING_5530) {
        jis = FilterJisCode(jis);
        if (jis == 0) jis = 0x1849;
      }
      put(jis);
      i += 2;
      continue;
    }
    put(single(i));
    ++i;
  }
}

// Writes the 180 dpi stream: a template block, then a record for each text and barcode while there
// is room. The limits are bytes counted from the end of the template block, and they differ
// between the 5530 encoding and the others.
void COlderTemplate::WriteStream180() {
  const bool family5530 = m_enc == OLDER_ENCODING_5530;
  const ULONGLONG textBelow = family5530 ? 351 : 1080;
  const ULONGLONG codesBelow = family5530 ? 371 : 1100;
  const ULONGLONG barcodeAtMost = family5530 ? 370 : 1099;
  const WORD separator = OlderFixedCodes(m_enc).rowEnd;

  Words({1, m_tableLength, m_tableLeft});
  const int zeros = family5530 ? 1 : m_enc == OLDER_ENCODING_3430 ? 26 : 25;
  for (int i = 0; i < zeros; ++i) Word(0);
  Word(2);
  m_streamStart = Length();
  auto used = [&]() { return Length() - m_streamStart; };

  for (UINT i = 1; i <= m_texts; ++i) {
    // The stream never shrinks, so once one text is refused all later texts are refused too.
    if (used() >= textBelow) continue;  // read, not written
    const int n = (int)i;
    const RECT c = Clipped(OBJ_TEXT, n);
    int font[TEXT_FONT_NUMBERS];
    m_p.GetTextFont(n, font);
    int frame[3];
    m_p.GetTextFrame(n, frame);
    const WORD direction = TextDirection(Rotate(OBJ_TEXT, n), font[0] != 0);
    // Both edges belong to the object, hence the added 1.
    const WORD width = (WORD)MulDiv(c.right - c.left + 1, 180, m_unit);
    if (family5530)
      Words({3, width, 0, (WORD)((frame[0] != 0 ? 5 : 0) * 8 + direction), 4});
    else
      Words({3, width, (WORD)(direction * 0x2000 + (frame[0] != 0 ? 0x100 : 0)), 4});
    WriteFontBlock180(n);
    WriteTextRecord(n, codesBelow);
    // Between texts this is the same limit as at the head of the loop, so no separator is left in
    // front of a text that will be refused. Nothing follows the last object.
    if (!(i == m_texts && m_barcodes == 0) && used() < textBelow) Word(separator);
    ++m_written;
  }
  for (UINT j = 1; j <= m_barcodes; ++j) {
    if (used() > barcodeAtMost) continue;
    const int n = (int)j;
    const RECT c = Clipped(OBJ_BARCODE, n);
    const WORD width = (WORD)MulDiv(c.right - c.left + 1, 180, m_unit);
    const WORD direction = TextDirection(Rotate(OBJ_BARCODE, n), false);
    if (family5530) {
      Words({3, width, 0, direction, 4});
      Words({5, 0x0020, 0, 6});
    } else {
      Words({3, width, (WORD)(direction * 0x2000), 4});
      Words({5, 0x0800, 6});
    }
    const std::vector<WORD> data = BarcodeData(n);
    bool printable;
    const WORD header = BarcodeHeader(n, data.size(), &printable);
    // A barcode with an unknown protocol keeps its frame and font blocks and still counts as an
    // object, but has no data block.
    if (printable) {
      Words({7, header, 9});
      for (WORD w : data) Word(w);
      Word(8);
    } else if (m_older.reportsUnprintable) {
      XlatState().unsupportedObject = TRUE;
    }
    if (j != m_barcodes && used() <= barcodeAtMost) Word(separator);
    ++m_written;
  }
  // A label with only an image still needs one object, so a blank 32 dots wide is written and the
  // file's count becomes 1. WriteTable adds the matching entry.
  if (m_written == 0 && m_images != 0) {
    if (family5530) {
      Words({3, 32, 0, 0, 4});
      Words({5, 0x0020, 0, 6});
    } else {
      Words({3, 32, 0, 4});
      Words({5, 0x0800, 6});
    }
    Word(kNameFill180);
    m_f.SetObjectCount(1);
  } else if (m_written != m_texts + m_barcodes) {
    m_f.SetObjectCount(m_written);
  }
}

// Packs face, size, weight and decoration, starting at bits 0, 4, 9 and 14. Face code 9, size code
// 10, v[6] = 1 and only v[3] set give 9 + 0xA0 + 0x600 + 0x4000 = 0x46A9.
WORD COlderTemplate::Format1(int n) const {
  int v[TEXT_FONT_NUMBERS];
  const std::string face = m_p.GetTextFont(n, v);
  static const struct {
    const char* face;
    WORD code;
  } faces[] = {{"Varkola", 0},        {"Ostrand", 1}, {"Ka", 2},    {"Sol Navera", 3},
               {"Corvina Script", 7}, {"Kesimar", 8}, {"Letter", 9}};
  WORD faceCode = 0xFFFF;
  for (const auto& f : faces)
    if (face == f.face) faceCode = f.code;
  // A face that is not listed by its exact name takes the code of a similar one, chosen by the
  // family of the installed font. A font that is not installed ends up as 0.
  if (faceCode == 0xFFFF) {
    const INSTALLED_FONT* font = FindInstalledFont(face);
    const BYTE family = font ? font->familyClass : 0;
    faceCode = family == FF_ROMAN        ? 1
               : family == FF_MODERN     ? 9
               : family == FF_SCRIPT     ? 7
               : family == FF_DECORATIVE ? 2
                                         : 0;
  }
  WORD size = 0;
  if (m_p.ReadObjectInt(OBJ_TEXT, n, "TextControl") != 0) {
    static const int points[24] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 16, 18,
                                   20, 22, 24, 28, 32, 36, 40, 48, 56, 64, 72, 76};
    // v[5] is in tenths of a point. The first listed size that is not smaller is taken: 130 is 13
    // points, so 14 is chosen and the code is 10. Sizes above 76 points keep 0.
    const int p = v[5] / 10;
    for (int i = 0; i < 24; ++i)
      if (points[i] >= p) {
        size = (WORD)(i + 1);
        break;
      }
  }
  const WORD weight = v[6] == 1 ? 3 : v[6] == 2 ? 4 : v[6] == 3 ? 6 : v[6] == 4 ? 2 : (v[1] == 1 ? 1 : 0);
  const WORD decoration = (v[3] != 0 && v[4] != 0) ? 3 : v[3] != 0 ? 1 : v[4] != 0 ? 2 : 0;
  return (WORD)((faceCode & 0x0F) | (size << 4) | (weight << 9) | (decoration << 14));
}

WORD COlderTemplate::Format2(int n) const {
  int v[TEXT_FONT_NUMBERS];
  m_p.GetTextFont(n, v);
  const WORD slant = v[2] != 0 ? 1 : v[0] != 0 ? 2 : 0;
  const WORD align = AlignmentCode(m_p.ReadObjectInt(OBJ_TEXT, n, "Alignment"), false);
  std::string field;
  const bool linked = m_p.ReadObjectString(OBJ_TEXT, n, "FieldName", field) && !field.empty();
  // A text linked to a database field is never marked as locked here, whatever its Lock setting
  // says.
  const WORD lock = linked ? 0 : (WORD)(m_p.ReadObjectInt(OBJ_TEXT, n, "Lock") & 1);
  return (WORD)(slant | (align << 2) | (v[6] == 6 ? 0x10 : 0) | (lock << 9));
}

// Writes the 360 dpi stream. Unlike the 180 dpi one it has no template block and no length limit,
// so each text and barcode gets a record.
void COlderTemplate::WriteStream360() {
  const WORD separator = 0x000E;
  m_streamStart = Length();
  for (UINT i = 1; i <= m_texts; ++i) {
    const int n = (int)i;
    const RECT c = Clipped(OBJ_TEXT, n);
    int font[TEXT_FONT_NUMBERS];
    m_p.GetTextFont(n, font);
    int frame[3];
    m_p.GetTextFrame(n, frame);
    const WORD direction = TextDirection(Rotate(OBJ_TEXT, n), font[0] != 0);
    // Capped at 0x7FFF, which keeps the top bit of the word clear.
    const WORD width = (WORD)std::min<LONGLONG>((LONGLONG)(WORD)(c.right - c.left + 1) * 360 / m_unit, 0x7FFF);
    Words({1, (WORD)(0x8000 + direction * 0x1000), width, (WORD)(frame[0] != 0 ? 1 : 0), 2});
    Words({3, Format1(n), Format2(n), 4});
    WriteTextRecord(n, 0);
    if (!(i == m_texts && m_barcodes == 0)) Word(separator);
  }
  for (UINT j = 1; j <= m_barcodes; ++j) {
    const int n = (int)j;
    const RECT c = Clipped(OBJ_BARCODE, n);
    const WORD direction = TextDirection(Rotate(OBJ_BARCODE, n), false);
    const WORD width = (WORD)std::min<LONGLONG>((LONGLONG)(WORD)(c.right - c.left + 1) * 360 / m_unit, 0x7FFF);
    Words({1, (WORD)(0x8000 + direction * 0x1000), width, 0, 2});
    Words({3, 0, 0, 4});
    const std::vector<WORD> data = BarcodeData(n);
    bool printable;
    const WORD header = BarcodeHeader(n, data.size(), &printable);
    if (printable) {
      Words({5, header, 7});
      for (WORD w : data) Word(w);
      Word(6);
    }
    if (j != m_barcodes) Word(separator);
  }
  // The blank object for a label that holds only an image, as in the 180 dpi stream.
  if (m_texts == 0 && m_barcodes == 0 && m_images != 0) {
    Words({1, 0x8000, 0x0020, 0, 2});
    Words({3, 0x0010, 0x0200, 4});
    Word(0x0020);
  }
}

// ------------------------------------------------------------ object table

WORD COlderTemplate::FieldIndex(int kind, int n) const {
  std::string database, field;
  if (!m_p.GetTemplateString("DatabaseFile", database) || database.empty() ||
      !m_p.ReadObjectString(kind, n, "FieldName", field) || field.empty())
    return 0xFFFF;
  TEMPLATE_STATE& ts = TemplateState();
  if (!ts.databaseRead) {
    // Read once per conversion; a file that cannot be read has no columns.
    ts.databaseRead = true;
    ts.databaseFields.clear();
    const std::string path = CProfileReader::ResolveProfileFile(database);
    if (!path.empty()) {
      // Reading the database may change the last error. Restoring it keeps a missing or broken
      // database from being reported as a failure of the conversion.
      const int saved = XlatGetLastError();
      CCsvFieldReader reader(path.c_str(), m_older.csvStopsAtTemplate);
      XlatSetLastError(saved);
      const std::vector<std::string>& all = reader.GetFields();
      // Only the fields of the first record are column names; the count is held between 0 and the
      // number of fields read.
      const size_t first = std::min<size_t>(all.size(), (size_t)std::max(0, reader.GetFirstRecordFieldCount()));
      ts.databaseFields.assign(all.begin(), all.begin() + first);
    }
  }
  for (size_t i = 0; i < ts.databaseFields.size(); ++i)
    if (ts.databaseFields[i] == field) return (WORD)i;
  return 0xFFFF;
}

// Always writes 20 words: at most 19 for the name, a terminator, then padding. The table entries
// depend on this fixed length.
void COlderTemplate::WriteName(int kind, int n, int index) {
  std::string name;
  if (!m_p.ReadObjectString(kind, n, "ObjectName", name)) name.clear();
  std::vector<WORD> words;
  if (m_360) {
    if (name.empty()) {
      // An object without a name gets a generated one made from 0x0060 and its number in the
      // table, counted from 1 across texts and barcodes.
      words.push_back(0x0060);
      for (char d : std::to_string(index + 1)) words.push_back(OlderEncodeDataByte(m_enc, (BYTE)d));
    } else {
      for (size_t i = 0; i < name.size() && i < 19; ++i) words.push_back(OlderEncodeDataByte(m_enc, (BYTE)name[i]));
    }
    words.push_back(0x000D);
    words.resize(20, 0x0020);
  } else {
    const BYTE* p = (const BYTE*)name.data();
    const size_t size = std::min<size_t>(name.size(), 19);
    for (size_t i = 0; i < size;) {
      if (m_enc == OLDER_ENCODING_4C30) {
        words.push_back(OlderEncodeDataByte(m_enc, p[i++]));
        continue;
      }
      // Cutting the name at 19 bytes can split a pair. The length test then sends the lone first
      // byte to the single-character encoder instead of reading past the cut.
      if (i + 1 < size && IsCp932LeadByte(p[i])) {
        const WORD jis = SjisToJis(p[i], p[i + 1]);
        words.push_back(m_enc == OLDER_ENCODING_5530 ? FilterJisCode(jis) : jis);
        i += 2;
        continue;
      }
      WORD code;
      i += (size_t)OlderEncodePrintChar(m_enc, p + i, size - i, &code);
      words.push_back(code);
    }
    words.push_back(0);
    words.resize(20, kNameFill180);
  }
  for (WORD w : words) Word(w);
}

// Writes the paper, the label length and left edge, and one entry of fixed size per object: 24
// words at 360 dpi, 25 at 180 dpi.
void COlderTemplate::WriteTable() {
  const UINT objects = (m_texts + m_barcodes) & 0xFF;
  const int bottomDots = Dots(m_area.bottom);
  if (m_360) {
    UINT count = objects;
    const bool image = count == 0 && m_images != 0;
    if (image) count = 1;
    const BYTE tape = (BYTE)m_paper.tape;
    m_f.Write(&tape, 1);
    Words({m_tableLength, m_tableLeft});
    const BYTE n = (BYTE)count;
    m_f.Write(&n, 1);
    int index = 0;
    for (int kind : {OBJ_TEXT, OBJ_BARCODE}) {
      const UINT total = kind == OBJ_TEXT ? m_texts : m_barcodes;
      for (UINT i = 1; i <= total; ++i, ++index) {
        const RECT c = Clipped(kind, (int)i);
        // Positions are relative to the paper's left margin, and an object starting inside that
        // margin is placed at 0.
        const LONGLONG x = (LONGLONG)c.left * 360 / m_unit - m_paper.leftMargin;
        Word((WORD)std::max<LONGLONG>(x, 0));
        Word((WORD)((LONGLONG)(WORD)(c.bottom - c.top) * 360 / m_unit));
        // Vertical positions count upwards from the lower edge of the printable area, shifted by
        // the paper's offset.
        Word((WORD)((LONGLONG)(m_area.bottom - c.bottom) * 360 / m_unit + m_paper.offset));
        WriteName(kind, (int)i, index);
        Word(FieldIndex(kind, (int)i));
      }
    }
    if (image) {
      // Spells out the entry WriteName and FieldIndex would give for an unnamed first object
      // without a field: three position words, the name "1" with its prefix and padding, and
      // 0xFFFF.
      Words({m_tableLeft, 32, 180, 0x0060, OlderEncodeDataByte(m_enc, '1'), 0x000D});
      for (int i = 0; i < 17; ++i) Word(0x0020);
      Word(0xFFFF);
    }
    // Only records the condition; the table is already complete and the conversion goes on.
    if (objects > 50) XlatSetLastError(XLAT_ERR_TOO_MANY_OBJECTS);
    return;
  }

  // Objects the stream had no room for must not appear in the table, so the smaller count is used.
  UINT count = std::min(objects, m_written);
  const bool image = count == 0 && m_images != 0;
  if (image) count = 1;
  Words({(WORD)m_paper.tape, m_tableLength, m_tableLeft, (WORD)count, (WORD)(image ? 1 : 0)});
  const UINT entries = image ? 0 : count;
  bool small = false;
  for (UINT e = 0; e < entries; ++e) {
    // Entries run through the texts first and then the barcodes, each numbered from 1: with two
    // texts, entry 2 is barcode 1.
    const int kind = e < m_texts ? OBJ_TEXT : OBJ_BARCODE;
    const int n = (int)(e < m_texts ? e + 1 : e - m_texts + 1);
    const RECT c = Clipped(kind, n);
    // Each edge is rounded on its own before subtracting, so the height agrees with the rounded
    // bottom edge written beside it.
    const int height = Dots(c.bottom) - Dots(c.top);
    if (height <= 16) small = true;
    Words({(WORD)Dots(c.left), (WORD)height, (WORD)(bottomDots + m_paper.offset - Dots(c.bottom))});
    WriteName(kind, n, (int)e);
    Word(FieldIndex(kind, n));
    Word(kind == OBJ_TEXT ? (WORD)m_p.ReadObjectInt(OBJ_TEXT, n, "Lock") : 0);
  }
  if (image) {
    Words({m_tableLeft, 32, 180, 0});
    for (int i = 0; i < 19; ++i) Word(kNameFill180);
    Words({0xFFFF, 0});
  }
  const bool family5530 = m_enc == OLDER_ENCODING_5530;
  if (small && family5530) XlatSetLastError(XLAT_ERR_OLD_REFUSED1);
  if (count > (family5530 ? 9u : 50u)) XlatSetLastError(XLAT_ERR_TOO_MANY_OBJECTS);
}

// -------------------------------------------------------- image and preview

void COlderTemplate::WriteStrip(const DIB_PICTURE& pic, BYTE polarity, LONG x0, LONG y1, LONG x1, LONG y0, int f) {
  const UINT maxDots = m_360 ? 384 : 128;
  const LONG dotsWanted = y1 + f - y0 + 1;
  const UINT dots = (UINT)std::min<LONG>(std::max<LONG>(dotsWanted, 0), (LONG)maxDots);
  const UINT columns = (UINT)std::min<LONG>(std::max<LONG>(x1 - x0 + 1, 0), m_360 ? 14173 : 7086);
  const UINT size = m_360 ? 48 : 16;
  // At 360 dpi a column is shortened to whole groups of 16 dots: 100 dots need 7 groups, which is
  // 14 bytes. At 180 dpi it is always 16 bytes.
  const UINT columnBytes = m_360 ? std::min<UINT>((dots + 15) / 16 * 2, 48) : 16;
  // Room for one byte more than a full column each, for columns that do not get smaller when
  // compressed.
  std::vector<BYTE> column(size + 1), out((size_t)columns * (size + 1) + 1);
  DWORD length = 0;
  for (UINT c = 0; c < columns; ++c) {
    std::fill(column.begin(), column.end(), 0);
    const LONG x = x0 + (LONG)c;
    // Columns and rows outside the picture stay blank but still count, so the strip keeps its full
    // width.
    if (x >= 0 && x < pic.width) {
      for (LONG s = y0; s <= y1; ++s) {
        const LONG bit = f + (s - y0);
        if (bit < 0 || bit >= (LONG)dots) continue;
        if (s < 0 || s >= pic.height) continue;
        // Polarity is the bit value that prints. Dots fill each byte from its high bit: with f =
        // 48, row y0 sets 0x80 in byte 6.
        if (((pic.StoredRow(s)[x >> 3] >> (7 - (x & 7))) & 1) == polarity)
          column[(size_t)bit >> 3] |= (BYTE)(0x80 >> (bit & 7));
      }
    }
    length += CompressColumn(column.data(), columnBytes, size, 0, out.data() + length);
  }
  Word((WORD)columns);
  if (length) m_f.Write(out.data(), length);
}

// Writes the x position and dots of the first image; further images are not read. With no image or
// an unreadable one the section stays empty and its length is 0.
void COlderTemplate::WriteImageData() {
  if (m_images == 0) return;
  std::string name;
  m_p.ReadObjectString(OBJ_IMAGE, 1, "ImageFile", name);
  const std::string path = CProfileReader::ResolveProfileFile(name);
  CDibBitmap bitmap;
  if (path.empty() || !bitmap.LoadFromFile(path.c_str())) {
    // The user hears of the picture that cannot be read; the rest of the
    // payload is still written.
    CFileException error(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, name.c_str());
    error.ReportError();
    XlatSetLastError(XLAT_ERR_SOURCE);
    return;
  }
  // The turn must come before the picture is fetched, since its width and height are used for the
  // rectangle below.
  if (!m_360 && m_p.GetTemplateInt("Orientation") != 0) {
    bitmap.RotateQuarter();
    bitmap.UseTurned();
  }
  const DIB_PICTURE& pic = bitmap.Picture();
  RECT r = Rect(OBJ_IMAGE, 1);
  // A picture wider than its rectangle keeps its own width (four units a
  // dot at 720 units per inch): the last dot ends one unit before.
  if (!m_360 && r.right - r.left < 4 * pic.width) r.right = r.left + 4 * pic.width - 1;
  // Clipped here and not through Clipped(), because the rectangle may just have been widened.
  RECT a;
  a.left = std::max(r.left, m_area.left);
  a.top = std::max(r.top, m_area.top);
  a.right = std::min(r.right, m_area.right);
  a.bottom = std::min(r.bottom, m_area.bottom);

  LONG left, top, right, bottom;
  int f;
  if (m_360) {
    const LONGLONG x = (LONGLONG)a.left * 360 / m_unit - m_paper.leftMargin;
    Word((WORD)std::max<LONGLONG>(x, 0));
    left = Dots(a.left - r.left);
    top = Dots(r.bottom - a.top) - 1;
    right = Dots(a.right - r.left) - 1;
    bottom = Dots(r.bottom - a.bottom);
    f = Dots(m_area.bottom - a.bottom) + m_paper.offset;
  } else {
    Word((WORD)Dots(a.left));
    left = Dots(a.left) - Dots(r.left);
    bottom = Dots(r.bottom) - Dots(a.bottom);
    if (m_enc == OLDER_ENCODING_5530) {
      // Cuts the fraction off, then steps back by one when the result is 3 modulo 4: at 720 units
      // per inch, 399 units give 99 and become 98, while 400 units stay at 100.
      auto lowered = [&](LONG d) {
        const LONGLONG v = (LONGLONG)d * 180;
        LONG t = (LONG)(v / m_unit);
        if (t % 4 == 3) --t;
        return t;
      };
      top = std::min<LONG>(lowered(r.bottom - a.top), pic.height - 1);
      right = std::min<LONG>(lowered(a.right - r.left), pic.width - 1);
    } else {
      // The last row and column are one less than the rounded distance: a right edge of 399 units
      // from 0 rounds to 100 dots, so the last column is 99.
      top = Dots(r.bottom) - Dots(a.top) - 1;
      right = Dots(a.right) - Dots(r.left) - 1;
    }
    f = Dots(m_area.bottom) + m_paper.offset - Dots(a.bottom);
  }
  WriteStrip(pic, bitmap.Polarity(), left, top, right, bottom, f);
}

// Writes a reduced copy of the preview picture, fitted to 128 by 24 for the 5530 encoding and 48
// by 32 for the others. Each early return leaves the section empty, with length 0.
void COlderTemplate::WritePreview() {
  std::string name;
  if (!m_p.GetTemplateString("PreviewFile", name)) return;
  const std::string path = CProfileReader::ResolveProfileFile(name);
  CDibBitmap bitmap;
  if (path.empty() || !bitmap.LoadFromFile(path.c_str())) return;  // no preview, no error
  const bool family5530 = m_enc == OLDER_ENCODING_5530;
  LONG width, height;
  DIB_PICTURE copy;
  if (!ScaledCopySize(m_enc, bitmap.Picture().width, bitmap.Picture().height, family5530 ? 128 : 48,
                      family5530 ? 24 : 32, &width, &height) ||
      !StretchPicture(bitmap.Picture(), width, height, copy))
    return;
  if (m_enc == OLDER_ENCODING_4C30) {
    // The 4C30 printers show the preview inside a one-dot frame of print
    // dots around the copy.
    const bool print = bitmap.Polarity() == 1;
    for (LONG x = 0; x < copy.width; ++x) {
      copy.SetBit(x, 0, print);
      copy.SetBit(x, copy.height - 1, print);
    }
    for (LONG y = 0; y < copy.height; ++y) {
      copy.SetBit(0, y, print);
      copy.SetBit(copy.width - 1, y, print);
    }
  }
  WriteColumnRaster(copy, bitmap.Polarity(), 2048, 128, m_f);
}

}  // namespace

// The object lives only for this call, and a CXlatFileException from its checks passes to the
// caller before the file is touched.
void WriteOlderTemplatePayload(const XLAT_OLDER& older, const CTemplateProfile& profile, CPd3File& file) {
  COlderTemplate(older, profile, file).Write();
}
