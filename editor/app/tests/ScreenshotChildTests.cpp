// Started by the screenshot check (check_screenshot.py) in the prefix of a
// running editor on an X display: finds the label view of the editor's
// active label window and prints its client rectangle in screen
// coordinates, so that the check knows where the view's mapping puts the
// page. Not part of the program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <stdio.h>

#include <windows.h>

namespace {

BOOL CALLBACK FindEditor(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != NULL && ::IsWindowVisible(hWnd)) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindMdiClient(HWND hWnd, LPARAM lParam) {
  char szClass[32] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (lstrcmpiA(szClass, "MDIClient") == 0) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

// The label view: first pane of the layout split window, first pane of the
// main splitter, the label window's first pane.
HWND FindLabelView(HWND hMain) {
  HWND hClient = NULL;
  ::EnumChildWindows(hMain, FindMdiClient, (LPARAM)&hClient);
  if (hClient == NULL) return NULL;
  HWND hChild = (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
  if (hChild == NULL) return NULL;
  HWND hMainSplit = ::GetDlgItem(hChild, 0xE900);
  HWND hLayoutSplit = hMainSplit != NULL ? ::GetDlgItem(hMainSplit, 0xE900) : NULL;
  return hLayoutSplit != NULL ? ::GetDlgItem(hLayoutSplit, 0xE900) : NULL;
}

TEST(EditorScreenshotChild, PrintLabelViewRect) {
  HWND hView = NULL;
  for (int i = 0; i < 600 && hView == NULL; i++) {
    HWND hMain = NULL;
    ::EnumWindows(FindEditor, (LPARAM)&hMain);
    if (hMain != NULL) hView = FindLabelView(hMain);
    if (hView == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  // Let the first paint finish.
  ::Sleep(2000);
  RECT rc;
  ::GetClientRect(hView, &rc);
  POINT pt = {0, 0};
  ::ClientToScreen(hView, &pt);
  printf("VIEW %ld %ld %ld %ld\n", (long)pt.x, (long)pt.y, (long)(rc.right - rc.left), (long)(rc.bottom - rc.top));
  fflush(stdout);
}

}  // namespace
