// The label's database link and merge engine, as far as the label document
// uses it: ownership by the document, the link stream "Wexly4 Database" in
// the label file's root storage with its field set, join set and column
// widths, field items and the binding of objects to them, and the column
// queries the document's automatic binding asks. Opening outside data
// sources (the database document), substitution and record navigation
// belong to the database subsystem and complete this class in place; until
// then the link has no database document: it is bound but closed.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBJoint.h"

class CWxDoc;
class CWxObj;

class CDBMerge : public CObject {
  DECLARE_SERIAL(CDBMerge)
 public:
  CDBMerge();
  virtual ~CDBMerge();

  // The link's archive body (inline in main streams of version 0x0300 and
  // the whole content of the link stream): version 3 is written, versions
  // 1 to 3 are read.
  virtual void Serialize(CArchive& ar);

  // The stream "Wexly4 Database" of a label file's root storage. A link
  // that was loaded from a stream and has not changed since is written
  // back with the very bytes it was read from, so that a label whose data
  // source cannot be opened loses nothing of its link when it is saved.
  BOOL SaveToStorage(LPSTORAGE lpStorage);
  // FALSE when the storage has no link stream (nothing changed); a stream
  // of length 0 reads nothing.
  BOOL LoadFromStorage(LPSTORAGE lpStorage);
  // Database data that follows the pages of an older flat label file.
  BOOL ImportOlderData(CFile* pFile, DWORD dwPosition);

  void SetLabelDoc(CWxDoc* pDoc) { m_pLabelDoc = pDoc; }
  CWxDoc* GetLabelDoc() const { return m_pLabelDoc; }

  // ---- Field set: the table binding of the label (at most one) ----
  BOOL HasNoFieldSets() const { return !m_bHasFieldSet; }
  // The field set of the bound table; null without one.
  CDBFieldSet* GetCurrentFieldSet();
  // The link's field set becomes a deep copy of the set (its items, path
  // and table).
  CDBFieldSet* ReplaceFieldSets(const CDBFieldSet& set);
  // Binds the link to a field set: a set of another path or table clears
  // the link first; the link's database path and bound table become the
  // set's.
  virtual BOOL BindFieldSet(const CDBFieldSet& set);
  // Removes the field set, the user field names, the join set's binding
  // state, the record selection and the column widths.
  void Clear();

  BOOL HasRecords() const { return FALSE; }
  virtual int GetMergeState() const { return 0; }
  CString GetDatabasePath() const { return m_strDatabasePath; }
  CString GetTableName() const { return m_strTable; }
  // Points the link, its field set and every join item at another data
  // source and table.
  void SetDataSource(LPCTSTR lpszPath, LPCTSTR lpszTable);
  // Opens the stored binding's data source (with a path: that file, which
  // becomes the link's path). FALSE while no database document can be
  // made for it.
  virtual BOOL OpenSource(LPCTSTR lpszPath);
  // Checks the bound items against the open source's columns after it was
  // opened; without an open source there is nothing to check against.
  virtual void ReconcileFieldSet() {}

  // ---- Column queries of the open table (none without a database) ----
  virtual int GetColumnCount() { return -1; }
  virtual CString GetColumnName(int /*nIndex*/) { return CString(); }
  virtual int GetColumnType(LPCTSTR /*lpszName*/) { return 0; }
  virtual BOOL HasColumn(LPCTSTR /*lpszName*/) { return FALSE; }

  // ---- Field items of the merge field list ----
  // Item n (0-based) of the field set; null when out of range.
  CDBFieldItem* GetFieldItem(int n) const;
  // Index of the first item with the item's display name; -1 when none.
  int FindFieldIndex(const CDBFieldItem* pItem) const;
  // The link's own item for the field (one use more), added to the field
  // set when missing; null without a field set.
  virtual CDBFieldItem* FindOrAddFieldItem(const CDBFieldItem* pItem);
  // Binds an object to the link's own copy of the item, or unbinds it
  // (item null). FALSE when the object cannot show a column of the item's
  // type.
  BOOL BindObject(CWxObj* pObj, CDBFieldItem* pItem);
  BOOL ApplyRecordChange(long nRecord, BOOL bKeepValues);

  // ---- Combined fields ----
  // Points the combined items of the field set at the join set's combined
  // columns of the same expression.
  void ResolveJoinFields();
  // Whether the text holds a bracketed reference to a column of the bound
  // table; such a text is added to the join set as a combined field.
  BOOL IsCombinedExpression(LPCTSTR lpszText);
  BOOL AddCombinedField(LPCTSTR lpszExpression);

  CString m_strDatabasePath;
  CString m_strTable;  // bound table
  CString m_strShownTable;
  INT32 m_nCurrentRecord;  // 1-based
  INT32 m_nStreamVersion;  // version word of the last body read
  DWORD m_dwFirstRowNames;
  BYTE m_nOpenMode;     // 0 ask, 1 read-only, 2 writing
  DWORD m_dwViewFlags;  // as last read: the grid's state when it was saved
  CStringArray m_userFields;
  CDBJoint m_joint;
  CDBColumnWidths m_widths;
  CDBFieldSet m_fieldSet;  // the table binding, while m_bHasFieldSet
  BOOL m_bHasFieldSet;
  // The merge field list: the items of the field set, which objects are
  // bound to and which the label file refers to by position.
  CObList& m_fieldItems;
  CWxDoc* m_pLabelDoc;

 protected:
  // The body as Serialize writes it now.
  void StoreBody(CByteArray& bytes);

  // The bytes of the last link stream read, and the body Serialize wrote
  // right after reading it: while the two images agree, the link has not
  // changed and the stream is written back as it was read.
  CByteArray m_storedStream;
  CByteArray m_loadedImage;
  BOOL m_bHaveStoredStream;

 private:
  CDBMerge(const CDBMerge&);
  CDBMerge& operator=(const CDBMerge&);
};
