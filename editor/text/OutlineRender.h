// Glyph outlines as polygons: the native outline of GetGlyphOutline
// (GGO_NATIVE) walked into closed polygons of integer points, quadratic
// splines flattened by forward differencing. The effect renderers fill these
// polygons.
#pragma once

#include <windows.h>

#include <vector>

// Room of each of the renderers' point buffers.
const int WXOUTLINE_BUFFER_POINTS = 10000;
// A polygon is not started with less room than this.
const int WXOUTLINE_MIN_ROOM = 260;
// The most points one curve adds.
const int WXOUTLINE_MAX_CURVE_POINTS = 257;

// Walks the polygon headers of the outline (cbData bytes) into pPoints (room
// for nCapacity points); counts gets the points of each polygon. A header of
// length 0 ends the walk, headers of another type are skipped, a polygon
// that does not fit whole is left out and nothing is read or written past
// either buffer. Each polygon is closed with its start point and its first
// point again. Answers the number of polygons.
int OutlineToPolygons(const BYTE* pData, DWORD cbData, POINT* pPoints, int nCapacity, std::vector<int>& counts,
                      int nPixelUnit);

// Flattens the quadratic curve p0, c, p1 (coordinates with 6 fractional
// bits) into at most nRoom points after p0 (output (value + 3) / 64 each);
// nPixelUnit is the flattening tolerance in the same 1/64 units. Answers the
// points written (at most WXOUTLINE_MAX_CURVE_POINTS).
int FlattenQSpline(POINT p0, POINT c, POINT p1, POINT* pOut, int nRoom, int nPixelUnit);

class CDC;

// Synthetic italic: shears the points by 22.5 degrees (times the width
// ratio tmAveCharWidth / natural width, 1 without one) across the writing
// direction, scaled by nScale percent, and gives the glyph metrics the new
// extent along the shear.
void ShearPolygons(POINT* pPoints, int nPoints, GLYPHMETRICS& gm, int nAngle, int nScale, double dWidthRatio);

// Synthetic bold: every edge moved across by a / 3 (an amount of 0..2 counts
// as 3, -3..-1 as -3), first in y, then in x, into out (the polygons' new
// counts in counts). Nothing happens for 10,000 points or more, or when the
// result would not fit a buffer; answers whether the points were widened.
BOOL WidenPolygons(const POINT* pPoints, std::vector<int>& counts, std::vector<POINT>& out, GLYPHMETRICS& gm,
                   int nAmount);

// Fills the polygons at the offset (winding rule) in the colour, with a
// solid border of the given width in the same colour (none for 0).
void FillPolygons(CDC* pDC, int dx, int dy, const POINT* pPoints, const std::vector<int>& counts, int nBorder,
                  COLORREF cr);
