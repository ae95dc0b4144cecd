// One row of an older-format database file: the field texts stored one
// after another, each ended by a NUL byte. The converter to CSV keeps an
// array of these, one per row.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"

class CLbdRecord {
 public:
  CLbdRecord();
  virtual ~CLbdRecord();

  // Frees any previous data and keeps a copy of exactly nLength bytes.
  void SetData(const BYTE* pData, WORD nLength);
  // Text of field n (0-based); never reads past the held bytes.
  CString GetField(int n) const;

  WORD GetLength() const { return m_nLength; }

 private:
  CLbdRecord(const CLbdRecord&) = delete;
  CLbdRecord& operator=(const CLbdRecord&) = delete;

  WORD m_nLength;
  BYTE* m_pData;
};
