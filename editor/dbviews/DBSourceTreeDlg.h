// The record-source dialog: the open data source as a tree (tables or
// worksheets in group 1, saved queries or named ranges in group 2); OK makes
// the chosen one the document's current record source and fills the grid.
#pragma once

#include <string>

#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/framework.h"

class CDBDocEx;

// A workbook's catalog name of a worksheet: ending in "$", or quoted and
// ending in "$'".
BOOL IsWorksheetName(const std::wstring& name);
// The text the tree shows for a record source: a worksheet without its "$"
// (and quotes), a named range (group 2 of a workbook) with every "$" as
// "!", any other name as it is.
std::wstring SourceDisplayName(const std::wstring& name, BOOL bWorkbook, int nGroup);
// Whether a source of the extension has group 2 ("mdb" and "xls").
BOOL HasSecondSourceGroup(const CString& strExt);

class CDBSourceTreeDlg : public CDialogHelp {
 public:
  explicit CDBSourceTreeDlg(CWnd* pOwner);
  ~CDBSourceTreeDlg() override;
  void SetDocument(CDBDocEx* pDoc, BOOL bAutomatic) {
    m_pDoc = pDoc;
    m_bAutomatic = bAutomatic;
  }

  CDBDocEx* m_pDoc;
  CImageList m_images;
  CTreeCtrl m_tree;
  CArray<std::wstring*, std::wstring*> m_arrNames;
  std::wstring m_strGroup1, m_strGroup2;
  HTREEITEM m_hRoot, m_hGroup1, m_hGroup2, m_hItem, m_hSelect;
  CWnd* m_pOwner;
  BOOL m_bAutomatic;
  int m_nLeaves;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void UpdateOkButton();
  HTREEITEM AddLeaf(HTREEITEM hParent, const std::wstring& name, const std::wstring& text, int nImage);
};
