// Characters that may not start a line and characters that may not end a
// line. Empty at start-up; the text settings fill them from "Top
// Prohibition" and "End Prohibition" under "Objects\Text", and line breaking
// reads them.
#pragma once

#include "platform/framework/include/framework.h"

extern CArray<WCHAR, WCHAR> g_TopProhibitChars;
extern CArray<WCHAR, WCHAR> g_EndProhibitChars;
