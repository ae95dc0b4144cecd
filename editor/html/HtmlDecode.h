// Turning the bytes of pasted, dropped or opened HTML into text in the ANSI
// code page: the charset is told by a marker the file import puts in front
// and the page's own "charset=" (clipboard data is always UTF-8), and
// Japanese encodings are brought to Shift-JIS by our own arithmetic.
#pragma once

#include <windows.h>

// The marker the file import puts in front of a file's bytes.
#define HTML_CHARSET_MARKER "<charset=x-sjis>"

// A new block (free() it) with the text in the ANSI code page; *pnOutLength
// receives its length. Null when memory runs out. The input may be used as
// scratch space.
char* DecodeHtmlText(BYTE* pData, int nLength, int* pnOutLength);

// 0 ISO-2022-JP, 1 Shift-JIS (taken as the ANSI code page), 2 EUC-JP,
// 3 UTF-8.
int DetectHtmlCharset(const BYTE* pData, int nLength);

// A JIS X 0208 code (row byte * 256 + cell byte, each 0x21..0x7E) as its
// Shift-JIS pair, high byte first; 0 for a code outside the table.
UINT JisToShiftJis(UINT nJis);

// EUC-JP bytes as Shift-JIS into a new block (free() it), NUL-terminated;
// *pnOutLength counts the bytes written before the NUL.
char* EucToShiftJis(const BYTE* pData, int nLength, int* pnOutLength);

// UTF-8 bytes on their way into the ANSI code page.
class CUtf8Text {
 public:
  CUtf8Text(const BYTE* pData, int nLength);
  // Bytes of the UTF-16 form; decoding stops at a 4-byte lead, a stray
  // continuation byte or a sequence cut off by the end.
  int GetWideLength();
  // Fills pWide (GetWideLength() bytes); returns the characters written.
  int ToWide(WCHAR* pWide);
  // A new NUL-terminated block (free() it) in the ANSI code page, characters
  // it lacks as blanks; *pnOutLength counts the NUL. Null without memory.
  char* ToAnsi(int* pnOutLength);

 private:
  int Decode(WCHAR* pWide);

  const BYTE* m_pData;
  int m_nLength;
  int m_nWideBytes;
};
