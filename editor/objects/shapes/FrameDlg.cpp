// The frame page: a category combo, a list of previews of the category's
// styles drawn by the page's own frame object, and the centre flag of
// outline frames.
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/shapes/FrameObj.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CFrameDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CFrameDlg, CPropertyPageHelp)
ON_CBN_SELCHANGE(IDC_FRAME_CATEGORY, OnCategorySelChange)
ON_CONTROL(LISTWND_SELCHANGE, IDC_FRAME_LIST, OnListSelChange)
ON_CONTROL(LISTWND_DBLCLK, IDC_FRAME_LIST, OnListDblClk)
ON_BN_CLICKED(IDC_FRAME_CENTER, OnCenterClicked)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFrameDlg::CFrameDlg() : CPropertyPageHelp(IDD_FRAME_PAGE) {}

CFrameDlg::~CFrameDlg() {}

// Selection 0 gives category 3 and selection 2 gives category 1. No selection (-1) gives -2, which
// GetFrameCategoryInfo refuses.
int CFrameDlg::CategoryOfSelection(int nSel) { return nSel == 0 ? 3 : nSel - 1; }

int CFrameDlg::SelectionOfCategory(int nCategory) {
  if (nCategory == 3) return 0;
  // An unknown category shows as the first tile category.
  return nCategory >= 0 && nCategory <= 2 ? nCategory + 1 : 1;
}

BOOL CFrameDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  CreateListFromPlaceholder(&m_list, this, IDC_FRAME_LIST);
  m_combo.SubclassDlgItem(IDC_FRAME_CATEGORY, this);
  // The order of the strings in the resource must match the order 3, 0, 1, 2 that
  // CategoryOfSelection assumes.
  FillComboFromStrings(&m_combo, IDS_FRAME_CATEGORIES, '|');
  m_combo.SetCurSel(SelectionOfCategory(m_frame.m_nCategory));
  // SetCurSel from code sends no CBN_SELCHANGE, so the list and the check box are set up by a
  // direct call.
  OnCategoryChange();
  return TRUE;
}

void CFrameDlg::OnCategoryChange() {
  m_frame.m_nCategory = CategoryOfSelection(m_combo.GetCurSel());
  // The zeros stand when the category is refused, and the list then gets no items.
  FRAME_CATEGORY_INFO info = {0, 0, 0, 0};
  GetFrameCategoryInfo(m_frame.m_nCategory, &info);
  const BOOL bOutline = m_frame.m_nCategory == FRAME_CATEGORY_OUTLINE;
  if (m_list.m_hWnd != NULL) {
    m_list.SetItemCount(info.nStyles, bOutline ? 2 : 3, bOutline ? 4 : 3, TRUE);
    m_list.SetCurSel(m_frame.m_nStyle);
    m_list.Invalidate();
  }
  // Tile frames show the box checked and disabled, but m_bCenter keeps its value and reappears
  // when the user returns to outline frames.
  CheckDlgButton(IDC_FRAME_CENTER, bOutline ? (m_frame.m_bCenter ? 1 : 0) : 1);
  if (CWnd* pCheck = GetDlgItem(IDC_FRAME_CENTER)) pCheck->EnableWindow(bOutline);
}

void CFrameDlg::OnCategorySelChange() { OnCategoryChange(); }

void CFrameDlg::OnListSelChange() {
  const int n = m_list.GetCurSel();
  // No selection becomes -1, which HasValidStyle rejects, so such a frame draws no border.
  m_frame.m_nStyle = n >= 0 && n < m_list.GetItemCount() ? n : -1;
}

void CFrameDlg::OnListDblClk() {
  // The style is taken before OK is pressed, so the clicked item is already in m_frame.
  OnListSelChange();
  CPropertySheet* pSheet = GetParentSheet();
  if (pSheet != NULL) pSheet->PressButton(PSBTN_OK);
}

void CFrameDlg::OnCenterClicked() {
  if (m_frame.m_nCategory == FRAME_CATEGORY_OUTLINE) m_frame.m_bCenter = IsDlgButtonChecked(IDC_FRAME_CENTER) ? 1 : 0;
}

void CFrameDlg::OnOK() {
  // The combo and the list are read only when their windows exist; otherwise the category and
  // style set before stay.
  if (m_combo.m_hWnd != NULL) m_frame.m_nCategory = CategoryOfSelection(m_combo.GetCurSel());
  if (m_list.m_hWnd != NULL) OnListSelChange();
  if (m_frame.m_nCategory == FRAME_CATEGORY_OUTLINE) m_frame.m_bCenter = IsDlgButtonChecked(IDC_FRAME_CENTER) ? 1 : 0;
  CPropertyPageHelp::OnOK();
}

BOOL CFrameDlg::OnSetActive() {
  const BOOL bResult = CPropertyPageHelp::OnSetActive();
  // The previews take the colours chosen on the sheet's colour page.
  CWxObjProperty* pSheet = DYNAMIC_DOWNCAST(CWxObjProperty, GetParentSheet());
  if (pSheet != NULL) {
    pSheet->ApplyToObject(&m_frame, 2);
    if (m_list.m_hWnd != NULL) m_list.Invalidate();
  }
  return bResult;
}

void CFrameDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != IDC_FRAME_LIST) {
    CPropertyPageHelp::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  m_list.DrawItemBackground(lpDIS);
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  m_frame.TakeDCColors(pDC);
  const INT32 nStyle = m_frame.m_nStyle;
  const RECT rcOld = m_frame.m_rect;
  // One frame object draws every preview: it borrows the item number as its style and the item's
  // rectangle as its position. Both are put back afterwards, because m_frame also holds the values
  // being edited.
  m_frame.m_nStyle = (INT32)lpDIS->itemID;
  RECT rc = lpDIS->rcItem;
  ::InflateRect(&rc, -4, -5);
  m_frame.m_rect = rc;
  m_frame.Draw(pDC, WXDRAW_PREVIEW);
  m_frame.m_rect = rcOld;
  m_frame.m_nStyle = nStyle;
}
