// PrintGrid on Wine's PostScript driver into a file; check_grid_print.py
// turns the file into PDF with ghostscript and reads its text back with
// pdftotext: the title, the header and every record's cells must be there,
// over several pages.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <string>

#include "platform/framework/tests/PostScriptPrinterSupport.h"
#include "platform/wxgrid/WxGrid.h"

namespace {

const char kPrinter[] = "WX Grid File Printer";
const char kDriver[] = "WX Grid PostScript";

std::string OutDirA() {
  char path[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != '\\') --n;
  std::string dir = std::string(path, n) + "wxgrid_out\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

}  // namespace

TEST(GridPrint, PrintsTitleHeaderAndRecordsIntoPostScript) {
  std::string dir = OutDirA();
  ASSERT_EQ("", InstallPostScriptPrinter(kPrinter, kDriver, (dir + "grid_printer.ppd").c_str(), kFilePrinterPpd));
  // The prefix's default printer is given back afterwards.
  char szOld[512] = "";
  DWORD nOld = sizeof(szOld);
  if (!::GetDefaultPrinterA(szOld, &nOld)) szOld[0] = 0;
  ASSERT_TRUE(::SetDefaultPrinterA(kPrinter));
  HWND hParent = ::CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, NULL, NULL, NULL, NULL);
  RECT rc = {0, 0, 600, 400};
  IWxGrid* g = WxGridCreate(hParent, &rc, 17200, WS_VISIBLE);
  ASSERT_NE(nullptr, g);
  // 120 records: more than one page.
  const int kRecords = 120;
  g->SetCols(4);
  g->SetFixedCols(2);
  g->SetRows(kRecords + 1);
  g->SetTextMatrix(0, 0, L" ");
  g->SetTextMatrix(0, 2, L"Surname");
  g->SetTextMatrix(0, 3, L"Town");
  g->SetColWidth(2, 2000);
  g->SetColWidth(3, 2000);
  for (int r = 1; r <= kRecords; ++r) {
    g->SetTextMatrix(r, 1, std::to_wstring(r).c_str());
    g->SetTextMatrix(r, 2, (L"Surname" + std::to_wstring(r)).c_str());
    g->SetTextMatrix(r, 3, (L"Town" + std::to_wstring(r * 7)).c_str());
  }
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = 2;
  g->SetCell(flexcpChecked, 1, 0, kRecords, 0, v);
  std::string ps = dir + "grid.ps";
  ::DeleteFileA(ps.c_str());
  std::wstring wps(ps.begin(), ps.end());
  const BOOL bPrinted = g->PrintGrid(L"Wexly Database", FALSE, wps.c_str());
  if (szOld[0] != 0) ::SetDefaultPrinterA(szOld);
  ASSERT_TRUE(bPrinted);
  g->Destroy();
  ::DestroyWindow(hParent);
  std::ifstream in(ps.c_str(), std::ios::binary);
  ASSERT_TRUE(in.good());
  std::ofstream expected((dir + "grid_expected.txt").c_str());
  expected << "Wexly Database\nSurname\nTown\n";
  for (int r = 1; r <= kRecords; ++r) expected << "Surname" << r << "\nTown" << r * 7 << "\n";
}
