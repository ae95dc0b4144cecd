#include "editor/text/ProhibitChars.h"

CArray<WCHAR, WCHAR> g_TopProhibitChars;
CArray<WCHAR, WCHAR> g_EndProhibitChars;
