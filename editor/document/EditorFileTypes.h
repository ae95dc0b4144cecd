// The editor's own file types by extension: labels ("mbl", "lbl", "lbi",
// "ldb"), layout parts ("lbp") and the pages it reads into a label ("html",
// "htm", "txt"). The document manager, the automation import and the label
// view's dropped files classify paths through this one table.
#pragma once

#include "platform/framework/include/framework.h"

// Index of a file type in the table.
enum {
  FILETYPE_MBL = 0,
  FILETYPE_LBL = 1,
  FILETYPE_LBI = 2,
  FILETYPE_LDB = 3,
  FILETYPE_LBP = 4,
  FILETYPE_HTML = 5,
  FILETYPE_HTM = 6,
  FILETYPE_TXT = 7,
};

// The type of an extension (without its dot, letter case ignored), -1 for
// none of the table.
int FindEditorFileTypeExt(LPCTSTR lpszExt);
// The extension of entry n & 7.
LPCTSTR GetEditorFileTypeExt(int n);
// The type of a path's extension; a dot in a folder name is no extension.
int FindEditorFileTypeOfPath(LPCTSTR lpszPath);
