// The printer settings tool: its one application object and entry point.
#include "platform/framework/include/afxmain.h"
#include "tools/printer-settings/PrinterSettingsApp.h"

CPrinterSettingsApp theApp;
