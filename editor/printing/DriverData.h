// The printer driver's registry key, its capability library and the maker
// prefixes that mark other makers' drivers.
#pragma once

#include <windows.h>

// The company key of the driver keys: "Dorvane Industries, Ltd." unless the
// application's own registry key names another company.
void GetDriverCompanyKey(LPSTR pszBuffer, size_t nSize);

// Looks for the driver's key under
// HKEY_LOCAL_MACHINE\SOFTWARE\<company>\Wexly\Driver\3.0 (names compared exactly) and reads its "Info Dll" value.
// 0 not found, 1 found, 2 found and the printer has special tape. Under WOW64
// a search that found nothing is repeated in the 64-bit registry view.
int FindDriverInfoDll(LPCSTR pszDriver, LPSTR pszDll, size_t nSize);
// Loads the capability library: from the printer-driver directory's "3"
// folder, from the common program files folder, or by its name with a search
// restricted to the program's and the system's folders (never the current
// folder). NULL when none loads.
HMODULE LoadDriverInfoDll(LPCSTR pszFile);
// FindDriverInfoDll for the printer's driver; 0 for other makers' drivers or
// when the printer cannot be opened.
int PrinterInfoDllKind(LPCSTR pszPrinter, LPSTR pszDll, size_t nSize);
// The driver name of an installed printer; FALSE when it cannot be opened.
BOOL GetPrinterDriverName(LPCSTR pszPrinter, LPSTR pszDriver, size_t nSize);
// Whether the first three characters of a driver name are those of one of
// the other makers of the prefix table.
BOOL IsOtherMakersDriver(LPCSTR pszDriver);
// Opens the driver key for reading (also in the 64-bit view under WOW64 when
// bWow64Key); NULL when missing.
HKEY OpenDriverKey(LPCSTR pszDriver, BOOL bWow64Key);
