// The installed-font catalogue and style resolution against the controlled
// test families in the prefix (WXT Solo: regular; WXT Duo: regular, bold;
// WXT Slant: regular, italic; WXT Quad: all four; and the excluded faces),
// and multi-byte mode with the IPA fonts under code page 932.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/text/FontList.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/tests/FontTestFixture.h"

namespace {

struct Variant {
  const char* style;
  int italic, bold, synthItalic, synthBold;
};

void ExpectStyles(const char* pszFace, const Variant* expected, int n) {
  CFontFormatArray list;
  FindFamilyStyles(pszFace, list, DEFAULT_CHARSET);
  ASSERT_EQ(n, (int)list.GetSize()) << pszFace;
  for (int i = 0; i < n; ++i) {
    const FONT_FORMAT& v = list[i];
    EXPECT_STREQ(pszFace, v.lf.lfFaceName);
    EXPECT_STREQ(expected[i].style, v.szStyle) << pszFace << " " << i;
    EXPECT_EQ(expected[i].italic, v.IsItalic() ? 1 : 0) << pszFace << " " << i;
    EXPECT_EQ(expected[i].bold, v.IsBold() ? 1 : 0) << pszFace << " " << i;
    EXPECT_EQ(expected[i].synthItalic, v.bSynthItalic) << pszFace << " " << i;
    EXPECT_EQ(expected[i].synthBold, v.bSynthBold) << pszFace << " " << i;
    EXPECT_EQ(7, v.lf.lfOutPrecision);
    EXPECT_EQ(0, v.lf.lfWidth);
  }
}

// The face GDI gives for a LOGFONT, asked independently.
CString GdiFace(const LOGFONTA& lf) {
  HDC hDC = ::CreateCompatibleDC(NULL);
  HFONT hFont = ::CreateFontIndirectA(&lf);
  HGDIOBJ hOld = ::SelectObject(hDC, hFont);
  char sz[LF_FACESIZE] = "";
  ::GetTextFaceA(hDC, sizeof(sz), sz);
  ::SelectObject(hDC, hOld);
  ::DeleteObject(hFont);
  ::DeleteDC(hDC);
  return sz;
}

int CALLBACK CountFaces(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam) {
  ++*(int*)lParam;
  return 1;
}

}  // namespace

TEST_F(FontTest, CatalogueListsTrueTypeFamiliesOnce) {
  MakePanel();
  ASSERT_GT(GetFontListCount(), 4);
  for (const char* psz : {"WXT Solo", "WXT Duo", "WXT Slant", "WXT Quad", "Liberation Sans"})
    EXPECT_GE(FindFontListEntry(psz), 0) << psz;
  for (int i = 0; i < GetFontListCount(); ++i) {
    const char* psz = GetFontListEntry(i)->lf.lfFaceName;
    EXPECT_NE('@', psz[0]) << psz;
    EXPECT_NE(0, strncmp(psz, "WX Frame", 8)) << psz;
    EXPECT_NE(0, strncmp(psz, "DV Face", 7)) << psz;
    for (int j = i + 1; j < GetFontListCount(); ++j) EXPECT_STRNE(psz, GetFontListEntry(j)->lf.lfFaceName);
  }
  // The excluded faces are installed: GDI enumerates them.
  HDC hDC = ::CreateCompatibleDC(NULL);
  int nFound = 0;
  ::EnumFontFamiliesA(hDC, "WX Frame Test", CountFaces, (LPARAM)&nFound);
  ::DeleteDC(hDC);
  EXPECT_GT(nFound, 0);
}

TEST_F(FontTest, FamilyStylesAreCompletedAndOrdered) {
  MakePanel();
  const Variant solo[] = {
      {"Regular", 0, 0, 1, 1}, {"Italic", 1, 0, 1, 1}, {"Bold", 0, 1, 1, 1}, {"Bold Italic", 1, 1, 1, 1}};
  ExpectStyles("WXT Solo", solo, 4);
  const Variant duo[] = {
      {"Regular", 0, 0, 1, 0}, {"Italic", 1, 0, 1, 0}, {"Bold", 0, 1, 0, 0}, {"Bold Italic", 1, 1, 1, 0}};
  ExpectStyles("WXT Duo", duo, 4);
  const Variant quad[] = {
      {"Regular", 0, 0, 0, 0}, {"Italic", 1, 0, 0, 0}, {"Bold", 0, 1, 0, 0}, {"Bold Italic", 1, 1, 0, 0}};
  ExpectStyles("WXT Quad", quad, 4);
  CFontFormatArray none;
  FindFamilyStyles("No Such Family 4711", none, DEFAULT_CHARSET);
  EXPECT_EQ(0, none.GetSize());
}

TEST_F(FontTest, SelectStylePicksTheBestVariant) {
  MakePanel();
  FONT_FORMAT ff;
  ff.SetSize(200);
  ff.nEffect = 14616;
  ff.crColor = 0x0000FF;
  ff.SelectStyle("WXT Slant", FONTSTYLE_ITALIC | FONTSTYLE_BOLD);
  EXPECT_STREQ("WXT Slant", ff.lf.lfFaceName);
  EXPECT_TRUE(ff.IsItalic());
  EXPECT_TRUE(ff.IsBold());
  EXPECT_TRUE(ff.IsSynthBold());  // synthesised from the regular face
  EXPECT_STREQ("Bold Italic", ff.szStyle);
  EXPECT_EQ(3u, ff.nStyleFlags & 3);
  EXPECT_EQ(200, ff.nPointSize);  // size, effect and colour stay
  EXPECT_EQ(14616, ff.nEffect);
  EXPECT_EQ(0x0000FFu, ff.crColor);
  ff.SelectStyle("WXT Quad", FONTSTYLE_BOLD);
  EXPECT_STREQ("Bold", ff.szStyle);
  EXPECT_FALSE(ff.IsItalic());
  EXPECT_FALSE(ff.bSynthBold);
  // An empty face takes the catalogue's first family.
  FONT_FORMAT empty;
  empty.SelectStyle("", 0);
  EXPECT_STREQ(GetFontListEntry(0)->lf.lfFaceName, empty.lf.lfFaceName);
}

TEST_F(FontTest, MissingFaceResolvesToGdiSubstitute) {
  MakePanel();
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "No Such Family 4711");
  ff.lf.lfWeight = 700;
  ff.SetSize(150);
  ff.lf.lfWidth = 30;
  const CString strExpected = GdiFace(ff.lf);
  ASSERT_FALSE(strExpected.IsEmpty());
  ff.Validate();
  EXPECT_STREQ(strExpected, ff.lf.lfFaceName);
  EXPECT_TRUE(ff.IsBold());
  EXPECT_EQ(150, ff.nPointSize);
  EXPECT_EQ(30, ff.lf.lfWidth);
}

TEST_F(FontTest, CharSetsOfCodePages) {
  const struct {
    int cp, cs;
  } cases[] = {{1, 0},      {1252, 0},   {932, 128},  {936, 134},  {949, 129},  {950, 136},
               {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1257, 186}, {874, 1}};
  for (const auto& c : cases) EXPECT_EQ(c.cs, CharSetFromCodePage(c.cp)) << c.cp;
  SetSystemAnsiCodePage(1251);
  EXPECT_EQ(204, CharSetFromCodePage(0));
  SetSystemAnsiCodePage(0);
  EXPECT_EQ(1, CharSetFromCodePage(0));  // not learnt
  SetAppCodePageOverride(932);
  EXPECT_EQ(128, CharSetFromCodePage(-1));
  EXPECT_EQ(932u, GetAppOwnCodePage());
  EXPECT_NE(932u, GetSystemAnsiCodePage());  // kept apart
}

TEST_F(FontTest, OwnMultiByteCodePageTakesCharSetsOfAllSets) {
  // The application's own code page is 932 on a 1252 system: the second
  // enumeration over every character set gives the Japanese families their
  // Shift-JIS character set.
  SetAppCodePageOverride(932);
  CFontPanel* p = MakePanel();
  EXPECT_TRUE(g_bMultiByteMode);
  int nShiftJis = 0;
  for (int i = 0; i < GetFontListCount(); ++i)
    if (GetFontListEntry(i)->lf.lfCharSet == SHIFTJIS_CHARSET) ++nShiftJis;
  EXPECT_GE(nShiftJis, 2);
  EXPECT_EQ(2, IsMultiByteCharSet(p->m_fmtMultiByte));
  EXPECT_EQ(SHIFTJIS_CHARSET, g_LastMultiByteFace.lf.lfCharSet);
  // The Windows 9x platform accepts a listed face as it stands.
  SetTextPlatformId(VER_PLATFORM_WIN32_WINDOWS);
  FONT_FORMAT ff = *GetFontListEntry(0);
  ff.SetSize(100);
  ff.Validate();
  EXPECT_STREQ(GetFontListEntry(0)->lf.lfFaceName, ff.lf.lfFaceName);
}

TEST_F(FontTest, MultiByteModeNeedsAMultiByteFamily) {
  // Only a character set that no installed family has counts as multi-byte.
  SetAppCodePageOverride(932);
  g_MultiByteCharSets.Add(77);
  g_bMultiByteMode = TRUE;
  CFontPanel* p = MakePanel();
  EXPECT_FALSE(g_bMultiByteMode);
  EXPECT_TRUE(p->m_bIsSBFont);
  EXPECT_EQ(0, g_LastMultiByteFace.lf.lfFaceName[0]);
}

TEST_F(FontTest, DefaultRunIsSingleByte) {
  MakePanel();
  EXPECT_FALSE(g_bMultiByteMode);
  FONT_FORMAT ff;
  ff.lf.lfCharSet = SHIFTJIS_CHARSET;
  EXPECT_EQ(0, IsMultiByteCharSet(ff));
}

// Runs only under code page 932.
class Cp932FontTest : public FontTest {};

TEST_F(Cp932FontTest, MultiByteModeWithIpaFonts) {
  MakePanel();
  EXPECT_EQ(932u, GetAppCodePage());
  EXPECT_TRUE(g_bMultiByteMode);
  // The IPA families are listed under their Japanese names here; they are
  // the ones with the Shift-JIS character set.
  int nMultiByte = 0;
  for (int i = 0; i < GetFontListCount(); ++i)
    if (IsMultiByteCharSet(*GetFontListEntry(i)) == 2) ++nMultiByte;
  EXPECT_GE(nMultiByte, 2);
  EXPECT_EQ(128, g_LastMultiByteFace.lf.lfCharSet);
  EXPECT_LT(FindFontListEntry("WX Frame Test"), 0);
}
