// Label printers on Wine's PostScript driver, in a Wine prefix of their own
// so that the other tests see none of them: the set-up (run first as a
// test of its own) installs printers whose driver names are the capability
// library's, with a label-paper PPD, the driver keys and DVWXMIF in the
// driver folder's "3". The printer record then finds them, binds the library
// and prints a 1-inch square into a PostScript file that ghostscript checks
// (check_square.py).
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterEnum.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "devcaps/DvWxMif.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

const char* const kLabelPrinters[] = {kLabelPrinterModels[0].pszPrinter, kLabelPrinterModels[1].pszPrinter};
const char kPlainDriver[] = "Wexly Plain Paper Driver";
const char kPlainPrinter[] = "Wexly Plain File";

std::string ProgramFolder() {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  char* p = strrchr(sz, '\\');
  if (p) p[1] = '\0';
  return sz;
}

}  // namespace

// Set-up of the prefix (also run on its own before the other tests).
TEST(WineLabelPrinterSetup, InstallsLabelPrintersOnThePostScriptDriver) {
  std::string dir = PrinterDriverFolder();
  ASSERT_FALSE(dir.empty());
  std::string ppd = dir + "\\wxlabel.ppd";
  std::string dll = ProgramFolder() + "DVWXMIF.dll";
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(dll.c_str())) << "DVWXMIF.dll must be built beside the tests";
  for (const LABEL_PRINTER_MODEL& model : kLabelPrinterModels)
    EXPECT_EQ("", InstallLabelPrinter(model, dll.c_str(), dir.c_str()));
  EXPECT_EQ("", InstallPostScriptPrinter(kPlainPrinter, kPlainDriver, ppd.c_str(), kLabelPrinterPpd));
}

TEST(WineLabelPrinter, EnumerationFindsTheLabelPrintersOnly) {
  std::vector<PRINTER_ENUM_ENTRY> v;
  EnumLabelPrinters(ENUM_LABEL_PRINTERS, &v);
  std::vector<std::string> names;
  for (const PRINTER_ENUM_ENTRY& e : v) names.push_back(e.strName);
  for (const char* p : kLabelPrinters)
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), std::string(p))) << p;
  EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), std::string(kPlainPrinter)));
  v.clear();
  EnumLabelPrinters(ENUM_OTHER_PRINTERS, &v);
  BOOL bPlain = FALSE;
  for (const PRINTER_ENUM_ENTRY& e : v) bPlain |= e.strName == kPlainPrinter;
  EXPECT_TRUE(bPlain);
}

// The record binds DVWXMIF, holds its media with the driver's paper ids,
// and a 1-inch square printed on its device context goes to a PostScript
// file with the place it should have on the page.
TEST(WineLabelPrinter, RecordBindsTheLibraryAndPrintsASquare) {
  CPrinterInfo rec;
  ASSERT_EQ(1, rec.SetPrinter("Wexly RK-220", 0));
  EXPECT_STREQ("DVWXMIF.dll", rec.m_szInfoDll);
  ASSERT_NE(nullptr, rec.GetDriverExtra());
  EXPECT_EQ(0x4F30u, rec.GetDriverExtra()->dwModelCode);
  EXPECT_EQ(1, rec.m_bMiniDriverType);  // a DVWXMI... library, media read
  const PRINTER_MEDIA* pLabel = NULL;
  for (const PRINTER_MEDIA& m : rec.m_media)
    if (strcmp(m.szMetricName, "62mm x 29mm") == 0) pLabel = &m;
  ASSERT_NE(nullptr, pLabel);
  EXPECT_EQ(274, pLabel->wId);
  EXPECT_GE(pLabel->wDriverPaper, 256);  // the PPD's paper, not the library's id
  // Measured by the PostScript driver's escapes: 62 mm at 300 dpi.
  EXPECT_NEAR(732, pLabel->nWidth, 1);
  EXPECT_NEAR(342, pLabel->nLength, 1);
  EXPECT_EQ(300, rec.m_ptResolution.x);

  HDC hDC = rec.CreateDC();
  ASSERT_NE(nullptr, hDC);
  ::CreateDirectoryA("wine_print", NULL);
  ::DeleteFileA("wine_print\\square.ps");
  DOCINFOA di = {sizeof(di), "square", "wine_print\\square.ps", NULL, 0};
  ASSERT_GT(::StartDocA(hDC, &di), 0);
  ASSERT_GT(::StartPage(hDC), 0);
  int dpi = ::GetDeviceCaps(hDC, LOGPIXELSX);
  ASSERT_EQ(300, dpi);
  const int x0 = 40, y0 = 60;
  RECT rc = {x0, y0, x0 + dpi, y0 + dpi};
  ::FillRect(hDC, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  ::EndPage(hDC);
  ::EndDoc(hDC);
  int offX = ::GetDeviceCaps(hDC, PHYSICALOFFSETX), offY = ::GetDeviceCaps(hDC, PHYSICALOFFSETY);
  int pageW = ::GetDeviceCaps(hDC, PHYSICALWIDTH), pageH = ::GetDeviceCaps(hDC, PHYSICALHEIGHT);
  ::DeleteDC(hDC);
  FILE* f = fopen("wine_print\\square.txt", "w");
  ASSERT_NE(nullptr, f);
  fprintf(f, "%d %d %d %d %d %d %d\n", offX + x0, offY + y0, dpi, dpi, pageW, pageH, dpi);
  fclose(f);
}

// The capability library's media of a driver, as code 257 answers them.
std::vector<DEVCAPS_MEDIA_OUT> LibraryMedia(const char* pszDriver) {
  std::vector<DEVCAPS_MEDIA_OUT> v;
  HMODULE h = ::LoadLibraryA((ProgramFolder() + "DVWXMIF.dll").c_str());
  typedef int(WINAPI * PFN_CAPS)(LPCSTR, LPCSTR, UINT, LPSTR, const DEVMODEA*);
  PFN_CAPS pfn = h != NULL ? GetProcAs<PFN_CAPS>(h, "MyDeviceCapabilities") : NULL;
  DEVMODEA dm = {};
  int n = pfn != NULL ? pfn(pszDriver, "", DVCAP_MEDIA, NULL, &dm) : -1;
  if (n > 0) {
    v.resize((size_t)n);
    pfn(pszDriver, "", DVCAP_MEDIA, (LPSTR)v.data(), &dm);
  }
  if (h != NULL) ::FreeLibrary(h);
  return v;
}

// The driver keeps the last page a process set up as that process's
// default; a default without a paper makes the next record repair the
// printer's own default (turned to landscape), which later runs would see.
// The tests that set up pages of their own end on a paper of the driver.
void PutBackPaper(CPrinterInfo& rec, PRINTER_PAGE page) {
  rec.ApplyPage(PAGE_CHANGE_MEDIA | PAGE_CHANGE_ORIENTATION, &page);
}

// What the driver prints and what the record takes from the capability
// library agree for every medium of both label printers: each medium is a
// paper of the driver of the size the library gives in dots (the record
// measures it through the driver's escapes), papers and media pair one to
// one, and the printing offset the print mapping subtracts is where the
// driver's page starts, on the medium's own paper and on a page of a length
// the print loop sets (ResetDC), as a roll prints.
TEST(WineLabelPrinter, DriverPapersAgreeWithTheCapabilityLibrary) {
  for (const LABEL_PRINTER_MODEL& model : kLabelPrinterModels) {
    SCOPED_TRACE(model.pszPrinter);
    std::vector<DEVCAPS_MEDIA_OUT> lib = LibraryMedia(model.pszDriver);
    ASSERT_FALSE(lib.empty());
    CPrinterInfo rec;
    ASSERT_EQ(1, rec.SetPrinter(model.pszPrinter, 0));
    ASSERT_EQ(lib.size(), rec.m_media.size());
    int nDpi = rec.m_ptResolution.x;
    EXPECT_EQ(nDpi, rec.m_ptResolution.y);
    const PRINTER_PAGE initial = rec.m_page;
    std::vector<WORD> papers;
    for (size_t i = 0; i < lib.size(); i++) {
      const PRINTER_MEDIA& m = rec.m_media[i];
      SCOPED_TRACE(m.szMetricName);
      EXPECT_EQ(lib[i].wMediaId, m.wId);
      EXPECT_EQ(lib[i].wWidthDots, m.nWidth);
      EXPECT_EQ(lib[i].wLengthDots, m.nLength);
      // The sizes in dots are the sizes in 0.1 mm at the driver's resolution
      // (the library's 18 mm tapes are 2 dots wider than 17.8 mm).
      EXPECT_NEAR(lib[i].wWidth01mm * nDpi / 254.0, m.nWidth, 2.0);
      EXPECT_EQ(0, m.nSideMargin);
      EXPECT_EQ(0, m.nEndMargin);
      EXPECT_EQ(papers.end(), std::find(papers.begin(), papers.end(), m.wDriverPaper)) << m.wDriverPaper;
      papers.push_back(m.wDriverPaper);
    }
    for (const PRINTER_MEDIA& m : rec.m_media) {
      SCOPED_TRACE(m.szMetricName);
      PRINTER_PAGE page = {};
      page.wMediaId = m.wId;
      page.wOrientation = 1;
      rec.ApplyPage(PAGE_CHANGE_MEDIA | PAGE_CHANGE_ORIENTATION, &page);
      ASSERT_EQ(m.wId, rec.m_page.wMediaId);
      HDC hDC = rec.CreateDC();
      ASSERT_NE(nullptr, hDC);
      POINT o = rec.GetPrintableOrigin();
      EXPECT_EQ(m.nWidth, ::GetDeviceCaps(hDC, PHYSICALWIDTH));
      EXPECT_EQ(m.nLength, ::GetDeviceCaps(hDC, PHYSICALHEIGHT));
      EXPECT_EQ(::GetDeviceCaps(hDC, PHYSICALOFFSETX), o.x);
      EXPECT_EQ(::GetDeviceCaps(hDC, PHYSICALOFFSETY), o.y);
      if (!(m.dwFlags & MEDIA_DIE_CUT)) {
        HDC hReset = rec.ResetDC(hDC, m.nLength / 2, 0);
        ASSERT_NE(nullptr, hReset);
        o = rec.GetPrintableOrigin();
        EXPECT_NE(m.nLength, ::GetDeviceCaps(hReset, PHYSICALHEIGHT));
        EXPECT_EQ(::GetDeviceCaps(hReset, PHYSICALOFFSETX), o.x);
        EXPECT_EQ(::GetDeviceCaps(hReset, PHYSICALOFFSETY), o.y);
        rec.RestorePageAfterJob();
      }
      ::DeleteDC(hDC);
    }
    PutBackPaper(rec, initial);
  }
}

// A request for the length only, from a block that holds another width (a
// new sheet's default before it read the page back), leaves the die-cut
// label as wide as it is.
TEST(WineLabelPrinter, LengthRequestKeepsTheLabelWidth) {
  CPrinterInfo rec;
  ASSERT_EQ(1, rec.SetPrinter("Wexly RK-220", 0));
  const PRINTER_MEDIA* pLabel = rec.FindMedia(275);  // 62 mm x 100 mm
  ASSERT_NE(nullptr, pLabel);
  PRINTER_PAGE page = {};
  page.wMediaId = 275;
  page.wOrientation = 1;
  ASSERT_NE(0, rec.ApplyPage(PAGE_CHANGE_MEDIA | PAGE_CHANGE_ORIENTATION, &page));
  ASSERT_NEAR(pLabel->nWidth, rec.m_page.nWidth, 1);
  PRINTER_PAGE stale = {};
  stale.wOrientation = 1;
  stale.nWidth = 283;  // 24 mm
  stale.nLength = rec.m_page.nLength;
  rec.ApplyPage(PAGE_CHANGE_LENGTH, &stale);
  // Through the DEVMODE's tenths of a millimetre.
  EXPECT_NEAR(pLabel->nWidth, rec.m_page.nWidth, 1);
  EXPECT_NEAR(pLabel->nWidth, stale.nWidth, 1);
  HDC hDC = rec.CreateDC();
  ASSERT_NE(nullptr, hDC);
  EXPECT_NEAR(pLabel->nWidth, ::GetDeviceCaps(hDC, PHYSICALWIDTH), 1);
  ::DeleteDC(hDC);
  PutBackPaper(rec, page);
}

// The start-up chain: a printer that is not installed is replaced by the
// first label printer of the enumeration, without message 1345.
TEST(WineLabelPrinter, StartupChainPicksALabelPrinter) {
  CPrinterList list;
  ASSERT_TRUE(list.SelectDefaultPrinter("No Such Printer"));
  std::string name = (LPCSTR)list.m_strCurrentName;
  EXPECT_TRUE(name == kLabelPrinters[0] || name == kLabelPrinters[1]) << name;
  EXPECT_NE(0u, list.GetCurrentCode());
}
