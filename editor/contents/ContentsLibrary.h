// The editor's link to the contents library of the label library program.
//
// This is the link's least form: the library program is looked for beside
// the editor, the folders come from the named folders, and registrations are
// kept in memory (the index database itself is not written yet) so that the
// editor's callers can be exercised. The contents-library issue ("Label
// templates and the library link") fills it in place.
#pragma once

#include <vector>

#include "platform/framework/include/framework.h"

// Posted to the label library program's window when the library changed.
enum { WM_WX_LIBRARYCHANGED = 0x48D };

class CContentsLibrary {
 public:
  CContentsLibrary();
  ~CContentsLibrary();

  // The link of the main window (the last one made and still alive); the
  // document layer reaches the library through it. NULL without one.
  static CContentsLibrary* GetActive();

  // The label library program was found beside the editor.
  BOOL IsProgramInstalled() const;
  // Its path; empty when it is not installed.
  CString GetProgramPath() const;
  // Where the program is looked for (default: "WxLib20.exe" beside the
  // editor's own file).
  void SetProgramPath(LPCTSTR lpszPath) { m_strProgramPath = lpszPath; }
  // 11 the library's label folder (created on demand), 10 the default
  // folder of file group 6; empty for any other kind.
  CString GetFolderPath(int nKind) const;
  // Puts a folder of kind 10 or 11 elsewhere (empty: the named folder).
  void SetFolderPath(int nKind, LPCTSTR lpszFolder);
  BOOL IsFileRegistered(LPCTSTR lpszPath) const;
  BOOL RegisterFile(LPCTSTR lpszPath, int nMode, LPCTSTR lpszFileName, LPCTSTR lpszSubject, LPCTSTR lpszText,
                    LPCTSTR lpszKeywords, const SYSTEMTIME* pDate, BOOL bPrinted, HBITMAP hThumbnail);
  // Posts WM_WX_LIBRARYCHANGED to a running library program's window.
  void NotifyLibraryChanged() const;

  // One RegisterFile call as the link received it; the thumbnail's size is
  // kept (the caller deletes the bitmap), 0 x 0 without one.
  struct REGISTRATION {
    CString strPath;
    int nMode;
    CString strFileName;
    CString strSubject;
    CString strText;
    CString strKeywords;
    BOOL bZeroDate;
    BOOL bPrinted;
    SIZE sizeThumbnail;
  };
  const std::vector<REGISTRATION>& GetRegistrations() const { return m_registrations; }

 private:
  CContentsLibrary(const CContentsLibrary&) = delete;
  CContentsLibrary& operator=(const CContentsLibrary&) = delete;

  CString m_strProgramPath;
  CString m_strFolders[2];  // kinds 10 and 11 when set
  std::vector<REGISTRATION> m_registrations;
  CContentsLibrary* m_pPrevActive;
};

// Window property of the label library program's main window.
extern const char kLibraryWindowProp[];
