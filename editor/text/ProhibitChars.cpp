/*
 * Converts the two line-breaking character sets to and from text; a kind other than 1 means the
 * end set, NULL empty text.
 */
#include "editor/text/ProhibitChars.h"

#include "editor/text/TextPanel.h"

CArray<WCHAR, WCHAR> g_TopProhibitChars;
CArray<WCHAR, WCHAR> g_EndProhibitChars;

CString GetProhibitedChars(int nKind) {
  return ProhibitCharsToText(nKind == 1 ? g_TopProhibitChars : g_EndProhibitChars);
}

void SetProhibitedChars(int nKind, LPCSTR pszChars) {
  ProhibitCharsFromText(nKind == 1 ? g_TopProhibitChars : g_EndProhibitChars, pszChars != NULL ? pszChars : "");
}
