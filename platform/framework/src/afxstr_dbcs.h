// Helpers of the CString sources: character steps under the ANSI code page.
#pragma once

#include "platform/framework/include/fwdefs.h"

// Throws the framework's out-of-memory exception.
[[noreturn]] void FwStrThrowMemory();

// Lead bytes of the process's ANSI code page, read once.
struct FwCodePageInfo {
  bool bDoubleByte;
  bool bLead[256];
};
const FwCodePageInfo& FwCodePage();

inline bool FwIsLeadByte(char ch) { return FwCodePage().bLead[(unsigned char)ch]; }

// Length in bytes (1 or 2) of the character at p, which lies before pEnd: a
// lead byte followed by a non-NUL byte inside the text makes a pair.
inline int FwCharLen(const char* p, const char* pEnd) {
  return (p + 1 < pEnd && p[1] != '\0' && FwIsLeadByte(p[0])) ? 2 : 1;
}
