#include "editor/app/tests/AppTestApplication.h"

#include <string.h>

// The test program's application object (the program's own lives in its
// entry-point file, which the app layer does not contain).
static CTestEditorApp g_testApp;

CTestEditorApp& TestApp() { return g_testApp; }

std::string ProgramFolder() {
  char szPath[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  char* pSlash = strrchr(szPath, '\\');
  if (pSlash != NULL) pSlash[1] = 0;
  return szPath;
}
