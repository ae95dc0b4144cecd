// Small renditions of a bitmap picture for the picture dialogs: the whole
// picture or a part of it stretched into a new 24-bit packed DIB, and such a
// DIB put on a device context.
#pragma once

#include <windows.h>

class CBitmapObj;

// A 24-bit DIB section of cx x cy pixels (top-down rows in *ppBits); null
// when it cannot be had.
HBITMAP CreateDibSection24(int cx, int cy, void** ppBits);

// The picture stretched into a new 24-bit packed DIB (from DibAlloc) of
// cx x cy pixels with the stretch mode. A DIB picture gives the part
// prcSource (picture pixels; null for the whole picture) of its effect
// picture when bUseEffect is set and it has one, else of its data; a
// metafile is played over the whole DIB on crGround. Null without a picture
// or when a graphics call fails.
BYTE* StretchPictureToDib(CBitmapObj& picture, const RECT* prcSource, int cx, int cy, int nStretchMode,
                          COLORREF crGround, BOOL bUseEffect);

// The part rcSource (pixels, y from the top) of a packed DIB stretched into
// a new 24-bit packed DIB of cx x cy; null on failure.
BYTE* StretchDibPart(const BYTE* pDib, const RECT& rcSource, int cx, int cy, int nStretchMode);

// Draws a whole packed DIB stretched into rcDest with the stretch mode;
// FALSE when nothing was drawn.
BOOL DrawPackedDib(HDC hdc, const RECT& rcDest, const BYTE* pDib, int nStretchMode);

// The size of a w x h source fitted into cx x cy keeping its proportions
// (at least 1 x 1 for a non-empty source).
SIZE FitSizeKeepingProportions(int w, int h, int cx, int cy);

// Draws the outline of the picture's crop shape in rc (device units) with
// the context's pen and brush: a rectangle, an ellipse or the first polygon
// of the library shape; FALSE when the shape cannot be had.
BOOL DrawCropShapeOutline(HDC hdc, const CBitmapObj& picture, const RECT& rc);
