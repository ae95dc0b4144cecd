// The check list box keeps each item's check state with its item, and a
// balloon tool tip shows its tracking tool on demand.
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/tests/win_testapp.h"

#include <gtest/gtest.h>

// After the insertion the items read new, a, b, c with states 0, 0, 1, 2. Deleting index 2 takes b
// away, so c and its state 2 move up to index 2.
TEST(CheckListBox, StatesFollowInsertDeleteAndReset) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 200, 200), NULL, 0));
  CCheckListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 150, 150), &parent, 100));
  list.AddString("a");
  list.AddString("b");
  list.AddString("c");
  list.SetCheck(1, 1);
  list.SetCheck(2, 2);
  list.InsertString(0, "new");  // the states move down with their items
  EXPECT_EQ(0, list.GetCheck(0));
  EXPECT_EQ(0, list.GetCheck(1));
  EXPECT_EQ(1, list.GetCheck(2));
  EXPECT_EQ(2, list.GetCheck(3));
  list.DeleteString(2);
  EXPECT_EQ(2, list.GetCheck(2));
  EXPECT_EQ(3, list.GetCount());
  list.Enable(0, FALSE);
  EXPECT_FALSE(list.IsEnabled(0));
  // Item 0 was disabled just before, so a state that outlived the reset would show on x, which
  // takes the same index.
  list.ResetContent();
  list.AddString("x");
  EXPECT_EQ(0, list.GetCheck(0));
  EXPECT_TRUE(list.IsEnabled(0));
  parent.DestroyWindow();
}

TEST(CheckListBox, BalloonTrackingTool) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), NULL, 0));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.CreateBalloon(&parent));
  EXPECT_TRUE(tip.GetStyle() & TTS_BALLOON);
  // The tool is identified by its window, so the later TrackActivate and IsTrackingActive calls
  // must name the same parent.
  ASSERT_TRUE(tip.AddTrackingTool(&parent, "hint"));
  EXPECT_EQ(1, tip.GetToolCount());
  tip.TrackPosition(50, 50);
  tip.TrackActivate(TRUE, &parent);
  EXPECT_TRUE(tip.IsTrackingActive(&parent));
  // Deactivating ends the tracking but leaves the tool registered with the control.
  tip.TrackActivate(FALSE, &parent);
  EXPECT_FALSE(tip.IsTrackingActive(&parent));
  tip.DestroyWindow();
  parent.DestroyWindow();
}
