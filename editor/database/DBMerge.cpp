/*
 * Keeps a label's binding to one database table: the path and table name, a single field set whose
 * items the label's objects use, and the join entries behind combined fields. BindFieldSet fills
 * the set, and BindObject then attaches objects to the set's own items rather than to the
 * caller's, which works only while the set's table equals the bound one. IsCombinedExpression
 * passes accepted text to AddCombinedField, which records it in the join set; ResolveJoinFields
 * later points matching combined items at those entries.
 */
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeNav.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"

IMPLEMENT_SERIAL(CDBMerge, CObject, 1)

namespace {

// Capabilities an object is bound with when the link has no item for it.
const int kUnboundCaps = 0x402FF;

}  // namespace

// m_fieldItems is a reference to the list inside m_fieldSet, so it cannot be reseated: the field
// set has to be changed in place for both names to keep showing the same items.
CDBMerge::CDBMerge()
    : m_nCurrentRecord(1),
      m_nStreamVersion(3),
      m_dwFirstRowNames(1),
      m_nOpenMode(0),
      m_dwViewFlags(0),
      m_bHasFieldSet(FALSE),
      m_fieldItems(m_fieldSet.m_items),
      m_pLabelDoc(NULL),
      m_pDBDoc(NULL),
      m_pChildFrame(NULL),
      m_pNavigators{NULL, NULL},
      m_bRangeActive(FALSE),
      m_nRangeMode(0),
      m_nRangeFirst(0),
      m_nRangeLast(0),
      m_bOwnsDBDoc(FALSE),
      m_bHaveStoredStream(FALSE) {
  RegisterMergeValueSources();
}

CDBMerge::~CDBMerge() {
  Clear();
  SetDBDoc(NULL);
  for (IMergeNavigator*& p : m_pNavigators) {
    delete p;
    p = NULL;
  }
}

BOOL CDBMerge::ImportOlderData(CFile* pFile, DWORD /*dwPosition*/) {
  // The database document finds the block in the file itself.
  return ConvertSourceToCsv(pFile);
}

// ---------------------------------------------------------------------------
// Field set

CDBFieldSet* CDBMerge::GetCurrentFieldSet() {
  // Only the table names are compared here, not the paths. Code that changes m_strTable must
  // change the set's table with it, or the set counts as absent and no item can be found or added.
  if (!m_bHasFieldSet || m_strTable.IsEmpty() || m_fieldSet.m_strTable != m_strTable) return NULL;
  return &m_fieldSet;
}

CDBFieldSet* CDBMerge::ReplaceFieldSets(const CDBFieldSet& set) {
  // Passing the link's own set must skip the copy, because RemoveAllItems would empty the source
  // before it is read.
  if (&set != &m_fieldSet) {
    m_fieldSet.RemoveAllItems();
    m_fieldSet.DeepCopyFrom(set);
  }
  m_bHasFieldSet = TRUE;
  return &m_fieldSet;
}

// A set for the path and table already bound leaves the present items alone, so pointers held by
// objects stay good; only the document is taken over. A different path or table clears the link
// first, which makes the next test copy the new set.
BOOL CDBMerge::BindFieldSet(const CDBFieldSet& set) {
  if (m_bHasFieldSet && (set.m_strDatabasePath != m_strDatabasePath || set.m_strTable != m_strTable)) Clear();
  if (!m_bHasFieldSet) {
    ReplaceFieldSets(set);
    m_strDatabasePath = set.m_strDatabasePath;
    m_strTable = set.m_strTable;
  }
  if (set.m_pDBDoc != NULL) {
    SetDBDoc(set.m_pDBDoc);
    m_strShownTable = set.m_pDBDoc->GetTableNameA();
  }
  return TRUE;
}

// Puts the binding, record position, widths and view flags back to their starting values. The join
// set and the linked document are not touched, which is why the destructor unlinks the document
// separately.
void CDBMerge::Clear() {
  m_fieldSet.RemoveAllItems();
  m_bHasFieldSet = FALSE;
  m_userFields.RemoveAll();
  m_nCurrentRecord = 1;
  m_strDatabasePath.Empty();
  m_strShownTable.Empty();
  m_strTable.Empty();
  m_widths.Reset();
  m_dwViewFlags = 0;
  m_dwFirstRowNames = 1;
  m_bRangeActive = FALSE;
  // A cleared link is no longer the one read from the label file.
  m_storedStream.RemoveAll();
  m_loadedImage.RemoveAll();
  m_bHaveStoredStream = FALSE;
}

void CDBMerge::SetDataSource(LPCTSTR lpszPath, LPCTSTR lpszTable) {
  m_strDatabasePath = lpszPath;
  m_strTable = lpszTable;
  // The set's names move together with the link's, so GetCurrentFieldSet still accepts the set
  // after the change.
  if (m_bHasFieldSet) {
    m_fieldSet.m_strDatabasePath = lpszPath;
    m_fieldSet.m_strTable = lpszTable;
  }
  m_joint.SetAllJointPaths(lpszPath);
}

// ---------------------------------------------------------------------------
// Field items

CDBFieldItem* CDBMerge::GetFieldItem(int n) const { return m_fieldSet.GetItem(n); }

// Compares display names, not pointers, so a copy of an item from another set is found too. With
// equal names the first one wins.
int CDBMerge::FindFieldIndex(const CDBFieldItem* pItem) const {
  if (pItem == NULL) return -1;
  CString strName = pItem->GetDisplayName();
  int i = 0;
  for (POSITION pos = m_fieldItems.GetHeadPosition(); pos != NULL; ++i) {
    const CDBFieldItem* p = (const CDBFieldItem*)m_fieldItems.GetNext(pos);
    if (p->GetDisplayName() == strName) return i;
  }
  return -1;
}

CDBFieldItem* CDBMerge::FindOrAddFieldItem(const CDBFieldItem* pItem) {
  CDBFieldSet* pSet = GetCurrentFieldSet();
  return pItem != NULL && pSet != NULL ? pSet->AddOrFind(pItem, FALSE) : NULL;
}

BOOL CDBMerge::BindObject(CWxObj* pObj, CDBFieldItem* pItem) {
  if (pObj == NULL) return FALSE;
  // Read before SetField replaces the pointer, since the old item's use is dropped at the end.
  CDBFieldItem* pOld = pObj->m_pField;
  if (pItem == NULL) {
    pObj->SetField(NULL, kUnboundCaps);
  } else {
    DWORD dwCaps = (DWORD)pObj->QueryInfo(14, 0, NULL);
    // A refused type returns before anything changes, so the object keeps its earlier field.
    if (!IsColumnTypeAllowed(dwCaps, pItem->m_nType)) return FALSE;
    // Without a current field set this is null: the object ends up unbound with kUnboundCaps, and
    // the answer is still TRUE.
    CDBFieldItem* pOwn = FindOrAddFieldItem(pItem);
    pObj->SetField(pOwn, pOwn != NULL ? (int)dwCaps : kUnboundCaps);
  }
  // Only the link's own items count their uses.
  if (pOld != NULL && pOld != pObj->m_pField && m_fieldItems.Find(pOld) != NULL) pOld->DropUse();
  return TRUE;
}

BOOL CDBMerge::ApplyRecordChange(CDBDoc* pDoc, BOOL /*bKeepValues*/) {
  // The values themselves are read again by the objects' merge (the
  // document re-merges on TRUE); here only the source is checked.
  return pDoc != NULL && IsShowingBoundTable(pDoc);
}

// ---------------------------------------------------------------------------
// Combined fields

void CDBMerge::ResolveJoinFields() {
  if (!m_bHasFieldSet) return;
  for (POSITION pos = m_joint.m_items.GetHeadPosition(); pos != NULL;) {
    CDBJointItem* pJoin = (CDBJointItem*)m_joint.m_items.GetNext(pos);
    if (pJoin->m_strDatabasePath != m_strDatabasePath || pJoin->m_strTable != m_fieldSet.m_strTable) continue;
    for (POSITION posCol = pJoin->m_columns.GetHeadPosition(); posCol != NULL;) {
      CDBJointColumn* pColumn = (CDBJointColumn*)pJoin->m_columns.GetNext(posCol);
      for (POSITION posItem = m_fieldItems.GetHeadPosition(); posItem != NULL;) {
        CDBFieldItem* pItem = (CDBFieldItem*)m_fieldItems.GetNext(posItem);
        // Items are matched by the full expression text, so a combined item finds its column only
        // if both hold the same spelling and inner spaces.
        if (pItem->m_nKind == DBFIELD_COMBINED && pItem->m_strName == pColumn->m_strName) pItem->m_pLink = pColumn;
      }
    }
  }
}

// One known column is enough. With columns Name and City, "[X] [City]" first tries "X", goes on at
// index 3, then matches "City". A TRUE answer also changes the join set, so this is not a pure
// test; with no columns available the answer is FALSE.
BOOL CDBMerge::IsCombinedExpression(LPCTSTR lpszText) {
  CString strText = lpszText != NULL ? lpszText : "";
  strText.TrimLeft();
  strText.TrimRight();
  int nColumns = GetColumnCount();
  BOOL bCounts = FALSE;
  int i = 0;
  while (!bCounts) {
    int nOpen = strText.Find('[', i);
    if (nOpen < 0) break;
    int nClose = strText.Find(']', nOpen + 1);
    if (nClose < 0) break;  // an unmatched "[" ends the scan
    CString strName = strText.Mid(nOpen + 1, nClose - nOpen - 1);
    for (int c = 0; c < nColumns; ++c) {
      if (GetColumnName(c) == strName) {
        bCounts = TRUE;
        break;
      }
    }
    // The scan resumes after the closing bracket, so nested openings are not tried separately:
    // "[[City]" yields the name "[City" and no match.
    i = nClose + 1;
  }
  if (bCounts) AddCombinedField(strText);
  return bCounts;
}

BOOL CDBMerge::AddCombinedField(LPCTSTR lpszExpression) {
  CString strExpr = lpszExpression != NULL ? lpszExpression : "";
  strExpr.TrimLeft();
  strExpr.TrimRight();
  // One join item serves each path and table. It is made on the first expression and starts with
  // the table's plain columns, indexed from 0 in table order.
  CDBJointItem* pJoin = m_joint.FindJointItem(m_strDatabasePath, m_strTable);
  if (pJoin == NULL) {
    pJoin = new CDBJointItem;
    pJoin->m_strDatabasePath = m_strDatabasePath;
    pJoin->m_strTable = m_strTable;
    int nColumns = GetColumnCount();
    for (int c = 0; c < nColumns; ++c) {
      CDBJointColumn* pColumn = new CDBJointColumn;
      pColumn->m_strName = GetColumnName(c);
      pColumn->m_nIndex = c;
      pJoin->m_columns.AddTail(pColumn);
    }
    m_joint.AddItem(pJoin);
  }
  // A repeated expression adds nothing and still counts as success.
  if (pJoin->FindColumn(strExpr) != NULL) return TRUE;
  CDBJointColumn* pColumn = new CDBJointColumn;
  pColumn->m_strName = strExpr;
  pColumn->m_wKind = DBJOINT_COMBINED;
  // The count is taken before the append, so combined columns continue the numbering: after three
  // plain columns (0 to 2) the first expression gets 3, the next 4.
  pColumn->m_nIndex = (INT32)pJoin->m_columns.GetCount();
  pJoin->m_columns.AddTail(pColumn);
  return TRUE;
}
