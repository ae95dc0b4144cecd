/*
 * Turns an object's stored pen, brush, colours and raster operation into device context settings,
 * keeping the previous ones in members until Restore puts them back. Select settles the colours
 * first, because the brush, the pen and the one-bit blits all draw with them. The blit methods
 * take the text colour that Select left in the DC and the flags it stored, so they belong between
 * Select and Restore.
 */
#include "editor/objects/base/ObjDrawContext.h"

#include "editor/objects/base/WxObj.h"

namespace {

const signed char kPenCorrection[12] = {1, 2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1};

COLORREF Complement(COLORREF cr) { return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr)); }

}  // namespace

// The check also keeps a negative remainder from indexing before the table. A width of 14 uses
// entry 14 % 12 = 2 and gives 2.
int GetPenWidthCorrection(int nPageWidth) {
  if (nPageWidth <= 0) return 0;
  return kPenCorrection[nPageWidth % 12];
}

CObjDrawContext::CObjDrawContext()
    : m_pOldBrush(NULL), m_pOldPen(NULL), m_nOldRop(R2_COPYPEN), m_crOldText(0), m_crOldBk(0xFFFFFF), m_nFlags(0) {}

CObjDrawContext::~CObjDrawContext() {
  m_bmPattern.DeleteObject();
  m_brush.DeleteObject();
  m_pen.DeleteObject();
}

void CObjDrawContext::Select(CDC* pDC, CWxObj* pObj, UINT nFlags, BOOL bEmulate) {
  if (pDC == NULL || pObj == NULL) return;
  LOGPEN pen = pObj->m_logpen;
  LOGBRUSH brush = pObj->m_logbrush;
  COLORREF crBack = pObj->m_crBack;
  int nRop = pObj->m_nRop;
  m_nFlags = nFlags;

  COLORREF crBrush = brush.lbColor, crPen = pen.lopnColor, crDCBack = crBack;
  BOOL bOpaque = (nRop == WXROP_COPY || nRop == WXROP_TRANSPARENT);
  if (nFlags & WXDRAW_INKPAPER) {
    COLORREF crInk = pDC->GetTextColor(), crPaper = pDC->GetBkColor();
    nRop = WXROP_COPY;
    if (bOpaque) {
      crBrush = crPen = crInk;
      crDCBack = crPaper;
    } else if (nFlags & WXDRAW_INKPAPER2) {
      crBrush = crPen = crInk;
      crDCBack = crPaper;
      nRop = WXROP_INVERT;
    } else {
      // A non-opaque object without the second flag is drawn with ink and paper exchanged, as a
      // plain copy.
      crBrush = crPen = crPaper;
      crDCBack = crInk;
    }
  } else {
    if (bOpaque) {
      crDCBack = crBack;
    } else {
      crBrush = crBack;
      crDCBack = brush.lbColor;
      if (bEmulate) crPen = Complement(pen.lopnColor);
    }
    if (bEmulate) nRop = WXROP_COPY;
  }

  // GDI paints a monochrome pattern's zero bits in the text colour and its one bits in the
  // background colour, so both are set even where no text is drawn.
  m_crOldText = pDC->SetTextColor(crBrush);
  m_crOldBk = pDC->SetBkColor(crDCBack);
  m_nOldRop = pDC->SetROP2(nRop);

  // Brush.
  m_pOldBrush = NULL;
  if (pObj->GetAttributeCaps(WXATTR_BRUSH)) {
    UINT nStyle = brush.lbStyle;
    BOOL bCreated = FALSE;
    if (nStyle == BS_HOLLOW || nStyle == 5 || nStyle == 6) {
      m_pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
    } else if (nStyle == BS_PATTERN) {
      if (bEmulate && brush.lbHatch <= 1) {
        // The colours and raster operation are already changed here, so Restore is still needed
        // after this return.
        if (!CreatePatternBitmap(m_bmPattern, (int)brush.lbHatch, NULL)) return;  // no brush at all
        bCreated = m_brush.CreatePatternBrush(&m_bmPattern);
      } else {
        m_pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
      }
    } else {
      LOGBRUSH lb = brush;
      lb.lbColor = crBrush;
      bCreated = m_brush.CreateBrushIndirect(&lb);
    }
    if (bCreated) {
      // Align the brush pattern to the object so that it does not crawl when
      // the object moves.
      POINT pt = {pObj->m_rect.right, pObj->m_rect.bottom};
      // The brush origin counts in device units and repeats every 8 pixels: device x 100 plus DC
      // origin 103 gives 203 & 7 = 3. It applies to the next brush selected, so SelectObject comes
      // last.
      pDC->LPtoDP(&pt, 1);
      POINT org = {0, 0};
      ::GetDCOrgEx(pDC->m_hDC, &org);
      pt.x += org.x;
      pt.y += org.y;
      ::UnrealizeObject(m_brush.m_hObject);
      ::SetBrushOrgEx(pDC->m_hDC, pt.x & 7, pt.y & 7, NULL);
      m_pOldBrush = pDC->SelectObject(&m_brush);
    }
  } else {
    m_pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
  }

  // Pen.
  if (pObj->GetAttributeCaps(WXATTR_PEN)) {
    LOGPEN lp = pen;
    lp.lopnColor = crPen;
    if (nFlags & WXDRAW_WIDEPEN) {
      // Width 10 gives w = 4, correction 2 and a final width of 12; widths 0 and 1 give w = 0 and
      // stay as they are.
      int w = (pen.lopnWidth.x * 4 + 5) / 10;
      if (w > 0) {
        int nWidth = pen.lopnWidth.x + GetPenWidthCorrection(w);
        lp.lopnWidth.x = nWidth;
        lp.lopnWidth.y = nWidth;
      }
    }
    if (!m_pen.CreatePenIndirect(&lp)) return;
    m_pOldPen = pDC->SelectObject(&m_pen);
  } else {
    m_pOldPen = (CPen*)pDC->SelectStockObject(NULL_PEN);
  }
}

// Must run before the destructor, since GDI does not delete a pen or brush that is still selected.
void CObjDrawContext::Restore(CDC* pDC) {
  if (pDC == NULL) return;
  if (m_pOldBrush != NULL) {
    pDC->SelectObject(m_pOldBrush);
    m_pOldBrush = NULL;
  }
  if (m_pOldPen != NULL) {
    pDC->SelectObject(m_pOldPen);
    m_pOldPen = NULL;
  }
  pDC->SetTextColor(m_crOldText);
  pDC->SetBkColor(m_crOldBk);
  pDC->SetROP2(m_nOldRop);
}

void CObjDrawContext::MaskBlt(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc, int ySrc) {
  if (pDC == NULL || pSrcDC == NULL) return;
  COLORREF crText = pDC->SetTextColor(RGB(0, 0, 0));
  COLORREF crBk = pDC->SetBkColor(RGB(255, 255, 255));
  // ANDing with black and white clears the target under zero bits and keeps it under one bits; the
  // OR pass then puts the text colour into the cleared pixels. With WXDRAW_INKPAPER2 they stay
  // black.
  pDC->BitBlt(x, y, cx, cy, pSrcDC, xSrc, ySrc, SRCAND);
  if (!(m_nFlags & WXDRAW_INKPAPER2)) {
    pDC->SetTextColor(crText);
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->BitBlt(x, y, cx, cy, pSrcDC, xSrc, ySrc, SRCPAINT);
  }
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBk);
}

void CObjDrawContext::MaskBltTiled(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc, int ySrc, int cxTile,
                                   int cyTile) {
  if (pDC == NULL || pSrcDC == NULL || cxTile <= 0 || cyTile <= 0) return;
  RECT rcClip;
  pDC->GetClipBox(&rcClip);
  ::InflateRect(&rcClip, cxTile, cyTile);
  int x0 = x, y0 = y;
  // Skips whole tiles only, so the pattern stays aligned to x: with x = 0, tiles of 10 and a
  // widened clip edge of 37, drawing starts at 30.
  if (rcClip.left > x) x0 = x + ((rcClip.left - x) / cxTile) * cxTile;
  if (rcClip.top > y) y0 = y + ((rcClip.top - y) / cyTile) * cyTile;
  int xEnd = x + cx, yEnd = y + cy;
  if (rcClip.right < xEnd) xEnd = rcClip.right;
  if (rcClip.bottom < yEnd) yEnd = rcClip.bottom;

  COLORREF crText = pDC->SetTextColor(RGB(0, 0, 0));
  COLORREF crBk = pDC->SetBkColor(RGB(255, 255, 255));
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      if (m_nFlags & WXDRAW_INKPAPER2) break;
      pDC->SetTextColor(crText);
      pDC->SetBkColor(RGB(0, 0, 0));
    }
    DWORD dwRop = pass == 0 ? SRCAND : SRCPAINT;
    // Tiles that would cross the end are not drawn. Widening the clip box by one tile keeps those
    // that are only partly visible.
    for (int ty = y0; ty + cyTile <= yEnd; ty += cyTile)
      for (int tx = x0; tx + cxTile <= xEnd; tx += cxTile)
        pDC->BitBlt(tx, ty, cxTile, cyTile, pSrcDC, xSrc, ySrc, dwRop);
  }
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBk);
}
