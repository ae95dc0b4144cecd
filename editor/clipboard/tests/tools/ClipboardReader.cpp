// A second program for the clipboard tests: writes the bytes of one
// registered clipboard format to a file.
//   wx_clipboard_reader <format name> <output path>
// A name "#n" stands for the standard format number n (#1 is CF_TEXT).
// Exit code 0 when written, 2 when the clipboard does not hold the format,
// 1 on any other failure.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  UINT cf = argv[1][0] == '#' ? (UINT)atoi(argv[1] + 1) : ::RegisterClipboardFormatA(argv[1]);
  if (cf == 0 || !::OpenClipboard(NULL)) return 1;
  int rc = 2;
  HANDLE hData = ::GetClipboardData(cf);
  if (hData != NULL) {
    rc = 1;
    const void* p = ::GlobalLock(hData);
    SIZE_T n = ::GlobalSize(hData);
    FILE* f = fopen(argv[2], "wb");
    if (p != NULL && f != NULL && fwrite(p, 1, n, f) == n) rc = 0;
    if (f != NULL) fclose(f);
    if (p != NULL) ::GlobalUnlock(hData);
  }
  ::CloseClipboard();
  return rc;
}
