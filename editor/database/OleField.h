// Pictures stored in OLE-object columns of desktop database tables, and the
// zero-filled block allocator that the editor uses for bitmap files,
// device-independent bitmaps and text buffers.
#pragma once

#include <windows.h>
#include <ole2.h>

// Zero-filled heap block of nBytes bytes (null for 0, or when the heap has
// no room); its owner frees it with free().
void* AllocZeroed(UINT nBytes);

// Reading record over a byte range that the system's OLE1 conversion pulls
// the object stream from. Its first member is the OLESTREAM method table
// pointer, so the record can be handed to the conversion as an OLESTREAM.
struct MemoryOleStream {
  OLESTREAMVTBL* lpstbl;  // {Get, Put}, allocated with the record
  BYTE* pPos;             // next byte to read or write
  DWORD cbRemaining;      // bytes that may still be read or written
};

MemoryOleStream* CreateMemoryOleStream(void* pData, DWORD cbData);
void FreeMemoryOleStream(MemoryOleStream* pStream);
DWORD CALLBACK MemoryOleStream_Get(LPOLESTREAM pStream, void* pDest, DWORD cb);
DWORD CALLBACK MemoryOleStream_Put(LPOLESTREAM pStream, const void* pSrc, DWORD cb);

// Elements of the array's first dimension less nOffset; 0 when the offset is
// not below the element count.
DWORD GetArrayBytesAfter(SAFEARRAY* pArray, DWORD nOffset);

// Bitmap file read from a stream positioned at its file header; the block
// (AllocZeroed, file-size bytes) belongs to the caller. Null when the stream
// holds no bitmap file.
BYTE* ReadBitmapFileFromStream(IStream* pStream);

// Temporary compound storage converted from the OLE1 object stream behind
// the database's object header; the caller holds the one reference and the
// storage vanishes when it is released. Null on any failure.
IStorage* StorageFromOleFieldArray(SAFEARRAY* pArray);

// Bitmap file held in the native data of the field's OLE1 object, or null.
BYTE* LoadBitmapFromOleFieldArray(SAFEARRAY* pArray);

// Bitmap file of an OLE-object field value (VT_ARRAY | VT_UI1), or null for
// any other value or when the object holds no bitmap picture.
BYTE* LoadOleFieldObject(const VARIANT* pValue);
