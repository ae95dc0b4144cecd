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

#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

const char kDefaultName[] = "Wexly File Printer";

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
    std::string problem = InstallPostScriptPrinter(name, "Wine PostScript Driver", ppd.c_str(), kFilePrinterPpd);
    if (!problem.empty()) {
      fprintf(stderr, "wx_fileprinter_setup: %s\n", problem.c_str());
      return 1;
    }
  }
  if (!bKeepDefault && !SetDefaultPrinterA(name)) return Fail("SetDefaultPrinter");
  printf("file printer \"%s\" ready\n", name);
  return 0;
}
