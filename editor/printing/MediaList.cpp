// The media list of a printer record: built from the capability library or
// from the driver's papers through the editor's media-name tables, and the
// lookups by id, base id and lanes, size, nearest size and driver paper.
#include <mbstring.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrintingUtil.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

namespace {

#pragma pack(push, 1)
// One row of the media-name tables: the two spellings of a medium, the kind that LookupMedia
// returns and the id that replaces the driver's paper number.
struct MEDIA_NAME_ENTRY {
  char szMetric[28];
  char szInch[28];
  WORD wKind;
  WORD wId;
};
#pragma pack(pop)
static_assert(sizeof(MEDIA_NAME_ENTRY) == 60, "a media-name entry is 60 bytes");

// Kinds from 10 up make ReadDriverMedia set MEDIA_DIE_CUT; 11 and 12 add MEDIA_ROUND, and 13 gets
// its own flags and shape rectangle instead.
const MEDIA_NAME_ENTRY kRollDieCut[] = {
    {"17mm x 54mm", "2/3\" x 2-1/8\"", 10, 269},
    {"17mm x 87mm", "2/3\" x 3-7/16\"", 10, 270},
    {"23mm x 23mm", "10/11\" x 10/11\"", 10, 370},
    {"29mm x 90mm", "1-1/7\" x 3-1/2\"", 10, 271},
    {"38mm x 90mm", "1-1/2\" x 3-1/2\"", 10, 272},
    {"62mm x 29mm", "2-3/7\" x 1-1/7\"", 10, 274},
    {"62mm x 100mm", "2-3/7\" x 4\"", 10, 275},
    {"102mm x 51mm", "4\" x 2\"", 10, 365},
    {"102mm x 152mm", "4\" x 6\"", 10, 366},
    {"12mm Dia", "1/2\" Dia", 11, 362},
    {"24mm Dia", "1\" Dia", 12, 363},
    {"58mm Dia", "2-1/3\" Dia", 13, 273},
};
// Ids are unique only within one model's tables: 257 is 12mm here but 6mm in kTapes, so an id
// means nothing without the model code.
const MEDIA_NAME_ENTRY kRollContinuous[] = {
    {"12mm", "1/2\"", 1, 257}, {"29mm", "1-1/7\"", 1, 258}, {"62mm", "2-3/7\"", 1, 259}, {"102mm", "4\"", 1, 260}};
const MEDIA_NAME_ENTRY kTapes[] = {
    {"3.5mm", "9/64\"", 1, 263}, {"6mm", "1/4\"", 1, 257}, {"9mm", "3/8\"", 1, 258},    {"12mm", "1/2\"", 1, 259},
    {"18mm", "3/4\"", 1, 260},   {"24mm", "1\"", 1, 261},  {"36mm", "1 1/2\"", 1, 262},
};
const MEDIA_NAME_ENTRY kPapers[] = {{"A7", "A7", 2, 265}, {"A6", "A6", 2, 70}};

// Exact, case-sensitive and multibyte-aware comparison.
BOOL SameMediaName(LPCSTR a, LPCSTR b) { return _mbscmp((const unsigned char*)a, (const unsigned char*)b) == 0; }

// Fills in the missing spelling: the entry matching the inch name overwrites the metric one, and
// the other way round. With inch name 1" the tapes table gives "24mm", id 261 and kind 1. Both
// buffers must hold at least 28 bytes. Without a match it returns 0 and leaves the names and *pwId
// as they were.
int LookupIn(const MEDIA_NAME_ENTRY* pTable, size_t n, LPSTR pszMetric, LPSTR pszInch, WORD* pwId) {
  for (size_t i = 0; i < n; i++) {
    if (SameMediaName(pTable[i].szInch, pszInch)) {
      CopyText(pszMetric, 28, pTable[i].szMetric);
      if (pwId) *pwId = pTable[i].wId;
      return pTable[i].wKind;
    }
    if (SameMediaName(pTable[i].szMetric, pszMetric)) {
      CopyText(pszInch, 28, pTable[i].szInch);
      if (pwId) *pwId = pTable[i].wId;
      return pTable[i].wKind;
    }
  }
  return 0;
}

// A shared blank record, so that lookups returning a reference have something to refer to when
// nothing matches. It also serves as the starting value of new records.
const PRINTER_MEDIA& EmptyMedia() {
  static PRINTER_MEDIA s_empty;  // zero-initialised
  return s_empty;
}

// Builds the suffix with its parentheses, from the string resource or, when that is missing or
// empty, as "(Special Tape)". Adding, finding and removing all use this text, so they agree on it.
void SpecialTapeSuffix(char* psz, size_t nSize) {
  CString s;
  if (!s.LoadString(IDS_SPECIAL_TAPE) || s.IsEmpty()) s = "Special Tape";
  snprintf(psz, nSize, "(%s)", (LPCSTR)s);
}

// Kinds 138 and 139 share one flag. Any k other than 16, 138 and 139 accepts just the media that
// carry neither sheet-kind flag.
BOOL PassesSheetKind(const PRINTER_MEDIA& m, int k) {
  if (k == 16) return (m.dwFlags & MEDIA_SHEET_KIND_16) != 0;
  if (k == 138 || k == 139) return (m.dwFlags & MEDIA_SHEET_KIND_138) != 0;
  return (m.dwFlags & (MEDIA_SHEET_KIND_16 | MEDIA_SHEET_KIND_138)) == 0;
}

}  // namespace

// Does nothing when the suffix is already there, so repeated calls do not pile it up. The text is
// joined without a space: "24mm" becomes "24mm(Special Tape)", which needs 4 + 14 + 1 = 19 bytes.
void AddSpecialTapeSuffix(char* pszName, size_t nSize) {
  if (pszName == NULL || HasSpecialTapeSuffix(pszName)) return;
  char szSuffix[300];
  SpecialTapeSuffix(szSuffix, sizeof(szSuffix));
  size_t n = strlen(pszName);
  if (n + strlen(szSuffix) + 1 > nSize) return;  // no room: the name stays whole
  strcat(pszName, szSuffix);
}

// Cuts the name at the first occurrence of the suffix, so whatever follows it goes too.
void RemoveSpecialTapeSuffix(char* pszName) {
  if (pszName == NULL) return;
  char szSuffix[300];
  SpecialTapeSuffix(szSuffix, sizeof(szSuffix));
  char* p = strstr(pszName, szSuffix);
  if (p != NULL) *p = '\0';
}

BOOL HasSpecialTapeSuffix(LPCSTR pszName) {
  if (pszName == NULL) return FALSE;
  char szSuffix[300];
  SpecialTapeSuffix(szSuffix, sizeof(szSuffix));
  return strstr(pszName, szSuffix) != NULL;
}

// Chooses the table by the two low bytes of the model code, read as characters. For example 0x4F30
// has '0' in the low byte and 'O' above it, which selects the two roll tables; '0' with a second
// byte outside 'O' to 'S' selects the tapes. The result is the entry's kind, or 0 for a name that
// the chosen table lacks.
int CPrinterInfo::LookupMedia(DWORD dwModelCode, LPSTR pszMetric, LPSTR pszInch, WORD* pwId) const {
  if (pszMetric == NULL || pszInch == NULL) return 0;
  BYTE lo = (BYTE)(dwModelCode & 0xFF), hi = (BYTE)((dwModelCode >> 8) & 0xFF);
  if (lo == '0') {
    if (hi >= 'O' && hi <= 'S') {
      int k = LookupIn(kRollDieCut, sizeof(kRollDieCut) / sizeof(kRollDieCut[0]), pszMetric, pszInch, pwId);
      if (k == 0) k = LookupIn(kRollContinuous, 4, pszMetric, pszInch, pwId);
      return k;
    }
    return LookupIn(kTapes, sizeof(kTapes) / sizeof(kTapes[0]), pszMetric, pszInch, pwId);
  }
  // Only the metric name is compared here, and neither name is rewritten.
  if (lo == '2') {
    for (size_t i = 0; i < sizeof(kPapers) / sizeof(kPapers[0]); i++)
      if (SameMediaName(kPapers[i].szMetric, pszMetric)) {
        if (pwId) *pwId = kPapers[i].wId;
        return kPapers[i].wKind;
      }
    return 0;
  }
  // Models without a table count as die-cut, keeping the driver's names and paper id.
  return 10;
}

// Builds m_media from the driver's paper numbers, names and sizes, then lets MeasureMedia refine
// the dimensions. Returns 0 when the driver reports no papers, more than 4096 of them, or when
// filtering leaves none. The measurement's own result is ignored, so a list whose papers could not
// be measured still counts as read.
int CPrinterInfo::ReadDriverMedia(BOOL bSplit) {
  IPrinterDriverApi* d = GetPrinterDriverApi();
  int n = d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERNAMES, NULL, m_pDevMode);
  if (n <= 0 || n > 4096) return 0;
  std::vector<WORD> papers((size_t)n, 0);
  std::vector<POINT> sizes((size_t)n);
  // The driver writes 64 characters for each name, without a terminating null when a name fills
  // them all; hence the copy into 65 bytes below.
  std::vector<char> names((size_t)n * 64 + 1, '\0');
  if (d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERS, (LPSTR)papers.data(), m_pDevMode) <= 0) return 0;
  d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERNAMES, names.data(), m_pDevMode);
  memset(sizes.data(), 0, sizes.size() * sizeof(POINT));
  d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERSIZE, (LPSTR)sizes.data(), m_pDevMode);
  m_media.assign((size_t)n, EmptyMedia());
  // Must come before the loop, because LookupMedia reads the model code: 0x32 is '2' and selects
  // the paper table. Being nonzero, it also keeps the filter for model code 0 from running.
  if (m_bMiniDriverType == 3) m_model.dwModelCode = 0x32;
  for (int i = 0; i < n; i++) {
    PRINTER_MEDIA& m = m_media[(size_t)i];
    m.wId = m.wBaseId = m.wDriverPaper = papers[(size_t)i];
    char szName[65];
    memcpy(szName, &names[(size_t)i * 64], 64);
    szName[64] = '\0';
    // At most 49 characters are kept, which fits the 50-byte buffers handed to LookupMedia.
    szName[49] = '\0';
    CopyText(m.szMetricName, sizeof(m.szMetricName), szName);
    CopyText(m.szInchName, sizeof(m.szInchName), szName);
    // With bSplit, a name such as 29mm|1-1/7" is divided at its last bar into metric and inch
    // names. Without a bar both names stay the same text.
    char* pBar = bSplit ? strrchr(m.szMetricName, '|') : NULL;
    if (pBar != NULL) {
      CopyText(m.szInchName, sizeof(m.szInchName), pBar + 1);
      *pBar = '\0';
    }
    // For these driver types the table's id replaces wId and wBaseId, while wDriverPaper keeps the
    // driver's own number. MediaIdFromDriverPaper and DriverPaperFromMediaId depend on that pair
    // to translate between the two.
    if (m_bMiniDriverType == 2 || m_bMiniDriverType == 3 || m_bMiniDriverType == 5) {
      char szMetric[50], szInch[50];
      CopyText(szMetric, sizeof(szMetric), m.szMetricName);
      CopyText(szInch, sizeof(szInch), m.szInchName);
      WORD wId = m.wId;
      int nKind = LookupMedia(m_model.dwModelCode, szMetric, szInch, &wId);
      CopyText(m.szMetricName, sizeof(m.szMetricName), szMetric);
      CopyText(m.szInchName, sizeof(m.szInchName), szInch);
      m.wId = m.wBaseId = wId;
      // The medium stays in the list, but FindNearestMedia and FindFirstKnownMedia pass over it.
      if (nKind == 0) {
        m.dwFlags = MEDIA_UNKNOWN;
      } else if (nKind >= 10) {
        m.dwFlags = MEDIA_DIE_CUT;
        if (nKind == 11 || nKind == 12) m.dwFlags |= MEDIA_ROUND;
        if (nKind == 13) {
          m.dwFlags |= 0x1600;
          SetRect(&m.rcShape, 232, 232, 232, 232);
        }
      }
    }
    // The driver gives paper sizes in tenths of a millimetre. The dots worked out from them are
    // provisional: MeasureMedia replaces them where the driver reports its physical page, and
    // otherwise they stand.
    m.nWidthTenthMm = (WORD)sizes[(size_t)i].x;
    m.nLengthTenthMm = (WORD)sizes[(size_t)i].y;
    m.nWidth = (WORD)DotsFromTenthMmAt(m.nWidthTenthMm, m_ptResolution.x);
    m.nLength = (WORD)DotsFromTenthMmAt(m.nLengthTenthMm, m_ptResolution.y);
    m.nPrintableWidth = m.nWidth;
    m.nPrintableLength = m.nLength;
    m.nLanes = 1;
  }
  if (m_model.dwModelCode == 0) {
    // Walks from the end so that an erase does not shift entries still to be visited.
    for (size_t i = m_media.size(); i-- > 0;)
      if (m_media[i].wId == 256 || m_media[i].wId == 262) m_media.erase(m_media.begin() + (long)i);
    // The DEVMODE must not go on selecting a paper that has just been dropped, so it moves to the
    // first one left.
    if (m_pDevMode != NULL && m_pDevMode->dmPaperSize == 256 && !m_media.empty())
      m_pDevMode->dmPaperSize = (short)m_media[0].wId;
  } else if ((m_dwModelFlags & 0x10000000) && (m_dwModelFlags & 0x100)) {
    for (size_t i = m_media.size(); i-- > 0;)
      if (m_media[i].wId <= 255) m_media.erase(m_media.begin() + (long)i);
    if (m_pDevMode != NULL && m_pDevMode->dmPaperSize <= 255 && !m_media.empty())
      m_pDevMode->dmPaperSize = (short)m_media[0].wId;
  }
  if (m_media.empty()) return 0;
  MeasureMedia();
  return 1;
}

// Finds the driver's paper number for each medium by comparing names. A medium whose name the
// driver does not list keeps its own id as the paper number.
void CPrinterInfo::MapDriverPaperIds() {
  for (size_t i = 0; i < m_media.size(); i++) m_media[i].wDriverPaper = m_media[i].wId;
  IPrinterDriverApi* d = GetPrinterDriverApi();
  int n = d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERNAMES, NULL, m_pDevMode);
  if (n <= 0 || n > 4096) return;
  std::vector<char> names((size_t)n * 64 + 1, '\0');
  std::vector<WORD> papers((size_t)n, 0);
  d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERNAMES, names.data(), m_pDevMode);
  d->DeviceCapabilities(m_szPrinterName, m_szPortName, DC_PAPERS, (LPSTR)papers.data(), m_pDevMode);
  // The first name that matches settles whether the driver speaks metric or inches, and later
  // names are compared in that system alone. If the first hit is the inch name 1", nBy becomes 2
  // and the metric names are no longer tried.
  int nBy = 0;  // 0 not decided, 1 metric names, 2 inch names
  for (int i = 0; i < n; i++) {
    char szName[65];
    memcpy(szName, &names[(size_t)i * 64], 64);
    szName[64] = '\0';
    BOOL bDone = FALSE;
    if (nBy != 2)
      for (size_t j = 0; j < m_media.size() && !bDone; j++)
        if (strcmp(m_media[j].szMetricName, szName) == 0) {
          m_media[j].wDriverPaper = papers[(size_t)i];
          nBy = 1;
          bDone = TRUE;
        }
    if (nBy != 1)
      for (size_t j = 0; j < m_media.size() && !bDone; j++)
        if (strcmp(m_media[j].szInchName, szName) == 0) {
          m_media[j].wDriverPaper = papers[(size_t)i];
          nBy = 2;
          bDone = TRUE;
        }
  }
}

// Selects each paper in turn in the shared DEVMODE and asks an information context for its page
// size and printing offset, in dots. The paper size and orientation are put back afterwards; the
// scale of 100 and the DM_PAPERSIZE flag stay set. Returns 0 without a DEVMODE or when a context
// cannot be created.
int CPrinterInfo::MeasureMedia() {
  if (m_pDevMode == NULL) return 0;
  IPrinterDriverApi* d = GetPrinterDriverApi();
  short nPaper = m_pDevMode->dmPaperSize;
  short nOrientation = m_pDevMode->dmOrientation;
  if (m_dwDevModeFields & DM_SCALE) m_pDevMode->dmScale = 100;
  // Portrait, so that width and length are not swapped by the user's orientation.
  if (m_dwDevModeFields & DM_ORIENTATION) m_pDevMode->dmOrientation = 1;
  int nMinX = 0x7FFFFFFF, nMinY = 0x7FFFFFFF;
  BOOL bOk = TRUE;
  for (size_t i = 0; i < m_media.size(); i++) {
    PRINTER_MEDIA& m = m_media[i];
    m_pDevMode->dmFields |= DM_PAPERSIZE;
    m_pDevMode->dmPaperSize = (short)m.wDriverPaper;
    HDC hIC = d->CreateIC(m_szDriverName, m_szPrinterName, m_szPortName, m_pDevMode);
    // Leaves the loop instead of returning, so that the DEVMODE is still restored below. Media
    // already measured keep their new values.
    if (hIC == NULL) {
      bOk = FALSE;
      break;
    }
    int nEsc = GETPHYSPAGESIZE;
    if (d->Escape(hIC, QUERYESCSUPPORT, sizeof(int), (LPCSTR)&nEsc, NULL) > 0) {
      POINT pt = {0, 0};
      if (d->Escape(hIC, GETPHYSPAGESIZE, 0, NULL, &pt) > 0) {
        m.nWidth = (WORD)pt.x;
        m.nLength = (WORD)pt.y;
      }
    }
    nEsc = GETPRINTINGOFFSET;
    if (d->Escape(hIC, QUERYESCSUPPORT, sizeof(int), (LPCSTR)&nEsc, NULL) > 0) {
      POINT pt = {0, 0};
      if (d->Escape(hIC, GETPRINTINGOFFSET, 0, NULL, &pt) > 0) {
        m.nSideMargin = (WORD)pt.x;
        m.nEndMargin = (WORD)pt.y;
        if (pt.x < nMinX) nMinX = pt.x;
        if (pt.y < nMinY) nMinY = pt.y;
      }
    }
    // The offset is taken off both sides, as if the margins were equal: 1000 dots with a side
    // margin of 30 leave 940. Negative results become 0, since the cast to WORD would turn them
    // into large sizes.
    int w = (int)m.nWidth - 2 * (int)m.nSideMargin, l = (int)m.nLength - 2 * (int)m.nEndMargin;
    m.nPrintableWidth = (WORD)(w > 0 ? w : 0);
    m.nPrintableLength = (WORD)(l > 0 ? l : 0);
    d->DeleteDC(hIC);
  }
  m_pDevMode->dmPaperSize = nPaper;
  if (m_dwDevModeFields & DM_ORIENTATION) m_pDevMode->dmOrientation = nOrientation;
  if (!bOk) return 0;
  // Checks that the driver still accepts the restored DEVMODE before the smallest offsets are
  // stored.
  HDC hIC = d->CreateIC(m_szDriverName, m_szPrinterName, m_szPortName, m_pDevMode);
  if (hIC == NULL) return 0;
  d->DeleteDC(hIC);
  // The smallest x and the smallest y may come from different media. The rectangle is left alone
  // when no medium reported an offset.
  if (nMinX != 0x7FFFFFFF) SetRect(&m_rcSmallestOffsets, nMinX, nMinY, nMinX, nMinY);
  return 1;
}

// Derives the resolution from the first medium, dividing its dots by its size in inches; the
// factor is 1/254, as an inch has 254 tenths of a millimetre. For 342 dots on 29 mm this gives
// 299.
void CPrinterInfo::GuessResolution() {
  if (m_media.empty()) return;
  const PRINTER_MEDIA& m = m_media[0];
  if (m.nWidthTenthMm == 0 || m.nLengthTenthMm == 0) return;
  int x = (int)(m.nWidth / (m.nWidthTenthMm * 0.003937007874015748));
  int y = (int)(m.nLength / (m.nLengthTenthMm * 0.003937007874015748));
  // Without a list of resolutions the value is rounded to the nearest ten, so 299 becomes 300.
  if (m_resolutions.empty()) {
    m_ptResolution.x = (x + 5) / 10 * 10;
    m_ptResolution.y = (y + 5) / 10 * 10;
    return;
  }
  INT64 nBest = -1;
  for (size_t i = 0; i < m_resolutions.size(); i++) {
    INT64 dx = m_resolutions[i].x - x, dy = m_resolutions[i].y - y;
    INT64 d2 = dx * dx + dy * dy;
    // With <=, the later of two equally near resolutions wins.
    if (nBest < 0 || d2 <= nBest) {
      nBest = d2;
      m_ptResolution = m_resolutions[i];
    }
  }
}

// An unknown id gives the blank record, not an error, so callers that care must check the result's
// wId.
const PRINTER_MEDIA& CPrinterInfo::MediaRef(WORD wId) const {
  for (size_t i = 0; i < m_media.size(); i++)
    if (m_media[i].wId == wId) return m_media[i];
  return EmptyMedia();
}

// Returns a copy, which stays valid when the media list is rebuilt.
PRINTER_MEDIA CPrinterInfo::FindMediaRecord(WORD wId) const { return MediaRef(wId); }

// The pointer leads into m_media and is valid only until the list is rebuilt or entries are
// erased.
const PRINTER_MEDIA* CPrinterInfo::FindMedia(WORD wId) const {
  for (size_t i = 0; i < m_media.size(); i++)
    if (m_media[i].wId == wId) return &m_media[i];
  return NULL;
}

const PRINTER_MEDIA* CPrinterInfo::GetMedia(int i) const {
  return (i >= 0 && i < (int)m_media.size()) ? &m_media[(size_t)i] : NULL;
}

// Goes from a medium to the one its wBaseId names, one step only. An unknown id starts from the
// first medium, and a base that is not in the list leaves the medium itself. An empty list throws,
// as there is nothing to refer to.
const PRINTER_MEDIA& CPrinterInfo::FindMediaBase(WORD wId) const {
  if (m_media.empty()) AfxThrowInvalidArgException();
  const PRINTER_MEDIA* p = FindMedia(wId);
  if (p == NULL) p = &m_media[0];
  if (p->wBaseId != p->wId) {
    const PRINTER_MEDIA* pBase = FindMedia(p->wBaseId);
    if (pBase != NULL) p = pBase;
  }
  return *p;
}

// Tries the exact base and lane count, then a single-lane substitute, then the first medium. An
// empty list throws.
const PRINTER_MEDIA& CPrinterInfo::FindMediaCopy(WORD wBase, int nLanes) const {
  if (m_media.empty()) AfxThrowInvalidArgException();
  for (size_t i = 0; i < m_media.size(); i++)
    if (m_media[i].wBaseId == wBase && m_media[i].nLanes == nLanes) return m_media[i];
  // Several lanes of a narrow tape: one wider tape instead.
  WORD wWide = wBase;
  // With the tape ids, 257 (6mm) in two lanes becomes 259 (12mm), and 258 (9mm) in two lanes
  // becomes 260 (18mm).
  if (nLanes >= 2 && nLanes <= 4) {
    if (wBase == 257) wWide = (WORD)(257 + nLanes);
    if (wBase == 258) wWide = (WORD)(258 + nLanes);
  }
  for (size_t i = 0; i < m_media.size(); i++)
    if (m_media[i].wBaseId == wWide && m_media[i].nLanes == 1) return m_media[i];
  return m_media[0];
}

// Gives the blank record when the list is empty or holds unknown media only.
PRINTER_MEDIA CPrinterInfo::FindFirstKnownMedia() const {
  for (size_t i = 0; i < m_media.size(); i++)
    if (!(m_media[i].dwFlags & MEDIA_UNKNOWN)) return m_media[i];
  return EmptyMedia();
}

// Sizes are in dots and must match exactly. A miss returns the first medium's id, which the caller
// cannot tell from a match.
WORD CPrinterInfo::FindMediaIdBySize(int nWidth, int nLength) const {
  if (m_media.empty()) AfxThrowInvalidArgException();
  for (size_t i = 0; i < m_media.size(); i++)
    if (m_media[i].nWidth == nWidth && m_media[i].nLength == nLength) return m_media[i].wId;
  return m_media[0].wId;
}

// nMode 0 wants an exact fit, 1 accepts only media at least as large, and other values take the
// closest in either direction. nLanes 0 admits any lane count. Returns 0 and leaves *pOut alone
// when nothing qualifies.
int CPrinterInfo::FindNearestMedia(int w, int l, DWORD f, int nMode, PRINTER_MEDIA* pOut, int nLanes) const {
  INT64 nBest = -1;
  const PRINTER_MEDIA* pBest = NULL;
  for (size_t i = 0; i < m_media.size(); i++) {
    const PRINTER_MEDIA& m = m_media[i];
    if (nLanes != 0 && m.nLanes != nLanes) continue;
    if (m_bMiniDriverType != 0 && (m.dwFlags & MEDIA_UNKNOWN)) continue;
    INT64 dw = (INT64)m.nWidth - w, dl = (INT64)m.nLength - l;
    // Length counts for fixed-length and die-cut media, or for all when f has 0x4; with l == 0
    // only width is compared. Otherwise a medium is scored by width alone. For 300 x 500 in mode
    // 2, a 310 x 520 label scores 100 + 400 = 500 and a continuous tape 320 wide scores 400, so
    // the tape wins.
    BOOL bBoth = (f & 0x4) || (l != 0 && (m.dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT)));
    INT64 nScore;
    if (l == 0) {
      if (nMode == 0) {
        if (dw != 0) continue;
        nScore = 0;
      } else if (nMode == 1) {
        if (dw < 0) continue;
        nScore = dw;
      } else {
        nScore = dw < 0 ? -dw : dw;
      }
    } else if (bBoth) {
      if (nMode == 0) {
        if (dw != 0 || dl != 0) continue;
        nScore = 0;
      } else {
        if (nMode == 1 && (dl < 0 || dw < 0)) continue;
        nScore = dl * dl + dw * dw;
      }
    } else {
      if (nMode == 0) {
        if (dw != 0) continue;
        nScore = 0;
      } else {
        if (nMode == 1 && dw < 0) continue;
        nScore = dw * dw;
      }
    }
    // The strict comparison keeps the earlier medium on a tie, so list order matters.
    if (pBest == NULL || nScore < nBest) {
      nBest = nScore;
      pBest = &m;
      if (nMode == 0) break;
    }
  }
  if (pBest == NULL) return 0;
  if (pOut) *pOut = *pBest;
  return 1;
}

// Here w and l are in tenths of a millimetre, not dots. Models ending in '1', '2' or 'A' match
// both dimensions and ignore the sheet kind at first; the others need a single-lane medium of kind
// k, die-cut when l is given and not die-cut when l is 0.
WORD CPrinterInfo::FindMediaForSheet(int w, int l, int k) const {
  if (m_media.empty()) AfxThrowInvalidArgException();
  BYTE lo = (BYTE)(m_model.dwModelCode & 0xFF);
  if (lo == '1' || lo == '2' || lo == 'A') {
    for (size_t i = 0; i < m_media.size(); i++)
      if (m_media[i].nWidthTenthMm == w && m_media[i].nLengthTenthMm == l) return m_media[i].wId;
  } else {
    for (size_t i = 0; i < m_media.size(); i++) {
      const PRINTER_MEDIA& m = m_media[i];
      if (!PassesSheetKind(m, k) || m.nLanes != 1) continue;
      if (l != 0 && (m.dwFlags & MEDIA_DIE_CUT) && m.nWidthTenthMm == w && m.nLengthTenthMm == l) return m.wId;
      if (l == 0 && !(m.dwFlags & MEDIA_DIE_CUT) && m.nWidthTenthMm == w) return m.wId;
    }
  }
  // Without an exact size, the first medium of the right kind is taken whatever its lanes, and
  // failing that the first in the list.
  for (size_t i = 0; i < m_media.size(); i++)
    if (PassesSheetKind(m_media[i], k)) return m_media[i].wId;
  return m_media[0].wId;
}

// An id of 0, or one not in the list, falls back to the nearest medium in either direction. The
// output is emptied first, so it is an empty string when 0 is returned.
int CPrinterInfo::GetMediaName(LPSTR pszOut, int nSize, BOOL bInch, int w, int l, int nLanes, WORD wId) const {
  if (pszOut == NULL || nSize <= 0) return 0;
  pszOut[0] = '\0';
  const PRINTER_MEDIA* p = wId != 0 ? FindMedia(wId) : NULL;
  PRINTER_MEDIA nearest;
  if (p == NULL) {
    if (!FindNearestMedia(w, l, m_model.wSheetFeatures & 0x6, 2, &nearest, nLanes)) return 0;
    p = &nearest;
  }
  CopyText(pszOut, (size_t)nSize, bInch ? p->szInchName : p->szMetricName);
  return 1;
}

// Driver type 0 does no translation, and a paper number that no medium has comes back unchanged.
WORD CPrinterInfo::MediaIdFromDriverPaper(WORD wPaper) const {
  if (m_bMiniDriverType != 0)
    for (size_t i = 0; i < m_media.size(); i++)
      if (m_media[i].wDriverPaper == wPaper) return m_media[i].wId;
  return wPaper;
}

WORD CPrinterInfo::DriverPaperFromMediaId(WORD wId) const {
  if (m_bMiniDriverType != 0)
    for (size_t i = 0; i < m_media.size(); i++)
      if (m_media[i].wId == wId) return m_media[i].wDriverPaper;
  return wId;
}

// Media of fixed size are described by name, without the copy count; others by their dimensions.
// At 300 dots per inch, 600 x 300 with three copies gives 2.00" x 1.00" x 3.
void CPrinterInfo::DescribeMedia(LPSTR pszText, int nSize, BOOL bInches, int nWidth, int nLength, int nCopies,
                                 WORD wId) const {
  if (pszText == NULL || nSize <= 0) return;
  const PRINTER_MEDIA* pMedia = wId ? FindMedia(wId) : NULL;
  if (pMedia != NULL && (pMedia->dwFlags & (MEDIA_FIXED_LENGTH | MEDIA_DIE_CUT))) {
    CopyText(pszText, (size_t)nSize, bInches ? pMedia->szInchName : pMedia->szMetricName);
    return;
  }
  char sz[100];
  // Stands in for a resolution that is not set and avoids a division by zero.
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
