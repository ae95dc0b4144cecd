// PlugIcons42: the add-in button's picture, adapted to the menu colour, for
// the word-processor and spreadsheet add-ins.
#include "addins/plugicons/PlugIcons.h"

#include "addins/common/MappedBitmap.h"

namespace {

HMODULE g_hModule = NULL;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) g_hModule = hInstance;
  return TRUE;
}

extern "C" HBITMAP WINAPI LoadMappedBitmap(UINT nId, const DWORD* pSource, const DWORD* pReplace, int nPairs) {
  return LoadMappedModuleBitmap(g_hModule, nId, pSource, pReplace, nPairs, false);
}

extern "C" HBITMAP WINAPI LoadBtnBitmap() {
  const DWORD grey = 0x00C0C0C0u;
  const DWORD menu = SysColorToTableOrder(::GetSysColor(COLOR_MENU));
  return LoadMappedBitmap(IDB_PLUGICONS_BUTTON, &grey, &menu, 1);
}
