// Glyph outlines as polygons.
#include "editor/text/OutlineRender.h"

#include "platform/framework/include/framework.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// Depth 8 gives 2^8 = 256 points, which fits in WXOUTLINE_MAX_CURVE_POINTS.
const int kOutlineMaxDepth = 8;
// Forward differencing runs at most this depth in one piece; deeper curves
// are split in the middle first.
const int kOutlineSplitDepth = 6;

// A FIXED coordinate with 6 fractional bits.
LONG FixedTo26Dot6(const FIXED& f) { return (LONG)f.value * 64 + (LONG)(f.fract >> 10); }

// Drops the 6 fractional bits, except that a value within 3/64 below the next integer moves up to
// it: 61 gives 64 / 64 = 1, 60 gives 63 / 64 = 0.
LONG OutlineOut(LONGLONG v) { return (LONG)((v + 3) / 64); }

// Emits 2^depth points of the curve (26.6) after p0.
int FlattenAtDepth(POINT p0, POINT c, POINT p1, int nDepth, POINT* pOut, int nRoom) {
  // Depth 8 splits down to eight pieces of depth 5 with 32 points each, 256 together. The second
  // half writes behind the first and gets the room that is left.
  if (nDepth >= kOutlineSplitDepth) {
    // Split at t = 0.5 (de Casteljau) and do both halves one level less.
    POINT a = {(p0.x + c.x) / 2, (p0.y + c.y) / 2};
    POINT b = {(c.x + p1.x) / 2, (c.y + p1.y) / 2};
    POINT m = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    int n = FlattenAtDepth(p0, a, m, nDepth - 1, pOut, nRoom);
    return n + FlattenAtDepth(m, b, p1, nDepth - 1, pOut + n, nRoom - n);
  }
  int N = 1 << nDepth;
  // B(k/N) x N^2 = p0 N^2 + 2 k N (c - p0) + k^2 (p0 - 2c + p1), by forward
  // differences in exact integers.
  LONGLONG n2 = (LONGLONG)N * N;
  // dx and dy are the second differences, fx and fy the first step. With N = 2 and y running 0,
  // 128, 0: dy = -256 and fy = 4 * 128 - 256 = 256, so the middle is 256 / 4 = 64, an output of 1.
  // Then fy becomes -256 and the last point is 0, exactly the end point.
  LONGLONG dx = p0.x - 2LL * c.x + p1.x, dy = p0.y - 2LL * c.y + p1.y;
  LONGLONG x = (LONGLONG)p0.x * n2, y = (LONGLONG)p0.y * n2;
  LONGLONG fx = 2LL * N * (c.x - p0.x) + dx, fy = 2LL * N * (c.y - p0.y) + dy;
  int nOut = 0;
  for (int k = 1; k <= N && nOut < nRoom; ++k) {
    x += fx;
    y += fy;
    fx += 2 * dx;
    fy += 2 * dy;
    pOut[nOut].x = OutlineOut(x / n2);
    pOut[nOut].y = OutlineOut(y / n2);
    ++nOut;
  }
  return nOut;
}

}  // namespace

// Chooses how finely to divide the curve from its second difference, which is 0 for an evenly
// spaced straight line. Each further level divides the estimate by 4. With p0 (0,0), c (640,640),
// p1 (1280,0) and a unit of 64, size 2560 goes to 640, 160 and 40 against a limit of 128, so the
// depth is 4 and 16 points result. The least is depth 1, two points.
int FlattenQSpline(POINT p0, POINT c, POINT p1, POINT* pOut, int nRoom, int nPixelUnit) {
  if (pOut == NULL || nRoom <= 0) return 0;
  if (nRoom > WXOUTLINE_MAX_CURVE_POINTS) nRoom = WXOUTLINE_MAX_CURVE_POINTS;
  LONGLONG ax = llabs(p0.x - 2LL * c.x + p1.x), ay = llabs(p0.y - 2LL * c.y + p1.y);
  LONGLONG size = ax > ay ? 2 * ax + ay : 2 * ay + ax;
  LONGLONG limit = 2LL * (nPixelUnit > 0 ? nPixelUnit : 1);
  int nDepth = 1;
  while (size > limit && nDepth < kOutlineMaxDepth) {
    size /= 4;
    ++nDepth;
  }
  return FlattenAtDepth(p0, c, p1, nDepth, pOut, nRoom);
}

int OutlineToPolygons(const BYTE* pData, DWORD cbData, POINT* pPoints, int nCapacity, std::vector<int>& counts,
                      int nPixelUnit) {
  counts.clear();
  if (pData == NULL || pPoints == NULL || nCapacity <= 0) return 0;
  int nUsed = 0;
  DWORD off = 0;
  while (off + sizeof(TTPOLYGONHEADER) <= cbData) {
    TTPOLYGONHEADER hdr;
    // Headers and records are copied out with memcpy because their offsets in the byte buffer need
    // not be aligned.
    memcpy(&hdr, pData + off, sizeof(hdr));
    if (hdr.cb == 0) break;
    // A header claiming more than the data holds ends the walk.
    if (hdr.cb < sizeof(TTPOLYGONHEADER) || hdr.cb > cbData - off) break;
    DWORD end = off + hdr.cb;
    if (hdr.dwType != TT_POLYGON_TYPE) {
      off = end;
      continue;
    }
    // Ends the walk altogether, so later polygons are not tried, while the ones already counted
    // stay valid.
    if (nCapacity - nUsed < WXOUTLINE_MIN_ROOM) break;
    int nStart = nUsed;
    BOOL bFits = TRUE;
    // Running out of room is noted in bFits instead of writing past the buffer; the polygon is
    // then dropped below.
    auto add = [&](LONG x, LONG y) {
      if (nUsed >= nCapacity) {
        bFits = FALSE;
        return;
      }
      pPoints[nUsed].x = x;
      pPoints[nUsed].y = y;
      ++nUsed;
    };
    add(hdr.pfxStart.x.value, hdr.pfxStart.y.value);
    // The current point keeps its fraction in 26.6, although the emitted points are integers, so
    // that a following curve starts from its true position.
    POINT cur = {FixedTo26Dot6(hdr.pfxStart.x), FixedTo26Dot6(hdr.pfxStart.y)};
    DWORD pos = off + sizeof(TTPOLYGONHEADER);
    const DWORD kCurveHead = 2 * sizeof(WORD);
    while (bFits && pos + kCurveHead <= end) {
      WORD wType, cpfx;
      memcpy(&wType, pData + pos, sizeof(WORD));
      memcpy(&cpfx, pData + pos + sizeof(WORD), sizeof(WORD));
      DWORD cbPoints = (DWORD)cpfx * sizeof(POINTFX);
      // Compared by subtraction: the loop condition guarantees pos + kCurveHead <= end, so the
      // right side cannot wrap.
      if (cbPoints > end - pos - kCurveHead) {
        bFits = FALSE;  // a record running past its polygon: not drawn
        break;
      }
      std::vector<POINTFX> fx(cpfx);
      if (cpfx) memcpy(fx.data(), pData + pos + kCurveHead, cbPoints);
      pos += kCurveHead + cbPoints;
      // In a spline record every point but the last is a control point, and between two neighbours
      // the curve passes through their midpoint. Three points A, B, C give two curves: cur, A,
      // mid(A,B) and mid(A,B), B, C. With A.x = 64 and B.x = 128 the join lies at 96.
      if (wType == TT_PRIM_QSPLINE && cpfx >= 2) {
        for (int i = 0; i + 1 < (int)cpfx && bFits; ++i) {
          POINT ctl = {FixedTo26Dot6(fx[i].x), FixedTo26Dot6(fx[i].y)};
          POINT to;
          if (i + 2 == (int)cpfx) {
            to.x = FixedTo26Dot6(fx[i + 1].x);
            to.y = FixedTo26Dot6(fx[i + 1].y);
          } else {
            POINT next = {FixedTo26Dot6(fx[i + 1].x), FixedTo26Dot6(fx[i + 1].y)};
            to.x = (ctl.x + next.x) / 2;
            to.y = (ctl.y + next.y) / 2;
          }
          int nRoom = nCapacity - nUsed;
          int nWant = WXOUTLINE_MAX_CURVE_POINTS;
          POINT buf[WXOUTLINE_MAX_CURVE_POINTS];
          // Flattened into a buffer that holds any curve, then compared with the room left.
          // Passing nRoom directly would shorten the curve without a sign that it did not fit.
          int n = FlattenQSpline(cur, ctl, to, buf, nWant, nPixelUnit);
          if (n > nRoom) {
            bFits = FALSE;
            break;
          }
          memcpy(pPoints + nUsed, buf, sizeof(POINT) * n);
          nUsed += n;
          cur = to;
        }
      } else {
        // Lines (and any other record) add their points' integer parts.
        for (int i = 0; i < (int)cpfx && bFits; ++i) add(fx[i].x.value, fx[i].y.value);
        if (cpfx) {
          cur.x = FixedTo26Dot6(fx[cpfx - 1].x);
          cur.y = FixedTo26Dot6(fx[cpfx - 1].y);
        }
      }
    }
    if (bFits) {
      add(hdr.pfxStart.x.value, hdr.pfxStart.y.value);
      if (bFits) add(pPoints[nStart].x, pPoints[nStart].y);
    }
    if (!bFits) {
      // Gives the polygon's points back, so the next one overwrites them and a smaller polygon may
      // still fit.
      nUsed = nStart;  // left out whole
    } else {
      counts.push_back(nUsed - nStart);
    }
    off = end;
  }
  return (int)counts.size();
}

// Moves each point in proportion to its distance from the baseline: at nScale 100 and ratio 1 a
// point with y = -100 goes right by 38, since sin(22.5 degrees) is about 0.383. For text at 900 or
// 2700 the roles of x and y change and the scale is inverted. A scale of 0 counts as 100.
void ShearPolygons(POINT* pPoints, int nPoints, GLYPHMETRICS& gm, int nAngle, int nScale, double dWidthRatio) {
  if (pPoints == NULL || nPoints <= 0) return;
  const double kSin = sin(0.39269875);
  double k = kSin * (dWidthRatio > 0 ? dWidthRatio : 1.0);
  if (nScale == 0) nScale = 100;
  BOOL bAcross = nAngle == 900 || nAngle == 2700;
  LONG lo = LONG_MAX, hi = LONG_MIN;
  for (int i = 0; i < nPoints; ++i) {
    if (bAcross) {
      pPoints[i].y += (LONG)(k * 100 / nScale * pPoints[i].x);
      lo = std::min(lo, pPoints[i].y);
      hi = std::max(hi, pPoints[i].y);
    } else {
      pPoints[i].x -= (LONG)(k * nScale / 100 * pPoints[i].y);
      lo = std::min(lo, pPoints[i].x);
      hi = std::max(hi, pPoints[i].x);
    }
  }
  if (bAcross) {
    LONG cap = (LONG)(kSin * ((int)gm.gmBlackBoxX - gm.gmptGlyphOrigin.x) + gm.gmBlackBoxY + gm.gmptGlyphOrigin.y);
    hi = std::min(hi, cap);
    gm.gmptGlyphOrigin.y = lo;
    gm.gmBlackBoxY = (UINT)std::max(hi - lo + 1, (LONG)0);
  } else {
    // Limits the extent reported in the metrics; the points themselves are not clipped. A box of
    // 20 by 30 with its origin at (2, 25) gives 0.383 * 5 + 2 + 20, cut to 23.
    LONG cap = (LONG)(kSin * ((int)gm.gmBlackBoxY - gm.gmptGlyphOrigin.y) + gm.gmptGlyphOrigin.x + gm.gmBlackBoxX);
    hi = std::min(hi, cap);
    gm.gmptGlyphOrigin.x = lo;
    // Held at 0 because a negative extent would become a huge unsigned value.
    gm.gmBlackBoxX = (UINT)std::max(hi - lo + 1, (LONG)0);
  }
}

namespace {

// One pass of widening: each edge's own copy of its end points, moved by
// the offset its direction asks for; consecutive duplicates dropped.
void WidenPass(const std::vector<POINT>& in, const std::vector<int>& countsIn, std::vector<POINT>& out,
               std::vector<int>& countsOut, int b, BOOL bInY) {
  out.clear();
  countsOut.clear();
  size_t first = 0;
  for (int n : countsIn) {
    size_t start = out.size();
    // Walks n - 1 edges, so the polygon must already repeat its start at the end, as
    // OutlineToPolygons leaves it.
    for (int i = 0; i + 1 < n; ++i) {
      POINT p = in[first + i], q = in[first + i + 1];
      int d;
      // In y, edges running left move by +b and the others by -b; in x, the sign follows whether y
      // rises or falls, and level edges stay. With b = 1 a rightward edge at y = 0 goes to -1 and
      // a leftward one at y = 10 to 11, two units further apart.
      if (bInY)
        d = q.x < p.x ? b : -b;
      else
        d = q.y > p.y ? b : q.y < p.y ? -b : 0;
      POINT e[2] = {p, q};
      for (POINT& r : e) {
        if (bInY)
          r.y += d;
        else
          r.x += d;
        // Compares within the current polygon, so a point equal to the previous polygon's last one
        // is kept.
        if (out.size() > start && out.back().x == r.x && out.back().y == r.y) continue;
        out.push_back(r);
      }
    }
    countsOut.push_back((int)(out.size() - start));
    first += n;
  }
}

}  // namespace

BOOL WidenPolygons(const POINT* pPoints, std::vector<int>& counts, std::vector<POINT>& out, GLYPHMETRICS& gm,
                   int nAmount) {
  int nTotal = 0;
  for (int n : counts) nTotal += n;
  if (pPoints == NULL || nTotal <= 0 || nTotal >= WXOUTLINE_BUFFER_POINTS) return FALSE;
  // Keeps b from becoming 0 by integer division: an amount of 2 counts as 3 and gives b = 1.
  if (nAmount >= 0 && nAmount <= 2) nAmount = 3;
  if (nAmount >= -3 && nAmount <= -1) nAmount = -3;
  int b = nAmount / 3;
  std::vector<POINT> in(pPoints, pPoints + nTotal), mid;
  std::vector<int> countsMid, countsOut;
  WidenPass(in, counts, mid, countsMid, b, TRUE);
  WidenPass(mid, countsMid, out, countsOut, b, FALSE);
  if ((int)out.size() > WXOUTLINE_BUFFER_POINTS) {
    out.clear();
    return FALSE;
  }
  // Counts and metrics change after the size check, so a refusal leaves them as they were. An
  // amount of 10 moves the origin left by 3 and widens the box by 20 / 3 = 6.
  counts = countsOut;
  gm.gmptGlyphOrigin.x -= b;
  gm.gmBlackBoxX = (UINT)std::max((int)gm.gmBlackBoxX + 2 * nAmount / 3, 0);
  return TRUE;
}

void FillPolygons(CDC* pDC, int dx, int dy, const POINT* pPoints, const std::vector<int>& counts, int nBorder,
                  COLORREF cr) {
  if (pDC == NULL || pPoints == NULL || counts.empty()) return;
  HDC hDC = pDC->m_hDC;
  // Receives the previous window origin, which is put back at the end. Moving the window origin by
  // -dx, -dy shifts the drawing by +dx, +dy without changing the points.
  POINT ptOld;
  ::OffsetWindowOrgEx(hDC, -dx, -dy, &ptOld);
  HBRUSH hBrush = ::CreateSolidBrush(cr);
  HPEN hPen = nBorder > 0 ? ::CreatePen(PS_SOLID, nBorder, cr) : ::CreatePen(PS_NULL, 0, cr);
  // The old objects are kept because a brush or pen has to be selected out of the DC before it is
  // deleted.
  HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
  HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
  int nOldMode = ::SetPolyFillMode(hDC, WINDING);
  std::vector<INT> n(counts.begin(), counts.end());
  ::PolyPolygon(hDC, pPoints, n.data(), (int)n.size());
  ::SetPolyFillMode(hDC, nOldMode);
  ::SelectObject(hDC, hOldPen);
  ::SelectObject(hDC, hOldBrush);
  ::DeleteObject(hPen);
  ::DeleteObject(hBrush);
  ::SetWindowOrgEx(hDC, ptOld.x, ptOld.y, NULL);
}
