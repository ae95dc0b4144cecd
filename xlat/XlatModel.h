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

struct XLAT_MODEL {
  WORD modelCode;            // header model word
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
};

// The row of the table this module was built for (defined by the build's own source).
const XLAT_MODEL& XlatBuildModel();

// The row of a model code, or nullptr.
const XLAT_MODEL* XlatFindModel(WORD modelCode);
