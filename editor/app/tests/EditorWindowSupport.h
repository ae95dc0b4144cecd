// Finding a running editor's windows from another process of its prefix:
// the helpers of the *Child tests that the screenshot checks start next to
// the real program on an X display.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// EnumWindows callback: the editor's visible main window (it carries the
// program's window property) into *(HWND*)lParam.
BOOL CALLBACK FindEditorMain(HWND hWnd, LPARAM lParam);

// EnumChildWindows callback: the main window's MDI client window into
// *(HWND*)lParam.
BOOL CALLBACK FindMdiClient(HWND hWnd, LPARAM lParam);

// The label view of the active label window: first pane of the layout split
// window, first pane of the main splitter, the label window's first pane;
// NULL while there is none.
HWND LabelViewOf(HWND hMain);

// Waits up to a minute for the editor and its label view; *phView stays
// NULL when none came.
void WaitForEditor(HWND* phMain, HWND* phView);

// Prints the window's client rectangle in screen coordinates as
// "<pszTag> x y width height" and flushes the output.
void PrintClientRect(const char* pszTag, HWND hWnd);

// Puts the file on the clipboard as a one-file list, as the shell puts a
// copied file there; a failure fails the test.
void PutFileListOnClipboard(const char* pszPath);

// The bytes of the clipboard's data in the format (the clipboard open);
// empty when it has none.
std::vector<BYTE> ClipboardBytes(UINT cf);
// Whether the bytes hold the text.
bool ContainsText(const std::vector<BYTE>& bytes, const std::string& text);
// Waits up to 20 seconds for a visible dialog window (class #32770) of the
// process that owns hOwnerWindow; NULL when none came.
HWND WaitForProcessDialog(HWND hOwnerWindow);

// The visible descendant of hParent with the control id; NULL when none.
HWND FindVisibleControl(HWND hParent, int nId);

// Clicks the dialog's OK button as a user does and waits up to 10 seconds
// for the dialog to close; a missing button or a dialog that stays fails
// the test. Then leaves 1.5 seconds for the repaint behind it.
void ClickOkAndWaitClosed(HWND hDialog);
