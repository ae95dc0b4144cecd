/*
 * Removes older installed copies of a product, then starts Setup2 from the launcher's folder.
 * LauncherMain takes the product name from setup.ini, walks that product's numbered entries in
 * Uninst.ini and looks each one up under the registry's Uninstall key. For an installed entry it
 * asks the user, runs the stored command, waits for it and scans again from the first entry. Setup
 * starts when a scan finds nothing left to remove, or early when an entry has no readable
 * uninstall command.
 */
#include "tools/launcher/LauncherCore.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace launcher {
namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// A missing file, section or key gives an empty string, which LauncherMain treats as "not there".
std::string ReadIni(const std::string& file, const char* section, const std::string& key) {
  char buf[kIniValueLen] = "";
  GetPrivateProfileStringA(section, key.c_str(), "", buf, kIniValueLen, file.c_str());
  return buf;
}

bool EqualNoCase(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// Reads a string value of at most 260 characters; false when absent, too long or
// of another type. A REG_EXPAND_SZ value holds environment references such as
// "%ProgramFiles%" that only mean something once expanded, so it is expanded here.
bool ReadRegString(HKEY key, const char* name, std::string* out) {
  // 260 characters and their NUL fill these 261 bytes; longer data makes the query fail.
  char buf[kIniValueLen + 1] = "";
  DWORD type = 0, size = sizeof buf;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // The stored bytes need not end with a terminator.
  buf[size < sizeof buf ? size : sizeof buf - 1] = '\0';
  if (type == REG_SZ) {
    *out = buf;
    return true;
  }
  // The expansion may be longer than the stored text: ask for its size first.
  DWORD need = ExpandEnvironmentStringsA(buf, nullptr, 0);
  if (need == 0) return false;
  std::vector<char> expanded(need);
  DWORD got = ExpandEnvironmentStringsA(buf, expanded.data(), need);
  // A result larger than the buffer means the environment changed between the two calls.
  if (got == 0 || got > need) return false;
  *out = expanded.data();
  return true;
}

// Owns at most one open key. Copying is disabled so that a handle is closed only once; Open drops
// the previous key first, so one object can be reused.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() { Close(); }
  bool Open(HKEY parent, const char* name) {
    Close();
    LONG rc = RegOpenKeyExA(parent, name, 0, KEY_READ, &key_);
    if (rc != ERROR_SUCCESS) {
      key_ = nullptr;
      // Registry calls return their error code instead of setting the last error, which
      // ShowLastError reads.
      SetLastError(rc);
      return false;
    }
    return true;
  }
  void Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

int LauncherMessageBox(const std::string& text, const std::string& caption, UINT type) {
  const char* autoAnswer = std::getenv("WX_MSGBOX_AUTO");
  if (autoAnswer && *autoAnswer) {
    std::string line = caption + "|";
    for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    line += "\n";
    const char* log = std::getenv("WX_MSGBOX_LOG");
    FILE* f = (log && *log) ? std::fopen(log, "ab") : nullptr;
    std::fputs(line.c_str(), f ? f : stderr);
    if (f) std::fclose(f);
    // The number stands for a button: 2 is IDCANCEL, which makes ConfirmUninstall refuse.
    return std::atoi(autoAnswer);
  }
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), type);
}

std::string MakeUninstallCommand(const std::string& command) {
  size_t space = command.find(' ');
  if (space == std::string::npos) return command;
  if (!EqualNoCase(command.substr(0, space), "msiexec.exe")) return command;
  size_t open = command.find('{', space + 1);
  if (open == std::string::npos) return command;
  if (!EqualNoCase(command.substr(space + 1, open - space - 1), "/i")) return command;
  size_t close = command.find('}', open + 1);
  if (close == std::string::npos) return command;
  return "msiexec.exe /x{" + command.substr(open + 1, close - open - 1) + "}";
}

std::string MakeSetupCommand(const std::string& folder, const std::string& args) {
  return "\"" + folder + "\\Setup2\" " + args;
}

std::string ArgsFromCommandLine(const char* commandLine) {
  const char* p = commandLine ? commandLine : "";
  // A quoted program name ends at the next quote, so blanks in its path don't split it. The
  // remaining arguments keep their own quotes.
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut; the current folder is used instead.
  if (n == 0 || n >= MAX_PATH) return ".";
  char drive[_MAX_DRIVE], dir[_MAX_DIR];
  _splitpath(path, drive, dir, nullptr, nullptr);
  std::string folder = std::string(drive) + dir;
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

void ReportInternalError(const std::string& text) { LauncherMessageBox(text, "Internal Error", MB_OK); }

void ShowLastError() {
  // Read first, because later calls may overwrite the error code.
  DWORD err = GetLastError();
  char* msg = nullptr;
  // Windows allocates the text, hence LocalFree below. On failure msg stays null and the bare
  // number is shown.
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 err, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&msg), 0, nullptr);
  std::string text = msg ? msg : ("Error " + std::to_string(err));
  if (msg) LocalFree(msg);
  LauncherMessageBox(text, "Error", MB_OK | MB_ICONINFORMATION);
}

bool RunProcessAndWait(const std::string& command, const std::string& folder) {
  if (command.empty()) return false;
  std::vector<char> cmd(command.begin(), command.end());
  cmd.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  // With no separate application name, the program is taken from the start of the command line.
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    ShowLastError();
    return false;
  }
  // Waits for this process only, not for others it starts. Its exit code is not read, so true says
  // nothing about its success.
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool ConfirmUninstall(const std::string& product, const std::string& folder) {
  std::string dll = folder + "\\setup.dll";
  HMODULE res = LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Without setup.dll, or without prompt string 101 in it, removal goes ahead unasked.
  if (!res) return true;
  char caption[51] = "";
  char prompt[1025] = "";
  if (LoadStringA(res, 102, caption, sizeof caption) <= 0) lstrcpyA(caption, "Installer");
  bool hasPrompt = LoadStringA(res, 101, prompt, sizeof prompt) > 0;
  FreeLibrary(res);
  if (!hasPrompt) return true;
  // The product name is data: it fills the prompt's one %s and is never a format.
  std::string text;
  std::string fmt = prompt;
  size_t at = fmt.find("%s");
  // "Remove %s?" has its mark at 7, so product "ABC" gives "Remove ABC?".
  text = at == std::string::npos ? fmt : fmt.substr(0, at) + product + fmt.substr(at + 2);
  return LauncherMessageBox(text, caption, MB_OKCANCEL) != IDCANCEL;
}

bool RunUninstall(const std::string& command, const std::string& folder) {
  std::string cmd = MakeUninstallCommand(command);
  if (!RunProcessAndWait(cmd, folder)) {
    LauncherMessageBox("Internal Error:(" + cmd + ") not found!", "Small Launcher Error", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  return true;
}

bool RunSetup(const std::string& args, const std::string& folder) {
  std::string cmd = MakeSetupCommand(folder, args);
  if (!RunProcessAndWait(cmd, folder)) {
    LauncherMessageBox("Internal Error:(" + cmd + ") not found!", "Small Launcher Error", MB_OK);
    return false;
  }
  return true;
}

int LauncherMain(const std::string& folder, const std::string& args) {
  const std::string setupIni = folder + "\\setup.ini";
  const std::string uninstIni = folder + "\\Uninst.ini";

  const std::string product = ReadIni(setupIni, "Startup", "Product");
  if (product.empty()) {
    ReportInternalError("setup.ini not found!");
    return 0;
  }
  if (ReadIni(uninstIni, product.c_str(), "Uninstall1").empty()) {
    RunSetup(args, folder);
    return 0;
  }
  if (ReadIni(setupIni, "Startup", "ProductCode").empty() || ReadIni(setupIni, "Startup", "ProductVersion").empty()) {
    ReportInternalError("setup.ini not found!");
    return 0;
  }

  RegKey installed;
  if (!installed.Open(HKEY_LOCAL_MACHINE, kUninstallKey)) {
    ShowLastError();
    return 0;
  }
  int lastRun = 0;  // entry whose uninstaller ran last; 0 = none
  for (int i = 1; i <= kMaxUninstallEntries; ++i) {
    const std::string entry = ReadIni(uninstIni, product.c_str(), "Uninstall" + std::to_string(i));
    // The first empty entry ends the list, so numbers after a gap are not read.
    if (entry.empty()) break;
    RegKey sub;
    if (!sub.Open(installed.get(), entry.c_str())) continue;
    // Still listed after its removal was tried: leave it to the user.
    if (i == lastRun) return 0;
    std::string version, command;
    ReadRegString(sub.get(), "DisplayVersion", &version);
    if (!ReadRegString(sub.get(), "UninstallString", &command)) {
      sub.Close();
      installed.Close();
      RunSetup(args, folder);
      return 0;
    }
    // A deleted key lingers while a handle to it is open, so both are closed before the
    // uninstaller runs.
    sub.Close();
    installed.Close();
    if (!ConfirmUninstall(product, folder)) return 0;
    // The result is ignored: if the entry is still listed when the next scan reaches it, the
    // lastRun check ends the launcher without starting setup.
    RunUninstall(command, folder);
    lastRun = i;
    if (!installed.Open(HKEY_LOCAL_MACHINE, kUninstallKey)) {
      ShowLastError();
      return 0;
    }
    // The loop's increment makes this 1. With entries 1 and 2 installed, 1 is removed, the rescan
    // passes over it and removes 2, and a third scan finds none.
    i = 0;  // scan again from the first entry
  }
  RunSetup(args, folder);
  return 0;
}

}  // namespace launcher
