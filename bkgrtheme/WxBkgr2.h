// WxBkgr2: the background theme library. Lists background themes per sheet
// family and supplies each theme's name, flags, rectangles and tinted picture.
// All functions are cdecl, exported by their plain names and take plain
// 32-bit integers; the library keeps no state and needs no initialisation.
#pragma once

#include <windows.h>

#ifdef WXBKGR2_BUILD
#define WXBKGR2_API
#else
#define WXBKGR2_API __declspec(dllimport)
#endif

// Theme tables. Table 0 is served from table 2 on systems whose ANSI code page is 932.
enum {
  BKGR_TABLE_GENERAL = 0,
  BKGR_TABLE_DIECUT = 1,
  BKGR_TABLE_GENERAL_JAPAN = 2,
  BKGR_TABLE_DIECUT_SHORT = 3,
  BKGR_TABLE_DIECUT_MINI = 4,
  BKGR_TABLE_COUNT = 5
};

// Bits of a theme's flag word (BkgrTheme_GetThemeFlag).
enum {
  BKGR_FLAG_ORIENTATION = 0x000F,  // 0, 1: set the sheet's orientation; 2: keep; 3: by shape
  BKGR_FLAG_HCENTER = 0x0010,      // label centred horizontally in the inside rectangle
  BKGR_FLAG_RIGHT = 0x0020,        // label at the right (when not centred)
  BKGR_FLAG_VCENTER = 0x0100,      // label centred vertically
  BKGR_FLAG_BOTTOM = 0x0200,       // label at the bottom (when not centred)
  BKGR_FLAG_CONTINUOUS = 0x1000,   // tied to a continuous medium
  BKGR_FLAG_SHEET = 0x2000         // the standard picture of the sheet id it is paired with
};

extern "C" {

// Number of themes in the table; 0 for a table number outside 0..4.
WXBKGR2_API int __cdecl BkgrTheme_GetCount(int table);
// Theme id at the 0-based position; 0 when the position is out of range.
WXBKGR2_API int __cdecl BkgrTheme_GetThemeID(int table, int index);
// 0-based position of the theme in the table; -1 when it is not there.
WXBKGR2_API int __cdecl BkgrTheme_GetThemeIndex(int table, int theme);
// Theme of the first row carrying the sheet id; 0 when there is none.
WXBKGR2_API int __cdecl BkgrTheme_GetSheetThemeID(int table, int sheet);
// Sheet id of the first row carrying the theme; 0 when there is none.
WXBKGR2_API int __cdecl BkgrTheme_GetThemeSheetID(int table, int theme);
// The theme's name, at most size - 1 bytes and a terminating zero. FALSE, and
// the buffer untouched, when the theme has no name or the buffer holds nothing.
WXBKGR2_API BOOL __cdecl BkgrTheme_GetText(int theme, LPSTR buffer, int size);
// The theme's flag word (BKGR_FLAG_...); 0 for an unknown theme.
WXBKGR2_API int __cdecl BkgrTheme_GetThemeFlag(int theme);
// Drawing and inside rectangle (left, top, right, bottom in 1/720 inch, origin at
// the inside rectangle's top-left corner). FALSE, rect untouched, when absent.
WXBKGR2_API BOOL __cdecl BkgrTheme_GetDrawRect(int theme, int* rect);
WXBKGR2_API BOOL __cdecl BkgrTheme_GetInsideRect(int theme, int* rect);
// A new bitmap of the theme's picture with its label parts in the colour; the
// caller owns it and gives it back with BkgrTheme_DeleteBitmap. NULL when the
// theme has no picture.
WXBKGR2_API HBITMAP __cdecl BkgrTheme_GetBitmap(int theme, COLORREF colour);
WXBKGR2_API BOOL __cdecl BkgrTheme_DeleteBitmap(HBITMAP bitmap);

}  // extern "C"
