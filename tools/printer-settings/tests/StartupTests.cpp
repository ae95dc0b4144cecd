// WxSet.exe started as a second process: the model on its command line, the
// single instance and the message for a model it does not support. Message
// boxes answer themselves (WX_MSGBOX_AUTO) and print their text to stderr.
#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "xfer/tests/PeerControl.h"

namespace {

std::string ProgramPath() {
  char path[MAX_PATH];
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.rfind('\\') + 1) + "WxSet.exe";
}

struct Started {
  PROCESS_INFORMATION pi = {};
  std::string errPath;
};

Started Start(const std::string& args, const std::string& errName) {
  Started s;
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  s.errPath = std::string(temp) + errName;
  SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
  HANDLE err =
      ::CreateFileA(s.errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS, 0, NULL);
  STARTUPINFOA si = {sizeof(si)};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdError = err;
  si.hStdOutput = err;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  std::string cmd = "\"" + ProgramPath() + "\" " + args;
  EXPECT_TRUE(::CreateProcessA(NULL, &cmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &s.pi));
  ::CloseHandle(err);
  return s;
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The settings window of another process, found by its property.
HWND FindSettingsWindow(DWORD pid) {
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == pid && ::GetPropA(h, "PrinterSettingWindow")) return h;
  }
  return NULL;
}

HWND WaitForSettingsWindow(DWORD pid) {
  for (int i = 0; i < 300; ++i) {
    HWND h = FindSettingsWindow(pid);
    if (h) return h;
    ::Sleep(100);
  }
  return NULL;
}

TEST(WxSetStartup, UnsupportedModelShowsTheMessageAndNoDialog) {
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  Started s = Start("\"12345\"", "wxset_12345.txt");
  ASSERT_EQ(::WaitForSingleObject(s.pi.hProcess, 60000), WAIT_OBJECT_0);
  EXPECT_EQ(FindSettingsWindow(s.pi.dwProcessId), (HWND)NULL);
  std::string err = ReadAll(s.errPath);
  EXPECT_NE(err.find("this tool does not support it"), std::string::npos) << err;
  ::CloseHandle(s.pi.hProcess);
  ::CloseHandle(s.pi.hThread);
}

TEST(WxSetStartup, ModelCodeOpensTheDialogAndASecondStartEnds) {
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  Started first = Start("\"20784\"", "wxset_first.txt");
  HWND window = WaitForSettingsWindow(first.pi.dwProcessId);
  ASSERT_NE(window, (HWND)NULL) << ReadAll(first.errPath);
  char title[256] = "";
  ::GetWindowTextA(window, title, sizeof(title));
  EXPECT_NE(std::string(title).find(" - "), std::string::npos) << title;

  // A second start finds the first one and ends at once, without a window.
  Started second = Start("\"20784\"", "wxset_second.txt");
  EXPECT_EQ(::WaitForSingleObject(second.pi.hProcess, 60000), WAIT_OBJECT_0);
  EXPECT_EQ(FindSettingsWindow(second.pi.dwProcessId), (HWND)NULL);
  EXPECT_EQ(::WaitForSingleObject(first.pi.hProcess, 0), (DWORD)WAIT_TIMEOUT);

  ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(::WaitForSingleObject(first.pi.hProcess, 60000), WAIT_OBJECT_0);
  for (Started* s : {&first, &second}) {
    ::CloseHandle(s->pi.hProcess);
    ::CloseHandle(s->pi.hThread);
  }
}

}  // namespace

// On the library's Wine printers of model 0x5130 (the library's printer set-up
// made them in this prefix), with the port library pointed at the printer peer:
// read the printer's settings, change one, send them back, and leave the
// settings file for Python to read.
namespace {

const char kLibPrinter[] = "Lib RK-230S";

HWND FindChoiceWindow(DWORD pid) {
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == pid && ::GetDlgItem(h, 3104)) return h;
  }
  return NULL;
}

// Waits until the tool's stderr holds `text` (its message boxes print there).
bool WaitForMessage(const std::string& path, const std::string& text, DWORD pid, bool choosePrinter) {
  for (int i = 0; i < 600; ++i) {
    if (choosePrinter) {
      if (HWND choice = FindChoiceWindow(pid)) {
        HWND list = ::GetDlgItem(choice, 3104);
        LRESULT index = ::SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)kLibPrinter);
        ::SendMessageA(list, LB_SETCURSEL, index, 0);
        ::PostMessageA(choice, WM_COMMAND, IDOK, 0);
        choosePrinter = false;
      }
    }
    if (ReadAll(path).find(text) != std::string::npos) return true;
    ::Sleep(100);
  }
  return false;
}

TEST(WxSetOnLibPrinters, ReadsFromThePeerAndSendsChangedValuesBack) {
  PeerControl peer;
  ASSERT_TRUE(peer.Connect()) << peer.Error();
  peer.Must("reset");
  peer.Must("xset p 04");
  peer.Must("xset l 1104");
  peer.Must("xset b 3801");
  peer.Must("xset x 0d");
  peer.Must("xset d 03");
  const std::string endpoint = "tcp:127.0.0.1:" + std::to_string(peer.DataPort());
  ::SetEnvironmentVariableA("WXFILO_LIB_RK_230S", endpoint.c_str());
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  char appData[MAX_PATH] = "";
  ASSERT_TRUE(::SHGetSpecialFolderPathA(NULL, appData, CSIDL_APPDATA, TRUE));
  const std::string ini = std::string(appData) + "\\Dorvane\\Printer Settings\\Wxs5130.ini";
  ::DeleteFileA(ini.c_str());

  Started s = Start("\"20784\"", "wxset_e2e.txt");
  HWND window = WaitForSettingsWindow(s.pi.dwProcessId);
  ASSERT_NE(window, (HWND)NULL) << ReadAll(s.errPath);
  ::PostMessageA(window, WM_COMMAND, 3154, 0);  // Read
  EXPECT_TRUE(WaitForMessage(s.errPath, "were read from Lib RK-230S", s.pi.dwProcessId, true)) << ReadAll(s.errPath);
  HWND language = ::GetDlgItem(window, 3130);
  LRESULT selected = ::SendMessageA(language, CB_GETCURSEL, 0, 0);
  EXPECT_EQ(::SendMessageA(language, CB_GETITEMDATA, selected, 0), 1041);  // read from the peer
  LRESULT german = ::SendMessageA(language, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "German");
  ::SendMessageA(language, CB_SETCURSEL, german, 0);
  ::PostMessageA(window, WM_COMMAND, 3153, 0);  // Send
  EXPECT_TRUE(WaitForMessage(s.errPath, "were sent to Lib RK-230S", s.pi.dwProcessId, false)) << ReadAll(s.errPath);
  ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  ASSERT_EQ(::WaitForSingleObject(s.pi.hProcess, 60000), WAIT_OBJECT_0);
  ::CloseHandle(s.pi.hProcess);
  ::CloseHandle(s.pi.hThread);

  EXPECT_EQ(peer.Command("xget p"), "04");
  EXPECT_EQ(peer.Command("xget l"), "0704");
  EXPECT_EQ(peer.Command("xget d"), "03");
  EXPECT_EQ(peer.Command("xget b"), "3801");
  EXPECT_EQ(peer.Command("xget x"), "0d");
  // Python reads the file the tool wrote (check_settings_files.py).
  EXPECT_TRUE(::CopyFileA(ini.c_str(), "wxset_out\\e2e_Wxs5130.ini", FALSE)) << ini;
}

}  // namespace
