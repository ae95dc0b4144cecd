// Printers on Wine's PostScript driver for tests and the test tools: the
// driver registered with a printer description of ours, the printer at port
// FILE:, so every job is PostScript that ghostscript can check.
#pragma once

#include <string>

// The file printer's description: A4 and Letter at 300 dpi.
extern const char kFilePrinterPpd[];

// Label papers named as the editor's media-name tables name them, 300 dpi.
extern const char kLabelPrinterPpd[];

// The suite's label printers: printer names and the driver names that the
// capability library DVWXMIF knows as its models.
struct LABEL_PRINTER_MODEL {
  const char* pszPrinter;
  const char* pszDriver;
};
extern const LABEL_PRINTER_MODEL kLabelPrinterModels[2];

// Writes pszPpdText to pszPpdPath, registers the driver pszDriver on
// wineps.drv with it and adds the printer pszPrinter at pszPort. A driver or
// printer that is already there counts as done (an existing printer is
// moved to pszPort). Empty on success, else the step that failed with the
// system's error code.
std::string InstallPostScriptPrinter(const char* pszPrinter, const char* pszDriver, const char* pszPpdPath,
                                     const char* pszPpdText, const char* pszPort = "FILE:");

// A label printer as the suite's drivers install one: DVWXMIF (copied from
// pszInfoDll) in the printer-driver folder's "3", the driver's key with
// "Info Dll" = DVWXMIF.dll, and the printer on the PostScript driver with the
// label-paper description (written to pszPpdPath). Empty on success.
std::string InstallLabelPrinter(const LABEL_PRINTER_MODEL& model, const char* pszInfoDll, const char* pszPpdPath,
                                const char* pszPort = "FILE:");

// The printer-driver folder of the prefix ("" when the system gives none).
std::string PrinterDriverFolder();
