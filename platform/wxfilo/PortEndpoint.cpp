/*
 * Finds the endpoint of a printer's port in two steps: a lookup fetches the setting's text, and a
 * parser checks it and fills a PortEndpoint. The lookup tries the environment, then the user's
 * registry, then the machine's, and stops at the first text it finds. It does not judge that text,
 * so a malformed setting is refused by the parser and not passed over for a later source.
 */
#include "platform/wxfilo/PortEndpoint.h"

#include <vector>

const char kPortEndpointKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly\\Port Library\\Endpoints";

namespace {

bool ParseTcpPort(const std::string& digits, WORD* port) {
  // Five digits keep the value at 99,999 or less, so it cannot overflow. Leading zeros count:
  // "09100" passes, "009100" does not.
  if (digits.empty() || digits.size() > 5) return false;
  unsigned long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  *port = static_cast<WORD>(value);
  return true;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

std::string ReadRegistryString(HKEY root, const std::string& valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, kPortEndpointKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::string result;
  DWORD type = 0;
  DWORD size = 0;
  // This call fetches only type and size. The type is checked again after the second call, since
  // another process may change the value in between.
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size > 0 && size <= 1024) {
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      // A stored string need not carry its terminator: the extra zero byte ends it.
      result.assign(buffer.data());
    }
  }
  RegCloseKey(key);
  return result;
}

}  // namespace

// *out is written only on success; a refused text leaves it as it was.
bool ParsePortEndpoint(const std::string& text, PortEndpoint* out) {
  PortEndpoint endpoint;
  if (StartsWith(text, "tcp:")) {
    std::string rest = text.substr(4);
    // "localhost:9100" splits into host and port here; without a colon the whole rest is the port.
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
      const std::string host = rest.substr(0, colon);
      if (host != "127.0.0.1" && host != "localhost") return false;
      rest = rest.substr(colon + 1);
    }
    if (!ParseTcpPort(rest, &endpoint.tcpPort)) return false;
    endpoint.kind = PortEndpoint::Tcp;
  } else if (StartsWith(text, "pipe:")) {
    const std::string name = text.substr(5);
    const char* const localPrefix = "\\\\.\\pipe\\";
    if (!StartsWith(name, localPrefix) || name.size() <= strlen(localPrefix) || name.size() > 256) return false;
    endpoint.kind = PortEndpoint::Pipe;
    endpoint.pipeName = name;
  } else {
    return false;
  }
  *out = endpoint;
  return true;
}

std::string PortEnvironmentName(const std::string& printerName) {
  std::string name = "WXFILO_";
  for (char c : printerName) {
    // Works byte by byte, so "Label 1" and "Label-1" both give WXFILO_LABEL_1.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += keep ? c : '_';
  }
  return name;
}

std::string ReadPortEndpointSetting(const std::string& printerName) {
  const std::string envName = PortEnvironmentName(printerName);
  char buffer[1024];
  const DWORD length = GetEnvironmentVariableA(envName.c_str(), buffer, sizeof(buffer));
  // For a value that does not fit, the call returns the size needed, which is at least
  // sizeof(buffer); such a value is skipped like an unset one.
  if (length > 0 && length < sizeof(buffer)) return std::string(buffer, length);
  std::string text = ReadRegistryString(HKEY_CURRENT_USER, printerName);
  if (text.empty()) text = ReadRegistryString(HKEY_LOCAL_MACHINE, printerName);
  return text;
}
