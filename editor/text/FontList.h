// The process-wide catalogue of installed TrueType font families, the
// program's multi-byte mode and the listing of one family's style variants.
// The catalogue is made by the first font panel and deleted with the last;
// only TrueType families are offered, never vertical ("@") variants nor the
// program's private "WX Frame" and "DV Face" faces.
#pragma once

#include "platform/framework/include/framework.h"
#include "editor/text/FontFormat.h"

typedef CArray<FONT_FORMAT, const FONT_FORMAT&> CFontFormatArray;

// One entry per family in enumeration order; null while no panel exists.
extern CFontFormatArray* g_FontList;
// Character sets that count as multi-byte (string 14010).
extern CByteArray g_MultiByteCharSets;
// Separate single-byte and multi-byte default fonts.
extern BOOL g_bMultiByteMode;
// The most recently enumerated family of each kind.
extern FONT_FORMAT g_LastMultiByteFace;
extern FONT_FORMAT g_LastSingleByteFace;

int GetFontListCount();
// Entry n, or null.
const FONT_FORMAT* GetFontListEntry(int n);
// The first entry whose face name is the name (case-insensitive); -1 none.
int FindFontListEntry(LPCSTR lpszFace);

// Counted creation and release of the catalogue (font panels).
void AddFontListUser();
void ReleaseFontListUser();

// Parses string 14010 when the list is still empty and sets multi-byte mode
// from the application's code page.
void InitMultiByteMode();
// Forgets the list so that the next InitMultiByteMode parses it again.
void ResetMultiByteMode();
BOOL IsMultiByteCharSetByte(BYTE nCharSet);

// Rebuilds the catalogue; answers the number of multi-byte families (0
// switches multi-byte mode off).
int EnumInstalledFontFamilies();

// The style variants of a face, completed with synthesised italic, bold
// and bold italic, in the order regular, italic, bold, bold italic.
void FindFamilyStyles(LPCSTR lpszFace, CFontFormatArray& list, int nCharSet);
