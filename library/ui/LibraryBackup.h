// Backup of a folder with its contents into a backup file (an index file of
// the library's format whose rows also carry each item's file bytes) and
// the restore from one, merging its folders and rows into the library.
#pragma once

#include <functional>

#include "library/data/ContMgrDoc.h"
#include "platform/framework/include/framework.h"

class CFolderView;
class CContMgrView;

// Writes the folder, its ancestors and its subtree with their rows and
// file bytes to a new backup file (an existing one is replaced). 0, or the
// message id of the failure (10311: the file cannot be replaced or
// written; nothing is written then).
UINT BackupFolderToFile(CContMgrDoc* pDoc, CFolderNode* pNode, const CString& strPath);

class CLibraryRestore {
 public:
  CLibraryRestore(CContMgrDoc* pDoc, CFolderView* pTree, CContMgrView* pList)
      : m_pDoc(pDoc), m_pTree(pTree), m_pList(pList) {}

  // Asked at the first conflict: 0 overwrite, 1 overwrite unless the
  // existing file is newer, 2 skip, 3 add beside; -1 cancels. The default
  // shows the restore mode dialog.
  std::function<int()> m_askMode;
  // Shows every printer again when the restored folder belongs to a printer
  // the printer filter hides (the frame sets its tool bar's filter box).
  std::function<void()> m_showAllPrinters;

  // Restores the backup file. 0, or the message id shown for the failure
  // (10310, 10317); -1 for an end without a message (cancelled, a damaged
  // folder id). Failures select the folder that was current again.
  int Restore(const CString& strPath);

  // Writes one restored row into the library's index: a new row (its shown
  // name made unique) or the row with the given INDEX overwritten.
  BOOL AddRestoredRow(int nFolderId, CString strShownName, const CString& strTitle, const CString& strFilePath,
                      VARIANT* pValues, int nIndex, BOOL bNewRow, BOOL bLibrary);

  int GetAskCount() const { return m_nAsked; }

 private:
  int RestorePass(int nPass);
  // The folder id a backup row lands in: its mapped id, or the old id when
  // that names the unclassified folder or a printer's configuration or
  // backup folder; -1 for an id outside the table, 0 for a folder that does
  // not exist.
  int MapFolderId(int nOldId);
  void Fail(UINT nMessage);
  int AskMode();

  CContMgrDoc* m_pDoc;
  CFolderView* m_pTree;
  CContMgrView* m_pList;
  CString m_strRemembered;
  BOOL m_bFolderSelected = FALSE;
  int m_nMode = -2;  // not asked yet
  int m_nAsked = 0;
  CStringList m_replacedFiles;
};
