// Printers on Wine's PostScript driver for tests and the test tools: the
// driver registered with a printer description of ours, the printer at port
// FILE:, so every job is PostScript that ghostscript can check.
#pragma once

#include <string>

// The file printer's description: A4 and Letter at 300 dpi.
extern const char kFilePrinterPpd[];

// Writes pszPpdText to pszPpdPath, registers the driver pszDriver on
// wineps.drv with it and adds the printer pszPrinter at FILE:. A driver or
// printer that is already there counts as done. Empty on success, else the
// step that failed with the system's error code.
std::string InstallPostScriptPrinter(const char* pszPrinter, const char* pszDriver, const char* pszPpdPath,
                                     const char* pszPpdText);
