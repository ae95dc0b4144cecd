#include "editor/objects/image/PhotoVariantDlg.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/PicturePreview.h"
#include "platform/wxres42/resource.h"

namespace {

// The same pictures as the picture page's brightness and contrast group.
const ICON_BUTTON_ENTRY kPhotoIcons[] = {{IDC_PICTURE_BRIGHT_ICON, 0, 0},
                                         {IDC_PICTURE_DARK_ICON, 1, 0},
                                         {IDC_PICTURE_HIGHCONTRAST_ICON, 2, 0},
                                         {IDC_PICTURE_LOWCONTRAST_ICON, 3, 0}};
const int kPhotoItemInset = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CPhotoVariantDlg, CDialogHelp)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CPhotoVariantDlg::CPhotoVariantDlg(CWnd* pParent, CBitmapObj* pPicture)
    : CDialogHelp(IDD_PHOTO_VARIANTS, pParent), m_pPicture(pPicture), m_pItemPicture(NULL) {
  m_nSelected = pPicture != NULL ? pPicture->m_nPhotoIndex : -1;
  m_nCurSel = m_nSelected;
  ::SetRectEmpty(&m_rcList);
  memset(m_pVariants, 0, sizeof(m_pVariants));
}

CPhotoVariantDlg::~CPhotoVariantDlg() { FreePictures(); }

void CPhotoVariantDlg::FreePictures() {
  DibFree(m_pItemPicture);
  m_pItemPicture = NULL;
  for (int i = 0; i < kItemCount; ++i) {
    DibFree(m_pVariants[i]);
    m_pVariants[i] = NULL;
  }
}

BOOL CPhotoVariantDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // The template's caption is a format taking the short name of the photo
  // effect (the text after the last line break of its string).
  CString strFormat, strEffect, strCaption;
  GetWindowText(strFormat);
  strEffect.LoadString(IDS_EFFECT_PHOTO);
  int nBreak = strEffect.ReverseFind('\n');
  if (nBreak >= 0) strEffect = strEffect.Mid(nBreak + 1);
  strCaption.Format(strFormat, (LPCSTR)strEffect);
  SetWindowText(strCaption);
  m_icons.Create(this, kPhotoIcons, 4, IDB_PICTURE_TOOLS, 0);
  // The placeholder gives the list area; the dialog draws the items itself.
  CWnd* pPlace = GetDlgItem(IDC_PHOTO_VARIANT_LIST);
  if (pPlace != NULL) {
    pPlace->GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    pPlace->ShowWindow(SW_HIDE);
  }
  if (m_nCurSel < 0 || m_nCurSel >= kItemCount) m_nCurSel = -1;
  return TRUE;
}

RECT CPhotoVariantDlg::GetItemRect(int nItem) const {
  RECT rc = {0, 0, 0, 0};
  if (nItem < 0 || nItem >= kItemCount) return rc;
  int cx = (m_rcList.right - m_rcList.left) / kColumns, cy = (m_rcList.bottom - m_rcList.top) / kRows;
  rc.left = m_rcList.left + (nItem % kColumns) * cx;
  rc.top = m_rcList.top + (nItem / kColumns) * cy;
  rc.right = rc.left + cx;
  rc.bottom = rc.top + cy;
  return rc;
}

int CPhotoVariantDlg::ItemFromPoint(POINT pt) const {
  for (int i = 0; i < kItemCount; ++i) {
    RECT rc = GetItemRect(i);
    if (::PtInRect(&rc, pt)) return i;
  }
  return -1;
}

void CPhotoVariantDlg::SetCurSel(int nItem) {
  if (nItem < -1 || nItem >= kItemCount || nItem == m_nCurSel) return;
  if (m_hWnd != NULL && m_nCurSel >= 0) {
    RECT rc = GetItemRect(m_nCurSel);
    InvalidateRect(&rc, FALSE);
  }
  m_nCurSel = nItem;
  if (m_hWnd != NULL && nItem >= 0) {
    RECT rc = GetItemRect(nItem);
    InvalidateRect(&rc, FALSE);
  }
}

RECT CPhotoVariantDlg::GetPictureRect(int nItem) const {
  RECT rc = GetItemRect(nItem);
  ::InflateRect(&rc, -kPhotoItemInset, -kPhotoItemInset);
  RECT rcSource = m_pPicture != NULL ? m_pPicture->GetSourceRect() : rc;
  SIZE fit = FitSizeKeepingProportions(rcSource.right - rcSource.left, rcSource.bottom - rcSource.top,
                                       rc.right - rc.left, rc.bottom - rc.top);
  RECT rcPicture;
  rcPicture.left = rc.left + ((rc.right - rc.left) - fit.cx) / 2;
  rcPicture.top = rc.top + ((rc.bottom - rc.top) - fit.cy) / 2;
  rcPicture.right = rcPicture.left + fit.cx;
  rcPicture.bottom = rcPicture.top + fit.cy;
  return rcPicture;
}

const BYTE* CPhotoVariantDlg::GetItemPicture(int nItem) {
  if (nItem < 0 || nItem >= kItemCount || m_pPicture == NULL) return NULL;
  if (m_pVariants[nItem] != NULL) return m_pVariants[nItem];
  if (m_pItemPicture == NULL) {
    // The shown part, stretched once to the item size that keeps its
    // proportions.
    RECT rcPicture = GetPictureRect(0);
    RECT rcSource = m_pPicture->GetSourceRect();
    m_pItemPicture =
        StretchPictureToDib(*m_pPicture, &rcSource, rcPicture.right - rcPicture.left, rcPicture.bottom - rcPicture.top,
                            HALFTONE, ::GetSysColor(COLOR_WINDOW), FALSE);
    if (m_pItemPicture == NULL) return NULL;
  }
  BYTE* pCopy = CopyPackedDib(m_pItemPicture);
  if (pCopy == NULL) return NULL;
  PHOTO_PARAMS params;
  GetPhotoParams(nItem, &params);
  m_pVariants[nItem] = PhotoCorrect(pCopy, params, TRUE);
  return m_pVariants[nItem];
}

void CPhotoVariantDlg::DrawItem(CDC* pDC, int nItem) {
  RECT rcItem = GetItemRect(nItem);
  // Item background and the selection and focus marks.
  BOOL bSelected = nItem == m_nCurSel;
  pDC->FillSolidRect(&rcItem, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  RECT rcInner = rcItem;
  ::InflateRect(&rcInner, -kPhotoItemInset, -kPhotoItemInset);
  pDC->FillSolidRect(&rcInner, ::GetSysColor(COLOR_WINDOW));
  if (bSelected && GetFocus() == this) pDC->DrawFocusRect(&rcItem);
  const BYTE* pVariant = GetItemPicture(nItem);
  if (pVariant == NULL) return;
  RECT rcPicture = GetPictureRect(nItem);
  int nSaved = pDC->SaveDC();
  HRGN hClip = NULL;
  if (m_pPicture->m_bCropping) hClip = m_pPicture->MakeClipRegion(rcPicture);
  if (hClip != NULL) {
    ::SelectClipRgn(pDC->m_hDC, hClip);
    ::DeleteObject(hClip);
  }
  DrawPackedDib(pDC->m_hDC, rcPicture, pVariant, HALFTONE);
  pDC->RestoreDC(nSaved);
}

void CPhotoVariantDlg::OnPaint() {
  CPaintDC dc(this);
  for (int i = 0; i < kItemCount; ++i) DrawItem(&dc, i);
}

void CPhotoVariantDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  int nItem = ItemFromPoint(point);
  if (nItem >= 0) SetCurSel(nItem);
  CDialogHelp::OnLButtonDown(nFlags, point);
}

void CPhotoVariantDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
  int nItem = ItemFromPoint(point);
  if (nItem >= 0) {
    SetCurSel(nItem);
    OnOK();
    return;
  }
  CDialogHelp::OnLButtonDblClk(nFlags, point);
}

void CPhotoVariantDlg::OnOK() {
  m_nSelected = (m_nCurSel >= 0 && m_nCurSel < kItemCount) ? m_nCurSel : -1;
  CDialogHelp::OnOK();
}

int RunPhotoVariantDialog(CBitmapObj* pPicture, int* pnIndex) {
  CPhotoVariantDlg dlg(AfxGetMainWnd(), pPicture);
  if (dlg.DoModal() != IDOK || dlg.m_nSelected < 0) return IDCANCEL;
  *pnIndex = dlg.m_nSelected;
  return IDOK;
}
