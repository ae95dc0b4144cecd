/*
 * Finds files beside the running executable and moves whole files to and from byte strings in
 * binary mode, so that no newline translation alters them.
 */
#include "editor/ui/tests/FileTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>

std::string BesideProgram(const char* pszName) {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  std::string path(szPath, n);
  // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the bare name comes back.
  return path.substr(0, path.rfind('\\') + 1) + pszName;
}

std::string ReadFileBytes(const std::string& path) {
  std::string data;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return data;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  fclose(f);
  return data;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == NULL) {
    ADD_FAILURE() << "cannot write " << path;
    return;
  }
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}
