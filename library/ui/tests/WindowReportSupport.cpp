/*
 * Walks the top-level windows for an enabled one with a given property, searches a parent's
 * descendants for a visible window of a class, and prints a window's screen position as one line
 * of text.
 */
#include "library/ui/tests/WindowReportSupport.h"

#include <cstdio>

namespace {

struct FoundChild {
  const char* cls;
  HWND hWnd;
};

BOOL CALLBACK FindChildOfClass(HWND h, LPARAM lParam) {
  FoundChild* p = reinterpret_cast<FoundChild*>(lParam);
  char sz[64] = "";
  ::GetClassNameA(h, sz, sizeof(sz));
  if (lstrcmpiA(sz, p->cls) == 0 && ::IsWindowVisible(h)) {
    // FALSE ends the enumeration, so the first match is kept; without a match hWnd stays NULL.
    p->hWnd = h;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindProgramWindow(const char* pszProp) {
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (::IsWindowEnabled(h) && ::GetPropA(h, pszProp) != NULL) return h;
  }
  return NULL;
}

HWND ChildOfClass(HWND hParent, const char* pszClass) {
  FoundChild found = {pszClass, NULL};
  ::EnumChildWindows(hParent, FindChildOfClass, (LPARAM)&found);
  return found.hWnd;
}

void PrintRect(const char* pszName, HWND hWnd, LRESULT count) {
  RECT rc = {};
  if (hWnd) ::GetWindowRect(hWnd, &rc);
  printf("%s %d %d %d %d %d\n", pszName, (int)count, (int)rc.left, (int)rc.top, (int)(rc.right - rc.left),
         (int)(rc.bottom - rc.top));
}
