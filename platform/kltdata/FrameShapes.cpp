#include "platform/kltdata/FrameShapes.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace {

// Designs live in a square of 0..1000; nine families of five thicknesses.
const int kDesign = 1000;
const int kFamilies = 9;
const int kVariants = 5;

typedef std::vector<POINT> Outline;

void AddRect(std::vector<Outline>& out, int l, int t, int r, int b) {
  out.push_back(Outline{{l, t}, {r, t}, {r, b}, {l, b}});
}

// An octagon: the rectangle with its corners cut by c.
Outline Octagon(int l, int t, int r, int b, int c) {
  return Outline{{l + c, t}, {r - c, t}, {r, t + c}, {r, b - c}, {r - c, b}, {l + c, b}, {l, b - c}, {l, t + c}};
}

// A rectangle with quarter-circle corners of radius rad (six steps each).
Outline Rounded(int l, int t, int r, int b, int rad) {
  Outline o;
  const double kPi = 3.14159265358979323846;
  const struct {
    int cx, cy;
    double a0;
  } corners[] = {{r - rad, t + rad, -90}, {r - rad, b - rad, 0}, {l + rad, b - rad, 90}, {l + rad, t + rad, 180}};
  for (const auto& c : corners)
    for (int i = 0; i <= 6; ++i) {
      const double a = (c.a0 + i * 15.0) * kPi / 180.0;
      o.push_back(POINT{(LONG)floor(c.cx + rad * cos(a) + 0.5), (LONG)floor(c.cy + rad * sin(a) + 0.5)});
    }
  return o;
}

// The outline of the square 0..kDesign whose sides carry n teeth of depth
// dep: bumps (bZig FALSE: square teeth) or points (bZig TRUE).
Outline Toothed(int n, int dep, bool bZig) {
  Outline o;
  const int step = kDesign / n;
  // Along each side from its start corner, clockwise: top, right, bottom, left.
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < n; ++i) {
      const int a = i * step, m = a + step / 2, e = a + step;
      std::vector<POINT> local;  // (along, depth) with depth 0 the outer side
      if (bZig) {
        local = {{a, dep}, {m, 0}};
      } else {
        local = {{a, dep}, {a + step / 4, dep}, {a + step / 4, 0}, {e - step / 4, 0}, {e - step / 4, dep}};
      }
      for (const POINT& p : local) {
        POINT q;
        switch (side) {
          case 0:
            q = {p.x, p.y};
            break;
          case 1:
            q = {kDesign - p.y, p.x};
            break;
          case 2:
            q = {kDesign - p.x, kDesign - p.y};
            break;
          default:
            q = {p.y, kDesign - p.x};
            break;
        }
        o.push_back(q);
      }
    }
  }
  return o;
}

// The outlines of frame i (0-based).
std::vector<Outline> MakeFrame(int i) {
  const int f = i / kVariants, v = i % kVariants;
  const int t = 40 + 25 * v;  // ring thickness
  const int D = kDesign;
  std::vector<Outline> out;
  switch (f) {
    case 0:  // plain ring
      AddRect(out, 0, 0, D, D);
      AddRect(out, t, t, D - t, D - t);
      break;
    case 1:  // cut corners
      out.push_back(Octagon(0, 0, D, D, 150));
      out.push_back(Octagon(t, t, D - t, D - t, 150 - t / 2));
      break;
    case 2:  // rounded corners
      out.push_back(Rounded(0, 0, D, D, 200));
      out.push_back(Rounded(t, t, D - t, D - t, 200 - t));
      break;
    case 3: {  // two rings
      const int a = t * 6 / 10, b = t * 16 / 10, c = t * 22 / 10;
      AddRect(out, 0, 0, D, D);
      AddRect(out, a, a, D - a, D - a);
      AddRect(out, b, b, D - b, D - b);
      AddRect(out, c, c, D - c, D - c);
      break;
    }
    case 4: {  // square notches in the corners
      const int n = 120, g = n + t;
      out.push_back(Outline{{n, 0},
                            {D - n, 0},
                            {D - n, n},
                            {D, n},
                            {D, D - n},
                            {D - n, D - n},
                            {D - n, D},
                            {n, D},
                            {n, D - n},
                            {0, D - n},
                            {0, n},
                            {n, n}});
      AddRect(out, g, g, D - g, D - g);
      break;
    }
    case 5: {  // square teeth
      const int dep = 40;
      out.push_back(Toothed(10, dep, false));
      AddRect(out, dep + t, dep + t, D - dep - t, D - dep - t);
      break;
    }
    case 6: {  // zigzag
      const int dep = 50;
      out.push_back(Toothed(12, dep, true));
      AddRect(out, dep + t, dep + t, D - dep - t, D - dep - t);
      break;
    }
    case 7: {  // corner blocks
      const int s = 50, blk = 100 + t;
      out.push_back(Outline{{0, 0}, {blk, 0},     {blk, s},         {D - blk, s},     {D - blk, 0},
                            {D, 0}, {D, blk},     {D - s, blk},     {D - s, D - blk}, {D, D - blk},
                            {D, D}, {D - blk, D}, {D - blk, D - s}, {blk, D - s},     {blk, D},
                            {0, D}, {0, D - blk}, {s, D - blk},     {s, blk},         {0, blk}});
      AddRect(out, s + t, s + t, D - s - t, D - s - t);
      break;
    }
    default: {  // dashes with square corners
      const int n = 7, gap = 30;
      AddRect(out, 0, 0, t, t);
      AddRect(out, D - t, 0, D, t);
      AddRect(out, 0, D - t, t, D);
      AddRect(out, D - t, D - t, D, D);
      const int len = (D - 2 * t - (n + 1) * gap) / n;
      for (int k = 0; k < n; ++k) {
        const int a = t + gap + k * (len + gap), b = a + len;
        AddRect(out, a, 0, b, t);
        AddRect(out, a, D - t, b, D);
        AddRect(out, 0, a, t, b);
        AddRect(out, D - t, a, D, b);
      }
      break;
    }
  }
  return out;
}

// Places a design point in the rectangle, turned about its centre; for an
// odd number of quarter turns the design is fitted with its sides
// exchanged so that the turned frame fills the rectangle.
POINT Place(const POINT& p, const RECT& rc, int nAngle) {
  const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  double w = rc.right - rc.left, h = rc.bottom - rc.top;
  const int nTurn = ((nAngle % 360) + 360) % 360;
  if (nTurn == 90 || nTurn == 270) {
    const double tmp = w;
    w = h;
    h = tmp;
  }
  double c = cos(nTurn * 3.14159265358979323846 / 180.0), s = sin(nTurn * 3.14159265358979323846 / 180.0);
  if (nTurn % 90 == 0) {
    c = nTurn == 0 ? 1 : (nTurn == 180 ? -1 : 0);
    s = nTurn == 90 ? 1 : (nTurn == 270 ? -1 : 0);
  }
  const double dx = (double)p.x * w / kDesign - w / 2, dy = (double)p.y * h / kDesign - h / 2;
  return POINT{(LONG)floor(cx + dx * c - dy * s + 0.5), (LONG)floor(cy + dx * s + dy * c + 0.5)};
}

}  // namespace

int FrameShapeCount() { return kFamilies * kVariants; }

KLT_SHAPE_DESC* GetFrameShape(int nIndex, const RECT& rc, int nAngle) {
  if (nIndex < 1 || nIndex > FrameShapeCount() || rc.right <= rc.left || rc.bottom <= rc.top) return NULL;
  const std::vector<Outline> outlines = MakeFrame(nIndex - 1);
  size_t nPoints = 0;
  for (const Outline& o : outlines) nPoints += o.size();
  const size_t nPolys = outlines.size();
  // One block: descriptor, record list, record, counts (padded to whole
  // POINTs so the points stay aligned) and points.
  const size_t cbCounts = ((nPolys * sizeof(INT32) + sizeof(POINT) - 1) / sizeof(POINT)) * sizeof(POINT);
  const size_t cb = sizeof(KLT_SHAPE_DESC) + sizeof(KLT_POLYGON_DESC*) + sizeof(KLT_POLYGON_DESC) + cbCounts +
                    sizeof(POINT) * nPoints;
  BYTE* p = (BYTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
  if (p == NULL) return NULL;
  KLT_SHAPE_DESC* pShape = (KLT_SHAPE_DESC*)p;
  KLT_POLYGON_DESC** ppList = (KLT_POLYGON_DESC**)(pShape + 1);
  KLT_POLYGON_DESC* pRecord = (KLT_POLYGON_DESC*)(ppList + 1);
  INT32* pCounts = (INT32*)(pRecord + 1);
  POINT* pPoints = (POINT*)((BYTE*)pCounts + cbCounts);
  pShape->nCount = 1;
  pShape->ppRecords = ppList;
  ppList[0] = pRecord;
  pRecord->nPolygons = (INT32)nPolys;
  pRecord->pCounts = pCounts;
  pRecord->pPoints = pPoints;
  pRecord->dwColor = 0;
  size_t k = 0;
  for (size_t i = 0; i < nPolys; ++i) {
    pCounts[i] = (INT32)outlines[i].size();
    for (const POINT& pt : outlines[i]) pPoints[k++] = Place(pt, rc, nAngle);
  }
  return pShape;
}
