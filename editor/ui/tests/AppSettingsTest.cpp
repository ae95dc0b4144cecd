// Application settings: defaults, the compatibility column, clamping, the
// compacted custom colours and a round trip through the profile.
#include <gtest/gtest.h>

#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

class AppSettingsProfile : public EdProfileTest {
 protected:
  void PutInt(const char* pszSection, const char* pszValue, int n) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(AfxGetApp()->WriteProfileInt(pszSection, pszValue, n));
  }
};

}  // namespace

// Only the defaults can supply these values, as nothing is stored before loading.
TEST_F(AppSettingsProfile, EmptyProfileGivesTheDefaults) {
  CAppSettings s;
  s.LoadAppSettings();
  EXPECT_EQ(0, s.StartAction);
  EXPECT_EQ(2, s.NewSize);
  EXPECT_EQ(6, s.MaxMRU);
  EXPECT_EQ(3, s.RegCntmgr);
  EXPECT_EQ(1, s.EditTextInPlace);
  EXPECT_EQ(1, s.EditTextOnNew);
  EXPECT_EQ(20, s.GridWidth);
  EXPECT_EQ(1000, s.ViewZoom);
  EXPECT_EQ(0x41A, s.DrawObject);
  EXPECT_EQ(1, s.DBReadOnly);
  EXPECT_EQ(0, s.TrialPrint);
  EXPECT_EQ(1, s.AddinRegist);
  EXPECT_EQ(4, s.LabelListHeight);  // the default run uses code page 1252
  EXPECT_EQ(1, s.AddinRegistCode);  // the number in string 1452
  COLORREF ws = ::GetSysColor(COLOR_APPWORKSPACE);
  // The background follows the system's workspace colour, except that the middle grey 128 is
  // replaced by the lighter 0x99.
  EXPECT_EQ(ws == RGB(128, 128, 128) ? RGB(0x99, 0x99, 0x99) : ws, (COLORREF)s.BkgrColor);
  for (COLORREF cr : s.CustomColors) EXPECT_EQ(RGB(255, 255, 255), cr);
  EXPECT_EQ(VER_PLATFORM_WIN32_NT, s.OsVersion.dwPlatformId);
}

// The switch is stored under the local machine key alone and must still work for the user.
TEST_F(AppSettingsProfile, CompatibleV3SwitchesTheDefaultColumnEvenMachineWide) {
  PutString(HKEY_LOCAL_MACHINE, UserKey("Settings"), "CompatibleV3", "yes");
  PutInt("Layout Settings", "Grid", 1);  // stored values still win
  CAppSettings s;
  s.LoadAppSettings();
  EXPECT_EQ(1, s.StartAction);
  EXPECT_EQ(0, s.EditTextInPlace);
  EXPECT_EQ(0, s.EditTextOnNew);
  EXPECT_EQ(5, s.GridWidth);
  EXPECT_EQ(1, s.Grid);
  EXPECT_EQ(1, s.ImageSize);
  EXPECT_EQ(1, s.TrialPrint);
  EXPECT_EQ(4, s.AddinRegist);
  EXPECT_EQ(1, s.LabelListHeight);
  EXPECT_EQ(1, s.LabelListOpen);
  EXPECT_EQ(1, s.AddinRegistCode);  // string 1452 replaces the column's 0
}

TEST_F(AppSettingsProfile, GridWidthIsClampedAndEditTextSplitsIntoTwoFlags) {
  // Values below 5 rise to 5 and values above 360 drop to 360, while both limits themselves pass
  // unchanged.
  struct Case {
    int stored, loaded;
  } cases[] = {{2, 5}, {5, 5}, {360, 360}, {1000, 360}, {-4, 5}};
  for (const Case& c : cases) {
    PutInt("Layout Settings", "GridWidth", c.stored);
    CAppSettings s;
    s.LoadAppSettings();
    EXPECT_EQ(c.loaded, s.GridWidth) << c.stored;
  }
  // One stored number carries both flags: 2 means off in place and on for new text. With nothing
  // stored both are on.
  PutInt("Layout Settings", "EditText", 2);
  CAppSettings s;
  s.LoadAppSettings();
  EXPECT_EQ(0, s.EditTextInPlace);
  EXPECT_EQ(1, s.EditTextOnNew);
}

// Saving skips white and black and numbers the remaining colours from 0 without gaps, so slots 1
// and 3 become Color0 and Color1.
TEST_F(AppSettingsProfile, CustomColoursAreSavedCompacted) {
  // An earlier run left number 2.
  PutString(HKEY_CURRENT_USER, UserKey("Settings\\Color"), "Color2", "1,2,3");
  CAppSettings s;
  s.LoadAppSettings();
  for (COLORREF& cr : s.CustomColors) cr = RGB(255, 255, 255);
  s.CustomColors[1] = RGB(255, 0, 0);
  s.CustomColors[2] = RGB(0, 0, 0);
  s.CustomColors[3] = RGB(0, 0, 255);
  s.SaveAppSettings();
  EXPECT_EQ("255,0,0", GetString(HKEY_CURRENT_USER, UserKey("Settings\\Color"), "Color0"));
  EXPECT_EQ("0,0,255", GetString(HKEY_CURRENT_USER, UserKey("Settings\\Color"), "Color1"));
  // Saving writes two values and does not delete higher numbers, so the earlier Color2 survives
  // and returns in slot 2 on the next load.
  EXPECT_EQ("1,2,3", GetString(HKEY_CURRENT_USER, UserKey("Settings\\Color"), "Color2"));
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, UserKey("Settings\\Color"), "Color3"));

  CAppSettings again;
  again.LoadAppSettings();
  EXPECT_EQ(RGB(255, 0, 0), again.CustomColors[0]);
  EXPECT_EQ(RGB(0, 0, 255), again.CustomColors[1]);
  EXPECT_EQ(RGB(1, 2, 3), again.CustomColors[2]);
  EXPECT_EQ(RGB(255, 255, 255), again.CustomColors[3]);
}

TEST_F(AppSettingsProfile, RoundTripAndTrialPrintNotWritten) {
  PutInt("Settings\\Print", "TrialPrint", 1);
  CAppSettings s;
  s.LoadAppSettings();
  EXPECT_EQ(1, s.TrialPrint);
  s.StartAction = 3;
  // Zero has to come back as zero and not be taken for a missing value, whose default is 6.
  s.MaxMRU = 0;
  s.EditTextInPlace = 0;
  s.CodePage = 932;
  s.BkgrColor = RGB(1, 2, 3);
  s.DBFormat = 0x01020304;
  s.PrintSettings = 1;
  s.LabelListOpen = 1;
  s.TrialPrint = 0;
  ::RegDeleteTreeA(HKEY_CURRENT_USER, UserKey("Settings\\Print").c_str());
  // The Print key was deleted just before, so a TrialPrint value found afterwards could only come
  // from this save.
  s.SaveAppSettings();
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, UserKey("Settings\\Print"), "TrialPrint"));
  EXPECT_EQ("1,2,3", GetString(HKEY_CURRENT_USER, UserKey("Settings"), "BkgrColor"));
  // The flags 0 and 1 are joined into 2 again. The default of -1 would show up if nothing had been
  // written.
  EXPECT_EQ(2u, AfxGetApp()->GetProfileInt("Layout Settings", "EditText", -1));

  CAppSettings t;
  t.LoadAppSettings();
  EXPECT_EQ(3, t.StartAction);
  EXPECT_EQ(0, t.MaxMRU);
  EXPECT_EQ(0, t.EditTextInPlace);
  EXPECT_EQ(1, t.EditTextOnNew);
  EXPECT_EQ(932, t.CodePage);
  // RGB gives an unsigned value while the member is compared as signed, hence the cast.
  EXPECT_EQ((INT32)RGB(1, 2, 3), t.BkgrColor);
  EXPECT_EQ(0x01020304, t.DBFormat);
  EXPECT_EQ(1, t.PrintSettings);
  EXPECT_EQ(1, t.LabelListOpen);
}

TEST(AppSettingsRecord, CopyAndPackedBytes) {
  CAppSettings a;
  a.DBFormat = 0x11223344;
  // Byte 0 is the lowest: 0x11223344 gives 0x44 for byte 0 and 0x11 for byte 3.
  EXPECT_EQ(0x44, a.GetPackedByte(0));
  EXPECT_EQ(0x11, a.GetPackedByte(3));
  // Only the low eight bits are stored: 0x1AB puts 0xAB in place of 0x33 and must not spill into
  // the byte above.
  a.SetPackedByte(1, 0x1AB);
  EXPECT_EQ(0x1122AB44, a.DBFormat);
  a.SetPackedByte(3, 0xFF);
  EXPECT_EQ((INT32)0xFF22AB44, a.DBFormat);
  // With 0xFF on top the number is negative, yet the byte must read as 255 and not as -1.
  EXPECT_EQ(0xFF, a.GetPackedByte(3));

  a.CustomColors[5] = RGB(9, 8, 7);
  // An unlikely version number, so that a copied version block would be noticed.
  a.OsVersion.dwMajorVersion = 77;
  a.GridWidth = 33;
  CAppSettings b;
  b = a;
  EXPECT_EQ(33, b.GridWidth);
  EXPECT_EQ(a.DBFormat, b.DBFormat);
  EXPECT_EQ(RGB(9, 8, 7), b.CustomColors[5]);
  EXPECT_NE(77u, b.OsVersion.dwMajorVersion);  // the version block is not copied
}

TEST(Cp932AppSettings, RecordListIsTallerOnCodePage932) {
  // The test needs a process whose ANSI code page is 932 and stops at once in any other. Nothing
  // is loaded: the constructor alone gives 5, against 4 on code page 1252.
  ASSERT_EQ(932u, ::GetACP());
  CAppSettings s;
  EXPECT_EQ(5, s.LabelListHeight);
}
