// CContentsDB: access to one library index file ("library.idx" or a backup
// in its format) through the database layer: one connection, one catalog
// and one shared record set per object.
#pragma once

#include <oaidl.h>

#include "platform/framework/include/framework.h"
#include "platform/wxdb/WxDbPtr.h"

// What the index needs to know about a folder; the contents document keeps
// the folder tree and answers through IContentsFolders.
struct CONTENTS_FOLDER_INFO {
  int nFolderId;
  int nKind;        // 1-4 library folders, 7 and 8 a printer's folders
  WORD wPrinterId;  // model code of a printer folder
};

class IContentsFolders {
 public:
  // FALSE when no folder has that path (internal names joined with "\").
  virtual BOOL FindFolder(LPCTSTR lpszFolderPath, CONTENTS_FOLDER_INFO* pInfo) = 0;
  // The folder id belongs to a deleted-contents folder.
  virtual BOOL IsDeletedContentsFolder(int nFolderId) = 0;

 protected:
  ~IContentsFolders() {}
};

// The converter's answers about storage keys and titles. The transfer side
// registers them (it sits above this layer); without them no key is given
// and titles are cut at 15 bytes.
struct CONTENTS_CONVERTER_SERVICES {
  WORD (*pfnGetSourceKind)(LPCTSTR lpszPath);
  BOOL (*pfnCanAssignKey)(WORD wKind);
  int (*pfnQueryConverterLimit)(WORD wIndex);
  int (*pfnGetKeyCount)(WORD wKind);
};
void SetContentsConverterServices(const CONTENTS_CONVERTER_SERVICES* pServices);

// The process-wide re-entrant lock of the shared record sets. Each object
// whose record set is open holds one level.
void LockContentsDatabase();
void UnlockContentsDatabase();
int GetContentsDatabaseLockDepth();  // levels the calling thread holds

class CContentsDB {
 public:
  CContentsDB();
  virtual ~CContentsDB();
  CContentsDB(const CContentsDB&) = delete;
  CContentsDB& operator=(const CContentsDB&) = delete;

  void SetFolders(IContentsFolders* pFolders) { m_pFolders = pFolders; }

  // Files and tables
  BOOL CreateInstances();
  BOOL OpenDatabase(const CString& strPath, BOOL bReadOnly);
  BOOL CloseDatabase();
  BOOL CloseConnection() { return CloseDatabase(); }
  BOOL Close();
  BOOL OpenReadOnly(const CString& strPath);
  BOOL CreateTable(const CString& strTable, const CStringArray& columns, const CArray<long, long>& types,
                   const CStringArray* pPrimaryKey, BOOL bUniqueKey);
  BOOL CreateContentsLibraryTable();
  BOOL CreateContentsTransferTable();
  BOOL CreateFolderLibraryTable();
  BOOL CreateFolderTransferTable();
  BOOL TableExists(const CString& strTable);
  BOOL CreateDatabase(const CString& strPath, const CString& strTable, const CStringArray& columns,
                      const CArray<long, long>& types, const CStringArray* pPrimaryKey);
  BOOL CreateIndexFile(const CString& strPath);
  BOOL RecreateIndex(const CString& strPath);
  BOOL OpenIndex(const CString& strBaseFolder);
  void StartDailyCopy(const CString& strIndexPath);
  // Whether every page of the open index reads back sound (the engine's
  // quick check); FALSE for a damaged index or when it cannot be checked.
  BOOL IsIndexSound();
  BOOL CompactDatabase();
  BOOL RefreshCache();
  BOOL BeginTrans();
  BOOL CommitTrans();
  BOOL RollbackTrans();
  BOOL ImportOldContents();

  // Selection and navigation
  BOOL SelectTable(const CString& strTable, BOOL bBatch);
  BOOL CloseRecordset();
  BOOL IsRecordsetOpen() const { return m_bRecordsetOpen; }
  BOOL SelectFolderContents(const CString& strFolderPath, BOOL bBatch = FALSE);
  BOOL SelectFolders(const CArray<int, int>& folderIds, BOOL bBatch = FALSE);
  int GetRecordCount();
  BOOL IsBOF();
  BOOL IsEOF();
  BOOL MoveFirst();
  BOOL MoveLast();
  BOOL MoveNext();
  BOOL SetFilter(const CString& strFilter);
  CString GetFilter();

  // Reading
  BOOL GetFieldValue(int nColumn, VARIANT* pValue);
  BOOL GetFieldValueByName(const CString& strColumn, VARIANT* pValue);
  BOOL GetRowValues(VARIANT* pValues /* [13] */);
  CString GetFieldString(int nColumn);
  BOOL GetBinaryField(int nColumn, BYTE** ppData, unsigned* pnSize);
  BOOL GetItemInfo(const CString& strShownName, const CString& strFolderPath, CString& strFilePath,
                   CString& strShownNameAsStored, CString& strTitle);

  // Writing
  BOOL AddNew();
  BOOL AddNewWithValues(VARIANT* pFields, VARIANT* pValues);
  BOOL SetFieldValue(int nColumn, const VARIANT& value);
  BOOL SetBinaryField(int nColumn, const void* pData, unsigned nLength);
  BOOL PutRowValues(const VARIANT* pValues /* [13] */, BOOL bAddNew);
  BOOL Update();
  BOOL DeleteCurrent();
  BOOL DeleteAllRows(CStringList* pPaths);
  BOOL StoreFileData();
  BOOL RestoreFileData(const CString& strPath);

  // Searching
  BOOL FindText(const CString& strColumn, const CString& strText);
  int CollectRowIndexes(const CString& strColumn, const CString& strText, CArray<int, int>& indexes);
  BOOL FindNumber(const CString& strColumn, int nNumber);
  BOOL FindByShownName(const CString& strShownName);
  BOOL NameExistsInFolder(const CString& strShownName, const CString& strFolderPath);
  BOOL NameUsedByOtherFile(const CString& strShownName, const CString& strFilePath, const CString& strFolderPath);
  BOOL FileExistsInFolder(const CString& strFilePath, const CString& strFolderPath);

  // Names, keys and copies
  CString MakeUniqueName(const CString& strShownName, const CString& strFolderPath, const CString& strKind,
                         BOOL bStripExtension);
  CString MakeUniqueLibraryName(const CString& strShownName, int nFolderId, DATE time);
  int FindFreeStorageKey(int nFolderId, int nMaxKey);
  BOOL CopyCurrentRowToFolder(const CString& strFolderPath, const CString& strShownName, const VARIANT& title);

  // Pictures
  static int GetFileTypeIndex(const CString& strPath);
  BOOL LoadImageImport();
  HBITMAP ImportPicture(HDC hDC, const CString& strPath);

  // Compaction's temporary name for a database path: n in base 32 before
  // the last "." (the first free one from 1 on).
  static CString MakeCompactName(const CString& strPath);
  // The daily copy's name: "0" before the last ".".
  static CString MakeDailyCopyName(const CString& strPath);

  const CString& GetIndexPath() const { return m_strIndexPath; }
  const CString& GetDatabasePath() const { return m_strDatabasePath; }
  const CString& GetSelectedFolder() const { return m_strSelectedFolder; }
  BOOL IsDatabaseOpen() const { return m_bDatabaseOpen; }
  // Statements the shared record set was opened on (each selection of a
  // table is one query).
  int GetQueryCount() const { return m_nQueries; }

  // Last daily copy time (OLE date); the contents document keeps it in the
  // profile ("AutoBackup", "BackupTime").
  double m_dLastDailyCopy;

 protected:
  CString m_strIndexPath;
  CString m_strSelectedFolder;
  CString m_strDatabasePath;
  BOOL m_bDatabaseOpen;
  BOOL m_bRecordsetOpen;
  CString m_strBaseFolder;
  CWxCatalog m_catalog;
  CWxRecordset m_recordset;
  CWxConnection m_connection;
  HMODULE m_hImgImport;

 private:
  CString MakeCriterion(const CString& strColumn, const CString& strValue) const;
  BOOL ReadColumnText(const CString& strColumn, CString& strText);
  BOOL ReadShownNames(CStringArray& names, CStringArray* pPaths);
  BOOL OpenDefaultDatabase();

  IContentsFolders* m_pFolders;
  BOOL m_bHoldsLock;
  int m_nQueries;
  // Entries of WxImgImp (caller-cleans convention).
  int(__cdecl* m_pfnImgIsAvailable)(const char*, int);
  void*(__cdecl* m_pfnImgFromFile)(const char*, char*, void*, void*, DWORD*);
  void(__cdecl* m_pfnImgFree)(void*);
};

// Name comparison of the name checks: system locale, ignoring case, kana
// type and width.
BOOL ContentsNamesEqual(LPCTSTR lpsz1, LPCTSTR lpsz2);
// The Jet connection string of an index file.
CString MakeIndexConnectionString(const CString& strPath);
