/*
 * Drives the test printer peer over a loopback TCP connection, one command line out and one answer
 * line back. Connect has to succeed first, since it opens the socket that Command uses. Bytes
 * received past an answer's newline stay in m_pending for the next call.
 */
#include "xfer/tests/PeerControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

bool PeerControl::Connect() {
  char path[1024];
  const DWORD length = GetEnvironmentVariableA("XFER_PEER_INFO", path, sizeof(path));
  // Zero means the variable is missing or empty; a length of at least the buffer size means the
  // path did not fit.
  if (length == 0 || length >= sizeof(path)) {
    m_error = "XFER_PEER_INFO is not set";
    return false;
  }
  std::string windowsPath = path;
  // For example, /tmp/peer.info becomes Z:\tmp\peer.info; a path without a leading slash is used
  // unchanged.
  if (!windowsPath.empty() && windowsPath[0] == '/') {
    for (char& c : windowsPath)
      if (c == '/') c = '\\';
    windowsPath = "Z:" + windowsPath;
  }
  std::ifstream info(windowsPath);
  std::string line;
  while (std::getline(info, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Text that is not a number gives 0, which the check after the loop treats as a missing port.
    const WORD value = static_cast<WORD>(atoi(line.c_str() + eq + 1));
    if (line.compare(0, eq, "data") == 0) m_dataPort = value;
    if (line.compare(0, eq, "control") == 0) m_controlPort = value;
  }
  if (!m_dataPort || !m_controlPort) {
    m_error = "no ports in " + windowsPath;
    return false;
  }
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(m_controlPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    m_error = "cannot reach the peer's control port";
    return false;
  }
  // Ten seconds without data make recv fail, so Command returns an error instead of hanging the
  // test.
  DWORD timeout = 10000;
  setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
  return true;
}

std::string PeerControl::Command(const std::string& line) {
  const std::string text = line + "\n";
  send(m_socket, text.data(), static_cast<int>(text.size()), 0);
  size_t end;
  // TCP keeps no line boundaries: one recv may bring part of an answer or more than one.
  while ((end = m_pending.find('\n')) == std::string::npos) {
    char buffer[65536];
    const int n = recv(m_socket, buffer, sizeof(buffer), 0);
    if (n <= 0) return "error: no answer from the peer";
    m_pending.append(buffer, n);
  }
  std::string answer = m_pending.substr(0, end);
  m_pending.erase(0, end + 1);
  // "ok" becomes an empty string and "ok 12" becomes "12"; other answers come back whole, so Must
  // fails on them and shows their text.
  if (answer == "ok") return "";
  if (answer.compare(0, 3, "ok ") == 0) return answer.substr(3);
  return answer;
}

// A failed ASSERT_EQ returns from this function only; the calling test goes on.
void PeerControl::Must(const std::string& line) { ASSERT_EQ(Command(line), "") << line; }

std::string PeerControl::Hex(const BYTE* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 15];
  }
  return hex;
}

// An odd last digit is dropped: "1b6" gives the single byte 0x1B.
std::vector<BYTE> PeerControl::FromHex(const std::string& hex) {
  std::vector<BYTE> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}
