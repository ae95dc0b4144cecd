/*
 * Owns one Win32 file handle: opening and move-assigning first close whatever was held, and
 * INVALID_HANDLE_VALUE marks the closed state. Reads and writes go on from the handle's own
 * position, which Seek moves. System errors in these calls are raised with their error code, while
 * RenameTo answers false. RenameTo works on the open handle, so it has to come before Close.
 */
#include "xlat/XlatFile.h"

#include <cstring>
#include <vector>

CXlatFile& CXlatFile::operator=(CXlatFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_h = other.m_h;
    // Leaves other closed, so that its destructor does not close the handle now held here.
    other.m_h = INVALID_HANDLE_VALUE;
  }
  return *this;
}

void CXlatFile::Open(LPCSTR path, OpenMode mode) {
  // Closing comes before the checks, so a failed Open leaves the object closed even if it held a
  // file before.
  Close();
  if (!path || !*path) throw CXlatFileException(ERROR_INVALID_NAME);
  DWORD access = mode == modeRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Renaming through the handle needs DELETE access, which read and write access do not include.
  if (mode == modeCreateNew) access |= DELETE;
  const DWORD share = mode == modeRead ? FILE_SHARE_READ : 0;
  const DWORD disposition = mode == modeCreate ? CREATE_ALWAYS : mode == modeCreateNew ? CREATE_NEW : OPEN_EXISTING;
  m_h = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_h == INVALID_HANDLE_VALUE) throw CXlatFileException(GetLastError());
}

void CXlatFile::Close() {
  if (m_h != INVALID_HANDLE_VALUE) {
    CloseHandle(m_h);
    m_h = INVALID_HANDLE_VALUE;
  }
}

bool CXlatFile::RenameTo(LPCSTR path) {
  if (m_h == INVALID_HANDLE_VALUE || !path || !*path) return false;
  // The handle's rename is given the system's own form of a full path
  // (\??\C:\folder\name): a bare name is read against the file's folder
  // on some platforms and against the current folder on others.
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path, MAX_PATH, full, nullptr);
  // A buffer that is too small yields the size needed, hence the upper check.
  if (n == 0 || n >= MAX_PATH) return false;
  // Setting bit 0x20 folds the letter to lower case; a network path starts with a backslash, which
  // becomes 0x7C and falls above 'z'.
  const BYTE drive = (BYTE)(full[0] | 0x20);
  if (drive < 'a' || drive > 'z' || full[1] != ':' || full[2] != '\\' || !full[XlatFileNameOffset(full)]) return false;
  const int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, full, -1, nullptr, 0);
  if (chars <= 1) return false;
  static const WCHAR kPrefix[] = L"\\??\\";
  const size_t prefixChars = sizeof(kPrefix) / sizeof(WCHAR) - 1;
  std::vector<BYTE> info(sizeof(FILE_RENAME_INFO) + (prefixChars + (size_t)chars) * sizeof(WCHAR));
  FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  memcpy(rename->FileName, kPrefix, prefixChars * sizeof(WCHAR));
  if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, full, -1, rename->FileName + prefixChars, chars)) return false;
  // In bytes and without the terminator: C:\a.pd3 makes chars 9, so (4 + 9 - 1) * 2 = 24.
  rename->FileNameLength = (DWORD)(prefixChars + (size_t)chars - 1) * sizeof(WCHAR);
  return SetFileInformationByHandle(m_h, FileRenameInfo, rename, (DWORD)info.size()) != 0;
}

void CXlatFile::Write(const void* data, DWORD size) {
  DWORD written = 0;
  if (!WriteFile(m_h, data, size, &written, nullptr)) throw CXlatFileException(GetLastError());
  if (written != size) throw CXlatFileException(ERROR_DISK_FULL);
}

DWORD CXlatFile::Read(void* data, DWORD size) {
  DWORD got = 0;
  if (!ReadFile(m_h, data, size, &got, nullptr)) throw CXlatFileException(GetLastError());
  return got;
}

void CXlatFile::ReadExact(void* data, DWORD size) {
  if (Read(data, size) != size) throw CXlatFileException(XLAT_FILE_SHORT_READ);
}

ULONGLONG CXlatFile::Seek(LONGLONG pos, DWORD method) {
  LARGE_INTEGER dist, result;
  dist.QuadPart = pos;
  if (!SetFilePointerEx(m_h, dist, &result, method)) throw CXlatFileException(GetLastError());
  return (ULONGLONG)result.QuadPart;
}

ULONGLONG CXlatFile::GetLength() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_h, &size)) throw CXlatFileException(GetLastError());
  return (ULONGLONG)size.QuadPart;
}

FILETIME CXlatFile::GetLastWriteTime() {
  FILETIME ft = {};
  if (!GetFileTime(m_h, nullptr, nullptr, &ft)) throw CXlatFileException(GetLastError());
  return ft;
}
