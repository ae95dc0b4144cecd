// Free functions of the database link that the label views, the frame's
// command routing and the field dialogs use.
#pragma once

#include "platform/framework/include/framework.h"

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

// The string resources of the ids joined in order (filter lists are made
// this way from one string per file type).
CString LoadStringsJoined(const UINT* pIds, int nCount);

// 1-based position of the first filter ("text|patterns|" pairs) whose
// patterns carry the extension (compared without case); 1 when none does.
int FindFilterIndex(LPCSTR lpszFilter, LPCSTR lpszExtension);

// The database file dialog: an open dialog over the data-source file types
// (strings 17812-17817) that starts with the type of the path's extension,
// the path's file name and its folder (else the remembered folder of file
// group 1). OK replaces the path, remembers its folder and answers the
// chosen type's 1-based index; cancel answers 0 and leaves the path alone.
// The caller value passes through the dialog unchanged.
int PromptDatabaseFile(CString& strPath, int* pnCallerValue);
// The views register the data-source file dialog with its first-row check
// box (the caller value is then that flag); null restores the plain one.
typedef int (*PFN_PROMPT_DATABASE_FILE)(CString& strPath, int* pnFirstRowNames);
PFN_PROMPT_DATABASE_FILE SetDatabaseFilePrompt(PFN_PROMPT_DATABASE_FILE pfn);
