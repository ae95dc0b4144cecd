// Installs the project's file printer in the current Wine prefix when it is
// missing: Wine's PostScript driver with a small printer description of our
// own (A4 and Letter at 300 dpi), port FILE:, made the default printer
// unless --keep-default is given (tests that share a prefix with others).
//   wx_fileprinter_setup [--keep-default] [printer name]
// Exit code 0 when the printer is there afterwards, 1 with the failed step on
// stderr otherwise.
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

const char kDefaultName[] = "Wexly File Printer";

const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"WXFILE.PPD\"\n"
    "*Manufacturer: \"Wexly\"\n"
    "*Product: \"(Wexly File Printer)\"\n"
    "*ModelName: \"Wexly File Printer\"\n"
    "*ShortNickName: \"Wexly File Printer\"\n"
    "*NickName: \"Wexly File Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n"
    "*TTRasterizer: Type42\n"
    "*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Page Size: PickOne\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
    "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"0 0 595 842\"\n"
    "*ImageableArea Letter/Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*PaperDimension Letter/Letter: \"612 792\"\n";

int Fail(const char* step) {
  fprintf(stderr, "wx_fileprinter_setup: %s failed, error %lu\n", step, (unsigned long)GetLastError());
  return 1;
}

bool PrinterExists(const char* name) {
  HANDLE h = NULL;
  if (!OpenPrinterA((LPSTR)name, &h, NULL)) return false;
  ClosePrinter(h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool bKeepDefault = false;
  int nArg = 1;
  if (nArg < argc && strcmp(argv[nArg], "--keep-default") == 0) {
    bKeepDefault = true;
    nArg++;
  }
  const char* name = nArg < argc ? argv[nArg] : kDefaultName;
  if (!PrinterExists(name)) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string ppd = std::string(dir) + "wx_fileprinter.ppd";
    FILE* f = fopen(ppd.c_str(), "wb");
    if (f == NULL) return Fail("writing the printer description");
    fwrite(kPpd, 1, sizeof(kPpd) - 1, f);
    fclose(f);
    DRIVER_INFO_3A di = {};
    di.cVersion = 3;
    di.pName = (LPSTR) "Wine PostScript Driver";
    di.pDriverPath = (LPSTR) "wineps.drv";
    di.pConfigFile = (LPSTR) "wineps.drv";
    di.pDataFile = (LPSTR)ppd.c_str();
    di.pDefaultDataType = (LPSTR) "RAW";
    if (!AddPrinterDriverExA(NULL, 3, (LPBYTE)&di, APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
      return Fail("AddPrinterDriverEx");
    PRINTER_INFO_2A pi = {};
    pi.pPrinterName = (LPSTR)name;
    pi.pPortName = (LPSTR) "FILE:";
    pi.pDriverName = di.pName;
    pi.pPrintProcessor = (LPSTR) "WinPrint";
    pi.pDatatype = (LPSTR) "RAW";
    HANDLE h = AddPrinterA(NULL, 2, (LPBYTE)&pi);
    if (h != NULL)
      ClosePrinter(h);
    else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
      return Fail("AddPrinter");
  }
  if (!bKeepDefault && !SetDefaultPrinterA(name)) return Fail("SetDefaultPrinter");
  printf("file printer \"%s\" ready\n", name);
  return 0;
}
