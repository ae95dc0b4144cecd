// Drawing a measured run: the renderer chosen by effect, platform and draw
// flags, the plain GDI renderer, the underline and strike-out lines the
// engine draws itself, the frame effect, the selection highlight and the
// device-aspect correction.
#include "editor/text/WxString.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "editor/objects/base/WxObj.h"
#include "editor/objects/shapes/ShapePainter.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextGdi.h"

namespace {

// GetGlyphPens stops at this code, so DrawText puts out neither it nor anything behind it.
const WORD kDrawReturn = 13;
const UINT kDrawFlagOutput = 0x20;
const UINT kDrawFlagInkPaper = 0x40;
const UINT kDrawFlagOutline = 0x200;

// Cosine and sine of an angle in tenths of a degree, exact at quarter turns.
void AngleCosSin(int nAngle, double& c, double& s) {
  // The first remainder can be negative, so a turn is added before the second: -900 becomes 2700
  // and meets its case below.
  nAngle = ((nAngle % 3600) + 3600) % 3600;
  switch (nAngle) {
    case 0:
      c = 1, s = 0;
      return;
    case 900:
      c = 0, s = 1;
      return;
    case 1800:
      c = -1, s = 0;
      return;
    case 2700:
      c = 0, s = -1;
      return;
  }
  double a = nAngle * 3.14159265358979323846 / 1800;
  c = cos(a);
  s = sin(a);
}

// Local (along, across) of the run's frame to layout coordinates.
POINT FromLocal(int x0, int y0, double c, double s, int nAlong, int nAcross) {
  // Positive across lies on the descent side, and each product is truncated toward zero on its
  // own. At 900, along 100 and across 10 give (x0 - 10, y0 + 100).
  POINT pt;
  pt.x = x0 + (int)(nAlong * c) - (int)(nAcross * s);
  pt.y = y0 + (int)(nAlong * s) + (int)(nAcross * c);
  return pt;
}

}  // namespace

COLORREF CWxString::GetTextColorFor(CDC* pDC, UINT nFlags) const {
  return (nFlags & kDrawFlagInkPaper) && pDC ? ::GetTextColor(pDC->m_hDC) : m_Format.crColor;
}

COLORREF CWxString::GetBackColorFor(CDC* pDC, UINT nFlags) const {
  return (nFlags & kDrawFlagInkPaper) && pDC ? ::GetBkColor(pDC->m_hDC) : m_crBack;
}

void CWxString::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  // An object draws itself and returns before the font quality is touched, so nothing has to be
  // put back on this path.
  if (m_pObject != NULL) {
    m_pObject->Draw(pDC, nFlags);
    return;
  }
  // The quality is changed in the member format itself and put back on the last line. A return
  // added in between would have to restore it too.
  const BYTE nQuality = m_Format.lf.lfQuality;
  if (nFlags & kDrawFlagOutput) m_Format.lf.lfQuality = NONANTIALIASED_QUALITY;
  HDC hDC = pDC->m_hDC;
  {
    // This scope ends before the lines are drawn, so the pen, background mode and whatever the
    // renderer leaves selected do not reach DrawLines.
    CTextDCSave save(hDC);
    ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
    ::SetBkMode(hDC, TRANSPARENT);
    SIZE vp;
    ::GetViewportExtEx(hDC, &vp);
    const BOOL b9x = GetTextPlatformId() == VER_PLATFORM_WIN32_WINDOWS;
    const int nEffect = m_Format.nEffect;
    if (nEffect == FONTEFFECT_STRIPED) {
      if ((nFlags & kDrawFlagOutline) && !b9x)
        DrawStripedBitmaps(pDC, nFlags);
      else
        DrawStriped(pDC, nFlags);
    } else if (((nFlags & kDrawFlagOutput) && m_nAspect != 0) || (nFlags & kDrawFlagOutline)) {
      // DrawText can serve here while no aspect correction is set, because it complements the
      // colour for reverse itself. A frame run goes to the outlines on this branch, though it
      // takes DrawText on the next one.
      if ((nEffect == FONTEFFECT_PLAIN || nEffect == FONTEFFECT_REVERSE) && m_nAspect == 0)
        DrawText(pDC, nFlags);
      else
        DrawOutlines(pDC, nFlags);
    } else if (nEffect == FONTEFFECT_PLAIN || nEffect == FONTEFFECT_FRAME || nEffect == FONTEFFECT_REVERSE) {
      if (b9x && vp.cx != vp.cy)
        DrawBitmapEffects(pDC, nFlags);
      else
        DrawText(pDC, nFlags);
    } else if (m_Format.IsSynthItalic()) {
      // The slant is made by shearing polygons, which the bitmap renderer does not do, so this
      // test has to come before the bitmap branch.
      DrawOutlines(pDC, nFlags);
    } else {
      DrawBitmapEffects(pDC, nFlags);
    }
  }
  {
    CTextDCSave save(hDC);
    DrawLines(pDC, nFlags);
  }
  m_Format.lf.lfQuality = nQuality;
}

// Turns the origin, whose meaning depends on the text alignment, into the baseline point of the
// first character, and gives the GDI alignment to draw with.
void CWxString::GetDrawStart(int& x, int& y, UINT& nGdiAlign) const {
  x = m_nOriginX;
  y = m_nOriginY;
  const int w = GetWritingAngle();
  double c, s;
  AngleCosSin(w, c, s);
  const int E = m_nAdvance + m_nInkRight - m_nInkLeft;
  // Distance from the origin to the middle of the ink, not of the advance. With advance 100, left
  // 4 and right -6 the ink runs from 4 to 94: E is 90 and the half is 45 + 4 = 49.
  const int nHalf = E / 2 + m_nInkLeft;
  const BOOL bVerticalMulti = m_bVertical && IsMultiByteCharSet(m_Format);
  if (m_nTextAlign == (TA_CENTER | TA_TOP) && !m_bVertical) {
    // Two moves in one: back along the line by half the ink, and across it from the top to the
    // baseline. At angle 0 this is x - nHalf and y + m_nAscent.
    x -= (int)(c * nHalf) + (int)(s * m_nAscent);
    y += (int)(c * m_nAscent) - (int)(s * nHalf);
  } else if (m_nTextAlign == (TA_CENTER | TA_TOP) && bVerticalMulti) {
    x += (int)(s * (m_nHeight / 2 - m_nAscent)) - (int)(c * m_nInkLeft);
    y -= (int)(c * (m_nHeight / 2 - m_nAscent)) + (int)(s * m_nInkLeft);
  } else if (m_nTextAlign == (TA_CENTER | TA_BASELINE)) {
    x -= (int)(c * nHalf);
    y -= (int)(s * nHalf);
  }
  nGdiAlign = TA_BASELINE | TA_LEFT;
  if (IsVerticalSingleByte() && m_nTextAlign != (TA_CENTER | TA_BASELINE)) nGdiAlign = TA_BASELINE | TA_CENTER;
  if (bVerticalMulti) {
    const TEXTMETRICA& tm = m_otm.otmTextMetrics;
    // Distance from the middle of the character cell to the baseline: ascent 80 and height 100
    // give 30. It is added on top of the alignment shift made above.
    int k = tm.tmAscent - tm.tmHeight / 2;
    x -= (int)(s * k);
    y += (int)(c * k);
  }
}

int CWxString::GetGlyphPens(CArray<POINT, const POINT&>& pens) const {
  pens.RemoveAll();
  int x, y;
  UINT nAlign;
  GetDrawStart(x, y, nAlign);
  const int w = GetWritingAngle();
  double c, s;
  AngleCosSin(w, c, s);
  const int nAscent = m_otm.otmTextMetrics.tmAscent;
  // A mark that opens the run has no character before it and stands at the start point.
  POINT ptBase = {x, y};
  for (int i = 0; i < GetSize() && i < m_Metrics.GetSize(); ++i) {
    if (GetAt(i) == kDrawReturn) break;
    POINT pt = {x, y};
    BOOL bMark = GetThaiMarkKind(i) != 0;
    if (bMark) pt = ptBase;
    if (IsVerticalSingleByte()) {
      // The shift goes into the copy and not into x and y, which StepPen carries on from.
      // Otherwise the ascent would add up from character to character.
      pt.x += (int)(c * nAscent);
      pt.y += (int)(s * nAscent);
    }
    pens.Add(pt);
    StepPen(x, y, m_Metrics[i], i, 0, w);
    // A Thai face's zero-width marks reach back over the character they
    // follow: they stand at the pen where that character left it.
    if (!bMark) ptBase = {x, y};
  }
  return (int)pens.GetSize();
}

void CWxString::DrawText(CDC* pDC, UINT nFlags) {
  if (GetSize() == 0 || pDC == NULL) return;
  HDC hDC = pDC->m_hDC;
  // Both extents are read before the mapping mode changes and set again after it, so the scale
  // stays the same while the window origin becomes free to move.
  SIZE wnd, vp;
  ::GetWindowExtEx(hDC, &wnd);
  ::GetViewportExtEx(hDC, &vp);
  LOGFONTA lf;
  BuildLogFont(lf, FALSE);
  const BOOL bVerticalMulti = m_bVertical && IsMultiByteCharSet(m_Format);
  // Layout angles turn clockwise with y downward, GDI escapements counter-clockwise, hence the
  // subtraction: 300 becomes 3300. Vertical multi-byte text starts a quarter turn further on, so
  // angle 0 gives 2700.
  int nEscapement = bVerticalMulti ? 2700 - m_nAngle : 3600 - m_nAngle;
  lf.lfEscapement = lf.lfOrientation = ((nEscapement % 3600) + 3600) % 3600;
  CTextDCSave save(hDC);
  ::SetMapMode(hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(hDC, wnd.cx, wnd.cy, NULL);
  ::SetViewportExtEx(hDC, vp.cx, vp.cy, NULL);
  // A zero width would leave the choice to the font mapper. The measured average pins it down and
  // gives ScaleForDevice a number to scale.
  if (lf.lfWidth == 0) lf.lfWidth = m_otm.otmTextMetrics.tmAveCharWidth;
  ScaleForDevice(pDC, nFlags, lf, 0);
  // The font is declared before its selection, so the selection ends first and the font is not
  // destroyed while still in use.
  CTextFont font(lf);
  CTextSelect sel(hDC, font.m_hFont);
  COLORREF cr = GetTextColorFor(pDC, nFlags);
  if (m_Format.nEffect == FONTEFFECT_REVERSE) cr = ComplementColor(cr);
  ::SetTextColor(hDC, cr);
  int x0, y0;
  UINT nAlign;
  GetDrawStart(x0, y0, nAlign);
  ::SetTextAlign(hDC, nAlign);
  CArray<POINT, const POINT&> pens;
  GetGlyphPens(pens);
  // With origin 100 and a pen at 250 the window origin becomes -150, so drawing at 0 lands where
  // 250 did. Each step starts from this saved origin, so no shift accumulates.
  POINT org;
  ::GetWindowOrgEx(hDC, &org);
  for (int i = 0; i < pens.GetSize(); ++i) {
    // The window origin moves so that the character lands on the pen.
    ::SetWindowOrgEx(hDC, org.x - pens[i].x, org.y - pens[i].y, NULL);
    const WORD nCode = GetAt(i);
    if (i < m_Glyphs.GetSize() && m_Glyphs[i] != WXGLYPH_BY_CODE && m_Glyphs[i] != WXGLYPH_OBJECT) {
      WORD nGlyph = m_Glyphs[i];
      ::ExtTextOutW(hDC, 0, 0, ETO_GLYPH_INDEX, NULL, (LPCWSTR)&nGlyph, 1, NULL);
    } else {
      char sz[2];
      int n = 0;
      // A double-byte code goes out lead byte first: 0x8140 becomes 0x81, 0x40. The ANSI call
      // takes both bytes as one character.
      if (nCode > 0xFF) sz[n++] = (char)(nCode >> 8);
      sz[n++] = (char)(nCode & 0xFF);
      ::ExtTextOutA(hDC, 0, 0, 0, NULL, sz, n, NULL);
    }
  }
  ::SetWindowOrgEx(hDC, org.x, org.y, NULL);
}

void CWxString::DrawLines(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || GetCharCount() == 0) return;
  if (m_Format.nUnderline == 0 && m_Format.nStrikeOut == 0) return;
  HDC hDC = pDC->m_hDC;
  const int nSize = std::max((int)m_otm.otmsStrikeoutSize, 1);
  LOGBRUSH lb = {BS_SOLID, GetTextColorFor(pDC, nFlags), 0};
  // A geometric pen has its width in logical units and scales with the text. Flat caps keep the
  // line from running past the advance at either end.
  CTextGdiObj<HPEN> pen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, nSize, &lb, 0, NULL));
  CTextSelect sel(hDC, pen.Get());
  const BOOL bVertical = m_bVertical;
  if (m_Format.nStrikeOut) {
    // For vertical text this is the middle of the cell: ascent 80 and height 100 give 30, drawn at
    // -30, halfway between -80 and 20.
    int s = bVertical ? m_nAscent - m_nHeight / 2 : m_otm.otmsStrikeoutPosition;
    if (m_Format.nStrikeOut == 2) {
      // The two centres lie two pen widths apart, which leaves a gap of one pen width between the
      // lines.
      StrokeLineAt(pDC, -s - nSize);
      StrokeLineAt(pDC, -s + nSize);
    } else {
      StrokeLineAt(pDC, -s);
    }
  }
  if (m_Format.nUnderline) {
    // Horizontal text has the line a quarter of the way into the descent: height 100 and ascent 80
    // give 5. Vertical text has it three pen widths inside the ascent edge.
    int t = bVertical ? 3 * nSize - m_nAscent : (m_nHeight - m_nAscent) / 4;
    StrokeLineAt(pDC, t);
    // The second line moves away from the characters: with size 4, from 5 to 13 below horizontal
    // text, or from -68 to -76 beside vertical text.
    if (m_Format.nUnderline == 2) StrokeLineAt(pDC, bVertical ? t - 2 * nSize : t + 2 * nSize);
  }
}

void CWxString::StrokeLineAt(CDC* pDC, int nOffset) {
  HDC hDC = pDC->m_hDC;
  double c, s;
  AngleCosSin(GetWritingAngle(), c, s);
  int x = m_nOriginX, y = m_nOriginY;
  if (m_nTextAlign == (TA_CENTER | TA_TOP) || m_nTextAlign == (TA_CENTER | TA_BASELINE)) {
    // Centred runs go back by half the advance, not by half the ink as in GetDrawStart, because
    // the line covers the full advance.
    x -= (int)(c * (m_nAdvance / 2));
    y -= (int)(s * (m_nAdvance / 2));
  }
  POINT a = FromLocal(x, y, c, s, 0, nOffset);
  POINT b = FromLocal(x, y, c, s, m_nAdvance, nOffset);
  ::BeginPath(hDC);
  ::MoveToEx(hDC, a.x, a.y, NULL);
  ::LineTo(hDC, b.x, b.y);
  ::EndPath(hDC);
  ::StrokePath(hDC);
}

void CWxString::DrawFrameEffect(CDC* pDC, UINT nFlags, BOOL bOpenStart, BOOL bOpenEnd, CWxDoc* pDoc) {
  if (pDC == NULL || m_Format.nEffect != FONTEFFECT_FRAME) return;
  HDC hDC = pDC->m_hDC;
  const int u = std::max((int)m_nEffectUnit, 6);
  // Half the pen width, by which the box is drawn inward so that the stroke stays within it. A
  // unit of 12 gives a pen of 6 and an inset of 3.
  const int m = u / 4;
  CTextGdiObj<HPEN> pen(::CreatePen(PS_SOLID, u / 2, GetTextColorFor(pDC, nFlags)));
  CTextSelect selPen(hDC, pen.Get());
  CTextSelect selBrush(hDC, ::GetStockObject(HOLLOW_BRUSH));
  double c, s;
  const int w = GetWritingAngle();
  AngleCosSin(w, c, s);
  int x0 = m_nOriginX, y0 = m_nOriginY;
  if (m_nTextAlign == (TA_CENTER | TA_TOP) || m_nTextAlign == (TA_CENTER | TA_BASELINE)) {
    x0 -= (int)(c * (m_nAdvance / 2));
    y0 -= (int)(s * (m_nAdvance / 2));
  }
  // The box in the run's own frame: along the line and across it, the
  // ascent side negative.
  const int nTop = -(m_nMaxAscent - m), nBottom = m_nMaxDescent - m;
  const int nLeft = m_nInkLeft + m, nRight = m_nAdvance + m_nInkRight - m;
  auto pt = [&](int along, int across) { return FromLocal(x0, y0, c, s, along, across); };
  CShapePainter painter(pDC, 0, 0, nFlags, pDoc);
  if (!bOpenStart && !bOpenEnd) {
    if (w % 900 == 0) {
      POINT a = pt(nLeft, nTop), b = pt(nRight, nBottom);
      // At other quarter turns the two corners change sides, so the edges are sorted before they
      // make a rectangle.
      RECT rc = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      painter.DrawRectangle(pDC, rc);
    } else {
      POINT box[5] = {pt(nLeft, nTop), pt(nRight, nTop), pt(nRight, nBottom), pt(nLeft, nBottom), pt(nLeft, nTop)};
      painter.DrawPolyline(pDC, box, 5);
    }
  } else if (bOpenEnd && !bOpenStart) {
    // The open end reaches the plain advance, with neither ink nor inset, so that it meets a
    // following run whose open start is at 0.
    POINT box[4] = {pt(m_nAdvance, nTop), pt(nLeft, nTop), pt(nLeft, nBottom), pt(m_nAdvance, nBottom)};
    painter.DrawPolyline(pDC, box, 4);
  } else if (bOpenStart && !bOpenEnd) {
    POINT box[4] = {pt(0, nTop), pt(nRight, nTop), pt(nRight, nBottom), pt(0, nBottom)};
    painter.DrawPolyline(pDC, box, 4);
  } else {
    painter.DrawLine(pDC, pt(0, nTop), pt(m_nAdvance, nTop));
    painter.DrawLine(pDC, pt(0, nBottom), pt(m_nAdvance, nBottom));
  }
}

// Inverting the same range a second time restores the pixels, so one call both shows and removes
// the highlight.
void CWxString::InvertRange(CDC* pDC, int nStart, int nEnd) {
  if (pDC == NULL || nEnd <= nStart) return;
  const int a = GetAdvanceBefore(nStart), b = GetAdvanceBefore(nEnd) - a;
  const int h = m_nMaxAscent + m_nMaxDescent;
  int x, y, cx, cy;
  switch (GetWritingAngle()) {
    case 900:
      x = m_nOriginX - m_nMaxDescent, y = m_nOriginY + a, cx = h, cy = b;
      break;
    case 1800:
      x = m_nOriginX - a - b, y = m_nOriginY - m_nMaxDescent, cx = b, cy = h;
      break;
    case 2700:
      x = m_nOriginX - m_nMaxAscent, y = m_nOriginY - a - b, cx = h, cy = b;
      // The text runs upward here, so the far end of the range is the top of the box: a of 20 and
      // b of 30 cover from 50 to 20 above the origin.
      break;
    default:
      x = m_nOriginX + a, y = m_nOriginY - m_nMaxAscent, cx = b, cy = h;
      break;
  }
  ::PatBlt(pDC->m_hDC, x, y, cx, cy, DSTINVERT);
}

void CWxString::ScaleForDevice(CDC* pDC, UINT nFlags, LOGFONTA& lf, int nMode) const {
  if (pDC == NULL || !(nFlags & kDrawFlagOutput)) return;
  SIZE vp;
  ::GetViewportExtEx(pDC->m_hDC, &vp);
  const int vx = abs(vp.cx), vy = abs(vp.cy);
  // Equal extents need no correction, and a zero extent would break the ratio below.
  if (vx == vy || vy == 0 || vx == 0) return;
  const BOOL bWidthWasZero = lf.lfWidth == 0;
  if (bWidthWasZero) lf.lfWidth = m_otm.otmTextMetrics.tmAveCharWidth;
  const double r = (double)vx / vy;
  // The aspect is kept in thousandths away from 1: 0 gives 1.0 and 500 gives 1.5.
  const double s = (m_nAspect + 1000) * 0.001;
  const BOOL bOutline = (nFlags & kDrawFlagOutline) != 0;
  // For text along the x axis the width alone is ever changed, and just in mode 1 without
  // outlines. Extents of 400 by 200 turn a width of 20 into 40.
  if (lf.lfEscapement % 1800 == 0) {
    if (nMode == 1 && !bOutline && !(bWidthWasZero && !m_bSheetTurned)) lf.lfWidth = (LONG)(lf.lfWidth * r);
    return;
  }
  // Tests whether the aspect setting alone accounts for the difference in extents: unturned, 200
  // times 1.5 is 300, which must equal vx.
  const BOOL bExact = m_bSheetTurned ? (int)(vx * s) == vy : (int)(vy * s) == vx;
  if (bOutline || bExact) {
    if (m_bSheetTurned) {
      lf.lfWidth = (LONG)(lf.lfWidth * s);
      lf.lfHeight = (LONG)(lf.lfHeight / s);
    } else {
      // Width and height change in opposite directions: at 1.5, a width of 30 and a height of 40
      // become 20 and 60. A turned sheet swaps the two.
      lf.lfWidth = (LONG)(lf.lfWidth / s);
      lf.lfHeight = (LONG)(lf.lfHeight * s);
    }
  } else if (nMode == 1) {
    if (m_bSheetTurned || !bWidthWasZero) lf.lfWidth = (LONG)(lf.lfWidth * r);
  } else {
    lf.lfWidth = (LONG)(lf.lfWidth / r);
    lf.lfHeight = (LONG)(lf.lfHeight * r);
  }
}

// Shrinks the bitmap to the rectangle where it is too large, each axis on its own, but never
// enlarges it. A 200 by 100 bitmap in a rectangle of 150 by 300 device pixels is drawn 150 by 100
// in the lower left corner.
void StretchBitmapClipped(CDC* pDC, const RECT& rect, HBITMAP hBitmap) {
  if (pDC == NULL || hBitmap == NULL) return;
  BITMAP bm;
  if (::GetObjectA(hBitmap, sizeof(bm), &bm) == 0) return;
  HDC hDC = pDC->m_hDC;
  // The corners must be converted while the caller's mapping is still in force, before the switch
  // to MM_TEXT below.
  POINT pts[2] = {{rect.left, rect.bottom}, {rect.right, rect.top}};
  ::LPtoDP(hDC, pts, 2);
  int cxRect = abs(pts[1].x - pts[0].x), cyRect = abs(pts[1].y - pts[0].y);
  int cx = std::min((int)bm.bmWidth, cxRect), cy = std::min((int)bm.bmHeight, cyRect);
  CTextMemDC mem(hDC);
  if (mem.m_hDC == NULL) return;
  CTextSelect sel(mem.m_hDC, hBitmap);
  // Selection fails for a bitmap already selected into another context, and then nothing is drawn.
  if (!sel.Ok()) return;
  CTextDCSave save(hDC);
  // One bitmap pixel per device pixel: the device's own mapping.
  ::SetMapMode(hDC, MM_TEXT);
  ::SetWindowOrgEx(hDC, 0, 0, NULL);
  ::SetViewportOrgEx(hDC, 0, 0, NULL);
  // Device y grows downward, so the larger value is the bottom edge, whichever way the caller's
  // mapping runs.
  int xLeft = std::min(pts[0].x, pts[1].x), yBottom = std::max(pts[0].y, pts[1].y);
  ::SetStretchBltMode(hDC, COLORONCOLOR);
  ::StretchBlt(hDC, xLeft, yBottom - cy, cx, cy, mem.m_hDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
}
