// Drawing side of CWxObj: selection handles, hit testing, handle dragging,
// the base drawing, and the small drawing functions the object kinds share.
#include "editor/objects/base/WxObj.h"

#include <algorithm>

#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// Four screen pixels of the view in layout units, as the view's drawing
// mapping gives them.
SIZE GetViewHandleHalfSize(CView* pView) {
  SIZE sz = {0, 0};
  // Without a view window the half-size stays zero, so the handle rectangles built from it are
  // empty and PtInRect never reports a hit.
  if (pView == NULL || pView->m_hWnd == NULL) return sz;
  CClientDC dc(pView);
  // OnPrepareDC gives the DC the view's zoom and scroll position. Without it the DC would still be
  // in pixel mapping and the result would not follow the zoom.
  pView->OnPrepareDC(&dc, NULL);
  // Two points are mapped and subtracted so that the scroll origin cancels out. The absolute
  // values below cover a mapping whose y axis points upward.
  POINT pts[2] = {{0, 0}, {4, 4}};
  dc.DPtoLP(pts, 2);
  sz.cx = abs(pts[1].x - pts[0].x);
  sz.cy = abs(pts[1].y - pts[0].y);
  return sz;
}

// The view's client rectangle of a layout rectangle, normalised.
RECT LayoutToClient(CView* pView, const RECT& rc) {
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  dc.LPtoDP(pts, 2);
  RECT r = {std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
            std::max(pts[0].y, pts[1].y)};
  return r;
}

RECT Normalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Switches a DC to pixel mapping with zero origins until destroyed.
class CDeviceMapping {
 public:
  // SaveDC keeps the whole DC state, so the destructor also undoes clipping, brush origin and
  // other settings changed while the object lives. Coordinates in layout units must be converted
  // before one is constructed; afterwards one unit is one pixel.
  explicit CDeviceMapping(CDC* pDC) : m_pDC(pDC), m_nSaved(pDC->SaveDC()) {
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
  }
  ~CDeviceMapping() { m_pDC->RestoreDC(m_nSaved); }

 private:
  CDC* m_pDC;
  int m_nSaved;
};

RECT LPtoDPRect(CDC* pDC, const RECT& rc) {
  POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  pDC->LPtoDP(pts, 2);
  // The mapping may flip an axis, so an ordered layout rectangle can come out reversed; callers
  // rely on ordered pixel edges.
  RECT r = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  return Normalized(r);
}

// The caller owns the returned bitmap and must delete it. The zero sizes keep the resource's own
// dimensions, and a missing resource gives NULL.
HBITMAP LoadResBitmap(UINT nID) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_BITMAP);
  return (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles

void CWxObj::GetHandlePoint(POINT& pt, int nHandle, int /*nMode*/) {
  // Integer halves: edges 0 and 5 give a centre of 2. Such rounding is why TrackHandle compares
  // the rectangle after moving a handle back.
  int cx = (m_rect.left + m_rect.right) / 2, cy = (m_rect.top + m_rect.bottom) / 2;
  // Handles run row by row: 1 to 3 along the top, 4 and 5 at the left and right middle, 6 to 8
  // along the bottom. The centre comes last as 9, and other numbers answer the top left corner.
  switch (nHandle) {
    case 1:
      pt.x = m_rect.left;
      pt.y = m_rect.top;
      break;
    case 2:
      pt.x = cx;
      pt.y = m_rect.top;
      break;
    case 3:
      pt.x = m_rect.right;
      pt.y = m_rect.top;
      break;
    case 4:
      pt.x = m_rect.left;
      pt.y = cy;
      break;
    case 5:
      pt.x = m_rect.right;
      pt.y = cy;
      break;
    case 6:
      pt.x = m_rect.left;
      pt.y = m_rect.bottom;
      break;
    case 7:
      pt.x = cx;
      pt.y = m_rect.bottom;
      break;
    case 8:
      pt.x = m_rect.right;
      pt.y = m_rect.bottom;
      break;
    case 9:
      pt.x = cx;
      pt.y = cy;
      break;
    default:
      pt.x = m_rect.left;
      pt.y = m_rect.top;
      break;
  }
}

// Built around the virtual GetHandlePoint, so a kind that places its handles elsewhere gets
// matching hit rectangles. The half-sizes are not negative, which keeps the edges in the order
// PtInRect needs.
void CWxObj::GetHandleRect(RECT& rc, int nHandle, CView* pView, int nMode) {
  POINT pt;
  GetHandlePoint(pt, nHandle, nMode);
  SIZE sz = GetViewHandleHalfSize(pView);
  rc.left = pt.x - sz.cx;
  rc.top = pt.y - sz.cy;
  rc.right = pt.x + sz.cx;
  rc.bottom = pt.y + sz.cy;
}

HCURSOR CWxObj::GetHandleCursor(int nHandle) {
  LPCTSTR id = NULL;
  switch (nHandle) {
    case 1:
    case 8:
      id = IDC_SIZENWSE;
      break;
    case 2:
    case 7:
      id = IDC_SIZENS;
      break;
    case 3:
    case 6:
      id = IDC_SIZENESW;
      break;
    case 4:
    case 5:
      id = IDC_SIZEWE;
      break;
    default:
      break;
  }
  // Opposite handles share a system cursor. Other numbers, such as the centre handle 9, fall
  // through to the move cursor from the resources. Cursors from LoadCursor are shared and must not
  // be destroyed by the caller.
  if (id != NULL) return ::LoadCursor(NULL, id);
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(IDC_WX_MOVEOBJ), RT_GROUP_CURSOR);
  return ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_WX_MOVEOBJ));
}

int CWxObj::HitTest(POINT pt, CView* pView, int nMode) {
  if (nMode == 1 || nMode == 2) {
    // Counting down lets the highest number win where handle rectangles overlap, as on a very
    // small object.
    for (int h = GetHandleCount(nMode); h >= 1; --h) {
      RECT rc;
      GetHandleRect(rc, h, pView, nMode);
      if (::PtInRect(&rc, pt)) return h;
    }
    return 0;
  }
  // m_rect may have swapped edges, and PtInRect fails on those. It also excludes the right and
  // bottom edges, so an object of zero width or height is never hit here.
  RECT rc = GetNormalizedRect();
  return ::PtInRect(&rc, pt) ? 1 : 0;
}

// Touches only the edges that belong to the handle and does not reorder them, so dragging past the
// opposite side leaves a reversed rectangle. Unknown numbers act like handle 1.
void CWxObj::MoveRectHandle(int nHandle, int x, int y, RECT& rc) {
  switch (nHandle) {
    case 1:
      rc.left = x;
      rc.top = y;
      break;
    case 2:
      rc.top = y;
      break;
    case 3:
      rc.right = x;
      rc.top = y;
      break;
    case 4:
      rc.left = x;
      break;
    case 5:
      rc.right = x;
      break;
    case 6:
      rc.left = x;
      rc.bottom = y;
      break;
    case 7:
      rc.bottom = y;
      break;
    case 8:
      rc.right = x;
      rc.bottom = y;
      break;
    default:
      rc.left = x;
      rc.top = y;
      break;
  }
}

BOOL CWxObj::MoveHandleTo(int nHandle, int x, int y, int /*nMode*/) {
  // The change is made on a copy and handed to the virtual SetRect, so a kind that overrides
  // SetRect controls how its handles move; its answer is returned.
  RECT rc = m_rect;
  MoveRectHandle(nHandle, x, y, rc);
  return SetRect(rc);
}

// Keeps the proportions of rcStart while a corner is dragged in mode 1; other handles and modes
// return the point unchanged. The corner opposite the handle, taken from the current m_rect, stays
// fixed, and the point is only ever pushed away from it.
void CWxObj::CalcHandleDrag(POINT& ptOut, int nHandle, POINT pt, int nHandleMode, const RECT& rcStart) {
  ptOut = pt;
  if (nHandleMode != 1 || !(nHandle == 1 || nHandle == 3 || nHandle == 6 || nHandle == 8)) return;
  LONGLONG ox = (nHandle == 1 || nHandle == 6) ? m_rect.right : m_rect.left;
  LONGLONG oy = (nHandle == 1 || nHandle == 3) ? m_rect.bottom : m_rect.top;
  // The products below can exceed 32 bits in layout units, hence the 64-bit arithmetic.
  LONGLONG W = (LONGLONG)rcStart.right - rcStart.left, H = (LONGLONG)rcStart.bottom - rcStart.top;
  LONGLONG x = pt.x, y = pt.y;
  // A start rectangle without width or height has no ratio and would divide by zero. The flat
  // direction is pinned to the fixed corner and the other one follows the pointer.
  if (W == 0) {
    ptOut.x = (LONG)ox;
    return;
  }
  if (H == 0) {
    ptOut.y = (LONG)oy;
    return;
  }
  // m is the width that the pointer's height calls for. With a 200 x 100 start, handle 8 and the
  // fixed corner at (0, 0), the point (50, 100) gives m = 200, so x grows from 50 to 200.
  LONGLONG m = (y - oy) * W / H;
  if (m < 0) m = -m;
  LONGLONG nx = x;
  LONGLONG dx = x - ox;
  if ((dx < 0 ? -dx : dx) < m) nx = dx < 0 ? ox - m : ox + m;
  // r is the height that the pointer's own width calls for, from the unadjusted dx. In the same
  // example it is 25, below the 100 already reached, so y stays and the result is (200, 100). For
  // the point (300, 100) x stays and r = 150 lifts y to 150.
  LONGLONG r = dx * H / W;
  if (r < 0) r = -r;
  LONGLONG ny = y;
  LONGLONG dy = y - oy;
  if ((dy < 0 ? -dy : dy) < r) ny = dy < 0 ? oy - r : oy + r;
  ptOut.x = (LONG)nx;
  ptOut.y = (LONG)ny;
}

BOOL CWxObj::TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) {
  POINT ptOld;
  // The handle's position is taken before the move, because it is the target of the second
  // MoveHandleTo that takes the move back.
  GetHandlePoint(ptOld, nHandle, nMode);
  RECT rcOld = m_rect;
  // The object is really moved for one step, so the outline and the rectangle handed out include
  // whatever SetRect makes of the request.
  MoveHandleTo(nHandle, x, y, nMode);
  if (pDC != NULL) DrawDragOutline(pDC, m_rect);
  if (pRect != NULL) *pRect = m_rect;
  BOOL bResult = MoveHandleTo(nHandle, ptOld.x, ptOld.y, nMode);
  // The centre handles of an odd-sized rectangle do not land exactly on the
  // edge they came from; the object must come out of a drag step unchanged.
  if (!::EqualRect(&rcOld, &m_rect)) m_rect = rcOld;
  return bResult;
}

// Unlike TrackHandle, this works on a local rectangle and leaves m_rect untouched. Without a DC it
// still fills pRect but answers FALSE.
BOOL CWxObj::TrackHandleBase(CDC* pDC, int nHandle, int x, int y, int /*nMode*/, RECT* pRect) {
  RECT rc = m_rect;
  MoveRectHandle(nHandle, x, y, rc);
  BOOL bResult = pDC != NULL ? DrawDragOutline(pDC, rc) : FALSE;
  if (pRect != NULL) *pRect = rc;
  return bResult;
}

BOOL CWxObj::ResizeTo(const RECT& rect, int nMode, int nAnchor) {
  RECT rc = rect;
  // Mode 1 fits by way of the object's current proportions. With an anchor only the size of the
  // fitted rectangle counts, and it is placed at that anchor of the requested one; other modes
  // take the request as it is.
  if (nMode == 1) {
    RECT rcFit;
    FitRectAspect(&rect, &m_rect, &rcFit, FALSE);
    if (nAnchor != 0)
      AlignRectByAnchor(rc, rect, rcFit, nAnchor);
    else
      rc = rcFit;
  }
  return SetRect(rc);
}

void CWxObj::AlignRectByAnchor(RECT& rcOut, const RECT& rcRef, const RECT& rcSize, int nAnchor) {
  // The reference and the size are read into locals before rcOut is written, so rcOut may be the
  // same variable as either input. The result has ordered edges even when the inputs do not.
  RECT ref = Normalized(rcRef);
  LONG w = abs(rcSize.right - rcSize.left), h = abs(rcSize.bottom - rcSize.top);
  int nCol = AnchorColumn(nAnchor), nRow = AnchorRow(nAnchor);
  if (nCol < 0 || nRow < 0) nCol = nRow = 0;
  switch (nCol) {
    case 0:
      rcOut.left = ref.left;
      break;
    case 1:
      // For a reference from 0 to 100 and a width of 40, the centre column gives 50 - 20 = 30, so
      // 30 to 70; the right column gives 60 to 100.
      rcOut.left = (ref.left + ref.right) / 2 - w / 2;
      break;
    default:
      rcOut.left = ref.right - w;
      break;
  }
  switch (nRow) {
    case 0:
      rcOut.top = ref.top;
      break;
    case 1:
      rcOut.top = (ref.top + ref.bottom) / 2 - h / 2;
      break;
    default:
      rcOut.top = ref.bottom - h;
      break;
  }
  rcOut.right = rcOut.left + w;
  rcOut.bottom = rcOut.top + h;
}

void CWxObj::Invalidate(CView* pView) {
  if (pView != NULL) {
    if (pView->m_hWnd == NULL) return;
    RECT rc = LayoutToClient(pView, GetNormalizedRect());
    CFrameWnd* pFrame = pView->GetParentFrame();
    BOOL bActive = pFrame != NULL && pFrame->GetActiveView() == pView;
    // Point markers reach four pixels beyond the rectangle, so a view that may show them needs a
    // margin of five or a moved object would leave marker remains. Otherwise one pixel is enough.
    int n = (bActive || QueryInfo(23, 0, NULL) != 0) ? 5 : 1;
    ::InflateRect(&rc, n, n);
    pView->InvalidateRect(&rc, FALSE);
  } else if (m_pDocument != NULL) {
    ((CDocument*)m_pDocument)->UpdateAllViews(NULL, 1, this);
  }
}

// ---------------------------------------------------------------------------
// Drawing

void CWxObj::DrawPointMarker(CDC* pDC, POINT pt) {
  if (pDC == NULL) return;
  // The point must be converted while the layout mapping is still active. After the switch the
  // marker is eight pixels wide at any zoom, drawn with the pen and brush the caller has selected.
  pDC->LPtoDP(&pt, 1);
  CDeviceMapping map(pDC);
  pDC->Rectangle(pt.x - 4, pt.y - 4, pt.x + 4, pt.y + 4);
}

void CWxObj::DrawHandles(CDC* pDC, int nMode) {
  if (pDC == NULL || (nMode != 1 && nMode != 2)) return;
  int n = GetHandleCount(nMode);
  // In mode 1 handles beyond the eighth are drawn in yellow: with a count of nine, the ninth
  // alone. In mode 2 all handles are plain.
  int nPlain = nMode == 1 ? std::min(n, 8) : n;
  for (int h = 1; h <= nPlain; ++h) {
    POINT pt;
    GetHandlePoint(pt, h, nMode);
    DrawPointMarker(pDC, pt);
  }
  if (nPlain < n) {
    CBrush brush;
    brush.CreateSolidBrush(RGB(255, 255, 0));
    CBrush* pOld = pDC->SelectObject(&brush);
    for (int h = nPlain + 1; h <= n; ++h) {
      POINT pt;
      GetHandlePoint(pt, h, nMode);
      DrawPointMarker(pDC, pt);
    }
    // The brush has to leave the DC before its destructor runs, since a selected GDI object must
    // not be deleted.
    pDC->SelectObject(pOld);
  }
}

void CWxObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  if (nFlags & WXDRAW_FRAME) {
    CPen pen;
    // Width 0 gives a one-pixel pen under any mapping; a wider pen of this kind would lose its
    // dots and come out solid.
    pen.CreatePen(PS_DOT, 0, pDC->GetTextColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // With an opaque background the gaps between the dots would be filled with the background
    // colour.
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->Rectangle(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }
  if ((nFlags & WXDRAW_FIELDMARK) && !(nFlags & WXDRAW_NOFIELDMARK) && QueryInfo(15, 0, NULL)) {
    HBITMAP hbm = LoadResBitmap(IDB_WX_FIELDMARK);
    if (hbm != NULL) {
      // Anchor 3 is the top right corner.
      DrawBitmapAtAnchor(pDC, m_rect, 3, hbm);
      ::DeleteObject(hbm);
    }
  }
}

// Uses whatever pen, brush and raster operation the DC holds, so callers set these up first. The
// base kind draws a plain rectangle; other kinds can override it to show their own shape.
BOOL CWxObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  if (pDC == NULL) return FALSE;
  return pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

void CWxObj::DrawPlaceholder(CDC* pDC, UINT nBitmapID) {
  if (pDC == NULL || pDC->IsPrinting()) return;
  RECT rc = GetNormalizedRect();
  pDC->FillSolidRect(&rc, pDC->GetBkColor());
  if (nBitmapID != 0) {
    HBITMAP hbm = LoadResBitmap(nBitmapID);
    if (hbm != NULL) {
      DrawBitmapAtAnchor(pDC, rc, 9, hbm);
      ::DeleteObject(hbm);
    }
  }
  // Drawn last so that the frame stays visible on top of the fill and the bitmap.
  DrawFocusFrame(pDC, rc, FALSE, 2);
}

COLORREF CWxObj::GetPreviewBkColor() {
  COLORREF cr = ::GetSysColor(COLOR_WINDOW);
  // An object whose brush or pen has exactly the window colour would vanish against it, so its own
  // background colour is used instead.
  if (cr == m_logbrush.lbColor || cr == m_logpen.lopnColor) return m_crBack;
  return cr;
}

COLORREF CWxObj::GetDrawColor(int nWhich, CDC* pDC, UINT nFlags) {
  // In ink and paper drawing the DC's colours replace the object's: the text colour for brush and
  // pen, the background colour for the rest.
  if (!(nFlags & WXDRAW_INKPAPER) || pDC == NULL) return GetColor(nWhich);
  return (nWhich == 1 || nWhich == 2) ? pDC->GetTextColor() : pDC->GetBkColor();
}

void CWxObj::TakeDCColors(CDC* pDC) {
  if (pDC == NULL) return;
  // This overwrites the object's stored colours; a caller that still needs them has to keep them
  // first.
  m_logpen.lopnColor = pDC->GetTextColor();
  m_logbrush.lbColor = pDC->GetTextColor();
  m_crBack = pDC->GetBkColor();
}

BOOL CWxObj::DrawRasterOpInkMode(CDC* pDC, CWxObj* pObj, UINT nFlags) {
  // FALSE means nothing was drawn and the caller still has to draw the object. Only the two
  // transparent raster operations are handled here.
  if (pDC == NULL || pObj == NULL || !(nFlags & WXDRAW_INKPAPER)) return FALSE;
  if (pObj->m_nRop != WXROP_INVERT_TRANSPARENT && pObj->m_nRop != WXROP_TRANSPARENT) return FALSE;
  COLORREF crText = pDC->SetTextColor(RGB(0, 0, 0));
  COLORREF crBk = pDC->SetBkColor(RGB(255, 255, 255));
  // R2_MASKPEN with black ink on white paper clears the ink pixels and keeps the rest.
  // R2_MERGENOTPEN does the opposite and turns the ink pixels white, again leaving the pixels
  // under white alone.
  int nRop = ((nFlags & WXDRAW_INKPAPER2) && pObj->m_nRop == WXROP_INVERT_TRANSPARENT) ? R2_MERGENOTPEN : R2_MASKPEN;
  int nOldRop = pDC->SetROP2(nRop);
  pObj->DrawDragOutline(pDC, pObj->m_rect);
  // The second pass merges the ink colour into the cleared pixels, while the black paper adds
  // nothing. Red ink over grey 128 becomes 0 in the first pass and (255, 0, 0) in this one.
  if (!(nFlags & WXDRAW_INKPAPER2)) {
    pDC->SetTextColor(crText);
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetROP2(R2_MERGEPEN);
    pObj->DrawDragOutline(pDC, pObj->m_rect);
  }
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBk);
  pDC->SetROP2(nOldRop);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Free drawing functions

void DrawFocusFrame(CDC* pDC, const RECT& rc, BOOL bInflate, int nThickness) {
  if (pDC == NULL || nThickness <= 0) return;
  RECT r = LPtoDPRect(pDC, rc);
  if (bInflate) ::InflateRect(&r, nThickness, nThickness);
  // Alternating bit rows form a checkerboard. Each row takes a whole WORD because CreateBitmap
  // expects word-aligned rows. The one-bit brush is painted in the DC's text and background
  // colours.
  static const WORD kHalftone[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  CBitmap bm;
  if (!bm.CreateBitmap(8, 8, 1, 1, kHalftone)) return;
  CBrush brush;
  if (!brush.CreatePatternBrush(&bm)) return;
  CDeviceMapping map(pDC);
  ::SetBrushOrgEx(pDC->m_hDC, r.left & 7, r.top & 7, NULL);
  // Stops once the rectangle closes up: a width of 3 shrinks to 1 and then -1, so at most two
  // frames are drawn whatever the thickness.
  for (int i = 0; i < nThickness && r.right > r.left && r.bottom > r.top; ++i) {
    pDC->FrameRect(&r, &brush);
    ::InflateRect(&r, -1, -1);
  }
}

void DrawBitmapAtAnchor(CDC* pDC, const RECT& rc, int nAnchor, HBITMAP hBitmap) {
  if (pDC == NULL || hBitmap == NULL) return;
  BITMAP bm;
  if (!::GetObject(hBitmap, sizeof(bm), &bm)) return;
  RECT r = LPtoDPRect(pDC, Normalized(rc));
  // Sizes are compared in pixels, so the bitmap is cut rather than scaled: 16 x 16 in an area of
  // 10 x 30 draws 10 x 16.
  LONG cx = std::min<LONG>(bm.bmWidth, r.right - r.left), cy = std::min<LONG>(bm.bmHeight, r.bottom - r.top);
  if (cx <= 0 || cy <= 0) return;
  RECT rcSize = {0, 0, cx, cy}, rcOut;
  CWxObj::AlignRectByAnchor(rcOut, r, rcSize, nAnchor);
  CDeviceMapping map(pDC);
  ::DrawState(pDC->m_hDC, NULL, NULL, (LPARAM)hBitmap, 0, rcOut.left, rcOut.top, cx, cy, DST_BITMAP);
}

void DrawBitmapTiled(CDC* pDC, const RECT& rc, HBITMAP hBitmap, HRGN hClip) {
  if (pDC == NULL || hBitmap == NULL) return;
  BITMAP bm;
  if (!::GetObject(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  int sx = 360, sy = 360;
  if (pDC->GetMapMode() == MM_ANISOTROPIC) {
    SIZE ext = pDC->GetViewportExt();
    // The viewport extent serves as the resolution; it can be negative, hence abs. At 600 an
    // 8-pixel bitmap becomes MulDiv(8, 600, 360) = 13 pixels. Below 360 the limit keeps one bitmap
    // pixel on at least one device pixel.
    sx = std::max(360, (int)abs(ext.cx));
    sy = std::max(360, (int)abs(ext.cy));
  }
  int cxTile = ::MulDiv(bm.bmWidth, sx, 360), cyTile = ::MulDiv(bm.bmHeight, sy, 360);
  if (cxTile <= 0 || cyTile <= 0) return;
  RECT r = LPtoDPRect(pDC, Normalized(rc));

  CDeviceMapping map(pDC);
  // hClip is in device units and narrows the clipping already set. When it is given, rc itself
  // does not clip, so the edge tiles are cut by the region alone. The mapping object restores the
  // old clipping on every return.
  if (hClip != NULL) {
    ::ExtSelectClipRgn(pDC->m_hDC, hClip, RGN_AND);
  } else {
    ::IntersectClipRect(pDC->m_hDC, r.left, r.top, r.right, r.bottom);
  }
  RECT rcClip;
  if (pDC->GetClipBox(&rcClip) == NULLREGION) return;
  CDC dcMem;
  if (!dcMem.CreateCompatibleDC(pDC)) return;
  // The old bitmap is selected back at the end, because callers delete hBitmap afterwards and that
  // fails while it is still selected.
  HGDIOBJ hOld = ::SelectObject(dcMem.m_hDC, hBitmap);
  // StretchBlt ignores the DC's pen raster mode, so the inverting mode has to be translated into a
  // blit operation.
  DWORD dwRop = pDC->GetROP2() == R2_NOTCOPYPEN ? NOTSRCCOPY : SRCCOPY;
  int nOldStretch = pDC->SetStretchBltMode(COLORONCOLOR);
  // Tiling starts at the corner of the rectangle, so the pattern moves along with the object.
  // Tiles that overshoot the far edges are cut by the clipping.
  for (int y = r.top; y < r.bottom; y += cyTile) {
    for (int x = r.left; x < r.right; x += cxTile) {
      RECT rcTile = {x, y, x + cxTile, y + cyTile}, rcHit;
      // Skipping tiles outside the clip box keeps a small repaint of a large area cheap.
      if (!::IntersectRect(&rcHit, &rcTile, &rcClip)) continue;
      pDC->StretchBlt(x, y, cxTile, cyTile, &dcMem, 0, 0, bm.bmWidth, bm.bmHeight, dwRop);
    }
  }
  pDC->SetStretchBltMode(nOldStretch);
  ::SelectObject(dcMem.m_hDC, hOld);
}

BOOL CopyBitmapCell(CBitmap& target, HBITMAP hSource, const RECT& rcSource, const RECT& rcTarget) {
  int cx = rcTarget.right - rcTarget.left, cy = rcTarget.bottom - rcTarget.top;
  if (hSource == NULL || cx <= 0 || cy <= 0) return FALSE;
  // A CBitmap must be empty before CreateBitmap attaches a new handle. Any earlier content is
  // therefore lost even when the copy then fails.
  target.DeleteObject();
  if (!target.CreateBitmap(cx, cy, 1, 1, NULL)) return FALSE;
  HDC hdcSrc = ::CreateCompatibleDC(NULL), hdcDst = ::CreateCompatibleDC(NULL);
  BOOL bOk = FALSE;
  if (hdcSrc != NULL && hdcDst != NULL) {
    HGDIOBJ hOldSrc = ::SelectObject(hdcSrc, hSource);
    HGDIOBJ hOldDst = ::SelectObject(hdcDst, target.m_hObject);
    bOk = ::StretchBlt(hdcDst, 0, 0, cx, cy, hdcSrc, rcSource.left, rcSource.top, rcSource.right - rcSource.left,
                       rcSource.bottom - rcSource.top, SRCCOPY);
    ::SelectObject(hdcSrc, hOldSrc);
    ::SelectObject(hdcDst, hOldDst);
  }
  if (hdcSrc != NULL) ::DeleteDC(hdcSrc);
  if (hdcDst != NULL) ::DeleteDC(hdcDst);
  if (!bOk) target.DeleteObject();
  return bOk;
}

BOOL CreatePatternBitmap(CBitmap& bitmap, int nPattern, CDC* pDC) {
  if (nPattern < 0) return FALSE;
  BOOL bLarge = FALSE;
  // Only an anisotropic printer DC with an extent above 180 gets the large cells; exactly 180
  // still uses the small ones, as does a null DC.
  if (pDC != NULL && pDC->IsPrinting() && pDC->GetMapMode() == MM_ANISOTROPIC) bLarge = pDC->GetViewportExt().cx > 180;
  int nCell = bLarge ? 16 : 8;
  HBITMAP hStrip = LoadResBitmap(bLarge ? IDB_WX_PATTERN16 : IDB_WX_PATTERN8);
  if (hStrip == NULL) return FALSE;
  BITMAP bm;
  BOOL bOk = FALSE;
  // The whole cell must lie within the strip: a strip 64 pixels wide with 8-pixel cells holds
  // patterns 0 to 7, and pattern 8 would need 72 and fails.
  if (::GetObject(hStrip, sizeof(bm), &bm) && (nPattern + 1) * nCell <= bm.bmWidth && bm.bmHeight >= nCell) {
    RECT rcSrc = {nPattern * nCell, 0, (nPattern + 1) * nCell, nCell};
    RECT rcDst = {0, 0, nCell, nCell};
    bOk = CopyBitmapCell(bitmap, hStrip, rcSrc, rcDst);
  }
  ::DeleteObject(hStrip);
  return bOk;
}

void DrawPatternBitmap(CDC* pDC, const RECT& rc, int nPattern, HRGN hClip) {
  CBitmap bm;
  if (CreatePatternBitmap(bm, nPattern, pDC)) DrawBitmapTiled(pDC, rc, (HBITMAP)bm.m_hObject, hClip);
}

void DrawResourceBitmap(CDC* pDC, const RECT& rc, int nNumber, HRGN hClip, BOOL bAlternative) {
  // The number is added to the first resource id, so the tile ids must stay consecutive. An id
  // without a bitmap draws nothing.
  HBITMAP hbm = LoadResBitmap((bAlternative ? IDB_WX_FILLTILE_ALT0 : IDB_WX_FILLTILE0) + nNumber);
  if (hbm == NULL) return;
  DrawBitmapTiled(pDC, rc, hbm, hClip);
  ::DeleteObject(hbm);
}

void AdjustRectForPen(CDC* pDC, RECT& rc) {
  if (pDC == NULL || g_nAdjustDraw <= 0) return;
  HGDIOBJ hPen = ::GetCurrentObject(pDC->m_hDC, OBJ_PEN);
  if (hPen == NULL) return;
  int nWidth = 0;
  LOGPEN lp;
  // Pens made with ExtCreatePen report another object type and need EXTLOGPEN, so both layouts are
  // read. A null pen draws no border and leaves the rectangle alone.
  if (::GetObjectType(hPen) == OBJ_PEN && ::GetObject(hPen, sizeof(lp), &lp) == sizeof(lp)) {
    if (lp.lopnStyle == PS_NULL) return;
    nWidth = lp.lopnWidth.x;
  } else {
    EXTLOGPEN elp;
    if (::GetObject(hPen, sizeof(elp), &elp) < (int)offsetof(EXTLOGPEN, elpNumEntries)) return;
    if ((elp.elpPenStyle & PS_STYLE_MASK) == PS_NULL) return;
    nWidth = (int)elp.elpWidth;
  }
  // The pen width is measured in device pixels. A pen of width 0 maps to 0 and, like a one-pixel
  // pen, needs no adjustment.
  POINT pts[2] = {{0, 0}, {nWidth, 0}};
  pDC->LPtoDP(pts, 2);
  if (abs(pts[1].x - pts[0].x) <= 1) return;
  POINT px[2] = {{0, 0}, {1, 1}};
  pDC->DPtoLP(px, 2);
  LONG dx = abs(px[1].x - px[0].x), dy = abs(px[1].y - px[0].y);
  // The step is limited to the rectangle's own size, so a moved edge can meet the opposite one but
  // never cross it.
  dx = std::min<LONG>(dx, abs(rc.right - rc.left));
  dy = std::min<LONG>(dy, abs(rc.bottom - rc.top));
  // In a reversed rectangle the left edge is the one with the larger coordinate, so that edge
  // moves inward instead. With equal edges the step is already zero.
  if (rc.right > rc.left)
    rc.right -= dx;
  else
    rc.left -= dx;
  if (rc.bottom > rc.top)
    rc.bottom -= dy;
  else
    rc.top -= dy;
}
