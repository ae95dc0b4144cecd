#include "editor/printing/PrinterInfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winspool.h>

#include <utility>

namespace {

void CopyText(LPSTR pszDest, size_t nSize, LPCSTR pszSrc) {
  if (nSize == 0) return;
  if (pszSrc == NULL) pszSrc = "";
  size_t n = strlen(pszSrc);
  if (n >= nSize) n = nSize - 1;
  memcpy(pszDest, pszSrc, n);
  pszDest[n] = '\0';
}

// value x resolution / 254 to the nearest integer.
int RoundDots(int nTenthMm, int nResolution) {
  double d = nTenthMm * (double)nResolution * 0.003937007874015748;
  return (int)(d + (d < 0 ? -0.5 : 0.5));
}

int RoundTenthMm(int nDots, int nResolution) {
  if (nResolution <= 0) return 0;
  double d = nDots / (double)nResolution * 254.0;
  return (int)(d + (d < 0 ? -0.5 : 0.5));
}

RECT MediaInsets(const PRINTER_MEDIA& m) {
  RECT rc = {m.nSideMargin, m.nEndMargin, m.nSideMargin, m.nEndMargin};
  return rc;
}

int ScaleValue(int v, int nNew, int nOld) { return nOld ? (int)((INT64)v * nNew / nOld) : v; }

}  // namespace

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
      m_dwModelFlags(0),
      m_wLaneCount(1),
      m_wSeriesKind(0),
      m_nLengthAdjust(0) {
  m_szDisplayName[0] = m_szPrinterName[0] = m_szDriverName[0] = m_szPortName[0] = m_szServerName[0] = '\0';
  m_ptMinExtent.x = m_ptMinExtent.y = 0;
  m_ptMaxExtent.x = m_ptMaxExtent.y = 0;
  m_ptResolution.x = m_ptResolution.y = 0;
  memset(&m_page, 0, sizeof(m_page));
  memset(&m_model, 0, sizeof(m_model));
  SetRectEmpty(&m_rcSizeRange);
}

CPrinterInfo::~CPrinterInfo() { FreeDriverData(); }

void CPrinterInfo::FreeDriverData() {
  if (m_dwSetupState & 1) {
    m_media.clear();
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
  m_page = o.m_page;
  m_dwCapabilities = o.m_dwCapabilities;
  m_dwOptions = o.m_dwOptions;
  m_dwModelFlags = o.m_dwModelFlags;
  m_wLaneCount = o.m_wLaneCount;
  m_wSeriesKind = o.m_wSeriesKind;
  m_model = o.m_model;
  m_media = o.m_media;
  m_rcSizeRange = o.m_rcSizeRange;
  m_nLengthAdjust = o.m_nLengthAdjust;
}

int CPrinterInfo::SetPrinter(LPCSTR pszName, DWORD dwModelCode) {
  if (pszName == NULL || (pszName[0] == '\0' && dwModelCode == 0)) return 0;
  // Finding an installed printer by model code needs the printer
  // enumeration; without a name there is nothing to open.
  if (pszName[0] == '\0') return 0;
  m_dwSetupState &= ~0x10u;
  FreeDriverData();
  CopyText(m_szDisplayName, sizeof(m_szDisplayName), pszName);
  CopyText(m_szPrinterName, sizeof(m_szPrinterName), pszName);
  if (!ReadSpooler()) return 0;

  // No capability library: the defaults of a system printer.
  memset(&m_page.rcMargins, 0, sizeof(m_page.rcMargins));
  m_dwModelFlags = 0;
  m_dwOptions = 0;
  m_dwCapabilities = (m_dwDevModeFields & DM_COLOR) ? 0x8 : 0;
  m_wSeriesKind = 2;
  m_wLaneCount = 1;
  memset(&m_model, 0, sizeof(m_model));
  m_model.dwFeatures = 0x51;
  m_model.wSheetFeatures = 9;
  m_model.dwColorCount = (m_dwDevModeFields & DM_COLOR) ? 16777215 : 2;
  m_model.wSeriesKind = 2;
  ReadStandardMedia();
  if (!m_media.empty()) m_dwSetupState |= 1;

  m_model.wCopiesLimit = (WORD)(m_dwMaxCopies < 32000 ? m_dwMaxCopies : 32000);
  if (m_dwMaxCopies > 1 && (m_dwDevModeFields & DM_COPIES)) m_model.dwFeatures |= 0x20;
  if (m_wRotation != 0) m_model.wSheetFeatures |= 0x10;

  // Size range in dots from the extents.
  m_rcSizeRange.left = m_ptMinExtent.x * m_ptResolution.x / 254;
  m_rcSizeRange.top = m_ptMinExtent.y * m_ptResolution.y / 254;
  m_rcSizeRange.right = m_ptMaxExtent.x * m_ptResolution.x / 254;
  m_rcSizeRange.bottom = m_ptMaxExtent.y * m_ptResolution.y / 254;
  if (m_rcSizeRange.left > 0 && m_rcSizeRange.top > 0 && m_rcSizeRange.right > 0 && m_rcSizeRange.bottom > 0) {
    m_rcSizeRange.left += 1;
    if (m_rcSizeRange.top < 4) m_rcSizeRange.top = 4;
  }
  RebuildPage();
  m_dwSetupState |= 0x10;
  return 1;
}

BOOL CPrinterInfo::ReadSpooler() {
  HANDLE hPrinter = NULL;
  if (!::OpenPrinterA(m_szPrinterName, &hPrinter, NULL) || hPrinter == NULL) return FALSE;
  BOOL bOk = FALSE;
  DWORD cb = 0;
  ::GetPrinterA(hPrinter, 2, NULL, 0, &cb);
  if (cb > 0) {
    std::vector<BYTE> buf(cb);
    if (::GetPrinterA(hPrinter, 2, buf.data(), cb, &cb)) {
      PRINTER_INFO_2A* pInfo = (PRINTER_INFO_2A*)buf.data();
      CopyText(m_szDriverName, sizeof(m_szDriverName), pInfo->pDriverName);
      CopyText(m_szPortName, sizeof(m_szPortName), pInfo->pPortName);
      CopyText(m_szServerName, sizeof(m_szServerName), pInfo->pServerName);
      LONG nSize = ::DocumentPropertiesA(NULL, hPrinter, m_szPrinterName, NULL, NULL, 0);
      if (nSize >= (LONG)sizeof(DEVMODEA) - 32) {
        DEVMODEA* pDevMode = (DEVMODEA*)calloc(1, (size_t)nSize);
        if (pDevMode != NULL) {
          if (::DocumentPropertiesA(NULL, hPrinter, m_szPrinterName, pDevMode, NULL, DM_OUT_BUFFER) == IDOK) {
            m_pDevMode = pDevMode;
            m_dwDevModeSize = (DWORD)nSize;
            bOk = TRUE;
          } else {
            free(pDevMode);
          }
        }
      }
    }
  }
  ::ClosePrinter(hPrinter);
  if (!bOk) return FALSE;
  m_dwState |= 1;

  // Standard capabilities.
  LPCSTR pszPort = m_szPortName;
  DWORD dwExt = (DWORD)::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_MINEXTENT, NULL, m_pDevMode);
  if (dwExt != (DWORD)-1 && dwExt != 0x7FFF7FFF) {
    m_ptMinExtent.x = LOWORD(dwExt);
    m_ptMinExtent.y = HIWORD(dwExt);
  }
  dwExt = (DWORD)::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_MAXEXTENT, NULL, m_pDevMode);
  if (dwExt != (DWORD)-1) {
    m_ptMaxExtent.x = LOWORD(dwExt);
    m_ptMaxExtent.y = HIWORD(dwExt);
  }
  int n = ::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_ORIENTATION, NULL, m_pDevMode);
  m_wRotation = (WORD)(n > 0 ? n : 0);
  n = ::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_COPIES, NULL, m_pDevMode);
  m_dwMaxCopies = (DWORD)(n > 0 ? n : 0);
  n = ::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_FIELDS, NULL, m_pDevMode);
  m_dwDevModeFields = (n == -1) ? m_pDevMode->dmFields : (DWORD)n;

  m_resolutions.clear();
  n = ::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_ENUMRESOLUTIONS, NULL, m_pDevMode);
  if (n > 0 && n < 1000) {
    std::vector<LONG> pairs((size_t)n * 2);
    if (::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_ENUMRESOLUTIONS, (LPSTR)pairs.data(), m_pDevMode) > 0) {
      for (int i = 0; i < n; i++) {
        POINT pt = {pairs[2 * i], pairs[2 * i + 1]};
        m_resolutions.push_back(pt);
      }
      for (size_t i = 1; i < m_resolutions.size(); i++)
        for (size_t j = i; j > 0 && (INT64)m_resolutions[j].x * m_resolutions[j].y <
                                        (INT64)m_resolutions[j - 1].x * m_resolutions[j - 1].y;
             j--)
          std::swap(m_resolutions[j], m_resolutions[j - 1]);
    }
  }
  int x = m_pDevMode->dmPrintQuality, y = m_pDevMode->dmYResolution;
  if (x > 0) {
    m_ptResolution.x = x;
    m_ptResolution.y = y > 0 ? y : x;
  } else if (!m_resolutions.empty()) {
    m_ptResolution = m_resolutions.back();
  } else {
    HDC hIC = ::CreateICA(NULL, m_szPrinterName, NULL, m_pDevMode);
    if (hIC != NULL) {
      m_ptResolution.x = ::GetDeviceCaps(hIC, LOGPIXELSX);
      m_ptResolution.y = ::GetDeviceCaps(hIC, LOGPIXELSY);
      ::DeleteDC(hIC);
    }
  }
  return TRUE;
}

void CPrinterInfo::ReadStandardMedia() {
  m_media.clear();
  LPCSTR pszPort = m_szPortName;
  int n = ::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_PAPERS, NULL, m_pDevMode);
  if (n <= 0 || n > 4096) return;
  std::vector<WORD> papers((size_t)n);
  std::vector<POINT> sizes((size_t)n);
  std::vector<char> names((size_t)n * 64 + 1, '\0');
  if (::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_PAPERS, (LPSTR)papers.data(), m_pDevMode) != n) return;
  if (::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_PAPERSIZE, (LPSTR)sizes.data(), m_pDevMode) != n) return;
  ::DeviceCapabilitiesA(m_szPrinterName, pszPort, DC_PAPERNAMES, names.data(), m_pDevMode);
  int rx = m_ptResolution.x > 0 ? m_ptResolution.x : 300;
  int ry = m_ptResolution.y > 0 ? m_ptResolution.y : 300;
  for (int i = 0; i < n; i++) {
    PRINTER_MEDIA m;
    memset(&m, 0, sizeof(m));
    m.wId = (WORD)(i + 1);
    m.wDriverPaper = papers[(size_t)i];
    m.nWidthTenthMm = sizes[(size_t)i].x;
    m.nLengthTenthMm = sizes[(size_t)i].y;
    m.nWidth = RoundDots(m.nWidthTenthMm, rx);
    m.nLength = RoundDots(m.nLengthTenthMm, ry);
    m.nPrintableWidth = m.nWidth;
    m.nPrintableLength = m.nLength;
    m.nLanes = 1;
    m.wBaseId = m.wId;
    m.dwFlags = MEDIA_FIXED_LENGTH;
    char szName[65];
    memcpy(szName, &names[(size_t)i * 64], 64);
    szName[64] = '\0';
    CopyText(m.szMetricName, sizeof(m.szMetricName), szName);
    CopyText(m.szInchName, sizeof(m.szInchName), szName);
    m_media.push_back(m);
  }
}

void CPrinterInfo::RebuildPage() {
  memset(&m_page, 0, sizeof(m_page));
  m_page.wOrientation = 2;
  m_page.nLaneFilter = 1;
  if (m_pDevMode == NULL) return;
  if (m_pDevMode->dmFields & DM_ORIENTATION) m_page.wOrientation = (WORD)m_pDevMode->dmOrientation;
  const PRINTER_MEDIA* pMedia = NULL;
  if (m_pDevMode->dmFields & DM_PAPERSIZE) {
    for (size_t i = 0; i < m_media.size(); i++)
      if (m_media[i].wDriverPaper == (WORD)m_pDevMode->dmPaperSize) pMedia = &m_media[i];
  }
  if (pMedia == NULL && !m_media.empty()) pMedia = &m_media[0];
  if (pMedia != NULL) {
    m_page.wMediaId = pMedia->wId;
    m_page.nWidth = pMedia->nWidth;
    m_page.nLength = pMedia->nLength;
    m_page.dwMediaFlags = pMedia->dwFlags;
    m_page.rcPrintable = MediaInsets(*pMedia);
    m_page.rcShiftedPrintable = m_page.rcPrintable;
  }
  if (m_pDevMode->dmFields & DM_PAPERWIDTH) m_page.nWidth = DotsFromTenthMm(m_pDevMode->dmPaperWidth, FALSE);
  if (m_pDevMode->dmFields & DM_PAPERLENGTH) m_page.nLength = DotsFromTenthMm(m_pDevMode->dmPaperLength, TRUE);
  m_page.rcMargins = m_page.rcPrintable;
}

int CPrinterInfo::RefreshIfSame(LPCSTR pszName) {
  if (pszName == NULL || strcmp(pszName, m_szPrinterName) != 0 || (m_dwModelFlags & 0x40000)) return 0;
  char szName[260];
  CopyText(szName, sizeof(szName), pszName);
  FreeDriverData();
  return SetPrinter(szName, 0);
}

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
  CopyText(pszBuffer, nSize < 260 ? nSize : 260, m_szPortName);
  return 1;
}

DEVMODEA* CPrinterInfo::GetDevMode() const { return (m_dwState & 1) ? m_pDevMode : NULL; }

const PRINTER_MODEL* CPrinterInfo::GetDriverExtra() const { return (m_dwSetupState & 1) ? &m_model : NULL; }

HDC CPrinterInfo::CreateDC() {
  if (!(m_dwState & 1)) return NULL;
  return ::CreateDCA(NULL, m_szPrinterName, NULL, m_pDevMode);
}

void CPrinterInfo::GetResolution(int* px, int* py) const {
  if (px) *px = m_ptResolution.x;
  if (py) *py = m_ptResolution.y;
}

int CPrinterInfo::DotsFromTenthMm(int nValue, BOOL bY) const {
  return RoundDots(nValue, bY ? m_ptResolution.y : m_ptResolution.x);
}

int CPrinterInfo::TenthMmFromDots(int nValue, BOOL bY) const {
  return RoundTenthMm(nValue, bY ? m_ptResolution.y : m_ptResolution.x);
}

int CPrinterInfo::SetCopies(int n) {
  if (n < 1 || n > (int)m_model.wCopiesLimit || (n > 1 && !(m_model.dwFeatures & 0x20))) return 0;
  if (m_pDevMode != NULL) {
    m_pDevMode->dmFields |= DM_COPIES;
    m_pDevMode->dmCopies = (short)n;
  }
  return 1;
}

DWORD CPrinterInfo::GetCapabilityFlags() const {
  DWORD dw = m_dwCapabilities;
  if (dw & 0x4000000) dw &= ~0x400u;
  return dw;
}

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

int CPrinterInfo::SetOptionFlags(DWORD dwFlags) {
  if (m_dwCapabilities & 0x4000000) {
    BOOL bPaired = (dwFlags & 0x4000000) != 0;
    dwFlags &= ~0x4000400u;
    if (!bPaired) dwFlags |= 0x400;
  }
  m_dwOptions = dwFlags & m_dwCapabilities;
  return 1;
}

const PRINTER_MEDIA* CPrinterInfo::FindMedia(WORD wId) const {
  for (size_t i = 0; i < m_media.size(); i++)
    if (m_media[i].wId == wId) return &m_media[i];
  return NULL;
}

const PRINTER_MEDIA* CPrinterInfo::GetMedia(int i) const {
  return (i >= 0 && i < (int)m_media.size()) ? &m_media[(size_t)i] : NULL;
}

void CPrinterInfo::DescribeMedia(LPSTR pszText, int nSize, BOOL bInches, int nWidth, int nLength, int nCopies,
                                 WORD wId) const {
  if (pszText == NULL || nSize <= 0) return;
  const PRINTER_MEDIA* pMedia = wId ? FindMedia(wId) : NULL;
  if (pMedia != NULL && (pMedia->dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT))) {
    CopyText(pszText, (size_t)nSize, bInches ? pMedia->szInchName : pMedia->szMetricName);
    return;
  }
  char sz[100];
  int rx = m_ptResolution.x > 0 ? m_ptResolution.x : 720;
  int ry = m_ptResolution.y > 0 ? m_ptResolution.y : 720;
  if (bInches)
    snprintf(sz, sizeof(sz), "%.2f\" x %.2f\"", nWidth / (double)rx, nLength / (double)ry);
  else
    snprintf(sz, sizeof(sz), "%.1fmm x %.1fmm", nWidth * 25.4 / rx, nLength * 25.4 / ry);
  if (nCopies > 1) {
    size_t n = strlen(sz);
    snprintf(sz + n, sizeof(sz) - n, " x %d", nCopies);
  }
  CopyText(pszText, (size_t)nSize, sz);
}

int CPrinterInfo::GetPage(PRINTER_PAGE* pPage, int nKind) const {
  if (pPage == NULL) return 0;
  *pPage = m_page;
  const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
  if (pMedia == NULL) return m_page.wMediaId == 0 ? 1 : 0;  // id 0: no medium chosen
  if ((pMedia->dwFlags & MEDIA_DIE_CUT) || nKind == 1 || (nKind != 0 && !(m_model.dwFeatures & 0x4))) {
    pPage->rcMargins = MediaInsets(*pMedia);
    pPage->rcPrintable = pPage->rcMargins;
    pPage->rcShiftedPrintable = pPage->rcMargins;
  }
  pPage->dwMediaFlags = pMedia->dwFlags;
  return 1;
}

int CPrinterInfo::GetMinimumLength(WORD wId) const {
  (void)wId;
  if (m_model.bMinLength) return m_model.nMinLength;
  return m_rcSizeRange.top;
}

int CPrinterInfo::ValidatePage(UINT m, PRINTER_PAGE* b) const {
  if (m & PAGE_CHANGE_LENGTH) {
    if (b->nLength < 0) b->nLength = 0;
    if (m_rcSizeRange.bottom > 0 && b->nLength > m_rcSizeRange.bottom) b->nLength = m_rcSizeRange.bottom;
    if (b->nLength < m_rcSizeRange.top) b->nLength = m_rcSizeRange.top;
  }
  if ((m & PAGE_CHANGE_MEDIA) && FindMedia(b->wMediaId) == NULL) return 0;
  if (b->wMediaId != 0 && FindMedia(b->wMediaId) == NULL) b->wMediaId = 0;
  if ((m & PAGE_CHANGE_ORIENTATION) && b->wOrientation != 1 && b->wOrientation != 2) return 0;
  if ((m & PAGE_CHANGE_LENGTH) && !(m & PAGE_CHANGE_MARGINS)) {
    int nMin = m_page.rcMargins.top + m_page.rcMargins.bottom + 4;
    if (b->nLength < nMin) b->nLength = nMin;
  } else if ((m & PAGE_CHANGE_LENGTH) && (m & PAGE_CHANGE_MARGINS)) {
    int nMin = b->rcMargins.top + b->rcMargins.bottom + 4;
    if (b->nLength < nMin) b->nLength = nMin;
  } else if (m & PAGE_CHANGE_MARGINS) {
    int nShort = m_page.nLength - b->rcMargins.top - b->rcMargins.bottom - 4;
    if (nShort < 0) {
      b->rcMargins.top += nShort / 2;
      b->rcMargins.bottom += nShort / 2;
    }
  }
  return 1;
}

int CPrinterInfo::ApplyPage(UINT nMask, PRINTER_PAGE* b) {
  if (b == NULL) return 0;
  UINT m = nMask & (m_model.wSheetFeatures | PAGE_CHANGE_SIZE_ITEM);
  if (m_model.dwFeatures & 0x4) {
    if (!ValidatePage(m, b)) {
      *b = m_page;
      return 0;
    }
  } else if (m & PAGE_CHANGE_MEDIA) {
    m &= ~(UINT)(PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH);
  }
  if (m & PAGE_CHANGE_ORIENTATION) m_page.wOrientation = b->wOrientation;
  if (m & PAGE_CHANGE_MEDIA) {
    const PRINTER_MEDIA* pMedia = FindMedia(b->wMediaId);
    if (pMedia != NULL) {
      m_page.wMediaId = pMedia->wId;
      m_page.nWidth = pMedia->nWidth;
      if (!(m & PAGE_CHANGE_LENGTH) || (pMedia->dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT)))
        m_page.nLength = pMedia->nLength;
      m_page.dwMediaFlags = pMedia->dwFlags;
      m_page.rcPrintable = MediaInsets(*pMedia);
      m_page.rcShiftedPrintable = m_page.rcPrintable;
    }
  }
  if (m & PAGE_CHANGE_WIDTH) m_page.nWidth = b->nWidth;
  if (m & PAGE_CHANGE_LENGTH) {
    const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
    if (pMedia == NULL || !(pMedia->dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT))) m_page.nLength = b->nLength;
  }
  if (m & PAGE_CHANGE_MARGINS) m_page.rcMargins = b->rcMargins;
  // The printer cannot print into its non-printable border.
  if (m_page.rcMargins.left < m_page.rcPrintable.left) m_page.rcMargins.left = m_page.rcPrintable.left;
  if (m_page.rcMargins.top < m_page.rcPrintable.top) m_page.rcMargins.top = m_page.rcPrintable.top;
  if (m_page.rcMargins.right < m_page.rcPrintable.right) m_page.rcMargins.right = m_page.rcPrintable.right;
  if (m_page.rcMargins.bottom < m_page.rcPrintable.bottom) m_page.rcMargins.bottom = m_page.rcPrintable.bottom;
  if (b->nLaneFilter > 0) m_page.nLaneFilter = b->nLaneFilter;
  if (m_pDevMode != NULL) {
    if (m & PAGE_CHANGE_ORIENTATION) {
      m_pDevMode->dmFields |= DM_ORIENTATION;
      m_pDevMode->dmOrientation = (short)m_page.wOrientation;
    }
    if (m & (PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH)) {
      m_pDevMode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      m_pDevMode->dmPaperWidth = (short)TenthMmFromDots(m_page.nWidth, FALSE);
      m_pDevMode->dmPaperLength = (short)TenthMmFromDots(m_page.nLength, TRUE);
    }
  }
  *b = m_page;
  const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
  if (pMedia != NULL) b->dwMediaFlags = pMedia->dwFlags;
  return 1;
}

void CPrinterInfo::ScaleForResolution(int xOld, int yOld, int xNew, int yNew) {
  if (yNew != yOld) {
    m_rcSizeRange.top = ScaleValue(m_rcSizeRange.top, yNew, yOld);
    m_rcSizeRange.bottom = ScaleValue(m_rcSizeRange.bottom, yNew, yOld);
    m_page.nLength = ScaleValue(m_page.nLength, yNew, yOld);
    m_page.rcMargins.top = ScaleValue(m_page.rcMargins.top, yNew, yOld);
    m_page.rcMargins.bottom = ScaleValue(m_page.rcMargins.bottom, yNew, yOld);
    m_page.rcPrintable.top = ScaleValue(m_page.rcPrintable.top, yNew, yOld);
    m_page.rcPrintable.bottom = ScaleValue(m_page.rcPrintable.bottom, yNew, yOld);
    m_page.rcShiftedPrintable.top = ScaleValue(m_page.rcShiftedPrintable.top, yNew, yOld);
    m_page.rcShiftedPrintable.bottom = ScaleValue(m_page.rcShiftedPrintable.bottom, yNew, yOld);
    m_model.nMinLength = ScaleValue(m_model.nMinLength, yNew, yOld);
    for (size_t i = 0; i < m_media.size(); i++) {
      m_media[i].nLength = ScaleValue(m_media[i].nLength, yNew, yOld);
      m_media[i].nEndMargin = ScaleValue(m_media[i].nEndMargin, yNew, yOld);
      m_media[i].nPrintableLength = ScaleValue(m_media[i].nPrintableLength, yNew, yOld);
    }
  }
  if (xNew != xOld) {
    m_rcSizeRange.left = ScaleValue(m_rcSizeRange.left, xNew, xOld);
    m_rcSizeRange.right = ScaleValue(m_rcSizeRange.right, xNew, xOld);
    m_page.nWidth = ScaleValue(m_page.nWidth, xNew, xOld);
    m_page.rcMargins.left = ScaleValue(m_page.rcMargins.left, xNew, xOld);
    m_page.rcMargins.right = ScaleValue(m_page.rcMargins.right, xNew, xOld);
    m_page.rcPrintable.left = ScaleValue(m_page.rcPrintable.left, xNew, xOld);
    m_page.rcPrintable.right = ScaleValue(m_page.rcPrintable.right, xNew, xOld);
    m_page.rcShiftedPrintable.left = ScaleValue(m_page.rcShiftedPrintable.left, xNew, xOld);
    m_page.rcShiftedPrintable.right = ScaleValue(m_page.rcShiftedPrintable.right, xNew, xOld);
    for (size_t i = 0; i < m_media.size(); i++) {
      m_media[i].nWidth = ScaleValue(m_media[i].nWidth, xNew, xOld);
      m_media[i].nSideMargin = ScaleValue(m_media[i].nSideMargin, xNew, xOld);
      m_media[i].nPrintableWidth = ScaleValue(m_media[i].nPrintableWidth, xNew, xOld);
    }
  }
}

int CPrinterInfo::SetResolution(int x, int y) {
  if (x == m_ptResolution.x && y == m_ptResolution.y) return 1;
  BOOL bListed = FALSE;
  for (size_t i = 0; i < m_resolutions.size(); i++)
    if (m_resolutions[i].x == x && m_resolutions[i].y == y) bListed = TRUE;
  if (!bListed) return 0;
  ScaleForResolution(m_ptResolution.x, m_ptResolution.y, x, y);
  if (m_pDevMode != NULL) {
    m_pDevMode->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    m_pDevMode->dmPrintQuality = (short)x;
    m_pDevMode->dmYResolution = (short)y;
  }
  m_ptResolution.x = x;
  m_ptResolution.y = y;
  return 1;
}

POINT CPrinterInfo::GetPrintableOrigin() const {
  POINT pt = {m_page.rcPrintable.left, m_page.rcPrintable.top};
  const PRINTER_MEDIA* pMedia = FindMedia(m_page.wMediaId);
  if (pMedia != NULL && (pMedia->dwFlags & MEDIA_DIE_CUT)) {
    pt.x = pMedia->nSideMargin;
    pt.y = pMedia->nEndMargin;
  }
  return pt;
}
