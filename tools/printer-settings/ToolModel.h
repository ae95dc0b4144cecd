// The settings tool's model: the model code it runs for, the printers of the
// model and their names.
#pragma once
#include "platform/framework/include/framework.h"

const DWORD kSettingsModelCode = 0x5130;

// The model code chosen at start-up.
DWORD GetToolModelCode();
void SetToolModelCode(DWORD nModelCode);

BOOL IsSupportedModel(DWORD nModelCode);
// The model name of the last listed printer with the code, or "".
CString GetModelName(DWORD nModelCode);
// The printer's name as the port library knows it.
CString GetListedPrinterName(int nIndex);
DWORD GetListedModelCode(int nIndex);
int GetListedPrinterCount();
// Fills the program's printer list from the installed printers.
void EnumeratePrinters();
