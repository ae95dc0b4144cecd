/*
 * Lets the user choose the visible part of a picture by dragging two opposite corners, or the
 * whole rectangle, over a scaled copy of it. The picture is dimmed outside the crop shape and
 * bright inside. Layout turns the picture's crop into frame coordinates, whose origin is the
 * corner of the hidden frame control, and must run before the bitmaps are made, as it sets their
 * size. Mouse messages are shifted into the same coordinates and move the corners, from which the
 * rectangle is rebuilt. OK converts it back to picture units and stores it; Cancel leaves the
 * picture alone.
 */
#include "editor/objects/image/CropDlg.h"

#include <math.h>
#include <stdlib.h>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/PicturePreview.h"
#include "platform/wxres42/resource.h"

namespace {

// Half the side of a corner handle, in pixels. PtInRect leaves out the right and bottom edge, so a
// corner at x = 100 is hit from 96 to 103.
const int kCropHandle = 4;
// The bright part is drawn only when the crop is larger than this both ways, so from 6 pixels on.
const int kCropMinBright = 5;
const RECT kCropNoOutline = {500, 500, 510, 510};

// Zero counts as positive, so a pointer level with the fixed corner still has a direction to grow
// in.
int CropSign(int v) { return v < 0 ? -1 : 1; }

int CropClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A copy of a 24-bit packed DIB as a DIB section.
HBITMAP CropBitmapFromDib(const BYTE* pDib) {
  if (pDib == NULL) return NULL;
  BYTE* p = const_cast<BYTE*>(pDib);
  const BITMAPINFOHEADER* bi = GetInfoHeader(p);
  void* pBits = NULL;
  HBITMAP hbm = CreateDibSection24(bi->biWidth, bi->biHeight, &pBits);
  if (hbm == NULL) return NULL;
  HDC hdc = ::CreateCompatibleDC(NULL);
  HGDIOBJ hOld = ::SelectObject(hdc, hbm);
  // Answers the number of lines copied; 0 means that nothing was drawn, and the new bitmap is then
  // deleted. On success the caller owns it.
  int nLines = ::SetDIBitsToDevice(hdc, 0, 0, bi->biWidth, bi->biHeight, 0, 0, 0, bi->biHeight, GetBits(p),
                                   (const BITMAPINFO*)bi, DIB_RGB_COLORS);
  ::SelectObject(hdc, hOld);
  ::DeleteDC(hdc);
  if (nLines <= 0) {
    ::DeleteObject(hbm);
    return NULL;
  }
  return hbm;
}

// Fills a bitmap with a pattern brush made of a bitmap resource, combined
// with what it holds by the raster operation.
BOOL CropPatternBlt(HDC hdc, int cx, int cy, UINT nPatternId, DWORD dwRop) {
  // Finds the module that really holds the bitmap, which may be a resource library and not the
  // program itself.
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nPatternId), RT_BITMAP);
  HBITMAP hPattern = ::LoadBitmap(hInst, MAKEINTRESOURCE(nPatternId));
  if (hPattern == NULL) return FALSE;
  HBRUSH hBrush = ::CreatePatternBrush(hPattern);
  BOOL bDone = FALSE;
  if (hBrush != NULL) {
    HGDIOBJ hOld = ::SelectObject(hdc, hBrush);
    ::SetBrushOrgEx(hdc, 0, 0, NULL);
    bDone = ::PatBlt(hdc, 0, 0, cx, cy, dwRop);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hBrush);
  }
  ::DeleteObject(hPattern);
  return bDone;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCropDlg, CDialogHelp)

BEGIN_MESSAGE_MAP(CCropDlg, CDialogHelp)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CCropDlg::CCropDlg(CWnd* pParent, CBitmapObj* pPicture)
    : CDialogHelp(IDD_CROP_DIALOG, pParent), m_pPicture(pPicture), m_hBright(NULL), m_hDimmed(NULL) {
  ::SetRectEmpty(&m_rcFrame);
  ::SetRectEmpty(&m_rcPicture);
  ::SetRectEmpty(&m_rcCrop);
  ::SetRectEmpty(&m_rcSaved);
  ::SetRectEmpty(&m_rcFrameWnd);
  m_rcPrevOutline = kCropNoOutline;
  m_dScaleX = m_dScaleY = 1.0;
  m_ptA.x = m_ptA.y = m_ptB.x = m_ptB.y = 0;
  m_ptPress.x = m_ptPress.y = 0;
  m_nOffset[0] = m_nOffset[1] = m_nOffset[2] = m_nOffset[3] = 0;
  m_nDragMode = DRAG_NONE;
  m_bCapturing = FALSE;
  m_bChanged = 0;
}

// The dialog owns both bitmaps, also when MakePictures failed halfway and only one was made.
CCropDlg::~CCropDlg() {
  if (m_hBright != NULL) ::DeleteObject(m_hBright);
  if (m_hDimmed != NULL) ::DeleteObject(m_hDimmed);
}

// Centres the picture in the frame with a margin of at least a tenth on each side, shrinking but
// never enlarging it. With a frame of 300 x 200 the usable part is 240 x 160; a picture of 480 x
// 200 needs the factors 0.5 and 0.8, takes the smaller, and becomes 240 x 100 at (30, 50).
void CCropDlg::Layout(const RECT& rcFrame) {
  m_rcFrame = rcFrame;
  int fw = rcFrame.right - rcFrame.left, fh = rcFrame.bottom - rcFrame.top;
  RECT rcUsable = {rcFrame.left + fw / 10, rcFrame.top + fh / 10, rcFrame.right - fw / 10, rcFrame.bottom - fh / 10};
  int uw = rcUsable.right - rcUsable.left, uh = rcUsable.bottom - rcUsable.top;
  RECT rcFull = m_pPicture->m_rcFull;
  // The full rectangle may be stored with its sides exchanged, so only the size of the differences
  // counts.
  int sw = abs(rcFull.right - rcFull.left), sh = abs(rcFull.bottom - rcFull.top);
  double g = 1.0;
  if (sw > uw || sh > uh) {
    double gx = sw > 0 ? (double)uw / sw : 1.0, gy = sh > 0 ? (double)uh / sh : 1.0;
    g = gx < gy ? gx : gy;
  }
  int cx = (int)(sw * g), cy = (int)(sh * g);
  m_rcPicture.left = rcFrame.left + (fw - cx) / 2;
  m_rcPicture.top = rcFrame.top + (fh - cy) / 2;
  m_rcPicture.right = m_rcPicture.left + cx;
  m_rcPicture.bottom = m_rcPicture.top + cy;
  SIZE nat = m_pPicture->GetNaturalSize();
  // The crop is kept in the picture's natural units, not in those of its full rectangle, so it
  // needs scales of its own. A natural width of 960 shown 240 wide gives 0.25, and a crop edge at
  // 100 then lies 25 pixels from the picture's left.
  m_dScaleX = nat.cx > 0 ? (double)cx / nat.cx : 1.0;
  m_dScaleY = nat.cy > 0 ? (double)cy / nat.cy : 1.0;
  const RECT& rc = m_pPicture->m_rcCrop;
  m_rcCrop.left = (int)(rc.left * m_dScaleX + 0.5) + m_rcPicture.left;
  m_rcCrop.top = (int)(rc.top * m_dScaleY + 0.5) + m_rcPicture.top;
  m_rcCrop.right = (int)(rc.right * m_dScaleX + 0.5) + m_rcPicture.left;
  m_rcCrop.bottom = (int)(rc.bottom * m_dScaleY + 0.5) + m_rcPicture.top;
  m_ptA.x = m_rcCrop.left;
  m_ptA.y = m_rcCrop.top;
  m_ptB.x = m_rcCrop.right;
  m_ptB.y = m_rcCrop.bottom;
  m_rcSaved = m_rcCrop;
}

// The corners are tested before the inside, because a handle overlaps the rectangle and would
// otherwise start a move. Where both handles overlap, corner A wins.
int CCropDlg::HitTest(POINT pt) const {
  RECT rcA = {m_ptA.x - kCropHandle, m_ptA.y - kCropHandle, m_ptA.x + kCropHandle, m_ptA.y + kCropHandle};
  if (::PtInRect(&rcA, pt)) return DRAG_CORNER_A;
  RECT rcB = {m_ptB.x - kCropHandle, m_ptB.y - kCropHandle, m_ptB.x + kCropHandle, m_ptB.y + kCropHandle};
  if (::PtInRect(&rcB, pt)) return DRAG_CORNER_B;
  if (::PtInRect(&m_rcCrop, pt)) return DRAG_MOVE;
  return DRAG_NONE;
}

void CCropDlg::BeginDrag(POINT pt) {
  m_nDragMode = HitTest(pt);
  m_ptPress = pt;
  // Distances from the pointer to both corners, so that a move doesn't make the rectangle jump to
  // the pointer. With corner A at x = 50 and a press at 60 the offset is -10; at pointer 70 the
  // corner lands on 60.
  m_nOffset[0] = m_ptA.x - pt.x;
  m_nOffset[1] = m_ptA.y - pt.y;
  m_nOffset[2] = m_ptB.x - pt.x;
  m_nOffset[3] = m_ptB.y - pt.y;
  m_rcPrevOutline = kCropNoOutline;
}

// Corners may be dragged past each other, so A need not be the upper left one. The rectangle is
// always rebuilt with left <= right and top <= bottom.
void CCropDlg::NormaliseCrop() {
  m_rcCrop.left = m_ptA.x < m_ptB.x ? m_ptA.x : m_ptB.x;
  m_rcCrop.right = m_ptA.x < m_ptB.x ? m_ptB.x : m_ptA.x;
  m_rcCrop.top = m_ptA.y < m_ptB.y ? m_ptA.y : m_ptB.y;
  m_rcCrop.bottom = m_ptA.y < m_ptB.y ? m_ptB.y : m_ptA.y;
}

void CCropDlg::DragTo(POINT pt, BOOL bShift) {
  if (m_nDragMode == DRAG_NONE) return;
  RECT rcOld = m_rcCrop;
  if (m_nDragMode == DRAG_CORNER_A || m_nDragMode == DRAG_CORNER_B) {
    // The dragged corner is a reference, so that writing to it moves the member; the other is a
    // copy and stays fixed.
    POINT& ptDrag = m_nDragMode == DRAG_CORNER_A ? m_ptA : m_ptB;
    const POINT ptFixed = m_nDragMode == DRAG_CORNER_A ? m_ptB : m_ptA;
    int w0 = m_rcSaved.right - m_rcSaved.left, h0 = m_rcSaved.bottom - m_rcSaved.top;
    // Shift keeps the proportions of the rectangle as it was at the last
    // release; a rectangle without width or height has none to keep and
    // follows the pointer.
    if (bShift && w0 > 0 && h0 > 0) {
      int sx = CropSign(pt.x - ptFixed.x), sy = CropSign(pt.y - ptFixed.y);
      double kx = (double)abs(pt.x - ptFixed.x) / w0, ky = (double)abs(pt.y - ptFixed.y) / h0;
      RECT rcWide = m_rcPicture;
      ::InflateRect(&rcWide, 1, 1);
      // Two candidates with the saved proportions: one keeps the pointer's x, the other its y.
      // With a saved size of 100 x 50, the fixed corner at (0, 0) and the pointer at (80, 60), the
      // factors are 0.8 and 1.2 and the candidates (80, 40) and (120, 60).
      POINT p1 = {pt.x, ptFixed.y + (int)(h0 * kx * sy)};
      POINT p2 = {ptFixed.x + (int)(w0 * ky * sx), pt.y};
      double n;
      // If both lie in the picture, the larger factor wins, here 1.2. The picture was widened by
      // one pixel because PtInRect leaves out the right and bottom edge, where a corner may stand.
      if (::PtInRect(&rcWide, p1) && ::PtInRect(&rcWide, p2)) {
        n = kx > ky ? kx : ky;
      } else {
        // Otherwise the rectangle grows to the picture's edge on the pointer's side: first to the
        // vertical edge, and if its height doesn't fit then, to the horizontal one. From (0, 0)
        // with 100 x 50 in a picture of 200 x 60, factor 2 would need a height of 100, so 60 / 50
        // = 1.2 is taken.
        POINT ptEdge = {sx > 0 ? m_rcPicture.right : m_rcPicture.left, sy > 0 ? m_rcPicture.bottom : m_rcPicture.top};
        double nx = (double)abs(ptFixed.x - ptEdge.x) / w0;
        POINT p3 = {ptEdge.x, ptFixed.y + (int)(h0 * nx * sy)};
        n = ::PtInRect(&rcWide, p3) ? nx : (double)abs(ptFixed.y - ptEdge.y) / h0;
      }
      ptDrag.x = ptFixed.x + (int)(n * w0 * sx);
      ptDrag.y = ptFixed.y + (int)(n * h0 * sy);
    } else {
      // Right and bottom are allowed values, since the crop's own right and bottom edge must be
      // able to reach the full size.
      ptDrag.x = CropClamp(pt.x, m_rcPicture.left, m_rcPicture.right);
      ptDrag.y = CropClamp(pt.y, m_rcPicture.top, m_rcPicture.bottom);
    }
  } else {
    if (bShift) {
      // Shift keeps a move on one axis, the one with the longer way from the press point; at a tie
      // it moves up and down.
      if (abs(pt.x - m_ptPress.x) > abs(pt.y - m_ptPress.y))
        pt.y = m_ptPress.y;
      else
        pt.x = m_ptPress.x;
    }
    m_ptA.x = pt.x + m_nOffset[0];
    m_ptA.y = pt.y + m_nOffset[1];
    m_ptB.x = pt.x + m_nOffset[2];
    m_ptB.y = pt.y + m_nOffset[3];
    // Pushed back inside the picture, so that it slides along an edge.
    int left = m_ptA.x < m_ptB.x ? m_ptA.x : m_ptB.x, right = m_ptA.x < m_ptB.x ? m_ptB.x : m_ptA.x;
    int top = m_ptA.y < m_ptB.y ? m_ptA.y : m_ptB.y, bottom = m_ptA.y < m_ptB.y ? m_ptB.y : m_ptA.y;
    // Both corners get the same correction, so the size is kept. A left side at 25 in a picture
    // starting at 30 gives 5. One correction per axis is enough, as a rectangle no larger than the
    // picture can't stick out on both sides after it.
    int dx =
        left < m_rcPicture.left ? m_rcPicture.left - left : (right > m_rcPicture.right ? m_rcPicture.right - right : 0);
    int dy =
        top < m_rcPicture.top ? m_rcPicture.top - top : (bottom > m_rcPicture.bottom ? m_rcPicture.bottom - bottom : 0);
    m_ptA.x += dx;
    m_ptB.x += dx;
    m_ptA.y += dy;
    m_ptB.y += dy;
  }
  NormaliseCrop();
  m_bChanged = 1;
  // Without a window only the geometry changes; there is nothing to repaint.
  if (m_hWnd != NULL) {
    RECT rc;
    ::UnionRect(&rc, &rcOld, &m_rcCrop);
    ::InflateRect(&rc, kCropHandle + 2, kCropHandle + 2);
    ::OffsetRect(&rc, m_rcFrameWnd.left, m_rcFrameWnd.top);
    // The area covers the old and the new rectangle with room for handles and outline, in client
    // coordinates. The background isn't erased, because PaintFrame covers it from its own buffer
    // and erasing would flicker.
    InvalidateRect(&rc, FALSE);
  }
}

// The rectangle at release becomes the one whose proportions Shift keeps in the next drag.
void CCropDlg::EndDrag() {
  m_nDragMode = DRAG_NONE;
  m_rcSaved = m_rcCrop;
}

// The inverse of the scaling in Layout. With a natural width of 960 shown 240 wide from x = 30, an
// edge at 55 gives 960 * 25 / 240 = 100.
RECT CCropDlg::GetSourceCrop() const {
  SIZE nat = m_pPicture->GetNaturalSize();
  int pw = m_rcPicture.right - m_rcPicture.left, ph = m_rcPicture.bottom - m_rcPicture.top;
  RECT rc = m_pPicture->m_rcCrop;
  // Without a visible size there is nothing to divide by, so the picture's present crop is
  // answered unchanged.
  if (pw <= 0 || ph <= 0) return rc;
  rc.left = (int)floor((double)nat.cx * (m_rcCrop.left - m_rcPicture.left) / pw + 0.5);
  rc.right = (int)floor((double)nat.cx * (m_rcCrop.right - m_rcPicture.left) / pw + 0.5);
  rc.top = (int)floor((double)nat.cy * (m_rcCrop.top - m_rcPicture.top) / ph + 0.5);
  rc.bottom = (int)floor((double)nat.cy * (m_rcCrop.bottom - m_rcPicture.top) / ph + 0.5);
  if (rc.right - rc.left < 1) {
    rc.left = 0;
    rc.right = 1;
  }
  if (rc.bottom - rc.top < 1) {
    rc.top = 0;
    rc.bottom = 1;
  }
  return rc;
}

BOOL CCropDlg::MakePictures() {
  int cx = m_rcPicture.right - m_rcPicture.left, cy = m_rcPicture.bottom - m_rcPicture.top;
  if (cx <= 0 || cy <= 0) return FALSE;
  BOOL bMetafile = m_pPicture->GetImageKind() != BMPOBJ_KIND_DIB;
  // A metafile on white; a DIB (its effect picture when there is one)
  // stretched colour on colour.
  BYTE* pBright = StretchPictureToDib(*m_pPicture, NULL, cx, cy, COLORONCOLOR, RGB(255, 255, 255), !bMetafile);
  if (pBright == NULL) return FALSE;
  // Two separate bitmaps of the same pixels: the second is darkened in place below, while the
  // first stays bright. The packed DIB is no longer needed after that.
  m_hBright = CropBitmapFromDib(pBright);
  m_hDimmed = CropBitmapFromDib(pBright);
  DibFree(pBright);
  if (m_hBright == NULL || m_hDimmed == NULL) return FALSE;
  // Dimmed: AND with the first pattern, then OR with the second.
  HDC hdc = ::CreateCompatibleDC(NULL);
  HGDIOBJ hOld = ::SelectObject(hdc, m_hDimmed);
  BOOL bDone = CropPatternBlt(hdc, cx, cy, IDB_CROP_DIM_AND, 0x00A000C9) &&
               CropPatternBlt(hdc, cx, cy, IDB_CROP_DIM_OR, 0x00FA0089);
  ::SelectObject(hdc, hOld);
  ::DeleteDC(hdc);
  return bDone;
}

BOOL CCropDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CString strHint;
  strHint.LoadString(IDS_CROP_HINT);
  SetDlgItemText(IDC_CROP_HINT, strHint);
  CWnd* pFrame = GetDlgItem(IDC_CROP_FRAME);
  if (pFrame != NULL) {
    // The frame control only marks the place and size of the drawing area. It is hidden because
    // the dialog itself paints there and takes the mouse.
    pFrame->GetWindowRect(&m_rcFrameWnd);
    ScreenToClient(&m_rcFrameWnd);
    pFrame->ShowWindow(SW_HIDE);
  }
  RECT rcFrame = {0, 0, m_rcFrameWnd.right - m_rcFrameWnd.left, m_rcFrameWnd.bottom - m_rcFrameWnd.top};
  // This test must stand before Layout, which reads the picture at once.
  if (m_pPicture == NULL) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  Layout(rcFrame);
  // A picture that cannot be rendered closes the dialog as if cancelled.
  if (!MakePictures()) EndDialog(IDCANCEL);
  return TRUE;
}

// Builds the layers from back to front: face colour, dimmed picture, bright picture cut to the
// crop shape, then outline or handles. Since both pictures are drawn at the same place, the bright
// part matches the dimmed one exactly.
void CCropDlg::PaintFrame(CDC* pDC) {
  int cx = m_rcFrameWnd.right - m_rcFrameWnd.left, cy = m_rcFrameWnd.bottom - m_rcFrameWnd.top;
  if (cx <= 0 || cy <= 0) return;
  // Everything is composed off screen and copied at once.
  CDC mem;
  mem.Attach(::CreateCompatibleDC(pDC->m_hDC));
  HBITMAP hbm = ::CreateCompatibleBitmap(pDC->m_hDC, cx, cy);
  HGDIOBJ hOldBm = ::SelectObject(mem.m_hDC, hbm);
  RECT rcAll = {0, 0, cx, cy};
  mem.FillSolidRect(&rcAll, ::GetSysColor(COLOR_BTNFACE));
  int pw = m_rcPicture.right - m_rcPicture.left, ph = m_rcPicture.bottom - m_rcPicture.top;
  HDC hPic = ::CreateCompatibleDC(pDC->m_hDC);
  if (m_hDimmed != NULL) {
    HGDIOBJ hOld = ::SelectObject(hPic, m_hDimmed);
    ::BitBlt(mem.m_hDC, m_rcPicture.left, m_rcPicture.top, pw, ph, hPic, 0, 0, SRCCOPY);
    ::SelectObject(hPic, hOld);
  }
  if (m_hBright != NULL && m_rcCrop.right - m_rcCrop.left > kCropMinBright &&
      m_rcCrop.bottom - m_rcCrop.top > kCropMinBright) {
    // The picture supplies the region of its crop shape. Selecting it copies it, so it can be
    // deleted at once; without a region the bright picture is drawn uncut.
    HRGN hrgn = m_pPicture->MakeClipRegion(m_rcCrop);
    int nSaved = mem.SaveDC();
    if (hrgn != NULL) {
      ::SelectClipRgn(mem.m_hDC, hrgn);
      ::DeleteObject(hrgn);
    }
    HGDIOBJ hOld = ::SelectObject(hPic, m_hBright);
    ::BitBlt(mem.m_hDC, m_rcPicture.left, m_rcPicture.top, pw, ph, hPic, 0, 0, SRCCOPY);
    ::SelectObject(hPic, hOld);
    mem.RestoreDC(nSaved);
  }
  ::DeleteDC(hPic);
  // Keeps outline and handles inside the picture, so a handle at its corner shows only its inner
  // quarter.
  int nSaved = mem.SaveDC();
  ::IntersectClipRect(mem.m_hDC, m_rcPicture.left, m_rcPicture.top, m_rcPicture.right, m_rcPicture.bottom);
  if (m_nDragMode != DRAG_NONE) {
    // While dragging: the shape's outline, inverted, without handles.
    HPEN hPen = ::CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ hOldPen = ::SelectObject(mem.m_hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(mem.m_hDC, ::GetStockObject(NULL_BRUSH));
    ::SetROP2(mem.m_hDC, R2_NOT);
    DrawCropShapeOutline(mem.m_hDC, *m_pPicture, m_rcCrop);
    ::SelectObject(mem.m_hDC, hOldPen);
    ::SelectObject(mem.m_hDC, hOldBrush);
    ::DeleteObject(hPen);
  } else {
    HGDIOBJ hOldPen = ::SelectObject(mem.m_hDC, ::GetStockObject(BLACK_PEN));
    HGDIOBJ hOldBrush = ::SelectObject(mem.m_hDC, ::GetStockObject(WHITE_BRUSH));
    ::Rectangle(mem.m_hDC, m_ptA.x - kCropHandle, m_ptA.y - kCropHandle, m_ptA.x + kCropHandle, m_ptA.y + kCropHandle);
    ::Rectangle(mem.m_hDC, m_ptB.x - kCropHandle, m_ptB.y - kCropHandle, m_ptB.x + kCropHandle, m_ptB.y + kCropHandle);
    ::SelectObject(mem.m_hDC, hOldPen);
    ::SelectObject(mem.m_hDC, hOldBrush);
  }
  mem.RestoreDC(nSaved);
  m_rcPrevOutline = m_rcCrop;
  ::BitBlt(pDC->m_hDC, m_rcFrameWnd.left, m_rcFrameWnd.top, cx, cy, mem.m_hDC, 0, 0, SRCCOPY);
  ::SelectObject(mem.m_hDC, hOldBm);
  ::DeleteObject(hbm);
  ::DeleteDC(mem.Detach());
}

void CCropDlg::OnPaint() {
  CPaintDC dc(this);
  PaintFrame(&dc);
}

// Changes the cursor of the window class, so that the system's own handling between mouse moves
// doesn't put the old one back. The class is shared with other windows, hence the return to the
// arrow when the dialog closes.
void CCropDlg::SetClassCursor(HCURSOR hCursor) { ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)hCursor); }

// From client coordinates to those of the frame, in which the picture and both corners are kept.
static POINT CropFramePoint(const RECT& rcFrameWnd, CPoint point) {
  POINT pt = {point.x - rcFrameWnd.left, point.y - rcFrameWnd.top};
  return pt;
}

void CCropDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  BeginDrag(CropFramePoint(m_rcFrameWnd, point));
  // With the capture, moves and the release arrive even when the pointer leaves the window. It is
  // also taken when the press hit nothing; the drag mode is then DRAG_NONE and moves change
  // nothing.
  SetCapture();
  m_bCapturing = TRUE;
  CDialogHelp::OnLButtonDown(nFlags, point);
}

void CCropDlg::OnMouseMove(UINT nFlags, CPoint point) {
  POINT pt = CropFramePoint(m_rcFrameWnd, point);
  if (m_bCapturing && m_nDragMode != DRAG_NONE) DragTo(pt, (nFlags & MK_SHIFT) != 0);
  LPCTSTR idCursor = IDC_ARROW;
  int nHit = HitTest(pt);
  // The arrow follows the diagonal on which the corners lie. For A (10, 10) and B (50, 40) the
  // product is -30 * -40 = 1200, above zero, so the falling diagonal is shown; crossed corners
  // make it negative.
  if (nHit == DRAG_CORNER_A || nHit == DRAG_CORNER_B)
    idCursor = (m_ptA.y - m_ptB.y) * (m_ptA.x - m_ptB.x) <= 0 ? IDC_SIZENESW : IDC_SIZENWSE;
  else if (nHit == DRAG_MOVE)
    idCursor = IDC_SIZEALL;
  HCURSOR hCursor = ::LoadCursor(NULL, idCursor);
  SetClassCursor(hCursor);
  ::SetCursor(hCursor);
  CDialogHelp::OnMouseMove(nFlags, point);
}

void CCropDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bCapturing) {
    ::ReleaseCapture();
    m_bCapturing = FALSE;
    EndDrag();
    // A full repaint is needed because the handles, left out while dragging, must come back in
    // place of the outline.
    Invalidate(FALSE);
  }
  CDialogHelp::OnLButtonUp(nFlags, point);
}

void CCropDlg::OnOK() {
  // Written only after a drag, because the way through screen pixels rounds. At scale 0.25 an edge
  // at 101 is shown 25 pixels in and would come back as 100, so merely opening and confirming
  // would shift the crop.
  if (m_bChanged) m_pPicture->m_rcCrop = GetSourceCrop();
  SetClassCursor(::LoadCursor(NULL, IDC_ARROW));
  CDialogHelp::OnOK();
}

void CCropDlg::OnCancel() {
  SetClassCursor(::LoadCursor(NULL, IDC_ARROW));
  CDialogHelp::OnCancel();
}
