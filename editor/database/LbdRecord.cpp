/*
 * Holds one row as a private byte copy and finds a field by walking the NUL-ended texts from the
 * start.
 */
#include "editor/database/LbdRecord.h"

#include <string.h>

CLbdRecord::CLbdRecord() : m_nLength(0), m_pData(NULL) {}

CLbdRecord::~CLbdRecord() { delete[] m_pData; }

void CLbdRecord::SetData(const BYTE* pData, WORD nLength) {
  delete[] m_pData;
  m_pData = NULL;
  m_nLength = 0;
  if (pData == NULL || nLength == 0) return;
  m_pData = new BYTE[nLength];
  memcpy(m_pData, pData, nLength);
  m_nLength = nLength;
}

CString CLbdRecord::GetField(int n) const {
  if (n < 0 || m_pData == NULL) return CString();
  int nPos = 0;
  // For the bytes A NUL B NUL, field 1 starts at 2; a field past the last one gives an empty text.
  for (int i = 0; i < n && nPos < m_nLength; ++i) {
    while (nPos < m_nLength && m_pData[nPos] != 0) ++nPos;
    if (nPos < m_nLength) ++nPos;  // past the NUL
  }
  int nEnd = nPos;
  while (nEnd < m_nLength && m_pData[nEnd] != 0) ++nEnd;
  return CString(reinterpret_cast<const char*>(m_pData + nPos), nEnd - nPos);
}
