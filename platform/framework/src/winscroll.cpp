// The views' shared scroll bars, scrolling views and form views.
#include "platform/framework/include/afxext.h"
#include "platform/framework/src/winminmax.h"

// Finds the splitter's shared bar for a view that is a pane, and keeps scrolling views positioned
// inside their document. CScrollView holds one position in device pixels: bar messages and the
// wheel become a relative move, which OnScrollBy clamps and ScrollToDevicePosition applies to the
// bars and the window contents. OnPrepareDC turns the same position into a viewport origin for
// drawing. Until SetScrollSizes or SetScaleToFitSize has chosen a mapping mode, the mode is 0 and
// the DC keeps its own mapping. CFormView is a scroll view whose window comes from a dialog
// template, with the template's size as its scroll size.
CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
  // Panes of a splitter with its own scroll bars scroll through those.
  CSplitterWnd* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, GetParent());
  if (pSplitter == NULL) return NULL;
  DWORD dwStyle = pSplitter->GetScrollStyle();
  if ((nBar == SB_HORZ && !(dwStyle & WS_HSCROLL)) || (nBar == SB_VERT && !(dwStyle & WS_VSCROLL))) return NULL;
  int row = 0, col = 0;
  if (!pSplitter->IsChildPane((CWnd*)this, &row, &col)) return NULL;
  // A horizontal bar belongs to a column and a vertical bar to a row. For the pane at row 1,
  // column 0 these are AFX_IDW_HSCROLL_FIRST + 0 and AFX_IDW_VSCROLL_FIRST + 1.
  UINT nID = nBar == SB_HORZ ? AFX_IDW_HSCROLL_FIRST + col : AFX_IDW_VSCROLL_FIRST + row;
  return (CScrollBar*)pSplitter->GetDlgItem((int)nID);
}

// ---------------------------------------------------------------------------
// CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView()
    : m_nMapMode(0),
      m_totalLog(0, 0),
      m_totalDev(0, 0),
      m_pageDev(0, 0),
      m_lineDev(0, 0),
      m_ptScrollDev(0, 0),
      m_bCenter(FALSE),
      m_bInsideUpdate(FALSE) {}

CScrollView::~CScrollView() {}

// Takes sizes in logical units of nMapMode and keeps them in device pixels, the unit the scrolling
// code works in. Before the window exists only the sizes are stored; OnSize sets up the bars
// later.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  // Device sizes through a DC in the view's mapping.
  {
    CWindowDC dc(NULL);
    dc.SetMapMode(m_nMapMode);
    m_totalDev = m_totalLog;
    dc.LPtoDP(&m_totalDev);
    m_pageDev = sizePage;
    dc.LPtoDP(&m_pageDev);
    m_lineDev = sizeLine;
    dc.LPtoDP(&m_lineDev);
    // Where the mapping mode's y axis points up, a positive logical height converts to a negative
    // device height, so the sign is dropped.
    if (m_totalDev.cy < 0) m_totalDev.cy = -m_totalDev.cy;
    if (m_pageDev.cy < 0) m_pageDev.cy = -m_pageDev.cy;
    if (m_lineDev.cy < 0) m_lineDev.cy = -m_lineDev.cy;
  }
  // A zero page becomes a tenth of the document and a zero line a tenth of the page, so the page
  // must be settled first: 1000 pixels give a page of 100 and a line of 10.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_hWnd != NULL) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

// Scale to fit is recorded as MM_ANISOTROPIC with a zero device width. GetScrollPosition,
// OnPrepareDC and UpdateBars test for this pair, so m_totalDev must stay zero while the mode is in
// force.
void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
  m_nMapMode = MM_ANISOTROPIC;
  m_totalLog = sizeTotal;
  m_totalDev = CSize(0, 0);
  m_ptScrollDev = CPoint(0, 0);
  if (m_hWnd != NULL) {
    ShowScrollBar(SB_BOTH, FALSE);
    Invalidate(TRUE);
  }
}

CPoint CScrollView::GetDeviceScrollPosition() const { return m_ptScrollDev; }

CPoint CScrollView::GetScrollPosition() const {
  if (m_nMapMode == MM_ANISOTROPIC && m_totalDev.cx == 0) return CPoint(0, 0);
  CPoint pt = m_ptScrollDev;
  CWindowDC dc(NULL);
  dc.SetMapMode(m_nMapMode);
  dc.DPtoLP((LPPOINT)&pt);
  return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_nMapMode == MM_ANISOTROPIC && m_totalDev.cx == 0) {
    // Scale to fit: the whole document in the client area.
    CRect rc;
    GetClientRect(&rc);
    pDC->SetMapMode(MM_ANISOTROPIC);
    // The extents take effect only because MM_ANISOTROPIC is already set; the fixed modes ignore
    // them. A 1000 by 500 document in a 500 by 250 client area is drawn at half size.
    pDC->SetWindowExt(m_totalLog);
    pDC->SetViewportExt(rc.Size());
  } else if (m_nMapMode != 0) {
    pDC->SetMapMode(m_nMapMode);
    CPoint ptVpOrg(0, 0);
    // At scroll position 40 the origin is -40, which puts document pixel 40 at the client edge.
    // Printing does not follow the screen's scroll position.
    if (!pDC->IsPrinting()) ptVpOrg = -m_ptScrollDev;
    if (m_bCenter) {
      CRect rc;
      GetClientRect(&rc);
      // Centering replaces the scroll offset only on an axis where the document is smaller than
      // the client area: 200 pixels in 500 start at 150.
      if (m_totalDev.cx < rc.Width()) ptVpOrg.x = (rc.Width() - m_totalDev.cx) / 2;
      if (m_totalDev.cy < rc.Height()) ptVpOrg.y = (rc.Height() - m_totalDev.cy) / 2;
    }
    pDC->SetViewportOrg(ptVpOrg);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

// SetScrollInfo can show or hide a bar, which resizes the client area and brings OnSize back here.
// m_bInsideUpdate stops that recursion and has to be cleared on the way out.
void CScrollView::UpdateBars() {
  if (m_bInsideUpdate || m_hWnd == NULL || (m_nMapMode == MM_ANISOTROPIC && m_totalDev.cx == 0)) return;
  m_bInsideUpdate = TRUE;
  CRect rc;
  GetClientRect(&rc);
  CSize sizeClient = rc.Size();
  // Keep the position inside the new range.
  CPoint ptMax(imax(0, m_totalDev.cx - sizeClient.cx), imax(0, m_totalDev.cy - sizeClient.cy));
  // With a 1000-pixel document at position 700, a client growing from 300 to 500 pixels lowers the
  // limit to 500, so the contents are pulled back by 200.
  CPoint ptNew(imin(m_ptScrollDev.x, ptMax.x), imin(m_ptScrollDev.y, ptMax.y));
  if (ptNew != m_ptScrollDev) ScrollToDevicePosition(ptNew);
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  info.nMin = 0;
  // Windows lets the thumb reach nMax - nPage + 1. For 1000 pixels in a client of 300 that is 999
  // - 300 + 1 = 700, the same limit as ptMax.
  info.nMax = m_totalDev.cx > 0 ? m_totalDev.cx - 1 : 0;
  info.nPage = (UINT)imax(0, (int)sizeClient.cx);
  info.nPos = m_ptScrollDev.x;
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info.nMax = m_totalDev.cy > 0 ? m_totalDev.cy - 1 : 0;
  info.nPage = (UINT)imax(0, (int)sizeClient.cy);
  info.nPos = m_ptScrollDev.y;
  SetScrollInfo(SB_VERT, &info, TRUE);
  m_bInsideUpdate = FALSE;
}

BOOL CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb) {
  CRect rc;
  GetClientRect(&rc);
  size = rc.Size();
  sizeSb = CSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
  return size.cx > 0 && size.cy > 0;
}

// needSb carries a 0 or 1 flag per axis, not a size. sizeRange goes negative where the document is
// smaller than sizeClient.
void CScrollView::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove, BOOL) {
  sizeRange = m_totalDev - sizeClient;
  ptMove = m_ptScrollDev;
  needSb.cx = sizeRange.cx > 0;
  needSb.cy = sizeRange.cy > 0;
}

// Does not clamp, so callers pass a position already in range. Moving from 100 to 120 gives a
// delta of -20, which shifts the contents up.
void CScrollView::ScrollToDevicePosition(POINT ptDev) {
  int dx = m_ptScrollDev.x - ptDev.x, dy = m_ptScrollDev.y - ptDev.y;
  m_ptScrollDev = ptDev;
  SetScrollPos(SB_HORZ, ptDev.x);
  SetScrollPos(SB_VERT, ptDev.y);
  if (dx != 0 || dy != 0) ScrollWindow(dx, dy);
}

void CScrollView::ScrollToPosition(POINT pt) {
  CPoint ptDev = pt;
  {
    CWindowDC dc(NULL);
    dc.SetMapMode(m_nMapMode);
    dc.LPtoDP(&ptDev);
  }
  if (m_nMapMode != MM_TEXT) ptDev.y = -ptDev.y;
  CRect rc;
  GetClientRect(&rc);
  ptDev.x = imax(0L, imin(ptDev.x, (LONG)imax(0, m_totalDev.cx - rc.Width())));
  ptDev.y = imax(0L, imin(ptDev.y, (LONG)imax(0, m_totalDev.cy - rc.Height())));
  ScrollToDevicePosition(ptDev);
}

// Fills the strips right of and below the document, in client pixels. The lower strip stops at the
// document's right edge so that the corner is painted once.
void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
  CRect rc;
  GetClientRect(&rc);
  if (rc.right > m_totalDev.cx) pDC->FillRect(CRect(m_totalDev.cx, rc.top, rc.right, rc.bottom), pBrush);
  if (rc.bottom > m_totalDev.cy)
    pDC->FillRect(CRect(rc.left, m_totalDev.cy, imin(rc.right, (LONG)m_totalDev.cx), rc.bottom), pBrush);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame == NULL) return;
  CRect rcView(0, 0, m_totalDev.cx, m_totalDev.cy);
  CalcWindowRect(&rcView);
  CRect rcFrame;
  pFrame->GetWindowRect(&rcFrame);
  CRect rcClient;
  GetWindowRect(&rcClient);
  // The frame keeps what it has around the view and swaps the view's size for the wanted one: a
  // 400-wide frame, a 380-wide view and a wanted 300 give 320.
  CSize size(rcFrame.Width() - rcClient.Width() + rcView.Width(),
             rcFrame.Height() - rcClient.Height() + rcView.Height());
  if (bShrinkOnly) {
    size.cx = imin(size.cx, (LONG)rcFrame.Width());
    size.cy = imin(size.cy, (LONG)rcFrame.Height());
  }
  pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  CView::CalcWindowRect(lpClientRect, nAdjustType);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  // 0xFF matches no case in OnScroll's switch, so the other axis stays where it is.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT fFlags, short zDelta, CPoint point) { return DoMouseWheel(fFlags, zDelta, point); }

BOOL CScrollView::DoMouseWheel(UINT fFlags, short zDelta, CPoint) {
  if (fFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
  // Three lines per wheel notch, with the sign turned: a delta of 120 gives -3 lines, towards the
  // top.
  int nLines = -zDelta / WHEEL_DELTA * 3;
  CSize sizeScroll(0, nLines * m_lineDev.cy);
  if (m_totalDev.cy <= 0) sizeScroll = CSize(nLines * m_lineDev.cx, 0);
  return OnScrollBy(sizeScroll, TRUE);
}

// The low byte is the horizontal code and the high byte the vertical one. The targets worked out
// here may lie out of range, because OnScrollBy clamps them. The SB_ codes for up and down have
// the same values as those for left and right.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  CPoint pt = m_ptScrollDev;
  CRect rc;
  GetClientRect(&rc);
  int x = pt.x, y = pt.y;
  int xMax = imax(0, m_totalDev.cx - rc.Width()), yMax = imax(0, m_totalDev.cy - rc.Height());
  switch (LOBYTE(nScrollCode)) {
    case SB_TOP:
      x = 0;
      break;
    case SB_BOTTOM:
      x = xMax;
      break;
    case SB_LINEUP:
      x -= m_lineDev.cx;
      break;
    case SB_LINEDOWN:
      x += m_lineDev.cx;
      break;
    case SB_PAGEUP:
      x -= m_pageDev.cx;
      break;
    case SB_PAGEDOWN:
      x += m_pageDev.cx;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      x = (int)nPos;
      break;
  }
  switch (HIBYTE(nScrollCode)) {
    case SB_TOP:
      y = 0;
      break;
    case SB_BOTTOM:
      y = yMax;
      break;
    case SB_LINEUP:
      y -= m_lineDev.cy;
      break;
    case SB_LINEDOWN:
      y += m_lineDev.cy;
      break;
    case SB_PAGEUP:
      y -= m_pageDev.cy;
      break;
    case SB_PAGEDOWN:
      y += m_pageDev.cy;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      y = (int)nPos;
      break;
  }
  return OnScrollBy(CSize(x - pt.x, y - pt.y), bDoScroll);
}

// Returns whether the clamped position differs from the present one. With bDoScroll FALSE it only
// answers that question and moves nothing.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CRect rc;
  GetClientRect(&rc);
  int xMax = imax(0, m_totalDev.cx - rc.Width()), yMax = imax(0, m_totalDev.cy - rc.Height());
  CPoint ptNew(m_ptScrollDev.x + sizeScroll.cx, m_ptScrollDev.y + sizeScroll.cy);
  ptNew.x = imax(0L, imin(ptNew.x, (LONG)xMax));
  ptNew.y = imax(0L, imin(ptNew.y, (LONG)yMax));
  if (ptNew == m_ptScrollDev) return FALSE;
  if (bDoScroll) {
    ScrollToDevicePosition(ptNew);
    UpdateWindow();
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// CFormView

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_CREATE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName), m_hWndFocus(NULL) {}
CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_hWndFocus(NULL) {}

int CFormView::OnCreate(LPCREATESTRUCT lpcs) {
  // The creation parameter of a dialog is not a creation context.
  return CWnd::OnCreate(lpcs);
}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwRequestedStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
  HGLOBAL hGlobal = hRes != NULL ? ::LoadResource(hInst, hRes) : NULL;
  LPCDLGTEMPLATE lpTemplate = hGlobal != NULL ? (LPCDLGTEMPLATE)::LockResource(hGlobal) : NULL;
  if (lpTemplate == NULL) return FALSE;
  if (!CreateDlgIndirect(lpTemplate, pParentWnd, hInst)) return FALSE;
  SetDlgCtrlID((int)nID);
  CRect rcTemplate;
  // Measured before SetWindowPos below gives the window the caller's rectangle, since the scroll
  // size must be that of the template.
  GetWindowRect(&rcTemplate);
  SetScrollSizes(MM_TEXT, rcTemplate.Size());
  ModifyStyle(0, dwRequestedStyle & (WS_BORDER | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL), SWP_FRAMECHANGED);
  ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // A view that already has a document is not added a second time.
  if (pContext != NULL && pContext->m_pCurrentDoc != NULL && m_pDocument == NULL)
    pContext->m_pCurrentDoc->AddView(this);
  if (dwRequestedStyle & WS_VISIBLE) ShowWindow(SW_NORMAL);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // Frame accelerators first, then the dialog keyboard interface.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->PreTranslateMessage(pMsg)) return TRUE;
    // IsDialogMessage dispatches the message itself when it returns nonzero, so TRUE has to stop
    // any further dispatch.
    if (::IsDialogMessage(m_hWnd, pMsg)) return TRUE;
  }
  return FALSE;
}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (!bActivate) {
    HWND hWndFocus = ::GetFocus();
    // Remembers the control that had the focus, so that OnSetFocus can return to it when the form
    // is entered again.
    if (hWndFocus != NULL && ::IsChild(m_hWnd, hWndFocus)) m_hWndFocus = hWndFocus;
  }
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnSetFocus(CWnd*) {
  // The control may have been destroyed meanwhile, so the stored handle is checked before use.
  // Otherwise the first tab stop gets the focus.
  if (m_hWndFocus != NULL && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)) {
    ::SetFocus(m_hWndFocus);
    return;
  }
  HWND hFirst = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE);
  if (hFirst != NULL) ::SetFocus(hFirst);
}
