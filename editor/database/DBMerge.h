// The label's database link and merge engine, as far as the label document
// uses it: ownership by the document, the link stream "Wexly4 Database" in
// the label file's root storage, field sets and field items, clearing and
// the hooks the document calls when records change. Opening outside data
// sources, substitution and record navigation belong to the database
// subsystem and complete this class in place.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

class CWxDoc;
class CWxObj;

// A bound merge field: its name, whether it is an expression of bracketed
// column references, and its column type.
class CDBFieldItem : public CObject {
 public:
  CDBFieldItem() : m_bExpression(FALSE), m_nType(0) {}
  virtual ~CDBFieldItem() {}
  const CString& GetName() const { return m_strName; }

  CString m_strName;
  BOOL m_bExpression;
  int m_nType;
};

class CDBMerge : public CObject {
  DECLARE_SERIAL(CDBMerge)
 public:
  CDBMerge();
  virtual ~CDBMerge();

  // The link's archive body (inline in main streams of version 0x0300 and
  // the whole content of the link stream).
  virtual void Serialize(CArchive& ar);

  // The stream "Wexly4 Database" of a label file's root storage.
  BOOL SaveToStorage(LPSTORAGE lpStorage);
  BOOL LoadFromStorage(LPSTORAGE lpStorage);
  // Database data that follows the pages of an older flat label file.
  BOOL ImportOlderData(CFile* pFile, DWORD dwPosition);

  void SetLabelDoc(CWxDoc* pDoc) { m_pLabelDoc = pDoc; }
  CWxDoc* GetLabelDoc() const { return m_pLabelDoc; }

  // Field sets: the table bindings of the label (at most one).
  BOOL HasNoFieldSets() const { return m_fieldSets.IsEmpty(); }
  void AddFieldSet(CObject* pSet) { m_fieldSets.AddTail(pSet); }
  // Removes all field sets, the record selection and the records.
  void Clear();

  BOOL HasRecords() const { return FALSE; }
  int GetMergeState() const { return 0; }
  CString GetDatabasePath() const { return m_strDatabasePath; }
  CString GetTableName() const { return m_strTable; }
  BOOL OpenSource(LPCTSTR lpszPath);

  // Field items of the merge field list.
  CDBFieldItem* GetFieldItem(int n) const;
  int FindFieldIndex(const CDBFieldItem* pItem) const;
  // Binds an object to a copy of the item, or unbinds it (item null).
  void BindObject(CWxObj* pObj, CDBFieldItem* pItem);
  BOOL ApplyRecordChange(long nRecord, BOOL bKeepValues);

  CString m_strDatabasePath;
  CString m_strTable;
  CObList m_fieldSets;   // owned
  CObList m_fieldItems;  // owned merge field list (CDBFieldItem)
  CWxDoc* m_pLabelDoc;
};
