/*
 * Turns a picture file into one block the caller owns, choosing the route by kind. Load derives
 * the kind from the extension and ImportKind sends metafiles to their readers and the rest to the
 * import library, whose result is copied and passed through NormalizeDib. The loader is also the
 * progress and message sink for these routes, so m_nKind has to be set before an import starts for
 * the bar to move.
 */
#include "editor/imaging/ImageLoader.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/EmfFileReader.h"
#include "editor/imaging/ImageFormats.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wximgimp/WxImgImp.h"
#include "platform/wxres42/resource.h"

namespace {

const DWORD kPackedHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

// Replaces a block by a conversion of it, freeing the old one.
BYTE* ReplaceBy(BYTE* pOld, BYTE* pNew) {
  // The argument pNew is computed before this call, so the conversion has finished reading pOld by
  // now. A failed conversion still frees pOld and passes on null.
  DibFree(pOld);
  return pNew;
}

}  // namespace

BYTE* NormalizeDib(BYTE* pDib) {
  if (pDib == NULL) return NULL;
  if (!CheckPackedDib(pDib, DibBlockSize(pDib))) {
    DibFree(pDib);
    return NULL;
  }
  const BITMAPINFOHEADER* bi = GetInfoHeader(pDib);
  if (bi->biCompression == BI_BITFIELDS) {
    // A 16-bit picture is read through its own masks straight into 24 bits:
    // drawing it into a plain 16-bit picture first would keep only 5 bits of
    // a 6-bit green.
    if (bi->biBitCount == 16) return ReplaceBy(pDib, Dib16To24(pDib));
    // DecompressDib frees its input itself, so wrapping it in ReplaceBy would free the block
    // twice.
    pDib = DecompressDib(pDib);
  } else if (bi->biCompression != BI_RGB) {
    pDib = ReplaceBy(pDib, CompressedDibTo24(pDib));
  }
  if (pDib == NULL) return NULL;
  // The header is fetched anew because bi may point into a block that a conversion above has
  // freed.
  switch (GetInfoHeader(pDib)->biBitCount) {
    case 16:
      return ReplaceBy(pDib, Dib16To24(pDib));
    case 32:
      DibFree(pDib);  // pictures of 32 bits per pixel are not taken
      return NULL;
    default:
      return pDib;
  }
}

CImageLoader::CImageLoader(LPCSTR lpszPath, BOOL bShowMessages)
    : m_lpszPath(lpszPath), m_nKind(IMAGE_KIND_NONE), m_bShowMessages(bShowMessages) {}

CImageLoader::~CImageLoader() {
  if (m_dlgProgress.m_hWnd != NULL) m_dlgProgress.DestroyWindow();
}

BYTE* CImageLoader::Load(BOOL bShowProgress) {
  m_nKind = GetImageKindFromExtension(m_lpszPath);
  if ((m_nKind != IMAGE_KIND_JPG && m_nKind != IMAGE_KIND_JPEG) || !bShowProgress)
    return ImportKind(m_nKind, bShowProgress);

  CWaitCursor wait;
  // When the window cannot be created the load still runs, and the dialog ignores progress calls
  // while it has no window.
  if (m_dlgProgress.Create(NULL)) {
    CString strText;
    strText.LoadString(IDS_IMAGE_LOADING);
    LPCSTR pszName = strrchr(m_lpszPath, '\\');
    m_dlgProgress.SetTexts(strText, pszName != NULL ? pszName + 1 : m_lpszPath);
    m_dlgProgress.ShowWindow(SW_SHOW);
    m_dlgProgress.UpdateWindow();
  }
  BYTE* pResult = ImportKind(m_nKind, bShowProgress);
  if (m_dlgProgress.m_hWnd != NULL) m_dlgProgress.DestroyWindow();
  return pResult;
}

BYTE* CImageLoader::ImportKind(int nKind, BOOL bShowProgress) {
  switch (nKind) {
    case IMAGE_KIND_WMF: {
      CWmfFileReader reader(m_lpszPath, this);
      return reader.GetPicture();
    }
    case IMAGE_KIND_EMF: {
      CEmfFileReader reader(m_lpszPath, this);
      return reader.GetData();
    }
    case IMAGE_KIND_JPEG:
      // Kind 8 is imported under the extension of kind 4, while m_nKind keeps the value Load gave
      // it.
      return ImportThroughLibrary(IMAGE_KIND_JPG, bShowProgress);
    case IMAGE_KIND_BMP:
    case IMAGE_KIND_TIF:
    case IMAGE_KIND_ICO:
    case IMAGE_KIND_GIF:
    case IMAGE_KIND_JPG:
    case IMAGE_KIND_DIB:
    case IMAGE_KIND_PNG:
      return ImportThroughLibrary(nKind, bShowProgress);
    default:
      return NULL;
  }
}

BYTE* CImageLoader::ImportThroughLibrary(int nKind, BOOL bShowProgress) {
  LPCSTR pszExt = GetImageKindExtension(nKind);
  if (m_lpszPath == NULL || !ImgImportIsAvailable(pszExt, 1)) return NULL;
  int nStatus = 0;
  void* pBlock = ImgImportFromFile(pszExt, m_lpszPath, bShowProgress ? this : NULL, ProgressProc, &nStatus);
  if (pBlock == NULL) return NULL;
  // The library's block is a BMP file image whose size stands at byte 2.
  const BYTE* p = static_cast<const BYTE*>(pBlock);
  DWORD cbFile = 0;
  // Data without "BM" leaves cbFile at 0, so no copy is made and NormalizeDib passes the null on.
  // The size is read with memcpy because byte 2 is not aligned for a DWORD.
  if (p[0] == 'B' && p[1] == 'M') memcpy(&cbFile, p + 2, sizeof(cbFile));
  BYTE* pCopy = cbFile >= kPackedHeaders ? DibAlloc(cbFile) : NULL;
  if (pCopy != NULL) memcpy(pCopy, p, cbFile);
  // The library's block goes back to the library's own free function. NormalizeDib needs the
  // DibAlloc copy, since it asks for the block size and may free the block.
  ImgImportFree(pBlock);
  return NormalizeDib(pCopy);
}

BOOL __cdecl CImageLoader::ProgressProc(void* pHolder, int nPercent) {
  if (pHolder != NULL) static_cast<CImageLoader*>(pHolder)->SetProgress(nPercent);
  return TRUE;
}

void CImageLoader::SetProgress(int nPercent) {
  // Tests the member, not the kind given to ImportKind, so calling ImportKind without Load first
  // leaves the bar still.
  if (m_nKind == IMAGE_KIND_JPG || m_nKind == IMAGE_KIND_JPEG) m_dlgProgress.SetProgress(nPercent);
}

void CImageLoader::ShowMessage(UINT nStringId) {
  if (m_bShowMessages) AfxMessageBox(nStringId, MB_OK | MB_ICONEXCLAMATION);
}
