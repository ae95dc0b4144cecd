/*
 * Gathers what the editor knows of one printer: names, DEVMODE, resolution, size limits, media and
 * option flags. SetPrinter drops the old data, reads spooler and driver, then asks the capability
 * library or falls back to defaults, and last computes the size range and the page. Bit 0 of
 * m_dwState says the spooler part is valid, bit 0 of m_dwSetupState that the model data is, and
 * bit 0x10 that setup ran to its end. The driver's dialog goes through the same reading steps
 * again when its result can change them.
 */
#include "editor/printing/PrinterInfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <utility>

#include "editor/printing/DriverData.h"
#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterEnum.h"
#include "editor/printing/PrintingUtil.h"

namespace {

IPrinterDriverApi* D() { return GetPrinterDriverApi(); }

// Driver names compared on their full length, case ignored.
BOOL IsDriver(LPCSTR pszDriver, LPCSTR pszName) { return _stricmp(pszDriver, pszName) == 0; }

}  // namespace

// The factor is 1/254, as an inch has 254 tenths of a millimetre. Halves round away from zero, so
// negative offsets mirror positive ones: 290 at 360 dpi is 411.02 and gives 411, -290 gives -411.
int DotsFromTenthMmAt(int nTenthMm, int nResolution) {
  double d = nTenthMm * (double)nResolution * 0.003937007874015748;
  return (int)(d + (d < 0 ? -0.5 : 0.5));
}

// The reverse of DotsFromTenthMmAt: 411 dots at 360 dpi are 289.98 and give 290 again. An unknown
// resolution gives 0 instead of a division by zero.
int TenthMmFromDotsAt(int nDots, int nResolution) {
  if (nResolution <= 0) return 0;
  double d = nDots / (double)nResolution * 254.0;
  return (int)(d + (d < 0 ? -0.5 : 0.5));
}

// Codes whose second byte is 'O' to 'S' and whose low byte is '0' count as the '4' model: 0x4F30
// becomes 0x4F34. The bits above the low byte stay. Codes have to be normalized on both sides
// before they are compared, as FindPrinterByModel does.
DWORD NormalizeModelCode(DWORD dwCode) {
  BYTE lo = (BYTE)(dwCode & 0xFF);
  BYTE hi = (BYTE)((dwCode >> 8) & 0xFF);
  if (lo == '0' && hi >= 'O' && hi <= 'S') return (dwCode & ~0xFFu) | '4';
  return dwCode;
}

CPrinterInfo::CPrinterInfo()
    : m_dwState(0),
      m_wRotation(0),
      m_dwMaxCopies(0),
      m_dwDevModeFields(0),
      m_dwDevModeSize(0),
      m_pDevMode(NULL),
      m_bMiniDriverType(0),
      m_dwMiniDriverValue(0),
      m_dwSetupState(0),
      m_dwCapabilities(0),
      m_dwOptions(0),
      m_dwEffectiveOptions(0),
      m_dwModelFlags(0),
      m_wLaneCount(1),
      m_wSeriesKind(0),
      m_dwPageChanged(0),
      m_dwDCReset(0),
      m_nLengthAdjust(0) {
  m_szDisplayName[0] = m_szPrinterName[0] = m_szDriverName[0] = m_szPortName[0] = m_szServerName[0] = '\0';
  m_szInfoDll[0] = '\0';
  m_ptMinExtent.x = m_ptMinExtent.y = 0;
  m_ptMaxExtent.x = m_ptMaxExtent.y = 0;
  m_ptResolution.x = m_ptResolution.y = 0;
  m_ptResolutionCopy = m_ptResolution;
  memset(&m_page, 0, sizeof(m_page));
  memset(&m_model, 0, sizeof(m_model));
  memset(m_dwOffset274, 0, sizeof(m_dwOffset274));
  memset(m_dwOffset275, 0, sizeof(m_dwOffset275));
  memset(&m_lastMarginStep, 0, sizeof(m_lastMarginStep));
  SetRectEmpty(&m_rcSizeRange);
  SetRectEmpty(&m_rcSmallestOffsets);
  IsWow64Process32();  // learnt once for the registry reads
}

CPrinterInfo::~CPrinterInfo() { FreeDriverData(); }

// Frees the DEVMODE and clears the lists, and takes back both "valid" bits, so the getters answer
// nothing until a new setup succeeds. Names and flags keep their old contents. Calling it twice
// does no harm, since the pointer is reset to NULL.
void CPrinterInfo::FreeDriverData() {
  if (m_dwSetupState & 1) {
    m_media.clear();
    m_options.clear();
    m_marginSteps.clear();
    m_dwSetupState &= ~1u;
  }
  m_resolutions.clear();
  if (m_pDevMode != NULL) free(m_pDevMode);
  m_pDevMode = NULL;
  m_dwDevModeSize = 0;
  m_dwState &= ~1u;
}

CPrinterInfo* CPrinterInfo::Clone() const {
  CPrinterInfo* p = new CPrinterInfo;
  p->CopyFrom(*this);
  return p;
}

// Makes an independent copy with a DEVMODE block of its own. The test for self-copy is needed
// because FreeDriverData would otherwise destroy the source. If the allocation fails, the copy has
// a NULL DEVMODE although its state bit is set, so the pointer needs its own test.
void CPrinterInfo::CopyFrom(const CPrinterInfo& o) {
  if (&o == this) return;
  FreeDriverData();
  m_dwState = o.m_dwState;
  memcpy(m_szDisplayName, o.m_szDisplayName, sizeof(m_szDisplayName));
  memcpy(m_szPrinterName, o.m_szPrinterName, sizeof(m_szPrinterName));
  memcpy(m_szDriverName, o.m_szDriverName, sizeof(m_szDriverName));
  memcpy(m_szPortName, o.m_szPortName, sizeof(m_szPortName));
  m_ptMinExtent = o.m_ptMinExtent;
  m_ptMaxExtent = o.m_ptMaxExtent;
  m_wRotation = o.m_wRotation;
  m_dwMaxCopies = o.m_dwMaxCopies;
  m_dwDevModeFields = o.m_dwDevModeFields;
  if (o.m_pDevMode != NULL && o.m_dwDevModeSize > 0) {
    m_pDevMode = (DEVMODEA*)calloc(1, o.m_dwDevModeSize);
    if (m_pDevMode != NULL) {
      memcpy(m_pDevMode, o.m_pDevMode, o.m_dwDevModeSize);
      m_dwDevModeSize = o.m_dwDevModeSize;
    }
  }
  memcpy(m_szServerName, o.m_szServerName, sizeof(m_szServerName));
  m_ptResolution = o.m_ptResolution;
  m_bMiniDriverType = o.m_bMiniDriverType;
  m_dwMiniDriverValue = o.m_dwMiniDriverValue;
  m_resolutions = o.m_resolutions;
  m_dwSetupState = o.m_dwSetupState;
  memcpy(m_szInfoDll, o.m_szInfoDll, sizeof(m_szInfoDll));
  m_page = o.m_page;
  m_dwCapabilities = o.m_dwCapabilities;
  m_dwOptions = o.m_dwOptions;
  m_dwEffectiveOptions = o.m_dwEffectiveOptions;
  m_dwModelFlags = o.m_dwModelFlags;
  m_marginSteps = o.m_marginSteps;
  memcpy(m_dwOffset274, o.m_dwOffset274, sizeof(m_dwOffset274));
  memcpy(m_dwOffset275, o.m_dwOffset275, sizeof(m_dwOffset275));
  m_wLaneCount = o.m_wLaneCount;
  m_wSeriesKind = o.m_wSeriesKind;
  m_dwPageChanged = o.m_dwPageChanged;
  m_dwDCReset = o.m_dwDCReset;
  m_model = o.m_model;
  m_media = o.m_media;
  m_options = o.m_options;
  m_rcSizeRange = o.m_rcSizeRange;
  m_rcSmallestOffsets = o.m_rcSmallestOffsets;
  m_ptResolutionCopy = o.m_ptResolutionCopy;
  m_lastMarginStep = o.m_lastMarginStep;
  m_nLengthAdjust = o.m_nLengthAdjust;
}

// ---------------------------------------------------------------------------
// Setting the printer

int CPrinterInfo::SetPrinter(LPCSTR pszName, DWORD dwModelCode) {
  // A model code does not replace the name argument: NULL is refused even with a code. An empty
  // name is accepted with a code, and then fails below if no installed printer matches.
  if (pszName == NULL || (pszName[0] == '\0' && dwModelCode == 0)) return 0;
  m_dwSetupState &= ~0x10u;

  char szDisplay[260];
  BOOL bWantSpecial = FALSE;
  char szFound[260] = "";
  // An installed printer of the wanted model beats the given name. Special tape is then decided by
  // bit 0x10000 of the code, otherwise by the suffix of the name.
  if (dwModelCode != 0 && FindPrinterByModel(dwModelCode, szFound, NULL)) {
    CopyText(szDisplay, sizeof(szDisplay), szFound);
    bWantSpecial = (dwModelCode & 0x10000) != 0;
  } else {
    CopyText(szDisplay, sizeof(szDisplay), pszName);
    bWantSpecial = HasSpecialTapeSuffix(pszName);
  }
  if (szDisplay[0] == '\0') return 0;

  FreeDriverData();
  CopyText(m_szDisplayName, sizeof(m_szDisplayName), szDisplay);
  // Two names are kept. The display name may carry the special-tape suffix, but the spooler knows
  // just the bare one, so every spooler and driver call uses m_szPrinterName.
  CopyText(m_szPrinterName, sizeof(m_szPrinterName), szDisplay);
  RemoveSpecialTapeSuffix(m_szPrinterName);
  if (!ReadSpooler()) return 0;

  // The driver's own special-tape mode follows the wanted one.
  char szDll[260];
  // The tape mode is the 16-bit word at offset 8 of the driver's private data, 4 for special tape
  // and 0 otherwise; hence the demand for at least 10 bytes.
  if (m_bMiniDriverType == 0 && FindDriverInfoDll(m_szDriverName, szDll, sizeof(szDll)) == 2 && PrivateSize() >= 10) {
    BYTE* pPriv = PrivateData();
    WORD wMode = bWantSpecial ? 4 : 0;
    WORD wNow = 0;
    memcpy(&wNow, pPriv + 8, 2);
    if (wNow != wMode) {
      memcpy(pPriv + 8, &wMode, 2);
      if (wMode == 4) AddSpecialTapeSuffix(m_szDisplayName, sizeof(m_szDisplayName));
      // This bit is set just for the call that hands the new mode to the driver and taken back
      // after it. The capabilities are read again in between, since they were read under the other
      // mode. The private pointer is fetched anew because ApplyDevMode has rewritten the block.
      pPriv[2] |= 0x4;
      ApplyDevMode(m_pDevMode);
      m_resolutions.clear();
      ReadStandardCaps();
      pPriv = PrivateData();
      if (pPriv != NULL) pPriv[2] &= (BYTE)~0x4;
    }
  }

  SetRectEmpty(&m_page.rcMargins);
  memset(m_dwOffset274, 0, sizeof(m_dwOffset274));
  memset(m_dwOffset275, 0, sizeof(m_dwOffset275));
  m_dwOptions = m_dwCapabilities = m_dwModelFlags = 0;
  m_dwEffectiveOptions = 0;
  m_wSeriesKind = 0;
  m_wLaneCount = 1;
  // Has to start at 0, because ApplyModelFlags and the rotation test in ReadModelDependentData
  // just add bits to it.
  m_model.wSheetFeatures = 0;
  m_model.dwModelCode = 0;  // a record set to another printer keeps no old model
  m_options.clear();

  ReadModelDependentData();
  FinishSetup();
  return 1;
}

// Steps 6 and 7 of setting the printer: the capability library's answers, or
// the defaults and the driver's own media without one.
void CPrinterInfo::ReadModelDependentData() {
  // With a library, an empty media list is filled from the driver, and a list from the library is
  // matched to the driver's papers for mini drivers. GuessResolution steps in wherever
  // ChooseResolution left 0.
  if (GetDeviceCaps()) {
    m_dwSetupState |= 1;
    if (m_media.empty()) {
      ReadDriverMedia(TRUE);
      if (m_ptResolution.x == 0) GuessResolution();
    } else if (m_bMiniDriverType != 0) {
      if (m_bMiniDriverType == 2) m_bMiniDriverType = 1;
      if (m_bMiniDriverType == 5) m_bMiniDriverType = 4;
      MapDriverPaperIds();
      MeasureMedia();
      if (m_ptResolution.x == 0) GuessResolution();
    }
    ReadDriverMediaOptions();
    ReadOptionWord();
  } else {
    ApplyLibraryDefaults();
    // Without a library the model data counts as valid only if the driver's own media could be
    // read; GetDriverExtra depends on this bit.
    if (m_media.empty() && ReadDriverMedia(FALSE)) m_dwSetupState |= 1;
    if (m_ptResolution.x == 0) GuessResolution();
  }
  m_ptResolutionCopy = m_ptResolution;
  // Capped at 32000 so that the count fits the 16-bit field and the signed dmCopies: 99 stays 99,
  // 40000 becomes 32000.
  m_model.wCopiesLimit = (WORD)(m_dwMaxCopies < 32000 ? m_dwMaxCopies : 32000);
  // Must come after the branches above, as ApplyLibraryDefaults assigns dwFeatures outright.
  // SetCopies refuses more than one copy without bit 0x20.
  if (m_dwMaxCopies > 1 && (m_dwDevModeFields & DM_COPIES)) m_model.dwFeatures |= 0x20;
  if (m_wRotation != 0) m_model.wSheetFeatures |= 0x10;
}

// The range comes before the page, and both need the resolution, media and flags from
// ReadModelDependentData. Bit 0x10 is set last, so it is missing after a setup that broke off.
void CPrinterInfo::FinishSetup() {
  ComputeSizeRange();
  RebuildPage();
  m_dwSetupState |= 0x10;
}

// Stands in for the library's answers. Colour support is taken from the driver's DEVMODE fields
// and decides both capability bit 0x8 and the colour count.
void CPrinterInfo::ApplyLibraryDefaults() {
  BOOL bColor = (m_dwDevModeFields & DM_COLOR) != 0;
  m_model.dwFeatures = 0x51;
  m_model.wSheetFeatures = 9;
  m_dwCapabilities = bColor ? 0x8 : 0;
  m_model.dwColorCount = bColor ? 16777215 : 2;
  m_wSeriesKind = m_model.wSeriesKind = 2;
  m_wLaneCount = 1;
}

// Translates the model flags M into capabilities K and features F. Bit 0x10000000 selects how the
// low bits are read: M = 0x10000008 takes just 0x4 away and leaves 0x51, while a plain 0x8 takes
// away all of 0x55 and leaves 0. K decides which options SetOptionFlags lets through.
void CPrinterInfo::ApplyModelFlags() {
  DWORD M = m_dwModelFlags;
  DWORD K = 0;
  DWORD F = (M & 0x200) ? 0x5D : 0x55;
  if (M & 0x10000000) {
    if (M & 0x1) F |= 0x1;
    if (M & 0x8) F &= ~0x4u;
    if (M & 0x2) F |= 0x10;
    if (M & 0x20) F |= 0x40;
  } else if (M & 0x8) {
    F &= ~0x55u;
  }
  if (m_dwMaxCopies == 1) F &= ~0x50u;
  if (GetOsKind() == OS_KIND_WIN95) F |= 0x100;
  if (M & 0x4) F |= 0x2;
  // Must follow the Windows 95 test, because it replaces the 0x100 set there with 0x200.
  if (M & 0x20000000) F = (F & ~0x100u) | 0x200;
  if (M & 0x40000000) F |= 0x400;
  if (M & 0x80000000) F |= 0x1800;
  if (M & 0x10) K |= 0x1;
  if (M & 0x8000000) K |= 0x2;
  if (M & 0x40) K |= 0x4;
  if (m_dwDevModeFields & DM_COLOR) K |= 0x8;
  if (M & 0x1000000) K |= 0x40;
  if (M & 0x400) K |= 0x80;
  if (M & 0x800) K |= 0x100;
  if (M & 0x8000) K |= 0x200;
  if ((M & 0x10000000) && (M & 0x1000)) K |= 0x400;
  if ((M & 0x10000000) && (M & 0x2000)) F |= 0x4000;
  if ((M & 0x10000000) && (M & 0x200000)) F |= 0x8000;
  if ((M & 0x10000000) && (M & 0x10000)) F |= 0x10000;
  // Sets two bits at once: 0x400 is the stored option and 0x4000000 marks that callers see it
  // inverted. The option and capability getters and SetOptionFlags rely on this pair.
  if (M & 0x4000000) K |= 0x4000400;
  if (M & 0x2000000) F |= 0x2000000;
  if (M & 0x80) K |= 0x10000;
  m_dwCapabilities = K;
  m_model.dwFeatures = F;
  m_model.wSheetFeatures |= 0xF;
}

// Turns the driver's extents from tenths of a millimetre into dots, rounding down. An unknown
// extent or resolution gives 0, which the media list then fills where it can.
void CPrinterInfo::ComputeSizeRange() {
  int rx = m_ptResolution.x, ry = m_ptResolution.y;
  INT64 minW = m_ptMinExtent.x, minL = m_ptMinExtent.y, maxW = m_ptMaxExtent.x, maxL = m_ptMaxExtent.y;
  RECT& r = m_rcSizeRange;  // left min width, top min length, right max width, bottom max length
  // In the crosswise case the width extents limit the length and the length extents the width,
  // each with the resolution of its own axis.
  if ((m_dwModelFlags & 0x80000) && !(m_dwModelFlags & 0x800000)) {
    // The extents are given crosswise.
    r.bottom = (LONG)(maxW * rx / 254);
    r.right = (LONG)(maxL * ry / 254);
    r.top = (LONG)(minW * rx / 254);
    r.left = (LONG)(minL * ry / 254);
  } else {
    if (m_bMiniDriverType != 0 && m_dwMiniDriverValue == 0) {
      if (maxL > 9900) maxL = 9900;
      // The names are compared to their ends, since the text is shorter than 24 characters. For
      // this driver a minimum length of 25 mm is raised to 28 mm.
      if (_strnicmp(m_szDriverName, "Dorvane WX-510/511", 24) == 0 && minL == 250) minL = 280;
    }
    r.left = (LONG)(minW * rx / 254);
    r.top = (LONG)(minL * ry / 254);
    r.right = (LONG)(maxW * rx / 254);
    r.bottom = (LONG)(maxL * ry / 254);
  }
  if (r.left > 0 && r.top > 0 && r.right > 0 && r.bottom > 0) {
    // Rounding down puts the minimum just under the real limit, so one dot is added: 40 tenths at
    // 360 dpi are 56.69, cut to 56 and raised to 57.
    r.left += 1;
    if (r.top < 4) r.top = 4;
  } else if (!m_media.empty()) {
    // Missing values come from the media list.
    int nMaxW = 0, nMaxL = 0;
    // 1150 mm serves as the starting value that the media have to undercut.
    int nMinW = DotsFromTenthMmAt(11500, rx), nMinL = DotsFromTenthMmAt(11500, ry);
    for (size_t i = 0; i < m_media.size(); i++) {
      const PRINTER_MEDIA& m = m_media[i];
      if (m.nWidth > nMaxW) nMaxW = m.nWidth;
      if (m.nLength > nMaxL) nMaxL = m.nLength;
      if (m.nWidth < nMinW) nMinW = m.nWidth;
      if (m.nLength < nMinL) nMinL = m.nLength;
    }
    if (r.left <= 0) r.left = nMinW;
    if (r.top <= 0) r.top = nMinL;
    if (r.right <= 0) r.right = nMaxW;
    if (r.bottom <= 0) r.bottom = nMaxL;
  }
  m_model.bMinLength = r.top > 0 ? 1 : 0;
  m_model.nMinLength = r.top > 0 ? r.top : 0;
}

// Expects FreeDriverData to have run, as the DEVMODE pointer is overwritten without freeing. Fills
// names and DEVMODE from the spooler, and closes the printer handle before the capability calls.
BOOL CPrinterInfo::ReadSpooler() {
  HANDLE hPrinter = NULL;
  if (!D()->OpenPrinter(m_szPrinterName, &hPrinter) || hPrinter == NULL) return FALSE;
  BOOL bOk = FALSE;
  DWORD cb = 0;
  D()->GetPrinter(hPrinter, 2, NULL, 0, &cb);
  if (cb >= sizeof(PRINTER_INFO_2A)) {
    std::vector<BYTE> buf(cb);
    if (D()->GetPrinter(hPrinter, 2, buf.data(), cb, &cb)) {
      PRINTER_INFO_2A* pInfo = (PRINTER_INFO_2A*)buf.data();
      CopyText(m_szDriverName, sizeof(m_szDriverName), pInfo->pDriverName);
      CopyText(m_szPortName, sizeof(m_szPortName), pInfo->pPortName);
      CopyText(m_szServerName, sizeof(m_szServerName), pInfo->pServerName);
      LONG nSize = D()->DocumentProperties(NULL, hPrinter, m_szPrinterName, NULL, NULL, 0);
      // The block must at least reach through dmFields and stay below 1 MB. The allocation is
      // never smaller than DEVMODEA, so its public fields can be read even when the driver reports
      // a shorter block.
      if (nSize >= (LONG)offsetof(DEVMODEA, dmFields) + 4 && nSize < 0x100000) {
        DEVMODEA* pDevMode = (DEVMODEA*)calloc(1, (size_t)nSize < sizeof(DEVMODEA) ? sizeof(DEVMODEA) : nSize);
        if (pDevMode != NULL) {
          m_pDevMode = pDevMode;
          m_dwDevModeSize = (DWORD)nSize;
          m_bMiniDriverType = 0;
          m_dwMiniDriverValue = 0;
          if (m_szDriverName[0] != '\0') GetMiniDriverType(m_szDriverName);
          // The sizes the driver wrote are checked against the size it asked for, because the
          // private data is found through them.
          if (D()->DocumentProperties(NULL, hPrinter, m_szPrinterName, pDevMode, NULL, DM_OUT_BUFFER) == IDOK &&
              pDevMode->dmSize + (DWORD)pDevMode->dmDriverExtra <= (DWORD)nSize) {
            bOk = TRUE;
          } else {
            free(pDevMode);
            m_pDevMode = NULL;
            m_dwDevModeSize = 0;
          }
        }
      }
    }
  }
  D()->ClosePrinter(hPrinter);
  if (!bOk) return FALSE;
  if (m_bMiniDriverType != 0 && !(m_pDevMode->dmFields & DM_PAPERSIZE)) RepairPerUserDevMode();
  m_dwState |= 1;
  return ReadStandardCaps();
}

// Fails just when the driver cannot name its DEVMODE fields; the other questions are optional. The
// resolution list is rebuilt from nothing, and its sort order is what ChooseResolution builds on.
BOOL CPrinterInfo::ReadStandardCaps() {
  IPrinterDriverApi* d = D();
  LPCSTR pszName = m_szPrinterName;
  LPCSTR pszPort = m_szPortName;
  int n = d->DeviceCapabilities(pszName, pszPort, DC_FIELDS, NULL, m_pDevMode);
  if (n == -1) return FALSE;
  m_dwDevModeFields = (DWORD)n;
  if (IsNt5OrLater() && d->DeviceCapabilities(pszName, pszPort, DC_COLORDEVICE, NULL, m_pDevMode) == 0)
    m_dwDevModeFields &= ~(DWORD)DM_COLOR;

  m_resolutions.clear();
  n = d->DeviceCapabilities(pszName, pszPort, DC_ENUMRESOLUTIONS, NULL, m_pDevMode);
  if (n > 0 && n < 1000) {
    std::vector<LONG> pairs((size_t)n * 2 + 2);
    int nGot = d->DeviceCapabilities(pszName, pszPort, DC_ENUMRESOLUTIONS, (LPSTR)pairs.data(), m_pDevMode);
    // The second answer may differ from the first, so it is cut to the room reserved. A negative
    // answer leaves the list empty.
    if (nGot > n) nGot = n;
    for (int i = 0; i < nGot; i++) {
      POINT pt = {pairs[2 * i], pairs[2 * i + 1]};
      m_resolutions.push_back(pt);
    }
    // A stable exchange sort by x times y.
    for (size_t i = 1; i < m_resolutions.size(); i++)
      for (size_t j = i; j > 0 && (INT64)m_resolutions[j].x * m_resolutions[j].y <
                                      (INT64)m_resolutions[j - 1].x * m_resolutions[j - 1].y;
           j--)
        std::swap(m_resolutions[j], m_resolutions[j - 1]);
  }
  ChooseResolution((int)m_resolutions.size());

  DWORD dw = (DWORD)d->DeviceCapabilities(pszName, pszPort, DC_MAXEXTENT, NULL, m_pDevMode);
  // The low word is the width, the high word the length: 0x0BB80168 means 360 by 3000. An error,
  // or a length without a width, turns both into 0, which means unknown to ComputeSizeRange.
  m_ptMaxExtent.x = LOWORD(dw);
  m_ptMaxExtent.y = HIWORD(dw);
  if (dw == (DWORD)-1 || (m_ptMaxExtent.x == 0 && m_ptMaxExtent.y != 0)) m_ptMaxExtent.x = m_ptMaxExtent.y = 0;
  dw = (DWORD)d->DeviceCapabilities(pszName, pszPort, DC_MINEXTENT, NULL, m_pDevMode);
  m_ptMinExtent.x = LOWORD(dw);
  m_ptMinExtent.y = HIWORD(dw);
  if (dw == (DWORD)-1 || dw == 0x7FFF7FFF || (m_ptMinExtent.x == 0 && m_ptMinExtent.y != 0))
    m_ptMinExtent.x = m_ptMinExtent.y = 0;
  n = d->DeviceCapabilities(pszName, pszPort, DC_ORIENTATION, NULL, m_pDevMode);
  if (n != -1 && n != 0) m_wRotation = (WORD)n;
  n = d->DeviceCapabilities(pszName, pszPort, DC_COPIES, NULL, m_pDevMode);
  if (n != -1 && n != 0) m_dwMaxCopies = (DWORD)n;
  return TRUE;
}

// A single resolution wins regardless of the DEVMODE. Quality values from -4 to -1 are names, not
// dpi, and pick from the sorted list: -1 the first entry, -4 the last. With three entries -2 and
// -3 give 0, which ReadModelDependentData hands on to GuessResolution.
void CPrinterInfo::ChooseResolution(int nCount) {
  const DEVMODEA* p = m_pDevMode;
  if (p == NULL) return;
  if (nCount == 1) {
    m_ptResolution = m_resolutions[0];
    return;
  }
  int q = p->dmPrintQuality;
  if (nCount >= 2 && (p->dmFields & DM_PRINTQUALITY) && q >= -4 && q <= -1) {
    if (q == -4) {
      m_ptResolution = m_resolutions[(size_t)nCount - 1];
    } else if (q == -1) {
      m_ptResolution = m_resolutions[0];
    } else if (nCount >= 4) {
      m_ptResolution = m_resolutions[q == -3 ? 1 : 2];
    } else if (nCount == 2) {
      m_ptResolution = m_resolutions[0];
    } else {
      m_ptResolution.x = m_ptResolution.y = 0;
    }
    return;
  }
  // With a y resolution present, dmPrintQuality holds the x resolution in dpi; without it, one
  // positive value serves both axes.
  if (p->dmFields & DM_YRESOLUTION) {
    m_ptResolution.x = q;
    m_ptResolution.y = p->dmYResolution;
  } else if ((p->dmFields & DM_PRINTQUALITY) && q > 0) {
    m_ptResolution.x = m_ptResolution.y = q;
  }
}

// Gives a mini driver's DEVMODE the paper number it lacks, found by comparing paper sizes; the
// first paper is taken if none fits. The three lists are read before anything is changed, so a
// failed question leaves the DEVMODE as it was.
BOOL CPrinterInfo::RepairPerUserDevMode() {
  IPrinterDriverApi* d = D();
  int n = d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERNAMES, NULL, m_pDevMode);
  if (n <= 0 || n > 4096) return FALSE;
  std::vector<char> names((size_t)n * 64 + 1, '\0');
  std::vector<POINT> sizes((size_t)n);
  std::vector<WORD> papers((size_t)n);
  if (d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERNAMES, names.data(), m_pDevMode) <= 0 ||
      d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERSIZE, (LPSTR)sizes.data(), m_pDevMode) <= 0 ||
      d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERS, (LPSTR)papers.data(), m_pDevMode) <= 0)
    return FALSE;
  int nIndex = 0;
  for (int i = 0; i < n; i++)
    if (sizes[(size_t)i].x == m_pDevMode->dmPaperWidth && sizes[(size_t)i].y == m_pDevMode->dmPaperLength) {
      nIndex = i;
      break;
    }
  m_pDevMode->dmFields |= DM_PAPERSIZE | DM_FORMNAME | DM_ORIENTATION;
  // The paper is now given by number, so the explicit measures are switched off to keep them from
  // overriding it.
  m_pDevMode->dmFields &= ~(DWORD)(DM_PAPERLENGTH | DM_PAPERWIDTH);
  m_pDevMode->dmPaperSize = (short)papers[(size_t)nIndex];
  char szName[65];
  // A paper name may fill its 64 characters without a terminator, hence the extra byte.
  memcpy(szName, &names[(size_t)nIndex * 64], 64);
  szName[64] = '\0';
  CopyText((LPSTR)m_pDevMode->dmFormName, sizeof(m_pDevMode->dmFormName), szName);
  m_pDevMode->dmOrientation = 2;

  // The printer's own default takes the public part.
  HANDLE hPrinter = NULL;
  if (d->OpenPrinter(m_szPrinterName, &hPrinter) && hPrinter != NULL) {
    DWORD cb = 0;
    d->GetPrinter(hPrinter, 2, NULL, 0, &cb);
    if (cb >= sizeof(PRINTER_INFO_2A)) {
      std::vector<BYTE> buf(cb);
      PRINTER_INFO_2A* pInfo = (PRINTER_INFO_2A*)buf.data();
      if (d->GetPrinter(hPrinter, 2, buf.data(), cb, &cb) && pInfo->pDevMode != NULL &&
          pInfo->pDevMode->dmSize >= sizeof(DEVMODEA)) {
        // Just the public part is replaced, and the size test before it makes sure that the target
        // has room; the private data behind it stays.
        memcpy(pInfo->pDevMode, m_pDevMode, sizeof(DEVMODEA));
        d->SetPrinter(hPrinter, 2, buf.data());
      }
    }
    d->ClosePrinter(hPrinter);
  }
  return CopyPerUserDevMode(m_szPrinterName);
}

// ---------------------------------------------------------------------------
// Names, DEVMODE and device contexts

int CPrinterInfo::RefreshIfSame(LPCSTR pszName) {
  // The comparison is case-sensitive and uses the bare name. Printers with flag 0x40000 are left
  // alone, because setting them by a name without suffix would switch special tape off.
  if (pszName == NULL || strcmp(pszName, m_szPrinterName) != 0 || (m_dwModelFlags & 0x40000)) return 0;
  char szName[260];
  CopyText(szName, sizeof(szName), pszName);
  FreeDriverData();
  return SetPrinter(szName, 0);
}

// Hands out the display name, so a special-tape printer is reported with its suffix and can be set
// again from that text. The buffer is emptied first, so it holds a valid string even when the
// answer is 0.
int CPrinterInfo::GetPrinterName(LPSTR pszBuffer, WORD nSize) const {
  if (pszBuffer == NULL || nSize == 0) return 0;
  pszBuffer[0] = '\0';
  if (!(m_dwState & 1)) return 0;
  CopyText(pszBuffer, nSize < 260 ? nSize : 260, m_szDisplayName);
  return 1;
}

int CPrinterInfo::GetPortName(LPSTR pszBuffer, WORD nSize) const {
  if (pszBuffer == NULL || nSize == 0) return 0;
  pszBuffer[0] = '\0';
  if (!(m_dwState & 1)) return 0;
  // The port is read again: the user may have moved the printer meanwhile.
  LPCSTR pszPort = m_szPortName;
  // Declared outside the block below because pszPort may point into it until the final copy. If
  // the spooler does not answer, the stored port is used.
  std::vector<BYTE> buf;
  HANDLE hPrinter = NULL;
  if (m_pDevMode != NULL && D()->OpenPrinter(m_szPrinterName, &hPrinter) && hPrinter != NULL) {
    DWORD cb = 0;
    D()->GetPrinter(hPrinter, 5, NULL, 0, &cb);
    if (cb >= sizeof(PRINTER_INFO_5A)) {
      buf.resize(cb);
      if (D()->GetPrinter(hPrinter, 5, buf.data(), cb, &cb) && ((PRINTER_INFO_5A*)buf.data())->pPortName != NULL)
        pszPort = ((PRINTER_INFO_5A*)buf.data())->pPortName;
    }
    D()->ClosePrinter(hPrinter);
  }
  CopyText(pszBuffer, nSize < 260 ? nSize : 260, pszPort);
  return 1;
}

// The block still belongs to this object and is freed by the next FreeDriverData, so callers must
// not keep the pointer across SetPrinter.
DEVMODEA* CPrinterInfo::GetDevMode() const { return (m_dwState & 1) ? m_pDevMode : NULL; }

const PRINTER_MODEL* CPrinterInfo::GetDriverExtra() const { return (m_dwSetupState & 1) ? &m_model : NULL; }

HDC CPrinterInfo::CreateDC() {
  if (!(m_dwState & 1) || m_pDevMode == NULL) return NULL;
  // For models with either flag the page travels in the driver's private data, so it must be
  // written before the DEVMODE is handed over. The caller has to delete the context.
  if (m_dwModelFlags & 0x10800000) WritePageToPrivateData();
  m_dwDCReset = 0;
  return D()->CreateDC(NULL, m_szPrinterName, m_szPortName, m_pDevMode);
}

// Lets the driver merge pIn into the current DEVMODE. pIn may be m_pDevMode itself, as in
// SetPrinter, and the corrections go into a copy, so the caller's block is not altered.
BOOL CPrinterInfo::ApplyDevMode(DEVMODEA* pIn) {
  if (pIn == NULL || m_pDevMode == NULL) return FALSE;
  DWORD cbIn = pIn->dmSize + (DWORD)pIn->dmDriverExtra;
  if (cbIn < offsetof(DEVMODEA, dmFields) + 4) return FALSE;
  std::vector<BYTE> copy(cbIn > sizeof(DEVMODEA) ? cbIn : sizeof(DEVMODEA), 0);
  memcpy(copy.data(), pIn, cbIn);
  DEVMODEA* d = (DEVMODEA*)copy.data();
  if (m_bMiniDriverType != 0 && m_dwMiniDriverValue == 0) {
    // Corrections for some mini drivers: a paper width of 59 becomes 60, and four drivers get a
    // longer paper, so 900 becomes 942 on the WX-410.
    if ((d->dmFields & DM_PAPERWIDTH) && d->dmPaperWidth == 59) d->dmPaperWidth = 60;
    if (d->dmFields & DM_PAPERLENGTH) {
      if (IsDriver(m_szDriverName, "Dorvane WX-410") || IsDriver(m_szDriverName, "Dorvane WX-411"))
        d->dmPaperLength = (short)(d->dmPaperLength + 42);
      else if (IsDriver(m_szDriverName, "Dorvane WX-530") || IsDriver(m_szDriverName, "Dorvane WX-490"))
        d->dmPaperLength = (short)(d->dmPaperLength + 40);
    }
  }
  HANDLE hPrinter = NULL;
  if (!D()->OpenPrinter(m_szPrinterName, &hPrinter) || hPrinter == NULL) return FALSE;
  // Starts from the current DEVMODE, so bytes the driver does not write keep their values.
  std::vector<BYTE> out(m_dwDevModeSize > sizeof(DEVMODEA) ? m_dwDevModeSize : sizeof(DEVMODEA), 0);
  memcpy(out.data(), m_pDevMode, m_dwDevModeSize);
  LONG n =
      D()->DocumentProperties(NULL, hPrinter, m_szPrinterName, (DEVMODEA*)out.data(), d, DM_IN_BUFFER | DM_OUT_BUFFER);
  D()->ClosePrinter(hPrinter);
  // A refused DEVMODE (0, IDCANCEL or an error) leaves the previous one.
  if (n <= 0 || n == IDCANCEL) return FALSE;
  memcpy(m_pDevMode, out.data(), m_dwDevModeSize);
  return TRUE;
}

// Shows the driver's dialog and afterwards reads again whatever the user's choice may have
// changed. Tape word, quality and y resolution are noted beforehand to tell whether a full reading
// is due.
int CPrinterInfo::ShowDriverProperties(HWND hParent) {
  if (m_pDevMode == NULL) return IDCANCEL;
  WritePageToPrivateData();
  BOOL bTapeCanChange = (m_dwModelFlags & 0x40000) || m_resolutions.size() > 1;
  WORD wTapeBefore = 0;
  if (bTapeCanChange && PrivateSize() >= 10) memcpy(&wTapeBefore, PrivateData() + 8, 2);
  if ((m_dwModelFlags & 0x2000000) && PrivateSize() >= 4) PrivateData()[3] |= 0x10;
  short qBefore = m_pDevMode->dmPrintQuality, yBefore = m_pDevMode->dmYResolution;

  std::vector<BYTE> copy(m_dwDevModeSize, 0);
  memcpy(copy.data(), m_pDevMode, m_dwDevModeSize);
  // The dialog writes to a separate block, so after Cancel or an error m_pDevMode still has the
  // state from before the dialog.
  std::vector<BYTE> out(m_dwDevModeSize, 0);
  HANDLE hPrinter = NULL;
  if (!D()->OpenPrinter(m_szPrinterName, &hPrinter) || hPrinter == NULL) return IDCANCEL;
  LONG n = D()->DocumentProperties(hParent, hPrinter, m_szPrinterName, (DEVMODEA*)out.data(), (DEVMODEA*)copy.data(),
                                   DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
  D()->ClosePrinter(hPrinter);
  if (n != IDOK) return (int)n;
  memcpy(m_pDevMode, out.data(), m_dwDevModeSize);

  WORD wTapeAfter = 0;
  if (bTapeCanChange && PrivateSize() >= 10) memcpy(&wTapeAfter, PrivateData() + 8, 2);
  BOOL bResChanged = m_pDevMode->dmPrintQuality != qBefore || m_pDevMode->dmYResolution != yBefore;
  BOOL bRereadAll = FALSE;
  if (bTapeCanChange) {
    bRereadAll = bResChanged || wTapeAfter != wTapeBefore;
  } else if ((m_dwModelFlags & 0x10000000) && (m_dwModelFlags & 0x4000)) {
    bRereadAll = TRUE;
  }
  if (bRereadAll) {
    m_resolutions.clear();
    ReadStandardCaps();
    if (m_dwSetupState & 1) {
      m_media.clear();
      m_options.clear();
      m_marginSteps.clear();
    }
    // Same clean start as in SetPrinter, since ReadModelDependentData builds on empty lists and
    // cleared flags. The display name then follows the tape mode chosen in the dialog.
    m_dwOptions = m_dwCapabilities = m_dwModelFlags = 0;
    m_model.wSheetFeatures = 0;
    ReadModelDependentData();
    ComputeSizeRange();
    if (bTapeCanChange) {
      if (wTapeAfter == 4)
        AddSpecialTapeSuffix(m_szDisplayName, sizeof(m_szDisplayName));
      else
        RemoveSpecialTapeSuffix(m_szDisplayName);
    }
  } else {
    // ReadOptionWord may change the effective options; where the tape cannot change, the earlier
    // ones are put back.
    DWORD dwEffective = m_dwEffectiveOptions;
    ReadOptionWord();
    if (!bTapeCanChange) m_dwEffectiveOptions = dwEffective;
  }
  RebuildPage();
  return IDOK;
}

void CPrinterInfo::GetResolution(int* px, int* py) const {
  if (px) *px = m_ptResolution.x;
  if (py) *py = m_ptResolution.y;
}

int CPrinterInfo::DotsFromTenthMm(int nValue, BOOL bY) const {
  return DotsFromTenthMmAt(nValue, bY ? m_ptResolution.y : m_ptResolution.x);
}

int CPrinterInfo::TenthMmFromDots(int nValue, BOOL bY) const {
  return TenthMmFromDotsAt(nValue, bY ? m_ptResolution.y : m_ptResolution.x);
}

// The limit of at most 32000 makes the cast to short lossless. A limit of 0, from a driver that
// named no maximum, refuses even one copy.
int CPrinterInfo::SetCopies(int n) {
  if (n < 1 || n > (int)m_model.wCopiesLimit || (n > 1 && !(m_model.dwFeatures & 0x20))) return 0;
  if (m_pDevMode != NULL) {
    m_pDevMode->dmFields |= DM_COPIES;
    m_pDevMode->dmCopies = (short)n;
  }
  return 1;
}

// Hides the stored bit 0x400 when it is one half of the inverted pair, so that callers see just
// 0x4000000.
DWORD CPrinterInfo::GetCapabilityFlags() const {
  DWORD dw = m_dwCapabilities;
  if (dw & 0x4000000) dw &= ~0x400u;
  return dw;
}

// Shows the stored bit 0x400 as its opposite: stored 0x400 is reported without 0x4000000, stored 0
// as 0x4000000.
DWORD CPrinterInfo::GetOptionFlags() const {
  DWORD dw = m_dwOptions;
  if (m_dwCapabilities & 0x4000000) {
    if (dw & 0x400)
      dw &= ~0x4000000u;
    else
      dw |= 0x4000000;
    dw &= ~0x400u;
  }
  return dw;
}

// The inverse of GetOptionFlags: 0x4000000 from the caller is stored as 0, its absence as 0x400. A
// 0x400 from the caller is dropped first for such models. Options the printer lacks are masked out
// silently, and the answer is 1 all the same.
int CPrinterInfo::SetOptionFlags(DWORD dwFlags) {
  if (m_dwCapabilities & 0x4000000) {
    BOOL bPaired = (dwFlags & 0x4000000) != 0;
    dwFlags &= ~0x4000400u;
    if (!bPaired) dwFlags |= 0x400;
  }
  m_dwOptions = dwFlags & m_dwCapabilities;
  m_dwEffectiveOptions = m_dwOptions;
  return 1;
}

// Gives a small x shift in dots for certain mini-driver models, chosen by tape width and the
// driver's physical offset or height; y stays 0. Each width is matched within one dot to absorb
// rounding. At 180 dpi, width 64 with offset 5 gives 4; at 360 dpi, width 128 with offset 10 gives
// 2. Other resolutions get no shift.
POINT CPrinterInfo::GetBandCorrection(HDC hDC) const {
  POINT pt = {0, 0};
  if (m_bMiniDriverType == 0 || m_dwMiniDriverValue != 0 || (m_model.dwModelCode & 0xFF) != '0' ||
      m_page.wOrientation == 1 || hDC == NULL)
    return pt;
  int nOffsetY = D()->GetDeviceCaps(hDC, PHYSICALOFFSETY);
  int nHeight = D()->GetDeviceCaps(hDC, PHYSICALHEIGHT);
  int w = m_page.nWidth;
  int r = m_ptResolution.x;
  if (r == 180) {
    if (w >= 41 && w <= 43 && nHeight == 43)
      pt.x = 1;
    else if (((w >= 63 && w <= 65) || (w >= 83 && w <= 85)) && nOffsetY == 5)
      pt.x = 4;
    else if (w >= 127 && w <= 129 && nOffsetY == 5 &&
             (IsDriver(m_szDriverName, "Dorvane WX-460") || IsDriver(m_szDriverName, "Dorvane WX-480/481")))
      pt.x = 6;
  } else if (r == 360) {
    if (w >= 83 && w <= 85 && nHeight == 85)
      pt.x = 1;
    else if (((w >= 127 && w <= 129) || (w >= 255 && w <= 257)) && nOffsetY == 10)
      pt.x = 2;
  }
  return pt;
}
