// The frame object: defaults of a fresh profile, the atlas and tile a style
// uses, the tile frame's size and placement, styles that draw nothing, the
// hollow hit test, the archive and the older records, the outline frames of
// the contents-data library and the page run headless.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/shapes/FrameObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/tests/ArchiveSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"
#include "platform/wxres42/resource.h"

namespace {

typedef std::vector<BYTE> Bytes;

// MakeFrame gives its frames this pen colour, which lets the tests count a frame's pixels and tell
// them from the paper.
const COLORREF kInk = RGB(200, 0, 0);
const COLORREF kPaper = RGB(255, 255, 255);

// Puts the application's list of panels aside for the test and restores it afterwards. Frames take
// their defaults from a panel, so one left by an earlier test would change what a new frame looks
// like.
class FrameTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // Every test starts without panels, as on a fresh start.
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
  }
  void TearDown() override {
    // Deletes the panels the test created. It has to run before the saved ones return to the list,
    // or they would be deleted with them.
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
    EdProfileTest::TearDown();
  }
  // Holds pointers only; a CObList does not delete its elements.
  CObList m_saved;
};

// The atlas of the resource library as 1-bit rows: true for ink.
struct Atlas {
  int cx = 0, cy = 0;
  // The rows one after another, so pixel (x, y) has the index y * cx + x.
  std::vector<bool> ink;
  bool At(int x, int y) const { return ink[(size_t)y * cx + x]; }
};

// Copies the bitmap onto a pixel canvas, which can be read in one way whatever the bitmap's colour
// depth, and takes black as ink. When the resource does not load, cx stays 0, so callers check the
// width before they use At.
Atlas LoadAtlasBits(UINT nID) {
  Atlas a;
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_BITMAP);
  HBITMAP hbm = (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (hbm == NULL) return a;
  CPixelCanvas* pCanvas = NULL;
  BITMAP bm;
  ::GetObject(hbm, sizeof(bm), &bm);
  pCanvas = new CPixelCanvas(bm.bmWidth, bm.bmHeight);
  HDC hdc = ::CreateCompatibleDC(NULL);
  HGDIOBJ hOld = ::SelectObject(hdc, hbm);
  ::BitBlt(pCanvas->DC()->m_hDC, 0, 0, bm.bmWidth, bm.bmHeight, hdc, 0, 0, SRCCOPY);
  ::SelectObject(hdc, hOld);
  ::DeleteDC(hdc);
  ::DeleteObject(hbm);
  a.cx = bm.bmWidth;
  a.cy = bm.bmHeight;
  for (int y = 0; y < a.cy; ++y)
    for (int x = 0; x < a.cx; ++x) a.ink.push_back(pCanvas->At(x, y) == RGB(0, 0, 0));
  delete pCanvas;
  return a;
}

// The caller owns the frame and deletes it, unless it goes into a document.
CFrameObj* MakeFrame(int nCategory, int nStyle, const RECT& rc) {
  CFrameObj* p = new CFrameObj(rc);
  p->m_nCategory = nCategory;
  p->m_nStyle = nStyle;
  p->m_logpen.lopnColor = kInk;
  return p;
}

// The bounding box of the pixels in colour cr; empty when there are none.
RECT InkBounds(const CPixelCanvas& c, COLORREF cr) {
  // Starts inside out, so the first matching pixel sets all four sides. Right and bottom are
  // exclusive.
  RECT rc = {c.Width(), c.Height(), 0, 0};
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.At(x, y) == cr) {
        if (x < rc.left) rc.left = x;
        if (y < rc.top) rc.top = y;
        if (x + 1 > rc.right) rc.right = x + 1;
        if (y + 1 > rc.bottom) rc.bottom = y + 1;
      }
  // Each hit sets right to at least 1, so 0 means that there was none.
  if (rc.right == 0) ::SetRectEmpty(&rc);
  return rc;
}

}  // namespace

// Follows the defaults from frame to panel to profile and back. A new frame reads the panel,
// GetAttributes writes the frame's values to it, and SaveSettings passes them on to the profile.
TEST_F(FrameTest, FreshProfileGivesTheFirstTileFrameCentred) {
  CFrameObj frame(RECT{0, 0, 100, 100});
  EXPECT_EQ(0, frame.m_nCategory);
  EXPECT_EQ(0, frame.m_nStyle);
  EXPECT_EQ(1, frame.m_bCenter);
  EXPECT_EQ(71, frame.QueryInfo(22, 0, NULL));
  EXPECT_EQ(0x2Au, frame.GetAttributeCaps((DWORD)-1));
  // New defaults reach new frames through the panel, and the profile.
  frame.m_nCategory = 2;
  frame.m_nStyle = 17;
  frame.m_bCenter = 0;
  frame.GetAttributes(0x80000000);
  CFrameObj next;
  EXPECT_EQ(2, next.m_nCategory);
  EXPECT_EQ(17, next.m_nStyle);
  EXPECT_EQ(0, next.m_bCenter);
  CFramePanel::GetFramePanel()->SaveSettings();
  // A second panel object, so the values it shows can only have come from the profile.
  CFramePanel reloaded;
  reloaded.LoadSettings();
  EXPECT_EQ(2, reloaded.m_nCategory);
  EXPECT_EQ(17, reloaded.m_nStyle);
  EXPECT_EQ(0, reloaded.m_bCenter);
  // The panel's record is the three values as words, nothing else.
  CFramePanel panel;
  panel.m_nCategory = 3;
  panel.m_nStyle = -1;
  panel.m_bCenter = 1;
  const Bytes b = StoreToBytes(panel);
  // Category 3, style -1 as the word 0xFFFF and centre 1, each with the low byte first.
  EXPECT_EQ((Bytes{3, 0, 0xFF, 0xFF, 1, 0}), b);
  CFramePanel back;
  ASSERT_TRUE(LoadFromBytes(back, b));
  EXPECT_EQ(-1, back.m_nStyle);
}

// An atlas has ten tiles in a row, so style 12 is row 1, column 2. The first half checks which
// atlas is chosen, the second that the frame's pixels match that tile of it.
TEST_F(FrameTest, StyleTwelveUsesItsTileOfTheScreenOrPrinterAtlas) {
  CFrameObj* pFrame = MakeFrame(0, 12, RECT{0, 0, 24, 24});
  CPixelCanvas canvas(40, 40);
  EXPECT_EQ((UINT)IDB_FRAME0_LO, pFrame->GetAtlasId(canvas.DC()));
  // A label printed at 300 dpi takes the fine atlas, one at 180 dpi not.
  CWxDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CPrinterInfo printer;
  // The sheet gets the address of a local that is destroyed before the document, so the pointer is
  // taken out again below.
  doc.GetCurrentSheet()->m_pPrinter = &printer;
  pFrame->m_pDocument = &doc;
  canvas.DC()->m_bPrinting = TRUE;
  printer.m_ptResolution = POINT{300, 300};
  EXPECT_EQ((UINT)IDB_FRAME0_HI, pFrame->GetAtlasId(canvas.DC()));
  printer.m_ptResolution = POINT{180, 180};
  EXPECT_EQ((UINT)IDB_FRAME0_LO, pFrame->GetAtlasId(canvas.DC()));
  canvas.DC()->m_bPrinting = FALSE;
  EXPECT_EQ((UINT)IDB_FRAME0_LO, pFrame->GetAtlasId(canvas.DC()));
  doc.GetCurrentSheet()->m_pPrinter = NULL;
  pFrame->m_pDocument = NULL;

  // In pixel units a 24-pixel tile frame of 24 x 24 is the tile itself:
  // column 2, row 1 of each atlas (the middle part stays empty).
  for (UINT nAtlas : {(UINT)IDB_FRAME0_LO, (UINT)IDB_FRAME0_HI}) {
    const Atlas a = LoadAtlasBits(nAtlas);
    ASSERT_GT(a.cx, 0) << nAtlas;
    // The tile's side follows from the atlas width, which lets the same loop serve the coarse and
    // the fine atlas.
    const int n = a.cx / 10;
    pFrame->m_rect = RECT{0, 0, n, n};
    CPixelCanvas c(n, n);
    ASSERT_TRUE(pFrame->DrawBitmapFrame(c.DC(), nAtlas, WXDRAW_PREVIEW, nAtlas == IDB_FRAME0_HI));
    int nDiff = 0, nInk = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const bool bInk = c.At(x, y) == kInk;
        nInk += bInk;
        // Tile pixel (x, y) lies at (2n + x, n + y) in the atlas. Ink missing from the frame and
        // ink too many both count as differences.
        if (bInk != a.At(2 * n + x, n + y)) ++nDiff;
      }
    EXPECT_GT(nInk, 0) << nAtlas;
    EXPECT_EQ(0, nDiff) << nAtlas;
  }
  delete pFrame;
}

// 1000 / 64 leaves 15 whole parts and 40 units over, 500 / 64 leaves 7 parts and 52 over. Half of
// each remainder, 20 and 26, becomes the offset on every side.
TEST_F(FrameTest, TileFrameIsMadeOfWholePartsCentredOnTheObject) {
  // Category 1 tiles are 48 pixels: on screen s = 192 and parts of 64, so a
  // 1000 x 500 frame is drawn into 960 x 448 (15 and 7 parts), centred.
  CFrameObj* pFrame = MakeFrame(1, 0, RECT{20, 20, 1020, 520});
  const Atlas a = LoadAtlasBits(IDB_FRAME1_LO);
  ASSERT_EQ(480, a.cx);
  // Where the first style's ink begins inside its tile, from the outer side.
  int nLeft = 48, nTop = 48;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (a.At(x, y)) {
        nLeft = std::min(nLeft, x);
        nTop = std::min(nTop, y);
      }
  CPixelCanvas canvas(1100, 600);
  pFrame->Draw(canvas.DC(), 0);
  const RECT ink = InkBounds(canvas, kInk);
  const RECT drawn = {20 + 20, 20 + 26, 20 + 20 + 960, 20 + 26 + 448};
  // A tile of 48 pixels is drawn 192 units wide, so each of its pixels covers 4 units. The same
  // inset is expected on the right and at the bottom because the tile is symmetric.
  EXPECT_EQ(drawn.left + 4 * nLeft, ink.left);
  EXPECT_EQ(drawn.top + 4 * nTop, ink.top);
  EXPECT_EQ(drawn.right - 4 * nLeft, ink.right);
  EXPECT_EQ(drawn.bottom - 4 * nTop, ink.bottom);
  // The middle stays open.
  EXPECT_EQ(kPaper, canvas.At(520, 270));
  // Turned half round, the (symmetric) tile covers the same parts.
  pFrame->m_nAngle = 180;
  CPixelCanvas turned(1100, 600);
  pFrame->Draw(turned.DC(), 0);
  EXPECT_EQ(CRect(ink), CRect(InkBounds(turned, kInk)));
  EXPECT_EQ(canvas.Count(kInk), turned.Count(kInk));
  delete pFrame;
}

// Styles count from 0, so 20, 12, 10 and 45 are each the first number past the end of their
// category, and 5 is no category at all. Such a frame has to draw nothing rather than show a part
// of the atlas that is not its own.
TEST_F(FrameTest, StylesOutsideTheirCategoryDrawNothing) {
  struct {
    int nCategory, nStyle;
  } cases[] = {{0, 65535}, {0, -1}, {0, 20}, {3, 12}, {1, 10}, {2, 45}, {5, 0}};
  for (const auto& c : cases) {
    CFrameObj* pFrame = MakeFrame(c.nCategory, c.nStyle, RECT{10, 10, 400, 300});
    CPixelCanvas canvas(420, 320);
    pFrame->Draw(canvas.DC(), 0);
    EXPECT_EQ(0, canvas.Count(kInk)) << c.nCategory << "/" << c.nStyle;
    delete pFrame;
  }
  // The last style of each tile category draws.
  for (int nCategory : {0, 1, 3}) {
    FRAME_CATEGORY_INFO info;
    // Takes the last valid style from the category table, the other side of the limits above.
    ASSERT_TRUE(GetFrameCategoryInfo(nCategory, &info));
    CFrameObj* pFrame = MakeFrame(nCategory, info.nStyles - 1, RECT{10, 10, 400, 300});
    CPixelCanvas canvas(420, 320);
    pFrame->Draw(canvas.DC(), 0);
    EXPECT_GT(canvas.Count(kInk), 0) << nCategory;
    delete pFrame;
  }
}

// The library accepts shape number 45 and refuses 46, while the frame styles of category 2 end at
// 44. The outline must stay within the rectangle it is loaded for, and the drawn frames must leave
// the middle of the paper free.
TEST_F(FrameTest, OutlineFramesComeFromTheContentsLibraryAndStayOpen) {
  ASSERT_TRUE(BindContentsData()) << "KLTdata.dll must lie beside the tests";
  EXPECT_EQ(1, ContentsDataHasFeature(KLT_FEATURE_FRAMES));
  CClipShape shape(KLT_FEATURE_FRAMES);
  const RECT rc = {100, 50, 700, 450};
  EXPECT_EQ(1, shape.LoadShape(45, rc, 0));
  const RECT b = CClipShape::GetBounds(shape.GetPolygon(0));
  EXPECT_TRUE(b.left >= rc.left && b.top >= rc.top && b.right <= rc.right && b.bottom <= rc.bottom);
  shape.FreeRecords();
  EXPECT_EQ(0, shape.LoadShape(46, rc, 0));
  shape.FreeRecords();
  for (int nStyle : {0, 31, 32, 44}) {
    CFrameObj* pFrame = MakeFrame(2, nStyle, RECT{20, 20, 620, 420});
    CPixelCanvas canvas(640, 440);
    pFrame->Draw(canvas.DC(), 0);
    EXPECT_GT(canvas.Count(kInk), 0) << nStyle;
    EXPECT_EQ(kPaper, canvas.At(320, 220)) << nStyle;
    delete pFrame;
  }
}

// A band counts as meeting the frame when it is not wholly inside the open middle and touches the
// frame's rectangle. Reaching the inner edge is enough: left 36 meets, left 37 does not. A band
// dragged backwards, such as 900, 400 to 100, 100, is treated like its mirror image, and one
// beside the frame misses.
TEST_F(FrameTest, RubberBandInsideTheOpenMiddleMissesTheFrame) {
  CFrameObj* pFrame = MakeFrame(0, 0, RECT{0, 0, 1000, 500});
  // Category 0: border 32 plus half the remainder: inner (36, 42, 964, 458).
  EXPECT_EQ((CRect(36, 42, 964, 458)), CRect(pFrame->GetInnerRect()));
  struct {
    RECT band;
    BOOL bMeets;
  } cases[] = {{{100, 100, 900, 400}, FALSE}, {{37, 43, 963, 457}, FALSE},   {{36, 100, 200, 200}, TRUE},
               {{100, 100, 964, 200}, TRUE},  {{900, 400, 100, 100}, FALSE}, {{-50, -50, 10, 10}, TRUE},
               {{1100, 0, 1200, 50}, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(c.bMeets, pFrame->Intersects(c.band)) << CRect(c.band).left;
  pFrame->m_nCategory = 1;
  // Parts of 64 leave 40 and 52 over, which gives 64 + 20 = 84 and 64 + 26 = 90.
  EXPECT_EQ((CRect(84, 90, 916, 410)), CRect(pFrame->GetInnerRect()));
  // An outline frame with the centre flag keeps its ends: a wide frame is
  // shrunk by its height across, and a tall one by its width down.
  pFrame->m_nCategory = 2;
  pFrame->m_bCenter = 1;
  const RECT inner = pFrame->GetInnerRect();
  // An empty inner rectangle means there is no open middle, so a band in the centre meets the
  // frame.
  EXPECT_TRUE(::IsRectEmpty(&inner));
  EXPECT_TRUE(pFrame->Intersects(RECT{400, 200, 600, 300}));
  pFrame->m_bCenter = 0;
  // Without the flag a third of the length is taken at each end (1000 / 3 = 333) and a tenth
  // across (500 / 10 = 50). A quarter turn swaps the two, which gives 100 and 166.
  EXPECT_EQ((CRect(333, 50, 667, 450)), CRect(pFrame->GetInnerRect()));
  pFrame->m_nAngle = 90;
  EXPECT_EQ((CRect(100, 166, 900, 334)), CRect(pFrame->GetInnerRect()));
  delete pFrame;
}

// The frame's own data are the last four words of the record, with category and style as the
// second and third. Loading has to fail when the last word is missing.
TEST_F(FrameTest, ArchiveKeepsFourWordsAndTheEmptyStyle) {
  CFrameObj* pFrame = MakeFrame(2, 7, RECT{0, 0, 300, 200});
  pFrame->m_bCenter = 0;
  Bytes b = StoreToBytes(*pFrame);
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ((Bytes{0, 0, 2, 0, 7, 0, 0, 0}), Bytes(b.end() - 8, b.end()));
  CFrameObj back;
  ASSERT_TRUE(LoadFromBytes(back, b));
  EXPECT_EQ(2, back.m_nCategory);
  EXPECT_EQ(7, back.m_nStyle);
  EXPECT_EQ(0, back.m_bCenter);
  EXPECT_FALSE(LoadFromBytes(back, Bytes(b.begin(), b.end() - 2)));
  // No selection on the page (-1) is stored as 0xFFFF and comes back as -1.
  pFrame->m_nStyle = -1;
  b = StoreToBytes(*pFrame);
  EXPECT_EQ((Bytes{0xFF, 0xFF}), Bytes(b.end() - 4, b.end() - 2));
  // The word must be read back with its sign; as 65535 the style would no longer equal the page's
  // -1.
  ASSERT_TRUE(LoadFromBytes(back, b));
  EXPECT_EQ(-1, back.m_nStyle);
  // A clone carries the frame's own values.
  CWxObj* pClone = pFrame->Clone();
  ASSERT_TRUE(pClone->IsKindOf(RUNTIME_CLASS(CFrameObj)));
  EXPECT_EQ(2, ((CFrameObj*)pClone)->m_nCategory);
  EXPECT_EQ(-1, ((CFrameObj*)pClone)->m_nStyle);
  pClone->Delete();
  delete pFrame;
}

// Two kinds of older records become frames. Kind 6 numbers its tile styles through the categories:
// 23 is past the 20 styles of category 0 and becomes category 1, style 3. Kind 9 becomes an
// outline frame, where 50 turns into 50 - 45 = 5. Negative numbers become style 0.
TEST_F(FrameTest, OlderRecordsOfBothKinds) {
  BYTE page[WXLEGACY_PAGE_RECORD_SIZE] = {};
  // With this value in the page record the rectangle comes through unscaled, as the check on
  // m_rect expects.
  DWORD dwRes = 720;
  memcpy(page + 106, &dwRes, 4);
  struct {
    short kind, at0, at6;
    BYTE at8;
    int nCategory, nStyle, bCenter;
  } cases[] = {{6, 0, 23, 0, 1, 3, 1}, {6, 0, 7, 1, 0, 7, 1},  {6, 0, -3, 0, 0, 0, 1},
               {9, 50, 0, 1, 2, 5, 1}, {9, -4, 0, 0, 2, 0, 0}, {9, 44, 0, 2, 2, 44, 0}};
  for (const auto& c : cases) {
    BYTE rec[38] = {};
    memcpy(rec + 0, &c.kind, 2);
    const short rc[4] = {0, 0, 1000, 500};
    memcpy(rec + 8, rc, sizeof(rc));
    memcpy(rec + 24, &c.at0, 2);
    memcpy(rec + 30, &c.at6, 2);
    rec[32] = c.at8;
    CMemFile file(rec, sizeof(rec));
    CFrameObj frame;
    // Set beforehand to show who decides: kind 6 leaves the flag at 1, while kind 9 sets it from
    // the byte at 32, where only 1 turns it on.
    frame.m_bCenter = 1;
    EXPECT_EQ(38u, frame.ImportLegacyRecord(&file, 1, page)) << c.kind << "/" << c.at0 << "/" << c.at6;
    EXPECT_EQ(c.nCategory, frame.m_nCategory);
    EXPECT_EQ(c.nStyle, frame.m_nStyle);
    EXPECT_EQ(c.bCenter, frame.m_bCenter);
    EXPECT_EQ((CRect(0, 0, 1000, 500)), CRect(frame.m_rect));
    // One byte short of a full record: the import must return 0.
    CMemFile shortFile(rec, 37);
    CFrameObj none;
    EXPECT_EQ(0u, none.ImportLegacyRecord(&shortFile, 1, page));
  }
}

// ---- The page ----

namespace {

struct PageScript {
  std::function<void(CFrameDlg*)> script;
  // Cleared when the script itself is expected to close the sheet.
  bool bPressOk = true;
};

// Looks for the frame page among all pages, as the sheet that EditProperties opens is not built by
// the test. If there is none the script is skipped, but OK is still pressed so that the sheet
// closes.
void RunFrameScript(CWnd* pWnd, void* pCtx) {
  PageScript* p = (PageScript*)pCtx;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  CFrameDlg* pPage = NULL;
  for (int i = 0; i < pSheet->GetPageCount() && pPage == NULL; ++i)
    pPage = DYNAMIC_DOWNCAST(CFrameDlg, pSheet->GetPage(i));
  if (pPage != NULL && p->script) p->script(pPage);
  if (p->bPressOk) pSheet->PressButton(PSBTN_OK);
}

// The script is a local copy and the hook keeps its address, so the hook is removed before the
// function returns.
INT_PTR RunPage(CFrameDlg& page, PageScript script) {
  CWxPropertySheet sheet("Frame");
  sheet.AddPage(&page);
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunFrameScript, &script);
  const INT_PTR n = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

// SetCurSel sends no notification; the message by hand makes the page refill its style list. nSel
// is the place in the list, not the category.
void SelectCategoryEntry(CFrameDlg* p, int nSel) {
  p->m_combo.SetCurSel(nSel);
  p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_CATEGORY, CBN_SELCHANGE), (LPARAM)p->m_combo.m_hWnd);
}

}  // namespace

// The list shows category 3 first and then 0, 1 and 2, hence selection 0 at the start and 3 for
// the outline frames.
TEST_F(FrameTest, PageListsTheStylesOfEachCategory) {
  CFrameDlg page;
  page.m_frame.m_nCategory = 3;
  page.m_frame.m_nStyle = 4;
  page.m_frame.m_bCenter = 0;
  struct Seen {
    int nSel, nCount, nColumns, nRows, nCurSel, bChecked, bEnabled;
  } tiles = {}, outlines = {};
  // The controls are gone once DoModal returns, so their state is copied while the sheet is open.
  auto look = [](CFrameDlg* p) {
    return Seen{p->m_combo.GetCurSel(),
                p->m_list.GetItemCount(),
                p->m_list.GetColumns(),
                p->m_list.GetRows(),
                p->m_list.GetCurSel(),
                (int)p->IsDlgButtonChecked(IDC_FRAME_CENTER),
                p->GetDlgItem(IDC_FRAME_CENTER)->IsWindowEnabled()};
  };
  int nComboItems = 0;
  PageScript s;
  s.script = [&](CFrameDlg* p) {
    nComboItems = p->m_combo.GetCount();
    tiles = look(p);
    SelectCategoryEntry(p, 3);  // outline frames
    outlines = look(p);
    p->m_list.SetCurSel(30);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_LIST, LISTWND_SELCHANGE), (LPARAM)p->m_list.m_hWnd);
    // Sends no message to the page, so the value reaches the frame only when OK reads the box.
    p->CheckDlgButton(IDC_FRAME_CENTER, 1);
  };
  EXPECT_EQ(IDOK, RunPage(page, s));
  EXPECT_EQ(4, nComboItems);
  EXPECT_EQ(0, tiles.nSel);
  EXPECT_EQ(12, tiles.nCount);
  EXPECT_EQ(3, tiles.nColumns);
  EXPECT_EQ(3, tiles.nRows);
  EXPECT_EQ(4, tiles.nCurSel);
  // For tile frames the box is shown checked and disabled although m_bCenter is 0. The real value
  // is kept and appears again with the outline frames.
  EXPECT_EQ(1, tiles.bChecked);
  EXPECT_FALSE(tiles.bEnabled);
  EXPECT_EQ(45, outlines.nCount);
  EXPECT_EQ(2, outlines.nColumns);
  EXPECT_EQ(4, outlines.nRows);
  EXPECT_EQ(0, outlines.bChecked);
  EXPECT_TRUE(outlines.bEnabled);
  EXPECT_EQ(2, page.m_frame.m_nCategory);
  EXPECT_EQ(30, page.m_frame.m_nStyle);
  EXPECT_EQ(1, page.m_frame.m_bCenter);
  const int sels[] = {0, 1, 2, 3};
  const int cats[] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cats[i], CFrameDlg::CategoryOfSelection(sels[i]));
    EXPECT_EQ(sels[i], CFrameDlg::SelectionOfCategory(cats[i]));
  }
}

// The script leaves OK alone, so only the page's answer to the double click can end DoModal.
TEST_F(FrameTest, DoubleClickOnAStyleClosesTheSheetWithOk) {
  CFrameDlg page;
  PageScript s;
  s.bPressOk = false;
  s.script = [](CFrameDlg* p) {
    SelectCategoryEntry(p, 2);  // category 1
    p->m_list.SetCurSel(6);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_LIST, LISTWND_DBLCLK), (LPARAM)p->m_list.m_hWnd);
  };
  EXPECT_EQ(IDOK, RunPage(page, s));
  EXPECT_EQ(1, page.m_frame.m_nCategory);
  EXPECT_EQ(6, page.m_frame.m_nStyle);
}

// The frame starts as a single point. EditProperties makes it 1440 x 1440 around that point: 500 -
// 720 = -220 and 500 + 720 = 1220. The chosen style then becomes the panel's default for further
// frames.
TEST_F(FrameTest, NewFrameEditedOnItsSheetGrowsAndBecomesTheDefault) {
  CFrameObj frame(RECT{500, 500, 500, 500});
  PageScript s;
  s.script = [](CFrameDlg* p) {
    SelectCategoryEntry(p, 0);  // category 3
    p->m_list.SetCurSel(9);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_LIST, LISTWND_SELCHANGE), (LPARAM)p->m_list.m_hWnd);
  };
  DiscardQuitMessages();
  // EditProperties opens its own sheet, so the hook is set here instead of through RunPage.
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunFrameScript, &s);
  const BOOL bOk = frame.EditProperties();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_TRUE(bOk);
  EXPECT_EQ(3, frame.m_nCategory);
  EXPECT_EQ(9, frame.m_nStyle);
  EXPECT_EQ((CRect(-220, -220, 1220, 1220)), CRect(frame.m_rect));
  CFramePanel* pPanel = CFramePanel::GetFramePanel();
  EXPECT_EQ(3, pPanel->m_nCategory);
  EXPECT_EQ(9, pPanel->m_nStyle);
}

// Saves one tile frame and one outline frame, then reads the file into a new document. The frames
// must come back in the order they were added, with their rectangle, centre flag and pen colour.
TEST_F(FrameTest, FramesOfALabelFileComeBackAfterSaving) {
  const CString folder = NewTempTestFolder("frames");
  const CString path = folder + "\\frames.lbl";
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  pDoc->AddObject(MakeFrame(1, 4, RECT{100, 100, 1100, 700}), FALSE, NULL);
  CFrameObj* pOutline = MakeFrame(2, 40, RECT{200, 200, 900, 500});
  pOutline->m_bCenter = 0;
  pDoc->AddObject(pOutline, FALSE, NULL);
  ASSERT_TRUE(pDoc->OnSaveDocument(path));
  // Gone before the file is opened, so nothing below can come from the first document.
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path));
  std::vector<CFrameObj*> frames;
  CWxObjList* pList = pLoaded->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    // Moves pos on as well, which is why the loop header has no step.
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->IsKindOf(RUNTIME_CLASS(CFrameObj))) frames.push_back((CFrameObj*)pObj);
  }
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(1, frames[0]->m_nCategory);
  EXPECT_EQ(4, frames[0]->m_nStyle);
  EXPECT_EQ((CRect(100, 100, 1100, 700)), CRect(frames[0]->m_rect));
  EXPECT_EQ(2, frames[1]->m_nCategory);
  EXPECT_EQ(40, frames[1]->m_nStyle);
  EXPECT_EQ(0, frames[1]->m_bCenter);
  EXPECT_EQ(kInk, frames[1]->m_logpen.lopnColor);
  delete pLoaded;
  ::DeleteFileA(path);
  ::RemoveDirectoryA(folder);
}
