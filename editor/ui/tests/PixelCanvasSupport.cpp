/*
 * Gives tests a bitmap that GDI draws into and whose pixels are read straight from memory. The
 * constructor creates the DIB section, selects it into the DC and fills it if asked; At and Count
 * then look the pixels up. The destructor selects the old bitmap back first, because a bitmap
 * still selected into a DC cannot be deleted.
 */
#include "editor/ui/tests/PixelCanvasSupport.h"

CPixelCanvas::CPixelCanvas(int cx, int cy, COLORREF crFill)
    : m_hBitmap(NULL), m_hOld(NULL), m_pBits(NULL), m_cx(cx), m_cy(cy) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = cx;
  // A negative height puts the top row first in memory, so At can index with y * m_cx + x.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* pBits = NULL;
  m_hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
  m_pBits = static_cast<DWORD*>(pBits);
  m_dc.CreateCompatibleDC(NULL);
  if (m_hBitmap == NULL) return;
  m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
  if (crFill != CLR_INVALID) {
    RECT rc = {0, 0, cx, cy};
    HBRUSH hbr = ::CreateSolidBrush(crFill);
    ::FillRect(m_dc.m_hDC, &rc, hbr);
    ::DeleteObject(hbr);
  }
}

CPixelCanvas::~CPixelCanvas() {
  if (m_hOld != NULL) ::SelectObject(m_dc.m_hDC, m_hOld);
  if (m_hBitmap != NULL) ::DeleteObject(m_hBitmap);
}

COLORREF CPixelCanvas::At(int x, int y) const {
  if (m_pBits == NULL || x < 0 || y < 0 || x >= m_cx || y >= m_cy) return CLR_INVALID;
  ::GdiFlush();
  DWORD v = m_pBits[y * m_cx + x];
  // The DIB pixel holds red in bits 16 to 23, whereas COLORREF holds it in the lowest byte.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int CPixelCanvas::Count(COLORREF cr) const {
  int n = 0;
  ::GdiFlush();
  for (int y = 0; y < m_cy; ++y)
    for (int x = 0; x < m_cx; ++x) n += At(x, y) == cr;
  return n;
}
