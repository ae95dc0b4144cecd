#include "editor/contents/ContentsLibrary.h"

CContentsLibrary::CContentsLibrary() {}

CContentsLibrary::~CContentsLibrary() {}

CString CContentsLibrary::GetFolderPath(int nKind) const {
  (void)nKind;
  return CString();
}

BOOL CContentsLibrary::IsFileRegistered(LPCTSTR lpszPath) const {
  (void)lpszPath;
  return FALSE;
}

BOOL CContentsLibrary::RegisterFile(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR, const SYSTEMTIME*, BOOL,
                                    HBITMAP) {
  // Nothing is recorded while there is no library.
  return FALSE;
}
