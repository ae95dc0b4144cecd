// Tape detection through the wxmdamm stand-in built beside the tests.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "editor/printing/TapeInfo.h"

namespace {

std::string BesideProgram(const char* pszFile) {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  char* p = strrchr(sz, '\\');
  if (p) p[1] = '\0';
  return std::string(sz) + pszFile;
}

void ConfigureTape(const char* pszPrinter, DWORD dw) {
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegCreateKeyExA(HKEY_CURRENT_USER, WXMDAMM_TAPES_KEY, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  ::RegSetValueExA(h, pszPrinter, 0, REG_DWORD, (const BYTE*)&dw, 4);
  ::RegCloseKey(h);
}

void RemoveTape(const char* pszPrinter) {
  HKEY h = NULL;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, WXMDAMM_TAPES_KEY, 0, KEY_WRITE, &h) == ERROR_SUCCESS) {
    ::RegDeleteValueA(h, pszPrinter);
    ::RegCloseKey(h);
  }
}

}  // namespace

TEST(TapeInfo, ConfiguredTapeThroughTheStandIn) {
  ConfigureTape("Tape 410", 0x00010518);  // kind 1, flags 5, 24 mm (0x18)
  CTapeInfoOwner owner;
  EXPECT_EQ(0x10018u, owner.QueryTapeInfo("Tape 410"));
  EXPECT_EQ(5u, owner.m_dwTapeFlags);
  EXPECT_EQ(0x10018u, GetLastTapeCode());
  EXPECT_EQ(1, IsTapeLibraryReady());
  EXPECT_EQ(3000u, owner.m_pLibrary->m_dwPollTime);
  // The same printer again is not opened again: it still answers after its
  // configuration is gone (a new open would be refused).
  RemoveTape("Tape 410");
  EXPECT_EQ(1, owner.SelectTapePrinter("Tape 410"));
  // Another printer without a configured tape is refused; nothing reported.
  EXPECT_EQ(0, owner.SelectTapePrinter("Other"));
  EXPECT_EQ(0u, owner.QueryTapeInfo("Other"));
  EXPECT_EQ(0u, GetLastTapeCode());
  // An empty name answers 0 and leaves the opened flag clear.
  EXPECT_EQ(0, owner.SelectTapePrinter(""));
  EXPECT_EQ(0, IsTapeLibraryReady());
}

TEST(TapeInfo, LibraryWithoutTapeCodeAnswersNothing) {
  ConfigureTape("Tape 410", 0x00010518);
  CTapeInfoOwner owner;
  owner.SetLibraryPath(BesideProgram("wxmdamm_nocode.dll").c_str());
  EXPECT_EQ(1, owner.SelectTapePrinter("Tape 410"));
  ASSERT_NE(nullptr, owner.m_pLibrary->m_pfnGetWXInfoOnTime);
  EXPECT_EQ(nullptr, owner.m_pLibrary->m_pfnGetWXTapeCode);
  EXPECT_EQ(0u, owner.QueryTapeInfo("Tape 410"));
  RemoveTape("Tape 410");
}

TEST(TapeInfo, MissingLibraryAnswersNothing) {
  CTapeInfoOwner owner;
  owner.SetLibraryPath(BesideProgram("no-such-wxmdamm.dll").c_str());
  EXPECT_EQ(0, owner.SelectTapePrinter("Tape 410"));
  EXPECT_EQ(0u, owner.QueryTapeInfo("Tape 410"));
  EXPECT_EQ(0, IsTapeLibraryReady());
}
