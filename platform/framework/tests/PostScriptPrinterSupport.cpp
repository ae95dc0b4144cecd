#include "platform/framework/tests/PostScriptPrinterSupport.h"

#include <windows.h>
#include <winspool.h>

#include <stdio.h>

const char kFilePrinterPpd[] =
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

const char kLabelPrinterPpd[] =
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

const LABEL_PRINTER_MODEL kLabelPrinterModels[2] = {{"Wexly RK-220", "Dorvane RK-220"},
                                                    {"Wexly WX-410", "Dorvane WX-410"}};

std::string PrinterDriverFolder() {
  char sz[MAX_PATH] = "";
  DWORD cb = 0;
  if (!::GetPrinterDriverDirectoryA(NULL, NULL, 1, (LPBYTE)sz, sizeof(sz), &cb)) return std::string();
  return sz;
}

std::string InstallLabelPrinter(const LABEL_PRINTER_MODEL& model, const char* pszInfoDll, const char* pszPpdPath,
                                const char* pszPort) {
  std::string dir = PrinterDriverFolder();
  if (dir.empty()) return "GetPrinterDriverDirectory failed, error " + std::to_string(::GetLastError());
  ::CreateDirectoryA((dir + "\\3").c_str(), NULL);
  if (!::CopyFileA(pszInfoDll, (dir + "\\3\\DVWXMIF.dll").c_str(), FALSE))
    return std::string("copying ") + pszInfoDll + " to the driver folder failed, error " +
           std::to_string(::GetLastError());
  std::string key = std::string("SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\") + model.pszDriver;
  HKEY h = NULL;
  LONG lResult = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL);
  if (lResult != ERROR_SUCCESS) return "creating the driver key " + key + " failed, error " + std::to_string(lResult);
  lResult = ::RegSetValueExA(h, "Info Dll", 0, REG_SZ, (const BYTE*)"DVWXMIF.dll", sizeof("DVWXMIF.dll"));
  ::RegCloseKey(h);
  if (lResult != ERROR_SUCCESS) return "writing \"Info Dll\" of " + key + " failed, error " + std::to_string(lResult);
  return InstallPostScriptPrinter(model.pszPrinter, model.pszDriver, pszPpdPath, kLabelPrinterPpd, pszPort);
}

namespace {

// Moves an installed printer to another port.
std::string MovePrinterToPort(const char* pszPrinter, const char* pszPort) {
  HANDLE h = NULL;
  PRINTER_DEFAULTSA pd = {NULL, NULL, PRINTER_ALL_ACCESS};
  if (!::OpenPrinterA((LPSTR)pszPrinter, &h, &pd))
    return std::string("OpenPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  DWORD cb = 0;
  ::GetPrinterA(h, 2, NULL, 0, &cb);
  std::string problem;
  std::string buffer(cb > 0 ? cb : 1, '\0');
  PRINTER_INFO_2A* pInfo = (PRINTER_INFO_2A*)&buffer[0];
  if (cb == 0 || !::GetPrinterA(h, 2, (LPBYTE)pInfo, cb, &cb)) {
    problem = std::string("GetPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  } else if (pInfo->pPortName == NULL || lstrcmpiA(pInfo->pPortName, pszPort) != 0) {
    pInfo->pPortName = (LPSTR)pszPort;
    pInfo->pSecurityDescriptor = NULL;
    if (!::SetPrinterA(h, 2, (LPBYTE)pInfo, 0))
      problem = std::string("SetPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  }
  ::ClosePrinter(h);
  return problem;
}

}  // namespace

std::string InstallPostScriptPrinter(const char* pszPrinter, const char* pszDriver, const char* pszPpdPath,
                                     const char* pszPpdText, const char* pszPort) {
  FILE* f = fopen(pszPpdPath, "wb");
  if (f == NULL) return std::string("writing the printer description ") + pszPpdPath + " failed";
  bool bWritten = fputs(pszPpdText, f) >= 0;
  if (fclose(f) != 0 || !bWritten) return std::string("writing the printer description ") + pszPpdPath + " failed";
  DRIVER_INFO_3A di = {};
  di.cVersion = 3;
  di.pName = (LPSTR)pszDriver;
  di.pDriverPath = (LPSTR) "wineps.drv";
  di.pConfigFile = (LPSTR) "wineps.drv";
  di.pDataFile = (LPSTR)pszPpdPath;
  di.pDefaultDataType = (LPSTR) "RAW";
  if (!::AddPrinterDriverExA(NULL, 3, (LPBYTE)&di, APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY) &&
      ::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
    return std::string("AddPrinterDriverEx of ") + pszDriver + " failed, error " + std::to_string(::GetLastError());
  PRINTER_INFO_2A pi = {};
  pi.pPrinterName = (LPSTR)pszPrinter;
  pi.pPortName = (LPSTR)pszPort;
  pi.pDriverName = (LPSTR)pszDriver;
  pi.pPrintProcessor = (LPSTR) "WinPrint";
  pi.pDatatype = (LPSTR) "RAW";
  HANDLE h = ::AddPrinterA(NULL, 2, (LPBYTE)&pi);
  if (h != NULL) {
    ::ClosePrinter(h);
    return std::string();
  }
  if (::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
    return std::string("AddPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  return MovePrinterToPort(pszPrinter, pszPort);
}
