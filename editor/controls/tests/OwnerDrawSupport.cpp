/*
 * Gives tests a list box paint request without a window: the canvas, selected into a memory
 * context, lives for the length of the draw callback, so nothing from it may be kept.
 */
#include "editor/controls/tests/OwnerDrawSupport.h"

void DrawListItem(UINT nItem, UINT nState, const std::function<void(DRAWITEMSTRUCT*)>& draw) {
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, 120, 100);
  ::ReleaseDC(NULL, hScreen);
  HGDIOBJ hOld = ::SelectObject(hMem, hCanvas);
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_LISTBOX;
  dis.itemID = nItem;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = nState;
  dis.hDC = hMem;
  ::SetRect(&dis.rcItem, 0, 0, 120, 100);
  draw(&dis);
  ::SelectObject(hMem, hOld);
  ::DeleteObject(hCanvas);
  ::DeleteDC(hMem);
}
