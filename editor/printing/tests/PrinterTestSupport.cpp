/*
 * Builds printer records by filling their fields directly instead of asking a driver, lets tests
 * append media to them, and installs one in the shared printer list for the length of a scope.
 */
#include "editor/printing/tests/PrinterTestSupport.h"

#include <string.h>

CPrinterInfo* MakeTestPrinter(const TestPrinterSpec& s) {
  CPrinterInfo* p = new CPrinterInfo;
  p->m_dwState = 1;
  strcpy(p->m_szDisplayName, s.name);
  strcpy(p->m_szPrinterName, s.name);
  strcpy(p->m_szPortName, "TEST:");
  p->m_ptResolution.x = p->m_ptResolution.y = s.nResolution;
  POINT res = {s.nResolution, s.nResolution};
  p->m_resolutions.push_back(res);
  p->m_dwSetupState = 0x11;
  p->m_dwCapabilities = s.dwCapabilities;
  p->m_wSeriesKind = s.wSeriesKind;
  p->m_model.dwModelCode = s.dwModelCode;
  p->m_model.dwFeatures = s.dwFeatures;
  p->m_model.wSheetFeatures = s.wSheetFeatures;
  p->m_model.wSeriesKind = s.wSeriesKind;
  p->m_model.wCopiesLimit = 1;
  // The flag follows the length: the default of 0 dots leaves it clear, 100 dots sets it.
  p->m_model.bMinLength = s.nMinLengthDots > 0;
  p->m_model.nMinLength = s.nMinLengthDots;
  p->m_page.wOrientation = 2;
  p->m_page.nWidth = s.nWidthDots;
  p->m_page.nLength = s.nLengthDots;
  p->m_page.nLaneFilter = 1;
  p->m_page.rcPrintable = s.rcPrintable;
  p->m_page.rcMargins = s.rcPrintable;
  SetRect(&p->m_rcSizeRange, 1, s.nMinLengthDots, 100000, 100000);
  return p;
}

void AddTestMedia(CPrinterInfo* p, WORD wId, int nWidth, int nLength, DWORD dwFlags, int nSide, int nEnd) {
  PRINTER_MEDIA m;
  memset(&m, 0, sizeof(m));
  m.wId = wId;
  m.nWidth = nWidth;
  m.nLength = nLength;
  m.dwFlags = dwFlags;
  m.nSideMargin = nSide;
  m.nEndMargin = nEnd;
  // The margin comes off both sides, so a width of 340 with a side margin of 10 leaves 320.
  m.nPrintableWidth = nWidth - 2 * nSide;
  m.nPrintableLength = nLength - 2 * nEnd;
  m.nLanes = 1;
  m.wBaseId = wId;
  p->m_media.push_back(m);
}

ScopedTestPrinter::ScopedTestPrinter(CPrinterInfo* p) : m_p(p) {
  CPrinterList* pList = GetPrinterList();
  // Scopes must not overlap: a second one empties the shared list here and so drops the first
  // one's record.
  pList->RemoveAll();
  pList->AddPrinter(p);
  pList->SetCurrent(p);
}

ScopedTestPrinter::~ScopedTestPrinter() { GetPrinterList()->RemoveAll(); }
