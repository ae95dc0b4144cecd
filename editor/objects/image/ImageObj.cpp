/*
 * Holds what picture objects share: source path, option word, float side, panel handling,
 * redrawing, and helpers for stretched output, printer data, rectangle mapping and a common
 * palette. Much of it carries old documents forward. Serialize hands older schemas to
 * ReadLegacyRecord, which reads the stored bytes with ReadArchiveBlock and has DecodeStoredBlock
 * turn them into the buffers of m_legacy. A later QueryInfo call with code 37 replaces the object
 * in its holder's slot by a bitmap or clip-art object, which is offered the record through
 * TakeImageSettings and keeps the old object until its own destruction.
 */
#include "editor/objects/image/ImageObj.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/imaging/ImageLoader.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/PathUtil.h"
#include "platform/wximgimp/WxImgImp.h"

namespace {

// Marks a stored block that ImgExpand has to unpack. Only the eight characters are compared, not
// the literal's closing zero.
const char kImagePackTag[] = "ZLCWSF01";
const int kImageDefaultResolution = 360;
const int kImageTileSize = 200;

BOOL g_bImageScreenPalette = FALSE;
CPalette g_imageScreenPalette;

}  // namespace

// ---------------------------------------------------------------------------
// Image panel

IMPLEMENT_SERIAL(CImagePanel, CWxPanel, 0)

CImagePanel::CImagePanel() {}

void CImagePanel::Serialize(CArchive& ar) { CWxPanel::Serialize(ar); }

void CImagePanel::SaveSettings() {
  // Plain pictures keep nothing of their own in the profile.
}

void CImagePanel::LoadSettings() { CWxPanel::LoadSettings(); }

CWxPanel* CImagePanel::CopyFrom(CWxPanel* pSource) {
  if (pSource == this) return this;
  return CWxPanel::CopyFrom(pSource);
}

// ---------------------------------------------------------------------------
// Archive helpers

BYTE* ReadArchiveBlock(CArchive& ar, DWORD n) {
  // The length comes from the file: the bytes are read in pieces so that a
  // damaged length meets the end of the file before any large allocation.
  std::vector<BYTE> bytes;
  const DWORD kChunk = 0x10000;
  // A length of 150000 is read as 65536, 65536 and 18928 bytes; the vector grows only after the
  // earlier pieces have really arrived.
  for (DWORD nDone = 0; nDone < n;) {
    DWORD nPart = n - nDone < kChunk ? n - nDone : kChunk;
    size_t nOld = bytes.size();
    try {
      bytes.resize(nOld + nPart);
    } catch (const std::bad_alloc&) {
      // No memory for the picture: the bytes are still consumed so that the
      // fields after them are read from the right place.
      BYTE scratch[4096];
      for (DWORD nSkip = n - nDone; nSkip > 0;) {
        UINT nRead = nSkip < sizeof(scratch) ? nSkip : (UINT)sizeof(scratch);
        if (ar.Read(scratch, nRead) != nRead) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        nSkip -= nRead;
      }
      return NULL;
    }
    if (ar.Read(&bytes[nOld], nPart) != nPart) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    nDone += nPart;
  }
  if (n == 0) return NULL;
  BYTE* pBlock = DibAlloc(n);
  if (pBlock != NULL) memcpy(pBlock, bytes.data(), n);
  return pBlock;
}

// ---------------------------------------------------------------------------
// CImageObj

IMPLEMENT_SERIAL(CImageObj, CWxObj, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CImageObj, CWxObj)
ON_UPDATE_COMMAND_UI_RANGE(ID_PICTURE_BRIGHTER, ID_PICTURE_CROPMODE, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI_RANGE(ID_EFFECT_NONE, ID_EFFECT_PHOTO, OnUpdateDisabled)
END_MESSAGE_MAP()

CImageObj::CImageObj() { Init(); }

CImageObj::CImageObj(const RECT& rect) : CWxObj(rect) { Init(); }

// An object that replaced an older one also deletes that one, and through it any still older.
CImageObj::~CImageObj() {
  FreeImageBuffers();
  delete m_pConvertedFrom;
}

// For constructors only: the memset overwrites the buffer pointers without freeing them. The nulls
// it leaves let FreeImageBuffers run on an object that never read a record.
void CImageObj::Init() {
  m_pConvertedFrom = NULL;
  m_dwOption = 1;
  m_nFloatSide = 0;
  memset(&m_legacy, 0, sizeof(m_legacy));
  m_strSourcePath.Empty();
  GetScreenPalette();
}

void CImageObj::FreeImageBuffers() {
  DibFree(m_legacy.pData);
  m_legacy.pData = NULL;
  DibFree(m_legacy.pJpeg);
  m_legacy.pJpeg = NULL;
  m_legacy.cbJpeg = 0;
}

void CImageObj::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

DWORD CImageObj::SetOptionWord(DWORD dwOption) {
  DWORD dwOld = m_dwOption;
  m_dwOption = dwOption;
  return dwOld;
}

// The legacy record is not copied: its buffers belong to one object, and QueryInfo offers them
// separately through TakeImageSettings.
void CImageObj::CopyFrom(const CImageObj& src) {
  if (&src == this) return;
  CWxObj::CopyFrom(src);
  m_nAngle = src.m_nAngle;
  m_strSourcePath = src.m_strSourcePath;
  m_nFloatSide = src.m_nFloatSide;
}

int CImageObj::SetFloatSide(int nSide) {
  const int nOld = m_nFloatSide;
  m_nFloatSide = nSide;
  return nOld;
}

void CImageObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)1;
    ar << m_strSourcePath;
    ar << (DWORD)m_dwOption;
    return;
  }
  // The archive gives out the schema once and answers -1 afterwards, so it is kept here and passed
  // on to ReadLegacyRecord.
  int nSchema = (int)ar.GetObjectSchema();
  switch (nSchema) {
    case 42: {
      WORD wVersion;
      DWORD dwOption;
      ar >> wVersion;
      ar >> m_strSourcePath;
      ar >> dwOption;
      m_dwOption = dwOption;
      break;
    }
    case 2:
    case 1:
    case 0:
    case -1:
      if (nSchema != 2) {
        m_logpen.lopnWidth.x /= 2;
        m_logpen.lopnWidth.y /= 2;
      }
      ReadLegacyRecord(ar, nSchema);
      break;
    default:
      AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  }
}

// The reads follow the stored layout field by field, so their order is fixed and unused fields are
// read too. Freeing first lets an object be loaded again without losing track of its earlier
// buffers.
void CImageObj::ReadLegacyRecord(CArchive& ar, int nSchema) {
  IMAGE_LEGACY_SETTINGS& s = m_legacy;
  FreeImageBuffers();
  WORD wVersion, wCrop, wFrame;
  DWORD dw;
  ar >> wVersion >> s.dwUnused1 >> s.dwUnused2;
  ar >> dw;
  s.crTransparent = dw;
  ar >> wCrop;
  s.bCropping = wCrop;
  ar >> dw;
  s.nCropShape = (INT32)dw;
  ar >> wFrame;
  if (wFrame == 0) m_logpen.lopnStyle = PS_NULL;
  m_logbrush.lbStyle = BS_HOLLOW;
  RECT* rects[] = {&s.rcFull, &s.rcUnused, &s.rcCrop};
  for (RECT* pRect : rects) {
    LONG l, t, r, b;
    ar >> l >> t >> r >> b;
    ::SetRect(pRect, l, t, r, b);
  }
  ar >> dw;
  s.nKind = (INT32)dw;
  DWORD cbData;
  ar >> cbData;
  BYTE* pRaw = ReadArchiveBlock(ar, cbData);
  // pRaw belongs to this method until DecodeStoredBlock takes it over, and the archive can throw
  // in between; the handler frees it and passes the exception on.
  try {
    ar >> m_strSourcePath;
    ar >> s.dwUnused3;
    BYTE reserved[8];
    if (ar.Read(reserved, sizeof(reserved)) != sizeof(reserved))
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    DWORD dwFlags;
    ar >> dwFlags;
    // Bit 0 is the transparency switch and bits 4 to 7 are the photo index: 0x41 gives 1 and 4.
    s.bTransparent = dwFlags & 1;
    s.nPhotoIndex = (dwFlags >> 4) & 0x0F;
    if (nSchema >= 1) {
      ar >> dw;
      m_dwOption = dw;
    }
    if (nSchema >= 2) {
      DWORD e, b, c;
      ar >> e >> b >> c;
      s.nEffect = (INT32)e;
      s.nBrightness = (INT32)b;
      s.nContrast = (INT32)c;
      if (ar.Read(&s.mono, sizeof(s.mono)) != sizeof(s.mono))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    } else {
      // Older records have no effect fields. These defaults also replace the transparency and
      // photo index just taken from the flags, and an inverting raster operation becomes the
      // negative effect.
      s.bTransparent = 0;
      s.nPhotoIndex = 4;
      s.nBrightness = 50;
      s.nContrast = 50;
      s.nEffect = m_nRop == WXROP_INVERT ? ID_EFFECT_NEGATIVE : ID_EFFECT_NONE;
      SetDefaultMonoSettings(&s.mono);
    }
  } catch (...) {
    DibFree(pRaw);
    throw;
  }
  // The kind of the bytes may need the source path, stored after them.
  int nKind = -1;
  s.pData = DecodeStoredBlock(pRaw, cbData, m_strSourcePath, m_nAngle, &s.pJpeg, &s.cbJpeg, &nKind);
  // A JPEG is recorded as kind 0, so QueryInfo converts it to a bitmap picture and not to clip
  // art.
  if (s.pJpeg != NULL) s.nKind = 0;
  // Set even when decoding gave nothing, so that QueryInfo still converts the object.
  s.bHasData = 1;
}

// Takes over pBlock: it is freed here, returned, or handed out in *ppJpeg. A JPEG leaves the
// caller two buffers, the file bytes and the decoded DIB, and the DIB may be null while the bytes
// are kept.
BYTE* CImageObj::DecodeStoredBlock(BYTE* pBlock, DWORD cbBlock, LPCSTR lpszSourcePath, int nAngle, BYTE** ppJpeg,
                                   DWORD* pcbJpeg, int* pnKind) {
  *ppJpeg = NULL;
  *pcbJpeg = 0;
  *pnKind = -1;
  if (pBlock == NULL) return NULL;
  BYTE* pData = pBlock;
  DWORD cbData = cbBlock;
  if (cbBlock >= 8 && memcmp(pBlock, kImagePackTag, 8) == 0) {
    void* pExpanded = NULL;
    DWORD cbExpanded = 0;
    ImgExpand(pBlock, cbBlock, &pExpanded, &cbExpanded);
    DibFree(pBlock);
    pData = NULL;
    if (pExpanded != NULL && cbExpanded > 0) {
      // The expanded bytes are copied to a DibAlloc buffer because ImgExpand's memory is released
      // by ImgImportFree, while the result is later freed with DibFree.
      pData = DibAlloc(cbExpanded);
      if (pData != NULL) memcpy(pData, pExpanded, cbExpanded);
    }
    ImgImportFree(pExpanded);
    cbData = pData != NULL ? cbExpanded : 0;
    if (pData == NULL) return NULL;
  }
  int nKind = GetImageKindFromData(pData, cbData);
  if (nKind < 0 && lpszSourcePath != NULL && *lpszSourcePath != '\0') nKind = GetImageKindFromExtension(lpszSourcePath);
  *pnKind = nKind;
  if (nKind != IMAGE_KIND_JPG && nKind != IMAGE_KIND_JPEG) return pData;
  // A JPEG picture keeps its file bytes and is shown as the DIB they decode
  // to, turned to the object's angle.
  *ppJpeg = pData;
  *pcbJpeg = cbData;
  BYTE* pDib = NULL;
  // The loader works from a file, so the bytes go through a temporary one. The inner block ends
  // the loader's life before the file is deleted.
  CString strTemp = WriteTempFile("ImgTemp.jpg", pData, cbData);
  if (!strTemp.IsEmpty()) {
    {
      CImageLoader loader(strTemp, FALSE);
      pDib = loader.ImportKind(IMAGE_KIND_JPG, FALSE);
    }
    DeleteFileQuiet(strTemp);
  }
  // Brings any angle into 0 to 359, since % keeps the sign: -90 becomes 270 and 450 becomes 90.
  int nTurn = ((nAngle % 360) + 360) % 360;
  if (pDib != NULL && nTurn != 0) pDib = RotateDib(pDib, nTurn, 0);
  *pnKind = IMAGE_KIND_BMP;
  return pDib;
}

BOOL CImageObj::MoveHandleTo(int nHandle, int x, int y, int /*nMode*/) {
  RECT rc = m_rect;
  MoveRectHandle(nHandle, x, y, rc);
  m_rect = rc;
  return TRUE;
}

CWxPanel* CImageObj::GetPanel() {
  CWxPanel* pPanel = FindPanel(RUNTIME_CLASS(CImagePanel));
  if (pPanel == NULL) {
    pPanel = new CImagePanel;
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}

DWORD CImageObj::GetAttributeCaps(DWORD /*dwMask*/) { return 0; }

BOOL CImageObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  // Masks with the top bit set stop here, except -1: 0x80000000 passes nothing to the base class,
  // yet the answer is TRUE.
  if (dwMask == (DWORD)-1 || (int)dwMask >= 0) CWxObj::CopyAttributes(pSource, dwMask);
  return TRUE;
}

BOOL CImageObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  BOOL bResult = CWxObj::SetAttributes(dwMask, lReserved, pPanel);
  CWxPanel* pSource = pPanel != NULL ? pPanel : GetPanel();
  if (dwMask == (DWORD)-1 && pSource != NULL && pSource->IsKindOf(RUNTIME_CLASS(CImagePanel))) return TRUE;
  return bResult;
}

BOOL CImageObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  BOOL bResult = dwMask == 0x80000000 ? FALSE : CWxObj::GetAttributes(dwMask, nColorTarget, pPanel);
  CWxPanel* pSource = pPanel != NULL ? pPanel : GetPanel();
  if ((dwMask == (DWORD)-1 || dwMask == 0x80000000) && pSource != NULL && pSource->IsKindOf(RUNTIME_CLASS(CImagePanel)))
    return TRUE;
  return bResult;
}

CWxObj* CImageObj::Clone() {
  CImageObj* p = new CImageObj;
  p->CopyFrom(*this);
  return p;
}

BOOL CImageObj::Offset(int dx, int dy) {
  ::OffsetRect(&m_rect, dx, dy);
  return TRUE;
}

BOOL CImageObj::ResizeTo(const RECT& rect, int nMode, int nAnchor) {
  if (nMode == 2) return CWxObj::ResizeTo(rect, 1, 0);
  return CWxObj::ResizeTo(rect, nMode, nAnchor);
}

BOOL CImageObj::SetRect(const RECT& rect) {
  m_rect = rect;
  return TRUE;
}

BOOL CImageObj::EditProperties() { return FALSE; }

BOOL CImageObj::Rotate(int nAngle) {
  if (nAngle == m_nAngle) return FALSE;
  RECT rc = m_rect;
  // nAngle is the new absolute angle, so the rectangle turns by the difference only: from 90 to
  // 270 it turns by 180.
  RectRotate(&rc, nAngle - m_nAngle);
  m_rect = rc;
  m_nAngle = nAngle;
  return TRUE;
}

BOOL CImageObj::Ungroup(CWxObjList* /*pList*/) { return FALSE; }

void CImageObj::Invalidate(CView* pView) {
  if (pView == NULL) {
    CWxObj::Invalidate(NULL);
    return;
  }
  if (pView->m_hWnd == NULL) return;
  // Half the pen width is taken in layout units before the rectangle goes
  // to the view's pixels, so that the pen is covered at every zoom.
  RECT rc = GetNormalizedRect();
  // Rounded up, so a pen 5 wide adds 3 on each side.
  const int nHalfPen = (std::max(m_logpen.lopnWidth.x, m_logpen.lopnWidth.y) + 1) / 2;
  if (m_logpen.lopnStyle != PS_NULL && nHalfPen > 0) ::InflateRect(&rc, nHalfPen, nHalfPen);
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  dc.LPtoDP(pts, 2);
  // The view's mapping may reverse an axis, so the corners are put in order again before the
  // rectangle is grown and invalidated.
  RECT rcDevice = {std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                   std::max(pts[0].y, pts[1].y)};
  // Handles of a selection stand out of the rectangle in the active view.
  CFrameWnd* pFrame = pView->GetParentFrame();
  const BOOL bActive = pFrame != NULL && pFrame->GetActiveView() == pView;
  // This class answers 0 to code 23; an override that answers otherwise gets the wide margin in
  // inactive views too.
  const int n = (bActive || QueryInfo(23, 0, NULL) != 0) ? 5 : 1;
  ::InflateRect(&rcDevice, n, n);
  pView->InvalidateRect(&rcDevice, FALSE);
}

int CImageObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 2:
    case 3:
    case 5:
    case 14:
    case 16:
    case 19:
    case 23:
    case 27:
    case 33:
      return 0;
    case 17:
    case 26:
    case 34:
      return 1;
    case 22:
      return 85;
    case 25:
      if (pOut != NULL) *(CString*)pOut = m_strSourcePath;
      return 1;
    case 37: {
      // The holder's slot comes as the out pointer (object lists, table
      // cells, a string's inline object); the argument is taken when the
      // out pointer is null.
      CWxObj** ppSlot = pOut != NULL ? (CWxObj**)pOut : (CWxObj**)lParam;
      // The slot must still hold this object and the record must be unconverted, so asking twice
      // changes nothing. The answer is 1 either way.
      if (!m_legacy.bHasData || ppSlot == NULL || *ppSlot != this) return 1;
      // An older clip-art record becomes a clip-art object (found by its
      // class name: the clip-art object derives from this class); every
      // other record, or one whose class cannot be made, a bitmap picture.
      CImageObj* pNew = NULL;
      if (m_legacy.nKind == 2) {
        CRuntimeClass* pClass = CRuntimeClass::FromName("CClipartObj");
        CObject* pObject = pClass != NULL ? pClass->CreateObject() : NULL;
        pNew = DYNAMIC_DOWNCAST(CImageObj, pObject);
        if (pNew == NULL) delete pObject;
      }
      if (pNew == NULL) pNew = new CBitmapObj;
      pNew->CopyFrom(*this);
      pNew->m_pDocument = m_pDocument;
      pNew->m_pOwner = m_pOwner;
      // The new object must clear the pointer of each buffer it keeps from m_legacy, because
      // FreeImageBuffers frees whatever is still there right afterwards.
      pNew->TakeImageSettings(&m_legacy);
      *ppSlot = pNew;
      // Not deleted: see m_pConvertedFrom. Only its data goes now.
      FreeImageBuffers();
      m_legacy.bHasData = 0;
      // From here the new object owns this one and deletes it in its destructor, so the holder
      // must not delete it. Deleting it at once would pull it away while its own method is still
      // running.
      pNew->m_pConvertedFrom = this;
      return 1;
    }
    default:
      return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
}

BOOL CImageObj::SetContentFromData(COleDataObject*, CLIPFORMAT, int) { return FALSE; }

BOOL CImageObj::CopyToDataSource(COleDataSource*, int) { return FALSE; }

void CImageObj::MergeField(CDBMerge*, BOOL) {}

void CImageObj::StepNumbering(int) {}

UINT CImageObj::ImportLegacyRecord(CFile*, int, const BYTE*) { return 0; }

int CImageObj::TakeImageSettings(IMAGE_LEGACY_SETTINGS*) { return 0; }

CString CImageObj::BuildPictureFilter() {
  CString strFilter;
  // The string ids must be consecutive and in the order wanted. MFC's file dialogs expect a filter
  // to end in two bars, of which the last is added after the loop.
  for (UINT nId = IDS_PICTURE_FILTER_ALL; nId <= IDS_PICTURE_FILTER_EMF; ++nId) {
    CString strPart;
    strPart.LoadString(nId);
    strFilter += strPart;
  }
  strFilter += "|";
  return strFilter;
}

// Splits the destination, not the source, into tiles of at most 200 units: 500 units from 1000
// source pixels give tiles of 200, 200 and 100, taken from 400, 400 and 200 pixels.
BOOL CImageObj::TiledStretchBlt(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc, int ySrc, int cxSrc,
                                int cySrc) {
  if (cx == 0 || cy == 0 || pDC == NULL || pSrcDC == NULL) return FALSE;
  BOOL bAll = TRUE;
  int nWidth = cx < 0 ? -cx : cx, nHeight = cy < 0 ? -cy : cy;
  // A negative size mirrors: the tiles then advance in the negative direction and each is itself
  // drawn with a negative size.
  int nStepX = cx < 0 ? -1 : 1, nStepY = cy < 0 ? -1 : 1;
  for (int ty = 0; ty < nHeight; ty += kImageTileSize) {
    int th = nHeight - ty < kImageTileSize ? nHeight - ty : kImageTileSize;
    int sy = MulDiv(ty, cySrc, nHeight);
    int sh = MulDiv(th, cySrc, nHeight);
    if (sy + sh > cySrc) sh = cySrc - sy;
    for (int tx = 0; tx < nWidth; tx += kImageTileSize) {
      int tw = nWidth - tx < kImageTileSize ? nWidth - tx : kImageTileSize;
      int sx = MulDiv(tx, cxSrc, nWidth);
      int sw = MulDiv(tw, cxSrc, nWidth);
      // Both values are rounded, so they can pass the source edge: with 3 pixels over 400 units
      // the second tile gets start 2 and width 2, and the width is cut to 1.
      if (sx + sw > cxSrc) sw = cxSrc - sx;
      if (sw <= 0 || sh <= 0) continue;
      if (!pDC->StretchBlt(x + nStepX * tx, y + nStepY * ty, nStepX * tw, nStepY * th, pSrcDC, xSrc + sx, ySrc + sy, sw,
                           sh, SRCCOPY))
        bAll = FALSE;
    }
  }
  return bAll;
}

int CImageObj::GetPrinterResolution() const {
  CWxDoc* pDoc = m_pDocument != NULL ? m_pDocument : GetCurrentDoc();
  if (pDoc == NULL) return kImageDefaultResolution;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  if (pPrinter == NULL) return kImageDefaultResolution;
  int x = 0, y = 0;
  pPrinter->GetResolution(&x, &y);
  // The coarser axis counts: 600 by 300 gives 300.
  int n = x < y ? x : y;
  return n > 0 ? n : kImageDefaultResolution;
}

DWORD CImageObj::GetPrinterOptionFlags() const {
  CWxDoc* pDoc = m_pDocument != NULL ? m_pDocument : GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  return pPrinter != NULL ? pPrinter->GetOptionFlags() : 0;
}

RECT CImageObj::MapRect(const RECT& rcFrom, const RECT& rcTo, const RECT& rc) {
  LONGLONG w = (LONGLONG)rcFrom.right - rcFrom.left, h = (LONGLONG)rcFrom.bottom - rcFrom.top;
  // An empty source gives no scale to divide by, so it is returned unchanged and rc is not used.
  if (w == 0 || h == 0) return rcFrom;
  LONGLONG W = (LONGLONG)rcTo.right - rcTo.left, H = (LONGLONG)rcTo.bottom - rcTo.top;
  // Offsets are scaled in floating point, rounded, then moved: from 0..100 to 50..250, 25 becomes
  // 50 + 50 = 100.
  auto mapX = [&](LONG v) { return (LONG)((double)(v - rcFrom.left) * (double)W / (double)w + 0.5) + rcTo.left; };
  auto mapY = [&](LONG v) { return (LONG)((double)(v - rcFrom.top) * (double)H / (double)h + 0.5) + rcTo.top; };
  RECT r;
  r.left = mapX(rc.left);
  r.top = mapY(rc.top);
  r.right = mapX(rc.right);
  r.bottom = mapY(rc.bottom);
  return r;
}

void CImageObj::CreateScreenPalette(LOGPALETTE* pPalette) {
  static const BYTE kFixed[8][3] = {{0, 0, 128},   {0, 128, 0},   {0, 128, 128},   {128, 0, 0},
                                    {128, 0, 128}, {128, 128, 0}, {128, 128, 128}, {192, 192, 192}};
  pPalette->palVersion = 0x300;
  // 216 cube entries and 8 fixed ones; the caller must supply room for all 224.
  pPalette->palNumEntries = 224;
  int i = 0;
  // Six levels 51 apart run from 0 to 255 for each colour, and an entry's index is 36r + 6g + b.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b, ++i) {
        PALETTEENTRY& e = pPalette->palPalEntry[i];
        e.peRed = (BYTE)(r * 51);
        e.peGreen = (BYTE)(g * 51);
        e.peBlue = (BYTE)(b * 51);
        e.peFlags = 0;
      }
  // These start at index 216. Their levels 128 and 192 are not multiples of 51, so the cube lacks
  // them.
  for (const auto& c : kFixed) {
    PALETTEENTRY& e = pPalette->palPalEntry[i++];
    e.peRed = c[0];
    e.peGreen = c[1];
    e.peBlue = c[2];
    e.peFlags = 0;
  }
}

// Hands out one global palette, made on first use, so callers must not delete it. Null means that
// creation failed; the flag is then still unset and the next call tries again.
CPalette* CImageObj::GetScreenPalette() {
  if (!g_bImageScreenPalette) {
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 224 * sizeof(PALETTEENTRY));
    LOGPALETTE* pPalette = (LOGPALETTE*)buffer.data();
    CreateScreenPalette(pPalette);
    if (!g_imageScreenPalette.CreatePalette(pPalette)) return NULL;
    g_bImageScreenPalette = TRUE;
    // Realised once on the main window's screen so that the system maps it.
    CWnd* pMain = AfxGetMainWnd();
    HWND hWnd = pMain != NULL ? pMain->m_hWnd : NULL;
    if (hWnd != NULL) {
      HDC hdc = ::GetDC(hWnd);
      if (hdc != NULL) {
        HPALETTE hOld = ::SelectPalette(hdc, (HPALETTE)g_imageScreenPalette.m_hObject, FALSE);
        ::RealizePalette(hdc);
        ::SelectPalette(hdc, hOld, FALSE);
        ::ReleaseDC(hWnd, hdc);
      }
    }
  }
  return &g_imageScreenPalette;
}
