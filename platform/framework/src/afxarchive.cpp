#include "platform/framework/include/afxarchive.h"

#include <string.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/framework/include/afxfile.h"

// Object tags as stored in archives.
namespace {

const WORD wNullTag = 0;                 // NULL object
const WORD wNewClassTag = 0xFFFF;        // a class description follows
const WORD wClassTag = 0x8000;           // 0x8000 | index of a known class
const DWORD dwBigClassTag = 0x80000000;  // big form of wClassTag
const WORD wBigObjectTag = 0x7FFF;       // a DWORD tag follows
const UINT nMaxMapCount = 0x3FFFFFFE;    // largest index the big form can hold

const int nBufSizeMin = 128;

}  // namespace

// What the archive has seen so far: the same index sequence (from 1, 0 being
// the NULL object) numbers classes and objects.
struct CArchiveMaps {
  struct LoadEntry {
    void* p;
    bool bClass;
    bool bReading;  // an object whose Serialize has not returned yet
  };
  std::unordered_map<const void*, UINT> store;   // storing: pointer -> index
  std::vector<LoadEntry> load;                   // loading: index -> pointer
  std::map<const CRuntimeClass*, UINT> schemas;  // loaded schema of versionable classes
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL),
      m_bForceFlat(TRUE),
      m_nMode(nMode),
      m_pFile(pFile),
      m_bUserBuf(lpBuf != NULL),
      m_nBufSize(nBufSize),
      m_lpBufStart(NULL),
      m_lpBufCur(NULL),
      m_lpBufMax(NULL),
      m_nObjectSchema((UINT)-1),
      m_nMapCount(0),
      m_nHashSize(2053),
      m_nGrowSize(1024),
      m_pMaps(NULL) {
  if (pFile == NULL) AfxThrowInvalidArgException();
  if (m_nBufSize < nBufSizeMin) {
    // A caller's buffer smaller than the minimum is not used.
    m_nBufSize = nBufSizeMin;
    m_bUserBuf = FALSE;
    lpBuf = NULL;
  }
  m_strFileName = pFile->GetFilePath();
  m_lpBufStart = m_bUserBuf ? (BYTE*)lpBuf : new BYTE[m_nBufSize];
  m_lpBufCur = m_lpBufStart;
  // Loading: the buffer starts empty. Storing: all of it is free.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive() {
  if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
      Abort();
    }
  }
  Abort();
}

void CArchive::ThrowArchive(int cause) const {
  AfxThrowArchiveException(cause, m_strFileName.IsEmpty() ? NULL : (LPCTSTR)m_strFileName);
}

UINT CArchive::GetObjectSchema() {
  UINT nResult = m_nObjectSchema;
  m_nObjectSchema = (UINT)-1;
  return nResult;
}

// ------------------------------------------------------------------ buffer

void CArchive::FillBuffer() {
  // Keep the unread bytes, then top the buffer up from the file.
  UINT nUnused = (UINT)(m_lpBufMax - m_lpBufCur);
  if (nUnused > 0 && m_lpBufCur != m_lpBufStart) memmove(m_lpBufStart, m_lpBufCur, nUnused);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + nUnused;
  UINT nRead = m_pFile->Read(m_lpBufMax, (UINT)m_nBufSize - nUnused);
  m_lpBufMax += nRead;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (m_pFile == NULL) ThrowArchive(CArchiveException::genericException);
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (nMax == 0) return 0;
  BYTE* pDest = (BYTE*)lpBuf;
  UINT nLeft = nMax;
  // Buffered bytes first.
  UINT nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
  if (nTemp > nLeft) nTemp = nLeft;
  memcpy(pDest, m_lpBufCur, nTemp);
  m_lpBufCur += nTemp;
  pDest += nTemp;
  nLeft -= nTemp;
  if (nLeft == 0) return nMax;
  // Large remainders go straight from the file, the rest through the buffer.
  while (nLeft >= (UINT)m_nBufSize) {
    UINT nRead = m_pFile->Read(pDest, nLeft - nLeft % (UINT)m_nBufSize);
    if (nRead == 0) return nMax - nLeft;
    pDest += nRead;
    nLeft -= nRead;
  }
  while (nLeft > 0) {
    FillBuffer();
    nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nTemp == 0) break;
    if (nTemp > nLeft) nTemp = nLeft;
    memcpy(pDest, m_lpBufCur, nTemp);
    m_lpBufCur += nTemp;
    pDest += nTemp;
    nLeft -= nTemp;
  }
  return nMax - nLeft;
}

void CArchive::ReadExact(void* lpBuf, UINT nBytes) {
  if (Read(lpBuf, nBytes) != nBytes) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::WriteBuffer() {
  UINT nPending = (UINT)(m_lpBufCur - m_lpBufStart);
  if (nPending > 0) m_pFile->Write(m_lpBufStart, nPending);
  m_lpBufCur = m_lpBufStart;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (m_pFile == NULL) ThrowArchive(CArchiveException::genericException);
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (nMax == 0) return;
  const BYTE* pSrc = (const BYTE*)lpBuf;
  UINT nFree = (UINT)(m_lpBufMax - m_lpBufCur);
  if (nMax <= nFree) {
    memcpy(m_lpBufCur, pSrc, nMax);
    m_lpBufCur += nMax;
    return;
  }
  memcpy(m_lpBufCur, pSrc, nFree);
  m_lpBufCur += nFree;
  pSrc += nFree;
  nMax -= nFree;
  WriteBuffer();
  if (nMax >= (UINT)m_nBufSize) {
    UINT nDirect = nMax - nMax % (UINT)m_nBufSize;
    m_pFile->Write(pSrc, nDirect);
    pSrc += nDirect;
    nMax -= nDirect;
  }
  memcpy(m_lpBufCur, pSrc, nMax);
  m_lpBufCur += nMax;
}

void CArchive::Flush() {
  if (m_pFile == NULL) return;
  if (IsStoring()) {
    WriteBuffer();
    m_pFile->Flush();
  } else if (m_lpBufMax != m_lpBufCur) {
    // Give back the bytes read ahead so the file position is where the
    // archive's reader stands.
    m_pFile->Seek(-(LONGLONG)(m_lpBufMax - m_lpBufCur), CFile::current);
    m_lpBufCur = m_lpBufMax;
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = NULL;
}

void CArchive::Abort() {
  if (m_lpBufStart != NULL && !m_bUserBuf) delete[] m_lpBufStart;
  m_lpBufStart = m_lpBufCur = m_lpBufMax = NULL;
  delete m_pMaps;
  m_pMaps = NULL;
  m_pFile = NULL;
}

// ------------------------------------------------------------------ strings

void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz != NULL) Write(lpsz, (UINT)strlen(lpsz));
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == NULL || nMax == 0) return NULL;
  UINT nLen = 0;
  BOOL bAny = FALSE;
  while (nLen + 1 < nMax) {
    char ch;
    if (Read(&ch, 1) != 1) break;
    bAny = TRUE;
    if (ch == '\r') continue;  // "\r\n" reads as "\n"
    lpsz[nLen++] = ch;
    if (ch == '\n') break;
  }
  lpsz[nLen] = '\0';
  return bAny ? lpsz : NULL;
}

BOOL CArchive::ReadString(CString& rString) {
  rString.Empty();
  char szChunk[256];
  BOOL bAny = FALSE;
  while (ReadString(szChunk, sizeof(szChunk)) != NULL) {
    bAny = TRUE;
    size_t n = strlen(szChunk);
    if (n > 0 && szChunk[n - 1] == '\n') {
      szChunk[n - 1] = '\0';
      rString += szChunk;
      return TRUE;
    }
    rString += szChunk;
  }
  return bAny;
}

// ------------------------------------------------------------------- counts

void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << (WORD)dwCount;
    return;
  }
  *this << (WORD)0xFFFF;
#ifdef _WIN64
  if (dwCount >= 0xFFFFFFFF) {
    *this << (DWORD)0xFFFFFFFF << (ULONGLONG)dwCount;
    return;
  }
#endif
  *this << (DWORD)dwCount;
}

DWORD_PTR CArchive::ReadCount() {
  WORD wCount;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount;
  *this >> dwCount;
  if (dwCount != 0xFFFFFFFF) return dwCount;
  ULONGLONG qwCount;
  *this >> qwCount;
  if (qwCount > (ULONGLONG)(DWORD_PTR)-1) ThrowArchive(CArchiveException::badIndex);
  return (DWORD_PTR)qwCount;
}

// ------------------------------------------------------------------ objects

void CArchive::SetStoreParams(UINT nHashSize, UINT /*nBlockSize*/) {
  if (m_pMaps == NULL) m_nHashSize = nHashSize;
}

void CArchive::SetLoadParams(UINT nGrowBy) {
  if (m_pMaps == NULL) m_nGrowSize = nGrowBy;
}

void CArchive::InitMaps() {
  if (m_pMaps != NULL) return;
  m_pMaps = new CArchiveMaps;
  if (IsStoring()) {
    m_pMaps->store.reserve(m_nHashSize);
  } else {
    m_pMaps->load.reserve(m_nGrowSize);
    m_pMaps->load.push_back(CArchiveMaps::LoadEntry{NULL, false, false});  // index 0: NULL
  }
  m_nMapCount = 1;
}

void CArchive::CheckCount() {
  if (m_nMapCount >= nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
}

void CArchive::MapObject(const CObject* pOb) {
  InitMaps();
  if (pOb == NULL) return;
  CheckCount();
  if (IsStoring()) {
    m_pMaps->store[pOb] = m_nMapCount++;
  } else {
    m_pMaps->load.push_back(CArchiveMaps::LoadEntry{(void*)pOb, false, false});
    m_nMapCount++;
  }
}

void CArchive::WriteObject(const CObject* pOb) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  InitMaps();
  if (pOb == NULL) {
    *this << wNullTag;
    return;
  }
  auto it = m_pMaps->store.find(pOb);
  if (it != m_pMaps->store.end()) {
    // Written before: a back-reference to its index.
    UINT nObIndex = it->second;
    if (nObIndex < wBigObjectTag) {
      *this << (WORD)nObIndex;
    } else {
      *this << wBigObjectTag << (DWORD)nObIndex;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckCount();
  m_pMaps->store[pOb] = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (pClassRef == NULL || pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  InitMaps();
  auto it = m_pMaps->store.find(pClassRef);
  if (it != m_pMaps->store.end()) {
    UINT nClassIndex = it->second;
    if (nClassIndex < wBigObjectTag) {
      *this << (WORD)(wClassTag | nClassIndex);
    } else {
      *this << wBigObjectTag << (DWORD)(dwBigClassTag | nClassIndex);
    }
    return;
  }
  *this << wNewClassTag;
  pClassRef->Store(*this);
  CheckCount();
  m_pMaps->store[pClassRef] = m_nMapCount++;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (pClassRefRequested != NULL && pClassRefRequested->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  InitMaps();

  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }

  if (!(obTag & dwBigClassTag)) {
    // An object tag (NULL or a back-reference), not a class.
    if (pObTag == NULL) ThrowArchive(CArchiveException::badIndex);
    *pObTag = obTag;
    return NULL;
  }

  CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == NULL) ThrowArchive(CArchiveException::badClass);
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
      // Another schema: only a versionable class reads it.
      if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA)) ThrowArchive(CArchiveException::badSchema);
      m_pMaps->schemas[pClassRef] = nSchema;
    }
    CheckCount();
    m_pMaps->load.push_back(CArchiveMaps::LoadEntry{pClassRef, true, false});
    m_nMapCount++;
  } else {
    DWORD nClassIndex = obTag & ~dwBigClassTag;
    if (nClassIndex == 0 || nClassIndex >= m_pMaps->load.size() || !m_pMaps->load[nClassIndex].bClass)
      ThrowArchive(CArchiveException::badIndex);
    pClassRef = (CRuntimeClass*)m_pMaps->load[nClassIndex].p;
    auto it = m_pMaps->schemas.find(pClassRef);
    nSchema = it != m_pMaps->schemas.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }

  if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
    ThrowArchive(CArchiveException::badClass);

  if (pSchema != NULL) {
    *pSchema = nSchema;
  } else {
    m_nObjectSchema = nSchema;
  }
  if (pObTag != NULL) *pObTag = obTag;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  UINT nSchema;
  DWORD obTag;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

  if (pClassRef == NULL) {
    // NULL or an object read before.
    if (obTag >= m_pMaps->load.size() || m_pMaps->load[obTag].bClass) ThrowArchive(CArchiveException::badIndex);
    // An object still being read (one that holds, directly or further down,
    // what is being read now) only comes from a damaged file: the holder
    // would own its own holder, which its reader deletes if the load fails.
    if (m_pMaps->load[obTag].bReading) ThrowArchive(CArchiveException::badIndex);
    CObject* pOb = (CObject*)m_pMaps->load[obTag].p;
    if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
      ThrowArchive(CArchiveException::badClass);
    return pOb;
  }

  CObject* pOb = pClassRef->CreateObject();
  if (pOb == NULL) ThrowArchive(CArchiveException::badClass);  // not creatable by name

  // Mapped before its contents are read, so that the indexes of what follows
  // agree with the writer's; until it is read, a back-reference to it is
  // refused (above).
  CheckCount();
  size_t nIndex = m_pMaps->load.size();
  m_pMaps->load.push_back(CArchiveMaps::LoadEntry{pOb, false, true});
  m_nMapCount++;

  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
    if (m_pMaps != NULL && nIndex < m_pMaps->load.size()) m_pMaps->load[nIndex].bReading = false;
  } catch (...) {
    // Nothing half-loaded reaches the caller.
    m_nObjectSchema = nSchemaSave;
    if (m_pMaps != NULL && nIndex < m_pMaps->load.size()) m_pMaps->load[nIndex].p = NULL;
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

// ------------------------------------------------------------------ CString

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string) {
  DWORD_PTR nLength = (DWORD_PTR)string.GetLength();
  if (nLength < 255) {
    ar << (BYTE)nLength;
  } else if (nLength < 0xFFFE) {
    ar << (BYTE)0xFF << (WORD)nLength;
  } else {
    ar << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)nLength;
  }
  ar.Write((LPCTSTR)string, (UINT)nLength);
  return ar;
}

CArchive& CArchive::operator<<(LPCSTR lpsz) { return ::operator<<(*this, CString(lpsz != NULL ? lpsz : "")); }

namespace {

// Length prefix of a stored string; *pbWide tells the UTF-16 form.
DWORD_PTR ReadStringLength(CArchive& ar, bool* pbWide) {
  *pbWide = false;
  BYTE bLen;
  ar >> bLen;
  if (bLen < 0xFF) return bLen;
  WORD wLen;
  ar >> wLen;
  if (wLen == 0xFFFE) {
    // Wide-character marker; the length starts over in the short form.
    *pbWide = true;
    ar >> bLen;
    if (bLen < 0xFF) return bLen;
    ar >> wLen;
  }
  if (wLen < 0xFFFF) return wLen;
  DWORD dwLen;
  ar >> dwLen;
  if (dwLen == 0xFFFFFFFF) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  return dwLen;
}

// Reads nBytes in pieces so that a damaged length cannot make us allocate
// far more than the file holds.
void ReadBytes(CArchive& ar, std::vector<BYTE>& bytes, DWORD_PTR nBytes) {
  const DWORD_PTR nChunk = 0x10000;
  bytes.clear();
  while (bytes.size() < nBytes) {
    DWORD_PTR nNow = nBytes - bytes.size();
    if (nNow > nChunk) nNow = nChunk;
    size_t nOld = bytes.size();
    bytes.resize(nOld + nNow);
    if (ar.Read(&bytes[nOld], (UINT)nNow) != nNow)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
}

}  // namespace

CArchive& AFXAPI operator>>(CArchive& ar, CString& string) {
  bool bWide;
  DWORD_PTR nLength = ReadStringLength(ar, &bWide);
  std::vector<BYTE> bytes;
  if (!bWide) {
    if (nLength > 0x7FFFFFFE) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ReadBytes(ar, bytes, nLength);
    string = CString(nLength > 0 ? (LPCSTR)&bytes[0] : "", (int)nLength);
    return ar;
  }
  if (nLength > 0x3FFFFFFE) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ReadBytes(ar, bytes, nLength * 2);
  std::vector<WCHAR> wide(nLength);
  if (nLength > 0) memcpy(&wide[0], &bytes[0], nLength * 2);
  string = nLength > 0 ? CString((LPCWSTR)&wide[0], (int)nLength) : CString();
  return ar;
}
