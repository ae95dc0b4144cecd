// Reader of ".wmf" files for the image loader: the whole file, accepted when
// it is a placeable metafile.
#pragma once

#include <windows.h>

// Messages of the metafile readers (string ids of the resource library).
const UINT IMAGE_MSG_WRONG_KIND = 6001;  // the file is not of the kind its name says
const UINT IMAGE_MSG_UNREADABLE = 6301;  // the file cannot be read or is empty
const UINT IMAGE_MSG_NO_MEMORY = 6001;   // the enhanced-metafile reader's: no memory for the copy

// What a picture reader reports to the one that asked it to read: progress
// in percent, and failures by string id.
class CImageReadProgress {
 public:
  virtual void SetProgress(int nPercent) = 0;
  virtual void ShowMessage(UINT nStringId) = 0;

 protected:
  ~CImageReadProgress() {}
};

// The whole file in a block from DibAlloc (DibFree it), its length in
// *pcbFile; NULL and 0 when the file cannot be opened or read, is empty or is
// larger than any picture we take (1 GB).
BYTE* ReadPictureFile(LPCSTR lpszPath, DWORD* pcbFile);
// What a file reader hands out: a copy of the file read (DibFree it) with
// its length in *pcbData when the file was read and bValid says its content
// is of the reader's kind; else NULL and 0, the progress told why.
BYTE* CopyReadPicture(const BYTE* pBuffer, DWORD cbBuffer, BOOL bValid, CImageReadProgress* pProgress, DWORD* pcbData);

class CWmfFileReader {
 public:
  // Reads the whole file; an empty or unreadable file leaves no buffer.
  // pProgress may be null.
  CWmfFileReader(LPCSTR lpszPath, CImageReadProgress* pProgress);
  ~CWmfFileReader();
  CWmfFileReader(const CWmfFileReader&) = delete;
  CWmfFileReader& operator=(const CWmfFileReader&) = delete;

  // A copy of the whole file in a block from DibAlloc (the caller DibFrees it),
  // its length in *pcbData when that is not null, after progress 100. No
  // buffer: message 6301 and NULL. A buffer that is no placeable metafile, or
  // whose metafile header claims more bytes than the file holds: message 6001
  // and NULL.
  BYTE* GetPicture(DWORD* pcbData = NULL);

  DWORD GetLength() const { return m_cbBuffer; }

 private:
  BYTE* m_pBuffer;
  DWORD m_cbBuffer;
  CImageReadProgress* m_pProgress;
};
