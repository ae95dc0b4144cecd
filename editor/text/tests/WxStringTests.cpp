// The rich text run as a record: construction, editing with the Thai order
// rules, copying and the stored form of every version, read from bytes laid
// out by hand.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/objects/image/BitmapObj.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextObj.h"
#include "editor/text/WxString.h"
#include "editor/ui/AppSettings.h"
#include "editor/text/tests/FontTestFixture.h"

namespace {

// An inline object that counts its instances and stores one DWORD.
class CCountingObj : public CWxObj {
  DECLARE_SERIAL(CCountingObj)
 public:
  CCountingObj() { ++s_nAlive; }
  ~CCountingObj() override { --s_nAlive; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << (DWORD)m_rect.right;
    else {
      DWORD dw;
      ar >> dw;
      m_rect.right = (LONG)dw;
      m_rect.bottom = 40;
    }
  }
  void GetText(CString& s) override { s = "inline"; }
  static int s_nAlive;
};

int CCountingObj::s_nAlive = 0;
IMPLEMENT_SERIAL(CCountingObj, CWxObj, 0)

class Bytes {
 public:
  Bytes& W(WORD w) {
    m_v.push_back((BYTE)w);
    m_v.push_back((BYTE)(w >> 8));
    return *this;
  }
  Bytes& D(DWORD d) { return W((WORD)d).W((WORD)(d >> 16)); }
  Bytes& Raw(const void* p, size_t n) {
    m_v.insert(m_v.end(), (const BYTE*)p, (const BYTE*)p + n);
    return *this;
  }
  // A format record: face, effect index, size, style flags.
  Bytes& Record(const char* pszFace, INT32 nEffect, INT32 nSize, BOOL bItalic) {
    BYTE rec[FONT_RECORD_SIZE] = {0};
    INT32 h = -nSize;
    memcpy(rec, &h, 4);
    rec[20] = bItalic ? 1 : 0;
    strcpy((char*)rec + 28, pszFace);
    memcpy(rec + 156, &nEffect, 4);
    memcpy(rec + 168, &nSize, 4);
    return Raw(rec, sizeof(rec));
  }
  std::vector<BYTE> m_v;
};

// Reads a run from bytes; FALSE when the archive reported an error.
BOOL LoadRun(CWxString& run, std::vector<BYTE>& v) {
  CMemFile file(v.data(), (UINT)v.size());
  try {
    CArchive ar(&file, CArchive::load);
    run.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

std::vector<BYTE> StoreRun(CWxString& run) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    run.Serialize(ar);
  }
  std::vector<BYTE> v((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(v.data(), (UINT)v.size());
  return v;
}

// Characters "AB", a format, then the seven DWORDs of the header.
Bytes Header(DWORD dwLegacy, DWORD dwAngle, DWORD dwVertical, DWORD dwTrailing, DWORD dwPitch, DWORD dwVersion) {
  Bytes b;
  b.W(2).W('A').W('B').Record("WXT Quad", 3, 200, TRUE);
  b.D(dwLegacy).D(30).D(dwAngle).D(dwVertical).D(dwTrailing).D(dwPitch).D(dwVersion);
  return b;
}

}  // namespace

TEST(WxStringTest, OldVersionsCarryNoColoursNorObject) {
  const struct {
    DWORD legacy, pitch, version, expectedPitch;
  } cases[] = {{1, 7, 0, 50}, {2, 7, 0, 100}, {3, 7, 0, 7}, {1, 7, 101, 7}};
  for (const auto& c : cases) {
    Bytes b = Header(c.legacy, 0x00010384, 3, 1, c.pitch, c.version);
    b.D(0xDEAD);  // the one trailing DWORD
    CWxString run;
    ASSERT_TRUE(LoadRun(run, b.m_v)) << c.version;
    EXPECT_EQ(c.expectedPitch, (DWORD)run.m_nCharPitch) << c.legacy << " " << c.version;
    EXPECT_EQ(2, run.GetSize());
    EXPECT_EQ('B', run[1]);
    EXPECT_EQ(900, run.m_nAngle);
    EXPECT_EQ(1, run.m_bVertical);
    EXPECT_EQ(30, run.m_nTextAlign);
    EXPECT_EQ(14613, run.m_Format.nEffect);
    EXPECT_EQ(200, run.m_Format.nPointSize);
    EXPECT_EQ(FONTSTYLE_ITALIC, (int)(run.m_Format.nStyleFlags & 3));
    EXPECT_EQ(0xFFFFFFu, run.m_crBack);
    EXPECT_EQ(nullptr, run.GetInlineObject());
    EXPECT_EQ(2, run.m_Metrics.GetSize());
    EXPECT_EQ(WXGLYPH_BY_CODE, run.m_Glyphs[0]);
  }
}

// The stored angle keeps its low 16 bits as they are: 3600 and more are not
// folded back into one turn.
TEST(WxStringTest, StoredAngleKeepsItsLowWord) {
  const struct {
    DWORD stored;
    int angle;
  } cases[] = {{0x00010384, 900}, {0x00000E10, 3600}, {0x00020E74, 3700}, {0xFFFF1C20, 7200}};
  for (const auto& c : cases) {
    Bytes b = Header(3, c.stored, 0, 1, 7, 0);
    b.D(0xDEAD);
    CWxString run;
    ASSERT_TRUE(LoadRun(run, b.m_v)) << c.stored;
    EXPECT_EQ(c.angle, run.m_nAngle) << c.stored;
  }
}

TEST(WxStringTest, Version102TakesTheSecondColour) {
  Bytes b = Header(0, 0, 0, 0, 0, 102);
  b.D(0x111111).D(0x222222).D(0x333333).W(0).W(0);  // two null references
  CWxString run;
  ASSERT_TRUE(LoadRun(run, b.m_v));
  EXPECT_EQ(0x222222u, run.m_Format.crColor);
  EXPECT_EQ(0x333333u, run.m_crBack);
  EXPECT_EQ(nullptr, run.GetInlineObject());
}

TEST(WxStringTest, Version200WithAnInlineObjectIsDeletedOnce) {
  ASSERT_EQ(0, CCountingObj::s_nAlive);
  {
    // The object as a new class, its data, then a back-reference to it
    // (index 2: the class took 1); then the skipped block of version 200.
    Bytes b = Header(0, 0, 0, 0, 0, 200);
    b.D(0).D(0x444444).D(0xFFFFFF);
    b.W(0xFFFF).W(0).W(12).Raw("CCountingObj", 12).D(300);
    b.W(0x0002);
    b.D(3).Raw("xyz", 3);
    CWxString run;
    ASSERT_TRUE(LoadRun(run, b.m_v));
    EXPECT_EQ(1, CCountingObj::s_nAlive);
    ASSERT_NE(nullptr, run.GetInlineObject());
    EXPECT_EQ(300, run.m_nAdvance);
    EXPECT_EQ(40, run.m_nHeight);
    EXPECT_EQ(40, run.m_nAscent);
    EXPECT_EQ(0x444444u, run.m_Format.crColor);
    // Written back: the same layout, the object twice.
    CWxString copy;
    std::vector<BYTE> v = StoreRun(run);
    ASSERT_TRUE(LoadRun(copy, v));
    EXPECT_EQ(2, CCountingObj::s_nAlive);
    EXPECT_EQ(200u, *(DWORD*)&v[6 + FONT_RECORD_SIZE + 24]);
  }
  EXPECT_EQ(0, CCountingObj::s_nAlive);
}

TEST(WxStringTest, DamagedDataChangesNothing) {
  ASSERT_EQ(0, CCountingObj::s_nAlive);
  CWxString run;
  WORD codes[] = {'x'};
  run.InsertChars(0, codes, 1);
  // Cut inside the skipped block after the object: the object read is
  // dropped again.
  Bytes b = Header(0, 0, 0, 0, 0, 200);
  b.D(0).D(0).D(0).W(0xFFFF).W(0).W(12).Raw("CCountingObj", 12).D(300).W(0x0002).D(100).Raw("ab", 2);
  EXPECT_FALSE(LoadRun(run, b.m_v));
  EXPECT_EQ(0, CCountingObj::s_nAlive);
  EXPECT_EQ(1, run.GetSize());
  EXPECT_EQ('x', run[0]);
  // A class that is not registered.
  Bytes u = Header(0, 0, 0, 0, 0, 102);
  u.D(0).D(0).D(0).W(0xFFFF).W(0).W(9).Raw("CNotThere", 9);
  EXPECT_FALSE(LoadRun(run, u.m_v));
  EXPECT_EQ(1, run.GetSize());
  // Short header.
  Bytes s = Header(0, 0, 0, 0, 0, 200);
  s.m_v.resize(s.m_v.size() - 2);
  EXPECT_FALSE(LoadRun(run, s.m_v));
}

TEST(WxStringTest, RoundTripKeepsTheRun) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "WXT Solo");
  ff.nEffect = 14616;
  ff.crColor = 0x0000AA;
  CWxString run(ff);
  run.InsertText(0, "Hi\r", 3);
  run.SetAngle(-900);
  run.SetVertical(TRUE);
  run.SetCharPitch(25);
  run.m_crBack = 0x00BB00;
  run.m_nTextAlign = 6;
  std::vector<BYTE> v = StoreRun(run);
  CWxString back;
  ASSERT_TRUE(LoadRun(back, v));
  CString s;
  back.GetText(s);
  EXPECT_STREQ("Hi\r", s);
  EXPECT_EQ(1, back.GetLineEnd());
  EXPECT_EQ(2700, back.m_nAngle);
  EXPECT_TRUE(back.m_bVertical);
  EXPECT_EQ(25, back.m_nCharPitch);
  EXPECT_EQ(0x00BB00u, back.m_crBack);
  EXPECT_EQ(0x0000AAu, back.m_Format.crColor);
  EXPECT_EQ(14616, back.m_Format.nEffect);
  EXPECT_EQ(6, back.m_nTextAlign);
}

TEST(WxStringTest, ThaiMarksKeepTheirOrder) {
  FONT_FORMAT thai;
  thai.lf.lfCharSet = 222;
  const struct {
    BOOL bThai;
    std::vector<WORD> start, insert, result;
  } cases[] = {
      // Upper vowel after consonant and tone mark goes before the tone mark.
      {TRUE, {0xA1, 0xE8}, {0xD4}, {0xA1, 0xD4, 0xE8}},
      {FALSE, {0xA1, 0xE8}, {0xD4}, {0xA1, 0xE8, 0xD4}},
      // Lower vowel after an upper vowel goes before it; only the first of
      // two codes is inserted.
      {TRUE, {0xA1, 0xD4}, {0xD8}, {0xA1, 0xD8, 0xD4}},
      {TRUE, {0xA1, 0xD4}, {0xD8, 0xA2}, {0xA1, 0xD8, 0xD4}},
      {TRUE, {0xA1, 0xE8}, {0xD4, 0xA2}, {0xA1, 0xD4, 0xE8}},
      {TRUE, {0xA1, 0xA2}, {0xD4, 0xA3}, {0xA1, 0xA2, 0xD4, 0xA3}},
  };
  for (const auto& c : cases) {
    CWxString run;
    if (c.bThai) run.SetFontFormat(thai);
    run.InsertChars(0, c.start.data(), (int)c.start.size());
    run.InsertChars((int)run.GetSize(), c.insert.data(), (int)c.insert.size());
    ASSERT_EQ(c.result.size(), (size_t)run.GetSize());
    for (size_t i = 0; i < c.result.size(); ++i) EXPECT_EQ(c.result[i], run[(int)i]) << i;
    EXPECT_EQ(run.GetSize(), run.m_Metrics.GetSize());
    EXPECT_EQ(run.GetSize(), run.m_Glyphs.GetSize());
  }
}

TEST(WxStringTest, TextEditingAndInlineObjects) {
  CWxString wide;
  WORD code = 0x82A0;
  wide.InsertChars(0, &code, 1);
  CString s;
  wide.GetText(s);
  ASSERT_EQ(2, s.GetLength());
  EXPECT_EQ(0x82, (BYTE)s[0]);
  EXPECT_EQ(0xA0, (BYTE)s[1]);
  ASSERT_EQ(0, CCountingObj::s_nAlive);
  RECT rc = {0, 0, 100, 50};
  CCountingObj* pObj = new CCountingObj;
  pObj->m_rect = rc;
  CWxString held(pObj);
  EXPECT_EQ(1, held.GetSize());
  EXPECT_EQ(WXGLYPH_OBJECT, held.m_Glyphs[0]);
  EXPECT_EQ(100, held.m_nAdvance);
  EXPECT_EQ(50, held.m_nAscent);
  held.GetText(s);
  EXPECT_STREQ("inline", s);
  held.RemoveChars(-3, 0);
  EXPECT_EQ(1, CCountingObj::s_nAlive);
  held.RemoveChars(0, 1);
  EXPECT_EQ(0, CCountingObj::s_nAlive);
  EXPECT_EQ(0, held.GetSize());
  EXPECT_EQ(0, held.m_Metrics.GetSize());
  // Counts past the end are cut.
  CWxString run;
  run.InsertText(0, "abcdef", 6);
  run.RemoveChars(4, 100);
  run.GetText(s);
  EXPECT_STREQ("abcd", s);
  EXPECT_FALSE(CWxString().HasVisibleChars());
  run.RemoveAll();
  WORD blanks[] = {32, 13};
  run.InsertChars(0, blanks, 2);
  EXPECT_FALSE(run.HasVisibleChars());
}

// Assign clones the inline object by its kind: a picture as a picture of
// its class, an inline text box as a text object with its own characters;
// an object of another kind is not carried over.
TEST_F(FontTest, AssignClonesInlineObjectsByKind) {
  RECT rc = {10, 20, 110, 70};
  CWxString pictureRun(new CBitmapObj(rc));
  pictureRun.m_nAdvance = 77;
  CWxString copy;
  copy.Assign(pictureRun);
  ASSERT_NE(nullptr, copy.GetInlineObject());
  EXPECT_NE(pictureRun.GetInlineObject(), copy.GetInlineObject());
  EXPECT_TRUE(copy.GetInlineObject()->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
  EXPECT_EQ(110, copy.GetInlineObject()->m_rect.right);
  EXPECT_EQ(77, copy.m_nAdvance);

  CTextObj* pBox = new CTextObj(RECT{0, 0, 300, 120});
  pBox->PresetInlineBox();
  pBox->SetText("xy", 0);
  CWxString boxRun(pBox);
  copy.Assign(boxRun);  // the picture goes, the box is cloned
  ASSERT_NE(nullptr, copy.GetInlineObject());
  ASSERT_NE(pBox, copy.GetInlineObject());
  ASSERT_TRUE(copy.GetInlineObject()->IsKindOf(RUNTIME_CLASS(CTextObj)));
  CTextObj* pCopied = (CTextObj*)copy.GetInlineObject();
  EXPECT_TRUE(pCopied->m_bInlineBox);
  CString s;
  copy.GetText(s);
  EXPECT_STREQ("xy", s);
  pBox->SetText("changed", 0);  // the copy is its own object
  copy.GetText(s);
  EXPECT_STREQ("xy", s);

  ASSERT_EQ(0, CCountingObj::s_nAlive);
  {
    CWxString other(new CCountingObj);
    copy.Assign(other);  // another kind: no object
    EXPECT_EQ(nullptr, copy.GetInlineObject());
    EXPECT_EQ(1, CCountingObj::s_nAlive);
  }
  EXPECT_EQ(0, CCountingObj::s_nAlive);
  // SetOrigin leaves an inline object where its box put it; an offset
  // moves it.
  const RECT before = pictureRun.GetInlineObject()->m_rect;
  pictureRun.SetOrigin(5000, 6000);
  EXPECT_EQ(before.left, pictureRun.GetInlineObject()->m_rect.left);
  pictureRun.OffsetOrigin(5, 0);
  EXPECT_EQ(before.left + 5, pictureRun.GetInlineObject()->m_rect.left);
  EXPECT_EQ(5005, pictureRun.m_nOriginX);
}

TEST_F(FontTest, FullWidthSpaceAndPixelUnit) {
  EXPECT_EQ((WORD)32, CWxString::GetFullWidthSpace());  // no double-byte space under 1252
  PutInt("Font", "FontPixelUnit", 500);
  RefreshFontPixelUnit();
  EXPECT_EQ(64, CWxString().m_nPixelUnit);
  PutInt("Font", "FontPixelUnit", 0);
  EXPECT_EQ(64, CWxString().m_nPixelUnit);  // cached until refreshed
  RefreshFontPixelUnit();
  EXPECT_EQ(1, CWxString().m_nPixelUnit);
  PutInt("Font", "FontPixelUnit", 12);
  CAppSettings settings;
  settings.LoadAppSettings();  // a settings load refreshes it
  EXPECT_EQ(12, CWxString().m_nPixelUnit);
}

class Cp932WxStringTest : public FontTest {};

TEST_F(Cp932WxStringTest, DoubleByteTextAndFullWidthSpace) {
  EXPECT_EQ((WORD)0x8140, CWxString::GetFullWidthSpace());
  CWxString run;
  run.InsertText(0, "a\x82\xa0\x81\x40", 5);
  ASSERT_EQ(3, run.GetSize());
  EXPECT_EQ(0x82A0, run[1]);
  EXPECT_EQ(0x8140, run[2]);
  CString s;
  run.GetText(s);
  EXPECT_STREQ("a\x82\xa0\x81\x40", s);
  run.RemoveChars(0, 2);
  EXPECT_FALSE(run.HasVisibleChars());
}
