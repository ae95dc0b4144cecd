// Picture kinds by file extension or content, and the clipboard picture
// formats a picture object accepts.
#pragma once

#include <windows.h>

class COleDataObject;

// Kind numbers of picture files: the position of the extension in the kind
// table. Picture objects store them and name temporary files by them, so the
// order is fixed.
enum {
  IMAGE_KIND_NONE = -1,
  IMAGE_KIND_BMP = 0,
  IMAGE_KIND_TIF = 1,
  IMAGE_KIND_ICO = 2,
  IMAGE_KIND_GIF = 3,
  IMAGE_KIND_JPG = 4,
  IMAGE_KIND_DIB = 5,
  IMAGE_KIND_WMF = 6,
  IMAGE_KIND_EMF = 7,
  IMAGE_KIND_JPEG = 8,
  IMAGE_KIND_PNG = 9,
  IMAGE_KIND_COUNT = 10
};

// Extension of a kind without the dot ("bmp" ... "png"); NULL outside 0-9.
LPCSTR GetImageKindExtension(int nKind);

// Kind 0-9 of a picture file by its extension (bmp, tif, ico, gif, jpg, dib,
// wmf, emf, jpeg, png), compared without case; -1 when not listed.
int GetImageKindFromExtension(LPCSTR lpszPath);

// Kind of cbData bytes of picture data: 0 when they begin with "BM", 6 with
// the placeable-metafile key, 7 when the first 32-bit word is 1 (an
// enhanced-metafile header); otherwise the kind the image-import library
// recognises (4 for JPEG), -1 when it recognises none.
int GetImageKindFromData(const void* pData, DWORD cbData);

// CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB or CF_BITMAP as offered by the data
// object: with cfFormat 0 the first offered in that order, otherwise
// cfFormat itself when it is one of them and offered; 0 when none.
CLIPFORMAT FindClipboardImageFormat(COleDataObject* pDataObject, CLIPFORMAT cfFormat);
