// The main frame's Transfer Manager commands: they gather the selection of
// the contents list and the folder of the tree, hand them to the transfer
// commands and refill the list afterwards.
#include <vector>

#include "library/app/MainFrm.h"
#include "library/data/ContMgrDoc.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/LibAccess.h"
#include "library/ui/TransferCommands.h"

namespace {

// The selected items of the contents list, in item order.
std::vector<TRANSFER_ITEM> SelectedItems() {
  std::vector<TRANSFER_ITEM> items;
  // Without a list view the result is empty, and OnTransfer and OnReceive then run their command
  // with no items.
  CContMgrView* pList = GetContMgrView();
  if (pList == NULL) return items;
  CListCtrl& list = pList->GetListCtrl();
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
    const CONTENTS_ITEM* pRecord = pList->GetItemRecord(i);
    // Rows without a record are passed over, so the result can be shorter than the selection.
    // AnySelected does not look at records: an enabled command can therefore still receive an
    // empty vector.
    if (pRecord == NULL) continue;
    TRANSFER_ITEM item;
    item.strFilePath = pRecord->strFilePath;
    item.strTitle = pRecord->strTitle;
    item.nKeyNumber = pRecord->nKeyNumber;
    item.header = pRecord->header;
    items.push_back(item);
  }
  return items;
}

// Asks for the first selected row only, which spares the update handlers the copying that
// SelectedItems does.
BOOL AnySelected() {
  CContMgrView* pList = GetContMgrView();
  return pList != NULL && pList->GetListCtrl().GetNextItem(-1, LVNI_SELECTED) >= 0;
}

CFolderNode* CurrentFolder() {
  CFolderView* pTree = GetFolderView();
  return pTree != NULL ? pTree->GetCurrentFolder() : NULL;
}

void RefillList() {
  if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(-1, TRUE, TRUE);
}

// A new message list is offered for a printer's configuration folder whose
// converter takes message lists.
BOOL CanMakeMessageList(CFolderNode* pFolder) {
  CContMgrDoc* pDoc = GetContMgrDoc();
  // The null tests come first because the folder's kind is asked through both pointers.
  if (pDoc == NULL || pFolder == NULL || pDoc->GetFolderKind(pFolder) != FOLDER_CONFIG) return FALSE;
  return GetTransferMgr().CanConvertKind((WORD)pDoc->GetFolderPrinterId(pFolder), "pmt");
}

}  // namespace

void CMainFrame::OnTransfer() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pDoc == NULL) return;
  CTransferCommands commands(pDoc);
  commands.Transfer(CurrentFolder(), SelectedItems());
}

// Enabled when an item is selected and the root folder names the driver of a printer in the ready
// list. The test is made on the root, so a subfolder counts as part of the printer's folder it
// lies under.
void CMainFrame::OnUpdateTransfer(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = GetContMgrDoc();
  CFolderNode* pFolder = CurrentFolder();
  BOOL bEnable = FALSE;
  if (pDoc != NULL && pFolder != NULL && AnySelected()) {
    CFolderNode* pRoot = pDoc->GetRootFolderOrSelf(pFolder);
    const BOOL bConfig = pDoc->IsConfigFolder(pRoot);
    if (bConfig || pDoc->IsBackupFolder(pRoot)) {
      const CString driver = CFolderNode::GetPrinterPart(pRoot, bConfig ? FOLDER_CONFIG : FOLDER_BACKUP);
      // An empty driver part matches nothing; without that test it would equal a printer whose
      // m_szDriver is empty. One match is enough, and a later mismatch does not undo it.
      for (CPrinterInfo* p : GetTransferMgr().m_readyPrinters)
        if (p != NULL && !driver.IsEmpty() && driver == p->m_szDriver) bEnable = TRUE;
    }
  }
  pCmdUI->Enable(bEnable);
}

void CMainFrame::OnReceive() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pDoc == NULL) return;
  CTransferCommands commands(pDoc);
  if (commands.Receive(SelectedItems())) RefillList();
}

void CMainFrame::OnUpdateReceive(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = GetContMgrDoc();
  pCmdUI->Enable(pDoc != NULL && GetTransferMgr().m_bReadyPrinter && CurrentFolder() == pDoc->GetPrinterFolder() &&
                 AnySelected());
}

void CMainFrame::OnDeletePrinterFiles() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  if (pDoc == NULL) return;
  CTransferCommands commands(pDoc);
  if (commands.DeleteAllPrinterFiles()) RefillList();
}

void CMainFrame::OnUpdateDeletePrinterFiles(CCmdUI* pCmdUI) {
  CContMgrDoc* pDoc = GetContMgrDoc();
  pCmdUI->Enable(pDoc != NULL && pDoc->GetPrinterFileCount() != 0);
}

void CMainFrame::OnNewMessageList() {
  if (CContMgrDoc* pDoc = GetContMgrDoc()) CTransferCommands(pDoc).NewMessageList(CurrentFolder());
}

void CMainFrame::OnUpdateNewMessageList(CCmdUI* pCmdUI) { pCmdUI->Enable(CanMakeMessageList(CurrentFolder())); }

// Works on the folder the tree reports as its context folder, where OnNewMessageList takes the
// current one. The two update handlers differ in the same way, so each command is enabled for the
// folder it will act on.
void CMainFrame::OnNewMessageListContext() {
  CContMgrDoc* pDoc = GetContMgrDoc();
  CFolderView* pTree = GetFolderView();
  if (pDoc != NULL && pTree != NULL) CTransferCommands(pDoc).NewMessageList(pTree->GetContextFolder());
}

void CMainFrame::OnUpdateNewMessageListContext(CCmdUI* pCmdUI) {
  CFolderView* pTree = GetFolderView();
  pCmdUI->Enable(pTree != NULL && CanMakeMessageList(pTree->GetContextFolder()));
}

void CMainFrame::OnPrinterSettings() {
  char self[MAX_PATH] = "";
  const DWORD n = ::GetModuleFileNameA(NULL, self, MAX_PATH);
  // The call answers 0 on failure and the buffer size when the path was cut; neither leaves a
  // usable folder.
  if (n == 0 || n >= MAX_PATH) return;
  CString folder(self);
  // Keeps what precedes the last backslash: "C:\Apps\Lib.exe" gives "C:\Apps", without a backslash
  // at the end.
  folder = folder.Left(folder.ReverseFind('\\'));
  // A nonzero filter model wins over the folder. Only when it is 0 does the current folder's
  // printer id count, and without a document or a folder the tool is started with 0.
  int model = GetTransferMgr().m_filterModel;
  if (model == 0) {
    CContMgrDoc* pDoc = GetContMgrDoc();
    CFolderNode* pFolder = CurrentFolder();
    model = pDoc != NULL && pFolder != NULL ? pDoc->GetFolderPrinterId(pFolder) : 0;
  }
  CTransferCommands::StartSettingsTool(folder, model, m_hWnd);
}

void CMainFrame::OnUpdatePrinterSettings(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSettingsTool); }
