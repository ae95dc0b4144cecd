// Where a printer's port leads: the setting that names the endpoint and its parser.
#pragma once
#include <string>
#include <windows.h>

struct PortEndpoint {
  enum Kind { None, Tcp, Pipe };
  Kind kind = None;
  WORD tcpPort = 0;      // loopback only: 127.0.0.1
  std::string pipeName;  // a local pipe, "\\.\pipe\..."
};

// Parses "tcp:PORT", "tcp:127.0.0.1:PORT", "tcp:localhost:PORT" or
// "pipe:\\.\pipe\NAME". Anything else, and every address that is not the
// loopback address, is refused: the port library never talks to other hosts.
bool ParsePortEndpoint(const std::string& text, PortEndpoint* out);

// The environment variable that overrides the setting of one printer:
// "WXFILO_" followed by the printer name in upper case, every character other
// than A-Z and 0-9 turned into '_'.
std::string PortEnvironmentName(const std::string& printerName);

// Registry key (under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE) whose REG_SZ
// value named after the printer holds its endpoint.
extern const char kPortEndpointKey[];

// The endpoint text for a printer: the environment variable first, then the
// registry value. Empty when neither is set.
std::string ReadPortEndpointSetting(const std::string& printerName);
