/*
 * Runs a child process with its output and error going into one pipe, and reads that pipe while
 * waiting for the child to end or the time to run out. The registry query is built on this runner
 * and picks the value out of the captured text. Counting a process's windows stands apart: it
 * walks the top-level windows and compares process ids.
 */
#include "editor/app/tests/ProgramRunner.h"

#include <vector>

ProgramResult RunProgram(const std::string& commandLine, DWORD dwMillis, const char* pszFolder, HANDLE* phProcess) {
  ProgramResult result;
  SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
  HANDLE hRead = NULL, hWrite = NULL;
  if (!::CreatePipe(&hRead, &hWrite, &sa, 0)) return result;
  ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = hWrite;
  si.hStdError = hWrite;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  // CreateProcess takes a writable, zero-terminated buffer, so the string is copied.
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back(0);
  BOOL bOk = ::CreateProcessA(NULL, cmd.data(), NULL, NULL, TRUE, 0, NULL, pszFolder, &si, &pi);
  ::CloseHandle(hWrite);
  if (!bOk) {
    ::CloseHandle(hRead);
    return result;
  }
  result.bStarted = true;
  ::CloseHandle(pi.hThread);
  DWORD dwStart = ::GetTickCount();
  char buf[4096];
  for (;;) {
    DWORD dwAvail = 0;
    // Peeking first keeps ReadFile from blocking on an empty pipe; emptying it each round keeps a
    // talkative child from stalling on a full one.
    while (::PeekNamedPipe(hRead, NULL, 0, NULL, &dwAvail, NULL) && dwAvail > 0) {
      DWORD n = 0;
      if (!::ReadFile(hRead, buf, sizeof(buf), &n, NULL) || n == 0) break;
      result.output.append(buf, n);
    }
    if (::WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) {
      result.bFinished = true;
      break;
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    if (::GetTickCount() - dwStart > dwMillis) break;
  }
  if (result.bFinished) {
    DWORD n = 0;
    // Fetches what the child wrote between the last peek and its exit.
    while (::PeekNamedPipe(hRead, NULL, 0, NULL, &n, NULL) && n > 0 && ::ReadFile(hRead, buf, sizeof(buf), &n, NULL) &&
           n > 0)
      result.output.append(buf, n);
    ::GetExitCodeProcess(pi.hProcess, &result.dwExitCode);
  }
  ::CloseHandle(hRead);
  // The caller now owns the handle and must close it.
  if (!result.bFinished && phProcess != nullptr) {
    *phProcess = pi.hProcess;
    return result;
  }
  if (!result.bFinished) {
    // Ours to end: started here and still running after the time given.
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
  }
  ::CloseHandle(pi.hProcess);
  if (phProcess != nullptr) *phProcess = NULL;
  return result;
}

std::string RegQueryDefault(const std::string& key) {
  ProgramResult r = RunProgram("reg.exe query \"" + key + "\" /ve", 30000);
  if (!r.bFinished || r.dwExitCode != 0) return "<missing>";
  size_t pos = r.output.find("REG_SZ");
  if (pos == std::string::npos) return "<missing>";
  // Skips the six letters of the type name; "REG_SZ    abc" yields "abc".
  pos += 6;
  while (pos < r.output.size() && r.output[pos] == ' ') pos++;
  size_t end = r.output.find_first_of("\r\n", pos);
  std::string value = r.output.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

namespace {

struct WindowCount {
  DWORD dwProcessId;
  ProcessWindows counts;
};

BOOL CALLBACK CountWindow(HWND hWnd, LPARAM lParam) {
  WindowCount* p = (WindowCount*)lParam;
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hWnd, &dwPid);
  if (dwPid == p->dwProcessId) {
    p->counts.nWindows++;
    if (::IsWindowVisible(hWnd)) p->counts.nVisible++;
  }
  // TRUE keeps the enumeration going, as a process may own several windows.
  return TRUE;
}

}  // namespace

ProcessWindows CountProcessWindows(DWORD dwProcessId) {
  WindowCount count = {dwProcessId, {}};
  ::EnumWindows(CountWindow, (LPARAM)&count);
  return count.counts;
}
