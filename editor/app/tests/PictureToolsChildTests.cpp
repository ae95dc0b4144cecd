// Started by check_picture_tools_screenshot.py in the prefix of a running
// editor on an X display, after the script has opened a dialog through the
// editor's menus with the keyboard. AcceptTheGallery waits for the picture
// gallery, checks the page it opened on (WX_EXPECT_PAGE), presses OK, copies
// the inserted object and checks that the layout data on the clipboard holds
// an object of the class WX_EXPECT_CLASS; the copy's picture goes to the
// bitmap file WX_PICTURE_OUT. StoreTheLogo fills in the return-address
// dialog with the picture file WX_LOGO and presses OK. Not part of the
// program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "editor/app/tests/EditorWindowSupport.h"

namespace {

const UINT kEditCopy = 0xE122;
const int kReturnAddressText = 3583, kReturnAddressPath = 3588;

HWND EditorWindow() {
  HWND hMain = NULL;
  for (int i = 0; i < 600 && hMain == NULL; i++) {
    ::EnumWindows(FindEditorMain, (LPARAM)&hMain);
    if (hMain == NULL) ::Sleep(100);
  }
  return hMain;
}

// The visible window of that title, waited for up to nTenths tenths of a
// second; with bPresent FALSE, (HWND)1 once it is gone.
HWND WaitForWindow(const char* pszTitle, BOOL bPresent, int nTenths) {
  for (int i = 0; i < nTenths; ++i) {
    HWND h = ::FindWindowA(NULL, pszTitle);
    if (h != NULL && !::IsWindowVisible(h)) h = NULL;
    if ((h != NULL) == (bPresent != FALSE)) return bPresent ? h : (HWND)1;
    ::Sleep(100);
  }
  return NULL;
}

std::string WindowText(HWND h) {
  char sz[256] = "";
  if (h != NULL) ::GetWindowTextA(h, sz, sizeof(sz));
  return sz;
}

bool WriteBitmapFile(const char* pszPath, const std::vector<BYTE>& dib) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)dib.data();
  DWORD nColors = bih->biClrUsed != 0 ? bih->biClrUsed : (bih->biBitCount <= 8 ? 1u << bih->biBitCount : 0);
  if (bih->biCompression == BI_BITFIELDS) nColors = 3;
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfSize = (DWORD)(sizeof(bf) + dib.size());
  bf.bfOffBits = (DWORD)(sizeof(bf) + bih->biSize + nColors * 4);
  FILE* f = fopen(pszPath, "wb");
  if (f == NULL) return false;
  fwrite(&bf, sizeof(bf), 1, f);
  fwrite(dib.data(), 1, dib.size(), f);
  fclose(f);
  return true;
}

}  // namespace

TEST(EditorPictureToolsChild, AcceptTheGallery) {
  const char* pszPage = getenv("WX_EXPECT_PAGE");
  const char* pszClass = getenv("WX_EXPECT_CLASS");
  const char* pszOut = getenv("WX_PICTURE_OUT");
  ASSERT_TRUE(pszPage != nullptr && pszClass != nullptr && pszOut != nullptr)
      << "WX_EXPECT_PAGE, WX_EXPECT_CLASS and WX_PICTURE_OUT name the page, the class and the bitmap file";
  HWND hMain = EditorWindow();
  ASSERT_NE(nullptr, hMain) << "no running editor";
  HWND hSheet = WaitForWindow("Picture Gallery", TRUE, 300);
  ASSERT_NE(nullptr, hSheet) << "the picture gallery did not open";
  ::Sleep(1000);
  HWND hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
  EXPECT_EQ(pszPage, WindowText(hPage)) << "the gallery opened on another page";
  printf("GALLERY PAGE %s\n", WindowText(hPage).c_str());
  fflush(stdout);
  ::PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  ASSERT_NE(nullptr, WaitForWindow("Picture Gallery", FALSE, 300)) << "the gallery did not close";
  ::Sleep(1500);
  // The inserted object is the selection.
  ::SendMessageA(hMain, WM_COMMAND, kEditCopy, 0);
  ::Sleep(500);
  ASSERT_TRUE(::OpenClipboard(NULL));
  std::vector<BYTE> layout = ClipboardBytes(::RegisterClipboardFormatA("Wexly Layout40"));
  std::vector<BYTE> dib = ClipboardBytes(CF_DIB);
  ::CloseClipboard();
  ASSERT_FALSE(layout.empty()) << "no layout data on the clipboard";
  EXPECT_TRUE(ContainsText(layout, pszClass)) << "the copied object is no " << pszClass;
  ASSERT_FALSE(dib.empty()) << "no picture on the clipboard";
  ASSERT_TRUE(WriteBitmapFile(pszOut, dib));
  const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)dib.data();
  printf("DIB %ld %ld %d\n", (long)bih->biWidth, (long)bih->biHeight, (int)bih->biBitCount);
  fflush(stdout);
}

TEST(EditorPictureToolsChild, StoreTheLogo) {
  const char* pszLogo = getenv("WX_LOGO");
  ASSERT_NE(nullptr, pszLogo) << "WX_LOGO names the logo picture";
  ASSERT_NE(nullptr, EditorWindow()) << "no running editor";
  HWND hDlg = WaitForWindow("Return Address", TRUE, 300);
  ASSERT_NE(nullptr, hDlg) << "the return-address dialog did not open";
  ::Sleep(1000);
  HWND hText = ::GetDlgItem(hDlg, kReturnAddressText), hPath = ::GetDlgItem(hDlg, kReturnAddressPath);
  ASSERT_TRUE(hText != NULL && hPath != NULL);
  ::SendMessageA(hText, WM_SETTEXT, 0, (LPARAM) "Wexly Labels\r\n1 Harbour Road");
  ::SendMessageA(hPath, WM_SETTEXT, 0, (LPARAM)pszLogo);
  ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
  ASSERT_NE(nullptr, WaitForWindow("Return Address", FALSE, 300)) << "the dialog did not close";
}
