// CContentsImport: the older library program's index ("library.idx" with one
// table "contents" in its own base folder), read once to copy its items.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/wxdb/WxDbPtr.h"

class CContentsImport {
 public:
  CContentsImport();
  virtual ~CContentsImport();
  CContentsImport(const CContentsImport&) = delete;
  CContentsImport& operator=(const CContentsImport&) = delete;

  // Copies the older rows into the target record set (ContentsLibrary).
  BOOL ImportInto(CWxRecordset target);
  // "library.idx" in the older program's base folder (GetLegacyBaseFolder).
  BOOL OpenOldIndex();

  BOOL CreateInstances();
  BOOL OpenDatabase(const CString& strPath);
  BOOL SelectTable(const CString& strTable, BOOL bBatch);
  BOOL CloseRecordset();
  BOOL CloseDatabase();

 protected:
  CString m_strDatabasePath;
  CString m_strSelection;
  BOOL m_bDatabaseOpen;
  BOOL m_bRecordsetOpen;
  CWxRecordset m_recordset;
  CWxConnection m_connection;
};
