// The make-picture families of the contents data (features 201-203): parts
// that the make-picture object puts together, each a set of polygons built
// from a few parameters of the shape number.
#pragma once

#include "platform/kltdata/KltData.h"

// Non-zero for the features 201, 202 and 203.
int KltPictureHasFeature(int nFeature);
// The shape fitted to the rectangle and turned by the angle about its
// centre; NULL when the family has no such shape or the rectangle is empty.
// The block is freed with HeapFree on the process heap, like every shape.
KLT_SHAPE_DESC* KltPictureGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle);
// The number of polygons of a shape (0 when there is no such shape).
int KltPicturePolygonCount(int nFeature, int nIndex);
