/*
 * Edits a fill pattern, a texture, a pen style, a pen width and two line ends through owner-drawn
 * combo boxes whose item data is the value itself; the drawing code turns that number into a
 * sample. FillLists adds the values the sheet flags allow, DoDataExchange then selects or reads
 * them, and OnCommand keeps dependent lists consistent as the user chooses. Pattern and texture
 * share m_logbrush, whose lbStyle tells which is in use, so at most one of the two lists stands on
 * a real choice.
 */
#include "editor/objects/shapes/DrawDlg.h"

#include <math.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/ui/LengthUnit.h"

IMPLEMENT_DYNCREATE(CDrawDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CDrawDlg, CPropertyPageHelp)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {

// Style 5, drawn as none, must stay first: the line-end controls are enabled by testing for index
// 0.
const int kPenStyles[] = {5, 6, 1, 2, 3, 4};
// Quarter points: 1 is 0.25 pt and 24 is 6 pt.
const int kPenWidths[] = {1, 2, 3, 4, 6, 9, 12, 18, 24};
// 0 is a plain end and 1 a round one; from 16 up they are arrowheads, with the size code above 16.
const int kLineEnds[] = {0, 1, 16, 18, 19};
// Textures a stamp sheet on a medium with flag 0x400 can print.
const bool kStampTexture[21] = {true,  true, false, true,  false, true,  true, true,  false, true, true,
                                false, true, false, false, true,  false, true, false, false, false};

CComboBox* List(CWnd* pPage, int nID) { return (CComboBox*)pPage->GetDlgItem(nID); }

// No selection reads as 0, the same as an item carrying 0.
int SelectedData(CComboBox* pList) {
  const int n = pList->GetCurSel();
  return n >= 0 ? (int)pList->GetItemData(n) : 0;
}

void SelectData(CComboBox* pList, int nValue) {
  // A value the list lacks falls back to the first item.
  const int n = FindItemByData(pList, nValue, -2);
  pList->SetCurSel(n >= 0 ? n : 0);
}

void EnableRange(CWnd* pPage, int nFirst, int nLast, BOOL bEnable) {
  for (int n = nFirst; n <= nLast; ++n)
    if (CWnd* p = pPage->GetDlgItem(n)) p->EnableWindow(bEnable);
}

}  // namespace

// Needs a list without CBS_HASSTRINGS: only then is the number stored as item data instead of
// being read as a string pointer.
int AddOwnerDrawItem(CComboBox* pList, int nValue) { return (int)pList->SendMessage(CB_ADDSTRING, 0, (LPARAM)nValue); }

// The search starts after nStart, so 3 begins at item 4 and any negative value at item 0. Unlike
// CB_FINDSTRING it does not wrap round to the top.
int FindItemByData(CComboBox* pList, int nValue, int nStart) {
  const int nCount = pList->GetCount();
  for (int i = nStart < -1 ? 0 : nStart + 1; i < nCount; ++i)
    if ((int)pList->GetItemData(i) == nValue) return i;
  return -1;
}

// q counts quarter points and must not be negative, since its remainder indexes kFraction. 12
// gives 3, 6 gives 1.5 and 9 gives 2.25, with the locale's decimal separator.
CString FormatPenWidth(int q) {
  CString strNumber;
  if (q % 4 == 0)
    strNumber.Format("%d", q / 4);
  else {
    static const int kFraction[4] = {0, 25, 5, 75};
    strNumber.Format("%d%s%d", q / 4, (LPCTSTR)GetLocaleString(LOCALE_SDECIMAL, "."), kFraction[q % 4]);
  }
  CString strFormat;
  if (!strFormat.LoadString(IDS_UNIT_POINT)) return strNumber;
  // String 1252 takes the number in place of its placeholder.
  CString s;
  // The string may mark the number's place with %s or with %1, which AfxFormatString1 fills in.
  if (strFormat.Find("%s") >= 0)
    s.Format(strFormat, (LPCTSTR)strNumber);
  else
    AfxFormatString1(s, IDS_UNIT_POINT, strNumber);
  return s;
}

void AFXAPI DDX_FillPatternCombo(CDataExchange* pDX, int nIDC, LOGBRUSH& brush) {
  CComboBox* pList = (CComboBox*)CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
  if (pDX->m_bSaveAndValidate) {
    const int d = SelectedData(pList);
    // Item data is one above the pattern index, leaving 0 for none: data 5 saves lbHatch 4, and
    // loading 4 selects 5 again. Saving always overwrites the style, even that of a texture brush.
    brush.lbStyle = d == 0 ? BS_HOLLOW : BS_PATTERN;
    brush.lbHatch = d == 0 ? 0 : (ULONG_PTR)(d - 1);
  } else if (brush.lbStyle == BS_PATTERN)
    SelectData(pList, (int)brush.lbHatch + 1);
  else
    pList->SetCurSel(0);
}

void AFXAPI DDX_TextureCombo(CDataExchange* pDX, int nIDC, LOGBRUSH& brush) {
  CComboBox* pList = (CComboBox*)CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
  if (pDX->m_bSaveAndValidate) {
    // With the first item or nothing selected, the brush stays as the fill list left it.
    if (pList->GetCurSel() > 0) {
      brush.lbStyle = BS_DIBPATTERN;
      brush.lbHatch = (ULONG_PTR)SelectedData(pList);
    }
  } else if (brush.lbStyle == BS_DIBPATTERN)
    SelectData(pList, (int)brush.lbHatch);
  else
    pList->SetCurSel(0);
}

void AFXAPI DDX_ItemDataCombo(CDataExchange* pDX, int nIDC, int& value) {
  CComboBox* pList = (CComboBox*)CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
  if (pDX->m_bSaveAndValidate)
    value = SelectedData(pList);
  else
    SelectData(pList, value);
}

void AFXAPI DDX_PenWidthCombo(CDataExchange* pDX, int nIDC, int& value) {
  CComboBox* pList = (CComboBox*)CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
  if (pDX->m_bSaveAndValidate) {
    value = SelectedData(pList);
    // No selection reads as 0 and becomes 1. Widths above 24 are saved as 24, even if the list
    // shows a larger one.
    if (value < 1) value = 1;
    if (value > 23) value = 24;
    return;
  }
  int n = FindItemByData(pList, value, -2);
  if (n < 0) {
    // A width the list lacks goes in before the first larger one.
    int nAt = -1;
    for (int i = 0; i < pList->GetCount() && nAt < 0; ++i)
      if ((int)pList->GetItemData(i) > value) nAt = i;
    // Width 5 goes in before 6, at index 4. For 30 no larger item exists, and index -1 appends it.
    n = (int)pList->SendMessage(CB_INSERTSTRING, (WPARAM)nAt, (LPARAM)value);
  }
  pList->SetCurSel(n);
}

CDrawDlg::CDrawDlg()
    : CPropertyPageHelp(IDD_WX_DRAWPAGE),
      m_nPenWidth(1),
      m_nArrowBegin(0),
      m_nArrowEnd(0),
      m_bTransparent(0),
      m_bInverted(0),
      m_bChanged(0),
      m_bCanBrush(1),
      m_bCanPen(1),
      m_bCanRop(1),
      m_bCanArrows(1),
      m_bCanDraw(1),
      m_wSheetFlags(0),
      m_bAltTextures(0) {
  m_logbrush.lbStyle = BS_HOLLOW;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
  // The width list works on m_nPenWidth, not on lopnWidth.
  m_logpen.lopnStyle = 6;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 5;
  m_logpen.lopnColor = 0;
}

CDrawDlg::~CDrawDlg() {}

void CDrawDlg::FillLists() {
  const BOOL bStamp = (m_wSheetFlags & 1) != 0;
  CComboBox* pFill = List(this, IDC_DRAW_FILL);
  // The pattern in use is listed even where the sheet would exclude it. Otherwise the selection
  // would fall back to none and saving would drop the object's fill. On a stamp sheet lbHatch 9
  // gives items 0, 1, 2 and 10. Texture and pen style are treated alike.
  const int nPattern = m_logbrush.lbStyle == BS_PATTERN ? (int)m_logbrush.lbHatch + 1 : -1;
  for (int d = 0; d <= 60; ++d)
    if (!bStamp || d <= 2 || d == nPattern) AddOwnerDrawItem(pFill, d);
  CComboBox* pTexture = List(this, IDC_DRAW_TEXTURE);
  // Textures are restricted only when both low bits are set, while the fill list looks at bit 1
  // alone.
  const BOOL bRestricted = (m_wSheetFlags & 3) == 3;
  const int nTexture = m_logbrush.lbStyle == BS_DIBPATTERN ? (int)m_logbrush.lbHatch : -1;
  for (int d = 0; d <= 20; ++d)
    if (!bRestricted || kStampTexture[d] || d == nTexture) AddOwnerDrawItem(pTexture, d);
  CComboBox* pStyle = List(this, IDC_DRAW_PEN_STYLE);
  for (int d : kPenStyles)
    if (!(m_wSheetFlags & 5) || d == 5 || d == 6 || d == (int)m_logpen.lopnStyle) AddOwnerDrawItem(pStyle, d);
  for (int d : kPenWidths) AddOwnerDrawItem(List(this, IDC_DRAW_PEN_WIDTH), d);
  for (int d : kLineEnds) {
    AddOwnerDrawItem(List(this, IDC_DRAW_ARROW_BEGIN), d);
    AddOwnerDrawItem(List(this, IDC_DRAW_ARROW_END), d);
  }
  // Index -1 sets the height of the selection field, index 0 that of the items in the drop-down
  // list.
  List(this, IDC_DRAW_TEXTURE)->SetItemHeight(-1, 40);
  List(this, IDC_DRAW_TEXTURE)->SetItemHeight(0, 40);
  for (int nID : {IDC_DRAW_FILL, IDC_DRAW_PEN_STYLE, IDC_DRAW_PEN_WIDTH, IDC_DRAW_ARROW_BEGIN, IDC_DRAW_ARROW_END}) {
    List(this, nID)->SetItemHeight(-1, 24);
    List(this, nID)->SetItemHeight(0, 24);
  }
}

BOOL CDrawDlg::OnInitDialog() {
  // A flag already set before the page opens is kept; otherwise the current sheet decides.
  if (!m_bAltTextures) {
    CWxDoc* pDoc = GetCurrentDoc();
    CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
    m_bAltTextures = pSheet != NULL && pSheet->m_bInkPaper;
  }
  // The lists must be filled before the base class runs the data exchange, which can select only
  // items that exist. ApplyCapabilities follows because it reads the selected pen style.
  FillLists();
  CPropertyPageHelp::OnInitDialog();
  ApplyCapabilities();
  m_bChanged = 0;
  return TRUE;
}

void CDrawDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // Saving reads the fill before the texture: a chosen texture wins.
  DDX_FillPatternCombo(pDX, IDC_DRAW_FILL, m_logbrush);
  // When loading, lbStyle matches at most one of the two lists; the other shows its first item.
  DDX_TextureCombo(pDX, IDC_DRAW_TEXTURE, m_logbrush);
  int nStyle = (int)m_logpen.lopnStyle;
  DDX_ItemDataCombo(pDX, IDC_DRAW_PEN_STYLE, nStyle);
  m_logpen.lopnStyle = (UINT)nStyle;
  DDX_PenWidthCombo(pDX, IDC_DRAW_PEN_WIDTH, m_nPenWidth);
  DDX_ItemDataCombo(pDX, IDC_DRAW_ARROW_BEGIN, m_nArrowBegin);
  DDX_ItemDataCombo(pDX, IDC_DRAW_ARROW_END, m_nArrowEnd);
  DDX_Check(pDX, IDC_DRAW_TRANSPARENT, m_bTransparent);
  DDX_Check(pDX, IDC_DRAW_INVERTED, m_bInverted);
}

void CDrawDlg::ApplyCapabilities() {
  EnableRange(this, 2060, 2064, m_bCanBrush);
  EnableRange(this, 2070, 2074, m_bCanPen);
  EnableRange(this, 2065, 2067, m_bCanRop);
  // Without a line there are no ends to choose, so these controls also depend on the selected pen
  // style.
  EnableRange(this, 2080, 2084, m_bCanArrows && List(this, IDC_DRAW_PEN_STYLE)->GetCurSel() != 0);
}

BOOL CDrawDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
  // A nonzero lParam marks a control notification, as opposed to a menu or accelerator command.
  if (lParam != 0 && (nCode == CBN_SELCHANGE || nCode == BN_CLICKED)) {
    m_bChanged = 1;
    CComboBox* pFill = List(this, IDC_DRAW_FILL);
    CComboBox* pTexture = List(this, IDC_DRAW_TEXTURE);
    // One brush cannot hold both, so a real choice in one list resets the other. Choosing the
    // first item leaves the other alone. SetCurSel sends no CBN_SELCHANGE, so this does not
    // re-enter.
    if (nID == IDC_DRAW_FILL && pFill->GetCurSel() > 0 && pTexture->GetCurSel() > 0) pTexture->SetCurSel(0);
    if (nID == IDC_DRAW_TEXTURE && pTexture->GetCurSel() > 0 && pFill->GetCurSel() > 0) pFill->SetCurSel(0);
    if (nID == IDC_DRAW_PEN_STYLE && m_bCanArrows)
      EnableRange(this, 2080, 2084, List(this, IDC_DRAW_PEN_STYLE)->GetCurSel() != 0);
    if (nID == IDC_DRAW_ARROW_BEGIN || nID == IDC_DRAW_ARROW_END) {
      // Plain and round ends belong to the whole line; arrowheads stay.
      const int d = SelectedData(List(this, nID));
      if (d == 0 || d == 1)
        for (int n : {IDC_DRAW_ARROW_BEGIN, IDC_DRAW_ARROW_END}) {
          CComboBox* p = List(this, n);
          const int e = SelectedData(p);
          // With both ends round, choosing plain for one makes both plain; if the other end is 16,
          // it stays 16.
          if (e == 0 || e == 1) SelectData(p, d);
        }
    }
  }
  return CPropertyPageHelp::OnCommand(wParam, lParam);
}

void CDrawDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl >= IDC_DRAW_FILL && nIDCtl <= IDC_DRAW_ARROW_END && lpDIS->CtlType == ODT_COMBOBOX)
    DrawListItem(nIDCtl, lpDIS);
  else
    CPropertyPageHelp::OnDrawItem(nIDCtl, lpDIS);
}

void CDrawDlg::DrawListItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  // An empty combo box asks for item -1, which has no data to draw.
  if (lpDIS->itemID == (UINT)-1) return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rc(lpDIS->rcItem);
  const BOOL bGray = (lpDIS->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
  const int d = (int)lpDIS->itemData;
  const BOOL bSwatch = nIDCtl == IDC_DRAW_FILL || nIDCtl == IDC_DRAW_TEXTURE;
  if (lpDIS->itemAction & ODA_DRAWENTIRE) {
    const COLORREF crText = pDC->SetTextColor(::GetSysColor(bGray ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    const COLORREF crBack = pDC->SetBkColor(::GetSysColor(bGray ? COLOR_BTNFACE : COLOR_WINDOW));
    pDC->FillSolidRect(&rc, pDC->GetBkColor());
    CRect rcSample = rc;
    if (bSwatch) rcSample.DeflateRect(3, 3);
    // A disabled list shows the none text whatever its value. In the line-end lists 0 is a real
    // kind, the plain end, so it is drawn as a sample.
    const BOOL bNone =
        bGray ||
        (d == 0 && nIDCtl != IDC_DRAW_PEN_WIDTH && nIDCtl != IDC_DRAW_ARROW_BEGIN && nIDCtl != IDC_DRAW_ARROW_END) ||
        (nIDCtl == IDC_DRAW_PEN_STYLE && d == 5);
    if (bNone) {
      CString s;
      s.LoadString(IDS_KIND_NONE);
      pDC->SetBkMode(TRANSPARENT);
      pDC->DrawText(s, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else if (nIDCtl == IDC_DRAW_FILL) {
      DrawPatternBitmap(pDC, rcSample, d - 1, NULL);
    } else if (nIDCtl == IDC_DRAW_TEXTURE) {
      DrawResourceBitmap(pDC, rcSample, d, NULL, m_bAltTextures);
    } else if (nIDCtl == IDC_DRAW_PEN_STYLE) {
      // The item value is itself the GDI pen style. Width 1 is needed because dashed and dotted
      // styles turn solid in wider pens of this kind.
      CPen pen(d, 1, pDC->GetTextColor());
      CPen* pOld = pDC->SelectObject(&pen);
      pDC->SetBkMode(TRANSPARENT);
      pDC->MoveTo(rc.left + 3, (rc.top + rc.bottom) / 2);
      pDC->LineTo(rc.right - 3, (rc.top + rc.bottom) / 2);
      pDC->SelectObject(pOld);
    } else if (nIDCtl == IDC_DRAW_PEN_WIDTH) {
      CRect rcText = rc;
      rcText.DeflateRect(4, 0);
      pDC->SetBkMode(TRANSPARENT);
      pDC->DrawText(FormatPenWidth(d), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    } else {
      DrawLineEndItem(pDC, rc, d, nIDCtl == IDC_DRAW_ARROW_BEGIN);
    }
    // The sunken edge is left out in the closed combo box's own field.
    if (bSwatch && !(lpDIS->itemState & ODS_COMBOBOXEDIT)) pDC->DrawEdge(&rcSample, EDGE_SUNKEN, BF_RECT);
    pDC->SetTextColor(crText);
    pDC->SetBkColor(crBack);
  }
  if (lpDIS->itemState & ODS_SELECTED) {
    // A full redraw has just painted over the selection marks, so they are drawn again then as
    // well as on a selection change.
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
      if (bSwatch) {
        CBrush br(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->FrameRect(&rc, &br);
        pDC->DrawFocusRect(&rc);
        CRect rcIn = rc;
        rcIn.DeflateRect(1, 1);
        pDC->FrameRect(&rcIn, &br);
      } else
        pDC->DrawFocusRect(&rc);
    }
  } else if (lpDIS->itemAction & ODA_SELECT) {
    // Losing the selection need not bring a full redraw, so the outer ring is painted over in the
    // window colour.
    CBrush br(::GetSysColor(COLOR_WINDOW));
    pDC->FrameRect(&rc, &br);
  }
}

void CDrawDlg::DrawLineEndItem(CDC* pDC, const RECT& rc, int nKind, BOOL bBegin) {
  const int cy = (rc.top + rc.bottom) / 2;
  CBrush brush(pDC->GetTextColor());
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  // Without an outline, Rectangle fills one pixel less at the right and bottom: with cy 12 the
  // plain bar's 9 to 16 covers rows 9 to 14.
  CPen* pOldPen = (CPen*)pDC->SelectStockObject(NULL_PEN);
  if (nKind == 0) {
    pDC->Rectangle(rc.left + 18, cy - 3, rc.right - 18, cy + 4);
  } else if (nKind == 1) {
    // The bar stops 3 pixels short at the end being shown, leaving room for the cap of the 6-pixel
    // round pen.
    pDC->Rectangle(bBegin ? rc.left + 21 : rc.left + 18, cy - 3, bBegin ? rc.right - 18 : rc.right - 21, cy + 5);
    LOGBRUSH lb = {BS_SOLID, pDC->GetTextColor(), 0};
    CPen round(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 6, &lb);
    pDC->SelectObject(&round);
    pDC->MoveTo(rc.left + 21, cy);
    pDC->LineTo(rc.right - 23, cy);
    // The round pen must leave the DC before the block ends and destroys it.
    pDC->SelectStockObject(NULL_PEN);
  } else if (nKind >= 16) {
    // The bar is thinner and starts 5 pixels further in at the arrow's end, so it does not blunt
    // the tip.
    pDC->Rectangle(bBegin ? rc.left + 23 : rc.left + 18, cy - 1, bBegin ? rc.right - 18 : rc.right - 23, cy + 3);
    DrawArrowSample(pDC, rc, nKind - 16, bBegin);
  }
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

void CDrawDlg::DrawArrowSample(CDC* pDC, const RECT& rc, int nSize, BOOL bBegin) {
  // Length of the head in pixels, rounded: sizes 0, 2 and 3 give 8, 11 and 13.
  const int n = MulDiv(nSize + 5, 8, 5);
  const int cy = (rc.top + rc.bottom) / 2 + 1;
  const int tip = bBegin ? rc.left + 18 : rc.right - 20;
  const int base = bBegin ? tip + n : tip - n;
  // The tangent is just under 2, so half the base is about half the length, truncated: 8 gives 4,
  // 11 gives 5 and 13 gives 6.
  const int half = (int)(n / tan(1.1070614094444444));
  POINT pts[3] = {{tip, cy}, {base, cy - half}, {base, cy + half}};
  LOGBRUSH lb = {BS_SOLID, pDC->GetTextColor(), 0};
  CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 0, &lb);
  CPen* pOld = pDC->SelectObject(&pen);
  // The head is filled with the brush DrawLineEndItem has selected; only the pen is set here.
  pDC->Polygon(pts, 3);
  pDC->SelectObject(pOld);
}
