// CFolderNode: one folder of the contents document's folder trees, and the
// kinds and fixed ids those folders carry.
#pragma once

#include "platform/framework/include/framework.h"

// What a folder is, judged by the top folder it hangs below.
enum FOLDER_KIND {
  FOLDER_NONE = 0,          // no folder, or the library root
  FOLDER_UNCLASSIFIED = 1,  // the library's user folders
  FOLDER_FILTER = 2,        // the filter root and its three filters
  FOLDER_DELETED = 3,       // the recycle bin
  FOLDER_FIND = 4,          // find results
  FOLDER_TRANSFER_ROOT = 5,
  FOLDER_PC = 6,       // a printer's PC folder
  FOLDER_CONFIG = 7,   // a printer's configuration folder
  FOLDER_BACKUP = 8,   // a printer's backup folder
  FOLDER_PRINTER = 9,  // the printer's own memory
};

// Fixed folder ids. Every PC folder shares 9 and every backup folder 11; a
// configuration folder is 10000 plus its printer's model code.
enum {
  FOLDERID_LIBRARY = 0,
  FOLDERID_UNCLASSIFIED = 1,
  FOLDERID_FILTER = 2,
  FOLDERID_LABELS = 3,
  FOLDERID_CSV = 4,
  FOLDERID_PICTURES = 5,
  FOLDERID_DELETED = 6,
  FOLDERID_FIND = 7,
  FOLDERID_TRANSFER = 8,
  FOLDERID_PC = 9,
  FOLDERID_BACKUP = 11,
  FOLDERID_CONFIG_BASE = 10000,
  FOLDERID_FIRST_USER = 100,  // user folders take 100-1027
  FOLDERID_USER_END = 1028,
  FOLDERID_TABLE_SIZE = 665350,  // ids the in-use table covers
};

// The attribute of the exported folder's row in a backup file carries this
// bit in addition.
const int FOLDERATR_EXPORTED = 0x10000;

inline BOOL IsFolderIdInTable(int nFolderId) { return nFolderId >= 0 && nFolderId < FOLDERID_TABLE_SIZE; }

struct CFolderNode {
  CFolderNode* m_pParent = NULL;
  CString m_strName;
  CPtrList m_children{10};  // CFolderNode*, owned
  int m_nAttribute = 0;     // FOLDERATR of the folder's row
  WORD m_wPrinterId = 0;    // low 16 bits of the printer's model code
  int m_nFolderId = 0;

  CFolderNode() {}
  ~CFolderNode() { DeleteChildren(); }
  CFolderNode(const CFolderNode&) = delete;
  CFolderNode& operator=(const CFolderNode&) = delete;

  // Makes a child owned by this node, appended at the end of the list.
  CFolderNode* AddChild(LPCTSTR lpszName, int nFolderId, int nAttribute = 0);
  void DeleteChildren();
  CFolderNode* GetChild(POSITION pos) const { return static_cast<CFolderNode*>(m_children.GetAt(pos)); }

  // For kind 7 or 8, the driver name after "~ConfigFolder_" or
  // "~BackupFolder_"; empty otherwise.
  static CString GetPrinterPart(const CFolderNode* pNode, int nKind);
};

// The three top nodes of one transfer printer.
struct PRINTER_FOLDERS {
  CFolderNode pc;
  CFolderNode config;
  CFolderNode backup;
};
