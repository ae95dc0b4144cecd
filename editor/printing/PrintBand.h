// The bitmap a print job draws one band of a page into, and the DIB that
// goes to the printer. A monochrome band (ink and paper) is drawn straight
// into a one-bit DIB section with a black and white colour table, the very
// DIB the driver gets: reading a monochrome bitmap back with GetDIBits
// converted it pixel by pixel, some 3 ms a band. A colour band is drawn into
// a bitmap compatible with the screen and blitted into a 24-bit DIB section.
// The bitmaps of each band size are kept (a page cut into bands has at most
// four sizes: the full band and the narrower ones at its right and bottom
// edges), so a job makes each size once, not once per size change.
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
  // The DIB of the current band (NULL before Begin): its header with the
  // colour table, and its bits, GetBitsSize() bytes long.
  const BITMAPINFO* GetInfo() const;
  const void* GetBits() const;
  DWORD GetBitsSize() const;

 private:
  struct CSlot {
    HBITMAP hBand = NULL;  // what a colour band draws into
    HBITMAP hDib = NULL;   // the DIB sent (what a monochrome band draws into)
    void* pBits = NULL;
    int w = 0, h = 0;
    BOOL bMono = FALSE;
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[2];
    } bmi = {};
  };
  static const int kSlots = 4;
  static void FreeSlot(CSlot& slot);

  CSlot m_slots[kSlots];
  CSlot* m_pCurrent = NULL;
  int m_nNextFree = 0;  // the slot replaced when all are taken
  HDC m_hMemDC = NULL;
  HGDIOBJ m_hOld = NULL;
};
