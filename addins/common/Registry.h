// Registry helpers of the add-ins.
#pragma once

#include <windows.h>

// Reads a string value into pBuffer; 1, or -1 with an empty buffer when
// the key or the value cannot be read.
int ReadRegistryString(HKEY hRoot, const char* pszKey, const char* pszValue, char* pBuffer, DWORD cbBuffer);
