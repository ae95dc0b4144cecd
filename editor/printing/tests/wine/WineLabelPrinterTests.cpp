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
#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

const char* const kLabelDrivers[] = {"Dorvane RK-220", "Dorvane WX-410"};
const char* const kLabelPrinters[] = {"Wexly RK-220", "Wexly WX-410"};
const char kPlainDriver[] = "Wexly Plain Paper Driver";
const char kPlainPrinter[] = "Wexly Plain File";

// Label papers named as the editor's media-name tables name them, 300 dpi.
const char kLabelPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"WXLABEL.PPD\"\n*Manufacturer: \"Wexly Test\"\n"
    "*Product: \"(Wexly Label)\"\n*ModelName: \"Wexly Label\"\n*ShortNickName: \"Wexly Label\"\n"
    "*NickName: \"Wexly Label\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: L62x100\n"
    "*PageSize L62x29/62mm x 29mm: \"<</PageSize[176 82]>>setpagedevice\"\n"
    "*PageSize L62x100/62mm x 100mm: \"<</PageSize[176 283]>>setpagedevice\"\n"
    "*PageSize R62/62mm: \"<</PageSize[176 425]>>setpagedevice\"\n"
    "*PageSize R29/29mm: \"<</PageSize[82 425]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n*DefaultImageableArea: L62x100\n"
    "*ImageableArea L62x29/62mm x 29mm: \"4 4 172 78\"\n"
    "*ImageableArea L62x100/62mm x 100mm: \"4 4 172 279\"\n"
    "*ImageableArea R62/62mm: \"4 4 172 421\"\n*ImageableArea R29/29mm: \"4 4 78 421\"\n"
    "*DefaultPaperDimension: L62x100\n*PaperDimension L62x29/62mm x 29mm: \"176 82\"\n"
    "*PaperDimension L62x100/62mm x 100mm: \"176 283\"\n*PaperDimension R62/62mm: \"176 425\"\n"
    "*PaperDimension R29/29mm: \"82 425\"\n";

std::string ProgramFolder() {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  char* p = strrchr(sz, '\\');
  if (p) p[1] = '\0';
  return sz;
}

std::string DriverFolder() {
  char sz[MAX_PATH] = "";
  DWORD cb = 0;
  ::GetPrinterDriverDirectoryA(NULL, NULL, 1, (LPBYTE)sz, sizeof(sz), &cb);
  return sz;
}

}  // namespace

// Set-up of the prefix (also run on its own before the other tests).
TEST(WineLabelPrinterSetup, InstallsLabelPrintersOnThePostScriptDriver) {
  std::string dir = DriverFolder();
  ASSERT_FALSE(dir.empty());
  std::string ppd = dir + "\\wxlabel.ppd";
  ::CreateDirectoryA((dir + "\\3").c_str(), NULL);
  ASSERT_TRUE(::CopyFileA((ProgramFolder() + "DVWXMIF.dll").c_str(), (dir + "\\3\\DVWXMIF.dll").c_str(), FALSE))
      << "DVWXMIF.dll must be built beside the tests";
  for (int i = 0; i < 2; i++) {
    std::string key = std::string("SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\") + kLabelDrivers[i];
    HKEY h = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
    ::RegSetValueExA(h, "Info Dll", 0, REG_SZ, (const BYTE*)"DVWXMIF.dll", sizeof("DVWXMIF.dll"));
    ::RegCloseKey(h);
    EXPECT_EQ("", InstallPostScriptPrinter(kLabelPrinters[i], kLabelDrivers[i], ppd.c_str(), kLabelPpd));
  }
  EXPECT_EQ("", InstallPostScriptPrinter(kPlainPrinter, kPlainDriver, ppd.c_str(), kLabelPpd));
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

// The start-up chain: a printer that is not installed is replaced by the
// first label printer of the enumeration, without message 1345.
TEST(WineLabelPrinter, StartupChainPicksALabelPrinter) {
  CPrinterList list;
  ASSERT_TRUE(list.SelectDefaultPrinter("No Such Printer"));
  std::string name = (LPCSTR)list.m_strCurrentName;
  EXPECT_TRUE(name == kLabelPrinters[0] || name == kLabelPrinters[1]) << name;
  EXPECT_NE(0u, list.GetCurrentCode());
}
