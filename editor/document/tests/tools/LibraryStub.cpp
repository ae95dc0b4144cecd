// Stands in for the label library program in the editor's tests: appends
// its arguments, as the program's own start-up code splits them, to the
// file that the environment variable WX_STUB_LOG names. One line per start:
// the argument count, then each argument in angle brackets.
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv) {
  char szLog[MAX_PATH] = "";
  DWORD n = ::GetEnvironmentVariableA("WX_STUB_LOG", szLog, sizeof(szLog));
  if (n == 0 || n >= sizeof(szLog)) return 1;
  FILE* f = fopen(szLog, "ab");
  if (f == NULL) return 1;
  fprintf(f, "%d", argc - 1);
  for (int i = 1; i < argc; ++i) fprintf(f, " <%s>", argv[i]);
  fprintf(f, "\n");
  fclose(f);
  return 0;
}
