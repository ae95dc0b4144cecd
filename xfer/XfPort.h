// The port library as this library sees it: bound by ordinal, one open port,
// the printer name it was opened with, and whether a TRInitPrinter succeeded.
#pragma once
#include <windows.h>

#include "platform/wxfilo/WxFilo.h"

class CXfPort {
 public:
  static CXfPort& Get();

  // Loads the port library beside this DLL (once) and opens the printer's port.
  // Fails, leaving the library uninitialised, when the name does not fit the
  // 260-byte buffer or the port cannot be opened.
  bool Open(LPCSTR printerName, void* openBlock);
  bool IsInitialised() const { return m_initialised; }
  LPCSTR PrinterName() const { return m_printerName; }

  void Reset();
  // True when every byte went out.
  bool Write(const void* data, DWORD length, DWORD timeout);
  // The number of bytes that arrived, never more than `length`.
  DWORD Read(void* buffer, DWORD length, DWORD timeout);
  bool Lock(DWORD timeout);
  void Unlock();

 private:
  bool Bind();

  HMODULE m_module = nullptr;
  PFN_WXFILEINIT m_open = nullptr;
  PFN_WXWRITE m_write = nullptr;
  PFN_WXREAD m_read = nullptr;
  PFN_WXRESETPORT m_reset = nullptr;
  PFN_WXLOCKPORT m_lock = nullptr;
  PFN_WXUNLOCKPORT m_unlock = nullptr;
  char m_printerName[260] = {};
  bool m_initialised = false;
};

// Holds the port lock for a scope: every exit releases it.
class CXfPortLock {
 public:
  CXfPortLock() = default;
  CXfPortLock(const CXfPortLock&) = delete;
  CXfPortLock& operator=(const CXfPortLock&) = delete;
  ~CXfPortLock() {
    if (m_taken) CXfPort::Get().Unlock();
  }
  bool Take(DWORD timeout) { return m_taken = CXfPort::Get().Lock(timeout); }

 private:
  bool m_taken = false;
};

// Serialises the exports: the library serves one operation at a time.
class CXfOperation {
 public:
  CXfOperation();
  ~CXfOperation();
  CXfOperation(const CXfOperation&) = delete;
  CXfOperation& operator=(const CXfOperation&) = delete;
};

inline UINT32 ReadLe32(const BYTE* p) {
  return static_cast<UINT32>(p[0]) | (static_cast<UINT32>(p[1]) << 8) | (static_cast<UINT32>(p[2]) << 16) |
         (static_cast<UINT32>(p[3]) << 24);
}
inline void WriteLe32(BYTE* p, UINT32 v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}
