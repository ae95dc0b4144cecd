/*
 * Talks to a label printer through a port library that is loaded at run time, and reads or writes
 * its settings as escape-coded frames. A port has to be selected first; the selected port, its
 * open state and its lock are shared by all exchanges, so one printer is served at a time. Each
 * exchange resets the port, takes the lock, sends a frame, waits for a reply where one is due and
 * releases the lock. The typed reads and writes build on this, and each write is confirmed by a
 * read-back. Two sequences join the steps into a whole session and report the stage that ended it.
 */
#include "tools/printer-settings/SettingsProtocol.h"

#include <cstring>
#include <vector>

#include "platform/common/ProcAddress.h"
#include "platform/wxfilo/WxFilo.h"

namespace {

// Entry points of the loaded library. g_port receives a set only after every pointer was resolved,
// so a non-null module means that all of them can be called.
struct PortLibrary {
  HMODULE module = nullptr;
  PFN_WXWRITE writeFile = nullptr;
  PFN_WXREAD readFile = nullptr;
  PFN_WXFILEINIT fileInit = nullptr;
  PFN_WXWRITE writeFileEz = nullptr;
  PFN_WXREAD readFileEz = nullptr;
  PFN_WXRESETPORT resetPort = nullptr;
  PFN_WXLOCKPORT lockPort = nullptr;
  PFN_WXUNLOCKPORT unlockPort = nullptr;
};

PortLibrary g_port;
char g_printerName[260] = "";
// The name of the port that was opened, passed to the lock call. It is emptied when a selection
// fails, whereas g_printerName keeps the requested name.
char g_lockName[260] = "";
bool g_portOpen = false;
bool g_portLocked = false;

// May be called without a lock held, which the error and shutdown paths rely on.
void Unlock() {
  if (g_portLocked && g_port.unlockPort) g_port.unlockPort();
  g_portLocked = false;
}

// Steps shared by every exchange: a usable port, reset, and the lock.
int PreparePort() {
  // On SETTINGS_OK the lock is left held, and the caller has to call Unlock on every path after
  // that. On any other code the caller has nothing to release.
  if (!g_portOpen || !g_port.module) return SETTINGS_NO_PORT;
  g_port.resetPort();
  if (!g_portOpen) return SETTINGS_NO_PORT;
  if (!g_portLocked) {
    if (!g_port.lockPort(g_lockName, 0, kPortLockWaitMs)) return SETTINGS_PORT_LOCKED;
    g_portLocked = true;
  }
  return SETTINGS_OK;
}

// A frame without a reply: written whole, then the lock is released.
int WriteFrame(const BYTE* frame, DWORD length, DWORD timeout) {
  int code = PreparePort();
  if (code != SETTINGS_OK) return code;
  DWORD written = 0;
  BOOL ok = g_port.writeFileEz(frame, length, &written, timeout);
  Unlock();
  // A short write is a failure too, because the printer would be left with an incomplete frame.
  return ok && written == length ? SETTINGS_OK : SETTINGS_FAILED;
}

// Fills exactly 5 bytes. Letter 'b' with kSubWrite gives 1B 69 58 62 32.
void MakeCommand(BYTE* command, char letter, BYTE sub) {
  command[0] = 0x1B;
  command[1] = 'i';
  command[2] = 'X';
  command[3] = static_cast<BYTE>(letter);
  command[4] = sub;
}

// Reads exactly `size` value bytes of a setting; a shorter reply fails.
int ReadValue(char letter, BYTE* value, DWORD size, DWORD timeout, BOOL readBack) {
  BYTE command[5];
  MakeCommand(command, letter, readBack ? kSubReadBack : kSubRead);
  // The reply goes to a scratch buffer first, so the caller's value stays untouched unless all of
  // it arrived.
  std::vector<BYTE> buffer(size);
  DWORD count = 0;
  int code = QuerySetting(command, buffer.data(), size, timeout, &count);
  if (code != SETTINGS_OK) return code;
  // QuerySetting limits count to size, so a longer reply passes with its extra bytes dropped, and
  // only a shorter one is refused here.
  if (count < size) return SETTINGS_FAILED;
  memcpy(value, buffer.data(), size);
  return SETTINGS_OK;
}

// Writes a setting, reads it back (`backSize` bytes) and compares the first
// `size` bytes, or asks `verify` when it is given.
int WriteAndVerify(char letter, const BYTE* data, WORD size, DWORD backSize, DWORD timeout,
                   bool (*verify)(const BYTE* written, const BYTE* readBack) = nullptr) {
  // The write frame has no reply, so success of the write alone says only that the bytes were
  // sent. The read-back shows what the printer holds. backSize must be at least size, because the
  // comparison reads that many bytes from the buffer.
  BYTE command[5];
  MakeCommand(command, letter, kSubWrite);
  int code = WriteSetting(command, data, size, timeout);
  if (code != SETTINGS_OK) return code;
  std::vector<BYTE> back(backSize);
  code = ReadValue(letter, back.data(), backSize, timeout, TRUE);
  if (code != SETTINGS_OK) return code;
  bool same = verify ? verify(data, back.data()) : memcmp(data, back.data(), size) == 0;
  return same ? SETTINGS_OK : SETTINGS_FAILED;
}

int ReadByte(char letter, BYTE* value, DWORD timeout, BOOL readBack) {
  return ReadValue(letter, value, 1, timeout, readBack);
}

int ReadWord(char letter, WORD* value, DWORD timeout, BOOL readBack) {
  BYTE bytes[2];
  int code = ReadValue(letter, bytes, 2, timeout, readBack);
  // The low byte travels first: 38 01 becomes 0x0138 = 312. On failure the caller's word is not
  // changed.
  if (code == SETTINGS_OK) *value = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
  return code;
}

int WriteByte(char letter, BYTE value, DWORD timeout) { return WriteAndVerify(letter, &value, 1, 1, timeout); }

int WriteWord(char letter, WORD value, DWORD timeout) {
  BYTE bytes[2] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>(value >> 8)};
  return WriteAndVerify(letter, bytes, 2, 2, timeout);
}

bool VerifyCut(const BYTE* written, const BYTE* readBack) { return CutOptionVerified(*written, *readBack); }

}  // namespace

// Repeated calls return at once and add no reference to the module, so a single FreePortLibrary
// undoes any number of them.
BOOL LoadPortLibrary() {
  if (g_port.module) return TRUE;
  HMODULE module = LoadLibraryA("wxfilo.dll");
  if (!module) return FALSE;
  PortLibrary lib;
  lib.module = module;
  lib.writeFile = GetProcAs<PFN_WXWRITE>(module, "WXWriteFile");
  lib.readFile = GetProcAs<PFN_WXREAD>(module, "WXReadFile");
  lib.fileInit = GetProcAs<PFN_WXFILEINIT>(module, "WXFileInit");
  lib.writeFileEz = GetProcAs<PFN_WXWRITE>(module, "WXWriteFileEz");
  lib.readFileEz = GetProcAs<PFN_WXREAD>(module, "WXReadFileEz");
  lib.resetPort = GetProcAs<PFN_WXRESETPORT>(module, "WXResetPort");
  lib.lockPort = GetProcAs<PFN_WXLOCKPORT>(module, "WXLockPort");
  lib.unlockPort = GetProcAs<PFN_WXUNLOCKPORT>(module, "WXUnlockPort");
  // A library lacking even one entry point is refused as a whole, which spares the later calls
  // their null checks.
  if (!lib.writeFile || !lib.readFile || !lib.fileInit || !lib.writeFileEz || !lib.readFileEz || !lib.resetPort ||
      !lib.lockPort || !lib.unlockPort) {
    FreeLibrary(module);
    return FALSE;
  }
  g_port = lib;
  return TRUE;
}

// The lock has to go first, since its release calls into the module that is about to be unloaded.
// Clearing the pointers and the open flag makes later exchanges return SETTINGS_NO_PORT.
void FreePortLibrary() {
  Unlock();
  if (g_port.module) FreeLibrary(g_port.module);
  g_port = PortLibrary();
  g_portOpen = false;
}

// Returns 0 on success and 1 on failure, which is not a SettingsResult. A null name counts as an
// empty one, and names are cut to 259 characters. No lock of the former port needs releasing here,
// because each exchange gives its lock back before it returns.
int SelectPrinterPort(LPCSTR printerName) {
  lstrcpynA(g_printerName, printerName ? printerName : "", sizeof(g_printerName));
  // The port library only reads its second argument.
  if (g_port.module && g_port.fileInit(g_printerName, "")) {
    g_portOpen = true;
    lstrcpynA(g_lockName, g_printerName, sizeof(g_lockName));
    g_port.resetPort();
    return 0;
  }
  g_portOpen = false;
  g_lockName[0] = '\0';
  return 1;
}

// Sends one frame and polls until the first bytes arrive. Whatever that read delivers is the
// reply, even if it is shorter than replySize, so callers check the count themselves.
int TransferCommand(const BYTE* command, DWORD length, BYTE* reply, DWORD replySize, DWORD* readCount, DWORD timeout) {
  *readCount = 0;
  int code = PreparePort();
  if (code != SETTINGS_OK) return code;
  DWORD written = 0;
  if (!g_port.writeFileEz(command, length, &written, timeout) || written < length) {
    Unlock();
    return SETTINGS_FAILED;
  }
  // Unsigned tick differences stay right across the tick counter's wrap.
  const DWORD start = GetTickCount();
  // The time is tested after the read, so at least one read happens even with a time-out of 0. A
  // start of 0xFFFFFFF0 and a present tick of 0x10 give 0x20, or 32 ms.
  for (;;) {
    DWORD got = 0;
    // The byte count decides, not the return value: a read without data is simply tried again
    // until the time is up.
    g_port.readFileEz(reply, replySize, &got, timeout);
    if (got > 0) {
      *readCount = got;
      Unlock();
      return SETTINGS_OK;
    }
    if (GetTickCount() - start >= timeout) {
      Unlock();
      return SETTINGS_TIMEOUT;
    }
  }
}

// The mode frames are 4 bytes long, without sub-command or length field. SETTINGS_OK means that
// the frame was sent, not that the printer confirmed the change.
int EnterSettingsMode(DWORD timeout) {
  const BYTE frame[4] = {0x1B, 'i', 'X', '0'};
  return WriteFrame(frame, 4, timeout);
}

int LeaveSettingsMode(DWORD timeout) {
  const BYTE frame[4] = {0x1B, 'i', 'X', '1'};
  return WriteFrame(frame, 4, timeout);
}

// A reply of 2 bytes or fewer still gives SETTINGS_OK, with a count of 0 and the value untouched.
// Callers that need the value have to test the count, as ReadValue does.
int QuerySetting(const BYTE* command, BYTE* value, DWORD valueSize, DWORD timeout, DWORD* valueCount) {
  if (valueCount) *valueCount = 0;
  BYTE frame[7];
  memcpy(frame, command, 5);
  // The two bytes after the command are the data length, low byte first; a query carries no data.
  frame[5] = frame[6] = 0;
  // Room for the 2-byte header is added to the value. A word needs 4 bytes, of which got - 2 = 2
  // are copied.
  std::vector<BYTE> reply(valueSize + 2);
  DWORD got = 0;
  int code = TransferCommand(frame, 7, reply.data(), static_cast<DWORD>(reply.size()), &got, timeout);
  if (code != SETTINGS_OK) return code;
  if (got > 2) {
    DWORD n = got - 2;
    if (n > valueSize) n = valueSize;
    memcpy(value, reply.data() + 2, n);
    if (valueCount) *valueCount = n;
  }
  return SETTINGS_OK;
}

// The frame is the 5 command bytes, the length with its low byte first, and then the data. A word
// makes 5 + 2 + 2 = 9 bytes, with 02 00 as the length.
int WriteSetting(const BYTE* command, const BYTE* data, WORD dataLength, DWORD timeout) {
  std::vector<BYTE> frame(command, command + 5);
  frame.push_back(static_cast<BYTE>(dataLength & 0xFF));
  frame.push_back(static_cast<BYTE>(dataLength >> 8));
  frame.insert(frame.end(), data, data + dataLength);
  return WriteFrame(frame.data(), static_cast<DWORD>(frame.size()), timeout);
}

// A partial reply is still a success, as the count is not passed on.
int GetPrinterStatus(PrinterStatus* status, DWORD timeout) {
  const BYTE frame[4] = {0x1B, 'i', 'X', 'S'};
  // Bytes that did not arrive count as 0.
  memset(status->bytes, 0, sizeof(status->bytes));
  DWORD got = 0;
  return TransferCommand(frame, 4, status->bytes, kStatusSize, &got, timeout);
}

// The answer itself is the test: a reply with a header but no value passes as well and leaves *out
// as it was.
int ProbeSetting(char letter, BYTE* out, DWORD timeout) {
  BYTE command[5];
  MakeCommand(command, letter, kSubProbe);
  return QuerySetting(command, out, 1, timeout);
}

// Stops at the first setting that gets no answer and returns its code. The letters cover every
// setting that the sequences read or write, so a new setting needs its letter here too.
int ProbeAllSettings(DWORD timeout) {
  static const char kOrder[] = "pctkludbxi";
  for (const char* p = kOrder; *p; ++p) {
    BYTE ignored = 0;
    int code = ProbeSetting(*p, &ignored, timeout);
    if (code != SETTINGS_OK) return code;
  }
  return SETTINGS_OK;
}

bool CutOptionVerified(BYTE written, BYTE readBack) {
  if (written == readBack) return true;
  // The printer may drop bit 3 when it cannot honour it together with bit 0.
  return (written & 0x01) == 0 || (written & 0x08) == 0 || written == (readBack | 0x08);
}

int ReadPresetTemplate(BYTE* v, DWORD t, BOOL rb) { return ReadByte('p', v, t, rb); }
int WritePresetTemplate(BYTE v, DWORD t) { return WriteByte('p', v, t); }
int ReadCutOption(BYTE* v, DWORD t, BOOL rb) { return ReadByte('c', v, t, rb); }
// The one setting with its own comparison; the others have to come back byte for byte.
int WriteCutOption(BYTE v, DWORD t) { return WriteAndVerify('c', &v, 1, 1, t, VerifyCut); }
int ReadKeyLock(BYTE* v, DWORD t, BOOL rb) { return ReadByte('k', v, t, rb); }
int WriteKeyLock(BYTE v, DWORD t) { return WriteByte('k', v, t); }
int ReadLanguage(WORD* v, DWORD t, BOOL rb) { return ReadWord('l', v, t, rb); }
int WriteLanguage(WORD v, DWORD t) { return WriteWord('l', v, t); }
int ReadUnit(BYTE* v, DWORD t, BOOL rb) { return ReadByte('u', v, t, rb); }
int WriteUnit(BYTE v, DWORD t) { return WriteByte('u', v, t); }
int ReadLcd(BYTE* v, DWORD t, BOOL rb) { return ReadByte('d', v, t, rb); }
int WriteLcd(BYTE v, DWORD t) { return WriteByte('d', v, t); }
int ReadDefaultCommandMode(BYTE* v, DWORD t, BOOL rb) { return ReadByte('i', v, t, rb); }
int WriteDefaultCommandMode(BYTE v, DWORD t) { return WriteByte('i', v, t); }
int ReadBaudRate(WORD* v, DWORD t, BOOL rb) { return ReadWord('b', v, t, rb); }
// The value is the rate divided by 100, so 9600 travels as 96, in bytes 60 00.
int WriteBaudRate(WORD v, DWORD t) { return WriteWord('b', v, t); }
int ReadSerialFormat(BYTE* v, DWORD t, BOOL rb) { return ReadByte('x', v, t, rb); }
int WriteSerialFormat(BYTE v, DWORD t) { return WriteByte('x', v, t); }

// The reply has a seventh byte that is required but not stored. The fields are assigned only after
// all seven arrived, so a failed read leaves the clock as it was.
int ReadClock(PrinterClock* value, DWORD timeout, BOOL readBack) {
  BYTE bytes[7];
  int code = ReadValue('t', bytes, 7, timeout, readBack);
  if (code != SETTINGS_OK) return code;
  value->mode = bytes[0];
  value->year = bytes[1];
  value->month = bytes[2];
  value->day = bytes[3];
  value->hour = bytes[4];
  value->minute = bytes[5];
  return SETTINGS_OK;
}

int WriteClock(const PrinterClock& value, DWORD timeout) {
  const BYTE bytes[6] = {value.mode, value.year, value.month, value.day, value.hour, value.minute};
  // Six bytes are sent but seven are read back, matching the reply that ReadClock expects. Only
  // the first six are compared.
  return WriteAndVerify('t', bytes, 6, 7, timeout);
}

namespace {

// Select the port and ask the status; fills the outcome on failure.
bool StartSequence(LPCSTR printerName, SequenceOutcome* out) {
  // The result of the selection is only 0 or 1, so it is turned into SETTINGS_NO_PORT for the
  // outcome.
  if (SelectPrinterPort(printerName) != 0) {
    out->stage = STAGE_SELECT;
    out->code = SETTINGS_NO_PORT;
    return false;
  }
  // A fixed time-out is needed here, because the printer's own one is part of the status being
  // requested.
  out->code = GetPrinterStatus(&out->status, kStatusTimeoutMs);
  if (out->code != SETTINGS_OK) {
    out->stage = STAGE_STATUS;
    return false;
  }
  return true;
}

}  // namespace

SequenceOutcome ReadSettingsSequence(LPCSTR printerName, DeviceSettings* s) {
  SequenceOutcome out;
  if (!StartSequence(printerName, &out)) return out;
  // Every later step uses the time-out the printer reported: a factor of 30 in bytes 10-11 gives
  // 3000 ms.
  const DWORD t = out.status.TimeoutMs();
  // The result is held back while the probe runs, so a failed probe is reported in preference to a
  // failed entry.
  const int entered = EnterSettingsMode(t);
  int code = ProbeAllSettings(t);
  if (code != SETTINGS_OK) {
    out.stage = STAGE_PROBE;
  } else if (entered != SETTINGS_OK) {
    out.stage = STAGE_ENTER;
    code = entered;
  } else {
    // Reads go to a copy, so a failure halfway through the device settings leaves the caller's set
    // as it was, not a mixture of old and new values.
    DeviceSettings r = *s;
    out.stage = STAGE_DEVICE;
    // The stage is set before its step, so a failure leaves the right one in place. The chain
    // stops at the first failing read, and code keeps that read's result.
    if ((code = ReadPresetTemplate(&r.presetTemplate, t)) == 0 && (code = ReadCutOption(&r.cutOption, t)) == 0 &&
        (code = ReadClock(&r.clock, t)) == 0 && (code = ReadKeyLock(&r.keyLock, t)) == 0 &&
        (code = ReadLanguage(&r.language, t)) == 0 && (code = ReadUnit(&r.unit, t)) == 0 &&
        (code = ReadLcd(&r.lcd, t)) == 0 && (code = ReadDefaultCommandMode(&r.commandMode, t)) == 0) {
      // The device settings stand even when the communication reads fail.
      out.stage = STAGE_COMM;
      *s = r;
      if ((code = ReadBaudRate(&r.baud, t)) == 0 && (code = ReadSerialFormat(&r.serialBits, t)) == 0) {
        out.stage = STAGE_DONE;
        // Baud and serial bits are handed over as a pair: if the second read fails, the new baud
        // is not stored either.
        s->baud = r.baud;
        s->serialBits = r.serialBits;
      }
    }
  }
  out.code = code;
  // Runs after a failed entry or probe too, and its own result does not alter the outcome.
  LeaveSettingsMode(t);
  return out;
}

// There is no probe here, unlike in the read sequence. Nothing is rolled back either: when a step
// fails, the settings written before it keep their new values on the printer.
SequenceOutcome WriteSettingsSequence(LPCSTR printerName, const DeviceSettings& s, bool device, bool comm) {
  SequenceOutcome out;
  if (!StartSequence(printerName, &out)) return out;
  const DWORD t = out.status.TimeoutMs();
  int code = EnterSettingsMode(t);
  if (code != SETTINGS_OK) {
    out.stage = STAGE_ENTER;
  } else {
    out.stage = STAGE_DEVICE;
    // Without `device` the chain is skipped and code is still SETTINGS_OK from the entry. With it,
    // a failing write ends the sequence before the communication settings are touched.
    if (!device ||
        ((code = WritePresetTemplate(s.presetTemplate, t)) == 0 && (code = WriteCutOption(s.cutOption, t)) == 0 &&
         (code = WriteClock(s.clock, t)) == 0 && (code = WriteKeyLock(s.keyLock, t)) == 0 &&
         (code = WriteLanguage(s.language, t)) == 0 && (code = WriteUnit(s.unit, t)) == 0 &&
         (code = WriteLcd(s.lcd, t)) == 0 && (code = WriteDefaultCommandMode(s.commandMode, t)) == 0)) {
      out.stage = STAGE_COMM;
      code = SETTINGS_OK;
      // The communication settings come last, after all device settings have been verified. If
      // `comm` is false the sequence counts as done at this point.
      if (!comm || ((code = WriteBaudRate(s.baud, t)) == 0 && (code = WriteSerialFormat(s.serialBits, t)) == 0)) {
        out.stage = STAGE_DONE;
        code = SETTINGS_OK;
      }
    }
  }
  out.code = code;
  // Leave the settings mode whenever entering was attempted.
  LeaveSettingsMode(t);
  return out;
}
