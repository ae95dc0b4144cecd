// One open connection to a printer's port: a loopback TCP socket or a local
// named pipe. Every call is bounded by its time-out.
#pragma once
#include <memory>

#include "platform/wxfilo/PortEndpoint.h"

class PortConnection {
 public:
  virtual ~PortConnection() = default;
  // Sends all `length` bytes unless the time runs out; returns the count sent.
  virtual DWORD Write(const BYTE* data, DWORD length, DWORD timeout) = 0;
  // Receives up to `length` bytes. With `all` it keeps waiting until `length`
  // bytes arrived; without it, it returns after the first bytes. Returns the count.
  virtual DWORD Read(BYTE* buffer, DWORD length, DWORD timeout, bool all) = 0;
  // Throws away bytes that already arrived. Returns false when the other side
  // has gone away, so that the caller can connect again.
  virtual bool Discard() = 0;

  static std::unique_ptr<PortConnection> Open(const PortEndpoint& endpoint);
};

// Milliseconds left of `timeout` since `start`; unsigned differences survive
// the wrap of the tick count.
inline DWORD TimeLeft(DWORD start, DWORD timeout) {
  const DWORD spent = GetTickCount() - start;
  return spent >= timeout ? 0 : timeout - spent;
}
