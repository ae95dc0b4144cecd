/*
 * Registers PostScript drivers and printers with the spooler and supplies the PPD text they need,
 * from fixed strings or from a media list that a capability DLL hands out. InstallLabelPrinter
 * puts the DLL and its registry value in place, has LabelPrinterPpd build the text and passes it
 * to InstallPostScriptPrinter, which writes the file, adds the driver and then the printer. A
 * driver or printer that exists already takes a second path, RenewDriverDescription or
 * MovePrinterToPort. An empty string means success from the installing functions, but failure from
 * PrinterDriverFolder and LabelPrinterPpd.
 */
#include "platform/framework/tests/PostScriptPrinterSupport.h"

#include <windows.h>
#include <winspool.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "devcaps/DvWxMif.h"
#include "platform/common/ProcAddress.h"

// Sizes are in points of 1/72 inch, so A4 is 595 x 842. The imageable areas equal the paper sizes,
// which leaves no margins. A new paper needs its PageSize, ImageableArea and PaperDimension lines
// under the same option name.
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

// Millimetres are rounded to whole points here: 62 mm is 62 * 72 / 25.4 = 175.7, written 176, and
// 29 mm is 82.2, written 82. The two papers named by a width alone get a length of 425 points,
// about 150 mm.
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
    "*ImageableArea L62x29/62mm x 29mm: \"0 0 176 82\"\n"
    "*ImageableArea L62x100/62mm x 100mm: \"0 0 176 283\"\n"
    "*ImageableArea R62/62mm: \"0 0 176 425\"\n*ImageableArea R29/29mm: \"0 0 82 425\"\n"
    "*DefaultPaperDimension: L62x100\n*PaperDimension L62x29/62mm x 29mm: \"176 82\"\n"
    "*PaperDimension L62x100/62mm x 100mm: \"176 283\"\n*PaperDimension R62/62mm: \"176 425\"\n"
    "*PaperDimension R29/29mm: \"82 425\"\n";

// The driver name is more than a label: it selects the model in the capability library, ends the
// registry key and gives the description's file name.
const LABEL_PRINTER_MODEL kLabelPrinterModels[2] = {{"Wexly RK-220", "Dorvane RK-220"},
                                                    {"Wexly WX-410", "Dorvane WX-410"}};

std::string PrinterDriverFolder() {
  char sz[MAX_PATH] = "";
  DWORD cb = 0;
  // Level 1 returns a plain path, so a character buffer will do. A path longer than the buffer
  // makes the call fail and gives the empty string; callers then read GetLastError at once.
  if (!::GetPrinterDriverDirectoryA(NULL, NULL, 1, (LPBYTE)sz, sizeof(sz), &cb)) return std::string();
  return sz;
}

namespace {

// A length in device dots at dpi as PostScript points for the description,
// a thousandth of a point over, so that the driver's conversion back to
// dots (which truncates) gives the same number of dots.
std::string Points(int nDots, int nDpi) {
  char sz[32];
  // 696 dots at 300 dpi are 167.04 points, written as 167.041; back in dots that is 696.004, which
  // truncates to 696. Rounding to three decimals takes off at most 0.0005, less than the 0.001
  // added, so the value stays above the exact one.
  snprintf(sz, sizeof(sz), "%.3f", nDots * 72.0 / nDpi + 0.001);
  return sz;
}

}  // namespace

std::string LabelPrinterPpd(const LABEL_PRINTER_MODEL& model, const char* pszInfoDll, std::string* pProblem) {
  std::string problem;
  std::string ppd;
  HMODULE hLib = ::LoadLibraryA(pszInfoDll);
  typedef int(WINAPI * PFN_CAPS)(LPCSTR, LPCSTR, UINT, LPSTR, const DEVMODEA*);
  PFN_CAPS pfn = hLib != NULL ? GetProcAs<PFN_CAPS>(hLib, "MyDeviceCapabilities") : NULL;
  // The library only tests the DEVMODE against NULL; media need one.
  DEVMODEA dm = {};
  dm.dmSize = sizeof(dm);
  // The first call passes no buffer and yields the number of media, the second fills the array.
  // Without the function the count is -1.
  int n = pfn != NULL ? pfn(model.pszDriver, "", DVCAP_MEDIA, NULL, &dm) : -1;
  // A count below 1 or from 1000 up leaves the list empty, which leads to the plain label papers
  // below.
  std::vector<DEVCAPS_MEDIA_OUT> media(n > 0 && n < 1000 ? (size_t)n : 0);
  if (!media.empty()) pfn(model.pszDriver, "", DVCAP_MEDIA, (LPSTR)media.data(), &dm);
  // The media are copies in our own vector, so the library can go before they are read. After this
  // pfn is compared with NULL but must not be called.
  if (hLib != NULL) ::FreeLibrary(hLib);
  // pfn is NULL both when the DLL does not load and when it has no MyDeviceCapabilities; both
  // cases get this message.
  if (pfn == NULL) problem = std::string("the capability library ") + pszInfoDll + " cannot be loaded";
  // A driver the library lists no media for gets the plain label papers.
  if (problem.empty() && media.empty()) return kLabelPrinterPpd;
  // The width in tenths of a millimetre is a divisor further down, and a zero in dots would give a
  // paper without extent, so one such medium rejects the whole list.
  for (const DEVCAPS_MEDIA_OUT& m : media)
    if (m.wWidth01mm == 0 || m.wLength01mm == 0 || m.wWidthDots == 0 || m.wLengthDots == 0)
      problem = std::string("a medium of ") + model.pszDriver + " has no size";
  // Past this point the list has at least one medium and no size is zero, which the use of
  // media[0] relies on.
  if (!problem.empty()) {
    if (pProblem != NULL) *pProblem = problem;
    return std::string();
  }
  // The resolution follows from the first medium's size in dots and in
  // tenths of a millimetre, to the nearest 10 dpi (as the editor guesses it).
  int nDpi = ((int)(media[0].wWidthDots * 254.0 / media[0].wWidth01mm) + 5) / 10 * 10;
  // The default paper: the largest die-cut label, else the widest medium.
  size_t nDefault = 0;
  // The first medium starts as the default and the comparisons are strict, so of equal candidates
  // the earlier one stays.
  for (size_t i = 0; i < media.size(); i++) {
    const DEVCAPS_MEDIA_OUT& a = media[i];
    const DEVCAPS_MEDIA_OUT& b = media[nDefault];
    BOOL bCutA = (a.dwMediaFlags & DVCAP_MEDIA_DIECUT) != 0, bCutB = (b.dwMediaFlags & DVCAP_MEDIA_DIECUT) != 0;
    // A die-cut label beats continuous media whatever the sizes. Two die-cut labels compare by
    // area, so 400 x 400 dots (160000) replaces 300 x 500 (150000); two continuous media compare
    // by width, their length being ignored.
    if (bCutA != bCutB ? bCutA
        : bCutA        ? a.wWidthDots * a.wLengthDots > b.wWidthDots * b.wLengthDots
                       : a.wWidthDots > b.wWidthDots)
      nDefault = i;
  }
  // The option name that ties a paper's three entries and the defaults together, such as M259 for
  // id 259. It is built from the id, so two media with one id would collide.
  auto key = [&](size_t i) { return "M" + std::to_string(media[i].wMediaId); };
  // The metric name is what a user sees, after the slash. Copying 50 bytes and adding a terminator
  // bounds a name that fills its field without one.
  auto name = [&](size_t i) {
    char sz[51];
    memcpy(sz, media[i].szMetricName, 50);
    sz[50] = '\0';
    return std::string(sz);
  };
  // Width before length, in points. The same text serves as page size, upper right corner of the
  // imageable area and paper dimension, so the three cannot disagree.
  auto size = [&](size_t i) { return Points(media[i].wWidthDots, nDpi) + " " + Points(media[i].wLengthDots, nDpi); };
  ppd =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
      "*LanguageEncoding: ISOLatin1\n*PCFileName: \"WXLABEL.PPD\"\n*Manufacturer: \"Wexly Test\"\n";
  ppd += std::string("*Product: \"(") + model.pszPrinter + ")\"\n*ModelName: \"" + model.pszPrinter +
         "\"\n*ShortNickName: \"" + model.pszPrinter + "\"\n*NickName: \"" + model.pszPrinter + "\"\n";
  ppd +=
      "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
      "*TTRasterizer: Type42\n";
  // The driver lists the resolutions of the option only.
  std::string dpi = std::to_string(nDpi);
  ppd += "*OpenUI *Resolution/Resolution: PickOne\n*DefaultResolution: " + dpi + "dpi\n*Resolution " + dpi + "dpi/" +
         dpi + " dpi: \"<</HWResolution[" + dpi + " " + dpi + "]>>setpagedevice\"\n*CloseUI: *Resolution\n";
  ppd += "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: " + key(nDefault) + "\n";
  for (size_t i = 0; i < media.size(); i++)
    ppd += "*PageSize " + key(i) + "/" + name(i) + ": \"<</PageSize[" + size(i) + "]>>setpagedevice\"\n";
  ppd += "*CloseUI: *PageSize\n*DefaultImageableArea: " + key(nDefault) + "\n";
  // Every paper prints from its corner, as the driver prints a page of a
  // length it is given: the printing offset is 0 on every page.
  for (size_t i = 0; i < media.size(); i++)
    ppd += "*ImageableArea " + key(i) + "/" + name(i) + ": \"0 0 " + size(i) + "\"\n";
  ppd += "*DefaultPaperDimension: " + key(nDefault) + "\n";
  for (size_t i = 0; i < media.size(); i++)
    ppd += "*PaperDimension " + key(i) + "/" + name(i) + ": \"" + size(i) + "\"\n";
  return ppd;
}

std::string InstallLabelPrinter(const LABEL_PRINTER_MODEL& model, const char* pszInfoDll, const char* pszPpdFolder,
                                const char* pszPort) {
  std::string dir = PrinterDriverFolder();
  if (dir.empty()) return "GetPrinterDriverDirectory failed, error " + std::to_string(::GetLastError());
  ::CreateDirectoryA((dir + "\\3").c_str(), NULL);
  // FALSE lets the copy overwrite an earlier DLL. The result of creating the folder is not looked
  // at, since it fails when the folder exists; a folder that is really missing shows up here.
  if (!::CopyFileA(pszInfoDll, (dir + "\\3\\DVWXMIF.dll").c_str(), FALSE))
    return std::string("copying ") + pszInfoDll + " to the driver folder failed, error " +
           std::to_string(::GetLastError());
  std::string key = std::string("SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\") + model.pszDriver;
  HKEY h = NULL;
  // Creates the missing levels of the path or opens the key if it is there. The registry functions
  // return their error code, so GetLastError is not used for them.
  LONG lResult = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL);
  if (lResult != ERROR_SUCCESS) return "creating the driver key " + key + " failed, error " + std::to_string(lResult);
  // sizeof counts the terminator, 12 bytes for 11 characters, as REG_SZ data must include it.
  lResult = ::RegSetValueExA(h, "Info Dll", 0, REG_SZ, (const BYTE*)"DVWXMIF.dll", sizeof("DVWXMIF.dll"));
  ::RegCloseKey(h);
  // Tested after the key is closed, so the handle is released on failure too.
  if (lResult != ERROR_SUCCESS) return "writing \"Info Dll\" of " + key + " failed, error " + std::to_string(lResult);
  std::string problem;
  std::string ppd = LabelPrinterPpd(model, pszInfoDll, &problem);
  if (ppd.empty()) return problem;
  return InstallPostScriptPrinter(model.pszPrinter, model.pszDriver, LabelPrinterPpdPath(model, pszPpdFolder).c_str(),
                                  ppd.c_str(), pszPort);
}

std::string LabelPrinterPpdPath(const LABEL_PRINTER_MODEL& model, const char* pszPpdFolder) {
  // "Dorvane RK-220" gives wx-rk220.ppd.
  std::string file = "wx-";
  // The first word of the driver name is dropped; a name without a space is used whole.
  const char* p = strchr(model.pszDriver, ' ');
  // Letters and digits are kept, in lower case. Names that differ only in punctuation or in their
  // first word therefore share one file. The cast keeps bytes above 0x7F from reaching isalnum as
  // negative values.
  for (p = p != NULL ? p + 1 : model.pszDriver; *p; p++)
    if (isalnum((unsigned char)*p)) file += (char)tolower((unsigned char)*p);
  return std::string(pszPpdFolder) + "\\" + file + ".ppd";
}

namespace {

// Moves an installed printer to another port.
std::string MovePrinterToPort(const char* pszPrinter, const char* pszPort) {
  HANDLE h = NULL;
  // SetPrinter needs administrative access to the printer, which opening with default rights would
  // not ask for.
  PRINTER_DEFAULTSA pd = {NULL, NULL, PRINTER_ALL_ACCESS};
  if (!::OpenPrinterA((LPSTR)pszPrinter, &h, &pd))
    return std::string("OpenPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  DWORD cb = 0;
  ::GetPrinterA(h, 2, NULL, 0, &cb);
  std::string problem;
  // The buffer holds the structure and, behind it, the strings its members point to, hence the
  // size comes from the call above and not from sizeof.
  std::string buffer(cb > 0 ? cb : 1, '\0');
  PRINTER_INFO_2A* pInfo = (PRINTER_INFO_2A*)&buffer[0];
  if (cb == 0 || !::GetPrinterA(h, 2, (LPBYTE)pInfo, cb, &cb)) {
    // Errors from here on are stored and not returned at once, so that the handle is closed on
    // every path.
    problem = std::string("GetPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  } else if (pInfo->pPortName == NULL || lstrcmpiA(pInfo->pPortName, pszPort) != 0) {
    pInfo->pPortName = (LPSTR)pszPort;
    // With no descriptor passed, SetPrinter leaves the printer's security settings alone.
    pInfo->pSecurityDescriptor = NULL;
    if (!::SetPrinterA(h, 2, (LPBYTE)pInfo, 0))
      problem = std::string("SetPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  }
  ::ClosePrinter(h);
  return problem;
}

std::string FileNameOf(const std::string& path) {
  size_t n = path.find_last_of("\\/");
  return n == std::string::npos ? path : path.substr(n + 1);
}

// The data file (a file name in the driver folder's "3") of an installed
// driver; empty when it is not installed.
std::string InstalledDataFile(const char* pszDriver) {
  DWORD cb = 0, n = 0;
  ::EnumPrinterDriversA(NULL, NULL, 3, NULL, 0, &cb, &n);
  if (cb == 0) return std::string();
  std::vector<BYTE> buffer(cb);
  // The call before this one only asked for the size; zero bytes meant that no driver is
  // installed. This one fills an array of n structures with their strings behind it.
  if (!::EnumPrinterDriversA(NULL, NULL, 3, buffer.data(), cb, &cb, &n)) return std::string();
  const DRIVER_INFO_3A* p = (const DRIVER_INFO_3A*)buffer.data();
  for (DWORD i = 0; i < n; i++)
    if (p[i].pName != NULL && lstrcmpiA(p[i].pName, pszDriver) == 0 && p[i].pDataFile != NULL)
      return FileNameOf(p[i].pDataFile);
  return std::string();
}

// A driver installed before keeps the copy of its description that the
// spooler made in the driver folder's "3": that copy gets the new text. A
// driver that names another file (an older set-up) is installed again with
// the new one, its printer first removed (the caller adds it again).
std::string RenewDriverDescription(const char* pszPrinter, DRIVER_INFO_3A* pDriver) {
  std::string file = FileNameOf(pDriver->pDataFile);
  std::string dir = PrinterDriverFolder();
  if (dir.empty()) return "GetPrinterDriverDirectory failed, error " + std::to_string(::GetLastError());
  // Only file names are compared, because the installed path lies in the driver folder while
  // pDataFile names our source. A driver that is not found gives an empty name and goes on to the
  // replacement below.
  if (lstrcmpiA(InstalledDataFile(pDriver->pName).c_str(), file.c_str()) == 0) {
    std::string copy = dir + "\\3\\" + file;
    // If the description was written straight into the driver folder, source and copy are one
    // file: the new text is already there and copying a file onto itself would fail.
    if (lstrcmpiA(copy.c_str(), pDriver->pDataFile) != 0 && !::CopyFileA(pDriver->pDataFile, copy.c_str(), FALSE))
      return "renewing the printer description " + copy + " failed, error " + std::to_string(::GetLastError());
    return std::string();
  }
  // A driver cannot be deleted while a printer uses it, so the printer goes first. Failing to open
  // it is no error here, since there may be no such printer.
  HANDLE h = NULL;
  PRINTER_DEFAULTSA pd = {NULL, NULL, PRINTER_ALL_ACCESS};
  if (::OpenPrinterA((LPSTR)pszPrinter, &h, &pd) && h != NULL) {
    ::DeletePrinter(h);
    ::ClosePrinter(h);
  }
  if (!::DeletePrinterDriverA(NULL, NULL, pDriver->pName) ||
      !::AddPrinterDriverExA(NULL, 3, (LPBYTE)pDriver, APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
    return std::string("replacing the driver ") + pDriver->pName + " of an older description failed, error " +
           std::to_string(::GetLastError());
  return std::string();
}

}  // namespace

std::string InstallPostScriptPrinter(const char* pszPrinter, const char* pszDriver, const char* pszPpdPath,
                                     const char* pszPpdText, const char* pszPort) {
  // Binary mode keeps the line ends of the text as they are.
  FILE* f = fopen(pszPpdPath, "wb");
  if (f == NULL) return std::string("writing the printer description ") + pszPpdPath + " failed";
  bool bWritten = fputs(pszPpdText, f) >= 0;
  // fclose stands first in the condition so that the file is closed even after a failed write; it
  // also reports data that could not be flushed.
  if (fclose(f) != 0 || !bWritten) return std::string("writing the printer description ") + pszPpdPath + " failed";
  DRIVER_INFO_3A di = {};
  // Version 3 belongs to the subfolder "3" of the driver folder, which the other functions here
  // build their paths with.
  di.cVersion = 3;
  di.pName = (LPSTR)pszDriver;
  di.pDriverPath = (LPSTR) "wineps.drv";
  di.pConfigFile = (LPSTR) "wineps.drv";
  di.pDataFile = (LPSTR)pszPpdPath;
  di.pDefaultDataType = (LPSTR) "RAW";
  // APD_COPY_FROM_DIRECTORY allows full paths in the structure, so the description may lie outside
  // the driver folder.
  if (!::AddPrinterDriverExA(NULL, 3, (LPBYTE)&di, APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
    if (::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
      return std::string("AddPrinterDriverEx of ") + pszDriver + " failed, error " + std::to_string(::GetLastError());
    std::string problem = RenewDriverDescription(pszPrinter, &di);
    if (!problem.empty()) return problem;
  }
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
  // If the driver was replaced above, its printer was deleted and AddPrinter makes it anew; if
  // only the description was renewed, an existing printer ends up here and keeps its other
  // settings.
  if (::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
    return std::string("AddPrinter of ") + pszPrinter + " failed, error " + std::to_string(::GetLastError());
  return MovePrinterToPort(pszPrinter, pszPort);
}
