// Building a theme's tinted picture from its bitmap resource.
#pragma once

#include <windows.h>

namespace bkgr {

// A new screen-compatible bitmap of bitmap resource `pictureId` of `module`, at
// the picture's own size, with the palette's first pure magenta entry replaced by
// `colour` (its top byte ignored). A 1-bit picture is loaded as a monochrome
// bitmap unchanged. NULL when the resource is absent, malformed or the bitmap
// cannot be built. The caller owns the bitmap.
HBITMAP BuildThemeBitmap(HMODULE module, int pictureId, COLORREF colour);

}  // namespace bkgr
