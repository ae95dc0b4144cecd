// The document's drawing, checked by pixels in 32-bit DIB sections at one
// pixel per layout unit: divisions, rounded corners against Wine's own
// RoundRect, greys chosen against the background; the automatic-length page
// rectangle; bitmap sizes and depths; draw flags; refitting objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/text/WxString.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);

class DocDraw : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    m_pDoc = new CWxDoc;
    m_pSheet = m_pDoc->GetCurrentSheet();
    m_pSheet->m_bAutoLength = FALSE;
    m_pSheet->m_bInkPaper = FALSE;
    m_pSheet->m_nTheme = 0;
    m_pSheet->m_dwMediaAttributes = 0;
    m_pSheet->m_nCopies = 1;
  }
  void TearDown() override {
    delete m_pDoc;
    DocTestBase::TearDown();
  }
  // Page (0, 0, x, y) with equal margins, length along x.
  void Sheet(int x, int y, int nMargin) {
    m_pSheet->m_bPortrait = FALSE;
    m_pSheet->m_nLength = x;
    m_pSheet->m_nWidth = y;
    ::SetRect(&m_pSheet->m_rcMargins, nMargin, nMargin, nMargin, nMargin);
  }
  CUndoTestObj* Add(int l, int t, int r, int b) {
    CUndoTestObj* p = new CUndoTestObj(l, t, r, b);
    m_pDoc->AddObject(p);
    return p;
  }
  CWxDoc* m_pDoc = NULL;
  CLayoutSheet* m_pSheet = NULL;
};

TEST_F(DocDraw, DivisionsAtThirdsInAGreyThatDiffersFromTheBackground) {
  Sheet(300, 130, 10);  // printable (10, 10, 290, 120): 110 across
  m_pSheet->m_nCopies = 3;
  struct Case {
    COLORREF back, line;
  } cases[] = {{RGB(255, 255, 255), RGB(0x80, 0x80, 0x80)}, {RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0)}};
  for (BOOL bPortrait : {FALSE, TRUE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "portrait " << bPortrait << " back " << std::hex << c.back);
      m_pSheet->m_bPortrait = bPortrait;
      // Portrait: the length runs down, the labels of a row lie side by side.
      int cx = bPortrait ? 130 : 300, cy = bPortrait ? 300 : 130;
      CPixelCanvas canvas(cx + 10, cy + 10, CLR_INVALID);
      ASSERT_TRUE(canvas.Ok());
      canvas.DC()->SetBkColor(c.back);
      m_pDoc->DrawPaper(canvas.DC(), NULL, PAPER_DIVISIONS, FALSE);
      // Across 110 pixels from 10: lines at 10 + 110 / 3 and 10 + 220 / 3,
      // rounded.
      for (int i = 11; i < 119; ++i) {  // inside the dotted printable frame
        bool bLine = i == 47 || i == 83;
        COLORREF px = bPortrait ? canvas.At(i, 150) : canvas.At(150, i);
        EXPECT_EQ(bLine ? c.line : c.back, px) << "at " << i;
      }
      // The paper is filled, the area outside it is left alone.
      EXPECT_EQ(c.back, canvas.At(2, 2));
      EXPECT_EQ(kBlack, canvas.At(cx + 5, cy + 5));
    }
  }
}

TEST_F(DocDraw, DottedPrintableFrameAlternatesGreyAndBackground) {
  Sheet(200, 100, 20);
  CPixelCanvas canvas(210, 110, CLR_INVALID);
  ASSERT_TRUE(canvas.Ok());
  canvas.DC()->SetBkColor(RGB(255, 255, 255));
  m_pDoc->DrawPaper(canvas.DC(), NULL, PAPER_DIVISIONS, FALSE);
  int nGrey = 0, nWhite = 0;
  for (int x = 30; x < 60; ++x) {
    COLORREF px = canvas.At(x, 20);
    nGrey += px == RGB(0x80, 0x80, 0x80);
    nWhite += px == RGB(255, 255, 255);
  }
  EXPECT_EQ(15, nGrey);
  EXPECT_EQ(15, nWhite);
  EXPECT_NE(canvas.At(40, 20), canvas.At(41, 20));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(40, 21));
}

TEST_F(DocDraw, RoundedCornersAreFourMarginsAndSnapTo200) {
  // The paper of a rounded label equals Wine's RoundRect with the corner
  // size that the margins give.
  struct Case {
    int nMargin, nCorner, nOther;
  } cases[] = {{50, 200, 196}, {49, 196, 200}, {60, 200, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMargin);
    Sheet(600, 400, c.nMargin);
    m_pSheet->m_dwMediaAttributes = 0x08;
    CPixelCanvas canvas(600, 400, CLR_INVALID), expected(600, 400, CLR_INVALID), other(600, 400, CLR_INVALID);
    ASSERT_TRUE(canvas.Ok() && expected.Ok() && other.Ok());
    canvas.DC()->SetBkColor(RGB(255, 255, 255));
    m_pDoc->DrawPaper(canvas.DC(), NULL, PAPER_NONPRINTABLE, FALSE);
    for (CPixelCanvas* p : {&expected, &other}) {
      int n = p == &expected ? c.nCorner : c.nOther;
      HDC hdc = p->DC()->GetSafeHdc();
      HGDIOBJ hb = ::SelectObject(hdc, ::GetStockObject(WHITE_BRUSH));
      HGDIOBJ hp = ::SelectObject(hdc, ::GetStockObject(NULL_PEN));
      ::RoundRect(hdc, 0, 0, 600, 400, n, n);
      ::SelectObject(hdc, hp);
      ::SelectObject(hdc, hb);
    }
    int nDiffExpected = 0, nDiffOther = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        nDiffExpected += canvas.At(x, y) != expected.At(x, y);
        nDiffOther += canvas.At(x, y) != other.At(x, y);
      }
    }
    EXPECT_EQ(0, nDiffExpected);
    EXPECT_GT(nDiffOther, 0);
  }
}

TEST_F(DocDraw, OutlineAndNonPrintableRingOfARoundLabel) {
  Sheet(200, 200, 20);
  m_pSheet->m_dwMediaAttributes = 0x200;
  CPixelCanvas canvas(220, 220, CLR_INVALID);
  ASSERT_TRUE(canvas.Ok());
  canvas.DC()->SetBkColor(RGB(255, 255, 255));
  m_pDoc->DrawPaper(canvas.DC(), NULL, PAPER_NONPRINTABLE | PAPER_OUTLINE, FALSE);
  EXPECT_EQ(kBlack, canvas.At(3, 3));                             // outside the ellipse
  EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), canvas.At(10, 100));           // the ring
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(100, 100));             // the printable disc
  EXPECT_EQ(::GetSysColor(COLOR_3DDKSHADOW), canvas.At(0, 100));  // outline
}

TEST_F(DocDraw, OutsideAreaIsShadedOnlyAroundThePaper) {
  Sheet(100, 60, 5);
  CPixelCanvas canvas(200, 200, CLR_INVALID);
  ASSERT_TRUE(canvas.Ok());
  canvas.DC()->SetViewportOrg(50, 50);
  canvas.DC()->SetBkColor(RGB(255, 255, 255));
  m_pDoc->DrawPaper(canvas.DC(), NULL, PAPER_OUTSIDE, FALSE);
  COLORREF crShade = ::GetSysColor(COLOR_3DDKSHADOW);
  EXPECT_EQ(crShade, canvas.At(30, 30));  // 24 units around
  EXPECT_EQ(crShade, canvas.At(170, 130));
  EXPECT_EQ(kBlack, canvas.At(20, 20));               // beyond
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(100, 80));  // the paper
}

TEST_F(DocDraw, CutLinesCrossTheFeedAtTheCutPositions) {
  for (BOOL bPortrait : {FALSE, TRUE}) {
    SCOPED_TRACE(bPortrait);
    Sheet(2834, 680, 0);
    m_pSheet->m_wKind = 0;  // tape: cut lines apply
    m_pSheet->m_bPortrait = bPortrait;
    ::SetRectEmpty(&m_pSheet->m_rcInset1);
    m_pSheet->m_nMinLength = 0;
    CCutline& cuts = m_pDoc->GetCurrentPage()->m_cutlines;
    cuts.SetDocument(m_pDoc);
    cuts.m_nInterval = 0;
    cuts.m_user.RemoveAll();
    cuts.m_user.Add(1000);
    cuts.Recalculate();
    ASSERT_EQ(1, cuts.GetCutCount(FALSE));
    int cx = bPortrait ? 680 : 2834, cy = bPortrait ? 2834 : 680;
    CPixelCanvas canvas(cx, cy, CLR_INVALID);
    ASSERT_TRUE(canvas.Ok());
    canvas.DC()->SetBkColor(RGB(255, 255, 255));
    m_pDoc->DrawPaper(canvas.DC(), NULL, PAPER_CUTLINES, FALSE);
    // Along the length at 1000, across the whole width.
    for (int across : {1, 300, 678}) {
      int x = bPortrait ? across : 1000, y = bPortrait ? 1000 : across;
      EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), canvas.At(x, y)) << across;
      EXPECT_EQ(RGB(255, 255, 255), canvas.At(bPortrait ? x : 999, bPortrait ? 999 : y)) << across;
    }
  }
}

TEST_F(DocDraw, AutomaticLengthFollowsTheObjectsDownToTheMinimumAndIsCached) {
  // A printer whose variable-length medium is 992 dots long at 360 dpi:
  // the least printable length is 1984 units.
  ScopedTestPrinter printer{TestPrinterSpec()};
  CWxDoc doc;
  CLayoutSheet* pSheet = doc.GetCurrentSheet();
  pSheet->BindPrinter(printer.Get());
  pSheet->m_bPortrait = FALSE;
  pSheet->m_nLength = 7200;
  pSheet->m_nWidth = 680;
  ::SetRect(&pSheet->m_rcMargins, 10, 20, 30, 40);  // page: left 20, top 30, right 40, bottom 10
  pSheet->m_bAutoLength = TRUE;
  RECT rcPage, rcPrintable;
  EXPECT_EQ(1, doc.GetLayoutRect(&rcPage, &rcPrintable, FALSE));
  EXPECT_EQ(7200, rcPage.right);
  // No objects: the least length.
  EXPECT_EQ(0, doc.GetLayoutRect(&rcPage, &rcPrintable, TRUE));
  EXPECT_EQ(1984, rcPrintable.right);
  EXPECT_EQ(40 + 1984, rcPage.right);
  EXPECT_EQ(20, rcPrintable.left);
  // An object beyond the least length lengthens the label, once the cache
  // is emptied by a change.
  CUndoTestObj* pObj = new CUndoTestObj(100, 100, 3000, 200);
  doc.AddObject(pObj);
  doc.SetModifiedFlag(TRUE);
  EXPECT_EQ(1, doc.GetLayoutRect(&rcPage, &rcPrintable, TRUE));
  EXPECT_EQ(3000, rcPrintable.right);
  EXPECT_EQ(40 + 3000, rcPage.right);
  pObj->m_rect.right = 2500;
  EXPECT_EQ(1, doc.GetLayoutRect(&rcPage, &rcPrintable, TRUE));
  EXPECT_EQ(3040, rcPage.right);
  doc.SetModifiedFlag(TRUE);
  doc.GetLayoutRect(&rcPage, &rcPrintable, TRUE);
  EXPECT_EQ(2540, rcPage.right);
  // Another page of the same sheet without objects has its own length.
  CLayoutPage* pOther = doc.GetPageList()->AddPage(NULL);
  pOther->m_sheet.CopyFrom(pSheet);
  doc.GetPageList()->SetCurrentPage(pOther);
  doc.GetLayoutRect(&rcPage, &rcPrintable, TRUE);
  EXPECT_EQ(40 + 1984, rcPage.right);
  // Without a printer there is no least length: the sheet keeps its own.
  pOther->m_sheet.BindPrinter(NULL);
  EXPECT_EQ(1, doc.GetLayoutRect(&rcPage, &rcPrintable, TRUE));
  EXPECT_EQ(7200, rcPage.right);
  doc.SetModifiedFlag(FALSE);
}

TEST_F(DocDraw, DrawFlagsForScreenListsAndInkPaper) {
  CUndoTestObj* a = Add(0, 0, 100, 100);
  CUndoTestObj* b = Add(500, 500, 600, 600);
  CPixelCanvas canvas(10, 10, CLR_INVALID);
  ASSERT_TRUE(canvas.Ok());
  // Only the objects meeting the clip rectangle; the progress counts them.
  struct Progress {
    static void Step(DRAW_PROGRESS* p) { ++*(int*)p->pContext; }
  };
  int nSteps = 0;
  DRAW_PROGRESS progress = {7, 7, &Progress::Step, &nSteps};
  RECT clip = {0, 0, 200, 200};
  m_pDoc->DrawObjects(canvas.DC(), NULL, &clip, 0x10F, &progress);
  EXPECT_EQ(0x10F, a->m_nLastDrawFlags);
  EXPECT_EQ(-1, b->m_nLastDrawFlags);
  EXPECT_EQ(1, progress.nTotal);
  EXPECT_EQ(1, progress.nDone);
  EXPECT_EQ(1, nSteps);
  // An explicit list on screen loses bits 0x01-0x08; ink/paper adds 0x40.
  CWxObjList list;
  list.AddTail(b);
  m_pSheet->m_bInkPaper = TRUE;
  m_pDoc->DrawObjects(canvas.DC(), &list, NULL, 0x10F, &progress);
  EXPECT_EQ(0x140, b->m_nLastDrawFlags);
  EXPECT_EQ(1, progress.nTotal);  // the list's, not the page's two
  EXPECT_EQ(1, progress.nDone);
  // -1 takes the DrawObject setting (0x41A by default).
  m_pSheet->m_bInkPaper = FALSE;
  m_pDoc->DrawObjects(canvas.DC(), NULL, NULL, (UINT)-1, NULL);
  EXPECT_EQ(0x41A, a->m_nLastDrawFlags);
  // Previews clear the frame bit of locked and fixed objects only.
  a->m_dwFlags = WXOBJ_FIXED;
  b->m_dwFlags = 0;
  EXPECT_EQ(1, m_pDoc->DrawPageForOutput(canvas.DC(), NULL, 0x101));
  EXPECT_EQ(0x100, a->m_nLastDrawFlags);
  EXPECT_EQ(0x101, b->m_nLastDrawFlags);
}

// An object that paints its rectangle red and keeps the flags it got.
class CFillObj : public CWxObj {
 public:
  explicit CFillObj(const RECT& rc) : CWxObj(rc) {}
  void Draw(CDC* pDC, UINT nFlags) override {
    m_nFlags = nFlags;
    HBRUSH hBrush = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(pDC->GetSafeHdc(), &m_rect, hBrush);
    ::DeleteObject(hBrush);
  }
  UINT m_nFlags = 0;
};

TEST_F(DocDraw, PrintingClipsToThePrintableAreaAndItsShape) {
  Sheet(200, 100, 20);  // printable (20, 20, 180, 80)
  for (BOOL bRound : {FALSE, TRUE}) {
    SCOPED_TRACE(bRound);
    m_pSheet->m_dwMediaAttributes = bRound ? 0x200 : 0;
    CFillObj* p = new CFillObj(CUndoTestObj::MakeRect(0, 0, 200, 100));
    m_pDoc->AddObject(p);
    CPixelCanvas canvas(200, 100, CLR_INVALID);
    ASSERT_TRUE(canvas.Ok());
    canvas.DC()->m_bPrinting = TRUE;
    m_pDoc->DrawObjects(canvas.DC(), NULL, NULL, (UINT)-1, NULL);
    canvas.DC()->m_bPrinting = FALSE;
    // The default flags, printing (0x30) and no printer bound (0x200).
    EXPECT_EQ(0x41Au | 0x30 | 0x200, p->m_nFlags);
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_EQ(red, canvas.At(100, 50));
    EXPECT_EQ(red, canvas.At(19, 50));  // one unit of slack
    EXPECT_EQ(kBlack, canvas.At(17, 50));
    EXPECT_EQ(kBlack, canvas.At(100, 10));
    // The corner of the printable rectangle lies outside its ellipse.
    EXPECT_EQ(bRound ? kBlack : red, canvas.At(22, 22));
    m_pDoc->RemoveObject(p, TRUE);
  }
}

TEST_F(DocDraw, RenderedBitmapSizeAndDepthFollowTheFlags) {
  Sheet(1440, 720, 0);
  Add(0, 0, 720, 360);
  HDC hScreen = ::GetDC(NULL);
  int nScreenBits = ::GetDeviceCaps(hScreen, BITSPIXEL) * ::GetDeviceCaps(hScreen, PLANES);
  ::ReleaseDC(NULL, hScreen);
  struct Case {
    BOOL inkPaper;
    UINT flags;
    int bits;
  } cases[] = {{FALSE, 0, nScreenBits},
               {FALSE, RENDER_MONO, 1},
               {TRUE, 0, 1},
               {TRUE, RENDER_COLOR, nScreenBits},
               {TRUE, RENDER_MONO | RENDER_COLOR, 1}};
  RECT rc = {0, 0, 720, 360};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inkPaper << " " << c.flags);
    m_pSheet->m_bInkPaper = c.inkPaper;
    HBITMAP h = m_pDoc->RenderObjectsToBitmap(&rc, NULL, 96, 48, c.flags | RENDER_PAPER);
    ASSERT_TRUE(h != NULL);
    BITMAP bm;
    ASSERT_EQ((int)sizeof(bm), ::GetObject(h, sizeof(bm), &bm));
    EXPECT_EQ(96, bm.bmWidth);
    EXPECT_EQ(24, bm.bmHeight);
    EXPECT_EQ(c.bits, bm.bmBitsPixel * bm.bmPlanes);
    // The whole bitmap starts as paper, its far corner too.
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, h);
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hMem, 95, 23));
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    SIZE dim;
    ::GetBitmapDimensionEx(h, &dim);
    EXPECT_EQ(254, dim.cx);
    EXPECT_EQ(127, dim.cy);
    ::DeleteObject(h);
  }
}

TEST_F(DocDraw, SelectionBitmapRectangles) {
  Sheet(1440, 720, 70);
  RECT rc;
  EXPECT_TRUE(m_pDoc->RenderSelectionBitmap(NULL, 72, 0, &rc) == NULL);  // nothing to render
  CUndoTestObj* p = Add(0, 0, 360, 360);
  struct Case {
    UINT flags;
    RECT expected;
  } cases[] = {{0, {0, 0, 360, 360}},
               {RENDER_WHOLE_LABEL, {0, 0, 1440, 720}},
               {RENDER_CLIP_PRINTABLE, {70, 70, 360, 360}},
               {RENDER_WHOLE_LABEL | RENDER_CLIP_PRINTABLE, {70, 70, 1370, 650}}};
  for (const Case& c : cases) {
    HBITMAP h = m_pDoc->RenderSelectionBitmap(NULL, 72, c.flags, &rc);
    ASSERT_TRUE(h != NULL);
    EXPECT_TRUE(::EqualRect(&rc, &c.expected))
        << c.flags << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    BITMAP bm;
    ::GetObject(h, sizeof(bm), &bm);
    EXPECT_EQ((rc.right - rc.left) / 10, bm.bmWidth);
    ::DeleteObject(h);
  }
  // Resolution 0 takes the sheet's printer resolution (which printer the
  // prefix has depends on the tests run before); an object outside the
  // printable area gives nothing when clipped to it.
  p->m_rect = {0, 0, 50, 50};
  EXPECT_TRUE(m_pDoc->RenderSelectionBitmap(NULL, 0, RENDER_CLIP_PRINTABLE, &rc) == NULL);
  CWxObjList list;
  list.AddTail(p);
  HBITMAP h = m_pDoc->RenderSelectionBitmap(&list, 0, 0, &rc);
  ASSERT_TRUE(h != NULL);
  BITMAP bm;
  ::GetObject(h, sizeof(bm), &bm);
  POINT res = {0, 0};
  m_pSheet->GetDeviceResolution(&res);
  int nRes = std::min(res.x, res.y);
  ASSERT_GT(nRes, 0);
  EXPECT_EQ(::MulDiv(50, nRes, 720), bm.bmWidth);
  ::DeleteObject(h);
}

TEST_F(DocDraw, FitObjectsToPageLeavesObjectsThatStillFit) {
  Sheet(1000, 500, 0);  // printable (0, 0, 1000, 500)
  CUndoTestObj* p = Add(100, 100, 300, 200);
  struct Case {
    const char* what;
    RECT old;
  } cases[] = {{"no object in the old area", {400, 300, 500, 400}},
               {"same area", {0, 0, 1000, 500}},
               {"larger and still inside", {0, 0, 800, 400}}};
  for (const Case& c : cases) {
    EXPECT_FALSE(m_pDoc->FitObjectsToPage(&c.old, FALSE)) << c.what;
    EXPECT_EQ(100, p->m_rect.left) << c.what;
    EXPECT_EQ(300, p->m_rect.right) << c.what;
  }
  // A smaller area maps every object from the old area onto the new one.
  RECT old = {0, 0, 2000, 1000};
  EXPECT_TRUE(m_pDoc->FitObjectsToPage(&old, FALSE));
  EXPECT_EQ(50, p->m_rect.left);
  EXPECT_EQ(50, p->m_rect.top);
  EXPECT_EQ(150, p->m_rect.right);
  EXPECT_EQ(100, p->m_rect.bottom);
  EXPECT_EQ(1, m_pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  m_pDoc->SetModifiedFlag(FALSE);
}

}  // namespace

// A text run drawn for a label takes the aspect correction of the sheet's
// printer (its length adjustment) and the sheet's orientation flag.
TEST_F(DocDraw, TextRunsTakeTheSheetsAspect) {
  CWxString run;
  run.m_nAspect = 7;
  run.SetAspect(NULL);
  EXPECT_EQ(0, run.m_nAspect);
  run.SetAspect(m_pDoc);  // no printer bound
  EXPECT_EQ(0, run.m_nAspect);
  std::unique_ptr<CPrinterInfo> printer(MakeTestPrinter(TestPrinterSpec()));
  printer->m_nLengthAdjust = -15;
  m_pSheet->BindPrinter(printer.get());
  for (BOOL bFlag : {TRUE, FALSE}) {
    m_pSheet->m_bPortrait = bFlag;
    run.SetAspect(m_pDoc);
    EXPECT_EQ(-15, run.m_nAspect);
    EXPECT_EQ(bFlag, run.m_bSheetTurned);
  }
  m_pSheet->BindPrinter(NULL);
}
