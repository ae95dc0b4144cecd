// The page block of a printer record: reading it from the DEVMODE and the
// driver-private data, applying a changed block through the driver, the
// resolution switch and the device context reset for each label.
#include <string.h>

#include <vector>

#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrintingUtil.h"

namespace {

// Side margin goes left and right, end margin top and bottom, so a medium with side 12 and end 35
// gives {12, 35, 12, 35}.
RECT MediaBorders(const PRINTER_MEDIA& m) {
  RECT rc = {m.nSideMargin, m.nEndMargin, m.nSideMargin, m.nEndMargin};
  return rc;
}

// The product is formed in 64 bits so that a large value cannot overflow before the division. The
// result is cut, not rounded: 35 from 600 to 300 gives 17. An old resolution of 0 leaves the value
// as it is.
int ScaleValue(int v, int nNew, int nOld) { return nOld ? (int)((INT64)v * nNew / nOld) : v; }

// Either flag is enough. ApplyPageInMemory ignores a requested length for such a medium, and
// ApplyPage does not put the requested length over the one read back.
BOOL IsFixedLength(DWORD dwFlags) { return (dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT)) != 0; }

}  // namespace

// Copies the page block to the caller and replaces its borders by those of the medium where the
// kind asks for it. The copy is made before the medium is looked up, so the caller's block is
// filled even when 0 is returned for a nonzero id that is not in the list.
int CPrinterInfo::GetPage(PRINTER_PAGE* pPage, int nKind) {
  if (pPage == NULL) return 0;
  *pPage = m_page;
  // A record without media, or whose block names no medium (built without a
  // driver), has no medium to check.
  if (m_media.empty()) return 1;
  const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
  if (pMedia == NULL) return m_page.wMediaId == 0 ? 1 : 0;
  RECT rc = MediaBorders(*pMedia);
  // A die-cut medium fixes its borders, so they are stored in the record as well. For other media
  // only the caller's copy changes, and the record keeps its margins.
  if (pMedia->dwFlags & MEDIA_DIE_CUT) {
    m_page.rcMargins = m_page.rcPrintable = m_page.rcShiftedPrintable = rc;
    pPage->rcMargins = pPage->rcPrintable = pPage->rcShiftedPrintable = rc;
  } else if (nKind == 1 || (nKind != 0 && !(m_model.dwFeatures & 0x4))) {
    pPage->rcMargins = pPage->rcPrintable = pPage->rcShiftedPrintable = rc;
  }
  pPage->dwMediaFlags = pMedia->dwFlags;
  return 1;
}

// Corrects the block where a value can be corrected and returns 0 where it cannot: an unlisted
// medium, an unknown driver option or an orientation other than 1 and 2. The block may already be
// altered when 0 is returned; ApplyPage then overwrites it with the record's page.
int CPrinterInfo::ValidatePage(UINT m, PRINTER_PAGE* b) const {
  if (m & PAGE_CHANGE_LENGTH) {
    if (b->nLength < 0) b->nLength = 0;
    // An upper limit of 0 or less means no limit. The lower limit is applied last, so it wins if
    // the two contradict each other.
    if (m_rcSizeRange.bottom > 0 && b->nLength > m_rcSizeRange.bottom) b->nLength = m_rcSizeRange.bottom;
    if (b->nLength < m_rcSizeRange.top) b->nLength = m_rcSizeRange.top;
  }
  if ((m & PAGE_CHANGE_MEDIA) && FindMedia(b->wMediaId) == NULL) return 0;
  if (b->wMediaId != 0 && FindMedia(b->wMediaId) == NULL) b->wMediaId = 0;
  if ((m & PAGE_CHANGE_DRIVER_OPTION) && FindDriverOption(b->wMediaId).wId == 0) return 0;
  if ((m & PAGE_CHANGE_ORIENTATION) && b->wOrientation != 1 && b->wOrientation != 2) return 0;
  // The length must leave 4 dots between the margins. If only the length changes, the record's
  // margins count; if both change, those of the block do. Margins of 35 and 35 give a minimum of
  // 74.
  if ((m & PAGE_CHANGE_LENGTH) && !(m & PAGE_CHANGE_MARGINS)) {
    int nMin = m_page.rcMargins.top + m_page.rcMargins.bottom + 4;
    if (b->nLength < nMin) b->nLength = nMin;
  } else if ((m & PAGE_CHANGE_LENGTH) && (m & PAGE_CHANGE_MARGINS)) {
    int nMin = b->rcMargins.top + b->rcMargins.bottom + 4;
    if (b->nLength < nMin) b->nLength = nMin;
  } else if (m & PAGE_CHANGE_MARGINS) {
    // With margins alone the length stands and the margins give way, half of the shortage each.
    // For length 200 and margins 120 and 100, nShort is -24, so they become 108 and 88, and 108 +
    // 88 + 4 is 200 again.
    int nShort = m_page.nLength - b->rcMargins.top - b->rcMargins.bottom - 4;
    if (nShort < 0) {
      RECT rc = b->rcMargins;
      rc.top += nShort / 2;
      rc.bottom += nShort / 2;
      b->rcMargins = rc;
    }
  }
  return 1;
}

// A record without a DEVMODE (built without a driver, as the model's tests
// do) applies the block to its own page block.
void CPrinterInfo::ApplyPageInMemory(UINT m, PRINTER_PAGE* b) {
  // The order matters: the medium sets the width, length and borders first, then an explicit width
  // or length overrides them, and the margins are raised to the borders last.
  if (m & PAGE_CHANGE_ORIENTATION) m_page.wOrientation = b->wOrientation;
  if (m & PAGE_CHANGE_MEDIA) {
    const PRINTER_MEDIA* pMedia = FindMedia(b->wMediaId);
    if (pMedia != NULL) {
      m_page.wMediaId = pMedia->wId;
      m_page.nWidth = pMedia->nWidth;
      // The medium's length is taken unless the caller asks for one of its own, and a fixed-length
      // medium sets it in any case.
      if (!(m & PAGE_CHANGE_LENGTH) || IsFixedLength(pMedia->dwFlags)) m_page.nLength = pMedia->nLength;
      m_page.dwMediaFlags = pMedia->dwFlags;
      m_page.rcPrintable = MediaBorders(*pMedia);
      m_page.rcShiftedPrintable = m_page.rcPrintable;
    }
  }
  if (m & PAGE_CHANGE_WIDTH) m_page.nWidth = b->nWidth;
  if (m & PAGE_CHANGE_LENGTH) {
    // Looked up again because the medium may just have changed; the new one decides whether the
    // requested length counts.
    const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
    if (pMedia == NULL || !IsFixedLength(pMedia->dwFlags)) m_page.nLength = b->nLength;
  }
  if (m & PAGE_CHANGE_MARGINS) m_page.rcMargins = b->rcMargins;
  // The printer cannot print into its non-printable border.
  RECT rc = m_page.rcMargins, rp = m_page.rcPrintable;
  // Margins are only raised, not lowered: a top margin of 10 on a border of 35 becomes 35, while
  // one of 50 stays.
  if (rc.left < rp.left) rc.left = rp.left;
  if (rc.top < rp.top) rc.top = rp.top;
  if (rc.right < rp.right) rc.right = rp.right;
  if (rc.bottom < rp.bottom) rc.bottom = rp.bottom;
  m_page.rcMargins = rc;
  if (b->nLaneFilter > 0) m_page.nLaneFilter = b->nLaneFilter;
}

// Applies the changes named in the mask and returns 1 on success, 0 on refusal. Whatever the
// result, a non-NULL block holds the record's page on return, so the caller sees what was really
// set and must not expect its own values to survive.
int CPrinterInfo::ApplyPage(UINT nMask, PRINTER_PAGE* b) {
  if (b == NULL) return 0;
  // A page change from outside ResetDC makes the saved job state obsolete. Without this,
  // RestorePageAfterJob would put the old page back over the new one.
  if (!m_bInResetDC) m_jobDevMode.clear();
  BOOL bInMemory = m_pDevMode == NULL;
  // Changes the model does not support are dropped silently. The size-item bit may be dropped here
  // too, which is why the lane filter further down is tested against nMask and not m.
  UINT m = nMask & (m_model.wSheetFeatures | (bInMemory ? PAGE_CHANGE_SIZE_ITEM : 0));
  if (m_model.dwFeatures & 0x4) {
    if (!ValidatePage(m, b)) {
      *b = m_page;
      return 0;
    }
  } else if (m & PAGE_CHANGE_MEDIA) {
    // On these models a new medium brings its own size, so a width or length sent along with it is
    // ignored.
    m &= ~(UINT)(PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH);
  }
  if (bInMemory) {
    ApplyPageInMemory(m, b);
    *b = m_page;
    const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
    if (pMedia != NULL) b->dwMediaFlags = pMedia->dwFlags;
    return 1;
  }

  DEVMODEA* dm = m_pDevMode;
  BOOL bMini = m_bMiniDriverType != 0;
  // While this mark is set, the medium id is taken from the block and not from the DEVMODE. A
  // driver option sets it again at the end, since reading back the paper size yields the id of the
  // option's medium, not of the option.
  if (m & (PAGE_CHANGE_MEDIA | PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH)) m_dwPageChanged = 0;
  if (m & PAGE_CHANGE_ORIENTATION) {
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = (short)b->wOrientation;
  }
  if (m & PAGE_CHANGE_MARGINS) m_page.rcMargins = b->rcMargins;
  if (b->nLaneFilter > 0 && (nMask & PAGE_CHANGE_SIZE_ITEM)) m_page.nLaneFilter = b->nLaneFilter;

  if (GetPrivateLayout(FALSE) != 'B') {
    BOOL bToStep5 = FALSE;
    // ValidatePage has checked the option only for models with feature 0x4; this check covers the
    // others.
    if (m & PAGE_CHANGE_DRIVER_OPTION) {
      DRIVER_MEDIA_OPTION o = FindDriverOption(b->wMediaId);
      if (o.wId == 0) {
        *b = m_page;
        return 0;
      }
      dm->dmPaperSize = (short)DriverPaperFromMediaId(o.wMediaId);
      dm->dmFields |= DM_PAPERSIZE;
    }
    BOOL bMobile = ((m_dwModelFlags & 0x10000000) && m_model.dwModelCode == 0x32) || m_bMiniDriverType == 3;
    if (bMobile) {
      // An unlisted id is treated as no medium. The size is then matched exactly against the list,
      // width and length both, and the first hit supplies the id and the driver's paper number.
      if (b->wMediaId != 0 && FindMedia(b->wMediaId) == NULL) b->wMediaId = 0;
      if (b->wMediaId != 0) {
        dm->dmPaperSize = (short)DriverPaperFromMediaId(b->wMediaId);
        dm->dmFields |= DM_PAPERSIZE;
      } else if ((m & PAGE_CHANGE_WIDTH) && (m & PAGE_CHANGE_LENGTH)) {
        for (size_t i = 0; i < m_media.size(); i++)
          if (m_media[i].nWidth == b->nWidth && m_media[i].nLength == b->nLength) {
            b->wMediaId = m_media[i].wId;
            dm->dmPaperSize = (short)m_media[i].wDriverPaper;
            dm->dmFields |= DM_PAPERSIZE;
            break;
          }
      }
      if (bMini) {
        bToStep5 = TRUE;
      } else if (m & PAGE_CHANGE_WIDTH) {
        dm->dmPaperWidth = (short)TenthMmFromDots(b->nWidth, FALSE);
        dm->dmFields |= DM_PAPERWIDTH;
      }
    } else if (bMini) {
      // Taken before anything changes, as the length test below asks whether the medium in use up
      // to now has a fixed length.
      const PRINTER_MEDIA& cur = MediaRef(m_page.wMediaId);
      // A request that changes neither the medium nor the width keeps the
      // page's width: the caller's block may hold a width it never applied
      // (a new sheet's default), which would narrow a die-cut label.
      const int nWidth = (m & PAGE_CHANGE_WIDTH) ? b->nWidth : m_page.nWidth;
      dm->dmPaperSize = (short)DriverPaperFromMediaId(b->wMediaId);
      // The dmFields bits tell the driver which values count. A custom size sets width and length
      // and clears the paper size; a medium does the reverse. The length bit is set again further
      // down if a length was requested too.
      if (!(m & PAGE_CHANGE_MEDIA)) {
        dm->dmPaperWidth = (short)TenthMmFromDots(nWidth, FALSE);
        dm->dmPaperLength = (short)TenthMmFromDots(b->nLength, TRUE);
        dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm->dmFields &= ~(DWORD)DM_PAPERSIZE;
      } else {
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmFields &= ~(DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH);
        m &= ~(UINT)PAGE_CHANGE_WIDTH;
      }
      BOOL bWidth = (m & PAGE_CHANGE_WIDTH) != 0;
      // A new width calls for another medium. So does a length more than 4 dots off on a
      // fixed-length medium: from 1000, a request for 1003 keeps the medium and one for 1005
      // starts the search.
      if (bWidth || (IsFixedLength(cur.dwFlags) && !(m & PAGE_CHANGE_MEDIA) && (m & PAGE_CHANGE_LENGTH) &&
                     (b->nLength - m_page.nLength > 4 || m_page.nLength - b->nLength > 4))) {
        PRINTER_MEDIA found;
        if (FindNearestMedia(nWidth, b->nLength, 0x2, 2, &found, b->nLaneFilter)) {
          const PRINTER_MEDIA* pOwn = FindMedia(b->wMediaId);
          // Several media can share a width. If the block's own medium is as wide as the one
          // found, it is preferred, so the caller's choice is kept.
          if (bWidth && pOwn != NULL && pOwn->nWidth == found.nWidth) found = *pOwn;
          dm->dmPaperSize = (short)found.wDriverPaper;
          dm->dmFields |= DM_PAPERSIZE;
          dm->dmFields &= ~(DWORD)DM_PAPERWIDTH;
          m_page.dwMediaFlags = found.dwFlags;
          if (m & PAGE_CHANGE_LENGTH) {
            ReadPageFromDevMode();
            // The sizes are written again because ReadPageFromDevMode can replace dmPaperWidth by
            // the medium's width while DM_PAPERWIDTH is clear, as it is at this point.
            dm->dmPaperWidth = (short)TenthMmFromDots(nWidth, FALSE);
            dm->dmPaperLength = (short)TenthMmFromDots(b->nLength, TRUE);
            dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            dm->dmFields &= ~(DWORD)DM_PAPERSIZE;
          }
        }
      }
      bToStep5 = TRUE;
    } else {
      if (m & PAGE_CHANGE_WIDTH) {
        dm->dmPaperWidth = (short)TenthMmFromDots(b->nWidth, FALSE);
        dm->dmFields |= DM_PAPERWIDTH;
      } else if (m & PAGE_CHANGE_MEDIA) {
        dm->dmPaperSize = (short)DriverPaperFromMediaId(b->wMediaId);
        dm->dmFields |= DM_PAPERSIZE;
      }
    }
    if (m & PAGE_CHANGE_LENGTH) {
      dm->dmPaperLength = (short)TenthMmFromDots(b->nLength, TRUE);
      dm->dmFields |= DM_PAPERLENGTH;
    }
    if (!bToStep5 && (m_dwModelFlags & 0x800000) && IsLayoutAValid()) {
      BYTE* p = PrivateData();
      DWORD n = PrivateSize();
      WORD wValid = 0;
      // The word at offset 2 says which fields count. ReadPageFromDevMode takes the medium at 6
      // under bit 0x1, the length at 18 under 0x2 and the lanes at 12 under 0x20. It is cleared
      // first and written last, so it covers just the fields set here.
      Wr16(p, n, 2, 0);
      auto writeMedium = [&](const PRINTER_MEDIA& med, WORD wValidBits) {
        Wr16(p, n, 6, med.wBaseId);
        Wr16(p, n, 12, (WORD)(med.nLanes ? med.nLanes : 1));
        wValid |= wValidBits;
      };
      if (m_model.dwFeatures & 0x4) {
        if (m & PAGE_CHANGE_DRIVER_OPTION) {
          DRIVER_MEDIA_OPTION o = FindDriverOption(b->wMediaId);
          const PRINTER_MEDIA& med = MediaRef(o.wMediaId);
          Wr16(p, n, 6, med.wBaseId);
          Wr16(p, n, 12, (WORD)(o.wLanes ? o.wLanes : 1));
          Wr32(p, n, 18, o.wLength);
          wValid |= 0x23;
          b->dwMediaFlags = med.dwFlags;
        } else if (m & PAGE_CHANGE_MEDIA) {
          writeMedium(MediaRef(b->wMediaId), 0x21);
          b->dwMediaFlags = MediaRef(b->wMediaId).dwFlags;
        } else if (m & PAGE_CHANGE_WIDTH) {
          PRINTER_MEDIA found;
          if (FindNearestMedia(b->nWidth, b->nLength, 0x2, 2, &found, b->nLaneFilter)) writeMedium(found, 0x21);
        }
        if (m & PAGE_CHANGE_LENGTH) {
          Wr32(p, n, 18, (DWORD)b->nLength);
          wValid |= 0x2;
          // In little-endian order byte 24 holds the 0x60000 bits that ApplyPrintKindBits sets in
          // the value at offset 22. As the word at offset 2 is rebuilt here, their mark 0x8 has to
          // be added again.
          if (n > 24 && (p[24] & 0x6)) wValid |= 0x8;
        }
        if (m & PAGE_CHANGE_MARGINS) {
          RECT rc = b->rcMargins;
          if ((m_dwModelFlags & 0x10000000) && (m_dwModelFlags & 0x100000)) {
            // One word serves both ends, so the smaller margin is stored: 35 and 50 give 35, and
            // reading back sets both to 35. Other models store the first byte of a margin step
            // instead, under bit 0x10.
            Wr16(p, n, 10, (WORD)(rc.top < rc.bottom ? rc.top : rc.bottom));
            wValid |= 0x40;
          } else {
            MARGIN_STEP s = FindMarginStep(rc.top, rc.bottom);
            Wr16(p, n, 10, (BYTE)s.data[0]);
            wValid |= 0x10;
          }
        }
      } else {
        PRINTER_MEDIA med = MediaRef(b->wMediaId);
        if (!(m & PAGE_CHANGE_MEDIA)) FindNearestMedia(b->nWidth, b->nLength, 0, 2, &med, 1);
        Wr16(p, n, 6, med.wBaseId);
        wValid |= 0x1;
      }
      Wr16(p, n, 2, wValid);
    }
  } else {
    // In landscape the driver's width and length are swapped. A page of 620 by 1000 tenths of a
    // millimetre is written as width 1000 and length 620. The orientation was stored above, so a
    // new one already counts here.
    BOOL bLandscape = dm->dmOrientation == 2;
    short w = (short)TenthMmFromDots(b->nWidth, FALSE), l = (short)TenthMmFromDots(b->nLength, TRUE);
    if ((m & (PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH)) || !(m & PAGE_CHANGE_MEDIA)) {
      dm->dmPaperWidth = bLandscape ? l : w;
      dm->dmPaperLength = bLandscape ? w : l;
      dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      dm->dmFields &= ~(DWORD)DM_PAPERSIZE;
    } else if (m & PAGE_CHANGE_MEDIA) {
      dm->dmPaperSize = (short)DriverPaperFromMediaId(b->wMediaId);
      dm->dmFields |= DM_PAPERSIZE;
      if (bLandscape)
        dm->dmPaperWidth = l;
      else
        dm->dmPaperLength = l;
    }
  }

  int nResult = 1;
  // A mini driver is called only if the DEVMODE names a size. Otherwise the result stays 1 and the
  // page is not read back.
  if (!bMini || (dm->dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH))) {
    nResult = ApplyDevMode(dm) ? 1 : 0;
    if (nResult) ReadPageFromDevMode();
  }
  if (m & PAGE_CHANGE_DRIVER_OPTION) m_dwPageChanged = 1;
  if (m_dwPageChanged) m_page.wMediaId = b->wMediaId;
  // The length read back has passed through tenths of a millimetre. At 300 dpi one tenth is about
  // 1.18 dots, so not every dot count survives; the requested one is restored for media without a
  // fixed length.
  if (bMini && (m_model.dwFeatures & 0x4) && !IsFixedLength(m_page.dwMediaFlags) && (m & PAGE_CHANGE_LENGTH))
    m_page.nLength = b->nLength;
  *b = m_page;
  if (m_dwCapabilities & 0x100) {
    const PRINTER_MEDIA& base = FindMediaBase(m_page.wMediaId);
    m_dwOptions = (base.dwFlags & 0x8) ? (m_dwOptions & ~0x100u) : (m_dwOptions | 0x100);
  }
  return nResult;
}

// Rebuilds the page block from the DEVMODE and the private data. The layout decides where the size
// comes from, then the borders are derived and the margins raised to them. The old margins and
// lane filter are carried over. It can also change the DEVMODE, so a caller must not rely on
// values it wrote there before.
void CPrinterInfo::ReadPageFromDevMode() {
  DEVMODEA* dm = m_pDevMode;
  if (dm == NULL) return;
  m_page.wReserved = 0;
  m_page.nLength = m_page.nWidth = 0;
  m_page.dwReserved = 0;
  m_page.wOrientation = (dm->dmFields & DM_ORIENTATION) ? (WORD)dm->dmOrientation : 2;
  if (dm->dmFields & DM_PAPERSIZE) {
    m_page.wMediaId = MediaIdFromDriverPaper((WORD)dm->dmPaperSize);
    const PRINTER_MEDIA* pm = FindMedia(m_page.wMediaId);
    // If the mini driver's paper matches no known medium, the first known one is selected and
    // applied, unless bit 0x10 of the setup state forbids it.
    if (m_bMiniDriverType != 0 && !(m_dwSetupState & 0x10) && (pm == NULL || (pm->dwFlags & MEDIA_UNKNOWN))) {
      PRINTER_MEDIA first = FindFirstKnownMedia();
      if (first.wId != 0) {
        dm->dmPaperSize = (short)first.wDriverPaper;
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmFields &= ~(DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH);
        ApplyDevMode(dm);
        m_page.wMediaId = first.wId;
      }
    }
  }
  // Without DM_PAPERSIZE the previous id is still in place. One that is not listed gives way to
  // the first medium.
  if (FindMedia(m_page.wMediaId) == NULL && !m_media.empty()) m_page.wMediaId = m_media[0].wId;
  const PRINTER_MEDIA& med = MediaRef(m_page.wMediaId);
  m_page.dwMediaFlags = med.dwFlags;
  const BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  int nLayout = GetPrivateLayout(FALSE);
  RECT rcMargins = m_page.rcMargins;
  BOOL bDieCut = (m_page.dwMediaFlags & MEDIA_DIE_CUT) != 0;
  if (nLayout == 'B') {
    m_page.nWidth = med.nWidth;
    m_page.nLength = med.nLength;
    BOOL bLandscape = m_page.wOrientation == 2;
    if (dm->dmFields & DM_PAPERWIDTH) {
      if (bLandscape)
        m_page.nLength = DotsFromTenthMm(dm->dmPaperWidth, TRUE);
      else
        m_page.nWidth = DotsFromTenthMm(dm->dmPaperWidth, FALSE);
    }
    if (dm->dmFields & DM_PAPERLENGTH) {
      if (bLandscape)
        m_page.nWidth = DotsFromTenthMm(dm->dmPaperLength, FALSE);
      else
        m_page.nLength = DotsFromTenthMm(dm->dmPaperLength, TRUE);
    }
  } else if (nLayout == 'A') {
    DRIVER_MEDIA_OPTION o = FindDriverOption(m_page.wMediaId);
    WORD wValid = IsLayoutAValid() ? Rd16(p, n, 2) : 0;
    if (o.wId != 0) {
      m_page.nWidth = o.wWidth;
      m_page.nLength = o.wLength;
    } else if (IsLayoutAValid() && (wValid & 0x1) && !m_media.empty()) {
      WORD wLanes = (wValid & 0x20) ? Rd16(p, n, 12) : 1;
      const PRINTER_MEDIA& c = FindMediaCopy(Rd16(p, n, 6), wLanes ? wLanes : 1);
      m_page.wMediaId = c.wId;
      m_page.dwMediaFlags = c.dwFlags;
      m_page.nWidth = c.nWidth;
      m_page.nLength = c.nLength;
      bDieCut = (c.dwFlags & MEDIA_DIE_CUT) != 0;
      // With both side margins at 0 the end margins are dropped too, and the die-cut borders below
      // then set all four.
      if (bDieCut && rcMargins.left == 0 && rcMargins.right == 0) rcMargins.top = rcMargins.bottom = 0;
      if (!bDieCut) {
        if (wValid & 0x2) m_page.nLength = (INT32)Rd32(p, n, 18);
        if ((m_dwModelFlags & 0x10000000) && (m_dwModelFlags & 0x100000)) {
          rcMargins.top = rcMargins.bottom = Rd16(p, n, 10);
        } else if (wValid & 0x10) {
          // The stored code leads back to its step, whose dots lie at offset 1 of the data. With a
          // step of 35, a top margin of 20 becomes 35 and a bottom margin of 50 stays.
          MARGIN_STEP s = FindMarginStepByKind(Rd16(p, n, 10));
          int v = Rd16((const BYTE*)s.data, 100, 1);
          if (rcMargins.top < v) rcMargins.top = v;
          if (rcMargins.bottom < v) rcMargins.bottom = v;
        }
      }
    } else {
      m_page.nWidth = med.nWidth;
      m_page.nLength = med.nLength;
      if ((dm->dmFields & DM_PAPERLENGTH) && !(m_bMiniDriverType != 0 && IsFixedLength(med.dwFlags)))
        m_page.nLength = DotsFromTenthMm(dm->dmPaperLength, TRUE);
    }
  } else {
    m_page.nWidth = med.nWidth;
    m_page.nLength = med.nLength;
    if (dm->dmFields & DM_PAPERWIDTH)
      m_page.nWidth = DotsFromTenthMm(dm->dmPaperWidth, FALSE);
    else
      dm->dmPaperWidth = (short)med.nWidthTenthMm;
    if (dm->dmFields & DM_PAPERLENGTH)
      m_page.nLength = DotsFromTenthMm(dm->dmPaperLength, TRUE);
    else
      dm->dmPaperLength = (short)med.nLengthTenthMm;
  }

  const PRINTER_MEDIA& cur = MediaRef(m_page.wMediaId);
  RECT rp;
  if (bDieCut) {
    rp = MediaBorders(cur);
    if (rcMargins.left < rp.left) rcMargins.left = rp.left;
    if (rcMargins.top < rp.top) rcMargins.top = rp.top;
    if (rcMargins.right < rp.right) rcMargins.right = rp.right;
    if (rcMargins.bottom < rp.bottom) rcMargins.bottom = rp.bottom;
  } else {
    rp.left = cur.nSideMargin;
    // The right border is what the left border and printable width leave over: 720 - 696 - 12
    // gives 12. The bottom works the same way without margin steps, and a page shorter than the
    // printable length would come out negative, hence the limit at 0.
    rp.right = m_page.nWidth - cur.nPrintableWidth - rp.left;
    if (m_marginSteps.empty()) {
      rp.top = cur.nEndMargin;
      rp.bottom = m_page.nLength - cur.nPrintableLength - rp.top;
    } else {
      size_t k = ((m_page.dwMediaFlags & 0x20) && m_marginSteps.size() >= 2) ? 1 : 0;
      rp.top = rp.bottom = Rd16((const BYTE*)m_marginSteps[k].data, 100, 1);
    }
    if (rp.bottom < 0) rp.bottom = 0;
    if (rp.right < 0) rp.right = 0;
    if (rcMargins.top < rp.top) rcMargins.top = rp.top;
    if (rcMargins.bottom < rp.bottom) rcMargins.bottom = rp.bottom;
  }
  m_page.rcPrintable = rp;
  m_page.rcMargins = rcMargins;
  if (!(m_page.dwMediaFlags & 0x80000000)) {
    RECT ro = {(LONG)m_dwOffset274[0], (LONG)m_dwOffset274[1], (LONG)m_dwOffset274[0], (LONG)m_dwOffset274[1]};
    m_page.rcOrigin = ro;
    RECT rs = rp;
    OffsetRect(&rs, (int)m_dwOffset275[0], (int)m_dwOffset275[1]);
    m_page.rcShiftedPrintable = rs;
  } else {
    m_page.rcOrigin = rp;
    m_page.rcShiftedPrintable = rp;
  }
}

// Reads the page anew and sets the side margins to the printable borders, since
// ReadPageFromDevMode raises them only for die-cut media.
void CPrinterInfo::RebuildPage() {
  if (m_pDevMode == NULL) return;
  if (m_page.nLaneFilter == 0) m_page.nLaneFilter = 1;
  ReadPageFromDevMode();
  m_dwPageChanged = 0;
  RECT rc = m_page.rcMargins;
  rc.left = m_page.rcPrintable.left;
  rc.right = m_page.rcPrintable.right;
  m_page.rcMargins = rc;
}

void CPrinterInfo::WritePageToPrivateData() {
  if (m_pDevMode == NULL) return;
  // The page goes into layout A of non-mini-driver printers; the options
  // are written for every printer.
  if (m_bMiniDriverType == 0 && GetPrivateLayout(TRUE) == 'A' && IsLayoutAValid()) {
    BYTE* p = PrivateData();
    DWORD n = PrivateSize();
    if (m_model.dwFeatures & 0x4) {
      const PRINTER_MEDIA& med = MediaRef(m_page.wMediaId);
      Wr16(p, n, 6, med.wBaseId);
      Wr16(p, n, 12, (WORD)(med.nLanes ? med.nLanes : 1));
      Wr32(p, n, 18, (DWORD)m_page.nLength);
      RECT rc = m_page.rcMargins;
      if ((m_dwModelFlags & 0x10000000) && (m_dwModelFlags & 0x100000)) {
        Wr16(p, n, 10, (WORD)(rc.top < rc.bottom ? rc.top : rc.bottom));
        // 99 is 0x63: medium, length, lanes and the direct margin 0x40. The 51 in the other branch
        // is 0x33, with 0x10 for a margin step instead.
        Wr16(p, n, 2, 99);
      } else {
        MARGIN_STEP s = FindMarginStep(rc.top, rc.bottom);
        Wr16(p, n, 10, (BYTE)s.data[0]);
        Wr16(p, n, 2, 51);
      }
    } else {
      Wr16(p, n, 6, m_page.wMediaId);
      Wr16(p, n, 2, 1);
    }
  }
  WritePrivateData();
}

// Asks the driver for the shortest length of a medium by offering a fresh DEVMODE with length 1
// and reading what it makes of it. The record's minimum extent is the answer if a step fails, and
// without a DEVMODE the model or the size range supplies it.
int CPrinterInfo::GetMinimumLength(WORD wId) const {
  if (m_pDevMode == NULL) return m_model.bMinLength ? m_model.nMinLength : m_rcSizeRange.top;
  IPrinterDriverApi* d = GetPrinterDriverApi();
  HANDLE hPrinter = NULL;
  int nAnswer = DotsFromTenthMm(m_ptMinExtent.y, TRUE);
  if (!d->OpenPrinter(m_szPrinterName, &hPrinter) || hPrinter == NULL) return nAnswer;
  LONG nSize = d->DocumentProperties(NULL, hPrinter, m_szPrinterName, NULL, NULL, 0);
  if (nSize >= (LONG)sizeof(DEVMODEA) - 64 && nSize < 0x100000) {
    std::vector<BYTE> fresh((size_t)nSize + sizeof(DEVMODEA), 0), out((size_t)nSize + sizeof(DEVMODEA), 0);
    DEVMODEA* pFresh = (DEVMODEA*)fresh.data();
    if (d->DocumentProperties(NULL, hPrinter, m_szPrinterName, pFresh, NULL, DM_OUT_BUFFER) == IDOK) {
      pFresh->dmPaperSize = (short)DriverPaperFromMediaId(wId);
      pFresh->dmPaperLength = 1;
      pFresh->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH;
      m_pDevMode->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH;
      DEVMODEA* pOut = (DEVMODEA*)out.data();
      LONG r = d->DocumentProperties(NULL, hPrinter, m_szPrinterName, pOut, pFresh, DM_IN_BUFFER | DM_OUT_BUFFER);
      if (r > 0 && r != IDCANCEL && (m_pDevMode->dmFields & DM_PAPERLENGTH))
        nAnswer = DotsFromTenthMm(pOut->dmPaperLength, FALSE);
    }
  }
  d->ClosePrinter(hPrinter);
  return nAnswer;
}

// Converts the stored dot values, each axis on its own. From 300 to 600 vertically, a length of
// 1000 becomes 2000 while widths stay. It must run once per switch, as a second call would scale
// again.
void CPrinterInfo::ScaleForResolution(int xOld, int yOld, int xNew, int yNew) {
  if (yNew != yOld) {
    m_rcSizeRange.top = ScaleValue(m_rcSizeRange.top, yNew, yOld);
    m_rcSizeRange.bottom = ScaleValue(m_rcSizeRange.bottom, yNew, yOld);
    m_rcSmallestOffsets.top = ScaleValue(m_rcSmallestOffsets.top, yNew, yOld);
    m_rcSmallestOffsets.bottom = ScaleValue(m_rcSmallestOffsets.bottom, yNew, yOld);
    WORD wStep = 0;
    // The step's dots start at the odd offset 1, so they are copied out and back instead of being
    // accessed as a WORD.
    memcpy(&wStep, m_lastMarginStep.data + 1, 2);
    wStep = (WORD)ScaleValue(wStep, yNew, yOld);
    memcpy(m_lastMarginStep.data + 1, &wStep, 2);
    m_page.nLength = ScaleValue(m_page.nLength, yNew, yOld);
    RECT a = m_page.rcMargins, b = m_page.rcPrintable, c = m_page.rcShiftedPrintable, o = m_page.rcOrigin;
    for (RECT* r : {&a, &b, &c, &o}) {
      r->top = ScaleValue(r->top, yNew, yOld);
      r->bottom = ScaleValue(r->bottom, yNew, yOld);
    }
    m_page.rcMargins = a, m_page.rcPrintable = b, m_page.rcShiftedPrintable = c, m_page.rcOrigin = o;
    m_model.nMinLength = ScaleValue(m_model.nMinLength, yNew, yOld);
    for (size_t i = 0; i < m_media.size(); i++) {
      m_media[i].nLength = (WORD)ScaleValue(m_media[i].nLength, yNew, yOld);
      m_media[i].nEndMargin = (WORD)ScaleValue(m_media[i].nEndMargin, yNew, yOld);
      m_media[i].nPrintableLength = (WORD)ScaleValue(m_media[i].nPrintableLength, yNew, yOld);
    }
  }
  if (xNew != xOld) {
    m_rcSizeRange.left = ScaleValue(m_rcSizeRange.left, xNew, xOld);
    m_rcSizeRange.right = ScaleValue(m_rcSizeRange.right, xNew, xOld);
    m_rcSmallestOffsets.left = ScaleValue(m_rcSmallestOffsets.left, xNew, xOld);
    m_rcSmallestOffsets.right = ScaleValue(m_rcSmallestOffsets.right, xNew, xOld);
    m_page.nWidth = ScaleValue(m_page.nWidth, xNew, xOld);
    RECT a = m_page.rcMargins, b = m_page.rcPrintable, c = m_page.rcShiftedPrintable, o = m_page.rcOrigin;
    for (RECT* r : {&a, &b, &c, &o}) {
      r->left = ScaleValue(r->left, xNew, xOld);
      r->right = ScaleValue(r->right, xNew, xOld);
    }
    m_page.rcMargins = a, m_page.rcPrintable = b, m_page.rcShiftedPrintable = c, m_page.rcOrigin = o;
    for (size_t i = 0; i < m_media.size(); i++) {
      m_media[i].nWidth = (WORD)ScaleValue(m_media[i].nWidth, xNew, xOld);
      m_media[i].nSideMargin = (WORD)ScaleValue(m_media[i].nSideMargin, xNew, xOld);
      m_media[i].nPrintableWidth = (WORD)ScaleValue(m_media[i].nPrintableWidth, xNew, xOld);
    }
  }
}

int CPrinterInfo::SetResolution(int x, int y) {
  if (x == m_ptResolution.x && y == m_ptResolution.y) return 1;
  BOOL bListed = FALSE;
  for (size_t i = 0; i < m_resolutions.size(); i++)
    if (m_resolutions[i].x == x && m_resolutions[i].y == y) bListed = TRUE;
  // A pair that is not listed is refused before anything is changed. Both values must match the
  // same entry.
  if (!bListed) return 0;
  // The media are scaled along; a capability library answers them anew.
  ScaleForResolution(m_ptResolution.x, m_ptResolution.y, x, y);
  if (m_pDevMode != NULL) {
    m_pDevMode->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    m_pDevMode->dmPrintQuality = (short)x;
    m_pDevMode->dmYResolution = (short)y;
  }
  m_ptResolution.x = x;
  m_ptResolution.y = y;
  RefreshLibraryMedia();
  m_ptResolutionCopy = m_ptResolution;
  return 1;
}

void CPrinterInfo::ApplyPrintKindBits(int nKind) {
  if (!(m_page.dwMediaFlags & 0x20) || nKind == 0 || !IsLayoutAValid() || !(m_dwModelFlags & 0x800000)) return;
  DWORD dwBits = nKind == 1 ? 0x20000 : nKind == 2 ? 0x60000 : nKind == 3 ? 0x40000 : 0;
  BYTE* p = PrivateData();
  DWORD n = PrivateSize();
  // Both bits are cleared before the new ones go in, so an earlier kind leaves no trace. Kinds 1,
  // 2 and 3 give 0x20000, 0x60000 and 0x40000; kind 0 has already returned and keeps what is
  // there.
  Wr32(p, n, 22, (Rd32(p, n, 22) & ~0x60000u) | dwBits);
  if (n > 2) p[2] |= 0x8;
}

// Prepares the device context for a label of the given length. NULL does not only mean failure: it
// is also returned when the length is unchanged and the kind is neither 2 nor 3, as no reset is
// made then.
HDC CPrinterInfo::ResetDC(HDC hDC, int nLength, int nKind) {
  if (hDC == NULL || m_pDevMode == NULL) return NULL;
  // The state before the first reset of a job is saved once; later labels find the copy and leave
  // it alone until RestorePageAfterJob.
  if (m_jobDevMode.empty()) {
    m_jobDevMode.assign((const BYTE*)m_pDevMode, (const BYTE*)m_pDevMode + m_dwDevModeSize);
    m_jobPage = m_page;
  }
  ApplyPrintKindBits(nKind);
  IPrinterDriverApi* d = GetPrinterDriverApi();
  if (nLength == m_page.nLength) {
    if (nKind != 2 && nKind != 3) return NULL;
    HDC h = d->ResetDC(hDC, m_pDevMode);
    if (h != NULL) m_dwDCReset = 1;
    return h;
  }
  PRINTER_PAGE b = m_page;
  b.nLength = nLength;
  // The flag keeps ApplyPage from discarding the saved job state.
  m_bInResetDC = TRUE;
  ApplyPage(PAGE_CHANGE_MARGINS | PAGE_CHANGE_LENGTH, &b);
  m_bInResetDC = FALSE;
  if (m_dwModelFlags & 0x800000) {
    if ((m_dwModelFlags & 0x10000000) || GetOsKind() == OS_KIND_NT)
      WritePageToPrivateData();
    else if (IsLayoutAValid())
      Wr16(PrivateData(), PrivateSize(), 2, 256);
  }
  // The kind bits are set a second time because the page change has rewritten the word at offset 2
  // and can have lost their mark 0x8.
  ApplyPrintKindBits(nKind);
  HDC h = d->ResetDC(hDC, m_pDevMode);
  if (h != NULL) m_dwDCReset = 1;
  return h;
}

void CPrinterInfo::RestorePageAfterJob() {
  if (m_jobDevMode.empty()) return;
  // The copy is put back only if the DEVMODE still has the size it was saved with. It is dropped
  // either way, so the next job saves its own.
  if (m_pDevMode != NULL && m_jobDevMode.size() == m_dwDevModeSize) {
    memcpy(m_pDevMode, m_jobDevMode.data(), m_dwDevModeSize);
    m_page = m_jobPage;
  }
  m_jobDevMode.clear();
}

// Gives the top left corner of the printable area. A die-cut label uses the margins of its base
// medium, or its own if the base is not listed. Other media take the left border, and for the top
// the margin step if one is found, else the printable top.
POINT CPrinterInfo::GetPrintableOrigin() const {
  POINT pt = {m_page.rcPrintable.left, m_page.rcPrintable.top};
  const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
  if (pMedia != NULL && (pMedia->dwFlags & MEDIA_DIE_CUT)) {
    const PRINTER_MEDIA* pBase = FindMedia(pMedia->wBaseId);
    if (pBase == NULL) pBase = pMedia;
    pt.x = pBase->nSideMargin;
    pt.y = pBase->nEndMargin;
    return pt;
  }
  MARGIN_STEP s = FindMarginStep(m_page.rcMargins.top, m_page.rcMargins.bottom);
  if (s.data[0] != 0) {
    if ((m_dwModelFlags & 0x10000000) && (m_dwModelFlags & 0x100000))
      pt.y = Rd16(PrivateData(), PrivateSize(), 10);
    else
      pt.y = Rd16((const BYTE*)s.data, 100, 1);
  }
  return pt;
}
