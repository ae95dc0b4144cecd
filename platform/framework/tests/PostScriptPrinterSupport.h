// Printers on Wine's PostScript driver for tests and the test tools: the
// driver registered with a printer description of ours, the printer at port
// FILE:, so every job is PostScript that ghostscript can check.
#pragma once

#include <string>

// The file printer's description: A4 and Letter at 300 dpi.
extern const char kFilePrinterPpd[];

// Label papers named as the editor's media-name tables name them, 300 dpi,
// printed from their corners (a plain description of a few label papers;
// the suite's label printers get their own from their capability library,
// LabelPrinterPpd).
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

// The description of a label printer model built from its capability
// library's media list (pszInfoDll, code 257): one paper per medium, named by
// its metric name, of its size in dots at the model's resolution, printed
// from its corner; kLabelPrinterPpd for a driver the library lists no
// media for. Empty, with the reason in *pProblem, when the library cannot
// be loaded or gives a medium without a size.
std::string LabelPrinterPpd(const LABEL_PRINTER_MODEL& model, const char* pszInfoDll, std::string* pProblem);

// Where InstallLabelPrinter writes the model's description in pszPpdFolder.
std::string LabelPrinterPpdPath(const LABEL_PRINTER_MODEL& model, const char* pszPpdFolder);

// A label printer as the suite's drivers install one: DVWXMIF (copied from
// pszInfoDll) in the printer-driver folder's "3", the driver's key with
// "Info Dll" = DVWXMIF.dll, and the printer on the PostScript driver with the
// model's description (LabelPrinterPpd, written into pszPpdFolder). Empty on
// success.
std::string InstallLabelPrinter(const LABEL_PRINTER_MODEL& model, const char* pszInfoDll, const char* pszPpdFolder,
                                const char* pszPort = "FILE:");

// The printer-driver folder of the prefix ("" when the system gives none).
std::string PrinterDriverFolder();
