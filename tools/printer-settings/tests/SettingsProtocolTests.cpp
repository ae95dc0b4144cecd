// The settings protocol against the printer peer (xfer/tests/printer_peer.py),
// a second process that speaks the printer's side of the settings command set.
// Expected frames are written out by hand from the command tables.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/common/ProcAddress.h"
#include "platform/wxfilo/WxFilo.h"
#include "tools/printer-settings/SettingsProtocol.h"
#include "xfer/tests/ForeignPortLock.h"
#include "xfer/tests/PeerControl.h"

namespace {

const char kPrinter[] = "WxSet Test Printer";

PeerControl& Peer() {
  static PeerControl peer;
  static bool connected = peer.Connect();
  EXPECT_TRUE(connected) << peer.Error();
  return peer;
}

std::string Events() { return Peer().Events(); }

// The last word of the peer's event list.
std::string LastEvent() {
  std::string events = Events();
  size_t space = events.find_last_of(' ');
  return space == std::string::npos ? events : events.substr(space + 1);
}

// The port library's second copy, loaded once for the run.
HMODULE OtherPortLibrary() {
  static HMODULE other = LoadPortLibraryCopy("wxfilo_wxset_copy.dll");
  return other;
}

class SettingsProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadPortLibrary());
    Peer().Must("reset");
    const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(Peer().DataPort());
    SetEnvironmentVariableA("WXFILO_WXSET_TEST_PRINTER", endpoint.c_str());
  }
  // Selects the peer's printer and clears what selecting sent.
  void Select() {
    // The second argument of the port library's open is a string literal:
    // the open must not write through it (it would fault here).
    ASSERT_EQ(SelectPrinterPort(kPrinter), 0);
  }
  void Enter() { ASSERT_EQ(EnterSettingsMode(1000), SETTINGS_OK); }
};

TEST_F(SettingsProtocolTest, FramesOfEnterWriteReadBackAndLeaveAreByteExact) {
  Select();
  Enter();
  EXPECT_EQ(WriteLanguage(0x0411, 1000), SETTINGS_OK);
  PrinterClock clock;  // every field empty but the mode
  clock.year = 26;
  clock.month = 12;
  EXPECT_EQ(WriteClock(clock, 1000), SETTINGS_OK);
  EXPECT_EQ(LeaveSettingsMode(1000), SETTINGS_OK);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()),
            "1b695830"                    // enter
            "1b69586c3202001104"          // write "l" 0x0411, little-endian
            "1b69586c310000"              // read back "l"
            "1b695874320600011a0cffffff"  // write "t": 24-hour, 26, 12, empty day/hour/minute
            "1b695874310000"              // read back "t"
            "1b695831");                  // leave
  EXPECT_EQ(Peer().Command("xget l"), "1104");
  EXPECT_EQ(Peer().Command("xget t").substr(0, 12), "011a0cffffff");
}

TEST_F(SettingsProtocolTest, ReadSequenceReadsEverySettingAndLeaves) {
  Peer().Must("xset p 03");
  Peer().Must("xset c 09");
  Peer().Must("xset t 011a0c1f173b00");
  Peer().Must("xset l 1104");
  Peer().Must("xset d 07");
  Peer().Must("xset b 3801");
  Peer().Must("xset x 0d");
  DeviceSettings s;
  SequenceOutcome out = ReadSettingsSequence(kPrinter, &s);
  EXPECT_EQ(out.stage, STAGE_DONE);
  EXPECT_EQ(out.code, SETTINGS_OK);
  EXPECT_EQ(s.presetTemplate, 3);
  EXPECT_EQ(s.cutOption, 9);
  EXPECT_EQ(s.clock.year, 26);
  EXPECT_EQ(s.clock.month, 12);
  EXPECT_EQ(s.clock.day, 31);
  EXPECT_EQ(s.clock.hour, 23);
  EXPECT_EQ(s.clock.minute, 59);
  EXPECT_EQ(s.language, 0x0411);
  EXPECT_EQ(s.lcd, 7);
  EXPECT_EQ(s.baud, 312);
  EXPECT_EQ(s.serialBits, 0x0d);
  EXPECT_EQ(Events(),
            "XS X:enter Xp:probe Xc:probe Xt:probe Xk:probe Xl:probe Xu:probe Xd:probe Xb:probe Xx:probe "
            "Xi:probe Xp:read Xc:read Xt:read Xk:read Xl:read Xu:read Xd:read Xi:read Xb:read Xx:read X:leave");
}

TEST_F(SettingsProtocolTest, WriteSequenceLeavesThePeerHoldingTheValues) {
  DeviceSettings s;
  s.presetTemplate = 2;
  s.cutOption = 0x09;
  s.clock = {1, 27, 1, 2, 3, 4};
  s.keyLock = 1;
  s.language = 0x0407;
  s.unit = 1;
  s.lcd = 9;
  s.commandMode = 2;
  s.baud = 96;
  s.serialBits = 0x05;
  SequenceOutcome out = WriteSettingsSequence(kPrinter, s, true, true);
  EXPECT_EQ(out.stage, STAGE_DONE);
  EXPECT_EQ(out.code, SETTINGS_OK);
  const char* expected[][2] = {{"p", "02"}, {"c", "09"}, {"k", "01"},   {"l", "0704"}, {"u", "01"},
                               {"d", "09"}, {"i", "02"}, {"b", "6000"}, {"x", "05"}};
  for (auto& e : expected) EXPECT_EQ(Peer().Command(std::string("xget ") + e[0]), e[1]) << e[0];
  EXPECT_EQ(Peer().Command("xget t").substr(0, 12), "011b01020304");
  EXPECT_EQ(LastEvent(), "X:leave");
}

TEST_F(SettingsProtocolTest, FailedSequencesStillLeaveTheSettingsMode) {
  // A differing read-back of the cut options ends the write after "p" and "c".
  Peer().Must("xreadback c 00");
  DeviceSettings s;
  s.cutOption = 0x09;
  SequenceOutcome out = WriteSettingsSequence(kPrinter, s, true, true);
  EXPECT_EQ(out.stage, STAGE_DEVICE);
  EXPECT_EQ(out.code, SETTINGS_FAILED);
  EXPECT_EQ(Events(), "XS X:enter Xp:write:00 Xp:readback Xc:write:09 Xc:readback X:leave");

  // A printer that does not know a setting fails the probe of a read.
  Peer().Must("reset");
  Peer().Must("xunknown x");
  out = ReadSettingsSequence(kPrinter, &s);
  EXPECT_EQ(out.stage, STAGE_PROBE);
  EXPECT_EQ(out.code, SETTINGS_TIMEOUT);
  EXPECT_EQ(LastEvent(), "X:leave");

  // A read that gets no answer for the language.
  Peer().Must("reset");
  Peer().Must("fault Xl reply 0 silent");
  out = ReadSettingsSequence(kPrinter, &s);
  EXPECT_EQ(out.stage, STAGE_DEVICE);
  EXPECT_EQ(out.code, SETTINGS_TIMEOUT);
  EXPECT_EQ(LastEvent(), "X:leave");
}

TEST_F(SettingsProtocolTest, CutOptionVerificationRules) {
  struct Case {
    BYTE written;
    const char* readBack;
    int expected;
  } cases[] = {{0x09, "01", SETTINGS_OK}, {0x09, "00", SETTINGS_FAILED}, {0x02, "06", SETTINGS_OK},
               {0x09, "09", SETTINGS_OK}, {0x09, "08", SETTINGS_FAILED}, {0x01, "00", SETTINGS_OK}};
  for (const Case& c : cases) {
    Peer().Must("reset");
    Peer().Must(std::string("xreadback c ") + c.readBack);
    Select();
    Enter();
    EXPECT_EQ(WriteCutOption(c.written, 1000), c.expected) << int(c.written) << " " << c.readBack;
  }
  // Every other setting needs the read-back to be equal.
  Peer().Must("reset");
  Peer().Must("xreadback u 02");
  Select();
  Enter();
  EXPECT_EQ(WriteUnit(1, 1000), SETTINGS_FAILED);
}

TEST_F(SettingsProtocolTest, AOneByteReplyGivesNoValue) {
  Peer().Must("fault Xp reply 0 short 1");
  Select();
  Enter();
  BYTE command[5] = {0x1B, 'i', 'X', 'p', kSubRead};
  BYTE value = 0x77;
  DWORD count = 5;
  EXPECT_EQ(QuerySetting(command, &value, 1, 300, &count), SETTINGS_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(value, 0x77);
  Peer().Must("fault Xp reply 0 short 1");
  EXPECT_EQ(ReadPresetTemplate(&value, 300), SETTINGS_FAILED);
  EXPECT_EQ(value, 0x77);
}

TEST_F(SettingsProtocolTest, StatusTimeOutsAndTheFactor) {
  Select();
  PrinterStatus status;
  Peer().Must("fault XS reply 0 silent");
  DWORD start = GetTickCount();
  EXPECT_EQ(GetPrinterStatus(&status, kStatusTimeoutMs), SETTINGS_TIMEOUT);
  EXPECT_GE(GetTickCount() - start, 1000u);

  Peer().Must("set factor 20");
  ASSERT_EQ(GetPrinterStatus(&status, kStatusTimeoutMs), SETTINGS_OK);
  EXPECT_EQ(status.bytes[10], 0x14);
  EXPECT_EQ(status.TimeoutMs(), 2000u);

  // The read sequence waits factor x 100 ms for a silent reply.
  Peer().Must("fault Xp reply 0 silent");
  DeviceSettings s;
  start = GetTickCount();
  SequenceOutcome out = ReadSettingsSequence(kPrinter, &s);
  EXPECT_EQ(out.code, SETTINGS_TIMEOUT);
  EXPECT_GE(GetTickCount() - start, 2000u);

  // A short status reply: missing bytes count as 0.
  Peer().Must("fault XS reply 0 short 11");
  ASSERT_EQ(GetPrinterStatus(&status, 300), SETTINGS_OK);
  EXPECT_EQ(status.TimeoutFactor(), 20 & 0xFF);
}

TEST_F(SettingsProtocolTest, PortErrors) {
  // A locked port.
  Select();
  {
    ForeignPortLock foreign(OtherPortLibrary(), kPrinter);
    ASSERT_TRUE(foreign.Held());
    EXPECT_EQ(EnterSettingsMode(1000), SETTINGS_PORT_LOCKED);
    PrinterStatus status;
    EXPECT_EQ(GetPrinterStatus(&status, 1000), SETTINGS_PORT_LOCKED);
  }
  // The lock is free again after every operation.
  PrinterStatus status;
  EXPECT_EQ(GetPrinterStatus(&status, 1000), SETTINGS_OK);
  {
    ForeignPortLock foreign(OtherPortLibrary(), kPrinter);
    EXPECT_TRUE(foreign.Held());
  }
  // A printer without a port.
  EXPECT_EQ(SelectPrinterPort("WxSet No Port"), 1);
  EXPECT_EQ(GetPrinterStatus(&status, 1000), SETTINGS_NO_PORT);
  DeviceSettings s;
  EXPECT_EQ(ReadSettingsSequence("WxSet No Port", &s).stage, STAGE_SELECT);
}

}  // namespace
