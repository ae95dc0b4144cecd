/*
 * Bounded text copying and registry access for the printing code. The two readers take a key the
 * caller has already opened and accept a value only when its type matches, while the DEVMODE copy
 * opens and closes its own keys. Failure is reported as FALSE alone.
 */
#include "editor/printing/PrintingUtil.h"

#include <string.h>

#include <vector>

void CopyText(LPSTR pszDest, size_t nSize, LPCSTR pszSrc) {
  if (pszDest == NULL || nSize == 0) return;
  if (pszSrc == NULL) pszSrc = "";
  // The search stops at nSize - 1, so a long source is cut: with nSize 4, "abcdef" gives n = 3 and
  // the result "abc".
  size_t n = strnlen(pszSrc, nSize - 1);
  memmove(pszDest, pszSrc, n);
  pszDest[n] = '\0';
}

BOOL ReadRegText(HKEY hKey, LPCSTR pszValue, LPSTR pszBuffer, DWORD cbBuffer) {
  if (pszBuffer == NULL || cbBuffer == 0) return FALSE;
  pszBuffer[0] = '\0';
  DWORD dwType = 0, cb = cbBuffer - 1;
  if (::RegQueryValueExA(hKey, pszValue, NULL, &dwType, (LPBYTE)pszBuffer, &cb) != ERROR_SUCCESS ||
      (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) {
    pszBuffer[0] = '\0';
    return FALSE;
  }
  // The stored text need not be terminated: end it inside the buffer.
  if (cb > cbBuffer - 1) cb = cbBuffer - 1;
  pszBuffer[cb] = '\0';
  return TRUE;
}

BOOL ReadRegDword(HKEY hKey, LPCSTR pszValue, DWORD* pdwValue) {
  DWORD dwType = 0, dw = 0, cb = sizeof(dw);
  if (::RegQueryValueExA(hKey, pszValue, NULL, &dwType, (LPBYTE)&dw, &cb) != ERROR_SUCCESS || dwType != REG_DWORD ||
      cb != sizeof(dw))
    return FALSE;
  // A NULL pdwValue turns the call into a check that the value exists; on failure the caller's
  // variable keeps its content.
  if (pdwValue) *pdwValue = dw;
  return TRUE;
}

BOOL CopyPerUserDevMode(LPCSTR pszPrinter) {
  HKEY hFrom = NULL, hTo = NULL;
  BOOL bOk = FALSE;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Printers\\DevModePerUser", 0, KEY_READ, &hFrom) == ERROR_SUCCESS) {
    DWORD dwType = 0, cb = 0;
    if (::RegQueryValueExA(hFrom, pszPrinter, NULL, &dwType, NULL, &cb) == ERROR_SUCCESS) {
      // The extra byte keeps the buffer non-empty for a value of zero bytes.
      std::vector<BYTE> data(cb + 1);
      if (::RegQueryValueExA(hFrom, pszPrinter, NULL, &dwType, data.data(), &cb) == ERROR_SUCCESS &&
          ::RegCreateKeyExA(HKEY_CURRENT_USER, "Printers\\DevModes2", 0, NULL, 0, KEY_WRITE, NULL, &hTo, NULL) ==
              ERROR_SUCCESS) {
        bOk = ::RegSetValueExA(hTo, pszPrinter, 0, dwType, data.data(), cb) == ERROR_SUCCESS;
        ::RegCloseKey(hTo);
      }
    }
    ::RegCloseKey(hFrom);
  }
  return bOk;
}
