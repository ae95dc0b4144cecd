// winsock2.h must come before windows.h, which our header brings in.
#include <winsock2.h>

#include "platform/wxfilo/PortConnection.h"

namespace {

// Milliseconds, for a TCP connect as well as for one wait on a busy pipe.
const DWORD kConnectTimeout = 3000;
// Upper bound of bytes thrown away by one Discard: a peer that keeps talking
// must not hold the caller forever.
const DWORD kDiscardLimit = 1024 * 1024;

// Remembers only success: after a failed WSAStartup the next connect tries again.
bool StartWinsock() {
  static bool started = false;
  if (!started) {
    WSADATA data;
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  return started;
}

// Splits milliseconds as select wants them: 3250 becomes 3 s and 250,000 us.
timeval ToTimeval(DWORD ms) {
  timeval tv;
  tv.tv_sec = static_cast<long>(ms / 1000);
  tv.tv_usec = static_cast<long>((ms % 1000) * 1000);
  return tv;
}

// The socket is non-blocking, so send and recv return at once and all waiting happens in Wait,
// bounded by the time left. The object owns the socket.
class TcpConnection : public PortConnection {
 public:
  explicit TcpConnection(SOCKET s) : socket_(s) {}
  ~TcpConnection() override { closesocket(socket_); }

  static std::unique_ptr<PortConnection> Connect(WORD port) {
    if (!StartWinsock()) return nullptr;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return nullptr;
    // Must come before connect, which would otherwise block for the system's own time-out instead
    // of kConnectTimeout.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof(noDelay));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    // The connect is under way. Winsock reports success in the write set and failure in the except
    // set, so watching both lets a refused connect end early instead of waiting out the three
    // seconds.
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
      fd_set writable, failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      timeval tv = ToTimeval(kConnectTimeout);
      if (select(0, nullptr, &writable, &failed, &tv) > 0 && FD_ISSET(s, &writable)) {
        int error = 0;
        int size = sizeof(error);
        connected = getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
      }
    }
    if (!connected) {
      closesocket(s);
      return nullptr;
    }
    return std::unique_ptr<PortConnection>(new TcpConnection(s));
  }

  // The time-out covers the whole call, since each wait gets only what is left of it. If send
  // takes every chunk whole, 200,000 bytes go out as three chunks of 65,536 and one of 3,392; when
  // it takes less, the rest is offered again.
  DWORD Write(const BYTE* data, DWORD length, DWORD timeout) override {
    const DWORD start = GetTickCount();
    DWORD sent = 0;
    while (sent < length) {
      if (!Wait(false, TimeLeft(start, timeout))) break;
      const int chunk = static_cast<int>(length - sent > 65536 ? 65536 : length - sent);
      const int n = send(socket_, reinterpret_cast<const char*>(data + sent), chunk, 0);
      if (n > 0) {
        sent += static_cast<DWORD>(n);
      } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        // Without this check, a socket that polls as writable but refuses data could keep the loop
        // spinning after the time is up.
        if (TimeLeft(start, timeout) == 0) break;
      } else {
        break;
      }
    }
    return sent;
  }

  // Bytes that came before a time-out or a close still count, so the result can be short even with
  // `all`.
  DWORD Read(BYTE* buffer, DWORD length, DWORD timeout, bool all) override {
    const DWORD start = GetTickCount();
    DWORD got = 0;
    while (got < length) {
      if (!Wait(true, TimeLeft(start, timeout))) break;
      const int chunk = static_cast<int>(length - got > 65536 ? 65536 : length - got);
      const int n = recv(socket_, reinterpret_cast<char*>(buffer + got), chunk, 0);
      if (n > 0) {
        got += static_cast<DWORD>(n);
        if (!all) break;
      } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        if (TimeLeft(start, timeout) == 0) break;
      } else {
        closed_ = true;  // orderly close or a broken connection
        break;
      }
    }
    return got;
  }

  // Polls with a zero wait, so an idle connection returns at once. A peer's close makes the socket
  // readable and recv return 0, which is how a hang-up that no read has met yet is noticed here.
  bool Discard() override {
    char scratch[4096];
    DWORD thrown = 0;
    while (!closed_ && thrown < kDiscardLimit && Wait(true, 0)) {
      const int n = recv(socket_, scratch, sizeof(scratch), 0);
      if (n > 0) {
        thrown += static_cast<DWORD>(n);
      } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        break;
      } else {
        closed_ = true;
      }
    }
    return !closed_;
  }

 private:
  // Waits until the socket can be read (or written) or the time is up.
  bool Wait(bool forRead, DWORD ms) {
    // select overwrites its sets, so the set is built anew for each wait. A failed select counts
    // as not ready, like a time-out.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket_, &set);
    timeval tv = ToTimeval(ms);
    return select(0, forRead ? &set : nullptr, forRead ? nullptr : &set, nullptr, &tv) > 0;
  }

  SOCKET socket_;
  bool closed_ = false;
};

// Owns the pipe and a single event that every transfer reuses, so a connection can run only one
// transfer at a time.
class PipeConnection : public PortConnection {
 public:
  PipeConnection(HANDLE pipe, HANDLE event) : pipe_(pipe), event_(event) {}
  ~PipeConnection() override {
    CloseHandle(pipe_);
    CloseHandle(event_);
  }

  static std::unique_ptr<PortConnection> Connect(const std::string& name) {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
      // Overlapped mode is what allows time-outs: a synchronous read would block until data came.
      // The SECURITY flags let the pipe's server identify this client but not act under its
      // account.
      pipe = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
      // Only a busy pipe is worth a second attempt; any other error, such as a missing pipe, ends
      // the loop.
      if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY)
        WaitNamedPipeA(name.c_str(), kConnectTimeout);
      else
        break;
    }
    if (pipe == INVALID_HANDLE_VALUE) return nullptr;
    // Manual-reset, because GetOverlappedResult may wait on the event again after
    // WaitForSingleObject has already seen it signalled.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
      CloseHandle(pipe);
      return nullptr;
    }
    return std::unique_ptr<PortConnection>(new PipeConnection(pipe, event));
  }

  DWORD Write(const BYTE* data, DWORD length, DWORD timeout) override {
    const DWORD start = GetTickCount();
    DWORD sent = 0;
    while (sent < length) {
      DWORD n = 0;
      // A transfer that moved nothing ends the loop, which would otherwise make no progress. The
      // cast only serves the shared parameter: a write does not change the bytes.
      if (!Transfer(false, const_cast<BYTE*>(data + sent), length - sent, TimeLeft(start, timeout), &n) || n == 0)
        break;
      sent += n;
    }
    return sent;
  }

  DWORD Read(BYTE* buffer, DWORD length, DWORD timeout, bool all) override {
    const DWORD start = GetTickCount();
    DWORD got = 0;
    while (got < length) {
      DWORD n = 0;
      if (!Transfer(true, buffer + got, length - got, TimeLeft(start, timeout), &n) || n == 0) break;
      got += n;
      if (!all) break;
    }
    return got;
  }

  bool Discard() override {
    BYTE scratch[4096];
    DWORD thrown = 0;
    while (!closed_ && thrown < kDiscardLimit) {
      DWORD available = 0;
      if (!PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr)) {
        closed_ = true;
        break;
      }
      if (available == 0) break;
      DWORD n = 0;
      // Asking for no more than has arrived lets the read finish without waiting, as its time-out
      // of 0 demands. With 10,000 bytes pending the reads are 4096, 4096 and 1808.
      if (!Transfer(true, scratch, available < sizeof(scratch) ? available : sizeof(scratch), 0, &n) || n == 0) break;
      thrown += n;
    }
    return !closed_;
  }

 private:
  // One overlapped read or write that is cancelled when the time runs out;
  // the cancel is waited for, so the buffer is never touched afterwards.
  bool Transfer(bool read, BYTE* buffer, DWORD length, DWORD ms, DWORD* moved) {
    // The system writes to this stack variable until the operation ends, so no path may return
    // while it is pending.
    OVERLAPPED ov = {};
    ResetEvent(event_);
    ov.hEvent = event_;
    const BOOL done =
        read ? ReadFile(pipe_, buffer, length, nullptr, &ov) : WriteFile(pipe_, buffer, length, nullptr, &ov);
    if (!done) {
      const DWORD error = GetLastError();
      if (error != ERROR_IO_PENDING) {
        if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED) closed_ = true;
        return false;
      }
      // The transfer may still finish between the time-out and the cancel, so the outcome is taken
      // from GetOverlappedResult and not from this wait. CancelIo reaches only the calling
      // thread's operations, which holds because this thread started it.
      if (WaitForSingleObject(event_, ms) != WAIT_OBJECT_0) CancelIo(pipe_);
    }
    if (!GetOverlappedResult(pipe_, &ov, moved, TRUE)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) closed_ = true;
      // Bytes moved before a failure or cancel are reported as success, so that the caller adds
      // them to its total. This relies on callers setting *moved to 0 first.
      return *moved > 0;
    }
    return true;
  }

  HANDLE pipe_;
  HANDLE event_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<PortConnection> PortConnection::Open(const PortEndpoint& endpoint) {
  switch (endpoint.kind) {
    case PortEndpoint::Tcp:
      return TcpConnection::Connect(endpoint.tcpPort);
    case PortEndpoint::Pipe:
      return PipeConnection::Connect(endpoint.pipeName);
    default:
      return nullptr;
  }
}
