// CString: buffer management, assignment, concatenation and access.
#include "platform/framework/include/afxstr.h"

#include "platform/framework/src/afxstr_dbcs.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The shared empty buffer: never freed, never written.
struct NilString {
  // The characters must directly follow the header, because data() finds them from the header's
  // address.
  CStringData header;
  char chNil[16];
};
// Its reference count is -1, the same value as a locked buffer, so code that looks for a lock must
// also compare against this header's address.
NilString g_nilString = {{-1, 0, 0, 0}, {0}};

inline LPSTR NilData() { return g_nilString.header.data(); }

inline int SafeStrLen(LPCSTR lpsz) { return lpsz == NULL ? 0 : (int)strlen(lpsz); }

}  // namespace

// ---------------------------------------------------------------------------
// Buffer management

void CString::Init() { m_pchData = NilData(); }

// Overwrites m_pchData without releasing it, so the caller must have released or saved the old
// buffer. The length is set to nLen while the characters are still uninitialised; the caller fills
// them or corrects the length. A length of 5 allocates the header plus 6 bytes, the last for the
// terminator.
void CString::AllocBuffer(int nLen) {
  if (nLen <= 0) {
    Init();
    return;
  }
  CStringData* pData = (CStringData*)malloc(sizeof(CStringData) + (size_t)nLen + 1);
  if (pData == NULL) FwStrThrowMemory();
  pData->nRefs = 1;
  pData->nDataLength = nLen;
  pData->nAllocLength = nLen;
  pData->nReserved = 0;
  pData->data()[nLen] = '\0';
  m_pchData = pData->data();
}

// The string is left on the shared empty buffer, so m_pchData stays valid afterwards.
void CString::Release() {
  CStringData* pData = GetData();
  if (pData != &g_nilString.header) {
    // A locked buffer (nRefs -1) has a single owner.
    if (pData->nRefs < 0 || InterlockedDecrement(&pData->nRefs) <= 0) free(pData);
  }
  Init();
}

// Gives this string its own copy if the buffer is shared. With two owners, the new buffer starts
// at count 1 and the old one drops from 2 to 1.
void CString::CopyBeforeWrite() {
  CStringData* pData = GetData();
  if (pData->nRefs > 1) {
    LPSTR pOld = m_pchData;
    int nLen = pData->nDataLength;
    AllocBuffer(nLen);
    if (nLen > 0) memcpy(m_pchData, pOld, (size_t)nLen);
    // Another owner may have let go on a different thread since the test above, so this decrement
    // can be the last and must then free the buffer.
    if (InterlockedDecrement(&pData->nRefs) <= 0) free(pData);
  }
}

// Discards the old text when it has to reallocate, so it suits only callers that replace the whole
// string. A sole owner with enough room keeps its buffer.
void CString::AllocBeforeWrite(int nLen) {
  CStringData* pData = GetData();
  if (pData->nRefs > 1 || pData == &g_nilString.header || nLen > pData->nAllocLength) {
    Release();
    AllocBuffer(nLen);
  }
}

// Replaces the text by a copy of nSrcLen bytes, which may lie inside this
// string's own buffer.
void CString::AssignCopy(int nSrcLen, LPCSTR lpszSrcData) {
  if (nSrcLen <= 0) {
    Empty();
    return;
  }
  CStringData* pData = GetData();
  bool bOverlaps = lpszSrcData >= m_pchData && lpszSrcData <= m_pchData + pData->nAllocLength;
  // Releasing the buffer first could free the source, as when a string is assigned its own tail.
  // The copy is built aside, and the old buffer goes away with strCopy after the swap.
  if (bOverlaps) {
    CString strCopy;
    strCopy.AllocBuffer(nSrcLen);
    memcpy(strCopy.m_pchData, lpszSrcData, (size_t)nSrcLen);
    Swap(strCopy);
    return;
  }
  AllocBeforeWrite(nSrcLen);
  memcpy(m_pchData, lpszSrcData, (size_t)nSrcLen);
  GetData()->nDataLength = nSrcLen;
  m_pchData[nSrcLen] = '\0';
}

void CString::SetFrom(int nSrcLen, LPCSTR lpszSrcData) { AssignCopy(nSrcLen, lpszSrcData); }

// Appends nSrcLen bytes, which may lie inside this string's own buffer. The
// buffer grows by half again so that repeated appends stay linear.
void CString::ConcatInPlace(int nSrcLen, LPCSTR lpszSrcData) {
  if (nSrcLen <= 0) return;
  CStringData* pData = GetData();
  int nOldLen = pData->nDataLength;
  // Written as a subtraction because the sum itself could overflow int.
  if (nSrcLen > INT_MAX - 1 - nOldLen) FwStrThrowMemory();
  int nNewLen = nOldLen + nSrcLen;
  if (pData->nRefs > 1 || pData == &g_nilString.header || nNewLen > pData->nAllocLength) {
    int nAlloc = nNewLen;
    // A first append to an empty string allocates exactly what it needs. Later growth adds half
    // the old length: 100 characters plus 10 more allocates 160, leaving room for 50 further ones.
    if (pData != &g_nilString.header && nOldLen > 0) {
      int nGrow = nOldLen / 2;
      nAlloc = (nNewLen > INT_MAX - 1 - nGrow) ? nNewLen : nNewLen + nGrow;
      if (nAlloc < nNewLen) nAlloc = nNewLen;
    }
    // The old buffer stays alive until strNew is destroyed after the swap, so a source inside this
    // string can still be read by both copies.
    CString strNew;
    strNew.AllocBuffer(nAlloc);
    memcpy(strNew.m_pchData, m_pchData, (size_t)nOldLen);
    memcpy(strNew.m_pchData + nOldLen, lpszSrcData, (size_t)nSrcLen);
    strNew.GetData()->nDataLength = nNewLen;
    strNew.m_pchData[nNewLen] = '\0';
    Swap(strNew);
  } else {
    memmove(m_pchData + nOldLen, lpszSrcData, (size_t)nSrcLen);
    pData->nDataLength = nNewLen;
    m_pchData[nNewLen] = '\0';
  }
}

// ---------------------------------------------------------------------------
// Construction

CString::CString() { Init(); }

CString::CString(const CString& stringSrc) {
  CStringData* pSrc = stringSrc.GetData();
  // An ordinary buffer is shared by counting one more owner. A locked one is copied, since its
  // owner may write to it directly; the empty buffer also comes here, has length 0, and leaves the
  // new string empty.
  if (pSrc->nRefs >= 0) {
    m_pchData = stringSrc.m_pchData;
    InterlockedIncrement(&pSrc->nRefs);
  } else {
    Init();
    AssignCopy(pSrc->nDataLength, stringSrc.m_pchData);
  }
}

CString::CString(CString&& stringSrc) noexcept {
  CStringData* pSrc = stringSrc.GetData();
  if (pSrc->nRefs < 0 && pSrc != &g_nilString.header) {
    // A locked buffer stays with its owner.
    Init();
    AssignCopy(pSrc->nDataLength, stringSrc.m_pchData);
    return;
  }
  // Takes over the source's reference, so the count does not change, and the source becomes empty.
  m_pchData = stringSrc.m_pchData;
  stringSrc.Init();
}

CString::CString(char ch, int nRepeat) {
  Init();
  if (nRepeat >= 1) {
    AllocBuffer(nRepeat);
    memset(m_pchData, (unsigned char)ch, (size_t)nRepeat);
  }
}

CString::CString(LPCSTR lpsz) {
  Init();
  // A pointer value below 65536 is a resource ID made with MAKEINTRESOURCE, not an address, so it
  // is loaded from the string table and never dereferenced.
  if (lpsz != NULL && IS_INTRESOURCE(lpsz)) {
    LoadString(LOWORD((UINT_PTR)lpsz));
    return;
  }
  AssignCopy(SafeStrLen(lpsz), lpsz);
}

CString::CString(LPCSTR lpch, int nLength) {
  Init();
  // Copies exactly nLength bytes without looking for a terminator, so embedded zeros survive and
  // the caller must guarantee that many readable bytes.
  if (lpch != NULL && nLength > 0) AssignCopy(nLength, lpch);
}

CString::CString(const unsigned char* psz) {
  Init();
  AssignCopy(SafeStrLen((LPCSTR)psz), (LPCSTR)psz);
}

namespace {

// Converts nLen UTF-16 units (-1: up to the terminator) with the ANSI code
// page into rDest.
void WideToAnsi(CString& rDest, LPCWSTR lpwsz, int nLen) {
  rDest.Empty();
  if (lpwsz == NULL || nLen == 0) return;
  if (nLen < 0) nLen = (int)wcslen(lpwsz);
  if (nLen == 0) return;
  // The first call only measures, as one UTF-16 unit can need two bytes in a double-byte code
  // page. With an explicit length no terminator is counted or written; ReleaseBuffer adds it.
  int nBytes = ::WideCharToMultiByte(CP_ACP, 0, lpwsz, nLen, NULL, 0, NULL, NULL);
  if (nBytes <= 0) return;
  LPSTR p = rDest.GetBuffer(nBytes);
  nBytes = ::WideCharToMultiByte(CP_ACP, 0, lpwsz, nLen, p, nBytes, NULL, NULL);
  rDest.ReleaseBuffer(nBytes > 0 ? nBytes : 0);
}

}  // namespace

CString::CString(LPCWSTR lpsz) {
  Init();
  WideToAnsi(*this, lpsz, -1);
}

CString::CString(LPCWSTR lpwch, int nLength) {
  Init();
  if (nLength > 0) WideToAnsi(*this, lpwch, nLength);
}

CString::~CString() { Release(); }

// An unlocked string gives up its buffer here and so loses its capacity; a locked one keeps both
// address and capacity.
void CString::Empty() {
  CStringData* pData = GetData();
  if (pData == &g_nilString.header) return;
  if (pData->nRefs < 0) {
    // Locked: keep the buffer its owner holds.
    pData->nDataLength = 0;
    m_pchData[0] = '\0';
    return;
  }
  Release();
}

// ---------------------------------------------------------------------------
// Assignment and concatenation

const CString& CString::operator=(const CString& stringSrc) {
  // Equal pointers mean self-assignment or two strings already sharing a buffer, so nothing has to
  // change.
  if (m_pchData == stringSrc.m_pchData) return *this;
  CStringData* pSrc = stringSrc.GetData();
  CStringData* pData = GetData();
  if ((pData->nRefs < 0 && pData != &g_nilString.header) || pSrc->nRefs < 0) {
    // Either side locked: copy the characters.
    AssignCopy(pSrc->nDataLength, stringSrc.m_pchData);
  } else {
    InterlockedIncrement(&pSrc->nRefs);
    Release();
    m_pchData = stringSrc.m_pchData;
  }
  return *this;
}

const CString& CString::operator=(CString&& stringSrc) noexcept {
  if (this == &stringSrc) return *this;
  CStringData* pSrc = stringSrc.GetData();
  CStringData* pData = GetData();
  // The address tests let the empty buffer, whose count is also negative, take the cheap path
  // below. Only truly locked buffers are copied.
  if ((pData->nRefs < 0 && pData != &g_nilString.header) || (pSrc->nRefs < 0 && pSrc != &g_nilString.header)) {
    AssignCopy(pSrc->nDataLength, stringSrc.m_pchData);
    return *this;
  }
  Release();
  m_pchData = stringSrc.m_pchData;
  stringSrc.Init();
  return *this;
}

const CString& CString::operator=(char ch) {
  AssignCopy(1, &ch);
  return *this;
}

const CString& CString::operator=(LPCSTR lpsz) {
  AssignCopy(SafeStrLen(lpsz), lpsz);
  return *this;
}

const CString& CString::operator=(const unsigned char* psz) { return *this = (LPCSTR)psz; }

const CString& CString::operator=(LPCWSTR lpsz) {
  CString strConv(lpsz);
  return *this = strConv;
}

const CString& CString::operator+=(const CString& string) {
  // The source may be this same string; ConcatInPlace allows for that.
  ConcatInPlace(string.GetLength(), string.m_pchData);
  return *this;
}

const CString& CString::operator+=(char ch) {
  ConcatInPlace(1, &ch);
  return *this;
}

const CString& CString::operator+=(LPCSTR lpsz) {
  ConcatInPlace(SafeStrLen(lpsz), lpsz);
  return *this;
}

namespace {

CString Concat(int nLen1, LPCSTR p1, int nLen2, LPCSTR p2) {
  CString s;
  // Sized once for both parts, so neither copy needs a reallocation.
  if (nLen1 + nLen2 > 0) {
    LPSTR p = s.GetBufferSetLength(nLen1 + nLen2);
    if (nLen1 > 0) memcpy(p, p1, (size_t)nLen1);
    if (nLen2 > 0) memcpy(p + nLen1, p2, (size_t)nLen2);
  }
  return s;
}

}  // namespace

CString AFXAPI operator+(const CString& string1, const CString& string2) {
  // Shares string1 instead of copying it. A locked string1 must not be shared and goes through
  // Concat.
  if (string2.IsEmpty() && string1.GetData()->nRefs >= 0) return string1;
  return Concat(string1.GetLength(), string1, string2.GetLength(), string2);
}
CString AFXAPI operator+(const CString& string, char ch) { return Concat(string.GetLength(), string, 1, &ch); }
CString AFXAPI operator+(char ch, const CString& string) { return Concat(1, &ch, string.GetLength(), string); }
CString AFXAPI operator+(const CString& string, LPCSTR lpsz) {
  return Concat(string.GetLength(), string, SafeStrLen(lpsz), lpsz);
}
CString AFXAPI operator+(LPCSTR lpsz, const CString& string) {
  return Concat(SafeStrLen(lpsz), lpsz, string.GetLength(), string);
}

// ---------------------------------------------------------------------------
// Access

char CString::GetAt(int nIndex) const {
  ASSERT(nIndex >= 0 && nIndex < GetLength());
  // The terminator's position is out of range too: index 3 of a three-character string returns
  // '\0' here, and SetAt ignores it.
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
  ASSERT(nIndex >= 0 && nIndex < GetLength());
  if (nIndex < 0 || nIndex >= GetLength()) return;
  // Without this the change would show up in every string that shares the buffer.
  CopyBeforeWrite();
  m_pchData[nIndex] = ch;
}

// ---------------------------------------------------------------------------
// Raw buffer access

LPSTR CString::GetBuffer(int nMinBufLength) {
  // Returns an unshared buffer with room for at least nMinBufLength characters plus a terminator,
  // keeping the current text. After writing through the pointer, call ReleaseBuffer so that the
  // stored length matches.
  if (nMinBufLength < 0) nMinBufLength = 0;
  CStringData* pData = GetData();
  if (pData->nRefs > 1 || nMinBufLength > pData->nAllocLength) {
    int nOldLen = pData->nDataLength;
    // The request is raised to the text length so that unsharing never cuts the text: asking for 0
    // on a shared five-character string copies all five.
    if (nMinBufLength < nOldLen) nMinBufLength = nOldLen;
    CString strNew;
    strNew.AllocBuffer(nMinBufLength);
    // A request still at 0 means the text is empty and strNew sits on the shared empty buffer,
    // which must not be written; the block below then supplies a real one.
    if (nMinBufLength > 0) {
      memcpy(strNew.m_pchData, m_pchData, (size_t)nOldLen + 1);
      strNew.GetData()->nDataLength = nOldLen;
    }
    Swap(strNew);
  }
  // The empty buffer must never be written: hand out a real one.
  if (GetData() == &g_nilString.header) {
    AllocBuffer(1);
    // AllocBuffer set the length to 1, but the string is still empty.
    GetData()->nDataLength = 0;
    m_pchData[0] = '\0';
  }
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  // The string may have been copied since GetBuffer, and writing the terminator into a shared
  // buffer would alter the copy.
  CopyBeforeWrite();
  CStringData* pData = GetData();
  if (pData == &g_nilString.header) return;
  // A negative length means measure the text. The scan stops at the allocated size, so a missing
  // terminator cannot carry it past the buffer; larger explicit lengths are cut to that size too.
  if (nNewLength < 0) nNewLength = (int)strnlen(m_pchData, (size_t)pData->nAllocLength);
  if (nNewLength > pData->nAllocLength) nNewLength = pData->nAllocLength;
  pData->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  GetBuffer(nNewLength);
  // Characters beyond the old text are uninitialised: growing a three-character string to 5 leaves
  // positions 3 and 4 for the caller to fill.
  GetData()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
  return m_pchData;
}

// Moves the text to a buffer of its exact size, so 3 characters in a 10-character buffer end up in
// one of 3. Pointers obtained earlier from GetBuffer or LockBuffer no longer refer to this string.
void CString::FreeExtra() {
  CStringData* pData = GetData();
  if (pData == &g_nilString.header || pData->nDataLength == pData->nAllocLength) return;
  bool bLocked = pData->nRefs < 0;
  if (pData->nDataLength == 0 && !bLocked) {
    Release();
    return;
  }
  CString strNew;
  // An empty string gets this far only when locked, and the shared empty buffer cannot carry a
  // lock, so one character is allocated.
  strNew.AllocBuffer(pData->nDataLength > 0 ? pData->nDataLength : 1);
  memcpy(strNew.m_pchData, m_pchData, (size_t)pData->nDataLength + 1);
  strNew.GetData()->nDataLength = pData->nDataLength;
  // Swap buffers by hand: a locked buffer stays locked.
  LPSTR pOld = m_pchData;
  m_pchData = strNew.m_pchData;
  strNew.m_pchData = pOld;
  if (bLocked) {
    // The lock moves to the new buffer, and the old one returns to a single ordinary reference
    // that strNew's destructor drops.
    GetData()->nRefs = -1;
    strNew.GetData()->nRefs = 1;
  }
}

void CString::Preallocate(int nLength) {
  int nOldLen = GetLength();
  GetBuffer(nLength);
  // Passing the old length restores it without scanning, so text with embedded zeros is not
  // shortened.
  ReleaseBuffer(nOldLen);
}

LPSTR CString::LockBuffer() {
  // GetBuffer(0) guarantees an unshared buffer that is not the shared empty one. The count of -1
  // then makes copies of this string duplicate the characters instead of sharing them.
  LPSTR p = GetBuffer(0);
  GetData()->nRefs = -1;
  return p;
}

void CString::UnlockBuffer() {
  // The empty buffer also has a negative count, which must stay: at 1 it would look like an
  // ordinary buffer to the sharing code.
  if (GetData() != &g_nilString.header && GetData()->nRefs < 0) GetData()->nRefs = 1;
}

// ---------------------------------------------------------------------------
// Conversions

BSTR CString::AllocSysString() const {
  int nLen = GetLength();
  // Measured without the terminator, which SysAllocStringLen adds itself. An empty string yields a
  // zero-length BSTR rather than NULL, and the caller frees the result with SysFreeString.
  int nWide = nLen > 0 ? ::MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, NULL, 0) : 0;
  BSTR bstr = ::SysAllocStringLen(NULL, (UINT)nWide);
  if (bstr == NULL) FwStrThrowMemory();
  if (nWide > 0) ::MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, bstr, nWide);
  return bstr;
}

BSTR CString::SetSysString(BSTR* pbstr) const {
  int nLen = GetLength();
  int nWide = nLen > 0 ? ::MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, NULL, 0) : 0;
  // Frees the BSTR in *pbstr and stores the new one there, so *pbstr must be valid on entry and
  // older copies of that pointer become stale. The new characters are uninitialised until the
  // conversion below.
  if (!::SysReAllocStringLen(pbstr, NULL, (UINT)nWide)) FwStrThrowMemory();
  if (nWide > 0) ::MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, *pbstr, nWide);
  return *pbstr;
}

void CString::AnsiToOem() {
  // Returning early keeps the in-place conversion away from the shared empty buffer;
  // CopyBeforeWrite then protects other owners of the text.
  if (IsEmpty()) return;
  CopyBeforeWrite();
  ::CharToOemBuffA(m_pchData, m_pchData, (DWORD)GetLength());
}

void CString::OemToAnsi() {
  if (IsEmpty()) return;
  CopyBeforeWrite();
  ::OemToCharBuffA(m_pchData, m_pchData, (DWORD)GetLength());
}
