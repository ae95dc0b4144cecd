// Started by check_menu_commands_screenshot.py in the prefix of a running
// editor on an X display, between the check's own mouse and key gestures:
// each test finds the editor's windows, reports what the check cannot see
// from outside, and prints the label view's client rectangle in screen
// coordinates. Not part of the program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <stdio.h>

#include <windows.h>

#include "editor/app/tests/EditorWindowSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// A visible window below hParent whose control id is nId, or null.
struct FindById {
  UINT nId;
  HWND hFound;
};

BOOL CALLBACK FindVisibleChild(HWND hWnd, LPARAM lParam) {
  FindById* p = (FindById*)lParam;
  if ((UINT)::GetDlgCtrlID(hWnd) == p->nId && ::IsWindowVisible(hWnd)) {
    p->hFound = hWnd;
    return FALSE;
  }
  return TRUE;
}

HWND VisibleChildWithId(HWND hParent, UINT nId) {
  FindById find = {nId, NULL};
  ::EnumChildWindows(hParent, FindVisibleChild, (LPARAM)&find);
  return find.hFound;
}

}  // namespace

// The rectangle tool, as its tool button chooses it.
TEST(EditorMenuChild, ChooseRectangleTool) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::PostMessageA(hMain, WM_COMMAND, ID_TOOL_RECT, 0);
  ::Sleep(500);
  PrintClientRect("VIEW", hView);
}

// Whether the main window shows the print preview: its bar with the close
// button is on the screen. Prints "PREVIEW 1" or "PREVIEW 0".
TEST(EditorMenuChild, ReportPreview) {
  HWND hMain = NULL;
  for (int i = 0; i < 50 && hMain == NULL; i++) {
    ::EnumWindows(FindEditorMain, (LPARAM)&hMain);
    if (hMain == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hMain) << "no running editor";
  HWND hClose = NULL;
  for (int i = 0; i < 30 && hClose == NULL; i++) {
    hClose = VisibleChildWithId(hMain, ID_PREVIEW_CLOSE_BAR);
    if (hClose == NULL) ::Sleep(100);
  }
  printf("PREVIEW %d\n", hClose != NULL ? 1 : 0);
  fflush(stdout);
  if (hClose != NULL) PrintClientRect("CLOSE", hClose);
}

// Whether the picture and layout tool bars (control bars 59506 and 59507)
// are on the screen. Prints "BARS p l", each 1 when shown.
TEST(EditorMenuChild, ReportToolBars) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hMain) << "no running editor";
  printf("BARS %d %d\n", VisibleChildWithId(hMain, 59506) != NULL ? 1 : 0,
         VisibleChildWithId(hMain, 59507) != NULL ? 1 : 0);
  // Where the main window's visible children stand on the screen.
  for (HWND h = ::GetWindow(hMain, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(h)) continue;
    RECT rc;
    ::GetWindowRect(h, &rc);
    printf("CHILD %d %ld %ld %ld %ld\n", ::GetDlgCtrlID(h), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  }
  RECT rcClient;
  ::GetClientRect(hMain, &rcClient);
  ::MapWindowPoints(hMain, NULL, (POINT*)&rcClient, 2);
  printf("CLIENT %ld %ld %ld %ld\n", rcClient.left, rcClient.top, rcClient.right - rcClient.left,
         rcClient.bottom - rcClient.top);
  fflush(stdout);
}
