// The bitmap a print job draws one band of a page into, and the DIB that
// goes to the printer. A monochrome band (ink and paper) is drawn straight
// into a one-bit DIB section with a black and white colour table, the very
// DIB the driver gets: reading a monochrome bitmap back with GetDIBits
// converted it pixel by pixel, some 3 ms a band. A colour band is drawn into
// a bitmap compatible with the screen and blitted into a 24-bit DIB section.
// The bitmaps are kept while the band size stays the same, so a page of many
// bands makes each size once.
#pragma once

#include <windows.h>

class CPrintBand {
 public:
  CPrintBand() = default;
  ~CPrintBand();
  CPrintBand(const CPrintBand&) = delete;
  CPrintBand& operator=(const CPrintBand&) = delete;

  // Selects a w x h band bitmap into hMemDC: the one-bit DIB section for
  // bMono, else a bitmap compatible with hColourDC. The caller clears it.
  // FALSE when no bitmap can be made.
  BOOL Begin(HDC hMemDC, HDC hColourDC, int w, int h, BOOL bMono);
  // Deselects the band from hMemDC and makes its DIB: bottom-up, 1 bit per
  // pixel (black and white) for a monochrome band, else 24 bits. FALSE when
  // it cannot be made.
  BOOL Finish();
  // Sends the DIB made by Finish with one StretchDIBits onto rcDest of
  // hPrinter.
  void Send(HDC hPrinter, const RECT& rcDest) const;
  // The DIB made by Finish (NULL before): its header with the colour table
  // and its bits, bytes long.
  const BITMAPINFO* GetInfo() const { return m_pBits != NULL ? (const BITMAPINFO*)&m_bmi : NULL; }
  const void* GetBits() const { return m_pBits; }
  DWORD GetBitsSize() const { return (DWORD)(((m_w * (m_bMono ? 1 : 24) + 31) / 32) * 4) * (DWORD)m_h; }

 private:
  void Free();

  HDC m_hMemDC = NULL;
  HGDIOBJ m_hOld = NULL;
  HBITMAP m_hBand = NULL;  // what a colour band draws into
  HBITMAP m_hDib = NULL;   // the DIB sent (what a monochrome band draws into)
  void* m_pBits = NULL;
  int m_w = 0, m_h = 0;
  BOOL m_bMono = FALSE;
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } m_bmi = {};
};
