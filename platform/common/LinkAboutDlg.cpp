/*
 * Handles painting and the mouse for an about dialog that contains two link controls.
 * LinkControlAt is the shared hit test: the cursor handler and the click handler both ask it what
 * lies under a client point, so they agree on the link area. A click on a link loads the target
 * string and passes it to OpenTarget, which the derived class supplies. A click on the link text
 * also changes the static s_crLink, and OnCtlColor applies the new colour when the invalidated
 * control repaints.
 */
#include "platform/common/LinkAboutDlg.h"

COLORREF CLinkAboutDlg::s_crLink = RGB(0, 0, 0xFF);

namespace {

void ShowStatusText(UINT nID) {
  CWnd* pMain = AfxGetMainWnd();
  // SetMessageText belongs to CFrameWnd, so the type check must come before the cast.
  if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ((CFrameWnd*)pMain)->SetMessageText(nID);
}

}  // namespace

void DrawEtchedFrames(CDC* pDC, CRect rect, const int* pColors, int nCount) {
  if (nCount <= 0) return;
  // Rounding up gives an odd count a last ring: 5 colours make (5 + 1) / 2 = 3 rings, and the
  // third uses pColors[4] for all four edges.
  for (int i = 0; i < (nCount + 1) / 2; i++) {
    const COLORREF tl = ::GetSysColor(pColors[2 * i]);
    const COLORREF br = ::GetSysColor(2 * i + 1 < nCount ? pColors[2 * i + 1] : pColors[2 * i]);
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, tl);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), tl);
    // Filled after the top and left edges, so the second colour owns the top right and bottom left
    // corner pixels.
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, br);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), br);
    rect.DeflateRect(1, 1);
  }
}

BEGIN_MESSAGE_MAP(CLinkAboutDlg, CDialog)
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CLinkAboutDlg::CLinkAboutDlg(UINT nIDTemplate, CWnd* pParent, UINT nLinkTextId, UINT nLinkPictureId, UINT nHandCursorId,
                             UINT nTargetStringId)
    : CDialog(nIDTemplate, pParent),
      m_nLinkTextId(nLinkTextId),
      m_nLinkPictureId(nLinkPictureId),
      m_nHandCursorId(nHandCursorId),
      m_nTargetStringId(nTargetStringId) {}

CLinkAboutDlg::~CLinkAboutDlg() { m_fontLink.DeleteObject(); }

void CLinkAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(1, 1);
  // Three rings, outside in: (top/left, bottom/right).
  static const int kColors[6] = {COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                                 COLOR_BTNSHADOW,   COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME};
  DrawEtchedFrames(&dc, rect, kColors, 6);
}

UINT CLinkAboutDlg::LinkControlAt(CPoint point) const {
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  // The dialog's own handle comes back when the point is on no child.
  if (hChild == NULL || hChild == m_hWnd) return 0;
  const UINT nID = (UINT)::GetDlgCtrlID(hChild);
  return nID == m_nLinkTextId || nID == m_nLinkPictureId ? nID : 0;
}

BOOL CLinkAboutDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    if (LinkControlAt(pt) != 0) {
      HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nHandCursorId));
      if (hCursor != NULL) ::SetCursor(hCursor);
      ShowStatusText(m_nTargetStringId);
      // TRUE ends the handling here; the default handler would set the cursor again.
      return TRUE;
    }
  }
  ShowStatusText(AFX_IDS_IDLEMESSAGE);
  return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CLinkAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd != NULL && (UINT)pWnd->GetDlgCtrlID() == m_nLinkTextId) {
    if (m_fontLink.GetSafeHandle() == NULL) {
      LOGFONT lf;
      // WM_GETFONT answers NULL when the dialog uses the system font.
      HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
      if (hFont == NULL) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
      // Only the font's face and size are borrowed; the dialog keeps its own font object.
      if (::GetObject(hFont, sizeof(lf), &lf) == sizeof(lf)) {
        lf.lfUnderline = TRUE;
        m_fontLink.CreateFontIndirect(&lf);
      }
    }
    pDC->SetTextColor(s_crLink);
    pDC->SetBkMode(TRANSPARENT);
    if (m_fontLink.GetSafeHandle() != NULL) pDC->SelectObject(&m_fontLink);
    // With the transparent text mode, the null brush leaves the dialog's background visible behind
    // the text.
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLinkAboutDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialog::OnLButtonDown(nFlags, point);
  const UINT nID = LinkControlAt(point);
  if (nID != 0) {
    CString target;
    if (target.LoadString(m_nTargetStringId)) OpenTarget(target);
    if (nID == m_nLinkTextId) {
      s_crLink = RGB(0x80, 0, 0x80);
      ::InvalidateRect(::GetDlgItem(m_hWnd, m_nLinkTextId), NULL, TRUE);
    }
    return;
  }
  // Anywhere else the window moves as if its caption were pressed.
  POINT pt = {point.x, point.y};
  ::ClientToScreen(m_hWnd, &pt);
  // The non-client message carries screen coordinates, hence the conversion.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
}
