// The editor's link to the contents library of the label library program.
//
// This is the link's least form: no library program is looked for yet, so
// the link reports that none is installed and every request answers "no"
// without touching a file. The contents-library issue ("Label templates and
// the library link") fills it in place.
#pragma once

#include "platform/framework/include/framework.h"

class CContentsLibrary {
 public:
  CContentsLibrary();
  ~CContentsLibrary();

  // The label library program was found beside the editor.
  BOOL IsProgramInstalled() const { return FALSE; }
  // Its path; empty when it is not installed.
  CString GetProgramPath() const { return CString(); }
  // 11 the library's label folder, 10 the default folder of file group 6;
  // empty without a library.
  CString GetFolderPath(int nKind) const;
  BOOL IsFileRegistered(LPCTSTR lpszPath) const;
  BOOL RegisterFile(LPCTSTR lpszPath, int nMode, LPCTSTR lpszFileName, LPCTSTR lpszSubject, LPCTSTR lpszText,
                    LPCTSTR lpszKeywords, const SYSTEMTIME* pDate, BOOL bPrinted, HBITMAP hThumbnail);
  // Tells a running library program that the index changed.
  void NotifyLibraryChanged() const {}
};
