#include "editor/imaging/WmfFileReader.h"

#include <stdlib.h>
#include <string.h>

#include "editor/imaging/Placeable.h"

namespace {

// Files beyond this are not taken as pictures.
const LONGLONG MAX_WMF_FILE = 0x40000000;

}  // namespace

CWmfFileReader::CWmfFileReader(LPCSTR lpszPath, CImageReadProgress* pProgress)
    : m_pBuffer(NULL), m_cbBuffer(0), m_pProgress(pProgress) {
  HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hFile == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size;
  if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= MAX_WMF_FILE) {
    DWORD cbFile = static_cast<DWORD>(size.QuadPart);
    BYTE* pBuffer = static_cast<BYTE*>(malloc(cbFile));
    DWORD cbRead = 0;
    if (pBuffer != NULL && ReadFile(hFile, pBuffer, cbFile, &cbRead, NULL) && cbRead == cbFile) {
      m_pBuffer = pBuffer;
      m_cbBuffer = cbFile;
    } else {
      free(pBuffer);
    }
  }
  CloseHandle(hFile);
}

CWmfFileReader::~CWmfFileReader() { free(m_pBuffer); }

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
  BYTE* pCopy = static_cast<BYTE*>(calloc(m_cbBuffer, 1));
  if (pCopy == NULL) return NULL;
  memcpy(pCopy, m_pBuffer, m_cbBuffer);
  if (m_pProgress != NULL) m_pProgress->SetProgress(100);
  if (pcbData != NULL) *pcbData = m_cbBuffer;
  return pCopy;
}
