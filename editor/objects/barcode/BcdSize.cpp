// Sizing a barcode object: a barcode cannot take any size. Handle drags,
// resizing together and set rectangles pick the narrow-bar width index, the
// PDF417 module width and row height, the QR or Data Matrix cell size, or
// (on request) the QR version that fits, and the object takes the exact size
// that follows. Protocols 9 and 269 keep their size.
#include <algorithm>

#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"

namespace {

// Narrow-bar code measured for each width index (screen row).
const int kBcdIndexCode[4] = {1, 0, 1, 2};
// Cell sizes in the order the nearest rule walks them.
const int kBcdCellSizes[6] = {0, 2, 3, 4, 5, 6};

// Only the exact angles 90 and 270 count as turned. Any other angle is sized as if the symbol lay
// flat.
bool BcdTurned(int nAngle) { return nAngle == 90 || nAngle == 270; }

// Cell size of one dragged side: 4 E c <= side < 4 E (c + 1); 2 below, 6
// from 24 E on.
int BcdSideCellSize(int nSide, int nExtent) {
  // With an extent of zero each threshold below would be 0 and the largest cell size would come
  // out.
  if (nExtent <= 0) return 2;
  // Walking down from 6 makes the largest cell that still fits win. With an extent of 25, a side
  // of 350 fails at 400 for size 4, passes at 300 for size 3 and gives 3.
  for (int c = 6; c >= 2; --c)
    if (nSide >= 4 * nExtent * c) return c;
  return 2;
}

}  // namespace

// ---- Measures ----

int CBcdObj::LinearLengthAt(int nIndex) const {
  // The clamp keeps the lookup in kBcdIndexCode inside its four entries whatever index the
  // settings hold.
  nIndex = std::max(0, std::min(3, nIndex));
  const int nCode = kBcdIndexCode[nIndex];
  // Indexes 0 and 2 read the same measured width, so the index itself is passed on as well. A
  // width that has not been measured yet counts as 0.
  const int nWidth = m_widths.GetSize() > nCode ? (int)m_widths[nCode] : 0;
  return GetLinearLength(nWidth, nIndex);
}

// Module extents of the two-dimensional symbol: P columns and Q rows with
// the quiet zone and the joint gaps; P0/Q0 without the quiet zone; r the
// PDF417 rows with stacked gaps.
void CBcdObj::Get2DExtents(int* pP, int* pQ, int* pP0, int* pQ0) const {
  // The joint settings come from the QR or the Data Matrix options. PDF417 replaces them together
  // with the count, columns and rows, because it keeps its symbols in an array of its own.
  const int nProtocol = m_settings.m_nProtocol;
  int nCount = std::max(1, m_symbolCount), nColumns = m_totalColumns, nRows = m_totalRows;
  int nJointVert = nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nJointVert : m_dm.m_nJointVert;
  int nJointSpace = nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nJointSpace : m_dm.m_nJointSpace;
  if (nProtocol == BCD_PROTOCOL_PDF417) {
    nCount = std::max(1, (int)m_pdfSymbols.GetCount());
    nColumns = m_pdfColumns;
    nRows = m_pdfRows;
    nJointVert = m_pdf417.m_nJointVert;
    nJointSpace = m_pdf417.m_nJointSpace;
  }
  // Gaps lie only between joined symbols and widen only the direction of joining. Three symbols
  // with a joint space of 2 add 4 modules, to the rows when joined vertically and otherwise to the
  // columns. A single symbol adds none.
  const int nGap = (nCount - 1) * nJointSpace;
  const int P0 = nColumns + (nJointVert ? 0 : nGap);
  const int Q0 = nRows + (nJointVert ? nGap : 0);
  if (pP) *pP = P0 + 4;
  if (pQ) *pQ = Q0 + 4;
  if (pP0) *pP0 = P0;
  if (pQ0) *pQ0 = Q0;
}

// Computes the exact size from the current settings, so callers must store the new cell size,
// width or aspect first. Protocols other than the three two-dimensional ones get 0 by 0.
SIZE CBcdObj::GetSymbolSize() const {
  SIZE size = {0, 0};
  const int nProtocol = m_settings.m_nProtocol;
  int P, Q, P0, Q0;
  Get2DExtents(&P, &Q, &P0, &Q0);
  if (nProtocol == BCD_PROTOCOL_PDF417) {
    // Q cannot serve for the PDF417 height: the aspect stretches only the data rows, while quiet
    // zone and gaps stay in plain modules. Width 8, aspect 3 and 10 rows without gaps give 8 * (30
    // + 4) = 272.
    const int nGapRows =
        m_pdf417.m_nJointVert ? (std::max(1, (int)m_pdfSymbols.GetCount()) - 1) * m_pdf417.m_nJointSpace : 0;
    size.cx = m_pdf417.m_nWidth * P;
    size.cy = m_pdf417.m_nWidth * (m_pdf417.m_nAspect * m_pdfRows + 4 + nGapRows);
  } else if (nProtocol == BCD_PROTOCOL_QR || nProtocol == BCD_PROTOCOL_DATAMATRIX) {
    // One cell size step is 4 units per module, so size 3 with 25 modules measures 12 * 25 = 300.
    const int nCell = 4 * (nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nCellSize : m_dm.m_nCellSize);
    size.cx = nCell * P;
    size.cy = nCell * Q;
  }
  if (BcdTurned(m_nAngle)) std::swap(size.cx, size.cy);
  return size;
}

// The side across the bars is fixed for protocol 9 and the customer barcode. For linear protocols
// it is free, but never less than 72.
int CBcdObj::LinearAcross(int nAsked) const {
  switch (m_settings.m_nProtocol) {
    case 9:
      return 100;
    case BCD_PROTOCOL_CUSTOMER:
      return 228;
    case BCD_PROTOCOL_NONE:
      return 0;
    default:
      return nAsked < 73 ? 72 : nAsked;
  }
}

// ---- Preferred size ----

void CBcdObj::CalcPreferredSize(int& cx, int& cy) {
  // Rounds the asked size to the nearest possible one. cx and cy carry the request in and the
  // exact size out, and the chosen width, aspect or cell size stays in the settings, so a caller
  // that only wants the size must restore them.
  const int nProtocol = m_settings.m_nProtocol;
  const bool bTurned = BcdTurned(m_nAngle);
  int nLength = bTurned ? cy : cx, nAcross = bTurned ? cx : cy;
  const BOOL bHigh = IsHighResolution();
  int P, Q, P0, Q0;
  Get2DExtents(&P, &Q, &P0, &Q0);
  if (nProtocol == BCD_PROTOCOL_NONE) {
    cx = cy = 0;
    return;
  }
  if (nProtocol == 9 || nProtocol == BCD_PROTOCOL_CUSTOMER || nProtocol <= BCD_PROTOCOL_LINEAR_LAST ||
      GetBcdProtocolNameId(nProtocol) < 0) {
    if (nProtocol != 9 && nProtocol != BCD_PROTOCOL_CUSTOMER) {
      // The limits are the midpoints between neighbouring lengths: with 600 for index 2 and 800
      // for index 3, 690 gives 2 and 700 gives 3. Index 0 is chosen only at high resolution.
      const int L0 = LinearLengthAt(0), L1 = LinearLengthAt(1), L2 = LinearLengthAt(2), L3 = LinearLengthAt(3);
      int k;
      if (bHigh && nLength < (L0 + L1) / 2)
        k = 0;
      else if (nLength < (L1 + L2) / 2)
        k = 1;
      else if (nLength < (L2 + L3) / 2)
        k = 2;
      else
        k = 3;
      m_settings.m_nWidth = k;
    }
    nLength = nProtocol == BCD_PROTOCOL_CUSTOMER ? 32 * m_postalBarCount + 112 : LinearLengthAt(m_settings.m_nWidth);
    nAcross = LinearAcross(nAcross);
  } else if (nProtocol == BCD_PROTOCOL_PDF417) {
    // The factors 7, 10 and 14 are the midpoints between the module widths 6, 8, 12 and 16. For P
    // = 100, a length of 950 takes 8 and 1000 takes 12.
    if (bHigh && nLength < 7 * P)
      m_pdf417.m_nWidth = 6;
    else if (nLength < 10 * P)
      m_pdf417.m_nWidth = 8;
    else if (nLength < 14 * P)
      m_pdf417.m_nWidth = 12;
    else
      m_pdf417.m_nWidth = 16;
    // The halves in the limits below put each one midway between two aspects. With W = 8 and r =
    // 20, aspects 1 and 2 measure 192 and 352, and the limit is 8 * (30 + 4) = 272.
    const double r = m_pdfRows + (m_pdf417.m_nJointVert ? Q0 - m_pdfRows : 0);
    const int W = m_pdf417.m_nWidth;
    if (nAcross < W * (1.5 * r + 4))
      m_pdf417.m_nAspect = 1;
    else if (nAcross < W * (2.5 * r + 4))
      m_pdf417.m_nAspect = 2;
    else if (nAcross < W * (3.5 * r + 4))
      m_pdf417.m_nAspect = 3;
    else
      m_pdf417.m_nAspect = 4;
    SIZE s = GetSymbolSize();
    cx = s.cx, cy = s.cy;
    return;
  } else {
    // Data Matrix and QR Code: the cell size whose band holds the asked
    // sides (twice the side against 4 x extent x (neighbour + size)).
    int& nCell = nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nCellSize : m_dm.m_nCellSize;
    // The sides are doubled so that the midpoint between two cell sizes can be compared in whole
    // numbers.
    const int w2 = 2 * nLength, h2 = 2 * nAcross;
    // For extent 25 and i = 2 (cell size 3) the doubled side must lie from 500 up to 699, which
    // means a side of 250 to 349.
    auto inBand = [](int v, int E, int i) {
      return v >= 4 * E * (kBcdCellSizes[i - 1] + kBcdCellSizes[i]) &&
             v < 4 * E * (kBcdCellSizes[i] + kBcdCellSizes[i + 1]);
    };
    // The looser test takes the side undoubled and accepts anything between the exact sides of the
    // two neighbouring sizes: for extent 25 and cell size 3, more than 200 and less than 400.
    auto strictlyBetween = [](int v, int E, int i) {
      return v > kBcdCellSizes[i - 1] * 4 * E && v < kBcdCellSizes[i + 1] * 4 * E;
    };
    int nFound = 0;
    // The loop must end at 4, because the tests read entry i + 1 of a table of six. Data Matrix
    // needs both sides in the band; for QR one side in the band is enough if the other passes the
    // looser test.
    for (int i = 1; i <= 4 && !nFound; ++i) {
      if (nProtocol == BCD_PROTOCOL_DATAMATRIX) {
        if (inBand(w2, P, i) && inBand(h2, Q, i)) nFound = kBcdCellSizes[i];
      } else if ((inBand(w2, P, i) && strictlyBetween(nAcross, Q, i)) ||
                 (inBand(h2, Q, i) && strictlyBetween(nLength, P, i))) {
        nFound = kBcdCellSizes[i];
      }
    }
    if (!nFound && w2 >= 24 * P0 + 101 && h2 >= 24 * (nProtocol == BCD_PROTOCOL_QR ? Q0 : P0) + 101) nFound = 6;
    // When nothing matched, for instance because the two sides ask for very different sizes, the
    // cell size stays as it was.
    if (nFound) nCell = nFound;
    SIZE s = GetSymbolSize();
    cx = s.cx, cy = s.cy;
    return;
  }
  cx = bTurned ? nAcross : nLength;
  cy = bTurned ? nLength : nAcross;
}

// ---- Handle size ----

void CBcdObj::CalcHandleSize(int& cx, int& cy, int nHandle) {
  // Unlike CalcPreferredSize this rounds down: a larger step is taken only once the dragged side
  // reaches its full size. For PDF417 with P = 100, a length of 1100 gives module width 8 here but
  // 12 there.
  const int nProtocol = m_settings.m_nProtocol;
  const bool bTurned = BcdTurned(m_nAngle);
  int nLength = bTurned ? cy : cx, nAcross = bTurned ? cx : cy;
  // Which of the object's sides the handle drags.
  const bool bWidthHandle = nHandle != 2 && nHandle != 7;
  const bool bHeightHandle = nHandle != 4 && nHandle != 5;
  // On a turned symbol the object's height is the symbol's length. Handle 5 at 90 degrees
  // therefore drags the side across, not the length.
  const bool bLengthSide = bTurned ? bHeightHandle : bWidthHandle;
  const bool bAcrossSide = bTurned ? bWidthHandle : bHeightHandle;
  const bool bCorner = bLengthSide && bAcrossSide;
  const BOOL bHigh = IsHighResolution();
  int P, Q, P0, Q0;
  Get2DExtents(&P, &Q, &P0, &Q0);

  if (nProtocol == BCD_PROTOCOL_NONE) {
    cx = cy = 0;
    return;
  }
  if (nProtocol == BCD_PROTOCOL_PDF417) {
    if (bLengthSide) {
      if (bHigh && nLength < 8 * P)
        m_pdf417.m_nWidth = 6;
      else if (nLength < 12 * P)
        m_pdf417.m_nWidth = 8;
      else if (nLength < 16 * P)
        m_pdf417.m_nWidth = 12;
      else
        m_pdf417.m_nWidth = 16;
    }
    if (bAcrossSide) {
      const int r = m_pdfRows + (m_pdf417.m_nJointVert ? Q0 - m_pdfRows : 0);
      // Read after the length side has been handled, so a corner drag judges the row height by the
      // new module width.
      const int W = m_pdf417.m_nWidth;
      if (nAcross < W * (2 * r + 4))
        m_pdf417.m_nAspect = 1;
      else if (nAcross < W * (3 * r + 4))
        m_pdf417.m_nAspect = 2;
      else if (nAcross < W * (4 * r + 4))
        m_pdf417.m_nAspect = 3;
      else
        m_pdf417.m_nAspect = 4;
    }
  } else if (nProtocol == BCD_PROTOCOL_QR && m_qr.m_nVersionByMouse && !m_qr.m_nVersionAuto) {
    // Here the cell size stays and the version changes. A corner drag follows the length side
    // alone.
    ChooseQrVersion(bLengthSide ? nLength : nAcross, bLengthSide);
  } else if (nProtocol == BCD_PROTOCOL_QR || nProtocol == BCD_PROTOCOL_DATAMATRIX) {
    int& nCell = nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nCellSize : m_dm.m_nCellSize;
    const int cLength = BcdSideCellSize(nLength, P);
    const int cAcross = BcdSideCellSize(nAcross, Q);
    // A middle handle looks only at the side it moves; the side at rest would otherwise hold the
    // cell size back.
    if (!bCorner) {
      nCell = bLengthSide ? cLength : cAcross;
    } else if (nProtocol == BCD_PROTOCOL_DATAMATRIX) {
      nCell = nAcross >= 24 * Q ? 6 : std::max(cLength, cAcross);
    } else {
      // j is the table index of cLength, one less than the size itself. The length side therefore
      // wins unless the other is at least two sizes smaller: cLength 5 with cAcross 4 gives 5,
      // with cAcross 3 gives 3.
      int j = 0;
      for (int i = 0; i < 6; ++i)
        if (kBcdCellSizes[i] == cLength) j = i;
      nCell = cAcross >= j ? cLength : cAcross;
    }
  } else if (nProtocol != 9 && nProtocol != BCD_PROTOCOL_CUSTOMER) {
    int k;
    if (bHigh && nLength < LinearLengthAt(1))
      k = 0;
    else if (nLength < LinearLengthAt(2))
      k = 1;
    else if (nLength < LinearLengthAt(3))
      k = 2;
    else
      k = 3;
    m_settings.m_nWidth = k;
  }

  // The two-dimensional symbols fix both sides. The linear ones below fix only the length and keep
  // the asked side across within the limits of LinearAcross.
  if (nProtocol == BCD_PROTOCOL_PDF417 || nProtocol == BCD_PROTOCOL_QR || nProtocol == BCD_PROTOCOL_DATAMATRIX) {
    SIZE s = GetSymbolSize();
    cx = s.cx, cy = s.cy;
    return;
  }
  nLength = nProtocol == BCD_PROTOCOL_CUSTOMER ? 32 * m_postalBarCount + 112 : LinearLengthAt(m_settings.m_nWidth);
  nAcross = LinearAcross(nAcross);
  cx = bTurned ? nAcross : nLength;
  cy = bTurned ? nLength : nAcross;
}

void CBcdObj::ChooseQrVersion(int nSide, bool bLengthSide) {
  const int nModel = m_qr.m_nModel;
  const int nHighest = nModel == 0 ? 14 : nModel == 2 ? 4 : 40;
  // Joined symbols count only when they are lined up along the dragged side; across it the side
  // spans a single symbol.
  const bool bJoinedAlong = m_qr.m_nJointFlag && nModel != 2 && (bLengthSide ? !m_qr.m_nJointVert : m_qr.m_nJointVert);
  const int n = bJoinedAlong ? std::max(1, m_symbolCount) : 1;
  // Side of the whole symbol at version v with the present cell size. Cell size 3, version 2 and
  // one symbol give 12 * (25 + 4) = 348.
  auto extent = [&](int v) {
    const int S = nModel == 2 ? 9 + 2 * v : 17 + 4 * v;
    return m_qr.m_nCellSize * 4 * (n * S + (n - 1) * m_qr.m_nJointSpace + 4);
  };
  int nVersion = 1;
  if (nSide >= extent(nHighest)) {
    nVersion = nHighest;
  } else {
    // A side between two versions takes the higher one. At cell size 3, version 1 measures 300 and
    // version 2 measures 348, so 320 gives version 2. A side below version 1 leaves 1.
    for (int v = nHighest; v >= 2; --v)
      if (nSide >= extent(v - 1) && nSide < extent(v)) {
        nVersion = v;
        break;
      }
  }
  // Kept because the loop overwrites the setting with each version it tries, from the one that
  // suits the side up to the highest.
  const int nPrevious = m_qr.m_nVersion;
  for (int v = nVersion; v <= nHighest; ++v) {
    m_qr.m_nVersion = v;
    if (TryQrVersion()) return;
  }
  // No version holds the data: the one before the drag returns.
  m_qr.m_nVersion = nPrevious;
  TryQrVersion();
}

// ---- Handles and rectangles ----

BOOL CBcdObj::MoveHandleTo(int nHandle, int x, int y, int) {
  const WORD wStatus = GetStatus();
  const int nProtocol = m_settings.m_nProtocol;
  if (wStatus == BCD_STATUS_INVALID || wStatus == BCD_STATUS_UNMERGED || nProtocol == 9 ||
      nProtocol == BCD_PROTOCOL_CUSTOMER)
    return FALSE;
  // The handle is moved on a copy, and abs takes the size even if the drag crossed the opposite
  // edge. Only the size is used from it.
  RECT rc = GetNormalizedRect();
  MoveRectHandle(nHandle, x, y, rc);
  int cx = abs(rc.right - rc.left), cy = abs(rc.bottom - rc.top);
  CalcHandleSize(cx, cy, nHandle);
  RECT rcOld = GetNormalizedRect(), rcNew = rcOld;
  // The edges opposite the handle stay.
  if (nHandle == 1 || nHandle == 4 || nHandle == 6)
    rcNew.left = rcOld.right - cx;
  else
    rcNew.right = rcOld.left + cx;
  // Handles 4 and 5 fall to the else branch: when their drag changes the height too, as a new cell
  // size does, the top edge stays.
  if (nHandle == 1 || nHandle == 2 || nHandle == 3)
    rcNew.top = rcOld.bottom - cy;
  else
    rcNew.bottom = rcOld.top + cy;
  // The base method is called directly, since this class's SetRect would fit the size a second
  // time as if handle 8 had been dragged.
  return CWxObj::SetRect(rcNew);
}

BOOL CBcdObj::IsSymbolBuilt() const {
  // A linear symbol also needs its measured widths (a new object's zeroed
  // request reads like protocol 0).
  const int nProtocol = m_settings.m_nProtocol;
  // The status must equal the low word of the protocol in use, so a symbol left from another
  // protocol does not count as built.
  if (!m_request || nProtocol == BCD_PROTOCOL_NONE || GetStatus() != (WORD)(nProtocol & 0xFFFF)) return FALSE;
  return nProtocol > BCD_PROTOCOL_LINEAR_LAST || (m_widths.GetSize() >= 3 && m_widths[0] != 0);
}

BOOL CBcdObj::SetRect(const RECT& rect) {
  // Without a built symbol there is no size to follow: the rectangle is
  // taken as it is.
  if (!IsSymbolBuilt()) return CWxObj::SetRect(rect);
  RECT rc = rect;
  int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  const int nAskedX = cx, nAskedY = cy;
  // Handle 8 is a corner, so both sides take part in the choice, and the top left corner stays in
  // place.
  CalcHandleSize(cx, cy, 8);
  if (cx != nAskedX || cy != nAskedY) {
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
  }
  return CWxObj::SetRect(rc);
}

BOOL CBcdObj::ResizeTo(const RECT& rect, int nMode, int nAnchor) {
  // Only mode 5 steps the size relative to the present one; other modes fit the rectangle as
  // SetRect does.
  if (nMode != 5 || !IsSymbolBuilt()) return SetRect(rect);
  const int nProtocol = m_settings.m_nProtocol;
  const bool bTurned = BcdTurned(m_nAngle);
  const int nAskedX = rect.right - rect.left, nAskedY = rect.bottom - rect.top;
  int cx = nAskedX, cy = nAskedY;
  const RECT rcNow = GetNormalizedRect();
  RECT rc = rect;
  if (nProtocol == 9 || nProtocol == BCD_PROTOCOL_CUSTOMER || nProtocol == BCD_PROTOCOL_PDF417) {
    CalcPreferredSize(cx, cy);
  } else if (nProtocol == BCD_PROTOCOL_QR || nProtocol == BCD_PROTOCOL_DATAMATRIX) {
    int& nCell = nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nCellSize : m_dm.m_nCellSize;
    // Taken before the cell size changes. The size moves by one step per call, within 2 to 6, and
    // only when both sides shrink or both grow; a mixed request leaves it alone.
    const SIZE now = GetSymbolSize();
    if (nAskedX < now.cx && nAskedY < now.cy)
      nCell = std::max(2, nCell - 1);
    else if (nAskedX > now.cx && nAskedY > now.cy)
      nCell = std::min(6, nCell + 1);
    const SIZE s = GetSymbolSize();
    cx = s.cx, cy = s.cy;
  } else {
    const int nAskedLength = bTurned ? nAskedY : nAskedX;
    int nPrefX = nAskedX, nPrefY = nAskedY;
    // CalcPreferredSize is wanted here only for the side across the bars. It also overwrites the
    // width index, which has to be put back because the step below starts from it.
    const int nWidthBefore = m_settings.m_nWidth;
    CalcPreferredSize(nPrefX, nPrefY);
    m_settings.m_nWidth = nWidthBefore;
    const int nNowLength = bTurned ? rcNow.bottom - rcNow.top : rcNow.right - rcNow.left;
    // Without measured widths the computed lengths mean nothing, so the index follows from
    // comparing the asked length with the present rectangle.
    const bool bMeasured = m_widths.GetSize() >= 3 && m_widths[0] != 0;
    if (!bMeasured) {
      m_settings.m_nWidth = nAskedLength < nNowLength ? 1 : nAskedLength == nNowLength ? 2 : 3;
    } else if (nAskedLength < LinearLengthAt(m_settings.m_nWidth)) {
      m_settings.m_nWidth = std::max(0, m_settings.m_nWidth - 1);
    } else if (nAskedLength > LinearLengthAt(m_settings.m_nWidth)) {
      m_settings.m_nWidth = std::min(3, m_settings.m_nWidth + 1);
    }
    // Computed after the step, so the object gets the length of the new index rather than the
    // asked one. If index 2 measures 600, asking for 500 steps to index 1 and takes its length.
    const int nLength = LinearLengthAt(m_settings.m_nWidth);
    const int nAcross = bTurned ? nPrefX : nPrefY;
    cx = bTurned ? nAcross : nLength;
    cy = bTurned ? nLength : nAcross;
  }
  (void)nAnchor;
  rc.right = rc.left + cx;
  rc.bottom = rc.top + cy;
  return CWxObj::SetRect(rc);
}
