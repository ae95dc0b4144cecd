// The transfer jobs against the printer peer (xfer/tests/printer_peer.py) in a
// second process, through the real XfDrv.dll and wxfilo.dll. The jobs run
// headless: the worker runs on a thread of its own and message boxes are
// recorded.
#include <winsock2.h>

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/data/LibPathUtil.h"
#include "library/data/tests/LibTestFixture.h"
#include "library/printer/tests/ScriptedPrinterSupport.h"
#include "library/transfer/Pd3File.h"
#include "library/transfer/TransferDriver.h"
#include "library/transfer/TransferMgr.h"
#include "platform/wxlibres/resource.h"
#include "xfer/tests/PeerControl.h"

namespace {

// Runs whole send, receive, list and delete jobs against a simulated printer and judges them by
// the last message box, the keys the printer holds and the files on disk. The tests steer the peer
// over a control connection, while the jobs reach it over a separate data port passed in an
// environment variable. The fixture resets the peer, loads the driver and opens the printer before
// each test. Settings of the jobs live in one global transfer state, so the fixture also puts back
// the fields that tests change.
const char kPrinter[] = "Lib Transfer Printer";
const WORD kModel = 0x4930;

PeerControl& Peer() {
  static PeerControl peer;
  // The connection is made once, at the first call, and shared by all tests. If it fails, each
  // later call reports the same failure again.
  static bool connected = peer.Connect();
  EXPECT_TRUE(connected) << peer.Error();
  return peer;
}

// Cancels when the named file is being sent or received.
CString g_cancelAt;
// A result of 0 cancels the job and 1 lets it go on. The name is compared whole and without folder
// or extension, so "two" matches two.pd3.
INT32 WINAPI CancelAtFile(UINT32) { return GetTransferState().currentName == g_cancelAt ? 0 : 1; }

// Stands in for the progress window: it runs the worker without showing anything and hands the job
// the cancelling callback. The animation number stays 0 until a job opens its progress display, so
// a test can tell from it whether that happened.
class CCancellingUi : public ITransferUi {
 public:
  void RunProgress(UINT nAnimation) override {
    m_animation = nAnimation;
    RunWorkerAndWait();
  }
  PFN_XF_PROGRESS GetProgressCallback() override { return CancelAtFile; }
  void BeginWait() override {}
  void EndWait() override {}
  UINT m_animation = 0;
};

class TransferJobTest : public LibTest {
 protected:
  void SetUp() override {
    LibTest::SetUp();
    Peer().Must("reset");
    Peer().Must("set model 4930");
    // The peer's data port is known only at run time, so the endpoint is built here, before the
    // driver is loaded and the printer opened.
    const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(Peer().DataPort());
    SetEnvironmentVariableA("WXFILO_LIB_TRANSFER_PRINTER", endpoint.c_str());
    ASSERT_TRUE(LoadTransferDriver());
    ASSERT_TRUE(InitTransferPrinter(kPrinter));
    TRANSFER_STATE& s = GetTransferState();
    // The selected id is what the identity check compares the printer's answer with. The other two
    // fields are cleared because tests change them and the state outlives each test.
    s.wSelectedId = kModel;
    s.nNoCheckPid = 0;
    s.dwCancelLimit = 0;
  }
  void TearDown() override {
    // Tests pass the address of a local object, which is gone by now; the next test must not call
    // through it.
    SetTransferUi(NULL);
    GetTransferState().nNoCheckPid = 0;
    LibTest::TearDown();
  }

  // A printer-data file for the model, completed by CPd3File.
  std::string MakePd3(const std::string& name, WORD key, const std::string& payload, WORD model = kModel) {
    const std::string path = Work() + "\\" + name + ".pd3";
    std::string bytes(64, '\0');
    bytes[0] = (char)0x90;
    bytes[1] = 0x40;
    // The model is stored low byte first: 0x4930 becomes 30 49. The key in bytes 12 and 13 follows
    // the same order.
    bytes[2] = (char)LOBYTE(model);
    bytes[3] = (char)HIBYTE(model);
    bytes[4] = 'A';
    bytes[7] = 0x01;  // template
    bytes[12] = (char)LOBYTE(key);
    bytes[13] = (char)HIBYTE(key);
    WriteFile(path, bytes + payload);
    CPd3File file(path.c_str(), CFile::modeReadWrite);
    // The title is set before the header is finished. The empty source name given to FinishHeader
    // leaves it as it is, and the round trip test takes its file names from these titles.
    file.SetTitle(name.c_str());
    EXPECT_TRUE(file.FinishHeader(CString()));
    return path;
  }
  // The factor 7 is odd, so the pattern repeats only after 256 bytes and a shifted or lost byte
  // shows up. Seed 4 gives 4, 11, 18 and so on; two different seeds below 256 differ at every
  // position.
  static std::string Payload(int n, int seed) {
    std::string s(n, '\0');
    for (int i = 0; i < n; ++i) s[i] = (char)(i * 7 + seed);
    return s;
  }
  // A received file carries its own write time (bytes 20-27); the rest is the
  // printer's header and payload.
  static std::string WithoutTime(std::string bytes) {
    // Works on a copy, and bytes too short to hold the time come back unchanged. The checksum in
    // bytes 14 and 15 covers the payload only, so a different time does not alter it.
    if (bytes.size() >= 28) std::fill(bytes.begin() + 20, bytes.begin() + 28, '\0');
    return bytes;
  }
  // The keys come as decimal numbers with a space between them, such as "4 9", and as an empty
  // text when the printer holds nothing.
  std::string StoredKeys() { return Peer().Command("keys"); }
  // A job reports its outcome last, after any message about a single file, so the last id tells
  // how it ended; 0 means that no box was shown.
  UINT LastBox() const { return m_boxes.empty() ? 0 : m_boxes.back(); }
};

TEST_F(TransferJobTest, IdentityCheckComparesFamilyAndModelBytes) {
  struct Case {
    const char* family;
    const char* model;
    bool pass;
  } cases[] = {{"812042", "4930", true}, {"812043", "4930", false}, {"812042", "3049", false}};
  for (const Case& c : cases) {
    Peer().Must(std::string("set family ") + c.family);
    Peer().Must(std::string("set model ") + c.model);
    EXPECT_EQ(c.pass, !!CheckPrinterId()) << c.family << " " << c.model;
  }
  // The loop ends on a model that fails, so the matching identity has to be put back before the
  // limit can be checked.
  Peer().Must("set family 812042");
  Peer().Must("set model 4930");
  Peer().Must("set limit 5000");
  ASSERT_TRUE(CheckPrinterId());
  // A successful check also takes over the limit the printer reports; the fixture had set it to 0.
  EXPECT_EQ(5000u, GetTransferState().dwCancelLimit);
  Peer().Must("set limit 0");
  ASSERT_TRUE(CheckPrinterId());
  EXPECT_EQ(5000u, GetTransferState().dwCancelLimit);  // a 0 keeps the limit
}

// The printer answers 5030 while 0x4930 is selected. The job must stop at the identity check,
// before any file reaches the printer.
TEST_F(TransferJobTest, WrongPrinterStartsNoJob) {
  Peer().Must("set model 5030");
  std::vector<CString> paths = {MakePd3("a", 1, Payload(300, 1)).c_str()};
  GetTransferMgr().SendFiles(paths, FALSE);
  EXPECT_EQ((UINT)IDS_TRN_WRONG_PRINTER, LastBox());
  EXPECT_EQ("", StoredKeys());
}

TEST_F(TransferJobTest, NoCheckSendsNoStatusAndKeepsCancelDisabled) {
  GetTransferState().nNoCheckPid = 1;
  Peer().Must("set model 5030");  // never asked
  std::vector<CString> paths = {MakePd3("a", 3, Payload(500, 2)).c_str()};
  GetTransferMgr().SendFiles(paths, FALSE);
  EXPECT_EQ((UINT)IDS_TRN_DONE, LastBox());
  // The blanks around the event list let the search for a whole S event also match the first and
  // the last one.
  EXPECT_EQ(std::string::npos, (" " + Peer().Events() + " ").find(" S "));
  // The limit arrives with the identity answer. As that is never requested here, the limit stays 0
  // and cancelling stays off.
  EXPECT_EQ(0u, GetTransferState().dwCancelLimit);
  EXPECT_EQ(0, GetTransferState().bCancelAllowed);
}

TEST_F(TransferJobTest, SendListAndReceiveRoundTrip) {
  const std::string a = MakePd3("alpha", 4, Payload(1500, 3)), b = MakePd3("beta", 9, Payload(7, 4));
  GetTransferMgr().SendFiles({a.c_str(), b.c_str()}, TRUE);
  EXPECT_EQ((UINT)IDS_TRN_DONE, LastBox());
  // The printer files each item under the key in its header, not under its place in the list.
  EXPECT_EQ("4 9", StoredKeys());
  const std::string events = Peer().Events();
  EXPECT_EQ(std::string::npos, events.find("badsum")) << events;
  EXPECT_EQ(std::string::npos, events.find("error")) << events;
  // What the printer holds is the file byte for byte.
  const std::string stored = Peer().Command("get 4");
  const std::string file = ReadFile(a);
  // The peer answers with the header and the payload in hex, parted by a blank. Both are compared,
  // so the time and checksum in the header must arrive unchanged too.
  EXPECT_EQ(PeerControl::Hex((const BYTE*)file.data(), 64) + " " +
                PeerControl::Hex((const BYTE*)file.data() + 64, file.size() - 64),
            stored);

  std::vector<PD3_HEADER> list;
  ASSERT_EQ(2, GetTransferMgr().GetPrinterFileList(list));
  std::vector<PD3_FILE_ENTRY> entries(2);
  for (int i = 0; i < 2; ++i) {
    ZeroMemory(&entries[i], sizeof(PD3_FILE_ENTRY));
    // The name decides the file that is written, and the header tells the printer which item is
    // wanted. Taking the name from the listed title makes alpha come back as alpha.pd3.
    lstrcpyA(entries[i].szName, list[i].szTitle);
    entries[i].header = list[i];
  }
  const std::string back = Work() + "\\back";
  CreateDirectoryA(back.c_str(), NULL);
  GetTransferMgr().ReceiveToFolder(back.c_str(), entries);
  EXPECT_EQ((UINT)IDS_TRN_DONE, LastBox());
  EXPECT_EQ(WithoutTime(file), WithoutTime(ReadFile(back + "\\alpha.pd3")));
  EXPECT_EQ(WithoutTime(ReadFile(b)), WithoutTime(ReadFile(back + "\\beta.pd3")));
}

// Keys 1, 2 and 3 are sent in order and the callback answers 0 once "two" is current. The first
// file is complete and stays, the second is not stored and the third is not started.
TEST_F(TransferJobTest, CancelOnSecondOfThreeKeepsTheFirst) {
  CCancellingUi ui;
  SetTransferUi(&ui);
  g_cancelAt = "two";
  std::vector<CString> paths = {MakePd3("one", 1, Payload(400, 1)).c_str(), MakePd3("two", 2, Payload(400, 2)).c_str(),
                                MakePd3("three", 3, Payload(400, 3)).c_str()};
  GetTransferMgr().SendFiles(paths, FALSE);
  EXPECT_EQ((UINT)IDS_TRN_CANCELLED, LastBox());
  EXPECT_EQ(183u, ui.m_animation);
  EXPECT_EQ("1", StoredKeys());
}

// The printer itself matches, so the job starts; it is the model in the second file's own header
// that ends it. The file sent before it stays in the printer.
TEST_F(TransferJobTest, OtherModelEndsTheSendWithFailure) {
  std::vector<CString> paths = {MakePd3("one", 1, Payload(40, 1)).c_str(),
                                MakePd3("other", 2, Payload(40, 2), 0x5030).c_str()};
  GetTransferMgr().SendFiles(paths, FALSE);
  ASSERT_GE(m_boxes.size(), 2u);
  // The message before the last names the file at fault; the last one gives the outcome of the
  // whole job.
  EXPECT_NE(std::string::npos, m_texts[m_texts.size() - 2].find("other.pd3"));
  EXPECT_EQ((UINT)IDS_TRN_FAILED, LastBox());
  EXPECT_EQ("1", StoredKeys());
}

TEST_F(TransferJobTest, ZeroLengthSendAndReceiveOpenNoDialog) {
  CCancellingUi ui;
  SetTransferUi(&ui);
  // This file is a bare header of 64 bytes. It has no payload to send, so the job fails just as it
  // does for the two empty lists below.
  std::vector<CString> paths = {MakePd3("empty", 1, "").c_str()};
  GetTransferMgr().SendFiles(paths, FALSE);
  EXPECT_EQ((UINT)IDS_TRN_FAILED, LastBox());
  GetTransferMgr().SendFiles({}, FALSE);
  EXPECT_EQ((UINT)IDS_TRN_FAILED, LastBox());
  GetTransferMgr().ReceiveToFolder(Work().c_str(), {});
  EXPECT_EQ((UINT)IDS_TRN_FAILED, LastBox());
  // Still 0, so none of the three calls reached the progress display.
  EXPECT_EQ(0u, ui.m_animation);
  EXPECT_EQ("", StoredKeys());
}

TEST_F(TransferJobTest, ReceiveOfThreeWhoseSecondFailsLeavesTheFirst) {
  const std::string files[] = {MakePd3("r1", 1, Payload(300, 1)), MakePd3("r2", 2, Payload(300, 2)),
                               MakePd3("r3", 3, Payload(300, 3))};
  // The printer holds the first and the third; the second is missing there.
  for (int i : {0, 2}) {
    const std::string bytes = ReadFile(files[i]);
    // Places the file straight into the printer through the control connection, so the receive job
    // is tested without relying on the send job.
    Peer().Must("put " + PeerControl::Hex((const BYTE*)bytes.data(), 64) + " " +
                PeerControl::Hex((const BYTE*)bytes.data() + 64, bytes.size() - 64));
  }
  std::vector<PD3_FILE_ENTRY> entries(3);
  for (int i = 0; i < 3; ++i) {
    ZeroMemory(&entries[i], sizeof(PD3_FILE_ENTRY));
    CPd3File file(files[i].c_str(), CFile::modeRead);
    entries[i].header = file.Header();
    wsprintfA(entries[i].szName, "got%d", i + 1);
  }
  GetTransferMgr().ReceiveToFolder(Work().c_str(), entries);
  EXPECT_EQ((UINT)IDS_TRN_FAILED, LastBox());
  EXPECT_EQ(WithoutTime(ReadFile(files[0])), WithoutTime(ReadFile(Work() + "\\got1.pd3")));
  EXPECT_FALSE(FileExists((Work() + "\\got2.pd3").c_str()));
  // The printer does hold the third file; its absence here shows that the job stops at the first
  // failure and does not skip to the next item.
  EXPECT_FALSE(FileExists((Work() + "\\got3.pd3").c_str()));
}

TEST_F(TransferJobTest, ReceivedNamesStayInTheFolder) {
  const std::string src = MakePd3("x", 5, Payload(20, 9));
  const std::string bytes = ReadFile(src);
  Peer().Must("put " + PeerControl::Hex((const BYTE*)bytes.data(), 64) + " " +
              PeerControl::Hex((const BYTE*)bytes.data() + 64, bytes.size() - 64));
  const std::string inner = Work() + "\\in";
  CreateDirectoryA(inner.c_str(), NULL);
  std::vector<PD3_FILE_ENTRY> entries(1);
  ZeroMemory(&entries[0], sizeof(PD3_FILE_ENTRY));
  CPd3File file(src.c_str(), CFile::modeRead);
  entries[0].header = file.Header();
  // If this name were used as it stands, the file would land in the work folder, one level above
  // the target folder.
  lstrcpyA(entries[0].szName, "..\\escaped");
  GetTransferMgr().ReceiveToFolder(inner.c_str(), entries);
  EXPECT_EQ((UINT)IDS_TRN_DONE, LastBox());
  EXPECT_FALSE(FileExists((Work() + "\\escaped.pd3").c_str()));
  // The backslash is replaced by an underscore while the two dots stay, so ..\escaped becomes
  // .._escaped and the file lands in the target folder.
  EXPECT_EQ(WithoutTime(bytes), WithoutTime(ReadFile(inner + "\\.._escaped.pd3")));
}

TEST_F(TransferJobTest, DeleteRemovesTheListedFiles) {
  std::vector<PD3_HEADER> headers;
  for (WORD key : {21, 22, 23}) {
    const std::string bytes = ReadFile(MakePd3("d" + std::to_string(key), key, Payload(30, key)));
    Peer().Must("put " + PeerControl::Hex((const BYTE*)bytes.data(), 64) + " " +
                PeerControl::Hex((const BYTE*)bytes.data() + 64, bytes.size() - 64));
    PD3_HEADER h;
    memcpy(&h, bytes.data(), 64);
    // Key 22 is stored in the printer but left out of the request, so it has to survive the
    // deletion.
    if (key != 22) headers.push_back(h);
  }
  GetTransferMgr().DeletePrinterFiles(headers);
  EXPECT_EQ("22", StoredKeys());
  std::vector<PD3_HEADER> list;
  ASSERT_EQ(1, GetTransferMgr().GetPrinterFileList(list));
  EXPECT_EQ(22, list[0].wKey);
}

TEST_F(TransferJobTest, InitSelectsTheFirstTransferPrinter) {
  CScriptedPrinterSystem sys;
  GetPrinterList().RemoveAll();
  // The hook accepts every printer, so only the scripted list decides what Init finds.
  SetTransferSupportedHook([](LPCSTR) -> BOOL { return TRUE; });
  CTransferMgr mgr;
  // Init fails while the system has no printer, and the same manager can be initialised again once
  // one has been added.
  EXPECT_FALSE(mgr.Init());  // no printer yet
  EXPECT_EQ((UINT)IDS_TRN_NO_PRINTER, LastBox());

  sys.AddPrinter(kPrinter, "Dorvane RK-230S");
  sys.RegisterDriver("Dorvane RK-230S", "DVWXMIF.DLL");
  sys.Library("DVWXMIF.DLL").Set("Dorvane RK-230S", 278, kModel);
  ASSERT_TRUE(mgr.Init());
  EXPECT_STREQ(kPrinter, mgr.GetSelectedPrinterName());
  EXPECT_EQ(kModel, mgr.GetSelectedPrinterId());
  EXPECT_EQ(1, mgr.m_distinctCount);
  EXPECT_EQ(kModel, mgr.m_printer.GetModelCode());
  // The hook and the printer list are global; both are put back so that later tests do not see
  // them.
  SetTransferSupportedHook(NULL);
  GetPrinterList().RemoveAll();
}

TEST_F(TransferJobTest, EmptyPrinterGivesAnEmptyList) {
  // Starts with three entries to show that the call empties the vector and does not add to it.
  std::vector<PD3_HEADER> list(3);
  // A printer without files is a success with an empty list, not a failed read.
  EXPECT_TRUE(ReadPrinterFileList());
  EXPECT_EQ(0, GetTransferMgr().GetPrinterFileList(list));
  EXPECT_TRUE(list.empty());
}

// Adds nothing to the fixture; the separate name lets these tests be selected on their own, since
// they depend on code page 932, where 0x82 is a lead byte.
class Cp932TransferTest : public TransferJobTest {};

TEST_F(Cp932TransferTest, ListedTitleCutAtALeadByte) {
  std::string bytes = ReadFile(MakePd3("t", 7, Payload(10, 1)));
  // Fourteen single bytes and the lead byte of a character the printer cut.
  const char title[] = "ABCDEFGHIJKLMN\x82";
  // The title is written into the finished bytes because SetTitle would already drop the lone lead
  // byte. Fourteen letters, the lead byte and the closing 0 fill the 16 title bytes exactly, and
  // the checksum stays valid because it does not cover the header.
  memcpy(&bytes[32], title, 16);
  Peer().Must("put " + PeerControl::Hex((const BYTE*)bytes.data(), 64) + " " +
              PeerControl::Hex((const BYTE*)bytes.data() + 64, bytes.size() - 64));
  std::vector<PD3_HEADER> list;
  ASSERT_EQ(1, GetTransferMgr().GetPrinterFileList(list));
  // The lead byte has lost its second half, so the list drops it and keeps the fourteen letters.
  EXPECT_STREQ("ABCDEFGHIJKLMN", list[0].szTitle);
}

}  // namespace
