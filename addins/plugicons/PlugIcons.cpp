// PlugIcons42: the add-in button's picture, adapted to the menu colour, for
// the word-processor and spreadsheet add-ins.
#include "addins/plugicons/PlugIcons.h"

#include <cstring>
#include <vector>

namespace {

HMODULE g_hModule = NULL;

// A system colour (red in the lowest byte) in colour-table order (blue in
// the lowest byte), and back: the red and blue bytes swap.
DWORD SwapRedBlue(DWORD c) { return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) g_hModule = hInstance;
  return TRUE;
}

extern "C" HBITMAP WINAPI LoadMappedBitmap(UINT nId, const DWORD* pSource, const DWORD* pReplace, int nPairs) {
  HRSRC hRes = ::FindResourceA(g_hModule, MAKEINTRESOURCEA(nId), (LPCSTR)RT_BITMAP);
  if (hRes == NULL) return NULL;
  HGLOBAL hData = ::LoadResource(g_hModule, hRes);
  const BITMAPINFOHEADER* pHead = hData != NULL ? (const BITMAPINFOHEADER*)::LockResource(hData) : NULL;
  DWORD cbRes = ::SizeofResource(g_hModule, hRes);
  if (pHead == NULL || cbRes < sizeof(BITMAPINFOHEADER) || pHead->biSize < sizeof(BITMAPINFOHEADER) ||
      pHead->biSize > cbRes)
    return NULL;
  DWORD nColors = pHead->biClrUsed;
  if (nColors == 0 && pHead->biBitCount <= 8) nColors = 1u << pHead->biBitCount;
  if (nColors > 256) return NULL;
  size_t cbHead = pHead->biSize + 4 * (size_t)nColors;
  if (cbHead > cbRes) return NULL;
  // The header and table are copied so the mapping never touches the
  // module's own resource.
  std::vector<BYTE> info(cbHead);
  std::memcpy(info.data(), pHead, cbHead);
  DWORD* pTable = (DWORD*)(info.data() + pHead->biSize);
  for (DWORD i = 0; i < nColors; ++i) {
    for (int k = 0; k < nPairs; ++k) {
      if (pSource != NULL && pReplace != NULL && (pTable[i] & 0x00FFFFFFu) == (pSource[k] & 0x00FFFFFFu)) {
        pTable[i] = pReplace[k];
        break;
      }
    }
  }
  const BYTE* pBits = (const BYTE*)pHead + cbHead;
  LONG w = pHead->biWidth, h = pHead->biHeight < 0 ? -pHead->biHeight : pHead->biHeight;
  size_t stride = (((size_t)w * pHead->biBitCount + 31) / 32) * 4;
  if (w <= 0 || h <= 0 || cbHead + stride * (size_t)h > cbRes) return NULL;

  HDC hScreen = ::GetDC(NULL);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, w, h);
  if (hBitmap != NULL) {
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::StretchDIBits(hMem, 0, 0, w, h, 0, 0, w, h, pBits, (const BITMAPINFO*)info.data(), DIB_RGB_COLORS, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
  }
  ::ReleaseDC(NULL, hScreen);
  return hBitmap;
}

extern "C" HBITMAP WINAPI LoadBtnBitmap() {
  const DWORD grey = 0x00C0C0C0u;
  const DWORD menu = SwapRedBlue(::GetSysColor(COLOR_MENU));
  return LoadMappedBitmap(IDB_PLUGICONS_BUTTON, &grey, &menu, 1);
}
