// Started by check_arrange_screenshot.py next to the running editor on an X
// display (suites named *Child are not part of the program's own run). One
// step per run, named by WX_ARRANGE_STEP:
//   insert   Insert > Arranged Text: the sheet opens, the text goes into its
//            input page, the setup page is shown with the guide category
//            WX_ARRANGE_CATEGORY chosen; the sheet stays open
//   ok       OK on the open sheet; prints the label view's rectangle
//   view     prints the label view's rectangle (after the first paint)
//   art      Select All and Properties on a label holding one art text: the
//            question is answered by the editor's automatic answer, the
//            arranged text's sheet opens and is confirmed
//   convert  the rectangle tool draws a rectangle on the label, command
//            32925 opens the sheet for it, the text is typed, OK
// Prints the sheet's caption and the view's screen rectangle.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <prsht.h>

#include "editor/app/tests/EditorWindowSupport.h"

namespace {

HWND WaitForSheet(HWND hMain) { return WaitForProcessDialog(hMain); }

HWND FindOnSheet(HWND hSheet, int nId) { return FindVisibleControl(hSheet, nId); }

const int kTextBox = 12601, kFirstCategory = 12651;

void TypeText(HWND hSheet) {
  const char* pszText = getenv("WX_ARRANGE_TEXT");
  ::SendMessageA(hSheet, PSM_SETCURSEL, 0, 0);
  ::Sleep(500);
  HWND hText = FindOnSheet(hSheet, kTextBox);
  ASSERT_NE(nullptr, hText) << "no text box on the input page";
  ::SendMessageA(hText, WM_SETTEXT, 0, (LPARAM)(pszText != NULL ? pszText : "TEXT ALONG A CURVE"));
  char sz[256] = "";
  ::SendMessageA(hText, WM_GETTEXT, sizeof(sz), (LPARAM)sz);
  printf("TEXT %s\n", sz);
}

void PressOk(HWND hSheet) { ClickOkAndWaitClosed(hSheet); }

}  // namespace

TEST(EditorArrangedTextChild, Step) {
  const char* pszStep = getenv("WX_ARRANGE_STEP");
  ASSERT_NE(nullptr, pszStep);
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  // The object dock is hidden (command 33004), so that the view shows the
  // label's texts together and does not scroll between the steps.
  HWND hObjectDock = ::GetDlgItem(hMain, 59504);
  if (hObjectDock != NULL && ::IsWindowVisible(hObjectDock)) ::SendMessageA(hMain, WM_COMMAND, 33004, 0);
  ::Sleep(1000);
  if (strcmp(pszStep, "insert") == 0) {
    ::PostMessageA(hMain, WM_COMMAND, 33101, 0);
    HWND hSheet = WaitForSheet(hMain);
    ASSERT_NE(nullptr, hSheet) << "no property sheet came for Insert > Arranged Text";
    char szCaption[256] = "";
    ::GetWindowTextA(hSheet, szCaption, sizeof(szCaption));
    printf("SHEET %s\n", szCaption);
    ASSERT_NO_FATAL_FAILURE(TypeText(hSheet));
    ::SendMessageA(hSheet, PSM_SETCURSEL, 1, 0);
    ::Sleep(500);
    const char* pszCategory = getenv("WX_ARRANGE_CATEGORY");
    const int nButton = kFirstCategory + (pszCategory != NULL ? atoi(pszCategory) : 0);
    HWND hButton = FindOnSheet(hSheet, nButton);
    ASSERT_NE(nullptr, hButton) << "no category button " << nButton << " on the setup page";
    ::SendMessageA(hButton, BM_CLICK, 0, 0);
    ::Sleep(1000);
    PrintClientRect("SHEETRECT", hSheet);
  } else if (strcmp(pszStep, "view") == 0) {
    ::Sleep(1000);
    PrintClientRect("VIEW", hView);
  } else if (strcmp(pszStep, "art") == 0) {
    ::PostMessageA(hMain, WM_COMMAND, 0xE12A, 0);  // Select All
    ::Sleep(500);
    ::PostMessageA(hMain, WM_COMMAND, 32901, 0);  // Properties
    HWND hSheet = WaitForSheet(hMain);
    ASSERT_NE(nullptr, hSheet) << "no arranged-text sheet came for the art text";
    char szCaption[256] = "";
    ::GetWindowTextA(hSheet, szCaption, sizeof(szCaption));
    printf("SHEET %s\n", szCaption);
    HWND hText = FindOnSheet(hSheet, kTextBox);
    ASSERT_NE(nullptr, hText);
    char sz[256] = "";
    ::SendMessageA(hText, WM_GETTEXT, sizeof(sz), (LPARAM)sz);
    printf("TEXT %s\n", sz);
    ASSERT_NO_FATAL_FAILURE(PressOk(hSheet));
    PrintClientRect("VIEW", hView);
  } else if (strcmp(pszStep, "ok") == 0) {
    HWND hSheet = WaitForSheet(hMain);
    ASSERT_NE(nullptr, hSheet) << "the sheet is not open";
    ASSERT_NO_FATAL_FAILURE(PressOk(hSheet));
    PrintClientRect("VIEW", hView);
  } else {
    // The rectangle tool (34021) draws in the lower part of the label: the
    // widest run of white paper across the view's middle row.
    ::PostMessageA(hMain, WM_COMMAND, 34021, 0);
    ::Sleep(500);
    RECT rc;
    ::GetClientRect(hView, &rc);
    // The screen's pixels: another process's window gives none.
    HDC hDC = ::GetDC(NULL);
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(hView, &ptOrigin);
    int nBest = 0, nBestStart = 0;
    const int yRow = rc.bottom * 60 / 100;
    for (int x = 0, nStart = -1; x <= rc.right; ++x) {
      const BOOL bWhite = x < rc.right && ::GetPixel(hDC, ptOrigin.x + x, ptOrigin.y + yRow) == RGB(255, 255, 255);
      if (bWhite && nStart < 0) nStart = x;
      if (!bWhite && nStart >= 0) {
        if (x - nStart > nBest) {
          nBest = x - nStart;
          nBestStart = nStart;
        }
        nStart = -1;
      }
    }
    ::ReleaseDC(NULL, hDC);
    ASSERT_GT(nBest, 40) << "no label paper across the view";
    printf("PAPER %d %d\n", nBestStart, nBest);
    const int x0 = nBestStart + nBest / 8, x1 = nBestStart + nBest * 7 / 8;
    const int y0 = rc.bottom * 45 / 100, y1 = rc.bottom * 85 / 100;
    ::SendMessageA(hView, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
    ::SendMessageA(hView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    for (int i = 1; i <= 10; ++i)
      ::SendMessageA(hView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10));
    ::SendMessageA(hView, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    ::Sleep(800);
    ::PostMessageA(hMain, WM_COMMAND, 32925, 0);
    HWND hSheet = WaitForSheet(hMain);
    ASSERT_NE(nullptr, hSheet) << "no property sheet came for the conversion (32925)";
    ASSERT_NO_FATAL_FAILURE(TypeText(hSheet));
    ASSERT_NO_FATAL_FAILURE(PressOk(hSheet));
    PrintClientRect("VIEW", hView);
  }
  fflush(stdout);
}
