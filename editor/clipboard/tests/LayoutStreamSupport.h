// Layout objects with every stored field fixed, and their "Wexly Layout40"
// stream built byte by byte from the documented layout (not by the code
// under test): the archive's class tags, the common object record, the
// rectangle's and the group's own fields.
#pragma once

#include <string>

#include "editor/objects/base/GrpObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "platform/framework/include/afxole.h"

// A rectangle object with fixed attributes (see the .cpp) and the name.
CRectObj* MakePlainRect(int l, int t, int r, int b, const char* pszName);
// The group "G1" of the rectangles "R1" (100, 200, 400, 500) and "R2"
// (500, 200, 600, 300).
CGrpObj* MakePlainGroup();

// The stream of one plain rectangle; of the plain group; the older bare
// list (no version, no caption) of one plain rectangle.
std::string LayoutStreamOfRect(int l, int t, int r, int b, const char* pszName);
std::string LayoutStreamOfGroup();
std::string BareListOfRect(int l, int t, int r, int b, const char* pszName);

// Caches the bytes as global memory of the format on the source (a new
// source when null) and answers the source.
COleDataSource* OfferBytes(COleDataSource* pSource, CLIPFORMAT cf, const std::string& bytes);
