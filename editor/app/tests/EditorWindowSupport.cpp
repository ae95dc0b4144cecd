/*
 * Helpers for tests that watch the editor through its windows and the clipboard. Windows are found
 * by enumeration, with a callback that stores the match through lParam and stops. The waiting
 * functions repeat such a search with short sleeps, because the windows appear in their own time;
 * they give up after a limit and leave NULL, which the caller has to check. The clipboard helpers
 * put a file on the clipboard and copy its data out as plain bytes.
 */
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

// The window property marks the editor's main window; one still hidden is passed over, so a wait
// goes on until it shows.
BOOL CALLBACK FindEditorMain(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != NULL && ::IsWindowVisible(hWnd)) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

// Goes from the MDI client to its active child, then down three nested windows that each have the
// id 0xE900. A level not there yet gives NULL all the way down.
HWND LabelViewOf(HWND hMain) {
  HWND hClient = NULL;
  ::EnumChildWindows(hMain, FindMdiClient, (LPARAM)&hClient);
  HWND hChild = hClient != NULL ? (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
  HWND hMainSplit = hChild != NULL ? ::GetDlgItem(hChild, 0xE900) : NULL;
  HWND hLayoutSplit = hMainSplit != NULL ? ::GetDlgItem(hMainSplit, 0xE900) : NULL;
  return hLayoutSplit != NULL ? ::GetDlgItem(hLayoutSplit, 0xE900) : NULL;
}

// Tries 600 times with 100 ms between, so about a minute. On a timeout the view is NULL, though
// the main window may have been found.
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
  // Flushed so that a program reading this output through a pipe gets the line at once.
  fflush(stdout);
}

void PutFileListOnClipboard(const char* pszPath) {
  const size_t nPath = strlen(pszPath);
  // The header is followed by the path and two zero bytes, one ending the path and one ending the
  // list. An 8-character path takes 10 bytes; zeroed memory supplies both ends and marks the path
  // as ANSI.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + nPath + 2);
  ASSERT_NE(nullptr, h);
  DROPFILES* pDrop = (DROPFILES*)::GlobalLock(h);
  pDrop->pFiles = sizeof(DROPFILES);
  memcpy((char*)pDrop + sizeof(DROPFILES), pszPath, nPath);
  ::GlobalUnlock(h);
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  // From here the system owns the memory, so it is not freed.
  ASSERT_NE(nullptr, ::SetClipboardData(CF_HDROP, h));
  ::CloseClipboard();
}

// The caller must have the clipboard open. The block stays the clipboard's, and its size can be
// larger than the data, so extra bytes may follow.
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

namespace {

struct DialogSearch {
  DWORD dwPid;
  HWND hFound;
};

BOOL CALLBACK FindProcessDialog(HWND hWnd, LPARAM lParam) {
  DialogSearch* p = (DialogSearch*)lParam;
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hWnd, &dwPid);
  char szClass[32] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (dwPid == p->dwPid && ::IsWindowVisible(hWnd) && lstrcmpA(szClass, "#32770") == 0) {
    p->hFound = hWnd;
    return FALSE;
  }
  return TRUE;
}

struct ControlSearch {
  int nId;
  HWND hFound;
};

BOOL CALLBACK FindControlById(HWND hWnd, LPARAM lParam) {
  ControlSearch* p = (ControlSearch*)lParam;
  if (::GetDlgCtrlID(hWnd) == p->nId && ::IsWindowVisible(hWnd)) {
    p->hFound = hWnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Looks for a visible standard dialog, class "#32770", in the owner window's process, for about 20
// seconds.
HWND WaitForProcessDialog(HWND hOwnerWindow) {
  DialogSearch search = {0, NULL};
  ::GetWindowThreadProcessId(hOwnerWindow, &search.dwPid);
  for (int i = 0; i < 200 && search.hFound == NULL; i++) {
    ::EnumWindows(FindProcessDialog, (LPARAM)&search);
    if (search.hFound == NULL) ::Sleep(100);
  }
  return search.hFound;
}

// Searches nested children too, where GetDlgItem sees direct children only.
HWND FindVisibleControl(HWND hParent, int nId) {
  ControlSearch search = {nId, NULL};
  ::EnumChildWindows(hParent, FindControlById, (LPARAM)&search);
  return search.hFound;
}

// The click is posted so that a slow handler cannot block the caller. A hidden dialog counts as
// closed, and the wait ends after about 10 seconds. A failed ASSERT leaves only this function, so
// the caller runs on.
void ClickOkAndWaitClosed(HWND hDialog) {
  HWND hOk = ::GetDlgItem(hDialog, IDOK);
  ASSERT_NE(nullptr, hOk) << "no OK button on the dialog";
  ::PostMessageA(hOk, BM_CLICK, 0, 0);
  for (int i = 0; i < 100 && ::IsWindow(hDialog) && ::IsWindowVisible(hDialog); i++) ::Sleep(100);
  ASSERT_FALSE(::IsWindow(hDialog) && ::IsWindowVisible(hDialog)) << "the dialog did not close with OK";
  ::Sleep(1500);
}
