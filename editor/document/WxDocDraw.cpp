// Drawing of the label document: the layout rectangle, the paper of a page
// with its decorations, the objects of a page, previews and bitmaps of the
// label. Coordinates are layout units (1/720 inch) mapped by the caller's
// device context; the one-pixel decorations are drawn in device units.
#include "editor/document/WxDoc.h"

#include <algorithm>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/framework/include/afxprint.h"

// Draws a label page in layers and renders parts of it into bitmaps. Every drawing path asks
// GetLayoutRect for the page and its printable area; an automatic length is measured from the
// objects once and then kept in m_rcLayoutCache. DrawPageForOutput sets the colours, calls
// DrawPaper and then draws the objects over it, while the bitmap functions set up a memory device
// context and go through DrawObjects. DrawPaper does its layout-unit work first, converts the
// results to pixels, and only then switches the device context to device units for the
// decorations. FitObjectsToPage is the one function here that changes the objects themselves.
HIMAGELIST CWxDoc::s_hCutMarkers = NULL;
// Asked by DrawPaper when it prints with PAPER_THEME; while it is NULL, no background theme is
// printed.
BOOL (*CWxDoc::s_pfnPrintThemeOption)(const CLayoutSheet* pSheet) = NULL;

namespace {

const UINT kDefaultDrawObject = 0x41A;

// The settings decide how objects are drawn; the constant stands in while no settings object
// exists.
UINT DefaultDrawFlags() {
  CAppSettings* pSettings = GetAppSettings();
  return pSettings != NULL ? (UINT)pSettings->DrawObject : kDefaultDrawObject;
}

// A size of 0 in the stored version structure means that it was not filled in, so Windows is asked
// directly. The top bit of GetVersion is clear on the NT family.
BOOL IsNtFamily() {
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL && pSettings->OsVersion.dwOSVersionInfoSize != 0)
    return pSettings->OsVersion.dwPlatformId == VER_PLATFORM_WIN32_NT;
  return (::GetVersion() & 0x80000000) == 0;
}

// A mapping may flip an axis, so a rectangle that was in order in layout units can come back with
// its edges swapped. The argument is a copy; the caller's rectangle stays as it is.
RECT Normalized(RECT rc) {
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  return rc;
}

// The rectangle in device units, normalised.
RECT ToDevice(CDC* pDC, const RECT& rc) {
  RECT d = rc;
  // LPtoDP uses the mapping in force at this moment, so this must not be called while a
  // CDeviceUnits is alive: layout units would then pass through unchanged.
  pDC->LPtoDP(&d);
  return Normalized(d);
}

// One matching channel is enough: RGB(0xC0, 0, 0) counts as having 0xC0. The callers use it to
// choose a grey that stands out from the paper.
BOOL HasChannel(COLORREF cr, BYTE value) {
  return GetRValue(cr) == value || GetGValue(cr) == value || GetBValue(cr) == value;
}

// Owns a GDI object: deleted when the scope ends.
class CGdiHandle {
 public:
  // A NULL handle is accepted, so a failed Create call can be wrapped directly; users test Get()
  // where it matters.
  explicit CGdiHandle(HGDIOBJ h) : m_h(h) {}
  ~CGdiHandle() {
    if (m_h != NULL) ::DeleteObject(m_h);
  }
  HGDIOBJ Get() const { return m_h; }

 private:
  HGDIOBJ m_h;
  // Copying is closed off, because two owners would delete the same handle twice.
  CGdiHandle(const CGdiHandle&);
  CGdiHandle& operator=(const CGdiHandle&);
};

// Selects an object into a device context for the scope.
class CSelectGdi {
 public:
  // Declare it after the CGdiHandle whose object it selects: locals are destroyed in reverse
  // order, so the object leaves the device context before it is deleted. With a NULL handle
  // nothing is selected and nothing is put back.
  CSelectGdi(HDC hdc, HGDIOBJ h) : m_hdc(hdc), m_hOld(h != NULL ? ::SelectObject(hdc, h) : NULL) {}
  ~CSelectGdi() {
    if (m_hOld != NULL) ::SelectObject(m_hdc, m_hOld);
  }

 private:
  HDC m_hdc;
  HGDIOBJ m_hOld;
  CSelectGdi(const CSelectGdi&);
  CSelectGdi& operator=(const CSelectGdi&);
};

// A 50 % dither: alternate pixels in the text colour and the background
// colour of the device context it is used in.
HBRUSH CreateHalftoneBrush() {
  WORD bits[8];
  // Rows of a bitmap made by CreateBitmap are padded to 16 bits, hence one WORD for a row of 8
  // pixels. Odd and even rows hold opposite bits, which gives a checkerboard rather than stripes.
  for (int i = 0; i < 8; ++i) bits[i] = (WORD)((i & 1) ? 0xAA : 0x55);
  HBITMAP hPattern = ::CreateBitmap(8, 8, 1, 1, bits);
  if (hPattern == NULL) return NULL;
  // The brush keeps its own copy of the pattern, so the bitmap can go at once.
  HBRUSH hBrush = ::CreatePatternBrush(hPattern);
  ::DeleteObject(hPattern);
  return hBrush;
}

void FillDeviceRect(HDC hdc, int x, int y, int cx, int cy, COLORREF cr) {
  if (cx <= 0 || cy <= 0) return;
  RECT rc = {x, y, x + cx, y + cy};
  CGdiHandle brush(::CreateSolidBrush(cr));
  ::FillRect(hdc, &rc, (HBRUSH)brush.Get());
}

// While alive, the device context draws in plain device units (the caller's
// mapping is back afterwards).
class CDeviceUnits {
 public:
  // The state is saved before the mapping changes. RestoreDC in the destructor also takes back
  // colours, brush origin and selections made in the meantime, so whatever is needed in layout
  // units has to be converted before this object is built.
  explicit CDeviceUnits(CDC* pDC) : m_pDC(pDC), m_nSaved(pDC->SaveDC()) {
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
  }
  ~CDeviceUnits() { m_pDC->RestoreDC(m_nSaved); }

 private:
  CDC* m_pDC;
  int m_nSaved;
};

// A length of layout units along x in device units.
int DeviceLength(CDC* pDC, int nLength) {
  // Two points are mapped and subtracted so that the window and viewport origins cancel out. At 96
  // pixels per inch, 24 units become 24 * 96 / 720 = 3.2, that is 3 pixels.
  POINT pts[2] = {{0, 0}, {nLength, nLength}};
  pDC->LPtoDP(pts, 2);
  return abs(pts[1].x - pts[0].x);
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout rectangle

int CWxDoc::GetLayoutRect(RECT* pPage, RECT* pPrintable, BOOL bAutoLength) {
  RECT rcPage = {0, 0, 0, 0}, rcPrintable = {0, 0, 0, 0};
  // The answer is that of GetObjectsRect when the length is automatic, and 1 otherwise. Without a
  // sheet both rectangles come back empty, still with the answer 1.
  int nAnswer = 1;
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet != NULL) {
    pSheet->GetPageRect(&rcPage);
    rcPrintable = rcPage;
    pSheet->DeflateByMargins(&rcPrintable, &rcPage);
    // The least length comes from the printer: a sheet without one keeps
    // its own length.
    if (bAutoLength && pSheet->m_bAutoLength && pSheet->GetPrinter() != NULL) {
      // An empty cache means that the length has not been measured yet. With a cached page the
      // objects are still looked at, but only for the answer; the rectangles follow from the cache
      // and the margins.
      if (!::IsRectEmpty(&m_rcLayoutCache)) {
        rcPage = m_rcLayoutCache;
        rcPrintable = rcPage;
        pSheet->DeflateByMargins(&rcPrintable, &rcPage);
        RECT rcObjects;
        nAnswer = GetObjectsRect(&rcObjects, &rcPrintable);
      } else {
        RECT rcMinPage, rcMinPrintable;
        pSheet->GetMediaPageRect(&rcMinPage, &rcMinPrintable);
        RECT rcObjects;
        nAnswer = GetObjectsRect(&rcObjects, &rcPrintable);
        BOOL bAlongY = pSheet->m_bPortrait;
        // These are references into rcPrintable and rcPage: assigning to them below moves the
        // bottom edge when the length runs along y, and the right edge otherwise.
        LONG& nPrintStart = bAlongY ? rcPrintable.top : rcPrintable.left;
        LONG& nPrintEnd = bAlongY ? rcPrintable.bottom : rcPrintable.right;
        LONG& nPageEnd = bAlongY ? rcPage.bottom : rcPage.right;
        int nObjStart = bAlongY ? rcObjects.top : rcObjects.left;
        int nEnd = 0;
        // With the printable area starting at 40 and objects from 100 to 500, the blank of 60 is
        // added again and the end becomes 560. With no objects nEnd stays 0 and the least length
        // below decides.
        if (nAnswer > 0) {
          nEnd = bAlongY ? rcObjects.bottom : rcObjects.right;
          // Tape that is not paper repeats its leading blank at the end.
          if (pSheet->IsTapeModelNotAG()) nEnd += std::max(0, nObjStart - (int)nPrintStart);
        }
        nEnd = std::max(nEnd, (int)(bAlongY ? rcMinPrintable.bottom : rcMinPrintable.right));
        // The measured end may shorten the sheet's printable area but not lengthen it. The page
        // end is then set from the shortened value, so the order of these two lines matters.
        nPrintEnd = std::min((int)nPrintEnd, nEnd);
        nPageEnd = pSheet->m_rcMargins.bottom + nPrintEnd;
        // Only the page is kept; the printable area is worked out from the margins again on a
        // cache hit.
        m_rcLayoutCache = rcPage;
      }
    }
  }
  // Either pointer may be NULL when the caller needs just one of the rectangles.
  if (pPage != NULL) *pPage = rcPage;
  if (pPrintable != NULL) *pPrintable = rcPrintable;
  return nAnswer;
}

// ---------------------------------------------------------------------------
// Objects

void CWxDoc::DrawObjects(CDC* pDC, CWxObjList* pList, const RECT* pClip, UINT nFlags, DRAW_PROGRESS* pProgress) {
  if (pDC == NULL || pDC->GetSafeHdc() == NULL) return;
  // Noted before pList is replaced by the document's own list, since the flags below depend on who
  // supplied it.
  BOOL bExplicitList = pList != NULL;
  if (pList == NULL) pList = GetObjectList();
  if (pList == NULL || pList->IsEmpty()) return;
  // A value of -1 asks for the flags from the settings. The fact is remembered because one
  // printing flag further down is added to default flags only.
  BOOL bDefault = nFlags == (UINT)-1;
  if (bDefault) nFlags = DefaultDrawFlags();
  CLayoutSheet* pSheet = GetCurrentSheet();
  int nSaved = 0;
  if (pDC->IsPrinting() && pSheet != NULL) {
    nSaved = pDC->SaveDC();
    RECT rcPage, rcPrintable;
    GetLayoutRect(&rcPage, &rcPrintable, TRUE);
    int nGrow = (IsNtFamily() && (nFlags & 0x200)) ? 2 : 1;
    // The clip is slightly larger than the printable area: one layout unit at left and top, and
    // one or two at right and bottom.
    RECT rcGrown = {rcPrintable.left - 1, rcPrintable.top - 1, rcPrintable.right + nGrow, rcPrintable.bottom + nGrow};
    RECT d = ToDevice(pDC, rcGrown);
    DWORD dwShape = pSheet->m_dwMediaAttributes;
    // Clip regions are in device units whatever the mapping is, hence the converted rectangle.
    HRGN hClip = ((pSheet->GetMediaFlags() & 0x1000) || (dwShape & 0x200))
                     ? ::CreateEllipticRgn(d.left, d.top, d.right + 1, d.bottom + 1)
                     : ::CreateRectRgnIndirect(&d);
    // RGN_AND narrows the clip the caller already had instead of replacing it. The device context
    // works with a copy, so the region is deleted straight away.
    if (hClip != NULL) {
      ::ExtSelectClipRgn(pDC->GetSafeHdc(), hClip, RGN_AND);
      ::DeleteObject(hClip);
    }
    RECT rcHole;
    // The hole is cut out of the clip, so objects lying across it leave it unprinted. Bit 0x400
    // makes it an ellipse, 0x800 alone a rectangle, and 0x1000 switches the cut-out off.
    if ((dwShape & 0xC00) && !(dwShape & 0x1000) && pSheet->DeflateByInset4(&rcHole, &rcPage)) {
      RECT h = ToDevice(pDC, rcHole);
      HRGN hHole = (dwShape & 0x400) ? ::CreateEllipticRgn(h.left, h.top, h.right + 1, h.bottom + 1)
                                     : ::CreateRectRgnIndirect(&h);
      if (hHole != NULL) {
        ::ExtSelectClipRgn(pDC->GetSafeHdc(), hHole, RGN_DIFF);
        ::DeleteObject(hHole);
      }
    }
    nFlags |= 0x30;
    if (bDefault && pSheet->GetModelCode() == 0) nFlags |= 0x200;
    // Straight to the printer (not through the preview).
    if (!pDC->IsKindOf(RUNTIME_CLASS(CPreviewDC))) {
      POINT res;
      pSheet->GetDeviceResolution(&res);
      // Set for unequal resolutions: 300 by 600 gets the flag, 600 by 600 does not.
      if (res.x != res.y) nFlags |= 0x800;
    }
  } else if (bExplicitList) {
    // A list passed in by the caller loses the low four flag bits, but not when printing with a
    // sheet, where the branch above is taken.
    nFlags &= ~0x0Fu;
  }
  if (pSheet != NULL && pSheet->m_bInkPaper) nFlags |= 0x40;
  if (pSheet != NULL && (pSheet->GetMediaFlags() & 0x400)) nFlags |= 0x80;
  if (pProgress != NULL) {
    // Counted in the list that is drawn, so that the count never passes
    // the total.
    pProgress->nTotal = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pList->GetNextObj(pos);
      // The same test as in the drawing loop below, so nDone ends equal to nTotal.
      if (pClip == NULL || pObj->Intersects(*pClip)) pProgress->nTotal++;
    }
    pProgress->nDone = 0;
  }
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    // GetNextObj moves pos on before the object is drawn.
    CWxObj* pObj = pList->GetNextObj(pos);
    // pClip only picks the objects. One that touches it is drawn whole, as no clip region is set
    // from it here.
    if (pClip != NULL && !pObj->Intersects(*pClip)) continue;
    pObj->Draw(pDC, nFlags);
    if (pProgress != NULL) {
      pProgress->nDone++;
      if (pProgress->pfnStep != NULL) pProgress->pfnStep(pProgress);
    }
  }
  // Takes the printing clip off again; nSaved is still 0 when none was set up.
  if (nSaved != 0) pDC->RestoreDC(nSaved);
}

// Draws the paper and then the objects of the current page for output. Unlike DrawObjects it takes
// -1 as no flags at all, does not consult the settings, and skips no object outside pClip: the
// clip region cuts them off instead.
int CWxDoc::DrawPageForOutput(CDC* pDC, const RECT* pClip, UINT nFlags) {
  if (pDC == NULL || pDC->GetSafeHdc() == NULL) return 0;
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (nFlags == (UINT)-1) nFlags = 0;
  if (pSheet != NULL && pSheet->m_bInkPaper) nFlags |= 0x40;
  // Must come before DrawPaper, which reads the paper colour from the device context's background
  // colour.
  SelectInkPaperColors(pDC);
  DrawPaper(pDC, NULL, LinkHasFieldSets() ? 9 : 5, TRUE);
  // Saved after the paper is drawn, so the clip applies to the objects and not to the paper.
  int nSaved = pDC->SaveDC();
  if (pClip != NULL) {
    RECT d = ToDevice(pDC, *pClip);
    HRGN hClip = ::CreateRectRgnIndirect(&d);
    if (hClip != NULL) {
      ::ExtSelectClipRgn(pDC->GetSafeHdc(), hClip, RGN_AND);
      ::DeleteObject(hClip);
    }
  }
  // Draw returns nothing; the answer tells whether an object was drawn last.
  int nResult = 0;
  CWxObjList* pList = GetObjectList();
  if (pList != NULL) {
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pList->GetNextObj(pos);
      // Locked and fixed objects are drawn without flag bit 0; the others keep the caller's flags.
      UINT nObjFlags = (pObj->m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) ? (nFlags & ~1u) : nFlags;
      pObj->Draw(pDC, nObjFlags);
      nResult = 1;
    }
  }
  pDC->RestoreDC(nSaved);
  return nResult;
}

// ---------------------------------------------------------------------------
// Paper

namespace {

// The paper of a page in device units, with the colours chosen for it.
struct PAPER_DRAWING {
  HDC hdc;
  RECT P;  // paper
  RECT R;  // printable area
  RECT H;  // hole
  BOOL bHole;
  BOOL bRound;    // an elliptic label
  BOOL bRounded;  // a rectangle with rounded corners
  BOOL bEllipticHole;
  BOOL bLandscape;  // the length runs down the page
  // In device units, already converted from the layout units in which DrawPaper computes it.
  int nCorner;      // corner size of a rounded label
  COLORREF crBack, crLight, crDark;
  // Borrowed from DrawPaper, which deletes it; NULL if the brush could not be made, and the dotted
  // lines are then left out.
  HBRUSH hHalftone;
};

void FillEllipse(HDC hdc, const RECT& rc, HBRUSH hBrush) {
  // The null pen keeps an outline from being drawn; the extra pixel at right and bottom makes up
  // for the edge GDI leaves out.
  CSelectGdi brush(hdc, hBrush), pen(hdc, ::GetStockObject(NULL_PEN));
  ::Ellipse(hdc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
}

// The ring of a round label outside its printable ellipse, and the hole.
void DrawNonPrintable(const PAPER_DRAWING& d) {
  CGdiHandle grey(::CreateSolidBrush(d.crLight));
  if (d.bRound) {
    CGdiHandle ring(::CreateEllipticRgn(d.P.left, d.P.top, d.P.right + 1, d.P.bottom + 1));
    CGdiHandle inner(::CreateEllipticRgn(d.R.left, d.R.top, d.R.right + 1, d.R.bottom + 1));
    // A region that could not be created skips the ring; the hole is still drawn.
    if (ring.Get() != NULL && inner.Get() != NULL) {
      ::CombineRgn((HRGN)ring.Get(), (HRGN)ring.Get(), (HRGN)inner.Get(), RGN_DIFF);
      ::FillRgn(d.hdc, (HRGN)ring.Get(), (HBRUSH)grey.Get());
    }
  }
  if (d.bHole) {
    if (d.bEllipticHole)
      FillEllipse(d.hdc, d.H, (HBRUSH)grey.Get());
    else
      ::FillRect(d.hdc, &d.H, (HBRUSH)grey.Get());
  }
}

// The printable frame and the division lines between the labels of a row.
void DrawDivisions(const PAPER_DRAWING& d, int nCopies) {
  // Round labels get a solid ellipse and plain rectangles a dotted frame. A label with rounded
  // corners gets no frame, only the division lines.
  if (d.bRound) {
    CGdiHandle pen(::CreatePen(PS_SOLID, 1, d.crLight));
    CSelectGdi selPen(d.hdc, pen.Get()), selBrush(d.hdc, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(d.hdc, d.R.left, d.R.top, d.R.right, d.R.bottom);
  } else if (!d.bRounded && d.hHalftone != NULL) {
    ::FrameRect(d.hdc, &d.R, d.hHalftone);
  }
  // n labels need n - 1 lines, so a single label gets none.
  for (int i = 1; i < nCopies; ++i) {
    if (d.bLandscape) {
      // Computed from the full width each time, so rounding errors do not add up: from 10 with a
      // width of 100 and 3 labels the lines fall at 43 and 77.
      int x = d.R.left + ::MulDiv(d.R.right - d.R.left, i, nCopies);
      FillDeviceRect(d.hdc, x, d.R.top, 1, d.R.bottom - d.R.top, d.crDark);
    } else {
      int y = d.R.top + ::MulDiv(d.R.bottom - d.R.top, i, nCopies);
      FillDeviceRect(d.hdc, d.R.left, y, d.R.right - d.R.left, 1, d.crDark);
    }
  }
}

// Meant for round and rounded labels: whatever is not round is drawn as a rounded rectangle, so
// callers deal with plain rectangles themselves.
void DrawLabelShape(const PAPER_DRAWING& d, const RECT& rc, HPEN hPen, HBRUSH hBrush) {
  CSelectGdi pen(d.hdc, hPen), brush(d.hdc, hBrush);
  if (d.bRound)
    ::Ellipse(d.hdc, rc.left, rc.top, rc.right, rc.bottom);
  else
    ::RoundRect(d.hdc, rc.left, rc.top, rc.right, rc.bottom, d.nCorner, d.nCorner);
}

// The label's outline, with a drop shadow 4 and 2 pixels off when asked.
void DrawOutline(const PAPER_DRAWING& d, BOOL bShadow, BOOL bTheme) {
  COLORREF crShadow = ::GetSysColor(COLOR_3DDKSHADOW);
  // Paper in the shadow colour itself would swallow its outline, so another system colour replaces
  // it. With a theme, a fixed grey is chosen against the paper colour instead.
  COLORREF crOutline = d.crBack == crShadow ? ::GetSysColor(COLOR_APPWORKSPACE) : crShadow;
  if (bTheme) crOutline = HasChannel(d.crBack, 0x80) ? RGB(0xC0, 0xC0, 0xC0) : RGB(0x80, 0x80, 0x80);
  CGdiHandle pen(::CreatePen(PS_SOLID, 1, crOutline));
  CGdiHandle fill(::CreateSolidBrush(d.crBack));
  CGdiHandle frame(::CreateSolidBrush(crOutline));
  BOOL bRect = !d.bRound && !d.bRounded;
  if (bShadow && !bTheme && !d.bRound) {
    // The paper is excluded from the clip so that the shadow copies cannot paint over what is
    // already on it. The clip has to be lifted before the outline, which lies inside that same
    // rectangle.
    int nSaved = ::SaveDC(d.hdc);
    ::ExcludeClipRect(d.hdc, d.P.left, d.P.top, d.P.right, d.P.bottom);
    // The farther copy goes first, so the nearer one covers part of it. Both are filled with the
    // paper colour and outlined, which looks like sheets lying underneath.
    for (int nOffset : {4, 2}) {
      RECT s = d.P;
      ::OffsetRect(&s, nOffset, nOffset);
      if (bRect) {
        ::FillRect(d.hdc, &s, (HBRUSH)fill.Get());
        ::FrameRect(d.hdc, &s, (HBRUSH)frame.Get());
      } else {
        DrawLabelShape(d, s, (HPEN)pen.Get(), (HBRUSH)fill.Get());
      }
    }
    ::RestoreDC(d.hdc, nSaved);
  }
  if (bRect)
    ::FrameRect(d.hdc, &d.P, (HBRUSH)frame.Get());
  else
    DrawLabelShape(d, d.P, (HPEN)pen.Get(), (HBRUSH)::GetStockObject(NULL_BRUSH));
}

// The area of 24 layout units around the label in the dark shadow colour.
void DrawOutside(const PAPER_DRAWING& d, int nOutside) {
  RECT o = d.P;
  ::InflateRect(&o, nOutside, nOutside);
  // A round label gets a rectangular area too, so the corners between the ellipse and its bounding
  // box are shaded as well.
  CGdiHandle area(d.bRounded ? ::CreateRoundRectRgn(o.left, o.top, o.right + 1, o.bottom + 1, d.nCorner, d.nCorner)
                             : ::CreateRectRgnIndirect(&o));
  // Has the same shape as the label, so taking it out of the area leaves the paper itself
  // untouched.
  CGdiHandle label(d.bRound ? ::CreateEllipticRgn(d.P.left, d.P.top, d.P.right + 1, d.P.bottom + 1)
                   : d.bRounded
                       ? ::CreateRoundRectRgn(d.P.left, d.P.top, d.P.right + 1, d.P.bottom + 1, d.nCorner, d.nCorner)
                       : ::CreateRectRgnIndirect(&d.P));
  if (area.Get() == NULL || label.Get() == NULL) return;
  ::CombineRgn((HRGN)area.Get(), (HRGN)area.Get(), (HRGN)label.Get(), RGN_DIFF);
  CGdiHandle shade(::CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW)));
  ::FillRgn(d.hdc, (HRGN)area.Get(), (HBRUSH)shade.Get());
}

}  // namespace

// Paints the paper, the page's background object and the decorations chosen by nFlags. With nFlags
// 0 only the background object is drawn, which suits a bitmap that is already white. Nothing is
// drawn without a current page.
void CWxDoc::DrawPaper(CDC* pDC, const RECT* pClip, UINT nFlags, BOOL bAutoLength) {
  if (pDC == NULL || pDC->GetSafeHdc() == NULL) return;
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL) return;
  CLayoutSheet* pSheet = &pPage->m_sheet;
  HDC hdc = pDC->GetSafeHdc();
  COLORREF crText = pDC->GetTextColor();
  // The caller's background colour is the colour of the paper, and the greys of the decorations
  // are chosen against it.
  COLORREF crBack = pDC->GetBkColor();
  int nSaved = pDC->SaveDC();

  RECT rcPage, rcPrintable;
  GetLayoutRect(&rcPage, &rcPrintable, bAutoLength);
  // GDI takes 16-bit extents on older systems.
  rcPage.right = std::min(rcPage.right, rcPage.left + 0x7FFF);
  // At 720 units to the inch, the limit of 32767 shows about 45 inches of a longer label.
  rcPage.bottom = std::min(rcPage.bottom, rcPage.top + 0x7FFF);
  RECT rcOuter = rcPage;
  pSheet->DeflateByInset3(&rcOuter, &rcPage);
  DWORD dwShape = pSheet->m_dwMediaAttributes;
  BOOL bRound = pSheet->TestMediaBits();
  // The three shapes exclude one another: round wins over rounded corners, and what remains is a
  // plain rectangle.
  BOOL bRounded = !bRound && (dwShape & 0x18) != 0;
  BOOL bRect = !bRound && !bRounded;
  BOOL bPrinting = pDC->IsPrinting();

  // Background theme.
  BOOL bTheme = FALSE;
  if (nFlags & PAPER_THEME) {
    BOOL bShow =
        bPrinting ? (s_pfnPrintThemeOption != NULL && s_pfnPrintThemeOption(pSheet)) : IsBackgroundThemeShown(pSheet);
    int nTheme = pSheet->m_nTheme;
    int r[4];
    if (bShow && nTheme != 0 && BkgrTheme_GetDrawRect(nTheme, r) && !(BkgrTheme_GetThemeFlag(nTheme) & 0x1000)) {
      CAppSettings* pSettings = GetAppSettings();
      COLORREF crTint =
          (bPrinting || pSettings == NULL) ? ::GetSysColor(COLOR_APPWORKSPACE) : (COLORREF)pSettings->BkgrColor;
      RECT rcInto = rcPage;
      // For a round label the theme also reaches over the caller's clip rectangle, beyond the page
      // itself.
      if (bRound && pClip != NULL) ::UnionRect(&rcInto, &rcPage, pClip);
      CBkgrTheme(pSheet).DrawTheme(pDC, nTheme, &rcInto, pClip, crTint);
      // Set only once a theme has really been drawn. It changes the outline colour and suppresses
      // the shadow and the shaded surroundings.
      bTheme = TRUE;
    }
  }

  // The paper; rounded corners are four times the narrowest margin.
  int nCorner = 0;
  if (nFlags != 0) {
    int d = std::min(std::min(rcPrintable.left - rcPage.left, rcPrintable.top - rcPage.top),
                     std::min(rcPage.right - rcPrintable.right, rcPage.bottom - rcPrintable.bottom));
    // A narrowest margin of 30 gives corners of 120; from 50 upwards the size stays at 200 layout
    // units.
    nCorner = d * 4;
    if (nCorner >= 197 && nCorner != 200) nCorner = 200;
    CGdiHandle paper(::CreateSolidBrush(crBack));
    if (bRect) {
      ::FillRect(hdc, &rcPage, (HBRUSH)paper.Get());
    } else {
      CSelectGdi brush(hdc, paper.Get()), pen(hdc, ::GetStockObject(NULL_PEN));
      if (bRound)
        ::Ellipse(hdc, rcPage.left, rcPage.top, rcPage.right, rcPage.bottom);
      else
        ::RoundRect(hdc, rcPage.left, rcPage.top, rcPage.right, rcPage.bottom, nCorner, nCorner);
    }
  }

  // Cut positions in device units.
  CDWordArray cuts;
  CCutline& cutline = pPage->m_cutlines;
  // Converted here while the layout mapping is still in force; the cut lines are drawn later in
  // device units. Without PAPER_CUTLINES the array stays empty, and a printed label counts as
  // uncut for the background too.
  if (nFlags & PAPER_CUTLINES) cutline.GetDevicePositions(cuts, pDC, pSheet->m_bPortrait);
  int nCuts = (int)cuts.GetSize();

  // The background object: when printing a label cut into parts, only
  // within the parts.
  CBkgrObj& bkgr = pPage->m_background;
  // This writes to the page's own object: its rectangle is set anew on each drawing, so a value
  // stored elsewhere does not last.
  bkgr.m_rect = rcOuter;
  UINT nBkgrFlags = pSheet->m_bInkPaper ? WXDRAW_INKPAPER : 0;
  // A separate save, so that the clip made for the background is gone before the decorations,
  // which also lie outside the printable area.
  int nInner = pDC->SaveDC();
  if (nCuts > 0 && bPrinting) {
    cutline.Draw(pDC);
  } else if (bRound) {
    RECT e = ToDevice(pDC, rcPrintable);
    CGdiHandle clip(::CreateEllipticRgn(e.left, e.top, e.right + 1, e.bottom + 1));
    if (clip.Get() != NULL) ::ExtSelectClipRgn(hdc, (HRGN)clip.Get(), RGN_AND);
  }
  bkgr.Draw(pDC, nBkgrFlags);
  pDC->RestoreDC(nInner);

  // A plain label repainted well inside its printable area needs nothing
  // more.
  BOOL bStop = nFlags == 0;
  if (!bStop && pClip != NULL && pSheet->m_nCopies <= 1 && nCuts == 0 && bRect) {
    RECT c = Normalized(*pClip);
    // With a printable area from 40 to 1000, a clip from 43 to 997 ends here, while one starting
    // at 42 does not. Several copies, cuts or a curved outline rule out the shortcut, as they can
    // put lines elsewhere.
    bStop = c.left > rcPrintable.left + 2 && c.top > rcPrintable.top + 2 && c.right < rcPrintable.right - 2 &&
            c.bottom < rcPrintable.bottom - 2;
  }
  if (!bStop) {
    PAPER_DRAWING d;
    d.hdc = hdc;
    // All conversions from here down to nOutside need the layout mapping, so they stand before the
    // CDeviceUnits object.
    d.P = ToDevice(pDC, rcPage);
    d.R = ToDevice(pDC, rcPrintable);
    RECT rcHole;
    // Both are needed: a hole bit in the sheet's attributes and a successful computation of the
    // rectangle.
    d.bHole = (dwShape & 0xC00) && pSheet->DeflateByInset4(&rcHole, &rcPage);
    d.H = d.bHole ? ToDevice(pDC, rcHole) : d.R;
    d.bEllipticHole = (dwShape & 0x400) != 0;
    d.bRound = bRound;
    d.bRounded = bRounded;
    d.bLandscape = pSheet->m_bPortrait;
    d.nCorner = DeviceLength(pDC, nCorner);
    d.crBack = crBack;
    // Greys that differ from the background.
    d.crLight = HasChannel(crBack, 0xC0) ? RGB(0x80, 0x80, 0x80) : RGB(0xC0, 0xC0, 0xC0);
    d.crDark = HasChannel(crBack, 0x80) ? RGB(0xC0, 0xC0, 0xC0) : RGB(0x80, 0x80, 0x80);
    int nOutside = DeviceLength(pDC, 24);
    RECT rcInset1;
    BOOL bBorder = pSheet->DeflateByInset1(&rcInset1, &rcPage);
    // Declared before units, so the device context is restored before the brush is deleted.
    CGdiHandle halftone(CreateHalftoneBrush());
    d.hHalftone = (HBRUSH)halftone.Get();

    CDeviceUnits units(pDC);
    // Ties the dither to the corner of the printable area, so the dots move with the label. The
    // second modulo makes negative positions usable: -3 becomes 5.
    pDC->SetBrushOrg(((d.R.left % 8) + 8) % 8, ((d.R.top % 8) + 8) % 8);
    // The dotted lines take the dark grey on the background.
    pDC->SetTextColor(d.crDark);
    pDC->SetBkColor(crBack);
    // The grey areas are filled first, because the lines and the outline drawn next partly lie on
    // them.
    if (nFlags & PAPER_NONPRINTABLE) DrawNonPrintable(d);
    if (nFlags & PAPER_DIVISIONS) {
      DrawDivisions(d, pSheet->m_nCopies);
      if (bBorder && d.hHalftone != NULL) {
        // DrawBorderMarks paints with whatever brush is selected, so the dither has to be in the
        // device context here.
        CSelectGdi brush(hdc, d.hHalftone);
        DrawBorderMarks(pDC, &d.P, &d.R);
      }
    }
    if (nFlags & PAPER_OUTLINE) DrawOutline(d, (nFlags & PAPER_SHADOW) != 0, bTheme);
    if ((nFlags & PAPER_CUTLINES) && nCuts > 0) {
      // Cut lines run across the feed, with the stretches between them framed.
      CGdiHandle pen(::CreatePen(PS_SOLID, 1, d.crLight));
      CSelectGdi selPen(hdc, pen.Get());
      int nStart = d.bLandscape ? d.R.top : d.R.left;
      // There is one stretch more than there are cuts. With cuts at 300 and 600, a printable start
      // at 20 and a paper end at 900, the frames run 20 to 300, 300 to 600 and 600 to 900, and
      // lines are drawn at 300 and 600.
      for (int i = 0; i <= nCuts; ++i) {
        // The array stores unsigned values; the cast brings back the sign of positions left of or
        // above the origin, as on a scrolled view.
        int nEnd = i < nCuts ? (int)(INT32)cuts[i] : (d.bLandscape ? d.P.bottom : d.P.right);
        if (i < nCuts) {
          RECT rcLine = d.bLandscape ? RECT{d.R.left, nEnd, d.R.right, nEnd} : RECT{nEnd, d.R.top, nEnd, d.R.bottom};
          DrawCutLine(pDC, &rcLine, d.bLandscape, cutline.IsIntervalCut(i), (nFlags & PAPER_CUT_MARKERS) != 0);
        }
        if ((nFlags & PAPER_DIVISIONS) && d.hHalftone != NULL) {
          RECT s = d.bLandscape ? RECT{d.R.left, nStart, d.R.right, nEnd} : RECT{nStart, d.R.top, nEnd, d.R.bottom};
          s = Normalized(s);
          ::FrameRect(hdc, &s, d.hHalftone);
        }
        nStart = nEnd;
      }
    }
    if ((nFlags & PAPER_OUTSIDE) && !bTheme) DrawOutside(d, nOutside);
  }
  pDC->RestoreDC(nSaved);
  // Leaves the caller's colours as they were on entry.
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBack);
}

// Draws one cut line with the pen selected by the caller, in device units. LineTo leaves out the
// end point, so the line stops one pixel short of it.
void CWxDoc::DrawCutLine(CDC* pDC, const RECT* pLine, BOOL bOrientation, int nCutKind, BOOL bMarker) {
  if (pDC == NULL || pLine == NULL) return;
  HDC hdc = pDC->GetSafeHdc();
  ::MoveToEx(hdc, pLine->left, pLine->top, NULL);
  ::LineTo(hdc, pLine->right, pLine->bottom);
  if (bMarker && s_hCutMarkers != NULL) {
    // The marker list needs four images: bit 1 stands for the cut kind and bit 0 for the
    // orientation, so a non-zero kind with bOrientation set takes image 3.
    int nImage = (nCutKind ? 2 : 0) | (bOrientation ? 1 : 0);
    ::ImageList_Draw(s_hCutMarkers, nImage, hdc, pLine->left - 5, pLine->top - 5, ILD_TRANSPARENT);
  }
}

// Draws two marks at each corner of the printable area, in device units and with the selected
// brush.
void CWxDoc::DrawBorderMarks(CDC* pDC, const RECT* pPaper, const RECT* pPrintable) {
  if (pDC == NULL || pPaper == NULL || pPrintable == NULL) return;
  HDC hdc = pDC->GetSafeHdc();
  const RECT& P = *pPaper;
  const RECT& R = *pPrintable;
  // Each mark crosses the margin and runs a further a pixels into the printable area. With paper
  // 0, 0, 200, 100 and printable area 10, 6, 190, 94, a is 10, the horizontal marks are 20 long
  // and the vertical ones 16.
  int a = std::max(R.top - P.top, R.left - P.left);
  int nLeftLen = (R.left - P.left) + a;
  int nRightLen = P.right + a - R.right;
  int nTopLen = (R.top - P.top) + a;
  int nBottomLen = P.bottom + a - R.bottom;
  // Horizontal strips at the top and bottom edges of the printable area.
  ::PatBlt(hdc, P.left, R.top, nLeftLen, 1, PATCOPY);
  ::PatBlt(hdc, P.left, R.bottom, nLeftLen, 1, PATCOPY);
  ::PatBlt(hdc, P.right - nRightLen, R.top, nRightLen, 1, PATCOPY);
  ::PatBlt(hdc, P.right - nRightLen, R.bottom, nRightLen, 1, PATCOPY);
  // Vertical strips at its left and right edges.
  ::PatBlt(hdc, R.left, P.top, 1, nTopLen, PATCOPY);
  ::PatBlt(hdc, R.right, P.top, 1, nTopLen, PATCOPY);
  ::PatBlt(hdc, R.left, P.bottom - nBottomLen, 1, nBottomLen, PATCOPY);
  ::PatBlt(hdc, R.right, P.bottom - nBottomLen, 1, nBottomLen, PATCOPY);
}

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CWxDoc::RenderObjectsToBitmap(const RECT* pRect, CWxObjList* pList, int nXRes, int nYRes, UINT nRenderFlags) {
  // Returns a new bitmap that the caller must delete, or NULL when the input is unusable or a GDI
  // object cannot be made.
  if (pRect == NULL || nXRes <= 0 || nYRes <= 0) return NULL;
  RECT rc = Normalized(*pRect);
  CLayoutSheet* pSheet = GetCurrentSheet();
  HDC hScreen = ::GetDC(NULL);
  if (hScreen == NULL) return NULL;
  CDC dc;
  if (!dc.Attach(::CreateCompatibleDC(hScreen))) {
    ::ReleaseDC(NULL, hScreen);
    return NULL;
  }
  POINT res = {nXRes, nYRes};
  SetLayoutMapping(&dc, res);
  // Gives the size in pixels: 720 by 360 units at 300 pixels per inch become 300 by 150.
  RECT d = ToDevice(&dc, rc);
  int cx = d.right - d.left, cy = d.bottom - d.top;
  // RENDER_MONO wins over RENDER_COLOR. Ink-and-paper sheets are rendered in one bit unless colour
  // is asked for.
  BOOL bMono =
      (nRenderFlags & RENDER_MONO) || (pSheet != NULL && pSheet->m_bInkPaper && !(nRenderFlags & RENDER_COLOR));
  HBITMAP hBitmap = NULL;
  // The colour bitmap is made for the screen, because a fresh memory device context holds a
  // monochrome bitmap and would yield a monochrome one.
  if (cx > 0 && cy > 0)
    hBitmap = bMono ? ::CreateBitmap(cx, cy, 1, 1, NULL) : ::CreateCompatibleBitmap(hScreen, cx, cy);
  ::ReleaseDC(NULL, hScreen);
  if (hBitmap == NULL) return NULL;
  HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hBitmap);
  // The whole bitmap starts white: the fill is given in pixels, so it runs
  // without the layout mapping (which would shrink it to the part the
  // pixel counts cover as layout units).
  int nSaved = dc.SaveDC();
  dc.SetMapMode(MM_TEXT);
  ::PatBlt(dc.GetSafeHdc(), 0, 0, cx, cy, WHITENESS);
  dc.RestoreDC(nSaved);
  if (!bMono) SelectInkPaperColors(&dc);
  // Moves the top left corner of the rectangle to pixel 0, 0. It comes before the shape clip
  // below, whose device coordinates depend on it.
  dc.SetWindowOrg(rc.left, rc.top);
  dc.SetBrushOrg(((d.left % 8) + 8) % 8, ((d.top % 8) + 8) % 8);
  // The flags are 0, so this adds the background object without paper fill or decorations.
  if (nRenderFlags & RENDER_PAPER) DrawPaper(&dc, &rc, 0, TRUE);
  UINT nFlags = DefaultDrawFlags();
  if (bMono) nFlags |= 0x140;
  if (nRenderFlags & RENDER_DRAW_10000) nFlags |= 0x10000;
  if ((nRenderFlags & RENDER_CLIP_SHAPE) && pSheet != NULL) {
    RECT rcPrintable;
    GetLayoutRect(NULL, &rcPrintable, TRUE);
    RECT c = ToDevice(&dc, rcPrintable);
    HRGN hClip = pSheet->TestMediaBits() ? ::CreateEllipticRgn(c.left, c.top, c.right + 1, c.bottom + 1)
                                         : ::CreateRectRgnIndirect(&c);
    if (hClip != NULL) {
      ::ExtSelectClipRgn(dc.GetSafeHdc(), hClip, RGN_AND);
      ::DeleteObject(hClip);
    }
  }
  // A NULL list draws the document's objects; objects that do not touch the rectangle are skipped.
  DrawObjects(&dc, pList, &rc, nFlags, NULL);
  ::SelectObject(dc.GetSafeHdc(), hOld);
  dc.DeleteDC();
  ::SetBitmapDimensionEx(hBitmap, ::MulDiv(rc.right - rc.left, 254, 720), ::MulDiv(rc.bottom - rc.top, 254, 720), NULL);
  // The recorded dimensions are in tenths of a millimetre: 720 units, one inch, give 254.
  return hBitmap;
}

HBITMAP CWxDoc::RenderSelectionBitmap(CWxObjList* pList, int nRes, UINT nRenderFlags, RECT* pRect) {
  RECT rcPage, rcPrintable, rc;
  GetLayoutRect(&rcPage, &rcPrintable, TRUE);
  // RENDER_WHOLE_LABEL widens the area to the page but does not change what is drawn: a list that
  // was passed in is still the one rendered. If GetObjectsRect answers 0, there is no bitmap even
  // for the whole label.
  if (pList == NULL || (nRenderFlags & RENDER_WHOLE_LABEL)) {
    if (GetObjectsRect(&rc, &rcPrintable) == 0) return NULL;
    if (nRenderFlags & RENDER_WHOLE_LABEL) rc = rcPage;
  } else if (!GetObjectsBoundingRect(&rc, pList)) {
    return NULL;
  }
  // Objects lying entirely outside the printable area leave nothing to render.
  if ((nRenderFlags & RENDER_CLIP_PRINTABLE) && !::IntersectRect(&rc, &rc, &rcPrintable)) return NULL;
  if (nRes <= 0) {
    POINT res = {0, 0};
    CLayoutSheet* pSheet = GetCurrentSheet();
    if (pSheet != NULL) pSheet->GetDeviceResolution(&res);
    // The lower of the two resolutions is used for both directions, so 600 by 300 renders at 300.
    // Without a sheet or a usable resolution it is 96.
    nRes = std::min(res.x, res.y);
    if (nRes <= 0) nRes = 96;
  }
  if (pRect != NULL) *pRect = rc;
  return RenderObjectsToBitmap(&rc, pList, nRes, nRes, nRenderFlags);
}

BOOL CWxDoc::RenderToBitmapObject(CBitmapObj* pBitmapObj, CWxObjList* pList, int nRes, UINT nRenderFlags) {
  if (pBitmapObj == NULL) return FALSE;
  RECT rc = {0, 0, 0, 0};
  // If rendering fails, the picture object has not been touched.
  HBITMAP hbm = RenderSelectionBitmap(pList, nRes, nRenderFlags, &rc);
  if (hbm == NULL) return FALSE;
  // The rendering already has the colours the flags asked for (one bit for
  // ink and paper): the picture takes it as it is, and the bitmap with it.
  pBitmapObj->SetImageFromBitmap(hbm, rc, FALSE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Refitting after the printable area changed

BOOL CWxDoc::FitObjectsToPage(const RECT* pOld, BOOL bKeepProportions) {
  // Returns TRUE only if the objects were refitted; each early FALSE leaves them and the modified
  // flag alone.
  CWxObjList* pList = GetObjectList();
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pOld == NULL || pList == NULL || pSheet == NULL) return FALSE;
  RECT O = *pOld, rcUnion;
  if (GetObjectsRect(&rcUnion, &O) == 0) return FALSE;
  RECT rcPage, N;
  GetLayoutRect(&rcPage, &N, FALSE);
  if (pSheet->m_bAutoLength) {
    // The extent along the feed follows the old area's proportions, within
    // the page.
    BOOL bAlongY = pSheet->m_bPortrait;
    int nOldAcross = bAlongY ? O.right - O.left : O.bottom - O.top;
    int nOldAlong = bAlongY ? O.bottom - O.top : O.right - O.left;
    int nNewAcross = bAlongY ? N.right - N.left : N.bottom - N.top;
    // An old area 300 across and 900 along with 200 across now gives 600 along. MulDiv cannot
    // divide by 0, so an old area without width keeps its length.
    int nAlong = nOldAcross != 0 ? ::MulDiv(nOldAlong, nNewAcross, nOldAcross) : nOldAlong;
    if (bAlongY)
      N.bottom = std::min(N.top + nAlong, rcPage.bottom);
    else
      N.right = std::min(N.left + nAlong, rcPage.right);
  }
  if (::EqualRect(&O, &N)) return FALSE;
  GetObjectsRect(&rcUnion, NULL);
  BOOL bLarger = (N.right - N.left) >= (O.right - O.left) && (N.bottom - N.top) >= (O.bottom - O.top);
  // When the area has not shrunk in either direction, objects that lie inside it, or that end
  // before the farther of the old and new edges, stay where they are.
  if (bLarger) {
    BOOL bInside =
        rcUnion.left >= N.left && rcUnion.top >= N.top && rcUnion.right <= N.right && rcUnion.bottom <= N.bottom;
    if (bInside) return FALSE;
    if (rcUnion.right <= std::max(O.right, N.right) && rcUnion.bottom <= std::max(O.bottom, N.bottom)) return FALSE;
  }
  BOOL bSmaller = (N.right - N.left) < (O.right - O.left) || (N.bottom - N.top) < (O.bottom - O.top);
  // One variable is passed by address for all objects of the loop, so RecordUndoInStep can carry
  // its value from one object to the next.
  int nStep = 1213;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    RECT r = pObj->m_rect;
    MapRectBetween(&N, &O, &r);
    if (bKeepProportions && pObj->QueryInfo(26, 0, NULL)) {
      RECT rcFit;
      FitRectAspect(&r, &pObj->m_rect, &rcFit, !bSmaller);
      RECT rcMeet;
      ::UnionRect(&rcMeet, &rcFit, &N);
      if (!::EqualRect(&rcMeet, &N)) FitRectAspect(&r, &pObj->m_rect, &rcFit, FALSE);
      r = rcFit;
    }
    // Recorded before ResizeTo, while the object still has its old rectangle.
    RecordUndoInStep(pObj, 3, &nStep);
    pObj->ResizeTo(r, 0, 4);
  }
  SetModifiedFlag(TRUE);
  return TRUE;
}

// Makes 720 logical units span one inch at the given resolution. The origins are left alone, so
// callers can shift them afterwards.
void SetLayoutMapping(CDC* pDC, POINT ptResolution) {
  if (pDC == NULL) return;
  // The mode comes first, because extents are ignored in the modes with fixed scales.
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(720, 720);
  pDC->SetViewportExt(ptResolution.x, ptResolution.y);
}
