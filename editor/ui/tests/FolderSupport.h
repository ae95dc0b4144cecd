// Folders of the tests and benchmarks: header only, so that programs
// outside the test executables (the benchmarks) take it in as well.
#pragma once

#include <windows.h>

#include <string>

// Deletes the files directly in the folder (its subfolders stay).
inline void EmptyFolder(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA((dir + "\\" + fd.cFileName).c_str());
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
}
