// Running programs of the prefix from the tests: the editor itself and
// Wine's own tools (reg.exe, start.exe), with their output.
#pragma once

#include <windows.h>

#include <string>

struct ProgramResult {
  bool bStarted = false;
  bool bFinished = false;  // ended within the time given
  DWORD dwExitCode = 0;
  std::string output;  // standard output and error together
};

// Runs the command line (in szFolder when given), waits at most dwMillis and
// answers what it wrote. A program still running then is left running and
// its process handle is given back in *phProcess when asked for (else it is
// ended).
ProgramResult RunProgram(const std::string& commandLine, DWORD dwMillis, const char* pszFolder = nullptr,
                         HANDLE* phProcess = nullptr);

// The default value of a registry key as Wine's "reg query <key> /ve"
// prints it, "<missing>" when reg reports no such key or value.
std::string RegQueryDefault(const std::string& key);

// Top-level windows of a process: how many exist and how many are visible.
struct ProcessWindows {
  int nWindows = 0;
  int nVisible = 0;
};
ProcessWindows CountProcessWindows(DWORD dwProcessId);
