/*
 * Holds the text, settings and guide percentages of one short line of text set between two guides,
 * and handles its storage, sizing, handle dragging, hit testing and drawing. Geometry is worked
 * out in an unrotated frame: GuidePoint turns the percentages in m_nGuide into points there,
 * TurnForward takes them to the page, and TurnBack brings pointer positions the other way. Setters
 * do not lay out the characters; they mark the layout stale in m_nRelayout, and DrawChars calls
 * Relayout before it draws. ArtFrame, GuidePoint and the turning methods read m_rect and m_nAngle,
 * so code that swaps m_rect for a while must put it back.
 */
#include "editor/text/ArtObj.h"

#include "editor/objects/base/ObjDrawContext.h"
#include "editor/text/ArtPanel.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextGdi.h"
#include "platform/wxres42/resource.h"

#include <math.h>

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CArtObj, CFontObj, VERSIONABLE_SCHEMA | 1)

namespace {

// Rows are guide styles. For styles 2 and 3 the first four numbers are two pairs of percentages of
// the half width and half height, measured from the centre; for the other styles they are heights
// in percent above the bottom of the frame, upper guide first. The -1 entries fill slots that the
// style has no handle for.
const int kArtDefaultGuides[6][6] = {
    {65, 95, 5, 35, -1, -1},  {95, 65, 95, 5, 35, 5}, {95, 95, 40, 40, -1, -1},
    {95, 95, 40, 40, -1, -1}, {50, 95, 50, 5, 50, 5}, {70, 95, 70, 30, 55, 30},
};

// Along-the-width fractions of the guide handles 9.. per style.
const double kArtLineX[4] = {0.05, 0.95, 0.05, 0.95};
const double kArtThreeX[3] = {0.05, 0.5, 0.95};
// The crest handle sits a quarter of the way along the guide, 0.05 + 0.9 / 4 = 0.275, because a
// full sine period peaks there.
const double kArtWaveX[3] = {0.05, 0.275, 0.95};

// These counts must agree with the handle ranges that GuidePoint and MoveHandleTo accept, which
// start at handle 9: four handles are 9 to 12, two are 9 and 10, six are 9 to 14.
int ArtExtraHandles(int nStyle) {
  switch (nStyle) {
    case 0:
      return 4;
    case 2:
    case 3:
      return 2;
    default:
      return 6;
  }
}

// The upper bound is applied last, so hi wins if lo is greater than hi.
int ArtClamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// Creates the panel on first use and adds it to the panel list, where the next call finds it.
// Settings are loaded before the panel is listed.
CArtPanel* GetArtPanel() {
  if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CArtPanel))) return (CArtPanel*)p;
  CArtPanel* p = new CArtPanel;
  p->LoadSettings();
  AddToPanelList(p);
  return p;
}

CArtObj::CArtObj() : m_nLegacyLine(0), m_nTextLength(0), m_nCharCount(0), m_nRelayout(3), m_bArtFieldChanged(0) {
  memset(m_Chars, 0, sizeof(m_Chars));
  GetDefaultGuide(0, m_nGuide);
  SetAttributes((DWORD)-1, 0, GetArtPanel());
  m_bArtFieldChanged = 0;
}

// The right and bottom edges of the given rectangle do not last: SetAttributes with the full mask
// takes the panel's settings and resizes the object from its left and top to the natural size.
CArtObj::CArtObj(const RECT& rect)
    : CFontObj(rect), m_nLegacyLine(0), m_nTextLength(0), m_nCharCount(0), m_nRelayout(3), m_bArtFieldChanged(0) {
  memset(m_Chars, 0, sizeof(m_Chars));
  GetDefaultGuide(0, m_nGuide);
  SetAttributes((DWORD)-1, 0, GetArtPanel());
}

CArtObj::~CArtObj() {}

// A style outside 0 to 5 gets the row of style 0. The caller's buffer must hold six ints, as the
// whole row is copied.
void CArtObj::GetDefaultGuide(int nStyle, int* pGuide) {
  const int s = (nStyle >= 0 && nStyle <= 5) ? nStyle : 0;
  memcpy(pGuide, kArtDefaultGuides[s], sizeof(kArtDefaultGuides[s]));
}

void CArtObj::Assign(const CArtObj& src) {
  AssignFrom(src);
  m_strText = src.m_strText;
  m_nGuideStyle = src.m_nGuideStyle;
  m_nOrient = src.m_nOrient;
  m_nSpace = src.m_nSpace;
  m_nDistance = src.m_nDistance;
  m_bSqFont = src.m_bSqFont;
  m_bFitFont = src.m_bFitFont;
  m_bGuideEnable = src.m_bGuideEnable;
  memcpy(m_nGuide, src.m_nGuide, sizeof(m_nGuide));
  // The character records are not copied, so the copy has to lay out its own.
  m_nRelayout = 3;
}

// The constructor first fills the new object from the panel; Assign then replaces those settings,
// the guide and the text with this object's. A new field must be added to Assign or clones will
// carry the panel's or the initial value.
CWxObj* CArtObj::Clone() {
  CArtObj* p = new CArtObj(m_rect);
  p->Assign(*this);
  return p;
}

CWxPanel* CArtObj::GetPanel() { return GetArtPanel(); }

DWORD CArtObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x12D; }

void CArtObj::GetTypeName(CString& strName) {
  CString s;
  s.LoadString(IDS_ARRANGE_TYPENAME);
  // The resource string may have two parts separated by a newline; the name is what follows the
  // first newline, or the whole string if there is none.
  const int i = s.Find('\n');
  strName = i >= 0 ? s.Mid(i + 1) : s;
}

BOOL CArtObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  BOOL bResult = FALSE;
  // A mask with the top bit set, other than the full mask, skips the base copy. The art settings
  // below are copied whatever the mask, as long as the source is another CArtObj.
  if (dwMask == (DWORD)-1 || (int)dwMask >= 0) bResult = CFontObj::CopyAttributes(pSource, dwMask);
  const CArtObj* p = DYNAMIC_DOWNCAST(CArtObj, const_cast<CWxObj*>(pSource));
  if (p != NULL && p != this) {
    m_nGuideStyle = p->m_nGuideStyle;
    m_nOrient = p->m_nOrient;
    m_nDistance = p->m_nDistance;
    m_bSqFont = p->m_bSqFont;
    m_bFitFont = p->m_bFitFont;
    m_bGuideEnable = p->m_bGuideEnable;
    m_nRelayout = 3;
    return TRUE;
  }
  return bResult;
}

// Any mask marks the layout stale, but the art settings are taken only with the full mask and a
// CArtPanel. That case also resets the guide to the style's defaults, so handle positions set by
// dragging are lost even if the style stays the same.
BOOL CArtObj::SetAttributes(DWORD dwMask, LPARAM lValue, CWxPanel* pPanel) {
  BOOL bResult = CFontObj::SetAttributes(dwMask, lValue, pPanel);
  m_nRelayout = 3;
  if (pPanel == NULL) pPanel = GetPanel();
  if (dwMask == (DWORD)-1 && pPanel != NULL && pPanel->IsKindOf(RUNTIME_CLASS(CArtPanel))) {
    CArtPanel* p = (CArtPanel*)pPanel;
    m_nGuideStyle = p->m_nGuideStyle;
    m_nOrient = p->m_nOrient;
    m_nSpace = p->m_nSpace;
    m_nDistance = p->m_nDistance;
    m_bSqFont = p->m_bSqFont;
    m_bFitFont = p->m_bFitFont;
    m_bGuideEnable = p->m_bGuideEnable;
    GetDefaultGuide(m_nGuideStyle, m_nGuide);
    // Must come after the style is set and after the base call, since the size depends on the
    // style, font and angle.
    const CSize size = GetNaturalSize();
    m_rect.right = m_rect.left + size.cx;
    m_rect.bottom = m_rect.top + size.cy;
    return TRUE;
  }
  return bResult;
}

// The reverse of SetAttributes: the full mask loads the panel from this object. The guide
// percentages have no place in the panel and are not passed on.
BOOL CArtObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  BOOL bResult = dwMask == 0x80000000u ? FALSE : CFontObj::GetAttributes(dwMask, nColorTarget, pPanel);
  if (pPanel == NULL) pPanel = GetPanel();
  if (dwMask == (DWORD)-1 && pPanel != NULL && pPanel->IsKindOf(RUNTIME_CLASS(CArtPanel))) {
    CArtPanel* p = (CArtPanel*)pPanel;
    p->m_nGuideStyle = m_nGuideStyle;
    p->m_nOrient = m_nOrient;
    p->m_nSpace = m_nSpace;
    p->m_nDistance = m_nDistance;
    p->m_bSqFont = m_bSqFont;
    p->m_bFitFont = m_bFitFont;
    p->m_bGuideEnable = m_bGuideEnable;
  }
  return bResult;
}

// ---- Archive -----------------------------------------------------------------

void CArtObj::Serialize(CArchive& ar) {
  CFontObj::Serialize(ar);
  // One list drives both storing and loading, so its order is part of the file format. Reordering
  // or inserting an entry would shift the values that follow in files already saved.
  int* const values[] = {&m_nOrient, &m_bGuideEnable, &m_bSqFont, &m_bFitFont, &m_nSpace, &m_nDistance};
  if (ar.IsStoring()) {
    ar << (LONG)1 << m_strText << m_nGuideStyle;
    for (int* p : values) ar << (LONG)*p;
    for (int v : m_nGuide) ar << (LONG)v;
    return;
  }
  LONG nVersion, v;
  ar >> nVersion >> m_strText >> m_nGuideStyle;
  for (int* p : values) {
    ar >> v;
    *p = (int)v;
  }
  for (int& g : m_nGuide) {
    ar >> v;
    g = (int)v;
  }
  // A stored text may be longer than the character arrays, so it is cut before anything can lay it
  // out.
  CutText();
  if (nVersion == 0 && m_nGuideStyle == 2) {
    // Version 0 ellipses stood a quarter turn back with their
    // orientations counted differently.
    m_nAngle += 90;
    // Indexed by the stored orientation: 1 becomes 4, 2 becomes 1, 3 becomes 2 and 4 becomes 3.
    // Values outside 0 to 5 are left alone.
    static const int kOrient[6] = {0, 4, 1, 2, 3, 5};
    if (m_nOrient >= 0 && m_nOrient <= 5) m_nOrient = kOrient[m_nOrient];
  }
  m_nRelayout = 3;
}

// ---- Text --------------------------------------------------------------------

void CArtObj::CutText() {
  // At most 100 characters: the character records and strings are fixed.
  const UINT nCodePage = GetAppCodePage();
  // Bytes and characters are counted apart, since the limit is in characters: 99 single-byte
  // characters and one double-byte character are 101 bytes and stay whole.
  int nBytes = 0, nChars = 0;
  LPCSTR p = m_strText;
  while (p[nBytes] != 0 && nChars < ART_MAX_CHARS) {
    // A lead byte right before the terminator counts as one byte, so the step cannot jump over the
    // end of the string.
    const int nStep = (::IsDBCSLeadByteEx(nCodePage, (BYTE)p[nBytes]) && p[nBytes + 1] != 0) ? 2 : 1;
    nBytes += nStep;
    ++nChars;
  }
  if (nBytes < m_strText.GetLength()) m_strText = m_strText.Left(nBytes);
}

void CArtObj::GetText(CString& strText) { strText = m_strText; }

void CArtObj::SetText(LPCTSTR lpszText, int /*nMode*/) {
  const BOOL bWasEmpty = m_strText.IsEmpty();
  m_strText = lpszText != NULL ? lpszText : "";
  CutText();
  // The object is refitted to its text in two cases: the first text given to an empty object
  // without a field, and the first text after SetField while a field is bound. Otherwise the
  // rectangle keeps the size it has and the text is laid out within it.
  if ((bWasEmpty && m_pField == NULL) || (m_bArtFieldChanged && m_pField != NULL)) {
    m_bArtFieldChanged = 0;
    const CSize size = GetNaturalSize();
    m_rect.right = m_rect.left + size.cx;
    m_rect.bottom = m_rect.top + size.cy;
  }
  m_nRelayout = 3;
}

BOOL CArtObj::SetField(CDBFieldItem* pItem, int nMode) {
  const BOOL b = CFontObj::SetField(pItem, nMode);
  // Arms one refit in the next SetText that finds a field bound, whatever the base call returned.
  m_bArtFieldChanged = 1;
  return b;
}

int CArtObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 4:
      return m_pField == NULL ? 1 : 0;
    case 14:
      return 0x402FF;
    case 22:
      return 197;
    default:
      return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
}

BOOL CArtObj::EditProperties() { return FALSE; }

CSize CArtObj::GetNaturalSize() {
  HDC hDC = ::GetDC(NULL);
  LOGFONTA lf = m_fmtFont.lf;
  // Measures at a fixed 50 points, upright and at default width, so the extent depends on typeface
  // and text and not on the object's size or angle. The point size enters below as the factor S.
  lf.lfHeight = -::MulDiv(50, ::GetDeviceCaps(hDC, LOGPIXELSY), 72);
  lf.lfWidth = 0;
  lf.lfEscapement = lf.lfOrientation = 0;
  SIZE ext = {0, 0};
  {
    // The inner block makes sel end before font, and both before the DC is released.
    CTextFont font(lf);
    CTextSelect sel(hDC, font.m_hFont);
    ::GetTextExtentPoint32A(hDC, m_strText, m_strText.GetLength(), &ext);
  }
  ::ReleaseDC(NULL, hDC);
  // The font panel's point size takes precedence; the object's own is used when there is no panel.
  // The result can therefore change with the panel while the object stays the same.
  CFontPanel* pFonts = GetFontPanel();
  const int S = pFonts != NULL ? pFonts->GetPointSize() : m_fmtFont.nPointSize;
  CSize size(ext.cx, ext.cy);
  switch (m_nGuideStyle) {
    case 0:
    case 1:
    case 4:
    case 5:
      // With S = 30 and a measured extent of 400 by 68 the size is 200 by 68.
      size = CSize(S * ext.cx / 60, ext.cy * S / 30);
      break;
    case 2:
    case 3:
      // Rings get a square that grows with the text length: S = 20 and a width of 314 give 99 by
      // 99. The measured height plays no part.
      size.cx = size.cy = (int)(S * ext.cx * 0.015915494);
      break;
    default:
      break;
  }
  // The angle may be negative or past 360, so it is brought into 0 to 359 first: -90 becomes 270.
  // Width and height are exchanged for quarter turns; other angles keep the upright size.
  const int a = ((m_nAngle % 360) + 360) % 360;
  if (a == 90 || a == 270) std::swap(size.cx, size.cy);
  return size;
}

// ---- Geometry ----------------------------------------------------------------

POINT CArtObj::TurnForward(POINT pt) const {
  const RECT rc = GetNormalizedRect();
  const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  // At 90 degrees a point 10 to the right of the centre moves to 10 above it.
  const double a = m_nAngle * 3.14159265358979323846 / 180, c = cos(a), s = sin(a);
  const double dx = pt.x - cx, dy = pt.y - cy;
  // Counter-clockwise on the page (y down).
  return CPoint((int)floor(cx + dx * c + dy * s + 0.5), (int)floor(cy - dx * s + dy * c + 0.5));
}

// The inverse of TurnForward, with the sine terms negated. Both round to whole units, so a round
// trip at a slanting angle may be a unit off.
POINT CArtObj::TurnBack(POINT pt) const {
  const RECT rc = GetNormalizedRect();
  const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  const double a = m_nAngle * 3.14159265358979323846 / 180, c = cos(a), s = sin(a);
  const double dx = pt.x - cx, dy = pt.y - cy;
  return CPoint((int)floor(cx + dx * c - dy * s + 0.5), (int)floor(cy + dx * s + dy * c + 0.5));
}

// The unrotated frame is the object rectangle with width and height
// exchanged for a quarter turn.
static RECT ArtFrame(const CWxObj* p) {
  RECT rc = p->GetNormalizedRect();
  const int a = ((p->m_nAngle % 360) + 360) % 360;
  if (a == 90 || a == 270) {
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    // Half sizes are exchanged about the same centre: a rectangle of 0, 0, 200, 100 at 90 degrees
    // gives the frame 50, -50, 150, 150.
    const int hw = (rc.bottom - rc.top) / 2, hh = (rc.right - rc.left) / 2;
    rc = {cx - hw, cy - hh, cx + hw, cy + hh};
  }
  return rc;
}

// Handle 9 is index 0. A handle the style does not have gives the frame's top left corner instead
// of an error, so callers should stay within the count from GetHandleCount.
POINT CArtObj::GuidePoint(int nHandle) const {
  const RECT rc = ArtFrame(this);
  const int L = rc.left, T = rc.top, B = rc.bottom, W = rc.right - rc.left, H = rc.bottom - rc.top;
  const int k = nHandle - 9;
  switch (m_nGuideStyle) {
    case 0:
      if (k < 0 || k > 3) break;
      return CPoint(L + (int)(W * kArtLineX[k]), B - H * m_nGuide[k] / 100);
    case 2:
    case 3: {
      if (k < 0 || k > 1) break;
      const int e = abs(W / 2), d = abs(H / 2);
      // The point lies up and left of the centre by the stored percentages of the half sizes. In a
      // frame of 200 by 100, 95 and 95 give L + 5 and T + 3, as 50 * 95 / 100 is cut to 47.
      return CPoint(L + e - e * m_nGuide[2 * k] / 100, T + d - d * m_nGuide[2 * k + 1] / 100);
    }
    default: {
      if (k < 0 || k > 5) break;
      const double f = (m_nGuideStyle == 5 ? kArtWaveX : kArtThreeX)[k % 3];
      return CPoint(L + (int)(W * f), T + H - (int)(H * m_nGuide[k] * 0.01 + 0.5));
    }
  }
  return CPoint(L, T);
}

int CArtObj::GetHandleCount(int nMode) {
  const int n = CFontObj::GetHandleCount(nMode);
  return nMode == 1 ? n + ArtExtraHandles(m_nGuideStyle) : n;
}

void CArtObj::GetHandlePoint(POINT& pt, int nHandle, int nMode) {
  if (nHandle <= 8 || nMode != 1) {
    CFontObj::GetHandlePoint(pt, nHandle, nMode);
    return;
  }
  pt = TurnForward(GuidePoint(nHandle));
}

// Reverses GuidePoint: the pointer is turned back into the frame and stored as a percentage, so
// the guide scales with the object. Except for styles 2 and 3, the height alone counts and x is
// ignored. A frame without height gives FALSE, which also avoids dividing by zero.
BOOL CArtObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  if (nHandle <= 8 || nMode != 1) return CFontObj::MoveHandleTo(nHandle, x, y, nMode);
  const POINT pt = TurnBack(CPoint(x, y));
  const RECT rc = ArtFrame(this);
  const int L = rc.left, T = rc.top, B = rc.bottom, W = rc.right - rc.left, H = rc.bottom - rc.top;
  const int k = nHandle - 9;
  int* g = m_nGuide;
  switch (m_nGuideStyle) {
    case 0: {
      if (H == 0 || k < 0 || k > 3) return FALSE;
      const int v = (int)((double)(B - pt.y) / H * 100);
      // The guides stay at least 5 percent apart at each end and within 5 to 95. With the default
      // lower left height of 5, the upper left handle stops at 10.
      g[k] = k < 2 ? ArtClamp(v, g[k + 2] + 5, 95) : ArtClamp(v, 5, g[k - 2] - 5);
      break;
    }
    case 2:
    case 3: {
      if (k < 0 || k > 1) return FALSE;
      const int e = abs(W / 2), d = abs(H / 2);
      if (e == 0 || d == 0) return FALSE;
      // The lower bound of 10 keeps the ring from shrinking to nothing at the centre.
      g[2 * k] = ArtClamp((int)((double)(L + e - pt.x) / e * 100), 10, 95);
      g[2 * k + 1] = ArtClamp((int)((double)(T + d - pt.y) / d * 100), 10, 95);
      break;
    }
    default: {
      if (H == 0 || k < 0 || k > 5) return FALSE;
      int v = (int)((double)(T + H - pt.y) / H * 100 + 0.5);
      v = k < 3 ? ArtClamp(v, g[k + 3] + 5, 95) : ArtClamp(v, 5, g[k - 3] - 5);
      g[k] = v;
      const int nFirst = k < 3 ? 0 : 3;
      if ((m_nGuideStyle == 1 || m_nGuideStyle == 4) && k % 3 != 1) {
        // The ends of a peak or an arch move together.
        g[nFirst + (k % 3 == 0 ? 2 : 0)] = v;
      }
      if (m_nGuideStyle == 5) {
        // Both ends of a wave stay at one height; the crest follows.
        if (k % 3 == 0) g[nFirst + 2] = v;
        if (k % 3 == 2) g[nFirst] = v;
        // The trough mirrors the crest about the ends, so its height is twice the end height less
        // the crest. The crest is moved to keep the trough within 5 to 95: ends at 40 with a crest
        // of 95 would put the trough at -15, so the crest becomes 75 and the trough 5.
        const int c = 2 * g[nFirst];
        int& q = g[nFirst + 1];
        if (c - q >= 96) q = c - 95;
        if (c - q < 5) q = c - 5;
      }
      break;
    }
  }
  m_nRelayout = 3;
  return TRUE;
}

// Works out where a dragged handle is shown. For styles 1 and 4 it also writes to m_nGuide, so the
// object changes during the drag and not just at the drop; the height formula and limits must
// match those in MoveHandleTo.
void CArtObj::CalcHandleDrag(POINT& ptOut, int nHandle, POINT pt, int nHandleMode, const RECT& rcStart) {
  if (nHandle <= 8 || nHandleMode != 1) {
    CFontObj::CalcHandleDrag(ptOut, nHandle, pt, nHandleMode, rcStart);
    return;
  }
  ptOut = pt;
  const int k = nHandle - 9;
  if ((m_nGuideStyle == 1 || m_nGuideStyle == 4) && k >= 0 && k <= 5 && k % 3 != 1) {
    // The two ends of a peak or an arch move together while dragging, as
    // the drop moves them: both take the height the pointer gives.
    const RECT rc = ArtFrame(this);
    const int H = rc.bottom - rc.top;
    if (H == 0) return;
    const POINT p = TurnBack(pt);
    int v = (int)((double)(rc.top + H - p.y) / H * 100 + 0.5);
    v = k < 3 ? ArtClamp(v, m_nGuide[k + 3] + 5, 95) : ArtClamp(v, 5, m_nGuide[k - 3] - 5);
    const int nFirst = k < 3 ? 0 : 3;
    m_nGuide[nFirst] = m_nGuide[nFirst + 2] = v;
    m_nRelayout = 3;
    return;
  }
  if (m_nGuideStyle == 2 || m_nGuideStyle == 3) {
    // The handle stays on its quadrant's diagonal.
    const RECT rc = ArtFrame(this);
    const int e = abs((int)(rc.right - rc.left) / 2), d = abs((int)(rc.bottom - rc.top) / 2);
    if (e == 0 || d == 0) return;
    const POINT p = TurnBack(pt);
    const double px = (double)(rc.left + e - p.x) / e, py = (double)(rc.top + d - p.y) / d;
    // The larger fraction is used for both axes. With half sizes of 100 and 50, a pointer 60 left
    // of and 40 above the centre gives 0.6 and 0.8, and the handle lands 80 left and 40 above.
    const double m = std::max(px, py);
    ptOut = TurnForward(CPoint(rc.left + e - (int)(e * m), rc.top + d - (int)(d * m)));
  }
}

// A sine guide through its three handles from nFirst on (a half period,
// or a full one), four units of x per point, in the unrotated frame.
static void SineGuidePoints(const CArtObj* p, int nFirst, BOOL bFull, std::vector<POINT>& run) {
  run.clear();
  const POINT a = p->GuidePoint(nFirst), m = p->GuidePoint(nFirst + 1), b = p->GuidePoint(nFirst + 2);
  // A guide 180 units wide gets 45 steps and so 46 points; a very narrow one still gets 4 steps.
  const int n = std::max(4, (int)(b.x - a.x) / 4);
  for (int i = 0; i <= n; ++i) {
    const double t = (double)i / n;
    const double v = bFull ? sin(2 * 3.14159265358979323846 * t) : sin(3.14159265358979323846 * t);
    // The sine is added to the straight line between the end handles. Its height comes from the
    // middle handle, whose x is not used: the curve meets that handle when the ends are level and
    // it stands at the middle of a half period or a quarter of a full one.
    run.push_back(CPoint(a.x + (int)((b.x - a.x) * t), a.y + (int)((b.y - a.y) * t) - (int)(v * (a.y - m.y))));
  }
}

// The guide band as a region in the unrotated frame.
static void GuideOutline(CArtObj* p, std::vector<POINT>& pts) {
  pts.clear();
  auto sine = [&](int nFirst, BOOL bReverse, BOOL bFull) {
    std::vector<POINT> run;
    SineGuidePoints(p, nFirst, bFull, run);
    if (bReverse) std::reverse(run.begin(), run.end());
    pts.insert(pts.end(), run.begin(), run.end());
  };
  switch (p->m_nGuideStyle) {
    case 0:
      // The upper guide runs left to right and the lower one back, so the outline does not cross
      // itself. The cases below with an upper and a lower guide keep the same order.
      for (int h : {9, 10, 12, 11}) pts.push_back(p->GuidePoint(h));
      break;
    case 1:
      for (int h : {9, 10, 11, 14, 13, 12}) pts.push_back(p->GuidePoint(h));
      break;
    case 2:
    case 3: {
      // The outer guide and its mirror about the centre.
      const RECT rc = ArtFrame(p);
      // Handle 9 alone shapes the region, so the space inside the ring of handle 10 counts as a
      // hit too.
      const POINT o = p->GuidePoint(9);
      const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
      const int ax = abs((int)(cx - o.x)), ay = abs((int)(cy - o.y));
      if (p->m_nGuideStyle == 3) {
        pts = {{cx - ax, cy - ay}, {cx + ax, cy - ay}, {cx + ax, cy + ay}, {cx - ax, cy + ay}};
      } else {
        for (int i = 0; i < 72; ++i) {
          const double t = i * 3.14159265358979323846 / 36;
          pts.push_back(CPoint(cx + (int)(ax * cos(t)), cy + (int)(ay * sin(t))));
        }
      }
      break;
    }
    default:
      sine(9, FALSE, p->m_nGuideStyle == 5);
      sine(12, TRUE, p->m_nGuideStyle == 5);
      break;
  }
}

BOOL CArtObj::Intersects(const RECT& rect) {
  // The cheaper base test rejects first. If no region can be built after that, the base test's hit
  // stands.
  if (!CFontObj::Intersects(rect)) return FALSE;
  std::vector<POINT> pts;
  GuideOutline(this, pts);
  if (pts.size() < 3) return TRUE;
  HRGN hRgn = ::CreatePolygonRgn(pts.data(), (int)pts.size(), ALTERNATE);
  if (hRgn == NULL) return TRUE;
  // The rectangle turned into the frame: its four corners' bounds.
  const POINT c[4] = {TurnBack(CPoint(rect.left, rect.top)), TurnBack(CPoint(rect.right, rect.top)),
                      TurnBack(CPoint(rect.right, rect.bottom)), TurnBack(CPoint(rect.left, rect.bottom))};
  RECT rc = {c[0].x, c[0].y, c[0].x, c[0].y};
  for (const POINT& q : c) {
    rc.left = std::min(rc.left, q.x);
    rc.top = std::min(rc.top, q.y);
    rc.right = std::max(rc.right, q.x);
    rc.bottom = std::max(rc.bottom, q.y);
  }
  // A rectangle without width or height covers no area and could not hit the region, so it is
  // widened by one unit.
  if (rc.right == rc.left) ++rc.right;
  if (rc.bottom == rc.top) ++rc.bottom;
  const BOOL bHit = ::RectInRegion(hRgn, &rc);
  ::DeleteObject(hRgn);
  return bHit;
}

// ---- Moving ------------------------------------------------------------------

BOOL CArtObj::Offset(int dx, int dy) {
  // A move sets just the low bit, while changes to text, font, shape or angle set both.
  m_nRelayout |= 1;
  return CFontObj::Offset(dx, dy);
}

BOOL CArtObj::Rotate(int nAngle) {
  m_nRelayout = 3;
  return CFontObj::Rotate(nAngle);
}

BOOL CArtObj::SetRect(const RECT& rect) {
  // While the mouse is captured, as during a drag, m_rect is left to the base call; otherwise the
  // normalized rectangle is stored first.
  if (::GetCapture() == NULL) {
    CRect rc(rect);
    rc.NormalizeRect();
    m_rect = rc;
  }
  m_nRelayout = 3;
  return CFontObj::SetRect(rect);
}

// ---- Drawing -----------------------------------------------------------------

void CArtObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  CObjDrawContext context;
  context.Select(pDC, this, nFlags, FALSE);
  DrawChars(pDC, nFlags);
  context.Restore(pDC);
  CWxObj::Draw(pDC, nFlags);
}

void CArtObj::DrawGuides(CDC* pDC) {
  if (pDC == NULL) return;
  std::vector<POINT> pts;
  auto turned = [&](std::vector<POINT> v) {
    for (POINT& p : v) p = TurnForward(p);
    return v;
  };
  auto sine = [&](int nFirst, BOOL bFull) {
    std::vector<POINT> run;
    SineGuidePoints(this, nFirst, bFull, run);
    std::vector<POINT> t = turned(run);
    pDC->Polyline(t.data(), (int)t.size());
  };
  switch (m_nGuideStyle) {
    case 0:
      for (int h : {9, 11}) {
        std::vector<POINT> t = turned({GuidePoint(h), GuidePoint(h + 1)});
        pDC->Polyline(t.data(), 2);
      }
      break;
    case 1:
      for (int h : {9, 12}) {
        std::vector<POINT> t = turned({GuidePoint(h), GuidePoint(h + 1), GuidePoint(h + 2)});
        pDC->Polyline(t.data(), 3);
      }
      break;
    case 2:
    case 3: {
      const RECT rc = ArtFrame(this);
      const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
      for (int h : {9, 10}) {
        const POINT o = GuidePoint(h);
        const int ax = abs((int)(cx - o.x)), ay = abs((int)(cy - o.y));
        std::vector<POINT> v;
        if (m_nGuideStyle == 3) {
          // The first corner is repeated because Polyline does not close the figure. The ellipse
          // likewise runs to i = 72, while GuideOutline needs neither as a polygon region closes
          // itself.
          v = {{cx - ax, cy - ay}, {cx + ax, cy - ay}, {cx + ax, cy + ay}, {cx - ax, cy + ay}, {cx - ax, cy - ay}};
        } else {
          for (int i = 0; i <= 72; ++i) {
            const double t = i * 3.14159265358979323846 / 36;
            v.push_back(CPoint(cx + (int)(ax * cos(t)), cy + (int)(ay * sin(t))));
          }
        }
        std::vector<POINT> t = turned(v);
        pDC->Polyline(t.data(), (int)t.size());
      }
      break;
    }
    default:
      sine(9, m_nGuideStyle == 5);
      sine(12, m_nGuideStyle == 5);
      break;
  }
}

void CArtObj::DrawHandlesAndGuides(CDC* pDC, int nMode) {
  if (m_bGuideEnable) DrawGuides(pDC);
  // The base version is named outright: a plain DrawHandles call would come back here without end.
  CFontObj::DrawHandles(pDC, nMode);
}

void CArtObj::DrawHandles(CDC* pDC, int nMode) { DrawHandlesAndGuides(pDC, nMode); }

BOOL CArtObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  if (pDC == NULL) return FALSE;
  // GuidePoint and TurnForward read m_rect, so the drag rectangle stands in for it while the
  // outline is drawn. An early return added before the restore would leave the object resized.
  const RECT rcKeep = m_rect;
  m_rect = rect;
  DrawGuides(pDC);
  // Handle pairs joined to close the band at its two ends: 9 to 11 and 10 to 12 for straight
  // lines, 9 to 12 and 11 to 14 for guides of three handles. Rings are closed already and get
  // none.
  int pairs[2][2] = {{9, 11}, {10, 12}};
  if (m_nGuideStyle != 0) {
    pairs[0][0] = 9;
    pairs[0][1] = 12;
    pairs[1][0] = 11;
    pairs[1][1] = 14;
  }
  if (m_nGuideStyle != 2 && m_nGuideStyle != 3) {
    for (auto& p : pairs) {
      POINT v[2] = {TurnForward(GuidePoint(p[0])), TurnForward(GuidePoint(p[1]))};
      pDC->Polyline(v, 2);
    }
  }
  m_rect = rcKeep;
  return TRUE;
}

void CArtObj::DrawChars(CDC* pDC, UINT nFlags) {
  if (m_strText.IsEmpty()) return;
  m_rect = GetNormalizedRect();
  const RECT rcObj = m_rect;
  CSize natural(0, 0);
  double k = 1;
  if (m_bFitFont) {
    natural = GetNaturalSize();
    if (natural.cx <= 0 || natural.cy <= 0) return;
    // The smaller ratio keeps the proportions and fits both ways: a natural size of 100 by 50 in
    // an object of 300 by 100 gives 2, so the text takes 200 by 100.
    k = std::min((double)(rcObj.right - rcObj.left) / natural.cx, (double)(rcObj.bottom - rcObj.top) / natural.cy);
    // The layout runs at the natural size; the drawing scales it.
    m_rect = CRect(0, 0, natural.cx, natural.cy);
  }
  if (m_nRelayout != 0) Relayout(pDC);
  const RECT rcLayout = m_rect;
  // Puts the object's rectangle back after the layout has run on the natural one.
  m_rect = rcObj;
  CTextDCSave save(pDC->m_hDC);
  pDC->IntersectClipRect(&rcObj);
  if (m_bFitFont && k > 0) {
    CSize vp = pDC->GetViewportExt(), win = pDC->GetWindowExt();
    const int lw = std::max(1, (int)(rcLayout.right - rcLayout.left)),
              lh = std::max(1, (int)(rcLayout.bottom - rcLayout.top));
    const int dw = (int)(lw * k), dh = (int)(lh * k);
    // The corner is converted to device units while the old mapping is still in force; it then
    // becomes the viewport origin, where the layout's 0, 0 falls. The extents are read before the
    // mode changes for the same reason.
    POINT org = {rcObj.left, rcObj.top};
    pDC->LPtoDP(&org);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(win);
    // The window extent stays and the viewport extent is scaled, so doubling the viewport doubles
    // the drawing. The sign is put back below to keep the direction of the axes, and the minimum
    // of 1 avoids a zero extent.
    const int vx = std::max(1, ::MulDiv(abs((int)vp.cx), dw, lw)), vy = std::max(1, ::MulDiv(abs((int)vp.cy), dh, lh));
    pDC->SetViewportExt(vp.cx < 0 ? -vx : vx, vp.cy < 0 ? -vy : vy);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(org);
  }
  // A space keeps its place but shows nothing (the glyph renderer stands a
  // box for a glyph without an outline).
  const WORD nWideSpace = CWxString::GetFullWidthSpace();
  for (int i = 0; i < m_nCharCount; ++i)
    if (m_Chars[i].nCode != ' ' && m_Chars[i].nCode != nWideSpace) m_Strings[i].DrawArtGlyphs(pDC, nFlags);
}
