/*
 * Offers the printer models and writes the choice into the transfer manager's filter fields, from
 * which the tree and list are then refreshed. FillPrinters runs at creation and resets box and
 * filter together, so that entry 0 stands for no filter.
 */
#include "library/ui/PrinterComboBox.h"

#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/ids_views.h"

IMPLEMENT_DYNAMIC(CPrinterComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CPrinterComboBox, CComboBox)
ON_WM_CREATE()
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

int CPrinterComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
  FillPrinters();
  return 0;
}

void CPrinterComboBox::FillPrinters() {
  ResetContent();
  SetItemData(InsertString(0, LibString(IDS_LIB_ALL_PRINTERS)), 0);
  CTransferMgr& mgr = GetTransferMgr();
  for (CPrinterInfo* pInfo : mgr.m_distinctModels) {
    if (pInfo == NULL) continue;
    // Index -1 appends without sorting, so the entries keep the order of the model list.
    const int nItem = InsertString(-1, pInfo->m_szDriver);
    if (nItem >= 0) SetItemData(nItem, (WORD)pInfo->GetModelCode());
  }
  SetCurSel(0);
  mgr.m_filterName.Empty();
  mgr.m_filterModel = 0;
  mgr.m_filterLevel = 0;
  mgr.m_filterIndex = -1;
}

void CPrinterComboBox::OnSelChange() { SelectIndex(GetCurSel()); }

void CPrinterComboBox::SelectIndex(int nIndex) {
  // Setting the selection from code sends no CBN_SELCHANGE, so this cannot call itself again.
  SetCurSel(nIndex);
  CTransferMgr& mgr = GetTransferMgr();
  if (nIndex > 0 && nIndex < GetCount()) {
    CString strName;
    GetLBText(nIndex, strName);
    mgr.m_filterName = strName;
    mgr.m_filterModel = (WORD)GetItemData(nIndex);
    mgr.m_filterLevel = (int)mgr.IsTransferSupportedFor(strName);
    // Entry 0 is the line for all printers, so entry 3 gives filter index 2.
    mgr.m_filterIndex = nIndex - 1;
  } else {
    mgr.m_filterName.Empty();
    mgr.m_filterModel = 0;
    mgr.m_filterLevel = 0;
    mgr.m_filterIndex = -1;
  }
  CFolderView* pTree = GetFolderView();
  CContMgrView* pList = GetContMgrView();
  // Without both views only the filter is stored.
  if (pTree != NULL && pList != NULL) {
    // The tree shows the printers of the model; the list what they take.
    pTree->RefreshTree(FALSE);
    pTree->SelectCurrentItem();
    pList->RefreshList(0, TRUE, FALSE);
  }
}
