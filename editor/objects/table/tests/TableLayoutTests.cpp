// Table layout, drawing, handles and edge dragging: the edge arithmetic with
// MulDiv's rounding, the sizes a line brings, contents that columns follow,
// anchors and kept corners per angle, guides, lines and fills by their
// pixels, edge drags with their limits and the Ctrl modifier, hit modes, the
// drag feedback and ungrouping.
#include <gtest/gtest.h>

#include "editor/objects/shapes/DrawDlg.h"
#include "editor/objects/table/tests/TableTestSupport.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

// Base of the layout and drawing tests. Crossing counts edges from 0, i over the column edges and
// j over the row edges, and passes the table's current angle, so a point must be fetched again
// after an edge has moved.
class TableLayoutTest : public TableTest {
 protected:
  // The page point of a grid crossing of an upright table.
  static POINT Crossing(CTableObj* p, int i, int j) { return p->GetEdgePoint(i, j, p->m_nAngle); }
};

TEST_F(TableLayoutTest, EvenSpreadThenScalingRoundsTheHalfUp) {
  CTableObj* p = new CTableObj(R(0, 0, 1000, 1000));
  // Without a pen the line takes no space, so the edges below depend on the rectangle and the grid
  // alone.
  p->m_logpen.lopnStyle = PS_NULL;
  p->m_logpen.lopnWidth.x = p->m_logpen.lopnWidth.y = 0;
  p->SetGrid(2, 2);
  // The spread ends at 998, two equal steps of 499. ScaleEdges then stretches the grid to 999, one
  // less than the rectangle's width of 1000, and that small difference is what produces the exact
  // half.
  p->LayoutEdges(0, 0, 0);
  EXPECT_EQ((std::vector<int>{0, 499, 998}), Edges(p->m_columnEdges));
  EXPECT_EQ((std::vector<int>{0, 499, 998}), Edges(p->m_rowEdges));
  // 499 x 999 / 998 is exactly 499.5.
  EXPECT_EQ(1, p->ScaleEdges(0, 0));
  EXPECT_EQ((std::vector<int>{0, 500, 999}), Edges(p->m_columnEdges));

  // An equal count leaves that direction alone; repeat copies the width of
  // the last old column.
  p->SetGrid(4, 2);
  // The last old column is 999 - 500 = 499 wide, so the new edges are 999 + 499 = 1498 and 1498 +
  // 499 = 1997. The row count is still 2 and its edges stay as they were.
  p->LayoutEdges(2, 2, 2);
  EXPECT_EQ((std::vector<int>{0, 500, 999, 1498, 1997}), Edges(p->m_columnEdges));
  EXPECT_EQ((std::vector<int>{0, 500, 999}), Edges(p->m_rowEdges));

  // An empty inner rectangle changes nothing.
  p->m_rect = R(0, 0, 0, 50);
  // The width is now 0 while the column edges still reach 1997; scaling has to refuse, or the grid
  // would collapse and its proportions could not be recovered.
  EXPECT_EQ(0, p->ScaleEdges(0, 0));
  EXPECT_EQ((std::vector<int>{0, 500, 999, 1498, 1997}), Edges(p->m_columnEdges));
  p->Delete();
}

// With a line of 5 the half line is 3 and an empty cell needs 26, which is two margins of 13.
// Content adds its own size to that: 120 + 26 = 146 across and 40 + 26 = 66 down. The table
// without a line needs no margin at all.
TEST_F(TableLayoutTest, ALineBringsMinimumMarginAndNeed) {
  CTableObj* p = MakeTable({0, 300}, {0, 300}, 5);
  EXPECT_EQ(3, p->GetHalfLine());
  EXPECT_EQ(68, p->GetMinCellSize());
  CTableCell* pCell = p->FindCell(1, 1, FALSE);
  RECT outer = p->GetCellRect(pCell, 1), inner = p->GetCellRect(pCell, 0);
  EXPECT_EQ(14, inner.left - outer.left);
  EXPECT_EQ(14, outer.bottom - inner.bottom);
  EXPECT_EQ(26, p->GetContentNeed(pCell, TRUE)) << "an empty cell";
  pCell->SetContent(new CUndoTestObj(0, 0, 120, 40));
  EXPECT_EQ(146, p->GetContentNeed(pCell, TRUE));
  EXPECT_EQ(66, p->GetContentNeed(pCell, FALSE));
  // Mode 1 sets the column to the minimum cell size, 68, although its content needs 146. Making
  // room for contents is left to Relayout.
  p->LayoutEdges(1, 0, 0);
  EXPECT_EQ((std::vector<int>{0, 68}), Edges(p->m_columnEdges));
  p->Delete();

  CTableObj* pBare = MakeTable({0, 300}, {0, 300});
  EXPECT_EQ(2, pBare->GetMinCellSize());
  EXPECT_EQ(0, pBare->GetContentNeed(pBare->FindCell(1, 1, FALSE), TRUE));
  pBare->Delete();
}

TEST_F(TableLayoutTest, AutoSizeFollowsTheContentExactly) {
  CTableObj* p = MakeTable({0, 500, 1000}, {0, 300}, 5);
  p->m_bAutoSize = 1;
  CWideTestObj* pObj = new CWideTestObj(300, 100);
  p->FindCell(1, 1, FALSE)->SetContent(pObj);
  p->Relayout(FALSE);
  // The distance between two edges is the content's need plus 1: 300 + 26 + 1 = 327. The column
  // starts at 500, so this is a shrink, and the second column moves left with its width unchanged.
  EXPECT_EQ(300 + 2 * 13 + 1, p->m_columnEdges[1]);
  EXPECT_EQ(500, p->m_columnEdges[2] - p->m_columnEdges[1]) << "a column without content keeps its width";
  // Shorter content: the column shrinks.
  pObj->m_nMinWidth = 200;
  pObj->m_rect.right = pObj->m_rect.left + 200;
  p->Relayout(FALSE);
  EXPECT_EQ(227, p->m_columnEdges[1]);
  // The rectangle follows the grid: last edge + 1 + twice the half line.
  RECT rc = p->GetNormalizedRect();
  EXPECT_EQ(p->m_columnEdges[2] + 1 + 6, rc.right - rc.left);
  p->Delete();
}

// Text width depends on the font, so the column is compared with the text's own rectangle after
// each Relayout instead of with fixed numbers. Eight letters followed by one ensure that the
// second layout has to shrink the column.
TEST_F(TableLayoutTest, AutoSizeColumnShrinksWithItsText) {
  CTableObj* p = MakeTable({0, 3000, 6000}, {0, 1000}, 5);
  p->m_bAutoSize = 1;
  CTextObj* pText = p->FindCell(1, 1, FALSE)->CreateTextObject(FALSE, FALSE);
  ASSERT_NE(nullptr, pText);
  pText->SetText("WWWWWWWW", 0);
  p->Relayout(FALSE);
  const int nWide = p->m_columnEdges[1];
  RECT rc = pText->GetNormalizedRect();
  EXPECT_EQ(rc.right - rc.left + 2 * 13 + 1, nWide) << "the text's width and the margins";
  pText->SetText("W", 0);
  p->Relayout(FALSE);
  // The rectangle is read again because the shorter text has a new width; the earlier copy still
  // describes the long one.
  rc = pText->GetNormalizedRect();
  EXPECT_LT(p->m_columnEdges[1], nWide);
  EXPECT_EQ(rc.right - rc.left + 2 * 13 + 1, p->m_columnEdges[1]);
  EXPECT_EQ(3000, p->m_columnEdges[2] - p->m_columnEdges[1]) << "the empty column keeps its width";
  p->Delete();
}

TEST_F(TableLayoutTest, WithoutAutoSizeColumnsOnlyGrow) {
  CTableObj* p = MakeTable({0, 500, 1000}, {0, 300}, 5);
  CWideTestObj* pObj = new CWideTestObj(300, 100);
  p->FindCell(1, 1, FALSE)->SetContent(pObj);
  // The content needs 300 + 27 = 327 and the column has 500, so the column stays and the content
  // is widened to the cell's inner width instead.
  p->Relayout(FALSE);
  EXPECT_EQ(500, p->m_columnEdges[1]) << "the content is fitted into its cell";
  RECT S = p->GetCellRect(p->FindCell(1, 1, FALSE), 0);
  EXPECT_EQ(S.right - S.left, pObj->m_rect.right - pObj->m_rect.left);
  // A minimum of 800 needs 800 + 26 + 1 = 827, more than the present 500, so the column grows. The
  // later minimum of 100 would need just 127, yet the column stays at 827: without AutoSize,
  // growth is not undone.
  pObj->m_nMinWidth = 800;
  p->Relayout(FALSE);
  EXPECT_EQ(827, p->m_columnEdges[1]) << "grown for a content that does not fit";
  pObj->m_nMinWidth = 100;
  p->Relayout(FALSE);
  EXPECT_EQ(827, p->m_columnEdges[1]) << "not shrunk again";
  p->Delete();
}

// A 0 after the first entry means not set, and DistributeEdges fills such a run in place from the
// set entries on both sides. In the first case 10 is split over three steps as 4, 3, 3, giving 4,
// 7, 10. In the second the gap from 5 to 11 is three steps of 2. A run without a set entry after
// it has no end to divide towards.
TEST_F(TableLayoutTest, DistributeFillsRunsBetweenSetEntries) {
  struct {
    std::vector<int> in, out;
  } cases[] = {
      {{0, 0, 0, 10}, {0, 4, 7, 10}},  // remainder to the first steps
      {{0, 5, 0, 0, 11}, {0, 5, 7, 9, 11}},
      {{0, 5, 0, 0}, {0, 5, 0, 0}},  // a run that reaches the end stays
      {{0, 3, 6}, {0, 3, 6}},
  };
  for (const auto& c : cases) {
    CArray<int, int> a;
    for (int v : c.in) a.Add(v);
    CTableObj::DistributeEdges(a);
    EXPECT_EQ(c.out, Edges(a));
  }
}

TEST_F(TableLayoutTest, TextsAreAnchoredByAngleAndDirection) {
  // A 400 x 300 cell (no line); the text is 100 x 50.
  struct {
    int nTableAngle, nTextAngle;
    BOOL bVertical;
    const char* pszCorner;
  } cases[] = {{0, 0, FALSE, "top-left"},
               {90, 90, FALSE, "top-right"},
               {180, 180, FALSE, "bottom-right"},
               {270, 270, FALSE, "bottom-left"},
               {0, 0, TRUE, "top-right"}};
  for (const auto& c : cases) {
    CTableObj* p = MakeTable({0, 400}, {0, 300});
    p->m_nAngle = c.nTableAngle;
    // The angle was written directly to the member, so the rectangle has to be fitted again before
    // cell rectangles are taken from it; at 90 and 270 its sides swap.
    p->FitRectToGrid();
    CTableCell* pCell = p->FindCell(1, 1, FALSE);
    // The text starts well outside the cell, so a matching corner cannot be left over from its
    // first position. It is also smaller than the cell in both directions, which keeps opposite
    // corners distinguishable.
    CTextObj* pText = new CTextObj(R(1000, 1000, 1100, 1050));
    pText->m_nAngle = c.nTextAngle;
    pText->m_bVertical = c.bVertical;
    pCell->SetContent(pText);
    pCell->AlignContent();
    RECT S = p->GetCellRect(pCell, 0), rc = pText->GetNormalizedRect();
    // Builds a readable name from the borders that coincide. A question mark shows that neither
    // border of that direction matched, for example when the text was centred.
    std::string corner = std::string(rc.top == S.top         ? "top"
                                     : rc.bottom == S.bottom ? "bottom"
                                                             : "?") +
                         "-" +
                         (rc.left == S.left     ? "left"
                          : rc.right == S.right ? "right"
                                                : "?");
    EXPECT_EQ(c.pszCorner, corner) << "table " << c.nTableAngle << ", text " << c.nTextAngle;
    p->Delete();
  }
  // Other contents are centred.
  CTableObj* p = MakeTable({0, 400}, {0, 300});
  CUndoTestObj* pObj = new CUndoTestObj(0, 0, 100, 50);
  p->FindCell(1, 1, FALSE)->SetContent(pObj);
  p->FindCell(1, 1, FALSE)->AlignContent();
  // Half of the free space lies on each side: (400 - 100) / 2 = 150 across and (300 - 50) / 2 =
  // 125 down.
  ExpectRect(R(150, 125, 250, 175), pObj->m_rect);
  p->Delete();
}

TEST_F(TableLayoutTest, TurningATableTurnsItsContents) {
  CTableObj* p = MakeTable({0, 400, 800}, {0, 300}, 0, 1000, 1000);
  CTextObj* pText = new CTextObj(R(0, 0, 100, 50));
  p->FindCell(2, 1, FALSE)->SetContent(pText);
  RECT before = p->GetNormalizedRect();
  // Rotate returns TRUE when the angle changes. It turns the table and its text together, and the
  // former width becomes the height.
  ASSERT_TRUE(p->Rotate(90));
  EXPECT_EQ(90, pText->m_nAngle);
  RECT after = p->GetNormalizedRect();
  EXPECT_EQ(before.right - before.left, after.bottom - after.top);
  // At 90 the second column lies below the first; the text sits at its
  // cell's top-right.
  RECT S = p->GetCellRect(p->FindCell(2, 1, FALSE), 0), rc = pText->GetNormalizedRect();
  EXPECT_EQ(S.right, rc.right);
  EXPECT_EQ(S.top, rc.top);
  // The second column begins 400 below the table's top once turned, so its cell must start more
  // than 300 down; a cell still placed beside the first column would fail here.
  EXPECT_GT(S.top, after.top + 300);
  ASSERT_TRUE(p->Rotate(0));
  EXPECT_EQ(0, pText->m_nAngle);
  EXPECT_FALSE(p->Rotate(0)) << "no change";
  p->Delete();
}

// The corner that stays is the one where column edge 0 and row edge 0 meet. Turning the table
// carries it clockwise from top-left at 0 to top-right, bottom-right and bottom-left, so growth
// has to go away from it.
TEST_F(TableLayoutTest, FittingTheRectangleKeepsTheGridOrigin) {
  struct {
    int nAngle;
    bool bRight, bBottom;  // the corner that stays
  } cases[] = {{0, false, false}, {90, true, false}, {180, true, true}, {270, false, true}};
  for (const auto& c : cases) {
    CTableObj* p = MakeTable({0, 400, 800}, {0, 300}, 0, 1000, 1000);
    p->m_nAngle = c.nAngle;
    // This first fit only sets the starting rectangle for the angle written above. The second one,
    // after the edges grow, is the one under test.
    p->FitRectToGrid();
    RECT before = p->GetNormalizedRect();
    p->m_columnEdges[2] = 1200;  // longer along the columns
    p->m_rowEdges[1] = 500;      // and across them
    p->FitRectToGrid();
    RECT after = p->GetNormalizedRect();
    EXPECT_EQ(c.bRight ? before.right : before.left, c.bRight ? after.right : after.left) << c.nAngle;
    EXPECT_EQ(c.bBottom ? before.bottom : before.top, c.bBottom ? after.bottom : after.top) << c.nAngle;
    // With no line each side is the last edge plus 1: 1200 gives 1201 and 500 gives 501. When the
    // table is turned, the columns run along the height.
    EXPECT_EQ(1201, (p->IsTurned() ? after.bottom - after.top : after.right - after.left)) << c.nAngle;
    EXPECT_EQ(501, (p->IsTurned() ? after.right - after.left : after.bottom - after.top)) << c.nAngle;
    p->Delete();
  }
}

// Column edge 1 lies at 100 in a grid of 300 x 50. Where the columns run backwards the distance is
// taken from the far end: 300 - 100 = 200, as x at 180 and as y at 270. Row edge 0 is at the far
// side, 50, for 90 and 180.
TEST_F(TableLayoutTest, EdgePointsPerAngle) {
  CTableObj* p = MakeTable({0, 100, 300}, {0, 50}, 0, 0, 0);
  struct {
    int nAngle;
    POINT pt;
  } cases[] = {{0, {100, 0}}, {90, {50, 100}}, {180, {200, 50}}, {270, {0, 200}}};
  for (const auto& c : cases) {
    p->m_nAngle = c.nAngle;
    // The rectangle is set by hand to keep its top-left at 0, 0 for each angle. Its sides are one
    // more than the last edges, and they swap when the table is turned.
    p->m_rect = p->IsTurned() ? R(0, 0, 51, 301) : R(0, 0, 301, 51);
    POINT pt = p->GetEdgePoint(1, 0, c.nAngle);
    EXPECT_EQ(c.pt.x, pt.x) << c.nAngle;
    EXPECT_EQ(c.pt.y, pt.y) << c.nAngle;
  }
  p->Delete();
}

// ---------------------------------------------------------------------------
// Drawing

class TableDrawTest : public TableLayoutTest {
 protected:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  // Non-white pixels inside a rectangle.
  static int Inked(CPixelCanvas& canvas, const RECT& rc) {
    // Right and bottom are exclusive, and each differing pixel adds 1. The count presumes that the
    // canvas starts white.
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) n += canvas.At(x, y) != kWhite;
    return n;
  }
};

// A table without a line shows guides at its edges instead. The grid starts at 10, so the inner
// column edge is at x = 110, and 60 is the middle of the first cell.
TEST_F(TableDrawTest, GuidesOnScreenOnlyInTheBackgroundsGrey) {
  CTableObj* p = MakeTable({0, 100, 200}, {0, 80}, 0, 10, 10);
  struct {
    COLORREF crBack;
    BOOL bPrinting;
    UINT nFlags;
    COLORREF crExpected;
  } cases[] = {
      {kWhite, FALSE, 0, RGB(0xC0, 0xC0, 0xC0)},
      {RGB(192, 220, 255), FALSE, 0, RGB(0x80, 0x80, 0x80)},
      {kWhite, TRUE, 0, kWhite},                 // printed: nothing
      {kWhite, FALSE, WXDRAW_TEMPLATE, kWhite},  // template picture: nothing
  };
  for (const auto& c : cases) {
    CPixelCanvas canvas(300, 120);
    ASSERT_TRUE(canvas.Ok());
    // Only the background colour of the DC changes; the pixels stay white. Draw uses that colour
    // to choose the guide's grey and does not paint it, as the check inside the cell confirms.
    canvas.DC()->SetBkColor(c.crBack);
    canvas.DC()->m_bPrinting = c.bPrinting;
    p->Draw(canvas.DC(), c.nFlags);
    canvas.DC()->m_bPrinting = FALSE;
    EXPECT_EQ(c.crExpected, canvas.At(110, 50)) << "inner column edge";
    EXPECT_EQ(kWhite, canvas.At(60, 50)) << "inside a cell";
  }
  p->Delete();
}

TEST_F(TableDrawTest, LinesAsPensOrAsBarsCentredOnTheEdges) {
  // Line width 5 (pens) and 20 (bars, wider than 7 pixels).
  for (int w : {5, 20}) {
    CTableObj* p = MakeTable({0, 100, 200}, {0, 100}, w, 20, 20);
    p->m_logpen.lopnColor = RGB(0, 0, 0);
    CPixelCanvas canvas(300, 200);
    p->Draw(canvas.DC(), 0);
    // The grid begins half a line inside the rectangle, so for a width of 5 the edge is at 20 + 3
    // + 100 = 123. The row's middle is used for y to keep clear of the horizontal lines.
    const int x = 20 + p->GetHalfLine() + 100;  // the inner column edge
    const int y = 20 + p->GetHalfLine() + 50;
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(x, y)) << w;
    // For a width of 5 the probes are 2 pixels to each side, for 20 they are 9. An even width has
    // no exact centre, so the outermost pixel of the bar is not tested.
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(x - (w - 1) / 2, y)) << w;
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(x + (w - 1) / 2, y)) << w;
    EXPECT_EQ(kWhite, canvas.At(x - w, y)) << w;
    EXPECT_EQ(kWhite, canvas.At(x + w, y)) << w;
    p->Delete();
  }
}

TEST_F(TableDrawTest, PrintedLinesInPrintModeOneAreStrokedPaths) {
  CTableObj* p = MakeTable({0, 100, 200}, {0, 100}, 5, 20, 20);
  p->m_logpen.lopnColor = RGB(0, 0, 0);
  // The print mode is shared by the process, not held by the table, so it is saved here and put
  // back after the loop; otherwise later tests would draw in the last mode used.
  const int nOldMode = GetTablePrintMode();
  for (int nMode : {0, 1}) {
    SetTablePrintMode(nMode);
    CPixelCanvas canvas(300, 200);
    canvas.DC()->m_bPrinting = TRUE;
    p->Draw(canvas.DC(), WXDRAW_PRINTLINES);
    canvas.DC()->m_bPrinting = FALSE;
    const int x = 20 + 3 + 100, y = 20 + 3 + 50;
    // Both modes must give the same pixels at these points. The last probe looks at the top line,
    // at row edge 0 plus the half line, well inside the first column.
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(x, y)) << nMode;
    EXPECT_EQ(kWhite, canvas.At(x + 5, y)) << nMode;
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(60, 20 + 3)) << "top line, mode " << nMode;
  }
  SetTablePrintMode(nOldMode);
  p->Delete();
}

TEST_F(TableDrawTest, CellFillsAndTheTablesPattern) {
  // Cell 1 hatched by its own fill in a table without a brush; cell 2 left.
  CTableObj* p = MakeTable({0, 100, 200}, {0, 100}, 0, 0, 0);
  p->FindCell(1, 1, FALSE)->m_fill = TABLE_CELL_FILL{5, 0, 1};
  {
    CPixelCanvas canvas(220, 120);
    p->Draw(canvas.DC(), 0);
    // The areas are inset by 5 so that the guides drawn at the cell edges are not counted. The
    // limit of 100 out of 8100 pixels proves that a pattern is there without tying the test to its
    // exact shape.
    EXPECT_GT(Inked(canvas, R(5, 5, 95, 95)), 100) << "hatched";
    EXPECT_EQ(0, Inked(canvas, R(105, 5, 195, 95))) << "no fill";
  }
  // A pattern brush on the table shows in every cell without a fill of its
  // own.
  p->FindCell(1, 1, FALSE)->m_fill = TABLE_CELL_FILL{0, 0, 0};
  p->m_logbrush.lbStyle = BS_PATTERN;
  p->m_logbrush.lbHatch = 2;
  {
    CPixelCanvas canvas(220, 120);
    p->Draw(canvas.DC(), 0);
    EXPECT_GT(Inked(canvas, R(5, 5, 95, 95)), 100);
    EXPECT_GT(Inked(canvas, R(105, 5, 195, 95)), 100);
  }
  p->Delete();
}

TEST_F(TableDrawTest, FillEditModeGivesTheSelectedCellsTheirOwnFill) {
  CTableObj* p = MakeTable({0, 100, 200, 300}, {0, 100}, 5);
  p->FindCell(2, 1, FALSE)->m_fill = TABLE_CELL_FILL{6, 0x00FF00, 4};
  // The selection covers cells 2 and 3 of the row. This pointer does not address an object, so
  // nothing called before the selection is cleared below may dereference it.
  p->SetSelection((CSelectTable*)1, p->CellIdOf(2, 1), p->CellIdOf(3, 1));
  p->m_bFillEdit = 1;
  CDrawDlg page;
  // FALSE copies from the table to the page, TRUE from the page to the table. Only cell 2 was
  // given a fill, and the page shows that one for the whole range.
  ASSERT_TRUE(p->ExchangeDrawPage(&page, FALSE));
  EXPECT_EQ(6u, page.m_logbrush.lbStyle) << "the selected cell's fill, not the table's brush";
  EXPECT_EQ(4u, (UINT)page.m_logbrush.lbHatch);
  EXPECT_FALSE(page.m_bCanPen);
  EXPECT_FALSE(page.m_bCanRop);
  page.m_logbrush.lbStyle = 5;
  page.m_logbrush.lbColor = 0x0000FF;
  page.m_logbrush.lbHatch = 2;
  // The page's values already differ from the cell's, yet nothing is applied: the flag decides,
  // not a comparison of values.
  page.m_bChanged = 0;
  EXPECT_FALSE(p->ExchangeDrawPage(&page, TRUE)) << "nothing changed on the page";
  page.m_bChanged = 1;
  const LOGPEN pen = p->m_logpen;
  EXPECT_TRUE(p->ExchangeDrawPage(&page, TRUE));
  EXPECT_EQ(0, p->FindCell(1, 1, FALSE)->m_fill.nStyle) << "outside the range";
  for (int c : {2, 3}) {
    EXPECT_EQ(5, p->FindCell(c, 1, FALSE)->m_fill.nStyle);
    EXPECT_EQ(0x0000FF, p->FindCell(c, 1, FALSE)->m_fill.crColor);
  }
  EXPECT_EQ(pen.lopnWidth.x, p->m_logpen.lopnWidth.x) << "the table's own line is left alone";
  p->m_bFillEdit = 0;
  p->SetSelection(NULL, 0, 0);
  p->Delete();
}

// ---------------------------------------------------------------------------
// Handles and edge dragging

TEST_F(TableLayoutTest, InnerEdgeTradesWidthOrWithCtrlGrowsTheTable) {
  // Handle 9 is column edge 0, so 10 is edge 1, dragged here from 300 to 400. Without Ctrl the
  // next column gives up the 100 and falls from 300 to 200. With Ctrl the later edges shift by 100
  // too and the table widens. The change in y has no effect on a column edge.
  for (int nCtrl : {0, 1}) {
    CTableObj* p = MakeTable({0, 300, 600, 900}, {0, 200}, 5, 100, 100);
    const RECT before = p->GetNormalizedRect();
    POINT pt = Crossing(p, 1, 0);
    ASSERT_TRUE(p->MoveEdge(10, pt.x + 100, pt.y + 50, TRUE, nCtrl));
    RECT after = p->GetNormalizedRect();
    if (nCtrl == 0) {
      EXPECT_EQ((std::vector<int>{0, 400, 600, 900}), Edges(p->m_columnEdges));
      ExpectRect(before, after, "same rectangle");
    } else {
      EXPECT_EQ((std::vector<int>{0, 400, 700, 1000}), Edges(p->m_columnEdges));
      EXPECT_EQ(before.left, after.left);
      EXPECT_EQ(before.right + 100, after.right);
    }
    p->Delete();
  }
}

TEST_F(TableLayoutTest, EdgeStopsTheMinimumBeforeItsNeighbourOrStaysWithoutRoom) {
  CTableObj* p = MakeTable({0, 300, 600, 900}, {0, 200}, 5);
  POINT pt = Crossing(p, 1, 0);
  p->MoveEdge(10, pt.x + 5000, pt.y, TRUE, 0);
  // A width of 5 makes the minimum 68. Dragged far right, the edge stops at 600 - 68 = 532;
  // dragged far left, it stops at 0 + 68.
  EXPECT_EQ(600 - 68, p->m_columnEdges[1]);
  pt = Crossing(p, 1, 0);
  p->MoveEdge(10, pt.x - 5000, pt.y, TRUE, 0);
  EXPECT_EQ(68, p->m_columnEdges[1]) << "and the minimum after the edge before";
  p->Delete();

  // The neighbours of edge 1 are 120 apart, but two columns of the minimum need 136. No position
  // satisfies both sides, so the edge must not move at all.
  CTableObj* pTight = MakeTable({0, 60, 120, 900}, {0, 200}, 5);
  pt = Crossing(pTight, 1, 0);
  pTight->MoveEdge(10, pt.x + 10, pt.y, FALSE, 0);
  EXPECT_EQ(60, pTight->m_columnEdges[1]) << "no room: the edge stays";
  EXPECT_FALSE(pTight->MoveEdge(5, 0, 0, FALSE, 0)) << "not an edge";
  pTight->Delete();
}

// Edge 0 stays 0 in the array, so dragging it changes the width and moves the rectangle's border
// instead. In the first case the table goes from 601 to 551 wide and its left side moves by 50. At
// 180 that border is the right one, so 50 widens the table and -30 narrows it.
TEST_F(TableLayoutTest, DraggingTheFirstEdgeKeepsTheOppositeBorder) {
  struct {
    int nAngle;
    int dx;
    int nLeftMoves, nRightMoves;
  } cases[] = {
      {0, 50, 50, 0},    // edge 0 is the left border
      {180, 50, 0, 50},  // at 180 the first column is on the right
      {180, -30, 0, -30},
  };
  for (const auto& c : cases) {
    CTableObj* p = MakeTable({0, 300, 600}, {0, 200}, 0, 100, 100);
    if (c.nAngle != 0) {
      ASSERT_TRUE(p->Rotate(c.nAngle));
    }
    const RECT before = p->GetNormalizedRect();
    POINT pt;
    p->GetHandlePoint(pt, 9, 1);
    ASSERT_TRUE(p->MoveEdge(9, pt.x + c.dx, pt.y, TRUE, 0));
    const RECT after = p->GetNormalizedRect();
    EXPECT_EQ(c.nLeftMoves, after.left - before.left) << c.nAngle;
    EXPECT_EQ(c.nRightMoves, after.right - before.right) << c.nAngle;
    EXPECT_EQ(0, p->m_columnEdges[0]);
    p->Delete();
  }
}

TEST_F(TableLayoutTest, HitModesFindEdgesAndCellsButNotLinesHiddenByMergedCells) {
  // 3 x 2; (1, 1) spans two columns, so edge 1 is hidden in row 1.
  CTableObj* p = MakeTable({0, 300, 600, 900}, {0, 300, 600}, 5, 0, 0);
  p->FindCell(1, 1, FALSE)->m_nColumnSpan = 2;
  // The span was written directly to the cell, so the cells must be rebuilt before hit testing
  // sees the merge.
  p->RebuildCells();
  const int x1 = Crossing(p, 1, 0).x;
  const int yRow1 = Crossing(p, 0, 0).y + 150, yRow2 = Crossing(p, 0, 1).y + 150;
  // Cell ids start at 1024 for cell (1, 1), and column edge i answers as 9 + i. The same x is
  // tried in both rows: the merge covers edge 1 in the first and leaves it open in the second.
  EXPECT_EQ(1024, p->HitTest(POINT{x1 + 3, yRow1}, NULL, 2)) << "the merged cell, not the hidden line";
  EXPECT_EQ(10, p->HitTest(POINT{x1 + 3, yRow2}, NULL, 2)) << "the visible line";
  EXPECT_EQ(10, p->HitTest(POINT{x1 + 3, yRow1}, NULL, 1)) << "mode 1 has no hidden lines";
  EXPECT_EQ(p->CellIdOf(3, 2), p->HitTest(POINT{Crossing(p, 2, 1).x + 150, yRow2}, NULL, 2));
  // Where a row line crosses a column line the row line wins.
  EXPECT_EQ(p->m_nColumns + 11, p->HitTest(Crossing(p, 2, 1), NULL, 2));
  EXPECT_EQ(0, p->HitTest(POINT{5000, 5000}, NULL, 2));
  EXPECT_EQ(1, p->HitTest(POINT{450, 450}, NULL, 0));
  p->Delete();
}

TEST_F(TableLayoutTest, TrackingWorksOnCopiesAndReportsTheNewRectangle) {
  CTableObj* p = MakeTable({0, 300, 600}, {0, 200}, 5, 100, 100);
  const RECT before = p->m_rect;
  POINT pt;
  p->GetHandlePoint(pt, 11, 1);  // the last column edge
  RECT reported = {0, 0, 0, 0};
  // Tracking works without a canvas and reports the rectangle the drag would give. The last column
  // edge has no neighbour to take width from, so the table itself grows by 120.
  EXPECT_TRUE(p->TrackHandle(NULL, 11, pt.x + 120, pt.y, 0, &reported));
  EXPECT_EQ(before.right + 120, reported.right);
  ExpectRect(before, p->m_rect, "the table itself is unchanged");
  EXPECT_EQ((std::vector<int>{0, 300, 600}), Edges(p->m_columnEdges));
  // The real move on button-up.
  EXPECT_TRUE(p->MoveHandleTo(11, pt.x + 120, pt.y, 0));
  EXPECT_EQ(720, p->m_columnEdges[2]);
  p->Delete();
}

TEST_F(TableLayoutTest, MovingATableMovesItsContents) {
  CTableObj* p = MakeTable({0, 300}, {0, 200}, 5);
  CUndoTestObj* pObj = new CUndoTestObj(0, 0, 50, 50);
  p->FindCell(1, 1, FALSE)->SetContent(pObj);
  // Aligning first settles the content in its cell, so the difference measured afterwards comes
  // from Offset alone.
  p->FindCell(1, 1, FALSE)->AlignContent();
  RECT rc = pObj->m_rect;
  EXPECT_TRUE(p->Offset(1000, 500));
  EXPECT_EQ(rc.left + 1000, pObj->m_rect.left);
  EXPECT_EQ(rc.top + 500, pObj->m_rect.top);
  EXPECT_FALSE(p->Offset(0, 0));
  p->Delete();
}

TEST_F(TableLayoutTest, UngroupInsertsTheVisibleContentsAfterTheTable) {
  CTableObj* p = MakeTable({0, 400, 800}, {0, 300, 600});
  const char* texts[] = {"one", "two", "", "four"};
  int n = 0;
  for (POSITION pos = p->GetFirstCellPosition(); pos != NULL; ++n) {
    CTableCell* pCell = p->GetNextCell(pos);
    CTextObj* pText = pCell->CreateTextObject(FALSE, TRUE);
    ASSERT_NE(nullptr, pText);
    // The third cell gets a text object but no characters, so that Ungroup has an empty one to
    // discard.
    if (*texts[n]) pText->SetText(texts[n], 0);
  }
  CWxObjList page;
  // These neighbours show where the contents are inserted: they must land between the table and
  // the object that followed it. Three objects plus three texts that are not empty make the count
  // of 6.
  CUndoTestObj* pBefore = new CUndoTestObj(0, 0, 1, 1, 1);
  CUndoTestObj* pAfter = new CUndoTestObj(0, 0, 1, 1, 2);
  page.AddTail(pBefore);
  page.AddTail(p);
  page.AddTail(pAfter);

  p->m_logpen.lopnWidth.x = 5;
  // A line width above 0 makes Ungroup refuse before it touches the contents, so the same table
  // can be ungrouped once the width is 0.
  EXPECT_FALSE(p->Ungroup(&page)) << "a table with lines stays";
  EXPECT_FALSE(p->HasNoContent());
  p->m_logpen.lopnWidth.x = 0;

  const RECT S = p->GetCellRect(p->FindCell(2, 2, FALSE), 0);
  ASSERT_TRUE(p->Ungroup(&page));
  EXPECT_TRUE(p->HasNoContent());
  ASSERT_EQ(6, page.GetCount()) << "three texts after the table, the empty one deleted";
  POSITION pos = page.Find(p);
  std::vector<std::string> order;
  CTextObj* pLast = NULL;
  // The first GetNext steps over the table itself. The loop ends at the first object that is not a
  // text, which is the one that stood behind the table.
  for (page.GetNext(pos); pos != NULL;) {
    CWxObj* pObj = page.GetNextObj(pos);
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pObj);
    if (pText == NULL) break;
    CString s;
    pText->GetText(s);
    order.push_back((LPCSTR)s);
    // The link to the cell must be gone, since the text now belongs to the page's list and is
    // deleted from there.
    EXPECT_EQ(nullptr, pText->m_pOwner);
    pLast = pText;
  }
  EXPECT_EQ((std::vector<std::string>{"one", "two", "four"}), order);
  ASSERT_NE(nullptr, pLast);
  EXPECT_EQ(S.top, pLast->GetNormalizedRect().top) << "at the top of its cell";
  EXPECT_TRUE(pLast->m_bJoinWithBreak) << "its cell is in the last column";
  while (!page.IsEmpty()) ((CWxObj*)page.RemoveHead())->Delete();
}

TEST_F(TableLayoutTest, GridChangesOfTheCellCommands) {
  // Two rows inserted before row 3 of five take the anchor's height; the
  // former row 3 is row 5.
  CTableObj* p = MakeTable({0, 300}, {0, 100, 200, 300, 400, 500}, 5);
  CUndoTestObj* pObj = new CUndoTestObj(0, 0, 10, 10);
  p->FindCell(1, 3, FALSE)->SetContent(pObj);
  // The row count goes from 5 to 7, and the content of row 3 is found again in row 5. The new rows
  // are 100 high each, so the last edge moves from 500 to 700.
  ASSERT_TRUE(p->InsertRows(3, 2, 100));
  EXPECT_EQ(7, p->m_nRows);
  EXPECT_EQ(7, p->GetCellCount());
  EXPECT_EQ(5, p->FindCellByContent(pObj)->m_nRow);
  EXPECT_EQ((std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700}), Edges(p->m_rowEdges));
  // KeepSize puts the earlier rectangle back: every row lower.
  RECT rcBefore = p->GetNormalizedRect();
  rcBefore.bottom = rcBefore.top + 506;
  // A height of 506 cannot hold edges that reach 700, so they are scaled down, while the rectangle
  // keeps exactly the size asked for.
  p->SetRect(rcBefore);
  EXPECT_LT(p->m_rowEdges[7], 700);
  ExpectRect(rcBefore, p->GetNormalizedRect());

  EXPECT_FALSE(p->DeleteRows(1, 7)) << "one row must stay";
  // 7 + 94 = 101 rows would be one too many. Both refused calls leave the 7 rows in place for the
  // next step.
  EXPECT_FALSE(p->InsertRows(1, 94, 100)) << "at most 100 rows";
  // Rows 5 to 7 go, including the one that holds the content. The cell owns its content, so
  // deleting the row deletes that object too.
  ASSERT_TRUE(p->DeleteRows(5, 3));
  EXPECT_EQ(4, p->m_nRows);
  EXPECT_TRUE(CUndoTestObj::Live().empty()) << "the deleted rows' contents go";
  p->Delete();

  // Three columns of edges 0, 100, 300, 601 made equal.
  CTableObj* pEq = MakeTable({0, 100, 300, 601}, {0, 100}, 0);
  ASSERT_TRUE(pEq->MakeColumnsEqual(1, 3));
  // 601 over three columns is 200 with 1 left over, and the first column takes it: 201, 200, 200.
  // A range of one column has nothing to even out and returns FALSE.
  EXPECT_EQ((std::vector<int>{0, 201, 401, 601}), Edges(pEq->m_columnEdges));
  EXPECT_FALSE(pEq->MakeColumnsEqual(1, 1));
  pEq->Delete();

  // A merged cell above deleted rows loses them instead of swallowing the
  // rows that move up.
  CTableObj* pMerged = MakeTable({0, 300, 600}, {0, 100, 200, 300, 400}, 0);
  pMerged->FindCell(1, 1, FALSE)->m_nRowSpan = 3;
  pMerged->RebuildCells();
  CUndoTestObj* pBelow = new CUndoTestObj(0, 0, 10, 10);
  pMerged->FindCell(1, 4, FALSE)->SetContent(pBelow);
  // The merged cell covers rows 1 to 3. Deleting rows 2 and 3 lowers its span from 3 to 1, and row
  // 4 becomes row 2. A span left at 3 would cover the cell that holds pBelow.
  ASSERT_TRUE(pMerged->DeleteRows(2, 2));
  EXPECT_EQ(1, pMerged->FindCell(1, 1, FALSE)->m_nRowSpan);
  EXPECT_EQ(pBelow, pMerged->FindCell(1, 2, FALSE)->m_pContent);
  EXPECT_EQ("11/11", Coverage(pMerged));
  pMerged->Delete();
}

}  // namespace
