#include "xlat/XlatFile.h"

CXlatFile& CXlatFile::operator=(CXlatFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_h = other.m_h;
        other.m_h = INVALID_HANDLE_VALUE;
    }
    return *this;
}

void CXlatFile::Open(LPCSTR path, OpenMode mode)
{
    Close();
    if (!path || !*path)
        throw CXlatFileException(ERROR_INVALID_NAME);
    const DWORD access = mode == modeRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD share = mode == modeRead ? FILE_SHARE_READ : 0;
    const DWORD disposition = mode == modeCreate ? CREATE_ALWAYS : OPEN_EXISTING;
    m_h = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_h == INVALID_HANDLE_VALUE)
        throw CXlatFileException(GetLastError());
}

void CXlatFile::Close()
{
    if (m_h != INVALID_HANDLE_VALUE) {
        CloseHandle(m_h);
        m_h = INVALID_HANDLE_VALUE;
    }
}

void CXlatFile::Write(const void* data, DWORD size)
{
    DWORD written = 0;
    if (!WriteFile(m_h, data, size, &written, nullptr))
        throw CXlatFileException(GetLastError());
    if (written != size)
        throw CXlatFileException(ERROR_DISK_FULL);
}

DWORD CXlatFile::Read(void* data, DWORD size)
{
    DWORD got = 0;
    if (!ReadFile(m_h, data, size, &got, nullptr))
        throw CXlatFileException(GetLastError());
    return got;
}

void CXlatFile::ReadExact(void* data, DWORD size)
{
    if (Read(data, size) != size)
        throw CXlatFileException(XLAT_FILE_SHORT_READ);
}

ULONGLONG CXlatFile::Seek(LONGLONG pos, DWORD method)
{
    LARGE_INTEGER dist, result;
    dist.QuadPart = pos;
    if (!SetFilePointerEx(m_h, dist, &result, method))
        throw CXlatFileException(GetLastError());
    return (ULONGLONG)result.QuadPart;
}

ULONGLONG CXlatFile::GetLength()
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_h, &size))
        throw CXlatFileException(GetLastError());
    return (ULONGLONG)size.QuadPart;
}

FILETIME CXlatFile::GetLastWriteTime()
{
    FILETIME ft = {};
    if (!GetFileTime(m_h, nullptr, nullptr, &ft))
        throw CXlatFileException(GetLastError());
    return ft;
}
