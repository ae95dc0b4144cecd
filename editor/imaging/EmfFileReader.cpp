/*
 * Loads a whole file once in the constructor and hands out copies of it only after its metafile
 * header has been checked. GetData runs IsWholeEnhMetafile on the reader's buffer, which builds on
 * the cheaper record-type test, and the destructor frees that buffer alone. GetEmfFrameRect is
 * independent of the reader and works on a block the caller already holds.
 */
#include "editor/imaging/EmfFileReader.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"

namespace {

// The fields of ENHMETAHEADER that the check reads, by offset: the first
// header form (without the pixel-format and micrometre fields) is 88 bytes.
const DWORD EMF_MIN_HEADER = 88;
const DWORD EMF_SIZE_OFFSET = 4;
const DWORD EMF_SIGNATURE_OFFSET = 40;
const DWORD EMF_BYTES_OFFSET = 48;

// Assembles the value byte by byte, lowest first, so p needs no alignment: 01 00 00 00 gives 1.
// The caller guarantees four readable bytes.
DWORD ReadEmfDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

BOOL IsEnhMetafileData(const void* pData, DWORD cbData) {
  if (pData == NULL || cbData < sizeof(DWORD)) return FALSE;
  return ReadEmfDword(static_cast<const BYTE*>(pData)) == EMR_HEADER;
}

BOOL IsWholeEnhMetafile(const void* pData, DWORD cbData) {
  // The length test must precede the reads below, which reach up to byte 51.
  if (!IsEnhMetafileData(pData, cbData) || cbData < EMF_MIN_HEADER) return FALSE;
  const BYTE* p = static_cast<const BYTE*>(pData);
  DWORD cbHeader = ReadEmfDword(p + EMF_SIZE_OFFSET);
  DWORD cbBytes = ReadEmfDword(p + EMF_BYTES_OFFSET);
  // Bytes after the metafile are tolerated: a byte count of 5000 passes in a block of 5004 but
  // fails in one of 4996.
  return ReadEmfDword(p + EMF_SIGNATURE_OFFSET) == ENHMETA_SIGNATURE && cbHeader >= EMF_MIN_HEADER &&
         cbHeader <= cbBytes && cbBytes <= cbData;
}

CEmfFileReader::CEmfFileReader(LPCSTR lpszPath, CImageReadProgress* pProgress)
    : m_pBuffer(NULL), m_cbBuffer(0), m_pProgress(pProgress) {
  m_pBuffer = ReadPictureFile(lpszPath, &m_cbBuffer);
}

CEmfFileReader::~CEmfFileReader() { DibFree(m_pBuffer); }

BYTE* CEmfFileReader::GetData(DWORD* pcbData) {
  if (pcbData != NULL) *pcbData = 0;
  if (m_pBuffer == NULL) {
    if (m_pProgress != NULL) m_pProgress->ShowMessage(IMAGE_MSG_UNREADABLE);
    return NULL;
  }
  // A file that is no enhanced metafile is refused without a word: the
  // caller reports the failed load in its own terms.
  if (!IsWholeEnhMetafile(m_pBuffer, m_cbBuffer)) return NULL;
  // The copy lets the result outlive this reader, whose destructor frees m_pBuffer.
  BYTE* pCopy = DibAlloc(m_cbBuffer);
  if (pCopy == NULL) {
    if (m_pProgress != NULL) m_pProgress->ShowMessage(IMAGE_MSG_NO_MEMORY);
    return NULL;
  }
  if (m_pProgress != NULL) m_pProgress->SetProgress(100);
  memcpy(pCopy, m_pBuffer, m_cbBuffer);
  if (pcbData != NULL) *pcbData = m_cbBuffer;
  return pCopy;
}

BOOL GetEmfFrameRect(const BYTE* pBlock, DWORD cbData, RECTL& rcFrame) {
  memset(&rcFrame, 0, sizeof(rcFrame));
  if (pBlock == NULL || cbData < sizeof(ENHMETAHEADER)) return FALSE;
  ENHMETAHEADER header;
  memcpy(&header, pBlock, sizeof(header));
  if (header.iType != EMR_HEADER || header.dSignature != ENHMETA_SIGNATURE) return FALSE;
  rcFrame = header.rclFrame;
  return TRUE;
}
