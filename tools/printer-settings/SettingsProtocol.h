// Printer settings protocol: the "ESC i X" command set of the label printer
// spoken through the port library wxfilo, which is loaded by name.
#pragma once
#include <windows.h>

// Result codes of every operation.
enum SettingsResult {
  SETTINGS_OK = 0,
  SETTINGS_NO_PORT = 2,     // no printer selected, or its port cannot be opened
  SETTINGS_FAILED = 3,      // command not written completely, or verification failed
  SETTINGS_TIMEOUT = 4,     // no reply within the time-out
  SETTINGS_PORT_LOCKED = 5  // the port cannot be locked
};

// Sub-commands (byte 4 of a setting frame).
const BYTE kSubRead = '0';
const BYTE kSubReadBack = '1';
const BYTE kSubWrite = '2';
const BYTE kSubProbe = '3';

const DWORD kStatusTimeoutMs = 1000;
const DWORD kPortLockWaitMs = 3000;
const DWORD kStatusSize = 32;

// The status reply; bytes 10-11 hold the time-out factor (100 ms units).
struct PrinterStatus {
  BYTE bytes[kStatusSize];
  WORD TimeoutFactor() const { return static_cast<WORD>(bytes[10] | (bytes[11] << 8)); }
  DWORD TimeoutMs() const { return TimeoutFactor() * 100u; }
};

// The printer clock as it travels: mode (1 = 24-hour), year modulo 100,
// month, day, hour, minute; 255 marks a field without a valid value.
struct PrinterClock {
  BYTE mode = 1;
  BYTE year = 255;
  BYTE month = 255;
  BYTE day = 255;
  BYTE hour = 255;
  BYTE minute = 255;
};

BOOL LoadPortLibrary();
void FreePortLibrary();

int SelectPrinterPort(LPCSTR printerName);
int TransferCommand(const BYTE* command, DWORD length, BYTE* reply, DWORD replySize, DWORD* readCount, DWORD timeout);
int EnterSettingsMode(DWORD timeout);
int LeaveSettingsMode(DWORD timeout);
// `command` is the 5-byte frame start (escape, "i", "X", letter, sub-command).
// The value is copied without the reply's 2-byte header; `valueCount` (optional)
// receives how many value bytes arrived.
int QuerySetting(const BYTE* command, BYTE* value, DWORD valueSize, DWORD timeout, DWORD* valueCount = nullptr);
int WriteSetting(const BYTE* command, const BYTE* data, WORD dataLength, DWORD timeout);
int GetPrinterStatus(PrinterStatus* status, DWORD timeout);
int ProbeSetting(char letter, BYTE* out, DWORD timeout);
int ProbeAllSettings(DWORD timeout);

// Reads take (value out, time-out, read-back flag: TRUE sends the read-back
// sub-command). A reply without the whole value gives SETTINGS_FAILED and
// leaves the value untouched. Writes write, read back and verify.
int ReadPresetTemplate(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WritePresetTemplate(BYTE value, DWORD timeout);
int ReadCutOption(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WriteCutOption(BYTE value, DWORD timeout);
int ReadClock(PrinterClock* value, DWORD timeout, BOOL readBack = FALSE);
int WriteClock(const PrinterClock& value, DWORD timeout);
int ReadKeyLock(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WriteKeyLock(BYTE value, DWORD timeout);
int ReadLanguage(WORD* value, DWORD timeout, BOOL readBack = FALSE);
int WriteLanguage(WORD value, DWORD timeout);
int ReadUnit(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WriteUnit(BYTE value, DWORD timeout);
int ReadLcd(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WriteLcd(BYTE value, DWORD timeout);
int ReadDefaultCommandMode(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WriteDefaultCommandMode(BYTE value, DWORD timeout);
int ReadBaudRate(WORD* value, DWORD timeout, BOOL readBack = FALSE);
int WriteBaudRate(WORD value, DWORD timeout);
int ReadSerialFormat(BYTE* value, DWORD timeout, BOOL readBack = FALSE);
int WriteSerialFormat(BYTE value, DWORD timeout);

// Whether a cut-option read-back confirms the written bit set.
bool CutOptionVerified(BYTE written, BYTE readBack);

// All device settings of one printer.
struct DeviceSettings {
  BYTE presetTemplate = 0;
  BYTE cutOption = 0;
  PrinterClock clock;
  BYTE keyLock = 0;
  WORD language = 0;
  BYTE unit = 0;
  BYTE lcd = 0;
  BYTE commandMode = 0;
  WORD baud = 0;  // baud rate divided by 100
  BYTE serialBits = 0;
};

// Which step of a sequence ended it.
enum SequenceStage {
  STAGE_DONE = 0,
  STAGE_SELECT,  // the port could not be selected
  STAGE_STATUS,  // the status request failed
  STAGE_ENTER,   // entering the settings mode failed
  STAGE_PROBE,   // the printer does not know every setting
  STAGE_DEVICE,  // reading or writing the printer settings failed
  STAGE_COMM     // reading or writing the communication settings failed
};

struct SequenceOutcome {
  SequenceStage stage = STAGE_DONE;
  int code = SETTINGS_OK;
  PrinterStatus status = {};
};

// The read sequence: select, status, enter, probe all, read every setting,
// leave. The settings mode is left whenever it was entered. The settings are
// filled on STAGE_DONE, and all but baud and serial bits on STAGE_COMM.
SequenceOutcome ReadSettingsSequence(LPCSTR printerName, DeviceSettings* settings);
// The write sequence: select, status, enter, write and verify p c t k l u d i
// (when `device`), then b and x (when `comm`), leave.
SequenceOutcome WriteSettingsSequence(LPCSTR printerName, const DeviceSettings& settings, bool device, bool comm);
