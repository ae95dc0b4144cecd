// Installer launcher: removes older installed versions listed in "Uninst.ini",
// then starts the real setup program with the launcher's own command line.
#pragma once

#include <windows.h>
#include <string>

namespace launcher {

constexpr DWORD kIniValueLen = 260;
constexpr int kMaxUninstallEntries = 5;

// Runs the whole launcher for the files in `folder` (no trailing backslash).
// `args` is the launcher's own command line without its program name.
// Returns the exit code, which is always 0.
int LauncherMain(const std::string& folder, const std::string& args);

// The uninstall command actually run: an "msiexec.exe /i{code}" install command
// becomes the matching remove command "msiexec.exe /x{code}"; anything else is
// returned unchanged.
std::string MakeUninstallCommand(const std::string& command);

// The setup program's command line: the quoted path of "Setup2" in `folder`,
// a blank, then the launcher's own arguments. The path is quoted so that a
// folder with blanks cannot start a different program.
std::string MakeSetupCommand(const std::string& folder, const std::string& args);

// The launcher's own arguments: the process command line without the program name.
std::string ArgsFromCommandLine(const char* commandLine);

// Folder of the running program (drive and directory, no trailing backslash).
std::string ProgramFolder();

bool ConfirmUninstall(const std::string& product, const std::string& folder);
bool RunUninstall(const std::string& command, const std::string& folder);
bool RunSetup(const std::string& args, const std::string& folder);
bool RunProcessAndWait(const std::string& command, const std::string& folder);
void ReportInternalError(const std::string& text);
void ShowLastError();

// Every message goes through here. When the environment variable WX_MSGBOX_AUTO
// holds a number, nothing is shown: that number is the answer, and the message
// ("caption|text" on one line, line feeds written as \n) is appended to the file named by WX_MSGBOX_LOG
// (or written to stderr). Headless runs and tests use this.
int LauncherMessageBox(const std::string& text, const std::string& caption, UINT type);

}  // namespace launcher
