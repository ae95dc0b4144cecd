/*
 * Keeps the combined fields of each table in memory, rebuilds them from a dialog list and moves
 * them to and from an archive. A CDBJoint holds items found by path and table, and each item holds
 * its columns; the set frees both, since an item's destructor leaves its columns alone. The
 * document supplies the path and table for a rebuild and the path that limits what is stored, so
 * it has to be set before either. Field items elsewhere point straight at the column objects,
 * which is why a rebuild reuses those of the list entries.
 */
#include "editor/database/DBJoint.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"

IMPLEMENT_SERIAL(CDBJoint, CObject, 1)

void CDBJointColumn::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << m_wKind << (DWORD)m_nIndex;
    return;
  }
  DWORD dwIndex = 0;
  ar >> m_strName >> m_wKind >> dwIndex;
  m_nIndex = (INT32)dwIndex;
}

void CDBJointItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count is stored as a WORD. A longer list would wrap and the reader would lose its place,
    // so storing stops before anything of the item is written.
    if (m_columns.GetCount() > 0xFFFF) AfxThrowArchiveException(CArchiveException::genericException);
    ar << m_strDatabasePath << m_strTable << (WORD)m_columns.GetCount();
    for (POSITION pos = m_columns.GetHeadPosition(); pos != NULL;)
      ((CDBJointColumn*)m_columns.GetNext(pos))->Serialize(ar);
    return;
  }
  // Loading appends to m_columns and does not clear it, so it expects a fresh item.
  ar >> m_strDatabasePath >> m_strTable;
  WORD wCount = 0;
  ar >> wCount;
  for (WORD i = 0; i < wCount; ++i) {
    CDBJointColumn* pColumn = new CDBJointColumn;
    try {
      pColumn->Serialize(ar);
    } catch (CException*) {
      // The column is not in the list yet, so nobody else would delete it. Columns read before it
      // are freed along with the item by the caller.
      delete pColumn;
      throw;
    }
    m_columns.AddTail(pColumn);
  }
}

// The comparison is exact, including case. A rebuilt item lists the table's columns first, so a
// column wins over an expression with the same text.
CDBJointColumn* CDBJointItem::FindColumn(LPCTSTR lpszName) const {
  for (POSITION pos = m_columns.GetHeadPosition(); pos != NULL;) {
    CDBJointColumn* p = (CDBJointColumn*)m_columns.GetNext(pos);
    if (p->m_strName == lpszName) return p;
  }
  return NULL;
}

CDBJoint::CDBJoint() : m_bEmpty(1), m_items(10), m_pDBDoc(NULL) {}

CDBJoint::~CDBJoint() { RemoveAllJoints(); }

namespace {

// The columns have to go first, because deleting the item alone would leave them behind.
void DeleteItem(CDBJointItem* pItem) {
  while (!pItem->m_columns.IsEmpty()) delete (CDBJointColumn*)pItem->m_columns.RemoveHead();
  delete pItem;
}

}  // namespace

void CDBJoint::RemoveAllJoints() {
  while (!m_items.IsEmpty()) DeleteItem((CDBJointItem*)m_items.RemoveHead());
  m_bEmpty = 1;
}

// Each item gets the path, whatever source it named before; lookups and storing compare against it
// from then on.
void CDBJoint::SetAllJointPaths(LPCTSTR lpszPath) {
  for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;)
    ((CDBJointItem*)m_items.GetNext(pos))->m_strDatabasePath = lpszPath;
}

CDBJointItem* CDBJoint::FindJointItem(LPCTSTR lpszPath, LPCTSTR lpszTable) const {
  for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
    CDBJointItem* p = (CDBJointItem*)m_items.GetNext(pos);
    if (p->m_strDatabasePath == lpszPath && p->m_strTable == lpszTable) return p;
  }
  return NULL;
}

// The set owns the item from here on. An existing item for the same path and table is not
// replaced, and FindJointItem keeps returning the earlier one.
void CDBJoint::AddItem(CDBJointItem* pItem) {
  m_items.AddTail(pItem);
  m_bEmpty = 0;
}

BOOL CDBJoint::UpdateJointFromListBox(CListBox* pList) {
  if (m_pDBDoc == NULL || pList == NULL) return FALSE;
  const CString strTable = m_pDBDoc->GetTableNameA();
  CDBJointItem* pItem = FindJointItem(m_pDBDoc->m_strPath, strTable);
  const BOOL bNew = pItem == NULL;
  if (bNew) {
    pItem = new CDBJointItem;
    pItem->m_strDatabasePath = m_pDBDoc->m_strPath;
    pItem->m_strTable = strTable;
  } else {
    // Combined columns are only taken off the list, because the list box entries still point at
    // them and bring them back below.
    while (!pItem->m_columns.IsEmpty()) {
      CDBJointColumn* p = (CDBJointColumn*)pItem->m_columns.RemoveHead();
      if (p->m_wKind == DBJOINT_COLUMN) delete p;
    }
  }
  CDBAccess* pAccess = m_pDBDoc->m_pAccess;
  int nFields = pAccess != NULL ? pAccess->GetFieldCount() : 0;
  CDBDocEx* pEx = DYNAMIC_DOWNCAST(CDBDocEx, m_pDBDoc);
  // A work table ends in two extra fields: with 6 fields, only 0 to 3 become columns. Without an
  // open source nFields falls to -2 and the loop does not run.
  if (pEx != NULL && pEx->IsWorkTable()) nFields -= 2;
  for (int i = 0; i < nFields; ++i) {
    CDBJointColumn* p = new CDBJointColumn;
    p->m_nIndex = i;
    p->m_strName = pAccess->GetFieldName(i);
    pItem->m_columns.AddTail(p);
  }
  const int nEntries = pList->GetCount();
  for (int i = 0; i < nEntries; ++i) {
    void* pData = pList->GetItemDataPtr(i);
    // Null and LB_ERR both mean that the entry has no column object yet.
    CDBJointColumn* p = pData != NULL && pData != (void*)(INT_PTR)LB_ERR ? (CDBJointColumn*)pData : new CDBJointColumn;
    p->m_wKind = DBJOINT_COMBINED;
    p->m_nIndex = i;
    // The text is written into the existing object, so field items linked to that column stay
    // linked and RefreshCombinedFields can hand them the edited expression.
    pList->GetText(i, p->m_strName);
    pItem->m_columns.AddTail(p);
    // Another item of the same path and table (join definitions read from
    // the database are appended) gives up the column, which now belongs
    // to this item alone.
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
      CDBJointItem* pOther = (CDBJointItem*)m_items.GetNext(pos);
      if (pOther == pItem) continue;
      POSITION found = pOther->m_columns.Find(p);
      if (found != NULL) pOther->m_columns.RemoveAt(found);
    }
  }
  if (bNew) m_items.AddTail(pItem);
  m_bEmpty = m_items.IsEmpty() ? 1 : 0;
  return TRUE;
}

void CDBJoint::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Only the items of the open data source travel with the label.
    CPtrList written;
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
      CDBJointItem* p = (CDBJointItem*)m_items.GetNext(pos);
      if (m_pDBDoc == NULL || p->m_strDatabasePath == m_pDBDoc->m_strPath) written.AddTail(p);
    }
    if (written.GetCount() > 0xFFFF) AfxThrowArchiveException(CArchiveException::genericException);
    // The flag follows the filtered list and not m_bEmpty: a set whose items all belong to other
    // sources is stored as empty, with no count after the flag.
    DWORD dwEmpty = written.IsEmpty() ? 1 : 0;
    ar << dwEmpty;
    if (dwEmpty) return;
    ar << (WORD)written.GetCount();
    for (POSITION pos = written.GetHeadPosition(); pos != NULL;) ((CDBJointItem*)written.GetNext(pos))->Serialize(ar);
    return;
  }
  RemoveAllJoints();
  ar >> m_bEmpty;
  if (m_bEmpty) return;
  WORD wCount = 0;
  ar >> wCount;
  for (WORD i = 0; i < wCount; ++i) {
    CDBJointItem* pItem = new CDBJointItem;
    try {
      pItem->Serialize(ar);
    } catch (CException*) {
      // The item is not in the set yet, so it is freed here with the columns it has read. Items
      // loaded earlier stay in the set, which deletes them later.
      DeleteItem(pItem);
      throw;
    }
    m_items.AddTail(pItem);
  }
}
