// The field-binding dialog: the objects of the label's current page that can
// show database fields, one grid row each, with the field each one shows
// picked from a list in the row's second cell. OK binds every object to its
// chosen field (or to none) in one undo step.
#pragma once

#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/ui/DialogHelp.h"
#include "platform/wxgrid/WxGrid.h"

class CWxDoc;
class CWxObj;

// One listed object: the text of its first cell and its initial field
// (an item of the dialog's field set, or null).
struct FIELD_LINK_ROW {
  CWxObj* pObj;
  CString strText;
  CDBFieldItem* pItem;
};

// The rows for the page's objects that answer query 14, in list order:
// locked objects and objects whose content still comes from a layout style
// (with state bit 1) left out.
void BuildFieldLinkRows(CWxDoc* pDoc, CDBFieldSet& fieldSet, std::vector<FIELD_LINK_ROW>& rows);
// The list of the field cell: "#0;<no field>" and "|#n;name" for each field
// item n (1-based) whose type the object's mask allows.
CString BuildFieldLinkList(CWxObj* pObj, CDBFieldSet& fieldSet);

class CDBFieldLinkDlg : public CDialogHelp, public IWxGridEvents {
 public:
  CDBFieldLinkDlg(CWxDoc* pDoc, CWnd* pParent = NULL);
  ~CDBFieldLinkDlg() override;

  CWxDoc* m_pLabelDoc;
  CDBFieldSet m_fieldSet;
  CMapPtrToPtr m_mapLinks;
  IWxGrid* m_grid;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Grid events.
  void BeforeEdit(long row, long col, BOOL* pCancel) override;
  void AfterEdit(long row, long col) override;

  // The row's list becomes the grid's combo list; with bSetText the field
  // cell shows the object's chosen field.
  void BuildRowList(CWxObj* pObj, long nRow, BOOL bSetText);
  // Chooses entry n of the row's list (0 no field) as an edit would.
  void ChooseField(long nRow, long nEntry);

 protected:
  BOOL CreateGrid();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
