// Started by check_capture_screenshot.py in the prefix of a running editor
// on an X display: starts the screen capture (command 33116), waits while
// the check drags a rectangle on the display, copies the inserted picture to
// the clipboard and writes the clipboard's CF_DIB as a bitmap file
// (WX_CAPTURE_OUT). Not part of the program's own run (suites named *Child).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <windows.h>

#include "editor/app/tests/EditorWindowSupport.h"

namespace {

HWND WaitForWindow(const char* pszTitle, BOOL bPresent, int nTenths) {
  HWND h = NULL;
  for (int i = 0; i < nTenths; ++i) {
    h = ::FindWindowA(NULL, pszTitle);
    if ((h != NULL) == (bPresent != FALSE)) return bPresent ? h : (HWND)1;
    ::Sleep(100);
  }
  return NULL;
}

}  // namespace

TEST(EditorCaptureChild, CaptureAndWriteTheCopiedPicture) {
  const char* pszOut = getenv("WX_CAPTURE_OUT");
  ASSERT_NE(nullptr, pszOut) << "WX_CAPTURE_OUT names the bitmap file to write";
  HWND hMain = NULL;
  for (int i = 0; i < 600 && hMain == NULL; i++) {
    ::EnumWindows(FindEditorMain, (LPARAM)&hMain);
    if (hMain == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hMain) << "no running editor";
  ::Sleep(2000);
  ::PostMessageA(hMain, WM_COMMAND, 33116, 0);
  ASSERT_NE(nullptr, WaitForWindow("Capture", TRUE, 300)) << "the capture window did not open";
  printf("CAPTURE OPEN\n");
  fflush(stdout);
  ASSERT_NE(nullptr, WaitForWindow("Capture", FALSE, 900)) << "the capture did not end";
  ::Sleep(1500);
  // Copy (ID_EDIT_COPY): the inserted picture is the selection.
  ::SendMessageA(hMain, WM_COMMAND, 0xE122, 0);
  ::Sleep(500);
  ASSERT_TRUE(::OpenClipboard(NULL));
  HANDLE h = ::GetClipboardData(CF_DIB);
  ASSERT_NE(nullptr, h) << "no picture on the clipboard";
  const BYTE* p = (const BYTE*)::GlobalLock(h);
  const SIZE_T cb = ::GlobalSize(h);
  std::vector<BYTE> dib(p, p + cb);
  ::GlobalUnlock(h);
  ::CloseClipboard();
  const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)dib.data();
  DWORD nColors = bih->biClrUsed != 0 ? bih->biClrUsed : (bih->biBitCount <= 8 ? 1u << bih->biBitCount : 0);
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfSize = (DWORD)(sizeof(bf) + dib.size());
  bf.bfOffBits = (DWORD)(sizeof(bf) + bih->biSize + nColors * 4);
  FILE* f = fopen(pszOut, "wb");
  ASSERT_NE(nullptr, f);
  fwrite(&bf, sizeof(bf), 1, f);
  fwrite(dib.data(), 1, dib.size(), f);
  fclose(f);
  printf("DIB %ld %ld %d\n", (long)bih->biWidth, (long)bih->biHeight, (int)bih->biBitCount);
  fflush(stdout);
}
