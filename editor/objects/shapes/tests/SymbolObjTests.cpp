// The symbol object and its picker: grid codes of the program's own symbol
// font and of other fonts, the page run headless, the archive form with and
// without its extension, and the glyph measurements.
#include <gtest/gtest.h>

#include <functional>

#include "editor/objects/shapes/SymbolObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

void RunScript(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  (*(std::function<void(CSymbolDlg*)>*)pCtx)((CSymbolDlg*)pSheet->GetActivePage());
  pSheet->PressButton(PSBTN_OK);
}

INT_PTR RunPage(CSymbolDlg& page, std::function<void(CSymbolDlg*)> script) {
  CWxPropertySheet sheet("Symbol");
  sheet.AddPage(&page);
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
  const INT_PTR n = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

class SymbolTest : public EdProfileTest {};

}  // namespace

TEST(SymbolGridTest, CodesOfTheGrid) {
  const char* own = SYMBOL_DEFAULT_FONT;
  EXPECT_EQ(167, CSymbolDlg::GetGlyphCount(own));
  EXPECT_EQ(223, CSymbolDlg::GetGlyphCount("Other Symbols"));
  const struct {
    const char* pszFont;
    int nCode, nItem;
  } cases[] = {{own, 161, 94}, {own, 130, 97},  {own, 0, 0},     {own, 233, 166},
               {"X", 33, 0},   {"X", 255, 222}, {"X", 300, 222}, {"X", 161, 128}};
  for (const auto& c : cases) EXPECT_EQ(c.nItem, CSymbolDlg::ItemOfCode(c.pszFont, c.nCode)) << c.nCode;
  EXPECT_EQ(126, CSymbolDlg::CodeOfItem(own, 93));
  EXPECT_EQ(161, CSymbolDlg::CodeOfItem(own, 94));
  EXPECT_EQ(127, CSymbolDlg::CodeOfItem("X", 94));
}

TEST_F(SymbolTest, PageListsTheSymbolFontAndSelectsTheFirstCode) {
  CSymbolDlg page;
  page.m_nCode = 0;
  int nFont = -1, nItems = 0, nSel = -1;
  EXPECT_EQ(IDOK, RunPage(page, [&](CSymbolDlg* p) {
              nFont = p->m_fontCombo.FindStringExact(-1, SYMBOL_DEFAULT_FONT);
              nItems = p->m_grid.GetItemCount();
              nSel = p->m_grid.GetCurSel();
            }));
  EXPECT_GE(nFont, 0);
  EXPECT_EQ(167, nItems);
  EXPECT_EQ(0, nSel);
  EXPECT_EQ(33, page.m_nCode);
  EXPECT_STREQ(SYMBOL_DEFAULT_FONT, page.m_strFontName);
  // A face that is not installed gives way to the first symbol font.
  CSymbolDlg other;
  other.m_strFontName = "No Such Symbols";
  other.m_nCode = 161;
  EXPECT_EQ(IDOK, RunPage(other, [&](CSymbolDlg*) {}));
  EXPECT_STRNE("No Such Symbols", other.m_strFontName);
}

TEST_F(SymbolTest, ArchiveWithAndWithoutExtension) {
  CSymbolObj obj(RECT{100, 100, 600, 400});
  obj.m_strFontName = SYMBOL_DEFAULT_FONT;
  obj.m_nCode = 170;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
  }
  const ULONGLONG nSize = file.GetLength();
  BYTE* p = file.Detach();
  // The tail: version 120, code, font name (length byte), length 4, DWORD 0.
  const int nName = (int)strlen(SYMBOL_DEFAULT_FONT);
  const size_t nVersion = (size_t)nSize - 8 - (1 + nName) - 4 - 2;
  EXPECT_EQ(120, p[nVersion] | (p[nVersion + 1] << 8));
  EXPECT_EQ(4, p[nSize - 8]);
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 1: an older record (version 119) ends after the font name.
    if (pass == 1) p[nVersion] = 119;
    CMemFile in(p, (UINT)(pass == 0 ? nSize : nSize - 8));
    CSymbolObj back;
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(170, back.m_nCode);
    EXPECT_STREQ(SYMBOL_DEFAULT_FONT, back.m_strFontName);
  }
  free(p);
}

TEST_F(SymbolTest, GlyphMeasuresAndFitting) {
  CSymbolObj obj(RECT{0, 0, 720, 360});
  obj.m_strFontName = SYMBOL_DEFAULT_FONT;
  obj.m_nAngle = 90;
  LOGFONTA lf;
  obj.MakeBaseFont(lf);
  EXPECT_EQ(-720, lf.lfHeight);  // turned: the width is the height of the font
  EXPECT_EQ(SYMBOL_CHARSET, lf.lfCharSet);
  obj.m_nAngle = 0;
  obj.MakeBaseFont(lf);
  EXPECT_EQ(-360, lf.lfHeight);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CFont font;
  lf.lfHeight = -1000;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  CFont* pOld = dc.SelectObject(&font);
  ABC abc;
  ASSERT_TRUE(GetGlyphABC(&dc, 161, abc));
  ABC abc2;
  ASSERT_TRUE(GetGlyphABC(&dc, 162, abc2));
  dc.SelectObject(pOld);
  EXPECT_GT((int)abc.abcB, 0);
  EXPECT_NE(abc.abcB, abc2.abcB);  // the font's bars differ in width
  // The first choice of a character fits the rectangle to it; later ones keep it.
  CSymbolDlg page;
  page.m_strFontName = SYMBOL_DEFAULT_FONT;
  page.m_nCode = 161;
  obj.m_nAngle = 90;
  obj.m_nCode = 0;
  obj.ExchangeWithDialog(&page, TRUE);
  EXPECT_EQ(0, obj.m_rect.left);
  EXPECT_EQ(720, obj.m_rect.right);
  EXPECT_GT(obj.m_rect.bottom, 0);
  EXPECT_LT(obj.m_rect.bottom, 720);
  const RECT rcFitted = obj.m_rect;
  page.m_nCode = 162;
  obj.ExchangeWithDialog(&page, TRUE);
  EXPECT_EQ(rcFitted.bottom, obj.m_rect.bottom);
}
