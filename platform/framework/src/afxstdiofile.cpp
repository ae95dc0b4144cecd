/*
 * Layers a C runtime stream over the handle that CFile opens. Once Open succeeds, m_pStream owns
 * the handle and m_hFile is only a copy for the CFile methods, so closing goes through fclose and
 * m_hFile is then reset to keep it from being closed twice. Reads, writes and seeks use the stream
 * and its buffer, and their failures are thrown as file exceptions.
 */
#include "platform/framework/include/afxfile.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() : m_pStream(NULL) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream) {
  // Lets inherited methods that work on m_hFile, such as CFile::GetLength, reach the file behind
  // the caller's stream.
  if (pOpenStream != NULL) m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
  // Exceptions are swallowed because one leaving a destructor would end the program. A caller that
  // needs to know whether the last buffered data was written must call Close itself.
  if (m_pStream != NULL && m_bCloseOnDelete) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  m_hFile = INVALID_HANDLE_VALUE;  // the stream owned it
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException) {
  // Closing the previous stream can throw, in which case the new file is not opened.
  if (m_pStream != NULL) Close();
  m_pStream = NULL;
  // Open the handle as CFile does, then put a C runtime stream on it.
  if (!CFile::Open(lpszFileName, nOpenFlags & ~typeText & ~typeBinary, pException)) return FALSE;

  // Holds the longest mode: letter, plus sign, t or b, and terminator. For example modeCreate with
  // modeWrite gives wt, and modeReadWrite alone gives r+t.
  char szMode[4];
  int nMode = 0;
  int nFlags = 0;
  if (nOpenFlags & modeCreate) {
    szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
  } else if (nOpenFlags & modeWrite) {
    szMode[nMode++] = 'a';
  } else {
    szMode[nMode++] = 'r';
  }
  if ((szMode[0] == 'r' && (nOpenFlags & modeReadWrite)) || (szMode[0] != 'r' && !(nOpenFlags & modeWrite))) {
    szMode[nMode++] = '+';
  }
  // Keeps the descriptor in step with the a mode, so that writes go to the end of the file.
  if (szMode[0] == 'a') nFlags |= _O_APPEND;
  if (nOpenFlags & typeBinary) {
    szMode[nMode++] = 'b';
    nFlags |= _O_BINARY;
  } else {
    szMode[nMode++] = 't';
    nFlags |= _O_TEXT;
  }
  szMode[nMode] = '\0';
  if (!(nOpenFlags & (modeWrite | modeReadWrite))) nFlags |= _O_RDONLY;

  // Ownership moves up a layer with each success: the descriptor takes over the handle, then the
  // stream takes over the descriptor. The failure branch therefore closes only the topmost layer
  // reached.
  int nHandle = _open_osfhandle((intptr_t)m_hFile, nFlags);
  FILE* pStream = nHandle != -1 ? _fdopen(nHandle, szMode) : NULL;
  if (pStream == NULL) {
    // Saved first because _close may change errno.
    int nErrno = errno;
    if (nHandle != -1) {
      _close(nHandle);
    } else {
      ::CloseHandle(m_hFile);
    }
    m_hFile = INVALID_HANDLE_VALUE;
    if (pException != NULL) {
      pException->m_lOsError = _doserrno;
      pException->m_cause = CFileException::ErrnoToException(nErrno);
      pException->m_strFileName = lpszFileName;
    }
    m_strFileName.Empty();
    m_bCloseOnDelete = FALSE;
    return FALSE;
  }
  m_pStream = pStream;
  return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz == NULL) AfxThrowInvalidArgException();
  // fputs adds no newline, so the caller supplies it. EIO stands in when the runtime left errno at
  // 0.
  if (fputs(lpsz, m_pStream) == EOF) CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == NULL || nMax == 0) AfxThrowInvalidArgException();
  // Stores at most nMax - 1 characters and keeps the newline if it was reached. NULL is returned
  // only at end of file; other failures throw.
  LPTSTR lpszResult = fgets(lpsz, (int)nMax, m_pStream);
  if (lpszResult == NULL && !feof(m_pStream)) {
    // The error flag would otherwise stay set and make later reads look failed.
    clearerr(m_pStream);
    CFileException::ThrowErrno(EIO, m_strFileName);
  }
  return lpszResult;
}

// Joins chunks until a newline, which is dropped. A 300-character line arrives as 255 characters
// and then 45 plus the newline. An empty line returns TRUE with an empty string; FALSE means the
// file ended before anything was read.
BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  char szChunk[256];
  BOOL bAny = FALSE;
  for (;;) {
    if (ReadString(szChunk, sizeof(szChunk)) == NULL) break;
    bAny = TRUE;
    size_t n = strlen(szChunk);
    bool bEnd = n > 0 && szChunk[n - 1] == '\n';
    if (bEnd) {
      szChunk[--n] = '\0';
      if (n > 0 && szChunk[n - 1] == '\r') szChunk[--n] = '\0';  // binary mode
    }
    rString += szChunk;
    if (bEnd) break;
  }
  return bAny;
}

ULONGLONG CStdioFile::GetPosition() const {
  long long pos = _ftelli64(m_pStream);
  if (pos < 0) CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
  return (ULONGLONG)pos;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Any nFrom other than begin or end counts from the current position.
  int nOrigin = nFrom == begin ? SEEK_SET : nFrom == end ? SEEK_END : SEEK_CUR;
  if (_fseeki64(m_pStream, lOff, nOrigin) != 0)
    AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
  return GetPosition();
}

ULONGLONG CStdioFile::GetLength() const {
  // Bytes still in the stream buffer are unknown to the handle, so without the flush the length
  // would miss them.
  fflush(m_pStream);
  return CFile::GetLength();
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  size_t nRead = fread(lpBuf, 1, nCount, m_pStream);
  // A short count is not an error here: bytes that arrived are returned, and only an empty read
  // with the error flag set throws.
  if (nRead == 0 && ferror(m_pStream)) {
    clearerr(m_pStream);
    CFileException::ThrowErrno(EIO, m_strFileName);
  }
  return (UINT)nRead;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount) CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
}

void CStdioFile::Flush() {
  if (m_pStream != NULL && fflush(m_pStream) != 0) CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
}

void CStdioFile::Close() {
  int nErr = 0;
  if (m_pStream != NULL) nErr = fclose(m_pStream);
  // All state is reset before a failure is thrown, so the object counts as closed either way and a
  // second Close does nothing. The name is copied first because the exception needs it.
  m_pStream = NULL;
  m_hFile = INVALID_HANDLE_VALUE;  // closed with the stream
  m_bCloseOnDelete = FALSE;
  CString strName = m_strFileName;
  m_strFileName.Empty();
  if (nErr != 0) CFileException::ThrowErrno(errno ? errno : EIO, strName);
}

void CStdioFile::Abort() {
  // Unlike Close, this ignores the fclose result and leaves a stream open when m_bCloseOnDelete is
  // FALSE.
  if (m_pStream != NULL && m_bCloseOnDelete) fclose(m_pStream);
  m_pStream = NULL;
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CFile* CStdioFile::Duplicate() const {
  AfxThrowNotSupportedException();
  return NULL;
}

void CStdioFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CStdioFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
