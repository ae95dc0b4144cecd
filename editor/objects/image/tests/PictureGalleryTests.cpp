// The made picture (its random choice, preview, stored and older records,
// attribute masks and drawing) and the picture gallery that inserts or
// replaces picture-like objects, run headless through the modal hook.
#include <gtest/gtest.h>

#include <functional>

#include "editor/objects/image/ClipShape.h"
#include "editor/objects/image/ClipartObj.h"
#include "editor/objects/image/ImageGallery.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/objects/image/PictObj.h"
#include "editor/objects/image/tests/ClipartTestSupport.h"
#include "editor/ui/tests/ArchiveSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/kltdata/KltData.h"
#include "platform/wxres42/resource.h"

namespace {

using Bytes = std::vector<BYTE>;

// Panels hold the current defaults of new objects. Dropping them before and after a test keeps one
// test's choices out of the next, which then starts from the profile.
class PictTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    DeleteAllPanels();
  }
  void TearDown() override {
    DeleteAllPanels();
    EdProfileTest::TearDown();
  }
};

// Counts the pixels of a colour in a 24-bit memory picture of an object.
int CountPixels(CWxObj& obj, int cx, int cy, COLORREF cr) {
  CDC dc;
  dc.CreateCompatibleDC(NULL);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = cx;
  // A negative height stores the rows top down, so p[0] is the top left pixel.
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* pBits = NULL;
  HBITMAP hbm = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
  HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hbm);
  // The ground is white, so the count means something only for colours other than white.
  dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
  // This overwrites the object's own rectangle, and the caller's object keeps the new one. The DC
  // has its default mapping, so one unit is one pixel.
  obj.m_rect = CRect(0, 0, cx, cy);
  obj.Draw(&dc, 0);
  ::GdiFlush();
  // GDI may hold drawing calls back in a batch, so the bits are read only after the flush.
  int n = 0;
  const DWORD* p = (const DWORD*)pBits;
  // A COLORREF has red in its low byte, a 32-bit DIB pixel has blue there. RGB(0, 0, 255) is
  // 0xFF0000 as a COLORREF and 0x0000FF in the picture. The unused top byte is masked off in the
  // comparison.
  DWORD want = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
  for (int i = 0; i < cx * cy; ++i)
    if ((p[i] & 0xFFFFFF) == want) ++n;
  ::SelectObject(dc.m_hDC, hOld);
  ::DeleteObject(hbm);
  return n;
}

}  // namespace

TEST(PictRandomTest, ParkMillerChoiceStaysInTheCategoryRanges) {
  // Computed by hand: s1 = 1000 * 16807 mod 0x7FFFFFFF = 16807000,
  // s2 = 1154891113; 16807000 mod 37 = 9, 1154891113 mod 134 = 53.
  CPictObj obj;
  obj.m_nCategory = 0;
  // The generator's state is this global, so setting it makes the draw repeatable. PictRandomize
  // leaves the advanced state in it for the next call.
  g_nPictRandom = 1000;
  PictRandomize(&obj, FALSE);
  EXPECT_EQ(0, obj.m_nCategory);
  EXPECT_EQ(9, obj.m_nValues[0]);
  EXPECT_EQ(53, obj.m_nValues[1]);
  // Two parts were drawn, so the state moved on twice and now equals the number that chose the
  // second part.
  EXPECT_EQ(1154891113u, g_nPictRandom);
  // With a new category: 1000 mod 14 = 6 (one part of 1-29);
  // 16807000 mod 30 = 10.
  g_nPictRandom = 1000;
  // The category comes from the seed as it stands and the part from the next number, so the order
  // of these two draws decides the result.
  PictRandomize(&obj, TRUE);
  EXPECT_EQ(6, obj.m_nCategory);
  EXPECT_EQ(10, obj.m_nValues[0]);
  // Many draws: every value inside its part's range.
  for (int i = 0; i < 200; ++i) {
    // The seed is not set again here, so the rounds walk along the sequence instead of repeating
    // one draw.
    PictRandomize(&obj, TRUE);
    ASSERT_GE(obj.m_nCategory, 0);
    ASSERT_LT(obj.m_nCategory, PICT_CATEGORY_COUNT);
    for (int n = 0; n < obj.GetPartCount(); ++n) {
      ASSERT_GE(obj.m_nValues[n], (int)obj.GetPart(n)->nLowest);
      ASSERT_LE(obj.m_nValues[n], (int)obj.GetPart(n)->nHighest);
    }
  }
}

// The smaller side counts and an odd one is rounded up: of 101 and 80 it is 80, which stays, while
// of 81 and 90 it is 81, which becomes 82.
TEST(PictPreviewTest, PreviewBecomesAnEvenSquare) {
  EXPECT_EQ(80, PictPreviewSide(101, 80));
  EXPECT_EQ(82, PictPreviewSide(81, 90));
  EXPECT_EQ(100, PictPreviewSide(100, 100));
}

TEST_F(PictTest, StoredRecordAndOlderRecord) {
  CPictObj obj;
  obj.m_nCategory = 3;
  int values[4] = {7, 12, 0, -1};
  for (int i = 0; i < 4; ++i) obj.m_nValues[i] = values[i];
  // After the common record: 0, category, four values (16 bits each), 0.
  CWxObj plain;
  // A plain object with the same common attributes stores just the common record, so its length
  // marks where the picture's own bytes begin.
  plain.CopyFrom(obj);
  Bytes base = StoreToBytes(plain);
  Bytes all = StoreToBytes(obj);
  // The 16 bytes are two of zero, two for the category, four times two for the values and four
  // closing zeros.
  ASSERT_EQ(base.size() + 16, all.size());
  const Bytes tail(all.begin() + base.size(), all.end());
  // The low byte comes first, so 12 is stored as 12, 0. The value -1 becomes 0xFF, 0xFF and must
  // come back as -1, not as 65535.
  const Bytes expected = {0, 0, 3, 0, 7, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(expected, tail);
  CPictObj back;
  ASSERT_TRUE(LoadFromBytes(back, all));
  EXPECT_EQ(3, back.m_nCategory);
  EXPECT_EQ(12, back.m_nValues[1]);
  EXPECT_EQ(-1, back.m_nValues[3]);

  // The older record: 20 bytes after the common header.
  BYTE rec[20] = {0xAA, 0xAA, 5, 0, 4, 0, 9, 0, 1, 0, 2, 0};
  // The category lies at byte 2 and the values follow from byte 4, each 16 bits with the low byte
  // first. The two 0xAA bytes in front show that the start of the record is not taken for the
  // category.
  CPictObj older;
  EXPECT_TRUE(older.ReadLegacyFields(rec, 20));
  EXPECT_EQ(5, older.m_nCategory);
  EXPECT_EQ(4, older.m_nValues[0]);
  EXPECT_EQ(9, older.m_nValues[1]);
  CPictObj shortRec;
  shortRec.m_nCategory = 2;
  // One byte too few is refused before a field changes, so the category set above is still 2.
  EXPECT_FALSE(shortRec.ReadLegacyFields(rec, 19));
  EXPECT_EQ(2, shortRec.m_nCategory);
  // Through the importer: header and record, and refused when cut short.
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {};
  DWORD dwRes = 720;
  memcpy(page + 106, &dwRes, 4);
  // The file image is a header of 24 bytes, with the four corners from byte 8 on, followed by the
  // record of 20 bytes.
  Bytes file(24, 0);
  short corners[4] = {0, 0, 500, 500};
  memcpy(&file[8], corners, sizeof(corners));
  file.insert(file.end(), rec, rec + 20);
  CMemFile whole(file.data(), (UINT)file.size());
  CPictObj imported;
  // Success answers the number of bytes of header and record, 24 + 20 = 44. A failed import
  // answers 0, as the cut file below shows.
  EXPECT_EQ(44u, imported.ImportLegacyRecord(&whole, 60, page));
  EXPECT_EQ(5, imported.m_nCategory);
  CMemFile cut(file.data(), (UINT)file.size() - 1);
  CPictObj refused;
  EXPECT_EQ(0u, refused.ImportLegacyRecord(&cut, 60, page));
}

TEST_F(PictTest, DefaultsMasksAndTheProfile) {
  CPictObj fresh;
  EXPECT_EQ(0, fresh.m_nCategory);
  for (int v : fresh.m_nValues) EXPECT_EQ(1, v);

  CPictObj src;
  src.m_nCategory = 9;
  src.m_nValues[0] = 17;
  src.m_logbrush.lbColor = RGB(200, 0, 0);
  CPictObj own;
  // The top bit alone brings over the category and values, while the brush colour keeps what the
  // new object had.
  own.CopyAttributes(&src, 0x80000000);
  EXPECT_EQ(9, own.m_nCategory);
  EXPECT_EQ(17, own.m_nValues[0]);
  EXPECT_NE(RGB(200, 0, 0), own.m_logbrush.lbColor) << "0x80000000 leaves the common attributes";
  CPictObj all;
  all.CopyAttributes(&src, (DWORD)-1);
  EXPECT_EQ(RGB(200, 0, 0), all.m_logbrush.lbColor);

  // Into the panel and its profile, and back into a new object.
  src.GetAttributes((DWORD)-1);
  CPictPanel::Get()->SaveSettings();
  EXPECT_EQ(17u, App()->GetProfileInt("Objects\\MakePicture", "Value1", 0));
  EXPECT_EQ(9u, App()->GetProfileInt("Objects\\MakePicture", "Category", 0));
  // With the panel gone, the next object can get 9 and 17 only by way of the profile.
  DeleteAllPanels();
  CPictObj next;
  EXPECT_EQ(9, next.m_nCategory);
  EXPECT_EQ(17, next.m_nValues[0]);
}

TEST_F(PictTest, DrawsTheChosenPartsInTheBrushColour) {
  // The pixel counts below rest on these features of the contents data, so the test stops here
  // when one of them is absent.
  ASSERT_TRUE(ContentsDataHasFeature(201) && ContentsDataHasFeature(202) && ContentsDataHasFeature(203));
  CPictObj obj;
  obj.m_logbrush.lbColor = RGB(0, 0, 255);
  obj.m_nCategory = 0;  // head and body
  obj.m_nValues[0] = 3;
  obj.m_nValues[1] = 5;
  const int nBoth = CountPixels(obj, 110, 110, RGB(0, 0, 255));
  EXPECT_GT(nBoth, 500);
  // The value 0 leaves a part out. The head alone must give fewer blue pixels than both parts
  // together, which shows that the second part was really drawn.
  obj.m_nValues[1] = 0;  // no body
  const int nHead = CountPixels(obj, 110, 110, RGB(0, 0, 255));
  EXPECT_GT(nHead, 200);
  EXPECT_LT(nHead, nBoth);
  // With both parts left out, not a single pixel of the brush colour may appear.
  obj.m_nValues[0] = 0;
  EXPECT_EQ(0, CountPixels(obj, 110, 110, RGB(0, 0, 255)));
  // A one-part category draws centred in every family.
  for (int c : {5, 9, 12}) {
    obj.m_nCategory = c;
    obj.m_nValues[0] = 1;
    EXPECT_GT(CountPixels(obj, 80, 80, RGB(0, 0, 255)), 300) << c;
  }
}

// ---------------------------------------------------------------------------
// The gallery

namespace {

// Carries orders and answers of one gallery run. The test sets nSelect, nButton and fn beforehand,
// and DriveGallery fills in nStartPage and nPages. A start page still at -1 afterwards means that
// the hook met no property sheet.
struct GalleryRun {
  int nStartPage = -1;
  int nPages = 0;
  int nSelect = -1;  // the page to close on (-1: the start page)
  int nButton = PSBTN_OK;
  std::function<void(CPropertySheet*)> fn;
};

// Plays the user while the sheet is open. The start page is noted before any page change, fn runs
// after the change and so finds the chosen page active, and the button comes last because it
// closes the sheet.
void DriveGallery(CWnd* pWnd, void* pContext) {
  GalleryRun* r = (GalleryRun*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  r->nStartPage = pSheet->GetActiveIndex();
  r->nPages = pSheet->GetPageCount();
  if (r->nSelect >= 0) pSheet->SetActivePage(r->nSelect);
  if (r->fn) r->fn(pSheet);
  pSheet->PressButton(r->nButton);
}

INT_PTR RunGallery(UINT nCmd, const RECT& rc, CWxObj** ppObj, GalleryRun& run) {
  CImageGallery gallery(IDS_IMAGE_GALLERY);
  // A quit message left in the thread's queue could end the sheet's modal loop before the hook has
  // done its work.
  DiscardQuitMessages();
  // The hook gets the address of run as its context, so run must live until ChooseObject returns.
  // The hook set before is put back afterwards.
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveGallery, &run);
  INT_PTR n = gallery.ChooseObject(nCmd, rc, ppObj);
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

// Adds a known start state for the gallery to that of PictTest: no montage fonts, hence three
// pages, and a clip-art folder of its own.
class GalleryTest : public PictTest {
 protected:
  void SetUp() override {
    PictTest::SetUp();
    SetMontageFontLoaded(FALSE);
    // The clip-art page finds an empty clip-art folder (without one it
    // would ask for a folder).
    m_strClipart = NewTempTestFolder("gallery_clipart");
    PutString(HKEY_LOCAL_MACHINE, CompanyKey("Ed1Test\\4.2\\ClipartSection"), "ClipArtFolderPath", m_strClipart);
  }
  CString m_strClipart;
};

}  // namespace

TEST(GalleryStartTest, StartKindByClassOrCommand) {
  CPictObj pict;
  CSymbolObj symbol;
  CMontageObj montage;
  // The class of a given object wins over the command: 33111 alone means kind 2, but with a symbol
  // object it means kind 1. With command 0 the object alone decides.
  const struct {
    UINT nCmd;
    CWxObj* pObj;
    int nKind;
  } cases[] = {{33103, NULL, 0}, {33112, NULL, 1},    {33111, NULL, 2}, {33110, NULL, 3}, {33107, NULL, 4},
               {33109, NULL, 0}, {33111, &symbol, 1}, {0, &pict, 2},    {0, &montage, 3}};
  for (const auto& c : cases) EXPECT_EQ(c.nKind, FindImageGalleryKind(c.nCmd, c.pObj)) << c.nCmd;
}

TEST_F(GalleryTest, StartPagesWithAndWithoutTheMontageFonts) {
  RECT rc = {0, 0, 1000, 1000};
  // Without the fonts the montage page at index 3 is absent, so 33110 falls back to page 0 of 3.
  // With them it opens page 3 of 4. Command 33107, which stands for kind 4, starts on page 0
  // either way.
  const struct {
    UINT nCmd;
    BOOL bFonts;
    int nPage, nPages;
  } cases[] = {{33110, FALSE, 0, 3}, {33107, FALSE, 0, 3}, {33111, FALSE, 2, 3},
               {33112, FALSE, 1, 3}, {33110, TRUE, 3, 4},  {33107, TRUE, 0, 4}};
  for (const auto& c : cases) {
    SetMontageFontLoaded(c.bFonts);
    GalleryRun run;
    run.nButton = PSBTN_CANCEL;
    CWxObj* pObj = NULL;
    EXPECT_EQ(IDCANCEL, RunGallery(c.nCmd, rc, &pObj, run));
    EXPECT_EQ(c.nPage, run.nStartPage) << c.nCmd;
    EXPECT_EQ(c.nPages, run.nPages) << c.nCmd;
    EXPECT_TRUE(pObj == NULL);
  }
}

TEST_F(GalleryTest, InsertAMadePictureAndItsDefaults) {
  RECT rc = {100, 200, 1100, 1200};
  GalleryRun run;
  run.fn = [](CPropertySheet* pSheet) {
    // The cast holds because command 33111 opens the gallery on the made-picture page and nSelect
    // leaves it there.
    CPictDlg* pPage = (CPictDlg*)pSheet->GetActivePage();
    // The category is chosen first, through the list as a user would, because the part value set
    // next belongs to the chosen category.
    pPage->m_list.SetItemState(11, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pPage->SetPartValue(0, 30);
  };
  CWxObj* pObj = NULL;
  ASSERT_EQ(IDOK, RunGallery(33111, rc, &pObj, run));
  CPictObj* pPict = DYNAMIC_DOWNCAST(CPictObj, pObj);
  ASSERT_TRUE(pPict != NULL);
  EXPECT_EQ(11, pPict->m_nCategory);
  EXPECT_EQ(30, pPict->m_nValues[0]);
  // An insertion takes the rectangle as given; only a change fits a square into it.
  EXPECT_TRUE(::EqualRect(&rc, &pPict->m_rect));
  // An inserted object's values became the defaults of its kind.
  EXPECT_EQ(11, CPictPanel::Get()->m_nCategory);
  // The caller owns the object that the gallery made.
  delete pObj;
}

TEST_F(GalleryTest, ChangingAMadePictureStartsWithItsValuesAndSquaresTheRectangle) {
  CPictObj old;
  old.m_nCategory = 7;
  old.m_nValues[0] = 4;
  old.m_nAnchor = 8;  // bottom right
  // The default differs from the old object's category on purpose. Seeing 7 on the page shows that
  // the values came from the object, and finding 2 at the end shows that the default was not
  // touched.
  CPictPanel::Get()->m_nCategory = 2;
  RECT rc = {0, 0, 3000, 1000};
  int nShown = -1, nValue = -1;
  GalleryRun run;
  run.fn = [&](CPropertySheet* pSheet) {
    CPictDlg* pPage = (CPictDlg*)pSheet->GetActivePage();
    nShown = pPage->m_obj.m_nCategory;
    nValue = pPage->m_obj.m_nValues[0];
    pPage->SetPartValue(0, 6);
  };
  // The pointer works both ways: the object to change goes in and the new one comes out. The old
  // object lives on the stack here and still belongs to the caller.
  CWxObj* pObj = &old;
  ASSERT_EQ(IDOK, RunGallery(0, rc, &pObj, run));
  EXPECT_EQ(2, run.nStartPage);
  EXPECT_EQ(7, nShown);
  EXPECT_EQ(4, nValue);
  ASSERT_TRUE(pObj != &old);
  CPictObj* pNew = DYNAMIC_DOWNCAST(CPictObj, pObj);
  ASSERT_TRUE(pNew != NULL);
  EXPECT_EQ(6, pNew->m_nValues[0]);
  // A square of the height, at the bottom right of the rectangle.
  EXPECT_EQ(CRect(2000, 0, 3000, 1000), CRect(pNew->m_rect));
  // A change leaves the defaults alone.
  EXPECT_EQ(2, CPictPanel::Get()->m_nCategory);
  delete pObj;
}

TEST(GalleryTargetTest, ChangedObjectsTakeASquarePlacedByTheAnchor) {
  CPictObj old;
  RECT rc = {0, 0, 3000, 1000};
  // The square's side is the shorter one, 1000, which leaves 2000 of the width. Anchor 1 puts it
  // all to the right, 9 puts 1000 on each side, and 8 puts it all to the left.
  const struct {
    int nAnchor;
    RECT expected;
  } cases[] = {{1, {0, 0, 1000, 1000}}, {9, {1000, 0, 2000, 1000}}, {8, {2000, 0, 3000, 1000}}};
  for (const auto& c : cases) {
    old.m_nAnchor = (BYTE)c.nAnchor;
    RECT r = CImageGallery::TargetRect(rc, &old);
    EXPECT_TRUE(::EqualRect(&r, &c.expected)) << c.nAnchor << ": " << r.left << "," << r.right;
  }
  RECT tall = {0, 0, 500, 2000};
  old.m_nAnchor = 7;  // bottom centre
  // The side is now the width, 500, and the remaining 1500 of the height lie above the square.
  RECT r = CImageGallery::TargetRect(tall, &old);
  EXPECT_EQ(CRect(0, 1500, 500, 2000), CRect(r));
  // Without an old object there is no anchor to follow, so the rectangle stays as it is.
  r = CImageGallery::TargetRect(rc, NULL);
  EXPECT_TRUE(::EqualRect(&r, &rc));
}

TEST_F(GalleryTest, SymbolDefaultsAreStoredOnInsertOnly) {
  const std::string key = UserKey("Objects\\Symbol");
  RECT rc = {0, 0, 720, 720};
  GalleryRun run;
  CWxObj* pObj = NULL;
  // No fn is set, so OK takes the symbol that the page offers by itself.
  ASSERT_EQ(IDOK, RunGallery(33112, rc, &pObj, run));
  CSymbolObj* pSymbol = DYNAMIC_DOWNCAST(CSymbolObj, pObj);
  ASSERT_TRUE(pSymbol != NULL);
  EXPECT_NE(0, pSymbol->m_nCode);
  EXPECT_EQ(std::string((LPCSTR)pSymbol->m_strFontName), GetString(HKEY_CURRENT_USER, key, "FontName"));
  delete pObj;

  ::RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  // The key written by the insertion has just been deleted, so a font name found at the end could
  // come only from the change.
  CSymbolObj old;
  old.m_strFontName = SYMBOL_DEFAULT_FONT;
  old.m_nCode = 40;
  pObj = &old;
  GalleryRun change;
  int nShownCode = -1;
  // The cast relies on the sheet opening on page 1, the symbol page, which is checked after the
  // run.
  change.fn = [&](CPropertySheet* pSheet) { nShownCode = ((CSymbolDlg*)pSheet->GetActivePage())->m_nCode; };
  ASSERT_EQ(IDOK, RunGallery(0, rc, &pObj, change));
  EXPECT_EQ(1, change.nStartPage);
  EXPECT_EQ(40, nShownCode);
  ASSERT_TRUE(pObj != &old);
  EXPECT_EQ(40, ((CSymbolObj*)pObj)->m_nCode);
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, key, "FontName"));
  delete pObj;
}

TEST_F(GalleryTest, CancelKeepsTheObjectAndAnEmptyClipartPageMakesNone) {
  CPictObj old;
  CWxObj* pObj = &old;
  RECT rc = {0, 0, 1000, 1000};
  GalleryRun cancel;
  cancel.nButton = PSBTN_CANCEL;
  EXPECT_EQ(IDCANCEL, RunGallery(0, rc, &pObj, cancel));
  EXPECT_EQ(&old, pObj);
  // OK on the clip-art page without categories: result 2, nothing made.
  GalleryRun clipart;
  // The old object would open the made-picture page, so the run has to switch to page 0. The
  // result 2 has the same value as IDCANCEL.
  clipart.nSelect = 0;
  EXPECT_EQ(2, RunGallery(0, rc, &pObj, clipart));
  EXPECT_EQ(&old, pObj);
}

// A contents entry chosen on the clip-art page becomes a clip-art object of
// the target rectangle with the entry and its category.
TEST_F(GalleryTest, ClipartPageEntryBecomesAClipartObject) {
  // The index holds a single entry. The two profile values below name its category and entry
  // number 0, so the page opens with that entry chosen and OK has something to take.
  WriteTestIndex(std::string(m_strClipart) + "\\Pets.xml", "Pets", 0, 0, "", {"KLT01,ANIMAL,12,Cat"});
  App()->WriteProfileString("ClipartSection", "SelectedCategoryName", "Pets");
  App()->WriteProfileInt("ClipartSection\\SelectedDataNo", "Pets", 0);
  RECT rc = {100, 100, 1540, 820};
  CWxObj* pObj = NULL;
  GalleryRun run;
  ASSERT_EQ(IDOK, RunGallery(33103, rc, &pObj, run));
  EXPECT_EQ(0, run.nStartPage);
  CClipartObj* pClipart = DYNAMIC_DOWNCAST(CClipartObj, pObj);
  ASSERT_NE(nullptr, pClipart);
  EXPECT_STREQ("KLT01,ANIMAL,12,Cat", pClipart->GetSourcePath());
  EXPECT_STREQ("Pets", pClipart->m_strCategory);
  EXPECT_EQ(-1, pClipart->m_nContentsSet);
  EXPECT_EQ(100, pClipart->m_rect.left);
  delete pObj;
}
