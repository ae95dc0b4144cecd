// Media tables, resolution and printable area of a printer record.
#include <math.h>
#include <string.h>

#include "library/printer/PrinterInfo.h"
#include "library/printer/PrinterSystem.h"

namespace {

// Fills the media table of a printer record, either from the Windows driver or from a capability
// library, and derives resolution, margins and extents from it. Both builders leave their entries
// in m_dev.media, which the lookup methods then search in stored order, returning copies. Measured
// page sizes come from ReadPrintableArea on the driver path and arrive inside the records on the
// other. ChooseResolutionByMedia divides those measured dots by the paper size, so it needs a
// filled table. ComputeExtents needs m_xRes and m_yRes set first, because it converts tenths of a
// millimetre to dots.
struct MEDIA_NAME {
  char metric[28];
  char inch[28];
  WORD kind;
  WORD id;
};

const MEDIA_NAME kDieCut[] = {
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
const MEDIA_NAME kRolls[] = {
    {"12mm", "1/2\"", 1, 257},
    {"29mm", "1-1/7\"", 1, 258},
    {"62mm", "2-3/7\"", 1, 259},
    {"102mm", "4\"", 1, 260},
};
const MEDIA_NAME kTapes[] = {
    {"3.5mm", "9/64\"", 1, 263}, {"6mm", "1/4\"", 1, 257}, {"9mm", "3/8\"", 1, 258},    {"12mm", "1/2\"", 1, 259},
    {"18mm", "3/4\"", 1, 260},   {"24mm", "1\"", 1, 261},  {"36mm", "1 1/2\"", 1, 262},
};
const MEDIA_NAME kMobile[] = {
    {"A7", "A7", 2, 265},
    {"A6", "A6", 2, 70},
};

// Inch names are tried over the whole table before any metric name. A hit returns the row's kind
// and, with bCopy, overwrites the other name with its counterpart, so "62mm" in both buffers
// becomes "62mm" and 2-3/7". Either pointer may be NULL, which skips that comparison. Zero means
// no match and leaves *pId alone.
template <size_t N>
int SearchTable(const MEDIA_NAME (&table)[N], LPSTR pszMetric, LPSTR pszInch, WORD* pId, BOOL bCopy) {
  for (size_t i = 0; i < N; ++i)
    if (pszInch && lstrcmpA(pszInch, table[i].inch) == 0) {
      if (bCopy && pszMetric) lstrcpynA(pszMetric, table[i].metric, 50);
      *pId = table[i].id;
      return table[i].kind;
    }
  for (size_t i = 0; i < N; ++i)
    if (pszMetric && lstrcmpA(pszMetric, table[i].metric) == 0) {
      if (bCopy && pszInch) lstrcpynA(pszInch, table[i].inch, 50);
      *pId = table[i].id;
      return table[i].kind;
    }
  return 0;
}

// An id of 0 in this blank entry is how the lookups report that nothing was found.
LIB_MEDIA_ENTRY ZeroMedia() {
  LIB_MEDIA_ENTRY e;
  ZeroMemory(&e, sizeof(e));
  return e;
}

}  // namespace

// There are 254 tenths of a millimetre in an inch, and adding 0.5 before the truncating cast
// rounds non-negative values. For example, 620 tenths at 300 dots per inch is 732.28, giving 732.
LONG CPrinterInfo::ToDotsX(LONG v) const { return (LONG)((double)v * m_xRes / 254.0 + 0.5); }
LONG CPrinterInfo::ToDotsY(LONG v) const { return (LONG)((double)v * m_yRes / 254.0 + 0.5); }

// The low byte of the model code picks the table and the high byte splits the '0' group. Code
// 0x5130 is '0' with 'Q', so die-cut names are tried before rolls, while 0x0030 goes to tapes. The
// return is 0 for no match, 1 or 2 for ordinary media and 10 to 13 for special sizes. The caller's
// id changes only on a table match.
int CPrinterInfo::LookupMediaNames(DWORD nModelCode, LPSTR pszMetric, LPSTR pszInch, WORD* pId) const {
  BYTE low = (BYTE)nModelCode, high = (BYTE)(nModelCode >> 8);
  WORD id = 0;
  int kind = 0;
  if (low == '0' && high >= 'O' && high <= 'S') {
    kind = SearchTable(kDieCut, pszMetric, pszInch, &id, TRUE);
    if (!kind) kind = SearchTable(kRolls, pszMetric, pszInch, &id, TRUE);
  } else if (low == '0') {
    kind = SearchTable(kTapes, pszMetric, pszInch, &id, TRUE);
  } else if (low == '2') {
    // Passing NULL and FALSE restricts the search to metric names and leaves both of the caller's
    // names as they were.
    kind = SearchTable(kMobile, pszMetric, NULL, &id, FALSE);
  } else {
    // An unlisted model group counts as a special size without a search, so *pId keeps the
    // driver's number.
    return 10;
  }
  if (kind && pId) *pId = id;
  return kind;
}

// The first call asks only for the count, and the later calls must report the same count, since
// the buffers were sized from it. If one differs, the table is emptied rather than left half
// filled.
BOOL CPrinterInfo::BuildMediaTableFromDriver(BOOL bSplitNames) {
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  int n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERNAMES, NULL, m_pDevMode);
  if (n <= 0) return FALSE;
  m_dev.media.assign(n, ZeroMedia());
  std::vector<WORD> ids(n);
  std::vector<char> names((size_t)n * 64);
  std::vector<POINT> sizes(n);
  if (sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERS, (LPSTR)&ids[0], m_pDevMode) != n ||
      sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERNAMES, &names[0], m_pDevMode) != n) {
    m_dev.media.clear();
    return FALSE;
  }
  // All three ids begin as the driver's number. Only id may be replaced by a table id below, so
  // driverPaperId still holds what the driver expects in dmPaperSize.
  for (int i = 0; i < n; ++i) m_dev.media[i].id = m_dev.media[i].linkedId = m_dev.media[i].driverPaperId = ids[i];
  // Must precede the name loop, which passes this code to LookupMediaNames, and KeepPlainPapers,
  // which does nothing once the code is non-zero.
  if (m_miniType == 3) m_dev.modelCode = '2';
  for (int i = 0; i < n; ++i) {
    LIB_MEDIA_ENTRY& e = m_dev.media[i];
    char name[64];
    memcpy(name, &names[(size_t)i * 64], 64);
    // Driver names occupy fixed 64-byte slots and need not end in a zero when full. Cutting at 49
    // characters also fits the 50-byte copies below.
    name[49] = 0;
    lstrcpynA(e.metricName, name, 50);
    lstrcpynA(e.inchName, name, 50);
    if (bSplitNames) {
      // The last bar divides the name: text after it becomes the inch name and text before it the
      // metric one. Without a bar both names stay equal.
      char* bar = strrchr(e.metricName, '|');
      if (bar) {
        lstrcpynA(e.inchName, bar + 1, 50);
        *bar = 0;
      }
    }
    if (m_miniType == 2 || m_miniType == 3 || m_miniType == 5) {
      int kind = LookupMediaNames(m_dev.modelCode, e.metricName, e.inchName, &e.id);
      if (kind == 0) {
        e.flags = LIB_MEDIA_NOT_RECOGNISED;
      } else if (kind <= 9) {
        // Kinds up to 9 are ordinary stock with no flags. From 10 up the entry is a special size,
        // and 11 to 13 add a shape or round mark on top.
        e.flags = 0;
      } else {
        e.flags = LIB_MEDIA_SPECIAL_SIZE;
        if (kind == 11 || kind == 12) e.flags |= LIB_MEDIA_SHAPE;
        if (kind == 13) {
          e.flags |= LIB_MEDIA_ROUND;
          for (DWORD& m : e.margins) m = 232;
        }
      }
    }
  }
  // Sizes are optional: if this call fails the tenths stay zero, and ChooseResolutionByMedia
  // guards against dividing by them.
  if (sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERSIZE, (LPSTR)&sizes[0], m_pDevMode) == n) {
    for (int i = 0; i < n; ++i) {
      m_dev.media[i].widthTenths = (WORD)sizes[i].x;
      m_dev.media[i].heightTenths = (WORD)sizes[i].y;
    }
  }
  for (LIB_MEDIA_ENTRY& e : m_dev.media) {
    e.reserved10 = e.reserved120 = e.reserved122 = 0;
    // FindMediaByDriverId compares copies exactly, so driver entries need 1 here to be found as
    // single media.
    e.copies = 1;
  }
  // Filtering comes before measuring because ReadPrintableArea opens an information context for
  // each remaining entry.
  KeepPlainPapers();
  if ((m_modelFlags & (1u << 28)) && (m_modelFlags & (1u << 8))) KeepCustomPapers();
  ReadPrintableArea();
  return TRUE;
}

// Drops ids 256 and 262, but only for records without a model code. If nothing would be left, the
// table stays whole. A DEVMODE that selected 256 is moved to the first kept entry so it doesn't
// point at a removed paper.
void CPrinterInfo::KeepPlainPapers() {
  if (m_dev.modelCode != 0) return;
  std::vector<LIB_MEDIA_ENTRY> kept;
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.id != 256 && e.id != 262) kept.push_back(e);
  if (kept.empty()) return;
  m_dev.media.swap(kept);
  if (m_pDevMode && m_pDevMode->dmPaperSize == 256) m_pDevMode->dmPaperSize = m_dev.media[0].id;
}

// The counterpart for records with a model code: ids below 256 go, so of the two kMobile rows 265
// stays and 70 is dropped. An empty result again leaves the table untouched.
void CPrinterInfo::KeepCustomPapers() {
  if (m_dev.modelCode == 0) return;
  std::vector<LIB_MEDIA_ENTRY> kept;
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.id >= 256) kept.push_back(e);
  if (kept.empty()) return;
  m_dev.media.swap(kept);
  if (m_pDevMode && m_pDevMode->dmPaperSize < 256) m_pDevMode->dmPaperSize = m_dev.media[0].id;
}

// Matches entries to driver papers by name, for tables whose ids aren't the driver's own. Each
// driverPaperId is first set to the entry's id, so unmatched entries, and all entries if the
// driver query fails, still have a usable value.
BOOL CPrinterInfo::MapDriverPaperIds() {
  for (LIB_MEDIA_ENTRY& e : m_dev.media) e.driverPaperId = e.id;
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  int n = sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERNAMES, NULL, m_pDevMode);
  if (n <= 0) return FALSE;
  std::vector<char> names((size_t)n * 64);
  std::vector<WORD> ids(n);
  if (sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERNAMES, &names[0], m_pDevMode) != n ||
      sys->DeviceCapabilities(m_szDevice, m_szPort, DC_PAPERS, (LPSTR)&ids[0], m_pDevMode) != n)
    return FALSE;
  int which = 0;  // 1 metric names, 2 inch names, fixed by the first match
  for (int i = 0; i < n; ++i) {
    // One byte longer than the driver's slot, so a name using all 64 characters still gets a
    // terminator.
    char name[65];
    memcpy(name, &names[(size_t)i * 64], 64);
    name[64] = 0;
    for (LIB_MEDIA_ENTRY& e : m_dev.media) {
      BOOL metric = (which == 0 || which == 1) && strcmp(e.metricName, name) == 0;
      BOOL inch = !metric && (which == 0 || which == 2) && strcmp(e.inchName, name) == 0;
      if (metric || inch) {
        // The first match fixes the language. Later names are compared with that column only, so
        // metric and inch names can't be mixed in one mapping.
        if (which == 0) which = metric ? 1 : 2;
        e.driverPaperId = ids[i];
        break;
      }
    }
  }
  return TRUE;
}

// A sole resolution wins outright, whatever the DEVMODE says. With two or more, a symbolic print
// quality from -1 to -4 picks from the sorted list. Otherwise the explicit numbers in the DEVMODE
// apply, and if none are given m_xRes and m_yRes keep their previous values.
void CPrinterInfo::ReadResolutions() {
  int n = GetLibPrinterSystem()->DeviceCapabilities(m_szDevice, m_szPort, DC_ENUMRESOLUTIONS, NULL, m_pDevMode);
  if (n > 0) {
    std::vector<LONG> pairs((size_t)n * 2);
    if (GetLibPrinterSystem()->DeviceCapabilities(m_szDevice, m_szPort, DC_ENUMRESOLUTIONS, (LPSTR)&pairs[0],
                                                  m_pDevMode) == n) {
      m_resolutions.resize(n);
      for (int i = 0; i < n; ++i) m_resolutions[i].x = pairs[2 * i], m_resolutions[i].y = pairs[2 * i + 1];
      SortResolutions();
    }
  }
  const DEVMODEA* dm = m_pDevMode;
  BOOL byQuality = FALSE;
  if (m_resolutions.size() == 1) {
    m_xRes = m_resolutions[0].x;
    m_yRes = m_resolutions[0].y;
    return;
  }
  if (m_resolutions.size() >= 2 && dm && (dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality <= -1 &&
      dm->dmPrintQuality >= -4) {
    ChooseResolutionByQuality(dm->dmPrintQuality);
    byQuality = TRUE;
  }
  if (!byQuality && dm) {
    // When DM_YRESOLUTION is set, Windows uses dmPrintQuality for the horizontal dots per inch;
    // without it, one positive value serves both axes.
    if (dm->dmFields & DM_YRESOLUTION) {
      m_xRes = dm->dmPrintQuality;
      m_yRes = dm->dmYResolution;
    } else if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) {
      m_xRes = m_yRes = dm->dmPrintQuality;
    }
  }
}

// Orders pairs by x times y, lowest first, which ChooseResolutionByQuality relies on for draft and
// high. So 300 x 600 (180000) precedes 600 x 600 (360000). The product is 64-bit to avoid
// overflow, and the strict comparison leaves equal products in place so the loop can end.
void CPrinterInfo::SortResolutions() {
  BOOL swapped = TRUE;
  while (swapped) {
    swapped = FALSE;
    for (size_t i = 0; i + 1 < m_resolutions.size(); ++i) {
      LONGLONG a = (LONGLONG)m_resolutions[i].x * m_resolutions[i].y;
      LONGLONG b = (LONGLONG)m_resolutions[i + 1].x * m_resolutions[i + 1].y;
      if (a > b) {
        std::swap(m_resolutions[i], m_resolutions[i + 1]);
        swapped = TRUE;
      }
    }
  }
}

void CPrinterInfo::ChooseResolutionByQuality(int nQuality) {
  const size_t n = m_resolutions.size();
  if (n == 0) return;
  // Stays zero when medium or low is asked of three pairs. SetDefaultsWithoutCapabilities treats a
  // zero resolution as undecided and turns to ChooseResolutionByMedia.
  POINT pick = {0, 0};
  if (nQuality == DMRES_HIGH) {
    pick = m_resolutions[n - 1];
  } else if (nQuality == DMRES_DRAFT) {
    pick = m_resolutions[0];
  } else if (n < 4) {
    if (n == 2) pick = m_resolutions[0];
  } else {
    // Medium takes the second pair and low the third, as the drivers expect.
    pick = nQuality == DMRES_MEDIUM ? m_resolutions[1] : m_resolutions[2];
  }
  m_xRes = pick.x;
  m_yRes = pick.y;
}

// Estimates dots per inch from the first entry's measured size: 732 dots across 620 tenths gives
// about 299.9. With a resolution list, the pair at the smallest squared distance is taken. TRUE
// means a listed pair was used; FALSE can still come with an estimate stored.
BOOL CPrinterInfo::ChooseResolutionByMedia() {
  if (m_dev.media.empty()) return FALSE;
  const LIB_MEDIA_ENTRY& e = m_dev.media[0];
  // Tenths of a millimetre over 254 is inches: a fraction, never an integer
  // division.
  double mx = e.widthTenths ? e.physWidth / (e.widthTenths / 254.0) : 0.0;
  double my = e.heightTenths ? e.physHeight / (e.heightTenths / 254.0) : 0.0;
  if (m_resolutions.empty()) {
    LONG x = (LONG)mx, y = (LONG)my;
    // Rounds to the nearest ten, which absorbs truncation: 299 + 5 is 304, and integer division
    // brings it to 300.
    m_xRes = (x + 5) / 10 * 10;
    m_yRes = (y + 5) / 10 * 10;
    return FALSE;
  }
  double best = -1;
  for (const POINT& p : m_resolutions) {
    double d = (p.x - mx) * (p.x - mx) + (p.y - my) * (p.y - my);
    // The negative start value accepts the first pair, and on a tie the later pair replaces the
    // earlier.
    if (best < 0 || d <= best) {
      best = d;
      m_xRes = p.x;
      m_yRes = p.y;
    }
  }
  return TRUE;
}

// Measures each paper by selecting it in the record's own DEVMODE and opening an information
// context. The paper and orientation are put back afterwards, also when a context can't be opened.
// That failure stops the loop, leaving later entries unmeasured and the record margins unset.
BOOL CPrinterInfo::ReadPrintableArea() {
  if (!m_pDevMode) return FALSE;
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  LONG minX = 0x7FFF, minY = 0x7FFF;
  short oldPaper = m_pDevMode->dmPaperSize;
  DWORD oldFields = m_pDevMode->dmFields;
  short oldOrientation = m_pDevMode->dmOrientation;
  BOOL orientationChanged = FALSE;
  if (m_dmFields & DM_SCALE) {
    // A scale of 100 percent and portrait orientation keep the measurements comparable from paper
    // to paper.
    m_pDevMode->dmScale = 100;
    m_pDevMode->dmFields |= DM_SCALE;
  }
  if (m_dmFields & DM_ORIENTATION) {
    m_pDevMode->dmOrientation = DMORIENT_PORTRAIT;
    orientationChanged = TRUE;
  }
  for (LIB_MEDIA_ENTRY& e : m_dev.media) {
    // Cleared first, so a driver that lacks one of the escapes leaves zeros rather than old
    // measurements.
    e.physWidth = e.physHeight = e.leftOffset = e.topOffset = e.printWidth = e.printHeight = 0;
    m_pDevMode->dmFields |= DM_PAPERSIZE;
    m_pDevMode->dmPaperSize = (short)e.driverPaperId;
    HDC hdc = sys->CreateIC(m_szDriver, m_szDevice, m_szPort, m_pDevMode);
    if (!hdc) {
      m_pDevMode->dmPaperSize = oldPaper;
      m_pDevMode->dmFields = oldFields;
      if (orientationChanged) m_pDevMode->dmOrientation = oldOrientation;
      return FALSE;
    }
    int esc = GETPHYSPAGESIZE;
    POINT pt = {0, 0};
    if (sys->Escape(hdc, QUERYESCSUPPORT, sizeof(int), (LPCSTR)&esc, NULL) > 0 &&
        sys->Escape(hdc, GETPHYSPAGESIZE, 0, NULL, &pt) > 0) {
      e.physWidth = (WORD)pt.x;
      e.physHeight = (WORD)pt.y;
    }
    esc = GETPRINTINGOFFSET;
    pt.x = pt.y = 0;
    if (sys->Escape(hdc, QUERYESCSUPPORT, sizeof(int), (LPCSTR)&esc, NULL) > 0 &&
        sys->Escape(hdc, GETPRINTINGOFFSET, 0, NULL, &pt) > 0) {
      e.leftOffset = (WORD)pt.x;
      e.topOffset = (WORD)pt.y;
      if (pt.x < minX) minX = pt.x;
      if (pt.y < minY) minY = pt.y;
    }
    // Assumes equal margins on opposite sides: 732 dots wide with an offset of 18 leaves 696
    // printable.
    e.printWidth = (WORD)(e.physWidth - 2 * e.leftOffset);
    e.printHeight = (WORD)(e.physHeight - 2 * e.topOffset);
    sys->DeleteDC(hdc);
  }
  m_pDevMode->dmPaperSize = oldPaper;
  if (orientationChanged) m_pDevMode->dmOrientation = oldOrientation;
  // The restored settings must still open a context before the smallest offsets are stored as
  // left, top, right and bottom.
  HDC hdc = sys->CreateIC(m_szDriver, m_szDevice, m_szPort, m_pDevMode);
  if (!hdc) return FALSE;
  sys->DeleteDC(hdc);
  m_dev.margins[0] = m_dev.margins[2] = minX;
  m_dev.margins[1] = m_dev.margins[3] = minY;
  return TRUE;
}

// Takes the smallest margin on each side over all entries. The bottom is calculated, so a height
// of 1200 with 1150 printable and a top offset of 20 gives 30, while the right repeats the left.
// An empty table leaves all four at 0xFFFF.
void CPrinterInfo::ComputeMinMargins() {
  LONG left = 0xFFFF, top = 0xFFFF, bottom = 0xFFFF;
  for (const LIB_MEDIA_ENTRY& e : m_dev.media) {
    if (e.leftOffset < left) left = e.leftOffset;
    if (e.topOffset < top) top = e.topOffset;
    LONG b = (LONG)e.physHeight - e.printHeight - e.topOffset;
    if (b < bottom) bottom = b;
  }
  m_dev.margins[0] = left;
  m_dev.margins[1] = top;
  m_dev.margins[2] = left;
  m_dev.margins[3] = bottom;
}

void CPrinterInfo::ComputeExtents() {
  LONG minW = m_minExtent.cx, minH = m_minExtent.cy, maxW = m_maxExtent.cx, maxH = m_maxExtent.cy;
  const BOOL newData = (m_modelFlags & (1u << 23)) != 0, oldData = (m_modelFlags & (1u << 19)) != 0;
  if (newData || !oldData) {
    if (m_miniType && m_miniValue == 0) {
      if (maxH > 9900) maxH = 9900;
      if (_strnicmp(m_szDriver, "Dorvane WX-510/511", 18) == 0 && minH == 250) minH = 280;
    }
  } else {
    // With only bit 19 set, the stored extents have width and height the other way round.
    std::swap(minW, minH);
    std::swap(maxW, maxH);
  }
  // The 64-bit product avoids overflow before the division, which truncates: 9900 tenths at 300
  // dots per inch gives 11692.
  m_dev.maxWidth = (LONG)((LONGLONG)maxW * m_xRes / 254);
  m_dev.maxHeight = (LONG)((LONGLONG)maxH * m_yRes / 254);
  m_dev.minWidth = (LONG)((LONGLONG)minW * m_xRes / 254);
  m_dev.minHeight = (LONG)((LONGLONG)minH * m_yRes / 254);
  if (m_dev.maxWidth > 0 && m_dev.maxHeight > 0 && m_dev.minWidth > 0 && m_dev.minHeight > 0) {
    // Makes up for truncation at the lower limit: 250 tenths at 300 is 295.3, stored as 295 and
    // raised to 296.
    m_dev.minWidth += 1;
    if (m_dev.minHeight < 4) m_dev.minHeight = 4;
    return;
  }
  // The search for minimums starts at 1150 mm in dots, so any shorter paper replaces it. Only
  // extents that came out zero or negative are then taken from the table.
  LONG start = (LONG)(m_yRes * 1150 / 25.4);
  LONG bigW = 0, smallW = start, bigH = 0, smallH = start;
  for (const LIB_MEDIA_ENTRY& e : m_dev.media) {
    if (e.physWidth > bigW) bigW = e.physWidth;
    if (e.physWidth < smallW) smallW = e.physWidth;
    if (e.physHeight > bigH) bigH = e.physHeight;
    if (e.physHeight < smallH) smallH = e.physHeight;
  }
  if (m_dev.maxWidth <= 0) m_dev.maxWidth = bigW;
  if (m_dev.minWidth <= 0) m_dev.minWidth = smallW;
  if (m_dev.maxHeight <= 0) m_dev.maxHeight = bigH;
  if (m_dev.minHeight <= 0) m_dev.minHeight = smallH;
}

// Each list is asked for twice, once for its count and once for its data, and -1 or 0 skips it.
// Media must be read before the flag rows, which are paired with entries by position, and before
// ComputeMinMargins.
void CPrinterInfo::ReadCapabilityMedia(const CCapabilityLibrary& lib) {
  int n = lib.Ask(m_szDriver, m_szPort, 269, NULL, m_pDevMode);
  m_modelFlags = n == -1 ? 0 : (DWORD)n;
  n = lib.Ask(m_szDriver, m_szPort, 257, NULL, m_pDevMode);
  if (n != -1 && n > 0) {
    std::vector<BYTE> buf((size_t)n * 138);
    lib.Ask(m_szDriver, m_szPort, 257, &buf[0], m_pDevMode);
    m_dev.media.assign(n, ZeroMedia());
    for (int i = 0; i < n; ++i) {
      // Records are copied byte for byte at a stride of 138, so the leading fields of
      // LIB_MEDIA_ENTRY must keep exactly that layout.
      memcpy(&m_dev.media[i], &buf[(size_t)i * 138], 138);
      if (m_dev.media[i].copies > 1) m_dev.mediaFlags |= 0x200;
    }
  }
  n = lib.Ask(m_szDriver, m_szPort, 279, NULL, m_pDevMode);
  if (n != -1 && n > 0) {
    std::vector<DWORD> buf((size_t)n * 5);
    lib.Ask(m_szDriver, m_szPort, 279, &buf[0], m_pDevMode);
    for (int i = 0; i < n && i < (int)m_dev.media.size(); ++i) {
      // A row is five DWORDs, flags then four margins, so entry 2 starts at buf[10]. Zero flags
      // leave the entry's margins alone.
      if (buf[i * 5] == 0) continue;
      m_dev.media[i].flags |= buf[i * 5];
      for (int k = 0; k < 4; ++k) m_dev.media[i].margins[k] = buf[i * 5 + 1 + k];
    }
  }
  n = lib.Ask(m_szDriver, m_szPort, 270, NULL, m_pDevMode);
  if (n != -1 && n > 0) {
    m_code270.assign(n, LIB_CODE270());
    ZeroMemory(&m_code270[0], n * sizeof(LIB_CODE270));
    lib.Ask(m_szDriver, m_szPort, 270, &m_code270[0], m_pDevMode);
  }
  ComputeMinMargins();
  if (m_code270.empty()) {
    ZeroMemory(&m_dev.code270, sizeof(m_dev.code270));
  } else {
    m_dev.code270 = m_code270.back();
    // The first row can only lower a non-zero top margin, and the bottom then follows it: 35 with
    // a row margin of 20 makes both 20.
    if (m_dev.margins[1] != 0 && m_code270[0].margin < m_dev.margins[1])
      m_dev.margins[1] = m_dev.margins[3] = m_code270[0].margin;
  }
}

BOOL CPrinterInfo::SetDefaultsWithoutCapabilities() {
  m_dev.capability = 0x51;
  m_dev.mediaFlags = 9;
  if (m_dmFields & DM_COLOR) {
    m_optionMask |= 8;
    m_dev.colour = 0xFFFFFF;
  } else {
    m_dev.colour = 2;
  }
  // An existing table is kept. The order matters, as the resolution estimate on the next line
  // reads sizes measured while the table is built.
  if (m_dev.media.empty() && BuildMediaTableFromDriver(FALSE)) m_setupFlags |= LIB_SETUP_CAPS;
  if (!m_xRes || !m_yRes) ChooseResolutionByMedia();
  m_offset.x = m_offset.y = m_offset2.x = m_offset2.y = 0;
  m_modelKind = m_dev.modelKind = 2;
  m_copies = 1;
  return TRUE;
}

LIB_MEDIA_ENTRY CPrinterInfo::FindFirstNormalMedia() const {
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (!(e.flags & (LIB_MEDIA_NOT_RECOGNISED | LIB_MEDIA_SPECIAL_SIZE))) return e;
  return ZeroMedia();
}

LIB_MEDIA_ENTRY CPrinterInfo::FindMediaById(WORD id) const {
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.id == id) return e;
  return ZeroMedia();
}

// Follows linkedId one step to the related entry. A zero, self-referring or unmatched link returns
// the entry itself, and an unknown id returns the first entry.
LIB_MEDIA_ENTRY CPrinterInfo::FindMediaBase(WORD id) const {
  if (m_dev.media.empty()) return ZeroMedia();
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.id == id) {
      if (e.linkedId != e.id && e.linkedId != 0) {
        for (const LIB_MEDIA_ENTRY& l : m_dev.media)
          if (l.id == e.linkedId) return l;
      }
      return e;
    }
  return m_dev.media[0];
}

LIB_MEDIA_ENTRY CPrinterInfo::FindMediaByDriverId(WORD driverId, int nCopies) const {
  if (m_dev.media.empty()) return ZeroMedia();
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.linkedId == driverId && e.copies == nCopies) return e;
  if ((driverId == 257 || driverId == 258) && nCopies >= 2 && nCopies <= 4) {
    WORD e = driverId == 257 ? 261 : 262;
    // With no exact match, a multi-copy request for 257 or 258 tries a neighbouring single entry.
    // For 257, two, three and four copies give 259, 260 and 261; for 258 they give 260, 261 and
    // 262.
    WORD retry = (WORD)(nCopies == 2 ? e - 2 : nCopies == 3 ? e - 1 : e);
    for (const LIB_MEDIA_ENTRY& m : m_dev.media)
      if (m.linkedId == retry && m.copies == 1) return m;
  }
  return m_dev.media[0];
}

LIB_CUSTOM_MEDIA CPrinterInfo::FindCustomMedia(WORD id) const {
  for (const LIB_CUSTOM_MEDIA& c : m_dev.custom)
    if (c.id == id) return c;
  LIB_CUSTOM_MEDIA z;
  ZeroMemory(&z, sizeof(z));
  return z;
}

// The scan doesn't stop at a match, so the last row whose threshold is reached wins. With
// ascending thresholds 100 and 200, a value of 150 gets the 100 row; below 100 the result is all
// zero.
LIB_CODE270 CPrinterInfo::FindCode270Entry(int nValue) const {
  LIB_CODE270 found;
  ZeroMemory(&found, sizeof(found));
  for (const LIB_CODE270& r : m_code270)
    if (r.threshold <= nValue) found = r;
  return found;
}

// Table ids differ from driver numbers only when m_miniType is set. A number with no entry passes
// through unchanged, as it does in DriverIdFromMediaId.
WORD CPrinterInfo::MediaIdFromDriverId(WORD driverId) const {
  if (m_miniType == 0) return driverId;
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.driverPaperId == driverId) return e.id;
  return driverId;
}

WORD CPrinterInfo::DriverIdFromMediaId(WORD mediaId) const {
  if (m_miniType == 0) return mediaId;
  for (const LIB_MEDIA_ENTRY& e : m_dev.media)
    if (e.id == mediaId) return e.driverPaperId;
  return mediaId;
}
