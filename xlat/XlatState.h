// Module-wide state of a model converter. A converter serves one call at a
// time on its caller's thread, so the state is one unguarded object.
#pragma once

#include <windows.h>

#define XLAT_PAPER_ENTRIES 64
#define XLAT_PAPER_ENTRY_MAX 126

struct XLAT_STATE {
  char codeText[16];       // text given to Initialize (kept, never read back)
  int lastError;           // code of the last failure, 0 after a conversion that succeeded
  int charsetMode;         // 0 Western, 1 Japanese, 2 Simplified Chinese
  BOOL unsupportedObject;  // an object writer met an object this printer cannot print
  BYTE bitmapPolarity;     // 1: a set bit of the last loaded bitmap prints; 0: a clear bit
  BYTE paperTable[XLAT_PAPER_ENTRIES * XLAT_PAPER_ENTRY_MAX];
  bool paperTableReady;   // the built-in table has been written into paperTable
  UINT lastPaperWidthMm;  // of the last paper found by CPaperInfo
  UINT lastPaperLengthMm;
};

XLAT_STATE& XlatState();

inline void XlatSetLastError(int code) { XlatState().lastError = code; }
inline int XlatGetLastError() { return XlatState().lastError; }
