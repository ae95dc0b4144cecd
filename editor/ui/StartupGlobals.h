// Process-wide values set up before the application object starts: the
// private clipboard formats. Each holds the number the system gave the
// format name (0 when the system refused it) for the whole run; every
// process registering the same name gets the same number.
#pragma once

#include <windows.h>

extern WORD ClipFormatLayout3;         // "Wexly Layout3", older layout objects (read only)
extern WORD ClipFormatLayout40;        // "Wexly Layout40", layout objects
extern WORD ClipFormatContentsExport;  // "DvContentsExport", files of the label library
extern WORD ClipFormatNativeText;      // "WX_NativeText", formatted text runs
