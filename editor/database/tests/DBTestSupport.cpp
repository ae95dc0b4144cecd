#include "editor/database/tests/DBTestSupport.h"

#include <gtest/gtest.h>

std::string DBTestOutDir(const char* pszName) {
  char path[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
  while (n > 0 && path[n - 1] != '\\') --n;
  std::string dir = std::string(path, n) + pszName + "\\";
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

void PutFile(const std::string& path, const std::string& text) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
  DWORD put = 0;
  ::WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
  ::CloseHandle(h);
}

std::string GetFileBytes(const std::string& path) {
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got > 0) out.append(buf, got);
  ::CloseHandle(h);
  return out;
}

int RecordBox(LPCTSTR pszText, UINT, UINT nIDPrompt, void* pCtx) {
  BoxLog* log = (BoxLog*)pCtx;
  log->ids.push_back(nIDPrompt);
  log->texts.push_back(pszText);
  return log->answer;
}
