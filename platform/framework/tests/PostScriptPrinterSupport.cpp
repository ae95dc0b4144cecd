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

std::string InstallPostScriptPrinter(const char* pszPrinter, const char* pszDriver, const char* pszPpdPath,
                                     const char* pszPpdText) {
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
  pi.pPortName = (LPSTR) "FILE:";
  pi.pDriverName = (LPSTR)pszDriver;
  pi.pPrintProcessor = (LPSTR) "WinPrint";
  pi.pDatatype = (LPSTR) "RAW";
  HANDLE h = ::AddPrinterA(NULL, 2, (LPBYTE)&pi);
  if (h != NULL)
    ::ClosePrinter(h);
  else if (::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
    return std::string("AddPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  return std::string();
}
