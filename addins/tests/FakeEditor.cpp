// Test stand-in for the label editor as the Outlook add-in starts it: it
// notes its command line, then for every WM_WX_ADDINDATA thread message
// dumps the hand-over block it inherited (the whole block and lParam) into
// the folder named by WX_FAKE_EDITOR_OUT and keeps the block (state 1).
// After WX_FAKE_EDITOR_MESSAGES messages (default 1) it frees the block
// (state 0) and ends, as the editor does when its window closes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char out[MAX_PATH] = "";
  ::GetEnvironmentVariableA("WX_FAKE_EDITOR_OUT", out, MAX_PATH);
  char count[16] = "1";
  ::GetEnvironmentVariableA("WX_FAKE_EDITOR_MESSAGES", count, sizeof(count));
  int left = atoi(count) > 0 ? atoi(count) : 1;
  std::string dir = out;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  if (FILE* f = fopen((dir + "cmdline.txt").c_str(), "ab")) {
    fprintf(f, "%s\n", ::GetCommandLineA());
    fclose(f);
  }
  MSG msg;
  ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);  // the thread's queue
  int n = 0;
  HANDLE hBlock = NULL;
  while (left > 0 && ::GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (msg.hwnd != NULL || msg.message != 0x4F1) continue;
    hBlock = (HANDLE)msg.wParam;
    BYTE* p = (BYTE*)::MapViewOfFile(hBlock, FILE_MAP_WRITE, 0, 0, 65536);
    ++n;
    std::string name = dir + "block_" + std::to_string(n);
    if (FILE* f = fopen((name + ".bin").c_str(), "wb")) {
      if (p) fwrite(p, 1, 65536, f);
      fclose(f);
    }
    if (FILE* f = fopen((name + ".txt").c_str(), "w")) {
      fprintf(f, "%ld\n", (long)msg.lParam);
      fclose(f);
    }
    if (p) {
      p[0] = 1;
      ::UnmapViewOfFile(p);
    }
    --left;
  }
  if (hBlock) {
    BYTE* p = (BYTE*)::MapViewOfFile(hBlock, FILE_MAP_WRITE, 0, 0, 65536);
    if (p) {
      p[0] = 0;
      ::UnmapViewOfFile(p);
    }
  }
  if (FILE* f = fopen((dir + "done.txt").c_str(), "w")) fclose(f);
  return 0;
}
