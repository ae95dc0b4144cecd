// Started by the screenshot check (check_screenshot.py) in the prefix of a
// running editor on an X display: finds the label view of the editor's
// active label window and prints its client rectangle in screen
// coordinates, so that the check knows where the view's mapping puts the
// page. Not part of the program's own run (suites named *Child). Other
// helpers serve the database-pane and the barcode-sheet screenshots.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>
#include <shlobj.h>
#include <prsht.h>

#include "editor/app/tests/EditorWindowSupport.h"

namespace {

TEST(EditorScreenshotChild, PrintLabelViewRect) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  // Let the first paint finish.
  ::Sleep(2000);
  PrintClientRect("VIEW", hView);
}

// The grid control of the label window's database pane (window class of
// the grid control).
BOOL CALLBACK FindGrid(HWND hWnd, LPARAM lParam) {
  char szClass[32] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (lstrcmpiA(szClass, "WxGrid7") == 0 && ::IsWindowVisible(hWnd)) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

// Started by check_dbpane_screenshot.py: a data source file (WX_PANE_FILE,
// a workbook or a text file) pasted onto the running editor's label as a
// file list opens in the database pane below the label; prints the grid's
// screen rectangle.
TEST(EditorDatabasePaneChild, PasteSourceFileAndPrintGridRect) {
  const char* pszFile = getenv("WX_PANE_FILE");
  ASSERT_NE(nullptr, pszFile) << "WX_PANE_FILE names the data source file";
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(1000);
  // The file list on the clipboard, as the shell puts a copied file there.
  ASSERT_NO_FATAL_FAILURE(PutFileListOnClipboard(pszFile));
  // Paste (ID_EDIT_PASTE) on the label view. A writable workbook first asks
  // how it is to be opened: the file itself is edited (button 3703). A text
  // source passes through the text-import settings dialog: the delimiter
  // item WX_PANE_DELIMITER (default 0, the comma) is picked and the dialog
  // confirmed. A workbook of one sheet needs no choice of record source.
  ::PostMessageA(hMain, WM_COMMAND, 0xE125, 0);
  const char* pszItem = getenv("WX_PANE_DELIMITER");
  const int nItem = pszItem != NULL ? atoi(pszItem) : 0;
  HWND hGrid = NULL;
  BOOL bConfirmed = FALSE, bModeAnswered = FALSE, bSourceDialog = FALSE;
  for (int i = 0; i < 300 && hGrid == NULL; i++) {
    HWND hMode = ::FindWindowA("#32770", "Open Database");
    if (hMode != NULL && !bModeAnswered) {
      ::Sleep(500);
      HWND hEdit = ::GetDlgItem(hMode, 3703);
      ::SendMessageA(hEdit, BM_SETCHECK, BST_CHECKED, 0);
      ::SendMessageA(hMode, WM_COMMAND, MAKEWPARAM(3703, BN_CLICKED), (LPARAM)hEdit);
      ::PostMessageA(hMode, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hMode, IDOK));
      bModeAnswered = TRUE;
      printf("MODE edit\n");
      fflush(stdout);
    }
    HWND hImport = ::FindWindowA("#32770", "Text Import Settings");
    if (hImport != NULL && !bConfirmed) {
      ::Sleep(500);
      HWND hCombo = ::GetDlgItem(hImport, 17290);
      ::SendMessageA(hCombo, CB_SETCURSEL, nItem, 0);
      ::SendMessageA(hImport, WM_COMMAND, MAKEWPARAM(17290, CBN_SELCHANGE), (LPARAM)hCombo);
      ::PostMessageA(hImport, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hImport, IDOK));
      bConfirmed = TRUE;
    }
    // The record-source dialog would mean that the one sheet was not taken
    // by itself.
    HWND hSource = ::FindWindowA("#32770", "Select Table");
    if (hSource != NULL) {
      bSourceDialog = TRUE;
      ::PostMessageA(hSource, WM_COMMAND, IDCANCEL, 0);
    }
    ::EnumChildWindows(hMain, FindGrid, (LPARAM)&hGrid);
    if (hGrid == NULL) ::Sleep(100);
  }
  EXPECT_FALSE(bSourceDialog) << "the record source was asked for";
  ASSERT_NE(nullptr, hGrid) << "no grid in a database pane";
  ::Sleep(2000);
  RECT rc;
  ::GetClientRect(hGrid, &rc);
  POINT pt = {0, 0};
  ::ClientToScreen(hGrid, &pt);
  POINT ptView = {0, 0};
  ::ClientToScreen(hView, &ptView);
  printf("GRID %ld %ld %ld %ld VIEWTOP %ld\n", (long)pt.x, (long)pt.y, (long)(rc.right - rc.left),
         (long)(rc.bottom - rc.top), (long)ptView.y);
  fflush(stdout);
}

// Started by check_bcd_sheet_screenshot.py next to the running editor:
// sends the menu command WX_BCD_COMMAND (Insert > Barcode, or Properties of
// the selected object) to the editor, waits for the barcode's property
// sheet, shows its data page, types WX_BCD_DATA into the data box and
// presses OK; the sheet must close. Prints the sheet's caption, the data
// box's text and the label view's screen rectangle.
TEST(EditorBarcodeSheetChild, TypeDataAndConfirm) {
  const char* pszCommand = getenv("WX_BCD_COMMAND");
  const char* pszData = getenv("WX_BCD_DATA");
  ASSERT_NE(nullptr, pszCommand);
  ASSERT_NE(nullptr, pszData);
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(1000);
  ::PostMessageA(hMain, WM_COMMAND, (WPARAM)atoi(pszCommand), 0);
  HWND hSheet = WaitForProcessDialog(hMain);
  ASSERT_NE(nullptr, hSheet) << "no property sheet came for command " << pszCommand;
  char szCaption[256] = "";
  ::GetWindowTextA(hSheet, szCaption, sizeof(szCaption));
  printf("SHEET %s\n", szCaption);
  // The data page is the sheet's first.
  ::SendMessageA(hSheet, PSM_SETCURSEL, 0, 0);
  ::Sleep(500);
  HWND hData = FindVisibleControl(hSheet, 9103);  // the data box (IDC_BCD_IN_DATA)
  ASSERT_NE(nullptr, hData) << "no data box on the sheet's first page";
  ::SendMessageA(hData, WM_SETTEXT, 0, (LPARAM)pszData);
  char szData[256] = "";
  ::SendMessageA(hData, WM_GETTEXT, sizeof(szData), (LPARAM)szData);
  printf("DATA %s\n", szData);
  // OK clicked as a user clicks it.
  ASSERT_NO_FATAL_FAILURE(ClickOkAndWaitClosed(hSheet));
  PrintClientRect("VIEW", hView);
}

}  // namespace
