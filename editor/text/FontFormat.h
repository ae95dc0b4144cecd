// One character format of the label editor: the face as GDI creates it with
// its full and style names, the text effect, underline and strike-out kinds,
// the size in tenths of a point (layout units), style and synthesis flags and
// the colour. Copied whole; no field owns memory.
#pragma once

#include <windows.h>

struct FONT_FORMAT {
  LOGFONTA lf;          // lfHeight is always -nPointSize
  char szFullName[64];  // full face name
  char szStyle[32];     // style name
  INT32 nEffect;        // effect id 14610..14617
  INT32 nUnderline;     // 0 none, 1 single, 2 double
  INT32 nStrikeOut;     // 0 none, 1 single, 2 double
  INT32 nPointSize;     // tenths of a point, 10..9999
  DWORD nStyleFlags;    // 0x01 italic, 0x02 bold, 0x80 glyphs beyond the code page
  INT32 bSynthItalic;
  INT32 bSynthBold;
  COLORREF crColor;
  DWORD dwReserved;

  FONT_FORMAT() { Reset(); }
  // Empty face, size 132, plain effect, black, no lines.
  void Reset();
};

static_assert(sizeof(FONT_FORMAT) == 192, "FONT_FORMAT is a 192-byte record");
