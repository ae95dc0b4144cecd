/*
 * Converts a WINDOWPLACEMENT to ten comma-separated numbers and back, with the same field order in
 * both directions.
 */
#include "platform/common/WindowPlacementText.h"

#include <stdio.h>

CString FormatWindowPlacementText(const WINDOWPLACEMENT& wp) {
  CString s;
  s.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", (unsigned int)wp.flags, (unsigned int)wp.showCmd, (int)wp.ptMinPosition.x,
           (int)wp.ptMinPosition.y, (int)wp.ptMaxPosition.x, (int)wp.ptMaxPosition.y, (int)wp.rcNormalPosition.left,
           (int)wp.rcNormalPosition.top, (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom);
  return s;
}

BOOL ParseWindowPlacementText(LPCTSTR lpszText, WINDOWPLACEMENT& wp) {
  if (lpszText == NULL) return FALSE;
  unsigned int uFlags = 0, uShow = 0;
  int v[8] = {};
  char chEnd = 0;
  // The closing %c catches any character after the tenth number: trailing text gives n = 11, a
  // missing number gives less than 10, and both fail the test.
  const int n = sscanf(lpszText, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &uFlags, &uShow, &v[0], &v[1], &v[2], &v[3], &v[4],
                       &v[5], &v[6], &v[7], &chEnd);
  if (n != 10) return FALSE;
  WINDOWPLACEMENT w = {};
  // The length is not part of the text, yet SetWindowPlacement needs it.
  w.length = sizeof(w);
  w.flags = uFlags;
  w.showCmd = uShow;
  w.ptMinPosition = {v[0], v[1]};
  w.ptMaxPosition = {v[2], v[3]};
  w.rcNormalPosition = {v[4], v[5], v[6], v[7]};
  wp = w;
  return TRUE;
}
