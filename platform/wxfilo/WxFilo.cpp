// Exports of the port library. State lives in module globals: one open port
// per process and the lock this process holds, if any.
#include "platform/wxfilo/WxFilo.h"

#include <string>

#include "platform/wxfilo/PortConnection.h"

namespace {

// The endpoint is kept apart from the connection so that WXResetPort can connect again without the
// printer's name. The lock is independent of both: opening another port does not release it.
struct PortState {
  PortEndpoint endpoint;
  std::unique_ptr<PortConnection> connection;
  HANDLE lock = nullptr;
  std::string lockName;
};

PortState& State() {
  static PortState state;
  return state;
}

DWORD WriteBytes(const void* data, DWORD length, DWORD* written, DWORD timeout) {
  PortState& s = State();
  // Cleared before the checks, so the caller gets a valid count even when no port is open.
  if (written) *written = 0;
  if (!s.connection || (!data && length)) return 0;
  const DWORD sent = s.connection->Write(static_cast<const BYTE*>(data), length, timeout);
  if (written) *written = sent;
  return sent;
}

DWORD ReadBytes(void* buffer, DWORD length, DWORD* read, DWORD timeout, bool all) {
  PortState& s = State();
  if (read) *read = 0;
  if (!s.connection || (!buffer && length)) return 0;
  const DWORD got = s.connection->Read(static_cast<BYTE*>(buffer), length, timeout, all);
  if (read) *read = got;
  return got;
}

// Kernel object names may not hold a backslash.
std::string MutexName(const char* lockName) {
  std::string name = "Local\\wxfilo-port-lock:";
  // Only the backslash after "Local", which separates the namespace, may remain: "\\srv\Label"
  // becomes "//srv/Label".
  for (const char* p = lockName; *p; ++p) name += (*p == '\\') ? '/' : *p;
  return name;
}

}  // namespace

WXFILO_API BOOL WINAPI WXFileInit(LPCSTR printerName, const void* /*openBlock*/) {
  PortState& s = State();
  // The old port is closed before the new name is checked, so a refused name leaves no port open.
  s.connection.reset();
  s.endpoint = PortEndpoint();
  if (!printerName || !*printerName) return FALSE;
  PortEndpoint endpoint;
  if (!ParsePortEndpoint(ReadPortEndpointSetting(printerName), &endpoint)) return FALSE;
  // Stored before connecting: if the connect fails, WXResetPort can still try this endpoint later.
  s.endpoint = endpoint;
  s.connection = PortConnection::Open(endpoint);
  return s.connection ? TRUE : FALSE;
}

WXFILO_API BOOL WINAPI WXWriteFile(const void* data, DWORD length, DWORD* written, DWORD timeout) {
  // The connection check matters for a length of 0, where 0 == 0 alone would report success
  // without an open port.
  return WriteBytes(data, length, written, timeout) == length && State().connection;
}

WXFILO_API BOOL WINAPI WXWriteFileEz(const void* data, DWORD length, DWORD* written, DWORD timeout) {
  return WriteBytes(data, length, written, timeout) == length && State().connection;
}

WXFILO_API BOOL WINAPI WXReadFile(void* buffer, DWORD length, DWORD* read, DWORD timeout) {
  const DWORD got = ReadBytes(buffer, length, read, timeout, false);
  // A zero-length read only tells whether a port is open. Otherwise one byte is enough: 3 bytes of
  // 32 asked for give TRUE.
  return (length == 0 ? State().connection != nullptr : got > 0) ? TRUE : FALSE;
}

WXFILO_API BOOL WINAPI WXReadFileEz(void* buffer, DWORD length, DWORD* read, DWORD timeout) {
  return ReadBytes(buffer, length, read, timeout, true) == length && State().connection;
}

WXFILO_API BOOL WINAPI WXResetPort(void) {
  PortState& s = State();
  if (s.connection && s.connection->Discard()) return TRUE;
  // The printer side closed the connection, or an earlier attempt to connect
  // again failed: a port stays usable, so connect again.
  s.connection.reset();
  if (s.endpoint.kind == PortEndpoint::None) return FALSE;
  s.connection = PortConnection::Open(s.endpoint);
  return s.connection ? TRUE : FALSE;
}

WXFILO_API BOOL WINAPI WXLockPort(LPCSTR lockName, DWORD /*flags*/, DWORD timeout) {
  PortState& s = State();
  if (!lockName || !*lockName) return FALSE;
  // Locking the same name again adds no count, so one WXUnlockPort releases it. For another name
  // the held lock is given up before the wait, so after a time-out neither is held.
  if (s.lock) {
    if (s.lockName == lockName) return TRUE;
    WXUnlockPort();
  }
  HANDLE mutex = CreateMutexA(nullptr, FALSE, MutexName(lockName).c_str());
  if (!mutex) return FALSE;
  const DWORD wait = WaitForSingleObject(mutex, timeout);
  // An abandoned lock (its holder died) belongs to us now.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return FALSE;
  }
  s.lock = mutex;
  s.lockName = lockName;
  return TRUE;
}

WXFILO_API BOOL WINAPI WXUnlockPort(void) {
  PortState& s = State();
  if (!s.lock) return FALSE;
  // A Windows mutex belongs to the thread that took it, so the unlock must run on the thread that
  // locked.
  ReleaseMutex(s.lock);
  CloseHandle(s.lock);
  s.lock = nullptr;
  s.lockName.clear();
  return TRUE;
}
