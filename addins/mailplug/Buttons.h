// The add-in's buttons on Outlook's command bars.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <string>

// What the button makers need: Outlook's major version and the menu
// buttons' caption (string 4003).
void SetOutlookVersion(int nMajor);
int GetOutlookVersion();
void SetButtonCaption(const std::wstring& caption);

// The makers: 1 when the button was made, 0 when a step failed.
int AddExplorerMenuButton();
int AddExplorerToolbarButton();
int AddInspectorMenuButton(IDispatch* pInspector);
int AddInspectorToolbarButton(IDispatch* pInspector);
int AddExplorerButtons(IDispatch* pExplorers);
int AddInspectorButtons(IDispatch* pInspector);

// The buttons' face with its light grey in the menu colour.
HBITMAP LoadButtonFace();
// Puts the face on the clipboard, has the button paste it, and puts back
// what the clipboard held in global memory or as an enhanced metafile.
// False when the clipboard could not be opened for the face. Takes the
// bitmap.
bool PasteButtonFace(IDispatch* pButton, HBITMAP hFace);

// Disconnects and lets go of every button sink (the library unloads).
void ReleaseButtonSinks();
