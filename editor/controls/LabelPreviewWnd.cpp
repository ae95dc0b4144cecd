/*
 * Shows a document's page in a scrollable child window and reports clicks to the parent. PrepareDC
 * is the single source of the mapping: painting, hit testing and the scroll ranges all use it, so
 * they agree on where the page lies. The scroll position is kept in the window's scroll bars and
 * read back from there. The owner sets the document and zoom directly and must then call
 * UpdateScrollBars and repaint, since here only a size change updates the bars.
 */
#include "editor/controls/LabelPreviewWnd.h"

#include <algorithm>

#include "editor/ui/ListWnd.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"

IMPLEMENT_DYNAMIC(CLabelPreviewWnd, CWnd)

BEGIN_MESSAGE_MAP(CLabelPreviewWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

// Page and printable rectangle of the shown label, each side at least 1.
void PreviewPageRects(CWxDoc* pDoc, RECT& rcPage, RECT& rcPrintable) {
  ::SetRectEmpty(&rcPage);
  ::SetRectEmpty(&rcPrintable);
  // Without a document both rectangles stay empty, and PrepareDC raises the page sides to 1 before
  // dividing.
  if (pDoc != NULL) pDoc->GetLayoutRect(&rcPage, &rcPrintable, TRUE);
}

int ScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si = {sizeof(si), SIF_POS};
  return ::GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

}  // namespace

CLabelPreviewWnd::CLabelPreviewWnd() : m_pDocument(NULL), m_nZoom(-1), m_pClicked(NULL), m_nFlags(0), m_nMargin(4) {}

// Destroys the window while this class's overrides still exist; in the base destructor they would
// no longer be reached.
CLabelPreviewWnd::~CLabelPreviewWnd() { DestroyWindow(); }

BOOL CLabelPreviewWnd::Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
  // CS_DBLCLKS is needed for Windows to send the double clicks that OnLButtonDblClk handles.
  static LPCTSTR s_lpszClass = NULL;
  if (s_lpszClass == NULL)
    s_lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL,
                                      ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128)));
  return CreateEx(dwExStyle, s_lpszClass, "", dwStyle, rect, pParent, nID);
}

static BOOL CreatePreviewOnPlaceholder(CWnd* pWnd, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, CWnd* pParent,
                                       UINT nID) {
  CLabelPreviewWnd* pPreview = (CLabelPreviewWnd*)pWnd;
  RECT r = rc;
  if (pPreview->m_nFlags & 1) {
    // The shorter side is rounded up to an even number: 101 x 150 gives 102 x 102, and 80 x 150
    // gives 80 x 80.
    int nSide = (std::min(r.right - r.left, r.bottom - r.top) + 1) / 2 * 2;
    r.right = r.left + nSide;
    r.bottom = r.top + nSide;
  }
  return pPreview->Create(dwExStyle, dwStyle, r, pParent, nID);
}

BOOL CLabelPreviewWnd::CreateFromPlaceholder(CWnd* pParent, UINT nID, int nFlags) {
  // Must be stored before the replacement, because the creation callback reads the flags from the
  // window object.
  m_nFlags = nFlags;
  return ReplacePlaceholder(this, pParent, nID, 0, CreatePreviewOnPlaceholder);
}

void CLabelPreviewWnd::PrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  RECT rcPage, rcPrintable;
  PreviewPageRects(m_pDocument, rcPage, rcPrintable);
  if (pInfo != NULL) pInfo->m_rectDraw = rcPrintable;
  int w = std::max(1, (int)(rcPage.right - rcPage.left)), h = std::max(1, (int)(rcPage.bottom - rcPage.top));
  CRect rcClient(0, 0, 0, 0);
  if (GetSafeHwnd() != NULL) GetClientRect(&rcClient);
  int nUsableW = rcClient.Width() - m_nMargin, nUsableH = rcClient.Height() - m_nMargin;
  int sx, sy;
  if (m_nZoom > 0) {
    // Printer dots are resolved once and kept.
    if (m_nZoom == 1 && m_pDocument != NULL) m_nZoom = std::max(1, m_pDocument->GetPrinterPixelZoom());
    // At 96 dots per inch a zoom of 1000 maps 720 layout units to 96 pixels, and 500 maps them to
    // 48.
    sx = ::MulDiv(pDC->GetDeviceCaps(LOGPIXELSX), m_nZoom, 1000);
    sy = ::MulDiv(pDC->GetDeviceCaps(LOGPIXELSY), m_nZoom, 1000);
  } else {
    // Example: 400 x 300 usable pixels and a 1440 x 2160 page give fx = 200 and fy = 100. The
    // scale is 100, the page becomes 200 x 300 pixels, and x is 100.
    LONGLONG fx = (LONGLONG)nUsableW * 720 / w, fy = (LONGLONG)nUsableH * 720 / h;
    sx = sy = (int)std::max<LONGLONG>(1, std::min(fx, fy));
  }
  HDC hdc = pDC->GetSafeHdc();
  ::SetMapMode(hdc, MM_ANISOTROPIC);
  ::SetWindowOrgEx(hdc, rcPage.left, rcPage.top, NULL);
  ::SetWindowExtEx(hdc, 720, 720, NULL);
  ::SetViewportExtEx(hdc, sx, sy, NULL);
  int p = ::MulDiv(w, sx, 720), q = ::MulDiv(h, sy, 720);
  int x = (nUsableW - p) / 2, y = (nUsableH - q) / 2;
  // A page larger than the view starts at 0, as a negative offset would put its left or top edge
  // out of reach of scrolling.
  if (x < 1) x = 0;
  if (y < 1) y = 0;
  HWND hWnd = GetSafeHwnd();
  int nScrollX = hWnd != NULL ? ScrollPos(hWnd, SB_HORZ) : 0;
  int nScrollY = hWnd != NULL ? ScrollPos(hWnd, SB_VERT) : 0;
  ::SetViewportOrgEx(hdc, x - nScrollX, y - nScrollY, NULL);
}

CPoint CLabelPreviewWnd::ClientToLayout(CPoint pt) {
  CClientDC dc(this);
  PrepareDC(&dc, NULL);
  ::DPtoLP(dc.GetSafeHdc(), &pt, 1);
  return pt;
}

void CLabelPreviewWnd::UpdateScrollBars() {
  if (GetSafeHwnd() == NULL) return;
  CClientDC dc(this);
  PrepareDC(&dc, NULL);
  RECT rcPage, rcPrintable;
  PreviewPageRects(m_pDocument, rcPage, rcPrintable);
  SIZE ext = {rcPage.right - rcPage.left, rcPage.bottom - rcPage.top};
  ::LPtoDP(dc.GetSafeHdc(), (LPPOINT)&ext, 1);
  POINT org = {0, 0};
  ::LPtoDP(dc.GetSafeHdc(), &org, 1);
  CRect rcClient;
  GetClientRect(&rcClient);
  int nBars[2] = {SB_HORZ, SB_VERT};
  int nPages[2] = {rcClient.Width() - m_nMargin, rcClient.Height() - m_nMargin};
  int nSizes[2] = {ext.cx - org.x + ScrollPos(m_hWnd, SB_HORZ), ext.cy - org.y + ScrollPos(m_hWnd, SB_VERT)};
  for (int i = 0; i < 2; ++i) {
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
    si.nMin = 0;
    // The range is inclusive, so 300 pixels give 0 to 299; Windows hides the bar once the page
    // size covers the whole range.
    si.nMax = std::max(0, nSizes[i] - 1);
    si.nPage = (UINT)std::max(0, nPages[i]);
    ::SetScrollInfo(m_hWnd, nBars[i], &si, TRUE);
  }
}

void CLabelPreviewWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  UpdateScrollBars();
}

// OnPaint covers the whole update rectangle from its bitmap, so erasing first would only cause
// flicker.
BOOL CLabelPreviewWnd::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CLabelPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rcUpdate = dc.m_ps.rcPaint;
  if (rcUpdate.IsRectEmpty()) return;
  HDC hMem = ::CreateCompatibleDC(dc.GetSafeHdc());
  HBITMAP hBitmap = ::CreateCompatibleBitmap(dc.GetSafeHdc(), rcUpdate.Width(), rcUpdate.Height());
  if (hMem == NULL || hBitmap == NULL) {
    if (hBitmap != NULL) ::DeleteObject(hBitmap);
    if (hMem != NULL) ::DeleteDC(hMem);
    return;
  }
  HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
  RECT rcFill = {0, 0, rcUpdate.Width(), rcUpdate.Height()};
  ::FillRect(hMem, &rcFill, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  if (m_pDocument != NULL) {
    CDC* pMem = CDC::FromHandle(hMem);
    int nSaved = pMem->SaveDC();
    CPrintInfo info;
    // PrepareDC sets the origin for client coordinates, while the bitmap starts at the update
    // rectangle's corner. The shift must therefore come after it, and RestoreDC must undo the
    // mapping before BitBlt reads the bitmap in pixels.
    PrepareDC(pMem, &info);
    ::OffsetViewportOrgEx(hMem, -rcUpdate.left, -rcUpdate.top, NULL);
    RECT rcClip = info.m_rectDraw;
    m_pDocument->DrawPageForOutput(pMem, &rcClip, 0);
    pMem->RestoreDC(nSaved);
  }
  ::BitBlt(dc.GetSafeHdc(), rcUpdate.left, rcUpdate.top, rcUpdate.Width(), rcUpdate.Height(), hMem, 0, 0, SRCCOPY);
  ::SelectObject(hMem, hOld);
  ::DeleteObject(hBitmap);
  ::DeleteDC(hMem);
}

void CLabelPreviewWnd::Notify(int nCode, CPoint ptLayout) {
  CWnd* pParent = GetParent();
  if (pParent == NULL) return;
  // The record lives on the stack and is sent, not posted, so the parent must copy what it wants
  // to keep.
  NMLABELPREVIEW nm = {};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
  nm.hdr.code = (UINT)nCode;
  nm.pObject = m_pClicked;
  nm.x = ptLayout.x;
  nm.y = ptLayout.y;
  pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
}

void CLabelPreviewWnd::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  CPoint pt = ClientToLayout(point);
  CWxObj* pNext = NULL;
  if (m_pDocument != NULL) {
    // The object below the one clicked last, wrapping round: repeated
    // clicks cycle through stacked objects.
    CWxObjList exclude;
    if (m_pClicked != NULL) exclude.AddTail(m_pClicked);
    // If nothing else lies at the point, the plain hit test may return the same object again. A
    // click on empty space is also reported, with a null object.
    pNext = m_pDocument->FindNextObject(pt, &exclude, TRUE, 0);
    if (pNext == NULL) pNext = m_pDocument->ObjectAtPoint(pt);
  }
  m_pClicked = pNext;
  Notify(LABELPREVIEW_CLICK, pt);
}

void CLabelPreviewWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint point) {
  // Windows sends a button-down before the double click, so m_pClicked already holds the object
  // that press chose.
  Notify(LABELPREVIEW_DBLCLK, ClientToLayout(point));
}

void CLabelPreviewWnd::Scroll(int nBar, UINT nSBCode, UINT nPos) {
  SCROLLINFO si = {sizeof(si), SIF_ALL};
  if (!::GetScrollInfo(m_hWnd, nBar, &si)) return;
  // A fifth of the page, but at least 32 pixels: a page of 400 gives 80, and a page of 100 gives
  // 32.
  int nLine = std::max(32, (int)si.nPage / 5);
  int nOld = si.nPos, n = ScrollTargetPosition(si, nSBCode, nPos, nLine);
  if (n == nOld) return;
  si.fMask = SIF_POS;
  si.nPos = n;
  ::SetScrollInfo(m_hWnd, nBar, &si, TRUE);
  // The bar is set first because the repaint reads its position. The contents move against the
  // scroll direction: from 0 to 80 shifts them by -80.
  if (nBar == SB_HORZ)
    ScrollWindow(nOld - n, 0);
  else
    ScrollWindow(0, nOld - n);
}

void CLabelPreviewWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  Scroll(SB_VERT, nSBCode, nPos);
}

void CLabelPreviewWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  Scroll(SB_HORZ, nSBCode, nPos);
}

BOOL CLabelPreviewWnd::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  // Each wheel message moves one line whatever the size of its delta, and a delta of 0 counts as
  // down.
  Scroll(SB_VERT, zDelta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
  return TRUE;
}
