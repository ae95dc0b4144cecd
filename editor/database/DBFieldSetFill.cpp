// Field-set operations that need the merge engine or the open source:
// filling a set from the open table's columns and refreshing combined items.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeHelpers.h"

// Null, or an item that is not in this set, changes nothing and is not deleted, so it stays with
// whoever holds it.
void CDBFieldSet::RemoveItem(CDBFieldItem* pItem) {
  POSITION pos = pItem != NULL ? m_items.Find(pItem) : NULL;
  if (pos == NULL) return;
  m_items.RemoveAt(pos);
  delete pItem;
}

void CDBFieldSet::CopyFrom(const CDBFieldSet& src) {
  // Copying a set onto itself would delete the items before they could be taken over.
  if (&src == this) return;
  RemoveAllItems();
  m_strDatabasePath = src.m_strDatabasePath;
  m_strTable = src.m_strTable;
  m_pDBDoc = src.m_pDBDoc;
  for (POSITION pos = src.m_items.GetHeadPosition(); pos != NULL;) m_items.AddTail(src.m_items.GetNext(pos));
}

// A null engine still leaves the set emptied. An engine without a document passes on its path and
// table, yet the result is FALSE.
BOOL CDBFieldSet::InitFromMerge(CDBMerge* pMerge) {
  RemoveAllItems();
  if (pMerge == NULL) return FALSE;
  m_strDatabasePath = pMerge->GetDatabasePath();
  m_strTable = pMerge->GetTableName();
  m_pDBDoc = pMerge->GetDBDoc();
  return m_pDBDoc != NULL;
}

BOOL CDBFieldSet::InitFromDocument(CDBDoc* pDoc) {
  // Unlike InitFromMerge, a null argument returns before the emptying, so the set keeps what it
  // held.
  if (pDoc == NULL) return FALSE;
  RemoveAllItems();
  m_strDatabasePath = pDoc->m_strPath;
  m_strTable = pDoc->GetTableNameA();
  m_pDBDoc = pDoc;
  return TRUE;
}

// Works on the links alone: items without one are passed over, and an empty column list changes
// nothing at all, links included.
void CDBFieldSet::RefreshCombinedFields(const CObList& columns) {
  if (columns.IsEmpty()) return;
  for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
    CDBFieldItem* pItem = (CDBFieldItem*)m_items.GetNext(pos);
    if (pItem->m_pLink == NULL) continue;
    // The link is looked up by address and followed only after it is found in the list, because a
    // column that has left the join set may already be deleted.
    if (columns.Find(pItem->m_pLink) != NULL) {
      if (pItem->m_nKind == DBFIELD_COMBINED) pItem->m_strName = pItem->m_pLink->m_strName;
    } else {
      // A linked item of the column kind keeps its name and loses only the link.
      if (pItem->m_nKind != DBFIELD_COLUMN) {
        pItem->m_strName.Empty();
        pItem->m_nKind = DBFIELD_COLUMN;
      }
      pItem->m_pLink = NULL;
    }
  }
}

// Deletes the items but keeps path and table, unlike RemoveAllItems: the join lookup further down
// reads m_strDatabasePath, so the path has to be in place before the call. On FALSE the set has no
// items left.
BOOL CDBFieldSet::FillFromColumns(DWORD dwCapabilities, CDBMerge* pMerge) {
  while (!m_items.IsEmpty()) delete (CDBFieldItem*)m_items.RemoveHead();
  CDBDoc* pDoc = pMerge != NULL ? pMerge->GetDBDoc() : NULL;
  // The document may have moved to another table since the engine was bound, and its fields would
  // then describe the wrong table.
  if (pDoc == NULL || pDoc->m_strPath != pMerge->GetDatabasePath() || pDoc->GetTableNameA() != pMerge->GetTableName())
    return FALSE;
  CDBAccess* pAccess = pDoc->m_pAccess;
  // The add-in database's last two fields are its work columns.
  int nColumns = pAccess->GetFieldCount() - (pMerge->GetMergeState() == 1 ? 2 : 0);
  // With 7 fields and merge state 1, nColumns is 5 and only fields 0 to 4 are offered.
  for (int c = 0; c < nColumns; ++c) {
    DBFIELD_INFO info;
    pAccess->GetFieldInfo(c, info);
    // Of several fields with the same name the first one wins, since items are told apart by name.
    if (info.name.IsEmpty() || !IsColumnTypeAllowed(dwCapabilities, info.type) || HasItemNamed(info.name)) continue;
    CDBFieldItem* pItem = new CDBFieldItem;
    pItem->m_strName = info.name;
    pItem->m_nType = info.type;
    pItem->m_dwDefinedSize = (DWORD)info.definedSize;
    pItem->m_dwAttributes = (DWORD)info.attributes;
    // The ordinal comes from the field info and not from the item's place in the list, which falls
    // behind as soon as a field is skipped.
    pItem->m_nColumnIndex = info.ordinal;
    m_items.AddTail(pItem);
  }
  // Any other capability word gets the plain columns only, and the result is still TRUE.
  if (dwCapabilities == 0x4006E || dwCapabilities == 0x402FF || dwCapabilities == 0x40AFF ||
      dwCapabilities == 0x40EFF) {
    CDBJointItem* pJoin = pMerge->m_joint.FindJointItem(m_strDatabasePath, pDoc->GetTableNameA());
    // A table without a join item gives a null position, so the loop does not run.
    for (POSITION pos = pJoin != NULL ? pJoin->m_columns.GetHeadPosition() : NULL; pos != NULL;) {
      CDBJointColumn* pColumn = (CDBJointColumn*)pJoin->m_columns.GetNext(pos);
      // The join item also lists the table's own columns, which were already added from the open
      // source above.
      if (pColumn->m_wKind == DBJOINT_COLUMN) continue;
      CDBFieldItem* pItem = new CDBFieldItem;
      pItem->m_nKind = DBFIELD_COMBINED;
      pItem->m_nType = DBTYPE_WIDE_TEXT;
      pItem->m_strName = pColumn->m_strName;
      // This pointer ties the item to its expression: RefreshCombinedFields later uses it to pick
      // up a changed text or to notice that the column is gone.
      pItem->m_pLink = pColumn;
      m_items.AddTail(pItem);
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// The engine's side

BOOL CDBMerge::UpdateCombinedFields() {
  // Without a bound field set there is nothing to update, which counts as success.
  CDBFieldSet* pSet = m_bHasFieldSet ? &m_fieldSet : NULL;
  if (pSet == NULL) return TRUE;
  CDBJointItem* pJoin = NULL;
  // Takes the first join item that has the set's table and the engine's path.
  for (POSITION pos = m_joint.m_items.GetHeadPosition(); pos != NULL && pJoin == NULL;) {
    CDBJointItem* p = (CDBJointItem*)m_joint.m_items.GetNext(pos);
    if (p->m_strTable == pSet->m_strTable && p->m_strDatabasePath == m_strDatabasePath) pJoin = p;
  }
  if (pJoin != NULL) {
    pSet->RefreshCombinedFields(pJoin->m_columns);
    return TRUE;
  }
  // With no join item for the table no expression can still exist, so each combined item ends as a
  // plain, unnamed column, just as RefreshCombinedFields leaves one whose link is lost.
  for (POSITION pos = pSet->m_items.GetHeadPosition(); pos != NULL;) {
    CDBFieldItem* pItem = (CDBFieldItem*)pSet->m_items.GetNext(pos);
    if (pItem->m_nKind == DBFIELD_COLUMN) continue;
    pItem->m_strName.Empty();
    pItem->m_nKind = DBFIELD_COLUMN;
    pItem->m_pLink = NULL;
  }
  return TRUE;
}

// Looks through the names and expressions that the label converter collected. An entry "[First]
// [Last]" asked for as "First Last" matches only without its brackets and gives a combined item.
// An entry "City" asked for as "City" gives a column item.
CDBFieldItem* CDBMerge::FindUserField(LPCTSTR lpszName) {
  CString strName = lpszName != NULL ? lpszName : "";
  for (INT_PTR i = 0; i < m_userFields.GetSize(); ++i) {
    const CString& strEntry = m_userFields[i];
    CString strBare = strEntry;
    strBare.Remove('[');
    strBare.Remove(']');
    // The exact test has to come first, because an entry without brackets equals its bare form as
    // well.
    int nKind = strEntry == strName ? DBFIELD_COLUMN : strBare == strName ? DBFIELD_COMBINED : -1;
    if (nKind < 0) continue;
    CDBFieldItem item;
    item.m_nKind = nKind;
    item.m_strName = strEntry;
    item.m_nType = DBTYPE_WIDE_TEXT;
    // The index counts entries of the user field list, not columns of an open table.
    item.m_nColumnIndex = (int)i;
    return FindOrAddFieldItem(&item);
  }
  return NULL;
}

BOOL CDBMerge::IsFieldSetTableValid(const CDBFieldSet& set) {
  // Once the engine has a field set, only a set for the same path and table can pass.
  if (m_bHasFieldSet && (set.m_strDatabasePath != m_strDatabasePath || set.m_strTable != m_strTable)) return FALSE;
  CDBDoc* pDoc = set.m_pDBDoc;
  if (pDoc == NULL) return FALSE;
  // "C:\data\list.XML" gives "XML". Without a dot ReverseFind returns -1, so Mid starts at 0 and
  // the whole path is compared.
  CString strExt = pDoc->m_strPath.Mid(pDoc->m_strPath.ReverseFind('.') + 1);
  if (strExt.CompareNoCase("xml") == 0 && set.m_strTable == "XMLfile") return TRUE;
  // The document can select the table when its source has a table or a
  // stored query of that name.
  BSTR bstr = pDoc->AnsiToBstr(set.m_strTable);
  // A null BSTR must not reach the wstring constructor, so it becomes an empty name.
  std::wstring table = bstr != NULL ? std::wstring(bstr, ::SysStringLen(bstr)) : std::wstring();
  ::SysFreeString(bstr);
  if (!pDoc->m_pAccess->GetTableTypeW(table).empty() || !pDoc->m_pAccess->GetQueryTextW(table).empty()) return TRUE;
  // A text folder lists the file "addr.csv" as the table "addr#csv".
  return pDoc->FindRecordSource(set.m_strTable) != 0;
}

BOOL CDBMerge::IsShowingBoundTable(CDBDoc* pDoc) {
  if (!m_bHasFieldSet || m_pDBDoc == NULL) return FALSE;
  if (pDoc != m_pDBDoc) return FALSE;
  // The shown table name is refreshed even when the answer turns out FALSE; a document other than
  // the engine's leaves it as it was.
  m_strShownTable = pDoc->GetTableNameA();
  return m_strShownTable == m_strTable && pDoc->m_strPath == m_strDatabasePath;
}

BOOL CDBMerge::RebindFromDocument(CDBDoc* pDoc) {
  if (pDoc == NULL) return FALSE;
  SetDBDoc(pDoc);
  m_nCurrentRecord = 1;
  // The document stays linked and the record is back at 1, but with no field set there is no
  // binding to keep.
  if (!m_bHasFieldSet) {
    m_strDatabasePath.Empty();
    m_strShownTable.Empty();
    m_strTable.Empty();
    return FALSE;
  }
  // Shown table, bound table and the set's own copies must change together, because
  // IsFieldSetTableValid and IsShowingBoundTable compare them with each other.
  m_strShownTable = m_strTable = pDoc->GetTableNameA();
  m_strDatabasePath = pDoc->m_strPath;
  m_fieldSet.m_pDBDoc = pDoc;
  m_fieldSet.m_strDatabasePath = m_strDatabasePath;
  m_fieldSet.m_strTable = m_strTable;
  return TRUE;
}

// Only takes the pointers off the list, so items that belong to this set alone have to be deleted
// by the caller beforehand. Path and table are filled in even when the result is FALSE.
BOOL CDBMerge::FillFieldSet(CDBFieldSet& set) {
  while (!set.m_items.IsEmpty()) set.m_items.RemoveHead();  // emptied, not deleted
  set.m_strDatabasePath = m_strDatabasePath;
  set.m_strTable = m_strTable;
  set.m_pDBDoc = m_pDBDoc;
  return m_pDBDoc != NULL;
}

BOOL CDBMerge::AttachChildFrame(CChildFrame* pFrame) {
  if (pFrame == NULL) return FALSE;
  // The frame is kept even if the missing document makes the call return FALSE.
  m_pChildFrame = pFrame;
  if (m_pDBDoc == NULL) return FALSE;
  if (m_bHasFieldSet) m_fieldSet.m_pDBDoc = m_pDBDoc;
  CDBGridRows* pGrid = GetGridView();
  // Widths are saved by column position, so they are applied only to the table and source they
  // were saved for.
  if (pGrid != NULL && m_widths.m_widths.GetSize() > 0 && m_widths.m_strDatabasePath == m_strDatabasePath &&
      m_widths.m_strTable == m_strTable)
    pGrid->SetColumnWidths((const INT32*)m_widths.m_widths.GetData(), (int)m_widths.m_widths.GetSize());
  return TRUE;
}
