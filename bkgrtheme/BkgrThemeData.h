// The constant theme tables and alias table of WxBkgr2.
#pragma once

#include <windows.h>

#pragma pack(push, 4)
// One row of a theme table.
struct BKGR_THEME_ENTRY {
  INT32 nThemeID;
  INT32 nSheetID;  // die-cut medium the theme belongs to; 0 for none
};
// Lets a theme show another theme's picture or name.
struct BKGR_THEME_ALIAS {
  INT32 nThemeID;
  INT32 nPictureID;
  INT32 nNameID;
};
#pragma pack(pop)
static_assert(sizeof(BKGR_THEME_ENTRY) == 8, "BKGR_THEME_ENTRY is two ints");
static_assert(sizeof(BKGR_THEME_ALIAS) == 12, "BKGR_THEME_ALIAS is three ints");

namespace bkgr {

// A table as rows and count; empty (no rows) for a table number outside 0..4.
struct ThemeTable {
  const BKGR_THEME_ENTRY* rows;
  int count;
};

// The table a caller means: table 0 is served from table 2 when the ANSI code
// page is 932.
ThemeTable GetThemeTable(int table);

// Position of the theme, searching from the last row; -1 when absent.
int FindThemeIndex(const ThemeTable& t, int theme);
// First row, from the first, whose sheet id / theme id matches; nullptr when none.
const BKGR_THEME_ENTRY* FindFirstBySheet(const ThemeTable& t, int sheet);
const BKGR_THEME_ENTRY* FindFirstByTheme(const ThemeTable& t, int theme);

// Picture id and name id of a theme after the alias table (its own id when
// it has no alias row).
int PictureIdOf(int theme);
int NameIdOf(int theme);

// String id of a theme's layout.
inline UINT LayoutStringId(int theme) { return static_cast<UINT>(theme) + 1000u; }

}  // namespace bkgr
