// Characters that may not start a line and characters that may not end a
// line. Empty at start-up; the text settings fill them from "Top
// Prohibition" and "End Prohibition" under "Objects\Text", and line breaking
// reads them.
#pragma once

#include "platform/framework/include/framework.h"

extern CArray<WCHAR, WCHAR> g_TopProhibitChars;
extern CArray<WCHAR, WCHAR> g_EndProhibitChars;

// The sets as text in the application's code page: kind 1 the characters
// that may not begin a line, kind 0 those that may not end one.
CString GetProhibitedChars(int nKind);
// Replaces the set in memory (the text settings write it to the profile
// when the editor ends).
void SetProhibitedChars(int nKind, LPCSTR pszChars);
