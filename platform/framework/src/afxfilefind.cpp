/*
 * Walks a directory search one entry ahead of its caller. FindFile loads the first match into
 * m_next, and each FindNextFile moves m_next to m_found and fetches the following entry, so its
 * result tells whether more remain. The name, path, time and attribute getters read m_found and
 * report nothing until FindNextFile has run once. Close ends the search and is also called by
 * FindFile and the destructor.
 */
#include "platform/framework/include/afxfile.h"

#include <string.h>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_hContext(INVALID_HANDLE_VALUE), m_bHaveFound(FALSE), m_bHaveNext(FALSE) {
  memset(&m_found, 0, sizeof(m_found));
  memset(&m_next, 0, sizeof(m_next));
}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  if (m_hContext != INVALID_HANDLE_VALUE) ::FindClose(m_hContext);
  m_hContext = INVALID_HANDLE_VALUE;
  m_bHaveFound = FALSE;
  m_bHaveNext = FALSE;
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD /*dwUnused*/) {
  Close();
  CString strName(pstrName != NULL ? pstrName : "*.*");
  // The first match waits in m_next; m_bHaveFound stays FALSE, so a FindNextFile call must precede
  // the getters.
  m_hContext = ::FindFirstFileA(strName, &m_next);
  if (m_hContext == INVALID_HANDLE_VALUE) return FALSE;
  m_bHaveNext = TRUE;

  // The folder part of the pattern, made absolute, is the root of the
  // paths this search reports.
  char szFull[MAX_PATH];
  LPSTR lpszFilePart = NULL;
  DWORD n = ::GetFullPathNameA(strName, MAX_PATH, szFull, &lpszFilePart);
  if (n > 0 && n < MAX_PATH && lpszFilePart != NULL) {
    *lpszFilePart = '\0';
    m_strRoot = szFull;
  } else {
    m_strRoot.Empty();
    LPCTSTR lpsz = strName;
    LPCTSTR lpszLast = NULL;
    // Keeps the folder as the caller wrote it: sub\*.c gives sub\. CharNextA steps over
    // double-byte characters, whose second byte can equal a backslash.
    for (LPCTSTR p = lpsz; *p != '\0'; p = ::CharNextA(p)) {
      if (*p == '\\' || *p == '/' || *p == ':') lpszLast = p;
    }
    if (lpszLast != NULL) m_strRoot = strName.Left((int)(lpszLast - lpsz) + 1);
  }
  return TRUE;
}

// Returns FALSE on the last match although m_found is then valid. With two matches the calls give
// TRUE, then FALSE, and both entries must be processed; a third call returns FALSE and leaves
// m_found alone.
BOOL CFileFind::FindNextFile() {
  if (!m_bHaveNext) return FALSE;
  m_found = m_next;
  m_bHaveFound = TRUE;
  m_bHaveNext = ::FindNextFileA(m_hContext, &m_next) ? TRUE : FALSE;
  return m_bHaveNext;
}

// The cast comes before the shift because shifting a 32-bit DWORD by 32 is undefined. High 1 and
// low 5 give 4294967301.
ULONGLONG CFileFind::GetLength() const { return ((ULONGLONG)m_found.nFileSizeHigh << 32) | m_found.nFileSizeLow; }

CString CFileFind::GetFileName() const { return m_bHaveFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
  if (!m_bHaveFound) return CString();
  CString strPath = m_strRoot;
  int nLen = strPath.GetLength();
  if (nLen > 0) {
    char chLast = strPath[nLen - 1];
    if (chLast != '\\' && chLast != '/' && chLast != ':') strPath += '\\';
  }
  strPath += m_found.cFileName;
  return strPath;
}

CString CFileFind::GetFileTitle() const {
  CString strName = GetFileName();
  LPCTSTR lpszDot = NULL;
  for (LPCTSTR p = strName; *p != '\0'; p = ::CharNextA(p)) {
    if (*p == '.') lpszDot = p;
  }
  // Cuts at the last dot, so a.tar.gz becomes a.tar. A name whose only dot comes first, such as
  // .profile, is kept whole.
  if (lpszDot != NULL && lpszDot != (LPCTSTR)strName) return strName.Left((int)(lpszDot - (LPCTSTR)strName));
  return strName;
}

CString CFileFind::GetFileURL() const {
  CString strPath = GetFilePath();
  if (strPath.IsEmpty()) return strPath;
  return CString("file://") + strPath;
}

CString CFileFind::GetRoot() const { return m_strRoot; }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveFound || pTimeStamp == NULL) return FALSE;
  *pTimeStamp = m_found.ftLastWriteTime;
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveFound || pTimeStamp == NULL) return FALSE;
  *pTimeStamp = m_found.ftLastAccessTime;
  return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveFound || pTimeStamp == NULL) return FALSE;
  *pTimeStamp = m_found.ftCreationTime;
  return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
  // A time CTime cannot represent returns FALSE and leaves refTime untouched; the FILETIME
  // overload has no such limit.
  if (!m_bHaveFound || !CTime::IsValidFILETIME(m_found.ftLastWriteTime)) return FALSE;
  refTime = CTime(m_found.ftLastWriteTime);
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
  if (!m_bHaveFound || !CTime::IsValidFILETIME(m_found.ftLastAccessTime)) return FALSE;
  refTime = CTime(m_found.ftLastAccessTime);
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
  if (!m_bHaveFound || !CTime::IsValidFILETIME(m_found.ftCreationTime)) return FALSE;
  refTime = CTime(m_found.ftCreationTime);
  return TRUE;
}

// One shared bit is enough: a mask of two attributes matches an entry that has either.
BOOL CFileFind::MatchesMask(DWORD dwMask) const { return m_bHaveFound && (m_found.dwFileAttributes & dwMask) != 0; }

BOOL CFileFind::IsDots() const {
  if (!m_bHaveFound || !IsDirectory()) return FALSE;
  return strcmp(m_found.cFileName, ".") == 0 || strcmp(m_found.cFileName, "..") == 0;
}
