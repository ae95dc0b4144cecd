/*
 * Keeps the cut positions of a tape label in two lists. m_user holds the cuts placed by hand and
 * is stored with the interval, while m_cuts is derived from both. Adding, removing, moving and
 * loading change m_user and then call Recalculate, which drops positions outside the span of
 * GetCutSpan and merges in the interval cuts. Counting, hit testing, part rectangles and clipping
 * read m_cuts, so it must be rebuilt when the sheet or the interval changes. The sheet is looked
 * up through the document's current page on each call.
 */
#include "editor/objects/shapes/Cutline.h"

#include <algorithm>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/printing/PrinterInfo.h"

IMPLEMENT_SERIAL(CCutline, CObject, 0)

namespace {

// One millimetre in layout units: MulDiv(10, 720, 254).
const int kOneMillimetre = 28;
// Offset of the printer's minimum piece length in the driver-private part
// of its device mode (printer dots).
const DWORD kMinPieceOffset = 62;

int AbsDiff(int a, int b) {
  // Stored positions may be any 32-bit value, so the difference is taken in 64 bits and capped at
  // the largest int instead of overflowing.
  LONGLONG d = (LONGLONG)a - (LONGLONG)b;
  if (d < 0) d = -d;
  return d > 0x7FFFFFFF ? 0x7FFFFFFF : (int)d;
}

// The printer's minimum piece length in layout units, 0 when the printer
// keeps no such value.
int GetPrinterMinPiece(const CLayoutSheet* pSheet) {
  CPrinterInfo* pPrinter = pSheet->GetPrinter();
  if (pPrinter == NULL) return 0;
  DEVMODEA* pMode = pPrinter->GetDevMode();
  if (pMode == NULL) return 0;
  // The private part must reach over the four bytes at offset 62, so at least 66 bytes; with fewer
  // the copy below would read past the end.
  if (pMode->dmDriverExtra < kMinPieceOffset + sizeof(INT32)) return 0;
  INT32 nDots = 0;
  // The private part starts dmSize bytes into the block. Copying the bytes avoids relying on their
  // alignment.
  memcpy(&nDots, (const BYTE*)pMode + pMode->dmSize + kMinPieceOffset, sizeof(nDots));
  if (nDots <= 0) return 0;
  POINT res = {0, 0};
  pSheet->GetDeviceResolution(&res);
  if (res.y <= 0) return 0;
  // Converts dots to 1/720 inch: 180 dots at 360 dots per inch give 360 units.
  return ::MulDiv(nDots, 720, res.y);
}

}  // namespace

BOOL AreCutLinesAvailable(CWxDoc* pDoc) {
  if (pDoc == NULL) return FALSE;
  CLayoutPage* pPage = pDoc->GetCurrentPage();
  if (pPage == NULL) return FALSE;
  const CLayoutSheet& sheet = pPage->m_sheet;
  // Both bits of the mask, 0x08 and 0x10, must be clear; either one rules out cut lines.
  return sheet.IsTapeKind() && (sheet.m_dwMediaAttributes & 0x18) == 0;
}

CCutline::CCutline() : m_nInterval(0), m_pDocument(NULL) {}

CCutline::~CCutline() {}

void CCutline::CopyFrom(const CCutline& src) {
  if (&src == this) return;
  m_nInterval = src.m_nInterval;
  m_user.Copy(src.m_user);
  m_cuts.Copy(src.m_cuts);
  // The document is only pointed to, not owned; the destructor leaves it alone.
  m_pDocument = src.m_pDocument;
}

void CCutline::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (DWORD)m_nInterval;
    ar.WriteCount((DWORD_PTR)m_user.GetSize());
    for (INT_PTR i = 0; i < m_user.GetSize(); ++i) ar << (DWORD)m_user[i];
  } else {
    // Read everything first: a record that ends early throws before the
    // set changes.
    DWORD dwInterval = 0;
    ar >> dwInterval;
    DWORD_PTR nCount = ar.ReadCount();
    std::vector<INT32> positions;
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      DWORD dw = 0;
      ar >> dw;
      // Positions are compared as signed numbers. Sorted as DWORD values, a negative one would
      // land behind the others.
      positions.push_back((INT32)dw);
    }
    // The rules rely on ascending positions.
    std::sort(positions.begin(), positions.end());
    m_nInterval = (INT32)dwInterval;
    m_user.RemoveAll();
    for (size_t i = 0; i < positions.size(); ++i) m_user.Add((DWORD)positions[i]);
    // An archive without a document of this class leaves the pointer as it was.
    CWxDoc* pDoc = DYNAMIC_DOWNCAST(CWxDoc, ar.m_pDocument);
    if (pDoc != NULL) m_pDocument = pDoc;
  }
  Recalculate();
}

CLayoutSheet* CCutline::GetSheet() const {
  if (m_pDocument == NULL) return NULL;
  CLayoutPage* pPage = m_pDocument->GetCurrentPage();
  return pPage != NULL ? &pPage->m_sheet : NULL;
}

// The sheet's orientation flag: set, the label length runs down the page
// (page y); clear, it runs across (page x). Cut positions follow the length.
BOOL CCutline::IsLandscape() const {
  CLayoutSheet* pSheet = GetSheet();
  return pSheet != NULL && pSheet->m_bPortrait != 0;
}

BOOL CCutline::GetLayoutRects(RECT* pPage, RECT* pPrintable, BOOL bAutoLength) const {
  ::SetRectEmpty(pPage);
  ::SetRectEmpty(pPrintable);
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return FALSE;
  pSheet->GetPageRect(pPage);
  // A label of automatic length ends where the document's layout, fitted
  // to its objects, ends.
  if (bAutoLength && pSheet->m_bAutoLength && !::IsRectEmpty(&m_pDocument->m_rcLayoutCache))
    *pPage = m_pDocument->m_rcLayoutCache;
  *pPrintable = *pPage;
  // The margins come off after the page rectangle may have been replaced, so the printable end
  // follows the fitted length too.
  pSheet->DeflateByMargins(pPrintable, pPage);
  return TRUE;
}

int CCutline::GetMinCutDistance() const {
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return kOneMillimetre;
  int nGapAfter = pSheet->m_rcInset1.top;
  int nGapBefore = pSheet->m_rcInset1.bottom;
  // A piece between two cuts loses one gap at each end, and the added millimetre keeps something
  // printable between them. Gaps of 57 and 57 give 57 + 57 + 28 = 142 units, unless the printer
  // asks for more.
  return std::max(GetPrinterMinPiece(pSheet), nGapBefore + nGapAfter + kOneMillimetre);
}

void CCutline::GetCutSpan(int* pLo, int* pHi) const {
  int lo = 0, hi = 0;
  CLayoutSheet* pSheet = GetSheet();
  int d = GetMinCutDistance();
  if (pSheet != NULL) {
    const RECT& m = pSheet->m_rcMargins;
    const RECT& g = pSheet->m_rcInset1;
    lo = std::max((int)(m.top + g.bottom), d);
    // With this attribute the first piece must also reach the sheet's minimum length.
    if (pSheet->m_dwMediaAttributes & 0x20) lo = std::max(lo, (int)pSheet->m_nMinLength);
    // The end keeps the same distance: a length of 2000 with a distance of 142 and smaller margins
    // gives 1858. On a label too short for a cut, hi is raised to lo, so the span never runs
    // backwards.
    hi = std::max((int)(pSheet->m_nLength - std::max((int)(m.bottom + g.top), d)), lo);
  } else {
    lo = hi = d;
  }
  if (pLo != NULL) *pLo = lo;
  if (pHi != NULL) *pHi = hi;
}

void CCutline::Recalculate() {
  m_cuts.RemoveAll();
  if (m_pDocument == NULL || !AreCutLinesAvailable(m_pDocument)) return;
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return;
  int d = GetMinCutDistance();
  int lo = 0, hi = 0;
  GetCutSpan(&lo, &hi);

  std::vector<int> cuts;
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) {
    int p = (int)(INT32)m_user[i];
    // A cut outside the span is left out here but stays in m_user, so it returns when the label
    // grows again.
    if (p >= lo && p <= hi) cuts.push_back(p);
  }
  if (m_nInterval != 0) {
    // The raised interval stays in the member, so it is also what gets stored: 100 becomes 142
    // when that is the distance.
    if (m_nInterval < d) m_nInterval = d;
    const LONGLONG length = pSheet->m_nLength;
    size_t scan = 0;
    // The 64-bit counter cannot overflow when a large interval is added near the end of the int
    // range.
    for (LONGLONG c = m_nInterval; c < length; c += m_nInterval) {
      if (c < lo || c > hi) continue;
      int pos = (int)c;
      while (scan < cuts.size() && cuts[scan] < pos && AbsDiff(cuts[scan], pos) >= d) ++scan;
      // Hand-placed cuts win over interval cuts that come too close. With a cut at 300, an
      // interval of 200 and a distance of 142, 200 and 400 are dropped, being 100 away, while 600
      // and 800 are kept.
      if (scan < cuts.size() && AbsDiff(cuts[scan], pos) < d) continue;
      // Inserting at scan keeps the list ascending, so the search can go on from here without
      // starting over.
      cuts.insert(cuts.begin() + scan, pos);
    }
  }
  m_cuts.SetSize((INT_PTR)cuts.size());
  for (size_t i = 0; i < cuts.size(); ++i) m_cuts[(INT_PTR)i] = (DWORD)cuts[i];
}

int CCutline::GetCutCount(BOOL bPrintableOnly) const {
  int n = (int)m_cuts.GetSize();
  CLayoutSheet* pSheet = GetSheet();
  if (!bPrintableOnly || pSheet == NULL || !pSheet->m_bAutoLength) return n;
  RECT rcPage, rcPrintable;
  GetLayoutRects(&rcPage, &rcPrintable, TRUE);
  int nEnd = IsLandscape() ? rcPage.bottom : rcPage.right;
  // On a label of automatic length, cuts too near the fitted end do not count. With the end at
  // 1000 and a distance of 142 the limit is 858, so of 300, 600 and 900 two remain. Counting stops
  // at the first cut beyond the limit, which needs ascending order.
  int nLimit = nEnd - GetMinCutDistance();
  int nCount = 0;
  while (nCount < n && GetPosition(nCount) <= nLimit) ++nCount;
  return nCount;
}

int CCutline::GetPosition(int nIndex) const {
  if (nIndex < 0 || nIndex >= (int)m_cuts.GetSize()) return 0;
  return (int)(INT32)m_cuts[nIndex];
}

BOOL CCutline::IsIntervalCut(int nIndex) const {
  if (m_nInterval == 0) return FALSE;
  if (nIndex < 0 || nIndex >= (int)m_cuts.GetSize()) return FALSE;
  // An interval position that meets a hand-placed cut exactly counts as hand-placed.
  DWORD p = m_cuts[nIndex];
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i)
    if (m_user[i] == p) return FALSE;
  return TRUE;
}

void CCutline::GetPrintablePartRect(int nIndex, RECT* pRect, BOOL bPrintableOnly) const {
  RECT rcPage;
  GetLayoutRects(&rcPage, pRect, bPrintableOnly);
  int nCount = GetCutCount(bPrintableOnly);
  if (nCount == 0) return;
  CLayoutSheet* pSheet = GetSheet();
  int nGapAfter = pSheet->m_rcInset1.top;
  int nGapBefore = pSheet->m_rcInset1.bottom;
  BOOL bLandscape = IsLandscape();
  // The references pick the two edges along the label's length, so the edges across it keep their
  // values.
  LONG& rStart = bLandscape ? pRect->top : pRect->left;
  LONG& rEnd = bLandscape ? pRect->bottom : pRect->right;
  // n cuts make n + 1 parts, numbered from 0. With cuts at 300 and 600 and gaps of 57, part 1 runs
  // from 357 to 543. The first part keeps the printable start and the last one the printable end.
  if (nIndex > 0 && nIndex <= nCount) rStart = GetPosition(nIndex - 1) + nGapAfter;
  if (nIndex >= 0 && nIndex < nCount) rEnd = GetPosition(nIndex) - nGapBefore;
}

void CCutline::GetPartRect(int nIndex, RECT* pRect, BOOL bPrintableOnly) const {
  RECT rcPrintable;
  GetLayoutRects(pRect, &rcPrintable, bPrintableOnly);
  int nCount = GetCutCount(bPrintableOnly);
  if (nCount == 0) return;
  BOOL bLandscape = IsLandscape();
  LONG& rStart = bLandscape ? pRect->top : pRect->left;
  LONG& rEnd = bLandscape ? pRect->bottom : pRect->right;
  // No gaps come off here, so neighbouring parts meet at the cut itself.
  if (nIndex > 0 && nIndex <= nCount) rStart = GetPosition(nIndex - 1);
  if (nIndex >= 0 && nIndex < nCount) rEnd = GetPosition(nIndex);
}

int CCutline::Draw(CDC* pDC) {
  if (pDC == NULL || pDC->GetSafeHdc() == NULL) return 0;
  // Paints nothing: the DC is clipped to the printable areas of the parts. On screen the full list
  // of cuts counts, in print only those that GetCutCount admits for the fitted length.
  BOOL bPrintable = pDC->IsPrinting();
  int nCount = GetCutCount(bPrintable);
  if (nCount == 0) return 0;
  HRGN hUnion = ::CreateRectRgn(0, 0, 0, 0);
  if (hUnion == NULL) return 0;
  for (int i = 0; i <= nCount; ++i) {
    RECT rc;
    GetPrintablePartRect(i, &rc, bPrintable);
    if (rc.right <= rc.left || rc.bottom <= rc.top) continue;
    // Clip regions are in device units, the part rectangles in logical ones. The mapping may flip
    // an axis, hence the min and max below.
    pDC->LPtoDP(&rc);
    HRGN hPart = ::CreateRectRgn(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
                                 std::max(rc.top, rc.bottom));
    if (hPart == NULL) continue;
    ::CombineRgn(hUnion, hUnion, hPart, RGN_OR);
    ::DeleteObject(hPart);
  }
  // An empty union clips everything away.
  ::ExtSelectClipRgn(pDC->GetSafeHdc(), hUnion, RGN_AND);
  ::DeleteObject(hUnion);
  // Answers the number of parts, including any skipped for lack of area. The early 0 means that
  // the clipping was not changed.
  return nCount + 1;
}

void CCutline::GetCutArea(RECT* pRect) const {
  ::SetRectEmpty(pRect);
  CLayoutSheet* pSheet = GetSheet();
  if (pSheet == NULL) return;
  pSheet->GetPageRect(pRect);
  int lo = 0, hi = 0;
  GetCutSpan(&lo, &hi);
  if (IsLandscape()) {
    pRect->top = lo;
    pRect->bottom = hi;
  } else {
    pRect->left = lo;
    pRect->right = hi;
  }
}

int CCutline::GetDevicePositions(CDWordArray& positions, CDC* pDC, BOOL bLandscape) const {
  if (pDC == NULL) return 0;
  int nCount = GetCutCount(pDC->IsPrinting());
  for (int i = 0; i < nCount; ++i) {
    POINT pt;
    // The position goes into both coordinates, so the mapping of either axis can be read
    // afterwards. Results are appended to what the array already holds.
    pt.x = pt.y = GetPosition(i);
    pDC->LPtoDP(&pt);
    positions.Add((DWORD)(bLandscape ? pt.y : pt.x));
  }
  return nCount;
}

int CCutline::HitTest(POINT pt, BOOL bLandscape, int nTolerance) const {
  int nAlong = bLandscape ? pt.y : pt.x;
  for (int i = 0; i < (int)m_cuts.GetSize(); ++i) {
    // Answers 1 for a hand-placed cut, 2 for an interval cut and 0 for none; the first cut within
    // the tolerance wins.
    if (AbsDiff(GetPosition(i), nAlong) <= nTolerance) return IsIntervalCut(i) ? 2 : 1;
  }
  return 0;
}

void CCutline::ShowTooClose() const { AfxMessageBox(IDS_CUTLINE_TOO_CLOSE, MB_OK | MB_ICONEXCLAMATION); }

BOOL CCutline::AddCut(int x, int y) {
  if (GetSheet() == NULL) return FALSE;
  int nPos = AlongOf(x, y);
  int lo = 0, hi = 0;
  GetCutSpan(&lo, &hi);
  if (nPos < lo || nPos > hi) return FALSE;
  int d = GetMinCutDistance();
  INT_PTR nAt = m_user.GetSize();
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) {
    int p = (int)(INT32)m_user[i];
    // Only hand-placed cuts stand in the way. An interval cut that is too close gives way in
    // Recalculate.
    if (AbsDiff(p, nPos) < d) {
      ShowTooClose();
      return FALSE;
    }
    // Remembers the first larger position: 600 goes to index 1 between 300 and 900. With none
    // larger it is added at the end.
    if (p > nPos && nAt == m_user.GetSize()) nAt = i;
  }
  m_user.InsertAt(nAt, (DWORD)nPos);
  Recalculate();
  return TRUE;
}

BOOL CCutline::RemoveCutAt(int x, int y) {
  if (GetSheet() == NULL) return FALSE;
  int nPos = AlongOf(x, y);
  int nHalf = GetMinCutDistance() / 2;
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) {
    // The reach is less than half the distance: with 142, a point 70 units off hits and one 71 off
    // does not.
    if (AbsDiff((int)(INT32)m_user[i], nPos) < nHalf) {
      m_user.RemoveAt(i);
      Recalculate();
      return TRUE;
    }
  }
  return FALSE;
}

int CCutline::FindUserCut(int nPos) const {
  // Half the distance itself still matches here, and the first such cut in order is taken.
  int nHalf = GetMinCutDistance() / 2;
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i)
    if (AbsDiff((int)(INT32)m_user[i], nPos) <= nHalf) return (int)i;
  return -1;
}

BOOL CCutline::MoveCut(int xNew, int yNew, int xOld, int yOld) {
  if (GetSheet() == NULL) return FALSE;
  int nOld = FindUserCut(AlongOf(xOld, yOld));
  if (nOld < 0) return FALSE;
  int nNewPos = AlongOf(xNew, yNew);
  int nHalf = GetMinCutDistance() / 2;
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) {
    if (i == nOld) continue;
    // This first check leaves out the cut being moved. AddCut below then asks for the full
    // distance and the span.
    if (AbsDiff((int)(INT32)m_user[i], nNewPos) <= nHalf) {
      ShowTooClose();
      return FALSE;
    }
  }
  DWORD dwOld = m_user[nOld];
  // The old place must go first, or AddCut would refuse a move shorter than the minimum distance
  // because of the cut itself.
  m_user.RemoveAt(nOld);
  BOOL bTaken = AddCut(xNew, yNew);
  if (!bTaken) {
    // Put the cut back where it was, keeping the order.
    INT_PTR nAt = 0;
    while (nAt < m_user.GetSize() && (INT32)m_user[nAt] < (INT32)dwOld) ++nAt;
    m_user.InsertAt(nAt, dwOld);
  }
  Recalculate();
  return bTaken;
}
