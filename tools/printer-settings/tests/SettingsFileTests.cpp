// The settings file: read from files that Python's configparser wrote
// (make_settings_files.py), written to files it reads back
// (check_settings_files.py).
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/wxsetres/resource.h"
#include "tools/printer-settings/SettingsFile.h"

namespace {

const char kDir[] = "wxset_out\\";

class SettingsFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE res = LoadLibraryA("WxSetRes.dll");
    ASSERT_NE(res, nullptr);
    AfxSetResourceHandle(res);
  }
  static CString Path(LPCSTR name) { return CString(kDir) + name; }
};

TEST_F(SettingsFileTest, BaudRateAndParityTurnIntoTheSerialBitsAndBack) {
  ToolSettings s;
  LoadSettingsFrom(Path("in9600.ini"), &s);
  EXPECT_EQ(s.baud, 96);
  EXPECT_EQ(s.serialBits, 1 | 4);
  EXPECT_EQ(s.presetTemplate, 3);
  EXPECT_EQ(s.cutOption, 9);
  EXPECT_EQ(s.language, 1041);
  // Keys the file lacks take the resource defaults.
  EXPECT_EQ(s.lcd, GetResourceInt(IDS_WXSET_DEF_LCD));
  EXPECT_EQ(s.unit, GetResourceInt(IDS_WXSET_DEF_UNIT));
  s.commChanged = TRUE;
  EXPECT_TRUE(SaveSettingsTo(Path("out9600.ini"), s));

  LoadSettingsFrom(Path("in31250.ini"), &s);
  EXPECT_EQ(s.baud, 312);
  EXPECT_EQ(s.serialBits, 2 | 8);
  EXPECT_TRUE(SaveSettingsTo(Path("out31250.ini"), s));

  // Each section is written only with its save flag.
  LoadSettingsFrom(Path("in9600.ini"), &s);
  s.commChanged = FALSE;
  s.printerChanged = TRUE;
  EXPECT_TRUE(SaveSettingsTo(Path("outprinter.ini"), s));
  s.printerChanged = FALSE;
  SaveSettingsTo(Path("outnone.ini"), s);
}

TEST_F(SettingsFileTest, MissingFileGivesTheResourceDefaults) {
  ToolSettings s;
  LoadSettingsFrom(Path("none.ini"), &s);
  EXPECT_EQ(s.baud, GetResourceInt(IDS_WXSET_DEF_BAUD) / 100);
  EXPECT_EQ(s.baud, 96);
  EXPECT_EQ(s.serialBits, 1 | 8);  // 8 bits, no parity, busy control
  EXPECT_EQ(s.language, 1033);
}

TEST_F(SettingsFileTest, FileNameCarriesTheModelInLowerCaseHex) {
  CString path = GetSettingsFilePath(0x5130);
  EXPECT_NE(path.Find("\\Dorvane\\Printer Settings\\Wxs5130.ini"), -1) << (LPCSTR)path;
  EXPECT_NE(GetSettingsFilePath(0x4C30).Find("Wxs4c30.ini"), -1);
  // The folder exists once asked for.
  DWORD attributes = GetFileAttributesA(GetSettingsFolder());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
