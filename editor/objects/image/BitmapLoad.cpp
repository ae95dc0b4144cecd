// How a bitmap picture gets or gives its picture: files, a bitmap handed
// over by the document, and the clipboard in both directions.
#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/imaging/ImageLoader.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/ui/PathUtil.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/framework/include/afxole.h"
#include "platform/wximgimp/WxImgImp.h"

namespace {

// One inch is 2540 hundredths of a millimetre, so this treats layout coordinates as 720 to the
// inch. The metafile branch of CopyToDataSource needs it because METAFILEPICT extents under
// MM_ANISOTROPIC are in hundredths of a millimetre: 100 layout units give 352.78, cut to 352.
const double kLoadLayoutToHundredthMm = 3.527777777777778;  // 2540 / 720
const int kLoadMetafileBox = 3000;

// A block from DibAlloc holding a copy of cb bytes.
BYTE* LoadCopyToBlock(const void* p, size_t cb) {
  // Empty input and a failed allocation both come back as NULL, so callers test only the pointer.
  if (p == NULL || cb == 0) return NULL;
  BYTE* pBlock = DibAlloc(cb);
  if (pBlock != NULL) memcpy(pBlock, p, cb);
  return pBlock;
}

BOOL LoadEndsWithNoCase(const CString& str, LPCSTR pszEnd) {
  int n = (int)strlen(pszEnd);
  // The length test comes first so that the pointer cannot start before the text: for "a.gif" and
  // ".gif" the comparison begins at offset 5 - 4 = 1.
  return str.GetLength() >= n && lstrcmpiA((LPCSTR)str + str.GetLength() - n, pszEnd) == 0;
}

void LoadShowFailure(LPCSTR lpszPath) {
  CString strMessage;
  AfxFormatString1(strMessage, IDS_PICTURE_LOAD_FAILED, GetFileNamePart(lpszPath));
  AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
}

// The fetcher's least form: a local path read whole.
class CLocalFileFetcher : public CPictureFetcher {
 public:
  // The count stays 0 unless a block is returned. ReadWholeFile's buffer is released with free,
  // whereas ImportFile releases what it gets with DibFree, hence the copy into a DibAlloc block.
  // Another fetcher has to return its data in the same kind of block.
  BYTE* Fetch(LPCSTR lpszAddress, DWORD* pcbData) override {
    *pcbData = 0;
    if (lpszAddress == NULL || !FileExists(lpszAddress)) return NULL;
    DWORD cb = GetFileLength(lpszAddress);
    LPBYTE pFile = cb > 0 ? ReadWholeFile(lpszAddress) : NULL;
    if (pFile == NULL) return NULL;
    BYTE* pBlock = LoadCopyToBlock(pFile, cb);
    free(pFile);
    if (pBlock != NULL) *pcbData = cb;
    return pBlock;
  }
};

CLocalFileFetcher g_localFetcher;
// Never NULL, since SetPictureFetcher puts the local fetcher back when given NULL. ImportFile
// relies on this and calls through it unchecked.
CPictureFetcher* g_pFetcher = &g_localFetcher;

}  // namespace

// The previous fetcher is returned so that a caller can restore it later. Only the pointer is
// kept, so the fetcher must outlive its time in use here.
CPictureFetcher* SetPictureFetcher(CPictureFetcher* pFetcher) {
  CPictureFetcher* pOld = g_pFetcher;
  g_pFetcher = pFetcher != NULL ? pFetcher : &g_localFetcher;
  return pOld;
}

int CBitmapObj::ImportFile(LPCSTR lpszAddress, SIZE* pSize) {
  DWORD cbData = 0;
  BYTE* pFetched = lpszAddress != NULL ? g_pFetcher->Fetch(lpszAddress, &cbData) : NULL;
  BOOL bPicture = FALSE;
  if (pFetched != NULL && cbData > 0) {
    // The bytes decide the kind first, the address's extension second, and BMP is the last resort.
    // The result gives the temporary file its extension, so a PNG served under a .jpg address is
    // still named by its content if the data test recognises it.
    int nKind = GetImageKindFromData(pFetched, cbData);
    if (nKind < 0) nKind = GetImageKindFromExtension(lpszAddress);
    if (nKind < 0) nKind = IMAGE_KIND_BMP;
    CString strName = CString("ImgTemp.") + GetImageKindExtension(nKind);
    CString strTemp = WriteTempFile(strName, pFetched, cbData);
    DibFree(pFetched);
    if (strTemp.IsEmpty()) return 0;
    BYTE* pData = NULL;
    {
      CImageLoader loader(strTemp, FALSE);
      pData = loader.Load(FALSE);
    }
    // The loader's inner scope has ended here, so its destructor has run before the file goes
    // away.
    DeleteFileQuiet(strTemp);
    if (pData != NULL) {
      DibFree(m_pJpeg);
      m_pJpeg = NULL;
      m_cbJpeg = 0;
      ReplaceImageData(pData);
      // No path is passed because the temporary file is already deleted, so no JPEG bytes are kept
      // for a fetched picture. A picture with a zero natural side gives FALSE and goes on to the
      // failure handling below.
      bPicture = AfterImageLoaded(TRUE, NULL);
    }
  } else {
    DibFree(pFetched);
    pFetched = NULL;
    cbData = 0;
  }
  if (bPicture) {
    if (pSize != NULL) m_strSourcePath = lpszAddress;
    return 1;
  }
  if (GetPictureDrawEnv().nKeepFetchedAddress == 1 && pSize != NULL) m_strSourcePath = lpszAddress;
  if (pSize != NULL) {
    // 48 by 48 is the fallback; a .gif address gets its real dimensions instead, but only when
    // both are non-zero.
    pSize->cx = pSize->cy = 48;
    if (LoadEndsWithNoCase(lpszAddress != NULL ? lpszAddress : "", ".gif")) {
      DWORD w = 0, h = 0;
      ImgGetPictureSize(lpszAddress, &w, &h);
      if (w != 0 && h != 0) {
        pSize->cx = (LONG)w;
        pSize->cy = (LONG)h;
      }
    }
    m_strSourcePath = lpszAddress != NULL ? lpszAddress : "";
    return 0;
  }
  // cbData is still non-zero if bytes arrived but gave no picture; that case returns 0 without
  // clearing the object.
  if (cbData == 0) {
    FreeBuffers();
    return 1;
  }
  return 0;
}

BOOL CBitmapObj::LoadImageFile(LPCSTR lpszPath, BOOL bReportFailure) {
  CString strPath = lpszPath != NULL ? lpszPath : "";
  // Without a path the user chooses one, starting in the remembered picture
  // folder.
  if (strPath.IsEmpty() && !AskImageFile(strPath)) return FALSE;
  BYTE* pData = NULL;
  {
    CImageLoader loader(strPath, bReportFailure);
    pData = loader.Load(TRUE);
  }
  // Nothing in the object has changed yet, so a failed load keeps the old picture and path.
  if (pData == NULL) {
    if (bReportFailure) LoadShowFailure(strPath);
    return FALSE;
  }
  m_strSourcePath = strPath;
  ReplaceImageData(pData);
  return AfterImageLoaded(TRUE, m_strSourcePath);
}

// strPath is written only after OK. The same folder slot, 2, is used for the starting folder and
// for remembering the choice, so the next dialog opens where this one ended.
BOOL CBitmapObj::AskImageFile(CString& strPath) {
  CString strFilter = BuildPictureFilter();
  CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT,
                  strFilter);
  CString strFolder;
  SetInitialFolder(2, strFolder, &dlg.m_ofn);
  if (dlg.DoModal() != IDOK) return FALSE;
  strPath = dlg.GetPathName();
  RememberLastFolder(2, strPath);
  return TRUE;
}

BOOL CBitmapObj::ReplaceImageByDialog(BOOL bKeepEffect) {
  CString strPath;
  if (!AskImageFile(strPath)) return FALSE;
  return ReplaceImageFile(strPath, bKeepEffect ? 1 : 0);
}

// Bit 1 of nFlags asks to keep the effect settings; bit 2 turns the loader's Load argument to
// FALSE. On a load failure the object stays unchanged.
BOOL CBitmapObj::ReplaceImageFile(LPCSTR lpszPath, int nFlags) {
  if (lpszPath == NULL) return FALSE;
  CString strPath = lpszPath;
  BYTE* pData = NULL;
  {
    CImageLoader loader(strPath, TRUE);
    pData = loader.Load((nFlags & 2) == 0);
  }
  if (pData == NULL) {
    LoadShowFailure(strPath);
    return FALSE;
  }
  int nOldAngle = m_nAngle;
  m_strSourcePath = strPath;
  ReplaceImageData(pData);
  AfterImageLoaded(TRUE, m_strSourcePath);
  // The kind is asked after the replacement, so it describes the new picture. Effects survive only
  // on a DIB of more than one bit per pixel; otherwise the settings go back to neutral, with
  // brightness and contrast at 50.
  BOOL bKeepEffect = (nFlags & 1) && GetImageKind() == BMPOBJ_KIND_DIB && !IsOneBitDib();
  if (!bKeepEffect) {
    m_nEffect = ID_EFFECT_NONE;
    m_nBrightness = 50;
    m_nContrast = 50;
    m_bCropping = 0;
    m_nCropShape = 0;
    m_bTransparent = 0;
  }
  if (GetImageKind() != BMPOBJ_KIND_DIB) {
    m_bCropping = 0;
    m_nAngle = 0;
  } else if (nOldAngle != 0) {
    // The new pixels come at angle 0: the rectangles start there and the
    // picture is turned to the object's angle.
    m_nAngle = 0;
    Rotate(nOldAngle);
  }
  // Measured after the turn, so the crop rectangle spans the whole picture as it now stands. This
  // happens even when the effects are kept, because the old crop belonged to other pixels.
  SIZE nat = GetNaturalSize();
  ::SetRect(&m_rcCrop, 0, 0, nat.cx, nat.cy);
  SetImageRect(m_rect, 1);
  return TRUE;
}

// Finishes a load once ReplaceImageData has run. For a JPEG path it also keeps the file's original
// bytes beside the decoded picture, reading the file again, so the path must still exist. If that
// read fails, the load still succeeds, just without those bytes. FALSE means the picture has no
// usable size.
BOOL CBitmapObj::AfterImageLoaded(BOOL bResetSize, LPCSTR lpszPath) {
  DibFree(m_pJpeg);
  m_pJpeg = NULL;
  m_cbJpeg = 0;
  CString strPath = lpszPath != NULL ? lpszPath : "";
  if (LoadEndsWithNoCase(strPath, "jpg") || LoadEndsWithNoCase(strPath, "jpeg")) {
    DWORD cb = GetFileLength(strPath);
    LPBYTE pFile = cb > 0 ? ReadWholeFile(strPath) : NULL;
    if (pFile != NULL) {
      m_pJpeg = LoadCopyToBlock(pFile, cb);
      if (m_pJpeg != NULL) m_cbJpeg = cb;
      free(pFile);
    }
  }
  DropDisplayPicture();
  SIZE nat = GetNaturalSize();
  if (nat.cx == 0 || nat.cy == 0) return FALSE;
  if (bResetSize) ResetSize();
  return TRUE;
}

// Takes over hBitmap and deletes it once its pixels are copied. If the two-colour conversion fails
// at any step, the colour DIB is used instead.
void CBitmapObj::SetImageFromBitmap(HBITMAP hBitmap, const RECT& rc, BOOL bTwoColour) {
  BYTE* pDib = BitmapToDib(hBitmap, NULL);
  ::DeleteObject(hBitmap);
  if (pDib != NULL && bTwoColour) {
    MONO_SETTINGS settings;
    SetDefaultMonoSettings(&settings);
    BYTE* pMono = CMonoConverter(&settings, NULL).Convert(pDib, DibBlockSize(pDib));
    if (pMono != NULL) {
      // The converter's block comes from the process heap; pictures live in
      // blocks of the DIB layer.
      BYTE* pCopy = LoadCopyToBlock(pMono, GetDibFileSize((const BITMAPINFOHEADER*)(pMono + sizeof(BITMAPFILEHEADER))));
      ::HeapFree(::GetProcessHeap(), 0, pMono);
      if (pCopy != NULL) {
        DibFree(pDib);
        pDib = pCopy;
      }
    }
  }
  ReplaceImageData(pDib);
  // The size is not reset because rc, applied next, fixes the frame.
  AfterImageLoaded(FALSE, NULL);
  m_rect = rc;
  m_rcFull = rc;
  SIZE nat = GetNaturalSize();
  ::SetRect(&m_rcCrop, 0, 0, nat.cx, nat.cy);
  SetImageRect(rc, 1);
  m_bCropping = 0;
}

// Returns a block the caller owns, in the layout the object stores: a DIB behind a file header, a
// placeable metafile or raw enhanced metafile bits. A failed GetData returns at once; after a
// successful one every case must leave by break, so that the medium is released at the end.
BYTE* CBitmapObj::ReadClipboardFormat(COleDataObject* pData, CLIPFORMAT cf) {
  if (pData == NULL) return NULL;
  FORMATETC fe = {cf, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM stg;
  memset(&stg, 0, sizeof(stg));
  BYTE* pResult = NULL;
  switch (cf) {
    case CF_BITMAP: {
      fe.tymed = TYMED_GDI;
      if (!pData->GetData(cf, &stg, &fe)) return NULL;
      pResult = BitmapToDib(stg.hBitmap, NULL);
      if (pResult != NULL && !IsUsableDib(pResult)) {
        DibFree(pResult);
        pResult = NULL;
      }
      break;
    }
    case CF_METAFILEPICT: {
      fe.tymed = TYMED_MFPICT;
      if (!pData->GetData(cf, &stg, &fe)) return NULL;
      METAFILEPICT* pPict = (METAFILEPICT*)::GlobalLock(stg.hMetaFilePict);
      if (pPict != NULL) {
        LONG x = pPict->xExt < 0 ? -pPict->xExt : pPict->xExt;
        LONG y = pPict->yExt < 0 ? -pPict->yExt : pPict->yExt;
        // Only the ratio of the extents is used, and their signs are dropped. With xExt -2000 and
        // yExt 1000 the height is 3000 * 1000 / 2000 = 1500. A zero extent gives a square box and
        // avoids dividing by zero.
        int nHeight = (x == 0 || y == 0) ? kLoadMetafileBox : MulDiv(kLoadMetafileBox, y, x);
        DWORD cb = 0;
        pResult = MakePlaceableMetafile(pPict->hMF, kLoadMetafileBox, nHeight, &cb);
        ::GlobalUnlock(stg.hMetaFilePict);
      }
      break;
    }
    case CF_DIB: {
      if (!pData->GetData(cf, &stg, &fe)) return NULL;
      SIZE_T cb = ::GlobalSize(stg.hGlobal);
      const BYTE* p = (const BYTE*)::GlobalLock(stg.hGlobal);
      // The biSize test turns away the older 12-byte core header, whose fields are laid out
      // differently from those read below.
      if (p != NULL && cb >= sizeof(BITMAPINFOHEADER) && CheckGlobalDib(p, cb) &&
          ((const BITMAPINFOHEADER*)p)->biSize >= sizeof(BITMAPINFOHEADER)) {
        BITMAPFILEHEADER fh = MakeFileHeader((const BITMAPINFOHEADER*)p);
        pResult = DibAlloc(sizeof(fh) + cb);
        if (pResult != NULL) {
          memcpy(pResult, &fh, sizeof(fh));
          memcpy(pResult + sizeof(fh), p, cb);
          ((BITMAPFILEHEADER*)pResult)->bfSize = (DWORD)(sizeof(fh) + cb);
        }
      }
      if (p != NULL) ::GlobalUnlock(stg.hGlobal);
      // Unpacking comes before the usability test, so the test judges the pixels that will really
      // be kept.
      if (pResult != NULL && GetInfoHeader(pResult)->biCompression != BI_RGB) pResult = DecompressDib(pResult);
      if (pResult != NULL && !IsUsableDib(pResult)) {
        DibFree(pResult);
        pResult = NULL;
      }
      break;
    }
    case CF_ENHMETAFILE: {
      fe.tymed = TYMED_ENHMF;
      if (!pData->GetData(cf, &stg, &fe)) return NULL;
      UINT cb = ::GetEnhMetaFileBits(stg.hEnhMetaFile, 0, NULL);
      if (cb > 0) {
        pResult = DibAlloc(cb);
        // The first call only asked for the size; a different count here means an incomplete copy,
        // which is dropped.
        if (pResult != NULL && ::GetEnhMetaFileBits(stg.hEnhMetaFile, cb, pResult) != cb) {
          DibFree(pResult);
          pResult = NULL;
        }
      }
      break;
    }
    default:
      return NULL;
  }
  ::ReleaseStgMedium(&stg);
  return pResult;
}

// A NULL pData empties the object and counts as success. Otherwise the object is touched only once
// the picture has been read and, for a DIB, normalised, so a failed paste leaves it as it was.
BOOL CBitmapObj::PasteData(COleDataObject* pData, CLIPFORMAT cf) {
  if (pData == NULL) {
    FreeBuffers();
    m_strSourcePath.Empty();
    return TRUE;
  }
  CLIPFORMAT cfUse = FindClipboardImageFormat(pData, cf);
  if (cfUse == 0) return FALSE;
  BYTE* pPicture = ReadClipboardFormat(pData, cfUse);
  if (pPicture == NULL) return FALSE;
  if (GetImageKind(pPicture) == BMPOBJ_KIND_DIB) {
    pPicture = NormalizeDib(pPicture);
    if (pPicture == NULL) return FALSE;
  }
  // A pasted picture starts without an outline.
  m_logpen.lopnStyle = PS_NULL;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 0;
  DibFree(m_pJpeg);
  m_pJpeg = NULL;
  m_cbJpeg = 0;
  ReplaceImageData(pPicture);
  AfterImageLoaded(TRUE, NULL);
  return TRUE;
}

BOOL CBitmapObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int /*nOption*/) {
  return PasteData(pData, cf);
}

BOOL CBitmapObj::CopyToDataSource(COleDataSource* pSource, int /*nOption*/) {
  if (pSource == NULL) return FALSE;
  DWORD cbData = GetImageDataSize();
  switch (GetImageKind()) {
    case BMPOBJ_KIND_DIB: {
      // CF_DIB data starts at the info header, so the file header is left out: a 2 by 2 picture at
      // 24 bits takes 14 + 40 + 16 = 70 bytes here and 56 on the clipboard.
      DWORD cb = cbData - sizeof(BITMAPFILEHEADER);
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, cb);
      if (h == NULL) return FALSE;
      void* p = ::GlobalLock(h);
      memcpy(p, m_pData + sizeof(BITMAPFILEHEADER), cb);
      ::GlobalUnlock(h);
      // The data source owns the handle from here on, so it must not be freed in this method.
      pSource->CacheGlobalData(CF_DIB, h);
      return TRUE;
    }
    case BMPOBJ_KIND_EMF: {
      HENHMETAFILE hEmf = ::SetEnhMetaFileBits(cbData, m_pData);
      if (hEmf == NULL) return FALSE;
      STGMEDIUM stg;
      memset(&stg, 0, sizeof(stg));
      stg.tymed = TYMED_ENHMF;
      stg.hEnhMetaFile = hEmf;
      pSource->CacheData(CF_ENHMETAFILE, &stg);
      return TRUE;
    }
    case BMPOBJ_KIND_PLACEABLE: {
      HMETAFILE hmf = ::SetMetaFileBitsEx(cbData - PLACEABLE_BITS_OFFSET, m_pData + PLACEABLE_BITS_OFFSET);
      if (hmf == NULL) return FALSE;
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
      if (h == NULL) {
        ::DeleteMetaFile(hmf);
        return FALSE;
      }
      RECT rc = GetNormalizedRect();
      double w = (rc.right - rc.left) * kLoadLayoutToHundredthMm, hgt = (rc.bottom - rc.top) * kLoadLayoutToHundredthMm;
      // Brings negative angles into 0 to 359: -90 becomes 270. Every turn but 0 and 180 then
      // exchanges width and height.
      int nTurn = ((m_nAngle % 360) + 360) % 360;
      if (nTurn != 0 && nTurn != 180) std::swap(w, hgt);
      METAFILEPICT* pPict = (METAFILEPICT*)::GlobalLock(h);
      pPict->mm = MM_ANISOTROPIC;
      pPict->xExt = (LONG)w;
      pPict->yExt = (LONG)hgt;
      pPict->hMF = hmf;
      ::GlobalUnlock(h);
      STGMEDIUM stg;
      memset(&stg, 0, sizeof(stg));
      stg.tymed = TYMED_MFPICT;
      stg.hMetaFilePict = h;
      pSource->CacheData(CF_METAFILEPICT, &stg);
      return TRUE;
    }
    // An object of another kind puts nothing on the source, yet this counts as success.
    default:
      return TRUE;
  }
}

BOOL CBitmapObj::SaveAsBitmapFile(LPCSTR lpszPath) const {
  if (GetImageKind() != BMPOBJ_KIND_DIB || lpszPath == NULL) return FALSE;
  // A stored DIB begins with its BITMAPFILEHEADER, so the block is already a complete .bmp file
  // and is written unchanged.
  return WriteDataFile(lpszPath, m_pData, GetImageDataSize());
}
