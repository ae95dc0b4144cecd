// Stand-in for the setup program and for an uninstaller: appends how it was
// started (program name, command line, current folder) to "calls.log" beside
// itself. With "--remove-key NAME" it also removes the installed-programs
// entry NAME, as a real uninstaller would.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder = self;
  std::string name = folder.substr(folder.rfind('\\') + 1);
  folder = folder.substr(0, folder.rfind('\\'));
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, cwd);
  if (FILE* f = std::fopen((folder + "\\calls.log").c_str(), "ab")) {
    std::fprintf(f, "%s|%s|%s\n", name.c_str(), GetCommandLineA(), cwd);
    std::fclose(f);
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--remove-key") == 0) {
      std::string key = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + argv[i + 1];
      RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    }
  }
  return 0;
}
