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
  if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= MAX_PICTURE_FILE) {
    DWORD cbFile = static_cast<DWORD>(size.QuadPart);
    pBuffer = DibAlloc(cbFile);
    DWORD cbRead = 0;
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
  if (pcbData != NULL) *pcbData = 0;
  if (m_pBuffer == NULL) {
    if (m_pProgress != NULL) m_pProgress->ShowMessage(IMAGE_MSG_UNREADABLE);
    return NULL;
  }
  if (GetPlaceableBitsSize(m_pBuffer, m_cbBuffer) == 0) {
    if (m_pProgress != NULL) m_pProgress->ShowMessage(IMAGE_MSG_WRONG_KIND);
    return NULL;
  }
  BYTE* pCopy = DibAlloc(m_cbBuffer);
  if (pCopy == NULL) return NULL;
  memcpy(pCopy, m_pBuffer, m_cbBuffer);
  if (m_pProgress != NULL) m_pProgress->SetProgress(100);
  if (pcbData != NULL) *pcbData = m_cbBuffer;
  return pCopy;
}
