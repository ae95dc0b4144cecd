// Tests of the port library's users: another holder of a printer's port
// lock. A second copy of the port library has its own globals, as another
// process would; the lock belongs to the thread that took it.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

#include "platform/common/ProcAddress.h"
#include "platform/wxfilo/WxFilo.h"

// Loads a copy of the loaded port library under the file name copyName
// (beside the original), or answers NULL.
inline HMODULE LoadPortLibraryCopy(const char* copyName) {
  char path[MAX_PATH];
  GetModuleFileNameA(GetModuleHandleA("wxfilo.dll"), path, MAX_PATH);
  std::string copy = path;
  copy.replace(copy.rfind('\\') + 1, std::string::npos, copyName);
  CopyFileA(path, copy.c_str(), FALSE);
  return LoadLibraryA(copy.c_str());
}

// Holds the port lock of a printer through the library copy other, on a
// thread of its own, for its lifetime.
class ForeignPortLock {
 public:
  ForeignPortLock(HMODULE other, LPCSTR printer) {
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this, taken, other, printer] {
      auto lock = other ? GetProcAs<PFN_WXLOCKPORT>(other, WXFILO_ORD_LOCK) : nullptr;
      auto unlock = other ? GetProcAs<PFN_WXUNLOCKPORT>(other, WXFILO_ORD_UNLOCK) : nullptr;
      m_held = lock && unlock && lock(printer, 0, 0);
      SetEvent(taken);
      WaitForSingleObject(m_release, INFINITE);
      if (m_held) unlock();
    });
    WaitForSingleObject(taken, INFINITE);
    CloseHandle(taken);
  }
  ~ForeignPortLock() {
    SetEvent(m_release);
    m_thread.join();
    CloseHandle(m_release);
  }
  ForeignPortLock(const ForeignPortLock&) = delete;
  ForeignPortLock& operator=(const ForeignPortLock&) = delete;
  bool Held() const { return m_held; }

 private:
  HANDLE m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool m_held = false;
  std::thread m_thread;
};
