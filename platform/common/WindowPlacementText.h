// A window placement as both programs keep it in their settings: the text
// "flags,show,minX,minY,maxX,maxY,left,top,right,bottom".
#pragma once

#include "platform/framework/include/framework.h"

CString FormatWindowPlacementText(const WINDOWPLACEMENT& wp);
// Exactly the ten numbers; FALSE (wp untouched) for anything else.
BOOL ParseWindowPlacementText(LPCTSTR lpszText, WINDOWPLACEMENT& wp);
