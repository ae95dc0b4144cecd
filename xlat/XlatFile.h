// Binary file on a Win32 handle. Failures raise CXlatFileException so that a
// conversion can map every file error of a step onto one error code.
#pragma once

#include <windows.h>

// A source file that can be read: it exists and is not a folder.
inline bool XlatSourceFileExists(LPCSTR path)
{
    const DWORD attributes = path && *path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class CXlatFileException
{
public:
    explicit CXlatFileException(DWORD osError) : m_osError(osError) {}
    DWORD OsError() const { return m_osError; }
private:
    DWORD m_osError;
};

class CXlatFile
{
public:
    enum OpenMode { modeRead, modeReadWrite, modeCreate };

    CXlatFile() = default;
    CXlatFile(LPCSTR path, OpenMode mode) { Open(path, mode); }
    ~CXlatFile() { Close(); }
    CXlatFile(const CXlatFile&) = delete;
    CXlatFile& operator=(const CXlatFile&) = delete;
    CXlatFile(CXlatFile&& other) noexcept : m_h(other.m_h) { other.m_h = INVALID_HANDLE_VALUE; }
    CXlatFile& operator=(CXlatFile&& other) noexcept;

    // modeCreate creates or truncates the file and opens it for reading and writing.
    void Open(LPCSTR path, OpenMode mode);
    void Close();
    bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }

    void Write(const void* data, DWORD size);
    DWORD Read(void* data, DWORD size);       // bytes read, fewer at the end of the file
    void ReadExact(void* data, DWORD size);   // raises when fewer bytes come back
    ULONGLONG Seek(LONGLONG pos, DWORD method = FILE_BEGIN);
    ULONGLONG SeekToEnd() { return Seek(0, FILE_END); }
    ULONGLONG GetPosition() { return Seek(0, FILE_CURRENT); }
    ULONGLONG GetLength();
    FILETIME GetLastWriteTime();

private:
    HANDLE m_h = INVALID_HANDLE_VALUE;
};

// Raised for a short read of data that must be there.
#define XLAT_FILE_SHORT_READ  ERROR_HANDLE_EOF
