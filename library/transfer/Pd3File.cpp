/*
 * Keeps the 64-byte header of a printer-data file in memory beside the open file. The constructor
 * loads it, SetTitle and Header() change that copy alone, and WriteHeader puts it on disk, so an
 * edit is lost unless a write follows. FinishHeader derives the length and byte sum from what lies
 * after byte 64; VerifySum repeats the sum and compares it with the copy. The free functions open
 * a file for one question or edit and turn file exceptions into 0 or FALSE.
 */
#include "library/transfer/Pd3File.h"

#include <cstring>
#include <vector>

#include "library/data/LibPathUtil.h"

CPd3File::CPd3File(LPCTSTR lpszPath, UINT nOpenFlags) : CFile(lpszPath, nOpenFlags) {
  memset(&m_header, 0, sizeof(m_header));
  m_header.bMagic[0] = 0x90;
  m_header.bMagic[1] = 0x40;
  if (!(nOpenFlags & modeCreate)) {
    Seek(0, begin);
    Read(&m_header, sizeof(m_header));
  }
  Seek(0, begin);
}

void CPd3File::WriteHeader() {
  Seek(0, begin);
  Write(&m_header, sizeof(m_header));
  FILETIME created, accessed, written;
  // The time is read after a first write so that it belongs to this rewrite; the second write
  // stores it. If it cannot be read, the old ftTime stays.
  if (::GetFileTime((HANDLE) * this, &created, &accessed, &written)) m_header.ftTime = written;
  Seek(0, begin);
  Write(&m_header, sizeof(m_header));
}

void CPd3File::SetTitle(LPCTSTR lpszTitle) {
  memset(m_header.szTitle, 0, sizeof(m_header.szTitle));
  if (!lpszTitle) return;
  strncpy(m_header.szTitle, lpszTitle, 15);
  // A double-byte character cut in half at the 15th byte is dropped. The
  // lead byte test must look at character boundaries, not the byte alone.
  int pos = 0;
  while (pos < 15 && m_header.szTitle[pos]) {
    if (::IsDBCSLeadByte((BYTE)m_header.szTitle[pos])) {
      // After 14 single-byte characters a lead byte sits at index 14 and its trail byte was not
      // copied. After 13, the pair fills 13 and 14 and stays.
      if (pos == 14) {
        m_header.szTitle[14] = 0;
        break;
      }
      pos += 2;
    } else {
      ++pos;
    }
  }
}

CString CPd3File::GetTitle() const {
  // At most 15 characters: a header whose 16 title bytes hold no closing 0
  // still gives a terminated title of the stored length.
  char t[16] = {0};
  memcpy(t, m_header.szTitle, 15);
  return CString(t);
}

BOOL CPd3File::FinishHeader(const CString& strSourcePath) {
  try {
    const ULONGLONG length = GetLength();
    if (length < 64 || length - 64 > 0x7FFFFFFF) return FALSE;
    const DWORD payload = (DWORD)(length - 64);
    std::vector<BYTE> buf;
    try {
      buf.resize(payload);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    Seek(64, begin);
    if (payload && Read(buf.data(), payload) < payload) return FALSE;
    WORD sum = 0;
    // The sum wraps at 16 bits: 300 bytes of 0xFF make 76500, kept as 76500 - 65536 = 10964.
    for (BYTE b : buf) sum = (WORD)(sum + b);
    m_header.dwLength = payload;
    m_header.wSum = sum;
    if (!strSourcePath.IsEmpty()) {
      CFile source(strSourcePath, modeRead | shareDenyNone);
      // The base name: the file title without folder and last extension.
      SetTitle(GetFileTitleOf(source.GetFilePath()));
    }
    WriteHeader();
    return TRUE;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return FALSE;
  }
}

BOOL CPd3File::VerifySum(WORD* pwSum) {
  try {
    const ULONGLONG length = GetLength();
    // A file of exactly 64 bytes fails here, though FinishHeader accepts it with sum 0; *pwSum is
    // then left unset.
    if (length <= 64 || length - 64 > 0x7FFFFFFF) return FALSE;
    const DWORD payload = (DWORD)(length - 64);
    std::vector<BYTE> buf(payload);
    Seek(64, begin);
    if (Read(buf.data(), payload) < payload) return FALSE;
    WORD sum = 0;
    for (BYTE b : buf) sum = (WORD)(sum + b);
    if (pwSum) *pwSum = sum;
    return sum == m_header.wSum;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

WORD ReadPd3ModelCode(LPCTSTR lpszPath) {
  try {
    CPd3File file(lpszPath, CFile::modeRead | CFile::shareDenyNone);
    return file.GetModelCode();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

BOOL RewritePd3TitleAndKey(LPCTSTR lpszPath, LPCTSTR lpszTitle, WORD wKey) {
  try {
    CPd3File file(lpszPath, CFile::modeReadWrite | CFile::shareDenyWrite);
    // With nothing to change, the file and its stored time stay untouched.
    if (!lpszTitle && file.GetKeyNumber() == wKey) return TRUE;
    if (lpszTitle) file.SetTitle(lpszTitle);
    file.Header().wKey = wKey;
    file.WriteHeader();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}
