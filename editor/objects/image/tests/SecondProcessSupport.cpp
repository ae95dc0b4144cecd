/*
 * Builds paths beside the running program and reruns it as a filtered child that inherits a
 * variable set around the call.
 */
#include "editor/objects/image/tests/SecondProcessSupport.h"

#include <string.h>

#include "platform/framework/tests/ChildProcessSupport.h"

CString ProgramFolderFile(LPCSTR lpszName) {
  char path[MAX_PATH];
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  char* pSlash = strrchr(path, '\\');
  if (pSlash != NULL) pSlash[1] = 0;
  return CString(path) + lpszName;
}

DWORD RunSecondProcess(LPCSTR lpszFilter, LPCSTR lpszChildEnv) {
  const std::string cmd = "\"" + ThisProgramPath() + "\" --gtest_filter=" + lpszFilter;
  ::SetEnvironmentVariableA(lpszChildEnv, "1");
  const int nCode = RunChildPumping(cmd, 120000);
  ::SetEnvironmentVariableA(lpszChildEnv, NULL);
  // Negative codes down to kChildNotStarted become 99; other codes pass through unchanged.
  return nCode < 0 && nCode >= kChildNotStarted ? 99 : (DWORD)nCode;
}
