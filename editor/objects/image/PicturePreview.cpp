/*
 * Renders pictures off screen through 24-bit DIB sections. A DIB source is copied into one section
 * and stretched into a second; a metafile is played straight into a single section. Either way the
 * finished pixels are read from the section's memory after GdiFlush and packed into a new DIB,
 * which the caller owns. The drawing functions at the end work on the caller's device context
 * instead and leave its ownership alone.
 */
#include "editor/objects/image/PicturePreview.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ClipShape.h"

namespace {

// A 24-bit packed DIB holding the pixels of a top-down DIB section.
BYTE* PackDibSection(const void* pBits, int cx, int cy) {
  // Rows are padded to four bytes, so 23 pixels take 69 bytes of colour but 72 of storage. The
  // section pads the same way, which lets whole rows be copied.
  DWORD row = (DWORD)((cx * 3 + 3) & ~3);
  BYTE* pDib = DibAlloc(54 + (size_t)row * cy);
  if (pDib == NULL) return NULL;
  MakeHeader24(pDib, cx, cy);
  // The section's rows run top-down; a packed DIB stores them bottom-up.
  for (int y = 0; y < cy; ++y) memcpy(GetRow24(pDib, cy - 1 - y), (const BYTE*)pBits + (size_t)y * row, row);
  return pDib;
}

}  // namespace

HBITMAP CreateDibSection24(int cx, int cy, void** ppBits) {
  *ppBits = NULL;
  // The bits pointer is already cleared here, so a refused size leaves the caller with null rather
  // than a stale address.
  if (cx <= 0 || cy <= 0) return NULL;
  BITMAPINFO bmi;
  memset(&bmi, 0, sizeof(bmi));
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = cx;
  // A negative height makes row 0 the top row.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, ppBits, NULL, 0);
}

SIZE FitSizeKeepingProportions(int w, int h, int cx, int cy) {
  SIZE size = {0, 0};
  if (w <= 0 || h <= 0 || cx <= 0 || cy <= 0) return size;
  // The side with the smaller scale decides. 200 x 100 into 50 x 50 compares 0.25 with 0.5, so the
  // width becomes 50 and the height MulDiv(100, 50, 200) = 25.
  if ((double)cx / w <= (double)cy / h) {
    size.cx = cx;
    size.cy = MulDiv(h, cx, w);
  } else {
    size.cy = cy;
    size.cx = MulDiv(w, cy, h);
  }
  // Rounding can reach 0: 1000 x 1 into 50 x 50 gives a height of 0, raised to 1 here.
  if (size.cx < 1) size.cx = 1;
  if (size.cy < 1) size.cy = 1;
  return size;
}

BYTE* StretchDibPart(const BYTE* pDib, const RECT& rcSource, int cx, int cy, int nStretchMode) {
  BYTE* p24 = ToDib24IfNeeded(pDib);
  if (p24 == NULL) return NULL;
  const BITMAPINFOHEADER* bi = GetInfoHeader(p24);
  int w = bi->biWidth, h = bi->biHeight;
  BYTE* pResult = NULL;
  void* pSrcBits = NULL;
  void* pDstBits = NULL;
  HBITMAP hSrc = CreateDibSection24(w, h, &pSrcBits);
  HBITMAP hDst = CreateDibSection24(cx, cy, &pDstBits);
  if (hSrc != NULL && hDst != NULL) {
    DWORD row = (DWORD)((w * 3 + 3) & ~3);
    // The source rows are bottom-up and the section's are top-down, so the order is reversed: with
    // h = 3, section row 0 comes from stored row 2.
    for (int y = 0; y < h; ++y) memcpy((BYTE*)pSrcBits + (size_t)y * row, GetRow24(p24, h - 1 - y), row);
    HDC hSrcDC = ::CreateCompatibleDC(NULL);
    HDC hDstDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOldSrc = ::SelectObject(hSrcDC, hSrc);
    HGDIOBJ hOldDst = ::SelectObject(hDstDC, hDst);
    ::SetStretchBltMode(hDstDC, nStretchMode);
    // HALFTONE needs the brush origin set after the mode is chosen, or the brush pattern may be
    // misaligned.
    if (nStretchMode == HALFTONE) ::SetBrushOrgEx(hDstDC, 0, 0, NULL);
    BOOL bDrawn = ::StretchBlt(hDstDC, 0, 0, cx, cy, hSrcDC, rcSource.left, rcSource.top,
                               rcSource.right - rcSource.left, rcSource.bottom - rcSource.top, SRCCOPY);
    ::GdiFlush();
    ::SelectObject(hSrcDC, hOldSrc);
    ::SelectObject(hDstDC, hOldDst);
    ::DeleteDC(hSrcDC);
    ::DeleteDC(hDstDC);
    if (bDrawn) pResult = PackDibSection(pDstBits, cx, cy);
  }
  // One section may exist although the other failed, so each is tested on its own.
  if (hSrc != NULL) ::DeleteObject(hSrc);
  if (hDst != NULL) ::DeleteObject(hDst);
  DibFree(p24);
  return pResult;
}

BYTE* StretchPictureToDib(CBitmapObj& picture, const RECT* prcSource, int cx, int cy, int nStretchMode,
                          COLORREF crGround, BOOL bUseEffect) {
  if (cx <= 0 || cy <= 0) return NULL;
  int nKind = picture.GetImageKind();
  if (nKind == BMPOBJ_KIND_DIB) {
    const BYTE* pSource = picture.GetImageData();
    if (bUseEffect) {
      // The effect picture must be prepared before it is asked for; without one the plain data
      // stays the source.
      picture.PrepareEffectPicture();
      if (picture.GetEffectPicture() != NULL) pSource = picture.GetEffectPicture();
    }
    SIZE nat = picture.GetNaturalSize();
    RECT rcAll = {0, 0, nat.cx, nat.cy};
    return StretchDibPart(pSource, prcSource != NULL ? *prcSource : rcAll, cx, cy, nStretchMode);
  }
  if (nKind != BMPOBJ_KIND_PLACEABLE && nKind != BMPOBJ_KIND_EMF) return NULL;
  void* pBits = NULL;
  HBITMAP hbm = CreateDibSection24(cx, cy, &pBits);
  if (hbm == NULL) return NULL;
  BYTE* pResult = NULL;
  {
    // The bitmap is selected out before it is deleted, and Detach keeps the CDC destructor from
    // deleting the context a second time.
    CDC dc;
    dc.Attach(::CreateCompatibleDC(NULL));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hbm);
    RECT rc = {0, 0, cx, cy};
    // The ground is painted first because a metafile need not cover every pixel.
    HBRUSH hGround = ::CreateSolidBrush(crGround);
    ::FillRect(dc.m_hDC, &rc, hGround);
    ::DeleteObject(hGround);
    BOOL bDrawn = picture.DrawMetafile(&dc, rc);
    ::GdiFlush();
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteDC(dc.Detach());
    if (bDrawn) pResult = PackDibSection(pBits, cx, cy);
  }
  ::DeleteObject(hbm);
  return pResult;
}

BOOL DrawPackedDib(HDC hdc, const RECT& rcDest, const BYTE* pDib, int nStretchMode) {
  if (pDib == NULL || !IsUsableDib(pDib)) return FALSE;
  BYTE* p = const_cast<BYTE*>(pDib);
  const BITMAPINFOHEADER* bi = GetInfoHeader(p);
  int nOldMode = ::SetStretchBltMode(hdc, nStretchMode);
  POINT ptOldOrg;
  if (nStretchMode == HALFTONE) ::SetBrushOrgEx(hdc, 0, 0, &ptOldOrg);
  int nLines =
      ::StretchDIBits(hdc, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top, 0, 0,
                      bi->biWidth, bi->biHeight, GetBits(p), (const BITMAPINFO*)bi, DIB_RGB_COLORS, SRCCOPY);
  // The old origin was fetched only for HALFTONE, so it is put back under the same condition.
  if (nStretchMode == HALFTONE) ::SetBrushOrgEx(hdc, ptOldOrg.x, ptOldOrg.y, NULL);
  ::SetStretchBltMode(hdc, nOldMode);
  return nLines > 0;
}

// m_bCropping is not looked at, so the shape is outlined even while cropping is off.
BOOL DrawCropShapeOutline(HDC hdc, const CBitmapObj& picture, const RECT& rc) {
  switch (picture.m_nCropShape) {
    case 0:
      return ::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    case 1:
      return ::Ellipse(hdc, rc.left, rc.top, rc.right, rc.bottom);
    default: {
      // Shapes 2 to 7 are library shapes 1 to 6; crop shape 4, for example, loads library shape 3.
      if (picture.m_nCropShape < 2 || picture.m_nCropShape > 7) return FALSE;
      CClipShape shape(KLT_FEATURE_CROPSHAPES);
      if (!shape.LoadShape(picture.m_nCropShape - 1, rc, picture.m_nAngle)) return FALSE;
      CClipPolygon* p = shape.GetPolygon(0);
      if (p == NULL || p->m_nPolygons <= 0) return FALSE;
      CDC* pDC = CDC::FromHandle(hdc);
      p->Draw(pDC);
      return TRUE;
    }
  }
}
