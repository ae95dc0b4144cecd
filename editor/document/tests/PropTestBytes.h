// Little-endian byte builder for expected property-set streams.
#pragma once

#include <windows.h>
#include <string.h>

#include <vector>

// Collects the bytes of an expected stream in v; the append calls return the builder, so they
// chain. Words and dwords go in low byte first; lpstr counts the NUL and pads, so "Mine" counts 5
// and gets 3 zeros.
struct PropBytes {
  std::vector<BYTE> v;
  PropBytes& u16(WORD w) {
    v.push_back(LOBYTE(w));
    v.push_back(HIBYTE(w));
    return *this;
  }
  PropBytes& u32(DWORD d) {
    u16(LOWORD(d));
    return u16(HIWORD(d));
  }
  PropBytes& raw(const void* p, size_t n) {
    v.insert(v.end(), (const BYTE*)p, (const BYTE*)p + n);
    return *this;
  }
  PropBytes& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  PropBytes& lpstr(const char* psz) {  // type, count, text, NUL, padding
    DWORD n = (DWORD)strlen(psz) + 1;
    u32(30).u32(n).raw(psz, n);
    return zeros((4 - n % 4) % 4);
  }
};
