/*
 * Checks that the clipboard formats held in global variables are registered before main, under the
 * expected names, and get equal numbers in another process. For the latter the program starts
 * itself again with a filter for the child test, hands over an output path in an environment
 * variable and compares the numbers written there with its own.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "editor/ui/StartupGlobals.h"

namespace {

const char kOutVar[] = "ED_CLIPFMT_OUT";

struct NamedFormat {
  const WORD* pFormat;
  const char* name;
};
// The table holds addresses, so the numbers are read when a test runs and do not depend on the
// initialisation order of globals across source files.
const NamedFormat kFormats[] = {
    {&ClipFormatLayout3, "Wexly Layout3"},
    {&ClipFormatLayout40, "Wexly Layout40"},
    {&ClipFormatContentsExport, "DvContentsExport"},
    {&ClipFormatNativeText, "WX_NativeText"},
};

std::string FormatNumbers() {
  std::string s;
  for (const NamedFormat& f : kFormats) s += std::to_string(*f.pFormat) + " ";
  return s;
}

}  // namespace

TEST(StartupClipFormatsTest, RegisteredBeforeMainUnderTheirNames) {
  for (const NamedFormat& f : kFormats) {
    // Registered formats lie in 0xC000 to 0xFFFF; a failed registration would give 0.
    ASSERT_GE(*f.pFormat, 0xC000) << f.name;
    char name[64] = {0};
    GetClipboardFormatNameA(*f.pFormat, name, sizeof(name));
    EXPECT_STREQ(f.name, name);
  }
}

// Run by the test below in a second process (test programs leave suites
// named *Child out of their own runs): writes that process's numbers.
TEST(StartupClipFormatsChild, WritesItsNumbers) {
  const char* pszOut = getenv(kOutVar);
  ASSERT_NE(nullptr, pszOut) << "runs only as the second process of SecondProcessGetsTheSameNumbers";
  FILE* f = fopen(pszOut, "w");
  ASSERT_NE(nullptr, f);
  fputs(FormatNumbers().c_str(), f);
  fclose(f);
}

TEST(StartupClipFormatsTest, SecondProcessGetsTheSameNumbers) {
  char szExe[MAX_PATH];
  ASSERT_NE(0u, GetModuleFileNameA(NULL, szExe, MAX_PATH));
  char szTemp[MAX_PATH], szOut[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  ASSERT_NE(0u, GetTempFileNameA(szTemp, "cf", 0, szOut));
  // The child inherits this environment, so the variable must be set before CreateProcessA and can
  // be removed right after it.
  SetEnvironmentVariableA(kOutVar, szOut);
  std::string cmd = std::string("\"") + szExe + "\" --gtest_filter=StartupClipFormatsChild.WritesItsNumbers";
  STARTUPINFOA si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  BOOL bStarted = CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
  SetEnvironmentVariableA(kOutVar, NULL);
  ASSERT_TRUE(bStarted);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 60000));
  // Starting at 1 makes a failed exit code query count as a failed child.
  DWORD dwExit = 1;
  GetExitCodeProcess(pi.hProcess, &dwExit);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(0u, dwExit);
  char buf[128] = {0};
  FILE* f = fopen(szOut, "r");
  ASSERT_NE(nullptr, f);
  fgets(buf, sizeof(buf), f);
  fclose(f);
  DeleteFileA(szOut);
  EXPECT_EQ(FormatNumbers(), std::string(buf));
}
