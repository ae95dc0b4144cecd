// Character codes of the older printer families (5530, 3430, 4C30, 4930):
// each family turns a character of a text, a CSV cell or barcode data into
// one 16-bit print code its own way. Pure functions of the bytes: the
// process's code page plays no part.
#pragma once

#include <windows.h>

#include <cstddef>

enum OLDER_ENCODING {
  OLDER_ENCODING_NONE = 0,
  OLDER_ENCODING_5530,  // Shift-JIS as JIS codes through the family's filter, other bytes full-width
  OLDER_ENCODING_3430,  // Shift-JIS as JIS codes, other bytes full-width
  OLDER_ENCODING_4C30,  // every byte through byte table A
  OLDER_ENCODING_4930,  // every byte through byte table B
};

// Codes the payload writers use around the characters.
struct OLDER_FIXED_CODES {
  WORD rowEnd;   // end of a CSV row; separator of two objects in the object stream
  WORD cellSep;  // separator between two CSV cells
  WORD third;    // third fixed code of the object stream
  WORD invalid;  // an unprintable character
  WORD space;    // a blank
};
OLDER_FIXED_CODES OlderFixedCodes(OLDER_ENCODING encoding);

// The 5530 family's filter of the JIS codes its printer lacks.
WORD FilterJisCode(WORD jis);

// Shift-JIS code of the full-width form of a single byte (ASCII 0x20-0x7E
// and the half-width katakana 0xA1-0xDF), 0 when it has none.
WORD FullWidthSjis(BYTE b);

// Print code of the character at text[0]; left is the bytes left in the
// text (at least 1). Returns the bytes used, 1 or 2. A lead byte at the
// very end of the text is one byte: nothing past the text is read.
int OlderEncodePrintChar(OLDER_ENCODING encoding, const BYTE* text, size_t left, WORD* code);

// Code of one byte of barcode data (and of every text byte in the 4930
// family): table A (with the 5530 family's own entry for 0x7C), or table B.
WORD OlderEncodeDataByte(OLDER_ENCODING encoding, BYTE b);

// A double-byte character of a CSV cell in the 5530 and 3430 families: its
// JIS code (filtered in the 5530 family), 0 included.
WORD OlderCsvPairCode(OLDER_ENCODING encoding, BYTE lead, BYTE trail);
