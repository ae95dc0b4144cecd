// The clip-art gallery page (template 5104): a drop-down list of the
// categories found in the clip-art folder (and the disc folder), a grid of
// their entries with thumbnails and labels, the selected entry's name, and
// buttons to add picture files, remove one and maintain the categories.
// Mode flags: 1 register mode (the picture page's register command: the
// object's picture is saved into the "Extend" folder and filed in the
// chosen category), 2 contents entries only (a clip-art object's sheet).
#pragma once

#include "editor/objects/image/ClipartCategory.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/ListWnd.h"

class CWxObj;
class CImageObj;

enum { CLIPART_MODE_REGISTER = 1, CLIPART_MODE_CONTENTS = 2 };

// How the page asks for the clip-art folder: the shell's folder browser
// unless another is set (tests set their own). Answers IDOK with the path,
// or IDCANCEL. Answers the previous handler; NULL restores the browser.
typedef int (*PFN_CLIPART_FOLDER_BROWSE)(CWnd* pOwner, UINT nTitleId, CString& strPath);
PFN_CLIPART_FOLDER_BROWSE SetClipartFolderBrowseHandler(PFN_CLIPART_FOLDER_BROWSE pfn);
// How the page asks for picture files to add: the file-open dialog unless
// another is set. Appends the chosen paths and answers their number.
typedef int (*PFN_CLIPART_CHOOSE_FILES)(CWnd* pOwner, CStringList& paths);
PFN_CLIPART_CHOOSE_FILES SetClipartChooseFilesHandler(PFN_CLIPART_CHOOSE_FILES pfn);

class CClipartPage : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CClipartPage)
 public:
  explicit CClipartPage(int nModeFlags = 0, CImageObj* pObj = NULL);
  virtual ~CClipartPage();

  void ExchangeObject(CWxObj* pObj, BOOL bToPage, BOOL bNaturalSize);
  CClipartCategory* GetSelectedCategory();
  CString GetSelectedEntry();
  void LocateEntry(LPCSTR lpszPath, LPCSTR lpszCategory);

  void ClearCategories();
  int PrepareCategories();
  void ScanCategories();
  BOOL BrowseClipartFolder();
  void Refresh();
  void FillCategoryCombo();
  CClipartCategory* FindCategory(LPCSTR lpszName);
  void FillList(CClipartCategory* pCategory);
  void ShowSelectedName();
  void UpdateRemoveButton();
  void UpdateAddButton();
  void UpdateCategoryButton();
  int ChooseFiles(CStringList& paths);
  CString SavePictureToExtendFolder();
  static RECT GetCellPartRect(const RECT& rcCell, int nPart);
  void DrawSelectionPattern(CDC* pDC, const RECT& rc);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CIconButtonArray m_buttons;
  CListWnd m_list;
  int m_nModeFlags;
  CImageObj* m_pObj;
  CClipartCategoryList m_categories;
  CString m_strFolder;
  CString m_strSelectedName;
  CString m_strNameAtOpen;
  int m_bPreselect;
  int m_nPreselect;
  CComboBox m_combo;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL IsRegisterMode() const { return (m_nModeFlags & CLIPART_MODE_REGISTER) != 0; }
  // Ends the sheet around the page with its cancel.
  void CancelSheet();

  afx_msg void OnCategories();
  afx_msg void OnAdd();
  afx_msg void OnSelChangeCategory();
  afx_msg void OnRemove();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnSelChangeList();
  afx_msg void OnDblClkList();
  DECLARE_MESSAGE_MAP()
};
