/*
 * Implements the common behaviour of layout objects: geometry, drawing attributes, storage, import
 * of an older format, captions and links, plus the object list and command state over a selection.
 * Attributes flow from a settings panel or another object through ApplyAttributeGroups, where
 * GetAttributeCaps decides what is accepted, and GetAttributes carries them back to the panel. On
 * loading, the list has the archive create each object, whose Serialize reads its record, and
 * TakeLoaded then checks it and marks it as owned before it is added. The document, field and
 * owner pointers are plain references that the destructor does not release.
 */
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/PenBrushRecord.h"

#include <vector>

#include "platform/framework/include/afxole.h"
#include "editor/database/DBMerge.h"
#include "editor/document/DocServices.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/ProfileWriter.h"

// {2274BE1C-597A-4460-A542-BA3741AEDE88}
const IID IID_IWxObj = {0x2274BE1C, 0x597A, 0x4460, {0xA5, 0x42, 0xBA, 0x37, 0x41, 0xAE, 0xDE, 0x88}};

IMPLEMENT_SERIAL(CWxObj, CCmdTarget, 0)

BEGIN_MESSAGE_MAP(CWxObj, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CWxObj, CCmdTarget)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CWxObj, CCmdTarget)
INTERFACE_PART(CWxObj, IID_IWxObj, Dispatch)
END_INTERFACE_MAP()

namespace {

// Defaults of the attribute groups.
const LOGPEN kDefaultPen = {6, {5, 5}, 0};
const COLORREF kDefaultBack = 0xFFFFFF;

// Coordinates beyond a billion units (some 23 km at 1/720 inch) come only
// from a damaged file: the layout's sums of them would overflow and the
// object would change on every save.
BOOL IsFarRect(const RECT& rc) {
  // Two coordinates at this limit add up to 0x7FFFFFFE, which still fits a signed 32-bit value, so
  // centre calculations such as the one in Rotate do not overflow.
  const LONG kFar = 0x3FFFFFFF;
  for (LONG v : {rc.left, rc.top, rc.right, rc.bottom})
    if (v > kFar || v < -kFar) return TRUE;
  return FALSE;
}

// Both special values select every attribute group; any other mask passes unchanged, including
// bits that name no group.
DWORD MapAttributeMask(DWORD dwMask) {
  if (dwMask == (DWORD)-1 || dwMask == 0x80000000) return WXATTR_ALL;
  return dwMask;
}

// Kind-caption table, searched from the last entry to the first.
struct KindCaption {
  WORD nKind;
  UINT nString;
};
const KindCaption kKindCaptions[] = {
    {0, 1307},  {1, 1010},  {10, 1011}, {11, 1012}, {12, 1013}, {13, 1014}, {14, 1015}, {37, 1016}, {2, 1017},
    {3, 1018},  {4, 1019},  {30, 1025}, {41, 1026}, {42, 1027}, {43, 1028}, {40, 1029}, {44, 1030}, {45, 1031},
    {46, 1032}, {36, 1035}, {35, 1036}, {38, 1042}, {34, 1037}, {31, 1038}, {32, 1039}, {33, 1040}, {32767, 1041},
};
const int kKindCaptionCount = (int)(sizeof(kKindCaptions) / sizeof(kKindCaptions[0]));
static_assert(sizeof(kKindCaptions) / sizeof(kKindCaptions[0]) == 27, "27 kind captions");

CString LoadResString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// Field n (0-based) of a text split at any of the separator characters.
CString GetListField(const CString& strList, int n, char chSep) {
  // A missing field and an empty one both come back as an empty string: "a||c" gives "" for 1, "c"
  // for 2 and "" for 3.
  if (n < 0) return CString();
  int nStart = 0;
  for (int i = 0; i < n; ++i) {
    int nNext = strList.Find(chSep, nStart);
    if (nNext < 0) return CString();
    nStart = nNext + 1;
  }
  int nEnd = strList.Find(chSep, nStart);
  if (nEnd < 0) nEnd = strList.GetLength();
  return strList.Mid(nStart, nEnd - nStart);
}

inline int RoundDiv(int nNum, int nDen) {
  // Rounded division for the page-width conversions (values are small and
  // non-negative in practice; negative ones round away from zero too).
  return nNum >= 0 ? (nNum + nDen / 2) / nDen : -((-nNum + nDen / 2) / nDen);
}

}  // namespace

// Codes 1 to 8 number the cells of a 3 x 3 grid row by row, leaving out the centre, which is 9.
// Code 5 is therefore column 2, row 1. A code outside 1 to 9 gives -1 here and in AnchorRow.
int AnchorColumn(int nAnchor) {
  switch (nAnchor) {
    case 1:
    case 4:
    case 6:
      return 0;
    case 2:
    case 7:
    case 9:
      return 1;
    case 3:
    case 5:
    case 8:
      return 2;
    default:
      return -1;
  }
}

int AnchorRow(int nAnchor) {
  switch (nAnchor) {
    case 1:
    case 2:
    case 3:
      return 0;
    case 4:
    case 5:
    case 9:
      return 1;
    case 6:
    case 7:
    case 8:
      return 2;
    default:
      return -1;
  }
}

// The inverse of AnchorColumn and AnchorRow: column 2, row 1 reads entry 5 and gives code 5. A
// cell outside the grid gives 0, which those two answer with -1.
int AnchorFromCell(int nColumn, int nRow) {
  static const int kCodes[9] = {1, 2, 3, 4, 9, 5, 6, 7, 8};
  if (nColumn < 0 || nColumn > 2 || nRow < 0 || nRow > 2) return 0;
  return kCodes[nColumn + 3 * nRow];
}

// ---------------------------------------------------------------------------
// Construction and copying

CWxObj::CWxObj()
    : m_nKind(0),
      m_pField(NULL),
      m_pDocument(NULL),
      m_pOwner(NULL),
      m_nAngle(0),
      m_bFromStyle(0),
      m_dwFlags(WXOBJ_FIXED),
      m_nAnchor(1),
      m_dwLink(0),
      m_crBack(kDefaultBack),
      m_nRop(WXROP_COPY),
      m_nArrowBegin(0),
      m_nArrowEnd(0),
      m_bMerged(0),
      m_bLoadTaken(FALSE),
      m_bPendingFieldRef(FALSE) {
  ::SetRectEmpty(&m_rect);
  // Reset(FALSE) leaves the pen and brush alone, so they get their defaults here. These remain in
  // force if no base panel is available to SetAttributes.
  m_logpen = kDefaultPen;
  m_logbrush.lbStyle = BS_HOLLOW;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
  Reset(FALSE);
  // Virtual calls made during construction reach this class's versions, so a derived class's
  // capabilities do not filter these values yet.
  SetAttributes((DWORD)-1, 0, GetBasePanel());
}

CWxObj::CWxObj(const RECT& rect) : CWxObj() { InitObject(rect); }

CWxObj::~CWxObj() {}

// The soft form clears geometry, references, link and merge state but keeps the drawing
// attributes; the hard form resets those too. Neither touches the object name or the mark set by
// TakeLoaded.
void CWxObj::Reset(BOOL bHard) {
  ::SetRectEmpty(&m_rect);
  m_nAngle = 0;
  m_pDocument = NULL;
  m_pOwner = NULL;
  m_pField = NULL;
  m_nKind = 0;
  m_bFromStyle = 0;
  m_dwFlags = WXOBJ_FIXED;
  m_nAnchor = 1;
  m_varMerged.Clear();
  m_bMerged = 0;
  m_dwLink = 0;
  m_bPendingFieldRef = FALSE;
  if (bHard) {
    m_logpen = kDefaultPen;
    m_logbrush.lbStyle = BS_HOLLOW;
    m_logbrush.lbColor = 0;
    m_logbrush.lbHatch = 0;
    m_crBack = kDefaultBack;
    m_nRop = WXROP_COPY;
    m_nArrowBegin = 0;
    m_nArrowEnd = 0;
  }
  EnableAutomation();
}

// The attributes go through CopyAttributes, so a group this object does not support ends at its
// default rather than at the source's value. Document, field and owner are shared with the source.
// The load mark is not copied, because the copy did not come from an archive.
void CWxObj::CopyFrom(const CWxObj& src) {
  if (&src == this) return;
  CopyAttributes(&src, (DWORD)-1);
  m_rect = src.m_rect;
  m_nAngle = src.m_nAngle;
  m_pDocument = src.m_pDocument;
  m_pField = src.m_pField;
  m_nKind = src.m_nKind;
  m_pOwner = src.m_pOwner;
  m_bFromStyle = src.m_bFromStyle;
  m_dwFlags = src.m_dwFlags;
  m_strName = src.m_strName;
  m_nAnchor = src.m_nAnchor;
  m_bMerged = src.m_bMerged;
  m_varMerged = src.m_varMerged;
  m_dwLink = src.m_dwLink;
  m_bPendingFieldRef = src.m_bPendingFieldRef;
}

CWxObj* CWxObj::GetOutermostOwner(const CWxObj* pObj) {
  // Stays NULL when the object itself has no owner, so callers can tell a top-level object from an
  // owned one.
  CWxObj* pLast = NULL;
  // Owner chains are short; the bound guards against a cycle made by a bug
  // elsewhere turning into a hang.
  for (int nGuard = 0; pObj != NULL && pObj->m_pOwner != NULL && nGuard < 1024; ++nGuard) {
    pLast = pObj->m_pOwner;
    pObj = pLast;
  }
  return pLast;
}

// m_rect may hold its edges in either order, as after drawing from right to left; this returns an
// ordered copy and leaves the member as it is.
RECT CWxObj::GetNormalizedRect() const {
  RECT rc = m_rect;
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  return rc;
}

// ---------------------------------------------------------------------------
// Common stored record

void CWxObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (LONG)m_rect.left << (LONG)m_rect.top << (LONG)m_rect.right << (LONG)m_rect.bottom;
    ar << (WORD)m_nKind;
    StorePenBrush(ar, m_logpen, m_logbrush);
    // Bit 31 tells the loader that the length-prefixed extension and the two strings follow. A
    // colour uses only the low 24 bits, so the mark does not disturb it.
    ar << (DWORD)(m_crBack | 0x80000000);
    ar << (WORD)m_nRop;
    ar << (WORD)m_nAngle;
    // Stored as index plus one, so that 0 can mean no field: the field at index 4 is written as 5.
    // A field the merge link does not find is also written as 0.
    DWORD dwField = 0;
    if (m_pField != NULL && m_pDocument != NULL) {
      CDBMerge* pMerge = m_pDocument->GetDatabaseLink();
      if (pMerge != NULL) {
        int n = pMerge->FindFieldIndex(m_pField);
        if (n >= 0) dwField = (DWORD)n + 1;
      }
    }
    ar << dwField;
    // Length of the next three values: one byte of flags, one of anchor and four of link. It must
    // change with them, since the loader skips by this count; the strings are not included.
    ar << (WORD)6;
    ar << (BYTE)(m_dwFlags & 0xFF) << (BYTE)m_nAnchor << (DWORD)m_dwLink;
    ar << m_strName;
    ar << CString();
  } else {
    // Must come before the field number is read, which is resolved through this document's
    // database link.
    m_pDocument = DYNAMIC_DOWNCAST(CWxDoc, ar.m_pDocument);
    LONG l, t, r, b;
    ar >> l >> t >> r >> b;
    if (IsFarRect(RECT{l, t, r, b})) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    m_rect.left = l;
    m_rect.top = t;
    m_rect.right = r;
    m_rect.bottom = b;
    WORD wKind;
    ar >> wKind;
    LoadPenBrush(ar, m_logpen, m_logbrush);
    // Lines wider than 65,535 units (some 2.3 m) come only from a damaged
    // file as well: a text inside such a line has no room at any size, and
    // fitting it stepped through every size for seconds.
    const LONG kWidest = 0xFFFF;
    for (LONG v : {m_logpen.lopnWidth.x, m_logpen.lopnWidth.y})
      if (v > kWidest || v < -kWidest) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    DWORD dwBack;
    ar >> dwBack;
    WORD wRop, wAngle;
    ar >> wRop >> wAngle;
    m_nRop = wRop;
    // The cast through short brings back the sign: -90 is stored as 65446 and would otherwise load
    // as that.
    m_nAngle = (short)wAngle;
    // Transparent modes are no longer stored; older records fall back to the
    // opaque equivalents, and a pattern brush without a pattern to hollow.
    if (m_nRop == WXROP_TRANSPARENT || m_nRop == WXROP_INVERT_TRANSPARENT) {
      m_nRop = (m_nRop == WXROP_TRANSPARENT) ? WXROP_COPY : WXROP_INVERT;
      if (m_logbrush.lbStyle == BS_PATTERN && m_logbrush.lbHatch == 0) m_logbrush.lbStyle = BS_HOLLOW;
    }
    DWORD dwField;
    ar >> dwField;
    m_pField = NULL;
    if (dwField != 0 && m_pDocument != NULL) {
      CDBMerge* pMerge = m_pDocument->GetDatabaseLink();
      // The upper limit keeps the conversion to int from turning negative. Number 5 asks for item
      // 4.
      if (pMerge != NULL && dwField <= 0x7FFFFFFF) m_pField = pMerge->GetFieldItem((int)(dwField - 1));
    }
    // Values for records without the extension. The flags become 0 here, unlike the WXOBJ_FIXED of
    // a newly constructed object.
    m_dwFlags = 0;
    m_nAnchor = 1;
    m_dwLink = 0;
    m_strName.Empty();
    if (dwBack & 0x80000000) {
      WORD wLen;
      ar >> wLen;
      if (wLen > 0) {
        BYTE ext[6] = {0, 0, 0, 0, 0, 0};
        // With a length of 10, six bytes are kept and four skipped, which leaves the archive
        // exactly at the name string. A shorter extension fills only the fields it fully covers.
        UINT nKeep = wLen < 6 ? wLen : 6;
        if (ar.Read(ext, nKeep) != nKeep) AfxThrowArchiveException(CArchiveException::endOfFile);
        // Later versions may add bytes; skip what this version does not know.
        for (UINT nSkip = wLen - nKeep; nSkip > 0;) {
          BYTE buf[64];
          UINT n = nSkip < sizeof(buf) ? nSkip : (UINT)sizeof(buf);
          if (ar.Read(buf, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
          nSkip -= n;
        }
        m_dwFlags = ext[0] & 7;
        if (wLen >= 2) m_nAnchor = ext[1];
        if (wLen >= 6) m_dwLink = (DWORD)ext[2] | ((DWORD)ext[3] << 8) | ((DWORD)ext[4] << 16) | ((DWORD)ext[5] << 24);
      }
      CString strReserved;
      ar >> m_strName;
      ar >> strReserved;
    }
    m_crBack = dwBack & 0x00FFFFFF;
    // Kinds 20 to 24 are folded onto 10 to 14, so 22 loads as 12 and is saved as 12 from then on.
    if (wKind >= 20 && wKind <= 24) wKind -= 10;
    m_nKind = wKind;
  }
}

// ---------------------------------------------------------------------------
// Virtual operations

BOOL CWxObj::InitObject(const RECT& rect) {
  // Reset empties the rectangle, so it has to run before the new one is assigned.
  Reset(FALSE);
  m_rect = rect;
  // A NULL panel makes SetAttributes ask GetPanel, so the object starts with the current settings
  // of its own panel.
  SetAttributes((DWORD)-1, 0, NULL);
  return TRUE;
}

int CWxObj::GetHandleCount(int /*nMode*/) { return 8; }

// Both rectangles are put in order first, because IntersectRect treats reversed edges as empty. An
// object of zero width or height therefore never intersects, and rectangles that merely touch do
// not either.
BOOL CWxObj::Intersects(const RECT& rect) {
  RECT a = GetNormalizedRect(), b = rect, c;
  if (b.left > b.right) std::swap(b.left, b.right);
  if (b.top > b.bottom) std::swap(b.top, b.bottom);
  return ::IntersectRect(&c, &a, &b);
}

void CWxObj::SetLayoutStyleFlag(BOOL bFromStyle) { m_bFromStyle = (BYTE)(bFromStyle ? 1 : 0); }

void CWxObj::GetTypeName(CString& strName) { strName = LoadResString(1166); }

CWxPanel* CWxObj::GetPanel() { return GetBasePanel(); }

// Answers with the part of the mask that is supported, so it serves both as a test of one group
// and as a filter for several.
DWORD CWxObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x7F; }

// The mask selects the groups to change and the capabilities select the value: a supported group
// takes the given one, an unsupported group is reset to its default, and a group outside the mask
// is left alone.
void CWxObj::ApplyAttributeGroups(DWORD dwMask, const LOGPEN& pen, const LOGBRUSH& brush, COLORREF crBack, int nRop,
                                  BYTE nArrowBegin, BYTE nArrowEnd, BOOL /*bFromSource*/) {
  if (dwMask & WXATTR_BRUSH) {
    if (GetAttributeCaps(WXATTR_BRUSH)) {
      m_logbrush.lbStyle = brush.lbStyle;
      m_logbrush.lbHatch = brush.lbHatch;
    } else {
      m_logbrush.lbStyle = BS_HOLLOW;
      m_logbrush.lbHatch = 0;
    }
  }
  if (dwMask & WXATTR_PEN) {
    if (GetAttributeCaps(WXATTR_PEN)) {
      m_logpen.lopnStyle = pen.lopnStyle;
      m_logpen.lopnWidth = pen.lopnWidth;
    } else {
      m_logpen.lopnStyle = kDefaultPen.lopnStyle;
      m_logpen.lopnWidth = kDefaultPen.lopnWidth;
    }
  }
  if (dwMask & WXATTR_ARROWS) {
    if (GetAttributeCaps(WXATTR_ARROWS)) {
      m_nArrowBegin = nArrowBegin;
      m_nArrowEnd = nArrowEnd;
    } else {
      m_nArrowBegin = 0;
      m_nArrowEnd = 0;
    }
  }
  // Pen and brush colours belong to this group, not to the pen and brush groups, so a change of
  // line style alone keeps the colour.
  if (dwMask & WXATTR_COLORS) {
    if (GetAttributeCaps(WXATTR_COLORS)) {
      m_logpen.lopnColor = pen.lopnColor;
      m_logbrush.lbColor = brush.lbColor;
      m_crBack = crBack;
    } else {
      m_logpen.lopnColor = 0;
      m_logbrush.lbColor = 0;
      m_crBack = kDefaultBack;
    }
  }
  if (dwMask & WXATTR_ROP) m_nRop = GetAttributeCaps(WXATTR_ROP) ? nRop : WXROP_COPY;
}

BOOL CWxObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  // A missing source or the object itself counts as success with nothing changed.
  if (pSource == NULL || pSource == this) return TRUE;
  ApplyAttributeGroups(MapAttributeMask(dwMask), pSource->m_logpen, pSource->m_logbrush, pSource->m_crBack,
                       pSource->m_nRop, pSource->m_nArrowBegin, pSource->m_nArrowEnd, TRUE);
  return TRUE;
}

BOOL CWxObj::SetAttributes(DWORD dwMask, LPARAM /*lReserved*/, CWxPanel* pPanel) {
  dwMask = MapAttributeMask(dwMask);
  // FALSE means that nothing was applied, either because the mask names no group or because there
  // is no panel to read from.
  if ((dwMask & WXATTR_ALL) == 0) return FALSE;
  if (pPanel == NULL) pPanel = GetPanel();
  if (pPanel == NULL) return FALSE;
  ApplyAttributeGroups(dwMask, pPanel->m_logpen, pPanel->m_logbrush, pPanel->m_crBack, pPanel->m_nRop,
                       pPanel->m_nArrowBegin, pPanel->m_nArrowEnd, FALSE);
  return TRUE;
}

BOOL CWxObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  dwMask = MapAttributeMask(dwMask);
  if (pPanel == NULL) pPanel = GetPanel();
  if (pPanel == NULL) return FALSE;
  // A group is copied only if object and panel both support it. Otherwise the panel keeps its
  // value, whereas ApplyAttributeGroups would reset it.
  DWORD dwBoth = GetAttributeCaps(dwMask) & pPanel->GetAttributeCaps(dwMask);
  if (dwBoth & WXATTR_BRUSH) {
    pPanel->m_logbrush.lbStyle = m_logbrush.lbStyle;
    pPanel->m_logbrush.lbHatch = m_logbrush.lbHatch;
  }
  if (dwBoth & WXATTR_PEN) {
    pPanel->m_logpen.lopnStyle = m_logpen.lopnStyle;
    pPanel->m_logpen.lopnWidth = m_logpen.lopnWidth;
  }
  if (dwBoth & WXATTR_ARROWS) {
    pPanel->m_nArrowBegin = m_nArrowBegin;
    pPanel->m_nArrowEnd = m_nArrowEnd;
  }
  if (dwBoth & WXATTR_COLORS) {
    // The property dock shows the colours that became the defaults
    // (message 0x47D: 1 brush, 2 pen, 3 background, and the colour).
    const UINT kColorChange = 0x47D;
    // A target of 0 passes on all three colours; 1, 2 or 3 passes on just that one, and any other
    // number none.
    if (nColorTarget == 0 || nColorTarget == 1) {
      pPanel->m_logbrush.lbColor = m_logbrush.lbColor;
      SendToDock(ID_PROPERTY_DOCK, kColorChange, 1, (LPARAM)m_logbrush.lbColor);
    }
    if (nColorTarget == 0 || nColorTarget == 2) {
      pPanel->m_logpen.lopnColor = m_logpen.lopnColor;
      SendToDock(ID_PROPERTY_DOCK, kColorChange, 2, (LPARAM)m_logpen.lopnColor);
    }
    if (nColorTarget == 0 || nColorTarget == 3) {
      pPanel->m_crBack = m_crBack;
      SendToDock(ID_PROPERTY_DOCK, kColorChange, 3, (LPARAM)m_crBack);
    }
  }
  if (dwBoth & WXATTR_ROP) pPanel->m_nRop = m_nRop;
  return TRUE;
}

void CWxObj::SetDocument(CWxDoc* pDoc) { m_pDocument = pDoc; }

CWxObj* CWxObj::Clone() {
  // Creates a plain CWxObj, so a class with data of its own needs its own version. The caller owns
  // the result.
  CWxObj* pNew = new CWxObj(m_rect);
  pNew->CopyFrom(*this);
  return pNew;
}

BOOL CWxObj::Offset(int dx, int dy) {
  // The result tells whether the rectangle changed, as in SetRect, so a move by nothing can be
  // told apart.
  if (dx == 0 && dy == 0) return FALSE;
  ::OffsetRect(&m_rect, dx, dy);
  return TRUE;
}

BOOL CWxObj::SetRect(const RECT& rect) {
  if (::EqualRect(&rect, &m_rect)) return FALSE;
  m_rect = rect;
  return TRUE;
}

BOOL CWxObj::Activate() { return EditProperties(); }

BOOL CWxObj::Rotate(int nAngle) {
  if (!GetAttributeCaps(WXATTR_ROTATE) || nAngle == m_nAngle) return FALSE;
  // The remainder keeps the sign of a negative difference, hence the second step: from 270 to 0
  // gives -270, then 90. Only a quarter turn exchanges width and height.
  int nDiff = ((nAngle - m_nAngle) % 360 + 360) % 360;
  RECT rc = GetNormalizedRect();
  if (nDiff == 90 || nDiff == 270) {
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    // Turns the box about its centre: 0,0,100,40 has its centre at 50,20 and becomes 30,-30,70,70.
    rc.left = cx - h / 2;
    rc.right = rc.left + h;
    rc.top = cy - w / 2;
    rc.bottom = rc.top + w;
  }
  m_rect = rc;
  m_nAngle = nAngle;
  return TRUE;
}

// The object must come from new, and no member may be used after this call.
void CWxObj::Delete() { delete this; }

BOOL CWxObj::Ungroup(CWxObjList* /*pList*/) { return FALSE; }

int CWxObj::QueryInfo(int nCode, LPARAM /*lParam*/, void* pOut) {
  switch (nCode) {
    case 1:
      return 1;
    case 5:
      if (pOut != NULL) *(RECT*)pOut = m_rect;
      return 0;
    case 15:
      return m_pField != NULL;
    case 16: {
      RECT rc = GetNormalizedRect();
      return ::IsRectEmpty(&rc);
    }
    case 33:
      return 1;
    case 36:
      // Tells whether the object is worth storing: only one with an empty rectangle and no field
      // is not. CWxObjList::Serialize filters by this answer.
      return (QueryInfo(16, 0, NULL) && !QueryInfo(15, 0, NULL)) ? 0 : 1;
    default:
      return 0;
  }
}

void CWxObj::GetText(CString& strText) { strText.Empty(); }

// The base class has no text to keep, so it only records that a merge took place.
void CWxObj::SetText(LPCTSTR /*lpszText*/, int /*nMode*/) { m_bMerged = 1; }

CString CWxObj::GetCaption(int nMode) {
  if (nMode == 0) return GetTypeNameString();
  if (nMode == 2) return GetKindCaption(m_nKind);
  return CString();
}

BOOL CWxObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT /*cf*/, int /*nOption*/) {
  // QueryInfo in this class answers 0 for code 22, so the call succeeds only for a class that
  // answers differently.
  if (pData == NULL && QueryInfo(22, 0, NULL) == 85) {
    m_bMerged = 1;
    return TRUE;
  }
  return FALSE;
}

BOOL CWxObj::CopyToDataSource(COleDataSource* /*pSource*/, int /*nOption*/) { return FALSE; }

BOOL CWxObj::SetField(CDBFieldItem* pItem, int /*nMode*/) {
  m_pField = pItem;
  return TRUE;
}

void CWxObj::MergeField(CDBMerge* pMerge, BOOL bPlaceholder) {
  if (m_pField == NULL) return;
  CString strText;
  // The field's name stands in when placeholders are wanted or there is no merge; otherwise
  // SetText receives an empty string.
  if (bPlaceholder || pMerge == NULL) strText = m_pField->GetName();
  SetText(strText, 0);
}

void CWxObj::StepNumbering(int /*nStep*/) {}

UINT CWxObj::ImportLegacyRecord(CFile* /*pFile*/, int /*nVersion*/, const BYTE* /*pPageRecord*/) { return 0; }

BOOL CWxObj::WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) {
  if (!bWrite || lpszPath == NULL || lpszSection == NULL) return FALSE;
  BOOL bOk = TRUE;
  CString s;
  RECT rc = GetNormalizedRect();
  s.Format("%d,%d,%d,%d", (int)rc.left, (int)rc.top, (int)rc.right, (int)rc.bottom);
  // The result is reduced to TRUE or FALSE because of the bitwise AND: 1 & 2 would be 0 although
  // both mean success. A failed write clears bOk but does not stop the remaining keys.
  bOk &= WriteProfileValue(lpszSection, "Rect", s, lpszPath) ? TRUE : FALSE;
  if (m_pField != NULL)
    bOk &= WriteProfileValue(lpszSection, "FieldName", m_pField->GetName(), lpszPath) ? TRUE : FALSE;
  if (!m_strName.IsEmpty()) bOk &= WriteProfileValue(lpszSection, "ObjectName", m_strName, lpszPath) ? TRUE : FALSE;
  if (m_dwFlags & WXOBJ_LOCKED) bOk &= WriteProfileValue(lpszSection, "Lock", "1", lpszPath) ? TRUE : FALSE;
  int nMask = pContext != NULL ? pContext->nCapMask : 0;
  if (QueryInfo(30, nMask, NULL) != 1) {
    s.Format("%d", (int)m_nAnchor);
    bOk &= WriteProfileValue(lpszSection, "Anchor", s, lpszPath) ? TRUE : FALSE;
  }
  return bOk;
}

void CWxObj::ClearMergeValue() { m_varMerged.Clear(); }

// 1 is the brush and 2 the pen; any other number means the background, both here and in SetColor.
COLORREF CWxObj::GetColor(int nWhich) {
  if (nWhich == 1) return m_logbrush.lbColor;
  if (nWhich == 2) return m_logpen.lopnColor;
  return m_crBack;
}

// Returns the replaced colour, so a caller can put it back later.
COLORREF CWxObj::SetColor(int nWhich, COLORREF cr) {
  COLORREF crOld;
  if (nWhich == 1) {
    crOld = m_logbrush.lbColor;
    m_logbrush.lbColor = cr;
  } else if (nWhich == 2) {
    crOld = m_logpen.lopnColor;
    m_logpen.lopnColor = cr;
  } else {
    crOld = m_crBack;
    m_crBack = cr;
  }
  return crOld;
}

// ---------------------------------------------------------------------------
// Older flat format

UINT CWxObj::ImportLegacyHeader(CFile* pFile, int /*nVersion*/, const BYTE* pPageRecord, BYTE* pBuffer) {
  if (pFile == NULL || pPageRecord == NULL || pBuffer == NULL) return 0;
  UINT nRead = 0;
  // A read error is absorbed and treated like a short read, so the caller sees 0 in both cases and
  // the members are still unchanged.
  TRY { nRead = pFile->Read(pBuffer, 24); }
  CATCH_ALL(e) {
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  if (nRead != 24) return 0;
  auto rd16 = [](const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); };
  auto rd32 = [](const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
  };
  // The page record has to be at least 110 bytes long for this four-byte value at offset 106.
  DWORD dwRes = rd32(pPageRecord + 106);
  // A resolution of 0 would divide by zero; such a record is taken as 720
  // units per inch (no scaling).
  LONGLONG nRes = dwRes != 0 ? (LONGLONG)dwRes : 720;
  BYTE bFlags = pBuffer[2];
  m_nAngle = (bFlags & 0x10) ? 270 : 0;
  if (bFlags & 0x20) m_bPendingFieldRef = TRUE;
  // The page record holds five colours from offset 82, four bytes apart. Larger numbers use the
  // last, so index 4 reads offset 98.
  WORD wColor = rd16(pBuffer + 4);
  if (wColor > 4) wColor = 4;
  // Converts to 1/720 inch: at a resolution of 300, 150 becomes 150 * 720 / 300 = 360. The casts
  // to short at the calls keep negative coordinates negative.
  auto scale = [nRes](short v) { return (LONG)((LONGLONG)v * 720 / nRes); };  // truncates toward zero
  m_rect.left = scale((short)rd16(pBuffer + 8));
  m_rect.top = scale((short)rd16(pBuffer + 10));
  m_rect.right = scale((short)rd16(pBuffer + 12));
  m_rect.bottom = scale((short)rd16(pBuffer + 14));
  // Only the colours themselves: the label format reads a colour's top byte
  // as a flag, so a page record's top byte would change on the next load.
  COLORREF cr = rd32(pPageRecord + 82 + 4 * wColor) & 0x00FFFFFF;
  m_logpen.lopnColor = cr;
  m_logbrush.lbColor = cr;
  m_crBack = rd32(pPageRecord + 78) & 0x00FFFFFF;
  return 24;
}

// ---------------------------------------------------------------------------
// Captions and names

CString CWxObj::GetTypeNameString() {
  CString s;
  GetTypeName(s);
  return s;
}

// A kind that is not in the table gets string 1307, and so does one whose own string cannot be
// loaded.
CString CWxObj::GetKindCaption(int nKind) {
  UINT nString = 1307;
  for (int i = kKindCaptionCount - 1; i >= 0; --i) {
    if (kKindCaptions[i].nKind == nKind) {
      nString = kKindCaptions[i].nString;
      break;
    }
  }
  CString s;
  if (!s.LoadString(nString)) s.LoadString(1307);
  return s;
}

int CWxObj::GetKindCaptionCount() { return kKindCaptionCount; }

BOOL CWxObj::GetKindCaptionEntry(int i, int* pnKind, UINT* pnString) {
  if (i < 0 || i >= kKindCaptionCount) return FALSE;
  if (pnKind != NULL) *pnKind = kKindCaptions[i].nKind;
  if (pnString != NULL) *pnString = kKindCaptions[i].nString;
  return TRUE;
}

CString CWxObj::GetKindOrName() {
  // A kind takes precedence, so the name of an object that has one is not returned here.
  if (m_nKind != 0) return GetKindCaption(m_nKind);
  return m_strName;
}

// An object with a kind matches by its number or its caption, and its name is compared as well. A
// NULL text leaves only the comparison by number.
BOOL CWxObj::MatchesCaption(int nKind, LPCTSTR lpszText) {
  if (m_nKind != 0) {
    if (m_nKind == nKind) return TRUE;
    if (lpszText != NULL && GetKindCaption(m_nKind) == lpszText) return TRUE;
  }
  if (!m_strName.IsEmpty() && lpszText != NULL && m_strName == lpszText) return TRUE;
  return FALSE;
}

CString CWxObj::GetDisplayName() {
  CString strName = GetKindOrName();
  if (strName.IsEmpty()) GetTypeName(strName);
  CString strFormat = LoadResString(1324), s;
  // Without a format string the bare name is returned; otherwise it replaces %1 in string 1324.
  if (strFormat.IsEmpty()) return strName;
  AfxFormatString1(s, 1324, strName);
  return s;
}

CString CWxObj::GetLinkCaption() {
  // For example, 0x01030002 is group 1, kind 3, index 2: the third part of strings 1465 and 1466,
  // which are joined first so that the index runs on across both. Group 2 has no field captions
  // here.
  int nGroup = (int)((m_dwLink >> 24) & 0xFF);
  int nKind = (int)((m_dwLink >> 16) & 0xFF);
  int nIndex = (int)(m_dwLink & 0xFFFF);
  switch (nKind) {
    case 1:
      return m_pDocument != NULL ? m_pDocument->GetLinkCaption(nIndex) : CString();
    case 2:
      return LoadResString((UINT)nIndex);
    case 3:
      if (nGroup == 0) return GetListField(LoadResString(17819), nIndex, ',');
      if (nGroup == 1) return GetListField(LoadResString(1465) + LoadResString(1466), nIndex, '|');
      if (nGroup == 3) return GetListField(LoadResString(1470), nIndex, '|');
      return CString();
    default:
      return CString();
  }
}

BOOL CWxObj::IsInsertionPoint() {
  // New objects carry WXOBJ_FIXED and so are refused until that flag is cleared. After that,
  // either the name, in any letter case, or a link of group 3 and kind 3 is enough.
  if (m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) return FALSE;
  if (m_strName.CompareNoCase("[@INS_1]") == 0) return TRUE;
  return ((m_dwLink >> 24) & 0xFF) == 3 && ((m_dwLink >> 16) & 0xFF) == 3;
}

// ---------------------------------------------------------------------------
// Object list

void CWxObj::TakeLoaded(CArchive& ar, CWxObj* pObj, BOOL bNullAllowed) {
  if (pObj == NULL) {
    if (bNullAllowed) return;
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  }
  // The archive returns the same pointer when an object is referenced again, and a second owner
  // would delete it twice. It is not deleted here because the first owner holds it.
  if (pObj->m_bLoadTaken) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // An object whose stored values laid it out beyond the coordinates a
  // stored object may have (a table's huge line width or row edge) would be
  // saved as a file that no load reads back. It is refused as its stored
  // rectangle would be; nothing else owns it yet.
  if (IsFarRect(pObj->m_rect)) {
    pObj->Delete();
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  }
  pObj->m_bLoadTaken = TRUE;
}

void CWxObjList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD_PTR nCount = 0;
    for (POSITION pos = GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = GetNextObj(pos);
      // The count precedes the objects, so the list is walked twice. Both loops must use the same
      // condition, or the loader would read too many or too few objects.
      if (pObj != NULL && pObj->QueryInfo(36, 0, NULL)) ++nCount;
    }
    ar.WriteCount(nCount);
    for (POSITION pos = GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = GetNextObj(pos);
      if (pObj != NULL && pObj->QueryInfo(36, 0, NULL)) ar.WriteObject(pObj);
    }
  } else {
    // Read element by element: every object in the list is one the list
    // owns, so a null or an object named a second time fails the load and
    // leaves in the list only what it owns (the caller's clean-up deletes
    // those).
    DWORD_PTR nCount = ar.ReadCount();
    while (nCount--) {
      CObject* pRead = ar.ReadObject(NULL);
      if (pRead == NULL) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      CWxObj* pObj = DYNAMIC_DOWNCAST(CWxObj, pRead);
      if (pObj == NULL) {
        // Only layout objects belong in an object list: anything else means
        // a damaged or foreign file. It is not deleted, since it may be a
        // back-reference to an object that another owner holds.
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
      }
      // Runs before AddTail, so an object that is refused never enters the list.
      CWxObj::TakeLoaded(ar, pObj);
      CObject* pSlot = pObj;
      // Code 37 lets an object put another one, or NULL, in its place. A replacement is marked as
      // taken too, and NULL adds nothing; this class leaves the slot unchanged.
      pObj->QueryInfo(37, 0, &pSlot);
      if (pSlot != pObj && pSlot != NULL) ((CWxObj*)pSlot)->m_bLoadTaken = TRUE;
      if (pSlot != NULL) AddTail(pSlot);
    }
  }
}

// ---------------------------------------------------------------------------
// Command state over a selection

CObjCmdUI::CObjCmdUI(CCmdUI* pReal) : m_pReal(pReal), m_nEnable(-1), m_nCheck(-1), m_nRadio(-1) {
  // Copies the command's identity so that handlers see the same item. Their answers collect in
  // this object, with -1 for no answer yet, and reach the real item only through Commit.
  if (pReal != NULL) {
    m_nID = pReal->m_nID;
    m_nIndex = pReal->m_nIndex;
    m_pMenu = pReal->m_pMenu;
    m_pSubMenu = pReal->m_pSubMenu;
    m_pParentMenu = pReal->m_pParentMenu;
    m_pOther = pReal->m_pOther;
    m_nIndexMax = pReal->m_nIndexMax;
    m_bEnableChanged = pReal->m_bEnableChanged;
    m_bContinueRouting = pReal->m_bContinueRouting;
  }
}

void CObjCmdUI::Enable(BOOL bOn) {
  // Enabled as soon as one object says so: FALSE, TRUE, FALSE gives 0, 1, 1.
  if (m_nEnable <= 0) m_nEnable = bOn ? 1 : 0;
  m_bEnableChanged = TRUE;
}

void CObjCmdUI::SetCheck(int nCheck) {
  // The first positive check state stays, whatever later objects report.
  if (m_nCheck <= 0) m_nCheck = nCheck;
}

void CObjCmdUI::SetRadio(BOOL bOn) {
  // Unlike Enable, every object has to agree: TRUE, FALSE, TRUE gives 1, 0, 0.
  if (m_nRadio < 0)
    m_nRadio = bOn ? 1 : 0;
  else if (m_nRadio == 0 || !bOn)
    m_nRadio = 0;
}

// The last text wins. NULL or an empty text clears it, and Commit then leaves the real item's text
// alone.
void CObjCmdUI::SetText(LPCTSTR lpszText) { m_strText = lpszText != NULL ? lpszText : ""; }

void CObjCmdUI::Commit(BOOL bHandled) {
  // If no object handled the command, the real item is not touched, and states still at -1 are not
  // passed on either.
  if (!bHandled || m_pReal == NULL) return;
  if (m_nEnable >= 0) m_pReal->Enable(m_nEnable);
  if (m_nCheck >= 0) m_pReal->SetCheck(m_nCheck);
  if (m_nRadio >= 0) m_pReal->SetRadio(m_nRadio);
  if (!m_strText.IsEmpty()) m_pReal->SetText(m_strText);
}
