// Small helpers shared by the printing code: bounded text copies and the
// registry reads around the printer driver keys.
#pragma once

#include <windows.h>

#include <stddef.h>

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
