/*
 * Keeps a list of database field descriptions with use counts, and a separate record of column
 * widths, and moves both through MFC archives. The set owns its items: AddOrFind copies what it is
 * given and hands back a pointer into the set, which dies with the item. Loading first empties the
 * object, then reads values in exactly the order they were written, so both halves of a Serialize
 * must change together. Links to live objects are not stored and are null after loading.
 */
#include "editor/database/DBFieldSet.h"

#include <string.h>

#include "editor/database/DBJoint.h"

namespace {

// Seven '0' characters and the closing null. The constructor copies as many bytes as m_szFlags
// holds, so that array must not grow beyond these 8.
const char kInitialFlags[8] = "0000000";

}  // namespace

// ---------------------------------------------------------------------------
// CDBFieldItem

CDBFieldItem::CDBFieldItem()
    : m_nKind(DBFIELD_COLUMN),
      m_nUseCount(0),
      m_dwReserved1(0),
      m_wReserved2(0),
      m_wReserved3(0),
      m_nType(0),
      m_dwDefinedSize(0),
      m_dwAttributes(0),
      m_nColumnIndex(0),
      m_dwReserved4(0),
      m_dwValue5(0),
      m_dwValue6(0),
      m_pLink(NULL) {
  memcpy(m_szFlags, kInitialFlags, sizeof(m_szFlags));
}

// The defined size is not part of the stored image, so loading leaves that member as it was.
void CDBFieldItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName;
    // Type and column index are stored in 16 bits and must fit a short. Loading casts back through
    // short to keep the sign: -1 is written as 0xFFFF and read as -1.
    ar << (WORD)(short)m_nType << (DWORD)m_dwAttributes << (WORD)(short)m_nColumnIndex;
    ar << m_dwReserved4 << m_dwValue5 << m_dwValue6;
    for (int i = 0; i < 6; ++i) ar << m_strTexts[i];
    ar << (DWORD)m_nKind << (DWORD)m_nUseCount << m_dwReserved1 << m_wReserved2 << m_wReserved3;
    ar.Write(m_szFlags, sizeof(m_szFlags));
    return;
  }
  WORD wType = 0, wIndex = 0;
  DWORD dwKind = 0, dwUse = 0;
  ar >> m_strName;
  ar >> wType >> m_dwAttributes >> wIndex;
  ar >> m_dwReserved4 >> m_dwValue5 >> m_dwValue6;
  for (int i = 0; i < 6; ++i) ar >> m_strTexts[i];
  ar >> dwKind >> dwUse >> m_dwReserved1 >> m_wReserved2 >> m_wReserved3;
  // Unlike the >> operators, Read reports a short stream only by its return value, so the
  // exception is thrown here.
  if (ar.Read(m_szFlags, sizeof(m_szFlags)) != sizeof(m_szFlags))
    AfxThrowArchiveException(CArchiveException::endOfFile);
  m_nType = (short)wType;
  m_nColumnIndex = (short)wIndex;
  m_nKind = (INT32)dwKind;
  m_nUseCount = (INT32)dwUse;
  m_pLink = NULL;
}

// Leaves the flags and the reserved members of the destination untouched. The link is copied as a
// pointer, so both items then refer to the same object.
void CDBFieldItem::CopyValues(const CDBFieldItem& from) {
  m_strName = from.m_strName;
  m_nType = from.m_nType;
  m_dwDefinedSize = from.m_dwDefinedSize;
  m_dwAttributes = from.m_dwAttributes;
  m_nColumnIndex = from.m_nColumnIndex;
  m_dwValue5 = from.m_dwValue5;
  m_dwValue6 = from.m_dwValue6;
  for (int i = 0; i < 6; ++i) m_strTexts[i] = from.m_strTexts[i];
  m_nKind = from.m_nKind;
  m_nUseCount = from.m_nUseCount;
  m_pLink = from.m_pLink;
}

// An item of another kind shows its link's current name, and falls back on its own while it has no
// link.
CString CDBFieldItem::GetDisplayName() const {
  if (m_nKind != DBFIELD_COLUMN && m_pLink != NULL) return m_pLink->m_strName;
  return m_strName;
}

// ---------------------------------------------------------------------------
// CDBFieldSet

void CDBFieldSet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The image counts items in a WORD; a set never grows that large.
    if (m_items.GetCount() > 0xFFFF) AfxThrowArchiveException(CArchiveException::genericException);
    ar << m_strDatabasePath << m_strTable << (WORD)m_items.GetCount();
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) ((CDBFieldItem*)m_items.GetNext(pos))->Serialize(ar);
    return;
  }
  // This also clears m_pDBDoc, which the archive does not restore.
  RemoveAllItems();
  ar >> m_strDatabasePath >> m_strTable;
  WORD wCount = 0;
  ar >> wCount;
  for (WORD i = 0; i < wCount; ++i) {
    CDBFieldItem item;
    item.Serialize(ar);
    // The search is skipped so that the items keep their stored number and order, even if two
    // share a name.
    AddOrFind(&item, TRUE);
  }
}

// Returns NULL outside the range. The list is walked from the start, so the cost grows with n.
CDBFieldItem* CDBFieldSet::GetItem(int n) const {
  if (n < 0 || n >= (int)m_items.GetCount()) return NULL;
  POSITION pos = m_items.FindIndex(n);
  return pos != NULL ? (CDBFieldItem*)m_items.GetAt(pos) : NULL;
}

void CDBFieldSet::RemoveAllItems() {
  while (!m_items.IsEmpty()) delete (CDBFieldItem*)m_items.RemoveHead();
  m_strDatabasePath.Empty();
  m_strTable.Empty();
  m_pDBDoc = NULL;
}

// Columns are matched by name, other kinds by the identity of their link. An item of another kind
// without a link matches nothing and is added anew each time.
CDBFieldItem* CDBFieldSet::AddOrFind(const CDBFieldItem* pItem, BOOL bNoSearch) {
  if (pItem == NULL) return NULL;
  if (!bNoSearch) {
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
      CDBFieldItem* p = (CDBFieldItem*)m_items.GetNext(pos);
      BOOL bMatch = pItem->m_nKind == DBFIELD_COLUMN ? p->m_strName == pItem->m_strName
                                                     : (pItem->m_pLink != NULL && p->m_pLink == pItem->m_pLink);
      if (bMatch) {
        p->AddUse();
        return p;
      }
    }
  }
  CDBFieldItem* pNew = new CDBFieldItem;
  pNew->CopyValues(*pItem);
  // Counts on top of the copied use count.
  pNew->AddUse();
  m_items.AddTail(pNew);
  return pNew;
}

// Appends to what the set already holds, so start from an empty set for an exact copy. Use counts
// are taken over unchanged.
void CDBFieldSet::DeepCopyFrom(const CDBFieldSet& src) {
  for (POSITION pos = src.m_items.GetHeadPosition(); pos != NULL;) {
    CDBFieldItem* pNew = new CDBFieldItem;
    pNew->CopyValues(*(const CDBFieldItem*)src.m_items.GetNext(pos));
    m_items.AddTail(pNew);
  }
  m_strDatabasePath = src.m_strDatabasePath;
  m_strTable = src.m_strTable;
  m_pDBDoc = src.m_pDBDoc;
}

// Compares the displayed names, so a linked item is found by its link's name.
BOOL CDBFieldSet::HasItemNamed(LPCTSTR lpszName) const {
  for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;)
    if (((const CDBFieldItem*)m_items.GetNext(pos))->GetDisplayName() == lpszName) return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------------------
// CDBColumnWidths

void CDBColumnWidths::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strDatabasePath << m_strTable << (DWORD)m_widths.GetSize();
    for (INT_PTR i = 0; i < m_widths.GetSize(); ++i) ar << (DWORD)m_widths[i];
    return;
  }
  Reset();
  DWORD dwCount = 0;
  ar >> m_strDatabasePath >> m_strTable >> dwCount;
  // Each width is read before it is kept, so a damaged count ends at the
  // end of the stream instead of reserving memory for it.
  for (DWORD i = 0; i < dwCount; ++i) {
    DWORD dw = 0;
    ar >> dw;
    m_widths.Add(dw);
  }
}

void CDBColumnWidths::Reset() {
  m_strTable.Empty();
  m_strDatabasePath.Empty();
  m_widths.RemoveAll();
}

// A null array or a count below 1 leaves the previous record unchanged, path and table included.
void CDBColumnWidths::SetColumnWidthsRecord(LPCTSTR lpszPath, LPCTSTR lpszTable, const INT32* pWidths, int nCount) {
  if (pWidths == NULL || nCount <= 0) return;
  m_strDatabasePath = lpszPath;
  m_strTable = lpszTable;
  // Sets the exact size, so widths left from a longer record are dropped.
  m_widths.SetSize(nCount);
  for (int i = 0; i < nCount; ++i) m_widths[i] = (DWORD)pWidths[i];
}
