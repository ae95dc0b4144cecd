#include "editor/objects/image/BkgrObj.h"

#include <stdio.h>

#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/base/ObjDrawContext.h"

IMPLEMENT_SERIAL(CBkgrObj, CWxObj, 0)

const char kBkgrSection[] = "Objects\\BackGround";

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// "%d,%d,%d" (red, green, blue) as the profile keeps a colour.
CString ColorToText(COLORREF cr) {
  CString s;
  s.Format("%d,%d,%d", (int)GetRValue(cr), (int)GetGValue(cr), (int)GetBValue(cr));
  return s;
}

// The colour of a "%d,%d,%d" text; the default when the text is not three
// numbers of 0-255.
COLORREF ColorFromText(const CString& strText, COLORREF crDefault) {
  int r = 0, g = 0, b = 0;
  char chExtra = 0;
  if (sscanf((LPCSTR)strText, " %d , %d , %d %c", &r, &g, &b, &chExtra) != 3) return crDefault;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return crDefault;
  return RGB(r, g, b);
}

}  // namespace

CBkgrObj::CBkgrObj() {
  m_logbrush.lbStyle = 1;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
  m_crBack = kWhite;
}

CBkgrObj::~CBkgrObj() {}

void CBkgrObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CWxObj::Serialize(ar);
    ar << (WORD)0;
    return;
  }
  // Load into a scratch object first so that a record that ends early or is
  // damaged leaves this background as it was.
  CBkgrObj loaded;
  loaded.CWxObj::Serialize(ar);
  WORD wReserved = 0;
  ar >> wReserved;
  // Every stored field as read (the attribute copy would filter by the
  // background's capabilities and drop the pen and raster operation).
  m_rect = loaded.m_rect;
  m_nKind = loaded.m_nKind;
  m_logpen = loaded.m_logpen;
  m_logbrush = loaded.m_logbrush;
  m_crBack = loaded.m_crBack;
  m_nRop = loaded.m_nRop;
  m_nAngle = loaded.m_nAngle;
  m_pField = loaded.m_pField;
  m_dwFlags = loaded.m_dwFlags;
  m_nAnchor = loaded.m_nAnchor;
  m_dwLink = loaded.m_dwLink;
  m_strName = loaded.m_strName;
  m_bPendingFieldRef = loaded.m_bPendingFieldRef;
  if (loaded.m_pDocument != NULL) m_pDocument = loaded.m_pDocument;
}

void CBkgrObj::GetTypeName(CString& strName) { strName.LoadString(IDS_BKGR_TYPENAME); }

DWORD CBkgrObj::GetAttributeCaps(DWORD dwMask) { return dwMask & (WXATTR_BRUSH | WXATTR_BKCOLOR | WXATTR_COLORS); }

void CBkgrObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || m_logbrush.lbHatch == 0) return;
  m_nRop = WXROP_COPY;
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, FALSE);
  if (IsHatchBrush())
    DrawResourceBitmap(pDC, m_rect, (int)m_logbrush.lbHatch, NULL, (nFlags & WXDRAW_INKPAPER) != 0);
  else
    DrawPatternBitmap(pDC, m_rect, (int)m_logbrush.lbHatch, NULL);
  ctx.Restore(pDC);
}

BOOL CBkgrObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  return sheet.EditObject(this, 1 | 2) == IDOK;
}

void CBkgrObj::SetBrushColors(int nStyle, COLORREF crBrush, COLORREF crBack) {
  m_logbrush.lbStyle = (UINT)nStyle;
  m_logbrush.lbColor = crBrush;
  m_crBack = crBack;
}

void CBkgrObj::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  m_logbrush.lbStyle = pApp->GetProfileInt(kBkgrSection, "BrushStyle", 1);
  m_logbrush.lbColor = ColorFromText(pApp->GetProfileString(kBkgrSection, "BrushColor", ""), 0);
  m_logbrush.lbHatch = pApp->GetProfileInt(kBkgrSection, "BrushHatch", 0);
  m_crBack = ColorFromText(pApp->GetProfileString(kBkgrSection, "BkColor", ""), kWhite);
}

void CBkgrObj::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kBkgrSection, "BrushStyle", (int)m_logbrush.lbStyle);
  pApp->WriteProfileString(kBkgrSection, "BrushColor", ColorToText(m_logbrush.lbColor));
  pApp->WriteProfileInt(kBkgrSection, "BrushHatch", (int)m_logbrush.lbHatch);
  pApp->WriteProfileString(kBkgrSection, "BkColor", ColorToText(m_crBack));
}

COLORREF CBkgrObj::GetFillColor() const {
  if (m_logbrush.lbStyle != 1 && m_logbrush.lbHatch != 0) return m_logbrush.lbColor;
  return kWhite;
}
