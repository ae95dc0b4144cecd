#include "editor/app/tests/EditorWindowSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <shlobj.h>

BOOL CALLBACK FindMdiClient(HWND hWnd, LPARAM lParam) {
  char szClass[32] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (lstrcmpiA(szClass, "MDIClient") == 0) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindEditorMain(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != NULL && ::IsWindowVisible(hWnd)) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

HWND LabelViewOf(HWND hMain) {
  HWND hClient = NULL;
  ::EnumChildWindows(hMain, FindMdiClient, (LPARAM)&hClient);
  HWND hChild = hClient != NULL ? (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
  HWND hMainSplit = hChild != NULL ? ::GetDlgItem(hChild, 0xE900) : NULL;
  HWND hLayoutSplit = hMainSplit != NULL ? ::GetDlgItem(hMainSplit, 0xE900) : NULL;
  return hLayoutSplit != NULL ? ::GetDlgItem(hLayoutSplit, 0xE900) : NULL;
}

void WaitForEditor(HWND* phMain, HWND* phView) {
  *phMain = *phView = NULL;
  for (int i = 0; i < 600 && *phView == NULL; i++) {
    ::EnumWindows(FindEditorMain, (LPARAM)phMain);
    if (*phMain != NULL) *phView = LabelViewOf(*phMain);
    if (*phView == NULL) ::Sleep(100);
  }
}

void PrintClientRect(const char* pszTag, HWND hWnd) {
  RECT rc;
  ::GetClientRect(hWnd, &rc);
  POINT pt = {0, 0};
  ::ClientToScreen(hWnd, &pt);
  printf("%s %ld %ld %ld %ld\n", pszTag, (long)pt.x, (long)pt.y, (long)(rc.right - rc.left),
         (long)(rc.bottom - rc.top));
  fflush(stdout);
}

void PutFileListOnClipboard(const char* pszPath) {
  const size_t nPath = strlen(pszPath);
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + nPath + 2);
  ASSERT_NE(nullptr, h);
  DROPFILES* pDrop = (DROPFILES*)::GlobalLock(h);
  pDrop->pFiles = sizeof(DROPFILES);
  memcpy((char*)pDrop + sizeof(DROPFILES), pszPath, nPath);
  ::GlobalUnlock(h);
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  ASSERT_NE(nullptr, ::SetClipboardData(CF_HDROP, h));
  ::CloseClipboard();
}

std::vector<BYTE> ClipboardBytes(UINT cf) {
  std::vector<BYTE> bytes;
  HANDLE h = ::GetClipboardData(cf);
  if (h == NULL) return bytes;
  const BYTE* p = (const BYTE*)::GlobalLock(h);
  if (p != NULL) bytes.assign(p, p + ::GlobalSize(h));
  ::GlobalUnlock(h);
  return bytes;
}

bool ContainsText(const std::vector<BYTE>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}
