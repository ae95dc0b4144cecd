#include "editor/imaging/ImageFormats.h"

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

namespace {

const char* const kImageExtensions[] = {"bmp", "tif", "ico", "gif", "jpg", "dib", "wmf", "emf", "jpeg", "png"};
const CLIPFORMAT kImageFormats[] = {CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP};

}  // namespace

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
  for (int i = 0; i < static_cast<int>(sizeof(kImageExtensions) / sizeof(kImageExtensions[0])); ++i) {
    if (lstrcmpiA(pszDot + 1, kImageExtensions[i]) == 0) return i;
  }
  return -1;
}

CLIPFORMAT FindClipboardImageFormat(COleDataObject* pDataObject, CLIPFORMAT cfFormat) {
  if (pDataObject == NULL) return 0;
  for (CLIPFORMAT cf : kImageFormats) {
    if (cfFormat != 0 && cf != cfFormat) continue;
    if (pDataObject->IsDataAvailable(cf)) return cf;
  }
  return 0;
}
