/*
 * Builds the make-picture shapes from formulas and hands them out as polygons fitted to a
 * rectangle. A feature and shape number are looked up in a table of groups, and the number's
 * offset within its group picks the variant: remainders and quotients of that offset set widths,
 * point counts and extras. The builders add polygons in cell units, solid pieces running clockwise
 * on the screen and holes the other way. Placement then scales, turns and rounds the points and
 * packs them with their counts into one heap block.
 */
#include "platform/kltdata/KltPicture.h"

#include <math.h>

#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
// Shapes are designed in the make-picture object's cell of 55 x 55 units,
// so that a part lands in its area of the cell when the cell is the
// rectangle.
const double kCell = 55.0;

enum ShapeKind { KIND_HEAD, KIND_BODY, KIND_TOP, KIND_STAR, KIND_FLOWER, KIND_RING };

// A run of consecutive shape numbers drawn by one builder: {201, 251, 36, ...} covers 251 to 286.
// Runs of one feature must not overlap, because the first match wins.
struct PICTURE_GROUP {
  int nFeature;
  int nFirst;  // first shape number
  int nCount;
  ShapeKind kind;
  double left, top, right, bottom;  // where the group's parts lie in the cell
};

// One group per part of the make-picture object: family 1 holds heads and
// bodies, family 2 upper and lower halves, family 3 whole pictures.
const PICTURE_GROUP kGroups[] = {
    {201, 251, 36, KIND_HEAD, 10, 1, 45, 29},   {201, 301, 60, KIND_HEAD, 8, 1, 47, 29},
    {201, 401, 20, KIND_HEAD, 6, 0, 49, 28},    {201, 101, 133, KIND_BODY, 14, 25, 42, 55},
    {201, 501, 32, KIND_HEAD, 20, 2, 54, 30},   {201, 551, 24, KIND_BODY, 10, 25, 28, 55},
    {202, 601, 52, KIND_TOP, 2, 0, 53, 35},     {202, 701, 78, KIND_BODY, 4, 24, 51, 55},
    {203, 801, 72, KIND_STAR, 2, 2, 53, 53},    {203, 901, 29, KIND_FLOWER, 2, 2, 53, 53},
    {203, 951, 20, KIND_RING, 2, 2, 53, 53},    {203, 1001, 31, KIND_STAR, 4, 4, 51, 51},
    {203, 1051, 23, KIND_FLOWER, 4, 4, 51, 51}, {203, 1101, 41, KIND_RING, 3, 3, 52, 52},
    {203, 1151, 35, KIND_STAR, 1, 1, 54, 54},   {203, 1201, 48, KIND_FLOWER, 1, 1, 54, 54},
    {203, 1301, 10, KIND_RING, 5, 5, 50, 50},
};

typedef KLT_DESIGN_POINT PT;
typedef KltPoly Poly;

const PICTURE_GROUP* FindGroup(int nFeature, int nIndex) {
  // The upper bound is exclusive: 286 of feature 201 is found, while 287, in the gap before 301,
  // gives NULL. The pointer leads into the constant table.
  for (const PICTURE_GROUP& g : kGroups)
    if (g.nFeature == nFeature && nIndex >= g.nFirst && nIndex < g.nFirst + g.nCount) return &g;
  return NULL;
}

Poly Quad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  return Poly{{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
}

// Remainders and quotients of v vary the parts. Example v = 17: full half-width (0.78 + 0.22), 4
// lobes of amplitude 0.03, pointed ears, eyes larger by 35 percent and a mouth with a half-width
// of 0.25 rx.
void BuildHead(int v, double l, double t, double r, double b, std::vector<Poly>& out) {
  double cx = (l + r) / 2, cy = (t + b) / 2;
  double rx = (r - l) / 2 * (0.78 + 0.11 * (v % 3)), ry = (b - t) / 2 * 0.86;
  out.push_back(KltLobed(cx, cy, rx, ry, 3 + v % 4, 0.03 * ((v / 4) % 3), 48));
  switch ((v / 12) % 3) {
    case 1:  // pointed ears
      out.push_back(
          Poly{{cx - rx * 0.9, cy - ry * 0.2}, {cx - rx * 0.85, cy - ry * 1.15}, {cx - rx * 0.3, cy - ry * 0.8}});
      out.push_back(
          Poly{{cx + rx * 0.3, cy - ry * 0.8}, {cx + rx * 0.85, cy - ry * 1.15}, {cx + rx * 0.9, cy - ry * 0.2}});
      break;
    case 2:  // round ears
      out.push_back(KltEllipse(cx - rx * 0.8, cy - ry * 0.75, rx * 0.3, ry * 0.3, 20, false));
      out.push_back(KltEllipse(cx + rx * 0.8, cy - ry * 0.75, rx * 0.3, ry * 0.3, 20, false));
      break;
  }
  double e = rx * 0.12 * (1 + 0.35 * (v % 2));
  // The eyes are holes: they run against the face outline, so they stay open under a winding fill
  // as well.
  out.push_back(KltEllipse(cx - rx * 0.36, cy - ry * 0.12, e, e, 16, true));
  out.push_back(KltEllipse(cx + rx * 0.36, cy - ry * 0.12, e, e, 16, true));
  if (v % 5 >= 2) out.push_back(KltEllipse(cx, cy + ry * 0.45, rx * (0.15 + 0.05 * (v % 5)), ry * 0.08, 16, true));
}

// top and bottom are half-widths. v % 4 sets the shoulders (0.4 to 0.7 of the area's width), v / 4
// the hem (0.6 to 0.99), and the arms change after every 16 numbers: none, down, up. Arms may
// reach beyond the area, which is no clip.
void BuildBody(int v, double l, double t, double r, double b, std::vector<Poly>& out) {
  double cx = (l + r) / 2, w = r - l;
  double top = w * (0.4 + 0.1 * (v % 4)) / 2, bottom = w * (0.6 + 0.13 * ((v / 4) % 4)) / 2;
  if (bottom > w / 2) bottom = w / 2;
  out.push_back(Quad(cx - top, t, cx + top, t, cx + bottom, b, cx - bottom, b));
  double arm = w * 0.08 + 0.5;
  switch ((v / 16) % 3) {
    case 1:  // arms down
      out.push_back(Quad(cx - top, t + 1, cx - top + arm, t + 1, cx - bottom - arm, b - (b - t) * 0.3,
                         cx - bottom - 2 * arm, b - (b - t) * 0.35));
      out.push_back(Quad(cx + top - arm, t + 1, cx + top, t + 1, cx + bottom + 2 * arm, b - (b - t) * 0.35,
                         cx + bottom + arm, b - (b - t) * 0.3));
      break;
    case 2:  // arms up
      out.push_back(Quad(cx - top, t + 3, cx - top - 2 * arm, t - (b - t) * 0.2, cx - top - arm, t - (b - t) * 0.25,
                         cx - top + arm, t + 2));
      out.push_back(Quad(cx + top - arm, t + 2, cx + top + arm, t - (b - t) * 0.25, cx + top + 2 * arm,
                         t - (b - t) * 0.2, cx + top, t + 3));
      break;
  }
  if (v % 2) {
    double d = (b - t) / 5, rad = w * 0.04 + 0.4;
    for (int i = 1; i <= 3; ++i) out.push_back(KltEllipse(cx, t + d * i, rad, rad, 12, true));
  }
}

void BuildTop(int v, double l, double t, double r, double b, std::vector<Poly>& out) {
  double cx = (l + r) / 2, w = r - l, h = b - t;
  double rx = w / 2 * (0.5 + 0.06 * (v % 5)), ry = h * (0.55 + 0.08 * ((v / 5) % 4));
  // A dome standing on the bottom edge of the area and a brim.
  Poly dome;
  // The loop includes both ends, giving 25 points from the left end over the top to the right one.
  // The sine is zero or negative here, which is upward with y down.
  for (int i = 0; i <= 24; ++i) {
    double a = kPi + kPi * i / 24;
    dome.push_back({cx + rx * cos(a), b - h * 0.15 + ry * sin(a)});
  }
  out.push_back(dome);
  double brim = w / 2 * (0.6 + 0.1 * ((v / 20) % 4));
  out.push_back(Quad(cx - brim, b - h * 0.2, cx + brim, b - h * 0.2, cx + brim, b, cx - brim, b));
  if (v % 3 == 1) out.push_back(KltStar(cx, b - h * 0.15 - ry, w * 0.07, w * 0.07, 5, 0.45, 0));
}

void BuildStar(int v, double l, double t, double r, double b, std::vector<Poly>& out) {
  double cx = (l + r) / 2, cy = (t + b) / 2;
  // Example v = 13: 3 + 5 = 8 points, inner radius 0.3 + 0.1 = 0.4 and, v being odd, a turn of
  // 22.5 degrees.
  out.push_back(KltStar(cx, cy, (r - l) / 2, (b - t) / 2, 3 + v % 8, 0.3 + 0.1 * ((v / 8) % 5), (v % 2) * kPi / 8));
}

void BuildFlower(int v, double l, double t, double r, double b, std::vector<Poly>& out) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  int k = 4 + v % 6;
  Poly p;
  for (int i = 0; i < 72; ++i) {
    double a = 2 * kPi * i / 72;
    // The absolute value gives k equal petals between 0.65 and 1 of the radius. Without it an odd
    // k would not meet itself after a full turn, as cos(k a / 2) has changed sign there.
    double rr = 0.65 + 0.35 * fabs(cos(k * a / 2));
    p.push_back({cx + rx * rr * cos(a), cy + ry * rr * sin(a)});
  }
  out.push_back(p);
  double c = 0.1 + 0.05 * ((v / 6) % 4);
  out.push_back(KltEllipse(cx, cy, rx * c, ry * c, 20, true));
}

void BuildRing(int v, double l, double t, double r, double b, std::vector<Poly>& out) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // So few points turn the ellipse into a polygon: v = 10 gives a hexagon with a four-cornered
  // hole. Even a triangle leaves half the radius free inside, so the hole at 0.4 stays within the
  // outline.
  int n = 3 + v % 7, m = 3 + (v / 7) % 5;
  out.push_back(KltEllipse(cx, cy, rx, ry, n, false));
  out.push_back(KltEllipse(cx, cy, rx * 0.4, ry * 0.4, m, true));
}

// nIndex must lie in g, as FindGroup ensures; a lower number would make v negative and upset the
// remainders. The result is still in cell units.
std::vector<Poly> BuildShape(const PICTURE_GROUP& g, int nIndex) {
  std::vector<Poly> polys;
  int v = nIndex - g.nFirst;
  switch (g.kind) {
    case KIND_HEAD:
      BuildHead(v, g.left, g.top, g.right, g.bottom, polys);
      break;
    case KIND_BODY:
      BuildBody(v, g.left, g.top, g.right, g.bottom, polys);
      break;
    case KIND_TOP:
      BuildTop(v, g.left, g.top, g.right, g.bottom, polys);
      break;
    case KIND_STAR:
      BuildStar(v, g.left, g.top, g.right, g.bottom, polys);
      break;
    case KIND_FLOWER:
      BuildFlower(v, g.left, g.top, g.right, g.bottom, polys);
      break;
    case KIND_RING:
      BuildRing(v, g.left, g.top, g.right, g.bottom, polys);
      break;
  }
  return polys;
}

}  // namespace

// An ellipse of n points, clockwise on the screen (y down), or the other
// way round for a hole.
KltPoly KltEllipse(double cx, double cy, double rx, double ry, int n, bool bHole) {
  KltPoly p;
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * (bHole ? n - i : i) / n;
    p.push_back({cx + rx * cos(a), cy + ry * sin(a)});
  }
  return p;
}

// A closed outline r(a) = 1 + amp * cos(k a) scaled to the radii.
KltPoly KltLobed(double cx, double cy, double rx, double ry, int k, double amp, int n) {
  KltPoly p;
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    double r = 1 + amp * cos(k * a);
    p.push_back({cx + rx * r * cos(a), cy + ry * r * sin(a)});
  }
  return p;
}

// A star of n points, its inner radius a share of the outer.
KltPoly KltStar(double cx, double cy, double rx, double ry, int n, double inner, double turn) {
  KltPoly p;
  for (int i = 0; i < 2 * n; ++i) {
    // Taking off a quarter turn puts the first tip straight up when turn is 0. Tips fall on even
    // i, notches halfway between on odd i; n = 5 has tips every 72 degrees.
    double a = turn + kPi * i / n - kPi / 2;
    double r = (i % 2) ? inner : 1.0;
    p.push_back({cx + rx * r * cos(a), cy + ry * r * sin(a)});
  }
  return p;
}

// A cell point placed in the rectangle and turned about its centre; for an
// odd number of quarter turns the cell is first fitted with its sides
// exchanged, so that the turned shape fills the rectangle.
POINT KltPlacePoint(const KLT_DESIGN_POINT& pt, const RECT& rc, int nAngle) {
  double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  double w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Brings negative angles into 0..359 too: -90 % 360 is -90 in C++, and adding 360 gives 270.
  int nTurn = ((nAngle % 360) + 360) % 360;
  if (nTurn == 90 || nTurn == 270) {
    double t = w;
    w = h;
    h = t;
  }
  // Quarter turns use exact values, since cos(kPi / 2) is not quite 0 in floating point and the
  // error could tip a coordinate to the next pixel.
  double c = nTurn == 0 ? 1 : (nTurn == 180 ? -1 : (nTurn == 90 || nTurn == 270 ? 0 : cos(nTurn * kPi / 180)));
  double s = nTurn == 90 ? 1 : (nTurn == 270 ? -1 : (nTurn == 0 || nTurn == 180 ? 0 : sin(nTurn * kPi / 180)));
  // Example: cell point (55, 0) in a rectangle from (0, 0) to (200, 100), turned by 90, has w =
  // 100, h = 200, dx = 50, dy = -100 and lands on (200, 100): top right moves to bottom right.
  double dx = pt.x * w / kCell - w / 2, dy = pt.y * h / kCell - h / 2;
  POINT p;
  p.x = (LONG)floor(cx + dx * c - dy * s + 0.5);
  p.y = (LONG)floor(cy + dx * s + dy * c + 0.5);
  return p;
}

int KltPictureHasFeature(int nFeature) { return nFeature >= 201 && nFeature <= 203 ? 1 : 0; }

int KltPicturePolygonCount(int nFeature, int nIndex) {
  const PICTURE_GROUP* g = FindGroup(nFeature, nIndex);
  return g != NULL ? (int)BuildShape(*g, nIndex).size() : 0;
}

KLT_SHAPE_DESC* KltPictureGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle) {
  const PICTURE_GROUP* g = FindGroup(nFeature, nIndex);
  // The null test belongs here because the rectangle is passed on by reference; KltPlaceRecords
  // rejects an empty one.
  if (g == NULL || pRect == NULL) return NULL;
  std::vector<KltRecord> records(1);
  records[0].polys = BuildShape(*g, nIndex);
  records[0].dwColor = 0;
  return KltPlaceRecords(records, *pRect, nAngle);
}

KLT_SHAPE_DESC* KltPlaceRecords(const std::vector<KltRecord>& records, const RECT& rc, int nAngle) {
  if (records.empty() || rc.right <= rc.left || rc.bottom <= rc.top) return NULL;
  // One block: the descriptor, its record list, the records, then per
  // record its counts (rounded up to whole points so that the points stay
  // aligned) and its points.
  size_t cb = sizeof(KLT_SHAPE_DESC) + (sizeof(KLT_POLYGON_DESC*) + sizeof(KLT_POLYGON_DESC)) * records.size();
  for (const KltRecord& r : records) {
    // Three counts take 12 bytes and are rounded up to 16, two POINTs. The filling loop repeats
    // this formula, and the two must stay equal or the points run past the block.
    cb += ((sizeof(INT32) * r.polys.size() + sizeof(POINT) - 1) / sizeof(POINT)) * sizeof(POINT);
    for (const KltPoly& p : r.polys) cb += sizeof(POINT) * p.size();
  }
  // The inner pointers all lead into this block, so a single HeapFree releases the shape.
  BYTE* pBlock = (BYTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
  if (pBlock == NULL) return NULL;
  KLT_SHAPE_DESC* pShape = (KLT_SHAPE_DESC*)pBlock;
  KLT_POLYGON_DESC** ppList = (KLT_POLYGON_DESC**)(pShape + 1);
  KLT_POLYGON_DESC* pRecord = (KLT_POLYGON_DESC*)(ppList + records.size());
  BYTE* pNext = (BYTE*)(pRecord + records.size());
  pShape->nCount = (INT32)records.size();
  pShape->ppRecords = ppList;
  for (size_t r = 0; r < records.size(); ++r) {
    const std::vector<KltPoly>& polys = records[r].polys;
    size_t cbCounts = ((sizeof(INT32) * polys.size() + sizeof(POINT) - 1) / sizeof(POINT)) * sizeof(POINT);
    INT32* pCounts = (INT32*)pNext;
    POINT* pPoints = (POINT*)(pNext + cbCounts);
    ppList[r] = &pRecord[r];
    pRecord[r].nPolygons = (INT32)polys.size();
    pRecord[r].pCounts = pCounts;
    pRecord[r].pPoints = pPoints;
    pRecord[r].dwColor = records[r].dwColor;
    // k runs on across the polygons of a record: the points form one sequence that only pCounts
    // divides.
    size_t k = 0;
    for (size_t i = 0; i < polys.size(); ++i) {
      pCounts[i] = (INT32)polys[i].size();
      for (const KLT_DESIGN_POINT& pt : polys[i]) pPoints[k++] = KltPlacePoint(pt, rc, nAngle);
    }
    pNext = (BYTE*)(pPoints + k);
  }
  return pShape;
}
