// A second process of the running test program, for tests of what crosses
// the system clipboard: the child runs the named tests with an environment
// variable set that only it sees.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"

// The path of the name in the test program's folder.
CString ProgramFolderFile(LPCSTR lpszName);

// OLE for the scope of the object.
struct OleScope {
  OleScope() { ok = SUCCEEDED(::OleInitialize(NULL)); }
  ~OleScope() {
    if (ok) ::OleUninitialize();
  }
  bool ok;
};

// Runs this program with the test filter and lpszChildEnv set to "1", and
// waits for it while keeping this thread's messages flowing (the clipboard
// owner answers the other process through them). Answers the exit code, 99
// when it did not start or end.
DWORD RunSecondProcess(LPCSTR lpszFilter, LPCSTR lpszChildEnv);
