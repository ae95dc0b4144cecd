// Bitmaps of the resource library with some colour-table entries replaced,
// such as tool images drawn in the system's button colours.
#pragma once

#include "platform/framework/include/framework.h"

HBITMAP LoadMappedBitmap(UINT nID, const COLORREF* pFrom, const COLORREF* pTo, int nCount);
HBITMAP LoadSysColorBitmap(UINT nID);
