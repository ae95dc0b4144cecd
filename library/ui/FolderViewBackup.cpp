// CFolderView::NewBackupFolder: the folder a receipt from the printer fills.
#include <locale.h>

#include "library/ui/FolderView.h"

// Makes a folder below the selected printer's backup folder, named after the given date and time,
// then shows it in the tree with its name open for editing. The document's part comes first and
// decides the result: FALSE means that no folder was made. A missing window or tree item still
// gives TRUE, as the folder itself exists by then.
BOOL CFolderView::NewBackupFolder(const COleDateTime& dateTime) {
  CContMgrDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  // Without a backup folder of the selected printer nothing is made.
  CFolderNode* pBackup = pDoc->FindBackupFolder();
  if (pBackup == NULL) return FALSE;
  int nSlot = -1;
  for (int i = 0; i < pDoc->GetPrinterSlotCount() && i < MAX_PRINTERS && nSlot < 0; ++i) {
    PRINTER_FOLDERS* pFolders = pDoc->GetPrinterFolders(i);
    if (pFolders != NULL && &pFolders->backup == pBackup) nSlot = i;
  }
  setlocale(LC_ALL, "");
  const CString name = dateTime.Format(0, LANG_USER_DEFAULT);
  CFolderNode* pNode = pDoc->AddChildFolder(pBackup, name);
  if (pNode == NULL) return FALSE;
  if (nSlot < 0 || m_backupItems[nSlot].IsEmpty() || GetSafeHwnd() == NULL) return TRUE;
  // Only the part after the last backslash becomes the label; without a backslash ReverseFind
  // gives -1 and Mid(0) keeps the whole string.
  const CString& path = pNode->m_strName;
  CTreeItemRef item = m_backupItems[nSlot].InsertChild(path.Mid(path.ReverseFind('\\') + 1), FOLDER_IMAGE_FOLDER,
                                                       TVI_LAST, (DWORD_PTR)pNode);
  if (item.IsEmpty()) return TRUE;
  CTreeCtrl& tree = GetTreeCtrl();
  tree.Expand(m_backupItems[nSlot].GetHandle(), TVE_EXPAND);
  m_current = item;
  tree.SelectItem(item.GetHandle());
  tree.EditLabel(item.GetHandle());
  return TRUE;
}
