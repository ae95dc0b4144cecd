// CWxObj and the object property sheet: the exchanges of the line and fill,
// colour, position and data-link pages, and the base property editing.
#include "editor/objects/base/WxObj.h"

#include "platform/framework/include/afxole.h"
#include "editor/ui/AppSettings.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/shapes/DrawDlg.h"

// Mask 15 offers all four common pages. EditObject has already written the values back when it
// answers IDOK, so TRUE means the user confirmed, not that a value differs.
BOOL CWxObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  return sheet.EditObject(this, 1 | 2 | 4 | 8) == IDOK;
}

BOOL CWxObj::ExchangeDrawPage(CDrawDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return FALSE;
  if (!bToObject) {
    // The page shows the width in its own units (4/10 of a layout unit).
    int w = (m_logpen.lopnWidth.x * 4 + 5) / 10;
    // Keeps the page's width within 1 to 24. A stored width of 0 gives (0 + 5) / 10 = 0 and shows
    // as 1; one of 100 gives 40 and shows as 24.
    if (w < 1) w = 1;
    if (w > 24) w = 24;
    pPage->m_nPenWidth = w;
    pPage->m_logpen = m_logpen;
    pPage->m_logbrush = m_logbrush;
    pPage->m_nArrowBegin = m_nArrowBegin;
    pPage->m_nArrowEnd = m_nArrowEnd;
    switch (m_nRop) {
      case WXROP_INVERT:
        pPage->m_bTransparent = 0;
        pPage->m_bInverted = 1;
        break;
      case WXROP_INVERT_TRANSPARENT:
        pPage->m_bInverted = 1;
        break;
      case WXROP_TRANSPARENT:
        pPage->m_bInverted = 0;
        break;
      default:
        pPage->m_bTransparent = 0;
        pPage->m_bInverted = 0;
        break;
    }
    pPage->m_bCanBrush = GetAttributeCaps(WXATTR_BRUSH) != 0;
    pPage->m_bCanPen = GetAttributeCaps(WXATTR_PEN) != 0;
    pPage->m_bCanRop = GetAttributeCaps(WXATTR_ROP) != 0;
    pPage->m_bCanArrows = GetAttributeCaps(WXATTR_ARROWS) != 0;
    pPage->m_bCanDraw = QueryInfo(33, 0, NULL);
    return TRUE;
  }
  if (!pPage->m_bChanged) return FALSE;
  // Style and hatch are copied field by field, which leaves the colours in the same structures to
  // ExchangeColorPage.
  m_logbrush.lbStyle = pPage->m_logbrush.lbStyle;
  m_logbrush.lbHatch = pPage->m_logbrush.lbHatch;
  m_logpen.lopnStyle = pPage->m_logpen.lopnStyle;
  // Reverses the scale of the fill, so a page step survives the round trip: 2 becomes 22 / 4 = 5,
  // which shows as 25 / 10 = 2 again. Widths between steps snap: a stored 4 also shows as 2 but
  // returns as 5.
  int nWidth = (pPage->m_nPenWidth * 10 + 2) / 4;
  m_logpen.lopnWidth.x = nWidth;
  m_logpen.lopnWidth.y = nWidth;
  m_nArrowBegin = (BYTE)pPage->m_nArrowBegin;
  m_nArrowEnd = (BYTE)pPage->m_nArrowEnd;
  if (pPage->m_bInverted)
    m_nRop = pPage->m_bTransparent ? WXROP_INVERT_TRANSPARENT : WXROP_INVERT;
  else
    m_nRop = pPage->m_bTransparent ? WXROP_TRANSPARENT : WXROP_COPY;
  return TRUE;
}

BOOL CWxObj::ExchangeColorPage(CColorDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return FALSE;
  if (!bToObject) {
    pPage->m_crBrush = m_logbrush.lbColor;
    pPage->m_crPen = m_logpen.lopnColor;
    pPage->m_crBack = m_crBack;
    // A label of 0 makes the page disable that group; for an object that has the attribute the
    // label stays as the page had it.
    if (!GetAttributeCaps(WXATTR_BRUSH)) pPage->m_nBrushLabel = 0;
    if (!GetAttributeCaps(WXATTR_PEN)) pPage->m_nPenLabel = 0;
    if (!GetAttributeCaps(WXATTR_BKCOLOR)) pPage->m_nBackLabel = 0;
    return TRUE;
  }
  if (!pPage->m_bChanged) return FALSE;
  m_logbrush.lbColor = pPage->m_crBrush;
  m_logpen.lopnColor = pPage->m_crPen;
  m_crBack = pPage->m_crBack;
  return TRUE;
}

BOOL CWxObj::ExchangePositionPage(CPosDlg* pPage, BOOL bToObject) {
  // Without a document there is no position to edit; the FALSE makes EditObject leave the page
  // out.
  if (pPage == NULL || m_pDocument == NULL) return FALSE;
  BOOL bAnchor = QueryInfo(34, 0, NULL) != 0;
  if (!bToObject) {
    pPage->m_rect = m_rect;
    pPage->m_nRotation = m_nAngle / 90;
    pPage->m_bCanRotate = GetAttributeCaps(WXATTR_ROTATE) != 0;
    // Anchor 0 stands for an object without anchors: the page greys the group and does not set
    // change bit 0x04.
    pPage->m_nAnchor = bAnchor ? m_nAnchor : 0;
    return TRUE;
  }
  // Parts the user left alone are not written: with m_dwChanged at 0x02 and m_nRotation at 3 the
  // one call made is Rotate(270).
  if (pPage->m_dwChanged & 0x01) SetRect(pPage->m_rect);
  if (pPage->m_dwChanged & 0x02) Rotate(pPage->m_nRotation * 90);
  if ((pPage->m_dwChanged & 0x04) && bAnchor) m_nAnchor = pPage->m_nAnchor;
  return TRUE;
}

BOOL CWxObj::ExchangeExtraPage(CWxObjExDlg* pPage, BOOL bToObject) {
  if (pPage == NULL || m_pDocument == NULL) return FALSE;
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings == NULL || !pSettings->ExtraProperty) return FALSE;
  if (!bToObject) {
    pPage->m_pObject = this;
    pPage->m_bLock = (m_dwFlags & WXOBJ_LOCKED) != 0;
    pPage->m_bPosLock = (m_dwFlags & WXOBJ_POSLOCKED) != 0;
    pPage->m_bLinkOn = (m_dwFlags & WXOBJ_FIXED) == 0;
    pPage->m_strName = m_strName;
    pPage->m_nKind = m_nKind;
    pPage->m_dwLink = m_dwLink;
    return TRUE;
  }
  if (pPage->m_bChanged) {
    // Built from zero out of the three boxes; the link box counts inversely. Locked, no position
    // lock and link off give WXOBJ_LOCKED | WXOBJ_FIXED.
    DWORD dwFlags = 0;
    if (pPage->m_bLock) dwFlags |= WXOBJ_LOCKED;
    if (pPage->m_bPosLock) dwFlags |= WXOBJ_POSLOCKED;
    if (!pPage->m_bLinkOn) dwFlags |= WXOBJ_FIXED;
    m_dwFlags = dwFlags;
    m_nKind = (WORD)pPage->m_nKind;
    m_strName = pPage->m_strName;
    m_dwLink = pPage->m_dwLink;
  }
  return TRUE;
}

void CWxObj::DrawPreview(CWnd* /*pControl*/, CDC* pDC, const RECT* pRect) {
  if (pDC == NULL) return;
  // This sheet is not shown; it is asked whether the current layout sheet is in ink/paper mode,
  // which is also its answer when no document is found.
  CWxObjProperty sheet((LPCTSTR) "");
  BOOL bInkPaper = sheet.SkipsColorPage();
  COLORREF crOldText = pDC->GetTextColor(), crOldBk = pDC->GetBkColor();
  if (bInkPaper) {
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
  } else {
    pDC->SetBkColor(GetPreviewBkColor());
  }
  if (pRect != NULL) pDC->FillSolidRect(pRect, pDC->GetBkColor());
  Draw(pDC, bInkPaper ? (WXDRAW_PREVIEW | WXDRAW_INKPAPER) : WXDRAW_PREVIEW);
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBk);
}
