// The form view's field edits and buttons report keys, focus and clicks to
// their parent by message; the all-keys edit takes Enter, Tab and Esc.
#include <gtest/gtest.h>

#include <vector>

#include "editor/controls/FieldEdit.h"

namespace {

struct SeenMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A parent that records the field messages it gets, sent or posted.
class RecordingParent : public CWnd {
 public:
  std::vector<SeenMessage> seen;
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), NULL, 0);
  }
  void Pump() {
    // The null window takes in the messages of every window of the thread, posted ones included,
    // and the loop ends once the queue is empty.
    MSG m;
    while (::PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageA(&m);
    }
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_FIELD_NAVIGATE || msg == WM_FIELD_CHANGED || msg == WM_FIELD_CLICKED || msg == WM_FIELD_ALTKEY)
      seen.push_back({msg, wParam, lParam});
    // Recorded messages still go on to the base class, so recording doesn't change how the parent
    // handles them.
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

}  // namespace

TEST(FieldEditTest, EnterPostsNavigationAndUnchangedEditSendsNothing) {
  RecordingParent parent;
  ASSERT_TRUE(parent.Make());
  CFieldEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 100, 25), &parent, 100));
  edit.m_nField = 7;
  CEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(5, 40, 100, 60), &parent, 101));
  parent.ShowWindow(SW_SHOW);
  edit.SetFocus();
  parent.Pump();
  // Creating the windows and moving the focus may already have produced messages; dropping them
  // makes the exact counts below depend on the key alone.
  parent.seen.clear();
  edit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  parent.Pump();
  ASSERT_EQ(1u, parent.seen.size());
  EXPECT_EQ((UINT)WM_FIELD_NAVIGATE, parent.seen[0].msg);
  EXPECT_EQ(0u, parent.seen[0].wParam);
  // The navigation message carries the field number in lParam, whereas the change message further
  // down carries it in wParam and the edit's address in lParam.
  EXPECT_EQ(7, (int)parent.seen[0].lParam);
  // Leaving without a change: nothing; with one: 3126 with the edit.
  parent.seen.clear();
  other.SetFocus();
  parent.Pump();
  EXPECT_TRUE(parent.seen.empty());
  edit.SetFocus();
  edit.SetWindowText("abc");
  // Setting the text from code clears an edit control's modified flag, so the flag is set
  // afterwards to stand for typing by the user.
  edit.SetModify(TRUE);
  parent.Pump();
  parent.seen.clear();
  other.SetFocus();
  parent.Pump();
  ASSERT_EQ(1u, parent.seen.size());
  EXPECT_EQ((UINT)WM_FIELD_CHANGED, parent.seen[0].msg);
  EXPECT_EQ(7u, parent.seen[0].wParam);
  EXPECT_EQ((LPARAM)&edit, parent.seen[0].lParam);
  // Reporting the change also clears the flag, so leaving the field again without typing would
  // count as unchanged.
  EXPECT_FALSE(edit.GetModify());
  // Alt with a capital letter goes to the parent.
  parent.seen.clear();
  // Bit 29 of lParam is the context code that Windows sets while Alt is held down.
  edit.SendMessage(WM_SYSKEYDOWN, 'K', 0x20000000);
  parent.Pump();
  ASSERT_EQ(1u, parent.seen.size());
  EXPECT_EQ((UINT)WM_FIELD_ALTKEY, parent.seen[0].msg);
  EXPECT_EQ((LPARAM)'K', parent.seen[0].lParam);
  parent.DestroyWindow();
}

TEST(FieldEditTest, ButtonClickAndAllKeys) {
  RecordingParent parent;
  ASSERT_TRUE(parent.Make());
  CFieldButton button;
  ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 50, 25), &parent, 100));
  EXPECT_EQ(-1, button.m_nField);
  button.m_nField = 3;
  // Imitates the notification a clicked button sends to its parent. No Pump follows, so the field
  // message has to arrive before SendMessage returns.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), (LPARAM)button.m_hWnd);
  ASSERT_EQ(1u, parent.seen.size());
  EXPECT_EQ((UINT)WM_FIELD_CLICKED, parent.seen[0].msg);
  EXPECT_EQ(3u, parent.seen[0].wParam);
  CAllKeysEdit all;
  ASSERT_TRUE(all.Create(WS_CHILD | WS_VISIBLE, CRect(5, 40, 100, 60), &parent, 101));
  // The edit may answer with further dialog-code flags, so the test masks out the one it is about.
  EXPECT_EQ((LRESULT)DLGC_WANTALLKEYS, all.SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  parent.DestroyWindow();
}
