// Rectangle and wave-line objects: corners, handles, drawing, hit tests,
// archives and the older flat record.
#include "editor/objects/shapes/RectObj.h"

#include <math.h>

#include <algorithm>

#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/shapes/ShapePainter.h"

namespace {

// Brush pattern index of the older format's fill numbers 0-21.
const int kLegacyFillPatterns[22] = {0, 7, 6, 5, 32, 4, 3, 2, 19, 16, 25, 13, 10, 22, 42, 41, 55, 56, 39, 37, 45, 1};

// Orders the edges so that region building and size calculations can rely on left <= right and top
// <= bottom.
RECT RectObjNormalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The C++ remainder keeps the sign of its operand, so 360 is added and the remainder taken again:
// -90 gives 270 and 450 gives 90. Comparisons with 90, 180 and 270 depend on this range.
int WaveAngle(int nAngle) { return ((nAngle % 360) + 360) % 360; }

}  // namespace

// The class name is what MFC stores in archives to recreate the object, so it must stay the same
// for existing files to load.
IMPLEMENT_SERIAL(CRectObj, CWxObj, 0)
IMPLEMENT_SERIAL(CSineObj, CWxObj, 0)

// ---- CRectObj ----

CRectObj::CRectObj() : m_nShape(WXRECT_RECTANGLE), m_nCornerWidth(0), m_nCornerHeight(0) {}

// The corner sizes are missing from the initializer list because the reset sets both from the
// rectangle without reading them.
CRectObj::CRectObj(const RECT& rect) : CWxObj(rect), m_nShape(WXRECT_RECTANGLE) { SetRoundCorners(TRUE); }

CRectObj::~CRectObj() {}

// Copies the shape and corner sizes, then lets the base class copy the rest. Clone relies on this
// for a full copy, so a new field has to be added here and in Serialize.
void CRectObj::CopyFrom(const CRectObj& src) {
  if (&src == this) return;
  m_nShape = src.m_nShape;
  m_nCornerWidth = src.m_nCornerWidth;
  m_nCornerHeight = src.m_nCornerHeight;
  CWxObj::CopyFrom(src);
}

CWxObj* CRectObj::Clone() {
  CRectObj* pNew = new CRectObj;
  pNew->CopyFrom(*this);
  return pNew;
}

void CRectObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The corner sizes are written for each shape, not only for rounded rectangles, so the record
    // has a fixed length. The version word is 0, and loading reads it without acting on it.
    ar << (WORD)0 << (WORD)m_nShape << (LONG)m_nCornerWidth << (LONG)m_nCornerHeight;
  } else {
    WORD wVersion, wShape;
    LONG cw, ch;
    ar >> wVersion >> wShape >> cw >> ch;
    m_nShape = wShape;
    m_nCornerWidth = cw;
    m_nCornerHeight = ch;
  }
}

// With bReset, both corner sizes become a quarter of the shorter side, so 200 by 80 gives 20.
// Otherwise the present sizes are limited to between 1 and the side they lie on; the side wins if
// it is 0.
void CRectObj::SetRoundCorners(BOOL bReset) {
  RECT rc = GetNormalizedRect();
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (bReset) {
    m_nCornerWidth = m_nCornerHeight = std::min(w, h) / 4;
  } else {
    m_nCornerWidth = std::min(w, std::max(m_nCornerWidth, 1));
    m_nCornerHeight = std::min(h, std::max(m_nCornerHeight, 1));
  }
}

// A rounded rectangle has one handle more than the base class. The other methods address it as
// number 9.
int CRectObj::GetHandleCount(int nMode) {
  return CWxObj::GetHandleCount(nMode) + (m_nShape == WXRECT_ROUNDRECT ? 1 : 0);
}

void CRectObj::GetHandlePoint(POINT& pt, int nHandle, int nMode) {
  if (nHandle == 9 && m_nShape == WXRECT_ROUNDRECT) {
    RECT rc = GetNormalizedRect();
    // Corner sizes are full ellipse diameters, as in the GDI round-rectangle calls, so half of
    // each puts the handle at the centre of the top-left corner's ellipse.
    pt.x = rc.left + m_nCornerWidth / 2;
    pt.y = rc.top + m_nCornerHeight / 2;
    return;
  }
  CWxObj::GetHandlePoint(pt, nHandle, nMode);
}

BOOL CRectObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  if (nHandle == 9 && m_nShape == WXRECT_ROUNDRECT) {
    RECT rc = GetNormalizedRect();
    // The reverse of GetHandlePoint: with the left edge at 100, dragging to x = 115 gives a width
    // of 30, whose half is again 15. Dragging beyond the left or top edge gives a negative size,
    // which the clamp turns into 1.
    m_nCornerWidth = 2 * (x - rc.left);
    m_nCornerHeight = 2 * (y - rc.top);
    SetRoundCorners(FALSE);
    return TRUE;
  }
  return CWxObj::MoveHandleTo(nHandle, x, y, nMode);
}

void CRectObj::GetTypeName(CString& strName) {
  strName.LoadString(m_nShape == WXRECT_ROUNDRECT ? 1171 : m_nShape == WXRECT_ELLIPSE ? 1161 : 1170);
}

// The corner sizes are saved around the base call and put back, so changes made to them while
// tracking do not last.
BOOL CRectObj::TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) {
  int cw = m_nCornerWidth, ch = m_nCornerHeight;
  BOOL bResult = CWxObj::TrackHandle(pDC, nHandle, x, y, nMode, pRect);
  m_nCornerWidth = cw;
  m_nCornerHeight = ch;
  return bResult;
}

// Sets m_rect itself rather than calling the base SetRect, and scales the corners by the change in
// the shorter side. Going from 200 by 80 to 300 by 160 doubles a corner of 20 to 40.
BOOL CRectObj::SetRect(const RECT& rect) {
  if (::EqualRect(&rect, &m_rect)) return FALSE;
  RECT rcOld = GetNormalizedRect();
  // The old rectangle must be read before this assignment and the new one after it, as both sizes
  // enter the scaling.
  m_rect = rect;
  RECT rcNew = GetNormalizedRect();
  int nOld = std::min(rcOld.right - rcOld.left, rcOld.bottom - rcOld.top);
  int nNew = std::min(rcNew.right - rcNew.left, rcNew.bottom - rcNew.top);
  // MulDiv returns -1 when the old shorter side was 0; the clamp below then raises the size to 1,
  // or to 0 if the new side is also flat.
  m_nCornerWidth = ::MulDiv(m_nCornerWidth, nNew, nOld);
  m_nCornerHeight = ::MulDiv(m_nCornerHeight, nNew, nOld);
  SetRoundCorners(FALSE);
  return TRUE;
}

BOOL CRectObj::Rotate(int nAngle) {
  int nOld = m_nAngle;
  if (!CWxObj::Rotate(nAngle)) return FALSE;
  int nDiff = WaveAngle(nAngle - nOld);
  // A quarter turn exchanges width and height, so the corner's two diameters change places too. A
  // half turn leaves them alone, and a difference of -90 arrives here as 270.
  if (m_nShape == WXRECT_ROUNDRECT && (nDiff == 90 || nDiff == 270)) std::swap(m_nCornerWidth, m_nCornerHeight);
  return TRUE;
}

// The base test comes first and is enough for a plain rectangle. Rounded rectangles and ellipses
// are then tested against their real outline, so a query in the empty corner outside the curve
// misses.
BOOL CRectObj::Intersects(const RECT& rect) {
  if (!CWxObj::Intersects(rect)) return FALSE;
  if (m_nShape != WXRECT_ROUNDRECT && m_nShape != WXRECT_ELLIPSE) return TRUE;
  RECT rcObj = GetNormalizedRect();
  // The query is moved so that the object's top-left corner is the origin, because the region
  // below is built from (0, 0).
  RECT rcQuery = RectObjNormalized(rect);
  ::OffsetRect(&rcQuery, -rcObj.left, -rcObj.top);
  int w = rcObj.right - rcObj.left, h = rcObj.bottom - rcObj.top;
  HRGN hRgn = m_nShape == WXRECT_ROUNDRECT ? ::CreateRoundRectRgn(0, 0, w, h, m_nCornerWidth, m_nCornerHeight)
                                           : ::CreateEllipticRgn(0, 0, w, h);
  // Without a region, the rectangle test that already passed stands as the answer.
  if (hRgn == NULL) return TRUE;
  BOOL bHit = ::RectInRegion(hRgn, &rcQuery);
  ::DeleteObject(hRgn);
  return bHit;
}

void CRectObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, TRUE);
  // The texture goes down before the shape so that the outline ends up on top of it.
  if (IsHatchBrush() || IsPatternFill()) DrawFillTexture(pDC, nFlags);
  if (!DrawRasterOpInkMode(pDC, this, nFlags)) DrawShape(pDC, m_rect, nFlags);
  ctx.Restore(pDC);
  CWxObj::Draw(pDC, nFlags);
}

void CRectObj::DrawShape(CDC* pDC, const RECT& rect, UINT nFlags) {
  // Works on a copy, because AdjustRectForPen changes the rectangle it is given.
  RECT rc = rect;
  AdjustRectForPen(pDC, rc);
  CShapePainter painter(pDC, m_nArrowBegin, m_nArrowEnd, nFlags, m_pDocument);
  switch (m_nShape) {
    case WXRECT_ROUNDRECT: {
      POINT corner = {m_nCornerWidth, m_nCornerHeight};
      painter.DrawRoundRect(pDC, rc, corner);
      break;
    }
    case WXRECT_ELLIPSE:
      painter.DrawEllipse(pDC, rc);
      break;
    // A shape value outside the known ones, which an archive could hold, is drawn as a plain
    // rectangle.
    default:
      painter.DrawRectangle(pDC, rc);
      break;
  }
}

// Builds a region of the object's outline in device units and passes it with the logical rectangle
// to the bitmap helpers, so the texture follows the curve. The region is deleted here after use.
void CRectObj::DrawFillTexture(CDC* pDC, UINT /*nFlags*/) {
  RECT rc = GetNormalizedRect();
  RECT rcDev = rc;
  pDC->LPtoDP(&rcDev);
  rcDev = RectObjNormalized(rcDev);
  HRGN hRgn;
  if (m_nShape == WXRECT_ROUNDRECT) {
    // The corner is a size, not a position, so two points are converted and subtracted; converting
    // one alone would add the viewport origin. The absolute value covers axes that run the other
    // way in device units.
    POINT c[2] = {{0, 0}, {m_nCornerWidth, m_nCornerHeight}};
    pDC->LPtoDP(c, 2);
    hRgn = ::CreateRoundRectRgn(rcDev.left, rcDev.top, rcDev.right, rcDev.bottom, abs(c[1].x - c[0].x),
                                abs(c[1].y - c[0].y));
  } else if (m_nShape == WXRECT_ELLIPSE) {
    hRgn = ::CreateEllipticRgn(rcDev.left, rcDev.top, rcDev.right, rcDev.bottom);
  } else {
    hRgn = ::CreateRectRgn(rcDev.left, rcDev.top, rcDev.right, rcDev.bottom);
  }
  if (hRgn == NULL) return;
  int n = (int)m_logbrush.lbHatch;
  if (IsHatchBrush())
    DrawResourceBitmap(pDC, rc, n, hRgn, FALSE);
  else
    DrawPatternBitmap(pDC, rc, n, hRgn);
  ::DeleteObject(hRgn);
}

// Draws with plain GDI calls and the objects currently selected in the DC, and returns their
// result. The corner sizes are used as stored, not scaled to the given rectangle.
BOOL CRectObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  if (pDC == NULL) return FALSE;
  RECT rc = rect;
  AdjustRectForPen(pDC, rc);
  switch (m_nShape) {
    case WXRECT_ROUNDRECT:
      return ::RoundRect(pDC->m_hDC, rc.left, rc.top, rc.right, rc.bottom, m_nCornerWidth, m_nCornerHeight);
    case WXRECT_ELLIPSE:
      return ::Ellipse(pDC->m_hDC, rc.left, rc.top, rc.right, rc.bottom);
    default:
      return ::Rectangle(pDC->m_hDC, rc.left, rc.top, rc.right, rc.bottom);
  }
}

// Reads the common header and a 14-byte record, and returns the bytes consumed, or 0 on failure.
// Shape number 1 is an ellipse, 3 a rounded rectangle, and other values a rectangle.
UINT CRectObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  BYTE header[24];
  UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  if (nHeader == 0) return 0;
  BYTE rec[14];
  UINT nRead = 0;
  TRY { nRead = pFile->Read(rec, sizeof(rec)); }
  CATCH_ALL(e) {
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  if (nRead != sizeof(rec)) return 0;
  // Fields are little-endian signed 16-bit values addressed by byte offset.
  auto rd = [&rec](int off) { return (int)(short)(rec[off] | (rec[off + 1] << 8)); };
  int nShape = rd(0);
  m_nShape = nShape == 1 ? WXRECT_ELLIPSE : nShape == 3 ? WXRECT_ROUNDRECT : WXRECT_RECTANGLE;
  int nStyle = rd(2);
  m_logpen.lopnStyle = nStyle == 0 ? 6 : nStyle;
  int nWidth = ::MulDiv(rd(4), 10, 4);
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = nWidth;
  // The fill number is limited to 0 through 21 because it indexes the 22-entry pattern table
  // below.
  int nFill = std::min(std::max(rd(6), 0), 21);
  if (rd(8) == 1) {
    m_logbrush.lbStyle = 1;
  } else {
    m_logbrush.lbStyle = BS_PATTERN;
    m_logbrush.lbHatch = (ULONG_PTR)kLegacyFillPatterns[nFill];
  }
  m_nRop = WXROP_COPY;
  if (m_nShape == WXRECT_ROUNDRECT) {
    // Corners are a quarter of their own side, at most 120: a 400 by 1000 rectangle gets 100 and
    // 120. The absolute value is needed because m_rect may have reversed edges.
    m_nCornerWidth = std::min(abs((int)(m_rect.right - m_rect.left) / 4), 120);
    m_nCornerHeight = std::min(abs((int)(m_rect.bottom - m_rect.top) / 4), 120);
  }
  return nHeader + 14;
}

// ---- CSineObj ----

CSineObj::CSineObj() : m_nWaveKind(WXWAVE_SINE), m_nBaseLevel(50), m_nPeakLevel(0) {}

// Levels are percentages of the extent across the wave. A baseline of 50 and a peak of 0 make a
// sine fill its whole rectangle, swinging evenly about the middle.
CSineObj::CSineObj(const RECT& rect) : CWxObj(rect), m_nWaveKind(WXWAVE_SINE), m_nBaseLevel(50), m_nPeakLevel(0) {}

CSineObj::~CSineObj() {}

void CSineObj::CopyFrom(const CSineObj& src) {
  if (&src == this) return;
  m_nWaveKind = src.m_nWaveKind;
  m_nBaseLevel = src.m_nBaseLevel;
  m_nPeakLevel = src.m_nPeakLevel;
  CWxObj::CopyFrom(src);
}

CWxObj* CSineObj::Clone() {
  CSineObj* pNew = new CSineObj;
  pNew->CopyFrom(*this);
  return pNew;
}

void CSineObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The first two words and the last one are constants. Loading reads them only to stay in step
    // with the record.
    ar << (WORD)0 << (WORD)1 << (WORD)m_nBaseLevel << (WORD)m_nPeakLevel << (WORD)m_nWaveKind << (WORD)0;
  } else {
    WORD w0, w1, wBase, wPeak, wKind, w5;
    ar >> w0 >> w1 >> wBase >> wPeak >> wKind >> w5;
    // Levels are percentages: anything larger in a damaged file is kept to
    // the range so that the points stay inside the rectangle.
    m_nBaseLevel = std::min((int)wBase, 100);
    m_nPeakLevel = std::min((int)wPeak, 100);
    // The kind is taken as read; values other than the sine are handled as an arc throughout.
    m_nWaveKind = wKind;
  }
}

// Fills pPoints, which must have room for 100 entries, and returns that count. Each point is first
// found as u along the wave and v across it, as if unrotated, and then turned into the rectangle
// by angle. Angles other than 90, 180 and 270 are drawn upright.
int CSineObj::ComputePoints(POINT* pPoints, const RECT& rect) const {
  RECT rc = RectObjNormalized(rect);
  int nAngle = WaveAngle(m_nAngle);
  BOOL bSideways = nAngle == 90 || nAngle == 270;
  int W = rc.right - rc.left, Hh = rc.bottom - rc.top;
  // Along the wave L, across it E (measured from the reference edge).
  int L = bSideways ? Hh : W;
  int E = bSideways ? W : Hh;
  // A is the height of the peak over the baseline and Bv the baseline's distance from the
  // reference edge. With E = 200, a baseline of 50 and a peak of 0, both are 100.
  int A = (m_nBaseLevel - m_nPeakLevel) * E / 100;
  int Bv = m_nBaseLevel * E / 100;
  for (int i = 0; i < 100; ++i) {
    int u, v;
    if (m_nWaveKind == WXWAVE_SINE) {
      u = i * (L / 99);
      // The 3.14 shifts the sine by half a period, so the curve first moves towards the reference
      // edge. At i = 25 the sine is about -1 and v is about Bv - A, the peak; at i = 75 it swings
      // equally far to the other side.
      v = Bv + (int)(A * sin(i * 6.28 * 0.01 + 3.14));
    } else {
      u = (i * L) / 100;
      v = Bv;
      // With equal levels there is no circle to find, and v stays on the baseline.
      if (A != 0) {
        // The circle through (0, Bv), (L / 2, Bv - A) and (L, Bv).
        double x1 = 0, y1 = Bv, x2 = L / 2, y2 = Bv - A, x3 = L, y3 = Bv;
        double d = 2 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
        // d is 0 when the three points lie on one line, for example when L is 0; the flat value of
        // v is kept then.
        if (d != 0) {
          double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
          // (cu, cv) is the centre of the circle. For L = 200, A = 50 and Bv = 50 it is (100, 125)
          // with radius 125, so u = 100 gives v = 0 and u = 0 gives v = 50.
          int cu = (int)((s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / d);
          int cv = (int)((s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / d);
          double R2 = (x1 - cu) * (x1 - cu) + (y1 - cv) * (y1 - cv);
          double q = R2 - (double)(u - cu) * (u - cu);
          // Subtracting the root takes the side of the circle nearer the reference edge. The
          // centre is cut to whole units, so q could fall below 0 near the ends; the lower limit
          // of 1 keeps the root defined.
          v = cv - (int)sqrt(std::max(q, 1.0));
        }
      }
    }
    POINT& p = pPoints[i];
    // The reference edge that v is measured from is the right one at 90, the bottom at 180, the
    // left at 270 and otherwise the top.
    switch (nAngle) {
      case 90:
        p.x = rc.right - v;
        p.y = rc.top + u;
        break;
      case 180:
        p.x = rc.right - u;
        p.y = rc.bottom - v;
        break;
      case 270:
        p.x = rc.left + v;
        p.y = rc.bottom - u;
        break;
      default:
        p.x = rc.left + u;
        p.y = rc.top + v;
        break;
    }
  }
  return 100;
}

// The same sequence as for rectangles but without a texture step, since the wave is an open curve
// with no area.
void CSineObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, FALSE);
  if (!DrawRasterOpInkMode(pDC, this, nFlags)) DrawShape(pDC, m_rect, nFlags);
  ctx.Restore(pDC);
  CWxObj::Draw(pDC, nFlags);
}

void CSineObj::DrawShape(CDC* pDC, const RECT& rect, UINT nFlags) {
  RECT rc = rect;
  AdjustRectForPen(pDC, rc);
  POINT pts[100];
  // The points are computed afresh from the pen-adjusted rectangle, so nothing has to be updated
  // when the object is resized or its levels change.
  int n = ComputePoints(pts, rc);
  CShapePainter painter(pDC, m_nArrowBegin, m_nArrowEnd, nFlags, m_pDocument);
  painter.DrawPolyline(pDC, pts, n);
}

BOOL CSineObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  if (pDC == NULL) return FALSE;
  RECT rc = rect;
  AdjustRectForPen(pDC, rc);
  POINT pts[100];
  int n = ComputePoints(pts, rc);
  return ::Polyline(pDC->m_hDC, pts, n);
}

// Bits 1 to 5 pass; bit 0 is held back along with the higher ones.
DWORD CSineObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x3E; }

int CSineObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  if (nCode == 6 || nCode == 19) return 1;
  // Code 33 is answered here only on the platform named by the check; elsewhere it goes on to the
  // base class.
  if (nCode == 33 && IsShapePlatform9x()) return 0;
  return CWxObj::QueryInfo(nCode, lParam, pOut);
}

// In shape mode the two handles are 1 for the baseline and 2 for the peak; other modes use the
// base handles.
int CSineObj::GetHandleCount(int nMode) { return nMode == WXHANDLE_SHAPE_MODE ? 2 : CWxObj::GetHandleCount(nMode); }

// Puts handle 1 at the start of the wave on the baseline and handle 2 at the peak, using the same
// rotation as ComputePoints. The peak lies halfway along an arc but a quarter of the way along a
// sine.
void CSineObj::GetHandlePoint(POINT& pt, int nHandle, int nMode) {
  if (nMode != WXHANDLE_SHAPE_MODE || (nHandle != 1 && nHandle != 2)) {
    CWxObj::GetHandlePoint(pt, nHandle, nMode);
    return;
  }
  RECT rc = GetNormalizedRect();
  int W = rc.right - rc.left, Hh = rc.bottom - rc.top;
  int nLevel = nHandle == 1 ? m_nBaseLevel : m_nPeakLevel;
  BOOL bArc = m_nWaveKind != WXWAVE_SINE;
  switch (WaveAngle(m_nAngle)) {
    case 90:
      pt.x = rc.left + (100 - nLevel) * W / 100;
      pt.y = nHandle == 1 ? rc.top : rc.top + (bArc ? Hh / 2 : Hh / 4);
      break;
    case 180:
      pt.y = rc.top + (100 - nLevel) * Hh / 100;
      pt.x = nHandle == 1 ? rc.right : rc.right - (bArc ? W / 2 : W / 4);
      break;
    case 270:
      pt.x = rc.left + nLevel * W / 100;
      pt.y = nHandle == 1 ? rc.bottom : rc.bottom - (bArc ? Hh / 2 : Hh / 4);
      break;
    default:
      pt.y = rc.top + nLevel * Hh / 100;
      pt.x = nHandle == 1 ? rc.left : rc.left + (bArc ? W / 2 : W / 4);
      break;
  }
}

HCURSOR CSineObj::GetLevelCursor() const {
  int nAngle = WaveAngle(m_nAngle);
  // Levels change across the wave, so a wave turned by 90 or 270 degrees is adjusted horizontally
  // and the others vertically.
  return ::LoadCursor(NULL, (nAngle == 90 || nAngle == 270) ? IDC_SIZEWE : IDC_SIZENS);
}

// The inverse of the level part of GetHandlePoint, limited to 0 through 100. Upright, with the top
// at 100 and a height of 200, y = 150 gives 25. A rectangle with no extent across the wave gives 0
// instead of dividing by it.
int CSineObj::LevelFromPoint(POINT pt) const {
  RECT rc = GetNormalizedRect();
  int W = rc.right - rc.left, Hh = rc.bottom - rc.top;
  int nLevel;
  switch (WaveAngle(m_nAngle)) {
    case 90:
      nLevel = W != 0 ? (rc.right - pt.x) * 100 / W : 0;
      break;
    case 180:
      nLevel = Hh != 0 ? (rc.bottom - pt.y) * 100 / Hh : 0;
      break;
    case 270:
      nLevel = W != 0 ? (pt.x - rc.left) * 100 / W : 0;
      break;
    default:
      nLevel = Hh != 0 ? (pt.y - rc.top) * 100 / Hh : 0;
      break;
  }
  return std::min(std::max(nLevel, 0), 100);
}

BOOL CSineObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  if (nMode != WXHANDLE_SHAPE_MODE || (nHandle != 1 && nHandle != 2)) return CWxObj::MoveHandleTo(nHandle, x, y, nMode);
  POINT pt = {x, y};
  int nLevel = LevelFromPoint(pt);
  int nBase = m_nBaseLevel, nPeak = m_nPeakLevel;
  // A sine accepts any pair of levels, including a peak beyond the baseline, which turns the wave
  // over.
  if (m_nWaveKind == WXWAVE_SINE) {
    (nHandle == 1 ? nBase : nPeak) = nLevel;
  } else if (nHandle == 1) {
    // An arc keeps its baseline at least 10 above the peak level, so it cannot go flat or bend the
    // other way. With the peak at 30, dragging the baseline to 20 gives 40; with the baseline at
    // 50, dragging the peak to 70 gives 40.
    nBase = std::min(std::max(std::max(nLevel, nPeak + 10), 10), 100);
  } else {
    nPeak = std::min(std::max(std::min(nLevel, nBase - 10), 0), 90);
  }
  // FALSE tells the caller that nothing moved, which also happens when a limit holds the level in
  // place.
  if (nBase == m_nBaseLevel && nPeak == m_nPeakLevel) return FALSE;
  m_nBaseLevel = nBase;
  m_nPeakLevel = nPeak;
  return TRUE;
}

// Returns the strip across the rectangle between the peak and its mirror image about the baseline.
// A baseline of 50 and a peak of 20 give 20 to 80; a baseline of 60 and a peak of 10 would reach
// 110, so the strip is clipped to the rectangle.
RECT CSineObj::GetBand() const {
  RECT rc = GetNormalizedRect();
  int W = rc.right - rc.left, Hh = rc.bottom - rc.top;
  int nNear = m_nPeakLevel, nFar = 2 * m_nBaseLevel - m_nPeakLevel;
  RECT band = rc;
  switch (WaveAngle(m_nAngle)) {
    case 90:
      band.left = rc.right - nNear * W / 100;
      band.right = rc.right - nFar * W / 100;
      break;
    case 180:
      band.top = rc.bottom - nNear * Hh / 100;
      band.bottom = rc.bottom - nFar * Hh / 100;
      break;
    case 270:
      band.left = rc.left + nNear * W / 100;
      band.right = rc.left + nFar * W / 100;
      break;
    default:
      band.top = rc.top + nNear * Hh / 100;
      band.bottom = rc.top + nFar * Hh / 100;
      break;
  }
  // With the peak beyond the baseline, or at angles measured from the right or bottom, the edges
  // come out reversed, and IntersectRect needs them in order.
  band = RectObjNormalized(band);
  RECT clipped;
  if (!::IntersectRect(&clipped, &band, &rc)) {
    // A flat band (levels equal) still lies on the baseline.
    clipped = band;
  }
  return clipped;
}

BOOL CSineObj::Intersects(const RECT& rect) {
  // The tolerance of at least 30 units applies only to this first rejection; the final answer
  // comes from the band itself.
  int t = std::max((int)m_logpen.lopnWidth.x, 30);
  RECT rcObj = GetNormalizedRect();
  ::InflateRect(&rcObj, t, t);
  RECT rcQuery = RectObjNormalized(rect), rcHit;
  if (!::IntersectRect(&rcHit, &rcObj, &rcQuery)) return FALSE;
  RECT band = GetBand();
  // A flat band is a line: it is met when the query spans it.
  if (band.top == band.bottom) band.bottom = band.top + 1;
  // IntersectRect reports no overlap for an empty rectangle, so a flat band is given a thickness
  // of one unit in whichever direction it lacks.
  if (band.left == band.right) band.right = band.left + 1;
  return ::IntersectRect(&rcHit, &band, &rcQuery);
}
