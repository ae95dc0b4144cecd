// The clip-art sets of the contents data (features 206-232): pictures of
// animals, buildings, signs and the like as simple two-colour shapes, 0 to
// KLT_CLIPART_SHAPES - 1 in every set.
#pragma once

#include "platform/kltdata/KltData.h"

const int KLT_CLIPART_SHAPES = 48;

// Non-zero for the features 206 to 232.
int KltClipartHasFeature(int nFeature);
// The shape fitted to the rectangle and turned by the angle about its
// centre; NULL when the set has no such shape or the rectangle is empty.
KLT_SHAPE_DESC* KltClipartGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle);
