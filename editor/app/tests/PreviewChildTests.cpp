// Started by check_preview_exit.py in the prefix of a running editor on an X
// display, between the check's own mouse and key gestures: reports what the
// check cannot see from outside about the main window and its print
// preview's bar. Not part of the program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <stdio.h>

#include <windows.h>

#include "editor/app/tests/EditorWindowSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// The editor's main window, shown or hidden (it carries the program's
// window property).
BOOL CALLBACK FindEditorMainShownOrNot(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != NULL) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForMain() {
  HWND hMain = NULL;
  for (int i = 0; i < 50 && hMain == NULL; i++) {
    ::EnumWindows(FindEditorMainShownOrNot, (LPARAM)&hMain);
    if (hMain == NULL) ::Sleep(100);
  }
  return hMain;
}

}  // namespace

// "MAIN <visible> <maximised>" of the main window, "LABELS <n>" the label
// windows in its MDI client, and while the preview shows, "PREVIEW 1" and
// one line "BAR <id> <shown> x y width height" per item of the preview bar
// (shown 0 for an item hidden); "PREVIEW 0" otherwise.
TEST(EditorPreviewChild, Report) {
  HWND hMain = WaitForMain();
  ASSERT_NE(nullptr, hMain) << "no running editor";
  printf("MAIN %d %d\n", ::IsWindowVisible(hMain) ? 1 : 0, ::IsZoomed(hMain) ? 1 : 0);
  HWND hClient = NULL;
  ::EnumChildWindows(hMain, FindMdiClient, (LPARAM)&hClient);
  int nLabels = 0;
  for (HWND h = hClient != NULL ? ::GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::GetWindow(h, GW_OWNER) == NULL) nLabels++;
  printf("LABELS %d\n", nLabels);
  HWND hBar = NULL;
  for (int i = 0; i < 10 && hBar == NULL; i++) {
    HWND hClose = FindVisibleControl(hMain, ID_PREVIEW_CLOSE_BAR);
    if (hClose != NULL) hBar = ::GetParent(hClose);
    if (hBar == NULL) ::Sleep(100);
  }
  printf("PREVIEW %d\n", hBar != NULL ? 1 : 0);
  fflush(stdout);
  if (hBar == NULL) return;
  PrintClientRect("BARWND", hBar);
  for (HWND h = ::GetWindow(hBar, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    char szTag[32];
    sprintf(szTag, "BAR %d %d", ::GetDlgCtrlID(h), ::IsWindowVisible(h) ? 1 : 0);
    PrintClientRect(szTag, h);
  }
}

// The main window maximised, or restored, as its system menu does it.
static void ShowMain(WPARAM nCommand, BOOL bZoomed) {
  HWND hMain = WaitForMain();
  ASSERT_NE(nullptr, hMain) << "no running editor";
  ::PostMessageA(hMain, WM_SYSCOMMAND, nCommand, 0);
  for (int i = 0; i < 50 && (::IsZoomed(hMain) != FALSE) != (bZoomed != FALSE); i++) ::Sleep(100);
  EXPECT_EQ(bZoomed != FALSE, ::IsZoomed(hMain) != FALSE);
  ::Sleep(1500);  // the repaint
}

TEST(EditorPreviewChild, MaximiseMain) { ShowMain(SC_MAXIMIZE, TRUE); }
TEST(EditorPreviewChild, RestoreMain) { ShowMain(SC_RESTORE, FALSE); }
