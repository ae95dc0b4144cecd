// The default-font panel: profile defaults and keys, copying, the stored
// panel record, the import font's sheet and the status record.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/text/FontDlg.h"
#include "platform/wxres42/resource.h"
#include "editor/text/FontList.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/tests/FontTestFixture.h"

// With nothing stored, face and style come from the string resources, so the expected names are
// loaded rather than written out. Sizes are in tenths of a point: 110 is 11 points, and the
// logical height is the same number negated.
TEST_F(FontTest, PanelDefaultsFromAnEmptyProfile) {
  CFontPanel* p = MakePanel();
  EXPECT_EQ(p, GetFontPanel());
  FONT_FORMAT ff;
  p->GetFontFormat(ff);
  CString strFace, strStyle;
  strFace.LoadString(IDS_FONT_DEFAULT_SB);
  strStyle.LoadString(IDS_FONTSTYLE_DEFAULT_SB);
  EXPECT_STREQ(strFace, ff.lf.lfFaceName);
  EXPECT_STREQ(strStyle, ff.szStyle);
  EXPECT_EQ(110, ff.nPointSize);
  EXPECT_EQ(-110, ff.lf.lfHeight);
  EXPECT_EQ(400, ff.lf.lfWeight);
  EXPECT_EQ(0, ff.lf.lfItalic);
  EXPECT_EQ(14610, ff.nEffect);
  EXPECT_EQ(0u, ff.crColor);
  EXPECT_EQ(7, ff.lf.lfOutPrecision);
  EXPECT_TRUE(p->m_bIsSBFont);
  EXPECT_EQ(128, p->m_nDefaultCharSet);
  EXPECT_EQ(4, (int)p->m_StyleList.GetSize());
}

// The values are put before MakePanel because the panel reads the profile when it loads.
TEST_F(FontTest, PanelReadsEffectsLinesAndColour) {
  PutInt("Font", "Effect", 5);
  PutInt("Font", "Strikeout", -1);
  PutInt("Font", "Underline", 2);
  PutInt("Font", "TextColor", 0x00FF00);
  PutText("Font", "FontName", "WXT Duo");
  PutInt("Font", "Bold", 700);
  PutInt("Font", "Point", 5);
  CFontPanel* p = MakePanel();
  FONT_FORMAT ff;
  p->GetFontFormat(ff);
  // A small stored effect is an index, and the index is not an offset from 14610: 5 gives 14616.
  EXPECT_EQ(14616, ff.nEffect);
  // Values outside the accepted range are corrected on loading: a strikeout of -1 becomes 0, and
  // below a point size of 5 becomes 10.
  EXPECT_EQ(0, ff.nStrikeOut);
  EXPECT_EQ(2, ff.nUnderline);
  EXPECT_EQ(0x00FF00u, ff.crColor);
  EXPECT_STREQ("WXT Duo", ff.lf.lfFaceName);
  EXPECT_STREQ("Bold", ff.szStyle);
  EXPECT_EQ(FONTSTYLE_BOLD, (int)(ff.nStyleFlags & 3));
  EXPECT_EQ(10, ff.nPointSize);
  // A loaded panel does not follow later profile changes, so a second one is made to read the new
  // value. 14613 is already an id and is kept as it is.
  DeleteAllPanels();
  PutInt("Font", "Effect", 14613);
  EXPECT_EQ(14613, MakePanel()->m_fmtSingleByte.nEffect);
}

TEST_F(FontTest, PanelSavesTheFontSectionWithEffectIds) {
  CFontPanel* p = MakePanel();
  FONT_FORMAT ff = p->m_fmtSingleByte;
  ff.SelectStyle("WXT Quad", FONTSTYLE_ITALIC);
  ff.nEffect = 14615;
  ff.crColor = 0x102030;
  p->SetDefaultFormat(ff);
  p->SaveSettings();
  EXPECT_EQ("WXT Quad", GetString(HKEY_CURRENT_USER, UserKey("Font"), "FontName"));
  EXPECT_EQ("Italic", GetString(HKEY_CURRENT_USER, UserKey("Font"), "FontStyle"));
  EXPECT_EQ(14615, (int)AfxGetApp()->GetProfileInt("Font", "Effect", 0));  // the id, not the index
  EXPECT_EQ(0x102030, (int)AfxGetApp()->GetProfileInt("Font", "TextColor", 0));
  // Dropping the panel and loading a new one shows that the values come back from the profile and
  // not from memory.
  DeleteAllPanels();
  FONT_FORMAT back;
  MakePanel()->GetFontFormat(back);
  EXPECT_STREQ("WXT Quad", back.lf.lfFaceName);
  EXPECT_TRUE(back.IsItalic());
  EXPECT_EQ(14615, back.nEffect);
  EXPECT_EQ(0x102030u, back.crColor);
}

// What is copied depends on the kind of the source. A plain panel gives only its pen, brush and
// background colours; pen width, brush style, raster operation and fonts stay. Another font panel
// also gives its font, text colour and raster operation.
TEST_F(FontTest, CopyFromOtherPanelKinds) {
  CFontPanel* p = MakePanel();
  const FONT_FORMAT before = p->m_fmtSingleByte;
  CWxPanel plain;
  plain.m_logpen.lopnColor = 0x11;
  plain.m_logpen.lopnWidth.x = 99;
  plain.m_logbrush.lbColor = 0x22;
  plain.m_logbrush.lbStyle = BS_SOLID;
  plain.m_crBack = 0x33;
  plain.m_nRop = 4;
  p->CopyFrom(&plain);
  EXPECT_EQ(0x11u, p->m_logpen.lopnColor);
  EXPECT_EQ(0x22u, p->m_logbrush.lbColor);
  EXPECT_EQ(0x33u, p->m_crBack);
  EXPECT_NE(99, p->m_logpen.lopnWidth.x);
  EXPECT_NE((UINT)BS_SOLID, p->m_logbrush.lbStyle);
  EXPECT_EQ(13, p->m_nRop);
  EXPECT_EQ(0, memcmp(&before, &p->m_fmtSingleByte, sizeof(before)));
  CFontPanel other;
  other.m_fmtSingleByte.SelectStyle("WXT Solo", 0);
  other.m_crTextColor = 0x4455;
  other.m_nRop = 9;
  p->CopyFrom(&other);
  EXPECT_STREQ("WXT Solo", p->m_fmtSingleByte.lf.lfFaceName);
  EXPECT_EQ(0x4455u, p->m_crTextColor);
  EXPECT_EQ(9, p->m_nRop);
  // Kind 1 answers the text colour and kind 3 the background colour.
  EXPECT_EQ(0x4455u, p->GetColorByKind(1));
  EXPECT_EQ(p->m_crBack, p->GetColorByKind(3));
}

TEST_F(FontTest, PanelRecordRoundTripAndShortData) {
  CFontPanel* p = MakePanel();
  p->m_fmtSingleByte.SelectStyle("WXT Quad", FONTSTYLE_BOLD);
  p->m_fmtSingleByte.nEffect = 14617;
  p->m_bIsSBFont = FALSE;
  CMemFile file;
  {
    // The inner scope destroys the archive, which flushes its buffer into the file; the length
    // taken afterwards would otherwise be too small.
    CArchive ar(&file, CArchive::store);
    p->Serialize(ar);
  }
  const ULONGLONG nLength = file.GetLength();
  file.SeekToBegin();
  CFontPanel back;
  {
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_STREQ("WXT Quad", back.m_fmtSingleByte.lf.lfFaceName);
  EXPECT_EQ(14617, back.m_fmtSingleByte.nEffect);
  EXPECT_EQ(FONTSTYLE_BOLD, (int)(back.m_fmtSingleByte.nStyleFlags & 3));
  EXPECT_FALSE(back.m_bIsSBFont);
  // Cut inside the second record: an archive error, the panel unchanged.
  std::vector<BYTE> data((size_t)nLength);
  file.SeekToBegin();
  file.Read(data.data(), (UINT)nLength);
  // The memory file works directly on the vector's bytes without owning them, so the vector must
  // outlive it.
  CMemFile cut(data.data(), (UINT)(nLength - 100));
  CFontPanel victim;
  const FONT_FORMAT before = victim.m_fmtSingleByte;
  BOOL bThrown = FALSE;
  try {
    CArchive ar(&cut, CArchive::load);
    victim.Serialize(ar);
  } catch (CArchiveException* e) {
    bThrown = TRUE;
    // MFC exceptions are caught by pointer and have to be released with Delete.
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
  // Loading must not touch the format until all data has been read; the first record is complete
  // here, yet nothing of it may show.
  EXPECT_EQ(0, memcmp(&before, &victim.m_fmtSingleByte, sizeof(before)));
}

namespace {

// Stands in for the user at the modal sheet: it fills in the page and returns the button pressed.
// Both face fields get the same name, so the result does not depend on which one is read.
INT_PTR AcceptImportSheet(CWxPropertySheet&, CFontDlg& page) {
  EXPECT_TRUE(page.m_bImportMode);
  // A fresh profile leaves face, style and size automatic.
  EXPECT_EQ(FONTDLG_MIXED_FACE | FONTDLG_MIXED_STYLE | FONTDLG_MIXED_SIZE, page.GetMixedFlags());
  page.m_strSize = "30";
  // The automatic entry as style keeps the style automatic, while the typed face and size end
  // their automatic state.
  page.m_strStyle = page.m_strAuto;
  page.m_strSBFace = page.m_strMBFace = "WXT Quad";
  return IDOK;
}

// Changes the page before cancelling, so that a write-back despite IDCANCEL would be noticed.
INT_PTR CancelImportSheet(CWxPropertySheet&, CFontDlg& page) {
  page.m_strSize = "40";
  page.m_strSBFace = page.m_strMBFace = page.m_strStyle = "";
  return IDCANCEL;
}

}  // namespace

TEST_F(FontTest, ImportFontSheetWritesBackOnlyWhenAccepted) {
  CFontPanel* p = MakePanel();
  // The runner is static and outlives the test, so the previous one is kept and put back below.
  CFontPanel::PFN_RUN_FONT_SHEET pOld = CFontPanel::SetFontSheetRunner(CancelImportSheet);
  EXPECT_EQ(IDCANCEL, p->EditImportFont());
  // The page's "40" would have arrived as 400 tenths of a point.
  EXPECT_NE(400, p->m_fmtImport.nPointSize);
  EXPECT_TRUE(p->m_bAutoFont);
  CFontPanel::SetFontSheetRunner(AcceptImportSheet);
  EXPECT_EQ(IDOK, p->EditImportFont());
  CFontPanel::SetFontSheetRunner(pOld);
  EXPECT_EQ(300, p->m_fmtImport.nPointSize);
  EXPECT_FALSE(p->m_bAutoFont);
  EXPECT_TRUE(p->m_bAutoStyle);
  EXPECT_FALSE(p->m_bAutoSize);
}

// An italic byte of 255 counts as set and a weight of 500 already counts as bold, giving style 1 +
// 2 = 3. The colour stays 0 although the format holds 0xFF.
TEST(FontStatusTest, TakesEverythingButTheColour) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "WXT Quad");
  ff.lf.lfItalic = 255;
  ff.lf.lfWeight = 500;
  ff.nEffect = 14614;
  ff.nUnderline = 1;
  ff.nStrikeOut = 2;
  ff.SetSize(180);
  ff.crColor = 0xFF;
  CFontStatus s;
  EXPECT_EQ(0, s.m_nStyle);
  s.SetFromFormat(ff);
  EXPECT_STREQ("WXT Quad", s.m_strFace);
  EXPECT_EQ(3, s.m_nStyle);
  EXPECT_EQ(14614, s.m_nEffect);
  EXPECT_EQ(1, s.m_nUnderline);
  EXPECT_EQ(2, s.m_nStrikeOut);
  EXPECT_EQ(180, s.m_nSize);
  EXPECT_EQ(0u, s.m_crColor);
}

// Adds nothing to the fixture, but its own suite name lets these tests be selected by filter; they
// need multi-byte mode, which the fixture does not switch on itself.
class Cp932FontPanelTest : public FontTest {};

// A multi-byte section naming a face with character set 0 must not be used as it stands: loading
// puts a face with a multi-byte character set in its place.
TEST_F(Cp932FontPanelTest, SingleByteMultiByteFaceIsReplaced) {
  PutText("Font\\MultiByte", "FontName", "WXT Quad");
  PutInt("Font\\MultiByte", "CharSet", 0);
  PutInt("Font\\SingleByte", "Effect", 5);  // an index in multi-byte mode too
  CFontPanel* p = MakePanel();
  ASSERT_TRUE(g_bMultiByteMode);
  EXPECT_STRNE("WXT Quad", p->m_fmtMultiByte.lf.lfFaceName);
  EXPECT_NE(0, IsMultiByteCharSet(p->m_fmtMultiByte));
  EXPECT_EQ(0, p->m_fmtMultiByte.lf.lfWidth);
  EXPECT_EQ(14616, p->m_fmtSingleByte.nEffect);
  // The multi-byte format carries the single-byte one's attributes.
  FONT_FORMAT mb;
  p->GetMultiByteFormat(mb);
  EXPECT_EQ(14616, mb.nEffect);
  EXPECT_EQ(p->m_fmtSingleByte.nPointSize, mb.nPointSize);
  p->SaveSettings();
  // Unlike the single-byte "Font" section, which stores the id, this section gets 14616 turned
  // back into index 5.
  EXPECT_EQ(5, (int)AfxGetApp()->GetProfileInt("Font\\SingleByte", "Effect", 0));  // written as index
}
