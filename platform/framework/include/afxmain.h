// The program's entry point: include in exactly one source file of a
// program whose application object derives from CWinApp.
#pragma once

#include "platform/framework/include/afxwin.h"

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
