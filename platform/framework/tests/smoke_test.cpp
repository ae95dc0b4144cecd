/*
 * Checks that the framework DLL answers with version 0x0100 and that the process runs under the
 * expected code page.
 */
#include <gtest/gtest.h>
#include "platform/framework/include/fwdefs.h"
extern "C" FW_API DWORD AfxGetFrameworkVersion();

TEST(Smoke, FrameworkDllLoads) {
  EXPECT_EQ(AfxGetFrameworkVersion(), 0x0100u);
  EXPECT_EQ(GetACP(), 1252u);
}
TEST(Cp932Smoke, CodePage) {
  if (GetACP() != 932) GTEST_SKIP() << "needs code page 932";
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
}
