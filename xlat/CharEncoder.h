// Character codes the printer understands: print codes of printed texts,
// display codes of texts shown on the printer's own display, printer words
// of barcode data, and the print code of a blank. The module's character-set
// mode (XLAT_STATE::charsetMode) selects the rules; mode 2 encodes like 0.
//
// Japanese text arrives as code page 932 bytes. Lead bytes and the
// conversion to JIS X 0208 are decided here from our own tables, never from
// the process's ANSI code page, so the converters give the same bytes
// inside a program running under code page 1252 or 932.
#pragma once

#include <windows.h>

#define XLAT_PRINT_INVALID 0x1B7F    // print code of a character the printer cannot print
#define XLAT_DISPLAY_INVALID 0xFE    // display code of a character the display cannot show
#define XLAT_DISPLAY_NO_MARK 0x20    // second display code: no voice mark
#define XLAT_DISPLAY_CODE_MAX 0x13A  // display codes run from 0x00 to here

// Code page 932 byte classes: lead bytes 0x81-0x9F and 0xE0-0xFC, trail
// bytes 0x40-0x7E and 0x80-0xFC.
bool IsCp932LeadByte(BYTE b);
bool IsCp932TrailByte(BYTE b);

// The JIS X 0208 code (row and cell each plus 0x20) of the Shift-JIS pair
// (lead, trail), or 0 when the pair is not a character of JIS X 0208: a
// byte outside the lead or trail ranges, a cell left unassigned by the
// standard, or one of code page 932's own additions (NEC special characters
// of row 13, the NEC-selected and IBM extensions, the user-defined area).
WORD SjisToJis(BYTE lead, BYTE trail);

class CCharEncoder {
 public:
  virtual ~CCharEncoder() {}

  // Print code of the character at current; next is the byte after it, or
  // 0 at the end of the text. Returns the bytes used: 2 for a double-byte
  // character of the Japanese mode, else 1. A lead byte whose follower is
  // not a trail byte (the end of the text included) uses 1 byte and gives
  // XLAT_PRINT_INVALID, so the follower is neither read past nor swallowed.
  int EncodePrintChar(BYTE current, BYTE next, WORD* code) const;
  // The same for a NUL-terminated text; reads text[1] only when text[0]
  // is a lead byte of the Japanese mode.
  int EncodePrintChar(const char* text, WORD* code) const;

  // Display code of the character and its second code (a voice mark 0xDE
  // or 0xDF, or 0x20 for none). Returns the bytes used, as EncodePrintChar.
  int EncodeDisplayChar(BYTE current, BYTE next, WORD* first, WORD* second) const;
  int EncodeDisplayChar(const char* text, WORD* first, WORD* second) const;

  // Printer word of one data byte of a barcode or two-dimensional barcode.
  WORD EncodeDataByte(BYTE b) const;

  // Print code of a blank.
  WORD GetSpaceCode() const;

 private:
  static bool IsJapaneseMode();
};
