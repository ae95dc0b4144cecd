// Tests of the port library through its exports, against a loopback server and
// a named pipe served by this process.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/wxfilo/PortEndpoint.h"
#include "platform/wxfilo/WxFilo.h"
#include "platform/common/ProcAddress.h"

namespace {

// The exports of one loaded DLL, resolved by name. Being a plain object, it can exist twice, which
// the lock test uses to drive two copies of the library. It does not free the module itself.
struct FiloApi {
  HMODULE module = nullptr;
  PFN_WXWRITE write = nullptr;
  PFN_WXREAD read = nullptr;
  PFN_WXFILEINIT init = nullptr;
  PFN_WXWRITE writeEz = nullptr;
  PFN_WXREAD readEz = nullptr;
  PFN_WXRESETPORT reset = nullptr;
  PFN_WXLOCKPORT lock = nullptr;
  PFN_WXUNLOCKPORT unlock = nullptr;

  bool Load(const char* file) {
    module = LoadLibraryA(file);
    if (!module) return false;
    write = GetProcAs<PFN_WXWRITE>(module, "WXWriteFile");
    read = GetProcAs<PFN_WXREAD>(module, "WXReadFile");
    init = GetProcAs<PFN_WXFILEINIT>(module, "WXFileInit");
    writeEz = GetProcAs<PFN_WXWRITE>(module, "WXWriteFileEz");
    readEz = GetProcAs<PFN_WXREAD>(module, "WXReadFileEz");
    reset = GetProcAs<PFN_WXRESETPORT>(module, "WXResetPort");
    lock = GetProcAs<PFN_WXLOCKPORT>(module, "WXLockPort");
    unlock = GetProcAs<PFN_WXUNLOCKPORT>(module, "WXUnlockPort");
    return write && read && init && writeEz && readEz && reset && lock && unlock;
  }
};

// The DLL is loaded once for all tests, but the expectation runs at each call, so every test that
// asks for the API reports a failed load.
FiloApi& Api() {
  static FiloApi api;
  static bool loaded = api.Load("wxfilo.dll");
  EXPECT_TRUE(loaded);
  return api;
}

// A listening loopback socket that accepts one client at a time.
class LoopbackServer {
 public:
  LoopbackServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The port stays 0, so the system picks a free one at bind; getsockname below reads back
    // which.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // From here on the system completes connects into the backlog by itself. That is why a test
    // can call init first and Accept afterwards on the same thread.
    listen(listener_, 4);
    int size = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackServer() {
    CloseClient();
    closesocket(listener_);
  }
  WORD port() const { return port_; }
  bool Accept() {
    CloseClient();
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener_, &set);
    // Three seconds at most, so a client that never connects fails the test instead of hanging it.
    timeval tv = {3, 0};
    if (select(0, &set, nullptr, nullptr, &tv) != 1) return false;
    client_ = accept(listener_, nullptr, nullptr);
    return client_ != INVALID_SOCKET;
  }
  void Send(const std::string& bytes) { send(client_, bytes.data(), static_cast<int>(bytes.size()), 0); }
  // Returns what has come when `count` bytes are reached, the peer closes, or three seconds pass
  // without data. A short result then shows up in the caller's comparison.
  std::string Receive(size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(client_, &set);
      timeval tv = {3, 0};
      if (select(0, &set, nullptr, nullptr, &tv) != 1) break;
      char buffer[256];
      const int n = recv(client_, buffer, static_cast<int>(count - bytes.size() < 256 ? count - bytes.size() : 256), 0);
      if (n <= 0) break;
      bytes.append(buffer, n);
    }
    return bytes;
  }
  void CloseClient() {
    if (client_ != INVALID_SOCKET) closesocket(client_);
    // Marks the slot empty, so that Accept and the destructor can call this again without closing
    // a socket twice.
    client_ = INVALID_SOCKET;
  }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
  WORD port_ = 0;
};

// An empty endpoint passes null, which deletes the variable, so the lookup goes on to the
// registry. The library runs in this process and therefore sees the change at once.
void SetEndpoint(const char* printer, const std::string& endpoint) {
  SetEnvironmentVariableA(PortEnvironmentName(printer).c_str(), endpoint.empty() ? nullptr : endpoint.c_str());
}

}  // namespace

TEST(WxFiloExports, NamesSitAtTheirFixedOrdinals) {
  HMODULE module = Api().module;
  ASSERT_NE(module, nullptr);
  // In ordinal order: "WXFileInit" has index 2 and belongs to ordinal 3.
  const char* names[] = {"WXWriteFile",  "WXReadFile",  "WXFileInit", "WXWriteFileEz",
                         "WXReadFileEz", "WXResetPort", "WXLockPort", "WXUnlockPort"};
  for (WORD ordinal = 1; ordinal <= 8; ++ordinal) {
    FARPROC byName = GetProcAddress(module, names[ordinal - 1]);
    EXPECT_NE(byName, nullptr) << names[ordinal - 1];
    // The same address by name and by number shows that both ways of binding reach the same
    // function.
    EXPECT_EQ(byName, GetProcAddress(module, MAKEINTRESOURCEA(ordinal))) << names[ordinal - 1];
  }
}

TEST(WxFiloEndpoint, ParsesOnlyLoopbackAndLocalPipes) {
  struct Case {
    const char* text;
    bool ok;
    PortEndpoint::Kind kind;
    WORD port;
  } cases[] = {
      {"tcp:9100", true, PortEndpoint::Tcp, 9100},
      {"tcp:127.0.0.1:65535", true, PortEndpoint::Tcp, 65535},
      {"tcp:localhost:1", true, PortEndpoint::Tcp, 1},
      {"pipe:\\\\.\\pipe\\printer", true, PortEndpoint::Pipe, 0},
      {"tcp:10.0.0.1:9100", false},
      {"tcp:127.0.0.2:9100", false},
      {"tcp:example.org:9100", false},
      {"tcp:0", false},
      {"tcp:65536", false},
      {"tcp:91x0", false},
      {"tcp:", false},
      {"pipe:\\\\server\\pipe\\printer", false},
      {"pipe:\\\\.\\pipe\\", false},
      {"COM1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    PortEndpoint endpoint;
    ASSERT_EQ(ParsePortEndpoint(c.text, &endpoint), c.ok) << c.text;
    // Refused texts have no endpoint to compare; their kind and port in the table are just
    // zero-filled.
    if (!c.ok) continue;
    EXPECT_EQ(endpoint.kind, c.kind) << c.text;
    EXPECT_EQ(endpoint.tcpPort, c.port) << c.text;
  }
  // The comma and the space after it give two underscores, the final full stop one.
  EXPECT_EQ(PortEnvironmentName("Label Printer 5130, Ltd."), "WXFILO_LABEL_PRINTER_5130__LTD_");
}

TEST(WxFiloPort, OpensWithoutTouchingBlockMovesBytesAndHonoursTimeOuts) {
  FiloApi& api = Api();
  LoopbackServer server;
  SetEndpoint("Filo TCP", "tcp:127.0.0.1:" + std::to_string(server.port()));
  BYTE block[10];
  // A known pattern, so that any write by init into the caller's block would show.
  memset(block, 0xCC, sizeof(block));
  ASSERT_TRUE(api.init("Filo TCP", block));
  for (BYTE b : block) ASSERT_EQ(b, 0xCC);
  ASSERT_TRUE(server.Accept());

  // Starts at a value that no call here should return, so an untouched count is noticed.
  DWORD count = 99;
  ASSERT_TRUE(api.writeEz("\x1biFS", 4, &count, 1000));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(server.Receive(4), std::string("\x1biFS"));

  // A reply cut short: the Ez read waits out its time-out and reports the count.
  server.Send(std::string(10, 'x'));
  BYTE reply[32];
  const DWORD start = GetTickCount();
  EXPECT_FALSE(api.readEz(reply, sizeof(reply), &count, 300));
  EXPECT_EQ(count, 10u);
  // 250 and not 300, because GetTickCount advances in steps of some 10 to 16 ms and the measured
  // time can fall short.
  EXPECT_GE(GetTickCount() - start, 250u);

  // The plain read returns what came first.
  server.Send("abc");
  EXPECT_TRUE(api.read(reply, sizeof(reply), &count, 1000));
  // TCP keeps no message boundaries, so the first bytes may be one, two or all three of "abc".
  EXPECT_GE(count, 1u);
  EXPECT_LE(count, 3u);
  Sleep(50);

  // Reset throws away what is pending; the next read sees only new bytes.
  server.Send("stale");
  // Reset drops only what has already arrived; without the pause "stale" could come later and end
  // up in the next read.
  Sleep(100);
  EXPECT_TRUE(api.reset());
  server.Send("0123");
  EXPECT_TRUE(api.readEz(reply, 4, &count, 1000));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 4), "0123");

  // Silence: nothing read, FALSE within the time-out.
  EXPECT_FALSE(api.readEz(reply, 4, &count, 100));
  EXPECT_EQ(count, 0u);

  // The printer side hangs up: reset connects again.
  server.CloseClient();
  Sleep(100);
  // This read meets the close and marks the connection as closed, so the reset below has to open a
  // new one.
  EXPECT_FALSE(api.readEz(reply, 4, &count, 200));
  EXPECT_TRUE(api.reset());
  // Proves that reset really connected again and did not just report the old connection as good.
  ASSERT_TRUE(server.Accept());
  EXPECT_TRUE(api.write("ok", 2, &count, 1000));
  EXPECT_EQ(server.Receive(2), "ok");
}

TEST(WxFiloPort, RefusesMissingOrForeignEndpointsAndUsesTheRegistrySetting) {
  FiloApi& api = Api();
  SetEndpoint("Filo Nowhere", "");
  EXPECT_FALSE(api.init("Filo Nowhere", nullptr));
  SetEndpoint("Filo Foreign", "tcp:192.168.1.5:9100");
  EXPECT_FALSE(api.init("Filo Foreign", nullptr));
  EXPECT_FALSE(api.init(nullptr, nullptr));
  // Not 0, so that the check below shows the failed call cleared it.
  DWORD count = 7;
  EXPECT_FALSE(api.writeEz("x", 1, &count, 100));  // no open port
  EXPECT_EQ(count, 0u);

  LoopbackServer server;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPortEndpointKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // No variable is set for this printer, so init can succeed only through the registry value
  // written here.
  const std::string text = "tcp:" + std::to_string(server.port());
  RegSetValueExA(key, "Filo Registry", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  EXPECT_TRUE(api.init("Filo Registry", ""));
  // Shows that init reached this server and not some other endpoint.
  EXPECT_TRUE(server.Accept());
}

TEST(WxFiloPort, NamedPipeCarriesBytesBothWays) {
  FiloApi& api = Api();
  const char* name = "\\\\.\\pipe\\wxfilo-test-pipe";
  HANDLE pipe = CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096,
                                 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::string received;
  // The server's pipe calls block, so they need a thread of their own while the test thread plays
  // the client.
  std::thread server([&] {
    // The client may connect before this call is made; it then fails with ERROR_PIPE_CONNECTED,
    // although the connection is good.
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    char buffer[8];
    DWORD n = 0;
    if (ReadFile(pipe, buffer, 5, &n, nullptr)) received.assign(buffer, n);
    WriteFile(pipe, "reply", 5, &n, nullptr);
  });
  SetEndpoint("Filo Pipe", std::string("pipe:") + name);
  ASSERT_TRUE(api.init("Filo Pipe", nullptr));
  DWORD count = 0;
  EXPECT_TRUE(api.writeEz("hello", 5, &count, 1000));
  char reply[5];
  EXPECT_TRUE(api.readEz(reply, 5, &count, 2000));
  // `received` is written by the server thread and may be read only after the join. The pipe
  // handle stays open, so the read further down meets silence and not a closed pipe.
  server.join();
  EXPECT_EQ(received, "hello");
  EXPECT_EQ(std::string(reply, 5), "reply");
  // The server wrote all it will: the next read times out instead of hanging.
  EXPECT_FALSE(api.readEz(reply, 1, &count, 200));
  CloseHandle(pipe);
}

TEST(WxFiloLock, WaitsForAnotherHolderAndTimesOut) {
  FiloApi& api = Api();
  // A second copy of the library has its own globals, as another process would.
  char path[MAX_PATH];
  GetModuleFileNameA(api.module, path, MAX_PATH);
  std::string copy = path;
  // Loading the same path twice would return the same module with the same globals; a copy under
  // another file name is loaded as a separate module.
  copy.replace(copy.rfind('\\') + 1, std::string::npos, "wxfilo_lock_copy.dll");
  ASSERT_TRUE(CopyFileA(path, copy.c_str(), FALSE));
  FiloApi other;
  ASSERT_TRUE(other.Load(copy.c_str()));

  HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Needs its own thread: a Windows mutex lets its owning thread take it again at once, so on one
  // thread the second lock would not wait. The unlock sits here too, since only the owner can
  // release.
  std::thread holder([&] {
    if (other.lock("Filo Lock Printer", 0, 2000)) SetEvent(taken);
    // Bounded, so the thread ends even if the test stops before it signals.
    WaitForSingleObject(release, 5000);
    other.unlock();
  });
  // Only from here on is the lock known to be held, so the time-out measured next is caused by the
  // holder.
  ASSERT_EQ(WaitForSingleObject(taken, 3000), WAIT_OBJECT_0);
  const DWORD start = GetTickCount();
  EXPECT_FALSE(api.lock("Filo Lock Printer", 0, 300));
  EXPECT_GE(GetTickCount() - start, 250u);
  // Succeeds while the holder still has the first lock, because the mutex name contains the lock
  // name.
  EXPECT_TRUE(api.lock("Another Printer", 0, 300));  // locks are per port
  EXPECT_TRUE(api.unlock());
  SetEvent(release);
  // The three seconds leave the holder time to wake and unlock. That the time-out above left no
  // lock behind matters here, as a remembered name would return TRUE without any wait.
  EXPECT_TRUE(api.lock("Filo Lock Printer", 0, 3000));  // waits for the holder to let go
  holder.join();
  EXPECT_TRUE(api.unlock());
  // Nothing is held any more, so a second unlock reports FALSE.
  EXPECT_FALSE(api.unlock());
  CloseHandle(taken);
  CloseHandle(release);
  // The copy must be unloaded before it can be deleted, since Windows keeps the file of a loaded
  // module in use.
  FreeLibrary(other.module);
  DeleteFileA(copy.c_str());
}
