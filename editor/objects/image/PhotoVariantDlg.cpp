/*
 * Lets the user pick one of nine corrected renditions of a picture, where an item's number is also
 * the photo index it stands for. Drawing an item asks for its rendition, which is made on first
 * use from one shared copy already stretched to item size, then kept until the dialog is
 * destroyed. Before the list window exists, the selection lives in m_nInitialSel; afterwards the
 * list holds it, and OnOK copies it to m_nSelected for the caller.
 */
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
// Pixels kept free on each side of an item, so that what DrawItemBackground paints there stays
// visible as a border.
const int kPhotoItemInset = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CPhotoVariantDlg, CDialogHelp)
ON_WM_DRAWITEM()
ON_CONTROL(LISTWND_DBLCLK, IDC_PHOTO_VARIANT_LIST, OnListDblClk)
END_MESSAGE_MAP()

CPhotoVariantDlg::CPhotoVariantDlg(CWnd* pParent, CBitmapObj* pPicture)
    : CDialogHelp(IDD_PHOTO_VARIANTS, pParent), m_pPicture(pPicture), m_pItemPicture(NULL) {
  m_nSelected = pPicture != NULL ? pPicture->m_nPhotoIndex : -1;
  m_nInitialSel = m_nSelected;
  // Null marks a rendition not made yet; both GetItemPicture and FreePictures rely on it.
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
  // Without a line break the whole string is used.
  if (nBreak >= 0) strEffect = strEffect.Mid(nBreak + 1);
  strCaption.Format(strFormat, (LPCSTR)strEffect);
  SetWindowText(strCaption);
  m_icons.Create(this, kPhotoIcons, 4, IDB_PICTURE_TOOLS, 0);
  if (CreateListFromPlaceholder(&m_list, this, IDC_PHOTO_VARIANT_LIST)) {
    m_list.SetItemCount(kItemCount, kColumns, kRows, TRUE);
    m_list.m_nSel = -1;
    if (m_nInitialSel >= 0 && m_nInitialSel < kItemCount) m_list.SetCurSel(m_nInitialSel);
  }
  return TRUE;
}

// Works from the grid position less the rows scrolled away: with cells of 60 x 50, item 7 is in
// column 1 of row 2, so it starts at (60, 100), or at (60, 50) when the top row is 1. An item out
// of range, or a missing list window, gives an empty rectangle.
RECT CPhotoVariantDlg::GetItemRect(int nItem) const {
  RECT rc = {0, 0, 0, 0};
  if (nItem < 0 || nItem >= kItemCount || m_list.m_hWnd == NULL) return rc;
  CRect rcCell = m_list.GetCellRect();
  int nRow = nItem / kColumns - m_list.GetTopRow();
  rc.left = (nItem % kColumns) * rcCell.Width();
  rc.top = nRow * rcCell.Height();
  rc.right = rc.left + rcCell.Width();
  rc.bottom = rc.top + rcCell.Height();
  return rc;
}

// PtInRect leaves out the right and bottom edges, so a point on a shared edge belongs to one cell
// only, and empty rectangles match nothing.
int CPhotoVariantDlg::ItemFromPoint(POINT pt) const {
  for (int i = 0; i < kItemCount; ++i) {
    RECT rc = GetItemRect(i);
    if (::PtInRect(&rc, pt)) return i;
  }
  return -1;
}

int CPhotoVariantDlg::GetCurSel() const { return m_list.m_hWnd != NULL ? m_list.GetCurSel() : m_nInitialSel; }

void CPhotoVariantDlg::SetCurSel(int nItem) {
  if (nItem < -1 || nItem >= kItemCount) return;
  if (m_list.m_hWnd == NULL) {
    m_nInitialSel = nItem;
    return;
  }
  if (nItem >= 0) m_list.SetCurSel(nItem);
}

RECT CPhotoVariantDlg::GetPictureRect(int nItem) const {
  RECT rc = GetItemRect(nItem);
  ::InflateRect(&rc, -kPhotoItemInset, -kPhotoItemInset);
  // Without a picture the item's own rectangle stands in for the source.
  RECT rcSource = m_pPicture != NULL ? m_pPicture->GetSourceRect() : rc;
  SIZE fit = FitSizeKeepingProportions(rcSource.right - rcSource.left, rcSource.bottom - rcSource.top,
                                       rc.right - rc.left, rc.bottom - rc.top);
  RECT rcPicture;
  rcPicture.left = rc.left + ((rc.right - rc.left) - fit.cx) / 2;
  // For example, an inner height of 74 starting at 3 and a fitted height of 47 give a top of 3 +
  // 27 / 2 = 16.
  rcPicture.top = rc.top + ((rc.bottom - rc.top) - fit.cy) / 2;
  rcPicture.right = rcPicture.left + fit.cx;
  rcPicture.bottom = rcPicture.top + fit.cy;
  return rcPicture;
}

// A failure is not remembered: the entry stays null and the next call tries again.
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
  // Each correction starts from a fresh copy, so that m_pItemPicture stays uncorrected for the
  // other items.
  BYTE* pCopy = CopyPackedDib(m_pItemPicture);
  if (pCopy == NULL) return NULL;
  PHOTO_PARAMS params;
  GetPhotoParams(nItem, &params);
  m_pVariants[nItem] = PhotoCorrect(pCopy, params, TRUE);
  return m_pVariants[nItem];
}

void CPhotoVariantDlg::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  int nItem = (int)lpDIS->itemID;
  if (nItem < 0 || nItem >= kItemCount) return;
  m_list.DrawItemBackground(lpDIS);
  HDC hdc = lpDIS->hDC;
  RECT rcInner = lpDIS->rcItem;
  ::InflateRect(&rcInner, -kPhotoItemInset, -kPhotoItemInset);
  HBRUSH hWindow = ::GetSysColorBrush(COLOR_WINDOW);
  ::FillRect(hdc, &rcInner, hWindow);
  const BYTE* pVariant = GetItemPicture(nItem);
  if (pVariant == NULL) return;
  // The rectangle is in list coordinates; the shift that follows moves it to wherever lpDIS places
  // the item.
  RECT rcPicture = GetPictureRect(nItem);
  ::OffsetRect(&rcPicture, lpDIS->rcItem.left - GetItemRect(nItem).left, lpDIS->rcItem.top - GetItemRect(nItem).top);
  // The saved state removes the clip region again, which would otherwise cut off later drawing in
  // this DC.
  int nSaved = ::SaveDC(hdc);
  HRGN hClip = NULL;
  if (m_pPicture->m_bCropping) hClip = m_pPicture->MakeClipRegion(rcPicture);
  // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
  if (hClip != NULL) {
    ::SelectClipRgn(hdc, hClip);
    ::DeleteObject(hClip);
  }
  DrawPackedDib(hdc, rcPicture, pVariant, HALFTONE);
  ::RestoreDC(hdc, nSaved);
}

void CPhotoVariantDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl == IDC_PHOTO_VARIANT_LIST && lpDIS != NULL) {
    DrawItem(lpDIS);
    return;
  }
  CDialogHelp::OnDrawItem(nIDCtl, lpDIS);
}

void CPhotoVariantDlg::OnListDblClk() {
  if (GetCurSel() >= 0) OnOK();
}

void CPhotoVariantDlg::OnOK() {
  // The selection must be read while the list window still exists, because the base class ends the
  // dialog.
  int nSel = GetCurSel();
  m_nSelected = (nSel >= 0 && nSel < kItemCount) ? nSel : -1;
  CDialogHelp::OnOK();
}

// On IDCANCEL *pnIndex is left untouched, so the caller's value survives.
int RunPhotoVariantDialog(CBitmapObj* pPicture, int* pnIndex) {
  CPhotoVariantDlg dlg(AfxGetMainWnd(), pPicture);
  if (dlg.DoModal() != IDOK || dlg.m_nSelected < 0) return IDCANCEL;
  *pnIndex = dlg.m_nSelected;
  return IDOK;
}
