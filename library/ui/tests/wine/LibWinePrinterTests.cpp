// The printer module and the transfer side on printers of a Wine prefix of
// their own: Wine's PostScript driver under driver names of the capability
// library, the driver keys with "Info Dll" and "TransferUI", DVWXMIF in the
// driver folder's "3", and a port-library endpoint to the printer peer. The
// set-up runs first as a test of its own. The printer system stays the real
// one, except that nothing may rewrite a printer's default DEVMODE. The
// printer-settings command starts the real settings tool on these printers.
#include <winsock2.h>

#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/printer/PrinterInfo.h"
#include "library/printer/PrinterSystem.h"
#include "library/transfer/Pd3File.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/TransferCommands.h"
#include "library/ui/TransferProgressDlg.h"
#include "platform/framework/tests/PostScriptPrinterSupport.h"
#include "xfer/tests/PeerControl.h"

namespace {

const char kDriver[] = "Dorvane RK-230S";  // model 0x5130 in DVWXMIF
const char kPrinter[] = "Lib RK-230S";
const char kHidden[] = "Lib RK-230S Hidden";
const char kOffline[] = "Lib RK-230S Offline";
// Page sizes are in points, 72 to the inch: 176 points are 176 / 72 * 25.4 = 62 mm and 82 points
// are 29 mm. The imageable areas keep 4 points free on each side, so 176 by 425 gives 4 4 172 421.
// A changed size needs its PageSize, ImageableArea and PaperDimension lines changed together.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"LIBLABEL.PPD\"\n*Manufacturer: \"Lib Test\"\n"
    "*Product: \"(Lib Label)\"\n*ModelName: \"Lib Label\"\n*ShortNickName: \"Lib Label\"\n"
    "*NickName: \"Lib Label\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: R62\n"
    "*PageSize R62/62mm: \"<</PageSize[176 425]>>setpagedevice\"\n"
    "*PageSize R29/29mm: \"<</PageSize[82 425]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n*DefaultImageableArea: R62\n"
    "*ImageableArea R62/62mm: \"4 4 172 421\"\n*ImageableArea R29/29mm: \"4 4 78 421\"\n"
    "*DefaultPaperDimension: R62\n*PaperDimension R62/62mm: \"176 425\"\n*PaperDimension R29/29mm: \"82 425\"\n";

// Cuts the program's path just behind the last backslash and keeps that backslash, so callers
// append a file name directly.
std::string ProgramFolder() {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  char* p = strrchr(sz, '\\');
  if (p) p[1] = '\0';
  return sz;
}

// The buffer starts empty, so a failed call gives an empty string, which the set-up test checks
// for. Unlike ProgramFolder, the result carries no trailing backslash.
std::string DriverFolder() {
  char sz[MAX_PATH] = "";
  DWORD cb = 0;
  ::GetPrinterDriverDirectoryA(NULL, NULL, 1, (LPBYTE)sz, sizeof(sz), &cb);
  return sz;
}

// Answers 0 when the printer can't be opened or read, which looks the same as a printer without
// attributes.
DWORD ReadAttributes(const char* name) {
  HANDLE h = NULL;
  if (!::OpenPrinterA(const_cast<char*>(name), &h, NULL)) return 0;
  // The first GetPrinter call passes no buffer and only fetches the size needed. The vector gets
  // at least one byte, so that &buf[0] stays valid even when that size is 0.
  DWORD cb = 0;
  ::GetPrinterA(h, 2, NULL, 0, &cb);
  std::vector<BYTE> buf(cb ? cb : 1);
  DWORD attributes = 0;
  if (cb && ::GetPrinterA(h, 2, &buf[0], cb, &cb)) attributes = ((PRINTER_INFO_2A*)&buf[0])->Attributes;
  ::ClosePrinter(h);
  return attributes;
}

// Sets printer attributes; answers the attributes Wine kept.
DWORD SetAttributes(const char* name, DWORD attributes) {
  // Changing a printer needs more than the plain use access that OpenPrinter grants without
  // defaults.
  PRINTER_DEFAULTSA defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
  HANDLE h = NULL;
  if (!::OpenPrinterA(const_cast<char*>(name), &h, &defaults)) return 0;
  DWORD cb = 0;
  ::GetPrinterA(h, 2, NULL, 0, &cb);
  std::vector<BYTE> buf(cb ? cb : 1);
  if (cb && ::GetPrinterA(h, 2, &buf[0], cb, &cb)) {
    PRINTER_INFO_2A* p2 = (PRINTER_INFO_2A*)&buf[0];
    // This replaces the whole attribute word, so callers OR their new bits into what
    // ReadAttributes gives.
    p2->Attributes = attributes;
    // With a null descriptor SetPrinter leaves the printer's security as it is.
    p2->pSecurityDescriptor = NULL;
    ::SetPrinterA(h, 2, &buf[0], 0);
  }
  ::ClosePrinter(h);
  // Reads the attributes back through a new handle, so the caller sees what was stored and not
  // what was asked for.
  return ReadAttributes(name);
}

// The real printer system, with the two calls that rewrite a printer's
// defaults refused and counted.
class CGuardedSystem : public ILibPrinterSystem {
 public:
  // The real system is fetched before the guard installs itself. In the other order m_real could
  // be the guard, and each forwarded call would call itself without end.
  CGuardedSystem() : m_real(GetLibPrinterSystem()) { SetLibPrinterSystem(this); }
  // The guard lives on a test's stack, so it has to be withdrawn when the scope ends, also when an
  // ASSERT leaves the test early.
  ~CGuardedSystem() override { SetLibPrinterSystem(NULL); }
  BOOL OpenPrinter(LPCSTR a, HANDLE* b) override { return m_real->OpenPrinter(a, b); }
  BOOL ClosePrinter(HANDLE a) override { return m_real->ClosePrinter(a); }
  BOOL GetPrinter(HANDLE a, DWORD b, LPBYTE c, DWORD d, LPDWORD e) override {
    return m_real->GetPrinter(a, b, c, d, e);
  }
  // Counts the attempt and reports failure to the caller without touching the printer. Tests
  // expect m_refused to be 0 at their end, so an attempted write shows even if the library ignores
  // the failure.
  BOOL SetPrinter(HANDLE, DWORD, LPBYTE) override { return ++m_refused, FALSE; }
  LONG DocumentProperties(HANDLE a, LPCSTR b, DEVMODEA* c, const DEVMODEA* d, DWORD e) override {
    return m_real->DocumentProperties(a, b, c, d, e);
  }
  int DeviceCapabilities(LPCSTR a, LPCSTR b, WORD c, LPSTR d, const DEVMODEA* e) override {
    return m_real->DeviceCapabilities(a, b, c, d, e);
  }
  BOOL EnumPrinters(DWORD a, DWORD b, LPBYTE c, DWORD d, LPDWORD e, LPDWORD f) override {
    return m_real->EnumPrinters(a, b, c, d, e, f);
  }
  BOOL GetPrinterDriverDirectory(LPSTR a, DWORD b) override { return m_real->GetPrinterDriverDirectory(a, b); }
  HDC CreateIC(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) override { return m_real->CreateIC(a, b, c, d); }
  BOOL DeleteDC(HDC a) override { return m_real->DeleteDC(a); }
  int Escape(HDC a, int b, int c, LPCSTR d, LPVOID e) override { return m_real->Escape(a, b, c, d, e); }
  BOOL EnumRegSubKeys(HKEY a, LPCSTR b, BOOL c, DWORD d, std::vector<std::string>& e) override {
    return m_real->EnumRegSubKeys(a, b, c, d, e);
  }
  BOOL ReadRegValue(HKEY a, LPCSTR b, LPCSTR c, BOOL d, DWORD* e, std::vector<BYTE>& f) override {
    return m_real->ReadRegValue(a, b, c, d, e, f);
  }
  BOOL WriteRegValue(HKEY, LPCSTR, LPCSTR, DWORD, const BYTE*, DWORD) override { return ++m_refused, FALSE; }
  void* LoadCapabilityLibrary(LPCSTR a) override { return m_real->LoadCapabilityLibrary(a); }
  BOOL HasCapabilityFunction(void* a) override { return m_real->HasCapabilityFunction(a); }
  int CallCapabilities(void* a, LPCSTR b, LPCSTR c, WORD d, LPSTR e, const DEVMODEA* f) override {
    return m_real->CallCapabilities(a, b, c, d, e, f);
  }
  void FreeCapabilityLibrary(void* a) override { m_real->FreeCapabilityLibrary(a); }
  int GetProfileInt(LPCSTR a, LPCSTR b, int c) override { return m_real->GetProfileInt(a, b, c); }
  // Profile writes do pass through; just SetPrinter and WriteRegValue are held back.
  void WriteProfileInt(LPCSTR a, LPCSTR b, int c) override { m_real->WriteProfileInt(a, b, c); }
  std::string GetSystemProfileString(LPCSTR a, LPCSTR b, LPCSTR c) override {
    return m_real->GetSystemProfileString(a, b, c);
  }
  std::string GetCommonProgramFiles() override { return m_real->GetCommonProgramFiles(); }
  int GetOsKind() override { return m_real->GetOsKind(); }
  BOOL IsNt5OrLater() override { return m_real->IsNt5OrLater(); }
  BOOL IsWow64() override { return m_real->IsWow64(); }
  int m_refused = 0;

 private:
  ILibPrinterSystem* m_real;
};

// Ids of the message boxes in the order they came up; back() is the latest one.
std::vector<UINT> g_boxes;
// Answers IDOK at once, so that a transfer's closing message doesn't wait for somebody to press a
// button.
int RecordBox(LPCTSTR, UINT, UINT nId, void*) {
  g_boxes.push_back(nId);
  return IDOK;
}

// The top-level window of another process that carries `property` (and,
// with a control id, holds that control); pid 0 takes any process.
HWND FindToolWindow(const char* property, int control, DWORD pid) {
  // Walks the desktop's children from the top of the Z order down and returns the first match. A
  // null property or a zero control id switches that test off.
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == ::GetCurrentProcessId() || (pid != 0 && owner != pid)) continue;
    if (property != NULL && ::GetPropA(h, property) == NULL) continue;
    if (control != 0 && ::GetDlgItem(h, control) == NULL) continue;
    return h;
  }
  return NULL;
}

}  // namespace

TEST(LibWinePrinterSetup, InstallsTheTransferPrinters) {
  const std::string dir = DriverFolder();
  // Without a folder the paths below would start at the root of the current drive.
  ASSERT_FALSE(dir.empty());
  ::CreateDirectoryA((dir + "\\3").c_str(), NULL);
  // FALSE lets the copy replace a module left by an earlier run, so the tests use the one just
  // built.
  ASSERT_TRUE(::CopyFileA((ProgramFolder() + "DVWXMIF.dll").c_str(), (dir + "\\3\\DVWXMIF.dll").c_str(), FALSE))
      << "DVWXMIF.dll must be built beside the tests";
  // The key is named after the driver, not the printer, so one entry serves all three printers.
  const std::string key = std::string("SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\") + kDriver;
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  ::RegSetValueExA(h, "Info Dll", 0, REG_SZ, (const BYTE*)"DVWXMIF.dll", sizeof("DVWXMIF.dll"));
  DWORD transfer = 1;
  ::RegSetValueExA(h, "TransferUI", 0, REG_DWORD, (const BYTE*)&transfer, sizeof(transfer));
  ::RegCloseKey(h);
  const std::string ppd = dir + "\\liblabel.ppd";
  for (const char* name : {kPrinter, kHidden, kOffline})
    ASSERT_EQ("", InstallPostScriptPrinter(name, kDriver, ppd.c_str(), kPpd)) << name;
  // Wine keeps the bidirectional attribute.
  EXPECT_NE(0u, SetAttributes(kPrinter, ReadAttributes(kPrinter) | PRINTER_ATTRIBUTE_ENABLE_BIDI) &
                    PRINTER_ATTRIBUTE_ENABLE_BIDI);
  // The results of these two calls aren't checked here; the enumeration test asserts both bits
  // before it relies on them.
  SetAttributes(kHidden, ReadAttributes(kHidden) | PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_HIDDEN);
  SetAttributes(kOffline, ReadAttributes(kOffline) | PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE);
}

TEST(LibWinePrinter, EnumerationAndSetUpThroughTheCapabilityLibrary) {
  CGuardedSystem guard;
  std::vector<LIB_PRINTER_TRIPLE> printers;
  EnumLabelPrinters(LIB_ENUM_LABEL, &printers);
  std::vector<std::string> names;
  for (const LIB_PRINTER_TRIPLE& t : printers) names.push_back((LPCSTR)t.name);
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), kPrinter));
  // Wine keeps the hidden, offline and bidirectional attributes.
  ASSERT_NE(0u, ReadAttributes(kHidden) & PRINTER_ATTRIBUTE_HIDDEN);
  // Without these two assertions the checks below would say nothing about hidden or offline
  // printers if the attributes had been lost.
  ASSERT_NE(0u, ReadAttributes(kOffline) & PRINTER_ATTRIBUTE_WORK_OFFLINE);
  EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), kHidden));
  // An offline printer still belongs in the label printer list. It drops out later, in the list of
  // ready printers.
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), kOffline));

  CPrinterInfo info;
  ASSERT_TRUE(info.SetPrinter(kPrinter, 0));
  EXPECT_EQ(0x5130u, info.GetModelCode());
  EXPECT_STREQ(kDriver, info.m_szDriver);
  EXPECT_STRCASEEQ("DVWXMIF.dll", info.m_szInfoDll);
  ASSERT_TRUE(info.GetDeviceInfo() != NULL);
  EXPECT_FALSE(info.GetDeviceInfo()->media.empty());
  EXPECT_GT(info.m_xRes, 0);
  EXPECT_EQ(0, guard.m_refused);

  char name[LIB_NAME_LEN] = "";
  // kOffline has the same driver and so the same model; kPrinter is passed in and must be the one
  // that comes back.
  ASSERT_TRUE(FindPrinterByModel(0x5130, name, 0, kPrinter));
  EXPECT_STREQ(kPrinter, name);
}

TEST(LibWinePrinter, ReadyPrintersAndTheTransferRoundTrip) {
  CGuardedSystem guard;
  PeerControl peer;
  ASSERT_TRUE(peer.Connect()) << peer.Error();
  peer.Must("reset");
  peer.Must("set model 5130");
  const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(peer.DataPort());
  // All three printers get the same endpoint, so one "set model" at the peer changes the identity
  // behind each of them. The variable is the prefix plus the name in capitals, with other
  // characters as underscores: "Lib RK-230S" gives WXFILO_LIB_RK_230S.
  for (const char* name : {kPrinter, kHidden, kOffline}) {
    std::string var = "WXFILO_";
    for (const char* c = name; *c; ++c) var += isalnum((unsigned char)*c) ? (char)toupper((unsigned char)*c) : '_';
    ::SetEnvironmentVariableA(var.c_str(), endpoint.c_str());
  }
  ASSERT_TRUE(LoadTransferDriver());
  SetTransferSupportedHook([](LPCSTR name) -> BOOL { return IsTransferSupported(name) != 0; });
  EXPECT_EQ(1u, IsTransferSupported(kPrinter));

  CTransferMgr& mgr = GetTransferMgr();
  ASSERT_TRUE(mgr.PrepareTransferPrinter(kPrinter));
  EXPECT_EQ(0x5130, mgr.GetSelectedPrinterId());
  // The identity of another printer, and back to the selected one.
  EXPECT_TRUE(mgr.CheckOtherPrinterId(kOffline));
  // The peer now reports another model, so the check that has just passed must fail. The model is
  // set back afterwards because the transfers below need it.
  peer.Must("set model 4930");
  EXPECT_FALSE(mgr.CheckOtherPrinterId(kOffline));
  peer.Must("set model 5130");
  EXPECT_STREQ(kPrinter, mgr.GetSelectedPrinterName());

  std::vector<CPrinterInfo*> ready;
  mgr.EnumReadyPrinters(ready);
  std::vector<std::string> readyNames;
  for (CPrinterInfo* p : ready) readyNames.push_back(p->m_szRequested);
  EXPECT_NE(readyNames.end(), std::find(readyNames.begin(), readyNames.end(), kPrinter));
  // The identity check above reached kOffline through its endpoint, so it isn't a missing peer
  // that keeps it out of this list.
  EXPECT_EQ(readyNames.end(), std::find(readyNames.begin(), readyNames.end(), kOffline));
  EXPECT_EQ(readyNames.end(), std::find(readyNames.begin(), readyNames.end(), kHidden));

  // A printer-data file for the model, completed by CPd3File.
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  // The folder name is fixed, so files of an earlier run may still be there. The old copy in
  // "back" is deleted first; otherwise the comparison at the end could read a stale file.
  const std::string folder = std::string(temp) + "libwine_transfer";
  ::CreateDirectoryA(folder.c_str(), NULL);
  ::CreateDirectoryA((folder + "\\back").c_str(), NULL);
  ::DeleteFileA((folder + "\\back\\label.pd3").c_str());
  const std::string path = folder + "\\label.pd3";
  // The header is 64 zero bytes, of which the first eight are then overlaid; the data follows
  // behind it.
  std::string bytes(64, '\0');
  const char head[] = {(char)0x90, 0x40, 0x30, 0x51, 'A', 0, 0, 0x01};
  memcpy(&bytes[0], head, sizeof(head));
  bytes[12] = 12;
  // The values run 5, 18, 31 and so on, wrapping at 256. As 13 is odd, all 256 values occur before
  // the pattern repeats, so lost or shifted bytes show up in the comparison.
  for (int i = 0; i < 3000; ++i) bytes += (char)(i * 13 + 5);
  {
    // The inner block closes the file before CPd3File opens it; the next block does the same
    // before the file is sent.
    CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    out.Write(bytes.data(), (UINT)bytes.size());
  }
  {
    CPd3File file(path.c_str(), CFile::modeReadWrite);
    file.SetTitle("label");
    ASSERT_TRUE(file.FinishHeader(CString()));
  }
  // The jobs run behind the program's progress dialog.
  HINSTANCE hRes = ::LoadLibraryExA("WxLibRes.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(hRes != NULL);
  // The resource handle, the message box hook and the transfer UI are global to the program, so
  // the old values are kept here and put back after the transfers.
  HINSTANCE hOldRes = AfxGetResourceHandle();
  AfxSetResourceHandle(hRes);
  InstallTransferUi();
  AFX_MSGBOX_HOOK old = AfxSetMessageBoxHook(RecordBox, NULL);
  g_boxes.clear();
  mgr.SendFiles({path.c_str()}, FALSE);
  // Must stop the test when no box came up, since back() on an empty vector is undefined.
  ASSERT_FALSE(g_boxes.empty());
  EXPECT_EQ(10313u, g_boxes.back());
  EXPECT_EQ("12", peer.Command("keys"));
  EXPECT_EQ(std::string::npos, peer.Events().find("badsum"));

  std::vector<PD3_HEADER> list;
  ASSERT_EQ(1, mgr.GetPrinterFileList(list));
  std::vector<PD3_FILE_ENTRY> entries(1);
  ZeroMemory(&entries[0], sizeof(PD3_FILE_ENTRY));
  // The title set on the sent file comes back in the printer's list and becomes the entry's name,
  // so "label" is received as back\label.pd3.
  lstrcpyA(entries[0].szName, list[0].szTitle);
  entries[0].header = list[0];
  mgr.ReceiveToFolder((folder + "\\back").c_str(), entries);
  EXPECT_EQ(10313u, g_boxes.back());
  AfxSetMessageBoxHook(old, NULL);
  SetTransferUi(NULL);
  AfxSetResourceHandle(hOldRes);

  CFile back((folder + "\\back\\label.pd3").c_str(), CFile::modeRead);
  std::string got((size_t)back.GetLength(), '\0');
  back.Read(&got[0], (UINT)got.size());
  CFile sent(path.c_str(), CFile::modeRead);
  std::string want((size_t)sent.GetLength(), '\0');
  sent.Read(&want[0], (UINT)want.size());
  // Everything but the received file's own time (bytes 20-27).
  std::fill(got.begin() + 20, got.begin() + 28, '\0');
  // Both sides are blanked over the same range, whose end, 28, is exclusive. The string comparison
  // then covers the length as well as the remaining bytes.
  std::fill(want.begin() + 20, want.begin() + 28, '\0');
  EXPECT_EQ(want, got);
  EXPECT_EQ(0, guard.m_refused);
  SetTransferSupportedHook(NULL);
}

// The library's printer-settings command starts the real settings tool
// beside the program with the model in quotes ("20784" for 0x5130). Its
// window opens on that model, and its Read takes the settings from the
// printer peer behind "Lib RK-230S".
TEST(LibWinePrinter, SettingsCommandStartsTheToolOnTheModelsPrinters) {
  // No CGuardedSystem here: the settings tool is a process of its own, which a replacement inside
  // this program can't reach.
  PeerControl peer;
  ASSERT_TRUE(peer.Connect()) << peer.Error();
  peer.Must("reset");
  peer.Must("set model 5130");
  // The value is given low byte first: 0x0c + 0x04 * 256 = 1036.
  peer.Must("xset l 0c04");  // French, 1036
  // The tool inherits this program's environment, so the variable has to be set before the tool is
  // started.
  const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(peer.DataPort());
  ::SetEnvironmentVariableA("WXFILO_LIB_RK_230S", endpoint.c_str());
  std::string folder = ProgramFolder();
  // Drops the backslash that ProgramFolder leaves at the end.
  folder.resize(folder.size() - 1);
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((folder + "\\WxSet.exe").c_str()));
  // The search below takes a window of any other process, so a tool already running would be
  // mistaken for the new one.
  ASSERT_EQ(nullptr, FindToolWindow("PrinterSettingWindow", 0, 0)) << "no settings tool runs yet";

  ASSERT_TRUE(CTransferCommands::StartSettingsTool(folder.c_str(), 0x5130, NULL));
  HWND window = NULL;
  // Polls for up to 600 * 100 ms, about a minute.
  for (int i = 0; i < 600 && window == NULL; ++i) {
    window = FindToolWindow("PrinterSettingWindow", 0, 0);
    if (window == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, window) << "WxSet.exe shows its settings";
  // From here on the process id limits the search, so that a dialog of some other program isn't
  // answered by mistake.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  HWND language = ::GetDlgItem(window, 3130);
  ASSERT_NE(nullptr, language);
  auto languageData = [&] {
    // Item data holds the language id. Without a selection the message gives CB_ERR, which matches
    // neither 1033 nor 1036.
    return ::SendMessageA(language, CB_GETITEMDATA, ::SendMessageA(language, CB_GETCURSEL, 0, 0), 0);
  };
  // Whatever the tool's settings file held before, the read must change it.
  ::SendMessageA(language, CB_SETCURSEL, ::SendMessageA(language, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "English"),
                 0);
  // Starting from English, a later 1036 shows that the selection changed after this point.
  ASSERT_EQ(1033, languageData());
  ::PostMessageA(window, WM_COMMAND, 3154, 0);  // Read
  // Read was posted, not sent: the tool may open its choice dialog while handling it, and a sent
  // message could block this thread, which has to answer that dialog.
  bool chosen = false, read = false;
  for (int i = 0; i < 600 && !read; ++i) {
    // Several printers of the model: the tool asks which one.
    HWND choice = chosen ? NULL : FindToolWindow(NULL, 3104, pid);
    if (choice != NULL) {
      HWND list = ::GetDlgItem(choice, 3104);
      ::SendMessageA(list, LB_SETCURSEL, ::SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)kPrinter), 0);
      ::PostMessageA(choice, WM_COMMAND, IDOK, 0);
      // Ends the search for the dialog, so one that is slow to close isn't answered twice.
      chosen = true;
    }
    read = languageData() == 1036;
    if (!read) ::Sleep(100);
  }
  EXPECT_TRUE(read) << "the language read from the printer";
  const std::string events = peer.Events();
  // The peer's own log must show the read and the leave too, so the result doesn't rest on the
  // window alone.
  EXPECT_NE(std::string::npos, events.find("Xl:read")) << events;
  EXPECT_NE(std::string::npos, events.find("X:leave")) << events;
  ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  // Waits up to 30 seconds for the tool to close; one left open would fail the check for a running
  // tool in the next run.
  for (int i = 0; i < 300 && ::IsWindow(window); ++i) ::Sleep(100);
  EXPECT_FALSE(::IsWindow(window));
}
