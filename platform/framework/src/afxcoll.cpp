// Run-time classes and object serialisation of the concrete collections.
#include "platform/framework/include/afxcoll.h"

// IMPLEMENT_SERIAL lets an archive recreate an object of the class from its stored class name,
// while IMPLEMENT_DYNAMIC gives run-time type information only. The last argument is the schema
// number recorded with stored objects.
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    // The count goes first because the loading branch relies on it alone to know how many objects
    // follow; no end marker is written.
    ar.WriteCount((DWORD_PTR)m_nCount);
    for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext) ar << pNode->data;
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      CObject* pNewData;
      ar >> pNewData;
      // Appending keeps the stored head-to-tail order. The list is not emptied first, so elements
      // it already holds stay in front of the loaded ones.
      AddTail(pNewData);
    }
  }
}

void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nSize);
    for (INT_PTR i = 0; i < m_nSize; i++) ar << m_pData[i];
  } else {
    // Grown element by element: a damaged count meets the end of the
    // archive before it can ask for a huge block.
    DWORD_PTR nNewSize = ar.ReadCount();
    // With the array emptied, Add puts the element read in pass i at index i.
    RemoveAll();
    for (DWORD_PTR i = 0; i < nNewSize; i++) {
      CObject* pNewData;
      ar >> pNewData;
      Add(pNewData);
    }
  }
}

void CMapWordToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    // The zero count is already written, so loading an empty map still finds its count. The table
    // pointer may be NULL, hence no walk over the buckets.
    if (m_nCount == 0 || m_pHashTable == NULL) return;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; nBucket++) {
      for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext) {
        ar << pAssoc->key;
        ar << pAssoc->value;
      }
    }
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      WORD wKey;
      CObject* pValue;
      ar >> wKey;
      ar >> pValue;
      // Pairs arrive in bucket order, not insertion order, and SetAt hashes each key again, so the
      // table size may differ between writer and reader. A key already present gets the loaded
      // value.
      SetAt(wKey, pValue);
    }
  }
}

void CMapStringToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    if (m_nCount == 0 || m_pHashTable == NULL) return;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; nBucket++) {
      for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext) {
        ar << pAssoc->key;
        ar << pAssoc->value;
      }
    }
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      CString strKey;
      CObject* pValue;
      ar >> strKey;
      ar >> pValue;
      // Key and value must be read in the order they were written. Existing entries whose keys are
      // not in the archive survive the load.
      SetAt(strKey, pValue);
    }
  }
}

// Pointer values mean nothing in a file: these collections store nothing.
void CPtrList::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CPtrArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapWordToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapPtrToWord::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapPtrToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapStringToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
