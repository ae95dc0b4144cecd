// Client of the printer peer's control port (tests/printer_peer.py).
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

class PeerControl {
 public:
  // Reads the ports from the info file named by XFER_PEER_INFO (a Linux path,
  // reached through Wine's Z: drive) and connects to the control port.
  bool Connect();
  WORD DataPort() const { return m_dataPort; }
  const std::string& Error() const { return m_error; }

  // Sends one command line; returns the answer without its "ok" (or "error ...").
  std::string Command(const std::string& line);
  void Must(const std::string& line);  // a command that must answer "ok"

  std::vector<BYTE> Log() { return FromHex(Command("log")); }
  std::string Events() { return Command("events"); }

  static std::string Hex(const BYTE* data, size_t size);
  static std::string Hex(const std::vector<BYTE>& data) { return Hex(data.data(), data.size()); }
  static std::vector<BYTE> FromHex(const std::string& hex);

 private:
  SOCKET m_socket = INVALID_SOCKET;
  WORD m_dataPort = 0;
  WORD m_controlPort = 0;
  std::string m_error;
  std::string m_pending;
};
