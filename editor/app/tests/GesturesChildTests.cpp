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

#include "platform/wxres42/resource.h"

namespace {

BOOL CALLBACK FindEditorMain(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != NULL && ::IsWindowVisible(hWnd)) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindClient(HWND hWnd, LPARAM lParam) {
  char szClass[32] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (lstrcmpiA(szClass, "MDIClient") == 0) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

// The label view of the active label window (first pane of the layout
// split window in the main splitter).
HWND LabelViewOf(HWND hMain) {
  HWND hClient = NULL;
  ::EnumChildWindows(hMain, FindClient, (LPARAM)&hClient);
  HWND hChild = hClient != NULL ? (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
  HWND hMainSplit = hChild != NULL ? ::GetDlgItem(hChild, 0xE900) : NULL;
  HWND hLayoutSplit = hMainSplit != NULL ? ::GetDlgItem(hMainSplit, 0xE900) : NULL;
  return hLayoutSplit != NULL ? ::GetDlgItem(hLayoutSplit, 0xE900) : NULL;
}

// Waits up to a minute for the editor and its label view.
void WaitForEditor(HWND* phMain, HWND* phView) {
  *phMain = *phView = NULL;
  for (int i = 0; i < 600 && *phView == NULL; i++) {
    ::EnumWindows(FindEditorMain, (LPARAM)phMain);
    if (*phMain != NULL) *phView = LabelViewOf(*phMain);
    if (*phView == NULL) ::Sleep(100);
  }
}

void PrintView(HWND hView) {
  RECT rc;
  ::GetClientRect(hView, &rc);
  POINT pt = {0, 0};
  ::ClientToScreen(hView, &pt);
  printf("VIEW %ld %ld %ld %ld\n", (long)pt.x, (long)pt.y, (long)(rc.right - rc.left), (long)(rc.bottom - rc.top));
  fflush(stdout);
}

}  // namespace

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
  const size_t nPath = strlen(pszPicture);
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + nPath + 2);
  ASSERT_NE(nullptr, h);
  DROPFILES* pDrop = (DROPFILES*)::GlobalLock(h);
  pDrop->pFiles = sizeof(DROPFILES);
  memcpy((char*)pDrop + sizeof(DROPFILES), pszPicture, nPath);
  ::GlobalUnlock(h);
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  ASSERT_NE(nullptr, ::SetClipboardData(CF_HDROP, h));
  ::CloseClipboard();
  ::PostMessageA(hMain, WM_COMMAND, ID_EDIT_PASTE, 0);
  ::Sleep(2000);
  PrintView(hView);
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
  PrintView(hView);
}

// The rectangle tool, as its tool button chooses it.
TEST(EditorGesturesChild, ChooseRectangleTool) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::PostMessageA(hMain, WM_COMMAND, ID_TOOL_RECT, 0);
  ::Sleep(500);
  PrintView(hView);
}

// The zoom WX_GESTURE_ZOOM (per mille) chosen in the main tool bar's zoom
// list, in a main window large enough to show a whole A4 page at 100 %.
TEST(EditorGesturesChild, ApplyZoom) {
  const char* pszZoom = getenv("WX_GESTURE_ZOOM");
  ASSERT_NE(nullptr, pszZoom) << "WX_GESTURE_ZOOM names the zoom";
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::SetWindowPos(hMain, NULL, 0, 0, 1016, 760, SWP_NOZORDER | SWP_NOACTIVATE);
  // The zoom list's choice reaches the main window as message 0x469.
  ::SendMessageA(hMain, 0x469, (WPARAM)atoi(pszZoom), 0);
  ::Sleep(1500);
  PrintView(hView);
}
