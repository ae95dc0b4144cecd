// The settings tool's in-memory settings and its settings file "Wxs%x.ini".
#pragma once
#include "platform/framework/include/framework.h"

// The last settings of the model, shown in the dialogs and kept in the file.
struct ToolSettings {
  int presetTemplate = 0;
  int cutOption = 0;
  int keyLock = 0;
  int language = 0;
  int unit = 0;
  int lcd = 0;
  int commandMode = 0;
  int baud = 0;                 // baud rate divided by 100
  int serialBits = 0;           // bit 0 bit length, bit 1/2 parity, bit 3 busy control
  BOOL printerChanged = FALSE;  // save flag of "Printer Settings"
  BOOL commChanged = FALSE;     // save flag of "Communication Settings"
};

// The program's one set.
ToolSettings& GetToolSettings();

// The integer value of a string of the resource library (0 without it).
int GetResourceInt(UINT nID);

// The folder of the settings files (created with its parents).
CString GetSettingsFolder();
CString GetSettingsFilePath(DWORD nModelCode);

// Reads every key with its resource default; writes the sections whose save
// flag is set.
void LoadSettingsFrom(LPCSTR pszPath, ToolSettings* pSettings);
BOOL SaveSettingsTo(LPCSTR pszPath, const ToolSettings& settings);
void LoadSettingsFile(DWORD nModelCode);
BOOL SaveSettingsFile(DWORD nModelCode);

// Baud rate as stored in the file, from the baud value (31250 for 312).
int BaudToFile(int nBaud);
// The serial-format bits from the file's three keys, and back.
int SerialBitsFromFile(int nBitLength, int nParity, int nBusy);
int ParityToFile(int nBits);
