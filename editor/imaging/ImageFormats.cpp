#include "editor/imaging/ImageFormats.h"

#include "editor/imaging/EmfFileReader.h"
#include "editor/imaging/Placeable.h"
#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"
#include "platform/wximgimp/WxImgImp.h"

namespace {

const char* const kImageExtensions[] = {"bmp", "tif", "ico", "gif", "jpg", "dib", "wmf", "emf", "jpeg", "png"};
const CLIPFORMAT kImageFormats[] = {CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP};

}  // namespace

static_assert(sizeof(kImageExtensions) / sizeof(kImageExtensions[0]) == IMAGE_KIND_COUNT, "one extension per kind");

LPCSTR GetImageKindExtension(int nKind) {
  if (nKind < 0 || nKind >= IMAGE_KIND_COUNT) return NULL;
  return kImageExtensions[nKind];
}

int GetImageKindFromExtension(LPCSTR lpszPath) {
  if (lpszPath == NULL) return -1;
  // The extension of the file-name part; double-byte characters are walked
  // whole so that a trail byte never reads as a separator.
  LPCSTR pszDot = NULL;
  for (LPCSTR p = lpszPath; *p != '\0'; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/' || *p == ':')
      pszDot = NULL;
    else if (*p == '.')
      pszDot = p;
  }
  if (pszDot == NULL) return -1;
  for (int i = 0; i < IMAGE_KIND_COUNT; ++i) {
    if (lstrcmpiA(pszDot + 1, kImageExtensions[i]) == 0) return i;
  }
  return -1;
}

int GetImageKindFromData(const void* pData, DWORD cbData) {
  const BYTE* p = static_cast<const BYTE*>(pData);
  if (p == NULL || cbData == 0) return IMAGE_KIND_NONE;
  if (cbData >= 2 && p[0] == 'B' && p[1] == 'M') return IMAGE_KIND_BMP;
  if (IsPlaceableMetafile(p, cbData)) return IMAGE_KIND_WMF;
  if (IsEnhMetafileData(p, cbData)) return IMAGE_KIND_EMF;
  // The library answers 0 for data it does not know; "BM" data never
  // reaches it, so 0 cannot mean a bitmap here.
  int nKind = ImgGetKindFromData(p, cbData);
  return nKind > 0 && nKind < IMAGE_KIND_COUNT ? nKind : IMAGE_KIND_NONE;
}

CLIPFORMAT FindClipboardImageFormat(COleDataObject* pDataObject, CLIPFORMAT cfFormat) {
  if (pDataObject == NULL) return 0;
  for (CLIPFORMAT cf : kImageFormats) {
    if (cfFormat != 0 && cf != cfFormat) continue;
    if (pDataObject->IsDataAvailable(cf)) return cf;
  }
  return 0;
}
