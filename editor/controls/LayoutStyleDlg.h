// The layout-style dialog: the style groups (sub-folders of the LayoutStyle
// folder) in a tree and the chosen group's label files as thumbnails. OK
// stores the choice for the current label's sheet.
#pragma once

#include "editor/controls/FileListWnd.h"
#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/afxcmn.h"

class CLayoutStyleDlg : public CDialogHelp {
 public:
  explicit CLayoutStyleDlg(CWnd* pParent = NULL);

  // Starts on a style given relative to the LayoutStyle folder ("sub\file"
  // selects the file in its group, "sub" opens the group).
  void SetStartName(LPCSTR pszRelativeName);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strChosenFile;  // on entry the current style's path, on OK the chosen one
  CString m_strSubFolder;   // the group shown
  CString m_strBaseFolder;  // the LayoutStyle folder
  CTreeCtrl m_tree;
  CFileListWnd m_list;

 protected:
  // Shows the tree item's group in the list.
  void ShowGroup(HTREEITEM hItem);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};

// The dialog started on a relative style name; IDOK with the chosen file's
// full path (for the document's style-chooser command).
INT_PTR RunLayoutStyleDialog(LPCSTR pszStartName, CString& strChosenPath);
