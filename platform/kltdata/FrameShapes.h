// Frame shapes of the contents-data library: decorative frames as rings of
// polygons (an outer and an inner outline, or separate pieces), filled with
// the alternate rule so that the middle stays open.
#pragma once

#include "platform/kltdata/KltData.h"

// Number of frame shapes (numbered from 1).
int FrameShapeCount();
// Frame shape nIndex (1-based) placed in the rectangle and turned by nAngle
// degrees about its centre, as one record; NULL for an unknown index, an
// empty rectangle or no memory. Freed like every shape (one heap block).
KLT_SHAPE_DESC* GetFrameShape(int nIndex, const RECT& rc, int nAngle);
