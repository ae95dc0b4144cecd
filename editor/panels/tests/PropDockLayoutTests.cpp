// The property dock's layout rules over a width table: which panels a
// width keeps open (least recently used close first, the current panel
// last, nothing without auto arrange), where panels and buttons stand, the
// width left beside the text-field bar, and the floating dock's one panel.
#include <gtest/gtest.h>

#include "editor/panels/PropDockLayout.h"

namespace {

// Slot pages of a label sheet: print 7, sheet 5, text 3, layout 2, colour 9,
// database 4.
const int kPages[PROPDOCK_SLOTS] = {7, 5, 3, 2, 9, 4};
const int kWidths[PROPDOCK_SLOTS] = {150, 200, 300, 160, 100, 190};
const int kButton = 20;  // W = 2 * 20 + 2 = 42 with six buttons; icon area 54

PROPDOCK_STATE State(int nShownMask, int nOpenMask) {
  PROPDOCK_STATE s;
  PropDockInitState(s);
  PropDockFlagsOf(nShownMask, s.shown);
  PropDockFlagsOf(nOpenMask, s.open);
  for (int i = 0; i < PROPDOCK_SLOTS; i++) s.checked[i] = s.open[i];
  return s;
}

// Sheet, text and layout open; used in the order layout, sheet, text (text
// most recently, and current).
PROPDOCK_STATE TextSheetLayoutState() {
  PROPDOCK_STATE s = State(63, 0x0E);
  PropDockMoveToFront(s, 3);
  PropDockMoveToFront(s, 1);
  PropDockMoveToFront(s, 2);
  s.nCurrentPanel = 3;
  return s;
}

int Layout(PROPDOCK_STATE& s, int nAvail, BOOL bDocked = TRUE, int* pnX = nullptr) {
  int x[PROPDOCK_SLOTS];
  PropDockRelayout(s, kPages, kWidths, PropDockShownCount(s), kButton, nAvail, bDocked, pnX != nullptr ? pnX : x);
  return PropDockMaskOf(s.open);
}

}  // namespace

TEST(PropDockLayout, NarrowWindowClosesLeastRecentlyUsedFirstAndWideningKeepsThemClosed) {
  PROPDOCK_STATE s = TextSheetLayoutState();
  // All fit: 54 + 200 + 300 + 160 = 714.
  EXPECT_EQ(0x0E, Layout(s, 800));
  // 54 + 300 (current) + 200 (sheet) = 554 < 600, + 160 (layout) reaches it:
  // the layout panel, used longest ago, closes.
  EXPECT_EQ(0x06, Layout(s, 600));
  // Wide again: the closed panel stays closed.
  EXPECT_EQ(0x06, Layout(s, 2000));
  // Narrower: the sheet panel goes too; the current text panel stays while
  // it fits alone (54 + 300 = 354).
  EXPECT_EQ(0x04, Layout(s, 400));
  // Not even the current panel fits: it closes last.
  EXPECT_EQ(0x00, Layout(s, 300));
}

TEST(PropDockLayout, ClosedNowReopensWhenALaterClosingLeavesRoom) {
  // Order text, sheet, layout; current text. The sheet (354 + 200) reaches
  // 520 and closes, the layout panel counted after it too; afterwards
  // 54 + 300 + 160 = 514 fits: the layout panel comes back.
  PROPDOCK_STATE s = TextSheetLayoutState();
  EXPECT_EQ(0x0C, Layout(s, 520));
}

TEST(PropDockLayout, AutoArrangeOffClosesNothingAndPanelsRunPastTheEdge) {
  PROPDOCK_STATE s = State(63, 0x3F);
  s.bAutoArrange = 0;
  s.nCurrentPanel = 7;
  int x[PROPDOCK_SLOTS];
  EXPECT_EQ(0x3F, Layout(s, 100, TRUE, x));
  // Placement from the button columns, each panel one pixel apart.
  const int expected[PROPDOCK_SLOTS] = {42, 193, 394, 695, 856, 957};
  for (int i = 0; i < PROPDOCK_SLOTS; i++) EXPECT_EQ(expected[i], x[i]) << i;
  EXPECT_EQ(54, s.nIconAreaWidth);
}

TEST(PropDockLayout, ShrinkToFitClosesFromTheFirstPanelThatReachesTheWidth) {
  PROPDOCK_STATE s = State(63, 0x0E);
  s.nCurrentPanel = 3;
  EXPECT_EQ(0, PropDockShrinkToFit(s, 100)) << "before the first layout nothing happens";
  Layout(s, 1000);
  // 54 + 200 = 254 fits 600, + 300 = 554 fits, + 160 = 714 does not.
  EXPECT_EQ(0x08, PropDockShrinkToFit(s, 600));
  EXPECT_EQ(0x06, PropDockMaskOf(s.open));
}

TEST(PropDockLayout, FloatingKeepsOnePanel) {
  PROPDOCK_STATE s = State(63, 0x0E);
  s.nCurrentPanel = 3;
  EXPECT_TRUE(PropDockKeepOnePanel(s, kPages));
  EXPECT_EQ(0x04, PropDockMaskOf(s.open));
  // No open slot holds the current panel: the lowest open slot's becomes it.
  s = State(63, 0x2A);
  s.nCurrentPanel = 7;
  EXPECT_TRUE(PropDockKeepOnePanel(s, kPages));
  EXPECT_EQ(5, s.nCurrentPanel);
  EXPECT_EQ(0x02, PropDockMaskOf(s.open));
  s = State(63, 0);
  EXPECT_FALSE(PropDockKeepOnePanel(s, kPages));
}

TEST(PropDockLayout, ButtonsStandInColumnsOfThree) {
  // A first start on a printer without option bits 0x08 and 0x40 shows five
  // buttons; any of them (or no printer) shows all six.
  EXPECT_EQ(47, PropDockDefaultShowIcon(TRUE, 0x01));
  EXPECT_EQ(63, PropDockDefaultShowIcon(TRUE, 0x08));
  EXPECT_EQ(63, PropDockDefaultShowIcon(TRUE, 0x40));
  EXPECT_EQ(63, PropDockDefaultShowIcon(FALSE, 0));
  PROPDOCK_STATE s = State(47, 6);
  EXPECT_EQ(5, PropDockShownCount(s));
  EXPECT_EQ(0, s.shown[4]);
  // Four or more buttons make two columns.
  EXPECT_EQ(2 * 20 + 2, PropDockColumnsWidth(4, 20));
  EXPECT_EQ(20 + 1, PropDockColumnsWidth(3, 20));
  const POINT expected[5] = {{0, 0}, {0, 21}, {0, 42}, {21, 0}, {21, 21}};
  for (int k = 0; k < 5; k++) {
    POINT pt = PropDockButtonPos(k, 20, 20);
    EXPECT_EQ(expected[k].x, pt.x) << k;
    EXPECT_EQ(expected[k].y, pt.y) << k;
  }
}

TEST(PropDockLayout, MoveToFrontShiftsTheSlotsBefore) {
  PROPDOCK_STATE s = State(63, 0);
  PropDockMoveToFront(s, 4);
  const int expected[PROPDOCK_SLOTS] = {4, 0, 1, 2, 3, 5};
  for (int i = 0; i < PROPDOCK_SLOTS; i++) EXPECT_EQ(expected[i], s.order[i]);
}

TEST(PropDockLayout, AvailableWidthBesideTheTextFieldBar) {
  const RECT dock = {0, 40, 700, 110};
  struct Case {
    RECT palette;
    BOOL bFloating;
    int nExpected;
  } cases[] = {
      {{700, 40, 1000, 110}, FALSE, 700},    // same row, beside the dock
      {{700, 40, 1000, 110}, TRUE, 1000},    // floating: unchanged
      {{700, 120, 1000, 150}, FALSE, 1000},  // another row
      {{500, 40, 800, 110}, FALSE, 1000},    // its left edge lies within the dock
      {{0, 40, 0, 110}, FALSE, 1000},        // no width
      {{0, 0, 0, 0}, FALSE, 1000},           // no bar
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.nExpected, PropDockAvailableWidth(1000, c.bFloating, dock, c.palette)) << c.palette.left;
  // A bar wider than the width leaves it.
  const RECT wide = {-10, 40, 1500, 110};
  EXPECT_EQ(1000, PropDockAvailableWidth(1000, FALSE, dock, wide));
}
