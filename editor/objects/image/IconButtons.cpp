#include "editor/objects/image/IconButtons.h"

BOOL LoadButtonImageList(UINT nBitmapId, int nCount, CImageList& imageList) {
  imageList.DeleteImageList();
  if (nCount <= 0) return FALSE;
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapId), RT_BITMAP);
  HBITMAP hbm = (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nBitmapId), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
  if (hbm == NULL) return FALSE;
  BITMAP bm = {};
  ::GetObject(hbm, sizeof(bm), &bm);
  int cx = bm.bmWidth / nCount;
  BOOL bOk = FALSE;
  if (cx > 0 && imageList.Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, nCount, 0)) {
    bOk = ImageList_AddMasked(imageList.m_hImageList, hbm, ::GetSysColor(COLOR_BTNFACE)) >= 0;
    if (!bOk) imageList.DeleteImageList();
  }
  ::DeleteObject(hbm);
  return bOk;
}
