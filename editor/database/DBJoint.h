// The join set of the database link: per table of a data source, the
// table's columns followed by the combined fields defined for it,
// expressions such as "[First] [Last]" that join several columns into one
// field. The label file keeps it in the link stream.
#pragma once

#include "platform/framework/include/framework.h"

class CDBDoc;

// Kinds of join columns.
enum {
  DBJOINT_COLUMN = 0,    // a column of the table
  DBJOINT_COMBINED = 1,  // a combined expression
};

class CDBJointColumn : public CObject {
 public:
  CDBJointColumn() : m_nIndex(0), m_wKind(DBJOINT_COLUMN) {}
  // Name, kind (WORD), index (DWORD).
  virtual void Serialize(CArchive& ar);

  CString m_strName;  // column name, or the expression of a combined column
  INT32 m_nIndex;     // column index, or the expression's list position
  WORD m_wKind;
};

class CDBJointItem : public CObject {
 public:
  CDBJointItem() : m_columns(10) {}
  // The columns belong to the join set, which deletes them with the item.
  virtual ~CDBJointItem() {}
  // Path, table, a WORD column count and the columns.
  virtual void Serialize(CArchive& ar);
  CDBJointColumn* FindColumn(LPCTSTR lpszName) const;

  CString m_strDatabasePath;
  CString m_strTable;
  CObList m_columns;  // CDBJointColumn
};

class CDBJoint : public CObject {
  DECLARE_SERIAL(CDBJoint)
 public:
  CDBJoint();
  virtual ~CDBJoint();

  // The join-set image: an empty flag (DWORD) and, when not empty, a WORD
  // item count and the items of the document's data source (every item
  // without a document).
  virtual void Serialize(CArchive& ar);

  // Deletes every item with its columns; the set is empty afterwards.
  void RemoveAllJoints();
  void SetAllJointPaths(LPCTSTR lpszPath);
  // The first item of that path and table (exact comparisons), or null.
  CDBJointItem* FindJointItem(LPCTSTR lpszPath, LPCTSTR lpszTable) const;
  void AddItem(CDBJointItem* pItem);
  // Rebuilds the join item of the bound document's current table and path
  // from the join-list dialog's list: the table's fields as columns, then
  // one combined column per entry in entry order (the entry's item data, a
  // new column for an entry without one). The combined columns the item
  // held are taken over by the list's entries, not deleted. FALSE without
  // a bound document.
  BOOL UpdateJointFromListBox(CListBox* pList);
  void SetDBDoc(CDBDoc* pDoc) { m_pDBDoc = pDoc; }

  DWORD m_bEmpty;
  CObList m_items;   // CDBJointItem, owned
  CDBDoc* m_pDBDoc;  // not owned

 private:
  CDBJoint(const CDBJoint&);
  CDBJoint& operator=(const CDBJoint&);
};
