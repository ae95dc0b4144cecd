/*
 * Keeps the tool's settings in one shared in-memory set and moves them to and from a per-model INI
 * file in the user's data folder. Loading takes each key from the file and falls back to a default
 * held as a string resource, so the resource handle has to be in place first. Saving writes only
 * the sections whose change flag is set. The baud rate and the packed serial bits have a different
 * form in the file, and small converters translate them in both directions.
 */
#include "tools/printer-settings/SettingsFile.h"

#include <shlobj.h>

#include <cstdlib>

#include "library/data/LibPathUtil.h"
#include "platform/wxsetres/resource.h"

namespace {

const char kPrinterSection[] = "Printer Settings";
const char kCommSection[] = "Communication Settings";

// The 16-byte buffer is enough for any int: "-2147483648" takes 11 characters and the terminator.
BOOL WriteInt(LPCSTR section, LPCSTR key, int value, LPCSTR path) {
  char text[16];
  wsprintfA(text, "%d", value);
  return ::WritePrivateProfileStringA(section, key, text, path);
}

}  // namespace

// The set is created on the first call and lives until the program ends, so callers may keep the
// reference.
ToolSettings& GetToolSettings() {
  static ToolSettings settings;
  return settings;
}

// Text that does not start with a number also gives 0, because atoi does.
int GetResourceInt(UINT nID) {
  char text[64] = "";
  HINSTANCE res = AfxGetResourceHandle();
  if (!res || !::LoadStringA(res, nID, text, sizeof(text))) return 0;
  return atoi(text);
}

// The shell version is compared as major * 65536 + minor, so 0x40046 is 4.70. Without a special
// folder the current directory serves as the base.
CString GetSettingsFolder() {
  // 4.71 and later keep per-user data in the application-data folder.
  CString base = GetSpecialFolderPath(GetShellVersion() > 0x40046 ? CSIDL_APPDATA : CSIDL_PERSONAL);
  if (base.IsEmpty()) base = GetCurrentDir();
  CString folder = base + "\\Dorvane\\Printer Settings";
  CreateDirectoryPath(folder);
  return folder;
}

// The model code becomes lowercase hex without padding: 0x2A gives "Wxs2a.ini".
CString GetSettingsFilePath(DWORD nModelCode) {
  CString name;
  name.Format("Wxs%x.ini", (unsigned)nModelCode);
  return GetSettingsFolder() + "\\" + name;
}

// Storing the rate divided by 100 loses the 50 of 31250: loading gives 312, and 312 * 100 + 50
// restores it. Other rates are multiplied only, such as 96 to 9600.
int BaudToFile(int nBaud) { return nBaud * 100 + (nBaud == 312 ? 50 : 0); }

// Parity 1 sets bit 1 and any other nonzero parity sets bit 2, so the two are not set together
// here. Bit length 1, parity 2 and busy 1 give 1 + 4 + 8 = 13.
int SerialBitsFromFile(int nBitLength, int nParity, int nBusy) {
  int bits = nBitLength ? 1 : 0;
  if (nParity == 1)
    bits |= 2;
  else if (nParity)
    bits |= 4;
  if (nBusy) bits |= 8;
  return bits;
}

// Bit 2 wins over bit 1. For 13 the result is 2; for 3 it is (3 >> 1) & 1 = 1.
int ParityToFile(int nBits) { return (nBits & 4) ? 2 : ((nBits >> 1) & 1); }

void LoadSettingsFrom(LPCSTR path, ToolSettings* s) {
  auto get = [path](LPCSTR section, LPCSTR key, UINT nDefault) {
    return (int)::GetPrivateProfileIntA(section, key, GetResourceInt(nDefault), path);
  };
  s->presetTemplate = get(kPrinterSection, "PresetTemplate", IDS_WXSET_DEF_PRESET);
  s->cutOption = get(kPrinterSection, "CutOption", IDS_WXSET_DEF_CUT);
  s->keyLock = get(kPrinterSection, "KeyLock", IDS_WXSET_DEF_KEYLOCK);
  s->language = get(kPrinterSection, "Language", IDS_WXSET_DEF_LANGUAGE);
  s->unit = get(kPrinterSection, "Unit", IDS_WXSET_DEF_UNIT);
  s->lcd = get(kPrinterSection, "Lcd", IDS_WXSET_DEF_LCD);
  s->commandMode = get(kPrinterSection, "DefaultCommandMode", IDS_WXSET_DEF_COMMAND_MODE);
  // The division also applies to the resource default, which therefore has to be a full rate such
  // as 9600, not 96.
  s->baud = get(kCommSection, "BaudRate", IDS_WXSET_DEF_BAUD) / 100;
  s->serialBits = SerialBitsFromFile(get(kCommSection, "BitLength", IDS_WXSET_DEF_BITLENGTH),
                                     get(kCommSection, "Parity", IDS_WXSET_DEF_PARITY),
                                     get(kCommSection, "BusyControl", IDS_WXSET_DEF_BUSY));
}

// A failed key does not stop the others, since &= evaluates each write, but the result then stays
// FALSE. The set is const, so the save flags remain set until the caller clears them.
BOOL SaveSettingsTo(LPCSTR path, const ToolSettings& s) {
  BOOL ok = TRUE;
  if (s.printerChanged) {
    ok &= WriteInt(kPrinterSection, "PresetTemplate", s.presetTemplate, path);
    ok &= WriteInt(kPrinterSection, "CutOption", s.cutOption, path);
    ok &= WriteInt(kPrinterSection, "KeyLock", s.keyLock, path);
    ok &= WriteInt(kPrinterSection, "Language", s.language, path);
    ok &= WriteInt(kPrinterSection, "Unit", s.unit, path);
    ok &= WriteInt(kPrinterSection, "Lcd", s.lcd, path);
    ok &= WriteInt(kPrinterSection, "DefaultCommandMode", s.commandMode, path);
  }
  if (s.commChanged) {
    ok &= WriteInt(kCommSection, "BaudRate", BaudToFile(s.baud), path);
    ok &= WriteInt(kCommSection, "BitLength", s.serialBits & 1, path);
    ok &= WriteInt(kCommSection, "Parity", ParityToFile(s.serialBits), path);
    ok &= WriteInt(kCommSection, "BusyControl", (s.serialBits >> 3) & 1, path);
  }
  // Flush the profile cache so that other readers see the file at once.
  ::WritePrivateProfileStringA(NULL, NULL, NULL, path);
  return ok;
}

void LoadSettingsFile(DWORD nModelCode) { LoadSettingsFrom(GetSettingsFilePath(nModelCode), &GetToolSettings()); }

BOOL SaveSettingsFile(DWORD nModelCode) { return SaveSettingsTo(GetSettingsFilePath(nModelCode), GetToolSettings()); }
