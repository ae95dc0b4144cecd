// Measuring runs: the LOGFONT a run is measured and drawn with, by angle,
// platform, vertical multi-byte writing and synthesised styles.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/text/FontList.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/WxString.h"
#include "editor/text/tests/FontTestFixture.h"

class WxStringMeasureTest : public FontTest {};

TEST_F(WxStringMeasureTest, BuildLogFontByAnglePlatformAndVerticalFace) {
  g_bMultiByteMode = TRUE;
  CByteArray saved;
  saved.Copy(g_MultiByteCharSets);
  g_MultiByteCharSets.RemoveAll();
  g_MultiByteCharSets.Add(SHIFTJIS_CHARSET);
  struct {
    int nPlatform;
    int nAngle;
    BYTE nCharSet;
    BOOL bVertical, bNoVerticalFace;
    int nEscapement;
    const char* pszFace;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 300, ANSI_CHARSET, FALSE, FALSE, 3300, "Face"},
      {VER_PLATFORM_WIN32_NT, 0, ANSI_CHARSET, FALSE, FALSE, 0, "Face"},
      {VER_PLATFORM_WIN32_NT, 2700, ANSI_CHARSET, TRUE, FALSE, 900, "Face"},  // not multi-byte
      {VER_PLATFORM_WIN32_WINDOWS, 300, ANSI_CHARSET, FALSE, FALSE, 300, "Face"},
      {VER_PLATFORM_WIN32_NT, 300, SHIFTJIS_CHARSET, TRUE, FALSE, 2400, "@Face"},
      {VER_PLATFORM_WIN32_WINDOWS, 300, SHIFTJIS_CHARSET, TRUE, FALSE, 1200, "@Face"},
      {VER_PLATFORM_WIN32_NT, 300, SHIFTJIS_CHARSET, TRUE, TRUE, 3300, "Face"},
      {VER_PLATFORM_WIN32_NT, 300, SHIFTJIS_CHARSET, FALSE, FALSE, 3300, "Face"},
      {VER_PLATFORM_WIN32_WINDOWS, 3000, SHIFTJIS_CHARSET, TRUE, FALSE, 300, "@Face"},
  };
  for (const auto& c : cases) {
    SetTextPlatformId(c.nPlatform);
    FONT_FORMAT ff;
    strcpy(ff.lf.lfFaceName, "Face");
    ff.lf.lfCharSet = c.nCharSet;
    ff.lf.lfUnderline = 1;
    ff.lf.lfStrikeOut = 1;
    CWxString run(ff);
    run.SetAngle(c.nAngle);
    run.SetVertical(c.bVertical);
    run.m_bNoVerticalFace = c.bNoVerticalFace;
    LOGFONTA lf;
    run.BuildLogFont(lf, FALSE);
    EXPECT_EQ(c.nEscapement, lf.lfEscapement) << c.nPlatform << " " << c.nAngle << " " << (int)c.nCharSet;
    EXPECT_STREQ(c.pszFace, lf.lfFaceName);
    EXPECT_EQ(0, lf.lfUnderline) << "the engine draws the lines";
    EXPECT_EQ(0, lf.lfStrikeOut);
  }
  // A face name that fills the field keeps its terminator.
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  FONT_FORMAT ff;
  memset(ff.lf.lfFaceName, 'A', LF_FACESIZE - 1);
  ff.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  ff.lf.lfCharSet = SHIFTJIS_CHARSET;
  CWxString run(ff);
  run.SetVertical(TRUE);
  LOGFONTA lf;
  run.BuildLogFont(lf, FALSE);
  EXPECT_EQ('@', lf.lfFaceName[0]);
  EXPECT_EQ(LF_FACESIZE - 1, (int)strlen(lf.lfFaceName));
  g_MultiByteCharSets.Copy(saved);
  SetTextPlatformId(0);
}

TEST_F(WxStringMeasureTest, BuildLogFontDropsOnlySynthesisedStyles) {
  SetTextPlatformId(VER_PLATFORM_WIN32_NT);
  struct {
    BOOL bItalic, bBold, bSynthItalic, bSynthBold, bDrop;
    BYTE nItalic;
    LONG nWeight;
  } cases[] = {
      {TRUE, TRUE, TRUE, TRUE, TRUE, 0, FW_NORMAL},
      {TRUE, TRUE, TRUE, TRUE, FALSE, 1, FW_BOLD},
      {TRUE, TRUE, FALSE, FALSE, TRUE, 1, FW_BOLD},
      {TRUE, FALSE, FALSE, TRUE, TRUE, 1, FW_NORMAL},
  };
  for (const auto& c : cases) {
    FONT_FORMAT ff;
    strcpy(ff.lf.lfFaceName, "Face");
    ff.lf.lfItalic = c.bItalic ? 1 : 0;
    ff.lf.lfWeight = c.bBold ? FW_BOLD : FW_NORMAL;
    ff.bSynthItalic = c.bSynthItalic;
    ff.bSynthBold = c.bSynthBold;
    CWxString run(ff);
    LOGFONTA lf;
    run.BuildLogFont(lf, c.bDrop);
    EXPECT_EQ(c.nItalic, lf.lfItalic);
    EXPECT_EQ(c.nWeight, lf.lfWeight);
  }
  SetTextPlatformId(0);
}
