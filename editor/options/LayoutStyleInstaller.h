// Brings the user's layout styles up to date from the installed source
// folder when the source catalogue "LayoutStyle.ini" is newer than the
// user's: styles renamed in the source catalogue are renamed in the user's
// kind folders, then the source tree is copied over the user's tree, and a
// style file the user changed after the user catalogue's date is kept.
#pragma once

#include "platform/framework/include/framework.h"

// 1: the user's root (the folder above the default folder of file group 4);
// any other value: the source folder (the default folder of group 8).
CString GetLayoutStyleRoot(int nWhich);
// The file's modification time in local time as "%Y%m%d"; empty when the
// file's status cannot be read.
CString GetFileDateStamp(LPCTSTR lpszPath);

class CLayoutStyleInstaller {
 public:
  // The folders of the settings: source, user's root and, as copy target,
  // the folder above group 4's built-in default.
  CLayoutStyleInstaller();
  // Other folders (tests).
  CLayoutStyleInstaller(LPCTSTR lpszSource, LPCTSTR lpszUserRoot, LPCTSTR lpszCopyTarget);
  virtual ~CLayoutStyleInstaller() {}

  // The "Date" of section "LayoutStyle" ("0" when the key is missing); empty
  // when there is no such file.
  static CString ReadCatalogueDate(LPCTSTR lpszPath);
  // The user catalogue's date compares lower than the source's (as text).
  BOOL IsSourceNewer() const;
  // Appends the section's keys (in file order) and their values.
  static void ReadSection(LPCTSTR lpszSection, LPCTSTR lpszFile, CStringArray& keys, CStringArray& values);
  // Bit 0: always; bit 1 clear: never; else when the user catalogue's date
  // (read now) is later than the target file's date stamp.
  BOOL ShouldOverwrite(LPCTSTR lpszSource, LPCTSTR lpszTarget, UINT nFlags) const;
  // Copies the folder into parent \ (its name without extension); answers
  // that target folder.
  CString CopyFolder(LPCTSTR lpszSource, LPCTSTR lpszParent, UINT nFlags) const;
  // The whole update; FALSE when the source is not newer (nothing done).
  BOOL Update() const;

 private:
  CString UserIniPath() const { return m_strUserRoot + "\\LayoutStyle.ini"; }
  CString SourceIniPath() const { return m_strSource + "\\LayoutStyle.ini"; }
  void ApplyRenames() const;

  CString m_strSource, m_strUserRoot, m_strCopyTarget;
};
