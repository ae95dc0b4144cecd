#include "platform/kltdata/KltData.h"

#include "platform/kltdata/ClipartShapes.h"
#include "platform/kltdata/FrameShapes.h"
#include "platform/kltdata/KltPicture.h"

#include <math.h>
#include <string.h>

namespace {

// Crop shapes 1-6 of pictures: simple geometric outlines in a design square
// of 0..1000, each one polygon.
struct DESIGN {
  int nPoints;
  POINT points[12];
  DWORD dwColor;  // red in the low byte
};

const DESIGN kCropShapes[] = {
    // 1 diamond
    {4, {{500, 0}, {1000, 500}, {500, 1000}, {0, 500}}, 0},
    // 2 triangle
    {3, {{500, 0}, {1000, 1000}, {0, 1000}}, 0},
    // 3 five-pointed star
    {10,
     {{500, 0},
      {618, 363},
      {1000, 363},
      {691, 588},
      {809, 951},
      {500, 727},
      {191, 951},
      {309, 588},
      {0, 363},
      {382, 363}},
     0},
    // 4 hexagon, a colour just below the light half (sum 383)
    {6, {{250, 0}, {750, 0}, {1000, 500}, {750, 1000}, {250, 1000}, {0, 500}}, 0x80807F},
    // 5 octagon
    // (a light colour: sum 384)
    {8, {{293, 0}, {707, 0}, {1000, 293}, {1000, 707}, {707, 1000}, {293, 1000}, {0, 707}, {0, 293}}, 0x808080},
    // 6 cross
    {12,
     {{333, 0},
      {667, 0},
      {667, 333},
      {1000, 333},
      {1000, 667},
      {667, 667},
      {667, 1000},
      {333, 1000},
      {333, 667},
      {0, 667},
      {0, 333},
      {333, 333}},
     0},
};
const int kCropShapeCount = sizeof(kCropShapes) / sizeof(kCropShapes[0]);
const int kDesignSize = 1000;

const DESIGN* FindDesign(int nFeature, int nIndex) {
  if (nFeature == KLT_FEATURE_CROPSHAPES && nIndex >= 1 && nIndex <= kCropShapeCount) return &kCropShapes[nIndex - 1];
  return NULL;
}

// The design placed in the rectangle and turned about its centre. For an
// odd number of quarter turns the design is first fitted to the rectangle
// with its sides exchanged, so that the turned shape fills the rectangle.
void PlacePoints(const DESIGN& d, const RECT& rc, int nAngle, POINT* pOut) {
  double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  double w = rc.right - rc.left, h = rc.bottom - rc.top;
  int nTurn = ((nAngle % 360) + 360) % 360;
  if (nTurn == 90 || nTurn == 270) {
    double t = w;
    w = h;
    h = t;
  }
  double a = nTurn * 3.14159265358979323846 / 180.0;
  double c = cos(a), s = sin(a);
  if (nTurn % 90 == 0) {
    // Exact values for quarter turns.
    c = nTurn == 0 ? 1 : (nTurn == 180 ? -1 : 0);
    s = nTurn == 90 ? 1 : (nTurn == 270 ? -1 : 0);
  }
  for (int i = 0; i < d.nPoints; ++i) {
    double dx = (double)d.points[i].x * w / kDesignSize - w / 2;
    double dy = (double)d.points[i].y * h / kDesignSize - h / 2;
    pOut[i].x = (LONG)floor(cx + dx * c - dy * s + 0.5);
    pOut[i].y = (LONG)floor(cy + dx * s + dy * c + 0.5);
  }
}

}  // namespace

KLTDATA_API int __cdecl KltHasFeature(int nFeature) {
  if (KltPictureHasFeature(nFeature) || KltClipartHasFeature(nFeature)) return 1;
  return (nFeature == KLT_FEATURE_CROPSHAPES || nFeature == KLT_FEATURE_FRAMES) ? 1 : 0;
}

KLTDATA_API KLT_SHAPE_DESC* __cdecl KltGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle) {
  if (nFeature == KLT_FEATURE_FRAMES) return pRect != NULL ? GetFrameShape(nIndex, *pRect, nAngle) : NULL;
  if (KltPictureHasFeature(nFeature)) return KltPictureGetShape(nFeature, nIndex, pRect, nAngle);
  if (KltClipartHasFeature(nFeature)) return KltClipartGetShape(nFeature, nIndex, pRect, nAngle);
  const DESIGN* d = FindDesign(nFeature, nIndex);
  if (d == NULL || pRect == NULL || pRect->right <= pRect->left || pRect->bottom <= pRect->top) return NULL;
  // One block: the descriptor, its record list, one record, the count and
  // the points.
  size_t cb = sizeof(KLT_SHAPE_DESC) + sizeof(KLT_POLYGON_DESC*) + sizeof(KLT_POLYGON_DESC) + sizeof(POINT) +
              sizeof(POINT) * d->nPoints;
  BYTE* p = (BYTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
  if (p == NULL) return NULL;
  KLT_SHAPE_DESC* pShape = (KLT_SHAPE_DESC*)p;
  KLT_POLYGON_DESC** ppList = (KLT_POLYGON_DESC**)(pShape + 1);
  KLT_POLYGON_DESC* pRecord = (KLT_POLYGON_DESC*)(ppList + 1);
  // The count takes a POINT-sized slot so that the points stay aligned.
  INT32* pCount = (INT32*)(pRecord + 1);
  POINT* pPoints = (POINT*)((BYTE*)pCount + sizeof(POINT));
  pShape->nCount = 1;
  pShape->ppRecords = ppList;
  ppList[0] = pRecord;
  pRecord->nPolygons = 1;
  pRecord->pCounts = pCount;
  pRecord->pPoints = pPoints;
  pRecord->dwColor = d->dwColor;
  *pCount = d->nPoints;
  PlacePoints(*d, *pRect, nAngle, pPoints);
  return pShape;
}

KLTDATA_API void __cdecl KltFreeShape(KLT_SHAPE_DESC* pShape) {
  if (pShape != NULL) HeapFree(GetProcessHeap(), 0, pShape);
}

KLTDATA_API int __cdecl KltShapeFlags(int nFeature, int nIndex) {
  // The crop shapes are single outlines, and the clip-art pictures' light
  // details need no outline: no rule for multi-part shapes.
  (void)nFeature;
  (void)nIndex;
  return 0;
}
