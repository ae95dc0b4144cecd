// XfDrv against the printer peer (printer_peer.py), a second process that
// speaks the printer's side of the file-transfer command set. Expected byte
// streams are written out by hand from the command tables.
#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/ProcAddress.h"
#include "platform/wxfilo/WxFilo.h"
#include "xfer/XfDrv.h"
#include "xfer/tests/ForeignPortLock.h"
#include "xfer/tests/PeerControl.h"

namespace {

const char kPrinter[] = "XF Test Printer";

struct XfApi {
  HMODULE module = nullptr;
  PFN_TRINITPRINTER init = nullptr;
  PFN_TRCMDINIT cmdInit = nullptr;
  PFN_TRGETSTATUS status = nullptr;
  PFN_TRGETFILELIST list = nullptr;
  PFN_TRSENDFILE send = nullptr;
  PFN_TRRECEIVEFILE receive = nullptr;
  PFN_TRDELETEFILE remove = nullptr;
  PFN_TRCHECKSUPPORTPRINTER support = nullptr;
  PFN_TRCHECKSUPPORTPRINTER2 support2 = nullptr;
};

// Bound by name, as the label library binds it.
XfApi& Api() {
  static XfApi api;
  if (!api.module) {
    api.module = LoadLibraryA("XfDrv.dll");
    if (api.module) {
      HMODULE m = api.module;
      api.init = GetProcAs<PFN_TRINITPRINTER>(m, "TRInitPrinter");
      api.cmdInit = GetProcAs<PFN_TRCMDINIT>(m, "TRCmdInit");
      api.status = GetProcAs<PFN_TRGETSTATUS>(m, "TRGetStatus");
      api.list = GetProcAs<PFN_TRGETFILELIST>(m, "TRGetFileList");
      api.send = GetProcAs<PFN_TRSENDFILE>(m, "TRSendFile");
      api.receive = GetProcAs<PFN_TRRECEIVEFILE>(m, "TRReceiveFile");
      api.remove = GetProcAs<PFN_TRDELETEFILE>(m, "TRDeleteFile");
      api.support = GetProcAs<PFN_TRCHECKSUPPORTPRINTER>(m, "TRCheckSupportPrinter");
      api.support2 = GetProcAs<PFN_TRCHECKSUPPORTPRINTER2>(m, "TRCheckSupportPrinter2");
    }
  }
  return api;
}

PeerControl& Peer() {
  static PeerControl peer;
  static bool connected = peer.Connect();
  EXPECT_TRUE(connected) << peer.Error();
  return peer;
}

// The progress callback records its percentages and answers 0 on the call
// numbered g_stopAtCall (0-based), 1 otherwise. Its first call takes
// g_firstCallMs, as a slow progress display would.
std::vector<UINT32> g_percentages;
int g_stopAtCall = -1;
DWORD g_firstCallMs = 0;

INT32 WINAPI RecordProgress(UINT32 percent) {
  g_percentages.push_back(percent);
  if (g_percentages.size() == 1 && g_firstCallMs) Sleep(g_firstCallMs);
  return static_cast<int>(g_percentages.size()) - 1 == g_stopAtCall ? 0 : 1;
}

// A printer-data header: signature, model code, version, kind, key, payload sum and length.
std::vector<BYTE> MakeHeader(WORD key, const std::vector<BYTE>& payload) {
  std::vector<BYTE> h(XF_HEADER_SIZE, 0);
  h[0] = 0x90;
  h[1] = 0x40;
  h[2] = 0x30;
  h[3] = 0x51;
  h[4] = '0';
  h[7] = 0x01;  // template
  h[12] = static_cast<BYTE>(key);
  h[13] = static_cast<BYTE>(key >> 8);
  WORD sum = 0;
  for (BYTE b : payload) sum = static_cast<WORD>(sum + b);
  h[14] = static_cast<BYTE>(sum);
  h[15] = static_cast<BYTE>(sum >> 8);
  const UINT32 n = static_cast<UINT32>(payload.size());
  for (int i = 0; i < 4; ++i) h[16 + i] = static_cast<BYTE>(n >> (8 * i));
  const std::string title = "Label" + std::to_string(key);
  memcpy(&h[32], title.c_str(), title.size());
  return h;
}

std::vector<BYTE> MakePayload(size_t size, unsigned seed) {
  std::vector<BYTE> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
  return data;
}

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
  std::vector<BYTE> v;
  for (int b : list) v.push_back(static_cast<BYTE>(b));
  return v;
}

void Append(std::vector<BYTE>* out, const std::vector<BYTE>& more) {
  out->insert(out->end(), more.begin(), more.end());
}

std::vector<BYTE> Le32(UINT32 n) {
  return Bytes({static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>((n >> 16) & 0xFF),
                static_cast<int>(n >> 24)});
}

const std::vector<BYTE> kZero = {0, 0, 0, 0};

// A second copy of the port library has its own globals, as another process
// would. The port lock belongs to the thread that took it, so every use of
// the copy runs on a thread of its own.
HMODULE OtherPortLibrary() {
  static HMODULE other = LoadPortLibraryCopy("wxfilo_xfer_copy.dll");
  return other;
}

// True when another holder could take the port lock now.
bool PortLockIsFree() {
  HMODULE other = OtherPortLibrary();
  if (!other) return false;
  auto lock = GetProcAs<PFN_WXLOCKPORT>(other, WXFILO_ORD_LOCK);
  auto unlock = GetProcAs<PFN_WXUNLOCKPORT>(other, WXFILO_ORD_UNLOCK);
  bool free = false;
  std::thread probe([&] {
    free = lock(kPrinter, 0, 0) != FALSE;
    if (free) unlock();
  });
  probe.join();
  return free;
}

class XfDrvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Api().module, nullptr);
    Peer().Must("reset");
    const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(Peer().DataPort());
    SetEnvironmentVariableA("WXFILO_XF_TEST_PRINTER", endpoint.c_str());
    ASSERT_EQ(Api().init(kPrinter, m_openBlock), 0);
    g_percentages.clear();
    g_stopAtCall = -1;
    g_firstCallMs = 0;
  }

  // Stores a file in the peer directly.
  void Put(WORD key, const std::vector<BYTE>& payload) {
    Peer().Must("put " + PeerControl::Hex(MakeHeader(key, payload)) + " " + PeerControl::Hex(payload));
  }
  std::string Stored(WORD key) { return Peer().Command("get " + std::to_string(key)); }

  BYTE m_openBlock[10] = {};
};

INT32 Send(const std::vector<BYTE>& header, const std::vector<BYTE>& data, BYTE* reply, DWORD timeout,
           PFN_XF_PROGRESS progress = RecordProgress) {
  const UINT32 length = static_cast<UINT32>(data.size());
  return Api().send(header.data(), data.data(), &length, reply, timeout, progress);
}

INT32 Receive(const std::vector<BYTE>& header, std::vector<BYTE>* data, BYTE* reply, DWORD timeout) {
  const UINT32 length = static_cast<UINT32>(data->size());
  return Api().receive(header.data(), data->data(), &length, reply, timeout, RecordProgress);
}

}  // namespace

// A failed TRInitPrinter leaves the library uninitialised, whatever ran before.
TEST(XfDrvUninitialised, EveryTransferCallAnswersTwoWithoutTraffic) {
  XfApi& api = Api();
  ASSERT_NE(api.module, nullptr) << "XfDrv.dll not loadable";
  ASSERT_TRUE(api.init && api.cmdInit && api.status && api.list && api.send && api.receive && api.remove &&
              api.support && api.support2);
  Peer().Must("reset");
  g_percentages.clear();
  g_stopAtCall = -1;
  g_firstCallMs = 0;
  SetEnvironmentVariableA("WXFILO_XF_NO_PORT", nullptr);
  EXPECT_EQ(api.init("XF No Port", nullptr), 1);
  EXPECT_EQ(api.init(std::string(260, 'x').c_str(), nullptr), 1);  // does not fit the 260-byte buffer
  EXPECT_EQ(api.init(nullptr, nullptr), 1);

  BYTE buffer[256] = {};
  UINT32 count = 0;
  const std::vector<BYTE> data = MakePayload(10, 1);
  const std::vector<BYTE> header = MakeHeader(1, data);
  std::vector<BYTE> in(10);
  EXPECT_EQ(api.cmdInit(500), XF_NOT_INITIALISED);
  EXPECT_EQ(api.status(buffer, 500), XF_NOT_INITIALISED);
  EXPECT_EQ(api.list(nullptr, &count, 500), XF_NOT_INITIALISED);
  EXPECT_EQ(api.list(buffer, &count, 500), XF_NOT_INITIALISED);
  EXPECT_EQ(Send(header, data, buffer, 500), XF_NOT_INITIALISED);
  EXPECT_EQ(Receive(header, &in, buffer, 500), XF_NOT_INITIALISED);
  EXPECT_EQ(api.remove(header.data(), 500), XF_NOT_INITIALISED);
  EXPECT_TRUE(g_percentages.empty());
  EXPECT_EQ(Peer().Command("log"), "");
}

TEST_F(XfDrvTest, InitialiseAndStatusSendTheirCommandsAndReturnTheReply) {
  for (BYTE b : m_openBlock) EXPECT_EQ(b, 0);  // the open block is only passed on
  Peer().Must("set model 4130");
  Peer().Must("set language E");
  Peer().Must("set limit 305419896");  // 0x12345678
  EXPECT_EQ(Api().cmdInit(1000), XF_OK);
  BYTE status[XF_REPLY_SIZE];
  EXPECT_EQ(Api().status(status, 2000), XF_OK);
  EXPECT_EQ(PeerControl::Hex(status, 6), "812042304145");
  EXPECT_EQ(PeerControl::Hex(status + 24, 4), "78563412");
  EXPECT_EQ(PeerControl::Hex(Peer().Log()),
            "1b694649"
            "1b694653");

  // A reply that stops after 10 bytes, and one that never comes: 4 within the time-out.
  Peer().Must("fault S reply 0 short 10");
  EXPECT_EQ(Api().status(status, 500), XF_READ_FAILED);
  Peer().Must("fault S reply 0 silent");
  const DWORD start = GetTickCount();
  EXPECT_EQ(Api().status(status, 500), XF_READ_FAILED);
  EXPECT_LT(GetTickCount() - start, 1500u);
  // No time left after the command write: 5 without reading. The reply that
  // comes anyway is thrown away by the next command's reset.
  EXPECT_EQ(Api().status(status, 0), XF_TIMEOUT);
  Sleep(100);
  memset(status, 0, sizeof(status));
  EXPECT_EQ(Api().status(status, 2000), XF_OK);
  EXPECT_EQ(status[0], 0x81);
  EXPECT_EQ(Peer().Events(), "I S S S:reply0:short S S:reply0:silent S S");
}

TEST_F(XfDrvTest, ListCountsThenReadsTheHeaders) {
  UINT32 count = 0xFFFFFFFF;  // all four bytes are written
  EXPECT_EQ(Api().list(nullptr, &count, 1000), XF_COUNT_RETURNED);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Api().list(nullptr, &count, 1000), XF_COUNT_RETURNED);
  std::vector<BYTE> none(64, 0xAB);
  EXPECT_EQ(Api().list(none.data(), &count, 1000), XF_OK);  // nothing to read
  EXPECT_EQ(none[0], 0xAB);

  Put(7, MakePayload(30, 7));
  Put(2, MakePayload(20, 2));
  Put(300, MakePayload(40, 3));
  count = 0xFFFFFFFF;
  EXPECT_EQ(Api().list(nullptr, &count, 1000), XF_COUNT_RETURNED);
  ASSERT_EQ(count, 3u);
  std::vector<BYTE> headers(count * XF_HEADER_SIZE);
  EXPECT_EQ(Api().list(headers.data(), &count, 1000), XF_OK);
  std::vector<BYTE> expected = MakeHeader(2, MakePayload(20, 2));
  Append(&expected, MakeHeader(7, MakePayload(30, 7)));
  Append(&expected, MakeHeader(300, MakePayload(40, 3)));
  EXPECT_EQ(headers, expected);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()),
            "1b69464c00"
            "1b69464c00"
            "1b69464c00");

  // A count cut to one byte, and headers cut short.
  Peer().Must("fault L reply 0 short 1");
  EXPECT_EQ(Api().list(nullptr, &count, 500), XF_READ_FAILED);
  Peer().Must("fault L reply 0 short 100");
  EXPECT_EQ(Api().list(nullptr, &count, 500), XF_COUNT_RETURNED);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(Api().list(headers.data(), &count, 300), XF_READ_FAILED);
}

TEST_F(XfDrvTest, SendMovesTheFileInChunksOfAtMost200Bytes) {
  struct Case {
    UINT32 size;
    UINT32 block;
    std::vector<UINT32> chunks;  // as the peer must receive them
  } cases[] = {
      {450, 1000, {200, 200, 50}},
      {700, 300, {200, 100, 200, 100, 100}},
      {200, 200, {200}},
      {1, 1000, {1}},
  };
  WORD key = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + " block " + std::to_string(c.block));
    Peer().Must("reset");
    Peer().Must("set block " + std::to_string(c.block));
    const std::vector<BYTE> data = MakePayload(c.size, key);
    const std::vector<BYTE> header = MakeHeader(key, data);
    BYTE reply[XF_REPLY_SIZE];
    memset(reply, 0xEE, sizeof(reply));
    EXPECT_EQ(Send(header, data, reply, 10000), XF_OK);

    std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x44});
    Append(&expected, header);
    size_t offset = 0;
    for (UINT32 n : c.chunks) {
      Append(&expected, Le32(n));
      expected.insert(expected.end(), data.begin() + offset, data.begin() + offset + n);
      offset += n;
    }
    EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
    EXPECT_EQ(Stored(key), PeerControl::Hex(header) + " " + PeerControl::Hex(data));
    EXPECT_EQ(reply[XF_REPLY_ACCEPTED_OFFSET], 1);  // the last reply: accepted, no further block
    EXPECT_EQ(PeerControl::Hex(reply + 24, 4), "00000000");
    EXPECT_TRUE(PortLockIsFree());
    ++key;
  }
  // A header that promises 500 bytes with only 450 to send: the printer asks
  // for the rest, so the file is not reported as stored.
  Peer().Must("reset");
  Peer().Must("set block 450");
  {
    const std::vector<BYTE> shortData = MakePayload(450, 12);
    const std::vector<BYTE> longHeader = MakeHeader(12, MakePayload(500, 12));
    BYTE reply[XF_REPLY_SIZE];
    EXPECT_EQ(Send(longHeader, shortData, reply, 5000), XF_TIMEOUT);
    EXPECT_EQ(Stored(12), "none");
    const std::vector<BYTE> log = Peer().Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<BYTE>(log.end() - 4, log.end()), kZero);
  }
  // 450 bytes: before the header, after each chunk, and at the end.
  Peer().Must("set block 1000");
  g_percentages.clear();
  const std::vector<BYTE> data = MakePayload(450, 9);
  BYTE reply[XF_REPLY_SIZE];
  EXPECT_EQ(Send(MakeHeader(9, data), data, reply, 10000), XF_OK);
  EXPECT_EQ(g_percentages, (std::vector<UINT32>{0, 44, 88, 100, 100}));
}

TEST_F(XfDrvTest, ReceiveFetchesTheFileBlockByBlock) {
  Peer().Must("set block 300");
  const std::vector<BYTE> data = MakePayload(650, 5);
  Put(5, data);
  std::vector<BYTE> in(data.size(), 0);
  BYTE reply[XF_REPLY_SIZE];
  const std::vector<BYTE> header = MakeHeader(5, data);
  EXPECT_EQ(Receive(header, &in, reply, 10000), XF_OK);
  EXPECT_EQ(in, data);
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x55});
  Append(&expected, header);
  for (UINT32 n : {200, 100, 200, 100, 50}) Append(&expected, Le32(n));
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
  EXPECT_EQ(reply[XF_REPLY_ACCEPTED_OFFSET], 1);
  // Before the header, after each chunk, again at the start of each further
  // block, and at the end.
  EXPECT_EQ(g_percentages, (std::vector<UINT32>{0, 30, 46, 46, 76, 92, 92, 100, 100}));
  EXPECT_TRUE(PortLockIsFree());
  EXPECT_EQ(Peer().Events(), "U:sent:5");

  // What was sent comes back unchanged.
  const std::vector<BYTE> big = MakePayload(2345, 6);
  EXPECT_EQ(Send(MakeHeader(6, big), big, reply, 10000), XF_OK);
  std::vector<BYTE> back(big.size());
  EXPECT_EQ(Receive(MakeHeader(6, big), &back, reply, 10000), XF_OK);
  EXPECT_EQ(back, big);
}

TEST_F(XfDrvTest, DeleteSendsCommandAndHeaderAndReportsRefusal) {
  const std::vector<BYTE> data = MakePayload(16, 4);
  Put(4, data);
  const std::vector<BYTE> header = MakeHeader(4, data);
  EXPECT_EQ(Api().remove(header.data(), 1000), XF_OK);
  EXPECT_EQ(Stored(4), "none");
  EXPECT_EQ(Api().remove(header.data(), 1000), XF_REFUSED);  // no such file
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x52});
  Append(&expected, header);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected) + PeerControl::Hex(expected));
  Peer().Must("fault R reply 0 silent");
  EXPECT_EQ(Api().remove(header.data(), 300), XF_READ_FAILED);
}

TEST_F(XfDrvTest, RefusalsGiveSevenKeepTheReplyAndFreeTheLock) {
  const std::vector<BYTE> data = MakePayload(450, 3);
  const std::vector<BYTE> header = MakeHeader(3, data);
  BYTE reply[XF_REPLY_SIZE];

  Peer().Must("fault D reply 0 refuse");
  EXPECT_EQ(Send(header, data, reply, 5000), XF_REFUSED);
  EXPECT_EQ(reply[XF_REPLY_ACCEPTED_OFFSET], 2);
  EXPECT_TRUE(PortLockIsFree());

  Peer().Must("set block 200");
  Peer().Must("fault D reply 1 refuse");  // after the first block
  EXPECT_EQ(Send(header, data, reply, 5000), XF_REFUSED);
  EXPECT_TRUE(PortLockIsFree());
  EXPECT_EQ(Stored(3), "none");

  std::vector<BYTE> in(16);
  EXPECT_EQ(Receive(MakeHeader(99, in), &in, reply, 5000), XF_REFUSED);  // the printer has no file 99
  EXPECT_TRUE(PortLockIsFree());
}

TEST_F(XfDrvTest, SilenceAndShortRepliesDuringSendAndReceive) {
  const std::vector<BYTE> data = MakePayload(450, 8);
  const std::vector<BYTE> header = MakeHeader(8, data);
  BYTE reply[XF_REPLY_SIZE];
  Peer().Must("set block 200");

  // No reply to the header: a failed read, 4.
  Peer().Must("fault D reply 0 silent");
  EXPECT_EQ(Send(header, data, reply, 1500), XF_READ_FAILED);
  EXPECT_TRUE(PortLockIsFree());

  // No reply after a block: the time runs out (5) and the host tells the
  // printer to drop the partial file.
  Peer().Must("reset");
  Peer().Must("set block 200");
  Peer().Must("fault D reply 1 silent");
  DWORD start = GetTickCount();
  EXPECT_EQ(Send(header, data, reply, 1500), XF_TIMEOUT);
  EXPECT_LT(GetTickCount() - start, 2500u);
  std::vector<BYTE> log = Peer().Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<BYTE>(log.end() - 4, log.end()), kZero);
  const std::string events = Peer().Events();
  const std::string tail = "D:reply1:silent D:aborted D:dropped:8";
  EXPECT_EQ(events.substr(events.size() - std::min(events.size(), tail.size())), tail) << events;
  EXPECT_TRUE(PortLockIsFree());

  // A reply cut short after a block: 5 as well.
  Peer().Must("reset");
  Peer().Must("set block 200");
  Peer().Must("fault D reply 1 short 20");
  EXPECT_EQ(Send(header, data, reply, 1500), XF_TIMEOUT);
  EXPECT_EQ(Stored(8), "none");

  // Block size 0 twice: nothing is sent, 5 and a zero length.
  Peer().Must("reset");
  Peer().Must("fault D reply 0 zeroblock");
  Peer().Must("fault D reply 1 zeroblock");
  EXPECT_EQ(Send(header, data, reply, 3000), XF_TIMEOUT);
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x44});
  Append(&expected, header);
  Append(&expected, kZero);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));

  // A reply later than one port step but within the whole time-out: the host
  // keeps asking, reporting progress meanwhile, and the file goes through.
  Peer().Must("reset");
  Peer().Must("set block 200");
  Peer().Must("fault D reply 1 delay 2600");
  g_percentages.clear();
  EXPECT_EQ(Send(header, data, reply, 10000), XF_OK);
  EXPECT_EQ(Stored(8), PeerControl::Hex(header) + " " + PeerControl::Hex(data));
  EXPECT_GE(g_percentages.size(), 6u);  // 0, 44, one or more during the wait, 88, 100, 100

  // Receive: data cut short gives 4; a silent reply after a block gives 4.
  Peer().Must("reset");
  Peer().Must("set block 200");
  Put(8, data);
  std::vector<BYTE> in(data.size());
  Peer().Must("fault U data 1 short 50");
  EXPECT_EQ(Receive(header, &in, reply, 1500), XF_READ_FAILED);
  EXPECT_TRUE(PortLockIsFree());
  Peer().Must("fault U reply 1 silent");
  start = GetTickCount();
  EXPECT_EQ(Receive(header, &in, reply, 1500), XF_READ_FAILED);
  EXPECT_LT(GetTickCount() - start, 2500u);
  EXPECT_TRUE(PortLockIsFree());
  // The port is usable afterwards.
  EXPECT_EQ(Receive(header, &in, reply, 5000), XF_OK);
  EXPECT_EQ(in, data);
}

TEST_F(XfDrvTest, ProgressCallbackAbortsWithAZeroLength) {
  const std::vector<BYTE> data = MakePayload(450, 6);
  const std::vector<BYTE> header = MakeHeader(6, data);
  BYTE reply[XF_REPLY_SIZE];

  // Stop on the first call: the store command, then a zero length, no header.
  g_stopAtCall = 0;
  EXPECT_EQ(Send(header, data, reply, 5000), XF_ABORTED);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()),
            "1b694644"
            "00000000");
  EXPECT_EQ(Peer().Events(), "D:aborted");
  EXPECT_TRUE(PortLockIsFree());

  // Stop on the third call: two chunks went out, then the zero length.
  Peer().Must("reset");
  g_percentages.clear();
  g_stopAtCall = 2;
  EXPECT_EQ(Send(header, data, reply, 5000), XF_ABORTED);
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x44});
  Append(&expected, header);
  for (size_t offset : {0, 200}) {
    Append(&expected, Le32(200));
    expected.insert(expected.end(), data.begin() + offset, data.begin() + offset + 200);
  }
  Append(&expected, kZero);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
  EXPECT_EQ(Stored(6), "none");
  EXPECT_TRUE(PortLockIsFree());

  // The same for a fetch.
  Peer().Must("reset");
  Put(6, data);
  std::vector<BYTE> in(data.size());
  g_percentages.clear();
  g_stopAtCall = 0;
  EXPECT_EQ(Receive(header, &in, reply, 5000), XF_ABORTED);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()),
            "1b694655"
            "00000000");
  Peer().Must("reset");
  Put(6, data);
  g_percentages.clear();
  g_stopAtCall = 1;
  EXPECT_EQ(Receive(header, &in, reply, 5000), XF_ABORTED);
  expected = Bytes({0x1B, 0x69, 0x46, 0x55});
  Append(&expected, header);
  Append(&expected, Le32(200));
  Append(&expected, kZero);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
  EXPECT_EQ(Peer().Events(), "U:aborted");
  EXPECT_TRUE(PortLockIsFree());
}

namespace {

const char kSupportPrinter[] = "XF Support Printer";
const char kSupportDriver[] = "Dorvane XF Support Test";

// A local printer whose driver is named kSupportDriver: Wine's PostScript
// driver under another name, with a small PPD of our own.
bool InstallSupportPrinter() {
  HANDLE existing = nullptr;
  if (OpenPrinterA(const_cast<char*>(kSupportPrinter), &existing, nullptr)) {
    ClosePrinter(existing);
    return true;
  }
  const char ppd[] =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
      "*LanguageEncoding: ISOLatin1\n*PCFileName: \"XFTEST.PPD\"\n*Manufacturer: \"Test\"\n"
      "*Product: \"(XF Test)\"\n*ModelName: \"XF Test\"\n*ShortNickName: \"XF Test\"\n*NickName: \"XF Test\"\n"
      "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
      "*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
      "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
      "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
      "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n";
  const char ppdPath[] = "C:\\xf_support_test.ppd";
  HANDLE file = CreateFileA(ppdPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, ppd, sizeof(ppd) - 1, &written, nullptr);
  CloseHandle(file);

  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(kSupportDriver);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>(ppdPath);
  driver.pDefaultDataType = const_cast<char*>("RAW");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
    return false;
  PRINTER_INFO_2A printer = {};
  printer.pPrinterName = const_cast<char*>(kSupportPrinter);
  printer.pPortName = const_cast<char*>("FILE:");
  printer.pDriverName = const_cast<char*>(kSupportDriver);
  printer.pPrintProcessor = const_cast<char*>("WinPrint");
  printer.pDatatype = const_cast<char*>("RAW");
  HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  if (!added) return false;
  ClosePrinter(added);
  return true;
}

void SetTransferUI(const std::string& company, const DWORD* value) {
  const std::string path = "SOFTWARE\\" + company + "\\Wexly\\Driver\\3.0\\" + kSupportDriver;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(key, "TransferUI", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), sizeof(*value));
  else
    RegDeleteValueA(key, "TransferUI");
  RegCloseKey(key);
}

}  // namespace

TEST(XfDrvSupport, AnswersTheTransferUIValueOfThePrintersDriver) {
  ASSERT_TRUE(InstallSupportPrinter()) << "cannot add a local printer, error " << GetLastError();
  const DWORD two = 2;
  const DWORD one = 1;
  SetTransferUI("Dorvane Industries, Ltd.", &two);
  SetTransferUI("Other Maker", &one);
  EXPECT_EQ(Api().support(kSupportPrinter), 2u);
  EXPECT_EQ(Api().support2(kSupportPrinter, "Dorvane Industries, Ltd."), 2u);
  EXPECT_EQ(Api().support2(kSupportPrinter, "Other Maker"), 1u);
  EXPECT_EQ(Api().support2(kSupportPrinter, "No Such Maker"), 0u);
  // The company key names one key: no path into other parts of the registry.
  EXPECT_EQ(Api().support2(kSupportPrinter, "Other Maker\\Wexly\\Driver\\3.0\\..\\..\\..\\..\\Other Maker"), 0u);
  EXPECT_EQ(Api().support2(kSupportPrinter, nullptr), 0u);
  EXPECT_EQ(Api().support("xf support printer"), 0u);  // printer names compare case-sensitively
  EXPECT_EQ(Api().support("No Such Printer"), 0u);
  EXPECT_EQ(Api().support(nullptr), 0u);
  SetTransferUI("Dorvane Industries, Ltd.", nullptr);  // the key without the value
  EXPECT_EQ(Api().support(kSupportPrinter), 0u);
}

TEST_F(XfDrvTest, APortThatCannotBeWrittenGivesThreeAndComesBack) {
  const std::vector<BYTE> data = MakePayload(300, 2);
  const std::vector<BYTE> header = MakeHeader(2, data);
  BYTE buffer[XF_REPLY_SIZE];
  UINT32 count = 0;
  std::vector<BYTE> in(data.size());
  Peer().Must("hangup");  // the printer goes off line
  EXPECT_EQ(Api().cmdInit(500), XF_WRITE_FAILED);
  EXPECT_EQ(Api().status(buffer, 500), XF_WRITE_FAILED);
  EXPECT_EQ(Api().list(nullptr, &count, 500), XF_WRITE_FAILED);
  EXPECT_EQ(Send(header, data, buffer, 500), XF_WRITE_FAILED);
  EXPECT_TRUE(PortLockIsFree());
  EXPECT_EQ(Receive(header, &in, buffer, 500), XF_WRITE_FAILED);
  EXPECT_TRUE(PortLockIsFree());
  EXPECT_EQ(Api().remove(header.data(), 500), XF_WRITE_FAILED);
  Peer().Must("reset");  // back on line: the next command connects again
  EXPECT_EQ(Send(header, data, buffer, 5000), XF_OK);
  EXPECT_EQ(Stored(2), PeerControl::Hex(header) + " " + PeerControl::Hex(data));
}

TEST_F(XfDrvTest, BusyPortLockGivesFiveBeforeAnyTraffic) {
  const std::vector<BYTE> data = MakePayload(300, 10);
  const std::vector<BYTE> header = MakeHeader(10, data);
  Put(10, data);
  BYTE reply[XF_REPLY_SIZE];
  memset(reply, 0xEE, sizeof(reply));
  std::vector<BYTE> in(data.size(), 0);
  {
    ForeignPortLock other(OtherPortLibrary(), kPrinter);
    ASSERT_TRUE(other.Held());
    EXPECT_EQ(Send(header, data, reply, 10000), XF_TIMEOUT);
    EXPECT_EQ(Receive(header, &in, reply, 10000), XF_TIMEOUT);
    // The delete takes no port lock.
    EXPECT_EQ(Api().remove(header.data(), 1000), XF_OK);
  }
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x52});
  Append(&expected, header);
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
  EXPECT_TRUE(g_percentages.empty());
  EXPECT_EQ(std::count(reply, reply + sizeof(reply), 0xEE), static_cast<int>(sizeof(reply)));
  EXPECT_EQ(std::count(in.begin(), in.end(), 0), static_cast<int>(in.size()));
  // Once the other holder has let go, the store goes through.
  EXPECT_EQ(Send(header, data, reply, 10000), XF_OK);
  EXPECT_EQ(Stored(10), PeerControl::Hex(header) + " " + PeerControl::Hex(data));
}

TEST_F(XfDrvTest, NullPointersAreRefusedWithoutTraffic) {
  const std::vector<BYTE> data = MakePayload(10, 11);
  const std::vector<BYTE> header = MakeHeader(11, data);
  std::vector<BYTE> in(data.size());
  const UINT32 length = 10;
  UINT32 count = 0;
  BYTE buffer[XF_HEADER_SIZE];
  BYTE reply[XF_REPLY_SIZE];
  memset(reply, 0xEE, sizeof(reply));
  XfApi& api = Api();
  struct Case {
    const char* call;
    INT32 result;
    INT32 expected;
  } cases[] = {
      {"status buffer", api.status(nullptr, 500), XF_READ_FAILED},
      {"list count", api.list(nullptr, nullptr, 500), XF_READ_FAILED},
      {"list count with buffer", api.list(buffer, nullptr, 500), XF_READ_FAILED},
      {"delete header", api.remove(nullptr, 500), XF_WRITE_FAILED},
      {"send header", api.send(nullptr, data.data(), &length, reply, 500, RecordProgress), XF_WRITE_FAILED},
      {"send data", api.send(header.data(), nullptr, &length, reply, 500, RecordProgress), XF_WRITE_FAILED},
      {"send length", api.send(header.data(), data.data(), nullptr, reply, 500, RecordProgress), XF_WRITE_FAILED},
      {"receive header", api.receive(nullptr, in.data(), &length, reply, 500, RecordProgress), XF_WRITE_FAILED},
      {"receive data", api.receive(header.data(), nullptr, &length, reply, 500, RecordProgress), XF_READ_FAILED},
      {"receive length", api.receive(header.data(), in.data(), nullptr, reply, 500, RecordProgress), XF_READ_FAILED},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
  EXPECT_EQ(Peer().Command("log"), "");
  EXPECT_EQ(Peer().Events(), "");
  EXPECT_TRUE(g_percentages.empty());
  EXPECT_EQ(std::count(reply, reply + sizeof(reply), 0xEE), static_cast<int>(sizeof(reply)));
  EXPECT_TRUE(PortLockIsFree());

  // The reply buffer and the callback are optional.
  EXPECT_EQ(api.send(header.data(), data.data(), &length, nullptr, 5000, nullptr), XF_OK);
  EXPECT_EQ(api.receive(header.data(), in.data(), &length, nullptr, 5000, nullptr), XF_OK);
  EXPECT_EQ(in, data);
}

TEST_F(XfDrvTest, ZeroLengthTransfersLeaveThePrinterAlone) {
  const std::vector<BYTE> header = MakeHeader(12, {});
  const UINT32 zero = 0;
  BYTE byte = 0x5A;
  BYTE reply[XF_REPLY_SIZE];
  memset(reply, 0xEE, sizeof(reply));
  // The data pointer may be null when there is nothing to move.
  EXPECT_EQ(Api().send(header.data(), nullptr, &zero, reply, 5000, RecordProgress), XF_OK);
  EXPECT_EQ(Api().send(header.data(), &byte, &zero, reply, 5000, RecordProgress), XF_OK);
  EXPECT_EQ(Api().receive(header.data(), nullptr, &zero, reply, 5000, RecordProgress), XF_OK);
  EXPECT_EQ(Api().receive(header.data(), &byte, &zero, reply, 5000, RecordProgress), XF_OK);
  EXPECT_EQ(byte, 0x5A);
  // No percentage of nothing is asked for, and the printer is not left
  // waiting for a header after a command.
  EXPECT_TRUE(g_percentages.empty());
  EXPECT_EQ(Peer().Command("log"), "");
  EXPECT_EQ(std::count(reply, reply + sizeof(reply), 0xEE), static_cast<int>(sizeof(reply)));
  EXPECT_TRUE(PortLockIsFree());
}

TEST_F(XfDrvTest, FetchOutOfTimeAfterItsHeaderReinitialisesThePrinter) {
  const std::vector<BYTE> data = MakePayload(300, 13);
  const std::vector<BYTE> header = MakeHeader(13, data);
  Put(13, data);
  std::vector<BYTE> in(data.size(), 0);
  BYTE reply[XF_REPLY_SIZE];
  memset(reply, 0xEE, sizeof(reply));
  // The first progress call outlasts the whole time-out, so the time is up
  // right after the header went out.
  g_firstCallMs = 600;
  EXPECT_EQ(Receive(header, &in, reply, 300), XF_TIMEOUT);
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x55});
  Append(&expected, header);
  Append(&expected, Bytes({0x1B, 0x69, 0x46, 0x49}));  // initialise, no zero length
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
  EXPECT_EQ(Peer().Events(), "U:cut by a new command I");
  EXPECT_EQ(g_percentages, (std::vector<UINT32>{0}));
  EXPECT_EQ(std::count(reply, reply + sizeof(reply), 0xEE), static_cast<int>(sizeof(reply)));
  EXPECT_TRUE(PortLockIsFree());

  // The printer is idle again: the reply it had started with is thrown away
  // and the next fetch goes through.
  g_firstCallMs = 0;
  EXPECT_EQ(Receive(header, &in, reply, 5000), XF_OK);
  EXPECT_EQ(in, data);
}

TEST_F(XfDrvTest, ShortClosingReplyIsNoSuccess) {
  const std::vector<BYTE> data = MakePayload(450, 14);
  const std::vector<BYTE> header = MakeHeader(14, data);
  BYTE reply[XF_REPLY_SIZE];
  // The printer took all 450 bytes, but its closing reply (no further block)
  // stops after 20 bytes: the store is not confirmed, so the host tells the
  // printer to drop the file and answers 5.
  Peer().Must("fault D reply 1 short 20");
  EXPECT_EQ(Send(header, data, reply, 1500), XF_TIMEOUT);
  EXPECT_EQ(Stored(14), "none");
  std::vector<BYTE> log = Peer().Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<BYTE>(log.end() - 4, log.end()), kZero);
  EXPECT_EQ(PeerControl::Hex(reply + 24, 4), "c2010000");  // the last whole reply: 450 bytes wanted
  EXPECT_TRUE(PortLockIsFree());

  // A fetch whose closing reply is cut short: 4, with the data in place.
  Peer().Must("reset");
  Put(14, data);
  std::vector<BYTE> in(data.size(), 0);
  Peer().Must("fault U reply 1 short 10");
  EXPECT_EQ(Receive(header, &in, reply, 1500), XF_READ_FAILED);
  EXPECT_EQ(in, data);
  EXPECT_EQ(PeerControl::Hex(reply + 24, 4), "c2010000");
  std::vector<BYTE> expected = Bytes({0x1B, 0x69, 0x46, 0x55});
  Append(&expected, header);
  for (UINT32 n : {200, 200, 50}) Append(&expected, Le32(n));
  EXPECT_EQ(PeerControl::Hex(Peer().Log()), PeerControl::Hex(expected));
  EXPECT_TRUE(PortLockIsFree());
}
