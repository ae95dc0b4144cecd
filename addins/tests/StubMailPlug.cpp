// Test stand-in for MailPlug42.dll: counts OutLInitialize calls and notes
// the application it was given in the process environment (the module may
// be unloaded before the test looks).
#include <oaidl.h>
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) int __cdecl OutLInitialize(SAFEARRAY**, IDispatch* pApplication) {
  char sz[64] = "0";
  ::GetEnvironmentVariableA("WX_STUB_OUTLINIT_CALLS", sz, sizeof(sz));
  int n = atoi(sz) + 1;
  std::snprintf(sz, sizeof(sz), "%d", n);
  ::SetEnvironmentVariableA("WX_STUB_OUTLINIT_CALLS", sz);
  std::snprintf(sz, sizeof(sz), "%p", (void*)pApplication);
  ::SetEnvironmentVariableA("WX_STUB_OUTLINIT_APP", sz);
  return 0;
}
