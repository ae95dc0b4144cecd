// Writers of a template payload: the print area shared by all objects, the
// attribute blocks, the records of texts, barcodes and two-dimensional
// barcodes, the object table, the title and the image data.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "xlat/TemplateProfile.h"

class CPd3File;
class CPaperInfo;

#define TEMPLATE_TABLE_MAX 50      // object-table entries with an order number / image position
#define SECTION1_TEXT_LIMIT 21366  // a text (and its separator) starts only below this
#define SECTION1_LIMIT 21382       // every other object, and each word of a text record

// Tags of the object stream.
#define TAG_ATTR_BEGIN 0xF021
#define TAG_ATTR_END 0xF022
#define TAG_SEPARATOR 0xF00F
#define TAG_LINE_BREAK 0xF00E
#define TAG_BARCODE_BEGIN 0xF009
#define TAG_BARCODE_END 0xF00A
#define TAG_BARCODE_DATA 0xF00B
#define TAG_IMAGE 0xF025
#define TAG_NUM_BEGIN 0xFF11
#define TAG_NUM_END 0xFF12
#define TAG_CLOCK_BEGIN 0xFF08
#define TAG_CLOCK_END 0xFF09

// Module-wide values of the template conversion in progress.
struct TEMPLATE_STATE {
  RECT printArea;                           // profile units
  WORD orderNumbers[TEMPLATE_TABLE_MAX];    // by global index
  DWORD imageEntryPos[TEMPLATE_TABLE_MAX];  // file position of an image's data-offset field
  bool databaseRead;                        // the database's field names were read
  std::vector<std::string> databaseFields;  // fields of its first record
};
TEMPLATE_STATE& TemplateState();

// The four object counts of the template ("TextNum" ... "ImageNum").
struct TEMPLATE_COUNTS {
  int texts = 0, barcodes = 0, barcodes2d = 0, images = 0;
  int Total() const { return texts + barcodes + barcodes2d + images; }
  // Kind and 1-based number of a global index.
  void Locate(int index, int* kind, int* number) const;
};
TEMPLATE_COUNTS ReadTemplateCounts(const CTemplateProfile& profile);

// MulDiv(v, 300, unit): profile units to printer dots.
int ProfileDots(int v, int unit);

// The part of picture n (1-based) of the profile that lies in the print
// area, in printer dots from the picture's bottom-left corner: the
// picture's rectangle is at least as wide as the picture (pictureWidth dots)
// and, on a landscape label, held inside the area across the feed.
struct IMAGE_CLIP_DOTS {
  LONG left, top, right, bottom;
};
IMAGE_CLIP_DOTS ImageClipDots(const CTemplateProfile& profile, int n, const RECT& area, int unit, bool landscape,
                              int pictureWidth);

// Computes the print area from the paper and the objects' rectangles (the
// objects the counts name; by default those of the template).
void ComputePrintArea(const CTemplateProfile& profile, const CPaperInfo& paper);
void ComputePrintArea(const CTemplateProfile& profile, const CPaperInfo& paper, const TEMPLATE_COUNTS& counts);
// Label length of the object table in dots, from the objects the counts name.
int LabelLengthDots(const CTemplateProfile& profile, const TEMPLATE_COUNTS& counts, int margin);
// The object's "Rect" intersected with the print area.
RECT ClippedObjectRect(const CTemplateProfile& profile, int kind, int number);

// Direction code of an object's attribute word from its "Rotate".
WORD DirectionCode(int rotate);

// The printer words of barcode data: a backslash takes the byte after it
// (escape table), any other byte is one data word.
std::vector<WORD> EncodeBarcodeData(const std::string& data);
// Replaces every quoted "'}}'" by "}}" and "'{{'" by "{{".
std::string UnquoteBraces(const std::string& data);
// Position of the "}}" that closes a field starting at start: the first one
// that is not the middle of a quoted "'}}'"; npos when there is none.
size_t FindFieldClose(const std::string& text, size_t start);
// The third argument of a numbering field "{{Num,a,b,c,d}}" that starts at
// start and closes at close: [*begin, *end).
void FindThirdArgument(const std::string& text, size_t start, size_t close, size_t* begin, size_t* end);

class CTextFormatWriter {
 public:
  virtual ~CTextFormatWriter() {}
  void WriteTextFormat(const CTemplateProfile& profile, CPd3File& file, int number) const;
  void WriteCodeFormat(const CTemplateProfile& profile, CPd3File& file, int number, int kind) const;
  void WriteImageFormat(CPd3File& file) const;
  static WORD TextAttributeWord(const CTemplateProfile& profile, int number);
  // Direction code of a text, from its rotation and writing direction.
  static WORD TextDirectionCode(const CTemplateProfile& profile, int number);
};

// How a text record is written: the budget of the object stream each word
// must stay below, whether date/time fields become clock records (else one
// blank ends the text), and whether a line break ends the text.
struct TEXT_RECORD_RULES {
  ULONGLONG limit = SECTION1_LIMIT;
  bool clockRecords = false;
  bool lineBreakEnds = false;
};

class CTextRecordWriter {
 public:
  virtual ~CTextRecordWriter() {}
  void WriteTextContent(const CTemplateProfile& profile, CPd3File& file, int number, ULONGLONG start,
                        const TEXT_RECORD_RULES& rules = TEXT_RECORD_RULES()) const;
  // One clock record of the date/time field at f, if it fits below limit;
  // returns the position after the field.
  size_t WriteClockField(const std::string& text, size_t f, CPd3File& file, ULONGLONG start,
                         ULONGLONG limit = SECTION1_LIMIT) const;
  void SkipText(const CTemplateProfile& profile, int number) const;
  // Format code of a clock record from the field's format text.
  static WORD ClockFormatCode(const std::string& format);
};

class CBarcodeRecordWriter {
 public:
  virtual ~CBarcodeRecordWriter() {}
  void WriteBarcode(const CTemplateProfile& profile, CPd3File& file, int number) const;
  void SkipBarcode(const CTemplateProfile& profile, int number) const;
  // Numbering fields replaced by their third argument, quoted braces resolved.
  static std::string ResolveBarcodeData(const std::string& data);
};

class CBarcode2DRecordWriter {
 public:
  virtual ~CBarcode2DRecordWriter() {}
  void WriteBarcode2D(const CTemplateProfile& profile, CPd3File& file, int number) const;
};

class CObjectEntryWriter {
 public:
  virtual ~CObjectEntryWriter() {}
  void WriteObjectEntry(const CTemplateProfile& profile, CPd3File& file, int index, int margin) const;
};

class CObjectTableWriter {
 public:
  virtual ~CObjectTableWriter() {}
  void WriteObjectTable(const CTemplateProfile& profile, CPd3File& file, int margin) const;
  // Order key of an object name: its trailing number (up to four digits),
  // 0xFFFF when it does not end in a digit.
  static WORD OrderKey(const std::string& name);
};
// File position of the m-th image's data-offset field, 0 when none.
DWORD GetImageEntryPosition(int m);

class CTitleWriter {
 public:
  virtual ~CTitleWriter() {}
  void WriteTitle(const CTemplateProfile& profile, CPd3File& file) const;
};

class CImageDataWriter {
 public:
  virtual ~CImageDataWriter() {}
  void WriteImageData(const CTemplateProfile& profile, CPd3File& file) const;
};

// The conversion of a template profile into the payload of a printer-data file.
void WriteTemplatePayload(const CTemplateProfile& profile, CPd3File& file, const CPaperInfo& paper);
void WriteObjectStream(const CTemplateProfile& profile, CPd3File& file);

// The template payload of the 5130 family: texts and at most one image in
// a small object memory.
void WriteTemplatePayload5130(const CTemplateProfile& profile, CPd3File& file, const CPaperInfo& paper);
