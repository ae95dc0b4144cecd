// Section 2 (object table), section 4 (image data) and the conversion of a
// template profile as a whole.
#include "xlat/TemplateWriters.h"

#include <algorithm>
#include <cstring>

#include "xlat/BitmapPacker.h"
#include "xlat/CsvFieldReader.h"
#include "xlat/DibBitmap.h"
#include "xlat/PaperInfo.h"
#include "xlat/Pd3File.h"
#include "xlat/PrinterFonts.h"
#include "xlat/Xlat.h"
#include "xlat/XlatState.h"

namespace {

// Field names of the template's database file ("DatabaseFile"), read once
// per conversion; an unreadable file leaves the list empty.
const std::vector<std::string>& DatabaseFields(const CTemplateProfile& profile) {
  TEMPLATE_STATE& ts = TemplateState();
  if (!ts.databaseRead) {
    // Set before the read, so that a missing or refused file is not tried again for each object;
    // WriteTemplatePayload clears it for the next conversion.
    ts.databaseRead = true;
    ts.databaseFields.clear();
    std::string name;
    if (profile.GetTemplateString("DatabaseFile", name)) {
      const std::string path = CProfileReader::ResolveProfileFile(name);
      if (path.empty()) {
        XlatSetLastError(XLAT_ERR_CSV_LINK);  // a name that leaves the profile's folder
      } else {
        CCsvFieldReader reader(path.c_str());
        const std::vector<std::string>& all = reader.GetFields();
        const size_t first = std::min<size_t>(all.size(), (size_t)reader.GetFirstRecordFieldCount());
        // Copied because the list belongs to the reader, which ends with this block.
        ts.databaseFields.assign(all.begin(), all.begin() + first);
      }
    }
  }
  return ts.databaseFields;
}

// Returns the position from 0 of the first field with exactly this name, or -1 for images, missing
// keys and unknown names, which WriteObjectEntry stores as 0xFFFF.
int DatabaseColumn(const CTemplateProfile& profile, int kind, int number) {
  if (kind == OBJ_IMAGE) return -1;
  std::string database, field;
  if (!profile.GetTemplateString("DatabaseFile", database) ||
      !profile.ReadObjectString(kind, number, "FieldName", field))
    return -1;
  const std::vector<std::string>& fields = DatabaseFields(profile);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == field) return (int)i;
  return -1;
}

BYTE AnchorCode(const CTemplateProfile& profile, int kind, int number) {
  if (kind != OBJ_TEXT) return (BYTE)profile.ReadObjectInt(kind, number, "Anchor");
  const int h = profile.ReadObjectInt(OBJ_TEXT, number, "Alignment");
  const int v = profile.ReadObjectInt(OBJ_TEXT, number, "VerticalAlignment");
  const int column = v == 0 ? 0 : v == 1 ? 1 : 2;
  static const BYTE table[3][3] = {{2, 9, 7}, {3, 5, 8}, {1, 4, 6}};
  // Rows follow the horizontal and columns the vertical alignment; other values fall into the last
  // row or column. Alignment 2 with VerticalAlignment 1 gives 5, and a text with neither key gives
  // row 2, column 0, which is 1.
  return table[h == 1 ? 0 : h == 2 ? 1 : 2][column];
}

std::string ObjectName(const CTemplateProfile& profile, int kind, int number) {
  std::string name;
  if (kind != OBJ_IMAGE && !profile.ReadObjectString(kind, number, "ObjectName", name)) name.clear();
  return name;
}

}  // namespace

// The key is the number at the end of the name, taken from its last four digits at most: "Text12"
// gives 12, "A12345" gives 2345. Names without a final digit get 0xFFFF and so sort behind the
// numbered ones, whose largest key is 9999. Characters after the nineteenth are ignored.
WORD CObjectTableWriter::OrderKey(const std::string& fullName) {
  const std::string name = fullName.substr(0, 19);
  if (name.empty() || !isdigit((BYTE)name.back())) return 0xFFFF;
  WORD key = 0, scale = 1;
  for (size_t i = name.size(), digits = 0; i > 0 && digits < 4 && isdigit((BYTE)name[i - 1]); --i, ++digits) {
    key = (WORD)(key + (name[i - 1] - '0') * scale);
    scale = (WORD)(scale * 10);
  }
  return key;
}

// 0 stands for no recorded entry: m is out of range, or WriteObjectTable cleared the slot and no
// entry for that image followed.
DWORD GetImageEntryPosition(int m) {
  if (m < 0 || m >= TEMPLATE_TABLE_MAX) return 0;
  return TemplateState().imageEntryPos[m];
}

// A size.first of 0 means no fixed length, and the objects decide. With unit 300, a right edge of
// 499, a left edge of 10 and a margin of 35, f is 35 and the length is 500 + 35 - 70 = 465. A
// fixed length of 1000 gives 930.
int LabelLengthDots(const CTemplateProfile& profile, const TEMPLATE_COUNTS& counts, int margin) {
  const int unit = profile.GetUnit();
  const PROFILE_PAIR size = profile.GetPaperSize();
  const int total = counts.Total();
  // Left offset and label length.
  int minLeft = 2048, right = 0, imageWidth = 0;
  for (int n = 0; n < total; ++n) {
    int kind, number;
    counts.Locate(n, &kind, &number);
    const RECT rc = profile.GetObjectRect(kind, number);
    if (kind != OBJ_IMAGE || number == 1) minLeft = std::min<int>(minLeft, rc.left);
    right = std::max<int>(right, rc.right);
    if (kind == OBJ_IMAGE) imageWidth = std::max<int>(imageWidth, rc.right - rc.left + 1);
  }
  int f = ProfileDots(minLeft, unit);
  if (size.first != 0)
    f = 0;
  else
    f = std::max(0, std::max(f, margin));
  int length = size.first == 0 ? ProfileDots(right + 1, unit) + (SHORT)f - 2 * margin
                               : ProfileDots(size.first, unit) - 2 * margin;
  // The widest image may lengthen the label again, after which the result is held between 0 and
  // 11811.
  length = std::max(length, ProfileDots(imageWidth, unit));
  return std::min(std::max(length, 0), 11811);
}

void CObjectTableWriter::WriteObjectTable(const CTemplateProfile& profile, CPd3File& file, int margin) const {
  TEMPLATE_STATE& ts = TemplateState();
  const TEMPLATE_COUNTS counts = ReadTemplateCounts(profile);
  const int total = counts.Total();
  const int length = LabelLengthDots(profile, counts, margin);

  // WriteObjectStream may have lowered the file's object count, so the object stream has to be
  // written first.
  const DWORD entries = std::min<DWORD>((DWORD)total & 0xFF, file.GetObjectCount());
  file.WriteWord((WORD)profile.GetTemplateInt("PaperID"));
  file.WriteWord((WORD)length);
  file.WriteWord(0);
  file.WriteWord((WORD)entries);
  file.WriteWord(0);
  file.WriteWord(0);

  // Order numbers: ascending trailing number of the names, ties and
  // unnumbered objects in the global order.
  memset(ts.imageEntryPos, 0, sizeof(ts.imageEntryPos));
  memset(ts.orderNumbers, 0, sizeof(ts.orderNumbers));
  const int ordered = std::min(TEMPLATE_TABLE_MAX, total & 0xFF);
  WORD keys[TEMPLATE_TABLE_MAX];
  for (int n = 0; n < ordered; ++n) {
    int kind, number;
    counts.Locate(n, &kind, &number);
    keys[n] = OrderKey(ObjectName(profile, kind, number));
  }
  // Each rank is 1 plus the smaller keys and the equal keys in front, which makes the numbers
  // distinct: keys 3, 65535, 1 give 2, 3, 1.
  for (int j = 0; j < ordered; ++j) {
    int before = 0;
    for (int k = 0; k < ordered; ++k)
      if (k != j && (keys[k] < keys[j] || (keys[k] == keys[j] && k < j))) ++before;
    ts.orderNumbers[j] = (WORD)(before + 1);
  }

  CObjectEntryWriter entryWriter;
  for (DWORD n = 0; n < entries; ++n) entryWriter.WriteObjectEntry(profile, file, (int)n, margin);
  if (entries > TEMPLATE_TABLE_MAX) XlatSetLastError(XLAT_ERR_TOO_MANY_OBJECTS);
}

void CObjectEntryWriter::WriteObjectEntry(const CTemplateProfile& profile, CPd3File& file, int index,
                                          int margin) const {
  TEMPLATE_STATE& ts = TemplateState();
  const TEMPLATE_COUNTS counts = ReadTemplateCounts(profile);
  const int unit = profile.GetUnit();
  int kind, number;
  counts.Locate(index, &kind, &number);
  const RECT clip = ClippedObjectRect(profile, kind, number);
  const int x = ProfileDots(clip.left, unit);

  file.WriteWord((WORD)(x > margin ? x - margin : 0));
  // Differences are taken between converted edges, not converted from differences, so shared edges
  // round alike: at unit 254, 10 to 30 is 35 - 12 = 23 dots, although 20 alone gives 24. The next
  // word counts upwards from the bottom of the print area.
  file.WriteWord((WORD)(ProfileDots(clip.bottom, unit) - ProfileDots(clip.top, unit)));
  file.WriteWord((WORD)(ProfileDots(ts.printArea.bottom, unit) - ProfileDots(clip.bottom, unit)));
  file.WriteWord((WORD)(ProfileDots(clip.right, unit) - ProfileDots(clip.left, unit)));

  const std::string name = ObjectName(profile, kind, number);
  // The name takes 20 words, one for each byte, cut or padded with blanks. An empty name is told
  // apart by a zero first word.
  for (size_t i = 0; i < 20; ++i) {
    if (i < name.size())
      file.WriteWord((BYTE)name[i]);
    else
      file.WriteWord(i == 0 ? 0x0000 : 0x0020);
  }
  file.WriteWord((WORD)DatabaseColumn(profile, kind, number));
  file.WriteWord((WORD)(AnchorCode(profile, kind, number) << 8));
  // Notes where the zero DWORD below will stand; WriteImageData later hands this position to the
  // packer, so nothing may be written in between.
  if (kind == OBJ_IMAGE && number - 1 < TEMPLATE_TABLE_MAX)
    ts.imageEntryPos[number - 1] = (DWORD)file.File().SeekToEnd();
  file.WriteDword(0);
  file.WriteWord(index < TEMPLATE_TABLE_MAX ? ts.orderNumbers[index] : 0);
  for (int i = 0; i < 7; ++i) file.WriteWord(0);
}

void CImageDataWriter::WriteImageData(const CTemplateProfile& profile, CPd3File& file) const {
  const TEMPLATE_COUNTS counts = ReadTemplateCounts(profile);
  const int unit = profile.GetUnit();
  const RECT& area = TemplateState().printArea;
  const bool landscape = profile.IsLandscape();
  for (int m = 0; m < counts.images; ++m) {
    std::string name;
    profile.ReadObjectString(OBJ_IMAGE, m + 1, "ImageFile", name);
    const std::string path = CProfileReader::ResolveProfileFile(name);
    CDibBitmap bitmap;
    // One unusable picture ends the section: later images are left out, and the conversion carries
    // on with the error set.
    if (path.empty() || !bitmap.LoadFromFile(path.c_str())) {
      XlatSetLastError(XLAT_ERR_SOURCE);
      return;
    }
    if (landscape) {
      // Turned before the clip is computed, since ImageClipDots works with a turned rectangle and
      // needs the turned picture's width.
      bitmap.RotateQuarter();
      bitmap.UseTurned();
    }
    file.File().SeekToEnd();
    file.WriteWord(0);
    file.WriteWord(0);

    const IMAGE_CLIP_DOTS d = ImageClipDots(profile, m + 1, area, unit, landscape, bitmap.Picture().width);
    CBitmapPacker packer;
    if (!packer.PackImageObjectBitmap(bitmap, d.left, d.top, d.right, d.bottom, file, 0, GetImageEntryPosition(m)))
      return;
  }
}

void WriteObjectStream(const CTemplateProfile& profile, CPd3File& file) {
  const TEMPLATE_COUNTS c = ReadTemplateCounts(profile);
  const int T = (WORD)c.texts, B = (WORD)c.barcodes, Q = (WORD)c.barcodes2d, I = (WORD)c.images;
  file.CountObjects(T, B, Q, I);
  const ULONGLONG start = file.File().SeekToEnd();
  auto below = [&](ULONGLONG limit) { return file.File().GetLength() - start < limit; };

  CTextFormatWriter formats;
  CFontBlockWriter fonts;
  CTextRecordWriter texts;
  CBarcodeRecordWriter barcodes;
  CBarcode2DRecordWriter barcodes2d;
  int written = 0, writtenImages = 0;

  for (int i = 0; i < T; ++i) {
    // An object is started as long as the section is below its limit. Texts past theirs are
    // skipped but still read, and the loops for the other kinds then run against SECTION1_LIMIT.
    if (!below(SECTION1_TEXT_LIMIT)) {
      fonts.SkipFontBlock(profile, i + 1);
      texts.SkipText(profile, i + 1);
      continue;
    }
    formats.WriteTextFormat(profile, file, i + 1);
    fonts.WriteFontBlock(profile, file, i + 1);
    texts.WriteTextContent(profile, file, i + 1, start);
    // The separator stands between objects, so the last text gets none when no other kind follows.
    if (!(i == T - 1 && B == 0 && Q == 0 && I == 0) && below(SECTION1_TEXT_LIMIT)) file.WriteWord(TAG_SEPARATOR);
    ++written;
  }
  for (int j = 0; j < B; ++j) {
    if (!below(SECTION1_LIMIT)) {
      barcodes.SkipBarcode(profile, j + 1);
      continue;
    }
    formats.WriteCodeFormat(profile, file, j + 1, 1);
    fonts.WriteBarcodeFontBlock(file);
    barcodes.WriteBarcode(profile, file, j + 1);
    if (!(j == B - 1 && Q == 0 && I == 0) && below(SECTION1_LIMIT)) file.WriteWord(TAG_SEPARATOR);
    ++written;
  }
  for (int k = 0; k < Q; ++k) {
    if (!below(SECTION1_LIMIT)) continue;
    formats.WriteCodeFormat(profile, file, k + 1, 2);
    fonts.WriteBarcodeFontBlock(file);
    barcodes2d.WriteBarcode2D(profile, file, k + 1);
    if (!(k == Q - 1 && I == 0) && below(SECTION1_LIMIT)) file.WriteWord(TAG_SEPARATOR);
    ++written;
  }
  for (int m = 0; m < I; ++m) {
    if (!below(SECTION1_LIMIT)) continue;
    formats.WriteImageFormat(file);
    fonts.WriteImageFontBlock(file);
    // The stream holds just a tag for the image; its pixels go to the image data section.
    file.WriteWord(TAG_IMAGE);
    if (m != I - 1 && below(SECTION1_LIMIT)) file.WriteWord(TAG_SEPARATOR);
    ++written;
    ++writtenImages;
  }
  // Not everything fitted: the object table gives entries to the objects
  // written in front of the images.
  if (written != T + B + Q + I) file.SetObjectCount((DWORD)(written - writtenImages));
}

void WriteTemplatePayload(const CTemplateProfile& profile, CPd3File& file, const CPaperInfo& paper) {
  TEMPLATE_STATE& ts = TemplateState();
  ts.databaseRead = false;
  ts.databaseFields.clear();
  const int margin = paper.GetEndMargin();
  ComputePrintArea(profile, paper);

  file.WriteHeader();
  const ULONGLONG p0 = file.File().GetPosition();
  // Room for the four section lengths, which are filled in once the sections have been written.
  for (int i = 0; i < 4; ++i) file.WriteDword(0);
  file.WriteWord(0);
  file.WriteWord(0);
  const ULONGLONG start = file.File().GetPosition();
  WriteObjectStream(profile, file);
  const ULONGLONG end1 = file.File().SeekToEnd();
  // Follows the stream because it needs the final object count, and precedes the image data
  // because that looks up the positions recorded in the entries.
  CObjectTableWriter().WriteObjectTable(profile, file, margin);
  const ULONGLONG end2 = file.File().SeekToEnd();
  CTitleWriter().WriteTitle(profile, file);
  const ULONGLONG end3 = file.File().SeekToEnd();
  CImageDataWriter().WriteImageData(profile, file);
  const ULONGLONG end4 = file.File().SeekToEnd();

  file.File().Seek((LONGLONG)p0);
  file.WriteDword((DWORD)(end1 - start));
  file.WriteDword((DWORD)(end2 - end1));
  // The image data length comes before the title's, although the title is written first.
  file.WriteDword((DWORD)(end4 - end3));
  file.WriteDword((DWORD)(end3 - end2));
  file.File().SeekToEnd();
}
