// Public interface of the print-data converters: the dispatcher Xlat.dll and
// every model converter XlatXXXX.dll export these nine functions (stdcall,
// undecorated names, fixed ordinals 1-9 in this order). The label library
// binds them by name with the function pointer types below, looked up as
// GetProcAs<PFN_XLAT_...>(module, "Name") (platform/common/ProcAddress.h).
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Source kinds; the same 16-bit values stand in the kind field of the
// printer-data header.
#define XLAT_KIND_TEMPLATE 0x0100     // template profile (.paf)
#define XLAT_KIND_CSV 0x0200          // CSV database (.csv)
#define XLAT_KIND_BITMAP 0x0800       // bitmap (.bmp)
#define XLAT_KIND_MESSAGELIST 0x0900  // message list (.pmt)

// Codes answered by TcGetLastError after a conversion returned 0.
#define XLAT_ERR_NONE 0
#define XLAT_ERR_CSV_LINK 1          // CSV named by a text object's database link cannot be opened
#define XLAT_ERR_SOURCE 2            // source file (or an image object's bitmap) cannot be opened or read
#define XLAT_ERR_HEADER 3            // file error while the printer-data header is completed
#define XLAT_ERR_MEMORY 4            // out of memory
#define XLAT_ERR_CONVERT 6           // nothing to convert, or another failure of the conversion
#define XLAT_ERR_TOO_MANY_OBJECTS 8  // the template holds too many objects
#define XLAT_ERR_PRINTER_ID 11       // the template or message list belongs to another printer
#define XLAT_ERR_UNSUPPORTED 14      // an object this printer cannot print was left out
#define XLAT_ERR_OLD_REFUSED1 15     // refusals of the older converter builds
#define XLAT_ERR_OLD_REFUSED2 16
#define XLAT_ERR_BARCODE_LIMITS 17  // barcode data outside the limits of its symbol
#define XLAT_ERR_NO_MODULE (-1)     // dispatcher only: no model converter loaded

// QueryInfo questions.
#define XLAT_QUERY_KIND_SUPPORTED 1  // arg: source kind
#define XLAT_QUERY_MAX_USER_MSG 2
#define XLAT_QUERY_LIMIT 3  // arg 0 display message, 1 print message, 2 title length
#define XLAT_QUERY_FEATURE 4
#define XLAT_QUERY_KEYS_PER_KIND 5
#define XLAT_QUERY_CHARSET 6  // arg '0' Western, '1' Japanese, '2' Simplified Chinese

#define XLAT_KEYNAME_BUFFER 260  // smallest name buffer GetKeyInfo may be given

int WINAPI Initialize(LPCSTR code);
int WINAPI TcGetLastError(void);
int WINAPI GetKeyInfo(UINT index, UINT kind, LPSTR name, UINT* count);
int WINAPI QueryInfo(int what, int arg, int reserved);
int WINAPI CnvPafToPd3(LPCSTR source, LPCSTR output);
int WINAPI CnvCsvToPd3(LPCSTR source, LPCSTR output);
int WINAPI CnvBmpToPd3(LPCSTR source, LPCSTR output);
int WINAPI CnvPmtToPd3(LPCSTR source, LPCSTR output);
int WINAPI CnvPd3ToPmt(LPCSTR source, LPCSTR output);

typedef int(WINAPI* PFN_XLAT_INITIALIZE)(LPCSTR code);
typedef int(WINAPI* PFN_XLAT_GETLASTERROR)(void);
typedef int(WINAPI* PFN_XLAT_GETKEYINFO)(UINT index, UINT kind, LPSTR name, UINT* count);
typedef int(WINAPI* PFN_XLAT_QUERYINFO)(int what, int arg, int reserved);
typedef int(WINAPI* PFN_XLAT_CONVERT)(LPCSTR source, LPCSTR output);

#ifdef __cplusplus
}
#endif
