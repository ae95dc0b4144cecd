// The editor's link to the label library program and its index database
// "library.idx": where the program and its folders are, and the record of
// the label files the editor saves into the library. The index is reached
// through the database layer (platform/wxdb); the editor creates it with the
// library program's own table definitions (platform/contentsschema) when it
// is missing and otherwise uses the program's file unchanged.
#pragma once

#include <oaidl.h>

#include "platform/framework/include/framework.h"
#include "platform/wxdb/WxDbPtr.h"

// Posted to the label library program's window when the library changed.
enum { WM_WX_LIBRARYCHANGED = 0x48D };

// Folder ids of the index the editor relies on: new labels go into folder
// 1; rows of folder 6 do not count as a registration of their file.
enum { CONTENTS_FOLDER_LIBRARY = 1, CONTENTS_FOLDER_NOT_REGISTERED = 6 };

// One file to record in the index.
struct CONTENTS_REGISTRATION {
  CString strPath;       // full path of the label file (FILEPATH)
  int nFolderId;         // FOLDERID of a new row
  CString strShownName;  // VFILENAME of a new row; made from the path when empty
  CString strTitle;      // accepted and not stored (TITLE, URL and KEYWORD
  CString strUrl;        // are written empty)
  CString strKeyword;
  double dTime;     // OLE date of a new row; 0: now
  BOOL bPrinted;    // accepted and not stored (PRINTED is written false)
  HBITMAP hBitmap;  // thumbnail picture or null; stays the caller's
};

class CContentsLibrary {
 public:
  CContentsLibrary();
  virtual ~CContentsLibrary();

  // The link of the main window (the last one made and still alive); the
  // document layer reaches the library through it. NULL without one.
  static CContentsLibrary* GetActive();

  // Program and folders.
  // Looks for "WxLib20.exe" beside the editor; closes nothing.
  BOOL FindProgram();
  BOOL IsProgramInstalled() const { return !m_strProgramPath.IsEmpty(); }
  CString GetProgramPath() const { return m_strProgramPath; }
  // Where the program is (tests point the link at a stand-in); kept only
  // when that file exists.
  void SetProgramPath(LPCTSTR lpszPath);
  // Puts "library.idx" into another folder (empty: the settings' folder).
  void SetLibraryFolder(LPCTSTR lpszFolder) { m_strLibraryFolderOverride = lpszFolder != NULL ? lpszFolder : ""; }
  // 11 the library's label folder (created on demand), 10 the transfer
  // folder (the default folder of file group 6); empty for any other kind.
  CString GetFolderPath(int nKind) const;
  // Puts a folder of kind 10 or 11 elsewhere (empty: the settings' folder).
  void SetFolderPath(int nKind, LPCTSTR lpszFolder);
  // The folder of "library.idx": the library program's "BaseFolder"
  // setting, else its application-data folder; created when missing.
  CString GetLibraryFolder() const;

  // Index database.
  BOOL CreateAdoObjects();
  BOOL OpenDatabase(LPCTSTR lpszPath);
  BOOL CreateDatabase(LPCTSTR lpszPath);
  BOOL CreateDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszTable, const CStringArray& columns,
                          const CArray<long, long>& types, const CStringArray* pKeyColumns);
  BOOL CreateTable(LPCTSTR lpszTable, const CStringArray& columns, const CArray<long, long>& types,
                   const CStringArray* pKeyColumns, BOOL bUniqueKey);
  BOOL CloseDatabase();
  BOOL OpenTable(LPCTSTR lpszTable);
  BOOL CloseRecordset();
  BOOL IsDatabaseOpen() const { return m_bDatabaseOpen; }
  BOOL IsRecordsetOpen() const { return m_bRecordsetOpen; }
  CString GetOpenLibraryFolder() const { return m_strLibraryFolder; }

  // Rows of the open row set.
  BOOL MoveFirst();
  BOOL MoveNext();
  BOOL Requery();
  BOOL GetFieldValue(int nPosition, VARIANT* pValue);  // the caller clears *pValue
  BOOL SetFieldValue(int nPosition, const VARIANT& value);
  BOOL SetFieldBytes(int nPosition, const BYTE* pBytes, DWORD nCount);
  BOOL UpdateRow();
  // Searches from the current row for a row whose text in the column equals
  // the value without regard to case; the row set stays on it.
  BOOL FindRow(LPCTSTR lpszColumn, LPCTSTR lpszValue);

  // Registration.
  BOOL RegisterFile(CONTENTS_REGISTRATION record);
  // The document's form: path, folder id, shown name, subject, text,
  // keywords, date (zero: now), printed flag, thumbnail or null.
  BOOL RegisterFile(LPCTSTR lpszPath, int nFolderId, LPCTSTR lpszShownName, LPCTSTR lpszSubject, LPCTSTR lpszText,
                    LPCTSTR lpszKeywords, const SYSTEMTIME* pDate, BOOL bPrinted, HBITMAP hThumbnail);
  BOOL IsFileRegistered(LPCTSTR lpszPath);
  CString MakeUniqueName(LPCTSTR lpszName, int nFolderId, BOOL bStripExtension);
  BOOL WriteRow(LPCTSTR lpszPath, int nFolderId, LPCTSTR lpszShownName, LPCTSTR lpszTitle, LPCTSTR lpszUrl,
                LPCTSTR lpszKeyword, double dTime, BOOL bPrinted, HBITMAP hThumbnail, BOOL bNewRow);
  // Draws the source into a new side x side bitmap (*phDest) filled with
  // the window colour, fitted with its proportions kept and centred. FALSE
  // (the bitmap left blank) when the source has no area.
  static BOOL MakeThumbnail(HDC hDC, HBITMAP* phDest, HBITMAP hSource, int nSide);

  // Posts WM_WX_LIBRARYCHANGED to a running library program's window.
  void NotifyLibraryChanged() const;

 private:
  CContentsLibrary(const CContentsLibrary&) = delete;
  CContentsLibrary& operator=(const CContentsLibrary&) = delete;
  BOOL OpenDatabaseUnchecked(LPCTSTR lpszPath);
  void DetachCatalog();

  CString m_strProductKey;
  BOOL m_bRecordsetOpen;
  BOOL m_bDatabaseOpen;
  CWxRecordset m_recordset;
  CWxConnection m_connection;
  CWxCatalog m_catalog;
  CString m_strProgramPath;
  CString m_strLibraryFolder;
  CString m_strLibraryFolderOverride;
  CString m_strFolders[2];  // kinds 10 and 11 when set
  CContentsLibrary* m_pPrevActive;
};

// Window property of the label library program's main window.
extern const char kLibraryWindowProp[];
