// Port library: opens the connection to a printer's port, moves bytes with
// time-outs and serialises access between processes with a named lock.
// Exported by name and at fixed ordinals 1-8 (see wxfilo.def); XfDrv binds the
// ordinals, the printer settings tool binds the names.
#pragma once
#include <windows.h>

#ifdef WXFILO_BUILDING
#define WXFILO_API extern "C" __declspec(dllexport)
#else
#define WXFILO_API extern "C" __declspec(dllimport)
#endif

enum WxFiloOrdinal : WORD {
  WXFILO_ORD_WRITE = 1,
  WXFILO_ORD_READ = 2,
  WXFILO_ORD_INIT = 3,
  WXFILO_ORD_WRITE_EZ = 4,
  WXFILO_ORD_READ_EZ = 5,
  WXFILO_ORD_RESET = 6,
  WXFILO_ORD_LOCK = 7,
  WXFILO_ORD_UNLOCK = 8,
};

// Write: all of `length` bytes within `timeout` ms; TRUE when every byte went out.
// Read (Ez): waits until `length` bytes arrived or the time-out ran out; TRUE when
// all arrived. Read (plain): returns as soon as some bytes arrived; TRUE when any did.
// Both report the count moved through the third argument (never more than `length`).
typedef BOOL(WINAPI* PFN_WXWRITE)(const void* data, DWORD length, DWORD* written, DWORD timeout);
typedef BOOL(WINAPI* PFN_WXREAD)(void* buffer, DWORD length, DWORD* read, DWORD timeout);
// Opens the port of the named printer. The second argument is the caller's
// open block; this library neither reads nor writes it.
typedef BOOL(WINAPI* PFN_WXFILEINIT)(LPCSTR printerName, const void* openBlock);
// Discards whatever the printer sent that nobody has read yet.
typedef BOOL(WINAPI* PFN_WXRESETPORT)(void);
// Takes the inter-process lock of the named port, waiting at most `timeout` ms.
typedef BOOL(WINAPI* PFN_WXLOCKPORT)(LPCSTR lockName, DWORD flags, DWORD timeout);
typedef BOOL(WINAPI* PFN_WXUNLOCKPORT)(void);

WXFILO_API BOOL WINAPI WXWriteFile(const void* data, DWORD length, DWORD* written, DWORD timeout);
WXFILO_API BOOL WINAPI WXReadFile(void* buffer, DWORD length, DWORD* read, DWORD timeout);
WXFILO_API BOOL WINAPI WXFileInit(LPCSTR printerName, const void* openBlock);
WXFILO_API BOOL WINAPI WXWriteFileEz(const void* data, DWORD length, DWORD* written, DWORD timeout);
WXFILO_API BOOL WINAPI WXReadFileEz(void* buffer, DWORD length, DWORD* read, DWORD timeout);
WXFILO_API BOOL WINAPI WXResetPort(void);
WXFILO_API BOOL WINAPI WXLockPort(LPCSTR lockName, DWORD flags, DWORD timeout);
WXFILO_API BOOL WINAPI WXUnlockPort(void);
