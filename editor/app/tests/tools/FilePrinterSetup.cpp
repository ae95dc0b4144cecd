// Installs the project's printers in the current Wine prefix when they are
// missing: the file printer (Wine's PostScript driver with a small printer
// description of our own, A4 and Letter at 300 dpi) and, when asked, the
// suite's label printers as their drivers install them (the capability
// library DVWXMIF from this program's folder, the driver keys, label papers).
//   wx_fileprinter_setup [--keep-default] [--label-printers]
//                        [--transfer-printer] [--job-command COMMAND]
//                        [printer name]
// The file printer, or with --label-printers the first label printer, becomes
// the default printer unless --keep-default is given (tests that share a
// prefix with others). The printers go on port FILE:, or with --job-command
// on the port WXJOBS:, whose Wine spooler entry hands every job to the Unix
// command line COMMAND on its standard input.
// Exit code 0 when the printers are there afterwards, 1 with the failed step
// on stderr otherwise.
// With --transfer-printer (and --label-printers) the suite's transfer printer
// joins them: a label printer whose driver key also says that it takes
// transfers ("TransferUI") and whose port talks both ways, so that the label
// library program offers it in Transfer Manager mode. Where its port reaches
// the printer (the port library's endpoint setting) is the caller's.
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

const char kDefaultName[] = "Wexly File Printer";
const char kJobPort[] = "WXJOBS:";
const LABEL_PRINTER_MODEL kTransferPrinter = {"Wexly RK-230S", "Wexly RK-230S"};

int Fail(const char* step) {
  fprintf(stderr, "wx_fileprinter_setup: %s failed, error %lu\n", step, (unsigned long)GetLastError());
  return 1;
}

int Fail(const std::string& problem) {
  fprintf(stderr, "wx_fileprinter_setup: %s\n", problem.c_str());
  return 1;
}

std::string ProgramFolder() {
  char sz[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz, n < MAX_PATH ? n : 0);
  size_t slash = s.find_last_of('\\');
  return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

// Wine's spooler sends what is printed to a port named in this key to the
// value's target; a value that starts with "|" is a command fed on stdin.
bool SetJobCommand(const char* pszCommand) {
  HKEY h = NULL;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", 0, NULL, 0, KEY_WRITE, NULL, &h,
                        NULL) != ERROR_SUCCESS)
    return false;
  std::string value = std::string("|") + pszCommand;
  LONG lResult = ::RegSetValueExA(h, kJobPort, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
  ::RegCloseKey(h);
  if (lResult != ERROR_SUCCESS) return false;
  // The port joins the system's port list, where the print dialogs look.
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Ports", 0, NULL, 0,
                        KEY_WRITE, NULL, &h, NULL) == ERROR_SUCCESS) {
    ::RegSetValueExA(h, kJobPort, 0, REG_SZ, (const BYTE*)"", 1);
    ::RegCloseKey(h);
  }
  return true;
}

// The driver key's "TransferUI" and the printer's bidirectional attribute,
// which together make a label printer a ready transfer printer. Empty on
// success, else the failed step.
std::string MarkTransferPrinter(const LABEL_PRINTER_MODEL& model) {
  std::string key = std::string("SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\") + model.pszDriver;
  HKEY h = NULL;
  LONG lResult = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL);
  if (lResult != ERROR_SUCCESS) return "opening the driver key " + key + " failed, error " + std::to_string(lResult);
  DWORD dwTransfer = 1;
  lResult = ::RegSetValueExA(h, "TransferUI", 0, REG_DWORD, (const BYTE*)&dwTransfer, sizeof(dwTransfer));
  ::RegCloseKey(h);
  if (lResult != ERROR_SUCCESS) return "writing \"TransferUI\" of " + key + " failed, error " + std::to_string(lResult);
  PRINTER_DEFAULTSA pd = {NULL, NULL, PRINTER_ALL_ACCESS};
  HANDLE hPrinter = NULL;
  if (!::OpenPrinterA((LPSTR)model.pszPrinter, &hPrinter, &pd))
    return std::string("OpenPrinter of ") + model.pszPrinter + " failed, error " + std::to_string(::GetLastError());
  std::string problem;
  DWORD cb = 0;
  ::GetPrinterA(hPrinter, 2, NULL, 0, &cb);
  std::string buffer(cb > 0 ? cb : 1, '\0');
  PRINTER_INFO_2A* pInfo = (PRINTER_INFO_2A*)&buffer[0];
  if (cb == 0 || !::GetPrinterA(hPrinter, 2, (LPBYTE)pInfo, cb, &cb)) {
    problem = std::string("GetPrinter of ") + model.pszPrinter + " failed, error " + std::to_string(::GetLastError());
  } else if (!(pInfo->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI)) {
    pInfo->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    pInfo->pSecurityDescriptor = NULL;
    if (!::SetPrinterA(hPrinter, 2, (LPBYTE)pInfo, 0))
      problem = std::string("SetPrinter of ") + model.pszPrinter + " failed, error " + std::to_string(::GetLastError());
  }
  ::ClosePrinter(hPrinter);
  return problem;
}

}  // namespace

int main(int argc, char** argv) {
  bool bKeepDefault = false, bLabelPrinters = false, bTransferPrinter = false;
  const char* pszJobCommand = NULL;
  int nArg = 1;
  for (; nArg < argc; nArg++) {
    if (strcmp(argv[nArg], "--keep-default") == 0) {
      bKeepDefault = true;
    } else if (strcmp(argv[nArg], "--label-printers") == 0) {
      bLabelPrinters = true;
    } else if (strcmp(argv[nArg], "--transfer-printer") == 0) {
      bTransferPrinter = true;
    } else if (strcmp(argv[nArg], "--job-command") == 0 && nArg + 1 < argc) {
      pszJobCommand = argv[++nArg];
    } else {
      break;
    }
  }
  const char* name = nArg < argc ? argv[nArg] : kDefaultName;
  const char* pszPort = "FILE:";
  if (pszJobCommand != NULL) {
    if (!SetJobCommand(pszJobCommand)) return Fail("writing the spooler's job command");
    pszPort = kJobPort;
  }
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string ppd = std::string(dir) + "wx_fileprinter.ppd";
  std::string problem = InstallPostScriptPrinter(name, "Wine PostScript Driver", ppd.c_str(), kFilePrinterPpd, pszPort);
  if (!problem.empty()) return Fail(problem);
  const char* pszDefault = name;
  if (bLabelPrinters) {
    std::string driverDir = PrinterDriverFolder();
    if (driverDir.empty()) return Fail("GetPrinterDriverDirectory");
    std::string labelPpd = driverDir + "\\wxlabel.ppd";
    std::string dll = ProgramFolder() + "DVWXMIF.dll";
    for (const LABEL_PRINTER_MODEL& model : kLabelPrinterModels) {
      problem = InstallLabelPrinter(model, dll.c_str(), labelPpd.c_str(), pszPort);
      if (!problem.empty()) return Fail(problem);
      printf("label printer \"%s\" ready\n", model.pszPrinter);
    }
    if (bTransferPrinter) {
      problem = InstallLabelPrinter(kTransferPrinter, dll.c_str(), labelPpd.c_str(), pszPort);
      if (problem.empty()) problem = MarkTransferPrinter(kTransferPrinter);
      if (!problem.empty()) return Fail(problem);
      printf("transfer printer \"%s\" ready\n", kTransferPrinter.pszPrinter);
    }
    pszDefault = kLabelPrinterModels[0].pszPrinter;
  }
  if (!bKeepDefault && !SetDefaultPrinterA(pszDefault)) return Fail("SetDefaultPrinter");
  printf("file printer \"%s\" ready\n", name);
  return 0;
}
