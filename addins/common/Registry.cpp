/*
 * Reads one registry string, plain or expandable, into the caller's buffer, which is cleared
 * beforehand and again on failure.
 */
#include "addins/common/Registry.h"

#include <cstring>

int ReadRegistryString(HKEY hRoot, const char* pszKey, const char* pszValue, char* pBuffer, DWORD cbBuffer) {
  if (pBuffer == NULL || cbBuffer == 0) return -1;
  std::memset(pBuffer, 0, cbBuffer);
  HKEY h;
  if (::RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return -1;
  // One byte is held back as a terminator, since stored strings may lack their own.
  DWORD type = 0, cb = cbBuffer - 1;
  LONG rc = ::RegQueryValueExA(h, pszValue, NULL, &type, (BYTE*)pBuffer, &cb);
  ::RegCloseKey(h);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    std::memset(pBuffer, 0, cbBuffer);
    return -1;
  }
  pBuffer[cbBuffer - 1] = 0;
  return 1;
}
