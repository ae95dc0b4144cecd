// The Outlook add-in library driven through a fake Outlook: its buttons on
// the explorer's and inspectors' command bars, their clicks, and what it
// hands to a stand-in editor (the dumped blocks are also read back outside
// Wine by check_handover_blocks.py) and to the real editor (its add-in
// database is read by check_addin_database.py).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <ole2.h>
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "addins/mailplug/Dispatch.h"
#include "addins/mailplug/HandOver.h"
#include "addins/tests/FakeOutlook.h"
#include "platform/common/ProcAddress.h"

namespace {

typedef int(__cdecl* PFN_OUTLINIT)(SAFEARRAY**, IDispatch*);
const wchar_t kMenuCaption[] = L"Create &Wexly Label";  // string 4003
const char kEditorKey[] = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Editor\\4.2\\Settings";
const char kActionKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Outlook";

std::string BinFolder() {
  char sz[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Waits for a file while the thread keeps answering its messages.
bool WaitForFile(const std::string& path, DWORD ms = 60000) {
  DWORD start = ::GetTickCount();
  while (!Exists(path)) {
    if (::GetTickCount() - start > ms) return false;
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    ::Sleep(20);
  }
  return true;
}

void SetClipboardUnicode(const wchar_t* text) {
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  size_t cb = (wcslen(text) + 1) * 2;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, cb);
  memcpy(::GlobalLock(h), text, cb);
  ::GlobalUnlock(h);
  ::SetClipboardData(CF_UNICODETEXT, h);
  ::CloseClipboard();
}

std::wstring ClipboardUnicode() {
  std::wstring s;
  if (!::OpenClipboard(NULL)) return s;
  if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
    s = (const wchar_t*)::GlobalLock(h);
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return s;
}

// JSON with every character outside printable ASCII escaped.
std::string Json(const std::wstring& s) {
  std::string r = "\"";
  for (wchar_t c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      r += (char)c;
    } else {
      char buf[8];
      snprintf(buf, sizeof(buf), "\\u%04x", (unsigned)c);
      r += buf;
    }
  }
  return r + "\"";
}

// What the reader of the block must find in dump n of folder dir.
void WriteExpect(const std::string& dir, int n, bool utf16, const std::vector<std::vector<std::wstring>>& records) {
  std::ofstream f(dir + "expect_" + std::to_string(n) + ".json");
  f << "{\"utf16\": " << (utf16 ? "true" : "false") << ", \"records\": [";
  for (size_t i = 0; i < records.size(); ++i) {
    f << (i ? ", [" : "[");
    for (size_t k = 0; k < records[i].size(); ++k) f << (k ? ", " : "") << Json(records[i][k]);
    f << "]";
  }
  f << "]}\n";
}

// The block of dump n as the editor received it: the text at offset 4 up to
// lParam, in UTF-16 units.
std::wstring BlockText(const std::string& dir, int n, long* pLParam) {
  std::string block = ReadAll(dir + "block_" + std::to_string(n) + ".bin");
  *pLParam = std::stol(ReadAll(dir + "block_" + std::to_string(n) + ".txt"));
  if (block.size() != 65536 || *pLParam < 12 || *pLParam > 65534) return L"";
  std::string text = block.substr(12, *pLParam - 12);
  return std::wstring((const wchar_t*)text.data(), text.size() / 2);
}

struct FakeOutlook {
  CFakeObject* app = nullptr;
  CFakeObject* explorer = nullptr;
  CFakeObject* bars = nullptr;
  CFakeObject* inspectors = nullptr;
  CFakeObject* explorers = nullptr;
  FakeOutlook(const wchar_t* version, std::vector<std::wstring> barNames) {
    app = new CFakeObject(L"Application");
    app->Answer(IID_FakeOutlookApplication);
    app->SetString(L"Version", version);
    explorer = new CFakeObject(L"Explorer");
    bars = NewFakeCommandBars(barNames);
    bars->AddRef();
    explorer->SetObject(L"CommandBars", bars);
    explorer->AddRef();
    app->SetObject(L"ActiveExplorer", explorer);
    inspectors = new CFakeObject(L"Inspectors");
    inspectors->Events(IID_FakeInspectorsEvents);
    inspectors->AddRef();
    app->SetObject(L"Inspectors", inspectors);
    explorers = new CFakeObject(L"Explorers");
    explorers->Events(IID_FakeExplorersEvents);
    explorers->AddRef();
    app->SetObject(L"Explorers", explorers);
  }
  ~FakeOutlook() {
    for (CFakeObject* p : {explorers, inspectors, explorer, bars, app}) p->Release();
  }
  void Select(std::vector<CFakeObject*> items) { explorer->SetObject(L"Selection", NewFakeSelection(items)); }
  CFakeObject* Button(const wchar_t* caption) {
    CFakeObject* found = nullptr;
    for (CFakeObject* b : FakeButtons(bars))
      if (b->GetString(L"Caption") == caption && !b->Has(L"Deleted")) found = b;
    return found;
  }
};

class MailPlugTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::OleInitialize(NULL);
    std::string bin = BinFolder();
    // The editor as the add-in finds it: a folder with blanks, registered
    // with quotes around it.
    s_editorDir = bin + "addins_out\\Editor Folder With Blanks";
    ::CreateDirectoryA((bin + "addins_out").c_str(), NULL);
    ::CreateDirectoryA(s_editorDir.c_str(), NULL);
    ::CopyFileA((bin + "addins_fake_editor\\wxedit42.exe").c_str(), (s_editorDir + "\\wxedit42.exe").c_str(), FALSE);
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEditorKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
    std::string quoted = "\"" + s_editorDir + "\"";
    ::RegSetValueExA(h, "ApplicationPath", 0, REG_SZ, (const BYTE*)quoted.c_str(), (DWORD)quoted.size() + 1);
    ::RegCloseKey(h);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kActionKey);
  }
  static void TearDownTestSuite() { ::OleUninitialize(); }

  void SetUp() override {
    m_hLib = ::LoadLibraryA((BinFolder() + "Addins\\MailPlug42.dll").c_str());
    ASSERT_NE(nullptr, m_hLib);
    m_init = GetProcAs<PFN_OUTLINIT>(m_hLib, "OutLInitialize");
    ASSERT_NE(nullptr, m_init) << "exported by name";
  }
  void TearDown() override {
    if (m_hLib) ::FreeLibrary(m_hLib);
  }
  // A fresh output folder for the stand-in editor.
  std::string OutDir(const char* name) {
    std::string dir = BinFolder() + "addins_out\\" + name + "\\";
    ::CreateDirectoryA(dir.c_str(), NULL);
    for (const char* f : {"cmdline.txt", "done.txt", "block_1.bin", "block_1.txt", "block_2.bin", "block_2.txt"})
      ::DeleteFileA((dir + f).c_str());
    ::SetEnvironmentVariableA("WX_FAKE_EDITOR_OUT", dir.c_str());
    return dir;
  }
  // Captures what the library's message boxes print while fn runs.
  std::string Messages(const std::function<void()>& fn) {
    std::string path = BinFolder() + "addins_out\\messages.txt";
    fflush(stderr);
    int saved = _dup(2);
    int fd = _open(path.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY, 0644);
    _dup2(fd, 2);
    fn();
    fflush(stderr);
    _dup2(saved, 2);
    _close(fd);
    _close(saved);
    return ReadAll(path);
  }
  static size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }

  HMODULE m_hLib = NULL;
  PFN_OUTLINIT m_init = nullptr;
  static std::string s_editorDir;
};
std::string MailPlugTest::s_editorDir;

TEST_F(MailPlugTest, ExplorerGetsBothButtonsAndTheClipboardSurvives) {
  SetClipboardUnicode(L"keep me");
  // A picture in global memory beside the text, under a registered format
  // (the system's data object reports a device-independent bitmap with no
  // medium, so it would not be offered in global memory).
  const UINT cfPng = ::RegisterClipboardFormatA("PNG");
  std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  ASSERT_TRUE(::OpenClipboard(NULL));
  HGLOBAL hPng = ::GlobalAlloc(GMEM_MOVEABLE, picture.size());
  memcpy(::GlobalLock(hPng), picture.data(), picture.size());
  ::GlobalUnlock(hPng);
  ::SetClipboardData(cfPng, hPng);
  ::CloseClipboard();
  FakeOutlook ol(L"11.0.0.8312", {L"Tools"});  // no "Standard" bar
  EXPECT_EQ(0, m_init(nullptr, ol.app));
  EXPECT_EQ(1u, ol.inspectors->SinkCount(IID_FakeInspectorsEvents));
  EXPECT_EQ(1u, ol.explorers->SinkCount(IID_FakeExplorersEvents));

  CFakeObject* menu = ol.Button(kMenuCaption);
  CFakeObject* tool = ol.Button(L"Dorvane Wexly");
  ASSERT_TRUE(menu && tool);
  EXPECT_EQ(1, menu->GetLong(L"AddedType"));
  EXPECT_FALSE(menu->Has(L"AddedBefore"));
  EXPECT_EQ(VARIANT_TRUE, (VARIANT_BOOL)menu->GetLong(L"AddedTemporary"));
  std::vector<std::wstring> names;
  for (const auto& p : menu->Puts()) names.push_back(p.substr(0, p.find(L'=')));
  EXPECT_EQ((std::vector<std::wstring>{L"style", L"caption", L"begingroup", L"visible"}), names);
  EXPECT_EQ(3, menu->GetLong(L"Style"));
  EXPECT_EQ(1, tool->GetLong(L"Style"));
  EXPECT_EQ(0, tool->GetLong(L"FaceId"));
  EXPECT_EQ(3, tool->GetLong(L"AddedBefore"));
  names.clear();
  for (const auto& p : tool->Puts()) names.push_back(p.substr(0, p.find(L'=')));
  EXPECT_EQ((std::vector<std::wstring>{L"caption", L"style", L"faceid"}), names) << "the bar is made visible";
  EXPECT_EQ(1, menu->GetLong(L"FacePasted"));
  EXPECT_EQ(1, tool->GetLong(L"FacePasted"));
  // The missing bar was added as a temporary one and shown.
  IDispatch* standard = GetItem(ol.bars, L"Standard");
  ASSERT_NE(nullptr, standard);
  CFakeObject* bar = static_cast<CFakeObject*>(standard);
  EXPECT_EQ(1, bar->GetLong(L"AddedBar"));
  EXPECT_EQ(VARIANT_TRUE, (VARIANT_BOOL)bar->GetLong(L"Visible"));
  standard->Release();
  EXPECT_EQ(L"keep me", ClipboardUnicode()) << "the user's clipboard is put back";
  ASSERT_TRUE(::OpenClipboard(NULL));
  HANDLE back = ::GetClipboardData(cfPng);
  std::string got;
  if (back) {
    got.assign((const char*)::GlobalLock(back), picture.size());
    ::GlobalUnlock(back);
  }
  ::CloseClipboard();
  EXPECT_EQ(picture, got) << "the picture held in global memory comes back";

  // Another member than Click does nothing; the sinks answer their events.
  EXPECT_EQ(1u, menu->SinkCount(IID_FakeButtonEvents));
  VARIANT a, b;
  a.vt = b.vt = VT_EMPTY;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, menu->Fire(IID_FakeButtonEvents, 2, {a, b}));
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, menu->Fire(IID_FakeButtonEvents, 1, {a}));

  // A second start replaces the buttons of the first.
  EXPECT_EQ(0, m_init(nullptr, ol.app));
  EXPECT_EQ(1, menu->GetLong(L"Deleted"));
  EXPECT_NE(menu, ol.Button(kMenuCaption));
  ::FreeLibrary(m_hLib);
  m_hLib = NULL;
  EXPECT_EQ(0u, menu->SinkCount(IID_FakeButtonEvents) + ol.Button(kMenuCaption)->SinkCount(IID_FakeButtonEvents));
  EXPECT_EQ(0u, ol.inspectors->SinkCount(IID_FakeInspectorsEvents)) << "unloading disconnects";
}

TEST_F(MailPlugTest, NewInspectorsGetButtonsByVersionAndEditor) {
  const struct {
    const wchar_t* version;
    long editor;
    bool hasCaption;
    int menus, tools;
  } cases[] = {{L"11.0", 4, false, 0, 0},
               {L"11.0", 2, false, 1, 1},
               {L"12.0", 2, false, 1, 0},
               {L"12.0", 4, false, 1, 0},
               {L"11.0", 2, true, 0, 0}};
  for (const auto& c : cases) {
    FakeOutlook ol(c.version, {L"Tools", L"Standard"});
    ASSERT_EQ(0, m_init(nullptr, ol.app));
    CFakeObject* insp = new CFakeObject(L"Inspector");
    CFakeObject* bars = NewFakeCommandBars({L"Tools", L"Standard"});
    bars->AddRef();
    insp->SetObject(L"CommandBars", bars);
    insp->SetLong(L"EditorType", c.editor);
    insp->SetObject(L"CurrentItem", NewFakeContact(L"A", L"B", L"C"));
    if (c.hasCaption) {
      IDispatch* tools = GetItem(bars, L"Tools");
      VARIANT v;
      ::VariantInit(&v);
      GetDispProperty(tools, L"Controls", &v);
      IDispatch* controls = TakeDispatch(&v);
      VARIANT type;
      type.vt = VT_I4;
      type.lVal = 1;
      CallDispMethod(controls, L"Add", &v, 1, &type);
      IDispatch* btn = TakeDispatch(&v);
      PutDispString(btn, L"Caption", kMenuCaption);
      for (IDispatch* p : {btn, controls, tools}) p->Release();
    }
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = insp;
    EXPECT_EQ(S_OK, ol.inspectors->Fire(IID_FakeInspectorsEvents, 0xF001, {arg}));
    int menus = 0, tools = 0;
    for (CFakeObject* b : FakeButtons(bars)) {
      if (b->GetLong(L"Style") == 3) ++menus;
      if (b->GetLong(L"Style") == 1) ++tools;
    }
    EXPECT_EQ(c.menus, menus) << c.version << " editor " << c.editor << " caption " << c.hasCaption;
    EXPECT_EQ(c.tools, tools) << c.version << " editor " << c.editor;
    if (c.tools) {
      for (CFakeObject* b : FakeButtons(bars)) {
        if (b->GetLong(L"Style") == 1) {
          EXPECT_EQ(4, b->GetLong(L"AddedBefore"));
        }
      }
    }
    bars->Release();
    insp->Release();
  }
}

TEST_F(MailPlugTest, SelectedContactsGoToTheEditorAsRecords) {
  std::string dir = OutDir("contacts");
  FakeOutlook ol(L"12.0.0.6423", {L"Tools", L"Standard"});
  ASSERT_EQ(0, m_init(nullptr, ol.app));
  CFakeObject* ann = NewFakeContact(L"Ann Lee", L"1 Main St", L"111");
  CFakeObject* none = NewFakeContact(L"", L"", L"");
  CFakeObject* mail = NewFakeMail(L"Hello");
  CFakeObject* bo = NewFakeContact(L"Bo Ek", L"2 Side Rd", L"");
  bo->SetLong(L"SelectedMailingAddress", 2);  // business
  bo->SetString(L"CompanyName", L"Ek AB");
  ol.Select({ann, none, mail, bo});
  std::string messages = Messages([&] {
    EXPECT_EQ(S_OK, ClickFakeButton(ol.Button(kMenuCaption)));
    ASSERT_TRUE(WaitForFile(dir + "done.txt"));
  });
  EXPECT_EQ(1u, Count(messages, "[message box 3007]")) << messages;
  long lParam = 0;
  std::wstring text = BlockText(dir, 1, &lParam);
  const wchar_t mark = 0x3012;
  std::wstring annAddr = std::wstring(1, mark) + L"111\r\n1 Main St\r\nAnn Lee Esq.";
  std::wstring boAddr = L"2 Side Rd\r\nEk AB\r\nBo Ek Esq.";
  std::wstring want = std::wstring(L"\x02") + L"Ann Lee\x01" + annAddr +
                      L"\x01"
                      L"111"
                      L"\x02"
                      L"Bo Ek\x01" +
                      boAddr + L"\x01";
  EXPECT_EQ(want, text);
  EXPECT_EQ((long)(4 + 8 + want.size() * 2), lParam);
  std::string block = ReadAll(dir + "block_1.bin");
  EXPECT_EQ("u0000001", block.substr(4, 8)) << "the header is single bytes";
  WriteExpect(dir, 1, true, {{L"Ann Lee", annAddr, L"111"}, {L"Bo Ek", boAddr, L""}});
  std::string cmd = ReadAll(dir + "cmdline.txt");
  EXPECT_EQ("\"" + s_editorDir + "\\wxedit42.exe\" /ad0\n", cmd) << "no action stored: preview";
  for (CFakeObject* p : {ann, none, mail, bo}) p->Release();
}

TEST_F(MailPlugTest, OtherSelectionsAreCopiedThroughTheClipboard) {
  std::string dir = OutDir("clipboard");
  FakeOutlook ol(L"11.0", {L"Tools", L"Standard"});
  ASSERT_EQ(0, m_init(nullptr, ol.app));
  CFakeObject* mail = NewFakeMail(L"Hi");
  CFakeObject* ann = NewFakeContact(L"Ann", L"x", L"1");
  ol.Select({mail, ann});  // a mail first: the keyboard path, not the contacts
  // The application with the focus answers the synthesised Ctrl+C: once
  // the add-in has emptied the clipboard, the copied text appears.
  DWORD seq = ::GetClipboardSequenceNumber();
  std::thread copier([seq] {
    for (int i = 0; i < 500 && ::GetClipboardSequenceNumber() == seq; ++i) ::Sleep(5);
    SetClipboardUnicode(L"abc\r\ndef");
  });
  EXPECT_EQ(S_OK, ClickFakeButton(ol.Button(L"Dorvane Wexly")));
  copier.join();
  ASSERT_TRUE(WaitForFile(dir + "done.txt"));
  long lParam = 0;
  std::wstring text = BlockText(dir, 1, &lParam);
  EXPECT_EQ(std::wstring(L"\x02"
                         L"abc\x01"
                         L"abc\r\ndef\x01\x01"),
            text);
  EXPECT_EQ(42, lParam);
  WriteExpect(dir, 1, true, {{L"abc", L"abc\r\ndef", L"", L""}});
  EXPECT_EQ(L"", ClipboardUnicode()) << "the copied text is taken off the clipboard";
  mail->Release();
  ann->Release();
}

TEST_F(MailPlugTest, ASecondClickReusesTheEditorAndTheActionIsStored) {
  std::string dir = OutDir("reuse");
  ::SetEnvironmentVariableA("WX_FAKE_EDITOR_MESSAGES", "2");
  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kActionKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  DWORD action = 2;
  ::RegSetValueExA(h, "AddinActionOutlook", 0, REG_DWORD, (const BYTE*)&action, sizeof(action));
  ::RegCloseKey(h);
  FakeOutlook ol(L"11.0", {L"Tools", L"Standard"});
  ASSERT_EQ(0, m_init(nullptr, ol.app));
  CFakeObject* ann = NewFakeContact(L"Ann", L"", L"");
  ol.Select({ann});
  ASSERT_EQ(S_OK, ClickFakeButton(ol.Button(kMenuCaption)));
  ASSERT_TRUE(WaitForFile(dir + "block_1.txt"));
  CFakeObject* bo = NewFakeContact(L"Bo", L"", L"");
  ol.Select({bo});
  // The first reading may still be finishing: clicks while it runs do
  // nothing, so the second click waits for it.
  ASSERT_TRUE(WaitForFile(dir + "block_1.bin"));
  ::Sleep(200);
  ASSERT_EQ(S_OK, ClickFakeButton(ol.Button(L"Dorvane Wexly")));
  ASSERT_TRUE(WaitForFile(dir + "done.txt"));
  ::SetEnvironmentVariableA("WX_FAKE_EDITOR_MESSAGES", NULL);
  ::RegDeleteKeyA(HKEY_CURRENT_USER, kActionKey);
  EXPECT_EQ("\"" + s_editorDir + "\\wxedit42.exe\" /ad2\n", ReadAll(dir + "cmdline.txt")) << "one editor";
  long lParam = 0;
  EXPECT_EQ(std::wstring(L"\x02"
                         L"Ann\x01"
                         L"Ann Esq.\x01"),
            BlockText(dir, 1, &lParam));
  EXPECT_EQ(std::wstring(L"\x02"
                         L"Bo\x01"
                         L"Bo Esq.\x01"),
            BlockText(dir, 2, &lParam));
  WriteExpect(dir, 1, true, {{L"Ann", L"Ann Esq.", L""}});
  ann->Release();
  bo->Release();
}

// An ANSI text (what a system without the wide clipboard format gives)
// goes through the same block: the state word 1, the single-byte header and
// records, a one-byte terminator, and lParam 27 for the 23 bytes of
// "abc\r\ndef" after the state word.
TEST_F(MailPlugTest, AnAnsiTextIsHandedOverWithItsOwnLengths) {
  std::string dir = OutDir("ansi");
  HandOverText text;
  ASSERT_TRUE(BuildClipboardText("abc\r\ndef", 8, false, &text));
  ASSERT_FALSE(text.utf16);
  EXPECT_EQ(1, HandOverToEditor(text)) << "no editor held the block: one is started";
  ASSERT_TRUE(WaitForFile(dir + "done.txt"));
  std::string block = ReadAll(dir + "block_1.bin");
  ASSERT_EQ(65536u, block.size());
  EXPECT_EQ(std::string("\x01\0\0\0", 4), block.substr(0, 4)) << "the state word";
  EXPECT_EQ(std::string("00000001\x02"
                        "abc\x01"
                        "abc\r\ndef\x01\x01"),
            block.substr(4, 23));
  EXPECT_EQ('\0', block[27]) << "the terminator";
  EXPECT_EQ(27L, std::stol(ReadAll(dir + "block_1.txt"))) << "lParam";
  WriteExpect(dir, 1, false, {{L"abc", L"abc\r\ndef", L"", L""}});
  CloseHandOverBlock();
}

// The editor's main window, as other programs find it: a top-level window
// that carries "Wxedit41Prop" with the value 2.
BOOL CALLBACK FindEditorWindow(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != (HANDLE)2) return TRUE;
  *(HWND*)lParam = hWnd;
  return FALSE;
}

// The file `name` in dir or in a folder up to depth levels below it, or "".
std::string FindFileBelow(const std::string& dir, const char* name, int depth) {
  if (Exists(dir + name)) return dir + name;
  if (depth == 0) return "";
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "*").c_str(), &fd);
  std::string found;
  for (BOOL more = h != INVALID_HANDLE_VALUE; more && found.empty(); more = ::FindNextFileA(h, &fd))
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != '.')
      found = FindFileBelow(dir + fd.cFileName + "\\", name, depth - 1);
  if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
  return found;
}

// The add-in database below the user's application data (in the editor's
// company and profile folders), or "".
std::string FindAddinDatabase() {
  char appData[MAX_PATH] = "";
  if (FAILED(::SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, 0, appData))) return "";
  return FindFileBelow(std::string(appData) + "\\", "Addin0001.mdb", 4);
}

// Two contacts clicked over to the real label editor, started by the add-in
// in its edit mode ("/ad2"): its merge engine takes the records into the
// add-in database, which outlives the editor. check_addin_database.py reads
// the copy left in addins_out with Python's sqlite3.
TEST_F(MailPlugTest, TheRealEditorTakesTheContactsIntoItsAddinDatabase) {
  const std::string bin = BinFolder();
  ASSERT_TRUE(Exists(bin + "Wxedit42.exe"));
  // The editor starts only with a printer: the project's file printer.
  STARTUPINFOA si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  std::string setup = "\"" + bin + "wx_fileprinter_setup.exe\"";
  ASSERT_TRUE(::CreateProcessA(NULL, &setup[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
  ::WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 1;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  ASSERT_EQ(0u, code) << "file printer installed";
  std::string old = FindAddinDatabase();
  if (!old.empty()) ::DeleteFileA(old.c_str());

  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEditorKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  std::string folder = bin.substr(0, bin.size() - 1);
  ::RegSetValueExA(h, "ApplicationPath", 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
  ::RegCloseKey(h);
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kActionKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  DWORD action = 2;
  ::RegSetValueExA(h, "AddinActionOutlook", 0, REG_DWORD, (const BYTE*)&action, sizeof(action));
  ::RegCloseKey(h);
  struct Restore {
    ~Restore() {
      HKEY hKey;
      if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEditorKey, 0, KEY_WRITE, &hKey) == ERROR_SUCCESS) {
        std::string quoted = "\"" + MailPlugTest::s_editorDir + "\"";
        ::RegSetValueExA(hKey, "ApplicationPath", 0, REG_SZ, (const BYTE*)quoted.c_str(), (DWORD)quoted.size() + 1);
        ::RegCloseKey(hKey);
      }
      ::RegDeleteKeyA(HKEY_CURRENT_USER, kActionKey);
    }
  } restore;

  FakeOutlook ol(L"12.0.0.6423", {L"Tools", L"Standard"});
  ASSERT_EQ(0, m_init(nullptr, ol.app));
  CFakeObject* ann = NewFakeContact(L"Ann Lee", L"1 Main St", L"111");
  CFakeObject* bo = NewFakeContact(L"Bo Ek", L"2 Side Rd", L"222");
  ol.Select({ann, bo});
  // The editor inherits the message-box answer: No, so that closing a label
  // the hand-over changed (a layout style installed beside the program is
  // applied to it) does not wait on its save.
  struct AutoAnswerNo {
    AutoAnswerNo() { ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "7"); }
    ~AutoAnswerNo() { ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1"); }
  } answerNo;
  ASSERT_EQ(S_OK, ClickFakeButton(ol.Button(kMenuCaption)));
  // The database appears once the editor has taken the hand-over; the
  // editor handles its messages in order, so a close posted afterwards
  // comes when the records are in.
  std::string db;
  HWND hEditor = NULL;
  DWORD start = ::GetTickCount();
  while ((db.empty() || hEditor == NULL) && ::GetTickCount() - start < 120000) {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    ::Sleep(100);
    if (hEditor == NULL) ::EnumWindows(FindEditorWindow, (LPARAM)&hEditor);
    if (db.empty()) db = FindAddinDatabase();
  }
  ASSERT_NE(nullptr, hEditor) << "the editor runs";
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hEditor, &pid);
  HANDLE hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  EXPECT_FALSE(db.empty()) << "the add-in database was made";
  ::PostMessageA(hEditor, WM_CLOSE, 0, 0);
  bool ended = false;
  // A close that comes while the editor is still busy with its start (its
  // window disabled) is asked again every few seconds.
  DWORD lastClose = ::GetTickCount();
  for (start = ::GetTickCount(); !ended && ::GetTickCount() - start < 120000;) {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    ended = ::WaitForSingleObject(hProcess, 100) == WAIT_OBJECT_0;
    if (!ended && ::GetTickCount() - lastClose > 5000 && ::IsWindow(hEditor)) {
      ::PostMessageA(hEditor, WM_CLOSE, 0, 0);
      lastClose = ::GetTickCount();
    }
  }
  if (!ended) ::TerminateProcess(hProcess, 1);
  ::CloseHandle(hProcess);
  EXPECT_TRUE(ended) << "the editor ends when its window closes";
  std::string dir = OutDir("real_editor");
  ::DeleteFileA((dir + "Addin0001.mdb").c_str());
  ASSERT_FALSE(db.empty());
  ASSERT_TRUE(::CopyFileA(db.c_str(), (dir + "Addin0001.mdb").c_str(), FALSE));
  ann->Release();
  bo->Release();
}

}  // namespace
