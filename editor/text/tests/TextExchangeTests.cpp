// Text leaving and entering a text object: the native clipboard form laid
// out byte by byte and read back, and the template profile's keys read
// back by the system's profile reader and from the file's own lines.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/objects/base/WxObj.h"
#include "editor/document/WxDoc.h"
#include "editor/text/HtmlElementSource.h"
#include "editor/text/TextObj.h"
#include "editor/text/WxString.h"
#include "editor/text/tests/FontTestFixture.h"
#include "platform/framework/include/afxole.h"

namespace {

FONT_FORMAT MonoFormat(int nSize) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, "WXT Solo");
  strcpy(ff.szFullName, "WXT Solo");
  ff.lf.lfCharSet = ANSI_CHARSET;
  ff.lf.lfWeight = 400;
  ff.SetSize(nSize);
  return ff;
}

class TextExchangeTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    MakePanel();
  }
  void Prepare(CTextObj& obj, const char* psz) {
    obj.m_rect = RECT{1000, 1000, 4000, 2000};
    obj.SetFrameMode(1);
    obj.m_bFrameFollowsText = FALSE;
    obj.m_fmtFont = MonoFormat(100);
    obj.SetText(psz, 0);
  }
  std::string TempIni(const char* pszName) {
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string path = std::string(szTemp) + pszName;
    ::DeleteFileA(path.c_str());
    return path;
  }
};

TEST_F(TextExchangeTest, EmptySelectionOffersNothing) {
  CTextObj obj;
  Prepare(obj, "abc");
  COleDataSource source;
  EXPECT_FALSE(obj.CopyToDataSource(&source, 0));
}

TEST_F(TextExchangeTest, NativeFormCarriesFormatsAndInlineObjects) {
  CTextObj obj;
  Prepare(obj, "a");
  // An inline text box.
  obj.InsertChar(0, new CTextObj(RECT{0, 0, 300, 200}));
  obj.m_fmtFont = MonoFormat(240);
  obj.InsertChar('b', NULL);
  ASSERT_EQ(3, obj.GetCharCount());
  CMemFile file;
  obj.WriteNativeText(&file, 0, 3);
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  // Count, then per character 192 + 3 x 4 + 2 + 4 bytes and the object.
  const size_t kRecord = 192 + 12 + 2 + 4;
  ASSERT_GT(bytes.size(), 4 + 3 * kRecord);
  DWORD dw;
  memcpy(&dw, &bytes[0], 4);
  EXPECT_EQ(3u, dw);
  FONT_FORMAT first;
  memcpy(&first, &bytes[4], sizeof(first));
  EXPECT_STREQ("WXT Solo", first.lf.lfFaceName);
  EXPECT_EQ(100, first.nPointSize);
  WORD code;
  memcpy(&code, &bytes[4 + 192 + 12], 2);
  EXPECT_EQ('a', code);
  memcpy(&dw, &bytes[4 + kRecord - 4], 4);
  EXPECT_EQ(0u, dw) << "no object after the first character";
  memcpy(&code, &bytes[4 + kRecord + 192 + 12], 2);
  EXPECT_EQ(0, code);
  memcpy(&dw, &bytes[4 + 2 * kRecord - 4], 4);
  EXPECT_EQ(1u, dw) << "the box follows its character";

  // Read back at the caret of another text.
  CTextObj target;
  Prepare(target, "XY");
  target.SetCaret(NULL, 1);
  file.SeekToBegin();
  target.ReadNativeText(&file);
  ASSERT_EQ(5, target.GetCharCount());
  EXPECT_EQ('a', target.GetChar(1));
  EXPECT_EQ(0, target.GetChar(2));
  EXPECT_EQ('b', target.GetChar(3));
  EXPECT_EQ('Y', target.GetChar(4));
  int nOffset;
  CWxString* pObjPiece = target.GetPiece(target.FindPiece(2, &nOffset));
  ASSERT_TRUE(pObjPiece->m_pObject != NULL);
  EXPECT_TRUE(pObjPiece->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj)));
  EXPECT_EQ(&target, pObjPiece->m_pObject->m_pOwner);
  EXPECT_EQ(240, target.GetPiece(target.FindPiece(3, &nOffset))->m_Format.nPointSize);

  // A cut-off form throws and keeps what was read.
  CMemFile cut(bytes.data(), (UINT)(4 + kRecord + 10));
  CTextObj partial;
  Prepare(partial, "");
  bool bThrown = false;
  try {
    partial.ReadNativeText(&cut);
  } catch (CException* e) {
    e->Delete();
    bThrown = true;
  }
  EXPECT_TRUE(bThrown);
  EXPECT_EQ(1, partial.GetCharCount());
}

// A native form whose second character names the first one's inline
// object again (a back-reference), or names a null: the text would hold one
// object twice and delete it twice. Refused with the archive error; the
// first character and its object stay.
TEST_F(TextExchangeTest, NativeFormNamingAnObjectTwiceOrANullIsRefused) {
  for (bool bNull : {false, true}) {
    SCOPED_TRACE(bNull ? "null" : "twice");
    CTextObj* pBox = new CTextObj(RECT{0, 0, 300, 200});
    FONT_FORMAT ff = MonoFormat(100);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar << (DWORD)2;
      for (int i = 0; i < 2; ++i) {
        ar.Write(&ff, sizeof(ff));
        ar << (DWORD)0 << (DWORD)0 << (DWORD)0xFFFFFF << (WORD)0 << (DWORD)1;
        ar << (CObject*)(bNull && i == 1 ? NULL : pBox);
      }
    }
    delete pBox;
    CTextObj target;
    Prepare(target, "");
    file.SeekToBegin();
    int nCause = -1;
    try {
      target.ReadNativeText(&file);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(CArchiveException::badIndex, nCause);
    ASSERT_EQ(1, target.GetCharCount());
    int nOffset;
    EXPECT_NE(nullptr, target.GetPiece(target.FindPiece(0, &nOffset))->m_pObject);
  }
}

TEST_F(TextExchangeTest, TemplateProfileKeys) {
  const std::string ini = TempIni("textprofile.ini");
  CTextObj obj;
  Prepare(obj, "0012");
  obj.m_NumberRanges.Add(TEXT_RANGE{0, 4});
  obj.m_nHAlign = 2;
  obj.m_nLinePitch = 25;
  ASSERT_TRUE(obj.WriteProfile(TRUE, ini.c_str(), "Text1", NULL));
  // Read from the file's own lines: the system reader drops the quotes.
  std::ifstream in(ini);
  std::stringstream all;
  all << in.rdbuf();
  in.close();
  EXPECT_NE(std::string::npos, all.str().find("Text=\"{{Num,0012,9999,0012,1}}\"")) << all.str();
  char sz[128];
  ::GetPrivateProfileStringA("Text1", "Font", "", sz, sizeof(sz), ini.c_str());
  EXPECT_STREQ("WXT Solo,0,0,0,0,0,100,0", sz);
  ::GetPrivateProfileStringA("Text1", "Alignment", "", sz, sizeof(sz), ini.c_str());
  EXPECT_STREQ("2", sz);
  ::GetPrivateProfileStringA("Text1", "TextControl2", "", sz, sizeof(sz), ini.c_str());
  EXPECT_STREQ("5", sz) << "a fixed frame";
  ::GetPrivateProfileStringA("Text1", "LineInterval", "", sz, sizeof(sz), ini.c_str());
  EXPECT_STREQ("25", sz);
  // Text around the range stays outside the field; no characters, no key.
  obj.SetText("No. 7", 0);
  obj.m_NumberRanges.Add(TEXT_RANGE{4, 5});
  EXPECT_EQ("\"No. {{Num,7,9,7,1}}\"", std::string(obj.GetProfileTextValue()));
  CTextObj empty;
  Prepare(empty, "");
  ASSERT_TRUE(empty.WriteProfile(TRUE, ini.c_str(), "Text2", NULL));
  ::GetPrivateProfileStringA("Text2", "Text", "none", sz, sizeof(sz), ini.c_str());
  EXPECT_STREQ("none", sz);
  ::GetPrivateProfileStringA("Text2", "Font", "", sz, sizeof(sz), ini.c_str());
  EXPECT_STRNE("", sz);
  ::DeleteFileA(ini.c_str());
}

// Plain text pasted in both code forms replaces the selection; line ends
// fold to one carriage return and tabs become spaces.
TEST_F(TextExchangeTest, PastedTextReplacesTheSelection) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  auto paste = [](CTextObj& obj, CLIPFORMAT cf, const void* pData, size_t cb) {
    COleDataSource* pSource = new COleDataSource;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, cb);
    memcpy(::GlobalLock(h), pData, cb);
    ::GlobalUnlock(h);
    pSource->CacheGlobalData(cf, h);
    COleDataObject data;
    data.Attach(pSource->GetDataObject(), FALSE);
    BOOL bDone = obj.SetContentFromData(&data, CF_TEXT, 0);
    data.Release();
    pSource->ExternalRelease();
    return bDone;
  };
  CTextObj obj;
  Prepare(obj, "hello world");
  obj.m_bEditing = TRUE;
  obj.m_nSelStart = 0;
  obj.m_nSelEnd = 5;
  const char ansi[] = "bye\r\nnow\t!";
  ASSERT_TRUE(paste(obj, CF_TEXT, ansi, sizeof(ansi)));
  CString s;
  obj.GetText(s);
  EXPECT_STREQ("bye\r\nnow ! world", s);
  obj.m_nSelStart = 0;
  obj.m_nSelEnd = obj.GetCharCount();
  const WCHAR wide[] = L"caf\x00e9";
  ASSERT_TRUE(paste(obj, CF_UNICODETEXT, wide, sizeof(wide)));
  obj.GetText(s);
  EXPECT_STREQ("caf\xe9", s);
  // Nothing the object takes: nothing changes.
  const BYTE dib[4] = {};
  EXPECT_FALSE(paste(obj, CF_RIFF, dib, sizeof(dib)));
  obj.GetText(s);
  EXPECT_STREQ("caf\xe9", s);
  ::OleUninitialize();
}

// An older record: 8 bytes, the 24-byte common header, the 210-byte text
// block and chunks, built byte by byte.
class LegacyRecord {
 public:
  LegacyRecord() : m_bytes(8 + 24 + 210, 0) {
    Put16(8 + 8, 0);  // frame 0,0 - 3000,1000
    Put16(8 + 12, 3000);
    Put16(8 + 14, 1000);
    Put16(8 + 2, 0x1);  // fixed frame
    BYTE* b = &m_bytes[32];
    b[11] = 1;  // narrow lines
    b[14] = 1;  // centred
    Font(b + 24, 12);
  }
  static void Font(BYTE* f, short nPoints) {
    short h = -nPoints * 10, w = 400;
    memcpy(f + 0, &h, 2);
    memcpy(f + 8, &w, 2);
    strcpy((char*)f + 18, "WXT Solo");
    memcpy(f + 146, &nPoints, 2);
  }
  void Chunk(DWORD dwTag, const std::vector<BYTE>& data) {
    Put32(dwTag);
    Put32((DWORD)data.size());
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
  }
  void End() { Put32(0x80000002); }
  void Put32(DWORD d) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back((BYTE)(d >> (8 * i)));
  }
  void Put16(size_t at, WORD w) {
    m_bytes[at] = (BYTE)w;
    m_bytes[at + 1] = (BYTE)(w >> 8);
  }
  std::vector<BYTE> m_bytes;
};

TEST_F(TextExchangeTest, OlderTextRecord) {
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {};
  DWORD dwRes = 720;
  memcpy(page + 106, &dwRes, 4);
  LegacyRecord rec;
  rec.Chunk(0x80000099, {1, 2, 3, 4, 5});  // unknown: skipped
  rec.Chunk(0x80000011, {'a', 'b', 13, 'c', 'd'});
  rec.Chunk(0x80000012, {0, 0, 0, 1, 1});
  std::vector<BYTE> font(9 + 154, 0);
  font[8] = 1;
  LegacyRecord::Font(&font[9], 20);
  rec.Chunk(0x80000014, font);
  std::vector<BYTE> range(12, 0);
  range[8] = 3;
  range[10] = 5;
  rec.Chunk(0x80000015, range);
  rec.End();
  {
    CMemFile file(rec.m_bytes.data(), (UINT)rec.m_bytes.size());
    CTextObj obj;
    EXPECT_EQ(rec.m_bytes.size(), obj.ImportLegacyRecord(&file, 2, page));
    ASSERT_EQ(5, obj.GetCharCount());
    EXPECT_EQ(13, obj.GetChar(2));
    ASSERT_EQ(2, obj.GetPieceCount());
    EXPECT_EQ(120, obj.GetPiece(0)->m_Format.nPointSize);
    EXPECT_EQ(200, obj.GetPiece(1)->m_Format.nPointSize);
    ASSERT_EQ(1, obj.m_NumberRanges.GetSize());
    EXPECT_EQ(3, obj.m_NumberRanges[0].nStart);
    EXPECT_EQ(5, obj.m_NumberRanges[0].nEnd);
    EXPECT_EQ(-25, obj.m_nLinePitch);
    EXPECT_EQ(1, obj.m_nHAlign);
    EXPECT_EQ(1, obj.GetFrameMode());
  }
  // A chunk longer than what is left, or a record cut anywhere, answers 0.
  LegacyRecord bad;
  bad.Put32(0x80000011);
  bad.Put32(1000);
  bad.Put32(0);
  bad.End();
  CMemFile badFile(bad.m_bytes.data(), (UINT)bad.m_bytes.size());
  CTextObj none;
  EXPECT_EQ(0u, none.ImportLegacyRecord(&badFile, 2, page));
  for (size_t n : {size_t(20), size_t(100), rec.m_bytes.size() - 2}) {
    CMemFile cut(rec.m_bytes.data(), (UINT)n);
    CTextObj obj;
    EXPECT_EQ(0u, obj.ImportLegacyRecord(&cut, 2, page)) << n;
  }
}

}  // namespace

namespace {

// A page read element by element from a script; the last element is the
// "Dummy" sentinel.
struct HtmlElement {
  const char* text;
  int tag;
  const char* tagText;
  BOOL bold;
  double points;
  int align;
  COLORREF color;
  const char* picture;
};

class CScriptedReader : public CHtmlElementSource {
 public:
  explicit CScriptedReader(std::vector<HtmlElement> elements) : m_elements(std::move(elements)) {
    m_elements.push_back({"", 0, "<Dummy>", FALSE, 12, 0, 0, ""});
  }
  const HtmlElement& E() { return m_elements[m_nAt]; }
  CString GetText() override { return E().text; }
  int GetTagCode() override { return E().tag; }
  CString GetTagText() override { return E().tagText; }
  CString GetAttribute(LPCTSTR lpszTagText, LPCTSTR lpszName) override {
    std::string tag = lpszTagText, key = std::string(lpszName) + "=";
    size_t at = tag.find(key);
    if (at == std::string::npos) return CString();
    size_t end = tag.find('>', at);
    return tag.substr(at + key.size(), end - at - key.size()).c_str();
  }
  void SetLink(LPCTSTR lpszLink) override { m_links.push_back(lpszLink); }
  int NextElement() override { return ++m_nAt < (int)m_elements.size() ? 0 : (m_nAt = (int)m_elements.size() - 1, -1); }
  BOOL IsBold() override { return E().bold; }
  BOOL IsItalic() override { return FALSE; }
  BOOL IsUnderline() override { return FALSE; }
  BOOL IsStrikeOut() override { return FALSE; }
  CString GetFaceName() override { return "WXT Solo"; }
  double GetPointSize() override { return E().points; }
  int GetAlignment() override { return E().align; }
  COLORREF GetColor() override { return E().color; }
  CString ResolvePicture() override { return E().picture; }

  std::vector<HtmlElement> m_elements;
  std::vector<std::string> m_links;
  int m_nAt = 0;
};

// A bold 14-point paragraph becomes bold text of at most 12 points, a line
// break a carriage return, a link is handed to the reader; a colour equal to
// the page's background shows in its complement.
TEST_F(TextExchangeTest, HtmlTextTakesItsFontsWithinTheLabelsLimits) {
  CWxDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CTextObj obj(RECT{1000, 1000, 4000, 2000});
  obj.m_pDocument = &doc;
  obj.m_fmtFont = MonoFormat(100);
  CScriptedReader reader({{"Big", 0, "<P>", TRUE, 14.0, 2, RGB(255, 255, 255), ""},
                          {"", HTML_TAG_BREAK, "<BR>", FALSE, 10.0, 2, RGB(0, 0, 255), ""},
                          {"", HTML_TAG_LINK, "<A HREF=http://example.test/x>", FALSE, 10.0, 2, 0, ""},
                          {"ok", 0, "<A>", FALSE, 10.0, 2, RGB(0, 0, 255), ""}});
  int nCount = -1;
  EXPECT_EQ(1, obj.InsertHtml(&reader, &nCount));
  EXPECT_EQ(0, nCount);
  CString strText;
  obj.GetText(strText, FALSE);
  EXPECT_EQ("Big\r\nok", std::string(strText));
  EXPECT_EQ(1, obj.m_nHAlign) << "the reader's centre";
  EXPECT_EQ((std::vector<std::string>{"http://example.test/x"}), reader.m_links);
  CWxString* pFirst = obj.GetPiece(0);
  ASSERT_TRUE(pFirst != NULL);
  EXPECT_TRUE(pFirst->m_Format.IsBold());
  EXPECT_EQ(120, pFirst->m_Format.nPointSize);
  EXPECT_EQ(RGB(0, 0, 0), pFirst->m_Format.crColor) << "white on the white page shows black";
  CWxString* pLast = obj.GetPiece(obj.GetPieceCount() - 1);
  EXPECT_FALSE(pLast->m_Format.IsBold());
  EXPECT_EQ(100, pLast->m_Format.nPointSize);
  EXPECT_EQ(RGB(0, 0, 255), pLast->m_Format.crColor);
  obj.m_pDocument = NULL;
}

}  // namespace

namespace {

// A 2 x 2 24-bit picture file.
std::string WriteTinyBmp(const char* pszName) {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  std::string path = std::string(szTemp) + pszName;
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {};
  ih.biSize = sizeof ih;
  ih.biWidth = 2;
  ih.biHeight = 2;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  const BYTE pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + sizeof pixels;
  std::ofstream out(path, std::ios::binary);
  out.write((const char*)&fh, sizeof fh);
  out.write((const char*)&ih, sizeof ih);
  out.write((const char*)pixels, sizeof pixels);
  return path;
}

// The first picture floating to a side stands beside the text; a second
// picture puts both into the text at its end. A picture that cannot be
// loaded is left out.
TEST_F(TextExchangeTest, HtmlPicturesFloatBesideOrStandInTheText) {
  const std::string bmp = WriteTinyBmp("wx_html_tiny.bmp");
  struct Case {
    std::vector<int> sides;  // one picture per entry; -1 a missing file
    int nChars, nAttached;
    BOOL bAvoid;
  } cases[] = {{{2}, 1, 1, TRUE}, {{1, 0}, 3, 0, FALSE}, {{0}, 2, 0, FALSE}, {{-1}, 1, 0, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nChars * 10 + c.nAttached);
    CTextObj obj(RECT{1000, 1000, 4000, 2000});
    obj.m_fmtFont = MonoFormat(100);
    std::vector<HtmlElement> page = {{"A", 0, "<P>", FALSE, 10.0, 0, 0, ""}};
    for (int side : c.sides)
      page.push_back({"", HTML_TAG_PICTURE, "<IMG>", FALSE, 10.0, side < 0 ? 0 : side, 0,
                      side < 0 ? "C:\\no\\such\\picture.bmp" : bmp.c_str()});
    CScriptedReader reader(page);
    int nCount = 0;
    EXPECT_EQ(1, obj.InsertHtml(&reader, &nCount));
    EXPECT_EQ(c.nChars, obj.GetCharCount());
    EXPECT_EQ(c.nAttached, (int)obj.m_Attached.GetCount());
    EXPECT_EQ(c.bAvoid, obj.m_Options.m_bAvoidImages != 0);
  }
  ::DeleteFileA(bmp.c_str());
}

}  // namespace
