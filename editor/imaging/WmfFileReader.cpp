/*
 * Reads a whole file into memory at construction and hands out copies of it once its content
 * passes the placeable metafile check. A failed read only leaves a null buffer, which GetPicture
 * reports later through the progress object. CopyReadPicture takes the verdict on the content as a
 * flag.
 */
#include "editor/imaging/WmfFileReader.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/Placeable.h"

namespace {

// Files beyond this are not taken as pictures.
const LONGLONG MAX_PICTURE_FILE = 0x40000000;

}  // namespace

BYTE* ReadPictureFile(LPCSTR lpszPath, DWORD* pcbFile) {
  *pcbFile = 0;
  if (lpszPath == NULL) return NULL;
  HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hFile == INVALID_HANDLE_VALUE) return NULL;
  BYTE* pBuffer = NULL;
  LARGE_INTEGER size;
  // Checked in 64 bits before the cast to DWORD, which would otherwise wrap: 0x100000001 bytes
  // would become 1.
  if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= MAX_PICTURE_FILE) {
    DWORD cbFile = static_cast<DWORD>(size.QuadPart);
    pBuffer = DibAlloc(cbFile);
    DWORD cbRead = 0;
    // ReadFile can succeed with fewer bytes than asked, so a short read also counts as failure.
    if (pBuffer != NULL && ReadFile(hFile, pBuffer, cbFile, &cbRead, NULL) && cbRead == cbFile) {
      *pcbFile = cbFile;
    } else {
      DibFree(pBuffer);
      pBuffer = NULL;
    }
  }
  CloseHandle(hFile);
  return pBuffer;
}

CWmfFileReader::CWmfFileReader(LPCSTR lpszPath, CImageReadProgress* pProgress)
    : m_pBuffer(NULL), m_cbBuffer(0), m_pProgress(pProgress) {
  m_pBuffer = ReadPictureFile(lpszPath, &m_cbBuffer);
}

CWmfFileReader::~CWmfFileReader() { DibFree(m_pBuffer); }

BYTE* CWmfFileReader::GetPicture(DWORD* pcbData) {
  // A size of 0 means no placeable key or a word count that overruns the buffer.
  BOOL bValid = m_pBuffer != NULL && GetPlaceableBitsSize(m_pBuffer, m_cbBuffer) != 0;
  return CopyReadPicture(m_pBuffer, m_cbBuffer, bValid, m_pProgress, pcbData);
}

BYTE* CopyReadPicture(const BYTE* pBuffer, DWORD cbBuffer, BOOL bValid, CImageReadProgress* pProgress, DWORD* pcbData) {
  if (pcbData != NULL) *pcbData = 0;
  if (pBuffer == NULL || !bValid) {
    // The null test decides first, since bValid is FALSE for an unread file too.
    if (pProgress != NULL) pProgress->ShowMessage(pBuffer == NULL ? IMAGE_MSG_UNREADABLE : IMAGE_MSG_WRONG_KIND);
    return NULL;
  }
  BYTE* pCopy = DibAlloc(cbBuffer);
  if (pCopy == NULL) return NULL;
  memcpy(pCopy, pBuffer, cbBuffer);
  if (pProgress != NULL) pProgress->SetProgress(100);
  if (pcbData != NULL) *pcbData = cbBuffer;
  return pCopy;
}
