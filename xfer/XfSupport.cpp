// Whether a printer takes transfers: the "TransferUI" value of its driver's key.
#include "xfer/XfDrv.h"

#include <winspool.h>

#include <string>
#include <vector>

namespace {

// The driver of the local printer named exactly `printerName` (the last one
// listed wins); empty when there is none.
std::string FindDriverName(const char* printerName) {
  DWORD needed = 0;
  DWORD returned = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned)) return {};
  const PRINTER_INFO_2A* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  std::string driver;
  for (DWORD i = 0; i < returned; ++i) {
    if (printers[i].pPrinterName && printers[i].pDriverName && strcmp(printers[i].pPrinterName, printerName) == 0)
      driver = printers[i].pDriverName;
  }
  return driver;
}

// Key names come from the caller and the printer list: a backslash in them
// would reach another key than the driver's own.
bool IsPlainKeyName(const std::string& name) { return !name.empty() && name.find('\\') == std::string::npos; }

DWORD ReadTransferUI(const std::string& company, const char* printerName) {
  if (!printerName || !IsPlainKeyName(company)) return 0;
  const std::string driver = FindDriverName(printerName);
  if (!IsPlainKeyName(driver)) return 0;
  const std::string path = "SOFTWARE\\" + company + "\\Wexly\\Driver\\3.0\\" + driver;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof(value);
  if (RegQueryValueExA(key, "TransferUI", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    value = 0;
  RegCloseKey(key);
  return value;
}

}  // namespace

XFDRV_API DWORD WINAPI TRCheckSupportPrinter(LPCSTR printerName) {
  return ReadTransferUI("Dorvane Industries, Ltd.", printerName);
}

XFDRV_API DWORD WINAPI TRCheckSupportPrinter2(LPCSTR printerName, LPCSTR companyKey) {
  return companyKey ? ReadTransferUI(companyKey, printerName) : 0;
}
