/*
 * Prints a single page, drawn by a callback, into a file through the caller's printer DC, with
 * failures reported as test failures.
 */
#include "editor/printing/tests/FilePrintSupport.h"

#include <gtest/gtest.h>

#include <string>

void PrintPageToFile(HDC hDC, const char* pszDocName, const char* pszOutput, const std::function<void(CDC*)>& draw) {
  const std::string output = pszOutput;
  const size_t slash = output.find_last_of("\\/");
  if (slash != std::string::npos) ::CreateDirectoryA(output.substr(0, slash).c_str(), NULL);
  ::DeleteFileA(pszOutput);
  // 720 logical units become nDpi dots, so one unit is 1/720 inch on both axes.
  const int nDpi = ::GetDeviceCaps(hDC, LOGPIXELSX);
  DOCINFOA di = {sizeof(di), pszDocName, pszOutput, NULL, 0};
  ASSERT_GT(::StartDocA(hDC, &di), 0);
  ASSERT_GT(::StartPage(hDC), 0);
  ::SetMapMode(hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(hDC, 720, 720, NULL);
  ::SetViewportExtEx(hDC, nDpi, nDpi, NULL);
  CDC dc;
  dc.Attach(hDC);
  dc.m_bPrinting = TRUE;
  draw(&dc);
  // Without this the CDC destructor would delete the caller's DC.
  dc.Detach();
  EXPECT_GT(::EndPage(hDC), 0);
  EXPECT_GT(::EndDoc(hDC), 0);
}
