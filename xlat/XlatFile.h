// Binary file on a Win32 handle. Failures raise CXlatFileException so that a
// conversion can map every file error of a step onto one error code.
#pragma once

#include <windows.h>

// A source file that can be read: it exists and is not a folder.
inline bool XlatSourceFileExists(LPCSTR path) {
  const DWORD attributes = path && *path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Offset of the file name in path: after the last '\\' or '/', where a
// trail byte of a double-byte character of the ANSI code page is no separator.
inline size_t XlatFileNameOffset(LPCSTR path) {
  size_t name = 0;
  for (size_t i = 0; path && path[i]; ++i) {
    if (IsDBCSLeadByte((BYTE)path[i]) && path[i + 1])
      ++i;
    else if (path[i] == '\\' || path[i] == '/')
      name = i + 1;
  }
  return name;
}

class CXlatFileException {
 public:
  explicit CXlatFileException(DWORD osError) : m_osError(osError) {}
  DWORD OsError() const { return m_osError; }

 private:
  DWORD m_osError;
};

class CXlatFile {
 public:
  enum OpenMode { modeRead, modeReadWrite, modeCreate, modeCreateNew };

  CXlatFile() = default;
  CXlatFile(LPCSTR path, OpenMode mode) { Open(path, mode); }
  ~CXlatFile() { Close(); }
  CXlatFile(const CXlatFile&) = delete;
  CXlatFile& operator=(const CXlatFile&) = delete;
  CXlatFile(CXlatFile&& other) noexcept : m_h(other.m_h) { other.m_h = INVALID_HANDLE_VALUE; }
  CXlatFile& operator=(CXlatFile&& other) noexcept;

  // modeCreate creates or truncates the file and opens it for reading and
  // writing; modeCreateNew creates a file that must not exist yet (raising
  // with ERROR_FILE_EXISTS when it does) and may also rename it.
  void Open(LPCSTR path, OpenMode mode);
  void Close();
  bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
  // Renames the open file (opened with modeCreateNew) to path on the same
  // drive, replacing a file of that name. False when the platform refuses
  // or path does not name a file on a drive letter.
  bool RenameTo(LPCSTR path);

  void Write(const void* data, DWORD size);
  DWORD Read(void* data, DWORD size);      // bytes read, fewer at the end of the file
  void ReadExact(void* data, DWORD size);  // raises when fewer bytes come back
  ULONGLONG Seek(LONGLONG pos, DWORD method = FILE_BEGIN);
  ULONGLONG SeekToEnd() { return Seek(0, FILE_END); }
  ULONGLONG GetPosition() { return Seek(0, FILE_CURRENT); }
  ULONGLONG GetLength();
  FILETIME GetLastWriteTime();

 private:
  HANDLE m_h = INVALID_HANDLE_VALUE;
};

// Raised for a short read of data that must be there.
#define XLAT_FILE_SHORT_READ ERROR_HANDLE_EOF
