// Placement and drawing of an arranged text: the path of the first guide,
// the band height between the guides, the measuring and fitting of the
// characters into the range, and each glyph drawn from its outline. Lengths
// are layout units; angles passed between the steps are tenths of a degree.
#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/OutlineRender.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextGdi.h"

#include <math.h>

#include <algorithm>

namespace {

const double kArrangePi = 3.14159265358979323846;

// One observer for the whole program, not one per object; DrawChars calls it just before each
// glyph is drawn.
CArrangeObj::PFN_GLYPH_OBSERVER s_pfnGlyphObserver = NULL;

// Polar degree of a clock degree (0 at the top, clockwise).
int PolarOfClock(int c) { return ((450 - c % 360) % 360 + 360) % 360; }

// The guide as a polyline and its segment lengths (tenths of a unit, at
// least 1); answers the total. The ellipse has none.
int GuidePath(const CWxObj* pGuide, int nCategory, int nAngle, std::vector<POINT>& pts, std::vector<int>& lens) {
  pts.clear();
  lens.clear();
  if (pGuide == NULL) return 0;
  if (const CPolyObj* pPoly = DYNAMIC_DOWNCAST(CPolyObj, const_cast<CWxObj*>(pGuide))) {
    if (pPoly->m_nPoints > 0 && pPoly->m_pPoints != NULL) {
      // The points are copied first, so the conversion changes the copy and leaves the guide's own
      // points alone.
      pts.assign(pPoly->m_pPoints, pPoly->m_pPoints + pPoly->m_nPoints);
      pPoly->ReferenceToObject(pts.data(), (int)pts.size());
    }
  } else if (const CSineObj* pSine = DYNAMIC_DOWNCAST(CSineObj, const_cast<CWxObj*>(pGuide))) {
    // ComputePoints writes into a buffer of 100 points; the second resize cuts it to the number it
    // answers.
    pts.resize(100);
    pts.resize(pSine->ComputePoints(pts.data(), pSine->GetNormalizedRect()));
  } else if (nCategory != ARRANGE_ELLIPSE) {
    const RECT rc = pGuide->GetNormalizedRect();
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom, m = (l + r) / 2, n = (t + b) / 2;
    // From the middle of the edge that is at the bottom in the object's
    // frame, clockwise round the rectangle.
    switch (NormalArrangeAngle(nAngle)) {
      case 90:
        // The first point is repeated at the end to close the path, so the starting edge is split
        // into two halves and position 0 lies at its middle.
        pts = {{l, n}, {l, t}, {r, t}, {r, b}, {l, b}, {l, n}};
        break;
      case 180:
        pts = {{m, t}, {r, t}, {r, b}, {l, b}, {l, t}, {m, t}};
        break;
      case 270:
        pts = {{r, n}, {r, b}, {l, b}, {l, t}, {r, t}, {r, n}};
        break;
      default:
        pts = {{m, b}, {l, b}, {l, t}, {r, t}, {r, b}, {m, b}};
        break;
    }
  }
  int nTotal = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
    int len = (int)(sqrt(dx * dx + dy * dy) * 10);
    // A segment between equal points still counts as 1, because GetPathPoint divides by the
    // segment length.
    if (len < 2) len = 1;
    lens.push_back(len);
    nTotal += len;
  }
  return nTotal;
}

double Distance(POINT a, POINT b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return sqrt(dx * dx + dy * dy);
}

}  // namespace

CArrangeObj::PFN_GLYPH_OBSERVER CArrangeObj::SetGlyphObserver(PFN_GLYPH_OBSERVER pfn) {
  // The former observer is answered so that a caller can put it back afterwards.
  PFN_GLYPH_OBSERVER pOld = s_pfnGlyphObserver;
  s_pfnGlyphObserver = pfn;
  return pOld;
}

int CArrangeObj::GetPathPoints(std::vector<POINT>& points, std::vector<int>& lengths) const {
  return GuidePath(m_pGuide, m_nCategory, m_nAngle, points, lengths);
}

int CArrangeObj::ApplyOrientation(int nEscapement) const {
  // Orientation 1 turns the character half round from the path's direction. Orientations 2 to 5
  // ignore the path and give every character one fixed direction: with the object at angle 0 they
  // answer 0, 2700, 1800 and 900.
  const int A = m_nAngle;
  switch (m_nOrient) {
    case 1:
      return (nEscapement + 1800) % 3600;
    case 2:
      return (360 - A) * 10 % 3600;
    case 3:
      return (630 - A) * 10 % 3600;
    case 4:
      return (540 - A) * 10 % 3600;
    case 5:
      return (450 - A) * 10 % 3600;
    default:
      return nEscapement % 3600;
  }
}

void CArrangeObj::GetPathPoint(CWxObj* pGuide, int nPos, POINT& pt, int* pEscapement) const {
  // The meaning of nPos depends on the category: on the ellipse it is a polar angle in tenths of a
  // degree, counter-clockwise from the right; on other guides it is thousandths of the whole path.
  // Without a guide or a path the point stays at 0,0.
  pt.x = pt.y = 0;
  int E = 0;
  if (pGuide == NULL) {
    if (pEscapement != NULL) *pEscapement = ApplyOrientation(0);
    return;
  }
  if (m_nCategory == ARRANGE_ELLIPSE) {
    const RECT rc = pGuide->GetNormalizedRect();
    const double a = (rc.right - rc.left) / 2, b = (rc.bottom - rc.top) / 2;
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const int f = nPos % 3600;
    const double t = tan(f * kArrangePi / 1800);
    const double den = b * b + a * a * t * t;
    // Half the ellipse's chord is met by the ray at angle f: m is the horizontal distance from the
    // centre to the crossing and t * m the vertical one. The tangent has the same sign in opposite
    // quadrants, so the branch below picks the side.
    const double m = den > 0 ? sqrt(a * a * b * b / den) : 0;
    const double dx = m, dy = t * m;
    if (f > 900 && f <= 2700) {
      pt.x = cx - (int)dx;
      pt.y = cy + (int)dy;
    } else {
      pt.x = cx + (int)dx;
      pt.y = cy - (int)dy;
    }
    const double q = a > 0 ? 1 - m * m / (a * a) : 0;
    // The lower bound of 0.1 keeps the slope finite at the left and right ends, where the tangent
    // is vertical and the root becomes 0.
    const double D = std::max(2 * a * a * sqrt(std::max(q, 0.0)), 0.1);
    const double K = -2 * b * m / D;
    // The slope is turned into a direction that runs clockwise round the ellipse: 0 at the top,
    // 900 at the left, 1800 at the bottom. In the first quadrant the result can be negative: on a
    // circle at f = 450, K is -1, v is 1350 and E is -450, the same direction as 3150.
    const int v = (int)(atan2(1.0, K) * 1800 / kArrangePi);
    if (f < 900)
      E = 900 - v;
    else if (f < 1800)
      E = v + 2700;
    else if (f < 2700)
      E = 2700 - v;
    else
      E = v + 900;
    E %= 3600;
  } else {
    std::vector<POINT> pts;
    std::vector<int> lens;
    const int nTotal = GuidePath(pGuide, m_nCategory, m_nAngle, pts, lens);
    if (pts.empty()) {
      if (pEscapement != NULL) *pEscapement = ApplyOrientation(0);
      return;
    }
    if (lens.empty()) {
      pt = pts[0];
    } else {
      // The distance to go is found in the same tenths as the segment lengths. With segments of
      // 300 and 700, nPos 500 gives c = 500, which is 200 into the second segment. The walk stops
      // at the last segment, so the index stays valid even for positions past 1000.
      const double c = (double)nTotal * nPos / 1000;
      size_t i = 0;
      double before = 0;
      while (i + 1 < lens.size() && before + lens[i] <= c) before += lens[i++];
      const double r = c - before;
      const POINT p0 = pts[i], p1 = pts[i + 1];
      pt.x = (int)(p0.x + (p1.x - p0.x) * r / lens[i]);
      pt.y = (int)(p0.y + (p1.y - p0.y) * r / lens[i]);
      // The page's y runs down while escapement turns counter-clockwise, hence the subtraction: a
      // segment going right gives 0, one going down 2700.
      E = (3600 - (int)(atan2((double)(p1.y - p0.y), (double)(p1.x - p0.x)) * 1800 / kArrangePi)) % 3600;
    }
  }
  if (pEscapement != NULL) *pEscapement = ApplyOrientation(E);
}

int CArrangeObj::GetBandHeight() const {
  // DrawChars takes -1, the answer without a second guide, as a sign to leave the font size alone.
  if (m_pGuide2 == NULL || m_pGuide == NULL) return -1;
  const BOOL bEllipse = m_nCategory == ARRANGE_ELLIPSE;
  double lo = 0, hi = 0;
  for (int k = 0; k < 4; ++k) {
    // Four positions a quarter apart are compared on both guides: quarter turns on the ellipse,
    // quarters of the path length elsewhere.
    const int nPos = bEllipse ? k * 900 : k * 250;
    POINT a, b;
    GetPathPoint(m_pGuide, nPos, a, NULL);
    GetPathPoint(m_pGuide2, nPos, b, NULL);
    const double d = Distance(a, b);
    if (k == 0 || d < lo) lo = d;
    if (k == 0 || d > hi) hi = d;
  }
  // The ellipse uses its narrowest gap; other guides use the middle between the smallest and
  // largest, so gaps of 10 and 20 give 15.
  return bEllipse ? (int)lo : ((int)lo + (int)hi) / 2;
}

void CArrangeObj::GetPlacement(int nPos, POINT& pt, int& nEscapement, int* pHeight) const {
  GetPathPoint(m_pGuide, nPos, pt, &nEscapement);
  if (pHeight == NULL) return;
  *pHeight = 0;
  if (m_pGuide2 == NULL) return;
  POINT pt2;
  GetPathPoint(m_pGuide2, nPos, pt2, NULL);
  // Equal shares of two different perimeters need not lie squarely opposite each other, so on a
  // rectangle only the distance across the edge counts: x on upright edges, y on level ones. With
  // a fixed orientation the escapement no longer tells which edge this is, so the common band
  // height is used.
  if (m_nCategory == ARRANGE_RECT) {
    if (m_nOrient > 1)
      *pHeight = GetBandHeight();
    else
      *pHeight = nEscapement % 1800 != 0 ? abs((int)(pt.x - pt2.x)) : abs((int)(pt.y - pt2.y));
  } else {
    *pHeight = (int)Distance(pt, pt2);
  }
}

void CArrangeObj::GetArcLengthTable(int table[360]) const {
  // Entry k is the chord from half a degree before polar degree k to half a degree after, in
  // tenths of a unit. Adding 3600 keeps the first angle from going negative at k = 0, and the
  // least value of 1 lets LayoutChars divide by an entry.
  for (int k = 0; k < 360; ++k) {
    POINT a, b;
    GetPathPoint(m_pGuide, 10 * k - 5 + 3600, a, NULL);
    GetPathPoint(m_pGuide, 10 * k + 5, b, NULL);
    int v = (int)(Distance(a, b) * 10);
    table[k] = v < 2 ? 1 : v;
  }
}

namespace {

// The character widths of one measuring pass into the slots; answers the
// total.
int MeasureSlots(CArrangeObj& obj, HDC hDC, int nGap, int w0, std::vector<int>& slots) {
  // Slot 0 is kept empty for the leading space. A character of kind 0 opens the next slot, kind 2
  // widens the current one and other kinds take no room, so slots needs at least one entry more
  // than there are characters.
  const int n = (int)obj.m_Chars.GetSize();
  // The same slots are measured again for each gap and width tried, so the former pass must be
  // cleared.
  std::fill(slots.begin(), slots.end(), 0);
  int nTotal = 0, nSlot = 0;
  for (int j = 0; j < n; ++j) {
    const int i = obj.m_bReverse ? n - 1 - j : j;
    INT w = 0;
    const UINT c = obj.m_Chars[i];
    if (!::GetCharWidthA(hDC, c, c, &w)) w = 0;
    switch (obj.GetCharKind(i)) {
      case 0: {
        // The gap is a percentage of the natural average width: a character 50 wide with a gap of
        // 20 and w0 = 40 takes 58.
        const int v = w + nGap * w0 / 100;
        slots[++nSlot] += v;
        nTotal += v;
        break;
      }
      case 2:
        slots[nSlot] += w;
        nTotal += w;
        break;
      default:
        break;
    }
  }
  return nTotal;
}

}  // namespace

void CArrangeObj::LayoutChars(CDC* pDC, std::vector<int>& positions) {
  // Answers one path position per spacing character, in the units GetPathPoint takes for the
  // category. The steps are: find the usable length U, shrink the gap and then the width until the
  // text fits, share out what is left by alignment, and turn each slot's centre into a position.
  // The width finally chosen stays in m_fmtFont, where DrawChars picks it up.
  positions.clear();
  if (pDC == NULL || m_pGuide == NULL) return;
  HDC hDC = pDC->m_hDC;
  const BOOL bEllipse = m_nCategory == ARRANGE_ELLIPSE;
  int table[360];
  double U = 0, T = 0;
  int S = 0, Q = 1000, nBgn = 0, nEnd = 0;
  if (bEllipse) {
    GetArcLengthTable(table);
    int nSum = 0;
    for (int v : table) nSum += v;
    T = nSum / 10;
    AddObjectAngle(nBgn, nEnd);
    // A range across the top is made continuous, so 300 to 60 becomes 300 to 420; equal ends mean
    // the full circle.
    if (nBgn >= nEnd) nEnd += 360;
    int nUsable = 0;
    for (int c = nBgn; c < nEnd; ++c) nUsable += table[PolarOfClock(c)];
    U = nUsable / 10;
  } else {
    std::vector<POINT> pts;
    std::vector<int> lens;
    T = GetPathPoints(pts, lens) / 10;
    // The range is in percent here: a path of 2000 with a range of 25 to 75 leaves 1000 usable,
    // and S and Q become 250 and 750 thousandths.
    U = T * (m_nEndRange - m_nBgnRange) / 100;
    S = m_nBgnRange * 10;
    Q = m_nEndRange * 10;
  }

  LOGFONTA lf = m_fmtFont.lf;
  // Width 0 asks GDI for the font's natural proportions; its average width is the base for both
  // the width and the gap percentages.
  lf.lfWidth = 0;
  CTextFont natural(lf);
  TEXTMETRICA tm;
  int w0 = 0;
  {
    CTextSelect sel(hDC, natural.m_hFont);
    if (::GetTextMetricsA(hDC, &tm)) w0 = tm.tmAveCharWidth;
  }
  m_fmtFont.lf.lfWidth = m_nCharWidth * w0 / 100;
  CTextFont sized(m_fmtFont.lf);
  CTextSelect sel(hDC, sized.m_hFont);

  const int nChars = (int)m_Chars.GetSize();
  std::vector<int> slots(nChars + 2, 0);
  // The gap is given up before the characters are narrowed, one percent at a time and no lower
  // than 0; a negative gap stays as set.
  int g = m_nCharCap;
  int nTotal = MeasureSlots(*this, hDC, g, w0, slots);
  while (nTotal > U && g > 0) nTotal = MeasureSlots(*this, hDC, --g, w0, slots);
  int nAlign = m_nAlignment;
  if (nTotal > U && m_nCharWidth >= 2) {
    // The width goes down by one percent per try until the text fits. If nothing fits, the
    // narrowest try, 2 percent, stays in the font.
    for (int p = m_nCharWidth; p >= 2; --p) {
      m_fmtFont.lf.lfWidth = p * w0 / 100;
      CTextFont shrunk(m_fmtFont.lf);
      CTextSelect selShrunk(hDC, shrunk.m_hFont);
      nTotal = MeasureSlots(*this, hDC, g, w0, slots);
      if (nTotal <= U) {
        // A shrunk text on a straight or wavy path is spread over the range whatever its
        // alignment; only the local copy changes, not the object's setting.
        if (nAlign != 3 && !bEllipse) nAlign = 4;
        break;
      }
    }
  }

  // Once PrepareGlyphs has run, only spacing characters get positions; before that every character
  // counts as one.
  const int n = m_Glyphs.GetSize() > 0 ? CountSpacingChars() : nChars;
  const double L = U - nTotal;
  switch (nAlign) {
    case 0:
      break;
    case 1:
      // The ellipse's first step below takes half of slot 0, so the lead is stored doubled there.
      // With 600 left over, slot 0 gets 600 on the ellipse and 300 elsewhere, and both centre the
      // text.
      slots[0] += (int)(bEllipse ? L : L / 2);
      break;
    case 2:
      slots[0] += (int)(bEllipse ? 2 * L : L);
      break;
    default: {
      // The rest is split into n + 1 even gaps, half of each going to the slots on its two sides.
      // With 600 left and three characters m is 150: slot 0 gets 75, the three character slots 150
      // and the slot after them 75.
      const int m = (int)(L / (n + 1) + 0.5);
      if (m <= 0) {
        U = nTotal;
      } else {
        for (int i = 0; i <= n; ++i) {
          slots[i] += m / 2;
          slots[i + 1] += m - m / 2;
        }
      }
      break;
    }
  }

  positions.resize(n);
  if (!bEllipse) {
    int nBefore = 0;
    for (int k = 1; k <= n; ++k) {
      nBefore += slots[k - 1];
      // A position is the centre of the character's slot as thousandths of the whole path, plus
      // the start of the range: T = 2000, S = 250 and a centre at 300 give 400. It is held below
      // the end of the range.
      const double centre = nBefore + slots[k] / 2;
      int nPos = T > 0 ? (int)(1000 / T * centre) + S : S;
      if (nPos >= Q) nPos = Q - 1;
      positions[k - 1] = nPos;
    }
    return;
  }
  // On the ellipse d is the running distance along the arc from the start of the range to the
  // character's centre, and t the step from the previous centre. Alignment 3 ignores the widths
  // and uses equal steps after a first half step: U = 900 with three characters gives 150, 450 and
  // 750.
  double d = 0;
  for (int c = 0; c < n; ++c) {
    double t;
    if (nAlign == 4)
      t = c == 0 ? slots[1] / 2 + slots[0] : slots[c + 1] / 2 + slots[c] / 2;
    else if (nAlign == 3)
      t = c == 0 ? U / n / 2 : U / n;
    else
      t = (slots[c] + slots[c + 1]) / 2;
    d += t;
    // Clock degree cc runs from polar degree v down to v - 1; the point
    // lies the unused part of the degree past v - 1. A distance past the
    // end of the range stands at its last degree.
    int nPos = ((PolarOfClock(nEnd - 1) - 1) * 10 + 3600) % 3600;
    double sum = 0;
    for (int cc = nBgn; cc < nEnd; ++cc) {
      const int v = PolarOfClock(cc);
      // The table holds tenths of a unit, so d is compared ten times over. If the degree at v = 90
      // is 100 long, the sum with it 250 and d = 22, then 30 tenths are unused and the position is
      // 893.
      sum += table[v];
      if (sum >= 10 * d) {
        nPos = ((v - 1) * 10 + (int)((unsigned)(sum - 10 * d) * 10u / (unsigned)table[v]) + 3600) % 3600;
        break;
      }
    }
    positions[c] = nPos;
  }
}

void CArrangeObj::GetArcBounds(RECT& rect) const {
  if (m_pGuide == NULL || m_nCategory != ARRANGE_ELLIPSE) {
    rect = GetNormalizedRect();
    return;
  }
  // Clock degrees run against polar ones, so the end of the range is the lower polar angle. A
  // range of 90 to 270 gives 1800 and 0; the second becomes 3600 and the scan covers the lower
  // half.
  const int p0 = PolarOfClock(m_nEndRange) * 10;
  int p1 = PolarOfClock(m_nBgnRange) * 10;
  if (p1 < p0) p1 += 3600;
  POINT pt;
  GetPathPoint(m_pGuide, p0, pt, NULL);
  CRect rc(pt, pt);
  // The arc is sampled every two degrees, so the bounds are those of the sampled points on the
  // first guide.
  for (int p = p0 + 1; p <= p1; p += 20) {
    GetPathPoint(m_pGuide, p, pt, NULL);
    rc.left = std::min(rc.left, pt.x);
    rc.top = std::min(rc.top, pt.y);
    rc.right = std::max(rc.right, pt.x);
    rc.bottom = std::max(rc.bottom, pt.y);
  }
  rect = rc;
}

// ---- Drawing -----------------------------------------------------------------

void CArrangeObj::PrepareGlyphs(CDC* pDC) {
  const int n = (int)m_Chars.GetSize();
  m_Glyphs.SetSize(n);
  m_MarkFlags.SetSize(n);
  if (pDC == NULL || n == 0) return;
  HDC hDC = pDC->m_hDC;
  CString str;
  const BOOL bThai = m_fmtFont.IsThaiGlyphFont();
  for (int i = 0; i < n; ++i) m_Glyphs[i] = 0;
  if (bThai) {
    for (int i = 0; i < n; ++i) {
      const WORD c = m_Chars[i];
      // Code 211 goes into the string as 215, which keeps one byte per character; the character
      // itself is marked to be drawn by its code, not by the glyph found for the substitute.
      str += (char)(c == 211 ? 215 : LOBYTE(c));
      if (c == 211) m_Glyphs[i] = ARRANGE_GLYPH_BY_CODE;
    }
  } else {
    GetText(str);
  }
  CTextFont font(m_fmtFont.lf);
  CTextSelect sel(hDC, font.m_hFont);
  std::vector<WCHAR> glyphs(str.GetLength() + 1, 0);
  GCP_RESULTSA gcp;
  memset(&gcp, 0, sizeof(gcp));
  gcp.lStructSize = sizeof(gcp);
  gcp.lpGlyphs = glyphs.data();
  // On entry nGlyphs is the room in the buffer, on return the number of glyphs written; the test
  // below needs that to equal n.
  gcp.nGlyphs = (UINT)glyphs.size();
  // One glyph per character only when every character is one byte.
  const BOOL bPlaced =
      !HasDoubleByteChars() &&
      ::GetCharacterPlacementA(hDC, str, str.GetLength(), 500, &gcp, GCP_GLYPHSHAPE | GCP_LIGATE) != 0 &&
      (int)gcp.nGlyphs == n;
  MAT2 mat = {{0, 1}, {0, 0}, {0, 0}, {0, -1}};
  for (int i = 0; i < n; ++i) {
    GLYPHMETRICS gm;
    // A character with no advance in either direction is flagged as a mark; one whose metrics
    // can't be read is not.
    m_MarkFlags[i] = ::GetGlyphOutlineA(hDC, m_Chars[i], GGO_METRICS, &gm, 0, NULL, &mat) != GDI_ERROR &&
                             gm.gmCellIncX == 0 && gm.gmCellIncY == 0
                         ? 1
                         : 0;
    // If shaping failed or merged characters, glyph indices no longer match the characters one to
    // one, so all fall back to their codes.
    if (m_Glyphs[i] != ARRANGE_GLYPH_BY_CODE) m_Glyphs[i] = bPlaced ? glyphs[i] : ARRANGE_GLYPH_BY_CODE;
  }
}

void CArrangeObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  // The face must be settled before PrepareGlyphs, since glyph indices belong to one font.
  if (!IsMultiByteCharSet(m_fmtFont) && HasDoubleByteChars()) UseMultiByteFace();
  m_nArrowBegin = m_nArrowEnd = 0;
  CTextDCSave save(pDC->m_hDC);
  const RECT rcObj = GetNormalizedRect();
  pDC->IntersectClipRect(&rcObj);
  PrepareGlyphs(pDC);
  const UINT nPenStyle = m_logpen.lopnStyle;
  // An invisible pen becomes solid while the guides are shown; the object's own style is put back
  // after they are drawn.
  if (m_bShowGuides && nPenStyle == PS_NULL) m_logpen.lopnStyle = PS_SOLID;
  CWxObj::Draw(pDC, nFlags);
  if (m_pGuide != NULL) {
    m_pGuide->CopyAttributes(this, (DWORD)-1);
    m_pGuide->Draw(pDC, nFlags & ~1u);
  }
  if (m_pGuide2 != NULL) {
    m_pGuide2->CopyAttributes(this, (DWORD)-1);
    m_pGuide2->Draw(pDC, nFlags & ~1u);
  }
  const UINT nBrushStyle = m_logbrush.lbStyle;
  if (m_pGuide != NULL && m_pGuide2 != NULL) {
    // The path's line stays above the second guide's fill.
    m_logbrush.lbStyle = BS_HOLLOW;
    m_pGuide->CopyAttributes(this, WXATTR_BRUSH);
    m_pGuide->Draw(pDC, nFlags & ~1u);
  }
  m_logbrush.lbStyle = nBrushStyle;
  m_logpen.lopnStyle = nPenStyle;
  // The guide takes the attributes once more, now that pen and brush are restored, so it doesn't
  // keep the temporary ones.
  if (m_pGuide != NULL) m_pGuide->CopyAttributes(this, (DWORD)-1);
  pDC->IntersectClipRect(&rcObj);
  if (m_fmtFont.nEffect == FONTEFFECT_FRAME) {
    const COLORREF cr = (nFlags & WXDRAW_INKPAPER) ? pDC->GetTextColor() : m_fmtFont.crColor;
    CTextGdiObj<HPEN> pen(::CreatePen(PS_SOLID, 1, cr));
    CTextSelect selPen(pDC->m_hDC, pen.Get());
    // With the hollow brush the frame is only a line and leaves the guides under it visible.
    CTextSelect selBrush(pDC->m_hDC, ::GetStockObject(NULL_BRUSH));
    pDC->Rectangle(&rcObj);
  }
  if (m_Chars.GetSize() > 0) DrawChars(pDC, nFlags);
}

void CArrangeObj::DrawChars(CDC* pDC, UINT nFlags) {
  HDC hDC = pDC->m_hDC;
  CTextDCSave save(hDC);
  SIZE szWin, szView;
  ::GetWindowExtEx(hDC, &szWin);
  ::GetViewportExtEx(hDC, &szView);
  // Extents can be negative on a flipped axis, and a zero one would be divided by.
  const int vx = szView.cx != 0 ? abs((int)szView.cx) : 1, vy = szView.cy != 0 ? abs((int)szView.cy) : 1;
  const int nAspect = vx * 100 / vy;
  const int h = GetBandHeight();
  // The size is set before LayoutChars, which measures with this font.
  if (h > 0) m_fmtFont.SetSize(h);
  pDC->SetBkMode(TRANSPARENT);
  if (!(nFlags & WXDRAW_INKPAPER)) {
    pDC->SetTextColor(m_fmtFont.crColor);
    pDC->SetBkColor(m_crBack);
  }
  std::vector<int> positions;
  LayoutChars(pDC, positions);
  const int n = (int)positions.size();
  if (n == 0) return;
  m_ptLastOrigin = CPoint(0, 0);
  m_ptLastAdvance = CPoint(0, 0);
  // The position index moves only at a character of kind 0, so the marks after it share its
  // position. In reverse the first of three characters takes position 2, the next 1 and the last
  // 0.
  int nForward = 0, nBackward = n - 1;
  for (int i = 0; i < (int)m_Chars.GetSize(); ++i) {
    if (i > 0 && GetCharKind(i) == 0) {
      ++nForward;
      --nBackward;
    }
    const int k = m_bReverse ? nBackward : nForward;
    if (k < 0 || k >= n) continue;
    LOGFONTA lf = m_fmtFont.lf;
    POINT pt;
    int nEsc = 0, nHeight = 0;
    GetPlacement(positions[k], pt, nEsc, &nHeight);
    // Except on the ellipse, each character takes the height of the band where it stands. A
    // negative lfHeight asks GDI for the character height without internal leading.
    if (nHeight != 0 && m_nCategory != ARRANGE_ELLIPSE)
      lf.lfHeight = -nHeight;
    else if (h > 0)
      lf.lfHeight = -h;
    lf.lfEscapement = lf.lfOrientation = nEsc;
    // The baseline is a percentage of the band height, moved along the character's own upward
    // direction: 50 at a height of 200 lifts upright text by 100, and text turned by 900 moves 100
    // to the left.
    const double th = nEsc * kArrangePi / 1800, s = (double)m_nBaseline * h;
    pt.x += (int)(sin(th) * s * -0.01);
    pt.y -= (int)(cos(th) * s * 0.01);
    if (!(nFlags & 0x200) && vx != vy) {
      int w = lf.lfWidth;
      if (w == 0) {
        TEXTMETRICA tm;
        if (::GetTextMetricsA(hDC, &tm)) w = tm.tmAveCharWidth;
      }
      // The device's sideways stretch is taken out of the width: a viewport of 200 by 100 gives
      // nAspect 200 and halves it.
      lf.lfWidth = w * 100 / std::max(nAspect, 1);
    }
    if (s_pfnGlyphObserver != NULL) s_pfnGlyphObserver(i, pt.x, pt.y, nEsc);
    DrawGlyph(pDC, lf, pt.x, pt.y, i);
  }
}

namespace {

struct GlyphOutline {
  std::vector<POINT> points;
  std::vector<int> counts;
  double advance = 0;  // device pixels along the writing direction
};

// The glyph's unturned outline (device pixels, y down) and advance.
void ReadOutline(HDC hDC, UINT nGlyph, UINT nBits, int nPixelUnit, GlyphOutline& g) {
  MAT2 mat = {{0, 1}, {0, 0}, {0, 0}, {0, -1}};
  GLYPHMETRICS gm;
  DWORD cb = ::GetGlyphOutlineA(hDC, nGlyph, GGO_NATIVE | nBits, &gm, 0, NULL, &mat);
  if (cb == GDI_ERROR) {
    // When no outline can be had, the metrics alone are tried, so the glyph still has an advance
    // for placing its marks.
    if (::GetGlyphOutlineA(hDC, nGlyph, GGO_METRICS | nBits, &gm, 0, NULL, &mat) == GDI_ERROR) return;
  }
  g.advance = sqrt((double)gm.gmCellIncX * gm.gmCellIncX + (double)gm.gmCellIncY * gm.gmCellIncY);
  // A blank such as a space has an advance but no outline data.
  if (cb == GDI_ERROR || cb == 0) return;
  std::vector<BYTE> data(cb);
  if (::GetGlyphOutlineA(hDC, nGlyph, GGO_NATIVE | nBits, &gm, cb, data.data(), &mat) == GDI_ERROR) return;
  g.points.resize(WXOUTLINE_BUFFER_POINTS);
  OutlineToPolygons(data.data(), cb, g.points.data(), WXOUTLINE_BUFFER_POINTS, g.counts, nPixelUnit);
  int nTotal = 0;
  for (int c : g.counts) nTotal += c;
  g.points.resize(nTotal);
}

// Rounds down to an even number, below zero too: 7 gives 6 and -3 gives -4.
int EvenFloor(int v) { return v - (v % 2 + 2) % 2; }

}  // namespace

void CArrangeObj::DrawGlyph(CDC* pDC, LOGFONTA& lfIn, int x, int y, int nIndex) {
  // The point x, y is the middle of the character's advance on the baseline, in layout units. A
  // character of kind 0 must be drawn before its marks, because they are placed from the origin
  // and advance it leaves in the object.
  HDC hDC = pDC->m_hDC;
  CTextDCSave save(hDC);
  LOGFONTA lf = lfIn;
  const int nEsc = lf.lfEscapement;
  // Windows 9x makes synthetic styles badly on turned text: they are made
  // on the outline here.
  const BOOL bNine = GetTextPlatformId() == 1;
  if (bNine) {
    if (m_fmtFont.IsSynthItalic()) lf.lfItalic = 0;
    if (m_fmtFont.IsSynthBold()) lf.lfWeight = 400;
  }
  // The outline is read upright and turned here, so that every device
  // turns it the same way.
  lf.lfEscapement = lf.lfOrientation = 0;
  CTextFont font(lf);
  CTextSelect sel(hDC, font.m_hFont);
  const int nSize = m_fmtFont.nPointSize;
  POINT v[3] = {{0, 0}, {std::max(nSize / 30, 1), 0}, {0, 6}};
  ::LPtoDP(hDC, v, 3);
  // The effects' thicknesses are measured in device pixels, a across and b down, each at least 1
  // so that an effect doesn't vanish at small scales. Taking differences drops the mapping's
  // origin.
  const int a = std::max(abs((int)(v[1].x - v[0].x)), 1);
  const int b = std::max(abs((int)(v[2].y - v[0].y)), 1);

  auto glyphOf = [&](int i, UINT& nBits) -> UINT {
    const BOOL bCode = m_Glyphs.GetSize() == 0 || i >= m_Glyphs.GetSize() || m_Glyphs[i] == ARRANGE_GLYPH_BY_CODE;
    // GDI reads the number as a character code unless GGO_GLYPH_INDEX is set, so the flag must go
    // with the value.
    nBits = bCode ? 0 : GGO_GLYPH_INDEX;
    return bCode ? m_Chars[i] : m_Glyphs[i];
  };
  UINT nBits = 0;
  const UINT nGlyph = glyphOf(nIndex, nBits);
  GlyphOutline g;
  ReadOutline(hDC, nGlyph, nBits, GetFontPixelUnit(), g);
  if (bNine && !g.points.empty()) {
    GLYPHMETRICS gm;
    memset(&gm, 0, sizeof(gm));
    if (m_fmtFont.IsSynthItalic()) ShearPolygons(g.points.data(), (int)g.points.size(), gm, 0, 100, 1.0);
    if (m_fmtFont.IsSynthBold()) {
      std::vector<POINT> wide;
      if (WidenPolygons(g.points.data(), g.counts, wide, gm, a)) g.points.swap(wide);
    }
  }

  // Position and direction in device pixels; the writing direction turns
  // counter-clockwise on the page by the escapement.
  POINT ptDev = {x, y};
  ::LPtoDP(hDC, &ptDev, 1);
  const double th = nEsc * kArrangePi / 1800, ct = cos(th), st = sin(th);
  // The device's pixels per layout unit across against along: the outline
  // comes in pixels of the font's height, and a device whose two scales
  // differ stretches it across. The mapping's own extents give the ratio;
  // a few layout units converted to whole pixels would not (at 200 per
  // cent 6 units are one pixel, which squeezed every glyph by a quarter).
  SIZE szWin, szView;
  ::GetWindowExtEx(hDC, &szWin);
  ::GetViewportExtEx(hDC, &szView);
  const double sx = szWin.cx != 0 ? fabs((double)szView.cx / szWin.cx) : 1.0;
  const double sy = szWin.cy != 0 ? fabs((double)szView.cy / szWin.cy) : 1.0;
  const double aspect = sx > 0 && sy > 0 ? sx / sy : 1.0;
  double ox, oy;
  if (GetCharKind(nIndex) == 0) {
    // The following marks' advances are centred with the character's own.
    double attached = 0;
    for (int j = nIndex + 1; j < (int)m_Chars.GetSize() && GetCharKind(j) != 0; ++j) {
      UINT nb = 0;
      const UINT gj = glyphOf(j, nb);
      MAT2 mat = {{0, 1}, {0, 0}, {0, 0}, {0, -1}};
      GLYPHMETRICS gm;
      if (::GetGlyphOutlineA(hDC, gj, GGO_METRICS | nb, &gm, 0, NULL, &mat) != GDI_ERROR)
        attached += sqrt((double)gm.gmCellIncX * gm.gmCellIncX + (double)gm.gmCellIncY * gm.gmCellIncY);
    }
    const double total = g.advance + attached;
    // Half the total advance is stepped back against the writing direction. With a total of 40
    // upright text starts 20 pixels left of the point; text turned by 900 starts 20 below it and
    // runs up.
    ox = ptDev.x - total / 2 * ct * aspect;
    oy = ptDev.y + total / 2 * st;
    m_ptLastOrigin = CPoint((int)ox, (int)oy);
    m_ptLastAdvance = CPoint((int)(g.advance * ct * aspect), (int)(-g.advance * st));
  } else {
    // A mark starts where its base character's advance ends and leaves the stored values alone, so
    // a second mark starts there too.
    ox = m_ptLastOrigin.x + m_ptLastAdvance.x;
    oy = m_ptLastOrigin.y + m_ptLastAdvance.y;
  }
  // The exit comes only after the origin is stored, so that marks can follow a blank character.
  if (g.points.empty()) return;
  for (POINT& p : g.points) {
    const double px = p.x, py = p.y;
    // The turn is counter-clockwise with y down: at 900 the point 10,0 goes to 0,-10. Adding a
    // half before floor rounds negative coordinates the same way as positive ones.
    p.x = (LONG)floor((px * ct + py * st) * aspect + 0.5);
    p.y = (LONG)floor(-px * st + py * ct + 0.5);
  }

  ::SetMapMode(hDC, MM_TEXT);
  ::SetWindowOrgEx(hDC, 0, 0, NULL);
  ::SetViewportOrgEx(hDC, 0, 0, NULL);
  ::SetPolyFillMode(hDC, WINDING);
  const int dx = (int)floor(ox + 0.5), dy = (int)floor(oy + 0.5);
  const COLORREF T = ::GetTextColor(hDC), K = ::GetBkColor(hDC);
  const POINT* pts = g.points.data();
  switch (m_fmtFont.nEffect) {
    case FONTEFFECT_SHADOW: {
      // Copies in the text colour step up and to the left, and the body in the background colour
      // goes on last so that it covers them. With a = 9 and b = 1, nn is 7, which makes eight
      // copies.
      const int nn = a <= 2 ? a + 1 : std::max(::MulDiv(a, 2, 3) + 1, b);
      for (int i = 0; i >= -nn; --i) FillPolygons(pDC, dx + i, dy + i, pts, g.counts, 0, T);
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, K);
      break;
    }
    case FONTEFFECT_OUTLINE_SHADOW: {
      const int m23 = std::max(::MulDiv(a, 2, 3), b);
      const int nn = a <= 2 ? a : m23;
      // The width is kept even and at least 2: a = 9 and b = 1 give m23 = 6 and P = 6.
      const int P = std::max(EvenFloor(m23 + 1), 2);
      for (int i = 0; i >= -nn; --i) FillPolygons(pDC, dx + i, dy + i, pts, g.counts, P, T);
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, K);
      break;
    }
    case FONTEFFECT_OUTLINE: {
      const int D = std::max(EvenFloor(std::max(a, b) + 1), 2);
      FillPolygons(pDC, dx, dy, pts, g.counts, D, T);
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, K);
      break;
    }
    case FONTEFFECT_DOUBLE_OUTLINE: {
      // The three fills go from the widest to the plain shape, so each leaves a rim of the one
      // before. With a = 5 and b = 1 the widths are 12, 6 and 0.
      const int w = std::max(EvenFloor(a + 1), b);
      FillPolygons(pDC, dx, dy, pts, g.counts, 2 * w, T);
      FillPolygons(pDC, dx, dy, pts, g.counts, w, K);
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, T);
      break;
    }
    case FONTEFFECT_STRIPED: {
      // Rows whose index modulo k is below j are left as they were.
      const int j = b, k = std::max(3 * b, j + 1);
      RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
      for (const POINT& p : g.points) {
        box.left = std::min(box.left, p.x + dx);
        box.top = std::min(box.top, p.y + dy);
        box.right = std::max(box.right, p.x + dx + 1);
        box.bottom = std::max(box.bottom, p.y + dy + 1);
      }
      CTextDCSave clip(hDC);
      for (int row = box.top; row < box.bottom; ++row) {
        // The second modulo keeps rows above the device origin in step, so row -1 with k = 6 gives
        // 5. Rows count from the device origin, not from the glyph, so the stripes line up from
        // one character to the next.
        const int r = ((row % k) + k) % k;
        if (r < j) ::ExcludeClipRect(hDC, box.left, row, box.right, row + 1);
      }
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, T);
      break;
    }
    case FONTEFFECT_REVERSE:
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, ComplementColor(T));
      break;
    default:
      FillPolygons(pDC, dx, dy, pts, g.counts, 0, T);
      break;
  }
}
