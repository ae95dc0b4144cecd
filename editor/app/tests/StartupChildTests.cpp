// Started by check_startup_label.py in the prefix of a running editor on an
// X display (suites named *Child are not part of the program's own run).
#include <gtest/gtest.h>

#include <stdio.h>

#include <windows.h>

#include "editor/app/tests/EditorWindowSupport.h"

namespace {

// The caret of the thread that owns the window: its window and rectangle
// (client coordinates of that window), as the system keeps them for every
// thread.
BOOL GetCaretOf(HWND hWnd, HWND* phCaret, RECT* pRect) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, NULL), &info)) return FALSE;
  *phCaret = info.hwndCaret;
  *pRect = info.rcCaret;
  return TRUE;
}

// Prints the caret rectangle (client coordinates of hWnd) in screen
// coordinates as "<pszTag> x y width height".
void PrintCaret(const char* pszTag, HWND hWnd, const RECT& rc) {
  POINT pt = {rc.left, rc.top};
  ::ClientToScreen(hWnd, &pt);
  printf("%s %ld %ld %ld %ld\n", pszTag, (long)pt.x, (long)pt.y, (long)(rc.right - rc.left), (long)(rc.bottom - rc.top));
  fflush(stdout);
}

}  // namespace

// The editor started with start-up action 1 edits a new text object on its
// new label: the label view holds the caret. Prints the caret's rectangle
// in screen coordinates as "CARET x y width height"; three letters typed
// then move it on ("TYPED ...").
TEST(EditorStartupChild, NewLabelEditsATextObject) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  HWND hCaret = NULL;
  RECT rc = {0, 0, 0, 0};
  // The start-up command runs once the editor's message loop does.
  for (int i = 0; i < 100; i++) {
    ASSERT_TRUE(GetCaretOf(hView, &hCaret, &rc));
    if (hCaret == hView) break;
    ::Sleep(100);
  }
  ASSERT_EQ(hView, hCaret) << "the caret is not in the label view";
  PrintCaret("CARET", hView, rc);
  // Typing goes into the text: the caret moves on past the letters.
  for (char c : {'W', 'X', 'W'}) ::PostMessageA(hView, WM_CHAR, (WPARAM)c, 1);
  RECT rcTyped = rc;
  for (int i = 0; i < 50 && rcTyped.left <= rc.left; i++) {
    ::Sleep(100);
    ASSERT_TRUE(GetCaretOf(hView, &hCaret, &rcTyped));
  }
  ASSERT_EQ(hView, hCaret);
  EXPECT_GT(rcTyped.left, rc.left) << "typing did not move the caret";
  ::Sleep(1000);  // the repaint of the typed letters
  PrintCaret("TYPED", hView, rcTyped);
  PrintClientRect("VIEW", hView);
}

// With the second bit of "EditText" clear the new label stays empty: no
// caret in the label view.
TEST(EditorStartupChild, NewLabelHasNoTextObject) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(3000);
  HWND hCaret = NULL;
  RECT rc;
  ASSERT_TRUE(GetCaretOf(hView, &hCaret, &rc));
  EXPECT_NE(hView, hCaret);
  PrintClientRect("VIEW", hView);
}

// Prints where the label view and the sheet bar's two orientation buttons
// are on the screen ("VIEW", "PORTRAIT", "LANDSCAPE" x y width height).
TEST(EditorSheetChild, PrintViewAndOrientationButtons) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(2000);  // the first paint and the docks
  PrintClientRect("VIEW", hView);
  HWND hPortrait = FindVisibleControl(hMain, 3122), hLandscape = FindVisibleControl(hMain, 3123);
  ASSERT_NE(nullptr, hPortrait);
  ASSERT_NE(nullptr, hLandscape);
  PrintClientRect("PORTRAIT", hPortrait);
  PrintClientRect("LANDSCAPE", hLandscape);
}
