// How a bitmap picture puts itself on a device context: metafile playback,
// bitmap output with crop clipping, transparency masks, resampling for the
// printer, and tiles and bands when the graphics system refuses a large
// operation.
#include <string.h>

#include <vector>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/shapes/ShapePainter.h"

namespace {

// A band starts kDrawBandOverlap rows before the end of the one below it. A height of 250 gives
// the rows 0-100, 90-190 and 180-250, counted from the bottom. The overlap must stay smaller than
// the band, or the loop would not advance.
const int kDrawBandRows = 100;
const int kDrawBandOverlap = 10;

RECT DrawNormalizedRect(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Width and height of a DIB's pixels.
SIZE DrawDibSize(const BYTE* pDib) {
  const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(pDib + sizeof(BITMAPFILEHEADER));
  // A negative biHeight marks a DIB stored top-down; callers get the plain number of rows.
  SIZE s = {bi->biWidth, bi->biHeight < 0 ? -bi->biHeight : bi->biHeight};
  return s;
}

// The sum, 0 to 765, serves as a rough brightness for telling ink from paper.
int DrawColourSum(const RGBQUAD& q) { return q.rgbRed + q.rgbGreen + q.rgbBlue; }

// A device-dependent bitmap of a packed DIB made on the desktop.
HBITMAP DrawMakeDeviceBitmap(BYTE* pDib) {
  HDC hdc = ::GetDC(NULL);
  if (hdc == NULL) return NULL;
  // A packed DIB starts with its file header, so the info header follows directly after it. The
  // caller owns the returned bitmap.
  BITMAPINFO* pbi = (BITMAPINFO*)(pDib + sizeof(BITMAPFILEHEADER));
  HBITMAP hbm = ::CreateDIBitmap(hdc, &pbi->bmiHeader, CBM_INIT, GetBits(pDib), pbi, DIB_RGB_COLORS);
  ::ReleaseDC(NULL, hdc);
  return hbm;
}

BOOL SystemIsPaletteDesktop() {
  HDC hdc = ::GetDC(NULL);
  if (hdc == NULL) return FALSE;
  BOOL b = ::GetDeviceCaps(hdc, BITSPIXEL) == 8 && ::GetDeviceCaps(hdc, PLANES) == 1;
  ::ReleaseDC(NULL, hdc);
  return b;
}

// GetVersion sets the top bit on the 9x family and clears it on NT systems.
BOOL SystemIsWin9x() { return (::GetVersion() & 0x80000000) != 0; }

BOOL SystemIsPaletteDevice(CDC* pDC) { return pDC->GetDeviceCaps(BITSPIXEL) == 8 && pDC->GetDeviceCaps(PLANES) == 1; }

CPalette* SystemRealizePalette(CDC* pDC, CPalette* pPalette) {
  // TRUE selects the palette as a background palette. The previous one is returned so that the
  // caller can select it again.
  CPalette* pOld = pDC->SelectPalette(pPalette, TRUE);
  pDC->RealizePalette();
  return pOld;
}

BOOL DrawIsPaletteDesktop() {
  const PICTURE_SYSTEM& sys = GetPictureSystem();
  return sys.pfnIsPaletteDesktop != NULL && sys.pfnIsPaletteDesktop();
}

}  // namespace

PICTURE_SYSTEM& GetPictureSystem() {
  // Callers get a reference to this one table and may replace its entries, also with NULL, which
  // is why users test each pointer before calling it.
  static PICTURE_SYSTEM sys = {SystemIsPaletteDesktop, SystemIsWin9x, SystemIsPaletteDevice, SystemRealizePalette};
  return sys;
}

BOOL CBitmapObj::IsScaled(int cx, int cy, int cxPicture, int cyPicture) {
  // A difference of one pixel per direction is taken as rounding: 101 against 100 is not scaled,
  // 102 is. The sign of cx and cy is ignored, so a mirrored target counts by its size.
  return abs(abs(cx) - cxPicture) > 1 || abs(abs(cy) - cyPicture) > 1;
}

void CBitmapObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  // The rectangles are put in order in the object itself, so drawing changes m_rcFull and m_rect
  // when they were stored mirrored.
  m_rcFull = DrawNormalizedRect(m_rcFull);
  m_rect = DrawNormalizedRect(m_rect);
  RECT rc = m_bCropping ? m_rect : m_rcFull;
  if (rc.right > rc.left && rc.bottom > rc.top) {
    if (m_pField != NULL && !(GetPictureDrawEnv().dwDisplayFlags & 0x10) && !pDC->IsPrinting()) {
      // A bound picture shows the field's text while merged values are
      // hidden.
      LOGFONT lf;
      memset(&lf, 0, sizeof(lf));
      lf.lfHeight = 88;
      CFont font;
      font.CreateFontIndirect(&lf);
      CFont* pOld = pDC->SelectObject(&font);
      CSize size = pDC->GetTextExtent(m_strSourcePath);
      // Text wider than the picture is set to the left so that its beginning stays visible.
      UINT nAlign = size.cx < rc.right - rc.left ? DT_CENTER : DT_LEFT;
      int nOldMode = pDC->SetBkMode(TRANSPARENT);
      pDC->DrawText(m_strSourcePath, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | nAlign);
      pDC->SetBkMode(nOldMode);
      // The font has to leave the device context before the CFont object is destroyed at the end
      // of this block.
      pDC->SelectObject(pOld);
    } else {
      DrawImage(pDC, rc, nFlags);
      DrawFrame(pDC, rc, nFlags);
    }
  }
  // The base class draws in every case, also when the rectangle is empty and no picture was put
  // out.
  CWxObj::Draw(pDC, nFlags);
}

void CBitmapObj::DrawImage(CDC* pDC, const RECT& rc, UINT nFlags) {
  switch (GetImageKind()) {
    case BMPOBJ_KIND_PLACEABLE:
    case BMPOBJ_KIND_EMF:
      // A metafile that cannot be converted or played still leaves a visible placeholder.
      if (!DrawMetafile(pDC, rc)) DrawEmpty(pDC, rc);
      return;
    case BMPOBJ_KIND_DIB: {
      RECT rcSource = GetSourceRect();
      // 256-colour displays of the 9x family realise the shared screen
      // palette; Wine and the NT family never take this branch.
      CPalette* pOldPalette = NULL;
      const PICTURE_SYSTEM& sys = GetPictureSystem();
      if (sys.pfnIsWin9x != NULL && sys.pfnIsWin9x() && sys.pfnIsPaletteDevice != NULL && sys.pfnIsPaletteDevice(pDC) &&
          sys.pfnRealizePalette != NULL) {
        CPalette* pPalette = GetScreenPalette();
        if (pPalette != NULL) pOldPalette = sys.pfnRealizePalette(pDC, pPalette);
      }
      // DrawDib also answers TRUE when nothing is visible, so the bands are tried just after a
      // real failure.
      if (!DrawDib(pDC, rc, nFlags, rcSource, FALSE)) DrawDibInBands(pDC, rc, nFlags, rcSource);
      if (pOldPalette != NULL) pDC->SelectPalette(pOldPalette, TRUE);
      return;
    }
    default:
      DrawEmpty(pDC, rc);
  }
}

BOOL CBitmapObj::DrawMetafile(CDC* pDC, const RECT& rc) {
  DWORD cb = GetImageDataSize();
  // Both conversions give an enhanced metafile that belongs to this method and is deleted below,
  // whether or not playing it worked.
  HENHMETAFILE hEmf =
      GetImageKind() == BMPOBJ_KIND_PLACEABLE ? PlaceableToEnhMetafile(m_pData, cb) : ::SetEnhMetaFileBits(cb, m_pData);
  if (hEmf == NULL) return FALSE;
  BOOL bDone = ::PlayEnhMetaFile(pDC->m_hDC, hEmf, &rc);
  ::DeleteEnhMetaFile(hEmf);
  return bDone;
}

void CBitmapObj::DrawEmpty(CDC* pDC, const RECT& /*rc*/) {
  DrawPlaceholder(pDC, QueryInfo(15, 0, NULL) ? 0 : IDB_PICTURE_EMPTY);
}

// Recolours a one-bit DIB in place with the text and background colours of the device context. It
// is therefore called on the display copy and not on the stored picture.
void CBitmapObj::SetTwoColourPalette(CDC* pDC, BYTE* pOneBit, const BYTE* pSource) {
  if (!::IsOneBitDib(pOneBit)) return;
  RGBQUAD* pTable = GetColorTable(pOneBit);
  COLORREF crText = pDC->GetTextColor(), crBack = pDC->GetBkColor();
  BOOL bInkOnOne = FALSE;
  if (::IsOneBitDib(pSource)) {
    const RGBQUAD* pSrc = GetColorTable(const_cast<BYTE*>(pSource));
    // The darker entry counts as ink. A black and white table has sums 0 and 765, so entry 0 gets
    // the text colour; with white first, 765 >= 0 moves the ink to entry 1.
    bInkOnOne = DrawColourSum(pSrc[0]) >= DrawColourSum(pSrc[1]);
  }
  COLORREF cr0 = bInkOnOne ? crBack : crText, cr1 = bInkOnOne ? crText : crBack;
  pTable[0].rgbRed = GetRValue(cr0);
  pTable[0].rgbGreen = GetGValue(cr0);
  pTable[0].rgbBlue = GetBValue(cr0);
  pTable[0].rgbReserved = 0;
  pTable[1].rgbRed = GetRValue(cr1);
  pTable[1].rgbGreen = GetGValue(cr1);
  pTable[1].rgbBlue = GetBValue(cr1);
  pTable[1].rgbReserved = 0;
}

// Expects device coordinates, as clip regions do. The caller must delete the region, and NULL
// means no clipping.
HRGN CBitmapObj::MakeClipRegion(const RECT& rcDevice) const {
  RECT rc = DrawNormalizedRect(rcDevice);
  switch (m_nCropShape) {
    case 0:
      // GDI regions leave out their right and bottom edges, so one is added to include the last
      // column and row.
      return ::CreateRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    case 1:
      return ::CreateEllipticRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    default: {
      // Shapes 1-6 of the contents-data library; a shape that cannot be had
      // clips nothing.
      if (m_nCropShape < 2 || m_nCropShape > 7) return NULL;
      CClipShape shape(KLT_FEATURE_CROPSHAPES);
      RECT rcInclusive = {rc.left, rc.top, rc.right + 1, rc.bottom + 1};
      // Crop shapes 2 to 7 are the library shapes 1 to 6, hence the minus one.
      if (!shape.LoadShape(m_nCropShape - 1, rcInclusive, m_nAngle)) return NULL;
      CClipPolygon* p = shape.GetPolygon(0);
      if (p == NULL || p->m_nPolygons <= 0) return NULL;
      std::vector<INT> counts(p->m_pCounts, p->m_pCounts + p->m_nPolygons);
      // With ALTERNATE filling, an outline lying inside another one cuts a hole.
      return ::CreatePolyPolygonRgn(p->m_pPoints, counts.data(), p->m_nPolygons, ALTERNATE);
    }
  }
}

// TRUE means drawn or nothing to draw. FALSE makes DrawImage try again in bands, so a step that
// may fail for lack of memory or size should return FALSE.
BOOL CBitmapObj::DrawDib(CDC* pDC, const RECT& rcDest, UINT nFlags, const RECT& rcSource, BOOL bBanded) {
  if (m_pData == NULL || GetImageKind() != BMPOBJ_KIND_DIB) return FALSE;
  if (nFlags & 0x10000) return DrawQuickTwoColour(pDC, rcDest, rcSource);
  BOOL bPrinting = pDC->IsPrinting();
  // Visible part: everything when printing, else what the clip box shows.
  if (!bPrinting) {
    RECT rcClip, rcVisible;
    pDC->GetClipBox(&rcClip);
    if (!::IntersectRect(&rcVisible, &rcDest, &rcClip)) return TRUE;
  }
  // While banding, m_pData is a strip that may already carry the effect, and m_pEffect was set to
  // NULL on purpose. Preparing the effect here would apply it a second time.
  if (!bBanded) PrepareEffectPicture();
  BOOL bTransparent = m_bTransparent && !DrawIsPaletteDesktop();
  BYTE* pPicture = m_pEffect != NULL ? m_pEffect : m_pData;
  const PICTURE_DRAW_ENV& env = GetPictureDrawEnv();
  BOOL bTwoColourWish = (nFlags & 0x100) && (::IsOneBitDib(m_pData) || m_bTransparent || env.nModeFlag == 1);
  // The two-colour copy is used for monochrome printing, for pictures that are one-bit already,
  // and on screen when two colours are wished for.
  BOOL bUseDisplay = (bPrinting && env.bMonoPrint) || ::IsOneBitDib(pPicture) || (!bPrinting && bTwoColourWish);
  if (bUseDisplay) {
    // The display copy is kept between draws until DropDisplayPicture, so the conversion runs once
    // per picture state.
    if (m_pDisplay == NULL) {
      if (::IsOneBitDib(pPicture)) {
        m_pDisplay = CopyPackedDib(pPicture);
      } else {
        BYTE* pMono = CMonoConverter(NULL, NULL).Convert(pPicture, DibBlockSize(pPicture));
        if (pMono != NULL) {
          DWORD cb = GetDibFileSize((const BITMAPINFOHEADER*)(pMono + sizeof(BITMAPFILEHEADER)));
          m_pDisplay = DibAlloc(cb);
          if (m_pDisplay != NULL) memcpy(m_pDisplay, pMono, cb);
          ::HeapFree(::GetProcessHeap(), 0, pMono);
        }
      }
      if (m_pDisplay == NULL) return FALSE;
    }
    // The colour table is set on each draw because the copy is kept while the colours of the
    // device context may change.
    SetTwoColourPalette(pDC, m_pDisplay, pPicture);
    pPicture = m_pDisplay;
  }
  SIZE sizePicture = DrawDibSize(pPicture);
  HBITMAP hbm = DrawMakeDeviceBitmap(pPicture);
  if (hbm == NULL) return FALSE;
  CDC memDC;
  if (!memDC.CreateCompatibleDC(NULL)) {
    ::DeleteObject(hbm);
    return FALSE;
  }
  HGDIOBJ hOldBitmap = ::SelectObject(memDC.m_hDC, hbm);
  RECT rcDevice = rcDest;
  // Scaling is judged in device pixels. The mapping may turn the axes over, so these sizes can be
  // negative; IsScaled looks at their absolute values.
  pDC->LPtoDP(&rcDevice);
  int cxDevice = rcDevice.right - rcDevice.left, cyDevice = rcDevice.bottom - rcDevice.top;
  int cxSource = rcSource.right - rcSource.left, cySource = rcSource.bottom - rcSource.top;
  BOOL bScaled = IsScaled(cxDevice, cyDevice, cxSource, cySource);
  int nOldStretch = 0;
  POINT ptOldOrg = {0, 0};
  // HALFTONE averages neighbouring pixels, which would put greys into a two-colour picture, and it
  // gains nothing when the size does not change. Windows requires the brush origin to be set after
  // choosing this mode.
  BOOL bHalftone = !bTwoColourWish && bScaled;
  if (bHalftone) {
    nOldStretch = pDC->SetStretchBltMode(HALFTONE);
    ::SetBrushOrgEx(pDC->m_hDC, 0, 0, &ptOldOrg);
  }
  BOOL bDone = FALSE;
  if (bTransparent) {
    bDone = DrawTransparent(pDC, rcDevice, &memDC, rcSource, sizePicture.cx, sizePicture.cy);
  } else {
    int nSaved = 0;
    if (m_bCropping) {
      HRGN hrgn = MakeClipRegion(rcDevice);
      if (hrgn != NULL) {
        // The state is saved before clipping so that RestoreDC can take the clip off again.
        // RGN_AND keeps the clip already in force, and the region can be deleted at once because
        // the device context holds its own copy.
        nSaved = pDC->SaveDC();
        ::ExtSelectClipRgn(pDC->m_hDC, hrgn, RGN_AND);
        ::DeleteObject(hrgn);
      }
    }
    int xSrc = rcSource.left, ySrc = rcSource.top;
    if (bPrinting) {
      // Percentages of the source size: 300 device pixels for 150 source pixels give 200. Mirrored
      // targets give a negative value and are kept from resampling by the test below.
      int nScaleX = cxDevice * 100 / (cxSource < 1 ? 1 : cxSource);
      int nScaleY = cyDevice * 100 / (cySource < 2 ? 1 : cySource);
      // In print preview the output and attribute contexts of an MFC CDC differ, so resampling is
      // limited to direct output.
      BOOL bDirect = pDC->m_hDC == pDC->m_hAttribDC;
      if ((nScaleX != 100 || nScaleY != 100) && nScaleX > 0 && nScaleY > 0 && (nFlags & 0x400) && !bBanded && bDirect &&
          !(GetPrinterOptionFlags() & 0x8000)) {
        BYTE* pResampled = ResampleDib(pPicture, nScaleX, nScaleY);
        if (pResampled != NULL) {
          SIZE sizeNew = DrawDibSize(pResampled);
          // The source rectangle is carried over to the new size: x = 10 in a picture 100 wide
          // becomes 20 when the resampled one is 200 wide.
          int sx = MulDiv(xSrc, sizeNew.cx, sizePicture.cx), sy = MulDiv(ySrc, sizeNew.cy, sizePicture.cy);
          int sw = MulDiv(cxSource, sizeNew.cx, sizePicture.cx), sh = MulDiv(cySource, sizeNew.cy, sizePicture.cy);
          // DIB rows are counted from the bottom.
          int nLines =
              ::StretchDIBits(pDC->m_hDC, rcDest.left, rcDest.top, rcDest.right - rcDest.left,
                              rcDest.bottom - rcDest.top, sx, sizeNew.cy - sy - sh, sw, sh, GetBits(pResampled),
                              (BITMAPINFO*)GetInfoHeader(pResampled), DIB_RGB_COLORS, SRCCOPY);
          bDone = nLines == sizeNew.cy;
          DibFree(pResampled);
        }
      }
    }
    // Screen output comes straight here, as does printing that was not resampled or not completed.
    // The tiles are tried after the single StretchBlt was refused.
    if (!bDone) {
      bDone = pDC->StretchBlt(rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top, &memDC,
                              xSrc, ySrc, cxSource, cySource, SRCCOPY);
      if (!bDone)
        bDone = TiledStretchBlt(pDC, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top,
                                &memDC, xSrc, ySrc, cxSource, cySource);
    }
    if (nSaved != 0) pDC->RestoreDC(nSaved);
  }
  if (bHalftone) {
    // The stretch mode and brush origin belong to the caller's device context, so both are put
    // back.
    pDC->SetStretchBltMode(nOldStretch);
    ::SetBrushOrgEx(pDC->m_hDC, ptOldOrg.x, ptOldOrg.y, NULL);
  }
  ::SelectObject(memDC.m_hDC, hOldBitmap);
  ::DeleteObject(hbm);
  return bDone ? TRUE : FALSE;
}

// Builds its result from scratch on each call and leaves the kept display copy alone.
BOOL CBitmapObj::DrawQuickTwoColour(CDC* pDC, const RECT& rcDest, const RECT& rcSource) {
  RECT rcDevice = rcDest;
  pDC->LPtoDP(&rcDevice);
  int w = abs(rcDevice.right - rcDevice.left), h = abs(rcDevice.bottom - rcDevice.top);
  if (w == 0 || h == 0) return TRUE;
  BYTE* pSource = m_pEffect != NULL ? m_pEffect : m_pData;
  // The picture at device size through a desktop bitmap, read back as a DIB
  // and turned to two colours with fixed settings.
  HBITMAP hSource = DrawMakeDeviceBitmap(pSource);
  if (hSource == NULL) return FALSE;
  HDC hScreen = ::GetDC(NULL);
  // The bitmap is made for the screen context because a fresh memory context holds a one-bit
  // bitmap, and a bitmap compatible with it would be monochrome.
  HBITMAP hSized = ::CreateCompatibleBitmap(hScreen, w, h);
  ::ReleaseDC(NULL, hScreen);
  BYTE* pSized = NULL;
  if (hSized != NULL) {
    CDC srcDC, dstDC;
    if (srcDC.CreateCompatibleDC(NULL) && dstDC.CreateCompatibleDC(NULL)) {
      HGDIOBJ hOldSrc = ::SelectObject(srcDC.m_hDC, hSource);
      HGDIOBJ hOldDst = ::SelectObject(dstDC.m_hDC, hSized);
      ::SetStretchBltMode(dstDC.m_hDC, HALFTONE);
      ::SetBrushOrgEx(dstDC.m_hDC, 0, 0, NULL);
      ::StretchBlt(dstDC.m_hDC, 0, 0, w, h, srcDC.m_hDC, rcSource.left, rcSource.top, rcSource.right - rcSource.left,
                   rcSource.bottom - rcSource.top, SRCCOPY);
      ::SelectObject(srcDC.m_hDC, hOldSrc);
      ::SelectObject(dstDC.m_hDC, hOldDst);
    }
    // Both bitmaps were selected out of their contexts above; GDI does not delete a bitmap that is
    // still selected.
    pSized = BitmapToDib(hSized, NULL);
    ::DeleteObject(hSized);
  }
  ::DeleteObject(hSource);
  if (pSized == NULL) return FALSE;
  MONO_SETTINGS settings;
  SetDefaultMonoSettings(&settings);
  // The settings are local, so the picture's own m_mono has no influence on this output.
  settings.nMethod = MONO_METHOD_DIFFUSION;
  BYTE* pMono = CMonoConverter(&settings, NULL).Convert(pSized, DibBlockSize(pSized));
  DibFree(pSized);
  if (pMono == NULL) return FALSE;
  const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(pMono + sizeof(BITMAPFILEHEADER));
  // The two-colour DIB already has the device size of the target, so its dots are put out about
  // one to one and the dither pattern is not scaled.
  int nLines =
      ::StretchDIBits(pDC->m_hDC, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top, 0, 0,
                      bi->biWidth, bi->biHeight, pMono + ((const BITMAPFILEHEADER*)pMono)->bfOffBits,
                      (const BITMAPINFO*)bi, DIB_RGB_COLORS, SRCCOPY);
  BOOL bDone = nLines == bi->biHeight;
  ::HeapFree(::GetProcessHeap(), 0, pMono);
  return bDone;
}

BOOL CBitmapObj::DrawTransparent(CDC* pDC, const RECT& rcDevice, CDC* pMemDC, const RECT& rcSource, int /*cxPicture*/,
                                 int /*cyPicture*/) {
  // A mirrored target is put in order first, so this path draws the picture unmirrored. An empty
  // one counts as done.
  RECT rc = DrawNormalizedRect(rcDevice);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return TRUE;
  // Work in device units: the picture at device size, a mask that is white
  // where nothing is to be drawn (the transparent colour, outside the crop
  // shape) and black elsewhere.
  CDC colourDC, maskDC;
  if (!colourDC.CreateCompatibleDC(pDC) || !maskDC.CreateCompatibleDC(pDC)) return FALSE;
  // Made compatible with the target, not with colourDC, whose initial one-bit bitmap would give a
  // monochrome result.
  HBITMAP hColour = ::CreateCompatibleBitmap(pDC->m_hDC, w, h);
  // When GDI copies colour to a one-bit bitmap, pixels equal to the background colour of the
  // source context become white and others black. That is how the mask is made below.
  HBITMAP hMask = ::CreateBitmap(w, h, 1, 1, NULL);
  if (hColour == NULL || hMask == NULL) {
    if (hColour) ::DeleteObject(hColour);
    if (hMask) ::DeleteObject(hMask);
    return FALSE;
  }
  HGDIOBJ hOldColour = ::SelectObject(colourDC.m_hDC, hColour);
  HGDIOBJ hOldMask = ::SelectObject(maskDC.m_hDC, hMask);
  ::SetStretchBltMode(colourDC.m_hDC, COLORONCOLOR);
  // COLORONCOLOR drops pixels instead of blending them. Blended edge pixels would no longer equal
  // m_crTransparent and would escape the mask.
  BOOL bDone = ::StretchBlt(colourDC.m_hDC, 0, 0, w, h, pMemDC->m_hDC, rcSource.left, rcSource.top,
                            rcSource.right - rcSource.left, rcSource.bottom - rcSource.top, SRCCOPY);
  if (!bDone)
    bDone = TiledStretchBlt(&colourDC, 0, 0, w, h, pMemDC, rcSource.left, rcSource.top, rcSource.right - rcSource.left,
                            rcSource.bottom - rcSource.top);
  // Pixels of the transparent colour become white in the mask.
  COLORREF crOldBk = ::SetBkColor(colourDC.m_hDC, m_crTransparent);
  ::BitBlt(maskDC.m_hDC, 0, 0, w, h, colourDC.m_hDC, 0, 0, SRCCOPY);
  ::SetBkColor(colourDC.m_hDC, crOldBk);
  if (m_bCropping) {
    // MakeClipRegion adds one to the right and bottom, so a bitmap 100 wide passes 0 to 99 and
    // gets a region covering its 100 columns.
    RECT rcShape = {0, 0, w - 1, h - 1};
    HRGN hShape = MakeClipRegion(rcShape);
    if (hShape != NULL) {
      // The whole area minus the shape is the part outside the crop; painted white in the mask, it
      // stays untouched on the target.
      HRGN hOutside = ::CreateRectRgn(0, 0, w, h);
      ::CombineRgn(hOutside, hOutside, hShape, RGN_DIFF);
      ::FillRgn(maskDC.m_hDC, hOutside, (HBRUSH)::GetStockObject(WHITE_BRUSH));
      ::DeleteObject(hOutside);
      ::DeleteObject(hShape);
    }
  }
  // Masked pixels of the colour picture become black (colour AND NOT mask).
  ::SetBkColor(colourDC.m_hDC, RGB(255, 255, 255));
  ::SetTextColor(colourDC.m_hDC, RGB(0, 0, 0));
  ::BitBlt(colourDC.m_hDC, 0, 0, w, h, maskDC.m_hDC, 0, 0, 0x00220326 /* DSna */);
  // The target in device units for the two combinations.
  int nSaved = pDC->SaveDC();
  // rc is in device pixels, so mapping and origins are reset to make logical and device units
  // equal. RestoreDC brings the caller's mapping back.
  pDC->SetMapMode(MM_TEXT);
  ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
  ::SetViewportOrgEx(pDC->m_hDC, 0, 0, NULL);
  // With white as background and black as text colour the one-bit mask expands to all ones and all
  // zeros. SRCAND then keeps the target under white and clears it under black, and SRCPAINT adds
  // the colours, where masked pixels are black and add nothing.
  COLORREF crBk = pDC->SetBkColor(RGB(255, 255, 255));
  COLORREF crText = pDC->SetTextColor(RGB(0, 0, 0));
  BOOL bMasked = FALSE;
  int i = 0;
  // A refused copy is tried again up to ten times, each time one pixel smaller in both directions.
  for (; i <= 10 && !bMasked; ++i)
    bMasked = ::BitBlt(pDC->m_hDC, rc.left, rc.top, w - i, h - i, maskDC.m_hDC, 0, 0, SRCAND);
  pDC->SetBkColor(crBk);
  pDC->SetTextColor(crText);
  if (bMasked) {
    // The loop still adds one after the successful try: success at i = 0 leaves i = 1. Stepping
    // back gives the second copy the same size as the first.
    --i;
    ::BitBlt(pDC->m_hDC, rc.left, rc.top, w - i, h - i, colourDC.m_hDC, 0, 0, SRCPAINT);
  }
  pDC->RestoreDC(nSaved);
  ::SelectObject(colourDC.m_hDC, hOldColour);
  ::SelectObject(maskDC.m_hDC, hOldMask);
  ::DeleteObject(hColour);
  ::DeleteObject(hMask);
  return bDone && bMasked;
}

// Cuts the picture into short DIBs and sends each through DrawDib by putting it in place of
// m_pData for the time of the call.
BOOL CBitmapObj::DrawDibInBands(CDC* pDC, const RECT& rcDest, UINT nFlags, const RECT& rcSource) {
  if (m_pData == NULL || GetImageKind() != BMPOBJ_KIND_DIB) return FALSE;
  PrepareEffectPicture();
  // The bands are cut from what is shown: the effect picture when there is
  // one.
  BYTE* pBase = m_pEffect != NULL ? m_pEffect : m_pData;
  BITMAPINFOHEADER* bi = GetInfoHeader(pBase);
  // Rows are found by a fixed row size counted from the bottom, which holds for uncompressed
  // bottom-up DIBs alone.
  if (bi->biCompression != BI_RGB || bi->biHeight <= 0) return FALSE;
  int nHeight = bi->biHeight;
  DWORD cbRow = GetRowBytes(bi);
  DWORD cbTable = GetPaletteSize(bi);
  int nDestHeight = rcDest.bottom - rcDest.top;
  int nCropHeight = rcSource.bottom - rcSource.top;
  if (m_bCropping && nCropHeight <= 0) return TRUE;
  // The three pointers are borrowed below and must be back in place on leaving, since they are the
  // object's own buffers. With m_pEffect at NULL, DrawDib takes the band as its picture.
  BYTE* pSaved = m_pData;
  BYTE* pSavedEffect = m_pEffect;
  BYTE* pSavedDisplay = m_pDisplay;
  m_pEffect = NULL;
  BOOL bAll = TRUE;
  for (int nStart = 0;;) {
    int nEnd = nStart + kDrawBandRows < nHeight ? nStart + kDrawBandRows : nHeight;
    int nRows = nEnd - nStart;
    // Top-down row numbers of the band.
    int nTop = nHeight - nEnd, nBottom = nHeight - nStart;
    RECT rcBandDest = rcDest, rcBandSource = {rcSource.left, 0, rcSource.right, nRows};
    BOOL bDraw = TRUE;
    if (!m_bCropping) {
      // Both edges come from the same formula on whole-picture rows, so rounding does not build up
      // from band to band. With 250 rows on 500 units, the band 90-190 covers 380 to 180 units
      // above the bottom.
      rcBandDest.top = rcDest.bottom - MulDiv(nEnd, nDestHeight, nHeight);
      rcBandDest.bottom = rcDest.bottom - MulDiv(nStart, nDestHeight, nHeight);
      rcBandSource.left = 0;
      rcBandSource.right = bi->biWidth;
    } else {
      // The part of the band inside the crop, in top-down rows. For a crop of 120 to 200 and a
      // band of 150 to 250, t is 150 and b is 200: rows 0 to 50 of the band. On a target 160 high
      // this lands at 60 to 160.
      int t = nTop > rcSource.top ? nTop : rcSource.top;
      int b = nBottom < rcSource.bottom ? nBottom : rcSource.bottom;
      if (t >= b) {
        bDraw = FALSE;
      } else {
        rcBandSource.top = t - nTop;
        rcBandSource.bottom = b - nTop;
        rcBandDest.top = rcDest.top + MulDiv(t - rcSource.top, nDestHeight, nCropHeight);
        rcBandDest.bottom = rcDest.top + MulDiv(b - rcSource.top, nDestHeight, nCropHeight);
      }
    }
    if (bDraw) {
      DWORD cbBand = 54 + cbTable + cbRow * nRows;
      BYTE* pBand = DibAlloc(cbBand);
      if (pBand == NULL) break;
      // Headers and colour table are taken over unchanged; then the height and the sizes that
      // depend on it are corrected for the band.
      memcpy(pBand, pBase, 54 + cbTable);
      BITMAPINFOHEADER* pbh = GetInfoHeader(pBand);
      pbh->biHeight = nRows;
      pbh->biSizeImage = cbRow * nRows;
      BITMAPFILEHEADER* pfh = (BITMAPFILEHEADER*)pBand;
      pfh->bfSize = cbBand;
      pfh->bfOffBits = 54 + cbTable;
      // Rows are stored from the bottom and nStart counts from there too, so no turning over is
      // needed.
      memcpy(pBand + 54 + cbTable, GetBits(pBase) + (size_t)cbRow * nStart, (size_t)cbRow * nRows);
      m_pData = pBand;
      // A display copy of the whole picture would not match the band. DrawDib makes its own if
      // needed, and that one is freed right after the call.
      m_pDisplay = NULL;
      // A failed band is remembered but does not stop the others.
      if (!DrawDib(pDC, rcBandDest, nFlags, rcBandSource, TRUE)) bAll = FALSE;
      DibFree(m_pDisplay);
      m_pData = pSaved;
      m_pDisplay = pSavedDisplay;
      DibFree(pBand);
    }
    // The end is tested before stepping back for the overlap; otherwise the last band of a 250-row
    // picture would start again at 240 without end.
    if (nEnd >= nHeight) break;
    nStart = nEnd - kDrawBandOverlap;
  }
  // This is also reached through the break on a failed allocation, so the object's pointers are
  // restored on that path too.
  m_pData = pSaved;
  m_pEffect = pSavedEffect;
  m_pDisplay = pSavedDisplay;
  return bAll;
}

void CBitmapObj::DrawFrame(CDC* pDC, const RECT& rc, UINT nFlags) {
  if (m_logpen.lopnStyle == PS_NULL) return;
  // A picture smaller than 5 logical units in either direction gets no frame.
  if (rc.right - rc.left < 5 || rc.bottom - rc.top < 5) return;
  int nOldRop = m_nRop;
  COLORREF crOldBack = m_crBack;
  // The context is set up from this object's fields, so operation and brush are changed here for a
  // moment and restored at the end. The hollow brush keeps the frame from filling over the
  // picture.
  m_nRop = 13;
  LOGBRUSH brushOld = m_logbrush;
  m_logbrush.lbStyle = BS_HOLLOW;
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, FALSE);
  {
    // The painter strokes the object's pen as every line-drawn object does
    // (dash patterns, wide pens); a cropped DIB is framed along the shape
    // it is clipped to.
    CShapePainter painter(pDC, WXLINEEND_PLAIN, WXLINEEND_PLAIN, nFlags, m_pDocument);
    // Metafiles are played without the crop shape, so their frame stays a rectangle.
    const int nShape = m_bCropping && GetImageKind() == BMPOBJ_KIND_DIB ? m_nCropShape : 0;
    BOOL bDone = FALSE;
    if (nShape == 1) {
      painter.DrawEllipse(pDC, rc);
      bDone = TRUE;
    } else if (nShape >= 2 && nShape <= 7) {
      // The first polygon list of the library shape, fitted as the clip
      // region is; each of its outlines is stroked. A shape that cannot be
      // had clips nothing, so the frame stays the rectangle.
      CClipShape shape(KLT_FEATURE_CROPSHAPES);
      // The same shape number and angle as in MakeClipRegion are used, so the line follows the
      // edge of the clipped picture.
      CClipPolygon* p = shape.LoadShape(nShape - 1, DrawNormalizedRect(rc), m_nAngle) ? shape.GetPolygon(0) : NULL;
      if (p != NULL && p->m_nPolygons > 0) {
        const POINT* pPoints = p->m_pPoints;
        for (int i = 0; i < p->m_nPolygons; ++i) {
          if (p->m_pCounts[i] >= 2) painter.DrawPolygon(pDC, pPoints, p->m_pCounts[i]);
          // The points of all outlines lie one after another, so the pointer moves on even past an
          // outline too short to draw. Counts of 4, 1 and 5 start at points 0, 4 and 5.
          pPoints += p->m_pCounts[i];
        }
        bDone = TRUE;
      }
    }
    if (!bDone) painter.DrawRectangle(pDC, rc);
  }
  // The painter's block has ended, so the painter is destroyed before the device context is put
  // back.
  ctx.Restore(pDC);
  m_logbrush = brushOld;
  m_nRop = nOldRop;
  m_crBack = crOldBack;
}
