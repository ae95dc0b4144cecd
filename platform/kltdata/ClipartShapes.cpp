/*
 * Draws clip-art pictures by formula from six motifs instead of from stored outlines. A lookup
 * turns the feature number into a motif, and the feature and shape index together give one variant
 * number. The matching builder derives all counts and proportions from that number and adds
 * polygons to two records, in a 55-unit cell whose y grows downwards. The records are then handed
 * on to be placed in the caller's rectangle at the given angle. The tables are constant, so no
 * state passes between calls.
 */
#include "platform/kltdata/ClipartShapes.h"

#include <math.h>

#include "platform/kltdata/KltPicture.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kMid = 27.5;  // centre of the 55-unit cell

// Each set draws its pictures from one motif; the shape number varies the
// motif's counts and proportions. Every picture is a dark body (record 0)
// with a light detail on it (record 1), so that the two colours of a
// clip-art object both show.
enum Motif { MOTIF_STAR, MOTIF_FLOWER, MOTIF_BLOB, MOTIF_HOUSE, MOTIF_ARROW, MOTIF_BADGE };

struct CLIPART_SET {
  int nFeature;
  Motif motif;
};

// Both public functions search this table, so a feature exists exactly when it has a row here. The
// order of rows does not matter to the search.
const CLIPART_SET kSets[] = {
    {206, MOTIF_ARROW}, {207, MOTIF_STAR},   {208, MOTIF_HOUSE}, {209, MOTIF_BADGE}, {210, MOTIF_FLOWER},
    {211, MOTIF_HOUSE}, {212, MOTIF_BLOB},   {213, MOTIF_ARROW}, {214, MOTIF_BADGE}, {215, MOTIF_FLOWER},
    {216, MOTIF_BLOB},  {217, MOTIF_BLOB},   {218, MOTIF_STAR},  {219, MOTIF_BLOB},  {220, MOTIF_FLOWER},
    {221, MOTIF_BLOB},  {222, MOTIF_FLOWER}, {223, MOTIF_ARROW}, {224, MOTIF_BLOB},  {225, MOTIF_HOUSE},
    {226, MOTIF_STAR},  {227, MOTIF_BADGE},  {228, MOTIF_BADGE}, {229, MOTIF_ARROW}, {230, MOTIF_STAR},
    {231, MOTIF_BADGE}, {232, MOTIF_FLOWER},
};

const CLIPART_SET* FindSet(int nFeature) {
  for (const CLIPART_SET& s : kSets)
    if (s.nFeature == nFeature) return &s;
  return NULL;
}

// n counts points, not array elements: xy must hold 2 * n doubles as x, y pairs.
KltPoly Polygon(const double* xy, int n) {
  KltPoly p;
  for (int i = 0; i < n; ++i) p.push_back({xy[2 * i], xy[2 * i + 1]});
  return p;
}

void BuildArrow(int v, KltRecord& body, KltRecord& detail) {
  // A block arrow pointing right, its head and shaft proportions varied.
  double shaft = 7 + 2 * (v % 4), head = 30 + 3 * ((v / 4) % 4);
  // shaft is a half-height and head the x where the arrowhead starts. For v = 5 they are 9 and 33,
  // so the shaft spans y 18.5 to 36.5.
  const double xy[] = {3,    kMid - shaft, head, kMid - shaft, head,         4, 52,
                       kMid, head,         51,   head,         kMid + shaft, 3, kMid + shaft};
  body.polys.push_back(Polygon(xy, 7));
  detail.polys.push_back(KltEllipse(head - 8, kMid, 3 + v % 3, 3 + v % 3, 16, false));
}

void BuildStar(int v, KltRecord& body, KltRecord& detail) {
  // v = 7 gives n = 5 and a ratio of 0.42; the ratio steps only after all six values of n have
  // been used.
  int n = 4 + v % 6;
  body.polys.push_back(KltStar(kMid, kMid, 25, 25, n, 0.38 + 0.04 * ((v / 6) % 4), 0));
  detail.polys.push_back(KltStar(kMid, kMid, 8, 8, n, 0.5, kPi / n));
}

void BuildFlower(int v, KltRecord& body, KltRecord& detail) {
  int k = 5 + v % 5;
  KltPoly p;
  for (int i = 0; i < 90; ++i) {
    double a = 2 * kPi * i / 90;
    // The absolute cosine peaks k times per turn, giving k petals between radius 15 and 25, and
    // the outline closes for odd k too.
    double r = 15 + 10 * fabs(cos(k * a / 2));
    p.push_back({kMid + r * cos(a), kMid + r * sin(a)});
  }
  body.polys.push_back(p);
  detail.polys.push_back(KltEllipse(kMid, kMid, 6 + v % 4, 6 + v % 4, 24, false));
}

void BuildBlob(int v, KltRecord& body, KltRecord& detail) {
  // A rounded body with a head on one side: an animal, a bird, a fish.
  double rx = 17 + 2 * (v % 3), ry = 11 + 2 * ((v / 3) % 3);
  body.polys.push_back(KltLobed(kMid + 4, kMid + 4, rx, ry, 2 + v % 3, 0.06, 48));
  body.polys.push_back(KltEllipse(kMid - rx + 2, kMid - ry + 4, 9, 9, 32, false));
  // The eye sits 2 units left of and above the head's centre, well inside its radius of 9.
  detail.polys.push_back(KltEllipse(kMid - rx, kMid - ry + 2, 2.5, 2.5, 12, false));
  if (v % 2) detail.polys.push_back(KltEllipse(kMid + 6, kMid + 4, rx * 0.4, ry * 0.35, 24, false));
}

void BuildHouse(int v, KltRecord& body, KltRecord& detail) {
  double roof = 6 + 3 * (v % 4), wide = 18 + 2 * ((v / 4) % 4);
  const double xy[] = {kMid,        roof, kMid + wide + 4, 24, kMid + wide,     24, kMid + wide, 51,
                       kMid - wide, 51,   kMid - wide,     24, kMid - wide - 4, 24};
  body.polys.push_back(Polygon(xy, 7));
  int nWindows = 1 + v % 3;
  for (int i = 0; i < nWindows; ++i) {
    // Windows share the wall less 5 units at each side. With wide = 18 and three windows the step
    // is 26 / 3, about 8.67, so the 7-unit panes never overlap.
    double x = kMid - wide + 5 + i * (2 * wide - 10) / nWindows;
    const double w[] = {x, 30, x + 7, 30, x + 7, 38, x, 38};
    detail.polys.push_back(Polygon(w, 4));
  }
}

void BuildBadge(int v, KltRecord& body, KltRecord& detail) {
  int n = 5 + v % 5;
  body.polys.push_back(KltEllipse(kMid, kMid, 25, 25, n * 4, false));
  detail.polys.push_back(KltEllipse(kMid, kMid, 15, 15, n, false));
  if (v % 2) body.polys.push_back(KltEllipse(kMid, kMid, 6, 6, n, false));
}

}  // namespace

int KltClipartHasFeature(int nFeature) { return FindSet(nFeature) != NULL ? 1 : 0; }

KLT_SHAPE_DESC* KltClipartGetShape(int nFeature, int nIndex, const RECT* pRect, int nAngle) {
  const CLIPART_SET* pSet = FindSet(nFeature);
  if (pSet == NULL || pRect == NULL || nIndex < 0 || nIndex >= KLT_CLIPART_SHAPES) return NULL;
  std::vector<KltRecord> records(2);
  records[0].dwColor = 0x000000;
  records[1].dwColor = 0xFFFFFF;
  // Five steps per feature make sets with a shared motif start at different variants: feature 207,
  // index 3 gives 8, a six-pointed star. The checks above keep v from going negative, which the
  // remainders in the builders rely on.
  int v = nIndex + (nFeature - 206) * 5;
  // A new motif needs a case here, or both records stay without polygons.
  switch (pSet->motif) {
    case MOTIF_ARROW:
      BuildArrow(v, records[0], records[1]);
      break;
    case MOTIF_STAR:
      BuildStar(v, records[0], records[1]);
      break;
    case MOTIF_FLOWER:
      BuildFlower(v, records[0], records[1]);
      break;
    case MOTIF_BLOB:
      BuildBlob(v, records[0], records[1]);
      break;
    case MOTIF_HOUSE:
      BuildHouse(v, records[0], records[1]);
      break;
    case MOTIF_BADGE:
      BuildBadge(v, records[0], records[1]);
      break;
  }
  return KltPlaceRecords(records, *pRect, nAngle);
}
