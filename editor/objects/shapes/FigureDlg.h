// The figure page (dialog template 6600): lets the user pick a figure, a
// stored layout-parts file ("*.lbp") from the figure folder and its
// sub-folders, shown as a grid of previews. A group made from a figure file
// adds it to its property sheet and reads the chosen path after OK. The
// grid comes from the layer that can draw the files (CreateFileGrid);
// without one the page offers only its folder choice.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "editor/ui/FileGrid.h"
#include "platform/wxres42/resource.h"  // template IDD_FIGURE_PAGE

class CFigureDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CFigureDlg)
 public:
  CFigureDlg();
  virtual ~CFigureDlg();

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Fills the sub-folder combo with the entries of the figure folder that
  // hold figure files ("[ . ]" for the folder itself) and selects the one of
  // the current figure; answers the number of entries. Without any, the
  // root becomes the figure folder's parent and the combo stays empty.
  int FillFolderCombo();
  // The folder the combo shows: the root folder, or the selected sub-folder
  // inside it.
  CString& GetFigureFolder(CString& strFolder);

  CString m_strFigurePath;  // full path of the chosen figure file
  CString m_strBaseFolder;  // the root folder
  CString m_strFileName;    // the selected file name
  CFileGrid* m_pFileList;   // the preview grid (owned; null without one)

 protected:
  afx_msg void OnFolderChange();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};
