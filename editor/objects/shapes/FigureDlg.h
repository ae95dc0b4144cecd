// The figure page (dialog template 6600): lets the user pick a figure, a
// stored layout-parts file ("*.lbp") from the figure folder and its
// sub-folders. A group made from a figure file adds it to its property sheet
// and reads the chosen path after OK. This holds the page's values and its
// folder choice; the preview grid of the figure files comes with the
// label-file list.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/wxres42/resource.h"  // template IDD_FIGURE_PAGE

class CFigureDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CFigureDlg)
 public:
  CFigureDlg();
  virtual ~CFigureDlg();

  BOOL OnInitDialog() override;

  // Fills the sub-folder combo from the figure base folder; answers the
  // number of entries added.
  int FillFolderCombo();
  // The folder the combo shows: the base folder, or the selected sub-folder
  // inside it.
  CString& GetFigureFolder(CString& strFolder);

  CString m_strFigurePath;  // full path of the chosen figure file
  CString m_strBaseFolder;  // the figure folder
  CString m_strFileName;    // the selected file name
};
