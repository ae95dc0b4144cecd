// A bitmap picture bound to a database field, read from the older binary
// label format, edited through its properties, and written beside a
// template profile as a bitmap file.
#include <string.h>

#include "editor/database/OleField.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/imaging/ImageLoader.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/PicturePage.h"
#include "editor/text/FieldText.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileWriter.h"

namespace {

CPictureValueSource* g_pPictureValues = NULL;

const UINT kMergeLegacyHead = 8 + 24 + 4 + 4;     // two values, header, one value, length
const UINT kMergeLegacyLead = 2 + 2 + 2 + 2 + 4;  // two values, crop origin, pixel count

WORD MergeRead16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD MergeRead32(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

}  // namespace

CPictureValueSource* SetPictureValueSource(CPictureValueSource* pSource) {
  CPictureValueSource* pOld = g_pPictureValues;
  g_pPictureValues = pSource;
  return pOld;
}

BOOL CBitmapObj::SetField(CDBFieldItem* pItem, int nMode) {
  m_bFitWhole = m_pDocument == NULL ? 1 : 0;
  return CImageObj::SetField(pItem, nMode);
}

void CBitmapObj::MergeField(CDBMerge* pMerge, BOOL /*bPlaceholder*/) {
  if (m_pField == NULL) return;
  GetFieldDisplayText(m_strSourcePath, m_pField);
  VARIANT v;
  ::VariantInit(&v);
  if (g_pPictureValues == NULL || !g_pPictureValues->GetFieldValue(pMerge, m_pField, &v)) return;
  if (v.vt == VT_EMPTY) return;
  if (v.vt == VT_NULL) {
    CString strPath = m_strSourcePath;
    PasteData(NULL, 0);
    m_strSourcePath = strPath;
    return;
  }
  BYTE* pPicture = NULL;
  BYTE* pFile = LoadOleFieldObject(&v);
  ::VariantClear(&v);
  if (pFile != NULL) {
    // The field's bitmap file lives in the runtime's heap; pictures live in
    // blocks of the DIB layer.
    DWORD cb = MergeRead32(pFile + 2);
    if (cb >= 54) {
      pPicture = DibAlloc(cb);
      if (pPicture != NULL) memcpy(pPicture, pFile, cb);
    }
    free(pFile);
    pPicture = NormalizeDib(pPicture);
  }
  SIZE natOld = GetNaturalSize();
  BOOL bHadPicture = m_pData != NULL;
  RECT rcOldCrop = m_rcCrop;
  if (pPicture != NULL) {
    ReplaceImageData(pPicture);
    int nTurn = ((m_nAngle % 360) + 360) % 360;
    if (nTurn != 0) {
      BYTE* pTurned = RotateDib(CopyPackedDib(m_pData), nTurn, 0);
      if (pTurned != NULL) ReplaceImageData(pTurned);
    }
    if (AfterImageLoaded(m_bFitWhole, NULL)) {
      SIZE nat = GetNaturalSize();
      RECT rcNew = {0, 0, nat.cx, nat.cy};
      if (m_bFitWhole || !bHadPicture) {
        m_rcCrop = rcNew;
      } else {
        // The old crop in proportion on the new picture, cut to it.
        RECT rcOld = {0, 0, natOld.cx, natOld.cy};
        RECT rc = MapRect(rcOld, rcNew, rcOldCrop);
        ::IntersectRect(&m_rcCrop, &rc, &rcNew);
      }
      SetImageRect(m_rect, 1);
      m_bFitWhole = 0;
    } else {
      FreeBuffers();
    }
  } else if (!bHadPicture) {
    // No picture yet: sized as one inch square, still without picture.
    POINT res = GetResolution();
    RECT rc = GetNormalizedRect();
    m_rect.right = rc.left + (res.x > 0 ? 720 : 0);
    m_rect.bottom = rc.top + (res.y > 0 ? 720 : 0);
    m_rect.left = rc.left;
    m_rect.top = rc.top;
    m_rcFull = m_rect;
  } else {
    FreeBuffers();
  }
}

UINT CBitmapObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  if (pFile == NULL) return 0;
  BYTE header[24];
  DWORD dwLength = 0;
  try {
    BYTE lead[8];
    if (pFile->Read(lead, 8) != 8) return 0;
    if (ImportLegacyHeader(pFile, nVersion, pPageRecord, header) != 24) return 0;
    BYTE tail[8];
    if (pFile->Read(tail, 8) != 8) return 0;
    dwLength = MergeRead32(tail + 4);
    // The length is checked against what the file still holds before
    // anything is allocated for it.
    ULONGLONG nLeft = pFile->GetLength() - pFile->GetPosition();
    if ((ULONGLONG)dwLength > nLeft) return 0;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  UINT nConsumed = kMergeLegacyHead + dwLength;
  BYTE* pBytes = dwLength > 0 ? DibAlloc(dwLength) : NULL;
  try {
    if (pBytes == NULL) {
      // No memory for the picture: its bytes are still passed over so that
      // the next record is read from its own start.
      pFile->Seek((LONGLONG)dwLength, CFile::current);
    } else if (pFile->Read(pBytes, dwLength) != dwLength) {
      DibFree(pBytes);
      return 0;
    }
  } catch (CException* e) {
    e->Delete();
    DibFree(pBytes);
    return 0;
  }
  FreeBuffers();
  const UINT kInfo = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
  if (pBytes != NULL && dwLength >= kMergeLegacyLead + kInfo) {
    int x = (short)MergeRead16(pBytes + 4), y = (short)MergeRead16(pBytes + 6);
    DWORD m = MergeRead32(pBytes + 8);
    // The pixel count must lie inside the record.
    if (m <= dwLength - kMergeLegacyLead - kInfo) {
      DWORD cb = sizeof(BITMAPFILEHEADER) + kInfo + m;
      BYTE* pDib = DibAlloc(cb);
      if (pDib != NULL) {
        memcpy(pDib + sizeof(BITMAPFILEHEADER), pBytes + kMergeLegacyLead, kInfo + m);
        BITMAPFILEHEADER* fh = (BITMAPFILEHEADER*)pDib;
        fh->bfType = 0x4D42;
        fh->bfSize = cb;
        fh->bfOffBits = sizeof(BITMAPFILEHEADER) + kInfo;
        if (CheckPackedDib(pDib, cb))
          m_pData = pDib;
        else
          DibFree(pDib);
      }
      SIZE nat = GetNaturalSize();
      RECT rcAll = {0, 0, nat.cx, nat.cy};
      if (m_pData != NULL && (header[2] & 1)) {
        m_bCropping = 1;
        m_nCropShape = 0;
        int w = (short)MergeRead16(header + 12) - (short)MergeRead16(header + 8);
        int h = (short)MergeRead16(header + 14) - (short)MergeRead16(header + 10);
        RECT rc = {x, y, x + w, y + h};
        ::IntersectRect(&m_rcCrop, &rc, &rcAll);
      } else {
        m_bCropping = 0;
        m_rcCrop = rcAll;
      }
    }
  }
  DibFree(pBytes);
  m_rcFull = m_rect;
  SetImageRect(m_rect, 1);
  return nConsumed;
}

BOOL CBitmapObj::EditProperties() {
  // Without a document the picture is chosen from a file.
  if (m_pDocument == NULL) return LoadImageFile(NULL, TRUE);
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  // A placeholder without a picture has only the standard pages.
  if (QueryInfo(23, 0, NULL) != 0 || QueryInfo(15, 0, NULL) != 0) return sheet.EditObject(this, 4) == IDOK;
  // The picture page in front; every page works on the page's copy, which
  // this object takes after OK.
  CPicturePage page(this);
  page.m_pSheet = &sheet;
  sheet.AddPage(&page);
  if (sheet.EditObject(&page.m_copy, 15) != IDOK) return FALSE;
  Invalidate(NULL);
  CWxDoc* pDoc = m_pDocument;
  CopyFrom(page.m_copy);
  m_pDocument = pDoc;
  m_rect = GetDisplayRect();
  DropDisplayPicture();
  DropEffectPicture();
  pDoc->UpdateAllViews(NULL);
  return TRUE;
}

BOOL CBitmapObj::WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) {
  if (!bWrite) {
    CImageObj::WriteProfile(bWrite, lpszPath, lpszSection, pContext);
    return FALSE;
  }
  if (lpszPath == NULL || lpszSection == NULL) return FALSE;
  if (m_pDocument != NULL) {
    // The object as it prints, rendered alone into a one-bit picture of its
    // own; a sheet in ink/paper mode also clips it to the label's shape.
    CWxObjList list;
    list.AddTail(this);
    RECT rc = GetNormalizedRect();
    int nRes = GetPrinterResolution();
    CLayoutSheet* pSheet = m_pDocument->GetCurrentSheet();
    const UINT nRender = pSheet != NULL && pSheet->m_bInkPaper ? 308 : 292;
    HBITMAP hbm = m_pDocument->RenderObjectsToBitmap(&rc, &list, nRes, nRes, nRender);
    if (hbm == NULL) return FALSE;
    CBitmapObj rendered;
    rendered.CWxObj::CopyFrom(*this);
    rendered.m_pDocument = NULL;
    rendered.m_pField = NULL;
    rendered.SetImageFromBitmap(hbm, rc, FALSE);
    rendered.m_pField = m_pField;
    return rendered.WriteProfile(bWrite, lpszPath, lpszSection, pContext);
  }
  // "~" and the profile's base name, altered until no such file exists.
  CString strFolder = lpszPath;
  LPCSTR pszName = GetFileNamePart(lpszPath);
  strFolder = strFolder.Left((int)(pszName - lpszPath));
  CString strBase = "~" + GetFileTitlePart(lpszPath);
  CString strBitmap = strFolder + strBase + ".bmp";
  for (int n = 1; FileExists(strBitmap) && n < 10000; ++n) {
    CString strNumber;
    strNumber.Format("%d", n);
    strBitmap = strFolder + strBase + strNumber + ".bmp";
  }
  if (FileExists(strBitmap) || !SaveAsBitmapFile(strBitmap)) return FALSE;
  BOOL bOk = CImageObj::WriteProfile(bWrite, lpszPath, lpszSection, pContext);
  bOk &= WriteProfileValue(lpszSection, "ImageFile", GetFileNamePart(strBitmap), lpszPath) ? TRUE : FALSE;
  return bOk;
}
