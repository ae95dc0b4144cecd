#include "editor/printing/PrintBand.h"

CPrintBand::~CPrintBand() { Free(); }

void CPrintBand::Free() {
  if (m_hBand != NULL) ::DeleteObject(m_hBand);
  if (m_hDib != NULL) ::DeleteObject(m_hDib);
  m_hBand = m_hDib = NULL;
  m_pBits = NULL;
  m_w = m_h = 0;
}

BOOL CPrintBand::Begin(HDC hMemDC, HDC hColourDC, int w, int h, BOOL bMono) {
  if (hMemDC == NULL || w <= 0 || h <= 0) return FALSE;
  if (m_hDib == NULL || w != m_w || h != m_h || bMono != m_bMono) {
    Free();
    m_bmi = {};
    m_bmi.h.biSize = sizeof(BITMAPINFOHEADER);
    m_bmi.h.biWidth = w;
    m_bmi.h.biHeight = h;
    m_bmi.h.biPlanes = 1;
    m_bmi.h.biBitCount = bMono ? 1 : 24;
    m_bmi.h.biCompression = BI_RGB;
    if (bMono) m_bmi.colors[1].rgbRed = m_bmi.colors[1].rgbGreen = m_bmi.colors[1].rgbBlue = 255;
    m_hBand = bMono ? NULL : ::CreateCompatibleBitmap(hColourDC != NULL ? hColourDC : hMemDC, w, h);
    m_hDib = ::CreateDIBSection(hMemDC, (const BITMAPINFO*)&m_bmi, DIB_RGB_COLORS, &m_pBits, NULL, 0);
    if ((m_hBand == NULL && !bMono) || m_hDib == NULL || m_pBits == NULL) {
      Free();
      return FALSE;
    }
    m_w = w;
    m_h = h;
    m_bMono = bMono;
  }
  m_hMemDC = hMemDC;
  m_hOld = ::SelectObject(hMemDC, m_hBand != NULL ? m_hBand : m_hDib);
  return m_hOld != NULL;
}

BOOL CPrintBand::Finish() {
  if (m_hMemDC == NULL) return FALSE;
  HDC hMemDC = m_hMemDC;
  m_hMemDC = NULL;
  ::SelectObject(hMemDC, m_hOld);
  if (m_hBand == NULL) {
    ::GdiFlush();
    return TRUE;
  }
  // The band's pixels into the DIB section: a second memory DC holds the
  // band, the first the section, with the mapping of a plain copy.
  BOOL bCopied = FALSE;
  if (HDC hSrc = ::CreateCompatibleDC(hMemDC)) {
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, m_hBand);
    HGDIOBJ hOldDst = ::SelectObject(hMemDC, m_hDib);
    const int nSaved = ::SaveDC(hMemDC);
    ::SetMapMode(hMemDC, MM_TEXT);
    ::SetViewportOrgEx(hMemDC, 0, 0, NULL);
    ::SetWindowOrgEx(hMemDC, 0, 0, NULL);
    ::SelectClipRgn(hMemDC, NULL);
    // A monochrome source is read as 0 = text colour, 1 = background colour.
    ::SetTextColor(hMemDC, RGB(0, 0, 0));
    ::SetBkColor(hMemDC, RGB(255, 255, 255));
    bCopied = ::BitBlt(hMemDC, 0, 0, m_w, m_h, hSrc, 0, 0, SRCCOPY);
    ::GdiFlush();
    ::RestoreDC(hMemDC, nSaved);
    ::SelectObject(hMemDC, hOldDst);
    ::SelectObject(hSrc, hOldSrc);
    ::DeleteDC(hSrc);
  }
  return bCopied;
}

void CPrintBand::Send(HDC hPrinter, const RECT& rcDest) const {
  if (m_pBits == NULL) return;
  ::StretchDIBits(hPrinter, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top, 0, 0, m_w,
                  m_h, m_pBits, (const BITMAPINFO*)&m_bmi, DIB_RGB_COLORS, SRCCOPY);
}
