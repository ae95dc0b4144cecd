// The installed printers as the editor sees them: label printers (whose
// driver has a capability library), the Windows default printer and all
// other printers; and the installed printer of a wanted model.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One enumerated printer.
struct PRINTER_ENUM_ENTRY {
  std::string strName;
  std::string strPort;     // or the server text the spooler gives
  std::string strInfoDll;  // empty for printers without a capability library
};

// Filter bits of EnumLabelPrinters.
enum { ENUM_OTHER_PRINTERS = 1, ENUM_LABEL_PRINTERS = 2, ENUM_DEFAULT_PRINTER = 4 };

// The number of entries the filter gives (label printers counted with their
// special-tape twins); with an array, fills it.
int EnumLabelPrinters(int nFilter, std::vector<PRINTER_ENUM_ENTRY>* pEntries);
// 1 and the best matching installed printer's name (260 characters), or 0.
int FindPrinterByModel(DWORD dwModelCode, LPSTR pszName, LPCSTR pszPreferred);
// 1 when the name starts with a known label-printer prefix.
int IsLabelPrinterName(LPCSTR pszName);
// The Windows default printer from WIN.INI "windows", "device": 0 when the
// value starts with ","; otherwise 1, the text before the first "," and the
// value from its last "," on.
int GetDefaultPrinterFromIni(LPSTR pszName, size_t nName, LPSTR pszSecond, size_t nSecond);
