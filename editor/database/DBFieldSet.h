// Field items, field sets and saved grid column widths of the database link.
// A layout object bound to a column points at a field item; the items live
// in a field set that names the data-source file and the table they belong
// to. The label file stores the set inside the link stream, and objects
// store their item as a 1-based index into it.
#pragma once

#include "platform/framework/include/framework.h"

class CDBJointColumn;
class CDBDoc;
class CDBMerge;

// Kinds of field items.
enum {
  DBFIELD_COLUMN = 0,    // a column of the table
  DBFIELD_COMBINED = 1,  // an expression of bracketed column references
};

// Column type of combined fields and of columns handed over as plain text.
const int DBTYPE_WIDE_TEXT = 202;
// Column type of long texts: the kind a combined expression is bound as.
const int DBTYPE_LONG_TEXT = 203;

class CDBFieldItem : public CObject {
 public:
  CDBFieldItem();
  virtual ~CDBFieldItem() {}

  // The field-item image of the link stream.
  virtual void Serialize(CArchive& ar);

  // Takes every value but the reserved fields and the flags text, which a
  // kept item always holds at their initial values.
  void CopyValues(const CDBFieldItem& from);
  // The combined column's expression for a linked combined item, else the
  // name.
  CString GetDisplayName() const;
  const CString& GetName() const { return m_strName; }
  int GetType() const { return m_nType; }
  void AddUse() { ++m_nUseCount; }
  // Never below 1: an item is not dropped because nothing uses it any more.
  void DropUse() {
    if (--m_nUseCount <= 0) m_nUseCount = 1;
  }

  INT32 m_nKind;  // DBFIELD_COLUMN or DBFIELD_COMBINED
  INT32 m_nUseCount;
  DWORD m_dwReserved1;
  WORD m_wReserved2;
  WORD m_wReserved3;
  char m_szFlags[8];  // "0000000"
  CString m_strName;
  int m_nType;  // column data type (16-bit signed in the stream)
  DWORD m_dwDefinedSize;
  DWORD m_dwAttributes;
  int m_nColumnIndex;  // 16-bit signed in the stream
  DWORD m_dwReserved4;
  DWORD m_dwValue5;
  DWORD m_dwValue6;
  CString m_strTexts[6];
  CDBJointColumn* m_pLink;  // combined column shown (not stored, not owned)
};

class CDBFieldSet : public CObject {
 public:
  CDBFieldSet() : m_items(10), m_pDBDoc(NULL) {}
  virtual ~CDBFieldSet() { RemoveAllItems(); }

  // The field-set image: path, table, item count and the items. Loading
  // empties the set first and keeps every stored item.
  virtual void Serialize(CArchive& ar);

  CObList& GetItems() { return m_items; }
  int GetItemCount() const { return (int)m_items.GetCount(); }
  CDBFieldItem* GetItem(int n) const;
  // The item's display name and type; an empty text and 0 for none.
  static CString GetItemDisplayName(const CDBFieldItem* pItem) {
    return pItem != NULL ? pItem->GetDisplayName() : CString();
  }
  static int GetItemType(const CDBFieldItem* pItem) { return pItem != NULL ? pItem->m_nType : 0; }
  // Deletes every item, empties path and table and drops the document.
  void RemoveAllItems();
  // The first item that matches (same name for a column, same combined
  // column for another kind) gets one use more; without one (or with
  // bNoSearch) a copy of the item is appended with one use.
  CDBFieldItem* AddOrFind(const CDBFieldItem* pItem, BOOL bNoSearch);
  // Appends copies of the other set's items and takes its path and table.
  void DeepCopyFrom(const CDBFieldSet& src);
  BOOL HasItemNamed(LPCTSTR lpszName) const;
  // Finds the item by identity, removes and deletes it.
  void RemoveItem(CDBFieldItem* pItem);
  // Empties the set and shares the other set's items, path, table and
  // document.
  void CopyFrom(const CDBFieldSet& src);
  // Emptied, then the engine's path, bound table and document; whether a
  // document is linked.
  BOOL InitFromMerge(CDBMerge* pMerge);
  // Emptied, then the document's path, current table and the document;
  // FALSE for none.
  BOOL InitFromDocument(CDBDoc* pDoc);
  // After the join set changed: items linked to one of the columns take a
  // kind-1 column's expression as name; items linked to a column no longer
  // there become plain, unnamed and unlinked.
  void RefreshCombinedFields(const CObList& columns);
  // The columns of the engine's open table that an object of these
  // capabilities can show, then (for the standard capability words) the
  // table's combined fields; FALSE when the engine's document does not
  // show its bound table.
  BOOL FillFromColumns(DWORD dwCapabilities, CDBMerge* pMerge);

  CObList m_items;  // CDBFieldItem, owned
  CString m_strDatabasePath;
  CString m_strTable;
  CDBDoc* m_pDBDoc;  // not owned

 private:
  CDBFieldSet(const CDBFieldSet&);
  CDBFieldSet& operator=(const CDBFieldSet&);
};

// The grid's column widths saved for one table of one data source.
class CDBColumnWidths {
 public:
  CDBColumnWidths() {}
  virtual ~CDBColumnWidths() {}
  // Path, table, a DWORD count and the widths.
  void Serialize(CArchive& ar);
  void Reset();
  // Nothing for null widths or a count <= 0; else path, table and widths.
  void SetColumnWidthsRecord(LPCTSTR lpszPath, LPCTSTR lpszTable, const INT32* pWidths, int nCount);

  CString m_strTable;
  CString m_strDatabasePath;
  CDWordArray m_widths;  // INT32 values, column 0 first
};
