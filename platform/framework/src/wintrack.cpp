// The rectangle tracker.
#include "platform/framework/include/afxext.h"
#include "platform/framework/src/winminmax.h"

// Draws a selection rectangle with up to eight resize handles, finds what lies under the mouse and
// runs the drag that moves or resizes it. Painting and hit testing use the same handle mask and
// handle rectangles, so the two agree. A drag starts from a hit and runs a private message loop
// that edits m_rect in place and redraws an inverted outline as the mouse moves. The outline is
// removed by inverting it again, so the last drawn rectangle and its thickness are kept between
// calls.
CRectTracker::CRectTracker()
    : m_rect(0, 0, 0, 0),
      m_sizeMin(0, 0),
      m_nStyle(0),
      m_nHandleSize(7),
      m_rectLast(0, 0, 0, 0),
      m_sizeLast(0, 0),
      m_bErase(FALSE),
      m_bFinalErase(FALSE),
      m_bAllowInvert(FALSE) {
  m_sizeMin = CSize(m_nHandleSize * 2, m_nHandleSize * 2);
}

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : CRectTracker() {
  m_rect = *lpSrcRect;
  m_nStyle = (int)nStyle;
}

CRectTracker::~CRectTracker() {}

int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  if (lpRect == NULL) lpRect = &m_rect;
  int size = m_nHandleSize;
  if (!(m_nStyle & resizeOutside)) {
    // Handles inside the rectangle never take more than half of it.
    int sizeMax = imin(abs(lpRect->right - lpRect->left), abs(lpRect->bottom - lpRect->top));
    // In a 10 by 30 rectangle sizeMax is 10; as 7 * 2 exceeds it, the handles shrink to 5 and
    // opposite ones still do not overlap.
    if (size * 2 > sizeMax) size = sizeMax / 2;
  }
  return size;
}

UINT CRectTracker::GetHandleMask() const {
  UINT mask = 0x0F;  // corners
  int size = m_nHandleSize * 3;
  // Bits 4 and 6 are the top and bottom handles, bits 5 and 7 the right and left ones. They appear
  // only where a side has room between its corners: with 7-pixel handles a width of 26 passes (26
  // - 21 = 5), a width of 25 does not.
  if (abs(m_rect.Width()) - size > 4) mask |= 0x50;
  if (abs(m_rect.Height()) - size > 4) mask |= 0xA0;
  return mask;
}

// Gives the whole area the tracker covers, handles and line included. With resizeOutside, a solid
// line and 7-pixel handles each side grows by 6 + 1 = 7. It works on a normalized copy, so an
// inverted m_rect keeps its direction.
void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect rect = m_rect;
  rect.NormalizeRect();
  int nInflateBy = 0;
  if ((m_nStyle & (resizeOutside | hatchedBorder)) != 0) nInflateBy += GetHandleSize() - 1;
  if ((m_nStyle & (solidLine | dottedLine)) != 0) ++nInflateBy;
  rect.InflateRect(nInflateBy, nInflateBy);
  *lpTrueRect = rect;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect rectT = m_rect;
  rectT.NormalizeRect();
  if ((m_nStyle & (solidLine | dottedLine)) != 0) rectT.InflateRect(+1, +1);
  int size = GetHandleSize();
  if (m_nStyle & resizeOutside) rectT.InflateRect(size - 1, size - 1);
  int nWidth = rectT.Width(), nHeight = rectT.Height();
  CRect rect;
  // Handle positions: corners, then the middles of the sides.
  static const int xs[8] = {0, 2, 2, 0, 1, 2, 1, 0};
  // In both tables 0 is the near edge, 1 the middle and 2 the far edge. For a 100 by 50 rectangle
  // at the origin with 7-pixel inside handles and no line, handle 5 gets x = 100 - 7 = 93 and y =
  // (50 - 7) / 2 = 21.
  static const int ys[8] = {0, 0, 2, 2, 0, 1, 2, 1};
  int x = rectT.left + (xs[nHandle] == 0 ? 0 : xs[nHandle] == 1 ? (nWidth - size) / 2 : nWidth - size);
  int y = rectT.top + (ys[nHandle] == 0 ? 0 : ys[nHandle] == 1 ? (nHeight - size) / 2 : nHeight - size);
  rect.SetRect(x, y, x + size, y + size);
  *pHandleRect = rect;
}

void CRectTracker::Draw(CDC* pDC) const {
  // The geometry is in device pixels, so mapping mode and origins are reset here; RestoreDC at the
  // end brings back these and the other DC settings changed on the way.
  int nSave = pDC->SaveDC();
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  CRect rect = m_rect;
  rect.NormalizeRect();
  if (m_nStyle & (dottedLine | solidLine)) {
    CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_COPYPEN);
    // The line runs one pixel outside the rectangle; GetTrueRect and GetHandleRect allow for it
    // with the same inflation.
    rect.InflateRect(1, 1);
    pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    rect.DeflateRect(1, 1);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
  // An open or active item: diagonal hatching in black over its inside,
  // leaving the presentation visible between the lines.
  if (m_nStyle & hatchInside) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    CBrush* pOldBrush = pDC->SelectObject(&hatch);
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->SetBkMode(TRANSPARENT);
    // With a null pen, Rectangle comes out one pixel smaller at the right and bottom, hence the +
    // 1.
    pDC->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (mask & (1u << i)) {
        CRect rc;
        GetHandleRect(i, &rc);
        pDC->FillSolidRect(rc, RGB(0, 0, 0));
      }
    }
  }
  pDC->RestoreDC(nSave);
}

int CRectTracker::HitTestHandles(CPoint point) const {
  CRect rect;
  UINT mask = GetHandleMask();
  GetTrueRect(&rect);
  if (!rect.PtInRect(point)) return hitNothing;
  // Handles are tried before the inside, in index order, so a corner wins over a side handle.
  for (int i = 0; i < 8; ++i) {
    if (mask & (1u << i)) {
      GetHandleRect(i, &rect);
      if (rect.PtInRect(point)) return i;
    }
  }
  rect = m_rect;
  rect.NormalizeRect();
  if ((m_nStyle & (solidLine | dottedLine)) != 0) rect.InflateRect(+1, +1);
  if (!rect.PtInRect(point)) return hitNothing;
  return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect rectTrue;
  GetTrueRect(&rectTrue);
  if (!rectTrue.PtInRect(point)) return hitNothing;
  if ((m_nStyle & (resizeInside | resizeOutside)) != 0) return HitTestHandles(point);
  return hitMiddle;
}

// With an inverted rectangle the handle under the mouse is the mirrored one.
int CRectTracker::NormalizeHit(int nHandle) const {
  // The middle is not in the tables and must return before the lookup. With both extents negative,
  // handle 0 (top left) becomes 1 through flipX and then 2 (bottom right) through flipY.
  if (nHandle == hitMiddle || nHandle == hitNothing) return nHandle;
  static const int flipX[8] = {1, 0, 3, 2, 4, 7, 6, 5};
  static const int flipY[8] = {3, 2, 1, 0, 6, 5, 4, 7};
  if (m_rect.Width() < 0) nHandle = flipX[nHandle];
  if (m_rect.Height() < 0) nHandle = flipY[nHandle];
  return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != HTCLIENT) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  pWnd->ScreenToClient(&point);
  int nHandle = NormalizeHit(HitTestHandles(point));
  if (nHandle < 0) return FALSE;
  static const LPCTSTR cursors[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                     IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
  ::SetCursor(::LoadCursor(NULL, cursors[nHandle]));
  return TRUE;
}

// Finds which edges of m_rect a handle drags. The pointers refer to m_rect itself, so writing
// through them resizes the tracker. An axis the handle does not move gets NULL and its px or py
// value is left untouched, so callers must initialize those. The middle uses the top left corner
// as its reference point.
void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  if (nHandle == hitMiddle) nHandle = hitTopLeft;
  *ppx = NULL;
  *ppy = NULL;
  LONG* pLeft = &m_rect.left;
  LONG* pTop = &m_rect.top;
  LONG* pRight = &m_rect.right;
  LONG* pBottom = &m_rect.bottom;
  switch (nHandle) {
    case hitTopLeft:
      *ppx = (int*)pLeft;
      *ppy = (int*)pTop;
      break;
    case hitTopRight:
      *ppx = (int*)pRight;
      *ppy = (int*)pTop;
      break;
    case hitBottomRight:
      *ppx = (int*)pRight;
      *ppy = (int*)pBottom;
      break;
    case hitBottomLeft:
      *ppx = (int*)pLeft;
      *ppy = (int*)pBottom;
      break;
    case hitTop:
      *ppy = (int*)pTop;
      break;
    case hitRight:
      *ppx = (int*)pRight;
      break;
    case hitBottom:
      *ppy = (int*)pBottom;
      break;
    case hitLeft:
      *ppx = (int*)pLeft;
      break;
  }
  if (px != NULL && *ppx != NULL) *px = **ppx;
  if (py != NULL && *ppy != NULL) *py = **ppy;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT) {
  if (nHandle == hitMiddle) return;
  // Keep the minimum size on the side being dragged.
  int* px;
  int* py;
  GetModifyPointers(nHandle, &px, &py, NULL, NULL);
  int nNewWidth = m_rect.Width(), nAbsWidth = m_bAllowInvert ? abs(nNewWidth) : nNewWidth;
  if (px != NULL && nAbsWidth < m_sizeMin.cx) {
    // Reduces the width to its direction. With a minimum of 14 and inversion allowed, -5 gives -5
    // / 5 = -1 and the rectangle stays inverted at -14; without inversion -5 / -5 = 1 pushes it
    // back to +14. A zero width counts as positive.
    nNewWidth = nAbsWidth != 0 ? nNewWidth / nAbsWidth : 1;
    *px = (px == (int*)&m_rect.left) ? m_rect.right - nNewWidth * m_sizeMin.cx : m_rect.left + nNewWidth * m_sizeMin.cx;
  }
  int nNewHeight = m_rect.Height(), nAbsHeight = m_bAllowInvert ? abs(nNewHeight) : nNewHeight;
  if (py != NULL && nAbsHeight < m_sizeMin.cy) {
    nNewHeight = nAbsHeight != 0 ? nNewHeight / nAbsHeight : 1;
    *py =
        (py == (int*)&m_rect.top) ? m_rect.bottom - nNewHeight * m_sizeMin.cy : m_rect.top + nNewHeight * m_sizeMin.cy;
  }
}

void CRectTracker::OnChangedRect(const CRect&) {}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect rect = *lpRect;
  rect.NormalizeRect();
  if (pWndClipTo != NULL) {
    // pDC belongs to pWndClipTo when there is one, so the rectangle is converted to that window's
    // client coordinates.
    pWnd->ClientToScreen(&rect);
    pWndClipTo->ScreenToClient(&rect);
  }
  CSize size(0, 0);
  if (!m_bFinalErase) {
    if (m_nStyle & hatchInside)
      size = CSize(rect.Width(), rect.Height());
    else
      size = CSize(1, 1);
  }
  CBrush brush(RGB(128, 128, 128));
  CBrush* pOld = pDC->SelectObject(&brush);
  // PATINVERT undoes itself: inverting the old strips once more brings back the pixels below them.
  if (m_bErase || m_bFinalErase) {
    CRect r = m_rectLast;
    pDC->PatBlt(r.left, r.top, r.Width(), m_sizeLast.cy, PATINVERT);
    pDC->PatBlt(r.left, r.bottom - m_sizeLast.cy, r.Width(), m_sizeLast.cy, PATINVERT);
    pDC->PatBlt(r.left, r.top + m_sizeLast.cy, m_sizeLast.cx, r.Height() - 2 * m_sizeLast.cy, PATINVERT);
    pDC->PatBlt(r.right - m_sizeLast.cx, r.top + m_sizeLast.cy, m_sizeLast.cx, r.Height() - 2 * m_sizeLast.cy,
                PATINVERT);
  }
  if (!m_bFinalErase) {
    pDC->PatBlt(rect.left, rect.top, rect.Width(), size.cy, PATINVERT);
    pDC->PatBlt(rect.left, rect.bottom - size.cy, rect.Width(), size.cy, PATINVERT);
    // The side strips skip the rows inverted above, since a second inversion would undo the
    // corners. A 100 by 50 outline one pixel thick is two 100 by 1 strips and two 1 by 48 strips.
    pDC->PatBlt(rect.left, rect.top + size.cy, size.cx, rect.Height() - 2 * size.cy, PATINVERT);
    pDC->PatBlt(rect.right - size.cx, rect.top + size.cy, size.cx, rect.Height() - 2 * size.cy, PATINVERT);
  }
  pDC->SelectObject(pOld);
  m_rectLast = rect;
  m_sizeLast = size;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  int nHandle = HitTestHandles(point);
  if (nHandle < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  return TrackHandle(hitBottomRight, pWnd, point, NULL);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  if (::GetCapture() != NULL) return FALSE;
  pWnd->SetCapture();
  // Pending paints are done before the outline appears; painting over it later would make the next
  // inversion leave a stray mark.
  pWnd->UpdateWindow();
  if (pWndClipTo != NULL) pWndClipTo->UpdateWindow();
  CRect rectSave = m_rect;
  int *px, *py;
  int xDiff = 0, yDiff = 0;
  GetModifyPointers(nHandle, &px, &py, &xDiff, &yDiff);
  // Keeps the distance between mouse and edge, so the edge does not jump to the pointer. Grabbing
  // at x = 103 an edge that is at 100 gives 3, and a move to 120 puts the edge at 117.
  xDiff = point.x - xDiff;
  yDiff = point.y - yDiff;
  CDC* pDrawDC = pWndClipTo != NULL ? pWndClipTo->GetDC() : pWnd->GetDC();
  CRect rectOld;
  BOOL bMoved = FALSE;
  BOOL bResult = FALSE;
  m_bErase = FALSE;
  m_bFinalErase = FALSE;
  for (;;) {
    MSG msg;
    if (!::GetMessage(&msg, NULL, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (::GetCapture() != pWnd->m_hWnd) break;
    switch (msg.message) {
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE: {
        rectOld = m_rect;
        // With the mouse captured, coordinates left of or above the window are negative, so the
        // 16-bit halves are sign extended.
        CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        if (nHandle == hitMiddle) {
          m_rect.left = pt.x - xDiff;
          m_rect.top = pt.y - yDiff;
          m_rect.right = m_rect.left + rectOld.Width();
          m_rect.bottom = m_rect.top + rectOld.Height();
        }
        if (px != NULL) *px = pt.x - xDiff;
        if (py != NULL) *py = pt.y - yDiff;
        if (msg.message == WM_LBUTTONUP) {
          m_bFinalErase = TRUE;
          if (bMoved) DrawTrackerRect(&rectOld, pWndClipTo, pDrawDC, pWnd);
          bResult = TRUE;
          goto ExitLoop;
        }
        AdjustRect(nHandle, &m_rect);
        // The first move draws even if the rectangle is unchanged, as no outline is on the screen
        // yet. After that, only a change redraws it and calls OnChangedRect.
        if (!rectOld.EqualRect(m_rect) || !bMoved) {
          if (bMoved) m_bErase = TRUE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
          OnChangedRect(rectOld);
          bMoved = TRUE;
        }
        break;
      }
      case WM_KEYDOWN:
        // Escape and the right button cancel: the outline is removed, the saved rectangle returns
        // and the result stays FALSE. Other keys are dropped during a drag.
        if (msg.wParam != VK_ESCAPE) break;
        // fall through
      case WM_RBUTTONDOWN:
        if (bMoved) {
          m_bErase = m_bFinalErase = TRUE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
        }
        m_rect = rectSave;
        goto ExitLoop;
      default:
        ::DispatchMessage(&msg);
        break;
    }
  }
ExitLoop:
  if (pWndClipTo != NULL)
    pWndClipTo->ReleaseDC(pDrawDC);
  else
    pWnd->ReleaseDC(pDrawDC);
  ::ReleaseCapture();
  if (!m_bAllowInvert) m_rect.NormalizeRect();
  // A click without movement is no change.
  if (bResult && !bMoved) bResult = FALSE;
  return bResult;
}
