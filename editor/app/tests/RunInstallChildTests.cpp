// Helpers of check_run_install.py, started by it next to the real editor in
// a prefix that ./run.sh's set-up (tools/wine/run-setup.sh) made; suites
// named *Child stay out of the program's own test run.
//   MakeQrCode  inserts a barcode as a user does (Insert > Barcode), prints
//               every protocol its Type page lists ("PROTOCOL <number>
//               <name>"), chooses QR Code there, types WX_QR_DATA on the Data
//               page and presses OK;
//   Print       gives the editor File > Print and presses OK in the print
//               dialog.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <windows.h>
#include <prsht.h>

#include "editor/app/tests/EditorWindowSupport.h"

namespace {

const WPARAM kInsertBarcode = 33102;
const WPARAM kFilePrint = 0xE107;
const int kProtocolList = 9124;  // the Type page's list of protocols
const int kDataBox = 9103;       // the Data page's data box
const LRESULT kProtocolQr = 783;

TEST(RunInstallChild, MakeQrCode) {
  const char* pszData = getenv("WX_QR_DATA");
  ASSERT_NE(nullptr, pszData);
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(1000);
  ::PostMessageA(hMain, WM_COMMAND, kInsertBarcode, 0);
  HWND hSheet = WaitForProcessDialog(hMain);
  ASSERT_NE(nullptr, hSheet) << "Insert > Barcode opened no property sheet";
  ::SendMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  ::Sleep(500);
  HWND hList = FindVisibleControl(hSheet, kProtocolList);
  ASSERT_NE(nullptr, hList) << "no protocol list on the sheet's Type page";
  LRESULT nQr = -1;
  const LRESULT nCount = ::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < nCount; i++) {
    // Across processes the list's text comes in UTF-16.
    wchar_t szWide[256] = L"";
    char szName[512] = "";
    if (::SendMessageW(hList, LB_GETTEXTLEN, (WPARAM)i, 0) < (LRESULT)(sizeof(szWide) / sizeof(szWide[0])))
      ::SendMessageW(hList, LB_GETTEXT, (WPARAM)i, (LPARAM)szWide);
    ::WideCharToMultiByte(CP_UTF8, 0, szWide, -1, szName, sizeof(szName), NULL, NULL);
    const LRESULT nProtocol = ::SendMessageA(hList, LB_GETITEMDATA, (WPARAM)i, 0);
    printf("PROTOCOL %ld %s\n", (long)nProtocol, szName);
    if (nProtocol == kProtocolQr && nQr < 0) nQr = i;
  }
  fflush(stdout);
  ASSERT_GE(nQr, 0) << "the Type page does not offer QR Code";
  // Chosen as a click chooses it: the selection, then the list's notice.
  ::SendMessageA(hList, LB_SETCURSEL, (WPARAM)nQr, 0);
  ::SendMessageA(::GetParent(hList), WM_COMMAND, MAKEWPARAM(kProtocolList, LBN_SELCHANGE), (LPARAM)hList);
  // Leaving the page applies the protocol; the Data page is the first.
  ::SendMessageA(hSheet, PSM_SETCURSEL, 0, 0);
  ::Sleep(500);
  HWND hData = FindVisibleControl(hSheet, kDataBox);
  ASSERT_NE(nullptr, hData) << "no data box on the sheet's Data page";
  ::SendMessageA(hData, WM_SETTEXT, 0, (LPARAM)pszData);
  ASSERT_NO_FATAL_FAILURE(ClickOkAndWaitClosed(hSheet));
  PrintClientRect("VIEW", hView);
}

TEST(RunInstallChild, Print) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::PostMessageA(hMain, WM_COMMAND, kFilePrint, 0);
  HWND hDialog = WaitForProcessDialog(hMain);
  ASSERT_NE(nullptr, hDialog) << "File > Print opened no print dialog";
  ASSERT_NO_FATAL_FAILURE(ClickOkAndWaitClosed(hDialog));
}

}  // namespace
