// Helpers of the test programs that a screenshot script starts next to the
// running library program: they find the program's main window and its panes
// and print where each stands on the screen, for the script to read.
#pragma once

#include "platform/framework/include/framework.h"

// The first enabled top-level window carrying the window property pszProp.
HWND FindProgramWindow(const char* pszProp);

// The first visible child window (at any depth) of the window class pszClass.
HWND ChildOfClass(HWND hParent, const char* pszClass);

// Prints "NAME count left top width height" on a line of its own; a missing
// window prints an empty rectangle.
void PrintRect(const char* pszName, HWND hWnd, LRESULT count);
