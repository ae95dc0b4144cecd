#include "editor/objects/image/tests/SecondProcessSupport.h"

#include <string.h>

CString ProgramFolderFile(LPCSTR lpszName) {
  char path[MAX_PATH];
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  char* pSlash = strrchr(path, '\\');
  if (pSlash != NULL) pSlash[1] = 0;
  return CString(path) + lpszName;
}

DWORD RunSecondProcess(LPCSTR lpszFilter, LPCSTR lpszChildEnv) {
  char exe[MAX_PATH];
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  CString cmd;
  cmd.Format("\"%s\" --gtest_filter=%s", exe, lpszFilter);
  ::SetEnvironmentVariableA(lpszChildEnv, "1");
  STARTUPINFOA si;
  memset(&si, 0, sizeof(si));
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi;
  memset(&pi, 0, sizeof(pi));
  BOOL bStarted = ::CreateProcessA(NULL, cmd.GetBuffer(0), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
  cmd.ReleaseBuffer();
  ::SetEnvironmentVariableA(lpszChildEnv, NULL);
  if (!bStarted) return 99;
  DWORD dwStart = ::GetTickCount();
  for (;;) {
    DWORD r = ::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 500, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    if (::GetTickCount() - dwStart > 120000) {
      ::TerminateProcess(pi.hProcess, 99);
      break;
    }
  }
  DWORD dwCode = 99;
  ::GetExitCodeProcess(pi.hProcess, &dwCode);
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(pi.hThread);
  return dwCode;
}
