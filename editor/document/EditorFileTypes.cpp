/*
 * Classifies extensions and paths by position in one fixed table, whose order must match the
 * FILETYPE_ values.
 */
#include "editor/document/EditorFileTypes.h"

namespace {

const char* const kFileTypes[8] = {"mbl", "lbl", "lbi", "ldb", "lbp", "html", "htm", "txt"};

}  // namespace

int FindEditorFileTypeExt(LPCTSTR lpszExt) {
  if (lpszExt == NULL) return -1;
  for (int i = 0; i < 8; i++) {
    if (lstrcmpiA(lpszExt, kFileTypes[i]) == 0) return i;
  }
  return -1;
}

// The mask keeps the index inside the table: 9 gives entry 1, -1 entry 7.
LPCTSTR GetEditorFileTypeExt(int n) { return kFileTypes[n & 7]; }

int FindEditorFileTypeOfPath(LPCTSTR lpszPath) {
  if (lpszPath == NULL) return -1;
  LPCSTR pszDot = strrchr(lpszPath, '.');
  if (pszDot == NULL || strpbrk(pszDot, "\\/") != NULL) return -1;
  return FindEditorFileTypeExt(pszDot + 1);
}
