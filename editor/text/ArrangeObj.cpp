/*
 * Implements a text object that carries up to two guide shapes of its own (lines, peaks, ellipses,
 * rectangles or waves) and keeps its text as one WORD per character. Where each guide lies is
 * stored as a percent rectangle in the object's unturned frame, and MapGuideRect converts between
 * that and real coordinates for resizing, turning, drag outlines and point editing. A source shape
 * becomes the first guide in the constructor, while CreateGuides builds both from the category.
 * SetAttributes and GetAttributes exchange the settings with one shared arrange panel, so a new
 * object starts from the panel's values. MapGuideRect reads the object's current rectangle and
 * angle, so both must be up to date before a guide is placed.
 */
#include "editor/text/ArrangeObj.h"

#include "editor/objects/shapes/PolyObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/ArrangePanel.h"
#include "editor/text/ArtObj.h"
#include "editor/text/TextEnvironment.h"
#include "platform/wxres42/resource.h"

#include <algorithm>

IMPLEMENT_SERIAL(CArrangeObj, CFontObj, VERSIONABLE_SCHEMA | 1)

namespace {

const WORD kArchiveVersion = 100;

// Percent rectangles of both guides per category (0..5).
const RECT kGuideRects[6][2] = {
    {{10, 60, 90, 80}, {10, 20, 90, 40}}, {{10, 60, 90, 80}, {10, 20, 90, 40}}, {{25, 25, 75, 75}, {0, 0, 100, 100}},
    {{25, 25, 75, 75}, {0, 0, 100, 100}}, {{10, 60, 90, 90}, {10, 10, 90, 40}}, {{10, 60, 90, 90}, {10, 10, 90, 40}},
};

void ReplaceAll(CString& s, LPCSTR pszOld) {
  // The search restarts at the front after each replacement. It ends because the single space put
  // in never contains the sought line break.
  for (int i = s.Find(pszOld); i >= 0; i = s.Find(pszOld)) {
    s = s.Left(i) + " " + s.Mid(i + (int)strlen(pszOld));
  }
}

BOOL IsPlainRect(CWxObj* p) {
  CRectObj* pRect = DYNAMIC_DOWNCAST(CRectObj, p);
  return pRect != NULL && pRect->m_nShape == WXRECT_RECTANGLE;
}

}  // namespace

// Brings any angle into 0..359, negative ones too: -90 gives (-90 + 360) % 360 = 270, and 450
// gives 90.
int NormalArrangeAngle(int nAngle) { return ((nAngle % 360) + 360) % 360; }

// Conversion to text accepts only a plain rectangle, not the other shapes a CRectObj can have. Any
// other command accepts every poly or rect object. NULL is refused.
BOOL IsRectOrPolyObj(CWxObj* pObj, UINT nCmd) {
  if (pObj == NULL) return FALSE;
  if (nCmd == ID_CONVERT_TO_TEXT) return IsPlainRect(pObj);
  return pObj->IsKindOf(RUNTIME_CLASS(CPolyObj)) || pObj->IsKindOf(RUNTIME_CLASS(CRectObj));
}

void GetCategoryGuideRects(int nCategory, RECT& rcGuide, RECT& rcGuide2) {
  // A category outside 0..4 uses row 5, so the table index stays in range.
  const int c = (nCategory >= 0 && nCategory <= 4) ? nCategory : 5;
  rcGuide = kGuideRects[c][0];
  rcGuide2 = kGuideRects[c][1];
}

// Returns the panel already in the list, or creates one on the first call. Its settings are loaded
// before it joins the list, where later calls find it.
CArrangePanel* GetArrangePanel() {
  if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CArrangePanel))) return (CArrangePanel*)p;
  CArrangePanel* p = new CArrangePanel;
  p->LoadSettings();
  AddToPanelList(p);
  return p;
}

// ---- Construction ------------------------------------------------------------

CArrangeObj::CArrangeObj() : m_pGuide(NULL), m_pGuide2(NULL) { ResetSettings(); }

CArrangeObj::CArrangeObj(const RECT& rect) : CFontObj(rect), m_pGuide(NULL), m_pGuide2(NULL) { ResetSettings(); }

// Converts another object. A poly or rect shape is cloned to become the first guide and sets the
// category; anything else gives its text, and its font if it is a CFontObj. A NULL source leaves
// an empty rectangle with the reset settings.
CArrangeObj::CArrangeObj(CWxObj* pSource)
    : CFontObj(pSource != NULL ? pSource->m_rect : CRect(0, 0, 0, 0)), m_pGuide(NULL), m_pGuide2(NULL) {
  ResetSettings();
  m_dwFlags &= ~0xFFu;
  if (pSource == NULL) return;
  m_nAngle = pSource->m_nAngle;
  if (pSource->IsKindOf(RUNTIME_CLASS(CPolyObj)) || pSource->IsKindOf(RUNTIME_CLASS(CRectObj))) {
    // The guide is a clone because this object deletes its guides itself; the source stays with
    // its owner.
    m_pGuide = pSource->Clone();
    CFontObj::CopyAttributes(pSource, (DWORD)-1);
    m_pGuide->m_rect = m_pGuide->GetNormalizedRect();
    m_pGuide->m_pDocument = pSource->m_pDocument;
    if (CPolyObj* pPoly = DYNAMIC_DOWNCAST(CPolyObj, pSource)) {
      m_nCategory = pPoly->m_nPolyKind == WXPOLY_LINE ? ARRANGE_LINE : ARRANGE_PEAK;
    } else if (IsPlainRect(pSource)) {
      m_nCategory = ARRANGE_RECT;
    } else {
      m_nCategory = ARRANGE_ELLIPSE;
      // Begin and end are angles for an ellipse, so this range runs through 0, whereas the other
      // categories use 0 to 100.
      m_nBgnRange = 270;
      m_nEndRange = 90;
    }
    FitToShapeGuide();
  } else {
    // An art text: its font, text and guide style; the guides come with
    // the first property sheet.
    CFontObj* pFontSource = DYNAMIC_DOWNCAST(CFontObj, pSource);
    // No characters are stored yet, so TakeFontFormat cannot refuse the font here. The font must
    // precede SetText, which splits the text according to it.
    if (pFontSource != NULL) TakeFontFormat(pFontSource->m_fmtFont);
    CString strText;
    pSource->GetText(strText);
    SetText(strText, 0);
    if (CArtObj* pArt = DYNAMIC_DOWNCAST(CArtObj, pSource)) {
      m_nCategory = pArt->m_nGuideStyle;
      m_nBgnRange = m_nCategory == ARRANGE_ELLIPSE ? 180 : 0;
      m_nEndRange = m_nCategory == ARRANGE_ELLIPSE ? 180 : 100;
    }
  }
  // Cuts the angle down to a quarter turn: 135 becomes 90, and -45 becomes 315 and then 270.
  // MapGuideRect rounds the same way, so percents already worked out by FitToShapeGuide stay
  // valid.
  m_nAngle = NormalArrangeAngle(m_nAngle) / 90 * 90;
}

CArrangeObj::~CArrangeObj() { DeleteGuides(); }

// Grows the object around its guide to leave room for the text, then stores the guide's place in
// percent. With baseline 0 and nPointSize 20 the margin is 20; with baseline 50 it is 30. A guide
// from 0 to 100 with margin 20 gives an object from -20 to 120, and percents 20 * 100 / 140 = 14
// and 120 * 100 / 140 = 85. m_rect has to be set before MapGuideRect, which measures against it.
void CArrangeObj::FitToShapeGuide() {
  if (m_pGuide == NULL) return;
  const int d = (m_nBaseline + 100) * m_fmtFont.nPointSize / 100;
  CRect rc(m_pGuide->GetNormalizedRect());
  rc.InflateRect(d, d);
  m_rect = rc;
  MapGuideRect(m_rcGuide, m_pGuide->GetNormalizedRect(), TRUE);
}

// Meant for an object under construction: the guide pointers are cleared without deleting
// anything, so existing guides would be lost.
void CArrangeObj::ResetSettings() {
  m_bOptionFlag = 0;
  m_dwFlags &= ~0xFFu;
  m_pGuide = m_pGuide2 = NULL;
  m_nCharWidth = 100;
  m_nCharCap = 0;
  m_nBgnRange = 0;
  m_nEndRange = 100;
  m_nAlignment = 1;
  m_nCategory = 0;
  m_nOrient = 0;
  m_bReverse = 0;
  m_nBaseline = 0;
  m_bShowGuides = 0;
  m_bFieldChanged = FALSE;
  m_ptLastOrigin = CPoint(0, 0);
  m_ptLastAdvance = CPoint(0, 0);
  GetCategoryGuideRects(0, m_rcGuide, m_rcGuide2);
  // The mask has its top bit set, so once the base call succeeds the arrange panel's values
  // replace the defaults set above for category, range, alignment and the like.
  SetAttributes((DWORD)-1, 0, GetPanel());
  // Set after SetAttributes, so a new object starts without fill or outline whatever that call
  // stored.
  m_logbrush.lbStyle = BS_HOLLOW;
  m_logpen.lopnStyle = PS_NULL;
}

// Copies text and settings but not the guides, which Clone duplicates itself. The characters are
// appended, so the target must hold no text yet, as is true of the new object in Clone.
void CArrangeObj::Assign(const CArrangeObj& src) {
  AssignFrom(src);
  m_Chars.Append(src.m_Chars);
  m_fmtSpare = src.m_fmtSpare;
  m_nAlignment = src.m_nAlignment;
  m_nBgnRange = src.m_nBgnRange;
  m_nEndRange = src.m_nEndRange;
  m_nCharCap = src.m_nCharCap;
  m_nCharWidth = src.m_nCharWidth;
  m_rcGuide = src.m_rcGuide;
  m_rcGuide2 = src.m_rcGuide2;
  m_nCategory = src.m_nCategory;
  m_nOrient = src.m_nOrient;
  m_nBaseline = src.m_nBaseline;
  m_bReverse = src.m_bReverse;
}

CWxObj* CArrangeObj::Clone() {
  CArrangeObj* pNew = new CArrangeObj;
  // Each copy gets guides of its own, because each object deletes its guides in its destructor.
  if (m_pGuide != NULL) pNew->m_pGuide = m_pGuide->Clone();
  if (m_pGuide2 != NULL) pNew->m_pGuide2 = m_pGuide2->Clone();
  pNew->Assign(*this);
  return pNew;
}

// ---- Archive -----------------------------------------------------------------

void CArrangeObj::Serialize(CArchive& ar) {
  CFontObj::Serialize(ar);
  m_Chars.Serialize(ar);
  // The order of this table is the order in the archive, for writing and reading alike. Moving or
  // inserting an entry would make stored objects load into the wrong fields.
  int* const values[] = {&m_nCategory, &m_nAlignment, &m_nOrient,   &m_nBgnRange, &m_nEndRange,
                         &m_nCharCap,  &m_nCharWidth, &m_nBaseline, &m_bReverse};
  if (ar.IsStoring()) {
    ar << kArchiveVersion;
    for (int* p : values) ar << (LONG)*p;
    ar << (LONG)m_rcGuide.left << (LONG)m_rcGuide.top << (LONG)m_rcGuide.right << (LONG)m_rcGuide.bottom;
    ar << (CObject*)m_pGuide;
    ar << (LONG)m_rcGuide2.left << (LONG)m_rcGuide2.top << (LONG)m_rcGuide2.right << (LONG)m_rcGuide2.bottom;
    ar << (CObject*)m_pGuide2;
    // Two filler values end the record. The reading branch consumes them too, which keeps the
    // archive in step for whatever follows.
    ar << (LONG)0 << (LONG)0;
    return;
  }
  WORD wVersion;
  ar >> wVersion;  // any version is read the same way
  LONG v;
  for (int* p : values) {
    ar >> v;
    *p = (int)v;
  }
  auto readRect = [&](RECT& rc) {
    LONG l, t, r, b;
    ar >> l >> t >> r >> b;
    rc.left = l;
    rc.top = t;
    rc.right = r;
    rc.bottom = b;
  };
  // The old guides go before the pointers are overwritten. It also leaves both pointers NULL if
  // reading a guide throws.
  DeleteGuides();
  auto readGuide = [&]() -> CWxObj* {
    CObject* pOb = NULL;
    ar >> pOb;
    // An object of the wrong class is deleted and the load aborted, since the cast below would
    // otherwise treat it as a CWxObj. A stored NULL passes and means that there is no guide.
    if (pOb != NULL && !pOb->IsKindOf(RUNTIME_CLASS(CWxObj))) {
      delete pOb;
      AfxThrowArchiveException(CArchiveException::badClass);
    }
    return (CWxObj*)pOb;
  };
  readRect(m_rcGuide);
  m_pGuide = readGuide();
  readRect(m_rcGuide2);
  m_pGuide2 = readGuide();
  ar >> v >> v;
}

// ---- Text --------------------------------------------------------------------

void CArrangeObj::GetText(CString& strText) {
  strText.Empty();
  for (INT_PTR i = 0; i < m_Chars.GetSize(); ++i) {
    WORD w = m_Chars[i];
    // A double-byte character is held as lead * 256 + trail, so 0xB0A1 gives back the bytes B0 and
    // A1. A zero high byte marks a single-byte character and is not written out.
    if (HIBYTE(w) != 0) strText += (char)HIBYTE(w);
    strText += (char)LOBYTE(w);
  }
}

// Replaces the text, unless the object is locked. Line breaks become spaces, then the bytes are
// split into one WORD per character. If m_bFieldChanged is set, missing guides are created and the
// object's width is fitted to the new text.
void CArrangeObj::SetText(LPCTSTR lpszText, int /*nMode*/) {
  if (m_dwFlags & WXOBJ_LOCKED) return;
  if (m_bFromStyle) {
    // Clearing the flag here also skips the guide creation and widening at the end of this method.
    m_bFieldChanged = FALSE;
    if (m_pField == NULL) SetLayoutStyleFlag(FALSE);
  }
  m_Chars.RemoveAll();
  CString s(lpszText != NULL ? lpszText : "");
  // The two-byte breaks are replaced before the single ones, so that the pair in "a\r\nb" becomes
  // one space and not two.
  for (LPCSTR pszBreak : {"\n\r", "\r\n", "\n", "\r"}) ReplaceAll(s, pszBreak);
  const BYTE* p = (const BYTE*)(LPCSTR)s;
  const int n = s.GetLength();
  if (m_fmtFont.IsThaiGlyphFont()) {
    for (int i = 0; i < n; ++i) {
      WORD c = p[i];
      const INT_PTR k = m_Chars.GetSize();
      if (k >= 2) {
        // Puts characters typed in the wrong order into storage order by swapping the new one with
        // the last. With 161, 232 stored and 212 arriving, the vowel case holds: 212 takes the
        // place of 232 and 232 is added after it, giving 161, 212, 232.
        const WORD p1 = m_Chars[k - 1], p2 = m_Chars[k - 2];
        const BOOL bVowelAfterTone =
            p2 >= 161 && p2 <= 207 && p1 >= 232 && p1 <= 236 && (c == 209 || (c >= 211 && c <= 218) || c == 231);
        const BOOL bLowerAfterUpper = (p1 == 209 || (p1 >= 211 && p1 <= 215) || p1 == 231) && c >= 216 && c <= 218;
        if (bVowelAfterTone || bLowerAfterUpper) {
          m_Chars[k - 1] = c;
          c = p1;
        }
      }
      m_Chars.Add(c);
    }
  } else {
    const UINT nCodePage = GetAppCodePage();
    for (int i = 0; i < n;) {
      // The code page decides whether a character takes one or two bytes. Two bytes are joined
      // only if the second lies within the text; everything else is stored as one byte, so i moves
      // on in each pass.
      LPCSTR pNext = ::CharNextExA((WORD)nCodePage, (LPCSTR)p + i, 0);
      int nStep = (int)(pNext - ((LPCSTR)p + i));
      if (nStep == 2 && i + 1 < n) {
        m_Chars.Add((WORD)(p[i] * 256 + p[i + 1]));
        // The first double-byte character moves the font to a multi-byte face if its character set
        // cannot hold such characters.
        if (!IsMultiByteCharSet(m_fmtFont)) UseMultiByteFace();
        i += 2;
      } else {
        m_Chars.Add(p[i]);
        ++i;
      }
    }
  }
  if (m_bFieldChanged) {
    // The guides must exist before WidenForText, whose SetRect call then rescales them to the new
    // width.
    if (m_pGuide == NULL) CreateGuides();
    m_bFieldChanged = FALSE;
    WidenForText();
  }
}

// Keeps the left edge and makes the object half a band height wide per character, but no narrower
// than it is high. With 10 characters and a band of 40 the width is 200; with 4 characters it
// would be 80, so an object 100 high becomes 100 wide. Ellipses and rectangles keep their size.
void CArrangeObj::WidenForText() {
  if (m_nCategory == ARRANGE_ELLIPSE || m_nCategory == ARRANGE_RECT) return;
  const int h = GetBandHeight();
  if (h <= 0) return;
  CRect rc(GetNormalizedRect());
  rc.right = rc.left + std::max(rc.Height(), (int)(m_Chars.GetSize() * h / 2));
  SetRect(rc);
}

BOOL CArrangeObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT /*cf*/, int /*nOption*/) {
  // Only a call without data has an effect: the text is then built from the object's display name.
  // The result is FALSE either way.
  if (pData == NULL) {
    CString strFormat, strText;
    strFormat.LoadString(IDS_WXOBJ_DISPLAYNAME);
    strText.Format(strFormat, (LPCSTR)GetDisplayName());
    SetText(strText, 0);
  }
  return FALSE;
}

void CArrangeObj::TakeFontFormat(const FONT_FORMAT& ff) {
  // While double-byte characters are stored, a font with a single-byte character set is refused,
  // and the old format stays.
  if (HasDoubleByteChars() && !IsMultiByteCharSet(ff)) return;
  // The object's own size survives the change of font.
  const int nSize = m_fmtFont.nPointSize;
  m_fmtFont = ff;
  m_fmtFont.SetSize(nSize);
}

void CArrangeObj::UseMultiByteFace() {
  FONT_FORMAT ff;
  GetMultiByteFormat(ff);
  // Bit 0 asks for italic and bit 1 for bold, so a bold italic face passes 3.
  ff.SelectStyle(ff.lf.lfFaceName, (ff.IsItalic() ? 1 : 0) | (ff.IsBold() ? 2 : 0));
  m_fmtFont = ff;
}

BOOL CArrangeObj::HasDoubleByteChars() const {
  for (INT_PTR i = 0; i < m_Chars.GetSize(); ++i)
    if (HIBYTE(m_Chars[i]) != 0) return TRUE;
  return FALSE;
}

// Returns 1 for a glyph flagged as a mark, 2 for character 211 in the Thai character set and 0 for
// the rest, including an index out of range. CountSpacingChars counts only kind 0.
int CArrangeObj::GetCharKind(int i) const {
  if (i >= 0 && i < m_MarkFlags.GetSize() && (m_MarkFlags[i] & 1)) return 1;
  if (m_fmtFont.lf.lfCharSet == THAI_CHARSET && i >= 0 && i < m_Chars.GetSize() && m_Chars[i] == 211) return 2;
  return 0;
}

int CArrangeObj::CountSpacingChars() const {
  // Until glyphs exist there is nothing to classify, so each stored character counts.
  if (m_Glyphs.GetSize() == 0) return (int)m_Chars.GetSize();
  int n = 0;
  for (int i = 0; i < (int)m_Glyphs.GetSize(); ++i)
    if (GetCharKind(i) == 0) ++n;
  return n;
}

// ---- Guides ------------------------------------------------------------------

void CArrangeObj::DeleteGuides() {
  if (m_pGuide != NULL) m_pGuide->Delete();
  if (m_pGuide2 != NULL) m_pGuide2->Delete();
  // Clearing the pointers makes a second call harmless, for instance from the destructor after
  // CreateGuides failed to run.
  m_pGuide = m_pGuide2 = NULL;
}

// Replaces both guides with the standard pair for the category, so percent rectangles changed by
// point editing are reset. A category outside 0..4 is changed to the wave.
void CArrangeObj::CreateGuides() {
  DeleteGuides();
  if (m_nCategory < 0 || m_nCategory > 4) m_nCategory = ARRANGE_WAVE;
  GetCategoryGuideRects(m_nCategory, m_rcGuide, m_rcGuide2);
  for (int nGuide = 0; nGuide < 2; ++nGuide) {
    RECT rc;
    MapGuideRect(rc, nGuide == 0 ? m_rcGuide : m_rcGuide2, FALSE);
    CWxObj* pGuide = NULL;
    switch (m_nCategory) {
      case ARRANGE_LINE:
      case ARRANGE_PEAK: {
        // The pen first: the points keep half of it inside the rectangle.
        CPolyObj* pPoly = new CPolyObj(rc);
        pPoly->CopyAttributes(this, (DWORD)-1);
        BuildLineGuide(pPoly, rc.left, rc.top, rc.right, rc.bottom, nGuide == 0);
        pGuide = pPoly;
        break;
      }
      case ARRANGE_ELLIPSE:
      case ARRANGE_RECT: {
        CRectObj* pRect = new CRectObj(rc);
        pRect->m_nShape = m_nCategory == ARRANGE_ELLIPSE ? WXRECT_ELLIPSE : WXRECT_RECTANGLE;
        pGuide = pRect;
        break;
      }
      default: {
        CSineObj* pSine = new CSineObj(rc);
        pSine->m_nWaveKind = m_nCategory == ARRANGE_ARC ? WXWAVE_ARC : WXWAVE_SINE;
        pGuide = pSine;
        break;
      }
    }
    pGuide->m_pDocument = m_pDocument;
    // The angle is only stored, not applied with Rotate, because rc and the line points were
    // already worked out for it.
    pGuide->m_nAngle = m_nAngle;
    pGuide->CopyAttributes(this, (DWORD)-1);
    ApplyGuideRect(pGuide, rc);
    (nGuide == 0 ? m_pGuide : m_pGuide2) = pGuide;
  }
}

// Adds the points in the reading direction of the turned object, so the path starts at the left
// end of its own frame. The quarter turn picks the order; for a peak, the first guide points up
// and the second down in that frame.
void CArrangeObj::BuildLineGuide(CPolyObj* pPoly, int l, int t, int r, int b, BOOL bFirst) {
  if (pPoly == NULL) return;
  const int m = (l + r) / 2, n = (t + b) / 2;
  const int a = NormalArrangeAngle(m_nAngle) / 90;
  std::vector<POINT> pts;
  if (m_nCategory == ARRANGE_LINE) {
    pPoly->m_nPolyKind = WXPOLY_LINE;
    // Each row holds indexes into {l, t, r, b} for x1, y1, x2, y2. Row 0 gives (l, b) to (r, t); a
    // quarter turn uses row 1, (l, t) to (r, b).
    static const int kLine[4][4] = {{0, 3, 2, 1}, {0, 1, 2, 3}, {2, 1, 0, 3}, {2, 3, 0, 1}};
    const int v[4] = {l, t, r, b};
    pts = {{v[kLine[a][0]], v[kLine[a][1]]}, {v[kLine[a][2]], v[kLine[a][3]]}};
  } else {
    pPoly->m_nPolyKind = WXPOLY_POLYLINE;
    switch (a) {
      case 0:
        pts = bFirst ? std::vector<POINT>{{l, b}, {m, t}, {r, b}} : std::vector<POINT>{{l, t}, {m, b}, {r, t}};
        break;
      case 1:
        pts = bFirst ? std::vector<POINT>{{l, t}, {r, n}, {l, b}} : std::vector<POINT>{{r, t}, {l, n}, {r, b}};
        break;
      case 2:
        pts = bFirst ? std::vector<POINT>{{r, t}, {m, b}, {l, t}} : std::vector<POINT>{{r, b}, {m, t}, {l, b}};
        break;
      default:
        pts = bFirst ? std::vector<POINT>{{r, b}, {l, n}, {r, t}} : std::vector<POINT>{{l, b}, {r, n}, {l, t}};
        break;
    }
  }
  for (const POINT& pt : pts) pPoly->AddPoint(pt, NULL, FALSE);
}

// Converts a guide rectangle from percent to coordinates, or back if bToPercent is set. Percents
// refer to the unturned frame, so at 90 degrees its x axis runs down the object and its y axis
// from right to left. For an object of 200 by 100 at the origin, {10, 60, 90, 80} becomes (20, 60,
// 180, 80) at angle 0 and (40, 10, 80, 90) at 90.
void CArrangeObj::MapGuideRect(RECT& rcOut, const RECT& rcIn, BOOL bToPercent) const {
  const RECT o = GetNormalizedRect();
  const int L = o.left, T = o.top, R = o.right, B = o.bottom;
  const int W = R - L, H = B - T;
  const int a = NormalArrangeAngle(m_nAngle) / 90;
  if (!bToPercent) {
    const int gl = rcIn.left, gt = rcIn.top, gr = rcIn.right, gb = rcIn.bottom;
    CRect rc;
    switch (a) {
      case 0:
        rc.SetRect(L + W * gl / 100, T + H * gt / 100, L + W * gr / 100, T + H * gb / 100);
        break;
      case 1:
        rc.SetRect(R - W * gb / 100, T + H * gl / 100, R - W * gt / 100, T + H * gr / 100);
        break;
      case 2:
        rc.SetRect(R - W * gr / 100, B - H * gb / 100, R - W * gl / 100, B - H * gt / 100);
        break;
      default:
        rc.SetRect(L + W * gt / 100, B - H * gr / 100, L + W * gb / 100, B - H * gl / 100);
        break;
    }
    rc.NormalizeRect();
    rcOut = rc;
    return;
  }
  const int x1 = rcIn.left, y1 = rcIn.top, x2 = rcIn.right, y2 = rcIn.bottom;
  // An object without width or height divides by 1 instead of 0. The divisions drop fractions, so
  // going to percent and back can shift an edge slightly.
  const int w = W != 0 ? W : 1, h = H != 0 ? H : 1;
  switch (a) {
    case 0:
      rcOut = {(x1 - L) * 100 / w, (y1 - T) * 100 / h, (x2 - L) * 100 / w, (y2 - T) * 100 / h};
      break;
    case 1:
      rcOut = {(y1 - T) * 100 / h, (R - x2) * 100 / w, (y2 - T) * 100 / h, (R - x1) * 100 / w};
      break;
    case 2:
      rcOut = {(R - x2) * 100 / w, (B - y2) * 100 / h, (R - x1) * 100 / w, (B - y1) * 100 / h};
      break;
    default:
      rcOut = {(B - y2) * 100 / h, (x1 - L) * 100 / w, (B - y1) * 100 / h, (x2 - L) * 100 / w};
      break;
  }
}

// Keeps a poly guide larger than its pen by extending it to the right and downwards: a pen of
// width 4 needs at least 2 * 4 + 1 = 9 each way. Other guides take the rectangle as given.
BOOL CArrangeObj::ApplyGuideRect(CWxObj* pGuide, const RECT& rect) {
  if (pGuide == NULL) return FALSE;
  RECT rc = rect;
  if (pGuide->IsKindOf(RUNTIME_CLASS(CPolyObj))) {
    const int w = m_logpen.lopnWidth.x;
    rc.right = std::max((int)rc.right, (int)rc.left + 2 * w + 1);
    rc.bottom = std::max((int)rc.bottom, (int)rc.top + 2 * w + 1);
  }
  return pGuide->SetRect(rc);
}

// The sums are not brought back into 0..359. A range of 270 to 90 on an object turned by 90 gives
// 360 and 180, so the end can be less than the beginning.
void CArrangeObj::AddObjectAngle(int& nBgn, int& nEnd) const {
  nBgn = m_nBgnRange + m_nAngle;
  nEnd = m_nEndRange + m_nAngle;
}

// ---- Overridden operations -----------------------------------------------------

void CArrangeObj::GetTypeName(CString& strName) {
  CString s;
  s.LoadString(IDS_ARRANGE_TYPENAME);
  // The name is what follows the first newline of the resource string, or the whole string if it
  // has none.
  int i = s.Find('\n');
  strName = i >= 0 ? s.Mid(i + 1) : s;
}

CWxPanel* CArrangeObj::GetPanel() { return GetArrangePanel(); }

// Lets through only bits 0 to 5 and bit 8 of the mask.
DWORD CArrangeObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x13F; }

BOOL CArrangeObj::SetAttributes(DWORD dwMask, LPARAM lValue, CWxPanel* pPanel) {
  if (m_pGuide != NULL) m_pGuide->CopyAttributes(this, (DWORD)-1);
  if (m_pGuide2 != NULL) m_pGuide2->CopyAttributes(this, (DWORD)-1);
  if (!CFontObj::SetAttributes(dwMask, lValue, pPanel)) return FALSE;
  if (pPanel == NULL) pPanel = GetPanel();
  // The sign test checks the top bit of the mask, which selects the arrange settings; a mask of -1
  // includes it. A field added here must also be added to GetAttributes, which copies the same
  // list the other way.
  if ((int)dwMask < 0 && pPanel != NULL && pPanel->IsKindOf(RUNTIME_CLASS(CArrangePanel))) {
    CArrangePanel* p = (CArrangePanel*)pPanel;
    m_nCategory = p->m_nCategory;
    m_nCharWidth = p->m_nCharWidth;
    m_nCharCap = p->m_nCharCap;
    m_nOrient = p->m_nOrient;
    m_nBaseline = p->m_nBaseline;
    m_nBgnRange = p->m_nBgnRange;
    m_nEndRange = p->m_nEndRange;
    m_nAlignment = p->m_nAlignment;
    m_bReverse = p->m_bReverse;
  }
  m_nArrowBegin = m_nArrowEnd = 0;
  return TRUE;
}

BOOL CArrangeObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  // With the top bit alone, only the arrange settings are wanted and the base class is not asked.
  BOOL bResult = dwMask == 0x80000000u ? FALSE : CFontObj::GetAttributes(dwMask, nColorTarget, pPanel);
  if (pPanel == NULL) pPanel = GetPanel();
  if ((int)dwMask < 0 && pPanel != NULL && pPanel->IsKindOf(RUNTIME_CLASS(CArrangePanel))) {
    CArrangePanel* p = (CArrangePanel*)pPanel;
    p->m_nCategory = m_nCategory;
    p->m_nCharWidth = m_nCharWidth;
    p->m_nCharCap = m_nCharCap;
    p->m_nOrient = m_nOrient;
    p->m_nBaseline = m_nBaseline;
    p->m_nBgnRange = m_nBgnRange;
    p->m_nEndRange = m_nEndRange;
    p->m_nAlignment = m_nAlignment;
    p->m_bReverse = m_bReverse;
    return TRUE;
  }
  return bResult;
}

void CArrangeObj::SetDocument(CWxDoc* pDoc) {
  CFontObj::SetDocument(pDoc);
  if (m_pGuide != NULL) m_pGuide->SetDocument(pDoc);
  if (m_pGuide2 != NULL) m_pGuide2->SetDocument(pDoc);
}

// The guides move by the same distance as the object, so their percent rectangles stay valid and
// need no new mapping.
BOOL CArrangeObj::Offset(int dx, int dy) {
  if (dx == 0 && dy == 0) return FALSE;
  if (m_pGuide != NULL) m_pGuide->Offset(dx, dy);
  if (m_pGuide2 != NULL) m_pGuide2->Offset(dx, dy);
  CWxObj::Offset(dx, dy);
  return TRUE;
}

BOOL CArrangeObj::SetRect(const RECT& rect) {
  if (::EqualRect(&rect, &m_rect)) return FALSE;
  // The new rectangle is stored first because MapGuideRect measures against it. The percents stay
  // unchanged, which is what scales the guides with the object.
  m_rect = rect;
  RECT rc;
  if (m_pGuide != NULL) {
    MapGuideRect(rc, m_rcGuide, FALSE);
    ApplyGuideRect(m_pGuide, rc);
  }
  if (m_pGuide2 != NULL) {
    MapGuideRect(rc, m_rcGuide2, FALSE);
    ApplyGuideRect(m_pGuide2, rc);
  }
  return TRUE;
}

BOOL CArrangeObj::Rotate(int nAngle) {
  if (nAngle == m_nAngle) return FALSE;
  // The object itself turns first, since MapGuideRect places the guides by the object's own angle
  // and rectangle.
  CWxObj::Rotate(nAngle);
  RECT rc;
  if (m_pGuide != NULL) {
    m_pGuide->Rotate(nAngle);
    MapGuideRect(rc, m_rcGuide, FALSE);
    m_pGuide->SetRect(rc);
  }
  if (m_pGuide2 != NULL) {
    m_pGuide2->Rotate(nAngle);
    MapGuideRect(rc, m_rcGuide2, FALSE);
    m_pGuide2->SetRect(rc);
  }
  return TRUE;
}

BOOL CArrangeObj::DrawDragOutline(CDC* pDC, const RECT& rect) {
  const RECT rcKeep = m_rect, rcG = m_rcGuide, rcG2 = m_rcGuide2;
  // Borrows m_rect so that MapGuideRect places the outlines in the dragged rectangle. It has to be
  // restored on every way out, or the object would stay at the drag position.
  m_rect = rect;
  RECT rc;
  if (m_pGuide != NULL) {
    MapGuideRect(rc, m_rcGuide, FALSE);
    m_pGuide->DrawDragOutline(pDC, rc);
  }
  if (m_pGuide2 != NULL) {
    MapGuideRect(rc, m_rcGuide2, FALSE);
    m_pGuide2->DrawDragOutline(pDC, rc);
  }
  m_rect = rcKeep;
  m_rcGuide = rcG;
  m_rcGuide2 = rcG2;
  return TRUE;
}

int CArrangeObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 14:
      return 0x40AFF;
    case 17:
      return 0;
    case 22:
      return 197;
    case 33:
      // An existing guide answers this query itself. Without one the answer depends on the text
      // platform and the category.
      if (m_pGuide != NULL) return m_pGuide->QueryInfo(33, lParam, pOut);
      if (GetTextPlatformId() == 1 &&
          (m_nCategory == ARRANGE_PEAK || m_nCategory == ARRANGE_ARC || m_nCategory == ARRANGE_WAVE))
        return 0;
      return 1;
    case 4:
    case 19:
    case 34:
      return 1;
    default:
      return CFontObj::QueryInfo(nCode, lParam, pOut);
  }
}

POINT CArrangeObj::GetTopLeft() {
  RECT rc;
  GetArcBounds(rc);
  return CPoint(rc.left, rc.top);
}

void CArrangeObj::RestoreSpareFont() { m_fmtFont = m_fmtSpare; }

int CArrangeObj::HitTestArcBounds(POINT pt) {
  RECT rc;
  GetArcBounds(rc);
  // PtInRect leaves out the right and bottom edges, so a point exactly on them gives -1.
  return ::PtInRect(&rc, pt) ? 0 : -1;
}

// A negative value is stored too; the result only tells whether the value was zero or more.
BOOL CArrangeObj::SetOptionFlag(int v) {
  m_bOptionFlag = v;
  return v >= 0;
}

BOOL CArrangeObj::Intersects(const RECT& rect) { return CFontObj::Intersects(rect); }

// ---- Point-editing handles -------------------------------------------------------

namespace {

// The corner of a guide's rectangle that is top-left in the object's frame.
POINT FrameCorner(const RECT& rc, int nAngle) {
  // Expects an angle already normalized to 0..359, since -90 would not match 270. Angles between
  // the quarter turns use the top-left corner.
  switch (nAngle) {
    case 90:
      return CPoint(rc.right, rc.top);
    case 180:
      return CPoint(rc.right, rc.bottom);
    case 270:
      return CPoint(rc.left, rc.bottom);
    default:
      return CPoint(rc.left, rc.top);
  }
}

int GuideHandleCount(int nCategory) {
  switch (nCategory) {
    case ARRANGE_ELLIPSE:
    case ARRANGE_RECT:
      return 1;
    case ARRANGE_PEAK:
      return 3;
    default:
      return 2;
  }
}

}  // namespace

int CArrangeObj::GetHandleCount(int nMode) {
  if (nMode != 2) return CFontObj::GetHandleCount(nMode);
  const int n = GuideHandleCount(m_nCategory);
  return m_pGuide2 != NULL ? 2 * n : n;
}

void CArrangeObj::GetHandlePoint(POINT& pt, int nHandle, int nMode) {
  if (nMode != 2) {
    CFontObj::GetHandlePoint(pt, nHandle, nMode);
    return;
  }
  const int a = NormalArrangeAngle(m_nAngle);
  if (m_nCategory == ARRANGE_ELLIPSE || m_nCategory == ARRANGE_RECT ||
      (m_nCategory == ARRANGE_PEAK && m_pGuide2 == NULL)) {
    // Handle 2 belongs to the second guide and falls back to the first if there is none. Without
    // guides, the object's own corner is used.
    CWxObj* pGuide = nHandle == 2 ? m_pGuide2 : m_pGuide;
    if (pGuide == NULL) pGuide = m_pGuide;
    if (pGuide == NULL) {
      pt = CPoint(m_rect.left, m_rect.top);
      return;
    }
    pt = FrameCorner(pGuide->GetNormalizedRect(), a);
    return;
  }
  // Handles count from 1, those of the first guide before those of the second. With two lines k is
  // 2, so handle 3 is handle 1 of the second line. Without a first guide k is 0 and the call
  // through m_pGuide is skipped for any handle from 1 up.
  const int k = m_pGuide != NULL ? m_pGuide->GetHandleCount(2) : 0;
  if (nHandle <= k) {
    m_pGuide->GetHandlePoint(pt, nHandle, 2);
  } else if (m_pGuide2 != NULL) {
    m_pGuide2->GetHandlePoint(pt, nHandle - k, 2);
  } else {
    pt = CPoint(m_rect.left, m_rect.top);
  }
}

// A corner handle sits at the top left or bottom right for 0 and 180 degrees, and at one of the
// other two corners for 90 and 270, hence the two diagonal cursors. Other handles take the cursor
// of the guide they belong to.
HCURSOR CArrangeObj::GetHandleCursor(int nHandle) {
  if (m_nCategory == ARRANGE_ELLIPSE || m_nCategory == ARRANGE_RECT ||
      (m_nCategory == ARRANGE_PEAK && m_pGuide2 == NULL)) {
    // Only point editing reaches these handles; the base's otherwise.
    return ::LoadCursor(NULL, NormalArrangeAngle(m_nAngle) % 180 == 0 ? IDC_SIZENWSE : IDC_SIZENESW);
  }
  const int k = m_pGuide != NULL ? m_pGuide->GetHandleCount(2) : 0;
  if (nHandle <= k && m_pGuide != NULL) return m_pGuide->GetHandleCursor(nHandle);
  if (m_pGuide2 != NULL) return m_pGuide2->GetHandleCursor(nHandle - k);
  return NULL;
}

void CArrangeObj::DrawHandles(CDC* pDC, int nMode) {
  if (nMode != 2) {
    CFontObj::DrawHandles(pDC, nMode);
    return;
  }
  if (pDC == NULL) return;
  CBrush brush;
  brush.CreateSolidBrush(RGB(255, 255, 0));
  CBrush* pOld = pDC->SelectObject(&brush);
  const int n = GetHandleCount(2);
  for (int h = 1; h <= n; ++h) {
    POINT pt;
    GetHandlePoint(pt, h, 2);
    DrawPointMarker(pDC, pt);
  }
  // The old brush goes back before the local one is destroyed, because GDI must not delete an
  // object still selected into a device context.
  pDC->SelectObject(pOld);
}

BOOL CArrangeObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  if (nMode != 2) {
    RECT rc = m_rect;
    MoveRectHandle(nHandle, x, y, rc);
    return SetRect(rc);
  }
  const RECT o = GetNormalizedRect();
  // Keeps the dragged point inside the object.
  x = std::min(std::max(x, (int)o.left), (int)o.right);
  y = std::min(std::max(y, (int)o.top), (int)o.bottom);
  if (m_nCategory == ARRANGE_ELLIPSE || m_nCategory == ARRANGE_RECT) {
    CWxObj* pGuide = nHandle == 1 ? m_pGuide : m_pGuide2;
    if (pGuide == NULL) return TRUE;
    // Handle numbers of the dragged corner and the one opposite, by quarter turn; they match the
    // corners that FrameCorner returns.
    static const int kCorner[4] = {1, 3, 8, 6}, kOpposite[4] = {8, 6, 1, 3};
    const int a = NormalArrangeAngle(m_nAngle) / 90;
    RECT rc = pGuide->m_rect;
    MoveRectHandle(kCorner[a], x, y, rc);
    // The opposite corner moves to the mirrored point, which keeps the guide centred in the
    // object. In an object of 200 by 100 at the origin, dragging to (50, 20) puts the other corner
    // at (150, 80).
    MoveRectHandle(kOpposite[a], o.left + o.right - x, o.top + o.bottom - y, rc);
    CRect rcNorm(rc);
    // Dragging past the centre swaps the edges, for example left 150 and right 50, so they are put
    // in order before use.
    rcNorm.NormalizeRect();
    pGuide->SetRect(rcNorm);
    // The new place is saved in percent; otherwise the next SetRect or Rotate would put the guide
    // back where it was.
    MapGuideRect(pGuide == m_pGuide ? m_rcGuide : m_rcGuide2, pGuide->GetNormalizedRect(), TRUE);
    return TRUE;
  }
  const int k = m_pGuide != NULL ? m_pGuide->GetHandleCount(2) : 0;
  if (nHandle <= k && m_pGuide != NULL) {
    m_pGuide->MoveHandleTo(nHandle, x, y, 2);
    MapGuideRect(m_rcGuide, m_pGuide->GetNormalizedRect(), TRUE);
  } else if (m_pGuide2 != NULL) {
    m_pGuide2->MoveHandleTo(nHandle - k, x, y, 2);
    MapGuideRect(m_rcGuide2, m_pGuide2->GetNormalizedRect(), TRUE);
  }
  return SetRect(m_rect);
}
