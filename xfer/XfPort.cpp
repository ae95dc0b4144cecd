#include "xfer/XfPort.h"

#include <string>

#include "platform/common/ProcAddress.h"

namespace {

CRITICAL_SECTION g_operationLock;

// The module handle of this DLL, to find the port library beside it. Any
// address inside the DLL names it; a data object needs no cast from a
// function pointer.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&g_operationLock), &module);
  return module;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&g_operationLock);
  if (reason == DLL_PROCESS_DETACH) DeleteCriticalSection(&g_operationLock);
  return TRUE;
}

CXfOperation::CXfOperation() { EnterCriticalSection(&g_operationLock); }
CXfOperation::~CXfOperation() { LeaveCriticalSection(&g_operationLock); }

CXfPort& CXfPort::Get() {
  static CXfPort port;
  return port;
}

bool CXfPort::Bind() {
  if (m_module) return true;
  // Load the port library from this DLL's own folder by full path, so that no
  // other folder in the search order can supply a look-alike.
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(ThisModule(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::string file(path, length);
  file.erase(file.find_last_of("\\/") + 1);
  file += "wxfilo.dll";
  HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  m_open = GetProcAs<PFN_WXFILEINIT>(module, WXFILO_ORD_INIT);
  m_write = GetProcAs<PFN_WXWRITE>(module, WXFILO_ORD_WRITE_EZ);
  m_read = GetProcAs<PFN_WXREAD>(module, WXFILO_ORD_READ_EZ);
  m_reset = GetProcAs<PFN_WXRESETPORT>(module, WXFILO_ORD_RESET);
  m_lock = GetProcAs<PFN_WXLOCKPORT>(module, WXFILO_ORD_LOCK);
  m_unlock = GetProcAs<PFN_WXUNLOCKPORT>(module, WXFILO_ORD_UNLOCK);
  if (!m_open || !m_write || !m_read || !m_reset || !m_lock || !m_unlock) {
    FreeLibrary(module);
    return false;
  }
  m_module = module;  // kept until the process ends
  return true;
}

bool CXfPort::Open(LPCSTR printerName, void* openBlock) {
  m_initialised = false;
  m_printerName[0] = '\0';
  if (!printerName) return false;
  const size_t length = strlen(printerName);
  // A cut name would lock another port than the one opened.
  if (length >= sizeof(m_printerName)) return false;
  memcpy(m_printerName, printerName, length + 1);
  if (!Bind() || !m_open(printerName, openBlock)) return false;
  m_initialised = true;
  m_reset();
  return true;
}

void CXfPort::Reset() { m_reset(); }

bool CXfPort::Write(const void* data, DWORD length, DWORD timeout) {
  DWORD written = 0;
  return m_write(data, length, &written, timeout) && written == length;
}

DWORD CXfPort::Read(void* buffer, DWORD length, DWORD timeout) {
  DWORD got = 0;
  // The result is not needed: a failed read still reports what arrived, which
  // tells a short reply from silence.
  m_read(buffer, length, &got, timeout);
  return got > length ? 0 : got;
}

bool CXfPort::Lock(DWORD timeout) { return m_lock(m_printerName, 0, timeout) != FALSE; }

void CXfPort::Unlock() { m_unlock(); }
