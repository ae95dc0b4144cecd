// Reader of ".emf" files for the image loader: the whole file, accepted when
// it is an enhanced metafile whose header fits the file.
#pragma once

#include <windows.h>

#include "editor/imaging/WmfFileReader.h"

// TRUE when the block holds at least 4 bytes and its first 32-bit word is 1,
// the record type of an enhanced-metafile header.
BOOL IsEnhMetafileData(const void* pData, DWORD cbData);

// TRUE when the block is a whole enhanced metafile: header record type 1, a
// header size of at least 88 bytes, the " EMF" signature, and a byte count
// that covers the header and stays within cbData.
BOOL IsWholeEnhMetafile(const void* pData, DWORD cbData);

// The frame rectangle (.01 mm) of an enhanced metafile's header; FALSE and an
// empty rectangle when the block of cbData bytes holds no header.
BOOL GetEmfFrameRect(const BYTE* pBlock, DWORD cbData, RECTL& rcFrame);

class CEmfFileReader {
 public:
  // Reads the whole file; an empty or unreadable file leaves no buffer.
  // pProgress may be null.
  CEmfFileReader(LPCSTR lpszPath, CImageReadProgress* pProgress);
  ~CEmfFileReader();
  CEmfFileReader(const CEmfFileReader&) = delete;
  CEmfFileReader& operator=(const CEmfFileReader&) = delete;

  // A copy of the whole file in a block from DibAlloc (the caller DibFrees
  // it), its length in *pcbData when that is not null, after progress 100.
  // No buffer: message 6301 and NULL. A buffer that is no whole enhanced
  // metafile: NULL without a message. No memory for the copy: message 6001
  // and NULL.
  BYTE* GetData(DWORD* pcbData = NULL);

  DWORD GetLength() const { return m_cbBuffer; }

 private:
  BYTE* m_pBuffer;
  DWORD m_cbBuffer;
  CImageReadProgress* m_pProgress;
};
