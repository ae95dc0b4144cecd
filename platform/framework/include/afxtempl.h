// Collection templates: CArray, CList, CMap, their element helpers and the
// type-safe pointer wrappers CTypedPtrArray/List/Map.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxarchive.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------
// CPlex: a chain of blocks from which lists and maps take their nodes, so
// that a collection makes one allocation per nBlockSize elements.

struct CPlex {
  // Link to the block created before this one; Create pushes at the head, so the chain runs from
  // newest to oldest.
  CPlex* pNext;
  DWORD_PTR dwReserved;  // keeps the elements aligned to two pointers

  // The elements start straight after the header, which is why Create allocates sizeof(CPlex) on
  // top of the element bytes.
  void* data() { return this + 1; }

  // Allocates raw memory for nMax elements and pushes it in front of pHead. Nothing is constructed
  // here; the collections build and destroy the elements themselves. Zero sizes and products that
  // would overflow size_t are refused by the same exception as a failed malloc, and pHead changes
  // only once the allocation has succeeded.
  static CPlex* PASCAL Create(CPlex*& pHead, UINT_PTR nMax, UINT_PTR cbElement) {
    if (nMax == 0 || cbElement == 0 || nMax > (SIZE_MAX - sizeof(CPlex)) / cbElement) AfxThrowMemoryException();
    CPlex* p = (CPlex*)malloc(sizeof(CPlex) + nMax * cbElement);
    if (p == NULL) AfxThrowMemoryException();
    p->pNext = pHead;
    p->dwReserved = 0;
    pHead = p;
    return p;
  }

  // Frees this block and every block after it, so it must be called on the chain's head. Element
  // destructors are not run; the owner has to destroy live elements first and then drop its own
  // pointer to the chain.
  void FreeDataChain() {
    CPlex* p = this;
    while (p != NULL) {
      // The link has to be read before free, since it lies inside the memory being released.
      CPlex* pNext = p->pNext;
      free(p);
      p = pNext;
    }
  }
};

// ---------------------------------------------------------------------------
// Element helpers. Collections call them for every element, so a type can
// specialise them (SerializeElements above all) as it needs, e.g.
//   template <> void AFXAPI SerializeElements<CFoo>(CArchive& ar, CFoo* p, INT_PTR nCount);
// A specialisation must treat each element on its own: a CArray being
// loaded hands its elements over in several runs.

// Elements start zero-filled, then default-constructed.
template <class TYPE>
inline void AFXAPI ConstructElements(TYPE* pElements, INT_PTR nCount) {
  // A negative count must stop here, because the loop below ends only when nCount is exactly zero.
  if (nCount <= 0) return;
  memset((void*)pElements, 0, (size_t)nCount * sizeof(TYPE));
  // TYPE without parentheses leaves plain types uninitialised by the new expression, so for them
  // the zeros come from the memset above.
  for (; nCount--; pElements++) ::new ((void*)pElements) TYPE;
}

// Ends the lifetime of the elements but keeps their memory, which belongs to the collection's
// array or block.
template <class TYPE>
inline void AFXAPI DestructElements(TYPE* pElements, INT_PTR nCount) {
  for (; nCount-- > 0; pElements++) pElements->~TYPE();
}

// Assigns from front to back, so both ranges must already hold constructed elements and pDest must
// not start inside the source range.
template <class TYPE>
inline void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount) {
  while (nCount-- > 0) *pDest++ = *pSrc++;
}

// The elements' bytes as they lie in memory: right for plain values (numbers,
// POINT, RECT ...); types holding pointers or strings specialise it.
template <class TYPE>
void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if (nCount <= 0 || pElements == NULL) return;
  BYTE* pb = (BYTE*)(void*)pElements;
  UINT_PTR nBytesLeft = (UINT_PTR)nCount * sizeof(TYPE);
  while (nBytesLeft > 0) {
    // The size is counted in UINT_PTR while each transfer takes a UINT, so large runs go in pieces
    // of at most 0x40000000 bytes. A run of 0x90000000 bytes goes as 0x40000000, 0x40000000 and
    // 0x10000000.
    UINT nChunk = nBytesLeft > 0x40000000u ? 0x40000000u : (UINT)nBytesLeft;
    if (ar.IsStoring()) {
      ar.Write(pb, nChunk);
    } else if (ar.Read(pb, nChunk) != nChunk) {
      // A short read means the archive ended inside the run; the elements before that point have
      // already been overwritten.
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    pb += nChunk;
    nBytesLeft -= nChunk;
  }
}

// A CString refers to its characters through a pointer, so its raw bytes mean nothing in an
// archive. Each string goes through the archive's own operators instead.
template <>
inline void AFXAPI SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount) {
  for (; nCount-- > 0; ++pElements) {
    if (ar.IsStoring()) {
      ar << *pElements;
    } else {
      ar >> *pElements;
    }
  }
}

// The two types may differ, so a key stored as CString can be compared with an LPCSTR argument
// without building a temporary key. A type without a suitable operator== needs a specialisation.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// Hash of a map key. Integers and pointers drop their low four bits; other
// key types need a specialisation.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  // Keys 32 to 47 all give 2, so neighbouring integers share a hash and are told apart by
  // CompareElements. On 64-bit builds the cast to UINT also drops the upper bits.
  return (UINT)(((UINT_PTR)(key)) >> 4);
}

// Strings: nHash * 33 + c over the (signed) characters. The order a map
// stores its entries in follows from it.
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) {
  // Unsigned arithmetic wraps on long strings, which is well defined. "ab" gives 97 * 33 + 98 =
  // 3299, which is bucket 1 in a table of 17. NULL and the empty string both give 0.
  UINT nHash = 0;
  if (key != NULL) {
    while (*key) nHash = (nHash << 5) + nHash + (UINT)(int)*key++;
  }
  return nHash;
}
template <>
inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) {
  return HashKey<LPCSTR>(key);
}
// The string forms all forward to the LPCSTR version, so a map gets the same hash for the same
// text whichever of these types is its ARG_KEY. They must stay in step if the formula changes.
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key) {
  return HashKey<LPCSTR>(key);
}
template <>
inline UINT AFXAPI HashKey<CString>(CString key) {
  return HashKey<LPCSTR>(key);
}

namespace fw_detail {

// Moves nCount elements into uninitialised storage, leaving the source
// destroyed.
template <class TYPE>
inline void Relocate(TYPE* pDest, TYPE* pSrc, INT_PTR nCount) {
  // Lets callers pass a NULL source with a zero count without reaching memcpy.
  if (nCount <= 0) return;
  // This is an ordinary if, so both branches are compiled for every TYPE: even a trivially
  // copyable type needs a usable move or copy constructor.
  if (std::is_trivially_copyable<TYPE>::value) {
    memcpy((void*)pDest, (const void*)pSrc, (size_t)nCount * sizeof(TYPE));
  } else {
    for (INT_PTR i = 0; i < nCount; ++i) {
      ::new ((void*)(pDest + i)) TYPE(std::move(pSrc[i]));
      // Each source element is destroyed as soon as it has been moved, so the caller must only
      // free the old block, not run DestructElements on it.
      pSrc[i].~TYPE();
    }
  }
}

// Returns raw memory from malloc, to be released with free, or NULL for a count of zero or less.
// Dividing SIZE_MAX by the element size checks the product without computing an overflowing value.
inline void* AllocElements(INT_PTR nCount, size_t cbElement) {
  if (nCount <= 0) return NULL;
  if ((UINT_PTR)nCount > SIZE_MAX / cbElement) AfxThrowMemoryException();
  void* p = malloc((size_t)nCount * cbElement);
  if (p == NULL) AfxThrowMemoryException();
  return p;
}

}  // namespace fw_detail

// ---------------------------------------------------------------------------
// CArray: a growable array. An index out of range throws
// CInvalidArgException.

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
  // SetSize(0) destroys the elements and frees the block, so no other cleanup is needed.
  ~CArray() { SetSize(0, -1); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // nGrowBy: elements added at each reallocation (0: an eighth of the size,
  // between 4 and 1024; -1: keep the current setting).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  // Shrinks the capacity to the current size. It reallocates, so pointers and references to
  // elements become stale.
  void FreeExtra();
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[CheckIndex(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
  // NULL while the array is empty, as SetSize(0) gives up the block. A non-NULL result stays good
  // only until a call that reallocates or empties the array.
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
  INT_PTR Add(ARG_TYPE newElement) {
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Appends the elements of src (which may be this array); returns the
  // index of the first one.
  INT_PTR Append(const CArray& src);
  void Copy(const CArray& src);

  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
  void InsertAt(INT_PTR nStartIndex, CArray* pNewArray);

  // WriteCount(size), then SerializeElements over the elements.
  virtual void Serialize(CArchive& ar);

 protected:
  // Block of m_nMaxSize slots, of which only the first m_nSize hold constructed elements. It is
  // NULL exactly when m_nMaxSize is 0.
  TYPE* m_pData;
  INT_PTR m_nSize;
  INT_PTR m_nMaxSize;
  // Zero selects the automatic growth step. A positive value is also the least capacity of the
  // first allocation.
  INT_PTR m_nGrowBy;

  // Returns the index unchanged so that the check can sit inside the subscript expression. The
  // test is against m_nSize, not the capacity, because slots beyond the size hold no live element.
  INT_PTR CheckIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    return nIndex;
  }
};

// Every change of size passes through here. There are four cases: release everything, first
// allocation, resize within the capacity, and reallocate. New elements come from
// ConstructElements, and surplus ones are destroyed. Shrinking to a size above zero keeps the
// capacity, whereas shrinking to zero frees it.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  if (nNewSize < 0) AfxThrowInvalidArgException();
  if (nGrowBy >= 0) m_nGrowBy = nGrowBy;

  if (nNewSize == 0) {
    if (m_pData != NULL) {
      DestructElements<TYPE>(m_pData, m_nSize);
      free(m_pData);
      m_pData = NULL;
    }
    m_nSize = m_nMaxSize = 0;
  } else if (m_pData == NULL) {
    // The first allocation takes no automatic step: with m_nGrowBy at 0, adding one element to an
    // empty array allocates exactly one slot.
    INT_PTR nAlloc = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
    m_pData = (TYPE*)fw_detail::AllocElements(nAlloc, sizeof(TYPE));
    ConstructElements<TYPE>(m_pData, nNewSize);
    m_nSize = nNewSize;
    m_nMaxSize = nAlloc;
  } else if (nNewSize <= m_nMaxSize) {
    if (nNewSize > m_nSize) {
      ConstructElements<TYPE>(m_pData + m_nSize, nNewSize - m_nSize);
    } else if (m_nSize > nNewSize) {
      DestructElements<TYPE>(m_pData + nNewSize, m_nSize - nNewSize);
    }
    m_nSize = nNewSize;
  } else {
    INT_PTR nGrow = m_nGrowBy;
    if (nGrow == 0) {
      // The step follows the size: 100 elements give 12, fewer than 40 give the minimum of 4, and
      // 8192 or more give the maximum of 1024.
      nGrow = m_nSize / 8;
      nGrow = nGrow < 4 ? 4 : (nGrow > 1024 ? 1024 : nGrow);
    }
    // A small request is rounded up to a full step and a large one is met exactly. With size and
    // capacity 100 and a step of 12, asking for 101 allocates 112 slots, while asking for 200
    // allocates 200.
    INT_PTR nNewMax = (nNewSize - m_nMaxSize < nGrow) ? m_nMaxSize + nGrow : nNewSize;
    TYPE* pNewData = (TYPE*)fw_detail::AllocElements(nNewMax, sizeof(TYPE));
    // Relocate moves the old elements and ends their lifetime, so the old block is then freed
    // without running destructors.
    fw_detail::Relocate(pNewData, m_pData, m_nSize);
    ConstructElements<TYPE>(pNewData + m_nSize, nNewSize - m_nSize);
    free(m_pData);
    m_pData = pNewData;
    m_nSize = nNewSize;
    m_nMaxSize = nNewMax;
  }
}

// Moves the elements into a block of exactly m_nSize slots.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  TYPE* pNewData = NULL;
  if (m_nSize != 0) {
    pNewData = (TYPE*)fw_detail::AllocElements(m_nSize, sizeof(TYPE));
    fw_detail::Relocate(pNewData, m_pData, m_nSize);
  }
  free(m_pData);
  m_pData = pNewData;
  m_nMaxSize = m_nSize;
}

// Stores at nIndex, enlarging the array when needed. On an array of 3, index 10 makes the size 11
// and leaves elements 3 to 9 default-constructed.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
  if (nIndex < 0) AfxThrowInvalidArgException();
  if (nIndex >= m_nMaxSize) {
    // newElement may refer to an element that growing moves: copy it first.
    TYPE copy(newElement);
    SetSize(nIndex + 1, -1);
    m_pData[nIndex] = std::move(copy);
    return;
  }
  // The index lies within the capacity here, so SetSize only constructs elements in place and
  // newElement stays valid without a copy.
  if (nIndex >= m_nSize) SetSize(nIndex + 1, -1);
  m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  INT_PTR nOldSize = m_nSize;
  // Both sizes are read before SetSize because src may be this array, whose m_nSize is about to
  // change. src.m_pData is read afterwards for the same reason: growing may have replaced the
  // block.
  INT_PTR nSrcSize = src.m_nSize;
  SetSize(m_nSize + nSrcSize, -1);
  CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, nSrcSize);
  return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  // Copying onto itself has nothing to do.
  if (this == &src) return;
  SetSize(src.m_nSize, -1);
  CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
}

// Inserts nCount copies of newElement before nIndex. An index beyond the end extends the array
// first, leaving default elements in the gap. A count of zero does nothing, and a negative count
// or index throws.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
  if (nIndex < 0 || nCount <= 0) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    return;
  }
  // newElement may be one of the elements that move.
  TYPE copy(newElement);
  INT_PTR nOldSize = m_nSize;
  if (nIndex >= m_nSize) {
    SetSize(nIndex + nCount, -1);
  } else {
    SetSize(m_nSize + nCount, -1);
    // SetSize has constructed the new tail slots, so the move can assign to them. It runs from the
    // back because the ranges may overlap: inserting 2 at index 1 of 5 elements moves 1..4 to
    // 3..6, and a forward move would overwrite 3 and 4 before they were read.
    std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
  }
  for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
}

// Closes the gap by moving the tail down, then lets SetSize destroy the slots left over at the
// end. Removing the last element therefore also frees the block.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  // Comparing with m_nSize - nIndex avoids adding two caller values that could overflow. With 5
  // elements, index 4 and count 2 fail because 2 > 1, while index 5 with count 0 is accepted.
  if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex) AfxThrowInvalidArgException();
  if (nCount == 0) return;
  // A front-to-back move is right here as the destination lies below the source. Removing 2 at
  // index 1 of 6 moves 3..5 to 1..3, and slots 4 and 5 are then destroyed.
  std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
  SetSize(m_nSize - nCount, -1);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, CArray* pNewArray) {
  if (pNewArray == NULL || nStartIndex < 0) AfxThrowInvalidArgException();
  if (pNewArray->GetSize() == 0) return;
  // Copied first: pNewArray may be this array.
  CArray copy;
  copy.Copy(*pNewArray);
  // Opens the whole gap in one step by inserting the first element GetSize() times; the loop then
  // overwrites every copy but the first. The tail is thus moved once, not once per element.
  InsertAt(nStartIndex, copy.GetAt(0), copy.GetSize());
  for (INT_PTR i = 1; i < copy.GetSize(); ++i) m_pData[nStartIndex + i] = copy.GetAt(i);
}

// Storing writes the count and then all elements as one run. Loading replaces the current
// contents; if the archive fails part way, the array keeps the elements constructed so far.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nSize);
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
    return;
  }
  DWORD_PTR nNewSize = ar.ReadCount();
  // The limit keeps the count positive once it is cast to INT_PTR, and keeps the sums of nDone and
  // nChunk within range.
  if (nNewSize > (DWORD_PTR)(INTPTR_MAX / 2)) AfxThrowArchiveException(CArchiveException::badIndex);
  // Read in growing chunks, so that a damaged count meets the end of the
  // archive before the array asks for more memory than the data needs.
  SetSize(0, -1);
  INT_PTR nDone = 0;
  while (nDone < (INT_PTR)nNewSize) {
    // Starts with 4096 elements and then doubles the total each time. A count of 10000 is read as
    // 4096, 4096 and 1808.
    INT_PTR nChunk = nDone < 4096 ? 4096 : nDone;
    if (nChunk > (INT_PTR)nNewSize - nDone) nChunk = (INT_PTR)nNewSize - nDone;
    // SetSize may move the block, so the address passed to SerializeElements has to be computed
    // after it.
    SetSize(nDone + nChunk, -1);
    SerializeElements<TYPE>(ar, m_pData + nDone, nChunk);
    nDone += nChunk;
  }
}

// ---------------------------------------------------------------------------
// CList: a doubly linked list. Nodes come from blocks of nBlockSize nodes.
// A NULL position, or removing from an empty list, throws
// CInvalidArgException.

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  // In a listed node both links are in use and data is constructed. In a free node only pNext
  // means anything, as the link of the free list, and data is raw memory.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit CList(INT_PTR nBlockSize = 10)
      : m_pNodeHead(NULL),
        m_pNodeTail(NULL),
        m_nCount(0),
        m_pNodeFree(NULL),
        m_pBlocks(NULL),
        m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NodeOf(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NodeOf(m_pNodeHead)->data; }
  TYPE& GetTail() { return NodeOf(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NodeOf(m_pNodeTail)->data; }

  TYPE RemoveHead();
  TYPE RemoveTail();

  // The returned position is the node's address. Adding or removing other elements does not move a
  // node, so the position holds until its own element is removed or the list is emptied.
  POSITION AddHead(ARG_TYPE newElement);
  POSITION AddTail(ARG_TYPE newElement);
  // The other list's elements, in their order.
  void AddHead(CList* pNewList);
  void AddTail(CList* pNewList);
  void RemoveAll();

  POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
  POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
  // Returns the element at rPosition and advances first, leaving NULL after the last one. Since
  // rPosition has already moved on, a caller that kept the old position may remove that element
  // and carry on.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* pNode = NodeOf(rPosition);
    rPosition = (POSITION)pNode->pNext;
    return pNode->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* pNode = NodeOf(rPosition);
    rPosition = (POSITION)pNode->pNext;
    return pNode->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* pNode = NodeOf(rPosition);
    rPosition = (POSITION)pNode->pPrev;
    return pNode->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* pNode = NodeOf(rPosition);
    rPosition = (POSITION)pNode->pPrev;
    return pNode->data;
  }

  TYPE& GetAt(POSITION position) { return NodeOf(position)->data; }
  const TYPE& GetAt(POSITION position) const { return NodeOf(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { NodeOf(pos)->data = newElement; }
  void RemoveAt(POSITION position);

  // A NULL position inserts at the head (InsertBefore) or the tail
  // (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

  // First element equal to searchValue after startAfter (NULL: from the
  // head), or NULL.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
  // Position of the nIndex-th element (0-based), or NULL.
  POSITION FindIndex(INT_PTR nIndex) const;

  // WriteCount(count), then SerializeElements for each element in order.
  virtual void Serialize(CArchive& ar);

 protected:
  CNode* m_pNodeHead;
  CNode* m_pNodeTail;
  INT_PTR m_nCount;
  // Unused nodes, linked through pNext. They lie inside m_pBlocks, so the two are always cleared
  // together.
  CNode* m_pNodeFree;
  CPlex* m_pBlocks;
  INT_PTR m_nBlockSize;

  // BEFORE_START_POSITION is refused along with NULL because it is a marker for map iteration and
  // not an address. Any other value is taken as a node, so it must belong to a live element of
  // this list.
  static CNode* NodeOf(POSITION pos) {
    if (pos == NULL || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return (CNode*)pos;
  }
  static CNode* NodeOf(CNode* pNode) {
    if (pNode == NULL) AfxThrowInvalidArgException();
    return pNode;
  }
  CNode* NewNode(CNode* pPrev, CNode* pNext);
  void FreeNode(CNode* pNode);
};

// Takes a node from the free list, adding a block when that is empty, and default-constructs its
// element. It fills in the node's own links only; the caller must hook up the neighbours or the
// head and tail, which it does after the element value has been assigned.
template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext) {
  if (m_pNodeFree == NULL) {
    CPlex* pNewBlock = CPlex::Create(m_pBlocks, (UINT_PTR)m_nBlockSize, sizeof(CNode));
    // Chain the new block's nodes into the free list.
    CNode* pNode = (CNode*)pNewBlock->data();
    pNode += m_nBlockSize - 1;
    // Walking from the last node to the first leaves the free list in ascending address order, so
    // a fresh block is handed out front to back.
    for (INT_PTR i = m_nBlockSize - 1; i >= 0; i--, pNode--) {
      pNode->pNext = m_pNodeFree;
      m_pNodeFree = pNode;
    }
  }
  CNode* pNode = m_pNodeFree;
  CNode* pFreeNext = pNode->pNext;
  ConstructElements<TYPE>(&pNode->data, 1);
  // The node leaves the free list only after its element has been constructed. If the constructor
  // throws, the node is still free and the count unchanged.
  m_pNodeFree = pFreeNext;
  pNode->pPrev = pPrev;
  pNode->pNext = pNext;
  m_nCount++;
  return pNode;
}

// Destroys the element and returns the node to the free list. The node must already be unlinked:
// when the count reaches 0 this calls RemoveAll, which walks from m_pNodeHead and would destroy a
// node still reachable there a second time.
template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode) {
  DestructElements<TYPE>(&pNode->data, 1);
  pNode->pNext = m_pNodeFree;
  m_pNodeFree = pNode;
  m_nCount--;
  // The last element gone: give the blocks back.
  if (m_nCount == 0) RemoveAll();
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll() {
  // DestructElements touches only data, so pNext can still be read afterwards. The memory itself
  // goes with the blocks.
  for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext) DestructElements<TYPE>(&pNode->data, 1);
  m_nCount = 0;
  // Free nodes also live in the blocks, so the free list must be dropped before they are released.
  m_pNodeHead = m_pNodeTail = m_pNodeFree = NULL;
  if (m_pBlocks != NULL) m_pBlocks->FreeDataChain();
  m_pBlocks = NULL;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement) {
  CNode* pNewNode = NewNode(NULL, m_pNodeHead);
  try {
    // Neither the neighbour nor the head pointer has been changed yet, so if the assignment
    // throws, FreeNode is enough to restore the list.
    pNewNode->data = newElement;
  } catch (...) {
    FreeNode(pNewNode);
    throw;
  }
  if (m_pNodeHead != NULL) {
    m_pNodeHead->pPrev = pNewNode;
  } else {
    // In an empty list the new node becomes the tail as well; head and tail are either both NULL
    // or both set.
    m_pNodeTail = pNewNode;
  }
  m_pNodeHead = pNewNode;
  return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement) {
  CNode* pNewNode = NewNode(m_pNodeTail, NULL);
  try {
    pNewNode->data = newElement;
  } catch (...) {
    FreeNode(pNewNode);
    throw;
  }
  if (m_pNodeTail != NULL) {
    m_pNodeTail->pNext = pNewNode;
  } else {
    m_pNodeHead = pNewNode;
  }
  m_pNodeTail = pNewNode;
  return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList) {
  if (pNewList == NULL) AfxThrowInvalidArgException();
  // From the other list's tail, so that its order is kept; the count is
  // taken first because the other list may be this one.
  POSITION pos = pNewList->GetTailPosition();
  for (INT_PTR n = pNewList->GetCount(); n > 0 && pos != NULL; --n) AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList) {
  if (pNewList == NULL) AfxThrowInvalidArgException();
  POSITION pos = pNewList->GetHeadPosition();
  // When the list is appended to itself, the count read at the start stops the loop after the
  // original elements; following the links alone would keep meeting the nodes just added.
  for (INT_PTR n = pNewList->GetCount(); n > 0 && pos != NULL; --n) AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
  CNode* pOldNode = NodeOf(m_pNodeHead);
  // The value is copied before anything is unlinked, so a throwing copy leaves the list whole.
  TYPE returnValue = pOldNode->data;
  m_pNodeHead = pOldNode->pNext;
  if (m_pNodeHead != NULL) {
    m_pNodeHead->pPrev = NULL;
  } else {
    m_pNodeTail = NULL;
  }
  // Called after the head and tail have been updated, as FreeNode may empty the list through
  // RemoveAll.
  FreeNode(pOldNode);
  return returnValue;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
  CNode* pOldNode = NodeOf(m_pNodeTail);
  TYPE returnValue = pOldNode->data;
  m_pNodeTail = pOldNode->pPrev;
  if (m_pNodeTail != NULL) {
    m_pNodeTail->pNext = NULL;
  } else {
    m_pNodeHead = NULL;
  }
  FreeNode(pOldNode);
  return returnValue;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
  if (position == NULL) return AddHead(newElement);
  CNode* pOldNode = NodeOf(position);
  // The new node's links already point at both neighbours; the neighbours point back only once the
  // assignment has succeeded.
  CNode* pNewNode = NewNode(pOldNode->pPrev, pOldNode);
  try {
    pNewNode->data = newElement;
  } catch (...) {
    FreeNode(pNewNode);
    throw;
  }
  if (pOldNode->pPrev != NULL) {
    pOldNode->pPrev->pNext = pNewNode;
  } else {
    m_pNodeHead = pNewNode;
  }
  pOldNode->pPrev = pNewNode;
  return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
  if (position == NULL) return AddTail(newElement);
  CNode* pOldNode = NodeOf(position);
  CNode* pNewNode = NewNode(pOldNode, pOldNode->pNext);
  try {
    pNewNode->data = newElement;
  } catch (...) {
    FreeNode(pNewNode);
    throw;
  }
  if (pOldNode->pNext != NULL) {
    pOldNode->pNext->pPrev = pNewNode;
  } else {
    m_pNodeTail = pNewNode;
  }
  pOldNode->pNext = pNewNode;
  return (POSITION)pNewNode;
}

// Unlinks the node by patching each side separately, so a sole element takes both the head and the
// tail branch and leaves both pointers NULL.
template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
  CNode* pOldNode = NodeOf(position);
  if (pOldNode == m_pNodeHead) {
    m_pNodeHead = pOldNode->pNext;
  } else {
    // pPrev cannot be NULL here, as only the head node has no predecessor.
    pOldNode->pPrev->pNext = pOldNode->pNext;
  }
  if (pOldNode == m_pNodeTail) {
    m_pNodeTail = pOldNode->pPrev;
  } else {
    pOldNode->pNext->pPrev = pOldNode->pPrev;
  }
  FreeNode(pOldNode);
}

// Linear search with CompareElements. The search begins after startAfter, so passing the last hit
// finds the next one: in 7, 3, 7 a search for 7 gives the first node, then the third, then NULL.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
  CNode* pNode = startAfter == NULL ? m_pNodeHead : NodeOf(startAfter)->pNext;
  for (; pNode != NULL; pNode = pNode->pNext) {
    if (CompareElements(&pNode->data, &searchValue)) return (POSITION)pNode;
  }
  return NULL;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
  // This check also protects the loop below, which counts nIndex down to zero and follows a link
  // at each step.
  if (nIndex < 0 || nIndex >= m_nCount) return NULL;
  CNode* pNode = m_pNodeHead;
  while (nIndex--) pNode = pNode->pNext;
  return (POSITION)pNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext) {
      SerializeElements<TYPE>(ar, &pNode->data, 1);
    }
  } else {
    // Loading appends to the elements already in the list; it does not clear them first.
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      // Each element is loaded into a temporary and added only when complete, so a failing read
      // leaves no half-loaded node behind.
      TYPE newData[1];
      SerializeElements<TYPE>(ar, newData, 1);
      AddTail(newData[0]);
    }
  }
}

// ---------------------------------------------------------------------------
// CMap: a hash table of key/value pairs. The table has nHashSize buckets
// (17 unless InitHashTable sets another size); an entry goes to bucket
// HashKey(key) % size, at the front of the bucket's chain. Entries come from
// blocks of nBlockSize entries.

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  // Entries of one bucket are linked through pNext, which also links unused entries in the free
  // list. Entries are relinked but never moved, so their addresses serve as positions.
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;  // HashKey of the key, before the modulo
    KEY key;
    VALUE value;
  };

 public:
  // For CTypedPtrMap.
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  explicit CMap(INT_PTR nBlockSize = 10)
      : m_pHashTable(NULL),
        m_nHashTableSize(17),
        m_nCount(0),
        m_pFreeList(NULL),
        m_pBlocks(NULL),
        m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~CMap() { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // rValue receives a copy and is left untouched when the key is missing. Unlike operator[], this
  // never adds an entry.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    UINT nBucket, nHash;
    CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
    if (pAssoc == NULL) return FALSE;
    rValue = pAssoc->value;
    return TRUE;
  }
  // The value stored for key, added (default value) when missing.
  VALUE& operator[](ARG_KEY key);
  // Goes through operator[], so an existing key gets its value replaced and no second entry; a new
  // key is first given a default value and then assigned.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key);
  void RemoveAll();

  // Returns a marker, not an entry; GetNextAssoc looks for the first filled bucket when it sees
  // it. An empty map gives NULL, so a loop testing for NULL does not start.
  POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the number of buckets (best a prime a little above the expected
  // count). Entries already present are rehashed into the new table.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

  // WriteCount(count), then key and value of each entry in table order.
  virtual void Serialize(CArchive& ar);

 protected:
  // NULL until the table is first needed and again after RemoveAll. m_nHashTableSize stays valid
  // meanwhile and is never 0, because InitHashTable refuses that and it is used as a divisor.
  CAssoc** m_pHashTable;
  UINT m_nHashTableSize;
  INT_PTR m_nCount;
  CAssoc* m_pFreeList;
  CPlex* m_pBlocks;
  INT_PTR m_nBlockSize;

  CAssoc* NewAssoc();
  void FreeAssoc(CAssoc* pAssoc);
  CAssoc* GetAssocAt(ARG_KEY key, UINT& nBucket, UINT& nHashValue) const;
  // calloc supplies empty buckets. An existing table is not freed here, so the caller must have
  // saved or released it. The size is recorded only after the allocation has succeeded.
  void AllocTable(UINT hashSize) {
    if ((size_t)hashSize > SIZE_MAX / sizeof(CAssoc*)) AfxThrowMemoryException();
    m_pHashTable = (CAssoc**)calloc(hashSize, sizeof(CAssoc*));
    if (m_pHashTable == NULL) AfxThrowMemoryException();
    m_nHashTableSize = hashSize;
  }
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow) {
  if (hashSize == 0) AfxThrowInvalidArgException();
  if (m_nCount > 0) {
    // Rehash: move every entry's chain link into a new table.
    CAssoc** pOldTable = m_pHashTable;
    // AllocTable overwrites m_nHashTableSize, so the old size is kept for walking the old table.
    UINT nOldSize = m_nHashTableSize;
    m_pHashTable = NULL;
    AllocTable(hashSize);
    for (UINT nBucket = 0; nBucket < nOldSize; nBucket++) {
      CAssoc* pAssoc = pOldTable[nBucket];
      while (pAssoc != NULL) {
        // The successor must be saved because relinking overwrites pNext.
        CAssoc* pNext = pAssoc->pNext;
        // The stored hash is reduced anew, so no key is hashed again. Hash 20 sits in bucket 3 of
        // 17 and moves to bucket 6 when the size becomes 7.
        UINT nNew = pAssoc->nHashValue % hashSize;
        pAssoc->pNext = m_pHashTable[nNew];
        m_pHashTable[nNew] = pAssoc;
        pAssoc = pNext;
      }
    }
    free(pOldTable);
    return;
  }
  free(m_pHashTable);
  m_pHashTable = NULL;
  // bAllocNow matters only for an empty map. Without it just the size is recorded, and the first
  // insertion through operator[] allocates the table.
  if (bAllocNow) AllocTable(hashSize);
  m_nHashTableSize = hashSize;
}

// Destroys the entries reachable from the buckets, which are exactly the live ones; free entries
// hold no constructed key or value. The table goes too, but its size is kept for the next
// insertion.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
  if (m_pHashTable != NULL) {
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; nBucket++) {
      for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext) {
        DestructElements<VALUE>(&pAssoc->value, 1);
        DestructElements<KEY>(&pAssoc->key, 1);
      }
    }
    free(m_pHashTable);
    m_pHashTable = NULL;
  }
  m_nCount = 0;
  m_pFreeList = NULL;
  if (m_pBlocks != NULL) m_pBlocks->FreeDataChain();
  m_pBlocks = NULL;
}

// Returns an entry with default key and value that is already counted but in no bucket. The caller
// has to set nHashValue and link it, or give it back through FreeAssoc.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewAssoc() {
  if (m_pFreeList == NULL) {
    CPlex* pNewBlock = CPlex::Create(m_pBlocks, (UINT_PTR)m_nBlockSize, sizeof(CAssoc));
    CAssoc* pAssoc = (CAssoc*)pNewBlock->data();
    pAssoc += m_nBlockSize - 1;
    for (INT_PTR i = m_nBlockSize - 1; i >= 0; i--, pAssoc--) {
      pAssoc->pNext = m_pFreeList;
      m_pFreeList = pAssoc;
    }
  }
  CAssoc* pAssoc = m_pFreeList;
  CAssoc* pFreeNext = pAssoc->pNext;
  ConstructElements<KEY>(&pAssoc->key, 1);
  ConstructElements<VALUE>(&pAssoc->value, 1);
  // Taken off the free list only when both constructors have finished.
  m_pFreeList = pFreeNext;
  m_nCount++;
  return pAssoc;
}

// The entry must no longer be in a bucket chain: pNext is reused for the free list, and RemoveAll,
// called when the count reaches 0, would destroy a linked entry again.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc) {
  DestructElements<VALUE>(&pAssoc->value, 1);
  DestructElements<KEY>(&pAssoc->key, 1);
  pAssoc->pNext = m_pFreeList;
  m_pFreeList = pAssoc;
  m_nCount--;
  // The last entry gone: give the blocks back.
  if (m_nCount == 0) RemoveAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(
    ARG_KEY key, UINT& nBucket, UINT& nHashValue) const {
  // Naming ARG_KEY explicitly selects the HashKey specialisation for exactly that type, references
  // included. A specialisation for KEY alone is not picked when ARG_KEY differs.
  nHashValue = HashKey<ARG_KEY>(key);
  // Bucket and hash are set even when there is no table or no match, because operator[] uses them
  // to insert the new entry.
  nBucket = nHashValue % m_nHashTableSize;
  if (m_pHashTable == NULL) return NULL;
  for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext) {
    // The hash test skips most key comparisons but cannot replace them: integer keys 32 and 33
    // both hash to 2.
    if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key)) return pAssoc;
  }
  return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
  UINT nBucket, nHash;
  CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
  if (pAssoc == NULL) {
    // The table is allocated with the size GetAssocAt divided by, so nBucket remains right.
    if (m_pHashTable == NULL) AllocTable(m_nHashTableSize);
    pAssoc = NewAssoc();
    try {
      pAssoc->key = key;
    } catch (...) {
      // The entry is not yet in any bucket, so it can go straight back to the free list.
      FreeAssoc(pAssoc);
      throw;
    }
    pAssoc->nHashValue = nHash;
    pAssoc->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = pAssoc;
  }
  // The reference points into the entry and stays good when the table is rehashed, but not after
  // the key is removed or the map emptied.
  return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
  if (m_pHashTable == NULL) return FALSE;
  UINT nHashValue = HashKey<ARG_KEY>(key);
  // Points at the link that leads to the current entry, be it the bucket slot or a predecessor's
  // pNext, so the first entry needs no case of its own.
  CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize];
  for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != NULL; pAssoc = pAssoc->pNext) {
    if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key)) {
      *ppAssocPrev = pAssoc->pNext;
      // Comes after the unlinking, since removing the last entry makes FreeAssoc free the table
      // and the blocks.
      FreeAssoc(pAssoc);
      return TRUE;
    }
    ppAssocPrev = &pAssoc->pNext;
  }
  return FALSE;
}

// Returns the entry at rNextPosition and moves the position to its successor, or to NULL after the
// last. The successor is found before returning, so the caller may remove the entry just returned;
// removing the one rNextPosition now names would leave it stale.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
  if (rNextPosition == NULL || m_pHashTable == NULL) AfxThrowInvalidArgException();
  CAssoc* pAssocRet = (CAssoc*)rNextPosition;
  // First call: take the front entry of the first bucket that is not empty.
  if (rNextPosition == BEFORE_START_POSITION) {
    pAssocRet = NULL;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize && pAssocRet == NULL; nBucket++) {
      pAssocRet = m_pHashTable[nBucket];
    }
    if (pAssocRet == NULL) AfxThrowInvalidArgException();
  }
  CAssoc* pAssocNext = pAssocRet->pNext;
  if (pAssocNext == NULL) {
    // The chain is finished, so the search goes on in the bucket after this entry's own, found
    // from its stored hash. With hash 20 and 17 buckets the entry is in bucket 3 and the search
    // starts at 4.
    for (UINT nBucket = pAssocRet->nHashValue % m_nHashTableSize + 1; nBucket < m_nHashTableSize; nBucket++) {
      if ((pAssocNext = m_pHashTable[nBucket]) != NULL) break;
    }
  }
  rNextPosition = (POSITION)pAssocNext;
  rKey = pAssocRet->key;
  rValue = pAssocRet->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    // The count is written even for an empty map, as loading always reads one.
    if (m_nCount == 0 || m_pHashTable == NULL) return;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; nBucket++) {
      for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext) {
        SerializeElements<KEY>(ar, &pAssoc->key, 1);
        SerializeElements<VALUE>(ar, &pAssoc->value, 1);
      }
    }
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      KEY newKey[1];
      VALUE newValue[1];
      SerializeElements<KEY>(ar, newKey, 1);
      SerializeElements<VALUE>(ar, newValue, 1);
      // Loading adds to the entries already present, and a key that occurs again takes the later
      // value. As insertion is at the front, entries sharing a bucket can come back in a different
      // order than they were stored.
      SetAt(newKey[0], newValue[0]);
    }
  }
}

// ---------------------------------------------------------------------------
// Type-safe wrappers over the pointer collections of afxcoll.h (CObList,
// CPtrList, CObArray, CPtrArray, CMapStringToOb, CMapPtrToPtr, ...).

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  // The wrapper adds no data; it only casts what the base class stores and hands in.
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // The cast reinterprets the base's pointer slot as a TYPE, so assigning through the reference
  // changes the list. TYPE must therefore be a pointer with the same size and bit pattern as the
  // base's pointer to that object. The const form converts the value instead and returns a copy.
  TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  // This and the other setters take TYPE, so passing a pointer of an unrelated class fails to
  // compile, although the base would accept any pointer of its own element type.
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
  TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  // Returns the pointer by value, so the slot cannot be changed through it; ElementAt and the
  // non-const operator[] give a reference to the slot.
  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
  // Views the base's whole block as an array of TYPE, which again relies on both pointer types
  // having the same representation.
  TYPE* GetData() { return (TYPE*)BASE_CLASS::GetData(); }
  const TYPE* GetData() const { return (const TYPE*)BASE_CLASS::GetData(); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
    // The base fills a variable of its own value type, which is then cast; rValue is written only
    // when the key was found.
    typename BASE_CLASS::BASE_VALUE value;
    if (!BASE_CLASS::Lookup(key, value)) return FALSE;
    rValue = (VALUE)value;
    return TRUE;
  }
  // Refers to the base's own value slot, so VALUE needs the same size and representation as
  // BASE_VALUE.
  VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    // Key and value are fetched in the base's types and cast one by one, so KEY and VALUE need
    // only be convertible here, not identical in layout.
    typename BASE_CLASS::BASE_KEY key;
    typename BASE_CLASS::BASE_VALUE value;
    BASE_CLASS::GetNextAssoc(rPosition, key, value);
    rKey = (KEY)key;
    rValue = (VALUE)value;
  }
};
