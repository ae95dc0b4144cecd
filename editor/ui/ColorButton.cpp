/*
 * Implements a button that shows the current colour beside a drop-down arrow and picks from a
 * pop-up palette. The palette inside the pop-up holds both the colour list and the selection, so
 * the accessors, painting, keyboard and dialog exchange all go through it. A press on the button
 * captures the mouse; moves and the release are then passed to the open pop-up in screen
 * coordinates. Changes made with the keyboard, and clicks on the colour part of the split kind,
 * are reported to the parent by a posted command.
 */
#include "editor/ui/ColorButton.h"

#include <algorithm>

// DDX_ColorButton relies on this class information to check the control's type before casting.
IMPLEMENT_DYNAMIC(CColorButton, CWnd)

BEGIN_MESSAGE_MAP(CColorButton, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CColorButton::CColorButton()
    : m_bArrowDown(FALSE), m_bColorDown(FALSE), m_bColorTracking(FALSE), m_dwSetMask(COLOR_SETS_DEFAULT) {}

// The windows are destroyed here, while the object is still a CColorButton and its handlers can
// still take the closing messages.
CColorButton::~CColorButton() {
  m_popup.DestroyWindow();
  DestroyWindow();
}

static BOOL CreateColorButtonOnPlaceholder(CWnd* pWnd, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, CWnd* pParent,
                                           UINT nID) {
  static LPCTSTR s_lpszClass = NULL;
  if (s_lpszClass == NULL)
    s_lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW), NULL,
                                      ::LoadIcon(NULL, IDI_APPLICATION));
  // The split kind draws its own push-button frame in OnPaint, so it gets no sunken edge.
  if ((dwStyle & COLORBTN_STYLE_MASK) != COLORBTN_SPLIT_PUSH) dwExStyle |= WS_EX_CLIENTEDGE;
  return pWnd->CreateEx(dwExStyle, s_lpszClass, "", dwStyle, rc, pParent, nID);
}

BOOL CColorButton::CreateFromDlgItem(CWnd* pParent, UINT nID, DWORD dwSetMask) {
  // Must be stored first: creating the window runs OnCreate, which fills the palette from this
  // mask.
  m_dwSetMask = dwSetMask;
  return ReplacePlaceholder(this, pParent, nID, 0, CreateColorButtonOnPlaceholder);
}

// Each byte of the mask names a set counted from 1, and bytes out of range are skipped. Mask
// 0x00000100 thus adds only g_colorSets[0], named by byte 1. BuildPalette comes last, when the
// colours have been added.
BOOL CColorButton::MakePopup(BOOL bTopmost) {
  if (!m_popup.CreatePopup(this, bTopmost)) return FALSE;
  // The built-in sets in mask byte order; a colour met twice is listed once.
  CColorPalette* pPalette = m_popup.GetPalette();
  for (int nByte = 0; nByte < 4; ++nByte) {
    int nSet = (int)((m_dwSetMask >> (8 * nByte)) & 0xFF);
    if (nSet < 1 || nSet > COLOR_SET_COUNT) continue;
    for (int i = 0; i < COLOR_SET_SIZE; ++i) pPalette->AddColor(g_colorSets[nSet - 1][i]);
  }
  m_popup.BuildPalette();
  return TRUE;
}

int CColorButton::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // Only the split kind floats its pop-up above other windows from the start.
  return MakePopup((lpcs->style & COLORBTN_STYLE_MASK) == COLORBTN_SPLIT_PUSH) ? 0 : -1;
}

// Lets colours be added or queried before the button has a window. Creation can fail, which is why
// the accessors check the palette for NULL.
CColorPopup* CColorButton::EnsurePopup() {
  if (m_popup.GetSafeHwnd() == NULL) MakePopup(TRUE);
  return &m_popup;
}

int CColorButton::AddColor(COLORREF cr) {
  CColorPalette* pPalette = EnsurePopup()->GetPalette();
  return pPalette != NULL ? pPalette->AddColor(cr) : -1;
}

int CColorButton::GetCount() {
  CColorPalette* pPalette = EnsurePopup()->GetPalette();
  return pPalette != NULL ? pPalette->GetCount() : 0;
}

// An index outside the list is reported as -1, so callers need to test only for that.
int CColorButton::GetCurSel() {
  CColorPalette* pPalette = EnsurePopup()->GetPalette();
  if (pPalette == NULL) return -1;
  int nSel = pPalette->GetCurSel();
  return nSel >= 0 && nSel < pPalette->GetCount() ? nSel : -1;
}

void CColorButton::SetCurSel(int nIndex) {
  CColorPalette* pPalette = EnsurePopup()->GetPalette();
  if (pPalette != NULL) pPalette->SelectColorIndex(nIndex);
  if (GetSafeHwnd() != NULL) Invalidate(FALSE);
}

COLORREF CColorButton::GetColorAt(int nIndex) {
  CColorPalette* pPalette = EnsurePopup()->GetPalette();
  return pPalette != NULL ? pPalette->GetColor(nIndex) : (COLORREF)-1;
}

CRect CColorButton::GetArrowRect() const {
  CRect rc;
  GetClientRect(&rc);
  // The arrow is as wide as a vertical scroll bar. With a client width of 60 and a bar of 17 it
  // covers 43 to 60 and the colour part 0 to 43; a button narrower than the bar is all arrow.
  rc.left = std::max(rc.left, rc.right - ::GetSystemMetrics(SM_CXVSCROLL));
  return rc;
}

CRect CColorButton::GetColorRect() const {
  CRect rc;
  GetClientRect(&rc);
  rc.right = GetArrowRect().left;
  return rc;
}

void CColorButton::Notify() {
  CWnd* pParent = GetParent();
  // Posted rather than sent, so the parent reacts only after the current mouse or key handler has
  // finished.
  if (pParent != NULL) pParent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), COLORBTN_CHANGED), (LPARAM)m_hWnd);
}

void CColorButton::OnPaint() {
  CPaintDC dc(this);
  HDC hdc = dc.GetSafeHdc();
  const BOOL bEnabled = IsWindowEnabled();
  CRect rcArrow = GetArrowRect();
  ::DrawFrameControl(hdc, &rcArrow, DFC_SCROLL,
                     DFCS_SCROLLDOWN | (bEnabled ? 0 : DFCS_INACTIVE) | (m_bArrowDown ? DFCS_PUSHED : 0));
  CRect rc = GetColorRect();
  if (GetButtonKind() == COLORBTN_SPLIT_PUSH) {
    ::DrawFrameControl(hdc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (m_bColorDown ? DFCS_PUSHED : 0));
    rc.DeflateRect(2, 2);
  }
  rc.DeflateRect(1, 1);
  // A disabled button leaves the colour area unfilled. When enabled, a colour of -1 is shown as
  // the window background.
  if (bEnabled) {
    COLORREF cr = GetColorAt(GetCurSel());
    HBRUSH hBrush = ::CreateSolidBrush(cr == (COLORREF)-1 ? ::GetSysColor(COLOR_WINDOW) : cr);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
  }
  rc.DeflateRect(1, 1);
  if (::GetFocus() == m_hWnd) ::DrawFocusRect(hdc, &rc);
}

void CColorButton::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  CColorPopup* pPopup = EnsurePopup();
  if (GetArrowRect().PtInRect(point)) {
    SetFocus();
    m_bArrowDown = TRUE;
    InvalidateRect(GetArrowRect(), FALSE);
    // Paints the pressed arrow at once, before the pop-up opens.
    UpdateWindow();
    pPopup->DropDown(this);
  } else if (GetColorRect().PtInRect(point)) {
    if (GetButtonKind() == COLORBTN_SPLIT_PUSH) {
      // Tracking lasts until the release, while the down flag follows the pointer, so the two are
      // kept apart.
      m_bColorDown = m_bColorTracking = TRUE;
      InvalidateRect(GetColorRect(), FALSE);
    } else {
      pPopup->DropDown(this);
    }
  } else {
    Default();
    return;
  }
  // With the capture, moves and the release reach this button even outside its window, so a colour
  // can be picked in one press, drag and release. Clicks outside both parts return earlier and
  // take no capture.
  SetCapture();
}

void CColorButton::OnMouseMove(UINT /*nFlags*/, CPoint point) {
  if (m_popup.IsShown()) {
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    m_popup.TrackMouse(ptScreen);
    BOOL bOver = GetArrowRect().PtInRect(point);
    // Repaints only when the pointer crosses the edge of the arrow, not on every move.
    if (bOver != m_bArrowDown) {
      m_bArrowDown = bOver;
      InvalidateRect(GetArrowRect(), FALSE);
    }
  }
  if (m_bColorTracking) {
    BOOL bOver = GetColorRect().PtInRect(point);
    if (bOver != m_bColorDown) {
      // Dragging off the colour part raises it and dragging back presses it again. A release while
      // it is raised sends no notification.
      m_bColorDown = bOver;
      InvalidateRect(GetColorRect(), FALSE);
    }
  }
}

void CColorButton::OnLButtonUp(UINT /*nFlags*/, CPoint point) {
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  if (m_popup.IsShown()) {
    // This may close the pop-up, so IsShown is asked again below instead of being remembered.
    m_popup.ButtonUp(ptScreen);
    CRect rcPopup;
    m_popup.GetWindowRect(&rcPopup);
    // Released away from the pop-up (on the arrow): the pop-up stays open
    // and tracks the mouse until the next click.
    if (m_popup.IsShown() && !rcPopup.PtInRect(ptScreen)) m_popup.SetCapture();
  }
  m_bArrowDown = FALSE;
  InvalidateRect(GetArrowRect(), FALSE);
  // While the pop-up is still open the capture is left as it is.
  if (!m_popup.IsShown() && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_bColorDown) {
    // The split kind's colour part applies the current colour again.
    Notify();
    m_bColorDown = FALSE;
    InvalidateRect(GetColorRect(), FALSE);
  }
  if (m_bColorTracking) {
    m_bColorTracking = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
}

void CColorButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Works on the palette's selection even while the pop-up is closed.
  int nSel = GetCurSel(), nNew;
  switch (nChar) {
    case VK_PRIOR:
    case VK_LEFT:
    case VK_UP:
      nNew = nSel - 1;
      break;
    case VK_NEXT:
    case VK_RIGHT:
    case VK_DOWN:
      nNew = nSel + 1;
      break;
    case VK_HOME:
      nNew = 0;
      break;
    case VK_END:
      nNew = GetCount() - 1;
      break;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      return;
  }
  // Steps past either end are refused, not wrapped. With nothing selected (-1), Right goes to 0
  // while Left gives -2 and is refused; End on an empty list gives -1 and is refused too.
  BOOL bChanged = nNew >= 0 && nNew < GetCount() && nNew != nSel;
  // The palette needs no NULL check here: bChanged requires a count above 0, and GetCount returns
  // 0 without a palette.
  if (bChanged) m_popup.GetPalette()->SelectColorIndex(nNew);
  InvalidateRect(GetColorRect(), FALSE);
  if (bChanged) Notify();
}

void CColorButton::OnSetFocus(CWnd* /*pOldWnd*/) { InvalidateRect(GetColorRect(), FALSE); }

void CColorButton::OnKillFocus(CWnd* /*pNewWnd*/) { InvalidateRect(GetColorRect(), FALSE); }

// Without DLGC_WANTARROWS the dialog would use the arrow keys to move between controls and
// OnKeyDown would not see them.
UINT CColorButton::OnGetDlgCode() { return (UINT)Default() | DLGC_WANTARROWS; }

void AFXAPI DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  // Finds only a button object already attached to the window. If there is none, or it is of
  // another class, the exchange ends and value keeps its content.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CColorButton))) return;
  CColorButton* pButton = (CColorButton*)pWnd;
  if (pDX->m_bSaveAndValidate) {
    value = pButton->GetColorAt(pButton->GetCurSel());
    return;
  }
  int nFound = -1;
  for (int i = 0, n = pButton->GetCount(); i < n && nFound < 0; ++i)
    if (pButton->GetColorAt(i) == value) nFound = i;
  // A colour missing from the list is added, and the index AddColor returns becomes the selection,
  // so the dialog can show a value outside the built-in sets.
  pButton->SetCurSel(nFound >= 0 ? nFound : pButton->AddColor(value));
}
