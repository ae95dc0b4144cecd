/*
 * Puts one file interface over three kinds of storage: a Win32 handle, a growing heap buffer and a
 * global memory block. CFile calls the Win32 functions and turns their errors into CFileException,
 * except where a method such as Open returns FALSE instead. CMemFile keeps its own position,
 * length and buffer size, with the length never above the buffer size, and gets its memory through
 * Alloc, Realloc and Free. CSharedFile supplies its own versions of these to work on an HGLOBAL,
 * which SetHandle takes in and Detach hands out. In both memory classes m_bAutoDelete says whether
 * the file owns the buffer and must free it.
 */
#include "platform/framework/include/afxfile.h"

#include <string.h>

namespace {

// Full path of a file name, or the name itself when it cannot be resolved.
CString FullPathOf(LPCTSTR lpszFileName) {
  char szPath[MAX_PATH];
  LPSTR lpszFilePart = NULL;
  DWORD n = ::GetFullPathNameA(lpszFileName, MAX_PATH, szPath, &lpszFilePart);
  // On success n is the length without the terminator; when the buffer is too small it is the size
  // needed. A value of MAX_PATH or more therefore means szPath holds no usable path.
  if (n == 0 || n >= MAX_PATH) return CString(lpszFileName);
  return CString(szPath);
}

// Part of a path after the last separator.
LPCTSTR FileNamePart(LPCTSTR lpszPath) {
  LPCTSTR lpszName = lpszPath;
  // CharNextA steps over whole double-byte characters, whose second byte can have the same value
  // as a backslash. The result points into lpszPath, so it lives no longer than that string.
  // "C:\data\a.txt" gives "a.txt", and a path ending in a separator gives an empty name.
  for (LPCTSTR p = lpszPath; *p != '\0'; p = ::CharNextA(p)) {
    if (*p == '\\' || *p == '/' || *p == ':') lpszName = p + 1;
  }
  return lpszName;
}

CString TitleOf(LPCTSTR lpszPath) {
  // A copy is kept because lpszDot points into it and the length is computed from that pointer.
  CString strName(FileNamePart(lpszPath));
  LPCTSTR lpszDot = NULL;
  for (LPCTSTR p = strName; *p != '\0'; p = ::CharNextA(p)) {
    if (*p == '.') lpszDot = p;
  }
  // Only the last extension goes: "a.tar.gz" gives "a.tar". A name whose only dot comes first,
  // such as ".cfg", gives an empty title.
  if (lpszDot != NULL) return strName.Left((int)(lpszDot - (LPCTSTR)strName));
  return strName;
}

CTime TimeFromFileTime(const FILETIME& ft) {
  // A zero or out-of-range FILETIME becomes an empty CTime, whose value 0 the GetStatus methods
  // use to detect a time that was not recorded.
  if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return CTime();
  if (!CTime::IsValidFILETIME(ft)) return CTime();
  return CTime(ft);
}

// FILETIME of a local CTime (0 meaning "leave unchanged").
BOOL FileTimeFromTime(const CTime& time, FILETIME* pft) {
  // CTime counts seconds from 1970, FILETIME counts 100-nanosecond steps from 1601; 11644473600 is
  // the number of seconds between them. A time of 1 gives 11644473601 * 10000000 =
  // 116444736010000000.
  ULONGLONG q = (ULONGLONG)(time.GetTime() + 11644473600LL) * 10000000ULL;
  pft->dwLowDateTime = (DWORD)q;
  pft->dwHighDateTime = (DWORD)(q >> 32);
  return time.GetTime() != 0;
}

}  // namespace

// ==================================================================== CFile

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// A handle passed in stays the caller's: the destructor does not close it, though an explicit
// Close does.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {
  CFileException e;
  // Open reports through the local object, and the failure is thrown again as a heap-allocated
  // exception because a pointer to e would dangle after the constructor.
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) {
    // An exception must not leave a destructor, so a failed close is dropped here. Call Close
    // explicitly to learn about it.
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException) {
  // Reopening closes the previous file first. Close can throw, so this step may raise an exception
  // even though Open reports its own failures by returning FALSE.
  if (m_hFile != INVALID_HANDLE_VALUE) Close();
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (lpszFileName == NULL || *lpszFileName == '\0') {
    if (pException != NULL) {
      pException->m_cause = CFileException::badPath;
      pException->m_lOsError = ERROR_INVALID_NAME;
      pException->m_strFileName = lpszFileName != NULL ? lpszFileName : "";
    }
    return FALSE;
  }
  // The full path is stored so that GetFilePath keeps naming the same file after the current
  // directory changes.
  m_strFileName = FullPathOf(lpszFileName);

  DWORD dwAccess;
  // The two low bits select the access mode; a value that matches none of the three is refused.
  switch (nOpenFlags & 3) {
    case modeRead:
      dwAccess = GENERIC_READ;
      break;
    case modeWrite:
      dwAccess = GENERIC_WRITE;
      break;
    case modeReadWrite:
      dwAccess = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      if (pException != NULL) {
        pException->m_cause = CFileException::genericException;
        pException->m_lOsError = ERROR_INVALID_PARAMETER;
        pException->m_strFileName = lpszFileName;
      }
      return FALSE;
  }
  DWORD dwShare;
  // The deny flags are the inverse of the Win32 share flags: denying writers means sharing for
  // reading only. Without a recognised flag the file is opened exclusively.
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
      dwShare = FILE_SHARE_READ;
      break;
    case shareDenyRead:
      dwShare = FILE_SHARE_WRITE;
      break;
    case shareDenyNone:
      dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    case shareExclusive:
    case shareCompat:
    default:
      dwShare = 0;
      break;
  }
  SECURITY_ATTRIBUTES sa;
  sa.nLength = sizeof(sa);
  sa.lpSecurityDescriptor = NULL;
  // Child processes can inherit the handle unless modeNoInherit is given.
  sa.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;

  DWORD dwCreate;
  if (nOpenFlags & modeCreate) {
    // CREATE_ALWAYS empties an existing file, OPEN_ALWAYS keeps its contents. Without modeCreate
    // the file must exist, and modeNoTruncate has no effect.
    dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  } else {
    dwCreate = OPEN_EXISTING;
  }
  DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & osNoBuffer) dwFlags |= FILE_FLAG_NO_BUFFERING;
  if (nOpenFlags & osWriteThrough) dwFlags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & osRandomAccess) dwFlags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & osSequentialScan) dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;

  HANDLE hFile = ::CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, dwFlags, NULL);
  if (hFile == INVALID_HANDLE_VALUE) {
    // Read the error before anything else, since later calls could replace it.
    DWORD dwError = ::GetLastError();
    if (pException != NULL) {
      pException->m_lOsError = (LONG)dwError;
      pException->m_cause = CFileException::OsErrorToException((LONG)dwError);
      pException->m_strFileName = lpszFileName;
    }
    m_strFileName.Empty();
    return FALSE;
  }
  m_hFile = hFile;
  // Set only after a successful open, because from here on the destructor is responsible for this
  // handle.
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

CFile* CFile::Duplicate() const {
  if (m_hFile == INVALID_HANDLE_VALUE) return NULL;
  HANDLE hDup;
  // Both handles refer to the same open file, so they share one file pointer: a Seek or Read on
  // the copy also moves the original. The new handle is not inheritable, and the caller must
  // delete the returned object.
  if (!::DuplicateHandle(::GetCurrentProcess(), m_hFile, ::GetCurrentProcess(), &hDup, 0, FALSE, DUPLICATE_SAME_ACCESS))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  CFile* pFile = new CFile(hDup);
  pFile->m_bCloseOnDelete = m_bCloseOnDelete;
  pFile->m_strFileName = m_strFileName;
  return pFile;
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero, pos;
  zero.QuadPart = 0;
  // Moving by zero from the current position is how Win32 reports the file pointer.
  if (!::SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Any origin other than begin or end is treated as the current position.
  DWORD dwMethod = nFrom == begin ? FILE_BEGIN : nFrom == end ? FILE_END : FILE_CURRENT;
  LARGE_INTEGER off, pos;
  off.QuadPart = lOff;
  if (!::SetFilePointerEx(m_hFile, off, &pos, dwMethod))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)pos.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer has to be moved
  // first. It stays at the new end afterwards; the old position is not restored.
  Seek((LONGLONG)dwNewLen, begin);
  if (!::SetEndOfFile(m_hFile)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(m_hFile, &size)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)size.QuadPart;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD dwRead = 0;
  if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL)) {
    DWORD dwError = ::GetLastError();
    // End of file and a pipe closed by its writer are not errors here: they count as the end of
    // the data, and the caller sees a short count or 0.
    if (dwError != ERROR_HANDLE_EOF && dwError != ERROR_BROKEN_PIPE)
      CFileException::ThrowOsError((LONG)dwError, m_strFileName);
  }
  return (UINT)dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD dwWritten = 0;
  if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  // A short write without an error means the disk is full.
  if (dwWritten != nCount) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  // Win32 takes offset and length as 32-bit halves: position 0x100000010 is passed as low 0x10 and
  // high 1. UnlockRange must later be given exactly the same range.
  if (!::LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!::UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Abort() {
  if (m_hFile != INVALID_HANDLE_VALUE) {
    ::CloseHandle(m_hFile);
    // Resetting the handle keeps the destructor from closing it a second time. Unlike Close, Abort
    // ignores a failing CloseHandle and does not throw.
    m_hFile = INVALID_HANDLE_VALUE;
  }
  m_strFileName.Empty();
}

void CFile::Flush() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  if (!::FlushFileBuffers(m_hFile)) {
    DWORD dwError = ::GetLastError();
    // Read-only handles cannot be flushed; nothing is pending on them.
    if (dwError != ERROR_ACCESS_DENIED && dwError != ERROR_INVALID_HANDLE)
      CFileException::ThrowOsError((LONG)dwError, m_strFileName);
  }
}

void CFile::Close() {
  BOOL bError = FALSE;
  DWORD dwError = 0;
  if (m_hFile != INVALID_HANDLE_VALUE) {
    bError = !::CloseHandle(m_hFile);
    if (bError) dwError = ::GetLastError();
  }
  // The object is reset before any throw, so after a failed close it counts as closed and the
  // destructor does not try again. The name is copied first because the exception still needs it.
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  CString strName = m_strFileName;
  m_strFileName.Empty();
  if (bError) CFileException::ThrowOsError((LONG)dwError, strName);
}

CString CFile::GetFileName() const { return CString(FileNamePart(m_strFileName)); }
CString CFile::GetFileTitle() const { return TitleOf(m_strFileName); }
CString CFile::GetFilePath() const { return m_strFileName; }
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName != NULL ? lpszNewName : ""; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  // The name is filled in even when the method goes on to return FALSE.
  lstrcpynA(rStatus.m_szFullName, m_strFileName, MAX_PATH);
  if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(m_hFile, &info)) return FALSE;
  rStatus.m_ctime = TimeFromFileTime(info.ftCreationTime);
  rStatus.m_atime = TimeFromFileTime(info.ftLastAccessTime);
  rStatus.m_mtime = TimeFromFileTime(info.ftLastWriteTime);
  // Some file systems record no creation or access time; the modification time then stands in for
  // it.
  if (rStatus.m_ctime.GetTime() == 0) rStatus.m_ctime = rStatus.m_mtime;
  if (rStatus.m_atime.GetTime() == 0) rStatus.m_atime = rStatus.m_mtime;
  // The size comes in two 32-bit halves and is widened before the shift: high 1 and low 5 give
  // 4294967301.
  rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
  // Only the low eight attribute bits are kept, so flags such as FILE_ATTRIBUTE_COMPRESSED (0x800)
  // are lost.
  rStatus.m_attribute = (BYTE)info.dwFileAttributes;
  return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus();
  if (lpszFileName == NULL) return FALSE;
  lstrcpynA(rStatus.m_szFullName, FullPathOf(lpszFileName), MAX_PATH);
  WIN32_FILE_ATTRIBUTE_DATA data;
  // This queries the file by name without opening it, so it also works on directories and on files
  // another process holds exclusively.
  if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
  rStatus.m_attribute = (BYTE)data.dwFileAttributes;
  rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  rStatus.m_mtime = TimeFromFileTime(data.ftLastWriteTime);
  rStatus.m_ctime = TimeFromFileTime(data.ftCreationTime);
  rStatus.m_atime = TimeFromFileTime(data.ftLastAccessTime);
  if (rStatus.m_ctime.GetTime() == 0) rStatus.m_ctime = rStatus.m_mtime;
  if (rStatus.m_atime.GetTime() == 0) rStatus.m_atime = rStatus.m_mtime;
  return TRUE;
}

void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
  DWORD wAttr = ::GetFileAttributesA(lpszFileName);
  if (wAttr == INVALID_FILE_ATTRIBUTES) CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
  // A read-only file cannot take new times; set them while it is writable.
  if ((wAttr & FILE_ATTRIBUTE_READONLY) != 0) {
    if (!::SetFileAttributesA(lpszFileName, wAttr & ~FILE_ATTRIBUTE_READONLY))
      CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
  }
  FILETIME ftCreate, ftAccess, ftWrite;
  // A time of 0 yields FALSE, and SetFileTime then gets NULL for it, which leaves that time as it
  // is.
  BOOL bCreate = FileTimeFromTime(status.m_ctime, &ftCreate);
  BOOL bAccess = FileTimeFromTime(status.m_atime, &ftAccess);
  BOOL bWrite = FileTimeFromTime(status.m_mtime, &ftWrite);
  if (bCreate || bAccess || bWrite) {
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory, and FILE_WRITE_ATTRIBUTES is all
    // the access that setting times requires.
    HANDLE hFile = ::CreateFileA(lpszFileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (hFile == INVALID_HANDLE_VALUE) CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
    BOOL bOk = ::SetFileTime(hFile, bCreate ? &ftCreate : NULL, bAccess ? &ftAccess : NULL, bWrite ? &ftWrite : NULL);
    // Saved before CloseHandle, which could change the last error.
    DWORD dwError = ::GetLastError();
    ::CloseHandle(hFile);
    if (!bOk) CFileException::ThrowOsError((LONG)dwError, lpszFileName);
  }
  DWORD dwNewAttr = status.m_attribute;
  // The second test matters when nothing was meant to change: with old and new attributes both
  // 0x21, the read-only bit was removed above and must be put back.
  if (dwNewAttr != (BYTE)wAttr || (wAttr & FILE_ATTRIBUTE_READONLY) != 0) {
    // An empty mask is passed as FILE_ATTRIBUTE_NORMAL, the value that stands for no other
    // attributes.
    if (!::SetFileAttributesA(lpszFileName, dwNewAttr == 0 ? FILE_ATTRIBUTE_NORMAL : dwNewAttr))
      CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
  }
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  // The exception carries the old name, even if the new name caused the failure.
  if (!::MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
  if (!::DeleteFileA(lpszFileName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}

// ================================================================= CMemFile

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(NULL),
      m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL), m_bAutoDelete(TRUE) {
  // Attach looks at m_lpBuffer to decide whether to free something, so the members must be
  // initialised before this call.
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  // In this destructor Free is always CMemFile's version, so a derived class with another
  // allocator must release its buffer in its own destructor and clear the pointer.
  if (m_lpBuffer != NULL && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = NULL;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer != NULL && m_bAutoDelete) Free(m_lpBuffer);
  if (lpBuffer == NULL && nBufferSize != 0) AfxThrowInvalidArgException();
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = nBufferSize;
  // With no growth the buffer counts as existing data and is readable at once. With growth it is
  // empty scratch space: 100 bytes attached with a grow size of 50 start as a file of length 0.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  // The caller keeps ownership until GrowFile has to move the data into a block of its own.
  m_bAutoDelete = FALSE;
}

// Passes the buffer to the caller, who must release it in the way it was allocated. The grow size
// is kept, so a later write on a growing file starts a new buffer.
BYTE* CMemFile::Detach() {
  BYTE* lpBuffer = m_lpBuffer;
  m_lpBuffer = NULL;
  m_nFileSize = 0;
  m_nBufferSize = 0;
  m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return (BYTE*)malloc(nBytes); }
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return (BYTE*)realloc(lpMem, nBytes); }
BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) {
  return (BYTE*)memcpy(lpMemTarget, lpMemSource, nBytes);
}
void CMemFile::Free(BYTE* lpMem) { free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  // A fixed buffer (grow size 0) cannot take more bytes.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  SIZE_T dwNewBufferSize = m_nBufferSize;
  // The size rises in whole steps: from 0 with a grow size of 1024, a request for 2500 bytes gives
  // 3072. The test inside stops the sum from wrapping around.
  while (dwNewBufferSize < dwNewLen) {
    if (dwNewBufferSize > (SIZE_T)-1 - m_nGrowBytes) AfxThrowMemoryException();
    dwNewBufferSize += m_nGrowBytes;
  }
  BYTE* lpNew;
  if (m_lpBuffer == NULL) {
    lpNew = Alloc(dwNewBufferSize);
  } else if (!m_bAutoDelete) {
    // The caller's buffer stays the caller's: move into our own memory.
    lpNew = Alloc(dwNewBufferSize);
    if (lpNew != NULL) Memcpy(lpNew, m_lpBuffer, m_nFileSize);
  } else {
    lpNew = Realloc(m_lpBuffer, dwNewBufferSize);
  }
  // The members are still unchanged here, so after a failed allocation the old buffer and its
  // contents remain in use.
  if (lpNew == NULL) AfxThrowMemoryException();
  m_lpBuffer = lpNew;
  m_nBufferSize = dwNewBufferSize;
  m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }
ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG lNewPos;
  switch (nFrom) {
    case begin:
      lNewPos = lOff;
      break;
    case current:
      lNewPos = (LONGLONG)m_nPosition + lOff;
      break;
    case end:
      lNewPos = (LONGLONG)m_nFileSize + lOff;
      break;
    default:
      AfxThrowInvalidArgException();
      return 0;
  }
  if (lNewPos < 0) AfxThrowFileException(CFileException::badSeek);
  // Positions beyond what SIZE_T can hold are refused. Seeking past the end is allowed and
  // allocates nothing until a write.
  if ((ULONGLONG)lNewPos > (SIZE_T)-1) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = (SIZE_T)lNewPos;
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > (SIZE_T)-1) AfxThrowMemoryException();
  if (dwNewLen > m_nBufferSize) GrowFile((SIZE_T)dwNewLen);
  // Bytes added by lengthening read as zeros. This must follow GrowFile, which makes room for them
  // but does not clear them.
  if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
  // Shortening pulls the position back to the new end, but unlike CFile::SetLength a longer length
  // leaves it alone.
  if (dwNewLen < m_nPosition) m_nPosition = (SIZE_T)dwNewLen;
  m_nFileSize = (SIZE_T)dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  SIZE_T nRead = m_nFileSize - m_nPosition;
  // Reads stop at the end: with length 10, position 8 and a request for 5, two bytes are returned.
  if (nRead > nCount) nRead = nCount;
  Memcpy((BYTE*)lpBuf, m_lpBuffer + m_nPosition, nRead);
  m_nPosition += nRead;
  return (UINT)nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  // Checked before the addition, since a wrapped nEnd would look small enough to skip GrowFile.
  if (m_nPosition > (SIZE_T)-1 - nCount) AfxThrowMemoryException();
  SIZE_T nEnd = m_nPosition + nCount;
  if (nEnd > m_nBufferSize) GrowFile(nEnd);
  // A gap left by seeking past the end reads as zeros.
  if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  // The file must have grown and the gap been cleared by now. With length 10, position 15 and 5
  // bytes, bytes 10 to 14 are zeroed, 15 to 19 written, and the length becomes 20.
  Memcpy(m_lpBuffer + m_nPosition, (const BYTE*)lpBuf, nCount);
  m_nPosition = nEnd;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::Flush() {}
CFile* CMemFile::Duplicate() const {
  AfxThrowNotSupportedException();
  // Never reached, because the call above throws; it only gives the function a return value.
  return NULL;
}

void CMemFile::Close() {
  // With the grow size at 0, a later write fails with a memory exception instead of starting a new
  // buffer.
  m_nGrowBytes = 0;
  m_nPosition = 0;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  if (m_lpBuffer != NULL && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = NULL;
}

void CMemFile::Abort() { Close(); }

// ============================================================== CSharedFile

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_hGlobalMemory(NULL), m_bAllowGrow(TRUE) {}

CSharedFile::~CSharedFile() {
  // This has to happen here: once the base destructor runs, Free would be the CMemFile version,
  // which calls free() on memory that came from GlobalAlloc.
  if (m_lpBuffer != NULL && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = NULL;
}

// The buffer is kept locked while the file owns it.
BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
  HGLOBAL hMem = ::GlobalAlloc(m_nAllocFlags, nBytes);
  if (hMem == NULL) return NULL;
  BYTE* p = (BYTE*)::GlobalLock(hMem);
  if (p == NULL) {
    ::GlobalFree(hMem);
    return NULL;
  }
  // Stored only once the lock has succeeded, so a failed allocation leaves the previous handle in
  // place.
  m_hGlobalMemory = hMem;
  return p;
}

BYTE* CSharedFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
  // GrowFile turns this NULL into a memory exception, so a block set with bAllowGrow FALSE can be
  // overwritten but not enlarged.
  if (!m_bAllowGrow) return NULL;
  if (lpMem == NULL || m_hGlobalMemory == NULL) return Alloc(nBytes);
  ::GlobalUnlock(m_hGlobalMemory);
  // The block is unlocked first so that it may move. The address can therefore change, and the
  // caller must use the returned pointer.
  HGLOBAL hNew = ::GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags | GMEM_MOVEABLE);
  if (hNew == NULL) {
    ::GlobalLock(m_hGlobalMemory);
    // The old block is still valid after a failed GlobalReAlloc; it was locked again to match the
    // unlock that Free or Detach will do.
    return NULL;
  }
  m_hGlobalMemory = hNew;
  return (BYTE*)::GlobalLock(hNew);
}

void CSharedFile::Free(BYTE* lpMem) {
  // The block is released through its handle; lpMem only tells whether there is anything to free.
  if (lpMem == NULL || m_hGlobalMemory == NULL) return;
  ::GlobalUnlock(m_hGlobalMemory);
  ::GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = NULL;
}

// Gives the block to the caller, unlocked, and leaves the file empty. The caller must pass it on
// or release it with GlobalFree.
HGLOBAL CSharedFile::Detach() {
  HGLOBAL hMem = m_hGlobalMemory;
  SIZE_T nLength = m_nFileSize;
  BOOL bOwned = m_bAutoDelete;
  if (hMem == NULL || m_lpBuffer == NULL) {
    // Nothing written yet: hand over an empty block all the same.
    hMem = ::GlobalAlloc(m_nAllocFlags, 1);
    m_hGlobalMemory = NULL;
    m_lpBuffer = NULL;
    CMemFile::Detach();
    return hMem;
  }
  ::GlobalUnlock(hMem);
  // Readers of clipboard data go by GlobalSize: give them the exact length.
  if (bOwned && nLength > 0 && nLength < m_nBufferSize) {
    // With 3000 bytes written into a 4096-byte buffer the block is cut to 3000. If that fails, the
    // larger block is returned with its contents intact.
    HGLOBAL hSmaller = ::GlobalReAlloc(hMem, nLength, GMEM_MOVEABLE);
    if (hSmaller != NULL) hMem = hSmaller;
  }
  m_hGlobalMemory = NULL;
  // Cleared so that neither destructor frees the block that now belongs to the caller.
  m_lpBuffer = NULL;
  CMemFile::Detach();
  return hMem;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  if (m_lpBuffer != NULL && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = NULL;
  m_hGlobalMemory = NULL;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  // A NULL handle just leaves an empty file, with the old buffer already released if the file
  // owned it.
  if (hGlobalMemory == NULL) return;
  BYTE* p = (BYTE*)::GlobalLock(hGlobalMemory);
  if (p == NULL) AfxThrowMemoryException();
  m_hGlobalMemory = hGlobalMemory;
  m_lpBuffer = p;
  // The whole block counts as file contents. GlobalSize may be larger than the size originally
  // asked for, so the length can include a few bytes of padding.
  m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
  m_bAllowGrow = bAllowGrow;
  // The file now owns the block and frees it, like one it allocated.
  m_bAutoDelete = TRUE;
}
