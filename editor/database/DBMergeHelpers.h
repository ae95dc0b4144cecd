// Free functions of the database link that the label views, the frame's
// command routing and the field dialogs use.
#pragma once

#include <windows.h>

// TRUE for the commands the child frame routes to the database pane.
BOOL IsDatabaseCommand(UINT nID);

// The "RVNMerge" clipboard format, registered on the first call.
UINT GetMergeClipboardFormat();

// Whether an object kind whose capability bits (its query-14 answer) are
// given can show a column of that data type.
BOOL IsColumnTypeAllowed(DWORD dwCapabilities, int nType);

// 1-4: the first of the database filter strings (Access, Excel, text, older
// label databases) whose pattern list holds the path's extension, compared
// without case; -1 when none does or the path has no extension.
int GetDatabaseFileType(LPCSTR lpszPath);
