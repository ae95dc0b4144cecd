// The real program Wxedit42.exe, started in the test prefix: without its
// resource library, for automation, registering its file types, and opened
// by the shell through DDE.
#include <gtest/gtest.h>

#include <ctype.h>
#include <windows.h>
#include <objbase.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/app/tests/ProgramRunner.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

std::string Editor() { return ProgramFolder() + "Wxedit42.exe"; }

// The result ends in a backslash, so callers append a bare file name. A folder left by an earlier
// run is used again with whatever it still holds, because the result of creating it is ignored.
std::string TempFolder(const char* pszName) {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  std::string folder = std::string(szTemp) + pszName;
  ::CreateDirectoryA(folder.c_str(), NULL);
  return folder + "\\";
}

// The editor needs a printer to start: the project's file printer (the
// prefix's default printer is left to the tests that set it).
void EnsureFilePrinter() {
  // The printer name is left out, so the set-up program falls back to its own default name. The
  // quotes keep a program folder with spaces in one argument.
  ProgramResult r = RunProgram("\"" + ProgramFolder() + "wx_fileprinter_setup.exe\" --keep-default", 60000);
  ASSERT_TRUE(r.bFinished) << r.output;
  ASSERT_EQ(0u, r.dwExitCode) << r.output;
}

const char kClsidKey[] = "CLSID\\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}";

TEST(EditorProgram, ExitsAtOnceWithoutResourceLibrary) {
  std::string folder = TempFolder("wx_app_nores");
  std::string exe = folder + "Wxedit42.exe";
  ASSERT_TRUE(::CopyFileA(Editor().c_str(), exe.c_str(), FALSE));
  // The copy must stand alone: with the library beside it the start would not stop early, and the
  // checks below would say nothing.
  ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((folder + "Wxres42.dll").c_str()));
  // A start that stops this early must not write settings anywhere.
  char szWindows[MAX_PATH];
  ::GetWindowsDirectoryA(szWindows, MAX_PATH);
  // Deleted before the start, so that finding the file afterwards can only mean that this run
  // wrote it.
  std::string ini = std::string(szWindows) + "\\Wxedit42.INI";
  ::DeleteFileA(ini.c_str());
  ProgramResult r = RunProgram("\"" + exe + "\"", 60000, folder.c_str());
  ASSERT_TRUE(r.bStarted);
  EXPECT_TRUE(r.bFinished) << "still running after 60 s";
  EXPECT_EQ(std::string::npos, r.output.find("[message box")) << r.output;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(ini.c_str()));
  ::DeleteFileA(exe.c_str());
}

class EditorProgramWithPrinter : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // A fatal failure in here returns only from the helper, but googletest then skips the test
    // body, so no test starts an editor without its printer.
    EnsureFilePrinter();
  }
};

TEST_F(EditorProgramWithPrinter, RegisterWritesShellKeys) {
  ProgramResult r = RunProgram("\"" + Editor() + "\" /Register", 120000);
  ASSERT_TRUE(r.bFinished) << r.output;
  // Library labels: registered with icon 2 of the program.
  EXPECT_EQ("Wexly.LibraryLabel", RegQueryDefault("HKCR\\.lbi"));
  std::string icon = RegQueryDefault("HKCR\\Wexly.LibraryLabel\\DefaultIcon");
  // Guards the substr below: size() is unsigned, so a shorter value would wrap size() - 2 to a
  // huge position and substr would throw. A value ending in "Wxedit42.exe,2" gives ",2".
  ASSERT_GT(icon.size(), 2u) << icon;
  EXPECT_EQ(",2", icon.substr(icon.size() - 2));
  // Labels: the open verb reaches a running editor through DDE.
  EXPECT_EQ("Wexly.Label.4", RegQueryDefault("HKCR\\.lbl"));
  for (const char* type : {"Wexly.Label.4", "Wexly.LibraryLabel"}) {
    SCOPED_TRACE(type);
    std::string base = std::string("HKCR\\") + type + "\\shell\\";
    EXPECT_EQ("[open(\"%1\")]", RegQueryDefault(base + "open\\ddeexec"));
    EXPECT_EQ("[print(\"%1\")]", RegQueryDefault(base + "print\\ddeexec"));
    EXPECT_EQ("[printto(\"%1\",\"%2\",\"%3\",\"%4\")]", RegQueryDefault(base + "printto\\ddeexec"));
    std::string command = RegQueryDefault(base + "open\\command");
    ASSERT_GT(command.size(), 5u) << command;
    // The switch is five characters with its leading blank and must come last in the command.
    EXPECT_EQ(" /dde", command.substr(command.size() - 5));
    std::string lower = command;
    // Folded because the registered path may differ in case. The cast keeps a negative char away
    // from tolower, which is undefined for it.
    for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
    EXPECT_NE(std::string::npos, lower.find("wxedit42.exe")) << command;
  }
}

TEST_F(EditorProgramWithPrinter, AutomationRegistersFactoryAndShowsNoWindow) {
  // Without a server registration COM can only reach a factory that a
  // running editor registered.
  ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kClsidKey);
  ::RegDeleteKeyA(HKEY_CLASSES_ROOT, kClsidKey);
  HANDLE hProcess = NULL;
  // The editor is meant to outlive these 3 seconds. Its handle then comes back in hProcess, and
  // this test has to end the process and close the handle.
  ProgramResult r = RunProgram("\"" + Editor() + "\" /Automation", 3000, nullptr, &hProcess);
  ASSERT_TRUE(r.bStarted);
  ASSERT_FALSE(r.bFinished) << "the editor ended: " << r.output;
  ASSERT_NE(nullptr, hProcess);
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(NULL)));
  IClassFactory* pFactory = NULL;
  HRESULT hr = E_FAIL;
  // The factory may be registered some time after the process starts, so the request is repeated,
  // with pauses of up to 30 s in all (300 times 100 ms). hr keeps the result of the last try.
  for (int i = 0; i < 300 && pFactory == NULL; i++) {
    hr = ::CoGetClassObject(CLSID_WexlyLabelDocument, CLSCTX_LOCAL_SERVER, NULL, IID_IClassFactory, (void**)&pFactory);
    if (pFactory == NULL) ::Sleep(100);
  }
  EXPECT_EQ(S_OK, hr);
  if (pFactory != NULL) pFactory->Release();
  DWORD dwPid = ::GetProcessId(hProcess);
  ProcessWindows windows = CountProcessWindows(dwPid);
  // Without this check, an editor with no window at all would also pass the next one.
  EXPECT_GE(windows.nWindows, 1);  // the main window exists ...
  EXPECT_EQ(0, windows.nVisible);  // ... hidden
  // Started by this test: ended by it.
  ::TerminateProcess(hProcess, 0);
  ::WaitForSingleObject(hProcess, 10000);
  ::CloseHandle(hProcess);
  ::CoUninitialize();
}

struct EditorWindow {
  HWND hWnd = NULL;
};

// Returning FALSE stops the enumeration at the first window with the property. With no match the
// caller's hWnd is left as it was, so it must be NULL beforehand.
BOOL CALLBACK FindEditorWindow(HWND hWnd, LPARAM lParam) {
  if (::GetPropA(hWnd, "Wxedit41Prop") != NULL) {
    ((EditorWindow*)lParam)->hWnd = hWnd;
    return FALSE;
  }
  return TRUE;
}

TEST_F(EditorProgramWithPrinter, ShellStartOpensRegisteredLabelThroughDde) {
  // Registering comes first: the shell start below relies on the .lbl type and its open verb.
  ProgramResult reg = RunProgram("\"" + Editor() + "\" /Register", 120000);
  ASSERT_TRUE(reg.bFinished) << reg.output;
  std::string folder = TempFolder("wx_app_dde");
  std::string label = folder + "ddeopen.lbl";
  {
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    ASSERT_TRUE(pDoc->OnSaveDocument(label.c_str()));
    delete pDoc;
  }
  EditorWindow before;
  ::EnumWindows(FindEditorWindow, (LPARAM)&before);
  // A running editor would be mistaken for the one the shell starts, and closed at the end.
  ASSERT_EQ(nullptr, before.hWnd) << "an editor is already running";

  ProgramResult start = RunProgram("start.exe \"" + label + "\"", 60000);
  // This is the end of start.exe, not of the editor, which is looked for next.
  ASSERT_TRUE(start.bFinished) << start.output;
  EditorWindow found;
  std::string title;
  for (int i = 0; i < 600; i++) {
    // Reset on each round, so a window that has since gone, such as one shown only during
    // start-up, is not kept.
    found.hWnd = NULL;
    ::EnumWindows(FindEditorWindow, (LPARAM)&found);
    if (found.hWnd != NULL) {
      char szTitle[512] = "";
      ::GetWindowTextA(found.hWnd, szTitle, sizeof(szTitle));
      title = szTitle;
      if (title.find("ddeopen") != std::string::npos && ::IsWindowVisible(found.hWnd)) break;
    }
    ::Sleep(100);
  }
  ASSERT_NE(nullptr, found.hWnd) << "no editor window appeared";
  EXPECT_NE(std::string::npos, title.find("ddeopen")) << title;
  EXPECT_TRUE(::IsWindowVisible(found.hWnd));
  // The editor the shell started for this test is ended by it.
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(found.hWnd, &dwPid);
  ::PostMessageA(found.hWnd, WM_CLOSE, 0, 0);
  // WM_CLOSE is only posted, so the editor may already have ended here; a NULL handle is therefore
  // not counted as a failure.
  HANDLE hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, dwPid);
  if (hProcess != NULL) {
    if (::WaitForSingleObject(hProcess, 20000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the editor did not close";
      ::TerminateProcess(hProcess, 1);
      ::WaitForSingleObject(hProcess, 5000);
    }
    ::CloseHandle(hProcess);
  }
  ::DeleteFileA(label.c_str());
}

// A file on the command line that cannot be opened ends the start-up.
TEST_F(EditorProgramWithPrinter, UnopenableCommandLineFileEndsStartup) {
  // The folder exists and only the file is missing.
  std::string missing = TempFolder("wx_app_missing") + "no_such_label.lbl";
  ::DeleteFileA(missing.c_str());
  ProgramResult r = RunProgram("\"" + Editor() + "\" \"" + missing + "\"", 120000);
  ASSERT_TRUE(r.bStarted);
  EXPECT_TRUE(r.bFinished) << "the editor kept running: " << r.output;
}

}  // namespace
