// Started by check_table_text_screenshot.py in the prefix of a running
// editor on an X display, one step at a time between the check's own mouse
// clicks and typing: each test does what a menu item or tool button would
// do and prints the label view's client rectangle in screen coordinates.
// Not part of the program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <windows.h>

#include "editor/app/tests/EditorWindowSupport.h"
#include "platform/wxres42/resource.h"

// Insert > Table as the menu command sends it, in a main window large
// enough for the view to show the whole table; the table's page is closed
// with OK as a user accepts its two columns and two rows.
TEST(EditorTableTextChild, InsertTable) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::SetWindowPos(hMain, NULL, 0, 0, 1016, 760, SWP_NOZORDER | SWP_NOACTIVATE);
  ::Sleep(500);
  ::PostMessageA(hMain, WM_COMMAND, ID_INSERT_TABLE, 0);
  HWND hDlg = WaitForProcessDialog(hMain);
  ASSERT_NE(nullptr, hDlg) << "Insert > Table showed no table page";
  ClickOkAndWaitClosed(hDlg);
  PrintClientRect("VIEW", hView);
}

// The text tool, as its tool button chooses it.
TEST(EditorTableTextChild, ChooseTextTool) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::PostMessageA(hMain, WM_COMMAND, ID_TOOL_TEXT, 0);
  ::Sleep(500);
  PrintClientRect("VIEW", hView);
}
