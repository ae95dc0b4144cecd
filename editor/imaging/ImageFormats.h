// Picture kinds by file extension and the clipboard picture formats a
// picture object accepts.
#pragma once

#include <windows.h>

class COleDataObject;

// Kind 0-9 of a picture file by its extension (bmp, tif, ico, gif, jpg, dib,
// wmf, emf, jpeg, png), compared without case; -1 when not listed.
int GetImageKindFromExtension(LPCSTR lpszPath);

// CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB or CF_BITMAP as offered by the data
// object: with cfFormat 0 the first offered in that order, otherwise
// cfFormat itself when it is one of them and offered; 0 when none.
CLIPFORMAT FindClipboardImageFormat(COleDataObject* pDataObject, CLIPFORMAT cfFormat);
