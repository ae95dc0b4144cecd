// The polygon object: points, bounds, drawing, handles, hit tests, the
// archive and the older flat format.
#include "editor/objects/shapes/PolyObj.h"

#include <algorithm>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/shapes/ShapePainter.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// Spare room added when AddPoint finds the array full, so a capacity of 0 goes to 10, then 20, and
// the array is not reallocated for each point.
const int kPolyGrowBy = 10;

// Swaps edges so that left <= right and top <= bottom; a rectangle with left 50 and right 10 comes
// back as 10 to 50. Widths taken from the result are therefore not negative.
RECT PolyNormalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Assembles a little-endian 16-bit value byte by byte, so the pointer needs no alignment. Callers
// cast the result to short where the field is signed.
WORD PolyRd16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

// Reads exactly n bytes; FALSE on a short read or a file error.
BOOL PolyReadExact(CFile* pFile, void* pBuffer, UINT n) {
  // The count is zeroed before the read and again in the handler, so an exception ends in the same
  // FALSE as a short read. The exception object is deleted here and goes no further.
  UINT nRead = 0;
  TRY { nRead = pFile->Read(pBuffer, n); }
  CATCH_ALL(e) {
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  return nRead == n;
}

}  // namespace

// MFC writes the class name into archives and uses it to recreate objects, so renaming the class
// would break existing files. The schema number stays 0; the layout version is a separate WORD
// written by Serialize.
IMPLEMENT_SERIAL(CPolyObj, CWxObj, 0)

void MapPoints(POINT* pPoints, int nCount, const RECT& rcDest, const RECT& rcSrc) {
  // With equal rectangles the mapping would be the identity, so the points are left exactly as
  // they are and pick up no rounding.
  if (pPoints == NULL || ::EqualRect(&rcDest, &rcSrc)) return;
  // Widths and heights may be negative for unordered rectangles. Only a zero source extent needs
  // its own branch, because MulDiv cannot divide by it.
  int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
  int dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
  for (int i = 0; i < nCount; ++i) {
    // MulDiv keeps a 64-bit intermediate and rounds to nearest. With source 0 to 100 and
    // destination 200 to 250, x = 30 becomes 200 + 30 * 50 / 100 = 215.
    pPoints[i].x =
        sw != 0 ? rcDest.left + ::MulDiv(pPoints[i].x - rcSrc.left, dw, sw) : (rcDest.left + rcDest.right) / 2;
    pPoints[i].y = sh != 0 ? rcDest.top + ::MulDiv(pPoints[i].y - rcSrc.top, dh, sh) : (rcDest.top + rcDest.bottom) / 2;
  }
}

// Builds a four-cornered band around the segment and asks GDI whether the rectangle touches it.
// The offset (ox, oy) points across the segment: its larger component is the full nHalf and the
// smaller one is scaled by the slope. For a = (0,0), b = (100,50), nHalf = 10, the offset is (-5,
// 10), which is perpendicular to (100, 50).
BOOL SegmentHit(const RECT& rect, POINT a, POINT b, int nHalf) {
  int dx = b.x - a.x, dy = b.y - a.y;
  int ox = nHalf, oy = nHalf;
  // When the segment runs down to the right or up to the left, the perpendicular has components of
  // opposite sign, so ox is negated. The 64-bit product keeps the sign right for long segments.
  if ((LONGLONG)dx * dy > 0) ox = -ox;
  if (abs(dy) < abs(dx)) ox = ::MulDiv(ox, abs(dy), abs(dx) != 0 ? abs(dx) : 1);
  if (abs(dx) < abs(dy)) oy = ::MulDiv(nHalf, abs(dx), abs(dy) != 0 ? abs(dy) : 1);
  POINT band[4] = {{a.x - ox, a.y - oy}, {a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, {b.x - ox, b.y - oy}};
  HRGN hRgn = ::CreatePolygonRgn(band, 4, ALTERNATE);
  // If the region cannot be created the segment counts as hit, so the object stays selectable.
  // Intersects treats polygons the same way.
  if (hRgn == NULL) return TRUE;
  BOOL bHit = ::RectInRegion(hRgn, &rect);
  ::DeleteObject(hRgn);
  return bHit;
}

CPolyObj::CPolyObj() : m_nPolyKind(WXPOLY_POLYGON), m_nPoints(0), m_nCapacity(0), m_pPoints(NULL) {
  ::SetRectEmpty(&m_rcRef);
}

CPolyObj::CPolyObj(const RECT& rect)
    : CWxObj(rect), m_nPolyKind(WXPOLY_POLYGON), m_nPoints(0), m_nCapacity(0), m_pPoints(NULL) {
  // Starting with the reference rectangle equal to the object's rectangle makes the mapping
  // between them the identity until one of them changes.
  m_rcRef = rect;
}

// The object owns the point array; CopyFrom and Reserve therefore give each object an array of its
// own rather than sharing the pointer.
CPolyObj::~CPolyObj() { delete[] m_pPoints; }

void CPolyObj::Reserve(int nCapacity) {
  // A missing array is allocated even when the requested capacity is 0, so m_pPoints is not NULL
  // after this call.
  if (nCapacity <= m_nCapacity && m_pPoints != NULL) return;
  // The new array is allocated before the old one is released, so if new throws, the object still
  // holds its points. At least one element is allocated, while m_nCapacity records the number
  // asked for.
  POINT* pNew = new POINT[nCapacity > 0 ? nCapacity : 1];
  if (m_pPoints != NULL && m_nPoints > 0) memcpy(pNew, m_pPoints, sizeof(POINT) * m_nPoints);
  delete[] m_pPoints;
  m_pPoints = pNew;
  m_nCapacity = nCapacity;
}

void CPolyObj::CopyFrom(const CPolyObj& src) {
  // Copying onto itself would change nothing, so it is left out before any allocation.
  if (&src == this) return;
  m_nPolyKind = src.m_nPolyKind;
  // Room is made for the source's capacity, not just its count, so that m_nCapacity, copied below,
  // describes this array truthfully and AddPoint can rely on it.
  POINT* pNew = new POINT[src.m_nCapacity > 0 ? src.m_nCapacity : 1];
  if (src.m_nPoints > 0) memcpy(pNew, src.m_pPoints, sizeof(POINT) * src.m_nPoints);
  delete[] m_pPoints;
  m_pPoints = pNew;
  m_nPoints = src.m_nPoints;
  m_nCapacity = src.m_nCapacity;
  m_rcRef = src.m_rcRef;
  CWxObj::CopyFrom(src);
}

// The copy is built on the heap through CopyFrom, with its own point array, and belongs to the
// caller.
CWxObj* CPolyObj::Clone() {
  CPolyObj* pNew = new CPolyObj;
  pNew->CopyFrom(*this);
  return pNew;
}

// The base attributes come first, then version, kind, line ends, a reserved word, count, capacity,
// reference rectangle and points. Storing and loading must keep the same order and widths, as the
// archive has no field tags.
void CPolyObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)1 << (WORD)m_nPolyKind << (BYTE)m_nArrowBegin << (BYTE)m_nArrowEnd << (WORD)1;
    // The capacity is stored as at least the count, which keeps the pair consistent for a reader
    // that allocates by capacity.
    ar << (WORD)m_nPoints << (WORD)std::max(m_nCapacity, m_nPoints);
    ar << (LONG)m_rcRef.left << (LONG)m_rcRef.top << (LONG)m_rcRef.right << (LONG)m_rcRef.bottom;
    for (int i = 0; i < m_nPoints; ++i) ar << (LONG)m_pPoints[i].x << (LONG)m_pPoints[i].y;
  } else {
    WORD wVersion, wKind, wReserved, wCount, wCapacity;
    BYTE bBegin, bEnd;
    ar >> wVersion >> wKind >> bBegin >> bEnd >> wReserved >> wCount >> wCapacity;
    m_nArrowBegin = bBegin;
    m_nArrowEnd = bEnd;
    // Version 0 records do not use their two line-end bytes: both ends become round, whatever was
    // read. Later versions keep the stored values.
    if (wVersion == 0) m_nArrowBegin = m_nArrowEnd = WXLINEEND_ROUND;
    m_nPolyKind = wKind;
    LONG l, t, r, b;
    ar >> l >> t >> r >> b;
    m_rcRef.left = l;
    m_rcRef.top = t;
    m_rcRef.right = r;
    m_rcRef.bottom = b;
    // A count above the stored capacity still gets room for every point.
    int nCapacity = std::max((int)wCount, (int)wCapacity);
    // The old points are dropped and the counts cleared before Reserve, which then has nothing to
    // copy. If an allocation or a read throws after this, the object is still consistent and can
    // be destroyed.
    delete[] m_pPoints;
    m_pPoints = NULL;
    m_nPoints = 0;
    m_nCapacity = 0;
    Reserve(nCapacity);
    for (int i = 0; i < (int)wCount; ++i) {
      LONG x, y;
      ar >> x >> y;
      m_pPoints[i].x = x;
      m_pPoints[i].y = y;
      // The count grows with each point read, so an archive exception halfway leaves only points
      // that were really loaded.
      m_nPoints = i + 1;
    }
  }
}

// Maps from the object's rectangle to m_rcRef, where the stored points live. AddPoint and
// MoveHandleTo pass incoming coordinates through here, and Intersects its query.
void CPolyObj::ObjectToReference(POINT* pPoints, int nCount) const {
  MapPoints(pPoints, nCount, m_rcRef, GetNormalizedRect());
}

// The inverse of ObjectToReference, up to rounding, used to place handles and the fixed end of a
// dragged line.
void CPolyObj::ReferenceToObject(POINT* pPoints, int nCount) const {
  MapPoints(pPoints, nCount, GetNormalizedRect(), m_rcRef);
}

// Converts the point to reference coordinates, optionally merges it with the last segment, drops
// an immediate repeat, and otherwise appends it and refits the bounds. Without a document there is
// no repaint and no modified flag, which lets the importers build objects quietly.
void CPolyObj::AddPoint(POINT pt, CView* pView, BOOL bMerge) {
  if (m_nPoints >= m_nCapacity) Reserve(m_nCapacity + kPolyGrowBy);
  ObjectToReference(&pt, 1);
  if (bMerge && m_nPoints >= 2) {
    POINT L = m_pPoints[m_nPoints - 1], P = m_pPoints[m_nPoints - 2];
    // The cross product is 0 when the last two points and the new one lie on one line; the 64-bit
    // casts keep the products from overflowing.
    LONGLONG cross = (LONGLONG)(L.x - pt.x) * (P.y - pt.y) - (LONGLONG)(L.y - pt.y) * (P.x - pt.x);
    // The two sign tests require the path to go on in the same direction. From (0,0) and (10,0),
    // adding (20,0) replaces (10,0), but adding (5,0) turns back, so (10,0) is kept.
    if (cross == 0 && (LONGLONG)(P.x - L.x) * (L.x - pt.x) >= 0 && (LONGLONG)(P.y - L.y) * (L.y - pt.y) >= 0)
      --m_nPoints;
  }
  // A point equal to the last one would add a segment of no length. Returning here also skips the
  // bounds, the repaint and the modified flag.
  if (m_nPoints > 0 && m_pPoints[m_nPoints - 1].x == pt.x && m_pPoints[m_nPoints - 1].y == pt.y) return;
  m_pPoints[m_nPoints++] = pt;
  RecalcBounds(TRUE);
  if (m_pDocument != NULL) {
    Invalidate(pView);
    ((CDocument*)m_pDocument)->SetModifiedFlag(TRUE);
  }
}

int CPolyObj::SetPointCount(int n) {
  // Only ever shortens: a list of fewer than two points stays as it is.
  int m = std::min(n, m_nPoints);
  // With five points a request for 1 gives 2, while a list of one point stays at one. The array
  // and its capacity are not shrunk, so later additions reuse the room.
  m_nPoints = m < 2 ? std::min(2, m_nPoints) : m;
  RecalcBounds(TRUE);
  return m_nPoints;
}

// Refits m_rcRef to the points plus half the pen width. With bAdjust, points are first rewritten
// from the old reference rectangle into the object's rectangle, and m_rect then takes the new
// bounds; without it, neither the points nor m_rect change. The result is FALSE when there are no
// points or the bounds did not change, except that a two-point list reports TRUE.
BOOL CPolyObj::RecalcBounds(BOOL bAdjust) {
  if (m_nPoints <= 0 || m_pPoints == NULL) return FALSE;
  // Rounded up, so a pen 5 wide reserves 3 units on each side.
  int half = (m_logpen.lopnWidth.x + 1) / 2;
  RECT rcObj = GetNormalizedRect();
  if (bAdjust && !::EqualRect(&m_rcRef, &rcObj)) {
    // Both rectangles are inset by the pen margin before mapping, so the margin itself is not
    // scaled. With half = 3, going from 0..100 to 0..200 maps 3..97 onto 3..197, and adding the
    // margin again gives exactly 0..200.
    RECT rcSrc = m_rcRef;
    ::InflateRect(&rcSrc, -half, -half);
    // The inset is limited to half the object's size, otherwise a thin object would give a
    // destination turned inside out and mirror its points.
    int hx = std::min(abs((int)(rcObj.right - rcObj.left)) / 2, half);
    int hy = std::min(abs((int)(rcObj.bottom - rcObj.top)) / 2, half);
    RECT rcDst = rcObj;
    ::InflateRect(&rcDst, -hx, -hy);
    MapPoints(m_pPoints, m_nPoints, rcDst, rcSrc);
  }
  RECT bounds = {m_pPoints[0].x, m_pPoints[0].y, m_pPoints[0].x, m_pPoints[0].y};
  for (int i = 1; i < m_nPoints; ++i) {
    bounds.left = std::min(bounds.left, m_pPoints[i].x);
    bounds.top = std::min(bounds.top, m_pPoints[i].y);
    bounds.right = std::max(bounds.right, m_pPoints[i].x);
    bounds.bottom = std::max(bounds.bottom, m_pPoints[i].y);
  }
  ::InflateRect(&bounds, half, half);
  if (::EqualRect(&bounds, &m_rcRef)) {
    // With two points, m_rect is brought back to the reference rectangle even when the bounds are
    // unchanged, so that the two stay in step.
    if (m_nPoints == 2) {
      if (bAdjust) m_rect = m_rcRef;
      return TRUE;
    }
    return FALSE;
  }
  m_rcRef = bounds;
  if (bAdjust) m_rect = bounds;
  return TRUE;
}

DWORD CPolyObj::GetAttributeCaps(DWORD dwMask) {
  // Polygons pass bits 0 to 5 of the mask. The open kinds lose bits 0 and 2 and may pass bit 6
  // instead.
  return m_nPolyKind == WXPOLY_POLYGON ? (dwMask & 0x3F) : (dwMask & 0x7A);
}

void CPolyObj::GetTypeName(CString& strName) {
  // These are string table resource numbers. A kind that is neither polygon nor polyline gets the
  // third string.
  UINT nID = m_nPolyKind == WXPOLY_POLYGON ? 1168 : m_nPolyKind == WXPOLY_POLYLINE ? 1169 : 1164;
  strName.LoadString(nID);
}

// ---- Drawing ----

void CPolyObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, TRUE);
  // Only polygons have an area to texture. Pattern brushes with index 0 or 1 skip this step. The
  // texture goes down before the shape, so the outline is drawn over it.
  if (m_nPolyKind == WXPOLY_POLYGON && (m_logbrush.lbStyle == 5 || m_logbrush.lbStyle == 6 ||
                                        (m_logbrush.lbStyle == BS_PATTERN && m_logbrush.lbHatch > 1)))
    DrawFillTexture(pDC, nFlags);
  // When DrawRasterOpInkMode reports that it handled the drawing, the normal path is skipped so
  // the shape is not drawn twice.
  if (!DrawRasterOpInkMode(pDC, this, nFlags)) DrawShape(pDC, m_rect, nFlags);
  ctx.Restore(pDC);
  CWxObj::Draw(pDC, nFlags);
}

// Maps a working copy of the points from m_rcRef into the given rectangle and draws that, so
// painting leaves the stored points unchanged. Normalizing the rectangle first means reversed
// edges do not mirror the shape.
void CPolyObj::DrawShape(CDC* pDC, const RECT& rect, UINT nFlags) {
  if (m_nPoints <= 0 || m_pPoints == NULL) return;
  RECT rc = PolyNormalized(rect);
  AdjustRectForPen(pDC, rc);
  std::vector<POINT> pts;
  try {
    pts.assign(m_pPoints, m_pPoints + m_nPoints);
  } catch (...) {
    return;  // no working copy: not drawn
  }
  MapPoints(pts.data(), m_nPoints, rc, m_rcRef);
  CShapePainter painter(pDC, m_nArrowBegin, m_nArrowEnd, nFlags, m_pDocument);
  CArrowPainter arrows(pDC);
  switch (m_nPolyKind) {
    case WXPOLY_POLYGON:
      painter.DrawPolygon(pDC, pts.data(), m_nPoints);
      break;
    case WXPOLY_POLYLINE:
      // The arrows are set up from the same working points before the polyline is drawn, and
      // painted last so that they lie on top of it.
      arrows.SetPolyline(pDC, pts.data(), m_nPoints, m_nArrowBegin, m_nArrowEnd);
      painter.DrawPolyline(pDC, pts.data(), m_nPoints);
      arrows.DrawArrows(pDC);
      break;
    case WXPOLY_LINE:
      if (m_nPoints < 2) break;
      arrows.SetLine(pDC, pts[0], pts[1], m_nArrowBegin, m_nArrowEnd);
      // The line runs between the end points held by the arrow painter after SetLine, not directly
      // between the mapped points.
      painter.DrawLine(pDC, arrows.m_ptStart, arrows.m_ptStop);
      arrows.DrawArrows(pDC);
      break;
  }
}

void CPolyObj::DrawFillTexture(CDC* pDC, UINT /*nFlags*/) {
  if (m_nPolyKind != WXPOLY_POLYGON || m_nPoints < 1) return;
  // The region is built in device units, so the points are mapped straight from m_rcRef into the
  // device rectangle. LPtoDP can reverse the edges, depending on the mapping mode, hence the
  // second normalization. The rectangle given to the bitmap helpers stays in logical units.
  RECT rcDev = GetNormalizedRect();
  pDC->LPtoDP(&rcDev);
  rcDev = PolyNormalized(rcDev);
  std::vector<POINT> pts(m_pPoints, m_pPoints + m_nPoints);
  MapPoints(pts.data(), m_nPoints, rcDev, m_rcRef);
  HRGN hRgn = ::CreatePolygonRgn(pts.data(), m_nPoints, ALTERNATE);
  if (hRgn == NULL) return;
  RECT rc = GetNormalizedRect();
  int n = (int)m_logbrush.lbHatch;
  if (m_logbrush.lbStyle == 5 || m_logbrush.lbStyle == 6)
    DrawResourceBitmap(pDC, rc, n, hRgn, FALSE);
  else
    DrawPatternBitmap(pDC, rc, n, hRgn);
  ::DeleteObject(hRgn);
}

// Uses the same mapping as DrawShape but plain GDI calls with whatever is selected in the DC,
// without arrows or texture. The result is that of the GDI call, or FALSE when there is nothing to
// draw.
BOOL CPolyObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  if (pDC == NULL || m_nPoints <= 0) return FALSE;
  RECT rc = PolyNormalized(rect);
  AdjustRectForPen(pDC, rc);
  std::vector<POINT> pts(m_pPoints, m_pPoints + m_nPoints);
  MapPoints(pts.data(), m_nPoints, rc, m_rcRef);
  switch (m_nPolyKind) {
    case WXPOLY_POLYGON:
      return ::Polygon(pDC->m_hDC, pts.data(), m_nPoints);
    case WXPOLY_POLYLINE:
      return ::Polyline(pDC->m_hDC, pts.data(), m_nPoints);
    default:
      if (m_nPoints < 2) return FALSE;
      ::MoveToEx(pDC->m_hDC, pts[0].x, pts[0].y, NULL);
      return ::LineTo(pDC->m_hDC, pts[1].x, pts[1].y);
  }
}

// ---- Handles ----

BOOL CPolyObj::HasPointHandles(int nMode) const { return m_nPolyKind == WXPOLY_LINE || nMode == 2; }

// In point mode handle numbers run from 1 to m_nPoints, so handle n belongs to m_pPoints[n - 1].
int CPolyObj::GetHandleCount(int nMode) { return HasPointHandles(nMode) ? m_nPoints : CWxObj::GetHandleCount(nMode); }

void CPolyObj::GetHandlePoint(POINT& pt, int nHandle, int nMode) {
  if (!HasPointHandles(nMode)) {
    CWxObj::GetHandlePoint(pt, nHandle, nMode);
    return;
  }
  // A number out of range gets the corner of m_rect instead of reading outside the array.
  if (nHandle < 1 || nHandle > m_nPoints) {
    pt.x = m_rect.left;
    pt.y = m_rect.top;
    return;
  }
  pt = m_pPoints[nHandle - 1];
  ReferenceToObject(&pt, 1);
}

HCURSOR CPolyObj::GetHandleCursor(int nHandle) {
  // The base slot has no mode: a line's handles are always its points.
  if (m_nPolyKind == WXPOLY_LINE) return GetPointHandleCursor(nHandle, 2);
  return CWxObj::GetHandleCursor(nHandle);
}

// Picks a resize cursor along the direction in which the point sticks out from its neighbours.
// That direction runs from a reference position q to the point p.
HCURSOR CPolyObj::GetPointHandleCursor(int nHandle, int nMode) {
  if (!HasPointHandles(nMode) || nHandle < 1 || nHandle > m_nPoints) return CWxObj::GetHandleCursor(nHandle);
  int i = nHandle - 1, n = m_nPoints;
  POINT p = m_pPoints[i], q;
  // The ends of an open shape have one neighbour, which serves as q. Other points use the midpoint
  // of both neighbours, and the modulo joins the first and last points of a polygon. The min and
  // max keep a one-point list inside the array.
  BOOL bEnd = m_nPolyKind != WXPOLY_POLYGON && (i == 0 || i == n - 1);
  if (bEnd) {
    q = i == 0 ? m_pPoints[std::min(1, n - 1)] : m_pPoints[std::max(n - 2, 0)];
  } else {
    POINT a = m_pPoints[(i + n - 1) % n], b = m_pPoints[(i + 1) % n];
    q.x = (a.x + b.x) / 2;
    q.y = (a.y + b.y) / 2;
  }
  int sdx = p.x - q.x, sdy = p.y - q.y;
  int dx = abs(sdx), dy = abs(sdy);
  LPCTSTR id;
  // A direction within about 7 degrees of an axis counts as straight: (10, 80) gives the vertical
  // cursor, while (10, 50) is diagonal. Equal signs mean down-right or up-left, hence NWSE.
  if (dy >= 8 * dx)
    id = IDC_SIZENS;
  else if (dx >= 8 * dy)
    id = IDC_SIZEWE;
  else
    id = ((sdx < 0) != (sdy < 0)) ? IDC_SIZENESW : IDC_SIZENWSE;
  return ::LoadCursor(NULL, id);
}

BOOL CPolyObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  if (!HasPointHandles(nMode)) return CWxObj::MoveHandleTo(nHandle, x, y, nMode);
  if (nHandle < 1 || nHandle > m_nPoints) return FALSE;
  POINT pt = {x, y};
  // The comparison with the stored point is made after conversion, so a pointer move that rounds
  // to the same reference position reports FALSE.
  ObjectToReference(&pt, 1);
  POINT& cur = m_pPoints[nHandle - 1];
  if (cur.x == pt.x && cur.y == pt.y) return FALSE;
  cur = pt;
  // Refitting may rewrite the points and change both rectangles, so handle positions read earlier
  // must be fetched again.
  RecalcBounds(TRUE);
  return TRUE;
}

// For a line in mode 1, limits the dragged end so that the line keeps the proportions of rcStart,
// with the other end as anchor. Other cases go to the base class.
void CPolyObj::CalcHandleDrag(POINT& ptOut, int nHandle, POINT pt, int nHandleMode, const RECT& rcStart) {
  if (m_nPolyKind != WXPOLY_LINE || nHandleMode != 1 || m_nPoints < 2 || (nHandle != 1 && nHandle != 2)) {
    CWxObj::CalcHandleDrag(ptOut, nHandle, pt, nHandleMode, rcStart);
    return;
  }
  ptOut = pt;
  POINT anchor = m_pPoints[nHandle == 1 ? 1 : 0];
  ReferenceToObject(&anchor, 1);
  // The rectangle includes the pen margin, so that is taken off to get the extent of the line
  // itself. A result of 0 means the line was vertical or horizontal; it then stays so and only its
  // length follows the pointer.
  int w = std::max(abs((int)(rcStart.right - rcStart.left)) - (int)(m_logpen.lopnWidth.x + 1), 0);
  int h = std::max(abs((int)(rcStart.bottom - rcStart.top)) - (int)(m_logpen.lopnWidth.x + 1), 0);
  if (w == 0) {
    ptOut.x = anchor.x;
    return;
  }
  if (h == 0) {
    ptOut.y = anchor.y;
    return;
  }
  LONGLONG dx = (LONGLONG)pt.x - anchor.x, dy = (LONGLONG)pt.y - anchor.y;
  // The axis with the shorter reach decides, and the other is cut back to match. With w = 100, h =
  // 50 and an offset of (80, 10), mx is 20, so the end lands at (20, 10); an offset of (10, 80)
  // gives (10, 5). The signs still follow the pointer, so the line can flip across the anchor.
  LONGLONG mx = dy * w / h;
  if (mx < 0) mx = -mx;
  if (mx < (dx < 0 ? -dx : dx)) dx = dx < 0 ? -mx : mx;
  LONGLONG my = dx * h / w;
  if (my < 0) my = -my;
  if (my < (dy < 0 ? -dy : dy)) dy = dy < 0 ? -my : my;
  ptOut.x = (LONG)(anchor.x + dx);
  ptOut.y = (LONG)(anchor.y + dy);
}

// ---- Hit testing ----

BOOL CPolyObj::Intersects(const RECT& rect) {
  int w = m_logpen.lopnWidth.x;
  int t = std::max(std::max(w, 30), GetLineEndExtent(m_nArrowBegin, m_nArrowEnd, w));
  RECT rcObj = GetNormalizedRect();
  ::InflateRect(&rcObj, t, t);
  RECT rcQuery = PolyNormalized(rect), rcHit;
  if (!::IntersectRect(&rcHit, &rcObj, &rcQuery)) return FALSE;
  if (rcQuery.right - rcQuery.left == 1) rcHit.right = rcHit.left + 1;
  if (rcQuery.bottom - rcQuery.top == 1) rcHit.bottom = rcHit.top + 1;
  POINT corners[2] = {{rcHit.left, rcHit.top}, {rcHit.right, rcHit.bottom}};
  ObjectToReference(corners, 2);
  RECT rcRef = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  rcRef = PolyNormalized(rcRef);
  // A small query can shrink to nothing when mapped to a smaller reference rectangle. It is kept
  // at least one unit wide and high, because an empty rectangle meets no region.
  if (rcRef.right == rcRef.left) rcRef.right = rcRef.left + 1;
  if (rcRef.bottom == rcRef.top) rcRef.bottom = rcRef.top + 1;
  switch (m_nPolyKind) {
    case WXPOLY_POLYLINE:
    case WXPOLY_LINE:
      if (m_nPoints < 2) return FALSE;
      for (int i = 1; i < m_nPoints; ++i)
        if (SegmentHit(rcRef, m_pPoints[i - 1], m_pPoints[i], t)) return TRUE;
      return FALSE;
    case WXPOLY_POLYGON: {
      // Two points or fewer enclose no area, so passing the rectangle test is enough.
      if (m_nPoints <= 2) return TRUE;
      HRGN hRgn = ::CreatePolygonRgn(m_pPoints, m_nPoints, ALTERNATE);
      if (hRgn == NULL) return TRUE;
      BOOL bHit = ::RectInRegion(hRgn, &rcRef);
      ::DeleteObject(hRgn);
      return bHit;
    }
    default:
      return FALSE;
  }
}

// ---- Other slots ----

BOOL CPolyObj::SetRect(const RECT& rect) {
  BOOL bChanged = CWxObj::SetRect(rect);
  // A two-point list is rewritten into the new rectangle at once; longer lists keep their points
  // and are mapped when used.
  if (m_nPoints == 2) RecalcBounds(TRUE);
  return bChanged;
}

BOOL CPolyObj::EditProperties() {
  if (!CWxObj::EditProperties()) return FALSE;
  // The pen width may have changed, and it is part of the bounds. With two points the object's
  // rectangle follows; for longer lists only the reference rectangle is refitted and m_rect stays
  // put.
  RecalcBounds(m_nPoints == 2);
  return TRUE;
}

BOOL CPolyObj::Rotate(int nAngle) {
  // The old angle is read before the base call, since the points must turn by the difference and
  // not by the new absolute angle.
  int nOld = m_nAngle;
  if (!CWxObj::Rotate(nAngle)) return FALSE;
  int nDiff = nAngle - nOld;
  // Points and corners must turn within the same rectangle, so m_rcRef is replaced only after both
  // are done. The corners may change places when turned, hence the normalization.
  if (m_pPoints != NULL && m_nPoints > 0) RotatePoints(&m_rcRef, m_pPoints, m_nPoints, nDiff);
  POINT corners[2] = {{m_rcRef.left, m_rcRef.top}, {m_rcRef.right, m_rcRef.bottom}};
  RECT rcRef = m_rcRef;
  RotatePoints(&rcRef, corners, 2, nDiff);
  RECT r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  m_rcRef = PolyNormalized(r);
  return TRUE;
}

void CPolyObj::Invalidate(CView* pView) {
  if (pView == NULL) {
    CWxObj::Invalidate(NULL);
    return;
  }
  // A view without a window has nothing to repaint, and a client DC could not be made for it.
  if (pView->m_hWnd == NULL) return;
  int w = m_logpen.lopnWidth.x;
  int nExtra = GetLineEndExtent(m_nArrowBegin, m_nArrowEnd, w) - std::max(w, 30);
  CClientDC dc(pView);
  // OnPrepareDC sets the view's mapping mode and origin; without it LPtoDP would ignore scrolling
  // and scale.
  pView->OnPrepareDC(&dc, NULL);
  RECT rc = GetNormalizedRect();
  dc.LPtoDP(&rc);
  rc = PolyNormalized(rc);
  if (nExtra > 0) ::InflateRect(&rc, nExtra, nExtra);
  CFrameWnd* pFrame = pView->GetParentFrame();
  BOOL bActive = pFrame != NULL && pFrame->GetActiveView() == pView;
  // The margin is 5 pixels in the active view or when the object answers code 23 with nonzero, and
  // 1 otherwise. The FALSE in the call below leaves the background unerased.
  int n = (bActive || QueryInfo(23, 0, NULL) != 0) ? 5 : 1;
  ::InflateRect(&rc, n, n);
  pView->InvalidateRect(&rc, FALSE);
}

int CPolyObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 6:
      // A two-point list is refitted before the answer, so its rectangle and points agree by the
      // time the caller goes on.
      if (m_nPoints == 2) RecalcBounds(TRUE);
      return 1;
    case 33:
      return (m_nPolyKind == WXPOLY_POLYGON || m_nPolyKind == WXPOLY_POLYLINE) && IsShapePlatform9x() ? 0 : 1;
    default:
      return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
}

// ---- Older flat format ----

UINT CPolyObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  BYTE header[24];
  UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  if (nHeader == 0) return 0;
  BYTE rec[14];
  if (!PolyReadExact(pFile, rec, sizeof(rec))) return 0;
  m_nPolyKind = (short)PolyRd16(rec) == 2 ? WXPOLY_LINE : WXPOLY_POLYLINE;
  int nStyle = (short)PolyRd16(rec + 2);
  m_logpen.lopnStyle = nStyle == 0 ? 6 : nStyle;
  // Widths are scaled by 10/4, so 6 becomes 15.
  int nWidth = ::MulDiv((short)PolyRd16(rec + 4), 10, 4);
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = nWidth;
  m_nRop = WXROP_TRANSPARENT;
  // The old rectangle is kept aside and both rectangles are emptied. They are then equal, so
  // AddPoint stores the coordinates unmapped and the bounds grow from the points alone. Its
  // corners are used unnormalized, which preserves the direction of the line.
  RECT rcOld = m_rect;
  ::SetRectEmpty(&m_rect);
  m_rcRef = m_rect;
  if (PolyRd16(header) == 4) {
    POINT a = {rcOld.left, rcOld.top}, b = {rcOld.right, rcOld.bottom};
    AddPoint(a, NULL, FALSE);
    AddPoint(b, NULL, FALSE);
  }
  return nHeader + 14;
}

int CPolyObj::ImportLegacyPolylines(CFile* pFile, int nVersion, const BYTE* pPageRecord, CWxDoc* pDoc, CObList* pList) {
  if (pFile == NULL || pList == NULL) return 0;
  // A temporary base object receives the shared header once; each polyline made below copies its
  // attributes from it.
  CWxObj temp;
  BYTE header[24];
  if (temp.ImportLegacyHeader(pFile, nVersion, pPageRecord, header) == 0) return 0;
  BYTE rec[30];
  if (!PolyReadExact(pFile, rec, sizeof(rec))) return 0;
  int nStyle = (short)PolyRd16(rec + 2);
  int nWidth = ::MulDiv((short)PolyRd16(rec + 4), 10, 4);
  RECT rcFrame = {(short)PolyRd16(rec + 14), (short)PolyRd16(rec + 16), (short)PolyRd16(rec + 18),
                  (short)PolyRd16(rec + 20)};
  int nEntries = (short)PolyRd16(rec + 24);
  // The count is signed, so this also rejects negative values before they are used as a size.
  if (nEntries < 2) return 0;
  std::vector<BYTE> data((size_t)nEntries * 4);
  if (!PolyReadExact(pFile, data.data(), (UINT)data.size())) return 0;
  RECT rcTarget = temp.GetNormalizedRect();
  int nMade = 0;
  int i = 0;
  // An entry with both words 0x7FFF ends a part. For A B marker C D the first pass takes entries 0
  // and 1, i becomes 3, and the second pass takes 3 and 4.
  while (i <= nEntries) {
    // One part up to the next marker (or the end).
    int nEnd = i;
    while (nEnd < nEntries && !(PolyRd16(&data[nEnd * 4]) == 0x7FFF && PolyRd16(&data[nEnd * 4 + 2]) == 0x7FFF)) ++nEnd;
    // When the last entry is a marker, i lands on nEntries, and stopping here avoids an extra
    // empty polyline.
    if (i == nEntries && nMade > 0) break;
    CPolyObj* pObj = new CPolyObj(rcTarget);
    // The copy with a full mask comes first, because the pen and drawing mode set below would
    // otherwise be overwritten.
    pObj->CopyAttributes(&temp, (DWORD)-1);
    pObj->m_nPolyKind = WXPOLY_POLYLINE;
    pObj->m_logpen.lopnStyle = nStyle == 0 ? 6 : nStyle;
    pObj->m_logpen.lopnWidth.x = pObj->m_logpen.lopnWidth.y = nWidth;
    pObj->m_nRop = WXROP_TRANSPARENT;
    for (int k = i; k < nEnd; ++k) {
      POINT pt = {(short)PolyRd16(&data[k * 4]), (short)PolyRd16(&data[k * 4 + 2])};
      // Coordinates are relative to the frame in the record, so they are mapped into the rectangle
      // from the header before being added.
      MapPoints(&pt, 1, rcTarget, rcFrame);
      pObj->AddPoint(pt, NULL, FALSE);
    }
    pList->AddTail(pObj);
    // The document is attached only after the points are in, so adding them does not set its
    // modified flag. The list holds plain pointers to the new objects.
    pObj->SetDocument(pDoc);
    ++nMade;
    if (nEnd >= nEntries) break;
    i = nEnd + 1;
  }
  return nMade;
}
