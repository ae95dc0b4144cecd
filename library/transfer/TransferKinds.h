// Source kinds of the files a transfer folder holds, and the converter's
// answers handed down to the index database.
#pragma once

#include "platform/framework/include/framework.h"

// "paf" 0x0100, "csv" 0x0200, "bmp" 0x0800, "pmt" 0x0900, else 0 (without
// regard to case; the extension without its dot).
WORD KindFromExtension(LPCTSTR lpszExtension);
// "lbl" counts as "paf"; a ".pd3" file gives the kind of its header.
WORD GetSourceKind(LPCTSTR lpszPath);
// Registers GetSourceKind, CanAssignKey, QueryConverterLimit and GetKeyCount
// with the index database (library/data), which sits below this layer.
void InstallContentsConverterServices();
