// Names of library items: characters a file name cannot hold, and shown
// names or titles made from a file name or a default text.
#pragma once

#include "platform/framework/include/framework.h"

// The name without : < > \ / * ? |, each replaced by chReplace when it is not
// 0. At most 255 bytes, never cut inside a double-byte character.
CString MakeValidFileName(LPCTSTR lpszName, char chReplace);
// The default name of a kind ("txt", "html", "bmp", ...) from the resource
// library's strings 3509-3513.
CString GetDefaultItemName(LPCTSTR lpszKind);
// A shown name or title: the name (or the kind's default) without
// backslashes and extension, cut to nMaxLength bytes.
CString MakeItemName(const CString& strName, const CString& strKind, int nMaxLength);
