// A second program run by a test while this thread's messages keep flowing:
// a clipboard owner or an OLE data source answers the other process through
// them, and a window of this test may be asked something meanwhile.
#pragma once

#include <windows.h>

#include <string>

const int kChildNotStarted = -2;
const int kChildTimedOut = -1;

// Runs the command line (in the folder, or this process's one) and waits up
// to dwMillis. Answers the program's exit code; kChildNotStarted when it
// could not start; kChildTimedOut when it was still running, and is then
// ended.
inline int RunChildPumping(const std::string& commandLine, DWORD dwMillis, const char* pszFolder = NULL) {
  std::string cmd = commandLine;
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, pszFolder, &si, &pi)) return kChildNotStarted;
  ::CloseHandle(pi.hThread);
  const DWORD dwStart = ::GetTickCount();
  int nResult = kChildTimedOut;
  for (;;) {
    const DWORD dwGone = ::GetTickCount() - dwStart;
    if (dwGone >= dwMillis) break;
    // A short wait, so that a message that came in before the wait does not
    // sit until the end.
    const DWORD dwWait = dwMillis - dwGone < 500 ? dwMillis - dwGone : 500;
    if (::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, dwWait, QS_ALLINPUT) == WAIT_OBJECT_0) {
      DWORD dwCode = 0;
      ::GetExitCodeProcess(pi.hProcess, &dwCode);
      nResult = (int)dwCode;
      break;
    }
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  if (nResult == kChildTimedOut) ::TerminateProcess(pi.hProcess, 1);
  ::CloseHandle(pi.hProcess);
  return nResult;
}

// This test program's own path, for running some of its tests as the second
// program.
inline std::string ThisProgramPath() {
  char exe[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  return exe;
}
