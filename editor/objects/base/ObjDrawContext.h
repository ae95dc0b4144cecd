// CObjDrawContext selects a layout object's pen, brush, colours and raster
// operation into a device context and puts the previous ones back. One lives
// on the stack of each drawing call: Select, draw, Restore.
#pragma once

#include "platform/framework/include/framework.h"

class CWxObj;

class CObjDrawContext {
 public:
  CObjDrawContext();
  // Deletes the bitmap, brush and pen; call Restore before.
  virtual ~CObjDrawContext();

  // bEmulate: the device cannot do the object's raster operation itself, so
  // it is drawn as a plain copy with the colours swapped.
  void Select(CDC* pDC, CWxObj* pObj, UINT nFlags, BOOL bEmulate);
  void Restore(CDC* pDC);

  // Draws a one-bit source: its zero bits in the DC's text colour, its one
  // bits leave the target untouched.
  void MaskBlt(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc, int ySrc);
  // The same, repeating the source in tiles of cxTile x cyTile over the
  // target rectangle, limited to the clip box.
  void MaskBltTiled(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc, int ySrc, int cxTile, int cyTile);

  CBitmap m_bmPattern;
  CBrush m_brush;
  CPen m_pen;
  CBrush* m_pOldBrush;
  CPen* m_pOldPen;
  int m_nOldRop;
  COLORREF m_crOldText;
  COLORREF m_crOldBk;
  UINT m_nFlags;

 private:
  CObjDrawContext(const CObjDrawContext&) = delete;
  void operator=(const CObjDrawContext&) = delete;
};

// Pen widening of draw flag 0x80: the extra width for a pen of w page units
// (w = width x 4 / 10 rounded), from a table of 12 entries indexed by w mod 12.
int GetPenWidthCorrection(int nPageWidth);
