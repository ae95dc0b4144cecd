// WxSet.exe started as a second process: the model on its command line, the
// single instance and the message for a model it does not support. Message
// boxes answer themselves (WX_MSGBOX_AUTO) and print their text to stderr.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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
