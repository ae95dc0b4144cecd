/*
 * Runs a dialog button that lights up under the pointer. SubclassItem attaches it to the dialog's
 * control and stores the pictures and caption mode that DrawItem uses later. OnSetCursor switches
 * the hot state from the hit test made by OnNcHitTest, and OnTimer ends it once the pointer has
 * gone elsewhere. These changes go through SetHot, which keeps m_bHot and the timer in step but
 * does not repaint, so a caller that needs new pixels invalidates the button itself.
 */
#include "editor/ui/HoverButton.h"

#include <algorithm>

#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHoverButton::CHoverButton() : m_pImageList(NULL), m_cxImage(0), m_cyImage(0), m_bHot(FALSE), m_nTimer(0) {
  memset(&m_info, 0, sizeof(m_info));
}

BOOL CHoverButton::SubclassItem(CImageList* pImageList, const HOVER_BUTTON_INFO& info, CWnd* pParent) {
  if (pParent == NULL || !SubclassDlgItem((UINT)info.nID, pParent)) return FALSE;
  // The button type is a number held in the BS_TYPEMASK bits, not a set of flags, so the old type
  // must be cleared before BS_OWNERDRAW is put in.
  ModifyStyle(BS_ICON | BS_BITMAP | BS_TYPEMASK, BS_OWNERDRAW);
  m_cxImage = m_cyImage = 0;
  IMAGEINFO ii;
  if (pImageList != NULL && pImageList->GetSafeHandle() != NULL && pImageList->GetImageInfo(info.nImage, &ii)) {
    m_cxImage = ii.rcImage.right - ii.rcImage.left;
    m_cyImage = ii.rcImage.bottom - ii.rcImage.top;
  }
  m_pImageList = pImageList;
  m_info = info;
  return TRUE;
}

BOOL CHoverButton::SetHot(BOOL bHot) {
  // Normalised so that the comparison with m_bHot works for any non-zero value.
  bHot = bHot ? TRUE : FALSE;
  // Never while the button is being pressed.
  if (bHot == m_bHot || (m_hWnd != NULL && ::GetCapture() == m_hWnd)) return FALSE;
  if (!bHot) {
    if (m_nTimer != 0) KillTimer(m_nTimer);
    m_nTimer = 0;
  } else if (m_nTimer == 0) {
    m_nTimer = SetTimer(kTimerId, kTimerPeriod, NULL);
  }
  m_bHot = bHot;
  return TRUE;
}

// The window rectangle and the point are both in screen coordinates, so the region needs no
// mapping.
int CHoverButton::HitRounded(CPoint ptScreen) const {
  CRect rc;
  GetWindowRect(&rc);
  HRGN hRgn = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, kCorner, kCorner);
  if (hRgn == NULL) return -1;
  int nIn = ::PtInRegion(hRgn, ptScreen.x, ptScreen.y) ? 1 : 0;
  ::DeleteObject(hRgn);
  return nIn;
}

// Points in the cut-off corners answer HTNOWHERE, and OnSetCursor makes the button hot for
// HTCLIENT alone.
LRESULT CHoverButton::OnNcHitTest(CPoint point) {
  int nIn = HitRounded(point);
  if (nIn < 0) return CButton::OnNcHitTest(point);
  return nIn ? HTCLIENT : HTNOWHERE;
}

BOOL CHoverButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  BOOL bClient = nHitTest == HTCLIENT;
  // SetHot refuses while the mouse is captured, and then there is nothing to repaint.
  if (bClient != m_bHot && SetHot(bClient)) Invalidate(FALSE);
  if (!bClient) return CButton::OnSetCursor(pWnd, nHitTest, message);
  HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_LINK_HAND));
  ::SetCursor(hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_HAND));
  return TRUE;
}

void CHoverButton::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != m_nTimer || m_nTimer == 0) {
    CButton::OnTimer(nIDEvent);
    return;
  }
  CPoint pt;
  ::GetCursorPos(&pt);
  // The test is for 0 exactly: -1 means the shape could not be made and leaves the hot state
  // alone.
  if (HitRounded(pt) == 0 && SetHot(FALSE)) Invalidate(FALSE);
}

void CHoverButton::OnShowWindow(BOOL bShow, UINT nStatus) {
  CButton::OnShowWindow(bShow, nStatus);
  // Stops the timer too, which would otherwise keep running for a hidden button.
  if (!bShow) SetHot(FALSE);
}

// Reports the background as done, since DrawItem fills the face of an enabled button itself and a
// separate erase would flicker.
BOOL CHoverButton::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

namespace {

// A rounded rectangle with the 7 x 7 corners of the button's shape.
void RoundFrame(HDC hdc, const RECT& rc, HBRUSH hBrush, HPEN hPen) {
  // The old brush and pen are put back at the end so that the caller may delete its own pen.
  HGDIOBJ hOldBrush = ::SelectObject(hdc, hBrush);
  HGDIOBJ hOldPen = ::SelectObject(hdc, hPen);
  ::RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, CHoverButton::kCorner, CHoverButton::kCorner);
  ::SelectObject(hdc, hOldPen);
  ::SelectObject(hdc, hOldBrush);
}

}  // namespace

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  HDC hdc = lpDIS->hDC;
  const CRect R = lpDIS->rcItem;
  const UINT nState = lpDIS->itemState;
  const BOOL bPressed = (nState & ODS_SELECTED) != 0;
  const BOOL bHot = m_bHot || bPressed;
  const BOOL bDisabled = (nState & (ODS_DISABLED | ODS_GRAYED)) != 0;

  // Background: the raised rounded frame while hot (the face sits in the
  // shadow's place while pressed), else the plain button face.
  if (!bDisabled) {
    ::FillRect(hdc, &R, ::GetSysColorBrush(COLOR_BTNFACE));
    if (bHot) {
      // With an item of 60 x 40, the shadow covers (3,3)-(60,40) and the face (0,0)-(57,37).
      // Pressed, the face alone is drawn, at (3,3)-(60,40).
      CRect rc = R;
      rc.left += 3;
      rc.top += 3;
      if (!bPressed) {
        RoundFrame(hdc, rc, ::GetSysColorBrush(COLOR_BTNSHADOW), (HPEN)::GetStockObject(NULL_PEN));
        rc.OffsetRect(-3, -3);
      }
      HPEN hPen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
      RoundFrame(hdc, rc, ::GetSysColorBrush(COLOR_BTNFACE), hPen);
      ::DeleteObject(hPen);
    }
  }

  // The area for picture and caption: (4,4)-(56,36) in a 60 x 40 item, moved by 2 to (6,6)-(58,38)
  // while pressed.
  CRect Q = R;
  Q.DeflateRect(4, 4);
  if (bPressed) Q.OffsetRect(2, 2);

  HGDIOBJ hOldFont = NULL;
  CFont* pFont = GetSafeHwnd() != NULL ? GetFont() : NULL;
  // Selected before the caption is measured, so that the extent fits the font it is drawn in.
  if (pFont != NULL && pFont->GetSafeHandle() != NULL) hOldFont = ::SelectObject(hdc, pFont->GetSafeHandle());
  CString strCaption;
  if (m_info.nCaptionMode != HOVER_CAPTION_NONE && GetSafeHwnd() != NULL) GetWindowText(strCaption);
  const BOOL bCaption = !strCaption.IsEmpty();
  SIZE szText = {0, 0};
  if (bCaption) ::GetTextExtentPoint32A(hdc, strCaption, strCaption.GetLength(), &szText);
  CRect T(0, 0, szText.cx, szText.cy), P(0, 0, m_cxImage, m_cyImage);
  CenterRectOn(&Q, &T);
  CenterRectOn(&Q, &P);
  CPoint ptImage;
  if (m_info.nCaptionMode == HOVER_CAPTION_BELOW) {
    ptImage = CPoint(P.left, P.top - 6);
    T.OffsetRect(0, Q.bottom - T.bottom);
  } else {
    ptImage = CPoint(bCaption ? Q.left : P.left, P.top);
    // The caption starts at least 2 pixels right of the picture and ends at Q.right at the latest.
    // With Q from 4 to 56, a 16 pixel picture and a 20 pixel text at T.left 20, the left edge is
    // max(22, 28) = 28 and the right edge 48.
    T.left = std::max(Q.left + m_cxImage + 2, T.left + m_cxImage / 2);
    T.right = std::min(Q.right, T.left + (int)szText.cx);
  }

  if (m_pImageList != NULL && m_pImageList->GetSafeHandle() != NULL) {
    if (bDisabled) {
      int nImage = m_info.nDisabledImage > 0 ? m_info.nDisabledImage : m_info.nImage;
      // ExtractIcon makes a new icon, which has to be destroyed after drawing.
      HICON hIcon = m_pImageList->ExtractIcon(nImage);
      if (hIcon != NULL) {
        ::DrawStateA(hdc, NULL, NULL, (LPARAM)hIcon, 0, ptImage.x, ptImage.y, m_cxImage, m_cyImage,
                     DST_ICON | DSS_DISABLED);
        ::DestroyIcon(hIcon);
      }
    } else {
      int nImage = bHot && m_info.nHotImage > 0 ? m_info.nHotImage : m_info.nImage;
      m_pImageList->Draw(CDC::FromHandle(hdc), nImage, ptImage, ILD_TRANSPARENT);
    }
  }

  if (bCaption) {
    int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
    UINT nFlags = DST_PREFIXTEXT | (bDisabled ? DSS_DISABLED : DSS_NORMAL);
    // The light copy, one pixel right and down, must come first so that the caption proper lies on
    // top of it.
    if (bHot) {
      COLORREF crOld = ::SetTextColor(hdc, ::GetSysColor(COLOR_INFOBK));
      ::DrawStateA(hdc, NULL, NULL, (LPARAM)(LPCSTR)strCaption, (WPARAM)strCaption.GetLength(), T.left + 1, T.top + 1,
                   T.Width(), T.Height(), nFlags);
      ::SetTextColor(hdc, crOld);
    }
    ::DrawStateA(hdc, NULL, NULL, (LPARAM)(LPCSTR)strCaption, (WPARAM)strCaption.GetLength(), T.left, T.top, T.Width(),
                 T.Height(), nFlags);
    ::SetBkMode(hdc, nOldMode);
  }
  if (hOldFont != NULL) ::SelectObject(hdc, hOldFont);

  if (nState & ODS_FOCUS) {
    CRect rcFocus = R;
    rcFocus.DeflateRect(2, 2);
    ::DrawFocusRect(hdc, &rcFocus);
  }
}
