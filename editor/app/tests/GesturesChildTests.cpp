// Started by check_gestures_screenshot.py in the prefix of a running editor
// on an X display, one step at a time between the check's own mouse and key
// gestures: each test finds the editor's label view, does what a menu or
// tool button would do, and prints the view's client rectangle in screen
// coordinates. Not part of the program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>
#include <shlobj.h>

#include "editor/app/tests/EditorWindowSupport.h"
#include "platform/wxres42/resource.h"

// A picture file (WX_GESTURE_PICTURE) pasted onto the label as a file list,
// as the shell puts a copied file on the clipboard; the picture stays
// selected.
TEST(EditorGesturesChild, PastePicture) {
  const char* pszPicture = getenv("WX_GESTURE_PICTURE");
  ASSERT_NE(nullptr, pszPicture) << "WX_GESTURE_PICTURE names the picture file";
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(1000);
  ASSERT_NO_FATAL_FAILURE(PutFileListOnClipboard(pszPicture));
  ::PostMessageA(hMain, WM_COMMAND, ID_EDIT_PASTE, 0);
  ::Sleep(2000);
  PrintClientRect("VIEW", hView);
}

// Command 32803 posted to the main window, as the earlier check sent it;
// the export dialog is left open for the check's screenshot.
TEST(EditorGesturesChild, PostExport) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::PostMessageA(hMain, WM_COMMAND, ID_FILE_EXPORT, 0);
  HWND hDlg = NULL;
  for (int i = 0; i < 100 && hDlg == NULL; i++) {
    hDlg = ::FindWindowA("#32770", "Export");
    if (hDlg == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hDlg) << "command 32803 showed no export dialog";
  printf("EXPORT DIALOG\n");
  PrintClientRect("VIEW", hView);
}

// The rectangle tool, as its tool button chooses it.
TEST(EditorGesturesChild, ChooseRectangleTool) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::PostMessageA(hMain, WM_COMMAND, ID_TOOL_RECT, 0);
  ::Sleep(500);
  PrintClientRect("VIEW", hView);
}

// The zoom WX_GESTURE_ZOOM (per mille) chosen in the main tool bar's zoom
// list, in a main window large enough to show a whole A4 page at 100 %.
TEST(EditorGesturesChild, ApplyZoom) {
  const char* pszZoom = getenv("WX_GESTURE_ZOOM");
  ASSERT_NE(nullptr, pszZoom) << "WX_GESTURE_ZOOM names the zoom";
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  // The object dock at the right edge is hidden (command 33004), so that
  // the whole page fits the view.
  HWND hObjectDock = ::GetDlgItem(hMain, 59504);
  if (hObjectDock != NULL && ::IsWindowVisible(hObjectDock)) ::SendMessageA(hMain, WM_COMMAND, 33004, 0);
  ::SetWindowPos(hMain, NULL, 0, 0, 1016, 760, SWP_NOZORDER | SWP_NOACTIVATE);
  // The zoom list's choice reaches the main window as message 0x469.
  ::SendMessageA(hMain, 0x469, (WPARAM)atoi(pszZoom), 0);
  ::Sleep(1500);
  PrintClientRect("VIEW", hView);
}
