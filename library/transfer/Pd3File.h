// CPd3File: a printer-data file (".pd3") as the library program completes,
// rewrites, receives and checks it: a 64-byte header and the payload.
#pragma once

#include "platform/framework/include/framework.h"

#pragma pack(push, 1)
struct PD3_HEADER {
  BYTE bMagic[2];  // 0x90 0x40
  WORD wModel;     // printer model code
  BYTE bVersion;   // the converter's version character
  BYTE bReserved5;
  WORD wKind;  // source kind: 0x0100, 0x0200, 0x0800, 0x0900
  DWORD dwReserved8;
  WORD wKey;        // storage key number
  WORD wSum;        // 16-bit sum of the payload bytes
  DWORD dwLength;   // payload length
  FILETIME ftTime;  // the file's own last-write time
  DWORD dwReserved28;
  char szTitle[16];  // at most 15 bytes and a 0
  BYTE bReserved48[16];
};
#pragma pack(pop)
static_assert(sizeof(PD3_HEADER) == 64, "the header is 64 bytes");

class CPd3File : public CFile {
 public:
  // Opens the file (CFileException when it cannot); unless nOpenFlags holds
  // modeCreate, reads the header (a shorter file leaves the rest as made).
  CPd3File(LPCTSTR lpszPath, UINT nOpenFlags);

  void WriteHeader();
  BOOL FinishHeader(const CString& strSourcePath);
  BOOL VerifySum(WORD* pwSum);
  // The title rule: at most 15 bytes, a lead byte cut off at the end dropped.
  void SetTitle(LPCTSTR lpszTitle);

  PD3_HEADER& Header() { return m_header; }
  WORD GetModelCode() const { return m_header.wModel; }
  WORD GetPd3Kind() const { return m_header.wKind; }
  WORD GetKeyNumber() const { return m_header.wKey; }
  DWORD GetPayloadLength() const { return m_header.dwLength; }
  CString GetTitle() const;

 private:
  PD3_HEADER m_header;
};

// Bytes 2-3 of a file's header; 0 when it cannot be read.
WORD ReadPd3ModelCode(LPCTSTR lpszPath);
// Rewrites the title (when lpszTitle is not NULL) and the key number (when
// it differs) of a file before a transfer.
BOOL RewritePd3TitleAndKey(LPCTSTR lpszPath, LPCTSTR lpszTitle, WORD wKey);
