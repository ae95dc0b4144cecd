// One page printed into a file the way the editor's print loop prints it,
// for the tests that read a printer's output back (the print roads of the
// object kinds on Wine's PostScript driver).
#pragma once

#include <functional>

#include "platform/framework/include/framework.h"

// Prints one page on hDC, a printer's device context, into the file
// pszOutput as the job pszDocName: the file's folder is made and an older
// file removed first. draw paints the page on a printing CDC with the print
// loop's mapping: 1/720 inch to dots, the page's printable corner at the
// origin. A step that fails is a test failure (fatal for the start of the
// job and the page).
void PrintPageToFile(HDC hDC, const char* pszDocName, const char* pszOutput, const std::function<void(CDC*)>& draw);
