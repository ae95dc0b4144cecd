// Drawing a laid-out text object, its handles and hit tests, the mapping
// between points and character indices, moving and turning, and resizing
// the frame with the text re-flowed or scaled.
#include <math.h>

#include <algorithm>

#include "editor/document/WxDoc.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/shapes/ShapePainter.h"
#include "editor/text/TextGdi.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextObjGeom.h"
#include "platform/wxres42/resource.h"

namespace {

// Half-size of the handles in layout units that the view gives.
SIZE TextHandleSize(CView* pView) {
  RECT rc = {0, 0, 0, 0};
  SIZE sz = {0, 0};
  // Without a view the size is zero: handle rectangles become empty and the border zones of the
  // hit tests vanish.
  if (pView == NULL) return sz;
  // The base object's handle rectangle of handle 1 of an empty object is the
  // handle square around its corner: half its width is the handle size.
  CWxObj probe(rc);
  probe.CWxObj::GetHandleRect(rc, 1, pView, 1);
  sz.cx = (rc.right - rc.left) / 2;
  sz.cy = (rc.bottom - rc.top) / 2;
  return sz;
}

// Right and bottom are outside, as in PtInRect, so an empty rectangle contains no point and
// touching rectangles do not share one.
BOOL PtIn(const RECT& rc, POINT pt) { return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom; }

}  // namespace

// ---- Drawing ----

void CTextObj::FillPattern(CDC* pDC, const RECT& rc) {
  RECT rcDev = rc;
  pDC->LPtoDP((LPPOINT)&rcDev, 2);
  // Regions are measured in device units, hence the converted rectangle. The corners are sorted
  // because a mapping mode can flip an axis.
  CTextGdiObj<HRGN> rgn(::CreateRectRgn(std::min(rcDev.left, rcDev.right), std::min(rcDev.top, rcDev.bottom),
                                        std::max(rcDev.left, rcDev.right), std::max(rcDev.top, rcDev.bottom)));
  if (IsHatchBrush())
    DrawResourceBitmap(pDC, rc, (int)m_logbrush.lbHatch, rgn.Get(), FALSE);
  else
    DrawPatternBitmap(pDC, rc, (int)m_logbrush.lbHatch, rgn.Get());
}

void CTextObj::DrawFrameRect(CDC* pDC, const RECT& rc) {
  CShapePainter painter(pDC, 0, 0, 0, m_pDocument);
  painter.DrawRectangle(pDC, rc);
}

// Framed pieces that meet on one line are passed as open where they touch, so neighbours can share
// one frame. With A, B and C framed and a line end after B, A is open at its end, B at its start,
// and C at neither side. GetNext has already moved pos on, so GetAt peeks at the next piece.
void CTextObj::DrawFrameEffects(CDC* pDC, UINT nFlags) {
  CWxString* pPrev = NULL;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    CWxString* pNext = pos ? (CWxString*)m_Pieces.GetAt(pos) : NULL;
    BOOL bOpenStart = pPrev && pPrev->m_Format.nEffect == FONTEFFECT_FRAME && pPrev->GetLineEnd() == 0;
    BOOL bOpenEnd = pNext && pNext->m_Format.nEffect == FONTEFFECT_FRAME && p->GetLineEnd() == 0;
    p->DrawFrameEffect(pDC, nFlags, bOpenStart, bOpenEnd, m_pDocument);
    pPrev = p;
  }
}

void CTextObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  RECT rcFrame = GetNormalizedRect();
  // A placeholder shows its focus frame even when its rectangle is empty, but draws nothing while
  // edited or when field marks are turned off.
  if (m_bPlaceholder) {
    if (m_bEditing || (nFlags & WXDRAW_NOFIELDMARK)) return;
    DrawFocusFrame(pDC, rcFrame, FALSE, 1);
  } else if (::IsRectEmpty(&rcFrame)) {
    return;
  }
  {
    // The context is restored before the text is drawn, so the frame's pen and brush do not carry
    // over into the pieces.
    CObjDrawContext ctx;
    ctx.Select(pDC, this, nFlags, TRUE);
    RECT rc = rcFrame;
    AdjustRectForPen(pDC, rc);
    if (IsHatchBrush() || IsPatternFill()) FillPattern(pDC, rc);
    if (!DrawRasterOpInkMode(pDC, this, nFlags)) DrawFrameRect(pDC, rc);
    ctx.Restore(pDC);
  }
  CWxObj::Draw(pDC, nFlags);
  CTextDCSave save(pDC->m_hDC);
  ::SetBkMode(pDC->m_hDC, TRANSPARENT);
  RECT rcClip = rcFrame;
  // Unless the frame adjusts to the text, the clip grows by two device pixels, converted to layout
  // units, so that glyph edges on the border are not cut. The absolute values allow for a flipped
  // axis.
  if (!m_Options.m_bAdjustFrame) {
    SIZE two = {2, 2};
    pDC->DPtoLP(&two);
    ::InflateRect(&rcClip, std::abs((int)two.cx), std::abs((int)two.cy));
  }
  ::IntersectClipRect(pDC->m_hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
  if (!m_bInlineBox) DrawFrameEffects(pDC, nFlags);
  CWxString font(m_fmtFont);
  LOGFONTA lf;
  font.BuildLogFont(lf, FALSE);
  CTextFont hFont(lf);
  CTextSelect sel(pDC->m_hDC, hFont.m_hFont);
  const int d = GetWritingAngle();
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    // A wrapped text skips pieces lying wholly before the clip's first edge in line order. At
    // angle 0, origin 100, ascent 30 and height 40 give a band from 70 to 110, skipped when 110 is
    // above the clip's top. Lines past the far edge are left to the clip.
    if (m_Options.m_bAutoLF) {
      BOOL bSkip = FALSE;
      switch (d) {
        case 0:
          bSkip = p->m_nOriginY - p->m_nAscent + p->m_nHeight < rcClip.top;
          break;
        case 90:
          bSkip = p->m_nOriginX + p->m_nAscent - p->m_nHeight > rcClip.right;
          break;
        case 180:
          bSkip = p->m_nOriginY + p->m_nAscent - p->m_nHeight > rcClip.bottom;
          break;
        default:
          bSkip = p->m_nOriginX - p->m_nAscent + p->m_nHeight < rcClip.left;
          break;
      }
      if (bSkip) continue;
    }
    if (m_pDocument) p->SetAspect(m_pDocument);
    p->TakeBackColor(this);
    p->Draw(pDC, nFlags);
  }
  if ((nFlags & 0x02) && !(nFlags & WXDRAW_NOFIELDMARK)) DrawNumberMarks(pDC);
  // Attached objects come last and so cover the text; the clip set above is still in force for
  // them.
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;) ((CWxObj*)m_Attached.GetNext(pos))->Draw(pDC, nFlags);
}

// The rectangle gets the same pen correction as in Draw, so the outline matches where the frame
// will be drawn.
BOOL CTextObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  RECT rc = rect;
  AdjustRectForPen(pDC, rc);
  pDC->Rectangle(&rc);
  return TRUE;
}

void CTextObj::DrawHandles(CDC* pDC, int nMode) {
  if (pDC == NULL || (nMode != 1 && nMode != 2)) return;
  // The handles stand on the frame inflated by the handle half-size (four
  // device pixels), clear of the text, as the hit test finds them.
  POINT half[2] = {{0, 0}, {4, 4}};
  // Converting two points and subtracting them cancels the window and viewport origins, leaving
  // only the scaled length of four pixels.
  pDC->DPtoLP(half, 2);
  // GetHandlePoint works from m_rect, so the inflated frame is put there for the loop. No path may
  // leave before the saved rectangle is put back.
  const RECT rcSaved = m_rect;
  m_rect = GetNormalizedRect();
  ::InflateRect(&m_rect, std::abs((int)(half[1].x - half[0].x)), std::abs((int)(half[1].y - half[0].y)));
  for (int n = 1; n <= GetHandleCount(nMode); ++n) {
    POINT pt;
    GetHandlePoint(pt, n, nMode);
    DrawPointMarker(pDC, pt);
  }
  m_rect = rcSaved;
}

void CTextObj::DrawEditFrame(CDC* pDC) {
  RECT rc = GetNormalizedRect();
  if (m_nCount == 0 && ::IsRectEmpty(&rc)) return;
  // While editing, a frame no more than one unit wide or high gets no border, since there is
  // nothing to surround yet.
  if (m_bEditing && (rc.right - rc.left <= 1 || rc.bottom - rc.top <= 1)) return;
  {
    // The frame is converted while the layout mapping is still active. The drawing then runs in
    // plain device units, which keeps the border four pixels wide at any zoom.
    RECT rcDev = rc;
    pDC->LPtoDP((LPPOINT)&rcDev, 2);
    CTextDCSave save(pDC->m_hDC);
    ::SetMapMode(pDC->m_hDC, MM_TEXT);
    ::SetViewportOrgEx(pDC->m_hDC, 0, 0, NULL);
    ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
    CTextGdiObj<HBRUSH> brush(::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0)));
    RECT rcOuter = rcDev;
    ::InflateRect(&rcOuter, 4, 4);
    // The top and bottom strips include the corners and the side strips run only between them, so
    // no pixel of the hatch is painted twice.
    for (int i = 0; i < 4; ++i) {
      RECT parts[4] = {{rcOuter.left, rcOuter.top, rcOuter.right, rcDev.top},
                       {rcOuter.left, rcDev.bottom, rcOuter.right, rcOuter.bottom},
                       {rcOuter.left, rcDev.top, rcDev.left, rcDev.bottom},
                       {rcDev.right, rcDev.top, rcOuter.right, rcDev.bottom}};
      ::FillRect(pDC->m_hDC, &parts[i], brush.Get());
    }
  }
  // A text of its own (not in a group) shows its handles around the border.
  if (m_pOwner == NULL) DrawHandles(pDC, 2);
}

void CTextObj::GetHandleRect(RECT& rc, int nHandle, CView* pView, int nMode) {
  SIZE sz = TextHandleSize(pView);
  RECT rcSaved = m_rect;
  // As in DrawHandles, m_rect is replaced for a moment. With a half-size of 4 the handle's centre
  // lies 4 units outside the frame and its square reaches 4 further, so its inner edge meets the
  // frame line.
  m_rect = GetNormalizedRect();
  ::InflateRect(&m_rect, sz.cx, sz.cy);
  POINT pt;
  GetHandlePoint(pt, nHandle, nMode);
  m_rect = rcSaved;
  rc = RECT{pt.x - sz.cx, pt.y - sz.cy, pt.x + sz.cx, pt.y + sz.cy};
}

HCURSOR CTextObj::GetHandleCursor(int nHandle) { return GetHandleCursor(nHandle, 1); }

// The numbers are those HitTest answers: 9 is the border and 10 the text itself; the rest go to
// the base class.
HCURSOR CTextObj::GetHandleCursor(int nHandle, int nMode) {
  HINSTANCE hRes = AfxGetResourceHandle();
  if (nHandle == 9) return ::LoadCursor(hRes, MAKEINTRESOURCE(IDC_TEXT_BORDER));
  if (nHandle == 10) {
    if (nMode != 2) return ::LoadCursor(hRes, MAKEINTRESOURCE(IDC_TEXT_BORDER));
    // The angle is brought into 0..359, so -90 counts as 270. Lines run horizontally when a
    // horizontal text is at 0 or 180, or a vertical one at 90 or 270, and then the system's I-beam
    // fits.
    int a = (m_nAngle % 360 + 360) % 360;
    BOOL bHorizontal = ((a == 0 || a == 180) && !m_bVertical) || ((a == 90 || a == 270) && m_bVertical);
    return bHorizontal ? ::LoadCursor(NULL, IDC_IBEAM) : ::LoadCursor(hRes, MAKEINTRESOURCE(IDC_TEXT_VIBEAM));
  }
  return CWxObj::GetHandleCursor(nHandle);
}

BOOL CTextObj::Intersects(const RECT& rect) {
  RECT rc = GetNormalizedRect(), r2 = rect, out;
  // The border zone of twice the active view's handle half-size counts.
  const SIZE sz = TextHandleSize(m_pDocument != NULL ? m_pDocument->FindActiveView() : NULL);
  ::InflateRect(&rc, 2 * sz.cx, 2 * sz.cy);
  // IntersectRect treats a reversed rectangle as empty, so a selection dragged up or to the left
  // must be sorted first.
  if (r2.left > r2.right) std::swap(r2.left, r2.right);
  if (r2.top > r2.bottom) std::swap(r2.top, r2.bottom);
  return ::IntersectRect(&out, &rc, &r2);
}

void CTextObj::Invalidate(CView* pView) {
  // A given view alone is repainted; with none, the document's views are told, and without a
  // document nothing happens.
  if (pView != NULL) {
    CWxObj::Invalidate(pView);
    return;
  }
  if (m_pDocument) {
    m_pDocument->UpdateAllViews(NULL, 1, this);
    // Hint 6 carries a selection record (none: each view's own), never the
    // object.
    m_pDocument->UpdateAllViews(NULL, 6, NULL);
  }
}

// In modes 1 and 2 the answer is 1 to 8 for a handle, 9 for the border, 10 for text, 11 for
// selected text, 12 for the strip before the line starts, and 0 for a miss. Other modes only ask
// whether the point is in the frame. The order of the tests settles overlaps.
int CTextObj::HitTest(POINT pt, CView* pView, int nMode) {
  RECT rcFrame = GetNormalizedRect();
  if (nMode != 1 && nMode != 2) return PtIn(rcFrame, pt) ? 1 : 0;
  if (nMode == 2 && (m_dwFlags & WXOBJ_LOCKED)) return 0;
  SIZE sz = TextHandleSize(pView);
  const int d = GetWritingAngle();
  // The strip lies outside the edge where lines begin and is one handle half-size deep: at angle
  // 0, a frame starting at 100 with half-size 4 has it from 96 up to 100.
  RECT rcStrip = rcFrame;
  switch (d) {
    case 0:
      rcStrip.right = rcFrame.left, rcStrip.left = rcFrame.left - sz.cx;
      break;
    case 180:
      rcStrip.left = rcFrame.right, rcStrip.right = rcFrame.right + sz.cx;
      break;
    case 270:
      rcStrip.top = rcFrame.bottom, rcStrip.bottom = rcFrame.bottom + sz.cy;
      break;
    default:
      rcStrip.bottom = rcFrame.top, rcStrip.top = rcFrame.top - sz.cy;
      break;
  }
  if (::IsRectEmpty(&rcFrame)) return PtIn(rcFrame, pt) ? 10 : 0;
  if (m_pOwner == NULL) {
    // Grouped texts offer no handles. Going from 8 down means the higher number wins where the
    // handles of a small frame overlap.
    for (int n = 8; n >= 1; --n) {
      RECT rc;
      GetHandleRect(rc, n, pView, nMode);
      if (PtIn(rc, pt)) return n;
    }
  }
  if (nMode == 2 && PtIn(rcStrip, pt)) return 12;
  if (PtIn(rcFrame, pt)) {
    // In mode 1 the inside of the frame is no hit, so the object is taken by its border or
    // handles.
    if (nMode == 1) return 0;
    if (m_nSelStart == m_nSelEnd) return 10;
    const int a = std::min(m_nSelStart, m_nSelEnd), b = std::max(m_nSelStart, m_nSelEnd);
    int i = 0;
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      int n = (int)p->GetSize();
      // The selection is cut to this piece: 3 to 8 over two pieces of five characters gives 3 to 5
      // in the first and 0 to 3 in the second.
      int s = std::max(a - i, 0), e = std::min(b - i, n);
      if (s < e) {
        RECT rc = p->GetRangeRect(NULL, s, e), out;
        // Cutting the range by the frame keeps overflowing text, which Draw clips away, from
        // counting as selected.
        if (::IntersectRect(&out, &rc, &rcFrame) && PtIn(out, pt)) return 11;
      }
      i += n;
    }
    return 10;
  }
  RECT rcBorder = rcFrame;
  ::InflateRect(&rcBorder, 2 * sz.cx, 2 * sz.cy);
  return PtIn(rcBorder, pt) ? 9 : 0;
}

BOOL CTextObj::TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) {
  // Numbers from 9 up are the border and text areas of HitTest, which have no outline to drag.
  if (nHandle < 9) return CWxObj::TrackHandle(pDC, nHandle, x, y, nMode, pRect);
  return FALSE;
}

// ---- Points and characters ----

int CTextObj::CharIndexFromPoint(CDC* pDC, int x, int y) {
  if (m_Pieces.IsEmpty() || m_bPlaceholder) return 0;
  const int d = GetWritingAngle();
  // In local coordinates x runs along the lines and y across them, so the search below is the same
  // for the four writing angles.
  RECT rcL = TextRectToLocal(m_rcText, d);
  // A point beyond the last line's edge puts the caret after the text.
  if (TextToLocal(POINT{x, y}, d).y >= rcL.bottom) return m_nCount;
  // Clamping moves a stray point to the nearest line. It has to follow the test above, because a
  // clamped point can no longer lie past the text. The 1 taken off keeps it inside the half-open
  // edges.
  x = std::max((int)m_rcText.left, std::min(x, (int)m_rcText.right - 1));
  y = std::max((int)m_rcText.top, std::min(y, (int)m_rcText.bottom - 1));
  POINT ptL = TextToLocal(POINT{x, y}, d);
  const int D = ptL.y - rcL.top;
  int nAcross = 0;
  int nFound = -1, nFoundStart = 0;
  BOOL bFirstLine = TRUE;
  int nStart = 0;
  POSITION pos = m_Pieces.GetHeadPosition();
  while (pos) {
    // One line.
    std::vector<CWxString*> line;
    std::vector<int> starts;
    // A line is the run of pieces up to one with a line end; starts keeps the index of each
    // piece's first character.
    while (pos) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      line.push_back(p);
      starts.push_back(nStart);
      nStart += (int)p->GetSize();
      if (p->GetLineEnd() != 0) break;
    }
    int nAsc = 0, nDesc = 0;
    // The line height is the greatest ascent plus the greatest descent, not the tallest piece.
    // Ascents 30 and 20 with heights of 40 give 30 + 20 = 50.
    for (CWxString* p : line)
      nAsc = std::max(nAsc, (int)p->m_nAscent), nDesc = std::max(nDesc, (int)(p->m_nHeight - p->m_nAscent));
    // The gap before a line is a percentage of that line's own height, so 50 at pitch 20 adds 10.
    // It must agree with the spacing used to place the lines, or points are matched to the wrong
    // line.
    if (!bFirstLine) nAcross += (nAsc + nDesc) * m_nLinePitch / 100;
    bFirstLine = FALSE;
    nAcross += nAsc + nDesc;
    for (size_t k = 0; k < line.size(); ++k) {
      CWxString* p = line[k];
      POINT o = TextToLocal(POINT{p->m_nOriginX, p->m_nOriginY}, d);
      // The first piece is stretched to the text's start edge and the last to its end edge, so a
      // point in the blank beside an aligned line still finds a piece.
      int s = k == 0 ? rcL.left : o.x;
      int e = k + 1 == line.size() ? rcL.right : o.x + p->m_nAdvance;
      if (ptL.x >= s && ptL.x < e) nFound = (int)k, nFoundStart = starts[k];
    }
    // The first line whose far edge reaches the point is taken, so the gap above a line belongs to
    // that line.
    if (nAcross >= D) {
      if (nFound < 0) return 0;
      CWxString* p = line[nFound];
      // The piece expects its angle in tenths of a degree and answers an offset within itself, to
      // which the piece's start is added.
      return std::min(nFoundStart + p->HitTest(pDC, d * 10, x, y), (int)m_nCount);
    }
    nFound = -1;
  }
  return m_nCount;
}

void CTextObj::GetCaretRect(CDC* pDC, SIZE& size, POINT& pos, int nIndex) {
  // A negative index stands for the current caret.
  if (nIndex < 0) nIndex = m_nCaret;
  const int d = GetWritingAngle();
  // After a closing carriage return the caret stands on a line that has no piece yet, so, as for
  // an empty text, its place is worked out below.
  BOOL bAfterFinalEnd = nIndex == m_nCount && m_nCount > 0 && GetChar(m_nCount - 1) == 13;
  if (m_nCount > 0 && !bAfterFinalEnd) {
    int nOffset = 0;
    int n = nIndex >= m_nCount ? GetPieceCount() - 1 : FindPiece(nIndex, &nOffset);
    CWxString* p = GetPiece(n);
    if (nIndex >= m_nCount) nOffset = (int)p->GetSize();
    p->GetCaretPos(pDC, nOffset, size, pos);
    // The caret of an aligned placeholder goes to the middle or end of the piece: origin 100 and
    // advance 200 give 200 when centred and 300 at the end.
    if (m_bPlaceholder && m_nHAlign != 0) {
      if (m_bVertical)
        pos.y = m_nHAlign == 1 ? p->m_nOriginY + p->m_nAdvance / 2 : p->m_nOriginY + p->m_nAdvance;
      else
        pos.x = m_nHAlign == 1 ? p->m_nOriginX + p->m_nAdvance / 2 : p->m_nOriginX + p->m_nAdvance;
    }
    return;
  }
  int e;
  if (IsShrinkMode()) {
    RECT rcL = TextRectToLocal(GetNormalizedRect(), d);
    // Before the first character the base size is used, limited to the frame. Otherwise pitch 20,
    // fit scale 10000 and base 100 give 120 x 10000 x 100 / 1000000 = 120. The 64-bit product
    // matters: 200 x 10000 x 1100 already exceeds 32 bits.
    e = nIndex == 0 ? std::min((int)m_nBaseSize, (int)(rcL.bottom - rcL.top))
                    : (int)((LONGLONG)(m_nLinePitch + 100) * m_nFitScale * m_nBaseSize / 1000000);
  } else {
    e = GetCurrentSize();
    if (m_nCount > 0) e += e * m_nLinePitch / 100;
  }
  RECT rcL = TextRectToLocal(m_rcText, d);
  // Asking for the caret can change the object. A text rectangle that is a single point is opened
  // to one caret height around it, so 500 with height 110 becomes 445 to 555, and a frame
  // following its text is set from it.
  if (rcL.left == rcL.right && rcL.top == rcL.bottom) {
    rcL.top -= e / 2;
    rcL.bottom = rcL.top + e;
    m_rcText = TextRectFromLocal(rcL, d);
    if (m_nFrameKind == 3 || m_bFrameFollowsText) {
      m_rect = m_rcText;
      ::InflateRect(&m_rect, GetPenMargin(), GetPenMargin());
    }
  }
  int nAlong = m_nHAlign == 1 ? (rcL.left + rcL.right) / 2 : m_nHAlign == 2 ? rcL.right : rcL.left;
  // After a closing carriage return the caret takes the last stretch of the text rectangle; in an
  // empty text it starts at the first edge.
  int nAcross = m_nCount > 0 ? rcL.bottom - e : rcL.top;
  RECT rcCaret = TextRectFromLocal(RECT{nAlong, nAcross, nAlong + 1, nAcross + e}, d);
  pos.x = rcCaret.left;
  pos.y = rcCaret.top;
  size.cx = rcCaret.right - rcCaret.left;
  size.cy = rcCaret.bottom - rcCaret.top;
}

// The rectangle covers the range only up to the end of the first line it touches, and the answer
// is the number of characters covered. For 0 to 10 with a line end after 6 it answers 6, so a
// caller can go on from there.
int CTextObj::GetRangeRect(CDC* pDC, RECT& rcOut, int nFirst, int nLast) {
  ::SetRectEmpty(&rcOut);
  if (nFirst > nLast) std::swap(nFirst, nLast);
  int i = 0, nCovered = 0;
  BOOL bStarted = FALSE;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    int n = (int)p->GetSize();
    int s = std::max(nFirst - i, 0), e = std::min(nLast - i, n);
    if (s < e || (bStarted && s < n)) {
      RECT rc = p->GetRangeRect(pDC, s, e);
      if (!bStarted)
        rcOut = rc;
      else
        ::UnionRect(&rcOut, &rcOut, &rc);
      bStarted = TRUE;
      nCovered += e - s;
    }
    i += n;
    if (bStarted && (p->GetLineEnd() != 0 || i >= nLast)) break;
  }
  return nCovered;
}

void CTextObj::InvertRange(CDC* pDC, int a, int b) {
  // The ends may come in either order and are cut to the text; an empty range draws nothing.
  int s = std::max(std::min(a, b), 0), e = std::min(std::max(a, b), (int)m_nCount);
  if (s >= e || pDC == NULL) return;
  CTextDCSave save(pDC->m_hDC);
  RECT rc = GetNormalizedRect();
  ::IntersectClipRect(pDC->m_hDC, rc.left, rc.top, rc.right, rc.bottom);
  int i = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    int n = (int)p->GetSize();
    int ps = std::max(s - i, 0), pe = std::min(e - i, n);
    if (ps < pe) p->InvertRange(pDC, ps, pe);
    i += n;
  }
}

void CTextObj::ClearSelectionMark(CDC* pDC) {
  // Inverting the marked range again removes the highlight, so it must come before the selection
  // fields change. With no device context the selection still collapses to the caret.
  InvertRange(pDC, m_nSelStart, m_nSelEnd);
  m_nSelStart = m_nSelEnd = m_nCaret;
}

// ---- Moving and turning ----

BOOL CTextObj::Offset(int dx, int dy) {
  // Frame, text rectangle, pieces and attached objects shift by the same amount, so the layout
  // stays good without a new pass. A zero move answers FALSE.
  if (dx == 0 && dy == 0) return FALSE;
  ::OffsetRect(&m_rect, dx, dy);
  ::OffsetRect(&m_rcText, dx, dy);
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) ((CWxString*)m_Pieces.GetNext(pos))->OffsetOrigin(dx, dy);
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;) ((CWxObj*)m_Attached.GetNext(pos))->Offset(dx, dy);
  return TRUE;
}

namespace {

// This is the corner where the object's first line starts once turned. It moves clockwise with the
// angle, and -90 is treated as 270.
POINT TextAnchorCorner(const RECT& rc, int nAngle) {
  switch ((nAngle % 360 + 360) % 360) {
    case 90:
      return POINT{rc.right, rc.top};
    case 180:
      return POINT{rc.right, rc.bottom};
    case 270:
      return POINT{rc.left, rc.bottom};
    default:
      return POINT{rc.left, rc.top};
  }
}

}  // namespace

// The old corner is read from the present frame, so this must run before m_rect takes the new one.
// At angle 0, a left edge going from 100 to 150 moves the objects by 50.
void CTextObj::MoveAttachedObjects(const RECT& rcNew) {
  POINT a = TextAnchorCorner(GetNormalizedRect(), m_nAngle), b = TextAnchorCorner(rcNew, m_nAngle);
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;)
    ((CWxObj*)m_Attached.GetNext(pos))->Offset(b.x - a.x, b.y - a.y);
}

BOOL CTextObj::Rotate(int nAngle) {
  const int nOld = m_nAngle;
  const RECT rcOld = GetNormalizedRect();
  const POINT ptOld = TextAnchorCorner(rcOld, nOld);
  // Distances of the attached objects from the anchoring corner, along and
  // across the old angle.
  std::vector<POINT> dist;
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;) {
    RECT rc = ((CWxObj*)m_Attached.GetNext(pos))->GetNormalizedRect();
    POINT c = TextAnchorCorner(rc, nOld);
    // The distances are kept in the old angle's local coordinates and must be taken before the
    // turn, while the frame and objects are still in their old places.
    dist.push_back(TextToLocal(POINT{c.x - ptOld.x, c.y - ptOld.y}, (nOld % 360 + 360) % 360));
  }
  // Adding 360 turns -90 into 270. A vertical inline box gets 270 instead, which takes off the 90
  // degrees its vertical writing adds to the angle: 90 becomes 0.
  int nTurn = (nAngle + (m_bInlineBox && m_bVertical ? 270 : 360)) % 360;
  // Nothing has been changed up to here, so a refusal by the base class leaves the object as it
  // was.
  if (!CWxObj::Rotate(nTurn)) return FALSE;
  m_rect = GetNormalizedRect();
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    p->SetAngle(((m_nAngle % 360 + 360) % 360) * 10);
  }
  const int nNew = (m_nAngle % 360 + 360) % 360;
  const POINT ptNew = TextAnchorCorner(GetNormalizedRect(), nNew);
  size_t k = 0;
  // The list is walked in the order in which dist was filled, so k matches the object. After its
  // own turn each object is shifted back to its stored distance: 20 along and 10 across at angle 0
  // becomes 20 down and 10 left of the top right corner at 90.
  for (POSITION pos = m_Attached.GetHeadPosition(); pos; ++k) {
    CWxObj* pObj = (CWxObj*)m_Attached.GetNext(pos);
    pObj->Rotate(nTurn);
    RECT rc = pObj->GetNormalizedRect();
    POINT c = TextAnchorCorner(rc, nNew);
    POINT want = TextFromLocal(dist[k], nNew);
    pObj->Offset(ptNew.x + want.x - c.x, ptNew.y + want.y - c.y);
  }
  Invalidate(NULL);
  // The pieces have a new angle and must be measured in full, while the turned frame keeps its
  // size.
  Layout(FALSE, 0, TRUE);
  Invalidate(NULL);
  return TRUE;
}
