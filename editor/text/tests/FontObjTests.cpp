// The font-bearing object base: formats from the panel and from a status,
// the stored form, code-page face substitution, the older format's font
// block and escaping for the template profile.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "editor/text/FieldText.h"
#include "editor/text/FontDlg.h"
#include "editor/text/FontList.h"
#include "editor/text/FontObj.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/tests/FontTestFixture.h"

namespace {

// A font-bearing object that keeps a text, like the text objects do.
class CTextHolder : public CFontObj {
  DECLARE_SERIAL(CTextHolder)
 public:
  void GetText(CString& s) override { s = m_strText; }
  void SetText(LPCTSTR psz, int) override {
    m_strText = psz;
    ++m_nSetText;
  }
  CString m_strText;
  int m_nSetText = 0;
};

IMPLEMENT_SERIAL(CTextHolder, CFontObj, 0)

std::vector<BYTE> Store(CFontObj& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
  }
  std::vector<BYTE> v((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(v.data(), (UINT)v.size());
  return v;
}

void Load(CFontObj& obj, std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  obj.Serialize(ar);
}

}  // namespace

TEST_F(FontTest, ObjectTakesThePanelFonts) {
  PutInt("Font", "TextColor", 0x0000C0);
  PutText("Font", "FontName", "WXT Duo");
  MakePanel();
  CFontObj obj;
  EXPECT_STREQ("WXT Duo", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_EQ(0x0000C0u, obj.m_fmtFont.crColor);
  EXPECT_STREQ("WXT Duo", obj.m_fmtSingleByte.lf.lfFaceName);
  EXPECT_FALSE(obj.m_bFieldChanged);
  EXPECT_EQ(0x100u, obj.GetAttributeCaps(0xFFFF));
  EXPECT_EQ(GetFontPanel(), obj.GetPanel());
}

TEST_F(FontTest, ObjectRoundTripKeepsItsFormat) {
  MakePanel();
  RECT rc = {100, 200, 1100, 700};
  CFontObj obj(rc);
  obj.m_fmtFont.SelectStyle("WXT Quad", FONTSTYLE_ITALIC | FONTSTYLE_BOLD);
  obj.m_fmtFont.SetSize(240);
  obj.m_fmtFont.nEffect = 14616;
  obj.m_fmtFont.nUnderline = 2;
  obj.m_fmtFont.nStrikeOut = 1;
  obj.m_fmtFont.crColor = 0x123456;
  std::vector<BYTE> bytes = Store(obj);
  // The record ends with the style flags whose top byte is 1, then colour
  // and 0.
  ASSERT_GE(bytes.size(), (size_t)(FONT_RECORD_SIZE + 8));
  const BYTE* pTail = bytes.data() + bytes.size() - 8;
  EXPECT_EQ(1, pTail[-1]);
  EXPECT_EQ(5, pTail[-20]);  // effect index of 14616
  EXPECT_EQ(0x56, pTail[0]);
  EXPECT_EQ(0, memcmp(pTail + 4, "\0\0\0\0", 4));
  CFontObj back;
  Load(back, bytes);
  EXPECT_STREQ("WXT Quad", back.m_fmtFont.lf.lfFaceName);
  EXPECT_STREQ("Bold Italic", back.m_fmtFont.szStyle);
  EXPECT_EQ(240, back.m_fmtFont.nPointSize);
  EXPECT_EQ(14616, back.m_fmtFont.nEffect);
  EXPECT_EQ(2, back.m_fmtFont.nUnderline);
  EXPECT_EQ(1, back.m_fmtFont.nStrikeOut);
  EXPECT_EQ(0x123456u, back.m_fmtFont.crColor);
  EXPECT_EQ(3u, back.m_fmtFont.nStyleFlags & 0xFF000003);
  EXPECT_EQ(rc.right, back.m_rect.right);
}

TEST_F(FontTest, ObjectFileWithoutColourTakesThePanelColour) {
  PutInt("Font", "TextColor", 0x00AA00);
  MakePanel();
  CFontObj older;
  older.m_fmtFont.SelectStyle("WXT Solo", 0);
  older.m_fmtFont.crColor = 0x000011;
  std::vector<BYTE> bytes = Store(older);
  bytes.resize(bytes.size() - 8);  // an older file ends after the record
  bytes[bytes.size() - 1] = 0;     // and has no version mark
  CFontObj back;
  Load(back, bytes);
  EXPECT_STREQ("WXT Solo", back.m_fmtFont.lf.lfFaceName);
  EXPECT_EQ(0x00AA00u, back.m_fmtFont.crColor);
  // Short data is an archive error and changes nothing.
  bytes.resize(bytes.size() - 10);
  CFontObj victim;
  const FONT_FORMAT before = victim.m_fmtFont;
  BOOL bThrown = FALSE;
  try {
    Load(victim, bytes);
  } catch (CArchiveException* e) {
    bThrown = TRUE;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
  EXPECT_EQ(0, memcmp(&before, &victim.m_fmtFont, sizeof(before)));
}

TEST_F(FontTest, CyrillicSystemAddsTheFaceSuffixOnce) {
  MakePanel();
  SetSystemAnsiCodePage(1251);
  CFontObj obj;
  obj.m_dwFlags = 0;  // flag bits 0 and 1 suppress the substitution
  strcpy(obj.m_fmtFont.lf.lfFaceName, "Arial");
  EXPECT_TRUE(obj.SelectFallbackFont());
  EXPECT_STREQ("Arial CYR", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_EQ(204, obj.m_fmtFont.lf.lfCharSet);
  EXPECT_FALSE(obj.SelectFallbackFont());
  EXPECT_STREQ("Arial CYR", obj.m_fmtFont.lf.lfFaceName);
  // Locked objects keep their face.
  CFontObj locked;
  strcpy(locked.m_fmtFont.lf.lfFaceName, "Courier New");
  locked.m_dwFlags = 0x02;
  EXPECT_FALSE(locked.SelectFallbackFont());
  SetSystemAnsiCodePage(1252);
  strcpy(locked.m_fmtFont.lf.lfFaceName, "Times New Roman");
  locked.m_dwFlags = 0;
  EXPECT_FALSE(locked.SelectFallbackFont());
}

TEST_F(FontTest, ThaiSystemSwitchesThaiTextToAThaiFace) {
  MakePanel();
  SetSystemAnsiCodePage(874);
  // On a Thai system GDI lists the Thai families with their own character
  // set; this system lists them as ANSI faces, so the catalogue is given
  // what a Thai system reports.
  const int nGaruda = FindFontListEntry("Garuda");
  ASSERT_GE(nGaruda, 0);
  g_FontList->ElementAt(nGaruda).lf.lfCharSet = 222;
  CTextHolder ascii;
  ascii.m_dwFlags = 0;
  ascii.m_fmtFont.SelectStyle("WXT Quad", 0);
  ascii.m_strText = "plain";
  EXPECT_FALSE(ascii.SelectFallbackFont());
  EXPECT_STREQ("WXT Quad", ascii.m_fmtFont.lf.lfFaceName);
  CTextHolder thai;
  thai.m_dwFlags = 0;
  thai.m_fmtFont.SelectStyle("WXT Quad", FONTSTYLE_BOLD);
  thai.m_strText = "a\xA1";
  EXPECT_TRUE(thai.SelectFallbackFont());
  EXPECT_STREQ("Garuda", thai.m_fmtFont.lf.lfFaceName);
  EXPECT_TRUE(thai.m_fmtFont.IsBold());
  EXPECT_EQ(1, thai.m_nSetText);
  // The chosen face can show Thai (code page bit 16 of its signature).
  HDC hDC = ::CreateCompatibleDC(NULL);
  LOGFONTA lf = thai.m_fmtFont.lf;
  lf.lfCharSet = DEFAULT_CHARSET;
  HFONT hFont = ::CreateFontIndirectA(&lf);
  HGDIOBJ hOld = ::SelectObject(hDC, hFont);
  FONTSIGNATURE sig = {};
  ::GetTextCharsetInfo(hDC, &sig, 0);
  ::SelectObject(hDC, hOld);
  ::DeleteObject(hFont);
  ::DeleteDC(hDC);
  EXPECT_NE(0u, sig.fsCsb[0] & (1u << 16)) << thai.m_fmtFont.lf.lfFaceName;
}

TEST_F(FontTest, StatusChangesApplyByTheirBits) {
  MakePanel();
  CFontObj obj;
  obj.m_fmtFont.SelectStyle("WXT Quad", 0);
  obj.m_fmtFont.SetSize(132);
  CFontStatus status;
  status.m_nSize = -1;
  status.m_nEffect = 14614;
  status.m_crColor = 0x0000FF;
  status.m_nStyle = FONTSTYLE_BOLD;
  // Only the size bit: one step up, nothing else.
  EXPECT_TRUE(obj.SetAttributes(0x100, FONTCHANGE_SIZE, FontStatusArg(&status)));
  EXPECT_EQ(152, obj.m_fmtFont.nPointSize);
  EXPECT_EQ(14610, obj.m_fmtFont.nEffect);
  EXPECT_FALSE(obj.m_fmtFont.IsBold());
  // No bits, nothing applied; a status is never written into.
  EXPECT_FALSE(obj.SetAttributes(0x100, 0, FontStatusArg(&status)));
  EXPECT_FALSE(obj.GetAttributes(0x100 | 0x0B, 0, FontStatusArg(&status)));
  EXPECT_EQ(-1, status.m_nSize);
  EXPECT_TRUE(
      obj.SetAttributes(0x100, FONTCHANGE_STYLE | FONTCHANGE_EFFECT | FONTCHANGE_COLOR, FontStatusArg(&status)));
  EXPECT_TRUE(obj.m_fmtFont.IsBold());
  EXPECT_STREQ("Bold", obj.m_fmtFont.szStyle);
  EXPECT_EQ(14614, obj.m_fmtFont.nEffect);
  EXPECT_EQ(0x0000FFu, obj.m_fmtFont.crColor);
  EXPECT_EQ(152, obj.m_fmtFont.nPointSize);
  status.m_strFace = "WXT Duo";
  EXPECT_TRUE(obj.SetAttributes(0x100, FONTCHANGE_FACE, FontStatusArg(&status)));
  EXPECT_STREQ("WXT Duo", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_TRUE(obj.m_fmtFont.IsBold());  // in its current style
}

TEST_F(FontTest, ObjectFormatAndCopies) {
  MakePanel();
  CFontObj obj;
  FONT_FORMAT ff;
  ff.SelectStyle("WXT Solo", 0);
  ff.nEffect = 6;  // below 7: an index
  ff.crColor = 0x0A0B0C;
  ff.SetSize(333);
  EXPECT_EQ(0x0A0B0Cu, obj.SetFontFormat(ff));
  EXPECT_EQ(14615, obj.m_fmtFont.nEffect);
  EXPECT_EQ(14615, obj.m_fmtSingleByte.nEffect);
  EXPECT_STREQ("WXT Solo", obj.m_fmtSingleByte.lf.lfFaceName);
  EXPECT_EQ(333, obj.m_fmtSingleByte.nPointSize);
  obj.m_fmtFont.dwReserved = 0;
  CFontObj* pClone = (CFontObj*)obj.Clone();
  ASSERT_NE(nullptr, pClone);
  EXPECT_EQ(0, memcmp(&obj.m_fmtFont, &pClone->m_fmtFont, sizeof(FONT_FORMAT)));
  delete pClone;
  // The panel's template object hands its fonts back to the panel.
  CFontDlg page;
  EXPECT_TRUE(obj.ExchangeFontDlg(&page, FALSE));
  page.m_strSize = "44.4";
  EXPECT_TRUE(obj.ExchangeFontDlg(&page, TRUE));
  EXPECT_EQ(444, obj.m_fmtFont.nPointSize);
  EXPECT_EQ(444, GetFontPanel()->GetPointSize());
}

TEST(FontObjTest, EscapeFieldText) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a{{b}}c\\d,e\r\n", "a'{{'b'}}'c\\\\d\\,e\\n"},
      {"one\rtwo\nthree", "one\\ntwo\nthree"},
      {"", ""},
  };
  for (const auto& c : cases) {
    CString s = c.in;
    CFontObj::EscapeFieldText(s);
    EXPECT_STREQ(c.out, s) << c.in;
  }
}

TEST_F(FontTest, LegacyFontBlock) {
  MakePanel();
  BYTE block[LEGACY_FONT_BLOCK_SIZE] = {0};
  const INT16 height = -120, weight = 700, points = 12, underline = 1, strike = 2, effect = 5;
  memcpy(block + 0, &height, 2);
  memcpy(block + 8, &weight, 2);
  block[10] = 1;  // italic
  block[11] = 1;  // GDI underline: never taken
  block[14] = 3;
  memcpy(block + 18, "WXT Quad", 8);
  memcpy(block + 50, "WXT Quad Bold Italic", 20);
  memcpy(block + 114, "Bold Italic", 11);
  memcpy(block + 146, &points, 2);
  memcpy(block + 148, &underline, 2);
  memcpy(block + 150, &strike, 2);
  memcpy(block + 152, &effect, 2);
  CFontObj obj;
  const FONT_FORMAT before = obj.m_fmtFont;
  EXPECT_FALSE(obj.ImportLegacyFont(block, LEGACY_FONT_BLOCK_SIZE - 1));
  EXPECT_EQ(0, memcmp(&before, &obj.m_fmtFont, sizeof(before)));
  ASSERT_TRUE(obj.ImportLegacyFont(block, sizeof(block)));
  EXPECT_STREQ("WXT Quad", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_STREQ("Bold Italic", obj.m_fmtFont.szStyle);
  EXPECT_EQ(120, obj.m_fmtFont.nPointSize);
  EXPECT_EQ(14613, obj.m_fmtFont.nEffect);  // older order: 5 is striped
  EXPECT_EQ(1, obj.m_fmtFont.nUnderline);
  EXPECT_EQ(2, obj.m_fmtFont.nStrikeOut);
  EXPECT_EQ(0, memcmp(&obj.m_fmtFont, &obj.m_fmtSingleByte, sizeof(FONT_FORMAT)));
  short bad = 9;
  memcpy(block + 152, &bad, 2);
  ASSERT_TRUE(obj.ImportLegacyFont(block, sizeof(block)));
  EXPECT_EQ(14610, obj.m_fmtFont.nEffect);
}

namespace {

class CFixedValues : public CFieldValueSource {
 public:
  BOOL GetFieldValueText(CDBMerge*, CString& s, CDBFieldItem* pItem) override {
    s = "value of " + pItem->m_strName;
    return TRUE;
  }
  BOOL GetColumnValueText(CDBMerge*, int, CString&) override { return FALSE; }
};

}  // namespace

TEST_F(FontTest, BoundFieldsMergeAndCaption) {
  MakePanel();
  CDBFieldItem item;
  item.m_strName = "[Name\\n]\\n[Town]";
  CTextHolder obj;
  obj.MergeField(NULL, FALSE);
  EXPECT_EQ(0, obj.m_nSetText);  // not bound: nothing
  EXPECT_TRUE(obj.SetField(&item, 0));
  EXPECT_TRUE(obj.m_bFieldChanged);
  EXPECT_STREQ("[Name\\n]\r\n[Town]", obj.GetCaption(3));
  obj.MergeField(NULL, TRUE);
  EXPECT_STREQ("[Name\\n]\r\n[Town]", obj.m_strText);
  obj.MergeField(NULL, FALSE);
  EXPECT_STREQ("", obj.m_strText);  // no value source registered
  CFixedValues values;
  CFieldValueSource* pOld = SetFieldValueSource(&values);
  obj.MergeField(NULL, FALSE);
  SetFieldValueSource(pOld);
  EXPECT_STREQ("value of [Name\\n]\\n[Town]", obj.m_strText);
  obj.m_pField = NULL;
}

TEST_F(FontTest, RevalidationAndFontChange) {
  CFontPanel* p = MakePanel();
  CFontObj obj;
  obj.m_fmtFont.SelectStyle("WXT Quad", FONTSTYLE_BOLD);
  EXPECT_FALSE(obj.ValidateFont());
  strcpy(obj.m_fmtFont.lf.lfFaceName, "No Such Family 4711");
  EXPECT_TRUE(obj.ValidateFont());
  EXPECT_STRNE("No Such Family 4711", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_TRUE(obj.m_fmtFont.IsBold());
  const int nCount = GetFontListCount();
  p->OnFontChange();
  EXPECT_EQ(nCount, GetFontListCount());
  EXPECT_EQ(4, (int)p->m_StyleList.GetSize());
  // Without a Unicode face, a format of another character set takes the
  // first family of the application's.
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "Whatever");
  ff.lf.lfCharSet = 204;
  ff.lf.lfWeight = 700;
  EXPECT_FALSE(ff.UseUnicodeFallback());
  EXPECT_EQ(0, ff.lf.lfCharSet);
  EXPECT_EQ(700, ff.lf.lfWeight);
  EXPECT_EQ(-132, ff.lf.lfHeight);
  EXPECT_TRUE(ff.UseUnicodeFallback());  // now of the application's set
}

namespace {

// A link with the columns "Code" and "Name" whose current record holds
// Thai text in "Name".
class CThaiMerge : public CDBMerge {
 public:
  int GetColumnCount() override { return 2; }
  CString GetColumnName(int n) override { return n == 0 ? "Code" : "Name"; }
};

class CThaiDoc : public CWxDoc {
 public:
  CDBMerge* GetDatabaseLink() override { return &m_merge; }
  CThaiMerge m_merge;
};

class CThaiColumns : public CFieldValueSource {
 public:
  BOOL GetFieldValueText(CDBMerge*, CString&, CDBFieldItem*) override { return FALSE; }
  BOOL GetColumnValueText(CDBMerge*, int n, CString& s) override {
    s = n == 1 ? "\xA1\xE8" : "A1";
    ++m_nAsked;
    return TRUE;
  }
  int m_nAsked = 0;
};

}  // namespace

TEST_F(FontTest, ThaiSystemTestsTheBoundFieldsValue) {
  MakePanel();
  SetSystemAnsiCodePage(874);
  const int nGaruda = FindFontListEntry("Garuda");
  ASSERT_GE(nGaruda, 0);
  g_FontList->ElementAt(nGaruda).lf.lfCharSet = 222;
  CThaiDoc doc;
  CThaiColumns columns;
  CFieldValueSource* pOld = SetFieldValueSource(&columns);
  CDBFieldItem item;
  CTextHolder obj;
  obj.m_dwFlags = 0;
  obj.m_pDocument = &doc;
  obj.m_strText = "ascii only";
  obj.m_fmtFont.SelectStyle("WXT Quad", 0);
  // Bound to a column of the link: its value decides, not the own text.
  item.m_strName = "Name";
  obj.m_pField = &item;
  EXPECT_TRUE(obj.SelectFallbackFont());
  EXPECT_STREQ("Garuda", obj.m_fmtFont.lf.lfFaceName);
  EXPECT_EQ(1, columns.m_nAsked);
  // A face of the Thai character set stays.
  obj.m_fmtFont.lf.lfCharSet = 222;
  EXPECT_FALSE(obj.SelectFallbackFont());
  // Bound to a field no column matches: the own text decides.
  obj.m_fmtFont.SelectStyle("WXT Quad", 0);
  item.m_strName = "Elsewhere";
  EXPECT_FALSE(obj.SelectFallbackFont());
  EXPECT_STREQ("WXT Quad", obj.m_fmtFont.lf.lfFaceName);
  SetFieldValueSource(pOld);
  obj.m_pField = NULL;
  obj.m_pDocument = NULL;
}

class Cp932FontObjTest : public FontTest {};

TEST_F(Cp932FontObjTest, MultiByteFaceAndAttributesGoApart) {
  CFontPanel* p = MakePanel();
  ASSERT_TRUE(g_bMultiByteMode);
  CFontObj obj;
  FONT_FORMAT mb = p->m_fmtMultiByte;  // the panel's multi-byte face
  ASSERT_NE(0, IsMultiByteCharSet(mb));
  mb.SetSize(360);
  mb.nEffect = 3;  // an index
  mb.crColor = 0x0000EE;
  const FONT_FORMAT singleBefore = obj.m_fmtSingleByte;
  obj.SetFontFormat(mb);
  EXPECT_STREQ(mb.lf.lfFaceName, obj.m_fmtMultiByte.lf.lfFaceName);
  EXPECT_NE(360, obj.m_fmtMultiByte.nPointSize);  // the face only
  EXPECT_STREQ(singleBefore.lf.lfFaceName, obj.m_fmtSingleByte.lf.lfFaceName);
  EXPECT_EQ(360, obj.m_fmtSingleByte.nPointSize);  // the attributes
  EXPECT_EQ(14613, obj.m_fmtSingleByte.nEffect);
  EXPECT_EQ(0x0000EEu, obj.m_fmtSingleByte.crColor);
  EXPECT_EQ(14613, obj.m_fmtFont.nEffect);
  obj.m_fmtFont.lf.lfWeight = 700;
  FONT_FORMAT drawn;
  obj.GetMultiByteFormat(drawn);
  EXPECT_STREQ(mb.lf.lfFaceName, drawn.lf.lfFaceName);
  EXPECT_EQ(360, drawn.nPointSize);
  EXPECT_EQ(700, drawn.lf.lfWeight);
  EXPECT_EQ(14613, drawn.nEffect);
  // A multi-byte face of the older format's block becomes the object's
  // multi-byte face; the single-byte face comes from the panel.
  BYTE block[LEGACY_FONT_BLOCK_SIZE] = {0};
  const INT16 weight = 400, points = 10;
  memcpy(block + 8, &weight, 2);
  block[13] = SHIFTJIS_CHARSET;
  memcpy(block + 18, mb.lf.lfFaceName, strlen(mb.lf.lfFaceName));
  memcpy(block + 146, &points, 2);
  ASSERT_TRUE(obj.ImportLegacyFont(block, sizeof(block)));
  EXPECT_NE(0, IsMultiByteCharSet(obj.m_fmtFont));
  EXPECT_EQ(0, memcmp(&obj.m_fmtFont, &obj.m_fmtMultiByte, sizeof(FONT_FORMAT)));
  EXPECT_EQ(0, memcmp(&p->m_fmtSingleByte, &obj.m_fmtSingleByte, sizeof(FONT_FORMAT)));
}
