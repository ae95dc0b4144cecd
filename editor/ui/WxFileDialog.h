// The editor's open/save dialog: in save mode it moves to the folder that
// belongs to the chosen file type and remembers the folder of ordinary types.
#pragma once

#include "platform/framework/include/afxdlgs.h"

// The name of the current label's background theme (empty without one),
// answered by the layer that knows the documents; the save type of the
// address book opens the sub-folder of that name.
typedef CString (*PFN_THEME_FOLDER_NAME)();
// Registers the function; returns the one registered before.
PFN_THEME_FOLDER_NAME SetThemeFolderNameSource(PFN_THEME_FOLDER_NAME pfn);

class CWxFileDialog : public CFileDialog {
  DECLARE_DYNAMIC(CWxFileDialog)
 public:
  explicit CWxFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL);

  CString m_strSavedFileName;  // file-name box text at the last selection change
  CString m_strLastFolder;     // last folder of an ordinary file type

  BOOL OnInitDialog() override;
  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnFolderChange() override;
  void OnTypeChange() override;

  // Whether the caller should remember the chosen file's folder.
  BOOL KeepsChosenFolder() const;

  // Save types: list position of the type list to type number, given
  // whether the address-book type is in the list.
  static int MapTypePosition(int nPos, BOOL bAddressBookListed);
  // Folder of a save type (empty when the type has none).
  CString GetTypeFolder(int nType) const;

 protected:
  int GetCurrentType() const;
  // The address-book type is listed when the filter holds all five save
  // entries (the label, parts, style and address-book types, all files).
  BOOL IsAddressBookListed() const;
};
