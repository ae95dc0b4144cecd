/*
 * Renders one band of a page into a bitmap and passes its pixels to the printer as a DIB. Begin
 * selects a bitmap into the caller's memory DC, the caller draws, and Finish restores the DC and
 * makes the pixels readable; only then should Send or GetBits be used. Bitmaps are kept in a few
 * slots and reused for bands of the same size and depth.
 */
#include "editor/printing/PrintBand.h"

CPrintBand::~CPrintBand() {
  for (CSlot& slot : m_slots) FreeSlot(slot);
}

// A null hDib marks a slot as free, so the slot is reset along with its handles.
void CPrintBand::FreeSlot(CSlot& slot) {
  if (slot.hBand != NULL) ::DeleteObject(slot.hBand);
  if (slot.hDib != NULL) ::DeleteObject(slot.hDib);
  slot = CSlot();
}

BOOL CPrintBand::Begin(HDC hMemDC, HDC hColourDC, int w, int h, BOOL bMono) {
  if (hMemDC == NULL || w <= 0 || h <= 0) return FALSE;
  CSlot* pSlot = NULL;
  // A reused bitmap still holds its previous band; Begin does not clear it.
  for (CSlot& slot : m_slots)
    if (slot.hDib != NULL && slot.w == w && slot.h == h && slot.bMono == bMono) pSlot = &slot;
  if (pSlot == NULL) {
    for (CSlot& slot : m_slots)
      if (pSlot == NULL && slot.hDib == NULL) pSlot = &slot;
    // With all slots taken, they are replaced in turn.
    if (pSlot == NULL) {
      pSlot = &m_slots[m_nNextFree];
      m_nNextFree = (m_nNextFree + 1) % kSlots;
    }
    FreeSlot(*pSlot);
    CSlot& s = *pSlot;
    s.bmi.h.biSize = sizeof(BITMAPINFOHEADER);
    s.bmi.h.biWidth = w;
    s.bmi.h.biHeight = h;
    s.bmi.h.biPlanes = 1;
    s.bmi.h.biBitCount = bMono ? 1 : 24;
    s.bmi.h.biCompression = BI_RGB;
    if (bMono) s.bmi.colors[1].rgbRed = s.bmi.colors[1].rgbGreen = s.bmi.colors[1].rgbBlue = 255;
    // A new memory DC is monochrome, and so would be a bitmap made compatible with it; hence the
    // separate colour DC.
    s.hBand = bMono ? NULL : ::CreateCompatibleBitmap(hColourDC != NULL ? hColourDC : hMemDC, w, h);
    s.hDib = ::CreateDIBSection(hMemDC, (const BITMAPINFO*)&s.bmi, DIB_RGB_COLORS, &s.pBits, NULL, 0);
    if ((s.hBand == NULL && !bMono) || s.hDib == NULL || s.pBits == NULL) {
      FreeSlot(s);
      m_pCurrent = NULL;
      return FALSE;
    }
    s.w = w;
    s.h = h;
    s.bMono = bMono;
  }
  m_pCurrent = pSlot;
  m_hMemDC = hMemDC;
  m_hOld = ::SelectObject(hMemDC, pSlot->hBand != NULL ? pSlot->hBand : pSlot->hDib);
  return m_hOld != NULL;
}

BOOL CPrintBand::Finish() {
  // Clearing m_hMemDC makes a second Finish without a new Begin return FALSE.
  if (m_hMemDC == NULL || m_pCurrent == NULL) return FALSE;
  HDC hMemDC = m_hMemDC;
  m_hMemDC = NULL;
  ::SelectObject(hMemDC, m_hOld);
  const CSlot& s = *m_pCurrent;
  // A monochrome band was drawn straight into the DIB section, so flushing pending GDI drawing is
  // enough.
  if (s.hBand == NULL) {
    ::GdiFlush();
    return TRUE;
  }
  // The band's pixels into the DIB section: a second memory DC holds the
  // band, the first the section, with the mapping of a plain copy.
  BOOL bCopied = FALSE;
  if (HDC hSrc = ::CreateCompatibleDC(hMemDC)) {
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, s.hBand);
    HGDIOBJ hOldDst = ::SelectObject(hMemDC, s.hDib);
    // Saved so that the caller's mapping, clipping and colours come back after the copy.
    const int nSaved = ::SaveDC(hMemDC);
    ::SetMapMode(hMemDC, MM_TEXT);
    ::SetViewportOrgEx(hMemDC, 0, 0, NULL);
    ::SetWindowOrgEx(hMemDC, 0, 0, NULL);
    ::SelectClipRgn(hMemDC, NULL);
    // A monochrome source is read as 0 = text colour, 1 = background colour.
    ::SetTextColor(hMemDC, RGB(0, 0, 0));
    ::SetBkColor(hMemDC, RGB(255, 255, 255));
    bCopied = ::BitBlt(hMemDC, 0, 0, s.w, s.h, hSrc, 0, 0, SRCCOPY);
    ::GdiFlush();
    ::RestoreDC(hMemDC, nSaved);
    ::SelectObject(hMemDC, hOldDst);
    ::SelectObject(hSrc, hOldSrc);
    ::DeleteDC(hSrc);
  }
  return bCopied;
}

void CPrintBand::Send(HDC hPrinter, const RECT& rcDest) const {
  if (m_pCurrent == NULL || m_pCurrent->pBits == NULL) return;
  const CSlot& s = *m_pCurrent;
  ::StretchDIBits(hPrinter, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top, 0, 0, s.w,
                  s.h, s.pBits, (const BITMAPINFO*)&s.bmi, DIB_RGB_COLORS, SRCCOPY);
}

const BITMAPINFO* CPrintBand::GetInfo() const {
  return m_pCurrent != NULL ? (const BITMAPINFO*)&m_pCurrent->bmi : NULL;
}

const void* CPrintBand::GetBits() const { return m_pCurrent != NULL ? m_pCurrent->pBits : NULL; }

DWORD CPrintBand::GetBitsSize() const {
  if (m_pCurrent == NULL) return 0;
  const CSlot& s = *m_pCurrent;
  // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, or 32 bytes.
  return (DWORD)(((s.w * (s.bMono ? 1 : 24) + 31) / 32) * 4) * (DWORD)s.h;
}
