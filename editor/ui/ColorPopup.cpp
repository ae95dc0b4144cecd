// The colour palette, the pop-up that holds it and the pop-up's
// other-colours button (the colour button itself is in ColorButton.cpp).
#include <algorithm>

#include "editor/ui/AppSettings.h"
#include "editor/ui/ColorButton.h"
#include "platform/wxres42/resource.h"

// Keeps the colours a button offers and runs the drop-down window that picks one. The first
// m_nBaseCount items stay, while BuildPalette replaces whatever follows them. DropDown builds,
// sizes and places the window, then Show records the selection. Mouse moves change the selection
// at once; a release either marks it as chosen or puts the recorded one back, and Hide notifies
// the owner when a colour was chosen. The colour dialog's result takes a separate path, with its
// own notification after Hide.
const COLORREF g_colorSets[COLOR_SET_COUNT][COLOR_SET_SIZE] = {
    {RGB(0, 0, 0), RGB(51, 51, 51), RGB(102, 102, 102), RGB(128, 128, 128), RGB(153, 153, 153), RGB(192, 192, 192),
     RGB(204, 204, 204), RGB(255, 255, 255)},
    {RGB(255, 0, 0), RGB(255, 153, 0), RGB(255, 255, 0), RGB(0, 255, 51), RGB(0, 153, 153), RGB(0, 0, 255),
     RGB(102, 0, 255), RGB(204, 102, 255)},
    {RGB(255, 102, 102), RGB(255, 204, 51), RGB(204, 255, 51), RGB(102, 204, 153), RGB(0, 204, 153), RGB(51, 153, 255),
     RGB(153, 153, 255), RGB(255, 153, 255)},
    {RGB(128, 0, 128), RGB(153, 102, 51), RGB(128, 128, 0), RGB(51, 102, 51), RGB(51, 102, 102), RGB(0, 0, 128),
     RGB(51, 0, 153), RGB(153, 0, 153)},
    {RGB(255, 204, 204), RGB(255, 204, 153), RGB(255, 255, 204), RGB(204, 255, 204), RGB(153, 255, 153),
     RGB(204, 255, 255), RGB(204, 204, 255), RGB(255, 204, 255)},
    {RGB(153, 0, 0), RGB(153, 102, 51), RGB(204, 204, 102), RGB(153, 204, 153), RGB(153, 204, 204), RGB(102, 153, 204),
     RGB(102, 102, 153), RGB(153, 102, 153)},
};

namespace {

const int kColumns = 8;
const int kCell = 16;         // cell size of the dropped-down palette
const int kOtherHeight = 20;  // the other-colours row without its frame

}  // namespace

COLORREF* GetCustomColors() {
  CAppSettings* pSettings = GetAppSettings();
  return pSettings != NULL ? pSettings->CustomColors : CColorDialog::GetSavedCustomColors();
}

// --- CColorPalette ---------------------------------------------------------------------------------------

int CColorPalette::AddColor(COLORREF cr) {
  // A colour that already has a cell adds nothing, so custom colours that repeat each other or a
  // built-in one leave the palette with fewer than m_nBaseCount + 16 items.
  for (int i = 0; i < m_nCount; ++i)
    if ((COLORREF)m_itemData[i] == cr) return i;
  SetItemCount(m_nCount + 1, m_nColumns, m_nRows, FALSE);
  return SetItemData(m_nCount - 1, cr);
}

// Leaves m_nSel as it was, so the selection may lie past the end until the caller selects again. n
// is cut to the items that exist: with 49 items, removing 20 from index 32 removes 17.
void CColorPalette::RemoveColors(int nIndex, int n) {
  if (nIndex < 0 || nIndex >= m_nCount || n <= 0) return;
  n = std::min(n, m_nCount - nIndex);
  m_itemData.RemoveAt(nIndex, n);
  m_nCount -= n;
}

COLORREF CColorPalette::GetColor(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCount ? (COLORREF)m_itemData[nIndex] : (COLORREF)-1;
}

void CColorPalette::SelectColorIndex(int nIndex) {
  SetCurSel(nIndex);
  if (GetSafeHwnd() == NULL) return;
  SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_POS | SIF_PAGE};
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

// Sets m_nSel directly and repaints just the two cells involved. Over the unused end of the last
// row the selection stays: 33 colours take five rows, and the seven places after index 32 are no
// cells.
BOOL CColorPalette::TrackPoint(CPoint ptScreen) {
  if (GetSafeHwnd() == NULL) return FALSE;
  CPoint pt = ptScreen;
  ScreenToClient(&pt);
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(pt)) return FALSE;
  int nIndex = ItemFromPoint(pt);
  if (nIndex >= m_nCount || nIndex == m_nSel) return FALSE;
  int nOld = m_nSel;
  m_nSel = nIndex;
  RedrawItem(nOld);
  RedrawItem(nIndex);
  return TRUE;
}

// --- CColorPopupButton ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorPopupButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CColorPopupButton::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
  // The pop-up holds the capture: the button takes it itself while pressed.
  ::ReleaseCapture();
  Default();
}

void CColorPopupButton::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
  Default();  // a click runs the other-colours command, which hides the pop-up
  CColorPopup* pPopup = (CColorPopup*)GetParent();
  // The click command is sent, not posted, so OnOtherColors has already run, modal dialog
  // included, and the pop-up is hidden. After a release off the button it is still shown and needs
  // the capture back.
  if (pPopup != NULL && pPopup->IsShown()) pPopup->SetCapture();
}

// --- CColorPopup -----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorPopup, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DRAWITEM()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(IDC_COLOR_OTHER, OnOtherColors)
END_MESSAGE_MAP()

CColorPopup::CColorPopup()
    : m_pPalette(NULL),
      m_bShown(FALSE),
      m_pOwner(NULL),
      m_nBaseCount(-1),
      m_bChosen(FALSE),
      m_pOther(NULL),
      m_crAtShow((COLORREF)-1),
      m_nIndexAtShow(-1) {}

// The windows go first, while the C++ objects of the child controls still exist.
CColorPopup::~CColorPopup() {
  DestroyWindow();
  delete m_pPalette;
  delete m_pOther;
}

BOOL CColorPopup::CreatePopup(CColorButton* pOwner, BOOL bTopmost) {
  m_pOwner = pOwner;
  static LPCTSTR s_lpszClass = NULL;
  if (s_lpszClass == NULL)
    s_lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW),
                                      NULL, ::LoadIcon(NULL, IDI_APPLICATION));
  HWND hOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
  return CreateEx(bTopmost ? WS_EX_TOPMOST : 0, s_lpszClass, "Color", WS_POPUP, CRect(0, 0, 0, 0),
                  CWnd::FromHandle(hOwner), 0);
}

int CColorPopup::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // A button made again after its window was destroyed starts afresh.
  delete m_pPalette;
  delete m_pOther;
  // Must be null here: if creating the palette fails, OnCreate returns before m_pOther is set
  // again, and the destructor would delete the old button twice.
  m_pOther = NULL;
  m_nBaseCount = -1;
  m_bShown = m_bChosen = FALSE;
  m_nIndexAtShow = -1;
  m_pPalette = new CColorPalette;
  if (!m_pPalette->Create(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_COLOR_PALETTE)) return -1;
  CString strOther;
  if (!strOther.LoadString(IDS_COLOR_OTHER)) strOther = "&Other Colors...";
  m_pOther = new CColorPopupButton;
  if (!m_pOther->Create(strOther, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this, IDC_COLOR_OTHER))
    return -1;
  return 0;
}

// A rebuild can change the index of a colour after the built-in part, so the selected colour
// itself is remembered and looked up again. The built-in colours must be present before the first
// call, which fixes m_nBaseCount. With 32 of them, 16 new custom colours and a selected colour
// found in neither, the result is 49 items.
void CColorPopup::BuildPalette() {
  if (m_pPalette == NULL) return;
  int nSel = m_pPalette->GetCurSel();
  BOOL bKeep = nSel >= 0 && nSel < m_pPalette->GetCount();
  COLORREF crKeep = bKeep ? m_pPalette->GetColor(nSel) : 0;
  if (m_nBaseCount < 0)
    m_nBaseCount = m_pPalette->GetCount();
  else
    m_pPalette->RemoveColors(m_nBaseCount, m_pPalette->GetCount() - m_nBaseCount);
  const COLORREF* pCustom = GetCustomColors();
  for (int i = 0; i < 16; ++i) m_pPalette->AddColor(pCustom[i]);
  if (bKeep) m_pPalette->SelectColorIndex(m_pPalette->AddColor(crKeep));
}

void CColorPopup::DropDown(CColorButton* pOwner) {
  if (GetSafeHwnd() == NULL || pOwner == NULL) return;
  m_pOwner = pOwner;
  BuildPalette();
  int nCount = m_pPalette->GetCount();
  int nRows = (nCount + kColumns - 1) / kColumns;
  m_pPalette->SetItemCount(nCount, kColumns, nRows, FALSE);
  const int F = ::GetSystemMetrics(SM_CXFRAME), G = ::GetSystemMetrics(SM_CYFRAME);
  // The kind is compared as a whole, not as a bit, so kind 3, which contains bit 0x0001, still
  // gets the row.
  const BOOL bOther = pOwner->GetButtonKind() != COLORBTN_NO_OTHER;
  const int S = bOther ? G + kOtherHeight : 0;
  // With F and G both 4 and 33 colours in 5 rows, S is 24, cx is 8 + 128 = 136 and cy is 24 + 80 +
  // 8 = 112. The palette becomes 128 by 80, and the button starts at 88 and is 20 high, leaving 4
  // below it.
  const int cx = 2 * F + kColumns * kCell, cy = S + kCell * nRows + 2 * G;
  CRect rcOwner;
  pOwner->GetClientRect(&rcOwner);
  pOwner->ClientToScreen(&rcOwner);
  CPoint pt(rcOwner.left, rcOwner.bottom);
  if (pt.y + cy > ::GetSystemMetrics(SM_CYSCREEN)) pt.y = rcOwner.top - cy;
  if (pt.x + cx > ::GetSystemMetrics(SM_CXSCREEN)) pt.x = ::GetSystemMetrics(SM_CXSCREEN) - cx;
  SetWindowPos(NULL, pt.x, pt.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  m_pPalette->MoveWindow(F, G, cx - 2 * F, cy - S - 2 * G, FALSE);
  m_pPalette->SelectColorIndex(m_pPalette->GetCurSel());
  CWnd* pOwnerParent = pOwner->GetParent();
  if (pOwnerParent != NULL) m_pOther->SetFont(pOwnerParent->GetFont(), FALSE);
  m_pOther->MoveWindow(F, cy - S, cx - 2 * F, S - G, FALSE);
  m_pOther->ShowWindow(bOther ? SW_SHOWNA : SW_HIDE);
  Show();
}

// Records what RestoreSelection goes back to and what the colour dialog starts from, so DropDown
// calls it after its last change to the selection.
void CColorPopup::Show() {
  int nSel = m_pPalette->GetCurSel();
  m_nIndexAtShow = nSel >= 0 && nSel < m_pPalette->GetCount() ? nSel : -1;
  m_crAtShow = m_pPalette->GetColor(m_nIndexAtShow);
  m_bChosen = FALSE;
  m_bShown = TRUE;
  ShowWindow(SW_SHOWNA);
  Invalidate(FALSE);
}

void CColorPopup::Hide() {
  if (GetSafeHwnd() != NULL) ShowWindow(SW_HIDE);
  if (!m_bShown) return;
  m_bShown = FALSE;
  if (m_bChosen) NotifyOwner();
}

void CColorPopup::NotifyOwner() {
  if (m_pOwner == NULL || m_pOwner->GetSafeHwnd() == NULL) return;
  m_pOwner->Invalidate(FALSE);
  m_pOwner->Notify();
}

void CColorPopup::RestoreSelection() {
  if (m_pPalette != NULL && m_pPalette->GetCurSel() != m_nIndexAtShow) {
    int nOld = m_pPalette->GetCurSel();
    m_pPalette->m_nSel = m_nIndexAtShow;
    m_pPalette->RedrawItem(nOld);
    m_pPalette->RedrawItem(m_nIndexAtShow);
  }
}

void CColorPopup::TrackMouse(CPoint ptScreen) {
  CRect rc;
  GetWindowRect(&rc);
  if (rc.PtInRect(ptScreen) && m_pPalette != NULL) m_pPalette->TrackPoint(ptScreen);
}

// The palette's whole rectangle counts, so a release over an unused place takes the cell tracked
// last. A release outside the pop-up leaves it open with the old selection. Either this window or
// the owner may hold the capture.
void CColorPopup::ButtonUp(CPoint ptScreen) {
  CRect rcPalette;
  m_pPalette->GetWindowRect(&rcPalette);
  if (rcPalette.PtInRect(ptScreen))
    m_bChosen = TRUE;
  else
    RestoreSelection();
  CRect rcClient;
  GetClientRect(&rcClient);
  ClientToScreen(&rcClient);
  if (rcClient.PtInRect(ptScreen)) {
    if (::GetCapture() == m_hWnd || (m_pOwner != NULL && ::GetCapture() == m_pOwner->GetSafeHwnd())) ::ReleaseCapture();
    Hide();
  }
}

void CColorPopup::OnMouseMove(UINT /*nFlags*/, CPoint point) {
  ClientToScreen(&point);
  TrackMouse(point);
}

void CColorPopup::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(point)) {
    // A click outside cancels.
    RestoreSelection();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Hide();
    return;
  }
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  CRect rcOther;
  m_pOther->GetWindowRect(&rcOther);
  if (m_pOther->IsWindowVisible() && rcOther.PtInRect(ptScreen)) {
    RestoreSelection();
    CPoint ptButton = ptScreen;
    m_pOther->ScreenToClient(&ptButton);
    // The capture keeps the press from reaching the button, so it is passed on in the button's own
    // client coordinates.
    m_pOther->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptButton.x, ptButton.y));
  }
}

void CColorPopup::OnLButtonUp(UINT /*nFlags*/, CPoint point) {
  ClientToScreen(&point);
  ButtonUp(point);
}

BOOL CColorPopup::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CColorPopup::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  ::FillRect(dc.GetSafeHdc(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  ::DrawEdge(dc.GetSafeHdc(), &rc, EDGE_RAISED, BF_RECT);
}

void CColorPopup::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != (int)IDC_COLOR_PALETTE || lpDIS->CtlType != ODT_LISTBOX) {
    CWnd::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  RECT rc = lpDIS->rcItem;
  HBRUSH hBrush = ::CreateSolidBrush((COLORREF)lpDIS->itemData);
  ::FillRect(lpDIS->hDC, &rc, hBrush);
  ::DeleteObject(hBrush);
  ::DrawEdge(lpDIS->hDC, &rc, (lpDIS->itemState & ODS_SELECTED) ? EDGE_ETCHED : EDGE_SUNKEN, BF_RECT);
}

// Hide sends no notification here, because no cell was chosen; after OK the owner is told
// directly. The dialog works on the shared custom colours, so the palette is rebuilt before the
// new colour is added. The colour selected until then remains an item until the next BuildPalette.
void CColorPopup::OnOtherColors() {
  Hide();
  COLORREF* pCustom = GetCustomColors();
  CColorDialog dlg(m_crAtShow == (COLORREF)-1 ? 0 : m_crAtShow, CC_FULLOPEN, m_pOwner);
  dlg.m_cc.lpCustColors = pCustom;
  if (dlg.DoModal() != IDOK) return;
  BuildPalette();
  m_pPalette->SelectColorIndex(m_pPalette->AddColor(dlg.GetColor()));
  NotifyOwner();
}
