// Printer records with scripted driver data for tests, and a scope that
// makes one of them the printer list's only and current printer.
#pragma once

#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"

struct TestPrinterSpec {
  const char* name = "Test Label Printer";
  DWORD dwModelCode = 0x4130;  // 'A','0'
  DWORD dwFeatures = 0x04;     // variable length
  WORD wSeriesKind = 2;
  int nResolution = 360;
  DWORD dwCapabilities = 0x08;
  WORD wSheetFeatures = 0x1F;
  int nWidthDots = 340;   // 24 mm at 360 dpi
  int nLengthDots = 992;  // 70 mm
  RECT rcPrintable = {0, 0, 0, 0};
  int nMinLengthDots = 0;
};

// A set-up record that answers from the given description; no spooler involved.
CPrinterInfo* MakeTestPrinter(const TestPrinterSpec& spec);
// Adds a medium (sizes in dots) to a record.
void AddTestMedia(CPrinterInfo* p, WORD wId, int nWidth, int nLength, DWORD dwFlags, int nSide = 0, int nEnd = 0);

// While alive, the printer list holds only the given record (owned by the
// list) as its current printer; the list is emptied again afterwards.
class ScopedTestPrinter {
 public:
  explicit ScopedTestPrinter(CPrinterInfo* p);
  explicit ScopedTestPrinter(const TestPrinterSpec& spec) : ScopedTestPrinter(MakeTestPrinter(spec)) {}
  ~ScopedTestPrinter();
  CPrinterInfo* Get() const { return m_p; }

 private:
  CPrinterInfo* m_p;
};
