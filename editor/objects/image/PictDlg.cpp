// The make-picture page and the variant grid of one part.
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/PictObj.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const ICON_BUTTON_ENTRY kPictButtons[] = {{IDC_PICT_CHOOSE0, 1, 0}, {IDC_PICT_CHOOSE1, 1, 0}};

// One row per part; code below picks columns by number: 0 name, 1 value text, 2 scroll bar, 3
// choose button. The order must therefore stay as it is.
const UINT kGroupIds[2][4] = {{IDC_PICT_NAME0, IDC_PICT_VALUE0, IDC_PICT_SCROLL0, IDC_PICT_CHOOSE0},
                              {IDC_PICT_NAME1, IDC_PICT_VALUE1, IDC_PICT_SCROLL1, IDC_PICT_CHOOSE1}};

CString ResString(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

void SetValueText(CWnd* pPage, int n, int nValue, int nHighest) {
  CString s;
  s.Format(IDS_SCROLL_POSITION, nValue, nHighest);
  pPage->SetDlgItemText(kGroupIds[n][1], s);
}

}  // namespace

// The page keeps its state in m_obj. The list sets the category, the scroll bars and the random
// button set the part values, and each change ends in RepaintPreview, after which OnPaint draws
// m_obj anew.
IMPLEMENT_DYNCREATE(CPictDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CPictDlg, CPropertyPageHelp)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_PICT_LIST, OnListChanged)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_PICT_RANDOM, OnRandom)
ON_BN_CLICKED(IDC_PICT_CHOOSE0, OnChoosePart0)
ON_BN_CLICKED(IDC_PICT_CHOOSE1, OnChoosePart1)
ON_WM_LBUTTONDBLCLK()
ON_WM_PAINT()
END_MESSAGE_MAP()

CPictDlg::CPictDlg() : CPropertyPageHelp(IDD_PICT_PAGE) {
  ::SetRect(&m_rcPreview, 0, 0, 100, 100);
  // A provisional square until OnInitDialog measures the preview window; m_obj.m_rect has to match
  // m_rcPreview, since hit tests compare the two.
  m_obj.m_rect = m_rcPreview;
}

CPictDlg::~CPictDlg() {}

BOOL CPictDlg::OnInitDialog() {
  m_buttons.Create(this, kPictButtons, 2, IDB_PICT_BUTTONS, 6);
  CPropertyPageHelp::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PICT_LIST, this);
  HBITMAP hbm = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_PICT_CATEGORIES));
  HBITMAP hMask = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_PICT_CATEGORIES_MASK));
  BITMAP bm = {};
  // The bitmap is a strip with one image per category, so a strip 32 * PICT_CATEGORY_COUNT pixels
  // wide gives images 32 wide.
  if (hbm != NULL && ::GetObject(hbm, sizeof(bm), &bm) &&
      m_images.Create(bm.bmWidth / PICT_CATEGORY_COUNT, bm.bmHeight, ILC_COLOR24 | ILC_MASK, PICT_CATEGORY_COUNT,
                      PICT_CATEGORY_COUNT)) {
    ImageList_Add(m_images.m_hImageList, hbm, hMask);
    m_list.SetImageList(&m_images, LVSIL_NORMAL);
  }
  // ImageList_Add copies the pixels, so both bitmaps can go now.
  if (hbm != NULL) ::DeleteObject(hbm);
  if (hMask != NULL) ::DeleteObject(hMask);
  // Item number, image number and category number are the same; OnListChanged depends on this when
  // it passes iItem on as the category.
  for (int i = 0; i < PICT_CATEGORY_COUNT; ++i) m_list.InsertItem(i, ResString((UINT)g_pictCategories[i].nNameId), i);
  int nCategory = m_obj.m_nCategory;
  if (nCategory < 0 || nCategory >= PICT_CATEGORY_COUNT) nCategory = 0;
  ShowCategory(nCategory, TRUE);
  // This raises LVN_ITEMCHANGED and so runs ShowCategory a second time, which changes nothing
  // because the values are already within their ranges.
  m_list.SetItemState(nCategory, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(nCategory, FALSE);
  // Zero counts as not set yet and is filled from the clock in tenths of a second; an earlier
  // value is kept.
  if (g_nPictRandom == 0) g_nPictRandom = (UINT32)(::GetTickCount() / 100);
  CWnd* pPreview = GetDlgItem(IDC_PICT_PREVIEW);
  if (pPreview != NULL) {
    CRect rc;
    pPreview->GetWindowRect(&rc);
    ScreenToClient(&rc);
    int nSide = PictPreviewSide(rc.Width(), rc.Height());
    pPreview->MoveWindow(rc.left, rc.top, nSide, nSide);
    // The client rectangle starts at (0, 0) and leaves out the border, so m_rcPreview is in the
    // preview's own coordinates, not the page's.
    pPreview->GetClientRect(&m_rcPreview);
    m_obj.m_rect = m_rcPreview;
  }
  return TRUE;
}

BOOL CPictDlg::OnSetActive() {
  BOOL bResult = CPropertyPageHelp::OnSetActive();
  // Done at each activation, not just once, so the sheet can bring m_obj up to date after work on
  // other pages. Under a parent of another class m_obj stays as it is.
  CWxObjProperty* pSheet = DYNAMIC_DOWNCAST(CWxObjProperty, GetParent());
  if (pSheet != NULL) pSheet->ApplyToObject(&m_obj, 2);
  return bResult;
}

// Makes the category current and fits the controls to its parts. The values come from m_obj when
// bFromObject is set, otherwise from the scroll bars. A category out of range changes nothing.
void CPictDlg::ShowCategory(int nCategory, BOOL bFromObject) {
  if (nCategory < 0 || nCategory >= PICT_CATEGORY_COUNT) return;
  // Must be stored before the parts are asked for below, because they depend on the category.
  m_obj.m_nCategory = nCategory;
  CString s;
  s.Format("\"%s\"", (LPCSTR)ResString((UINT)g_pictCategories[nCategory].nNameId));
  SetDlgItemText(IDC_PICT_CATNAME, s);
  int nParts = m_obj.GetPartCount();
  for (int n = 0; n < 2; ++n)
    for (UINT nId : kGroupIds[n]) {
      CWnd* pWnd = GetDlgItem(nId);
      if (pWnd != NULL) pWnd->ShowWindow(n < nParts ? SW_SHOW : SW_HIDE);
    }
  for (int n = 0; n < nParts && n < 2; ++n) {
    const PICT_PART* p = m_obj.GetPart(n);
    HWND hBar = ::GetDlgItem(m_hWnd, (int)kGroupIds[n][2]);
    int v = bFromObject || hBar == NULL ? m_obj.m_nValues[n] : ::GetScrollPos(hBar, SB_CTL);
    // A value left from another category may not fit this one: with a range of 1 to 12, 20 becomes
    // 12 and 0 becomes 1. The result is written back so that the preview and the controls agree.
    v = std::max((int)p->nLowest, std::min(v, (int)p->nHighest));
    m_obj.m_nValues[n] = v;
    if (hBar != NULL) {
      ::SetScrollRange(hBar, SB_CTL, p->nLowest, p->nHighest, FALSE);
      ::SetScrollPos(hBar, SB_CTL, v, TRUE);
    }
    SetDlgItemText(kGroupIds[n][0], ResString(p->nNameId));
    SetValueText(this, n, v, p->nHighest);
  }
}

void CPictDlg::RandomizeValues(BOOL bCategory) {
  PictRandomize(&m_obj, bCategory);
  if (bCategory && m_list.m_hWnd != NULL) {
    // The list shows the new category and takes the new values from the
    // object.
    m_list.SetItemState(m_obj.m_nCategory, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(m_obj.m_nCategory, FALSE);
  }
  // Still needed when the category stayed the same, since the list then reports no new selection
  // and the scroll bars would keep the old values.
  ShowCategory(m_obj.m_nCategory, TRUE);
  RepaintPreview();
}

void CPictDlg::RepaintPreview() {
  if (m_hWnd == NULL) return;
  CWnd* pPreview = GetDlgItem(IDC_PICT_PREVIEW);
  if (pPreview != NULL) {
    CRect rc;
    pPreview->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The page's own area under the preview is invalidated, not the preview window, because the
    // page's OnPaint does the drawing. Without erasing, the old picture stays until the new one
    // covers it.
    InvalidateRect(&rc, FALSE);
  }
}

void CPictDlg::OnListChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  NMLISTVIEW* pNM = (NMLISTVIEW*)pNMHDR;
  // Moving from item 2 to item 5 reports both items, and focus changes are reported too; only the
  // one that becomes selected passes.
  if ((pNM->uChanged & LVIF_STATE) && (pNM->uNewState & LVIS_SELECTED) && !(pNM->uOldState & LVIS_SELECTED)) {
    ShowCategory(pNM->iItem, TRUE);
    RepaintPreview();
  }
  *pResult = 0;
}

void CPictDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar == NULL) return;
  int n = pScrollBar->GetDlgCtrlID() == IDC_PICT_SCROLL1 ? 1 : 0;
  int nNew = HandleScrollBar(pScrollBar->m_hWnd, SB_CTL, (int)nSBCode, (int)nPos,
                             ::GetDlgItem(m_hWnd, (int)kGroupIds[n][1]), 1, 5);
  // A negative answer means there is no new position, so the value and the preview are left alone.
  if (nNew >= 0) {
    m_obj.m_nValues[n] = nNew;
    RepaintPreview();
  }
}

// Sends the message a moved thumb would send, so that a chosen value takes the same path through
// OnHScroll as a scrolled one.
void CPictDlg::SetPartValue(int n, int nValue) {
  CScrollBar* pBar = (CScrollBar*)GetDlgItem(kGroupIds[n][2]);
  if (pBar != NULL) SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, (WORD)nValue), (LPARAM)pBar->m_hWnd);
}

// GetKeyState is negative while the key is down, so holding Shift picks a random category as well
// as random values.
void CPictDlg::OnRandom() { RandomizeValues(::GetKeyState(VK_SHIFT) < 0); }

void CPictDlg::OnChoosePart0() { ChoosePart(0); }

void CPictDlg::OnChoosePart1() { ChoosePart(1); }

// The dialog works on a copy, so m_obj changes only after OK.
void CPictDlg::ChoosePart(int n) {
  if (m_obj.GetPart(n) == NULL) return;
  CPictPartDlg dlg(m_obj, n, this);
  if (dlg.DoModal() == IDOK) SetPartValue(n, dlg.m_nValue);
}

void CPictDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CWnd* pPreview = GetDlgItem(IDC_PICT_PREVIEW);
  if (pPreview == NULL) return;
  // The point goes from page to screen to preview coordinates, the ones the part rectangles use.
  ClientToScreen(&point);
  pPreview->ScreenToClient(&point);
  if (!::PtInRect(&m_rcPreview, point)) return;
  // Goes from the last part to the first, so where rectangles overlap the later part wins.
  for (int n = m_obj.GetPartCount() - 1; n >= 0; --n) {
    RECT rc;
    if (m_obj.GetPartRect(n, &rc) && ::PtInRect(&rc, point)) {
      // Posted as a click on the part's choose button, so the modal dialog opens only after this
      // mouse message is finished.
      PostMessage(WM_COMMAND, MAKEWPARAM(kGroupIds[n][3], BN_CLICKED), 0);
      return;
    }
  }
  (void)nFlags;
}

void CPictDlg::OnPaint() {
  // Has to be created even when there is no preview: it validates the page, and without it
  // WM_PAINT would keep coming.
  CPaintDC dcPage(this);
  CWnd* pPreview = GetDlgItem(IDC_PICT_PREVIEW);
  if (pPreview == NULL) return;
  CClientDC dc(pPreview);
  CRect rc = m_rcPreview;
  CDC mem;
  CBitmap bmp;
  // The picture is built in memory and copied in one go, which avoids flicker.
  if (!mem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height())) return;
  CBitmap* pOld = mem.SelectObject(&bmp);
  m_obj.m_rect = m_rcPreview;
  m_obj.DrawPreview(pPreview, &mem, &m_rcPreview);
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before it is destroyed, as a selected bitmap cannot be
  // deleted.
  mem.SelectObject(pOld);
}

// ---------------------------------------------------------------------------
// CPictPartDlg

int CPictPartDlg::s_bWholePicture = 1;

// Shows each value of one part as a cell of a grid, drawn from a private copy of the object. Cell
// k stands for the value nLowest + k, and m_nValue carries the choice back.
BEGIN_MESSAGE_MAP(CPictPartDlg, CDialogHelp)
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_PICT_WHOLE, OnWhole)
ON_CONTROL(LISTWND_DBLCLK, IDC_PICT_GRID, OnGridDblClk)
END_MESSAGE_MAP()

CPictPartDlg::CPictPartDlg(const CPictObj& obj, int nPart, CWnd* pParent)
    : CDialogHelp(IDD_PICT_PART, pParent), m_nPart(nPart), m_nValue(0) {
  m_obj.CopyFrom(obj);
  m_nValue = nPart >= 0 && nPart < 4 ? obj.m_nValues[nPart] : 0;
}

BOOL CPictPartDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  const PICT_PART* p = m_obj.GetPart(m_nPart);
  CString strFormat, strCaption;
  GetWindowText(strFormat);
  strCaption.Format(strFormat, (LPCSTR)ResString((UINT)g_pictCategories[m_obj.m_nCategory].nNameId));
  SetWindowText(strCaption);
  CWnd* pPlace = GetDlgItem(IDC_PICT_GRID);
  if (pPlace != NULL) {
    CRect rc;
    pPlace->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The placeholder only supplies the position; it goes first because the grid takes over its
    // id.
    pPlace->DestroyWindow();
    m_grid.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rc, this, IDC_PICT_GRID);
  }
  if (p != NULL) {
    // A range of 3 to 10 gives 8 cells, and the value 5 selects cell 2.
    m_grid.SetItemCount(p->nHighest - p->nLowest + 1, 5, 4, TRUE);
    m_grid.SetCurSel(m_obj.m_nValues[m_nPart] - p->nLowest);
  }
  CheckDlgButton(IDC_PICT_WHOLE, s_bWholePicture ? BST_CHECKED : BST_UNCHECKED);
  // With a single part there are no others to show or leave out, so the choice is hidden.
  if (m_obj.GetPartCount() < 2) GetDlgItem(IDC_PICT_WHOLE)->ShowWindow(SW_HIDE);
  return TRUE;
}

void CPictPartDlg::DrawVariant(CDC* pDC, const RECT& rc, int k) {
  const PICT_PART* p = m_obj.GetPart(m_nPart);
  if (p == NULL) return;
  CPictObj obj;
  obj.CopyFrom(m_obj);
  obj.TakeDCColors(pDC);
  // The loop also clears the part being shown, so its own value has to be set afterwards.
  if (!s_bWholePicture)
    for (int& v : obj.m_nValues) v = 0;
  obj.m_nValues[m_nPart] = p->nLowest + k;
  obj.m_rect = rc;
  // Cells show the picture unrotated, whatever the object's angle.
  obj.m_nAngle = 0;
  obj.Draw(pDC, WXDRAW_PREVIEW);
}

void CPictPartDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != IDC_PICT_GRID) {
    CDialogHelp::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  m_grid.DrawItemBackground(lpDIS);
  DrawVariant(CDC::FromHandle(lpDIS->hDC), lpDIS->rcItem, (int)lpDIS->itemID);
}

void CPictPartDlg::OnWhole() {
  // The flag is static, so the choice holds for the next time the dialog opens.
  s_bWholePicture = IsDlgButtonChecked(IDC_PICT_WHOLE) == BST_CHECKED ? 1 : 0;
  const PICT_PART* p = m_obj.GetPart(m_nPart);
  if (p == NULL) return;
  // Read before the item count is set again and put back after it, so the user's selection is
  // kept.
  int nCur = m_grid.GetCurSel();
  m_grid.SetItemCount(p->nHighest - p->nLowest + 1, 5, 4, FALSE);
  m_grid.SetCurSel(nCur);
  m_grid.Invalidate();
}

void CPictPartDlg::OnGridDblClk() { OnOK(); }

void CPictPartDlg::OnOK() {
  const PICT_PART* p = m_obj.GetPart(m_nPart);
  int nLowest = p != NULL ? p->nLowest : 0;
  int nCur = m_grid.m_hWnd != NULL ? m_grid.GetCurSel() : -1;
  // With a lowest value of 3, cell 2 answers 5; without a selection the answer is 2, one below the
  // range.
  m_nValue = nCur >= 0 ? nLowest + nCur : nLowest - 1;
  EndDialog(IDOK);
}
