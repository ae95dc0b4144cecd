// Per-family values of the converter code base. Every model build links the
// same sources and differs only in the row of this table it is built for.
#pragma once

#include <windows.h>

// Where the paper-table fields sit inside one entry of a family's table.
struct XLAT_PAPER_LAYOUT {
  UINT entrySize;       // bytes per entry (the printer-info record adds one index byte)
  UINT offType;         // BYTE
  UINT offWidthMm;      // BYTE
  UINT offLengthMm;     // WORD
  UINT offOffset;       // WORD, dots
  UINT offPrintWidth;   // WORD, dots
  UINT offPrintLength;  // WORD, dots
  UINT offId;           // WORD
};

// Ways in which a family departs from the reference build; a row without
// traits behaves as the reference.
enum : UINT {
  XLAT_TRAIT_CHARSET_RAW = 0x0001,      // QueryInfo(6) keeps its argument, Initialize keeps the mode
  XLAT_TRAIT_CSV_FAILS = 0x0002,        // CnvCsvToPd3 answers 0 and keeps the last error
  XLAT_TRAIT_BITMAPS_ONLY = 0x0004,     // templates and CSV refused with 14; only QueryInfo(1) answers
  XLAT_TRAIT_NO_LAST_PAPER = 0x0008,    // CPaperInfo does not keep the last paper's size
  XLAT_TRAIT_UPRIGHT_BUT_365 = 0x0010,  // every paper but 365 is upright
  XLAT_TRAIT_BARCODE_3432 = 0x0020,     // the barcode record of the 3432 family
  XLAT_TRAIT_TEMPLATE_5130 = 0x0040,    // the template payload of the 5130 family
  XLAT_TRAIT_PAD_IMAGE_ROWS = 0x0080,   // image-object rows padded to 148 bytes by the compressor
};

// What the older families (5530, 3430, 4C30, 4930) do their own way.
struct XLAT_OLDER {
  int encoding;                   // OLDER_ENCODING
  const char* const* printerIds;  // "PrinterID" values accepted (case ignored), nullptr-terminated
  bool highFirst;                 // payload words and dwords high byte first
  BYTE fontCharset;               // character set of the installed-font enumeration
  bool answersFeature2;           // QueryInfo(4, 2) = 1
  bool refusesEmptyTemplate;      // error 15 when there are no objects
  bool refusesManyBarcodes;       // error 16 above five barcodes (and texts counted at most 9)
  bool reportsUnprintable;        // the unprintable-object flag becomes error 14
  bool csvStopsAtTemplate;        // the CSV reader stops at a "[Template]" record
  UINT csvMaxRows;                // CSV rows taken at most
};

struct XLAT_MODEL {
  WORD modelCode;            // the family's model code (and normally the header model word)
  const char* codeText;      // compared with a template's "PrinterID"
  BYTE versionChar;          // header byte 4
  const char* infoFileName;  // printer-info file, or nullptr for none
  bool infoInDriverDir;      // true: in the printer-driver directory; false: bare name
  const XLAT_PAPER_LAYOUT* paperLayout;
  UINT paperEntries;
  void (*fillBuiltinPapers)(BYTE* table);  // writes paperEntries * entrySize bytes
  UINT keyCount;                           // storage keys of templates and bitmaps
  UINT messageKeyCount;                    // storage keys of message lists
  const WORD* convertibleKinds;            // QueryInfo(1): kinds answered 1, 0-terminated
  // Bitmap box of PackBitmapRows: normally bitmapAcross dots by bitmapRows
  // rows; a wide and low picture is kept bitmapRows dots by bitmapAcross rows.
  UINT bitmapAcross;
  UINT bitmapRows;
  UINT imageDotsPerRow;   // image objects: dots per packed row (one picture column)
  UINT imageMaxColumns;   // image objects: packed rows (picture columns) kept
  UINT imageBytesPerRow;  // image objects: compression buffer per packed row
  UINT traits;            // XLAT_TRAIT_* bits
  // Storage-key names, entries 0 to keyCount (entry 0 is "-"), for a family
  // that names its keys; nullptr numbers them "1" to keyCount.
  const char* const* keyNames;
  WORD headerModel;         // model word of the printer-data header when it is not modelCode (0)
  const XLAT_OLDER* older;  // an older family, or nullptr
};

// The model word a build writes into its printer-data headers.
inline WORD XlatHeaderModel(const XLAT_MODEL& model) { return model.headerModel ? model.headerModel : model.modelCode; }

inline bool XlatHasTrait(const XLAT_MODEL& model, UINT trait) { return (model.traits & trait) != 0; }

// The row of the table this module was built for (defined by the build's own source).
const XLAT_MODEL& XlatBuildModel();

// The row of a model code, or nullptr.
const XLAT_MODEL* XlatFindModel(WORD modelCode);
