// One character format of the label editor: the face as GDI creates it with
// its full and style names, the text effect, underline and strike-out kinds,
// the size in tenths of a point (layout units), style and synthesis flags and
// the colour. Copied whole; no field owns memory. Files hold it as a 176-byte
// record with the effect as an index into the effect table; the 192-byte
// memory form never goes into a file.
#pragma once

#include <windows.h>

// Size of the stored record (lf, both names, effect index, lines, size and
// style flags).
const int FONT_RECORD_SIZE = 176;

// Style flags (nStyleFlags).
enum {
  FONTSTYLE_ITALIC = 0x01,
  FONTSTYLE_BOLD = 0x02,
  FONTSTYLE_GLYPHS = 0x80  // the face has glyphs beyond its code page
};

// Effect ids, which are also the commands of the effect menu.
enum {
  FONTEFFECT_PLAIN = 14610,
  FONTEFFECT_SHADOW = 14611,
  FONTEFFECT_OUTLINE_SHADOW = 14612,
  FONTEFFECT_STRIPED = 14613,
  FONTEFFECT_OUTLINE = 14614,
  FONTEFFECT_FRAME = 14615,
  FONTEFFECT_DOUBLE_OUTLINE = 14616,
  FONTEFFECT_REVERSE = 14617
};

// The effect order of files and the profile (not numeric), ended by 0, and
// the order of the older flat label format's effect numbers 0..6.
extern const INT32 g_FontEffectIds[9];
extern const INT32 g_LegacyFontEffectIds[7];

// A stored effect: values 0..nLastIndex index the effect table (index 8
// gives the ending 0), any other value is an id. Files use 8, the profile 8
// and object formats handed over by callers 6 (values below 7).
INT32 EffectFromStored(INT32 nValue, INT32 nLastIndex);

struct FONT_FORMAT {
  LOGFONTA lf;          // lfHeight is always -nPointSize
  char szFullName[64];  // full face name
  char szStyle[32];     // style name
  INT32 nEffect;        // effect id 14610..14617
  INT32 nUnderline;     // 0 none, 1 single, 2 double
  INT32 nStrikeOut;     // 0 none, 1 single, 2 double
  INT32 nPointSize;     // tenths of a point, 10..9999
  DWORD nStyleFlags;    // FONTSTYLE_*; the top byte marks stored object records
  INT32 bSynthItalic;   // the family has no italic: drawn sheared
  INT32 bSynthBold;     // the family has no bold: drawn widened
  COLORREF crColor;
  DWORD dwReserved;

  FONT_FORMAT() { Reset(); }
  // Empty face, size 132, plain effect, black, no lines.
  void Reset();

  // Clamps to 10..9999; lfHeight follows.
  void SetSize(int nSize);
  // -1 grows, -2 shrinks by the step of the current size; any other value
  // is a new size (and the natural width). A set width moves by half the
  // step.
  void StepSize(int nMode);

  BOOL IsItalic() const { return lf.lfItalic != 0; }
  BOOL IsBold() const { return lf.lfWeight >= 500; }
  BOOL IsSynthItalic() const { return IsItalic() && bSynthItalic; }
  BOOL IsSynthBold() const { return IsBold() && bSynthBold; }
  BOOL IsThaiGlyphFont() const { return (nStyleFlags & FONTSTYLE_GLYPHS) && lf.lfCharSet == 222; }
  // Style bits of the LOGFONT: 1 italic, 2 bold.
  int GetStyleBits() const { return (IsItalic() ? FONTSTYLE_ITALIC : 0) | (IsBold() ? FONTSTYLE_BOLD : 0); }
  // Adds the style bits of the LOGFONT to the style flags.
  void AddLogFontStyleBits() { nStyleFlags |= (DWORD)GetStyleBits(); }
  // Index of the effect in the effect table; 0 when it is not there.
  int GetEffectIndex() const;

  // The stored record (effect as its index, other fields copied).
  void ToArchiveRecord(BYTE* pRecord) const;
  // Takes a stored record: face and names, size through SetSize, effect,
  // lines and style flags; then the glyph flag is measured again. Synthesis
  // flags, colour and the reserved word keep their values.
  void FromArchiveRecord(const BYTE* pRecord);

  // The face of another format (lf but this width and size, names, style
  // and synthesis flags); effect, lines and colour stay.
  void AssignFace(const FONT_FORMAT& other);
  // lf and names from a face of the font enumeration; sizes stay.
  void AssignFromEnum(const ENUMLOGFONTA& elf);

  // Face resolution against the installed fonts (FontList.cpp).
  // Sets or clears FONTSTYLE_GLYPHS from GDI's language information.
  void UpdateGlyphFlag();
  // The best variant of the face for the style bits (1 italic, 2 bold).
  void SelectStyle(LPCSTR lpszFace, int nStyleBits, int nCharSet = -1);
  // Resolves the face GDI gives for the format; size and width stay.
  void Validate();
  // A face that can show the application's characters; TRUE when the
  // Unicode face was taken or the format needed no change.
  BOOL UseUnicodeFallback();
  // The same for a format just filled for the configured code page.
  BOOL SelectCodePageFont();
};

static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes");
static_assert(sizeof(FONT_FORMAT) == 192, "FONT_FORMAT is a 192-byte record");
static_assert(offsetof(FONT_FORMAT, nEffect) == 156, "fields 1-3 have the layout of ENUMLOGFONTA");

// The GDI character set of a Windows code page: -1 the application's code
// page, 0 the system ANSI code page (1 when it was not learnt).
int CharSetFromCodePage(int nCodePage);
// 0 outside multi-byte mode or for a single-byte character set; 1 for a
// multi-byte character set; 2 when it is also the application's.
int IsMultiByteCharSet(const FONT_FORMAT& ff);
