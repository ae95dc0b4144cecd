/*
 * Holds the process-wide instance and resource handles. An unset (NULL) resource handle falls back
 * to the instance handle, and that to the module of the executable.
 */
#include "platform/framework/include/afxstate.h"

namespace {
HINSTANCE g_hInstResource = NULL;
HINSTANCE g_hInstance = NULL;
}  // namespace

HINSTANCE AFXAPI AfxGetResourceHandle() { return g_hInstResource != NULL ? g_hInstResource : AfxGetInstanceHandle(); }

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { g_hInstResource = hInstResource; }

HINSTANCE AFXAPI AfxGetInstanceHandle() {
  return g_hInstance != NULL ? g_hInstance : (HINSTANCE)::GetModuleHandleA(NULL);
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance) { g_hInstance = hInstance; }
