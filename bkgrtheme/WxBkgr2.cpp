// The exported functions of WxBkgr2. Every resource is looked up in this
// library, never in the calling program, and no call leaves state behind.
#include "bkgrtheme/WxBkgr2.h"

#include <string>

#include "bkgrtheme/BkgrBitmap.h"
#include "bkgrtheme/BkgrLayout.h"
#include "bkgrtheme/BkgrThemeData.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HMODULE ThisModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

// Field `field` of the theme's layout string; false when the string or field is missing.
bool GetLayoutField(int theme, int field, std::string& out) {
  std::string layout;
  if (!bkgr::LoadAnsiString(ThisModule(), static_cast<int>(bkgr::LayoutStringId(theme)), layout)) {
    return false;
  }
  return bkgr::GetField(layout, field, out);
}

BOOL GetLayoutRect(int theme, int field, int* rect) {
  if (!rect) return FALSE;
  // Theme ids are positive; keeps theme + 1000 from wrapping into a valid id.
  if (theme <= 0) return FALSE;
  std::string text;
  if (!GetLayoutField(theme, field, text)) return FALSE;
  bkgr::ParseRect(text, rect);
  return TRUE;
}

}  // namespace

extern "C" {

int __cdecl BkgrTheme_GetCount(int table) { return bkgr::GetThemeTable(table).count; }

int __cdecl BkgrTheme_GetThemeID(int table, int index) {
  bkgr::ThemeTable t = bkgr::GetThemeTable(table);
  if (index < 0 || index >= t.count) return 0;
  return t.rows[index].nThemeID;
}

int __cdecl BkgrTheme_GetThemeIndex(int table, int theme) {
  return bkgr::FindThemeIndex(bkgr::GetThemeTable(table), theme);
}

int __cdecl BkgrTheme_GetSheetThemeID(int table, int sheet) {
  const BKGR_THEME_ENTRY* row = bkgr::FindFirstBySheet(bkgr::GetThemeTable(table), sheet);
  return row ? row->nThemeID : 0;
}

int __cdecl BkgrTheme_GetThemeSheetID(int table, int theme) {
  const BKGR_THEME_ENTRY* row = bkgr::FindFirstByTheme(bkgr::GetThemeTable(table), theme);
  return row ? row->nSheetID : 0;
}

BOOL __cdecl BkgrTheme_GetText(int theme, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return FALSE;
  std::string text, name;
  if (!bkgr::LoadAnsiString(ThisModule(), bkgr::NameIdOf(theme), text)) return FALSE;
  bkgr::GetField(text, 0, name);  // the name is the text before the first "|"
  bkgr::CopyTruncated(name, buffer, size);
  return TRUE;
}

int __cdecl BkgrTheme_GetThemeFlag(int theme) {
  if (theme <= 0) return 0;
  std::string field;
  if (!GetLayoutField(theme, 0, field)) return 0;
  return bkgr::ParseFlags(field);
}

BOOL __cdecl BkgrTheme_GetDrawRect(int theme, int* rect) { return GetLayoutRect(theme, 1, rect); }

BOOL __cdecl BkgrTheme_GetInsideRect(int theme, int* rect) { return GetLayoutRect(theme, 2, rect); }

HBITMAP __cdecl BkgrTheme_GetBitmap(int theme, COLORREF colour) {
  return bkgr::BuildThemeBitmap(ThisModule(), bkgr::PictureIdOf(theme), colour);
}

BOOL __cdecl BkgrTheme_DeleteBitmap(HBITMAP bitmap) { return DeleteObject(bitmap); }

}  // extern "C"
