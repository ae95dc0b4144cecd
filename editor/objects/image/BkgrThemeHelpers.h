// Names, flags and placement of the background themes of the theme library.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"

// A theme's layout as the sheet takes it over.
struct BKGR_THEME_LAYOUT {
  RECT rcInside;     // the theme's inside rectangle
  int nOrientation;  // flags & 0xF
  int nContinuous;   // flags & 0x1000
  int nSheetBound;   // flags & 0x2000
};

// The theme's display name (at most 259 characters), empty for a theme the
// library does not know; with bMetric the inch sizes in it become metric.
CString GetBkgrThemeName(int nTheme, BOOL bMetric);

// The theme's flag word; fills the last three fields of the record when one
// is given.
int GetBkgrThemeFlags(int nTheme, BKGR_THEME_LAYOUT* pLayout);

// Left and top of the theme's drawing rectangle, (0, 0) when it cannot be read.
CPoint GetBkgrThemeDrawOrigin(int nTheme);

// Where a label of the rectangle's size sits inside the theme's inside
// rectangle, by the theme's placement flags.
CPoint GetBkgrThemeInsideOffset(int nTheme, const RECT& rcLabel);
