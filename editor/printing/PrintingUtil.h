// Small helpers shared by the printing code: bounded text copies and the
// registry reads around the printer driver keys.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <string.h>

// Bounded little-endian reads and writes inside a block of n bytes (driver
// private data, page blocks): a read past the end gives 0, a write past the
// end does nothing.
inline BYTE Rd8(const BYTE* p, DWORD n, DWORD off) { return (p != NULL && off < n) ? p[off] : 0; }
inline WORD Rd16(const BYTE* p, DWORD n, DWORD off) {
  WORD w = 0;
  if (p != NULL && off <= n && n - off >= 2) memcpy(&w, p + off, 2);
  return w;
}
inline DWORD Rd32(const BYTE* p, DWORD n, DWORD off) {
  DWORD dw = 0;
  if (p != NULL && off <= n && n - off >= 4) memcpy(&dw, p + off, 4);
  return dw;
}
inline void Wr8(BYTE* p, DWORD n, DWORD off, BYTE b) {
  if (p != NULL && off < n) p[off] = b;
}
inline void Wr16(BYTE* p, DWORD n, DWORD off, WORD w) {
  if (p != NULL && off <= n && n - off >= 2) memcpy(p + off, &w, 2);
}
inline void Wr32(BYTE* p, DWORD n, DWORD off, DWORD dw) {
  if (p != NULL && off <= n && n - off >= 4) memcpy(p + off, &dw, 4);
}

// Copies at most nSize - 1 characters and always terminates (nothing when
// nSize is 0). A NULL source copies an empty text.
void CopyText(LPSTR pszDest, size_t nSize, LPCSTR pszSrc);

// Reads a REG_SZ value into the buffer, bounded and terminated even when the
// stored value is not; FALSE when the key or value is missing or not text.
BOOL ReadRegText(HKEY hKey, LPCSTR pszValue, LPSTR pszBuffer, DWORD cbBuffer);
// Reads a REG_DWORD value; FALSE when missing or of another type.
BOOL ReadRegDword(HKEY hKey, LPCSTR pszValue, DWORD* pdwValue);

// Copies the value named after the printer from HKEY_CURRENT_USER
// "Printers\DevModePerUser" to "Printers\DevModes2" with the same type;
// TRUE only when both the read and the write worked.
BOOL CopyPerUserDevMode(LPCSTR pszPrinter);
