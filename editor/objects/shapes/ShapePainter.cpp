// The shape painter, the dash walker, Bezier arc lengths and arrowheads.
#include "editor/objects/shapes/ShapePainter.h"

#include <math.h>

#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/AppSettings.h"

namespace {

// Draws outlines, dashes and arrowheads through GDI, replacing the system's own stroking where a
// wide dashed pen, Windows 9x or a printed frame needs it. CShapePainter copies the selected pen
// when it is built and then chooses per shape between a plain GDI call and a path. For the path it
// fills the interior first, lets a CDashWalker record dashes and gaps, and strokes the result with
// a solid geometric pen. The walker measures curves with CBezierSegment. CArrowPainter works
// separately: set a line or polyline first, then draw the heads. The platform id and the Bezier
// depth are shared by the whole process.
int s_nShapePlatformId = 0;

// Depth of the arc-length recursion; back at 0 after each top-level search.
int s_nBezierDepth = 0;
// Forty halvings shrink a piece to 2^-40 of the parameter range, far below one unit for ordinary
// coordinates.
const int kMaxBezierDepth = 40;

const double kEllipseFactor = 0.2761423749154;
// In radians; its tangent is just under 2, so ComputeOffsets places each rear corner about half
// the head's length away from the axis.
const double kArrowAngle = 1.1070614094444444;

double BzDistance(const DPOINT& a, const DPOINT& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return sqrt(dx * dx + dy * dy);
}

DPOINT BzMid(const DPOINT& a, const DPOINT& b) {
  DPOINT p = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  return p;
}

DPOINT BzLerp(const DPOINT& a, const DPOINT& b, double t) {
  DPOINT p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  return p;
}

DPOINT ToDPoint(POINT pt) {
  DPOINT p = {(double)pt.x, (double)pt.y};
  return p;
}

// Rounds halves upwards for negative values too: -2.5 becomes -2 and 2.5 becomes 3. A bare cast
// would cut towards zero and shift points differently on the two sides of the origin.
POINT RoundDPoint(const DPOINT& p) {
  POINT pt = {(LONG)floor(p.x + 0.5), (LONG)floor(p.y + 0.5)};
  return pt;
}

// Pen insets are added on the left and top and subtracted on the right and bottom, which works
// only when the edges are in order.
RECT NormalizedShapeRect(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Selects a GDI object for the lifetime of the guard and deletes it after
// putting the previous one back.
class CShapeSelectGuard {
 public:
  CShapeSelectGuard(HDC hDC, HGDIOBJ hObj) : m_hDC(hDC), m_hObj(hObj), m_hOld(NULL) {
    // A failed creation arrives here as NULL. Nothing is then selected, the DC keeps its current
    // object, and IsValid answers FALSE.
    if (m_hObj != NULL) m_hOld = ::SelectObject(m_hDC, m_hObj);
  }
  // The old object must go back first, because GDI does not properly delete a pen or brush that is
  // still selected in a DC.
  ~CShapeSelectGuard() {
    if (m_hOld != NULL) ::SelectObject(m_hDC, m_hOld);
    if (m_hObj != NULL) ::DeleteObject(m_hObj);
  }
  BOOL IsValid() const { return m_hObj != NULL && m_hOld != NULL; }

 private:
  HDC m_hDC;
  HGDIOBJ m_hObj;
  HGDIOBJ m_hOld;
};

}  // namespace

// ---- Platform ----

int GetShapePlatformId() {
  // 0 means not determined yet, so detection runs once and later calls use the stored id.
  if (!s_nShapePlatformId) {
    CAppSettings* pSettings = GetAppSettings();
    // A size of 0 marks version data that was never filled in; the system is then asked directly.
    if (pSettings != NULL && pSettings->OsVersion.dwOSVersionInfoSize != 0) {
      s_nShapePlatformId = (int)pSettings->OsVersion.dwPlatformId;
    } else {
      OSVERSIONINFOA vi;
      memset(&vi, 0, sizeof(vi));
      // GetVersionExA fails unless the size is set beforehand. On failure the NT platform is
      // assumed.
      vi.dwOSVersionInfoSize = sizeof(vi);
      s_nShapePlatformId = ::GetVersionExA(&vi) ? (int)vi.dwPlatformId : VER_PLATFORM_WIN32_NT;
    }
  }
  return s_nShapePlatformId;
}

// Overrides the detected platform for painters built afterwards, since each painter copies the
// answer in its constructor. Passing 0 makes the next query detect again.
void SetShapePlatformId(int nPlatformId) { s_nShapePlatformId = nPlatformId; }

BOOL IsShapePlatform9x() { return GetShapePlatformId() == VER_PLATFORM_WIN32_WINDOWS; }

// ---- Free functions ----

double GetArrowLength(int nKind, int nPenWidth) {
  // Integer division: the head grows only with each full 4 units of pen width. Width 10 gives q =
  // 2 and lengths of 39, 51 and 64; widths 0 to 3 give the base lengths 30, 40 and 50.
  int q = nPenWidth / 4;
  switch (nKind) {
    case WXLINEEND_SMALL:
      return q * 4.5 + 30;
    case WXLINEEND_MEDIUM:
      return q * 5.5 + 40;
    case WXLINEEND_LARGE:
      return q * 7 + 50;
    default:
      return 0;
  }
}

int GetLineEndExtent(int nBeginKind, int nEndKind, int nPenWidth) {
  // The larger kind decides; kinds without an arrowhead (and unknown ones)
  // reach no further than the line.
  int nKind = std::max(nBeginKind, nEndKind);
  // The cast drops the half that an odd q gives a small or medium head: width 4 with a small head
  // is 34.5 and answers 34.
  return (int)GetArrowLength(nKind, nPenWidth);
}

// Fills pPattern with alternating dash and gap lengths, dash first, and answers their number. The
// count is always even, which CDashWalker relies on to tell dashes from gaps. The caller provides
// room for 8 entries, the most a kind can produce (one long dash and three dots, each with a gap).
// Width 10, flat caps and kind 3 give 60, 20, 20, 20.
int BuildDashPattern(int* pPattern, BOOL bRoundCap, int nPenWidth, int nKind) {
  int w = nPenWidth;
  // Round caps add half a pen width at both ends of a dash, so the dashes are shorter and the gaps
  // longer. At width 10 a round dash of 40 shows as 50 and its gap of 40 shows as 30.
  int L = bRoundCap ? 4 * w : 6 * w;
  int D = bRoundCap ? 2 : 2 * w;
  int G = bRoundCap ? 4 * w : 2 * w;
  // Kind 0 gives an empty pattern, which the walker treats as a solid line.
  if (nKind <= 0) return 0;
  int nBase = nKind;
  // Kinds 6 to 9 repeat kinds 1 to 4 with doubled gaps; kinds above 9 are drawn like kind 5.
  if (nKind >= 6 && nKind <= 9) {
    G *= 2;
    nBase = nKind - 5;
  } else if (nKind > 9) {
    nBase = 5;
  }
  int n = 0;
  pPattern[n++] = nBase == 2 ? D : L;
  pPattern[n++] = G;
  int nDots = nBase == 3 ? 1 : nBase == 4 ? 2 : nBase == 5 ? 3 : 0;
  for (int i = 0; i < nDots; ++i) {
    pPattern[n++] = D;
    pPattern[n++] = G;
  }
  return n;
}

// The styles PS_DASH to PS_DASHDOTDOT are 1 to 4 and serve directly as pattern kinds. Solid, null
// and inside-frame pens give 0.
int DashKindOfPenStyle(int nPenStyle) { return nPenStyle >= 1 && nPenStyle <= 4 ? nPenStyle : 0; }

// MulDiv rounds 2.5 up, so pens count as wide from 3 units.
BOOL IsWidePen(int nWidth) { return nWidth >= ::MulDiv(10, 1, 4); }

// Writes 13 points: four cubic quarters sharing their end points, running from the left middle
// over top, right and bottom back to the left. Quarter k uses points 3k to 3k + 3, and callers
// index by that. For a box 100 wide at 0, cx is 50 and kx is 27, so the upper control points lie
// at x = 23 and 77.
void BuildEllipseBeziers(const RECT& rc, POINT* p) {
  int cx = (rc.left + rc.right) / 2;
  int cy = (rc.top + rc.bottom) / 2;
  int kx = (int)((rc.right - rc.left) * kEllipseFactor);
  int ky = (int)((rc.bottom - rc.top) * kEllipseFactor);
  const POINT pts[13] = {{rc.left, cy},        {rc.left, cy - ky},  {cx - kx, rc.top},    {cx, rc.top},
                         {cx + kx, rc.top},    {rc.right, cy - ky}, {rc.right, cy},       {rc.right, cy + ky},
                         {cx + kx, rc.bottom}, {cx, rc.bottom},     {cx - kx, rc.bottom}, {rc.left, cy + ky},
                         {rc.left, cy}};
  memcpy(p, pts, sizeof(pts));
}

// Works for pens from CreatePen and from ExtCreatePen. If nothing can be read before the extended
// data is copied, pen stays zeroed, which means a solid black pen of width 0.
void ReadSelectedPen(CDC* pDC, LOGPEN& pen) {
  memset(&pen, 0, sizeof(pen));
  HGDIOBJ hPen = ::GetCurrentObject(pDC->m_hDC, OBJ_PEN);
  if (hPen == NULL) return;
  if (::GetObjectA(hPen, sizeof(LOGPEN), &pen) == sizeof(LOGPEN)) return;
  // A pen made by ExtCreatePen answers only in the extended form.
  int nSize = ::GetObjectA(hPen, 0, NULL);
  // EXTLOGPEN already contains one style entry, but a pen without custom dashes may report a size
  // that lacks it.
  if (nSize < (int)sizeof(EXTLOGPEN) - (int)sizeof(DWORD)) return;
  BYTE buffer[sizeof(EXTLOGPEN) + 64 * sizeof(DWORD)];
  if (nSize > (int)sizeof(buffer)) nSize = (int)sizeof(buffer);
  if (::GetObjectA(hPen, nSize, buffer) == 0) return;
  const EXTLOGPEN* pExt = (const EXTLOGPEN*)buffer;
  // The extended style also carries type, cap and join bits. Only the line style may remain,
  // because callers compare it with PS_NULL and the dash styles.
  pen.lopnStyle = pExt->elpPenStyle & PS_STYLE_MASK;
  pen.lopnWidth.x = (LONG)pExt->elpWidth;
  pen.lopnWidth.y = 0;
  pen.lopnColor = pExt->elpColor;
}

// ---- CBezierSegment ----

CBezierSegment::CBezierSegment() { memset(m_pt, 0, sizeof(m_pt)); }

CBezierSegment::CBezierSegment(const DPOINT& p0, const DPOINT& p1, const DPOINT& p2, const DPOINT& p3) {
  m_pt[0] = p0;
  m_pt[1] = p1;
  m_pt[2] = p2;
  m_pt[3] = p3;
}

// De Casteljau split at t: pFirst receives the part from 0 to t, and this segment becomes the
// rest. Repeated calls therefore cut pieces off the front, and each t refers to what is still
// left. pFirst may be NULL when the front piece is not wanted.
void CBezierSegment::SplitAt(double t, CBezierSegment* pFirst) {
  DPOINT a = BzLerp(m_pt[0], m_pt[1], t), b = BzLerp(m_pt[1], m_pt[2], t), c = BzLerp(m_pt[2], m_pt[3], t);
  DPOINT d = BzLerp(a, b, t), e = BzLerp(b, c, t);
  DPOINT f = BzLerp(d, e, t);
  // Must come before the assignment below, which overwrites m_pt[0].
  if (pFirst != NULL) *pFirst = CBezierSegment(m_pt[0], a, d, f);
  *this = CBezierSegment(f, e, c, m_pt[3]);
}

void CBezierSegment::SplitHalf(CBezierSegment& first, CBezierSegment& second) const {
  DPOINT a = BzMid(m_pt[0], m_pt[1]), b = BzMid(m_pt[1], m_pt[2]), c = BzMid(m_pt[2], m_pt[3]);
  DPOINT d = BzMid(a, b), e = BzMid(b, c);
  DPOINT f = BzMid(d, e);
  first = CBezierSegment(m_pt[0], a, d, f);
  second = CBezierSegment(f, e, c, m_pt[3]);
}

// Walks the curve from its start, adding up pieces until dLength reaches dTarget. A piece is taken
// whole if it is nearly straight and does not overshoot; otherwise its halves are tried in order.
// dParam grows by the share of each piece taken. On a hit dTarget is set to 0, which also stops
// the callers higher up. For an evenly spaced straight curve of length 100 and target 25, the
// pieces of 100 and 50 are too long, the first quarter fits, and dParam ends at 0.25.
void CBezierSegment::FindLengthParam(const CBezierSegment& seg, double dTolerance, double& dTarget, double& dParam,
                                     double& dLength) {
  // The control polygon is never shorter than the curve and the chord never longer, so their
  // difference bounds the error of using dPoly as the length.
  double dPoly = BzDistance(seg.m_pt[0], seg.m_pt[1]) + BzDistance(seg.m_pt[1], seg.m_pt[2]) +
                 BzDistance(seg.m_pt[2], seg.m_pt[3]);
  double dChord = BzDistance(seg.m_pt[0], seg.m_pt[3]);
  // The depth limit only guards against degenerate values; a tolerance of
  // half a unit is reached long before it.
  if ((dPoly - dChord <= dTolerance && dLength + dPoly <= dTarget + dTolerance) || s_nBezierDepth >= kMaxBezierDepth) {
    dLength += dPoly;
    // A piece at depth n spans 2^-n of the parameter range.
    dParam += ldexp(1.0, -s_nBezierDepth);
    if (fabs(dLength - dTarget) <= dTolerance) dTarget = 0;
    return;
  }
  CBezierSegment first, second;
  seg.SplitHalf(first, second);
  ++s_nBezierDepth;
  FindLengthParam(first, dTolerance, dTarget, dParam, dLength);
  // Skipped after a hit, so nothing beyond the wanted point is added.
  if (dTarget != 0) FindLengthParam(second, dTolerance, dTarget, dParam, dLength);
  --s_nBezierDepth;
}

// Answers the parameter at which nLength units of the curve are used up, within half a unit. If
// the curve is shorter, the answer is its end and pbFound becomes FALSE. pdCovered then tells how
// much was used, so the caller can carry the remainder over to the next curve.
double CBezierSegment::ParamAtLength(int nLength, POINT ptRounded, double* pdCovered, BOOL* pbFound) const {
  double dTarget = (double)(unsigned int)nLength;
  double dCorrection = 0;
  if (nLength < 3) {
    // A short entry measured from the rounded start point the walker really
    // stands on.
    dCorrection = BzDistance(m_pt[0], m_pt[3]) - BzDistance(ToDPoint(ptRounded), m_pt[3]);
    dTarget += dCorrection;
    if (dTarget < 0) dTarget = 0;
  }
  double dParam = 0, dLength = 0;
  s_nBezierDepth = 0;
  FindLengthParam(*this, 0.5, dTarget, dParam, dLength);
  s_nBezierDepth = 0;
  // Leaves taken at the depth limit may overlap the target, so the sum is capped at the curve's
  // end.
  if (dParam > 1) dParam = 1;
  if (pbFound != NULL) *pbFound = dTarget == 0;
  // Takes the start correction out again, so the covered length counts from the rounded point just
  // as nLength does.
  if (pdCovered != NULL) *pdCovered = dLength - dCorrection;
  return dParam;
}

// ---- CDashWalker ----

CDashWalker::CDashWalker(CDC* pDC, const int* pPattern, int nCount)
    : m_pDC(pDC), m_nIndex(0), m_nCount(0), m_nRemain(0), m_pPattern(NULL), m_x(0), m_y(0) {
  SetPattern(pPattern, nCount);
}

CDashWalker::~CDashWalker() { delete[] m_pPattern; }

// Copies the pattern, so the caller's array may be a local one. NULL or a count of 0 selects solid
// drawing, in which lines and curves go straight to GDI.
void CDashWalker::SetPattern(const int* pPattern, int nCount) {
  delete[] m_pPattern;
  m_pPattern = NULL;
  m_nCount = 0;
  if (pPattern != NULL && nCount > 0) {
    m_pPattern = new int[nCount];
    // An entry of 0 (a pen of width 0) would never end: one unit at least.
    for (int i = 0; i < nCount; ++i) m_pPattern[i] = pPattern[i] > 0 ? pPattern[i] : 1;
    m_nCount = nCount;
  }
  Reset();
}

void CDashWalker::Reset() {
  m_nIndex = 0;
  m_nRemain = m_nCount > 0 ? m_pPattern[0] : 0;
}

// Requires a pattern: with m_nCount at 0 the modulo would divide by zero. LineTo and PolyBezierTo
// handle that case before they get here.
void CDashWalker::NextEntry() {
  m_nIndex = (m_nIndex + 1) % m_nCount;
  m_nRemain = m_pPattern[m_nIndex];
}

void CDashWalker::MoveTo(int x, int y) {
  m_x = x;
  m_y = y;
  // A new figure starts with a full dash. Connected LineTo and PolyBezierTo calls do not reset, so
  // the pattern runs on around corners.
  Reset();
  ::MoveToEx(m_pDC->m_hDC, x, y, NULL);
}

// Steps along the line unit by unit, as Bresenham does, and lets GDI draw or move only where an
// entry ends. With the pattern 60, 20 a horizontal line of 100 is drawn from 0 to 60 and from 80
// to 100, and the remaining 40 units of the second dash continue on the next line.
void CDashWalker::LineTo(int x, int y) {
  if (m_nCount == 0) {
    ::LineTo(m_pDC->m_hDC, x, y);
    m_x = x;
    m_y = y;
    return;
  }
  int dx = x - m_x, dy = y - m_y;
  BOOL bMajorX = abs(dx) >= abs(dy);
  // N counts steps on the longer axis and is also what uses up the pattern, so dashes on a
  // diagonal come out longer than their nominal length.
  int N = bMajorX ? abs(dx) : abs(dy);
  int M = bMajorX ? abs(dy) : abs(dx);
  int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  int nError = N;
  for (int i = 0; i < N; ++i) {
    // Over N steps M is subtracted N times and N added back M times, so the short axis moves
    // exactly M units and the walk ends on the target point.
    nError -= M;
    if (nError <= 0) {
      if (bMajorX)
        m_y += sy;
      else
        m_x += sx;
      nError += N;
    }
    if (bMajorX)
      m_x += sx;
    else
      m_y += sy;
    if (--m_nRemain == 0) {
      NextEntry();
      // The index has already advanced: odd means the entry just finished was a dash and must be
      // drawn, even means it was a gap to jump over.
      if (m_nIndex & 1)
        ::LineTo(m_pDC->m_hDC, m_x, m_y);
      else
        ::MoveToEx(m_pDC->m_hDC, m_x, m_y, NULL);
      // The entry ended exactly on the target. Going on would add a zero-length piece to the path
      // when a dash comes next.
      if (i == N - 1) return;
    }
  }
  m_x = x;
  m_y = y;
  // The line ended inside a dash: its first part is drawn now, and m_nRemain keeps the rest for
  // the next call.
  if (!(m_nIndex & 1)) ::LineTo(m_pDC->m_hDC, x, y);
}

// Takes two control points and an end point, like the GDI call, and starts from the walker's
// position. Each round cuts one pattern entry off the front of the curve and either draws it as a
// smaller Bezier or jumps over it.
void CDashWalker::PolyBezierTo(const POINT* pPoints) {
  if (m_nCount == 0) {
    ::PolyBezierTo(m_pDC->m_hDC, pPoints, 3);
    m_x = pPoints[2].x;
    m_y = pPoints[2].y;
    return;
  }
  POINT ptCur = {m_x, m_y};
  // The remaining curve is kept in doubles and only the emitted points are rounded, so rounding
  // errors do not build up from dash to dash.
  CBezierSegment rest(ToDPoint(ptCur), ToDPoint(pPoints[0]), ToDPoint(pPoints[1]), ToDPoint(pPoints[2]));
  for (;;) {
    double dCovered = 0;
    BOOL bFound = FALSE;
    double t = rest.ParamAtLength(m_nRemain, ptCur, &dCovered, &bFound);
    CBezierSegment first;
    rest.SplitAt(t, &first);
    POINT part[3] = {RoundDPoint(first.m_pt[1]), RoundDPoint(first.m_pt[2]), RoundDPoint(first.m_pt[3])};
    ptCur = part[2];
    m_x = ptCur.x;
    m_y = ptCur.y;
    if (m_nIndex & 1)
      ::MoveToEx(m_pDC->m_hDC, m_x, m_y, NULL);
    else
      ::PolyBezierTo(m_pDC->m_hDC, part, 3);
    if (!bFound || t >= 1) {
      // The curve ended inside this entry: the entry continues on the next
      // segment with what is left of it.
      int nLeft = m_nRemain - (int)floor(dCovered + 0.5);
      // The entry ended together with the curve, within the tolerance; rounding must not leave a
      // stray unit of it.
      if (bFound) nLeft = 0;
      if (nLeft > 0) {
        m_nRemain = nLeft;
        return;
      }
      NextEntry();
      if (!(m_nIndex & 1)) ::MoveToEx(m_pDC->m_hDC, m_x, m_y, NULL);
      return;
    }
    NextEntry();
  }
}

// ---- CShapePainter ----

CShapePainter::CShapePainter(CDC* pDC, int nBeginKind, int nEndKind, UINT nDrawFlags, CWxDoc* pDoc)
    : m_bRoundCap(FALSE), m_nPenWidth(0), m_bCornerJoin(TRUE), m_nFrameMode(0), m_b9x(FALSE), m_b9xFrame(FALSE) {
  memset(&m_pen, 0, sizeof(m_pen));
  memset(&m_strokeBrush, 0, sizeof(m_strokeBrush));
  memset(m_ptEllipse, 0, sizeof(m_ptEllipse));
  // The later steps depend on this order: the frame mode needs the pen's style and width, and both
  // GetCornerJoinFlag and GetFrameMode read m_b9x. The outline pen has to be selected before the
  // painter is built, and stay selected while drawing, because the plain GDI calls use the DC's
  // pen.
  ReadCurrentPen(pDC);
  // One round end is enough to give the whole line round caps, including its dashes.
  m_bRoundCap = nBeginKind == WXLINEEND_ROUND || nEndKind == WXLINEEND_ROUND;
  m_b9x = IsShapePlatform9x();
  m_bCornerJoin = GetCornerJoinFlag(pDC, nDrawFlags);
  m_nFrameMode = GetFrameMode(pDC, nDrawFlags, pDoc);
  m_b9xFrame = m_b9x && m_nFrameMode != 0;
}

CShapePainter::~CShapePainter() {}

void CShapePainter::ReadCurrentPen(CDC* pDC) {
  ReadSelectedPen(pDC, m_pen);
  m_nPenWidth = m_pen.lopnWidth.x;
  m_strokeBrush.lbStyle = BS_SOLID;
  m_strokeBrush.lbColor = m_pen.lopnColor;
  m_strokeBrush.lbHatch = 0;
}

// FALSE only when printing on Windows 9x with WXDRAW_NOCORNERJOIN. Patterned rectangles then begin
// and end at the inner corner instead of reaching the outer edge.
BOOL CShapePainter::GetCornerJoinFlag(CDC* pDC, UINT nDrawFlags) const {
  if (pDC->IsPrinting() && (nDrawFlags & WXDRAW_NOCORNERJOIN) && m_b9x) return FALSE;
  return TRUE;
}

// Mode 0 draws normally, 1 uses the 9x frame, and 2 strokes horizontal and vertical edges
// separately. Mode 1 occurs only on 9x; elsewhere mode 2 needs a pen of exactly 5 units and a
// sheet with m_bPortrait set.
int CShapePainter::GetFrameMode(CDC* pDC, UINT nDrawFlags, CWxDoc* pDoc) const {
  // Output and attribute DC differ in MFC's print preview, for example, so only direct printing
  // gets a frame mode.
  if (pDoc == NULL || m_pen.lopnStyle == PS_NULL || !pDC->IsPrinting() || pDC->m_hAttribDC != pDC->m_hDC ||
      !(nDrawFlags & WXDRAW_PRINTFRAME))
    return 0;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  BOOL bOrient = pSheet != NULL && pSheet->m_bPortrait != 0;
  int w = m_nPenWidth;
  if (m_b9x) return bOrient && w <= 5 && !(nDrawFlags & WXDRAW_NOCORNERJOIN) ? 2 : 1;
  return bOrient && w == 5 ? 2 : 0;
}

// Wide dashed pens get their dashes from CDashWalker; thin dashed ones are left to the GDI pen
// style.
BOOL CShapePainter::NeedsPatternStroke() const {
  return IsWidePen(m_nPenWidth) && DashKindOfPenStyle((int)m_pen.lopnStyle) != 0;
}

// On 9x, polylines and polygons go through the pattern methods even when undashed. A null pen has
// dash kind 0 and would be stroked there as a solid line, so it is caught here along with thin
// dashed pens.
BOOL CShapePainter::UseThinCosmeticPen() const {
  if (!m_b9x) return FALSE;
  int nStyle = (int)m_pen.lopnStyle;
  return (DashKindOfPenStyle(nStyle) != 0 && !IsWidePen(m_nPenWidth)) || nStyle == PS_NULL;
}

int CShapePainter::BuildPenPattern(int* pPattern, BOOL bRoundCap) const {
  return BuildDashPattern(pPattern, bRoundCap, m_nPenWidth, DashKindOfPenStyle((int)m_pen.lopnStyle));
}

// The caller owns the pen and normally hands it to a CShapeSelectGuard. The caps follow
// m_bRoundCap at the moment of the call, which is why closed shapes clear that field first.
HPEN CShapePainter::CreateGeometricPen(int nStyle, int nWidth, int nJoin) const {
  DWORD dwStyle = PS_GEOMETRIC | (DWORD)nStyle | (DWORD)nJoin | (m_bRoundCap ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT);
  return ::ExtCreatePen(dwStyle, (DWORD)nWidth, &m_strokeBrush, 0, NULL);
}

// Expects a finished path in the DC and uses it up. If the pen cannot be created the path is
// discarded, so that it does not remain in the DC.
void CShapePainter::StrokeCurrentPath(CDC* pDC, BOOL bWiden) {
  CShapeSelectGuard pen(pDC->m_hDC,
                        CreateGeometricPen(PS_SOLID, bWiden ? m_nPenWidth + 1 : m_nPenWidth, PS_JOIN_MITER));
  if (pen.IsValid())
    ::StrokePath(pDC->m_hDC);
  else
    ::AbortPath(pDC->m_hDC);
}

void CShapePainter::DrawLine(CDC* pDC, POINT ptFrom, POINT ptTo) {
  // In frame mode 2 steep lines are stroked one unit wider, like the vertical edges of a
  // rectangle: 10 across and 20 down is widened, 10 across and 19 down is not.
  BOOL bWiden = m_nFrameMode == 2 && abs(ptTo.y - ptFrom.y) >= 2 * abs(ptTo.x - ptFrom.x);
  if (NeedsPatternStroke())
    DrawPatternLine(pDC, ptFrom, ptTo, bWiden);
  else
    DrawSolidLine(pDC, ptFrom, ptTo, bWiden);
}

void CShapePainter::DrawPatternLine(CDC* pDC, POINT ptFrom, POINT ptTo, BOOL bWiden) {
  int pattern[8];
  int n = BuildPenPattern(pattern, m_bRoundCap);
  CDashWalker walker(pDC, pattern, n);
  ::BeginPath(pDC->m_hDC);
  walker.MoveTo(ptFrom.x, ptFrom.y);
  walker.LineTo(ptTo.x, ptTo.y);
  ::EndPath(pDC->m_hDC);
  StrokeCurrentPath(pDC, bWiden);
}

void CShapePainter::DrawSolidLine(CDC* pDC, POINT ptFrom, POINT ptTo, BOOL bWiden) {
  // Wide lines go through a path so that the cap style and the widening take effect. Thin and null
  // pens draw with the pen already selected.
  if (IsWidePen(m_nPenWidth) && m_pen.lopnStyle != PS_NULL) {
    ::BeginPath(pDC->m_hDC);
    ::MoveToEx(pDC->m_hDC, ptFrom.x, ptFrom.y, NULL);
    ::LineTo(pDC->m_hDC, ptTo.x, ptTo.y);
    ::EndPath(pDC->m_hDC);
    StrokeCurrentPath(pDC, bWiden);
  } else {
    ::MoveToEx(pDC->m_hDC, ptFrom.x, ptFrom.y, NULL);
    ::LineTo(pDC->m_hDC, ptTo.x, ptTo.y);
  }
}

void CShapePainter::DrawPolyline(CDC* pDC, const POINT* pPoints, int nCount) {
  if (pPoints == NULL || nCount < 1) return;
  if (NeedsPatternStroke() || m_b9x) {
    DrawPatternPolyline(pDC, pPoints, nCount);
    return;
  }
  // The guard has to live until after Polyline. If the pen cannot be created, the line is drawn
  // with the DC's current pen.
  CShapeSelectGuard pen(pDC->m_hDC, CreateGeometricPen((int)m_pen.lopnStyle, m_nPenWidth, PS_JOIN_ROUND));
  ::Polyline(pDC->m_hDC, pPoints, nCount);
}

void CShapePainter::DrawPatternPolyline(CDC* pDC, const POINT* pPoints, int nCount) {
  if (UseThinCosmeticPen()) {
    CShapeSelectGuard pen(pDC->m_hDC, ::CreatePen((int)m_pen.lopnStyle, 1, m_pen.lopnColor));
    ::Polyline(pDC->m_hDC, pPoints, nCount);
    return;
  }
  int pattern[8];
  // An undashed pen on 9x gives n = 0; the walker then records plain lines and the polyline is
  // stroked solid.
  int n = BuildPenPattern(pattern, m_bRoundCap);
  CDashWalker walker(pDC, pattern, n);
  ::BeginPath(pDC->m_hDC);
  walker.MoveTo(pPoints[0].x, pPoints[0].y);
  for (int i = 1; i < nCount; ++i) walker.LineTo(pPoints[i].x, pPoints[i].y);
  ::EndPath(pDC->m_hDC);
  // Round joins keep sharp bends from growing long spikes, so the miter pen of StrokeCurrentPath
  // is not used here.
  CShapeSelectGuard pen(pDC->m_hDC, CreateGeometricPen(PS_SOLID, m_nPenWidth, PS_JOIN_ROUND));
  if (pen.IsValid())
    ::StrokePath(pDC->m_hDC);
  else
    ::AbortPath(pDC->m_hDC);
}

// Paints only the interior, with the brush selected in the DC. nShape picks the figure: 0 polygon,
// 1 rectangle, 2 rounded rectangle, otherwise ellipse. It must run before BeginPath, since inside
// a path bracket the figure would be recorded instead of painted, and before the stroke, which it
// would partly cover.
void CShapePainter::FillWithNullPen(CDC* pDC, int nShape, const RECT& rect, const POINT* pPoints, int nCount,
                                    POINT ptCorner) {
  CShapeSelectGuard pen(pDC->m_hDC, ::CreatePen(PS_NULL, m_nPenWidth, m_pen.lopnColor));
  switch (nShape) {
    case 0:
      ::Polygon(pDC->m_hDC, pPoints, nCount);
      break;
    case 1:
      ::Rectangle(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
      break;
    case 2:
      ::RoundRect(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom, ptCorner.x, ptCorner.y);
      break;
    default:
      ::Ellipse(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
      break;
  }
}

void CShapePainter::DrawPolygon(CDC* pDC, const POINT* pPoints, int nCount) {
  if (pPoints == NULL || nCount < 1) return;
  if (NeedsPatternStroke() || m_b9x)
    DrawPatternPolygon(pDC, pPoints, nCount);
  else
    ::Polygon(pDC->m_hDC, pPoints, nCount);
}

void CShapePainter::DrawPatternPolygon(CDC* pDC, const POINT* pPoints, int nCount) {
  if (UseThinCosmeticPen()) {
    CShapeSelectGuard pen(pDC->m_hDC, ::CreatePen((int)m_pen.lopnStyle, 1, m_pen.lopnColor));
    ::Polygon(pDC->m_hDC, pPoints, nCount);
    return;
  }
  POINT ptNone = {0, 0};
  RECT rcNone = {0, 0, 0, 0};
  FillWithNullPen(pDC, 0, rcNone, pPoints, nCount, ptNone);
  int nStyle = (int)m_pen.lopnStyle;
  BOOL bRound = m_bRoundCap;
  // CreateGeometricPen reads this field, and the pattern below is built for flat caps; the two
  // have to agree. The old value is put back at the end.
  m_bRoundCap = FALSE;
  // Off 9x this method is reached only for wide dashed pens, so the other branch serves solid
  // outlines on 9x.
  if (!m_b9x || DashKindOfPenStyle(nStyle) != 0) {
    int pattern[8];
    int n = BuildPenPattern(pattern, FALSE);
    CDashWalker walker(pDC, pattern, n);
    ::BeginPath(pDC->m_hDC);
    walker.MoveTo(pPoints[0].x, pPoints[0].y);
    for (int i = 1; i < nCount; ++i) walker.LineTo(pPoints[i].x, pPoints[i].y);
    // The closing edge is walked like the others so that it is dashed too. With two points it
    // would only run back over the same line.
    if (nCount > 2) walker.LineTo(pPoints[0].x, pPoints[0].y);
    ::EndPath(pDC->m_hDC);
    CShapeSelectGuard pen(pDC->m_hDC, CreateGeometricPen(PS_SOLID, m_nPenWidth, PS_JOIN_ROUND));
    if (pen.IsValid())
      ::StrokePath(pDC->m_hDC);
    else
      ::AbortPath(pDC->m_hDC);
  } else {
    ::BeginPath(pDC->m_hDC);
    ::Polygon(pDC->m_hDC, pPoints, nCount);
    ::EndPath(pDC->m_hDC);
    CShapeSelectGuard pen(pDC->m_hDC, CreateGeometricPen(nStyle, m_nPenWidth, PS_JOIN_ROUND));
    if (pen.IsValid())
      ::StrokePath(pDC->m_hDC);
    else
      ::AbortPath(pDC->m_hDC);
  }
  m_bRoundCap = bRound;
}

// Gives the centre line for a pen whose outer edge should touch rcOuter. Width 5 in a box from 0
// to 100 gives 2 to 97: half is 2 on the left and top, and the odd unit goes to the right and
// bottom. The extra units pull those two sides in further.
RECT CShapePainter::GetInnerRect(const RECT& rcOuter, int nExtraRight, int nExtraBottom) const {
  int half = m_nPenWidth / 2;
  RECT rc = rcOuter;
  rc.left += half;
  rc.top += half;
  rc.right -= m_nPenWidth - half + nExtraRight;
  rc.bottom -= m_nPenWidth - half + nExtraBottom;
  return rc;
}

void CShapePainter::DrawRectangle(CDC* pDC, const RECT& rect) {
  if (NeedsPatternStroke())
    DrawPatternRectangle(pDC, rect, m_bCornerJoin, m_b9x);
  else if (m_nFrameMode != 0)
    DrawFramedRectangle(pDC, rect, m_bCornerJoin, m_b9xFrame);
  else
    ::Rectangle(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
}

void CShapePainter::DrawPatternRectangle(CDC* pDC, const RECT& rect, BOOL bJoin, BOOL bExtra) {
  m_bRoundCap = FALSE;
  int pattern[8];
  int n = BuildPenPattern(pattern, FALSE);
  CDashWalker walker(pDC, pattern, n);
  RECT outer = NormalizedShapeRect(rect);
  RECT inner = GetInnerRect(outer, bExtra ? 1 : 0, bExtra ? 1 : 0);
  POINT ptNone = {0, 0};
  FillWithNullPen(pDC, 1, rect, NULL, 0, ptNone);
  ::BeginPath(pDC->m_hDC);
  // The path is open at the bottom left. With bJoin it starts at the outer left edge and ends at
  // the outer bottom edge, so the two flat ends overlap there. For a box from 0 to 100 and width
  // 10 it runs from (0, 95) to (5, 100); starting and ending at (5, 95) would leave a 5 by 5
  // notch.
  walker.MoveTo(bJoin ? outer.left : inner.left, inner.bottom);
  walker.LineTo(inner.right, inner.bottom);
  walker.LineTo(inner.right, inner.top);
  walker.LineTo(inner.left, inner.top);
  walker.LineTo(inner.left, bJoin ? outer.bottom : inner.bottom);
  ::EndPath(pDC->m_hDC);
  StrokeCurrentPath(pDC, FALSE);
}

void CShapePainter::DrawFramedRectangle(CDC* pDC, const RECT& rect, BOOL bJoin, BOOL bExtra) {
  m_bRoundCap = FALSE;
  RECT outer = NormalizedShapeRect(rect);
  // In mode 2 the verticals are stroked one unit wider, so the right one moves in by a unit.
  int nExtraRight = bExtra ? 1 : (m_nFrameMode == 2 ? 1 : 0);
  int nExtraBottom = bExtra ? 1 : 0;
  RECT inner = GetInnerRect(outer, nExtraRight, nExtraBottom);
  POINT ptNone = {0, 0};
  FillWithNullPen(pDC, 1, rect, NULL, 0, ptNone);
  HDC hDC = pDC->m_hDC;
  // Two strokes are needed because one path has one pen width. The edges run the full outer
  // length, so the corners are covered without joins.
  if (m_nFrameMode == 2) {
    ::BeginPath(hDC);
    ::MoveToEx(hDC, outer.left, inner.top, NULL);
    ::LineTo(hDC, outer.right, inner.top);
    ::MoveToEx(hDC, outer.left, inner.bottom, NULL);
    ::LineTo(hDC, outer.right, inner.bottom);
    ::EndPath(hDC);
    StrokeCurrentPath(pDC, FALSE);
    ::BeginPath(hDC);
    ::MoveToEx(hDC, inner.left, outer.top, NULL);
    ::LineTo(hDC, inner.left, outer.bottom);
    ::MoveToEx(hDC, inner.right, outer.top, NULL);
    ::LineTo(hDC, inner.right, outer.bottom);
    ::EndPath(hDC);
    StrokeCurrentPath(pDC, TRUE);
    return;
  }
  // Two points are converted because the mapping may include an offset; only their difference
  // gives the pen width in device units.
  POINT ext[2] = {{0, 0}, {m_nPenWidth, m_nPenWidth}};
  pDC->LPtoDP(ext, 2);
  // Pens more than 7 device units thick both ways are painted as four filled bars along the outer
  // edge, and no path is needed.
  if (abs(ext[1].x - ext[0].x) > 7 && abs(ext[1].y - ext[0].y) > 7) {
    int w = m_nPenWidth;
    // PatBlt paints with the selected brush. The interior was filled above, so the shape's own
    // brush is no longer needed and returns when the guard ends.
    CShapeSelectGuard brush(hDC, ::CreateSolidBrush(m_pen.lopnColor));
    int cx = outer.right - outer.left, cy = outer.bottom - outer.top;
    ::PatBlt(hDC, outer.left, outer.top, cx, w, PATCOPY);
    ::PatBlt(hDC, outer.left, outer.bottom - w, cx, w, PATCOPY);
    ::PatBlt(hDC, outer.left, outer.top, w, cy, PATCOPY);
    ::PatBlt(hDC, outer.right - w, outer.top, w, cy, PATCOPY);
    return;
  }
  // The closed-corner path of a patterned rectangle, solid.
  (void)bJoin;
  ::BeginPath(hDC);
  ::MoveToEx(hDC, outer.left, inner.bottom, NULL);
  ::LineTo(hDC, inner.right, inner.bottom);
  ::LineTo(hDC, inner.right, inner.top);
  ::LineTo(hDC, inner.left, inner.top);
  ::LineTo(hDC, inner.left, outer.bottom);
  ::EndPath(hDC);
  StrokeCurrentPath(pDC, FALSE);
}

void CShapePainter::DrawRoundRect(CDC* pDC, const RECT& rect, POINT ptCorner) {
  if (NeedsPatternStroke())
    DrawPatternRoundRect(pDC, rect, ptCorner, m_nFrameMode == 2, m_b9x);
  else if (!m_b9x || m_nFrameMode == 0)
    ::RoundRect(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom, ptCorner.x, ptCorner.y);
  else
    DrawPatternRoundRect(pDC, rect, ptCorner, m_nFrameMode == 2, m_b9xFrame);
}

void CShapePainter::PrepareEllipsePoints(const RECT& rcBox) { BuildEllipseBeziers(rcBox, m_ptEllipse); }

// Strokes the outline in three paths: horizontal edges, vertical edges and corner arcs. The
// verticals stand apart so that bWiden affects them alone. Each edge and arc starts with MoveTo
// and so with a fresh dash. An undashed pen gives an empty pattern and a solid outline.
void CShapePainter::DrawPatternRoundRect(CDC* pDC, const RECT& rect, POINT ptCorner, BOOL bWiden, BOOL bExtra) {
  m_bRoundCap = FALSE;
  int pattern[8];
  int n = BuildPenPattern(pattern, FALSE);
  CDashWalker walker(pDC, pattern, n);
  int half = m_nPenWidth / 2;
  int cw = ptCorner.x, ch = ptCorner.y;
  RECT outer = NormalizedShapeRect(rect);
  RECT inner = GetInnerRect(outer, bExtra ? 1 : 0, bExtra ? 1 : 0);
  // ptCorner holds the full width and height of the corner ellipse. The centre line lies half a
  // pen inside, so its ellipse is a pen width smaller, but not below 0: 40 with width 10 gives 30,
  // and 6 gives 0.
  int bw = cw - std::min(cw, 2 * half);
  int bh = ch - std::min(ch, 2 * half);
  FillWithNullPen(pDC, 2, rect, NULL, 0, ptCorner);
  HDC hDC = pDC->m_hDC;

  ::BeginPath(hDC);
  // Adding half goes back to the outer edge before the corner radius is taken off. For a box from
  // 0 to 200, width 10 and corner 40, the top edge runs from 180 to 20, just where the corner arcs
  // end.
  walker.MoveTo(inner.right + half - cw / 2, inner.top);
  walker.LineTo(inner.left - half + cw / 2, inner.top);
  walker.MoveTo(inner.left - half + cw / 2, inner.bottom);
  walker.LineTo(inner.right + half - cw / 2, inner.bottom);
  ::EndPath(hDC);
  StrokeCurrentPath(pDC, FALSE);

  int nInset = ch / 2 - half;
  ::BeginPath(hDC);
  walker.MoveTo(inner.left, inner.top + nInset);
  walker.LineTo(inner.left, inner.bottom - nInset);
  walker.MoveTo(inner.right, inner.bottom - nInset);
  walker.LineTo(inner.right, inner.top + nInset);
  ::EndPath(hDC);
  StrokeCurrentPath(pDC, bWiden);

  // The order has to match the quarters of BuildEllipseBeziers: top left, top right, bottom right,
  // bottom left. Box k contributes only quarter k of its ellipse.
  const RECT boxes[4] = {{inner.left, inner.top, inner.left + bw, inner.top + bh},
                         {inner.right - bw, inner.top, inner.right, inner.top + bh},
                         {inner.right - bw, inner.bottom - bh, inner.right, inner.bottom},
                         {inner.left, inner.bottom - bh, inner.left + bw, inner.bottom}};
  ::BeginPath(hDC);
  for (int k = 0; k < 4; ++k) {
    PrepareEllipsePoints(boxes[k]);
    const POINT* q = m_ptEllipse + 3 * k;
    walker.MoveTo(q[0].x, q[0].y);
    walker.PolyBezierTo(q + 1);
  }
  ::EndPath(hDC);
  StrokeCurrentPath(pDC, FALSE);
}

void CShapePainter::DrawEllipse(CDC* pDC, const RECT& rect) {
  if (NeedsPatternStroke())
    DrawPatternEllipse(pDC, rect, m_b9x);
  else if (m_b9x && m_nFrameMode != 0)
    DrawPatternEllipse(pDC, rect, m_b9xFrame);
  else
    ::Ellipse(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
}

void CShapePainter::DrawPatternEllipse(CDC* pDC, const RECT& rect, BOOL bExtra) {
  m_bRoundCap = FALSE;
  int pattern[8];
  int n = BuildPenPattern(pattern, FALSE);
  CDashWalker walker(pDC, pattern, n);
  RECT inner = GetInnerRect(NormalizedShapeRect(rect), bExtra ? 1 : 0, bExtra ? 1 : 0);
  POINT ptNone = {0, 0};
  FillWithNullPen(pDC, 3, rect, NULL, 0, ptNone);
  PrepareEllipsePoints(inner);
  ::BeginPath(pDC->m_hDC);
  walker.MoveTo(m_ptEllipse[0].x, m_ptEllipse[0].y);
  // No MoveTo between the quarters, so a dash cut off at the end of one curve continues on the
  // next.
  for (int k = 0; k < 4; ++k) walker.PolyBezierTo(m_ptEllipse + 3 * k + 1);
  ::EndPath(pDC->m_hDC);
  StrokeCurrentPath(pDC, FALSE);
}

// ---- CArrowPainter ----

CArrowPainter::CArrowPainter(CDC* pDC) : m_nPenWidth(0), m_bHasBegin(FALSE), m_bHasEnd(FALSE) {
  memset(m_ptBegin, 0, sizeof(m_ptBegin));
  memset(m_ptEnd, 0, sizeof(m_ptEnd));
  memset(&m_ptStart, 0, sizeof(m_ptStart));
  memset(&m_ptStop, 0, sizeof(m_ptStop));
  ReadSelectedPen(pDC, m_pen);
  m_nPenWidth = m_pen.lopnWidth.x;
  m_brush.lbStyle = BS_SOLID;
  m_brush.lbColor = m_pen.lopnColor;
  m_brush.lbHatch = 0;
}

CArrowPainter::~CArrowPainter() {}

// From the line's direction and a head of length l, finds the offsets from the tip to the two rear
// corners, p1 and p2, and the distance by which the line is to be shortened. For a line to the
// right and l = 40 these are (-40, -20), (-40, 20) and (36, 0). A length of 0 gives zero offsets.
void CArrowPainter::ComputeOffsets(double dx, double dy, double l, POINT& p1, POINT& p2, POINT& ptShorten) {
  double c, s;
  // A vertical line has no finite slope and is handled apart. A line of zero length also lands
  // here; its head points down and nothing is shortened.
  if (dx == 0) {
    c = 0;
    s = 1;
  } else {
    double m = dy / dx;
    c = 1 / sqrt(m * m + 1);
    s = m * c;
  }
  // The line stops at nine tenths of the head's length, so it still overlaps the head's base while
  // its blunt end stays behind the tip.
  double h = 0.9 * l;
  if (dx > 0) {
    ptShorten.x = (LONG)(h * c);
    ptShorten.y = (LONG)(h * s);
  } else if (dx < 0) {
    ptShorten.x = (LONG)(-(h * c));
    ptShorten.y = (LONG)(-(h * s));
  } else {
    ptShorten.x = 0;
    ptShorten.y = dy > 0 ? (LONG)h : dy < 0 ? (LONG)-h : 0;
  }
  double t = tan(kArrowAngle);
  if (dx != 0) {
    // c is never negative, so the sign of dx decides which way along the line is backwards.
    double E = dx > 0 ? -l : l;
    p1.x = (LONG)(c * E + s * l / t);
    p1.y = (LONG)(s * E - c * l / t);
    p2.x = (LONG)(c * E - s * l / t);
    p2.y = (LONG)(s * E + c * l / t);
  } else {
    double M = dy >= 0 ? -l : l;
    p1.x = (LONG)(l / t);
    p1.y = (LONG)M;
    p2.x = (LONG)(-l / t);
    p2.y = (LONG)M;
  }
}

// Heads have their tips on the end points, and m_ptStart and m_ptStop receive the shortened line.
// From (0, 0) to (200, 0) with a medium end head and width 10 the head is 51 long and m_ptStop is
// (155, 0). An end without a head keeps its point.
void CArrowPainter::SetLine(CDC* pDC, POINT ptStart, POINT ptEnd, int nBeginKind, int nEndKind) {
  (void)pDC;
  double dx = ptEnd.x - ptStart.x, dy = ptEnd.y - ptStart.y;
  double lb = GetArrowLength(nBeginKind, m_nPenWidth), le = GetArrowLength(nEndKind, m_nPenWidth);
  POINT p1, p2, off;
  ComputeOffsets(dx, dy, lb, p1, p2, off);
  m_ptBegin[0] = ptStart;
  // The offsets belong to a head pointing along the line. Subtracting them mirrors the head, so it
  // points away from the line at its start.
  m_ptBegin[1].x = ptStart.x - p2.x;
  m_ptBegin[1].y = ptStart.y - p2.y;
  m_ptBegin[2].x = ptStart.x - p1.x;
  m_ptBegin[2].y = ptStart.y - p1.y;
  m_ptStart.x = ptStart.x + off.x;
  m_ptStart.y = ptStart.y + off.y;
  ComputeOffsets(dx, dy, le, p1, p2, off);
  m_ptEnd[0] = ptEnd;
  m_ptEnd[1].x = ptEnd.x + p1.x;
  m_ptEnd[1].y = ptEnd.y + p1.y;
  m_ptEnd[2].x = ptEnd.x + p2.x;
  m_ptEnd[2].y = ptEnd.y + p2.y;
  m_ptStop.x = ptEnd.x - off.x;
  m_ptStop.y = ptEnd.y - off.y;
  m_bHasBegin = lb > 0;
  m_bHasEnd = le > 0;
}

void CArrowPainter::SetPolyline(CDC* pDC, const POINT* pPoints, int nCount, int nBeginKind, int nEndKind) {
  (void)pDC;
  m_bHasBegin = m_bHasEnd = FALSE;
  // One point has no direction. The flags are already cleared, so DrawArrows paints nothing.
  if (pPoints == NULL || nCount < 2) return;
  // The begin direction aims at the average of the next points, the end
  // direction comes from the average of the points before the last.
  int nAvg = nCount >= 4 ? 3 : nCount - 1;
  double ax = 0, ay = 0;
  for (int i = 1; i <= nAvg; ++i) {
    ax += pPoints[i].x;
    ay += pPoints[i].y;
  }
  ax /= nAvg;
  ay /= nAvg;
  double bx = 0, by = 0;
  int nFirst = nCount >= 4 ? nCount - 4 : 0;
  for (int i = nFirst; i < nFirst + nAvg; ++i) {
    bx += pPoints[i].x;
    by += pPoints[i].y;
  }
  bx /= nAvg;
  by /= nAvg;
  POINT A = pPoints[0], B = pPoints[nCount - 1];
  double lb = GetArrowLength(nBeginKind, m_nPenWidth), le = GetArrowLength(nEndKind, m_nPenWidth);
  POINT p1, p2, off;
  ComputeOffsets(ax - A.x, ay - A.y, lb, p1, p2, off);
  // Begin shift -(P1 + P2) / 3 subtracted: the head moves outwards.
  int sx = (p1.x + p2.x) / 3, sy = (p1.y + p2.y) / 3;
  // A third of p1 + p2 is two thirds of the head's length, which puts the head's centroid on the
  // end point. A head 39 long reaches 26 beyond the point and 13 back along the line.
  m_ptBegin[0].x = A.x + sx;
  m_ptBegin[0].y = A.y + sy;
  m_ptBegin[1].x = A.x - p2.x + sx;
  m_ptBegin[1].y = A.y - p2.y + sy;
  m_ptBegin[2].x = A.x - p1.x + sx;
  m_ptBegin[2].y = A.y - p1.y + sy;
  ComputeOffsets(B.x - bx, B.y - by, le, p1, p2, off);
  sx = (p1.x + p2.x) / 3;
  sy = (p1.y + p2.y) / 3;
  m_ptEnd[0].x = B.x - sx;
  m_ptEnd[0].y = B.y - sy;
  m_ptEnd[1].x = B.x + p1.x - sx;
  m_ptEnd[1].y = B.y + p1.y - sy;
  m_ptEnd[2].x = B.x + p2.x - sx;
  m_ptEnd[2].y = B.y + p2.y - sy;
  // The line keeps its full length: its ends lie inside the shifted heads and are covered by them.
  m_ptStart = A;
  m_ptStop = B;
  m_bHasBegin = lb > 0;
  m_bHasEnd = le > 0;
}

// Needs SetLine or SetPolyline first; until then both flags are FALSE and nothing is drawn. Drawn
// after the line, the heads cover its ends.
void CArrowPainter::DrawArrows(CDC* pDC) {
  LOGPEN pen;
  ReadSelectedPen(pDC, pen);
  // The pen is read afresh, so a null pen selected since construction suppresses the heads, while
  // their colour still comes from the pen read in the constructor.
  if (pen.lopnStyle == PS_NULL || (!m_bHasBegin && !m_bHasEnd)) return;
  HDC hDC = pDC->m_hDC;
  // Without an outline the triangle keeps the computed size; the selected pen would thicken it and
  // blunt the tip.
  CShapeSelectGuard nullPen(hDC, ::CreatePen(PS_NULL, m_nPenWidth, m_pen.lopnColor));
  CShapeSelectGuard brush(hDC, ::CreateBrushIndirect(&m_brush));
  if (m_bHasBegin) ::Polygon(hDC, m_ptBegin, 3);
  if (m_bHasEnd) ::Polygon(hDC, m_ptEnd, 3);
}
