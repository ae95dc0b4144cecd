// What the document's menu commands start outside the editor.
#pragma once

#include <windows.h>

// Starts a program the way the shell does (file, parameters, working
// folder, show command); TRUE when it was started. The document's commands
// go through the registered starter so that tests can stand in for it.
typedef BOOL (*WEDOC_PROGRAM_STARTER)(LPCSTR pszFile, LPCSTR pszParams, LPCSTR pszFolder, int nShow);
// Returns the previous starter; null restores the shell.
WEDOC_PROGRAM_STARTER SetWeDocProgramStarter(WEDOC_PROGRAM_STARTER pfn);
