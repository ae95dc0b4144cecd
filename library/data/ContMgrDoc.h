// CContMgrDoc: the library program's single document. It holds the folder
// model of both sides in memory (fixed nodes, three nodes per transfer
// printer, the user folders below them), the folder ids in use and their
// paths, the two index objects, the file-operation undo history and the
// folder and recycle settings.
#pragma once

#include <map>
#include <memory>

#include "library/data/ContentsDB.h"
#include "library/data/FileUndoList.h"
#include "library/data/FolderNode.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

// One transfer printer as the printer side hands it down (the printer list
// sits above this layer).
struct CONTMGR_PRINTER {
  CString strDriverName;
  DWORD dwModelCode;  // full 32-bit code, bit 16 for the special-tape variant
};

// One printer-data file of a folder as the transfer side lists it.
struct CONTMGR_PD3_ENTRY {
  CString strFileName;
  CString strTitle;  // header bytes 32-47 up to the first zero byte
  WORD wKey;         // header bytes 12-13
};

// What the document needs of the layers above it: the converter and transfer
// bindings, the editor link and the program's views. The program registers
// an implementation with SetLink; without one every answer is the neutral
// default below (no converter, no picture from the editor, not embedded).
class CContMgrLink {
 public:
  virtual ~CContMgrLink() {}
  virtual BOOL InitConverter(WORD /*wPrinterId*/) { return FALSE; }
  // Converter query 2 of QueryInfo (the longest template title); 0 unknown.
  virtual int QueryConverterLimit(WORD /*wIndex*/) { return 0; }
  virtual int QueryConverterInfo(int /*nWhat*/, int /*nArgument*/) { return 0; }
  virtual WORD GetSourceKind(LPCTSTR /*lpszPath*/) { return 0; }
  virtual BOOL CanAssignKey(WORD /*wKind*/) { return FALSE; }
  virtual int GetKeyCount(WORD /*wPrinterId*/) { return 0; }
  virtual CString GetKeyName(int nKey, WORD /*wKind*/) {
    CString s;
    s.Format("%d", nKey);
    return s;
  }
  // The support-level text of a printer (message 10318's first part).
  virtual CString GetSupportText(WORD /*wPrinterId*/) { return CString(); }
  virtual BOOL IsFileTransferable(WORD /*wPrinterId*/, LPCTSTR /*lpszPath*/) { return TRUE; }
  virtual int ListPd3InFolder(LPCTSTR /*lpszDirectory*/, CArray<CONTMGR_PD3_ENTRY, const CONTMGR_PD3_ENTRY&>& /*e*/) {
    return 0;
  }
  // Printer-data files the current transfer printer holds, asked now.
  virtual int GetPrinterFileCount() { return 0; }
  // A packed image (BMP file bytes) of a label drawn by the editor, size x
  // size pixels; allocated with malloc, the caller frees it. NULL for none.
  virtual BYTE* RenderThumbnail(LPCTSTR /*lpszPath*/, int /*nSize*/, int* pnBytes) {
    *pnBytes = 0;
    return NULL;
  }
  // The editor's answers about an "HTML Format" data object.
  virtual BOOL IsSingleImageHtml(COleDataObject* /*pData*/, CString& /*strText*/) { return FALSE; }
  virtual CString GetUrlFromHtml(COleDataObject* /*pData*/) { return CString(); }
  // Has the editor build a label from the data object and save it under
  // the path; FALSE when it could not.
  virtual BOOL SaveDataAsLabel(COleDataObject* /*pData*/, LPCTSTR /*lpszPath*/) { return FALSE; }
  virtual BOOL IsEmbedded() { return FALSE; }
  virtual CView* GetFolderView() { return NULL; }
  virtual CView* GetContentsView() { return NULL; }
  virtual HWND GetMainWindow() { return NULL; }
};

class CContMgrDoc : public CDocument, public IContentsFolders {
  DECLARE_DYNCREATE(CContMgrDoc)

 public:
  enum { MAX_PRINTER_SLOTS = 256 };

  CContMgrDoc();
  ~CContMgrDoc() override;

  // The document the undo entries work on (the newest one constructed).
  static CContMgrDoc* GetActive() { return s_pActive; }
  void SetLink(CContMgrLink* pLink) { m_pLink = pLink ? pLink : &m_defaultLink; }
  CContMgrLink* GetLink() const { return m_pLink; }

  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override { return CDocument::OnOpenDocument(lpszPathName); }
  void OnCloseDocument() override;

  // Settings
  void LoadFolderSettings();
  void SaveFolderSettings();
  CString GetBaseFolderPath() const { return m_strBaseFolder; }
  CString GetContentsFolderPath() const { return m_strContentsFolder; }
  CString GetTransferFolderPath() const { return m_strTransferFolder; }
  BOOL SetBaseFolder(const CString& strPath);
  BOOL SetContentsFolder(const CString& strPath);
  BOOL SetTransferFolder(const CString& strPath);
  UINT GetContentsFileFormat() const { return m_cfFile; }
  UINT GetContentsFolderFormat() const { return m_cfFolder; }
  UINT GetContentsExportFormat() const { return m_cfExport; }
  // Process-wide "HTML Format" id, shared with the editor link.
  static UINT GetHtmlFormat();

  // Default folders (they do not use the document's fields)
  static CString GetBaseFolder(int nMode);
  static CString GetContentsFolder();
  static CString GetTransferFolder();
  // "BackupTime" text to an OLE date: empty gives the current local time;
  // otherwise the leading decimal number (0 when there is none).
  static double ParseBackupTime(const CString& strText);
  // The date with 10 significant digits.
  static CString FormatBackupTime(double dTime);

  // Transfer printers: the list the transfer trees are built from (at most
  // 256 are kept; slots beyond that are never made).
  void SetTransferPrinters(const CONTMGR_PRINTER* pPrinters, int nCount);
  // Index into the transfer printers of the current one; -1 for none.
  void SetCurrentTransferPrinter(int nIndex) { m_nCurrentPrinter = nIndex; }
  int GetPrinterSlotCount() const { return m_nPrinterSlots; }
  PRINTER_FOLDERS* GetPrinterFolders(int nSlot);

  // Fixed nodes
  CFolderNode* GetFindFolder() { return &m_findFolder; }
  CFolderNode* GetLibraryRoot() { return &m_libraryRoot; }
  CFolderNode* GetDeletedFolder() { return &m_deletedFolder; }
  CFolderNode* GetUnclassifiedFolder() { return &m_unclassified; }
  CFolderNode* GetFilterRoot() { return &m_filterRoot; }
  CFolderNode* GetLabelFilter() { return &m_labelFilter; }
  CFolderNode* GetCsvFilter() { return &m_csvFilter; }
  CFolderNode* GetPictureFilter() { return &m_pictureFilter; }
  CFolderNode* GetTransferRoot() { return &m_transferRoot; }
  CFolderNode* GetPrinterFolder() { return &m_printerFolder; }

  // Folder model queries
  static CString GetFolderPath(const CFolderNode* pNode);
  static CFolderNode* GetTopFolder(CFolderNode* pNode);
  CFolderNode* GetRootFolder(CFolderNode* pNode);
  CFolderNode* GetRootFolderOrSelf(CFolderNode* pNode);
  FOLDER_KIND GetFolderKind(CFolderNode* pNode);
  int IsTransferFolder(CFolderNode* pNode);
  BOOL IsPcFolder(const CFolderNode* pNode) const;
  BOOL IsConfigFolder(const CFolderNode* pNode) const;
  BOOL IsBackupFolder(const CFolderNode* pNode) const;
  BOOL IsWritableFolder(CFolderNode* pNode);
  int GetFolderPrinterId(CFolderNode* pNode);
  CFolderNode* FindPcFolder(const CString& strName);
  CFolderNode* FindConfigFolder(const CString& strName);
  CFolderNode* FindBackupFolderByName(const CString& strName);
  CFolderNode* FindBackupFolder();
  static POSITION FolderNameExists(const CFolderNode* pNode, const CString& strName);
  CFolderNode* FindFolderByPath(const CString& strPath);
  static CFolderNode* FindFolderByPathFrom(const CString& strPath, int nIndex, CFolderNode* pNode);
  CString LookupFolderPath(int nFolderId) const;
  CFolderNode* FindFolderById(int nFolderId) { return FindFolderByPath(LookupFolderPath(nFolderId)); }
  BOOL IsDeletedFolderId(int nFolderId) const;
  FOLDER_KIND GetFolderKindByPath(const CString& strPath) { return GetFolderKind(FindFolderByPath(strPath)); }
  static int CountSubfolders(const CFolderNode* pNode);
  static void CollectFolderIds(const CFolderNode* pNode, CList<DWORD, DWORD>& ids);
  CString GetPrinterNameById(DWORD dwModelCode) const;
  BOOL IsFileInFolder(const CString& strFolderPath, const CString& strFilePath);

  // Folder ids
  BOOL IsFolderIdUsed(int nFolderId) const;
  // Marks an id read from a folder table; FALSE (and nothing marked) for an
  // id outside the table.
  BOOL MarkFolderIdUsed(int nFolderId);
  // The lowest free id below 1028, marked; -1 when 100-1027 are all taken.
  int AllocateFolderId();

  // Name rules
  static BOOL IsValidFolderName(const CString& strName);
  static CString StripFolderName(const CString& strName);
  static BOOL IsValidItemName(const CString& strName);

  // IContentsFolders, for the index objects
  BOOL FindFolder(LPCTSTR lpszFolderPath, CONTENTS_FOLDER_INFO* pInfo) override;
  BOOL IsDeletedContentsFolder(int nFolderId) override { return IsDeletedFolderId(nFolderId); }

  // Folder trees and opening the library
  void OpenLibrary();
  BOOL IsLibraryOpen() const { return m_bLibraryOpen; }
  BOOL BuildLibraryTree();
  BOOL LoadDeletedFolderTree();
  BOOL BuildTransferFolders();
  void LoadFolderTree(CFolderNode* pParent, const CString& strParentPath);
  CFolderNode* AddChildFolder(CFolderNode* pParent, const CString& strName);
  BOOL RenameFolder(CFolderNode* pNode, const CString& strName, BOOL bNumbering, BOOL bRecordUndo);
  BOOL MoveFolder(CFolderNode* pNode, CFolderNode* pNewParent, int nMode);
  void MoveFolderToRecycleBin(CFolderNode* pNode);
  void RegisterFolderPath(CFolderNode* pNode);
  void RegisterSubfolderPaths(CFolderNode* pNode);
  BOOL RestoreFolderTrees(const CString& strBackupPath);
  BOOL MergeBackupFolderTree(CFolderNode* pParent, const CString& strParentPath);
  // The restore map entry of an id of the backup file; 0 when none.
  int GetRestoredFolderId(int nOldId) const;
  const CString& GetRestoreFirstPath() const { return m_restoreFirstPath; }
  const CString& GetRestoreMarkedPath() const { return m_restoreMarkedPath; }

  // Folder and item operations
  BOOL DeleteFileNow(const CString& strPath);
  static void DeleteChildren(CFolderNode* pNode);
  void DeleteChildFolders(CFolderNode* pNode, BOOL bDeleteRows, BOOL bCollectFiles);
  void DeleteFolder(CFolderNode* pNode);
  BOOL DeleteItem(const CString& strShownName, const CString& strFolderPath, BOOL bCollectFile);
  void RemoveFindResult(DWORD dwKey);
  void ClearFindResults() { m_findResults.RemoveAll(); }
  void RemoveFolderUndoEntries(CFolderNode* pNode);
  void SaveFolderTree(CFolderNode* pNode);
  void SaveLibraryFolders(int nDropChildren);
  void SaveDeletedFolders(int nDropChildren);
  void SaveTransferFolders(int nDropChildren);
  void CloseLibrary();
  int ResetPrinterFolder();
  void UpdateRecycleBinState();
  BOOL IsRecycleBinEmpty() const { return m_bRecycleBinEmpty; }
  int CountFolderFiles(CFolderNode* pNode, BOOL bRecursive);
  int GetPrinterFileCount() { return m_pLink->GetPrinterFileCount(); }
  BOOL RestoreFromRecycleBin(const CString& strItemFilePath, const CString& strFolderPath, const CString& strName);
  void ExportFolder(CFolderNode* pNode);
  void ExportFolderAncestors(CFolderNode* pNode);
  void ExportFolderTree(CFolderNode* pNode);
  BOOL ConfirmRestoreOverwrite();
  void PurgeUnreferencedFiles();
  void DeleteFileIfUnreferenced(const CString& strFilePath);
  static CString MakeTimeFileName(const CString& strFolder, const CString& strExtension);

  // Item index rows
  struct ITEM_DESC {
    CString strFilePath, strFolderPath, strShownName, strUrl, strTitle, strKeyword;
    DATE date = 0;
    BOOL bPrinted = FALSE;
    BOOL bNewRow = TRUE;
    BOOL bRefreshViews = FALSE;
    int nKey = 0;
  };
  BOOL AddFileToIndex(const ITEM_DESC& item);
  BOOL WriteContentsRow(const CString& strFilePath, const CString& strFolderPath, const CString& strShownName,
                        const CString& strUrl, const CString& strTitle, const CString& strKeyword, DATE date,
                        BOOL bPrinted, BOOL bNewRow, int nKey);
  BOOL MoveItem(CString& strName, const CString& strSource, const CString& strTarget, BOOL bCopy, BOOL bCopyThenDelete);
  BOOL RenameItem(const CString& strOld, const CString& strNew, const CString& strFolder, const CString& strKey);
  BOOL SetStorageKey(int nKey, const CString& strName, const CString& strFolder, WORD wKind);
  BOOL AddReceivedFiles(const CString& strDirectory, const CString& strFolder);
  BOOL AddNewFile(const CString& strPath, const CString& strFolder);
  void PurgeStaleRows(const CString& strTable);
  BOOL PurgeAllStaleRows();
  void EmptyRecycleBin();

  // Undo
  void Undo();

  // Thumbnails and data objects
  int LoadThumbnail(CDC* pDC, CBitmap& bitmap, HICON* phIcon);
  HBITMAP MakeItemPicture(CDC* pDC, const CString& strPath, int nSize);
  static BOOL ScaleBitmap(CDC* pDC, CBitmap& out, CBitmap& source, int nPercent);
  static BOOL FitBitmapToSquare(CDC* pDC, CBitmap& out, CBitmap& source, int nSide);
  static HBITMAP PackedDibToBitmap(const BYTE* pImage, int nSize);
  static int BitmapToPackedDib(HBITMAP hBitmap, BYTE** ppBlock);
  static int AddThumbnailToImageList(CImageList* pList, CBitmap* pBitmap);
  static int AddIconToImageList(CImageList* pList, HICON hIcon);
  static BOOL IsPictureAvailable(COleDataObject* pData, int nFormat);
  CLIPFORMAT GetPreferredDataFormat(COleDataObject* pData, CString& strUrl, BOOL bHtmlAsPicture);
  BOOL IsSingleImageHtml(COleDataObject* pData, CString& strText);
  CString GetUrlFromHtml(COleDataObject* pData);
  void ClearOwnClipboard(COleDataObject* pData);
  static BOOL IsSupportedFileType(const CString& strPath, int nSide);

  // The program's own clipboard blocks (ContentsClipboard.cpp). An item
  // entry is "folder\name|file path".
  static CString MakeItemEntry(const CString& strFolder, const CString& strName, const CString& strFile);
  // Splits an entry at its last "|" and the folder part at its last "\".
  static BOOL SplitItemEntry(const CString& strEntry, CString& strFolder, CString& strName, CString& strFile);
  // A file-drop block (DROPFILES header, 8-bit entries each ended by a zero
  // byte, two more zero bytes); NULL when no memory could be had.
  static HGLOBAL MakeFileDropBlock(const CStringList& entries);
  // The entries of a file-drop block in order (DragQueryFile).
  static int ReadFileDropBlock(HGLOBAL hBlock, CStringArray& entries);
  // Takes the entry list over and names it in a 4-byte reference block;
  // an earlier list is dropped. NULL when no memory could be had.
  HGLOBAL OfferEntryList(CStringList* pList);
  // The list a "DvContentsFile" reference block of the data names; NULL for
  // a block this document did not hand out (another process's, a stale
  // one, a file-drop block).
  CStringList* FindEntryList(COleDataObject* pData);
  // The entries of a dragged "DvContentsFile" or "DvContentsExport" block.
  int ReadDraggedEntries(COleDataObject* pData, UINT nFormat, CStringArray& entries);
  // Drops the list a paste consumed (or every list with NULL).
  void ForgetEntryList(CStringList* pList);
  // A 52-byte "DvContentsFolder" block naming a dragged user folder; NULL
  // for a fixed node or without memory.
  HGLOBAL OfferFolder(CFolderNode* pNode);
  // The dragged folder a folder block names; NULL for a block this
  // document did not hand out.
  CFolderNode* FindOfferedFolder(COleDataObject* pData);
  void ForgetOfferedFolder() { m_offeredFolder = std::make_pair(0u, (CFolderNode*)NULL); }

  // Foreign data into files and rows.
  BOOL SaveDataFormatToFile(COleDataObject* pData, CLIPFORMAT cfFormat, CString& strPath);
  BOOL ImportDataObject(COleDataObject* pData, const CString& strUrl, const CString& strTitle,
                        const CString& strKeyword, DATE date, BOOL bPrinted, CStringList* pImported,
                        const CString& strFolderPath);
  BOOL CanDropFiles(COleDataObject* pData, int nSide, CFolderNode* pTarget);

  // Settings fields
  BOOL m_bPd3TitlesEditable = FALSE;
  BOOL m_bDeleteFiles = TRUE;
  int m_nRecycleMode = 0;
  int m_nRecycleDay = 10;
  int m_nRecycleSize = 100;
  int m_nRecycleDelete = 0;
  int m_nRecyclePer = 50;

  CList<DWORD, DWORD> m_findResults{10};
  CFileUndoList m_undo;
  CContentsDB m_db;
  CContentsDB m_folderDb;
  CPtrList m_exportedFolders{10};
  CStringList m_pendingDeletes{10};

 private:
  static void InitFixedNode(CFolderNode& node, LPCTSTR lpszName, int nFolderId, CFolderNode* pParent);
  void RegisterPath(int nFolderId, const CString& strPath);
  BOOL WriteFolderRow(CContentsDB& db, const CFolderNode* pNode);
  BOOL IsValidSlot(int nSlot) const { return nSlot >= 0 && nSlot < m_nPrinterSlots; }
  BOOL RemoveFromParent(CFolderNode* pNode);
  int TitleLength(const CString& strFilePath);
  void UpdateViews(CView* pSender, LPARAM lHint);

  static CContMgrDoc* s_pActive;
  CContMgrLink m_defaultLink;
  CContMgrLink* m_pLink;

  BOOL m_bLibraryOpen = FALSE;
  BOOL m_bRecycleBinEmpty = TRUE;
  CFolderNode m_findFolder;
  CFolderNode m_libraryRoot;
  CFolderNode m_deletedFolder;
  CFolderNode m_unclassified;
  CFolderNode m_filterRoot;
  CFolderNode m_labelFilter;
  CFolderNode m_csvFilter;
  CFolderNode m_pictureFilter;
  CFolderNode m_transferRoot;
  CFolderNode m_printerFolder;
  std::unique_ptr<PRINTER_FOLDERS[]> m_printerFolders;
  int m_nPrinterSlots = 0;
  int m_nCurrentPrinter = -1;
  CArray<CONTMGR_PRINTER, const CONTMGR_PRINTER&> m_printers;

  std::unique_ptr<int[]> m_restoreIdMap;
  CString m_restoreFirstPath;
  CString m_restoreMarkedPath;
  std::unique_ptr<BYTE[]> m_folderIdUsed;
  CMap<DWORD, DWORD, CString, LPCTSTR> m_folderPaths;

  // The entry lists and the dragged folder this document handed out, by
  // the number their blocks carry.
  DWORD NextBlockNumber();
  DWORD m_dwBlockNumber = 0;
  std::map<DWORD, std::unique_ptr<CStringList>> m_entryLists;
  std::pair<DWORD, CFolderNode*> m_offeredFolder{0u, NULL};
  // A new row of an imported file (automatic storage key).
  static ITEM_DESC ImportItem(const CString& strFile, const CString& strFolder, const CString& strName,
                              const CString& strUrl, const CString& strTitle, const CString& strKeyword, DATE date,
                              BOOL bPrinted);
  BOOL ImportDroppedFiles(COleDataObject* pData, const CString& strUrl, const CString& strTitle,
                          const CString& strKeyword, DATE date, BOOL bPrinted, CStringList* pImported,
                          const CString& strFolderPath);

  UINT m_cfExport = 0;
  UINT m_cfFolder = 0;
  UINT m_cfFile = 0;
  CString m_strBaseFolder;
  CString m_strContentsFolder;
  CString m_strTransferFolder;
};
