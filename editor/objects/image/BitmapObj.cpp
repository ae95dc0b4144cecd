/*
 * Keeps one label picture as an owned block of bytes, holding a bitmap file, a placeable metafile
 * or an enhanced metafile, and stores, copies, sizes, crops and turns it. Three rectangles must
 * agree: m_rcFull places the whole picture on the label, m_rcCrop marks the chosen part in the
 * picture's own units, and m_rect is the visible part. SetImageRect takes a new m_rect and derives
 * one of the other two from it, so resizing and handle drags go through it. m_pEffect and
 * m_pDisplay are derived pictures, dropped when the data or settings behind them change, while
 * m_pJpeg holds file bytes that are stored in place of the decoded pixels.
 */
#include "editor/objects/image/BitmapObj.h"

#include <string.h>

#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/imaging/EmfFileReader.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/imaging/ImageLoader.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/image/BitmapPanel.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wximgimp/WxImgImp.h"

IMPLEMENT_SERIAL(CBitmapObj, CImageObj, VERSIONABLE_SCHEMA | 42)

namespace {

const COLORREF kBmpWhite = RGB(255, 255, 255);
const int kBmpCropStop = 50;
// An enhanced metafile gives its frame in hundredths of a millimetre, 2540 to the inch, and the
// layout has 720 units to the inch.
const double kBmpEmfToLayout = 0.28346456692913385;   // 720 / 2540
// Layout units in a metre; dividing by a bitmap's pixels per metre gives units per pixel. 300
// pixels at 11811 per metre come to 720 units, one inch.
const double kBmpMetreToLayout = 28346.456692913387;  // 720 x 39.37...

// Built byte by byte, low byte first, so p needs no alignment.
LONG BmpReadLong(const BYTE* p) { return (LONG)(p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24)); }

// BmpReadRect takes the four values back in this same order, each as a 32-bit LONG; both must
// change together or stored records no longer load.
void BmpWriteRect(CArchive& ar, const RECT& rc) {
  ar << (LONG)rc.left << (LONG)rc.top << (LONG)rc.right << (LONG)rc.bottom;
}

void BmpReadRect(CArchive& ar, RECT& rc) {
  LONG l, t, r, b;
  ar >> l >> t >> r >> b;
  ::SetRect(&rc, l, t, r, b);
}

RECT BmpNormalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// A rectangle of picture pixels after the picture (w x h) turned by k
// clockwise quarter turns.
RECT BmpTurnPictureRect(const RECT& rc, int w, int h, int k) {
  // w and h are the size before the turn, and k = 0 returns the rectangle unchanged. With a 100 x
  // 40 picture and k = 1, (10, 5, 30, 20) becomes (20, 10, 35, 30), so 20 x 15 turns into 15 x 20.
  RECT r = rc;
  switch (k) {
    case 1:  // (x, y) -> (h - y, x)
      ::SetRect(&r, h - rc.bottom, rc.left, h - rc.top, rc.right);
      break;
    case 2:
      ::SetRect(&r, w - rc.right, h - rc.bottom, w - rc.left, h - rc.top);
      break;
    case 3:  // (x, y) -> (y, w - x)
      ::SetRect(&r, rc.top, w - rc.right, rc.bottom, w - rc.left);
      break;
  }
  return r;
}

// A rectangle turned by k clockwise quarter turns about the centre of rcAbout.
RECT BmpTurnRectAbout(const RECT& rc, const RECT& rcAbout, int k) {
  // Twice the coordinates keep a centre between two units exact.
  LONGLONG cx2 = (LONGLONG)rcAbout.left + rcAbout.right, cy2 = (LONGLONG)rcAbout.top + rcAbout.bottom;
  // Works in doubled coordinates relative to the doubled centre; with y pointing down, (dx, dy) ->
  // (-dy, dx) is one clockwise quarter turn. For (0, 0, 10, 4) turned once about itself, the
  // corners come out doubled as (14, -6) and (6, 14), and the final result is (3, -3, 7, 7).
  auto turn = [&](LONGLONG x, LONGLONG y, LONGLONG* px, LONGLONG* py) {
    LONGLONG dx = 2 * x - cx2, dy = 2 * y - cy2;
    for (int i = 0; i < k; ++i) {
      LONGLONG t = dx;
      dx = -dy;
      dy = t;
    }
    *px = dx + cx2;
    *py = dy + cy2;
  };
  LONGLONG x1, y1, x2, y2;
  turn(rc.left, rc.top, &x1, &y1);
  turn(rc.right, rc.bottom, &x2, &y2);
  // A turn can exchange the corners, so they are put in order before the left and top edges are
  // halved and the size is added to them.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Halve toward minus infinity on both edges so the size is kept.
  auto half = [](LONGLONG v) { return (LONG)(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
  RECT r;
  r.left = half(x1);
  r.top = half(y1);
  r.right = r.left + (LONG)((x2 - x1) / 2);
  r.bottom = r.top + (LONG)((y2 - y1) / 2);
  return r;
}

}  // namespace

// One environment shared by all callers and handed out by reference, so a value written through it
// stays in force until it is written again. QueryInfo reads nModeFlag from it for code 33.
PICTURE_DRAW_ENV& GetPictureDrawEnv() {
  static PICTURE_DRAW_ENV env = {0, FALSE, 0, 0};
  return env;
}

CBitmapObj::CBitmapObj() { InitDefaults(); }

CBitmapObj::CBitmapObj(const RECT& rect) : CImageObj(rect) { InitDefaults(); }

CBitmapObj::~CBitmapObj() { FreeBuffers(); }

// For constructors only: the buffer pointers are set to NULL without being freed, so a call on an
// object that already holds a picture would leak it.
void CBitmapObj::InitDefaults() {
  m_pData = m_pEffect = m_pDisplay = m_pJpeg = NULL;
  m_cbJpeg = 0;
  m_strSourcePath.Empty();
  ::SetRectEmpty(&m_rcFull);
  ::SetRectEmpty(&m_rcCrop);
  m_crTransparent = kBmpWhite;
  m_bCropping = 0;
  m_nCropShape = 0;
  // Copies the panel's crop flag, crop shape and transparent colour, among others. The lines after
  // it override what a new picture must not inherit, so they have to stay below this call.
  SetAttributes((DWORD)-1);
  m_logpen.lopnStyle = PS_NULL;
  m_nEffect = ID_EFFECT_NONE;
  m_nPhotoIndex = 4;
  m_nBrightness = 50;
  m_nContrast = 50;
  // Cleared a second time because SetAttributes may just have copied the panel's crop flag.
  m_bCropping = 0;
  m_bTransparent = 0;
  CBitmapPanel::Get()->GetMonoSettings(&m_mono);
  m_bFitWhole = 1;
  m_nHandleMode = 0;
  ::SetRectEmpty(&m_rcImage);
}

// Every pointer is reset after its block is freed, so a later call or the destructor cannot free a
// block twice. The rectangles and effect settings are left as they are.
void CBitmapObj::FreeBuffers() {
  DibFree(m_pData);
  m_pData = NULL;
  DropEffectPicture();
  DropDisplayPicture();
  DibFree(m_pJpeg);
  m_pJpeg = NULL;
  m_cbJpeg = 0;
}

// The display picture goes along with the effect picture; DropDisplayPicture alone leaves the
// effect picture in place.
void CBitmapObj::DropEffectPicture() {
  DibFree(m_pEffect);
  m_pEffect = NULL;
  DropDisplayPicture();
}

void CBitmapObj::DropDisplayPicture() {
  DibFree(m_pDisplay);
  m_pDisplay = NULL;
}

// Takes ownership of pData. Passing the current m_pData is allowed, for pixels changed in place:
// the block is then kept and only the derived pictures are dropped.
void CBitmapObj::ReplaceImageData(BYTE* pData) {
  if (pData != m_pData) DibFree(m_pData);
  m_pData = pData;
  DropEffectPicture();
}

// ---------------------------------------------------------------------------
// Stored record

void CBitmapObj::Serialize(CArchive& ar) {
  // Both branches must handle the same fields in the same order and widths, since the record
  // carries no field names or offsets to recover by.
  CImageObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)1;
    ar << (DWORD)m_crTransparent;
    ar << (WORD)m_bCropping;
    ar << (DWORD)m_nCropShape;
    ar << (WORD)1;
    BmpWriteRect(ar, m_rcFull);
    ar << (WORD)0;
    BmpWriteRect(ar, m_rcCrop);
    // The picture goes packed by the image-import library; a JPEG picture
    // keeps its file bytes instead of the larger decoded pixels.
    const BYTE* pSource = m_pJpeg != NULL ? m_pJpeg : m_pData;
    DWORD cbSource = m_pJpeg != NULL ? m_cbJpeg : GetImageDataSize();
    void* pBlock = NULL;
    DWORD cbBlock = 0;
    if (pSource != NULL && cbSource > 0) ImgCompress(pSource, cbSource, &pBlock, &cbBlock);
    // The length written must match the bytes that follow. Without a packed block it has to be 0,
    // or a reader would take the flags and settings after it for picture data.
    if (pBlock == NULL) cbBlock = 0;
    ar << (DWORD)cbBlock;
    if (cbBlock > 0) ar.Write(pBlock, cbBlock);
    ImgImportFree(pBlock);
    // Bit 0 is the transparent flag and bits 4 to 7 hold the photo index, so index 4 with
    // transparency is stored as 0x41. An index above 15 would lose its upper bits.
    ar << (DWORD)((m_bTransparent ? 1 : 0) | ((m_nPhotoIndex & 0x0F) << 4));
    ar << (DWORD)m_nEffect << (DWORD)m_nBrightness << (DWORD)m_nContrast;
    ar << (WORD)m_bFitWhole;
    // Written as raw memory, which makes the layout and size of m_mono part of the stored format.
    ar.Write(&m_mono, sizeof(m_mono));
    return;
  }
  WORD wVersion, wCrop, wFrame, wReserved, wFit;
  DWORD dw;
  ar >> wVersion;
  ar >> dw;
  m_crTransparent = dw;
  ar >> wCrop;
  m_bCropping = wCrop;
  ar >> dw;
  m_nCropShape = (int)dw;
  ar >> wFrame;
  // Only a stored 0 changes the pen here; any other value leaves the pen style as it was.
  if (wFrame == 0) m_logpen.lopnStyle = PS_NULL;
  m_logbrush.lbStyle = BS_HOLLOW;
  BmpReadRect(ar, m_rcFull);
  ar >> wReserved;
  BmpReadRect(ar, m_rcCrop);
  DWORD cbBlock;
  ar >> cbBlock;
  // The old blocks must go before the decoder's results overwrite the pointers, or loading into an
  // object that already has a picture would leak them.
  FreeBuffers();
  BYTE* pRaw = ReadArchiveBlock(ar, cbBlock);
  int nKind = -1;
  m_pData = DecodeStoredBlock(pRaw, cbBlock, m_strSourcePath, m_nAngle, &m_pJpeg, &m_cbJpeg, &nKind);
  DWORD dwFlags, e, b, c;
  ar >> dwFlags >> e >> b >> c >> wFit;
  m_bTransparent = dwFlags & 1;
  m_nPhotoIndex = (dwFlags >> 4) & 0x0F;
  m_nEffect = (int)e;
  m_nBrightness = (int)b;
  m_nContrast = (int)c;
  m_bFitWhole = wFit;
  if (ar.Read(&m_mono, sizeof(m_mono)) != sizeof(m_mono))
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  // The effect settings are read after the picture, so nothing derived from it may be kept from
  // before this point.
  DropEffectPicture();
  ResetImageRect();
}

// Copies the settings and duplicates both buffers, so s keeps its own. Those buffers must not
// belong to this object, because FreeBuffers runs before they are read. The result is 0 only for a
// NULL s; a failed allocation leaves the object without that buffer and still returns 1.
int CBitmapObj::TakeImageSettings(IMAGE_LEGACY_SETTINGS* s) {
  if (s == NULL) return 0;
  m_rcFull = s->rcFull;
  m_rcCrop = s->rcCrop;
  m_nEffect = s->nEffect;
  m_nBrightness = s->nBrightness;
  m_nContrast = s->nContrast;
  m_nPhotoIndex = s->nPhotoIndex;
  m_bCropping = s->bCropping;
  m_nCropShape = s->nCropShape;
  m_bTransparent = s->bTransparent;
  m_crTransparent = s->crTransparent;
  m_mono = s->mono;
  FreeBuffers();
  DWORD cbData = GetImageDataSize(s->pData);
  if (cbData > 0) {
    m_pData = DibAlloc(cbData);
    if (m_pData != NULL) memcpy(m_pData, s->pData, cbData);
  }
  // A JPEG length larger than its block would make the copy read past the end, so such a JPEG is
  // left out while the decoded picture is kept.
  if (s->pJpeg != NULL && s->cbJpeg > 0 && s->cbJpeg <= DibBlockSize(s->pJpeg)) {
    m_pJpeg = DibAlloc(s->cbJpeg);
    if (m_pJpeg != NULL) {
      memcpy(m_pJpeg, s->pJpeg, s->cbJpeg);
      m_cbJpeg = s->cbJpeg;
    }
  }
  ResetImageRect();
  return 1;
}

// ---------------------------------------------------------------------------
// Picture data

int CBitmapObj::GetImageKind(const BYTE* pData) {
  // The kind is told from the leading bytes alone, with the block size checked before any are
  // read. Unrecognised data counts as no picture.
  if (pData == NULL) return BMPOBJ_KIND_NONE;
  DWORD cb = (DWORD)DibBlockSize(pData);
  if (cb >= 2 && pData[0] == 'B' && pData[1] == 'M') return BMPOBJ_KIND_DIB;
  if (IsPlaceableMetafile(pData, cb)) return BMPOBJ_KIND_PLACEABLE;
  // An enhanced metafile starts with its header record, whose record type is 1.
  if (cb >= 4 && BmpReadLong(pData) == 1) return BMPOBJ_KIND_EMF;
  return BMPOBJ_KIND_NONE;
}

DWORD CBitmapObj::GetImageDataSize(const BYTE* pData) {
  DWORD cbBlock = (DWORD)DibBlockSize(pData);
  DWORD cb = 0;
  switch (GetImageKind(pData)) {
    case BMPOBJ_KIND_DIB:
      // 54 bytes are the 14-byte file header plus the 40-byte info header, the least needed to
      // work out the size.
      if (cbBlock >= 54) cb = GetDibFileSize((const BITMAPINFOHEADER*)(pData + sizeof(BITMAPFILEHEADER)));
      break;
    case BMPOBJ_KIND_PLACEABLE:
      // The metafile header follows the 22-byte placeable header and holds its total size in
      // 16-bit words at offset 6, hence offset 28 and the factor 2. A count of 100 words gives 222
      // bytes.
      if (cbBlock >= 32) cb = 22 + 2 * (DWORD)BmpReadLong(pData + 28);
      break;
    case BMPOBJ_KIND_EMF:
      // Offset 48 of the enhanced metafile header holds the file's length in bytes.
      if (cbBlock >= 52) cb = (DWORD)BmpReadLong(pData + 48);
      break;
  }
  // A size field that claims more than the block holds is cut to the block.
  return cb <= cbBlock ? cb : cbBlock;
}

BOOL CBitmapObj::IsOneBitDib() const { return GetImageKind() == BMPOBJ_KIND_DIB && ::IsOneBitDib(m_pData); }

// A DIB means m_pData is set, and QueryInfo below answers code 23 with 0 in that case, so the
// result is FALSE. Metafiles and an object without a picture give TRUE.
BOOL CBitmapObj::IsNotDib() {
  if (GetImageKind() == BMPOBJ_KIND_DIB) return QueryInfo(23, 0, NULL);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Geometry

SIZE CBitmapObj::GetNaturalSize() const {
  // The unit depends on the kind: pixels for a bitmap, layout units of 720 to the inch for a
  // metafile. Without a picture the size stays 48 x 48, which keeps the rectangle mappings from
  // starting with an empty frame.
  SIZE size = {48, 48};
  DWORD cb = (DWORD)DibBlockSize(m_pData);
  switch (GetImageKind()) {
    case BMPOBJ_KIND_DIB:
      if (cb >= 54) {
        const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(m_pData + sizeof(BITMAPFILEHEADER));
        size.cx = bi->biWidth;
        // A negative height marks a bitmap stored top row first; its size is the absolute value.
        size.cy = bi->biHeight < 0 ? -bi->biHeight : bi->biHeight;
      }
      break;
    case BMPOBJ_KIND_PLACEABLE: {
      RECT rc;
      const PLACEABLE_HEADER* ph = (const PLACEABLE_HEADER*)m_pData;
      if (cb >= sizeof(PLACEABLE_HEADER) && GetPlaceableBounds(m_pData, cb, &rc) && ph->wInch != 0) {
        // wInch is the number of metafile units to the inch: bounds 1440 wide with wInch 1440 give
        // 720.
        size.cx = MulDiv(rc.right - rc.left, 720, ph->wInch);
        size.cy = MulDiv(rc.bottom - rc.top, 720, ph->wInch);
      } else {
        size.cx = size.cy = 0;
      }
      break;
    }
    case BMPOBJ_KIND_EMF:
      if (cb >= 40) {
        const ENHMETAHEADER* eh = (const ENHMETAHEADER*)m_pData;
        size.cx = (LONG)((double)(eh->rclFrame.right - eh->rclFrame.left) * kBmpEmfToLayout);
        size.cy = (LONG)((double)(eh->rclFrame.bottom - eh->rclFrame.top) * kBmpEmfToLayout);
      }
      break;
  }
  return size;
}

POINT CBitmapObj::GetResolution() const {
  // The default of 360 makes one pixel two layout units. It also stands when there are no
  // settings, since 3 matches no case below.
  POINT pt = {360, 360};
  CAppSettings* pSettings = GetAppSettings();
  int nSetting = pSettings != NULL ? pSettings->ImageSize : 3;
  switch (nSetting) {
    case 0: {
      CWnd* pMain = AfxGetMainWnd();
      HWND hWnd = pMain != NULL ? pMain->m_hWnd : NULL;
      HDC hdc = ::GetDC(hWnd);
      if (hdc != NULL) {
        // Twice the screen's resolution: 96 dots per inch gives 192, so 100 pixels take 375 layout
        // units.
        pt.x = 2 * ::GetDeviceCaps(hdc, LOGPIXELSX);
        pt.y = 2 * ::GetDeviceCaps(hdc, LOGPIXELSY);
        ::ReleaseDC(hWnd, hdc);
      }
      break;
    }
    case 1:
      pt.x = pt.y = GetPrinterResolution();
      break;
    case 2: {
      if (GetImageKind() == BMPOBJ_KIND_DIB && DibBlockSize(m_pData) >= 54) {
        const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(m_pData + sizeof(BITMAPFILEHEADER));
        // The default is returned for a bitmap that states its own resolution; ResetSize handles
        // that case itself from the header's figures.
        if (bi->biXPelsPerMeter > 0 && bi->biYPelsPerMeter > 0) break;
      }
      pt.x = pt.y = GetPrinterResolution();
      break;
    }
  }
  return pt;
}

// Gives the picture its natural size, discards any crop by selecting the whole picture, and then
// moves the result to where the anchor puts it relative to the old rectangle. At a resolution of
// 360, 300 pixels become 600 units.
void CBitmapObj::ResetSize() {
  SIZE nat = GetNaturalSize();
  RECT rcOld = GetNormalizedRect();
  LONG cx = nat.cx, cy = nat.cy;
  if (GetImageKind() == BMPOBJ_KIND_DIB) {
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)(m_pData + sizeof(BITMAPFILEHEADER));
    CAppSettings* pSettings = GetAppSettings();
    if (pSettings != NULL && pSettings->ImageSize == 2 && bi->biXPelsPerMeter > 0 && bi->biYPelsPerMeter > 0) {
      cx = (LONG)((double)nat.cx * kBmpMetreToLayout / bi->biXPelsPerMeter);
      cy = (LONG)((double)nat.cy * kBmpMetreToLayout / bi->biYPelsPerMeter);
    } else {
      POINT res = GetResolution();
      cx = res.x > 0 ? MulDiv(nat.cx, 720, res.x) : 0;
      cy = res.y > 0 ? MulDiv(nat.cy, 720, res.y) : 0;
    }
  }
  RECT rcSize = {rcOld.left, rcOld.top, rcOld.left + cx, rcOld.top + cy};
  m_rect = rcSize;
  m_rcFull = m_rect;
  ::SetRect(&m_rcCrop, 0, 0, nat.cx, nat.cy);
  // m_rcCrop must already cover the whole picture here: with cropping on, m_rcFull is worked out
  // from it.
  SetImageRect(m_rect, 1);
  RECT rcPlaced;
  AlignRectByAnchor(rcPlaced, rcOld, m_rect, m_nAnchor);
  Offset(rcPlaced.left - m_rect.left, rcPlaced.top - m_rect.top);
}

// Without cropping, m_rcFull simply equals rc. With cropping, modes other than 2 keep the crop and
// scale the whole picture around it: for a 200 x 100 picture cropped to (50, 0, 150, 100), rc (0,
// 0, 100, 100) gives m_rcFull (-50, 0, 150, 100). Mode 2 on a bitmap keeps m_rcFull and changes
// the crop instead.
void CBitmapObj::SetImageRect(const RECT& rc, int nMode) {
  SIZE nat = GetNaturalSize();
  RECT rcFrame = {0, 0, nat.cx, nat.cy};
  int nKind = GetImageKind();
  if (!m_bCropping) {
    m_rcFull = rc;
  } else if (nMode != 2 || nKind != BMPOBJ_KIND_DIB) {
    if (nKind == BMPOBJ_KIND_NONE)
      m_rcFull = rc;
    else
      m_rcFull = MapRect(m_rcCrop, rc, rcFrame);
  } else {
    // The whole picture stays where it is and rc selects a part of it. With m_rcFull (0, 0, 400,
    // 200) over 200 x 100 pixels, rc (100, 0, 400, 200) gives the crop (50, 0, 200, 100).
    m_rcCrop = MapRect(m_rcFull, rcFrame, rc);
    // A cached photo effect does not outlast a change of crop; the other effects keep their
    // picture.
    if (m_nEffect == ID_EFFECT_PHOTO) DropEffectPicture();
  }
  m_rect = rc;
}

// The reverse of the mode 2 mapping in SetImageRect: picture units go to label units, so m_rcCrop
// (50, 0, 200, 100) of that 200 x 100 picture lands on (100, 0, 400, 200).
RECT CBitmapObj::GetCropOnLabel() const {
  SIZE nat = GetNaturalSize();
  RECT rcFrame = {0, 0, nat.cx, nat.cy};
  return MapRect(rcFrame, m_rcFull, m_rcCrop);
}

RECT CBitmapObj::GetDisplayRect() const { return m_bCropping ? GetCropOnLabel() : m_rcFull; }

RECT CBitmapObj::GetSourceRect() const {
  if (m_bCropping) return m_rcCrop;
  SIZE nat = GetNaturalSize();
  RECT rc = {0, 0, nat.cx, nat.cy};
  return rc;
}

BOOL CBitmapObj::MoveHandleTo(int nHandle, int x, int y, int nMode) {
  RECT rc = m_rect;
  if (nMode == 2 && GetImageKind() == BMPOBJ_KIND_DIB) {
    // Crop drag: each moved edge follows the pointer inside the whole
    // picture and stays 50 units short of the opposite edge.
    m_bCropping = 1;
    // The comparisons below take left as less than right and top as less than bottom, so both
    // rectangles are put in order first.
    RECT full = BmpNormalized(m_rcFull);
    RECT cur = BmpNormalized(m_rect);
    rc = cur;
    // Handles run row by row: 1 to 3 along the top, 4 and 5 at the sides, 6 to 8 along the bottom.
    // A corner moves two edges.
    BOOL bLeft = nHandle == 1 || nHandle == 4 || nHandle == 6;
    BOOL bRight = nHandle == 3 || nHandle == 5 || nHandle == 8;
    BOOL bTop = nHandle == 1 || nHandle == 2 || nHandle == 3;
    BOOL bBottom = nHandle == 6 || nHandle == 7 || nHandle == 8;
    // With cur.right at 300, a pointer at 320 puts the left edge at 250. With full.left at 60, a
    // pointer at 40 puts it at 60.
    if (bLeft) rc.left = x >= cur.right ? cur.right - kBmpCropStop : (x < full.left ? full.left : x);
    if (bRight) rc.right = x <= cur.left ? cur.left + kBmpCropStop : (x > full.right ? full.right : x);
    if (bTop) rc.top = y >= cur.bottom ? cur.bottom - kBmpCropStop : (y < full.top ? full.top : y);
    if (bBottom) rc.bottom = y <= cur.top ? cur.top + kBmpCropStop : (y > full.bottom ? full.bottom : y);
  } else {
    MoveRectHandle(nHandle, x, y, rc);
  }
  SetImageRect(rc, nMode);
  return TRUE;
}

// m_rcCrop is in picture units and does not depend on the position on the label, so it is not
// moved.
BOOL CBitmapObj::Offset(int dx, int dy) {
  ::OffsetRect(&m_rcFull, dx, dy);
  ::OffsetRect(&m_rect, dx, dy);
  return TRUE;
}

BOOL CBitmapObj::SetRect(const RECT& rect) {
  SetImageRect(rect, 1);
  return TRUE;
}

// nAngle is the new absolute angle, not a step. The picture is turned by the difference, while the
// rectangles follow in k clockwise quarter turns; from 270 to 0 the difference wraps to 90 and k
// is 1.
BOOL CBitmapObj::Rotate(int nAngle) {
  if (nAngle == m_nAngle) return FALSE;
  int k = (((nAngle - m_nAngle) % 360 + 360) % 360) / 90;
  // Taken before the pixels are replaced, because the crop below is turned using the size the
  // picture had before.
  SIZE nat = GetNaturalSize();
  if (GetImageKind() == BMPOBJ_KIND_DIB) {
    // Works on copies, and both turned pictures exist before either old one is freed, so returning
    // FALSE leaves the object as it was.
    BYTE* pTurned = RotateDib(CopyPackedDib(m_pData), nAngle, m_nAngle);
    if (k != 0 && pTurned == NULL) return FALSE;
    BYTE* pEffect = NULL;
    if (m_pEffect != NULL && k != 0) {
      pEffect = RotateDib(CopyPackedDib(m_pEffect), nAngle, m_nAngle);
      if (pEffect == NULL) {
        DibFree(pTurned);
        return FALSE;
      }
    }
    if (pTurned != NULL) {
      DibFree(m_pData);
      m_pData = pTurned;
      DibFree(m_pEffect);
      m_pEffect = pEffect;
    }
    DropDisplayPicture();
  }
  // The visible rectangle is the pivot, so a cropped picture turns in place on the label. m_rcFull
  // and m_rcCrop must both be turned before GetCropOnLabel derives the new m_rect from them.
  RECT rcPos = BmpNormalized(m_rect);
  m_rcFull = BmpTurnRectAbout(BmpNormalized(m_rcFull), rcPos, k);
  m_rcCrop = BmpTurnPictureRect(m_rcCrop, nat.cx, nat.cy, k);
  m_rect = m_bCropping ? GetCropOnLabel() : m_rcFull;
  m_nAngle = nAngle;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Object operations

void CBitmapObj::DrawHandles(CDC* pDC, int nMode) {
  if (nMode != 2) {
    CImageObj::DrawHandles(pDC, nMode);
    return;
  }
  CBrush brush(RGB(255, 255, 0));
  int nCount = GetHandleCount(nMode);
  for (int i = 1; i <= nCount; ++i) {
    RECT rc;
    GetHandleRect(rc, i, NULL, nMode);
    pDC->FillRect(&rc, &brush);
  }
}

HCURSOR CBitmapObj::GetHandleCursor(int nHandle) {
  if (m_nHandleMode == 2 && GetImageKind() == BMPOBJ_KIND_DIB) {
    // Loaded once: the view asks on every mouse move.
    static HCURSOR s_hCrop = NULL;
    // A failed load is not remembered: the base cursor is used this time and the next call tries
    // again.
    if (s_hCrop == NULL) {
      HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(IDC_PICTURE_CROP), RT_GROUP_CURSOR);
      s_hCrop = ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_PICTURE_CROP));
    }
    if (s_hCrop != NULL) return s_hCrop;
  }
  return CImageObj::GetHandleCursor(nHandle);
}

int CBitmapObj::HitTest(POINT pt, CView* pView, int nMode) {
  // GetHandleCursor receives no mode of its own, so the mode of the latest hit test is kept for
  // it.
  m_nHandleMode = nMode;
  return CImageObj::HitTest(pt, pView, nMode);
}

void CBitmapObj::GetTypeName(CString& strName) { strName.LoadString(IDS_BITMAP_TYPE_NAME); }

CWxPanel* CBitmapObj::GetPanel() { return CBitmapPanel::Get(); }

DWORD CBitmapObj::GetAttributeCaps(DWORD dwMask) {
  DWORD dwCaps = 0;
  if (dwMask & WXATTR_PEN) dwCaps |= WXATTR_PEN;
  if (dwMask & WXATTR_COLORS) dwCaps |= WXATTR_COLORS;
  // Rotation is refused for metafiles, while an object without a picture still offers it.
  if ((dwMask & WXATTR_ROTATE) && GetImageKind() != BMPOBJ_KIND_PLACEABLE && GetImageKind() != BMPOBJ_KIND_EMF)
    dwCaps |= WXATTR_ROTATE;
  return dwCaps;
}

// A source of another class supplies only the base attributes. For a bitmap source the derived
// pictures are dropped, as they were made with the old settings.
BOOL CBitmapObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  CImageObj::CopyAttributes(pSource, dwMask);
  const CBitmapObj* p = DYNAMIC_DOWNCAST(CBitmapObj, const_cast<CWxObj*>(pSource));
  if (p != NULL && p != this) {
    m_nEffect = p->m_nEffect;
    m_nBrightness = p->m_nBrightness;
    m_nContrast = p->m_nContrast;
    m_nPhotoIndex = p->m_nPhotoIndex;
    m_bCropping = p->m_bCropping;
    m_nCropShape = p->m_nCropShape;
    m_bTransparent = p->m_bTransparent;
    m_crTransparent = p->m_crTransparent;
    m_mono = p->m_mono;
    m_bFitWhole = p->m_bFitWhole;
    DropEffectPicture();
  }
  return TRUE;
}

BOOL CBitmapObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  BOOL bResult = CImageObj::SetAttributes(dwMask, lReserved, pPanel);
  CWxPanel* pSource = pPanel != NULL ? pPanel : GetPanel();
  CBitmapPanel* pBitmap = DYNAMIC_DOWNCAST(CBitmapPanel, pSource);
  // The panel's crop and transparency values are taken only when the full mask asks for every
  // attribute; a partial mask gets just the base handling.
  if (dwMask == (DWORD)-1 && pBitmap != NULL) {
    m_bCropping = pBitmap->m_bCropping;
    m_nCropShape = pBitmap->m_nCropShape;
    m_crTransparent = pBitmap->m_crTransparent;
    return TRUE;
  }
  return bResult;
}

CWxObj* CBitmapObj::Clone() {
  // Created through the runtime class, so an object of a derived class is cloned as that class.
  CBitmapObj* p = (CBitmapObj*)GetRuntimeClass()->CreateObject();
  if (p) p->CopyFrom(*this);
  return p;
}

void CBitmapObj::CopyFrom(const CBitmapObj& other) {
  // Copying onto itself would free the picture before it could be read.
  if (&other == this) return;
  m_rcFull = other.m_rcFull;
  m_rcCrop = other.m_rcCrop;
  m_rcImage = other.m_rcImage;
  FreeBuffers();
  // Gets its own copies of the picture and JPEG bytes. The effect and display pictures are not
  // copied, and if memory runs out the object is left without that buffer.
  DWORD cb = other.GetImageDataSize();
  if (cb > 0) {
    m_pData = DibAlloc(cb);
    if (m_pData != NULL) memcpy(m_pData, other.m_pData, cb);
  }
  if (other.m_pJpeg != NULL && other.m_cbJpeg > 0) {
    m_pJpeg = DibAlloc(other.m_cbJpeg);
    if (m_pJpeg != NULL) {
      memcpy(m_pJpeg, other.m_pJpeg, other.m_cbJpeg);
      m_cbJpeg = other.m_cbJpeg;
    }
  }
  CopyAttributes(&other, (DWORD)-1);
  CImageObj::CopyFrom(other);
}

int CBitmapObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 2:
      return FindClipboardImageFormat((COleDataObject*)pOut, (CLIPFORMAT)lParam);
    case 3:
      return 1;
    case 5: {
      int nKind = GetImageKind();
      RECT rcPos = GetNormalizedRect();
      SIZE nat = GetNaturalSize();
      LONG cx = nat.cx, cy = nat.cy;
      if (nKind == BMPOBJ_KIND_DIB) {
        POINT res = GetResolution();
        // No usable resolution means no size can be given: the result is 0 and pOut is left
        // untouched.
        if (res.x <= 0 || res.y <= 0) return 0;
        cx = MulDiv(nat.cx, 720, res.x);
        cy = MulDiv(nat.cy, 720, res.y);
      }
      RECT rc = {rcPos.left, rcPos.top, rcPos.left + cx, rcPos.top + cy};
      if (m_bCropping && nKind != BMPOBJ_KIND_NONE) {
        // The rectangle the crop takes when the whole picture has that size.
        RECT rcFrame = {0, 0, nat.cx, nat.cy};
        // A 200 x 100 picture at a resolution of 360 measures 400 x 200 units, so the crop (50, 0,
        // 150, 100) measures 200 x 200. The result is then shifted to the object's own top left
        // corner.
        RECT rcCropped = MapRect(rcFrame, rc, m_rcCrop);
        ::OffsetRect(&rcCropped, rcPos.left - rcCropped.left, rcPos.top - rcCropped.top);
        rc = rcCropped;
      }
      if (pOut != NULL) *(RECT*)pOut = rc;
      return 1;
    }
    case 14:
      return 1024;
    case 16:
      // Answers 1 only for an object that has no picture and is under 5 units wide or high.
      if (m_pData != NULL) return 0;
      {
        RECT rc = GetNormalizedRect();
        return (rc.right - rc.left < 5 || rc.bottom - rc.top < 5) ? 1 : 0;
      }
    case 18:
      if (m_pData == NULL) return 0;
      // An lParam of 0 asks only whether there is a picture. Otherwise a one-bit bitmap gives 0, a
      // bitmap with the photo effect 2, and other pictures 1.
      if (lParam == 0) return 1;
      if (GetImageKind() == BMPOBJ_KIND_DIB) {
        if (IsOneBitDib()) return 0;
        return m_nEffect == ID_EFFECT_PHOTO ? 2 : 1;
      }
      return 1;
    case 23:
      if (m_pData != NULL) return 0;
      // Without a picture the answer is that of code 31, which is 2 unless the base class reports
      // a nonzero value for code 15.
      return QueryInfo(31, lParam, pOut);
    case 31:
      if (CWxObj::QueryInfo(15, 0, NULL) != 0) return CWxObj::QueryInfo(31, lParam, pOut);
      return 2;
    case 27: {
      if (QueryInfo(23, 0, NULL) == 0) return 0;
      if (FindClipboardImageFormat((COleDataObject*)pOut, 0) == 0) return 0;
      // lParam is either the number 1 or a pointer to a file name, so the test for 1 must come
      // before it is used as a pointer. With a source path set, only a matching file name,
      // compared without folder or case, gives 2.
      if (lParam == 1 || m_strSourcePath.IsEmpty()) return 1;
      LPCSTR pszName = (LPCSTR)lParam;
      if (pszName != NULL && lstrcmpiA(GetFileNamePart(pszName), GetFileNamePart(m_strSourcePath)) == 0) return 2;
      return 0;
    }
    case 30:
      // Moves bit 10 of lParam to bit 1: 1024 gives 2, and a value without that bit gives 0.
      return ((lParam >> 10) & 1) << 1;
    case 33:
      return (GetPictureDrawEnv().nModeFlag == 1 && m_nCropShape > 1) ? 0 : 1;
    default:
      return CImageObj::QueryInfo(nCode, lParam, pOut);
  }
}
