// Button pictures of the editor's dialogs.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxcmn.h"

// Loads the bitmap strip nBitmapId of the resource library as nCount equally
// wide images into imageList (any previous list is dropped). The strip's
// standard grey, dark grey, light grey and white are mapped to the system's
// button colours, and the button face becomes transparent. FALSE when the
// bitmap is missing or narrower than nCount pixels.
BOOL LoadButtonImageList(UINT nBitmapId, int nCount, CImageList& imageList);
