// Scrolling and form views, control bars, splitter windows, tracker.
#include "platform/framework/include/afxext.h"
#include "platform/framework/src/winstate.h"

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// Both helpers take and return long, so int values and the LONG fields of rectangles and sizes can
// be mixed in one call without a cast.
static inline long imax(long a, long b) { return a > b ? a : b; }
static inline long imin(long a, long b) { return a < b ? a : b; }

// ---------------------------------------------------------------------------
// CView's shared scroll bars

CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
  // Panes of a splitter with its own scroll bars scroll through those.
  CSplitterWnd* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, GetParent());
  // With any other parent the view has no shared bar. The same NULL comes back below when the
  // splitter lacks a bar in the asked direction or this view is not one of its direct panes.
  if (pSplitter == NULL) return NULL;
  DWORD dwStyle = pSplitter->GetScrollStyle();
  if ((nBar == SB_HORZ && !(dwStyle & WS_HSCROLL)) || (nBar == SB_VERT && !(dwStyle & WS_VSCROLL))) return NULL;
  int row = 0, col = 0;
  if (!pSplitter->IsChildPane((CWnd*)this, &row, &col)) return NULL;
  // One horizontal bar serves a whole column and one vertical bar a whole row, so the control ID
  // needs only the column or only the row. The view at row 1, column 0 shares its horizontal bar
  // with the view above it but has the second vertical bar.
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

// Scrolling state is kept in device units: the Dev sizes and m_ptScrollDev, which is the document
// point shown at the client area's top left. Map mode 0 means no sizes have been set yet, and
// OnPrepareDC then leaves the DC's mapping alone.
CScrollView::CScrollView()
    : m_nMapMode(0), m_totalLog(0, 0), m_totalDev(0, 0), m_pageDev(0, 0), m_lineDev(0, 0), m_ptScrollDev(0, 0),
      m_bCenter(FALSE), m_bInsideUpdate(FALSE) {}

CScrollView::~CScrollView() {}

// Converts the logical sizes once, so that the scrolling code works in pixels and needs no DC. It
// may be called before the window exists; the sizes are then only stored, and the bars are set up
// by the first OnSize.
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
    // In the metric map modes the y axis points up, so a converted height can come out negative.
    // The ranges and clamps elsewhere need positive extents.
    if (m_totalDev.cy < 0) m_totalDev.cy = -m_totalDev.cy;
    if (m_pageDev.cy < 0) m_pageDev.cy = -m_pageDev.cy;
    if (m_lineDev.cy < 0) m_lineDev.cy = -m_lineDev.cy;
  }
  // A zero page size defaults to a tenth of the document and a zero line size to a tenth of the
  // page. A document of 1000 by 2000 pixels thus gets pages of 100 by 200 and lines of 10 by 20.
  // The page must be settled before the line, which is derived from it.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_hWnd != NULL) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

// Scale-to-fit has no flag of its own: it is the combination of MM_ANISOTROPIC with a zero
// m_totalDev.cx. GetScrollPosition, OnPrepareDC and UpdateBars all test for that pair, so anything
// that changes either field can switch the mode on or off.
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

// Turns the pixel position back into logical units with a temporary DC in the view's map mode.
// Scale-to-fit shows the whole document, so its position is the origin.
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

// Sets up the mapping so that drawing code can use document coordinates whatever the scroll
// position. In scale-to-fit the logical document size becomes the window extent and the client
// area the viewport extent, which stretches each axis on its own and need not keep the aspect
// ratio.
void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_nMapMode == MM_ANISOTROPIC && m_totalDev.cx == 0) {
    // Scale to fit: the whole document in the client area.
    CRect rc;
    GetClientRect(&rc);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_totalLog);
    pDC->SetViewportExt(rc.Size());
  } else if (m_nMapMode != 0) {
    pDC->SetMapMode(m_nMapMode);
    CPoint ptVpOrg(0, 0);
    // Scrolling is done by moving the viewport origin the opposite way: with the view scrolled
    // down by 120 pixels, logical zero falls at device y -120, above the client area. A printing
    // DC does not get the screen's scroll offset.
    if (!pDC->IsPrinting()) ptVpOrg = -m_ptScrollDev;
    if (m_bCenter) {
      CRect rc;
      GetClientRect(&rc);
      // On an axis where the document is smaller than the client area, centering replaces the
      // scroll offset. A 200 pixel wide document in a 500 pixel client area starts at x 150. Each
      // axis is decided separately.
      if (m_totalDev.cx < rc.Width()) ptVpOrg.x = (rc.Width() - m_totalDev.cx) / 2;
      if (m_totalDev.cy < rc.Height()) ptVpOrg.y = (rc.Height() - m_totalDev.cy) / 2;
    }
    pDC->SetViewportOrg(ptVpOrg);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

// Brings the scroll position and both bars in line with the current client size. Setting scroll
// information can show or hide a bar, which resizes the client area and leads back here through
// OnSize; m_bInsideUpdate makes that nested call return at once. Scale-to-fit has no bars to
// update.
void CScrollView::UpdateBars() {
  if (m_bInsideUpdate || m_hWnd == NULL || (m_nMapMode == MM_ANISOTROPIC && m_totalDev.cx == 0)) return;
  m_bInsideUpdate = TRUE;
  CRect rc;
  GetClientRect(&rc);
  CSize sizeClient = rc.Size();
  // Keep the position inside the new range.
  CPoint ptMax(imax(0, m_totalDev.cx - sizeClient.cx), imax(0, m_totalDev.cy - sizeClient.cy));
  // When the window grows, the old position may lie past the new end. It is pulled back before the
  // bars are filled in, because nPos below is read from m_ptScrollDev.
  CPoint ptNew(imin(m_ptScrollDev.x, ptMax.x), imin(m_ptScrollDev.y, ptMax.y));
  if (ptNew != m_ptScrollDev) ScrollToDevicePosition(ptNew);
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  info.nMin = 0;
  // The bar's range includes both ends, hence total minus one. With a total of 1000 and a client
  // width of 300, the range is 0 to 999 with a page of 300, and Windows lets the thumb reach 999 -
  // 300 + 1 = 700. That is the same limit the clamps in this class use.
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

// The size reported is the client area as it stands now; space taken by visible scroll bars is not
// added back. The result is FALSE when either dimension is empty.
BOOL CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb) {
  CRect rc;
  GetClientRect(&rc);
  size = rc.Size();
  sizeSb = CSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
  return size.cx > 0 && size.cy > 0;
}

// A bar is needed on an axis when the document is larger than the given client size there. The
// range may be negative on an axis where everything fits, and the position is passed back
// unclamped.
void CScrollView::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove, BOOL) {
  sizeRange = m_totalDev - sizeClient;
  ptMove = m_ptScrollDev;
  needSb.cx = sizeRange.cx > 0;
  needSb.cy = sizeRange.cy > 0;
}

// Moves to a position that the caller has already clamped; there is no range check here. The
// window content is shifted by old minus new, so going from y 100 to y 120 moves the pixels up by
// 20 and leaves only the uncovered strip to be painted. The position is stored first, so painting
// that follows uses the new origin.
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
  // The largest position is the document size minus the client size, or zero when the document
  // fits. The inner imin applies that end and the outer imax keeps the result from going negative.
  ptDev.x = imax(0L, imin(ptDev.x, (LONG)imax(0, m_totalDev.cx - rc.Width())));
  ptDev.y = imax(0L, imin(ptDev.y, (LONG)imax(0, m_totalDev.cy - rc.Height())));
  ScrollToDevicePosition(ptDev);
}

// Paints the client area beyond the document's right and bottom edges. The bottom strip stops at
// the document's width, so the corner already covered by the right strip is not filled twice.
void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
  CRect rc;
  GetClientRect(&rc);
  if (rc.right > m_totalDev.cx) pDC->FillRect(CRect(m_totalDev.cx, rc.top, rc.right, rc.bottom), pBrush);
  if (rc.bottom > m_totalDev.cy) pDC->FillRect(CRect(rc.left, m_totalDev.cy, imin(rc.right, (LONG)m_totalDev.cx), rc.bottom), pBrush);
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
  // The space the frame needs around the view is the frame's width minus the view's present window
  // width; the wanted view size is added to that. A 640 pixel frame around a 600 pixel view that
  // should be 400 wide becomes 440. Note that rcClient holds the view's window rectangle, borders
  // included.
  CSize size(rcFrame.Width() - rcClient.Width() + rcView.Width(), rcFrame.Height() - rcClient.Height() + rcView.Height());
  if (bShrinkOnly) {
    // Capping at the present frame size means the frame can get smaller but not larger, separately
    // for width and height.
    size.cx = imin(size.cx, (LONG)rcFrame.Width());
    size.cy = imin(size.cy, (LONG)rcFrame.Height());
  }
  pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) { CView::CalcWindowRect(lpClientRect, nAdjustType); }

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  // OnScroll takes both directions in one value: the low byte is the horizontal code and the high
  // byte the vertical one. 0xFF matches no case there and so stands for no movement on that axis.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT fFlags, short zDelta, CPoint point) { return DoMouseWheel(fFlags, zDelta, point); }

// Returns TRUE only if the view really moved. With Shift or Control held the wheel is declined,
// leaving it free for other uses.
BOOL CScrollView::DoMouseWheel(UINT fFlags, short zDelta, CPoint) {
  if (fFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
  // Three lines are scrolled for each wheel notch, and the sign is turned round because a positive
  // delta means rolling away from the user. A delta of 120 gives -3 lines, which is up, and -240
  // gives 6 lines down.
  int nLines = -zDelta / WHEEL_DELTA * 3;
  CSize sizeScroll(0, nLines * m_lineDev.cy);
  // A document without height can only move sideways, so the wheel scrolls it horizontally.
  if (m_totalDev.cy <= 0) sizeScroll = CSize(nLines * m_lineDev.cx, 0);
  return OnScrollBy(sizeScroll, TRUE);
}

// Works out a target for each axis from the scroll code and hands the distance to OnScrollBy,
// which does the clamping. A line or page step may therefore overshoot here. Codes without a case,
// such as the end-of-scroll notice, leave the distance at zero and the result FALSE.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  CPoint pt = m_ptScrollDev;
  CRect rc;
  GetClientRect(&rc);
  int x = pt.x, y = pt.y;
  int xMax = imax(0, m_totalDev.cx - rc.Width()), yMax = imax(0, m_totalDev.cy - rc.Height());
  switch (LOBYTE(nScrollCode)) {
    case SB_TOP: x = 0; break;
    case SB_BOTTOM: x = xMax; break;
    case SB_LINEUP: x -= m_lineDev.cx; break;
    case SB_LINEDOWN: x += m_lineDev.cx; break;
    case SB_PAGEUP: x -= m_pageDev.cx; break;
    case SB_PAGEDOWN: x += m_pageDev.cx; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = (int)nPos; break;
  }
  switch (HIBYTE(nScrollCode)) {
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = yMax; break;
    case SB_LINEUP: y -= m_lineDev.cy; break;
    case SB_LINEDOWN: y += m_lineDev.cy; break;
    case SB_PAGEUP: y -= m_pageDev.cy; break;
    case SB_PAGEDOWN: y += m_pageDev.cy; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: y = (int)nPos; break;
  }
  return OnScrollBy(CSize(x - pt.x, y - pt.y), bDoScroll);
}

// All relative scrolling ends here. With a total of 1000, a client size of 300 and the position at
// 690, a request for 50 more is cut from 740 to 700. The return value says whether the position
// changes; with bDoScroll FALSE the caller only asks whether it would.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CRect rc;
  GetClientRect(&rc);
  int xMax = imax(0, m_totalDev.cx - rc.Width()), yMax = imax(0, m_totalDev.cy - rc.Height());
  CPoint ptNew(m_ptScrollDev.x + sizeScroll.cx, m_ptScrollDev.y + sizeScroll.cy);
  ptNew.x = imax(0L, imin(ptNew.x, (LONG)xMax));
  ptNew.y = imax(0L, imin(ptNew.y, (LONG)yMax));
  // At the end of the range nothing moves. Callers such as the splitter's DoScroll use this FALSE
  // to tell whether any pane scrolled.
  if (ptNew == m_ptScrollDev) return FALSE;
  if (bDoScroll) {
    ScrollToDevicePosition(ptNew);
    // Paints the uncovered strip at once, so that repeated scrolling does not run ahead of the
    // display.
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
// A numeric template ID is stored in the same pointer-sized form as a name, so Create can pass
// either kind to the resource calls unchanged.
CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_hWndFocus(NULL) {}

int CFormView::OnCreate(LPCREATESTRUCT lpcs) {
  // The creation parameter of a dialog is not a creation context.
  return CWnd::OnCreate(lpcs);
}

// Builds the view from a dialog template in place of an ordinary window class, which is why the
// class and window name parameters are ignored. Success depends on the template being found,
// loaded and turned into a window; any of these failing returns FALSE before the view is attached
// to a document.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwRequestedStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
  HGLOBAL hGlobal = hRes != NULL ? ::LoadResource(hInst, hRes) : NULL;
  LPCDLGTEMPLATE lpTemplate = hGlobal != NULL ? (LPCDLGTEMPLATE)::LockResource(hGlobal) : NULL;
  if (lpTemplate == NULL) return FALSE;
  if (!CreateDlgIndirect(lpTemplate, pParentWnd, hInst)) return FALSE;
  // The template does not carry the ID the parent wants, so it is set after creation. A splitter,
  // for one, finds its panes by this ID.
  SetDlgCtrlID((int)nID);
  CRect rcTemplate;
  GetWindowRect(&rcTemplate);
  // The window still has the size given by the template, and that size becomes the scroll range.
  // It must be read before SetWindowPos below fits the view into its parent's rectangle, or the
  // form would appear to fit exactly at any size.
  SetScrollSizes(MM_TEXT, rcTemplate.Size());
  ModifyStyle(0, dwRequestedStyle & (WS_BORDER | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL), SWP_FRAMECHANGED);
  ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // OnCreate passes straight to CWnd and does not treat the creation parameter as a context, so
  // the document is attached here. The test on m_pDocument avoids adding the view a second time.
  if (pContext != NULL && pContext->m_pCurrentDoc != NULL && m_pDocument == NULL) pContext->m_pCurrentDoc->AddView(this);
  if (dwRequestedStyle & WS_VISIBLE) ShowWindow(SW_NORMAL);
  return TRUE;
}

// The controls are filled from the view's data members before the base class runs the first
// update.
void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // Frame accelerators first, then the dialog keyboard interface.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->PreTranslateMessage(pMsg)) return TRUE;
    // Only keyboard messages get this far. IsDialogMessage provides tabbing, arrow keys and
    // mnemonics among the controls; since it runs after the frame, an accelerator wins over a
    // dialog key.
    if (::IsDialogMessage(m_hWnd, pMsg)) return TRUE;
  }
  return FALSE;
}

// Works as a pair with OnSetFocus: on deactivation the focused control is remembered, and when the
// view gets the focus again it is handed back to that control. Focus held outside this view leaves
// the earlier value in place.
void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (!bActivate) {
    HWND hWndFocus = ::GetFocus();
    if (hWndFocus != NULL && ::IsChild(m_hWnd, hWndFocus)) m_hWndFocus = hWndFocus;
  }
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnSetFocus(CWnd*) {
  if (m_hWndFocus != NULL && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)) {
    ::SetFocus(m_hWndFocus);
    return;
  }
  // The remembered control may have been destroyed or moved elsewhere in the meantime. The focus
  // then goes to the first tab stop, and if there is none it stays on the form itself.
  HWND hFirst = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE);
  if (hFirst != NULL) ::SetFocus(hFirst);
}

// ---------------------------------------------------------------------------
// Control bars

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_cxLeftBorder(6), m_cxRightBorder(0), m_cyTopBorder(2), m_cyBottomBorder(2), m_cxDefaultGap(2),
      m_nMRUWidth(32767), m_bAutoDelete(FALSE), m_dwStyle(0), m_dwDockStyle(0), m_nCount(0), m_pDockSite(NULL) {}

CControlBar::~CControlBar() {
  if (m_pDockSite != NULL && CWnd::FromHandlePermanent(m_pDockSite->m_hWnd) == m_pDockSite) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = NULL;
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

// The new style takes effect at the frame's next layout, which is requested but not carried out
// here. A bar without a frame only stores it.
void CControlBar::SetBarStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle;
  if (m_pDockSite != NULL) m_pDockSite->DelayRecalcLayout();
}

// Only the side bits are kept. DockControlBar combines them with the frame's own allowed sides to
// choose a default edge.
void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite; }

BOOL CControlBar::CreateBarWindow(LPCTSTR lpszClass, DWORD dwStyle, CWnd* pParentWnd, UINT nID, DWORD dwCtrlStyle) {
  // The bar's own style bits (CBRS_) are kept apart from the window style,
  // whose low word belongs to the control class.
  m_dwStyle = dwStyle & CBRS_ALL;
  // The CBRS_ bits are removed before the window is made, because the control class would read the
  // same bit positions as its own styles. The bar starts with an empty rectangle and gets its real
  // one when the frame lays out its bars through OnSizeParent.
  DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD | WS_CLIPSIBLINGS;
  if (!CWnd::Create(lpszClass, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
  // A bar may be a child of something other than a frame; it then registers with the frame further
  // up. Registration is what puts the bar in the frame's list of control bars.
  if (m_pDockSite == NULL) m_pDockSite = pParentWnd->GetParentFrame();
  if (m_pDockSite != NULL) m_pDockSite->AddControlBar(this);
  SetOwner(pParentWnd);
  return TRUE;
}

// Takes the bar off the frame's list while its window still exists. Clearing m_pDockSite keeps the
// destructor from removing it a second time.
void CControlBar::OnDestroy() {
  if (m_pDockSite != NULL) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = NULL;
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // With m_bAutoDelete set the object must have been created with new, and no pointer to it may be
  // used after its window is destroyed.
  if (m_bAutoDelete) delete this;
}

// A size of 32767 means as much as there is: OnSizeParent cuts it down to the space available.
// This base version has no thickness of its own, so derived bars supply the other dimension.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size;
  size.cx = (bStretch && bHorz ? 32767 : 0);
  size.cy = (bStretch && !bHorz ? 32767 : 0);
  return size;
}

// Translates the mode flags into the two arguments of CalcFixedLayout and ignores the length. Bars
// that can wrap override this.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::DoPaint(CDC*) {}
void CControlBar::DelayShow(BOOL bShow) { ShowWindow(bShow ? SW_SHOWNA : SW_HIDE); }

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// Takes the bar's strip of the parent's client rectangle.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  // The frame passes one structure to its bars in turn. Each bar takes a strip off lpLayout->rect
  // and leaves the rest for the next, so the order in which bars are asked decides which of them
  // reaches into the corners.
  AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
  DWORD dwStyle = m_dwStyle;
  // A bar that is hidden, floating or without a side takes no space and leaves the structure as it
  // was.
  if (!(GetStyle() & WS_VISIBLE) || (dwStyle & CBRS_FLOATING) || !(dwStyle & CBRS_ALIGN_ANY)) return 0;
  CRect rect(lpLayout->rect);
  CSize sizeAvail = rect.Size();
  BOOL bHorz = (dwStyle & CBRS_ORIENT_HORZ) != 0;
  CSize size = CalcDynamicLayout(bHorz ? sizeAvail.cx : sizeAvail.cy,
                                 (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK) | (lpLayout->bStretch ? LM_STRETCH : 0));
  // This is where a stretched length of 32767 is reduced to the room that is left. It also keeps a
  // bar from being larger than the remaining area.
  size.cx = imin(size.cx, sizeAvail.cx);
  size.cy = imin(size.cy, sizeAvail.cy);
  if (bHorz) {
    // Horizontal bars are stacked, so their heights add up while the widest sets the width;
    // vertical bars do the reverse below.
    lpLayout->sizeTotal.cy += size.cy;
    lpLayout->sizeTotal.cx = imax(lpLayout->sizeTotal.cx, size.cx);
    // With 600 pixels of height, a top bar of 30 sits at 0 to 30 and moves the remaining top to
    // 30. A bottom bar of 20 then sits at 580 to 600 and moves the remaining bottom to 580. The
    // local rect is the bar's own place, lpLayout->rect what stays for the others.
    if (dwStyle & CBRS_ALIGN_TOP) lpLayout->rect.top += size.cy;
    else {
      rect.top = rect.bottom - size.cy;
      lpLayout->rect.bottom -= size.cy;
    }
  } else {
    lpLayout->sizeTotal.cx += size.cx;
    lpLayout->sizeTotal.cy = imax(lpLayout->sizeTotal.cy, size.cy);
    if (dwStyle & CBRS_ALIGN_LEFT) lpLayout->rect.left += size.cx;
    else {
      rect.left = rect.right - size.cx;
      lpLayout->rect.right -= size.cx;
    }
  }
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  // Without a deferred-position handle the frame is only measuring: the rectangle and totals are
  // updated but no window moves. The handle is stored back because DeferWindowPos may return a
  // different one.
  if (lpLayout->hDWP != NULL)
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                                      SWP_NOACTIVATE | SWP_NOZORDER);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  // The owner is the preferred target for command updates. If it is missing or not a frame, the
  // nearest parent frame takes its place; the cast result is used as a frame only after IsFrameWnd
  // has been asked.
  CFrameWnd* pTarget = (CFrameWnd*)GetOwner();
  if (pTarget == NULL || !pTarget->IsFrameWnd()) pTarget = GetParentFrame();
  if (pTarget != NULL) OnUpdateCmdUI(pTarget, (BOOL)wParam);
  return 0;
}

// Docking: bars dock at the frame's edges by their alignment; a floating
// bar sits in a small tool window owned by the frame.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  DWORD dwAlign = 0;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: dwAlign = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: dwAlign = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: dwAlign = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: dwAlign = CBRS_ALIGN_RIGHT; break;
    default: {
      // Without a named edge, the bar goes to a side that both it and the frame allow, tried in
      // the order top, bottom, left, right. If they share none, the bar's present alignment is
      // used. If that is empty too, the alignment stays zero and OnSizeParent gives the bar no
      // space.
      DWORD dwAllowed = pBar->m_dwDockStyle & m_dwDockStyle;
      if (dwAllowed == 0) dwAllowed = pBar->m_dwStyle & CBRS_ALIGN_ANY;
      if (dwAllowed & CBRS_ALIGN_TOP) dwAlign = CBRS_ALIGN_TOP;
      else if (dwAllowed & CBRS_ALIGN_BOTTOM) dwAlign = CBRS_ALIGN_BOTTOM;
      else if (dwAllowed & CBRS_ALIGN_LEFT) dwAlign = CBRS_ALIGN_LEFT;
      else if (dwAllowed & CBRS_ALIGN_RIGHT) dwAlign = CBRS_ALIGN_RIGHT;
      break;
    }
  }
  HWND hFloat = NULL;
  // The tool window is remembered before the parent changes, as afterwards it could no longer be
  // found from the bar.
  if (pBar->m_dwStyle & CBRS_FLOATING) hFloat = ::GetParent(pBar->m_hWnd);
  // The bar must be moved to the frame before the tool window is destroyed: destroying a window
  // destroys its children, and the bar would go with it.
  if (::GetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
  if (hFloat != NULL && hFloat != m_hWnd) ::DestroyWindow(hFloat);
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwAlign;
  pBar->m_pDockSite = this;
  // A bar that was only floating is still on the list, and adding it again would make it take part
  // in the layout twice.
  if (m_listControlBars.Find(pBar) == NULL) AddControlBar(pBar);
  RecalcLayout();
}

// Puts the bar into a small captioned window of its own, or just moves that window if the bar
// already floats. The size asked for is the natural one, with no length limit and no stretching.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar->m_dwStyle & CBRS_FLOATING) {
    ::SetWindowPos(::GetParent(pBar->m_hWnd), NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  BOOL bHorz = (dwStyle & CBRS_ORIENT_VERT) == 0;
  CSize size = pBar->CalcDynamicLayout(-1, bHorz ? LM_HORZ : 0);
  // The rectangle starts as the bar's size at the given point and is then enlarged by caption and
  // borders. The point therefore marks the corner of the client area, and the frame of the tool
  // window lies outside it.
  CRect rc(point, size);
  ::AdjustWindowRectEx(&rc, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
  HWND hFloat = ::CreateWindowEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
                                 (HBRUSH)(COLOR_BTNFACE + 1)), NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU, rc.left,
                                 rc.top, rc.Width(), rc.Height(), m_hWnd, NULL, AfxGetInstanceHandle(), NULL);
  // Up to here the bar has not been touched, so a failure leaves it docked as it was.
  if (hFloat == NULL) return;
  ::SetParent(pBar->m_hWnd, hFloat);
  // The side bits are kept beside CBRS_FLOATING only to record the orientation. OnSizeParent tests
  // the floating bit first and takes no strip for them.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | (bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
  // The bar's parent is now the plain tool window, so the frame is named as owner;
  // OnIdleUpdateCmdUI then still finds it as its target.
  pBar->SetOwner(this);
  pBar->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (pBar->GetStyle() & WS_VISIBLE) ::ShowWindow(hFloat, SW_SHOWNA);
  // Closes the gap the bar leaves at the frame's edge.
  RecalcLayout();
}

// ---------------------------------------------------------------------------
// CStatusBar

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_pPanes(NULL) {
  m_cxLeftBorder = m_cxRightBorder = 0;
  m_cyTopBorder = m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() { delete[] m_pPanes; }

BOOL CStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
  // Our layout places the bar; the control must not move itself.
  cs.style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY;
  // The base class may have asked for a sizing grip; it is taken off here, before the control is
  // created.
  cs.style &= ~SBARS_SIZEGRIP;
  return CControlBar::PreCreateWindow(cs);
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  return CreateBarWindow(STATUSCLASSNAME, dwStyle, pParentWnd, nID,
                         dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY);
}

// Replaces all panes. Each ID other than a separator names a string resource whose first line
// becomes the pane's text and sets its width. A count of zero or less only drops the old panes and
// succeeds. The window should exist already, since its font is needed for measuring.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  delete[] m_pPanes;
  m_pPanes = NULL;
  m_nCount = 0;
  if (nIDCount <= 0) return TRUE;
  m_pPanes = new PANE[nIDCount];
  m_nCount = nIDCount;
  BOOL bResult = TRUE;
  CClientDC dc(this);
  HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
  // Text is measured with the control's own font. Otherwise the DC's default font would give
  // widths that do not match what is shown.
  HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
  for (int i = 0; i < nIDCount; i++) {
    PANE& pane = m_pPanes[i];
    pane.nID = lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR;
    pane.nStyle = SBPS_NORMAL;
    pane.cxText = 0;
    if (pane.nID != ID_SEPARATOR) {
      CString str;
      // A missing string makes the result FALSE, but the loop goes on, so the remaining panes are
      // still set up.
      if (!AfxLoadString(pane.nID, str)) bResult = FALSE;
      AfxExtractSubString(pane.strText, str, 0, '\n');
      pane.cxText = dc.GetTextExtent(pane.strText).cx;
    } else {
      // A separator has no text to measure and gets a quarter of the screen width, such as 480 of
      // 1920 pixels. As the first pane it also stretches and loses its border, which makes it the
      // message area; its stored width then plays no part in the layout.
      pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
      if (i == 0) pane.nStyle |= SBPS_NOBORDERS | SBPS_STRETCH;
    }
  }
  if (hOld != NULL) ::SelectObject(dc.m_hDC, hOld);
  UpdateAllPanes(TRUE, TRUE);
  return bResult;
}

// Sends the stored pane data to the control: edges, texts, or both. Without a window or panes it
// does nothing, so panes can be changed freely before then.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
  if (m_hWnd == NULL || m_nCount == 0) return;
  if (bUpdateRects) {
    CRect rc;
    GetClientRect(&rc);
    int cxFixed = 0, nStretch = 0;
    for (int i = 0; i < m_nCount; i++) {
      if (m_pPanes[i].nStyle & SBPS_STRETCH) nStretch++;
      else cxFixed += m_pPanes[i].cxText + 8;
    }
    // Stretching panes share what the others leave. In a bar 800 wide with one stretching pane and
    // texts of 40 and 50, the fixed panes take 48 and 58 with their 8 pixels of padding, and the
    // first gets 694. A bar too narrow for its fixed panes gives the stretching ones zero.
    int cxStretch = nStretch > 0 ? imax(0, (rc.Width() - cxFixed) / nStretch) : 0;
    std::vector<int> rights((size_t)m_nCount);
    int x = 0;
    for (int i = 0; i < m_nCount; i++) {
      // SB_SETPARTS wants the right edge of each part, not its width, so the widths are summed up.
      // In the example above the edges are 694, 742 and 800.
      x += (m_pPanes[i].nStyle & SBPS_STRETCH) ? cxStretch : m_pPanes[i].cxText + 8;
      rights[(size_t)i] = x;
    }
    // An edge of -1 makes the last part run to the end of the bar, which also takes up any pixels
    // lost in dividing the stretch width.
    if (m_nCount > 0) rights[(size_t)m_nCount - 1] = -1;
    SendMessage(SB_SETPARTS, (WPARAM)m_nCount, (LPARAM)rights.data());
  }
  if (bUpdateText) {
    for (int i = 0; i < m_nCount; i++) {
      // The drawing type travels in the same parameter as the pane index, in higher bits. A
      // disabled pane is shown blank but keeps its text in strText, so enabling it again brings
      // the text back.
      UINT nType = m_pPanes[i].nStyle & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW);
      LPCTSTR lpsz = (m_pPanes[i].nStyle & SBPS_DISABLED) ? "" : (LPCTSTR)m_pPanes[i].strText;
      CWnd::DefWindowProc(SB_SETTEXT, (WPARAM)(i | nType), (LPARAM)lpsz);
    }
  }
}

// If several panes share an ID the first one is returned, and -1 if there is none.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < m_nCount; i++)
    if (m_pPanes[i].nID == nIDFind) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].nID : 0; }

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SendMessage(m_hWnd, SB_GETRECT, nIndex, (LPARAM)lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_nCount) return CString();
  return m_pPanes[nIndex].strText;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= m_nCount) return FALSE;
  PANE& pane = m_pPanes[nIndex];
  if (lpszNewText == NULL) lpszNewText = "";
  // Unchanged text is not sent again. Command updating calls this over and over during idle time,
  // and redrawing each time would make the bar flicker.
  if (pane.strText == lpszNewText) return TRUE;
  pane.strText = lpszNewText;
  // With bUpdate FALSE the text is only stored and appears at the next UpdateAllPanes that
  // includes texts. The index and drawing type are combined as they are there.
  if (bUpdate && m_hWnd != NULL) {
    UINT nType = pane.nStyle & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW);
    CWnd::DefWindowProc(SB_SETTEXT, (WPARAM)(nIndex | nType), (LPARAM)((pane.nStyle & SBPS_DISABLED) ? "" : lpszNewText));
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // For an index out of range the three outputs keep whatever the caller put in them, so they
  // should be initialized first.
  if (nIndex < 0 || nIndex >= m_nCount) return;
  nID = m_pPanes[nIndex].nID;
  nStyle = m_pPanes[nIndex].nStyle;
  cxWidth = m_pPanes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= m_nCount) return;
  m_pPanes[nIndex].nID = nID;
  m_pPanes[nIndex].nStyle = nStyle;
  m_pPanes[nIndex].cxText = cxWidth;
  UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].nStyle : 0; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // An unchanged style returns early, which keeps the repeated calls from command updating cheap.
  // A changed one needs the whole layout again, since SBPS_STRETCH affects the width of other
  // panes.
  if (nIndex < 0 || nIndex >= m_nCount || m_pPanes[nIndex].nStyle == nStyle) return;
  m_pPanes[nIndex].nStyle = nStyle;
  UpdateAllPanes(TRUE, TRUE);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  CClientDC dc(NULL);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  // The bar's thickness comes from the screen DC's default font plus 8 pixels for the borders: a
  // text height of 16 gives 24. The base class has already set the width, full or zero.
  size.cy = tm.tmHeight + 8;
  return size;
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  // The control handles the new size first; then the stretching panes are fitted to it. The texts
  // have not changed and are not sent again.
  Default();
  (void)nType;
  (void)cx;
  (void)cy;
  UpdateAllPanes(TRUE, FALSE);
}

// The window text of a status bar is the text of its first pane (the
// message pane of the frame).
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  if (m_nCount == 0) return Default();
  return SetPaneText(0, (LPCTSTR)lParam);
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  if (m_nCount == 0) return Default();
  int nMax = (int)wParam;
  if (nMax <= 0 || lParam == 0) return 0;
  // The limit counts the terminating zero, so a buffer of 10 receives at most 9 characters. The
  // value returned is the length really copied, which may be less than OnGetTextLength reports.
  lstrcpyn((LPTSTR)lParam, m_pPanes[0].strText, nMax);
  return lstrlen((LPTSTR)lParam);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
  if (m_nCount == 0) return Default();
  return m_pPanes[0].strText.GetLength();
}

namespace {
// These small adapters let one command-update handler work on different kinds of bar. The bar is
// in m_pOther and the item in m_nIndex or m_nID; each override turns the handler's request into
// the call that item understands. This one turns enabling and checking into pane style bits.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CStatusBar* pBar = (CStatusBar*)m_pOther;
    // Only the disabled bit is changed, and the other style bits are carried over. Disabling a
    // pane hides its text, which is how an indicator is switched off.
    UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
    if (!bOn) nStyle |= SBPS_DISABLED;
    pBar->SetPaneStyle((int)m_nIndex, nStyle);
  }
  void SetCheck(int nCheck) override {
    CStatusBar* pBar = (CStatusBar*)m_pOther;
    // A pane has no check mark; a checked one is drawn raised instead. Any value other than zero
    // counts as checked.
    UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
    if (nCheck != 0) nStyle |= SBPS_POPOUT;
    pBar->SetPaneStyle((int)m_nIndex, nStyle);
  }
  void SetText(LPCTSTR lpszText) override { ((CStatusBar*)m_pOther)->SetPaneText((int)m_nIndex, lpszText); }
};

// Toolbar buttons are addressed by command ID, not by index, so m_nID must be set before DoUpdate
// runs.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CToolBar* pBar = (CToolBar*)m_pOther;
    pBar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn, 0));
  }
  void SetCheck(int nCheck) override {
    CToolBar* pBar = (CToolBar*)m_pOther;
    // Values 1 and 2 exclude each other: 1 presses the button, 2 gives it the undetermined look,
    // and 0 clears both. Both messages are sent each time so that the former state does not
    // linger.
    pBar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck == 1, 0));
    pBar->SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(nCheck == 2, 0));
  }
  // A handler's menu text is ignored, so a command shared with a menu item does not relabel the
  // button.
  void SetText(LPCTSTR) override {}
};

// The items here are real child windows, so only the text needs its own version; the rest is
// inherited.
class CDialogBarCmdUI : public CCmdUI {
 public:
  void SetText(LPCTSTR lpszText) override { AfxSetWindowText(m_pOther->m_hWnd, lpszText); }
};
}  // namespace

// Visits the panes in order and lets the target's handlers set each one. FALSE is passed whatever
// the caller asked, so a pane without a handler is not disabled and keeps its text.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)m_nCount;
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = m_pPanes[state.m_nIndex].nID;
    // The message pane is the frame's; indicators have no command handler.
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, FALSE);
  }
  (void)bDisableIfNoHndler;
}

// ---------------------------------------------------------------------------
// CToolBar

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

CToolBar::CToolBar() : m_hbmImageWell(NULL), m_hInstImageWell(NULL), m_hRsrcImageWell(NULL), m_sizeButton(23, 22), m_sizeImage(16, 15) {
  m_cxLeftBorder = m_cxRightBorder = 2;
  m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
  // The toolbar owns its bitmap: SetBitmap takes over the handle it is given, so callers must not
  // delete it themselves.
  if (m_hbmImageWell != NULL) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  // The borders have to be in place before the window is created, because OnNcCalcSize uses them
  // to work out the first client area. They replace the constructor's values, so Create, which
  // passes an empty rectangle, makes a bar without borders.
  SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  // Our layout places the control; it must not align or size itself.
  DWORD dwCtl = dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  if (dwStyle & CBRS_TOOLTIPS) dwCtl |= TBSTYLE_TOOLTIPS;
  if (!CreateBarWindow(TOOLBARCLASSNAME, dwStyle, pParentWnd, nID, dwCtl)) return FALSE;
  // The control must know the size of TBBUTTON before any button is added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  // Sizes chosen before creation were only stored; they are sent to the control now.
  SetSizes(m_sizeButton, m_sizeImage);
  return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd != NULL) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
  }
}

void CToolBar::SetHeight(int cyHeight) {
  // The height beyond the buttons is split evenly above and below. A height of 40 with buttons 22
  // high gives borders of 9, and a height smaller than the buttons gives none.
  m_cyTopBorder = m_cyBottomBorder = imax(0, (cyHeight - m_sizeButton.cy) / 2);
  if (m_pDockSite != NULL) m_pDockSite->DelayRecalcLayout();
}

// RT_TOOLBAR layout: WORD version (1), WORD width, WORD height, WORD count,
// then count WORD command ids (0 for a separator).
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
  HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
  if (hRsrc == NULL) return FALSE;
  HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
  const WORD* pData = hGlobal != NULL ? (const WORD*)::LockResource(hGlobal) : NULL;
  DWORD cbData = ::SizeofResource(hInst, hRsrc);
  // The header is four words, so at least 8 bytes are needed before any of them may be read.
  if (pData == NULL || cbData < 8 || pData[0] != 1) return FALSE;
  WORD wCount = pData[3];
  // Each ID takes two bytes after the header: five entries need 18 bytes. The check comes before
  // the loop so that a false count cannot make it read past the resource.
  if (cbData < 8u + 2u * wCount) return FALSE;  // truncated resource
  std::vector<UINT> ids(wCount);
  for (WORD i = 0; i < wCount; i++) ids[i] = pData[4 + i];
  CSize sizeImage(pData[1], pData[2]);
  // A button is 7 pixels larger than its image in both directions. Images of 16 by 15 give buttons
  // of 23 by 22, the same as the constructor's default.
  CSize sizeButton(sizeImage.cx + 7, sizeImage.cy + 7);
  // The image size must be set before the bitmap is loaded, because SetBitmap divides the bitmap's
  // width by it to count the images. The bitmap is a resource of the same name as the toolbar.
  SetSizes(sizeButton, sizeImage);
  if (!LoadBitmap(lpszResourceName)) return FALSE;
  return SetButtons(ids.data(), wCount);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  // The load flag replaces the standard grays in the bitmap with the system's current 3D colors,
  // so the images match the button faces.
  HBITMAP hbm = (HBITMAP)::LoadImage(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
  if (hbm == NULL) return FALSE;
  m_hInstImageWell = hInst;
  return SetBitmap(hbm);
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  if (m_hbmImageWell != NULL && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  BITMAP bm = {};
  ::GetObject(hbmImageWell, sizeof(bm), &bm);
  TBADDBITMAP tbab = {NULL, (UINT_PTR)hbmImageWell};
  // The images lie side by side in one strip: a bitmap 160 wide with images 16 wide holds 10. The
  // test avoids dividing by a zero width.
  int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
  return SendMessage(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&tbab) != -1;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  // Images are handed out only to real buttons. For the IDs A, separator, B the buttons get images
  // 0 and 1, so the bitmap needs no empty place for a separator.
  int iImage = 0;
  for (int i = 0; i < nIDCount; i++) {
    TBBUTTON button = {};
    button.fsState = TBSTATE_ENABLED;
    if (lpIDArray == NULL || lpIDArray[i] == ID_SEPARATOR) {
      button.fsStyle = TBSTYLE_SEP;
      // For a separator the control reads iBitmap as its width in pixels, not as an image index.
      button.iBitmap = 6;
    } else {
      button.fsStyle = TBSTYLE_BUTTON;
      button.idCommand = (int)lpIDArray[i];
      button.iBitmap = iImage++;
    }
    if (!SendMessage(TB_ADDBUTTONS, 1, (LPARAM)&button)) return FALSE;
  }
  m_nCount = nIDCount;
  if (m_pDockSite != NULL) m_pDockSite->DelayRecalcLayout();
  return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const { return (int)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0); }

UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON button = {};
  // An index the control does not know yields 0.
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button)) return 0;
  return (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const { ::SendMessage(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect); }

UINT CToolBar::GetButtonStyle(int nIndex) const {
  TBBUTTON button = {};
  ::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button);
  return MAKELONG(button.fsStyle, button.fsState);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  TBBUTTON button = {};
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button)) return;
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
  info.fsStyle = LOBYTE(LOWORD(nStyle));
  // Our "disabled" bit is the inverse of the control's enabled state.
  BYTE fsState = LOBYTE(HIWORD(nStyle));
  info.fsState = (BYTE)(fsState ^ TBSTATE_ENABLED);
  SendMessage(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON button = {};
  ::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&button);
  nID = (UINT)button.idCommand;
  nStyle = MAKELONG(button.fsStyle, button.fsState);
  iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  // TBIF_BYINDEX makes the control read the first message parameter as a button position; without
  // it the value would be taken as a command ID. The state is not in the mask, so a button stays
  // enabled or checked as it was.
  info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_BYINDEX;
  info.idCommand = (int)nID;
  info.fsStyle = LOBYTE(LOWORD(nStyle));
  info.iImage = iImage;
  SendMessage(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
  info.pszText = (LPTSTR)lpszText;
  return (BOOL)SendMessage(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
}

CString CToolBar::GetButtonText(int nIndex) const {
  // The buffer starts empty, so a failed query gives an empty string. Longer button texts are
  // limited by the 256 characters, including the terminating zero.
  char sz[256] = "";
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
  info.pszText = sz;
  info.cchText = sizeof(sz);
  ::SendMessage(m_hWnd, TB_GETBUTTONINFO, nIndex, (LPARAM)&info);
  return CString(sz);
}

// Measures the bar as one row or one column, including the borders that OnNcCalcSize takes away
// again. It also changes the control: the wrap state of the buttons is set to suit the orientation
// before anything is measured.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // A vertical bar is one column: every button wraps.
  int nButtons = (int)SendMessage(TB_BUTTONCOUNT);
  for (int i = 0; i < nButtons; i++) {
    TBBUTTON button = {};
    SendMessage(TB_GETBUTTON, i, (LPARAM)&button);
    BYTE fsState = bHorz ? (BYTE)(button.fsState & ~TBSTATE_WRAP) : (BYTE)(button.fsState | TBSTATE_WRAP);
    // A state is sent only if the wrap bit really differs, which saves needless work when the
    // layout is repeated.
    if (fsState != button.fsState) SendMessage(TB_SETSTATE, button.idCommand, MAKELPARAM(fsState, 0));
  }
  if (!bHorz) {
    int cy = 0;
    for (int i = 0; i < nButtons; i++) {
      RECT rc = {};
      SendMessage(TB_GETITEMRECT, i, (LPARAM)&rc);
      // The column's height is the lowest bottom edge among its buttons, read after they have been
      // wrapped. The width is simply one button.
      cy = imax(cy, rc.bottom);
    }
    CSize size(m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder, cy + m_cyTopBorder + m_cyBottomBorder);
    if (bStretch) size.cy = 32767;
    return size;
  }
  SIZE sizeMax = {0, 0};
  ::SendMessage(m_hWnd, TB_GETMAXSIZE, 0, (LPARAM)&sizeMax);
  CSize size(sizeMax.cx + m_cxLeftBorder + m_cxRightBorder, sizeMax.cy + m_cyTopBorder + m_cyBottomBorder);
  // Covers a bar whose content is lower than a button, such as one with no buttons yet, so that it
  // still has a usable height.
  if (size.cy < m_sizeButton.cy) size.cy = m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder;
  if (bStretch) {
    if (bHorz) size.cx = 32767;
    else size.cy = 32767;
  }
  return size;
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  // Docked bars are one row (or column); a length fits as many buttons as
  // possible per row.
  BOOL bHorz = (dwMode & LM_HORZ) != 0;
  CSize size = CalcFixedLayout((dwMode & LM_STRETCH) != 0, bHorz);
  // Wrapping into rows applies only to a horizontal bar that is not docked and does not fit the
  // given length. A length of -1, as FloatControlBar passes, means no limit.
  if (nLength > 0 && !(dwMode & (LM_HORZDOCK | LM_VERTDOCK)) && bHorz && size.cx > nLength && m_sizeButton.cx > 0) {
    // At least one button goes in each row, however short the length. With buttons 23 by 22, a
    // length of 100 and 10 buttons there are 4 in a row and 3 rows, so the size is 92 by 66 plus
    // borders. The row count rounds up to include a part-filled last row.
    int nPerRow = imax(1, nLength / m_sizeButton.cx);
    int nRows = (m_nCount + nPerRow - 1) / nPerRow;
    size = CSize(nPerRow * m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder,
                 nRows * m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder);
  }
  return size;
}

// Takes the borders off the window rectangle, leaving the rest as client area for the buttons.
// CalcFixedLayout adds the same amounts, so the two must stay in step or buttons are cut off.
void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  lpncsp->rgrc[0].left += m_cxLeftBorder;
  lpncsp->rgrc[0].top += m_cyTopBorder;
  lpncsp->rgrc[0].right -= m_cxRightBorder;
  lpncsp->rgrc[0].bottom -= m_cyBottomBorder;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)SendMessage(TB_BUTTONCOUNT);
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    TBBUTTON button = {};
    SendMessage(TB_GETBUTTON, state.m_nIndex, (LPARAM)&button);
    // Separators have no command and would otherwise be sent to the handlers under a meaningless
    // ID.
    if (button.fsStyle & TBSTYLE_SEP) continue;
    state.m_nID = (UINT)button.idCommand;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// ---------------------------------------------------------------------------
// CDialogBar

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() : m_sizeDefault(0, 0) { m_cxLeftBorder = m_cxRightBorder = 6; }
CDialogBar::~CDialogBar() {}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  // Set before the window exists, because the dialog template has no place for the bar's own style
  // bits.
  m_dwStyle = nStyle & CBRS_ALL;
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
  HGLOBAL hGlobal = hRes != NULL ? ::LoadResource(hInst, hRes) : NULL;
  LPCDLGTEMPLATE lpTemplate = hGlobal != NULL ? (LPCDLGTEMPLATE)::LockResource(hGlobal) : NULL;
  if (lpTemplate == NULL) return FALSE;
  if (!CreateDlgIndirect(lpTemplate, pParentWnd, hInst)) return FALSE;
  SetDlgCtrlID((int)nID);
  CRect rect;
  GetWindowRect(&rect);
  // The template's size is kept as the bar's natural size; CalcFixedLayout relies on it after the
  // layout has resized the window.
  m_sizeDefault = rect.Size();
  ModifyStyle(0, WS_CLIPSIBLINGS | (nStyle & WS_VISIBLE));
  // Only a direct parent that is a frame is registered with. CreateBarWindow, by contrast, also
  // looks further up.
  m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
  if (m_pDockSite != NULL) m_pDockSite->AddControlBar(this);
  SetOwner(pParentWnd);
  if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Stretching changes only the length along the edge; the thickness stays that of the template. A
  // template of 300 by 40 becomes 32767 by 40 when horizontal, and OnSizeParent then cuts the
  // length to fit.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CDialogBarCmdUI state;
  for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
    state.m_pOther = CWnd::FromHandle(hWndChild);
    state.m_nID = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
    // Static controls usually have the ID -1, which the cast to WORD above turns into 0xFFFF. Such
    // controls and those with ID 0 stand for no command.
    if (state.m_nID == 0 || state.m_nID == 0xFFFF) continue;
    // Buttons without a command handler are disabled; other controls stay.
    BOOL bDisable = bDisableIfNoHndler && (::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON);
    state.DoUpdate(pTarget, bDisable);
  }
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The bar's controls command the frame that owns it.
  CWnd* pOwner = GetOwner();
  if (pOwner != NULL && pOwner != this) {
    // The control's own object gets the first chance to handle its notification. Only if it
    // declines is the command passed on.
    if (lParam != 0 && CWnd::FromHandlePermanent((HWND)lParam) != NULL && ReflectLastMsg((HWND)lParam)) return TRUE;
    // The owner's answer is not used: a forwarded command counts as handled, so the bar does not
    // process it a second time.
    return (BOOL)pOwner->SendMessage(WM_COMMAND, wParam, lParam) || TRUE;
  }
  return CControlBar::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// CSplitterWnd

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_CANCELMODE()
  ON_WM_KEYDOWN()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd()
    : m_pDynamicViewClass(NULL), m_nMaxRows(0), m_nMaxCols(0), m_cxSplitter(7), m_cySplitter(7), m_cxBorderShare(0),
      m_cyBorderShare(0), m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2), m_nRows(0), m_nCols(0),
      m_bHasHScroll(FALSE), m_bHasVScroll(FALSE), m_pColInfo(NULL), m_pRowInfo(NULL), m_bTracking(FALSE),
      m_bTracking2(FALSE), m_ptTrackOffset(0, 0), m_htTrack(noHit) {}

CSplitterWnd::~CSplitterWnd() {
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
}

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID) {
  // The scroll styles are remembered and then taken off the window style. The splitter shows
  // separate scroll bar controls for each column and row, and would otherwise have standard bars
  // of its own as well.
  m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
  m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
  DWORD dwCreateStyle = dwStyle & ~(WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT | SPLS_INVERT_TRACKER);
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
  // The arrays have room for the largest number of rows and columns, so a later split only raises
  // m_nRows or m_nCols and never reallocates. Each entry starts with the minimum size and no ideal
  // or current size.
  m_pRowInfo = new CRowColInfo[m_nMaxRows];
  m_pColInfo = new CRowColInfo[m_nMaxCols];
  for (int i = 0; i < m_nMaxRows; i++) m_pRowInfo[i] = {sizeMin.cy, 0, 0};
  for (int i = 0; i < m_nMaxCols; i++) m_pColInfo[i] = {sizeMin.cx, 0, 0};
  // The class needs CS_DBLCLKS for OnLButtonDblClk to be called. It has no background brush, so
  // OnPaint has to fill the gaps between the panes.
  LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL);
  // Created empty: the parent's layout sizes it, and the size change lays
  // out the panes.
  if (!CreateEx(0, lpszClass, NULL, dwCreateStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  return TRUE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // The limit of 16 comes from the pane IDs, which count 16 columns to a row; IsChildPane takes
  // them apart the same way.
  if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nMaxRows = m_nRows = nRows;
  m_nMaxCols = m_nCols = nCols;
  // A NULL view class marks a static splitter. It has no split boxes, its bars cannot delete a row
  // or column, and SplitRow and SplitColumn refuse. The caller fills each pane with CreateView.
  m_pDynamicViewClass = NULL;
  return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  if (nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 2 || nMaxCols > 2 || pContext == NULL ||
      pContext->m_pNewViewClass == NULL)
    return FALSE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  // A dynamic splitter starts with one pane and can grow to two rows by two columns. The view
  // class is kept for the panes that later splits create.
  m_nRows = m_nCols = 1;
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID)) return FALSE;
  // The shared bars are made before the view, so GetScrollBarCtrl can already find them when the
  // new pane asks.
  if (m_bHasHScroll && !CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST)) return FALSE;
  if (m_bHasVScroll && !CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST)) return FALSE;
  if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext)) return FALSE;
  SetActivePane(0, 0);
  RecalcLayout();
  return TRUE;
}

BOOL CSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  // The bar is made one pixel in size; RecalcLayout later finds it by its ID and puts it in place.
  HWND hWnd = ::CreateWindowEx(0, "SCROLLBAR", NULL, dwStyle | WS_VISIBLE | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                               (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), NULL);
  return hWnd != NULL;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  // The check is against the largest row and column, not the current ones, and an occupied
  // position is refused.
  if (row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols || GetDlgItem(IdFromRowCol(row, col)) != NULL)
    return FALSE;
  m_pColInfo[col].nIdealSize = sizeInit.cx;
  m_pRowInfo[row].nIdealSize = sizeInit.cy;
  CWnd* pWnd = (CWnd*)pViewClass->CreateObject();
  if (pWnd == NULL) return FALSE;
  // A view gets the document of the context, or that of the other panes.
  CCreateContext contextT;
  // Splits pass no context. The new pane then takes its document from the active pane or, failing
  // that, from the one at the top left, so that all panes show the same document.
  if (pContext == NULL) {
    CView* pOldView = DYNAMIC_DOWNCAST(CView, GetActivePane());
    if (pOldView == NULL) pOldView = DYNAMIC_DOWNCAST(CView, GetPane(0, 0));
    if (pOldView != NULL) contextT.m_pCurrentDoc = pOldView->GetDocument();
    contextT.m_pLastView = pOldView;
    contextT.m_pCurrentFrame = GetParentFrame();
    pContext = &contextT;
  }
  CRect rect(CPoint(0, 0), sizeInit);
  // The pane gets a border only if the splitter window has none, which avoids a double line.
  DWORD dwStyle = WS_CHILD | WS_VISIBLE | ((GetStyle() & WS_BORDER) ? 0 : WS_BORDER);
  if (!pWnd->Create(NULL, NULL, dwStyle, rect, this, (UINT)IdFromRowCol(row, col), pContext)) return FALSE;
  return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  // Rows and columns beyond the current count give NULL even if a child with that ID exists.
  // SplitRow and DeleteRow depend on this when they choose the moment to change the count.
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return NULL;
  return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  // Only direct children count as panes. A control inside a form view, for example, is not
  // recognized.
  if (pWnd == NULL || pWnd->m_hWnd == NULL || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int nID = pWnd->GetDlgCtrlID();
  if (nID < AFX_IDW_PANE_FIRST || nID > AFX_IDW_PANE_LAST) return FALSE;
  // The ID holds row times 16 plus column, so an offset of 17 is row 1, column 1. The outputs are
  // written only on success.
  int row = (nID - AFX_IDW_PANE_FIRST) / 16, col = (nID - AFX_IDW_PANE_FIRST) % 16;
  if (row >= m_nRows || col >= m_nCols) return FALSE;
  if (pRow != NULL) *pRow = row;
  if (pCol != NULL) *pCol = col;
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = m_pRowInfo[row].nCurSize;
  cyMin = m_pRowInfo[row].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  m_pRowInfo[row].nIdealSize = cyIdeal;
  m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = m_pColInfo[col].nCurSize;
  cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  m_pColInfo[col].nIdealSize = cxIdeal;
  m_pColInfo[col].nMinSize = cxMin;
}

DWORD CSplitterWnd::GetScrollStyle() const {
  return (m_bHasHScroll ? WS_HSCROLL : 0) | (m_bHasVScroll ? WS_VSCROLL : 0);
}

// Creates or destroys one control for each column or row and then records the new style. New bars
// are still one pixel in size, so the caller has to run RecalcLayout for them to appear.
void CSplitterWnd::SetScrollStyle(DWORD dwStyle) {
  BOOL bH = (dwStyle & WS_HSCROLL) != 0, bV = (dwStyle & WS_VSCROLL) != 0;
  // Shared bars appear or go for each column / row.
  for (int col = 0; col < m_nCols; col++) {
    HWND h = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col);
    if (bH && h == NULL) CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + col);
    if (!bH && h != NULL) ::DestroyWindow(h);
  }
  for (int row = 0; row < m_nRows; row++) {
    HWND h = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row);
    if (bV && h == NULL) CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + row);
    if (!bV && h != NULL) ::DestroyWindow(h);
  }
  m_bHasHScroll = bH;
  m_bHasVScroll = bV;
}

// Gives the area left for the panes once the shared bars are taken off. Layout, painting, hit
// testing and tracking all start from it, which keeps them in agreement.
void CSplitterWnd::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  if (m_bHasHScroll) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  if (m_bHasVScroll) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
}

// Sizes of one axis: every pane but the last takes its ideal size (as far as
// room allows), the last takes the rest.
void CSplitterWnd::LayoutRowCol(CRowColInfo* pInfo, int nMax, int nSize, int nSizeSplitter) {
  if (nMax <= 0) return;
  int nRemaining = imax(0, nSize);
  for (int i = 0; i < nMax; i++) {
    if (i == nMax - 1) {
      pInfo[i].nCurSize = nRemaining;
    } else {
      // The splitter gap is kept free before a pane takes its size. With 300 pixels, a gap of 7
      // and an ideal size of 100, the first pane gets 100 and the last 193. An ideal size of 500
      // is cut to 293 and leaves the last pane nothing. The minimum size is not applied here.
      int n = imin(imax(0, pInfo[i].nIdealSize), imax(0, nRemaining - nSizeSplitter));
      pInfo[i].nCurSize = n;
      nRemaining -= n + nSizeSplitter;
      if (nRemaining < 0) nRemaining = 0;
    }
  }
}

// Computes the column widths and row heights, then moves all panes and shared bars in a single
// batch so that they change together. Children are found by ID, and a missing pane or bar just
// leaves its place empty.
void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == NULL || m_nRows == 0 || m_nCols == 0) return;
  CRect rectInside;
  GetInsideRect(rectInside);
  LayoutRowCol(m_pColInfo, m_nCols, rectInside.Width(), m_cxSplitterGap);
  LayoutRowCol(m_pRowInfo, m_nRows, rectInside.Height(), m_cySplitterGap);
  HDWP hDWP = ::BeginDeferWindowPos(m_nRows * m_nCols + m_nRows + m_nCols);
  int cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL), cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  int x = rectInside.left;
  for (int col = 0; col < m_nCols; col++) {
    int cx = m_pColInfo[col].nCurSize;
    HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col);
    // A horizontal bar lies below the pane area and is as wide as its column, so it lines up with
    // the panes it scrolls.
    if (hBar != NULL) hDWP = ::DeferWindowPos(hDWP, hBar, NULL, x, rectInside.bottom, cx, cyHScroll, SWP_NOZORDER | SWP_NOACTIVATE);
    int y = rectInside.top;
    for (int row = 0; row < m_nRows; row++) {
      int cy = m_pRowInfo[row].nCurSize;
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (hPane != NULL) hDWP = ::DeferWindowPos(hDWP, hPane, NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      y += cy + m_cySplitterGap;
    }
    x += cx + m_cxSplitterGap;
  }
  int y = rectInside.top;
  for (int row = 0; row < m_nRows; row++) {
    int cy = m_pRowInfo[row].nCurSize;
    HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row);
    if (hBar != NULL) hDWP = ::DeferWindowPos(hDWP, hBar, NULL, rectInside.right, y, cxVScroll, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    y += cy + m_cySplitterGap;
  }
  ::EndDeferWindowPos(hDWP);
  Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  // A minimized or empty window is not laid out. Doing so would set the current sizes to zero, and
  // the window is created empty in the first place.
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
  CWnd::OnSize(nType, cx, cy);
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, int nType, const CRect& rect) {
  // Without a DC this is a request to redraw the part later, not to draw it now.
  if (pDC == NULL) {
    InvalidateRect(rect);
    return;
  }
  CRect rc = rect;
  switch (nType) {
    case splitBorder:
      pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
      break;
    default:
      pDC->FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
      break;
  }
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rectInside;
  GetInsideRect(rectInside);
  // The gaps between panes are splitter bars.
  int x = rectInside.left;
  // Walks the columns with the same sums as RecalcLayout; the two must match or the bars are drawn
  // over the panes. There is one bar fewer than there are columns.
  for (int col = 0; col < m_nCols - 1; col++) {
    x += m_pColInfo[col].nCurSize;
    OnDrawSplitter(&dc, splitBar, CRect(x, rectInside.top, x + m_cxSplitterGap, rectInside.bottom));
    x += m_cxSplitterGap;
  }
  int y = rectInside.top;
  for (int row = 0; row < m_nRows - 1; row++) {
    y += m_pRowInfo[row].nCurSize;
    OnDrawSplitter(&dc, splitBar, CRect(rectInside.left, y, rectInside.right, y + m_cySplitterGap));
    y += m_cySplitterGap;
  }
  // When both kinds of bar are shown, the square where they would meet belongs to neither and is
  // filled here.
  if (m_bHasHScroll && m_bHasVScroll) {
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(CRect(rectInside.right, rectInside.bottom, rc.right, rc.bottom), ::GetSysColor(COLOR_BTNFACE));
  }
}

// Turns a point into a code for what lies under it. The codes starting with v belong to bars
// between rows, which move vertically, and those with h to bars between columns. The split boxes
// are tested first because they lie in the scroll bar area, outside the panes.
int CSplitterWnd::HitTest(CPoint pt) const {
  CRect rectInside;
  GetInsideRect(rectInside);
  if (m_pDynamicViewClass != NULL) {
    // Split boxes at the start of the shared scroll bars.
    if (m_bHasVScroll && m_nRows < m_nMaxRows && pt.x >= rectInside.right && pt.y < rectInside.top + m_cySplitter)
      return vSplitterBox;
    if (m_bHasHScroll && m_nCols < m_nMaxCols && pt.y >= rectInside.bottom && pt.x < rectInside.left + m_cxSplitter)
      return hSplitterBox;
  }
  int htRow = 0, htCol = 0;
  int y = rectInside.top;
  for (int row = 0; row < m_nRows - 1; row++) {
    y += m_pRowInfo[row].nCurSize;
    // Stored counting from one, so that zero can mean no bar was hit on this axis.
    if (pt.y >= y && pt.y < y + m_cySplitterGap) htRow = row + 1;
    y += m_cySplitterGap;
  }
  int x = rectInside.left;
  for (int col = 0; col < m_nCols - 1; col++) {
    x += m_pColInfo[col].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitterGap) htCol = col + 1;
    x += m_cxSplitterGap;
  }
  // Crossings are numbered 15 to a row of crossings. Below the second row bar and at the third
  // column bar the offset is 1 * 15 + 2 = 17; StopTracking gets the two back by dividing by 15.
  if (htRow != 0 && htCol != 0) return splitterIntersection1 + (htRow - 1) * 15 + (htCol - 1);
  if (htRow != 0) return vSplitterBar1 + htRow - 1;
  if (htCol != 0) return hSplitterBar1 + htCol - 1;
  return noHit;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect) {
  CRect rectInside;
  GetInsideRect(rectInside);
  rect = rectInside;
  if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    int y = rectInside.top;
    // Adds up the panes before the bar and the gaps between them, but not the gap that is the bar
    // itself. With rows of 100 and 80 and a gap of 7, the second bar starts at 187. Codes other
    // than a single bar leave the whole pane area in rect.
    for (int row = 0; row <= ht - vSplitterBar1; row++) y += m_pRowInfo[row].nCurSize + (row > 0 ? m_cySplitterGap : 0);
    rect.top = y;
    rect.bottom = y + m_cySplitterGap;
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    int x = rectInside.left;
    for (int col = 0; col <= ht - hSplitterBar1; col++) x += m_pColInfo[col].nCurSize + (col > 0 ? m_cxSplitterGap : 0);
    rect.left = x;
    rect.right = x + m_cxSplitterGap;
  }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Nothing is changed during tracking, and the panes set their own cursors, so only the
  // splitter's visible parts matter here.
  if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int ht = HitTest(pt);
    LPCTSTR idc = NULL;
    if (ht == vSplitterBox || (ht >= vSplitterBar1 && ht <= vSplitterBar15)) idc = IDC_SIZENS;
    else if (ht == hSplitterBox || (ht >= hSplitterBar1 && ht <= hSplitterBar15)) idc = IDC_SIZEWE;
    else if (ht >= splitterIntersection1) idc = IDC_SIZEALL;
    if (idc != NULL) {
      ::SetCursor(::LoadCursor(NULL, idc));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnInvertTracker(const CRect& rect) {
  CDC* pDC = GetDC();
  CBrush brush(RGB(128, 128, 128));
  CBrush* pOld = pDC->SelectObject(&brush);
  // PATINVERT is its own opposite: drawing the same rectangle again restores the screen. Each call
  // that shows the tracker therefore needs one more with the very same rectangle to remove it.
  pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
  pDC->SelectObject(pOld);
  ReleaseDC(pDC);
}

// Begins a drag for both the mouse and the keyboard. Capture brings mouse moves here even over the
// panes. The tracker and its limits must be computed before the first drawing, because OnMouseMove
// starts by erasing m_rectTracker.
void CSplitterWnd::StartTracking(int ht) {
  if (ht == noHit) return;
  m_htTrack = ht;
  m_bTracking = TRUE;
  SetCapture();
  GetHitRect(ht, m_rectTracker);
  GetInsideRect(m_rectLimit);
  OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint pt) {
  if (m_bTracking) return;
  int ht = HitTest(pt);
  if (ht == noHit) return;
  StartTracking(ht);
  m_ptTrackOffset = CPoint(0, 0);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint pt) {
  if (!m_bTracking) return;
  OnInvertTracker(m_rectTracker);
  if (m_htTrack == vSplitterBox || (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15)) {
    // The whole bar must stay inside the limits, so its thickness comes off the far end: with
    // limits 0 to 400 and a gap of 7, y runs from 0 to 393.
    int y = imax((LONG)m_rectLimit.top, imin((LONG)pt.y, (LONG)m_rectLimit.bottom - m_cySplitterGap));
    m_rectTracker = CRect(m_rectLimit.left, y, m_rectLimit.right, y + m_cySplitterGap);
  } else {
    int x = imax((LONG)m_rectLimit.left, imin((LONG)pt.x, (LONG)m_rectLimit.right - m_cxSplitterGap));
    m_rectTracker = CRect(x, m_rectLimit.top, x + m_cxSplitterGap, m_rectLimit.bottom);
  }
  OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) { StopTracking(TRUE); }
// Losing the drag to another window or dialog drops it without changing the layout.
void CSplitterWnd::OnCancelMode() { StopTracking(FALSE); }

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bTracking && nChar == VK_ESCAPE) StopTracking(FALSE);
  else if (m_bTracking && nChar == VK_RETURN) StopTracking(TRUE);
  else CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSplitterWnd::OnLButtonDblClk(UINT, CPoint pt) {
  // Double-click on a bar of a dynamic splitter removes the split.
  int ht = HitTest(pt);
  if (m_pDynamicViewClass == NULL) return;
  // The bar's number leads to the row below it: the first bar removes row 1, and the row above
  // takes its space.
  if (ht >= vSplitterBar1 && ht <= vSplitterBar15) DeleteRow(ht - vSplitterBar1 + 1);
  else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) DeleteColumn(ht - hSplitterBar1 + 1);
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
  // Makes a second call harmless, such as a button release after Escape has already ended the
  // drag.
  if (!m_bTracking) return;
  ::ReleaseCapture();
  // The tracker is erased before any pane is moved; afterwards the inversion would hit pixels that
  // had changed.
  OnInvertTracker(m_rectTracker);
  m_bTracking = FALSE;
  if (!bAccept) return;
  CRect rectInside;
  GetInsideRect(rectInside);
  int ht = m_htTrack;
  if (ht == vSplitterBox) {
    // SplitRow and SplitColumn want the distance from the edge of the pane area, so the tracker's
    // position is made relative to it.
    SplitRow(m_rectTracker.top - rectInside.top);
  } else if (ht == hSplitterBox) {
    SplitColumn(m_rectTracker.left - rectInside.left);
  } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    TrackRowSize(m_rectTracker.top, ht - vSplitterBar1);
    RecalcLayout();
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    TrackColumnSize(m_rectTracker.left, ht - hSplitterBar1);
    RecalcLayout();
  } else if (ht >= splitterIntersection1) {
    int n = ht - splitterIntersection1;
    TrackRowSize(m_rectTracker.top, n / 15);
    TrackColumnSize(m_rectTracker.left, n % 15);
    RecalcLayout();
  }
}

// Sizes the row above the bar so that the bar sits at y; a row pushed below
// its minimum in a dynamic splitter is removed.
void CSplitterWnd::TrackRowSize(int y, int row) {
  CRect rectInside;
  GetInsideRect(rectInside);
  int yTop = rectInside.top;
  // The rows above keep their current sizes, and only the row directly above the bar gets a new
  // ideal size. The caller then runs RecalcLayout to apply it.
  for (int r = 0; r < row; r++) yTop += m_pRowInfo[r].nCurSize + m_cySplitterGap;
  int cy = y - yTop;
  m_pRowInfo[row].nIdealSize = imax(0, cy);
  if (m_pDynamicViewClass != NULL && m_nRows > 1) {
    // With a minimum of 40, a bar dropped 25 pixels below the top of its row removes that row. The
    // test after it does the same for the row below when the bar comes too near the bottom. A
    // static splitter has no such limit.
    if (cy < m_pRowInfo[row].nMinSize) DeleteRow(row);
    else if (rectInside.bottom - y - m_cySplitterGap < m_pRowInfo[row + 1].nMinSize) DeleteRow(row + 1);
  }
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
  CRect rectInside;
  GetInsideRect(rectInside);
  int xLeft = rectInside.left;
  for (int c = 0; c < col; c++) xLeft += m_pColInfo[c].nCurSize + m_cxSplitterGap;
  int cx = x - xLeft;
  m_pColInfo[col].nIdealSize = imax(0, cx);
  if (m_pDynamicViewClass != NULL && m_nCols > 1) {
    if (cx < m_pColInfo[col].nMinSize) DeleteColumn(col);
    else if (rectInside.right - x - m_cxSplitterGap < m_pColInfo[col + 1].nMinSize) DeleteColumn(col + 1);
  }
}

// Adds a row below the existing ones, with one new view for each column. It returns FALSE with the
// old layout kept if the splitter is static or full, if either part would be too small, or if a
// view cannot be made.
BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (m_pDynamicViewClass == NULL || m_nRows >= m_nMaxRows) return FALSE;
  CRect rectInside;
  GetInsideRect(rectInside);
  // The gap comes out of the new row: 400 pixels split at 150 with a gap of 7 leave 243 for it.
  int cyNew = rectInside.Height() - cyBefore - m_cySplitterGap;
  if (cyBefore < m_pRowInfo[0].nMinSize || cyNew < m_pRowInfo[m_nRows - 1].nMinSize) return FALSE;
  int rowNew = m_nRows;
  // The count is raised before the views are made, because GetPane does not see a row beyond it.
  // For the same reason the undo below deletes the views first and lowers the count last.
  m_nRows++;
  m_pRowInfo[rowNew - 1].nIdealSize = cyBefore;
  m_pRowInfo[rowNew].nIdealSize = cyNew;
  if (m_bHasVScroll) CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + rowNew);
  for (int col = 0; col < m_nCols; col++) {
    CSize size(m_pColInfo[col].nCurSize, cyNew);
    if (!CreateView(rowNew, col, m_pDynamicViewClass, size, NULL)) {
      // Undo the half-made row.
      for (int c = 0; c < col; c++) DeleteView(rowNew, c);
      HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + rowNew);
      if (hBar != NULL) ::DestroyWindow(hBar);
      m_nRows--;
      RecalcLayout();
      return FALSE;
    }
    CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(rowNew, col));
    // The frame's own initial update is usually long over when a split is made, so the new view
    // gets its first update here.
    if (pView != NULL) pView->OnInitialUpdate();
  }
  RecalcLayout();
  return TRUE;
}

// The counterpart of SplitRow for a new column at the right. Its views take the current row
// heights, and the order of raising the count, making the views and undoing a failure is the same.
BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (m_pDynamicViewClass == NULL || m_nCols >= m_nMaxCols) return FALSE;
  CRect rectInside;
  GetInsideRect(rectInside);
  int cxNew = rectInside.Width() - cxBefore - m_cxSplitterGap;
  if (cxBefore < m_pColInfo[0].nMinSize || cxNew < m_pColInfo[m_nCols - 1].nMinSize) return FALSE;
  int colNew = m_nCols;
  m_nCols++;
  m_pColInfo[colNew - 1].nIdealSize = cxBefore;
  m_pColInfo[colNew].nIdealSize = cxNew;
  if (m_bHasHScroll) CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + colNew);
  for (int row = 0; row < m_nRows; row++) {
    CSize size(cxNew, m_pRowInfo[row].nCurSize);
    if (!CreateView(row, colNew, m_pDynamicViewClass, size, NULL)) {
      for (int r = 0; r < row; r++) DeleteView(r, colNew);
      HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + colNew);
      if (hBar != NULL) ::DestroyWindow(hBar);
      m_nCols--;
      RecalcLayout();
      return FALSE;
    }
    CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(row, colNew));
    if (pView != NULL) pView->OnInitialUpdate();
  }
  RecalcLayout();
  return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pPane = GetPane(row, col);
  if (pPane == NULL) return;
  // Another pane becomes active before this one goes.
  if (GetActivePane() == pPane) {
    for (int r = 0; r < m_nRows; r++)
      for (int c = 0; c < m_nCols; c++)
        if ((r != row || c != col) && GetPane(r, c) != NULL) {
          SetActivePane(r, c);
          // Ends the outer loop as well, since break leaves only the inner one.
          r = m_nRows;
          break;
        }
  }
  // By now another pane is active if there is one, so the frame is not left pointing at a
  // destroyed view.
  pPane->DestroyWindow();
}

void CSplitterWnd::DeleteRow(int rowDelete) {
  // The last remaining row cannot be removed, so a splitter keeps at least one pane.
  if (m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows) return;
  for (int col = 0; col < m_nCols; col++) DeleteView(rowDelete, col);
  // Later rows move up: renumber their panes.
  for (int row = rowDelete + 1; row < m_nRows; row++) {
    for (int col = 0; col < m_nCols; col++) {
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      // IDs are moved in rising order, into places the deleted or already moved row has left free,
      // so no two panes share one. The sizes move along with them.
      if (hPane != NULL) ::SetWindowLongPtr(hPane, GWLP_ID, IdFromRowCol(row - 1, col));
    }
    m_pRowInfo[row - 1] = m_pRowInfo[row];
  }
  // The shared bars belong to positions, not to particular panes, so the one with the highest
  // number is surplus after the count drops.
  m_nRows--;
  HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + m_nRows);
  if (hBar != NULL) ::DestroyWindow(hBar);
  RecalcLayout();
}

// Does for columns what DeleteRow does for rows: the views go first, then the later columns move
// left, and last the surplus horizontal bar is destroyed.
void CSplitterWnd::DeleteColumn(int colDelete) {
  if (m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols) return;
  for (int row = 0; row < m_nRows; row++) DeleteView(row, colDelete);
  for (int col = colDelete + 1; col < m_nCols; col++) {
    for (int row = 0; row < m_nRows; row++) {
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (hPane != NULL) ::SetWindowLongPtr(hPane, GWLP_ID, IdFromRowCol(row, col - 1));
    }
    m_pColInfo[col - 1] = m_pColInfo[col];
  }
  m_nCols--;
  HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + m_nCols);
  if (hBar != NULL) ::DestroyWindow(hBar);
  RecalcLayout();
}

// Asks the frame for its active view first and falls back on the window with the focus, which also
// covers panes that are not views. Either must be a direct pane; otherwise the result is NULL and
// the row and column are left unset.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* pView = NULL;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pView = pFrame->GetActiveView();
  if (pView == NULL) pView = CWnd::GetFocus();
  if (pView != NULL && !IsChildPane(pView, pRow, pCol)) pView = NULL;
  return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  // A window passed in wins over the row and column. Views are activated through the frame, so
  // that it knows which one is current; other windows just get the focus.
  CWnd* pPane = pWnd != NULL ? pWnd : GetPane(row, col);
  if (pPane == NULL) return;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL && pPane->IsKindOf(RUNTIME_CLASS(CView))) pFrame->SetActiveView((CView*)pPane);
  else pPane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) { return m_nRows * m_nCols > 1; }

void CSplitterWnd::ActivateNext(BOOL bPrev) {
  int row = 0, col = 0;
  if (GetActivePane(&row, &col) == NULL) {
    SetActivePane(0, 0);
    return;
  }
  int n = row * m_nCols + col;
  int nPanes = m_nRows * m_nCols;
  // Panes are numbered along the rows and the count wraps round. In a two by two splitter the pane
  // after 3 is 0. Going back adds one less than the number of panes, which avoids the negative
  // remainder that subtracting one from 0 would give.
  n = (n + (bPrev ? nPanes - 1 : 1)) % nPanes;
  SetActivePane(n / m_nCols, n % m_nCols);
}

BOOL CSplitterWnd::DoKeyboardSplit() {
  // Keyboard splitting is the mouse tracking started from the center.
  int ht = (m_nRows < m_nMaxRows) ? vSplitterBox : (m_nCols < m_nMaxCols) ? hSplitterBox : noHit;
  if (ht == noHit) return FALSE;
  StartTracking(ht);
  return TRUE;
}

BOOL CSplitterWnd::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll) {
  // Panes sharing the bar scroll together.
  int rowFrom = 0, colFrom = 0;
  if (!IsChildPane(pViewFrom, &rowFrom, &colFrom)) return FALSE;
  BOOL bResult = FALSE;
  if (LOBYTE(nScrollCode) != 0xFF) {
    for (int row = 0; row < m_nRows; row++) {
      CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(row, colFrom));
      // A horizontal code goes to all panes of the source's column and a vertical one, below, to
      // all panes of its row. 0xFF in the other byte keeps each pane still on the other axis. The
      // result is TRUE if at least one pane moved, or would move when bDoScroll is FALSE.
      if (pView != NULL && pView->OnScroll(MAKEWORD(LOBYTE(nScrollCode), 0xFF), 0, bDoScroll)) bResult = TRUE;
    }
  }
  if (HIBYTE(nScrollCode) != 0xFF) {
    for (int col = 0; col < m_nCols; col++) {
      CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(rowFrom, col));
      if (pView != NULL && pView->OnScroll(MAKEWORD(0xFF, HIBYTE(nScrollCode)), 0, bDoScroll)) bResult = TRUE;
    }
  }
  return bResult;
}

BOOL CSplitterWnd::DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll) {
  int rowFrom = 0, colFrom = 0;
  if (!IsChildPane(pViewFrom, &rowFrom, &colFrom)) return FALSE;
  BOOL bResult = FALSE;
  for (int row = 0; row < m_nRows; row++)
    for (int col = 0; col < m_nCols; col++) {
      // A pane follows horizontally if it shares the source's column and vertically if it shares
      // its row. From pane (0,0) with a distance of (10,20), pane (0,1) gets (0,20), pane (1,0)
      // gets (10,0) and pane (1,1) is skipped.
      CSize size((col == colFrom) ? sizeScroll.cx : 0, (row == rowFrom) ? sizeScroll.cy : 0);
      if (size.cx == 0 && size.cy == 0) continue;
      CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(row, col));
      if (pView != NULL && pView->OnScrollBy(size, bDoScroll)) bResult = TRUE;
    }
  return bResult;
}

// A shared bar's scrolling goes to every pane of its column or row.
void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Without a control the message does not come from a shared bar, and no column can be told from
  // it.
  if (pScrollBar == NULL) return;
  int col = pScrollBar->GetDlgCtrlID() - AFX_IDW_HSCROLL_FIRST;
  for (int row = 0; row < m_nRows; row++) {
    CWnd* pPane = GetPane(row, col);
    if (pPane != NULL) pPane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
  }
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar == NULL) return;
  int row = pScrollBar->GetDlgCtrlID() - AFX_IDW_VSCROLL_FIRST;
  for (int col = 0; col < m_nCols; col++) {
    CWnd* pPane = GetPane(row, col);
    if (pPane != NULL) pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
  }
}

BOOL CSplitterWnd::OnMouseWheel(UINT fFlags, short zDelta, CPoint point) {
  // The wheel goes to the active pane, wherever the mouse is.
  CWnd* pPane = GetActivePane();
  if (pPane != NULL) return (BOOL)pPane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(fFlags, zDelta), MAKELPARAM(point.x, point.y));
  return FALSE;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // Commands from panes go on to the frame.
  CWnd* pParent = GetParent();
  return pParent != NULL && pParent->SendMessage(WM_COMMAND, wParam, lParam);
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CWnd* pParent = GetParent();
  if (pParent == NULL) return FALSE;
  *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
  // Once a parent exists the notification counts as handled, and the parent's answer is passed
  // back through pResult.
  return TRUE;
}

// ---------------------------------------------------------------------------
// CRectTracker

CRectTracker::CRectTracker()
    : m_rect(0, 0, 0, 0), m_sizeMin(0, 0), m_nStyle(0), m_nHandleSize(7), m_rectLast(0, 0, 0, 0), m_sizeLast(0, 0),
      m_bErase(FALSE), m_bFinalErase(FALSE), m_bAllowInvert(FALSE) {
  // Twice the handle size, 14 pixels to begin with, leaves room for two handles side by side
  // without overlap.
  m_sizeMin = CSize(m_nHandleSize * 2, m_nHandleSize * 2);
}

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : CRectTracker() {
  m_rect = *lpSrcRect;
  m_nStyle = (int)nStyle;
}

CRectTracker::~CRectTracker() {}

int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  if (lpRect == NULL) lpRect = &m_rect;
  int size = m_nHandleSize;
  if (!(m_nStyle & resizeOutside)) {
    // Handles inside the rectangle never take more than half of it.
    int sizeMax = imin(abs(lpRect->right - lpRect->left), abs(lpRect->bottom - lpRect->top));
    // In a rectangle 10 wide and 40 high the normal 7 pixel handles would need 14, so they shrink
    // to 5.
    if (size * 2 > sizeMax) size = sizeMax / 2;
  }
  return size;
}

// Bit i stands for handle i. Corners are shown in any case; 0x50 adds the middles of top and
// bottom, 0xA0 those of right and left. With 7 pixel handles a side must be longer than 25 pixels
// to get its middle handle, as otherwise it would crowd the corners.
UINT CRectTracker::GetHandleMask() const {
  UINT mask = 0x0F;  // corners
  int size = m_nHandleSize * 3;
  if (abs(m_rect.Width()) - size > 4) mask |= 0x50;
  if (abs(m_rect.Height()) - size > 4) mask |= 0xA0;
  return mask;
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect rect = m_rect;
  rect.NormalizeRect();
  int nInflateBy = 0;
  // Handles outside the rectangle overlap its edge by one pixel, so they add their size less one;
  // a border line adds one more. A solid line with 7 pixel outside handles therefore extends the
  // rectangle by 7 on each side.
  if ((m_nStyle & (resizeOutside | hatchedBorder)) != 0) nInflateBy += GetHandleSize() - 1;
  if ((m_nStyle & (solidLine | dottedLine)) != 0) ++nInflateBy;
  rect.InflateRect(nInflateBy, nInflateBy);
  *lpTrueRect = rect;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect rectT = m_rect;
  rectT.NormalizeRect();
  if ((m_nStyle & (solidLine | dottedLine)) != 0) rectT.InflateRect(+1, +1);
  int size = GetHandleSize();
  if (m_nStyle & resizeOutside) rectT.InflateRect(size - 1, size - 1);
  int nWidth = rectT.Width(), nHeight = rectT.Height();
  CRect rect;
  // Handle positions: corners, then the middles of the sides.
  static const int xs[8] = {0, 2, 2, 0, 1, 2, 1, 0};
  static const int ys[8] = {0, 0, 2, 2, 0, 1, 2, 1};
  // The tables give each handle's place on the axis: 0 for the near end, 1 for the middle, 2 for
  // the far end. For a width of 100 and a size of 7 the offsets are 0, 46 and 93. The index must
  // be between 0 and 7.
  int x = rectT.left + (xs[nHandle] == 0 ? 0 : xs[nHandle] == 1 ? (nWidth - size) / 2 : nWidth - size);
  int y = rectT.top + (ys[nHandle] == 0 ? 0 : ys[nHandle] == 1 ? (nHeight - size) / 2 : nHeight - size);
  rect.SetRect(x, y, x + size, y + size);
  *pHandleRect = rect;
}

void CRectTracker::Draw(CDC* pDC) const {
  int nSave = pDC->SaveDC();
  // The tracker's rectangle is in device units, so the DC's mapping is reset for drawing. The
  // saved state brings the caller's mapping back at the end.
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  CRect rect = m_rect;
  rect.NormalizeRect();
  if (m_nStyle & (dottedLine | solidLine)) {
    CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_COPYPEN);
    rect.InflateRect(1, 1);
    pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    rect.DeflateRect(1, 1);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
  // An open or active item: diagonal hatching in black over its inside,
  // leaving the presentation visible between the lines.
  if (m_nStyle & hatchInside) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    CBrush* pOldBrush = pDC->SelectObject(&hatch);
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->SetBkMode(TRANSPARENT);
    // With no pen, Rectangle leaves out the last column and row, hence the extra pixel.
    pDC->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (mask & (1u << i)) {
        CRect rc;
        GetHandleRect(i, &rc);
        pDC->FillSolidRect(rc, RGB(0, 0, 0));
      }
    }
  }
  pDC->RestoreDC(nSave);
}

// Handles are tried before the middle, because handles inside the rectangle cover part of it. A
// point in the outer band but on no handle hits nothing, although it lies within the true
// rectangle.
int CRectTracker::HitTestHandles(CPoint point) const {
  CRect rect;
  UINT mask = GetHandleMask();
  GetTrueRect(&rect);
  if (!rect.PtInRect(point)) return hitNothing;
  for (int i = 0; i < 8; ++i) {
    if (mask & (1u << i)) {
      GetHandleRect(i, &rect);
      if (rect.PtInRect(point)) return i;
    }
  }
  rect = m_rect;
  rect.NormalizeRect();
  if ((m_nStyle & (solidLine | dottedLine)) != 0) rect.InflateRect(+1, +1);
  if (!rect.PtInRect(point)) return hitNothing;
  return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect rectTrue;
  GetTrueRect(&rectTrue);
  if (!rectTrue.PtInRect(point)) return hitNothing;
  // Without resize handles the whole outer rectangle can be used for moving.
  if ((m_nStyle & (resizeInside | resizeOutside)) != 0) return HitTestHandles(point);
  return hitMiddle;
}

// With an inverted rectangle the handle under the mouse is the mirrored one.
int CRectTracker::NormalizeHit(int nHandle) const {
  if (nHandle == hitMiddle || nHandle == hitNothing) return nHandle;
  // Mirrors left and right, and the next table top and bottom; the middles on the mirrored axis
  // stay. With both inverted, the top left handle 0 becomes 1 and then 2, the bottom right.
  static const int flipX[8] = {1, 0, 3, 2, 4, 7, 6, 5};
  static const int flipY[8] = {3, 2, 1, 0, 6, 5, 4, 7};
  if (m_rect.Width() < 0) nHandle = flipX[nHandle];
  if (m_rect.Height() < 0) nHandle = flipY[nHandle];
  return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != HTCLIENT) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  pWnd->ScreenToClient(&point);
  int nHandle = NormalizeHit(HitTestHandles(point));
  if (nHandle < 0) return FALSE;
  static const LPCTSTR cursors[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                     IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
  ::SetCursor(::LoadCursor(NULL, cursors[nHandle]));
  return TRUE;
}

// Finds which edges of m_rect a handle moves. A side handle leaves the pointer for the other axis
// NULL, so that axis stays fixed during the drag. The middle is treated as the top left corner,
// which gives the caller a reference point for moving. The current edge values are written only
// where a pointer was found.
void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  if (nHandle == hitMiddle) nHandle = hitTopLeft;
  *ppx = NULL;
  *ppy = NULL;
  LONG* pLeft = &m_rect.left;
  LONG* pTop = &m_rect.top;
  LONG* pRight = &m_rect.right;
  LONG* pBottom = &m_rect.bottom;
  switch (nHandle) {
    case hitTopLeft: *ppx = (int*)pLeft; *ppy = (int*)pTop; break;
    case hitTopRight: *ppx = (int*)pRight; *ppy = (int*)pTop; break;
    case hitBottomRight: *ppx = (int*)pRight; *ppy = (int*)pBottom; break;
    case hitBottomLeft: *ppx = (int*)pLeft; *ppy = (int*)pBottom; break;
    case hitTop: *ppy = (int*)pTop; break;
    case hitRight: *ppx = (int*)pRight; break;
    case hitBottom: *ppy = (int*)pBottom; break;
    case hitLeft: *ppx = (int*)pLeft; break;
  }
  if (px != NULL && *ppx != NULL) *px = **ppx;
  if (py != NULL && *ppy != NULL) *py = **ppy;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT) {
  if (nHandle == hitMiddle) return;
  // Keep the minimum size on the side being dragged.
  int* px;
  int* py;
  GetModifyPointers(nHandle, &px, &py, NULL, NULL);
  int nNewWidth = m_rect.Width(), nAbsWidth = m_bAllowInvert ? abs(nNewWidth) : nNewWidth;
  if (px != NULL && nAbsWidth < m_sizeMin.cx) {
    // Dividing the width by its absolute value leaves just its sign, so an inverted rectangle
    // keeps its direction. With a minimum of 14 and the left edge at 100, a right edge dragged to
    // 105 becomes 114, and one dragged to 95 becomes 86 if inversion is allowed. Without it, both
    // become 114.
    nNewWidth = nAbsWidth != 0 ? nNewWidth / nAbsWidth : 1;
    *px = (px == (int*)&m_rect.left) ? m_rect.right - nNewWidth * m_sizeMin.cx : m_rect.left + nNewWidth * m_sizeMin.cx;
  }
  int nNewHeight = m_rect.Height(), nAbsHeight = m_bAllowInvert ? abs(nNewHeight) : nNewHeight;
  if (py != NULL && nAbsHeight < m_sizeMin.cy) {
    nNewHeight = nAbsHeight != 0 ? nNewHeight / nAbsHeight : 1;
    *py = (py == (int*)&m_rect.top) ? m_rect.bottom - nNewHeight * m_sizeMin.cy : m_rect.top + nNewHeight * m_sizeMin.cy;
  }
}

// A hook for derived classes. The argument is the rectangle before the change; m_rect already has
// the new one.
void CRectTracker::OnChangedRect(const CRect&) {}

// Moves the outline by inverting twice: the last one drawn, kept in m_rectLast and m_sizeLast, is
// inverted again to remove it, and then the new one is drawn and remembered. On the first move
// there is nothing to erase, and on the final call nothing is drawn.
void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect rect = *lpRect;
  rect.NormalizeRect();
  if (pWndClipTo != NULL) {
    // The DC belongs to the clipping window when there is one, so the rectangle is converted to
    // that window's coordinates by way of the screen.
    pWnd->ClientToScreen(&rect);
    pWndClipTo->ScreenToClient(&rect);
  }
  CSize size(0, 0);
  if (!m_bFinalErase) {
    if (m_nStyle & hatchInside) size = CSize(rect.Width(), rect.Height());
    else size = CSize(1, 1);
  }
  CBrush brush(RGB(128, 128, 128));
  CBrush* pOld = pDC->SelectObject(&brush);
  if (m_bErase || m_bFinalErase) {
    CRect r = m_rectLast;
    pDC->PatBlt(r.left, r.top, r.Width(), m_sizeLast.cy, PATINVERT);
    pDC->PatBlt(r.left, r.bottom - m_sizeLast.cy, r.Width(), m_sizeLast.cy, PATINVERT);
    // The two sides leave out the rows already drawn by the top and bottom lines. Inverting the
    // corners twice would make them vanish.
    pDC->PatBlt(r.left, r.top + m_sizeLast.cy, m_sizeLast.cx, r.Height() - 2 * m_sizeLast.cy, PATINVERT);
    pDC->PatBlt(r.right - m_sizeLast.cx, r.top + m_sizeLast.cy, m_sizeLast.cx, r.Height() - 2 * m_sizeLast.cy, PATINVERT);
  }
  if (!m_bFinalErase) {
    pDC->PatBlt(rect.left, rect.top, rect.Width(), size.cy, PATINVERT);
    pDC->PatBlt(rect.left, rect.bottom - size.cy, rect.Width(), size.cy, PATINVERT);
    pDC->PatBlt(rect.left, rect.top + size.cy, size.cx, rect.Height() - 2 * size.cy, PATINVERT);
    pDC->PatBlt(rect.right - size.cx, rect.top + size.cy, size.cx, rect.Height() - 2 * size.cy, PATINVERT);
  }
  pDC->SelectObject(pOld);
  m_rectLast = rect;
  m_sizeLast = size;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  int nHandle = HitTestHandles(point);
  if (nHandle < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

// Starts from an empty rectangle at the mouse position and drags its bottom right corner. When
// inversion is allowed, the user can draw in any direction.
BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  return TrackHandle(hitBottomRight, pWnd, point, NULL);
}

// Runs its own message loop until the button is released or the drag is cancelled, so the caller
// waits here. TRUE means the rectangle was changed and m_rect holds the result.
BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  if (::GetCapture() != NULL) return FALSE;
  pWnd->SetCapture();
  // Pending painting is finished first. Done later, it would draw over the inverted outline, and
  // erasing would then leave marks.
  pWnd->UpdateWindow();
  if (pWndClipTo != NULL) pWndClipTo->UpdateWindow();
  CRect rectSave = m_rect;
  int *px, *py;
  int xDiff = 0, yDiff = 0;
  GetModifyPointers(nHandle, &px, &py, &xDiff, &yDiff);
  // Keeps the distance between the mouse and the edge it grabbed. With the edge at 100 and the
  // click at 103 the difference is 3, and a mouse at 150 puts the edge at 147, so it does not
  // jump.
  xDiff = point.x - xDiff;
  yDiff = point.y - yDiff;
  CDC* pDrawDC = pWndClipTo != NULL ? pWndClipTo->GetDC() : pWnd->GetDC();
  CRect rectOld;
  BOOL bMoved = FALSE;
  BOOL bResult = FALSE;
  m_bErase = FALSE;
  m_bFinalErase = FALSE;
  for (;;) {
    MSG msg;
    // The quit message was meant for the application's main loop, so it is posted again before
    // leaving this one.
    if (!::GetMessage(&msg, NULL, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    // Another window has taken the capture, so mouse moves would no longer arrive here reliably.
    if (::GetCapture() != pWnd->m_hWnd) break;
    switch (msg.message) {
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE: {
        rectOld = m_rect;
        // The casts keep the sign: with the capture held, the mouse can be left of or above the
        // window, where coordinates are negative.
        CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        if (nHandle == hitMiddle) {
          m_rect.left = pt.x - xDiff;
          m_rect.top = pt.y - yDiff;
          // A move keeps the size by placing the right and bottom edges from the old width and
          // height.
          m_rect.right = m_rect.left + rectOld.Width();
          m_rect.bottom = m_rect.top + rectOld.Height();
        }
        if (px != NULL) *px = pt.x - xDiff;
        if (py != NULL) *py = pt.y - yDiff;
        if (msg.message == WM_LBUTTONUP) {
          m_bFinalErase = TRUE;
          // Only the last outline is erased; the caller is expected to draw the result.
          if (bMoved) DrawTrackerRect(&rectOld, pWndClipTo, pDrawDC, pWnd);
          bResult = TRUE;
          goto ExitLoop;
        }
        AdjustRect(nHandle, &m_rect);
        // The outline is drawn on the first mouse move even if the rectangle is still the same,
        // and after that only when it changes.
        if (!rectOld.EqualRect(m_rect) || !bMoved) {
          if (bMoved) m_bErase = TRUE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
          OnChangedRect(rectOld);
          bMoved = TRUE;
        }
        break;
      }
      case WM_KEYDOWN:
        // Other keys are swallowed during the drag; they are not passed on to any window.
        if (msg.wParam != VK_ESCAPE) break;
        // fall through
      case WM_RBUTTONDOWN:
        if (bMoved) {
          // Cancelling erases the outline if one was drawn and puts the starting rectangle back.
          // bResult stays FALSE.
          m_bErase = m_bFinalErase = TRUE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
        }
        m_rect = rectSave;
        goto ExitLoop;
      default:
        ::DispatchMessage(&msg);
        break;
    }
  }
ExitLoop:
  if (pWndClipTo != NULL) pWndClipTo->ReleaseDC(pDrawDC);
  else pWnd->ReleaseDC(pDrawDC);
  ::ReleaseCapture();
  // With inversion allowed the edges may be left swapped, so such callers have to be ready for a
  // negative width or height.
  if (!m_bAllowInvert) m_rect.NormalizeRect();
  // A click without movement is no change.
  if (bResult && !bMoved) bResult = FALSE;
  return bResult;
}
