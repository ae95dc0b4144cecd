#include "xlat/RowCompressor.h"

#include <cstring>

UINT CRowCompressor::CountRun(const BYTE* p, const BYTE* end)
{
    UINT n = 1;
    while (n < 129 && p + n < end && p[n] == p[0])
        ++n;
    return n;
}

UINT CRowCompressor::CountLiteral(const BYTE* p, const BYTE* end)
{
    for (UINT i = 0;; ++i) {
        if (p + i + 1 >= end || p[i] == p[i + 1])
            return i + 1;
        if (i + 1 >= 127)
            return 128;
    }
}

DWORD CRowCompressor::CompressRow(const BYTE* source, UINT length, BYTE* destination)
{
    const BYTE* p = source;
    const BYTE* end = source + length;
    BYTE* out = destination;
    while (p < end) {
        const UINT n = CountRun(p, end);
        if (n >= 2) {
            *out++ = (BYTE)(257 - n);
            *out++ = *p;
            p += n;
        } else {
            const UINT m = CountLiteral(p, end);
            *out++ = (BYTE)(m - 1);
            memcpy(out, p, m);
            out += m;
            p += m;
        }
    }
    return (DWORD)(out - destination);
}

DWORD CRowCompressor::CompressRows(const BYTE* source, UINT rowBytes, UINT rowCount,
                                   BYTE* destination, int /*flag*/)
{
    DWORD total = 0;
    for (UINT r = 0; r < rowCount; ++r)
        total += CompressRow(source + (size_t)r * rowBytes, rowBytes, destination + total);
    return total;
}
