// Tape-detection library stand-in: answers the tape configured per printer.
#include "platform/wxmdamm/WxMdamm.h"

#include <string.h>

namespace {

// Answers tape queries from per-printer registry values. InitializeEx must accept a printer first;
// it keeps the name, and both query calls look that name up afresh, so a changed value shows at
// the next call. ExitWXInfo ends this until another InitializeEx.
char g_szPrinter[260];
BOOL g_bOpen = FALSE;
BOOL g_bReading = FALSE;

BOOL ReadConfiguredTape(LPCSTR pszPrinter, DWORD* pdw) {
  HKEY h = NULL;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, WXMDAMM_TAPES_KEY, 0, KEY_READ, &h) != ERROR_SUCCESS) return FALSE;
  DWORD dwType = 0, dw = 0, cb = sizeof(dw);
  // A value of another type or size counts as no tape.
  BOOL bOk = ::RegQueryValueExA(h, pszPrinter, NULL, &dwType, (LPBYTE)&dw, &cb) == ERROR_SUCCESS &&
             dwType == REG_DWORD && cb == sizeof(dw);
  ::RegCloseKey(h);
  if (bOk && pdw) *pdw = dw;
  return bOk;
}

}  // namespace

extern "C" {

BOOL WINAPI Initialize(void) { return TRUE; }

BOOL WINAPI InitializeEx(LPCSTR pszPrinter) {
  // Cleared first, so a refused name also closes the printer opened before.
  g_bOpen = FALSE;
  // 259 characters is the longest name that fits with its terminator.
  if (pszPrinter == NULL || pszPrinter[0] == '\0' || strlen(pszPrinter) >= sizeof(g_szPrinter)) return FALSE;
  if (!ReadConfiguredTape(pszPrinter, NULL)) return FALSE;
  strcpy(g_szPrinter, pszPrinter);
  g_bOpen = TRUE;
  return TRUE;
}

void WINAPI ExitWXInfo(void) {
  g_bOpen = FALSE;
  g_bReading = FALSE;
  g_szPrinter[0] = '\0';
}

BOOL WINAPI ReadStart(void) {
  g_bReading = g_bOpen;
  return g_bReading;
}

BOOL WINAPI ReadStop(void) {
  g_bReading = FALSE;
  return TRUE;
}

BOOL WINAPI GetWXInfoOnTime(DWORD* pdwValue1, DWORD* pdwValue2, BYTE* pbFlags, BYTE* pbWidth, BYTE* pbKind) {
  DWORD dw = 0;
  if (!g_bOpen || !ReadConfiguredTape(g_szPrinter, &dw)) return FALSE;
  if (pdwValue1) *pdwValue1 = dw;
  if (pdwValue2) *pdwValue2 = ::GetTickCount();
  if (pbFlags) *pbFlags = (BYTE)(dw >> 8);
  if (pbWidth) *pbWidth = (BYTE)dw;
  if (pbKind) *pbKind = (BYTE)(dw >> 16);
  return TRUE;
}

DWORD WINAPI GetWXTapeCode(void) {
  DWORD dw = 0;
  if (!g_bOpen || !ReadConfiguredTape(g_szPrinter, &dw)) return 0;
  // Leaves out the flag byte: 0x00020118 gives 0x00020018. Zero also means failure.
  return (((dw >> 16) & 0xFF) << 16) + (dw & 0xFF);
}

}  // extern "C"
