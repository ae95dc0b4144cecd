// Small helpers shared by the table's source files.
#pragma once

#include <algorithm>

#include "platform/framework/include/framework.h"

namespace table_detail {

inline int NormalAngle(int nAngle) { return (nAngle % 360 + 360) % 360; }

// Column and row counts are 1..100.
inline int ClampCount(int n) { return std::max(1, std::min(n, 100)); }

inline RECT NormalizedRect(RECT rc) {
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  return rc;
}

// A length in layout units converted to device units through the DC.
inline int LengthToDevice(CDC* pDC, int n) {
  POINT pts[2] = {{0, 0}, {n, n}};
  pDC->LPtoDP(pts, 2);
  return abs(pts[1].x - pts[0].x);
}

inline RECT LayoutToDevice(CDC* pDC, const RECT& rc) {
  POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  pDC->LPtoDP(pts, 2);
  return NormalizedRect(RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y});
}

}  // namespace table_detail
