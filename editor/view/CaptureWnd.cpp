/*
 * Runs a modal screen capture: the owner is hidden, a topmost window covers the screen, and its
 * creation copies the desktop into a bordered bitmap. Mouse and key handlers feed a small state
 * machine, where m_nState 0 means no band and 1 a band being dragged from m_ptAnchor. The loupe is
 * painted from the snapshot and the band is XORed on top, so m_rcBand must match what is on the
 * screen for the next drawing to erase it. Finish cuts the band out of the snapshot into
 * m_hCapture and ends the modal loop. That bitmap outlives the window, and GetCaptureData packs it
 * as a DIB.
 */
#include "editor/view/CaptureWnd.h"

#include <stdlib.h>

#include "platform/wxres42/resource.h"

namespace {

// Snapshot coordinates are screen coordinates plus this value. The loupe reads 16 pixels to each
// side of its point, so at x = 0 it starts at column 0 of the bitmap, and at the last screen
// column it ends on the bitmap's last column.
const int kBorder = 16;  // black border around the snapshot
BOOL g_bCaptureRunning = FALSE;

// Rectangles that only share an edge do not meet: {0,0,10,10} and {10,0,20,10} give FALSE, and so
// does an empty rectangle.
BOOL RectsMeet(const RECT& a, const RECT& b) {
  RECT r;
  return ::IntersectRect(&r, &a, &b);
}

struct REPAINT_CONTEXT {
  RECT rcOwner;
};

// Repaints the windows that the hidden owner may have covered. RDW_UPDATENOW makes them paint
// during the call, not at some later message, so the snapshot does not show the owner's remains.
BOOL CALLBACK RepaintIfMeeting(HWND hWnd, LPARAM lParam) {
  REPAINT_CONTEXT* p = (REPAINT_CONTEXT*)lParam;
  RECT rc;
  if (::IsWindowVisible(hWnd) && ::GetWindowRect(hWnd, &rc) && RectsMeet(rc, p->rcOwner))
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // FALSE would stop EnumWindows here and leave the remaining windows unpainted.
  return TRUE;
}

}  // namespace

BOOL IsScreenCaptureRunning() { return g_bCaptureRunning; }

// ---------------------------------------------------------------------------
// Geometry

RECT CaptureBandRect(POINT a, POINT b) {
  // Right and bottom hold the far corner itself, not one past it; CaptureBitmapSize adds the
  // missing pixel. A straight horizontal or vertical drag gives a rectangle that IsRectEmpty calls
  // empty.
  RECT r = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return r;
}

// Each snap height is laid off from the anchor towards the point. With the anchor at y = 500, the
// point at 800 and a screen height of 1080, 360 gives 860, while 720 and 1440 fall off the screen,
// so y becomes 860.
POINT SnapCaptureHeight(POINT ptAnchor, POINT pt, SIZE screen, const int* pSnaps, int nSnaps) {
  int nDir = pt.y < ptAnchor.y ? -1 : 1;
  // Two positions on the screen are always less than its height apart, so this start value loses
  // to the first valid candidate.
  int nBestDist = screen.cy;
  int nBest = 0;
  BOOL bFound = FALSE;
  for (int i = 0; i < nSnaps; ++i) {
    int y = ptAnchor.y + pSnaps[i] * nDir;
    BOOL bOnScreen = pt.x >= 0 && pt.x < screen.cx && y >= 0 && y < screen.cy;
    // The strict comparison keeps the earlier entry on a tie: a height of 540 snaps to 360, not
    // 720.
    if (bOnScreen && abs(y - pt.y) < nBestDist) {
      nBest = y;
      nBestDist = abs(y - pt.y);
      bFound = TRUE;
    }
  }
  if (bFound) pt.y = nBest;
  return pt;
}

BOOL CaptureLoupeFits(const RECT& L, SIZE screen, const RECT& rcBand) {
  if (L.left < 0 || L.top < 0 || L.right >= screen.cx || L.bottom >= screen.cy) return FALSE;
  if (::IsRectEmpty(&rcBand)) return TRUE;
  // The outline is 3 pixels wide and spills one pixel over the band's edge. It is drawn after the
  // loupe and would run across its picture if the two overlapped.
  RECT rcOut = rcBand;
  ::InflateRect(&rcOut, 1, 1);
  if (!RectsMeet(L, rcOut)) return TRUE;
  // In a band less than 8 pixels wide or high the shrunken rectangle turns inside out, so the test
  // below fails.
  RECT rcIn = rcBand;
  ::InflateRect(&rcIn, -4, -4);
  return L.left >= rcIn.left && L.top >= rcIn.top && L.right <= rcIn.right && L.bottom <= rcIn.bottom;
}

BOOL CaptureLoupeAt(POINT pt, SIZE loupe, SIZE screen, const RECT& rcBand, POINT* pPos, int* pnQuadrant) {
  if (pt.x < 0 || pt.y < 0 || pt.x >= screen.cx || pt.y >= screen.cy) return FALSE;
  // Right-below, left-below, right-above and left-above the point, 4 pixels away. The index also
  // selects the frame and mask bitmaps, so the order must match theirs.
  const POINT corners[4] = {{pt.x + 4, pt.y + 4},
                            {pt.x - loupe.cx - 4, pt.y + 4},
                            {pt.x + 4, pt.y - loupe.cy - 4},
                            {pt.x - loupe.cx - 4, pt.y - loupe.cy - 4}};
  // The first fit wins. For a 100 x 100 loupe at (1900, 50) on a 1920 x 1080 screen without a
  // band, quadrant 0 would reach x = 2004, so quadrant 1 is taken at (1796, 54). Both outputs stay
  // untouched on failure.
  for (int q = 0; q < 4; ++q) {
    RECT L = {corners[q].x, corners[q].y, corners[q].x + loupe.cx, corners[q].y + loupe.cy};
    if (CaptureLoupeFits(L, screen, rcBand)) {
      *pPos = corners[q];
      *pnQuadrant = q;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CapturePlaceLoupe(POINT pt, const POINT* pAnchor, SIZE loupe, SIZE screen, const RECT& rcBand, POINT* pPos,
                       int* pnQuadrant) {
  if (CaptureLoupeAt(pt, loupe, screen, rcBand, pPos, pnQuadrant)) return TRUE;
  if (pAnchor == NULL) return FALSE;
  // No room beside the point itself: the band's other corners are tried, first the one across the
  // shorter side, as it is nearest to the point, then the one across the longer side, then the
  // anchor. Only the loupe's place changes; the caller still magnifies the original point.
  RECT R = CaptureBandRect(pt, *pAnchor);
  POINT a = {pAnchor->x, pt.y}, b = {pt.x, pAnchor->y};
  BOOL bNarrow = R.right - R.left < R.bottom - R.top;
  POINT tries[3] = {bNarrow ? a : b, bNarrow ? b : a, *pAnchor};
  for (const POINT& p : tries)
    if (CaptureLoupeAt(p, loupe, screen, rcBand, pPos, pnQuadrant)) return TRUE;
  return FALSE;
}

// The corners are inclusive, hence the + 1: the band {10,20,110,70} gives 101 x 51 pixels, and the
// vertical line {10,20,10,70}, which IntersectRect rejects as empty, gives 1 x 51.
SIZE CaptureBitmapSize(const RECT& rcBand, const RECT& rcWindow, RECT* pCut) {
  RECT K;
  if (!::IntersectRect(&K, &rcBand, &rcWindow)) {
    // A band that lies on the window's edge still gives its line.
    K = rcBand;
  }
  if (pCut != NULL) *pCut = K;
  SIZE s = {K.right - K.left + 1, K.bottom - K.top + 1};
  return s;
}

// ---------------------------------------------------------------------------
// CCaptureLoupe

CCaptureLoupe::CCaptureLoupe() : m_hSnapshot(NULL), m_nQuadrant(0), m_hLens(NULL) {
  m_ptLast.x = m_ptLast.y = 0;
  m_size.cx = m_size.cy = 0;
  for (int i = 0; i < 4; ++i) m_hFrames[i] = m_hMasks[i] = NULL;
}

CCaptureLoupe::~CCaptureLoupe() { DeleteBitmaps(); }

// Frees the previous set first, so it can be called again. Only frame 0 is checked: its size
// becomes the loupe's size, and without it an exception is thrown.
BOOL CCaptureLoupe::LoadBitmaps() {
  DeleteBitmaps();
  HINSTANCE h = AfxGetResourceHandle();
  m_hLens = ::LoadBitmap(h, MAKEINTRESOURCE(IDB_LOUPE_LENS));
  for (int q = 0; q < 4; ++q) {
    // Frames and masks alternate in the resource ids: quadrant 3 uses IDB_LOUPE_FRAME0 + 6 for its
    // frame and + 7 for its mask.
    m_hFrames[q] = ::LoadBitmap(h, MAKEINTRESOURCE(IDB_LOUPE_FRAME0 + 2 * q));
    m_hMasks[q] = ::LoadBitmap(h, MAKEINTRESOURCE(IDB_LOUPE_FRAME0 + 2 * q + 1));
  }
  BITMAP bm = {};
  if (m_hFrames[0] == NULL || !::GetObject(m_hFrames[0], sizeof(bm), &bm)) {
    DeleteBitmaps();
    AfxThrowInvalidArgException();
  }
  m_size.cx = bm.bmWidth;
  m_size.cy = bm.bmHeight;
  m_ptLast.x = m_ptLast.y = 0;
  return TRUE;
}

// Handles are reset to NULL, so the second call, from the destructor after OnDestroy, does
// nothing.
void CCaptureLoupe::DeleteBitmaps() {
  if (m_hLens != NULL) ::DeleteObject(m_hLens);
  m_hLens = NULL;
  for (int q = 0; q < 4; ++q) {
    if (m_hFrames[q] != NULL) ::DeleteObject(m_hFrames[q]);
    if (m_hMasks[q] != NULL) ::DeleteObject(m_hMasks[q]);
    m_hFrames[q] = m_hMasks[q] = NULL;
  }
}

// Builds the loupe off screen and copies it over in one step, which avoids flicker. m_nQuadrant
// must be set beforehand, and the snapshot must not be selected into another DC.
void CCaptureLoupe::Draw(CDC* pDC, POINT pos, POINT pt) {
  if (m_hSnapshot == NULL || m_hFrames[0] == NULL || pDC == NULL) return;
  const int w = m_size.cx, h = m_size.cy;
  RECT L = {pos.x, pos.y, pos.x + w, pos.y + h};
  HDC hdc = pDC->m_hDC;
  HDC hSnap = ::CreateCompatibleDC(hdc);
  HGDIOBJ hOldSnap = ::SelectObject(hSnap, m_hSnapshot);
  HDC hComp = ::CreateCompatibleDC(hdc), hZoom = ::CreateCompatibleDC(hdc), hRes = ::CreateCompatibleDC(hdc);
  // Made from hdc, not from the memory DCs: a new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with it would be monochrome too.
  HBITMAP bmComp = ::CreateCompatibleBitmap(hdc, w, h), bmZoom = ::CreateCompatibleBitmap(hdc, w, h);
  HGDIOBJ oComp = ::SelectObject(hComp, bmComp), oZoom = ::SelectObject(hZoom, bmZoom);
  // The composite: the snapshot under the loupe, masked, with the frame.
  ::BitBlt(hComp, 0, 0, w, h, hSnap, L.left + kBorder, L.top + kBorder, SRCCOPY);
  // AND comes before OR: the mask's black pixels clear the place that SRCPAINT then fills, and its
  // white ones keep the snapshot.
  HGDIOBJ oRes = ::SelectObject(hRes, m_hMasks[m_nQuadrant]);
  ::BitBlt(hComp, 0, 0, w, h, hRes, 0, 0, SRCAND);
  ::SelectObject(hRes, m_hFrames[m_nQuadrant]);
  ::BitBlt(hComp, 0, 0, w, h, hRes, 0, 0, SRCPAINT);
  // The zoom: 33 x 33 pixels around the point, three times larger, with a
  // cross hair that leaves the centre pixel free.
  ::PatBlt(hZoom, 0, 0, w, h, BLACKNESS);
  ::StretchBlt(hZoom, 0, 0, 99, 99, hSnap, pt.x - 16 + kBorder, pt.y - 16 + kBorder, 33, 33, SRCCOPY);
  HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oPen = ::SelectObject(hZoom, hPen);
  int nOldRop = ::SetROP2(hZoom, R2_XORPEN);
  // The point is column 16 of the 33 source columns and covers zoomed columns 48 to 50, centred on
  // 49. Lines at 47 and 51 therefore just miss it.
  const int c = 49;
  for (int dx : {-2, 2}) {
    ::MoveToEx(hZoom, c + dx, 0, NULL);
    ::LineTo(hZoom, c + dx, 99);
  }
  for (int dy : {-2, 2}) {
    ::MoveToEx(hZoom, 0, c + dy, NULL);
    ::LineTo(hZoom, 99, c + dy);
  }
  ::SetROP2(hZoom, nOldRop);
  ::SelectObject(hZoom, oPen);
  ::DeleteObject(hPen);
  ::SelectObject(hRes, m_hLens);
  ::BitBlt(hZoom, 0, 0, w, h, hRes, 0, 0, SRCAND);
  ::BitBlt(hComp, 0, 0, w, h, hZoom, 0, 0, SRCPAINT);
  // On the screen: the union of the old and new places at once when they
  // meet, else the old place restored and the new one drawn.
  RECT O = {m_ptLast.x, m_ptLast.y, m_ptLast.x + w, m_ptLast.y + h};
  if (::IsRectEmpty(&O) || RectsMeet(O, L)) {
    RECT U;
    ::UnionRect(&U, &L, &O);
    int uw = U.right - U.left, uh = U.bottom - U.top;
    HDC hU = ::CreateCompatibleDC(hdc);
    HBITMAP bmU = ::CreateCompatibleBitmap(hdc, uw, uh);
    HGDIOBJ oU = ::SelectObject(hU, bmU);
    ::BitBlt(hU, 0, 0, uw, uh, hSnap, U.left + kBorder, U.top + kBorder, SRCCOPY);
    ::BitBlt(hU, L.left - U.left, L.top - U.top, w, h, hComp, 0, 0, SRCCOPY);
    ::BitBlt(hdc, U.left, U.top, uw, uh, hU, 0, 0, SRCCOPY);
    ::SelectObject(hU, oU);
    ::DeleteObject(bmU);
    ::DeleteDC(hU);
  } else {
    ::BitBlt(hdc, O.left, O.top, w, h, hSnap, O.left + kBorder, O.top + kBorder, SRCCOPY);
    ::BitBlt(hdc, L.left, L.top, w, h, hComp, 0, 0, SRCCOPY);
  }
  // The next Draw restores the snapshot at this place; without it the loupe would leave a trail.
  m_ptLast = pos;
  ::SelectObject(hRes, oRes);
  ::SelectObject(hComp, oComp);
  ::SelectObject(hZoom, oZoom);
  ::DeleteObject(bmComp);
  ::DeleteObject(bmZoom);
  ::DeleteDC(hComp);
  ::DeleteDC(hZoom);
  ::DeleteDC(hRes);
  ::SelectObject(hSnap, hOldSnap);
  ::DeleteDC(hSnap);
}

// ---------------------------------------------------------------------------
// CCaptureWnd

BEGIN_MESSAGE_MAP(CCaptureWnd, CWnd)
ON_WM_CREATE()
ON_WM_SETCURSOR()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CCaptureWnd::CCaptureWnd(CWnd* pOwner)
    : m_bLoupeOn(1),
      m_pSource(NULL),
      m_pOwner(pOwner != NULL && ::IsWindow(pOwner->GetSafeHwnd()) ? pOwner : NULL),
      m_hSnapshot(NULL),
      m_hCapture(NULL),
      m_hCaptureCursor(NULL),
      m_hPreviousCursor(NULL),
      m_nState(0),
      m_bShiftLock(0),
      m_nResult(-1),
      m_bPainted(0) {
  ::SetRectEmpty(&m_rcBand);
  m_ptAnchor.x = m_ptAnchor.y = 0;
  m_ptCurrent = m_ptLastMouse = m_ptAnchor;
  // No real position yet, so a first move to (0, 0) is not dropped as a repeat.
  m_ptLastMouse.x = m_ptLastMouse.y = -1;
  m_nSnaps[0] = 360;
  m_nSnaps[1] = 720;
  m_nSnaps[2] = 1440;
}

CCaptureWnd::~CCaptureWnd() {
  if (m_hSnapshot != NULL) ::DeleteObject(m_hSnapshot);
  if (m_hCapture != NULL) ::DeleteObject(m_hCapture);
  // The data source is reference counted and must be released, not deleted.
  if (m_pSource != NULL) m_pSource->ExternalRelease();
  if (m_hWnd != NULL) DestroyWindow();
}

// These metrics cover the primary monitor only.
SIZE CCaptureWnd::ScreenSize() const {
  SIZE s = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  return s;
}

// Blocks until Finish ends the modal loop. The owner is shown and enabled again on every path past
// the first check, also when the window cannot be created; the result is then still -1 and the
// function returns FALSE.
BOOL CCaptureWnd::RunScreenCapture() {
  m_nResult = -1;
  CWnd* pOwner = m_pOwner != NULL ? m_pOwner : AfxGetMainWnd();
  if (pOwner == NULL || pOwner->m_hWnd == NULL) return FALSE;
  pOwner->ShowWindow(SW_HIDE);
  pOwner->EnableWindow(FALSE);
  REPAINT_CONTEXT ctx;
  // A hidden window keeps its rectangle, so the area it uncovered can still be read here.
  pOwner->GetWindowRect(&ctx.rcOwner);
  ::EnumWindows(RepaintIfMeeting, (LPARAM)&ctx);
  ::Sleep(150);
  if (CreateCaptureWindow(pOwner)) {
    RunModalLoop(MLF_NOIDLEMSG | MLF_SHOWONIDLE);
    DestroyWindow();
  }
  pOwner->ShowWindow(SW_SHOW);
  pOwner->EnableWindow(TRUE);
  return m_nResult == 1;
}

BOOL CCaptureWnd::CreateCaptureWindow(CWnd* pOwner) {
  // Without a background brush nothing is erased before OnPaint copies the snapshot.
  CString strClass = AfxRegisterWndClass(0, NULL, NULL, NULL);
  SIZE s = ScreenSize();
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, strClass, "Capture", WS_POPUP | WS_VISIBLE, 0, 0, s.cx, s.cy,
                  pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, NULL);
}

// Takes the picture once; later calls return at once, as a new copy of the screen would contain
// this window, the band and the loupe. Without a window the size of the screen is used.
void CCaptureWnd::TakeSnapshot() {
  if (m_hSnapshot != NULL) return;
  SIZE s = ScreenSize();
  if (m_hWnd != NULL) {
    RECT rc;
    GetClientRect(&rc);
    if (rc.right > 0 && rc.bottom > 0) s.cx = rc.right, s.cy = rc.bottom;
  }
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  m_hSnapshot = ::CreateCompatibleBitmap(hScreen, s.cx + 2 * kBorder, s.cy + 2 * kBorder);
  HGDIOBJ hOld = ::SelectObject(hMem, m_hSnapshot);
  ::PatBlt(hMem, 0, 0, s.cx + 2 * kBorder, s.cy + 2 * kBorder, BLACKNESS);
  ::BitBlt(hMem, kBorder, kBorder, s.cx, s.cy, hScreen, 0, 0, SRCCOPY);
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  ::ReleaseDC(NULL, hScreen);
  // The loupe only borrows the bitmap; OnDestroy clears this pointer before deleting it.
  m_loupe.m_hSnapshot = m_hSnapshot;
  m_loupe.LoadBitmaps();
}

int CCaptureWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_ptCurrent.x = m_ptCurrent.y = 0;
  m_ptAnchor = m_ptCurrent;
  m_nState = 0;
  ::SetRectEmpty(&m_rcBand);
  // The desktop is frozen before this window shows, so that the picture
  // holds what lay under it.
  TakeSnapshot();
  m_hPreviousCursor = ::GetCursor();
  m_hCaptureCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CAPTURE_CURSOR));
  ::SetCursor(m_hCaptureCursor);
  SetCapture();
  g_bCaptureRunning = TRUE;
  return 0;
}

BOOL CCaptureWnd::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_hCaptureCursor);
  return TRUE;
}

void CCaptureWnd::OnPaint() {
  // Constructed before the early return on purpose: it validates the update region, and without
  // that Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  // Only the first paint shows the snapshot; the band and the loupe draw
  // themselves afterwards.
  if (m_bPainted) return;
  m_bPainted = 1;
  TakeSnapshot();
  RECT rc;
  GetClientRect(&rc);
  HDC hMem = ::CreateCompatibleDC(dc.m_hDC);
  HGDIOBJ hOld = ::SelectObject(hMem, m_hSnapshot);
  ::BitBlt(dc.m_hDC, 0, 0, rc.right, rc.bottom, hMem, kBorder, kBorder, SRCCOPY);
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
}

void CCaptureWnd::DrawLoupeAt(POINT pos, POINT pt) {
  if (!m_bLoupeOn || m_hSnapshot == NULL || m_hWnd == NULL) return;
  CClientDC dc(this);
  m_loupe.Draw(&dc, pos, pt);
}

void CCaptureWnd::MouseMove(POINT pt, BOOL bAlt) {
  // Windows also sends mouse moves when the pointer has not moved.
  if (pt.x == m_ptLastMouse.x && pt.y == m_ptLastMouse.y) return;
  // Keeps the raw pointer position, while m_ptCurrent may hold a snapped one; KeyUp relies on the
  // difference.
  m_ptLastMouse = pt;
  if (m_nState == 0) {
    POINT pos;
    int q;
    if (m_bLoupeOn && CapturePlaceLoupe(pt, NULL, m_loupe.m_size, ScreenSize(), m_rcBand, &pos, &q)) {
      m_loupe.m_nQuadrant = q;
      DrawLoupeAt(pos, pt);
    }
  } else {
    UpdateBand(pt, bAlt);
  }
}

// Starts a band, or finishes one left open by a click without a drag.
void CCaptureWnd::LeftDown(POINT pt) {
  if (m_nState == 0) {
    m_ptAnchor = m_ptCurrent = pt;
    m_nState = 1;
  } else {
    Finish(TRUE);
  }
}

void CCaptureWnd::LeftUp(POINT pt) {
  // A release on the anchor was a plain click, so the band stays open and follows the pointer
  // until the next press. A release elsewhere ends a drag and captures.
  if (m_nState == 1 && (pt.x != m_ptAnchor.x || pt.y != m_ptAnchor.y)) Finish(TRUE);
}

void CCaptureWnd::RightUp() { CancelStep(); }

void CCaptureWnd::KeyDown(UINT nChar) {
  if (nChar == VK_SHIFT) {
    // Ignores the auto-repeat of a held key.
    if (!m_bShiftLock) {
      m_bShiftLock = 1;
      UpdateBand(m_ptCurrent, FALSE);
    }
  } else if (nChar == VK_ESCAPE) {
    CancelStep();
  }
}

void CCaptureWnd::KeyUp(UINT nChar) {
  if (nChar == VK_SHIFT) {
    m_bShiftLock = 0;
    // Goes back to the pointer's real position, as m_ptCurrent still has the snapped height.
    UpdateBand(m_ptLastMouse, FALSE);
  }
}

// The order matters: erase the old outline, store the new band, draw the loupe, then the outline.
// The loupe copies plain snapshot pixels to the screen and would cut holes into an outline already
// there.
void CCaptureWnd::UpdateBand(POINT pt, BOOL bMoveWhole) {
  if (m_nState != 1) return;
  if (m_bShiftLock) pt = SnapCaptureHeight(m_ptAnchor, pt, ScreenSize(), m_nSnaps, 3);
  if (bMoveWhole) {
    // Anchor and point move by the same amount, so the size is kept: from (100,100)-(300,200), a
    // move to (310,195) gives (110,95)-(310,195).
    m_ptAnchor.x += pt.x - m_ptCurrent.x;
    m_ptAnchor.y += pt.y - m_ptCurrent.y;
  }
  m_ptCurrent = pt;
  RECT R = CaptureBandRect(m_ptAnchor, m_ptCurrent);
  if (::EqualRect(&R, &m_rcBand)) return;
  // Must run before m_rcBand changes, because DrawBand erases by drawing m_rcBand a second time.
  if (!::IsRectEmpty(&m_rcBand)) DrawBand(FALSE);
  m_rcBand = R;
  POINT pos;
  int q;
  if (m_bLoupeOn && CapturePlaceLoupe(m_ptCurrent, &m_ptAnchor, m_loupe.m_size, ScreenSize(), m_rcBand, &pos, &q)) {
    m_loupe.m_nQuadrant = q;
    DrawLoupeAt(pos, m_ptCurrent);
  }
  DrawBand(TRUE);
}

// XOR with white inverts the pixels, so the same call draws the outline and takes it away again.
// FALSE for bKeep forgets the rectangle afterwards; empty bands, including lines, draw nothing.
void CCaptureWnd::DrawBand(BOOL bKeep) {
  if (m_hWnd != NULL && !::IsRectEmpty(&m_rcBand)) {
    CClientDC dc(this);
    CPen pen(PS_SOLID, 3, RGB(255, 255, 255));
    CPen* pOldPen = dc.SelectObject(&pen);
    CGdiObject* pOldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    int nOldRop = dc.SetROP2(R2_XORPEN);
    dc.Rectangle(&m_rcBand);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldBrush);
    // The pen is destroyed before dc, so it has to be out of the DC by then.
    dc.SelectObject(pOldPen);
  }
  if (!bKeep) ::SetRectEmpty(&m_rcBand);
}

// Works in two stages: an open band is dropped and the selection starts over; with no band the
// whole capture is cancelled.
void CCaptureWnd::CancelStep() {
  if (m_nState == 1) {
    DrawBand(FALSE);
    m_nState = 0;
    m_ptCurrent = m_ptAnchor;
  } else {
    Finish(FALSE);
  }
}

void CCaptureWnd::Finish(BOOL bSuccess) {
  // IsRectEmpty also rejects lines, so the second test lets them through. Only a band with neither
  // width nor height turns success into a cancel.
  if (::IsRectEmpty(&m_rcBand) && !(m_rcBand.right > m_rcBand.left || m_rcBand.bottom > m_rcBand.top)) bSuccess = FALSE;
  if (bSuccess) {
    DrawBand(TRUE);  // the XOR drawing takes the band off the screen
    SIZE screen = ScreenSize();
    RECT rcWindow = {0, 0, screen.cx, screen.cy};
    if (m_hWnd != NULL) GetClientRect(&rcWindow);
    RECT K;
    // The pixels come from the snapshot, not from the screen, so the loupe can never appear in the
    // picture.
    SIZE s = CaptureBitmapSize(m_rcBand, rcWindow, &K);
    TakeSnapshot();
    HDC hScreen = ::GetDC(NULL);
    HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
    if (m_hCapture != NULL) ::DeleteObject(m_hCapture);
    m_hCapture = ::CreateCompatibleBitmap(hScreen, s.cx, s.cy);
    HGDIOBJ o1 = ::SelectObject(hSrc, m_hSnapshot), o2 = ::SelectObject(hDst, m_hCapture);
    ::BitBlt(hDst, 0, 0, s.cx, s.cy, hSrc, K.left + kBorder, K.top + kBorder, SRCCOPY);
    ::SelectObject(hSrc, o1);
    ::SelectObject(hDst, o2);
    ::DeleteDC(hSrc);
    ::DeleteDC(hDst);
    ::ReleaseDC(NULL, hScreen);
  }
  m_nResult = bSuccess ? 1 : 2;
  EndModalLoop(m_nResult);
}

BOOL CCaptureWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_ESCAPE) {
    CancelStep();
    return TRUE;
  }
  // Function keys are swallowed before the base class sees them, so they trigger no shortcuts
  // during a capture.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam >= VK_F1 && pMsg->wParam <= VK_F24)
    return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CCaptureWnd::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  // The mouse flags carry no Alt bit, so the key is queried; a negative value means it is down,
  // and the band then moves as a whole.
  MouseMove(point, ::GetKeyState(VK_MENU) < 0);
}

void CCaptureWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  LeftDown(point);
}

void CCaptureWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnLButtonUp(nFlags, point);
  LeftUp(point);
}

void CCaptureWnd::OnRButtonUp(UINT nFlags, CPoint point) {
  RightUp();
  CWnd::OnRButtonUp(nFlags, point);
}

void CCaptureWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  KeyDown(nChar);
}

void CCaptureWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
  KeyUp(nChar);
}

// Releases what belongs to the window's lifetime. m_hCapture is kept, since GetCaptureData runs
// after the window is gone.
void CCaptureWnd::OnDestroy() {
  if (m_hPreviousCursor != NULL) ::SetCursor(m_hPreviousCursor);
  m_loupe.DeleteBitmaps();
  m_loupe.m_hSnapshot = NULL;
  if (m_hSnapshot != NULL) ::DeleteObject(m_hSnapshot);
  m_hSnapshot = NULL;
  // Releases the mouse only if this window still holds it.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  g_bCaptureRunning = FALSE;
  CWnd::OnDestroy();
}

// Lays out one movable block as header, optional colour table and pixel rows. Returns FALSE unless
// the last run captured something.
BOOL CCaptureWnd::GetCaptureData(COleDataObject* pData, CLIPFORMAT* pFormat) {
  if (m_nResult != 1 || m_hCapture == NULL || pData == NULL) return FALSE;
  BITMAP bm = {};
  if (!::GetObject(m_hCapture, sizeof(bm), &bm)) return FALSE;
  // A monochrome bitmap keeps 1 bit per pixel and needs two 4-byte colours; everything else
  // becomes 24 bits, which needs no table.
  const WORD nBits = (bm.bmPlanes == 1 && bm.bmBitsPixel == 1) ? 1 : 24;
  const DWORD cbColors = nBits == 1 ? 8 : 0;
  // DIB rows are padded to 4 bytes: 101 pixels at 24 bits are 2424 bits or 303 bytes, and (2424 +
  // 31) / 32 * 4 gives 304.
  const DWORD cbRow = (((DWORD)bm.bmWidth * nBits + 31) / 32) * 4;
  const DWORD cbImage = cbRow * (DWORD)bm.bmHeight;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + cbColors + cbImage);
  if (h == NULL) return FALSE;
  BYTE* p = (BYTE*)::GlobalLock(h);
  if (p == NULL) {
    ::GlobalFree(h);
    return FALSE;
  }
  BITMAPINFOHEADER* pbih = (BITMAPINFOHEADER*)p;
  pbih->biSize = sizeof(BITMAPINFOHEADER);
  pbih->biWidth = bm.bmWidth;
  // A positive height means the rows are stored bottom-up.
  pbih->biHeight = bm.bmHeight;
  pbih->biPlanes = 1;
  pbih->biBitCount = nBits;
  pbih->biCompression = BI_RGB;
  pbih->biSizeImage = cbImage;
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  ::GetDIBits(hMem, m_hCapture, 0, (UINT)bm.bmHeight, p + sizeof(BITMAPINFOHEADER) + cbColors, (BITMAPINFO*)p,
              DIB_RGB_COLORS);
  ::DeleteDC(hMem);
  ::ReleaseDC(NULL, hScreen);
  // GetDIBits may have filled the colour count fields; the header says what
  // the block holds.
  pbih->biClrUsed = 0;
  pbih->biClrImportant = 0;
  pbih->biSizeImage = cbImage;
  ::GlobalUnlock(h);
  if (m_pSource == NULL) m_pSource = new COleDataSource;
  // The source is reused between calls, so the previous picture is dropped first.
  m_pSource->Empty();
  // From here the data source owns the block, so it is not freed below.
  m_pSource->CacheGlobalData(CF_DIB, h);
  LPDATAOBJECT lpData = m_pSource->GetDataObject();
  if (lpData == NULL) return FALSE;
  // FALSE leaves the interface's reference with m_pSource, so pData must not be used after this
  // object is destroyed.
  pData->Attach(lpData, FALSE);
  if (pFormat != NULL) *pFormat = CF_DIB;
  return TRUE;
}
