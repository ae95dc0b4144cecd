// A 32-bit top-down DIB section selected into a memory DC in MM_TEXT, for
// tests that check drawing by its pixels.
#pragma once

#include "platform/framework/include/framework.h"

class CPixelCanvas {
 public:
  // Filled with crFill; CLR_INVALID leaves the section's zeroed (black) bits.
  CPixelCanvas(int cx, int cy, COLORREF crFill = RGB(255, 255, 255));
  ~CPixelCanvas();
  CPixelCanvas(const CPixelCanvas&) = delete;
  CPixelCanvas& operator=(const CPixelCanvas&) = delete;

  bool Ok() const { return m_hBitmap != NULL && m_pBits != NULL; }
  CDC* DC() { return &m_dc; }
  // The colour at (x, y) after GDI has finished; CLR_INVALID outside.
  COLORREF At(int x, int y) const;
  // How many pixels have that colour.
  int Count(COLORREF cr) const;
  const DWORD* Bits() const { return m_pBits; }
  int Width() const { return m_cx; }
  int Height() const { return m_cy; }

  CDC m_dc;

 private:
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld;
  DWORD* m_pBits;
  int m_cx, m_cy;
};
