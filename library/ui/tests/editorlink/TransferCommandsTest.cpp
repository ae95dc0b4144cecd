// The Transfer Manager commands end to end: labels exported by the editor's
// stand-in, converted through the real Xlat.dll and its model converters and sent
// through XfDrv.dll and wxfilo.dll to the printer peer (a second process,
// xfer/tests/printer_peer.py), which checks each file's sum and length.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/data/LibPathUtil.h"
#include "library/data/tests/ContMgrDocFixture.h"
#include "library/printer/tests/ScriptedPrinterSupport.h"
#include "library/transfer/ContentsLink.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/ProfileFile.h"
#include "library/transfer/TransferDriver.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/LibAccess.h"
#include "library/ui/MsgListDlg.h"
#include "library/ui/TransferCommands.h"
#include "library/ui/tests/editorlink/EditorLinkFixture.h"
#include "platform/wxlibres/ids_transfer.h"
#include "platform/wxlibres/resource.h"
#include "xfer/tests/PeerControl.h"

namespace {

// The environment variable with the printer's endpoint is made from this name: upper case, with
// underscores for the blanks, after "WXFILO_". A new name here needs a new variable in SetUp.
const char kPrinter[] = "Lib Transfer Printer";
const char kDriver[] = "Wexly TP-50";

// Connects once, on first use, and keeps the connection for all tests. The check is repeated on
// each call, so a test that uses an unreachable peer fails with the reason.
PeerControl& Peer() {
  static PeerControl peer;
  static bool connected = peer.Connect();
  EXPECT_TRUE(connected) << peer.Error();
  return peer;
}

// The free function Template has no access to the fixture, so SetUp copies the test's model here
// before a label is made.
WORD g_model = 0x5030;

// A template the model converter takes: one text; more template values
// and further sections after it.
std::vector<std::string> Template(const std::vector<std::string>& values = {},
                                  const std::vector<std::string>& sections = {}) {
  // "PrinterID=5030" has 14 characters and, with the closing zero, fits into the 16.
  char id[16];
  wsprintfA(id, "PrinterID=%04X", g_model);
  std::vector<std::string> lines = {"[Template]", "Unit=720", id, "Size=1760,0", "PaperID=259", "TextNum=1"};
  // A line belongs to the section opened last, so further template values must come before [Text1]
  // and further sections at the very end.
  lines.insert(lines.end(), values.begin(), values.end());
  for (const char* l : {"[Text1]", "Rect=0,100,100,200", "Text=A"}) lines.push_back(l);
  lines.insert(lines.end(), sections.begin(), sections.end());
  return lines;
}

// Answers the two questions that would open a dialog and records what was asked, so that a
// transfer runs unattended.
class CRecordingCommands : public CTransferCommands {
 public:
  using CTransferCommands::CTransferCommands;
  int m_choices = 0;
  std::string m_dialogFile;
  // Stays -1 until a message list dialog is asked for.
  int m_dialogMessages = -1;
  // Starts as TRUE, so that a FALSE found later can only come from the dialog object.
  BOOL m_dialogEditMode = TRUE;

 protected:
  BOOL ChoosePrinter(const std::vector<CPrinterInfo*>& printers, CString& strName) override {
    ++m_choices;
    char name[LIB_NAME_LEN] = "";
    // Takes the last printer, which differs from the first as soon as there are two. The list must
    // not be empty.
    printers.back()->GetPrinterName(name, sizeof(name));
    strName = name;
    return TRUE;
  }
  INT_PTR RunMessageListDialog(CMsgListDlg& dlg) override {
    m_dialogFile = dlg.m_strFilePath;
    m_dialogEditMode = dlg.m_bEditMode;
    // The file is read here because NewMessageList removes it once the dialog has been cancelled.
    CMsgListFile file(dlg.m_strFilePath);
    m_dialogMessages = file.ReadMessageInt("MaxUserMsgNum");
    return IDCANCEL;
  }
};

class TransferCommandsTest : public ContMgrDocTest, public CFakeEditorUser {
 protected:
  // The printer's model: 5030 converts templates, bitmaps and message
  // lists; the older 4930 also CSV databases.
  virtual WORD Model() const { return 0x5030; }
  void SetUp() override {
    ContMgrDocTest::SetUp();
    // Set before anything calls Template or ModelText, as both write the model into their result.
    g_model = m_model = Model();
    InstallFakeEditor(Work());
    // The peer outlives the single test, so files of the test before must go, and the model is
    // told again after the reset.
    Peer().Must("reset");
    Peer().Must(std::string("set model ") + ModelText());
    const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(Peer().DataPort());
    // Leads the printer's traffic to the peer's data port on this machine; it must be set before
    // the printer is used.
    SetEnvironmentVariableA("WXFILO_LIB_TRANSFER_PRINTER", endpoint.c_str());
    m_sys.reset(new CScriptedPrinterSystem);
    // The printer, its driver and the model the driver reports must all be in place before the
    // printers are enumerated below.
    m_sys->AddPrinter(kPrinter, kDriver).attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
    m_sys->RegisterDriver(kDriver, "DVWXMIF.DLL");
    m_sys->Library("DVWXMIF.DLL").Set(kDriver, 278, m_model);
    SetTransferSupportedHook([](LPCSTR) -> BOOL { return TRUE; });
    // The list is shared by the whole process and may still hold printers of another test.
    GetPrinterList().RemoveAll();
    ASSERT_TRUE(GetPrinterList().EnumerateTransferPrinters());
    CTransferMgr& mgr = GetTransferMgr();
    mgr.m_companyWord = "LibTest";
    ASSERT_TRUE(LoadTransferDriver());
    ASSERT_TRUE(mgr.PrepareTransferPrinter(kPrinter));
    // Exactly one ready printer is what keeps ChoosePrinter out of the tests that do not add a
    // second one.
    ASSERT_EQ(1, mgr.EnumReadyPrinters(mgr.m_readyPrinters));
    GetTransferState().nNoCheckPid = 0;
    // This is the transfer manager's work folder, not the test's Work(). It is emptied at the
    // start, so that files found after a transfer are that transfer's own.
    m_work = std::string(mgr.GetWorkFolder());
    EmptyWorkFolder();

    const CONTMGR_PRINTER printers[] = {{kDriver, m_model}};
    // The fixture's own document is replaced, because the transfer printers and the link are given
    // to a document before its library is opened.
    CloseDoc();
    m_doc.reset(new CContMgrDoc);
    m_doc->SetTransferPrinters(printers, 1);
    m_link.SetDocument(m_doc.get());
    m_doc->SetLink(&m_link);
    m_doc->SetCurrentTransferPrinter(0);
    m_doc->OpenLibrary();
    ASSERT_TRUE(m_doc->IsLibraryOpen());
  }
  void TearDown() override {
    // The document goes first, as it still points to m_link. The ready printers are cleared before
    // the list they came from, and the scripted system goes after both.
    CloseDoc();
    GetTransferMgr().m_readyPrinters.clear();
    GetPrinterList().RemoveAll();
    SetTransferSupportedHook(NULL);
    m_sys.reset();
    FreeConverter();
    RemoveFakeEditor();
    ContMgrDocTest::TearDown();
  }
  void EmptyWorkFolder() {
    for (const std::string& f : WorkFiles()) ::DeleteFileA((m_work + "\\" + f).c_str());
  }
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((m_work + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      // Leaves out subfolders, and with them the entries "." and "..".
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return names;
  }
  // Folder 0 belongs to the only printer given to the document in SetUp.
  CFolderNode* Config() { return &m_doc->GetPrinterFolders(0)->config; }
  CFolderNode* Backup() { return &m_doc->GetPrinterFolders(0)->backup; }
  // Title and key are the item's own and may differ from those in the file's header; the tests use
  // this to see which of the two reaches the printer.
  static TRANSFER_ITEM Item(const std::string& path, const char* title, UINT key) {
    TRANSFER_ITEM item;
    item.strFilePath = path.c_str();
    item.strTitle = title;
    item.nKeyNumber = key;
    return item;
  }
  // What the printer keeps under a key: 64 header bytes and the payload.
  static std::vector<BYTE> Stored(int key) {
    // The answer is the header and the payload in hex with a blank between them, so the 64 header
    // bytes are 128 digits. An unknown key answers "none" and gives an empty vector, so check the
    // size before reading fields.
    const std::string answer = Peer().Command("get " + std::to_string(key));
    const size_t blank = answer.find(' ');
    if (answer == "none" || blank == std::string::npos) return {};
    std::vector<BYTE> bytes = PeerControl::FromHex(answer.substr(0, blank));
    std::vector<BYTE> data = PeerControl::FromHex(answer.substr(blank + 1));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  }
  // Low byte first: 30 50 gives 0x5030. There is no range check, so at + 1 must lie inside the
  // vector.
  static WORD Le16(const std::vector<BYTE>& b, size_t at) { return (WORD)(b[at] | b[at + 1] << 8); }
  // Reads from byte 32 of the header up to the first zero, so it must not be given an empty
  // vector.
  static std::string Title(const std::vector<BYTE>& b) { return std::string((const char*)&b[32]); }
  // A printer-data file of the model made by the converter from a template.
  std::string MakePd3(const std::string& name, WORD key, const char* title) {
    const std::string paf = MakeLabel(Work(), name + ".paf", Template({}, {"[Profile]", "ProductName=Other"}));
    const std::string pd3 = Work() + "\\" + name + ".pd3";
    // The converter is bound to one model at a time, so it is set up for this one before the
    // conversion.
    EXPECT_TRUE(InitConverter(m_model));
    EXPECT_TRUE(ConvertFile(paf.c_str(), pd3.c_str(), key));
    // ConvertFile takes a key but no title, so a title is written into the finished file. NULL
    // leaves the converter's own title.
    if (title) {
      EXPECT_TRUE(RewritePd3TitleAndKey(pd3.c_str(), title, key));
    }
    return pd3;
  }
  std::vector<UINT> Boxes() const { return m_boxes; }

  // Four hex digits without a prefix, as the peer's "set model" takes them: 0x4930 gives "4930".
  std::string ModelText() const {
    char text[8];
    wsprintfA(text, "%04x", m_model);
    return text;
  }

  std::unique_ptr<CScriptedPrinterSystem> m_sys;
  CTransferContentsLink m_link;
  std::string m_work;
  WORD m_model = 0x5030;
};

class TransferCommandsOlderTest : public TransferCommandsTest {
 protected:
  // SetUp asks for the model, not the constructor, so this override is in force in time.
  WORD Model() const override { return 0x4930; }
};

TEST_F(TransferCommandsOlderTest, LabelsGoThroughTheEditorAndTheConverterIntoThePrinter) {
  const std::string shop =
      MakeLabel(Work(), "shop.lbl", Template({"DatabaseFile=goods.csv"}, {"[Csv]", "Line1=Name,Price", "Line2=Tea,3"}));
  const std::string other = MakeLabel(Work(), "other.lbl", Template());
  CRecordingCommands commands(m_doc.get());
  // Both items are titled "Shop" on purpose, so that their converted files would clash under one
  // name.
  commands.Transfer(Config(), {Item(shop, "Shop", 5), Item(other, "Shop", 6)});
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_TRANSFER, IDS_TRN_DONE}), Boxes()) << m_texts.back();

  // The database first (key 0), then each label; the second label of the
  // same title got a longer run of "~".
  std::vector<std::string> sent;
  // Only the file names are compared, as the folder differs from machine to machine.
  for (const CString& path : commands.GetSendList()) sent.push_back(FindFileNamePart(path));
  EXPECT_EQ((std::vector<std::string>{"~goods.pd3", "~Shop.pd3", "~~Shop.pd3"}), sent);
  // Two items give three keys: the first label brings its database along under key 0.
  EXPECT_EQ("0 5 6", Peer().Command("keys"));
  const std::string events = Peer().Events();
  EXPECT_EQ(std::string::npos, events.find("badsum")) << events;
  // The database must be in the printer before the template that reads it. If its event were
  // missing, find would give npos, the largest value, and the check would fail.
  EXPECT_LT(events.find("D:stored:0"), events.find("D:stored:5")) << events;

  // The stored header: the printer's model, a template, the item's key and
  // title; the payload is what the converter makes of the profile itself.
  const std::vector<BYTE> stored = Stored(5);
  // More than 64 bytes means that a payload follows the header, and that the fields read below are
  // there.
  ASSERT_GT(stored.size(), 64u);
  EXPECT_EQ(m_model, Le16(stored, 2));
  EXPECT_EQ(PD3_KIND_TEMPLATE, Le16(stored, 6));
  EXPECT_EQ(5, Le16(stored, 12));
  EXPECT_EQ("Shop", Title(stored));
  const std::vector<BYTE> database = Stored(0);
  ASSERT_GT(database.size(), 64u);
  EXPECT_EQ(PD3_KIND_CSV, Le16(database, 6));
  const std::string profile = Work() + "\\direct.paf", direct = Work() + "\\direct.pd3";
  // The copy gets the product name and title that the transfer is expected to put into its own
  // profile. The call with only NULLs then flushes the cached values, so that the converter finds
  // them on disk.
  ASSERT_TRUE(::CopyFileA(shop.c_str(), profile.c_str(), FALSE));
  ::WritePrivateProfileStringA("Profile", "ProductName", "Wexly HostLink", profile.c_str());
  ::WritePrivateProfileStringA("Template", "Title", "Shop", profile.c_str());
  ::WritePrivateProfileStringA(NULL, NULL, NULL, profile.c_str());
  ASSERT_TRUE(InitConverter(m_model));
  ASSERT_TRUE(ConvertFile(profile.c_str(), direct.c_str(), 5));
  const std::string bytes = ReadFile(direct);
  // The header was checked field by field above, so only the bytes from 64 on are compared, and
  // they must be identical.
  EXPECT_EQ(std::string(bytes.begin() + 64, bytes.end()), std::string(stored.begin() + 64, stored.end()));

  // One hidden editor for the whole transfer, released at the end; nothing
  // is left in the work folder.
  const std::string log = LogText();
  // First and last find agree only when "Created" is not in the log twice. That it is there at all
  // follows from the opened document below.
  EXPECT_EQ(log.find("Created"), log.rfind("Created")) << log;
  EXPECT_NE(std::string::npos,
            log.find("OpenDocument " + shop + " /D" + kPrinter + " | 0; Export 4 " + m_work + "\\Shop.paf"))
      << log;
  EXPECT_NE(std::string::npos, log.find("Released")) << log;
  // The name after << is read only when the check fails, so there is a first file then.
  EXPECT_TRUE(WorkFiles().empty()) << WorkFiles()[0];
}

TEST_F(TransferCommandsTest, BackupItemsGoWithTheirStoredHeaders) {
  // The first file already carries its item's key 7. The second has key 3 in its header and is
  // sent under 8.
  const std::string kept = MakePd3("kept", 7, "Kept title"), rekeyed = MakePd3("rekeyed", 3, "Old");
  const std::string csv = MakeLabel(Work(), "data.csv", {"a,b"});
  CRecordingCommands commands(m_doc.get());
  commands.Transfer(Backup(), {Item(kept, "Item one", 7), Item(csv, "Data", 0), Item(rekeyed, "Item two", 8)});
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_TRANSFER, IDS_TRN_DONE}), Boxes());
  // The CSV item in the middle is passed over without a message of its own: two boxes, and no key
  // 0 in the printer.
  EXPECT_EQ("7 8", Peer().Command("keys"));
  // Only a new key is written into the stored header.
  EXPECT_EQ(ReadFile(kept), std::string((const char*)Stored(7).data(), Stored(7).size()));
  // The title is still the file's own, not "Item two", although the key next to it was changed
  // from 3 to 8.
  EXPECT_EQ("Old", Title(Stored(8)));

  // With editable titles the item's title goes into the header.
  Peer().Must("reset");
  Peer().Must("set model 5030");
  m_boxes.clear();
  m_doc->m_bPd3TitlesEditable = TRUE;
  commands.Transfer(Backup(), {Item(kept, "A title of twenty", 7)});
  // The title has 17 characters and is cut to 15, "A title of twen".
  EXPECT_EQ("A title of twen", Title(Stored(7)));
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(TransferCommandsTest, NothingIsSentWithoutKeyOrIdentityOrEditor) {
  const std::string label = MakeLabel(Work(), "a.lbl", Template());
  CRecordingCommands commands(m_doc.get());
  // A template must be stored under a key.
  commands.Transfer(Config(), {Item(label, "No key", 0)});
  // Three boxes: the question, the complaint about the item, and the failure because no item was
  // left to send.
  ASSERT_EQ(3u, m_boxes.size());
  EXPECT_NE(std::string::npos, m_texts[1].find("\r\n<No key>")) << m_texts[1];
  EXPECT_EQ((UINT)IDS_TRN_FAILED, m_boxes[2]);  // nothing to send
  EXPECT_EQ("", Peer().Command("keys"));

  // The printer answers as another model: no editor is started.
  m_boxes.clear();
  // An empty log after the transfer shows that no editor ran, so earlier entries must go first.
  ClearLog();
  Peer().Must("set model 4930");
  commands.Transfer(Config(), {Item(label, "Label", 1)});
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_TRANSFER, IDS_CNV_ERROR}), Boxes());
  EXPECT_TRUE(LogLines().empty()) << LogText();

  // An automation error in the middle: the profile converted before it is
  // not sent, and its file is gone.
  Peer().Must("set model 5030");
  m_boxes.clear();
  // The path has a blank and therefore needs the quotes. No such program exists, so starting the
  // editor fails, but only at the second item, since a .paf is converted without the editor.
  RegisterEditor("\"" + Work() + "\\no editor.exe\"");
  const std::string paf = MakeLabel(Work(), "x.paf", Template({}, {"[Profile]", "ProductName=Other"}));
  commands.Transfer(Config(), {Item(paf, "First", 2), Item(label, "Label", 1)});
  // The error box is recorded with 0 in place of a resource id, so its text is compared instead.
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_TRANSFER, 0}), Boxes());
  EXPECT_EQ(std::string(LibString(IDS_CNV_ERROR)), m_texts.back());
  // Nothing is sent until all items are converted, so "First", although ready, did not reach the
  // printer.
  EXPECT_EQ("", Peer().Command("keys"));
  EXPECT_TRUE(WorkFiles().empty()) << WorkFiles()[0];

  // A folder of no printer, and Cancel.
  m_boxes.clear();
  commands.Transfer(m_doc->GetUnclassifiedFolder(), {Item(label, "Label", 1)});
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_TRANSFER, IDS_TRN_NOT_PRINTER_FOLDER}), Boxes());
  m_boxes.clear();
  // The cancelled question is the only box: no check of the folder or the printer follows it.
  m_nAnswer = IDCANCEL;
  commands.Transfer(Config(), {Item(label, "Label", 1)});
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_TRANSFER}), Boxes());
  // Counts over all the transfers above: with a single ready printer the choice was not offered
  // once.
  EXPECT_EQ(0, commands.m_choices);
}

TEST_F(TransferCommandsTest, AFailedExportSkipsOnlyItsLabel) {
  const std::string label = MakeLabel(Work(), "a.lbl", Template());
  const std::string paf = MakeLabel(Work(), "b.paf", Template({}, {"[Profile]", "ProductName=Other"}));
  SetFake("ExportResult", 0);
  CRecordingCommands commands(m_doc.get());
  commands.Transfer(Config(), {Item(label, "Broken", 1), Item(paf, "Fine", 2)});
  ASSERT_EQ(3u, m_boxes.size());
  EXPECT_EQ(std::string(LibString(IDS_CNV_ERROR)) + "\n<Broken>", m_texts[1]);
  // The transfer still ends as done, because one item was left to send.
  EXPECT_EQ((UINT)IDS_TRN_DONE, m_boxes[2]);
  EXPECT_EQ("2", Peer().Command("keys"));
  EXPECT_TRUE(WorkFiles().empty()) << WorkFiles()[0];
  // The converted source was a copy: the user's profile is as it was.
  EXPECT_EQ(std::string::npos, ReadFile(paf).find("Title="));
}

TEST_F(TransferCommandsTest, TwoReadyPrintersOfTheDriverAskWhichToUse) {
  const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(Peer().DataPort());
  // Same rule for the name as in SetUp, with "_2" for the second printer. Both printers lead to
  // the same peer.
  SetEnvironmentVariableA("WXFILO_LIB_TRANSFER_PRINTER_2", endpoint.c_str());
  m_sys->AddPrinter("Lib Transfer Printer 2", kDriver).attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
  // The list made in SetUp knows only the first printer, so it is built again, and after it the
  // ready printers.
  GetPrinterList().RemoveAll();
  ASSERT_TRUE(GetPrinterList().EnumerateTransferPrinters());
  ASSERT_EQ(2, GetTransferMgr().EnumReadyPrinters(GetTransferMgr().m_readyPrinters));
  const std::string pd3 = MakePd3("stored", 4, "Stored");
  CRecordingCommands commands(m_doc.get());
  commands.Transfer(Backup(), {Item(pd3, "Stored", 4)});
  EXPECT_EQ(1, commands.m_choices);
  // ChoosePrinter names the last printer, so this shows that the answer counts and not the printer
  // prepared in SetUp.
  EXPECT_STREQ("Lib Transfer Printer 2", GetTransferMgr().GetSelectedPrinterName());
  EXPECT_EQ("4", Peer().Command("keys"));
}

TEST_F(TransferCommandsTest, ReceiveDeleteAndSettingsTool) {
  // Two files in the printer, fetched into a dated folder.
  std::vector<TRANSFER_ITEM> items;
  for (WORD key : {11, 12}) {
    const std::string bytes = ReadFile(MakePd3("r" + std::to_string(key), key, key == 11 ? "Eleven" : "Twelve"));
    // "put" takes header and payload as two hex strings, cut at byte 64, just as Stored gets them
    // back.
    Peer().Must("put " + PeerControl::Hex((const BYTE*)bytes.data(), 64) + " " +
                PeerControl::Hex((const BYTE*)bytes.data() + 64, bytes.size() - 64));
    TRANSFER_ITEM item;
    // Receive gets only the header and the title; the payload has to come from the printer.
    memcpy(&item.header, bytes.data(), 64);
    item.strTitle = key == 11 ? "Eleven" : "Twelve";
    items.push_back(item);
  }
  SYSTEMTIME before;
  ::GetLocalTime(&before);
  CRecordingCommands commands(m_doc.get());
  ASSERT_TRUE(commands.Receive(items));
  EXPECT_EQ((std::vector<UINT>{IDS_TRN_ASK_RECEIVE, IDS_TRN_DONE}), Boxes());
  const std::string received = m_transfer + "\\" + (LPCTSTR)LibString(IDS_TRN_RECEIVE_FOLDER) + "\\5030";
  WIN32_FIND_DATAA fd;
  // The folder's name begins with the year, so "2*" finds it and leaves out "." and "..".
  HANDLE h = ::FindFirstFileA((received + "\\2*").c_str(), &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  ::FindClose(h);
  const std::string stamp = fd.cFileName;
  // The year and ten more characters make the 14. Only the year is compared, as the clock runs on
  // during the transfer.
  EXPECT_EQ(14u, stamp.size());
  EXPECT_EQ(std::to_string(before.wYear), stamp.substr(0, 4));
  EXPECT_TRUE(FileExists((received + "\\" + stamp + "\\Eleven.pd3").c_str()));
  // The new backup folder lists the received files.
  const CString folder = commands.GetReceivedFolderPath();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(Backup(), m_doc->FindFolderByPath(folder)->m_pParent);
  const auto rows = Rows((LPCTSTR)folder);
  EXPECT_EQ(2u, rows.size());
  EXPECT_EQ(1u, rows.count("Eleven.pd3")) << (rows.empty() ? "" : rows.begin()->first);

  // Delete-all leaves the printer empty.
  m_boxes.clear();
  EXPECT_TRUE(commands.DeleteAllPrinterFiles());
  EXPECT_EQ("", Peer().Command("keys"));
  // The same command, now answered with Cancel, must report that nothing was deleted.
  m_nAnswer = IDCANCEL;
  EXPECT_FALSE(commands.DeleteAllPrinterFiles());

  // The settings tool: a recording stand-in named WxSet.exe.
  ASSERT_TRUE(::CopyFileA(FakeEditorPath().c_str(), (Work() + "\\WxSet.exe").c_str(), FALSE));
  ASSERT_TRUE(CTransferCommands::StartSettingsTool(Work().c_str(), 0x5130, NULL));
  ASSERT_TRUE(WaitForLog("CommandLine"));
  // The model is passed in decimal and in quotes: 0x5130 is 20784.
  EXPECT_EQ("CommandLine \"20784\"", LogLines().at(0));
  // The tool is a process of its own and logs late. Without clearing, the next wait would be met
  // by the first run's line.
  ClearLog();
  ASSERT_TRUE(CTransferCommands::StartSettingsTool(Work().c_str(), 0, NULL));
  ASSERT_TRUE(WaitForLog("CommandLine"));
  // Model 0 starts the tool without any argument.
  EXPECT_EQ("CommandLine ", LogLines().at(0));
}

TEST_F(TransferCommandsTest, NewMessageListOnlyForAPrintersConfigurationFolder) {
  CFolderNode* pSub = m_doc->AddChildFolder(Config(), "Sub");
  ASSERT_NE(nullptr, pSub);
  CFolderNode* pSubSub = m_doc->AddChildFolder(pSub, "Deeper");
  ASSERT_NE(nullptr, pSubSub);
  CRecordingCommands commands(m_doc.get());
  // Two levels below the configuration folder is too deep, and the dialog is not even asked for.
  // The folder itself and its direct child are accepted below.
  EXPECT_FALSE(commands.NewMessageList(pSubSub));
  EXPECT_EQ("", commands.m_dialogFile);
  for (CFolderNode* pFolder : {Config(), pSub}) {
    commands.m_dialogFile.clear();
    EXPECT_TRUE(commands.NewMessageList(pFolder));
    // The list is first made under a working name in the base folder, whichever of the two folders
    // it is meant for.
    EXPECT_EQ(std::string(CContMgrDoc::GetBaseFolder(0)) + "\\~NewMsg.pmt", commands.m_dialogFile);
    EXPECT_EQ(10, commands.m_dialogMessages);
    EXPECT_FALSE(commands.m_dialogEditMode);
    // The dialog was cancelled, so the file made for it is gone again.
    EXPECT_FALSE(FileExists(commands.m_dialogFile.c_str()));
  }
}

}  // namespace
