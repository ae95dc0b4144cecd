// The real program Wxedit42.exe in a user's session, driven through its
// main window as a user's menu commands reach it: File > Close closes one
// label (opened from the command line or through the Open dialog) and the
// program goes on; a cancelled layout-style chooser makes no label; a start
// on ./run.sh's printers finds a label printer (no message 1345), offers the
// barcode insert, and a print lands in the prints folder (the suite
// RunPrintersChild runs in a prefix of its own that
// tools/wine/run-printers.sh prepared, see check_run_printers.sh); a label
// saved with Yes to the library question is filed for the library program
// (RegisterRoundTripChild, see check_register_roundtrip.py).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/app/tests/EditorWindowSupport.h"
#include "editor/app/tests/ProgramRunner.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT kFileNew = 0xE100, kFileOpen = 0xE101, kFileClose = 0xE102, kFileSave = 0xE103, kInsertBarcode = 33102,
           kFilePrintDirect = 0xE108, kLayoutStyleChooser = 33326;

std::string TempFolder(const char* pszName) {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  std::string folder = std::string(szTemp) + pszName;
  ::CreateDirectoryA(folder.c_str(), NULL);
  return folder + "\\";
}

std::string ReadFileText(const std::string& path) {
  std::string text;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
  fclose(f);
  return text;
}

struct WindowSearch {
  DWORD dwPid;
  HWND hWnd;
};

BOOL CALLBACK FindMainWindow(HWND hWnd, LPARAM lParam) {
  WindowSearch* p = (WindowSearch*)lParam;
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hWnd, &dwPid);
  if (dwPid == p->dwPid && ::GetPropA(hWnd, "Wxedit41Prop") != NULL && ::IsWindowVisible(hWnd)) {
    p->hWnd = hWnd;
    return FALSE;
  }
  return TRUE;
}

// Visible top-level windows of the process other than hExcept.
struct OtherWindows {
  DWORD dwPid;
  HWND hExcept;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectOtherWindows(HWND hWnd, LPARAM lParam) {
  OtherWindows* p = (OtherWindows*)lParam;
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hWnd, &dwPid);
  if (dwPid == p->dwPid && hWnd != p->hExcept && ::IsWindowVisible(hWnd)) p->found.push_back(hWnd);
  return TRUE;
}

// One editor started by a test, its standard error in a file; ended by the
// test when it is still running at the end.
class RunningEditor {
 public:
  ~RunningEditor() {
    if (m_pi.hProcess != NULL) {
      if (::WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0) ::TerminateProcess(m_pi.hProcess, 1);
      ::WaitForSingleObject(m_pi.hProcess, 10000);
      ::CloseHandle(m_pi.hProcess);
    }
    if (!m_log.empty()) ::DeleteFileA(m_log.c_str());
  }

  // Starts the editor with the arguments and waits for its visible main
  // window with an active label window.
  bool Start(const std::string& args) {
    m_log = TempFolder("wx_app_session") + "editor_stderr.txt";
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hLog = ::CreateFileA(m_log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (hLog == INVALID_HANDLE_VALUE) return false;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hLog;
    si.hStdError = hLog;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    std::string line = "\"" + ProgramFolder() + "Wxedit42.exe\" " + args;
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back(0);
    BOOL bOk = ::CreateProcessA(NULL, cmd.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &m_pi);
    ::CloseHandle(hLog);
    if (!bOk) return false;
    ::CloseHandle(m_pi.hThread);
    for (int i = 0; i < 1200; i++) {
      if (!IsRunning()) return false;
      if (m_pCaptions != nullptr) AnswerMessageBox();
      WindowSearch search = {m_pi.dwProcessId, NULL};
      ::EnumWindows(FindMainWindow, (LPARAM)&search);
      if (search.hWnd != NULL && m_hClient == NULL) ::EnumChildWindows(search.hWnd, FindMdiClient, (LPARAM)&m_hClient);
      if (search.hWnd != NULL && m_hClient != NULL && LabelWindows() > 0) {
        m_hMain = search.hWnd;
        // The start-up action and the first paint run from the loop.
        Settle();
        return true;
      }
      ::Sleep(100);
    }
    return false;
  }

  // While Start waits, message boxes of the program are answered with OK
  // and their captions kept in *pCaptions.
  void AnswerMessageBoxes(std::vector<std::string>* pCaptions) { m_pCaptions = pCaptions; }

  bool IsRunning() const { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }
  std::string Log() const { return ReadFileText(m_log); }
  HWND Main() const { return m_hMain; }

  int LabelWindows() const {
    int n = 0;
    for (HWND h = ::GetWindow(m_hClient, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
      if (::IsWindowVisible(h)) n++;
    return n;
  }

  std::string ActiveLabelTitle() const {
    HWND hChild = (HWND)::SendMessageA(m_hClient, WM_MDIGETACTIVE, 0, 0);
    char sz[512] = "";
    if (hChild != NULL) ::GetWindowTextA(hChild, sz, sizeof(sz));
    return sz;
  }

  // A menu command as the main window gets it from the menu; then the
  // program's queue has run dry.
  void Command(UINT nID) {
    ::PostMessageA(m_hMain, WM_COMMAND, nID, 0);
    Settle();
  }

  void Settle() {
    DWORD_PTR dwResult = 0;
    for (int i = 0; i < 3; i++) {
      ::SendMessageTimeoutA(m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &dwResult);
      ::Sleep(300);
    }
  }

  std::vector<HWND> OtherVisibleWindows() const {
    OtherWindows other = {m_pi.dwProcessId, m_hMain, {}};
    ::EnumWindows(CollectOtherWindows, (LPARAM)&other);
    return other.found;
  }

  // Closes the main window as the user does; true when the program ended.
  bool Close() {
    ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    return ::WaitForSingleObject(m_pi.hProcess, 30000) == WAIT_OBJECT_0;
  }

 private:
  // A visible message box of the program (a dialog with the OK button and
  // a static text, owned by no other dialog of the test) gets OK.
  void AnswerMessageBox() {
    OtherWindows other = {m_pi.dwProcessId, NULL, {}};
    ::EnumWindows(CollectOtherWindows, (LPARAM)&other);
    for (HWND hWnd : other.found) {
      char szClass[64] = "";
      ::GetClassNameA(hWnd, szClass, sizeof(szClass));
      if (strcmp(szClass, "#32770") != 0 || ::GetDlgItem(hWnd, IDOK) == NULL) continue;
      if (std::find(m_answered.begin(), m_answered.end(), hWnd) != m_answered.end()) continue;
      char szCaption[256] = "";
      ::GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
      m_pCaptions->push_back(szCaption);
      m_answered.push_back(hWnd);
      ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, IDOK));
    }
  }

  PROCESS_INFORMATION m_pi = {};
  std::vector<std::string>* m_pCaptions = nullptr;
  std::vector<HWND> m_answered;
  std::string m_log;
  HWND m_hMain = NULL;
  HWND m_hClient = NULL;
};

// Writes a label file; with bFilled it holds a red rectangle over most of
// the label, so that its thumbnail shows red.
bool SaveLabelFile(const std::string& path, bool bFilled) {
  CWxDoc* pDoc = new CWxDoc;
  bool bOk = pDoc->OnNewDocument() != FALSE;
  if (bOk && bFilled) {
    CRectObj* pRect = new CRectObj(CRect(20, 20, 1800, 2400));
    pRect->m_logbrush.lbStyle = BS_SOLID;
    pRect->SetColor(1, RGB(220, 20, 20));
    pDoc->AddObject(pRect, FALSE, NULL);
  }
  bOk = bOk && pDoc->OnSaveDocument(path.c_str());
  delete pDoc;
  return bOk;
}

// String nID of the resource library beside the program, read as data.
bool LoadResourceText(UINT nID, std::string& text) {
  HMODULE hRes = ::LoadLibraryExA((ProgramFolder() + "Wxres42.dll").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (hRes == NULL) return false;
  char sz[256] = "";
  const int n = ::LoadStringA(hRes, nID, sz, sizeof(sz));
  ::FreeLibrary(hRes);
  text.assign(sz, n > 0 ? n : 0);
  return n > 0;
}

// Waits for a dialog of the editor (a visible top-level window other than
// its main window); NULL when none comes within ten seconds.
HWND WaitForDialog(const RunningEditor& editor) {
  for (int i = 0; i < 100; i++) {
    std::vector<HWND> dialogs = editor.OtherVisibleWindows();
    if (!dialogs.empty()) return dialogs.front();
    ::Sleep(100);
  }
  return NULL;
}

class EditorSession : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    ProgramResult r = RunProgram("\"" + ProgramFolder() + "wx_fileprinter_setup.exe\" --keep-default", 60000);
    ASSERT_TRUE(r.bFinished) << r.output;
    ASSERT_EQ(0u, r.dwExitCode) << r.output;
  }
};

// A label opened from the command line (as File > Open opens it) and a new
// one: File > Close closes the active label only, no new label takes its
// place, and closing the last one leaves the program running with its main
// window; the program ends when that window closes.
TEST_F(EditorSession, FileCloseClosesOneLabelAndTheProgramGoesOn) {
  std::string label = TempFolder("wx_app_session") + "closeme.lbl";
  {
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    ASSERT_TRUE(pDoc->OnSaveDocument(label.c_str()));
    delete pDoc;
  }
  RunningEditor editor;
  ASSERT_TRUE(editor.Start("\"" + label + "\"")) << editor.Log();
  EXPECT_EQ(1, editor.LabelWindows());
  EXPECT_NE(std::string::npos, editor.ActiveLabelTitle().find("closeme")) << editor.ActiveLabelTitle();

  editor.Command(kFileNew);
  ASSERT_EQ(2, editor.LabelWindows()) << editor.Log();
  editor.Command(kFileClose);
  ASSERT_TRUE(editor.IsRunning()) << editor.Log();
  EXPECT_EQ(1, editor.LabelWindows());
  EXPECT_NE(std::string::npos, editor.ActiveLabelTitle().find("closeme")) << editor.ActiveLabelTitle();

  editor.Command(kFileClose);
  ::Sleep(2000);
  ASSERT_TRUE(editor.IsRunning()) << "closing the last label ended the program: " << editor.Log();
  EXPECT_EQ(0, editor.LabelWindows());
  EXPECT_TRUE(::IsWindowVisible(editor.Main()));

  EXPECT_TRUE(editor.Close()) << "the program did not end with its main window";
  ::DeleteFileA(label.c_str());
}

// The editor's own profile key (HKCU) of a section, as reg.exe names it.
std::string EditorKey(const char* pszSection) {
  return std::string("HKCU\\Software\\Dorvane Industries, Ltd.\\Wexly Label Editor\\4.2\\") + pszSection;
}

// The data of a value as Wine's "reg query <key> /v <value>" prints it (a
// DWORD as 0x...), "<missing>" when reg reports no such key or value.
std::string RegQueryData(const std::string& key, const char* pszValue) {
  ProgramResult r = RunProgram("reg.exe query \"" + key + "\" /v " + pszValue, 30000);
  if (!r.bFinished || r.dwExitCode != 0) return "<missing>";
  for (const char* pszType : {"REG_SZ", "REG_DWORD"}) {
    size_t pos = r.output.find(pszType);
    if (pos == std::string::npos) continue;
    pos += strlen(pszType);
    while (pos < r.output.size() && r.output[pos] == ' ') pos++;
    size_t end = r.output.find_first_of("\r\n", pos);
    return r.output.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
  return "<missing>";
}

// A value of the editor's profile as it was, put back when the test ends.
struct SavedValue {
  std::string key;  // under HKCU
  std::string name;
  bool bPresent = false;
  DWORD dwType = 0;
  std::vector<BYTE> data;

  SavedValue(const char* pszSection, const char* pszName) : key(EditorKey(pszSection).substr(5)), name(pszName) {
    HKEY h = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
    DWORD cb = 0;
    if (::RegQueryValueExA(h, pszName, NULL, &dwType, NULL, &cb) == ERROR_SUCCESS) {
      data.resize(cb);
      bPresent = ::RegQueryValueExA(h, pszName, NULL, &dwType, data.data(), &cb) == ERROR_SUCCESS;
    }
    ::RegCloseKey(h);
  }
  ~SavedValue() {
    HKEY h = NULL;
    if (::RegCreateKeyA(HKEY_CURRENT_USER, key.c_str(), &h) != ERROR_SUCCESS) return;
    if (bPresent)
      ::RegSetValueExA(h, name.c_str(), 0, dwType, data.data(), (DWORD)data.size());
    else
      ::RegDeleteValueA(h, name.c_str());
    ::RegCloseKey(h);
  }
};

// The running editor's option sheet (command 33207), waited for.
HWND OpenOptionSheet(RunningEditor& editor) {
  ::PostMessageA(editor.Main(), WM_COMMAND, 33207, 0);
  for (int i = 0; i < 300; i++) {
    for (HWND h : editor.OtherVisibleWindows()) {
      char sz[64] = "";
      ::GetWindowTextA(h, sz, sizeof(sz));
      if (strcmp(sz, "Options") == 0) return h;
    }
    ::Sleep(100);
  }
  return NULL;
}

// A control of the sheet's page at that position, the page made current.
HWND PageItem(HWND hSheet, int nPage, int nId) {
  ::SendMessageA(hSheet, PSM_SETCURSEL, (WPARAM)nPage, 0);
  HWND hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
  return hPage != NULL ? ::GetDlgItem(hPage, nId) : NULL;
}

// The text of another process's control (WM_GETTEXT asks the control
// itself, as GetWindowText does not across processes).
std::string ControlText(HWND h) {
  char sz[512] = "";
  if (h != NULL) ::SendMessageA(h, WM_GETTEXT, sizeof(sz), (LPARAM)sz);
  return sz;
}

bool WaitUntilGone(HWND h) {
  for (int i = 0; i < 300 && ::IsWindow(h) && ::IsWindowVisible(h); i++) ::Sleep(100);
  return !::IsWindowVisible(h);
}

// Options changed on three pages of the running editor's sheet and OK'd are
// in its profile after it ends, as reg.exe reads them, and the restarted
// editor's sheet shows them: the general page's recent-file count, the edit
// page's automatic resizing and the folders page's support address (written
// at OK already).
TEST_F(EditorSession, OptionSheetValuesSurviveARestart) {
  const SavedValue saved[] = {{"Settings", "MaxMRU"}, {"Layout Settings", "AutoResize"}, {"Path", "URL"}};
  std::string label = TempFolder("wx_app_session") + "options.lbl";
  {
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    ASSERT_TRUE(pDoc->OnSaveDocument(label.c_str()));
    delete pDoc;
  }
  const char kUrl[] = "https://labels.example/help/options-check/";
  std::string autoResizeBefore;
  {
    RunningEditor editor;
    ASSERT_TRUE(editor.Start("\"" + label + "\"")) << editor.Log();
    HWND hSheet = OpenOptionSheet(editor);
    ASSERT_NE(nullptr, hSheet) << "Tools > Options... opened no sheet: " << editor.Log();
    HWND hMru = PageItem(hSheet, 0, IDC_OPT_MAXMRU);
    ASSERT_NE(nullptr, hMru);
    ::SendMessageA(hMru, WM_SETTEXT, 0, (LPARAM) "9");
    HWND hResize = PageItem(hSheet, 1, IDC_OPT_AUTORESIZE);
    ASSERT_NE(nullptr, hResize);
    const bool bResized = ::SendMessageA(hResize, BM_GETCHECK, 0, 0) == BST_CHECKED;
    autoResizeBefore = bResized ? "0x1" : "0x0";
    ::SendMessageA(hResize, BM_CLICK, 0, 0);
    HWND hUrl = PageItem(hSheet, 6, IDC_OPT_SUPPORT_URL);
    ASSERT_NE(nullptr, hUrl);
    ::SendMessageA(hUrl, WM_SETTEXT, 0, (LPARAM)kUrl);
    ::PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    ASSERT_TRUE(WaitUntilGone(hSheet)) << "OK did not close the sheet";
    editor.Settle();
    EXPECT_EQ(kUrl, RegQueryData(EditorKey("Path"), "URL"));
    ASSERT_TRUE(editor.Close()) << editor.Log();
  }
  const std::string autoResizeAfter = autoResizeBefore == "0x1" ? "0x0" : "0x1";
  EXPECT_EQ("0x9", RegQueryData(EditorKey("Settings"), "MaxMRU"));
  EXPECT_EQ(autoResizeAfter, RegQueryData(EditorKey("Layout Settings"), "AutoResize"));
  EXPECT_EQ(kUrl, RegQueryData(EditorKey("Path"), "URL"));
  {
    RunningEditor editor;
    ASSERT_TRUE(editor.Start("\"" + label + "\"")) << editor.Log();
    HWND hSheet = OpenOptionSheet(editor);
    ASSERT_NE(nullptr, hSheet) << editor.Log();
    EXPECT_EQ("9", ControlText(PageItem(hSheet, 0, IDC_OPT_MAXMRU)));
    EXPECT_EQ(autoResizeAfter == "0x1",
              ::SendMessageA(PageItem(hSheet, 1, IDC_OPT_AUTORESIZE), BM_GETCHECK, 0, 0) == BST_CHECKED);
    EXPECT_EQ(kUrl, ControlText(PageItem(hSheet, 6, IDC_OPT_SUPPORT_URL)));
    ::PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_TRUE(WaitUntilGone(hSheet));
    EXPECT_TRUE(editor.Close()) << editor.Log();
  }
  // The restarted editor wrote the same values back on its way out.
  EXPECT_EQ("0x9", RegQueryData(EditorKey("Settings"), "MaxMRU"));
  EXPECT_EQ(kUrl, RegQueryData(EditorKey("Path"), "URL"));
}

// Ctrl+O's command shows the Open dialog; the label chosen there opens
// beside the one opened at the start. File > Close then closes that label
// only: no new label takes its place, and the other one stays.
TEST_F(EditorSession, LabelOpenedThroughTheOpenDialogClosesAlone) {
  const std::string folder = TempFolder("wx_app_session");
  const std::string first = folder + "startlabel.lbl", opened = folder + "openedlabel.lbl";
  ASSERT_TRUE(SaveLabelFile(first, false));
  ASSERT_TRUE(SaveLabelFile(opened, false));
  RunningEditor editor;
  ASSERT_TRUE(editor.Start("\"" + first + "\"")) << editor.Log();
  ASSERT_EQ(1, editor.LabelWindows());

  editor.Command(kFileOpen);
  HWND hDlg = WaitForDialog(editor);
  ASSERT_NE(nullptr, hDlg) << "the Open dialog did not come: " << editor.Log();
  // The file name box of the dialog: a combo box on some systems, an edit
  // box on others.
  HWND hName = ::GetDlgItem(hDlg, 0x47C);
  if (hName == NULL) hName = ::GetDlgItem(hDlg, 0x480);
  ASSERT_NE(nullptr, hName) << "no file name box in the Open dialog";
  ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)opened.c_str());
  ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
  for (int i = 0; i < 100 && editor.LabelWindows() < 2; i++) ::Sleep(100);
  editor.Settle();
  ASSERT_EQ(2, editor.LabelWindows()) << editor.Log();
  EXPECT_NE(std::string::npos, editor.ActiveLabelTitle().find("openedlabel")) << editor.ActiveLabelTitle();
  EXPECT_TRUE(editor.OtherVisibleWindows().empty());

  editor.Command(kFileClose);
  ::Sleep(1000);
  editor.Settle();
  ASSERT_TRUE(editor.IsRunning()) << editor.Log();
  EXPECT_EQ(1, editor.LabelWindows());
  EXPECT_NE(std::string::npos, editor.ActiveLabelTitle().find("startlabel")) << editor.ActiveLabelTitle();
  EXPECT_TRUE(editor.Close()) << "the program did not end with its main window";
  ::DeleteFileA(first.c_str());
  ::DeleteFileA(opened.c_str());
}

// Insert > Layout Style on an open label shows the chooser; cancelled, it
// leaves the label as it was and makes no new one.
TEST_F(EditorSession, CancelledLayoutStyleChooserMakesNoLabel) {
  const std::string label = TempFolder("wx_app_session") + "stylelabel.lbl";
  ASSERT_TRUE(SaveLabelFile(label, false));
  RunningEditor editor;
  ASSERT_TRUE(editor.Start("\"" + label + "\"")) << editor.Log();
  ASSERT_EQ(1, editor.LabelWindows());
  const std::string title = editor.ActiveLabelTitle();

  editor.Command(kLayoutStyleChooser);
  HWND hDlg = WaitForDialog(editor);
  ASSERT_NE(nullptr, hDlg) << "the layout-style chooser did not come: " << editor.Log();
  ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDCANCEL));
  ::Sleep(1000);
  editor.Settle();
  EXPECT_TRUE(editor.OtherVisibleWindows().empty());
  EXPECT_EQ(1, editor.LabelWindows()) << editor.Log();
  EXPECT_EQ(title, editor.ActiveLabelTitle());
  // The label is unchanged: closing the program asks nothing (the only
  // message is the start's notice about this prefix's printers, 1345).
  EXPECT_TRUE(editor.Close()) << "the program did not end with its main window";
  const std::string log = editor.Log();
  for (size_t at = log.find("[message box"); at != std::string::npos; at = log.find("[message box", at + 1))
    EXPECT_EQ(0u, log.compare(at, 18, "[message box 1345]")) << log;
  ::DeleteFileA(label.c_str());
}

// The editor's message boxes carry the program's title: the notice at the
// start (this prefix has no label printer of the preferred kind, message
// 1345) and the one of Help > Lessons, shown as a user meets them (without
// the tests' automatic answers) and answered with OK from this process.
TEST_F(EditorSession, MessageBoxesCarryTheProgramsTitle) {
  const std::string label = TempFolder("wx_app_session") + "titlelabel.lbl";
  ASSERT_TRUE(SaveLabelFile(label, false));
  std::string expected;
  ASSERT_TRUE(LoadResourceText(AFX_IDS_APP_TITLE, expected));
  ASSERT_EQ("Wexly Label Editor", expected);
  char szAuto[32] = "";
  const DWORD nAuto = ::GetEnvironmentVariableA("WX_MSGBOX_AUTO", szAuto, sizeof(szAuto));
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", NULL);
  RunningEditor editor;
  std::vector<std::string> captions;
  editor.AnswerMessageBoxes(&captions);
  const bool bStarted = editor.Start("\"" + label + "\"");
  if (nAuto > 0 && nAuto < sizeof(szAuto)) ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", szAuto);
  ASSERT_TRUE(bStarted) << editor.Log();
  ASSERT_FALSE(captions.empty()) << "no message box at the start";
  for (const std::string& caption : captions) EXPECT_EQ(expected, caption);

  editor.Command(ID_HELP_LESSON);
  HWND hBox = WaitForDialog(editor);
  ASSERT_NE(nullptr, hBox) << "Help > Lessons showed no message: " << editor.Log();
  char szCaption[256] = "";
  ::GetWindowTextA(hBox, szCaption, sizeof(szCaption));
  EXPECT_EQ(expected, szCaption);
  ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hBox, IDOK));
  ::Sleep(500);
  editor.Settle();
  EXPECT_TRUE(editor.OtherVisibleWindows().empty());
  EXPECT_TRUE(editor.Close()) << "the program did not end with its main window";
  ::DeleteFileA(label.c_str());
}

// Registration has nobody to answer a message box: without the tests'
// automatic answers, and on a prefix without a label printer (message 1345
// at start-up), "/UnregServer" and "/RegServer" still end by themselves,
// the message written to their standard error.
TEST_F(EditorSession, RegistrationShowsNoMessageBox) {
  char szAuto[32] = "";
  const DWORD nAuto = ::GetEnvironmentVariableA("WX_MSGBOX_AUTO", szAuto, sizeof(szAuto));
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", NULL);
  for (const char* pszSwitch : {"/UnregServer", "/RegServer"}) {
    ProgramResult r = RunProgram("\"" + ProgramFolder() + "Wxedit42.exe\" " + pszSwitch, 120000);
    EXPECT_TRUE(r.bFinished) << pszSwitch << " waits on a message box: " << r.output;
    EXPECT_NE(std::string::npos, r.output.find("[message box 1345, unattended]")) << r.output;
  }
  if (nAuto > 0 && nAuto < sizeof(szAuto)) ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", szAuto);
}

// Run by check_run_printers.sh in a fresh prefix with ./run.sh's printers
// only: the first start shows no message 1345, the new label's printer takes
// barcodes (the insert command opens its dialog), and a print of the label
// becomes a file of the prints folder (the script checks the folder).
TEST(RunPrintersChild, FirstStartFindsALabelPrinterAndPrints) {
  RunningEditor editor;
  ASSERT_TRUE(editor.Start("")) << editor.Log();
  EXPECT_EQ(std::string::npos, editor.Log().find("[message box")) << editor.Log();
  // The first start's start-up dialog: cancelled, as a user may.
  for (HWND h : editor.OtherVisibleWindows()) ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
  editor.Settle();

  editor.Command(kInsertBarcode);
  std::vector<HWND> dialogs;
  for (int i = 0; i < 100 && dialogs.empty(); i++) {
    dialogs = editor.OtherVisibleWindows();
    if (dialogs.empty()) ::Sleep(100);
  }
  ASSERT_FALSE(dialogs.empty()) << "Insert > Barcode did nothing: " << editor.Log();
  for (HWND h : dialogs) ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
  editor.Settle();
  EXPECT_TRUE(editor.OtherVisibleWindows().empty());

  // After the print the editor offers to register the label in the library
  // (message 1317, answered for the test); it reports no failure.
  editor.Command(kFilePrintDirect);
  std::string log = editor.Log();
  for (size_t at = log.find("[message box"); at != std::string::npos; at = log.find("[message box", at + 1))
    EXPECT_EQ(0u, log.compare(at, 18, "[message box 1317]")) << log;
  EXPECT_TRUE(editor.Close()) << editor.Log();
}

// Run by check_register_roundtrip.py in a display prefix whose library
// profile names the library's folder: the label WX_ROUNDTRIP_LABEL (a red
// rectangle) opened in the editor and saved with File > Save; the editor
// asks whether to register it in the library (message 1317, answered Yes
// through WX_MSGBOX_AUTO). The script then starts the library program.
TEST(RegisterRoundTripChild, SaveWithYesFilesTheLabel) {
  const char* pszLabel = getenv("WX_ROUNDTRIP_LABEL");
  ASSERT_NE(nullptr, pszLabel) << "WX_ROUNDTRIP_LABEL names the label to save";
  ASSERT_TRUE(SaveLabelFile(pszLabel, true)) << pszLabel;
  RunningEditor editor;
  ASSERT_TRUE(editor.Start("\"" + std::string(pszLabel) + "\"")) << editor.Log();
  editor.Command(kFileSave);
  const std::string log = editor.Log();
  EXPECT_NE(std::string::npos, log.find("[message box 1317]")) << "the library question was not asked: " << log;
  EXPECT_TRUE(editor.Close()) << editor.Log();
}

}  // namespace
