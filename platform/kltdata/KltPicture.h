// The make-picture families of the contents data (features 201-203): parts
// that the make-picture object puts together, each a set of polygons built
// from a few parameters of the shape number.
#pragma once

#include "platform/kltdata/KltData.h"

#include <vector>

// Shapes are designed in a cell of 55 x 55 units (y down) and placed into
// the caller's rectangle.
struct KLT_DESIGN_POINT {
  double x, y;
};
typedef std::vector<KLT_DESIGN_POINT> KltPoly;
// One polygon record: its polygons and its colour word (red in the low
// byte).
struct KltRecord {
  std::vector<KltPoly> polys;
  DWORD dwColor;
};

// An ellipse of n points, clockwise on the screen, or the other way round
// for a hole.
KltPoly KltEllipse(double cx, double cy, double rx, double ry, int n, bool bHole);
// A closed outline r(a) = 1 + amp * cos(k a) scaled to the radii.
KltPoly KltLobed(double cx, double cy, double rx, double ry, int k, double amp, int n);
// A star of n points, its inner radius a share of the outer.
KltPoly KltStar(double cx, double cy, double rx, double ry, int n, double inner, double turn);
// A cell point placed in the rectangle and turned by the angle about its
// centre.
POINT KltPlacePoint(const KLT_DESIGN_POINT& pt, const RECT& rc, int nAngle);
// The records placed into the rectangle as one shape block (HeapFree on
// the process heap); NULL for no records or an empty rectangle.
KLT_SHAPE_DESC* KltPlaceRecords(const std::vector<KltRecord>& records, const RECT& rc, int nAngle);

// Non-zero for the features 201, 202 and 203.
int KltPictureHasFeature(int nFeature);
// The shape fitted to the rectangle and turned by the angle about its
// centre; NULL when the family has no such shape or the rectangle is empty.
// The block is freed with HeapFree on the process heap, like every shape.
KLT_SHAPE_DESC* KltPictureGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle);
// The number of polygons of a shape (0 when there is no such shape).
int KltPicturePolygonCount(int nFeature, int nIndex);
