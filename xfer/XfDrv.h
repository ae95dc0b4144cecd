// File-transfer library: stores, lists, fetches and deletes printer-data files
// in a printer's memory over the file-transfer command set. All exports are
// stdcall and exported by undecorated name.
#pragma once
#include <windows.h>

#ifdef XFDRV_BUILDING
#define XFDRV_API extern "C" __declspec(dllexport)
#else
#define XFDRV_API extern "C" __declspec(dllimport)
#endif

// Result numbers of the transfer exports.
enum XfResult : INT32 {
  XF_OK = 0,
  XF_NOT_INITIALISED = 2,
  XF_WRITE_FAILED = 3,
  XF_READ_FAILED = 4,
  XF_TIMEOUT = 5,
  XF_COUNT_RETURNED = 6,
  XF_REFUSED = 7,
  XF_ABORTED = 8,
};

const DWORD XF_HEADER_SIZE = 64;            // printer-data file header, passed through unread
const DWORD XF_REPLY_SIZE = 32;             // XFER_REPLY and the status reply
const DWORD XF_REPLY_ACCEPTED_OFFSET = 18;  // 1 = accepted
const DWORD XF_REPLY_BLOCK_OFFSET = 24;     // u32 little-endian: bytes of the next block
const DWORD XF_MAX_CHUNK = 200;

// Progress: percentage done (0-100); returns 0 to stop the transfer.
typedef INT32(WINAPI* PFN_XF_PROGRESS)(UINT32 percent);

XFDRV_API INT32 WINAPI TRInitPrinter(LPCSTR printerName, void* openBlock);
XFDRV_API INT32 WINAPI TRCmdInit(DWORD timeout);
XFDRV_API INT32 WINAPI TRGetStatus(BYTE* status32, DWORD timeout);
// The count is a 32-bit variable: the library writes all four bytes.
XFDRV_API INT32 WINAPI TRGetFileList(BYTE* headers, UINT32* count, DWORD timeout);
XFDRV_API INT32 WINAPI TRSendFile(const BYTE* header64, const BYTE* data, const UINT32* length, BYTE* reply32,
                                  DWORD timeout, PFN_XF_PROGRESS progress);
XFDRV_API INT32 WINAPI TRReceiveFile(const BYTE* header64, BYTE* data, const UINT32* length, BYTE* reply32,
                                     DWORD timeout, PFN_XF_PROGRESS progress);
XFDRV_API INT32 WINAPI TRDeleteFile(const BYTE* header64, DWORD timeout);
XFDRV_API DWORD WINAPI TRCheckSupportPrinter(LPCSTR printerName);
XFDRV_API DWORD WINAPI TRCheckSupportPrinter2(LPCSTR printerName, LPCSTR companyKey);

// Signatures for callers that bind the library by name.
typedef INT32(WINAPI* PFN_TRINITPRINTER)(LPCSTR, void*);
typedef INT32(WINAPI* PFN_TRCMDINIT)(DWORD);
typedef INT32(WINAPI* PFN_TRGETSTATUS)(BYTE*, DWORD);
typedef INT32(WINAPI* PFN_TRGETFILELIST)(BYTE*, UINT32*, DWORD);
typedef INT32(WINAPI* PFN_TRSENDFILE)(const BYTE*, const BYTE*, const UINT32*, BYTE*, DWORD, PFN_XF_PROGRESS);
typedef INT32(WINAPI* PFN_TRRECEIVEFILE)(const BYTE*, BYTE*, const UINT32*, BYTE*, DWORD, PFN_XF_PROGRESS);
typedef INT32(WINAPI* PFN_TRDELETEFILE)(const BYTE*, DWORD);
typedef DWORD(WINAPI* PFN_TRCHECKSUPPORTPRINTER)(LPCSTR);
typedef DWORD(WINAPI* PFN_TRCHECKSUPPORTPRINTER2)(LPCSTR, LPCSTR);
