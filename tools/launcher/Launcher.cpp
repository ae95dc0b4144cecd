/*
 * Hands the program's own folder and raw arguments to LauncherMain.
 */
#include <windows.h>

#include "tools/launcher/LauncherCore.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return launcher::LauncherMain(launcher::ProgramFolder(), launcher::ArgsFromCommandLine(GetCommandLineA()));
}
