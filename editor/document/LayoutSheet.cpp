/*
 * Keeps the size, margins, medium and orientation of one label sheet and exchanges them with a
 * printer. Lengths are held in sheet units, turned into printer dots and back by the ratio of 720
 * to the device resolution, and sides are stored sheet-wise and rotated when the page is not
 * portrait. A change goes through SetValue, which alters the sheet and answers request bits;
 * GetPrintArea sends such bits to the printer, and ReadBack then overwrites the sheet with what
 * the printer settled on. The static members are defaults shared by the sheets, and they load and
 * save with the application settings.
 */
#include "editor/document/LayoutSheet.h"

#include <limits.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include "editor/ui/AppSettings.h"
#include "editor/ui/LengthUnit.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/ProfileUtil.h"

// The schema number is 0 because the format is versioned separately, by the WORD that Serialize
// writes first.
IMPLEMENT_SERIAL(CLayoutSheet, CObject, 0)

namespace {

const char kLayout[] = "Layout Settings";
const char kPrint[] = "Settings\\Print";
// Marks that the low 28 bits of s_dwDirectPrint hold a stored choice. Without it
// GetResolutionOption ignores them and answers 1.
const DWORD kDirectPrintSet = 0x10000000;

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom. The mask wraps the number, so 4 is left
// again, and callers can rotate a side by adding to it.
int RectSide(const RECT& rc, int nSide) {
  switch (nSide & 3) {
    case 0:
      return rc.left;
    case 1:
      return rc.top;
    case 2:
      return rc.right;
    default:
      return rc.bottom;
  }
}

void SetRectSide(RECT& rc, int nSide, int nValue) {
  switch (nSide & 3) {
    case 0:
      rc.left = nValue;
      break;
    case 1:
      rc.top = nValue;
      break;
    case 2:
      rc.right = nValue;
      break;
    default:
      rc.bottom = nValue;
      break;
  }
}

// Tests all four values, unlike the Windows IsRectEmpty, which would call insets of 5 on both left
// and right empty because right is not greater than left.
BOOL IsRectZero(const RECT& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

// The high bit of GetVersion is set on the Windows 95 family and clear on NT-based systems.
// ReadBack uses this to cap the length.
BOOL IsWin9xFamily() { return (::GetVersion() & 0x80000000) != 0; }

}  // namespace

// Starting values for new sheets. The constructor copies them, so a later change here does not
// reach sheets that already exist.
COLORREF CLayoutSheet::s_crPaper = RGB(255, 255, 255);
COLORREF CLayoutSheet::s_crInk = RGB(0, 0, 0);
BOOL CLayoutSheet::s_bShowTheme = TRUE;
BOOL CLayoutSheet::s_bShowThemePreview = TRUE;
int CLayoutSheet::s_nTheme = 0;
BOOL CLayoutSheet::s_bAutoLength = TRUE;
DWORD CLayoutSheet::s_dwDirectPrint = 0;
BOOL CLayoutSheet::s_bMonoDraft = TRUE;
int CLayoutSheet::s_nXBand = 1024;
int CLayoutSheet::s_nYBand = 512;

// Starts from a built-in size of 680 by 1984 with no medium. The printer's real size arrives with
// the first GetPrintArea that reads back. Until then the insets are zero.
CLayoutSheet::CLayoutSheet()
    : m_pPrinter(NULL),
      m_nMediaId(0),
      m_wKind(2),
      m_nWidth(680),
      m_nLength(1984),
      m_bPortrait(0),
      m_bAutoLength(s_bAutoLength ? 1 : 0),
      m_bInkPaper(0),
      m_crPaper(s_crPaper),
      m_crInk(s_crInk),
      m_nCopies(1),
      m_nTheme(s_bShowTheme ? s_nTheme : 0),
      m_dwMediaAttributes(0),
      m_nReserved(0),
      m_nMinLength(0) {
  SetRectEmpty(&m_rcMargins);
  SetRectEmpty(&m_rcInset1);
  SetRectEmpty(&m_rcInset2);
  SetRectEmpty(&m_rcInset3);
  SetRectEmpty(&m_rcInset4);
  // The printer has to be bound first: the ink and paper mode and the default margins are both
  // worked out from its capabilities and model.
  BindPrinter(GetPrinterList()->GetCurrentPrinter());
  if (m_pPrinter != NULL) {
    UpdateInkPaperMode();
    SetDefaultMargins(TRUE, TRUE);
  }
}

CLayoutSheet::~CLayoutSheet() {}

// The sheet does not own the printer; the destructor releases nothing. Without a printer or a
// model the former series kind stays.
void CLayoutSheet::BindPrinter(CPrinterInfo* pPrinter) {
  m_pPrinter = pPrinter;
  if (m_pPrinter != NULL) {
    const PRINTER_MODEL* pModel = m_pPrinter->GetDriverExtra();
    if (pModel != NULL) m_wKind = pModel->wSeriesKind;
  }
}

// Copies member by member and shares the printer pointer. A member added to the class must be
// added here too, or copied sheets keep their old value for it.
void CLayoutSheet::CopyFrom(const CLayoutSheet* p) {
  if (p == NULL || p == this) return;
  m_pPrinter = p->m_pPrinter;
  m_nMediaId = p->m_nMediaId;
  m_wKind = p->m_wKind;
  m_nWidth = p->m_nWidth;
  m_nLength = p->m_nLength;
  m_rcMargins = p->m_rcMargins;
  m_bPortrait = p->m_bPortrait;
  m_bAutoLength = p->m_bAutoLength;
  m_bInkPaper = p->m_bInkPaper;
  m_crPaper = p->m_crPaper;
  m_crInk = p->m_crInk;
  m_nCopies = p->m_nCopies;
  m_nTheme = p->m_nTheme;
  m_dwMediaAttributes = p->m_dwMediaAttributes;
  m_nReserved = p->m_nReserved;
  m_nMinLength = p->m_nMinLength;
  m_rcInset1 = p->m_rcInset1;
  m_rcInset2 = p->m_rcInset2;
  m_rcInset3 = p->m_rcInset3;
  m_rcInset4 = p->m_rcInset4;
}

// ---------------------------------------------------------------------------
// Geometry

void CLayoutSheet::GetPageRect(RECT* pRect) const {
  if (pRect == NULL) return;
  if (m_bPortrait)
    SetRect(pRect, 0, 0, m_nWidth, m_nLength);
  else
    SetRect(pRect, 0, 0, m_nLength, m_nWidth);
}

// When the page is not portrait the sheet lies on its side, so each side moves round by one: sheet
// insets of left 1, top 2, right 3, bottom 4 become page insets of left 2, top 3, right 4, bottom
// 1. The two pointers must differ, because pSheet->left is read after pPage->left is written.
void CLayoutSheet::MapToPage(const RECT* pSheet, RECT* pPage) const {
  if (m_bPortrait) {
    *pPage = *pSheet;
  } else {
    pPage->left = pSheet->top;
    pPage->top = pSheet->right;
    pPage->right = pSheet->bottom;
    pPage->bottom = pSheet->left;
  }
}

// The rectangle deflated by sheet-side insets mapped to the page; unchanged
// (answer FALSE) when the insets are all 0.
#define WX_DEFLATE_BY(name, member)                              \
  BOOL CLayoutSheet::name(RECT* pOut, const RECT* pRect) const { \
    if (pOut == NULL || pRect == NULL) return FALSE;             \
    *pOut = *pRect;                                              \
    if (IsRectZero(member)) return FALSE;                        \
    RECT rc;                                                     \
    MapToPage(&member, &rc);                                     \
    pOut->left += rc.left;                                       \
    pOut->top += rc.top;                                         \
    pOut->right -= rc.right;                                     \
    pOut->bottom -= rc.bottom;                                   \
    return TRUE;                                                 \
  }

// These five differ just in the inset they use. The input is copied before anything is subtracted,
// so pOut holds a usable rectangle even on FALSE, except when a pointer is NULL, and pOut may be
// the same rectangle as pRect.
WX_DEFLATE_BY(DeflateByMargins, m_rcMargins)
WX_DEFLATE_BY(DeflateByInset1, m_rcInset1)
WX_DEFLATE_BY(DeflateByInset2, m_rcInset2)
WX_DEFLATE_BY(DeflateByInset3, m_rcInset3)
WX_DEFLATE_BY(DeflateByInset4, m_rcInset4)
#undef WX_DEFLATE_BY

int CLayoutSheet::GetMarginAt(int nSide) const {
  // Adding 1 gives the same rotation as MapToPage: page left (0) reads sheet top (1), and page
  // bottom (3) wraps to sheet left (0).
  int n = m_bPortrait ? (nSide & 3) : ((nSide + 1) & 3);
  return RectSide(m_rcMargins, n);
}

// Goes through SetMargins, so the value may be clamped; the answer is the margin really in force,
// not the one asked for.
int CLayoutSheet::SetMarginAt(int nSide, int nValue) {
  int n = m_bPortrait ? (nSide & 3) : ((nSide + 1) & 3);
  RECT rc = m_rcMargins;
  SetRectSide(rc, n, nValue);
  SetMargins(&rc);
  return GetMarginAt(nSide);
}

// Gives the range SetMargins clamps to for one page side. The least margin is the printer's inset
// on that side. The greatest is half of what remains after the larger of the two opposite insets:
// with width 680 and no insets, 340 for one copy and 170 for two.
void CLayoutSheet::GetMarginLimits(int nSide, int* pMin, int* pMax) const {
  int n = m_bPortrait ? (nSide & 3) : ((nSide + 1) & 3);
  int nMin = RectSide(m_rcInset1, n);
  int nMax;
  if (n == 0 || n == 2) {
    // Across the sheet the width is shared by the copies, so each gets its own lane. A count of 0
    // is taken as 1 to avoid dividing by zero.
    int c = m_nCopies > 0 ? m_nCopies : 1;
    nMax = (m_nWidth / c - Max(m_rcInset1.left, m_rcInset1.right)) / 2;
  } else {
    // The length counts up to 7200 here, so a very long sheet does not allow ever larger margins.
    nMax = (Min(m_nLength, 7200) - Max(m_rcInset1.top, m_rcInset1.bottom)) / 2;
  }
  if (pMin) *pMin = nMin;
  if (pMax) *pMax = nMax;
}

// Clamps each margin between its inset and the limit, and answers whether the stored margins
// changed. Max is applied last, so the inset wins where the limit is smaller than the inset. With
// width 680, one copy and no insets, a left margin of 400 becomes 340. Without a printer nothing
// is stored.
BOOL CLayoutSheet::SetMargins(const RECT* pMargins) {
  if (m_pPrinter == NULL || pMargins == NULL) return FALSE;
  int c = m_nCopies > 0 ? m_nCopies : 1;
  RECT rc;
  int nAcross = (m_nWidth / c - Max(m_rcInset1.left, m_rcInset1.right)) / 2;
  rc.left = Max(m_rcInset1.left, Min(nAcross, pMargins->left));
  rc.right = Max(m_rcInset1.right, Min(nAcross, pMargins->right));
  int nAlong = (Min(m_nLength, 7200) - Max(m_rcInset1.top, m_rcInset1.bottom)) / 2;
  rc.top = Max(m_rcInset1.top, Min(nAlong, pMargins->top));
  rc.bottom = Max(m_rcInset1.bottom, Min(nAlong, pMargins->bottom));
  BOOL bChanged = !EqualRect(&rc, &m_rcMargins);
  m_rcMargins = rc;
  return bChanged;
}

// Writes the margins directly, without the clamping of SetMargins, so it also works while the
// insets are not yet known. The choice depends on the model and on m_dwMediaAttributes, which is
// the state of the last ReadBack and not necessarily of a medium just selected.
void CLayoutSheet::SetDefaultMargins(BOOL bAlong, BOOL bAcross) {
  int nAlong, nAcross;
  if (IsRollModel()) {
    nAlong = 43;
    nAcross = 43;
  } else if (!(GetMediaFlags() & 0x04) || (m_dwMediaAttributes & 0x18)) {
    nAlong = 0;
    nAcross = 0;
  } else {
    nAlong = 57;
    nAcross = 14;
  }
  if (bAlong) m_rcMargins.top = m_rcMargins.bottom = nAlong;
  if (bAcross) m_rcMargins.left = m_rcMargins.right = nAcross;
}

// ---------------------------------------------------------------------------
// Printer queries

DWORD CLayoutSheet::GetModelCode() const {
  const PRINTER_MODEL* p = m_pPrinter ? m_pPrinter->GetDriverExtra() : NULL;
  return p ? p->dwModelCode : 0;
}

// Leaves an empty string when no printer is bound, so callers can use the buffer without looking
// at the answer.
int CLayoutSheet::GetPrinterName(LPSTR pszBuffer, int nSize) const {
  if (pszBuffer == NULL || nSize <= 0) return 0;
  pszBuffer[0] = '\0';
  if (m_pPrinter == NULL) return 0;
  return m_pPrinter->GetPrinterName(pszBuffer, (WORD)(nSize < 260 ? nSize : 260));
}

// These are the feature bits of the printer model, not of the loaded medium. The medium's own bits
// are in m_dwMediaAttributes and GetMediaAttributes, and the same bit value means different things
// in the two sets.
DWORD CLayoutSheet::GetMediaFlags() const {
  const PRINTER_MODEL* p = m_pPrinter ? m_pPrinter->GetDriverExtra() : NULL;
  return p ? p->dwFeatures : 0;
}

// Reads the two low bytes of the model code as characters. 0x5130 is low '0' and high 'Q', which
// lies within 'O' to 'S', so it matches; a low '4' matches with any high byte.
BOOL CLayoutSheet::IsRollModel() const {
  if (!IsTapeKind()) return FALSE;
  DWORD dw = GetModelCode();
  char lo = (char)(dw & 0xFF), hi = (char)((dw >> 8) & 0xFF);
  return (lo == '0' && hi >= 'O' && hi <= 'S') || lo == '4';
}

// Without a printer the model code is 0, which is neither letter, so the answer then rests on
// IsTapeKind alone.
BOOL CLayoutSheet::IsTapeModelNotAG() const {
  if (!IsTapeKind()) return FALSE;
  char hi = (char)((GetModelCode() >> 8) & 0xFF);
  return hi != 'A' && hi != 'G';
}

BOOL CLayoutSheet::IsStampModel5() const { return m_wKind == 10 && (char)((GetModelCode() >> 8) & 0xFF) == '5'; }

BOOL CLayoutSheet::IsStampWithMediaFlag() const { return m_wKind == 10 && (GetMediaFlags() & 0x1000); }

// Either source is enough: the bit of the medium last read back or the feature bit of the model.
BOOL CLayoutSheet::TestMediaBits() const { return (m_dwMediaAttributes & 0x200) || (GetMediaFlags() & 0x1000); }

BOOL CLayoutSheet::HasPrinterType() const { return m_pPrinter != NULL && m_pPrinter->m_bMiniDriverType != 0; }

// Answers -1 when the model has no such option, and 1 when no choice was stored. Otherwise
// 0x10000000 gives 0 and 0x10000001 gives 1.
int CLayoutSheet::GetResolutionOption() const {
  if (!(GetMediaFlags() & 0x10000)) return -1;
  if (!(s_dwDirectPrint & kDirectPrintSet)) return 1;
  return (s_dwDirectPrint & 0x0FFFFFFF) ? 1 : 0;
}

// Falls back to 720 by 720, which makes sheet units and dots equal. A resolution that is not
// positive is refused because the conversions divide by it.
void CLayoutSheet::GetDeviceResolution(POINT* pOut) const {
  if (pOut == NULL) return;
  pOut->x = pOut->y = 720;
  if (m_pPrinter != NULL) {
    int x = 0, y = 0;
    m_pPrinter->GetResolution(&x, &y);
    if (x > 0 && y > 0) {
      pOut->x = x;
      pOut->y = y;
    }
  }
}

// Hands back the former resolution before setting the new one, so that the caller can restore it
// later.
void CLayoutSheet::SwitchResolution(POINT* pOld, POINT ptNew) {
  GetDeviceResolution(pOld);
  if (m_pPrinter != NULL) m_pPrinter->SetResolution(ptNew.x, ptNew.y);
}

// Fills four values in sheet units: width, length, printable width, printable length. They
// describe the medium as the printer reports it, not the size stored in this sheet, and stay 0
// without a printer.
void CLayoutSheet::GetMediaExtents(int* e) const {
  if (e == NULL) return;
  e[0] = e[1] = e[2] = e[3] = 0;
  if (m_pPrinter == NULL) return;
  PRINTER_PAGE page;
  memset(&page, 0, sizeof(page));
  m_pPrinter->GetPage(&page, 0);
  POINT res;
  GetDeviceResolution(&res);
  int nPrintWidth = page.nWidth - page.rcPrintable.left - page.rcPrintable.right;
  // A medium of variable length prints along its whole current length.
  int nPrintLength =
      (GetMediaFlags() & 0x04) ? page.nLength : page.nLength - page.rcPrintable.top - page.rcPrintable.bottom;
  e[0] = ::MulDiv(page.nWidth, 720, res.x);
  e[1] = ::MulDiv(page.nLength, 720, res.y);
  e[2] = ::MulDiv(nPrintWidth, 720, res.x);
  e[3] = ::MulDiv(nPrintLength, 720, res.y);
}

// The page is kept at least one unit larger than the margins together, so that something remains
// inside them. The printable rectangle is the plain medium extent and does not grow along.
void CLayoutSheet::GetMediaPageRect(RECT* pPage, RECT* pPrintable) const {
  int e[4];
  GetMediaExtents(e);
  int w = Max(e[0], m_rcMargins.left + m_rcMargins.right + 1);
  int l = Max(e[1], m_rcMargins.top + m_rcMargins.bottom + 1);
  // A medium with this bit has a minimum length, taken from the last ReadBack.
  if (m_dwMediaAttributes & 0x20) l = Max(l, m_nMinLength);
  if (pPage) {
    if (m_bPortrait)
      SetRect(pPage, 0, 0, w, l);
    else
      SetRect(pPage, 0, 0, l, w);
  }
  if (pPrintable) {
    if (m_bPortrait)
      SetRect(pPrintable, 0, 0, e[2], e[3]);
    else
      SetRect(pPrintable, 0, 0, e[3], e[2]);
  }
}

// Bands are defined along the sheet and swap axes with the orientation. With the defaults of 1024
// and 512, quality on a printer that is no stamp gives 4096 by 512, or 512 by 4096 in portrait; a
// stamp gives 2048 by 1024 or the reverse.
void CLayoutSheet::GetBandSize(SIZE* pOut, BOOL bQuality) const {
  if (pOut == NULL) return;
  int a = 1, b = 1;
  if (bQuality && IsStamp()) {
    a = 2;
    b = 2;
  } else if (bQuality) {
    a = 4;
  }
  if (m_bPortrait) {
    pOut->cx = s_nYBand * b;
    pOut->cy = s_nXBand * a;
  } else {
    pOut->cx = s_nXBand * a;
    pOut->cy = s_nYBand * b;
  }
}

void CLayoutSheet::UpdateInkPaperMode() {
  if (m_pPrinter == NULL) return;
  // The mode is on when the printer has neither of these two capabilities.
  m_bInkPaper = (m_pPrinter->GetCapabilityFlags() & (0x08 | 0x40)) == 0;
}

void CLayoutSheet::SetInkPaperColors(COLORREF crPaper, COLORREF crInk, BOOL bRemember) {
  m_crPaper = crPaper;
  m_crInk = crInk;
  if (bRemember) {
    s_crPaper = crPaper;
    s_crInk = crInk;
  }
}

// Takes page width and height, turns them to sheet directions and compares in dots, the unit of
// the media list. Answers 0 when nothing qualifies.
WORD CLayoutSheet::FindMediaBySize(int a, int b) const {
  if (m_pPrinter == NULL) return 0;
  POINT res;
  GetDeviceResolution(&res);
  int nAcross = m_bPortrait ? a : b;
  int nAlong = m_bPortrait ? b : a;
  nAcross = ::MulDiv(nAcross, res.x, 720);
  nAlong = ::MulDiv(nAlong, res.y, 720);
  WORD wBest = 0;
  int nBestW = INT_MAX, nBestL = INT_MAX;
  for (int i = 0; i < m_pPrinter->GetMediaCount(); i++) {
    const PRINTER_MEDIA* m = m_pPrinter->GetMedia(i);
    if ((m->dwFlags & 0x100) || !(m->dwFlags & 0x18)) continue;
    int dw = m->nWidth > nAcross ? m->nWidth - nAcross : nAcross - m->nWidth;
    int dl = m->nLength > nAlong ? m->nLength - nAlong : nAlong - m->nLength;
    // A medium replaces the best one when it is no worse in both directions, and on a tie the
    // later entry wins. After a match that is off by 10 and 0 dots, one that is off by 0 and 1 is
    // passed over, so the list order matters.
    if (dw <= nBestW && dl <= nBestL) {
      nBestW = dw;
      nBestL = dl;
      wBest = m->wId;
    }
  }
  return wBest;
}

DWORD CLayoutSheet::GetMediaAttributes(int nId) const {
  if (m_pPrinter == NULL) return 0;
  const PRINTER_MEDIA* m = m_pPrinter->FindMedia((WORD)nId);
  return m ? m->dwFlags : 0;
}

void CLayoutSheet::GetMediaDescription(CString& strText) const {
  strText.Empty();
  if (m_pPrinter == NULL) return;
  POINT res;
  GetDeviceResolution(&res);
  char sz[260] = "";
  m_pPrinter->DescribeMedia(sz, sizeof(sz), GetMeasureUnit(FALSE) != 0, ::MulDiv(m_nWidth, res.x, 720),
                            ::MulDiv(m_nLength, res.y, 720), m_nCopies, (WORD)m_nMediaId);
  strText = sz;
}

// ---------------------------------------------------------------------------
// Changing values and applying them to the printer

void CLayoutSheet::ResetThemeUnlessShown() {
  if (!s_bShowTheme) m_nTheme = 0;
}

// Sets both opposite margins to one value. The request bit is answered when a margin changed and
// also when the value was clamped, so asking for 400 where 340 is the limit reports a request even
// if 340 was already stored.
int CLayoutSheet::SetMarginPair(BOOL bAlong, int nValue) {
  if (nValue < 0) nValue = 0;
  RECT rc = m_rcMargins;
  if (bAlong)
    rc.top = rc.bottom = nValue;
  else
    rc.left = rc.right = nValue;
  BOOL bChanged = SetMargins(&rc);
  BOOL bClamped = bAlong ? (m_rcMargins.top != nValue || m_rcMargins.bottom != nValue)
                         : (m_rcMargins.left != nValue || m_rcMargins.right != nValue);
  if (m_pPrinter == NULL) return 0;
  return (bChanged || bClamped) ? SHEET_REQ_MARGINS : 0;
}

// Takes a page rectangle, which must not be NULL, and turns it to sheet width and length. A
// changed length ends the automatic length unless the caller asks to keep it.
int CLayoutSheet::SetSizeFromRect(const RECT* pRect, BOOL bAdjustMargins, BOOL bKeepAutoLength) {
  int w = pRect->right - pRect->left, h = pRect->bottom - pRect->top;
  int nOldLength = m_nLength;
  if (m_bPortrait) {
    m_nWidth = w;
    m_nLength = h;
  } else {
    m_nWidth = h;
    m_nLength = w;
  }
  if (bAdjustMargins) SetDefaultMargins(FALSE, TRUE);
  if (m_nLength != nOldLength && !bKeepAutoLength) m_bAutoLength = 0;
  return SHEET_REQ_ALL | 0x0E;
}

// Changes one property and answers the request bits for it; the printer itself is not set here.
// The meaning of nValue depends on nId: a number in most cases, a pointer for 2048 and -1. Unknown
// ids answer 0. Cases that return directly also skip the theme reset at the end.
int CLayoutSheet::SetValue(int nId, LONG_PTR nValue, BOOL bAdjust, const RECT* pRect) {
  int nResult = 0;
  int v = (int)nValue;
  switch (nId) {
    case 1:
      m_nLength = v;
      nResult = SHEET_REQ_ALL;
      break;
    case 2:
      m_nWidth = v;
      if (bAdjust) SetDefaultMargins(FALSE, TRUE);
      nResult = SHEET_REQ_ALL;
      break;
    case 4:
    case 256:
      return SetMarginPair(TRUE, v);
    case 512:
      return SetMarginPair(FALSE, v);
    case 8:
      // Switching the automatic length off fixes the length at the extent of pRect along the
      // sheet. It is raised to the model's minimum, converted from dots, unless this is a roll
      // model.
      if (v == 0 && pRect != NULL) {
        m_nLength = m_bPortrait ? pRect->bottom - pRect->top : pRect->right - pRect->left;
        const PRINTER_MODEL* pModel = m_pPrinter ? m_pPrinter->GetDriverExtra() : NULL;
        if (pModel != NULL && pModel->bMinLength && !IsRollModel()) {
          POINT res;
          GetDeviceResolution(&res);
          m_nLength = Max(m_nLength, ::MulDiv(pModel->nMinLength, 720, res.y));
        }
      }
      m_bAutoLength = v ? 1 : 0;
      nResult = SHEET_REQ_ALL;
      break;
    case 16:
      m_bAutoLength = 0;
      m_nMediaId = v;
      if (bAdjust) SetDefaultMargins(TRUE, TRUE);
      nResult = 284;
      break;
    case 32:
      m_bPortrait = v ? 1 : 0;
      nResult = SHEET_REQ_ALL;
      break;
    case 128: {
      BOOL bChanged = m_nMediaId != v;
      m_nMediaId = v;
      // Choosing a different medium on a roll model with variable length turns the automatic
      // length on, whereas case 16 turns it off.
      if ((GetMediaFlags() & 0x04) && bChanged && IsRollModel()) m_bAutoLength = 1;
      if (bAdjust) {
        // With a variable length and a medium with none of these bits, the margins along the sheet
        // are left as the user has them and just those across are reset.
        if ((GetMediaFlags() & 0x04) && !(GetMediaAttributes(v) & 0x218))
          SetDefaultMargins(FALSE, TRUE);
        else
          SetDefaultMargins(TRUE, TRUE);
      }
      nResult = 29;
      break;
    }
    case 1024:
      if (pRect == NULL) return 0;
      nResult = SetSizeFromRect(pRect, bAdjust, FALSE);
      if (m_nCopies > 1) nResult &= ~SHEET_REQ_SIZE_ITEM;
      break;
    case 2048: {
      const BKGR_THEME_LAYOUT* pLayout = (const BKGR_THEME_LAYOUT*)nValue;
      if (pLayout == NULL) return 0;
      RECT rc = pLayout->rcInside;
      int w = rc.right - rc.left, h = rc.bottom - rc.top;
      // The orientation is settled before the medium search and SetSizeFromRect, because both read
      // m_bPortrait to tell width from length.
      if (pLayout->nOrientation == 0 || pLayout->nOrientation == 1) {
        m_bPortrait = pLayout->nOrientation == 1;
      } else if (pLayout->nOrientation == 3) {
        int nLong = Max(w, h), nShort = Min(w, h);
        // With orientation 3 the shape decides, but only from a ratio of 3 to 2: 300 by 200
        // becomes landscape, while 290 by 200 leaves the orientation alone. The products are
        // 64-bit so that large sizes cannot overflow.
        if ((INT64)nLong * 2 >= (INT64)nShort * 3) m_bPortrait = h > w;
      }
      nResult = m_nCopies > 1 ? 30 : SHEET_REQ_ALL;
      if (pLayout->nContinuous) m_bAutoLength = 1;
      m_nMediaId = 0;
      if (pLayout->nSheetBound) {
        WORD wId = FindMediaBySize(w, h);
        if (wId != 0) {
          m_nMediaId = wId;
          nResult |= SHEET_REQ_MEDIA;
        }
      }
      SetDefaultMargins(TRUE, TRUE);
      // For a continuous layout the last argument keeps the automatic length that was switched on
      // above, which the new length would otherwise clear.
      SetSizeFromRect(&rc, bAdjust, pLayout->nContinuous != 0);
      return nResult | 0x0E;
    }
    case -1:
      CopyFrom((const CLayoutSheet*)nValue);
      return 31;
    default:
      return 0;
  }
  ResetThemeUnlessShown();
  return nResult;
}

// Builds the printer's page in dots. The length is a parameter because GetPrintArea may pass the
// automatic length instead of m_nLength. Width and length are at least 1 dot even if a small size
// rounds to 0, and margins stay 0 under SHEET_REQ_NO_MARGINS.
void CLayoutSheet::FillRequest(PRINTER_PAGE* p, int nLength, DWORD dwFlags) const {
  POINT res;
  GetDeviceResolution(&res);
  memset(p, 0, sizeof(*p));
  p->wMediaId = (WORD)m_nMediaId;
  p->wOrientation = (WORD)(m_bPortrait ? 1 : 2);
  p->nWidth = Max(1, ::MulDiv(m_nWidth, res.x, 720));
  p->nLength = Max(1, ::MulDiv(nLength, res.y, 720));
  p->nLaneFilter = m_nCopies;
  if (!(dwFlags & SHEET_REQ_NO_MARGINS)) {
    p->rcMargins.left = ::MulDiv(m_rcMargins.left, res.x, 720);
    p->rcMargins.right = ::MulDiv(m_rcMargins.right, res.x, 720);
    p->rcMargins.top = ::MulDiv(m_rcMargins.top, res.y, 720);
    p->rcMargins.bottom = ::MulDiv(m_rcMargins.bottom, res.y, 720);
  }
}

static void RectFromDots(RECT* pOut, const RECT& rc, POINT res) {
  pOut->left = ::MulDiv(rc.left, 720, res.x);
  pOut->right = ::MulDiv(rc.right, 720, res.x);
  pOut->top = ::MulDiv(rc.top, 720, res.y);
  pOut->bottom = ::MulDiv(rc.bottom, 720, res.y);
}

// Takes over the page the printer settled on; a printer must be bound. The order matters: size,
// copies and m_rcInset1 come before SetMargins, which clamps against them, and the medium's bits
// come before the automatic length is decided.
void CLayoutSheet::ReadBack(const PRINTER_PAGE* p, DWORD dwFlags) {
  POINT res;
  GetDeviceResolution(&res);
  m_nWidth = ::MulDiv(p->nWidth, 720, res.x);
  m_nLength = ::MulDiv(p->nLength, 720, res.y);
  if (IsWin9xFamily() && m_nLength > 28346) m_nLength = 28346;
  const PRINTER_MODEL* pModel = m_pPrinter->GetDriverExtra();
  if (pModel != NULL) m_wKind = pModel->wSeriesKind;
  m_nMediaId = p->wMediaId;
  m_nCopies = p->nLaneFilter > 0 ? p->nLaneFilter : 1;
  m_nMinLength = ::MulDiv(m_pPrinter->GetMinimumLength(p->wMediaId), 720, res.y);

  RectFromDots(&m_rcInset1, p->rcPrintable, res);
  // What the rounding of the size added goes to the far sides.
  m_rcInset1.right += ::MulDiv(p->nWidth, 720, res.x) - (int)((INT64)p->nWidth * 720 / res.x);
  // For example, 100 dots at a resolution of 203 are 354.68 units: MulDiv rounds to 355, plain
  // division gives 354, and the difference of 1 goes to the bottom inset.
  m_rcInset1.bottom += ::MulDiv(p->nLength, 720, res.y) - (int)((INT64)p->nLength * 720 / res.y);

  // After a request of exactly SHEET_REQ_ALL the sheet keeps its own margins, without taking the
  // printer's rounded ones.
  if (dwFlags != (DWORD)SHEET_REQ_ALL) {
    RECT rcDots = p->rcMargins;
    // Opposite margins that differ by a single dot are made equal, so that a symmetric setting
    // does not drift apart in the conversion: 10 and 11 both become 10.
    if (abs(rcDots.left - rcDots.right) <= 1) rcDots.left = rcDots.right = (rcDots.left + rcDots.right) / 2;
    if (abs(rcDots.top - rcDots.bottom) <= 1) rcDots.top = rcDots.bottom = (rcDots.top + rcDots.bottom) / 2;
    RECT rc;
    RectFromDots(&rc, rcDots, res);
    SetMargins(&rc);
  }
  RectFromDots(&m_rcInset2, p->rcShiftedPrintable, res);
  RectFromDots(&m_rcInset3, p->rcOrigin, res);
  m_dwMediaAttributes = p->dwMediaFlags;
  // A sheet that cannot vary in length loses its automatic length, but the shared default is left
  // alone, so the earlier choice still applies to new sheets.
  if (!(GetMediaFlags() & 0x04) || (m_dwMediaAttributes & 0x18))
    m_bAutoLength = 0;
  else
    s_bAutoLength = m_bAutoLength ? TRUE : FALSE;
  SetRectEmpty(&m_rcInset4);
  for (int i = 0; i < m_pPrinter->GetMediaCount(); i++) {
    const PRINTER_MEDIA* m = m_pPrinter->GetMedia(i);
    // The shape inset comes from the list entry of the current medium if it has one of these bits;
    // otherwise m_rcInset4 stays empty.
    if (m->wId == (WORD)m_nMediaId && (m->dwFlags & 0x0C00)) {
      RectFromDots(&m_rcInset4, m->rcShape, res);
      break;
    }
  }
  m_bPortrait = p->wOrientation == 1;
}

// Applies the requested settings to the printer, or just reads its current page when nothing is
// requested, then updates the sheet from the result. Answers the printer's result, or 0 without a
// printer.
int CLayoutSheet::GetPrintArea(DWORD dwFlags) {
  if (m_pPrinter == NULL) return 0;
  DWORD dwRequest = dwFlags & SHEET_REQ_PRINTER_MASK;
  int nLength = m_nLength;
  // The automatic length is the printable length the printer reports now. It goes into the request
  // alone; m_nLength follows through ReadBack.
  if (m_bAutoLength && (GetMediaFlags() & 0x04) && !(dwFlags & SHEET_REQ_KEEP_LENGTH)) {
    int e[4];
    GetMediaExtents(e);
    nLength = e[3];
    dwRequest |= SHEET_REQ_LENGTH;
  }
  PRINTER_PAGE page;
  int nResult;
  if (dwRequest != 0) {
    FillRequest(&page, nLength, dwFlags);
    if (!(dwFlags & SHEET_REQ_PRINTER_MASK)) {
      // Only the automatic length is asked for: everything else stays as the
      // printer has it. A new sheet still holds its built-in width and no
      // medium, which a printer that sets width and length together would
      // otherwise take for a new size.
      PRINTER_PAGE current;
      memset(&current, 0, sizeof(current));
      m_pPrinter->GetPage(&current, 2);
      page.wMediaId = current.wMediaId;
      page.wOrientation = current.wOrientation;
      page.nWidth = current.nWidth;
      page.nLaneFilter = current.nLaneFilter;
    }
    nResult = m_pPrinter->ApplyPage(dwRequest, &page);
  } else {
    // These defaults are what the sheet keeps if the caller suppresses the read-back.
    SetDefaultMargins(TRUE, TRUE);
    memset(&page, 0, sizeof(page));
    nResult = m_pPrinter->GetPage(&page, 2);
  }
  if (!(dwFlags & SHEET_REQ_NO_READBACK))
    ReadBack(&page, dwFlags);
  else if ((dwFlags & SHEET_REQ_REMEMBER_AUTO) && (GetMediaFlags() & 0x04))
    s_bAutoLength = m_bAutoLength ? TRUE : FALSE;
  return nResult;
}

// ---------------------------------------------------------------------------
// Storing

void CLayoutSheet::Serialize(CArchive& ar) {
  // Version 1 of the format. The fields carry no names, so loading must read the same types in the
  // same order, and a change to the layout needs a new version number.
  if (ar.IsStoring()) {
    ar << (WORD)1;
    ar << (DWORD)720;
    ar << (WORD)m_wKind;
    ar << (DWORD)m_nWidth << (DWORD)m_nLength;
    ar << (DWORD)m_rcMargins.left << (DWORD)m_rcMargins.top << (DWORD)m_rcMargins.right << (DWORD)m_rcMargins.bottom;
    // Packs three flags into one word: portrait with automatic length and no ink and paper mode is
    // stored as 3.
    WORD wFlags = (WORD)((m_bPortrait ? 1 : 0) | (m_bAutoLength ? 2 : 0) | (m_bInkPaper ? 4 : 0));
    ar << wFlags;
    ar << (DWORD)m_crPaper << (DWORD)m_crInk;
    ar << (WORD)m_nCopies;
    ar << (DWORD)m_nMediaId << (DWORD)m_nTheme;
    // Three filler values, which loading reads and drops. They must stay so that the fields after
    // them keep their place.
    ar << (DWORD)0 << (DWORD)0 << (DWORD)0;
    // The model code and name let loading find the same printer again, or create an entry for it.
    ar << (DWORD)GetModelCode();
    char szName[260] = "";
    GetPrinterName(szName, sizeof(szName));
    ar << CString(szName);
    return;
  }

  // Everything is read into locals first, so an archive exception halfway leaves the sheet as it
  // was. Medium and theme start from the present members because version 0 does not store them.
  WORD wVersion = 0, wKind = 0, wFlags = 0, wCopies = 1;
  DWORD dwUnits = 0, dwWidth = 0, dwLength = 0, dwPaper = 0, dwInk = 0, dwMedia = (DWORD)m_nMediaId,
        dwTheme = (DWORD)m_nTheme, dwCode = 0, dwIgnored = 0;
  DWORD m[4];
  CString strName;
  ar >> wVersion;
  if (wVersion > 1) AfxThrowArchiveException(5);
  ar >> dwUnits >> wKind >> dwWidth >> dwLength >> m[0] >> m[1] >> m[2] >> m[3] >> wFlags >> dwPaper >> dwInk;
  if (wVersion == 1) {
    ar >> wCopies >> dwMedia >> dwTheme;
    ar >> dwIgnored >> dwIgnored >> dwIgnored;
  } else {
    ar >> dwIgnored;
    wCopies = 1;
  }
  ar >> dwCode >> strName;
  // 259 characters and the terminator fit the 260-byte name buffers used in this code.
  if (strName.GetLength() >= 260) strName = strName.Left(259);

  m_wKind = wKind;
  // Signed values were stored as DWORD; the cast to INT32 brings the sign back, so 0xFFFFFFFF is
  // -1 again.
  m_nWidth = (INT32)dwWidth;
  m_nLength = (INT32)dwLength;
  // The margins are taken as stored, without clamping, since the insets are not part of the
  // format.
  SetRect(&m_rcMargins, (INT32)m[0], (INT32)m[1], (INT32)m[2], (INT32)m[3]);
  m_bPortrait = (wFlags & 1) ? 1 : 0;
  m_bAutoLength = (wFlags & 2) ? 1 : 0;
  m_bInkPaper = (wFlags & 4) ? 1 : 0;
  m_crPaper = dwPaper;
  m_crInk = dwInk;
  m_nCopies = wCopies;
  m_nMediaId = (INT32)dwMedia;
  m_nTheme = (INT32)dwTheme;

  // Bind the stored printer for documents (and special-tape printers); a
  // clipboard block takes the current printer.
  CPrinterList* pList = GetPrinterList();
  CPrinterInfo* pPrinter = NULL;
  BOOL bStored = (dwCode & 0x10000) || (pList->GetCurrentCode() & 0x10000) ||
                 (ar.m_pDocument != NULL && ar.m_pDocument->GetDocTemplate() != NULL);
  if (bStored && !strName.IsEmpty()) pPrinter = pList->FindOrCreatePrinter(strName, dwCode);
  // Also covers a stored printer that could not be found or created. The stored series kind is
  // kept until ReadBack takes it from the bound printer's model.
  if (pPrinter == NULL) pPrinter = pList->GetCurrentPrinter();
  m_pPrinter = pPrinter;
}

// Reads or writes a block whose contents are not used: a zero and an empty array are stored, and
// whatever is loaded is dropped. Both directions must cover the same fields, or later data in the
// archive would be read from the wrong place.
void CLayoutSheet::SerializeReserved(CArchive& ar) {
  CDWordArray values;
  if (ar.IsStoring()) {
    ar << (DWORD)0;
    values.Serialize(ar);
  } else {
    DWORD dw = 0;
    ar >> dw;
    values.Serialize(ar);
  }
}

// ---------------------------------------------------------------------------
// Profile defaults

namespace {

// The sheet and print defaults load and save with the application settings.
// Registered while the program starts, before any settings are loaded; this
// file is part of every program that has sheets.
class CSheetDefaultsStep : public CAppSettingsStep {
 public:
  CSheetDefaultsStep() { AddAppSettingsStep(this); }
  // NULL selects the standard layout section, the same one for loading and saving.
  void LoadStep() override { CLayoutSheet::LoadSheetDefaults(NULL); }
  void SaveStep() override { CLayoutSheet::SaveSheetDefaults(NULL); }
};
CSheetDefaultsStep g_sheetDefaultsStep;

}  // namespace

// The present value serves as the default for each key, so a missing entry changes nothing. The
// section name affects the layout keys; the print keys come from their fixed section.
void CLayoutSheet::LoadSheetDefaults(LPCSTR pszSection) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  LPCSTR sec = pszSection ? pszSection : kLayout;
  s_crPaper = GetProfileColor(sec, "MonoPaperColor", s_crPaper);
  s_crInk = GetProfileColor(sec, "MonoInkColor", s_crInk);
  s_bShowTheme = pApp->GetProfileInt(sec, "ShowBkgrTheme", s_bShowTheme);
  s_bShowThemePreview = pApp->GetProfileInt(sec, "ShowBkgrThemePreview", s_bShowThemePreview);
  s_nTheme = pApp->GetProfileInt(sec, "BkgrTheme", s_nTheme);
  s_dwDirectPrint = (DWORD)pApp->GetProfileInt(kPrint, "DirectPrint", (int)s_dwDirectPrint);
  s_bMonoDraft = pApp->GetProfileInt(kPrint, "MonoDraft", s_bMonoDraft);
  s_nXBand = pApp->GetProfileInt(kPrint, "XBand", s_nXBand);
  s_nYBand = pApp->GetProfileInt(kPrint, "YBand", s_nYBand);
}

void CLayoutSheet::SaveSheetDefaults(LPCSTR pszSection) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  LPCSTR sec = pszSection ? pszSection : kLayout;
  WriteProfileColor(sec, "MonoPaperColor", s_crPaper);
  WriteProfileColor(sec, "MonoInkColor", s_crInk);
  pApp->WriteProfileInt(sec, "ShowBkgrTheme", s_bShowTheme);
  pApp->WriteProfileInt(sec, "ShowBkgrThemePreview", s_bShowThemePreview);
  pApp->WriteProfileInt(sec, "BkgrTheme", s_nTheme);
  pApp->WriteProfileInt(sec, "AutoLength", s_bAutoLength ? 1 : 0);
  // Reduces the choice to one bit and keeps the marker: 0x10000005 is saved as 0x10000001.
  DWORD dwDirect = (s_dwDirectPrint & kDirectPrintSet) | ((s_dwDirectPrint & 0x0FFFFFFF) ? 1 : 0);
  pApp->WriteProfileInt(kPrint, "DirectPrint", (int)dwDirect);
  pApp->WriteProfileInt(kPrint, "MonoDraft", s_bMonoDraft);
  pApp->WriteProfileInt(kPrint, "XBand", s_nXBand);
  pApp->WriteProfileInt(kPrint, "YBand", s_nYBand);
}

// Restores the size that SaveSheetSize stored. All nine numbers must be present; with fewer the
// answer is FALSE and the sheet is unchanged.
BOOL CLayoutSheet::LoadSheetSize() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return FALSE;
  CString s = pApp->GetProfileString(kLayout, "SheetSize", "");
  if (s.IsEmpty()) return FALSE;
  int v[9] = {0};
  if (sscanf((LPCSTR)s, "%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) !=
      9)
    return FALSE;
  m_nWidth = v[0];
  m_nLength = v[1];
  m_bPortrait = v[2] ? 1 : 0;
  m_bAutoLength = v[3] ? 1 : 0;
  s_bAutoLength = m_bAutoLength;
  SetRect(&m_rcMargins, v[4], v[5], v[6], v[7]);
  m_nCopies = v[8] >= 1 ? v[8] : 1;
  // Comes last because it sends the restored values to the printer and then reads back what was
  // accepted, so the final size may differ from the stored one.
  GetPrintArea(SHEET_REQ_ALL);
  return TRUE;
}

void CLayoutSheet::SaveSheetSize() const {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  CString s;
  // The order must match the sscanf in LoadSheetSize: width, length, portrait, automatic length,
  // four margins, copies. An example is "680,1984,0,1,43,43,43,43,1".
  s.Format("%d,%d,%d,%d,%d,%d,%d,%d,%d", (int)m_nWidth, (int)m_nLength, (int)m_bPortrait, (int)m_bAutoLength,
           (int)m_rcMargins.left, (int)m_rcMargins.top, (int)m_rcMargins.right, (int)m_rcMargins.bottom,
           (int)m_nCopies);
  pApp->WriteProfileString(kLayout, "SheetSize", s);
}
