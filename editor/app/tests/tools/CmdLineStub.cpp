// Appends its own command line, one line per start, to the file that the
// environment variable WX_STUB_LOG names; exits 0.
#include <windows.h>

#include <stdio.h>

int main() {
  char szLog[MAX_PATH] = "";
  DWORD n = ::GetEnvironmentVariableA("WX_STUB_LOG", szLog, sizeof(szLog));
  if (n == 0 || n >= sizeof(szLog)) return 1;
  FILE* f = fopen(szLog, "ab");
  if (f == NULL) return 1;
  fprintf(f, "%s\n", ::GetCommandLineA());
  fclose(f);
  return 0;
}
