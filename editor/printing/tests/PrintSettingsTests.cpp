/*
 * Fills a settings block with junk bytes, clears it and checks that every byte ends up zero except
 * for two fields set to -1.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "editor/printing/PrintSettings.h"

TEST(PrintSettingsTest, ClearLeavesOnlyRepeatsAndResolutionOptionSet) {
  PRINT_SETTINGS ps;
  memset(&ps, 0xCD, sizeof(ps));
  ClearPrintSettings(&ps);
  EXPECT_EQ(-1, ps.nRepeats);
  EXPECT_EQ(-1, ps.nDirectPrint);
  ps.nRepeats = 0;
  ps.nDirectPrint = 0;
  PRINT_SETTINGS zero;
  memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(0, memcmp(&zero, &ps, sizeof(ps)));
  ClearPrintSettings(NULL);  // no block: nothing happens
}
