// Interface of the tape-detection library wxmdamm as the editor binds it:
// seven exports looked up by their plain names, all stdcall (WINAPI).
//
// This stand-in reports, for each printer, the tape configured under
// HKEY_CURRENT_USER "Software\WxMdamm\Tapes": a REG_DWORD value named after
// the printer holding 0x00KKFFWW (KK kind byte, FF flag byte, WW width
// byte). A printer without a value is refused by InitializeEx.
#pragma once

#include <windows.h>

#define WXMDAMM_TAPES_KEY "Software\\WxMdamm\\Tapes"

typedef DWORD(WINAPI* PFN_GETWXTAPECODE)(void);
typedef BOOL(WINAPI* PFN_READSTART)(void);
typedef BOOL(WINAPI* PFN_READSTOP)(void);
typedef BOOL(WINAPI* PFN_INITIALIZE)(void);
typedef BOOL(WINAPI* PFN_INITIALIZEEX)(LPCSTR pszPrinter);
typedef void(WINAPI* PFN_EXITWXINFO)(void);
// Two 32-bit values (the configured word and the tick count of the read),
// then the flag, width and kind bytes of the loaded tape.
typedef BOOL(WINAPI* PFN_GETWXINFOONTIME)(DWORD* pdwValue1, DWORD* pdwValue2, BYTE* pbFlags, BYTE* pbWidth,
                                          BYTE* pbKind);
