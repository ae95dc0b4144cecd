// The symbol object and its picker: grid codes of the program's own symbol
// font and of other fonts, the page run headless, the archive form with and
// without its extension, the glyph measurements, the drawn glyph and the
// placeholder of a merged symbol by their pixels, and symbols in a label
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/SymbolObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"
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

// The bounding box of the pixels that are not white.
CRect InkBox(const CPixelCanvas& canvas) {
  CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.At(x, y) != RGB(255, 255, 255)) {
        box.left = std::min(box.left, (LONG)x);
        box.top = std::min(box.top, (LONG)y);
        box.right = std::max(box.right, (LONG)x + 1);
        box.bottom = std::max(box.bottom, (LONG)y + 1);
      }
  return box;
}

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

// The test symbol font draws every code as a box from 5 % to 95 % of its
// advance, from the baseline up to 70 % of the em; the cell is 80 % ascent
// and 20 % descent. Stretched to the object, the box spans the rectangle's
// width along the baseline and 10 % to 80 % of it across (measured from the
// cell's top); a turned symbol lies the same way turned clockwise.
TEST_F(SymbolTest, GlyphIsStretchedOverTheRectangle) {
  const RECT rc = {40, 30, 240, 130};  // 200 x 100
  struct Case {
    int nAngle;
    RECT rcInk;
  } cases[] = {
      {0, {40, 40, 240, 110}},   // across: 10 % .. 80 % of the height
      {90, {80, 30, 220, 130}},  // the cell's top on the right: 80 % .. 10 % of the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nAngle);
    CPixelCanvas canvas(300, 200);
    ASSERT_TRUE(canvas.Ok());
    CSymbolObj obj(rc);
    obj.m_strFontName = SYMBOL_DEFAULT_FONT;
    obj.m_nCode = 161;
    obj.m_nAngle = c.nAngle;
    obj.m_logpen.lopnColor = RGB(0, 0, 0);
    obj.Draw(canvas.DC(), 0);
    ::GdiFlush();
    const CRect ink = InkBox(canvas);
    EXPECT_NEAR(c.rcInk.left, ink.left, 3);
    EXPECT_NEAR(c.rcInk.top, ink.top, 3);
    EXPECT_NEAR(c.rcInk.right, ink.right, 3);
    EXPECT_NEAR(c.rcInk.bottom, ink.bottom, 3);
    // The box is solid: its middle is inked.
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(ink.CenterPoint().x, ink.CenterPoint().y));
  }
}

// While a merged value stands in for a bound symbol, the object shows the
// placeholder picture centred in its rectangle instead of a glyph; an
// unbound symbol draws its glyph even with merging on.
TEST_F(SymbolTest, MergedBoundSymbolShowsThePlaceholder) {
  const RECT rc = {40, 30, 240, 130};
  HBITMAP hbm = (HBITMAP)::LoadImage(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_SYMBOL_PLACEHOLDER), RT_BITMAP),
                                     MAKEINTRESOURCE(IDB_SYMBOL_PLACEHOLDER), IMAGE_BITMAP, 0, 0, 0);
  ASSERT_NE(nullptr, hbm);
  BITMAP bm;
  ASSERT_TRUE(::GetObject(hbm, sizeof(bm), &bm));
  ASSERT_LT(bm.bmWidth, 200);
  ASSERT_LT(bm.bmHeight, 100);
  // The picture as it is, for comparison.
  CPixelCanvas picture(bm.bmWidth, bm.bmHeight);
  {
    CDC src;
    ASSERT_TRUE(src.CreateCompatibleDC(NULL));
    HGDIOBJ hOld = ::SelectObject(src.m_hDC, hbm);
    ::BitBlt(picture.DC()->m_hDC, 0, 0, bm.bmWidth, bm.bmHeight, src.m_hDC, 0, 0, SRCCOPY);
    ::SelectObject(src.m_hDC, hOld);
  }
  ::DeleteObject(hbm);

  CDBFieldItem field;
  CSymbolObj obj(rc);
  obj.m_strFontName = SYMBOL_DEFAULT_FONT;
  obj.m_nCode = 161;
  obj.m_logpen.lopnColor = RGB(0, 0, 0);
  obj.m_bMerged = 1;
  obj.m_pField = &field;
  CPixelCanvas canvas(300, 200);
  canvas.DC()->SetBkColor(RGB(255, 255, 255));
  obj.Draw(canvas.DC(), 0);
  ::GdiFlush();
  const int x0 = rc.left + (200 - bm.bmWidth) / 2, y0 = rc.top + (100 - bm.bmHeight) / 2;
  int nDiffering = 0;
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x)
      if (canvas.At(x0 + x, y0 + y) != picture.At(x, y)) ++nDiffering;
  EXPECT_EQ(0, nDiffering);
  // Outside the picture the rectangle stays the background: no glyph box.
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(rc.left + 10, rc.top + 50));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(rc.right - 10, rc.top + 50));
  // Nothing outside the rectangle.
  const CRect ink = InkBox(canvas);
  EXPECT_GE(ink.left, rc.left);
  EXPECT_GE(ink.top, rc.top);
  EXPECT_LE(ink.right, rc.right);
  EXPECT_LE(ink.bottom, rc.bottom);

  obj.m_pField = NULL;
  CPixelCanvas plain(300, 200);
  obj.Draw(plain.DC(), 0);
  ::GdiFlush();
  EXPECT_EQ(RGB(0, 0, 0), plain.At(rc.left + 10, rc.top + 50));
}

// Symbols keep their character, face, turn and rectangle through a label
// file saved and opened again.
TEST_F(SymbolTest, SymbolsOfALabelFileComeBackAfterSaving) {
  const CString folder = NewTempTestFolder("symbols");
  const CString path = folder + "\\symbols.lbl";
  struct Kept {
    int nCode, nAngle;
    RECT rc;
  } kept[] = {{161, 0, {100, 100, 700, 400}}, {200, 90, {800, 100, 1000, 900}}};
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  for (const Kept& k : kept) {
    CSymbolObj* p = new CSymbolObj(k.rc);
    p->m_strFontName = SYMBOL_DEFAULT_FONT;
    p->m_nCode = k.nCode;
    p->m_nAngle = k.nAngle;
    pDoc->AddObject(p, FALSE, NULL);
  }
  ASSERT_TRUE(pDoc->OnSaveDocument(path));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path));
  std::vector<CSymbolObj*> symbols;
  CWxObjList* pList = pLoaded->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CSymbolObj))) symbols.push_back((CSymbolObj*)pObj);
  }
  ASSERT_EQ(2u, symbols.size());
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept[i].nCode, symbols[i]->m_nCode);
    EXPECT_EQ(kept[i].nAngle, symbols[i]->m_nAngle);
    EXPECT_STREQ(SYMBOL_DEFAULT_FONT, symbols[i]->m_strFontName);
    EXPECT_EQ(CRect(kept[i].rc), CRect(symbols[i]->m_rect));
  }
  delete pLoaded;
  ::DeleteFileA(path);
  ::RemoveDirectoryA(folder);
}
