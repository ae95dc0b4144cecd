// Whole files as bytes, for the layer's tests and benchmarks: the sources
// they write and the files they read back.
#pragma once

#include <windows.h>

#include <string>

namespace wxdb_test {

inline std::string ReadBytes(const std::wstring& path) {
  HANDLE h =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got) out.append(buf, got);
  ::CloseHandle(h);
  return out;
}

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool ok = ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL) && put == bytes.size();
  ::CloseHandle(h);
  return ok;
}

}  // namespace wxdb_test
