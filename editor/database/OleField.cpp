/*
 * Turns the byte array of an OLE-object field into a bitmap file in memory. LoadOleFieldObject
 * copies the array, StorageFromOleFieldArray checks the header signature and lets the system
 * convert the OLE1 stream behind it into a temporary storage, and ReadBitmapFileFromStream copies
 * the bitmap out of that storage's native stream. A MemoryOleStream stands between the array and
 * the conversion and borrows the array's bytes, so the array must stay locked until the conversion
 * ends. A failure comes back as null after what was acquired has been released.
 */
#include "editor/database/OleField.h"

#include <stdlib.h>
#include <string.h>

#include "platform/framework/include/framework.h"

namespace {

const WORD kFieldSignature = 0x1C15;
const WORD kBitmapFileType = 0x4D42;  // "BM"
const DWORD kBitmapFileHeaderSize = 14;
const DWORD kNativeStreamMode = 0x10;  // read, exclusive sharing
const DWORD kTempStorageMode = 0x4001012;

}  // namespace

void* AllocZeroed(UINT nBytes) {
  if (nBytes == 0) return NULL;
  return calloc(1, nBytes);
}

DWORD CALLBACK MemoryOleStream_Get(LPOLESTREAM pStream, void* pDest, DWORD cb) {
  MemoryOleStream* p = reinterpret_cast<MemoryOleStream*>(pStream);
  if (p == NULL || p->pPos == NULL || pDest == NULL) return 0;
  // A request larger than the rest is refused whole, with nothing copied and the position unmoved:
  // with 3 bytes left, asking for 4 gives 0.
  if (p->cbRemaining < cb) return 0;
  memcpy(pDest, p->pPos, cb);
  p->pPos += cb;
  p->cbRemaining -= cb;
  return cb;
}

DWORD CALLBACK MemoryOleStream_Put(LPOLESTREAM pStream, const void* pSrc, DWORD cb) {
  MemoryOleStream* p = reinterpret_cast<MemoryOleStream*>(pStream);
  if (p == NULL || p->pPos == NULL || pSrc == NULL) return 0;
  if (p->cbRemaining < cb) return 0;
  memcpy(p->pPos, pSrc, cb);
  p->pPos += cb;
  p->cbRemaining -= cb;
  return cb;
}

MemoryOleStream* CreateMemoryOleStream(void* pData, DWORD cbData) {
  MemoryOleStream* p = static_cast<MemoryOleStream*>(AllocZeroed(sizeof(MemoryOleStream)));
  if (p == NULL) return NULL;
  // The method table is a block of its own, so FreeMemoryOleStream frees two blocks. The bytes at
  // pPos stay the caller's.
  p->lpstbl = static_cast<OLESTREAMVTBL*>(AllocZeroed(sizeof(OLESTREAMVTBL)));
  if (p->lpstbl == NULL) {
    free(p);
    return NULL;
  }
  p->lpstbl->Get = MemoryOleStream_Get;
  p->lpstbl->Put = MemoryOleStream_Put;
  p->pPos = static_cast<BYTE*>(pData);
  p->cbRemaining = cbData;
  return p;
}

void FreeMemoryOleStream(MemoryOleStream* pStream) {
  if (pStream == NULL) return;
  free(pStream->lpstbl);
  free(pStream);
}

DWORD GetArrayBytesAfter(SAFEARRAY* pArray, DWORD nOffset) {
  if (pArray == NULL || pArray->cDims < 1) return 0;
  DWORD nCount = pArray->rgsabound[0].cElements;
  // With 100 elements, offset 20 gives 80 and offset 100 gives 0; comparing first keeps the
  // unsigned subtraction from wrapping.
  return nOffset < nCount ? nCount - nOffset : 0;
}

BYTE* ReadBitmapFileFromStream(IStream* pStream) {
  if (pStream == NULL) return NULL;
  BYTE header[kBitmapFileHeaderSize];
  ULONG cbRead = 0;
  if (FAILED(pStream->Read(header, kBitmapFileHeaderSize, &cbRead))) return NULL;
  // A read that ends early is no error: the bytes not read count as zero.
  if (cbRead < kBitmapFileHeaderSize) memset(header + cbRead, 0, kBitmapFileHeaderSize - cbRead);
  WORD wType;
  DWORD nFileSize;
  // Copied byte by byte because the size at offset 2 is not aligned for a DWORD.
  memcpy(&wType, header, sizeof(wType));
  memcpy(&nFileSize, header + 2, sizeof(nFileSize));
  if (wType != kBitmapFileType) return NULL;
  if (nFileSize < kBitmapFileHeaderSize) return NULL;
  BYTE* pBlock = static_cast<BYTE*>(AllocZeroed(nFileSize));
  if (pBlock == NULL) return NULL;
  memcpy(pBlock, header, kBitmapFileHeaderSize);
  DWORD cbRest = nFileSize - kBitmapFileHeaderSize;
  // The block came zero-filled, so when the stream ends early its tail stays zero.
  if (cbRest > 0 && FAILED(pStream->Read(pBlock + kBitmapFileHeaderSize, cbRest, &cbRead))) {
    free(pBlock);
    return NULL;
  }
  return pBlock;
}

IStorage* StorageFromOleFieldArray(SAFEARRAY* pArray) {
  BYTE* pData = NULL;
  MemoryOleStream* pMemStream = NULL;
  IStorage* pStorage = NULL;
  try {
    if (pArray == NULL) AfxThrowOleException(E_INVALIDARG);
    void* pLocked = NULL;
    if (FAILED(SafeArrayAccessData(pArray, &pLocked))) AfxThrowOleException(E_INVALIDARG);
    pData = static_cast<BYTE*>(pLocked);
    DWORD nCount = GetArrayBytesAfter(pArray, 0);
    if (nCount < 4) AfxThrowOleException(E_INVALIDARG);
    WORD wSignature, wHeaderSize;
    memcpy(&wSignature, pData, sizeof(WORD));
    memcpy(&wHeaderSize, pData + 2, sizeof(WORD));
    if (wSignature != kFieldSignature) AfxThrowOleException(E_INVALIDARG);
    DWORD cbBudget = GetArrayBytesAfter(pArray, wHeaderSize);
    // With no budget the position is never dereferenced: every read fails.
    pMemStream = CreateMemoryOleStream(cbBudget > 0 ? pData + wHeaderSize : pData, cbBudget);
    if (pMemStream == NULL) AfxThrowOleException(E_INVALIDARG);
    if (FAILED(StgCreateDocfile(NULL, kTempStorageMode, 0, &pStorage)) || pStorage == NULL) {
      pStorage = NULL;
      AfxThrowOleException(E_INVALIDARG);
    }
    if (FAILED(OleConvertOLESTREAMToIStorage(reinterpret_cast<LPOLESTREAM>(pMemStream), pStorage, NULL)))
      AfxThrowOleException(E_INVALIDARG);
    FreeMemoryOleStream(pMemStream);
    // On success the lock ends here and the storage's one reference passes to the caller.
    SafeArrayUnaccessData(pArray);
    return pStorage;
  } catch (CException* e) {
    e->Delete();
    // pData is set only once the lock has succeeded, so it tells whether there is a lock to undo.
    if (pData != NULL) SafeArrayUnaccessData(pArray);
    FreeMemoryOleStream(pMemStream);
    if (pStorage != NULL) pStorage->Release();
    return NULL;
  }
}

BYTE* LoadBitmapFromOleFieldArray(SAFEARRAY* pArray) {
  IStorage* pStorage = StorageFromOleFieldArray(pArray);
  if (pStorage == NULL) return NULL;
  IStream* pStream = NULL;
  if (FAILED(pStorage->OpenStream(L"\001Ole10Native", NULL, kNativeStreamMode, 0, &pStream)) || pStream == NULL) {
    pStorage->Release();
    return NULL;
  }
  LARGE_INTEGER li;
  li.QuadPart = 4;  // past the native-data length
  if (FAILED(pStream->Seek(li, STREAM_SEEK_SET, NULL))) {
    pStream->Release();
    pStorage->Release();
    return NULL;
  }
  BYTE* pResult = ReadBitmapFileFromStream(pStream);
  pStream->Release();
  pStorage->Release();
  return pResult;
}

BYTE* LoadOleFieldObject(const VARIANT* pValue) {
  if (pValue == NULL || pValue->vt != (VT_ARRAY | VT_UI1) || pValue->parray == NULL) return NULL;
  SAFEARRAY* pCopy = NULL;
  // The lock and the conversion work on a copy, not on the caller's array. The result is a
  // separate heap block and outlives the copy destroyed below.
  if (FAILED(SafeArrayCopy(pValue->parray, &pCopy)) || pCopy == NULL) return NULL;
  BYTE* pResult = LoadBitmapFromOleFieldArray(pCopy);
  SafeArrayDestroy(pCopy);
  return pResult;
}
